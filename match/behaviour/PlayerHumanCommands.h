// The human's commands: InputHandle (2), which turns the controller's keys into the footballer's
// states, and Press (16), the close-down of the opposing carrier that the human's B key and the press
// pool give. Made by CreatePlayerCommand.
#pragma once

#include "match/behaviour/PlayerCommand.h"

#include "engine/math/Vector.h"

#include <cstdint>

class CInput;

// Command 2. Never completes by itself; reads the bound controller every update (none: does nothing,
// and the player's update puts his default command back). Takes no record.
class CPlayerCmd_InputHandle final : public CPlayerCommand {
public:
    // "Hold Dir Delay" and "Release B Delay Frame".
    static constexpr int kHoldDirDelayVar = 445;
    static constexpr int kReleaseDelayVar = 444;
    // A carrier whose ball has run farther than this loses it.
    static constexpr int kLostBall = 8000;

    int GetType() const override { return PC_INPUT_HANDLE; }
    void OnCommand(void* param) override;
    void UpdateCommand() override;
    // The automatic press: never.
    static bool bAutoPress(CPlayer* player) {
        (void)player;
        return false;
    }

    // The pad's direction as the command steers by it (dir16), -1 while none counts: outside open play,
    // and for a carrier until the pad has been held for the hold delay.
    int GetDirection() const;
    int GetPadDir() const { return m_iPadDir; }
    int GetPadDegree() const { return m_iPadDegree; }
    int GetStopTimer() const { return m_iStopTimer; }

private:
    void Update_WithBall_EveryFrame();
    void Update_NoBall_EveryFrame();
    // A career hero leaves the ball to others: just after his own pass, or with his side's chaser nearer.
    bool HeroLeavesTheBall() const;
    void Update_WithBall();
    void Update_NoBall();
    void DoRunOn();
    void RunToBall(int8_t go);
    void TurnToBall();
    void DoDribble();
    void DoTurnOnWithBall();
    bool IsTurnAngleNeedInertia() const;
    // The pad matches his facing (the angle when there is one, else the direction).
    bool PadMatchesFacing() const;
    bool HoldsBall() const;
    void StartTurnOn(int dir, int degree, int8_t runOn180);

    int32_t m_iPadDir = -1;
    int32_t m_iPadDegree = -1;
    CInput* m_pInput = nullptr;
    int32_t m_iStopTimer = 0;
};

// Command 16. Keeps the presser's RunTo going to a go point worked out from the carrier, the ball and
// the goal the carrier attacks; a computer presser may slide once per command by a drawn number; ends
// in the tick the pressed player no longer holds the ball. Takes a _Cmd_Param_Press (null allowed).
class CPlayerCmd_Press final : public CPlayerCommand {
public:
    static constexpr int kStepPressing = 3;
    static constexpr int kStepDone = 5;
    // The tuning variables of the slide decision.
    static constexpr int kTackleMinDistVar = 398;
    static constexpr int kTackleMaxDistVar = 399;
    static constexpr int kTackleMaxDirDiffVar = 400;
    static constexpr int kTackleLessVar = 401;
    static constexpr int kTackleNormalVar = 402;
    static constexpr int kTackleMuchVar = 403;
    static constexpr int kCpuDirectionDelayVar = 380;
    // A human this far from the ball without B goes back to InputHandle.
    static constexpr int kHumanReach = 4096;
    // A new go point nearer than this to the presser changes nothing.
    static constexpr int kKeepCourse = 1200;
    static constexpr int kMaxChaseTicks = 32;

    int GetType() const override { return PC_PRESS; }
    void OnCommand(void* param) override;
    void UpdateCommand() override;

    // Works out m_vGoDest; the arguments have no effect (m_bAssistant is read instead).
    void UpdateGoDest(bool assistant, bool fromStart);
    int DecideSpeed() const;
    void KeepFollow(int speed, int8_t faceRun);
    // The slide probability in percent by the presser's tackling tactic.
    int getTacklingProbability() const;

    int GetStep() const { return m_iStep; }
    int GetTargetIndex() const { return m_iTargetIndex; }
    int GetTackleDraw() const { return m_iTackleDraw; }
    int GetShadowSide() const { return m_iShadowSide; }
    bool IsOnGoalLine() const { return m_bOnGoalLine != 0; }
    bool IsAssistant() const { return m_bAssistant != 0; }
    int GetChaseTicks() const { return m_nChaseTicks; }
    const M3DXVector3& GetGoDest() const { return m_vGoDest; }
    // The press pool's hooks.
    void SetAssistant(bool assistant, int partner) {
        m_bAssistant = assistant ? 1 : 0;
        m_iPartnerIndex = partner;
    }

private:
    // The pressed player H (the opposing player in m_iTargetIndex), null when that slot is empty.
    CPlayer* Target() const;
    // The carrier's direction as the standing tackle reads it: past half of a turn with the ball, the
    // direction that turn has reached.
    int CarrierDirForTackle(const CPlayer& h) const;
    bool HumanWithoutB() const;
    // Whether the human carrier's pace change or turn is still marked (UpdateGoDest wipes the marks made
    // before the carrier has held the ball for the direction delay and one frame more).
    bool CarrierMarked() const;

    int8_t m_bGoDestSet = 0;
    int32_t m_nChaseTicks = 0;
    int32_t m_iStep = kStepDone;
    int32_t m_iTargetIndex = -1;
    int8_t m_bAssistant = 0;
    int32_t m_iPartnerIndex = -1;
    M3DXVector3 m_vGoDest{0, 0, 0};
    int32_t m_iShadowSide = 0;
    int8_t m_bOnGoalLine = 0;
    int32_t m_iTackleDraw = 0;
};
