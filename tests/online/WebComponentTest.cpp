// Web components against the test server: the reply grammar and its one outcome per request, the
// GET time-out, a POST that waits, a request replacing another, and requests refused before sending.
#include "OnlineFixtures.h"

#include "online/Win32Socket.h"
#include "online/XPPorting.h"
#include "tools/svc-server/SvcServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A web component aimed straight at a service address (the configuration is another test's).
class CTestComponent : public ZYTPlayerWebComponent {
public:
    // Fills in the base class's fields directly. The host and path must be set before the URL is
    // put together from them.
    CTestComponent(const std::string& host, const std::string& version) {
        m_host = host;
        m_path = "/svc.php";
        m_url = "http://" + host + m_path;
        m_version = version;
        CreateHttp();
    }
};

class WebComponents : public ::testing::Test {
protected:
    void SetUp() override {
        CWin32Socket::Startup();
        ASSERT_TRUE(m_server.Start(0));
        // The port is known only once the server has started on port 0.
        m_host = "127.0.0.1:" + std::to_string(m_server.Port());
    }
    void TearDown() override { CWin32Socket::Clearup(); }

    // Runs the component until it reports (or 5 s pass); the outcomes it gave.
    std::vector<Outcome> Run(CTestComponent& component, CRecordingObserver& observer, size_t outcomes = 1) {
        // Waiting for the count alone would not do, as the caller may go on to use the component
        // and needs it idle. If the count is never reached, the time limit ends the loop and the
        // caller's size check fails.
        RunUntil([&] {
            component.Update();
            m_server.Poll(0);
        }, [&] { return observer.m_outcomes.size() >= outcomes && !component.IsActive(); });
        return observer.m_outcomes;
    }

    CSvcServer m_server;
    std::string m_host;
};

} // namespace

TEST_F(WebComponents, RepliesGiveOneOutcomeEach) {
    // A reply that breaks the grammar is a network error with id 0. A status outside the 200 range
    // is a failure that takes its id from the request, since the body is not looked at; 299 still
    // counts as success.
    const struct {
        const char* reply; // null: the server's HTML page, with status 404
        const char* kind;
        // The letter f gives the number as it stands and g adds 500, so g|12 becomes 512. Numbers
        // stop at 1000000000: the long error code ends there, and g|2147483647 becomes 1000000000
        // + 500.
        int id, code;
        // What follows the head of a success, unsplit. A failure hands over no text, even if pairs
        // follow its code.
        const char* text;
        int status = 200;
    } cases[] = {
        {"f|15|r|s|u|77|t|1", "success", 15, 0, "u|77|t|1"},
        {"g|12|r|s", "success", 512, 0, ""},
        {"f|15|r|e|48|u|x", "failure", 15, 48, ""},
        {"f|15|r|e", "failure", 15, 0, ""},
        {"f|15|r|e|99999999999999", "failure", 15, 1000000000, ""},
        {"f|15|r|x", "network-error", 0, 0, ""},
        {"f|15|q|s", "network-error", 0, 0, ""},
        {"h|15|r|s", "network-error", 0, 0, ""},
        {"ff|15|r|s", "network-error", 0, 0, ""},
        {"", "network-error", 0, 0, ""},
        {nullptr, "failure", 15, 404, ""},
        {"g|2147483647|r|s", "success", 1000000500, 0, ""},
        // An error status is a failure with that status, whatever the body says.
        {"f|15|r|s|u|77", "failure", 15, 500, "", 500},
        {"f|15|r|e|48", "failure", 15, 503, "", 503},
        {"", "failure", 15, 403, "", 403},
        {"f|15|r|s|u|77", "success", 15, 0, "u|77", 299},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reply ? c.reply : "HTML page") + " status " + std::to_string(c.status));
        // A server of its own for each case: the null case relies on no reply having been set, and
        // the request count starts at zero.
        CSvcServer server;
        ASSERT_TRUE(server.Start(0));
        if (c.reply)
            server.SetReply("15", c.reply);
        server.SetStatus(c.status);
        const std::string host = "127.0.0.1:" + std::to_string(server.Port());
        CTestComponent component(host, "5");
        CRecordingObserver observer;
        component.RegisterObserver(&observer);
        ASSERT_EQ(component.SendByGet("f|15|i|1101|u|abc|"), 1);
        RunUntil([&] {
            component.Update();
            server.Poll(0);
        }, [&] { return !component.IsActive(); });
        // A little longer: no second outcome may follow.
        for (int i = 0; i < 5; ++i)
            component.Update();
        // Exactly one, also after the extra updates: an observer may treat an outcome as the end
        // of its request.
        ASSERT_EQ(observer.m_outcomes.size(), 1u);
        const Outcome& o = observer.m_outcomes[0];
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.id, c.id);
        EXPECT_EQ(o.code, c.code);
        EXPECT_EQ(o.text, c.text);
        EXPECT_EQ(o.length, static_cast<int>(strlen(c.text)));
        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_EQ(server.Requests()[0].decoded, "f|15|i|1101|u|abc|");
        EXPECT_EQ(server.Requests()[0].method, "GET");
    }
}

TEST_F(WebComponents, ALateGetTimesOutWithItsWrittenNumberAndAPostWaits) {
    m_server.SetReply("101", "g|101|r|s|ok");
    // Longer than a GET waits but not longer than a POST does, so the same delay separates the
    // two.
    m_server.SetDelayMs(1500);
    CTestComponent component(m_host, "5");
    CRecordingObserver observer;
    component.RegisterObserver(&observer);
    ASSERT_EQ(component.SendByGet("g|101|i|1101|u|abc|"), 1);
    auto outcomes = Run(component, observer);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, "timeout");
    // With no reply to read, the id is the number as written in the request. The success further
    // down gives 601 for the same request, as the reply's g adds 500, so an observer has to know
    // both.
    EXPECT_EQ(outcomes[0].id, 101);
    EXPECT_FALSE(component.IsActive());

    CRecordingObserver postObserver;
    // The component is used again after its time-out; a fresh observer keeps the two outcomes
    // apart.
    component.RegisterObserver(&postObserver);
    ASSERT_EQ(component.SendByPost("g|101|i|1101|u|abc|"), 1);
    outcomes = Run(component, postObserver);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, "success");
    EXPECT_EQ(outcomes[0].id, 601);
    EXPECT_EQ(outcomes[0].text, "ok");
    // The last request is the one of interest, as the GET that timed out may be recorded before
    // it.
    EXPECT_EQ(m_server.Requests().back().method, "POST");
    EXPECT_EQ(m_server.Requests().back().decoded, "g|101|i|1101|u|abc|");
    EXPECT_NE(m_server.Requests().back().raw.find("&v=5"), std::string::npos);
}

TEST_F(WebComponents, ARequestSentOverAnotherEndsTheFirst) {
    m_server.SetReply("15", "f|15|r|s|second");
    CTestComponent component(m_host, "5");
    CRecordingObserver observer;
    component.RegisterObserver(&observer);
    ASSERT_EQ(component.SendByGet("f|16|i|1101|u|abc|"), 1);
    // Gets the first request under way. The server is not polled here, so that request cannot be
    // answered before the second replaces it.
    component.Update();
    ASSERT_EQ(component.SendByGet("f|15|i|1101|u|abc|"), 1);
    auto outcomes = Run(component, observer, 2);
    ASSERT_EQ(outcomes.size(), 2u);
    // No time has run out: being replaced is reported as a time-out, and it comes before anything
    // about the second request.
    EXPECT_EQ(outcomes[0].kind, "timeout");
    EXPECT_EQ(outcomes[0].id, 16);
    EXPECT_EQ(outcomes[1].kind, "success");
    EXPECT_EQ(outcomes[1].text, "second");
}

TEST_F(WebComponents, RequestsThatCannotGoOutAreRefusedOrFail) {
    CRecordingObserver observer;
    // Encoded, this is over 4096 bytes; it is refused, never cut.
    const std::string huge = "f|15|i|1101|u|" + std::string(3100, 'u') + "|";
    CTestComponent component(m_host, "5");
    component.RegisterObserver(&observer);
    EXPECT_EQ(component.SendByGet(huge.c_str()), 0);
    EXPECT_EQ(component.SendByPost(huge.c_str()), 0);
    // A GET whose request text passes 1024 bytes.
    EXPECT_EQ(component.SendByGet(("f|15|" + std::string(800, 'u') + "|").c_str()), 0);
    EXPECT_FALSE(component.IsActive());
    // No Update has run, so a refused send reports its failure before it returns. An observer must
    // be ready to be called from inside the send.
    ASSERT_EQ(observer.m_outcomes.size(), 3u);
    for (const Outcome& o : observer.m_outcomes) {
        EXPECT_EQ(o.kind, "failure");
        EXPECT_EQ(o.id, 15);
        EXPECT_EQ(o.code, -100);
    }
    EXPECT_TRUE(m_server.Requests().empty());

    // No server, or a host that is never looked up: a network error.
    for (const char* host : {"127.0.0.1:1", "services.eleven.invalid"}) {
        SCOPED_TRACE(host);
        CTestComponent nowhere(host, "5");
        CRecordingObserver failed;
        nowhere.RegisterObserver(&failed);
        // Accepted with 1, unlike the requests above: a host that cannot be reached shows only
        // while the component runs.
        ASSERT_EQ(nowhere.SendByPost("f|15|i|1101|u|abc|"), 1);
        auto outcomes = Run(nowhere, failed);
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].kind, "network-error");
    }
}

TEST_F(WebComponents, TheTokenReaderCutsLongTokens) {
    CTestComponent component(m_host, "5");
    // Five tokens: "ab", 300 times x, an empty one, "7", and an empty one after the closing bar.
    // It is a named string so that its bytes stay valid while the tokens are read.
    const std::string reply = "ab|" + std::string(300, 'x') + "||7|";
    component.StartResponseParser(reply.c_str(), static_cast<int>(reply.size()));
    char token[8];
    EXPECT_STREQ(component.GetNextResponseToken(token, sizeof(token)), "ab");
    // Seven characters and the closing null fill the buffer of 8. The other 293 are dropped, so
    // the next call gives the empty token and not more of the same.
    EXPECT_STREQ(component.GetNextResponseToken(token, sizeof(token)), "xxxxxxx");
    EXPECT_STREQ(component.GetNextResponseToken(token, sizeof(token)), "");
    // The check consumes its token, as the read after it no longer finds the 7.
    EXPECT_TRUE(component.IsNextResponseIntToken(7));
    EXPECT_STREQ(component.GetNextResponseToken(token, sizeof(token)), "");
    // Reading past the end keeps giving an empty string, so an empty field and the end of the
    // reply cannot be told apart by the token.
    EXPECT_STREQ(component.GetNextResponseToken(token, sizeof(token)), "");
    EXPECT_EQ(ZYTPlayerWebComponent::GetFunctionID('f', 15), 15);
    EXPECT_EQ(ZYTPlayerWebComponent::GetFunctionID('g', 12), 512);
    // A letter other than f or g has no number range and gives -1.
    EXPECT_EQ(ZYTPlayerWebComponent::GetFunctionID('x', 12), -1);
}
