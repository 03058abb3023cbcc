// The maker-logo state, first of every run: a black screen with the loading notice while the menus
// and the sound are built over its first frames; then the language choice or the splash screen.
#pragma once

#include "app/GameState.h"

class ASprite;

class CGSTrevanik : public CGameState {
public:
    // Step counter values at which the state acts: menus built, sound started, next state requested.
    static constexpr int kStepMenus = 4;
    static constexpr int kStepSound = 5;
    static constexpr int kStepNext = 7;
    // The loading notice drawn while the step counter is 2 to 4.
    static constexpr int kTextLoading = 1817;

    explicit CGSTrevanik(CGame* game);
    ~CGSTrevanik() override;

    // Loads the fonts, and the English texts while no language is chosen. Done in one call.
    bool InitiaOthers() override;
    void Update() override;
    void Render() override;
    void InterruptManager() {}
    // Builds the menu factory with every menu and hands it to the game.
    void InitMenus();
    // The language choice while no language is chosen, else the splash screen.
    void ChangeToNextState();

    // The game the tuning table and the sprite loader read.
    static CGame* s_pGame;

    int m_step = 0;
    int m_mode = 1;
    ASprite* m_pSprite = nullptr;
    int m_unused = 0;
};
