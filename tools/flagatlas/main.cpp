// flagatlas: draws every team's flag from content/flags into the two flag atlases of "res.pak"
// ("flag_allbig.gtx" and "cup_all1.gtx"), for the teams of the database sources in content/db.
#include "core/QuotedName.h"
#include "tools/cli/ToolCli.h"
#include "tools/cli/ToolInput.h"
#include "tools/dbgen/DbSources.h"
#include "tools/flagatlas/FlagAtlas.h"
#include "tools/image/ImageConvert.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const char* const kUsage =
    "usage: flagatlas SRC_DIR OUT_DIR\n"
    "Reads the teams of SRC_DIR/db and their flags from SRC_DIR/flags/*.txt and writes\n"
    "OUT_DIR/flag_allbig.gtx (teams 0-127) and OUT_DIR/cup_all1.gtx (teams 128-406), and the match\n"
    "scene's half-size flag_all.gtx and cup_all.gtx (rows top first).\n"
    "Each flag description and database source is text of at most 1 MiB.\n"
    "Exit status: 0 done, 1 a bad or missing source or an unwritable output (named on stderr), 2 usage.\n";

int Fail(const std::string& why) {
    std::fprintf(stderr, "flagatlas: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // A status of 0 or more ends the run at once; a negative one lets it go on.
    const int started = ToolCli::Start("flagatlas", kUsage, argc, argv);
    if (started >= 0)
        return started;
    if (argc != 3)
        return ToolCli::RefuseWords(argc, argv, "SRC_DIR OUT_DIR");
    const std::filesystem::path src = argv[1], out = argv[2];
    SDbSources db;
    std::string error;
    // The sources are loaded first because their nation and club ids decide which flags
    // BuildAtlases demands.
    if (!db.Load((src / "db").string(), error))
        return Fail(error);
    std::vector<int> teams;
    for (const SNationSource& n : db.nations)
        teams.push_back(n.id);
    for (const SClubSource& c : db.clubs)
        teams.push_back(c.id);
    // The last team id is demanded in addition to the ids of the database, so a missing flag for
    // it fails the run too.
    teams.push_back(FlagAtlas::kLastTeam);

    FlagAtlas::FlagTable table;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(src / "flags", ec))
        if (entry.path().extension() == ".txt")
            files.push_back(entry.path());
    // A folder that cannot be opened gives an empty loop, so ec is what tells it from a folder
    // without descriptions.
    if (ec)
        return Fail(QuotedName((src / "flags").string()) + ": cannot be read: " + ec.message());
    // A directory is listed in no fixed order. Sorting makes each run parse in the same order and
    // so report the same file first when several have errors.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::string text;
        if (!ToolInput::ReadBoundedText(file.string(), 1 << 20, "a flag description", text, error))
            return Fail(error);
        // All files fill one table, so an id given in two files counts as listed twice.
        if (!FlagAtlas::ParseFlags(text, QuotedName(file.string()), table, error))
            return Fail(error);
    }
    std::array<std::vector<uint8_t>, 2> atlases;
    if (!FlagAtlas::BuildAtlases(table, teams, atlases, error))
        return Fail(error);
    const char* names[2] = {"flag_allbig.gtx", "cup_all1.gtx"};
    const char* smallNames[2] = {"flag_all.gtx", "cup_all.gtx"};
    // Converts and writes one sheet. Both ways to fail leave their reason in the captured error,
    // which the loop below hands to Fail.
    auto write = [&](const std::vector<uint8_t>& rgba, int w, int h, RowOrder order, const char* name) {
        std::vector<uint8_t> bytes;
        if (!ConvertImage(rgba, w, h, ImageFormat::Rgb565, order, bytes, error))
            return false;
        const std::filesystem::path path = out / name;
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file)
            error = QuotedName(path.string()) + ": cannot be written";
        return static_cast<bool>(file);
    };
    for (int a = 0; a < 2; ++a) {
        int w = 0, h = 0;
        FlagAtlas::AtlasSize(a, w, h);
        // ConvertImage flips a copy, so HalfAtlas still gets the atlas with its top row first.
        // Atlas 0 is 9 x 98 = 882 by 15 x 68 = 1020 pixels and its half 441 x 510; the even cell
        // sides make both divisions exact. A failure stops here and leaves the sheets already
        // written in place.
        if (!write(atlases[a], w, h, RowOrder::BottomUp, names[a]) ||
            !write(FlagAtlas::HalfAtlas(atlases[a], w, h), w / 2, h / 2, RowOrder::TopDown, smallNames[a]))
            return Fail(error);
    }
    return 0;
}
