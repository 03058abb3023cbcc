// What the footballer's states read of the match around him, and the human-control actions they start:
// the coach-preset kick and the feint reception of a lofted ball.
#include "match/Player.h"

#include "match/Ball.h"
#include "match/DribblePool.h"
#include "match/Input.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"

#include "core/Assert.h"
#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

namespace {
// The through-pass kind the one-two's wall is given to return the ball.
constexpr int kOneTwoReturnKind = 0x8002;
// The feint reception: the farthest a candidate contact may lie, and the ball heights of its bands.
constexpr int kFakeReach = 12000;
constexpr int kFakeHighBall = 3840;
constexpr int kFakeChestBall = 2560;
} // namespace

int CPlayer::GetPrevMatchState() const { return m_pShareStatus ? m_pShareStatus->prevMatchState : 0; }

int CPlayer::GetPlacementState() const { return m_pShareStatus ? m_pShareStatus->placementState : 0; }

int CPlayer::GetMatchStateTicks() const { return m_pShareStatus ? m_pShareStatus->tickCount : 0; }

CFootBall* CPlayer::GetBall() const { return m_pShareStatus ? m_pShareStatus->ball : nullptr; }

CPlayer* CPlayer::GetBallOwner() const { return m_pShareStatus ? m_pShareStatus->ballOwner : nullptr; }

int CPlayer::GetBallMoveLastTick() const {
    const CFootBall* ball = GetBall();
    if (!ball)
        return 0;
    M3DXVector3 d(ball->m_vPos.x - ball->m_vPrevPos.x, ball->m_vPos.y - ball->m_vPrevPos.y,
                  ball->m_vPos.z - ball->m_vPrevPos.z);
    return d.Length();
}

int CPlayer::GetHoldDirection() const {
    if (!m_pInput || m_pInput->m_iDegree < 0)
        return -1;
    return CVectorHelper::DirFromDegree(m_pInput->m_iDegree);
}

int CPlayer::GetOpposingInputCount() const {
    int n = 0;
    if (m_pOpTeam)
        for (const CPlayer& p : m_pOpTeam->m_players)
            n += p.m_pInput ? 1 : 0;
    return n;
}

int CPlayer::GetDifficultySetting(int n) const {
    return VarsManager::currentValue(n);
}

// The chief referee is still signalling a restart or a decision. Only a normal match runs the
// officials (the other kinds select their pools but never update them): there nobody signals, and a
// restart that waited for the signal would never be taken.
bool CPlayer::IsRefereeSignalPending() const {
    if (GetAIType() != 0)
        return false;
    CTeamManager* tm = m_pShareStatus ? m_pShareStatus->owner : nullptr;
    return tm && tm->GetReferee(REFEREE_MAIN).m_bSignalPending;
}

// In play an opponent holds the ball (not a keeper holding it in his hands).
bool CPlayer::CanTackle() const {
    const CPlayer* owner = GetBallOwner();
    if (MatchState() != MS_PLAY || !owner || owner->m_pTeam == m_pTeam)
        return false;
    const CFootBall* ball = GetBall();
    return !(ball && ball->GetCapture() && owner->m_nSlot == 0);
}
void CPlayer::SetCoachPresetAction(int kind, int value, CPlayer* target, const M3DXVector3* point) {
    m_nPresetKind = kind;
    m_nPresetValue = value;
    m_pPresetTarget = target;
    m_vPresetPoint = point ? *point : M3DXVector3(0, 0, 0);
}
bool CPlayer::HasCoachPresetAction() const {
    return m_nPresetKind != 0 && (m_nPresetKind != kOneTwoReturnKind || IsOneTwoPassWall());
}
bool CPlayer::CheckCoachPresetAction() {
    if (!HasCoachPresetAction())
        return false;
    M3DXVector3 at = m_vPresetPoint;
    return TestActionAvailable(m_nPresetKind, m_nPresetValue, m_pPresetTarget, &at, 0);
}
bool CPlayer::IsDirectFakeAtCrossLongPass() const {
    const CFootBall* ball = GetBall();
    if (!ball || GetBallOwner() || m_nCommand != PC_GET_BALL)
        return false;
    const int bs = ball->GetBallState();
    return bs == FBS_LONGPASS || bs == FBS_CROSS;
}

bool CPlayer::IsFakeActionAvailable(_PlayerGetBallParam* g) {
    ELEVEN_ASSERT(g != nullptr, "a get-ball param to fill");
    if (!m_bRecordContactCandidates)
        return false;
    if (m_nHighestReachBehavior == 0 && m_nNearestHighContactBehavior == 0 && m_nNearestLowContactBehavior == 0)
        return false;
    if (m_nNearestLowContactDist > kFakeReach && m_nNearestHighContactDist > kFakeReach)
        return false;
    // The ball where each candidate would meet it; the first that fits its band is played.
    const struct {
        int behavior;
        bool above;
        int height;
    } tries[] = {{m_nHighestReachBehavior, true, kFakeHighBall},
                 {m_nNearestHighContactBehavior, true, kFakeChestBall},
                 {m_nNearestLowContactBehavior, false, kFakeChestBall}};
    for (const auto& t : tries) {
        if (t.behavior == 0)
            continue;
        M3DXVector3 at;
        _PlayerKeyFrameInfo info{};
        GetBallPosAtKeyFrame(static_cast<PLAYER_BEHAVIOR>(t.behavior), &at, info);
        if (t.above ? at.y <= t.height : at.y >= t.height)
            continue;
        *g = _PlayerGetBallParam{};
        g->keyFrame = info;
        g->keyFrame.behavior = t.behavior;
        g->iDir = m_nDir & 15;
        M3DXVector3 offset(at.x - m_vPos.x, 0, at.z - m_vPos.z);
        const int len = offset.Length();
        if (len > info.maxMove && len > 0)
            offset = CVectorHelper::Vec3FromDegreeAndLen(info.maxMove > 0 ? info.maxMove : 0,
                                                         CVectorHelper::DegreeFromCoordinate(offset.x, offset.z));
        g->vContact = offset;
        return true;
    }
    return false;
}

bool CPlayer::DoFakeTrap(int dir, int turnWithBall) {
    _PlayerGetBallParam g{};
    const bool available = IsFakeActionAvailable(&g);
    if (available) {
        if (m_pCurState)
            m_pCurState->SetComplete(true);
        const int b = g.keyFrame.behavior;
        if (turnWithBall) {
            _State_Param_TurnOnWithBall with = _State_Param_TurnOnWithBall::From(g, b == 2 || b == 3 ? m_nDir & 15 : dir & 15);
            with.iDegree = CVectorHelper::DegreeFromDir(with.iDir);
            with.iTurnSteps = g.iTurnSteps;
            with.iAngleOffset = g.iAngleOffset;
            with.iResumeState = PS_RUN_TO_WITH_BALL;
            Orders::SetState<PS_TURN_ON_WITH_BALL>(*this, with);
        } else {
            g.bFake = 1;
            _State_Param_Trap trap{};
            trap.head = _BallActionHead::From(g, dir & 15);
            trap.bFake = 1;
            trap.iResumeState = 0;
            Orders::SetState<PS_TRAP>(*this, trap);
        }
    }
    m_bFakeAllowed = 0;
    m_bRecordContactCandidates = 0;
    return available;
}
void CPlayer::ClearInputCache(int a, int b) {
    if (m_pInput)
        m_pInput->ClearCache(static_cast<signed char>(a), static_cast<signed char>(b));
}

void CPlayer::RaiseLongBallTracking() {
    if (m_bFakeAllowed)
        m_bRecordContactCandidates = 1;
}

bool CPlayer::HasLongBallTrackRecord() const {
    return m_nHighestReachBehavior != 0 || m_nNearestHighContactBehavior != 0 || m_nNearestLowContactBehavior != 0;
}

// The pool's current decision: a dribble gives its direction, any other kind (or none) a fresh choice of
// the free directions around him.
int CPlayer::GetDribblePoolDirection() {
    if (!m_pTeam)
        return -1;
    const auto* pool = dynamic_cast<const CDribblePool*>(m_pTeam->GetPool(POOL_DRIBBLE));
    const _CPUDecision* d = pool ? &pool->Current() : nullptr;
    if (d && d->kind == CPU_DECIDE_DRIBBLE && d->direction >= 0)
        return d->direction & 15;
    return m_pTeam->GetPlayerBestDirection(this);
}
