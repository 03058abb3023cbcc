// build/bin/matchplay as the maintainers run it: the per-frame lines, determinism, keys, the
// interruption, the computer-against-computer speed, the command line's refusals and the pictures of the
// stadium scene with their census.
#include "tests/support/BuildPaths.h"
#include "present/KitComposer.h"
#include "present/StadiumRules.h"
#include "tests/support/DiskRecording.h"
#include "tests/support/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"
#include "tests/matchplay/ToolPicture.h"

#include "tools/image/ImageConvert.h"
#include "tools/matchplay/Census.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <signal.h>
#include <unistd.h>

namespace {

struct Line {
    int frame = 0, word = -1, state = -1, period = -1, cam = -1, ticks = -1;
    long long clock = -1;
    int eye[3] = {}, look[3] = {};
    // Each side's attack direction flag and the side of the state's restart (-1 none).
    int att[2] = {-1, -1}, side = -1;
    // The camera's walk-out step, and where the last footballer of each line-up stands (x, z).
    int entrance = -1;
    int last[2][2] = {};
    // The walk-out intro's card and the name tag drawn ("-" none); the moving net planes and the score.
    std::string intro, tag, net, score;
    // The close-up fans the frame drew (-1 for "-": a match without them), and the home kit's colour.
    int fans = -1;
    // The walk-out's fireworks up or burst while they are shown (-1: no field).
    int fireworks = -1;
    int kit0[3] = {-1, -1, -1}, kit1[3] = {-1, -1, -1};
};

std::vector<Line> Lines(const std::string& out) {
    std::vector<Line> lines;
    std::istringstream in(out);
    for (std::string text; std::getline(in, text);) {
        Line l;
        if (std::sscanf(text.c_str(), "frame=%d word=%d state=%d period=%d clock=%lld cam=%d ticks=%d", &l.frame,
                        &l.word, &l.state, &l.period, &l.clock, &l.cam, &l.ticks) == 7) {
            const size_t at = text.find(" eye=");
            if (at != std::string::npos)
                std::sscanf(text.c_str() + at, " eye=%d,%d,%d look=%d,%d,%d", l.eye, l.eye + 1, l.eye + 2, l.look,
                            l.look + 1, l.look + 2);
            const size_t step = text.find(" entrance=");
            if (step != std::string::npos)
                std::sscanf(text.c_str() + step, " entrance=%d", &l.entrance);
            l.intro = Field(text, "intro");
            l.tag = Field(text, "tag");
            l.net = Field(text, "net");
            l.score = Field(text, "score");
            const size_t fans = text.find(" fans=");
            if (fans != std::string::npos)
                std::sscanf(text.c_str() + fans, " fans=%d", &l.fans);
            const size_t fireworks = text.find(" fireworks=");
            if (fireworks != std::string::npos)
                std::sscanf(text.c_str() + fireworks, " fireworks=%d", &l.fireworks);
            const size_t kits = text.find(" kits=");
            if (kits != std::string::npos)
                std::sscanf(text.c_str() + kits, " kits=%d,%d,%d/%d,%d,%d", l.kit0, l.kit0 + 1, l.kit0 + 2, l.kit1,
                            l.kit1 + 1, l.kit1 + 2);
            const size_t scene = text.find(" scene=");
            if (scene != std::string::npos)
                std::sscanf(text.c_str() + scene, " scene=%*d,%*d,%*d/%d,%d/%d,%d", &l.last[0][0], &l.last[0][1],
                            &l.last[1][0], &l.last[1][1]);
            const size_t ends = text.find(" att=");
            if (ends != std::string::npos)
                std::sscanf(text.c_str() + ends, " att=%d,%d side=%d", l.att, l.att + 1, &l.side);
            lines.push_back(l);
        }
    }
    return lines;
}

int RunMatchPlay(const std::string& args, std::string& out) {
    return RunToolAt(HeadlessPrefixFor(args) + ELEVEN_MATCHPLAY_TOOL, args, out);
}

struct CensusLine {
    int frame = -1;
    double green = -1, white = -1, black = -1, top = -1;
};

// The census line of a frame; frame -1 when there is none.
CensusLine CensusOf(const std::string& out, int frame) {
    std::istringstream in(out);
    for (std::string text; std::getline(in, text);) {
        CensusLine c;
        if (std::sscanf(text.c_str(), "census frame=%d green=%lf white=%lf black=%lf top=%lf", &c.frame, &c.green, &c.white,
                        &c.black, &c.top) == 5 &&
            c.frame == frame)
            return c;
    }
    return {};
}

// The stadium= and fog= fields of a frame's line; -1 and "" when absent.
int StadiumField(const std::string& out, int frame, std::string* fog = nullptr) {
    std::istringstream in(out);
    const std::string prefix = "frame=" + std::to_string(frame) + " ";
    for (std::string text; std::getline(in, text);) {
        if (text.rfind(prefix, 0) != 0)
            continue;
        const size_t at = text.find(" stadium=");
        int meshes = -1;
        char f[16] = {};
        if (at != std::string::npos && std::sscanf(text.c_str() + at, " stadium=%d fog=%15s", &meshes, f) == 2) {
            if (fog)
                *fog = f;
            return meshes;
        }
    }
    return -1;
}

using Picture = ToolPicture;

Picture ReadPicture(const std::string& path) { return ReadToolPicture(path); }

// The largest difference of the green channel between bands of a row: the mean green of the grass pixels
// over a 24-pixel window, its highest minus its lowest along the row (windows with fewer than 16 grass
// pixels are left out). Mown stripes give tens of levels; blade noise averages away.
double StripeContrast(const Picture& p, int y) {
    double high = -1, low = 1e9;
    for (int x0 = 0; x0 + 24 <= p.width; x0 += 4) {
        double sum = 0;
        int n = 0;
        for (int x = x0; x < x0 + 24; ++x)
            if (Census::IsGreen(p.At(x, y))) {
                sum += p.At(x, y)[1];
                ++n;
            }
        if (n < 16)
            continue;
        high = std::max(high, sum / n);
        low = std::min(low, sum / n);
    }
    return high < 0 ? 0 : high - low;
}


TEST(MatchPlayTool, PrintsALineAFrameAndLoadsInFrame220) {
    std::string out;
    ASSERT_EQ(RunMatchPlay("--frames 226", out), 0);
    const std::vector<Line> lines = Lines(out);
    ASSERT_EQ(lines.size(), 226u) << out.substr(0, 400);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].frame, static_cast<int>(i) + 1);
    // Six state frames, the scene's eight loading steps, then the sound step's 206 waits.
    EXPECT_EQ(lines[218].word, 0);
    EXPECT_EQ(lines[219].word, 1);
    EXPECT_EQ(lines[219].ticks, 1);
    EXPECT_EQ(lines[218].ticks, 0);
    // A normal match starts in its walk-out: the camera takes the walk-out's shot (mode 2) when the match
    // is set up, holds it while the rest loads, and moves it on from the first running frame.
    EXPECT_EQ(lines[0].cam, 1);
    EXPECT_EQ(lines[218].cam, 2);
    EXPECT_EQ(lines[219].cam, 2);
    EXPECT_GT(lines[218].eye[1], 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[200].eye[i], lines[218].eye[i]) << "held while loading";
    EXPECT_NE(std::make_tuple(lines[218].eye[0], lines[218].eye[1], lines[218].eye[2]),
              std::make_tuple(lines[219].eye[0], lines[219].eye[1], lines[219].eye[2]))
        << "moved on in the first running frame";
}

// The NAME= field of a frame's line; "" when absent.
std::string PlayFrameField(const std::string& out, int frame, const std::string& name) {
    std::istringstream in(out);
    const std::string prefix = "frame=" + std::to_string(frame) + " ";
    const std::string key = " " + name + "=";
    for (std::string text; std::getline(in, text);) {
        const size_t at = text.find(key);
        if (text.rfind(prefix, 0) == 0 && at != std::string::npos) {
            const size_t from = at + key.size();
            return text.substr(from, text.find(' ', from) - from);
        }
    }
    return "";
}

// The score a frame line shows, "" when it has none.
std::string ScoreOf(const std::string& out, int frame) {
    std::istringstream in(out);
    const std::string head = "frame=" + std::to_string(frame) + " ";
    for (std::string text; std::getline(in, text);)
        if (text.rfind(head, 0) == 0) {
            const size_t at = text.find(" score=");
            return at == std::string::npos ? "" : text.substr(at + 7, text.find(' ', at + 1) - at - 7);
        }
    return "";
}

TEST(MatchPlayTool, AMatchLeftAtExitContinuesFromTheKeptDataFolder) {
    TempDir data("matchplay-continue");
    const std::string folder = " --data-dir " + data.path().string();
    std::string first, second;
    // Seed 2's officials wear yellow (the lowest seed whose do), which a continued match's new draw would
    // not give them.
    ASSERT_EQ(RunMatchPlay("--seed 2 --kind 0 --frames 400 --exit-at 226 --set-clock 40:00@222" + folder, first), 0);
    const std::vector<Line> left = Lines(first);
    ASSERT_EQ(left.size(), 226u) << "the run ends at the exit frame";
    ASSERT_EQ(left.back().clock, 40 * 12000);

    // Other teams asked for are ignored: the kept match continues.
    ASSERT_EQ(RunMatchPlay("--seed 2 --home 20 --away 30 --continue --frames 222" + folder, second), 0);
    const std::vector<Line> lines = Lines(second);
    auto running = std::find_if(lines.begin(), lines.end(), [](const Line& l) { return l.ticks > 0; });
    ASSERT_NE(running, lines.end());
    EXPECT_EQ(running->period, left.back().period);
    EXPECT_EQ(running->clock, left.back().clock);
    EXPECT_EQ(running->state, 4) << "a throw-in";
    EXPECT_EQ(running->side, 1) << "for the away side";
    EXPECT_EQ(ScoreOf(second, running->frame), ScoreOf(first, left.back().frame));
    EXPECT_FALSE(ScoreOf(second, running->frame).empty());
    // The officials in the kit they wore when the match was left.
    EXPECT_EQ(PlayFrameField(first, left.back().frame, "ref"), "2");
    EXPECT_EQ(PlayFrameField(second, running->frame, "ref"), "2");
}

// A continued match restarts with the away side's throw-in at the near touchline, its thrower at the foot
// of the picture where the radar is drawn: the radar gives way until the ball is thrown, so that the picture
// there is the match's own (as the frame drawn again without the interface shows it), and comes back once
// play runs.
TEST(MatchPlayTool, AThrowerAtTheNearTouchlineIsNotHiddenByTheRadar) {
    TempDir data("matchplay-throw-in-radar");
    const std::string folder = " --data-dir " + data.path().string();
    const std::string shown = (data.path() / "shown.png").string(), bare = (data.path() / "bare.png").string();
    std::string first, second;
    ASSERT_EQ(RunMatchPlay("--seed 3 --kind 0 --frames 400 --exit-at 226 --set-clock 40:00@222" + folder, first), 0);
    ASSERT_EQ(RunMatchPlay("--seed 3 --continue --frames 300 --screenshot 240:" + shown + " --screenshot-bare 240:" +
                               bare + folder,
                           second),
              0);
    const auto field = [&](int frame, const char* name) {
        return std::atoi(PlayFrameField(second, frame, name).c_str());
    };
    ASSERT_EQ(field(240, "state"), 4) << "the throw-in";
    EXPECT_EQ(field(240, "radar"), 0) << "no radar dots over the thrower";
    const Picture a = ReadPicture(shown), b = ReadPicture(bare);
    ASSERT_EQ(a.width, 1024);
    ASSERT_EQ(b.width, 1024);
    // The left part of the radar's box (421-603 across, 464-582 down), beside the thrower and below his
    // name: the grass as drawn without the interface, not the radar's light panel with its lines and dots.
    EXPECT_LT(ChangedShare(a, b, 430, 490, 40, 80), 0.05) << "the radar's box shows the match";
    int played = -1;
    for (int frame = 241; frame <= 300 && played < 0; ++frame)
        if (field(frame, "state") == 1)
            played = frame;
    ASSERT_GT(played, 0) << "the ball is thrown";
    EXPECT_GT(field(300, "radar"), 0) << "the radar is back in play";
}

TEST(MatchPlayTool, SameArgumentsPrintTheSameBytes) {
    std::string a, b, c;
    const std::string args = "--home 3 --away 7 --stadium 14 --weather 2 --night --seed 9 --frames 240";
    ASSERT_EQ(RunMatchPlay(args, a), 0);
    ASSERT_EQ(RunMatchPlay(args, b), 0);
    EXPECT_EQ(a, b);
    ASSERT_EQ(RunMatchPlay("--random --seed 4 --frames 30", c), 0);
    EXPECT_EQ(Lines(c).size(), 30u);
}

// The same arguments print the same bytes whatever else the machine does: two runs at once beside a
// process that keeps a core busy, from the loading through the walk-out's camera steps to the play
// after the kick-off (at speed three, eight ticks a frame, the walk-out ends by frame 500).
TEST(MatchPlayTool, TwoRunsAtOnceBesideABusyNeighbourPrintTheSameWalkOut) {
    const pid_t neighbour = fork();
    ASSERT_GE(neighbour, 0);
    if (neighbour == 0) {
        std::atomic<unsigned long> spin{0};
        for (;;)
            spin.fetch_add(1, std::memory_order_relaxed);
    }
    TempDir dir("matchplay-twice");
    const std::string run =
        HeadlessPrefix() + ELEVEN_MATCHPLAY_TOOL + " --kind 0 --control 2 --speed 3 --seed 5 --frames 540";
    const std::string a = (dir.path() / "a.txt").string(), b = (dir.path() / "b.txt").string();
    std::string ignored;
    const int status = RunCommandLine(run + " >" + a + " 2>/dev/null & first=$!; " + run + " >" + b +
                                          " 2>/dev/null & second=$!; wait $first; one=$?; wait $second; "
                                          "exit $((one | $?))",
                                      ignored);
    kill(neighbour, SIGKILL);
    waitpid(neighbour, nullptr, 0);
    ASSERT_EQ(status, 0);
    auto read = [](const std::string& path) {
        std::ostringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    };
    const std::string outA = read(a), outB = read(b);
    const std::vector<Line> lines = Lines(outA);
    ASSERT_EQ(lines.size(), 540u);
    // The runs reached the play after the walk-out, through its steps (seed 5 plays from frame 502 until
    // the ball goes out for a corner at frame 546).
    int steps = 0, last = -1;
    for (const Line& l : lines)
        if (l.state == 15 && l.entrance != last) {
            ++steps;
            last = l.entrance;
        }
    EXPECT_GE(steps, 6) << outA;
    EXPECT_EQ(lines.back().state, 1) << "play after the kick-off";
    EXPECT_EQ(outA, outB);
}

// The white pixels (every channel above 200) of a box: their count and their leftmost and rightmost x.
struct WhiteSpan {
    int count = 0, left = 1 << 20, right = -1;
};
WhiteSpan WhiteIn(const ToolPicture& p, int x0, int y0, int x1, int y1) {
    WhiteSpan s;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* c = p.At(x, y);
            if (c[0] > 200 && c[1] > 200 && c[2] > 200) {
                ++s.count;
                s.left = std::min(s.left, x);
                s.right = std::max(s.right, x);
            }
        }
    return s;
}

// The pause menu drawn over a paused kick-off, in the fonts the game loads: each item's label lies on
// its button (navy glass starting beyond the screen's edge, each row 21 pixels further in), the
// replay item (no replay yet) greyed, and the match panel with the clock, the score and the sides.
void CheckThePauseMenusLabels(const ToolPicture& p) {
    ASSERT_EQ(p.width, 1024);
    auto navy = [&](int x, int y) {
        const uint8_t* c = p.At(x, y);
        return c[2] > c[0] + 25 && c[2] > 50 && c[1] < 140;
    };
    // Left column rows 0, 1, 3 (row 2 is the replay), right column rows 0-2: the button's visible
    // edge (its inner end) and the row's band.
    const struct {
        const char* what;
        bool left;
        int row;
    } items[] = {{"Resume", true, 0},   {"Line-up", true, 1},  {"Controls layout", true, 3},
                 {"Options", false, 0}, {"Strategy", false, 1}, {"Quit match", false, 2}};
    for (const auto& item : items) {
        const int top = 236 + 96 * item.row, bottom = 292 + 96 * item.row;
        const int edge = item.left ? 371 + 21 * item.row : 632 + 21 * item.row;
        const WhiteSpan s = item.left ? WhiteIn(p, 0, top, edge, bottom) : WhiteIn(p, edge, top, 1024, bottom);
        EXPECT_GE(s.count, 150) << item.what << ": the label is drawn";
        if (item.left)
            EXPECT_LT(s.right, edge - 8) << item.what << ": the label ends on its button";
        else
            EXPECT_GT(s.left, edge + 8) << item.what << ": the label starts on its button";
        const int inner = item.left ? edge - 6 : edge + 6;
        EXPECT_TRUE(navy(inner, top + 30)) << item.what << ": the button's glass at its inner end";
        EXPECT_TRUE(navy((s.left + s.right) / 2, top + 4)) << item.what << ": the glass over the label";
    }
    // The replay's label is grey: no white in its row, but grey letters on the button.
    const WhiteSpan replay = WhiteIn(p, 0, 428, 413, 484);
    EXPECT_LT(replay.count, 20) << "the replay item is greyed";
    int grey = 0;
    for (int y = 428; y < 470; ++y)
        for (int x = 150; x < 380; ++x) {
            const uint8_t* c = p.At(x, y);
            grey += std::abs(c[0] - c[1]) < 24 && std::abs(c[1] - c[2]) < 30 && c[0] > 90 && c[0] < 190;
        }
    EXPECT_GE(grey, 150) << "the replay's grey label";
    // The match panel: clock, score and both sides' names in white on the glass between the flags.
    EXPECT_GE(WhiteIn(p, 440, 80, 590, 118).count, 80) << "the clock";
    EXPECT_GE(WhiteIn(p, 440, 140, 590, 185).count, 40) << "the score";
    EXPECT_GE(WhiteIn(p, 260, 165, 400, 200).count, 60) << "the home side's name";
    EXPECT_GE(WhiteIn(p, 620, 165, 760, 200).count, 60) << "the away side's name";
    EXPECT_TRUE(navy(512, 130)) << "the panel's glass between the clock and the score";
}

TEST(MatchPlayTool, CornerKeyPausesIntoTheLabelledMenuAndInterruptionReloads) {
    std::string out;
    TempDir dir("matchplay-pause");
    const std::string picture = (dir.path() / "paused.png").string();
    // Kind 1 starts in play with a kick-off, where the pause may show (the walk-out forbids it).
    ASSERT_EQ(RunMatchPlay("--kind 1 --frames 240 --key 0x100000@225 --trace-sound --screenshot 235:" + picture, out), 0);
    CheckThePauseMenusLabels(ReadToolPicture(picture));
    std::vector<Line> lines = Lines(out);
    ASSERT_EQ(lines.size(), 240u);
    EXPECT_EQ(lines[224].word, 1) << "held this frame";
    EXPECT_EQ(lines[225].word, 2) << "released the next: paused";
    // The pause sound is heard in the frame that pauses: after frame 225's line, before frame 226's.
    const size_t held = out.find("frame=225 "), paused = out.find("frame=226 ");
    const size_t pauseSound = out.find("\nsfx 379\n", held);
    ASSERT_NE(held, std::string::npos);
    EXPECT_TRUE(pauseSound != std::string::npos && pauseSound < paused);
    EXPECT_EQ(lines[239].ticks, 0);

    ASSERT_EQ(RunMatchPlay("--frames 250 --interrupt 230", out), 0);
    lines = Lines(out);
    ASSERT_EQ(lines.size(), 250u);
    for (int f = 230; f < 244; ++f)
        EXPECT_EQ(lines[f - 1].ticks, 0) << f;
    // Fifteen reload frames; the walk-out forbids the pause, so the match runs on.
    EXPECT_EQ(lines[244].word, 1);
    EXPECT_EQ(lines[245].ticks, 1);
    // The reload builds the officials again in the kit they wore (a new draw gives another here).
    EXPECT_EQ(PlayFrameField(out, 250, "ref"), PlayFrameField(out, 229, "ref"));
    // After a kick-off it ends paused.
    ASSERT_EQ(RunMatchPlay("--kind 1 --frames 250 --interrupt 230", out), 0);
    lines = Lines(out);
    ASSERT_EQ(lines.size(), 250u);
    // Frames 230-244 run steps -5 to 9; step 8 (frame 243) opens the pause.
    EXPECT_EQ(lines[241].word, 1);
    EXPECT_EQ(lines[242].word, 2);
    EXPECT_EQ(lines[249].word, 2);
    EXPECT_EQ(PlayFrameField(out, 250, "ref"), PlayFrameField(out, 229, "ref"));
}

// The scene= field of a frame's line; "" when absent.
std::string SceneField(const std::string& out, int frame) {
    std::istringstream in(out);
    const std::string prefix = "frame=" + std::to_string(frame) + " ";
    for (std::string text; std::getline(in, text);) {
        const size_t at = text.find(" scene=");
        if (text.rfind(prefix, 0) == 0 && at != std::string::npos)
            return text.substr(at + 7, text.find(' ', at + 7) - at - 7);
    }
    return "";
}

std::string CoachField(const std::string& out, int frame) { return PlayFrameField(out, frame, "coach"); }

TEST(MatchPlayTool, AForcedFoulDecisionOffersTheCoachsWindow) {
    // A person's match: the test menu's forced foul (button 3) stops play for the decision, which
    // opens the foul mode (1); the window counts its drawn frames from 1 and was not offered before.
    std::string out;
    ASSERT_EQ(RunMatchPlay("--kind 4 --control 1 --frames 236 --gesture 222 --cheat 3@224", out), 0);
    EXPECT_EQ(CoachField(out, 222), "-");
    const std::string first = CoachField(out, 224);
    ASSERT_EQ(first.rfind("1:", 0), 0u) << first;
    const int counted = std::atoi(first.c_str() + 2);
    EXPECT_GE(counted, 1);
    EXPECT_EQ(CoachField(out, 234), "1:" + std::to_string(counted + 10)) << "one count a drawn frame";
}

TEST(MatchPlayTool, ATouchOnTheCoachsWindowOpensTheGestureScreenAndTheProtestEndsTheDecision) {
    // A person's normal match: two touches end the walk-out and the test menu's forced foul offers the
    // window. A touch on it opens the gesture screen; the desktop's coach key 1 (a sudden tilt) is the
    // furious protest: the referee's outrage rises by 20, the coach plays it (three seconds), and only
    // then, before the foul decision's own four seconds are up, does the decision move on and the
    // screen close.
    std::string out;
    TempDir dir("matchplay-coach");
    const std::string screen = (dir.path() / "screen.png").string();
    ASSERT_EQ(RunMatchPlay("--kind 0 --control 1 --frames 345 --tap 512,300@222 --tap 512,300@232 --gesture 236 "
                           "--cheat 3@238 --tap 700,420@241 --coach-key 1@246 --screenshot 244:" + screen,
                           out),
              0);
    // The gesture screen's panel across the top (landscape 40-439 x 16-119 of 480 x 320): its white
    // frame, and along its foot the bar of the time left, still nearly full.
    const Picture shot = ReadPicture(screen);
    int white = 0, bar = 0;
    for (int x = 100; x < 920; ++x) {
        for (int y = 28; y < 40; ++y) {
            const uint8_t* p = shot.At(x, y);
            white += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
        for (int y = 200; y < 226; ++y) {
            const uint8_t* p = shot.At(x, y);
            bar += p[0] < 100 && p[1] > 150 && p[2] > 200;
        }
    }
    EXPECT_GE(white, 820 * 3) << "the panel's top frame";
    EXPECT_GE(bar, 780 * 8) << "the gesture window's bar";
    ASSERT_EQ(PlayFrameField(out, 238, "state"), "18");
    EXPECT_EQ(CoachField(out, 240), "1:3") << "the window, not its screen, before the touch";
    EXPECT_EQ(PlayFrameField(out, 240, "coachui"), "-");
    EXPECT_EQ(CoachField(out, 241), "-") << "the touch closes the window...";
    EXPECT_EQ(PlayFrameField(out, 241, "coachui"), "0:1:-1") << "...and opens the gesture screen";
    const std::string before = PlayFrameField(out, 245, "protest");
    const std::string after = PlayFrameField(out, 246, "protest");
    ASSERT_FALSE(before.empty());
    const int outrage = std::atoi(before.c_str());
    EXPECT_EQ(std::atoi(after.c_str()), outrage + 20 > 98 ? 99 : outrage + 20);
    EXPECT_EQ(PlayFrameField(out, 246, "coachui"), "0:6:2") << "gesture 2, the furious protest";
    // The decision waits while the coach protests, then moves on by itself.
    int left = 0;
    for (int frame = 247; frame <= 345 && !left; ++frame)
        if (PlayFrameField(out, frame, "state") != "18")
            left = frame;
    EXPECT_GT(left, 246 + 80) << "the coach's protest is played first";
    EXPECT_LT(left, 238 + 121) << "not the decision's own time";
    EXPECT_EQ(PlayFrameField(out, left, "coachui"), "-");
    EXPECT_EQ(PlayFrameField(out, 345, "protest"), after) << "the outrage stays for the match";
    // The protest is answered: the referee walks over to the offender (state 17) before the free kick.
    EXPECT_EQ(PlayFrameField(out, left, "state"), "17");
    int step = -1, walked = 0, walk = 0;
    ASSERT_EQ(std::sscanf(PlayFrameField(out, 345, "reaction").c_str(), "%d:%d/%d", &step, &walked, &walk), 3);
    EXPECT_TRUE(step == 0 || step == 2) << "still on his way";
    EXPECT_GE(walk, 35) << "a walk lasts its length over his speed and 35 ticks more a 90";
    EXPECT_GT(walked, 0);
    EXPECT_EQ(PlayFrameField(out, left - 1, "reaction"), "-");
}

TEST(MatchPlayTool, TestGestureSavesASceneAndLoadsItBack) {
    // Loaded at frame 220 with both sides the computer's: the gesture pauses into the test menu, Save
    // resumes; the next gesture only closes, the one after opens again, and the corner kick moves
    // everybody; once the ball has come to rest (Load sets places, not speeds), Load puts them back.
    std::string out;
    ASSERT_EQ(RunMatchPlay("--kind 4 --control 2 --frames 264 --gesture 222 --cheat 86@224 --gesture 226 "
                           "--gesture 228 --cheat 2@230 --gesture 258 --gesture 260 --cheat 87@262",
                           out),
              0);
    const std::vector<Line> lines = Lines(out);
    ASSERT_EQ(lines.size(), 264u);
    struct {
        int frame, word;
    } words[] = {{221, 1}, {222, 2}, {224, 1}, {226, 1}, {228, 2}, {230, 1}, {258, 1}, {260, 2}, {262, 1}};
    for (const auto& w : words)
        EXPECT_EQ(lines[w.frame - 1].word, w.word) << "frame " << w.frame;
    const std::string saved = SceneField(out, 224);
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(SceneField(out, 260), saved) << "the corner kick moved the ball and the players";
    EXPECT_EQ(SceneField(out, 262), saved) << "loaded back";
    EXPECT_EQ(SceneField(out, 264), saved);

    // A button pressed while the test menu is not shown is reported, and the run fails.
    std::string err;
    EXPECT_EQ(RunToolSplit(HeadlessPrefix() + ELEVEN_MATCHPLAY_TOOL, "--frames 3 --cheat 87@2", out, err), 1);
    EXPECT_NE(err.find("--cheat 87@2: the test menu is not shown"), std::string::npos) << err;
}

TEST(MatchPlayTool, ComputerAgainstComputerAtSpeedThreeRunsEightTicksAFrame) {
    std::string out;
    ASSERT_EQ(RunMatchPlay("--control 2 --speed 3 --frames 223", out), 0);
    const std::vector<Line> lines = Lines(out);
    ASSERT_EQ(lines.size(), 223u);
    EXPECT_EQ(lines[219].ticks, 1) << "the loading frame's own update";
    EXPECT_EQ(lines[221].ticks, 8);
}

// A normal match starts with its walk-out; a touch cuts it short, the kick-off follows and the clock runs.
// The menus shown once a period has ended, with the frame each showed at.
std::vector<std::pair<int, int>> MenusShown(const std::string& out) {
    std::vector<std::pair<int, int>> menus;
    std::istringstream in(out);
    for (std::string text; std::getline(in, text);) {
        int menu = -1, frame = -1;
        if (std::sscanf(text.c_str(), "menu=%d frame=%d", &menu, &frame) == 2)
            menus.emplace_back(menu, frame);
    }
    return menus;
}

// The lines of out that start with prefix.
std::vector<std::string> LinesStartingWith(const std::string& out, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream in(out);
    for (std::string text; std::getline(in, text);)
        if (text.rfind(prefix, 0) == 0)
            found.push_back(text);
    return found;
}

// A field "name=H-A" (or "name=H%-A%") of the tool's stats line as {H, A}; {-1, -1} when missing.
std::pair<int, int> StatsPair(const std::string& line, const std::string& name) {
    const size_t at = line.find(" " + name + "=");
    std::pair<int, int> v{-1, -1};
    if (at == std::string::npos)
        return v;
    const std::string field = line.substr(at + name.size() + 2);
    if (std::sscanf(field.c_str(), "%d-%d", &v.first, &v.second) != 2 &&
        std::sscanf(field.c_str(), "%d%%-%d%%", &v.first, &v.second) != 2)
        return {-1, -1};
    return v;
}

// The statistics page's figures as the tool's stats line gives them, both sides: the page's row for
// each figure must read the same.
void ExpectThePageShowsTheStats(const std::string& page, const std::string& stats) {
    auto row = [&](const std::string& name) {
        const size_t at = page.find(" " + name + "=");
        if (at == std::string::npos)
            return std::string("missing");
        const size_t from = at + name.size() + 2;
        return page.substr(from, page.find(';', from) - from);
    };
    // Both sides' cells as the page writes them, the home side's first.
    auto cells = [](const char* format, int h0, int h1, int a0, int a1) {
        char text[64];
        std::snprintf(text, sizeof text, format, h0, h1, a0, a1);
        return std::string(text);
    };
    const auto v = [&](const char* name) { return StatsPair(stats, name); };
    SCOPED_TRACE(page + "\n" + stats);
    EXPECT_EQ(row("shots"), cells("%d (%d)|%d (%d)", v("shots").first, v("on_target").first, v("shots").second,
                                  v("on_target").second));
    EXPECT_EQ(row("fouls"), cells("%d (%d)|%d (%d)", v("fouls").first, v("offsides").first, v("fouls").second,
                                  v("offsides").second));
    EXPECT_EQ(row("possession"), cells("%d%%|%d%%", v("possession").first, v("possession").second, 0, 0));
    for (const char* name : {"yellow", "red", "corners", "free_kicks", "penalties"})
        EXPECT_EQ(row(name), cells("%d|%d", v(name).first, v(name).second, 0, 0)) << name;
}

// The walk-out's stage of a step the camera films: 0 the opening shots, 1 the tunnel, 2 the walk from
// it, 3 and 4 the line-up, 5 the featured footballer, 6 the warm-up; -1 no walk-out step.
int WalkOutStage(int step) {
    if ((step >= 6 && step <= 15) || step == 34 || step == 35)
        return 0;
    if (step == 16)
        return 1;
    if (step >= 17 && step <= 27)
        return 2;
    if (step >= 29 && step <= 31)
        return 3;
    if (step == 28)
        return 4;
    if (step == 33)
        return 5;
    return step >= 36 && step <= 40 ? 6 : -1;
}

// The walk-out's intro in the pictures of the walk-out above: the featured footballer's name tag
// (frame 350), the stadium caption with the versus and weather panels (386) and the home formation
// card (420), each drawn from the pause sprite's glass plates with their gold rims.
int CountIn(const ToolPicture& p, int x0, int y0, int w, int h, bool (*is)(const uint8_t*)) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            n += is(p.At(x, y));
    return n;
}
bool Gold(const uint8_t* c) { return c[0] > 200 && c[1] > 140 && c[1] < 215 && c[2] < 100; }
bool White(const uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }
bool Grass(const uint8_t* c) { return c[1] > c[0] + 40 && c[1] > c[2] + 40; }

void CheckTheIntrosPictures(const TempDir& dir, const std::vector<Line>& lines) {
    auto picture = [&](int frame) { return ReadToolPicture((dir.path() / (std::to_string(frame) + ".png")).string()); };
    ASSERT_GE(lines.size(), 420u);
    const Line& featured = lines[349];
    const Line& caption = lines[385];
    const Line& formation = lines[419];
    ASSERT_EQ(featured.intro, "featured:0") << "frame 350, step " << featured.entrance;
    EXPECT_EQ(featured.tag, "0:9") << "the home side's front man";
    ASSERT_EQ(caption.intro, "caption:0") << "frame 386, step " << caption.entrance;
    ASSERT_EQ(formation.intro, "formation:0") << "frame 420, step " << formation.entrance;
    // The name tag at (96, 232), 288 x 96: its rim along the top, the name in white.
    const ToolPicture tag = picture(350);
    ASSERT_EQ(tag.width, 1024);
    EXPECT_GE(CountIn(tag, 110, 232, 260, 3, Gold), 400) << "the tag's rim";
    EXPECT_GE(CountIn(tag, 196, 272, 176, 40, White), 60) << "the footballer's name";
    // Then the away side's front man (frame 365): the close-up cuts to him as his tag takes over.
    const Line& away = lines[364];
    ASSERT_EQ(away.intro, "featured:1") << "frame 365, step " << away.entrance;
    EXPECT_EQ(away.tag, "1:10") << "the away side's front man";
    const double dx = away.look[0] - featured.look[0], dz = away.look[2] - featured.look[2];
    EXPECT_GT(std::sqrt(dx * dx + dz * dz), 1000.0) << "the close-up follows the footballer named";
    // On either tag the shirt number stands clear of the name (which starts at x 200): blank columns
    // between the name's first letter and the number's last digit; and clear of the side's flag left of
    // it (39 x 26 from 106, 278), the away side's two digits ("10") as the home side's one: blank columns
    // between the flag's right edge and the number's first digit.
    for (int frame : {350, 365}) {
        SCOPED_TRACE(frame);
        const ToolPicture t = picture(frame);
        auto whiteColumn = [&](int x) { return CountIn(t, x, 272, 1, 40, White) > 0; };
        int name = 192;
        while (name < 260 && !whiteColumn(name))
            ++name;
        int gap = 0;
        while (gap < 40 && !whiteColumn(name - 1 - gap))
            ++gap;
        EXPECT_GE(gap, 6) << "the number runs into the name at x " << name;
        int first = -1;
        for (int x = 146; x < name - gap && first < 0; ++x)
            if (whiteColumn(x))
                first = x;
        ASSERT_GE(first, 0) << "no shirt number on the tag";
        EXPECT_GE(first - 146, 4) << "the number from x " << first << " meets the flag";
    }
    // The caption plate (800 x 64 from 112, 15), the versus panel (480 x 160 from 272, 220) and the
    // weather panel (480 x 48 from 524, 536): each rim's top rows, and the stadium's name in white with the
    // place it stands in under it, inside the plate.
    const ToolPicture cap = picture(386);
    EXPECT_GE(CountIn(cap, 130, 14, 760, 3, Gold), 1200) << "the caption's rim";
    EXPECT_GE(CountIn(cap, 300, 20, 424, 36, White), 300) << "the stadium's name";
    EXPECT_GE(CountIn(cap, 300, 62, 424, 12, White), 300) << "the place under the name (\"city, country\")";
    EXPECT_GE(CountIn(cap, 290, 220, 440, 3, Gold), 700) << "the versus panel's rim";
    EXPECT_GE(CountIn(cap, 540, 536, 440, 3, Gold), 700) << "the weather panel's rim";
    // The formation card (480 x 544 from 40, 28): its pitch of 448 x 448 from (56, 92) is mown grass
    // with eleven gold-ringed dots on it.
    const ToolPicture card = picture(420);
    const int pitch = 448 * 448;
    EXPECT_GE(CountIn(card, 56, 92, 448, 448, Grass), pitch / 2) << "the card's pitch";
    EXPECT_GE(CountIn(card, 56, 92, 448, 448, Gold), 11 * 120) << "eleven dots";
    EXPECT_LT(CountIn(card, 56, 92, 448, 448, Gold), 11 * 400) << "no more than eleven";
}

// The share (%) of a box's pixels in a kit colour's hue: each channel in the colour's proportions, so that
// the light's strength does not matter, and not too dark to tell.
double KitShare(const Picture& p, const int kit[3], int x0, int y0, int x1, int y1) {
    const int km = std::max({kit[0], kit[1], kit[2]});
    if (km <= 0)
        return 0;
    int hits = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) {
            const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4];
            const int pm = std::max({px[0], px[1], px[2]});
            bool hued = pm >= 60;
            for (int c = 0; c < 3 && hued; ++c)
                hued = std::abs(px[c] * km - kit[c] * pm) * 100 <= 12 * pm * km;
            hits += hued ? 1 : 0;
        }
    return all > 0 ? 100.0 * hits / all : 0;
}

// The spread to the kick-off places (frame 400, step 36-40) shows the pitch and both sides on it, not one
// stacked figure: grass over a fifth of the picture and each side's kit on at least half a per cent.
void CheckTheWalkOutsSpread(const TempDir& dir, const std::vector<Line>& lines) {
    const Line& l = lines[399];
    ASSERT_EQ(l.frame, 400);
    ASSERT_EQ(l.state, 15) << "still the walk-out";
    ASSERT_GE(l.entrance, 36) << "the spread to the kick-off places moved: pick a frame of steps 36-40";
    ASSERT_GE(l.kit0[0], 0);
    ASSERT_GE(l.kit1[0], 0);
    const Picture p = ReadPicture((dir.path() / "400.png").string());
    ASSERT_EQ(p.width, 1024);
    EXPECT_GE(Census::Count(p.rgba, p.width, p.height).green, 20.0) << "the pitch";
    EXPECT_GE(KitShare(p, l.kit0, 0, 0, p.width, p.height), 0.5) << "the home side";
    EXPECT_GE(KitShare(p, l.kit1, 0, 0, p.width, p.height), 0.5) << "the away side";
}

// The corner forced at frame 646 opens with its stoppage cut-scene: from frame 648 the match is in state 19
// and the camera in its scene shot (16), close and low by the footballer the scene stages (the eye within
// 1000 display units of the look-at point and below 600), and the picture of frame 650 carries his name
// tag (its gold rim along the top at 96, 232 and his name in white). Frame 646, the play camera before the
// scene, shows no tag there.
void CheckTheStoppageCutScene(const TempDir& dir, const std::vector<Line>& lines) {
    ASSERT_GE(lines.size(), 650u);
    const Line& before = lines[645];
    const Line& scene = lines[649];
    ASSERT_EQ(scene.frame, 650);
    ASSERT_EQ(scene.state, 19) << "the forced corner's cut-scene moved: pick a frame of state 19";
    EXPECT_EQ(scene.cam, 16) << "the scene's own shot";
    const double dx = scene.eye[0] - scene.look[0], dy = scene.eye[1] - scene.look[1], dz = scene.eye[2] - scene.look[2];
    EXPECT_LT(std::sqrt(dx * dx + dy * dy + dz * dz), 1000.0) << "close to the staged footballer";
    EXPECT_LT(scene.eye[1], 600) << "low, at his height";
    EXPECT_NE(scene.tag, "-") << "the staged footballer is named";
    EXPECT_NE(before.state, 19);
    const ToolPicture tagged = ReadToolPicture((dir.path() / "650.png").string());
    const ToolPicture play = ReadToolPicture((dir.path() / "646.png").string());
    ASSERT_EQ(tagged.width, 1024);
    ASSERT_EQ(play.width, 1024);
    EXPECT_GE(CountIn(tagged, 110, 232, 260, 3, Gold), 400) << "the tag's rim";
    EXPECT_GE(CountIn(tagged, 196, 272, 176, 40, White), 60) << "the footballer's name";
    EXPECT_LT(CountIn(play, 110, 232, 260, 3, Gold), 100) << "no tag before the scene";
}

// The fans' shirts in the middle of a picture of their shot, at their height: pixels of the home kit's hue
// (each channel in the kit's proportions, whatever the light) on more than 15 % of the middle, and many
// more than at the picture's sides, where the stand's wall and crowd show.
void ExpectFansInTheMiddle(const Picture& p, const int kit[3], const char* what) {
    ASSERT_GT(std::max({kit[0], kit[1], kit[2]}), 0);
    auto share = [&](int x0, int x1) { return KitShare(p, kit, x0, 200, x1, 380); };
    const double middle = share(320, 704), sides = (share(0, 320) + share(704, 1024)) / 2;
    EXPECT_GT(middle, 15.0) << "the fans' shirts in the home kit in the middle of " << what;
    EXPECT_GT(middle, 4 * sides) << what << ": more than beside them: " << middle << "% against " << sides << "%";
}

// The intro's panels are drawn by the intro's pass: frame 386 drawn again without the interface
// (--screenshot-bare) differs from the frame itself over the caption plate, the versus panel and the
// weather panel nearly everywhere, and not at all in a corner of the picture no panel covers.
void CheckTheIntrosPanelsAgainstTheBareFrame(const TempDir& dir) {
    const ToolPicture with = ReadToolPicture((dir.path() / "386.png").string());
    const ToolPicture bare = ReadToolPicture((dir.path() / "386bare.png").string());
    ASSERT_EQ(with.width, 1024);
    ASSERT_EQ(bare.width, 1024);
    EXPECT_GE(ChangedShare(with, bare, 112, 15, 800, 64), 0.8) << "the caption plate";
    EXPECT_GE(ChangedShare(with, bare, 272, 220, 480, 160), 0.8) << "the versus panel";
    EXPECT_GE(ChangedShare(with, bare, 524, 536, 480, 48), 0.8) << "the weather panel";
    EXPECT_LT(ChangedShare(with, bare, 0, 420, 240, 100), 0.05) << "the same frame outside the panels";
}

// The walk-out's fireworks go up over its opening shots (steps up to 15) and are gone from the tunnel's
// step on and after the walk-out.
void CheckTheWalkOutsFireworks(const std::vector<Line>& lines, int kickOff) {
    int lit = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        ASSERT_GE(l.fireworks, 0) << "frame " << l.frame << ": no fireworks= field";
        const bool opening = static_cast<int>(i) < kickOff && l.state == 15 && l.entrance <= 15;
        if (opening)
            lit = std::max(lit, l.fireworks);
        else
            EXPECT_EQ(l.fireworks, 0) << "frame " << l.frame << " step " << l.entrance;
    }
    EXPECT_GE(lit, 2) << "rockets in the air over the opening shots";
}

// At half time the walk-off's shot from fixed camera 5 (step 2 of the sequence, the half-time camera
// mode 8) shows the fans at the lens: frame 564 draws two to four and its middle holds their home shirts.
void CheckTheHalfTimeFans(const TempDir& dir, const std::vector<Line>& lines) {
    ASSERT_GE(lines.size(), 564u);
    const Line& l = lines[563];
    ASSERT_EQ(l.frame, 564);
    ASSERT_EQ(l.state, 10) << "the half-time walk-off moved: pick a frame of its fans' shot";
    EXPECT_EQ(l.period, 1);
    EXPECT_EQ(l.cam, 8) << "the half-time shot";
    EXPECT_GE(l.fans, 2);
    EXPECT_LE(l.fans, 4);
    const Picture p = ReadPicture((dir.path() / "564.png").string());
    ASSERT_EQ(p.width, 1024);
    ExpectFansInTheMiddle(p, l.kit0, "frame 564 (half time)");
}

// The figures of a side's kit hue in rows y0 and below of a picture: pixels of the kit's hue (each channel in
// its proportions, within a fifth) joined with their eight neighbours, then pieces whose boxes come within 6
// pixels across and 12 up or down of each other taken for one figure (a shirt and the socks below it).
int FiguresOfHue(const Picture& p, const int kit[3], int y0) {
    const int km = std::max({kit[0], kit[1], kit[2]});
    if (km <= 0)
        return 0;
    const int w = p.width, h = p.height;
    std::vector<uint8_t> mask(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int y = y0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* px = p.At(x, y);
            const int pm = std::max({px[0], px[1], px[2]});
            bool hued = pm >= 60;
            for (int c = 0; c < 3 && hued; ++c)
                hued = std::abs(px[c] * km - kit[c] * pm) * 100 <= 20 * pm * km;
            mask[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = hued ? 1 : 0;
        }
    struct Box {
        int x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (mask[static_cast<size_t>(start)] != 1)
            continue;
        Box b{start % w, start / w, start % w, start / w};
        mask[static_cast<size_t>(start)] = 2;
        stack.push_back(start);
        while (!stack.empty()) {
            const int q = stack.back();
            stack.pop_back();
            const int x = q % w, y = q / w;
            b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    const size_t r = static_cast<size_t>(ny) * static_cast<size_t>(w) + static_cast<size_t>(nx);
                    if (mask[r] == 1) {
                        mask[r] = 2;
                        stack.push_back(ny * w + nx);
                    }
                }
        }
        boxes.push_back(b);
    }
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < boxes.size() && !merged; ++i)
            for (size_t j = i + 1; j < boxes.size() && !merged; ++j) {
                const Box a = boxes[i], b = boxes[j];
                if (a.x0 - 6 <= b.x1 && b.x0 - 6 <= a.x1 && a.y0 - 12 <= b.y1 && b.y0 - 12 <= a.y1) {
                    boxes[i] = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
    }
    return static_cast<int>(boxes.size());
}

// The kick-off (frame 496) drawn again from high over the near touch line, the whole pitch in view
// (--screenshot-from): the sides stand spread over their halves, not stacked on the centre spot. Both wear
// the away kit's red (its shirts, the home side's shorts), so its figures below the far touch line
// (row 215) count the footballers apart: at least 15 of the 20 outfielders.
void CheckTheKickOffsFigures(const TempDir& dir, const std::vector<Line>& lines) {
    ASSERT_GE(lines.size(), 496u);
    const Line& l = lines[495];
    ASSERT_EQ(l.frame, 496);
    ASSERT_EQ(l.state, 3) << "the kick-off moved: pick a frame of it";
    ASSERT_GE(l.kit1[0], 0);
    const Picture p = ReadPicture((dir.path() / "kickoff.png").string());
    ASSERT_EQ(p.width, 1024);
    EXPECT_GE(FiguresOfHue(p, l.kit1, 215), 15) << "separate figures at the kick-off";
}

// A computer-against-computer match on screen from its walk-out to the menus, each period shortened
// to its last minute. Nobody touches the walk-out: the camera films its steps in order while the sides
// come out of the tunnel, line up and spread to their places, and it ends in the kick-off by itself.
// Then the first half, its walk-off and statistics, the second half kicked off by the other side with
// the ends swapped, full time, the statistics again and the friendly's hand-over to the rematch menu
// (the viewer going on every ten frames in the menus).
// The walk-out's step 16 looks at the north stand over two to four fans at the lens, in the home kit: the
// frames of that step after its first draw them (the first frame only starts their clips), no other step
// does, and the picture of frame 260 (within that step) shows them in the middle of the frame.
void CheckTheCloseUpFans(const TempDir& dir, const std::vector<Line>& lines, int kickOff) {
    int withFans = 0;
    bool seenStep = false;
    for (size_t i = 220; i < static_cast<size_t>(kickOff); ++i) {
        const Line& l = lines[i];
        if (l.entrance == 16) {
            if (seenStep) {
                EXPECT_GE(l.fans, 2) << "frame " << l.frame;
                EXPECT_LE(l.fans, 4) << "frame " << l.frame;
                ++withFans;
            }
            seenStep = true;
        } else {
            EXPECT_LE(l.fans, 0) << "frame " << l.frame << " step " << l.entrance;
        }
    }
    EXPECT_GE(withFans, 3) << "the step's frames draw the fans";
    const Line& shot = lines[259];
    ASSERT_EQ(shot.frame, 260);
    ASSERT_EQ(shot.entrance, 16) << "the fans' shot moved: pick a frame of step 16";
    ASSERT_GE(shot.kit0[0], 0);
    const Picture p = ReadPicture((dir.path() / "260.png").string());
    ASSERT_EQ(p.width, 1024);
    ExpectFansInTheMiddle(p, shot.kit0, "frame 260");
    // Their faces show no hair: the hair's brown as the hair patch is lit (a bright orange), which a part
    // of the men's hair reaching through the face once showed as a wedge from the eyes to the mouth, shows
    // only as the crown's rim over a hat, a few rows deep; no pixel of it lies more than 15 rows below
    // the highest one of its column.
    int litHair = 0, throughFace = 0;
    for (int x = 0; x < p.width; ++x) {
        int highest = -1;
        for (int y = 0; y < p.height; ++y) {
            const uint8_t* c = p.At(x, y);
            if (!(c[0] >= 200 && c[1] >= 120 && c[1] <= 210 && c[2] <= 140 && c[0] - c[1] >= 40 && c[1] - c[2] >= 50))
                continue;
            ++litHair;
            if (highest < 0)
                highest = y;
            throughFace += y > highest + 15;
        }
    }
    EXPECT_LT(throughFace, 10) << "hair through the fans' faces in frame 260 (" << litHair << " lit hair pixels)";
}

TEST(MatchPlayTool, TheWalkOutPlaysByItselfAndTheMatchPlaysBothHalvesToTheMenus) {
    TempDir dir("matchplay-walkout");
    const int shotFrames[] = {250, 260, 300, 350, 365, 386, 400, 420, 450, 564, 646, 650};
    std::string shots;
    for (int frame : shotFrames)
        shots += " --screenshot " + std::to_string(frame) + ":" + (dir.path() / (std::to_string(frame) + ".png")).string();
    shots += " --screenshot-bare 386:" + (dir.path() / "386bare.png").string();
    shots += " --screenshot-from 496:0,7000,15500:0,0,-1500:" + (dir.path() / "kickoff.png").string();
    std::string out;
    // The second half's play (from frame 642) is cut short by a corner for the home side, forced through
    // the test menu, so that the statistics have figures to show.
    ASSERT_EQ(RunMatchPlay("--kind 0 --control 2 --speed 3 --frames 900 --half-minutes 1 --go-on 10 --gesture 644 "
                           "--cheat 2@646" + shots,
                           out),
              0);
    const std::vector<Line> lines = Lines(out);
    ASSERT_GT(lines.size(), 221u);
    auto first = [&](int period, int state, size_t from) {
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].period == period && lines[i].state == state)
                return static_cast<int>(i);
        return -1;
    };
    const int kickOff = first(1, 3, 221), play = first(1, 1, 221);
    ASSERT_GT(kickOff, 221);
    ASSERT_GT(play, kickOff);

    // The walk-out on screen: every frame from loading to the kick-off is the walk-out filmed by its
    // shots (camera mode 2), its steps following each other in order through every stage.
    int stage = -1, stages = 0;
    const Line* tunnel = nullptr;
    const Line* lineUp = nullptr;
    for (size_t i = 220; i < static_cast<size_t>(kickOff); ++i) {
        const Line& l = lines[i];
        ASSERT_EQ(l.state, 15) << "frame " << l.frame;
        EXPECT_EQ(l.cam, 2) << "frame " << l.frame << ": the walk-out's shot";
        const int s = WalkOutStage(l.entrance);
        ASSERT_GE(s, 0) << "frame " << l.frame << " step " << l.entrance;
        ASSERT_GE(s, stage) << "frame " << l.frame << ": step " << l.entrance << " goes back";
        if (s > stage)
            ++stages;
        stage = s;
        if (s == 2 && !tunnel)
            tunnel = &l;
        if (s == 4)
            lineUp = &l;
    }
    EXPECT_EQ(stage, 6) << "the walk-out ends in the warm-up";
    EXPECT_GE(stages, 6) << "the tunnel, the walk, the line-up, the featured footballer and the warm-up";
    ASSERT_NE(tunnel, nullptr);
    ASSERT_NE(lineUp, nullptr);
    // The sides come out of the tunnel behind the far touch line and line up beside each other at halfway,
    // then stand at their places for the kick-off.
    for (int side = 0; side < 2; ++side) {
        EXPECT_LT(tunnel->last[side][1], -86016) << "side " << side << " in the tunnel";
        EXPECT_EQ(lineUp->last[side][1], -28672) << "side " << side << " lined up";
        EXPECT_EQ(lineUp->last[side][0], (side == 0 ? -1 : 1) * (5632 + 1920 * 10));
        EXPECT_NE(lines[static_cast<size_t>(kickOff)].last[side][1], -28672) << "side " << side << " spread out";
    }
    EXPECT_EQ(lines[static_cast<size_t>(kickOff)].cam, 1) << "the kick-off is filmed by the play camera";
    // The pictures of the walk-out are its shots, not the play camera's rest over the centre spot: the
    // stands fill the opening shots.
    double leastGreen = 100;
    for (int frame : shotFrames) {
        const Line& l = lines[static_cast<size_t>(frame - 1)];
        ASSERT_EQ(l.frame, frame);
        if (l.state != 15)
            continue;
        const Picture p = ReadPicture((dir.path() / (std::to_string(frame) + ".png")).string());
        ASSERT_EQ(p.width, 1024);
        leastGreen = std::min(leastGreen, Census::Count(p.rgba, p.width, p.height).green);
    }
    EXPECT_LT(leastGreen, 60) << "a shot of the stands";
    CheckTheIntrosPictures(dir, lines);
    CheckTheCloseUpFans(dir, lines, kickOff);
    CheckTheWalkOutsSpread(dir, lines);
    CheckTheStoppageCutScene(dir, lines);
    CheckTheIntrosPanelsAgainstTheBareFrame(dir);
    CheckTheWalkOutsFireworks(lines, kickOff);
    CheckTheHalfTimeFans(dir, lines);
    CheckTheKickOffsFigures(dir, lines);

    const int halfEnd = first(1, 10, static_cast<size_t>(play));
    ASSERT_GT(halfEnd, play) << "the first half's walk-off";
    EXPECT_GT(lines[static_cast<size_t>(halfEnd)].clock, lines[static_cast<size_t>(play)].clock) << "the clock runs";
    EXPECT_GE(lines[static_cast<size_t>(halfEnd)].clock, 540000);
    const int halfTime = first(1, 13, static_cast<size_t>(halfEnd));
    ASSERT_GT(halfTime, halfEnd);

    const int secondKickOff = first(2, 3, static_cast<size_t>(halfTime));
    ASSERT_GT(secondKickOff, halfTime) << "the second half kicks off";
    const Line& a = lines[static_cast<size_t>(kickOff)];
    const Line& b = lines[static_cast<size_t>(secondKickOff)];
    EXPECT_EQ(b.att[0], 1 - a.att[0]) << "the ends are swapped";
    EXPECT_EQ(b.att[1], 1 - a.att[1]);
    ASSERT_GE(a.side, 0);
    EXPECT_EQ(b.side, 1 - a.side) << "the other side kicks off";
    const int secondEnd = first(2, 10, static_cast<size_t>(secondKickOff));
    ASSERT_GT(secondEnd, secondKickOff) << "full time";
    EXPECT_GE(lines[static_cast<size_t>(secondEnd)].clock, 1080000);
    const int fullTime = first(2, 13, static_cast<size_t>(secondEnd));
    ASSERT_GT(fullTime, secondEnd);
    // The frames after the hand-over have no match state to print.
    const size_t gone = out.find(" word=- state=-");
    ASSERT_NE(gone, std::string::npos) << "the match state hands over to the menus";
    int left = -1;
    std::sscanf(out.c_str() + out.rfind("frame=", gone), "frame=%d", &left);
    EXPECT_EQ(left, lines.back().frame + 1) << "no match frame after the hand-over";
    EXPECT_GT(left, lines[static_cast<size_t>(fullTime)].frame);

    // The statistics at half time and at full time, then the menu the friendly leads to.
    const std::vector<std::pair<int, int>> menus = MenusShown(out);
    ASSERT_EQ(menus.size(), 3u) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    EXPECT_EQ(menus[0].first, 26);
    EXPECT_GT(menus[0].second, lines[static_cast<size_t>(halfTime)].frame - 1);
    EXPECT_LT(menus[0].second, lines[static_cast<size_t>(secondKickOff)].frame);
    EXPECT_EQ(menus[1].first, 26);
    EXPECT_GE(menus[1].second, lines[static_cast<size_t>(fullTime)].frame);
    EXPECT_TRUE(menus[2].first == 27 || menus[2].first == 50) << "a friendly ends in the rematch menu";
    EXPECT_GT(menus[2].second, menus[1].second);

    // The statistics page after full time shows the match's figures: the same as the tool's stats line
    // at exit, read as the after-match pages read them.
    const std::vector<std::string> pages = LinesStartingWith(out, "statspage ");
    const std::vector<std::string> stats = LinesStartingWith(out, "stats ");
    ASSERT_EQ(pages.size(), 2u) << "half time and full time";
    ASSERT_EQ(stats.size(), 1u);
    ExpectThePageShowsTheStats(pages[1], stats[0]);
    const std::pair<int, int> kicks = StatsPair(stats[0], "shots"), onTarget = StatsPair(stats[0], "on_target");
    const std::pair<int, int> possession = StatsPair(stats[0], "possession");
    // The forced corner and both sides' possession keep the page's figures from being all zeros (the
    // one-minute halves may see no shot).
    EXPECT_EQ(StatsPair(stats[0], "corners"), std::make_pair(1, 0)) << "the forced corner";
    const std::pair<int, int> goals = StatsPair(stats[0], "goals");
    EXPECT_EQ(ScoreOf(out, lines.back().frame), std::to_string(goals.first) + "-" + std::to_string(goals.second));
    EXPECT_LE(onTarget.first, kicks.first);
    EXPECT_LE(onTarget.second, kicks.second);
    EXPECT_EQ(possession.first + possession.second, 100);
    EXPECT_GT(possession.first, 0) << "both sides had the ball";
    EXPECT_GT(possession.second, 0) << "both sides had the ball";
    EXPECT_LE(menus[2].second, left);
}

TEST(MatchPlayTool, BadArgumentsAreNamedAndExitTwo) {
    for (const char* args : {"--home", "--home x", "--stadium 17", "--weather 3", "--control 3", "--speed 4",
                             "--challenge 22", "--key 5", "--key 0@3", "--key 0x10@-1", "--frames -1", "--bogus 1",
                             "--seed 1.5", "--screenshot 5", "--screenshot 0:a.png", "--screenshot 3:",
                             "--screenshot-bare 0:a.png", "--screenshot-from 5:1,2,3:a.png",
                             "--screenshot-from 5:1,2,3:4,5,6:",
                             "--pin-camera 1,2,3", "--pin-camera 1,2:3,4,5", "--pin-camera 1,2,3:4,5,x",
                             "--pin-camera 1,2,3:4,5,6,7", "--pin-camera 999999,0,0:0,0,0", "--tune 466=0",
                             "--tune 5", "--tune x=1", "--gesture 0", "--cheat 93@5", "--cheat 3", "--cheat 3@0",
                             "--continue", "--exit-at 0", "--data-dir", "--save-replay 33@5", "--save-replay 1",
                             "--save-replay 1@5", "--watch-replay 0", "--watch-replay 1", "--goal 2@5", "--goal 0",
                             "--goal 1@0"}) {
        std::string out;
        EXPECT_EQ(RunToolAt(HeadlessPrefix() + ELEVEN_MATCHPLAY_TOOL, args, out, true), 2) << args;
        EXPECT_NE(out.find("\nmatchplay --help shows the usage\n"), std::string::npos) << args;
        EXPECT_EQ(out.find("usage: matchplay"), std::string::npos) << args;
        // The first line names the option that was refused.
        const std::string option = std::string(args).substr(0, std::string(args).find(' '));
        EXPECT_EQ(out.rfind("matchplay: ", 0), 0u) << args << ": " << out;
        EXPECT_NE(out.substr(0, out.find('\n')).find(option), std::string::npos) << args << ": " << out;
    }
    std::string out;
    EXPECT_EQ(RunToolAt(HeadlessPrefix() + ELEVEN_MATCHPLAY_TOOL, "--frames 10000001", out, true), 2);
    EXPECT_NE(out.find("--frames takes 0 to 10000000 frames, not \"10000001\""), std::string::npos) << "with its bound: " << out;
}

// A picture that cannot be written is refused before the run starts, not after its frames.
TEST(MatchPlayTool, AScreenshotThatCannotBeWrittenFailsBeforeTheRun) {
    const std::string folder = testing::TempDir() + "matchplay-shot-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    for (const std::string& path : {std::string("/nonexistent-folder/shot.png"), folder}) {
        std::string out, err;
        const int status = RunToolSplit(HeadlessPrefix() + ELEVEN_MATCHPLAY_TOOL,
                                        "--frames 300 --screenshot 299:" + path, out, err);
        EXPECT_EQ(status, 1) << path;
        EXPECT_EQ(out, "") << path << ": no frame ran";
        EXPECT_NE(err.find("matchplay: cannot write \"" + path + "\""), std::string::npos) << err;
    }
    std::filesystem::remove_all(folder);
}

// The tests run the game undrawn where no picture is looked at (UndrawnHeadlessPrefix); a run that reads
// a frame back there, for a screenshot or the census, stops with a message instead of seeing a blank.
TEST(MatchPlayTool, AFrameReadBackWhileNothingIsDrawnStopsTheRun) {
    TempDir dir("matchplay-undrawn");
    const std::string shot = (dir.path() / "shot.png").string();
    for (const std::string& args : {"--frames 4 --screenshot 3:" + shot, std::string("--frames 4 --census")}) {
        std::string out, err;
        EXPECT_NE(RunToolSplit(NoLeakCheckPrefix() + UndrawnHeadlessPrefix() + ELEVEN_MATCHPLAY_TOOL, args, out, err), 0)
            << args;
        EXPECT_NE(err.find("a frame was read back while GALLIUM_NOOP draws nothing"), std::string::npos) << args << err;
    }
    EXPECT_FALSE(std::filesystem::exists(shot));
}

TEST(MatchPlayTool, TracesTheScenesLevelsAndSavesPictures) {
    TempDir dir("matchplay-shots");
    const std::string first = (dir.path() / "a.png").string(), second = (dir.path() / "b.png").string();
    std::string out;
    // A match that starts at its kick-off (kind 4): a normal match's walk-out keeps everybody in the tunnel,
    // out of the picture, on the first frames after loading.
    ASSERT_EQ(RunMatchPlay("--kind 4 --frames 222 --screenshot 221:" + first + " --screenshot 222:" + second, out), 0);
    std::istringstream text(out);
    std::string line, last;
    while (std::getline(text, line))
        if (line.rfind("frame=", 0) == 0)
            last = line;
    // Loaded in frame 220: the scene's sort has run, with 22 levels in the trace.
    const size_t at = last.find(" vis=");
    ASSERT_NE(at, std::string::npos) << last;
    int visible = -1, faces = -1;
    char lod[32] = {};
    ASSERT_EQ(std::sscanf(last.c_str() + at, " vis=%d faces=%d lod=%31s", &visible, &faces, lod), 3) << last;
    EXPECT_GE(visible, 1);
    EXPECT_GT(faces, 0);
    EXPECT_EQ(std::string(lod).size(), 22u);
    EXPECT_EQ(std::string(lod).find_first_not_of("01234"), std::string::npos) << lod;
    // Both pictures show the match in its stadium: the same census the tool prints, from the files.
    for (const std::string& path : {first, second}) {
        const Picture p = ReadPicture(path);
        ASSERT_EQ(p.width, 1024);
        ASSERT_EQ(p.height, 600);
        const Census::Figures f = Census::Count(p.rgba, p.width, p.height);
        EXPECT_GE(f.green, 45) << path;
        EXPECT_LT(f.black, 1) << path;
    }
}

// The checks of a kick-off picture of stadium S (--kind 1, 240 frames, census, screenshot at 240): the
// pitch fills the picture, its lines show, nothing is left black, every planned mesh loaded, and the grass
// is mown in stripes.
void ExpectKickOffPicture(int stadium, const std::string& out, const std::string& path) {
    SCOPED_TRACE(stadium);
    const CensusLine c = CensusOf(out, 240);
    ASSERT_EQ(c.frame, 240) << out.substr(out.size() > 600 ? out.size() - 600 : 0);
    EXPECT_GE(c.green, 45);
    EXPECT_GE(c.white, 0.2);
    EXPECT_LT(c.black, 1);
    EXPECT_EQ(StadiumField(out, 240), StadiumRules::PlannedMeshCount(stadium));
    const Picture p = ReadPicture(path);
    const Census::Figures f = Census::Count(p.rgba, p.width, p.height);
    EXPECT_NEAR(f.green, c.green, 0.01);
    double best = 0;
    for (int y = 330; y < 590; y += 20)
        best = std::max(best, StripeContrast(p, y));
    EXPECT_GE(best, 6) << "no mown stripes";
}

// Pinned on the far touchline's side and looking up at the far stand, the top half shows the stadium.
void ExpectFarStand(const std::string& path) {
    const Picture p = ReadPicture(path);
    int stadium = 0;
    for (int y = 0; y < p.height / 2; ++y)
        for (int x = 0; x < p.width; ++x)
            stadium += !Census::IsGreen(p.At(x, y)) && !Census::IsBlack(p.At(x, y)) ? 1 : 0;
    EXPECT_GE(100.0 * stadium / (p.width * p.height / 2), 40);
}

// The kick-off pictures of stadiums 0, 9 and 14, and the tuning switches Stadium (457), Adverts (459) and
// PGLines (460) each taking their pass away. The stadium-0 run is the switches' baseline, and the pinned
// camera's view of the far stand (the baseline of the Stadium switch) shows the stadium: one run of the
// tool serves each check about it.
TEST(MatchPlayTool, KickOffPicturesShowThePitchInItsStadiumAndTuningSwitchesRemoveTheirPasses) {
    TempDir dir("matchplay-stadium");
    const std::string shot = " --kind 1 --frames 240 --census --screenshot 240:";
    const std::string pin = " --pin-camera 0,600,5000:0,1500,-7000";
    std::string base;
    for (int stadium : {0, 9, 14}) {
        const std::string path = (dir.path() / ("k" + std::to_string(stadium) + ".png")).string();
        std::string out;
        ASSERT_EQ(RunMatchPlay("--stadium " + std::to_string(stadium) + shot + path, out), 0);
        ExpectKickOffPicture(stadium, out, path);
        if (stadium == 0)
            base = out;
    }
    const std::string t = (dir.path() / "t.png").string(), stand = (dir.path() / "stand.png").string();
    std::string noLines, stands, noStands, noAdverts;
    ASSERT_EQ(RunMatchPlay(shot + t + " --tune 460=0", noLines), 0);
    ASSERT_EQ(RunMatchPlay(shot + stand + pin, stands), 0);
    ExpectFarStand(stand);
    ASSERT_EQ(RunMatchPlay(shot + t + pin + " --tune 457=0", noStands), 0);
    ASSERT_EQ(RunMatchPlay(shot + t + " --tune 459=0", noAdverts), 0);
    EXPECT_LT(CensusOf(noLines, 240).white, CensusOf(base, 240).white * 0.5);
    EXPECT_GT(CensusOf(noStands, 240).black, CensusOf(stands, 240).black + 10);
    EXPECT_EQ(StadiumField(noAdverts, 240), StadiumField(base, 240) - 1);
}

// Kind 0 keeps the set-up's weather: night darkens the top of the picture, snow whitens the pitch, and the
// rain (the night's) falls in streaks around the ball in front of the play camera. Two touches end the
// walk-out, so that frame 240 is the kick-off filmed by the play camera.
TEST(MatchPlayTool, NightRainAndSnowChangeThePicture) {
    TempDir dir("matchplay-weather");
    const std::string shot = " --frames 240 --census --tap 512,300@222 --tap 512,300@232 --screenshot 240:" +
                             (dir.path() / "w.png").string();
    std::string day, night, snow;
    ASSERT_EQ(RunMatchPlay("--kind 0" + shot, day), 0);
    ASSERT_EQ(RunMatchPlay("--kind 0 --night --weather 1" + shot, night), 0);
    ASSERT_EQ(RunMatchPlay("--kind 0 --weather 2" + shot, snow), 0);
    const CensusLine d = CensusOf(day, 240), n = CensusOf(night, 240), s = CensusOf(snow, 240);
    ASSERT_EQ(d.frame, 240);
    ASSERT_EQ(n.frame, 240);
    ASSERT_EQ(s.frame, 240);
    EXPECT_LE(n.top, d.top * 0.7) << d.top << " " << n.top;
    EXPECT_GT(s.white, d.white + 5) << d.white << " " << s.white;
    EXPECT_EQ(PlayFrameField(night, 240, "cam"), "1");
    EXPECT_GE(std::atoi(PlayFrameField(night, 240, "weather").c_str()), 100) << "rain streaks drawn in the stadium";
    EXPECT_EQ(PlayFrameField(day, 240, "weather"), "0");
}

TEST(MatchPlayTool, TracesBothKitColoursTheOfficialsColourAndTheKitCensus) {
    // Team 85 plays in gold, team 93 in its blue away kit: the officials may wear neither blue nor yellow.
    // Two touches end the walk-out, so that frame 240 is the kick-off with footballers of both sides in view.
    std::string out;
    ASSERT_EQ(RunMatchPlay("--home 85 --away 93 --frames 240 --census --tap 512,300@222 --tap 512,300@232", out), 0);
    std::istringstream text(out);
    std::string line, last;
    while (std::getline(text, line))
        if (line.rfind("frame=", 0) == 0)
            last = line;
    const size_t at = last.find(" kits=");
    ASSERT_NE(at, std::string::npos) << last;
    int k[2][3] = {}, ref = -1;
    double census[2] = {-1, -1};
    ASSERT_EQ(std::sscanf(last.c_str() + at, " kits=%d,%d,%d/%d,%d,%d ref=%d kit0=%lf kit1=%lf", &k[0][0], &k[0][1],
                          &k[0][2], &k[1][0], &k[1][1], &k[1][2], &ref, &census[0], &census[1]),
              9)
        << last;
    EXPECT_GT(k[0][0], 200);
    EXPECT_LT(k[0][2], 60);
    EXPECT_GT(k[1][2], 150);
    EXPECT_EQ(KitCompose::KitColourClass(k[0]), 8);
    EXPECT_EQ(KitCompose::KitColourClass(k[1]), 1);
    EXPECT_EQ(ref, 0) << "black: blue and yellow are both ruled out";
    for (double share : census) {
        EXPECT_GE(share, 0);
        EXPECT_LE(share, 100);
    }
    // Within the outfield footballers' outlines each side's own kit colour shows, in light and shade
    // (about 18 % gold and 29 % blue here; untextured bodies, or one side drawn in the other's kit,
    // bring that side under 1 %).
    for (const char* side : {" worn0=", " worn1="}) {
        const size_t w = last.find(side);
        ASSERT_NE(w, std::string::npos) << side << " " << last;
        EXPECT_GE(std::atof(last.c_str() + w + std::strlen(side)), 8.0) << side << " " << last;
    }
}

// The worn-kit census counts each pixel inside the footballers' outlines once, leaves out what lies
// outside the picture, has no figure without a pixel inside, and knows a kit in light and shade. A 20 x 10 grey picture
// with a red block at x 2-5, y 2-7 (24 pixels).
TEST(MatchPlayCensus, TheWornKitShareCountsEachPixelInsideTheOutlinesOnce) {
    const int w = 20, h = 10, red[3] = {200, 0, 0};
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 128);
    for (int y = 2; y <= 7; ++y)
        for (int x = 2; x <= 5; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = 200, p[1] = 0, p[2] = 0;
        }
    using B = Census::Box;
    const struct {
        const char* name;
        std::vector<B> boxes;
        double share;
    } cases[] = {
        {"the block", {B{2, 2, 5, 7}}, 100},
        {"twice as wide", {B{2, 2, 9, 7}}, 50},
        // Counted twice this would read 48 of 72.
        {"overlapping boxes", {B{2, 2, 5, 7}, B{2, 2, 9, 7}}, 50},
        {"over the left edge", {B{-5, 2, 3, 7}}, 50},
        {"over the bottom edge", {B{2, 5, 5, 30}}, 60},
        {"outside the picture", {B{25, 2, 30, 7}, B{2, -9, 5, -1}}, -1},
        {"no footballer", {}, -1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Census::ShareInBoxes(rgba, w, h, c.boxes, red), c.share) << c.name;
    // A kit in shade keeps its hue; grass, grey, near black and another kit do not.
    const struct {
        uint8_t pixel[3];
        int kit[3];
        bool near;
    } hues[] = {{{200, 0, 0}, {200, 0, 0}, true},       {{100, 8, 4}, {200, 0, 0}, true},
                {{101, 81, 2}, {232, 196, 0}, true},    {{15, 34, 80}, {32, 72, 168}, true},
                {{37, 84, 29}, {232, 196, 0}, false},   {{128, 128, 128}, {200, 0, 0}, false},
                {{30, 2, 2}, {200, 0, 0}, false},       {{32, 72, 168}, {232, 196, 0}, false},
                {{133, 100, 74}, {232, 196, 0}, false}, {{20, 20, 24}, {10, 10, 10}, true}};
    for (const auto& c : hues)
        EXPECT_EQ(Census::NearHue(c.pixel, c.kit), c.near)
            << int{c.pixel[0]} << "," << int{c.pixel[1]} << "," << int{c.pixel[2]} << " kit " << c.kit[0];
    EXPECT_DOUBLE_EQ(Census::ShareInBoxes({}, w, h, {B{2, 2, 5, 7}}, red), -1) << "a picture too small";
    // A footballer 60 pixels tall is 20 wide about his centre line.
    const B b = Census::Outline(100, 40, 100);
    EXPECT_EQ(std::make_tuple(b.x0, b.y0, b.x1, b.y1), std::make_tuple(90, 40, 110, 100));
}

TEST(MatchPlayTool, NoDisplayIsOneLineAndExitOne) {
    std::string out, err;
    const int status = RunToolSplit(std::string("SDL_VIDEODRIVER=none ") + ELEVEN_MATCHPLAY_TOOL, "--frames 3", out, err);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "") << "nothing on stdout";
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("cannot start video"), std::string::npos) << err;
}

// A match is heard: its sound requests are traced among the frame lines, and the mix reaches SDL's
// disk driver to the end of the run: the walk-out's music, then, past the kick-off that stops it, the
// crowd and the effects. A friendly, not a training kind: training keeps the crowd silent. The run
// ends before the crowd's first chant (400 frames after the crowd starts), so its last two seconds are
// the crowd's noise, told from music and chants by a flat spectrum between 200 and 3000 Hz (there the
// crowd measures about 0.5, a chant over it 0.25).
// The frames of the goal in the sound test's run whose net is pictured: moving, and nearly settled. The
// run plays seed 6, the lowest whose home side scores early enough for both pictures.
constexpr int kNetMovingFrame = 559, kNetSettledFrame = 579;

std::string NetShot(const TempDir& dir, int frame) {
    return (dir.path() / ("net" + std::to_string(frame) + ".png")).string();
}

// Pictures of those frames from a camera beside the goal at positive x (the home side scores it), looking
// at its net.
std::string NetShots(const TempDir& dir) {
    std::string args;
    for (int frame : {kNetMovingFrame, kNetSettledFrame})
        args += " --screenshot-from " + std::to_string(frame) + ":8000,700,2600:8853,150,0:" + NetShot(dir, frame);
    return args;
}

TEST(MatchPlayTool, AMatchIsHeardThroughSdlsAudio) {
    TempDir dir("matchplay-heard");
    const std::string recording = (dir.path() / "match.raw").string();
    std::string out;
    ASSERT_EQ(RunToolAt(HeadlessPrefix() + "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + recording + " " + ELEVEN_MATCHPLAY_TOOL,
                        "--kind 0 --control 2 --speed 3 --frames 622 --seed 6 --trace-sound" + NetShots(dir), out),
              0);
    EXPECT_NE(out.find("\nmusic "), std::string::npos) << "the match's music was asked for";
    EXPECT_TRUE(out.find("\nsfx 49\n") != std::string::npos || out.find("\nsfx 78\n") != std::string::npos)
        << "a crowd loop was asked for";
    const std::vector<short> samples = DiskRecording::Read(recording);
    const size_t frames = samples.size() / 2, lastTwoSeconds = 2 * DiskRecording::kRate;
    ASSERT_GT(frames, lastTwoSeconds);
    EXPECT_GE(DiskRecording::Rms(samples, frames - lastTwoSeconds, frames), 0.02) << "the last two seconds are heard";
    EXPECT_GE(DiskRecording::SpectralFlatness(samples, frames - lastTwoSeconds, frames, 200, 3000), 0.3)
        << "the crowd's noise, not music";
    // The same run's first goal shakes the net it goes into: planes move from the frames about the
    // goal's count on.
    const std::vector<Line> lines = Lines(out);
    size_t goal = 0;
    while (goal < lines.size() && (lines[goal].score.empty() || lines[goal].score == "0-0"))
        ++goal;
    ASSERT_LT(goal, lines.size()) << "no goal in this run any more: pick a run that scores";
    int moving = 0;
    for (size_t i = goal > 10 ? goal - 10 : 0; i < std::min(lines.size(), goal + 20); ++i)
        moving += !lines[i].net.empty() && lines[i].net != "0" ? 1 : 0;
    EXPECT_GE(moving, 10) << "the net moves as the goal goes in (frame " << lines[goal].frame << ")";
    // Seen from beside that goal, the back of the net bulges around the ball just after the goal and has
    // nearly settled 20 frames later: the net's box differs between the two pictures. Without the hit
    // only the ball's roll and the light change there (under 2 % of the box).
    ASSERT_EQ(lines[goal].frame, 557) << "the pictures are taken for the goal at frame 557";
    const Picture moved = ReadPicture(NetShot(dir, kNetMovingFrame)), settled = ReadPicture(NetShot(dir, kNetSettledFrame));
    ASSERT_EQ(moved.width, 1024);
    ASSERT_EQ(settled.width, 1024);
    EXPECT_GT(ChangedShare(moved, settled, 400, 240, 230, 230), 0.15) << "the bulge shows in the goal's net";
}

} // namespace

namespace {

// The first team of content/kits/teams.txt whose home (kit 0) or away (kit 1) kit is a plain shirt of the
// colour; -1 when none is.
int TeamInPlain(int kit, const std::string& colour) {
    std::ifstream in(ELEVEN_KIT_TEAMS);
    for (std::string line; std::getline(in, line);) {
        int id = -1;
        char pattern[2][16] = {}, shirt[2][16] = {};
        if (std::sscanf(line.c_str(), "%d home %15s %15s %*s %*s %*s %*s away %15s %15s", &id, pattern[0], shirt[0],
                        pattern[1], shirt[1]) == 5 &&
            std::string(pattern[kit]) == "plain" && colour == shirt[kit])
            return id;
    }
    return -1;
}

// The crowd fields of a frame's census line; share -1 when absent.
Census::Crowd CrowdOf(const std::string& out, int frame) {
    Census::Crowd c;
    c.share[0] = c.share[1] = -1;
    std::istringstream in(out);
    const std::string prefix = "census frame=" + std::to_string(frame) + " ";
    for (std::string text; std::getline(in, text);) {
        const size_t at = text.find(" crowd0=");
        if (text.rfind(prefix, 0) == 0 && at != std::string::npos)
            std::sscanf(text.c_str() + at, " crowd0=%lf crowd1=%lf crowdcolours=%d", &c.share[0], &c.share[1], &c.colours);
    }
    return c;
}

// The crowd= and figures= fields of a frame's line; -1 when absent.
void CrowdFields(const std::string& out, int frame, int& groups, int& figures) {
    groups = figures = -1;
    std::istringstream in(out);
    const std::string prefix = "frame=" + std::to_string(frame) + " ";
    for (std::string text; std::getline(in, text);) {
        const size_t at = text.find(" crowd=");
        if (text.rfind(prefix, 0) == 0 && at != std::string::npos)
            std::sscanf(text.c_str() + at, " crowd=%d figures=%d", &groups, &figures);
    }
}

// Pixels that differ between two pictures above the first mostly green row of the first.
int StandDifference(const Picture& a, const Picture& b) {
    int rows = a.height / 2;
    for (int y = 0; y < a.height; ++y) {
        int green = 0;
        for (int x = 0; x < a.width; ++x)
            green += Census::IsGreen(a.At(x, y)) ? 1 : 0;
        if (2 * green > a.width) {
            rows = y;
            break;
        }
    }
    int changed = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < a.width; ++x)
            changed += std::memcmp(a.At(x, y), b.At(x, y), 3) != 0 ? 1 : 0;
    return changed;
}

} // namespace

// Two teams in kits of different hues: the far stand's crowd wears both colours in many shades and moves
// from frame to frame; with the crowd switched off (tuning 458) neither colour is there to count.
TEST(MatchPlayTool, TheFarStandsCrowdWearsBothKitsAndMoves) {
    const int home = TeamInPlain(0, "red"), away = TeamInPlain(1, "blue");
    ASSERT_GE(home, 0);
    ASSERT_GE(away, 0);
    TempDir dir("matchplay-crowd");
    const std::string a = (dir.path() / "a.png").string(), b = (dir.path() / "b.png").string();
    const std::string args = "--home " + std::to_string(home) + " --away " + std::to_string(away) +
                             " --frames 240 --census --pin-camera 0,600,5000:0,1500,-7000 --screenshot 230:" + a +
                             " --screenshot 240:" + b;
    std::string out, off;
    ASSERT_EQ(RunMatchPlay(args, out), 0);
    const Census::Crowd c = CrowdOf(out, 240);
    EXPECT_GE(c.share[0], 3.0) << out.substr(out.size() > 600 ? out.size() - 600 : 0);
    EXPECT_GE(c.share[1], 3.0);
    EXPECT_GE(c.colours, 12);
    int groups = 0, figures = 0;
    CrowdFields(out, 240, groups, figures);
    EXPECT_GT(groups, 0);
    EXPECT_GE(figures, 0);
    EXPECT_GT(StandDifference(ReadPicture(a), ReadPicture(b)), 500);

    ASSERT_EQ(RunMatchPlay(args + " --tune 458=0", off), 0);
    CrowdFields(off, 240, groups, figures);
    EXPECT_EQ(groups, 0);
    const Census::Crowd none = CrowdOf(off, 240);
    EXPECT_LT(none.share[0] + none.share[1], (c.share[0] + c.share[1]) / 2);
}

// A frame's coachshot line: the coaches drawn and each coach's chest in the picture (x -1 for one
// behind the camera); drawn -1 when the line is missing.
struct CoachShot {
    int drawn = -1;
    int x[2] = {-1, -1}, y[2] = {-1, -1};
};

CoachShot CoachShotOf(const std::string& out, int frame) {
    CoachShot c;
    const std::string head = "coachshot frame=" + std::to_string(frame) + " ";
    const size_t at = out.find(head);
    if (at == std::string::npos)
        return c;
    const std::string line = out.substr(at, out.find('\n', at) - at);
    std::sscanf(line.c_str() + head.size(), "drawn=%d", &c.drawn);
    for (int side = 0; side < 2; ++side) {
        const size_t p = line.find(" " + std::to_string(side) + "=");
        if (p == std::string::npos || std::sscanf(line.c_str() + p + 3, "%d,%d", &c.x[side], &c.y[side]) != 2)
            c.x[side] = c.y[side] = -1;
    }
    return c;
}

// Along the far touchline towards the home bench: the dugout with its substitutes and a cameraman by the
// corner are drawn; with the tuning switches Coach&Bench (454) and Cam&Secu (455) off they are gone. In
// the walk-out the home coach sits before his dugout: the frame before, drawn without the coaches, lacks
// his figure at his projected place.
TEST(MatchPlayTool, TheTouchlineShowsTheBenchAndACameraman) {
    TempDir dir("matchplay-touchline");
    const std::string on = (dir.path() / "on.png").string(), off = (dir.path() / "off.png").string();
    const std::string bare = (dir.path() / "bare.png").string();
    const std::string args = "--frames 240 --pin-camera 0,250,-4800:-4500,150,-6400 --screenshot 240:";
    std::string withFigures, without;
    ASSERT_EQ(RunMatchPlay(args + on + " --hide-coaches 239 --screenshot 239:" + bare, withFigures), 0);
    const CoachShot coach = CoachShotOf(withFigures, 240);
    const size_t line = withFigures.find("frame=240 ");
    ASSERT_NE(line, std::string::npos);
    EXPECT_NE(withFigures.substr(line, withFigures.find('\n', line) - line).find(" state=15 "), std::string::npos)
        << "the walk-out";
    EXPECT_EQ(coach.drawn, 1) << "the home coach; the away bench is behind the camera";
    ASSERT_GE(coach.x[0], 40) << withFigures.substr(withFigures.size() > 800 ? withFigures.size() - 800 : 0);
    ASSERT_LT(coach.x[0], 1024 - 40);
    {
        // Over the advertising boards before him: his head and shoulders above his chest's point.
        const Picture shown = ReadPicture(on), hidden = ReadPicture(bare);
        ASSERT_EQ(shown.width, hidden.width);
        int figure = 0;
        for (int y = std::max(0, coach.y[0] - 90); y < std::min(shown.height, coach.y[0] + 10); ++y)
            for (int x = coach.x[0] - 16; x <= coach.x[0] + 16; ++x)
            {
                // A plain change of colour: the frame-to-frame flicker of the scene around him stays
                // well below it.
                const uint8_t *a = shown.At(x, y), *b = hidden.At(x, y);
                figure += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 90 ? 1 : 0;
            }
        // About a third of the box is his figure; without him a few dozen pixels change.
        EXPECT_GE(figure, 400) << "the coach's figure at (" << coach.x[0] << ", " << coach.y[0] << ")";
    }
    ASSERT_EQ(RunMatchPlay(args + off + " --tune 454=0 --tune 455=0", without), 0);
    int groups = 0, figures = 0, groupsOff = 0, figuresOff = 0;
    CrowdFields(withFigures, 240, groups, figures);
    CrowdFields(without, 240, groupsOff, figuresOff);
    EXPECT_GE(figures - figuresOff, 2) << "a bench and a cameraman at least";
    EXPECT_EQ(CoachShotOf(without, 240).drawn, 0) << "the coaches go with their benches";
    const Picture a = ReadPicture(on), b = ReadPicture(off);
    ASSERT_EQ(a.width, b.width);
    int changed = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            changed += std::memcmp(a.At(x, y), b.At(x, y), 3) != 0 ? 1 : 0;
    EXPECT_GT(changed, 5000);
}

// The value of a field "name=N" of frame's line (-1 when the line or the field is missing).
int PlayFrameField(const std::string& out, int frame, const char* name) {
    std::istringstream in(out);
    const std::string prefix = "frame=" + std::to_string(frame) + " ", key = std::string(" ") + name + "=";
    for (std::string text; std::getline(in, text);) {
        const size_t at = text.find(key);
        if (text.rfind(prefix, 0) == 0 && at != std::string::npos)
            return std::atoi(text.c_str() + at + key.size());
    }
    return -1;
}

// The pixels of a box from a coach's projected chest up over his head that change between a picture and
// the frame before it drawn without the coaches (a dark suit before a dark advertising board changes little,
// so any visible change counts: with the camera pinned the scene around him is still). The box stops
// above his feet: the walk-out's long shadows below him change with his height too.
int CoachFigurePixels(const Picture& shown, const Picture& hidden, int x, int y) {
    int n = 0;
    for (int py = std::max(0, y - 36); py < std::min(shown.height, y - 3); ++py)
        for (int px = std::max(0, x - 12); px <= std::min(shown.width - 1, x + 12); ++px) {
            const uint8_t *a = shown.At(px, py), *b = hidden.At(px, py);
            n += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24 ? 1 : 0;
        }
    return n;
}

// High over the halfway line, looking down at the far touchline: both benches in one picture. At the
// walk-out both coaches sit before their dugouts. Two touches end the walk-out and a goal is put in for
// the home side: its coach comes out to the touchline for the decision, and in the celebration that
// follows (the goal's caption and rating on screen) the other coach is up at his bench. At each moment
// both coaches' figures are found at their projected places, against the frame before drawn without
// the coaches.
TEST(MatchPlayTool, BothBenchesShowTheirCoachesAtTheWalkOutAndAfterAGoal) {
    TempDir dir("matchplay-coaches");
    struct Moment {
        const char* name;
        int frame, state;
        const char* score;
    };
    const Moment moments[] = {{"the walk-out", 240, 15, "0-0"}, {"after the goal", 370, 2, "1-0"}};
    std::string args = "--kind 0 --control 2 --frames 370 --pin-camera 0,3000,0:0,0,-6135 --tap 512,300@242 "
                       "--tap 512,300@252 --goal 0@262";
    auto shot = [&](int frame) { return (dir.path() / (std::to_string(frame) + ".png")).string(); };
    for (const Moment& m : moments)
        args += " --hide-coaches " + std::to_string(m.frame - 1) + " --screenshot " + std::to_string(m.frame - 1) + ":" +
                shot(m.frame - 1) + " --screenshot " + std::to_string(m.frame) + ":" + shot(m.frame);
    std::string out;
    ASSERT_EQ(RunMatchPlay(args, out), 0);
    CoachShot at[2];
    for (int i = 0; i < 2; ++i) {
        const Moment& m = moments[i];
        SCOPED_TRACE(m.name);
        EXPECT_EQ(PlayFrameField(out, m.frame, "state"), m.state);
        const size_t line = out.find("frame=" + std::to_string(m.frame) + " ");
        ASSERT_NE(line, std::string::npos);
        EXPECT_NE(out.substr(line, out.find('\n', line) - line).find(std::string(" score=") + m.score + " "),
                  std::string::npos)
            << "score " << m.score;
        at[i] = CoachShotOf(out, m.frame);
        EXPECT_EQ(at[i].drawn, 2);
        const Picture shown = ReadPicture(shot(m.frame)), hidden = ReadPicture(shot(m.frame - 1));
        ASSERT_EQ(shown.width, hidden.width);
        for (int side = 0; side < 2; ++side) {
            ASSERT_GE(at[i].x[side], 12) << "coach " << side << " in the picture";
            ASSERT_LT(at[i].x[side], shown.width - 12);
            ASSERT_GE(at[i].y[side], 36);
            ASSERT_LT(at[i].y[side], shown.height);
            const int figure = CoachFigurePixels(shown, hidden, at[i].x[side], at[i].y[side]);
            // He fills a third to a half of the box (285-430 of its 825 pixels measured); with the
            // coaches' drawing switched off none change.
            EXPECT_GE(figure, 150) << "coach " << side << " at (" << at[i].x[side] << ", " << at[i].y[side] << ")";
        }
    }
    EXPECT_GE(std::abs(at[1].y[0] - at[0].y[0]) + std::abs(at[1].x[0] - at[0].x[0]), 10)
        << "the home coach has left his seat";
}

// A goal put in for the away side while the home side has the ball at its kick-off: the celebration's
// camera follows the scorer, the away side's number 11 (the last footballer of its line-up), not the home
// footballer who touched the ball last before it.
TEST(MatchPlayTool, AGoalPutInIsCelebratedAroundItsScorer) {
    std::string out;
    ASSERT_EQ(RunMatchPlay("--kind 0 --control 2 --frames 380 --tap 512,300@242 --tap 512,300@252 --goal 1@290", out),
              0);
    std::istringstream in(out);
    int celebrated = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("frame=289 ", 0) == 0) {
            EXPECT_EQ(Field(line, "owner").substr(0, 2), "0:") << "the home side has the ball before the goal: " << line;
        }
        if (line.rfind("frame=", 0) != 0 || Field(line, "cam") != "10")
            continue;
        int lx = 0, ly = 0, lz = 0, bx = 0, by = 0, bz = 0, hx = 0, hz = 0, ax = 0, az = 0;
        ASSERT_EQ(std::sscanf(Field(line, "look").c_str(), "%d,%d,%d", &lx, &ly, &lz), 3) << line;
        ASSERT_EQ(std::sscanf(Field(line, "scene").c_str(), "%d,%d,%d/%d,%d/%d,%d", &bx, &by, &bz, &hx, &hz, &ax, &az), 7)
            << line;
        // The look-at is in display units, a sixteenth of the world's.
        EXPECT_NEAR(lx * 16, ax, 2048) << line;
        EXPECT_NEAR(lz * 16, az, 2048) << line;
        ++celebrated;
    }
    EXPECT_GT(celebrated, 10) << "the celebration is filmed";
    EXPECT_EQ(PlayFrameField(out, 379, "state"), 2) << "the kick-off after the goal";
}

// A cup match (competition type 0) in the rain in stadium 2, seen towards the west end in the walk-out:
// the giant screen stands on the end stand's roof, the team flags on the south stand's roof, and drops run
// on the lens. Without the cup and with GIANT_SCREEN (33) off the flags and screens are gone.
TEST(MatchPlayTool, TheWalkOutShowsTheGiantScreensTheCupFlagsAndRainOnTheLens) {
    TempDir dir("matchplay-extras");
    const std::string on = (dir.path() / "on.png").string(), off = (dir.path() / "off.png").string();
    const std::string args = "--frames 240 --stadium 2 --weather 1 --pin-camera 3000,1500,-2500:-9000,4000,4500 "
                             "--screenshot 240:";
    std::string withAll, without;
    ASSERT_EQ(RunMatchPlay(args + on + " --competition 0", withAll), 0);
    ASSERT_EQ(RunMatchPlay(args + off + " --tune 33=0", without), 0);
    EXPECT_EQ(PlayFrameField(withAll, 240, "state"), 15);
    EXPECT_EQ(PlayFrameField(withAll, 240, "screens"), 2);
    EXPECT_GE(PlayFrameField(withAll, 240, "flags"), 8);
    EXPECT_GE(PlayFrameField(withAll, 240, "lens"), 1);
    EXPECT_EQ(PlayFrameField(without, 240, "screens"), 0);
    EXPECT_EQ(PlayFrameField(without, 240, "flags"), 0);
    EXPECT_EQ(PlayFrameField(without, 240, "lens"), PlayFrameField(withAll, 240, "lens"));
    const Picture a = ReadPicture(on), b = ReadPicture(off);
    ASSERT_EQ(a.width, b.width);
    // The screen's dark blue panel at the right edge, and the flags over the roof at the left.
    auto panel = [](const Picture& p) {
        int n = 0;
        for (int y = 260; y < 400; ++y)
            for (int x = 870; x < p.width; ++x) {
                const unsigned char* c = p.At(x, y);
                n += c[0] < 50 && c[1] < 60 && c[2] >= 40 && c[2] < 140 && c[2] > c[0] + 20 ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(panel(a), 1500);
    EXPECT_LT(panel(b), 100);
    int flags = 0;
    for (int y = 215; y < 300; ++y)
        for (int x = 20; x < 300; ++x)
            flags += std::memcmp(a.At(x, y), b.At(x, y), 3) != 0 ? 1 : 0;
    EXPECT_GT(flags, 300);
}

// What a frame's line says of the ball and the human's controller: the owner (-1 none) and the
// footballer the controller steers with his place (slot -1 none).
struct Control {
    int state = -1, ownerTeam = -1, ownerSlot = -1, ctl = -1, x = 0, z = 0, side = -1;
    // The arrow over the team-mate the holder would pass to: slot -1 none, its style and anchor.
    int receiverTeam = -1, receiverSlot = -1, receiverStyle = -1, receiverX = 0, receiverY = 0;
};

std::vector<Control> ControlLines(const std::string& out) {
    std::vector<Control> lines;
    std::istringstream in(out);
    for (std::string text; std::getline(in, text);) {
        int frame = 0;
        Control c;
        if (std::sscanf(text.c_str(), "frame=%d word=%*d state=%d", &frame, &c.state) != 2)
            continue;
        const size_t owner = text.find(" owner=");
        if (owner != std::string::npos)
            std::sscanf(text.c_str() + owner, " owner=%d:%d", &c.ownerTeam, &c.ownerSlot);
        const size_t ctl = text.find(" ctl=");
        if (ctl != std::string::npos)
            std::sscanf(text.c_str() + ctl, " ctl=%d cpos=%d,%d", &c.ctl, &c.x, &c.z);
        const size_t receiver = text.find(" receiver=");
        if (receiver != std::string::npos)
            std::sscanf(text.c_str() + receiver, " receiver=%d:%d:%d@%d,%d", &c.receiverTeam, &c.receiverSlot,
                        &c.receiverStyle, &c.receiverX, &c.receiverY);
        const size_t side = text.find(" side=");
        if (side != std::string::npos)
            std::sscanf(text.c_str() + side, " side=%d", &c.side);
        lines.push_back(c);
    }
    return lines;
}

// A person's match on screen: two touches cut the walk-out short, the kick-off then waits for the
// person's side; the pass key kicks off to the partner, a second pass reaches a team-mate and the
// controller follows the ball, and a drag on the on-screen pad moves the controlled footballer. The
// team-mate a pass would go to carries his arrow.
TEST(MatchPlayTool, APersonKicksOffPassesAndSteersWithThePadAndControlFollowsTheBall) {
    std::string out;
    TempDir dir("matchplay-person");
    const std::string kickOff = (dir.path() / "kickoff.png").string();
    ASSERT_EQ(RunMatchPlay("--kind 0 --control 1 --frames 460 --tap 512,300@222 --tap 512,300@232 --key 0x1@300 "
                           "--key 0x1@350 --drag 128,403:200,403@420+30 --screenshot 250:" + kickOff,
                           out),
              0);
    const std::vector<Control> f = ControlLines(out); // f[n] is frame n + 1
    ASSERT_EQ(f.size(), 460u);
    auto at = [&](int frame) -> const Control& { return f[static_cast<size_t>(frame - 1)]; };
    // The second touch ends the walk-out: the person's side kicks off and the controller holds the taker.
    EXPECT_EQ(at(232).state, 3);
    EXPECT_EQ(at(232).side, 0) << "the person's side kicks off";
    const int taker = at(232).ctl;
    EXPECT_EQ(at(232).ownerTeam, 0);
    EXPECT_EQ(at(232).ownerSlot, taker);
    // While he waits, his kick-off partner carries the plain receiver's arrow (a light blue triangle
    // over him).
    const Control& waiting = at(250);
    EXPECT_EQ(waiting.receiverTeam, 0);
    EXPECT_NE(waiting.receiverSlot, -1);
    EXPECT_NE(waiting.receiverSlot, taker);
    EXPECT_EQ(waiting.receiverStyle, 1);
    const Picture shot = ReadPicture(kickOff);
    int blue = 0;
    for (int y = std::max(0, waiting.receiverY - 60); y < std::min(600, waiting.receiverY + 5); ++y)
        for (int x = std::max(0, waiting.receiverX - 20); x < std::min(1024, waiting.receiverX + 20); ++x) {
            const uint8_t* p = shot.At(x, y);
            blue += p[2] > 200 && p[1] > 150 && p[0] < 120;
        }
    EXPECT_GE(blue, 40) << "the arrow over " << waiting.receiverX << "," << waiting.receiverY;
    // Nobody takes the person's kick-off for him: the kick-off still waits well past the computer's wait.
    for (int frame = 232; frame <= 300; ++frame)
        ASSERT_EQ(at(frame).state, 3) << "frame " << frame;
    // The pass key kicks off: play runs and the partner has the ball, steered by the controller.
    int play = -1;
    for (int frame = 301; frame <= 350 && play < 0; ++frame)
        if (at(frame).state == 1)
            play = frame;
    ASSERT_GT(play, 0) << "the pass key at frame 300 kicked off";
    const Control& partner = at(349);
    EXPECT_EQ(partner.ownerTeam, 0);
    EXPECT_NE(partner.ownerSlot, taker);
    // In play the holder's receiver is always another footballer of his side, and none shows while the
    // ball is on its way.
    int marked = 0;
    for (int frame = play; frame <= 349; ++frame) {
        const Control& c = at(frame);
        if (c.receiverSlot < 0)
            continue;
        ++marked;
        EXPECT_EQ(c.receiverTeam, c.ownerTeam) << "frame " << frame;
        EXPECT_NE(c.receiverSlot, c.ownerSlot) << "frame " << frame;
    }
    EXPECT_GE(marked, 10);
    EXPECT_EQ(partner.ctl, partner.ownerSlot) << "control followed the ball";
    // The second pass: a team-mate receives it and the controller switched to him.
    int received = -1;
    for (int frame = 352; frame <= 419 && received < 0; ++frame)
        if (at(frame).ownerTeam == 0 && at(frame).ownerSlot >= 0 && at(frame).ownerSlot != partner.ownerSlot)
            received = frame;
    ASSERT_GT(received, 0) << "the pass from frame 350 reached a team-mate";
    const int mate = at(received).ownerSlot;
    EXPECT_EQ(at(received).ctl, mate);
    EXPECT_EQ(at(received - 10).ownerTeam, -1) << "the ball on its way";
    EXPECT_EQ(at(received - 10).ctl, mate) << "control switched to the receiver before the ball arrived";
    // The pad dragged to the right runs him up the pitch (side 0 attacks +x).
    EXPECT_EQ(at(460).ctl, mate);
    const int dx = at(460).x - at(420).x, dz = at(460).z - at(420).z;
    EXPECT_GT(dx, 2000) << "the drag moved the controlled footballer";
    EXPECT_LT(std::abs(dz), dx);
}

// A person at a desktop plays from the keyboard alone, every input a key line of the script (no touch):
// Space twice cuts the walk-out short, B's key takes the kick-off and passes, the pad's right key runs
// the receiver up the pitch with the ball, A's key held charges the shot, and at a throw-in and a corner
// (forced through the test menu) the tilt and shake keys throw and B's key held charges the cross.
TEST(MatchPlayTool, APersonPlaysTheMatchOnTheKeyboardAlone) {
    TempDir dir("matchplay-keys");
    std::ofstream(dir / "keys.txt") << ("240 keydown Space\n241 keyup Space\n262 keydown Space\n263 keyup Space\n"
                                "300 keydown K\n302 keyup K\n"         // the kick-off
                                "350 keydown K\n352 keyup K\n"         // a pass
                                "420 keydown D\n540 keyup D\n"         // a run to the right
                                "545 keydown J\n560 keyup J\n"         // a shot
                                "690 keydown H\n700 keyup H\n705 keydown R\n706 keyup R\n" // the throw-in
                                "800 keydown Space\n801 keyup Space\n890 keydown K\n905 keyup K\n"); // the corner
    std::string out;
    ASSERT_EQ(RunMatchPlay("--kind 0 --control 1 --frames 960 --input-script " + (dir / "keys.txt") +
                               " --gesture 600 --cheat 17@602 --cheat 0@604 --gesture 760 --cheat 17@762 --cheat 2@764",
                           out),
              0);
    const std::vector<Control> f = ControlLines(out); // f[n] is frame n + 1
    ASSERT_EQ(f.size(), 960u);
    auto at = [&](int frame) -> const Control& { return f[static_cast<size_t>(frame - 1)]; };
    std::vector<int> gauge;
    {
        std::istringstream in(out);
        for (std::string text; std::getline(in, text);)
            if (text.rfind("frame=", 0) == 0) {
                const size_t g = text.find(" gauge=");
                gauge.push_back(g == std::string::npos ? -1 : std::atoi(text.c_str() + g + 7));
            }
    }
    ASSERT_EQ(gauge.size(), 960u);
    auto gaugeAt = [&](int frame) { return gauge[static_cast<size_t>(frame - 1)]; };
    // The first frame from `from` to `to` where the test holds; -1 when none.
    auto first = [&](int from, int to, auto test) {
        for (int frame = from; frame <= to; ++frame)
            if (test(at(frame)))
                return frame;
        return -1;
    };

    // The walk-out ends at the second Space; the person's side kicks off and waits for him.
    EXPECT_EQ(at(261).state, 15);
    ASSERT_EQ(at(262).state, 3) << "Space cut the walk-out short";
    EXPECT_EQ(at(262).side, 0);
    const int taker = at(299).ctl;
    EXPECT_EQ(at(299).ownerTeam, 0);
    EXPECT_EQ(at(299).ownerSlot, taker);
    for (int frame = 262; frame <= 300; ++frame)
        ASSERT_EQ(at(frame).state, 3) << "frame " << frame << ": the kick-off waits for the person";
    const int play = first(301, 340, [](const Control& c) { return c.state == 1; });
    ASSERT_GT(play, 0) << "B's key took the kick-off";

    // The partner passes on B's key: a team-mate receives and the controller follows him.
    const int partner = at(349).ownerSlot;
    EXPECT_EQ(at(349).ownerTeam, 0);
    EXPECT_NE(partner, taker);
    const int received = first(353, 419, [&](const Control& c) { return c.ownerTeam == 0 && c.ownerSlot >= 0 && c.ownerSlot != partner; });
    ASSERT_GT(received, 0) << "the pass at 350 reached a team-mate";
    const int runner = at(received).ownerSlot;
    EXPECT_EQ(at(419).ctl, runner);

    // Held right, he runs up the pitch (side 0 attacks +x) with the ball at his feet.
    for (int frame = 420; frame <= 540; frame += 20) {
        EXPECT_EQ(at(frame).ownerTeam, 0) << "frame " << frame;
        EXPECT_EQ(at(frame).ownerSlot, runner) << "frame " << frame;
        EXPECT_EQ(at(frame).ctl, runner) << "frame " << frame;
    }
    const int dx = at(540).x - at(420).x, dz = at(540).z - at(420).z;
    EXPECT_GT(dx, 20000) << "the right key ran him forward";
    EXPECT_LT(std::abs(dz), dx / 4);

    // A's key held charges the shot's gauge; released, the ball leaves his feet.
    EXPECT_EQ(gaugeAt(544), 0);
    EXPECT_GT(gaugeAt(559), 0) << "the gauge charges while A's key is held";
    EXPECT_GT(first(561, 600, [](const Control& c) { return c.ownerTeam < 0; }), 0) << "he shot";

    // The throw-in: his side's thrower holds the ball on the line and waits, until the shake throws.
    EXPECT_EQ(at(604).state, 4);
    EXPECT_EQ(at(604).side, 0);
    const int thrower = at(690).ctl;
    EXPECT_EQ(at(690).ownerTeam, 0);
    EXPECT_EQ(at(690).ownerSlot, thrower);
    EXPECT_EQ(std::abs(at(690).z), 89344) << "on the touch line";
    for (int frame = 604; frame <= 705; ++frame)
        ASSERT_EQ(at(frame).state, 4) << "frame " << frame << ": the throw-in waits for the person";
    const int thrown = first(706, 740, [](const Control& c) { return c.state == 1; });
    ASSERT_GT(thrown, 0) << "the shake key threw it in";
    EXPECT_EQ(at(thrown).ownerTeam, -1) << "the ball in the air";
    EXPECT_NE(first(thrown, thrown + 10, [&](const Control& c) { return c.ctl != thrower; }), -1)
        << "control went to the team-mate it was thrown to";

    // The corner: the placing waits for a tap, which Space gives; his side's taker holds the ball in the
    // corner until B's key, held, charges the cross, and its release takes the corner.
    EXPECT_EQ(at(799).state, 19);
    ASSERT_EQ(at(801).state, 6) << "Space went on from the placing";
    EXPECT_EQ(at(801).side, 0);
    const int cornerTaker = at(889).ctl;
    EXPECT_EQ(at(889).ownerTeam, 0);
    EXPECT_EQ(at(889).ownerSlot, cornerTaker);
    EXPECT_GT(std::abs(at(889).x), 120000) << "at the corner flag";
    for (int frame = 801; frame <= 905; ++frame)
        ASSERT_EQ(at(frame).state, 6) << "frame " << frame << ": the corner waits for the person";
    EXPECT_EQ(gaugeAt(889), 0);
    EXPECT_GT(gaugeAt(905), 0) << "the cross charges while B's key is held";
    const int crossed = first(906, 960, [](const Control& c) { return c.state == 1; });
    ASSERT_GT(crossed, 0) << "the corner was taken";
    EXPECT_EQ(at(crossed).ownerTeam, -1);
    EXPECT_NE(out.find("corners=1-0"), std::string::npos);
}

namespace {

// One official on a frame line's officials= field: behaviour, clip frame, place and (assistants) the
// offside line's x.
struct OfficialOnLine {
    int behaviour = -1, clip = -1, x = 0, z = 0, line = 0;
    bool hasLine = false;
};

// The four officials of a frame line; false when the field is missing or malformed.
bool OfficialsOf(const std::string& text, OfficialOnLine (&o)[4]) {
    const std::string field = Field(text, "officials");
    size_t from = 0;
    for (int k = 0; k < 4; ++k) {
        const size_t end = k < 3 ? field.find(';', from) : field.size();
        if (end == std::string::npos)
            return false;
        const std::string one = field.substr(from, end - from);
        int used = 0;
        if (std::sscanf(one.c_str(), "%d:%d@%d,%d%n", &o[k].behaviour, &o[k].clip, &o[k].x, &o[k].z, &used) != 4)
            return false;
        o[k].hasLine = std::sscanf(one.c_str() + used, "/%d", &o[k].line) == 1;
        from = end + 1;
    }
    return true;
}

// An official's feet (x, y) and shoulder row in a screenshot, from its officialshot line; false when the
// line is missing or he was behind the camera.
bool OfficialInShot(const std::string& out, int frame, int type, int& x, int& y, int& shoulder) {
    std::istringstream in(out);
    const std::string prefix = "officialshot frame=" + std::to_string(frame) + " ";
    const std::string key = " " + std::to_string(type) + "=";
    for (std::string text; std::getline(in, text);) {
        if (text.rfind(prefix, 0) != 0)
            continue;
        const size_t at = text.find(key);
        return at != std::string::npos && std::sscanf(text.c_str() + at + key.size(), "%d,%d,%d", &x, &y, &shoulder) == 3;
    }
    return false;
}

// Pixels of the figure, not of the grass behind: neither grass green nor the white of the lines.
bool FigurePixel(const uint8_t* p) {
    const bool green = p[1] > p[0] + 20 && p[1] > p[2] + 20;
    return !green;
}

// The red of the assistant's flag (its cloth is red and yellow quarters), lit or in shade; neither the
// grass, the officials' kits, skin nor the pitch lines come near it.
bool FlagRedPixel(const uint8_t* p) { return p[0] > 120 && p[1] < 90 && p[2] < 90 && p[0] > 2 * p[1] && p[0] > 2 * p[2]; }

// The figure's pixels in a box beside his head and above his shoulders (clear of the shoulders' tops and
// of his shadow), both sides, where an arm is only when it is raised; those of his body (the middle
// between shoulders and feet), that show he is in the picture at all; and the flag's red above his
// shoulders (up to a figure's height above them, where the raised flag is) and below them beside his
// legs (where he carries it lowered).
struct ArmCount {
    int raised = 0, body = 0, bodyBox = 0, flagAbove = 0, flagBelow = 0;
    int flagAboveLeft = 0, flagAboveRight = 0; // the raised flag's pixels left and right of his middle
};
ArmCount CountArm(const ToolPicture& p, int x, int y, int shoulder) {
    ArmCount c;
    const int h = y - shoulder; // the feet to the shoulders, in rows
    for (int py = std::max(0, shoulder - h * 13 / 10); py < y && py < p.height; ++py)
        for (int px = std::max(0, x - h * 13 / 10); px <= x + h * 13 / 10 && px < p.width; ++px) {
            if (!FlagRedPixel(p.At(px, py)))
                continue;
            if (py < shoulder - h * 15 / 100) {
                ++c.flagAbove;
                ++(px < x ? c.flagAboveLeft : c.flagAboveRight);
            } else if (py > shoulder + h * 30 / 100)
                ++c.flagBelow;
        }
    for (int py = std::max(0, shoulder - h * 45 / 100); py < shoulder - h * 5 / 100 && py < p.height; ++py)
        for (int px = std::max(0, x - h * 60 / 100); px <= x + h * 60 / 100 && px < p.width; ++px)
            if (std::abs(px - x) >= h * 18 / 100 && FigurePixel(p.At(px, py)))
                ++c.raised;
    for (int py = std::max(0, shoulder + h / 10); py < shoulder + h / 2 && py < p.height; ++py)
        for (int px = std::max(0, x - h / 10); px <= x + h / 10 && px < p.width; ++px) {
            ++c.bodyBox;
            c.body += FigurePixel(p.At(px, py)) ? 1 : 0;
        }
    return c;
}

} // namespace

// A person's whole match on screen, each period shortened to its last minute: the walk-out cut short by
// a touch, his side kicks off with the pass key (pressed every 25 frames from 300, as a player
// keeps passing), the computer's side scores, both halves are played, the computer's side kicks off the
// second, each walk-off gives way to the viewer's touch, the match's highlights after full time to his
// Exit, and the statistics at half and full time lead to the friendly's end: the notice of the
// achievement a first match earns, or the rematch menu.
TEST(MatchPlayTool, APersonsMatchPlaysBothHalvesToTheMenus) {
    std::string args = "--kind 0 --control 1 --half-minutes 1 --go-on 10 --skip-walk-offs --frames 1300 "
                       "--tap 512,300@222 --tap 512,300@232 --goal 1@350";
    for (int frame = 300; frame <= 1300; frame += 25)
        args += " --key 0x1@" + std::to_string(frame);
    std::string out;
    ASSERT_EQ(RunMatchPlay(args, out), 0);
    const std::vector<Line> lines = Lines(out);
    const std::vector<Control> control = ControlLines(out);
    ASSERT_EQ(control.size(), lines.size());
    ASSERT_GT(lines.size(), 300u);
    auto first = [&](int period, int state, size_t from) {
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].period == period && lines[i].state == state)
                return i;
        return lines.size();
    };
    // The person's side kicks off, and only once he passes.
    const size_t kickOff = first(1, 3, 220);
    ASSERT_LT(kickOff, 300u);
    EXPECT_EQ(lines[kickOff].side, 0) << "frame " << lines[kickOff].frame << ": the person's side kicks off";
    const size_t play = first(1, 1, kickOff);
    ASSERT_LT(play, lines.size());
    EXPECT_GE(lines[play].frame, 300) << "the kick-off waits for the pass key";
    // Both halves are played, the person steering a footballer of his side throughout.
    const size_t halfEnd = first(1, 10, play);
    ASSERT_LT(halfEnd, lines.size()) << "the first half ends";
    EXPECT_GE(lines[halfEnd].clock, 540000);
    const size_t secondKickOff = first(2, 3, halfEnd);
    ASSERT_LT(secondKickOff, lines.size()) << "the second half kicks off";
    EXPECT_EQ(lines[secondKickOff].side, 1) << "the computer's side kicks off the second half";
    const size_t secondPlay = first(2, 1, secondKickOff);
    ASSERT_LT(secondPlay, lines.size());
    const size_t fullTime = first(2, 10, secondPlay);
    ASSERT_LT(fullTime, lines.size()) << "full time";
    EXPECT_GE(lines[fullTime].clock, 1080000);
    EXPECT_GT(lines[fullTime].clock, lines[secondPlay].clock) << "the second half's clock runs";
    for (const auto& [from, to] : {std::pair{play, halfEnd}, std::pair{secondPlay, fullTime}}) {
        for (size_t i = from; i < to; ++i) {
            if (lines[i].state == 1) {
                ASSERT_GE(control[i].ctl, 0) << "frame " << lines[i].frame << ": the person steers a footballer";
            }
        }
    }
    // The walk-offs give way to the touch: the statistics show well before an untouched walk-off's
    // 760 frames.
    const std::vector<std::pair<int, int>> menus = MenusShown(out);
    ASSERT_EQ(menus.size(), 3u) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    EXPECT_EQ(menus[0].first, 26);
    EXPECT_GT(menus[0].second, lines[halfEnd].frame);
    EXPECT_LT(menus[0].second, lines[halfEnd].frame + 200) << "the walk-off skipped";
    EXPECT_LT(menus[0].second, lines[secondKickOff].frame);
    EXPECT_EQ(menus[1].first, 26);
    EXPECT_GT(menus[1].second, lines[fullTime].frame);
    EXPECT_LT(menus[1].second, lines[fullTime].frame + 200) << "the walk-off skipped";
    // The goal's highlight shows between full time and its statistics, until the viewer's Exit.
    size_t show = fullTime;
    while (show < lines.size() && lines[show].state != 14)
        ++show;
    ASSERT_LT(show, lines.size()) << "the highlights after full time";
    EXPECT_LT(lines[show].frame, menus[1].second);
    EXPECT_TRUE(menus[2].first == 27 || menus[2].first == 50) << "a friendly ends in the rematch menu";
    EXPECT_GT(menus[2].second, menus[1].second);
    // The frames after the hand-over have no match state to print.
    const size_t gone = out.find(" word=- state=-");
    ASSERT_NE(gone, std::string::npos) << "the match state hands over to the menus";
    int left = -1;
    std::sscanf(out.c_str() + out.rfind("frame=", gone), "frame=%d", &left);
    EXPECT_EQ(left, lines.back().frame + 1) << "no match frame after the hand-over";
    EXPECT_LE(menus[2].second, left);
    const std::vector<std::string> pages = LinesStartingWith(out, "statspage ");
    const std::vector<std::string> stats = LinesStartingWith(out, "stats ");
    ASSERT_EQ(pages.size(), 2u) << "half time and full time";
    ASSERT_EQ(stats.size(), 1u);
    ExpectThePageShowsTheStats(pages[1], stats[0]);
}

// The forced throw-in's cut-scene: its frame is the scene's own close shot (state 19, camera 16) after
// the decision (state 18), the throw-in (state 4) follows the scene, and the picture is filled by the
// staged footballer close to the lens: one side's kit over a third of its middle, where the play camera's
// picture of the last frame of play shows grass.
void CheckTheThrowInsCutScene(const std::vector<Line>& lines, int frame, const Picture& play, const Picture& scene) {
    ASSERT_GE(lines.size(), static_cast<size_t>(frame));
    const Line& l = lines[static_cast<size_t>(frame - 1)];
    ASSERT_EQ(l.frame, frame);
    ASSERT_EQ(l.state, 19) << "the throw-in's cut-scene moved: pick a frame of state 19";
    EXPECT_EQ(l.cam, 16) << "the scene's own shot";
    size_t at = static_cast<size_t>(frame - 1);
    while (at > 0 && lines[at].state == 19)
        --at;
    EXPECT_EQ(lines[at].state, 18) << "frame " << lines[at].frame << ": the decision comes first";
    at = static_cast<size_t>(frame - 1);
    while (at < lines.size() && lines[at].state == 19)
        ++at;
    ASSERT_LT(at, lines.size()) << "the scene ends";
    EXPECT_EQ(lines[at].state, 4) << "frame " << lines[at].frame << ": the throw-in follows its scene";
    ASSERT_EQ(scene.width, 1024);
    ASSERT_EQ(play.width, 1024);
    auto middle = [&](const Picture& p) {
        return std::max(KitShare(p, l.kit0, 320, 150, 704, 600), KitShare(p, l.kit1, 320, 150, 704, 600));
    };
    const double close = middle(scene), before = middle(play);
    testing::Test::RecordProperty("cutscene_kit_share", std::to_string(close));
    EXPECT_GT(close, 35.0) << "the staged footballer fills the middle of the scene's picture";
    EXPECT_LT(before, 10.0) << "the play camera's picture before the stoppage";
}

// A computer-against-computer normal match (two touches end its walk-out) stopped for a throw-in through
// the test menu's forced stoppage (button 70), which goes through the decision as a ball out of play
// does: the assistants raise the flag arm and hold it while the throw-in is signalled, each on his touch
// line level with his offside line. The pictures, on a camera over the touch line at the assistant, show
// his arm beside his head and his flag above it on the held frame, and on the last frame of play no arm
// there and the flag low at his side. The decision is followed by the throw-in's cut-scene, filmed close
// to its footballer, and then by the throw-in.
TEST(MatchPlayTool, AtAThrowInTheAssistantRaisesHisArmLevelWithTheOffsideLine) {
    const int gesture = 245;
    const std::string base = "--kind 0 --control 2 --speed 3 --no-interface --tap 512,300@222 --tap 512,300@232 "
                             "--gesture " + std::to_string(gesture) + " --cheat 70@" + std::to_string(gesture + 2);
    TempDir dir("matchplay-assistant");
    const int sceneFrame = 262;
    const std::string play = (dir.path() / "play.png").string(), scene = (dir.path() / "scene.png").string();
    std::string out;
    ASSERT_EQ(RunMatchPlay(base + " --frames 275 --screenshot " + std::to_string(gesture - 1) + ":" + play +
                               " --screenshot " + std::to_string(sceneFrame) + ":" + scene,
                           out),
              0);
    CheckTheThrowInsCutScene(Lines(out), sceneFrame, ReadPicture(play), ReadPicture(scene));
    auto lineOf = [](const std::string& text, int frame) {
        std::istringstream in(text);
        const std::string prefix = "frame=" + std::to_string(frame) + " ";
        for (std::string t; std::getline(in, t);)
            if (t.rfind(prefix, 0) == 0)
                return t;
        return std::string();
    };
    // The first frame where an assistant holds the throw-in signal: behaviours 43 and 44, the arm up from
    // the clip's frame 5 to 20.
    int held = -1, assistant = -1;
    OfficialOnLine o[4];
    for (int frame = gesture; frame <= 275 && held < 0; ++frame) {
        if (!OfficialsOf(lineOf(out, frame), o) || lineOf(out, frame).find(" state=18 ") == std::string::npos)
            continue;
        for (int k = 1; k <= 2 && held < 0; ++k)
            if ((o[k].behaviour == 43 || o[k].behaviour == 44) && o[k].clip >= 5 && o[k].clip <= 20) {
                held = frame;
                assistant = k;
            }
    }
    ASSERT_GT(held, 0) << "no throw-in signal held after the forced throw-in";
    const int before = gesture - 1;
    ASSERT_NE(lineOf(out, before).find(" state=1 "), std::string::npos) << "play on the frame before: " << lineOf(out, before);
    ASSERT_TRUE(OfficialsOf(lineOf(out, held), o));
    ASSERT_TRUE(o[assistant].hasLine);
    EXPECT_LE(std::abs(o[assistant].x - o[assistant].line), 4800)
        << "assistant " << assistant << " at x " << o[assistant].x << ", his offside line at " << o[assistant].line;
    EXPECT_EQ(std::abs(o[assistant].z), 88064) << "on his touch line";

    // Over the touch line from the pitch's side, looking down at a point a step in front of him (display
    // units): the grass beyond him fills the picture behind his head and his raised flag, up to the
    // picture's top edge, where the advertising boards behind the line would show in red.
    const int ax = o[assistant].x / 16, az = o[assistant].z / 16, away = az > 0 ? -700 : 700;
    const std::string pin = std::to_string(ax) + ",900," + std::to_string(az + away) + ":" + std::to_string(ax) +
                            ",150," + std::to_string(az + away / 7);
    const std::string down = (dir.path() / "before.png").string(), up = (dir.path() / "held.png").string();
    std::string pinned;
    ASSERT_EQ(RunMatchPlay(base + " --frames " + std::to_string(held) + " --pin-camera " + pin + " --screenshot " +
                               std::to_string(before) + ":" + down + " --screenshot " + std::to_string(held) + ":" + up,
                           pinned),
              0);
    EXPECT_EQ(Field(lineOf(pinned, held), "officials"), Field(lineOf(out, held), "officials"))
        << "the pinned camera changes no play";

    int x = 0, y = 0, shoulder = 0;
    ASSERT_TRUE(OfficialInShot(pinned, held, assistant, x, y, shoulder)) << pinned.substr(pinned.size() - 400);
    const ArmCount raised = CountArm(ReadPicture(up), x, y, shoulder);
    ASSERT_TRUE(OfficialInShot(pinned, before, assistant, x, y, shoulder));
    const ArmCount lowered = CountArm(ReadPicture(down), x, y, shoulder);
    // He is drawn in both pictures: his body fills the middle of its box.
    EXPECT_GE(raised.body * 2, raised.bodyBox) << "held frame: " << raised.body << " of " << raised.bodyBox;
    EXPECT_GE(lowered.body * 2, lowered.bodyBox) << "frame before: " << lowered.body << " of " << lowered.bodyBox;
    EXPECT_GE(raised.raised, 40) << "the arm raised beside his head on frame " << held;
    EXPECT_LE(lowered.raised, 5) << "no arm beside his head on frame " << before;
    // His flag: raised above his head with the arm, carried low at his side before.
    EXPECT_GE(raised.flagAbove, 30) << "the flag raised above him on frame " << held;
    EXPECT_LE(raised.flagBelow, 5) << "no flag at his side on frame " << held;
    EXPECT_GE(lowered.flagBelow, 30) << "the flag carried at his side on frame " << before;
    EXPECT_LE(lowered.flagAbove, 5) << "no flag above him on frame " << before;
    // The flag leans the way the throwing side attacks: seen from the pitch, toward +x is the picture's
    // right on the south touch line (z < 0, the camera looking to -z) and its left on the north one.
    const int side = std::atoi(Field(lineOf(out, held), "side").c_str());
    const std::string att = Field(lineOf(out, held), "att");
    ASSERT_TRUE((side == 0 || side == 1) && att.size() == 3) << lineOf(out, held);
    const bool plusX = att[side == 0 ? 0 : 2] == '1';
    const bool right = plusX == (az < 0);
    const int toward = right ? raised.flagAboveRight : raised.flagAboveLeft;
    const int wrong = right ? raised.flagAboveLeft : raised.flagAboveRight;
    RecordProperty("arm_raised", raised.raised);
    RecordProperty("flag_toward", toward);
    RecordProperty("flag_wrong_way", wrong);
    EXPECT_GT(toward, 3 * wrong) << "side " << side << " attacks " << (plusX ? "+x" : "-x") << ": the flag "
                                << (right ? "right" : "left") << " " << toward << ", the other way " << wrong;
}
