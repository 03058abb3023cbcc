// The game's side of the sound manager: game state and phase, the match kind and flags, the
// multiplayer role and the running match. CGame installs one at start-up.
#pragma once

#include "audio/SoundHost.h"

class CGame;

class CGameSoundHost : public ISoundHost {
public:
    explicit CGameSoundHost(CGame* game) : m_pGame(game) {}

    int GetGameStateId() override;
    int GetGameStatePhase() override;
    int GetTrainingKind() override;
    // A match continued from the save, until its restart is set.
    bool IsResumedMatch() override;
    bool IsHistoryChallenge() override;
    // The computer plays both sides of the running match: nobody's controller is bound to either (a
    // match watched, or a career match while its footballer is off the pitch).
    bool IsComputerOnlyMatch() override;
    int GetMultiplayerRole() override;
    // From the AI manager's team manager, device and replay flags; false until the simulation has
    // been built (no team manager: not in a match).
    bool GetMatch(SSoundMatch& out) override;

private:
    CGame* m_pGame;
};
