// The history challenges' list, details and line-ups, and the training chooser and result question:
// which cards open, the locked message, the pages, the way into the match, and the training modes.
#include "tests/support/BuildPaths.h"
#include "tests/menus/MenuTestHost.h"
#include "tests/menus/ScreenPicture.h"
#include "tests/support/DataFixture.h"
#include "tests/support/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include "data/HistoryChallenges.h"
#include "data/Tournament.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "menus/ChallengeMenus.h"
#include "menus/ChallengeRules.h"
#include "menus/MatchSetupMenus.h"
#include "menus/TrainingMenus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class ChallengeHost : public MenuTestHost {
public:
    CAIManager* GetAIManager() override { return ai; }
    CAIManager* ai = nullptr;
};

class ChallengeMenus : public TournamentTest {
protected:
    ScopedMakerTable m_makers;
    void SetUp() override {
        TournamentTest::SetUp();
        for (int i = 0; i < 20 && m_ai.InitializeAIManagerByStep() != 0; ++i) {
        }
        ASSERT_NE(m_ai.GetDevice(), nullptr);
        m_host.ai = &m_ai;
        m_t.BindGameModes(&m_host.m_challengeMode, &m_host.m_challengeIndex);
        RegisterFrontEndMenus();
        while (m_factory.LoadMenus()) {
        }
    }
    void TearDown() override {
        m_t.BindGameModes(nullptr, nullptr);
        TournamentTest::TearDown();
    }
    template <class M>
    M& Enter(int id, int from) {
        m_factory.m_currentMenu = from;
        m_factory.ChangeMenu(id, 0);
        return *static_cast<M*>(m_factory.GetCurrentMenu());
    }
    CHistoryChallengeMenu& List() { return Enter<CHistoryChallengeMenu>(133, 11); }
    std::string Described(const CMenu& menu) {
        std::string out;
        menu.Describe(out);
        return out;
    }
    void SetResults(std::initializer_list<int> won) {
        for (int c : won)
            m_t.SetChallengeResult(c, 0);
    }
    NewMatchInfo& Info() { return m_ai.GetDevice()->GetNewMatchInfo(); }

    CAIManager m_ai;
    ChallengeHost m_host;
    CMenuFactory m_factory{&m_host, nullptr};
};

TEST_F(ChallengeMenus, WithoutResultsOnlyTheFirstChallengeIsOpen) {
    auto& list = List();
    EXPECT_TRUE(m_host.m_challengeMode) << "the list sets the game's challenge mode";
    EXPECT_NE(Described(list).find("first=0\nview=0\nprogress=0\n"), std::string::npos) << Described(list);
    EXPECT_EQ(list.m_nFocus, -1);
    EXPECT_TRUE(Challenges::IsOpen(&m_t, 0));
    for (int c = 1; c < kChallengeCount; ++c)
        EXPECT_FALSE(Challenges::IsOpen(&m_t, c)) << c;
}

// Challenge 6 won out of order does not count while 5 has no result: 5 of 22 is 22 %.
TEST_F(ChallengeMenus, ProgressCountsResultsUpToTheFirstMissing) {
    SetResults({0, 1, 2, 3, 4, 6});
    auto& list = List();
    EXPECT_NE(Described(list).find("progress=22\n"), std::string::npos) << Described(list);
    EXPECT_TRUE(Challenges::IsOpen(&m_t, 5));
    EXPECT_FALSE(Challenges::IsOpen(&m_t, 6));
    EXPECT_TRUE(Challenges::IsOpen(&m_t, 7));
}

TEST_F(ChallengeMenus, PagesKeepTheFirstCardBetween0And20) {
    SetResults({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    auto& list = List();
    for (int i = 0; i < 8; ++i)
        list.OnItemPageDown();
    EXPECT_EQ(list.m_nFirstChallenge, 20);
    // The last page holds 20 and 21: the third card is past the last challenge and loses the focus.
    list.m_nFocus = 2;
    list.Update();
    EXPECT_EQ(list.m_nFocus, -1);
    list.m_nFocus = 1;
    list.Update();
    EXPECT_EQ(list.m_nFocus, 1);
    EXPECT_TRUE(list.m_bShowNext) << "next shows while a card is in focus";
    for (int i = 0; i < 8; ++i)
        list.OnItemPageUp();
    EXPECT_EQ(list.m_nFirstChallenge, 0);
    EXPECT_EQ(Challenges::StepPage(16, 1), 20);
    EXPECT_EQ(Challenges::StepPage(4, -1), 0);
}

TEST_F(ChallengeMenus, ALockedCardShowsTheMessageAndOkGoesBackToTheCards) {
    auto& list = List();
    list.m_nFocus = 1;
    list.Update();
    EXPECT_EQ(list.m_nTouchList, CHistoryChallengeMenu::kViewLocked);
    EXPECT_EQ(list.m_nFocus, -1);
    EXPECT_FALSE(list.m_bShowNext);
    EXPECT_FALSE(list.m_bShowBack);
    list.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 133) << "back does nothing over the message";
    list.m_nFocus = 0;
    list.GoNext();
    EXPECT_EQ(list.m_nTouchList, CHistoryChallengeMenu::kViewCards);
    EXPECT_EQ(list.m_nFocus, -1);
    EXPECT_TRUE(list.m_bShowBack);
    EXPECT_EQ(m_factory.m_currentMenu, 133);
}

// A tap runs the press before the update looks at the focus: the press itself refuses a locked
// challenge and a card past the last one.
TEST_F(ChallengeMenus, APressOnALockedOrEmptyCardStartsNothing) {
    auto& list = List();
    list.m_nFocus = 3;
    list.GoNext();
    EXPECT_EQ(list.m_nTouchList, CHistoryChallengeMenu::kViewLocked);
    EXPECT_EQ(m_factory.m_currentMenu, 133);
    list.GoNext();
    SetResults({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21});
    list.m_nFirstChallenge = 20;
    list.m_nFocus = 2;
    m_host.m_challengeIndex = 7;
    list.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 133);
    EXPECT_EQ(m_host.m_challengeIndex, 7);
}

TEST_F(ChallengeMenus, AnOpenCardLeadsToItsDetailsInADrawnStadium) {
    SetResults({0, 1, 2, 3, 4});
    auto& list = List();
    list.OnItemPageDown();
    list.m_nFocus = 1;
    Info().stadium = 8;
    list.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 134);
    EXPECT_EQ(m_host.m_challengeIndex, 5);
    EXPECT_EQ(Info().stadium, StadiumOrder::GetStadium(3, 0)) << "the test host draws the lowest value";
    m_factory.GetCurrentMenu()->GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 133);
    static_cast<CHistoryChallengeMenu*>(m_factory.GetCurrentMenu())->GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 11);
}

// The user of challenge 0 plays away: the other side is the home team, on the left. Both elevens come
// from the challenge database.
TEST_F(ChallengeMenus, TheLineUpsPutTheChallengesTeamsAndKitsIntoTheMatch) {
    m_host.m_challengeMode = true;
    for (int c : {0, 2}) {
        m_host.m_challengeIndex = c;
        Info().kit[0] = Info().kit[1] = 3;
        auto& lineups = Enter<CHistoryChallengeLineupMenu>(135, 134);
        const bool userAway = kHumanHomeAway[c] == 1;
        EXPECT_EQ(Info().teamId[0], userAway ? c + 22 : c) << c;
        EXPECT_EQ(Info().teamId[1], userAway ? c : c + 22) << c;
        EXPECT_EQ(Info().kit[0], 0);
        EXPECT_EQ(Info().kit[1], 1);
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < kChallengeTeamSize; ++k)
                EXPECT_NE(lineups.m_players[side][k].name[0], '\0') << c << " " << side << " " << k;
        m_host.m_requestedState = -1;
        lineups.GoNext();
        EXPECT_EQ(m_host.m_requestedState, 3);
        lineups.GoBack();
        EXPECT_EQ(m_factory.m_currentMenu, 134);
    }
}

TEST_F(ChallengeMenus, AChallengeIndexOutsideTheTableStartsNothing) {
    m_host.m_challengeIndex = 22;
    auto& list = List();
    EXPECT_EQ(list.m_nFirstChallenge, 0);
    EXPECT_EQ(list.m_nFocus, -1);
    Info().teamId[0] = 5;
    auto& lineups = Enter<CHistoryChallengeLineupMenu>(135, 134);
    EXPECT_EQ(Info().teamId[0], 5);
    lineups.GoNext();
    EXPECT_EQ(m_host.m_requestedState, -1);
}

TEST(ChallengeRulesTables, HeaderFramesFallBackToEnglish) {
    EXPECT_EQ(Challenges::LeftHeaderFrame(1), 69);
    EXPECT_EQ(Challenges::RightHeaderFrame(6), 62);
    for (int language : {-1, 7, 15, 16}) {
        EXPECT_EQ(Challenges::LeftHeaderFrame(language), 51) << language;
        EXPECT_EQ(Challenges::RightHeaderFrame(language), 52) << language;
    }
}

// ---- training and the result question ----

TEST_F(ChallengeMenus, EachTrainingItemStartsItsModeAtOnce) {
    const int types[3] = {7, 8, 5};
    for (int item = 0; item < 3; ++item) {
        auto& menu = Enter<CTrainingMenu>(22, 16);
        EXPECT_EQ(menu.m_nFocus, -1);
        Info().stadium = 4;
        m_host.m_requestedState = -1;
        menu.m_nFocus = item;
        menu.OnItemPressed();
        EXPECT_EQ(m_host.m_nextMatchType, types[item]) << item;
        EXPECT_EQ(m_host.m_requestedState, 3) << item;
        EXPECT_EQ(Info().stadium, 4) << "a press keeps the stadium";
        EXPECT_TRUE(m_host.m_oneCoach) << "a lesson draws one coach";
        m_host.m_oneCoach = false;
    }
    // Leaving for the title menu starts nothing and keeps both coaches.
    auto& menu = Enter<CTrainingMenu>(22, 16);
    menu.m_nFocus = 3;
    menu.OnItemPressed();
    EXPECT_FALSE(m_host.m_oneCoach);
}

TEST_F(ChallengeMenus, NextSetsTheTrainingStadiumOnlyWhenAModeStarts) {
    auto& menu = Enter<CTrainingMenu>(22, 16);
    Info().stadium = 4;
    Info().weather = 2;
    menu.GoNext();
    EXPECT_EQ(Info().stadium, 4) << "nothing chosen";
    EXPECT_EQ(m_host.m_requestedState, -1);
    menu.m_nFocus = 1;
    menu.GoNext();
    EXPECT_EQ(Info().stadium, 16);
    EXPECT_EQ(Info().weather, 0);
    EXPECT_EQ(m_host.m_nextMatchType, 8);
    EXPECT_EQ(m_host.m_requestedState, 3);
}

TEST_F(ChallengeMenus, BackFromTrainingReturnsToTheTrainingTeamChoice) {
    auto& menu = Enter<CTrainingMenu>(22, 16);
    m_host.m_nextMatchType = 7;
    menu.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 16);
    EXPECT_EQ(m_factory.m_nMode, 6);
    EXPECT_EQ(m_host.m_nextMatchType, 0);
}

TEST_F(ChallengeMenus, EveryAnswerOfTheResultQuestionLeadsToTheLeagueHub) {
    for (int answer : {0, 1, -1}) {
        auto& menu = Enter<CSubmitConfirmMenu>(44, 36);
        EXPECT_EQ(menu.m_nFocus, -1);
        menu.m_nFocus = answer;
        if (answer < 0)
            menu.GoBack();
        else
            menu.GoNext();
        EXPECT_EQ(m_factory.m_currentMenu, 36) << answer;
    }
    // Back after an interruption, the second answer has the focus.
    auto& menu = Enter<CSubmitConfirmMenu>(44, 36);
    m_factory.m_bInterrupted = true;
    menu.Update();
    EXPECT_EQ(menu.m_nFocus, 1);
    EXPECT_FALSE(m_factory.m_bInterrupted);
}

// ---- the pictures ----

// Pixels of a region whose colour is near (r, g, b): every channel within tolerance.
int Near(const ScreenPicture& p, int x0, int y0, int x1, int y1, int r, int g, int b, int tolerance) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* c = p.At(x, y);
            if (std::abs(c[0] - r) <= tolerance && std::abs(c[1] - g) <= tolerance && std::abs(c[2] - b) <= tolerance)
                ++n;
        }
    return n;
}

// The list with only challenge 0 open: four cards in two rows, the open one in full colour with its
// gold star, the locked ones dimmed with the padlock; then the details and the line-ups, each with
// its panel over the background.
TEST(ChallengePictures, CardsDetailsAndLineUps) {
    TempDir dir("challenge-pictures");
    const std::string d = dir.path().string();
    std::ofstream(dir.path() / "shots.txt") << "menu 11\nframes 2\nmenu 133 69\nframes 3\nscreenshot " << d
                                            << "/list.png\nmenu 133 69\nframes 1\ntap 290 185\nframes 10\n"
                                               "screenshot "
                                            << d << "/detail.png\nkey ok\nframes 10\nscreenshot " << d
                                            << "/lineup.png\n";
    std::string out, err;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, "--data-dir " + d + "/data " + d + "/shots.txt", out, err),
              0)
        << err;
    ASSERT_NE(out.find("menu 133 -> 134"), std::string::npos) << out;
    ASSERT_NE(out.find("menu 134 -> 135"), std::string::npos) << out;
    const ScreenPicture list = ReadScreenPicture(d + "/list.png");
    ASSERT_EQ(list.width, 1024);
    // Card 0 at (91, 70) and card 1 at (533, 70), 400 x 230: the footer band of the stars is the
    // card's navy; card 0's first star is gold, card 1 (locked) has none.
    const int open = Near(list, 91 + 120, 70 + 181, 91 + 300, 70 + 213, 250, 200, 60, 40);
    const int locked = Near(list, 533 + 120, 70 + 181, 533 + 300, 70 + 213, 250, 200, 60, 40);
    EXPECT_GT(open, 40) << "the open card's star";
    EXPECT_EQ(locked, 0) << "a locked card is dimmed";
    // The locked card's padlock (grey) left of its stars, none on the open card.
    EXPECT_GT(Near(list, 533 + 60, 70 + 176, 533 + 115, 70 + 225, 180, 186, 200, 30), 60);
    EXPECT_EQ(Near(list, 91 + 60, 70 + 176, 91 + 115, 70 + 225, 190, 196, 210, 20), 0);
    // All four cards stand on the screen: their steel rims at the top-left corners.
    for (int card = 0; card < 4; ++card) {
        const int x = card % 2 == 0 ? 91 : 533, y = card < 2 ? 70 : 311;
        EXPECT_GT(Near(list, x, y, x + 400, y + 3, 200, 215, 240, 60) + Near(list, x, y, x + 400, y + 3, 100, 107, 120, 40),
                  600)
            << card;
    }
    const ScreenPicture detail = ReadScreenPicture(d + "/detail.png");
    const ScreenPicture lineup = ReadScreenPicture(d + "/lineup.png");
    ASSERT_EQ(detail.width, 1024);
    ASSERT_EQ(lineup.width, 1024);
    // The two flags of the details (at 241 and 682, 151) are pictures, not the panel's flat colour.
    int flagPixels = 0;
    for (int y = 152; y < 210; ++y)
        for (int x : {250, 280, 690, 720}) {
            const uint8_t* c = detail.At(x, y);
            flagPixels += std::abs(c[0] - c[2]) > 30 || c[0] + c[1] + c[2] > 600;
        }
    EXPECT_GT(flagPixels, 40);
    // The line-ups' rows: the separator lines in the menus' line colour on both halves.
    EXPECT_GT(Near(lineup, 93, 199, 500, 200, 0x80, 0x97, 0xC8, 24), 300);
    EXPECT_GT(Near(lineup, 520, 232, 931, 233, 0x80, 0x97, 0xC8, 24), 300);
}

} // namespace
