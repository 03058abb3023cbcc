// The friendly set-up chain's rules: team selection states and picks, the stadium order and
// carousel, the kit combinations, the match settings written on confirm and the overview's items.
#include "tests/support/BuildPaths.h"
#include "tests/menus/MenuTestHost.h"
#include "tests/support/DataFixture.h"
#include "tests/image/ImageTestSupport.h"
#include "tests/support/LogCapture.h"

#include "core/LangFile.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "core/StringInGame.h"
#include "data/CreatedPlayer.h"
#include "data/MatchRuler.h"
#include "data/TeamMatrix.h"
#include "data/Tournament.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/TeamManager.h"
#include "menus/MatchSetupMenus.h"
#include "multiplayer/MPM3StatePreMatch.h"
#include "multiplayer/MultiPlayerManager3.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class SetupHost : public MenuTestHost {
public:
    CAIManager* GetAIManager() override { return m_ai; }
    void SetSelectedTeams(int home, int away) override {
        m_selected[0] = home;
        m_selected[1] = away;
    }
    void SetPenaltyShootOut(bool on) override { m_penalty = on; }
    void SetMatchSetupFlag(bool on) override { m_matchSetup = on; }
    void SetNextMatchType(int type) override { m_matchType = type; }
    int GetMatchPlayerSwitch() override { return m_playerSwitch; }
    void SetMatchPlayerSwitch(int v) override { m_playerSwitch = v; }
    bool GetCutScenes() override { return m_cutScenes; }
    void SetCutScenes(bool on) override { m_cutScenes = on; }
    int m_playerSwitch = 0;
    bool m_cutScenes = true;
    CAIManager* m_ai = nullptr;
    int m_selected[2] = {0, 0};
    bool m_penalty = false;
    bool m_matchSetup = false;
    int m_matchType = -1;
};

// A factory with an AI manager, a tournament and a small team grid: row 0 holds teams 10-13, row 1
// team 20 alone, row 2 teams 30-32.
class SetupChain : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 20 && m_ai.InitializeAIManagerByStep() != 0; ++i) {
        }
        ASSERT_NE(m_ai.GetDevice(), nullptr);
        m_host.m_ai = &m_ai;
        CTeamMatrix::Destory();
        CTeamMatrix::InitWithTeamFlags({{10, 11, 12, 13}, {20}, {30, 31, 32}});
    }
    void TearDown() override { CTeamMatrix::Destory(); }
    void Enter(CMenu& menu, int id, int from) {
        m_factory.m_previousMenu = from;
        m_factory.m_currentMenu = id;
        menu.OnEnter();
    }
    NewMatchInfo& Info() { return m_ai.GetDevice()->GetNewMatchInfo(); }

    CAIManager m_ai;
    SetupHost m_host;
    TempDir m_data{"setup-chain"};
    CTournament m_tournament;
    CMenuFactory m_factory{&m_host, nullptr};
};

TEST(StadiumOrder, StepsSkipTheStadiumsNotOffered) {
    using namespace StadiumOrder;
    EXPECT_EQ(GetNextStadium(15), 4);
    EXPECT_EQ(GetNextStadium(4), 16);
    EXPECT_EQ(GetNextStadium(16), 3);
    EXPECT_EQ(GetNextStadium(3), 0);
    const std::vector<int> draws = {3, 0, 1, 2, 5, 6, 7, 9, 10, 11, 13, 14, 15, 4};
    for (int r = 0; r < 14; ++r)
        EXPECT_EQ(GetStadium(3, r), draws[static_cast<size_t>(r)]) << r;
    // A whole cycle in either direction comes back, never through 8 or 12.
    for (int n : {15, -15}) {
        EXPECT_EQ(GetStadium(0, n), 0) << n;
        for (int k = 1; k < 15; ++k) {
            const int s = GetStadium(0, n > 0 ? k : -k);
            EXPECT_TRUE(s != 8 && s != 12) << k;
        }
    }
    // Saved bytes outside the offered stadiums.
    const int saved[][2] = {{0, 0}, {16, 16}, {-1, 16}, {17, 0}, {20, 3}, {8, 0}, {12, 0}, {-30, 4}, {127, 0}, {-128, 0}};
    for (const auto& c : saved)
        EXPECT_EQ(Normalise(c[0]), c[1]) << c[0];
    // Off-range ids do not index the tables.
    EXPECT_EQ(GetNextStadium(-5), 0);
    EXPECT_EQ(GetStadium(99, 1), 1);
    int a = 0, b = 0;
    NameTexts(16, a, b);
    EXPECT_EQ(a, -1);
    PlaceTexts(16, a, b);
    EXPECT_EQ(a, 1798);
    EXPECT_EQ(b, -1);
}

// The line under a stadium's name (the stadium menu and the walk-out's caption): "city, country" from
// the text table; the city alone for the random stadium, when asked (the glyph languages) or when the
// country has no text; nothing off range or without a city text, and never past the buffer.
TEST(StadiumOrder, ThePlaceLineNamesTheCityAndItsCountry) {
    std::vector<std::string> texts(StringInGame::kTextCount);
    texts[2305] = "Valmora", texts[507] = "Estrania";  // stadium 0
    texts[2306] = "Brisk";                             // stadium 1, its country 502 without a text
    texts[2320] = "Sunmere", texts[502] = "";          // stadium 9
    texts[2318] = "Harrowgate", texts[538] = "Lundria"; // stadium 15
    texts[1798] = "Random stadium";                     // stadium 16
    CInstalledPack pack(BuildPack({{"text/iPhone_euro_en.lang", LangFile::Build8(texts)}}));
    StringInGame::Load(0);
    struct Case {
        int stadium;
        bool cityOnly;
        const char* line;
    };
    for (const Case c : {Case{0, false, "Valmora, Estrania"}, Case{0, true, "Valmora"}, Case{1, false, "Brisk"},
                         Case{9, false, "Sunmere"}, Case{15, false, "Harrowgate, Lundria"},
                         Case{16, false, "Random stadium"}, Case{2, false, ""}, Case{17, false, ""},
                         Case{-1, false, ""}}) {
        char out[64] = "stale";
        EXPECT_EQ(StadiumOrder::PlaceLine(c.stadium, c.cityOnly, out, sizeof out), *c.line != '\0') << c.stadium;
        EXPECT_STREQ(out, c.line) << c.stadium << (c.cityOnly ? " city only" : "");
    }
    char small[10];
    EXPECT_TRUE(StadiumOrder::PlaceLine(15, false, small, sizeof small));
    EXPECT_STREQ(small, "Harrowgat") << "cut at the buffer's end";
    StringInGame::Free();
}

TEST_F(SetupChain, TeamSelectionPicksHomeThenAway) {
    CTeamSelectionMenu menu(&m_factory);
    Enter(menu, 4, 130);
    EXPECT_EQ(menu.m_iSelectState, 0);
    // A fresh entry shows team 2 in the away panel.
    EXPECT_EQ(m_factory.m_teamInfo[1].team, 2);
    EXPECT_EQ(m_factory.m_teamInfo[2].team, 10);
    // Home on the first team of a row puts the away cursor on the second.
    menu.GoNext();
    EXPECT_EQ(menu.m_iSelectState, 1);
    EXPECT_EQ(m_factory.m_teamInfo[0].team, 10);
    EXPECT_EQ(m_factory.m_teamInfo[2].index, 1);
    EXPECT_EQ(m_factory.m_teamInfo[2].team, 11);
    // Back restores the home pick as cursor.
    menu.GoBack();
    EXPECT_EQ(menu.m_iSelectState, 0);
    EXPECT_EQ(m_factory.m_teamInfo[2].team, 10);
    // Home on another position puts the away cursor on the first.
    menu.OnItemMoveUp();
    menu.OnItemMoveUp();
    EXPECT_EQ(m_factory.m_teamInfo[2].team, 12);
    menu.GoNext();
    EXPECT_EQ(m_factory.m_teamInfo[2].index, 0);
    menu.OnItemPageDown();
    menu.OnItemPageDown();
    EXPECT_EQ(m_factory.m_teamInfo[2].team, 30);
    EXPECT_FALSE(m_host.m_matchSetup);
    menu.GoNext();
    EXPECT_EQ(menu.m_iSelectState, 3);
    EXPECT_TRUE(m_host.m_matchSetup) << "the match's replays are drawn in full detail";
    EXPECT_EQ(m_factory.m_currentMenu, 108);
    EXPECT_EQ(Info().teamId[0], 12);
    EXPECT_EQ(Info().teamId[1], 30);
    EXPECT_EQ(m_host.m_selected[0], 13);
    EXPECT_EQ(m_host.m_selected[1], 31);
    EXPECT_FALSE(m_host.m_penalty);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(m_factory.m_nSquadOrder[i], i);
        EXPECT_EQ(Info().squad[0][i].index, i);
        EXPECT_EQ(Info().squad[1][i].index, i);
    }
    // A return from the news overlay keeps both picks.
    Enter(menu, 4, 110);
    EXPECT_EQ(m_factory.m_teamInfo[0].team, 12);
    EXPECT_EQ(m_factory.m_teamInfo[1].team, 30);
    // Any other entry starts anew; back in state 0 leaves to the kick-off menu.
    Enter(menu, 4, 108);
    EXPECT_EQ(m_factory.m_teamInfo[1].team, 2);
    menu.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 130);
}

TEST_F(SetupChain, TeamSelectionKeysStayInsideTheRow) {
    CTeamSelectionMenu menu(&m_factory);
    Enter(menu, 4, 130);
    // Row 1 holds one team: its only neighbour is itself, and the away cursor stays on it.
    menu.OnItemPageDown();
    EXPECT_EQ(m_factory.m_teamInfo[2].team, 20);
    menu.OnItemMoveUp();
    menu.OnItemMoveDown();
    menu.OnItemMoveDown();
    EXPECT_EQ(m_factory.m_teamInfo[2].team, 20);
    menu.GoNext();
    EXPECT_EQ(m_factory.m_teamInfo[2].index, 0);
    EXPECT_EQ(m_factory.m_teamInfo[2].team, 20);
    // Row 2: down from the first wraps to the last of the row, not of a 16-area table.
    menu.OnItemPageDown();
    menu.OnItemMoveDown();
    EXPECT_EQ(m_factory.m_teamInfo[2].team, 32);
    menu.OnItemMoveUp();
    EXPECT_EQ(m_factory.m_teamInfo[2].team, 30);
    // Left takes the grid cursor back.
    menu.OnItemMoveUp();
    menu.OnItemMoveLeft();
    EXPECT_EQ(m_factory.m_teamInfo[2].team, 30);
}

// The keys walk the flag page as it is drawn, columns to a row: left and right to the neighbouring
// flag and over a page's end to the page before or after, up and down to the flag above or below.
TEST_F(SetupChain, TheKeysWalkTheFlagPageAsItIsDrawn) {
    struct Case {
        int index, count, columns;
        unsigned step;
        int to;
    } cases[] = {
        {0, 10, 7, kStepRight, 1}, {6, 10, 7, kStepRight, 7}, {9, 10, 7, kStepRight, 10}, {0, 10, 7, kStepLeft, -1},
        {2, 10, 7, kStepDown, 9},  {3, 10, 7, kStepDown, 9},  {8, 10, 7, kStepDown, 8},   {8, 10, 7, kStepUp, 1},
        {1, 10, 7, kStepUp, 1},    {5, 30, 8, kStepDown, 13}, {29, 30, 8, kStepUp, 21},   {12, 10, 7, kStepLeft, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTeamSelectionMenu::StepInPage(c.index, c.count, c.columns, c.step), c.to)
            << c.index << " of " << c.count << " step " << c.step;
    // The grid's rows {10, 11, 12, 13}, {20}, {30, 31, 32}: one page each.
    CTeamSelectionMenu menu(&m_factory);
    Enter(menu, 4, 130);
    CTeamMatrix* grid = CTeamMatrix::GetInstance();
    const struct {
        unsigned step;
        int team;
    } walk[] = {{kStepRight, 11}, {kStepRight, 12}, {kStepDown, 12}, {kStepRight, 13}, {kStepRight, 20},
                {kStepRight, 30}, {kStepLeft, 20},  {kStepLeft, 13}, {kStepUp, 13},    {kStepLeft, 12}};
    for (const auto& w : walk) {
        EXPECT_TRUE(menu.TakeKeyStep(w.step));
        EXPECT_EQ(m_factory.m_teamInfo[2].team, w.team) << "step " << w.step;
        EXPECT_EQ(grid->GetCurCol() - 1, m_factory.m_teamInfo[2].index) << "the grid's cursor follows";
    }
    EXPECT_FALSE(menu.TakeKeyStep(kStepConfirm)) << "confirm is the next button's";
    menu.GoNext();
    EXPECT_EQ(m_factory.m_teamInfo[0].team, 12);
}

// The carousel turns with left and right as its side arrows turn it; up and down have no row to reach.
TEST_F(SetupChain, TheStadiumCarouselTurnsWithLeftAndRight) {
    CSelectStadiumMenu menu(&m_factory);
    m_tournament.GetMainSetting().Set(kSetStadium, 1);
    Enter(menu, 108, 4);
    for (unsigned step : {kStepUp, kStepDown}) {
        EXPECT_TRUE(menu.TakeKeyStep(step));
        EXPECT_EQ(menu.m_iStadium, 1);
    }
    menu.TakeKeyStep(kStepRight);
    EXPECT_EQ(menu.m_iStadium, StadiumOrder::GetNextStadium(1));
    menu.m_iScroll = 0;
    menu.TakeKeyStep(kStepLeft);
    menu.m_iScroll = 0;
    menu.TakeKeyStep(kStepLeft);
    EXPECT_EQ(menu.m_iStadium, StadiumOrder::GetLastStadium(1));
}

TEST_F(SetupChain, PenaltyGameStartsAtTheAwayConfirm) {
    CTeamSelectionMenu menu(&m_factory);
    m_factory.m_nMode = 2;
    Enter(menu, 4, 11);
    menu.GoNext();
    menu.GoNext();
    EXPECT_EQ(m_host.m_requestedState, 3);
    EXPECT_TRUE(m_host.m_penalty);
    EXPECT_TRUE(m_host.m_matchSetup);
    EXPECT_EQ(m_host.m_matchType, 0);
    EXPECT_EQ(m_factory.m_currentMenu, 4);
    Enter(menu, 4, 2);
    menu.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 11);
}

TEST_F(SetupChain, StadiumConfirmStoresTheChoice) {
    CSelectStadiumMenu menu(&m_factory);
    // A saved byte off the table starts on the first stadium.
    m_tournament.GetMainSetting().Set(kSetStadium, 12);
    Enter(menu, 108, 4);
    EXPECT_EQ(menu.m_iStadium, 0);
    m_tournament.GetMainSetting().Set(kSetStadium, 16);
    Enter(menu, 108, 4);
    EXPECT_EQ(menu.m_iStadium, 16);
    std::srand(3);
    for (int i = 0; i < 10; ++i) {
        menu.m_iStadium = 16;
        menu.GoNext();
        EXPECT_EQ(m_tournament.GetMainSetting().Get(kSetStadium), 16);
        const int s = Info().stadium;
        EXPECT_TRUE(s >= 0 && s <= 15 && s != 8 && s != 12) << s;
    }
    EXPECT_EQ(m_factory.m_currentMenu, 2);
    // Stadium 12 plays in weather 0.
    Info().weather = 2;
    menu.m_iStadium = 12;
    menu.GoNext();
    EXPECT_EQ(Info().stadium, 12);
    EXPECT_EQ(Info().weather, 0);
    menu.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 4);
}

TEST_F(SetupChain, StadiumDragStepsFromTwentyFiveUnits) {
    CSelectStadiumMenu menu(&m_factory);
    m_tournament.GetMainSetting().Set(kSetStadium, 1);
    Enter(menu, 108, 4);
    struct Case {
        int dx, stadium;
    } cases[] = {{24, 1}, {-24, 1}, {25, 0}, {-25, 2}, {200, 0}};
    for (const Case& c : cases) {
        menu.m_iStadium = 1;
        menu.m_iScroll = 0;
        menu.TouchPress(200, 100);
        menu.TouchMove(200 + c.dx);
        menu.TouchRelease();
        EXPECT_EQ(menu.m_iStadium, c.stadium) << c.dx;
    }
    // A press outside the pictures starts no drag.
    menu.TouchPress(50, 100);
    EXPECT_FALSE(menu.m_bTouching);
}

TEST_F(SetupChain, KitCombinations) {
    CStripSelectionMenu menu(&m_factory);
    m_factory.m_teamInfo[0].team = m_factory.m_teamInfo[1].team = 7;
    Enter(menu, 2, 5);
    EXPECT_EQ(menu.m_iStripType, 2);
    EXPECT_EQ(menu.m_iHomeStrip, 1);
    EXPECT_EQ(menu.m_iAwayStrip, 0);
    m_factory.m_teamInfo[1].team = 8;
    Enter(menu, 2, 108);
    EXPECT_EQ(menu.m_iStripType, 0);
    menu.OnItemMoveUp();
    EXPECT_EQ(menu.m_iStripType, 2);
    menu.OnItemMoveRight();
    EXPECT_EQ(menu.m_iStripType, 3);
    menu.OnItemMoveRight();
    EXPECT_EQ(menu.m_iStripType, 0);
    menu.OnItemMoveLeft();
    EXPECT_EQ(menu.m_iStripType, 3);
    menu.OnItemMoveDown();
    EXPECT_EQ(menu.m_iStripType, 2);
    // Back from the strategy screen keeps the combination.
    Enter(menu, 2, 6);
    EXPECT_EQ(menu.m_iStripType, 2);
    menu.GoNext();
    EXPECT_EQ(Info().kit[0], 1);
    EXPECT_EQ(Info().kit[1], 0);
    EXPECT_EQ(m_factory.m_currentMenu, 5);
    menu.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 108);
    for (int team : {12, 169, 170})
        EXPECT_TRUE(CStripSelectionMenu::UsesNewStrip(team));
    EXPECT_FALSE(CStripSelectionMenu::UsesNewStrip(13));
}

// The four kit pictures on one canvas that is not cleared: a missing second away kit leaves the
// first away kit's picture under it; skin and shoes sit at their places on every kit.
TEST_F(SetupChain, KitTexturesAreComposedOnEntry) {
    using imagetest::Bytes;
    auto uniform = [](int w, int h, uint16_t colour) {
        Bytes body;
        for (int i = 0; i < w * h; ++i) {
            body.push_back(static_cast<uint8_t>(colour));
            body.push_back(static_cast<uint8_t>(colour >> 8));
        }
        return imagetest::Gtx(GL_RGB, GL_UNSIGNED_SHORT_5_6_5, static_cast<uint16_t>(w), static_cast<uint16_t>(h), body);
    };
    imagetest::PackInMemory pack({{"Texture\\Texture_011_A.gtx", uniform(256, 256, 0xF800)},
                                  {"Texture\\Texture_011_B.gtx", uniform(256, 256, 0x07E0)},
                                  {"Texture\\Texture_021_A.gtx", uniform(256, 256, 0x001F)},
                                  {"Texture\\Texture_SkinHair1.gtx", uniform(4, 4, 0xFFFF)},
                                  {"Texture\\Texture_Shoe2.gtx", uniform(2, 2, 0x1234)}});
    CStripSelectionMenu menu(&m_factory);
    m_factory.m_teamInfo[0].team = 10;
    m_factory.m_teamInfo[1].team = 20;
    Enter(menu, 2, 108);
    auto at = [&](int k, int x, int y) { return menu.StripPixels(k)[y * 256 + x]; };
    const uint16_t kits[4] = {0xF800, 0x07E0, 0x001F, 0x001F};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(at(k, 0, 0), kits[k]) << k;
        EXPECT_EQ(at(k, 255, 255), kits[k]) << k;
        EXPECT_EQ(at(k, 180, 69), 0xFFFF) << k;
        EXPECT_EQ(at(k, 183, 72), 0xFFFF) << k;
        EXPECT_EQ(at(k, 184, 69), kits[k]) << k;
        EXPECT_EQ(at(k, 181, 1), 0x1234) << k;
        EXPECT_EQ(at(k, 182, 0), kits[k]) << k;
    }
    char name[64];
    CStripSelectionMenu::KitImageName(name, sizeof name, 405, 1);
    EXPECT_STREQ(name, "Texture\\Texture_406_B.gtx");
}

// With this build's pack the kit menu shows each team's home and away kit as its own picture, the face
// and boots composed over it: no plain kit is logged, and a team's two kits differ where the kit colour
// is read. The pairs take in the first and last teams and the three with number bases of their own. A
// team past the pack has no picture, and that one line is logged.
TEST_F(SetupChain, TheKitMenuShowsThePacksKitsOfEveryKindOfTeam) {
    CResFile pack;
    ASSERT_TRUE(pack.OpenPath((std::string(ELEVEN_ASSETS_DIR) + "/res.pak").c_str()));
    CResourceManager manager;
    manager.AddResFile(&pack, 1);
    CResourceManager::SetCurrent(&manager);
    constexpr int kTeams = 407;
    const std::string plain = "the plain kit is shown";
    const struct { int home, away, lines; } pairs[] = {{0, 1, 0}, {12, 169, 0}, {170, kTeams - 1, 0}, {5, kTeams, 1}};
    for (const auto& c : pairs) {
        LogCapture log;
        CStripSelectionMenu menu(&m_factory);
        m_factory.m_teamInfo[0].team = c.home;
        m_factory.m_teamInfo[1].team = c.away;
        Enter(menu, 2, 108);
        EXPECT_EQ(log.Count(plain), c.lines) << "teams " << c.home << " and " << c.away;
        for (int k = 0; k < (c.lines ? 2 : 4); k += 2)
            EXPECT_NE(menu.StripPixels(k)[164 * 256 + 70], menu.StripPixels(k + 1)[164 * 256 + 70])
                << "team " << (k ? c.away : c.home) << ": home and away alike";
        menu.OnExit();
    }
    CResourceManager::SetCurrent(nullptr);
}

TEST_F(SetupChain, SettingsConfirmWritesTheDevice) {
    CSettingMenu menu(&m_factory);
    Enter(menu, 3, 5);
    // Random weather: 3 saved, 0-2 played, the ball marked.
    menu.m_iValue[2] = 3;
    menu.m_iValue[6] = 5;
    menu.m_iValue[11] = 1;
    menu.m_iValue[12] = 0;
    Info().coach[1] = -7;
    Info().coach[2] = -13;
    menu.GoNext();
    EXPECT_EQ(m_tournament.GetWeatherType(), 3);
    EXPECT_GE(Info().weather, 0);
    EXPECT_LE(Info().weather, 2);
    EXPECT_EQ(Info().ballType, 5 | 0x40);
    for (const auto& e : Info().squad[0])
        EXPECT_EQ(e.condition, 4);
    EXPECT_EQ(m_factory.m_currentMenu, 5);
    // Wind and temperature keep the sign of the previous value's remainder.
    int wind = 0, temp = 0;
    MatchSettingsRules::WindTemperature(0, -7, -13, wind, temp);
    EXPECT_EQ(wind, 1 + (-7 % 3));
    EXPECT_EQ(temp, 10 + (-13 % 20));
    MatchSettingsRules::WindTemperature(2, 5, 25, wind, temp);
    EXPECT_EQ(wind, 3);
    EXPECT_EQ(temp, -10 + 25 % 10);
    // Weather 2 switches the ball to 16.
    Enter(menu, 3, 5);
    menu.m_nFocus = 2;
    menu.m_iValue[2] = 1;
    menu.OnItemMoveRight();
    EXPECT_EQ(menu.m_iValue[6], 16);
    // The picker: a focus that leaves it keeps the ball chosen before.
    menu.m_nFocus = 6;
    menu.OnItemMoveRight();
    EXPECT_TRUE(menu.m_bBallScreen);
    menu.m_nFocus = 16;
    menu.OnItemMoveDown();
    EXPECT_GE(menu.m_iValue[6], 0);
    EXPECT_LE(menu.m_iValue[6], 16);
    menu.OnItemPageUp();
    EXPECT_FALSE(menu.m_bBallScreen);
    EXPECT_FALSE(isballScreen);
}

// The second page's rows 9 (replay: starts cleared, kept nowhere), 10 (the game's player switch) and
// 13 (the cut-scene setting): read on entry, stepped by the keys, written by confirm, left alone by back.
TEST_F(SetupChain, SettingsSecondPageRowsReadAndWriteTheGamesSwitches) {
    CSettingMenu menu(&m_factory);
    const struct {
        const char* name;
        int playerSwitch;
        bool cutScenes;
        bool confirm;
        int switchAfter;
        bool cutScenesAfter;
    } cases[] = {
        {"switch on, cut-scenes off: both turned, confirmed", 1, false, true, 0, true},
        {"switch off, cut-scenes on: both turned, confirmed", 0, true, true, 1, false},
        {"back keeps the game's values", 1, false, false, 1, false},
    };
    for (const auto& c : cases) {
        m_host.m_playerSwitch = c.playerSwitch;
        m_host.m_cutScenes = c.cutScenes;
        Enter(menu, 3, 5);
        EXPECT_EQ(menu.m_iValue[9], 0) << c.name;
        EXPECT_EQ(menu.m_iValue[10], c.playerSwitch) << c.name;
        EXPECT_EQ(menu.m_iValue[13], c.cutScenes ? 1 : 0) << c.name;
        menu.OnItemPageDown(); // rows 7-13
        for (int row : {9, 10, 13}) {
            menu.m_nFocus = row - 7;
            menu.OnItemMoveRight();
        }
        EXPECT_EQ(menu.m_iValue[9], 1) << c.name;
        EXPECT_EQ(menu.m_iValue[10], 1 - c.playerSwitch) << c.name << ": two values wrap";
        EXPECT_EQ(menu.m_iValue[13], c.cutScenes ? 0 : 1) << c.name;
        if (c.confirm)
            menu.GoNext();
        else
            menu.GoBack();
        EXPECT_EQ(m_factory.m_currentMenu, 5) << c.name;
        EXPECT_EQ(m_host.m_playerSwitch, c.switchAfter) << c.name;
        EXPECT_EQ(m_host.m_cutScenes, c.cutScenesAfter) << c.name;
    }
    // A two-device game starts the player switch off, and left on its row turns it off.
    CMultiPlayerManager3 mp;
    mp.m_bParent = 1;
    mp.SetPlayerInfo("keeper", 0);
    mp.m_PlayerInfo[0].m_iTeam = 0;
    ASSERT_TRUE(mp.EnterMPState(MPM3_SUB_MAIN));
    m_host.m_playerSwitch = 1;
    Enter(menu, 3, 5);
    EXPECT_EQ(m_host.m_playerSwitch, 0);
    EXPECT_EQ(menu.m_iValue[10], 0);
    menu.OnItemPageDown();
    menu.m_nFocus = 3;
    menu.OnItemMoveRight();
    EXPECT_EQ(menu.m_iValue[10], 1);
    menu.OnItemMoveLeft();
    EXPECT_EQ(menu.m_iValue[10], 0);
    menu.OnItemMoveLeft();
    EXPECT_EQ(menu.m_iValue[10], 0) << "left never wraps round to on";
}

// The ball picker answers touches as it answers keys: a tap on a ball's icon (points where the picker
// draws them at 1024x600, in the 480x320 frame) chooses that ball and keeps the picker open; a tap on the
// close button closes it with the ball kept.
TEST_F(SetupChain, TheBallPickerTakesTapsOnItsIconsAndItsCloseButton) {
    ScopedFolders folders(ELEVEN_ASSETS_DIR, m_data.path().string());
    m_factory.InitTouch();
    CSettingMenu menu(&m_factory);
    Enter(menu, 3, 5);
    m_factory.m_currentMenu = 3;
    menu.m_nFocus = 6;
    menu.OnItemMoveRight();
    ASSERT_TRUE(menu.m_bBallScreen);
    // A tap at a point of the 480 x 320 frame, made on the 1024 x 600 screen.
    auto tap = [&](int x, int y) {
        m_host.Press(x * 1024 / 480 + 1, y * 600 / 320 + 1);
        menu.UpdateTouchpad();
        m_host.Release();
        menu.UpdateTouchpad();
        m_host.Idle();
    };
    const struct {
        int ball, x, y;
    } cases[] = {{0, 128, 112}, {5, 343, 112}, {6, 128, 161}, {11, 343, 161}, {12, 128, 210}, {16, 300, 210}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ball);
        tap(c.x, c.y);
        EXPECT_EQ(menu.m_iValue[6], c.ball);
        EXPECT_EQ(menu.m_nFocus, c.ball);
        EXPECT_TRUE(menu.m_bBallScreen);
    }
    // Between two icons nothing is chosen.
    tap(151, 112);
    EXPECT_EQ(menu.m_iValue[6], 16);
    tap(392, 252);
    EXPECT_FALSE(menu.m_bBallScreen);
    EXPECT_EQ(menu.m_iValue[6], 16);
    EXPECT_EQ(m_factory.m_currentMenu, 3);
}

// The keys run over the page tab between the settings' two pages, and walk the ball picker six balls
// a row; confirm closes it on the focused ball, as does the back step (the back key is ignored there).
TEST_F(SetupChain, TheKeysReachTheSecondPageAndLeaveTheBallPicker) {
    CSettingMenu menu(&m_factory);
    Enter(menu, 3, 5);
    menu.m_nFocus = 5;
    const struct {
        unsigned step;
        int page, focus;
    } walk[] = {{kStepDown, 0, 6}, {kStepDown, 1, 0}, {kStepDown, 1, 1}, {kStepUp, 1, 0}, {kStepUp, 0, 6}};
    for (const auto& w : walk) {
        EXPECT_TRUE(menu.TakeKeyStep(w.step));
        EXPECT_EQ(menu.m_iPage, w.page);
        EXPECT_EQ(menu.m_nFocus, w.focus);
    }
    menu.m_iValue[6] = 2;
    menu.OnItemMoveRight();
    ASSERT_TRUE(menu.m_bBallScreen);
    const struct {
        unsigned step;
        int ball;
    } balls[] = {{kStepRight, 3},  {kStepDown, 9},   {kStepDown, 15}, {kStepDown, 15},
                 {kStepRight, 16}, {kStepRight, 16}, {kStepUp, 10},   {kStepLeft, 9}};
    for (const auto& b : balls) {
        EXPECT_TRUE(menu.TakeKeyStep(b.step));
        EXPECT_EQ(menu.m_iValue[6], b.ball) << "step " << b.step;
    }
    EXPECT_TRUE(menu.TakeKeyStep(kStepConfirm));
    EXPECT_FALSE(menu.m_bBallScreen);
    EXPECT_EQ(menu.m_iValue[6], 9);
    menu.OnItemMoveRight();
    ASSERT_TRUE(menu.m_bBallScreen);
    menu.TakeKeyStep(kStepBack);
    EXPECT_FALSE(menu.m_bBallScreen);
    EXPECT_EQ(m_factory.m_currentMenu, 3) << "back closes the picker and stays";
}

TEST_F(SetupChain, SquadConditionReadsOneSharedValue) {
    NewMatchInfo info;
    for (auto& e : info.squad[0])
        e.condition = 1;
    EXPECT_EQ(CSettingMenu::GetPlayerState(info, 0), 4);
    info.squad[0][29].condition = 2;
    EXPECT_EQ(CSettingMenu::GetPlayerState(info, 0), 0);
}

TEST_F(SetupChain, OverviewItemsAndKickOff) {
    CStartMatchMenu menu(&m_factory);
    EXPECT_TRUE(menu.m_bBaLSubBanPending);
    m_factory.m_nMode = 9;
    // A factory order that is no permutation is reset.
    m_factory.m_nSquadOrder[3] = 0;
    Enter(menu, 5, 2);
    EXPECT_EQ(m_factory.m_nMode, -1);
    EXPECT_EQ(menu.m_nItemCount, 4);
    std::vector<int> seen(30, 0);
    for (int i = 0; i < 30; ++i)
        ++seen[static_cast<size_t>(m_factory.m_nSquadOrder[i])];
    EXPECT_EQ(seen, std::vector<int>(30, 1));
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(Info().squad[1][i].index, i);
    // Item 2 opens the match settings in a friendly.
    menu.m_nFocus = 2;
    menu.OnItemPressed();
    menu.DoGoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 3);
    Enter(menu, 5, 3);
    menu.GoNext();
    EXPECT_EQ(menu.m_nFocus, 0);
    menu.DoGoNext();
    EXPECT_EQ(m_host.m_requestedState, 3);
    menu.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 2);
}

TEST_F(SetupChain, OverviewInCompetitions) {
    CStartMatchMenu menu(&m_factory);
    for (int type : {17, 19}) {
        m_tournament.EnterTournament(type);
        Enter(menu, 5, 2);
        EXPECT_EQ(menu.m_nItemCount, 3) << type;
        menu.m_nFocus = 2;
        menu.DoGoNext();
        EXPECT_EQ(m_factory.m_currentMenu, 6) << type;
    }
    m_tournament.EnterTournament(3);
    Enter(menu, 5, 2);
    EXPECT_EQ(menu.m_nItemCount, 4);
    menu.m_nFocus = 2;
    menu.DoGoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 125);
    // A suspended starter turns kick-off into the warning; its first button opens the line-up.
    Enter(menu, 5, 2);
    menu.m_banned[m_factory.m_nSquadOrder[4]] = true;
    menu.m_bBannedStarter = true;
    menu.m_nFocus = 0;
    menu.DoGoNext();
    EXPECT_TRUE(menu.m_bBanWarning);
    EXPECT_NE(m_host.m_requestedState, 3);
    menu.m_nFocus = 0;
    menu.DoGoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 7);
    // The title over the teams: a friendly's, each competition's, and in the careers the season's match
    // (league, league cup, champions cup, national cup, continental cup).
    const struct {
        int type, matchType, text;
    } titles[] = {{-1, -1, 122}, {0, -1, 47},   {16, -1, 63}, {17, -1, 63}, {18, 0, 82},   {18, 1, 71},
                  {18, 2, 2109}, {19, 3, 1813}, {19, 4, 47},  {19, 5, 122}, {18, -1, 122}, {20, -1, 122}};
    for (const auto& t : titles)
        EXPECT_EQ(CStartMatchMenu::CompetitionTitle(t.type, t.matchType), t.text) << t.type << " " << t.matchType;
}

} // namespace

// The overview in a competition with a real save: the user's strategy record gives the formation only
// when it is one, and a stored squad order that is no permutation is reset.
class OverviewRecord : public TournamentTest {};

TEST_F(OverviewRecord, SavedFormationAndOrderAreChecked) {
    RulerRegistry::Set(7, CTestRuler::Make);
    m_t.EnterTournament(7);
    ASSERT_TRUE(m_t.NewTournament());
    int32_t* item = GetCurrentStrategyItem();
    ASSERT_NE(item, nullptr);
    CAIManager ai;
    for (int i = 0; i < 20 && ai.InitializeAIManagerByStep() != 0; ++i) {
    }
    SetupHost host;
    host.m_ai = &ai;
    CMenuFactory factory(&host, nullptr);
    CStartMatchMenu menu(&factory);
    NewMatchInfo& info = ai.GetDevice()->GetNewMatchInfo();
    const int user = CTRL_TEAM_GAMEPLAY() & 1;
    struct Case {
        int formation, expected;
    } cases[] = {{-1, 5}, {24, 5}, {0, 0}, {23, 23}};
    for (const Case& c : cases) {
        info.formation[user] = 5;
        item[0] = c.formation;
        for (int i = 0; i < 30; ++i)
            item[44 + i] = 29 - i;
        factory.m_previousMenu = 2;
        menu.OnEnter();
        EXPECT_EQ(info.formation[user], c.expected) << c.formation;
        EXPECT_EQ(factory.m_nSquadOrder[0], 29);
        EXPECT_EQ(info.squad[user][0].index, 29);
        EXPECT_EQ(info.squad[1 - user][0].index, 0);
    }
    // A repeated place: the order is 0-29 again, in the record too.
    item[44 + 3] = item[44 + 4];
    menu.OnEnter();
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(factory.m_nSquadOrder[i], i);
        EXPECT_EQ(item[44 + i], i);
    }
    RulerRegistry::Set(7, nullptr);
}

namespace {

// A career ruler that keeps a created footballer: his club and nation, his squad places there, the
// suspension list and the benched flag the overview sets.
class CHeroCareerRuler : public CTestRuler, public ICreatedPlayerSeason, public ICreatedPlayerPlaces {
public:
    static CHeroCareerRuler* s_last;
    static IMatchRuler* Make() { return s_last = new CHeroCareerRuler(); }
    std::vector<uint8_t> GetBanInfos() override { return m_bans; }
    unsigned GetHeroPositionFlag() const override { return 1; }
    int GetMyClubTeamId() const override { return m_club; }
    int GetNationalTeamId() const override { return m_nation; }
    int GetModelTeam() const override { return -1; }
    int GetModelSlot() const override { return -1; }
    bool IsInLineup(bool) const override { return true; }
    void SetInLineup(bool, bool) override {}
    void ClearNationalFlags() override {}
    bool IsHeroBenched() const override { return m_benched; }
    void SetHeroBenched(bool benched) override { m_benched = benched; }
    int GetHeroSquadSlot(bool national) const override { return m_slot[national ? 1 : 0]; }
    BaLHeroStatistic& GetYearHeroRecrodsClub(int) override { return m_record; }
    BaLHeroStatistic& GetYearHeroRecrodsNational(int) override { return m_record; }
    int GetGrowthPoints() const override { return 0; }
    void SetGrowthPoints(int) override {}
    void SetHeroSquadSlot(bool, int) override {}
    void AddRatingSum(bool, int) override {}
    void SetSeasonRating(bool, int) override {}
    const std::vector<PlayerGoalAssist>& GetSeasonPlayers(bool) const override { return m_players; }
    void SetManOfMatch(bool) override {}

    std::vector<uint8_t> m_bans = std::vector<uint8_t>(60, 0);
    int m_club = -1, m_nation = -1;
    int m_slot[2] = {0, 0}; // club, national team
    bool m_benched = false;
    BaLHeroStatistic m_record{};
    std::vector<PlayerGoalAssist> m_players;
};
CHeroCareerRuler* CHeroCareerRuler::s_last = nullptr;

} // namespace

// Before the first overview after a created footballer's match: the squad orders start again from
// 0-29; on the side he plays for each suspended starter gives his place to his bench partner (11 places
// on, or 10 when that is the footballer himself); the career learns whether he is suspended.
TEST_F(OverviewRecord, TheCreatedFootballersSuspensionsChangeTheElevenAndReachTheCareer) {
    RulerRegistry::Set(19, CHeroCareerRuler::Make);
    m_t.EnterTournament(19);
    ASSERT_TRUE(m_t.NewTournament());
    CHeroCareerRuler* career = CHeroCareerRuler::s_last;
    ASSERT_NE(career, nullptr);
    CAIManager ai;
    for (int i = 0; i < 20 && ai.InitializeAIManagerByStep() != 0; ++i) {
    }
    SetupHost host;
    host.m_ai = &ai;
    CMenuFactory factory(&host, nullptr);
    CStartMatchMenu menu(&factory);
    NewMatchInfo& info = ai.GetDevice()->GetNewMatchInfo();
    struct Swap {
        int a, b;
    };
    const struct Case {
        const char* name;
        int club, nation, clubSlot, nationalSlot;
        int home, away;
        std::vector<int> bans; // flags set, 30 x side + place
        int side;
        std::vector<Swap> swaps;
        bool benched;
    } cases[] = {
        {"his club at home, a starter out", 40, 3, 13, 0, 40, 41, {2}, 0, {{2, 12}}, false},
        {"his club away, he is out", 40, 3, 4, 0, 41, 40, {30 + 4, 30 + 20, 1}, 1, {{4, 15}}, true},
        {"his nation plays, he is out", 40, 3, 5, 0, 3, 7, {0, 30 + 0}, 0, {{0, 11}}, true},
        {"neither plays", 40, 3, 0, 0, 8, 9, {0}, 0, {{0, 11}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        career->m_club = c.club;
        career->m_nation = c.nation;
        career->m_slot[0] = c.clubSlot;
        career->m_slot[1] = c.nationalSlot;
        career->m_benched = true;
        std::fill(career->m_bans.begin(), career->m_bans.end(), 0);
        for (int k : c.bans)
            career->m_bans[static_cast<size_t>(k)] = 1;
        info.teamId[0] = static_cast<int16_t>(c.home);
        info.teamId[1] = static_cast<int16_t>(c.away);
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < 30; ++i)
                info.squad[side][i].index = static_cast<int8_t>(29 - i);
        menu.BaLManualSubBan();
        int expected[2][30];
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < 30; ++i)
                expected[side][i] = i;
        for (const Swap& w : c.swaps)
            std::swap(expected[c.side][w.a], expected[c.side][w.b]);
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < 30; ++i)
                EXPECT_EQ(info.squad[side][i].index, expected[side][i]) << "side " << side << " place " << i;
        EXPECT_EQ(career->m_benched, c.benched);
    }
    // On entry after a kick-off it runs once, and the factory's order takes the changed eleven.
    career->m_club = 40;
    career->m_slot[0] = 20;
    info.teamId[0] = 40;
    info.teamId[1] = 41;
    std::fill(career->m_bans.begin(), career->m_bans.end(), 0);
    career->m_bans[6] = 1;
    factory.m_previousMenu = 2;
    menu.m_bBaLSubBanPending = true;
    menu.OnEnter();
    EXPECT_FALSE(menu.m_bBaLSubBanPending);
    ASSERT_EQ(CTRL_TEAM_GAMEPLAY(), 0) << "the test's career plays at home";
    EXPECT_EQ(factory.m_nSquadOrder[6], 17);
    EXPECT_EQ(factory.m_nSquadOrder[17], 6);
    RulerRegistry::Set(19, nullptr);
}

namespace {

// A two-device game as one device holds it: this device's aid, the host flag, and each aid's side.
void JoinSession(CMultiPlayerManager3& mp, int aid, int side0, int side1) {
    mp.m_bParent = aid == 0 ? 1 : 0;
    mp.m_iAID = aid;
    mp.SetPlayerInfo("keeper", 0);
    mp.SetPlayerInfo("striker", 1);
    mp.m_PlayerInfo[0].m_iTeam = static_cast<signed char>(side0);
    mp.m_PlayerInfo[1].m_iTeam = static_cast<signed char>(side1);
    mp.GetMatchSetUp().teamId[0] = 10;
    mp.GetMatchSetUp().teamId[1] = 11;
}

} // namespace

// The host of a game with one player a side: it alone turns the stadium carousel and confirms; each
// leader switches only his own kit; the overview takes the kick-off only after its first frames, then
// waits with its sheet marked ready; every menu moves when the session does, not before.
TEST_F(SetupChain, InATwoDeviceGameTheHostChoosesTheStadiumEachLeaderHisKitAndBothKickOff) {
    CMultiPlayerManager3 mp;
    JoinSession(mp, 0, 0, 1);
    mp.EnterMPState(MPM3_SELECT_STADIUM);
    CSelectStadiumMenu stadium(&m_factory);
    m_tournament.GetMainSetting().Set(kSetStadium, 1);
    Enter(stadium, 108, 48);
    EXPECT_TRUE(stadium.m_bCanControl);
    EXPECT_TRUE(stadium.m_bShowNext);
    stadium.OnItemMoveDown();
    stadium.Update();
    auto* chosen = static_cast<CMPM3State_SelectStadium*>(mp.GetCurrentState());
    EXPECT_EQ(chosen->m_message.stadium, StadiumOrder::GetNextStadium(1)) << "the other device sees the carousel";
    stadium.GoNext();
    EXPECT_EQ(chosen->m_message.choiceMade, 1);
    EXPECT_EQ(chosen->m_bParentConfirmed, 1);
    EXPECT_EQ(Info().stadium, StadiumOrder::GetNextStadium(1));
    EXPECT_FALSE(stadium.m_bShowNext);
    stadium.GoBack();
    stadium.Update();
    EXPECT_EQ(m_factory.m_currentMenu, 108) << "confirmed: it waits for the session";
    mp.EnterMPState(MPM3_SELECT_STRIP);
    stadium.Update();
    EXPECT_EQ(m_factory.m_currentMenu, 2);

    CStripSelectionMenu kits(&m_factory);
    m_factory.m_teamInfo[0].team = 10;
    m_factory.m_teamInfo[1].team = 11;
    Enter(kits, 2, 108);
    auto* strips = static_cast<CMPM3State_SelectStrip*>(mp.GetCurrentState());
    EXPECT_TRUE(kits.m_bShowNext);
    kits.OnItemMoveDown(); // the away leader's key
    kits.Update();
    EXPECT_EQ(kits.m_iStripType, 0);
    kits.OnItemMoveRight();
    kits.Update();
    EXPECT_EQ(strips->m_iStripTypes[0], 1);
    EXPECT_EQ(kits.m_iHomeStrip, 1);
    EXPECT_EQ(kits.m_iAwayStrip, 0);
    kits.GoNext();
    EXPECT_EQ(strips->m_bTeamConfirmed[0], 1);
    EXPECT_FALSE(kits.m_bShowNext);
    kits.OnItemMoveRight();
    EXPECT_EQ(strips->m_iStripTypes[0], 1) << "a confirmed kit stays";
    // The guest's kit as the host heard it shows, and goes into the match.
    strips->m_iStripTypes[1] = 1;
    kits.Update();
    EXPECT_EQ(kits.m_iAwayStrip, 1);
    EXPECT_EQ(Info().kit[0], 1);
    EXPECT_EQ(Info().kit[1], 1);
    EXPECT_EQ(m_factory.m_currentMenu, 2);
    mp.EnterMPState(MPM3_SUB_MAIN, 0, 0, 0x103);
    kits.Update();
    EXPECT_EQ(m_factory.m_currentMenu, 5);

    CStartMatchMenu overview(&m_factory);
    Enter(overview, 5, 2);
    auto* sheets = static_cast<CMPM3State_SubMain*>(mp.GetCurrentState());
    EXPECT_FALSE(overview.m_bWaitingPeer);
    overview.GoNext();
    overview.Update();
    EXPECT_FALSE(overview.m_bWaitingPeer) << "too early after entry";
    for (int i = 0; i < CStartMatchMenu::kMPFirstConfirmFrame; ++i)
        overview.Update();
    overview.m_nFocus = 0;
    overview.GoNext();
    overview.Update();
    EXPECT_TRUE(overview.m_bWaitingPeer);
    EXPECT_FALSE(overview.m_bShowNext);
    overview.Update();
    EXPECT_EQ(sheets->m_parentSheets[0].word[PreMatchWire::kReady], 1);
    EXPECT_EQ(sheets->m_parentSheets[1].word[PreMatchWire::kReady], 0) << "the guest marks his own side";
    EXPECT_EQ(m_host.m_requestedState, -1);
    mp.EnterMPState(MPM3_LOADING, 0, 3);
    overview.Update();
    EXPECT_EQ(m_host.m_requestedState, 3);
    EXPECT_EQ(m_host.m_matchType, 0);
}

// A device that reaches the kits menu after the session moved on to the team sheets (it heard the
// change late) shows the menu for its entry and goes to the overview at its first frame: a menu's
// entry step never switches menus itself.
TEST_F(SetupChain, InATwoDeviceGameTheKitsMenuEnteredLateLeavesAtItsFirstFrame) {
    CMultiPlayerManager3 mp;
    JoinSession(mp, 1, 0, 0);
    mp.EnterMPState(MPM3_SUB_MAIN, 0, 0, 0x103);
    CStripSelectionMenu kits(&m_factory);
    Enter(kits, 2, 108);
    EXPECT_EQ(m_factory.m_currentMenu, 2);
    EXPECT_EQ(m_factory.m_previousMenu, 108);
    kits.Update();
    EXPECT_EQ(m_factory.m_currentMenu, 5);
    EXPECT_EQ(m_factory.m_previousMenu, 2);
}

// A joining device on the host's side leads nothing: it cannot move the carousel, the kits or the
// overview, shows what the session holds, and goes where the session goes, to the match.
TEST_F(SetupChain, InATwoDeviceGameADeviceThatLeadsNoSideFollows) {
    CMultiPlayerManager3 mp;
    JoinSession(mp, 1, 0, 0);
    mp.EnterMPState(MPM3_SELECT_STADIUM);
    CSelectStadiumMenu stadium(&m_factory);
    m_tournament.GetMainSetting().Set(kSetStadium, 1);
    Enter(stadium, 108, 48);
    EXPECT_FALSE(stadium.m_bCanControl);
    EXPECT_FALSE(stadium.m_bShowNext);
    EXPECT_FALSE(stadium.m_bShowBack);
    auto* chosen = static_cast<CMPM3State_SelectStadium*>(mp.GetCurrentState());
    stadium.OnItemMoveDown();
    stadium.GoNext();
    EXPECT_EQ(stadium.m_iStadium, 1);
    EXPECT_EQ(chosen->m_message.choiceMade, 0);
    chosen->m_message.stadium = 5; // as the host's message brought it
    stadium.Update();
    EXPECT_EQ(stadium.m_iStadium, 5);
    mp.EnterMPState(MPM3_SELECT_STRIP);
    stadium.Update();
    EXPECT_EQ(m_factory.m_currentMenu, 2);
    EXPECT_EQ(m_tournament.GetMainSetting().Get(kSetStadium), 5);

    CStripSelectionMenu kits(&m_factory);
    Enter(kits, 2, 108);
    auto* strips = static_cast<CMPM3State_SelectStrip*>(mp.GetCurrentState());
    EXPECT_FALSE(kits.m_bShowNext);
    kits.OnItemMoveRight();
    kits.GoNext();
    EXPECT_EQ(strips->m_iStripType, 0);
    EXPECT_EQ(strips->m_iConfirmed, 0);
    strips->m_iStripTypes[0] = strips->m_iStripTypes[1] = 1;
    kits.Update();
    EXPECT_EQ(kits.m_iStripType, 3);
    kits.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 2);
    mp.EnterMPState(MPM3_SUB_MAIN);
    kits.Update();
    EXPECT_EQ(m_factory.m_currentMenu, 5);

    CStartMatchMenu overview(&m_factory);
    Enter(overview, 5, 2);
    EXPECT_TRUE(overview.m_bWaitingPeer);
    EXPECT_FALSE(overview.m_bShowNext);
    overview.GoBack();
    overview.Update();
    EXPECT_EQ(m_factory.m_currentMenu, 5);
    mp.EnterMPState(MPM3_LOADING, 0, 3);
    overview.Update();
    EXPECT_EQ(m_host.m_requestedState, 3);
}
