// The goalkeeper's commands and states: guarding his goal and leaving his line, the save decision and
// the save, and playing the ball on out of his hands. Made by CreatePlayerCommand/CreatePlayerState.
#pragma once

#include "match/KeyFrameInfo.h"
#include "match/behaviour/PlayerCommand.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/Vector.h"

#include <cstdint>

class IMatchSound;

// The keeper's pure rules, apart from the states so that each reads on its own.
namespace KeeperRules {
// The goal lines and the keeper's box (|z| below kBoxHalfWidth, |x| from kBoxFront to kBoxBack).
constexpr int kGoalLine = 135168;
constexpr int kBoxFront = 92160;
constexpr int kBoxBack = 136192;
constexpr int kBoxHalfWidth = 50432;
// Catch types.
constexpr int kFumble = 0;
constexpr int kParry = 1;
constexpr int kCatch = 2;

// The chance in percent that a keeper of live "Defend" a holds his line for a while instead of rushing
// out: 80 up to 60, falling to 0 at 99.
int HoldChance(int defend);
// rate * (1 - (value - min) / (max - min)) with value held to [min, max], truncated; the whole rate when
// max <= min.
int Rate(int value, int min, int max, int rate);
// The keeper's handling from his "Defend" a and "Reaction" b: 3a/5 + 2b/5.
int Handling(int defend, int reaction);
// The catch type of the coming save. A non-zero editor value forces value - 1, held to 0-2; otherwise a
// fumble when fumbleRate > r1, a parry when parryRate > r2, else a catch.
int CatchType(int forced, int fumbleRate, int parryRate, int r1, int r2);
// Whether p lies in the keeper's box at the end where x has the sign of endSign.
bool InBox(const M3DXVector3& p, int endSign);

// Where a parried or body-hit ball goes: direction (dir16), distance, and for the saves over the keeper
// the peak height of the overhead rebound (0: a ground rebound).
struct Rebound {
    int dir = 0;
    int dist = 0;
    int peak = 0;
};
// The rebound of save behaviour b with the keeper's direction d, the offset k (3 body, 5 hands), the
// random offset r and the ball's speed (1000-4200). False for a behaviour that sends nothing.
bool ReboundOf(int behavior, int d, int k, int r, int speed, Rebound* out);
// The fumble: the ball drops 2 * min(speed, maxSpeed) behind the keeper, peak 3s + 6000.
Rebound Fumble(int keeperDir, int speed, int maxSpeed);

// A kick's point pulled back to at most 180224 from the keeper (height 0); the point itself otherwise.
M3DXVector3 LimitKickPoint(const M3DXVector3& keeper, const M3DXVector3& point);
// The throw's kind: 2 (short) when the target lies nearer than dmin * 2560 - 8000, else 1 (long).
int ThrowKind(int dist, int dmin);
// Whether ground vector vec from pos points between the posts of the goal at the end where x has the sign
// of ownEnd (16384 either side of its middle on the goal line).
bool IsTestPosMoveToGoal(const M3DXVector3& pos, const M3DXVector3& vec, int ownEnd);
// Whether a dive the save finder chose may start: its hand point `at` (hands plus movement) must end more
// than 1500 before the keeper's goal line. Nearer the line, but still before it, only a missing dive
// (180-185) goes, and only when its sideways push `side` does not carry him into his own goal.
bool FoundDiveMayStart(const M3DXVector3& at, const M3DXVector3& side, int behavior, int ownEnd);
} // namespace KeeperRules

// Command 3, the keeper's default: keeps him in GK_GuardMove and decides each tick whether he leaves
// his line (GK_RushOut). Never while a penalty or the shoot-out runs.
class CPlayerCmd_GK_Wait final : public CPlayerCommand {
public:
    int GetType() const override { return PC_GK_WAIT; }
    void OnCommand(void* param) override;
    void UpdateCommand() override;
    int GetHoldCount() const { return m_iHoldCount; }
    bool InPenaltyMode() const { return m_bPenaltyMode != 0; }

private:
    int32_t m_iStep = 0;
    int32_t m_iHoldCount = -1;
    int8_t m_bPenaltyMode = 0;
};

// Command 4: the rush-out. Classifies the situation once the state in progress has finished, then
// steers the keeper's destination every tick until the danger is over. Takes a _Cmd_Param_GK_RushOut.
class CPlayerCmd_GK_RushOut final : public CPlayerCommand {
public:
    enum Toward { kNone = 0, kBallOwner = 1, kFallPoint = 2, kIntersect = 3, kStopPoint = 4, kBall = 5 };
    int GetType() const override { return PC_GK_RUSH_OUT; }
    void OnCommand(void* param) override;
    void UpdateCommand() override;
    int GetTowardType() const { return m_iTowardType; }

private:
    void CheckTowardType();
    bool SwitchWhenTaken();
    void TowardBallOwner();
    void TowardFallPoint();
    void TowardIntersectPoint();
    void TowardStopPoint();
    void TowardBall();
    void Aim(const M3DXVector3& point);

    CPlayer* m_pBallOwner = nullptr;
    M3DXVector3 m_vStart{0, 0, 0};
    M3DXVector3 m_vBallDest{0, 0, 0};
    M3DXVector3 m_vAimPoint{0, 0, 0};
    int32_t m_iTowardType = kNone;
    int8_t m_bTowardBall = 0;
};

// State 17: the keeper's resting and positioning state. Turns him to the ball, moves him toward his
// destination with the gait that fits, and runs the save decision. Complete from its first tick.
class CPlayerState_GK_GuardMove final : public CPlayerState {
public:
    int GetState() const override { return PS_GK_GUARD_MOVE; }
    void Start(void* param) override;
    void Update() override;
    // The debounce of a gait change: true on the seventh consecutive request of b.
    bool CheckSetBehavior(int b);
    int GetCatchType() const { return m_iCatchType; }
    bool IsCatchTypeSet() const { return m_bCatchTypeSet != 0; }
    int GetSaveDir() const { return m_iSaveDir; }
    bool IsPenaltyDirChosen() const { return m_bPenaltyDirChosen != 0; }
    int GetGuardHold() const { return m_iGuardHold; }

private:
    void ComputeCatchType();
    void GetMoveBehaviorAndSpeed();
    void GetDirection(bool turn);
    int SetupLateralSpeed(int len) const;
    void ChoosePenaltyDir();
    void CheckSaveBallAction();
    void SaveInBox();
    void SaveOutOfBox();
    bool CheckKickSameTeamBallAction();
    void DistributeAtOnce();
    void DoAllFakeSave(bool allowWard);
    void StartFoundSave(const _PlayerGetBallParam& g);
    void DoFakeSave();
    void DoPenaltyDive(int dir);
    void DoWard();
    void StartSave(_State_Param_GK_Save& record);
    // Whether the loose ball's flight ends toward his goal and under the bar (where it ends high, where
    // it crosses the goal line).
    bool LooseBallHeadsForGoal() const;
    // Samples until the keeper's projection on the ball's current segment and the ball there; false
    // when the ball does not pass him ahead.
    bool CrossingAhead(int* n, M3DXVector3* at, bool allowZero) const;

    int8_t m_bPenaltyDirChosen = 0;
    int8_t m_bSaveStarted = 0;
    int8_t m_bShootOutRollDone = 0;
    int32_t m_iSaveDir = -1;
    int32_t m_iGuardHold = -1;
    int32_t m_iPendingCount = -1;
    int32_t m_iPendingBehavior = -1;
    int8_t m_bPenaltyMode = 0;
    int32_t m_iCatchType = KeeperRules::kCatch;
    int8_t m_bCatchTypeSet = 0;
};

// State 18: one save the decision ordered. Moves and lifts the keeper along the save clip, meets the
// ball with his hands or body, catches, drops or parries it, and decides what follows.
class CPlayerState_GK_Save final : public CPlayerState {
public:
    int GetState() const override { return PS_GK_SAVE; }
    void Start(void* param) override;
    void Update() override;
    bool BallTouched() const { return m_bBallTouched != 0; }
    bool OwnerHit() const { return m_bOwnerHit != 0; }
    int GetCatchType() const { return m_iCatchType; }
    // The keeper's hands in the world this tick.
    const M3DXVector3& HandPos() const { return m_vHandPos; }

private:
    void CalculateHandPosition();
    bool CanTouchBall() const;
    bool BodyCollides(const M3DXVector3& a, const M3DXVector3& b) const;
    // A dive's arm meeting the ball before the key frame, once the ball is due: the hand (lowered a
    // little, written back) to the body in parts, or the ball already inside the arm's reach.
    bool ArmMeetsBall(M3DXVector3& hand) const;
    void CheckReflectBall();
    void CheckCollideWithBallOwner();
    void HandleContact();
    bool IsOutOfHandNeeded(int speed) const;
    void ProcessOutOfHand(int speed);
    void ProcessCollideBody(int speed);
    void ProcessReflectBall(int speed, bool bodyHit);
    void Catch();
    // Counts a save on the keeper's record and starts his highlight countdown after a shot.
    void CountSave();
    void CatchCommentary(IMatchSound& s) const;
    void ParryCommentary(IMatchSound& s, int speed, const CPlayer* shooter) const;
    void EndOfClip();
    void Finish();
    // The second save: after a low block, or a mid catch that did not hold the ball, the ball still loose
    // in the box.
    bool SecondSaveDue();
    // A save the finder chooses for the ball in the box, other than a missing dive 180..lastMissing,
    // started as a new save (no lift, catch type 0).
    bool StartSecondSave(int lastMissing);
    int Speed() const;
    bool IsDive() const;

    int8_t m_bBallTouched = 0;
    int8_t m_bOwnerHit = 0;
    M3DXVector3 m_vHandPos{0, 0, 0};
    CPlayer* m_pOpponent = nullptr;
    int32_t m_iTurnPerFrame = 0;
    int32_t m_iLiftPerFrame = 0;
    int32_t m_iFrame = 0;
    int32_t m_iLastFrame = 0;
    int32_t m_iElapsedMs = 0;
    M3DXVector3 m_vFrameMove{0, 0, 0};
    M3DXVector3 m_vMove{0, 0, 0};
    _PlayerKeyFrameInfo m_KeyFrameInfo{};
    int32_t m_iFramesToBall = 0;
    int8_t m_bMoveByAnimTime = 0;
    int32_t m_iCatchType = 0;
    int32_t m_iLiftStartFrame = 0;
    int32_t m_iBehavior = 0;
};

// State 19: the throw or kick out of the hands: releases the ball at the clip's key frame and returns
// the keeper to guarding at the clip's end.
class CPlayerState_GK_KickOut final : public CPlayerState {
public:
    int GetState() const override { return PS_GK_KICK_OUT; }
    void Start(void* param) override;
    void Update() override;
    int GetKind() const { return m_iKind; }
    int GetReleaseFrame() const { return m_iReleaseFrame; }

private:
    int32_t m_iTargetDir = 0;
    int32_t m_iFrame = 0;
    int32_t m_iEndFrame = 0;
    int32_t m_iClock = 0;
    int32_t m_iReleaseFrame = 0;
    uint16_t m_nStartFacing = 0;
    int32_t m_iTurn = 0;
    int32_t m_iKind = 0;
    CPlayer* m_pTarget = nullptr;
    M3DXVector3 m_vTarget{0, 0, 0};
    int8_t m_bReleased = 0;
};

// The distribution choice: kind 0 none, 1 throw, 3 kick; the roulette weight, corridor rating, the
// candidate and his position.
struct KeeperDecision {
    int32_t iKind = 0;
    int32_t iScore = 0;
    int32_t iCorridor = 0;
    CPlayer* pCandidate = nullptr;
    M3DXVector3 vTarget{0, 0, 0};
};

// State 20: the keeper holds the ball: turns to the opponents, walks into his distribution band, lets a
// human run with the ball for a while, then throws or kicks (GK_KickOut).
class CPlayerState_GK_RunWithBall final : public CPlayerState {
public:
    int GetState() const override { return PS_GK_RUN_WITH_BALL; }
    void Start(void* param) override;
    void Update() override;
    int GetPhase() const { return m_iPhase; }
    int GetHoldCount() const { return m_iHoldCount; }
    // The computer's choice among the keeper's team-mates in front of him: a weighted roulette of
    // throws (weight 100) and kicks (400); kind 0 when nobody qualifies.
    static KeeperDecision DoDecisionEX(CPlayer* keeper);

private:
    void TurnToOpTeam();
    void RunToDefault();
    void RunWithBall();
    void RunByInput();
    void KickOutBall();

    int32_t m_iHoldCount = 0;
    int32_t m_iPhase = 0;
    // The stride's clip time (in 512ths) at the last tick, -1 before the first.
    int32_t m_iPrevStride = -1;
};
