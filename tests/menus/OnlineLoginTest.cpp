// The online league's sign-in screen (menu 52) beside the loopback test service: a sign-in that stores
// the user name (owner-only) and hands the user id to the table, each cause of failure with its own
// text, and the password never described nor kept once sent.
#include "tests/menus/MenuTestHost.h"
#include "tests/support/TempDir.h"

#include "core/NetStandIn.h"
#include "data/Tournament.h"
#include "menus/EditBox.h"
#include "menus/MenuFactory.h"
#include "menus/OnlineLoginMenu.h"
#include "menus/ZQLeagueMenus.h"
#include "online/OnlineManager.h"
#include "online/Win32Socket.h"
#include "tools/svc-server/SvcServer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr int kHub = 36, kTable = 38;

class OnlineLogin : public ::testing::Test {
protected:
    void SetUp() override {
        // A manager left by an earlier test would keep a configuration stage made for other folders.
        COnlineManager::Destory();
        ZYTPlayerSereverConfig::ForgetConfiguration();
        // The screen asks whether the machine has a network: a stand-in address says it has.
        ASSERT_TRUE(SetNetAddressStandIn("127.0.0.9"));
        CWin32Socket::Startup();
        ASSERT_TRUE(m_server.Start(0));
        NameService("127.0.0.1:" + std::to_string(m_server.Port()));
        m_server.SetReply("1", "f|1|r|s|XplayerURL|http://127.0.0.1:" + std::to_string(m_server.Port()) +
                                   "/svc.php|type|1|XPPHPVerNo|5");
        ASSERT_NE(m_tournament.SaveStartUpCheck(), CTournament::kSaveUnavailable);
        RegisterZQLeagueMenus();
        while (m_factory.LoadMenus()) {
        }
    }
    void TearDown() override {
        COnlineManager::Destory();
        CWin32Socket::Clearup();
        ZYTPlayerSereverConfig::ForgetConfiguration();
        SetNetAddressStandIn(nullptr);
    }
    void NameService(const std::string& host) {
        std::ofstream(m_data.path() / "oconf.bar") << "QPX: 1101\nConfigURL: " << host << "\n";
    }
    CMPLoginMenu& Login() { return *static_cast<CMPLoginMenu*>(m_factory.GetMenu(CMPLoginMenu::kId)); }
    void Open() {
        m_factory.ChangeMenu(CMPLoginMenu::kId, 0);
        ASSERT_EQ(m_factory.m_currentMenu, CMPLoginMenu::kId);
    }
    void Type(int row, const char* text) {
        Login().m_nFocus = row;
        ASSERT_TRUE(Login().TypeText(text));
    }
    // The screen's frames beside the service until it has left the waiting states (at most 4 s).
    void RunWhileWaiting() {
        for (int i = 0; i < 4000 && m_factory.m_currentMenu == CMPLoginMenu::kId &&
                        (Login().State() == CMPLoginMenu::kWaitConfig || Login().State() == CMPLoginMenu::kWaitLogin ||
                         Login().State() == CMPLoginMenu::kSignedIn);
             ++i) {
            Login().Update();
            m_server.Poll(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::string Described() {
        std::string out;
        Login().Describe(out);
        return out;
    }
    size_t LoginRequests() const {
        size_t n = 0;
        for (const auto& r : m_server.Requests())
            n += r.decoded.rfind("f|15|", 0) == 0;
        return n;
    }

    ScopedMakerTable m_makers;
    TempDir m_data{"online-login"};
    ScopedFolders m_folders{m_data.path().string(), m_data.path().string()};
    CTournament m_tournament;
    MenuTestHost m_host;
    CMenuFactory m_factory{&m_host, nullptr};
    CSvcServer m_server;
};

} // namespace

// The stored name fills the first box; a keyboard's OK only takes the typed text; the next confirmation
// signs in (a further one while waiting changes nothing); the name is stored owner-only, the password
// is gone from the screen, and the table's requests carry the user id the login gave.
TEST_F(OnlineLogin, SignsInStoresTheNameAndHandsTheUserIdToTheTable) {
    m_tournament.SetTQUserName("keeper");
    m_server.SetReply("15", "f|15|r|s|u|77|t|1");
    m_server.SetReply("112", "g|112|r|s|n");
    Open();
    EXPECT_STREQ(Login().Box(0)->GetValue(), "keeper");
    EXPECT_STREQ(Login().Box(1)->GetValue(), "");

    // The keyboard on the first box: its OK puts the typed text in the box and closes it.
    Login().m_nFocus = -1;
    Login().OnItemMoveDown();
    ASSERT_TRUE(CCustomControl::s_bIsEditMode);
    std::strcpy(CCustomControl::newInputName, "ALICE");
    CCustomControl::isupdate_newname = true;
    Login().GoNext();
    EXPECT_FALSE(CCustomControl::s_bIsEditMode);
    EXPECT_STREQ(Login().Box(0)->GetValue(), "ALICE");
    EXPECT_EQ(Login().State(), CMPLoginMenu::kForm) << "that OK only took the text";
    Type(1, "pw123");
    EXPECT_STREQ(const_cast<CCustomEditBox*>(Login().Box(1))->GetText(), "*****");
    EXPECT_EQ(Described().find("pw123"), std::string::npos) << "the password is never described";

    Login().GoNext();
    EXPECT_EQ(Login().State(), CMPLoginMenu::kWaitConfig);
    Login().GoNext(); // a confirmation while waiting changes nothing
    RunWhileWaiting();
    ASSERT_EQ(m_factory.m_currentMenu, kTable) << Described();
    ASSERT_EQ(LoginRequests(), 1u);
    const std::string login = m_server.Requests()[1].decoded;
    EXPECT_EQ(login.rfind("f|15|i|1101|u|ALICE|", 0), 0u) << login;
    EXPECT_STREQ(Login().Box(1) ? Login().Box(1)->GetValue() : "", "") << "no password kept";
    EXPECT_EQ(std::strstr(CCustomControl::newInputName, "pw123"), nullptr);

    // The name is in the settings, which only their owner reads.
    EXPECT_STREQ(m_tournament.GetTQUserName(), "ALICE");
    struct stat st {};
    ASSERT_EQ(stat(m_tournament.SavePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    {
        CTournament again;
        ASSERT_EQ(again.SaveStartUpCheck(), CTournament::kSaveLoaded);
        EXPECT_STREQ(again.GetTQUserName(), "ALICE");
    }

    // The table's first page goes with the user id of the login.
    CMenu* table = m_factory.GetMenu(kTable);
    for (int i = 0; i < 2000 && m_server.Requests().size() < 3; ++i) {
        table->Update();
        m_server.Poll(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(m_server.Requests().size(), 3u);
    EXPECT_EQ(m_server.Requests()[2].decoded, "g|112|i|1101|u|77|p|10|t|1|l|-5|x|0|");
}

// Each cause of a failed sign-in has its own text, which stays until back leads to the hub; nothing is
// sent without both texts, and the name is stored only after a sign-in.
TEST_F(OnlineLogin, EachFailureShowsItsOwnTextUntilBack) {
    struct Case {
        const char* name;
        const char* user;
        const char* password;
        const char* reply; // of the login; null: none is sent
        int closeAfter;
        int text;
    } cases[] = {
        {"no user name", "", "pw", nullptr, -1, CMPLoginMenu::kNoUserText},
        {"no password", "alice", "", nullptr, -1, CMPLoginMenu::kNoPasswordText},
        {"wrong name or password", "alice", "pw", "f|15|r|e|67", -1, CMPLoginMenu::kRefusedText},
        {"another code", "alice", "pw", "f|15|r|e|12", -1, CMPLoginMenu::kFailedText},
        {"a reply without the user id", "alice", "pw", "f|15|r|s|t|1", -1, CMPLoginMenu::kFailedText},
        {"a reply that does not read", "alice", "pw", "<html>", -1, CMPLoginMenu::kFailedText},
        {"a lost connection", "alice", "pw", "f|15|r|s|u|77|t|1", 0, CMPLoginMenu::kFailedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply)
            m_server.SetReply("15", c.reply);
        Open();
        m_server.SetCloseAfter(-1);
        // The configuration first, so that a dropped connection meets the login only.
        for (int i = 0; i < 2000 && COnlineManager::IsBusy(ONLINE_STAGE_CONFIG); ++i) {
            Login().Update();
            m_server.Poll(1);
        }
        m_server.SetCloseAfter(c.closeAfter);
        const size_t before = LoginRequests();
        Type(0, c.user);
        Type(1, c.password);
        Login().GoNext();
        RunWhileWaiting();
        EXPECT_EQ(Login().State(), CMPLoginMenu::kError);
        EXPECT_EQ(Login().ErrorText(), c.text) << Described();
        EXPECT_EQ(LoginRequests(), before + (c.reply ? 1u : 0u));
        Login().GoNext(); // confirming an error changes nothing
        EXPECT_EQ(Login().State(), CMPLoginMenu::kError);
        Login().GoBack();
        EXPECT_EQ(m_factory.m_currentMenu, kHub);
    }
    EXPECT_STREQ(m_tournament.GetTQUserName(), "");
}

// A reply taken as success while the login component signs nobody in leaves no user id to go on with:
// a failed sign-in, not a wait for ever.
TEST_F(OnlineLogin, ASuccessThatSignsNobodyInIsAFailedSignIn) {
    Open();
    for (int i = 0; i < 2000 && COnlineManager::IsBusy(ONLINE_STAGE_CONFIG); ++i) {
        Login().Update();
        m_server.Poll(1);
    }
    m_server.SetDelayMs(60000); // the login's reply never comes
    Type(0, "alice");
    Type(1, "pw");
    Login().GoNext();
    for (int i = 0; i < 2000 && Login().State() != CMPLoginMenu::kWaitLogin; ++i) {
        Login().Update();
        m_server.Poll(1);
    }
    ASSERT_EQ(Login().State(), CMPLoginMenu::kWaitLogin);
    COnlineStageLogin* stage = COnlineManager::GetLoginStage();
    ASSERT_NE(stage, nullptr);
    stage->Cancel();
    stage->OnRequestSuccess(15, "", 0);
    Login().Update();
    EXPECT_EQ(Login().State(), CMPLoginMenu::kError);
    EXPECT_EQ(Login().ErrorText(), CMPLoginMenu::kFailedText);
}

// Without a configuration there is nothing to sign in to: the shipped game names no service (its own
// text); a service that cannot be reached, with no copy of an earlier run, is a lost connection.
TEST_F(OnlineLogin, WithoutAConfigurationNoLoginIsSent) {
    struct Case {
        const char* name;
        bool shipped;
        int text;
    } cases[] = {
        {"no service named", true, CMPLoginMenu::kNoServiceText},
        {"the service does not answer", false, CMPLoginMenu::kNoConnectionText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COnlineManager::Destory();
        ZYTPlayerSereverConfig::ForgetConfiguration();
        if (c.shipped) {
            NameService("config.eleven.invalid");
        } else {
            NameService("127.0.0.1:" + std::to_string(m_server.Port()));
            m_server.SetCloseAfter(0);
        }
        Open();
        Type(0, "alice");
        Type(1, "pw");
        Login().GoNext();
        RunWhileWaiting();
        EXPECT_EQ(Login().ErrorText(), c.text) << Described();
        EXPECT_EQ(LoginRequests(), 0u);
        Login().GoBack();
    }
}
