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
    "  assets folder beside bin/). Exit status 0 done, 1 failure, 2 a wrong command line, 3 a type that cannot\n"
    "  be run yet.\n";

static int Fail(const std::string& text) {
    fprintf(stderr, "competition: %s\n", text.c_str());
    return 1;
}

// A data folder of its own for the save file the tournament needs, removed on exit.
class CScratchFolder {
public:
    CScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "eleven-competition-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~CScratchFolder() {
        std::error_code ec;
        if (!m_path.empty())
            fs::remove_all(m_path, ec);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

static int RunTool(int type, unsigned seed, int club, int seasons, int nation, const HeroRun::SeasonsOptions* hero,
                   const fs::path& assets) {
    CResFile res, db;
    if (!db.OpenPath((assets / "res_db.pak").c_str()))
        return Fail("cannot open " + QuotedName((assets / "res_db.pak").string()) +
                    " (build the content first, or give --assets)");
    bool names = res.OpenPath((assets / "res.pak").c_str());
    CResourceManager manager;
    if (names)
        manager.AddResFile(&res, 1);
    manager.AddResFile(&db, 2);
    CResourceManager::SetCurrent(&manager);
    CScratchFolder folder;
    if (folder.Path().empty())
        return Fail("cannot make a scratch folder for the save file");
    Folders::SetData(folder.Path().string());
    if (names)
        StringInGame::Load(0);

    std::string text;
    CompetitionRun::Status status;
    {
        CTournament t;
        if (t.SaveStartUpCheck() == CTournament::kSaveUnavailable)
            return Fail("cannot write the save file the competition needs");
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

    long long type = -1, seed = 1, club = CareerRun::kNoClub, seasons = 1, nation = HeroRun::kDefaultNation;
    fs::path assets = ToolCli::DefaultAssets();
    HeroRun::SeasonsOptions hero;
    bool heroSeasons = false;
    bool ok = argc >= 2 && ToolCli::ParseNumber(argv[1], -1000000, 1000000, type);
    for (int i = 2; ok && i < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--save-check" && type == 19) {
            hero.saveCheck = heroSeasons = true;
            --i;
        } else if (i + 1 >= argc)
            ok = false;
        else if (option == "--seed")
            ok = ToolCli::ParseNumber(argv[i + 1], 0, 0xFFFFFFFFLL, seed);
        else if (option == "--club" && (type == 18 || type == 19))
            ok = ToolCli::ParseNumber(argv[i + 1], 0, 0xFFFF, club);
        else if (option == "--seasons" && type == 18)
            ok = ToolCli::ParseNumber(argv[i + 1], 1, 10000, seasons);
        else if (option == "--seasons" && type == 19) {
            long long k = 0;
            ok = ToolCli::ParseNumber(argv[i + 1], 1, CBecomeLegend::kLastSeason, k);
            hero.seasons = static_cast<int>(k);
            heroSeasons = true;
        } else if (option == "--transfer" && type == 19) {
            std::string value = argv[i + 1];
            const size_t colon = value.find(':');
            long long after = 0, to = 0;
            ok = colon != std::string::npos && ToolCli::ParseNumber(value.substr(0, colon).c_str(), 1, 10000, after) &&
                 ToolCli::ParseNumber(value.substr(colon + 1).c_str(), 0, 0xFFFF, to);
            hero.transfers.emplace_back(static_cast<int>(after), static_cast<int>(to));
            heroSeasons = true;
        }
        else if (option == "--nation" && type == 19)
            ok = ToolCli::ParseNumber(argv[i + 1], 0, 0xFFFF, nation);
        else if (option == "--assets")
            assets = argv[i + 1];
        else
            ok = false;
    }
    if (!ok) {
        fputs(kUsage, stderr);
        return 2;
    }
    int status = RunTool(static_cast<int>(type), static_cast<unsigned>(seed), static_cast<int>(club),
                         static_cast<int>(seasons), static_cast<int>(nation), heroSeasons ? &hero : nullptr, assets);
    if (fflush(stdout) != 0 && status == 0)
        status = Fail("cannot write the outcome");
    return status;
}
