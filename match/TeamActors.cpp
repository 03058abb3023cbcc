// The team steps of the match set-up and tick, handed to the team manager's teams.
// Used by CAIManager as its default actors.
#include "match/TeamActors.h"

#include "match/AIManager.h"
#include "match/TeamManager.h"

namespace {
CTeam* TeamOf(CAIManager& ai, int team) {
    CTeamManager* tm = ai.GetTeamManager();
    return tm && (team == 0 || team == 1) ? &tm->GetTeam(team) : nullptr;
}
} // namespace

void CTeamActors::TeamCalGridCoordinates(int team) {
    if (CTeam* t = TeamOf(m_ai, team))
        t->CalGridCoordinates();
}

void CTeamActors::LoadFormationInfo(int team, int formation) {
    if (CTeam* t = TeamOf(m_ai, team))
        t->LoadFormationInfo(formation);
}

void CTeamActors::SetStartingLineUp(int team) {
    if (CTeam* t = TeamOf(m_ai, team))
        t->SetStartingLineUp();
}

void CTeamActors::LoadTeamAndPlayerStatisticInfo(int team, int teamId) {
    if (CTeam* t = TeamOf(m_ai, team))
        t->LoadTeamAndPlayerStatisticInfo(teamId);
}

void CTeamActors::SetupPlayersAvailableStatus(int team, int kind, bool client) {
    if (CTeam* t = TeamOf(m_ai, team))
        t->SetupPlayersAvailableStatus(kind, client ? 1 : 0);
}

void CTeamActors::ApplyPlayerStatistics() {
    for (int team = 0; team < 2; ++team)
        if (CTeam* t = TeamOf(m_ai, team))
            t->UpdatePlayerStatisticBySubstitutions();
}
