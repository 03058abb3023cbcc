// A game state that does nothing, and the factory function that makes it for any id. Used by the tests
// and benchmarks that drive the game object without a real state.
#pragma once

#include "app/GameState.h"

class CIdleState : public CGameState {
public:
    using CGameState::CGameState;
    void Render() override {}
    void Update() override {}
};

inline CGameState* MakeIdleState(CGame* game, CGameState::GameState) { return new CIdleState(game); }
