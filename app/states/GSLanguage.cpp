// The language choice runs the language menu of the menu factory.
#include "app/states/GSLanguage.h"

#include "app/AppPlaybook.h"
#include "app/Game.h"
#include "menus/MenuFactory.h"

bool CGSLanguage::Initialize() {
    // A first start and a return from an interruption share one path, so both end in a freshly
    // opened language menu.
    InterruptManager();
    return true;
}

void CGSLanguage::InterruptManager() {
    if (CMenuFactory* menus = m_pGame->GetMenuFactory())
        menus->ChangeMenu(kLanguageMenu, 0, 0, 0);
    m_phase = PhaseRunning;
}

void CGSLanguage::Update() {
    if (g_from_and_interrupt) {
        // The menu is reopened before the flag drops, and the update below already runs on it in
        // the same frame.
        InterruptManager();
        g_from_and_interrupt = false;
    }
    if (CMenuFactory* menus = m_pGame->GetMenuFactory())
        menus->UpdateMenu();
}

void CGSLanguage::Render() {
    if (CMenuFactory* menus = m_pGame->GetMenuFactory())
        menus->PaintMenu();
}
