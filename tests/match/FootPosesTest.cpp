// The clips' foot poses: the table's reader against damaged files, its frames between key poses, the leg
// rule, and a footballer's leg choice read from the feet of the clip he shows.
#include "match/Ball.h"
#include "match/FootPoses.h"
#include "match/KeyFrameInfo.h"
#include "tests/match/PlayerFixture.h"

#include "data/DataBaseRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

std::vector<uint8_t> TwoClips() {
    // Clip 0: no frames; clip 1: two frames.
    return CFootPoseTable::Encode({{}, {FootPose{0, 0, 100, 200}, FootPose{100, -400, 300, 1000}}});
}

} // namespace

TEST(FootPoseTable, RefusesAnythingButAWholeFile) {
    const std::vector<uint8_t> whole = TwoClips();
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> out = whole;
        std::memcpy(out.data() + at, bytes.data(), bytes.size());
        return out;
    };
    std::vector<uint8_t> longer = whole;
    longer.push_back(0);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } bad[] = {
        {"empty", {}},
        {"a count cut short", {2, 0, 0}},
        {"a negative clip count", with(0, {0xff, 0xff, 0xff, 0xff})},
        {"more clips than the table holds", with(0, {0x01, 0x02, 0, 0})},
        {"more clips than the bytes' counts", with(0, {0x00, 0x10, 0, 0})},
        {"a clip of more frames than a clip has", with(6, {0x00, 0x01})},
        {"a frame count past the poses stored", with(6, {3, 0})},
        {"a frame cut short", std::vector<uint8_t>(whole.begin(), whole.end() - 1)},
        {"bytes after the last frame", longer},
    };
    for (const auto& c : bad) {
        CFootPoseTable table;
        ASSERT_TRUE(table.Load(whole.data(), whole.size())) << c.what;
        EXPECT_FALSE(table.Load(c.bytes.data(), c.bytes.size())) << c.what;
        FootPose pose;
        EXPECT_TRUE(table.Empty()) << c.what;
        EXPECT_FALSE(table.PoseAt(1, 0, pose)) << c.what;
    }
}

TEST(FootPoseTable, APoseBetweenFramesIsInterpolatedAndTheEndsHold) {
    const std::vector<uint8_t> bytes = TwoClips();
    CFootPoseTable table;
    ASSERT_TRUE(table.Load(bytes.data(), bytes.size()));
    EXPECT_EQ(table.ClipCount(), 2);
    EXPECT_EQ(table.FrameCount(0), 0);
    EXPECT_EQ(table.FrameCount(1), 2);
    const struct {
        int time;
        FootPose want;
    } rows[] = {
        {-5, {0, 0, 100, 200}},
        {0, {0, 0, 100, 200}},
        {kClipTimePerFrame / 2, {50, -200, 200, 600}},
        {kClipTimePerFrame, {100, -400, 300, 1000}},
        {40 * kClipTimePerFrame, {100, -400, 300, 1000}},
    };
    for (const auto& r : rows) {
        FootPose p;
        ASSERT_TRUE(table.PoseAt(1, r.time, p)) << r.time;
        EXPECT_EQ(p.y0, r.want.y0) << r.time;
        EXPECT_EQ(p.z0, r.want.z0) << r.time;
        EXPECT_EQ(p.y1, r.want.y1) << r.time;
        EXPECT_EQ(p.z1, r.want.z1) << r.time;
    }
    FootPose p;
    EXPECT_FALSE(table.PoseAt(0, 0, p));  // a clip not built
    EXPECT_FALSE(table.PoseAt(2, 0, p));  // past the table
    EXPECT_FALSE(table.PoseAt(-1, 0, p)); // no clip
}

TEST(FootRule, TheLegOfAPose) {
    // World units: on the ground at 48 or lower, feet level along the body within 304.
    const struct {
        FootPose pose;
        int leg;
        const char* what;
    } rows[] = {
        {{48, 272, 48, 272}, 0, "standing"},
        {{0, 0, 48, 500}, 0, "both on the ground, one ahead"},
        {{48, 0, 200, 100}, -1, "level along the body, the left foot lower"},
        {{200, 0, 48, -304}, 1, "level along the body, the right foot lower"},
        {{300, 800, 48, -200}, -1, "the left foot ahead"},
        {{48, -600, 300, 400}, 1, "the right foot ahead"},
        {{100, 0, 100, 0}, 0, "both raised, side by side"},
        {{100, 500, 100, 100}, -1, "both raised to one height, the left ahead"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(FootRule::LegOfPose(r.pose), r.leg) << r.what;
}

namespace {

class FootPoseLegChoice : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Clip 50 (the kick, behaviours 82 mirrored and 83 not): feet side by side on the ground, the
        // right foot swung ahead, the right lifted beside the left, feet just off the ground.
        std::vector<std::vector<FootPose>> clips(51);
        clips[50] = {{48, 0, 48, 0}, {48, -200, 400, 700}, {48, 100, 200, 120}, {40, 0, 44, 0}};
        const std::vector<uint8_t> bytes = CFootPoseTable::Encode(clips);
        auto table = std::make_unique<CFootPoseTable>();
        ASSERT_TRUE(table->Load(bytes.data(), bytes.size()));
        ai.SetFootPoses(std::move(table));
        std::memset(&shortPlayer, 0, sizeof(shortPlayer));
        shortPlayer.height = 141; // drawn at the body's own size
        tallPlayer = shortPlayer;
        tallPlayer.height = 200;
    }
    int Leg(int behaviour, int prev, int action, int frameTime, const _PlayerDataBase* who) {
        CPlayer& p = Player(0, 7);
        p.m_pDataBase = who;
        p.m_nBehavior = behaviour;
        p.m_nPrevBehavior = prev;
        p.m_nAction = action;
        p.m_nAnimTime = frameTime / 2; // the clip shows twice his animation time
        p.m_nAnimLength = 100 * kClipTimePerFrame;
        return p.GetLegTypeToDoAction();
    }
    _PlayerDataBase shortPlayer;
    _PlayerDataBase tallPlayer;
};

} // namespace

TEST_F(FootPoseLegChoice, TheLegChoiceReadsTheFeetOfTheClipShown) {
    const int f = kClipTimePerFrame;
    const struct {
        int behaviour, prev, action, time;
        bool tall;
        int leg;
        const char* what;
    } rows[] = {
        {83, 0, 50, 2 * f, false, -1, "the right foot lifted beside the left"},
        {83, 0, 50, 1 * f, false, 1, "the right foot swung ahead"},
        {82, 0, 50, 1 * f, false, -1, "the same pose in a mirrored behaviour"},
        {83, 0, 50, 3 * f, false, 0, "feet on the ground at the body's own size"},
        {83, 0, 50, 3 * f, true, -1, "the same feet on a tall body are off the ground"},
        {83, 0, 60, 1 * f, false, 0, "a clip the table does not have"},
        {0, 82, 50, 0, false, 0, "at time 0 the previous behaviour is the reference; the first pose stands"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(Leg(r.behaviour, r.prev, r.action, r.time, r.tall ? &tallPlayer : &shortPlayer), r.leg) << r.what;
    // Without a table every pose frees both feet.
    ai.SetFootPoses(nullptr);
    EXPECT_EQ(Leg(83, 0, 50, 1 * f, &shortPlayer), 0);
}

namespace {

// The keeper's clips for the anchoring: the dive he gets up from (behaviour 155) shows his feet 800 ahead
// of his origin at its last frame; the getting-up clip (138) starts with them under it.
class KeeperAnchor : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        diveClip = GetPlayerActionFromBehavior(155);
        upClip = GetPlayerActionFromBehavior(138);
        ASSERT_NE(diveClip, upClip);
        std::vector<std::vector<FootPose>> clips((diveClip > upClip ? diveClip : upClip) + 1);
        clips[diveClip] = {{0, 0, 0, 0}, {0, 700, 0, 900}};
        clips[upClip] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
        const std::vector<uint8_t> bytes = CFootPoseTable::Encode(clips);
        auto table = std::make_unique<CFootPoseTable>();
        ASSERT_TRUE(table->Load(bytes.data(), bytes.size()));
        ai.SetFootPoses(std::move(table));
        std::memset(&body, 0, sizeof(body));
        body.height = 141; // drawn at the body's own size
    }
    void TearDown() override { ai.SetFootPoses(nullptr); }
    // The keeper lying at (x, z) at the end of his dive, facing `facing`.
    CPlayer& Diver(int x, int z, int facing) {
        CPlayer& k = Player(0, 0);
        k.m_pDataBase = &body;
        k.m_vPos = M3DXVector3(x, 0, z);
        k.SetRotation(facing);
        k.m_nBehavior = 155;
        k.m_nAction = diveClip;
        k.m_nAnimTime = kClipTimePerFrame / 2; // the scene shows frame 1
        k.m_nAnimLength = 2 * kClipTimePerFrame;
        return k;
    }
    int diveClip = 0, upClip = 0;
    _PlayerDataBase body;
};

// Where a point `ahead` in front of p along his facing lies (ahead is (sin a, -cos a)).
M3DXVector3 Ahead(const CPlayer& p, int ahead) {
    const double a = p.GetFacing() * (6.283185307179586 / 65536.0);
    return M3DXVector3(p.m_vPos.x + static_cast<int>(ahead * std::sin(a)), 0,
                       p.m_vPos.z - static_cast<int>(ahead * std::cos(a)));
}

} // namespace

// Getting up from a dive, the keeper's feet stay where the dive left them, whichever way he faces:
// his body moves by the feet's place in the dive's last pose.
TEST_F(KeeperAnchor, TheFeetStayInPlaceAcrossAChangeOfClip) {
    for (const int facing : {0, 0x4000, 0x8000, 0xA000}) {
        SCOPED_TRACE(facing);
        CPlayer& k = Diver(-120000, 3000, facing);
        const M3DXVector3 feet = Ahead(k, 800);
        k.SetBehavior(138, 1);
        ASSERT_EQ(k.GetBehavior(), 138);
        EXPECT_NEAR(k.m_vPos.x, feet.x, 4);
        EXPECT_NEAR(k.m_vPos.z, feet.z, 4);
        EXPECT_EQ(k.m_vPos.y, 0);
    }
    // Without an anchor nothing moves him.
    CPlayer& k = Diver(-120000, 3000, 0x4000);
    k.SetBehavior(138, 0);
    EXPECT_EQ(k.m_vPos.x, -120000);
    EXPECT_EQ(k.m_vPos.z, 3000);
}

// Taking the ball into his hands (164), the keeper stands where his hands meet the ball.
TEST_F(KeeperAnchor, TheKeeperTakingTheBallStandsWithHisHandsOnIt) {
    keyFrames->records[164].reach = 1500;
    keyFrames->records[164].side = 300;
    keyFrames->records[164].minHeight = 600;
    keyFrames->records[164].maxHeight = 1000;
    for (const int facing : {0, 0x4000, 0xC000}) {
        SCOPED_TRACE(facing);
        CPlayer& k = Diver(-120000, 3000, facing);
        ai.GetBall()->PutDownFootball(-118000, 4000);
        ai.GetBall()->SetCapture(&k);
        Status().ballOwner = &k;
        k.SetBehavior(164, 1);
        const M3DXVector3 hands = k.GKHandPoint(164, k.GetFacing());
        EXPECT_NEAR(hands.x, -118000, 2);
        EXPECT_NEAR(hands.z, 4000, 2);
        EXPECT_EQ(k.m_vPos.y, 0);
        ai.GetBall()->ReleaseCapture();
        Status().ballOwner = nullptr;
    }
}
