// The key-frame data as content: the keyframes tool's build and dump, its refusals, the fuzz target's
// replay over damaged files, and matchsim's footballer fields.
#include "tests/support/BuildPaths.h"
#include "match/FootPoses.h"
#include "match/KeyFrameInfo.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <cstdio>
#include <sstream>
#include <vector>

extern "C" int KeyFramesFuzzOne(const uint8_t* data, size_t size);

namespace {

const std::string kModels = ELEVEN_MODELS_SOURCE;
const std::string kBuilt = ELEVEN_MODELS_BUILT;

int Keyframes(const std::string& args, std::string& out, bool keepStderr = false) {
    return RunToolAt(ELEVEN_KEYFRAMES_TOOL, args, out, keepStderr);
}

std::string BuildArgs(const std::string& table, const std::string& out) {
    return "build " + table + " " + kModels + "/clips.txt " + kBuilt + "/Player4.smesh " + kBuilt + "/act " + out;
}

} // namespace

TEST(KeyFramesTool, TheBuiltFileHasARecordPerBehaviourAgreeingWithTheClips) {
    std::string out;
    ASSERT_EQ(Keyframes("dump " + kBuilt + "/act/KeyFrameInfo.dat", out), 0);
    const std::vector<std::string> lines = OutputLines(out);
    ASSERT_EQ(lines.size(), 346u);
    struct Record {
        int b, key, end, start, reach, side, move, hmin, hmax, dir, extra, action;
    };
    std::vector<Record> records;
    for (const std::string& line : lines) {
        Record r{};
        char tail = 0;
        ASSERT_EQ(sscanf(line.c_str(),
                         "%d key=%d end=%d start=%d reach=%d side=%d move=%d hmin=%d hmax=%d dir=%d extra=%d action=%d%c",
                         &r.b, &r.key, &r.end, &r.start, &r.reach, &r.side, &r.move, &r.hmin, &r.hmax, &r.dir,
                         &r.extra, &r.action, &tail),
                  12)
            << line;
        records.push_back(r);
    }
    for (size_t b = 0; b < records.size(); ++b)
        EXPECT_EQ(records[b].b, static_cast<int>(b));
    // The clip each behaviour plays, by the clips' names (present/ActionNames.cpp) and the behaviours'
    // meanings (content/models/keyframes.txt).
    const struct {
        int behaviour, action;
    } clips[] = {
        {0, 0},     // standing: 000_WAIT
        {1, 1},     // walking: 001_WALK
        {2, 2},     // running: 002_RUN
        {4, 2},     // running, second form: 002_RUN
        {3, 3},     // sprinting: 003_RUN_FAST
        {14, 9},    // stepping backward: 009_STEPBACKWARD
        {15, 10},   // running backward: 010_RUNBACKWARD
        {82, 50},   // the kick: 050_KICK
        {83, 50},   // the kick, mirrored
        {239, 129}, // the warm-up clips: warmup01, warmup02
        {240, 130},
    };
    for (const auto& c : clips)
        EXPECT_EQ(records[static_cast<size_t>(c.behaviour)].action, c.action) << lines[static_cast<size_t>(c.behaviour)];
    // The kick on the kick clip meets the ball at frame 9 with the foot out in front and above ground.
    const Record& kick = records[82];
    EXPECT_EQ(kick.key, 9);
    EXPECT_EQ(kick.end, 12);
    EXPECT_GT(kick.reach, 0);
    EXPECT_GT(kick.hmax, 0);
    EXPECT_EQ(records[83].side, -kick.side); // 82 is shown mirrored
    // A behaviour without a row keeps a zero record.
    EXPECT_EQ(lines[190], "190 key=0 end=0 start=0 reach=0 side=0 move=0 hmin=0 hmax=0 dir=0 extra=0 action=0");

    // Every behaviour the shot, long-pass and skill-move states can choose meets the ball: the contact
    // lies out from the body at its key frame, inside the clip's contact window.
    std::vector<int> kicks = {82, 83, 132, 133, 233, 234, 237, 238};
    for (int b = 91; b <= 131; ++b) // the shots, the kicks and, from 129, the slide shots
        kicks.push_back(b);
    for (int b = 140; b <= 145; ++b)
        kicks.push_back(b);
    for (int b : kicks) {
        const Record& r = records[b];
        EXPECT_GT(r.reach, 0) << lines[b];
        EXPECT_GT(r.key, 0) << lines[b];
        EXPECT_LE(r.start, r.key) << lines[b];
        EXPECT_LE(r.key, r.end) << lines[b];
    }
    // A shot is struck near the ground, a bicycle kick overhead.
    EXPECT_LT(records[104].hmin, 1600) << lines[104];
    EXPECT_GT(records[124].hmax, records[104].hmax) << lines[124];
    // The tackles meet the ball within their clip, with the boot out from the body and low.
    for (int b : {146, 147, 148, 149, 220}) {
        const Record& t = records[b];
        EXPECT_GT(t.reach, 0) << lines[b];
        EXPECT_LE(t.start, t.key) << lines[b];
        EXPECT_LE(t.key, t.end) << lines[b];
        EXPECT_LT(t.hmin, 1000) << lines[b];
    }
    EXPECT_EQ(records[149].side, -records[148].side);
    // Taking a pass in front (206, on its own clip, never mirrored): the boot out ahead of the body at the
    // key frame, beyond the 1200 the cut-out's reach grows from, low enough for a ground pass; he steps
    // toward the contact until it. A key frame under 2 would leave every pass uncut.
    const Record& cut = records[206];
    EXPECT_EQ(cut.action, 117) << lines[206];
    EXPECT_GE(cut.key, 2) << lines[206];
    EXPECT_LE(cut.start, cut.key) << lines[206];
    EXPECT_LE(cut.key, cut.end) << lines[206];
    EXPECT_EQ(cut.extra, cut.key) << lines[206];
    EXPECT_GT(cut.reach, 1200) << lines[206];
    EXPECT_EQ(cut.hmin, 0) << lines[206];
    EXPECT_GT(cut.hmax, 0) << lines[206];
    // The slide shots play the slide clips: the boot low along the grass, 131 mirroring 130.
    for (int b : {129, 130, 131})
        EXPECT_LT(records[b].hmin, 1000) << lines[b];
    EXPECT_EQ(records[131].side, -records[130].side);

    // Every behaviour the receiving choosers name meets the ball: a contact out from the body inside the
    // clip's window. The running strides 2 and 3, which meet the ball at the feet at once, are the
    // exception.
    std::vector<int> receptions = {28,  29,  30,  31,  32,  33,  35,  36,  37,  38,  39,  40,  41,  42,  43,
                                   44,  45,  46,  71,  72,  73,  74,  75,  77,  80,  81,  207, 209, 210, 214,
                                   215, 218, 219, 221, 222, 223, 224, 225, 226, 227, 230, 231, 235, 236};
    for (int b = 49; b <= 70; ++b)
        receptions.push_back(b);
    for (int b = 82; b <= 127; ++b)
        receptions.push_back(b);
    receptions.insert(receptions.end(), {129, 130}); // the slide volleys
    for (int b : receptions) {
        const Record& r = records[static_cast<size_t>(b)];
        EXPECT_GT(r.reach, 0) << lines[static_cast<size_t>(b)];
        EXPECT_LE(r.start, r.key) << lines[static_cast<size_t>(b)];
        EXPECT_LE(r.key, r.end) << lines[static_cast<size_t>(b)];
        EXPECT_LE(r.hmin, r.hmax) << lines[static_cast<size_t>(b)];
    }
    // A ground ball (height 0) is in reach of the foot controls, and a ball at chest height of the chest's.
    for (int b : {28, 29, 32, 37, 61, 72, 214}) {
        EXPECT_EQ(records[static_cast<size_t>(b)].hmin, 0) << lines[static_cast<size_t>(b)];
    }
    EXPECT_GT(records[30].hmin, 2000) << lines[30];
    EXPECT_GT(records[30].hmax, 2800) << lines[30];
    // The high controls standing and on the run reach a ball above the chest.
    for (int b : {30, 31, 35, 36})
        EXPECT_GE(records[static_cast<size_t>(b)].hmax, 3100) << lines[static_cast<size_t>(b)];

    // Every save, throw and kick out of the hands the keeper states can choose has its hands (or boot)
    // out from the body at a key frame inside the clip's contact window.
    std::vector<int> keeper;
    for (int b = 151; b <= 189; ++b)
        if (b < 161 || b > 164)
            keeper.push_back(b);
    for (int b : keeper) {
        if (b == 174 || b == 175)
            continue; // throw-in behaviours between the keeper's
        const Record& r = records[b];
        EXPECT_GT(r.reach, 0) << lines[b];
        EXPECT_GT(r.key, 0) << lines[b];
        EXPECT_LE(r.start, r.key) << lines[b];
        EXPECT_LE(r.key, r.end) << lines[b];
    }
    // The dives reach out to the side, the pair's first form to the other side; the hands (the middle of
    // a save's contact heights) meet the ball on the grass for the ground dive, higher for the low dive,
    // higher still for the jumping dive, and over the head for the upward and backward high saves.
    for (int b : {155, 157, 159, 180, 182, 184}) {
        EXPECT_GT(std::abs(records[b].side), 1000) << lines[b];
        EXPECT_EQ(records[b + 1].side, -records[b].side) << lines[b];
    }
    const auto hands = [&](int b) { return (records[b].hmin + records[b].hmax) / 2; };
    EXPECT_LT(hands(159), 1000) << lines[159];
    EXPECT_LT(hands(159), hands(157));
    EXPECT_LT(hands(157) + 1000, hands(155));
    EXPECT_GT(hands(166), 4000) << lines[166];
    EXPECT_GT(hands(176), 4000) << lines[176];
    EXPECT_LT(hands(178), 1000) << lines[178];
    // A save takes the ball within the catch range (1500) of its hands, above and below them: its
    // contact heights reach that far either side, so that the save finder picks a save for every ball its
    // hands will meet (less the file's rounding to hundreds at either end). The throws out of the hands
    // (169-172) keep their hands' own heights.
    for (int b : keeper) {
        const bool throwOut = b >= 169 && b <= 172;
        if (b == 153 || b == 174 || b == 175)
            continue; // the drop kick's boot and the throw-in's hands
        EXPECT_EQ(records[b].hmax - records[b].hmin >= 2 * 1500 - 200, !throwOut) << lines[b];
    }
    EXPECT_LT(records[159].hmin, 0) << lines[159]; // a ball on the grass is well inside the ground dive's band
    EXPECT_GT(records[176].hmax, 6246) << lines[176]; // the backward high save reaches over the bar
    // The throw-in lets the ball go from both hands above the head, higher than a header of a standing or
    // running footballer meets it.
    const Record& throwIn = records[175];
    EXPECT_EQ(throwIn.action, 108) << lines[175];
    EXPECT_EQ(throwIn.key, 9) << lines[175];
    for (int header : {30, 31, 41})
        EXPECT_GT(throwIn.hmin, records[static_cast<size_t>(header)].hmax) << lines[175] << "\n" << lines[static_cast<size_t>(header)];
    // The clips run on the spot: a pass or shot played from a run may still cover the slowest run (620 a
    // frame) over its lead-in, a reception keeps the foot's own travel.
    for (int kick : {82, 84, 88, 221, 104, 120}) {
        const Record& r = records[static_cast<size_t>(kick)];
        EXPECT_GE(r.move, (620 * (r.key - r.start)) / 100 * 100) << lines[static_cast<size_t>(kick)];
    }
    EXPECT_LT(records[28].move, 620 * (records[28].key - records[28].start)) << lines[28];
}

TEST(KeyFramesTool, RefusesContactFramesOutsideTheClipAndBadFiles) {
    TempDir dir;
    struct Case {
        const char* row;
        int status;
    } cases[] = {
        {"82 9 12 0 0 0 rfoot", 0},
        {"82 9 12 0 0 0 rfoot run", 0},
        {"82 9 12 0 0 0 rfoot walk", 1},    // an unknown mark
        {"82 9 12 0 0 0 rfoot run run", 1}, // a word too many
        {"82 0 0 0 0 0 none run", 1},       // no contact to run into
        {"165 5 8 0 5 0 rhand save", 0},
        {"82 9 12 0 0 0 rfoot save", 1},    // a save is made with the hands
        {"82 9 18 0 0 0 rfoot", 1},  // end beyond the 18 frames
        {"82 9 8 0 0 0 rfoot", 1},   // key after end
        {"82 3 12 4 0 0 rfoot", 1},  // start after key
        {"82 -3 -5 0 0 0 none", 0},  // without a contact any frames
        {"82 9 12 0 0 0 knee", 1},   // unknown contact
        {"82 200 12 0 0 0 none", 1}, // key frame beyond a signed byte
        {"346 0 0 0 0 0 none", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string table = (dir / "t.txt");
        std::ofstream(table) << c.row << "\n";
        std::string out;
        EXPECT_EQ(Keyframes(BuildArgs(table, (dir / "k.dat")), out), c.status);
    }
    std::ofstream((dir / "neg.dat"), std::ios::binary) << std::string("\xff\xff\xff\xff", 4);
    std::string out;
    EXPECT_EQ(Keyframes("dump " + (dir / "neg.dat"), out), 1);
    EXPECT_EQ(Keyframes("dump " + (dir / "missing.dat"), out), 1);
    EXPECT_EQ(Keyframes("frobnicate", out), 2);
}

TEST(KeyFramesTool, TheFootPosesFollowTheClipsFeet) {
    std::string out;
    ASSERT_EQ(Keyframes("dump-feet " + kBuilt + "/act/FootPoses.dat", out), 0);
    std::map<int, std::vector<FootPose>> clips;
    for (const std::string& line : OutputLines(out)) {
        int clip = 0, frame = 0;
        FootPose p;
        char tail = 0;
        ASSERT_EQ(sscanf(line.c_str(), "%d %d y0=%d z0=%d y1=%d z1=%d%c", &clip, &frame, &p.y0, &p.z0, &p.y1, &p.z1,
                         &tail),
                  6)
            << line;
        ASSERT_EQ(frame, static_cast<int>(clips[clip].size())) << line;
        clips[clip].push_back(p);
    }
    // Standing: the feet side by side on the ground all through the clip.
    ASSERT_FALSE(clips[0].empty());
    for (const FootPose& p : clips[0])
        EXPECT_EQ(FootRule::LegOfPose(p), 0);
    // The kick (clip 50, met at frame 9 with the right foot): the right foot drawn back behind the left in
    // the wind-up, then swung up and out ahead of it at the key frame.
    ASSERT_GE(clips[50].size(), 13u);
    EXPECT_LT(clips[50][5].z1, clips[50][5].z0 - 500);
    EXPECT_GT(clips[50][9].z1, clips[50][9].z0 + 1000);
    EXPECT_GT(clips[50][9].y1, clips[50][9].y0 + 500);
    EXPECT_EQ(FootRule::LegOfPose(clips[50][9]), 1);
    // Every behaviour met on a clip finds that clip's feet through its end frame.
    ASSERT_EQ(Keyframes("dump " + kBuilt + "/act/KeyFrameInfo.dat", out), 0);
    for (const std::string& line : OutputLines(out)) {
        int b = 0, key = 0, end = 0, action = 0;
        const size_t at = line.find(" action=");
        ASSERT_NE(at, std::string::npos) << line;
        ASSERT_EQ(sscanf(line.c_str(), "%d key=%d end=%d", &b, &key, &end), 3) << line;
        action = atoi(line.c_str() + at + 8);
        if (key > 0 && b < 252) {
            EXPECT_GT(static_cast<int>(clips[action].size()), end) << line;
        }
    }
    TempDir dir;
    std::ifstream in(kBuilt + "/act/FootPoses.dat", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream((dir / "cut.dat"), std::ios::binary) << bytes.substr(0, bytes.size() - 3);
    EXPECT_EQ(Keyframes("dump-feet " + (dir / "cut.dat"), out), 1);
    EXPECT_EQ(Keyframes("dump-feet " + (dir / "missing.dat"), out), 1);
}

TEST(KeyFramesFuzzReplay, DamagedFiles) {
    std::ifstream in(kBuilt + "/act/KeyFrameInfo.dat", std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), 3464u);
    srandom(11);
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> input = file;
        for (int k = 0; k < 6; ++k)
            input[random() % input.size()] = static_cast<uint8_t>(random());
        KeyFramesFuzzOne(input.data(), input.size());
        KeyFramesFuzzOne(input.data(), static_cast<size_t>(random()) % input.size());
    }
    KeyFramesFuzzOne(nullptr, 0);
}

TEST(MatchSimPlayers, EachLineEndsWithTheTwentyTwoFootballers) {
    std::string out;
    ASSERT_EQ(RunToolAt(ELEVEN_MATCHSIM_TOOL, "--kind 0 --in-play --ticks 2 --players", out), 0);
    const std::vector<std::string> lines = OutputLines(out);
    ASSERT_EQ(lines.size(), 2u);
    int n = 0;
    for (size_t at = lines[1].find(" p0."); at != std::string::npos; at = lines[1].find(" p", at + 1), ++n) {
        int team = -1, slot = -1, x = 0, z = 0, command = -1, state = -1, behaviour = -1, fatigue = 0;
        ASSERT_EQ(sscanf(lines[1].c_str() + at, " p%d.%d=%d,%d:%d:%d:%d:%d", &team, &slot, &x, &z, &command, &state,
                         &behaviour, &fatigue),
                  8);
        EXPECT_EQ(team, n / 11);
        EXPECT_EQ(slot, n % 11);
        // Everybody starts at his kick-off place in his own half, none on the halfway line.
        EXPECT_NE(x, 0) << team << ":" << slot;
    }
    EXPECT_EQ(n, 22);
    const std::string head = lines[1].substr(0, lines[1].find(" p0.0="));
    EXPECT_EQ(head.rfind("t=2 clock=240 period=1 state=1 ", 0), 0u) << head;
    EXPECT_NE(head.find(" score=0-0"), std::string::npos) << head;
}
