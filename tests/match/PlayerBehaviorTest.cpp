// The footballer's behaviours and clips (mapping, mirroring, restarts, the clip clock) and the
// key-frame records: the file reader's bounds and the fixed behaviour tables.
#include "PlayerFixture.h"

#include "match/Ball.h"

#include <cstring>
#include <vector>

class PlayerBehaviorTest : public PlayerFixture {};

TEST_F(PlayerBehaviorTest, BehavioursShowTheirClipsWithMirroring) {
    struct Case {
        int behavior, clip, mirror;
    } cases[] = {
        {2, 2, 0},     {6, 4, 0},     {7, 5, 1},     {10, 6, 1},    {42, 27, 1},   {47, 29, 1},   {48, 31, 1},
        {228, 29, 0},  {229, 31, 0},  {100, 61, 0},  {164, 99, 0},  {186, 90, 1},  {187, 90, 0},  {188, 95, 1},
        {213, 145, 0}, {252, 144, 1}, {253, 144, 0}, {254, 146, 0}, {297, 189, 0}, {306, 190, 0}, {344, 228, 0},
        {345, 229, 0}, {238, 62, 1},  {251, 143, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behavior);
        CPlayer& p = Player(0, 6);
        p.SetBehavior(1, 1);
        p.SetBehavior(c.behavior, 1);
        PLAYER_ACTION clip = -1;
        signed char mirror = -1;
        p.GetCurrentAction(&clip, &mirror);
        EXPECT_EQ(p.GetBehavior(), c.behavior);
        EXPECT_EQ(clip, c.clip);
        EXPECT_EQ(mirror, c.mirror);
    }
}

TEST_F(PlayerBehaviorTest, SetBehaviorEdgeCases) {
    CPlayer& p = Player(0, 6);
    p.SetBehavior(13, 1);
    EXPECT_EQ(p.GetBehavior(), 1);
    p.SetBehavior(346, 1);
    EXPECT_EQ(p.GetBehavior(), 1);

    // The clip changes of 298-305 keep the clip.
    p.SetBehavior(100, 1);
    p.SetBehavior(300, 1);
    PLAYER_ACTION clip = -1;
    p.GetCurrentAction(&clip, nullptr);
    EXPECT_EQ(p.GetBehavior(), 300);
    EXPECT_EQ(clip, 61);

    // Running then sprinting: clip 3 at the same clip time, the loop count from 0.
    p.SetBehavior(2, 1);
    for (int i = 0; i < 25; ++i)
        p.AdvanceFrame();
    ASSERT_GT(p.GetAnimLoop(), 0);
    const int t = p.GetAnimTime();
    p.SetBehavior(3, 1);
    p.GetCurrentAction(&clip, nullptr);
    EXPECT_EQ(clip, 3);
    EXPECT_EQ(p.GetAnimTime(), t);
    EXPECT_EQ(p.GetAnimLoop(), 0);

    // Behaviour 2 set again does not restart; behaviour 100 does.
    p.SetBehavior(2, 1);
    p.AdvanceFrame();
    const int running = p.GetAnimTime();
    p.SetBehavior(2, 1);
    EXPECT_EQ(p.GetAnimTime(), running);
    p.SetBehavior(100, 1);
    p.AdvanceFrame();
    p.SetBehavior(100, 1);
    EXPECT_EQ(p.GetAnimTime(), 0);

    // A struggle stays while the shoving keeps it going.
    p.SetBehavior(9, 1);
    p.SetStruggle(1, false);
    p.SetBehavior(2, 1);
    EXPECT_EQ(p.GetBehavior(), 9);
    p.SetStruggle(0, false);
    p.SetBehavior(2, 1);
    EXPECT_EQ(p.GetBehavior(), 2);
}

TEST_F(PlayerBehaviorTest, ClipClockWrapsHoldsAndHandsBack) {
    // Ten-frame clips are 10240 units long. Each case runs its clip to the frame where it ends and
    // checks what follows from the time t the clock would have reached.
    enum After { HOLD, WRAP, WRAP_13312, SET_41984, RUN, SPRINT };
    struct Case {
        int behavior;
        int speed;
        After after;
    } cases[] = {
        {100, 0, HOLD}, {2, 0, WRAP}, {139, 0, WRAP}, {253, 0, WRAP}, {212, 0, WRAP_13312},
        {245, 0, SET_41984}, {246, 0, SET_41984}, {9, 0, RUN}, {8, 2000, SPRINT}, {60, 0, HOLD},
        {289, 0, HOLD}, {288, 0, HOLD}, {249, 0, WRAP}, {250, 0, WRAP}, {251, 0, WRAP}, {248, 0, HOLD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behavior);
        CPlayer& p = Player(1, 3);
        p.SetBehavior(1, 1);
        p.SetBehavior(c.behavior, 1);
        p.SetSpeed(c.speed);
        p.UpdateRunSpeeds();
        const int length = p.GetAnimLength();
        ASSERT_EQ(length, 10240);
        for (int i = 0; i < 100 && p.GetAnimLoop() == 0 && p.GetBehavior() == c.behavior; ++i)
            p.AdvanceFrame();
        switch (c.after) {
        case HOLD:
            EXPECT_EQ(p.GetAnimTime(), length);
            EXPECT_EQ(p.GetAnimLoop(), 1);
            break;
        case WRAP:
            EXPECT_EQ(p.GetAnimLoop(), 1);
            EXPECT_LT(p.GetAnimTime(), length);
            EXPECT_GE(p.GetAnimTime(), 0);
            break;
        case WRAP_13312:
            EXPECT_EQ(p.GetAnimLoop(), 1);
            EXPECT_GE(p.GetAnimTime(), 13312);
            EXPECT_LT(p.GetAnimTime(), 13312 + length);
            break;
        case SET_41984:
            EXPECT_EQ(p.GetAnimLoop(), 1);
            EXPECT_EQ(p.GetAnimTime(), 41984);
            break;
        case RUN:
            EXPECT_EQ(p.GetBehavior(), 2);
            break;
        case SPRINT:
            EXPECT_EQ(p.GetBehavior(), 3);
            break;
        }
    }

    // A clip without length (clip 7, behaviour 11) holds at its only frame instead of wrapping forever.
    CPlayer& p = Player(1, 4);
    p.SetBehavior(11, 1);
    ASSERT_EQ(p.GetAnimLength(), 0);
    for (int i = 0; i < 3; ++i)
        p.AdvanceFrame();
    EXPECT_EQ(p.GetAnimTime(), 0);
    EXPECT_EQ(p.GetAnimLoop(), 1);
}

TEST_F(PlayerBehaviorTest, KeyFrameWindow) {
    CPlayer& p = Player(0, 8);
    EXPECT_FALSE(p.IsCanEnterKeyFrame(7, 10, 4));
    EXPECT_TRUE(p.IsCanEnterKeyFrame(8, 10, 4));
    EXPECT_TRUE(p.IsCanEnterKeyFrame(16, 10, 4));
    EXPECT_FALSE(p.IsCanEnterKeyFrame(17, 10, 4));
    // While the ball flies as a long pass the window opens at 6.
    ai.GetBall()->SetBallState(5);
    EXPECT_TRUE(p.IsCanEnterKeyFrame(6, 10, 4));
    EXPECT_FALSE(p.IsCanEnterKeyFrame(5, 10, 4));
    ai.GetBall()->SetBallState(0);
    EXPECT_FALSE(p.IsCanEnterKeyFrame(7, 10, 4));
    p.SetState(PS_TRAP, nullptr);
    EXPECT_TRUE(p.IsCanEnterKeyFrame(4, 10, 4));
    EXPECT_FALSE(p.IsCanEnterKeyFrame(3, 10, 4));
}

// A clip entered part-way starts at its record's start frame, one frame of play (half a clip frame's
// time units on the clip clock) per frame: the turns and the shots on the run alike, so the kick's own
// clock, which counts from that frame, and the drawn clip agree. Other behaviours start at 0.
TEST_F(PlayerBehaviorTest, AClipEnteredPartWayStartsAtItsRecordsStartFrame) {
    const struct {
        int behaviour, start, expectFrames;
    } cases[] = {{22, 2, 2}, {26, 3, 3}, {120, 2, 2}, {122, 4, 4}, {207, 3, 3}, {208, 1, 1}, {100, 4, 0}};
    for (const auto& c : cases) {
        keyFrames->records[c.behaviour].startFrame = static_cast<uint8_t>(c.start);
        CPlayer& p = Player(0, 5);
        p.SetBehavior(1, 1);
        p.SetBehavior(c.behaviour, 1);
        EXPECT_EQ(p.GetAnimTime(), c.expectFrames * kClipTimePerFrame / 2) << c.behaviour;
        keyFrames->records[c.behaviour].startFrame = 0;
    }
}

TEST_F(PlayerBehaviorTest, SetBehaviorLoadsTheRecordOfItsBehaviour) {
    keyFrames->records[100].keyFrame = 6;
    CPlayer& p = Player(0, 2);
    p.SetBehavior(100, 1);
    EXPECT_EQ(p.GetKeyFrameInfo()->keyFrame, 6);
    EXPECT_EQ(p.GetKeyFrameInfo()->behavior, 100);
}

namespace {

std::vector<uint8_t> File(int32_t count, int records) {
    std::vector<uint8_t> f(4 + 10 * static_cast<size_t>(records));
    std::memcpy(f.data(), &count, 4); // little-endian machines only build this game
    for (int k = 0; k < records; ++k)
        f[4 + 10 * k] = static_cast<uint8_t>(k & 0x7F);
    return f;
}

} // namespace

TEST(KeyFrameFile, RecordFieldsSignAndScale) {
    std::vector<uint8_t> f = File(2, 2);
    const uint8_t rec[10] = {0xFE, 12, 0xF6, 3, 4, 5, 6, 0xF6, 0xFF, 0x81};
    std::memcpy(f.data() + 14, rec, 10);
    PlayerKeyFrameTable table{};
    ASSERT_TRUE(KeyFrameFile::Load(f.data(), f.size(), table));
    const _PlayerKeyFrameInfo& r = table.records[1];
    EXPECT_EQ(r.keyFrame, -2);
    EXPECT_EQ(r.endFrame, 12);
    EXPECT_EQ(r.reach, -1000);
    EXPECT_EQ(r.side, 300);
    EXPECT_EQ(r.maxHeight, 600);
    EXPECT_EQ(r.startFrame, 246);
    EXPECT_EQ(r.direction, -1);
    EXPECT_EQ(r.extraFrame, -127);
    EXPECT_EQ(r.behavior, 1);
    EXPECT_EQ(r.action, 1);
    uint8_t back[10];
    KeyFrameFile::EncodeRecord(r, back);
    EXPECT_EQ(0, std::memcmp(back, rec, 10));
}

TEST(KeyFrameFile, CountsAndBounds) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
        int lastRead; // highest behaviour whose record was read, -1 none
    } cases[] = {
        {"no records loads and leaves the table", File(0, 0), true, -1},
        {"a negative count is refused", File(-1, 3), false, -1},
        {"fewer records than announced: what is stored", File(10, 3), true, 2},
        {"more records than behaviours: 346", File(400, 400), true, 345},
        {"a count beyond the file and the table", File(0x7FFFFFFF, 5), true, 4},
        {"too short for the count", std::vector<uint8_t>{1, 0}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerKeyFrameTable table{};
        for (auto& r : table.records)
            r.behavior = -7;
        EXPECT_EQ(KeyFrameFile::Load(c.bytes.data(), c.bytes.size(), table), c.ok);
        for (int b = 0; b < kBehaviorCount; ++b)
            ASSERT_EQ(table.records[b].behavior, b <= c.lastRead ? b : -7) << b;
    }
}

TEST(KeyFrameFile, BehaviourTables) {
    EXPECT_EQ(GetPlayerActionFromBehavior(252), 0);
    EXPECT_EQ(GetPlayerActionFromBehavior(-1), 0);
    EXPECT_EQ(GetPlayerActionFromBehavior(31), 23);
    EXPECT_EQ(GetPlayerActionFromBehavior(139), 106);
    EXPECT_EQ(GetPlayerActionFromBehavior(251), 143);
    int flips = 0;
    for (int b = -1; b <= kBehaviorCount; ++b)
        flips += IsFlipBehavior(b) ? 1 : 0;
    EXPECT_EQ(flips, 83);
    EXPECT_FALSE(IsFlipBehavior(6));
    EXPECT_FALSE(IsFlipBehavior(239));
    EXPECT_TRUE(IsFlipBehavior(238));
    EXPECT_TRUE(IsKickSaveBehavior(189));
    EXPECT_FALSE(IsKickSaveBehavior(153));
    EXPECT_TRUE(IsDifferentOrigBehavior(188));
    EXPECT_FALSE(IsDifferentOrigBehavior(186));

    PlayerKeyFrameTable table{};
    table.records[5].keyFrame = 3;
    EXPECT_EQ(GetPlayerKeyFrameInfo(&table, 5).keyFrame, 3);
    EXPECT_EQ(GetPlayerKeyFrameInfo(&table, 346).keyFrame, 0);
    EXPECT_EQ(GetPlayerKeyFrameInfo(&table, -1).behavior, 0);
    EXPECT_EQ(GetPlayerKeyFrameInfo(nullptr, 5).keyFrame, 0);
}
