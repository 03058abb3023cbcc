// The created footballer's growth screen (menu 96: his growth points spent on 22 abilities, four rows at
// a time, with his card beside) and the growth popup (menu 101: the call-up and the new special skills a
// commit brought). Registered by RegisterCareerMenus through RegisterHeroSeasonMenus.
#pragma once

#include "career/HeroSeasonRules.h"
#include "menus/ListMenus.h"
#include "menus/PlayerCard.h"

#include <string>
#include <vector>

class CBecomeLegend;

class CBALPlayerGrowthMenu : public CMainMenu {
public:
    static constexpr int kMenuId = 96;
    // kGrowthAbilityTitle: the labels of the 22 abilities.
    static constexpr int kFirstAbilityText = 1433;

    explicit CBALPlayerGrowthMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    // A fresh working sheet from the hero, list at its top, the card on his profile.
    void OnEnter() override;
    void OnExit() override {}
    void Update() override;
    // The base's touch, then: while pressed, every frame each plus (kind 2) or minus (kind 1) box under
    // the finger moves a point of its row; list drags slide the rows, card drags turn the card.
    void UpdateTouchpad() override;
    // A point into (right) or out of (left) the focused row's ability.
    void OnItemMoveRight() override;
    void OnItemMoveLeft() override;
    // The keys walk the four rows and slide the list at their ends.
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void OnItemPressed() override {}
    void OnItemPageUp() override {}
    void OnItemPageDown() override {}
    // The slides of the list (+1 later abilities); sound 373 when the top moved.
    void OnItemSlideUp();
    void OnItemSlideDown();
    // Commits the sheet; the popup follows a call-up or a new skill, else the hub.
    void GoNext() override;
    // The hub; the sheet is dropped and the hero keeps what he had.
    void GoBack() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    // points, top, focus, page and rows (value/progress of the four shown abilities).
    void Describe(std::string& out) const override;

    CBecomeLegend* m_career = nullptr;
    HeroSeasonRules::GrowthSheet m_sheet;
    int m_listTop = 0;
    CPlayerCard m_card;
    bool m_listDrag = false, m_cardDrag = false;
    int m_touchX = 0, m_touchY = 0;

private:
    // The ability of the focused row, -1 without one.
    int FocusedAbility() const;
    void Play(int sound);
    void DrawRow(CGraphics* g, int row, int ability);
};

class CBaLGrowthPopupMenu : public CMainMenu {
public:
    static constexpr int kMenuId = 101;

    explicit CBaLGrowthPopupMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    // The skills list rebuilt from the hero's new skills when the mode word names one.
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override { GoNext(); }
    void GoBack() override {}
    // Clears the hero's new-skill flags, then the hub.
    void GoNext() override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    // mode and skills (comma-separated).
    void Describe(std::string& out) const override;

    int m_mode = 0;
    std::vector<int> m_skills;
};

// The makers of menus 96-101, 129 and 131 (called by RegisterCareerMenus).
void RegisterHeroSeasonMenus();
