// The maker-logo state: fonts at load, menus and sound in its fourth and fifth frames, the notice
// text on black while they load, and the move to the language choice or the splash screen.
#include "app/states/GSTrevanik.h"

#include "app/AppPlaybook.h"
#include "app/Game.h"
#include "app/states/GSMatchPlaying.h"
#include "career/CareerMenus.h"
#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "app/states/StateDrawing.h"
#include "app/states/StateFonts.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"

CGame* CGSTrevanik::s_pGame = nullptr;

CGSTrevanik::CGSTrevanik(CGame* game) : CGameState(game) {
    s_pGame = game;
    appDebugLog("GSTrevanik", "m_stepjjjjjjjjjjjjjjjjjjjjjjjjjjj");
    appDebugLog("GSTrevanik", "m_stepjjjjjjjjjjjjjjjjjjjjjjjjjjj");
}

CGSTrevanik::~CGSTrevanik() {
    delete m_pSprite;
    if (s_pGame == m_pGame)
        s_pGame = nullptr;
}

bool CGSTrevanik::InitiaOthers() {
    // Without a chosen language the notice and the language menu speak English.
    LoadLanguageFonts(m_pGame);
    return true;
}

void CGSTrevanik::Update() {
    if (g_from_and_interrupt) {
        InterruptManager();
        g_from_and_interrupt = false;
    }
    ++m_step;
    if (m_step == kStepMenus)
        InitMenus();
    else if (m_step == kStepSound)
        m_pGame->SoundInitialize(true);
    else if (m_step >= kStepNext)
        ChangeToNextState();
}

void CGSTrevanik::InitMenus() {
    // A second build would leave the first factory's menus behind; the game keeps one factory.
    if (m_pGame->GetMenuFactory())
        return;
    // Each library that builds menus fills the maker table before the factory asks it.
    RegisterFrontEndMenus();
    RegisterCareerMenus();
    auto owned = std::make_unique<CMenuFactory>(m_pGame->GetMenuHost(), m_pGame->GetM3DDevice2());
    CMenuFactory* factory = owned.get();
    m_pGame->SetMenuFactory(std::move(owned));
    factory->LoadResource();
    while (factory->LoadMenus()) {
    }
    factory->UpdateSelectFrameAnimation();
}

void CGSTrevanik::ChangeToNextState() {
    appDebugLog("GSTrevanik", "In trevanik Logo");
    const bool chosen = m_pGame->GetLanguageIndex() != -1;
    appDebugLog("GSTrevanik", chosen ? "a language is saved: the splash screen is next"
                                     : "no language is saved: the language choice is next");
    m_pGame->SetGameState(chosen ? GameStateSplash : GameStateLanguage);
    if (CGraphics* g = m_pGame->GetGraphics())
        g->m_color = 0xFFFFFFFFu;
}

namespace {

GLfixed ToFixed(float v) { return static_cast<GLfixed>(v * 65536.0f); }

void FillBlack(CGraphics* g, int w, int h) {
    g->m_color = 0xFF000000u;
    g->FillRect(0, 0, w, h);
}

} // namespace

void CGSTrevanik::Render() {
    CGraphics* g = BeginFullScreen2D(m_pGame);
    if (!g)
        return;
    if (g_pGL)
        g_pGL->glScalex(ToFixed(SCALE_LEVEL_X), ToFixed(SCALE_LEVEL_Y), ToFixed(1.0f));
    g->SetClip(0, 0, GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
    const int viewW = ScaledViewportWidth();
    const int viewH = ScaledViewportHeight();
    if (m_mode == 1 && m_step <= 1) {
        FillBlack(g, viewW, viewH);
    } else if (m_mode == 1 && m_step <= 4) {
        FillBlack(g, viewW, viewH);
        // The notice is drawn in the context's colour: white over the black.
        g->m_color = 0xFFFFFFFFu;
        const char* text = StringInGame::GetText(kTextLoading);
        CFont* font = m_pGame->GetFont(2);
        if (font && text) {
            font->SetFontColor(4);
            font->InitPage(text, static_cast<int>(460 * SCALE_LEVEL_BG_X));
            font->DrawPage(g, text, static_cast<int>(240 * SCALE_LEVEL_BG_X), static_cast<int>(145 * SCALE_LEVEL_BG_Y),
                           17, 6);
        }
    } else {
        if (g_pGL) {
            g_pGL->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            g_pGL->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        FillBlack(g, viewW, viewH);
    }
    g->m_color = 0xFFFFFFFFu;
    g->EndDraw2D(true);
}
