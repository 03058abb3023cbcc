// The game's answers to the sound manager, read from the game object and the multiplayer manager.
// Used by CGame.
#include "app/GameSoundHost.h"

#include "app/Game.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/TeamManager.h"
#include "multiplayer/MultiPlayerManager3.h"

// Answers the sound manager's questions by reading the game object afresh on each call, keeping
// nothing but the game pointer. The simple queries pass on one field or getter, while GetMatch
// gathers the running match into one record. GetMatch and IsComputerOnlyMatch both go through the
// AI manager and answer false until it is initialized.
int CGameSoundHost::GetGameStateId() { return static_cast<int>(m_pGame->GetCurrenGameState()); }

int CGameSoundHost::GetGameStatePhase() {
    const CGameState* state = m_pGame->GetCurrenState();
    // -1 lies outside the phases 0 to 3, so having no state cannot be mistaken for loading.
    return state ? state->m_phase : -1;
}

int CGameSoundHost::GetTrainingKind() { return m_pGame->m_specialMatchKind; }

bool CGameSoundHost::IsResumedMatch() { return m_pGame->m_bResumeMatch; }

bool CGameSoundHost::IsHistoryChallenge() { return m_pGame->m_bHistoryChallenge; }

int CGameSoundHost::GetMultiplayerRole() {
    const CMultiPlayerManager3* mp = m_pGame->GetMultiPlayerManager();
    if (!mp)
        return kNoMultiplayer;
    return mp->m_bParent ? kMultiplayerHost : kMultiplayerGuest;
}

bool CGameSoundHost::IsComputerOnlyMatch() {
    const CAIManager* ai = m_pGame->GetAIManager();
    const CDevice* device = ai && ai->IsInitialized() ? ai->GetDevice() : nullptr;
    return device && device->GetCareerStatus() == 2;
}

bool CGameSoundHost::GetMatch(SSoundMatch& out) {
    CAIManager* ai = m_pGame->GetAIManager();
    const CTeamManager* teams = ai && ai->IsInitialized() ? ai->GetTeamManager() : nullptr;
    if (!teams)
        return false;
    // The record is reset only past the check above, so a false return leaves the caller's data
    // untouched.
    out = SSoundMatch{};
    out.matchState = teams->GetMatchState();
    out.period = teams->GetPeriod();
    const uint32_t clock = teams->Status().clock;
    // The clock is unsigned; values past the int range stop at the maximum instead of turning
    // negative, so 0x80000000 gives 0x7FFFFFFF.
    out.clock = clock > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(clock);
    out.homeTeamId = teams->GetTeam(0).m_teamId;
    out.entranceStep = teams->GetEntranceStep();
    const CFootBall* ball = ai->GetBall();
    out.ballX = ball ? ball->GetPosition().x : 0;
    // The computer plays alone (fast-forward while the career's hero is off the pitch).
    out.fastForward = IsComputerOnlyMatch() ? 2 : 0;
    out.trainingState = ai->Actors().TrainingState();
    out.cvcRatio = ai->GetCvCUpdateRatio();
    out.replay = ai->IsInReplay();
    out.highlight = ai->IsHighlightReplay();
    return true;
}
