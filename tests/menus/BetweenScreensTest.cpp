// The screens between others: the loading and help screen's rules and faces, the credits roll, the
// debug menu's switch, the test menu's page and side buttons, and the scene file's reader.
#include "tests/menus/MenuTestHost.h"

#include "menus/AboutMenu.h"
#include "menus/DeveloperMenus.h"
#include "menus/LoadingMenu.h"
#include "menus/SceneFile.h"
#include "menus/TitleMenus.h"
#include "present/MatchPlayingState.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class ScreensHost : public MenuTestHost {
public:
    int GetControlScheme() override { return m_scheme; }
    bool IsFromInterrupt() override { return m_interrupted; }
    bool GetDebugFlag(int f) override { return m_flags[f & 3]; }
    void SetDebugFlag(int f, bool on) override { m_flags[f & 3] = on; }
    IMatchPlayingState* GetMatchPlayingState() override { return &m_match; }
    int Random(int a, int b) override { return m_pickLast ? b : a; }
    int m_scheme = 0;
    bool m_interrupted = false, m_pickLast = false;
    bool m_flags[4] = {};
    PausedMatchState m_match;
};

TEST(LoadingRules, TipsMapsAndIntroSteps) {
    struct {
        int drawn, text;
    } tips[] = {{1738, 1738}, {1783, 1783}, {1784, 2631}, {1798, 2645}, {1737, -1}, {1799, -1}, {0, -1}};
    for (const auto& t : tips)
        EXPECT_EQ(CLoadingMenu::TipText(t.drawn), t.text) << t.drawn;
    struct {
        int scheme, pick, map;
    } maps[] = {{1, 0, 0}, {1, 4, 4}, {0, 0, 5}, {0, 4, 9}, {7, 2, 7}, {-1, 3, 8}, {1, 9, 4}};
    for (const auto& m : maps)
        EXPECT_EQ(CLoadingMenu::TipMapFor(m.scheme, m.pick), m.map) << m.scheme << " " << m.pick;
    struct {
        int step;
        bool interrupted;
        int next;
    } steps[] = {{0, false, 1}, {118, false, 119}, {0, true, 121}, {119, true, 121}, {120, true, 121},
                 {130, true, 131}, {239, false, 239}, {500, true, 239}};
    for (const auto& s : steps)
        EXPECT_EQ(CLoadingMenu::NextStep(s.step, s.interrupted), s.next) << s.step << " " << s.interrupted;
}

class Screens : public ::testing::Test {
protected:
    void Enter(CMenu& menu, int id, int from) {
        m_factory.m_previousMenu = from;
        m_factory.m_currentMenu = id;
        menu.OnEnter();
    }
    ScreensHost m_host;
    CMenuFactory m_factory{&m_host, nullptr};
};

TEST_F(Screens, LoadingFaceIgnoresTouchesAndBackWhileHelpPages) {
    CLoadingMenu menu(&m_factory);
    isHelp = false;
    m_host.m_pickLast = true;
    Enter(menu, 128, 5);
    EXPECT_FALSE(menu.IsHelp());
    EXPECT_EQ(menu.m_nTip, 2645);
    EXPECT_EQ(menu.m_nTipMap, 9) << "scheme 0 takes maps 5-9";
    // A tap on the back button's place, then the back key and a next: nothing leaves or pages.
    m_host.Press(40, 570);
    menu.Update();
    m_host.Release();
    menu.Update();
    menu.GoBack();
    menu.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 128);
    EXPECT_EQ(menu.m_nFocus, 0);
    EXPECT_EQ(menu.m_nClickEffect, -1);

    // A match loaded with no menu before it (the previous menu still the title's 0) loads.
    Enter(menu, 128, 0);
    EXPECT_FALSE(menu.IsHelp());
    menu.OnExit();

    // From the title menu's help item it is the help face: ten pages round, back to the title.
    m_host.m_scheme = 1;
    isHelp = true;
    Enter(menu, 128, 0);
    EXPECT_TRUE(menu.IsHelp());
    EXPECT_EQ(menu.m_nTipMap, 4);
    for (int i = 1; i <= 10; ++i) {
        menu.GoNext();
        EXPECT_EQ(menu.m_nFocus, i % 10);
    }
    menu.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 0);
    isHelp = false;
}

TEST_F(Screens, CreditsStartBelowTheWindowWrapAndReturnToTheTitle) {
    CAboutMenu menu(&m_factory);
    Enter(menu, 33, 0);
    EXPECT_EQ(menu.m_nTopLine, -(218 / 18) - 1);
    EXPECT_EQ(menu.m_nOffset, 0);
    EXPECT_EQ(CAboutMenu::CreditText(0), 260);
    EXPECT_EQ(CAboutMenu::CreditText(148), 408);
    EXPECT_EQ(CAboutMenu::CreditText(149), 459);
    EXPECT_EQ(CAboutMenu::CreditText(189), 499);
    EXPECT_EQ(CAboutMenu::CreditText(190), -1);
    // Whole units move the top line; the last entry wraps back to the start; dragging down goes back
    // before the first entry, and too far back wraps to the start as well.
    struct {
        int top, offset, unit, end, wantTop, wantOffset;
    } cases[] = {{0, 19, 18, 190, 1, 1},   {0, 18, 18, 190, 0, 18},   {189, 40, 18, 190, -19, 4},
                 {5, -40, 18, 190, 3, -4}, {-19, -19, 18, 190, -19, -1}, {-5, -100, 18, 190, -10, -10}, {-15, -100, 18, 190, -19, -10},
                 {79, 20, 18, 80, -19, 2}};
    for (const auto& c : cases) {
        int top = c.top, offset = c.offset;
        CAboutMenu::Advance(top, offset, c.unit, c.end);
        EXPECT_EQ(top, c.wantTop) << c.top << " " << c.offset;
        EXPECT_EQ(offset, c.wantOffset) << c.top << " " << c.offset;
    }
    // The roll drifts up a pixel a frame; a finger dragged down takes it back.
    m_host.Idle();
    menu.Update();
    EXPECT_EQ(menu.m_nOffset, 1);
    m_host.Press(500, 200);
    menu.Update();
    m_host.Press(500, 300);
    menu.Update();
    EXPECT_LT(menu.m_nTopLine * 18 + menu.m_nOffset, -(218 / 18) - 1 * 18 + 2);
    // Next (and the factory's back key, which presses next on this screen) returns to the title.
    menu.GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, 0);
}

TEST_F(Screens, DebugMenuSwitchesThePlayerSpeedFlag) {
    CDebugMenu menu(&m_factory);
    m_host.m_flags[IMenuHost::kDebugPlayerSpeed] = true;
    Enter(menu, 20, 0);
    EXPECT_FALSE(m_host.m_flags[IMenuHost::kDebugPlayerSpeed]) << "cleared on entry";
    menu.OnItemPressed();
    EXPECT_FALSE(m_host.m_flags[IMenuHost::kDebugPlayerSpeed]) << "only item 3 switches";
    menu.m_nFocus = CDebugMenu::kSpeedItem;
    menu.OnItemMoveRight();
    EXPECT_TRUE(m_host.m_flags[IMenuHost::kDebugPlayerSpeed]);
    menu.OnItemMoveLeft();
    EXPECT_FALSE(m_host.m_flags[IMenuHost::kDebugPlayerSpeed]);
}

TEST_F(Screens, TestMenuPagesSidesAndResume) {
    CCheatMenu menu(&m_factory);
    Enter(menu, 21, 1);
    menu.Press(CCheatMenu::kLastButton);
    EXPECT_EQ(menu.m_nPage, 0) << "Last on the first page";
    for (int i = 0; i < 6; ++i)
        menu.Press(CCheatMenu::kNextButton);
    EXPECT_EQ(menu.m_nPage, 4) << "Next on the last page";
    EXPECT_EQ(m_host.m_match.word, 2) << "paging does not resume";
    menu.Press(18);
    EXPECT_EQ(menu.m_nSide, 1);
    menu.Press(17);
    EXPECT_EQ(menu.m_nSide, 0);
    EXPECT_EQ(m_host.m_match.word, 2) << "Team A and Team B do not resume";
    // Page 4's places beyond its labels are inert.
    menu.m_nFocus = 10;
    menu.OnItemPressed();
    EXPECT_EQ(menu.m_nFocus, -1);
    EXPECT_EQ(m_host.m_match.word, 2);
    // A display switch resumes, and toggles its flag.
    menu.Press(15);
    EXPECT_TRUE(m_host.m_flags[IMenuHost::kDebugShowInterface]);
    EXPECT_EQ(m_host.m_match.word, 1);
    // A situation without a match to put it in still resumes; loading a missing scene changes nothing.
    m_host.m_match.word = 2;
    EXPECT_FALSE(menu.LoadScene("no-such-scene.bin"));
    menu.Press(4);
    EXPECT_EQ(m_host.m_match.word, 1);
    EXPECT_TRUE(m_host.m_flags[IMenuHost::kDebugPVCheat] == false);
    menu.Press(30);
    EXPECT_TRUE(m_host.m_flags[IMenuHost::kDebugPVCheat]) << "a cut-scene button raises the cut-scene flag";
    EXPECT_EQ(CCheatMenu::ReplayCameraOf(77), 20);
    EXPECT_EQ(CCheatMenu::ReplayCameraOf(80), -1);
    EXPECT_EQ(CCheatMenu::ReplayCameraOf(83), 25);
}

TEST(SceneFileTest, RoundTripAndRefusals) {
    SceneFile::Scene scene;
    for (int r = 0; r < SceneFile::kRecords; ++r)
        for (int c = 0; c < 3; ++c)
            scene.pos[r][c] = (r - 11) * 5000 * (c == 1 ? 0 : 1) + c;
    uint8_t bytes[SceneFile::kBytes + 4] = {};
    SceneFile::Write(scene, bytes);
    SceneFile::Scene back;
    const char* reason = "x";
    ASSERT_TRUE(SceneFile::Read(bytes, SceneFile::kBytes, back, &reason));
    EXPECT_EQ(reason, nullptr);
    EXPECT_EQ(std::memcmp(&back, &scene, sizeof scene), 0);
    EXPECT_EQ(bytes[0], static_cast<uint8_t>(scene.pos[0][0] & 0xFF)) << "little-endian";
    struct {
        const char* what;
        size_t size;
        int record, coord, value;
    } bad[] = {{"short", SceneFile::kBytes - 1, 0, 0, 0},
               {"long", SceneFile::kBytes + 4, 0, 0, 0},
               {"beyond the goal line", SceneFile::kBytes, 3, 0, SceneFile::kHalfLength + SceneFile::kMargin + 1},
               {"beyond the touchline", SceneFile::kBytes, 22, 2, -(SceneFile::kHalfWidth + SceneFile::kMargin + 1)},
               {"in the sky", SceneFile::kBytes, 22, 1, SceneFile::kHeightLimit + 1}};
    for (const auto& b : bad) {
        SceneFile::Scene s = scene;
        if (b.size == SceneFile::kBytes)
            s.pos[b.record][b.coord] = b.value;
        SceneFile::Write(s, bytes);
        SceneFile::Scene untouched = back;
        EXPECT_FALSE(SceneFile::Read(bytes, b.size, untouched, &reason)) << b.what;
        EXPECT_NE(reason, nullptr) << b.what;
        EXPECT_EQ(std::memcmp(&untouched, &back, sizeof back), 0) << b.what;
    }
    EXPECT_FALSE(SceneFile::Read(nullptr, SceneFile::kBytes, back, &reason));
}

} // namespace
