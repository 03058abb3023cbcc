// The sound-choice state runs the sound question of the menu factory.
#include "app/states/GSSound.h"

#include "app/Game.h"
#include "menus/MenuFactory.h"

bool CGSSound::InitiaOthers() {
    if (CMenuFactory* menus = m_pGame->GetMenuFactory())
        menus->ChangeMenu(kSoundMenu, 0);
    return true;
}

void CGSSound::Update() {
    if (CMenuFactory* menus = m_pGame->GetMenuFactory())
        menus->UpdateMenu();
}

void CGSSound::Render() {
    if (CMenuFactory* menus = m_pGame->GetMenuFactory())
        menus->PaintMenu();
}
