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
    bool IsResumedMatch() override { return false; }
    bool IsHistoryChallenge() override;
    bool IsComputerOnlyMatch() override { return false; }
    int GetMultiplayerRole() override;
    // The match simulation is not built yet: never in a match.
    bool GetMatch(SSoundMatch&) override { return false; }

private:
    CGame* m_pGame;
};
