// The host's scene as the joining device shows it (captured, sent, placed on the other scene), and
// the in-match break states of a two-device match (kick-off, set piece, penalty, period end, card,
// result): their messages byte by byte, out-of-range fields, and what the joining device takes from
// them; the result's statistics and rematch hand-shakes.
#include "engine/device/M3DDevice2.h"
#include "data/DataBaseRecords.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"
#include "match/behaviour/PlayerTakerStates.h"
#include "menus/AfterMatchMenus.h"
#include "multiplayer/ComputerLineUps.h"
#include "multiplayer/MPM3StateEntrance.h"
#include "multiplayer/MPM3StateKickOff.h"
#include "multiplayer/MPM3StatePlacement.h"
#include "multiplayer/MPM3StatePreMatch.h"
#include "multiplayer/MPM3StateResult.h"
#include "multiplayer/MPM3StateStoppages.h"
#include "multiplayer/PlayingSnapshot.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "present/AnimationManager.h"
#include "tests/match/TeamFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <vector>

namespace {

int MatchBreakStatesU16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

// Both sides an eighteen-man squad (keepers 0 and 11, the rest outfield), members 0-10 on the pitch.
void GiveEighteenManSquads(CTeamManager& teams) {
    for (int t = 0; t < 2; ++t) {
        _PlayerDataBase squad[18];
        for (int m = 0; m < 18; ++m)
            squad[m] = TeamFixtures::Player(100 * (t + 1) + m, m == 0 || m == 11 ? 1 : 0x0200, 60);
        teams.GetTeam(t).SetSquad(squad, 18);
        teams.GetTeam(t).ResetLineUp();
    }
}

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
    int GetCurrentStream() override { return stream; }
    void PlayStream(int id) override { played.push_back(id); }
    CAnimationManager* m_pScene;
    int applied = 0;
    unsigned keys = 0;
    int stream = -1;          // this device's current commentary clip
    std::vector<int> played; // the clips the states started
};

// The joining device's own match without packs, its scene and its manager (AID 1).
struct CJoiningDevice {
    explicit CJoiningDevice(CM3DDevice2* device) {
        while (ai.InitializeAIManagerByStep() != 0) {
        }
        scene = std::make_unique<CAnimationManager>(device, &ai);
        scene->Initialize3(device);
        manager = std::make_unique<CMatchManager>(&ai, scene.get());
        manager->m_iAID = 1;
    }
    CAIManager ai;
    std::unique_ptr<CAnimationManager> scene;
    std::unique_ptr<CMatchManager> manager;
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
    EXPECT_EQ(static_cast<int16_t>(MatchBreakStatesU16(bytes, 4 + 5 * 36)), -400) << "player 5's drawn x";
    EXPECT_EQ(MatchBreakStatesU16(bytes, 4 + 792), 500) << "the ball's drawn x";
    EXPECT_EQ(MatchBreakStatesU16(bytes, 4 + 804 + 10), 3) << "the referee's clip";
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
    EXPECT_EQ(MatchBreakStatesU16(bytes, 0), 18);
    EXPECT_EQ(static_cast<int16_t>(MatchBreakStatesU16(bytes, 4 + 3 * 36 + 4)), -5);
    EXPECT_EQ(MatchBreakStatesU16(bytes, 952), 3);
    EXPECT_EQ(MatchBreakStatesU16(bytes, 954), 16);
    const uint32_t word = MatchBreakStatesU16(bytes, 956) | static_cast<uint32_t>(MatchBreakStatesU16(bytes, 958))
                                                                << 16;
    EXPECT_EQ(word, 0x1Du | 0x1234u << 8 | 1u << 23);
    EXPECT_EQ(MatchBreakStatesU16(bytes, 960), 56);
    EXPECT_EQ(MatchBreakStatesU16(bytes, 962), 2 << 8 | 77);
    EXPECT_EQ(MatchBreakStatesU16(bytes, 964), 0x0113);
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
    EXPECT_EQ(MatchBreakStatesU16(host.sent[0], 954), 16) << "the comment once";
    EXPECT_EQ(MatchBreakStatesU16(host.sent[1], 954), 0xFFFF) << "then none";
    EXPECT_EQ(MatchBreakStatesU16(host.sent[0], 962), 1 << 8 | 33);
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

// The kick-off's sound word is the host's commentary clip: the joining device plays it when it is a
// goal call and its own clip is none; the host plays nothing of it.
TEST_F(TwoDeviceScene, TheJoiningDevicePlaysTheHostsGoalCallAtTheKickOff) {
    const struct {
        int word, own;
        bool played;
    } cases[] = {
        {4854, -1, true},   {4857, 4889, true}, // a goal call over none or another clip
        {4855, 4856, false},                    // its own goal call already
        {4853, -1, false},  {4858, -1, false},  // clips beside the goal calls
        {-1, -1, false},    {0, -1, false},
    };
    for (const auto& c : cases) {
        CMatchManager joining(&m_ai, m_scene.get());
        joining.m_iAID = 1;
        joining.stream = c.own;
        CMPM3State_MatchKickOff kickOff(&joining, 1, 1 << 8 | 0, c.word, 0);
        EXPECT_EQ(joining.played, c.played ? std::vector<int>{c.word} : std::vector<int>{})
            << "word " << c.word << " over " << c.own;
    }
    CMatchManager host(&m_ai, m_scene.get());
    host.m_bParent = 1;
    CMPM3State_MatchKickOff hostKickOff(&host, 0, 1 << 8 | 0, 4854, 0);
    EXPECT_TRUE(host.played.empty());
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
    // The taker stands at the ball aiming: his aim goes with the message.
    _State_Param_Placement placed{M3DXVector3(16 * 123, 0, 16 * 456), 0};
    Orders::SetState<PS_PLACEMENT>(*Player(17), placed);
    const int aim = static_cast<CPlayerState_Placement*>(Player(17)->GetPlayerState(PS_PLACEMENT))->GetAim() & 0xFFFF;
    ASSERT_NE(aim, 0);
    m_ai.GetBall()->SetPosition(M3DXVector3(16 * 123, 0, 16 * 456));
    // The taker holds the ball charging a through pass; the pass target stands beside him.
    CInput takerInput;
    Player(17)->SetInputRaw(&takerInput);
    takerInput.m_iGaugePower = 40;
    takerInput.m_iGaugeAction = 0x8002;
    takerInput.m_bGaugeCharging = 1;
    hostTeams.Status().ballOwner = Player(17);
    hostTeams.SetClientPassTarget(Player(19), false);
    host.UpdateMPMState();
    Player(17)->SetInputRaw(nullptr);
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(MatchBreakStatesU16(host.sent[0], 958), 0) << "no aim before the taker stands at the ball";
    EXPECT_EQ(MatchBreakStatesU16(host.sent[1], 958), aim);
    ASSERT_EQ(host.sent[0].size(), 968u);
    EXPECT_EQ(MatchBreakStatesU16(host.sent[0], 0), 19);
    EXPECT_EQ(MatchBreakStatesU16(host.sent[0], 952), 2);
    EXPECT_EQ(MatchBreakStatesU16(host.sent[0], 956), 0xFF00 | 17) << "the taker, no second player";
    EXPECT_EQ(MatchBreakStatesU16(host.sent[0], 960), 15) << "the holder before the taker's step";
    EXPECT_EQ(MatchBreakStatesU16(host.sent[1], 960), 0x4328) << "the holder's gauge word from it";
    EXPECT_EQ(MatchBreakStatesU16(host.sent[0], 962), 0x00FF) << "no pass target";
    EXPECT_EQ(MatchBreakStatesU16(host.sent[1], 962), 19);
    EXPECT_EQ(MatchBreakStatesU16(host.sent[1], 4 + 792), 123) << "the live ball at the taker's step";
    EXPECT_EQ(MatchBreakStatesU16(host.sent[1], 4 + 796), 456);
    uint8_t keys[8];
    ASSERT_EQ(PlacementWire::WriteGuest(keys, 0x00020001u), 8);
    EXPECT_EQ(std::vector<uint8_t>(keys, keys + 8), (std::vector<uint8_t>{19, 0, 1, 0, 2, 0, 0, 0}));
    host.OnReceivedData(1, keys, 8);
    host.OnReceivedData(1, keys, 6); // the kick-off's size: not this state's
    EXPECT_EQ(host.m_uRemoteKeyMask[1], 0x00020001u);

    CJoiningDevice joining(&m_device);
    CAIManager& childAi = joining.ai;
    CMatchManager& childManager = *joining.manager;
    // This device's user plays the taker (side 1, number 6).
    childManager.SetPlayerInfo("guest", 1);
    childManager.m_PlayerInfo[1].m_iTeam = 1;
    childManager.m_PlayerInfo[1].m_iNumber = 6;
    CTeamManager& childTeams = *childAi.GetTeamManager();
    childTeams.Status().matchState = MS_PLAY;
    CCapturing<CMPM3State_Placement> child(&childManager, 1, MS_THROWIN, 1, -1);
    EXPECT_EQ(childTeams.GetMatchState(), MS_THROWIN);
    EXPECT_EQ(childTeams.Status().stateTeam, &childTeams.GetTeam(1));
    const struct {
        const char* name;
        int message;
        int holder;   // slot
        int previous; // slot, -1 nobody
        int target;   // slot, -1 nobody
        ClientGauge gauge;
    } cases[] = {{"before the taker's step", 0, 15, -1, -1, {}},
                 {"at the taker's step", 1, 17, 15, 19, {0x8002, 40, 1, 0}}};
    auto at = [&childAi](int slot) { return slot < 0 ? nullptr : childAi.GetPlayer(slot / 11, slot % 11); };
    for (const auto& c : cases) {
        child.OnReceivedData(0, host.sent[c.message].data(), 968);
        child.UpdateMPMState();
        EXPECT_EQ(childTeams.Status().ballOwner, at(c.holder)) << c.name;
        EXPECT_EQ(childTeams.Status().previousBallOwner, at(c.previous)) << c.name;
        EXPECT_EQ(childTeams.Roles().taker, childAi.GetPlayer(1, 6)) << c.name;
        EXPECT_EQ(childTeams.GetPotentialReceiver(), at(c.target)) << c.name;
        EXPECT_EQ(childTeams.Status().clientGauge, c.gauge) << c.name;
    }
    EXPECT_EQ(child.sent.back(), (std::vector<uint8_t>{19, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(childTeams.Status().placementState, 3);
    EXPECT_EQ(childAi.GetBall()->GetPosition().x, 16 * 123);
    EXPECT_EQ(childTeams.ClientPlacementAim(), aim) << "the joining device's view of the kick follows it";

    std::vector<uint8_t> bad = host.sent[0];
    bad[956] = 40; // taker slot 40
    child.OnReceivedData(0, bad.data(), 968);
    child.UpdateMPMState();
    EXPECT_EQ(childTeams.Roles().taker, nullptr);
    EXPECT_EQ(childTeams.Status().ballOwner, childAi.GetPlayer(1, 4)) << "the holder's slot 15 is kept";
    child.OnReceivedData(0, bad.data(), 967);
    EXPECT_EQ(childManager.GetMalformedCount(), 1);
}

// A foul's free kick carries its kind (the host's free-kick taker mode) in bits 11-13 beside the
// holder or gauge word, and the joining device keeps it; other set pieces leave those bits clear. A
// referee's decision carries its restart's point / 128 in the last four bytes; the joining device
// keeps the decided restart, its side and that point. A free kick carries its wall's size in the word
// at 2, which the joining device takes (its distance circle shows only with a wall).
TEST_F(TwoDeviceScene, AFoulsFreeKickAndADecisionCarryTheirKindAndPoint) {
    const struct {
        const char* name;
        int state, c, step, mode; // the host's set piece, its extra word, step and taker mode
        int pointX, pointZ;       // the host's decided point
        int word960, at964, at966;
        int kind; // the joining device's foul free-kick kind after the message (it starts at 7)
        int wall, at2, childWall; // the host's wall, the message's word at 2, the joining device's wall after
    } cases[] = {
        {"a foul's free kick, two takers, before the taker's step", MS_FOULFREEKICK, 0, 2, 1, 0, 0, 0x0800 | 15, 0, 0, 1,
         0, 0, 0},
        {"a foul's free kick of kind 5 at the taker's step", MS_FOULFREEKICK, 0, 3, 5, 0, 0, 0x2800, 0, 0, 5, 4, 4, 4},
        {"a free kick's wall of five", MS_FREEKICK, 0, 2, 0, 0, 0, 15, 0, 0, 7, 5, 5, 5},
        {"a throw-in keeps bits 11-13 and its wall word clear", MS_THROWIN, -1, 2, 1, 0, 0, 15, 0, 0, 7, 3, 0, 2},
        {"a decision on a foul's free kick of side 1", MS_DECISION, MS_FOULFREEKICK | 1 << 8, 0, 0, 64000, -25600,
         15, 500, 0x10000 - 200, 7, 3, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAIManager hostAi;
        while (hostAi.InitializeAIManagerByStep() != 0) {
        }
        CAnimationManager hostScene(&m_device, &hostAi);
        hostScene.Initialize3(&m_device);
        CMatchManager hostManager(&hostAi, &hostScene);
        hostManager.m_bParent = 1;
        CTeamManager& hostTeams = *hostAi.GetTeamManager();
        hostTeams.Status().placementState = c.step;
        hostTeams.Status().ballOwner = hostAi.GetPlayer(1, 4);
        hostTeams.Roles().freeKickMode = c.mode;
        hostTeams.Decision().a = c.pointX;
        hostTeams.Decision().b = c.pointZ;
        hostTeams.Roles().wallSize = c.wall;
        CCapturing<CMPM3State_Placement> host(&hostManager, 0, c.state, 1, c.c);
        host.UpdateMPMState();
        ASSERT_EQ(host.sent.size(), 1u);
        EXPECT_EQ(MatchBreakStatesU16(host.sent[0], 2), c.at2);
        EXPECT_EQ(MatchBreakStatesU16(host.sent[0], 960), c.word960);
        EXPECT_EQ(MatchBreakStatesU16(host.sent[0], 964), c.at964);
        EXPECT_EQ(MatchBreakStatesU16(host.sent[0], 966), c.at966);

        CJoiningDevice joining(&m_device);
        CAIManager& childAi = joining.ai;
        CMatchManager& childManager = *joining.manager;
        CTeamManager& childTeams = *childAi.GetTeamManager();
        childTeams.Status().matchState = MS_PLAY;
        childTeams.Status().foulFreeKickKind = 7;
        childTeams.Roles().wallSize = 2;
        CCapturing<CMPM3State_Placement> child(&childManager, 1, c.state, 1, c.c);
        child.OnReceivedData(0, host.sent[0].data(), 968);
        child.UpdateMPMState();
        EXPECT_EQ(childTeams.Status().foulFreeKickKind, c.kind);
        EXPECT_EQ(childTeams.Roles().wallSize, c.childWall);
        // A wall word beyond five from outside is no wall.
        std::vector<uint8_t> bad = host.sent[0];
        bad[2] = 9;
        PlacementWire::SHost read;
        bool outOfRange = false;
        ASSERT_TRUE(PlacementWire::ReadHost(bad.data(), 968, read, outOfRange));
        EXPECT_EQ(read.wallSize, 0);
        EXPECT_TRUE(outOfRange);
        if (c.step < 3) {
            EXPECT_EQ(childTeams.Status().ballOwner, childAi.GetPlayer(1, 4)) << "the holder's slot beside the kind";
        }
        if (c.state == MS_DECISION) {
            const PendingDecision& d = childTeams.Decision();
            EXPECT_EQ(d.state, MS_FOULFREEKICK);
            EXPECT_EQ(d.team, &childTeams.GetTeam(1));
            EXPECT_EQ(d.a, 64000);
            EXPECT_EQ(d.b, -25600);
        }
    }
}

namespace {

template <class T> void Put16(std::vector<uint8_t>& b, size_t at, T value) {
    b[at] = static_cast<uint8_t>(static_cast<int>(value) & 0xFF);
    b[at + 1] = static_cast<uint8_t>((static_cast<int>(value) >> 8) & 0xFF);
}

} // namespace

// The penalty, period-end, card and result messages byte by byte: sizes of both directions, the
// shoot-out results' two-bit fields, the rating byte, the injured footballer in the comment word; and
// each field out of range read as nothing while the others are kept.
TEST(StoppageWire, TheStoppageAndResultMessagesByteByByte) {
    // Penalty.
    PenaltyWire::SHost pen;
    pen.placement = 3;
    pen.holder = 4;
    pen.taker = 15;
    pen.goals[0] = 2;
    pen.goals[1] = 7;
    const int8_t results[10] = {1, 0, -1, 1, 1, -1, -1, -1, 0, 1};
    std::copy(results, results + 10, pen.results);
    pen.aims[0] = -20;
    pen.aims[1] = 100;
    pen.newestGoal = 0x8000 | 216;
    std::vector<uint8_t> b(PenaltyWire::kHostSize);
    ASSERT_EQ(PenaltyWire::WriteHost(b.data(), pen), 964);
    EXPECT_EQ(MatchBreakStatesU16(b, 0), 20);
    EXPECT_EQ(MatchBreakStatesU16(b, 954), 15 << 8 | 4);
    EXPECT_EQ(MatchBreakStatesU16(b, 956), 7 << 8 | 2);
    EXPECT_EQ(MatchBreakStatesU16(b, 958) & 0x3F, 2 | 1 << 2 | 0 << 4) << "results 1, 0, -1 travel as 2, 1, 0";
    EXPECT_EQ(MatchBreakStatesU16(b, 962), 108 | 228 << 8);
    EXPECT_EQ(MatchBreakStatesU16(b, 2), 0x8000 | 216) << "side 1's newest goal";
    PenaltyWire::SHost penBack;
    bool outOfRange = true;
    ASSERT_TRUE(PenaltyWire::ReadHost(b.data(), 964, penBack, outOfRange));
    EXPECT_FALSE(outOfRange);
    EXPECT_EQ(std::vector<int8_t>(penBack.results, penBack.results + 10), std::vector<int8_t>(results, results + 10));
    EXPECT_EQ(penBack.aims[0], -20);
    EXPECT_EQ(penBack.aims[1], 100);
    EXPECT_EQ(penBack.newestGoal, 0x8000 | 216);
    EXPECT_FALSE(PenaltyWire::ReadHost(b.data(), 963, penBack, outOfRange)) << "short";
    uint8_t keys[10];
    ASSERT_EQ(PenaltyWire::WriteGuest(keys, {0x00030001u, 0, -1}), 10);
    EXPECT_EQ(std::vector<uint8_t>(keys, keys + 10), (std::vector<uint8_t>{20, 0, 1, 0, 3, 0, 0, 0, 0xFF, 0xFF}));
    PenaltyWire::SGuest guestBack;
    EXPECT_TRUE(PenaltyWire::ReadGuest(keys, 10, guestBack));
    EXPECT_FALSE(PenaltyWire::ReadGuest(keys, 6, guestBack)) << "a kick-off's size";

    // Period end: the pages of 60 / 40 possession.
    HalfEndWire::SHost half;
    half.placement = 1;
    half.commentary = 0;
    half.page = 2;
    half.first = 3;
    half.second = 60;
    half.newestGoal = 105;
    half.newestCount = 3 << 8 | 88;
    b.assign(HalfEndWire::kHostSize, 0);
    ASSERT_EQ(HalfEndWire::WriteHost(b.data(), half), 964);
    EXPECT_EQ(MatchBreakStatesU16(b, 0), 21);
    EXPECT_EQ(MatchBreakStatesU16(b, 2), 105);
    EXPECT_EQ(MatchBreakStatesU16(b, 956), 2);
    EXPECT_EQ(MatchBreakStatesU16(b, 960), 60);
    EXPECT_EQ(MatchBreakStatesU16(b, 962), 3 << 8 | 88);
    HalfEndWire::SHost halfBack;
    ASSERT_TRUE(HalfEndWire::ReadHost(b.data(), 964, halfBack, outOfRange));
    EXPECT_FALSE(outOfRange);
    EXPECT_EQ(halfBack.newestGoal, 105);
    EXPECT_EQ(halfBack.newestCount, 3 << 8 | 88);

    // Card: an injured footballer in the comment word.
    CardWire::SHost card;
    card.commentary = CardWire::kInjuryComment;
    card.injured = 13;
    card.holder = 255;
    card.cardKind = 1;
    b.assign(CardWire::kHostSize, 0);
    ASSERT_EQ(CardWire::WriteHost(b.data(), card), 960);
    EXPECT_EQ(MatchBreakStatesU16(b, 0), 23);
    EXPECT_EQ(MatchBreakStatesU16(b, 954), 0x0D13) << "slot 2 of side 1";
    EXPECT_EQ(MatchBreakStatesU16(b, 958), 1);
    CardWire::SHost cardBack;
    ASSERT_TRUE(CardWire::ReadHost(b.data(), 960, cardBack, outOfRange));
    EXPECT_EQ(cardBack.commentary, 19);
    EXPECT_EQ(cardBack.injured, 13);

    // Result.
    ResultWire::SHost res;
    res.stats[1].counters[8] = 2;
    res.stats[1].possession = 123456;
    res.commentary = 4;
    res.goals[0] = 3;
    res.goals[1] = 1;
    res.seen[1] = 1;
    res.rematch[0] = 1;
    res.ratings[1][25] = ResultWire::RatingByte(654);
    res.ready = 1;
    res.goal.side = 1;
    res.goal.place = 2;
    res.goal.scorer = 215;
    res.goal.minute = 77;
    res.period = 2;
    b.assign(ResultWire::kHostSize + 1, 0xEE);
    ASSERT_EQ(ResultWire::WriteHost(b.data(), res), 116);
    EXPECT_EQ(MatchBreakStatesU16(b, 2), 216) << "the entry's scorer id + 1";
    EXPECT_EQ(MatchBreakStatesU16(b, 52), (0x80 | 3) << 8 | 77) << "side 1, place 2 + 1, minute 77";
    EXPECT_EQ(b[115], 3) << "period 2 + 1";
    EXPECT_EQ(MatchBreakStatesU16(b, 0), 22);
    EXPECT_EQ(MatchBreakStatesU16(b, 28 + 16), 2) << "side 1's red cards";
    EXPECT_EQ(MatchBreakStatesU16(b, 28 + 20) | MatchBreakStatesU16(b, 28 + 22) << 16, 123456);
    EXPECT_EQ(MatchBreakStatesU16(b, 54), 4);
    EXPECT_EQ(MatchBreakStatesU16(b, 56), 1 << 8 | 3);
    EXPECT_EQ((std::vector<uint8_t>(b.begin() + 58, b.begin() + 62)), (std::vector<uint8_t>{0, 1, 1, 0}));
    EXPECT_EQ(b[62 + 26 + 25], 65) << "a rating of 654 is 6.5";
    EXPECT_EQ(b[114], 1);
    EXPECT_EQ(b[116], 0xEE);
    uint8_t answer[4];
    ASSERT_EQ(ResultWire::WriteGuest(answer, {1, 1}), 4);
    EXPECT_EQ(std::vector<uint8_t>(answer, answer + 4), (std::vector<uint8_t>{22, 0, 1, 1}));
    ResultWire::SGuest answerBack;
    EXPECT_TRUE(ResultWire::ReadGuest(answer, 4, answerBack));
    answer[3] = 2;
    EXPECT_FALSE(ResultWire::ReadGuest(answer, 4, answerBack)) << "a flag of 2";

    // Each field out of range reads as nothing; the message is still read.
    const struct {
        const char* name;
        int message; // 0 penalty, 1 period end, 2 card, 3 result
        int at;
        int value;
    } bad[] = {
        {"penalty holder 22", 0, 954, 15 << 8 | 22},
        {"penalty goals 50", 0, 956, 50},
        {"a shoot-out result of 3", 0, 958, 3},
        {"page 6", 1, 956, 6},
        {"newest goal count 50", 1, 962, 50 << 8 | 88},
        {"injured slot 22", 2, 954, 22 << 8 | 19},
        {"card holder 300", 2, 956, 300},
        {"card kind 2", 2, 958, 2},
        {"result goals 200", 3, 56, 3 | 200 << 8},
        {"rematch flag 7", 3, 60, 7},
        {"rating 101", 3, 62, 101},
        {"result goal entry at place 49", 3, 52, (0x80 | 50) << 8 | 12},
        {"result period 6", 3, 114, 1 | 7 << 8},
    };
    for (const auto& c : bad) {
        std::vector<uint8_t> m(PenaltyWire::kHostSize);
        if (c.message == 0)
            PenaltyWire::WriteHost(m.data(), pen);
        else if (c.message == 1)
            HalfEndWire::WriteHost(m.data(), half);
        else if (c.message == 2)
            CardWire::WriteHost(m.data(), card);
        else
            ResultWire::WriteHost(m.data(), res);
        Put16(m, c.at, c.value);
        bool out = false;
        int read = 0;
        if (c.message == 0) {
            PenaltyWire::SHost p;
            ASSERT_TRUE(PenaltyWire::ReadHost(m.data(), 964, p, out)) << c.name;
            read = c.at == 954 ? p.holder : c.at == 956 ? p.goals[0] : p.results[0];
            EXPECT_EQ(read, c.at == 954 ? 255 : c.at == 956 ? -1 : PenaltyWire::kNotCarried) << c.name;
            EXPECT_EQ(p.taker, 15) << c.name << ": the other fields are kept";
        } else if (c.message == 1) {
            HalfEndWire::SHost h;
            ASSERT_TRUE(HalfEndWire::ReadHost(m.data(), 964, h, out)) << c.name;
            EXPECT_EQ(c.at == 956 ? h.page : h.newestCount, c.at == 956 ? -1 : 0) << c.name;
            EXPECT_EQ(h.second, 60) << c.name << ": the other fields are kept";
        } else if (c.message == 2) {
            CardWire::SHost k;
            ASSERT_TRUE(CardWire::ReadHost(m.data(), 960, k, out)) << c.name;
            read = c.at == 954 ? k.injured : c.at == 956 ? k.holder : k.cardKind;
            EXPECT_EQ(read, c.at == 958 ? -1 : 255) << c.name;
        } else {
            ResultWire::SHost r;
            ASSERT_TRUE(ResultWire::ReadHost(m.data(), 116, r, out)) << c.name;
            read = c.at == 56   ? r.goals[1]
                   : c.at == 60 ? r.rematch[0]
                   : c.at == 52 ? r.goal.side
                   : c.at == 114 ? r.period
                                 : r.ratings[0][0];
            EXPECT_EQ(read, c.at == 56 || c.at == 52 || c.at == 114 ? -1 : 0) << c.name;
            EXPECT_EQ(r.goals[0], 3) << c.name << ": the other fields are kept";
        }
        EXPECT_TRUE(out) << c.name;
    }
    EXPECT_FALSE(ResultWire::ReadHost(b.data(), 115, res, outOfRange)) << "a short result";
}

// The period end's six pages, each six updates long, carry both sides' counters and the possession in
// per cent (no possession at all: 50 / 50); the joining device takes them into its teams.
TEST_F(TwoDeviceScene, ThePeriodEndsPagesCarryBothSidesFigures) {
    const struct {
        unsigned update;
        int page;
    } pages[] = {{0, 0}, {5, 0}, {6, 1}, {11, 1}, {12, 2}, {30, 5}, {35, 5}, {36, 0}, {72, 0}};
    for (const auto& p : pages)
        EXPECT_EQ(HalfEndWire::PageAt(p.update), p.page) << "update " << p.update;

    CTeamManager& teams = *m_ai.GetTeamManager();
    CTeam& a = teams.GetTeam(0);
    CTeam& b = teams.GetTeam(1);
    for (int k = 1; k <= 9; ++k) {
        MatchCounters::Set(a, k, k);
        MatchCounters::Set(b, k, 10 + k);
    }
    const struct {
        int time0, time1, percent;
    } shares[] = {{600, 400, 60}, {0, 0, 50}, {1, 0, 100}};
    for (const auto& s : shares) {
        a.m_possessionTime = s.time0;
        b.m_possessionTime = s.time1;
        uint16_t first = 0, second = 0;
        HalfEndWire::FillPage(2, a, b, first, second);
        EXPECT_EQ(first, 9);
        EXPECT_EQ(second, s.percent);
        HalfEndWire::FillPage(5, a, b, first, second);
        EXPECT_EQ(first, 19);
        EXPECT_EQ(second, 100 - s.percent);
    }
    a.m_possessionTime = 600;
    b.m_possessionTime = 400;

    // The host's state sends the pages in turn; the joining device ends with both sides' figures.
    CMatchManager hostManager(&m_ai, m_scene.get());
    hostManager.m_bParent = 1;
    CCapturing<CMPM3State_HalfEnd> host(&hostManager, 0, 2 | 1 << 8, 1, 0);
    for (int u = 0; u < 36; ++u)
        host.UpdateMPMState();
    ASSERT_EQ(host.sent.size(), 36u);
    ASSERT_EQ(host.sent[0].size(), 964u);
    EXPECT_EQ(MatchBreakStatesU16(host.sent[0], 958), 1 | 2 << 8);
    EXPECT_EQ(MatchBreakStatesU16(host.sent[6], 960), 7 | 8 << 8);
    EXPECT_EQ(MatchBreakStatesU16(host.sent[12], 960), 60);
    EXPECT_EQ(MatchBreakStatesU16(host.sent[35], 956), 5);

    CJoiningDevice joining(&m_device);
    CAIManager& childAi = joining.ai;
    CMatchManager& childManager = *joining.manager;
    CTeamManager& childTeams = *childAi.GetTeamManager();
    childTeams.Status().matchState = MS_PLAY;
    CCapturing<CMPM3State_HalfEnd> child(&childManager, 1, 2 | 1 << 8, 2, 0);
    EXPECT_EQ(childTeams.GetMatchState(), MS_PERIODEND);
    EXPECT_EQ(childTeams.Status().period, 2);
    EXPECT_EQ(childTeams.Status().clock, 1080000u) << "90 minutes after the second period";
    EXPECT_EQ(childTeams.GetTeam(0).m_score, 2);
    EXPECT_EQ(childTeams.GetTeam(1).m_score, 1);
    for (int page = 0; page < 6; ++page) {
        child.OnReceivedData(0, host.sent[page * 6].data(), 964);
        child.UpdateMPMState();
    }
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(MatchCounters::Get(childTeams.GetTeam(0), k), k) << "counter " << k;
        EXPECT_EQ(MatchCounters::Get(childTeams.GetTeam(1), k), 10 + k) << "counter " << k;
    }
    EXPECT_EQ(childTeams.GetTeam(0).m_possessionTime, 60);
    EXPECT_EQ(childTeams.GetTeam(1).m_possessionTime, 40);
    EXPECT_EQ(child.sent.back(), (std::vector<uint8_t>{21, 0, 0, 0, 0, 0}));

    // A period out of range is ignored (the clock stays), logged once.
    childTeams.Status().matchState = MS_PLAY;
    CCapturing<CMPM3State_HalfEnd> bad(&childManager, 1, 0, 9, 0);
    EXPECT_EQ(childTeams.Status().period, 2);
    EXPECT_EQ(childTeams.Status().clock, 1080000u);
}

// A penalty: the joining device takes the kicker's aid from the argument's low byte, the period and
// kick count, then from the host's messages the holder, taker, both scores and the shoot-out results;
// with no user kicking, the kicking side is the taker's.
TEST_F(TwoDeviceScene, TheJoiningDeviceFollowsTheHostsPenalty) {
    CMatchManager hostManager(&m_ai, m_scene.get());
    hostManager.m_bParent = 1;
    CTeamManager& hostTeams = *m_ai.GetTeamManager();
    hostTeams.Status().placementState = 2;
    hostTeams.Status().ballOwner = Player(13);
    hostTeams.Roles().taker = Player(13);
    hostTeams.GetTeam(0).m_score = 3;
    hostTeams.GetTeam(1).m_score = 4;
    const int32_t ring[10] = {1, -1, 1, 1, 0, 0, 0, 0, 0, 0};
    std::copy(ring, ring + 10, hostTeams.Status().shootoutResults);
    CCapturing<CMPM3State_Penalty> host(&hostManager, 0, 0x1801, -1, 5 | 3 << 8);
    EXPECT_EQ(host.GetKickerAID(), 1) << "a foul description 0x18 and the kicker's aid 1";
    host.UpdateMPMState();
    ASSERT_EQ(host.sent.size(), 1u);
    ASSERT_EQ(host.sent[0].size(), 964u);
    uint8_t keys[10];
    PenaltyWire::WriteGuest(keys, {0x40u, 0, -1});
    host.OnReceivedData(1, keys, 10);
    EXPECT_EQ(host.m_uRemoteKeyMask[1], 0x40u);

    CJoiningDevice joining(&m_device);
    CAIManager& childAi = joining.ai;
    CMatchManager& childManager = *joining.manager;
    CTeamManager& childTeams = *childAi.GetTeamManager();
    childTeams.Status().matchState = MS_PLAY;
    CCapturing<CMPM3State_Penalty> child(&childManager, 1, 0xFF, -1, 5 | 3 << 8);
    EXPECT_EQ(child.GetKickerAID(), -1);
    EXPECT_EQ(childTeams.GetMatchState(), MS_PENALTY);
    EXPECT_EQ(childTeams.Status().period, 5);
    EXPECT_EQ(childTeams.Status().shootoutKicks, 3);
    EXPECT_EQ(childTeams.Status().stateTeam, nullptr) << "no user's side is known yet";
    child.OnReceivedData(0, host.sent[0].data(), 964);
    child.UpdateMPMState();
    EXPECT_EQ(child.sent[0].size(), 10u);
    EXPECT_EQ(child.m_nCommentFlag, 1);
    EXPECT_EQ(childTeams.Status().ballOwner, childAi.GetPlayer(1, 2));
    EXPECT_EQ(childTeams.Roles().taker, childAi.GetPlayer(1, 2));
    EXPECT_EQ(childTeams.Status().stateTeam, &childTeams.GetTeam(1)) << "the taker's side kicks";
    EXPECT_EQ(childTeams.GetTeam(0).m_score, 3);
    EXPECT_EQ(childTeams.GetTeam(1).m_score, 4);
    EXPECT_EQ(childAi.GetBall()->GetGoalCount(1), 4);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(childTeams.Status().shootoutResults[k], ring[k]) << "kick " << k;
    child.OnReceivedData(0, host.sent[0].data(), 900);
    EXPECT_EQ(childManager.GetMalformedCount(), 1);
}

// The side the host names in an update: whichever message of every k is lost (k from 2 to 8), the
// updates that arrive name both sides within 32 updates. Turn by turn, losing every second message
// would never name one of them.
TEST(NewestGoalSides, EverySideComesThroughALinkLosingEveryKthMessage) {
    for (unsigned k = 2; k <= 8; ++k)
        for (unsigned lost = 0; lost < k; ++lost) {
            bool named[2] = {false, false};
            for (unsigned n = 0; n < 32; ++n)
                if (n % k != lost)
                    named[NewestGoal::SideOfUpdate(n)] = true;
            EXPECT_TRUE(named[0] && named[1]) << "every " << k << "th lost, from the " << lost << "th";
        }
}

namespace {

// Both devices' squads for the goal-list scenes: side 0's ids 100-117, side 1's 200-217.
void GiveSquads(CTeamManager& teams) {
    for (int t = 0; t < 2; ++t) {
        _PlayerDataBase squad[18] = {};
        for (int m = 0; m < 18; ++m)
            squad[m].playerId = static_cast<uint16_t>(100 * (t + 1) + m);
        teams.GetTeam(t).SetSquad(squad, 18);
    }
}

GoalRecord GoalAt(int period, int minute, int scorer, int side) {
    GoalRecord g;
    g.period = static_cast<uint8_t>(period);
    g.clock = minute * CTeamManager::kClockPerMinute;
    g.scorer = static_cast<int16_t>(scorer);
    g.scorerSide = static_cast<uint8_t>(side);
    return g;
}

// A goal added to a side's list on one device: its record after the side's others, the count and the
// side's score.
void AddGoal(CTeamManager& teams, CFootBall& ball, int side, const GoalRecord& goal) {
    const int count = ball.GetGoalCount(side);
    ball.SetGoalRecord(side, count, goal);
    ball.SetGoalCount(side, count + 1);
    teams.GetTeam(side).m_score = count + 1;
}

// The joining device in open play at a period's minute, holding the squads of the host's match.
CTeamManager& InPlay(CJoiningDevice& joining, int period, int minute) {
    CTeamManager& teams = *joining.ai.GetTeamManager();
    GiveSquads(teams);
    teams.Status().matchState = MS_PLAY;
    teams.Status().period = period;
    teams.Status().clock = minute * CTeamManager::kClockPerMinute;
    return teams;
}

} // namespace

// Shoot-out goals whose messages the joining device lost: a kick's goal with its open play lost gets
// its place from the next penalty's goal count, the last kick's from the period end's; the host's
// newest goal of each side, named by turns in those messages, gives each its scorer (and, at the period
// end, its minute). An older host's message names nobody: the place stays without a scorer; so does an
// id no squad of the match holds.
TEST_F(TwoDeviceScene, AShootOutGoalLostOnTheWayKeepsTheHostsScorer) {
    CTeamManager& hostTeams = *m_ai.GetTeamManager();
    GiveSquads(hostTeams);
    // The host after three kicks: side 0 scored the first, side 1 the second (its 2nd goal).
    CFootBall& hostBall = *m_ai.GetBall();
    AddGoal(hostTeams, hostBall, 0, GoalAt(5, 90, 104, 0));
    AddGoal(hostTeams, hostBall, 1, GoalAt(1, 38, 209, 1));
    AddGoal(hostTeams, hostBall, 1, GoalAt(5, 90, 215, 1));
    hostTeams.Status().period = 5;
    hostTeams.Status().clock = 90 * CTeamManager::kClockPerMinute;
    CMatchManager hostManager(&m_ai, m_scene.get());
    hostManager.m_bParent = 1;
    CCapturing<CMPM3State_Penalty> penalty(&hostManager, 0, 0xFF, -1, 5 | 3 << 8);
    CCapturing<CMPM3State_HalfEnd> periodEnd(&hostManager, 0, 1 | 2 << 8, 5, 0);
    for (int u = 0; u < 2; ++u) {
        penalty.UpdateMPMState();
        periodEnd.UpdateMPMState();
    }
    ASSERT_EQ(penalty.sent.size(), 2u);
    EXPECT_EQ(MatchBreakStatesU16(penalty.sent[0], 2), 105) << "side 0's newest goal: id 104 + 1";
    EXPECT_EQ(MatchBreakStatesU16(penalty.sent[1], 2), 0x8000 | 216) << "side 1's: id 215 + 1";
    EXPECT_EQ(MatchBreakStatesU16(periodEnd.sent[1], 962), 2 << 8 | 90) << "side 1's count and minute";

    const struct {
        const char* name;
        bool periodEnd;     // else the next penalty
        int carried;        // bytes 2-3 of both messages: -1 as the host sent them
        int scorer0, scorer1; // side 0's goal 0 and side 1's goal 1 on the joining device
    } cases[] = {
        {"the next penalty", false, -1, 104, 215},
        {"the next penalty of an older host", false, 0, -1, -1},
        {"a penalty naming an id no squad holds", false, 0x8000 | 1000, -1, -1},
        {"the period end after the last kick", true, -1, 104, 215},
        {"the period end of an older host", true, 0, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CJoiningDevice joining(&m_device);
        CAIManager& childAi = joining.ai;
        CMatchManager& childManager = *joining.manager;
        InPlay(joining, 5, 90);
        // It knows only side 1's goal of open play.
        CFootBall& ball = *childAi.GetBall();
        ball.SetGoalRecord(1, 0, GoalAt(1, 38, 209, 1));
        ball.SetGoalCount(1, 1);
        std::vector<std::vector<uint8_t>> messages = c.periodEnd ? periodEnd.sent : penalty.sent;
        if (c.carried >= 0)
            for (auto& m : messages) {
                Put16(m, 2, c.carried);
                if (c.periodEnd && c.carried == 0)
                    Put16(m, 962, 0);
            }
        std::unique_ptr<CMPM3State> child;
        if (c.periodEnd)
            child = std::make_unique<CMPM3State_HalfEnd>(&childManager, 1, 1 | 2 << 8, 5, 0);
        else
            child = std::make_unique<CMPM3State_Penalty>(&childManager, 1, 0xFF, -1, 5 | 3 << 8);
        for (const auto& m : messages) {
            child->OnReceivedData(0, m.data(), static_cast<int>(m.size()));
            child->UpdateMPMState();
        }
        ASSERT_EQ(ball.GetGoalCount(0), 1);
        ASSERT_EQ(ball.GetGoalCount(1), 2);
        EXPECT_EQ(ball.GetGoalRecord(0, 0).scorer, c.scorer0);
        EXPECT_EQ(ball.GetGoalRecord(1, 1).scorer, c.scorer1);
        EXPECT_EQ(ball.GetGoalRecord(1, 0).scorer, 209) << "the goal it knew is kept";
        EXPECT_EQ(ball.GetGoalRecord(1, 0).clock, 38 * CTeamManager::kClockPerMinute);
        if (c.scorer1 >= 0) {
            EXPECT_EQ(ball.GetGoalRecord(1, 1).scorerSide, 1);
            EXPECT_EQ(ball.GetGoalRecord(1, 1).clock / CTeamManager::kClockPerMinute, 90);
            EXPECT_EQ(ball.GetGoalRecord(1, 1).period, 5);
        }
    }
}

// A goal whose kick-off messages the joining device all lost: the next kick-off, after the other side's
// goal or at the next period, carries the kicking side's newest goal in bytes the kick-off otherwise
// leaves empty, and the joining device takes its count (the score), scorer and minute there. An older
// host's zeros leave it as before; an id no squad holds leaves the goal without a scorer.
TEST_F(TwoDeviceScene, AGoalWhoseKickOffWasLostGetsItsScorerAtTheNextKickOff) {
    CTeamManager& hostTeams = *m_ai.GetTeamManager();
    GiveSquads(hostTeams);
    // Side 0 scored at 12 (its 104), then side 1 at 30 (its 209).
    CFootBall& hostBall = *m_ai.GetBall();
    AddGoal(hostTeams, hostBall, 0, GoalAt(1, 12, 104, 0));
    AddGoal(hostTeams, hostBall, 1, GoalAt(1, 30, 209, 1));
    CMatchManager hostManager(&m_ai, m_scene.get());
    hostManager.m_bParent = 1;
    // Side 0 kicks off: after side 1's goal, or the second period.
    const int afterGoal = 0 << 8 | 0, nextPeriod = 0 << 8 | 1;
    CCapturing<CMPM3State_MatchKickOff> hostAfterGoal(&hostManager, 0, afterGoal, 0, 0);
    CCapturing<CMPM3State_MatchKickOff> hostNextPeriod(&hostManager, 0, nextPeriod, 0, 0);
    hostAfterGoal.UpdateMPMState();
    hostNextPeriod.UpdateMPMState();
    EXPECT_EQ(MatchBreakStatesU16(hostAfterGoal.sent[0], 2), 105) << "side 0's newest goal: id 104 + 1";
    EXPECT_EQ(MatchBreakStatesU16(hostAfterGoal.sent[0], 966), 1 << 8 | 12);

    const struct {
        const char* name;
        bool afterGoal;      // else the next period's kick-off
        int carried;         // bytes 2-3: -1 as the host sent them
        int carriedCount;    // bytes 966-967: -1 as the host sent them
        int count0, scorer0; // side 0's goal count and first scorer on the joining device
    } cases[] = {
        {"the kick-off after the other side's goal", true, -1, -1, 1, 104},
        {"the next period's kick-off", false, -1, -1, 1, 104},
        {"an older host", true, 0, 0, 0, -1},
        {"an id no squad holds", true, 1001, -1, 1, -1},
        {"a goal count above the list", true, -1, 50 << 8 | 12, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CJoiningDevice joining(&m_device);
        CTeamManager& childTeams = InPlay(joining, c.afterGoal ? 1 : 2, 0);
        CFootBall& ball = *joining.ai.GetBall();
        if (!c.afterGoal) {
            // Side 1's goal came through its own kick-off.
            AddGoal(childTeams, ball, 1, GoalAt(1, 30, 209, 1));
        }
        std::vector<uint8_t> m = (c.afterGoal ? hostAfterGoal : hostNextPeriod).sent[0];
        if (c.carried >= 0)
            Put16(m, 2, c.carried);
        if (c.carriedCount >= 0)
            Put16(m, 966, c.carriedCount);
        CCapturing<CMPM3State_MatchKickOff> child(joining.manager.get(), 1, c.afterGoal ? afterGoal : nextPeriod, 0, 0);
        child.OnReceivedData(0, m.data(), static_cast<int>(m.size()));
        child.UpdateMPMState();
        EXPECT_EQ(ball.GetGoalCount(0), c.count0);
        EXPECT_EQ(childTeams.GetTeam(0).m_score, c.count0);
        EXPECT_EQ(ball.GetGoalRecord(0, 0).scorer, c.scorer0);
        if (c.scorer0 >= 0) {
            EXPECT_EQ(ball.GetGoalRecord(0, 0).clock / CTeamManager::kClockPerMinute, 12);
            EXPECT_EQ(ball.GetGoalRecord(0, 0).scorerSide, 0);
        }
        EXPECT_EQ(ball.GetGoalCount(1), 1) << "side 1's goal, from its own kick-off";
        EXPECT_EQ(ball.GetGoalRecord(1, 0).scorer, 209);
    }
}

// A card: the joining device books the footballer the argument names in the other side (a second
// yellow counts two), and an injury in the card's message marks slot 2 of side 1 injured once.
TEST_F(TwoDeviceScene, TheJoiningDeviceBooksAndMarksTheInjured) {
    CMatchManager childManager(&m_ai, m_scene.get());
    childManager.m_iAID = 1;
    CTeamManager& teams = *m_ai.GetTeamManager();
    CTeam& booked = teams.GetTeam(1);
    const int member = booked.GetSlotMember(4);
    teams.Status().matchState = MS_PLAY;
    CCapturing<CMPM3State_Card> yellow(&childManager, 1, 0, 10, 4);
    EXPECT_EQ(teams.GetMatchState(), MS_CARD);
    EXPECT_EQ(teams.Status().stateTeam, &teams.GetTeam(0));
    EXPECT_EQ(teams.Status().hudComment, 10);
    EXPECT_EQ(booked.GetYellowCards(member), 1);
    EXPECT_EQ(booked.m_cardField, 4);
    teams.Status().matchState = MS_PLAY;
    CCapturing<CMPM3State_Card> second(&childManager, 1, 0, 11, 4);
    EXPECT_EQ(booked.GetYellowCards(member), 2);
    EXPECT_TRUE(booked.IsMemberSentOff(member));
    teams.Status().matchState = MS_PLAY;
    const int redMember = booked.GetSlotMember(7);
    CCapturing<CMPM3State_Card> red(&childManager, 1, 0, 12, 7);
    EXPECT_TRUE(booked.HasRedCard(redMember));
    EXPECT_TRUE(booked.IsSentOff(redMember));

    CardWire::SHost m;
    m.placement = 2;
    m.commentary = CardWire::kInjuryComment;
    m.injured = 13;
    m.holder = 3;
    m.cardKind = 1;
    std::vector<uint8_t> bytes(CardWire::kHostSize);
    CardWire::WriteHost(bytes.data(), m);
    ASSERT_EQ(MatchBreakStatesU16(bytes, 954), 0x0D13);
    teams.Status().hudComment = 10;
    const int injured = booked.GetSlotMember(2);
    red.OnReceivedData(0, bytes.data(), 960);
    red.UpdateMPMState();
    EXPECT_TRUE(booked.IsInjured(injured));
    EXPECT_EQ(teams.GetMatchState(), MS_INJURY);
    EXPECT_EQ(teams.Status().hudComment, 19);
    EXPECT_EQ(teams.Status().ballOwner, Player(3));
    EXPECT_EQ(booked.m_cardKind, 1);
    booked.SetInjured(injured, false);
    red.OnReceivedData(0, bytes.data(), 960);
    red.UpdateMPMState();
    EXPECT_FALSE(booked.IsInjured(injured)) << "the injury is announced once";
    EXPECT_EQ(red.sent.back(), (std::vector<uint8_t>{23, 0, 0, 0, 0, 0}));

    // A booked slot out of range books nobody.
    teams.Status().matchState = MS_PLAY;
    const int before = booked.GetTeamYellowCount();
    CCapturing<CMPM3State_Card> bad(&childManager, 1, 0, 10, 40);
    EXPECT_EQ(bad.GetBookedSlot(), -1);
    EXPECT_EQ(booked.GetTeamYellowCount(), before);
}

// The end of a match: the host sends its statistics, score and ratings; the joining device takes them
// (its statistics screen shows the host's figures and ratings); each device's "statistics seen" and
// rematch wish reach the other, and the host restarts only once both want a rematch.
TEST_F(TwoDeviceScene, TheResultCarriesTheFiguresAndBothDevicesRematchWish) {
    CMatchManager hostManager(&m_ai, m_scene.get());
    hostManager.m_bParent = 1;
    CTeamManager& hostTeams = *m_ai.GetTeamManager();
    hostTeams.GetTeam(0).m_score = 2;
    hostTeams.GetTeam(1).m_score = 1;
    MatchCounters::Set(hostTeams.GetTeam(1), 1, 6);
    MatchCounters::Set(hostTeams.GetTeam(0), 8, 3);
    hostTeams.GetTeam(0).m_possessionTime = 700000;
    // Two goals of the first footballer: a rating the joining device cannot count for itself.
    hostTeams.GetTeam(0).IncOnFieldPlyScoreInfo(0, CTeam::kItemGoals);
    hostTeams.GetTeam(0).IncOnFieldPlyScoreInfo(0, CTeam::kItemGoals);
    CCapturing<CMPM3State_Result> host(&hostManager, 0, 0, 0, 0);
    EXPECT_TRUE(host.ResultArrived());
    const int hostRating = host.GetRating(0, 0);
    EXPECT_EQ(hostRating, ResultWire::RatingByte(hostTeams.GetTeam(0).GetPlyTotalScoreInOneMatch(0)));
    EXPECT_GE(hostRating, 59) << "the goals count";
    host.UpdateMPMState();
    ASSERT_EQ(host.sent.size(), 1u);
    ASSERT_EQ(host.sent[0].size(), 116u);

    CJoiningDevice joining(&m_device);
    CAIManager& childAi = joining.ai;
    CMatchManager& childManager = *joining.manager;
    CTeamManager& childTeams = *childAi.GetTeamManager();
    childTeams.Status().matchState = MS_PLAY;
    CCapturing<CMPM3State_Result> child(&childManager, 1, 0, 0, 0);
    EXPECT_EQ(childTeams.GetMatchState(), MS_PERIODOVER);
    EXPECT_FALSE(child.ResultArrived()) << "the joining device waits for the host's result";
    child.UpdateMPMState();
    EXPECT_EQ(child.sent.back(), (std::vector<uint8_t>{22, 0, 0, 0}));
    child.OnReceivedData(0, host.sent[0].data(), 116);
    child.UpdateMPMState();
    EXPECT_FALSE(child.ResultArrived()) << "one entry of the host's three goals";
    // The rest of a turn through the host's goal list: two updates for each goal.
    for (int u = 1; u < 6; ++u) {
        host.UpdateMPMState();
        child.OnReceivedData(0, host.sent.back().data(), 116);
        child.UpdateMPMState();
    }
    EXPECT_TRUE(child.ResultArrived());
    EXPECT_EQ(childTeams.GetTeam(0).m_score, 2);
    EXPECT_EQ(childTeams.GetTeam(1).m_score, 1);
    EXPECT_EQ(MatchCounters::Get(childTeams.GetTeam(1), 1), 6);
    EXPECT_EQ(childTeams.GetTeam(0).GetTeamYellowCount(), 3);
    EXPECT_EQ(childTeams.GetTeam(0).m_possessionTime, 700000);
    EXPECT_EQ(childTeams.GetTeam(0).GetPlyTotalScoreInOneMatch(0), hostRating * 10) << "the host's rating";

    // Statistics seen, then the rematch: the joining device's answers reach the host, the host's
    // copies come back in its message.
    child.SetStatisticsSeen();
    child.UpdateMPMState();
    host.OnReceivedData(1, child.sent.back().data(), 4);
    EXPECT_FALSE(host.BothSeen()) << "the host's own screen is not done";
    host.SetStatisticsSeen();
    EXPECT_TRUE(host.BothSeen());
    host.UpdateMPMState();
    EXPECT_EQ((std::vector<uint8_t>(host.sent.back().begin() + 58, host.sent.back().begin() + 62)),
              (std::vector<uint8_t>{1, 1, 0, 0}));
    child.OnReceivedData(0, host.sent.back().data(), 116);
    child.UpdateMPMState();
    EXPECT_TRUE(child.BothSeen());

    host.SetRematchWanted();
    EXPECT_FALSE(host.BothWantRematch()) << "the other device has not answered";
    child.SetRematchWanted();
    child.UpdateMPMState();
    EXPECT_EQ(child.sent.back(), (std::vector<uint8_t>{22, 0, 1, 1}));
    host.OnReceivedData(1, child.sent.back().data(), 4);
    EXPECT_TRUE(host.BothWantRematch());
    host.UpdateMPMState();
    EXPECT_EQ(host.sent.back()[60], 1);
    EXPECT_EQ(host.sent.back()[61], 1);

    // Answers of the wrong size or flags are dropped and counted.
    const uint8_t wrong[4] = {22, 0, 1, 9};
    host.OnReceivedData(1, wrong, 4);
    host.OnReceivedData(1, wrong, 3);
    EXPECT_EQ(hostManager.GetMalformedCount(), 2);
    EXPECT_TRUE(host.BothWantRematch());
}

// A joining device that lost a period end and the kick-offs after goals (every copy of them, as when
// it was not scheduled for a while) still ends each period with the host's period and goal list: the
// result carries the period and the host's goals by turns, and the joining device's result arrives
// only once it holds every one of them, whichever every-kth message the link loses. An older host's
// result carries no list: the result arrives at once, as before.
TEST_F(TwoDeviceScene, TheResultBringsALostPeriodEndAndGoalListToTheJoiningDevice) {
    // The host at the second period's end, 2-2: side 1's second goal is an own goal of side 0's 103,
    // its first has no scorer.
    CTeamManager& hostTeams = *m_ai.GetTeamManager();
    GiveSquads(hostTeams);
    CFootBall& hostBall = *m_ai.GetBall();
    const GoalRecord hostGoals[2][2] = {{GoalAt(1, 12, 104, 0), GoalAt(2, 58, 107, 0)},
                                        {GoalAt(2, 61, -1, 1), GoalAt(2, 88, 103, 0)}};
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 2; ++i)
            hostBall.SetGoalRecord(side, i, hostGoals[side][i]);
        hostBall.SetGoalCount(side, 2);
        hostTeams.GetTeam(side).m_score = 2;
    }
    hostTeams.Status().period = 2;
    CMatchManager hostManager(&m_ai, m_scene.get());
    hostManager.m_bParent = 1;
    CCapturing<CMPM3State_Result> host(&hostManager, 0, 0, 0, 0);
    for (int u = 0; u < 24; ++u)
        host.UpdateMPMState();

    const struct {
        const char* name;
        int lostEvery; // 0 none
        bool olderHost; // bytes 2-3, 52-53 and 115 carry nothing
    } cases[] = {
        {"nothing lost", 0, false},       {"every 2nd lost", 2, false}, {"every 3rd lost", 3, false},
        {"every 4th lost", 4, false},     {"every 8th lost", 8, false}, {"an older host", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CJoiningDevice joining(&m_device);
        CAIManager& childAi = joining.ai;
        CMatchManager& childManager = *joining.manager;
        CTeamManager& childTeams = InPlay(joining, 1, 40);
        // It knows side 0's first goal; a count from another message left a place without scorer or
        // minute for side 0's second; side 1's goals it never saw.
        CFootBall& ball = *childAi.GetBall();
        ball.SetGoalRecord(0, 0, hostGoals[0][0]);
        ball.SetGoalCount(0, 2);
        CCapturing<CMPM3State_Result> child(&childManager, 1, 0, 0, 0);
        int received = 0;
        bool arrivedAfterFirst = false;
        for (size_t n = 0; n < host.sent.size(); ++n) {
            if (c.lostEvery > 0 && n % c.lostEvery == static_cast<size_t>(c.lostEvery - 1))
                continue;
            std::vector<uint8_t> m = host.sent[n];
            if (c.olderHost) {
                Put16(m, 2, 0);
                Put16(m, 52, 0);
                m[115] = 0;
            }
            child.OnReceivedData(0, m.data(), static_cast<int>(m.size()));
            child.UpdateMPMState();
            if (++received == 1)
                arrivedAfterFirst = child.ResultArrived();
        }
        EXPECT_TRUE(child.ResultArrived());
        ASSERT_EQ(ball.GetGoalCount(0), 2);
        ASSERT_EQ(ball.GetGoalCount(1), 2);
        EXPECT_EQ(ball.GetGoalRecord(0, 0).scorer, 104) << "the goal it knew is kept";
        if (c.olderHost) {
            EXPECT_TRUE(arrivedAfterFirst) << "nothing more to wait for";
            EXPECT_EQ(ball.GetGoalRecord(0, 1).scorer, -1);
            EXPECT_EQ(childTeams.Status().period, 1);
            continue;
        }
        EXPECT_FALSE(arrivedAfterFirst) << "one goal of four";
        EXPECT_EQ(childTeams.Status().period, 2);
        EXPECT_EQ(childTeams.Status().clock, 90u * CTeamManager::kClockPerMinute);
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < 2; ++i) {
                const GoalRecord& got = ball.GetGoalRecord(side, i);
                const GoalRecord& want = hostGoals[side][i];
                EXPECT_EQ(got.scorer, want.scorer) << side << ":" << i;
                EXPECT_EQ(got.clock / CTeamManager::kClockPerMinute, want.clock / CTeamManager::kClockPerMinute)
                    << side << ":" << i;
                if (want.scorer >= 0) {
                    EXPECT_EQ(got.scorerSide, want.scorerSide) << side << ":" << i;
                }
                EXPECT_NE(got.period, 0) << side << ":" << i;
            }
    }
}

// The joining device's statistics screen shows the host's figures, every row of both sides, whichever
// of the period end's pages and the result's copies the link loses, a shot counted after the pages
// went out too: the screen shows them once the result has arrived.
TEST_F(TwoDeviceScene, TheJoiningDevicesStatisticsScreenShowsTheHostsFiguresThroughAnyLoss) {
    constexpr int kAll = -1;
    const struct {
        const char* name;
        int pagesLostEvery;  // 0 none, kAll every one
        int resultLostEvery; // 0 none
        bool lateShot;       // side 1 shoots after the host's pages went out
    } cases[] = {
        {"nothing lost", 0, 0, false},
        {"every 2nd lost", 2, 2, false},
        {"every 3rd lost", 3, 3, false},
        {"the period end all lost", kAll, 0, false},
        {"the period end all lost, every 4th result lost", kAll, 4, false},
        {"a shot after the pages", 0, 0, true},
    };
    CTeamManager& hostTeams = *m_ai.GetTeamManager();
    CMatchManager hostManager(&m_ai, m_scene.get());
    hostManager.m_bParent = 1;
    const std::unique_ptr<IFinishedMatch> hostScreen = MakeTeamManagerMatch(&m_ai);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The host at full time: every figure of the screen differs between the sides; side 0 shot
        // three times, twice on target, side 1 once, on target.
        for (int side = 0; side < 2; ++side) {
            CTeam& team = hostTeams.GetTeam(side);
            team.ResetMatchCounters();
            for (const int k : {1, 2, 3, 4, 7, 8, 9})
                MatchCounters::Set(team, k, k + 10 * side);
            team.m_possessionTime = side ? 410000 : 590000;
        }
        hostTeams.GetTeam(0).CountShot(9, true);
        hostTeams.GetTeam(0).CountShot(10, true);
        hostTeams.GetTeam(0).CountShot(7, false);
        hostTeams.GetTeam(1).CountShot(9, true);
        hostTeams.Status().period = 2;
        CCapturing<CMPM3State_HalfEnd> hostEnd(&hostManager, 0, 0, 2, 0);
        for (int u = 0; u < HalfEndWire::kPages * HalfEndWire::kUpdatesPerPage; ++u)
            hostEnd.UpdateMPMState();
        if (c.lateShot)
            hostTeams.GetTeam(1).CountShot(8, false);
        CCapturing<CMPM3State_Result> hostResult(&hostManager, 0, 0, 0, 0);
        for (int u = 0; u < 12; ++u)
            hostResult.UpdateMPMState();

        CJoiningDevice joining(&m_device);
        CTeamManager& childTeams = *joining.ai.GetTeamManager();
        childTeams.Status().matchState = MS_PLAY;
        childTeams.Status().period = 2;
        CCapturing<CMPM3State_HalfEnd> childEnd(joining.manager.get(), 1, 0, 2, 0);
        for (size_t n = 0; n < hostEnd.sent.size(); ++n) {
            if (c.pagesLostEvery == kAll ||
                (c.pagesLostEvery > 0 && n % c.pagesLostEvery == static_cast<size_t>(c.pagesLostEvery - 1)))
                continue;
            childEnd.OnReceivedData(0, hostEnd.sent[n].data(), static_cast<int>(hostEnd.sent[n].size()));
            childEnd.UpdateMPMState();
        }
        CCapturing<CMPM3State_Result> childResult(joining.manager.get(), 1, 0, 0, 0);
        for (size_t n = 0; n < hostResult.sent.size(); ++n) {
            if (c.resultLostEvery > 0 && n % c.resultLostEvery == static_cast<size_t>(c.resultLostEvery - 1))
                continue;
            childResult.OnReceivedData(0, hostResult.sent[n].data(), static_cast<int>(hostResult.sent[n].size()));
            childResult.UpdateMPMState();
        }
        ASSERT_TRUE(childResult.ResultArrived());
        const std::unique_ptr<IFinishedMatch> childScreen = MakeTeamManagerMatch(&joining.ai);
        for (int side = 0; side < 2; ++side) {
            const IFinishedMatch::SideFigures want = hostScreen->GetSide(side), got = childScreen->GetSide(side);
            EXPECT_EQ(got.shots, want.shots) << "side " << side;
            EXPECT_EQ(got.onTarget, want.onTarget) << "side " << side;
            EXPECT_EQ(got.penalties, want.penalties) << "side " << side;
            EXPECT_EQ(got.freeKicks, want.freeKicks) << "side " << side;
            EXPECT_EQ(got.corners, want.corners) << "side " << side;
            EXPECT_EQ(got.fouls, want.fouls) << "side " << side;
            EXPECT_EQ(got.offsides, want.offsides) << "side " << side;
            EXPECT_EQ(got.yellow, want.yellow) << "side " << side;
            EXPECT_EQ(got.red, want.red) << "side " << side;
            EXPECT_EQ(got.possession, want.possession) << "side " << side;
            EXPECT_EQ(got.goals, want.goals) << "side " << side;
        }
        EXPECT_EQ(hostScreen->GetSide(0).shots, 3);
        EXPECT_EQ(hostScreen->GetSide(1).shots, c.lateShot ? 2 : 1);
    }
}

namespace {

class CRestartingManager : public CMatchManager {
public:
    using CMatchManager::CMatchManager;
    void OnMsg_RestartMatch() override { ++restarts; }
    int restarts = 0;
};

} // namespace

// The rematch hand-shake as the rematch screen runs it every frame: nothing outside the result
// state; the host restarts (and tells the other device) only once the other device also wants it.
TEST_F(TwoDeviceScene, TheHostRestartsOnlyWhenBothDevicesWantARematch) {
    CRestartingManager host(&m_ai, m_scene.get());
    host.m_bParent = 1;
    EXPECT_FALSE(TakeMultiplayerRematch(&host)) << "no state";
    EXPECT_FALSE(TakeMultiplayerRematch(nullptr));
    ASSERT_TRUE(host.EnterMPState(MPM3_RESULT));
    EXPECT_TRUE(MultiplayerResultArrived(&host));
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(TakeMultiplayerRematch(&host)) << "the other device has not asked";
    EXPECT_EQ(host.restarts, 0);
    uint8_t answer[4];
    ResultWire::WriteGuest(answer, {0, 1});
    host.GetCurrentState()->OnReceivedData(1, answer, 4);
    EXPECT_TRUE(TakeMultiplayerRematch(&host));
    EXPECT_EQ(host.restarts, 1);

    CRestartingManager child(&m_ai, m_scene.get());
    child.m_iAID = 1;
    ASSERT_TRUE(child.EnterMPState(MPM3_RESULT));
    EXPECT_FALSE(MultiplayerResultArrived(&child));
    EXPECT_FALSE(TakeMultiplayerRematch(&child)) << "the joining device waits for the host's restart";
    EXPECT_EQ(child.restarts, 0);
    EXPECT_FALSE(TakeMultiplayerStatisticsSeen(&child));
}

namespace {

// A two-device match as the match core sees it from the joining device, in a chosen manager state.
class CJoinedMatch : public IMatchMultiplayer {
public:
    bool Exists() const override { return true; }
    bool IsHost() const override { return host; }
    void EnterMPState(int, int, int, int) override {}
    int GetCurrentMPState() const override { return state; }
    int GetTeamOfPlayer(int aid) const override { return aid == 0 || aid == 1 ? sides[aid] : -1; }
    bool host = false;
    int state = -1;
    int sides[2] = {-1, -1};
};

} // namespace

// The joining device's tick: the step timer restarts at each new step and counts every tick (the
// statistics screen opens at the match's end on its second tick); a stoppage is staged only once the
// manager is in the host's state for it; the host and a single-device match do nothing.
TEST_F(TwoDeviceScene, TheJoiningDeviceStagesAStoppageOnlyInItsState) {
    CJoinedMatch mp;
    MatchServices services = m_ai.Services();
    services.multiplayer = &mp;
    m_ai.SetServices(services);
    CTeamManager& teams = *m_ai.GetTeamManager();
    teams.Status().matchState = MS_PLAY;
    teams.SetMatchStateForClient(MS_PERIODOVER, nullptr, 0, 0);
    mp.state = MPM3_HALF_END;
    EXPECT_FALSE(teams.UpdatePlacementForClient()) << "the result state is not here yet";
    EXPECT_EQ(teams.Status().stepTimer, 1);
    EXPECT_FALSE(teams.UpdatePlacementForClient());
    EXPECT_EQ(teams.Status().stepTimer, 1) << "the phase's timer starts once it is staged";
    mp.state = MPM3_RESULT;
    EXPECT_TRUE(teams.UpdatePlacementForClient());
    EXPECT_EQ(teams.Status().stepTimer, 1);
    EXPECT_TRUE(teams.UpdatePlacementForClient());
    EXPECT_EQ(teams.Status().stepTimer, 2) << "the statistics screen opens";
    EXPECT_TRUE(teams.UpdatePlacementForClient());
    EXPECT_EQ(teams.Status().stepTimer, 3);

    const struct {
        int matchState, waitsFor;
    } waits[] = {{MS_GOAL, MPM3_MATCH_KICK_OFF}, {MS_THROWIN, MPM3_PLACEMENT}, {MS_FOULFREEKICK, MPM3_PLACEMENT},
                 {MS_PENALTY, MPM3_PENALTY},      {MS_PERIODEND, MPM3_HALF_END},  {MS_CARD, MPM3_CARD},
                 {MS_PERIODOVER, MPM3_RESULT},    {MS_WALKOUT, MPM3_ENTRANCE},    {MS_PLAY, -1}};
    for (const auto& w : waits) {
        EXPECT_EQ(CTeamManager::ClientWaitState(w.matchState), w.waitsFor) << "match state " << w.matchState;
        teams.Status().matchState = w.matchState;
        mp.state = MPM3_PLAYING;
        EXPECT_EQ(teams.UpdatePlacementForClient(), w.waitsFor < 0) << "match state " << w.matchState;
        if (w.waitsFor >= 0) {
            mp.state = w.waitsFor;
            EXPECT_TRUE(teams.UpdatePlacementForClient()) << "match state " << w.matchState;
        }
    }
    teams.Status().placementState = 3;
    teams.UpdatePlacementForClient();
    EXPECT_EQ(teams.Status().stepTimer, 1) << "a new step restarts the timer";

    mp.host = true;
    EXPECT_FALSE(teams.UpdatePlacementForClient());
    EXPECT_EQ(teams.Status().stepTimer, 1);
    services.multiplayer = nullptr;
    m_ai.SetServices(services);
    mp.host = false;
    EXPECT_FALSE(teams.UpdatePlacementForClient());
    EXPECT_EQ(teams.Status().stepTimer, 1);
}

namespace {

// A manager of a paused match: the team sheets carry line-up changes, not the set-up's squads.
class CPausedManager : public CMatchManager {
public:
    using CMatchManager::CMatchManager;
    bool InMenus() override { return false; }
    void Seat() {
        SetPlayerInfo("host", 0);
        SetPlayerInfo("guest", 1);
        m_PlayerInfo[0].m_iTeam = 0;
        m_PlayerInfo[1].m_iTeam = 1;
    }
};

} // namespace

// In a paused match each device's line-up changes travel in its team sheet: the other device keeps
// them as its wish for that side, the host carries them out at its stoppage and the joining device at
// the restart's set-up, so both line-ups end the same. A sheet naming a member the side does not have
// changes nothing and is noted.
TEST_F(TwoDeviceScene, APausedMatchsLineUpChangesReachTheOtherDeviceAndBothCarryThemOut) {
    CAIManager childAi;
    while (childAi.InitializeAIManagerByStep() != 0) {
    }
    CAnimationManager childScene(&m_device, &childAi);
    childScene.Initialize3(&m_device);
    CPausedManager hostManager(&m_ai, m_scene.get());
    hostManager.m_bParent = 1;
    hostManager.Seat();
    CPausedManager childManager(&childAi, &childScene);
    childManager.m_iAID = 1;
    childManager.Seat();
    CTeamManager& hostTeams = *m_ai.GetTeamManager();
    CTeamManager& childTeams = *childAi.GetTeamManager();
    for (CTeamManager* teams : {&hostTeams, &childTeams}) {
        GiveEighteenManSquads(*teams);
        teams->Status().matchState = MS_PLAY;
        teams->Status().period = 2;
    }
    auto want = [](CTeamManager& teams, int side, int a, int b) {
        CTeam& t = teams.GetTeam(side);
        std::swap(t.LineUpEntry(a).wanted, t.LineUpEntry(b).wanted);
    };
    want(hostTeams, 0, 5, 12);  // the host's user: a bench player for number 6
    want(hostTeams, 0, 2, 3);   // and two defenders swap places
    want(childTeams, 1, 7, 14); // the joining device's user: a bench player for number 8

    CCapturing<CMPM3State_SubMain> host(&hostManager, 0, 1, 0);
    CCapturing<CMPM3State_SubMain> child(&childManager, 1, 1, 1);
    host.UpdateMPMState();
    child.UpdateMPMState();
    ASSERT_EQ(host.sent.size(), 1u);
    ASSERT_EQ(child.sent.size(), 1u);
    child.OnReceivedData(0, host.sent[0].data(), static_cast<int>(host.sent[0].size()));
    host.OnReceivedData(1, child.sent[0].data(), static_cast<int>(child.sent[0].size()));
    for (CTeamManager* teams : {&hostTeams, &childTeams}) {
        EXPECT_EQ(teams->GetTeam(0).GetLineUpEntry(5).wanted, 12);
        EXPECT_EQ(teams->GetTeam(0).GetLineUpEntry(2).wanted, 3);
        EXPECT_EQ(teams->GetTeam(1).GetLineUpEntry(7).wanted, 14);
        EXPECT_EQ(teams->GetTeam(0).GetSlotMember(5), 5) << "nothing carried out during the pause";
    }

    // The host at its stoppage; the joining device at the throw-in's set-up.
    ASSERT_TRUE(hostTeams.DoSubstitution(false));
    hostTeams.RealDoSubstitution(true);
    CJoinedMatch mp;
    mp.state = MPM3_PLACEMENT;
    MatchServices services = childAi.Services();
    services.multiplayer = &mp;
    childAi.SetServices(services);
    childAi.GetDevice()->GetNewMatchInfo().kind = AI_NORMAL;
    childTeams.SetMatchStateForClient(MS_THROWIN, &childTeams.GetTeam(1), 0, 0);
    childTeams.Status().placementState = 3;
    childTeams.UpdatePlacementForClient();
    for (int side = 0; side < 2; ++side) {
        for (int k = 0; k < CTeam::kSquad; ++k) {
            EXPECT_EQ(childTeams.GetTeam(side).GetLineUpEntry(k).current, hostTeams.GetTeam(side).GetLineUpEntry(k).current)
                << "side " << side << " entry " << k;
            EXPECT_EQ(childTeams.GetTeam(side).GetLineUpEntry(k).mark, hostTeams.GetTeam(side).GetLineUpEntry(k).mark)
                << "side " << side << " entry " << k;
        }
        EXPECT_EQ(childTeams.GetSubstitutionCount(side), 1);
        EXPECT_EQ(hostTeams.GetSubstitutionCount(side), 1);
    }
    EXPECT_EQ(childTeams.GetTeam(0).GetSlotMember(5), 12);
    EXPECT_EQ(childTeams.GetTeam(0).GetSlotMember(2), 3);
    EXPECT_EQ(childTeams.GetTeam(1).GetSlotMember(7), 14);

    // A member beyond the squad: the whole sheet is refused.
    const int count = childTeams.GetTeam(1).GetPlayerCount();
    const int malformed = hostManager.GetMalformedCount();
    auto sendSheet = [&] {
        CCapturing<CMPM3State_SubMain> later(&childManager, 1, 1, 1);
        later.UpdateMPMState();
        host.OnReceivedData(1, later.sent[0].data(), static_cast<int>(later.sent[0].size()));
    };
    childTeams.GetTeam(1).LineUpEntry(9).wanted = 15;
    childTeams.GetTeam(1).LineUpEntry(15).wanted = static_cast<uint8_t>(count);
    sendSheet();
    EXPECT_EQ(hostManager.GetMalformedCount(), malformed + 1);
    EXPECT_EQ(hostTeams.GetTeam(1).GetLineUpEntry(9).wanted, 9) << "the sheet's good entries are not taken either";
    childTeams.GetTeam(1).LineUpEntry(15).wanted = 9;
    sendSheet();
    EXPECT_EQ(hostManager.GetMalformedCount(), malformed + 1);
    EXPECT_EQ(hostTeams.GetTeam(1).GetLineUpEntry(9).wanted, 15);
    hostManager.Release();
    childManager.Release();
}

// A line-up change made in a pause is carried out at the same restart on both devices: when the pause
// came in open play, the referee's decision at the stoppage has already checked it on the host; when
// it came between the decision and the restart's set-up (a throw-in being taken), the host checks it
// at the set-up step as the joining device does. Neither device changes anything before that step.
TEST_F(TwoDeviceScene, APausesLineUpChangeIsCarriedOutAtTheSameRestartOnBothDevices) {
    CAIManager childAi;
    while (childAi.InitializeAIManagerByStep() != 0) {
    }
    CJoinedMatch hostLink, childLink;
    hostLink.host = true;
    for (CJoinedMatch* link : {&hostLink, &childLink}) {
        link->state = MPM3_PLACEMENT;
        link->sides[0] = 0;
        link->sides[1] = 1;
    }
    CTeamManager& hostTeams = *m_ai.GetTeamManager();
    CTeamManager& childTeams = *childAi.GetTeamManager();
    for (auto [ai, link] : {std::pair{&m_ai, &hostLink}, std::pair{&childAi, &childLink}}) {
        MatchServices services = ai->Services();
        services.multiplayer = link;
        ai->SetServices(services);
        ai->GetDevice()->GetNewMatchInfo().kind = AI_NORMAL;
    }
    const struct {
        const char* what;
        bool beforeDecision;
    } cases[] = {{"paused in open play", true}, {"paused while the throw-in is set up", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (CTeamManager* teams : {&hostTeams, &childTeams}) {
            GiveEighteenManSquads(*teams);
            teams->SetSubstitutionCount(0, 0);
            teams->SetSubstitutionCount(1, 0);
            teams->Status().matchState = MS_PLAY;
            teams->Status().period = 1;
        }
        // Both users' changes, as the pause's team sheets leave them on both devices.
        auto want = [&] {
            for (CTeamManager* teams : {&hostTeams, &childTeams}) {
                std::swap(teams->GetTeam(0).LineUpEntry(9).wanted, teams->GetTeam(0).LineUpEntry(12).wanted);
                std::swap(teams->GetTeam(1).LineUpEntry(10).wanted, teams->GetTeam(1).LineUpEntry(13).wanted);
            }
        };
        if (c.beforeDecision)
            want();
        hostTeams.DoSubstitution(false); // the referee's decision at the stoppage
        if (!c.beforeDecision)
            want();
        hostTeams.Status().matchState = MS_THROWIN;
        childTeams.SetMatchStateForClient(MS_THROWIN, &childTeams.GetTeam(1), 0, 0);
        for (int step : {0, 1, 2, 3}) {
            hostTeams.Status().placementState = step;
            hostTeams.Status().stepTimer = 0;
            childTeams.Status().placementState = step;
            hostTeams.UpdatePlacement();
            childTeams.UpdatePlacementForClient();
            if (step < 3) {
                EXPECT_EQ(childTeams.GetTeam(0).GetSlotMember(9), 9) << "nothing before the set-up, step " << step;
                EXPECT_EQ(hostTeams.GetTeam(0).GetSlotMember(9), 9) << "nothing before the set-up, step " << step;
            }
        }
        for (CTeamManager* teams : {&hostTeams, &childTeams}) {
            const char* device = teams == &hostTeams ? "host" : "joining device";
            EXPECT_EQ(teams->GetTeam(0).GetSlotMember(9), 12) << device;
            EXPECT_EQ(teams->GetTeam(1).GetSlotMember(10), 13) << device;
            EXPECT_EQ(teams->GetSubstitutionCount(0), 1) << device;
            EXPECT_EQ(teams->GetSubstitutionCount(1), 1) << device;
        }
    }
}

// The computer's own changes in a two-device match: the host makes them at a restart's set-up for the
// side no user of either device plays (never for the users' side), and sends that side's new line-up
// as team sheets for a few updates; the joining device carries it out at once, so both devices end
// with the same places, bench marks and change counts. A copy changes nothing more; a short sheet or
// one naming a member beyond the squad is noted and changes nothing.
TEST_F(TwoDeviceScene, TheComputersOwnChangeAtARestartReachesTheJoiningDevice) {
    CAIManager childAi;
    while (childAi.InitializeAIManagerByStep() != 0) {
    }
    CAnimationManager childScene(&m_device, &childAi);
    childScene.Initialize3(&m_device);
    CPausedManager hostManager(&m_ai, m_scene.get());
    hostManager.m_bParent = 1;
    CPausedManager childManager(&childAi, &childScene);
    childManager.m_iAID = 1;
    for (CPausedManager* manager : {&hostManager, &childManager}) { // both users on side 0
        manager->Seat();
        manager->m_PlayerInfo[1].m_iTeam = 0;
        manager->m_eState = MPM3_PLACEMENT;
    }
    CTeamManager& hostTeams = *m_ai.GetTeamManager();
    CTeamManager& childTeams = *childAi.GetTeamManager();
    for (CTeamManager* teams : {&hostTeams, &childTeams}) {
        GiveEighteenManSquads(*teams);
        for (int t = 0; t < 2; ++t) {
            for (int slot = 0; slot < CTeam::kPlayers; ++slot)
                teams->GetTeam(t).GetPlayer(slot)->SetAvailable(1);
            ASSERT_TRUE(teams->GetTeam(t).SetInjury(4)) << "an injured number 5 on each side";
        }
        teams->Status().matchState = MS_THROWIN;
        teams->Status().period = 2;
        teams->Status().clock = 30u * CTeamManager::kClockPerMinute;
    }
    uint8_t bytes[PreMatchWire::kSheetsHostSize];
    ASSERT_EQ(hostManager.ComputerLineUps().HostUpdate(hostManager, bytes), 0) << "the line-ups as the match has them";

    // The host's throw-in reaches its set-up step: the computer replaces its injured player.
    CJoinedMatch host;
    host.host = true;
    host.state = MPM3_PLACEMENT;
    host.sides[0] = host.sides[1] = 0;
    MatchServices services = m_ai.Services();
    services.multiplayer = &host;
    m_ai.SetServices(services);
    m_ai.GetDevice()->GetNewMatchInfo().kind = AI_NORMAL;
    m_ai.GetDevice()->GetNewMatchInfo().substitutions = 3;
    hostTeams.Status().stateTeam = &hostTeams.GetTeam(1);
    hostTeams.Status().placementState = 3;
    hostTeams.Status().stepTimer = 0;
    srand(3);
    hostTeams.UpdatePlacement();
    EXPECT_NE(hostTeams.GetTeam(1).GetSlotMember(4), 4) << "the computer's side changed its injured player";
    EXPECT_EQ(hostTeams.GetTeam(1).GetChangeCount(), 1);
    EXPECT_EQ(hostTeams.GetTeam(0).GetSlotMember(4), 4) << "the users' side is theirs to change";
    EXPECT_EQ(hostTeams.GetTeam(0).GetChangeCount(), 0);

    // Sent in a few updates in a row (a lost datagram or two cost nothing), then now and again for a
    // device that lost the whole burst.
    std::vector<std::vector<uint8_t>> sent;
    auto update = [&](int updates) {
        for (int k = 0; k < updates; ++k)
            if (const int size = hostManager.ComputerLineUps().HostUpdate(hostManager, bytes))
                sent.emplace_back(bytes, bytes + size);
    };
    update(10);
    ASSERT_EQ(sent.size(), static_cast<size_t>(CComputerLineUps::kRepeats));
    EXPECT_EQ(sent[0].size(), static_cast<size_t>(PreMatchWire::kSheetsHostSize));
    update(CComputerLineUps::kResendUpdates);
    ASSERT_EQ(sent.size(), static_cast<size_t>(CComputerLineUps::kRepeats + 1)) << "sent again";
    EXPECT_EQ(sent.back(), sent[0]);

    // What the joining device refuses: nothing of it is taken.
    std::vector<uint8_t> beyond = sent[0];
    beyond[136 + 2 * PreMatchWire::kSquadIds] = 20; // side 1's place 1 (low byte): a squad has 18
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } refused[] = {{"one byte short", std::vector<uint8_t>(sent[0].begin(), sent[0].end() - 1)},
                   {"a member beyond the squad", beyond}};
    for (const auto& r : refused) {
        const int malformed = childManager.GetMalformedCount();
        childManager.HandleReceivedData(0, r.bytes.data(), static_cast<int>(r.bytes.size()));
        EXPECT_EQ(childManager.GetMalformedCount(), malformed + 1) << r.name;
        EXPECT_EQ(childTeams.GetTeam(1).GetSlotMember(4), 4) << r.name;
        EXPECT_EQ(childTeams.GetTeam(1).GetChangeCount(), 0) << r.name;
    }

    // The last copy arrives (the others were lost), then a late copy.
    for (int copy = 0; copy < 2; ++copy) {
        childManager.HandleReceivedData(0, sent.back().data(), static_cast<int>(sent.back().size()));
        for (int side = 0; side < 2; ++side) {
            for (int k = 0; k < CTeam::kSquad; ++k) {
                EXPECT_EQ(childTeams.GetTeam(side).GetLineUpEntry(k).current,
                          hostTeams.GetTeam(side).GetLineUpEntry(k).current)
                    << "copy " << copy << " side " << side << " entry " << k;
                EXPECT_EQ(childTeams.GetTeam(side).GetLineUpEntry(k).mark, hostTeams.GetTeam(side).GetLineUpEntry(k).mark)
                    << "copy " << copy << " side " << side << " entry " << k;
            }
            EXPECT_EQ(childTeams.GetTeam(side).GetChangeCount(), hostTeams.GetTeam(side).GetChangeCount())
                << "copy " << copy << " side " << side;
            EXPECT_EQ(childTeams.GetSubstitutionCount(side), hostTeams.GetSubstitutionCount(side))
                << "copy " << copy << " side " << side;
        }
    }
    EXPECT_EQ(childTeams.GetTeam(0).GetSlotMember(4), 4);
    hostManager.Release();
    childManager.Release();
}

// A joining device that missed the computer's changes (stopped for a few seconds while the host's
// datagrams were lost) gets only the sheets sent after the last of them. Places changed twice show as
// one change each in the line-up alone; the joining device still counts the changes the host made.
TEST_F(TwoDeviceScene, AJoiningDeviceThatMissedChangesCountsWhatTheHostCounts) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> changes; // line-up place of side 1, bench member brought on
    } cases[] = {
        {"one place changed twice", {{4, 11}, {4, 12}}},
        {"a place changed twice and another once", {{4, 11}, {7, 12}, {4, 13}}},
        {"two places changed once each", {{2, 11}, {9, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAIManager hostAi, childAi;
        for (CAIManager* ai : {&hostAi, &childAi})
            while (ai->InitializeAIManagerByStep() != 0) {
            }
        CPausedManager hostManager(&hostAi, m_scene.get());
        hostManager.m_bParent = 1;
        CAnimationManager childScene(&m_device, &childAi);
        childScene.Initialize3(&m_device);
        CPausedManager childManager(&childAi, &childScene);
        childManager.m_iAID = 1;
        for (CPausedManager* manager : {&hostManager, &childManager}) { // both users on side 0
            manager->Seat();
            manager->m_PlayerInfo[1].m_iTeam = 0;
            manager->m_eState = MPM3_PLAYING;
        }
        CTeamManager& hostTeams = *hostAi.GetTeamManager();
        CTeamManager& childTeams = *childAi.GetTeamManager();
        for (CTeamManager* teams : {&hostTeams, &childTeams}) {
            GiveEighteenManSquads(*teams);
            teams->Status().matchState = MS_PLAY;
        }
        uint8_t bytes[PreMatchWire::kSheetsHostSize];
        ASSERT_EQ(hostManager.ComputerLineUps().HostUpdate(hostManager, bytes), 0);
        // The host's computer makes each change at a restart; the sheets of every change but the last
        // are lost on the way.
        std::vector<uint8_t> last;
        for (const auto& [place, member] : c.changes) {
            CTeam& team = hostTeams.GetTeam(1);
            const int bench = [&] {
                for (int k = CTeam::kPlayers; k < team.GetPlayerCount(); ++k)
                    if (team.GetLineUpEntry(k).current == member)
                        return k;
                return -1;
            }();
            ASSERT_GE(bench, 0);
            team.LineUpEntry(bench).wanted = team.GetLineUpEntry(place).current;
            team.LineUpEntry(place).wanted = static_cast<uint8_t>(member);
            hostTeams.RealDoSubstitution(true);
            for (int k = 0; k < CComputerLineUps::kRepeats; ++k)
                if (const int size = hostManager.ComputerLineUps().HostUpdate(hostManager, bytes))
                    last.assign(bytes, bytes + size);
        }
        ASSERT_EQ(hostTeams.GetSubstitutionCount(1), static_cast<int>(c.changes.size()));
        ASSERT_FALSE(last.empty());
        for (int copy = 0; copy < 2; ++copy)
            childManager.HandleReceivedData(0, last.data(), static_cast<int>(last.size()));
        for (int k = 0; k < CTeam::kSquad; ++k)
            EXPECT_EQ(childTeams.GetTeam(1).GetLineUpEntry(k).current, hostTeams.GetTeam(1).GetLineUpEntry(k).current)
                << "entry " << k;
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(childTeams.GetSubstitutionCount(side), hostTeams.GetSubstitutionCount(side)) << "side " << side;
            EXPECT_EQ(childTeams.GetTeam(side).GetChangeCount(), hostTeams.GetSubstitutionCount(side)) << "side " << side;
        }
        hostManager.Release();
        childManager.Release();
    }
}

// A joining device that fell behind reads a burst in one frame: a state change, the state's message
// and the next state change. It goes through the first state, takes what that state's message and
// arguments carry, and ends in the second: nothing the host said once is lost to the order of the
// burst.
TEST_F(TwoDeviceScene, ABurstOfStatesReadInOneFrameLeavesNoneOfThemOut) {
    auto stateChange = [](int state, int a, int b, int c) {
        std::vector<uint8_t> bytes(MPMessage::kStateChangeSize);
        MPMessage::WriteStateChange(bytes.data(), {state, a, b, c});
        return bytes;
    };
    // Side 0's goal at minute 33 by 4321; side 1 kicks off.
    std::vector<uint8_t> kickOff(KickOffWire::kHostSize);
    {
        KickOffWire::SHost m;
        m.goalCount = 1;
        m.goalMinute = 33;
        m.goalScorer = 4321;
        m.goalSide = 0;
        KickOffWire::WriteHost(kickOff.data(), m);
    }
    std::vector<uint8_t> card(CardWire::kHostSize);
    CardWire::WriteHost(card.data(), CardWire::SHost{});
    std::vector<uint8_t> periodEnd(HalfEndWire::kHostSize);
    HalfEndWire::WriteHost(periodEnd.data(), HalfEndWire::SHost{});
    std::vector<uint8_t> penalty(PenaltyWire::kHostSize);
    {
        PenaltyWire::SHost m;
        m.goals[0] = 3;
        m.goals[1] = 4;
        PenaltyWire::WriteHost(penalty.data(), m);
    }
    struct SCase {
        const char* what;
        std::vector<std::vector<uint8_t>> burst;
        int endState;
        int goals[2];
        int firstScorer; // side 0's first goal's scorer, -1 unchecked
        bool booked;     // side 1's line-up slot 4 has a yellow card
    };
    const SCase cases[] = {
        {"a kick-off after a goal, then open play",
         {stateChange(MPM3_MATCH_KICK_OFF, 1 << 8 | 0, 0, 0), kickOff, stateChange(MPM3_PLAYING, 0, 0, 0)},
         MPM3_PLAYING, {1, 0}, 4321, false},
        {"a card, then its free kick",
         {stateChange(MPM3_CARD, 0, 10, 4), card, stateChange(MPM3_PLACEMENT, MS_FREEKICK, 0, 100)},
         MPM3_PLACEMENT, {0, 0}, -1, true},
        {"a period's end, then the next period's kick-off",
         {stateChange(MPM3_HALF_END, 2 | 1 << 8, 1, 0), periodEnd, stateChange(MPM3_MATCH_KICK_OFF, 1 << 8 | 1, 0, 0)},
         MPM3_MATCH_KICK_OFF, {2, 1}, -1, false},
        {"a penalty, then open play",
         {stateChange(MPM3_PENALTY, 0xFF, -1, 1), penalty, stateChange(MPM3_PLAYING, 0, 0, 0)},
         MPM3_PLAYING, {3, 4}, -1, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CAIManager childAi;
        while (childAi.InitializeAIManagerByStep() != 0) {
        }
        CAnimationManager childScene(&m_device, &childAi);
        childScene.Initialize3(&m_device);
        CMatchManager child(&childAi, &childScene);
        child.InitMPData();
        child.m_iAID = 1;
        child.EnterMPState(MPM3_PLAYING);
        CTeamManager& teams = *childAi.GetTeamManager();
        teams.Status().matchState = MS_PLAY;

        child.NewFrame();
        int index = 100;
        for (const std::vector<uint8_t>& message : c.burst) {
            child.m_iPrvReceiveIndex = index++;
            child.OnDataReceived(0, message.data(), static_cast<int>(message.size()));
        }
        child.UpdateMPManager(40);

        EXPECT_EQ(child.m_eState, c.endState);
        const CFootBall& ball = *childAi.GetBall();
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(teams.GetTeam(side).m_score, c.goals[side]) << "side " << side;
            EXPECT_EQ(ball.GetGoalCount(side), c.goals[side]) << "side " << side;
        }
        if (c.firstScorer >= 0) {
            EXPECT_EQ(ball.GetGoalRecord(0, 0).scorer, c.firstScorer);
            EXPECT_EQ(ball.GetGoalRecord(0, 0).clock, 33 * CTeamManager::kClockPerMinute);
        }
        const CTeam& booked = teams.GetTeam(1);
        EXPECT_EQ(booked.GetYellowCards(booked.GetSlotMember(4)), c.booked ? 1 : 0);
        child.Release();
    }
}
