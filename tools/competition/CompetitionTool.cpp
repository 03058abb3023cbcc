// The competition command: plays a competition type to its end with computer results and prints the
// final table or the knockout rounds. A development tool for checking a ruler by eye.
#include "tools/competition/CareerRun.h"
#include "tools/competition/CompetitionRun.h"
#include "tools/competition/HeroRun.h"

#include "career/BecomeLegend.h"
#include "core/Folders.h"
#include "core/QuotedName.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "core/StringInGame.h"
#include "data/Tournament.h"
#include "tools/cli/ToolCli.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

// The defaults and ranges quoted here are plain text, so a change to the option checks in main or
// to the default constants has to be repeated here by hand.
static const char kUsage[] =
    "usage: competition TYPE [--seed N] [--assets DIR]\n"
    "       competition 18 [--seed N] [--club ID] [--seasons K] [--assets DIR]\n"
    "       competition 19 [--seed N] [--club ID] [--nation ID] [--assets DIR]\n"
    "       competition 19 --seasons K [--transfer S:CLUB]... [--save-check] [--seed N] [--club ID]\n"
    "                      [--nation ID] [--assets DIR]\n"
    "       competition --help | --version\n"
    "  plays competition type TYPE (0-17, or 27 the league cup) to its end with computer results and\n"
    "  prints the final table or the knockout rounds; the same seed (default 1) prints the same bytes.\n"
    "  Type 18 plays K seasons (default 1) of the club-management career of club ID (default: the\n"
    "  first English second-division club), a line a season, then \"gameover\" when the career ended.\n"
    "  Type 19 plays the first season of the single-player career of a created footballer of nation ID\n"
    "  (default 0) at club ID (default 83): a line per calendar day (week day type home away home_goals\n"
    "  away_goals taking_part eliminated), then the season records and the footballer's figures.\n"
    "  With --seasons it plays K seasons, each closed as the season screens close it: per season\n"
    "  \"season S club C\", the records, the footballer's figures, the best eleven, the best player, the\n"
    "  promising players and the honours; --transfer S:CLUB asks for his move to CLUB after season S\n"
    "  (\"transfer S CLUB accepted|refused\"); --save-check writes the career's block into its region\n"
    "  of the save file, reads it back and writes it again, and prints \"block BYTES HASH\" (failure\n"
    "  when the two writes differ).\n"
    "  The database and the team names come from DIR/res_db.pak and DIR/res.pak (default: the build's\n"
    "  assets folder beside bin/), read by the game's pack reader: regular files whose records unpack to\n"
    "  at most 256 MiB each. Exit status 0 done, 1 failure, 2 a wrong command line, 3 what cannot be\n"
    "  played: an unknown competition type (a whole number that is none of the above), or a career for a\n"
    "  club or nation it cannot be played with.\n";

// Returns the exit status 1 so that a caller can report and leave in one statement. The message
// goes to standard error, which keeps standard output for the outcome.
static int Fail(const std::string& text) {
    fprintf(stderr, "competition: %s\n", text.c_str());
    return 1;
}

// A data folder of its own for the save file the tournament needs, removed on exit.
class CScratchFolder {
public:
    // mkdtemp replaces the XXXXXX in place, hence the writable string. When it fails the path
    // stays empty, which RunTool tests before it uses the folder.
    CScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "eleven-competition-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    // The error_code form of remove_all reports a failed removal through ec instead of throwing
    // out of the destructor.
    ~CScratchFolder() {
        std::error_code ec;
        if (!m_path.empty())
            fs::remove_all(m_path, ec);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// A null hero selects the single-season run of type 19, and a non-null one the run over several
// seasons. The return value is the process's exit status.
static int RunTool(int type, unsigned seed, int club, int seasons, int nation, const HeroRun::SeasonsOptions* hero,
                   const fs::path& assets) {
    // The packs are declared before the manager that is given their addresses, so they are
    // destroyed after it.
    CResFile res, db;
    const std::string dbPath = (assets / "res_db.pak").string();
    if (!db.OpenPath(dbPath.c_str()))
        return Fail("cannot open " + QuotedName(dbPath) + " (build the content first, or give --assets)");
    // A pack whose index does not end where the file does (a file of zeros, one cut short) would play
    // the competition on a database of nothing and report success.
    if (db.GetRecordCount() == 0 || db.GetIndexedEnd() != db.GetLength())
        return Fail(QuotedName(dbPath) + " is not a whole pack");
    // The database pack is required but this one is not: without it no strings are loaded and the
    // run goes on.
    bool names = res.OpenPath((assets / "res.pak").c_str());
    CResourceManager manager;
    if (names)
        manager.AddResFile(&res, 1);
    manager.AddResFile(&db, 2);
    CResourceManager::SetCurrent(&manager);
    CScratchFolder folder;
    if (folder.Path().empty())
        return Fail("cannot make a scratch folder for the save file");
    // The data folder has to be set before the tournament below checks its save file, so that the
    // file lands in the scratch folder.
    Folders::SetData(folder.Path().string());
    if (names)
        StringInGame::Load(0);

    std::string text;
    CompetitionRun::Status status;
    {
        // The inner block destroys the tournament while the strings, the resource manager and the
        // scratch folder are still there; they are released after it.
        CTournament t;
        if (t.SaveStartUpCheck() == CTournament::kSaveUnavailable)
            return Fail("cannot write the save file the competition needs");
        // kNoClub is passed on to the club career, which picks its own default. The single-player
        // runs refuse -1 as a club, so it is replaced by their default before the call.
        if (type == 18)
            status = CareerRun::Run(t, seed, club, seasons, text);
        else if (type == 19 && hero)
            status = HeroRun::RunSeasons(t, seed, club == CareerRun::kNoClub ? HeroRun::kDefaultClub : club, nation,
                                         *hero, text);
        else if (type == 19)
            status = HeroRun::Run(t, seed, club == CareerRun::kNoClub ? HeroRun::kDefaultClub : club, nation, text);
        else
            status = CompetitionRun::Run(t, type, seed, text);
    }
    StringInGame::Free();
    CResourceManager::SetCurrent(nullptr);
    // On failure text holds the reason instead of an outcome, and the status doubles as the exit
    // status: kFailed is 1 and kUnavailable is 3.
    if (status != CompetitionRun::kDone) {
        fprintf(stderr, "competition: %s\n", text.c_str());
        return status;
    }
    if (fwrite(text.data(), 1, text.size(), stdout) != text.size())
        return Fail("cannot write the outcome");
    return 0;
}

int main(int argc, char** argv) {
    // The game's code logs through the shared sink: on standard error here, the outcome alone on standard
    // output.
    if (int status = ToolCli::Start("competition", kUsage, argc, argv); status >= 0)
        return status;

    // The numbers are kept as long long so that the full seed range up to 4294967295 fits while it
    // is checked; they are narrowed only in the call to RunTool.
    long long type = -1, seed = 1, club = CareerRun::kNoClub, seasons = 1, nation = HeroRun::kDefaultNation;
    fs::path assets = ToolCli::DefaultAssets();
    HeroRun::SeasonsOptions hero;
    bool heroSeasons = false;
    if (argc < 2)
        return ToolCli::Refuse("needs a competition TYPE");
    // A whole number that is no competition type is told apart (status 3) from one that is no number.
    if (!ToolCli::ParseNumber(argv[1], 0, 1000000, type))
        return ToolCli::Refuse(ToolCli::BadValue("TYPE", "a competition type, a whole number (0 to 19, or 27)", argv[1]));
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        // An option at the end of the line has no value. It then misses the branches that need one
        // and ends as a bad argument, or as an option foreign to the type.
        const bool hasValue = i + 1 < argc;
        const char* value = hasValue ? argv[i + 1] : "";
        bool ok = true;
        if (option == "--save-check" && type == 19) {
            // This switch takes no value, so it skips the extra step at the end of the loop. It
            // also selects the run over several seasons, even when --seasons is not given.
            hero.saveCheck = heroSeasons = true;
            continue;
        }
        // Ids are checked here for the 16-bit range alone. A club such as 65000 that parses but
        // cannot be played is left to the run, which answers with status 3 instead of 2.
        if (option == "--seed" && hasValue)
            ok = ToolCli::ParseNumber(value, 0, 0xFFFFFFFFLL, seed);
        else if (option == "--club" && hasValue && (type == 18 || type == 19))
            ok = ToolCli::ParseNumber(value, 0, 0xFFFF, club);
        else if (option == "--seasons" && hasValue && type == 18)
            ok = ToolCli::ParseNumber(value, 1, 10000, seasons);
        else if (option == "--seasons" && hasValue && type == 19) {
            long long k = 0;
            ok = ToolCli::ParseNumber(value, 1, CBecomeLegend::kLastSeason, k);
            hero.seasons = static_cast<int>(k);
            heroSeasons = true;
        } else if (option == "--transfer" && hasValue && type == 19) {
            const std::string text = value;
            const size_t colon = text.find(':');
            long long after = 0, to = 0;
            // "2:83" splits at position 1 into season 2 and club 83. Text without a colon is
            // refused before either part is parsed.
            ok = colon != std::string::npos && ToolCli::ParseNumber(text.substr(0, colon), 1, 10000, after) &&
                 ToolCli::ParseNumber(text.substr(colon + 1), 0, 0xFFFF, to);
            // Requests are kept in command-line order, the order in which RunSeasons goes through
            // them. A failed parse also adds an entry, but the refusal below leaves before it is
            // used.
            hero.transfers.emplace_back(static_cast<int>(after), static_cast<int>(to));
            heroSeasons = true;
        } else if (option == "--nation" && hasValue && type == 19)
            ok = ToolCli::ParseNumber(value, 0, 0xFFFF, nation);
        else if (option == "--assets" && hasValue)
            assets = value;
        else if ((option == "--club" && type != 18 && type != 19) ||
                 ((option == "--seasons") && type != 18 && type != 19) ||
                 ((option == "--transfer" || option == "--nation" || option == "--save-check") && type != 19))
            return ToolCli::Refuse(option + " is not an option of competition type " + std::to_string(type));
        else
            ok = false;
        if (!ok)
            return ToolCli::RefuseArgument(
                argc, argv, i,
                {{"--seed", "a seed from 0 to 4294967295"},
                 {"--club", "a club id from 0 to 65535"},
                 {"--seasons", type == 19 ? "a season count from 1 to the career's last" : "a season count from 1 to 10000"},
                 {"--transfer", "SEASON:CLUB, a season from 1 to 10000 and a club id from 0 to 65535"},
                 {"--nation", "a nation id from 0 to 65535"},
                 {"--assets", "a folder"}});
        // Steps over the value just used; the loop's own step then moves on to the next option.
        ++i;
    }
    int status = RunTool(static_cast<int>(type), static_cast<unsigned>(seed), static_cast<int>(club),
                         static_cast<int>(seasons), static_cast<int>(nation), heroSeasons ? &hero : nullptr, assets);
    // Output may still sit in the stream's buffer after fwrite has succeeded, so a full disk can
    // first show up here. An earlier failure keeps its own status.
    if (fflush(stdout) != 0 && status == 0)
        status = Fail("cannot write the outcome");
    return status;
}
