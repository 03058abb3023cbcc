// matchsim --sound-log over a whole short match: the kick-off cheers, footballers of both sides are named,
// and every goal has its commentary line.
#include "tests/support/BuildPaths.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace {

TEST(SoundLogTool, AWholeMatchIsCommentated) {
    std::string out;
    // Both sides are clubs whose footballers the sound pack has name clips for; the match has a goal.
    const int status = RunToolAt(ELEVEN_MATCHSIM_TOOL,
                                 "--full --sound-log --time-type 4 --seed 1 --home 85 --away 93 --every 100000", out);
    ASSERT_EQ(status, 0) << "the match ends without the watchdog";
    std::istringstream lines(out);
    std::string line;
    int cheers = 0, names = 0, goals = 0, goalCalls = 0;
    // Each side's name clips (the falling one of each footballer; rising and flat are the next two).
    std::set<int> squad[2];
    int named[2] = {};
    while (std::getline(lines, line)) {
        if (line.rfind("names team=", 0) == 0) {
            std::istringstream f(line.substr(11));
            int side = -1;
            f >> side;
            ASSERT_TRUE(side == 0 || side == 1) << line;
            std::string clip;
            while (f >> clip)
                if (clip != "-")
                    squad[side].insert(std::stoi(clip));
        } else if (line.rfind("snd t=", 0) == 0) {
            std::istringstream f(line);
            std::string snd, t, kind;
            f >> snd >> t >> kind;
            int id = 0;
            bool first = true;
            while (f >> id) {
                if (kind == "sfx" && (id == 69 || id == 79 || id == 80))
                    ++cheers;
                if (kind != "sfx" && id >= 462 && id < 462 + 2412) {
                    ++names;
                    for (int side = 0; side < 2; ++side)
                        for (int intonation = 0; intonation < 3; ++intonation)
                            if (squad[side].count(id - intonation) && !squad[1 - side].count(id - intonation))
                                ++named[side];
                }
                if (kind != "sfx" && first && (id == 4830 || (id >= 4854 && id <= 4857) || id == 4933))
                    ++goalCalls;
                first = false;
            }
        } else if (line.rfind("goal t=", 0) == 0) {
            ++goals;
            EXPECT_NE(line.find(" rating="), std::string::npos) << line;
        }
    }
    EXPECT_GT(cheers, 0) << "the kick-off cheer";
    EXPECT_GT(names, 1) << "footballers named";
    EXPECT_GE(squad[0].size(), 6u) << "most of the home side have name clips";
    EXPECT_GE(squad[1].size(), 6u) << "most of the away side have name clips";
    EXPECT_GT(named[0], 0) << "a home footballer named";
    EXPECT_GT(named[1], 0) << "an away footballer named";
    EXPECT_GE(goals, 1) << "the match has a goal to call";
    EXPECT_GE(goalCalls, goals) << "a goal line per goal";
}

} // namespace
