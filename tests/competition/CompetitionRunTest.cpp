// Playing competition types to their end: the same seed gives the same outcome, every type with a ruler
// comes to an end, and the types that cannot be run say so with status 2, in the library and the tool.
#include "tests/support/BuildPaths.h"
#include "tests/support/DataFixture.h"
#include "tests/support/LeagueTestRuler.h"
#include "tests/support/ToolRun.h"
#include "tools/competition/CompetitionRun.h"

#include "data/MatchRuler.h"
#include "data/rulers/BuiltInRulers.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// A six-club round robin around the user's team, chosen by the ruler as the league types do.
class CSixClubRuler : public CLeagueTestRuler {
public:
    static IMatchRuler* Make() { return new CSixClubRuler(); }
    void InitTeams(unsigned short userTeam, int type) override {
        std::vector<unsigned short> teams;
        for (int i = 0; i < 6; ++i)
            teams.push_back(static_cast<unsigned short>(userTeam + i));
        CLeagueTestRuler::InitTeams(teams, userTeam, type);
    }
};

using CompetitionRunTest = TournamentTest;

// Whether a type has a ruler to run: the registry's for 0-19, the built-in table's for the league cup.
bool HasRuler(int type) {
    std::unique_ptr<IMatchRuler> probe(type == CompetitionRun::kLeagueCupType ? MakeBuiltInRuler(type)
                                                                              : RulerRegistry::Make(type));
    return probe != nullptr;
}

// The tool's standard output and exit status.
int RunTool(const std::string& args, std::string& out) { return RunToolAt(ELEVEN_COMPETITION_TOOL, args, out); }

} // namespace

TEST_F(CompetitionRunTest, SameSeedSameOutcomeThroughTheTournament) {
    // Other ruler classes on the types whose end step needs their own ruler take the plain path.
    for (int type : {3, 8, 14, 17}) {
        RulerRegistry::Set(type, CSixClubRuler::Make);
        std::string out;
        EXPECT_EQ(CompetitionRun::Run(m_t, type, 1, out), CompetitionRun::kDone) << type;
        RulerRegistry::Set(type, nullptr);
    }
    RulerRegistry::Set(7, CSixClubRuler::Make);
    std::string a, b, c;
    ASSERT_EQ(CompetitionRun::Run(m_t, 7, 42, a), CompetitionRun::kDone) << a;
    ASSERT_EQ(CompetitionRun::Run(m_t, 7, 42, b), CompetitionRun::kDone) << b;
    ASSERT_EQ(CompetitionRun::Run(m_t, 7, 43, c), CompetitionRun::kDone) << c;
    RulerRegistry::Set(7, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Played out: every club's five matches are in the table, the user's team is the type's first club.
    IMatchRuler* r = CTournament::GetCurTournament();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetCurRound(), r->GetTotalRound());
    EXPECT_EQ(r->GetMyTeamId(), CompetitionRun::UserTeam(7));
    EXPECT_EQ(r->GetMyTeamId(), 127);
    for (const TeamSortItem& row : r->GetTeamSorted())
        EXPECT_EQ(row.won + row.drawn + row.lost, 5) << row.teamId;
    EXPECT_NE(a.find("(127)"), std::string::npos) << a;
}

TEST_F(CompetitionRunTest, EveryTypeWithARulerPlaysToItsEndTheSameWayTwice) {
    for (int type = 0; type <= CompetitionRun::kLeagueCupType; ++type) {
        if (type == 18)
            type = CompetitionRun::kLeagueCupType;
        std::string a, b;
        CompetitionRun::Status s = CompetitionRun::Run(m_t, type, 7, a);
        if (!HasRuler(type)) {
            EXPECT_EQ(s, CompetitionRun::kUnavailable) << type;
            continue;
        }
        ASSERT_EQ(s, CompetitionRun::kDone) << type << ": " << a;
        ASSERT_EQ(CompetitionRun::Run(m_t, type, 7, b), CompetitionRun::kDone) << type;
        EXPECT_EQ(a, b) << type;
    }
}

TEST_F(CompetitionRunTest, TypesThatCannotBeRun) {
    for (int type : {18, 19, -1, 20, 26, 28}) {
        std::string why;
        EXPECT_EQ(CompetitionRun::Run(m_t, type, 1, why), CompetitionRun::kUnavailable) << type;
        EXPECT_FALSE(why.empty()) << type;
    }
}

TEST(CompetitionTool, ExitStatusAndSameBytes) {
    std::string out;
    EXPECT_EQ(RunTool("20", out), 3);
    EXPECT_TRUE(out.empty());
    // The single-player career's first season: a line a calendar day and four summary lines.
    std::string hero;
    ASSERT_EQ(RunTool("19 --seed 9 --club 127 --nation 3", out), 0);
    ASSERT_EQ(RunTool("19 --seed 9 --club 127 --nation 3", hero), 0);
    EXPECT_EQ(out, hero);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 104 + 4);
    EXPECT_EQ(RunTool("19 --nation 74", out), 3);
    EXPECT_EQ(RunTool("19 --club 5", out), 3);
    EXPECT_EQ(RunTool("18 --nation 3", out), 2);
    EXPECT_EQ(RunTool("", out), 2);
    EXPECT_EQ(RunTool("7 --seed", out), 2);
    EXPECT_EQ(RunTool("7 --colour red", out), 2);
    EXPECT_EQ(RunTool("seven", out), 2);
    for (int type = 0; type <= CompetitionRun::kLeagueCupType; ++type) {
        if (type == 18)
            type = CompetitionRun::kLeagueCupType;
        std::string a, b;
        int status = RunTool(std::to_string(type) + " --seed 9", a);
        if (!HasRuler(type)) {
            EXPECT_EQ(status, 2) << type;
            continue;
        }
        ASSERT_EQ(status, 0) << type;
        ASSERT_EQ(RunTool(std::to_string(type) + " --seed 9", b), 0) << type;
        EXPECT_EQ(a, b) << type;
        EXPECT_FALSE(a.empty()) << type;
    }
}

// The club-management career: a line a season, the same bytes for the same seed, status 2 for a club
// no career can be run for.
TEST(CompetitionTool, CareerSeasons) {
    std::string a, b, c;
    ASSERT_EQ(RunTool("18 --seed 4 --seasons 3", a), 0);
    ASSERT_EQ(RunTool("18 --seed 4 --seasons 3", b), 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.rfind("season 0 grade B type 6 rank ", 0), 0u) << a;
    size_t lines = static_cast<size_t>(std::count(a.begin(), a.end(), '\n'));
    const bool over = a.find("gameover\n") != std::string::npos;
    EXPECT_TRUE(lines == 3 || over) << a;
    ASSERT_EQ(RunTool("18", c), 0);
    EXPECT_EQ(std::count(c.begin(), c.end(), '\n'), 1 + (c.find("gameover") != std::string::npos)) << c;
    ASSERT_EQ(RunTool("18 --club 330 --seed 2", c), 0);
    EXPECT_NE(c.find("type 13 "), std::string::npos) << c;
    EXPECT_EQ(RunTool("18 --club 0", c), 3);
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(RunTool("18 --club 400", c), 3);
    EXPECT_EQ(RunTool("18 --seasons 0", c), 2);
    EXPECT_EQ(RunTool("7 --club 83", c), 2);
}

// The created footballer's career over several seasons: the same bytes for a seed, each season closed
// into the next, a transfer that moves the club of the seasons after it, the block checked and within
// its region, and the options' errors.
TEST(CompetitionTool, HeroSeasonsAndTheirBlock) {
    std::string a, b, c;
    ASSERT_EQ(RunTool("19 --seed 3 --seasons 2 --transfer 1:84 --save-check", a), 0);
    ASSERT_EQ(RunTool("19 --seed 3 --seasons 2 --transfer 1:84 --save-check", b), 0);
    EXPECT_EQ(a, b);
    for (const char* line : {"season 1 club 83\n", "transfer 1 84 accepted\nseason 2 club 84\n", "\nbest11 ",
                             "\nbestplayer ", "\npromising ", "record club team 83 type 6 ", "record club team 84 "})
        EXPECT_NE(a.find(line), std::string::npos) << line << "\n" << a;
    const size_t block = a.rfind("block ");
    ASSERT_NE(block, std::string::npos) << a;
    EXPECT_EQ(a.find('\n', block), a.size() - 1) << "the block line ends the report";
    const long bytes = std::stol(a.substr(block + 6));
    EXPECT_GT(bytes, 0);
    EXPECT_LE(bytes, 78250);

    EXPECT_EQ(RunTool("19 --seasons 0", c), 2);
    EXPECT_EQ(RunTool("19 --seasons 2 --transfer 84", c), 2);
}
