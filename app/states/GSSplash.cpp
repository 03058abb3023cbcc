// The splash screen's loading, touch handling and drawing.
#include "app/states/GSSplash.h"

#include "app/AppPlaybook.h"
#include "app/Game.h"
#include "app/input/Touchpad.h"
#include "app/states/StateDrawing.h"
#include "audio/SoundManager.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/image/GLImage.h"
#include "engine/sprite/Sprite.h"
#include "menus/Menu.h"
#include "menus/MenuFactory.h"
#include "online/NewsFeed.h"

CGSSplash::CGSSplash(CGame* game) : CGameState(game) {}

// The state owns both pictures. Either may be null here, which delete accepts.
CGSSplash::~CGSSplash() {
    delete m_pBackground;
    delete m_pInterface;
}

// Frees the previous sprite first, so it can be called again after an interruption without
// leaking.
void CGSSplash::LoadInterfaceSprite() {
    delete m_pInterface;
    m_pInterface = new ASprite("Interface", 1, 1, false);
    m_pInterface->SetCurrentAnimation(0, 4, true);
}

bool CGSSplash::InitiaOthers() {
    LoadInterfaceSprite();
    // With an interruption pending the music is left to InterruptManager, which the first Update
    // calls and which starts the sound again before playing it.
    if (!g_from_and_interrupt)
        if (CSoundManager* sound = m_pGame->GetSoundManager())
            sound->PlayMusic(kMenuMusic, true);
    return true;
}

std::string CGSSplash::BackgroundName(int language, float scaleX) {
    std::string name = language == CFont::kLanguageKorean ? "splash_kor" : "splash_noe";
    if (scaleX > 1.1f)
        name += "@2x";
    return name + ".gtx";
}

bool CGSSplash::InitiaMatrix() {
    const std::string name = BackgroundName(m_pGame->GetLanguageIndex(), SCALE_LEVEL_X);
    // Also runs from InterruptManager, when an earlier picture may still be held.
    delete m_pBackground;
    // Without its picture the screen stays dark and the prompt still shows.
    m_pBackground = LoadPackedPicture(name.c_str());
    return true;
}

// The sound engine is started before the music is requested, since the request needs a running
// engine.
void CGSSplash::InterruptManager() {
    m_pGame->SoundInitialize(true);
    LoadInterfaceSprite();
    if (CSoundManager* sound = m_pGame->GetSoundManager())
        sound->PlayMusic(kMenuMusic, true);
    InitiaMatrix();
}

// The cycle is counted from frame 0, not from the frame where touches begin to count, so the first
// showing may start partway through a cycle.
bool CGSSplash::PromptShown(int drawnFrames) {
    return drawnFrames >= kTouchAfterFrames && drawnFrames % kPromptCycle < kPromptOn;
}

void CGSSplash::Update() {
    g_from_and_interrupt_copy = false;
    if (g_from_and_interrupt) {
        InterruptManager();
        // Cleared so that one interruption restores once, not on every pass.
        g_from_and_interrupt = false;
    }
    m_bReady = true;
    // Uses the same threshold as PromptShown, so input is ignored until the prompt may appear.
    if (m_drawnFrames < kTouchAfterFrames)
        return;
    CTouchpad* pad = m_pGame->GetTouchpad();
    // A lifted touch, or a key or gamepad's confirm press (the menus' step, given for this pass).
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    const bool confirmed = menus && (menus->TakeKeySteps() & kStepConfirm) != 0;
    const bool lifted = pad && pad->WasPressed() && !pad->IsPressed();
    // Leaving once is enough: the switch comes at the start of the next frame.
    if ((!lifted && !confirmed) || m_pGame->GetPendingGameState() != GameStateNone)
        return;
    if (m_pGame->m_bNewsFeed)
        m_pGame->GetNewsFeed()->Request(m_pGame->GetLanguageIndex());
    m_pGame->SetGameState(GameStateMenu);
    delete m_pInterface;
    // The destructor deletes this pointer again when the state goes, so it must be null by then.
    m_pInterface = nullptr;
    if (CSoundManager* sound = m_pGame->GetSoundManager())
        sound->PlaySFX(kSfxConfirm, 0, 0);
}

void CGSSplash::Render() {
    CGraphics* g = BeginFullScreen2D(m_pGame);
    if (!g)
        return;
    g->m_color = 0xFFFFFFFFu;
    if (m_pBackground && !m_pBackground->IsNull())
        g->DrawRegion(m_pBackground, 0, 0, m_pBackground->GetWidth(), m_pBackground->GetHeight(), 0, 0, 0, 0);
    if (PromptShown(m_drawnFrames)) {
        if (CFont* font = m_pGame->GetFont(2)) {
            const int y = static_cast<int>(280 * SCALE_LEVEL_BG_Y) +
                          (m_pGame->GetLanguageIndex() == CFont::kLanguageChinese ? 5 : 0);
            font->SetFontColor(0);
            font->DrawString(g, kTextTouchToStart, static_cast<int>(240 * SCALE_LEVEL_BG_X), y, 17);
        }
    }
    // Counts only frames that were really drawn, as the early return above skips it. The prompt
    // and the input threshold both run on this count, not on time.
    ++m_drawnFrames;
    g->EndDraw2D(true);
}
