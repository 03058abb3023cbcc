// The two-device menus before a match: the host list's rows and pages, which hosts it offers and
// where a tap goes when hosts come and go; the lobby's side choice and confirmation with a guest who
// joins or leaves; the network menu's way in from the play menu.
#include "tests/support/BuildPaths.h"
#include "tests/menus/MenuTestHost.h"
#include "tests/matchplay/ToolPicture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include "core/NetStandIn.h"
#include "core/PlatformServices.h"
#include "menus/MultiplayerErrorMenu.h"
#include "menus/MultiplayerMenus.h"
#include "menus/TitleMenus.h"
#include "multiplayer/MPM3StatePreMatch.h"
#include "multiplayer/MultiPlayerManager3.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>
#include <memory>

namespace {

// A host for the network menus: it counts the ends and restarts of the two-device game.
class NetHost : public MenuTestHost {
public:
    void EndNetworkGame() override { ++m_ends; }
    void RestartNetworkGame() override { ++m_restarts; }
    int m_ends = 0;
    int m_restarts = 0;
};

class NetworkMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTitleMenus();
        RegisterMultiplayerMenus();
        RegisterNetworkMenus();
        m_factory = std::make_unique<CMenuFactory>(&m_host, nullptr);
        while (m_factory->LoadMenus()) {
        }
        m_factory->ChangeMenu(3, 0);
        CGameNetwork::m_iNetworkMode = 1;
    }
    void TearDown() override { CGameNetwork::m_iNetworkMode = 0; }

    // Puts a live host in table slot i.
    static void AddHost(CMultiPlayerManager3& mp, int slot, const char* name, int players = 1, int busy = 0) {
        CGameNetwork::SParentSlot& s = mp.m_ParentInfo[slot];
        std::memset(&s, 0, sizeof s);
        std::snprintf(s.info.m_szName, sizeof s.info.m_szName, "%s", name);
        std::snprintf(s.info.m_szAddress, sizeof s.info.m_szAddress, "127.0.0.%d", 20 + slot);
        s.info.m_uPlayerCount = static_cast<uint32_t>(players);
        s.info.m_uBusy = static_cast<uint32_t>(busy);
        s.lifetime = CGameNetwork::kSlotLifetime;
    }

    ScopedMakerTable m_table;
    NetHost m_host;
    std::unique_ptr<CMenuFactory> m_factory;
};

} // namespace

TEST_F(NetworkMenusTest, TheHostListOffersLoneFreeHostsFourRowsAPageAfterTheCreateRow) {
    CMultiPlayerManager3 mp;
    m_factory->ChangeMenu(CMPGroupListMenu::kId, 0);
    auto* list = dynamic_cast<CMPGroupListMenu*>(m_factory->GetCurrentMenu());
    ASSERT_NE(list, nullptr);

    const struct {
        const char* what;
        int hosts;
        int page, pages;
    } pages[] = {
        {"an empty table: four create rows", 0, 1, 1},
        {"three hosts fill the first page", 3, 1, 1},
        {"a fourth makes a second page", 4, 1, 2},
        {"seven fill the second", 7, 1, 2},
        {"an eighth a third", 8, 1, 3},
    };
    for (const auto& c : pages) {
        SCOPED_TRACE(c.what);
        for (auto& slot : mp.m_ParentInfo)
            slot.lifetime = 0;
        for (int i = 0; i < c.hosts; ++i)
            AddHost(mp, i, "keeper");
        list->m_iFirstRow = -1;
        list->RefreshHosts();
        EXPECT_EQ(list->m_iHostCount, c.hosts);
        EXPECT_EQ(list->m_iCurPage, c.page);
        EXPECT_EQ(list->m_iPageCount, c.pages);
        EXPECT_EQ(list->HostInRow(0), nullptr) << "the top row of the first page creates a game";
    }

    // A host with a guest, or busy, or silent, is never listed; a name the font cannot draw shows '?'.
    for (auto& slot : mp.m_ParentInfo)
        slot.lifetime = 0;
    AddHost(mp, 0, "full", 2);
    AddHost(mp, 1, "busy", 1, 1);
    AddHost(mp, 2, "gone");
    mp.m_ParentInfo[2].lifetime = 0;
    AddHost(mp, 5, "Zo\xC3\xAB");
    AddHost(mp, 7, "wing");
    list->RefreshHosts();
    ASSERT_EQ(list->m_iHostCount, 2);
    EXPECT_EQ(list->m_HostEntry[0].slot, 5);
    EXPECT_STREQ(list->m_HostEntry[0].name, "Zo??");
    EXPECT_EQ(list->m_HostEntry[1].slot, 7);
    ASSERT_NE(list->HostInRow(1), nullptr);
    EXPECT_EQ(list->HostInRow(1)->slot, 5);

    // Paging: forward shows hosts 4-7 of a list of eight in rows 0-3; back on the first page and
    // forward past the last do nothing.
    for (int i = 0; i < 8; ++i)
        AddHost(mp, i, "keeper");
    list->RefreshHosts();
    list->OnItemPageDown();
    EXPECT_EQ(list->m_iFirstRow, -1);
    list->OnItemPageUp();
    list->RefreshHosts();
    EXPECT_EQ(list->m_iFirstRow, 3);
    EXPECT_EQ(list->m_iCurPage, 2);
    EXPECT_EQ(list->HostInRow(0)->slot, 3);
    list->OnItemPageUp();
    list->OnItemPageUp();
    EXPECT_EQ(list->m_iFirstRow, 7);
    list->OnItemPageUp();
    EXPECT_EQ(list->m_iFirstRow, 7);
}

TEST_F(NetworkMenusTest, ATapJoinsTheHostItShowedOrNoneWhenThatHostVanished) {
    CMultiPlayerManager3 mp;
    m_factory->ChangeMenu(CMPGroupListMenu::kId, 0);
    auto* list = dynamic_cast<CMPGroupListMenu*>(m_factory->GetCurrentMenu());
    ASSERT_NE(list, nullptr);
    AddHost(mp, 0, "first");
    AddHost(mp, 1, "second");
    list->RefreshHosts();
    // The second host's row is tapped; that host leaves before the tap acts: nothing is joined, and
    // no game is created in its place.
    list->m_nFocus = 2;
    list->m_nPressedCommand = 2;
    mp.m_ParentInfo[1].lifetime = 0;
    list->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, CMPGroupListMenu::kId);
    EXPECT_EQ(mp.GetJoinState(), CGameNetwork::JOIN_NONE);
    EXPECT_EQ(mp.m_iRole, 0);
    EXPECT_EQ(list->m_nFocus, -1);

    // Back ends the game and shows the network menu.
    list->GoBack();
    EXPECT_EQ(m_host.m_ends, 1);
    EXPECT_EQ(m_factory->m_currentMenu, CMPMenu::kId);
}

TEST_F(NetworkMenusTest, TheLobbyMovesBothOnOnlyOnceAGuestHasJoinedAndConfirmed) {
    CMultiPlayerManager3 mp;
    mp.m_bParent = 1;
    mp.m_iAID = 0;
    mp.SetPlayerInfo("host", 0);
    mp.EnterMPState(MPM3_SELECT_SIDE);
    m_factory->ChangeMenu(CMPPlayerListMenu::kId, 0);
    auto* lobby = dynamic_cast<CMPPlayerListMenu*>(m_factory->GetCurrentMenu());
    ASSERT_NE(lobby, nullptr);
    auto side = [&mp]() { return static_cast<CMPM3State_SelectSide*>(mp.GetCurrentState()); };
    auto frame = [&lobby]() {
        lobby->HandleKeyPress();
        lobby->UpdatePlayerSideInfo();
    };

    frame();
    EXPECT_FALSE(lobby->m_bShowNext) << "no confirmation before a side";
    lobby->GoNext();
    EXPECT_EQ(side()->m_iConfirmed, 0);
    // Home, then away before confirming: the marker moves each time; next shows from the first choice.
    lobby->m_nFocus = 0;
    frame();
    EXPECT_EQ(lobby->m_iPlayerSide[0], 1);
    EXPECT_TRUE(lobby->m_bShowNext);
    lobby->m_nFocus = 5;
    frame();
    EXPECT_EQ(lobby->m_iPlayerSide[0], 2);
    EXPECT_EQ(lobby->m_iFirstSide, 0);
    // The other row's boxes do nothing here.
    lobby->m_nFocus = 1;
    frame();
    EXPECT_EQ(lobby->m_iPlayerSide[0], 2);
    EXPECT_EQ(lobby->m_iPlayerSide[1], 0);

    // Alone, the host confirms but stays in side choice.
    lobby->GoNext();
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_TRUE(lobby->m_bPlayerConfirmed[0]);
    EXPECT_TRUE(mp.IsCurrentMPState(MPM3_SELECT_SIDE));

    // A guest joins (his record and choice as the link brings them): his row shows; unconfirmed, the
    // game waits.
    mp.SetPlayerInfo("guest\xFF", 1);
    mp.m_PlayerInfo[1].m_iTeam = 0;
    frame();
    EXPECT_STREQ(lobby->m_szPlayerName[1], "guest?");
    EXPECT_EQ(lobby->m_iPlayerSide[1], 1);
    EXPECT_TRUE(mp.IsCurrentMPState(MPM3_SELECT_SIDE));

    // He leaves: his row is cleared, with his confirmation.
    side()->m_bPlayerConfirmed[1] = 1;
    mp.m_PlayerInfo[1].m_bValid = 0;
    frame();
    EXPECT_STREQ(lobby->m_szPlayerName[1], "");
    EXPECT_EQ(lobby->m_iPlayerSide[1], 0);
    EXPECT_FALSE(lobby->m_bPlayerConfirmed[1]);
    EXPECT_TRUE(mp.IsCurrentMPState(MPM3_SELECT_SIDE));

    // He comes back and confirms: the host's frame moves both on at once, and the lobby to menu 48.
    mp.SetPlayerInfo("guest", 1);
    mp.m_PlayerInfo[1].m_iTeam = 1;
    side()->m_bPlayerConfirmed[1] = 1;
    frame();
    EXPECT_TRUE(mp.IsCurrentMPState(MPM3_SELECT_TEAM));
    frame();
    EXPECT_EQ(m_factory->m_currentMenu, CMPTeamSelectionMenu::kId);
}

TEST_F(NetworkMenusTest, ThePlayMenuLeadsToTheNetworkMenuWhichEndsAnyGameAndChecksTheNetwork) {
    m_factory->ChangeMenu(130, 0);
    CMenu* play = m_factory->GetCurrentMenu();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->m_nItemCount, 4);
    play->m_nFocus = 3;
    play->OnItemPressed();
    ASSERT_EQ(m_factory->m_currentMenu, CMPMenu::kId);
    EXPECT_EQ(m_host.m_ends, 1) << "entering the network menu ends the two-device game";
    CMenu* entry = m_factory->GetCurrentMenu();

    // No network: the error screen with its text, nothing started.
    SetNetAddressStandIn(nullptr);
    const bool network = IsNetWorkEnable(0);
    entry->m_nFocus = 0;
    entry->GoNext();
    if (!network) {
        EXPECT_EQ(m_factory->m_currentMenu, CMPErrorMenu::kId);
        EXPECT_EQ(m_factory->m_nMode, CMPErrorMenu::kTextNoNetwork);
        EXPECT_EQ(m_host.m_restarts, 0);
        m_factory->ChangeMenu(CMPMenu::kId, 0);
    }
    // A stand-in address is a network: a new game, the host list.
    ASSERT_TRUE(SetNetAddressStandIn("127.0.0.9"));
    entry->m_nFocus = 0;
    entry->GoNext();
    SetNetAddressStandIn(nullptr);
    EXPECT_EQ(m_factory->m_currentMenu, CMPGroupListMenu::kId);
    EXPECT_GE(m_host.m_restarts, 1);
    EXPECT_FALSE(SetNetAddressStandIn("127.0.0")) << "only a dotted IPv4 address stands in";
    EXPECT_FALSE(SetNetAddressStandIn("localhost"));

    // Back from the network menu: the title menu.
    m_factory->ChangeMenu(CMPMenu::kId, 0);
    m_factory->GetCurrentMenu()->GoBack();
    EXPECT_EQ(m_factory->m_currentMenu, 0);
}

// The relay address menu: an address that is no IPv4 literal, or a port outside 1-65535, opens
// nothing and keeps the buttons; a join through a good address goes to the club choice; a start
// that fails gives the buttons back; the keyboard takes a whole dotted address.
// The two-device club grid opened with no two-device game (by id) has nothing to choose for: only its
// back button, which leads to the two-device menu.
TEST_F(NetworkMenusTest, TheTwoDeviceClubGridWithoutAGameOffersOnlyTheWayBack) {
    ASSERT_EQ(CMultiPlayerManager3::GetMultiPlayerManager3(), nullptr);
    m_factory->ChangeMenu(CMPTeamSelectionMenu::kId, 0);
    auto* grid = dynamic_cast<CMPTeamSelectionMenu*>(m_factory->GetCurrentMenu());
    ASSERT_NE(grid, nullptr);
    grid->Update();
    EXPECT_TRUE(grid->m_bShowBack);
    EXPECT_FALSE(grid->m_bShowNext);
    grid->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, CMPTeamSelectionMenu::kId);
    grid->GoBack();
    EXPECT_EQ(m_factory->m_currentMenu, CMPMenu::kId);
}

TEST_F(NetworkMenusTest, TheRelayAddressMenuStartsOnlyAGoodAddressAndGivesItsButtonsBack) {
    CMultiPlayerManager3 mp;
    m_factory->m_nMode = CMPIPAddrMenu::kJoin;
    m_factory->ChangeMenu(CMPIPAddrMenu::kId, 0);
    auto* menu = dynamic_cast<CMPIPAddrMenu*>(m_factory->GetCurrentMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->m_pAddressBox->GetValue(), CMPIPAddrMenu::kDefaultAddress);
    EXPECT_STREQ(menu->m_pPortBox->GetValue(), "7800");
    auto enter = [&](const char* address, const char* port) {
        menu->m_nFocus = 0;
        EXPECT_TRUE(menu->TypeText(address));
        menu->m_nFocus = 1;
        EXPECT_TRUE(menu->TypeText(port));
        menu->m_nFocus = -1;
        EXPECT_FALSE(menu->TypeText("1")) << "no field focused";
    };
    const struct {
        const char* address;
        const char* port;
    } refused[] = {{"localhost", "7800"}, {"127.0.0", "7800"}, {"127.0.0.300", "7800"}, {"", "7800"},
                   {"127.0.0.1", "0"},    {"127.0.0.1", "65536"}, {"127.0.0.1", "78a"},  {"127.0.0.1", ""}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.address) + ":" + c.port);
        enter(c.address, c.port);
        menu->GoNext();
        EXPECT_EQ(m_factory->m_currentMenu, CMPIPAddrMenu::kId);
        EXPECT_TRUE(menu->m_bShowNext);
        EXPECT_TRUE(menu->m_bShowBack);
        EXPECT_EQ(m_host.m_restarts, 0) << "nothing started";
        EXPECT_EQ(CGameNetwork::m_iNetworkMode, 1);
    }
    // A mode word that names neither role starts nothing and gives the buttons back.
    enter("127.0.0.1", "7800");
    m_factory->m_nMode = 0;
    menu->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, CMPIPAddrMenu::kId);
    EXPECT_TRUE(menu->m_bShowNext);
    EXPECT_TRUE(menu->m_bShowBack);
    // Joining through a relay on a loopback address: relay mode, club choice.
    m_factory->m_nMode = CMPIPAddrMenu::kJoin;
    menu->GoNext();
    EXPECT_EQ(m_host.m_restarts, 2);
    EXPECT_EQ(CGameNetwork::m_iNetworkMode, 3);
    EXPECT_TRUE(mp.IsCurrentMPState(MPM3_SELECT_TEAM));
    EXPECT_EQ(m_factory->m_currentMenu, CMPTeamSelectionMenu::kId);

    // The keyboard types a whole address into the address field; back closes it, then leaves.
    m_factory->ChangeMenu(CMPIPAddrMenu::kId, 0);
    menu->m_nFocus = -1;
    menu->OnItemMoveDown();
    ASSERT_TRUE(CCustomControl::s_bIsEditMode);
    for (const char ch : std::string("255.255.255.255")) {
        int x = 0, y = 0;
        ASSERT_TRUE(CCustomControl::KeyCentre(CCustomControl::KeyOf(ch), x, y)) << ch;
        menu->m_pAddressBox->HandleTouch(x, y, true, false);
        menu->m_pAddressBox->HandleTouch(x, y, false, true);
    }
    EXPECT_STREQ(menu->m_pAddressBox->Typed(), "255.255.255.255");
    menu->GoBack();
    EXPECT_FALSE(CCustomControl::s_bIsEditMode);
    EXPECT_EQ(m_factory->m_currentMenu, CMPIPAddrMenu::kId);
    menu->GoBack();
    EXPECT_EQ(m_factory->m_currentMenu, CMPMenu::kId);
}

namespace {

// The way from the title menu to the host list: the play menu, its local network item (the fourth
// button), the network menu's one item. Taps in frame pixels of the 1024x600 frame.
const char* const kToHostList = "tap 200 100\nwait menu 130 300\nframes 20\n"
                                "tap 301 399\nwait menu 51 100\nframes 10\n"
                                "tap 200 100\nwait menu 45 300\n";

// From a kick-off to the statistics after the match, each period shortened to its last minute on
// the host (the other device follows its clock): both users keep pressing the pass key (a kick-off
// waits for its taker) and touching the screen's middle (a walk-off and each statistics page wait
// for both devices' touches), until the rematch menu follows the statistics after the match. A user
// whose side won an achievement in the match (the one with most of the ball wins the possession one)
// sees its notice first and presses its OK.
const char* const kToFullTime = "every 25 key 0x1\nevery 10 tap 512 300\nevery 7 tap 512 510 on 27\n"
                                "wait menu 50 9000\nevery off\nframes 20\nprint stats\nprint lineup\n";

// Play on until both sides' changes are carried out: the user sprints up the screen (towards a
// touchline) with every ball he gets, passes now and then (a kick-off is taken so), and touches through
// the half-time screens.
const char* const kToChanges = "every 25 key 0x1\nevery 1 key 0x1000004\nevery 10 tap 512 300\n"
                               "wait changes 1 1 24000\nevery off\nprint lineup\n";

// A substitution made on this device's own screen: once the match runs here, a pause asked for (the
// pause menu shows, and both devices enter the paused match's state 7 once the pause count-down has
// run), the pause menu's third item (the line-up), the footballer in the line-up's last place (row 10,
// tapped) swapped with the second of the bench (the cursor two rows down), the change kept at the
// keep question, and the match resumed from the pause menu's first item (both devices back at the
// kick-off). Each wait is for what the step shows, not for a number of frames; the frames between are
// the menus' own slides.
const char* const kSubstitute = "wait running 6000\nkey back\nwait menu 1 6000\nwait mp 7 6000\nframes 30\n"
                                "key down\nkey down\nkey down\nkey ok\n"
                                "wait menu 7 600\nframes 20\ntap 282 505\nframes 20\nkey down\nframes 20\n"
                                "key down\nframes 20\nkey ok\nframes 20\nprint squad\nkey back\nframes 20\n"
                                "tap 663 412\nwait menu 1 600\nframes 20\nkey down\nframes 5\nkey ok\n"
                                "wait mp 11 6000\n";

// A wanted change is carried out at the next stoppage: the host's user takes the kick-off, then
// sprints up the screen with the ball until play stops, and the restart that follows carries both
// changes out. The other device's user plays the same way, so whichever side has the ball soon takes
// it over a touchline. A half that ends first drops the changes asked for; the lines, still wanted,
// change at the first stoppage of the next half.
const std::string kToStoppage = "wait running 6000\n" + std::string(kToChanges);

void NetworkMenusWrite(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// An address of 127.0.0.16-29 (found in the sweep's second cycle, apart from the link tool's tests
// on 2-14) whose discovery port is free now, from one chosen by the process id; "" when none is.
std::string FreeAddress() {
    for (int k = 0; k < 14; ++k) {
        const std::string address = "127.0.0." + std::to_string(16 + (getpid() + k) % 14);
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(NetWire::kDiscoverPort);
        inet_pton(AF_INET, address.c_str(), &at.sin_addr);
        const bool free = s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
        if (s >= 0)
            close(s);
        if (free)
            return address;
    }
    return "";
}

} // namespace

// Two games on one machine, each on the same loopback address: the first creates a game from the
// host list, the second finds it, joins, the first takes the home side and the second the away side;
// each chooses its club and kit, the host the stadium, and the host kicks off while the other device
// follows every menu; both load the match and play it together to the statistics after it, each
// device discarding every tenth datagram that arrives, as a lossy network would. At the first
// kick-off each user in turn pauses the match and brings on a substitute from his own screen.
TEST(NetworkMenusTool, TwoGamesOnOneMachineFindEachOtherAgreeOnAMatchAndPlayIt) {
    const std::string address = FreeAddress();
    ASSERT_FALSE(address.empty()) << "every address of 127.0.0.16-29 has its discovery port taken";
    TempDir hostDir("net-host"), guestDir("net-guest");
    NetworkMenusWrite(hostDir / "host.txt", std::string(kToHostList) +
                                                "tap 512 216\n" // row 0: create
                                                // Printed in the frame the host starts waiting, before
                                                // the other device can have found it.
                                                "wait mp 2 300\nprint mp\nwait menu 46 300\n"
                                                "tap 256 206\nframes 5\nkey ok\nframes 10\n" // own row (top): home, OK
                                                "print mp\n"
                                                "wait mp 3 3000\nwait menu 48 300\nframes 10\n"
                                                "key ok\nframes 20\nkey ok\n" // the home club, then the away club
                                                "wait menu 108 600\nprint mp\nprint newmatch\n"
                                                "frames 10\nkey ok\n"                  // the stadium shown
                                                "wait menu 2 600\nframes 10\nkey ok\n" // the kits shown
                                                "wait menu 5 600\nframes 30\nkey ok\n" // kick-off
                                                "wait mp 8 600\nprint mp\nwait match 3000\nframes 40\nprint mp\n"
                                                // A touch cuts the walk-out short; the kick-off waits for its
                                                // taker, a user's footballer, while both devices show it.
                                                "tap 512 300\nwait mp 11 3000\nframes 150\nprint mp\nprint mp scene\n"
                                                // The other device, a little behind, shows the kick-off too.
                                                // The host's user changes a player, then waits while the other
                                                // device's user changes one; a stoppage carries both changes out.
                                                "frames 200\n" +
                                                kSubstitute + "wait mp 7 9000\nwait mp 11 9000\nframes 20\n" +
                                                kToStoppage + "half-minutes 1\n" + kToFullTime +
                                                // The other device ends its run: the host is left alone.
                                                "wait menu 47 3000\n");
    NetworkMenusWrite(guestDir / "guest.txt", std::string(kToHostList) +
                                                  "wait hosts 1 900\nframes 5\nprint mp\n"
                                                  "screenshot " +
                                                  (guestDir / "hosts.png") +
                                                  "\ntexts off\nframes 1\n"
                                                  "screenshot " +
                                                  (guestDir / "hosts_bare.png") +
                                                  "\ntexts on\n"
                                                  "tap 512 283\n" // row 1: the host found
                                                  "wait mp 2 600\nwait menu 46 300\nframes 20\n"
                                                  "tap 768 255\nframes 5\n" // own row (second): away
                                                  "screenshot " +
                                                  (guestDir / "lobby.png") +
                                                  "\ntexts off\nframes 1\n"
                                                  "screenshot " +
                                                  (guestDir / "lobby_bare.png") +
                                                  "\ntexts on\n"
                                                  "key ok\nframes 10\n"
                                                  // It leads the away side: its club, its kit, its overview.
                                                  "wait menu 48 3000\nframes 30\nkey ok\n"
                                                  "wait menu 108 3000\nprint mp\nprint newmatch\n"
                                                  "wait menu 2 3000\nframes 10\nkey ok\n"
                                                  "wait menu 5 3000\nframes 30\nkey ok\nwait mp 8 3000\nprint mp\n"
                                                  // The host prints its frame 40 before this run ends.
                                                  "wait match 3000\nframes 40\nprint mp\n"
                                                  "wait mp 11 3000\nframes 150\nprint mp\nprint mp scene\n"
                                                  // The host's pause and its end, then this user's change.
                                                  "wait mp 7 6000\nwait mp 11 6000\nframes 20\n" +
                                                  kSubstitute +
                                                  // This user plays his footballer too, until a stoppage has
                                                  // carried both changes out.
                                                  kToChanges + kToFullTime + "frames 100\n");
    // The games' own logs (state changes, a lost link) are kept for a failure's message.
    // Each game runs on a frame clock of its own (33 ms a frame), so the link's silence limit counts the
    // other device's silence in this device's frames: on a machine loaded far beyond its cores, a device
    // kept waiting for the processor through a long frame (a menu's pictures loading) is not taken for
    // gone by one that runs on meanwhile.
    const std::string tool =
        NoLeakCheckPrefix() + MENU_SCRIPT + " --verbose --frame-ms 33 --mp-drop-every 10 --net-ip " + address;
    FILE* host = popen((tool + " --net-name keeper --data-dir " + hostDir.path().string() + " " +
                        (hostDir / "host.txt") + " 2>" + (hostDir / "err.txt"))
                           .c_str(),
                       "r");
    ASSERT_NE(host, nullptr);
    std::string guestOut, guestErr;
    const int guestStatus =
        RunToolSplit(tool, "--net-name striker --data-dir " + guestDir.path().string() + " " + (guestDir / "guest.txt"),
                     guestOut, guestErr);
    std::string hostOut;
    char line[512];
    while (fgets(line, sizeof line, host))
        hostOut += line;
    const int hostStatus = pclose(host);
    // A failed step of either script names itself on its standard error; the host's often follows the
    // other device's.
    auto failedSteps = [](const std::string& err) {
        std::istringstream in(err);
        std::string line, kept;
        while (std::getline(in, line))
            if (line.rfind("menu-script:", 0) == 0 || line.find("ERROR: AddressSanitizer") != std::string::npos ||
                line.find("runtime error:") != std::string::npos)
                kept += line + "\n";
        return kept;
    };

    for (const char* step : {"menu 130 -> 51", "menu 51 -> 45", "menu 45 -> 46", "menu 46 -> 48", "menu 48 -> 108",
                             "menu 108 -> 2", "menu 2 -> 5", "gamestate 3"}) {
        EXPECT_NE(hostOut.find(step), std::string::npos) << step << "\n" << hostOut;
        EXPECT_NE(guestOut.find(step), std::string::npos) << step << "\n" << guestOut;
    }
    // Both load the match, then play its walk-out together, the link up; the other device never shows
    // the error screen, and the host shows it only once the other device has gone.
    EXPECT_NE(hostOut.find("state 8 aid 0 peers 2"), std::string::npos) << hostOut;
    EXPECT_NE(guestOut.find("state 8 aid 1 peers 2"), std::string::npos) << guestOut;
    // The link's log lines of both games, for the messages below.
    auto linkLog = [](const std::string& err) {
        std::istringstream in(err);
        std::string line, kept;
        while (std::getline(in, line))
            if (line.rfind("Multiplayer:", 0) == 0 || line.rfind("LAN ", 0) == 0)
                kept += line + "\n";
        return kept;
    };
    std::ifstream hostErrFile(hostDir / "err.txt");
    const std::string hostErr((std::istreambuf_iterator<char>(hostErrFile)), std::istreambuf_iterator<char>());
    const std::string logs = "host's log:\n" + linkLog(hostErr) + "other device's log:\n" + linkLog(guestErr);
    ASSERT_EQ(hostStatus, 0) << hostOut << failedSteps(hostErr) << "other device:\n" << guestOut << failedSteps(guestErr)
                             << logs;
    ASSERT_EQ(guestStatus, 0) << guestOut << guestErr;
    for (const std::string* out : {&hostOut, &guestOut}) {
        const size_t walkOut = out->find("match 15\n");
        ASSERT_NE(walkOut, std::string::npos) << *out << logs;
        const size_t state = out->rfind("state ", walkOut);
        EXPECT_EQ(out->substr(state, 28),
                  out == &hostOut ? "state 9 aid 0 peers 2 busy 1" : "state 9 aid 1 peers 2 busy 1")
            << *out;
    }
    // The walk-out leads both devices into the kick-off together.
    for (const std::string* out : {&hostOut, &guestOut}) {
        const size_t kickOff = out->find("state 11 aid");
        ASSERT_NE(kickOff, std::string::npos) << *out << logs;
        EXPECT_EQ(out->substr(kickOff, 22), out == &hostOut ? "state 11 aid 0 peers 2" : "state 11 aid 1 peers 2");
        EXPECT_NE(out->find("match 3\n", kickOff), std::string::npos) << *out;
    }
    // At the kick-off the other device shows the host's scene: the ball and each footballer where the
    // host's shows them (drawn units, a sixteenth of the match's). The other device moves no footballer
    // of its own: without the host's scene its footballers are all drawn at 0,0.
    auto scene = [](const std::string& out) {
        std::vector<int> values;
        const size_t at = out.rfind("scene ball ");
        if (at == std::string::npos)
            return values;
        std::string line = out.substr(at + 11, out.find('\n', at) - at - 11);
        for (char& ch : line)
            if (ch == ',')
                ch = ' ';
        std::istringstream in(line);
        std::string word;
        while (in >> word)
            if (word != "players")
                values.push_back(std::atoi(word.c_str()));
        return values;
    };
    const std::vector<int> hostScene = scene(hostOut), guestScene = scene(guestOut);
    ASSERT_EQ(hostScene.size(), 3u + 44u) << hostOut;
    ASSERT_EQ(guestScene.size(), hostScene.size()) << guestOut;
    for (size_t i = 0; i < hostScene.size(); ++i)
        EXPECT_NEAR(guestScene[i], hostScene[i], 0) << "value " << i << "\n" << hostOut << guestOut;
    // Both play the match to its end and show the same statistics after it, with the same footballers
    // on the pitch.
    auto stats = [](const std::string& out) {
        std::istringstream in(out.substr(std::min(out.size(), out.rfind("scene ball "))));
        std::string line, kept;
        while (std::getline(in, line))
            for (const char* start : {"team0_", "team1_", "lineup", "changes="})
                if (line.rfind(start, 0) == 0)
                    kept += line + "\n";
        return kept;
    };
    const std::string hostStats = stats(hostOut);
    EXPECT_NE(hostStats.find("team1_possession="), std::string::npos) << hostOut << logs;
    EXPECT_NE(hostStats.find("lineup1="), std::string::npos) << hostOut << logs;
    EXPECT_EQ(stats(guestOut), hostStats) << logs;
    // Each user brought the second substitute on for his tenth place on his own screen; both changes
    // were carried out on both devices at the stoppage after the pauses, and still show after the match.
    for (const std::string* out : {&hostOut, &guestOut})
        EXPECT_NE(out->find("order=0,1,2,3,4,5,6,7,8,9,12,11,10,13,"), std::string::npos) << *out << logs;
    const std::string changed = "lineup0=0,1,2,3,4,5,6,7,8,9,12\nlineup1=0,1,2,3,4,5,6,7,8,9,12\nchanges=1-1\n";
    EXPECT_EQ(hostStats.find(changed), 0u) << hostOut << logs;
    EXPECT_NE(hostStats.find(changed, hostStats.find("team1_possession=")), std::string::npos) << hostOut << logs;
    EXPECT_EQ(guestOut.find("-> 47"), std::string::npos) << guestOut << logs;
    EXPECT_GT(hostOut.find("-> 47"), hostOut.find("match 15")) << hostOut << logs;
    EXPECT_NE(guestOut.find("host 0 keeper " + address + "\n"), std::string::npos) << guestOut;
    EXPECT_NE(hostOut.find("state 2 aid 0 peers 1"), std::string::npos) << "the host waits alone first\n" << hostOut;
    EXPECT_NE(hostOut.find("state 4 aid 0 peers 2"), std::string::npos) << hostOut;
    EXPECT_NE(guestOut.find("state 4 aid 1 peers 2"), std::string::npos) << guestOut;
    // Both devices hold the same match: the clubs both chose.
    auto clubs = [](const std::string& out) {
        const size_t home = out.find("home_team="), away = out.find("away_team=");
        return home == std::string::npos || away == std::string::npos
                   ? std::string()
                   : out.substr(home, out.find('\n', home) - home) + out.substr(away, out.find('\n', away) - away);
    };
    EXPECT_NE(clubs(hostOut), "");
    EXPECT_EQ(clubs(hostOut), clubs(guestOut));
    EXPECT_EQ(guestErr.find("has no screen registered"), std::string::npos) << guestErr;

    // The host list draws the host's name in its row: the row's name field holds text.
    const ToolPicture hosts = ReadToolPicture(guestDir / "hosts.png");
    const ToolPicture bare = ReadToolPicture(guestDir / "hosts_bare.png");
    ASSERT_EQ(hosts.width, 1024);
    ASSERT_EQ(bare.width, 1024);
    EXPECT_GT(ChangedShare(hosts, bare, 350, 260, 330, 44), 0.02) << "the host's name in row 1";
    EXPECT_LT(ChangedShare(hosts, bare, 450, 330, 230, 44), 0.005) << "row 2 creates: no name";
    // The lobby draws both players' names, each in his own row.
    const ToolPicture lobby = ReadToolPicture(guestDir / "lobby.png");
    const ToolPicture lobbyBare = ReadToolPicture(guestDir / "lobby_bare.png");
    ASSERT_EQ(lobby.width, 1024);
    ASSERT_EQ(lobbyBare.width, 1024);
    EXPECT_GT(ChangedShare(lobby, lobbyBare, 150, 186, 750, 40), 0.01) << "the host's name in row 0";
    EXPECT_GT(ChangedShare(lobby, lobbyBare, 150, 235, 750, 40), 0.01) << "the guest's name in row 1";
}
