// The menus that start a cup or league: the competition choice (12), the save slot (13) with its
// overwrite question (14), the competition settings (125), the manual groups (17) and the next match (18).
#pragma once

#include "menus/CheatMode.h"
#include "menus/ListMenus.h"
#include "menus/Menu.h"

#include <cstdint>
#include <set>
#include <vector>

class IMatchRuler;
class CGLImage;

// The competitions' own tables, by competition type 0-16 (and index 0-27 for the trophy frames).
namespace CupLeagueTables {
constexpr int kTypes = 17;
// The name text of a type 0-16; -1 outside.
int NameText(int type);
// Team count and number of games of a type 0-16; 0 outside.
int TeamCount(int type);
int GameCount(int type);
// Frame of the cups sprite for a competition index 0-27; 0 outside.
int TrophyFrame(int index);
// Horizontal shift of the centre trophy in screen pixels; 0 outside 0-19.
int CentreShift(int type);
} // namespace CupLeagueTables

// Menu 12: the carousel of cups (types 0-5) or leagues (6-16).
class CCupLeagueModeMenu : public CMenu {
public:
    explicit CCupLeagueModeMenu(CMenuFactory* factory) : CMenu(factory) {}
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void Update() override;
    void UpdateTouchpad() override;
    void OnItemMoveLeft() override { OnItemPageDown(); }
    void OnItemMoveRight() override { OnItemPageUp(); }
    // Keys: left and right turn the carousel as a swipe does (the competition in the middle is the one
    // chosen); up and down do nothing.
    bool TakeKeyStep(unsigned step) override;
    // Next (page up) and previous (page down) competition, wrapping inside the page.
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    void OnItemPressed() override { GoNext(); }
    void GoBack() override;
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics*) override {}
    void DrawItems(CGraphics* g) override;

    // The drag of the carousel at layout point (x, y); the release ends it (a fling when quick).
    void TouchHeld(int x, int y, bool moved);
    void TouchRelease();
    // One frame of a running fling.
    void StepFling();
    int CurrentType() const { return m_iFirstType + m_iPageFocus; }

    int m_iPage = 0;
    int m_iFirstType = 0;
    int m_iCount = 6;
    int m_iTitle = 102;
    int m_iPageFocus = 0;
    int m_iDragOffset = 0;
    int m_iDragAnchor = 0;
    int m_iTouchStartX = 0;
    int m_iTouchFrames = 0;
    bool m_bTracking = false;
    bool m_bFling = false;
    int m_iFlingDir = 0;
    int m_iFlingSteps = 0;
    int m_iFrame = 0;

private:
    void SetPage(int page);
    void DrawTrophy(CGraphics* g, int type, int x, int y);
};

// Menu 13: a new competition of the chosen type or the saved one, with the saved one's summary.
class CLoadArchiveMenu : public CPagedMenu {
public:
    explicit CLoadArchiveMenu(CMenuFactory* factory) : CPagedMenu(factory) { m_bShowNext = false; }
    int Load() override { return 1; }
    void OnEnter() override;
    void OnItemPressed() override { GoNext(); }
    void UpdateTouchpad() override { CMenu::UpdateTouchpad(); }
    void GoBack() override;
    void GoNext() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1835); }
    void DrawItems(CGraphics* g) override;

    bool m_bSummary = false;
    bool m_bHasSaved = false;
    bool m_bNoData = false;
    uint16_t m_savedTeam = 0xFFFF;
    IMatchRuler* m_pLoaded = nullptr;
    int m_iLoadedType = -1;

private:
    void CloseOverlay();
    void DrawNoData(CGraphics* g);
    void DrawTournamentInfo(CGraphics* g);
};

// Menu 14: whether a new competition overwrites the saved one.
class CLoadConfirmMenu : public CMenu {
public:
    explicit CLoadConfirmMenu(CMenuFactory* factory) : CMenu(factory) {}
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void Update() override;
    void OnItemPressed() override { GoNext(); }
    void GoBack() override;
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1835); }
    void DrawItems(CGraphics* g) override;
};

// The corner size of the hidden taps on the competition screens (the career hubs use larger ones).
constexpr int kCupCheatCorner = 40;

// Menu 125: match length, difficulty, ball, auto-save and (new cups 0-2) the team pick.
class CCupLeagueSettingsMenu : public CMenu {
public:
    static constexpr int kRows = 5;
    static constexpr int kBalls = 17;
    // {first index, value count} of each row into kStrings.
    static constexpr int kItems[kRows][2] = {{0, 4}, {6, 5}, {12, 13}, {26, 2}, {29, 2}};
    static constexpr int kStrings[32] = {99,   22,   23,   24,   25,   256,  100,  26,   27,   28,   29,
                                         30,   1484, 1485, 1486, 1487, 1488, 1489, 1490, 1491, 1492, 1493,
                                         1494, 1495, 1496, 1496, 1598, 1393, 1927, 217,  31,   256};

    explicit CCupLeagueSettingsMenu(CMenuFactory* factory) : CMenu(factory) {}
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void UpdateTouchpad() override;
    void OnItemMoveDown() override;
    void OnItemMoveLeft() override { Step(-1); }
    void OnItemMoveRight() override { Step(1); }
    void OnItemPageUp() override;
    void OnItemPageDown() override {}
    void OnItemPressed() override {}
    void GoBack() override;
    void GoNext() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1840); }
    void DrawItems(CGraphics* g) override;

    // The previous menu is one of the set-up screens (13, 14, 16, 17, 86, 88).
    bool IsBeforeGameSetting() const;
    // The current competition type offers the manual team pick (0-2).
    static bool IsManualCup();
    // A release at layout point (x, y) for the hidden sequence (a Master League's fifth length).
    void TapRelease(int x, int y);
    int RowCount() const { return m_iRowCount; }
    // The row's arrow held under the finger (the picker closed): -1 none, 0 the left one, 1 the right.
    int HeldArrow(int row) const;

    int m_iValue[kRows] = {};
    int m_rows[kRows][2] = {};
    int m_iRowCount = 4;
    bool m_bBeforeGame = false;
    bool m_bFirstRowsEditable = false;
    bool m_bBallScreen = false;
    int m_iBallAnim = 0;
    CCheatTapBuffer m_taps;

private:
    void Step(int delta);
    void OpenBallPicker();
    void DrawItem(CGraphics* g, int row, bool focused, int dy);
    void DrawBallPicker(CGraphics* g);
};

// Menu 17: the group slots of a new cup filled by hand (types 0-2).
class CManualGroupMenu : public CMenu {
public:
    static constexpr uint16_t kEmpty = 406;
    explicit CManualGroupMenu(CMenuFactory* factory) : CMenu(factory) {}
    ~CManualGroupMenu() override;
    int Load() override;
    void OnEnter() override;
    void OnExit() override;
    void Update() override;
    void UpdateTouchpad() override;
    void OnItemMoveUp() override {}
    void OnItemMoveDown() override;
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    void OnItemPressed() override {}
    void GoBack() override;
    void GoNext() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1681); }
    void DrawItems(CGraphics* g) override;
    // The next and previous team of the cursor's area.
    virtual void OnMoveUp();
    virtual void OnMoveDown();

    bool IsAllTeamSelect() const;
    bool IsAllTeamUnSelect() const;
    // Fills every empty slot from the pool; with no team placed before, the slots are then shuffled.
    void RandomAll();
    // The team under the cursor.
    int CursorTeam() const;

    std::vector<uint16_t> m_slots;
    std::set<uint16_t> m_chosen;
    std::set<uint16_t> m_pool;
    uint16_t m_userTeam = kEmpty;
    int m_iGroupPage = 0;
    int m_iGroupCount = 8;
    int m_iSlotFocus = 0;
    int m_iFirstArea = 0;
    int m_iAreaCount = 4;
    int m_iBlink = 0;
    // Drag of the team strip (horizontal) and the area strip (vertical).
    bool m_bTracking = false;
    bool m_bHorizontal = false;
    int m_iAnchorX = 0, m_iAnchorY = 0, m_iStartX = 0, m_iStartY = 0;
    int m_iOffset = 0, m_iTouchFrames = 0, m_iLatch = 0;
    bool m_bFling = false;
    int m_iFlingDir = 0, m_iFlingSteps = 0;

private:
    void ReadCursor();
    void TouchHeld(int x, int y, bool moved);
    void TouchRelease(int x, int y);
    void StepFling();
    CGLImage* m_pFlagShadow = nullptr;
};

// Menu 18: every fixture of the round, scrolling by itself, before the kit choice.
class CNextMatchMenu : public CMenu {
public:
    explicit CNextMatchMenu(CMenuFactory* factory) : CMenu(factory) {}
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void UpdateTouchpad() override;
    void OnItemPressed() override { GoNext(); }
    void GoBack() override;
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;

    // The line height in screen pixels and the first line of a restart.
    static int LineHeight();
    static int RestartLine();
    // One frame's wrap of the scroll: the grouped list moves its first line, the other keeps the
    // scroll within the window and the list's height.
    void WrapScroll();

    std::vector<std::pair<uint16_t, uint16_t>> m_fixtures;
    bool m_bGrouped = false;
    int m_iScroll = 0;
    int m_iFirstLine = 0;
    int m_iLastTouchX = 0, m_iLastTouchY = 0;

private:
    void DrawGroupListLine(CGraphics* g, int line, int x, int y);
    void DrawMatchLine(CGraphics* g, int fixture, int x, int y);
};

// Registers menus 12, 13, 14, 17, 18, 19 and 125.
void RegisterCupLeagueMenus();
