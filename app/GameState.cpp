// The stepped loader shared by every game state.
#include "app/GameState.h"

#include "app/core/PlatformServices.h"

CGameState::CGameState(CGame* game) : m_pGame(game) {}

CGameState::~CGameState() = default;

// Step order: state data, textures, meshes, other, matrices, sound.
bool CGameState::RunLoaderStep(int step) {
    switch (step) {
    case 0:
        return InitiaState();
    case 1:
        return InitiaTexture();
    case 2:
        return InitiaMeshData();
    case 3:
        return InitiaOthers();
    case 4:
        return InitiaMatrix();
    default:
        return InitiaSound();
    }
}

bool CGameState::Initialize() {
    appDebugLog("gamestate", "Initialize");
    while (m_loaderStep >= 0 && m_loaderStep < 6) {
        if (!RunLoaderStep(m_loaderStep))
            return false;
        ++m_loaderStep;
    }
    if (m_loaderStep != 6)
        return false;
    m_phase = PhaseRunning;
    return true;
}
