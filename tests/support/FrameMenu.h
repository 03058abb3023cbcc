// What the menu tests and benchmark share: a new-style menu drawing the whole common frame, and a
// game given a menu factory with every menu loaded. Header only.
#pragma once

#include "app/Game.h"
#include "menus/Menu.h"
#include "menus/MenuFactory.h"

#include <memory>

// A new-style menu with the whole common frame: background, title bar, back and next buttons, ticker.
class FrameMenu : public CMenu {
public:
    explicit FrameMenu(CMenuFactory* f) : CMenu(f) {}
    int Load() override { return 1; }
    void OnEnter() override { CMenu::OnEnter(); }
    void OnExit() override {}
    void OnItemPressed() override {}
    void GoBack() override {}
    void GoNext() override {}
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1376); }
    void DrawItems(CGraphics*) override {}
    static std::unique_ptr<CMenu> Make(CMenuFactory* f) { return std::make_unique<FrameMenu>(f); }
};

// A new-style id drawn over the default background.
constexpr int kFrameMenu = 84;

// Hands game a menu factory with its resources and every menu loaded, as at start-up; the factory.
inline CMenuFactory* LoadAllMenus(CGame* game) {
    game->SetMenuFactory(std::make_unique<CMenuFactory>(game->GetMenuHost(), game->GetM3DDevice2()));
    CMenuFactory* menus = game->GetMenuFactory();
    menus->LoadResource();
    while (menus->LoadMenus()) {
    }
    return menus;
}
