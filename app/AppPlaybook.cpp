// The adapter between the platform shell and CGame: start-up, per-pass update, pause and resume,
// shut-down and the touch conversion.
#include "app/AppPlaybook.h"

#include "app/Game.h"
#include "app/Global.h"
#include "core/PlatformServices.h"
#include "app/input/TouchScreen.h"
#include "tuning/VarsManager.h"
#include "audio/SoundManager.h"
#include "engine/gl/OpenGLESContext.h"
#include "match/AIManager.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "platform/EventHandler.h"
#include "platform/FramePacing.h"
#include "present/MatchRecovery.h"

#include <cstdio>

// Passes the shell's callbacks on to the one CGame held in g_pGameApp. onAppInit makes the
// graphics context, the game and the CGlobal, in that order; each onAppUpdate then takes input,
// updates, paints and times the frame, until onAppDestroy frees the three. Touches go through
// HandleTouch, which converts the point, leaves the pressed flag in a global that the game's
// update reads, and calls the touch screen. m_onPause, set and cleared by the pause and resume
// callbacks, holds the passes back.
CGame* g_pGameApp = nullptr;
bool g_from_and_interrupt = false;
bool g_from_and_interrupt_copy = false;
GamePoint touchPointers[10] = {};
int g_iCurMouseID = 0;
bool g_bMousePressed = false;

static const float fsingleWidthApk = 1024.0f;

GamePoint ConvertTouch(int x, int y) {
    GamePoint p;
    // The casts cut the fraction: x 1023 gives 479.53 and so gx 479. The height is turned over, so
    // y 0 gives gy 320 and y 599 gives gy 1.
    p.gx = static_cast<int>(static_cast<float>(x) * (480.0f / fsingleWidthApk));
    p.gy = 320 - static_cast<int>(static_cast<double>(y) * 0.53333);
    return p;
}

int TouchZone(int gxAtPress) {
    // In raw pixels the zones are x up to 341, 342 to 810, and 811 onwards.
    if (gxAtPress <= 159)
        return 1;
    return gxAtPress <= 379 ? 2 : 3;
}

static void LogInit(const char* text) { appDebugLog("My App Init", text); }

AppPlaybook& AppPlaybook::instance() {
    static AppPlaybook s_playbook;
    return s_playbook;
}

AppPlaybook::AppPlaybook() { fillIPAddress(); }

void AppPlaybook::onAppInit(int, int) {
    OS_DeviceGetTime();
    g_from_and_interrupt = true;
    g_from_and_interrupt_copy = true;
    intSteps = -5;

    // The context comes before Initialize, whose screen set-up skips its GL work when g_pGL is
    // null.
    g_pGL = OpenGLES::CreateContext();
    g_pGameApp = new CGame();
    LogInit("new game () OK");
    CGlobal* global = new CGlobal(g_pGameApp);
    LogInit("new cglobal before OK");
    // Initialize loads the key-frame records through GetGlobal(), so the tables must be in place
    // before it runs.
    SetGlobal(global);
    LogInit("new cglobal OK");
    g_pGameApp->Initialize();
    LogInit("Initialize OK");
    g_pGL->glClearColor(0, 0, 0, 1);
    g_pGL->glClear(GL_COLOR_BUFFER_BIT);
    LogInit("All Done");
}

void AppPlaybook::onAppUpdate() {
    if (m_onPause || !g_pGameApp)
        return;
    TakeInput();
    UpdateAndPaint();
}

void AppPlaybook::UpdateAndPaint() {
    g_pGameApp->Update();
    // The state is read after Update, which may just have applied a pending change; a test made
    // earlier would go by the state that was left.
    if (g_pGameApp->GetCurrenGameState() != CGameState::GameStateMenu) {
        g_pGL->glClearColor(0, 0, 0, 1);
        g_pGL->glClear(GL_COLOR_BUFFER_BIT);
    }
    g_pGameApp->Paint();
    // Frame time runs from one such call to the next, so a single call a pass makes it cover the
    // whole pass.
    g_pGameApp->UpdateLastFrameTime();
}

void AppPlaybook::TakeInput() {
    if (!g_pGameApp)
        return;
    // The keys taken in this pass's events: the back key, and the tuning editor's key, which
    // opens the editor with its overlay.
    EventHandler& events = EventHandler::instance();
    for (int n = events.TakeBackPresses(); n > 0; --n)
        g_pGameApp->handleBack();
    // A gamepad's Start, or the gamepad in use pulled out, pauses a running match (and answers nothing
    // the match asks, as the back key would).
    for (int n = events.TakePauseRequests(); n > 0; --n)
        if (g_pGameApp->GetCurrenGameState() == CGameState::GameStateMatchPlaying && g_pGameApp->GetCurrenState() &&
            g_pGameApp->GetCurrenState()->m_phase == CGameState::PhaseRunning)
            g_pGameApp->PauseRunningMatch();
    m_desktopControls.Apply(g_pGameApp, events.TakeMatchControls());
    if (events.TakeEditorPresses() > 0)
        VarsManager::openEditor();
}

void AppPlaybook::onAppPause() {
    if (!g_pGameApp)
        return;
    // A second pause callback in a row skips the sound manager but still reaches the game's Pause,
    // so m_onPause must be tested before it is set.
    if (!m_onPause && g_pGameApp->GetSoundManager())
        g_pGameApp->GetSoundManager()->Pause(CGame::GetCurMTime());
    g_pGameApp->Pause(false);
    m_onPause = true;
}

void AppPlaybook::onAppResume() {
    // A resume with no pause before it leaves the game and its sound alone.
    if (m_onPause && g_pGameApp) {
        if (g_pGameApp->GetSoundManager())
            g_pGameApp->GetSoundManager()->Resume(CGame::GetCurMTime());
        g_pGameApp->Resume();
    }
    m_onPause = false;
}

void AppPlaybook::onAppDestroy() {
    // The save needs the match state, which dies with the game.
    if (g_pGameApp)
        g_pGameApp->SaveMatch();
    appDebugPrintf("Shutting down AppPlaybook\n");
    // The game goes first: its destructor still removes font images from the graphics, and its
    // simulation was built on the key-frame table that CGlobal holds.
    delete g_pGameApp;
    g_pGameApp = nullptr;
    delete GetGlobal();
    SetGlobal(nullptr);
    delete g_pGL;
    g_pGL = nullptr;
}

void AppPlaybook::onContextLost() {
    appDebugLog("My App", "the graphics context was lost; reloading");
    g_from_and_interrupt = true;
    g_from_and_interrupt_copy = true;
}

void AppPlaybook::HandleTouch(TouchKind kind, int id, int x, int y) {
    // The id indexes the ten entries of touchPointers.
    if (id < 0 || id > 9)
        return;
    GamePoint p = ConvertTouch(x, y);
    if (kind == TouchKind::Press)
        touchPointers[id] = p;
    // The zone comes from the press, not from p: a finger pressed at x 200 (gx 93) and slid to x
    // 600 (gx 281) is still reported as pointer 1, so its control keeps it until the release.
    g_iCurMouseID = TouchZone(touchPointers[id].gx);
    if (kind == TouchKind::Press)
        g_bMousePressed = true;
    else if (kind == TouchKind::Release)
        g_bMousePressed = false;
    CTouchScreen* screen = g_pGameApp ? g_pGameApp->GetTouchScreen() : nullptr;
    if (!screen)
        return;
    // The controls take the point {gy, gx} with the zone as the pointer number.
    TouchPoint point{static_cast<int16_t>(p.gy), static_cast<int16_t>(p.gx)};
    switch (kind) {
    case TouchKind::Press:
        screen->TouchBegan(point, g_iCurMouseID);
        break;
    case TouchKind::Move:
        screen->TouchMoved(point, g_iCurMouseID);
        break;
    case TouchKind::Release:
        screen->TouchEnded(point, g_iCurMouseID);
        break;
    }
}

void AppPlaybook::onTouchPress(int id, int x, int y) { HandleTouch(TouchKind::Press, id, x, y); }
void AppPlaybook::onTouchRelease(int id, int x, int y) { HandleTouch(TouchKind::Release, id, x, y); }
void AppPlaybook::onTouchMove(int id, int x, int y) { HandleTouch(TouchKind::Move, id, x, y); }

void AppPlaybook::onAccelerometer(double x, double y, double z) {
    if (CTouchScreen* screen = g_pGameApp ? g_pGameApp->GetTouchScreen() : nullptr)
        screen->UpdateAccelerometer(x, y, z, 0.0);
}

float AppPlaybook::GetFrameBudgetMs() {
    CAIManager* ai = g_pGameApp ? g_pGameApp->GetAIManager() : nullptr;
    // A replay, or the mere existence of a multiplayer manager, asks for the slow choice, even
    // outside a match.
    bool slow = (ai && ai->IsInReplay()) || CMultiPlayerManager3::GetMultiPlayerManager3();
    bool inMatch = g_pGameApp && g_pGameApp->GetCurrenGameState() == CGameState::GameStateMatchPlaying;
    return FramePacing::ChooseBudget(slow, inMatch);
}

void AppPlaybook::openUrl(const char* url) { nativeOpenBrowser(url); }
