// The loading menu (128) of a match: the menu background, the title, the loading progress as a bar
// and the "Loading" spinner. Registered in the menu factory's maker table by RegisterMatchMenus.
#include "app/states/GSMatchPlaying.h"

#include "app/Game.h"
#include "app/Global.h"
#include "engine/draw2d/Graphics.h"
#include "engine/sprite/Sprite.h"
#include "menus/Menu.h"
#include "menus/MenuFactory.h"

class CLoadingMenu : public CMenu {
public:
    static constexpr int kTitleText = 260;
    // The bar in the 480x320 design space.
    static constexpr int kBarX = 90, kBarY = 250, kBarW = 300, kBarH = 10;

    explicit CLoadingMenu(CMenuFactory* factory) : CMenu(factory) {
        m_bShowNext = false;
        m_bShowBack = false;
        m_bShowTicker = false;
        m_nItemCount = 0;
    }
    ~CLoadingMenu() override { delete m_pSpinner; }

    int Load() override { return 1; }
    void OnEnter() override {
        CMenu::OnEnter();
        InitMenuFont();
        m_nFocus = -1;
        if (!m_pSpinner) {
            m_pSpinner = new ASprite("Loading", 1.0f, 1, false);
            m_pSpinner->SetCurrentAnimation(0, 0, true);
        }
    }
    // The spinner goes with the screen: the match frees what the loading screen needed.
    void OnExit() override {
        delete m_pSpinner;
        m_pSpinner = nullptr;
    }
    void OnItemPressed() override {}
    // The loading screen never leaves by itself; shown as help, back returns to the title menu.
    void GoBack() override {
        if (isHelp)
            m_pFactory->ChangeMenu(0, 0);
    }
    void GoNext() override {}
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, kTitleText); }
    void DrawItems(CGraphics* g) override {
        m_nProgress = CurrentProgress();
        g->m_color = 0xFF202020u;
        g->FillRect(kBarX, kBarY, kBarW, kBarH);
        g->m_color = 0xFFF0C020u;
        g->FillRect(kBarX, kBarY, kBarW * m_nProgress / 100, kBarH);
        g->m_color = 0xFFFFFFFFu;
        if (m_pSpinner)
            m_pSpinner->PaintAndUpdateCurrentAnimation(g, 0, kBarX + kBarW / 2, kBarY - 30, 0, 0, 0);
    }

    // The progress word: the running match's loading progress, 0-100.
    int m_nProgress = 0;

private:
    static int CurrentProgress() {
        CGame* game = GameApp();
        auto* match = game ? dynamic_cast<CGSMatchPlaying*>(game->GetCurrenState()) : nullptr;
        return match ? match->LoadingProgress() : 0;
    }

    ASprite* m_pSpinner = nullptr;
};

void RegisterMatchMenus() {
    MenuMakers::Set(CGSMatchPlaying::kMenuLoading, [](CMenuFactory* f) -> CMenu* { return new CLoadingMenu(f); });
}
