// The local link between real sockets on loopback addresses of 127.0.0.0/24: discovery and its host
// table, joining and its refusals, the handshake's limits, the datagram link's counts and clocks,
// the idle limit and a reset link. The fixed ports are bound one test at a time (CTest resource lock);
// each test process takes its own loopback addresses so that other runs on the machine stay apart.
#include "core/NetStandIn.h"
#include "multiplayer/GameNetwork.h"
#include "multiplayer/NetWire.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every CRecorder reads this one clock, so the time limits measured with it pass only when a test
// adds to g_now. The idle limit is separate: it counts the milliseconds given to Update, which is
// why the idle tests never touch this value.
unsigned g_now = 100000;
unsigned FakeClock() { return g_now; }

// Loopback addresses of this process: 127.0.0.N, N from the process id, and the next two.
std::string NetLinkLoopback(int offset = 0) {
    const int base = 2 + static_cast<int>(getpid() % 80) * 3;
    return "127.0.0." + std::to_string(base + offset);
}

// The ip must be dotted IPv4 text, since inet_pton resolves no names. The port is given in host
// byte order and swapped here.
sockaddr_in NetLinkAddress(const std::string& ip, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    inet_pton(AF_INET, ip.c_str(), &sa.sin_addr);
    sa.sin_port = htons(port);
    return sa;
}

// A device whose callbacks only write down what they were told, so a test can compare whole
// vectors afterwards. A callback that fires twice shows up as a second element, which is how the
// tests prove that something was reported once.
class CRecorder : public CGameNetwork {
public:
    explicit CRecorder(const std::string& bind, const char* name) {
        // Both the address the sockets bind to and the one the device takes for its own are set to
        // the test's loopback address. The clock is replaced here as well, before any Start call
        // could begin a time limit.
        SetBindAddress(bind.c_str());
        SetLocalAddress(bind.c_str());
        SetLocalName(name);
        SetClock(FakeClock);
    }
    // The id and the name go into one string, so the host's view of a joined guest reads "1
    // guest".
    void OnChildConnected(int aid, const char* name) override { children.push_back(std::to_string(aid) + " " + name); }
    // The text is built from pointer and length, not from a terminator, so a payload of no bytes
    // is still recorded, as an empty string.
    void OnDataReceived(int aid, const void* data, int len) override {
        received.push_back({aid, std::string(static_cast<const char*>(data), static_cast<size_t>(len))});
    }
    void OnDisconnected(int aid) override { lost.push_back(aid); }
    void OnJoined(int aid) override { joined = aid; }
    // Hands the link whatever state the test put in the field; the reset-link test uses it to
    // choose which error remains.
    int GetLinkGameState() const override { return state; }
    void OnHostsInfoEnumBegin(int count) override { enumerated = count; }

    std::vector<std::string> children;
    std::vector<std::pair<int, std::string>> received;
    std::vector<int> lost;
    // Stays -1 until a join succeeds. A joined child gets 1, so tests check for -1 to prove that a
    // failed join never reported success.
    int joined = -1;
    int state = 0;
    // -1 means that no enumeration has begun, which keeps that case apart from an enumeration of
    // zero hosts.
    int enumerated = -1;
};

// Steps the devices (40 ms frames) until done() holds; gives up after two seconds of real time.
bool Pump(std::initializer_list<CGameNetwork*> devices, const std::function<bool()>& done, unsigned frameMs = 0) {
    // The deadline uses the real clock because the kernel needs real time to deliver, while the
    // devices' own clock stands still during pumping.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until) {
        // Devices are stepped in the order of the list, and done() is asked only after all of them
        // had their turn. With the default frameMs of 0 the pumping adds nothing to a link's idle
        // time, so a slow machine cannot push a link over its idle limit.
        for (CGameNetwork* d : devices) {
            d->UpdateDiscover();
            d->Update(frameMs);
        }
        if (done())
            return true;
        // Gives the loopback sockets time to deliver between passes and keeps the loop from
        // spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Pumps until the child has joined and its first datagram has given it the host's place (the host
// reports a joined device only then); what the host received of that datagram is dropped.
bool JoinAndGreet(CRecorder& host, CRecorder& child) {
    // The condition does work of its own: once the child holds aid 1 it sends the greeting, and a
    // later pass lets the host read it and report the child. Waiting for both sides means neither
    // is still half joined on return.
    const bool done = Pump({&host, &child}, [&] {
        // m_iSentSum leaves 0 with the first send, so however many passes follow, only one
        // greeting goes out. Tests that count send indices rely on the greeting being the only
        // datagram before their own.
        if (child.joined == 1 && child.m_iSentSum == 0)
            child.SendData("hi", 2, 0);
        return child.joined == 1 && !host.children.empty();
    });
    // Removing the greeting lets tests read their own first payload at received[0].
    host.received.clear();
    return done;
}

// Builds the record a searcher would have found, so a child can join without a discovery first.
// The fields not set here stay zero, among them the name and the busy flag.
_Network_Discover_ParentInfo HostAt(const std::string& ip, int port) {
    _Network_Discover_ParentInfo info{};
    info.m_uGameTag = NetWire::kGameTag;
    info.m_uPort = static_cast<uint32_t>(port);
    // snprintf cuts an address that is too long and still terminates it.
    snprintf(info.m_szAddress, sizeof info.m_szAddress, "%s", ip.c_str());
    return info;
}

// A plain socket for playing a misbehaving peer.
struct CRawSocket {
    // A failed bind is only noted in bound, because a constructor cannot use the ASSERT macros;
    // tests that depend on the address check the flag. Port 0 lets the system choose a port, which
    // Port() then reports.
    CRawSocket(int type, const std::string& ip, uint16_t port = 0) {
        fd = socket(AF_INET, type, 0);
        int on = 1;
        // This must come before bind to have an effect on it. It lets a test take an address and
        // port again while old connections on it are still winding down.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in local = NetLinkAddress(ip, port);
        bound = bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
        // A blocking recv on this socket gives up after two seconds. A peer that fails to close
        // the stream therefore makes the test fail with a timeout error instead of hanging it.
        timeval limit{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    ~CRawSocket() {
        if (fd >= 0)
            close(fd);
    }
    // Asks the kernel rather than remembering the constructor's argument, which may have been 0.
    uint16_t Port() const {
        sockaddr_in sa{};
        socklen_t size = sizeof sa;
        getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &size);
        return ntohs(sa.sin_port);
    }
    // The constructor fills this in; the destructor closes it unless it is negative, so a socket
    // that could not be made is left alone.
    int fd = -1;
    bool bound = false;
};

// Gives each test a host and a guest that are constructed but not started. Tests that need several
// links in a row leave these two idle and start their own on the same addresses.
class NetLink : public ::testing::Test {
protected:
    // Tests move the clock by seconds; setting it back gives each one the same starting time,
    // whatever ran before it.
    void SetUp() override { g_now = 100000; }

    // A host on the first address with a child joined from the same address.
    void Joined() {
        // The host must be started first, because its m_iListenPort is what the child is told to
        // connect to. An ASSERT that fails here leaves only this helper, not the calling test.
        ASSERT_EQ(m_host.StartParent(), 0);
        ASSERT_EQ(m_child.StartChild(HostAt(NetLinkLoopback(), m_host.m_iListenPort)), 0);
        ASSERT_TRUE(JoinAndGreet(m_host, m_child));
    }

    // Both may share one address because a host and a child bind different data ports,
    // kParentDataPort and kChildDataPort. Two hosts or two children at the same time need
    // addresses of their own.
    CRecorder m_host{NetLinkLoopback(), "host"};
    CRecorder m_child{NetLinkLoopback(), "guest"};
};

} // namespace

// Discovery is stepped by hand here rather than through Pump, as each cycle needs the clock moved
// on and each half of the exchange needs its own delivery time.
TEST_F(NetLink, SearcherFindsTheHostInItsSweepAndForgetsItWhenSilent) {
    // A name of this process: other runs on the machine may host on other loopback addresses.
    const std::string name = "host-" + std::to_string(getpid());
    CRecorder host(NetLinkLoopback(), name.c_str());
    ASSERT_EQ(host.StartParent(), 0);
    CRecorder searcher(NetLinkLoopback(), "searcher");
    ASSERT_EQ(searcher.StartDiscover(), 1);
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
    int found = -1;
    // At most 17 cycles of 500 ms cover the /24.
    for (int cycle = 0; cycle < 18 && found < 0; ++cycle) {
        // One millisecond more than the 500 ms cycle, so each turn of the loop makes the next part
        // of the sweep due.
        g_now += 501;
        // The order follows the exchange: the searcher sends its probes, the host reads and
        // answers them, and the searcher's second call takes in the answer. The pauses between are
        // real time for the sockets.
        searcher.UpdateDiscover();
        settle();
        host.UpdateDiscover();
        settle();
        searcher.UpdateDiscover();
        // The lookup gives -1 while the name is unknown, which keeps the loop going; a slot number
        // ends it.
        found = searcher.GetSameParentIndex(name.c_str());
    }
    ASSERT_GE(found, 0);
    const _Network_Discover_ParentInfo& info = searcher.m_ParentInfo[found].info;
    EXPECT_STREQ(info.m_szAddress, NetLinkLoopback().c_str());
    EXPECT_EQ(info.m_uPort, static_cast<uint32_t>(host.m_iListenPort));
    EXPECT_EQ(info.m_uPlayerCount, 1u);
    EXPECT_EQ(info.m_uBusy, 0u);
    // The answer was taken in by the latest call, so no frame has yet been subtracted from the
    // entry.
    EXPECT_EQ(searcher.m_ParentInfo[found].lifetime, CGameNetwork::kSlotLifetime);

    // The next cycle lists it and re-probes it; a busy host says so.
    host.m_bBusy = 1;
    // Another probe must go out before the changed flag can be seen, since the searcher learns of
    // it only from a new answer.
    g_now += 501;
    ASSERT_TRUE(Pump({&searcher, &host}, [&] { return searcher.m_ParentInfo[found].info.m_uBusy == 1; }));
    // The count is a minimum and not an exact number, because hosts of other test runs on this
    // machine may be listed too.
    EXPECT_GE(searcher.enumerated, 1);

    // Silent from now on: listed for as many frames as its lifetime, not one frame longer.
    host.Stop();
    // Stop and StopDiscover are separate calls; the second one ends the answers to probes, without
    // which the searcher's entry would be renewed.
    host.StopDiscover();
    settle();
    searcher.UpdateDiscover(); // takes in any answer still under way
    // The remaining lifetime is read and not assumed, because the calls since the last answer have
    // already used up some frames.
    const int lifetime = searcher.m_ParentInfo[found].lifetime;
    ASSERT_GT(lifetime, 1);
    ASSERT_LE(lifetime, CGameNetwork::kSlotLifetime);
    // With a lifetime of L, these L - 1 calls leave one frame, so the host must still be found.
    // The single call after the check uses up the last one. The clock stands still meanwhile, so
    // no new cycle becomes due.
    for (int frame = 0; frame < lifetime - 1; ++frame)
        searcher.UpdateDiscover();
    EXPECT_EQ(searcher.GetSameParentIndex(name.c_str()), found);
    searcher.UpdateDiscover();
    EXPECT_EQ(searcher.GetSameParentIndex(name.c_str()), -1);
}

TEST_F(NetLink, HostTableKeysByNameAndAddress) {
    // A device that was never started is enough here: AddParentInfo works on the table alone,
    // without sockets or a clock.
    CGameNetwork table;
    auto host = [](const char* name, const char* address, uint32_t port) {
        _Network_Discover_ParentInfo info = HostAt(address, static_cast<int>(port));
        snprintf(info.m_szName, sizeof info.m_szName, "%s", name);
        return info;
    };
    table.AddParentInfo(host("alpha", "127.0.0.5", 7890));
    // Name and address match slot 0, so the differing port replaces the stored one. Slot 1 keeps
    // lifetime 0, which marks it as free and shows that no second entry was made.
    table.AddParentInfo(host("alpha", "127.0.0.5", 7889)); // the same host again
    EXPECT_EQ(table.GetSameParentIndex("alpha"), 0);
    EXPECT_EQ(table.m_ParentInfo[0].info.m_uPort, 7889u);
    EXPECT_EQ(table.m_ParentInfo[1].lifetime, 0);
    table.AddParentInfo(host("alpha", "127.0.0.6", 7890)); // one name, another address
    EXPECT_EQ(table.m_ParentInfo[1].lifetime, CGameNetwork::kSlotLifetime);
    EXPECT_STREQ(table.m_ParentInfo[1].info.m_szAddress, "127.0.0.6");

    // Slots 0 and 1 hold the two "alpha" hosts, so entry "h2" lands in slot 2 and each later one
    // in the slot of its number. The names must differ because the address is the same for all.
    for (int i = 2; i < CGameNetwork::kParentSlots; ++i) {
        char name[16];
        snprintf(name, sizeof(name), "h%d", i);
        table.AddParentInfo(host(name, "127.0.0.9", 7890));
    }
    // By now every slot up to kParentSlots is taken, and a newcomer must not push out a host that
    // is already listed.
    table.AddParentInfo(host("late", "127.0.0.9", 7890));
    EXPECT_EQ(table.GetSameParentIndex("late"), -1) << "a full table takes nobody new";
    // Found by its name and address in slot 50, where the loop put it, so a full table does not
    // stop an update.
    table.AddParentInfo(host("h50", "127.0.0.9", 7000));
    EXPECT_EQ(table.m_ParentInfo[50].info.m_uPort, 7000u) << "but still refreshes the hosts it has";
}

TEST_F(NetLink, ResponderAnswersOneSourceAFewTimesASecond) {
    ASSERT_EQ(m_host.StartParent(), 0);
    // The probes come from an address of their own, from one socket, so the host sees a single
    // source.
    CRawSocket prober(SOCK_DGRAM, NetLinkLoopback(1));
    ASSERT_TRUE(prober.bound);
    const sockaddr_in to = NetLinkAddress(NetLinkLoopback(), NetWire::kDiscoverPort);
    uint8_t probe[4];
    NetWire::PutU32(probe, NetWire::kGameTag);
    // Sends a burst, steps the host once and counts what comes back. One call of UpdateDiscover
    // must therefore work through the whole burst that is waiting.
    auto answers = [&](int probes) {
        for (int i = 0; i < probes; ++i)
            sendto(prober.fd, probe, sizeof probe, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_host.UpdateDiscover();
        int count = 0;
        uint8_t reply[NetWire::kRecvBufferSize];
        // MSG_DONTWAIT ends the loop as soon as nothing is waiting. A reply of another size ends
        // it too, so only whole records are counted.
        while (recv(prober.fd, reply, sizeof reply, MSG_DONTWAIT) == NetWire::kRecordSize)
            ++count;
        return count;
    };
    // The clock does not move between the first two bursts: four of the ten probes are answered
    // and use up the source's allowance, and the next three get nothing. After 1000 ms the
    // allowance is fresh, so both probes of the last burst are answered.
    EXPECT_EQ(answers(10), 4);
    EXPECT_EQ(answers(3), 0);
    g_now += 1000;
    EXPECT_EQ(answers(2), 2);
}

TEST_F(NetLink, JoinedDevicesExchangePayloadsAndCountGaps) {
    Joined();
    // The host itself is aid 0 and counts as a player, so one guest makes a player count of 2.
    EXPECT_EQ(m_host.children, std::vector<std::string>{"1 guest"});
    EXPECT_EQ(m_host.m_iPlayerCount, 2);
    EXPECT_EQ(m_child.m_iNetAID, 1);
    EXPECT_EQ(m_host.m_iNetAID, 0);

    // The host sends with -1 instead of a child's number here, and the joined child receives it as
    // coming from aid 0.
    ASSERT_EQ(m_host.SendData("kick", 4, -1), 0);
    ASSERT_TRUE(Pump({&m_host, &m_child}, [&] { return !m_child.received.empty(); }));
    EXPECT_EQ(m_child.received[0], (std::pair<int, std::string>{0, "kick"}));
    // The other side's time travels in the datagram. Both devices read the same clock and it has
    // not moved since, so the values are equal.
    EXPECT_EQ(m_child.m_uOtherPlayerTime, g_now);

    // The child answers 30 ms later: the host measures the round trip on its own echoed clock. Until
    // then it has no ping to show; the child has measured its greeting's, echoed by "kick" (0 ms on this
    // clock).
    EXPECT_EQ(m_host.PingText(), "-");
    EXPECT_EQ(m_child.PingText(), "0");
    // The host sent "kick" at 100000 and the child's answer, sent at 100030, carries that time
    // back. The host subtracts it from its own clock and gets 30, so the two devices' clocks need
    // not agree.
    g_now += 30;
    ASSERT_EQ(m_child.SendData("pass", 4, 0), 0);
    ASSERT_TRUE(Pump({&m_host, &m_child}, [&] { return !m_host.received.empty(); }));
    EXPECT_EQ(m_host.received[0], (std::pair<int, std::string>{1, "pass"}));
    EXPECT_EQ(m_host.m_iPingTime, 30);
    EXPECT_EQ(m_host.PingText(), "30");

    // Three send indices skipped: three datagrams lost.
    m_child.m_uSendPackageIndex += 3;
    // The greeting had index 0 and "pass" had 1. Skipping 2, 3 and 4 makes this one 5, and the
    // host counts the 5 - 1 - 1 = 3 missing between them. The empty payload shows that a datagram
    // without content is delivered as well.
    ASSERT_EQ(m_child.SendData("", 0, 0), 0);
    ASSERT_TRUE(Pump({&m_host, &m_child}, [&] { return m_host.received.size() == 2; }));
    EXPECT_EQ(m_host.m_iLostPackageSum, 3);
    EXPECT_EQ(m_host.received[1].second, "");

    // One byte over the limit is turned away by SendData itself, with nothing sent; exactly
    // kMaxPayload bytes arrive whole. Testing both sides pins the limit to the byte.
    const std::vector<char> tooLong(NetWire::kMaxPayload + 1, 'x');
    EXPECT_EQ(m_child.SendData(tooLong.data(), static_cast<int>(tooLong.size()), 0), CGameNetwork::kFailed);
    EXPECT_EQ(m_child.SendData(tooLong.data(), NetWire::kMaxPayload, 0), 0);
    ASSERT_TRUE(Pump({&m_host, &m_child}, [&] { return m_host.received.size() == 3; }));
    EXPECT_EQ(m_host.received[2].second.size(), static_cast<size_t>(NetWire::kMaxPayload));

    CGameNetwork searcher;
    EXPECT_EQ(searcher.SendData("x", 1, 0), CGameNetwork::kFailed) << "a searching device sends nothing";
}

// The drop stand-in (a test aid) makes a link made after it discard every K-th data datagram that
// arrives, counted from the first; a drop of every one is refused, 0 reads every datagram again.
TEST(NetLinkDropStandIn, EveryKthArrivingDatagramIsDiscarded) {
    EXPECT_FALSE(SetNetDropEveryStandIn(1)) << "nothing would ever arrive";
    EXPECT_FALSE(SetNetDropEveryStandIn(-3));
    // Traced for every = 3: the child discards arrivals 3 and 6, which are '2' and '5', and keeps
    // "01346". For every = 2 it discards '1', '3' and '5'. The host drops by the same rule, but
    // the greeting is its first arrival and so passes in both cases.
    const struct {
        int every;
        std::string kept;
    } cases[] = {{0, "0123456"}, {3, "01346"}, {2, "0246"}};
    for (const auto& c : cases) {
        // This test has no fixture, so the clock is set back here by hand.
        g_now = 100000;
        // The value must be set before the two devices are constructed and is taken back before
        // they start. That they still drop shows that each device keeps the value it found at
        // construction.
        ASSERT_TRUE(SetNetDropEveryStandIn(c.every));
        CRecorder host{NetLinkLoopback(), "host"};
        CRecorder child{NetLinkLoopback(), "guest"};
        SetNetDropEveryStandIn(0);
        ASSERT_EQ(host.StartParent(), 0);
        ASSERT_EQ(child.StartChild(HostAt(NetLinkLoopback(), host.m_iListenPort)), 0);
        ASSERT_TRUE(JoinAndGreet(host, child));
        for (char k = '0'; k < '7'; ++k)
            ASSERT_EQ(host.SendData(&k, 1, -1), 0);
        const size_t expected = c.kept.size();
        // The result is ignored on purpose: if too few arrive, the comparison below fails and
        // shows which ones did.
        Pump({&host, &child}, [&] { return child.received.size() >= expected; });
        std::string kept;
        for (const auto& r : child.received)
            kept += r.second;
        EXPECT_EQ(kept, c.kept) << "every " << c.every;
    }
    // The setting belongs to the whole process, so a value left behind would make later tests in
    // it lose datagrams.
    EXPECT_EQ(NetDropEveryStandIn(), 0);
}

// A datagram counts only from the peer's address and port, with a length that fits its bytes and a
// send index near the highest read so far (the greeting's, 0): from there up to kSequenceAhead ahead
// (which moves the highest) and kSequenceBehind behind. Anything else is dropped and counted.
TEST_F(NetLink, DatagramsFromElsewhereOfFalseLengthOrFarFromTheSequenceAreDroppedAndCounted) {
    Joined();
    const uint32_t ahead = CGameNetwork::kSequenceAhead, behind = CGameNetwork::kSequenceBehind;
    // The cases run in order and depend on each other. Index 1 is accepted and becomes the
    // highest; the rejected ones must not move it. Then 1 + ahead is accepted and becomes the
    // highest, so index 1 now lies exactly behind steps back and is still read, while 0 is one
    // step too far. 0u - 5 wraps to 4294967291 and must count as far behind, not far ahead.
    struct Case {
        const char* what;
        sockaddr_in from;
        // The length field always says 8. With 24 bytes those 8 follow the header completely; with
        // 23 only 7 are there, so the datagram must be dropped.
        size_t size;
        uint32_t index;
        // 0 for a datagram that was read, 1 for one dropped. The same number is used as the
        // expected rise of m_iDroppedSum.
        int result;
    } cases[] = {
        {"the peer", NetLinkAddress(NetLinkLoopback(), NetWire::kChildDataPort), 24, 1, 0},
        {"the peer, length past the bytes", NetLinkAddress(NetLinkLoopback(), NetWire::kChildDataPort), 23, 2, 1},
        {"another port", NetLinkAddress(NetLinkLoopback(), 40000), 24, 2, 1},
        {"another address", NetLinkAddress(NetLinkLoopback(1), NetWire::kChildDataPort), 24, 2, 1},
        {"the peer, one beyond the window ahead", NetLinkAddress(NetLinkLoopback(), NetWire::kChildDataPort), 24,
         1 + ahead + 1, 1},
        {"the peer, half the index range ahead", NetLinkAddress(NetLinkLoopback(), NetWire::kChildDataPort), 24,
         1u << 31, 1},
        {"the peer, at the end of the window ahead", NetLinkAddress(NetLinkLoopback(), NetWire::kChildDataPort), 24,
         1 + ahead, 0},
        {"the peer, at the end of the window behind", NetLinkAddress(NetLinkLoopback(), NetWire::kChildDataPort), 24, 1,
         0},
        {"the peer, one beyond the window behind", NetLinkAddress(NetLinkLoopback(), NetWire::kChildDataPort), 24, 0,
         1},
        {"the peer, behind index 0", NetLinkAddress(NetLinkLoopback(), NetWire::kChildDataPort), 24, 0u - 5, 1},
    };
    ASSERT_EQ(ahead, behind) << "the window's ends above are one index apart";
    for (const Case& c : cases) {
        uint8_t bytes[64] = {};
        // The first word is the payload length and the second the send index; the rest of the
        // header may stay zero.
        NetWire::PutU32(bytes, 8);
        NetWire::PutU32(bytes + 4, c.index);
        const int dropped = m_host.m_iDroppedSum;
        const size_t received = m_host.received.size();
        // The datagram is handed over directly with a chosen source address, so no sockets on
        // foreign ports are needed and no delivery time is involved.
        EXPECT_EQ(m_host.HandleDatagram(bytes, c.size, c.from, 1), c.result) << c.what;
        EXPECT_EQ(m_host.m_iDroppedSum - dropped, c.result) << c.what;
        EXPECT_EQ(m_host.received.size() - received, c.result == 0 ? 1u : 0u) << c.what;
    }
}

TEST_F(NetLink, ASecondJoinerOrAJoinerOfABusyHostIsRefusedWith2059) {
    Joined();
    // The late guest uses the second address because m_child already holds the child data port on
    // the first. On the same address its StartChild would fail before the host could refuse it.
    CRecorder second(NetLinkLoopback(1), "late");
    // StartChild still succeeds: a refusal comes from the host over the stream, so it shows only
    // while both sides are being stepped.
    ASSERT_EQ(second.StartChild(HostAt(NetLinkLoopback(), m_host.m_iListenPort)), 0);
    ASSERT_TRUE(Pump({&m_host, &second}, [&] { return second.GetJoinState() == CGameNetwork::JOIN_FAILED; }));
    EXPECT_EQ(second.ErrorWord().GetMultiplayerErrorCode(), 2059);
    EXPECT_EQ(second.GetJoinFailure(), CGameNetwork::JOIN_FAIL_REFUSED);
    EXPECT_EQ(m_host.m_iRefusedJoinSum, 1) << "the host counts the joiner it turned away";
    EXPECT_EQ(second.lost, std::vector<int>{0}) << "a failed join reports through CleanUp";
    EXPECT_EQ(second.joined, -1);
    EXPECT_EQ(m_host.children.size(), 1u);
    EXPECT_EQ(m_host.m_iPlayerCount, 2);

    // A second host needs its own address, since m_host is still running on the first with its
    // fixed ports. This one has no guest, so the busy flag alone must cause the refusal.
    CRecorder busyHost(NetLinkLoopback(2), "busy");
    ASSERT_EQ(busyHost.StartParent(), 0);
    busyHost.m_bBusy = 1;
    CRecorder third(NetLinkLoopback(2), "third");
    ASSERT_EQ(third.StartChild(HostAt(NetLinkLoopback(2), busyHost.m_iListenPort)), 0);
    ASSERT_TRUE(Pump({&busyHost, &third}, [&] { return third.GetJoinState() == CGameNetwork::JOIN_FAILED; }));
    EXPECT_EQ(third.ErrorWord().GetMultiplayerErrorCode(), 2059);
    EXPECT_TRUE(busyHost.children.empty());
    EXPECT_EQ(busyHost.m_iPlayerCount, 1);
}

TEST_F(NetLink, HostHandshakeTakesPartialNamesAndDropsSilentPeers) {
    ASSERT_EQ(m_host.StartParent(), 0);
    const sockaddr_in listen = NetLinkAddress(NetLinkLoopback(), static_cast<uint16_t>(m_host.m_iListenPort));

    // Connects and says nothing: the host's frames go on; two seconds later it is closed.
    CRawSocket silent(SOCK_STREAM, NetLinkLoopback());
    // The kernel completes the connect from the listen queue, before the host has accepted
    // anything. The pending count rises only when the host is stepped.
    ASSERT_EQ(connect(silent.fd, reinterpret_cast<const sockaddr*>(&listen), sizeof listen), 0);
    ASSERT_TRUE(Pump({&m_host}, [&] { return m_host.GetPendingJoinCount() == 1; }));
    // The limit starts when the host takes the connection in. At 1999 ms the connection is still
    // held, and the next 2 ms make it 2001, past the two seconds.
    g_now += 1999;
    m_host.Update(40);
    EXPECT_EQ(m_host.GetPendingJoinCount(), 1);
    g_now += 2;
    m_host.Update(40);
    EXPECT_EQ(m_host.GetPendingJoinCount(), 0);
    // 0 is the number of the free child slot, so the silent connection never took it.
    EXPECT_EQ(m_host.GetEmptyChildInfo(), 0);
    EXPECT_TRUE(m_host.children.empty());

    // The name in two pieces, a frame apart; the name field has no terminator.
    CRawSocket peer(SOCK_STREAM, NetLinkLoopback());
    ASSERT_EQ(connect(peer.fd, reinterpret_cast<const sockaddr*>(&listen), sizeof listen), 0);
    // All 256 bytes are letters, so the host has no terminator to find and must end the name
    // itself.
    std::string name(NetWire::kNameSize, 'n');
    ASSERT_EQ(send(peer.fd, name.data(), 100, 0), 100);
    ASSERT_TRUE(Pump({&m_host}, [&] { return m_host.GetPendingJoinCount() == 1; }));
    EXPECT_TRUE(m_host.children.empty());
    ASSERT_EQ(send(peer.fd, name.data() + 100, 156, 0), 156);
    uint8_t aid[4] = {};
    // The read is tried without waiting after each frame, because the host has to be stepped
    // before it can answer.
    ASSERT_TRUE(Pump({&m_host}, [&] { return recv(peer.fd, aid, sizeof aid, MSG_DONTWAIT) == 4; }));
    // The aid 1 is sent as four bytes with the lowest first.
    EXPECT_EQ(std::vector<uint8_t>(aid, aid + 4), (std::vector<uint8_t>{1, 0, 0, 0}));
    // Answered, it is no player before its first datagram of the link, and holds no place meanwhile.
    m_host.Update(40);
    EXPECT_TRUE(m_host.children.empty());
    EXPECT_TRUE(m_host.IsChildAwaited());
    EXPECT_EQ(m_host.GetEmptyChildInfo(), 0);
    EXPECT_EQ(m_host.m_iPlayerCount, 1);
    // The host accepts link datagrams only from the joiner's address and the child data port, so
    // this socket has to be bound to exactly those.
    CRawSocket data(SOCK_DGRAM, NetLinkLoopback(), NetWire::kChildDataPort);
    ASSERT_TRUE(data.bound);
    // A header of zeros is a valid first datagram: payload length 0 and send index 0.
    const uint8_t empty[NetWire::kHeaderSize] = {};
    const sockaddr_in hostData = NetLinkAddress(NetLinkLoopback(), NetWire::kParentDataPort);
    ASSERT_EQ(sendto(data.fd, empty, sizeof empty, 0, reinterpret_cast<const sockaddr*>(&hostData), sizeof hostData),
              static_cast<ssize_t>(sizeof empty));
    ASSERT_TRUE(Pump({&m_host}, [&] { return !m_host.children.empty(); }));
    // One of the 256 bytes is given up for the terminator, so 255 letters remain.
    EXPECT_EQ(m_host.children[0], "1 " + std::string(NetWire::kNameSize - 1, 'n'));
    EXPECT_EQ(m_host.m_iPlayerCount, 2);

    // Stopping closes the child's connection: the count falls back at the next step.
    m_host.Stop();
    m_host.Update(40);
    EXPECT_EQ(m_host.m_iPlayerCount, 1);
}

TEST_F(NetLink, StreamsThatAreNotAHelloAreClosedAndCountedNeverShownAsPlayers) {
    ASSERT_EQ(m_host.StartParent(), 0);
    const sockaddr_in listen = NetLinkAddress(NetLinkLoopback(), static_cast<uint16_t>(m_host.m_iListenPort));
    // Pads a name with zero bytes to the full size of a hello, so those cases can fail only
    // because of the name itself and not because of a wrong length.
    auto field = [](const std::string& text) {
        std::string bytes(NetWire::kNameSize, '\0');
        bytes.replace(0, text.size(), text);
        return bytes;
    };
    std::string junk = "\x89PNG\r\n\x1a\n";
    for (int i = 0; junk.size() < 600; ++i)
        junk += static_cast<char>(i * 37 + 11);
    // Cases without waitMs must be refused as soon as the host has read enough to judge them, or
    // sees the stream end. Those with 2001 are shorter than a hello, so only the time limit can
    // end them. In the overlong form the string literal is split because the letter 'e' would
    // otherwise be read as part of the hex escape.
    struct Case {
        const char* what;
        std::string bytes;
        bool closeAfter;
        unsigned waitMs; // clock moved on before the host looks
    } cases[] = {
        {"binary junk, longer than a hello", junk, false, 0},
        {"binary junk of a hello's size", junk.substr(0, NetWire::kNameSize), false, 0},
        {"an empty name", field(""), false, 0},
        {"a name with a control byte", field("pitch\x07side"), false, 0},
        {"a name with a byte that is not UTF-8", field("pitch\xffside"), false, 0},
        {"an overlong UTF-8 form", field("\xc0\xaf" "etc"), false, 0},
        {"a text request", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", false, 2001},
        {"a good hello with more behind it", field("striker") + "and more", false, 0},
        {"half a hello, then closed", field("striker").substr(0, 100), true, 0},
        {"half a hello, then silent", field("striker").substr(0, 100), false, 2001},
    };
    for (const Case& c : cases) {
        // m_host serves all the cases, so its running count is compared with the value before each
        // one.
        const int refused = m_host.m_iRefusedJoinSum;
        CRawSocket peer(SOCK_STREAM, NetLinkLoopback(1));
        ASSERT_EQ(connect(peer.fd, reinterpret_cast<const sockaddr*>(&listen), sizeof listen), 0) << c.what;
        ASSERT_EQ(send(peer.fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.bytes.size()))
            << c.what;
        // Only the sending side is closed. The host sees the end of the stream, while the peer can
        // still read how the host ends the connection.
        if (c.closeAfter)
            shutdown(peer.fd, SHUT_WR);
        if (c.waitMs) {
            // Short of a hello: the host waits for the rest until the time limit.
            ASSERT_TRUE(Pump({&m_host}, [&] { return m_host.GetPendingJoinCount() == 1; })) << c.what;
            // A further frame without any clock time must not count the connection; only the limit
            // may do that.
            m_host.Update(40);
            EXPECT_EQ(m_host.m_iRefusedJoinSum, refused) << c.what;
            g_now += c.waitMs;
        }
        ASSERT_TRUE(Pump({&m_host}, [&] { return m_host.m_iRefusedJoinSum > refused; })) << c.what;
        // Pump stops at the first rise, so this checks that one connection was counted once and
        // not once per frame.
        EXPECT_EQ(m_host.m_iRefusedJoinSum, refused + 1) << c.what;
        EXPECT_EQ(m_host.GetPendingJoinCount(), 0) << c.what << ": nothing of it is kept";
        EXPECT_EQ(m_host.GetEmptyChildInfo(), 0) << c.what << ": the child slot stays free";
        EXPECT_TRUE(m_host.children.empty()) << c.what;
        EXPECT_EQ(m_host.m_iPlayerCount, 1) << c.what;
        EXPECT_TRUE(m_host.lost.empty()) << c.what << ": nobody joined, so nobody is lost";
        uint8_t answer[4];
        // Closed without an answer: an end of stream, or a reset where the host left bytes unread.
        const ssize_t got = recv(peer.fd, answer, sizeof answer, 0);
        EXPECT_TRUE(got == 0 || (got < 0 && errno == ECONNRESET)) << c.what << ": " << got;
    }

    // A device of the game still joins afterwards, with a name beyond ASCII.
    CRecorder guest(NetLinkLoopback(1), "Åsa på kanten");
    ASSERT_EQ(guest.StartChild(HostAt(NetLinkLoopback(), m_host.m_iListenPort)), 0);
    ASSERT_TRUE(JoinAndGreet(m_host, guest));
    EXPECT_EQ(m_host.children, std::vector<std::string>{"1 Åsa på kanten"});
    EXPECT_EQ(m_host.m_iPlayerCount, 2);
}

TEST_F(NetLink, SilentOrCrowdingConnectionsDoNotKeepADeviceFromJoining) {
    // Other loopback addresses for the crowd: their ports are the system's, so nothing clashes.
    auto crowdAddress = [](int k) { return "127.1." + std::to_string(getpid() % 250) + "." + std::to_string(k + 1); };
    struct Case {
        const char* what;
        int addresses;
        int perAddress;
        size_t helloBytes; // of a hello each sends before falling silent
        // Of several connections from one address just one is held, so eight leave one pending and
        // seven refused. From more addresses than kPendingJoins that number is held and the rest
        // are refused.
        int pending;       // held while the hellos are awaited
    } cases[] = {
        {"one silent connection", 1, 1, 0, 1},
        {"eight silent connections from one address", 1, 8, 0, 1},
        {"silent connections from more addresses than the host hears at once", CGameNetwork::kPendingJoins + 2, 1, 0,
         CGameNetwork::kPendingJoins},
        {"half a hello from each of six addresses", 6, 1, 128, CGameNetwork::kPendingJoins},
    };
    for (const Case& c : cases) {
        // Each case gets a new host, so its counts start at zero and nothing is carried over from
        // the crowd before.
        CRecorder host(NetLinkLoopback(), "host");
        ASSERT_EQ(host.StartParent(), 0) << c.what;
        const sockaddr_in listen = NetLinkAddress(NetLinkLoopback(), static_cast<uint16_t>(host.m_iListenPort));
        std::vector<std::unique_ptr<CRawSocket>> crowd;
        // A helloBytes of 0 gives an empty string, and then nothing is sent at all.
        const std::string half(c.helloBytes, 'h');
        for (int a = 0; a < c.addresses; ++a)
            for (int k = 0; k < c.perAddress; ++k) {
                crowd.push_back(std::make_unique<CRawSocket>(SOCK_STREAM, crowdAddress(a)));
                ASSERT_TRUE(crowd.back()->bound) << c.what;
                ASSERT_EQ(connect(crowd.back()->fd, reinterpret_cast<const sockaddr*>(&listen), sizeof listen), 0) << c.what;
                if (!half.empty()) {
                    ASSERT_EQ(send(crowd.back()->fd, half.data(), half.size(), MSG_NOSIGNAL), static_cast<ssize_t>(half.size()));
                }
            }
        const int total = static_cast<int>(crowd.size());
        // Each connection ends up either held or refused, so the sum reaches total only when the
        // host has dealt with the whole crowd. Checking the held number earlier could read a value
        // that is still changing.
        ASSERT_TRUE(Pump({&host}, [&] { return host.GetPendingJoinCount() + host.m_iRefusedJoinSum == total; })) << c.what;
        EXPECT_EQ(host.GetPendingJoinCount(), c.pending) << c.what;
        EXPECT_EQ(host.GetEmptyChildInfo(), 0) << c.what << ": no connection takes the child slot before its hello";

        // A device of the game joins at once, long before the crowd's time limit.
        const unsigned before = g_now;
        CRecorder guest(NetLinkLoopback(2), "guest");
        ASSERT_EQ(guest.StartChild(HostAt(NetLinkLoopback(), host.m_iListenPort)), 0) << c.what;
        ASSERT_TRUE(JoinAndGreet(host, guest)) << c.what;
        // No clock time passed during the join, so the guest got in without any of the crowd
        // running into its time limit.
        EXPECT_EQ(g_now, before);
        EXPECT_EQ(host.children, std::vector<std::string>{"1 guest"}) << c.what;
        EXPECT_EQ(host.m_iPlayerCount, 2) << c.what;
        EXPECT_EQ(host.GetPendingJoinCount(), 0) << c.what << ": the rest are closed once a device joined";
        // Those still pending are added to the count when the join closes them. With eight from
        // one address, seven were refused on arrival and the last one now, which makes eight.
        EXPECT_EQ(host.m_iRefusedJoinSum, total) << c.what << ": every connection of the crowd is counted once";
        uint8_t answer[4];
        const ssize_t got = recv(crowd.back()->fd, answer, sizeof answer, 0);
        EXPECT_TRUE(got == 0 || (got < 0 && errno == ECONNRESET)) << c.what << ": closed without an answer, " << got;
    }
}

// A hello of 256 bytes without a terminator, and then silence: the host answers it, but closes the
// stream and counts it when no datagram of the link follows within the limit. It was never a player.
TEST_F(NetLink, AnAnsweredDeviceThatSendsNothingIsClosedAtItsLimit) {
    ASSERT_EQ(m_host.StartParent(), 0);
    const sockaddr_in listen = NetLinkAddress(NetLinkLoopback(), static_cast<uint16_t>(m_host.m_iListenPort));
    CRawSocket squatter(SOCK_STREAM, NetLinkLoopback(1));
    ASSERT_EQ(connect(squatter.fd, reinterpret_cast<const sockaddr*>(&listen), sizeof listen), 0);
    const std::string hello(NetWire::kNameSize, 'B');
    ASSERT_EQ(send(squatter.fd, hello.data(), hello.size(), 0), static_cast<ssize_t>(hello.size()));
    uint8_t answer[4] = {};
    ASSERT_TRUE(Pump({&m_host}, [&] { return recv(squatter.fd, answer, sizeof answer, MSG_DONTWAIT) == 4; }));
    EXPECT_TRUE(m_host.IsChildAwaited());

    // Exactly the limit still counts as in time, and one millisecond more ends the wait. The two
    // steps pin the comparison to the millisecond.
    g_now += CGameNetwork::kFirstDatagramLimitMs;
    m_host.Update(40);
    EXPECT_TRUE(m_host.IsChildAwaited()) << "the limit is not over yet";
    EXPECT_EQ(m_host.m_iRefusedJoinSum, 0);
    g_now += 1;
    m_host.Update(40);
    EXPECT_FALSE(m_host.IsChildAwaited());
    EXPECT_EQ(m_host.GetPendingJoinCount(), 0);
    EXPECT_EQ(m_host.m_iRefusedJoinSum, 1) << "the silent device is counted as refused";
    EXPECT_TRUE(m_host.children.empty()) << "and was never shown as a player";
    EXPECT_TRUE(m_host.lost.empty()) << "nor lost";
    EXPECT_EQ(m_host.m_iPlayerCount, 1);
    // The four bytes of the answer were already read above, so only the end of the stream or a
    // reset can follow.
    const ssize_t got = recv(squatter.fd, answer, sizeof answer, 0);
    EXPECT_TRUE(got == 0 || (got < 0 && errno == ECONNRESET)) << "its stream is closed: " << got;
}

// Well-formed hellos that no datagram follows, sent before a device of the game joins and while it
// joins: the device is answered at once and joins with its first datagram, long before any silent
// hello's limit is over (the clock does not move); the silent ones are closed then and counted.
TEST_F(NetLink, SilentHellosNeverKeepOutADeviceThatCompletesItsJoin) {
    // Uses 127.2 where the crowd test uses 127.1, so the two tests share no source address.
    auto squatAddress = [](int k) { return "127.2." + std::to_string(getpid() % 250) + "." + std::to_string(k + 1); };
    struct Case {
        const char* what;
        int addresses;   // each sends one silent hello before the device joins
        // Four repeats move the clock by 4000 ms before the guest starts, so earlier hellos of
        // that address may already have been closed by then.
        int repeats;     // hellos the first address sends again, a second apart, before the device joins
        int whileJoining; // silent hellos from further addresses between the device's hello and its datagram
    } cases[] = {
        {"two silent hellos from two addresses", 2, 0, 0},
        {"one address repeating its hello every second", 1, 4, 0},
        {"silent hellos from more addresses than the host hears at once", CGameNetwork::kPendingJoins + 2, 0, 0},
        {"silent hellos while the device joins", 1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRecorder host(NetLinkLoopback(), "host");
        ASSERT_EQ(host.StartParent(), 0);
        const sockaddr_in listen = NetLinkAddress(NetLinkLoopback(), static_cast<uint16_t>(host.m_iListenPort));
        const std::string hello = [] {
            std::string bytes(NetWire::kNameSize, '\0');
            bytes.replace(0, 6, "squat!");
            return bytes;
        }();
        std::vector<std::unique_ptr<CRawSocket>> squatters;
        // Sends one whole hello and steps only the host until the four bytes of its answer are
        // back. The guest is not stepped here, so a call in the middle of its join cannot complete
        // that join by accident.
        auto squat = [&](int k) {
            squatters.push_back(std::make_unique<CRawSocket>(SOCK_STREAM, squatAddress(k)));
            CRawSocket& s = *squatters.back();
            ASSERT_TRUE(s.bound);
            ASSERT_EQ(connect(s.fd, reinterpret_cast<const sockaddr*>(&listen), sizeof listen), 0);
            ASSERT_EQ(send(s.fd, hello.data(), hello.size(), MSG_NOSIGNAL), static_cast<ssize_t>(hello.size()));
            uint8_t answer[4] = {};
            ASSERT_TRUE(Pump({&host}, [&] { return recv(s.fd, answer, sizeof answer, MSG_DONTWAIT) == 4; }))
                << "every well-formed hello is answered";
        };
        for (int k = 0; k < c.addresses; ++k)
            squat(k);
        for (int r = 0; r < c.repeats; ++r) {
            g_now += 1000;
            squat(0);
        }
        EXPECT_TRUE(host.IsChildAwaited());
        EXPECT_EQ(host.GetEmptyChildInfo(), 0) << "answered hellos hold no place";

        // Both values are taken after the repeats, which move the clock and may already have
        // raised the refused count.
        const unsigned before = g_now;
        const int refusedBefore = host.m_iRefusedJoinSum;
        CRecorder guest(NetLinkLoopback(2), "guest");
        ASSERT_EQ(guest.StartChild(HostAt(NetLinkLoopback(), host.m_iListenPort)), 0);
        // This stops after the guest has been answered but before it has sent a datagram. At that
        // point it stands exactly where the silent hellos stand.
        ASSERT_TRUE(Pump({&host, &guest}, [&] { return guest.joined == 1; })) << "answered at once";
        for (int k = 0; k < c.whileJoining; ++k)
            squat(c.addresses + k);
        // The guest has not sent anything yet, so JoinAndGreet sends its greeting now; that
        // datagram alone sets it apart from the others.
        ASSERT_TRUE(JoinAndGreet(host, guest));
        EXPECT_EQ(g_now, before);
        EXPECT_EQ(host.children, std::vector<std::string>{"1 guest"});
        EXPECT_EQ(host.m_iPlayerCount, 2);
        EXPECT_EQ(host.GetPendingJoinCount(), 0) << "the silent ones are closed once the device joined";
        // The exact number depends on how many were closed earlier, but at least one silent hello
        // was still open when the guest joined.
        EXPECT_GE(host.m_iRefusedJoinSum - refusedBefore, 1);
        for (const auto& s : squatters) {
            uint8_t answer[4];
            const ssize_t got = recv(s->fd, answer, sizeof answer, 0);
            EXPECT_TRUE(got == 0 || (got < 0 && errno == ECONNRESET)) << "closed: " << got;
        }
        // The payload has to reach the guest, although the host answered other addresses before
        // and in one case after it.
        ASSERT_EQ(host.SendData("kick", 4, -1), 0) << "the link runs to the device that joined";
        ASSERT_TRUE(Pump({&host, &guest}, [&] { return !guest.received.empty(); }));
        EXPECT_EQ(guest.received[0].second, "kick");
    }
}

// A join that cannot start names why and what it was given, and leaves no link behind.
TEST_F(NetLink, AJoinThatCannotStartNamesItsCauseAndAddress) {
    // Holds the child data port on the second address, so a child started there cannot bind it.
    // Only the last case gets that far; the others already fail on the text of the address.
    CRawSocket taken(SOCK_DGRAM, NetLinkLoopback(1), NetWire::kChildDataPort);
    ASSERT_TRUE(taken.bound);
    struct Case {
        std::string address;
        CGameNetwork::JOIN_FAILURE cause;
        std::string told;
    } cases[] = {
        {"256.1.1.1", CGameNetwork::JOIN_FAIL_BAD_ADDRESS, "not an IPv4 address: 256.1.1.1"},
        {"not-an-address", CGameNetwork::JOIN_FAIL_BAD_ADDRESS, "not an IPv4 address: not-an-address"},
        {"", CGameNetwork::JOIN_FAIL_BAD_ADDRESS, "not an IPv4 address: "},
        {NetLinkLoopback(1), CGameNetwork::JOIN_FAIL_DATA_PORT,
         "cannot bind the data port " + NetLinkLoopback(1) + ":34921 (" + strerror(EADDRINUSE) + ") to join " +
             NetLinkLoopback(1) + ":7890"},
    };
    for (const Case& c : cases) {
        CRecorder child(NetLinkLoopback(1), "guest");
        // The failure is returned by StartChild itself, unlike a refusal or a silent host, which
        // show only in later frames. No host is needed for this test.
        EXPECT_EQ(child.StartChild(HostAt(c.address, 7890)), CGameNetwork::kFailed) << c.address;
        EXPECT_EQ(child.GetJoinState(), CGameNetwork::JOIN_FAILED) << c.address;
        EXPECT_EQ(child.GetJoinFailure(), c.cause) << c.address;
        char told[192];
        child.DescribeJoinFailure(told, sizeof told);
        EXPECT_EQ(std::string(told), c.told);
        EXPECT_TRUE(child.lost.empty()) << c.address << ": nothing had started, so nothing is lost";
        // Stepping a device whose join failed must leave it as it is, and the send after it proves
        // that no link came up.
        child.Update(40);
        EXPECT_EQ(child.SendData("x", 1, 0), CGameNetwork::kFailed) << c.address << ": no link";
    }
}

TEST_F(NetLink, JoinFailsOnAFalseAnswerASilentHostOrARefusal) {
    enum Reply { kAidTwo, kSilent, kClose, kShortThenClose };
    struct Case {
        const char* what;
        Reply reply;
        int errorCode;
        CGameNetwork::JOIN_FAILURE cause;
        const char* told;
    } cases[] = {
        {"an aid other than 1", kAidTwo, -1, CGameNetwork::JOIN_FAIL_BAD_REPLY, "bad reply from "},
        {"no answer within two seconds", kSilent, -1, CGameNetwork::JOIN_FAIL_NO_ANSWER, "no answer from "},
        {"closed without an answer", kClose, 2059, CGameNetwork::JOIN_FAIL_REFUSED, "refused by "},
        {"half an answer, then closed", kShortThenClose, 2059, CGameNetwork::JOIN_FAIL_REFUSED, "refused by "},
    };
    for (const Case& c : cases) {
        // A raw listener plays the host, so the test decides what is answered and when.
        CRawSocket host(SOCK_STREAM, NetLinkLoopback(1));
        ASSERT_TRUE(host.bound);
        ASSERT_EQ(listen(host.fd, 4), 0);
        CRecorder child(NetLinkLoopback(1), "guest");
        // The connect is already under way when this returns, so the listener can accept it before
        // the child has been stepped.
        ASSERT_EQ(child.StartChild(HostAt(NetLinkLoopback(1), host.Port())), 0) << c.what;
        int conn = accept(host.fd, nullptr, nullptr);
        ASSERT_GE(conn, 0) << c.what;
        // The name arrives whole before anything is answered.
        ASSERT_TRUE(Pump({&child}, [&] { return child.GetJoinState() == CGameNetwork::JOIN_WAITING_AID; })) << c.what;
        char name[NetWire::kNameSize];
        // MSG_WAITALL waits for the whole field. The string comparison after it also shows that
        // the name is followed by a terminator.
        ASSERT_EQ(recv(conn, name, sizeof name, MSG_WAITALL), NetWire::kNameSize) << c.what;
        EXPECT_STREQ(name, "guest");
        if (c.reply == kAidTwo) {
            const uint8_t two[4] = {2, 0, 0, 0};
            send(conn, two, sizeof two, 0);
        } else if (c.reply == kShortThenClose) {
            // Two of the four bytes of a correct answer. The child must not take them for an aid,
            // so the close that follows counts as a refusal.
            const uint8_t half[2] = {1, 0};
            send(conn, half, sizeof half, 0);
        }
        // In the other two cases the stream stays open until the end of the loop, so the child's
        // failure comes from the wrong aid or the clock and not from a closed stream.
        if (c.reply == kClose || c.reply == kShortThenClose)
            close(conn);
        if (c.reply == kSilent) {
            child.Update(40);
            EXPECT_EQ(child.GetJoinState(), CGameNetwork::JOIN_WAITING_AID);
            // One millisecond past the two seconds; the frame just before shows that the child was
            // still waiting.
            g_now += 2001;
        }
        ASSERT_TRUE(Pump({&child}, [&] { return child.GetJoinState() == CGameNetwork::JOIN_FAILED; })) << c.what;
        EXPECT_EQ(child.ErrorWord().GetMultiplayerErrorCode(), c.errorCode) << c.what;
        EXPECT_EQ(child.GetJoinFailure(), c.cause) << c.what;
        char told[128];
        child.DescribeJoinFailure(told, sizeof told);
        EXPECT_EQ(std::string(told), c.told + NetLinkLoopback(1) + ":" + std::to_string(host.Port())) << c.what;
        EXPECT_EQ(child.lost, std::vector<int>{0}) << c.what;
        EXPECT_EQ(child.joined, -1) << c.what;
        if (c.reply != kClose && c.reply != kShortThenClose)
            close(conn);
    }
}

TEST_F(NetLink, IdleBeyondTheLimitIsReportedOnceOnEachSide) {
    Joined();
    m_host.m_iDisconnectTimeout = 100;
    m_child.m_iDisconnectTimeout = 100;
    // Two frames of 50 ms add up to exactly 100, which is not yet beyond the limit.
    for (int frame = 0; frame < 2; ++frame) {
        m_host.Update(50);
        m_child.Update(50);
    }
    EXPECT_TRUE(m_host.lost.empty()) << "100 ms idle is within the limit";
    // The first of these frames brings the idle time to 150 ms and ends the link. The other four
    // are there to show that the loss is not reported again.
    for (int frame = 0; frame < 5; ++frame) {
        m_host.Update(50);
        m_child.Update(50);
    }
    EXPECT_EQ(m_host.lost, std::vector<int>{1});
    EXPECT_EQ(m_child.lost, std::vector<int>{0});
    EXPECT_EQ(m_host.m_iPlayerCount, 1);
    EXPECT_EQ(m_host.GetEmptyChildInfo(), 0);
}

TEST_F(NetLink, AReadDatagramRestartsTheIdleTime) {
    Joined();
    m_host.m_iDisconnectTimeout = 100;
    // Six frames of 60 ms make 360 ms, far over the limit of 100, and two frames without a reset
    // would already reach 120. The host stays linked only because each frame reads a datagram.
    for (int frame = 0; frame < 6; ++frame) {
        m_child.SendData("x", 1, 0);
        // Real time for the datagram to arrive before the host's frame looks for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        m_host.Update(60);
    }
    EXPECT_TRUE(m_host.lost.empty());
}

// One frame longer than the limit (a loading step, a stalled process) while the peer kept sending: what
// it sent waits in the socket and is read at the frame's end, so the link stays; silence after it
// still closes the link. Each side in turn.
TEST_F(NetLink, ALongFrameAloneDoesNotCloseALinkThatKeptTalking) {
    Joined();
    m_host.m_iDisconnectTimeout = 100;
    m_child.m_iDisconnectTimeout = 100;
    m_child.SendData("x", 1, 0);
    m_host.SendData("x", 1, 1);
    // Both datagrams must be waiting in the sockets before the long frames begin, or those frames
    // would find only silence.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    m_host.Update(5000);
    m_child.Update(5000);
    EXPECT_TRUE(m_host.lost.empty()) << "heard during the long frame";
    EXPECT_TRUE(m_child.lost.empty()) << "heard during the long frame";
    // The long frame must leave the idle time at zero. This frame makes it 60 and the next one
    // 120, which is over the limit.
    m_host.Update(60);
    m_child.Update(60);
    EXPECT_TRUE(m_host.lost.empty()) << "60 ms of silence since";
    EXPECT_TRUE(m_child.lost.empty()) << "60 ms of silence since";
    m_host.Update(60);
    m_child.Update(60);
    EXPECT_EQ(m_host.lost, std::vector<int>{1}) << "120 ms of silence";
    EXPECT_EQ(m_child.lost, std::vector<int>{0}) << "120 ms of silence";
}

TEST_F(NetLink, AResetLinkLeavesItsErrorByTheGameState) {
    // States 0 and 1 leave 2059 for a link that was reset, while 2 and 17 leave -1, no error to
    // show.
    struct Case {
        int state;
        int errorCode;
    } cases[] = {{0, 2059}, {1, 2059}, {2, -1}, {17, -1}};
    for (const Case& c : cases) {
        // Held by pointer so that the host can be destroyed in the middle of the test while the
        // child lives on.
        auto host = std::make_unique<CRecorder>(NetLinkLoopback(), "host");
        CRecorder child(NetLinkLoopback(), "guest");
        ASSERT_EQ(host->StartParent(), 0);
        ASSERT_EQ(child.StartChild(HostAt(NetLinkLoopback(), host->m_iListenPort)), 0);
        ASSERT_TRUE(JoinAndGreet(*host, child));
        child.state = c.state;
        host.reset(); // the host's sockets close: its data port refuses from now on
        child.SendData("x", 1, 0);
        // The refusal comes back only in reply to a datagram that was sent, so the child sends
        // again on each pass until it notices.
        ASSERT_TRUE(Pump({&child}, [&] {
            child.SendData("x", 1, 0);
            return !child.lost.empty();
        })) << c.state;
        EXPECT_EQ(child.lost, std::vector<int>{0}) << c.state;
        EXPECT_EQ(child.ErrorWord().GetMultiplayerErrorCode(), c.errorCode) << c.state;
    }
}

TEST_F(NetLink, AHostLosesAChildWhoseDataPortRefuses) {
    Joined();
    // The host is not told by a call; it has to find out from its own sends, which is why the loop
    // keeps sending.
    m_child.Stop();
    ASSERT_TRUE(Pump({&m_host}, [&] {
        m_host.SendData("x", 1, 1);
        return !m_host.lost.empty();
    }));
    EXPECT_EQ(m_host.lost, std::vector<int>{1});
    EXPECT_EQ(m_host.m_iPlayerCount, 1);
    EXPECT_EQ(m_host.ErrorWord().GetMultiplayerErrorCode(), -1) << "only the joining device shows the error";
}

TEST(NetLinkSafety, TestProgramsSweepLoopbackAndTheEnvironmentGivesNothingElse) {
    struct Case {
        const char* value;
        const char* swept;
    } cases[] = {{"127.0.0.1", "127.0.0.1"}, {"127.3.4.5", "127.3.4.5"}, {"10.0.0.1", nullptr}, {"junk", nullptr}};
    // Copied into a string because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string saved = getenv("ELEVEN_MP_LOCAL_IP") ? getenv("ELEVEN_MP_LOCAL_IP") : "";
    EXPECT_EQ(saved, "127.0.0.1") << "every test program sweeps loopback";
    for (const Case& c : cases) {
        setenv("ELEVEN_MP_LOCAL_IP", c.value, 1);
        CGameNetwork link;
        link.SetClock(FakeClock);
        // Loopback addresses are taken over and become the address to sweep from. For the others
        // StartDiscover is not called, since it would go on to read the machine's own address; the
        // test only checks that the field is still empty.
        if (c.swept) {
            ASSERT_EQ(link.StartDiscover(), 1);
            EXPECT_STREQ(link.m_szWifiIP, c.swept);
        } else {
            EXPECT_STREQ(link.m_szWifiIP, "") << c.value << ": the machine's address is read at the start";
        }
    }
    // Puts the loopback address back for the tests that follow in the same process.
    setenv("ELEVEN_MP_LOCAL_IP", saved.c_str(), 1);
}

TEST_F(NetLink, AConnectThatNeverCompletesGivesUpAfterFiveSeconds) {
    // A listener whose queue is full leaves further connects unanswered.
    CRawSocket host(SOCK_STREAM, NetLinkLoopback(1));
    ASSERT_TRUE(host.bound);
    // With a backlog of 0 the one connection made below, which is never accepted, is enough to
    // fill the queue.
    ASSERT_EQ(listen(host.fd, 0), 0);
    const sockaddr_in to = NetLinkAddress(NetLinkLoopback(1), host.Port());
    CRawSocket first(SOCK_STREAM, NetLinkLoopback(1));
    ASSERT_EQ(connect(first.fd, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);

    CRecorder child(NetLinkLoopback(1), "guest");
    ASSERT_EQ(child.StartChild(HostAt(NetLinkLoopback(1), host.Port())), 0);
    // Five frames with real pauses give the kernel the chance to complete the connect. If it did,
    // the child is no longer connecting and the test has nothing to measure.
    for (int frame = 0; frame < 5; ++frame) {
        child.Update(40);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (child.GetJoinState() != CGameNetwork::JOIN_CONNECTING)
        GTEST_SKIP() << "this kernel answered the connect of a full queue";
    // At exactly 5000 ms the child still waits, and the next millisecond ends it.
    g_now += 5000;
    child.Update(40);
    EXPECT_EQ(child.GetJoinState(), CGameNetwork::JOIN_CONNECTING);
    g_now += 1;
    child.Update(40);
    EXPECT_EQ(child.GetJoinState(), CGameNetwork::JOIN_FAILED);
    // Nobody refused this join, so the 2059 of a refusal must not appear; the cause is recorded as
    // no answer.
    EXPECT_EQ(child.ErrorWord().GetMultiplayerErrorCode(), -1);
    EXPECT_EQ(child.GetJoinFailure(), CGameNetwork::JOIN_FAIL_NO_ANSWER);
    EXPECT_EQ(child.lost, std::vector<int>{0});
}
