// Headless runs of the formation: with the ball held still in each zone of the formation's situation
// blocks, both computer teams' outfield players (but the one each side sends for the ball) reach their
// target cells from their kick-off places, or the next cell where the shoving keeps them apart (a
// midfielder whose kick-off place lies across the centre line may still be running there), and
// each offside line follows the last defender. At difficulty 2 and above the computer's formation may
// sprint; below it the players jog and the far cells take longer than these 200 ticks (later, a chaser's first touch of the held ball hands his side the ball and moves every target). Runs the
// matchsim tool on the build's content.
#include "tests/support/BuildPaths.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace {

// The RunTo, GetBall and TurnOn commands' ids, as matchsim prints them.
constexpr int kRunTo = 5;
constexpr int kGetBall = 6;
constexpr int kTurnOn = 11;
// The most a running footballer moves in a tick (world units).
constexpr int kTickStep = 1024;

struct Slot {
    std::string pool;
    int gx = 0, gz = 0, tgx = 0, tgz = 0;
    int x = 0, z = 0;
    int command = 0;
};

// Near enough the held ball to have gone for it (world units, 4 m).
constexpr int kBesideTheBall = 10240;

// The fields of one --players line: p<team>.<slot>=x,z:..., a<team>.<slot>=pool:gx,gz:tgx,tgz, off<team>=x.
bool ParseLine(const std::string& line, Slot slots[2][11], int off[2], int ball[2]) {
    std::istringstream words(line);
    std::string w;
    int found = 0;
    while (words >> w) {
        int t = 0, s = 0, a = 0, b = 0, c = 0, d = 0, n = 0;
        char pool[8] = {};
        if (std::sscanf(w.c_str(), "pos=%d,%*d,%d%n", &a, &b, &n) == 2) {
            ball[0] = a;
            ball[1] = b;
        } else if (std::sscanf(w.c_str(), "p%d.%d=%d,%d:%d:", &t, &s, &a, &b, &c) == 5 && t >= 0 && t < 2 && s >= 0 &&
                   s < 11) {
            slots[t][s].x = a;
            slots[t][s].z = b;
            slots[t][s].command = c;
        } else if (std::sscanf(w.c_str(), "a%d.%d=%7[^:]:%d,%d:%d,%d", &t, &s, pool, &a, &b, &c, &d) == 7 && t >= 0 &&
                   t < 2 && s >= 0 && s < 11) {
            slots[t][s] = Slot{pool, a, b, c, d, slots[t][s].x, slots[t][s].z, slots[t][s].command};
            ++found;
        } else if (std::sscanf(w.c_str(), "off%d=%d", &t, &a) == 2 && t >= 0 && t < 2) {
            off[t] = a;
        }
    }
    return found == 22;
}

} // namespace

TEST(FormationRun, OutfieldPlayersReachTheirCellsWithTheBallInEachZone) {
    const int columns[5] = {-108544, -55296, 0, 55296, 108544};
    const int rows[5] = {-69632, -34816, 0, 34816, 69632};
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r) {
            const std::string spot = std::to_string(columns[c]) + "," + std::to_string(rows[r]);
            std::string out;
            ASSERT_EQ(RunToolAt(ELEVEN_MATCHSIM_TOOL,
                                "--kind 0 --in-play --difficulty 3 --hold-ball " + spot + " --players --ticks 200 --every 200", out),
                      0)
                << spot;
            const std::vector<std::string> lines = OutputLines(out);
            ASSERT_EQ(lines.size(), 1u) << spot;
            Slot slots[2][11];
            int off[2] = {}, ball[2] = {};
            ASSERT_TRUE(ParseLine(lines[0], slots, off, ball)) << lines[0];
            for (int t = 0; t < 2; ++t) {
                int chasers = 0, runners = 0, receivers = 0, returning = 0;
                for (int s = 1; s < 11; ++s) {
                    const Slot& p = slots[t][s];
                    // The one player sent for the loose ball leaves the formation, and so does the team-mate
                    // his first-time kick of the held ball named as its receiver (he goes for the ball
                    // outside the pools; the ball is put back before each tick).
                    if (p.pool == "6") {
                        ++chasers;
                        continue;
                    }
                    if (p.pool == "-" && p.command == kGetBall) {
                        ++receivers;
                        continue;
                    }
                    EXPECT_EQ(p.pool, "0") << spot << " team " << t << " slot " << s;
                    // Players closer than their personal space are shoved apart, at most into the next cell;
                    // a player still on his way runs there (RunTo), or turns to run there when a touch of
                    // the held ball has just moved his target (TurnOn), in his target row, at most two a side;
                    // one who went for the held ball runs back to his cell from beside it, from any row, and
                    // so may one the kick named as receiver, his reception over, from where he met it (one a
                    // side at most).
                    const bool there = std::abs(p.gx - p.tgx) <= 1 && std::abs(p.gz - p.tgz) <= 1;
                    const bool fromTheBall =
                        std::abs(p.x - ball[0]) < kBesideTheBall && std::abs(p.z - ball[1]) < kBesideTheBall;
                    const bool running = !there && (p.command == kRunTo || p.command == kTurnOn);
                    const bool onTheWay = running && (std::abs(p.gz - p.tgz) <= 1 || fromTheBall);
                    const bool backFromReception = running && !onTheWay;
                    runners += onTheWay || backFromReception ? 1 : 0;
                    returning += backFromReception ? 1 : 0;
                    EXPECT_TRUE(there || onTheWay || backFromReception)
                        << spot << " team " << t << " slot " << s << " stands in " << p.gx << "," << p.gz
                        << " for " << p.tgx << "," << p.tgz << " command " << p.command;
                }
                EXPECT_LE(chasers, 1) << spot << " team " << t;
                EXPECT_LE(receivers, chasers) << spot << " team " << t;
                EXPECT_LE(runners, 2) << spot << " team " << t;
                EXPECT_LE(returning, 1) << spot << " team " << t;
                // The line in this team's frame (team 0 attacks +x in the first half): the deepest
                // outfield opponent, the ball or the centre line.
                // The line is drawn in the team's step, before the tick's moves: a deepest opponent still
                // running may stand up to one tick's step beyond it.
                const int sign = t == 0 ? 1 : -1;
                int m = 0;
                for (int s = 1; s < 11; ++s) {
                    const int v = sign * slots[1 - t][s].x;
                    if (v <= 135167 && v > m)
                        m = v;
                }
                if (sign * ball[0] > m)
                    m = sign * ball[0];
                // The deepest opponent, whatever his command, may have stepped since (a shove, a step up
                // of his formation): at most a tick's step.
                EXPECT_LE(std::abs(off[t] - sign * m), kTickStep) << spot << " team " << t;
            }
        }
}
