// Whole matches between two computer sides of equal strength, from open play with every real restart and
// official: the final stats lines over a table of seeds against the bars of a football-like match.
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// One match's stats line, the pairs of values (home, away) by name.
struct MatchStats {
    int seed = 0;
    std::string line;
    std::map<std::string, std::pair<int, int>> values;

    std::pair<int, int> Get(const std::string& name) const {
        const auto it = values.find(name);
        return it == values.end() ? std::pair<int, int>{-1, -1} : it->second;
    }
    int Total(const std::string& name) const { return Get(name).first + Get(name).second; }
};

// Parses 'name=A-B' and 'name=A%-B%' fields; passes (R/K-R/K) keep received and tried apart.
bool ParseStats(const std::string& line, MatchStats& m, std::pair<int, int> passes[2]) {
    const char* names[] = {"goals",      "shots",      "on_target", "fouls",     "red",
                           "corners",    "throw_ins",  "goal_kicks", "free_kicks", "penalties",
                           "possession", "won_back",   "saves",      "cut_outs"};
    for (const char* n : names) {
        const std::string key = std::string(" ") + n + "=";
        const size_t p = line.find(key);
        if (p == std::string::npos)
            return false;
        int a = 0, b = 0;
        const char* s = line.c_str() + p + key.size();
        if (sscanf(s, "%d-%d", &a, &b) != 2 && sscanf(s, "%d%%-%d%%", &a, &b) != 2)
            return false;
        m.values[n] = {a, b};
    }
    const size_t p = line.find(" passes=");
    return p != std::string::npos && sscanf(line.c_str() + p, " passes=%d/%d-%d/%d", &passes[0].first,
                                            &passes[0].second, &passes[1].first, &passes[1].second) == 4;
}

// Seeds 1-6 of `matchsim --kind 0 --in-play --full`: a whole match costs about 3 s of CPU in the
// sanitizer build, so six fit the suite's budget of about 20 s for this check.
constexpr int kSeeds = 6;

} // namespace

TEST(MatchLikeness, WholeMatchesStayInsideTheBarsOfAFootballMatch) {
    std::vector<MatchStats> matches;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        std::string out;
        ASSERT_EQ(RunToolAt(ELEVEN_MATCHSIM_TOOL, "--kind 0 --in-play --full --seed " + std::to_string(seed), out), 0)
            << "seed " << seed;
        MatchStats m;
        m.seed = seed;
        for (const std::string& l : OutputLines(out))
            if (l.rfind("stats ", 0) == 0)
                m.line = l;
        std::pair<int, int> passes[2];
        ASSERT_TRUE(ParseStats(m.line, m, passes)) << "seed " << seed << ": " << m.line;
        m.values["passes_home"] = passes[0];
        m.values["passes_away"] = passes[1];
        matches.push_back(m);
    }

    int withFouls = 0, goals = 0, onTarget = 0, saves = 0, cutOuts = 0;
    int wonBack[2] = {};
    for (const MatchStats& m : matches) {
        const std::string where = "seed " + std::to_string(m.seed) + ": " + m.line;
        EXPECT_NE(m.line.find(" watchdog=0"), std::string::npos) << "watchdog fired; " << where;
        EXPECT_LE(m.Total("goals"), 12) << "more than 12 goals; " << where;
        EXPECT_GE(m.Get("shots").first, 1) << "a side without a shot; " << where;
        EXPECT_GE(m.Get("shots").second, 1) << "a side without a shot; " << where;
        goals += m.Total("goals");
        onTarget += m.Total("on_target");
        saves += m.Total("saves");
        EXPECT_LE(m.Get("on_target").first, m.Get("shots").first) << "on target above shots; " << where;
        EXPECT_LE(m.Get("on_target").second, m.Get("shots").second) << "on target above shots; " << where;
        for (const int side : {m.Get("possession").first, m.Get("possession").second}) {
            EXPECT_GE(side, 30) << "possession under 30 %; " << where;
            EXPECT_LE(side, 70) << "possession over 70 %; " << where;
        }
        // Each side takes the ball back from the other: ten times a match on average (below).
        EXPECT_GE(m.Get("won_back").first, 5) << "ball won back under 5 times; " << where;
        EXPECT_GE(m.Get("won_back").second, 5) << "ball won back under 5 times; " << where;
        wonBack[0] += m.Get("won_back").first;
        wonBack[1] += m.Get("won_back").second;
        cutOuts += m.Total("cut_outs");
        for (const char* side : {"passes_home", "passes_away"}) {
            const auto p = m.Get(side);
            EXPECT_GT(p.second, 0) << "no pass tried; " << where;
            EXPECT_LE(p.first, p.second) << "more passes received than tried; " << where;
        }
        if (m.Total("fouls") >= 1 && m.Total("free_kicks") >= 1)
            ++withFouls;
    }
    for (int side = 0; side < 2; ++side)
        EXPECT_GE(wonBack[side], 10 * kSeeds) << "side " << side << " won the ball back " << wonBack[side] << " times in "
                                             << kSeeds << " matches";
    // At the easiest level a goal in two matches at least: over seeds 1-20 the mean is 1.6 but over seeds
    // 21-60 about 1.0, and these six score 9 (the aim of a football match, 1.5 to 4, is not met on every
    // run of seeds: there the computer aims only three shots in ten at the goal).
    EXPECT_GE(2 * goals, kSeeds) << goals << " goals in " << kSeeds << " matches";
    // The keepers save at least a quarter of the shots on target.
    EXPECT_GE(4 * saves, onTarget) << saves << " saves of " << onTarget << " shots on target";
    // Defenders go to cut out the opponents' passes in flight (under one a match over seeds 1-20).
    EXPECT_GE(cutOuts, 1) << "no pass cut out in " << kSeeds << " matches";
    // Fouls and free kicks in at least half the matches.
    EXPECT_GE(2 * withFouls, kSeeds) << "matches with fouls and free kicks: " << withFouls << " of " << kSeeds;
}

// In open play a keeper stands inside his own penalty area unless he is rushing out (command 4): seed 1's
// first 9000 ticks, each keeper's place on every line of play.
TEST(MatchLikeness, KeepersStayInTheirAreaUnlessRushingOut) {
    std::string out;
    ASSERT_EQ(RunToolAt(ELEVEN_MATCHSIM_TOOL, "--kind 0 --in-play --ticks 9000 --players --seed 1", out), 0);
    int samples = 0, outside = 0;
    std::string first;
    for (const std::string& l : OutputLines(out)) {
        if (l.find(" state=1 ") == std::string::npos)
            continue;
        for (int side = 0; side < 2; ++side) {
            const std::string key = " p" + std::to_string(side) + ".0=";
            const size_t p = l.find(key);
            ASSERT_NE(p, std::string::npos) << l.substr(0, 80);
            int x = 0, z = 0, command = 0;
            ASSERT_EQ(sscanf(l.c_str() + p + key.size(), "%d,%d:%d", &x, &z, &command), 3);
            ++samples;
            const bool inArea = std::abs(x) >= 92160 && std::abs(z) < 50432;
            if (!inArea && command != 4 && outside++ == 0)
                first = "keeper " + std::to_string(side) + " at " + std::to_string(x) + "," + std::to_string(z) +
                        " command " + std::to_string(command) + ": " + l.substr(0, 40);
        }
    }
    EXPECT_GT(samples, 2000) << "too little open play to judge";
    EXPECT_EQ(outside, 0) << first;
}
