// Whole matches between two computer sides of equal strength, from open play or from the walk-out, with
// every real restart and official: twenty seeds' lines at the middle difficulty against the bars of a
// football-like match, and whole matches at the easiest difficulty running to their end.
#include "tests/support/BuildPaths.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// One match's stats line, the pairs of values (home, away) by name.
struct MatchStats {
    int seed = 0;
    int status = -1;
    std::string line;               // the stats line
    std::vector<std::string> lines; // the whole output, for the records
    std::map<std::string, std::pair<int, int>> values;
    int openPlaySeconds = 0; // the seconds of open play in the periods

    std::pair<int, int> Get(const std::string& name) const {
        const auto it = values.find(name);
        return it == values.end() ? std::pair<int, int>{-1, -1} : it->second;
    }
    int Total(const std::string& name) const { return Get(name).first + Get(name).second; }
};

// Parses 'name=A-B' and 'name=A%-B%' fields; passes (R/K-R/K) keep received and tried apart.
bool ParseStats(const std::string& line, MatchStats& m) {
    const char* names[] = {"goals",      "shots",      "on_target", "fouls",     "yellow",     "red",
                           "corners",    "throw_ins",  "goal_kicks", "free_kicks", "penalties",
                           "possession", "won_back",   "saves",      "cut_outs",   "offsides", "tackles"};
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
    std::pair<int, int> passes[2];
    const size_t p = line.find(" passes=");
    if (p == std::string::npos || sscanf(line.c_str() + p, " passes=%d/%d-%d/%d", &passes[0].first, &passes[0].second,
                                         &passes[1].first, &passes[1].second) != 4)
        return false;
    m.values["passes_home"] = passes[0];
    m.values["passes_away"] = passes[1];
    const size_t o = line.find(" open_play_s=");
    return o != std::string::npos && sscanf(line.c_str() + o, " open_play_s=%d", &m.openPlaySeconds) == 1 &&
           m.openPlaySeconds > 0;
}

// One figure of the matches over the seeds, with the bands it must keep: the mean a match and the mean a
// minute of open play (both sides together; possession: the home side's share, a match only). The bands
// come from a run of 60 other seeds with the same arguments: the 60 matches' mean, widened by four
// times the standard error of a 20-match mean. Beside each figure a real top league's season average a
// minute of play (-1: none given), for a sense of the game's pace.
struct Band {
    const char* figure;
    double matchLo, matchHi;
    double minuteLo, minuteHi; // -1, -1: no band a minute
    double realAMinute;
};

double Figure(const MatchStats& m, const std::string& name) {
    if (name == "passes_received")
        return m.Get("passes_home").first + m.Get("passes_away").first;
    if (name == "possession")
        return m.Get("possession").first;
    return m.Total(name);
}

// Checks every band over the matches and prints each figure beside its bands and the real average.
void CheckBands(const std::vector<MatchStats>& matches, const Band* bands, size_t count) {
    double seconds = 0;
    for (const MatchStats& m : matches)
        seconds += m.openPlaySeconds;
    const double n = static_cast<double>(matches.size()), minutes = seconds / 60.0;
    ASSERT_GT(minutes, 0.0);
    printf("%zu matches, %.1f minutes of open play a match\n", matches.size(), minutes / n);
    for (size_t i = 0; i < count; ++i) {
        const Band& b = bands[i];
        double total = 0;
        for (const MatchStats& m : matches)
            total += Figure(m, b.figure);
        const double aMatch = total / n, aMinute = total / minutes;
        char real[16] = "-";
        if (b.realAMinute >= 0)
            snprintf(real, sizeof real, "%.2f", b.realAMinute);
        if (b.minuteLo >= 0)
            printf("%-16s a match %7.2f [%.2f-%.2f]  a minute of open play %7.3f [%.3f-%.3f]  a real league's minute %s\n",
                   b.figure, aMatch, b.matchLo, b.matchHi, aMinute, b.minuteLo, b.minuteHi, real);
        else
            printf("%-16s a match %7.2f [%.2f-%.2f]\n", b.figure, aMatch, b.matchLo, b.matchHi);
        EXPECT_GE(aMatch, b.matchLo) << b.figure << " a match";
        EXPECT_LE(aMatch, b.matchHi) << b.figure << " a match";
        if (b.minuteLo >= 0) {
            EXPECT_GE(aMinute, b.minuteLo) << b.figure << " a minute of open play";
            EXPECT_LE(aMinute, b.minuteHi) << b.figure << " a minute of open play";
        }
    }
}

// Twenty seeds from first of a whole `matchsim` match (the game's default length) with the given
// arguments, four matches at a time: a whole match costs about 3 s of CPU in the sanitizer build.
constexpr int kSeeds = 20;
constexpr int kAtOnce = 4;
// The likeness is measured between two computer sides of middle skill (level 2 of 0-5). The easiest
// computer is weak by design, a side for a beginner to beat: two of them together are no measure of
// football, only of a match that runs.
const std::string kMiddle = " --difficulty 2";
const std::string kEasiest = " --difficulty 0";

std::vector<MatchStats> PlaySeeds(const std::string& args, int first = 1) {
    std::vector<MatchStats> matches(kSeeds);
    std::atomic<int> next{0};
    auto worker = [&] {
        for (int i = next++; i < kSeeds; i = next++) {
            MatchStats& m = matches[static_cast<size_t>(i)];
            m.seed = first + i;
            std::string out;
            m.status = RunToolAt(ELEVEN_MATCHSIM_TOOL, args + " --seed " + std::to_string(m.seed), out);
            m.lines = OutputLines(out);
            for (const std::string& l : m.lines)
                if (l.rfind("stats ", 0) == 0)
                    m.line = l;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kAtOnce; ++t)
        threads.emplace_back(worker);
    for (std::thread& t : threads)
        t.join();
    return matches;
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

} // namespace

// The bands of the open-play run (--kind 0 --in-play --full --difficulty 2), measured on seeds 101-160.
constexpr Band kOpenPlayBands[] = {
    // matchsim --kind 0 --in-play --full --difficulty 2 --seed 101..160: 60 matches, 5.14 minutes of open
    // play a match. Means a match: goals 1.78, shots 15.28, on target 8.55, passes received 65.2, tackles
    // 9.3, fouls 1.38, free kicks 2.33, corners 2.58, throw-ins 1.35, goal kicks 5.95, offsides 0.97,
    // saves 5.17.
    {"goals", 0.63, 2.94, 0.122, 0.572, 0.05},
    {"shots", 12.18, 18.39, 2.382, 3.568, 0.45},
    {"on_target", 5.71, 11.39, 1.117, 2.211, -1},
    {"passes_received", 60.23, 70.21, 11.718, 13.671, -1},
    {"possession", 40.61, 50.29, -1, -1, -1},
    {"tackles", 6.78, 11.85, 1.317, 2.310, -1},
    {"fouls", 0.25, 2.51, 0.049, 0.490, 0.40},
    {"free_kicks", 1.12, 3.55, 0.217, 0.691, -1},
    {"corners", 0.83, 4.34, 0.163, 0.843, 0.18},
    {"throw_ins", 0.27, 2.43, 0.053, 0.473, 0.70},
    {"goal_kicks", 3.85, 8.05, 0.751, 1.565, -1},
    {"offsides", 0.18, 1.76, 0.034, 0.342, 0.07},
    {"saves", 3.07, 7.26, 0.601, 1.410, -1},
};

// The bars of a football match over twenty seeds. Every miss names its bar, the seed and the match's line;
// then each figure's mean a match and a minute of open play inside its bands.
TEST(MatchLikeness, WholeMatchesStayInsideTheBarsOfAFootballMatch) {
    const std::vector<MatchStats> parsed = PlaySeeds("--kind 0 --in-play --full" + kMiddle);
    std::vector<MatchStats> matches;
    for (MatchStats m : parsed) {
        ASSERT_EQ(m.status, 0) << "seed " << m.seed;
        ASSERT_TRUE(ParseStats(m.line, m)) << "seed " << m.seed << ": " << m.line;
        CheckRecords(m.seed, m.lines, m);
        matches.push_back(m);
    }

    int withFouls = 0, goals = 0, onTarget = 0, saves = 0, cutOuts = 0;
    int wonBack[2] = {};
    for (const MatchStats& m : matches) {
        const std::string where = "seed " + std::to_string(m.seed) + ": " + m.line;
        EXPECT_NE(m.line.find(" watchdog=0"), std::string::npos) << "bar watchdog=0 missed; " << where;
        EXPECT_LE(m.Total("goals"), 12) << "bar goals at most 12 missed; " << where;
        for (const int shots : {m.Get("shots").first, m.Get("shots").second})
            EXPECT_GE(shots, 1) << "bar a shot for each side missed; " << where;
        EXPECT_LE(m.Get("on_target").first, m.Get("shots").first) << "bar on_target <= shots missed; " << where;
        EXPECT_LE(m.Get("on_target").second, m.Get("shots").second) << "bar on_target <= shots missed; " << where;
        for (const int side : {m.Get("possession").first, m.Get("possession").second}) {
            EXPECT_GE(side, 30) << "bar possession 30-70 % missed; " << where;
            EXPECT_LE(side, 70) << "bar possession 30-70 % missed; " << where;
        }
        // Each side takes the ball back from the other: ten times a match on average (below).
        EXPECT_GE(m.Get("won_back").first, 5) << "bar ball won back 5 times missed; " << where;
        EXPECT_GE(m.Get("won_back").second, 5) << "bar ball won back 5 times missed; " << where;
        for (const char* side : {"passes_home", "passes_away"}) {
            const auto p = m.Get(side);
            EXPECT_GT(p.second, 0) << "bar a pass tried missed; " << where;
            EXPECT_LE(p.first, p.second) << "bar received <= tried missed; " << where;
        }
        EXPECT_LE(m.Total("saves"), m.Total("on_target")) << "bar saves <= shots on target missed; " << where;
        wonBack[0] += m.Get("won_back").first;
        wonBack[1] += m.Get("won_back").second;
        goals += m.Total("goals");
        onTarget += m.Total("on_target");
        saves += m.Total("saves");
        cutOuts += m.Total("cut_outs");
        if (m.Total("fouls") >= 1 && m.Total("free_kicks") >= 1)
            ++withFouls;
    }
    for (int side = 0; side < 2; ++side)
        EXPECT_GE(wonBack[side], 10 * kSeeds) << "bar ball won back 10 times a match missed: side " << side << " won it back "
                                             << wonBack[side] << " times in " << kSeeds << " matches";
    EXPECT_GE(goals * 10, 15 * kSeeds) << "bar mean goals 1.5-4.0 missed: " << goals << " goals in " << kSeeds << " matches";
    EXPECT_LE(goals * 10, 40 * kSeeds) << "bar mean goals 1.5-4.0 missed: " << goals << " goals in " << kSeeds << " matches";
    // The keepers save at least a quarter of the shots on target.
    EXPECT_GE(4 * saves, onTarget) << "bar keepers save a quarter missed: " << saves << " saves of " << onTarget
                                   << " shots on target";
    // Defenders go to cut out the opponents' passes in flight (under one a match).
    EXPECT_GE(cutOuts, 1) << "bar a pass cut out missed: none in " << kSeeds << " matches";
    // A foul and a free kick in a quarter of the matches (about one of each a match: twelve of seeds 1-20
    // have both).
    EXPECT_GE(withFouls * 4, kSeeds) << "bar fouls and free kicks in 5 of 20 missed: in " << withFouls << " of "
                                     << kSeeds << " matches";
    CheckBands(matches, kOpenPlayBands, sizeof kOpenPlayBands / sizeof kOpenPlayBands[0]);
}

// What a match's printed lines show beyond its stats line: whether it reached full time, each side's
// mean spread across the pitch (z) and length along it (x) while attacking and while defending, and the
// substitutions.
struct MatchCourse {
    bool fullTime = false;
    double spreadSum[2] = {}; // across, [0] the side with the ball, [1] the other
    double lengthSum[2] = {}; // along, the same
    int spreadLines = 0;
    int subs[2] = {};
    int subsBefore61 = 0; // changes first seen on a line before the 61st minute
};

// An int field 'name=' of a line; false when it is missing.
bool Field(const std::string& line, const char* name, int& value) {
    const size_t p = line.find(std::string(" ") + name + "=");
    return p != std::string::npos && sscanf(line.c_str() + p + strlen(name) + 2, "%d", &value) == 1;
}

// The outfield players' extent of one side along the pitch (x) or across it (z) on a --players line; -1
// when none is on the pitch.
int Spread(const std::string& line, int side, bool across) {
    int lo = 1 << 30, hi = -(1 << 30);
    for (int slot = 1; slot <= 10; ++slot) {
        const std::string key = " p" + std::to_string(side) + "." + std::to_string(slot) + "=";
        const size_t p = line.find(key);
        int x = 0, z = 0;
        if (p == std::string::npos || sscanf(line.c_str() + p + key.size(), "%d,%d", &x, &z) != 2)
            continue;
        if (std::abs(x) > 140000 || std::abs(z) > 90000) // off the pitch: sent off or not playing
            continue;
        lo = std::min(lo, across ? z : x);
        hi = std::max(hi, across ? z : x);
    }
    return hi >= lo ? hi - lo : -1;
}

MatchCourse ReadCourse(const std::vector<std::string>& lines) {
    constexpr int kMinute = 12000; // clock units
    MatchCourse c;
    std::string last;
    for (const std::string& l : lines) {
        if (l.rfind("t=", 0) != 0)
            continue;
        last = l;
        int state = 0, clock = 0, team = -1, slot = -1;
        Field(l, "state", state);
        Field(l, "clock", clock);
        int subs[2] = {};
        const size_t sp = l.find(" subs=");
        if (sp != std::string::npos && sscanf(l.c_str() + sp, " subs=%d-%d", &subs[0], &subs[1]) == 2)
            for (int side = 0; side < 2; ++side) {
                if (subs[side] > c.subs[side] && clock < 60 * kMinute)
                    c.subsBefore61 += subs[side] - c.subs[side];
                c.subs[side] = std::max(c.subs[side], subs[side]);
            }
        const size_t op = l.find(" owner=");
        if (state != 1 || op == std::string::npos || sscanf(l.c_str() + op, " owner=%d:%d", &team, &slot) != 2 ||
            team < 0 || team > 1)
            continue;
        const int attack = Spread(l, team, true), defend = Spread(l, 1 - team, true);
        if (attack < 0 || defend < 0)
            continue;
        c.spreadSum[0] += attack;
        c.spreadSum[1] += defend;
        c.lengthSum[0] += Spread(l, team, false);
        c.lengthSum[1] += Spread(l, 1 - team, false);
        ++c.spreadLines;
    }
    int state = 0, period = 0, clock = 0;
    c.fullTime = Field(last, "state", state) && Field(last, "period", period) && Field(last, "clock", clock) &&
                 (state == 13 || state == 14) && period == 2 && clock >= 90 * kMinute;
    return c;
}

// The bands of the walk-out run (--kind 0 --full --home 0 --away 0 --difficulty 2), measured on seeds
// 101-160.
constexpr Band kWalkOutBands[] = {
    // matchsim --kind 0 --full --home 0 --away 0 --difficulty 2 --seed 101..160: 60 matches, 5.14 minutes
    // of open play a match. Means a match: goals 2.15, shots 16.37, on target 10.02, passes received 64.8,
    // tackles 9.1, fouls 1.12, free kicks 1.82, corners 3.27, throw-ins 1.72, goal kicks 5.67, offsides
    // 0.70, saves 6.30.
    {"goals", 1.00, 3.30, 0.194, 0.642, 0.05},
    {"shots", 13.60, 19.14, 2.643, 3.721, 0.45},
    {"on_target", 7.36, 12.67, 1.428, 2.467, -1},
    {"passes_received", 58.99, 70.64, 11.474, 13.730, -1},
    {"possession", 44.95, 55.52, -1, -1, -1},
    {"tackles", 6.50, 11.67, 1.266, 2.266, -1},
    {"fouls", 0.09, 2.15, 0.017, 0.418, 0.40},
    {"free_kicks", 0.53, 3.11, 0.102, 0.604, -1},
    {"corners", 1.65, 4.89, 0.320, 0.950, 0.18},
    {"throw_ins", 0.39, 3.05, 0.076, 0.591, 0.70},
    {"goal_kicks", 4.00, 7.34, 0.778, 1.425, -1},
    {"offsides", 0.02, 1.38, 0.003, 0.269, 0.07},
    {"saves", 4.13, 8.47, 0.801, 1.648, -1},
};

// The same squad on both sides (so of equal strength), each match from its walk-out to the final whistle:
// the bars of a football match over twenty seeds, one table, then each figure inside its bands. The
// records each match hands over are checked as in the open-play run.
TEST(MatchLikeness, TheSameSquadOnBothSidesPlaysWholeMatchesInsideTheBars) {
    constexpr int kLimit = 3; // the set-up's substitutions
    // Seeds 41-60, twenty others than the open-play run's. A twenty-match mean strays: at the easiest
    // level seeds 1-20 put three figures of this run 3.5-4 standard errors from their 60-seed means. At
    // the middle level both twenties keep every figure inside its band.
    const std::vector<MatchStats> parsed =
        PlaySeeds("--kind 0 --full --home 0 --away 0 --players --every 60" + kMiddle, 41);
    std::vector<MatchStats> matches;
    std::vector<MatchCourse> courses;
    for (MatchStats m : parsed) {
        ASSERT_EQ(m.status, 0) << "seed " << m.seed;
        ASSERT_TRUE(ParseStats(m.line, m)) << "seed " << m.seed << ": " << m.line;
        CheckRecords(m.seed, m.lines, m);
        courses.push_back(ReadCourse(m.lines));
        matches.push_back(m);
    }
    // Sums over the seeds, and the matches (or sides) that miss a bar of every match.
    std::map<std::string, int> sum, misses;
    double spread[2] = {}, length[2] = {};
    int spreadLines = 0;
    for (size_t i = 0; i < matches.size(); ++i) {
        const MatchStats& m = matches[i];
        const MatchCourse& c = courses[i];
        for (const char* n : {"goals", "on_target", "saves", "throw_ins", "corners", "goal_kicks", "offsides"})
            sum[n] += m.Total(n);
        for (int side = 0; side < 2; ++side) {
            const auto p = m.Get(side ? "passes_away" : "passes_home");
            sum[side ? "received1" : "received0"] += p.first;
            sum[side ? "tried1" : "tried0"] += p.second;
        }
        const auto count = [&](const char* bar, bool missed) { misses[bar] += missed ? 1 : 0; };
        count("watchdog=0 in every match", m.line.find(" watchdog=0") == std::string::npos);
        count("full time in every match", !c.fullTime);
        count("at most 12 goals in every match", m.Total("goals") > 12);
        count("a shot for each side", m.Get("shots").first < 1 || m.Get("shots").second < 1);
        count("possession 30-70 % in every match", m.Get("possession").first < 30 || m.Get("possession").first > 70 ||
                                                        m.Get("possession").second < 30 || m.Get("possession").second > 70);
        count("substitutions within the limit", c.subs[0] > kLimit || c.subs[1] > kLimit);
        if (c.subsBefore61 > 0)
            printf("seed %d: %d substitutions before minute 61 (an injured player's change may come earlier)\n", m.seed,
                   c.subsBefore61);
        spread[0] += c.spreadSum[0];
        spread[1] += c.spreadSum[1];
        length[0] += c.lengthSum[0];
        length[1] += c.lengthSum[1];
        spreadLines += c.spreadLines;
    }
    const int n = static_cast<int>(matches.size());
    const auto percent = [&](int side) {
        const int tried = sum[side ? "tried1" : "tried0"];
        return tried > 0 ? 100 * sum[side ? "received1" : "received0"] / tried : -1;
    };
    struct Bar {
        std::string name;
        bool met;
    };
    const Bar bars[] = {
        {"watchdog=0 in every match", misses["watchdog=0 in every match"] == 0},
        {"full time in every match", misses["full time in every match"] == 0},
        {"mean goals 1.5-4.0", 10 * sum["goals"] >= 15 * n && 10 * sum["goals"] <= 40 * n},
        {"at most 12 goals in every match", misses["at most 12 goals in every match"] == 0},
        // A side without a shot is rare, not impossible: none in the 160 matches of seeds 1-20, 41-60 and
        // 101-160 of both runs at the middle level, a few in a hundred at the easiest. Two in twenty would
        // be many times that rate.
        {"a shot for each side in all matches but one", misses["a shot for each side"] <= 1},
        {"keepers save a quarter of the shots on target", 4 * sum["saves"] >= sum["on_target"]},
        {"passes received 60-95 % for each side", percent(0) >= 60 && percent(0) <= 95 && percent(1) >= 60 &&
                                                       percent(1) <= 95},
        {"possession 30-70 % in every match", misses["possession 30-70 % in every match"] == 0},
        // Across the pitch: along it the two sides' lengths differ by a few tenths of a percent either way
        // from one set of seeds to another (148085 against 148273 on these), across it the side with the
        // ball is about 1.4 % wider on every set measured.
        {"the attacking side spreads wider across the pitch", spreadLines > 0 && spread[0] > spread[1]},
        {"substitutions within the limit", misses["substitutions within the limit"] == 0},
        {"3 goal kicks a match", sum["goal_kicks"] >= 3 * n},
    };
    std::string figures;
    for (const char* name : {"goals", "on_target", "saves", "throw_ins", "corners", "goal_kicks", "offsides"})
        figures += std::string(" ") + name + "=" + std::to_string(sum[name]);
    figures += " passes%=" + std::to_string(percent(0)) + "-" + std::to_string(percent(1));
    if (spreadLines > 0)
        figures += " spread=" + std::to_string(static_cast<int>(spread[0] / spreadLines)) + "-" +
                   std::to_string(static_cast<int>(spread[1] / spreadLines)) +
                   " length=" + std::to_string(static_cast<int>(length[0] / spreadLines)) + "-" +
                   std::to_string(static_cast<int>(length[1] / spreadLines));
    printf("figures:%s\n", figures.c_str());
    for (const Bar& b : bars)
        EXPECT_TRUE(b.met) << "bar " << b.name << " missed over " << n << " matches:" << figures;
    CheckBands(matches, kWalkOutBands, sizeof kWalkOutBands / sizeof kWalkOutBands[0]);
}

// At the easiest level only what holds by design: each whole match from its walk-out reaches full time
// without the watchdog, and hands over whole records (every goal's scorer a footballer who took part,
// every rating, the bookings within bounds). How much football it plays is the middle level's to show.
TEST(MatchLikeness, TheEasiestSidesPlayWholeMatchesToTheirEnd) {
    const std::vector<MatchStats> parsed = PlaySeeds("--kind 0 --full --every 1000" + kEasiest);
    for (MatchStats m : parsed) {
        const std::string where = "seed " + std::to_string(m.seed);
        ASSERT_EQ(m.status, 0) << where;
        ASSERT_TRUE(ParseStats(m.line, m)) << where << ": " << m.line;
        EXPECT_NE(m.line.find(" watchdog=0"), std::string::npos) << where << ": " << m.line;
        EXPECT_TRUE(ReadCourse(m.lines).fullTime) << where << " ended before full time";
        CheckRecords(m.seed, m.lines, m);
    }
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
