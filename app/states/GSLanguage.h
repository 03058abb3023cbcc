// The language choice: the language menu shown until a language is picked; the menu stores the
// choice, loads its texts and requests the splash screen.
#pragma once

#include "app/GameState.h"

class CGSLanguage : public CGameState {
public:
    static constexpr int kLanguageMenu = 41;

    explicit CGSLanguage(CGame* game) : CGameState(game) {}

    // Opens the language menu at once instead of the stepped loading.
    bool Initialize() override;
    void Update() override;
    void Render() override;
    // Back from an interruption: the language menu again.
    void InterruptManager();
};
