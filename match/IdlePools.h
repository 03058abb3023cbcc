// The tactic and speech-control pools: each team has one of each; no part of the game starts a rehearsed
// move or a call, so they take no members and only count their pause timers down.
#pragma once

#include "match/TeamPools.h"

#include "engine/math/Vector.h"

#include <cstdint>

// Rehearsed attacking moves. The tactic type stays "none" (-1) from set-up on; Update lowers the pause
// timers of the other tactics.
class CTacticPool final : public CAIPool {
public:
    static constexpr int kTactics = 6;
    static constexpr int kNone = -1;

    int GetType() const override { return POOL_TACTIC; }
    void InitializePool(CTeam* team) override;
    void Update() override;
    // Stores the pause of the type being left and makes type current; kNone also lets every member go.
    void SetTacticPoolType(int type);
    int GetTacticPoolType() const { return m_type; }
    int GetTacticDelay(int type) const { return type >= 0 && type < kTactics ? m_delay[type] : 0; }
    int GetAttackTacticValue(int type) const { return type >= 0 && type < kTactics ? m_value[type] : 0; }
    // A tactic may start when its value is 0 and its pause is over (or a human plays the side).
    bool CanActivceTactic(int type) const;

private:
    int32_t m_value[kTactics] = {-1, -1, -1, -1, -1, -1};
    int32_t m_delay[kTactics] = {};
    int32_t m_type = kNone;
};

// A player called to run beside the ball for a while. Nothing calls anyone, so Update finds the pool
// empty; a member added by Add(slot, kind) is let go when his side loses the ball or his time is up.
class CSpeechControlPool final : public CAIPool {
public:
    static constexpr int kRunTicks = 300;

    int GetType() const override { return POOL_SPEECH_CONTROL; }
    int Add(int slot) override { return CAIPool::Add(slot); }
    // The only member: every other one leaves; on success the kind and a run of kRunTicks are kept.
    int Add(int slot, int kind);
    void Update() override;
    int GetRunTicks() const { return m_runTicks; }

private:
    // The point beside the ball, ahead of it towards the goal the team attacks.
    M3DXVector3 GetPlayerPos(const CPlayer& p) const;

    int32_t m_kind = 0;
    M3DXVector3 m_target{0, 0, 0};
    int32_t m_runTicks = 0;
};
