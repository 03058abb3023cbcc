// matchsim --sound-log over a whole short match: the kick-off cheers, footballers of both sides are named,
// and every goal has its commentary line; over a scripted attack, the crowd and the commentator
// following the man on the ball; and over scripted shots, the near miss heard apart from the others.
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// The home side's number 9 runs with the ball towards the end his side attacks (+x) from three places:
// across halfway the crowd is asked to turn busy, into the attacking third it rises, and as he steps
// into the area it cheers and the commentator says his name (the rising clip) and the line after it.
TEST(SoundLogTool, TheCrowdAndTheCommentatorFollowAnAttack) {
    TempDir dir("sound-log-attack");
    const std::string keys = (dir.path() / "right.txt").string();
    std::ofstream(keys) << "1 40\n"; // the pad held right from the first tick
    struct Case {
        const char* where;
        int x;
        std::vector<std::string> heard; // " KIND IDS" endings of snd lines, in order
    } cases[] = {
        {"across halfway", -3000, {" noise 81"}},
        {"into the attacking third", 74000, {" sfx 71"}},
        {"into the area", 89000, {" sfx CHEER", " concat NAME 4794"}},
    };
    for (const Case& c : cases) {
        std::string out;
        ASSERT_EQ(RunToolAt(ELEVEN_MATCHSIM_TOOL, "--kind 0 --in-play --owner 0:9@" + std::to_string(c.x) +
                                                      ",0 --sound-log --ticks 60 --keys " + keys,
                            out),
                  0)
            << c.where;
        std::istringstream lines(out);
        std::string line, name = "-";
        std::vector<std::string> heard;
        while (std::getline(lines, line)) {
            if (line.rfind("names team=0 ", 0) == 0) {
                std::istringstream f(line.substr(13));
                for (int slot = 0; slot <= 9; ++slot)
                    f >> name;
            } else if (line.rfind("snd t=", 0) == 0) {
                heard.push_back(line.substr(line.find(' ', 6)));
            }
        }
        ASSERT_NE(name, "-") << "number 9 has a name clip";
        std::vector<std::string> expected = c.heard;
        for (std::string& e : expected)
            if (e.find("NAME") != std::string::npos)
                e.replace(e.find("NAME"), 4, std::to_string(std::stoi(name) + 1));
        // Either of the two cheers, as the match's draw falls.
        for (size_t i = 0; i < expected.size() && i < heard.size(); ++i)
            if (expected[i] == " sfx CHEER" && (heard[i] == " sfx 69" || heard[i] == " sfx 70"))
                expected[i] = heard[i];
        ASSERT_GE(heard.size(), expected.size()) << c.where << "\n" << out.substr(0, 3000);
        heard.resize(expected.size());
        EXPECT_EQ(heard, expected) << c.where;
    }
}

// The home side's number 9, steered by the person, shoots from 14 m out at three points of the goal line.
// The shot's danger says where it crosses; only a shot on target has the crowd's rise at the kick (a miss
// beside the goal, near the post or low, waits for the ball to go out), and only the one just wide of the
// post has "Just past the post!" as it goes out for the goal kick.
TEST(SoundLogTool, ANearMissIsHeardApartFromAShotOnTargetOrFarWide) {
    TempDir dir("sound-log-shots");
    const std::string keys = (dir.path() / "idle.txt").string();
    std::ofstream(keys) << "1 0\n"; // the person holds nothing: his footballer shoots where he is told
    constexpr int kShotEffect = 20, kPastThePost = 4769;
    struct Case {
        const char* what;
        int z;
        int danger;
        bool shotEffect, pastThePost;
    } cases[] = {
        {"inside the post", 0, 1, true, false},
        {"just wide of the post", 12000, 2, false, true},
        {"far wide, low", 30000, 2, false, false},
    };
    for (const Case& c : cases) {
        std::string out;
        ASSERT_EQ(RunToolAt(ELEVEN_MATCHSIM_TOOL, "--kind 0 --in-play --owner 0:9@100000,0 --sound-log --ticks 80 "
                                                  "--every 1000 --keys " +
                                                      keys + " --shoot 2:135168," + std::to_string(c.z) + ",80",
                            out),
                  0)
            << c.what;
        std::istringstream lines(out);
        std::string line;
        int shotTick = -1, danger = -1;
        std::vector<std::pair<int, std::string>> heard; // tick, " KIND IDS"
        while (std::getline(lines, line)) {
            if (line.rfind("shot t=", 0) == 0) {
                ASSERT_EQ(shotTick, -1) << c.what << ": one shot";
                ASSERT_EQ(std::sscanf(line.c_str(), "shot t=%d team=0 danger=%d", &shotTick, &danger), 2) << line;
            } else if (line.rfind("snd t=", 0) == 0) {
                heard.emplace_back(std::stoi(line.substr(6)), line.substr(line.find(' ', 6)));
            }
        }
        ASSERT_GT(shotTick, 0) << c.what << "\n" << out.substr(0, 3000);
        EXPECT_EQ(danger, c.danger) << c.what;
        bool effect = false, pastThePost = false;
        for (const auto& [tick, what] : heard) {
            effect = effect || (tick == shotTick && what == " sfx " + std::to_string(kShotEffect));
            pastThePost = pastThePost || what == " stream " + std::to_string(kPastThePost);
        }
        EXPECT_EQ(effect, c.shotEffect) << c.what << "\n" << out.substr(0, 3000);
        EXPECT_EQ(pastThePost, c.pastThePost) << c.what << "\n" << out.substr(0, 3000);
    }
}

} // namespace
