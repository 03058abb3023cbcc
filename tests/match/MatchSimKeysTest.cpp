// matchsim played by a key script: controller 0 steers team 0, a tapped pass reaches the team-mate the
// pad points at, a held shot charges the gauge and is recorded, and broken scripts are refused.
#include "tests/support/BuildPaths.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string WriteScript(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + "matchsim_keys_" + name + ".txt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

// Home 9 holds the ball in play; down (toward home 10, 19 m away) is held, B tapped at tick 3 and let go
// at tick 4. The gauge decides the short pass on the tap, the ShortPass state starts by two ticks after
// the release, control follows the ball to the receiver, who owns it within 60 ticks.
TEST(MatchSimKeys, ATappedPassReachesTheTeamMateThePadPointsAt) {
    const std::string script = WriteScript("pass", "1 100\n3 101\n4 100\n8 0\n");
    std::string out;
    ASSERT_EQ(RunToolAt(ELEVEN_MATCHSIM_TOOL, "--kind 0 --in-play --owner 0:9 --players --ticks 60 --keys " + script, out),
              0)
        << out;
    int shortPassTick = -1, receivedTick = -1, switchedTick = -1;
    bool decided = false;
    for (const std::string& line : Lines(out)) {
        int t = 0;
        if (sscanf(line.c_str(), "t=%d ", &t) != 1)
            continue;
        if (t == 3)
            decided = LineField(line, "gauge") == "2:100";
        // p0.9=X,Z:COMMAND:STATE:...
        const std::string p9 = LineField(line, "p0.9");
        int x = 0, z = 0, command = 0, state = 0;
        if (shortPassTick < 0 && sscanf(p9.c_str(), "%d,%d:%d:%d:", &x, &z, &command, &state) == 4 && state == 11)
            shortPassTick = t;
        if (switchedTick < 0 && LineField(line, "ctl") == "10")
            switchedTick = t;
        if (receivedTick < 0 && LineField(line, "owner") == "0:10")
            receivedTick = t;
    }
    EXPECT_TRUE(decided) << "the tap decides a short pass at full power\n" << out.substr(0, 2000);
    ASSERT_GE(shortPassTick, 0) << out.substr(0, 2000);
    EXPECT_LE(shortPassTick, 4 + 2) << "ticks after the release";
    EXPECT_GT(switchedTick, shortPassTick) << "control moves to the receiver once the ball is on its way";
    ASSERT_GE(receivedTick, 0) << "the team-mate owns the ball within 60 ticks";
}

// A wait line holds back the lines after it until its state holds, and their ticks count from the tick it
// held. Home 9 holds the ball in play from the first tick, which gives him to the controller: "wait ball"
// holds at the second, and the pass of the test above goes two ticks later (its tap decided at tick 5);
// after "wait state 4" (a throw-in, which never comes) no key is pressed and he keeps the ball.
TEST(MatchSimKeys, AWaitLineHoldsTheKeysBackUntilItsState) {
    const struct {
        const char* name;
        const char* script;
        int decidedAt; // -1: never
    } cases[] = {
        {"the ball his", "wait ball\n1 100\n3 101\n4 100\n8 0\n", 5},
        {"a throw-in that never comes", "0 0\nwait state 4\n1 100\n3 101\n4 100\n8 0\n", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        ASSERT_EQ(RunToolAt(ELEVEN_MATCHSIM_TOOL, "--kind 0 --in-play --owner 0:9 --ticks 40 --keys " +
                                                      WriteScript("wait", c.script),
                            out),
                  0)
            << out;
        int decidedAt = -1;
        std::string lastOwner;
        for (const std::string& line : Lines(out)) {
            int t = 0;
            if (sscanf(line.c_str(), "t=%d ", &t) != 1)
                continue;
            if (decidedAt < 0 && LineField(line, "gauge") == "2:100")
                decidedAt = t;
            lastOwner = LineField(line, "owner");
        }
        EXPECT_EQ(decidedAt, c.decidedAt) << out.substr(0, 2000);
        if (c.decidedAt < 0) {
            EXPECT_EQ(lastOwner, "0:9") << "nobody pressed a key: he kept the ball";
        }
    }
}

// Home 10, 20 m from the goal he attacks, holds shoot: the gauge charges to full and the shot is counted.
TEST(MatchSimKeys, AHeldShotChargesTheGaugeAndIsRecorded) {
    const std::string script = WriteScript("shot", "1 800\n40 0\n");
    std::string out;
    ASSERT_EQ(RunToolAt(ELEVEN_MATCHSIM_TOOL, "--kind 0 --in-play --owner 0:10@84000,0 --ticks 60 --keys " + script, out),
              0)
        << out;
    int lastPower = -1;
    bool rising = true;
    for (const std::string& line : Lines(out)) {
        const std::string gauge = LineField(line, "gauge");
        int kind = 0, power = 0;
        if (sscanf(gauge.c_str(), "%x:%d", &kind, &power) == 2 && kind == 4) {
            rising = rising && power >= lastPower;
            lastPower = power;
        }
    }
    EXPECT_TRUE(rising);
    EXPECT_EQ(lastPower, 100) << "a held shot charges the gauge to full";
    std::string stats;
    for (const std::string& line : Lines(out))
        if (line.rfind("stats ", 0) == 0)
            stats = line;
    ASSERT_FALSE(stats.empty()) << out;
    EXPECT_EQ(LineField(stats, "shots"), "1-0") << stats;
}

TEST(MatchSimKeys, BrokenScriptsAndOwnersAreRefused) {
    // A script that cannot be read or is broken ends the run with status 1 and one line naming the file's
    // line and what is wrong with it; a wrong argument is 2.
    const struct {
        const char* name;
        std::string args;
        int status;
        const char* told;
    } cases[] = {
        {"missing file", "--keys " + ::testing::TempDir() + "matchsim_keys_none.txt", 1, "matchsim: "},
        {"tick going back", "--keys " + WriteScript("back", "5 1\n2 1\n"), 1, "line 2: the tick goes back"},
        {"tick going back after a wait's own start", "--keys " + WriteScript("waitback", "5 1\nwait ball\n9 1\n3 0\n"), 1,
         "line 4: the tick goes back"},
        {"unknown state", "--keys " + WriteScript("unknown", "0 4\nwait goal\n"), 1,
         "line 2: unknown state to wait for: \"goal\""},
        {"wait for nothing", "--keys " + WriteScript("nothing", "wait\n"), 1, "line 1: expected wait ball"},
        {"ball with a number", "--keys " + WriteScript("ball3", "wait ball 3\n"), 1, "line 1: expected wait ball"},
        {"words after the state", "--keys " + WriteScript("extra", "wait state 1 2\n"), 1, "line 1: expected wait ball"},
        {"state not a number", "--keys " + WriteScript("statex", "wait state x\n"), 1,
         "line 1: the match state to wait for is not a number from 0 to 20"},
        {"state past the last", "--keys " + WriteScript("state21", "wait state 21\n"), 1, "not a number from 0 to 20"},
        {"state without its number", "--keys " + WriteScript("state", "wait state\n"), 1, "not a number from 0 to 20"},
        {"drill past the last", "--keys " + WriteScript("drill43", "wait drill 43\n"), 1,
         "line 1: the drill to wait for is not a number from 0 to 42"},
        {"drill below the first", "--keys " + WriteScript("drillneg", "wait drill -1\n"), 1, "not a number from 0 to 42"},
        {"owner off the pitch", "--owner 0:9@0,99999", 2, "--owner takes T:S[@X,Z]"},
        {"shot without its power", "--shoot 1:135168,0", 2, "--shoot takes TICK:X,Z,POWER"},
        {"shot harder than full power", "--shoot 1:135168,0,101", 2, "not \"1:135168,0,101\""},
        {"shot before the first tick", "--shoot 0:135168,0,50", 2, "not \"0:135168,0,50\""},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(RunToolAt(ELEVEN_MATCHSIM_TOOL, "--kind 0 --ticks 1 " + c.args, out, true), c.status) << c.name << "\n" << out;
        EXPECT_NE(out.find(c.told), std::string::npos) << c.name << "\n" << out;
        EXPECT_TRUE(out.rfind("t=", 0) != 0 && out.find("\nt=") == std::string::npos) << c.name << ": refused before the match";
    }
}
