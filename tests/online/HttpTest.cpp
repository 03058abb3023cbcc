// The request builder: the five kinds of request byte for byte as the test server receives them, and
// the texts refused before anything is sent.
#include "OnlineFixtures.h"

#include "online/PlayerHttp.h"
#include "online/Win32Socket.h"
#include "online/XPPorting.h"
#include "tools/svc-server/SvcServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Sends requests from a client object to a server in the same process and compares the raw text
// the server recorded with the expected bytes. A send call only starts a request; Exchange then
// advances client and server in turn until the client is idle, so every accepted request has to be
// followed by an Exchange before its result is read. The host and URL are built from the port the
// server got, so the server has to start first. The refusal tests need no exchange, because the
// send call itself answers false and leaves the client idle.
class HttpRequests : public ::testing::Test {
protected:
    void SetUp() override {
        CWin32Socket::Startup();
        ASSERT_TRUE(m_server.Start(0));
        m_server.SetReply("1", "f|1|r|s|");
        m_host = "127.0.0.1:" + std::to_string(m_server.Port());
        m_url = "http://" + m_host + "/svc.php";
    }
    void TearDown() override { CWin32Socket::Clearup(); }

    // Runs the exchange to its end; the raw request the server received, or "<none>".
    std::string Exchange(ZYTPlayerHttp& http) {
        // The server's list grows over a test, so the count taken beforehand tells a new request
        // from the last one of an earlier exchange.
        size_t before = m_server.Requests().size();
        // EXPECT is needed here, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(RunUntil([&] {
            http.UpdateRequest();
            m_server.Poll(0);
        }, [&] { return !http.IsInProgress(); }));
        return m_server.Requests().size() > before ? m_server.Requests().back().raw : "<none>";
    }

    CSvcServer m_server;
    std::string m_host, m_url;
};

} // namespace

TEST_F(HttpRequests, GoOutByteForByte) {
    ZYTPlayerHttp http(m_host.c_str(), "5", "/svc.php");
    ASSERT_TRUE(http.sendByGet(m_url.c_str(), "b=abc"));
    EXPECT_EQ(Exchange(http), "GET " + m_url + "?b=abc&v=5 HTTP/1.1\r\nHost: " + m_host + "\r\n\r\n");
    EXPECT_FALSE(http.IsSendByPost());

    // The same object is used again after each finished exchange, which also shows that nothing of
    // the earlier request leaks into the next.
    ASSERT_TRUE(http.sendByGetWithNoVer(m_url.c_str(), "b=abc"));
    EXPECT_EQ(Exchange(http), "GET " + m_url + "?b=abc HTTP/1.1\r\nHost: " + m_host + "\r\n\r\n");

    std::string body = "b=abc";
    // The body is passed by reference and comes back with the version appended, so it must be a
    // named string. The length 9 in the header counts the text after that: 5 bytes of "b=abc" and
    // 4 of "&v=5".
    ASSERT_TRUE(http.sendByPost(m_url.c_str(), body));
    EXPECT_EQ(body, "b=abc&v=5");
    EXPECT_TRUE(http.IsSendByPost());
    EXPECT_EQ(Exchange(http), "POST " + m_url + " HTTP/1.1\r\nHost: " + m_host +
                                  "\r\nContent-type: application/x-www-form-urlencoded\r\nContent-length: 9\r\n\r\n"
                                  "b=abc&v=5");

    std::string query = "b=abc";
    std::string data(1000, '\x7f');
    int length = static_cast<int>(data.size());
    // The length goes in as the size of the data, 1000, and comes back as the size of the whole
    // request, headers included.
    ASSERT_TRUE(http.sendVideoByPost(m_url.c_str(), query, data.data(), length, "x"));
    std::string raw = Exchange(http);
    EXPECT_EQ(query, "b=abc&v=5");
    EXPECT_EQ(static_cast<int>(raw.size()), length);
    // The 1138 is made of 110 bytes of part header, 1000 of data and 28 of closing line with its
    // line breaks.
    const std::string head = "POST " + m_url + "?b=abc&v=5 HTTP/1.1\r\nHost: " + m_host +
                             "\r\nAccept: */*\r\nContent-Type: multipart/form-data; boundary=----FX_QMUZ_CHXB_EOQ\r\n"
                             "Content-length: 1138\r\nProxy-Connection: Keep-Alive\r\nPragma: no-cache\r\n\r\n";
    // The boundary is declared with four dashes and each delimiter puts two more in front, hence
    // six here; the closing line adds another two at its end.
    const std::string part = "------FX_QMUZ_CHXB_EOQ\r\nContent-Disposition: form-data; name=\"file\"; "
                             "filename=\"x\"\r\nContent-Type: video/avi\r\n\r\n";
    EXPECT_EQ(part.size(), 110u);
    EXPECT_EQ(raw, head + part + data + "\r\n------FX_QMUZ_CHXB_EOQ--\r\n");

    // An end equal to the start asks for everything from byte 100 on. An end beyond the start
    // gives a closed range, and a start of -1 sends no Range line at all.
    ASSERT_TRUE(http.downloadFile(m_host.c_str(), "/f.bin", nullptr, nullptr, 100, 100));
    EXPECT_EQ(Exchange(http), "GET /f.bin HTTP/1.1\r\nHost:" + m_host +
                                  "\r\nAccept:*/*\r\nUser-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\n"
                                  "Connection:Keep-Alive\r\nRange: bytes=100-\r\n\r\n");
    // The cookie text c1 goes out with a 0 in front of it, and the Referer line appears only when
    // one is passed.
    ASSERT_TRUE(http.downloadFile(m_host.c_str(), "/f.bin", "c1", "http://r/", 5, 9));
    EXPECT_EQ(Exchange(http), "GET /f.bin HTTP/1.1\r\nHost:" + m_host +
                                  "\r\nReferer:http://r/\r\nAccept:*/*\r\nUser-Agent:Mozilla/4.0 (compatible; MSIE "
                                  "5.00; Windows 98)\r\nConnection:Keep-Alive\r\nSet Cookie:0c1\r\nRange: bytes=5-9\r\n\r\n");
    ASSERT_TRUE(http.downloadFile(m_host.c_str(), "/f.bin", nullptr, nullptr, -1, 0));
    EXPECT_EQ(Exchange(http).find("Range"), std::string::npos);

    CHTTPLauncher launcher(m_host.c_str(), nullptr, nullptr);
    // The launcher sends the URL as it stands and adds neither a query nor a version.
    ASSERT_TRUE(launcher.sendByGet((m_url + "?feed=2").c_str()));
    EXPECT_EQ(Exchange(launcher), "GET " + m_url + "?feed=2 HTTP/1.1\r\nHost: " + m_host + "\r\n\r\n");
}

TEST_F(HttpRequests, TheBodyStaysUntilTheNextRequest) {
    ZYTPlayerHttp http(m_host.c_str(), "5", "/svc.php");
    char* blob = SSEncDec_String2Blob("f|1|");
    ASSERT_TRUE(http.sendByGet(m_url.c_str(), (std::string("b=") + blob).c_str()));
    // The blob was copied into the query string, so it can go at once. That string dies with its
    // statement too, so the request cannot depend on it afterwards.
    XP_API_FREE(blob);
    Exchange(http);
    ASSERT_NE(http.GetResponse(), nullptr);
    EXPECT_EQ(http.GetResponseLen(), static_cast<int>(strlen(http.GetResponse())));
    ASSERT_TRUE(http.sendByGet(m_url.c_str(), "b=x"));
    // The old body goes when the next request starts, before any polling, so a caller has to copy
    // what it still needs.
    EXPECT_EQ(http.GetResponse(), nullptr);
    EXPECT_EQ(http.GetResponseLen(), 0);

    // A request that fails keeps no body.
    ZYTPlayerHttp nowhere("127.0.0.1:1", "5", "/svc.php");
    // The send is accepted although nobody is expected to listen on port 1; the failure only shows
    // once the exchange has run.
    ASSERT_TRUE(nowhere.sendByGet("http://127.0.0.1:1/svc.php", "b=abc"));
    Exchange(nowhere);
    EXPECT_TRUE(nowhere.IsErrorOccurred());
    EXPECT_EQ(nowhere.GetResponse(), nullptr);
    EXPECT_EQ(nowhere.GetResponseLen(), 0);
}

TEST_F(HttpRequests, TextsThatWouldChangeTheRequestAreRefused) {
    ZYTPlayerHttp http(m_host.c_str(), "5", "/svc.php");
    // 256 characters are one more than a host may have.
    const std::string longHost = "http://" + std::string(256, 'h') + "/svc.php";
    // The query alone is 1002 bytes, so the method and the URL in front of it carry the request
    // past 1024.
    const std::string longQuery = "b=" + std::string(1000, 'a');
    const struct {
        const char* name;
        const char* url;
        const char* query;
    } cases[] = {
        {"no url", nullptr, "b=abc"},
        {"no query", m_url.c_str(), nullptr},
        {"no host", "svc.php", "b=abc"},
        {"empty host", "http:///svc.php", "b=abc"},
        {"host over 255", longHost.c_str(), "b=abc"},
        {"line break in the url", "http://127.0.0.1/a\r\nX: y", "b=abc"},
        {"blank in the query", m_url.c_str(), "b=a c"},
        {"line break in the query", m_url.c_str(), "b=a\r\n"},
        {"over 1024 bytes", m_url.c_str(), longQuery.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(http.sendByGet(c.url, c.query));
        EXPECT_FALSE(http.sendByGetWithNoVer(c.url, c.query));
        // A refusal leaves the object idle, so the same one can serve the next row.
        EXPECT_FALSE(http.IsInProgress());
    }
    std::string body = "b=abc";
    EXPECT_FALSE(http.sendByPost("http://127.0.0.1/a b", body));
    // The text is checked before the version is appended; otherwise the caller would hold a
    // changed body for a request that never went out.
    EXPECT_EQ(body, "b=abc") << "a refused body is left as it was";
    std::string query = "b=abc";
    int length = 3;
    // A quote would end the file name inside its quoted header value, and the line break in the
    // next call would start a new header line.
    EXPECT_FALSE(http.sendVideoByPost(m_url.c_str(), query, "abc", length, "a\"b"));
    EXPECT_FALSE(http.sendVideoByPost(m_url.c_str(), query, "abc", length, "a\r\nb"));
    EXPECT_EQ(query, "b=abc");
    EXPECT_FALSE(http.downloadFile(m_host.c_str(), "/f bin", nullptr, nullptr, -1, 0));
    EXPECT_FALSE(http.downloadFile(m_host.c_str(), "/f", "c\r\nX: 1", nullptr, -1, 0));
    EXPECT_FALSE(http.IsInProgress());

    // A version from the configuration that holds a blank cannot reach the request line either.
    ZYTPlayerHttp odd(m_host.c_str(), "5 HTTP/1.0", "/svc.php");
    // Appended to the query, this version would put a second protocol text, separated by a blank,
    // into the request line.
    EXPECT_FALSE(odd.sendByGet(m_url.c_str(), "b=abc"));
}
