// The match's own actors: teams, footballers and ball driven from the device's set-up and tick.
// Used by CAIManager as its default actors.
#include "match/GameActors.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/Player.h"
#include "match/PlayerShove.h"
#include "match/TeamManager.h"
#include "match/officials/Coach.h"
#include "match/officials/CoachInteraction.h"
#include "match/placements/ScenePlacements.h"

// Carries out the match steps by handing them to the object concerned, found again through the AI
// manager on every call, so no pointer to a team, footballer or ball is kept between steps. Team
// steps go through Team and footballer steps through Player, which itself builds on Team; a null
// from either helper turns the step into a no-op. Team answers null for an index other than 0 or 1
// and while there is no team manager. The class's own state is the switch m_bTeamAI, which
// TeamUpdateAI reads.
CTeam* CGameActors::Team(int team) const {
    CTeamManager* tm = m_ai.GetTeamManager();
    return tm && (team == 0 || team == 1) ? &tm->GetTeam(team) : nullptr;
}

// The slot is checked before the array is indexed, so kPlayers or more gives null instead of a
// pointer past m_players. An invalid team already gives null in Team, whatever the slot.
CPlayer* CGameActors::Player(int team, int slot) const {
    CTeam* t = Team(team);
    return t && slot >= 0 && slot < CTeam::kPlayers ? &t->m_players[slot] : nullptr;
}

void CGameActors::PlayerAdvanceFrame(int team, int slot) {
    if (CPlayer* p = Player(team, slot))
        p->AdvanceFrame();
}

void CGameActors::PlayerUpdateAI(int team, int slot) {
    if (CPlayer* p = Player(team, slot))
        p->UpdatePlayerAI();
}

void CGameActors::PlayerUpdateFatigue(int team, int slot) {
    if (CPlayer* p = Player(team, slot))
        p->UpdateFatigue();
}

void CGameActors::PlayerUpdatePosition(int team, int slot) {
    if (CPlayer* p = Player(team, slot))
        p->UpdatePosition();
}

void CGameActors::TeamCalGridCoordinates(int team) {
    if (CTeam* t = Team(team))
        t->CalGridCoordinates();
}

void CGameActors::BallUpdateInfo() {
    if (CFootBall* ball = m_ai.GetBall())
        ball->UpdateBallInfo();
}

// Without a ball the answer is false, the same as for a loose ball.
bool CGameActors::IsBallHeld() const {
    const CFootBall* ball = m_ai.GetBall();
    return ball && ball->GetCapture();
}

// The team's AI cycle: pool assignment, then the pools of slots 0-7 decide for open play and 8-20
// stage the set pieces; each is asked once a tick.
void CGameActors::ShoveAll() {
    if (CPlayerShove* shove = m_ai.GetShove())
        shove->ShoveAll();
}

void CGameActors::TeamUpdateAI(int team) {
    // The switch stops this step alone: CleanPools, the line-up steps and the footballers' own AI
    // do not look at it.
    if (!m_bTeamAI)
        return;
    if (CTeam* t = Team(team))
        t->UpdateTeamAI();
}

void CGameActors::CleanPools(int team) {
    if (CTeam* t = Team(team))
        t->CleanPools();
}

void CGameActors::LoadFormationInfo(int team, int formation) {
    if (CTeam* t = Team(team))
        t->LoadFormationInfo(formation);
}

void CGameActors::SetStartingLineUp(int team) {
    if (CTeam* t = Team(team))
        t->SetStartingLineUp();
}

// The side's line-up comes from the set-up's squad list first (entry j on the pitch for j < 11).
void CGameActors::LoadTeamAndPlayerStatisticInfo(int team, int teamId) {
    CTeam* t = Team(team);
    // This return also guards the set-up's squad array below, which is indexed with the same team
    // number.
    if (!t)
        return;
    // Without a device the line-up entries keep their values, and the statistics below are loaded
    // all the same.
    if (const CDevice* device = m_ai.GetDevice())
        for (int j = 0; j < CTeam::kSquad; ++j) {
            const int index = device->GetNewMatchInfo().squad[team][j].index;
            STeamLineUpEntry& e = t->LineUpEntry(j);
            // The mark follows the place in the list, not the footballer named there.
            e.mark = j < CTeam::kPlayers ? 1 : 0;
            // An index outside the squad falls back to the entry's own number: entry 12 with index
            // 5 becomes 5, with index -1 it becomes 12. The range is tested on the int, because -1
            // cast to uint8_t would read as 255.
            e.current = e.wanted = static_cast<uint8_t>(index >= 0 && index < CTeam::kSquad ? index : j);
        }
    t->LoadTeamAndPlayerStatisticInfo(teamId);
}

void CGameActors::SetupPlayersAvailableStatus(int team, int kind, bool client) {
    if (CTeam* t = Team(team))
        t->SetupPlayersAvailableStatus(kind, client ? 1 : 0);
}

void CGameActors::ApplyPlayerStatistics() {
    // The sides are looked up separately, so a missing one does not keep the other from being
    // updated.
    for (int team = 0; team < 2; ++team)
        if (CTeam* t = Team(team))
            t->UpdatePlayerStatisticBySubstitutions();
}

void CGameActors::InitTactic() {
    if (CDevice* device = m_ai.GetDevice())
        device->InitTactic();
}

void CGameActors::UpdateMatchInfo() {
    if (CTeamManager* tm = m_ai.GetTeamManager())
        tm->UpdateInfo();
}

void CGameActors::UpdatePlacement() {
    if (CTeamManager* tm = m_ai.GetTeamManager())
        tm->UpdatePlacement();
}

void CGameActors::RefereePoolUpdate() {
    if (CTeamManager* tm = m_ai.GetTeamManager())
        tm->UpdateRefereePool();
}

void CGameActors::RefereeAdvanceFrame(int official) {
    if (CTeamManager* tm = m_ai.GetTeamManager())
        tm->GetReferee(official).AdvanceFrame();
}

void CGameActors::CoachAdvanceFrame(int team) {
    if (CTeam* t = Team(team))
        t->GetCoach()->AdvanceFrame();
}

bool CGameActors::IsCoachHelpShown() const {
    const CTeamManager* tm = m_ai.GetTeamManager();
    // Either link may be missing, and then the help counts as not shown.
    const CCoachInteractionManager* im = tm ? tm->CoachInteraction() : nullptr;
    return im && im->IsInteractionUIHelpMode();
}

void CGameActors::CoachUpdate(int team) {
    if (CTeam* t = Team(team))
        t->GetCoach()->Update();
}

void CGameActors::CrowdUpdate() {
    // The scene is a service handed to the manager, not a match object; a run without one skips
    // the fans.
    if (IMatchScene* scene = m_ai.Services().scene)
        scene->UpdateCloseUpCrowd();
}

void CGameActors::RefereeUpdateAI(int official) {
    if (CTeamManager* tm = m_ai.GetTeamManager())
        tm->GetReferee(official).UpdateRefereeAI();
}

void CGameActors::RefereeUpdatePosition(int official) {
    if (CTeamManager* tm = m_ai.GetTeamManager())
        tm->GetReferee(official).UpdatePosition();
}

void CGameActors::SubstituteAdvanceFrame() {
    // The lookup is static and does not pass through m_ai. The three substitute steps ask for him
    // anew, so none relies on a pointer that an earlier step found.
    if (CPlayer* p = CPlacementSubstitution::GetIncomingPlayer())
        p->AdvanceFrame();
}

void CGameActors::SubstituteUpdateAI() {
    if (CPlayer* p = CPlacementSubstitution::GetIncomingPlayer())
        p->UpdatePlayerAI();
}

void CGameActors::SubstituteUpdatePosition() {
    if (CPlayer* p = CPlacementSubstitution::GetIncomingPlayer())
        p->UpdatePosition();
}

int CGameActors::TrainingState() const {
    const CDevice* device = m_ai.GetDevice();
    return device ? device->Training().Current() : 1;
}

void CGameActors::UpdateTPTraining() {
    CDevice* device = m_ai.GetDevice();
    CTeamManager* tm = m_ai.GetTeamManager();
    // Both objects are needed, since the drill takes the team manager by reference.
    if (device && tm)
        device->Training().UpdateTPTraining(*tm, m_ai.GetInputManager());
}
