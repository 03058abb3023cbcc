// The team steps of the match set-up and tick, handed to the team manager's teams.
// Used by CAIManager as its default actors.
#include "match/TeamActors.h"

#include "match/AIManager.h"
#include "match/Device.h"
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

// The side's line-up comes from the set-up's squad list first (entry j on the pitch for j < 11).
void CTeamActors::LoadTeamAndPlayerStatisticInfo(int team, int teamId) {
    CTeam* t = TeamOf(m_ai, team);
    if (!t)
        return;
    if (const CDevice* device = m_ai.GetDevice())
        for (int j = 0; j < CTeam::kSquad; ++j) {
            const int index = device->GetNewMatchInfo().squad[team][j].index;
            STeamLineUpEntry& e = t->LineUpEntry(j);
            e.mark = j < CTeam::kPlayers ? 1 : 0;
            e.current = e.wanted = static_cast<uint8_t>(index >= 0 && index < CTeam::kSquad ? index : j);
        }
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
