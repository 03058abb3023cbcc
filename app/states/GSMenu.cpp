// The menu state: the factory's update and paint each frame, and the restore after an interruption.
#include "app/states/GSMenu.h"
#include "app/AppPlaybook.h"
#include "app/Game.h"
#include "app/states/StateFonts.h"
#include "audio/SoundManager.h"
#include "core/PlatformServices.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/texture/M3DTexture2.h"
#include "menus/Menu.h"
#include "menus/MenuFactory.h"
#include "multiplayer/MultiPlayerManager3.h"

bool state_tqlive = false;

CGSMenu::CGSMenu(CGame* game) : CGameState(game) {
    CMenuFactory* menus = game->GetMenuFactory();
    if (!menus)
        return;
    const CGameState::GameState from = game->GetCurrenGameState();
    if (from == GameStateMatchPlaying || from == GameStateTrophy)
        return;
    if (CMultiPlayerManager3::GetMultiPlayerManager3() && menus->m_previousMenu == 50)
        return;
    menus->ChangeMenu(0, 0);
}

bool CGSMenu::InitiaOthers() {
    m_pGame->m_bRandomMatch = false;
    // The GL driver builds its mip-map generation at the first texture that asks for it, which can
    // take seconds on a software renderer: done once while the menus load, no later menu frame
    // (the kits menu's shirts, met while another device waits on the link) pays for it.
    static bool s_mipMapsWarmed = false;
    if (!s_mipMapsWarmed && g_pGL) {
        static const uint16_t kPixels[4 * 4] = {};
        CM3DTexture2 warm(kPixels, 4, 4, "MipMapWarmUp", GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_LINEAR_MIPMAP_LINEAR,
                          GL_LINEAR, MIPMAP_GENERATE);
        s_mipMapsWarmed = true;
    }
    return true;
}

void CGSMenu::Update() {
    // Both flags in one frame restore once: each restore starts the sound engine again.
    bool restore = false;
    if (g_from_and_interrupt) {
        g_from_and_interrupt = false;
        restore = true;
    }
    if (state_tqlive) {
        appDebugLog("GAME>>>>>>", "back from the community screens: restoring the menus");
        state_tqlive = false;
        restore = true;
    }
    if (restore)
        InterruptManager();
    if (CMenuFactory* menus = m_pGame->GetMenuFactory())
        menus->UpdateMenu();
}

void CGSMenu::Render() {
    if (CMenuFactory* menus = m_pGame->GetMenuFactory())
        menus->PaintMenu();
}

void CGSMenu::InterruptManager() {
    m_pGame->SoundInitialize(true);
    if (CSoundManager* sound = m_pGame->GetSoundManager())
        sound->PlayMusic(4, true);
    if (CMenuFactory* menus = m_pGame->GetMenuFactory()) {
        if (menus->m_currentMenu == 125) {
            isballScreen = false;
            menus->ChangeMenu(11, 0);
        } else {
            menus->ChangeMenu(menus->m_currentMenu, 0);
        }
    }
    LoadLanguageFonts(m_pGame);
    if (CMenuFactory* menus = m_pGame->GetMenuFactory())
        menus->InitMenusFont();
}
