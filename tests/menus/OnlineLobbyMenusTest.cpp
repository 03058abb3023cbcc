// The online lobby's screens as menu-script draws and drives them: the hub's six lines beside the
// notice that no service is set up, the created match's eight rows with the focused one's arrows, the
// hub once a service configuration is kept in the data folder, and the silent ends of the paged lists;
// in process, the relay quit into the hub and the match history's filled records. (Their rules and
// the walk through every screen: OnlineLobbyRulesTest and scripts/online_lobby.txt.)
#include "tests/support/BuildPaths.h"
#include "tests/draw2d/RecordingGraphics.h"
#include "tests/matchplay/ToolPicture.h"
#include "tests/menus/MenuTestHost.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include "menus/MenuFactory.h"
#include "menus/OnlineLobbyMenus.h"
#include "menus/OnlineProfileMenus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

void OnlineLobbyMenusWrite(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A layout box (480 x 320 units) in the 1024 x 600 frame.
struct OnlineLobbyMenusBox {
    int x, y, w, h;
};
OnlineLobbyMenusBox Frame(int x, int y, int w, int h) {
    return {x * 1024 / 480, y * 600 / 320, w * 1024 / 480, h * 600 / 320};
}
double OnlineLobbyMenusChanged(const ToolPicture& a, const ToolPicture& b, const OnlineLobbyMenusBox& box) {
    return ChangedShare(a, b, box.x, box.y, box.w, box.h);
}

// Runs script in a fresh data folder holding files; its output, or the failure in the test.
std::string RunScript(const TempDir& dir, const std::string& script) {
    OnlineLobbyMenusWrite(dir / "walk.txt", script);
    std::string out;
    EXPECT_EQ(RunGameToolAt(MENU_SCRIPT, "--data-dir " + dir.path().string() + " " + (dir / "walk.txt"), out), 0)
        << out;
    return out;
}

std::string Shots(const TempDir& dir, const std::string& name) {
    return "frames 3\nscreenshot " + (dir / (name + ".png")) + "\ntexts off\nframes 1\nscreenshot " +
           (dir / (name + "_bare.png")) + "\ntexts on\n";
}

} // namespace

TEST(OnlineLobbyScreens, TheHubDrawsItsLinesBesideTheNoticeAndTheCreatedMatchItsRows) {
    TempDir dir("online-lobby-pictures");
    const std::string out = RunScript(dir, "menu 58\n" + Shots(dir, "hub") + "print menu\nmenu 65\n" +
                                               Shots(dir, "create"));
    EXPECT_NE(out.find("menu=58\nfocus=0\nservice=0\npage=0\nlines=1989,1990,1997,2007,2014,2036\n"),
              std::string::npos)
        << out;
    const ToolPicture hub = ReadToolPicture(dir / "hub.png"), hubBare = ReadToolPicture(dir / "hub_bare.png");
    ASSERT_EQ(hub.width, 1024);
    ASSERT_EQ(hubBare.width, 1024);
    // Each of the six lines holds its text on its button.
    for (int i = 0; i < 6; ++i)
        EXPECT_GT(OnlineLobbyMenusChanged(hub, hubBare, Frame(30, 50 + 35 * i, 156, 20)), 0.02) << "line " << i;
    // The notice fills the panel right of the buttons; the focused first button is lit, the second not.
    EXPECT_GT(OnlineLobbyMenusChanged(hub, hubBare, Frame(230, 60, 230, 160)), 0.02) << "the no-service notice";
    const OnlineLobbyMenusBox lit = Frame(14, 46, 8, 8), plain = Frame(14, 81, 8, 8);
    const uint8_t* a = hubBare.At(lit.x + 4, lit.y + 4);
    const uint8_t* b = hubBare.At(plain.x + 4, plain.y + 4);
    EXPECT_GT(std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]), 60) << "the focused line is lit";

    const ToolPicture create = ReadToolPicture(dir / "create.png");
    const ToolPicture createBare = ReadToolPicture(dir / "create_bare.png");
    ASSERT_EQ(create.width, 1024);
    // Every row has its label; the rows with options their value.
    for (int r = 0; r < 8; ++r)
        EXPECT_GT(OnlineLobbyMenusChanged(create, createBare, Frame(50, 40 + 29 * r, 120, 22)), 0.02)
            << "label of row " << r;
    for (int r : {0, 1, 2, 3, 7})
        EXPECT_GT(OnlineLobbyMenusChanged(create, createBare, Frame(275, 40 + 29 * r, 50, 22)), 0.02)
            << "value of row " << r;
    for (int r : {4, 5, 6})
        EXPECT_LT(OnlineLobbyMenusChanged(create, createBare, Frame(275, 40 + 29 * r, 50, 22)), 0.002)
            << "no value on row " << r;
    // The focused first row carries the arrows; the second, not focused, none.
    int arrowDiff = 0;
    const OnlineLobbyMenusBox row0 = Frame(227, 40, 30, 22), row1 = Frame(227, 69, 30, 22);
    for (int y = 0; y < row0.h; ++y)
        for (int x = 0; x < row0.w; ++x) {
            const uint8_t* p = createBare.At(row0.x + x, row0.y + y);
            const uint8_t* q = createBare.At(row1.x + x, row1.y + y);
            arrowDiff += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
        }
    EXPECT_GT(arrowDiff, row0.w * row0.h / 10) << "the focused row's left arrow";
}

TEST(OnlineLobbyScreens, AKeptServiceConfigurationTakesTheNoticeAway) {
    TempDir dir("online-lobby-service");
    OnlineLobbyMenusWrite(dir / "serverConfig.sav", "XplayerURL: http://127.0.0.1:1/svc.php\ntype: 1\nXPPHPVerNo: 5\n");
    const std::string out = RunScript(dir, "menu 58\n" + Shots(dir, "hub") + "print menu\nmenu 53\nframes 2\n"
                                                                             "key ok\nframes 8\nprint menu\n");
    EXPECT_NE(out.find("menu=58\nfocus=0\nservice=1\n"), std::string::npos) << out;
    // The quick match waits for an opponent while a service is there.
    EXPECT_NE(out.find("menu=53\nfocus=0\nservice=1\nwaiting=1\n"), std::string::npos) << out;
    const ToolPicture hub = ReadToolPicture(dir / "hub.png"), hubBare = ReadToolPicture(dir / "hub_bare.png");
    ASSERT_EQ(hub.width, 1024);
    EXPECT_LT(OnlineLobbyMenusChanged(hub, hubBare, Frame(230, 60, 230, 160)), 0.002) << "no notice with a service";
    EXPECT_GT(OnlineLobbyMenusChanged(hub, hubBare, Frame(30, 50, 156, 20)), 0.02) << "the first line";
}

// Paging down on the rank list's first page and off either end of the match history makes no touch
// sound, while paging on the rank list steps with one: the lines follow each other with no "sfx" between.
TEST(OnlineLobbyScreens, PagingOffAListsEndIsSilent) {
    TempDir dir("online-lobby-paging");
    const std::string out = RunScript(dir, "trace sound\nmenu 54\nframes 2\ntap 482 107\nframes 2\nprint menu\n"
                                           "tap 537 107\nframes 2\nprint menu\n"
                                           "menu 59\nframes 2\ntap 832 82\nframes 2\ntap 917 82\nframes 2\n"
                                           "print menu\n");
    EXPECT_NE(out.find("menu 0 -> 54 mode -1\nmenu=54\nfocus=-1\nservice=0\nfirst_rank=0\n"
                       "sfx 373\nmenu=54\nfocus=-1\nservice=0\nfirst_rank=7\n"
                       "menu 54 -> 59 mode -1\nmenu=59\nfocus=-1\nservice=0\npage=0\n"),
              std::string::npos)
        << out;
}

namespace {

// A relay game (network mode 3) until the game is ended.
class RelayHost : public MenuTestHost {
public:
    bool HasMultiplayer() override { return m_relay; }
    int GetNetworkMode() override { return m_relay ? 3 : 0; }
    void EndNetworkGame() override {
        m_relay = false;
        ++m_ends;
    }
    bool m_relay = true;
    int m_ends = 0;
};

} // namespace

// Quitting a relay match leads to the hub, whose entry ends the game; the hub's back asks before
// leaving the lobby, and its yes leaves for the title menu.
TEST(OnlineLobbyHub, AQuitRelayMatchLeadsToTheHubWhoseBackAsksBeforeLeaving) {
    ScopedMakerTable table;
    RegisterPauseMenus();
    RegisterOnlineLobbyMenus();
    RelayHost host;
    host.m_state = 3;
    CMenuFactory factory(&host, nullptr);
    while (factory.LoadMenus()) {
    }
    factory.m_nMode = 3; // the pause menu's quit
    factory.ChangeMenu(109, 0);
    CMenu* question = factory.GetCurrentMenu();
    ASSERT_NE(question, nullptr);
    question->m_nFocus = 0;
    question->GoNext();
    ASSERT_EQ(factory.m_currentMenu, CMPOnlineMainMenu::kId);
    EXPECT_EQ(host.m_ends, 1) << "the hub ends the relay game";
    auto* hub = static_cast<CMPOnlineMainMenu*>(factory.GetCurrentMenu());
    EXPECT_EQ(hub->m_eOLState, OnlineLobby::kHubMain);
    EXPECT_EQ(hub->m_nFocus, 0);

    // Back from the ranking page is the main page; back from the main page the question.
    hub->m_nFocus = 3;
    hub->GoNext();
    EXPECT_EQ(hub->m_eOLState, OnlineLobby::kHubRanking);
    hub->GoBack();
    EXPECT_EQ(hub->m_eOLState, OnlineLobby::kHubMain);
    EXPECT_EQ(factory.m_currentMenu, CMPOnlineMainMenu::kId);
    hub->GoBack();
    ASSERT_EQ(factory.m_currentMenu, 109);
    // No stays in the lobby; yes leaves it.
    factory.GetCurrentMenu()->m_nFocus = 1;
    factory.GetCurrentMenu()->GoNext();
    ASSERT_EQ(factory.m_currentMenu, CMPOnlineMainMenu::kId);
    hub->GoBack();
    factory.GetCurrentMenu()->m_nFocus = 0;
    factory.GetCurrentMenu()->GoNext();
    EXPECT_EQ(factory.m_currentMenu, 0);
}

// The history draws a record's panel only where a record is filled, pages on while the next page's
// second record is filled (a step sound) and stays at its last page silently; the copy between the
// two slots carries the record with its flag.
TEST(OnlineLobbyHistory, FilledRecordsAreDrawnAndPagedThrough) {
    ScopedMakerTable table;
    RegisterOnlineLobbyMenus();
    MenuTestHost host;
    CMenuFactory factory(&host, nullptr);
    while (factory.LoadMenus()) {
    }
    factory.ChangeMenu(CMPMatchHistoryMenu::kId, 0);
    auto* history = static_cast<CMPMatchHistoryMenu*>(factory.GetCurrentMenu());
    ASSERT_NE(history, nullptr);
    RecordingGraphics empty;
    history->DrawItems(&empty);
    const size_t bare = empty.fills.size();

    history->m_Record[0].valid = true;
    history->m_Record[0].record.homeTeam = 3;
    history->m_Record[0].record.awayTeam = 8;
    std::snprintf(history->m_Record[0].record.homeName, 16, "%s", "keeper");
    history->UpdateMatchHistoryList(true);
    EXPECT_TRUE(history->m_Record[1].valid);
    EXPECT_STREQ(history->m_Record[1].record.homeName, "keeper");
    RecordingGraphics both;
    history->DrawItems(&both);
    EXPECT_GT(both.fills.size(), bare) << "the two records' panels";
    history->m_Record[0].valid = false;
    RecordingGraphics second;
    history->DrawItems(&second);
    EXPECT_GT(second.fills.size(), bare);
    EXPECT_LT(second.fills.size(), both.fills.size()) << "only the second record's panel";

    // With every page's second record filled, page-down walks to the last page and stops there.
    for (int page = 1; page < OnlineLobby::kHistoryPages; ++page) {
        history->OnItemPageDown();
        ASSERT_EQ(history->m_iPage, page);
        EXPECT_EQ(history->m_nClickSound[8], OnlineLobby::kStepSound);
    }
    history->OnItemPageDown();
    EXPECT_EQ(history->m_iPage, OnlineLobby::kHistoryPages - 1);
    EXPECT_EQ(history->m_nClickSound[8], OnlineLobby::kSilent);
    history->OnItemPageUp();
    EXPECT_EQ(history->m_iPage, OnlineLobby::kHistoryPages - 2);
    EXPECT_EQ(history->m_nClickSound[7], OnlineLobby::kStepSound);
    // The second record emptied: page-down comes back where it was.
    history->m_Record[1].valid = false;
    history->OnItemPageDown();
    EXPECT_EQ(history->m_iPage, OnlineLobby::kHistoryPages - 2);
    EXPECT_EQ(history->m_nClickSound[8], OnlineLobby::kSilent);
}
