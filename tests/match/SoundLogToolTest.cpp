// matchsim --sound-log over a whole short match: the kick-off cheers, footballers are named, and every
// goal has its commentary line.
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

TEST(SoundLogTool, AWholeMatchIsCommentated) {
    std::string out;
    const int status = RunToolAt(ELEVEN_MATCHSIM_TOOL, "--full --sound-log --time-type 4 --seed 25 --every 100000", out);
    ASSERT_TRUE(status == 0 || status == 3) << status;
    std::istringstream lines(out);
    std::string line;
    int cheers = 0, names = 0, goals = 0, goalCalls = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("snd t=", 0) == 0) {
            std::istringstream f(line);
            std::string snd, t, kind;
            f >> snd >> t >> kind;
            int id = 0;
            bool first = true;
            while (f >> id) {
                if (kind == "sfx" && (id == 69 || id == 79 || id == 80))
                    ++cheers;
                if (kind != "sfx" && id >= 462 && id < 462 + 2412)
                    ++names;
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
    EXPECT_GE(goalCalls, goals) << "a goal line per goal";
}

} // namespace
