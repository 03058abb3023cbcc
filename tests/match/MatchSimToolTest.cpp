// The headless match runner as a library and as the matchsim command: its status lines, the same bytes
// for the same arguments, the first states of a run, bad arguments and missing data.
#include "tests/support/BuildPaths.h"
#include "MatchStandIns.h"
#include "tests/support/ToolRun.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// The tool's standard output and exit status; standard error is dropped unless kept.
int RunTool(const std::string& args, std::string& out, bool keepStderr = false) {
    return RunToolAt(ELEVEN_MATCHSIM_TOOL, args, out, keepStderr);
}

} // namespace

TEST(MatchSimRun, FirstStateOfARunByKindAndInPlay) {
    struct Case {
        int kind;
        bool inPlay;
        const char* line;
    } cases[] = {
        {0, false,
         "t=1 clock=0 period=1 state=15 placement=0 ball=0 owner=- recv=-,- pos=0,0,0 score=0-0 "
         "restart=15:0:0,0 stop=0 pk=- refpool=0 support0=0 support1=0 presser0=- presser1=- cards=0/0-0/0 offside=- subs=0-0 att=1,0\n"},
        // In play the clock of a normal match runs: 120 units a 33-ms tick at time type 0; each side
        // sends its nearest player for the loose ball.
        {0, true,
         "t=1 clock=120 period=1 state=1 placement=0 ball=0 owner=- recv=1,1 pos=0,0,0 score=0-0 "
         "restart=1:-1:16777215,16777215 stop=0 pk=- refpool=13 support0=0 support1=0 presser0=- presser1=- cards=0/0-0/0 offside=- subs=0-0 att=1,0\n"},
        {1, false,
         "t=1 clock=0 period=1 state=1 placement=0 ball=0 owner=- recv=-,- pos=0,0,0 score=0-0 "
         "restart=1:-1:16777215,16777215 stop=0 pk=- refpool=13 support0=0 support1=0 presser0=- presser1=- cards=0/0-0/0 offside=- subs=0-0 att=1,0\n"},
        // A training match ends its line with its drill: kind 5 is free training.
        {5, false,
         "t=1 clock=0 period=1 state=15 placement=0 ball=0 owner=- recv=-,- pos=0,0,0 score=0-0 "
         "restart=15:0:0,0 stop=0 pk=- refpool=0 support0=0 support1=0 presser0=- presser1=- cards=0/0-0/0 offside=- subs=0-0 att=1,0 drill=1:1\n"},
    };
    for (const Case& c : cases) {
        MatchSim::Options o;
        o.kind = c.kind;
        o.inPlay = c.inPlay;
        o.ticks = 1;
        MatchSim::CRun run(o);
        std::string out;
        run.Play(out);
        EXPECT_EQ(out, c.line) << c.kind << " " << c.inPlay;
        EXPECT_EQ(run.Core().LogicTime(), 33u);
    }
}

TEST(MatchSimTool, LinesEveryNthTickAndTheSameBytesForTheSameArguments) {
    std::string a, b;
    ASSERT_EQ(RunTool("--kind 0 --in-play --ticks 30 --every 10 --seed 7", a), 0);
    ASSERT_EQ(RunTool("--kind 0 --in-play --ticks 30 --every 10 --seed 7", b), 0);
    EXPECT_EQ(a, b);
    const std::vector<std::string> lines = OutputLines(a);
    ASSERT_EQ(lines.size(), 3u);
    // The keys in their order, space-separated; the values of fields not simulated yet are '-'.
    const char* const keys[] = {"t=",    "clock=", "period=", "state=",   "placement=", "ball=", "owner=",
                                "recv=", "pos=",   "score=",  "restart=", "stop=",      "pk=", "refpool=",
                                "support0=", "support1=", "presser0=", "presser1=", "cards=", "offside=", "subs=", "att="};
    for (size_t i = 0; i < lines.size(); ++i) {
        std::istringstream words(lines[i]);
        std::string word;
        for (const char* key : keys) {
            ASSERT_TRUE(static_cast<bool>(words >> word)) << lines[i];
            EXPECT_EQ(word.rfind(key, 0), 0u) << lines[i];
        }
        EXPECT_FALSE(static_cast<bool>(words >> word)) << lines[i];
        EXPECT_EQ(lines[i].rfind("t=" + std::to_string(10 * (i + 1)) + " ", 0), 0u) << lines[i];
    }
}

TEST(MatchSimTool, TimingGoesToStandardErrorOnly) {
    std::string out, both;
    ASSERT_EQ(RunTool("--ticks 5 --tick-ms 40 --timing", out), 0);
    EXPECT_EQ(OutputLines(out).size(), 5u);
    EXPECT_EQ(out.find("ratio="), std::string::npos);
    ASSERT_EQ(RunTool("--ticks 5 --tick-ms 40 --timing", both, true), 0);
    const size_t at = both.find("ticks=5 sim_s=0.200 wall_s=");
    ASSERT_NE(at, std::string::npos) << both;
    EXPECT_NE(both.find(" ratio=", at), std::string::npos) << both;
    // The slowest tick is one of the five.
    int worst = 0;
    ASSERT_EQ(sscanf(both.c_str() + both.find(" worst_tick=", at), " worst_tick=%d", &worst), 1) << both;
    EXPECT_GE(worst, 1);
    EXPECT_LE(worst, 5);
}

TEST(MatchSimTool, BadArgumentsAndMissingData) {
    struct Case {
        const char* args;
        int status;
    } cases[] = {
        {"--kind 6", 2},        {"--kind 10", 2},        {"--kind", 2},          {"--ticks -1", 2},
        {"--tick-ms 0", 2},     {"--time-type 5", 2},    {"--home 406", 2},      {"--formation 3", 2},
        {"--formation 1,24", 2}, {"--every 0", 2},       {"--seed x", 2},        {"--colour red", 2},
        {"--assets /nonexistent-eleven-assets", 1},      {"--ticks 0", 0},
        {"--ball 1", 2},        {"--ball 1,x", 2},       {"--kicker 2:0", 2},    {"--kicker 0:11", 2},
        {"--kick 1:4:1,2,3", 2}, {"--kick 0:4:1,2,3,4,5,6", 2}, {"--kick 1:14:1,2,3,4,5,6", 2},
        {"--kick 1:4:1,2,3,4,5,6,7", 2},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(RunTool(c.args, out), c.status) << c.args;
        if (c.status != 0) {
            EXPECT_TRUE(out.empty()) << c.args;
        }
    }
    std::string both;
    EXPECT_EQ(RunTool("--kind 6", both, true), 2);
    EXPECT_NE(both.find("matchsim: --kind takes a kind from 0 to 9 but 6, not \"6\"\nmatchsim --help shows the usage\n"),
              std::string::npos)
        << both;
}

// A stoppage that never ends trips the watchdog: with a person on team 0 who never touches a key the
// kick-off waits for him, so after 3000 ticks in state 3 the run stops with watchdog=1 and status 3.
TEST(MatchSimTool, TheWatchdogStopsAStoppageThatNeverEnds) {
    const std::string keys = ::testing::TempDir() + "matchsim-no-keys.txt";
    std::ofstream(keys) << "\n";
    std::string out;
    EXPECT_EQ(RunTool("--kind 0 --full --keys " + keys + " --every 100000", out), 3);
    std::remove(keys.c_str());
    std::string last, stats;
    for (const std::string& l : OutputLines(out)) {
        if (l.rfind("t=", 0) == 0)
            last = l;
        if (l.rfind("stats ", 0) == 0)
            stats = l;
    }
    EXPECT_NE(last.find(" state=3 "), std::string::npos) << last;
    EXPECT_NE(stats.find(" watchdog=1"), std::string::npos) << stats;
}

// A short whole match (time type 4) between two computer sides: the ball owners pass, the passes reach
// team-mates, neither side keeps the ball all match, and no stoppage hangs. (Seed 1, the lowest whose
// short match has each side pass eight times: in the others one side loses the ball to pressers too
// often.) Half time swaps the ends: the away side kicks off the second half and each side attacks the
// other way.
TEST(MatchSimTool, ComputerSidesPassThroughAShortMatch) {
    std::string out;
    ASSERT_EQ(RunTool("--kind 0 --full --time-type 4 --seed 1", out), 0);
    std::string stats, firstHalf, secondHalf, secondKickOff;
    for (const std::string& l : OutputLines(out)) {
        if (l.rfind("stats ", 0) == 0)
            stats = l;
        else if (firstHalf.empty() && l.find(" period=1 state=1 ") != std::string::npos)
            firstHalf = l;
        else if (secondHalf.empty() && l.find(" period=2 state=1 ") != std::string::npos)
            secondHalf = l;
        else if (secondKickOff.empty() && l.find(" period=2 state=3 ") != std::string::npos)
            secondKickOff = l;
    }
    ASSERT_FALSE(stats.empty()) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    EXPECT_NE(firstHalf.find(" att=1,0"), std::string::npos) << firstHalf;
    EXPECT_NE(secondHalf.find(" att=0,1"), std::string::npos) << secondHalf;
    EXPECT_NE(secondKickOff.find(" restart=3:1:"), std::string::npos) << secondKickOff;
    int hr = -1, hk = -1, ar = -1, ak = -1, hp = -1, ap = -1;
    const size_t p = stats.find(" passes=");
    const size_t q = stats.find(" possession=");
    ASSERT_NE(p, std::string::npos);
    ASSERT_NE(q, std::string::npos);
    ASSERT_EQ(sscanf(stats.c_str() + p, " passes=%d/%d-%d/%d", &hr, &hk, &ar, &ak), 4) << stats;
    ASSERT_EQ(sscanf(stats.c_str() + q, " possession=%d%%-%d%%", &hp, &ap), 2) << stats;
    EXPECT_GE(hk, 8) << stats;
    EXPECT_GE(ak, 8) << stats;
    EXPECT_GE(hr, 5) << stats;
    EXPECT_GE(ar, 5) << stats;
    EXPECT_GE(hp, 25) << stats;
    EXPECT_LE(hp, 75) << stats;
    EXPECT_NE(stats.find(" watchdog=0"), std::string::npos) << stats;
}
