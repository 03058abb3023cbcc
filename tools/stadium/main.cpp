// stadium: builds every stadium file of "res.pak" from the descriptions in content/stadiums.
// Used by the content build (content/stadiums/Stadiums.cmake).
#include "core/QuotedName.h"
#include "tools/cli/ToolCli.h"
#include "tools/stadium/StadiumGen.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds every file in memory first and writes to disk only once all builds have succeeded. One
// list of files passes through the builders: each stadium in turn, then the steps that need all
// the descriptions, then the shared and pitch-side files. The first failure prints its reason on
// standard error and ends the program with status 1.
const char* const kUsage =
    "usage: stadium SRC_DIR OUT_DIR\n"
    "Reads SRC_DIR/stadium_00.txt to stadium_16.txt and SRC_DIR/crowd.txt and writes below OUT_DIR every file the match's\n"
    "stadium scene loads: the parts, lightmap companions and baked lightmaps of each stadium (the old\n"
    "ones in plain, Dark and Night forms), grass tiles, skies and sky box, pitch lines, the goal cage,\n"
    "the advert boards, the crowd's indexed picture and (from SRC_DIR/pitchside.txt) the pitch-side figures'\n"
    "colours, and the 16 stadiums' fixed cameras (CameraLayout_Entrance.bin). Prints the number of files and bytes written and the time taken.\n"
    "Each description is text of at most 1 MiB.\n"
    "Exit status: 0 done, 1 a description or a file could not be handled, 2 usage.\n";

} // namespace

int main(int argc, char** argv) {
    // A negative result means carry on; anything else is already the exit status.
    const int started = ToolCli::Start("stadium", kUsage, argc, argv);
    if (started >= 0)
        return started;
    if (argc != 3)
        return ToolCli::RefuseWords(argc, argv, "SRC_DIR OUT_DIR");
    const auto begin = std::chrono::steady_clock::now();
    const std::filesystem::path src = argv[1], out = argv[2];
    std::vector<StadiumGen::File> files;
    std::vector<std::string> words;
    std::string error;
    std::vector<StadiumGen::Description> described;
    // Seventeen descriptions, all required: number 7 is read from "stadium_07.txt".
    for (int n = 0; n <= 16; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "stadium_%02d.txt", n);
        StadiumGen::Description d;
        if (!StadiumGen::ReadDescription((src / name).string(), d, error)) {
            std::fprintf(stderr, "stadium: %s\n", error.c_str());
            return 1;
        }
        // The number inside the text must agree with the file name, so a description copied under
        // a new name without changing its number stops the build.
        if (d.number != n) {
            std::fprintf(stderr, "stadium: %s describes stadium %d\n", QuotedName(name).c_str(), d.number);
            return 1;
        }
        // Pushing in loop order keeps described[n] as stadium n, with its two advert words at 2n
        // and 2n + 1 of words.
        described.push_back(d);
        words.push_back(d.advert[0]);
        words.push_back(d.advert[1]);
        if (!StadiumGen::BuildStadium(d, files, error)) {
            std::fprintf(stderr, "stadium: %s\n", error.c_str());
            return 1;
        }
    }
    files.push_back(StadiumGen::BuildCameraLayout(described));
    if (!StadiumGen::BuildStadiumPictures(described, files, error)) {
        std::fprintf(stderr, "stadium: %s\n", error.c_str());
        return 1;
    }
    CrowdPicture::Colours crowd;
    // The || runs BuildShared only after the colours were read, and either failure leaves its
    // reason in the same error text.
    if (!CrowdPicture::ReadColours((src / "crowd.txt").string(), crowd, error) ||
        !StadiumGen::BuildShared(words, crowd, files, error)) {
        std::fprintf(stderr, "stadium: %s\n", error.c_str());
        return 1;
    }
    StadiumGen::PitchSideColours pitchSide;
    if (!StadiumGen::ReadPitchSideColours((src / "pitchside.txt").string(), pitchSide, error) ||
        !StadiumGen::BuildPitchSide(pitchSide, files, error)) {
        std::fprintf(stderr, "stadium: %s\n", error.c_str());
        return 1;
    }
    // Nothing has been written before this point, so a bad description leaves the output folder
    // untouched. A write that fails below leaves the files before it in place.
    size_t bytes = 0;
    for (const StadiumGen::File& f : files) {
        const std::filesystem::path path = out / f.name;
        // The result can be ignored because a folder that could not be made shows up as a stream
        // that failed to open.
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
        if (!file) {
            std::fprintf(stderr, "stadium: cannot write %s\n", QuotedName(path.string()).c_str());
            return 1;
        }
        bytes += f.bytes.size();
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
    std::printf("stadium: %zu files, %zu bytes, %lld ms\n", files.size(), bytes, static_cast<long long>(ms.count()));
    return 0;
}
