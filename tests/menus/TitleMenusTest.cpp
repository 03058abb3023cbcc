// The title, play and language menus' rules, the flag cells and the team grid's geometry, the ball
// mesh table, the web links, the match set-up reset, and the menu-script suite of tests/menus/scripts.
#include "tests/support/BuildPaths.h"
#include "tests/draw2d/RecordingGraphics.h"
#include "tests/menus/MenuTestHost.h"
#include "tests/support/GameSurface.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include "app/GameState.h"
#include "core/PlatformServices.h"
#include "data/TeamMatrix.h"
#include "data/Tournament.h"
#include "engine/font/Font.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/GameModeMenu.h"
#include "menus/MenuFlags.h"
#include "menus/TitleMenus.h"
#include "menus/VersusBadge.h"
#include "menus/WebLinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

TEST(MenuFlags, CellOfTeams) {
    const struct {
        int team, atlas, column, row;
    } cases[] = {
        {0, 0, 0, 0},    {8, 0, 8, 0},    {9, 0, 0, 1},     {82, 0, 1, 9},   {83, 0, 0, 10},
        {127, 0, 8, 14}, {128, 1, 0, 0},  {137, 1, 9, 0},   {405, 1, 7, 27}, {406, 1, 9, 27},
        {-1, -1, 0, 0},  {-50, -1, 0, 0}, {407, -1, 0, 0},  {1000, -1, 0, 0},
    };
    for (const auto& c : cases) {
        const MenuFlags::SFlagCell cell = MenuFlags::CellOf(c.team);
        EXPECT_EQ(cell.atlas, c.atlas) << "team " << c.team;
        if (c.atlas >= 0) {
            EXPECT_EQ(cell.column, c.column) << "team " << c.team;
            EXPECT_EQ(cell.row, c.row) << "team " << c.team;
        }
    }
}

TEST(MenuFlags, AreasOfTeamsAndBack) {
    const struct {
        int team, area, index;
    } cases[] = {{0, 0, 0}, {35, 0, 35}, {36, 1, 0}, {74, 4, 0}, {76, 4, 2}, {405, 15, 28}};
    for (const auto& c : cases) {
        int area = -9, index = -9;
        ASSERT_TRUE(MenuFlags::GetAreaIndexByTeamID(c.team, area, index)) << c.team;
        EXPECT_EQ(area, c.area) << c.team;
        EXPECT_EQ(index, c.index) << c.team;
        // The area's team at that index is the team again.
        EXPECT_EQ(MenuFlags::TeamOfArea(area, index), c.team);
    }
    for (int team : {406, 1000, -1}) {
        int area = -9, index = -9;
        EXPECT_FALSE(MenuFlags::GetAreaIndexByTeamID(team, area, index));
        EXPECT_EQ(area, -9);
        EXPECT_EQ(index, -9);
    }
    int total = 0;
    for (int a = 0; a < MenuFlags::kAreaCount; ++a)
        total += MenuFlags::AreaCount(a);
    EXPECT_EQ(total, 406);
    // The n-th side of an area is drawn with its own flag; a negative area has no team.
    EXPECT_EQ(MenuFlags::TeamOfArea(4, 2), 76);
    EXPECT_EQ(MenuFlags::TeamOfArea(-1, 3), -1);
}

TEST(MenuFlags, GridGeometry) {
    EXPECT_EQ(MenuFlags::GridStep(7), 112);
    EXPECT_EQ(MenuFlags::GridLeft(512, 7), 512 - 381);
    EXPECT_EQ(MenuFlags::GridStep(1), 0);
    EXPECT_EQ(MenuFlags::GridStep(0), 0);
    const struct {
        int x, y, columns, teams, cell;
    } hits[] = {
        {0, 0, 7, 42, 0},       {111, 0, 7, 42, 0},    {112, 0, 7, 42, 1},  {0, 82, 7, 42, 7},
        {700, 246, 7, 42, 27},  {784, 0, 7, 42, 7},    {785, 0, 7, 42, -1}, {0, 247, 7, 42, -1},
        {-1, 0, 7, 42, -1},     {0, -1, 7, 42, -1},    {300, 90, 7, 9, -1}, {300, 0, 7, 9, 2},
        {10, 10, 1, 42, -1},    {10, 10, 0, 42, -1},
    };
    for (const auto& h : hits)
        EXPECT_EQ(MenuFlags::GridHit(h.x, h.y, h.columns, h.teams), h.cell) << h.x << "," << h.y << " " << h.columns;
    EXPECT_EQ(MenuFlags::SelectedMarkFrame(2), 27);
    EXPECT_EQ(MenuFlags::SelectedMarkFrame(16), 23);
}

TEST(MenuHelpers, BallMeshNames) {
    const struct {
        int type, high;
        const char* name;
    } cases[] = {
        {0, 1, "football_360_01-05.mesh"},  {5, 0, "football_152_01-05.mesh"}, {6, 1, "football_360_06-12.mesh"},
        {12, 0, "football_152_06-12.mesh"}, {13, 1, "football_384_13.mesh"},   {13, 0, "football_184_13.mesh"},
        {16, 1, "football_392_14-17.mesh"}, {14, 0, "football_184_14-17.mesh"}, {17, 1, nullptr},
        {-1, 0, nullptr},
    };
    for (const auto& c : cases) {
        char buffer[32] = "untouched";
        EXPECT_EQ(CMenuFactory::GetBallNameByIndex(buffer, c.type, c.high), c.name ? 1 : 0) << c.type;
        EXPECT_STREQ(buffer, c.name ? c.name : "untouched") << c.type;
    }
}

TEST(WebLinks, LanguageKeysAndQueries) {
    const char* codes[] = {"EN", "BR", "FR", "DE", "IT", "SP", "CN"};
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(WebLinks::LanguageCode(i), codes[i]);
    for (int i : {-1, 7, 15, 16})
        EXPECT_STREQ(WebLinks::LanguageCode(i), "EN") << i;
    const std::string portal = WebLinks::Build(WebLinks::LINK_PORTAL, 3);
    EXPECT_NE(portal.find("?lg=DE&QPX=27121"), std::string::npos) << portal;
    EXPECT_NE(WebLinks::Build(WebLinks::LINK_TWITTER, 0).find("&t=twitter"), std::string::npos);
    EXPECT_NE(WebLinks::Build(WebLinks::LINK_FACEBOOK, 0).find("&t=facebook"), std::string::npos);
    const std::string promotion = WebLinks::Build(WebLinks::LINK_PROMOTION, 6);
    for (const char* key : {"from=", "game=", "op=", "game_type=", "lg=EN", "emb="})
        EXPECT_NE(promotion.find(key), std::string::npos) << key;
}

TEST(WebLinks, LogOnlyBrowserRecordsAndStartsNothing) {
    std::vector<std::string> seen;
    SetBrowserHook([](void* self, const char* url) { static_cast<std::vector<std::string>*>(self)->push_back(url); },
                   &seen);
    SetBrowserOpener("eleven-no-such-opener-on-path");
    SetBrowserLogOnly(true);
    // With log-only the missing opener is never tried.
    EXPECT_TRUE(nativeOpenBrowser("https://example.org/a"));
    SetBrowserLogOnly(false);
    EXPECT_FALSE(nativeOpenBrowser("https://example.org/b"));
    SetBrowserHook(nullptr, nullptr);
    SetBrowserOpener(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"https://example.org/a", "https://example.org/b"}));
}

// A host that records what the title menu ends and holds an AI manager.
class TitleHost : public MenuTestHost {
public:
    void EndNetworkGame() override { ++m_networkEnds; }
    void ClearMatchModeFlags() override { ++m_flagClears; }
    bool IsFromInterrupt() override { return m_interrupted; }
    CAIManager* GetAIManager() override { return m_ai; }
    int m_networkEnds = 0, m_flagClears = 0;
    bool m_interrupted = false;
    CAIManager* m_ai = nullptr;
};

class TitleMenu : public ::testing::Test {
protected:
    // Enters the title menu as a switch from prev would.
    void EnterFrom(int prev) {
        m_factory.m_previousMenu = prev;
        m_factory.m_currentMenu = 0;
        m_menu.OnEnter();
    }
    TitleHost m_host;
    CMenuFactory m_factory{&m_host, nullptr};
    CNewMainMenu m_menu{&m_factory};
};

TEST_F(TitleMenu, EnteringEndsWhatRanBefore) {
    m_factory.m_nMode = 35;
    EnterFrom(130);
    EXPECT_EQ(m_factory.m_nMode, -1);
    EXPECT_EQ(m_host.m_networkEnds, 1);
    EXPECT_EQ(m_host.m_flagClears, 1);
    EXPECT_EQ(m_menu.m_nItemCount, 8);
    EXPECT_EQ(m_menu.m_nPage, 0);
    EXPECT_FALSE(m_menu.m_bShowBack);
    EXPECT_FALSE(m_menu.m_bShowNext);
    EXPECT_EQ(m_menu.m_nPressedCommand, CMenu::kCommandNone);
}

TEST_F(TitleMenu, ReturnsKeepOrTurnThePage) {
    EnterFrom(130);
    m_menu.OnItemPageDown();
    m_menu.m_nFocus = 5;
    m_menu.OnExit();
    // Back from the about screen or the news: page and focus as they were, nothing ended.
    for (int from : {33, 110}) {
        m_factory.m_nMode = 7;
        EnterFrom(from);
        EXPECT_EQ(m_menu.m_nPage, 1) << from;
        EXPECT_EQ(m_menu.m_nFocus, 5) << from;
        EXPECT_EQ(m_factory.m_nMode, 7) << from;
        EXPECT_EQ(m_host.m_networkEnds, 1) << from;
    }
    // Back from the help screen: page 1 with its back button.
    EnterFrom(128);
    EXPECT_EQ(m_menu.m_nPage, 1);
    EXPECT_TRUE(m_menu.m_bShowBack);
    // After an interruption the page is not reset.
    m_host.m_interrupted = true;
    EnterFrom(130);
    EXPECT_EQ(m_menu.m_nPage, 1);
    EXPECT_EQ(m_host.m_networkEnds, 3);
}

// The keys walk the entries of the page shown (page 0's hidden entry passed over, its community button
// after them), right is page 0's arrow and left page 1's back button, each turning onto the first entry.
TEST_F(TitleMenu, KeysWalkThePagesEntriesAndTurnThePage) {
    EnterFrom(130);
    const struct {
        unsigned step;
        int page, focus;
    } walk[] = {{kStepDown, 0, 0},
                {kStepDown, 0, 1},
                {kStepDown, 0, 2},
                {kStepDown, 0, CNewMainMenu::kCommunity},
                {kStepDown, 0, 0},
                {kStepUp, 0, CNewMainMenu::kCommunity},
                {kStepLeft, 0, CNewMainMenu::kCommunity},
                {kStepRight, 1, 4},
                {kStepUp, 1, 7},
                {kStepDown, 1, 4},
                {kStepRight, 1, 4},
                {kStepLeft, 0, 0}};
    for (const auto& w : walk) {
        // A page turn runs its click effect first, as the arrow's tap does.
        m_menu.m_nClickEffect = -1;
        EXPECT_TRUE(m_menu.TakeKeyStep(w.step));
        EXPECT_EQ(m_menu.m_nPage, w.page) << "step " << w.step;
        EXPECT_EQ(m_menu.m_nFocus, w.focus) << "step " << w.step;
        EXPECT_EQ(m_menu.m_nTouchList, m_menu.m_nPage) << "the page's touch list";
    }
    EXPECT_FALSE(m_menu.m_bShowBack);
    menuCurMainPage = 0;
}

// The start's notices each show in turn: the key bindings' notice lists a few of the file's problems
// and a count of the rest, and is taken once; a confirm or back step lets go of the notice showing and
// brings the next.
TEST_F(TitleMenu, TheStartsNoticesAreReadOneAfterTheOther) {
    CNewMainMenu::SetKeyBindingProblems({"line 1: a", "line 2: b", "line 3: c", "line 4: d", "line 5: e", "line 6: f"});
    EnterFrom(130);
    EXPECT_EQ(m_menu.m_nNoticeText, CNewMainMenu::kKeysNoticeText);
    EXPECT_EQ(m_menu.m_noticeLines,
              (std::vector<std::string>{"line 1: a", "line 2: b", "line 3: c", "line 4: d", "... (+2)"}));
    EXPECT_TRUE(CNewMainMenu::TakeStartNotices().empty()) << "taken once";
    m_menu.QueueNotice({1514, {}, {}});
    m_menu.QueueNotice({1515, {}, {"x"}});
    const int shown[] = {1514, 1515, 0};
    for (int next : shown) {
        EXPECT_TRUE(m_menu.UpdateNotice());
        EXPECT_NE(m_menu.m_nNoticeText, next) << "the notice stays until let go of";
        m_factory.SetKeySteps(kStepConfirm);
        m_menu.UpdateNotice();
        EXPECT_EQ(m_menu.m_nNoticeText, next);
    }
    EXPECT_TRUE(m_menu.m_noticeLines.empty());
    EXPECT_FALSE(m_menu.UpdateNotice());
    CNewMainMenu::SetKeyBindingProblems({});
    EXPECT_TRUE(CNewMainMenu::TakeStartNotices().empty()) << "a good file leaves no notice";
}

// The language menu's two columns: up and down in reading order, left and right across the columns.
TEST(LanguageMenuKeys, LeftAndRightCrossTheColumns) {
    MenuTestHost host;
    CMenuFactory factory(&host, nullptr);
    CLanguageMenu menu(&factory);
    menu.m_nFocus = -1;
    const struct {
        unsigned step;
        int focus;
    } walk[] = {{kStepRight, 0}, {kStepRight, 4}, {kStepDown, 5}, {kStepLeft, 1}, {kStepDown, 2}, {kStepDown, 3},
                {kStepRight, 6}, {kStepDown, 0},  {kStepUp, 6},   {kStepLeft, 2}, {kStepLeft, 2}};
    for (const auto& w : walk) {
        EXPECT_TRUE(menu.TakeKeyStep(w.step));
        EXPECT_EQ(menu.m_nFocus, w.focus) << "step " << w.step;
    }
    EXPECT_FALSE(menu.TakeKeyStep(kStepConfirm));
}

TEST_F(TitleMenu, FocusStaysInItsRangeAndBackTurnsThePage) {
    EnterFrom(130);
    m_menu.m_nFocus = 10;
    for (int i = 0; i < 5; ++i)
        m_menu.OnItemMoveDown();
    EXPECT_EQ(m_menu.m_nFocus, 11);
    // The back key on page 1 turns to page 0; GoBack itself does nothing.
    m_menu.OnItemPageDown();
    m_menu.GoBack();
    EXPECT_EQ(m_menu.m_nPage, 1);
    // The factory's back key on the title menu: the focus on item 11, then GoNext.
    m_menu.m_nPressedCommand = 5;
    m_menu.m_nFocus = 11;
    m_menu.GoNext();
    EXPECT_EQ(m_menu.m_nPage, 0);
    EXPECT_FALSE(m_menu.m_bShowBack);
    // A pending back command at the end of its click effect becomes item 11, which turns the page.
    m_menu.OnItemPageDown();
    m_menu.m_nFocus = 11;
    m_menu.m_nPressedCommand = CMenu::kCommandBack;
    m_menu.m_nClickEffect = 0;
    m_host.Idle();
    m_menu.Update();
    EXPECT_EQ(m_menu.m_nPage, 0);
}

TEST(MatchSetup, ResetMatchSettingDrawsMoraleAndDayNight) {
    CAIManager ai;
    for (int i = 0; i < 20 && ai.InitializeAIManagerByStep() != 0; ++i) {
    }
    ASSERT_NE(ai.GetDevice(), nullptr);
    TitleHost host;
    host.m_ai = &ai;
    CMenuFactory factory(&host, nullptr);
    CTournament tournament;
    NewMatchInfo& info = ai.GetDevice()->GetNewMatchInfo();
    std::srand(7);
    std::set<std::vector<int>> draws;
    for (int dayNight : {0, 1, 2, 2, 2, 2}) {
        tournament.GetMainSetting().Set(kSetDayNight, dayNight);
        info.ballType = 4;
        info.weather = 2;
        factory.ResetMatchSetting();
        std::vector<int> morale;
        for (int side = 0; side < 2; ++side)
            for (const auto& entry : info.squad[side]) {
                EXPECT_GE(entry.condition, 0);
                EXPECT_LE(entry.condition, 4);
                morale.push_back(entry.condition);
            }
        draws.insert(morale);
        if (dayNight == 2)
            EXPECT_TRUE(info.dayNight == 0 || info.dayNight == 1);
        else
            EXPECT_EQ(info.dayNight, dayNight);
        EXPECT_EQ(info.ballType, 13);
        EXPECT_EQ(info.weather, 0);
        EXPECT_EQ(info.substitutions, 3);
    }
    EXPECT_GT(draws.size(), 1u);

    // The slots' formation offsets, goalkeeper kept.
    CTeam& home = ai.GetTeamManager()->GetTeam(0);
    for (int slot : {0, 1, 10})
        home.SlotFormation(slot).strategyOffset[0] = 5;
    factory.ClearPlayerFormationOffset();
    EXPECT_EQ(home.SlotFormation(0).strategyOffset[0], 5);
    EXPECT_EQ(home.SlotFormation(1).strategyOffset[0], 0);
    EXPECT_EQ(home.SlotFormation(10).strategyOffset[0], 0);
}

// The flags drawn from the atlases this build made.
class FlagDrawing : public GameSurface {
protected:
    void SetUp() override {
        GameSurface::SetUp();
        m_game->SetMenuFactory(std::make_unique<CMenuFactory>(m_game->GetMenuHost(), m_game->GetM3DDevice2()));
        m_menus = m_game->GetMenuFactory();
        m_menus->LoadResource();
        // A menu test that entered a flag page without leaving it keeps the matrix: these pages build
        // their own.
        CTeamMatrix::Destory();
    }
    void TearDown() override {
        CTeamMatrix::Destory();
        GameSurface::TearDown();
    }
    CMenuFactory* m_menus = nullptr;
};

TEST_F(FlagDrawing, FlagsComeFromTheirCells) {
    ASSERT_TRUE(m_menus->IsFlagAtlasLoaded(0));
    ASSERT_TRUE(m_menus->IsFlagAtlasLoaded(1));
    const struct {
        int team, srcX, srcY;
    } cases[] = {{0, 0, 1}, {83, 0, 681}, {127, 784, 953}, {128, 0, 1}, {405, 686, 1837}, {406, 882, 1837}};
    CImage* atlas0 = nullptr;
    for (const auto& c : cases) {
        RecordingGraphics g;
        m_menus->DrawFlag(&g, c.team, 100, 50);
        ASSERT_EQ(g.regions.size(), 1u) << c.team;
        EXPECT_EQ(g.regions[0].srcX, c.srcX) << c.team;
        EXPECT_EQ(g.regions[0].srcY, c.srcY) << c.team;
        EXPECT_EQ(g.regions[0].w, 96);
        EXPECT_EQ(g.regions[0].h, 66);
        EXPECT_EQ(g.regions[0].x, 100);
        EXPECT_EQ(g.regions[0].y, 49);
        if (c.team == 0) {
            atlas0 = g.regions[0].image;
        } else if (c.team >= 128) {
            EXPECT_NE(g.regions[0].image, atlas0) << c.team;
        }
    }
    for (int team : {-1, -300, 407, 5000}) {
        RecordingGraphics g;
        m_menus->DrawFlag(&g, team, 100, 50);
        EXPECT_TRUE(g.regions.empty()) << team;
    }
    // An area's team in the given colour.
    RecordingGraphics g;
    m_menus->DrawFlag(&g, 1, 0, 10, 10, 0x80FFFFFFu);
    ASSERT_EQ(g.regions.size(), 1u);
    EXPECT_EQ(g.regions[0].srcX, 36 % 9 * 98);
    EXPECT_EQ(g.colors[0], 0x80FFFFFFu);
}

TEST_F(FlagDrawing, GridPagePlacesTheRowsTeams) {
    std::vector<uint16_t> row;
    for (int i = 0; i < 42; ++i)
        row.push_back(static_cast<uint16_t>(i));
    CTeamMatrix::InitWithTeamFlags({row});
    RecordingGraphics g;
    m_menus->DrawFlagPageGroup(&g, 0, -1, 512, 60, 7, false, false, false, -1, false, true);
    ASSERT_EQ(g.regions.size(), 42u);
    for (int i : {0, 6, 7, 41}) {
        EXPECT_EQ(g.regions[static_cast<size_t>(i)].x, 512 - 381 - 2 + (i % 7) * 112) << i;
        EXPECT_EQ(g.regions[static_cast<size_t>(i)].y, 60 + (i / 7) * 82 - 1) << i;
    }
    int cell = -1;
    EXPECT_EQ(m_menus->UpdateTouchFlagPageGroup(230, 170, cell, 7), 5);
    EXPECT_EQ(cell, 16);
    cell = -1;
    EXPECT_EQ(m_menus->UpdateTouchFlagPageGroup(230, 170, cell, 1), 0);
    EXPECT_EQ(cell, -1);
    RecordingGraphics none;
    m_menus->DrawFlagPageGroup(&none, 0, 0, 512, 60, 1, true, true, true, -1, false, false);
    EXPECT_TRUE(none.regions.empty());
}

TEST_F(FlagDrawing, APageTallerThanItsRowsShowsThemFromTheFirstShown) {
    std::vector<uint16_t> row;
    for (int i = 0; i < 42; ++i)
        row.push_back(static_cast<uint16_t>(128 + i));
    CTeamMatrix::InitWithTeamFlags({row});
    // Rows 3-5 of eight columns: teams 24-41, the first at the page's top.
    m_menus->m_nFlagPageFirstRow = 3;
    m_menus->m_nFlagPageRows = 3;
    RecordingGraphics g;
    m_menus->DrawFlagPageGroup(&g, 0, -1, 512, 60, 8, false, false, false, -1, false, true);
    ASSERT_EQ(g.regions.size(), 18u);
    EXPECT_EQ(g.regions[0].y, 60 - 1);
    EXPECT_EQ(g.regions[17].y, 60 + 2 * 82 - 1);
    int cell = -1;
    EXPECT_EQ(m_menus->UpdateTouchFlagPageGroup(10, 10, cell, 8), 5);
    EXPECT_EQ(cell, 24);
    // Past the last team of the last row nothing is hit.
    cell = -1;
    EXPECT_EQ(m_menus->UpdateTouchFlagPageGroup(700, 170, cell, 8), 0);
    EXPECT_EQ(cell, -1);
    m_menus->m_nFlagPageFirstRow = m_menus->m_nFlagPageRows = 0;
}

TEST_F(FlagDrawing, ScrollingNamesMoveOnlyWhenTooWide) {
    RecordingGraphics g;
    // A name that fits stays still: its counter does not move.
    for (int i = 0; i < 3; ++i)
        m_menus->DrawScrollingName(&g, "Ab", 0, 0, 300, 30, 2, 0xFFFFFFFFu, 1, false, 0);
    EXPECT_EQ(m_menus->m_scrollCounters[0], 0);
    // A name wider than its box moves one pixel a call; both names on one counter move together.
    const char* longName = "A name far too long for its box";
    m_menus->DrawScrollingName(&g, longName, 0, 0, 40, 30, 2, 0xFFFFFFFFu, 0, false, 0);
    m_menus->DrawScrollingName(&g, longName, 0, 40, 40, 30, 2, 0xFFFFFFFFu, 0, false, 0);
    EXPECT_EQ(m_menus->m_scrollCounters[0], 2);
    EXPECT_EQ(m_menus->m_scrollCounters[1], 0);
    // It starts over once it has left the box: after box width + text width + 1 calls.
    for (int i = 0; i < 2000 && m_menus->m_scrollCounters[0] != 0; ++i)
        m_menus->DrawScrollingName(&g, longName, 0, 0, 40, 30, 2, 0xFFFFFFFFu, 0, false, 0);
    EXPECT_EQ(m_menus->m_scrollCounters[0], 0);
}

// The pairing's badge: nothing until it is loaded, then one picture centred on the point it is given,
// wherever that is, in the colour the caller set.
TEST_F(FlagDrawing, TheVersusBadgeIsCentredOnItsPointOnceLoaded) {
    ASSERT_EQ(m_menus->GetMenuSprite(VersusBadge::kSlot), nullptr) << "the slot is the badge's alone";
    RecordingGraphics none;
    VersusBadge::DrawVS(m_menus, &none, 300, 200);
    EXPECT_TRUE(none.regions.empty()) << "drawn before it was loaded";
    VersusBadge::Load(m_menus);
    ASprite* badge = m_menus->GetMenuSprite(VersusBadge::kSlot);
    ASSERT_NE(badge, nullptr);
    VersusBadge::Load(m_menus);
    EXPECT_EQ(m_menus->GetMenuSprite(VersusBadge::kSlot), badge) << "loaded once";
    const struct {
        int x, y;
    } points[] = {{300, 200}, {100, 560}, {900, 40}};
    for (const auto& p : points) {
        SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
        RecordingGraphics g;
        g.m_color = 0xFFFFFFFFu;
        VersusBadge::DrawVS(m_menus, &g, p.x, p.y);
        ASSERT_FALSE(g.regions.empty());
        int left = 4096, top = 4096, right = -4096, bottom = -4096;
        for (const DrawnRegion& r : g.regions) {
            left = std::min(left, r.x);
            top = std::min(top, r.y);
            right = std::max(right, r.x + r.w);
            bottom = std::max(bottom, r.y + r.h);
        }
        EXPECT_GE(right - left, 16) << "a badge, not a dot";
        EXPECT_GE(bottom - top, 10);
        EXPECT_NEAR((left + right) / 2, p.x, 2);
        EXPECT_NEAR((top + bottom) / 2, p.y, 2);
    }
}

// The game-mode list's progress panel draws the figures it counted: with 22 % of the challenges and two
// trophies its letters are those of "22%" and "2" in the figures' font, where a fresh save's "0%" and
// "0" stood (the replay count, the same in both, draws the same).
TEST_F(FlagDrawing, TheGameModeListDrawsItsProgressFigures) {
    // The menu state loads the fonts.
    m_game->SetGameState(CGameState::GameStateMenu);
    m_game->Update();
    m_game->Paint();
    CGameModeMenu menu(m_menus);
    auto draw = [&](int completion, int trophies) {
        menu.m_nCompletion = completion;
        menu.m_nReplays = 4;
        menu.m_nTrophies = trophies;
        ScreenRecordingGraphics g;
        menu.DrawItems(&g);
        return g.regions;
    };
    const std::vector<DrawnRegion> fresh = draw(0, 0);
    const std::vector<DrawnRegion> won = draw(22, 2);
    ASSERT_EQ(draw(0, 0), fresh) << "the same figures draw the same";
    std::vector<DrawnRegion> changed;
    for (const DrawnRegion& r : won)
        if (std::find(fresh.begin(), fresh.end(), r) == fresh.end())
            changed.push_back(r);
    // The figures' font drawn alone gives the letters' pictures to look for.
    CFont* figures = m_game->GetMenuHost()->GetFont(4);
    ASSERT_NE(figures, nullptr);
    auto letters = [&](const char* text) {
        RecordingGraphics g;
        figures->SetFontColor(0);
        figures->DrawString(&g, text, 500, 300, 1 | 2);
        std::vector<DrawnRegion> out = g.regions;
        const int x0 = out.empty() ? 0 : out.front().x, y0 = out.empty() ? 0 : out.front().y;
        for (DrawnRegion& r : out)
            r.x -= x0, r.y -= y0;
        return out;
    };
    const std::vector<DrawnRegion> percent = letters("22%"), two = letters("2");
    ASSERT_EQ(percent.size(), 3u);
    ASSERT_EQ(changed.size(), percent.size() + two.size()) << "only the two figures changed";
    for (size_t i = 0; i < changed.size(); ++i) {
        const DrawnRegion& want = i < percent.size() ? percent[i] : two[i - percent.size()];
        const DrawnRegion& first = i < percent.size() ? changed[0] : changed[percent.size()];
        SCOPED_TRACE(i);
        EXPECT_EQ(changed[i].image, want.image);
        EXPECT_EQ(changed[i].srcX, want.srcX);
        EXPECT_EQ(changed[i].srcY, want.srcY);
        EXPECT_EQ(changed[i].w, want.w);
        EXPECT_EQ(changed[i].x - first.x, want.x);
        EXPECT_EQ(changed[i].y - first.y, want.y);
    }
}

// ---- the menu-script suite ----

std::vector<std::string> Scripts() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(MENU_SCRIPTS_DIR))
        if (e.path().extension() == ".txt")
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class MenuScriptSuite : public ::testing::TestWithParam<std::string> {};

// Runs a script with the arguments of its "# args:" line and finds its "# expect:" lines in order
// in the output; no output line may hold the text of a "# reject:" line.
TEST_P(MenuScriptSuite, Runs) {
    const std::string script = std::string(MENU_SCRIPTS_DIR) + "/" + GetParam() + ".txt";
    std::ifstream in(script);
    std::string line, args;
    std::vector<std::string> expects, rejects;
    // A script that saves a screenshot or prints the match (what the frame shows of the kits) is drawn.
    bool looked = false;
    while (std::getline(in, line)) {
        looked = looked || line.rfind("screenshot ", 0) == 0 || line == "print match";
        if (line.rfind("# args:", 0) == 0)
            args = line.substr(7);
        else if (line.rfind("# expect: ", 0) == 0)
            expects.push_back(line.substr(10));
        else if (line.rfind("# reject: ", 0) == 0)
            rejects.push_back(line.substr(10));
    }
    TempDir data("menu-suite");
    std::string out;
    const std::string tool = (looked ? HeadlessPrefix() : UndrawnHeadlessPrefix()) + MENU_SCRIPT;
    ASSERT_EQ(RunGameToolAt(tool, "--data-dir " + data.path().string() + " " + args + " " + script, out), 0) << out;
    std::istringstream lines(out);
    size_t next = 0;
    while (std::getline(lines, line)) {
        if (next < expects.size() && line == expects[next])
            ++next;
        for (const std::string& r : rejects)
            EXPECT_EQ(line.find(r), std::string::npos) << line;
    }
    EXPECT_EQ(next, expects.size()) << "missing: " << (next < expects.size() ? expects[next] : "") << "\n" << out;
}

INSTANTIATE_TEST_SUITE_P(Scripts, MenuScriptSuite, ::testing::ValuesIn(Scripts()),
                         [](const auto& info) { return info.param; });

} // namespace
