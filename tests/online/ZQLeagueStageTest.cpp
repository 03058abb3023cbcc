// The online league's stage of the online manager against the test server: the request texts, a
// table page and a submission read into the rows, failures that leave the rows alone and say why, and
// a game whose configuration names no service.
#include "OnlineFixtures.h"

#include "online/OnlineManager.h"
#include "online/ServerConfig.h"
#include "online/Win32Socket.h"
#include "tools/svc-server/SvcServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

class ZQLeagueStage : public ::testing::Test {
protected:
    void SetUp() override {
        ZYTPlayerSereverConfig::ForgetConfiguration();
        COnlineManager::Destory();
        CWin32Socket::Startup();
        ASSERT_TRUE(m_server.Start(0));
        const std::string port = std::to_string(m_server.Port());
        m_folders.WriteAsset("oconf.bar", "QPX: 1101\nConfigURL: 127.0.0.1:" + port + "\n");
        m_server.SetReply("1", "f|1|r|s|configured|1|XplayerURL|http://127.0.0.1:" + port +
                                   "/svc.php|type|2|XPPHPVerNo|5");
    }
    void TearDown() override {
        COnlineManager::Destory();
        CWin32Socket::Clearup();
        ZYTPlayerSereverConfig::ForgetConfiguration();
    }
    // The manager made as a screen makes it, the configuration stage run to its end, then the league
    // stage (made once the configuration is had) writing into the test's rows.
    COnlineStageZQLeague* League() {
        COnlineManager::Create();
        EXPECT_TRUE(Finish());
        COnlineManager::Add(ONLINE_STAGE_ZQLEAGUE);
        COnlineStageZQLeague* stage = COnlineManager::GetZQLeagueStage();
        if (stage)
            stage->Component()->SetRankingRows(m_rows);
        return stage;
    }
    // One request as the table sends it (its earlier code cleared), run until it has ended.
    bool Request(const std::function<void(COnlineStageZQLeague&)>& send) {
        COnlineStageZQLeague* stage = League();
        if (!stage)
            return false;
        stage->ResetErrorCode();
        send(*stage);
        return Finish();
    }
    // Runs the manager until no stage is busy; false when a request never ended.
    bool Finish() {
        return RunUntil([&] {
            COnlineManager::Update();
            m_server.Poll(0);
        }, [&] { return !COnlineManager::IsBusy(); });
    }
    COnlineStageZQLeague& Stage() { return *COnlineManager::GetZQLeagueStage(); }
    std::string LastRequest() const {
        return m_server.Requests().empty() ? std::string() : m_server.Requests().back().decoded;
    }

    CTempFolders m_folders;
    CSvcServer m_server;
    // Ten rows of a page, then the user's own.
    stZQRankingItem m_rows[ZYTPlayerZQLeague::kOwnRow + 1] = {};
    stZQRankingItem& m_own = m_rows[ZYTPlayerZQLeague::kOwnRow];
};

} // namespace

TEST_F(ZQLeagueStage, APageFillsTheRowsWithinTheirBoundsAndASubmissionGivesTheNewRank) {
    m_rows[4].rank = 99; // a row the page does not reach is emptied
    m_server.SetReply("112", "g|112|r|s|y|5|Player One|300|90||AAA|1|A Very Long Player Name|900|12||ABCDEF|"
                             "2|Third|800|406||BB");
    ASSERT_TRUE(Request([](COnlineStageZQLeague& s) { s.UpdateScoreTable(0, -1, ""); }));
    EXPECT_EQ(Stage().GetOutcome(), COnlineStageZQLeague::kDone);
    EXPECT_EQ(Stage().GetState(), COnlineStage::kIdle);
    ASSERT_EQ(m_server.Requests().size(), 2u) << "the configuration first, then the page";
    EXPECT_EQ(m_server.Requests()[0].decoded.rfind("f|1|", 0), 0u);
    EXPECT_EQ(LastRequest(), "g|112|i|1101|u|0|p|10|t|1|l|-5|x|0|");
    EXPECT_EQ(m_own.rank, 5);
    EXPECT_STREQ(m_own.name, "Player One");
    EXPECT_EQ(m_own.score, 300);
    EXPECT_EQ(m_own.teamId, 90);
    EXPECT_STREQ(m_own.country, "AAA");
    EXPECT_EQ(m_rows[0].rank, 1);
    EXPECT_STREQ(m_rows[0].name, "A Very Long Pla") << "15 characters and the terminator";
    EXPECT_STREQ(m_rows[0].country, "ABC");
    EXPECT_EQ(m_rows[1].teamId, 406) << "kept as sent; the table draws no club for it";
    EXPECT_EQ(m_rows[2].rank, 0);
    EXPECT_EQ(m_rows[4].rank, 0);

    // A filtered later page; a submission whose club name holds the field separator.
    ASSERT_TRUE(Request([](COnlineStageZQLeague& s) { s.UpdateScoreTable(5, 88, ""); }));
    EXPECT_EQ(LastRequest(), "g|112|i|1101|u|0|p|10|t|1|l|-5|x|5|tid|88|");
    m_server.SetReply("101", "g|101|r|s|l|-5|r|7");
    ASSERT_TRUE(Request([](COnlineStageZQLeague& s) { s.SubmitScore(90, "Harbour|Town", 120); }));
    EXPECT_EQ(Stage().GetOutcome(), COnlineStageZQLeague::kDone);
    EXPECT_EQ(LastRequest(), "g|101|i|1101|u|0|l|-5|t|1|s|120|tid|90|tname|Harbour Town|");
    EXPECT_EQ(m_own.rank, 7);
    EXPECT_EQ(m_rows[0].rank, 1) << "a submission leaves the page";
}

TEST_F(ZQLeagueStage, FailuresLeaveTheRowsAsTheyWereAndSayWhy) {
    struct Case {
        const char* what;
        const char* reply;
        int delayMs;
        int closeAfter;
        COnlineStageZQLeague::Outcome outcome;
        int code;
    } cases[] = {
        {"a failure reply", "g|112|r|e|42", 0, -1, COnlineStageZQLeague::kRefused, 42},
        {"a reply that does not read", "hello", 0, -1, COnlineStageZQLeague::kLost, 0},
        {"a connection closed before the reply", "g|112|r|s|n|1|P|1|1||A", 0, 0, COnlineStageZQLeague::kLost, 0},
        {"a reply later than the request's time", "g|112|r|s|n|1|P|1|1||A", 1500, -1, COnlineStageZQLeague::kLost, 0},
    };
    for (const Case& c : cases) {
        m_rows[0] = stZQRankingItem{};
        m_rows[0].rank = 3;
        std::strcpy(m_rows[0].name, "Shown");
        m_server.SetReply("112", c.reply);
        m_server.SetDelayMs(c.delayMs);
        m_server.SetCloseAfter(c.closeAfter);
        ASSERT_TRUE(Request([](COnlineStageZQLeague& s) { s.UpdateScoreTable(0, -1, ""); })) << c.what;
        EXPECT_EQ(Stage().GetState(), COnlineStage::kFailed) << c.what;
        EXPECT_EQ(Stage().GetOutcome(), c.outcome) << c.what;
        EXPECT_EQ(Stage().GetErrorCode(), c.code) << c.what;
        EXPECT_EQ(m_rows[0].rank, 3) << c.what;
        EXPECT_STREQ(m_rows[0].name, "Shown") << c.what;
    }
}

TEST_F(ZQLeagueStage, AGameThatNamesNoServiceSendsNothingUnlessACacheNamesOne) {
    m_folders.WriteAsset("oconf.bar", "QPX: 1101\nConfigURL: config.eleven.invalid\n");
    ASSERT_TRUE(Request([](COnlineStageZQLeague& s) { s.SubmitScore(90, "Harbour Town", 120); }));
    EXPECT_EQ(Stage().GetOutcome(), COnlineStageZQLeague::kNoService);
    EXPECT_EQ(Stage().GetState(), COnlineStage::kFailed);
    EXPECT_TRUE(m_server.Requests().empty());

    // The configuration an earlier run cached stands in for the one that cannot be asked.
    COnlineManager::Destory();
    ZYTPlayerSereverConfig::ForgetConfiguration();
    m_folders.WriteData("serverConfig.sav", "GameVer: 1.0.8\r\nQPX: 1101\r\nDate: 126-347\r\nXPPHPVerNo: 5\r\n"
                                            "XplayerURL: http://127.0.0.1:" + std::to_string(m_server.Port()) +
                                                "/svc.php\r\ntype: 2\r\n");
    m_server.SetReply("101", "g|101|r|s|r|2");
    ASSERT_TRUE(Request([](COnlineStageZQLeague& s) { s.SubmitScore(90, "Harbour Town", 120); }));
    EXPECT_EQ(Stage().GetOutcome(), COnlineStageZQLeague::kDone);
    ASSERT_EQ(m_server.Requests().size(), 1u);
    EXPECT_EQ(m_server.Requests()[0].decoded, "g|101|i|1101|u|0|l|-5|t|1|s|120|tid|90|tname|Harbour Town|");
}

// A configuration that cannot be had from a service the game does name is a lost request, not "no
// service": the table then says the league could not be reached.
TEST_F(ZQLeagueStage, AServiceThatCannotBeReachedIsALostRequest) {
    m_server.SetCloseAfter(0);
    ASSERT_TRUE(Request([](COnlineStageZQLeague& s) { s.UpdateScoreTable(0, -1, ""); }));
    EXPECT_EQ(Stage().GetState(), COnlineStage::kFailed);
    EXPECT_EQ(Stage().GetOutcome(), COnlineStageZQLeague::kLost);
    EXPECT_EQ(m_server.Requests().size(), 1u) << "only the configuration was asked for";
}
