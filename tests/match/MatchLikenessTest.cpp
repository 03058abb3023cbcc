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
    const char* names[] = {"goals",      "shots",      "on_target", "fouls",     "yellow",     "red",
                           "corners",    "throw_ins",  "goal_kicks", "free_kicks", "penalties",
                           "possession", "won_back",   "saves"};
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

// The records a run hands over at its end, one side's items of a 'goals' or 'ratings' line as
// "A/B" or "A:B" pairs; '-' is none.
std::vector<std::pair<int, int>> SideItems(const std::string& line, int side, char sep) {
    std::vector<std::pair<int, int>> items;
    const std::string key = std::string(" ") + static_cast<char>('0' + side) + "=";
    size_t p = line.find(key);
    if (p == std::string::npos)
        return items;
    p += key.size();
    const size_t end = line.find(' ', p);
    const std::string list = line.substr(p, end == std::string::npos ? std::string::npos : end - p);
    size_t at = 0;
    while (at < list.size() && list != "-") {
        size_t comma = list.find(',', at);
        if (comma == std::string::npos)
            comma = list.size();
        const std::string item = list.substr(at, comma - at);
        const size_t mid = item.find(sep);
        if (mid != std::string::npos)
            items.emplace_back(std::atoi(item.c_str()), std::atoi(item.c_str() + mid + 1));
        at = comma + 1;
    }
    return items;
}

// The match's records against its score: one goal item for each goal, each scorer (65535 none, as a
// forfeit's goals) among the members who took part, every rating 550-1000; the bookings of a
// match within 0-8 yellow and at most 2 red cards.
void CheckRecords(int seed, const std::vector<std::string>& lines, const MatchStats& m) {
    std::string result, goals, ratings;
    for (const std::string& l : lines) {
        if (l.rfind("result ", 0) == 0)
            result = l;
        else if (l.rfind("goals ", 0) == 0)
            goals = l;
        else if (l.rfind("ratings ", 0) == 0)
            ratings = l;
    }
    const std::string where = "seed " + std::to_string(seed);
    int home = -1, away = -1;
    const size_t p = result.find(" goals=");
    ASSERT_TRUE(p != std::string::npos && sscanf(result.c_str() + p, " goals=%d-%d", &home, &away) == 2)
        << where << ": " << result;
    EXPECT_EQ(home, m.Get("goals").first) << where;
    EXPECT_EQ(away, m.Get("goals").second) << where;
    std::vector<std::pair<int, int>> played = SideItems(ratings, 0, ':');
    for (const auto& r : SideItems(ratings, 1, ':'))
        played.push_back(r);
    for (int side = 0; side < 2; ++side) {
        const auto scored = SideItems(goals, side, '/');
        const auto rated = SideItems(ratings, side, ':');
        EXPECT_EQ(static_cast<int>(scored.size()), side ? away : home) << where << " side " << side << ": " << goals;
        EXPECT_GE(rated.size(), 11u) << where << " side " << side << ": " << ratings;
        for (const auto& r : rated) {
            EXPECT_GE(r.second, 550) << where << " member " << r.first;
            EXPECT_LE(r.second, 1000) << where << " member " << r.first;
        }
        for (const auto& g : scored) {
            bool tookPart = g.first == 65535;
            for (const auto& r : played) // an own goal's scorer plays for the other side
                tookPart = tookPart || r.first == g.first;
            EXPECT_TRUE(tookPart) << where << " side " << side << ": scorer " << g.first << " did not play; " << ratings;
        }
    }
    EXPECT_LE(m.Total("yellow"), 8) << where << ": " << m.line;
    EXPECT_LE(m.Total("red"), 2) << where << ": " << m.line;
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
        CheckRecords(seed, OutputLines(out), m);
        matches.push_back(m);
    }

    int withFouls = 0, goals = 0, onTarget = 0, saves = 0;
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
    // 21-60 about 1.0, and these six score 12 (the aim of a football match, 1.5 to 4, is not met on every
    // run of seeds: there the computer aims only three shots in ten at the goal).
    EXPECT_GE(2 * goals, kSeeds) << goals << " goals in " << kSeeds << " matches";
    // The keepers save at least a quarter of the shots on target.
    EXPECT_GE(4 * saves, onTarget) << saves << " saves of " << onTarget << " shots on target";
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
