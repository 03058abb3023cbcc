// A rematch through a relay server, end to end over loopback datagrams: both devices join the relay,
// each user asks for the rematch on his own rematch menu, and the relay's restart reaches both.
#include "app/Game.h"
#include "app/GameState.h"
#include "menus/MatchSettingsMenu.h"
#include "menus/MenuFactory.h"
#include "multiplayer/MPM3StateResult.h"
#include "multiplayer/MPMessages.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "multiplayer/NetWire.h"
#include "tests/menus/MenuTestHost.h"
#include "tests/support/IdleState.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A loopback address of this process, apart from the link tests' (2-241) and the two-game test's.
std::string RelayAddress() { return "127.0.0." + std::to_string(242 + static_cast<int>(getpid() % 12)); }

// The relay server as the devices see it: one datagram socket on a loopback address, the 20-byte
// relay header on every datagram. It numbers the devices in the order they are first heard (the
// first is aid 1, the second aid 2), and in the result state it stands for the host: it answers each
// device with the result (the score 2-1, two ratings) and both devices' rematch flags, and once both
// devices want the rematch it sends both the restart.
class CStandInRelay {
public:
    explicit CStandInRelay(const std::string& address) {
        m_socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        inet_pton(AF_INET, address.c_str(), &at.sin_addr);
        at.sin_port = 0;
        socklen_t size = sizeof at;
        if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&at), &size) != 0)
            return;
        m_port = ntohs(at.sin_port);
    }
    ~CStandInRelay() {
        if (m_socket >= 0)
            close(m_socket);
    }
    int Port() const { return m_port; }

    // Reads what came, then answers every device heard.
    void Pump() {
        uint8_t bytes[NetWire::kRecvBufferSize];
        for (;;) {
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const ssize_t got =
                recvfrom(m_socket, bytes, sizeof bytes, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &size);
            if (got < 0)
                break;
            SNetDataHeader header{};
            const uint8_t* payload = nullptr;
            if (!NetWire::DecodeDatagram(bytes, static_cast<size_t>(got), true, header, payload)) {
                ++m_malformed;
                continue;
            }
            const int device = DeviceOf(from);
            ResultWire::SGuest answer;
            if (device >= 0 && ResultWire::ReadGuest(payload, static_cast<int>(header.m_uLength), answer)) {
                m_seen[device] = answer.seen;
                m_rematch[device] = answer.rematch;
                ++m_answers[device];
            }
        }
        ResultWire::SHost result;
        result.goals[0] = 2;
        result.goals[1] = 1;
        result.ratings[0][0] = 65;
        result.ratings[1][10] = 71;
        result.ready = 1;
        for (int device = 0; device < 2; ++device) {
            result.seen[device] = m_seen[device];
            result.rematch[device] = m_rematch[device];
        }
        uint8_t message[ResultWire::kHostSize];
        ResultWire::WriteHost(message, result);
        for (size_t device = 0; device < m_devices.size(); ++device)
            Send(device, message, ResultWire::kHostSize);
        if (m_devices.size() == 2 && m_rematch[0] && m_rematch[1] && m_restarts == 0) {
            uint8_t restart[MPMessage::kRestartSize];
            MPMessage::WriteRestart(restart);
            for (size_t device = 0; device < 2; ++device)
                Send(device, restart, MPMessage::kRestartSize);
            ++m_restarts;
        }
    }

    int m_answers[2] = {0, 0};
    uint8_t m_seen[2] = {0, 0};
    uint8_t m_rematch[2] = {0, 0};
    int m_restarts = 0;
    int m_malformed = 0;

private:
    int DeviceOf(const sockaddr_in& from) {
        for (size_t k = 0; k < m_devices.size(); ++k)
            if (m_devices[k].sin_addr.s_addr == from.sin_addr.s_addr && m_devices[k].sin_port == from.sin_port)
                return static_cast<int>(k);
        if (m_devices.size() == 2)
            return -1;
        m_devices.push_back(from);
        m_sendIndex.push_back(0);
        return static_cast<int>(m_devices.size()) - 1;
    }
    void Send(size_t device, const uint8_t* payload, int length) {
        uint8_t datagram[NetWire::kSendBufferSize];
        SNetDataHeader header{};
        header.m_uLength = static_cast<uint32_t>(length);
        header.m_uIndex = m_sendIndex[device]++;
        NetWire::EncodeHeader(header, true, datagram);
        memcpy(datagram + NetWire::kRelayHeaderSize, payload, static_cast<size_t>(length));
        sendto(m_socket, datagram, static_cast<size_t>(NetWire::kRelayHeaderSize + length), 0,
               reinterpret_cast<const sockaddr*>(&m_devices[device]), sizeof m_devices[device]);
    }

    int m_socket = -1;
    int m_port = 0;
    std::vector<sockaddr_in> m_devices;
    std::vector<uint32_t> m_sendIndex;
};

// The second device: its manager, and its rematch menu's host, which asks that manager.
class CSecondDevice : public CMultiPlayerManager3 {
public:
    void OnMsg_RestartMatch() override { ++m_restarts; }
    int m_restarts = 0;
};
class CSecondDeviceMenus : public MenuTestHost {
public:
    explicit CSecondDeviceMenus(CMultiPlayerManager3* manager) : m_manager(manager) { m_multiplayer = true; }
    bool AskMultiplayerRematch() override {
        ++m_rematchAsks;
        return TakeMultiplayerRematch(m_manager);
    }
    int GetNetworkMode() override { return CGameNetwork::m_iNetworkMode; }
    CMultiPlayerManager3* m_manager;
};

CMPM3State_Result* ResultOf(CMultiPlayerManager3* manager) {
    return manager && manager->IsCurrentMPState(MPM3_RESULT)
               ? static_cast<CMPM3State_Result*>(manager->GetCurrentState())
               : nullptr;
}

} // namespace

// Two devices joined through a relay after their match, both in the result state: the first a whole
// game with its menus, the second a manager with its own rematch menu. The relay's result reaches
// both; one user's wish alone restarts nothing; once both users have asked on their rematch menus the
// relay's restart takes the game back to the club choice (team choice state, menu 48) and reaches the
// second device too.
TEST(RelayRematch, BothUsersAskOnTheirRematchMenusAndTheRelaysRestartReachesBoth) {
    // Relay mode is the process's: it is put back however the test ends.
    struct SModeBack {
        ~SModeBack() { CGameNetwork::m_iNetworkMode = 0; }
    } modeBack;
    const std::string address = RelayAddress();
    CStandInRelay relay(address);
    ASSERT_GT(relay.Port(), 0) << "no datagram socket on " << address;

    // The second device's manager is made first: the game's own becomes the process's current one.
    CSecondDevice second;
    second.InitMPData();

    CGame game;
    game.m_makeState = MakeIdleState;
    game.SetMenuFactory(std::make_unique<CMenuFactory>(game.GetMenuHost(), nullptr));
    game.SetGameState(CGameState::GameStateMenu);
    game.Update();
    game.InitializeMultiPlayerManager();
    CMultiPlayerManager3* first = game.GetMultiPlayerManager();
    ASSERT_EQ(CMultiPlayerManager3::GetMultiPlayerManager3(), first);

    // Both join the relay; in the club choice the relay told the first it is aid 1, the second aid 2.
    ASSERT_EQ(first->StartClient(address.c_str(), relay.Port()), 1);
    ASSERT_EQ(second.StartClient(address.c_str(), relay.Port()), 1);
    ASSERT_EQ(CGameNetwork::m_iNetworkMode, 3);
    first->m_iAID = 1;
    second.m_iAID = 2;
    ASSERT_TRUE(first->EnterMPState(MPM3_RESULT));
    ASSERT_TRUE(second.EnterMPState(MPM3_RESULT));

    // Each device shows its rematch menu after the statistics (26); the game's asks through the game.
    CMenuFactory& firstMenus = *game.GetMenuFactory();
    CRematchMenu firstMenu(&firstMenus);
    CRematchMenu* firstRematch = &firstMenu;
    firstMenus.m_previousMenu = 26;
    firstMenus.m_currentMenu = 50;
    firstRematch->OnEnter();
    CSecondDeviceMenus secondHost(&second);
    CMenuFactory secondMenus(&secondHost, nullptr);
    CRematchMenu secondRematch(&secondMenus);
    secondMenus.m_previousMenu = 26;
    secondMenus.m_currentMenu = 50;
    secondRematch.OnEnter();

    // One frame of both devices, in a fixed order (the first is heard first), then the relay's turn;
    // each rematch menu asks the manager as it does every frame it is drawn.
    auto frames = [&](int count) {
        for (int k = 0; k < count; ++k) {
            game.Update();
            if (firstMenus.m_currentMenu == 50)
                firstRematch->UpdateDataFromMPManager();
            second.NewFrame();
            second.UpdateMPManager(16);
            secondRematch.UpdateDataFromMPManager();
            usleep(1000);
            relay.Pump();
        }
    };

    frames(8);
    EXPECT_EQ(relay.m_malformed, 0);
    ASSERT_GT(relay.m_answers[0], 0) << "the first device's result answers reach the relay";
    ASSERT_GT(relay.m_answers[1], 0) << "the second device's result answers reach the relay";
    // The relay's result is the host's: both devices take it.
    ASSERT_NE(ResultOf(first), nullptr);
    ASSERT_NE(ResultOf(&second), nullptr);
    EXPECT_TRUE(ResultOf(first)->ResultArrived());
    EXPECT_TRUE(ResultOf(&second)->ResultArrived());
    for (CMultiPlayerManager3* device : {first, static_cast<CMultiPlayerManager3*>(&second)}) {
        EXPECT_EQ(ResultOf(device)->GetRating(0, 0), 65);
        EXPECT_EQ(ResultOf(device)->GetRating(1, 10), 71);
    }
    EXPECT_EQ(relay.m_rematch[0] + relay.m_rematch[1], 0) << "nobody has asked";

    // The first user asks: his wish reaches the relay and comes back to both; nothing restarts.
    firstRematch->m_nFocus = 0;
    firstRematch->GoNext();
    EXPECT_TRUE(firstRematch->m_bWaiting);
    frames(8);
    EXPECT_EQ(relay.m_rematch[0], 1);
    EXPECT_EQ(relay.m_rematch[1], 0);
    EXPECT_EQ(relay.m_restarts, 0);
    EXPECT_FALSE(ResultOf(&second)->BothWantRematch());
    EXPECT_FALSE(ResultOf(first)->BothWantRematch());
    EXPECT_TRUE(first->IsCurrentMPState(MPM3_RESULT));
    EXPECT_EQ(firstMenus.m_currentMenu, 50);
    EXPECT_EQ(second.m_restarts, 0);

    // The second user asks too: the relay restarts both.
    secondRematch.m_nFocus = 0;
    secondRematch.GoNext();
    EXPECT_TRUE(secondRematch.m_bWaiting);
    frames(3);
    EXPECT_EQ(relay.m_rematch[1], 1);
    EXPECT_EQ(relay.m_restarts, 1);
    frames(5);
    EXPECT_EQ(second.m_restarts, 1) << "the restart reaches the second device";
    EXPECT_TRUE(first->IsCurrentMPState(MPM3_SELECT_TEAM)) << "the game goes back to the club choice";
    EXPECT_EQ(firstMenus.m_currentMenu, 48);
    EXPECT_EQ(game.GetCurrenGameState(), CGameState::GameStateMenu);
    EXPECT_GT(secondHost.m_rematchAsks, 0);
}
