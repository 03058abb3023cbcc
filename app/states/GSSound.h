// The sound-choice state (7): the question whether the game plays sound (menu 40) until it is
// answered; the menu then requests the splash screen. No normal start-up requests this state.
#pragma once

#include "app/GameState.h"

class CGSSound : public CGameState {
public:
    static constexpr int kSoundMenu = 40;

    explicit CGSSound(CGame* game) : CGameState(game) {}

    // Opens the sound question; done in the first loading step.
    bool InitiaOthers() override;
    void Update() override;
    void Render() override;
};
