// The footballer's states built so far: Wait (standing, reacting to the ball, shielding it in a
// shoulder struggle), WarmUp (warm-up clips before kick-off), RunTo (running without the ball to a
// point) and TurnOn (turning without the ball). Made by CreatePlayerState.
#pragma once

#include "match/behaviour/PlayerCommand.h"
#include "match/Player.h"

#include "engine/math/Vector.h"

#include <cstdint>

// State 1. Complete from Start on (any command may start another state at any time) and still updated
// every tick: it reacts to the ball, carries out the human's buttons and keeps the shoulder-struggle
// cover going. Takes no record.
struct _PlayerGetBallParam;

class CPlayerState_Wait final : public CPlayerState {
public:
    // Behaviours it sets.
    static constexpr int kStand = 0;
    static constexpr int kRun = 2;
    static constexpr int kCover = 6;
    static constexpr int kSetPieceStand = 139;
    // The shoulder-struggle cover clip.
    static constexpr int kCoverAction = 4;
    // Within this distance of the ball a shoved player keeps covering.
    static constexpr int kCoverReach = 4999;
    // The cover clip restarts this many frames in.
    static constexpr int kCoverRestartFrame = 13;
    // A through ball closer than this may make him turn.
    static constexpr int kThroughBallReach = 24576;

    int GetState() const override { return PS_WAIT; }
    void Start(void* param) override;
    void Update() override;

    int GetCoverLen() const { return m_iCoverLen; }
    int GetCoverCount() const { return m_iCoverCount; }
    int GetWantDir() const { return m_iWantDir; }

private:
    // Step 4 of the update: nobody holds the ball. True when a state was started (stop the tick).
    bool ReactToLooseBall();
    // Step 5: he holds a ball that still runs. True when a trap was started.
    bool ChaseOwnBall();
    void CheckNeedCover();
    void StartTrap(const _PlayerGetBallParam& g, bool turnSteps);

    int32_t m_iCoverLen = 0;
    int32_t m_iCoverCount = 0;
    int32_t m_iWantDir = -1;
};

// State 24. Loops the six warm-up clips (behaviours 239-244) and never completes; the partners in
// line-up slots 9 and 10 never play the same clip at the same moment. Takes no record.
class CPlayerState_WarmUp final : public CPlayerState {
public:
    static constexpr int kFirstBehavior = 239;
    static constexpr int kClips = 6;

    int GetState() const override { return PS_WARM_UP; }
    void Start(void* param) override;
    void Update() override;

    int GetClipLen() const { return m_iClipLen; }
    int GetCount() const { return m_iCount; }

private:
    // Draws a warm-up behaviour; slots 9 and 10 draw again while its clip is the partner's current clip
    // (or, with avoidOwn, the player's own).
    int Draw(bool avoidOwn) const;

    int32_t m_iClipLen = 0;
    int32_t m_iCount = 0;
};

// State 4. Runs a player without the ball to a destination: every tick it chooses how fast he runs and
// whether he faces his run (side steps and backward runs otherwise), pauses itself for a turn on the spot
// when the run direction changes by more than 45 degrees (the TurnOn state resumes it), and completes
// on arrival, where it sets him exactly on the point. Takes a _State_Param_RunTo (null: nothing starts).
class CPlayerState_RunTo final : public CPlayerState {
public:
    // Behaviours it sets.
    static constexpr int kWalk = 1;
    static constexpr int kRun = 2;
    static constexpr int kSprint = 3;
    static constexpr int kStepLeft = 11;
    static constexpr int kStepRight = 12;
    static constexpr int kStepForward = 13;
    static constexpr int kStepBackward = 14;
    static constexpr int kRunBackward = 15;
    static constexpr int kAskBall = 252;
    static constexpr int kAskBallSide = 253;
    // Speed classes of a kind 0 run.
    static constexpr int kClassRun = 0;
    static constexpr int kClassSprint = 1;
    static constexpr int kClassNear = 2;
    static constexpr int kClassJog = 3;
    // The smooth turn's step per update (16-bit angle units).
    static constexpr int kSmoothTurnStep = 1800;
    // Nearer than this the run-parameter choice ends the run.
    static constexpr int kNearEnough = 300;
    // A run that would need a turn ends instead when the point is nearer than this.
    static constexpr int kTurnMinDistance = 1500;

    int GetState() const override { return PS_RUN_TO; }
    void Start(void* param) override;
    void Update() override;
    void ResumeState() override;
    void SetComplete(bool complete) override;

    const M3DXVector3& GetDestination() const { return m_vDest; }
    // Moves the run's point (height 0). While this state is not the player's current one it only
    // stores the point.
    void ModifyDestination(const M3DXVector3* dest);
    // The support pool's and the press command's form: the speed (kind 1), facing and whether a slow
    // run keeps its pace.
    void ModifyDestination(const M3DXVector3* dest, int speed, bool faceRun, bool keepRunning);
    // Faces the run (on) or the play (off); on re-plans the run at once.
    void EnableAutoTurn(int8_t on);

    int GetRunKind() const { return m_iRunKind; }
    int GetSpeedClass() const { return m_iSpeedClass; }
    int GetFaceRun() const { return m_bFaceRun; }
    int GetWantDir() const { return m_iWantDir; }
    bool IsSmoothTurn() const { return m_bSmoothTurn != 0; }
    bool IsSlowing() const { return m_bSlowing != 0; }
    bool PadBreaks() const { return m_bPadBreaks != 0; }
    const M3DXVector3& GetRunDir() const { return m_vRunDir; }

    // The run-parameter choice: true when it set the run parameters (the caller then runs DoRunTo),
    // false when it left them (no pool, or a pool that keeps them). Reads no other player but the
    // carrier and the one he marks.
    bool DeterminRunParam();
    // The player's speed and behaviour from the run parameters.
    void DeterminSpeedAndBehavior();

private:
    void DoAction();
    bool StoreDestination(const M3DXVector3* dest);
    void DoRunTo();
    void DoTurnTo();
    void UpdateDirection();
    bool CheckNeedTurnTo() const;
    bool CheckNeedTurn() const;
    bool CheckNeedSlowDown();
    void UpdateAskBallAnimation();
    // The behaviour of a kind 1 run at speed s (sets the ask-for-the-ball choice at the top band).
    void SetBehaviorForSpeed(int s);
    void SetBehavior(int b);
    // Steps 2 and 3 of the update: true when a state was started from here (stop the tick).
    bool ReactToBall();
    bool CheckArrival();
    int DistanceToDest() const;
    int DirToDest() const;

    M3DXVector3 m_vRunDir{0, 0, 0};
    int8_t m_bSmoothTurn = 0;
    int32_t m_iWantDir = -1;
    int32_t m_iRunKind = 0;
    int32_t m_iSpeedClass = 0;
    int32_t m_bFaceRun = 0;
    M3DXVector3 m_vDest{0, 0, 0};
    int8_t m_bPadBreaks = 0;
    int8_t m_bSlowing = 0;
    // Set while this run starts its turn: a turn that ends at once resumes the run inside it, and the run
    // then goes on straight instead of turning again (which would never end).
    int8_t m_bStartingTurn = 0;
};

// State 2. Turns a player without the ball: a small turn rotates him on the spot at a fixed rate (the
// quick turn), a large one plays a turning clip (behaviours 18-27). At its end he resumes the run that
// asked for it, or waits. Takes a _State_Param_TurnOn (target -1: toward the ball).
class CPlayerState_TurnOn final : public CPlayerState {
public:
    // At an opponent's set piece a turning player keeps this far from the ball, inside these limits.
    static constexpr int kSetPieceDistance = 22400;
    static constexpr int kLimitX = 137728;
    static constexpr int kLimitZ = 88576;

    int GetState() const override { return PS_TURN_ON; }
    void Start(void* param) override;
    void Update() override;
    // The base, then his heading snaps to his direction's angle.
    void SetComplete(bool complete) override;

    // The facing part-way through the turn, and its dir16.
    int GetCurrentDegree() const;
    int GetCurrentDir() const;
    // How many clip frames a turn of v direction steps (signed) would take: 2 for no turn, 4 for a quick
    // turn. The second argument is not used.
    int GetTurnOnAnimFrameCount(int v, signed char unused) const;
    // The human's slide key starts a slide tackle.
    void CheckSlideTackle();
    // An opponent's set piece is on and he stands within 22399 of the ball.
    bool CheckWhetherNotNearBall() const;
    void CheckRunOnRange();

    bool IsAnimated() const { return m_bAnimated != 0; }
    int GetEndFrame() const { return m_iEndFrame; }
    int GetTargetDir() const { return m_iTargetDir; }
    int GetResumeState() const { return m_iResumeState; }
    static bool CanSetRunSpeed() { return s_bCanSetRunSpeed; }

private:
    // The turning behaviour for v steps (signed); inStart picks the 180-degree fast-run side as Start does.
    int ChooseBehavior(int v, bool inStart, int targetDir) const;
    int EndFrameOf(int behavior) const;
    void Finish(int resume);
    // What follows a turn that resumes no run: RunOn or another turn for a steered person, else Wait.
    void EndForHuman();

    int8_t m_bAnimated = 0;
    int32_t m_iEndFrame = 0;
    int32_t m_iStartDegree = 0;
    int32_t m_iTurnPerFrame = 0;
    int32_t m_iCurFrame = 0;
    int32_t m_iElapsed = 0;
    int32_t m_iTargetDir = 0;
    int32_t m_iResumeState = 0;
    int8_t m_bRunOn180 = 0;
    int8_t m_bSpeedSwitched = 0;
    int32_t m_iSwitchFrame = 0;
    int32_t m_iTurnPerMs = 0;
    // Shared by every player's turn: set by a start that lets him walk on, read at an animated turn's end.
    static bool s_bCanSetRunSpeed;
};

// The player's RunTo or TurnOn while it is his current state; null otherwise (also when a test has put
// another state object in that slot).
inline CPlayerState_RunTo* RunningRunTo(CPlayer& p) {
    return p.GetStateId() == PS_RUN_TO ? dynamic_cast<CPlayerState_RunTo*>(p.GetCurrentState()) : nullptr;
}
inline const CPlayerState_TurnOn* RunningTurnOn(const CPlayer& p) {
    return p.GetStateId() == PS_TURN_ON ? dynamic_cast<const CPlayerState_TurnOn*>(p.GetCurrentState()) : nullptr;
}
