// The match camera's view of a real match: an AI manager's team manager, ball, device and footballers.
// Used by CZQCamera once the game attaches its AI manager.
#include "present/CameraMatch.h"

#include "data/Tournament.h"
#include "data/TournamentSettings.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/officials/Coach.h"
#include "match/placements/ScenePlacements.h"
#include "match/placements/StoppagePlacements.h"

namespace {

CTeamManager* Teams(CAIManager* m) { return m ? m->GetTeamManager() : nullptr; }

bool Describe(CPlayer* p, CameraFigure& out) {
    if (!p)
        return false;
    out.pos = p->GetCommonPosition();
    out.facing = p->GetFacing();
    // A footballer keeps one heading: his facing turns his body.
    out.bodyHeading = p->GetFacing();
    out.personType = p->GetPersonType();
    out.team = p->GetTeamID();
    return true;
}

// A coach keeps his place in display units; team is the side he coaches.
bool DescribeCoach(const CCoach* coach, int team, CameraFigure& out) {
    if (!coach)
        return false;
    out.pos = coach->GetPosition();
    out.facing = coach->GetHeading();
    out.bodyHeading = coach->GetHeading();
    out.personType = 1;
    out.team = team;
    return true;
}

// The booked player: the one the stoppage team's opponent keeps for its card (the fouler's side marks
// him when the foul is judged); null when that side keeps none.
CPlayer* CardPlayer(CTeamManager& tm) {
    const CTeam* stoppage = tm.Status().stateTeam;
    CTeam* carded = stoppage ? stoppage->GetOpponent() : nullptr;
    if (!carded || carded->m_cardField < 0 || carded->m_cardField >= CTeam::kPlayers)
        return nullptr;
    return carded->GetPlayer(carded->m_cardField);
}

// The person of the stoppage's incident: an injury's hurt player; for a card or any other stoppage the
// offender, else whoever was fouled.
CPlayer* IncidentPlayer(CTeamManager& tm) {
    const TeamShareStatus& s = tm.Status();
    if (tm.GetMatchState() == MS_INJURY && s.fouled)
        return s.fouled;
    return s.fouler ? s.fouler : s.fouled;
}

} // namespace

int CAIManagerCameraMatch::GetMatchState() const {
    CTeamManager* tm = Teams(m_pManager);
    return tm ? tm->GetMatchState() : 0;
}

int CAIManagerCameraMatch::GetPlacementState() const {
    CTeamManager* tm = Teams(m_pManager);
    return tm ? tm->Status().placementState : 0;
}

bool CAIManagerCameraMatch::IsInReplay() const { return m_pManager && m_pManager->IsInReplay(); }

int CAIManagerCameraMatch::GetCvCUpdateRatio() const { return m_pManager ? m_pManager->GetCvCUpdateRatio() : 1; }

int CAIManagerCameraMatch::GetStadium() const {
    CDevice* d = m_pManager ? m_pManager->GetDevice() : nullptr;
    return d ? d->GetNewMatchInfo().stadium : 0;
}

const IMatchGameCore* CAIManagerCameraMatch::GetGameCore() const {
    return m_pManager ? m_pManager->Services().core : nullptr;
}

bool CAIManagerCameraMatch::GetBall(CameraBall& out) const {
    CFootBall* b = m_pManager ? m_pManager->GetBall() : nullptr;
    if (!b)
        return false;
    out.pos = b->GetPosition();
    out.state = b->m_eState;
    out.moving = b->m_vSpeed.x != 0 || b->m_vSpeed.y != 0 || b->m_vSpeed.z != 0;
    out.arrivedAtTarget = b->IsBallArriveTarget();
    int frame = 0;
    b->GetBallStartPosition(&out.start);
    b->GetBallTargetPosition(&out.target, &frame);
    b->GetBallMovingToward(&out.toward);
    return true;
}

bool CAIManagerCameraMatch::GetFigure(int which, CameraFigure& out) const {
    CTeamManager* tm = Teams(m_pManager);
    if (!tm)
        return false;
    switch (which) {
    case CAMFIG_BALL_OWNER:
        return Describe(tm->Status().ballOwner, out);
    case CAMFIG_LAST_TOUCHER:
        return Describe(tm->Status().lastToucher, out);
    case CAMFIG_OFFSIDE_PLAYER:
        return Describe(tm->Status().offsidePlayer, out);
    case CAMFIG_SCORER: {
        CFootBall* b = m_pManager->GetBall();
        return Describe(b ? b->GetGoalPlayer() : nullptr, out);
    }
    case CAMFIG_SHOOTER: {
        CFootBall* b = m_pManager->GetBall();
        CPlayer* kicker = b ? b->m_pKicker : nullptr;
        return Describe(kicker ? kicker : tm->Status().lastShooter, out);
    }
    case CAMFIG_MAIN_REFEREE:
    case CAMFIG_ASSISTANT_REFEREE: {
        const CReferee& r = tm->GetReferee(which == CAMFIG_MAIN_REFEREE ? REFEREE_MAIN : REFEREE_ASSISTANT_2);
        if (!r.IsEnabled())
            return false;
        out.pos = r.GetCommonPosition();
        out.facing = r.m_nHeading;
        out.bodyHeading = r.m_nHeading;
        out.personType = CReferee::GetPersonType();
        out.team = -1;
        return true;
    }
    case CAMFIG_SUBSTITUTION_FOCUS:
        return tm->GetMatchState() == MS_SUBSTITUTION && Describe(CPlacementSubstitution::GetFocusPlayer(), out);
    case CAMFIG_CORNER_TAKER:
    case CAMFIG_CORNER_FIGURE:
        // The corner's taker is also the one its close-ups feature.
        return Describe(CPlacementCornerKick::KickPlayer(), out);
    case CAMFIG_FREEKICK_TAKER:
        return Describe(CPlacementFreekick::KickPlayer(), out);
    case CAMFIG_FREEKICK_FIGURE:
        // Once his cut-scene is over the close-up stays on the taker until he plays the ball.
        return Describe(CPlacementFreekick::PVPlayer() ? CPlacementFreekick::PVPlayer() : CPlacementFreekick::KickPlayer(),
                        out);
    case CAMFIG_GOALKICK_TAKER:
    case CAMFIG_GOALKICK_FIGURE:
        return tm->GetMatchState() == MS_GOALKICK && Describe(tm->Roles().taker, out);
    case CAMFIG_REPOSITION_FIGURE: {
        if (tm->GetMatchState() != MS_REPOSITION)
            return false;
        if (CPlayer* actor = CPlacementReposition::GetPVPlayer())
            return Describe(actor, out);
        const CCoach* coach = CPlacementReposition::GetPVCoach();
        return DescribeCoach(coach, tm->GetTeam(0).GetCoach() == coach ? 0 : 1, out);
    }
    case CAMFIG_CEREMONY_FEATURED:
        // The home side's front man, the face of the walk-out and of the half-time close-up.
        return Describe(m_pManager->GetPlayer(0, 9), out);
    case CAMFIG_CARD_PLAYER:
        return Describe(CardPlayer(*tm), out);
    case CAMFIG_INCIDENT_PLAYER:
        return Describe(IncidentPlayer(*tm), out);
    case CAMFIG_STOPPAGE_FEATURED: {
        // The stoppage team's own man: the one fouled when he plays for it, else its set-piece taker.
        const TeamShareStatus& s = tm->Status();
        if (s.fouled && s.stateTeam && s.fouled->GetTeamID() == s.stateTeam->GetTeamIndex())
            return Describe(s.fouled, out);
        return Describe(tm->Roles().taker, out);
    }
    case CAMFIG_THROWIN_FIGURE:
        return tm->GetMatchState() == MS_THROWIN && Describe(tm->Roles().taker, out);
    case CAMFIG_USER_COACH:
        return DescribeCoach(tm->CoachOfUserSide(), tm->CoachUserSide() & 1, out);
    default:
        return false;
    }
}

bool CAIManagerCameraMatch::GetTeamPlayer(int side, int slot, CameraFigure& out) const {
    return m_pManager && slot >= 0 && slot <= 10 && Describe(m_pManager->GetPlayer(side & 1, slot), out);
}

M3DXVector3 CAIManagerCameraMatch::GetShotPos() const {
    CFootBall* b = m_pManager ? m_pManager->GetBall() : nullptr;
    if (!b || !b->m_pLastShooter)
        return {0, 0, 0};
    M3DXVector3 start{0, 0, 0};
    b->GetBallStartPosition(&start);
    return {start.x / 16, start.y / 16, start.z / 16};
}

bool CAIManagerCameraMatch::IsPaused() const { return m_pManager && m_pManager->IsPaused(); }

int CAIManagerCameraMatch::GetTrainingState() const {
    CDevice* d = m_pManager ? m_pManager->GetDevice() : nullptr;
    return d ? d->GetAIType() : 0;
}

int CAIManagerCameraMatch::GetPeriod() const {
    CTeamManager* tm = Teams(m_pManager);
    return tm ? tm->GetPeriod() : 1;
}

bool CAIManagerCameraMatch::DescribePlayer(CPlayer* player, CameraFigure& out) const { return Describe(player, out); }

int CAIManagerCameraMatch::GetAttackDirection(int team) const {
    CTeamManager* tm = Teams(m_pManager);
    return tm ? tm->GetAttackDirection(team) : 0;
}

// The set pieces' and scenes' facts; the goal kick's view type reads 0.
int CAIManagerCameraMatch::GetPlacementFact(int which) const {
    switch (which) {
    case CAMFACT_FREEKICK_VIEW_TYPE:
        return CPlacementFreekick::PVType();
    case CAMFACT_REPOSITION_TYPE:
        return CPlacementReposition::GetRPType();
    case CAMFACT_GOALKICK_SPOT_Z: {
        CTeamManager* tm = Teams(m_pManager);
        return tm && tm->GetMatchState() == MS_GOALKICK ? tm->Status().argB : 0;
    }
    case CAMFACT_SUBSTITUTION_VIEW_TYPE:
        return CPlacementSubstitution::GetCeremonyType();
    case CAMFACT_SUBSTITUTION_GOING_OFF:
        return CPlacementSubstitution::GetFocusPlayer() != nullptr &&
                       CPlacementSubstitution::GetFocusPlayer() == CPlacementSubstitution::GetOutgoingPlayer()
                   ? 1
                   : 0;
    default:
        return 0;
    }
}

// Where the incident's person stands; the centre spot when the stoppage has none.
M3DXVector3 CAIManagerCameraMatch::GetIncidentPos() const {
    CTeamManager* tm = Teams(m_pManager);
    const CPlayer* p = tm ? IncidentPlayer(*tm) : nullptr;
    return p ? M3DXVector3{p->GetPosition().x, 0, p->GetPosition().z} : M3DXVector3{0, 0, 0};
}

bool CAIManagerCameraMatch::GetLegendPlayer(CameraFigure& out) {
    CTournament* t = CTournament::GetTournament();
    CDevice* d = m_pManager ? m_pManager->GetDevice() : nullptr;
    CFootBall* ball = m_pManager ? m_pManager->GetBall() : nullptr;
    CTeamManager* tm = Teams(m_pManager);
    if (!t || !d || !ball || !tm || t->GetCurTourType() != 19 || d->GetAIType() != 1 ||
        t->GetMainSetting().Get(kSetCareerCamera) != 0)
        return false;
    if (ball->m_iAfterShotCount > 0)
        --ball->m_iAfterShotCount;
    CPlayer* hero = nullptr;
    for (int i = 0; i < 22 && !hero; ++i) {
        CPlayer* p = m_pManager->GetPlayer(i / 11, i % 11);
        if (p && p->GetInput())
            hero = p;
    }
    if (!hero)
        return false;
    const int s = ball->m_eState;
    const int prev = ball->m_ePrevState;
    const bool shot = s == FBS_SHOOT || s == FBS_LOBSHOOT ||
                      ((s == FBS_REFLECT || s == FBS_REFLECT_OVERHEAD) && (prev == FBS_SHOOT || prev == FBS_LOBSHOOT));
    if (shot && hero == tm->Status().lastToucher)
        return false;
    if (ball->m_iAfterShotCount > 0 && hero == ball->m_pLastShooter)
        return false;
    return Describe(hero, out);
}
