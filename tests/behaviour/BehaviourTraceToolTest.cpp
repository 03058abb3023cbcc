// The behaviour-trace tool on the build's content: its scenes, its repeatable output and its
// argument errors.
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

int Trace(const std::string& args, std::string& out) { return RunToolAt(ELEVEN_BEHAVIOUR_TRACE_TOOL, args, out); }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Whether a change line after tick 0 (the dump of every player) holds text.
bool ChangedLater(const std::string& out, const std::string& text) {
    for (const std::string& line : Lines(out)) {
        int t = 0;
        if (sscanf(line.c_str(), "t=%d ", &t) == 1 && t > 0 && line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

TEST(BehaviourTraceTool, IdlePlayersStandInWait) {
    std::string out;
    ASSERT_EQ(Trace("idle", out), 0) << out;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_GE(lines.size(), 24u);
    // Tick 0 names all 22 players, then the ball at rest on the centre spot with nobody holding it.
    for (int i = 0; i < 22; ++i) {
        char head[32];
        snprintf(head, sizeof(head), "t=0 p=%d:%d cmd=", i / 11, i % 11);
        EXPECT_EQ(lines[i].rfind(head, 0), 0u) << lines[i];
    }
    EXPECT_EQ(lines[22], "t=0 ball=0 holder=- x=0 y=0 z=0");
    EXPECT_EQ(lines.back(), "end t=300 result=ok moved=0 not_waiting=0");
}

TEST(BehaviourTraceTool, WarmUpPartnersNeverShareAClip) {
    std::string out;
    ASSERT_EQ(Trace("warmup --ticks 400 --seed 7", out), 0) << out;
    const std::string last = Lines(out).back();
    EXPECT_EQ(last.rfind("end t=400 result=ok clip_changes=", 0), 0u) << last;
    EXPECT_NE(last.find(" shared=0"), std::string::npos) << last;
    EXPECT_EQ(last.find("clip_changes=0 "), std::string::npos) << "the clips change: " << last;
    // The warm-up players' behaviour changes are traced after the first dump.
    EXPECT_TRUE(ChangedLater(out, " p=0:9 cmd=")) << out;
    EXPECT_TRUE(ChangedLater(out, "state=24 beh=2")) << out;
    // A run too short for a clip change proves nothing and fails.
    EXPECT_EQ(Trace("warmup --ticks 1", out), 1);
    EXPECT_EQ(Lines(out).back().rfind("end t=1 result=fail clip_changes=0 ", 0), 0u) << Lines(out).back();
}

TEST(BehaviourTraceTool, SameArgumentsSameBytes) {
    std::string a, b, c;
    ASSERT_EQ(Trace("warmup --seed 3 --ticks 200 --tick-ms 40", a), 0);
    ASSERT_EQ(Trace("warmup --seed 3 --ticks 200 --tick-ms 40", b), 0);
    ASSERT_EQ(Trace("warmup --seed 4 --ticks 200 --tick-ms 40", c), 0);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c) << "the seed draws the clips";
}

TEST(BehaviourTraceTool, BadArgumentsAndUnknownScenes) {
    std::string out;
    for (const char* args : {"", "dance", "idle warmup", "idle --ticks", "idle --ticks -1", "idle --tick-ms 0",
                             "idle --seed x", "idle --frobnicate 1"})
        EXPECT_EQ(Trace(args, out), 2) << args;
    EXPECT_EQ(Trace("idle --assets /nonexistent/folder", out), 1);
    // --verbose is every tool's: the trace of the libraries goes to standard error, the results are
    // the same bytes.
    std::string quiet, verbose, err;
    ASSERT_EQ(Trace("idle --ticks 5", quiet), 0);
    ASSERT_EQ(RunToolSplit(ELEVEN_BEHAVIOUR_TRACE_TOOL, "idle --verbose --ticks 5", verbose, err), 0);
    EXPECT_EQ(verbose, quiet);
    EXPECT_NE(err.find(" --> "), std::string::npos) << err;
    ASSERT_EQ(RunToolSplit(ELEVEN_BEHAVIOUR_TRACE_TOOL, "idle --ticks 5", verbose, err), 0);
    EXPECT_EQ(err, "") << "quiet without --verbose";
}

// Every run of the table ends on its point and every turn faces its target, at two tick lengths; the
// per-case lines come in table order; a case that runs out of ticks fails the scene.
TEST(BehaviourTraceTool, RunToAndTurnScenesEndOnTheirPointsAndTargets) {
    struct Case {
        const char* args;
        const char* end;
        int cases;
    } const cases[] = {
        {"runto", " result=ok runs=10 on_point=10", 10},
        {"runto --tick-ms 40", " result=ok runs=10 on_point=10", 10},
        {"turn", " result=ok turns=10 on_target=10", 10},
        {"turn --tick-ms 20", " result=ok turns=10 on_target=10", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string out;
        ASSERT_EQ(Trace(c.args, out), 0) << out;
        const std::vector<std::string> lines = Lines(out);
        EXPECT_NE(lines.back().find(c.end), std::string::npos) << lines.back();
        int next = 0;
        for (const std::string& line : lines)
            if (line.rfind("case=", 0) == 0) {
                EXPECT_EQ(line.rfind("case=" + std::to_string(next++) + " ", 0), 0u) << line;
            }
        EXPECT_EQ(next, c.cases);
    }
    std::string out;
    EXPECT_EQ(Trace("runto --ticks 20", out), 1);
    EXPECT_NE(Lines(out).back().find("result=fail"), std::string::npos);
    // The turns pick quick turns (standing: 0; running: 2) and the turn clips 18-27.
    ASSERT_EQ(Trace("turn", out), 0);
    EXPECT_NE(out.find("case=2 beh=19 "), std::string::npos) << out;
    EXPECT_NE(out.find("case=4 beh=27 "), std::string::npos) << out;
}

TEST(BehaviourTraceTool, RunToSceneSameArgumentsSameBytes) {
    std::string a, b;
    ASSERT_EQ(Trace("runto --seed 5", a), 0);
    ASSERT_EQ(Trace("runto --seed 5", b), 0);
    EXPECT_EQ(a, b);
}

// A pass and a long ball to home slot 8: running GetBall he meets the ball and holds it within 150
// ticks, and still holds it at the end; with too few ticks the scene fails.
TEST(BehaviourTraceTool, TheReceiverMeetsAPassAndALongBall) {
    for (const char* scene : {"receive-ground", "receive-lofted"}) {
        SCOPED_TRACE(scene);
        std::string out;
        ASSERT_EQ(Trace(std::string(scene) + " --ticks 150", out), 0) << out;
        const std::string last = Lines(out).back();
        EXPECT_EQ(last.rfind("end t=150 result=ok dest=", 0), 0u) << last;
        int held = -1;
        ASSERT_EQ(sscanf(last.c_str(), "end t=150 result=ok dest=%*d,%*d arrive=%*d ball=%*d held=%d", &held), 1)
            << last;
        EXPECT_GT(held, 0);
        EXPECT_LE(held, 150);
        EXPECT_NE(last.find(" holder=0:8"), std::string::npos) << last;
        EXPECT_TRUE(ChangedLater(out, " p=0:8 cmd=6 ")) << "the receiver runs GetBall";
        EXPECT_NE(out.find(" holder=0:8 "), std::string::npos) << "the ball line names him as its holder";
        // Too few ticks to reach the ball: the scene fails.
        EXPECT_EQ(Trace(std::string(scene) + " --ticks 2", out), 1);
        EXPECT_NE(Lines(out).back().find("result=fail "), std::string::npos) << Lines(out).back();
        EXPECT_NE(Lines(out).back().find(" held=-1 holder=-"), std::string::npos) << Lines(out).back();
    }
}

// A hundred passes of 10-30 m from random angles to a standing receiver: at least 95 are his; each pass
// is on a line of its own; without the ticks to reach the ball the scene fails.
TEST(BehaviourTraceTool, AStandingReceiverHoldsRandomPasses) {
    std::string out;
    ASSERT_EQ(Trace("receive-random --seed 3", out), 0) << Lines(out).back();
    int cases = 0, captured = 0;
    ASSERT_EQ(sscanf(Lines(out).back().c_str(), "end t=%*d result=ok cases=%d captured=%d", &cases, &captured), 2)
        << Lines(out).back();
    EXPECT_EQ(cases, 100);
    EXPECT_GE(captured, 95);
    int lines = 0, held = 0;
    for (const std::string& line : Lines(out)) {
        int dist = 0, t = 0;
        if (sscanf(line.c_str(), "case=%*d angle=%*d dist=%d held=%d", &dist, &t) != 2)
            continue;
        ++lines;
        EXPECT_GE(dist, 10 * 2560) << line;
        EXPECT_LE(dist, 30 * 2560) << line;
        if (t > 0) {
            ++held;
            EXPECT_NE(line.find(" holder=0:8"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(lines, 100);
    EXPECT_EQ(held, captured);
    EXPECT_EQ(Trace("receive-random --seed 3 --ticks 5", out), 1);
    EXPECT_NE(Lines(out).back().find("result=fail cases=100 captured="), std::string::npos) << Lines(out).back();
}

// The shots leave as shots or lobs toward their aims and the crosses come down by slot 9, each case on
// a line of its own; the same arguments print the same bytes.
TEST(BehaviourTraceTool, ShotsAndCrossesMeetTheBallOnTheirKeyFrames) {
    struct Case {
        const char* scene;
        const char* end;
        const char* line;
        size_t cases;
    };
    const Case cases[] = {{"shoot", "result=ok shots=8 kicked=8", "case=", 8},
                          {"cross", "result=ok crosses=4 landed=4", "kind=", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        std::string out;
        ASSERT_EQ(Trace(c.scene, out), 0) << out;
        const std::vector<std::string> lines = Lines(out);
        const std::string last = lines.back();
        EXPECT_EQ(last.rfind("end t=", 0), 0u) << last;
        EXPECT_NE(last.find(c.end), std::string::npos) << last;
        size_t n = 0;
        for (const std::string& line : lines) {
            if (line.rfind(c.line, 0) != 0)
                continue;
            ++n;
            int state = -1;
            if (std::string(c.scene) == "shoot") {
                ASSERT_EQ(sscanf(line.c_str(), "case=%*d beh=%*d power=%*d aim=%*d,%*d ball=%d", &state), 1) << line;
                EXPECT_TRUE(state == 2 || state == 3) << line;
            }
        }
        EXPECT_EQ(n, c.cases);
        std::string again;
        Trace(c.scene, again);
        EXPECT_EQ(again, out);
    }
    // The shooter's state and the kick's clip show in the trace: state 13 with a shot behaviour.
    std::string out;
    Trace("shoot", out);
    EXPECT_NE(out.find(" p=0:9 cmd=1 state=13 beh=104 "), std::string::npos);
}

// The scenes with the ball give their own verdicts: the dribbler touches the ball on at least 5 times
// in 300 ticks, the pass is held by its receiver within 90 ticks; too short a run fails.
TEST(BehaviourTraceTool, DribbleAndShortPassScenesMeetTheBall) {
    struct Case {
        const char* args;
        int status;
        const char* tail;
    };
    const Case cases[] = {{"dribble", 0, "end t=300 result=ok touches="},
                          {"dribble --ticks 3", 1, "end t=3 result=fail touches="},
                          {"shortpass", 0, "end t=300 result=ok ticks="},
                          {"shortpass --ticks 40", 1, "end t=40 result=fail ticks=-1"}};
    for (const Case& c : cases) {
        std::string out;
        ASSERT_EQ(Trace(c.args, out), c.status) << c.args << "\n" << out;
        const std::string last = Lines(out).back();
        EXPECT_EQ(last.rfind(c.tail, 0), 0u) << last;
    }
    std::string out;
    ASSERT_EQ(Trace("shortpass", out), 0);
    int ticks = -1;
    ASSERT_EQ(sscanf(Lines(out).back().c_str(), "end t=300 result=ok ticks=%d", &ticks), 1);
    EXPECT_GT(ticks, 0);
    EXPECT_LE(ticks, 90);
    EXPECT_NE(out.find(" holder=0:8 "), std::string::npos) << "slot 8 is seen holding the pass";
    ASSERT_EQ(Trace("dribble --ticks 30", out), 0);
    EXPECT_NE(out.find(" holder=0:9 "), std::string::npos) << "slot 9 starts with the ball";
}

namespace {

std::string WriteScript(const TempDir& dir, const std::string& name, const std::string& text) {
    const std::string path = dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

} // namespace

// The human scene: scripted keys through the key pad steer home slot 9 with the ball. The pad held in
// his facing starts his dribble once the hold delay has passed, the sprint key makes it a sprint; key
// bits nobody names and negative angles change nothing; every line is echoed.
TEST(BehaviourTraceTool, HumanSceneFollowsTheKeyScript) {
    TempDir dir("human-keys");
    const std::string script =
        WriteScript(dir, "keys.txt", "# tick keys angle\n0 0\n2 40\n12 40 16384\n20 1000040\n30 0\n40 2000000\n45 0 -5\n");
    std::string out;
    ASSERT_EQ(Trace("human --ticks 60 --keys " + script, out), 0) << out;
    const std::vector<std::string> lines = Lines(out);
    for (const char* echo : {"t=1 keys=0", "t=2 keys=40", "t=20 keys=1000040", "t=40 keys=2000000", "t=45 keys=0"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), echo), lines.end()) << echo;
    int dribbleAt = -1, sprintAt = -1;
    for (const std::string& l : lines) {
        int t = 0, state = 0, beh = 0;
        if (sscanf(l.c_str(), "t=%d p=0:9 cmd=2 state=%d beh=%d", &t, &state, &beh) == 3 && state == 8) {
            if (dribbleAt < 0)
                dribbleAt = t;
            if (beh == 3 && sprintAt < 0)
                sprintAt = t;
        }
    }
    // Held from tick 2: 0, 33, 66, 99 ms by tick 5, past the 90 ms delay, and the dribble starts then.
    EXPECT_EQ(dribbleAt, 5) << out;
    EXPECT_EQ(sprintAt, 20) << out;
    EXPECT_EQ(lines.back().rfind("end t=60 result=ok lines=7/7 away=", 0), 0u) << lines.back();

    // A script longer than the run fails; a script that is broken or cannot be read ends the run with
    // status 1, as every input a tool refuses does.
    EXPECT_EQ(Trace("human --ticks 30 --keys " + script, out), 1);
    EXPECT_EQ(Lines(out).back().rfind("end t=30 result=fail lines=5/7 away=", 0), 0u) << Lines(out).back();
    // Its scenes play no wait lines: one is refused as a broken line is.
    for (const char* bad : {"5 zz\n", "5\n", "5 40 70000\n", "9 40\n3 40\n", "5 40 1 2\n", "x 40\n", "5 -40\n",
                            "0 40\nwait ball\n5 0\n"})
        EXPECT_EQ(Trace("human --keys " + WriteScript(dir, "bad.txt", bad), out), 1) << bad;
    EXPECT_EQ(Trace("human --keys " + (dir / "missing.txt"), out), 1);

    // Without keys nothing is steered: a smoke run, not a check.
    ASSERT_EQ(Trace("human --ticks 10", out), 0);
    EXPECT_EQ(Lines(out).back(), "end t=10 result=smoke lines=0/0");
    ASSERT_EQ(Trace("human --ticks 10 --keys " + WriteScript(dir, "none.txt", "0 0\n"), out), 0);
    EXPECT_EQ(Lines(out).back(), "end t=10 result=smoke lines=1/1");
}

// A new user's first try, in each of the eight pad directions, walking and sprinting: the pad held from
// tick 2 (sprint added at tick 20) and let go at tick 60. He turns to the pad and dribbles the way it
// points without ever turning away from it, faces it within a step when it is let go, and the ball
// then goes on the pad's way.
TEST(BehaviourTraceTool, TheCarrierFollowsThePadInEveryDirectionAndTheBallGoesOnAtTheRelease) {
    TempDir dir("human-pad");
    const struct {
        unsigned key;
        int dir;
    } pads[] = {{0x4, 0}, {0x8, 2}, {0x40, 4}, {0x200, 6}, {0x100, 8}, {0x80, 10}, {0x10, 12}, {0x2, 14}};
    for (const auto& pad : pads)
        for (bool sprint : {false, true}) {
            char text[96];
            snprintf(text, sizeof(text), "0 0\n2 %x\n20 %x\n60 0\n", pad.key, pad.key | (sprint ? 0x1000000u : 0u));
            const std::string name = "dir" + std::to_string(pad.dir) + (sprint ? "s" : "") + ".txt";
            std::string out;
            ASSERT_EQ(Trace("human --ticks 100 --keys " + WriteScript(dir, name, text), out), 0) << text << out;
            int lines = 0, all = 0, away = -1, gap = -2, carried = 0;
            ASSERT_EQ(sscanf(Lines(out).back().c_str(), "end t=100 result=ok lines=%d/%d away=%d gap=%d carried=%d",
                             &lines, &all, &away, &gap, &carried),
                      5)
                << Lines(out).back();
            const std::string which = "pad dir " + std::to_string(pad.dir) + (sprint ? " sprinting" : " walking");
            EXPECT_EQ(away, 0) << which << ": turned away from the pad";
            EXPECT_GE(gap, 0) << which << ": he still had the ball when the pad was let go";
            EXPECT_LE(gap, 1) << which << ": faces the pad at the release";
            EXPECT_GT(carried, 1000) << which << ": the ball goes on the pad's way after the release";
        }
}

// The skill scene: the key script's gestures start the step-over, both flip-flaps, both roulettes and
// the drag-back, each once, and each move touches the ball. A script without a gesture plays no move
// and fails.
TEST(BehaviourTraceTool, TheSkillScenePlaysEachMoveItsKeysAskFor) {
    const std::string script = std::string(ELEVEN_BEHAVIOUR_DATA) + "/skill.keys";
    std::string out;
    ASSERT_EQ(Trace("skill --ticks 380 --keys " + script, out), 0) << out;
    std::vector<int> moves;
    for (const std::string& line : Lines(out)) {
        int move = 0, touches = 0;
        if (sscanf(line.c_str(), "move=%d touches=%d", &move, &touches) != 2)
            continue;
        EXPECT_GE(touches, 1) << line;
        moves.push_back(move);
    }
    // Each gesture of the script plays its move once: a double tap kept in the pad's mask plays no
    // second flip-flap.
    EXPECT_EQ(moves, (std::vector<int>{140, 144, 142, 143, 141, 145})) << out;
    int lines = 0, all = 0, count = 0, kinds = 0, untouched = -1;
    ASSERT_EQ(sscanf(Lines(out).back().c_str(), "end t=380 result=ok lines=%d/%d moves=%d kinds=%d untouched=%d", &lines,
                     &all, &count, &kinds, &untouched),
              5)
        << Lines(out).back();
    EXPECT_EQ(lines, all);
    EXPECT_EQ(static_cast<size_t>(count), moves.size());
    EXPECT_EQ(kinds, 6);
    EXPECT_EQ(untouched, 0);

    TempDir dir("skill-keys");
    ASSERT_EQ(Trace("skill --ticks 60 --keys " + WriteScript(dir, "run.txt", "0 0\n5 40\n40 0\n"), out), 1);
    EXPECT_EQ(Lines(out).back(), "end t=60 result=fail lines=3/3 moves=0 kinds=0 untouched=0");
    // Without keys nothing is steered: a smoke run, which fails nothing.
    ASSERT_EQ(Trace("skill --ticks 10", out), 0);
    EXPECT_EQ(Lines(out).back(), "end t=10 result=smoke lines=0/0 moves=0 kinds=0 untouched=0");
}

// The tackle table ends every case with the won and foul columns it expects; each line names the case.
TEST(BehaviourTraceTool, TackleSceneMatchesItsTable) {
    // Each case's behaviour and its won, body and foul columns, with seed 8 (the lowest whose cases all
    // end as the scene's own table says): every standing tackle takes the ball; of the first slides those
    // head on, from his left and from straight behind take it and then the man, those from his right, from
    // behind to the side and from far away miss; the slides from the side and behind a stride late bring
    // the man down without the ball, a foul (1) or a booking (2).
    const int table[][4] = {{146, 1, 0, 0}, {146, 1, 0, 0}, {146, 1, 0, 0}, {146, 1, 0, 0}, {146, 1, 0, 0},
                            {146, 1, 0, 0}, {147, 1, 1, 0}, {147, 0, 0, 0}, {147, 1, 1, 0}, {147, 1, 1, 0},
                            {147, 0, 0, 0}, {147, 0, 0, 0}, {147, 0, 1, 2}, {147, 0, 1, 1}, {147, 0, 1, 2},
                            {147, 0, 1, 2}, {147, 0, 1, 1}, {147, 0, 1, 2}};
    constexpr int kCases = static_cast<int>(sizeof(table) / sizeof(table[0]));
    std::string out;
    ASSERT_EQ(Trace("tackle --seed 8", out), 0) << out;
    const std::vector<std::string> lines = Lines(out);
    int cases = 0;
    for (const std::string& line : lines) {
        int n = 0, beh = 0, won = 0, body = 0, foul = 0;
        if (sscanf(line.c_str(), "case=%d beh=%d won=%d body=%d foul=%d", &n, &beh, &won, &body, &foul) != 5)
            continue;
        EXPECT_EQ(n, cases) << line;
        ASSERT_LT(cases, kCases) << line;
        const int* row = table[cases];
        EXPECT_EQ(beh, row[0]) << line;
        EXPECT_EQ(won, row[1]) << line;
        EXPECT_EQ(body, row[2]) << line;
        EXPECT_EQ(foul, row[3]) << line;
        ++cases;
    }
    EXPECT_EQ(cases, kCases);
    EXPECT_EQ(lines.back().rfind("end t=", 0), 0u);
    EXPECT_NE(lines.back().find(" result=ok cases=18 won=9 fouls=6 matched=18"), std::string::npos) << lines.back();
}

// Every emotion ends in place but the held pose and lying injured.
TEST(BehaviourTraceTool, EmotionSceneEndsEveryTypeButTheEndlessOnes) {
    std::string out;
    ASSERT_EQ(Trace("emotion", out), 0) << out;
    const std::vector<std::string> lines = Lines(out);
    std::vector<int> endless;
    int types = 0;
    for (const std::string& line : lines) {
        int e = 0, beh = 0, ticks = 0;
        char tail[16] = {};
        if (sscanf(line.c_str(), "emotion=%d beh=%d ticks=%d", &e, &beh, &ticks) == 3) {
            EXPECT_GT(ticks, 0) << line;
            ++types;
        } else if (sscanf(line.c_str(), "emotion=%d beh=%d %15s", &e, &beh, tail) == 3) {
            EXPECT_STREQ(tail, "endless");
            endless.push_back(e);
            ++types;
        }
    }
    EXPECT_EQ(types, 107);
    EXPECT_EQ(endless, (std::vector<int>{9, 11}));
    EXPECT_NE(lines.back().find(" result=ok types=107 endless=2"), std::string::npos) << lines.back();
}

namespace {

// Each case of a keeper shot table: the save is a keeper behaviour, the catch type one of the three, and
// the keeper holds the ball only where the drawn type (2, a catch) or the save itself (the ground save
// 154, the chest catch 165, the upward save 166) gives a catch: the table's shots are all too fast to be
// held whatever the draw. Returns the cases' results by name.
std::map<std::string, int> CheckKeeperCases(const std::vector<std::string>& lines, const std::string& where) {
    std::map<std::string, int> results;
    int cases = 0;
    for (const std::string& line : lines) {
        int n = 0, save = 0, type = 0;
        char result[16] = {};
        if (sscanf(line.c_str(), "case=%d save=%d catch=%d result=%15s", &n, &save, &type, result) != 4)
            continue;
        EXPECT_EQ(n, cases) << where << ": " << line;
        EXPECT_TRUE(save == -1 || (save >= 151 && save <= 189)) << where << ": " << line;
        EXPECT_TRUE(type >= -1 && type <= 2) << where << ": " << line;
        const std::string r = result;
        if (r == "held") {
            EXPECT_TRUE(type == 2 || save == 154 || save == 165 || save == 166) << where << ": " << line;
        }
        ++results[r];
        ++cases;
    }
    EXPECT_EQ(cases, 10) << where;
    return results;
}

} // namespace

// The keeper's shot table: every case ends as the table says, and at least three shots are kept out,
// one of them held. Its seed is the lowest from 1 whose table has one shot held and three kept out (each
// case's catch type is drawn). On other seeds each save holds or drops the ball only as its catch type
// gives it. The distribution releases each kind with the kind its
// case sets up.
TEST(BehaviourTraceTool, KeeperScenesSaveShotsAndPlayTheBallOn) {
    std::string out;
    ASSERT_EQ(Trace("keeper --seed 2", out), 0) << out;
    std::vector<std::string> lines = Lines(out);
    std::map<std::string, int> results = CheckKeeperCases(lines, "seed 2");
    EXPECT_GE(results["held"], 1);
    EXPECT_GE(results["held"] + results["parried"], 3);
    EXPECT_NE(lines.back().find(" result=ok shots=10 "), std::string::npos) << lines.back();
    for (int seed = 11; seed <= 14; ++seed) {
        ASSERT_LE(Trace("keeper --seed " + std::to_string(seed), out), 1) << out;
        CheckKeeperCases(Lines(out), "seed " + std::to_string(seed));
    }

    ASSERT_EQ(Trace("distribute", out), 0) << out;
    lines = Lines(out);
    std::vector<int> kinds;
    for (const std::string& line : lines) {
        int kind = 0, dist = 0, ticks = 0;
        char receiver[16] = {};
        if (sscanf(line.c_str(), "kind=%d receiver=%15s dist=%d ticks=%d", &kind, receiver, &dist, &ticks) != 4)
            continue;
        kinds.push_back(kind);
        EXPECT_LE(ticks, 200) << line;
        EXPECT_LE(dist, 190000) << line;
    }
    // A short throw to the man within the AI data's short-pass band, kicks for the men beyond it, and the
    // human keeper's kick after his wait.
    EXPECT_EQ(kinds, (std::vector<int>{2, 0, 0, 0, 0}));
    EXPECT_NE(lines.back().find(" result=ok kinds=5"), std::string::npos) << lines.back();
}

// The restarts played by the game's placements and takers, who meet the ball through their own contact
// analysis: each named taker plays the ball to the team-mate named and play resumes;
// after a goal the celebration runs off, celebrates and ends before the other side's kick-off.
TEST(BehaviourTraceTool, RestartScenesPlayTheBallAndPlayResumes) {
    struct Case {
        const char* scene;
        const char* pairs;
    };
    for (const Case& c : {Case{"kickoff", " result=ok taker=0:9 receiver=0:10"},
                          Case{"goalkick", " result=ok taker=0:0 receiver=0:1"},
                          Case{"throwin", " result=ok taker=0:5 receiver=0:6"},
                          Case{"celebration", " result=ok taker=1:10 receiver=1:9"}}) {
        std::string out;
        ASSERT_EQ(Trace(c.scene, out), 0) << c.scene << "\n" << out;
        const std::vector<std::string> lines = Lines(out);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(c.pairs), std::string::npos) << c.scene << ": " << lines.back();
        if (std::string(c.scene) != "celebration")
            continue;
        std::vector<int> steps;
        for (const std::string& line : lines) {
            int step = 0;
            if (sscanf(line.c_str(), "step=%d", &step) == 1)
                steps.push_back(step);
        }
        ASSERT_EQ(steps.size(), 4u) << out;
        EXPECT_EQ(steps[0], 32);
        EXPECT_EQ(steps[1], 0) << "the run-off";
        EXPECT_GE(steps[2], 5) << "a celebration shot";
        EXPECT_LE(steps[2], 9);
        EXPECT_EQ(steps[3], 32);
    }
}

// A foul free kick 35 m out: a wall of three, the taker plays it and play resumes.
TEST(BehaviourTraceTool, AFreeKickStandsItsWallAndPlayResumes) {
    std::string out;
    ASSERT_EQ(Trace("freekick", out), 0) << out;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(" result=ok taker=0:"), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find(" wall=3"), std::string::npos) << lines.back();
    EXPECT_NE(out.find("state=8 step=5"), std::string::npos) << "the taker's kick";
}

// The shoot-out: each side's highest slots first, one for each pair of kicks, the sides in turn, until
// one side has won, within the scene's default length.
TEST(BehaviourTraceTool, TheShootOutTakesItsKicksFromTheHighestSlotsDownUntilAWinner) {
    std::string out;
    ASSERT_EQ(Trace("shootout", out), 0) << out;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_FALSE(lines.empty());
    int kicks = 0;
    for (const std::string& line : lines) {
        int k = 0, team = 0, slot = 0;
        if (sscanf(line.c_str(), "kick=%d taker=%d:%d", &k, &team, &slot) != 3)
            continue;
        EXPECT_EQ(k, kicks);
        EXPECT_EQ(team, k % 2) << line;
        EXPECT_EQ(slot, 10 - k / 2) << line;
        ++kicks;
    }
    EXPECT_GE(kicks, 6) << "at least three pairs before anyone can have won";
    int home = 0, away = 0;
    const size_t at = lines.back().find(" pk=");
    ASSERT_NE(at, std::string::npos) << lines.back();
    ASSERT_EQ(sscanf(lines.back().c_str() + at, " pk=%d-%d", &home, &away), 2);
    EXPECT_NE(home, away) << "a winner";
    EXPECT_NE(lines.back().find(" result=ok"), std::string::npos) << lines.back();
}

// Half time: everybody walks toward the tunnel until the viewer's touch, then the next period kicks off.
TEST(BehaviourTraceTool, AtHalfTimeThePlayersWalkOffAndTheNextPeriodKicksOff) {
    std::string out;
    ASSERT_EQ(Trace("halftime", out), 0) << out;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_FALSE(lines.empty());
    int walked = 0;
    const size_t at = lines.back().find(" walked=");
    ASSERT_NE(at, std::string::npos) << lines.back();
    ASSERT_EQ(sscanf(lines.back().c_str() + at, " walked=%d", &walked), 1);
    EXPECT_GE(walked, 10) << lines.back();
    EXPECT_NE(out.find("state=3 step=3"), std::string::npos) << "the next period's kick-off";
}

// A substitution stopping a throw-in: the footballer coming on is built, the scene ends by itself on
// him with the change applied, and the throw-in follows.
TEST(BehaviourTraceTool, ASubstitutionBringsOnItsFootballerAndTheThrowInFollows) {
    std::string out;
    ASSERT_EQ(Trace("substitution", out), 0) << out;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(" result=ok incoming=built last_shot=incoming applied=yes"), std::string::npos)
        << lines.back();
    EXPECT_NE(out.find("state=20 step=4"), std::string::npos) << "the ceremony's second part";
    EXPECT_NE(out.find("state=4 step="), std::string::npos) << "the throw-in";
}

// The walk-out and a throw-in's stoppage cut-scene, nobody touching: the walk-out's steps reach the last
// within nine and the kick-off is taken; the cut-scene is one of the throw-in's, the officials stand
// through it, and it gives way to the throw-in by itself.
TEST(BehaviourTraceTool, TheWalkOutAndAThrowInsCutSceneEndByThemselves) {
    std::string out;
    ASSERT_EQ(Trace("walkout", out), 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    std::vector<std::string> lines = Lines(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(" result=ok steps="), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find(" kickoff_on_pitch=22 "), std::string::npos) << lines.back();
    EXPECT_NE(out.find(" entrance=16\n"), std::string::npos) << "the sides in the tunnel";
    EXPECT_NE(out.find(" state=3 step="), std::string::npos) << "the kick-off";

    ASSERT_EQ(Trace("cutscene", out), 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    lines = Lines(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(" result=ok scene="), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find(" officials_moved=0 "), std::string::npos) << lines.back();
    const size_t scene = out.find(" state=19 step=11\n"), thrown = out.find(" state=4 step=");
    ASSERT_NE(scene, std::string::npos) << "the decision leads to the cut-scene";
    ASSERT_NE(thrown, std::string::npos) << "the throw-in";
    EXPECT_LT(scene, thrown);
}

// The officials in open play: the referee never runs to a point in a penalty area, the assistants keep to
// their touch lines and their offside lines; each official's behaviour changes are printed.
TEST(BehaviourTraceTool, OfficialsFollowPlayOutOfTheAreasAndAlongTheirLines) {
    std::string out;
    ASSERT_EQ(Trace("officials --ticks 900", out), 0) << out;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("end t=900 result=ok area_points=0 off_line=0 off_touchline=0"), std::string::npos)
        << lines.back();
    int changes[4] = {};
    for (const std::string& line : lines) {
        int t = 0, ref = -1, x = 0, z = 0, beh = 0;
        if (sscanf(line.c_str(), "t=%d ref=%d x=%d z=%d beh=%d", &t, &ref, &x, &z, &beh) == 5 && ref >= 0 && ref < 4)
            ++changes[ref];
    }
    EXPECT_GT(changes[0], 10) << "the referee moves with the ball";
    EXPECT_GT(changes[1] + changes[2], 4) << "the assistants move with their lines";
}

// Each decision after a stoppage ends after its signalling time with its restart.
TEST(BehaviourTraceTool, EachDecisionLeadsToItsRestartInItsTime) {
    std::string out;
    ASSERT_EQ(Trace("decision", out), 0) << out;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 10u) << out;
    // next state, ticks of 33 ms: kick-off 2 s, throw-in 2.5 s, goal kick and corner 0.5 s, offside 4.5 s,
    // foul free kick 4 s; penalty, card and injury at most 1 s.
    const int rows[][2] = {{2, 61}, {4, 76}, {5, 16}, {6, 16}, {7, 137}, {8, 122}, {9, 31}, {11, 31}, {12, 31}};
    for (size_t i = 0; i < 9; ++i) {
        int next = 0, ticks = 0;
        ASSERT_EQ(sscanf(lines[i].c_str(), "next=%d ticks=%d", &next, &ticks), 2) << lines[i];
        EXPECT_EQ(next, rows[i][0]) << lines[i];
        if (rows[i][1] == 31)
            EXPECT_LE(ticks, rows[i][1]) << lines[i];
        else
            EXPECT_EQ(ticks, rows[i][1]) << lines[i];
    }
    EXPECT_NE(lines.back().find(" result=ok decisions=9"), std::string::npos) << lines.back();
}

// The away coach told to argue gets up and argues, stands after it, and told to sit walks back and sits;
// every change of a coach's command, state or clip is a line.
TEST(BehaviourTraceTool, TheCoachArguesStandsAndWalksBackToSit) {
    std::string out;
    ASSERT_EQ(Trace("coach", out), 0) << out; // within the scene's default length
    const std::vector<std::string> lines = Lines(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(" result=ok commands="), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("seated=1 argued=1 stood=1 walked_back=1 sat=1"), std::string::npos) << lines.back();
    // The away coach's path: argue (command 2, state 1, clip 0), stand (state 9, clip 18), walk back
    // (command 14, state 8, clip 23), in that order.
    const char* path[] = {"coach=1:2:1:0", "coach=1:15:9:18", "coach=1:14:8:23"};
    size_t at = 0;
    for (const char* step : path) {
        at = out.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << out;
    }
}

// The away coach's moment after a foul free kick for the home side, played from key scripts. Without
// input the window times out and the free kick follows; a finger on the window then key 1 (a jolt of the
// key-made tilt) is the furious protest: the coach plays it and the referee walks to the offender,
// pointing, before the free kick; key 3 is the calm gesture, which the referee does not answer. A key
// pressed before the gesture screen is open is not read.
TEST(BehaviourTraceTool, TheCoachsMomentTakesItsGestureFromTheTiltKeys) {
    TempDir dir("interaction-keys");
    const struct {
        const char* what;
        std::string keys;
        const char* end;
        const char* command; // the user's coach's line after the gesture's, null for none
    } cases[] = {
        {"no input", "", " result=ok gesture=-1 window=1 command=0 reaction=0 restart=8", nullptr},
        {"the furious protest", std::string(ELEVEN_BEHAVIOUR_DATA) + "/gesture.keys",
         " result=ok gesture=2 window=1 command=1 reaction=1 restart=8 pointed=1", "coach=1:5"},
        {"key 1 before the screen, key 3 on it",
         WriteScript(dir, "calm.keys", "0 0\n3 1\n4 0\n5 100\n6 0\n40 4\n41 0\n"),
         " result=ok gesture=3 window=1 command=1 reaction=0 restart=8", "coach=1:8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out;
        ASSERT_EQ(Trace("interaction" + (c.keys.empty() ? std::string() : " --keys " + c.keys), out), 0) << out;
        const std::string last = Lines(out).back();
        EXPECT_NE(last.find(c.end), std::string::npos) << last;
        EXPECT_NE(out.find(" window=1\n"), std::string::npos) << "the window shows with the decision";
        const size_t taken = out.find(" gesture=");
        if (!c.command) {
            EXPECT_EQ(out.find(" state=17 "), std::string::npos) << out;
            continue;
        }
        ASSERT_LT(taken, out.size() - last.size()) << "a gesture line before the end:\n" << out;
        EXPECT_NE(out.find(c.command, taken), std::string::npos) << out;
        EXPECT_NE(out.find(" state=18 step=7\n"), std::string::npos) << "the finger opened the gesture screen";
    }
}
