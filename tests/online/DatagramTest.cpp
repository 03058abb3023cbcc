// The socket's datagram, bind, listen and accept operations and the local address, all between
// sockets of the test's own on 127.0.0.1. No broadcast is ever sent.
#include "OnlineFixtures.h"

#include "online/Win32Socket.h"
#include "online/XPPorting.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Drives CWin32Socket objects through creating, binding, sending, receiving and accepting, and
// checks each answer against what the system itself says about the descriptor through fcntl and
// getsockopt. Ports are chosen by the system, so a test reads the number back from Bind or
// GetSocketPort and passes it on to SendTo or connect. The sockets do not block, so a receive or
// accept that must succeed is repeated by RunUntil until the answer is something other than "not
// yet". Descriptor numbers are reused after a close, so an open number alone does not prove that
// the old descriptor survived.
bool IsOpen(int descriptor) { return descriptor >= 0 && fcntl(descriptor, F_GETFD) != -1; }

// Answers -1 when the option cannot be read, so a closed descriptor matches none of the expected
// values. It fits int options only; a timeval option such as SO_RCVTIMEO has to be read
// separately.
int SocketOption(int descriptor, int option) {
    int value = 0;
    socklen_t size = sizeof(value);
    return getsockopt(descriptor, SOL_SOCKET, option, &value, &size) == 0 ? value : -1;
}

// A UDP socket bound to a port of the system's choice on 127.0.0.1.
std::unique_ptr<CWin32Socket> LoopbackDatagram() {
    auto socket = std::make_unique<CWin32Socket>(nullptr, 0, nullptr);
    // Port 0 lets the system pick, and Bind answers with the port it got, so 0 or less means
    // failure. Callers must check for null before using the socket.
    if (!socket->CreateUdpSocket() || socket->Bind("127.0.0.1", 0) <= 0)
        return nullptr;
    return socket;
}

} // namespace

TEST(Datagram, CreateMakesTheKindAskedForAndClosesTheOldDescriptor) {
    const struct {
        const char* name;
        // A pointer to member lets both kinds run through the same checks. The call needs the
        // parentheses in (socket.*c.create)() because a call binds tighter than .* does.
        int (CWin32Socket::*create)();
        int type;
        int systemType;
    } cases[] = {
        {"tcp", &CWin32Socket::CreateTcpSocket, ZYTPlayerSocket::SOCKET_STREAM, SOCK_STREAM},
        {"udp", &CWin32Socket::CreateUdpSocket, ZYTPlayerSocket::SOCKET_DATAGRAM, SOCK_DGRAM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CWin32Socket socket(nullptr, 0, nullptr);
        ASSERT_EQ((socket.*c.create)(), 1);
        int first = socket.GetSocket();
        EXPECT_EQ(socket.GetSocketType(), c.type);
        EXPECT_EQ(SocketOption(first, SO_TYPE), c.systemType);
        // The would-block answers the other tests wait for depend on this flag being set by the
        // create call itself.
        EXPECT_TRUE(fcntl(first, F_GETFL) & O_NONBLOCK);
        // A second create replaces the descriptor instead of leaking it.
        ASSERT_EQ((socket.*c.create)(), 1);
        // The new descriptor may get the number just freed. If first was 5 and the socket holds 5
        // again, nothing leaked; only an open 5 beside a different current number is a leak.
        EXPECT_FALSE(IsOpen(first) && first != socket.GetSocket());
    }
    // The raw kind needs a privilege: either it is made, or nothing changes.
    CWin32Socket raw(nullptr, 0, nullptr);
    if (raw.CreateIcmpSocket()) {
        EXPECT_EQ(raw.GetSocketType(), ZYTPlayerSocket::SOCKET_DATAGRAM);
    } else {
        EXPECT_EQ(raw.GetSocket(), -1);
        EXPECT_EQ(raw.GetSocketType(), ZYTPlayerSocket::SOCKET_NONE);
    }
}

TEST(Datagram, CloseSocketTwiceClosesOnce) {
    CWin32Socket socket(nullptr, 0, nullptr);
    ASSERT_EQ(socket.CreateUdpSocket(), 1);
    int descriptor = socket.GetSocket();
    EXPECT_EQ(socket.CloseSocket(), 1);
    // The stored number must be gone after the close, because the second CloseSocket below would
    // otherwise act on a number that now belongs to someone else.
    EXPECT_EQ(socket.GetSocket(), -1);
    EXPECT_FALSE(IsOpen(descriptor));
    // The number is free again and is taken by the next open; a second close must leave it alone.
    int reused = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(reused, 0);
    // Closing with nothing open also answers 1, so the result does not tell whether a descriptor
    // was really closed.
    EXPECT_EQ(socket.CloseSocket(), 1);
    EXPECT_TRUE(IsOpen(reused));
    close(reused);
}

TEST(Datagram, SendToAndReceiveWithTheSender) {
    auto receiver = LoopbackDatagram();
    auto sender = LoopbackDatagram();
    ASSERT_TRUE(receiver && sender);
    char buffer[64] = {};
    // An empty queue has its own answer, different from the -1 of a socket without a descriptor.
    // The loops below rely on that difference to keep waiting.
    EXPECT_EQ(receiver->RecvFrom(buffer, sizeof(buffer)), ZYTPlayerSocket::kWouldBlock);

    const char message[] = "hello\0|x"; // datagrams are bytes, not texts
    // The length 8 counts five letters, the zero byte, the bar and the x; the array's own
    // terminator is the ninth byte and is not sent.
    ASSERT_EQ(sender->SendTo(message, 8, "127.0.0.1", receiver->GetSocketPort()), 8);
    int got = ZYTPlayerSocket::kWouldBlock;
    char* address = nullptr;
    int port = 0;
    // The first lambda acts and the second decides. An error also differs from kWouldBlock and
    // ends the wait, and the length check that follows then reports it.
    ASSERT_TRUE(RunUntil([&] { got = receiver->RecvFromUnkownIP(buffer, sizeof(buffer), &address, &port); },
                         [&] { return got != ZYTPlayerSocket::kWouldBlock; }));
    ASSERT_EQ(got, 8);
    // Both strings are built with an explicit length, so the comparison continues past the zero
    // byte instead of stopping at "hello".
    EXPECT_EQ(std::string(buffer, 8), std::string(message, 8));
    ASSERT_NE(address, nullptr);
    EXPECT_STREQ(address, "127.0.0.1");
    EXPECT_EQ(port, sender->GetSocketPort());
    // The sender's address is allocated for the caller, who has to release it with XP_API_FREE.
    XP_API_FREE(address);

    // Nothing waiting: no address is handed out.
    address = reinterpret_cast<char*>(buffer);
    // Both outputs start with values that are neither null nor 0, so the checks below prove that
    // the call clears them itself.
    port = 7;
    EXPECT_EQ(receiver->RecvFromUnkownIP(buffer, sizeof(buffer), &address, &port), ZYTPlayerSocket::kWouldBlock);
    EXPECT_EQ(address, nullptr);
    EXPECT_EQ(port, 0);

    // RecvFrom takes the datagram and drops the sender; a short buffer takes what fits.
    ASSERT_EQ(sender->SendTo("abcdef", 6, "127.0.0.1", receiver->GetSocketPort()), 6);
    // The variable still holds 8 from the first receive; without the reset the wait's condition
    // would already be true.
    got = ZYTPlayerSocket::kWouldBlock;
    ASSERT_TRUE(RunUntil([&] { got = receiver->RecvFrom(buffer, 4); }, [&] { return got != ZYTPlayerSocket::kWouldBlock; }));
    // Only 4 of the 6 bytes fit. The rest of a datagram is discarded, so "ef" does not come back
    // with a later receive.
    EXPECT_EQ(got, 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
}

TEST(Datagram, SendToRefusesWhatIsNotAnAddressOrPort) {
    auto socket = LoopbackDatagram();
    ASSERT_TRUE(socket);
    // The target is the socket's own port, so a datagram sent by mistake would land in its own
    // queue. The row with 65536 + port depends on this: cut to 16 bits, 65536 + 40000 is 40000
    // again and the datagram would arrive.
    int port = socket->GetSocketPort();
    const struct {
        const char* name;
        const char* data;
        int length;
        const char* address;
        int port;
    } cases[] = {
        {"null address", "x", 1, nullptr, port},
        {"a name", "x", 1, "localhost", port},
        {"empty", "x", 1, "", port},
        {"three parts", "x", 1, "127.0.1", port},
        {"part over 255", "x", 1, "127.0.0.256", port},
        {"port 0", "x", 1, "127.0.0.1", 0},
        {"port over 65535", "x", 1, "127.0.0.1", 65536 + port},
        {"negative length", "x", -1, "127.0.0.1", port},
        {"null data", nullptr, 4, "127.0.0.1", port},
    };
    for (const auto& c : cases)
        EXPECT_EQ(socket->SendTo(c.data, c.length, c.address, c.port), -1) << c.name;
    char buffer[8];
    // The -1 answers alone would not show that nothing left the socket; an empty queue does.
    EXPECT_EQ(socket->RecvFrom(buffer, sizeof(buffer)), ZYTPlayerSocket::kWouldBlock);

    // Without a descriptor nothing is sent and nothing received.
    CWin32Socket closed(nullptr, 0, nullptr);
    EXPECT_EQ(closed.SendTo("x", 1, "127.0.0.1", port), -1);
    // This is the one call to SendBroadcast, made on an object without a descriptor, so no packet
    // can go out.
    EXPECT_EQ(closed.SendBroadcast("x", 1, port), -1);
    EXPECT_EQ(closed.RecvFrom(buffer, sizeof(buffer)), -1);
    EXPECT_EQ(closed.GetSocketPort(), -1);
    EXPECT_EQ(closed.Bind("127.0.0.1", 0), -1);
    // Listen reports success as 0, unlike the create calls, which report it as 1, so any other
    // value counts as a refusal here.
    EXPECT_NE(closed.Listen(1), 0);
    EXPECT_EQ(closed.Accept(), nullptr);
}

TEST(Datagram, BroadcastOptionIsSetButNothingIsSent) {
    CWin32Socket socket(nullptr, 0, nullptr);
    EXPECT_EQ(socket.SetBroadcast(), -1);
    ASSERT_EQ(socket.CreateUdpSocket(), 1);
    // The option is off after the create, so the 1 read below can only come from SetBroadcast.
    EXPECT_EQ(SocketOption(socket.GetSocket(), SO_BROADCAST), 0);
    EXPECT_EQ(socket.SetBroadcast(), 0);
    EXPECT_EQ(SocketOption(socket.GetSocket(), SO_BROADCAST), 1);
}

TEST(Datagram, SetNonBlockingOnATakenDescriptor) {
    CWin32Socket socket(nullptr, 0, nullptr);
    // Success is 1 and failure 0 here, while SetBroadcast answers 0 and -1; the two results must
    // not be tested the same way.
    EXPECT_EQ(socket.SetNonBlocking(), 0);
    int blocking = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(blocking, 0);
    // SetSocket hands the descriptor over. The test must not close it as well, or the number would
    // be closed twice.
    socket.SetSocket(blocking);
    EXPECT_EQ(socket.SetNonBlocking(), 1);
    EXPECT_TRUE(fcntl(blocking, F_GETFL) & O_NONBLOCK);
    timeval limit{};
    socklen_t size = sizeof(limit);
    ASSERT_EQ(getsockopt(blocking, SOL_SOCKET, SO_RCVTIMEO, &limit, &size), 0);
    // SetNonBlocking also puts a receive limit of 30 seconds on the descriptor. A new socket has 0
    // there, which means no limit.
    EXPECT_EQ(limit.tv_sec, 30);
    // The socket owns the descriptor now and closes it when it goes.
}

TEST(Bind, PortsInUseAndAddressesThatCannotBeBound) {
    for (bool stream : {true, false}) {
        SCOPED_TRACE(stream ? "tcp" : "udp");
        auto create = [&](CWin32Socket& s) { return stream ? s.CreateTcpSocket() : s.CreateUdpSocket(); };
        // Find a port whose next port is free, so that the answer is exact (bounded tries).
        CWin32Socket holder(nullptr, 0, nullptr);
        int held = -1;
        // Each retry calls create on the same holder, which gives up its old descriptor and port.
        // The probe closes at the end of each round, so the next port is free again when the loop
        // ends.
        for (int attempt = 0; attempt < 20 && held < 0; ++attempt) {
            ASSERT_EQ(create(holder), 1);
            int port = holder.Bind("127.0.0.1", 0);
            ASSERT_GT(port, 0);
            CWin32Socket probe(nullptr, 0, nullptr);
            ASSERT_EQ(create(probe), 1);
            // Bind moves on to a later port when the wanted one is taken, so only an exact answer
            // proves that port + 1 was free. With port 41000, an answer of 41002 means 41001 was
            // busy and the round is repeated. The comparison with 65535 comes first and keeps
            // 65536 out of Bind.
            if (port < 65535 && probe.Bind("127.0.0.1", port + 1) == port + 1)
                held = port;
        }
        ASSERT_GT(held, 0);
        if (stream) {
            // On Linux a listening TCP port refuses a second bind even when both sockets allow
            // address reuse, so the port is surely taken.
            ASSERT_EQ(holder.Listen(4), 0);
        }

        CWin32Socket socket(nullptr, 0, nullptr);
        ASSERT_EQ(create(socket), 1);
        // With 41000 held, asking for 41000 binds 41001. A caller must therefore use the returned
        // port and not the one it asked for.
        EXPECT_EQ(socket.Bind("127.0.0.1", held), held + 1);
        EXPECT_EQ(socket.GetSocketPort(), held + 1);
    }

    const struct {
        const char* name;
        const char* address;
        int port;
    } refused[] = {
        {"not an address", "localhost", 0},
        {"address of no interface here", "192.0.2.1", 40000}, // every port is tried, none binds
        {"negative port", "127.0.0.1", -1},
        {"port over 65535", "127.0.0.1", 65536},
    };
    for (const auto& c : refused) {
        // Each row gets a new socket, so no bind carries over from the row before.
        CWin32Socket socket(nullptr, 0, nullptr);
        ASSERT_EQ(socket.CreateUdpSocket(), 1);
        EXPECT_EQ(socket.Bind(c.address, c.port), -1) << c.name;
    }
}

TEST(Listen, AcceptWrapsThePeer) {
    CWin32Socket server(nullptr, 0, nullptr);
    ASSERT_EQ(server.CreateTcpSocket(), 1);
    int port = server.Bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    ASSERT_EQ(server.Listen(4), 0);
    EXPECT_EQ(server.Accept(), nullptr); // nobody waits: no wait either

    // The client is a plain blocking system socket, so the accepted peer is checked against an end
    // that does not use the class, and connect and read simply wait for their result.
    int client = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(client, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The system completes the connection from the listen queue, so connect returns before Accept
    // has been called.
    ASSERT_EQ(connect(client, reinterpret_cast<const sockaddr*>(&target), sizeof(target)), 0);
    sockaddr_in local{};
    socklen_t size = sizeof(local);
    // The system chose the client's port at connect; it is read here to compare with what Accept
    // reports about the peer.
    ASSERT_EQ(getsockname(client, reinterpret_cast<sockaddr*>(&local), &size), 0);

    std::unique_ptr<ZYTPlayerSocket> peer;
    ASSERT_TRUE(RunUntil([&] { peer = server.Accept(); }, [&] { return peer != nullptr; }));
    ASSERT_NE(peer->GetAcceptIP(), nullptr);
    EXPECT_STREQ(peer->GetAcceptIP(), "127.0.0.1");
    EXPECT_EQ(peer->GetAcceptPort(), ntohs(local.sin_port));
    EXPECT_EQ(peer->GetSocketType(), ZYTPlayerSocket::SOCKET_STREAM);
    // An accepted connection keeps the listening port as its local port, while GetAcceptPort gives
    // the port at the far end.
    EXPECT_EQ(peer->GetSocketPort(), port);
    EXPECT_EQ(peer->GetHost(), nullptr);

    // The wrapped descriptor carries the connection both ways.
    ASSERT_EQ(write(client, "ping", 4), 4);
    char buffer[8] = {};
    int got = ZYTPlayerSocket::kWouldBlock;
    ASSERT_TRUE(RunUntil([&] { got = peer->Recv(buffer, sizeof(buffer)); }, [&] { return got != ZYTPlayerSocket::kWouldBlock; }));
    // A negative result passed as a length would turn into a huge size, so it is replaced by 0 and
    // the comparison fails in the normal way.
    EXPECT_EQ(std::string(buffer, got > 0 ? got : 0), "ping");
    EXPECT_EQ(peer->Send("pong", 4), 4);
    EXPECT_EQ(read(client, buffer, sizeof(buffer)), 4);
    EXPECT_EQ(std::string(buffer, 4), "pong");
    // The number has to be saved first, because the wrapper is gone after the reset that should
    // close it.
    int accepted = peer->GetSocket();
    peer.reset();
    EXPECT_FALSE(IsOpen(accepted) && accepted != client);
    close(client);
}

TEST(LocalAddress, NameAndAddressOfThisMachine) {
    CWin32Socket socket(nullptr, 0, nullptr);
    // An invalid non-null start value makes a call that leaves the output untouched fail the
    // comparison with the returned pointer.
    char* name = reinterpret_cast<char*>(1);
    char* returned = socket.GetHostName(&name);
    ASSERT_NE(returned, nullptr);
    // Both pointers are the same allocation, so it is freed once.
    EXPECT_EQ(returned, name);
    char expected[256] = {};
    // Leaving out the last byte keeps the array terminated even if the name is cut.
    gethostname(expected, sizeof(expected) - 1);
    EXPECT_STREQ(name, expected);
    XP_API_FREE(name);

    std::string address = socket.GetSocketAddr();
    in_addr parsed{};
    // The address differs from machine to machine, so only its form as dotted IPv4 text is
    // checked.
    ASSERT_EQ(inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
    char target[INET_ADDRSTRLEN] = "junk";
    EXPECT_EQ(socket.GetLocalIP(target, sizeof(target)), 1);
    EXPECT_EQ(address, target);
    // A target too small for the text gets nothing rather than a cut address.
    char small[4] = "xyz";
    EXPECT_EQ(socket.GetLocalIP(small, sizeof(small)), 0);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(socket.GetLocalIP(nullptr, 16), 0);
}
