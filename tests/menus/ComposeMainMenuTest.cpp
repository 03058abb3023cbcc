// The career hub base: the hidden corner sequence, the info-zone drag, the side panels in the button
// column, the panel kept or dropped on entry, and the calendar walks for the last result and next match.
#include "tests/support/ScreenGlobals.h"
#include "tests/menus/MenuTestHost.h"

#include "engine/display/DisplayGlobals.h"
#include "menus/CheatMode.h"
#include "menus/ComposeMainMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TestHub : public CComposeMainMenu {
public:
    explicit TestHub(CMenuFactory* f) : CComposeMainMenu(f) {}
    int Load() override { return 1; }
    void DoGoNext() override { m_actions.push_back(m_nFocus); }
    void DoDrawItems(CGraphics*) override {}
    void DrawScoreInfo(CGraphics*) override {}
    void DrawNextMatchInfo(CGraphics*) override {}
    void DrawStrikersInfo(CGraphics*) override {}
    void DrawAssistsInfo(CGraphics*) override {}
    void DrawBestplayersInfo(CGraphics*) override {}
    void DrawCoachComment(CGraphics*) override {}
    CComposeMatchRuler* GetCareer() const override { return nullptr; }
    std::vector<int> m_actions;
};

class TestPanel : public CMiniMenu {
public:
    TestPanel(CMenu* hub, CMenuFactory* f, std::vector<int> items, std::vector<std::string>* log, bool opensSub)
        : CMiniMenu(hub, f), m_log(log), m_opensSub(opensSub) {
        m_items = std::move(items);
    }
    void GoNext(int item) override {
        m_log->push_back("item " + std::to_string(item) + " of " + std::to_string(m_items.size()));
        if (m_opensSub)
            OpenSubMenu(new TestPanel(m_pHub, m_pFactory, {7, 8}, m_log, false));
    }
    std::vector<std::string>* m_log;
    bool m_opensSub;
};

class HubBase : public ::testing::Test {
protected:
    void SetUp() override { g_screenAngle = 270; }
    ScopedScreenGlobals m_screen;  // puts the angle back for the next test
    // A finger at menu point (x, y) for one update: pressed, then lifted on the next.
    void Tap(TestHub& hub, int x, int y) {
        Put(x, y, true);
        hub.UpdateTouchpad();
        Put(x, y, false);
        hub.UpdateTouchpad();
        m_host.Idle();
    }
    // The pad's pointer at menu point (x, y) (with screen angle 270: x = 480 - pad y, y = pad x).
    void Put(int x, int y, bool down) {
        m_host.m_x = y;
        m_host.m_y = 480 - x;
        m_host.m_wasDown = m_host.m_down;
        m_host.m_down = down;
    }
    MenuTestHost m_host;
    CMenuFactory m_factory{&m_host, nullptr};
};

} // namespace

TEST(CheatTapBuffer, ClassifiesLiftPointsAgainstTheSequence) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> taps;
        int corner;
        bool complete;
        const char* letters;
    };
    const std::pair<int, int> L{10, 10}, R{470, 10};
    const Case cases[] = {
        {"whole sequence", {L, L, L, L, R, R, R, R}, 80, true, "LLLLRRRR"},
        {"corner edges", {{0, 0}, {79, 79}, {0, 79}, {79, 0}, {400, 0}, {479, 79}, {400, 79}, {479, 0}}, 80, true,
         "LLLLRRRR"},
        {"just outside the corner", {{80, 10}}, 80, false, ""},
        {"middle of the top edge", {L, {240, 5}}, 80, false, ""},
        {"bottom half", {L, L, {10, 300}}, 80, false, ""},
        {"wrong eighth tap empties", {L, L, L, L, R, R, R, L}, 80, false, ""},
        {"breaking tap starts nothing", {L, L, L, L, R, L}, 80, false, ""},
        {"begun again after a break", {L, R, L, L, L, L, R, R, R, R}, 80, true, "LLLLRRRR"},
        {"prefix kept", {L, L, L}, 80, false, "LLL"},
        {"smaller corners", {{45, 10}}, 40, false, ""},
        {"smaller corners hit", {{39, 39}, {0, 0}}, 40, false, "LL"},
    };
    for (const Case& c : cases) {
        CCheatTapBuffer b;
        bool complete = false;
        for (auto [x, y] : c.taps)
            complete = b.AddTap(x, y, c.corner);
        EXPECT_EQ(complete, c.complete) << c.name;
        EXPECT_STREQ(b.Letters(), c.letters) << c.name;
    }
    EXPECT_STREQ(g_cheat_mode, "LLLLRRRR");
}

TEST_F(HubBase, EightCornerTapsOpenTheDebugMenu) {
    TestHub hub(&m_factory);
    m_factory.m_currentMenu = 81;
    hub.OnEnter();
    for (int i = 0; i < 7; ++i)
        Tap(hub, i < 4 ? 20 : 450, 30);
    EXPECT_EQ(m_factory.m_currentMenu, 81);
    Tap(hub, 450, 30);
    EXPECT_EQ(m_factory.m_currentMenu, 120);
    EXPECT_STREQ(hub.m_tapBuffer.Letters(), "LLLLRRRR");
    hub.OnEnter();
    EXPECT_STREQ(hub.m_tapBuffer.Letters(), "");
}

TEST_F(HubBase, DragMovesTheInfoZoneAndAddsNoLetter) {
    TestHub hub(&m_factory);
    hub.OnEnter();
    hub.m_infoScrollY = 200;
    Put(20, 30, false);
    Tap(hub, 20, 30); // "L"
    Put(300, 150, true);
    hub.UpdateTouchpad();
    Put(300, 170, true);
    hub.UpdateTouchpad();
    EXPECT_EQ(hub.m_infoScrollY, 220);
    Put(300, 170, true); // still: nothing
    hub.UpdateTouchpad();
    EXPECT_EQ(hub.m_infoScrollY, 220);
    EXPECT_STREQ(hub.m_tapBuffer.Letters(), "L");
    // Down far enough to reach 276: set back to 265.
    Put(300, 230, true);
    hub.UpdateTouchpad();
    EXPECT_EQ(hub.m_infoScrollY, 265);
    // The lift point of a drag counts as a tap: in the info zone it empties the buffer.
    Put(300, 230, false);
    hub.UpdateTouchpad();
    EXPECT_STREQ(hub.m_tapBuffer.Letters(), "");
    // A drag that ends in a corner adds its letter.
    m_host.Idle();
    Put(300, 150, true);
    hub.UpdateTouchpad();
    Put(30, 20, true);
    hub.UpdateTouchpad();
    Put(30, 20, false);
    hub.UpdateTouchpad();
    EXPECT_STREQ(hub.m_tapBuffer.Letters(), "L");
}

TEST_F(HubBase, PanelItemsGoToTheInnermostPanelAndBackClosesItFirst) {
    SoundLog sounds;
    std::vector<std::string> log;
    TestHub hub(&m_factory);
    hub.OnEnter();
    hub.m_nItemCount = 7;
    // Without a panel the hub acts; the disabled item gives no click.
    hub.m_disabledItem = 4;
    hub.m_nFocus = 4;
    hub.GoNext();
    hub.m_nFocus = 2;
    hub.GoNext();
    EXPECT_EQ(hub.m_actions, (std::vector<int>{4, 2}));
    EXPECT_EQ(sounds.m_lines, (std::vector<std::string>{"sfx 374"}));
    sounds.m_lines.clear();

    hub.SetPanel(new TestPanel(&hub, &m_factory, {1, 2, 3}, &log, true));
    hub.m_nFocus = 1;
    hub.GoNext(); // opens the sub-panel of two items
    EXPECT_EQ(hub.m_nFocus, -1);
    ASSERT_NE(hub.InnermostPanel(), hub.GetPanel());
    EXPECT_EQ(hub.GetPanel()->GetMenuItemCount(), 2);
    hub.m_nFocus = 0;
    hub.GoNext();
    EXPECT_EQ(log, (std::vector<std::string>{"item 1 of 3", "item 0 of 2"}));
    hub.m_nFocus = 2; // the back button below the sub-panel's two items
    hub.GoNext();
    ASSERT_NE(hub.GetPanel(), nullptr);
    EXPECT_EQ(hub.InnermostPanel(), hub.GetPanel());
    hub.m_nFocus = 3; // now below the panel's three
    hub.GoNext();
    EXPECT_EQ(hub.GetPanel(), nullptr);
    EXPECT_EQ(sounds.m_lines, (std::vector<std::string>{"sfx 374", "sfx 374", "sfx 372", "sfx 372"}));
    EXPECT_TRUE(hub.m_actions.size() == 2u);
}

TEST_F(HubBase, EntryKeepsThePanelOnlyAfterTheTransferTeamChoice) {
    struct Case {
        int previous, mode;
        bool kept;
    };
    const Case cases[] = {{16, 14, true}, {16, 34, false}, {16, -1, false}, {13, 14, false}, {84, 5, true},
                          {109, 13, true}};
    for (const Case& c : cases) {
        std::vector<std::string> log;
        TestHub hub(&m_factory);
        hub.SetPanel(new TestPanel(&hub, &m_factory, {1}, &log, false));
        m_factory.m_previousMenu = c.previous;
        m_factory.m_nMode = c.mode;
        hub.OnEnter();
        EXPECT_EQ(hub.GetPanel() != nullptr, c.kept) << c.previous << " mode " << c.mode;
    }
}

namespace {

CalendarItem Day(int type, MatchResult m = {}, uint8_t takingPart = 0) {
    CalendarItem item;
    item.matchType = type;
    item.myMatch = m;
    item.takingPart = takingPart;
    return item;
}

std::vector<CalendarItem> EmptySeason() {
    return std::vector<CalendarItem>(104, Day(CCalendar::MATCH_NONE));
}

constexpr MatchResult kPlayed{3, 4, 1, 0};
constexpr MatchResult kUnplayed{3, 4, -1, -1};

} // namespace

TEST(HubCalendar, LastResultIsTheLatestPlayedDayOfTheUser) {
    std::vector<CalendarItem> s = EmptySeason();
    s[0] = Day(CCalendar::MATCH_LEAGUE, kPlayed);
    EXPECT_EQ(CComposeMainMenu::FindLastResultIndex(s, 0), 0);
    EXPECT_EQ(CComposeMainMenu::FindLastResultIndex(s, 10), 0) << "index 0 is never examined";
    s[3] = Day(CCalendar::MATCH_LEAGUE, kPlayed);
    s[5] = Day(CCalendar::MATCH_LEAGUE, kUnplayed);
    s[6] = Day(CCalendar::MATCH_CHAMPIONS_CUP, kPlayed, 0);
    s[7] = Day(CCalendar::MATCH_LEAGUE_CUP, MatchResult{});
    EXPECT_EQ(CComposeMainMenu::FindLastResultIndex(s, 7), 3);
    s[6].takingPart = 1;
    EXPECT_EQ(CComposeMainMenu::FindLastResultIndex(s, 7), 6);
    EXPECT_EQ(CComposeMainMenu::FindLastResultIndex(s, 5), 3);
    s[9] = Day(CCalendar::MATCH_NATIONAL_CUP, kPlayed, 1);
    EXPECT_EQ(CComposeMainMenu::FindLastResultIndex(s, 9), 9);
    EXPECT_EQ(CComposeMainMenu::FindLastResultIndex(s, 9 + 256), 9) << "the position is taken modulo 256";
    EXPECT_EQ(CComposeMainMenu::FindLastResultIndex(std::vector<CalendarItem>{}, 5), 0);
}

TEST(HubCalendar, NextMatchWalksToTheFirstFixtureAndStopsAtTheSeasonEnd) {
    std::vector<CalendarItem> s = EmptySeason();
    s[4] = Day(CCalendar::MATCH_LEAGUE, kUnplayed);
    EXPECT_EQ(CComposeMainMenu::FindNextMatchIndex(s, 4), 4) << "today's unplayed fixture";
    s[4].myMatch = kPlayed;
    EXPECT_EQ(CComposeMainMenu::FindNextMatchIndex(s, 4), -1);
    s[6] = Day(CCalendar::MATCH_FRIENDLY, MatchResult{}, 0);
    s[8] = Day(CCalendar::MATCH_LEAGUE_CUP, MatchResult{}); // a cup day without the user's fixture
    s[9] = Day(CCalendar::MATCH_NATIONAL_CUP, MatchResult{}, 1);
    EXPECT_EQ(CComposeMainMenu::FindNextMatchIndex(s, 4), 9);
    s[7] = Day(CCalendar::MATCH_LEAGUE, kUnplayed);
    EXPECT_EQ(CComposeMainMenu::FindNextMatchIndex(s, 4), 7);
    EXPECT_EQ(CComposeMainMenu::FindNextMatchIndex(s, 103), -1);
    EXPECT_EQ(CComposeMainMenu::FindNextMatchIndex(s, 104), -1);
}
