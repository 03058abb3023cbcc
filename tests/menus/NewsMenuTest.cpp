// The news: the reader's stepping, drag and running text, its entry from the headline strip and its
// way back, a feed emptied while it is open, the strip's choice of headlines, and the real game
// fetching a feed from the test server, showing it on the strip and in the reader.
#include "tests/support/BuildPaths.h"
#include "tests/matchplay/ToolPicture.h"
#include "tests/menus/MenuTestHost.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include "menus/NewsMenu.h"
#include "tools/svc-server/SvcServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

namespace {

zq_item Headline(const char* title, const char* date, const char* text = "") {
    zq_item item;
    item.title = title;
    item.pubDate = date;
    item.description = text;
    return item;
}

class NewsMenus : public ::testing::Test {
protected:
    void SetUp() override {
        m_host.m_news = {Headline("One", "Mon"), Headline("Two", "Tue"), Headline("Three", "Wed")};
        m_factory = std::make_unique<CMenuFactory>(&m_host, nullptr);
        while (m_factory->LoadMenus()) {
        }
        CMenu::m_nCurRssFeed = 0;
    }
    void TearDown() override { CMenu::m_nCurRssFeed = 0; }
    void Tap(int x, int y) {
        m_host.Press(x, y);
        m_factory->UpdateMenu();
        m_host.Release();
        m_factory->UpdateMenu();
        m_host.Idle();
    }
    CRSSFeedMenu* Reader() { return dynamic_cast<CRSSFeedMenu*>(m_factory->GetMenu(CRSSFeedMenu::kId)); }

    ScopedMaker m_from{3, RecordingMenu::Make};
    ScopedMaker m_news{CRSSFeedMenu::kId, MakeMenu<CRSSFeedMenu>};
    MenuTestHost m_host;
    std::unique_ptr<CMenuFactory> m_factory;
};

} // namespace

TEST(NewsReaderRules, StepsWrapAndTheTextKeepsWithinItsBounds) {
    const struct {
        int current, delta, count, next;
    } steps[] = {{2, 1, 3, 0}, {0, -1, 3, 2}, {1, 1, 3, 2}, {0, 1, 1, 0}, {0, -1, 1, 0}, {0, 1, 0, 0}, {4, 0, 3, 1}};
    for (const auto& s : steps)
        EXPECT_EQ(CRSSFeedMenu::Step(s.current, s.delta, s.count), s.next) << s.current << " " << s.delta << " " << s.count;
    // Not below its start, not more than 200 above its end; a short text does not move.
    const struct {
        int offset, textEnd, clamped;
    } drags[] = {{10, 500, 0}, {-100, 500, -100}, {-400, 500, -300}, {-50, 150, 0}};
    for (const auto& d : drags)
        EXPECT_EQ(CRSSFeedMenu::ClampScroll(d.offset, d.textEnd), d.clamped) << d.offset << " " << d.textEnd;
    // A 12-line text runs up to 15 * 12 - 29 and starts again from below its window.
    EXPECT_EQ(CRSSFeedMenu::NextRunning(0, 12), 1);
    EXPECT_EQ(CRSSFeedMenu::NextRunning(149, 12), 150);
    EXPECT_EQ(CRSSFeedMenu::NextRunning(150, 12), -120);
}

TEST(NewsStrip, HeadlinesNeedADateAndATitleAndWrap) {
    MenuTestHost host;
    EXPECT_EQ(CMenu::NextHeadline(&host, 0), -1);
    host.m_news = {Headline("no date", ""), Headline("Two", "Tue"), Headline("", "Wed")};
    EXPECT_EQ(CMenu::NextHeadline(&host, 0), 1);
    EXPECT_EQ(CMenu::NextHeadline(&host, 2), 1);
    EXPECT_EQ(CMenu::NextHeadline(&host, 7), 1);
    host.m_news[1].pubDate.clear();
    EXPECT_EQ(CMenu::NextHeadline(&host, 0), -1);
}

TEST_F(NewsMenus, TheStripOpensTheReaderAtItsHeadlineAndTheReaderSteps) {
    m_factory->ChangeMenu(3, 0);
    m_factory->UpdateMenu();
    const int polls = m_host.m_newsPolls;
    m_factory->UpdateMenu();
    EXPECT_GT(m_host.m_newsPolls, polls) << "the feed is polled every frame";
    // While a fetch runs the strip opens nothing.
    m_host.m_newsBusy = true;
    Tap(512, 590);
    EXPECT_EQ(m_factory->m_currentMenu, 3);
    m_host.m_newsBusy = false;
    CMenu::m_nCurRssFeed = 1;
    Tap(512, 590);
    ASSERT_EQ(m_factory->m_currentMenu, CRSSFeedMenu::kId);
    CRSSFeedMenu* reader = Reader();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->m_nCurrent, 1);
    EXPECT_EQ(reader->m_nReturnMenu, 3);
    reader->OnItemMoveRight();
    reader->OnItemMoveRight();
    EXPECT_EQ(reader->m_nCurrent, 0);
    reader->OnItemMoveLeft();
    EXPECT_EQ(reader->m_nCurrent, 2);
    // The strip pressed again in the reader goes back.
    Tap(512, 590);
    EXPECT_EQ(m_factory->m_currentMenu, 3);
}

TEST_F(NewsMenus, AFeedDroppedWhileReadingShowsNoItemAndBackStillWorks) {
    m_factory->ChangeMenu(3, 0);
    m_factory->UpdateMenu();
    CMenu::m_nCurRssFeed = 2;
    m_factory->ChangeMenu(CRSSFeedMenu::kId, 0);
    m_factory->UpdateMenu();
    CRSSFeedMenu* reader = Reader();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->m_nCurrent, 2);
    m_host.m_news.clear();
    m_factory->UpdateMenu();
    reader->OnItemMoveRight();
    reader->OnItemMoveLeft();
    std::string described;
    reader->Describe(described);
    EXPECT_NE(described.find("item=0/0\n"), std::string::npos) << described;
    reader->GoBack();
    m_factory->UpdateMenu();
    EXPECT_EQ(m_factory->m_currentMenu, 3);
}

// ---- the news in the real game ----

// The test server serves the RSS fixture while menu-script switches the news on and fetches it; the
// strip then runs the headlines across, and the reader shows the first one wrapped in its panel.
TEST(NewsTool, AFetchedFeedRunsOnTheStripAndOpensInTheReader) {
    std::ifstream in(ELEVEN_NEWS_FIXTURE, std::ios::binary);
    const std::string feed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(feed.empty());
    CSvcServer server;
    ASSERT_TRUE(server.Start(0));
    server.SetStatic("/news/eleven_en.xml", feed);
    std::atomic<bool> stop{false};
    std::thread serving([&] {
        while (!stop)
            server.Poll(20);
    });
    TempDir data("news-tool");
    const std::string strip = data / "strip.png", reader = data / "reader.png";
    std::ofstream(data / "news.txt") << "news fetch 127.0.0.1:" << server.Port() << "/news/eleven_%s.xml\n"
                                     << "frames 60\nscreenshot " << strip << "\nprint rss\n"
                                     << "tap 512 590\nframes 4\nprint menu\nscreenshot " << reader << "\n"
                                     << "key right\nprint rss\n";
    std::string out;
    const int status = RunGameToolAt(MENU_SCRIPT, "--data-dir " + data.path().string() + " " + (data / "news.txt"), out);
    stop = true;
    serving.join();
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("count=3\ncurrent=1\ntitle=Harbour Town sign winger Tomas Brevik\ndate=Mon, 14 Dec 2026\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("menu=110\n"), std::string::npos) << out;
    EXPECT_NE(out.find("item=1/3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("count=3\ncurrent=2\ntitle=Northfield Athletic stay top"), std::string::npos) << out;

    auto text = [](const ToolPicture& p, int x, int y) {
        const uint8_t* c = p.At(x, y);
        return c[1] > 200 && c[2] > 200;
    };
    auto px = [](int units) { return units * 1024 / 480; };
    auto py = [](int units) { return units * 600 / 320; };
    // The strip: headline text from left of the middle to its right end, not one short centred line.
    const ToolPicture s = ReadToolPicture(strip);
    ASSERT_EQ(s.width, 1024);
    int left = 1024, right = 0;
    for (int y = 570; y < 600; ++y)
        for (int x = 80; x < 944; ++x)
            if (text(s, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_LT(left, 400);
    EXPECT_GT(right, 850);
    // The reader: the panel's purple, and its text in separate lines (date, title, at least three
    // lines of the wrapped description), all inside the panel.
    const ToolPicture r = ReadToolPicture(reader);
    const uint8_t* panel = r.At(px(40), py(270));
    EXPECT_NEAR(panel[0], 0x53, 12);
    EXPECT_NEAR(panel[1], 0x3d, 12);
    EXPECT_NEAR(panel[2], 0x85, 12);
    int lines = 0, lowest = 0;
    bool inLine = false;
    for (int y = py(42); y < py(250); ++y) {
        bool any = false;
        for (int x = px(32); x < px(453) && !any; ++x)
            any = text(r, x, y);
        lines += any && !inLine ? 1 : 0;
        inLine = any;
        lowest = any ? y : lowest;
    }
    EXPECT_GE(lines, 5);
    int outside = 0;
    for (int y = py(60); y < py(240); ++y)
        for (int x = px(425); x < px(453); ++x)
            outside += text(r, x, y) ? 1 : 0;
    EXPECT_EQ(outside, 0) << "the description wraps before the panel's right edge";
}
