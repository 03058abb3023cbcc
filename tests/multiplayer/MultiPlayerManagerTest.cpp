// The multiplayer manager: its message readers, the ordered queue, state changes and their
// repeats between two real managers on a loopback address, the pause hand-shake, link loss and
// the player table. The fixed ports are bound one test at a time (CTest resource lock).
#include "match/AIManager.h"
#include "multiplayer/MPMessageQueue.h"
#include "multiplayer/MPMessages.h"
#include "multiplayer/MultiPlayerManager3.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Loopback() { return "127.0.0." + std::to_string(2 + static_cast<int>(getpid() % 200)); }

// A manager whose game hooks record what they were asked, with a match that may run.
class CRecordingManager : public CMultiPlayerManager3 {
public:
    explicit CRecordingManager(const char* name) {
        SetBindAddress(Loopback().c_str());
        SetLocalAddress(Loopback().c_str());
        SetLocalName(name);
    }
    ~CRecordingManager() override { Release(); }

    void OnMsg_RestartMatch() override { ++restarts; }
    void OnMsg_ConnectParent(signed char ok) override { connects.push_back(ok); }
    void OnMsg_ChildDisconnect(unsigned short aid) override { childLost.push_back(aid); }
    void OnMsg_ParentDisconnect() override { ++parentLost; }
    int GetFrameRate() override { return frameRate; }
    void SetFrameRate(int fps) override { frameRate = fps; }
    void StopMusic() override { ++musicStops; }
    void ResumeSound() override { ++soundResumes; }
    bool MatchRuns() override { return matchRuns; }
    void MatchDoPause() override { ++matchPauses; }
    void MatchBeginPauseCountDown(int aid) override { countDowns.push_back(aid); }
    bool MatchShowsPause() override { return showsPause; }
    void MatchCancelPauseCountDown() override { ++countDownsCancelled; }
    bool AcceptDatagram() override { return !deaf && CMultiPlayerManager3::AcceptDatagram(); }
    void OnDataReceived(int aid, const void* data, int len) override {
        if (MPMessage::ReadId(data, len) == MPMessage::kPauseRequest)
            ++pauseRequests;
        CMultiPlayerManager3::OnDataReceived(aid, data, len);
    }
    void OnMsg_StateEntered(int state, int, int, int) override { entered.push_back(state); }

    int restarts = 0, parentLost = 0, musicStops = 0, soundResumes = 0, matchPauses = 0, countDownsCancelled = 0;
    int pauseRequests = 0; // pause and resume requests received
    int frameRate = 25;
    std::vector<int> connects, childLost, countDowns, entered;
    bool matchRuns = true, showsPause = false, deaf = false;
};

// A message as a vector of bytes.
std::vector<uint8_t> StateChange(int state, int a = 0, int b = 0, int c = 0) {
    std::vector<uint8_t> bytes(MPMessage::kStateChangeSize);
    MPMessage::WriteStateChange(bytes.data(), {state, a, b, c});
    return bytes;
}
std::vector<uint8_t> PauseMessage(int kind, int aid) {
    std::vector<uint8_t> bytes(MPMessage::kPauseMessageSize);
    MPMessage::WritePauseMessage(bytes.data(), {kind, aid});
    return bytes;
}
std::vector<uint8_t> PauseRequest(int value) {
    std::vector<uint8_t> bytes(MPMessage::kPauseRequestSize);
    MPMessage::WritePauseRequest(bytes.data(), value);
    return bytes;
}

// Hands a message to the manager as the transport does, under the datagram's send index.
void Receive(CMultiPlayerManager3& manager, int index, const std::vector<uint8_t>& bytes, int aid = 0) {
    manager.m_iPrvReceiveIndex = index;
    manager.OnDataReceived(aid, bytes.data(), static_cast<int>(bytes.size()));
}

void Frame(CMultiPlayerManager3& manager) {
    manager.NewFrame();
    manager.UpdateMPManager(40);
}

// A joining device's manager without a link, in a state of the game.
struct CLoneChild {
    CLoneChild() {
        child.InitMPData();
        child.m_pAIManager = &ai;
        child.m_iAID = 1;
        child.EnterMPState(MPM3_SELECT_SIDE);
    }
    CAIManager ai;
    CRecordingManager child{"guest"};
};

} // namespace

TEST(MPMessages, ReadersRefuseShortMessagesAndPlayersOutOfRange) {
    const struct {
        std::vector<uint8_t> bytes;
        bool ok;
    } cases[] = {
        {StateChange(12, -1, 4, 300), true},
        {{1, 0, 12, 0, 0xFF, 0xFF, 4, 0, 44}, false}, // a byte short
        {{2, 0, 10, 255}, true},
        {{2, 0, 0, 11}, false}, // player 11 does not exist
        {{2, 0, 254, 0}, false},
        {{2, 0, 3}, false},
        {{3, 0, 1, 0, 0, 0}, true},
        {{3, 0, 1, 0, 0}, false},
        {PauseMessage(2, 1), true},
        {{5, 0, 2, 0, 1}, false},
        {PauseRequest(0), true},
        {{6, 0, 2}, false},
        {{6}, false},
    };
    for (const auto& c : cases) {
        const int len = static_cast<int>(c.bytes.size());
        bool ok = false;
        switch (MPMessage::ReadId(c.bytes.data(), len)) {
        case 1: {
            MPMessage::SStateChange m{};
            ok = MPMessage::ReadStateChange(c.bytes.data(), len, m);
            if (ok) {
                EXPECT_TRUE(m.state == 12 && m.a == -1 && m.b == 4 && m.c == 300);
            }
            break;
        }
        case 2: {
            MPMessage::SPlayerSwitch m{};
            ok = MPMessage::ReadPlayerSwitch(c.bytes.data(), len, m);
            break;
        }
        case 3: {
            MPMessage::SClientExit m{};
            ok = MPMessage::ReadClientExit(c.bytes.data(), len, m);
            break;
        }
        case 5: {
            MPMessage::SPauseMessage m{};
            ok = MPMessage::ReadPauseMessage(c.bytes.data(), len, m);
            break;
        }
        case 6: {
            int value = -1;
            ok = MPMessage::ReadPauseRequest(c.bytes.data(), len, value);
            break;
        }
        default:
            break;
        }
        EXPECT_EQ(ok, c.ok) << "id " << int(c.bytes[0]) << ", " << len << " bytes";
    }
}

TEST(MPMessageQueue, KeepsKeyOrderAndItsPoolBounds) {
    CMPMessageQueue queue;
    std::vector<uint32_t> keys(CMPMessageQueue::kSlots);
    std::iota(keys.begin(), keys.end(), 1000u);
    std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
    for (uint32_t key : keys) {
        const uint8_t byte = static_cast<uint8_t>(key);
        ASSERT_EQ(queue.Insert(key, queue.GetMPData(&byte, 1), false), CMPMessageQueue::INSERTED);
    }
    // Every copy in use: the pool has nothing more, and a longer message never fits.
    const uint8_t spare = 1;
    EXPECT_EQ(queue.GetMPData(&spare, 1), nullptr);
    EXPECT_EQ(queue.FreeCopies(), 0);
    for (uint32_t expected = 1000; expected < 1000 + CMPMessageQueue::kSlots; ++expected) {
        ASSERT_NE(queue.Head(), nullptr);
        ASSERT_EQ(queue.Head()->key, expected);
        EXPECT_EQ(queue.Head()->data->buffer[0], static_cast<uint8_t>(expected));
        queue.RemoveHead();
    }
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(queue.LastKey(), 1099u);
    EXPECT_EQ(queue.FreeCopies(), CMPMessageQueue::kSlots);
    std::vector<uint8_t> tooLong(CMPMessageQueue::kBufferSize + 1);
    EXPECT_EQ(queue.GetMPData(tooLong.data(), static_cast<int>(tooLong.size())), nullptr);

    // A queued key keeps its copy, or takes the new one when asked; no copy leaks either way.
    const uint8_t first = 'a', second = 'b', third = 'c';
    queue.Insert(5, queue.GetMPData(&first, 1), false);
    EXPECT_EQ(queue.Insert(5, queue.GetMPData(&second, 1), false), CMPMessageQueue::DUPLICATE_KEPT);
    EXPECT_EQ(queue.Head()->data->buffer[0], 'a');
    EXPECT_EQ(queue.Insert(5, queue.GetMPData(&third, 1), true), CMPMessageQueue::DUPLICATE_REPLACED);
    EXPECT_EQ(queue.Head()->data->buffer[0], 'c');
    EXPECT_EQ(queue.Count(), 1);
    EXPECT_EQ(queue.FreeCopies(), CMPMessageQueue::kSlots - 1);
}

TEST(MultiPlayerManager, ReceivedMessagesAreHandledInSendOrder) {
    CLoneChild lone;
    CRecordingManager& child = lone.child;
    auto handled = [&] { return child.countDowns; };
    // Each message names its send index as the resumer of a count-down, to show the order.
    auto message = [](int index) { return PauseMessage(2, index); };

    child.NewFrame();
    Receive(child, 10, message(10)); // the frame's first: at once
    Receive(child, 12, message(12));
    Receive(child, 11, message(11));
    Receive(child, 12, PauseMessage(2, 99)); // a duplicate index keeps the first copy
    EXPECT_EQ(handled(), (std::vector<int>{10}));
    child.UpdateMPManager(40);
    EXPECT_EQ(handled(), (std::vector<int>{10, 11, 12}));

    child.NewFrame();
    Receive(child, 5, message(5)); // older than the last handled: dropped
    Receive(child, 13, message(13));
    Receive(child, 14, message(14));
    child.UpdateMPManager(40); // one handled already and one waits: it waits
    EXPECT_EQ(handled(), (std::vector<int>{10, 11, 12, 13}));
    Frame(child);
    EXPECT_EQ(handled(), (std::vector<int>{10, 11, 12, 13, 14}));

    // A full pool loses the message; through a relay it drops the oldest instead.
    for (int relay = 0; relay < 2; ++relay) {
        child.countDowns.clear();
        child.m_bRelayFlag = static_cast<uint8_t>(relay);
        child.NewFrame();
        const int base = 100 + relay * 1000;
        Receive(child, base, message(base));
        for (int i = 1; i <= CMPMessageQueue::kSlots + 1; ++i)
            Receive(child, base + i, message(base + i));
        child.UpdateMPManager(40);
        ASSERT_EQ(child.countDowns.size(), static_cast<size_t>(CMPMessageQueue::kSlots + 1)) << relay;
        EXPECT_EQ(child.countDowns[1], relay ? base + 2 : base + 1) << relay;
        EXPECT_EQ(child.countDowns.back(), relay ? base + 101 : base + 100) << relay;
        EXPECT_EQ(child.GetMessageQueue()->FreeCopies(), CMPMessageQueue::kSlots);
    }
}

TEST(MultiPlayerManager, ManagerMessagesCountOnlyFromTheirSender) {
    CLoneChild lone;
    CRecordingManager& child = lone.child;
    const std::vector<uint8_t> restart = {4, 0};
    const std::vector<uint8_t> playerSwitch = {2, 0, 3, 255};
    child.HandleReceivedData(1, restart.data(), 2); // not from the host: to the state object only
    EXPECT_EQ(child.restarts, 0);
    child.HandleReceivedData(0, restart.data(), 2);
    EXPECT_EQ(child.restarts, 1);
    child.HandleReceivedData(0, playerSwitch.data(), 4);
    EXPECT_EQ(child.m_PlayerInfo[0].m_iNumber, 3);
    EXPECT_EQ(child.m_PlayerInfo[1].m_iNumber, 255);
    const std::vector<uint8_t> badSwitch = {2, 0, 12, 1};
    child.HandleReceivedData(0, badSwitch.data(), 4);
    EXPECT_EQ(child.m_PlayerInfo[0].m_iNumber, 3);
    // Through a relay everything counts as the host's.
    CGameNetwork::m_iNetworkMode = 3;
    child.HandleReceivedData(1, restart.data(), 2);
    CGameNetwork::m_iNetworkMode = 0;
    EXPECT_EQ(child.restarts, 2);
    // A pause message pauses the match only on the device it names.
    child.HandleReceivedData(0, PauseMessage(0, 0).data(), 6);
    EXPECT_EQ(child.matchPauses, 0);
    child.HandleReceivedData(0, PauseMessage(0, 1).data(), 6);
    EXPECT_EQ(child.matchPauses, 1);
    child.matchRuns = false;
    child.HandleReceivedData(0, PauseMessage(0, 1).data(), 6);
    EXPECT_EQ(child.matchPauses, 1);
}

TEST(MultiPlayerManager, TheJoiningDeviceAppliesOnlyStatesThatExist) {
    const struct {
        int state;
        MPMANAGER3_STATE after;
    } cases[] = {
        {0, MPM3_SELECT_SIDE},      {1, MPM3_SELECT_SIDE}, {10, MPM3_SELECT_SIDE}, {18, MPM3_SELECT_SIDE},
        {0xFFFF, MPM3_SELECT_SIDE}, {9, MPM3_ENTRANCE},    {17, MPM3_PLAYING},
    };
    for (const auto& c : cases) {
        CLoneChild lone;
        Receive(lone.child, 1, StateChange(c.state, 1, 2, 3));
        Frame(lone.child);
        EXPECT_EQ(lone.child.m_eState, c.after) << c.state;
        ASSERT_NE(lone.child.GetCurrentState(), nullptr);
        EXPECT_EQ(lone.child.GetCurrentState()->GetState(), c.after) << c.state;
        EXPECT_EQ(lone.child.GetCurrentState()->m_iAID, 1);
    }
}

TEST(MultiPlayerManager, TheJoiningDeviceFollowsPauseAndResume) {
    const struct {
        MPMANAGER3_STATE resumeInto;
        int idleLimit;
    } cases[] = {{MPM3_PLAYING, 10000}, {MPM3_LOADING, 50000}, {MPM3_PLACEMENT, 10000}};
    for (const auto& c : cases) {
        CLoneChild lone;
        CRecordingManager& child = lone.child;
        int index = 0;
        Receive(child, ++index, StateChange(MPM3_PLAYING));
        Frame(child);
        // The host paused for this device.
        child.SetPauseByChild(1);
        EXPECT_EQ(child.m_iPendingPause, 2);
        Receive(child, ++index, StateChange(MPM3_SUB_MAIN, 1, 1, 0));
        Frame(child);
        EXPECT_TRUE(lone.ai.IsPaused());
        EXPECT_EQ(child.m_iPauseOwner, 1);
        EXPECT_EQ(child.m_iPendingPause, 0);
        EXPECT_EQ(g_iMPOtherPauseTick, 25 * 60);
        EXPECT_EQ(child.m_iDisconnectTimeout, 10000);
        // The resume is asked for until the host's change arrives.
        child.SetPauseByChild(0);
        for (int i = 0; i < 3; ++i)
            Frame(child);
        EXPECT_EQ(child.m_iPendingPause, 1);
        Receive(child, ++index, StateChange(c.resumeInto, 4, 1, -1));
        Frame(child);
        EXPECT_EQ(child.m_eState, c.resumeInto);
        EXPECT_FALSE(lone.ai.IsPaused());
        EXPECT_EQ(child.m_iPendingPause, 0);
        EXPECT_EQ(child.m_iPauseOwner, -1);
        EXPECT_EQ(child.m_iDisconnectTimeout, c.idleLimit) << c.resumeInto;
        EXPECT_EQ(child.soundResumes, 1);
        // Copies of the resume change nothing more.
        Receive(child, ++index, StateChange(c.resumeInto, 4, 1, -1));
        Frame(child);
        EXPECT_EQ(child.soundResumes, 1);
    }
}

// The host's pause on the joining device's behalf shows that device its pause menu: by the host's
// message, or, when that datagram was lost, by the paused state that names the device. Either shows
// it once; a pause of the host's own shows none.
TEST(MultiPlayerManager, TheJoiningDeviceShowsItsPauseMenuOnceWhenTheHostPausesForIt) {
    const struct {
        const char* what;
        int owner;          // the device the paused state names
        bool messageFirst;  // the host's "show your pause" message arrived before the state
        bool messageAfter;  // a copy of it arrives after the state
        int pauses;
    } cases[] = {
        {"the message lost", 1, false, false, 1},
        {"the message first", 1, true, false, 1},
        {"the message late", 1, false, true, 1},
        {"the host's own pause", 0, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLoneChild lone;
        CRecordingManager& child = lone.child;
        int index = 0;
        Receive(child, ++index, StateChange(MPM3_PLAYING));
        Frame(child);
        auto message = [&] {
            child.HandleReceivedData(0, PauseMessage(0, 1).data(), 6);
            child.showsPause = child.matchPauses > 0;
        };
        if (c.messageFirst)
            message();
        Receive(child, ++index, StateChange(MPM3_SUB_MAIN, 1, c.owner, 0));
        Frame(child);
        child.showsPause = child.matchPauses > 0;
        if (c.messageAfter)
            message();
        EXPECT_EQ(child.m_eState, MPM3_SUB_MAIN);
        EXPECT_EQ(child.matchPauses, c.pauses);
    }
}

// The match's set-up moves its own match state while it loads; only the loading state leads both
// devices on, so before the walk-out the match's states go nowhere, and a paused match's do.
TEST(MultiPlayerManager, TheMatchMovesTheDevicesOnlyOnceTheyAreInTheMatch) {
    const struct {
        MPMANAGER3_STATE state;
        int a;
        bool moves;
    } cases[] = {{MPM3_SELECT_SIDE, 0, false},  {MPM3_SELECT_TEAM, 0, false}, {MPM3_SELECT_STADIUM, 0, false},
                 {MPM3_SELECT_STRIP, 0, false}, {MPM3_SUB_MAIN, 0, false},    {MPM3_LOADING, 0, false},
                 {MPM3_SUB_MAIN, 1, true},      {MPM3_ENTRANCE, 0, true},     {MPM3_MATCH_KICK_OFF, 0, true},
                 {MPM3_PLACEMENT, 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state) * 10 + c.a);
        CRecordingManager host("host");
        host.InitMPData();
        host.m_bParent = 1;
        host.EnterMPState(c.state, c.a);
        EXPECT_EQ(host.EnterMatchState(MPM3_PLAYING), c.moves);
        EXPECT_EQ(host.m_eState, c.moves ? MPM3_PLAYING : c.state);
        EXPECT_EQ(host.m_StateMsg.state, c.moves ? MPM3_PLAYING : c.state) << "what the other device is sent";
    }
}

// Both devices load the match in the loading state, in frames that may each take seconds: the link's
// idle limit is the loading one there, on both, and the usual one again from the walk-out on.
TEST(MultiPlayerManager, BothDevicesLoadUnderTheLoadingIdleLimit) {
    CRecordingManager host("host");
    host.InitMPData();
    host.m_bParent = 1;
    host.EnterMPState(MPM3_SUB_MAIN);
    EXPECT_EQ(host.m_iDisconnectTimeout, CMultiPlayerManager3::kInitialIdleLimitMs);
    host.EnterMPState(MPM3_LOADING, 0, 3);
    EXPECT_EQ(host.m_iDisconnectTimeout, CMultiPlayerManager3::kLoadingIdleLimitMs);
    host.EnterMPState(MPM3_ENTRANCE);
    EXPECT_EQ(host.m_iDisconnectTimeout, CMultiPlayerManager3::kIdleLimitMs);

    CLoneChild lone;
    Receive(lone.child, 1, StateChange(MPM3_SUB_MAIN));
    Frame(lone.child);
    Receive(lone.child, 2, StateChange(MPM3_LOADING, 0, 3));
    Frame(lone.child);
    EXPECT_EQ(lone.child.m_eState, MPM3_LOADING);
    EXPECT_EQ(lone.child.m_iDisconnectTimeout, CMultiPlayerManager3::kLoadingIdleLimitMs);
    Receive(lone.child, 3, StateChange(MPM3_ENTRANCE));
    Frame(lone.child);
    EXPECT_EQ(lone.child.m_eState, MPM3_ENTRANCE);
    EXPECT_EQ(lone.child.m_iDisconnectTimeout, CMultiPlayerManager3::kIdleLimitMs);
}

TEST(MultiPlayerManager, TheHostActsOnPauseRequests) {
    CAIManager ai;
    CRecordingManager host("host");
    host.InitMPData();
    host.m_pAIManager = &ai;
    host.m_bParent = 1;
    host.EnterMPState(MPM3_PLAYING);
    host.EnterMPState(MPM3_PLACEMENT, 5, 0, -1);
    Frame(host);

    // The joining device pauses: state 7 names it.
    host.HandleReceivedData(1, PauseRequest(2).data(), 4);
    Frame(host);
    EXPECT_TRUE(ai.IsPaused());
    EXPECT_EQ(host.m_eState, MPM3_SUB_MAIN);
    EXPECT_EQ(host.m_StateMsg.a, 1);
    EXPECT_EQ(host.m_StateMsg.b, 1);
    EXPECT_EQ(host.m_iStateMsgRepeat, CMultiPlayerManager3::kStateMessageRepeats);
    EXPECT_EQ(host.m_iDisconnectTimeout, 10000);
    // ... and resumes into the state before the pause.
    host.HandleReceivedData(1, PauseRequest(0).data(), 4);
    EXPECT_EQ(host.countDownsCancelled, 1);
    Frame(host);
    EXPECT_FALSE(ai.IsPaused());
    EXPECT_EQ(host.m_eState, MPM3_PLACEMENT);
    EXPECT_EQ(host.m_StateMsg.a, 5);
    EXPECT_EQ(host.m_StateMsg.c, -1);

    // The host's own pause: the other device's requests change nothing.
    host.SetPauseByParent(1);
    host.HandleReceivedData(1, PauseRequest(2).data(), 4);
    host.HandleReceivedData(1, PauseRequest(0).data(), 4);
    EXPECT_EQ(host.m_iPendingPause, 0);
    Frame(host);
    EXPECT_TRUE(ai.IsPaused());
    EXPECT_EQ(host.m_eState, MPM3_SUB_MAIN);
    // A count-down request starts the count-down for the requester.
    host.HandleReceivedData(1, PauseRequest(1).data(), 4);
    EXPECT_EQ(host.countDowns, (std::vector<int>{1}));
    // A request from the host's own aid, or of an unknown value, is not one.
    host.HandleReceivedData(0, PauseRequest(2).data(), 4);
    host.HandleReceivedData(1, PauseRequest(7).data(), 4);
    EXPECT_EQ(host.m_iPendingPause, 0);
    // The host resumes its own pause: the count-down that led to it ends too, so that the other
    // device's next pause request starts a new one.
    host.SetPauseByParent(0);
    EXPECT_FALSE(ai.IsPaused());
    EXPECT_EQ(host.m_eState, MPM3_PLACEMENT);
    EXPECT_EQ(host.countDownsCancelled, 2);
    host.SetPauseByParent(0); // not paused: nothing
    EXPECT_EQ(host.countDownsCancelled, 2);
}

TEST(MultiPlayerManager, PlayerTable) {
    CRecordingManager manager("me");
    manager.SetPlayerInfo("host", 0);
    manager.SetPlayerInfo("guest", 1);
    manager.m_PlayerInfo[0].m_iTeam = 1;
    manager.m_PlayerInfo[1].m_iTeam = 1;
    manager.m_PlayerInfo[1].m_iNumber = 7;
    EXPECT_EQ(manager.GetTeamLeader(1), 0);
    EXPECT_EQ(manager.GetTeamLeader(0), -1);
    EXPECT_EQ(manager.GetValidPlayerCount(), 2);
    EXPECT_EQ(manager.GetPlayerNumberByAID(1), 7);
    EXPECT_EQ(manager.GetPlayerInfoByAID(2), nullptr);
    manager.m_bParent = 1;
    manager.ResetPlayerInfoWhenRestartMatch();
    EXPECT_EQ(manager.GetTeamLeader(1), -1);

    // Through a relay this device is aid 1 and its record is record 0.
    CGameNetwork::m_iNetworkMode = 3;
    manager.m_iAID = 1;
    EXPECT_EQ(manager.GetPlayerInfoByAID(-1), &manager.m_PlayerInfo[0]);
    EXPECT_EQ(manager.GetAIDForAI(), 0);
    CGameNetwork::m_iNetworkMode = 2;
    EXPECT_EQ(manager.GetAIDFromValidChildByIndex(0), 1);
    CGameNetwork::m_iNetworkMode = 0;
    manager.m_iAID = 0;
    manager.ResetPlayerInfo(1);
    EXPECT_EQ(manager.GetPlayerInfoByAID(1), nullptr);
    EXPECT_EQ(manager.GetPlayerNumberByAID(1), -1);

    // The inputs' aids: none before hosting; 2 (a place for a device) while the host listens.
    EXPECT_EQ(manager.GetAIDFromValidChildByIndex(0), 0);
    ASSERT_EQ(manager.StartHost(), 0);
    EXPECT_EQ(manager.GetAIDFromValidChildByIndex(0), 2);
    EXPECT_EQ(manager.GetAIDFromValidChildByIndex(1), 0);
    EXPECT_STREQ(manager.m_PlayerInfo[0].m_szName, "me");
    EXPECT_EQ(manager.m_eState, MPM3_SELECT_SIDE);
    EXPECT_EQ(manager.m_bBusy, 0);
    manager.EnterMPState(MPM3_SELECT_TEAM);
    EXPECT_EQ(manager.m_bBusy, 1);
}

TEST(MultiPlayerManager, ReleaseEndsTheGameOnce) {
    auto manager = std::make_unique<CRecordingManager>("me");
    manager->SetupAIManager(nullptr);
    const CMPMessageQueue* queue = manager->GetMessageQueue();
    ASSERT_NE(queue, nullptr);
    manager->InitMPData();
    EXPECT_EQ(manager->GetMessageQueue(), queue); // made once per game
    manager->EnterMPState(MPM3_PLAYING);
    EXPECT_EQ(CMultiPlayerManager3::GetMultiPlayerManager3(), manager.get());
    manager->Release();
    EXPECT_EQ(CMultiPlayerManager3::GetMultiPlayerManager3(), nullptr);
    EXPECT_EQ(manager->frameRate, 60);
    EXPECT_EQ(manager->m_eState, MPM3_NONE);
    EXPECT_EQ(manager->GetCurrentState(), nullptr);
    // States that do not exist are refused.
    EXPECT_FALSE(manager->EnterMPState(static_cast<MPMANAGER3_STATE>(18)));
    EXPECT_FALSE(manager->EnterMPState(static_cast<MPMANAGER3_STATE>(-1)));
}

// ---------------------------------------------------------------------------------------------
// Two managers over the loopback link.

namespace {

class MPManagerPair : public ::testing::Test {
protected:
    void SetUp() override {
        m_host.m_pAIManager = &m_hostAI;
        m_child.m_pAIManager = &m_childAI;
        m_host.InitMPData();
        m_child.InitMPData();
        ASSERT_EQ(m_host.StartHost(), 0);
        ASSERT_EQ(m_child.StartConnect(Loopback().c_str(), m_host.m_iListenPort), 0);
        ASSERT_TRUE(Pump([&] { return m_child.m_eState == MPM3_SELECT_SIDE && m_host.GetValidPlayerCount() == 2; }));
        EXPECT_EQ(m_child.connects, (std::vector<int>{1}));
        EXPECT_EQ(m_child.m_iAID, 1);
        EXPECT_STREQ(m_host.m_PlayerInfo[1].m_szName, "guest");
    }
    // One frame of both devices, the host first.
    void Step(bool host = true, bool child = true) {
        if (host)
            Frame(m_host);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        if (child)
            Frame(m_child);
    }
    bool Pump(const std::function<bool()>& done, int frames = 200) {
        for (int i = 0; i < frames; ++i) {
            Step();
            if (done())
                return true;
        }
        return false;
    }

    CAIManager m_hostAI, m_childAI;
    CRecordingManager m_host{"host"};
    CRecordingManager m_child{"guest"};
};

} // namespace

TEST_F(MPManagerPair, AStateChangeArrivesOnceAndPlacementWithEveryCopy) {
    const struct {
        MPMANAGER3_STATE state;
        int creations;
    } cases[] = {{MPM3_SELECT_STADIUM, 1}, {MPM3_PLACEMENT, 6}, {MPM3_CARD, 1}};
    for (const auto& c : cases) {
        m_host.EnterMPState(c.state, 7, -2, 3);
        int creations = 0;
        for (int frame = 0; frame < 20; ++frame) {
            Step();
            // A mark on the state object shows whether the next copy created it anew (the states keep
            // their arguments only for this; their new-data flags are their own).
            constexpr int kMark = -999;
            CMPM3State* state = m_child.GetCurrentState();
            if (state && state->GetState() == c.state && state->m_iArgs[2] != kMark) {
                ++creations;
                state->m_iArgs[2] = kMark;
            }
        }
        EXPECT_EQ(creations, c.creations) << c.state;
        EXPECT_EQ(m_child.m_eState, c.state);
        EXPECT_EQ(m_child.m_StateMsg.a, 7);
        EXPECT_EQ(m_child.m_StateMsg.b, -2);
        EXPECT_EQ(m_child.m_StateMsg.c, 3);
    }
}

TEST_F(MPManagerPair, TheHostRepeatsItsStateSoLostCopiesDoNotStrandTheOtherDevice) {
    m_child.deaf = true;
    m_host.EnterMPState(MPM3_MATCH_SETTING);
    for (int frame = 0; frame < 8; ++frame)
        Step();
    EXPECT_EQ(m_child.m_eState, MPM3_SELECT_SIDE);
    m_child.deaf = false;
    EXPECT_TRUE(Pump([&] { return m_child.m_eState == MPM3_MATCH_SETTING; }, 40));
}

// In a state whose object sends nothing of its own (open play sends every frame).
TEST_F(MPManagerPair, PauseHandShake) {
    m_host.EnterMPState(MPM3_CARD);
    ASSERT_TRUE(Pump([&] { return m_child.m_eState == MPM3_CARD; }));
    m_child.SetPauseByChild(1);
    ASSERT_TRUE(Pump([&] { return m_child.m_eState == MPM3_SUB_MAIN; }));
    EXPECT_TRUE(m_hostAI.IsPaused());
    EXPECT_TRUE(m_childAI.IsPaused());
    EXPECT_EQ(m_host.m_iPauseRequester, 1);
    EXPECT_EQ(m_child.m_iPauseOwner, 1);
    EXPECT_EQ(m_child.m_iPendingPause, 0);

    // The resume request repeats every frame until the host answers, two copies a frame.
    m_child.SetPauseByChild(0);
    // (The paused state also sends its own keep-alives: only the requests are counted.)
    const int before = m_host.pauseRequests;
    for (int frame = 0; frame < 4; ++frame)
        Step(false, true);
    Step(true, false);
    EXPECT_EQ(m_host.pauseRequests - before, 8);
    ASSERT_TRUE(Pump([&] { return m_child.m_eState == MPM3_CARD; }));
    EXPECT_FALSE(m_hostAI.IsPaused());
    EXPECT_FALSE(m_childAI.IsPaused());
    EXPECT_EQ(m_child.m_iPendingPause, 0);
    const int after = m_host.pauseRequests;
    for (int frame = 0; frame < 4; ++frame)
        Step();
    EXPECT_EQ(m_host.pauseRequests, after); // the joining device has stopped asking
}

// The request is one datagram: lost on the way (the host hears nothing for a while), it goes again in
// every update until the host's paused state names this device, and stops then.
TEST_F(MPManagerPair, ALostPauseRequestIsAskedForAgainUntilTheHostPauses) {
    m_host.EnterMPState(MPM3_PLAYING);
    ASSERT_TRUE(Pump([&] { return m_child.m_eState == MPM3_PLAYING; }));
    m_host.deaf = true;
    m_child.SetPauseByChild(1);
    for (int frame = 0; frame < 5; ++frame)
        Step();
    EXPECT_FALSE(m_hostAI.IsPaused());
    EXPECT_EQ(m_child.m_iPendingPause, 2);
    m_host.deaf = false;
    ASSERT_TRUE(Pump([&] { return m_child.m_eState == MPM3_SUB_MAIN; }));
    EXPECT_TRUE(m_hostAI.IsPaused());
    EXPECT_EQ(m_host.m_iPauseRequester, 1);
    EXPECT_EQ(m_child.m_iPauseOwner, 1);
    EXPECT_EQ(m_child.m_iPendingPause, 0);
    Step();
    const int after = m_host.pauseRequests;
    for (int frame = 0; frame < 4; ++frame)
        Step();
    EXPECT_EQ(m_host.pauseRequests, after) << "the joining device has stopped asking";
}

// A joining device that heard nothing while the host went through states (a starved device, a burst
// of losses) enters each of them afterwards, in the host's order and late, and ends where the host is.
TEST_F(MPManagerPair, AJoiningDeviceThatFellBehindEntersEveryStateLate) {
    const struct {
        const char* what;
        std::vector<std::vector<int>> host; // each: state, a, b, c
        std::vector<int> followed;          // the joining device's states entered since it was deaf
    } cases[] = {
        {"a period's end and the kick-off",
         {{MPM3_HALF_END, 0, 1, 0}, {MPM3_MATCH_KICK_OFF, 257, 0, 0}, {MPM3_PLAYING, 0, 0, 0}},
         {MPM3_HALF_END, MPM3_MATCH_KICK_OFF, MPM3_PLAYING}},
        {"a card, a set piece and the result",
         {{MPM3_CARD, 0, 10, 3}, {MPM3_PLACEMENT, 4, 1, -1}, {MPM3_RESULT, 0, 0, 0}},
         {MPM3_CARD, MPM3_PLACEMENT, MPM3_RESULT}},
    };
    for (const auto& c : cases) {
        m_host.EnterMPState(MPM3_PLAYING);
        ASSERT_TRUE(Pump([&] { return m_child.m_eState == MPM3_PLAYING; })) << c.what;
        for (int frame = 0; frame < 10; ++frame)
            Step();
        m_child.deaf = true;
        for (const auto& s : c.host) {
            m_host.EnterMPState(static_cast<MPMANAGER3_STATE>(s[0]), s[1], s[2], s[3]);
            for (int frame = 0; frame < 12; ++frame)
                Step();
        }
        EXPECT_EQ(m_child.m_eState, MPM3_PLAYING) << c.what << ": it heard nothing";
        m_child.entered.clear();
        m_child.deaf = false;
        ASSERT_TRUE(Pump([&] {
            return m_child.m_eState == c.host.back()[0] && m_child.entered.size() >= c.followed.size();
        })) << c.what;
        for (int frame = 0; frame < 20; ++frame)
            Step();
        // Placement is made anew for each copy of its change; every other state once.
        std::vector<int> followed;
        for (int state : m_child.entered)
            if (followed.empty() || followed.back() != state)
                followed.push_back(state);
        EXPECT_EQ(followed, c.followed) << c.what;
        EXPECT_EQ(m_child.m_eState, c.host.back()[0]) << c.what;
    }
}

TEST_F(MPManagerPair, LosingTheOtherDevice) {
    m_host.EnterMPState(MPM3_SELECT_STADIUM);
    ASSERT_TRUE(Pump([&] { return m_child.m_eState == MPM3_SELECT_STADIUM; }));
    // The joining device falls silent: the host drops it at its idle limit.
    m_host.m_iDisconnectTimeout = 100;
    for (int frame = 0; frame < 4 && m_host.childLost.empty(); ++frame)
        Step(true, false);
    EXPECT_EQ(m_host.childLost, (std::vector<int>{1}));
    EXPECT_EQ(m_host.GetValidPlayerCount(), 1);
    // Found in the link's step, the exit is acted on in the same frame's manager step.
    EXPECT_EQ(m_host.m_bExitPending, 0);

    // The joining device notices the host gone at its own limit and stops its link.
    m_child.m_iDisconnectTimeout = 100;
    for (int frame = 0; frame < 4 && !m_child.parentLost; ++frame)
        Step(false, true);
    EXPECT_EQ(m_child.parentLost, 1);
    const char byte = 0;
    EXPECT_EQ(m_child.SendData(&byte, 1, 0), CGameNetwork::kFailed);
}

// Before the game proper a reset link reads as a refused join; later it has no text.
TEST_F(MPManagerPair, AResetLinkBeforeTheGameIsARefusedJoin) {
    m_child.EnterMPState(MPM3_RESERVED_1);
    m_host.Stop();
    m_child.SetPauseByChild(1); // something to send into the closed port
    for (int frame = 0; frame < 5 && !m_child.parentLost; ++frame)
        Step(false, true);
    EXPECT_EQ(m_child.parentLost, 1);
    EXPECT_EQ(m_child.ErrorWord().GetMultiplayerErrorCode(), CGameNetwork::kErrorJoinRefused);
}

TEST_F(MPManagerPair, AResetLinkDuringTheGameHasNoErrorText) {
    m_child.EnterMPState(MPM3_SELECT_STRIP);
    m_host.Stop();
    m_child.SetPauseByChild(1);
    for (int frame = 0; frame < 5 && !m_child.parentLost; ++frame)
        Step(false, true);
    EXPECT_EQ(m_child.parentLost, 1);
    EXPECT_EQ(m_child.ErrorWord().GetMultiplayerErrorCode(), -1);
}

// A link that loses every K-th datagram each way, in step with what a device sends in an update (two
// datagrams an update: a lost state change would be lost in every update): the joining device still
// enters every state the host entered, in order, and both end in the host's last state.
TEST_F(MPManagerPair, EveryStateCrossesALinkLosingEveryKthDatagramEachWay) {
    const std::vector<std::vector<int>> host = {{MPM3_ENTRANCE, 0, 0, 0},      {MPM3_MATCH_KICK_OFF, 1, 0, 0},
                                                {MPM3_PLAYING, 0, 0, 0},       {MPM3_PLACEMENT, 4, 1, -1},
                                                {MPM3_PLAYING, 0, 0, 0},       {MPM3_HALF_END, 0, 1, 0},
                                                {MPM3_RESULT, 0, 0, 0}};
    for (int every : {2, 3, 4}) {
        SCOPED_TRACE("every " + std::to_string(every) + "th datagram lost");
        m_host.SetDropEvery(every);
        m_child.SetDropEvery(every);
        m_child.entered.clear();
        for (const auto& s : host) {
            m_host.EnterMPState(static_cast<MPMANAGER3_STATE>(s[0]), s[1], s[2], s[3]);
            Pump([&] { return m_child.m_eState == s[0]; }, 40);
        }
        ASSERT_TRUE(Pump([&] { return m_child.m_eState == MPM3_RESULT; }, 200));
        std::vector<int> followed;
        for (int state : m_child.entered)
            if (followed.empty() || followed.back() != state)
                followed.push_back(state);
        std::vector<int> wanted;
        for (const auto& s : host)
            wanted.push_back(s[0]);
        EXPECT_EQ(followed, wanted);
        m_host.EnterMPState(MPM3_PLAYING);
        ASSERT_TRUE(Pump([&] { return m_child.m_eState == MPM3_PLAYING; }, 200));
    }
}

// Datagrams forged with the other device's address and port and a header that fits their bytes, ten at
// a time, to either device in the middle of a match. One whose send index lies far from the link's is
// dropped and counted; one just ahead of it (which nothing tells from the other device's) may be read,
// but costs no later message. Either way the link goes on: the joining device follows the host into a
// set piece, asks for a pause and gets it, and resumes.
TEST_F(MPManagerPair, ForgedDatagramsAreDroppedOrForgottenNeverWaitedOn) {
    auto address = [](uint16_t port) {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        inet_pton(AF_INET, Loopback().c_str(), &sa.sin_addr);
        sa.sin_port = htons(port);
        return sa;
    };
    const std::vector<uint8_t> keepAlive = {0, 0, 0, 0};
    struct Case {
        const char* what;
        bool toHost;
        uint32_t offset; // from the last send index the device read
        std::vector<uint8_t> payload;
        bool dropped;
    } cases[] = {
        {"far ahead, a result, to the joining device", false, 0x00100000u, StateChange(MPM3_RESULT), true},
        {"half the index range ahead, to the joining device", false, 0x80000000u, StateChange(MPM3_SELECT_SIDE), true},
        {"far behind, to the joining device", false, 0u - 0x00100000u, StateChange(MPM3_RESULT), true},
        {"just ahead, to the joining device", false, 3000, keepAlive, false},
        {"far ahead, to the host", true, 0x00100000u, PauseRequest(0), true},
        {"just ahead, to the host", true, 3000, keepAlive, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_host.EnterMPState(MPM3_PLAYING);
        ASSERT_TRUE(Pump([&] { return m_child.m_eState == MPM3_PLAYING; }));
        CRecordingManager& target = c.toHost ? m_host : m_child;
        const sockaddr_in from = address(c.toHost ? NetWire::kChildDataPort : NetWire::kParentDataPort);
        const int dropped = target.m_iDroppedSum;
        const uint32_t base = static_cast<uint32_t>(target.m_iPrvReceiveIndex) + c.offset;
        for (uint32_t k = 0; k < 10; ++k) {
            std::vector<uint8_t> bytes(NetWire::kHeaderSize + c.payload.size());
            SNetDataHeader header{};
            header.m_uLength = static_cast<uint32_t>(c.payload.size());
            header.m_uIndex = base + k;
            NetWire::EncodeHeader(header, false, bytes.data());
            std::copy(c.payload.begin(), c.payload.end(), bytes.begin() + NetWire::kHeaderSize);
            target.NewFrame();
            EXPECT_EQ(target.HandleDatagram(bytes.data(), bytes.size(), from, c.toHost ? 1 : 0), c.dropped ? 1 : 0);
        }
        EXPECT_EQ(target.m_iDroppedSum - dropped, c.dropped ? 10 : 0);
        EXPECT_EQ(m_child.m_eState, MPM3_PLAYING) << "no forged state was taken";

        m_host.EnterMPState(MPM3_PLACEMENT, 4, 1, -1);
        ASSERT_TRUE(Pump([&] { return m_child.m_eState == MPM3_PLACEMENT; }, 40)) << "the joining device hears the host";
        m_child.SetPauseByChild(1);
        ASSERT_TRUE(Pump([&] { return m_child.m_eState == MPM3_SUB_MAIN; }, 40)) << "the host hears the joining device";
        m_child.SetPauseByChild(0);
        ASSERT_TRUE(Pump([&] { return m_child.m_eState == MPM3_PLACEMENT && !m_hostAI.IsPaused(); }, 40));
    }
}
