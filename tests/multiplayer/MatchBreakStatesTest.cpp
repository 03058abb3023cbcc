// The host's scene as the joining device shows it (captured, sent, placed on the other scene), and
// the kick-off and set-piece states of a two-device match: their messages byte by byte, out-of-range
// fields, the joining device entering the kick-off and taking the scorers' goal after a goal, and the
// set piece's holder and taker.
#include "engine/device/M3DDevice2.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Player.h"
#include "match/TeamManager.h"
#include "multiplayer/MPM3StateEntrance.h"
#include "multiplayer/MPM3StateKickOff.h"
#include "multiplayer/MPM3StatePlacement.h"
#include "multiplayer/PlayingSnapshot.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "present/AnimationManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

int U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

// A match without packs: the AI manager and a scene bound to its footballers.
class TwoDeviceScene : public ::testing::Test {
protected:
    void SetUp() override {
        while (m_ai.InitializeAIManagerByStep() != 0) {
        }
        m_scene = std::make_unique<CAnimationManager>(&m_device, &m_ai);
        m_scene->Initialize3(&m_device);
    }
    CPlayer* Player(int slot) { return m_ai.GetPlayer(slot / 11, slot % 11); }

    CM3DDevice2 m_device{nullptr};
    CAIManager m_ai;
    std::unique_ptr<CAnimationManager> m_scene;
};

// A manager whose match is the fixture's: its team manager and its scene.
class CMatchManager : public CMultiPlayerManager3 {
public:
    CMatchManager(CAIManager* ai, CAnimationManager* scene) : m_pScene(scene) { m_pAIManager = ai; }
    ~CMatchManager() override { Release(); }
    const _ReplayInfo_OneFrame* GetSceneFrame() override { return &m_pScene->NewestFrame(); }
    void ApplyRemoteScene(const _ReplayInfo_Remote& s) override {
        m_pScene->RecoverRemoteInfo_OneFrame(s);
        ++applied;
    }
    unsigned GetLocalKeyMask() override { return keys; }
    CAnimationManager* m_pScene;
    int applied = 0;
    unsigned keys = 0;
};

template <class State> class CCapturing : public State {
public:
    using State::State;
    int SendData(const void* data, uint16_t len) override {
        const auto* b = static_cast<const uint8_t*>(data);
        sent.emplace_back(b, b + len);
        return 1;
    }
    std::vector<std::vector<uint8_t>> sent;
};

} // namespace

// What the host's scene captured, through the walk-out message's bytes, places on the other scene:
// players, ball and officials where the host drew them, with world positions that follow; clips
// outside their tables read 0.
TEST_F(TwoDeviceScene, TheHostsSceneCrossesTheLinkAndPlacesTheOtherScene) {
    for (int k = 0; k < 22; ++k) {
        CPlayer* p = Player(k);
        ASSERT_NE(p, nullptr);
        p->m_vRenderPos = M3DXVector3(100 * k - 900, 0, 37 * k);
        p->m_nRenderFacing = static_cast<uint16_t>(2900 * k);
        p->m_nFacing = p->m_nRenderFacing;
        p->m_nAction = k;
        p->m_nAnimTime = 256 * k;
    }
    m_ai.GetBall()->SetPosition(M3DXVector3(16 * 500, 16 * 20, -16 * 300));
    m_ai.GetBall()->m_vRotation = M3DXVector3(10, 20, 30);
    CTeamManager& teams = *m_ai.GetTeamManager();
    teams.GetReferee(0).m_vPos = M3DXVector3(16 * 40, 0, 16 * -60);
    teams.GetReferee(0).m_eAction = 3;
    m_scene->FollowOfficials();
    m_scene->StorageReplayInfo();

    EntranceWire::SHost message;
    CopyRemoteScene(m_scene->NewestFrame(), message.scene);
    std::vector<uint8_t> bytes(EntranceWire::kHostSize);
    EntranceWire::WriteHost(bytes.data(), message);
    EXPECT_EQ(static_cast<int16_t>(U16(bytes, 4 + 5 * 36)), -400) << "player 5's drawn x";
    EXPECT_EQ(U16(bytes, 4 + 792), 500) << "the ball's drawn x";
    EXPECT_EQ(U16(bytes, 4 + 804 + 10), 3) << "the referee's clip";
    EntranceWire::SHost received;
    ASSERT_TRUE(EntranceWire::ReadHost(bytes.data(), static_cast<int>(bytes.size()), received));

    // The other scene stands elsewhere, then takes the host's.
    const _ReplayInfo_OneFrame sent = m_scene->NewestFrame();
    for (int k = 0; k < 22; ++k)
        Player(k)->m_vRenderPos = M3DXVector3(0, 0, 0);
    m_ai.GetBall()->SetPosition(M3DXVector3(0, 0, 0));
    teams.GetReferee(0).m_vPos = M3DXVector3(0, 0, 0);
    received.scene.players[21].action = 30000;
    m_scene->RecoverRemoteInfo_OneFrame(received.scene);
    m_scene->FollowOfficials();
    _ReplayInfo_OneFrame shown;
    m_scene->StorageReplayInfo_OneFrame(shown);
    for (int k = 0; k < 21; ++k) {
        const ReplayActorEntry &a = sent.players[k], &b = shown.players[k];
        EXPECT_EQ(b.x, a.x) << k;
        EXPECT_EQ(b.z, a.z) << k;
        EXPECT_EQ(b.facing, a.facing) << k;
        EXPECT_EQ(b.action, a.action) << k;
        EXPECT_EQ(b.animTime, a.animTime) << k;
        EXPECT_EQ(Player(k)->GetPosition().x, 16 * a.x) << "the world position follows " << k;
    }
    EXPECT_EQ(shown.players[21].action, 0) << "a clip outside the table";
    EXPECT_EQ(shown.ball.x, 500);
    EXPECT_EQ(shown.ball.z, -300);
    EXPECT_EQ(shown.ball.angle[2], 30);
    EXPECT_EQ(shown.officials[0].x, 40);
    EXPECT_EQ(shown.officials[0].z, -60);
    EXPECT_EQ(shown.officials[0].action, 3);
    EXPECT_EQ(teams.GetReferee(0).m_vPos.z, 16 * -60) << "the match's referee stands where the host's does";
}

TEST(KickOffWire, TheKickOffMessagesByteByByte) {
    KickOffWire::SHost host;
    host.scene.players[3].z = -5;
    host.placement = 3;
    host.commentary = 16;
    host.featured = 1 | 7 << 2; // side 1, slot 7
    host.goalScorer = 0x1234;
    host.goalSide = 1;
    host.stepTimer = 56;
    host.goalCount = 2;
    host.goalMinute = 77;
    host.passTarget = 19;
    host.offside = 1;
    std::vector<uint8_t> bytes(KickOffWire::kHostSize + 2, 0xEE);
    ASSERT_EQ(KickOffWire::WriteHost(bytes.data(), host), 968);
    EXPECT_EQ(U16(bytes, 0), 18);
    EXPECT_EQ(static_cast<int16_t>(U16(bytes, 4 + 3 * 36 + 4)), -5);
    EXPECT_EQ(U16(bytes, 952), 3);
    EXPECT_EQ(U16(bytes, 954), 16);
    const uint32_t word = U16(bytes, 956) | static_cast<uint32_t>(U16(bytes, 958)) << 16;
    EXPECT_EQ(word, 0x1Du | 0x1234u << 8 | 1u << 23);
    EXPECT_EQ(U16(bytes, 960), 56);
    EXPECT_EQ(U16(bytes, 962), 2 << 8 | 77);
    EXPECT_EQ(U16(bytes, 964), 0x0113);
    EXPECT_EQ(bytes[968], 0xEE);

    KickOffWire::SHost back;
    bool outOfRange = true;
    ASSERT_TRUE(KickOffWire::ReadHost(bytes.data(), 968, back, outOfRange));
    EXPECT_FALSE(outOfRange);
    EXPECT_EQ(back.scene.players[3].z, -5);
    EXPECT_EQ(back.featured, host.featured);
    EXPECT_EQ(back.goalScorer, 0x1234);
    EXPECT_EQ(back.goalSide, 1);
    EXPECT_EQ(back.goalCount, 2);
    EXPECT_EQ(back.goalMinute, 77);
    EXPECT_EQ(back.passTarget, 19);
    EXPECT_EQ(back.offside, 1);
    EXPECT_FALSE(KickOffWire::ReadHost(bytes.data(), 967, back, outOfRange)) << "short";
    bytes[0] = 16;
    EXPECT_FALSE(KickOffWire::ReadHost(bytes.data(), 968, back, outOfRange)) << "the walk-out's id";

    // Each field out of range reads as nothing; the others are kept.
    const struct {
        const char* name;
        int at;
        int value;
    } bad[] = {
        {"featured side 2", 956, 0x1D00 | 2 | 3 << 2},
        {"featured slot 11", 956, 0x1D00 | 11 << 2},
        {"a goal count above the list", 962, 50 << 8 | 3},
        {"pass target 22", 964, 22},
    };
    for (const auto& c : bad) {
        std::vector<uint8_t> b(KickOffWire::kHostSize);
        KickOffWire::WriteHost(b.data(), host);
        b[c.at] = static_cast<uint8_t>(c.value);
        b[c.at + 1] = static_cast<uint8_t>(c.value >> 8);
        ASSERT_TRUE(KickOffWire::ReadHost(b.data(), 968, back, outOfRange)) << c.name;
        EXPECT_TRUE(outOfRange) << c.name;
        EXPECT_EQ(back.placement, 3) << c.name;
        const int read = c.at == 956 ? back.featured : c.at == 962 ? back.goalCount : back.passTarget;
        EXPECT_EQ(read, c.at == 962 ? 0 : MatchSlots::kNobody) << c.name << ": read as nothing";
    }
    std::vector<uint8_t> b(KickOffWire::kHostSize);
    KickOffWire::WriteHost(b.data(), host);
    b[959] |= 0x80; // the goal's side becomes 3
    ASSERT_TRUE(KickOffWire::ReadHost(b.data(), 968, back, outOfRange));
    EXPECT_TRUE(outOfRange);
    EXPECT_EQ(back.goalCount, 0) << "a goal of no side";

    uint8_t keys[6];
    ASSERT_EQ(PlayingWire::WriteKeyMessage(0x08010002u, keys, KickOffWire::kMessageId), 6);
    EXPECT_EQ(std::vector<uint8_t>(keys, keys + 6), (std::vector<uint8_t>{18, 0, 2, 0, 1, 8}));
}

// A kick-off after a goal of side 0: the host sends its scene, step, timer and the scorers' newest goal
// and replays the other device's keys; the joining device enters the kick-off after a goal (side 1 to
// kick off), shows the host's scene and takes the goal count and the goal's minute and scorer.
TEST_F(TwoDeviceScene, TheJoiningDeviceFollowsTheHostsKickOffAfterAGoal) {
    CAIManager childAi;
    while (childAi.InitializeAIManagerByStep() != 0) {
    }
    CAnimationManager childScene(&m_device, &childAi);
    childScene.Initialize3(&m_device);

    CMatchManager hostManager(&m_ai, m_scene.get());
    hostManager.m_bParent = 1;
    CTeamManager& hostTeams = *m_ai.GetTeamManager();
    hostTeams.Status().placementState = 3;
    hostTeams.Status().stepTimer = 12;
    hostTeams.Status().hudComment = 16;
    m_ai.GetBall()->SetGoalCount(0, 1);
    GoalRecord goal;
    goal.clock = 33 * CTeamManager::kClockPerMinute + 500;
    goal.scorer = 4321;
    goal.scorerSide = 0;
    m_ai.GetBall()->SetGoalRecord(0, 0, goal);
    Player(3)->m_vRenderPos = M3DXVector3(-700, 0, 250);
    m_scene->StorageReplayInfo();

    CCapturing<CMPM3State_MatchKickOff> host(&hostManager, 0, 1 << 8 | 0, 0, 0);
    EXPECT_EQ(host.GetState(), 11);
    EXPECT_TRUE(host.AfterGoal());
    EXPECT_EQ(host.GetKickingSide(), 1);
    host.UpdateMPMState();
    host.UpdateMPMState();
    ASSERT_EQ(host.sent.size(), 2u);
    ASSERT_EQ(host.sent[0].size(), 968u);
    EXPECT_EQ(U16(host.sent[0], 954), 16) << "the comment once";
    EXPECT_EQ(U16(host.sent[1], 954), 0xFFFF) << "then none";
    EXPECT_EQ(U16(host.sent[0], 962), 1 << 8 | 33);
    const uint8_t keys[6] = {18, 0, 4, 0, 0, 0};
    host.OnReceivedData(1, keys, 6);
    EXPECT_EQ(host.m_uRemoteKeyMask[1], 4u);

    CMatchManager childManager(&childAi, &childScene);
    childManager.m_iAID = 1;
    childManager.keys = 0x20;
    CTeamManager& childTeams = *childAi.GetTeamManager();
    childTeams.Status().matchState = MS_PLAY;
    CCapturing<CMPM3State_MatchKickOff> child(&childManager, 1, 1 << 8 | 0, 0, 0);
    EXPECT_EQ(childTeams.GetMatchState(), MS_GOAL);
    EXPECT_EQ(childTeams.Status().stateTeam, &childTeams.GetTeam(1)) << "the conceding side kicks off";
    child.UpdateMPMState();
    ASSERT_EQ(child.sent.size(), 1u);
    EXPECT_EQ(child.sent[0], (std::vector<uint8_t>{18, 0, 0x20, 0, 0, 0}));
    EXPECT_EQ(childManager.applied, 0);

    child.OnReceivedData(0, host.sent[0].data(), 967);
    EXPECT_EQ(childManager.GetMalformedCount(), 1) << "a short kick-off message";
    child.OnReceivedData(0, host.sent[0].data(), 968);
    child.UpdateMPMState();
    child.UpdateMPMState();
    EXPECT_EQ(childManager.applied, 1) << "each received message once";
    EXPECT_EQ(childAi.GetPlayer(0, 3)->m_vRenderPos.x, -700);
    EXPECT_EQ(childTeams.Status().placementState, 3);
    EXPECT_EQ(childTeams.Status().stepTimer, 12);
    EXPECT_EQ(childTeams.Status().hudComment, 16);
    EXPECT_EQ(childAi.GetBall()->GetGoalCount(0), 1);
    EXPECT_EQ(childTeams.GetTeam(0).m_score, 1);
    EXPECT_EQ(childAi.GetBall()->GetGoalRecord(0, 0).clock, 33 * CTeamManager::kClockPerMinute);
    EXPECT_EQ(childAi.GetBall()->GetGoalRecord(0, 0).scorer, 4321);

    // The kick-off of a period on the joining device: the kick-off's match state, the clock clamped.
    childTeams.Status().period = 2;
    childTeams.Status().clock = 560000;
    CCapturing<CMPM3State_MatchKickOff> period(&childManager, 1, 0 << 8 | 1, 0, 0);
    EXPECT_EQ(childTeams.GetMatchState(), MS_KICKOFF);
    EXPECT_EQ(childTeams.Status().stateTeam, &childTeams.GetTeam(0));
    EXPECT_EQ(childTeams.Status().clock, 540000u);
    EXPECT_EQ(childTeams.Status().prevPlacementState, -1);
}

// A throw-in of side 1: the host's set piece travels byte by byte; on the joining device the holder
// comes from the message before the taker's step and is the taker from it; a slot outside 0-21 is
// nobody; the joining device's 8-byte key message reaches the host's mask.
TEST_F(TwoDeviceScene, TheJoiningDeviceFollowsTheHostsSetPiece) {
    CMatchManager hostManager(&m_ai, m_scene.get());
    hostManager.m_bParent = 1;
    CTeamManager& hostTeams = *m_ai.GetTeamManager();
    CCapturing<CMPM3State_Placement> host(&hostManager, 0, MS_THROWIN, 1, -1);
    hostTeams.Status().placementState = 2;
    hostTeams.Status().ballOwner = Player(15);
    hostTeams.Roles().taker = Player(17);
    host.UpdateMPMState();
    hostTeams.Status().placementState = 3;
    m_ai.GetBall()->SetPosition(M3DXVector3(16 * 123, 0, 16 * 456));
    host.UpdateMPMState();
    ASSERT_EQ(host.sent.size(), 2u);
    ASSERT_EQ(host.sent[0].size(), 968u);
    EXPECT_EQ(U16(host.sent[0], 0), 19);
    EXPECT_EQ(U16(host.sent[0], 952), 2);
    EXPECT_EQ(U16(host.sent[0], 956), 0xFF00 | 17) << "the taker, no second player";
    EXPECT_EQ(U16(host.sent[0], 960), 15) << "the holder before the taker's step";
    EXPECT_EQ(U16(host.sent[1], 960), 0) << "the gauge word from it";
    EXPECT_EQ(U16(host.sent[1], 4 + 792), 123) << "the live ball at the taker's step";
    EXPECT_EQ(U16(host.sent[1], 4 + 796), 456);
    uint8_t keys[8];
    ASSERT_EQ(PlacementWire::WriteGuest(keys, 0x00020001u), 8);
    EXPECT_EQ(std::vector<uint8_t>(keys, keys + 8), (std::vector<uint8_t>{19, 0, 1, 0, 2, 0, 0, 0}));
    host.OnReceivedData(1, keys, 8);
    host.OnReceivedData(1, keys, 6); // the kick-off's size: not this state's
    EXPECT_EQ(host.m_uRemoteKeyMask[1], 0x00020001u);

    CAIManager childAi;
    while (childAi.InitializeAIManagerByStep() != 0) {
    }
    CAnimationManager childScene(&m_device, &childAi);
    childScene.Initialize3(&m_device);
    CMatchManager childManager(&childAi, &childScene);
    childManager.m_iAID = 1;
    CTeamManager& childTeams = *childAi.GetTeamManager();
    childTeams.Status().matchState = MS_PLAY;
    CCapturing<CMPM3State_Placement> child(&childManager, 1, MS_THROWIN, 1, -1);
    EXPECT_EQ(childTeams.GetMatchState(), MS_THROWIN);
    EXPECT_EQ(childTeams.Status().stateTeam, &childTeams.GetTeam(1));
    const struct {
        const char* name;
        int message;
        int holder; // slot, -1 nobody
    } cases[] = {{"before the taker's step", 0, 15}, {"at the taker's step", 1, 17}};
    for (const auto& c : cases) {
        child.OnReceivedData(0, host.sent[c.message].data(), 968);
        child.UpdateMPMState();
        EXPECT_EQ(childTeams.Status().ballOwner, childAi.GetPlayer(c.holder / 11, c.holder % 11)) << c.name;
        EXPECT_EQ(childTeams.Roles().taker, childAi.GetPlayer(1, 6)) << c.name;
    }
    EXPECT_EQ(child.sent.back(), (std::vector<uint8_t>{19, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(childTeams.Status().placementState, 3);
    EXPECT_EQ(childAi.GetBall()->GetPosition().x, 16 * 123);

    std::vector<uint8_t> bad = host.sent[0];
    bad[956] = 40; // taker slot 40
    child.OnReceivedData(0, bad.data(), 968);
    child.UpdateMPMState();
    EXPECT_EQ(childTeams.Roles().taker, nullptr);
    EXPECT_EQ(childTeams.Status().ballOwner, childAi.GetPlayer(1, 4)) << "the holder's slot 15 is kept";
    child.OnReceivedData(0, bad.data(), 967);
    EXPECT_EQ(childManager.GetMalformedCount(), 1);
}
