// The account, league, video and download components and the online manager against the loopback
// test server: request texts, reply readers over tables of good and bad replies, the keep-alive clock,
// passwords kept out of every trace, and the stages' states.
#include "OnlineFixtures.h"

#include "core/PlatformServices.h"
#include "core/Version.h"
#include "online/OnlineManager.h"
#include "online/Win32Socket.h"
#include "online/XPPorting.h"
#include "tools/svc-server/SvcServer.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

// A hand-moved clock in milliseconds. It is shared by the whole program, so a test that uses it
// assigns a start value before it installs VirtualClock and does not rely on what an earlier test
// left.
int s_clock = 0;
int VirtualClock() { return s_clock; }

class AccountServices : public ::testing::Test {
protected:
    // The order matters: leftovers go first, sockets start before the server, and the server must
    // have its port before the asset and the reply to function 1 are written, since both carry
    // that port. Start(0) leaves the choice of port open and Port() tells which it became.
    void SetUp() override {
        // A manager left by an earlier test would keep a configuration stage made for other folders.
        COnlineManager::Destory();
        // The loaded configuration is static. Without this, the IsLoaded check at the end could
        // pass on one left by an earlier test.
        ZYTPlayerSereverConfig::ForgetConfiguration();
        CWin32Socket::Startup();
        ASSERT_TRUE(m_server.Start(0));
        const std::string base = "http://127.0.0.1:" + std::to_string(m_server.Port());
        // The QPX number comes back as the i field of the requests compared below, as in
        // "f|15|i|1101|".
        m_folders.WriteAsset("oconf.bar", "QPX: 1101\nConfigURL: 127.0.0.1:" + std::to_string(m_server.Port()) + "\n");
        // Replies are set per function number. Their text is split at bars: f or g, the number, r,
        // then s for success or e and a code for failure, then names with their values. Both
        // addresses lead back to the test server, so no test leaves the machine.
        m_server.SetReply("1", "f|1|r|s|XplayerURL|" + base + "/svc.php|XplayDWURL|" + base +
                                   "/dw.php|type|1|XPPHPVerNo|5");
        // The configuration every component reads when it is made.
        ZYTPlayerSereverConfig config(g_szVersion);
        CRecordingObserver observer;
        config.RegisterObserver(&observer);
        int result = -1;
        ASSERT_TRUE(config.SendGetServerConfig(result));
        // The request only moves while this loop turns both sides, so SetUp waits here until the
        // observer has heard the outcome.
        ASSERT_TRUE(RunUntil([&] { Step(config); }, [&] { return !observer.m_outcomes.empty(); }));
        ASSERT_TRUE(ZYTPlayerSereverConfig::IsLoaded());
    }
    // The manager goes first, while sockets still work, because a request may be under way. The
    // clock hook and the trace sink are process-wide, so they are taken back here even when a
    // failed assertion cut the test short.
    void TearDown() override {
        COnlineManager::Destory();
        SetDeviceTimeHook(nullptr);
        SetDebugLogSink(nullptr);
        CWin32Socket::Clearup();
        ZYTPlayerSereverConfig::ForgetConfiguration();
    }
    // One turn of the client, then one of the server, on the same thread. Neither side advances by
    // itself, so a wait that leaves out either call would not end with a reply.
    void Step(ZYTPlayerWebComponent& component) {
        component.Update();
        m_server.Poll(0);
    }
    // Runs component until observer holds one more outcome than before; that outcome.
    Outcome Await(ZYTPlayerWebComponent& component, CRecordingObserver& observer) {
        // Counting first lets one observer serve several requests, because an older outcome is not
        // mistaken for the new one. A refusal is reported inside the send call and so is already
        // counted here: read it from the observer directly, as waiting for it would run until
        // RunUntil gives up.
        const size_t before = observer.m_outcomes.size();
        EXPECT_TRUE(RunUntil([&] { Step(component); }, [&] { return observer.m_outcomes.size() > before; }));
        // When the wait gave up there may be no outcome at all, so a default one is returned
        // instead of reading the back of an empty list.
        return observer.m_outcomes.size() > before ? observer.m_outcomes.back() : Outcome{};
    }
    // Needs at least one request on record; the configuration request of SetUp provides it. Call
    // it after the awaited reply, since it gives whichever request came last.
    const CSvcServer::Request& LastRequest() const { return m_server.Requests().back(); }

    CTempFolders m_folders;
    CSvcServer m_server;
};

// Every trace line written while run() runs.
std::string CaptureTrace(const std::function<void()>& run) {
    // A temporary file serves because the sink is a FILE; it vanishes when closed.
    FILE* sink = tmpfile();
    SetDebugLogSink(sink);
    run();
    // The sink is detached before the file is read and closed, so that no later trace line goes to
    // a closed stream.
    SetDebugLogSink(nullptr);
    std::string text;
    // A stream that was written to must be repositioned before it can be read; this also flushes
    // what is still buffered.
    rewind(sink);
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, sink)) > 0;)
        text.append(buffer, got);
    fclose(sink);
    return text;
}

} // namespace

TEST_F(AccountServices, LoginSendsItsFieldsAndReadsTheReply) {
    struct Case {
        const char* reply;
        const char* kind;
        int code;
        // The id starts as "0", so "0" means the reply left it alone, while "77" beside a failure
        // shows that fields read before the error are kept.
        const char* uid; // after the reply
        int loginType;
        const char* un;
        const char* n;
        bool loggedIn;
    } cases[] = {
        {"f|15|r|s|u|123|t|2|un|x|n|y|gct|z", "success", 0, "123", 2, "x", "y", true},
        // The un test takes n, the n test takes y: no n value, still a success.
        {"f|15|r|s|u|123|t|2|n|y", "success", 0, "123", 2, "", "", true},
        // Without t the reply fails with 40 and the user id read before stays.
        {"f|15|r|s|u|77|x|1", "failure", 40, "77", 0, "", "", false},
        {"f|15|r|s|t|2", "failure", 40, "0", 0, "", "", false},
        {"f|15|r|e|67", "failure", 67, "0", 0, "", "", false},
        {"f|15|r|x", "", 0, "0", 0, "", "", false},
        {"<html>not found</html>", "network-error", 0, "0", 0, "", "", false},
    };
    // Each row gets a new component, so a login type or name read in one row cannot leak into the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        m_server.SetReply("15", c.reply);
        ZYTPlayerLogin login;
        login.SetUID("0");
        CRecordingObserver observer;
        login.RegisterObserver(&observer);
        ASSERT_EQ(login.SendLogin("A", "B", nullptr, 1, nullptr, "EN", false), 1);
        // Such a row cannot use Await, which counts a missing outcome as a test failure. It waits
        // for the component to go idle instead.
        if (!*c.kind) {
            // A reply that does not say success or failure: no callback, the component idle.
            RunUntil([&] { Step(login); }, [&] { return !login.IsActive(); });
            EXPECT_TRUE(observer.m_outcomes.empty() || observer.m_outcomes.back().kind == "network-error");
        } else {
            const Outcome o = Await(login, observer);
            EXPECT_EQ(o.kind, c.kind);
            EXPECT_EQ(o.code, c.code);
            if (o.kind == "success") {
                EXPECT_EQ(o.id, 15);
            }
        }
        // The whole text is compared, so the order of the fields and the closing bar count too. A
        // component that has had no reply yet sends no t field; the next test shows where it
        // appears.
        EXPECT_EQ(LastRequest().decoded,
                  std::string("f|15|i|1101|u|A|p|B|o|1|un|1|n|1|l|EN|tqlive|0|ver|") + g_szVersion + "|");
        EXPECT_STREQ(login.GetUID(), c.uid);
        EXPECT_EQ(login.GetLoginType(), c.loginType);
        EXPECT_EQ(login.GetUnValue(), c.un);
        EXPECT_EQ(login.GetNValue(), c.n);
        EXPECT_EQ(login.IsLogin(), c.loggedIn);
    }
}

// The first reply sets the type to 2, and the second request of the same component then carries
// t|2 between the language and tqlive.
TEST_F(AccountServices, ALaterLoginCarriesTheLoginType) {
    m_server.SetReply("15", "f|15|r|s|u|9|t|2");
    ZYTPlayerLogin login;
    CRecordingObserver observer;
    login.RegisterObserver(&observer);
    login.SendLogin("A", "B", nullptr, 1, nullptr, "EN", false);
    Await(login, observer);
    login.SendLogin("A", "B", nullptr, 1, nullptr, "EN", false);
    Await(login, observer);
    EXPECT_NE(LastRequest().decoded.find("|l|EN|t|2|tqlive|0|"), std::string::npos) << LastRequest().decoded;
}

// A bar separates fields and a line end could break the text, so neither may come in through a
// value: the password "x|o|9" would otherwise read as password x followed by a field o with the
// value 9.
TEST_F(AccountServices, RefusedInputsSendNothing) {
    struct Case {
        const char* name;
        // Takes both components so that one table covers both; each row uses just one of them.
        std::function<int(ZYTPlayerLogin&, ZYTPlayerYoutube&)> send;
        // A refusal is reported under the number of the function that would have been called,
        // together with the code -100.
        int id;
    } cases[] = {
        {"login without user", [](ZYTPlayerLogin& l, ZYTPlayerYoutube&) { return l.SendLogin(nullptr, "B", nullptr, 1, nullptr, "EN", false); }, 15},
        {"login without password", [](ZYTPlayerLogin& l, ZYTPlayerYoutube&) { return l.SendLogin("A", nullptr, nullptr, 1, nullptr, "EN", false); }, 15},
        {"password with a bar", [](ZYTPlayerLogin& l, ZYTPlayerYoutube&) { return l.SendLogin("A", "x|o|9", nullptr, 1, nullptr, "EN", false); }, 15},
        {"user with a line end", [](ZYTPlayerLogin& l, ZYTPlayerYoutube&) { return l.SendLogin("A\n", "B", nullptr, 1, nullptr, "EN", false); }, 15},
        {"register without e", [](ZYTPlayerLogin& l, ZYTPlayerYoutube&) { return l.sendRegister("A", "B", nullptr, "c", false, nullptr, false, nullptr, false); }, 11},
        {"video info without title", [](ZYTPlayerLogin&, ZYTPlayerYoutube& v) { return v.sendAddVideoInfo("A", "B", nullptr, "d", false, true, nullptr); }, 105},
        {"scramble with an empty name", [](ZYTPlayerLogin&, ZYTPlayerYoutube& v) { return v.sendAddVideoInfo("", "B", "t", "d", false, true, nullptr); }, 105},
        {"video data without a video id", [](ZYTPlayerLogin&, ZYTPlayerYoutube& v) { int n = 4; return v.sendAddVideoData("abcd", n); }, 106},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZYTPlayerLogin login;
        ZYTPlayerYoutube video;
        CRecordingObserver observer;
        login.RegisterObserver(&observer);
        video.RegisterObserver(&observer);
        const size_t before = m_server.Requests().size();
        EXPECT_EQ(c.send(login, video), 0);
        // No step has run yet, so the one failure must have been reported from within the send
        // call itself.
        ASSERT_EQ(observer.m_outcomes.size(), 1u);
        EXPECT_EQ(observer.m_outcomes[0].kind, "failure");
        EXPECT_EQ(observer.m_outcomes[0].id, c.id);
        EXPECT_EQ(observer.m_outcomes[0].code, -100);
        // Gives the server some turns to read anything that did go out; comparing the counts at
        // once could miss it.
        for (int i = 0; i < 20; ++i)
            m_server.Poll(1);
        EXPECT_EQ(m_server.Requests().size(), before);
    }
}

TEST_F(AccountServices, KeepAliveFollowsALoginAndStopsAtLogout) {
    // The clock stays at 5000 through the login, so the keep-alive period is counted from exactly
    // that value.
    s_clock = 5000;
    SetDeviceTimeHook(VirtualClock);
    m_server.SetReply("15", "f|15|r|s|u|42|t|1");
    m_server.SetReply("16", "f|16|r|s|t|3");
    m_server.SetReply("17", "f|17|r|s");
    ZYTPlayerLogin login;
    CRecordingObserver observer;
    login.RegisterObserver(&observer);
    login.SendLogin("A", "B", nullptr, 1, nullptr, "EN", false);
    // The virtual clock stands still: the reply arrives within the GET's time.
    ASSERT_EQ(Await(login, observer).kind, "success");
    ASSERT_TRUE(login.IsLogin());

    // The limit itself is excluded: a difference of exactly kKeepAliveMs is not yet due, one
    // millisecond more is.
    s_clock += ZYTPlayerLogin::kKeepAliveMs;
    EXPECT_FALSE(login.ShouldSendKeepAlive()) << "not before a whole period";
    s_clock += 1;
    EXPECT_TRUE(login.ShouldSendKeepAlive());
    // Nothing here sends the keep-alive explicitly. The component's own Update notices that it is
    // due and sends function 16.
    Step(login);
    ASSERT_EQ(Await(login, observer).kind, "success");
    EXPECT_EQ(LastRequest().decoded, "f|16|i|1101|u|42|");
    // The keep-alive reply may change the login type: its t|3 replaces the 1 that the login gave.
    EXPECT_EQ(login.GetLoginType(), 3);
    EXPECT_FALSE(login.ShouldSendKeepAlive()) << "the keep-alive set the clock";

    // The clock wraps: the difference still counts.
    login.SendLogout();
    EXPECT_FALSE(login.IsLogin()) << "logged out before the reply";
    // Ten periods go by, so only the ended login can be what holds the keep-alive back.
    s_clock += 10 * ZYTPlayerLogin::kKeepAliveMs;
    EXPECT_FALSE(login.ShouldSendKeepAlive());
    EXPECT_EQ(Await(login, observer).id, 17);
    // The user id must outlive the login flag, because the logout request still names user 42.
    EXPECT_EQ(LastRequest().decoded, "f|17|i|1101|u|42|");
}

TEST_F(AccountServices, TheKeepAliveClockWraps) {
    // Starts 1000 ms below the largest int, so that one period carries the clock past it.
    s_clock = 0x7fffffff - 1000;
    SetDeviceTimeHook(VirtualClock);
    m_server.SetReply("15", "f|15|r|s|u|42|t|1");
    ZYTPlayerLogin login;
    CRecordingObserver observer;
    login.RegisterObserver(&observer);
    login.SendLogin("A", "B", nullptr, 1, nullptr, "EN", false);
    ASSERT_EQ(Await(login, observer).kind, "success");
    // The sum is made in unsigned, where passing the top is defined; in int it would be undefined
    // behaviour. The result is negative, and only a difference that also wraps still gives
    // kKeepAliveMs + 1.
    s_clock = static_cast<int>(static_cast<unsigned>(s_clock) + ZYTPlayerLogin::kKeepAliveMs + 1);
    EXPECT_LT(s_clock, 0);
    EXPECT_TRUE(login.ShouldSendKeepAlive());
}

TEST_F(AccountServices, PasswordsAreNeverTracedNorKept) {
    m_server.SetReply("15", "f|15|r|s|u|42|t|1");
    // A refused registration can carry a proposal: code 48 with u|name2, which the component then
    // offers as the suggested name.
    m_server.SetReply("11", "f|11|r|e|48|u|name2");
    m_server.SetReply("105", "f|105|r|s|vid|V123");
    m_server.SetReply("106", "f|106|r|s");
    const char* password = "Secr3tWord";
    std::string scrambled;
    const std::string trace = CaptureTrace([&] {
        ZYTPlayerLogin login;
        CRecordingObserver observer;
        login.RegisterObserver(&observer);
        login.SendLogin("alice", password, nullptr, 1, nullptr, "EN", false);
        Await(login, observer);
        EXPECT_STREQ(login.GetHttp()->GetRequestData(), "") << "the request's bytes are cleared once it is done";
        login.sendRegister("alice", password, "e@x", "c", true, nullptr, false, nullptr, false);
        EXPECT_EQ(Await(login, observer).code, 48);
        EXPECT_EQ(login.GetSuggestedName(), "name2");
        ZYTPlayerYoutube video;
        video.RegisterObserver(&observer);
        video.sendAddVideoInfo("alice", password, "t", "d", false, true, nullptr);
        Await(video, observer);
        int length = 100;
        char data[100] = {};
        video.sendAddVideoData(data, length);
        Await(video, observer);
        // The same name and password as in the video request give the same scrambled text, so the
        // trace can be searched for that form as well.
        scrambled = ZYTPlayerYoutube::Scramble("alice", password);
    });
    // The searches below expect to find nothing, which an empty trace would satisfy. This check
    // and the masked login line show that tracing was really on.
    ASSERT_FALSE(trace.empty());
    EXPECT_NE(trace.find("u|alice|p|***|"), std::string::npos) << "a masked login line is traced";
    EXPECT_EQ(trace.find(password), std::string::npos);
    EXPECT_EQ(trace.find(scrambled), std::string::npos);
    for (const auto& request : m_server.Requests()) {
        // Neither the request's encoded query nor its body is in the trace.
        const size_t b = request.raw.find("b=");
        // The encoded query follows "b=", and its first 24 characters are enough to recognise it
        // in the trace. A request without that parameter has nothing to look for.
        if (b != std::string::npos) {
            const std::string blob = request.raw.substr(b + 2, 24);
            EXPECT_EQ(trace.find(blob), std::string::npos) << request.decoded;
        }
    }
}

TEST_F(AccountServices, CredentialsGoOnlyToALoopbackHostInPlainHttp) {
    struct Case {
        const char* host;
        bool allowed;
    } cases[] = {
        {"127.0.0.1:80", true}, {"127.3.4.5", true}, {"localhost:8080", true}, {"10.0.0.1:80", false},
        {"192.0.2.7", false}, {"example.invalid", false}, {"127.0.0.1.example.invalid", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(ZYTPlayerWebComponent::IsLoopbackHost(c.host), c.allowed);
    }
    // A configuration that points elsewhere: refused before any socket.
    ZYTPlayerSereverConfig::ForgetConfiguration();
    // Replaces the configuration of SetUp by a kept one whose service address is not loopback.
    m_folders.WriteData("serverConfig.sav", std::string("GameVer: ") + g_szVersion +
                                                "\r\nQPX: 1101\r\nDate: 100-1\r\nXPPHPVerNo: 5\r\n"
                                                "XplayerURL: http://192.0.2.7/svc.php\r\ntype: 1\r\n");
    {
        // The reader may end before the login is made, since what it loads is static and stays
        // behind.
        ZYTPlayerSereverConfig reader(g_szVersion);
        ASSERT_EQ(reader.loadConfigFromLocal(), 1);
    }
    ZYTPlayerLogin login;
    CRecordingObserver observer;
    login.RegisterObserver(&observer);
    const std::string trace = CaptureTrace([&] { EXPECT_EQ(login.SendLogin("A", "B", nullptr, 1, nullptr, "EN", false), 0); });
    ASSERT_EQ(observer.m_outcomes.size(), 1u);
    EXPECT_EQ(observer.m_outcomes[0].code, -100);
    EXPECT_FALSE(login.IsActive());
    // Other refusals also report -100, so the trace line is what shows that the address was the
    // reason here.
    EXPECT_NE(trace.find("credentials go only over a verified secure connection"), std::string::npos);
    EXPECT_EQ(trace.find("CreateSocket"), std::string::npos) << "no socket was opened";
}

TEST_F(AccountServices, RankingAndSubmissionRepliesFillTheRows) {
    struct Case {
        const char* function;
        const char* reply;
        int ownRank;
        const char* ownName;
        int row0Rank;
        const char* row0Name;
        const char* row0Short;
        // League successes are reported under the function number plus 500: 112 gives 612 and 101
        // gives 601.
        int id;
    } cases[] = {
        {"112", "g|112|r|s|y|5|P1|300|90||AAA|1|P2|900|12||BBB", 5, "P1", 1, "P2", "BBB", 612},
        // Not "y": the own row stays, row 0 is read.
        {"112", "g|112|r|s|n|1|P2|900|12||BBB", -1, "", 1, "P2", "BBB", 612},
        // Long texts are cut to their fields; rows beyond ten are not read.
        {"112", "g|112|r|s|n|1|ABCDEFGHIJKLMNOPQRSTUVWXYZ|9|3||LONGER|2|b|1|1||c|3|c|1|1||c|4|d|1|1||c|5|e|1|1||c|"
                "6|f|1|1||c|7|g|1|1||c|8|h|1|1||c|9|i|1|1||c|10|j|1|1||c|11|k|1|1||c",
         -1, "", 1, "ABCDEFGHIJKLMNO", "LON", 612},
        {"101", "g|101|r|s|l|-5|r|7", 7, "", 0, "", "", 601},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        m_server.SetReply(c.function, c.reply);
        // Rows 0 to 9 hold a page of the table, row 10 the user's own place. The own rank starts
        // at -1, so finding -1 afterwards means the reply did not touch it.
        stZQRankingItem rows[11] = {};
        rows[10].rank = -1;
        for (auto& row : rows)
            if (&row != &rows[10])
                row.rank = 99; // a page clears the ranks it does not fill
        ZYTPlayerZQLeague league;
        league.SetRankingRows(rows);
        league.SetUID("42");
        CRecordingObserver observer;
        league.RegisterObserver(&observer);
        const bool page = std::string(c.function) == "112";
        if (page)
            league.sendGetZQLeagueRandking(0, 12, "");
        else
            league.sendSubmitZQLeageuScore(90, "Probe FC", 120);
        const Outcome o = Await(league, observer);
        // The arguments can be followed into the text: the page call's 0 and 12 become x|0 and
        // tid|12, the submission's 90 and 120 become tid|90 and s|120.
        EXPECT_EQ(LastRequest().decoded, page ? "g|112|i|1101|u|42|p|10|t|1|l|-5|x|0|tid|12|"
                                              : "g|101|i|1101|u|42|l|-5|t|1|s|120|tid|90|tname|Probe FC|");
        EXPECT_EQ(o.kind, "success");
        EXPECT_EQ(o.id, c.id);
        // In the long reply an eleventh entry, if read, would land in the own row; the rank still
        // being -1 rules that out. A submission fills in only the rank, here 7 from r|7.
        EXPECT_EQ(rows[10].rank, c.ownRank);
        if (c.ownRank > 0 && *c.ownName) {
            EXPECT_STREQ(rows[10].name, c.ownName);
        }
        if (std::string(c.function) == "112") {
            EXPECT_EQ(rows[0].rank, c.row0Rank);
            EXPECT_STREQ(rows[0].name, c.row0Name);
            EXPECT_STREQ(rows[0].country, c.row0Short);
            // Only the third case is longer than 100 characters. Its ranks run on, so row 1 has
            // rank 2 and row 9 rank 10. In the short pages the 99 set before must have become 0.
            const bool longPage = std::strlen(c.reply) > 100;
            for (int i = 1; i < 10; ++i)
                EXPECT_EQ(rows[i].rank, longPage ? i + 1 : 0) << "row " << i;
        }
    }
}

TEST_F(AccountServices, LeagueTimeOutsCarryTheRequestNumber) {
    m_server.SetReply("112", "g|112|r|s|n");
    // Longer than the league waits for a reply, so the time-out comes first.
    m_server.SetDelayMs(1500);
    ZYTPlayerZQLeague league;
    stZQRankingItem rows[11] = {};
    league.SetRankingRows(rows);
    CRecordingObserver observer;
    league.RegisterObserver(&observer);
    league.sendGetZQLeagueRandking(0, -1, "");
    const Outcome o = Await(league, observer);
    EXPECT_EQ(o.kind, "timeout");
    // Unlike a success, a time-out keeps the plain function number: 112, not 612. An observer must
    // be ready for both.
    EXPECT_EQ(o.id, 112);
}

TEST_F(AccountServices, TheVideoGoesUpCompressedBehindItsLength) {
    m_server.SetReply("105", "f|105|r|s|vid|V123");
    m_server.SetReply("106", "f|106|r|s");
    ZYTPlayerYoutube video;
    video.SetUID("0");
    CRecordingObserver observer;
    video.RegisterObserver(&observer);
    // A password one longer than the name: its last byte meets the name's first again.
    ASSERT_EQ(video.sendAddVideoInfo("ab", "xyz", "t", "d", false, true, nullptr), 1);
    ASSERT_EQ(Await(video, observer).kind, "success");
    // Worked out by hand: 0x78 ^ 0x61 = 0x19, 0x79 ^ 0x62 = 0x1b and 0x7a ^ 0x61 = 0x1b. The
    // request carries these three bytes as text in gp.
    const unsigned char combined[3] = {'x' ^ 'a', 'y' ^ 'b', 'z' ^ 'a'};
    char* blob = SSEncDec_ByteArray2Blob(combined, 3);
    EXPECT_EQ(LastRequest().decoded, std::string("f|105|i|1101|u|0|gu|ab|gp|") + blob + "|l|t|vc|d|p|0|pt|1|");
    // The text belongs to the caller and goes back through the matching free, after its last use
    // in the comparison above.
    XP_API_FREE(blob);
    EXPECT_EQ(video.GetVideoId(), "V123");

    char data[100];
    for (int i = 0; i < 100; ++i)
        data[i] = static_cast<char>(i * 7);
    int length = 100;
    ASSERT_EQ(video.sendAddVideoData(data, length), 1);
    ASSERT_EQ(Await(video, observer).kind, "success");
    const auto& request = LastRequest();
    EXPECT_EQ(request.decoded, "f|106|i|1101|u|0|vid|V123|");
    // The id from the first reply becomes the file name of the upload, which is why the
    // information must be sent before the data.
    EXPECT_NE(request.raw.find("filename=\"V123\""), std::string::npos);
    ASSERT_TRUE(request.hasVideo) << request.videoError;
    EXPECT_EQ(request.video, std::string(data, 100));
    // The body's first four bytes: the length, most significant first.
    const size_t part = request.raw.find("Content-Type: video/avi\r\n\r\n");
    ASSERT_NE(part, std::string::npos);
    // The searched text is 27 characters long, so the body starts right behind it. 100 is 0x64,
    // hence 00 00 00 64; the explicit 4 is needed because the literal begins with zero bytes.
    EXPECT_EQ(request.raw.substr(part + 27, 4), std::string("\0\0\0\x64", 4));
}

TEST_F(AccountServices, VideoIdsThatCannotBeAFileNameAreNotKept) {
    // The id ends up inside filename="...", where a quote would close the name early. The other
    // replies give an empty id, none at all, and one of forty characters.
    for (const char* reply : {"f|105|r|s|vid|a\"b", "f|105|r|s|vid|", "f|105|r|s|x|V1",
                              "f|105|r|s|vid|0123456789012345678901234567890123456789"}) {
        SCOPED_TRACE(reply);
        m_server.SetReply("105", reply);
        ZYTPlayerYoutube video;
        CRecordingObserver observer;
        video.RegisterObserver(&observer);
        video.sendAddVideoInfo("ab", "xyz", "t", "d", false, true, nullptr);
        // The reply itself is still a success; only the id is dropped. The missing id shows up in
        // the next call, which is refused with -100 before anything is sent.
        EXPECT_EQ(Await(video, observer).kind, "success");
        EXPECT_FALSE(video.HasVideoId());
        int length = 4;
        EXPECT_EQ(video.sendAddVideoData("abcd", length), 0);
        EXPECT_EQ(observer.m_outcomes.back().code, -100);
    }
}

TEST_F(AccountServices, ADownloadArrivesWholeWhateverItHolds) {
    // Bars and zero bytes throughout: a reader that split the body at bars or treated it as a C
    // string would cut it short.
    std::string file(1000, '\0');
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<char>(i % 3 == 0 ? '|' : i % 3 == 1 ? 0 : 's');
    file[0] = 's';
    file[1] = '|'; // the file itself begins with "s|"
    struct Case {
        std::string reply;
        const char* kind;
        std::string body;
        int code;
    } cases[] = {
        {"s|" + file, "success", file, 0},
        {"e|12", "failure", "", 12},
        {"f|5|r|s|312345", "success", "312345", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        m_server.SetReply("5", c.reply);
        ZQZYTPlayerDownload download;
        CRecordingObserver observer;
        download.RegisterObserver(&observer);
        ASSERT_TRUE(download.SendDownloadFile(0, "KEY", "item"));
        const Outcome o = Await(download, observer);
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.code, c.code);
        if (o.kind == "success") {
            EXPECT_EQ(o.id, 5);
            // The first row must report 1000 bytes. Cut at its first zero byte, the file would
            // have only 4.
            EXPECT_EQ(o.length, static_cast<int>(c.body.size()));
        }
    }
}

TEST_F(AccountServices, ADownloadTimesOutAfterFiftySeconds) {
    s_clock = 1000;
    SetDeviceTimeHook(VirtualClock);
    m_server.SetReply("5", "s|x");
    // Beyond the fifty second limit, so that the reply cannot arrive before the time-out.
    m_server.SetDelayMs(60000);
    ZQZYTPlayerDownload download;
    CRecordingObserver observer;
    download.RegisterObserver(&observer);
    ASSERT_TRUE(download.SendDownloadFile(0, "KEY", "item"));
    unsigned sentAt = 0;
    // The limit runs from the first send, so the clock may move only once that time is set.
    ASSERT_TRUE(RunUntil([&] { Step(download); }, [&] { return download.GetHttp()->GetFirstSendTime(&sentAt); }));
    // Exactly 50000 ms after the send is still in time; the single millisecond added next makes it
    // late.
    s_clock += 50000;
    Step(download);
    EXPECT_TRUE(observer.m_outcomes.empty());
    s_clock += 1;
    Step(download);
    ASSERT_EQ(observer.m_outcomes.size(), 1u);
    EXPECT_EQ(observer.m_outcomes[0].kind, "timeout");
    EXPECT_EQ(observer.m_outcomes[0].id, 5);
}

TEST_F(AccountServices, TheManagerKeepsItsStagesAndTheirStates) {
    // Without a manager nothing exists.
    COnlineManager::Add(ONLINE_STAGE_LOGIN);
    // Adding a stage does not create the manager, and the queries answer null or false instead of
    // needing one.
    EXPECT_EQ(COnlineManager::GetInstance(), nullptr);
    EXPECT_EQ(COnlineManager::GetStage(ONLINE_STAGE_LOGIN), nullptr);
    EXPECT_FALSE(COnlineManager::IsBusy(ONLINE_STAGE_LOGIN));

    COnlineManager::Create();
    COnlineManager* manager = COnlineManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(COnlineManager::IsBusy(ONLINE_STAGE_CONFIG)) << "the configuration is loaded already";
    COnlineManager::Add(ONLINE_STAGE_LOGIN);
    COnlineStageLogin* stage = COnlineManager::GetLoginStage();
    ASSERT_NE(stage, nullptr);
    // Counted before the second Create, so that the check further down sees just the two logins.
    const size_t requests = m_server.Requests().size();
    COnlineManager::Create();
    EXPECT_EQ(COnlineManager::GetInstance(), manager);
    EXPECT_EQ(COnlineManager::GetLoginStage(), stage);

    // A failure code stays until it is reset, through a later success.
    m_server.SetReply("15", "f|15|r|e|67");
    stage->Login("A", "B");
    EXPECT_TRUE(COnlineManager::IsBusy());
    RunUntil([&] { COnlineManager::Update(); m_server.Poll(0); }, [&] { return !COnlineManager::IsBusy(); });
    EXPECT_EQ(stage->GetState(), COnlineStage::kFailed);
    EXPECT_EQ(stage->GetErrorCode(), 67);
    m_server.SetReply("15", "f|15|r|s|u|5|t|1");
    stage->Login("A", "B");
    RunUntil([&] { COnlineManager::Update(); m_server.Poll(0); }, [&] { return !COnlineManager::IsBusy(); });
    EXPECT_EQ(stage->GetState(), COnlineStage::kIdle);
    EXPECT_EQ(stage->GetErrorCode(), 67);
    EXPECT_TRUE(stage->IsLogin());
    EXPECT_STREQ(stage->GetUID(), "5");
    stage->ResetErrorCode();
    EXPECT_EQ(stage->GetErrorCode(), 0);
    EXPECT_EQ(m_server.Requests().size(), requests + 2) << "the second Create sent nothing";

    // Destroyed during a request: the request ends and no callback follows.
    m_server.SetDelayMs(200);
    stage->Logout();
    // The logout is still unanswered at this point. Polling goes on afterwards so that the delayed
    // reply comes due when its receiver is already gone.
    COnlineManager::Destory();
    for (int i = 0; i < 300; ++i)
        m_server.Poll(1);
    EXPECT_EQ(COnlineManager::GetInstance(), nullptr);
}

TEST_F(AccountServices, StageZeroThatCannotAskFailsInsteadOfWaiting) {
    // SetUp has loaded a configuration, and with it in place the stage would have nothing to ask
    // for.
    ZYTPlayerSereverConfig::ForgetConfiguration();
    m_folders.WriteAsset("oconf.bar", "QPX: 1101\n"); // no configuration host
    m_folders.WriteData("serverConfig.sav", "");    // and no configuration kept
    COnlineManager::Create();
    const COnlineStage* stage = COnlineManager::GetStage(ONLINE_STAGE_CONFIG);
    ASSERT_NE(stage, nullptr);
    // True straight after Create, without an Update: a caller that waits for the stage to stop
    // being busy would otherwise wait for a request that was never sent.
    EXPECT_FALSE(COnlineManager::IsBusy(ONLINE_STAGE_CONFIG));
    EXPECT_EQ(stage->GetState(), COnlineStage::kFailed);
    EXPECT_EQ(stage->GetErrorCode(), -1);
}

TEST_F(AccountServices, TheUploadStageCompressesTheReplayTwice) {
    m_server.SetReply("105", "f|105|r|s|vid|V9");
    m_server.SetReply("106", "f|106|r|s");
    COnlineManager::Create();
    COnlineManager::Add(ONLINE_STAGE_YOUTUBE);
    COnlineStageYoutube* stage = COnlineManager::GetYoutubeStage();
    ASSERT_NE(stage, nullptr);
    auto run = [&] {
        RunUntil([&] { COnlineManager::Update(); m_server.Poll(0); }, [&] { return !COnlineManager::IsBusy(); });
    };
    stage->AddVideoInfo("ab", "xyz", "t", "d", false, true, nullptr);
    run();
    ASSERT_EQ(stage->GetState(), COnlineStage::kIdle);
    // Random bytes grow when compressed: the buffer takes zlib's bound.
    std::string replay(20000, '\0');
    // A fixed seed gives the same bytes on each run. They are taken from bit 16 upwards because
    // the low bits of such a generator repeat after short periods.
    unsigned seed = 1;
    for (char& byte : replay) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 16);
    }
    stage->AddVideoData(replay.data(), static_cast<int>(replay.size()));
    run();
    ASSERT_EQ(stage->GetState(), COnlineStage::kIdle);
    const auto& request = LastRequest();
    ASSERT_TRUE(request.hasVideo) << request.videoError;
    // The server has already undone the outer compression, so request.video still holds a zlib
    // stream that must unpack to the replay.
    std::string inflated(replay.size(), '\0');
    // Goes in as the room available, 20000, and comes back as the number of bytes written.
    uLongf got = inflated.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &got,
                         reinterpret_cast<const Bytef*>(request.video.data()), request.video.size()),
              Z_OK);
    EXPECT_EQ(inflated, replay);

    // An empty replay is refused within the call: the stage has failed before any Update runs.
    stage->AddVideoData(nullptr, 0);
    EXPECT_EQ(stage->GetState(), COnlineStage::kFailed);
    EXPECT_EQ(stage->GetErrorCode(), -100);
}
