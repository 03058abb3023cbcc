// The movement and defensive commands: Wait, RunTo, TurnOn, Dribble, Tackle, SlideTackle, Foul and
// LoseBallInertia. Given by the pools, the placements, the human control and the tackle code; made by
// CreatePlayerCommand.
#pragma once

#include "match/behaviour/PlayerCommand.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/Vector.h"

#include <cstdint>

// Command 1: starts the Wait state and completes when the wait time (frames of 33 ms) has run out.
// A null record completes at once.
class CPlayerCmd_Wait final : public CPlayerStepCommand {
public:
    int GetType() const override { return PC_WAIT; }
    void OnCommand(void* param) override;
    void UpdateCommand() override;
    float GetWaitTime() const { return m_fWaitTime; }

private:
    float m_fWaitTime = -1.0f;
};

// Command 5: runs the RunTo state to the record's point. A RunTo given while the RunTo state already runs
// (outside a throw-in) adopts that run and keeps its point. Null keeps the last record.
class CPlayerCmd_RunTo final : public CPlayerStepCommand {
public:
    int GetType() const override { return PC_RUN_TO; }
    void OnCommand(void* param) override;
    void UpdateCommand() override;
    // Moves a run under way: forwarded to the RunTo state while it is current, else nothing. The
    // command's own copy of the point is not changed.
    void ModifyDestination(const M3DXVector3* dest);
    const M3DXVector3& GetDestination() const { return m_vDest; }

private:
    int32_t m_iRunKind = 0;
    int32_t m_iSpeedClass = 0;
    int32_t m_bFaceRun = 0;
    M3DXVector3 m_vDest{0, 0, 0};
};

// Command 11: turns the player to a direction; a running RunTo is paused and resumed after the turn,
// any other unfinished state is waited for. Null keeps the last record.
class CPlayerCmd_TurnOn final : public CPlayerStepCommand {
public:
    int GetType() const override { return PC_TURN_ON; }
    void OnCommand(void* param) override;
    void UpdateCommand() override;
    int GetDir() const { return m_iDir; }

private:
    int32_t m_iDir = 0;
};

// Command 10: a CPU ball carrier's chain of RunToWithBall runs, ending 1200 short of the point, once
// past it or when he loses the ball. A human holder's dribble completes at once.
class CPlayerCmd_Dribble final : public CPlayerStepCommand {
public:
    static constexpr int kArriveDistance = 1200;

    int GetType() const override { return PC_DRIBBLE; }
    void OnCommand(void* param) override;
    void UpdateCommand() override;
    // Only while Dribble is his current command: the run type of the next run.
    void ModifyRunType(int8_t type);
    // Only while Dribble is his current command: the new point, run direction and the running state's point.
    void ModifyDestination(const M3DXVector3* dest);
    const M3DXVector3& GetDestination() const { return m_vDest; }
    int GetRunType() const { return m_iRunType; }

private:
    void StartDribble();
    void UpdateDribble();

    M3DXVector3 m_vRunDir{0, 0, 0};
    int8_t m_iRunType = 0;
    M3DXVector3 m_vDest{0, 0, 0};
};

// Command 9: runs at the opposing holder and tackles when a tackle can start; a human keeps it only
// while he holds a B key. Completes at the first finished state after the run.
class CPlayerCmd_Tackle final : public CPlayerStepCommand {
public:
    static constexpr int kStepTackle = 2;
    static constexpr int kStepEnd = 3;

    int GetType() const override { return PC_TACKLE; }
    void OnCommand(void* param) override;
    void UpdateCommand() override;
    // The base, then the controller's power gauge is emptied.
    void SetComplete(bool complete) override;
    // Where the tackler runs: the ball without a tackle, else ahead of the holder or beside his track.
    M3DXVector3 GetRuningDestination() const;
    bool CheckWhetherPlayerPressKey() const;

private:
    void DoActionOrDoRun();
};

// Command 8: starts the SlideTackle state once; completes with it (at once when no slide is possible).
class CPlayerCmd_SlideTackle final : public CPlayerStepCommand {
public:
    int GetType() const override { return PC_SLIDE_TACKLE; }
    void OnCommand(void* param) override;
    void UpdateCommand() override;

private:
    void DoAction();
};

// Command 7: the Foul state with the record's reaction, started at once.
class CPlayerCmd_Foul final : public CPlayerStepCommand {
public:
    int GetType() const override { return PC_FOUL; }
    void OnCommand(void* param) override;
    void UpdateCommand() override;
    const _Cmd_Param_Foul& Param() const { return m_param; }

private:
    _Cmd_Param_Foul m_param{};
};

// Command 15: the fall after losing the ball (at once, or after a running turn or dribble); ends with
// the Foul state or after 40 updates.
class CPlayerCmd_LoseBallInertia final : public CPlayerCommand {
public:
    static constexpr int kCountDown = 40;

    int GetType() const override { return PC_LOSE_BALL_INERTIA; }
    // Zeroes the stored record too (no tackler, tackle direction -1).
    void Initialize(CPlayer* player) override;
    void OnCommand(void* param) override;
    void UpdateCommand() override;
    int GetCountDown() const { return m_iCountDown; }

private:
    void StartFoul(int reaction, CPlayer* tackler, int8_t ballWon, int8_t slide, int16_t dir, int8_t noFoul);

    int32_t m_iCountDown = 0;
    int8_t m_bSlideTackle = 0;
    CPlayer* m_pTackler = nullptr;
    int8_t m_bBallWon = 0;
    int16_t m_nTackleDir = -1;
};
