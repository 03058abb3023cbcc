// The trophy cabinet and the no-trophy page: the pages and their circular lists, the won marks, the
// cup that survives a visit to the news, the leaving menus, and the safe reading of a trophy record.
#include "tests/support/BuildPaths.h"
#include "tests/menus/MenuTestHost.h"
#include "tests/menus/ScreenPicture.h"
#include "tests/support/DataFixture.h"
#include "tests/support/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include "data/Tournament.h"
#include "data/TournamentSettings.h"
#include "menus/TrophyMenus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

class Cabinet : public TournamentTest {
protected:
    ScopedMakerTable m_makers;
    void SetUp() override {
        TournamentTest::SetUp();
        RegisterFrontEndMenus();
        while (m_factory.LoadMenus()) {
        }
    }
    CTrophiesMenu& Enter(int from) {
        m_factory.m_currentMenu = from;
        m_factory.ChangeMenu(CTrophiesMenu::kId, 0);
        return *static_cast<CTrophiesMenu*>(m_factory.GetCurrentMenu());
    }
    MenuTestHost m_host;
    CMenuFactory m_factory{&m_host, nullptr};
};

TEST(TrophyTables, PagesHoldTwelveSixAndSevenCupsOfEveryCompetitionOnce) {
    EXPECT_EQ(Trophies::kCupCount[0], 12);
    EXPECT_EQ(Trophies::kCupCount[1], 6);
    EXPECT_EQ(Trophies::kCupCount[2], 7);
    bool seen[Trophies::kCompetitions] = {};
    for (int p = 0; p < Trophies::kPages; ++p)
        for (int i = 0; i < Trophies::kCupCount[p]; ++i) {
            const int c = Trophies::kCupIndex[p][i];
            EXPECT_FALSE(seen[c]) << c;
            seen[c] = true;
        }
    // The careers' own honours (17-19) have no cup of their own in the cabinet.
    for (int c : {17, 18, 19})
        EXPECT_FALSE(seen[c]) << c;
    // Models up to 11 but 6, and 15, carry coordinates the cabinet scales down by 16.
    for (int m = 0; m < 26; ++m)
        EXPECT_EQ(Trophies::ScalesUV(m), (m <= 11 && m != 6) || m == 15) << m;
    EXPECT_EQ(Trophies::Wrap(-1, 6), 5);
    EXPECT_EQ(Trophies::Wrap(6, 6), 0);
    EXPECT_EQ(Trophies::Wrap(3, 0), 0);
}

TEST_F(Cabinet, MovingUpFromThePagesLastCupReturnsToItsFirst) {
    auto& menu = Enter(11);
    EXPECT_EQ(menu.m_page, 0);
    EXPECT_EQ(menu.m_currentCup, 1);
    menu.m_nFocus = 1;
    menu.OnItemMoveLeft();
    EXPECT_EQ(menu.m_page, 1);
    EXPECT_EQ(menu.m_currentCup, 0);
    for (int i = 0; i < 5; ++i)
        menu.OnItemMoveUp();
    EXPECT_EQ(menu.m_currentCup, 5);
    menu.OnItemMoveUp();
    EXPECT_EQ(menu.m_firstRow, 0);
    EXPECT_EQ(menu.m_currentCup, 0);
    menu.OnItemMoveDown();
    EXPECT_EQ(menu.m_currentCup, 5);
}

TEST_F(Cabinet, ARowOpensTheCupAndNextReturnsToTheList) {
    m_t.SetTrophy(7, STrophyInfo::Make(true, 25, 1, 2));
    auto& menu = Enter(11);
    EXPECT_TRUE(menu.m_hasTrophy[7]);
    EXPECT_FALSE(menu.m_hasTrophy[1]);
    menu.m_nFocus = 2; // the third row: page 0's cup 7
    menu.OnItemMoveRight();
    EXPECT_EQ(menu.m_nTouchList, CTrophiesMenu::kViewDetail);
    EXPECT_EQ(menu.m_currentCup, 7);
    EXPECT_TRUE(menu.m_hasCurrentTrophy);
    EXPECT_FALSE(menu.m_bShowBack);
    EXPECT_TRUE(menu.m_bShowNext);
    menu.GoNext();
    EXPECT_EQ(menu.m_nTouchList, CTrophiesMenu::kViewList);
    EXPECT_TRUE(menu.m_bShowBack);
    // Focus 3 in the list is the way back.
    menu.m_nFocus = 3;
    menu.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 11);
}

TEST_F(Cabinet, PageAndCupSurviveAVisitToTheNews) {
    auto& menu = Enter(11);
    menu.m_nFocus = 2;
    menu.OnItemMoveLeft();
    menu.OnItemMoveUp();
    menu.OnItemMoveUp();
    const int cup = menu.m_currentCup;
    EXPECT_EQ(cup, 22);
    Enter(110);
    EXPECT_EQ(menu.m_page, 2);
    EXPECT_EQ(menu.m_currentCup, cup);
    EXPECT_EQ(menu.m_firstRow, 2);
    Enter(11);
    EXPECT_EQ(menu.m_page, 0);
    EXPECT_EQ(menu.m_currentCup, 1);
}

TEST_F(Cabinet, ADragAlongTheRowsStepsTheList) {
    auto& menu = Enter(11);
    // The first press starts the tracking at its height; a move of more than 40 units steps once.
    m_host.Press(700, 200);
    menu.UpdateTouchTeamPage();
    m_host.Press(700, 200 + 100);
    menu.UpdateTouchTeamPage();
    EXPECT_EQ(menu.m_firstRow, 11) << "down the rows: the list steps back";
    m_host.Press(700, 200);
    menu.UpdateTouchTeamPage();
    EXPECT_EQ(menu.m_firstRow, 0);
    m_host.Idle();
}

TEST_F(Cabinet, TheCabinetAndTheNoTrophyPageLeaveForTheGameModes) {
    Enter(11).GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 11);
    m_factory.ChangeMenu(24, 0);
    auto* none = static_cast<CTrophyNoneMenu*>(m_factory.GetCurrentMenu());
    EXPECT_EQ(none->m_nFocus, -1);
    none->GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 24) << "OK needs the focus";
    none->m_nFocus = 0;
    none->GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 11);
}

// What the cabinet prints of itself follows it as it steps through the rows, the pages and the two views:
// after each step the printed view, page, first row, cup and its won mark are the ones it now shows.
TEST_F(Cabinet, PrintMenuShowsPageCupAndView) {
    m_t.SetTrophy(16, STrophyInfo::Make(true, 25, 1, 2));
    auto& menu = Enter(11);
    // The printed value of key, or -1 when it is not printed.
    const auto printed = [&menu](const std::string& key) {
        std::string out;
        menu.Describe(out);
        const size_t at = ("\n" + out).find("\n" + key + "=");
        return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + key.size() + 1);
    };
    struct Step {
        const char* what;
        int focus; // -1: the focus is left as it is
        void (CTrophiesMenu::*act)();
        int view, page, firstRow, cup, won;
    };
    const Step steps[] = {
        {"up a row", -1, &CTrophiesMenu::OnItemMoveUp, 0, 0, 1, 6, 0},
        {"the second page", 1, &CTrophiesMenu::OnItemMoveLeft, 0, 1, 0, 0, 0},
        {"up to the won cup", -1, &CTrophiesMenu::OnItemMoveUp, 0, 1, 1, 16, 1},
        {"down a row", -1, &CTrophiesMenu::OnItemMoveDown, 0, 1, 0, 0, 0},
        {"down past the first row to the last", -1, &CTrophiesMenu::OnItemMoveDown, 0, 1, 5, 5, 0},
        {"the third row from there opened", 2, &CTrophiesMenu::OnItemMoveRight, 1, 1, 1, 16, 1},
        {"back to the list", -1, &CTrophiesMenu::GoNext, 0, 1, 1, 16, 1},
        {"the third page's tab", 2, &CTrophiesMenu::GoNext, 0, 2, 0, 20, 0},
    };
    EXPECT_EQ(printed("view"), 0);
    EXPECT_EQ(printed("page"), 0);
    EXPECT_EQ(printed("first_row"), 0);
    EXPECT_EQ(printed("cup"), 1);
    EXPECT_EQ(printed("won"), 0);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.focus >= 0)
            menu.m_nFocus = s.focus;
        (menu.*s.act)();
        EXPECT_EQ(printed("view"), s.view);
        EXPECT_EQ(printed("page"), s.page);
        EXPECT_EQ(printed("first_row"), s.firstRow);
        EXPECT_EQ(printed("cup"), s.cup);
        EXPECT_EQ(printed("won"), s.won);
    }
}

// The opened cup turns in the panel's right half: a won one in its gold metal, one not won in plain
// grey, and a moment later the cup has turned. Then, in the same game, the no-trophy page.
TEST(TrophyPictures, AWonCupIsGoldAndTurnsANotWonOneIsGrey) {
    TempDir dir("trophy-pictures");
    const std::string d = dir.path().string();
    std::ofstream(dir.path() / "shots.txt") << "trophy 7 25\nmenu 25\nframes 3\ntap 700 250\nframes 10\nscreenshot " << d
                                            << "/won1.png\nframes 12\nscreenshot " << d
                                            << "/won2.png\ntap 960 570\nframes 5\ntap 700 170\nframes 10\nscreenshot "
                                            << d << "/grey.png\nmenu 24\nframes 3\nscreenshot " << d << "/none.png\n";
    std::string out, err;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, "--data-dir " + d + "/data " + d + "/shots.txt", out, err),
              0)
        << err;
    const ScreenPicture won = ReadScreenPicture(d + "/won1.png"), turned = ReadScreenPicture(d + "/won2.png");
    const ScreenPicture grey = ReadScreenPicture(d + "/grey.png");
    ASSERT_EQ(won.width, 1024);
    ASSERT_EQ(grey.width, 1024);
    auto count = [](const ScreenPicture& p, bool gold) {
        int n = 0;
        for (int y = 140; y < 540; ++y)
            for (int x = 640; x < 940; ++x) {
                const uint8_t* c = p.At(x, y);
                const bool isGold = c[0] > 150 && c[1] > 100 && c[2] < 90 && c[0] > c[2] + 80;
                const bool isGrey = std::abs(c[0] - c[1]) < 12 && std::abs(c[1] - c[2]) < 12 && c[0] > 50 && c[0] < 200;
                n += gold ? isGold : isGrey;
            }
        return n;
    };
    EXPECT_GT(count(won, true), 5000);
    EXPECT_GT(count(grey, false), 5000);
    EXPECT_LT(count(grey, true), 50);
    int changed = 0;
    for (int y = 140; y < 540; ++y)
        for (int x = 640; x < 940; ++x)
            changed += std::abs(won.At(x, y)[0] - turned.At(x, y)[0]) > 24;
    EXPECT_GT(changed, 200) << "the cup turns";

    // The no-trophy page opened by id: the medal and the OK plate show the panel round their
    // rounded edges (no dark square behind them), and the points label is followed by its value.
    const ScreenPicture none = ReadScreenPicture(d + "/none.png");
    ASSERT_EQ(none.width, 1024);
    struct Corner {
        const char* what;
        int x, y, outsideX;
    };
    const Corner corners[] = {
        {"the medal's top-left corner", 466, 122, 457},   {"the medal's bottom-right corner", 557, 213, 567},
        {"the OK plate's top-left corner", 434, 468, 425}, {"the OK plate's bottom-right corner", 589, 527, 599},
    };
    for (const Corner& c : corners) {
        const uint8_t* in = none.At(c.x, c.y);
        const uint8_t* out = none.At(c.outsideX, c.y);
        int distance = 0;
        for (int k = 0; k < 3; ++k)
            distance = std::max(distance, std::abs(in[k] - out[k]));
        EXPECT_LT(distance, 24) << c.what << ": " << int(in[0]) << "," << int(in[1]) << "," << int(in[2]) << " beside "
                                << int(out[0]) << "," << int(out[1]) << "," << int(out[2]);
    }
    // The points line, in the cyan of its label: a run of letters, a word's gap, then the figure.
    std::vector<int> cyan;
    for (int x = 240; x < 790; ++x)
        for (int y = 302; y < 338; ++y) {
            const uint8_t* c = none.At(x, y);
            if (c[0] < 120 && c[1] > 180 && c[2] > 180) {
                cyan.push_back(x);
                break;
            }
        }
    ASSERT_FALSE(cyan.empty()) << "no points label";
    int widestGap = 0;
    for (size_t i = 1; i < cyan.size(); ++i)
        widestGap = std::max(widestGap, cyan[i] - cyan[i - 1]);
    EXPECT_GE(widestGap, 8) << "the points label stands alone, from x " << cyan.front() << " to " << cyan.back();
}

} // namespace
