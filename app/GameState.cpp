// The stepped loader shared by every game state.
#include "app/GameState.h"

#include "app/core/PlatformServices.h"

CGameState::CGameState(CGame* game) : m_pGame(game) {}

CGameState::~CGameState() = default;

bool CGameState::Initialize() {
    appDebugLog("gamestate", "Initialize");
    // Step order: state data, textures, meshes, other, matrices, sound.
    bool (CGameState::*const steps[6])() = {&CGameState::InitiaState,    &CGameState::InitiaTexture,
                                            &CGameState::InitiaMeshData, &CGameState::InitiaOthers,
                                            &CGameState::InitiaMatrix,   &CGameState::InitiaSound};
    while (m_loaderStep >= 0 && m_loaderStep < 6) {
        if (!(this->*steps[m_loaderStep])())
            return false;
        ++m_loaderStep;
    }
    if (m_loaderStep != 6)
        return false;
    m_phase = PhaseRunning;
    return true;
}
