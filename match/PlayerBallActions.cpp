// What the footballer's states read of the match around him, and the human-control and tackle actions
// they start, which find nothing until the control and defending code builds them.
#include "match/Player.h"

#include "match/Ball.h"
#include "match/Input.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

namespace {
// The through-pass kind the one-two's wall is given to return the ball.
constexpr int kOneTwoReturnKind = 0x8002;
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

// The chief referee is still signalling a restart or a decision.
bool CPlayer::IsRefereeSignalPending() const {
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
bool CPlayer::DoFakeTrap(int, int) { return false; }
void CPlayer::ClearInputCache(int a, int b) {
    if (m_pInput)
        m_pInput->ClearCache(static_cast<signed char>(a), static_cast<signed char>(b));
}

void CPlayer::RaiseLongBallTracking() {
    if (m_bLongBallArmed)
        m_bLongBallTracking = 1;
}

bool CPlayer::HasLongBallTrackRecord() const { return false; }

// The dribble pool keeps no direction until it is built.
int CPlayer::GetDribblePoolDirection() { return -1; }
