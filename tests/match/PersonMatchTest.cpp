// A person plays whole matches: the key script of a simple person, played through matchsim on three
// seeds, completes passes, shoots and scores, and his footballer never stands with the ball while the
// pad is held.
#include "tests/support/BuildPaths.h"
#include "tests/support/PersonStand.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The script's lines (tick, keys), in order.
std::vector<std::pair<int, unsigned>> ReadScript(const std::string& path) {
    std::vector<std::pair<int, unsigned>> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        int tick = 0;
        unsigned keys = 0;
        if (std::sscanf(line.c_str(), "%d %x", &tick, &keys) == 2)
            lines.emplace_back(tick, keys);
    }
    return lines;
}

struct Figures {
    int goals = 0, shots = 0, passes = 0, passesCompleted = 0;
    // The longest time (ticks of play) his footballer stood with the ball and a direction held, and when.
    int longestStand = 0, standAt = -1;
    bool watchdog = true;
};

Figures Play(unsigned seed, const std::vector<std::pair<int, unsigned>>& script) {
    Figures f;
    std::string out;
    const std::string args = "--kind 0 --full --side-view --seed " + std::to_string(seed) + " --keys " +
                             SourcePath("tests/match/PersonPlays.keys");
    if (RunToolAt(ELEVEN_MATCHSIM_TOOL, args, out) != 0)
        return f;
    std::istringstream lines(out);
    size_t next = 0;
    unsigned held = 0;
    PersonStand::CWatch stand;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("stats ", 0) == 0) {
            std::sscanf(LineField(line, "goals").c_str(), "%d", &f.goals);
            std::sscanf(LineField(line, "shots").c_str(), "%d", &f.shots);
            std::sscanf(LineField(line, "passes").c_str(), "%d/%d", &f.passesCompleted, &f.passes);
            f.watchdog = LineField(line, "watchdog") != "0";
            continue;
        }
        if (line.rfind("t=", 0) != 0)
            continue;
        const int t = std::atoi(line.c_str() + 2);
        // The keys of tick t are those the script holds from its last line due by then.
        while (next < script.size() && script[next].first <= t)
            held = script[next++].second;
        stand.AddLine(t, line, held);
    }
    f.longestStand = stand.Longest();
    f.standAt = stand.At();
    return f;
}

} // namespace

TEST(PersonMatch, ASimplePersonPlaysWholeMatches) {
    const std::vector<std::pair<int, unsigned>> script = ReadScript(SourcePath("tests/match/PersonPlays.keys"));
    ASSERT_GT(script.size(), 100u);
    const unsigned seeds[] = {1, 2, 3};
    std::vector<std::future<Figures>> runs;
    for (unsigned seed : seeds)
        runs.push_back(std::async(std::launch::async, Play, seed, std::cref(script)));
    int goals = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const Figures f = runs[i].get();
        SCOPED_TRACE("seed " + std::to_string(seeds[i]));
        std::cout << "seed " << seeds[i] << ": goals " << f.goals << ", shots " << f.shots << ", passes completed "
                  << f.passesCompleted << "/" << f.passes << ", longest stand with the ball " << f.longestStand
                  << " ticks" << (f.standAt >= 0 ? " from t=" + std::to_string(f.standAt) : "") << "\n";
        EXPECT_FALSE(f.watchdog) << "the match ran to its end";
        EXPECT_GT(f.passesCompleted, 0);
        EXPECT_GT(f.shots, 0);
        EXPECT_LE(f.longestStand, PersonStand::kLimitTicks) << "from t=" << f.standAt;
        goals += f.goals;
    }
    EXPECT_GE(goals, 1) << "the person scores in at least one of the matches";
}
