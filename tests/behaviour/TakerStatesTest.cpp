// The set-piece takers: the shot strength of a placed kick, the aim and facing limits, the throw-in
// line, the Emotion command's endings, the Placement state's corner aim, refused results and second
// taker, and the ThrowIn state's throw from the line, released once.
#include "TackleFixture.h"

#include "match/Input.h"
#include "match/behaviour/PlayerTakerStates.h"
#include "match/behaviour/TakerRules.h"

namespace {

TEST(TakerRules, ShotStrengthByGaugePowerFacingDistanceAndPenaltyDirection) {
    struct Case {
        const char* what;
        int c, off;
        bool inArea;
        int toGoal;
        bool penalty;
        int held, s;
    };
    const Case cases[] = {
        {"facing the goal: the gauge power", 60, 6, true, 0, false, -1, 60},
        {"more than 6 steps away: half", 60, 7, true, 0, false, -1, 30},
        {"half below 15 is divided by 3", 20, 7, true, 0, false, -1, 3},
        {"below 15 is divided by 3", 12, 0, true, 0, false, -1, 4},
        {"outside the area: the distance bonus", 60, 0, false, 67584, false, -1, 85},
        {"the bonus never passes 100", 90, 0, false, 135168, false, -1, 100},
        {"a power over 100 counts as 100", 150, 0, true, 0, false, -1, 100},
        {"a negative power counts as 0", -5, 0, true, 0, false, -1, 0},
        {"penalty, no direction held", 60, 0, true, 0, true, -1, 23 + 20},
        {"penalty, direction 0 held", 60, 0, true, 0, true, 0, 50 + 20},
        {"penalty, direction 8 held", 60, 0, true, 0, true, 8, 0 + 20},
        {"penalty, a direction beyond the table", 60, 0, true, 0, true, 15, 33 + 20},
        {"penalty, a direction far below the table", 60, 0, true, 0, true, -40, 33 + 20},
        {"penalty, a huge direction", 60, 0, true, 0, true, 1 << 30, 33 + 20},
    };
    for (const Case& c : cases) {
        TakerRules::ShotFacts f;
        f.gaugePower = c.c;
        f.facingOff = c.off;
        f.inArea = c.inArea;
        f.ballToGoal = c.toGoal;
        f.penalty = c.penalty;
        f.heldDir = c.held;
        EXPECT_EQ(TakerRules::ShotStrength(f), c.s) << c.what;
    }
}

TEST(TakerRules, AimFacingThrowLineReceiverAngleAndTheScorersPull) {
    // A corner on the +z side at +x aims from 0xF000, down to 0xD000 and up to 0xFDFF at most.
    struct AimCase {
        int aim, want;
    };
    for (const AimCase& c : {AimCase{0xF000, 0xF000}, AimCase{0xC000, 0xD000}, AimCase{0xD001, 0xD001},
                             AimCase{0xFF00, 0xFDFF}, AimCase{0x11000, 0xFDFF}})
        EXPECT_EQ(TakerRules::BoundAim(c.aim, 0xF000, 1, 134656, 85504), c.want) << std::hex << c.aim;
    // A free kick keeps base +- 8192 only.
    EXPECT_EQ(TakerRules::BoundAim(0x9000, 0x4000, 0, 0, 0), 0x6000);

    struct FacingCase {
        int facing;
        bool nearSide;
        int want;
    };
    for (const FacingCase& c : {FacingCase{0x8000, true, 0x8000}, FacingCase{0x1000, true, 0x4FA0},
                                FacingCase{0xF000, true, 0xB060}, FacingCase{0x0000, false, 0x0000},
                                FacingCase{0x6000, false, 0x3060}, FacingCase{0xA000, false, 0xCFA0}})
        EXPECT_EQ(TakerRules::BoundThrowFacing(c.facing, c.nearSide), c.want) << std::hex << c.facing;

    struct SpotCase {
        int x, z, wantX, wantZ;
        bool nearSide;
    };
    for (const SpotCase& c : {SpotCase{0, 0, 0, -89344, true}, SpotCase{140000, -86016, 133632, -89344, true},
                              SpotCase{-150000, 1, -133632, 89344, false}}) {
        bool nearSide = false;
        const M3DXVector3 s = TakerRules::ThrowSpot(M3DXVector3(c.x, 0, c.z), nearSide);
        EXPECT_EQ(s.x, c.wantX) << c.x << "," << c.z;
        EXPECT_EQ(s.z, c.wantZ) << c.x << "," << c.z;
        EXPECT_EQ(nearSide, c.nearSide) << c.x << "," << c.z;
    }

    struct AngleCase {
        int a, want;
    };
    for (const AngleCase& c : {AngleCase{0x3000, 0x2000}, AngleCase{0x4000, 0x4000}, AngleCase{0x5000, 0x6000},
                               AngleCase{0xB000, 0xA000}, AngleCase{0xD000, 0xE000}, AngleCase{0x1000, 0x1000}})
        EXPECT_EQ(TakerRules::SnapReceiverAngle(c.a), c.want) << std::hex << c.a;

    const M3DXVector3 target(100000, 0, 20000);
    M3DXVector3 far(100000 - 30000, 0, 20000);
    EXPECT_TRUE(TakerRules::PullWithin(target, 27033, far));
    EXPECT_EQ(far.x, 100000 - 27033);
    EXPECT_EQ(far.z, 20000);
    M3DXVector3 near(100000 - 20000, 0, 20000);
    EXPECT_FALSE(TakerRules::PullWithin(target, 27033, near));
    EXPECT_EQ(near.x, 100000 - 20000);
}

class TakerStatesTest : public TackleFixture {
protected:
    // One update of the command and then the state, as the player's tick runs them.
    static void Update(CPlayer& p) {
        p.UpdateCommand();
        p.UpdateState();
    }
    CPlayer& Taker(int slot = 7) {
        CPlayer& p = Player(0, slot);
        SetSpeeds(p);
        StandAtOrigin(p);
        return p;
    }
    void Human(CPlayer& p) {
        p.SetInputRaw(&input);
        p.SetControl(CPlayer::kControlHuman);
    }
    CInput input;
};

// Emotion 1 with a duration of 30 completes on the 30th update of its running step, although its clip
// ended long before; with no duration it holds until another command replaces it.
TEST_F(TakerStatesTest, AnEmotionHoldingAPoseEndsByItsDurationOrNever) {
    for (int duration : {30, 0}) {
        CPlayer& p = Taker();
        _Cmd_Param_Emotion e{1, duration, M3DXVector3(-1, 0, -1)};
        Orders::SetCommand<PC_EMOTION>(p, e);
        auto* cmd = static_cast<CPlayerCmd_Emotion*>(p.GetPlayerCommand(PC_EMOTION));
        EXPECT_FALSE(cmd->EndsWithState());
        int running = 0;
        while (!cmd->IsComplete() && running < 300) {
            const bool inRunningStep = cmd->GetStep() == 2;
            Update(p);
            running += inRunningStep ? 1 : 0;
        }
        if (duration > 0) {
            EXPECT_TRUE(cmd->IsComplete());
            EXPECT_EQ(running, duration);
        } else {
            EXPECT_FALSE(cmd->IsComplete()) << "no duration, no end";
            Orders::SetCommand<PC_WAIT>(p);
            EXPECT_EQ(p.GetCommandId(), PC_WAIT) << "another command replaces it";
        }
    }
}

// The Emotion command's modes by type: moving emotions walk to their point, the poses play in place.
TEST_F(TakerStatesTest, EmotionModesByType) {
    struct Case {
        int emotion, mode;
        bool endsWithState;
    };
    for (const Case& c : {Case{0, 0, true}, Case{7, 0, true}, Case{14, 0, true}, Case{24, 0, true}, Case{1, 2, false},
                          Case{13, 2, false}, Case{22, 2, false}, Case{5, 2, true}, Case{58, 2, true},
                          Case{80, 2, true}, Case{107, 2, true}}) {
        CPlayer& p = Taker();
        _Cmd_Param_Emotion e{c.emotion, 0, M3DXVector3(4000, 0, 0)};
        Orders::SetCommand<PC_EMOTION>(p, e);
        auto* cmd = static_cast<CPlayerCmd_Emotion*>(p.GetPlayerCommand(PC_EMOTION));
        EXPECT_EQ(cmd->GetMode(), c.mode) << c.emotion;
        EXPECT_EQ(cmd->EndsWithState(), c.endsWithState) << c.emotion;
    }
}

// A corner on the +z side of the goal at +x: the aim starts at 0xF000 and a human turns it within
// 0xD000-0xFDFF; a shot or a lofted result is refused and the gauge cleared, a short pass is taken.
TEST_F(TakerStatesTest, CornerAimLimitsAndRefusedResults) {
    Status().matchState = MS_CORNER;
    CPlayer& p = Taker();
    Human(p);
    _State_Param_Placement r{M3DXVector3(134656, 0, 85504), 1};
    Orders::SetState<PS_PLACEMENT>(p, r);
    auto* st = static_cast<CPlayerState_Placement*>(p.GetPlayerState(PS_PLACEMENT));
    EXPECT_EQ(st->GetAim(), 0xF000);
    input.m_iKeyHold = 16;
    for (int i = 0; i < 40; ++i)
        p.UpdateState();
    EXPECT_EQ(st->GetAim(), 0xD000);
    input.m_iKeyHold = 64;
    for (int i = 0; i < 40; ++i)
        p.UpdateState();
    EXPECT_EQ(st->GetAim(), 0xFDFF);
    input.m_iKeyHold = 0;
    for (int code : {4, 0x8002, 0x8001}) {
        input.m_bGaugeResult = 1;
        input.m_iGaugeAction = code;
        p.UpdateState();
        EXPECT_FALSE(st->IsComplete()) << std::hex << code;
        EXPECT_EQ(input.m_bGaugeResult, 0) << "the refused result is cleared";
    }
    input.m_bGaugeResult = 1;
    input.m_iGaugeAction = 2;
    p.UpdateState();
    EXPECT_TRUE(st->IsComplete());
    EXPECT_EQ(Status().placementState, 5) << "the kick is handed over";
}

namespace {

// The set-piece view as the camera is told it: spot, the aim it follows and the shot's variant.
class CPlacementCamera final : public IMatchCamera {
public:
    void ResetStatus() override {}
    void ResetCameraModeStack(int) override {}
    void PushCameraMode(int m) override { pushed.push_back(m); }
    void PopCameraMode() override {}
    void SetCameraPlayMode(int) override {}
    void SetOffsideMode(bool) override {}
    void SetReplayCameraMode(int) override {}
    void SetPlacementMode(const M3DXVector3& s, const int* a, int v) override {
        ++views;
        spot = s;
        angle = a;
        variant = v;
    }
    int views = 0;
    M3DXVector3 spot{};
    const int* angle = nullptr;
    int variant = -1;
    std::vector<int> pushed;
};

// A two-device match whose device's user plays ownTeam's ownSlot (none for team -1).
class COwnUserLink final : public IMatchMultiplayer {
public:
    bool Exists() const override { return true; }
    bool IsHost() const override { return true; }
    void EnterMPState(int, int, int, int) override {}
    bool GetOwnPlayer(int& team, int& slot) const override {
        team = ownTeam;
        slot = ownSlot;
        return ownTeam >= 0;
    }
    int ownTeam = -1, ownSlot = -1;
};

} // namespace

// Who sees a set piece from behind its spot, and the view follows the taker's aim. On one device a
// user's taker's kick and any penalty, never a computer's corner; in a two-device match a penalty on a
// device whose user plays, another set piece only on the device whose user's footballer takes it (the
// host runs the other user's taker too, with the other user's controller, and must not film his kick).
TEST_F(TakerStatesTest, TheSetPieceIsSeenFromBehindTheSpotByTheDeviceWhoseUserTakesIt) {
    CPlacementCamera camera;
    COwnUserLink link;
    IMatchCamera* const fixtureCamera = Status().camera;
    Status().camera = &camera;
    const MatchServices alone = ai.Services();
    const struct {
        const char* what;
        int state, kind;
        bool human, twoDevices;
        int ownTeam, ownSlot;
        int variant; // -1: no view
    } cases[] = {
        {"one device: a user's free kick", MS_FREEKICK, 0, true, false, -1, -1, 0},
        {"one device: a user's corner", MS_CORNER, 1, true, false, -1, -1, 1},
        {"one device: a computer's free kick", MS_FREEKICK, 0, false, false, -1, -1, -1},
        {"one device: a computer's penalty", MS_PENALTY, 2, false, false, -1, -1, 2},
        {"one device: a computer's corner", MS_CORNER, 1, false, false, -1, -1, -1},
        {"two devices: the other user's corner", MS_CORNER, 1, true, true, 1, 7, -1},
        {"two devices: this user's free kick", MS_FOULFREEKICK, 0, true, true, 0, 7, 0},
        {"two devices: the other user's free kick", MS_FOULFREEKICK, 0, true, true, 1, 7, -1},
        {"two devices: this user's team-mate's goal kick", MS_GOALKICK, 0, true, true, 0, 3, -1},
        {"two devices: a penalty this user defends", MS_PENALTY, 2, false, true, 1, 0, 2},
        {"two devices: nobody plays here", MS_PENALTY, 2, true, true, -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MatchServices services = alone;
        link.ownTeam = c.ownTeam;
        link.ownSlot = c.ownSlot;
        services.multiplayer = c.twoDevices ? &link : nullptr;
        ai.SetServices(services);
        Status().matchState = c.state;
        Status().placementState = 2;
        camera = CPlacementCamera{};
        CPlayer& p = Taker();
        p.SetInputRaw(nullptr);
        p.SetControl(CPlayer::kControlCpu);
        if (c.human)
            Human(p);
        const M3DXVector3 spot = c.kind == 1 ? M3DXVector3(134656, 0, 85504) : M3DXVector3(90000, 0, 12000);
        _State_Param_Placement r{spot, c.kind};
        Orders::SetState<PS_PLACEMENT>(p, r);
        auto* st = static_cast<CPlayerState_Placement*>(p.GetPlayerState(PS_PLACEMENT));
        if (c.variant < 0) {
            EXPECT_EQ(camera.views, 0);
            EXPECT_TRUE(camera.pushed.empty()) << "no bare aiming mode either";
            continue;
        }
        ASSERT_EQ(camera.views, 1);
        EXPECT_EQ(camera.variant, c.variant);
        EXPECT_EQ(camera.spot.x, spot.x);
        EXPECT_EQ(camera.spot.z, spot.z);
        ASSERT_NE(camera.angle, nullptr);
        EXPECT_EQ(*camera.angle, st->GetAim());
        if (c.human && c.kind != 2) {
            // The view turns as the user aims.
            const int before = st->GetAim();
            input.m_iKeyHold = 64;
            for (int i = 0; i < 4; ++i)
                p.UpdateState();
            input.m_iKeyHold = 0;
            EXPECT_NE(st->GetAim(), before);
            EXPECT_EQ(*camera.angle, st->GetAim());
        }
    }
    ai.SetServices(alone);
    Status().camera = fixtureCamera;
}

// Computer takers hand over at frame 70, 20 at a goal kick; with two free-kick takers the placed
// taker completes after 15 frames and hands nothing over.
TEST_F(TakerStatesTest, ComputerTakersHandOverByKindAndTheSecondTakerOnlyWaits) {
    struct Case {
        int state, takers, frame, step;
    };
    for (const Case& c : {Case{MS_FREEKICK, 0, 70, 5}, Case{MS_GOALKICK, 0, 20, 5}, Case{MS_FREEKICK, 1, 15, 0}}) {
        Status().matchState = c.state;
        Status().placementState = 0;
        teams->Roles().freeKickMode = c.takers;
        CPlayer& p = Taker();
        _State_Param_Placement r{M3DXVector3(60000, 0, 10000), 0};
        Orders::SetState<PS_PLACEMENT>(p, r);
        auto* st = static_cast<CPlayerState_Placement*>(p.GetPlayerState(PS_PLACEMENT));
        int guard = 0;
        while (!st->IsComplete() && ++guard < 1000)
            p.UpdateState();
        EXPECT_EQ(st->GetFrame(), c.frame) << c.state << " " << c.takers;
        EXPECT_EQ(Status().placementState, c.step) << c.state << " " << c.takers;
    }
    teams->Roles().freeKickMode = 0;
}

// A one-taker free kick stands a right-footed taker 8192 behind the ball, turned off the line to goal.
// (The ball is taken at the placing step: before it, outside open play, nobody takes the ball.)
TEST_F(TakerStatesTest, APlacedTakerStandsBehindTheBallWithTheBall) {
    Status().matchState = MS_FREEKICK;
    Status().placementState = 2;
    CPlayer& p = Taker();
    const M3DXVector3 spot(60000, 0, 0);
    _State_Param_Placement r{spot, 0};
    Orders::SetState<PS_PLACEMENT>(p, r);
    const int64_t d2 = CVectorHelper::GroundDist2(p.m_vPos, spot);
    EXPECT_NEAR(static_cast<double>(d2), 8192.0 * 8192.0, 8192.0 * 200.0);
    EXPECT_LT(p.m_vPos.x, spot.x) << "behind the ball from the goal at +x";
    EXPECT_NE(p.m_vPos.z, 0) << "off the line to the goal";
    EXPECT_EQ(Status().ballOwner, &p);
    EXPECT_EQ(Ball().GetPosition().x, spot.x);
}

// The throw comes from the -z line for a spot at z = 0, with x pulled in to 133632; the thrower holds
// the ball over his head, the computer thrower throws after the wind-up and the ball leaves his hands
// once, toward the receiver.
TEST_F(TakerStatesTest, TheThrowComesFromTheLineAndIsReleasedOnce) {
    Status().matchState = MS_THROWIN;
    Status().placementState = 3;
    CPlayer& p = Taker(7);
    CPlayer& mate = Player(0, 8);
    const M3DXVector3 matePos(120000, 0, -70000);
    mate.SetPosition(&matePos);
    _State_Param_ThrowIn r{8, M3DXVector3(140000, 0, 0)};
    Orders::SetState<PS_THROW_IN>(p, r);
    auto* st = static_cast<CPlayerState_ThrowIn*>(p.GetPlayerState(PS_THROW_IN));
    EXPECT_EQ(p.m_vPos.x, 133632);
    EXPECT_EQ(p.m_vPos.z, -89344);
    EXPECT_TRUE(st->IsNearSide());
    EXPECT_EQ(Status().ballOwner, &p);
    // In his hands over his head, not on the ground at the spot (within the model's reach of 1600,
    // scaled by his height as his figure is drawn).
    EXPECT_EQ(Ball().GetCapture(), &p);
    EXPECT_GE(Ball().GetPosition().y, 3300);
    EXPECT_LE(CVectorHelper::GroundDist2(Ball().GetPosition(), p.m_vPos), int64_t{2100} * 2100);
    // Nobody touched the ball before: the throw is still set up as the taker's (not as a header).
    Status().lastToucher = nullptr;
    Ball().m_bHeader = true;
    int guard = 0, releases = 0;
    bool wasReleased = false;
    while (!st->IsComplete() && ++guard < 500) {
        p.UpdateState();
        if (st->HasReleased() && !wasReleased)
            ++releases;
        wasReleased = st->HasReleased();
    }
    EXPECT_TRUE(st->IsComplete());
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(Status().matchState, MS_PLAY) << "the throw restarts play";
    EXPECT_EQ(Status().ballOwner, nullptr);
    EXPECT_EQ(Ball().GetBallState(), FBS_PASS);
    EXPECT_EQ(Status().expectedReceiver[0], &mate) << "thrown to the receiver the placement named";
    EXPECT_FALSE(Ball().m_bHeader) << "the throw is set up as the taker's";
}

// A null record completes the set-piece commands and states at once, changing nothing.
TEST_F(TakerStatesTest, NullRecordsCompleteAtOnce) {
    CPlayer& p = Taker();
    const M3DXVector3 at = p.m_vPos;
    for (int id : {PS_PLACEMENT, PS_THROW_IN}) {
        p.SetState(id, nullptr);
        EXPECT_TRUE(p.IsStateFinished()) << id;
    }
    for (int id : {PC_PLACEMENT, PC_THROW_IN, PC_EMOTION}) {
        p.SetCommand(id, nullptr);
        EXPECT_TRUE(p.IsCommandFinished()) << id;
    }
    EXPECT_EQ(p.m_vPos, at);
}

} // namespace
