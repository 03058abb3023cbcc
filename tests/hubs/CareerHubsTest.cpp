// The career hubs (81, 95) with their side panels, the career calendar (83), the rules page (86) and the
// debug menu (120), driven over real careers of the generated database.
#include "tests/support/ScreenGlobals.h"
#include "tests/menus/MenuTestHost.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/DataFixture.h"

#include "career/BecomeLegend.h"
#include "career/CareerCheatMenu.h"
#include "career/CareerHubMenu.h"
#include "career/CareerMenus.h"
#include "career/CareerRulers.h"
#include "career/CareerScreens.h"
#include "career/MasterLeague.h"
#include "career/TransferMenus.h"
#include "data/DataBase.h"
#include "data/MyAchievement.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "engine/display/DisplayGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kClub = 103; // a second-division club of league type 6

class HubHost : public MenuTestHost {
public:
    int GetLanguageIndex() override { return m_language; }
    CMyAchievement* GetMyAchievement() override { return &m_achievements; }
    CAIManager* GetAIManager() override { return m_ai; }
    int m_language = 0;
    CAIManager* m_ai = nullptr;
    CMyAchievement m_achievements;
};

class CareerHubs : public DataTest {
protected:
    ScopedScreenGlobals m_screen;  // puts the angle back for the next test
    void SetUp() override {
        DataTest::SetUp();
        ASSERT_EQ(m_t.SaveStartUpCheck(), CTournament::kSaveCreated);
        srand(7);
        g_screenAngle = 270;
    }
    void TearDown() override {
        m_t.ExitTournament();
        DataTest::TearDown();
    }
    void Start(int type) {
        std::string reason;
        ASSERT_TRUE(StartCareerForClub(m_t, type, kClub, reason)) << reason;
    }
    CComposeMatchRuler& Career() { return *CTournament::GetComposeRuler(); }
    // Plays days (the user's fixtures won) until the date, or the season's last day.
    void PlayUntil(int week, int day) {
        CComposeMatchRuler& c = Career();
        for (int i = 0; i < 300; ++i) {
            const MatchDate d = c.GetCurDate();
            if (d.week * 2 + d.matchDay >= week * 2 + day)
                return;
            if (!CMLCheatMenu::PlayDay(c, [](int, int) { return CMLCheatMenu::kWin; }))
                return;
        }
    }
    // The first date after the current one of the competition type.
    MatchDate NextDateOf(CCalendar::MATCH_TYPE type) {
        const MatchDate now = Career().GetCurDate();
        for (int slot = now.week * 2 + now.matchDay + 1; slot < 104; ++slot)
            if (Career().GetCalendarType(MatchDate{slot / 2, slot % 2}) == type)
                return MatchDate{slot / 2, slot % 2};
        return MatchDate{-1, -1};
    }
    // Plays up to the day before the date and closes that day, so that the play item moves onto it.
    void PlayToEveOf(MatchDate d) {
        const int slot = d.week * 2 + d.matchDay - 1;
        PlayUntil(slot / 2, slot % 2);
        CComposeMatchRuler& c = Career();
        if (c.HasMatch()) {
            if (c.HasMyMatch())
                CMLCheatMenu::FakeMatch(c, CMLCheatMenu::kWin);
            else
                c.GotoNextRound();
        }
    }
    void Enter(CMenu& menu, int id, int previous = 0) {
        m_factory.m_previousMenu = previous;
        m_factory.m_currentMenu = id;
        menu.OnEnter();
    }
    void Press(CComposeMainMenu& hub, int item) {
        hub.m_nFocus = item;
        hub.GoNext();
    }

    CTournament m_t;
    HubHost m_host;
    CMenuFactory m_factory{&m_host, nullptr};
};

} // namespace

TEST(CareerHubRules, TransferWindowAndSeasonText) {
    for (int week = 0; week < 52; ++week) {
        const bool open = week <= 8 || (week >= 25 && week <= 29) || (week >= 45 && week <= 47);
        EXPECT_EQ(CCareerHubMenu::IsTransferWindowOpen(week), open) << week;
    }
    char text[16];
    CCareerHubMenu::FormatSeason(text, 0, 0);
    EXPECT_STREQ(text, "2010-2011");
    CCareerHubMenu::FormatSeason(text, 3, 3);
    EXPECT_STREQ(text, "2013/2014");
}

TEST_F(CareerHubs, MasterLeagueHubEntryRefreshesAndAutoSaves) {
    Start(18);
    EXPECT_FALSE(m_t.HasSaved(18));
    CMasterLeagueMenu hub(&m_factory);
    Enter(hub, 81);
    EXPECT_TRUE(m_t.HasSaved(18)) << "entry auto-saves";
    EXPECT_EQ(hub.m_nItemCount, 7);
    EXPECT_EQ(std::vector<int>(hub.m_itemTextIds, hub.m_itemTextIds + 7),
              (std::vector<int>{2102, 1414, 1635, 78, 1636, 118, 1596}));
    EXPECT_EQ(hub.m_nFocus, -1);
    EXPECT_FALSE(hub.m_bShowNext);
    EXPECT_STREQ(hub.m_seasonText, "2010-2011");
    EXPECT_EQ(hub.m_infoScrollY, 275);
    EXPECT_EQ(hub.m_disabledTextId, -1);
    EXPECT_EQ(hub.m_disabledItem, -2);
    EXPECT_NE(hub.m_nextMatch.home, kNoTeam);
    EXPECT_TRUE(hub.m_nextMatch.home == kClub || hub.m_nextMatch.away == kClub);
    EXPECT_GE(hub.m_leaguePosition, 1);
    // No last result at the season's start: the page hands over at once; every page runs headless.
    hub.m_infoPage = 2;
    hub.DrawItems(nullptr);
    EXPECT_EQ(hub.m_infoPage, 3);
    // A season under way, so that every page has rows: each page scrolls through and starts again
    // from below (a page changes only when it is empty or the hub is left), allocating nothing.
    PlayUntil(12, 0);
    Enter(hub, 81);
    hub.DrawItems(nullptr);
    AllocationCounter::Arm();
    int wraps = 0;
    for (int page = 0; page < 5; ++page) {
        hub.m_infoPage = page;
        hub.m_infoScrollY = CComposeMainMenu::kInfoScrollStart;
        for (int frame = 0; frame < 800; ++frame) {
            const int before = hub.m_infoScrollY;
            hub.DrawItems(nullptr);
            wraps += hub.m_infoScrollY > before;
        }
        EXPECT_EQ(hub.m_infoPage, page) << "page " << page << " has rows";
    }
    EXPECT_EQ(AllocationCounter::Disarm(), 0u) << "a hub frame allocates nothing";
    EXPECT_GE(wraps, 5);
    // Leaving starts the next visit on the next page.
    const int page = hub.m_infoPage;
    hub.OnExit();
    EXPECT_EQ(hub.m_infoPage, (page + 1) % 5);
}

TEST_F(CareerHubs, TransferItemIsGreyedAndSilentOutsideTheWindow) {
    Start(18);
    SoundLog sounds;
    CMasterLeagueMenu hub(&m_factory);
    PlayUntil(8, 1);
    Enter(hub, 81);
    EXPECT_EQ(hub.m_disabledTextId, -1);
    PlayUntil(9, 0);
    Enter(hub, 81);
    EXPECT_EQ(hub.m_disabledTextId, 1636);
    EXPECT_EQ(hub.m_disabledItem, 4);
    Press(hub, 4);
    EXPECT_EQ(hub.GetPanel(), nullptr);
    EXPECT_TRUE(sounds.m_lines.empty());
    // A panel open on entry keeps the greying it had.
    Press(hub, 2);
    ASSERT_NE(hub.GetPanel(), nullptr);
    PlayUntil(25, 0);
    Enter(hub, 81, 115);
    EXPECT_NE(hub.GetPanel(), nullptr);
    EXPECT_EQ(hub.m_disabledTextId, 1636);
    hub.SetPanel(nullptr);
    Enter(hub, 81, 115);
    EXPECT_EQ(hub.m_disabledTextId, -1);
    Press(hub, 4);
    ASSERT_NE(dynamic_cast<CMLTransferMiniMenu*>(hub.GetPanel()), nullptr);
}

TEST_F(CareerHubs, MasterLeaguePlayItemLeadsByTheDay) {
    Start(18);
    CMasterLeagueMenu hub(&m_factory);
    CMasterLeague& ml = *GetMasterLeague();

    // A day without any match: the information box.
    const MatchDate none = NextDateOf(CCalendar::MATCH_NONE);
    ASSERT_GE(none.week, 0);
    PlayToEveOf(none);
    Enter(hub, 81);
    Press(hub, 0);
    EXPECT_EQ(m_factory.m_currentMenu, 109);
    EXPECT_EQ(m_factory.m_nMode, 56);

    // The user's league match: the kit choice.
    const MatchDate league = NextDateOf(CCalendar::MATCH_LEAGUE);
    PlayToEveOf(league);
    Enter(hub, 81);
    Press(hub, 0);
    EXPECT_EQ(m_factory.m_currentMenu, 2);
    EXPECT_TRUE(ml.HasMyMatch());

    // A champions' cup day the club does not play: the other matches are played, then the box.
    ASSERT_FALSE(ml.InChampionsCup());
    const MatchDate champions = NextDateOf(CCalendar::MATCH_CHAMPIONS_CUP);
    ASSERT_GE(champions.week, 0);
    PlayToEveOf(champions);
    Enter(hub, 81);
    IMatchRuler* cup = ml.GetTypeRuler(CCalendar::MATCH_CHAMPIONS_CUP);
    const int round = cup->GetCurRound();
    Press(hub, 0);
    EXPECT_EQ(m_factory.m_currentMenu, 109);
    EXPECT_EQ(m_factory.m_nMode, 56);
    EXPECT_EQ(cup->GetCurRound(), round + 1);
}

TEST_F(CareerHubs, UsersMatchIsSetUpFromTheCareer) {
    Start(18);
    CAIManager ai;
    for (int i = 0; i < 40 && ai.InitializeAIManagerByStep() != 0; ++i) {
    }
    ASSERT_NE(ai.GetDevice(), nullptr);
    m_host.m_ai = &ai;
    NewMatchInfo& info = ai.GetDevice()->GetNewMatchInfo();
    for (auto& side : info.squad)
        for (auto& entry : side)
            entry.condition = 9;
    CMasterLeagueMenu hub(&m_factory);
    PlayToEveOf(NextDateOf(CCalendar::MATCH_LEAGUE));
    Enter(hub, 81);
    Press(hub, 0);
    ASSERT_EQ(m_factory.m_currentMenu, 2);
    CComposeMatchRuler& c = Career();
    const uint32_t pair = c.GetCurMatch();
    const int home = static_cast<int>(pair & 0xFFFF), away = static_cast<int>(pair >> 16);
    EXPECT_TRUE(home == kClub || away == kClub);
    EXPECT_EQ(info.teamId[0], home);
    EXPECT_EQ(info.teamId[1], away);
    EXPECT_EQ(m_factory.m_teamInfo[0].team, home);
    EXPECT_EQ(m_factory.m_teamInfo[1].team, away);
    EXPECT_EQ(info.stadium, CDataBase::GetTeamHomeStadium(home));
    EXPECT_EQ(info.ballType, c.GetBallType());
    EXPECT_GE(info.weather, 0);
    EXPECT_LE(info.weather, 2);
    EXPECT_GE(info.dayNight, 0);
    EXPECT_LE(info.dayNight, 1);
    for (int i = 0; i < NewMatchInfo::kSquadSize; ++i) {
        EXPECT_GE(info.squad[0][i].condition, 0) << i;
        EXPECT_LE(info.squad[0][i].condition, 4) << i;
        EXPECT_EQ(info.squad[1][i].condition, 9) << "the away squad keeps its own, " << i;
    }
}

TEST_F(CareerHubs, MasterLeaguePlayItemWithQueuedTransfersShowsTheirResults) {
    Start(18);
    CMasterLeagueMenu hub(&m_factory);
    CMasterLeague& ml = *GetMasterLeague();
    std::vector<uint16_t> ids;
    const uint16_t other = ml.GetTeamSorted(CCalendar::MATCH_LEAGUE)[0].teamId == kClub
                               ? ml.GetTeamSorted(CCalendar::MATCH_LEAGUE)[1].teamId
                               : ml.GetTeamSorted(CCalendar::MATCH_LEAGUE)[0].teamId;
    CDataBase::GetTeamPlayIDs(other, ids);
    ASSERT_FALSE(ids.empty());
    ASSERT_TRUE(ml.AddTodoTransfer(ids[0]));
    Enter(hub, 81);
    Press(hub, 0);
    EXPECT_EQ(m_factory.m_currentMenu, 104);
    EXPECT_TRUE(ml.GetTodoTransfers().empty());
}

// After a day with purchases the results screen (104) leads on by the day: no match, the hub; the
// user's match, its set-up as the hub makes it (the home club's ground) and the kit choice; other clubs'
// matches only, their round played and the hub.
TEST_F(CareerHubs, TheTransferResultsLeadOnByTheDay) {
    struct Case {
        const char* what;
        CCalendar::MATCH_TYPE day;
        int next;
    };
    const Case cases[] = {
        {"a day without a match", CCalendar::MATCH_NONE, 81},
        {"the user's league match", CCalendar::MATCH_LEAGUE, 2},
        {"a champions' cup day the club does not play", CCalendar::MATCH_CHAMPIONS_CUP, 81},
    };
    CAIManager ai;
    for (int i = 0; i < 40 && ai.InitializeAIManagerByStep() != 0; ++i) {
    }
    ASSERT_NE(ai.GetDevice(), nullptr);
    m_host.m_ai = &ai;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Start(18);
        CMasterLeague& ml = *GetMasterLeague();
        const MatchDate day = NextDateOf(k.day);
        ASSERT_GE(day.week, 0);
        PlayToEveOf(day);
        std::vector<uint16_t> ids;
        CDataBase::GetTeamPlayIDs(kClub == 120 ? 121 : 120, ids);
        ASSERT_TRUE(ml.AddTodoTransfer(ids[0]));
        CMasterLeagueMenu hub(&m_factory);
        Enter(hub, 81);
        Press(hub, 0);
        ASSERT_EQ(m_factory.m_currentMenu, 104);
        IMatchRuler* cup = ml.GetTypeRuler(CCalendar::MATCH_CHAMPIONS_CUP);
        const int round = cup->GetCurRound();
        CMasterLeaguePagedTransferMenu results(&m_factory, true);
        Enter(results, 104, 81);
        results.GoBack();
        EXPECT_EQ(m_factory.m_currentMenu, 104) << "back does nothing";
        results.GoNext();
        EXPECT_EQ(m_factory.m_currentMenu, k.next);
        if (k.next == 2) {
            const int home = static_cast<int>(ml.GetCurMatch() & 0xFFFF);
            EXPECT_EQ(ai.GetDevice()->GetNewMatchInfo().stadium, CDataBase::GetTeamHomeStadium(home));
            EXPECT_EQ(m_factory.m_teamInfo[0].team, home);
        }
        if (k.day == CCalendar::MATCH_CHAMPIONS_CUP) {
            EXPECT_EQ(cup->GetCurRound(), round + 1);
        }
        m_t.ExitTournament();
    }
    m_host.m_ai = nullptr;
}

// Back from the news feed (110) the buying screen keeps its list and place as they were; entered from
// the club choice it starts again from its top, the queued player still left out.
TEST_F(CareerHubs, TheBuyingScreenKeepsItsPlaceAcrossTheNewsFeed) {
    Start(18);
    GetMasterLeague()->AddMoney(5000);
    m_factory.m_teamInfo[0].team = 120;
    CMasterLeagueTeamValueMenu buy(&m_factory);
    Enter(buy, 102, 16);
    const int rows = buy.Rows();
    ASSERT_GT(rows, 5);
    buy.OnItemMoveDown();
    buy.OnItemMoveDown();
    buy.GoNext();
    ASSERT_EQ(buy.m_popup, 1) << "the question";
    buy.GoNext();
    ASSERT_EQ(buy.m_popup, 0) << "queued";
    ASSERT_EQ(GetMasterLeague()->GetTodoTransfers().size(), 1u);
    ASSERT_EQ(buy.Rows(), rows - 1);
    buy.OnItemMoveDown();
    const int cursor = buy.m_window.cursor, first = buy.m_window.first;
    ASSERT_GT(cursor, 0);

    Enter(buy, 102, 110);
    EXPECT_EQ(buy.Rows(), rows - 1);
    EXPECT_EQ(buy.m_window.cursor, cursor);
    EXPECT_EQ(buy.m_window.first, first);
    EXPECT_TRUE(buy.m_card.HasPlayer());

    Enter(buy, 102, 16);
    EXPECT_EQ(buy.Rows(), rows - 1) << "the queued player is not offered again";
    EXPECT_EQ(buy.m_window.cursor, 0);
    EXPECT_EQ(buy.m_window.first, 0);
}

// The season's trophies follow a season with honours (the won league cup, or a footballer's title of
// a finished cup), the summary one without (the created footballer's career: see
// BecomeLegendPlayItem).
TEST_F(CareerHubs, SeasonEndGoesToTheTrophiesWithHonours) {
    struct Case {
        const char* name;
        CMLCheatMenu::Outcome outcome;
    };
    for (const Case& c : {Case{"all won", CMLCheatMenu::kWin}, Case{"all lost", CMLCheatMenu::kLose}}) {
        Start(18);
        CMasterLeagueMenu hub(&m_factory);
        CMasterLeague& ml = *GetMasterLeague();
        const CMLCheatMenu::OutcomeRule rule = c.outcome == CMLCheatMenu::kWin
                                                   ? CMLCheatMenu::OutcomeRule([](int, int) { return CMLCheatMenu::kWin; })
                                                   : [](int, int) { return CMLCheatMenu::kLose; };
        for (int i = 0; i < 300 && CMLCheatMenu::PlayDay(ml, rule); ++i) {
        }
        Enter(hub, 81);
        EXPECT_EQ(hub.m_nextMatch.home, kNoTeam) << c.name << ": no fixture is left";
        const bool honours = !ml.GetResultInfos().empty();
        EXPECT_TRUE(honours || c.outcome == CMLCheatMenu::kLose) << c.name << ": the league cup is won";
        Press(hub, 0);
        EXPECT_EQ(m_factory.m_currentMenu, honours ? 123 : 119) << c.name;
        m_t.ExitTournament();
    }
}

TEST_F(CareerHubs, LeavingAndAnsweringNoKeepsTheModeWord) {
    Start(18);
    CMasterLeagueMenu hub(&m_factory);
    Enter(hub, 81);
    m_factory.m_nMode = 17;
    hub.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 109);
    EXPECT_EQ(m_factory.m_nMode, 13);
    Enter(hub, 81, 109);
    EXPECT_EQ(m_factory.m_nMode, 17);
    Press(hub, 6);
    EXPECT_EQ(m_factory.m_currentMenu, 109);
    EXPECT_EQ(m_factory.m_nMode, 58);
}

TEST_F(CareerHubs, MasterLeaguePanelsLeadToTheirScreens) {
    Start(18);
    SoundLog sounds;
    CMasterLeagueMenu hub(&m_factory);
    Enter(hub, 81);
    struct Step {
        int item, menu, mode;
    };
    // The champions' cup item is greyed outside the cup and does nothing.
    Press(hub, 3);
    EXPECT_EQ(hub.m_disabledTextId, 2109);
    m_factory.m_currentMenu = 81;
    Press(hub, 2);
    EXPECT_EQ(hub.GetPanel()->GetMenuItemCount(), 3);
    EXPECT_EQ(hub.InnermostPanel(), hub.GetPanel());
    // League, then its table.
    Press(hub, 0);
    ASSERT_NE(dynamic_cast<CMLRankMiniMenu*>(hub.InnermostPanel()), nullptr);
    EXPECT_EQ(hub.InnermostPanel()->m_items, (std::vector<int>{2115, 1559, 1549}));
    EXPECT_EQ(m_factory.m_nMode, 16);
    Press(hub, 0);
    EXPECT_EQ(m_factory.m_currentMenu, 84);
    Press(hub, 3); // back: the sub-panel closes first
    Press(hub, 1); // league cup
    EXPECT_EQ(hub.InnermostPanel()->m_items[0], 2118);
    Press(hub, 0);
    EXPECT_EQ(m_factory.m_currentMenu, 31);
    Press(hub, 3);
    Press(hub, 3); // back on the panel: closed, the greying undone
    EXPECT_EQ(hub.GetPanel(), nullptr);
    EXPECT_EQ(hub.m_disabledTextId, -1);

    // The transfer panel's team choice keeps the panel open on the way back.
    Press(hub, 4);
    Press(hub, 0);
    EXPECT_EQ(m_factory.m_currentMenu, 16);
    EXPECT_EQ(m_factory.m_nMode, 14);
    Enter(hub, 81, 16);
    EXPECT_NE(hub.GetPanel(), nullptr);
    m_factory.m_nMode = 7;
    Enter(hub, 81, 16);
    EXPECT_EQ(hub.GetPanel(), nullptr);
    // My-information panel items.
    for (Step s : {Step{0, 115, -1}, Step{1, 80, -1}, Step{2, 25, -1}}) {
        Press(hub, 2);
        Press(hub, s.item);
        EXPECT_EQ(m_factory.m_currentMenu, s.menu) << s.item;
        hub.SetPanel(nullptr);
    }
}

TEST_F(CareerHubs, BecomeLegendHubGreysTheNationalTeamOutsideIt) {
    Start(19);
    SoundLog sounds;
    CBecomeLegendMenu hub(&m_factory);
    Enter(hub, 95);
    EXPECT_EQ(std::vector<int>(hub.m_itemTextIds, hub.m_itemTextIds + 7),
              (std::vector<int>{2102, 1414, 112, 1549, 78, 118, 1596}));
    ASSERT_FALSE(GetBecomeLegend()->GetHero().IsNationalMember());
    EXPECT_TRUE(hub.NationalGreyed());
    // The club and national-team panel: the national item clicks but opens nothing.
    Press(hub, 3);
    sounds.m_lines.clear();
    Press(hub, 1);
    EXPECT_EQ(sounds.m_lines, (std::vector<std::string>{"sfx 374"}));
    EXPECT_EQ(hub.InnermostPanel(), hub.GetPanel());
    Press(hub, 0);
    EXPECT_EQ(m_factory.m_nMode, 25);
    ASSERT_NE(dynamic_cast<CBaLClubInfoMiniMenu*>(hub.InnermostPanel()), nullptr);
    hub.SetPanel(nullptr);
    // Competitions: five items only for the league.
    struct Case {
        int item, mode;
        std::vector<int> items;
    };
    for (const Case& c : {Case{0, 27, {2115, 1559, 2397, 2398, 232}}, Case{1, 28, {2118, 1559}},
                          Case{2, 29, {2120, 1559}}}) {
        Press(hub, 4);
        Press(hub, c.item);
        EXPECT_EQ(m_factory.m_nMode, c.mode);
        EXPECT_EQ(hub.InnermostPanel()->m_items, c.items) << c.mode;
        hub.SetPanel(nullptr);
    }
    Press(hub, 4);
    Press(hub, 3); // the national-team cup: ignored
    EXPECT_EQ(hub.InnermostPanel(), hub.GetPanel());
    Press(hub, 0);
    Press(hub, 2);
    EXPECT_EQ(m_factory.m_currentMenu, 131);
    EXPECT_EQ(m_factory.m_nMode, 64);
    hub.SetPanel(nullptr);
    // Leaving asks with mode 19; saving with 59.
    hub.GoBack();
    EXPECT_EQ(m_factory.m_nMode, 19);
    Press(hub, 6);
    EXPECT_EQ(m_factory.m_nMode, 59);
}

TEST_F(CareerHubs, BecomeLegendPlayItem) {
    Start(19);
    CBecomeLegendMenu hub(&m_factory);
    CBecomeLegend& bal = *GetBecomeLegend();
    // A day without the footballer's match: the box saying the day's other matches were played.
    const MatchDate none = NextDateOf(CCalendar::MATCH_NONE);
    ASSERT_GE(none.week, 0);
    PlayToEveOf(none);
    Enter(hub, 95);
    Press(hub, 0);
    EXPECT_EQ(m_factory.m_currentMenu, 109);
    EXPECT_EQ(m_factory.m_nMode, 57);

    const MatchDate league = NextDateOf(CCalendar::MATCH_LEAGUE);
    PlayToEveOf(league);
    Enter(hub, 95);
    Press(hub, 0);
    EXPECT_EQ(m_factory.m_currentMenu, 2);
    EXPECT_TRUE(bal.HasMyMatch());
    for (int i = 0; i < 300 && CMLCheatMenu::PlayDay(bal, [](int, int) { return CMLCheatMenu::kWin; }); ++i) {
    }
    Enter(hub, 95);
    Press(hub, 0);
    // Every match won, the season has honours: the new achievement's notice (game state 13) comes
    // first, and it returns to the season's trophies.
    ASSERT_FALSE(bal.GetResultInfos().empty());
    EXPECT_EQ(m_host.m_requestedState, 13);
}

TEST_F(CareerHubs, CalendarShowsFiveWeeksFromToday) {
    Start(18);
    SoundLog sounds;
    CMasterLeagueCalendarMenu cal(&m_factory);
    Enter(cal, 83);
    EXPECT_EQ(cal.m_firstWeek, 0);
    EXPECT_STREQ(cal.m_seasonLabel, "2010-2011");
    EXPECT_EQ(cal.m_calendarRows.size(), 104u);
    m_host.m_language = 3;
    Enter(cal, 83);
    EXPECT_STREQ(cal.m_seasonLabel, "2010/2011");
    m_host.m_language = 0;

    // A champions' cup day of a season without the cup.
    const MatchDate champions = NextDateOf(CCalendar::MATCH_CHAMPIONS_CUP);
    cal.SelectCell(champions.week, champions.matchDay);
    EXPECT_EQ(CMasterLeagueCalendarMenu::SelectedDayText(cal.m_selectedType, cal.m_selectedRow), 2084);
    CalendarItem out;
    out.matchType = CCalendar::MATCH_LEAGUE_CUP;
    out.eliminated = 1;
    EXPECT_EQ(CMasterLeagueCalendarMenu::SelectedDayText(1, out), 2085);
    EXPECT_EQ(CMasterLeagueCalendarMenu::SelectedDayText(5, CalendarItem{CCalendar::MATCH_NONE}), 1621);

    PlayUntil(50, 0);
    Enter(cal, 83);
    EXPECT_EQ(cal.m_firstWeek, 47);
    cal.OnItemMoveUp();
    EXPECT_TRUE(sounds.m_lines.empty());
    cal.m_firstWeek = 45;
    cal.OnItemMoveUp();
    EXPECT_EQ(cal.m_firstWeek, 47);
    EXPECT_EQ(sounds.m_lines, (std::vector<std::string>{"sfx 373"}));
    // The touched cell of column 4, day 1 (the framework steps onto it from the one before).
    cal.m_nFocus = 8;
    cal.OnItemMoveDown();
    EXPECT_EQ(cal.m_selectedWeek, 51);
    EXPECT_EQ(cal.m_selectedDay, 1);
    cal.OnItemMoveLeft();
    EXPECT_EQ(cal.m_firstWeek, 42);
    cal.OnItemPressed();
    EXPECT_EQ(cal.m_firstWeek, 41);
    EXPECT_EQ(sounds.m_lines.size(), 2u);
    for (int frame = 0; frame < 25; ++frame)
        cal.DrawItems(nullptr);
    EXPECT_EQ(cal.m_blinkCounter, 25);
    cal.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 81);
}

TEST_F(CareerHubs, RulesPageLeadsToTheClubChoiceOrBack) {
    CMasterLeagueRulesMenu rules(&m_factory);
    Enter(rules, 86, 125);
    EXPECT_TRUE(rules.m_bShowNext);
    // The text starts 15 units low and creeps up a unit a frame, past its end in again from below.
    EXPECT_EQ(rules.m_creep.Offset(), -15);
    rules.m_textHeight = 100; // the fixture has no fonts to lay the text out: a page 100 units high
    for (int frame = 0; frame < 20; ++frame)
        rules.DrawItems(nullptr);
    EXPECT_EQ(rules.m_creep.Offset(), 5);
    for (int frame = 0; frame < rules.m_textHeight; ++frame)
        rules.DrawItems(nullptr);
    EXPECT_EQ(rules.m_creep.Offset(), -CMasterLeagueRulesMenu::kPanelHeight + 4);
    rules.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 16);
    rules.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 125);
}

TEST_F(CareerHubs, DebugMenuEndsTheSeasonAndReturnsToTheHub) {
    Start(18);
    CMLCheatMenu cheat(&m_factory);
    Enter(cheat, 120, 81);
    EXPECT_EQ(cheat.m_nItemCount, 20);
    cheat.m_nFocus = 0;
    cheat.DrawItems(nullptr); // a touched box acts at once
    EXPECT_EQ(m_factory.m_currentMenu, 81);
    CComposeMatchRuler& c = Career();
    EXPECT_EQ(c.GetCurDate().week, 51);
    EXPECT_EQ(c.GetCurDate().matchDay, 1);
    EXPECT_FALSE(c.GoToNextMatchDay());
}

TEST_F(CareerHubs, DebugMenuActionsRunOnlyForTheirCompetition) {
    struct Case {
        const char* name;
        int type, item, hub;
    };
    const Case cases[] = {
        {"money in the club career", 18, 17, 81}, {"money elsewhere", 19, 17, 95},
        {"win outside a cup", 18, 6, 81},         {"lose outside a cup", 19, 7, 95},
        {"draw outside a cup", 18, 8, 81},        {"growth points", 19, 9, 95},
        {"fast growth", 19, 10, 95},              {"goal and assist king", 19, 15, 95},
        {"empty box", 18, 18, 81},                {"exit", 19, 19, 95},
    };
    for (const Case& k : cases) {
        Start(k.type);
        CComposeMatchRuler& c = Career();
        CMasterLeague* ml = GetMasterLeague();
        CBecomeLegend* bal = GetBecomeLegend();
        const int money = ml ? ml->GetMoney() : 0;
        const int growth = bal ? bal->GetGrowthPoints() : 0;
        const MatchDate date = c.GetCurDate();
        const int round = c.GetCurRound();
        CMLCheatMenu cheat(&m_factory);
        Enter(cheat, 120, k.hub);
        cheat.m_nFocus = k.item;
        cheat.GoNext();
        EXPECT_EQ(m_factory.m_currentMenu, k.hub) << k.name;
        EXPECT_EQ(c.GetCurDate().week * 2 + c.GetCurDate().matchDay, date.week * 2 + date.matchDay) << k.name;
        EXPECT_EQ(c.GetCurRound(), round) << k.name;
        if (ml) {
            EXPECT_EQ(ml->GetMoney(), money + (k.item == 17 ? 1000 : 0)) << k.name;
        }
        if (bal) {
            EXPECT_EQ(bal->GetGrowthPoints(), growth + (k.item == 9 ? 1000 : 0)) << k.name;
            EXPECT_EQ(bal->GetFastGrowth(), k.item == 10) << k.name;
            EXPECT_EQ(bal->GetGoalAssistKing(), k.item == 15) << k.name;
        }
        m_t.ExitTournament();
    }
}

TEST_F(CareerHubs, DebugMenuCalendarJumps) {
    Start(18);
    CMLCheatMenu cheat(&m_factory);
    CComposeMatchRuler& c = Career();
    auto run = [&](int item) {
        Enter(cheat, 120, 81);
        cheat.m_nFocus = item;
        cheat.GoNext();
        EXPECT_EQ(m_factory.m_currentMenu, 81);
    };
    run(4);
    EXPECT_EQ(c.GetCurDate().week, 5);
    run(5);
    EXPECT_EQ(c.GetCurDate().week, 7);
    EXPECT_EQ(c.GetCurDate().matchDay, 1);
    run(13);
    EXPECT_EQ(c.GetCurMatchType(), CCalendar::MATCH_LEAGUE_CUP);
    run(12);
    EXPECT_EQ(c.GetCurDate().week, 48);
    EXPECT_EQ(c.GetCurDate().matchDay, 0);
    PlayUntil(49, 0);
    run(12); // started after week 48: runs to the season's last day
    EXPECT_EQ(c.GetCurDate().week, 51);
    EXPECT_EQ(c.GetCurDate().matchDay, 1);
    // The stand-alone champions' cup has no career calendar: item 16 returns doing nothing.
    Enter(cheat, 120, 19);
    cheat.m_type = 1;
    cheat.m_nFocus = 16;
    cheat.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 19);
}

TEST_F(CareerHubs, RegisteredMakersBuildTheCareerScreens) {
    ScopedMakerTable makers;
    RegisterCareerMenus();
    for (int id : {81, 83, 86, 95, 120})
        EXPECT_TRUE(CMenuFactory::IsBuilt(id)) << id;
    std::unique_ptr<CMenu> hub(m_factory.CreateMenu(81));
    EXPECT_NE(dynamic_cast<CMasterLeagueMenu*>(hub.get()), nullptr);
}

namespace {

// A created footballer's season that is over and brought an honour.
class FinishedHeroSeason : public CBecomeLegend {
public:
    bool GoToNextMatchDay() override { return false; }
    std::vector<SeasonResultInfo> GetResultInfos() override {
        return {SeasonResultInfo{0, 21, CBecomeLegend::kType, kClub, 1}};
    }
};

class FinishedHeroHub : public CBecomeLegendMenu {
public:
    using CBecomeLegendMenu::CBecomeLegendMenu;
    CComposeMatchRuler* GetCareer() const override { return &m_season; }
    mutable FinishedHeroSeason m_season;
};

} // namespace

TEST_F(CareerHubs, HeroSeasonWithHonoursShowsNewAchievementsFirst) {
    for (const bool pending : {true, false}) {
        m_host.m_achievements = CMyAchievement();
        m_host.m_requestedState = -1;
        m_factory.m_currentMenu = 95;
        if (pending)
            m_host.m_achievements.CheatViewTrophies();
        FinishedHeroHub hub(&m_factory);
        Press(hub, 0);
        if (pending) {
            EXPECT_EQ(m_host.m_requestedState, 13);
            EXPECT_EQ(m_host.m_achievements.GetReturnMenu(), 123);
            EXPECT_EQ(m_factory.m_currentMenu, 95) << "the trophy state leads on";
        } else {
            EXPECT_EQ(m_host.m_requestedState, -1);
            EXPECT_EQ(m_factory.m_currentMenu, 123);
        }
    }
}
