// The officials' pools the game builds: open play, the decision after a stoppage, the restarts, the
// card, the substitution and the end of a half; and the chief's open-play zone geometry they use.
// Made by RefereePools::Create; owned and ticked by CTeamManager.
#pragma once

#include "match/officials/RefereePool.h"

#include "engine/math/Vector.h"

#include <cstdint>

class CCoach;
class CPlayer;
class CFootBall;

// The chief's open-play zone: a diagonal band from one penalty area's corner to the other, and the
// geometry of its boundary. Pure functions of points, used by the open-play pool and the tests.
namespace ChiefZone {

constexpr int kL0x = -113664, kL1x = -92160, kR1x = 92160, kR0x = 113664;
constexpr int kEdgeZ = 50432;
constexpr int kEndZ = 68096;
constexpr int kDiagonalAngle = 11162;
constexpr int kBallCircle = 30720;

// Whether P lies in the zone.
bool Contains(const M3DXVector3& p);
// Whether P lies in either penalty area (|x| beyond the area's front, |z| inside its width).
bool InPenaltyArea(const M3DXVector3& p);
// The boundary part P lies on when walking in direction dir: 1 diagonal, 2 short edge, 3 end edge, 0 none.
int PartOf(const M3DXVector3& p, bool dir);
// One step along the boundary; false when the walk cannot go on.
bool NextPoint(const M3DXVector3& p, bool dir, int step, M3DXVector3& out);
// Where the ray from P at angle meets the boundary (behind P too when allowed); false (out = P) none.
bool RayHit(const M3DXVector3& p, int angle, bool behind, M3DXVector3& out);
// The points where the circle (m, r) meets segment a-b: the count (0-2), sorted by x.
int CircleAndSegment(const M3DXVector3& m, int r, const M3DXVector3& a, const M3DXVector3& b, bool keepEnds,
                     M3DXVector3& p1, M3DXVector3& p2);
// The points where the circle (m, r) meets the boundary: the count (0-2), sorted by x.
int CircleAndZone(const M3DXVector3& m, int r, M3DXVector3& p1, M3DXVector3& p2);
// The point of a run from `from` toward `to` brought back onto the short and end edges where it passes
// beyond them; a line the edge never meets leaves that coordinate alone.
M3DXVector3 OntoEdges(const M3DXVector3& from, M3DXVector3 to);

} // namespace ChiefZone

// Open play: the assistants level with the offside lines, the chief in his zone behind the ball.
class CRefereePoolNormal final : public CRefereePool {
public:
    int GetType() const override { return RP_NORMAL; }
    void Update() override;
    M3DXVector3 GetRefereeDestPos(int type);
    M3DXVector3 GetLineTopRefereeDestPos() const;
    M3DXVector3 GetLineBottomRefereeDestPos() const;
    M3DXVector3 GetChiefRefereeDestPos();
    // Within this of his point an official is not sent anywhere.
    static constexpr int kStillRadius = 4800;

protected:
    void OnInitializeAction() override;

private:
    // The players of both sides as the sight test reads them, gathered once a tick.
    struct Blocker {
        M3DXVector3 pos;
        int distToBall;
        // The arc of directions from the ball that the player hides: from arcFrom up to arcTo.
        int arcFrom;
        int arcTo;
    };
    void GatherBlockers();
    bool CanSeeBall(const M3DXVector3& p) const;
    bool Behind(const M3DXVector3& p) const { return (p.x < m_vBall.x) == m_bAttackPlusX; }
    bool Acceptable(const M3DXVector3& p) const;
    bool SearchOnCircle(int start, int end, int step, M3DXVector3& out) const;
    bool SearchOnEdge(const M3DXVector3& start, bool dir, M3DXVector3& out) const;

    Blocker m_blockers[22] = {};
    int m_nBlockers = 0;
    M3DXVector3 m_vBall{0, 0, 0};
    M3DXVector3 m_vChief{0, 0, 0};
    bool m_bAttackPlusX = false;
};

// State 18: the officials signal the decision for its time, then the match moves on.
class CRefereePoolDecision final : public CRefereePool {
public:
    int GetType() const override { return RP_DECISION; }
    void Update() override;
    // The match's cut-scene setting (on unless switched off).
    void SetCutScenes(bool on) { m_bCutScenes = on; }
    bool CutScenes() const { return m_bCutScenes; }
    int GetTimeLeft() const { return m_nTimeLeft; }
    int GetTick() const { return m_nTick; }
    // The decision's signalling time in ms by the next state.
    static int TimeFor(int next);

protected:
    void OnInitializeAction() override;

private:
    void UpdateForWaitingRefereeDecision();
    void UpdateForOffside();
    bool SetRefereeAct(CReferee& chief);
    void SetNextMatchState(CReferee& official);
    void UpdateForInteraction();

    int32_t m_nTick = 0;
    int32_t m_nTimeLeft = 0;
    bool m_bCutScenes = true;
};

// State 17, the referee's reaction to the user's coach: the chief walks (beyond 86016 runs) to the
// offender and points at him on the way (steps 0, 2 and 10), shows him the card (8), and books the
// coach at the bench (9). The walk's length and count are the team manager's approach.
class CRefereePoolInteraction final : public CRefereePool {
public:
    int GetType() const override { return RP_INTERACTION; }
    void Update() override;
    // One tick of the walk: he stops within reach of the offender and points at him once on the way.
    void UpdateRefereePosition();

protected:
    void OnInitializeAction() override;

private:
    // The booked player of the side against the restart (null when there is none).
    CPlayer* Offender() const;
    void StartApproach(CReferee& chief, CPlayer* offender);
};

// Kick-off, goal kick, corner, throw-in, free kick and penalty: the officials' places and signals.
class CRefereePoolRestart final : public CRefereePool {
public:
    explicit CRefereePoolRestart(int type) : m_type(type) {}
    int GetType() const override { return m_type; }
    void Update() override;
    void SetPosition();

protected:
    void OnInitializeAction() override;

private:
    bool OwnState(int state) const;
    int m_type;
};

class CRefereePoolCard final : public CRefereePool {
public:
    int GetType() const override { return RP_CARD; }

protected:
    void OnInitializeAction() override;
};

class CRefereePoolSubstitution final : public CRefereePool {
public:
    int GetType() const override { return RP_SUBSTITUTION; }

protected:
    void OnInitializeAction() override;
};

// The end of a half: the officials walk off while the camera plays its steps 0-8.
class CRefereePoolHalfEnd final : public CRefereePool {
public:
    static constexpr int kSteps = 9;
    int GetType() const override { return RP_HALFEND; }
    void Update() override;
    void Skip() override;
    void InitialStepSeq(bool firstHalf);
    void SetStep(int step);
    int GetCurStep() const { return m_eCurStep; }
    int GetNextStep(int step) const { return step >= 0 && step < kSteps ? m_eNextStep[step] : 8; }

protected:
    void OnInitializeAction() override;

private:
    int32_t m_eCurStep = 0;
    int32_t m_nStepTime = 0;
    int32_t m_eNextStep[kSteps] = {1, 2, 3, 8, 8, 8, 8, 8, 8};
    int32_t m_nStepFrames[8] = {150, 60, 45, 75, 75, 75, 75, 75};
};
