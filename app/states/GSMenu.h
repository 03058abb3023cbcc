// The menu state: runs the menu factory each frame outside a match, and restores sound, the current
// menu and the fonts after an interruption or a return from the community screens.
#pragma once

#include "app/GameState.h"

// Set by the game when it leaves the community screens for the menus.
extern bool state_tqlive;

class CGSMenu : public CGameState {
public:
    // Enters the title menu, unless the state left is the match or the trophy state, or a
    // multiplayer game's rematch menu (50) stays current.
    explicit CGSMenu(CGame* game);

    // Clears the start-up random-match flag: from here on matches are set up by the menus.
    bool InitiaOthers() override;
    void Update() override;
    void Render() override;
    // Sound again with menu music 4, the current menu entered again (125 returns as 11), the texts of
    // language 0 without a language, and the fonts reloaded.
    void InterruptManager();
};
