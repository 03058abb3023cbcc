// The community-service state's one step: loading is done as soon as it starts.
#include "app/states/GSTrevanikLive.h"

#include "app/Game.h"

bool CGSTrevanikLive::Initialize() {
    if (m_pGame)
        (void)m_pGame->GetLanguageIndex();
    m_loaderStep = 6;
    m_phase = PhaseRunning;
    return true;
}
