// A person plays whole matches on the real game: the simple person's key script of the match tests, held
// on the game's key pad by matchplay --keys with the side camera, on three seeds, each period shortened.
#include "tests/support/BuildPaths.h"
#include "tests/support/GameRun.h"
#include "tests/support/PersonStand.h"
#include "tests/support/ToolRun.h"

#include "match/TeamManager.h"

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

// Each period plays its last minute only: a whole match on the real game (its frames drawn) costs too
// much of a test run; the whole length is measured by hand.
constexpr int kHalfMinutes = 1;
constexpr int kFrames = 1800;
constexpr int kPlay = 1;

struct Figures {
    int status = -1;
    int goals = 0, shots = 0;
    // The ball going from one footballer of his side to another, in play or from a restart, nobody else
    // owning it between and no goal or period's end between.
    int passes = 0;
    // Frames of play in which the person steered nobody (shown, not checked).
    int unsteered = 0;
    int longestStand = 0, standAt = -1;
    // The statistics pages shown: half time and full time.
    int pages = 0;
};

Figures Play(unsigned seed) {
    Figures f;
    std::string out;
    const std::string args = "--kind 0 --control 1 --side-view --half-minutes " + std::to_string(kHalfMinutes) +
                             " --go-on 10 --frames " + std::to_string(kFrames) + " --seed " + std::to_string(seed) +
                             " --keys " + SourcePath("tests/match/PersonPlays.keys");
    // Without an audio device: with one, the sound plays in real time and a run's match differs from the
    // next one's (a keeper's save met or missed); without, the same arguments play the same match.
    f.status = RunToolAt(UndrawnHeadlessPrefix() + "SDL_AUDIODRIVER=none " + ELEVEN_MATCHPLAY_TOOL, args, out);
    std::istringstream lines(out);
    PersonStand::CWatch stand;
    int tick = 0, lastSlot = -1;
    for (std::string line; std::getline(lines, line);) {
        // The shots as the statistics page shows them (full time's page last), the goals as the score.
        if (line.rfind("statspage ", 0) == 0) {
            ++f.pages;
            std::sscanf(LineField(line, "shots").c_str(), "%d", &f.shots);
            continue;
        }
        if (line.rfind("frame=", 0) != 0 || LineField(line, "keys").empty())
            continue;
        std::sscanf(LineField(line, "score").c_str(), "%d", &f.goals);
        tick += std::atoi(LineField(line, "ticks").c_str());
        const unsigned held = static_cast<unsigned>(std::strtoul(LineField(line, "keys").c_str(), nullptr, 16));
        stand.AddLine(tick, line, held);
        const int state = std::atoi(LineField(line, "state").c_str());
        const int period = std::atoi(LineField(line, "period").c_str());
        if (period < 1 || period > 4 || (state != kPlay && (state < MS_KICKOFF || state > MS_FOULFREEKICK))) {
            lastSlot = -1;
            continue;
        }
        f.unsteered += state == kPlay && LineField(line, "ctl") == "-" ? 1 : 0;
        const std::string owner = LineField(line, "owner");
        if (owner.rfind("0:", 0) == 0) {
            const int slot = std::atoi(owner.c_str() + 2);
            f.passes += lastSlot >= 0 && slot != lastSlot ? 1 : 0;
            lastSlot = slot;
        } else if (owner != "-") {
            lastSlot = -1;
        }
    }
    f.longestStand = stand.Longest();
    f.standAt = stand.At();
    return f;
}

} // namespace

// The script holds the pad up toward the goal, taps B twice a cycle (a pass, a restart taken, a touch of
// the screen where the match waits for one) and shoots with A at the cycle's end. On each seed the match
// runs to full time, his side passes and shoots, and his footballer never stands with the ball for more
// than two seconds of play while he holds a direction. His goals are shown, not checked: in periods of a
// minute he has a shot or two, which the keeper may hold on every seed (the whole matches, run by hand,
// are where he scores).
TEST(PersonMatchTool, ASimplePersonPlaysWholeMatchesOnTheKeyPad) {
    const unsigned seeds[] = {1, 2, 3};
    std::vector<std::future<Figures>> runs;
    for (unsigned seed : seeds)
        runs.push_back(std::async(std::launch::async, Play, seed));
    for (size_t i = 0; i < runs.size(); ++i) {
        const Figures f = runs[i].get();
        SCOPED_TRACE("seed " + std::to_string(seeds[i]));
        std::cout << "seed " << seeds[i] << ": goals " << f.goals << ", shots " << f.shots << ", passes completed "
                  << f.passes << ", longest stand with the ball " << f.longestStand << " ticks"
                  << (f.standAt >= 0 ? " from tick " + std::to_string(f.standAt) : "") << ", frames of play unsteered "
                  << f.unsteered << "\n";
        ASSERT_EQ(f.status, 0);
        EXPECT_EQ(f.pages, 2) << "the match ran to full time's statistics";
        EXPECT_GT(f.passes, 0);
        EXPECT_GT(f.shots, 0);
        EXPECT_LE(f.longestStand, PersonStand::kLimitTicks) << "from tick " << f.standAt;
    }
}

// A key script matchplay cannot play is refused before the game starts, with the file's line and why: a
// pad angle (the direction keys give it here), a wait for an unknown state, a missing file.
TEST(PersonMatchTool, AKeyScriptItCannotPlayIsRefusedBeforeTheGame) {
    const std::string dir = ::testing::TempDir();
    const struct {
        const char* name;
        const char* text; // nullptr: no file
        const char* told;
    } cases[] = {
        {"a pad angle", "0 4\n5 4 16384\n", "a pad angle is not played here"},
        {"an unknown state", "0 4\nwait kickoff\n", "line 2: unknown state to wait for"},
        {"a missing file", nullptr, "matchplay: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "matchplay_keys_" + std::to_string(&c - cases) + ".txt";
        std::remove(path.c_str());
        if (c.text)
            std::ofstream(path) << c.text;
        std::string out;
        EXPECT_EQ(RunToolAt(HeadlessPrefix() + ELEVEN_MATCHPLAY_TOOL, "--frames 5 --keys " + path, out, true), 2);
        EXPECT_NE(out.find(c.told), std::string::npos) << out;
        EXPECT_EQ(out.find("frame="), std::string::npos) << "no frame played";
    }
}
