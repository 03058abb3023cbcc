// The created footballer's clubs on screen: the season end's transfer choice (menu 97), the transfer's
// result (98), both closing the season once into the next, and his club history (99). Registered by
// RegisterHeroSeasonMenus.
#pragma once

#include "career/HeroSeasonRules.h"
#include "menus/ListMenus.h"
#include "menus/StandingsRules.h"

#include <string>
#include <vector>

class CBecomeLegend;
class CFont;

namespace HeroSeasonRules {
// Closes the season with InitNextYear when it is over, so a second press, a re-entry or a reload on
// the season's screens never closes it twice (logged). True when this call closed it.
bool CloseSeasonOnce(CBecomeLegend* career);
} // namespace HeroSeasonRules

// The five figures of a season or a career (99 and 129): slot 12's marks of goals, assists, rating, red
// and yellow cards at iconX[i], iconY, and the values centred at valueX[i], valueY, the rating in tenths;
// design units.
struct HeroFigures {
    int values[5];
    int iconX[5], iconY;
    int valueX[5], valueY;
};
void DrawHeroFigures(CGraphics* g, CMenuFactory* factory, CFont* font, const HeroFigures& f, int language);

// Menu 97: ask for a transfer (the club choice in mode 24) or stay (the season closes, then the hub).
class CBaLTransferPopupMenu : public CPagedMenu {
public:
    static constexpr int kMenuId = 97;
    static constexpr int kAskItem = 0, kStayItem = 1;
    static const int kItems[2];

    explicit CBaLTransferPopupMenu(CMenuFactory* factory);
    void OnEnter() override;
    void OnItemPressed() override { GoNext(); }
    // The touched item acts at once.
    void GoNext() override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
};

// Menu 98: the requested club's answer (1613 accepted, 1614 refused); OK closes the season.
class CBaLTransferResultMenu : public CMainMenu {
public:
    static constexpr int kMenuId = 98;

    explicit CBaLTransferResultMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override { GoNext(); }
    void GoNext() override;
    void GoBack() override {}
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    // result (1 accepted, 0 refused).
    void Describe(std::string& out) const override;

    int m_result = 0;
};

// Menu 99: the career's totals and five seasons of club history at a time, the first of them slid by
// the finger or the keys.
class CBaLTransferInfoMenu : public CMainMenu {
public:
    static constexpr int kMenuId = 99;

    explicit CBaLTransferInfoMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void UpdateTouchpad() override;
    // Later seasons (up) or earlier ones (down), sound 373 when the rows moved; the keys follow them.
    void OnItemSlideUp();
    void OnItemSlideDown();
    void OnItemMoveDown() override { OnItemSlideUp(); }
    void OnItemMoveUp() override { OnItemSlideDown(); }
    void OnItemPressed() override { GoNext(); }
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    // records, first_row, first_season (of the first kept record), totals (goals, assists, rating,
    // red, yellow) and labels (the five rows' season labels).
    void Describe(std::string& out) const override;

    std::vector<BaLHeroStatistic> m_history;
    HeroSeasonRules::HistoryTotals m_totals;
    int m_firstRow = 0;
    int m_firstSeason = 0;
    StandingsRules::Drag m_drag;
};
