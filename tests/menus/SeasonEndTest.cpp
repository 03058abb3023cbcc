// The season-end screens: the rules of their wordings, formats, honours, trophy frames and creeping
// text; promotion and relegation over a recording season; the trophies, the summary and the records
// browser over a factory, the last on a club career of the generated database.
#include "tests/support/BuildPaths.h"
#include "tests/menus/MenuTestHost.h"
#include "tests/support/Contract.h"
#include "tests/support/DataFixture.h"
#include "tests/support/LogCapture.h"

#include "career/CareerMenus.h"
#include "career/CareerRulers.h"
#include "career/MasterLeague.h"
#include "career/SeasonEndMenus.h"
#include "career/SeasonEndRules.h"
#include "menus/MenuFactory.h"
#include "menus/MenuFiles.h"
#include "menus/StandingsRules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace SeasonEndRules;

namespace {

SeasonResultInfo Honour(int kind, int value, uint16_t player = kNoPlayer) {
    return SeasonResultInfo{0, kind, value, 83, player};
}

TEST(SeasonEndRules, TheChampionsCupLineByRound) {
    const int cases[][2] = {{-1, 2101}, {5, 2124}, {6, 2125}, {7, 2125}, {8, 2126}, {9, 2126}, {10, 2127},
                            {11, 2127}, {12, 2128}, {0, 2129},  {4, 2129},  {13, 2129}, {254, 2129}};
    for (const auto& c : cases)
        EXPECT_EQ(ChampionsCupText(c[0]), c[1]) << c[0];
    EXPECT_EQ(RoundOfByte(0xFF), -1);
    EXPECT_EQ(RoundOfByte(6), 6);
    EXPECT_EQ(RoundText(0), 2124);
    EXPECT_EQ(RoundText(5), 2129);
    EXPECT_EQ(RoundText(6), -1);
    EXPECT_EQ(RoundText(-1), -1);
}

TEST(SeasonEndRules, WinRatiosOfTheBrowserAndOfTheSummary) {
    struct Case {
        int ratio;
        const char* separator;
        bool summary;
        const char* want;
    } cases[] = {
        {5000, ".", false, "50%"},   {5000, ".", true, "50.00%"},  {0, ".", false, "0%"},
        {0, ".", true, "0%"},        {3333, ",", false, "33,33%"}, {305, ".", true, "3.05%"},
        {10000, ".", false, "100%"}, {7, ".", false, "0.07%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatWinRatio(c.ratio, c.separator, c.summary), c.want) << c.ratio << " " << c.summary;
}

TEST(SeasonEndRules, TheSummaryKeepsTheAwardsGroupedByCompetition) {
    // A league title (type 6) and a league cup (27) are trophies, not awards; 28 and -1 are bad input.
    const std::vector<SeasonResultInfo> all = {Honour(6, 6),       Honour(21, 6, 500), Honour(22, 6, 501),
                                               Honour(21, 27, 502), Honour(27, 27),    Honour(28, 6, 503),
                                               Honour(23, -1, 504), Honour(24, 1, 505)};
    const std::vector<SeasonResultInfo> kept = SummaryHonours(all, false);
    ASSERT_EQ(kept.size(), 4u);
    const std::vector<HonourLine> lines = HonourLines(kept);
    struct Want {
        int x, text;
        bool award;
        uint16_t player;
    } want[] = {{80, 53, false, kNoPlayer}, {95, 65, true, 500}, {95, 66, true, 501}, {80, 71, false, kNoPlayer},
                {95, 65, true, 502},        {80, 48, false, kNoPlayer}, {95, 68, true, 505}};
    ASSERT_EQ(lines.size(), std::size(want));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].x, want[i].x) << i;
        EXPECT_EQ(lines[i].text, want[i].text) << i;
        EXPECT_EQ(lines[i].award, want[i].award) << i;
        EXPECT_EQ(lines[i].playerId, want[i].player) << i;
    }
    // The created footballer's career first drops the entries of value 1 or type 1.
    EXPECT_EQ(SummaryHonours(all, true).size(), 3u);
    // No award: the one line under the heading.
    const std::vector<HonourLine> none = HonourLines(SummaryHonours({Honour(6, 6)}, false));
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].text, kNoHonoursText);
    EXPECT_EQ(none[0].x, 80);
}

// Honours read from a save with a type or a competition outside 0-27 are skipped, with one log line for
// the whole list.
TEST(SeasonEndRules, HonoursOutsideTheTablesAreSkippedWithOneLogLine) {
    LogCapture log;
    const std::vector<SeasonResultInfo> kept =
        ValidHonours({Honour(0, 0), Honour(28, 6), Honour(-1, 6), Honour(21, 28, 500), Honour(21, -2, 501),
                      Honour(27, 27), Honour(1000, 6)});
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].kind, 0);
    EXPECT_EQ(kept[1].kind, 27);
    EXPECT_EQ(log.Count("skipped"), 1) << log.Text();
    EXPECT_EQ(log.Count("5 honour"), 1) << log.Text();
    ValidHonours({Honour(6, 6)});
    EXPECT_EQ(log.Count("skipped"), 1) << "a clean list writes nothing";
}

TEST(SeasonEndRules, TrophyFramesLabelsAndTheScreenAfter) {
    const int frames[][2] = {{0, 0},   {7, 7},   {8, 9},   {9, 8},   {16, 16}, {17, 0},
                             {19, 0},  {20, 17}, {27, 24}, {28, -1}, {-1, -1}};
    for (const auto& f : frames)
        EXPECT_EQ(TrophyFrame(f[0]), f[1]) << f[0];
    EXPECT_EQ(TrophyOffset(14), 20);
    EXPECT_EQ(TrophyOffset(27), 10);
    EXPECT_EQ(TrophyOffset(40), 0);
    const int labels[][3] = {{0, 1, 0}, {0, 3, 1}, {1, 3, 1}, {2, 3, 0}, {0, 0, 0}};
    for (const auto& l : labels)
        EXPECT_EQ(TrophyNextLabel(l[0], l[1]), l[2]) << l[0] << " of " << l[1];
    // "Next" while honours follow (not "Start"), "OK" on the last; titled the season's trophies (not "Cup",
    // which the cups' own screens and the game modes keep).
    EXPECT_EQ(CMenu::NextLabelText(TrophyNextLabel(0, 3), true), 1375);
    EXPECT_EQ(CMenu::NextLabelText(TrophyNextLabel(2, 3), true), 238);
    const int titles[][2] = {{0, 2089}, {1, 2781}, {5, 2781}};
    for (const auto& t : titles)
        EXPECT_EQ(TrophyTitle(t[0]), t[1]) << t[0];
    for (int type : {18, 19})
        EXPECT_EQ(AfterTrophies(type), 119);
    for (int type : {0, 6, 16, -1})
        EXPECT_EQ(AfterTrophies(type), 122);
}

// Every competition name the trophies and the summaries draw (types 0-27, the online ladder and the
// club career by names of their own) and every other text of the four screens and of the day without
// the user's match has its wording in the seven languages.
TEST(SeasonEndRules, EveryTextOfTheScreensIsWordedInTheSevenLanguages) {
    EXPECT_EQ(StandingsRules::CompetitionName(17), 1413);
    EXPECT_EQ(StandingsRules::CompetitionName(18), 1707);
    std::vector<int> ids = {87,   88,   89,   90,   91,   92,   93,   113,  115,  194,  238,  1324, 1413, 1552,
                            1570, 1596, 1706, 1707, 1832, 1865, 1923, 2003, 2072, 2089, 2090, 2091, 2092, 2095,
                            2101, 2104, 2109, 2124, 2125, 2126, 2127, 2128, 2129, 2378, 1375, 2781};
    for (int type = 0; type <= 27; ++type)
        ids.push_back(StandingsRules::CompetitionName(type));
    for (const char* lang : {"en", "br", "cn", "de", "fr", "it", "sp"}) {
        std::ifstream in(std::string(CONTENT_DIR) + "/text/" + lang + ".txt");
        ASSERT_TRUE(in) << lang;
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        for (int id : ids) {
            ASSERT_GE(id, 0);
            ASSERT_LT(static_cast<size_t>(id), lines.size());
            const std::string prefix = std::to_string(id) + "\t";
            EXPECT_EQ(lines[static_cast<size_t>(id)].rfind(prefix, 0), 0u) << lang << " " << id;
            EXPECT_GT(lines[static_cast<size_t>(id)].size(), prefix.size()) << lang << " " << id;
        }
    }
}

TEST(SeasonEndRules, TheCreepRisesRestartsBelowAndHoldsUnderAFinger) {
    CCreep creep(-130);
    for (int i = 0; i < 60; ++i)
        creep.Step(60);
    EXPECT_EQ(creep.Offset(), 60);
    creep.Step(60); // past the content: in again from below the box
    EXPECT_EQ(creep.Offset(), -130);
    // A finger held still keeps the text where it is.
    creep.SetOffset(40);
    for (int i = 0; i < 5; ++i) {
        creep.Touch(true, 150);
        creep.Step(200);
    }
    EXPECT_EQ(creep.Offset(), 40);
    // Moving up 12 scrolls 12 further; moving far down stops at 0.
    creep.Touch(true, 138);
    creep.Step(200);
    EXPECT_EQ(creep.Offset(), 52);
    creep.Touch(true, 230);
    EXPECT_EQ(creep.Offset(), 0);
    creep.Touch(false, 0);
    creep.Step(200);
    EXPECT_EQ(creep.Offset(), 1);
}

// A season end that records what the screen asks of it.
class RecordingSeason : public IGradeSeason {
public:
    RecordingSeason(std::vector<std::string>& calls, int verdict, int hub) : m_calls(calls), m_verdict(verdict), m_hub(hub) {}
    int Verdict() override { return m_verdict; }
    std::vector<GradeItem> Rows() override { return m_rows; }
    int Season() const override { return 4; }
    unsigned short MyTeam() const override { return 83; }
    bool SameGrade() override { return Call("SameGrade"); }
    bool Degrade() override { return Call("Degrade"); }
    bool Upgrade() override { return Call("Upgrade"); }
    int Hub() const override { return m_hub; }

    std::vector<GradeItem> m_rows = {{101, 20}, {102, 18}, {83, 60}, {104, 55}};
    bool m_builds = true;

private:
    bool Call(const char* what) {
        m_calls.push_back(what);
        return m_builds;
    }
    std::vector<std::string>& m_calls;
    int m_verdict;
    int m_hub;
};

class SeasonEnd : public TournamentTest {
protected:
    ScopedMakerTable m_makers;
    void SetUp() override {
        TournamentTest::SetUp();
        RegisterFrontEndMenus();
        RegisterCareerMenus();
        while (m_factory.LoadMenus()) {
        }
    }
    template <class Menu> Menu& Enter(int id, int from) {
        m_factory.m_currentMenu = from;
        m_factory.ChangeMenu(id, 0);
        return *static_cast<Menu*>(m_factory.GetCurrentMenu());
    }
    std::string Describe(const CMenu& m) {
        std::string out;
        m.Describe(out);
        return out;
    }
    MenuTestHost m_host;
    CMenuFactory m_factory{&m_host, nullptr};
};

TEST_F(SeasonEnd, TheVerdictBuildsTheNextSeasonAndLeaves) {
    struct Case {
        int verdict, hub;
        const char* call;
        int next;
    } cases[] = {
        {0, 81, "Upgrade", 81}, {1, 81, "Degrade", 81}, {2, 81, "SameGrade", 81},
        {2, 19, "SameGrade", 19}, {0, 19, "Upgrade", 19}, {3, 81, nullptr, CUpDownGradeMenu::kGameOverMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verdict);
        auto& menu = Enter<CUpDownGradeMenu>(121, 119);
        std::vector<std::string> calls;
        auto season = std::make_unique<RecordingSeason>(calls, c.verdict, c.hub);
        RecordingSeason& recording = *season;
        menu.Bind(std::move(season));
        // The rows are a copy taken on entry.
        recording.m_rows[0].teamId = 200;
        EXPECT_EQ(menu.m_rows[0].teamId, 101);
        EXPECT_EQ(menu.m_rows[2].teamId, 83);
        EXPECT_EQ(menu.m_shownSeason, 4);
        menu.GoNext();
        EXPECT_EQ(calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        EXPECT_EQ(m_factory.m_currentMenu, c.next);
    }
}

// A verdict outside 0-3 (a broken career) breaks the screen's contract; without the checks the club
// stays in its division and the next season starts.
TEST_F(SeasonEnd, AVerdictOutsideTheFourKeepsTheDivision) {
    auto& menu = Enter<CUpDownGradeMenu>(121, 119);
    std::vector<std::string> calls;
    menu.Bind(std::make_unique<RecordingSeason>(calls, 4, 81));
    EXPECT_BROKEN_CONTRACT("a season's verdict is 0-3", {
        menu.GoNext();
        EXPECT_EQ(calls, std::vector<std::string>{"SameGrade"});
        EXPECT_EQ(m_factory.m_currentMenu, 81);
    });
}

TEST_F(SeasonEnd, ARefusedNextSeasonShowsTheNoticeThenReturnsWithTheSeasonKept) {
    auto& menu = Enter<CUpDownGradeMenu>(121, 119);
    std::vector<std::string> calls;
    auto season = std::make_unique<RecordingSeason>(calls, 0, 81);
    season->m_builds = false;
    menu.Bind(std::move(season));
    menu.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 121);
    EXPECT_TRUE(menu.m_refused);
    EXPECT_NE(Describe(menu).find("refused=1"), std::string::npos);
    menu.GoNext();
    EXPECT_EQ(calls, std::vector<std::string>{"Upgrade"});
    EXPECT_EQ(m_factory.m_currentMenu, 81);
}

TEST_F(SeasonEnd, OutsideALeagueTheVerdictScreenDoesNothing) {
    auto& menu = Enter<CUpDownGradeMenu>(121, 122);
    EXPECT_EQ(menu.m_season, nullptr);
    menu.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 121);
}

TEST_F(SeasonEnd, TrophiesOneAfterAnotherThenTheSummary) {
    auto& menu = Enter<CGameSeasonResultsMenu>(123, 81);
    struct Step {
        int type, label;
    };
    // A league title, then a top scorer of the league, then the league cup; a bad honour is skipped.
    menu.Show({Honour(6, 6), Honour(21, 6, 500), Honour(40, 6), Honour(27, 27)});
    menu.m_competitionType = 18;
    const Step steps[] = {{6, 1}, {21, 1}, {27, 0}};
    for (const Step& s : steps) {
        EXPECT_EQ(menu.m_type, s.type);
        EXPECT_EQ(menu.m_nNextLabel, s.label);
        EXPECT_EQ(m_factory.m_currentMenu, 123);
        menu.GoNext();
    }
    EXPECT_EQ(m_factory.m_currentMenu, 119);

    // One honour: the last label at once, and a cup outside the careers ends on the results.
    auto& cup = Enter<CGameSeasonResultsMenu>(123, 49);
    cup.Show({Honour(3, 3)});
    cup.m_competitionType = 3;
    EXPECT_EQ(cup.m_nNextLabel, 0);
    cup.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 122);

    // No honour: nothing shown, and the screen leaves at once.
    auto& none = Enter<CGameSeasonResultsMenu>(123, 81);
    none.Show({});
    none.m_competitionType = 18;
    EXPECT_EQ(none.m_type, -1);
    EXPECT_NE(Describe(none).find("honours=0\n"), std::string::npos);
    none.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 119);
}

// A tap on the trophy's box goes on as the next button does: the next honour, then the summary.
TEST_F(SeasonEnd, ATapOnTheTrophyShowsTheNextHonour) {
    std::ifstream in(std::string(ELEVEN_ASSETS_DIR) + "/touch_320_480.db", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto table = std::make_unique<MenuFiles::TouchTable>();
    ASSERT_TRUE(MenuFiles::ReadTouch(bytes.data(), bytes.size(), *table));
    m_factory.SetTouchTable(*table);
    auto& menu = Enter<CGameSeasonResultsMenu>(123, 81);
    menu.Show({Honour(6, 6), Honour(21, 6, 500)});
    menu.m_competitionType = 18;
    auto tap = [&](int frameX, int frameY) {
        m_host.Press(frameX, frameY);
        menu.Update();
        m_host.Release();
        menu.Update();
        m_host.Idle();
        for (int i = 0; i < 30 && m_factory.m_currentMenu == 123; ++i)
            menu.Update();
    };
    // Above the box (the title bar) nothing happens.
    tap(512, 60);
    EXPECT_EQ(menu.m_index, 0);
    tap(512, 300);
    EXPECT_EQ(menu.m_index, 1);
    EXPECT_EQ(menu.m_nNextLabel, 0);
    tap(512, 300);
    EXPECT_EQ(m_factory.m_currentMenu, 119);
}

TEST_F(SeasonEnd, TheSummaryLeadsOnOnlyInTheCareers) {
    auto& menu = Enter<CFinalSeasonResultMenu>(119, 123);
    SeasonRecordView view;
    view.club = 83;
    menu.Show(view, 0, SummaryHonours({Honour(21, 6, 500), Honour(6, 6)}, false));
    EXPECT_EQ(menu.Rows(), kSummaryFixedRows + 2);
    menu.m_competitionType = 6;
    menu.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 119);
    menu.m_competitionType = 18;
    menu.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 121);
    // The created footballer's career goes on to the yearly transfer offer.
    auto& hero = Enter<CFinalSeasonResultMenu>(119, 123);
    hero.m_competitionType = 19;
    hero.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 97);
}

TEST_F(SeasonEnd, TheBrowserPagesTheKeptSeasonsOfAClubCareer) {
    std::string reason;
    ASSERT_TRUE(StartCareerForClub(m_t, CMasterLeague::kType, 103, reason)) << reason;
    CMasterLeague* career = GetMasterLeague();
    ASSERT_NE(career, nullptr);

    // The first season: no arrows, left and right keep it.
    auto& first = Enter<CSeasonResultMenu>(115, 81);
    EXPECT_FALSE(first.m_arrows);
    first.OnItemMoveLeft();
    first.OnItemMoveRight();
    EXPECT_EQ(first.m_shownSeason, 0);
    EXPECT_EQ(first.m_view.club, 103);
    first.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 81);

    ASSERT_TRUE(career->SameGrade());
    ASSERT_TRUE(career->SameGrade());
    auto& menu = Enter<CSeasonResultMenu>(115, 81);
    EXPECT_TRUE(menu.m_arrows);
    EXPECT_NE(Describe(menu).find("season=2\nseasons=0..2\nteam=103\n"), std::string::npos) << Describe(menu);
    menu.m_view.cupStage = true;
    const int moves[][2] = {{-1, 1}, {-1, 0}, {-1, 0}, {+1, 1}, {+1, 2}, {+1, 2}};
    for (const auto& m : moves) {
        m[0] < 0 ? menu.OnItemMoveLeft() : menu.OnItemMoveRight();
        EXPECT_EQ(menu.m_shownSeason, m[1]);
        EXPECT_EQ(menu.m_view.club, 103);
        EXPECT_TRUE(menu.m_view.cupStage); // kept while browsing
    }
}

// Past the twentieth season the career keeps only its newest twenty: the browser pages those alone,
// and the oldest kept season still reads the club's own record.
TEST_F(SeasonEnd, AfterTwentySeasonsTheBrowserPagesOnlyTheKeptOnes) {
    std::string reason;
    ASSERT_TRUE(StartCareerForClub(m_t, CMasterLeague::kType, 103, reason)) << reason;
    CMasterLeague* career = GetMasterLeague();
    ASSERT_NE(career, nullptr);
    for (int i = 0; i < 22; ++i)
        ASSERT_TRUE(career->SameGrade()) << i;
    const int first = career->FirstKeptSeason();
    ASSERT_GT(first, 0);
    auto& menu = Enter<CSeasonResultMenu>(115, 81);
    EXPECT_TRUE(menu.m_arrows);
    EXPECT_EQ(menu.m_firstSeason, first);
    EXPECT_EQ(menu.m_lastSeason, 22);
    for (int i = 0; i < 25; ++i)
        menu.OnItemMoveLeft();
    EXPECT_EQ(menu.m_shownSeason, first);
    EXPECT_EQ(menu.m_view.club, 103);
    EXPECT_EQ(menu.m_view.record.row.teamId, 103);
    menu.OnItemMoveRight();
    EXPECT_EQ(menu.m_shownSeason, first + 1);
}

} // namespace
