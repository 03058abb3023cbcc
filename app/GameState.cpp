// The stepped loader shared by every game state.
#include "app/GameState.h"

#include "app/Game.h"
#include "app/Global.h"
#include "app/Profile.h"
#include "core/PlatformServices.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"

#include <cstdio>

// Loads a game state in resumable steps and draws the profiler overlay. Initialize moves the step
// counter through RunLoaderStep, which maps each number to one virtual hook that a derived state
// may override. Counter and phase live in the state object, so loading can spread over several
// calls. The key queries forward to the game's static ones.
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
    while (m_loaderStep >= 0 && m_loaderStep < 6) {
        // A step that is not done keeps its number, so the next call retries it: if the mesh step
        // (2) returns false, steps 0 and 1 are not run again.
        if (!RunLoaderStep(m_loaderStep))
            return false;
        ++m_loaderStep;
    }
    if (m_loaderStep != 6)
        return false;
    m_phase = PhaseRunning;
    return true;
}

int CGameState::IsKeyPressed(int mask) { return CGame::IsKeyPressed(static_cast<unsigned>(mask)); }
int CGameState::IsKeyHold(int mask) { return CGame::IsKeyHold(static_cast<unsigned>(mask)); }
int CGameState::IsAnyKeyPressed() { return CGame::IsAnyKeyPressed(); }

void CGameState::DrawProfile(CGraphics* graphics) {
    if (!m_bShowProfile || !graphics || !m_pGame)
        return;
    CProfile* profile = GetProfile();
    CFont* font = m_pGame->GetFont(1);
    if (!profile || !font)
        return;
    const int width = graphics->m_clipRight - graphics->m_clipX - graphics->m_translateX;
    // Narrow screens get tighter rows: the third section (i = 2) is drawn at y = 20 + 2 * 10 = 40
    // below width 200, and at 40 + 2 * 12 = 64 otherwise.
    const int spacing = width < 200 ? 10 : 12;
    const int start = width < 200 ? 20 : 40;
    font->SetFontColor(1);
    graphics->BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
    for (int i = 0; i < profile->Count(); ++i) {
        const CProfile::Section& section = profile->At(i);
        char elapsed[16];
        snprintf(elapsed, sizeof elapsed, "%d", section.end - section.start);
        font->DrawString(graphics, section.name, 5, start + i * spacing, 4);
        font->DrawString(graphics, elapsed, width - 60, start + i * spacing, 4);
    }
    graphics->EndDraw2D(true);
}
