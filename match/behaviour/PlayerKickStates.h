// The long kicks of the footballer: the LongPass state (long balls, crosses, headed long balls,
// clearances) and the Shoot state (shots, lobs, volleys, headers, feints). Made by CreatePlayerState.
#pragma once

#include "match/KeyFrameInfo.h"
#include "match/behaviour/PlayerCommand.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/Vector.h"

#include <cstdint>

class CPlayer;
class CTeam;

// The pure rules of the two kicks, apart from the states so each reads as a table.
namespace KickRules {
// The shot's ball state (FOOTBALLSTATE 2 shot, 3 lob) and the power it leaves with.
struct ShotKind {
    int state;
    int power;
};
// By behaviour: 102, 233, 132, 133 lob with the power unchanged; 91-92 power / 3 held to 10-20;
// 129-131 power / 2 held to 15-40; headers 93-98 unchanged; the rest at least 28 with the legacy
// model (active false), unchanged with the physics shot (active true).
ShotKind ShotKindOf(int behaviour, int power, bool active);
// The Finishing stat the aim reads: at least 60.
int AimFinishing(int finishing);
// The legacy human aiming bound B: 4000 - (4000 F - 240000) / 39, F as AimFinishing; at most 0 means
// no error.
int HumanAimBound(int finishing);
// The computer's angle spread S in 16-bit angle units: 4096 at Finishing 60, 910 at 99.
int ComputerSpread(int finishing);
// The range of the computer's angle error for the draw j (0-100) at accuracy a: [-S/3, S/3] on target,
// else pushed wide on the target's side (or, at the top of the draw, the other side); zPositive is the
// target's z seen from the side's attack.
void AimErrorRange(int spread, int accuracy, int j, bool zPositive, int* lo, int* hi);
// Whether a shot crossing the goal line at z is wide (beyond 10240 either side).
inline bool IsWideOfGoal(int z) { return z > 10240 || z < -10240; }
// The corner post the re-aimed shot goes for.
constexpr int kReaimZ = 8704;

// The height of the approach for a ball at height h at the key frame: the behaviour's offset and lower
// bound (shot true: the Shoot state's table, else the LongPass state's); y for behaviours without one.
int ApproachHeight(int behaviour, int h, int y, bool shot);

// The long pass's power from the target's height word: kind 8, or kind 2 with word 0, kicks at 100;
// a negative word (replay or network data) counts as 0, a word above 100 as 100.
int LongPassPower(int kind, int word);
// A human cross's gauge power: above 100 becomes 50, below 0 becomes 0.
int GaugePower(int result);
// The corner cross's curl m (the target turns by m / 660 of a turn around the ball): 13 x power / 100
// toward side +1 or -1, 0 for side 0.
int CornerCurl(int power, int side);
// The curl side of a human's held direction (12 gives +1, 4 gives -1, any other 0) and of the
// computer's draw 0-2 (1 gives +1, 0 gives -1, 2 none).
int HumanCurlSide(int holdDir);
int ComputerCurlSide(int draw);
// target turned about the vertical through ball by m / 660 of a full turn.
M3DXVector3 CurlTarget(const M3DXVector3& ball, const M3DXVector3& target, int m);
// A cross from kick to target goes to the near post when the target's z has the kick point's sign.
inline bool IsNearPost(int kickZ, int targetZ) { return (kickZ >= 0) == (targetZ >= 0); }
// A long ball switches play when both points lie more than 43008 off the long axis on opposite sides.
inline bool IsSwitchOfPlay(int kickZ, int targetZ) {
    return (kickZ > 43008 && targetZ < -43008) || (kickZ < -43008 && targetZ > 43008);
}
} // namespace KickRules

// The approach, clock and facing turn both kicks share with the short pass: the body moves onto the
// ball along the approach until the key frame while the facing turns by the residual turn; the clock
// is animation time, 50 a clip frame.
class CKickClock {
public:
    // Sets up the approach per frame, end frame, start facing, clock and the player's velocity for
    // displacement (its height already chosen). The facing carries on from a turn that was under way.
    void Start(CPlayer& p, int behaviour, const M3DXVector3& displacement, int turnSteps);
    // The key-frame window holds at the current clock.
    bool InWindow(const CPlayer& p) const;
    // Advances the clock by one tick, turning the facing while before the key frame; true once the
    // current frame has reached the end frame.
    bool Advance(CPlayer& p);
    // After the contact the body settles to the ground by 200 a tick.
    static void SettleHeight(CPlayer& p);
    // A kick that starts part-way through a turn starts from the facing the turn has reached.
    static void CarryTurnFacing(CPlayer& p);

    _PlayerKeyFrameInfo m_key{};
    int32_t m_iCurFrame = 0;
    int32_t m_iEndFrame = 0;
    int32_t m_iClock = 0;
    M3DXVector3 m_vApproach{0, 0, 0};
    uint16_t m_nStartFacing = 0;
    int32_t m_iTurnAmount = 0;
};

// What the LongPass and Shoot states share: the record's head, the feint's direction and push, the
// approach's height and the aerial challenge, and the hand-over to RunToWithBall after a feint.
class CLongKickState : public CPlayerState {
public:
    bool IsFeintDone() const { return m_bFeintDone != 0; }
    int GetFinalDir() const { return m_iDir; }
    int GetEndFrame() const { return m_clock.m_iEndFrame; }
    const M3DXVector3& GetApproachPerFrame() const { return m_clock.m_vApproach; }

    static bool IsFeint(int b) { return b == 100 || b == 101 || b == 237 || b == 238; }

protected:
    // Copies the head, turns a feint's final direction two steps off his own and starts the clock on
    // the approach whose height meets the ball at the key frame (shot: the Shoot state's table).
    void StartKick(const _BallActionHead& head, int8_t fake, bool shot);
    // The feint's push: the ball rolls runs x his run speed along the final direction.
    void PushFeint(int runs);
    // After a feint that pushed the ball he carries on with it; true when he did.
    bool RunOnAfterFeint();

    int8_t m_bFeintDone = 0;
    M3DXVector3 m_vFeintTarget{0, 0, 0};
    CKickClock m_clock;
    int32_t m_iBehavior = 0;
    int32_t m_iDir = 0;
    int32_t m_iTurnSteps = 0;
    M3DXVector3 m_vContact{0, 0, 0};
    int32_t m_iLowHeight = 0;
    int32_t m_iHighHeight = 0;
    int8_t m_bFake = 0;
};

// State 12. A lofted long ball, a cross, a headed long ball or a clearance, or a feint on a long-pass
// input: approach, one contact in the key-frame window, follow-through, complete at the end frame (a
// feint carries on in RunToWithBall).
class CPlayerState_LongPass final : public CLongKickState {
public:
    int GetState() const override { return PS_LONG_PASS; }
    void Start(void* param) override;
    void Update() override;
    // Tries the contact; 1 after a kick or a feint.
    int UpdateCollideWithBall();
    CPlayer* GetReceiver() const { return m_pReceiver; }

    bool IsKicked() const { return m_bKicked != 0; }
    int GetPower() const { return m_iPower; }
    const M3DXVector3& GetTarget() const { return m_vTarget; }
    // The ball kind of the last kick (FOOTBALLSTATE 5, 7 or 8; 0 before one).
    int GetBallKind() const { return m_iBallKind; }

private:
    void UpdateSpeedAfterKeyFrame();
    void PlayCommentary(int ballKind, int stateBefore, const M3DXVector3& kickPoint);
    void PlayClearanceCommentary();

    int8_t m_bKicked = 0;
    M3DXVector3 m_vTarget{0, 0, 0};
    CPlayer* m_pReceiver = nullptr;
    int32_t m_iKind = 0;
    int32_t m_iPower = 0;
    int32_t m_iMatchStateAtStart = 0;
    int32_t m_iBallKind = 0;
};

// State 13. A shot, lob, volley or header at goal with the aim error of the shooter's finishing, or a
// shooting feint that pushes the ball past a defender and carries on in RunToWithBall.
class CPlayerState_Shoot final : public CLongKickState {
public:
    int GetState() const override { return PS_SHOOT; }
    void Start(void* param) override;
    void Update() override;

    // The legacy shot model's speed and angle corrections (used with the group SHOOT's "ACTIVE" off).
    int GetShootSpeedAdd() const;
    int GetShootAngleAdd() const;

    bool IsKicked() const { return m_bKicked != 0; }
    // The aim and power the shot left with (after the aiming error).
    const M3DXVector3& GetTarget() const { return m_vTarget; }
    int GetPower() const { return m_iPower; }

private:
    void UpdateShoot();
    void UpdateGetUp();
    void Shoot();
    void Aim();
    void UpdateSpeedAfterKeyFrame();
    void PlayCommentary();
    void Finish();

    M3DXVector3 m_vTarget{0, 0, 0};
    int32_t m_iPower = 0;
    int32_t m_iCurl = 0;
    int32_t m_iPhase = 0;
    int8_t m_bKicked = 0;
};
