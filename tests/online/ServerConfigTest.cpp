// The configuration component: its bootstrap file, the request and reply, the cache file it writes
// and reads back, the cache standing in for a server that does not answer, and the date check.
#include "OnlineFixtures.h"

#include "core/Version.h"
#include "online/ServerConfig.h"
#include "online/Win32Socket.h"
#include "tools/svc-server/SvcServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Together these three pairs are what makes a cache file count: the cache test below is served
// from them, and a file holding XplayerURL alone is turned down.
const char kComplete[] = "XplayerURL: http://127.0.0.1:9/svc.php\r\nXPPHPVerNo: 5\r\ntype: 1\r\n";

// The configuration under test is static state of the class, reached without an object, so it
// would leak from one test into the next. It is therefore forgotten both before and after each
// test.
class ServerConfig : public ::testing::Test {
protected:
    void SetUp() override {
        ZYTPlayerSereverConfig::ForgetConfiguration();
        CWin32Socket::Startup();
        ASSERT_TRUE(m_server.Start(0));
        // Written only after Start, because the server is started on port 0 and the port it really
        // got is known from then on.
        m_folders.WriteAsset("oconf.bar", "QPX: 1101\nConfigURL: 127.0.0.1:" + std::to_string(m_server.Port()) + "\n");
    }
    // Runs even when an ASSERT has left the test body early, which is why the static state is
    // cleared here and not at the end of each test.
    void TearDown() override {
        CWin32Socket::Clearup();
        ZYTPlayerSereverConfig::ForgetConfiguration();
    }

    // Sends the configuration request and runs the component until it reports; its outcomes.
    std::vector<Outcome> Request(int expectedResult = 0) {
        // A new component for each call: what one call leaves for the next lies in the static
        // table, the cache file or the server, not in this object.
        ZYTPlayerSereverConfig component(g_szVersion);
        CRecordingObserver observer;
        component.RegisterObserver(&observer);
        // 99 is none of the results expected in these tests (0, 1 and -1), so a call that never
        // writes its result fails the check.
        int result = 99;
        component.SendGetServerConfig(result);
        EXPECT_EQ(result, expectedResult);
        // Only 0 means that a request is under way. After 1 (already loaded) or -1 (no usable
        // bootstrap file) the loop would wait for an outcome that does not come.
        if (result == 0)
            RunUntil([&] {
                // Component and server take turns in the same thread, so both have to be driven
                // from this step.
                component.Update();
                m_server.Poll(0);
            }, [&] { return !observer.m_outcomes.empty(); });
        return observer.m_outcomes;
    }

    CTempFolders m_folders;
    CSvcServer m_server;
};

} // namespace

TEST_F(ServerConfig, ASuccessFillsTheTableAndWritesTheCache) {
    // After the head f|1|r|s the fields pair up as key and value. The type key comes twice, 2 and
    // then 3, Empty has an empty value, and the last pair ends without a closing bar; each of
    // these is checked below.
    m_server.SetReply("1", "f|1|r|s|configured|0|XplayerURL|http://127.0.0.1:9/svc.php|type|2|XPPHPVerNo|5|"
                           "ChatServer|c|type|3|Empty||zz|last");
    auto outcomes = Request();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, "success");
    EXPECT_EQ(outcomes[0].id, 1);
    // The pairs go into the table, not to the observer, so the success carries no text.
    EXPECT_EQ(outcomes[0].length, 0);

    ASSERT_EQ(m_server.Requests().size(), 1u);
    const auto& sent = m_server.Requests()[0];
    EXPECT_EQ(sent.path, "/ope/ServerConfig.php");
    // 1101 is the QPX line of the bootstrap file that SetUp wrote.
    EXPECT_EQ(sent.decoded, std::string("f|1|i|1101|v|") + g_szVersion + "|");
    EXPECT_EQ(sent.raw.find("&v="), std::string::npos) << "the configuration request carries no version parameter";

    // Being configured and being loaded are separate answers: a reply with configured|0 still
    // loads the table.
    EXPECT_FALSE(ZYTPlayerSereverConfig::IsConfigured());
    EXPECT_TRUE(ZYTPlayerSereverConfig::IsLoaded());
    EXPECT_STREQ(ZYTPlayerSereverConfig::GetwebURLType(), "2") << "the first value of a key stays";
    EXPECT_STREQ(ZYTPlayerSereverConfig::GetXPlayerURL(), "http://127.0.0.1:9/svc.php");
    EXPECT_STREQ(ZYTPlayerSereverConfig::GetPhpVer(), "5");
    EXPECT_STREQ(ZYTPlayerSereverConfig::GetValue("configured"), "");
    EXPECT_STREQ(ZYTPlayerSereverConfig::GetValue("Empty"), "");
    EXPECT_STREQ(ZYTPlayerSereverConfig::GetValue("zz"), "last");
    EXPECT_EQ(ZYTPlayerSereverConfig::GetQpx(), 1101);

    const std::string cache = m_folders.ReadData("serverConfig.sav");
    GameDate today;
    ZYTPlayerSereverConfig::GetCurTimeDate(&today);
    // The pairs follow in byte order of their keys, not in reply order: XPPHPVerNo stands before
    // XplayerURL since 'P' sorts before 'p'. Neither configured nor Empty is written.
    EXPECT_EQ(cache, std::string("GameVer: ") + g_szVersion + "\r\nQPX: 1101\r\nDate: " + std::to_string(today.year) +
                         "-" + std::to_string(today.day) +
                         "\r\nChatServer: c\r\nXPPHPVerNo: 5\r\nXplayerURL: http://127.0.0.1:9/svc.php\r\ntype: 2\r\n"
                         "zz: last\r\n");

    // Read back in a fresh process state: the same table plus GameVer.
    auto table = ZYTPlayerSereverConfig::Table();
    // The auto above made a copy of the table, so the snapshot survives this call.
    ZYTPlayerSereverConfig::ForgetConfiguration();
    {
        ZYTPlayerSereverConfig reader(g_szVersion);
        EXPECT_EQ(reader.loadConfigFromLocal(), 1);
    }
    // GameVer is the one line of the head that enters the table; QPX and Date are read past. Since
    // the file has no line for Empty or configured, equality also shows that the first table never
    // held them.
    table["GameVer"] = g_szVersion;
    EXPECT_EQ(ZYTPlayerSereverConfig::Table(), table);

    // Loaded once, the process asks no more.
    EXPECT_TRUE(Request(1).empty());
    EXPECT_EQ(m_server.Requests().size(), 1u);
}

TEST_F(ServerConfig, RepliesThatDoNotConfigure) {
    // The first reply says success but lacks type, and ends as failure 40 with its pairs kept.
    // Error 101 keeps its pairs too, while error 7 leaves the table empty.
    const struct {
        const char* reply;
        int code;
        const char* keptKey; // a key the table holds afterwards
    } cases[] = {
        {"f|1|r|s|XplayerURL|http://h/x|XPPHPVerNo|5", 40, "XplayerURL"},
        {"f|1|r|e|101|XplayerURL|http://h/x|configured|1", 101, "configured"},
        {"f|1|r|e|7|XplayerURL|http://h/x", 7, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // Needed for every case: the pairs kept by the 101 reply would otherwise still be there
        // when the last case expects an empty table.
        ZYTPlayerSereverConfig::ForgetConfiguration();
        m_server.SetReply("1", c.reply);
        auto outcomes = Request();
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].kind, "failure");
        EXPECT_EQ(outcomes[0].code, c.code);
        EXPECT_FALSE(ZYTPlayerSereverConfig::IsLoaded());
        EXPECT_EQ(m_folders.ReadData("serverConfig.sav"), "<missing>") << "the cache is left alone";
        if (c.keptKey) {
            EXPECT_STRNE(ZYTPlayerSereverConfig::GetValue(c.keptKey), "");
        }
        else
            EXPECT_TRUE(ZYTPlayerSereverConfig::Table().empty());
    }
}

TEST_F(ServerConfig, AnErrorStatusIsAFailureWithThatStatusAndConfiguresNothing) {
    for (int status : {400, 403, 500, 503}) {
        SCOPED_TRACE(status);
        ZYTPlayerSereverConfig::ForgetConfiguration();
        // The body is a complete configuration, so the status alone can be what makes the request
        // fail.
        m_server.SetReply("1", "f|1|r|s|XplayerURL|http://h/x|type|1|XPPHPVerNo|5");
        m_server.SetStatus(status);
        auto outcomes = Request();
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].kind, "failure");
        EXPECT_EQ(outcomes[0].id, 1);
        EXPECT_EQ(outcomes[0].code, status);
        EXPECT_FALSE(ZYTPlayerSereverConfig::IsLoaded());
        EXPECT_TRUE(ZYTPlayerSereverConfig::Table().empty()) << "the page's body is never read as pairs";
        EXPECT_EQ(m_folders.ReadData("serverConfig.sav"), "<missing>");
    }
}

TEST_F(ServerConfig, TheCacheStandsInForAServerThatDoesNotAnswer) {
    m_server.SetReply("1", "f|1|r|s|XplayerURL|http://h/x|type|1|XPPHPVerNo|5");
    // Longer than the component waits for its reply, so each request to this server times out.
    m_server.SetDelayMs(1500);
    // Without a cache: the time-out itself.
    auto outcomes = Request();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, "timeout");
    EXPECT_EQ(outcomes[0].id, 1);

    // Neither the date nor a QPX of 77, against 1101 in the bootstrap file, keeps this cache from
    // being used.
    m_folders.WriteData("serverConfig.sav", std::string("GameVer: 0.0.1\r\nQPX: 77\r\nDate: 110-100\r\n") + kComplete);
    outcomes = Request();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, "success");
    // A success out of the cache has no reply behind it: the text pointer is null, and an observer
    // must not read through it.
    EXPECT_TRUE(outcomes[0].nullText);
    EXPECT_EQ(outcomes[0].length, 0);
    EXPECT_STREQ(ZYTPlayerSereverConfig::GetPhpVer(), "5");
    EXPECT_STREQ(ZYTPlayerSereverConfig::GetValue("GameVer"), "0.0.1");
    EXPECT_STREQ(ZYTPlayerSereverConfig::GetValue("QPX"), "");
    EXPECT_TRUE(Request(1).empty()) << "a second request sends nothing";

    // A server that is not there: a network error, or the cache.
    ZYTPlayerSereverConfig::ForgetConfiguration();
    // The complete cache from above is still in place, so the failed connection ends as a success.
    m_folders.WriteAsset("oconf.bar", "QPX: 1101\nConfigURL: 127.0.0.1:1\n");
    outcomes = Request();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, "success");
    // Without this the table just loaded would answer the next request with 1, and the new cache
    // file would never be looked at.
    ZYTPlayerSereverConfig::ForgetConfiguration();
    m_folders.WriteData("serverConfig.sav", "GameVer: 0.0.1\r\nXplayerURL: http://h/x\r\n");
    outcomes = Request();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, "network-error") << "an incomplete cache does not count";
}

TEST_F(ServerConfig, BootstrapFiles) {
    const std::string port = std::to_string(m_server.Port());
    // QPX is kept as soon as its line is read, even if the file then turns out to be unusable, as
    // in "no host". An empty line ends the reading: at the top it leaves 0, after QPX it leaves
    // 1101 without a host. A line over its limit is skipped, and the ConfigURL after it still
    // counts.
    const struct {
        const char* name;
        std::string text; // "<none>": no file
        int result;
        int qpx;
    } cases[] = {
        {"shipped form", "QPX: 1101\r\nConfigURL: 127.0.0.1:" + port + "\r\n", 0, 1101},
        {"leading blanks", "   QPX:    42\nConfigURL:   127.0.0.1:" + port + "\n", 0, 42},
        {"first line empty", "\nQPX: 1101\nConfigURL: 127.0.0.1:" + port + "\n", -1, 0},
        {"no file", "<none>", -1, 0},
        {"no game id", "ConfigURL: 127.0.0.1:" + port + "\n", -1, 0},
        {"no host", "QPX: 1101\n", -1, 1101},
        {"host with a path", "QPX: 1101\nConfigURL: 127.0.0.1:" + port + "/x\n", -1, 1101},
        {"stops at an empty line", "QPX: 1101\n\nConfigURL: 127.0.0.1:" + port + "\n", -1, 1101},
        {"line over its limit", "QPX: 1101\nConfigURL: 127.0.0.1:" + port + "\nX: " + std::string(300, 'a') + "\n", 0, 1101},
        {"key over its limit", "QPX: 1101\n" + std::string(32, 'K') + ": 1\nConfigURL: 127.0.0.1:" + port + "\n", 0, 1101},
    };
    // An error reply on purpose: it proves that the request reached the server, yet loads nothing
    // and writes no cache.
    m_server.SetReply("1", "f|1|r|e|5");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZYTPlayerSereverConfig::ForgetConfiguration();
        // Without this the "no file" case would find the file of the case before it. A failing
        // remove does no harm when there is none.
        std::remove((m_folders.Assets() + "/oconf.bar").c_str());
        if (c.text != "<none>")
            m_folders.WriteAsset("oconf.bar", c.text);
        auto outcomes = Request(c.result);
        EXPECT_EQ(ZYTPlayerSereverConfig::GetQpx(), c.qpx);
        if (c.result == 0) {
            ASSERT_EQ(outcomes.size(), 1u);
            EXPECT_EQ(outcomes[0].kind, "failure");
        }
    }
    // The shipped host is refused before any lookup: a network error and nothing else.
    ZYTPlayerSereverConfig::ForgetConfiguration();
    m_folders.WriteAsset("oconf.bar", "QPX: 1101\nConfigURL: config.eleven.invalid\n");
    // The send itself still gives 0 and the refusal arrives through the observer. No cache was
    // written above, so none can stand in.
    auto outcomes = Request();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, "network-error");
}

TEST(ServerConfigLines, KeyAndValue) {
    // The key ends at the first colon, so a value may hold more of them. Blanks before key and
    // value go, blanks after them stay. A key of 32 or a value of 256 characters is too long.
    const struct {
        std::string text;
        // Where the following line starts, or -1 at an empty line or the end of the text. The
        // value of 256 gives 3 + 256 + 1 = 260, so an over-long line is still stepped over.
        int next;
        const char* key;
        const char* value;
        bool tooLong;
    } cases[] = {
        {"XplayerURL: http://h:8080/x\r\nrest", 29, "XplayerURL", "http://h:8080/x", false},
        {"  k  :  v  \n", 12, "k  ", "v  ", false},
        {"novalue\n", 8, "novalue", "", false},
        {"k:\n", 3, "k", "", false},
        {"last", 4, "last", "", false},
        {"\r\nafter", -1, "", "", false},
        {"", -1, "", "", false},
        {std::string(32, 'k') + ": v\n", 36, "", "", true},
        {"k: " + std::string(256, 'v') + "\n", 260, "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        std::string key, value;
        bool tooLong = false;
        EXPECT_EQ(ZYTPlayerSereverConfig::ReadLine(c.text, 0, key, value, &tooLong), c.next);
        EXPECT_EQ(tooLong, c.tooLong);
        // For an over-long line the two strings in the table are only fillers and are not
        // compared.
        if (!c.tooLong) {
            EXPECT_EQ(key, c.key);
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(ServerConfigDates, OutOfDate) {
    CTempFolders folders;
    ZYTPlayerSereverConfig component(g_szVersion);
    // With a limit of 7, exactly 7 days still pass (100 to 107) and 8 do not. A later year is out
    // of date even when its day number is lower, as 111-0 after 110-100; a current date before the
    // saved one is not.
    const struct {
        GameDate saved, current;
        bool outOfDate;
    } cases[] = {
        {{110, 100}, {110, 107}, false}, {{110, 100}, {110, 108}, true}, {{110, 100}, {111, 0}, true},
        {{110, 100}, {111, 365}, true},  {{111, 100}, {110, 300}, false}, {{110, 100}, {110, 50}, false},
    };
    for (const auto& c : cases) {
        component.SetDates(c.saved, c.current);
        EXPECT_EQ(component.isOutOfDate(7), c.outOfDate)
            << c.saved.year << "-" << c.saved.day << " against " << c.current.year << "-" << c.current.day;
    }
    // A plain TEST has no TearDown, so the shared state is cleared by hand.
    ZYTPlayerSereverConfig::ForgetConfiguration();
}
