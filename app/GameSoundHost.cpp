// The game's answers to the sound manager, read from the game object and the multiplayer manager.
// Used by CGame.
#include "app/GameSoundHost.h"

#include "app/Game.h"
#include "multiplayer/MultiPlayerManager3.h"

int CGameSoundHost::GetGameStateId() { return static_cast<int>(m_pGame->GetCurrenGameState()); }

int CGameSoundHost::GetGameStatePhase() {
    const CGameState* state = m_pGame->GetCurrenState();
    return state ? state->m_phase : -1;
}

int CGameSoundHost::GetTrainingKind() { return m_pGame->m_specialMatchKind; }

bool CGameSoundHost::IsHistoryChallenge() { return m_pGame->m_bHistoryChallenge; }

int CGameSoundHost::GetMultiplayerRole() {
    const CMultiPlayerManager3* mp = m_pGame->GetMultiPlayerManager();
    if (!mp)
        return kNoMultiplayer;
    return mp->m_bParent ? kMultiplayerHost : kMultiplayerGuest;
}
