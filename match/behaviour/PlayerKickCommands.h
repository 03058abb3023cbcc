// The four kick commands: ShortPass, LongPass, Shoot and AssistKick name a kick and ask the player
// whether it can start, running with (or to) the ball until it can. Made by CreatePlayerCommand.
#pragma once

#include "match/behaviour/PlayerCommand.h"

#include "engine/math/Vector.h"

#include <cstdint>

// Steps 0 start, 1 running and testing, 2 kick under way, 3 done. A test that never passes gives up
// after kTimeoutFrames frames of 33 ms in step 1. Step 2 ends once the current state has finished: for
// the short pass and the assist kick only when that state is the short pass itself, so one whose kick
// state was replaced (a tackle, a fall) stays in step 2 until another command comes.
class CPlayerKickCommand : public CPlayerCommand {
public:
    static constexpr int kStepStart = 0;
    static constexpr int kStepRunning = 1;
    static constexpr int kStepKicking = 2;
    static constexpr int kStepDone = 3;
    static constexpr float kTimeoutFrames = 90.0f;

    void OnCommand(void* param) override;
    void UpdateCommand() override;
    // The run-or-kick step.
    void DoActionOrDoRun();

    int GetStep() const { return m_iStep; }
    CPlayer* GetReceiver() const { return m_pReceiver; }
    const M3DXVector3& GetTarget() const { return m_vTarget; }
    // The type and strength passed to CPlayer::TestActionAvailable.
    virtual int TestType() const = 0;
    virtual int Strength() const { return 100; }

protected:
    // Whether step 0 first checks that the player holds the ball.
    virtual bool NeedsHolder() const { return true; }
    // Whether step 2 ends only when the finished state is the short pass.
    virtual bool EndsWithShortPassState() const { return false; }
    virtual void StartRun();
    bool Test();

    int32_t m_iStep = kStepStart;
    CPlayer* m_pReceiver = nullptr;
    M3DXVector3 m_vTarget{0, 0, 0};
    float m_fRunTime = 0;
};

class CPlayerCmd_ShortPass final : public CPlayerKickCommand {
public:
    int GetType() const override { return PC_SHORT_PASS; }
    int TestType() const override { return 2; }

protected:
    bool EndsWithShortPassState() const override { return true; }
};

class CPlayerCmd_LongPass final : public CPlayerKickCommand {
public:
    int GetType() const override { return PC_LONG_PASS; }
    // A target of height exactly 1 asks for the lofted kind.
    int TestType() const override { return m_vTarget.y == 1 ? 0xC001 : 1; }
};

class CPlayerCmd_Shoot final : public CPlayerKickCommand {
public:
    int GetType() const override { return PC_SHOOT; }
    void OnCommand(void* param) override;
    int TestType() const override { return 4; }
    int Strength() const override { return m_iPower; }

private:
    int32_t m_iPower = 0;
};

class CPlayerCmd_AssistKick final : public CPlayerKickCommand {
public:
    int GetType() const override { return PC_ASSIST_KICK; }
    int TestType() const override { return 15; }

protected:
    bool NeedsHolder() const override { return false; }
    bool EndsWithShortPassState() const override { return true; }
    void StartRun() override;
};
