// The last creation steps: the league carousel (93), the three first-club offers (94) and the offering
// club's squad (105). Made by RegisterHeroCreateMenus.
#pragma once

#include "career/HeroCreateRules.h"
#include "data/DataBaseRecords.h"
#include "menus/CheatMode.h"
#include "menus/ListMenus.h"
#include "menus/PlayerCard.h"

#include <string>

class CBecomeLegend;
class CFormationPreview;

// Menu 93: ten league countries swiped past a cursor; the clubs of the league under it below.
class CBALLeagueSelectionMenu : public CMainMenu {
public:
    explicit CBALLeagueSelectionMenu(CMenuFactory* factory);
    ~CBALLeagueSelectionMenu() override;
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void Update() override;
    void UpdateTouchpad() override;
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    void OnItemPressed() override { GoNext(); }
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // The league row under the cursor (0-9).
    int Row() const;

    HeroCreateRules::Carousel m_carousel;
    bool m_down = false;
    int m_lastH = -1, m_lastV = -1;
};

// Menu 94: three clubs offer the hero his first contract; their squads can be looked at.
class CBALOfferSelectionMenu : public CMenu {
public:
    explicit CBALOfferSelectionMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void UpdateTouchpad() override;
    void OnItemMoveLeft() override { ViewSquad(0); }
    void OnItemMoveRight() override { ViewSquad(1); }
    void OnItemPageUp() override { ViewSquad(2); }
    void OnItemPressed() override {}
    void GoNext() override;
    void GoBack() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // Draws three offers from clubs with room and stores their ids in the career.
    void GenAndCheckOfferTeam();
    void ViewSquad(int offer);
    // Whether fresh offers are drawn on the next entry (set by the league choice and by back, cleared
    // by the squad view).
    static bool s_newOffers;

    int m_offers[3] = {-1, -1, -1};
    bool m_offersDrawn = false;
    CBecomeLegend* m_pCareer = nullptr;
    int m_nameScroll = 0;
    int m_viewSquad = -1;
    bool m_ready = true;
};

// Menu 105: the offering club's squad, its formation or a three-page card of the player under the cursor.
class CBaLViewOfferMenu : public CMenu {
public:
    static constexpr int kSquad = 30;
    static constexpr int kToggleFrames = 10;
    explicit CBaLViewOfferMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void Update() override;
    void UpdateKeypad() override {}
    void UpdateTouchpad() override;
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void OnItemMoveLeft() override { m_card.PageLeft(); }
    void OnItemMoveRight() override { m_card.PageRight(); }
    void OnItemPageDown() override;
    void OnItemPressed() override {}
    void GoBack() override;
    void GoNext() override {}
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    int VisibleRows() const;
    void ShowSelected();

    int m_team = -1;
    int m_count = 0;
    _PlayerDataBase m_squad[kSquad] = {};
    SPlayerExDatabase m_records[kSquad] = {};
    int m_slotFlags[11] = {};
    int m_top = 0;
    int m_cursor = 0;
    int m_nameScroll = 0;
    CPlayerCard m_card;
    CFormationPreview* m_pFormation = nullptr;
    bool m_formationView = true;
    bool m_toggleDone = true;
    int m_toggleCount = 0;
    bool m_listDrag = false, m_cardDrag = false;
    int m_anchorX = 0, m_anchorY = 0;
    CCheatBanner m_cheat;
    // Set on entry when the mode word or the offer slot names no squad: the next frame goes back.
    bool m_leave = false;
};
