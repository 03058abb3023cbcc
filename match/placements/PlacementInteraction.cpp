// The placement of slot 14: the side against the restart stands still while the referee reacts to the
// user's coach (state 17), its offender turned to the chief.
#include "match/placements/StoppagePlacements.h"

#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/officials/Referee.h"

#include "engine/math/VectorHelper.h"

void CPlacementInteraction::OnInitializeAction() {
    Clean();
    CTeamManager* tm = Manager();
    if (!tm || !Status() || IsRestartTeam())
        return;
    CTeam& t = *m_pTeam;
    const int offender = t.m_cardField;
    const M3DXVector3 chief = tm->GetReferee(REFEREE_MAIN).GetPosition();
    for (int slot = 1; slot < CTeam::kPlayers; ++slot) {
        CPlayer* p = t.GetPlayer(slot);
        if (p->GetControl() == CPlayer::kControlOff)
            continue;
        Add(slot);
        if (slot != offender) {
            ResetPlayer(p);
            continue;
        }
        const int dx = chief.x - p->m_vPos.x, dz = chief.z - p->m_vPos.z;
        p->SetRotation(CVectorHelper::DegreeFromCoordinate(dx == 0 && dz == 0 ? 1 : dx, dz));
    }
}

void CPlacementInteraction::Update() {
    const TeamShareStatus* st = Status();
    if (m_count > 0 && (!st || st->matchState != MS_COACHINTERACTION))
        Clean();
}
