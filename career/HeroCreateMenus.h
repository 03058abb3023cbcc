// The first screens of creating a hero: the career rules (88), the create-hero choice (132), the name
// entry with its keyboard (89) and invalid-name popup (90), and the nationality grid (127). Built by the
// menu factory through RegisterHeroCreateMenus; the later steps are in HeroLookMenus and HeroOfferMenus.
#pragma once

#include "menus/NameEntry.h"
#include "menus/ListMenus.h"
#include "career/HeroStart.h"
#include "menus/MenuFactory.h"

#include <memory>
#include <string>

// Registers the makers of menus 88-94, 105, 127 and 132.
void RegisterHeroCreateMenus();


// Menu 88: four pages of rules creeping up by themselves, dragged by a finger.
class CBecomeLegendRulesMenu : public CMenu {
public:
    static constexpr int kPages[4] = {2062, 1977, 1980, 1981};
    explicit CBecomeLegendRulesMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void UpdateTouchpad() override;
    void OnItemPressed() override { GoNext(); }
    void GoNext() override;
    void GoBack() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // One frame of the creep: up by one, from the bottom again once the last line has passed, never
    // lower than 160.
    static int Creep(int offset, int lines);

    int m_offset = 150;
    int m_lines = 0;
    int m_lastY = -1;
};

// Menu 89: the hero's name with the keyboard that types it.
class CBecomeLegendRegisterMenu : public CNameEntryMenu {
public:
    explicit CBecomeLegendRegisterMenu(CMenuFactory* factory);
    ~CBecomeLegendRegisterMenu() override;
    void OnEnter() override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;

    bool CheckValidRegisterName() const;

protected:
    void Confirm() override;
    void Leave() override;
};

// Menu 90: the name is not valid; OK or back returns to the name entry.
class CBecomeLegendIllegalPopupMenu : public CNameRulesPopupMenu {
public:
    explicit CBecomeLegendIllegalPopupMenu(CMenuFactory* factory);
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
};

// Menu 132: a new hero or a copied footballer (mode 67); for a copy, his own club or a league (68).
class CBaLCreateHeroMenu : public CPagedMenu {
public:
    explicit CBaLCreateHeroMenu(CMenuFactory* factory);
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override { GoNext(); }
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
};

// Menu 127: the national teams' flags, a page a grid row; the chosen one is the hero's nation.
class CBaLNationalityMenu : public CMenu {
public:
    explicit CBaLNationalityMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void Update() override;
    void UpdateTouchpad() override;
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    // Keys: left and right step through the flags of the region shown, up and down to the region
    // before or after.
    bool TakeKeyStep(unsigned step) override;
    void OnItemPressed() override {}
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // The factory's shared choice record.
    CMenuFactory::STeamInfoRecord& GetCurTeamValue() { return m_pFactory->m_teamInfo[2]; }
    // The cursor from the grid, the team from the grid's cell (kept while new teams are unlocked).
    void RefreshChoice();
    int Columns() const;
    int GridTop() const;

    int m_slide = 0;
    int m_prevRow = 0;
    int m_prevCol = 0;
};
