// The trophy state hands its frames to the menu factory.
#include "app/states/GSTrophy.h"

#include "app/Game.h"
#include "menus/MenuFactory.h"

// Forwards updates and painting to the game's menu factory, looked up on every call and skipped
// while there is none. InitiaState's LoadResource is paired with the destructor's FreeResource, so
// the resources last as long as the state.
CGSTrophy::~CGSTrophy() {
    if (CMenuFactory* menus = m_pGame->GetMenuFactory())
        menus->FreeResource();
}

bool CGSTrophy::InitiaState() {
    if (CMenuFactory* menus = m_pGame->GetMenuFactory())
        menus->LoadResource();
    return true;
}

bool CGSTrophy::InitiaOthers() {
    m_pGame->m_bRandomMatch = false;
    return true;
}

void CGSTrophy::Update() {
    if (CMenuFactory* menus = m_pGame->GetMenuFactory())
        menus->UpdateMenu();
}

void CGSTrophy::Render() {
    if (CMenuFactory* menus = m_pGame->GetMenuFactory())
        menus->PaintMenu();
}
