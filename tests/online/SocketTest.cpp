// The socket: the host cache, connecting, and the HTTP exchange against a scripted loopback peer:
// replies by length, by chunks and cut short, heads in pieces, and the bounds on what a reply may hold.
#include "OnlineFixtures.h"

#include "online/Win32Socket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>
#include <vector>

namespace {

// Plays the owner of an exchange: it supplies the request bytes and records what the socket
// reports. The socket is given a plain pointer to it, so the tests declare it before the socket
// and it is destroyed after it.
class CRecordingRequest : public ZYTPlayerSocketObserver {
public:
    explicit CRecordingRequest(std::string request) : m_request(std::move(request)) {}
    // Points into m_request, which must not change while an exchange is sending it.
    const char* GetRequestData() override { return m_request.data(); }
    int GetRequestLength() override { return static_cast<int>(m_request.size()); }
    void SetResponseData(const char* data, int length) override {
        // Copied at once, so the tests can look at the body after the socket is done with its own
        // buffer.
        m_body.assign(data, static_cast<size_t>(length));
        ++m_deliveries;
    }
    // Called as a reply comes in, once its head is complete. The tests use the growing list as the
    // sign that a block has been read.
    void SetResponseLen(int length) override { m_lengths.push_back(length); }

    std::string m_request;
    std::string m_body;
    // Counted, not just flagged, so that a body handed over twice would show.
    int m_deliveries = 0;
    std::vector<int> m_lengths;
};

const char kRequest[] = "GET http://127.0.0.1/x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// Starts an exchange with the peer and runs it until the request has gone out and the peer has it.
void SendRequest(CWin32Socket& socket, CScriptedPeer& peer) {
    socket.Start();
    // ASSERT macros return from the function they stand in, so this helper has to return void, and
    // a failure here leaves the helper but not the test that called it.
    ASSERT_TRUE(RunUntil([&] { socket.Run(); }, [&] { return socket.GetState() == ZYTPlayerSocket::STATE_WAIT_RESPONSE; }));
    // Accepting this late works because the system completes the connection on the listening port
    // and holds the bytes sent until the peer takes them.
    ASSERT_TRUE(peer.Accept());
    ASSERT_EQ(peer.Read(2000), kRequest);
}

} // namespace

TEST(HostCache, FiveNamesLeaveTheFirstThreeAndTheFifth) {
    CWin32Socket::Startup();
    uint32_t address = 0;
    // A dotted address is answered with 1 on the first call and needs no polling, unlike the name
    // in the background test below.
    for (const char* name : {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"})
        ASSERT_EQ(CWin32Socket::LookupHost(name, &address), 1) << name;
    EXPECT_EQ(CWin32Socket::CachedHost(0), "127.0.0.1");
    EXPECT_EQ(CWin32Socket::CachedHost(1), "127.0.0.2");
    EXPECT_EQ(CWin32Socket::CachedHost(2), "127.0.0.3");
    // The cache has four slots. Once they are full, a new name replaces the last one and the first
    // three stay.
    EXPECT_EQ(CWin32Socket::CachedHost(3), "127.0.0.5");
    EXPECT_EQ(address, htonl(0x7f000005));
    // The fourth is asked for again and takes the last slot.
    ASSERT_EQ(CWin32Socket::LookupHost("127.0.0.4", &address), 1);
    EXPECT_EQ(CWin32Socket::CachedHost(3), "127.0.0.4");
    // An index past the last slot gives an empty string, as an unused slot does.
    EXPECT_EQ(CWin32Socket::CachedHost(4), "");
    CWin32Socket::Clearup();
    EXPECT_EQ(CWin32Socket::CachedHost(0), "");
}

TEST(HostCache, RefusedNamesAddNothing) {
    CWin32Socket::Startup();
    uint32_t address = 0;
    const std::string longName(256, 'a');
    // Anything under the top-level name invalid is refused, whatever its case and with or without
    // a closing dot. Empty names, names with blanks or line ends and a name of 256 characters are
    // refused as well.
    for (const std::string& name : {std::string("config.eleven.invalid"), std::string("X.INVALID."),
                                    std::string("invalid"), std::string(""), std::string("a b"),
                                    std::string("a\r\nb"), longName}) {
        // The very first call already gives -1, so nothing was left running in the background.
        EXPECT_EQ(CWin32Socket::LookupHost(name.c_str(), &address), -1) << name;
        EXPECT_EQ(CWin32Socket::CachedHost(0), "");
    }
    // Kept out of the loop because a std::string cannot be built from a null pointer.
    EXPECT_EQ(CWin32Socket::LookupHost(nullptr, &address), -1);
    CWin32Socket::Clearup();
}

TEST(HostCache, ANameIsLookedUpInTheBackground) {
    CWin32Socket::Startup();
    uint32_t address = 0;
    int found = 0;
    // Polled like the frame would; the answer comes from the machine's own hosts table.
    ASSERT_TRUE(RunUntil([&] { found = CWin32Socket::LookupHost("localhost", &address); }, [&] { return found != 0; }));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(ntohl(address) >> 24, 127u);
    EXPECT_EQ(CWin32Socket::CachedHost(0), "localhost");
    CWin32Socket::Clearup();
}

TEST(Socket, ConnectsInTwoStepsAndFailsOnARefusedPort) {
    CScriptedPeer peer;
    CRecordingRequest request(kRequest);
    CWin32Socket socket("127.0.0.1", peer.Port(), &request);
    socket.Start();
    socket.Run(); // lookup and descriptor
    ASSERT_EQ(socket.GetState(), ZYTPlayerSocket::STATE_CONNECT);
    int result = 0;
    // The call that makes the connection still returns 0. The next one returns 1, once, and later
    // ones 0 again, so 1 marks the moment of connecting and not a lasting state; for that, ask
    // GetConnectState.
    ASSERT_TRUE(RunUntil([&] { result = socket.Connect(); }, [&] { return socket.GetConnectState() == 1; }));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(socket.Connect(), 1);
    EXPECT_EQ(socket.Connect(), 0);
    // A fresh connection has room to send, and the peer has written nothing that could be read.
    EXPECT_EQ(socket.Select(ZYTPlayerSocket::SELECT_WRITE), 1);
    EXPECT_EQ(socket.Select(ZYTPlayerSocket::SELECT_READ), 0);

    CWin32Socket refused("127.0.0.1", 1, &request); // nothing listens on port 1
    refused.Start();
    refused.Run();
    ASSERT_TRUE(RunUntil([&] { refused.Connect(); }, [&] { return refused.GetState() == ZYTPlayerSocket::STATE_ERROR; }));
    EXPECT_EQ(refused.GetConnectState(), ZYTPlayerSocket::CONNECT_FAILED);
    // Failing closes the descriptor as well, so the caller has nothing left to release.
    EXPECT_EQ(refused.GetSocket(), -1);
    // Through the exchange the same failure ends it.
    refused.Start();
    ASSERT_TRUE(RunUntil([&] { refused.Run(); }, [&] { return !refused.IsInProgress(); }));
    EXPECT_EQ(refused.GetState(), ZYTPlayerSocket::STATE_ERROR);
    EXPECT_EQ(refused.GetSocket(), -1);
    // Closing without a descriptor counts as done and may be repeated.
    EXPECT_EQ(refused.CloseSocket(), 1);
    EXPECT_EQ(refused.CloseSocket(), 1);
}

TEST(Socket, ConnectToTakesADottedAddressOrFailsAsARefusal) {
    CScriptedPeer peer;
    CRecordingRequest request(kRequest);
    CWin32Socket socket(nullptr, 0, &request);
    // Without Run there is no lookup step that would make the descriptor, so the test makes it
    // itself.
    ASSERT_EQ(socket.CreateSocket(), 1);
    int result = 0;
    ASSERT_TRUE(RunUntil([&] { result = socket.ConnectTo("127.0.0.1", peer.Port()); },
                         [&] { return socket.GetConnectState() == ZYTPlayerSocket::CONNECT_MADE; }));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(socket.ConnectTo("127.0.0.1", peer.Port()), 1);
    EXPECT_EQ(socket.ConnectTo("127.0.0.1", peer.Port()), 0);

    // ConnectTo looks up no names, so even localhost is refused; an address needs all four
    // numbers, and 65536 is one past the highest port.
    const struct {
        const char* address;
        int port;
    } refused[] = {{"localhost", 80}, {"127.0.0", 80}, {nullptr, 80}, {"127.0.0.1", 0}, {"127.0.0.1", 65536}};
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.address ? r.address : "(null)") + ":" + std::to_string(r.port));
        CWin32Socket other(nullptr, 0, &request);
        ASSERT_EQ(other.CreateSocket(), 1);
        // 0 is also what a connection still being made returns. Only the state tells a refusal
        // from waiting.
        EXPECT_EQ(other.ConnectTo(r.address, r.port), 0);
        EXPECT_EQ(other.GetState(), ZYTPlayerSocket::STATE_ERROR);
        EXPECT_EQ(other.GetConnectState(), ZYTPlayerSocket::CONNECT_FAILED);
        EXPECT_EQ(other.GetSocket(), -1);
    }
}

TEST(Socket, AnInvalidHostFailsWithoutLookup) {
    CRecordingRequest request(kRequest);
    CWin32Socket socket("services.eleven.invalid", 80, &request);
    socket.Start();
    // One run is enough: the lookup refuses the name at once, and no connection is tried.
    socket.Run();
    EXPECT_EQ(socket.GetState(), ZYTPlayerSocket::STATE_ERROR);
    EXPECT_TRUE(socket.IsErrorOccurred());
}

TEST(Socket, RepliesEndByLengthChunksOrClose) {
    // The limit is 1048576 bytes: a Content-Length of 1048577 fails, and so does the chunk size
    // 100001, which is the same number in hexadecimal. A second, different length fails too, and
    // so does a head that never ends.
    const struct {
        const char* name;
        std::vector<std::string> blocks; // written in turn, the client running in between
        // Closing after the head ends a body with what has come so far, such as 40 of 100
        // announced bytes or "hello wo" out of two chunks. Closing inside the head is an error.
        bool close;                      // the peer closes after the blocks
        // 6 is the value held against STATE_DONE below; at 7 the exchange has ended without
        // handing anything over.
        int state;                       // where the exchange ends
        // Chunks are joined without their size lines: 5 bytes of "hello" and 6 of " world" make
        // 11. Whatever follows ";" on a size line is ignored.
        std::string body;
    } cases[] = {
        {"length", {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nServer: t\r\n\r\nhello"}, false, 6, "hello"},
        {"length last", {"HTTP/1.1 200 OK\r\nServer: t\r\nContent-Length: 5\r\n\r\nhello"}, false, 6, "hello"},
        {"length in capitals", {"HTTP/1.1 200 OK\r\nCONTENT-LENGTH: 5\r\n\r\n", "hello"}, false, 6, "hello"},
        {"length, extra bytes dropped", {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nhello"}, false, 6, "hel"},
        {"zero length", {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"}, false, 6, ""},
        {"chunked",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"},
         false, 6, "hello world"},
        {"chunked in pieces, closed",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=1\r\nhel", "lo\r\n6\r\n world\r\n", "0\r\n\r\n"},
         true, 6, "hello world"},
        {"chunked, closed early", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n wo"},
         true, 6, "hello wo"},
        {"closed early", {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(40, 'x')}, true, 6,
         std::string(40, 'x')},
        {"no length, closed", {"HTTP/1.1 200 OK\r\n\r\nf|1|r|s|"}, true, 6, "f|1|r|s|"},
        {"head in pieces", {"HTTP/1.1 200 OK\r\nContent-", "Length: 2\r\n", "\r\nok"}, false, 6, "ok"},
        {"length does not read", {"HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\nhello"}, false, 7, ""},
        {"negative length", {"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello"}, false, 7, ""},
        {"length over the limit", {"HTTP/1.1 200 OK\r\nContent-Length: 1048577\r\n\r\n"}, false, 7, ""},
        {"huge length", {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n"}, false, 7, ""},
        {"two lengths", {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc"}, false, 7, ""},
        {"chunk size does not read", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n"}, false, 7, ""},
        {"chunk over the limit", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100001\r\n"}, false, 7, ""},
        {"chunk without its line end", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabX\r\n0\r\n\r\n"}, false, 7, ""},
        {"closed inside the head", {"HTTP/1.1 200 OK\r\nContent-Le"}, true, 7, ""},
        {"endless head", {"HTTP/1.1 200 OK\r\nX: " + std::string(20000, 'a')}, false, 7, ""},
        {"an error status ends at its head", {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 9\r\n\r\nf|1|r|s|x"},
         false, 6, ""},
        {"an error status with a page still coming", {"HTTP/1.0 404 Not Found\r\n\r\n<html>"}, false, 6, ""},
    };
    CWin32Socket::Startup();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptedPeer peer;
        CRecordingRequest request(kRequest);
        CWin32Socket socket("127.0.0.1", peer.Port(), &request);
        SendRequest(socket, peer);
        for (const std::string& block : c.blocks) {
            const size_t before = request.m_lengths.size();
            // Written one at a time with runs in between, as blocks sent back to back could arrive
            // in a single read and the split would go untested. A block that ends inside the head
            // reports no length, so the wait for it ends by its limit of 200.
            peer.Write(block);
            // Runs until the block has been taken in (or the exchange has ended).
            RunUntil([&] { socket.Run(); }, [&] {
                return request.m_lengths.size() > before || socket.GetState() != ZYTPlayerSocket::STATE_WAIT_RESPONSE;
            }, 200);
        }
        if (c.close)
            peer.Close();
        // Further runs are needed even when all bytes are in, since the body is handed over in a
        // run of its own.
        ASSERT_TRUE(RunUntil([&] { socket.Run(); }, [&] { return !socket.IsInProgress(); }));
        EXPECT_EQ(socket.GetState(), c.state);
        EXPECT_EQ(socket.GetSocket(), -1);
        if (c.state == ZYTPlayerSocket::STATE_DONE) {
            // An empty body is delivered too, once. This covers the error statuses, whose page is
            // dropped although the exchange counts as done.
            EXPECT_EQ(request.m_deliveries, 1);
            EXPECT_EQ(request.m_body, c.body);
        } else {
            EXPECT_EQ(request.m_deliveries, 0);
        }
    }
    CWin32Socket::Clearup();
}

TEST(HttpWire, TheStatusLineGivesItsCodeOrNothing) {
    // The code must be exactly three digits followed by a blank, a line end or the end of the
    // text: "200OK", "20" and "2000 OK" all give 0. The HTTP prefix is case-sensitive and its
    // version needs the dot.
    const struct {
        const char* line;
        int status;
    } cases[] = {
        {"HTTP/1.1 200 OK", 200},
        {"HTTP/1.0 500 Internal Server Error", 500},
        {"HTTP/1.1 404", 404},
        {"HTTP/1.1 503\r\nRetry-After: 5", 503},
        {"HTTP/1.1 200OK", 0},
        {"HTTP/1.1 20", 0},
        {"HTTP/1.1 2000 OK", 0},
        {"HTTP/11 200 OK", 0},
        {"http/1.1 200 OK", 0},
        {"ICY 200 OK", 0},
        {"f|1|r|s", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HttpWire::ParseStatus(c.line, strlen(c.line)), c.status) << c.line;
}

TEST(Socket, ABodyByLengthIsHandedOverOneRunAfterItsLastBytes) {
    CScriptedPeer peer;
    CRecordingRequest request(kRequest);
    CWin32Socket socket("127.0.0.1", peer.Port(), &request);
    SendRequest(socket, peer);
    // The head in two pieces: nothing is reported before its empty line has come.
    peer.Write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n");
    // The condition is never true, so this runs for its whole limit and gives an early report the
    // chance to show up.
    RunUntil([&] { socket.Run(); }, [] { return false; }, 30);
    EXPECT_TRUE(request.m_lengths.empty());
    peer.Write("\r\nhello");
    ASSERT_TRUE(RunUntil([&] { socket.Run(); }, [&] { return socket.GetState() != ZYTPlayerSocket::STATE_WAIT_RESPONSE; }));
    // All bytes are in but the observer has not been given them; a caller that waits for the body
    // must keep running until STATE_DONE.
    EXPECT_EQ(socket.GetState(), ZYTPlayerSocket::STATE_COMPLETE);
    EXPECT_EQ(request.m_deliveries, 0);
    socket.Run();
    EXPECT_EQ(socket.GetState(), ZYTPlayerSocket::STATE_DONE);
    EXPECT_EQ(request.m_body, "hello");
    // A finished exchange stays finished.
    socket.Cancel();
    EXPECT_EQ(socket.GetState(), ZYTPlayerSocket::STATE_DONE);
}

TEST(Socket, CancelWhileWaitingClosesTheDescriptor) {
    CScriptedPeer peer;
    CRecordingRequest request(kRequest);
    CWin32Socket socket("127.0.0.1", peer.Port(), &request);
    SendRequest(socket, peer);
    // Unlike after STATE_DONE, where Cancel changes nothing, an exchange still waiting is ended
    // here and its descriptor closed.
    socket.Cancel();
    EXPECT_EQ(socket.GetState(), ZYTPlayerSocket::STATE_CANCELLED);
    EXPECT_EQ(socket.GetSocket(), -1);
    EXPECT_FALSE(socket.IsInProgress());
}

TEST(Socket, ALargeRequestGoesOutInBlocksOf2048) {
    CScriptedPeer peer;
    CRecordingRequest request(std::string(5000, 'q'));
    CWin32Socket socket("127.0.0.1", peer.Port(), &request);
    socket.Start();
    // Stops as soon as sending is the next step, so the loop below sees every block go out.
    ASSERT_TRUE(RunUntil([&] { socket.Run(); }, [&] { return socket.GetState() == ZYTPlayerSocket::STATE_SEND_REQUEST; }));
    std::vector<int> percentages;
    ASSERT_TRUE(RunUntil([&] {
        int before = socket.GetSendPercentage();
        socket.Run();
        if (socket.GetSendPercentage() != before)
            percentages.push_back(socket.GetSendPercentage());
    }, [&] { return socket.GetState() != ZYTPlayerSocket::STATE_SEND_REQUEST; }));
    // Each run sends one block, and the percentage is cut to a whole number: 2048 of 5000 is
    // 40.96, 4096 is 81.92, and the last 904 bytes make 100.
    EXPECT_EQ(percentages, (std::vector<int>{40, 81, 100}));
    ASSERT_TRUE(peer.Accept());
    std::string got;
    // TCP keeps no block borders, so the pieces are gathered until all 5000 bytes are there or a
    // read comes back empty.
    while (got.size() < 5000) {
        std::string more = peer.Read(2000);
        if (more.empty())
            break;
        got += more;
    }
    EXPECT_EQ(got, std::string(5000, 'q'));
}

TEST(Socket, ABodyOverItsLimitFails) {
    CScriptedPeer peer;
    CRecordingRequest request(kRequest);
    CWin32Socket socket("127.0.0.1", peer.Port(), &request);
    socket.SetResponseLimit(10);
    SendRequest(socket, peer);
    // No length is announced, so the limit of 10 can only be noticed as the 11 bytes come in.
    // Without the limit, the close that follows would end this body normally.
    peer.Write("HTTP/1.1 200 OK\r\n\r\n" + std::string(11, 'x'));
    peer.Close();
    ASSERT_TRUE(RunUntil([&] { socket.Run(); }, [&] { return !socket.IsInProgress(); }));
    EXPECT_EQ(socket.GetState(), ZYTPlayerSocket::STATE_ERROR);
    EXPECT_EQ(request.m_deliveries, 0);
}
