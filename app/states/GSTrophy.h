// The trophy state: the menus run while a won trophy is shown. The game opens the trophy display
// (menu 27) on entry; the shared menu resources are held while the state lives.
#pragma once

#include "app/GameState.h"

class CGSTrophy : public CGameState {
public:
    static constexpr int kTrophyMenu = 27;

    explicit CGSTrophy(CGame* game) : CGameState(game) {}
    ~CGSTrophy() override;

    // The shared menu resources.
    bool InitiaState() override;
    // A match from here on is set up by the menus, not drawn at random.
    bool InitiaOthers() override;
    void Update() override;
    void Render() override;
};
