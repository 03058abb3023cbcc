// The tuning registry's questions answered from the game object, the match and the touch pad.
#include "app/GameVarsHost.h"

#include "present/ActionNames.h"

#include "app/Game.h"
#include "app/input/TouchScreen.h"
#include "app/input/Touchpad.h"
#include "app/states/GSMatchPlaying.h"
#include "tuning/VarIds.h"
#include "match/AIManager.h"
#include "match/Player.h"
#include "match/TeamManager.h"
#include "present/AnimationBlend.h"

bool CGameVarsHost::IsHighDetail() { return m_pGame->m_bHighDetail; }

int CGameVarsHost::GetFpsModify() { return m_pGame->GetFpsModify(); }

int CGameVarsHost::GetPlayerStat(const CPlayer* player, int stat) {
    return stat >= 0 && stat < CPlayer::kStatCount ? player->GetAbility(stat) : 100;
}

int CGameVarsHost::GetPlayerStateId(const CPlayer* player) { return player->GetStateId(); }

int CGameVarsHost::GetPlayerBehavior(const CPlayer* player) { return player->GetBehavior(); }

CPlayer* CGameVarsHost::GetUserPlayer() {
    CAIManager* ai = m_pGame->GetAIManager();
    if (!ai)
        return nullptr;
    for (int team = 0; team < 2; ++team)
        for (int slot = 0; slot < 11; ++slot)
            if (CPlayer* player = ai->GetPlayer(team, slot); player && player->GetInput())
                return player;
    return nullptr;
}

CPlayer* CGameVarsHost::GetBallOwner() {
    CAIManager* ai = m_pGame->GetAIManager();
    CTeamManager* teams = ai ? ai->GetTeamManager() : nullptr;
    return teams ? teams->GetBallOwner() : nullptr;
}

bool CGameVarsHost::GetLayoutPointer(int* x, int* y) {
    CTouchpad* touchpad = m_pGame->GetTouchpad();
    if (!touchpad)
        return false;
    ToLandscape(touchpad->m_x, touchpad->m_y, x, y);
    return touchpad->IsPressed();
}

// The followed footballer's speed as his acceleration has brought it.
float CGameVarsHost::GetPlayerMoveSpeed(const CPlayer* player) { return player ? player->GetCurrentSpeed() : 0.0f; }

IVarsCanvas* CGameVarsHost::GetVarsCanvas() {
    m_canvas.Set(m_pGame->GetGraphics(), m_pGame->GetFont(1));
    return m_canvas.IsReady() ? &m_canvas : nullptr;
}

// The clip file of a player action; null outside the table and for the action without a clip.
const char* CGameVarsHost::GetAnimationName(int anim) {
    if (anim < 0 || anim >= kActNameCount || !szActName[anim][0])
        return nullptr;
    return szActName[anim];
}

void CGameVarsHost::OnVarChanged(int var, int value) {
    switch (var) {
    case VAR_ANIMS_BLENDING:
        g_bIsDisableAnimationBlend = value == 0 ? 1 : 0;
        break;
    case VAR_DEBUG_MODIFY_FPS:
        m_pGame->SetFpsModify(value);
        break;
    case VAR_GROUND_TEX_ID:
    case VAR_GROUND_TILING_RATIO:
        // The running match's stadium scene takes the new grass tile; the tiling leaves its UVs.
        if (auto* match = dynamic_cast<CGSMatchPlaying*>(m_pGame->GetCurrenState())) {
            if (var == VAR_GROUND_TEX_ID && value > 0)
                match->m_PlayGround.SetGroundTile(value);
            else
                match->m_PlayGround.SetupTiling();
        }
        break;
    default:
        break;
    }
}
