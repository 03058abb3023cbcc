// Playing the user's controller from a key script.
#include "tools/matchsim/ScriptedPlayer.h"
#include "tools/matchsim/MatchSim.h"

#include "match/AIManager.h"
#include "match/Input.h"
#include "match/TeamManager.h"
#include "match/officials/RefereePool.h"

#include <cstdio>

namespace MatchSim {

// Plays controller 0 from the script's lines through a key pad. Bind makes the pad the
// controller's key source, so it has to run before the ticks: BeforeTick writes keys to the pad
// alone and sets only the angle on the controller itself. Fields reads back the controller's
// player and power gauge as text.
void CScriptedPlayer::Bind(CRun& run) {
    CInput* input = run.AI().GetInputManager()->GetInput(0);
    input->SetKeySource(&m_source);
    input->ModifyTeamID(0);
}

void CScriptedPlayer::BeforeTick(CRun& run, int t) {
    // The person does not sit through the walk-out: he skips it, as the screen's touch does.
    CTeamManager* tm = run.AI().GetTeamManager();
    // Equality keeps the skip to the tick on which the step timer reads 60.
    if (tm->GetMatchState() == MS_WALKOUT && tm->Status().stepTimer == kWalkOutSkipTicks)
        if (CRefereePool* entrance = tm->GetRefereePool(RP_ENTRANCE))
            entrance->SkipByUser();
    CInput* input = run.AI().GetInputManager()->GetInput(0);
    const KeyLine& current = m_cursor.Step(t, run.AI(), input);
    unsigned held = current.keys;
    // Penalties take the script's keys unturned, even with the side view.
    if (m_sideView && tm->GetMatchState() != MS_PENALTY)
        held = CKeypad::TurnKeys(held, tm->GetAttackDirection(0) ? 3 : 1);
    m_pad.SetPending(held, true);
    // The complement releases whatever the current line does not hold, or keys of earlier lines
    // would stay down.
    m_pad.SetPending(~held, false);
    m_pad.Update();
    // Rounds down to a multiple of 1024: 1500 gives 1024, 1023 gives 0, and a negative angle gives
    // -1.
    input->m_iDegree = current.angle >= 0 ? current.angle / 1024 * 1024 : -1;
}

std::string CScriptedPlayer::Fields(CRun& run) {
    const CInput* input = run.AI().GetInputManager()->GetInput(0);
    const CPlayer* p = input->GetAssociatePlayer();
    const CActionPowerGuage& g = input->GetPowerGuage();
    char text[128];
    char ctl[48] = "- cpos=-";
    if (p)
        snprintf(ctl, sizeof(ctl), "%d cpos=%d,%d", p->GetSlot(), p->m_vPos.x, p->m_vPos.z);
    if (g.IsCharging() || g.IsReady())
        snprintf(text, sizeof(text), " ctl=%s gauge=%x:%d", ctl, g.Result().kind, static_cast<int>(g.Result().power));
    else
        snprintf(text, sizeof(text), " ctl=%s gauge=-", ctl);
    return text;
}

} // namespace MatchSim
