// The created footballer's season screens: the growth sheet's rules, the commit's call-up and skills
// with the popup, the season closed once from the transfer choice and its result, the club history,
// team players, statistics and awards screens over a career of the generated database, and their texts.
#include "tests/support/BuildPaths.h"
#include "tests/menus/MenuTestHost.h"
#include "tests/menus/ScreenPicture.h"
#include "tests/support/DataFixture.h"
#include "tests/support/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include "career/BecomeLegend.h"
#include "career/CareerMenus.h"
#include "career/CareerRulers.h"
#include "career/HeroClubMenus.h"
#include "career/HeroGrowthMenus.h"
#include "career/HeroSeasonRules.h"
#include "career/HeroStatsMenus.h"
#include "data/MatchRulerBase.h"
#include "data/SquadOperations.h"
#include "data/TeamGroup.h"
#include "menus/MenuFactory.h"
#include "tools/competition/HeroRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace HeroSeasonRules;

namespace {

// Every ability gets the same value and progress, so a change to one ability stands out against
// its neighbours. The spent counts are not touched and keep what GrowthSheet starts with.
GrowthSheet Sheet(int remaining, int value, int progress) {
    GrowthSheet s;
    s.remaining = remaining;
    s.values.fill(static_cast<uint8_t>(value));
    s.progress.fill(progress);
    return s;
}

// Includes the spent counts as well as the visible figures, since a sheet whose values look
// restored but whose spent counts differ would still allow or refuse the wrong take-backs.
bool Same(const GrowthSheet& a, const GrowthSheet& b) {
    return a.remaining == b.remaining && a.spent == b.spent && a.progress == b.progress && a.values == b.values;
}

} // namespace

// Progress runs from 0 to 99 and the hundredth point turns into one step of the value, so 98 at 99
// plus a point becomes 99 at 0. At 99 nothing more is accepted. AddPoint and TakeBackPoint return
// the sound to play, and 0 means that the call was refused and changed nothing.
TEST(HeroSeasonRules, GrowthPointsRiseStopAtTheTopAndComeBackExactly) {
    struct Case {
        const char* what;
        GrowthSheet start;
        int adds, takes;
        int value, progress, remaining, lastSound;
    };
    // Where a case makes several calls, lastSound is the result of the final one. In the second
    // case the first of three points lifts 98 to 99 and the other two return 0, which is why only
    // one point leaves the five remaining.
    const Case cases[] = {
        {"98 at 99 and a point: 99 at 0", Sheet(5, 98, 99), 1, 0, 99, 0, 4, kRiseSound},
        {"at 99 further points are refused", Sheet(5, 98, 99), 3, 0, 99, 0, 4, 0},
        {"a plain point", Sheet(5, 60, 10), 1, 0, 60, 11, 4, kPointSound},
        {"no point left: nothing moves", Sheet(0, 60, 10), 2, 0, 60, 10, 0, 0},
        {"taken back below a rise: one lower at 99", Sheet(5, 60, 99), 1, 1, 60, 99, 5, kPointSound},
        {"nothing spent: nothing to take back", Sheet(5, 60, 0), 0, 1, 60, 0, 5, 0},
        {"an ability at 0 gives nothing back", Sheet(5, 0, 0), 0, 1, 0, 0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GrowthSheet s = c.start;
        // Every case makes at least one call, so the -1 is always overwritten before it is
        // compared.
        int sound = -1;
        for (int i = 0; i < c.adds; ++i)
            sound = AddPoint(s, 3);
        for (int i = 0; i < c.takes; ++i)
            sound = TakeBackPoint(s, 3);
        EXPECT_EQ(s.values[3], c.value);
        EXPECT_EQ(s.progress[3], c.progress);
        EXPECT_EQ(s.remaining, c.remaining);
        EXPECT_EQ(sound, c.lastSound);
        // Only ability 3 moved.
        EXPECT_EQ(s.values[4], c.start.values[4]);
    }
    // Any run of adds followed by as many take-backs restores the sheet exactly, never below it.
    GrowthSheet s = Sheet(300, 70, 95);
    // Kept as a copy, because the loops below change s in place and the end state is compared with
    // this one.
    const GrowthSheet start = s;
    for (int i = 0; i < 250; ++i)
        AddPoint(s, 7);
    // From 70 at 95, 250 points make 345 of progress, which is three steps of 100 and 45 over, so
    // the value is 73. The unary plus turns the uint8_t into an int, so that a failure prints a
    // number and not a character.
    EXPECT_EQ(+s.values[7], 73);
    // Ten more take-backs than adds: the first 250 undo the points and the last ten find nothing
    // spent. Without that limit they would eat into progress the hero had before the sheet was
    // opened.
    for (int i = 0; i < 260; ++i)
        TakeBackPoint(s, 7);
    EXPECT_TRUE(Same(s, start));
    // Indexes just outside the ability range, on either side, must return 0 like any refused point
    // and not reach into the arrays.
    EXPECT_EQ(AddPoint(s, -1) + AddPoint(s, kAbilities) + TakeBackPoint(s, kAbilities), 0);
}

// All of these clamp at both ends. The growth list shows four of the 22 abilities, so its last top
// is 22 - 4 = 18; the history shows five of twenty seasons, so its last first row is 20 - 5 = 15.
TEST(HeroSeasonRules, ListTopsRecordStepsAndLabelsStayInRange) {
    EXPECT_EQ(SlideListTop(0, -1), 0);
    EXPECT_EQ(SlideListTop(17, 1), 18);
    EXPECT_EQ(SlideListTop(18, 1), 18);
    EXPECT_EQ(SlideFirstRow(15, 1), 15);
    EXPECT_EQ(SlideFirstRow(0, -1), 0);
    struct Case {
        const char* what;
        int season, firstKept, count, start;
    };
    // The start record is the season minus the first kept one, held between 0 and count - 1.
    // Season 20 with records kept from 1 gives 19, while season 30 kept from 11 also gives 19 but
    // is cut to 17, as only 18 records exist. An empty list gives 0 and not -1.
    const Case cases[] = {
        {"the first season", 0, 0, 1, 0},
        {"the fifth season", 4, 0, 5, 4},
        {"the twenty-first season: the last kept record", 20, 1, 20, 19},
        {"a season past the records kept", 30, 11, 18, 17},
        {"no records", 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StartRecord(c.season, c.firstKept, c.count), c.start);
    }
    // The arguments are position, step and record count. With a count of 0 the position stays 0,
    // so a step never yields a negative index.
    EXPECT_EQ(StepRecord(0, -1, 3), 0);
    EXPECT_EQ(StepRecord(2, 1, 3), 2);
    EXPECT_EQ(StepRecord(1, 1, 3), 2);
    EXPECT_EQ(StepRecord(0, 1, 0), 0);
    // The first year is 2010 plus the season, so season 19 starts in 2029. A second argument of 3
    // changes the dash to a slash, and the last argument puts spaces around the separator.
    EXPECT_EQ(SeasonLabel(0, 0, false), "2010-2011");
    EXPECT_EQ(SeasonLabel(19, 3, false), "2029/2030");
    EXPECT_EQ(SeasonLabel(1, 0, true), "2011 - 2012");
    EXPECT_EQ(SeasonLabel(1, 3, true), "2011 / 2012");
}

TEST(HeroSeasonRules, TheCareerRatingIsARunningMeanTruncatedAtEveryStep) {
    // Assists and both kinds of card are the same in every record, so their expected totals are
    // simply a multiple of the number of records, while rating and goals vary by case.
    auto record = [](int rating, int goals) {
        BaLHeroStatistic r;
        r.rating = rating;
        r.goals = goals;
        r.assists = 1;
        r.redCards = 1;
        r.yellowCards = 2;
        r.manOfMatch = 3;
        return r;
    };
    struct Case {
        const char* what;
        std::vector<BaLHeroStatistic> records;
        int rating, goals, assists, yellow;
    };
    // The third case tells a running mean from a single division at the end: 70 + 65 + 66 is 201,
    // and 201 / 3 is exactly 67. The expected 66 appears only when 67.5 has already been cut to 67
    // after the second record.
    const Case cases[] = {
        {"no records: all 0", {}, 0, 0, 0, 0},
        {"65 then 70 gives 67, not 67.5", {record(65, 4), record(70, 6)}, 67, 10, 2, 4},
        {"truncated at every step", {record(70, 1), record(65, 1), record(66, 1)}, 66, 3, 3, 6},
        {"one season", {record(81, 9)}, 81, 9, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HistoryTotals t = Totals(c.records);
        EXPECT_EQ(t.rating, c.rating);
        EXPECT_EQ(t.goals, c.goals);
        EXPECT_EQ(t.assists, c.assists);
        EXPECT_EQ(t.yellowCards, c.yellow);
        EXPECT_EQ(t.manOfMatch, 3 * static_cast<int>(c.records.size()));
    }
}

// The screens over a created footballer's career at club 83 of the generated database.
class HeroSeasonScreens : public TournamentTest {
protected:
    ScopedMakerTable m_makers;
    // The base set-up comes first, then both sets of menus are registered before the factory loads
    // them. LoadMenus works in steps and is called until it returns false, so a test never starts
    // with menus half loaded.
    void SetUp() override {
        TournamentTest::SetUp();
        RegisterFrontEndMenus();
        RegisterCareerMenus();
        while (m_factory.LoadMenus()) {
        }
        std::string reason;
        ASSERT_TRUE(StartCareerForClub(m_t, CBecomeLegend::kType, 83, reason)) << reason;
        m_career = GetBecomeLegend();
        ASSERT_NE(m_career, nullptr);
    }
    // Opens a menu as if the player had come from another one. The previous id and the mode are
    // written into the factory before the change, because menus read them as they open. The cast
    // is unchecked, so Menu must be the class that is registered under id.
    template <class Menu> Menu& Enter(int id, int from, int mode = -1) {
        m_factory.m_currentMenu = from;
        m_factory.m_nMode = mode;
        m_factory.ChangeMenu(id, 0);
        return *static_cast<Menu*>(m_factory.GetCurrentMenu());
    }
    static std::string Describe(const CMenu& m) {
        std::string out;
        m.Describe(out);
        return out;
    }
    // Plays the matches but leaves the season open: GetSeason keeps its number until a menu or
    // InitNextYear closes it. A failed ASSERT in here leaves only this helper, and the calling
    // test runs on.
    void PlaySeason() { ASSERT_TRUE(HeroRun::PlaySeason(*m_career)); }
    // Declared before the factory, which is given its address, so the host is built first and
    // destroyed last.
    MenuTestHost m_host;
    CMenuFactory m_factory{&m_host, nullptr};
    // Points at the career that GetBecomeLegend returns and is not owned here. A test that starts
    // another career has to fetch it again.
    CBecomeLegend* m_career = nullptr;
};

TEST_F(HeroSeasonScreens, BackDropsTheSheetAndNextCommitsIt) {
    CBecomeLegendPlayer& hero = m_career->GetHero();
    hero.SetGrowthPoints(150);
    // Plain auto makes copies of both arrays, so they still hold the old figures once a commit has
    // written to the hero.
    const auto values = hero.GrowthValues();
    const auto counters = hero.GrowthCounters();
    auto& growth = Enter<CBALPlayerGrowthMenu>(96, 95);
    ASSERT_NE(growth.m_career, nullptr);
    // Row 1 after sliding the list once shows ability 2.
    growth.OnItemSlideUp();
    growth.m_nFocus = 1;
    for (int i = 0; i < 120; ++i)
        growth.OnItemMoveRight();
    EXPECT_EQ(growth.m_sheet.remaining, 30);
    EXPECT_EQ(growth.m_sheet.spent[2], 120);
    // Leaving by the back key must throw away the 120 points, as the menu works on its own sheet
    // and the hero is written only by GoNext.
    growth.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 95);
    EXPECT_EQ(hero.GetGrowthPoints(), 150);
    EXPECT_EQ(hero.GrowthValues(), values);
    EXPECT_EQ(hero.GrowthCounters(), counters);

    // The next visit starts from the hero again; its commit reaches him.
    auto& again = Enter<CBALPlayerGrowthMenu>(96, 95);
    EXPECT_EQ(again.m_sheet.remaining, 150);
    // The slide of the previous visit must not survive. With the list top at 0, focus 0 is ability
    // 0, which the checks after the commit rely on.
    EXPECT_EQ(again.m_listTop, 0);
    again.m_nFocus = 0;
    for (int i = 0; i < 100; ++i)
        again.OnItemMoveRight();
    again.GoNext();
    // A hundred points lift ability 0 by one with its counter where it was (none below the top).
    ASSERT_LT(values[0], 99);
    EXPECT_EQ(hero.GetGrowthPoints(), 50);
    EXPECT_EQ(hero.GrowthValues()[0], values[0] + 1);
    EXPECT_EQ(hero.GrowthCounters()[0], counters[0]);
    EXPECT_EQ(hero.GrowthValues()[1], values[1]);
}

// Each case starts a fresh career, sets whether the hero is already a national player and already
// has every skill, then commits the growth sheet. Menu 101 is the popup and 95 the hub, which is
// reached directly when there is nothing to announce.
TEST_F(HeroSeasonScreens, TheCommitCallsUpBeforeTheSkillsAndThePopupSaysWhatCame) {
    struct Case {
        const char* what;
        bool member, allSkills;
        int mode;
        int next;
    };
    const Case cases[] = {
        {"call-up and new skills", false, false, kPopupBoth, 101},
        {"call-up alone", false, true, kPopupCallUp, 101},
        {"new skills alone", true, false, kPopupSkill, 101},
        {"neither: the hub", true, true, -1, 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string reason;
        // The fixture has already started a career, and each round leaves one behind, so the
        // running one is ended before the next begins. That is also why m_career is read again
        // below.
        m_t.ExitTournament();
        ASSERT_TRUE(StartCareerForClub(m_t, CBecomeLegend::kType, 83, reason)) << reason;
        m_career = GetBecomeLegend();
        CBecomeLegendPlayer& hero = m_career->GetHero();
        hero.SetNationalMember(c.member);
        // With all skills earned, none can count as new even though the abilities meet every
        // standard. With none earned, all of them do.
        hero.EarnedSkills().fill(c.allSkills ? 1 : 0);
        hero.NewSkillsArray().fill(0);
        // Every standard met.
        hero.GrowthValues().fill(99);
        // Entered only after the hero has been prepared, because the sheet is filled from him on
        // entry and GoNext writes that sheet back.
        auto& growth = Enter<CBALPlayerGrowthMenu>(96, 95);
        growth.GoNext();
        EXPECT_EQ(m_factory.m_currentMenu, c.next);
        auto* friendlies = dynamic_cast<CMatchRuler*>(m_career->GetTypeRuler(CCalendar::MATCH_FRIENDLY));
        ASSERT_NE(friendlies, nullptr);
        // The sort order does not matter here, as the whole list is searched. What counts is
        // whether the created player has been put among the players of the friendlies.
        const auto& list = friendlies->GetPlayerSorted(SORT_GOALS);
        const bool listed = std::any_of(list.begin(), list.end(),
                                        [](const PlayerGoalAssist& p) { return p.playerId == kCreatedPlayerId; });
        // A hero who was a member beforehand is not called up a second time, so he must not be
        // listed by this commit.
        const bool calledUp = c.mode == kPopupBoth || c.mode == kPopupCallUp;
        EXPECT_EQ(listed, calledUp);
        // Holds in all four cases: he either was a member from the start or has just become one.
        EXPECT_TRUE(hero.IsNationalMember());
        if (calledUp) {
            // A call-up has to find him a real place in the national squad. The comparison uses
            // the low byte of kTeamFull, the form that value takes in a slot one byte wide.
            EXPECT_NE(hero.GetSquadSlot(true), CSquadOperations::kTeamFull & 0xFF);
        }
        // Without a popup the current menu is the hub, and the cast below would treat it as the
        // wrong class.
        if (c.next != 101)
            continue;
        auto& popup = *static_cast<CBaLGrowthPopupMenu*>(m_factory.GetCurrentMenu());
        EXPECT_EQ(popup.m_mode, c.mode);
        const std::vector<int> skills = c.allSkills ? std::vector<int>{} : std::vector<int>{0, 1, 2, 3, 4, 5, 6};
        EXPECT_EQ(popup.m_skills, skills);
        // Closing the popup clears the new-skill flags, so the same skills are not announced
        // again, while the earned ones stay set.
        popup.GoNext();
        EXPECT_EQ(m_factory.m_currentMenu, 95);
        for (uint8_t flag : hero.NewSkills())
            EXPECT_EQ(flag, 0);
        EXPECT_EQ(hero.EarnedSkills()[6], 1);
    }
}

// Checks that closing is tied to the season and not to the key press. The count must go from 0 to
// 1 and stay there through a second press, a second visit to the choice and a press on the result
// screen.
TEST_F(HeroSeasonScreens, StayingClosesTheSeasonOnceWhateverIsPressedAgain) {
    PlaySeason();
    ASSERT_TRUE(m_career->SeasonOver());
    auto& choice = Enter<CBaLTransferPopupMenu>(97, 119);
    // The choice has to be answered: no back button is shown, and the back key leaves the player
    // on menu 97.
    EXPECT_FALSE(choice.m_bShowBack);
    choice.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 97);
    choice.m_nFocus = CBaLTransferPopupMenu::kStayItem;
    // Two presses in one frame.
    choice.GoNext();
    choice.GoNext();
    EXPECT_EQ(m_career->GetSeason(), 1);
    EXPECT_EQ(m_factory.m_currentMenu, 95);
    // Coming back to the choice closes nothing more.
    auto& again = Enter<CBaLTransferPopupMenu>(97, 119);
    again.m_nFocus = CBaLTransferPopupMenu::kStayItem;
    again.GoNext();
    EXPECT_EQ(m_career->GetSeason(), 1);
    // This time no transfer has been asked for and the season is already closed, so OK on the
    // result screen has nothing left to close.
    auto& result = Enter<CBaLTransferResultMenu>(98, 16);
    result.GoNext();
    EXPECT_EQ(m_career->GetSeason(), 1);
}

// Follows the asking path from the choice (97) through the club list (16, mode 24) to the answer
// (98). Only OK on the answer closes the season, so both cases can run within the same one.
TEST_F(HeroSeasonScreens, AskingGoesThroughTheClubChoiceAndTheAnswerClosesTheSeason) {
    PlaySeason();
    // A top club of another league will not take a hero without a season rating.
    int topClub = -1;
    // Takes the first club that fits and stops. The hero's own club 83 is left out because it is
    // the second case, the one that accepts.
    for (int team = 0; team < kTeamCount && topClub < 0; ++team) {
        const int type = CTeamGroup::GetLeagueTypeFromeId(team);
        if (type >= 6 && type <= 15 && team != 83 && CBecomeLegend::TransCheckTeam(team) == 0)
            topClub = team;
    }
    ASSERT_GE(topClub, 0);
    // Clears the rating after the season has been played, since playing it may have given him one
    // good enough for the top club.
    m_career->GetHero().SetSeasonRating(false, 0);
    struct Case {
        const char* what;
        int club, result;
    };
    const Case cases[] = {{"refused by a top club", topClub, 0}, {"his own club accepts", 83, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& choice = Enter<CBaLTransferPopupMenu>(97, 119);
        choice.m_nFocus = CBaLTransferPopupMenu::kAskItem;
        choice.GoNext();
        EXPECT_EQ(m_factory.m_currentMenu, 16);
        EXPECT_EQ(m_factory.m_nMode, 24);
        // Back from the club choice: the choice again, the season still open.
        m_factory.GetCurrentMenu()->GoBack();
        EXPECT_EQ(m_factory.m_currentMenu, 97);
        EXPECT_EQ(m_career->GetSeason(), 0);
        // Stands in for picking a club from the list, so the test can name the club itself. The
        // result menu then reads the answer as it opens.
        m_career->DoTransfer(c.club);
        auto& result = Enter<CBaLTransferResultMenu>(98, 16);
        EXPECT_EQ(result.m_result, c.result);
        EXPECT_EQ(m_career->GetSeason(), 0);
    }
    // The menu from the last round is still open, as the loop never confirmed it. Pressing OK
    // twice must again close the season only once.
    auto& result = *static_cast<CBaLTransferResultMenu*>(m_factory.GetCurrentMenu());
    result.GoNext();
    result.GoNext();
    EXPECT_EQ(m_career->GetSeason(), 1);
    EXPECT_EQ(m_factory.m_currentMenu, 95);
}

TEST_F(HeroSeasonScreens, TheClubHistoryLabelsItsSeasonsAndStopsAtFifteen) {
    // Has to exist before the presses below, because it collects the sounds they play.
    SoundLog sounds;
    auto& history = Enter<CBaLTransferInfoMenu>(99, 95);
    EXPECT_NE(Describe(history).find("labels=2010-2011,2011-2012,2012-2013,2013-2014,2014-2015\n"), std::string::npos)
        << Describe(history);
    EXPECT_EQ(history.m_history.size(), m_career->GetAllHeroRecrodsClub().size());
    // Twenty presses against fifteen possible steps: the last five must neither move the list nor
    // play a sound, so exactly 15 sound lines are expected. The labels then start at 2010 + 15 =
    // 2025.
    for (int i = 0; i < 20; ++i)
        history.OnItemMoveDown();
    EXPECT_EQ(history.m_firstRow, 15);
    EXPECT_EQ(std::count(sounds.m_lines.begin(), sounds.m_lines.end(), "sfx 373"), 15);
    EXPECT_NE(Describe(history).find("labels=2025-2026,2026-2027,2027-2028,2028-2029,2029-2030\n"), std::string::npos);
    history.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 95);
}

// Mode 25 lists the club's players and mode 26 the national team's. The screen shows six rows, so
// the focus, which is the first row shown, stops at n - 6; a list of 20 would stop at 14.
TEST_F(HeroSeasonScreens, TeamPlayersStepWithinTheirListInBothModes) {
    for (int mode : {25, 26}) {
        SCOPED_TRACE(mode);
        auto& team = Enter<CBaLMyTeamInfoPlayerMenu>(100, 95, mode);
        const int n = static_cast<int>(team.m_players.size());
        EXPECT_EQ(n,
                  static_cast<int>((mode == 25 ? m_career->GetClubPlayers() : m_career->GetNationalPlayers()).size()));
        // Alternates down and right, since both keys move the list forward and share the same
        // limit.
        for (int i = 0; i < 40; ++i)
            i % 2 ? team.OnItemMoveRight() : team.OnItemMoveDown();
        // The max covers a list shorter than the six rows, which the national team may have, where
        // n - 6 would be negative.
        EXPECT_EQ(team.m_nFocus, std::max(0, n - 6));
        for (int i = 0; i < 40; ++i)
            team.OnItemMoveLeft();
        EXPECT_EQ(team.m_nFocus, 0);
        team.GoBack();
        EXPECT_EQ(m_factory.m_currentMenu, 95);
    }
    // Fewer than six players: the list never moves.
    auto& team = Enter<CBaLMyTeamInfoPlayerMenu>(100, 95, 25);
    // Shortens the menu's own list, not the career's, to reach the short case whatever the
    // database holds.
    team.m_players.resize(4);
    team.OnItemMoveDown();
    team.OnItemMoveRight();
    EXPECT_EQ(team.m_nFocus, 0);
}

// Mode 62 shows the club figures and 63 the national ones. There is one record for each season
// begun, and the screen opens on the newest.
TEST_F(HeroSeasonScreens, StatisticsStepThroughTheKeptSeasonsOnTheirTouchList) {
    auto& first = Enter<CBaLIndividualStatisticMenu>(129, 95, 62);
    EXPECT_EQ(first.m_records.size(), 1u);
    EXPECT_EQ(first.m_nTouchList, 0);
    // With a single record, neither direction has anywhere to go.
    first.OnItemMoveRight();
    first.OnItemMoveLeft();
    EXPECT_EQ(first.m_position, 0);
    EXPECT_EQ(first.ShownTeam(), 83);

    PlaySeason();
    // Closes the season directly, without the transfer menus, so that a second record exists.
    m_career->InitNextYear();
    ASSERT_EQ(m_career->GetSeason(), 1);
    auto& stats = Enter<CBaLIndividualStatisticMenu>(129, 95, 62);
    ASSERT_EQ(stats.m_records.size(), 2u);
    EXPECT_EQ(stats.m_nTouchList, 1);
    EXPECT_EQ(stats.m_position, 1);
    // Each pair is a step and the position expected after it. Starting at 1, the first step right
    // is refused at the end, the next goes to 0, another left is refused there, and the last
    // returns to 1.
    const int steps[][2] = {{+1, 1}, {-1, 0}, {-1, 0}, {+1, 1}};
    for (const auto& s : steps) {
        s[0] < 0 ? stats.OnItemMoveLeft() : stats.OnItemMoveRight();
        EXPECT_EQ(stats.m_position, s[1]);
    }
    EXPECT_NE(Describe(stats).find("season=1\n"), std::string::npos);
    stats.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 95);

    // The national figures show the national team of each record.
    auto& national = Enter<CBaLIndividualStatisticMenu>(129, 95, 63);
    EXPECT_TRUE(national.m_national);
    const int nationalTeam = national.Shown().nationalId;
    EXPECT_EQ(national.ShownTeam(), nationalTeam);
}

TEST_F(HeroSeasonScreens, TheAwardsKeepTheirBestPlayerAndReturnToTheLeaguePanel) {
    auto& best = Enter<CBaLAwardMenu>(131, 95, 66);
    EXPECT_EQ(best.m_mode, 66);
    const std::string card = Describe(best);
    EXPECT_NE(card.find("best="), std::string::npos);
    auto& again = Enter<CBaLAwardMenu>(131, 95, 66);
    // Opening the screen again must not choose a different best player.
    EXPECT_EQ(Describe(again), card);
    // With the hero as the best player the card reads his record, 9999.
    ASSERT_GE(again.m_bestIndex, 0);
    ASSERT_LT(again.m_bestIndex, static_cast<int>(again.m_best11.size()));
    // The real entry is saved so that it can be put back before the menu is used further.
    // CardRecord looks the entry up at each call, so the swapped one takes effect at once.
    const Best11Info shown = again.m_best11[static_cast<size_t>(again.m_bestIndex)];
    again.m_best11[static_cast<size_t>(again.m_bestIndex)] = Best11Info{83, kCreatedPlayerId, 8192};
    const _PlayerDataBase hero = again.CardRecord();
    EXPECT_STREQ(hero.name, m_career->GetHero().GetName());
    EXPECT_EQ(hero.age, 16);
    again.m_best11[static_cast<size_t>(again.m_bestIndex)] = shown;
    again.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 95);
    // GoNext leaves the factory's mode at 66, whereas GoBack further down sets it to 27. Both lead
    // to menu 95.
    EXPECT_EQ(m_factory.m_nMode, 66);

    auto& eleven = Enter<CBaLAwardMenu>(131, 95, 65);
    EXPECT_EQ(eleven.m_rows, 11);
    auto& promising = Enter<CBaLAwardMenu>(131, 95, 64);
    EXPECT_EQ(promising.m_rows, 10);
    EXPECT_LE(promising.m_promising.size(), 11u);
    promising.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 95);
    EXPECT_EQ(m_factory.m_nMode, 27);

    // Another mode lists nothing and has no title.
    auto& none = Enter<CBaLAwardMenu>(131, 95, 12);
    // An unknown mode is turned into -1 on entry, so nothing drawn later can take 12 for one of
    // the award lists.
    EXPECT_EQ(none.m_mode, -1);
    EXPECT_EQ(none.m_rows, 0);
}

// Every text the season screens draw has its wording in the seven languages.
TEST(HeroSeasonTexts, EveryIdHasItsWordingInTheSevenLanguages) {
    std::vector<int> ids = {3,    4,    5,    6,    68,   113,  114,  115,  116,  219,  220,  221,  223,  224,  225,
                            226,  238,  1552, 1553, 1554, 1563, 1571, 1573, 1574, 1575, 1576, 1581, 1582, 1605, 1606,
                            1607, 1609, 1613, 1614, 1626, 1634, 1642, 1865, 2089, 2327, 2328, 2329, 2391, 2418, 1538};
    for (int id = 1433; id <= 1454; ++id)
        ids.push_back(id);
    for (const char* lang : {"en", "br", "cn", "de", "fr", "it", "sp"}) {
        std::ifstream in(std::string(CONTENT_DIR) + "/text/" + lang + ".txt");
        ASSERT_TRUE(in) << lang;
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        for (int id : ids) {
            // Stops before the indexing below when a file is too short.
            ASSERT_LT(static_cast<size_t>(id), lines.size());
            const std::string prefix = std::to_string(id) + "\t";
            // rfind with position 0 can match only at the start of the line, so this asks whether
            // the line begins with the id and its tab.
            EXPECT_EQ(lines[static_cast<size_t>(id)].rfind(prefix, 0), 0u) << lang << " " << id;
            // A line holding nothing after the tab counts as missing wording.
            EXPECT_GT(lines[static_cast<size_t>(id)].size(), prefix.size()) << lang << " " << id;
        }
    }
}

namespace {

// Pixels of a region whose colour passes the test.
template <class Test> int Count(const ScreenPicture& p, int x0, int y0, int x1, int y1, Test test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* c = p.At(x, y);
            n += test(c[0], c[1], c[2]) ? 1 : 0;
        }
    return n;
}

// Pixels of a region that differ by more than 48 in a channel between two pictures.
int Differ(const ScreenPicture& a, const ScreenPicture& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int k = 0; k < 3; ++k)
                if (std::abs(a.At(x, y)[k] - b.At(x, y)[k]) > 48) {
                    ++n;
                    break;
                }
    return n;
}

// These compare channels with each other, with margins wide enough to accept shading and blended
// edges while leaving out greys, whose channels are equal.
bool Green(int r, int g, int b) { return g > r + 60 && g > b + 30; }
bool Red(int r, int g, int b) { return r > g + 80 && r > b + 60; }
bool Gold(int r, int g, int b) { return r > 190 && g > 140 && b < 120; }

} // namespace

// The walk of the created footballer's season from the game: a thousand growth points from the debug
// menu, a plus button held and tapped, the right key and a minus tapped on the growth screen, the commit, the club
// history, statistics and awards screens, then the season played out, a transfer asked for and its
// answer closing the season into the next. The pictures: texts only inside the panels, the growth row
// with points shows its bar filled and its buttons in their colours, the history its figures' icons.
TEST(HeroSeasonWalk, GrowthTransferAndTheScreensFromTheGame) {
    TempDir dir("hero-seasons");
    const std::string d = dir.path().string();
    // Takes the same screen twice, first without its texts and then with them, so the difference
    // between the two pictures is the text alone. The frame before each screenshot lets the new
    // setting be drawn.
    auto shot = [&](const std::string& name) {
        return "texts off\nframes 1\nscreenshot " + d + "/" + name + "-bare.png\ntexts on\nframes 1\nscreenshot " + d +
               "/" + name + ".png\n";
    };
    // The plus button of the first row at design (217, 101), its minus at (27, 101); the debug menu's
    // growth points item at (118, 160); the transfer choice's first item at (111, 116), the answer's
    // OK at (308, 205).
    std::string keys;
    for (int i = 0; i < 130; ++i)
        keys += "key right\n";
    // Design points are scaled by 1024 / 480 across and 1.875 down, so the plus button at (217,
    // 101) is tapped at (463, 189). The drag starts and ends on the same point and so holds the
    // button for ten frames. The stream is a temporary that closes at the end of this statement,
    // so the script is complete before the tool reads it.
    std::ofstream(dir / "walk.txt") << "career 19 83\nframes 3\nmenu 120\ntap 251 300\nframes 7\nprint hero\n"
                                       "menu 96\nframes 3\ndrag 463 189 463 189 10\nframes 2\ntap 463 189\n" +
                                           keys + "tap 60 189\nprint menu\n" + shot("growth") +
                                           "key ok\nframes 7\nprint hero\nmenu 99\nframes 3\n" + shot("history") +
                                           "menu 129 62\nframes 3\n" + shot("statistics") +
                                           "menu 131 66\nframes 3\nprint menu\n" + shot("awards") +
                                           "key back\nframes 7\nmenu 131 66\nframes 2\nprint menu\n"
                                           "key back\nframes 7\ncareer-play-season\nmenu 97\nframes 2\n"
                                           "tap 237 217\nframes 7\ncareer-transfer 83\nframes 2\nprint menu\n"
                                           "tap 658 384\nframes 7\nprint hub\n";
    std::string out, err;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, "--data-dir " + d + "/data " + d + "/walk.txt", out, err),
              0)
        << err;
    // The lines in order: 1000 points, 142 spent on the first ability (12 held over ten frames, a tap's
    // two, 130 by the right key, the minus's tap taking two back), its growth value at 1 with 42 towards
    // the next, kept by the commit.
    const std::vector<std::string> expected = {"points=1000",
                                               "menu 95 -> 96 mode -1",
                                               "points=858",
                                               "rows=1/42,0/0,0/0,0/0",
                                               "menu 96 -> 95 mode -1",
                                               "points=858",
                                               "growth=1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                                               "counters=42,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
                                               "menu 129 -> 131 mode 66",
                                               "mode=66",
                                               "menu 95 -> 97 mode -1",
                                               "menu 97 -> 16 mode 24",
                                               "menu 16 -> 98 mode -1",
                                               "result=1",
                                               "menu 98 -> 95 mode -1",
                                               "season=1"};
    // The expected lines must turn up in this order, but other output may stand between them. The
    // index moves only on a match, so when one is missing it stays there and the message names the
    // first line not found.
    std::istringstream lines(out);
    size_t next = 0;
    std::vector<std::string> best;
    for (std::string line; std::getline(lines, line);) {
        if (next < expected.size() && line == expected[next])
            ++next;
        // The walk opens the awards in mode 66 twice and prints the menu each time, which gives
        // two of these lines to compare.
        if (line.rfind("best=", 0) == 0)
            best.push_back(line);
    }
    EXPECT_EQ(next, expected.size()) << "missing: " << (next < expected.size() ? expected[next] : "") << "\n" << out;
    // The best player's card shows the same player twice.
    ASSERT_EQ(best.size(), 2u) << out;
    EXPECT_EQ(best[0], best[1]);

    for (const char* name : {"growth", "history", "statistics", "awards"}) {
        SCOPED_TRACE(name);
        const ScreenPicture p = ReadScreenPicture(d + "/" + name + ".png");
        const ScreenPicture bare = ReadScreenPicture(d + "/" + name + "-bare.png");
        // The pixel regions below are fixed for this picture size, so another width would make
        // them meaningless.
        ASSERT_EQ(p.width, 1024);
        // Between the title bar and the command bar the texts lie inside the panels (x 12-1011).
        EXPECT_GT(Differ(p, bare, 12, 80, 1012, 530), 3000);
        // The strips beyond the panels, at the left and right edges, must be identical in both
        // pictures; one differing pixel there means that a text has run out of its panel.
        EXPECT_EQ(Differ(p, bare, 0, 80, 10, 530) + Differ(p, bare, 1014, 80, 1024, 530), 0);
    }
    const ScreenPicture growth = ReadScreenPicture(d + "/growth.png");
    // Row 0's plus button green and minus red; its bar filled 42 in a hundred, row 1's bar empty.
    EXPECT_GT(Count(growth, 440, 167, 490, 210, Green), 600);
    EXPECT_GT(Count(growth, 26, 167, 76, 210, Red), 600);
    // The fill may be green or gold, and the brightness limit keeps the dark background of the bar
    // from being counted.
    auto lit = [](int r, int g, int b) { return r + g + b > 300 && (Green(r, g, b) || Gold(r, g, b)); };
    EXPECT_GT(Count(growth, 90, 180, 430, 196, lit), 1000);
    // The bar spans x 90 to 430, which is 340 pixels, and 42 in a hundred of that ends near 90 +
    // 143 = 233. Everything to the right of 232 must therefore be dark, apart from a few pixels at
    // the edge of the fill.
    EXPECT_LT(Count(growth, 232, 180, 430, 196, lit), 40);
    EXPECT_LT(Count(growth, 90, 278, 430, 294, lit), 40);
    // The history's rating star and cards.
    const ScreenPicture history = ReadScreenPicture(d + "/history.png");
    EXPECT_GT(Count(history, 469, 142, 503, 176, Gold), 30);
    EXPECT_GT(Count(history, 661, 142, 695, 176, Red), 100);
}
