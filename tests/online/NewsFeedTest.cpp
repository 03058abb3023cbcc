// The news feed: the description clean-up against its literal rule, the records read from RSS, the
// feed's address from the bootstrap file, and whole fetches from the test server (a feed, an error
// page, an empty or cut reply, a fetch sent over another, and the 30-second time-out on a virtual clock).
#include "tests/support/BuildPaths.h"
#include "OnlineFixtures.h"

#include "core/PlatformServices.h"
#include "online/RSSUtility.h"
#include "online/Win32Socket.h"
#include "online/XmlDocument.h"
#include "tools/svc-server/SvcServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <cstring>
#include <string>

namespace {

// The clean-up as first described: each entity replaced until none is left, every search from the
// start of the text; then each tag removed, searching on from where it began.
std::string LiteralTrim(std::string text) {
    // The order matters, because each entity gets one full pass. "&amp;lt;" becomes "&lt;" in the
    // third pass and stays, as the pass for "&lt;" is over, while "&amp;quot;" still becomes a
    // quote since that pass comes later.
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&apos;", "'"}};
    // Searching from the start again resolves chains: "&amp;amp;" gives "&amp;" and then "&". It
    // ends because each replacement makes the text shorter.
    for (const auto& [from, to] : entities)
        for (size_t at; (at = text.find(from)) != std::string::npos;)
            text.replace(at, strlen(from), to);
    // The position does not move after an erase, because the text behind the tag slides into its
    // place and may begin with another tag. A tag that is never closed takes the rest of the text
    // with it.
    for (size_t at = 0; (at = text.find('<', at)) != std::string::npos;) {
        const size_t close = text.find('>', at);
        text.erase(at, close == std::string::npos ? std::string::npos : close - at + 1);
    }
    return text;
}

// Read once before the tests start. A missing file gives an empty string, which SetUp reports
// instead of letting the feed tests fail further on.
const std::string kFixture = [] {
    std::ifstream in(JoinPath(ELEVEN_ONLINE_FIXTURES, "/news.rss"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}();

// CRSSUtility is used through static calls only, so its feed and fetch outlive a test unless
// TearDown clears them. The temporary folders and the server are new for each test.
class NewsFeed : public ::testing::Test {
protected:
    void SetUp() override {
        CWin32Socket::Startup();
        ASSERT_FALSE(kFixture.empty());
        ASSERT_TRUE(m_server.Start(0));
        // The server has to be started first, since its port goes into the address. The %s stands
        // for the language code that FeedAddress fills in.
        m_folders.WriteAsset("oconf.bar", "QPX: 1101\nFeedURL: 127.0.0.1:" + std::to_string(m_server.Port()) +
                                              "/news/eleven_%s.xml\n");
    }
    void TearDown() override {
        // The fetcher goes first, while the socket layer is still up. Resetting the hook gives the
        // next test the real clock again.
        CRSSUtility::Destory();
        SetDeviceTimeHook(nullptr);
        CWin32Socket::Clearup();
    }
    // Polls the fetcher and the server until the fetch ends (at most 5 s); whether it ended.
    bool Finish() {
        return RunUntil([&] {
            CRSSUtility::UpdateNet();
            m_server.Poll(0);
        }, [] { return !CRSSUtility::IsBusy(); });
    }

    CTempFolders m_folders;
    CSvcServer m_server;
};

// The clock lives outside the fixture because the hook is a plain function, which cannot capture a
// test's state.
int s_newsFeedClock = 0;
int NewsFeedVirtualClock() { return s_newsFeedClock; }

} // namespace

TEST(NewsText, TrimRemovesEntitiesAndTagsAsTheLiteralRuleDoes) {
    const struct {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"&lt;b&gt;Goal&lt;/b&gt; &amp;", "Goal &"},
        {"before<b>bold</b> after", "beforebold after"},
        {"cut <here and all this", "cut "},
        {"&amp;amp;amp;", "&"},
        {"&amp;lt;b&amp;gt;", "&lt;b&gt;"},
        {"&quot;Keeper&apos;s day&quot;", "\"Keeper's day\""},
        {"a > b", "a > b"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trimHTMLstr(c.text), c.trimmed) << c.text;

    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(98);
    // The letters are just those that entities are spelled with, plus brackets, an x and a blank,
    // so that near misses are frequent. The index leaves out the array's terminating zero.
    const char alphabet[] = "&;<>ampltgquosx ";
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 40, ' ');
        for (char& c : text)
            c = alphabet[random() % (sizeof(alphabet) - 1)];
        // Whole entities mixed in, so that chains of them come up often.
        for (int k = random() % 4; k > 0; --k)
            text.insert(random() % (text.size() + 1), random() % 2 ? "&amp;" : "&lt;");
        ASSERT_EQ(trimHTMLstr(text), LiteralTrim(text)) << text;
    }
}

TEST(NewsText, RecordsReadChannelsItemsAndLeaveMissingTextsEmpty) {
    slim::XmlDocument doc;
    const std::string text = "<rss><channel><title>One</title><item><title>A</title><pubDate>D</pubDate>"
                             "<description>x &lt;i&gt;y&lt;/i&gt;</description><width>64</width></item>"
                             "<item><link>L</link></item></channel><channel><item/></channel></rss>";
    ASSERT_EQ(doc.loadFromMemory(text.data(), text.size()), 1);
    zq_rss rss;
    rss.read(doc.findChild("rss"));
    ASSERT_EQ(rss.channels.size(), 2u);
    const zq_channel& first = rss.channels[0];
    EXPECT_EQ(first.title, "One");
    EXPECT_EQ(first.link, "");
    ASSERT_EQ(first.items.size(), 2u);
    EXPECT_EQ(first.items[0].title, "A");
    EXPECT_EQ(first.items[0].pubDate, "D");
    // The escaped tags are gone, so the description has passed through the same clean-up as
    // trimHTMLstr.
    EXPECT_EQ(first.items[0].description, "x y");
    // The width is kept as text and is not converted to a number.
    EXPECT_EQ(first.items[0].width, "64");
    EXPECT_EQ(first.items[1].title, "");
    EXPECT_EQ(first.items[1].link, "L");
    // An item without any content still counts as an item.
    EXPECT_EQ(rss.channels[1].items.size(), 1u);
}

TEST_F(NewsFeed, TheAddressComesFromTheBootstrapAndBadOnesFetchNothing) {
    const std::string port = std::to_string(m_server.Port());
    EXPECT_EQ(CRSSUtility::FeedAddress(0), "http://127.0.0.1:" + port + "/news/eleven_en.xml");
    EXPECT_EQ(CRSSUtility::FeedAddress(2), "http://127.0.0.1:" + port + "/news/eleven_fr.xml");
    // Index 7 is still valid and shares the English feed, while -1 and 8 lie just outside and give
    // an empty address.
    EXPECT_EQ(CRSSUtility::FeedAddress(7), "http://127.0.0.1:" + port + "/news/eleven_en.xml");
    EXPECT_EQ(CRSSUtility::FeedAddress(-1), "");
    EXPECT_EQ(CRSSUtility::FeedAddress(8), "");
    // The values lack a placeholder, hold two or a wrong one, name a user, contain a blank, have
    // no path, or use a host name that cannot resolve.
    for (const char* value : {"", "127.0.0.1/news.xml", "127.0.0.1/%s/%s.xml", "127.0.0.1/%d%s.xml",
                              "user@127.0.0.1/%s.xml", "127.0.0.1/a b/%s.xml", "127.0.0.1",
                              "news.eleven.invalid/rss/eleven_%s.xml", "news.eleven.invalid:80/%s.xml"}) {
        SCOPED_TRACE(value);
        // The file is rewritten for each value and has to be read again at each fetch; an address
        // remembered from SetUp would start a real one.
        m_folders.WriteAsset("oconf.bar", std::string("FeedURL: ") + value + "\n");
        CRSSUtility::GetRSS(0);
        EXPECT_FALSE(CRSSUtility::IsBusy());
        EXPECT_EQ(CRSSUtility::GetFeed(), nullptr);
    }
    // A language outside the table sends nothing either.
    m_folders.WriteAsset("oconf.bar", "FeedURL: 127.0.0.1:" + port + "/n/%s.xml\n");
    // The address is valid this time, so only the language can be the reason that no fetch starts.
    CRSSUtility::GetRSS(9);
    EXPECT_FALSE(CRSSUtility::IsBusy());
    // The server has not been polled in this test so far. A request sent by mistake would still be
    // waiting on its socket, and this poll gives it the chance to appear in the list.
    m_server.Poll(50);
    EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(NewsFeed, AFetchedFeedGivesTheFirstChannelsItems) {
    m_server.SetStatic("/news/eleven_en.xml", kFixture);
    CRSSUtility::GetRSS(0);
    // GetRSS only starts the fetch; the items arrive through the later UpdateNet calls, so the
    // count is 0 until then.
    EXPECT_TRUE(CRSSUtility::IsBusy());
    EXPECT_EQ(CRSSUtility::GetCount(), 0);
    // A second fetch in a row: the first one's empty feed is freed and the same address asked again.
    CRSSUtility::GetRSS(0);
    ASSERT_TRUE(Finish());
    ASSERT_EQ(CRSSUtility::GetCount(), 3);
    const zq_item* first = CRSSUtility::GetItem(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title, "Harbour Town sign winger Tomas Brevik");
    EXPECT_EQ(first->pubDate, "Mon, 14 Dec 2026");
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(first->description.rfind("Harbour Town have signed the winger", 0), 0u);
    EXPECT_NE(first->description.find("flanks & gives"), std::string::npos);
    // With three items the valid indexes are 0 to 2, and one step beyond either end gives null.
    EXPECT_EQ(CRSSUtility::GetItem(3), nullptr);
    EXPECT_EQ(CRSSUtility::GetItem(-1), nullptr);
    EXPECT_EQ(CRSSUtility::GetFeed()->channels[0].title, "Eleven News");
    ASSERT_FALSE(m_server.Requests().empty());
    // The last request is checked because the first fetch was replaced and may or may not have
    // reached the server.
    EXPECT_EQ(m_server.Requests().back().path, "/news/eleven_en.xml");
    EXPECT_EQ(m_server.Requests().back().method, "GET");
    // Later polls with no fetcher change nothing; Destory frees the feed, and again does nothing.
    CRSSUtility::UpdateNet();
    EXPECT_EQ(CRSSUtility::GetCount(), 3);
    CRSSUtility::Destory();
    EXPECT_EQ(CRSSUtility::GetFeed(), nullptr);
    CRSSUtility::Destory();
    EXPECT_EQ(CRSSUtility::GetCount(), 0);
}

TEST_F(NewsFeed, RepliesThatAreNoFeedDropItOrLeaveItEmpty) {
    const struct {
        const char* name;
        // A std::string can hold a zero byte, but only if its length is given. The 67 in the cut
        // row is 43 bytes up to the first item's end, the zero byte and 23 bytes after it; the
        // second item lies behind the zero and is not counted.
        std::string body;
        // The two error rows send a complete, valid feed, so the status alone is what drops it.
        int status;
        bool kept; // a feed stays: only a reply holding a feed element (perhaps cut short) keeps one
        int count;
    } cases[] = {
        {"two channels", "<rss><channel><item/><item/></channel><channel><item/></channel></rss>", 200, true, 2},
        {"error page", kFixture, 404, false, 0},
        {"server error", kFixture, 500, false, 0},
        {"empty body", "", 200, false, 0},
        {"no rss element", "<feed><channel><item/></channel></feed>", 200, false, 0},
        {"byte-order mark", "\xEF\xBB\xBF" + kFixture, 200, false, 0},
        {"cut at a zero byte",
         std::string("<rss><channel><item><title>A</title></item>\0<item/></channel></rss>", 67), 200, true, 1},
        {"not XML at all", std::string(5000, '<'), 200, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has its own server and port, so the bootstrap file is written again below.
        // Finish cannot be used for the wait, as it polls the fixture's server.
        CSvcServer server;
        ASSERT_TRUE(server.Start(0));
        server.SetStatic("/f/en.xml", c.body);
        server.SetStatus(c.status);
        m_folders.WriteAsset("oconf.bar", "FeedURL: 127.0.0.1:" + std::to_string(server.Port()) + "/f/%s.xml\n");
        CRSSUtility::GetRSS(0);
        ASSERT_TRUE(RunUntil([&] {
            CRSSUtility::UpdateNet();
            server.Poll(0);
        }, [] { return !CRSSUtility::IsBusy(); }));
        // A kept feed and a count of 0 are different things, so both are checked: a dropped feed
        // is null, not an empty object.
        EXPECT_EQ(CRSSUtility::GetFeed() != nullptr, c.kept);
        EXPECT_EQ(CRSSUtility::GetCount(), c.count);
    }
}

TEST_F(NewsFeed, AFeedWithNoAnswerForThirtySecondsIsDropped) {
    m_server.SetStatic("/news/eleven_en.xml", kFixture);
    // Ten minutes is far beyond the 30-second limit, so no answer can arrive before the time-out
    // does.
    m_server.SetDelayMs(600000);
    // The clock has to be set and hooked before the fetch starts, so that its starting time is
    // also taken from the virtual clock.
    s_newsFeedClock = 1000;
    SetDeviceTimeHook(NewsFeedVirtualClock);
    CRSSUtility::GetRSS(0);
    // The request must have reached the server before time moves, so that what times out is the
    // wait for the answer. The virtual clock stands still during this loop.
    ASSERT_TRUE(RunUntil([&] {
        CRSSUtility::UpdateNet();
        m_server.Poll(0);
    }, [&] { return !m_server.Requests().empty(); }));
    // Exactly at the limit the fetch still lives. With a limit of 30000 it started at 1000, is
    // busy at 31000 and is dropped at 31001.
    s_newsFeedClock += CRSSUtility::kTimeoutMs;
    CRSSUtility::UpdateNet();
    EXPECT_TRUE(CRSSUtility::IsBusy());
    EXPECT_NE(CRSSUtility::GetFeed(), nullptr);
    s_newsFeedClock += 1;
    CRSSUtility::UpdateNet();
    EXPECT_FALSE(CRSSUtility::IsBusy());
    // The time-out frees the empty feed made at the start of the fetch, so a caller sees null and
    // not a feed without items.
    EXPECT_EQ(CRSSUtility::GetFeed(), nullptr);
    EXPECT_EQ(CRSSUtility::GetCount(), 0);
}
