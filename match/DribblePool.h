// The dribble pool: what the team's computer ball owner does with the ball (dribble, pass, shoot, cross,
// clear or hold), weighed per pitch area, drawn by roulette and carried out as a command or a kick.
#pragma once

#include "match/TeamPools.h"

#include "engine/math/Vector.h"

#include <cstdint>

class CPlayer;
struct TeamShareStatus;

// The kind of a decision; also the index of its candidate and the corridor type of CTeam::HaveEnemyBlock.
enum CPU_DECIDE_TYPE : int {
    CPU_DECIDE_DRIBBLE = 0,
    CPU_DECIDE_SHORT_PASS = 1,
    CPU_DECIDE_LOFTED_PASS = 2,
    CPU_DECIDE_LONG_PASS = 3,
    CPU_DECIDE_SHOOT = 4,
    CPU_DECIDE_THROUGH_PASS = 5,
    CPU_DECIDE_CROSS = 6,
    CPU_DECIDE_MID_PASS = 7,
    CPU_DECIDE_CONTROL = 8,
    CPU_DECIDE_UNUSED = 9,
    CPU_DECIDE_KINDS = 10,
};

// One candidate action. Every word -1 (target null) when empty.
struct _CPUDecision {
    int32_t kind = -1;
    // Roulette weight; 0 or less: not available.
    int32_t score = -1;
    // 0-5: the corridor rating, or for a shot the window score.
    int32_t rating = -1;
    // dir16 (world) from the owner to the target.
    int32_t direction = -1;
    int32_t threat = -1;
    // The direction in the team frame where a builder sets it.
    int32_t frameDirection = -1;
    CPlayer* target = nullptr;
    // The target point; for a shot y carries the shot strength.
    M3DXVector3 point{-1, -1, -1};
    // 2 forward, 1 half forward, 0 square or backward.
    int32_t cls = -1;

    void Clear() { *this = _CPUDecision{}; }
};

class CDribblePool final : public CAIPool {
public:
    // The points of each kind by the owner's field area.
    static const int32_t kStandPoints[7][9];

    int GetType() const override { return POOL_DRIBBLE; }
    // 0 for a player bound to a match input or the member already; else he replaces the member: timers
    // reset and the safe-dribble draw made.
    int Add(int slot) override;
    int Remove(int slot) override;
    void Update() override;
    void InitializePool(CTeam* team) override;

    // One full decision for owner; forced is kept for the weighing. Returns the chosen kind (-1 none).
    int Decide(CPlayer* owner, signed char forced);
    // Carries out the current decision: 1 when a kick started this tick.
    int DoDecide(CPlayer* owner);
    // Holds the ball (kind 8) for the first Control Delay ticks of possession: 1 when it does.
    int SelectControl(CPlayer* owner);
    // Whether a decision's kick may be played: its receiver in play and on the pitch, and its point on
    // the pitch; a kick into space (no receiver) may aim over a line, but no farther than the longest
    // clearance.
    static bool KickTargetOnPitch(const _CPUDecision& d);

    // Roulette over the positive scores of n entries, Math::Random(1, total): the index, -1 for none.
    static int ChooseRotarytable(const _CPUDecision* list, int n);
    // The same over three lists of n walked in turn: index, n + index or 2n + index.
    static int ChooseRotarytable(const _CPUDecision* a, const _CPUDecision* b, const _CPUDecision* c, int n);
    // The set pieces' draw over entries 1..n-1 with scores at least minimum (entry 0 never).
    static int SelectOneDecision(const _CPUDecision* list, int n, int minimum, signed char acceptAlways);

    // --- candidate builders (DribblePoolPass.cpp, DribblePoolShoot.cpp) ---
    void SelectPass(CPlayer* owner);
    void SelectLongPass(CPlayer* owner);
    void SelectCross(CPlayer* owner);
    void SelectShoot(CPlayer* owner);
    void SelectDribble(CPlayer* owner);
    // The aim angle (16-bit) at the widest open part of the goal for p and its window score 1-5.
    void CheckBestShootAngle(const CPlayer* p, int* angle, int* score) const;
    // Index (0-2) of the largest and of the smallest of three values.
    static void GetMaxIndex(int a, int b, int c, int* max, int* min);
    bool bFastDribble(const CPlayer* owner, int angle) const;
    // Lane of a point across the pitch: 0, 1 or 2.
    int GetPassPosition(const M3DXVector3& p) const;
    // The opponent who reaches point before k ticks are up (his slot, -1 when none); time gets the best.
    int FindNearOpPlayerInThroughPass(const CPlayer* owner, const M3DXVector3& point, int k, int* time) const;
    // Ticks p needs to turn into dir16 e and start; negative for a fast runner already going that way.
    static int NeedTurnFrame(const CPlayer* p, int e);

    // --- pass and shot scores for the set pieces and the keeper (DribblePoolScores.cpp) ---
    // Opponents around p within r cells (at least 1): 2 each inside r, 1 each inside 2r.
    int GetOpPlayerAroundMe(const CPlayer* p, int r) const;
    // The pass-time offside test: never on the line, always beyond 9216, else 85 times in 101.
    bool IsPlayerOffside(const CPlayer* p) const;
    // Scores of a pass from the ball owner to p (0: not possible); pressure below 0 is computed.
    int GetShortPassScore(const CPlayer* p, int pressure);
    int GetLongPassScore(const CPlayer* p, int pressure);
    // Score of a through pass to p (0: not possible), refused outside the cell window of ai.bin; target
    // gets the run's destination.
    int GetThroughPassScore(const CPlayer* p, M3DXVector3* target);
    // The open part of the goal for p's shot: lo and hi (16-bit angles); returns 1.
    int CheckShootAngle(const CPlayer* p, int* lo, int* hi) const;
    int Pressure() const { return m_pressure; }

    // --- what the pool keeps ---
    const _CPUDecision& Candidate(int kind) const { return m_cand[kind >= 0 && kind < CPU_DECIDE_KINDS ? kind : 0]; }
    _CPUDecision& CandidateRef(int kind) { return m_cand[kind >= 0 && kind < CPU_DECIDE_KINDS ? kind : 0]; }
    const _CPUDecision& Current() const { return m_current; }
    void SetCurrent(const _CPUDecision& d) { m_current = d; }
    bool ActionStarted() const { return m_actionStart != 0; }
    bool KeepKind() const { return m_keepKind != 0; }
    void SetKeepKind(bool on) { m_keepKind = on ? 1 : 0; }
    float ControlTimer() const { return m_controlTimer; }
    float DecisionDelay() const { return m_decisionDelay; }
    int SafeDribble() const { return m_safeDribble; }
    int Freedom(int slot) const { return slot >= 0 && slot < 11 ? m_freedom[slot] : 0; }
    int FastDribbleResult() const { return m_fastDribble; }
    const M3DXVector3& DribbleDestination() const { return m_dest; }
    // Full decisions made since the pool was made (for the benchmark's count).
    int DecideCount() const { return m_decideCount; }
    // Ticks of possession as if that many had passed (tests).
    void SetTimers(float action, float control) {
        m_fActionTimer = action;
        m_controlTimer = control;
    }
    // The weighing alone over the candidates as they stand (tests).
    void SelectDecide(CPlayer* owner);
    void InitDecide(CPlayer* owner);

private:
    int V(int offset) const;
    int Byte(int offset) const { return V(offset); }
    const TeamShareStatus* Status() const;
    float TickInc() const;
    bool JustAfterKickOff(int below) const;
    int BallState() const;
    M3DXVector3 BallPos() const;
    void ComputePriority(CPlayer* owner);
    void DoDribbleEX(CPlayer* owner);
    void ComputePassTactic(_CPUDecision* list, int* best, const CPlayer* owner) const;
    int ClassOf(const CPlayer* owner, const CPlayer* r, int goalAngle) const;
    int ThroughRating(const CPlayer* owner, const CPlayer* r, int dist, int d, int* ruleOut, M3DXVector3* point) const;
    int SkillByte() const;

    M3DXVector3 m_dest{0, 0, 0};
    int8_t m_fastRun = 0;
    int8_t m_actionStart = 0;
    _CPUDecision m_current;
    _CPUDecision m_saved;
    int8_t m_forced = 0;
    int32_t m_ownerArea = 0;
    int32_t m_ownerField = 0;
    int32_t m_ownerGoalCone = 0;
    int32_t m_ownerFormation = 0;
    _CPUDecision m_cand[CPU_DECIDE_KINDS];
    int8_t m_fastDribble = 0;
    int8_t m_keepKind = 0;
    float m_controlTimer = 0;
    int32_t m_mateArea[11] = {};
    int32_t m_mateField[11] = {};
    int32_t m_mateFormation[11] = {};
    int32_t m_freedom[11] = {};
    int8_t m_safeDribble = 0;
    M3DXVector3 m_clear[4] = {};
    float m_decisionDelay = 0;
    int32_t m_decideCount = 0;
    int32_t m_pressure = 0;
};
