// The menu factory as the game object uses it: the current menu, switching by id, the shared
// menu resources and the menu music. The menus themselves are not built yet.
#pragma once

#include "menus/TouchList.h"

class CGame;
class CM3DDevice2;

class CMenuFactory {
public:
    CMenuFactory(CGame* game, CM3DDevice2*) : m_pGame(game) {}

    // Switches to menu id with the given focus item; the last two arguments are unused.
    void ChangeMenu(int id, int, int, int) {
        m_previousMenu = m_currentMenu;
        m_currentMenu = id;
    }
    void BackMenu() {}
    // No menu exists to load yet: loading is done.
    bool LoadMenus() { return false; }
    void LoadResource() {}
    // Starts the animation of the focus frame shared by the menus; there is none yet.
    void UpdateSelectFrameAnimation() {}
    void FreeResource() {}
    void PlayMusic(bool) {}
    void UpdateMenu() {}
    void PaintMenu() {}
    // The current menu's enter hook; no menu objects exist yet.
    void EnterCurrentMenu() {}
    // The touch regions of a list number (a menu id, 136 language, 137 sound, 138-140 match);
    // none are loaded until the menus exist.
    TouchList GetTouchList(int, int) const { return {}; }

    CGame* m_pGame;
    int m_currentMenu = 0;
    int m_previousMenu = -1;
    bool m_bRedrawAll = false;
    bool m_bMainMenuBack = false;
};
