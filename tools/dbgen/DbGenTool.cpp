// The dbgen command: writes the database files of "res_db.pak" and the team-name text fragments from the
// sources in content/db. Used by the content build.
#include "core/FileStream.h"
#include "core/QuotedName.h"
#include "data/DataBasePackFiles.h"
#include "tools/dbgen/DbGenerator.h"
#include "tools/cli/ToolCli.h"
#include "tools/text/GlyphList.h"

#include <cstdio>
#include <fstream>

// Runs as a chain of stages, each of which ends the command with status 1 on failure: load the
// sources, generate both databases in memory, optionally check the names against the glyph list,
// write the seven database files, then write the texts. The outputs are opened only after
// generation and the glyph check succeed, so a bad source or an undrawable name leaves them
// untouched. One error string carries the reason from the loading, generating and checking stages
// to Fail.
static const char kUsage[] = "usage: dbgen [--glyphs GLYPHLIST] SOURCES OUT TEXTS\n"
                             "  reads the database sources in SOURCES (content/db), writes the seven database files\n"
                             "  into OUT and the team-name texts as TEXTS/db_names_<language>.txt; with --glyphs,\n"
                             "  checks that the Chinese glyph font can draw every footballer's name; each source and\n"
                             "  the glyph list is text of at most 1 MiB\n"
                             "       dbgen --help | --version\n";

static int Fail(const std::string& text) {
    fprintf(stderr, "dbgen: %s\n", text.c_str());
    return 1;
}

// Fragment format of the text tool: one "id<TAB>text" line per text, UTF-8.
static bool WriteTexts(const std::string& path, const std::vector<std::pair<int, std::string>>& texts) {
    // Binary mode keeps each line end a single line feed on every platform.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& [id, text] : texts)
        out << id << '\t' << text << '\n';
    // A failed write stays recorded in the stream, and the flush pushes out what is still
    // buffered, so one test here covers all the lines.
    return static_cast<bool>(out.flush());
}

// Footballers' names are 8-bit strings; in Chinese they are drawn through the glyph font's byte map.
static bool CheckGlyphs(const CGlyphList& glyphs, const std::vector<SPlayerExDatabase>& players, std::string& error) {
    for (const SPlayerExDatabase& p : players) {
        std::vector<char32_t> chars;
        size_t bad = 0;
        if (!DecodeUtf8(p.Name(), chars, bad)) {
            error = std::string("the name \"") + p.Name() + "\" is not UTF-8";
            return false;
        }
        for (char32_t c : chars) {
            // A space needs no entry in the glyph list; any other character without one stops the
            // check at the first such name.
            if (c != ' ' && !glyphs.FindGlyph(c)) {
                error = std::string("the name \"") + p.Name() + "\" uses " + DescribeChar(c) +
                        ", which the Chinese glyph list lacks";
                return false;
            }
        }
    }
    return true;
}

int main(int argc, char** argv) {
    if (int status = ToolCli::Start("dbgen", kUsage, argc, argv); status >= 0)
        return status;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string glyphPath;
    // The option counts only as the first of exactly five words; removing it and its value leaves
    // the three paths that the next test expects.
    if (args.size() == 5 && args[0] == "--glyphs") {
        glyphPath = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 3)
        return ToolCli::RefuseWords(args, "[--glyphs GLYPHLIST] SOURCES OUT TEXTS");
    std::string sourcesDir = args[0], outDir = args[1], textDir = args[2];
    SDbSources sources;
    std::string error;
    if (!sources.Load(sourcesDir, error))
        return Fail(error);
    SGeneratedDataBase db;
    if (!GenerateDataBase(sources, db, error))
        return Fail(error);
    if (!glyphPath.empty()) {
        CGlyphList glyphs;
        if (!glyphs.Load(glyphPath, error) || !CheckGlyphs(glyphs, db.main.players, error) ||
            !CheckGlyphs(glyphs, db.challenge.players, error))
            return Fail(error);
    }

    namespace F = DataBasePackFiles;
    // The order is tied to the write calls below: files 0-3 go to WriteMain and 4-6 to
    // WriteChallenge, each in its parameter order.
    const char* names[] = {F::kTeamFile,         F::kRankFile,          F::kPlayerFile,
                           F::kNameFile,         F::kChallengeTeamFile, F::kChallengePlayerFile,
                           F::kChallengeNameFile};
    CFileStream files[7];
    // All seven are opened before the first is written, so a path that cannot be opened stops the
    // run before any records go out.
    for (int i = 0; i < 7; ++i) {
        std::string path = outDir + "/" + names[i];
        if (!files[i].OpenPath(path.c_str(), kFileWrite))
            return Fail(QuotedName(path) + ": cannot be written");
    }
    bool ok = F::WriteMain(db.main, files[0], files[1], files[2], files[3]) &&
              F::WriteChallenge(db.challenge, files[4], files[5], files[6]);
    for (CFileStream& f : files)
        ok = f.CloseAndCheck() && ok;
    if (!ok)
        return Fail("the database files could not be written whole into " + QuotedName(outDir));
    // The language code in the file name and the text list share the index l, so both must keep
    // the same language order.
    for (int l = 0; l < kDbLanguageCount; ++l) {
        std::string path = textDir + "/db_names_" + kDbLanguageCodes[l] + ".txt";
        if (!WriteTexts(path, db.texts[l]))
            return Fail(QuotedName(path) + ": cannot be written");
    }
    printf("dbgen: %d teams, %d footballers, %d challenge footballers\n", static_cast<int>(db.main.teams.size()),
           db.main.PlayerCount(), static_cast<int>(db.challenge.players.size()));
    return 0;
}
