// The community-service state: an empty state that loads at once and draws nothing. The game-state
// factory makes none for its id; it stays for a service the game does not offer.
#pragma once

#include "app/GameState.h"

class CGSTrevanikLive : public CGameState {
public:
    explicit CGSTrevanikLive(CGame* game) : CGameState(game) {}

    // Reads the game's language (unused) and marks the loading done; true.
    bool Initialize() override;
    void Render() override {}
    void Update() override {}
    // No service is ever logged into.
    bool IsLoggedIn() const { return false; }
};
