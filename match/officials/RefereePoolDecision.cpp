// The decision after a stoppage (state 18): each official signals it for the decision's time, the
// offside shot and the free kick's close-up play, then the match moves on to the recorded restart.
#include "match/officials/RefereePools.h"

#include "match/AIManager.h"
#include "match/MatchServices.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"
#include "match/TeamPools.h"
#include "match/officials/Coach.h"
#include "match/officials/CoachInteraction.h"
#include "match/officials/Referee.h"

#include "core/PlatformServices.h"
#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

#include <cstdio>

namespace {

// The officials' signals and the time of each decision by its next state.
struct DecisionRow {
    int next;
    int assistants;
    int timeMs;
};
constexpr DecisionRow kRows[] = {
    {MS_THROWIN, 16, 2500}, {MS_GOALKICK, 17, 500}, {MS_CORNER, 18, 500}, {MS_FREEKICK, 15, 4500},
    {MS_FOULFREEKICK, 14, 4000}, {MS_PENALTY, 14, 1000}, {MS_CARD, 14, 1000}, {MS_INJURY, 14, 1000},
    {MS_COACHINTERACTION, 14, 2000},
};
constexpr int kDefaultTime = 2000;
constexpr int kStepInteraction = 7; // the placement step while the gesture screen is up
constexpr int kCoachStand = 15;

const DecisionRow* DecisionRowOf(int next) {
    for (const DecisionRow& row : kRows)
        if (row.next == next)
            return &row;
    return nullptr;
}

IMatchCamera* Camera(CTeamManager* tm) { return tm ? tm->Status().camera : nullptr; }

void Signal(CReferee& r, int signal, const M3DXVector3& spot) {
    RefereeEmotionParam p;
    p.signal = signal;
    p.spot = spot;
    r.SetCommand(RA_EMOTION, &p);
}

} // namespace

int CRefereePoolDecision::TimeFor(int next) {
    const DecisionRow* row = DecisionRowOf(next);
    return row ? row->timeMs : kDefaultTime;
}

void CRefereePoolDecision::OnInitializeAction() {
    m_nTimeLeft = kDefaultTime;
    if (!m_pManager)
        return;
    const PendingDecision& d = m_pManager->Decision();
    const DecisionRow* row = DecisionRowOf(d.state);
    if (!row && d.state != MS_GOAL) {
        char line[96];
        std::snprintf(line, sizeof line, "decision to state %d has no signals of its own; the officials stand", d.state);
        appDebugLog("MATCH", line);
    }
    m_nTimeLeft = row ? row->timeMs : kDefaultTime;
    const M3DXVector3 spot{d.a, 0, d.b};
    for (int t = 0; t < CReferee::kCount; ++t) {
        CReferee* r = Referee(t);
        if (!r)
            continue;
        r->m_bSignalPending = true;
        if (r->CurrentState())
            r->CurrentState()->SetComplete(true);
        if (t == REFEREE_ASSISTANT_1 || t == REFEREE_ASSISTANT_2) {
            Signal(*r, row ? row->assistants : 4, r->m_vPos);
            continue;
        }
        if (t != REFEREE_MAIN) {
            Signal(*r, 4, r->m_vPos);
            continue;
        }
        if (d.state == MS_FOULFREEKICK) {
            r->m_vDest = spot;
            if (CVectorHelper::GroundDist2(spot, r->m_vPos) > int64_t{999} * 999)
                Signal(*r, 12, r->m_vPos);
            else
                Signal(*r, 8, spot);
        } else if (d.state == MS_PENALTY || d.state == MS_CARD || d.state == MS_INJURY) {
            M3DXVector3 target = spot;
            const int dx = r->m_vPos.x - spot.x, dz = r->m_vPos.z - spot.z;
            if (dx != 0 || dz != 0) {
                const M3DXVector3 u = CVectorHelper::Vec3FromCoordinateAndLen(4096, dx, dz);
                target = M3DXVector3{spot.x + u.x, 0, spot.z + u.z};
            }
            if (CVectorHelper::GroundDist2(target, r->m_vPos) <= int64_t{1000} * 1000) {
                r->SetBehavior(6);
                Signal(*r, 8, target);
            } else {
                RefereeRunToParam p;
                p.unused[2] = 1;
                p.dest = target;
                r->SetCommand(RA_RUNTO, &p);
                // His destination is the pointing spot from now on, before the run has started.
                r->m_vDest = target;
            }
        } else {
            Signal(*r, 4, r->m_vPos);
        }
    }
    // Some decisions offer the user's coach his moment: the window opens with the decision's mode.
    if (CCoachInteractionManager* im = m_pManager->CoachInteraction()) {
        const int side = d.team ? (d.team->GetTeamIndex()) : -1;
        const INTERACTION_MODE mode = CoachGesture::ModeForDecision(d.state, side, m_pManager->CoachUserSide());
        if (mode != INTERACTION_MODE_NONE)
            im->EnterInteractionMode(mode);
    }
    m_nTick = 0;
    m_nCounter = 0;
}

void CRefereePoolDecision::Update() {
    if (!m_pManager || m_pManager->GetMatchState() != MS_DECISION)
        return;
    m_nTimeLeft -= Referee(REFEREE_MAIN) ? Referee(REFEREE_MAIN)->FrameMs() : 33;
    ++m_nTick;
    if (m_pManager->Decision().state == MS_FREEKICK) {
        UpdateForOffside();
        return;
    }
    const int step = m_pManager->Status().placementState;
    if (step == 0 || step == 2 || step == 3)
        UpdateForWaitingRefereeDecision();
    else if (step == kStepInteraction)
        UpdateForInteraction();
}

// The gesture screen is up: once the user has chosen a gesture his coach plays it, and the decision
// ends when he has finished and the window's time is over; with no gesture it ends when the screen's
// time runs out. The coach then stands (15), and the screen closes with the decision. After a protest
// at a foul the referee's reaction (state 17) comes before the restart.
void CRefereePoolDecision::UpdateForInteraction() {
    CCoachInteractionManager* im = m_pManager->CoachInteraction();
    CCoach* coach = m_pManager->CoachOfUserSide();
    CReferee* chief = Referee(REFEREE_MAIN);
    if (!chief)
        return;
    bool end = !im || im->IsWaitingOperationTimeOut();
    if (!end && im->GetCoachGesture() >= 0) {
        if (m_nCounter++ == 0) {
            CoachGesture::PlayGesture(m_pManager->CoachOfUserSide(), im->GetCoachGesture());
            return;
        }
        end = (!coach || (coach->GetPendingCommand() == 0 && coach->IsCommandComplete())) && im->IsPIPTimeOut();
    }
    if (!end)
        return;
    if (coach)
        coach->SetCommand(kCoachStand);
    const bool protest = im && CoachGesture::IsProtest(im->GetCoachGesture());
    if (im) {
        im->ExitInteractionUI();
        im->ExitInteractionMode();
    }
    if (protest) {
        chief->m_bSignalPending = false;
        chief->SetBehavior(0);
        if (m_pManager->StartRefereeReaction())
            return;
    }
    SetNextMatchState(*chief);
}

void CRefereePoolDecision::UpdateForWaitingRefereeDecision() {
    CReferee* chief = Referee(REFEREE_MAIN);
    if (!chief)
        return;
    IMatchCamera* cam = Camera(m_pManager);
    switch (m_pManager->Decision().state) {
    case MS_GOAL:
    case MS_THROWIN:
    case MS_GOALKICK:
    case MS_CORNER:
        if (m_nTimeLeft < 0)
            SetNextMatchState(*chief);
        return;
    case MS_FOULFREEKICK:
        if (m_nTimeLeft >= 0 && m_nTimeLeft < 2000) {
            if (chief->CurrentState())
                chief->CurrentState()->SetComplete(true);
            if (cam && cam->GetCameraMode() != 34) {
                chief->m_nAnimTime = 0;
                cam->PopCameraMode();
                cam->PushCameraMode(34);
            }
        } else if (m_nTimeLeft < 0) {
            if (cam) {
                cam->PopCameraMode();
                cam->ResetCameraModeStack(1);
            }
            SetNextMatchState(*chief);
        }
        return;
    case MS_PENALTY:
    case MS_CARD:
    case MS_INJURY:
        if (SetRefereeAct(*chief))
            SetNextMatchState(*chief);
        return;
    default:
        SetNextMatchState(*chief);
        return;
    }
}

bool CRefereePoolDecision::SetRefereeAct(CReferee& chief) {
    if (chief.GetCommand() == RA_RUNTO && chief.m_bSignalPending &&
        CVectorHelper::GroundDist2(chief.m_vDest, chief.m_vPos) <= int64_t{1000} * 1000) {
        if (chief.CurrentState() && !chief.CurrentState()->IsComplete())
            chief.CurrentState()->SetComplete(true);
        Signal(chief, 8, chief.m_vDest);
        return m_nTimeLeft < 0;
    }
    if (m_nTimeLeft < 0)
        return true;
    return chief.GetCommand() == RA_EMOTION && chief.GetState() == RA_EMOTION && chief.IsStateFinished() &&
           chief.m_bSignalPending;
}

void CRefereePoolDecision::UpdateForOffside() {
    CReferee* assistant = Referee(REFEREE_ASSISTANT_1);
    if (!assistant)
        return;
    IMatchCamera* cam = Camera(m_pManager);
    if (m_nTimeLeft < 0) {
        if (cam)
            cam->PopCameraMode();
        SetNextMatchState(*assistant);
        return;
    }
    // The offside shot, once, after the first second.
    if (m_nTimeLeft <= 3499 && m_nCounter == 0 && (!cam || cam->GetCameraMode() != 21)) {
        m_nCounter = 1;
        if (cam) {
            cam->PopCameraMode();
            cam->SetOffsideMode(true);
        }
        const CAIManager* ai = m_pManager->m_pAIManager;
        if (IMatchSound* sound = ai ? ai->Services().sound : nullptr)
            sound->PlayStream(Math::Random(1) == 0 ? 4834 : 4919);
    }
}

void CRefereePoolDecision::SetNextMatchState(CReferee& official) {
    official.m_bSignalPending = false;
    official.SetBehavior(0);
    m_pManager->DoSubstitution(false);
    PendingDecision d = m_pManager->Decision();
    m_pManager->Decision().word = 0;
    int next = d.state;
    if (next != MS_GOAL) {
        if (!m_bCutScenes && m_pManager->IsSubstitutionWaiting()) {
            m_pManager->SetMatchState(MS_SUBSTITUTION, nullptr, 0, 0);
            return;
        }
        if (m_bCutScenes && next != MS_CARD && next != MS_INJURY)
            next = MS_REPOSITION;
    }
    // Going straight on ends the decision here, but a restart (throw-in to penalty) ends it once it
    // has begun, since its entry effects must still see it pending; the cut-scene reads it when it ends.
    if (next == d.state && (next < MS_THROWIN || next > MS_PENALTY))
        m_pManager->Decision().state = 0;
    m_pManager->SetMatchState(next, d.team, d.a, d.b);
}
