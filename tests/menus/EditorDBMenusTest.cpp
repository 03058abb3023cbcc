// The team database check and download against the loopback test service: the reply's reading, the
// sub-states each reply or failure leads to, a game that names no service, cancelling a wait, and an
// install that either replaces the working copy whole or leaves it, its version and its unlocks exactly
// as they were.
#include "tests/support/BuildPaths.h"
#include "MenuTestHost.h"

#include "app/DatabaseCopy.h"
#include "core/ResFile.h"
#include "core/Version.h"
#include "data/DataBasePackFiles.h"
#include "menus/EditorDBMenus.h"
#include "online/OnlineManager.h"
#include "online/ServerConfig.h"
#include "online/Win32Socket.h"
#include "tests/support/DataFixture.h"
#include "tests/support/TempDir.h"
#include "tools/svc-server/SvcServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

TEST(EditorDBReply, FieldsAreReadWithinTheReply) {
    const struct {
        std::string reply;
        int length, newTeams, sizeK, version;
    } cases[] = {
        {"312345", 6, 3, 123, 45},
        {"312345999", 6, 3, 123, 45},    // only the reply's own bytes
        {"3", 1, 3, 0, 0},               // missing characters read 0
        {"", 0, 0, 0, 0},
        {"x1234", 5, 0, 123, 4},         // a field without digits at its start reads 0
        {"31a445", 6, 3, 1, 45},
        {std::string("31\0" "345", 6), 6, 3, 1, 0}, // a terminator ends the reply
        {"9999999999999999", 16, 9, 999, 1000000000},
    };
    for (const auto& c : cases) {
        const EditorDB::SOffer o = EditorDB::ReadCheckReply(c.reply.data(), c.length);
        EXPECT_EQ(o.newTeams, c.newTeams) << c.reply;
        EXPECT_EQ(o.sizeK, c.sizeK) << c.reply;
        EXPECT_EQ(o.version, c.version) << c.reply;
    }
    EXPECT_EQ(EditorDB::ReadCheckReply(nullptr, 5).version, 0);
}

class DatabaseHost : public MenuTestHost {
public:
    bool InstallDatabase(const char* data, int length) override {
        std::string problem;
        ++m_installs;
        return length > 0 && DatabaseCopy::Install(data, static_cast<size_t>(length), problem);
    }
    void SetNewTeamsFlag(int flag) override { m_newTeams = flag; }
    int m_installs = 0;
    int m_newTeams = -1;
};

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shipped database pack made again with its team file cut to its first half: every record of it
// unpacks and every file is there, but the teams do not load.
std::string PackWithAShortTeamFile(const std::string& path) {
    namespace F = DataBasePackFiles;
    CResFile pack;
    if (!pack.OpenPath(path.c_str()))
        return {};
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const char* name : {F::kTeamFile, F::kRankFile, F::kPlayerFile, F::kNameFile, F::kChallengeTeamFile,
                             F::kChallengePlayerFile, F::kChallengeNameFile}) {
        void* record = pack.FindRecord(name);
        if (!record)
            return {};
        std::vector<uint8_t> bytes(pack.GetRecordSize(record));
        if (bytes.empty() || pack.ReadRecord(record, bytes.data(), static_cast<unsigned>(bytes.size())))
            return {};
        if (std::string(name) == F::kTeamFile)
            bytes.resize(bytes.size() / 2);
        files.emplace_back(name, std::move(bytes));
    }
    const std::vector<uint8_t> built = BuildPack(files);
    return std::string(built.begin(), built.end());
}

class EditorDBTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The online manager outlives a screen that is not left through the factory (as in the
        // cancelling test): a new test starts without it.
        COnlineManager::Destory();
        ZYTPlayerSereverConfig::ForgetConfiguration();
        CWin32Socket::Startup();
        std::filesystem::create_directories(m_dir / "assets");
        std::filesystem::create_directories(m_dir / "data");
        m_folders = std::make_unique<ScopedFolders>(m_dir / "assets", m_dir / "data");
        ASSERT_TRUE(m_server.Start(0));
        // The configuration host cannot be asked; the configuration kept from an earlier run names the
        // test service.
        std::ofstream(m_dir / "assets/oconf.bar") << "QPX: 1101\nConfigURL: config.eleven.invalid\n";
        std::ofstream(m_dir / "data/serverConfig.sav")
            << "XplayerURL: http://127.0.0.1:1/svc.php\nXplayDWURL: http://127.0.0.1:" << m_server.Port()
            << "/dw.php\ntype: 1\nXPPHPVerNo: 5\n";
        m_pack = ReadBytes(std::string(ELEVEN_ASSETS_DIR) + "/res_db.pak");
        ASSERT_GT(m_pack.size(), 1000u);
        std::ofstream(DatabaseCopy::CopyPath(), std::ios::binary) << m_pack;
        m_t.SetDBVer(44);
        m_t.UnlockNewTeam(0);
        m_host.m_fps = 30;
    }
    void TearDown() override {
        COnlineManager::Destory();
        m_factory.m_bMenuLocked = false;
        CWin32Socket::Clearup();
        ZYTPlayerSereverConfig::ForgetConfiguration();
    }
    // Runs the menu's frames beside the service until its sub-state leaves the waits (at most 3 s).
    void RunUntilAnswered(CEditorDBMenu& menu, bool download) {
        for (int i = 0; i < 3000; ++i) {
            menu.Update();
            m_server.Poll(0);
            if (download ? menu.GetState() != 0 : menu.GetState() >= 2)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "no answer";
    }
    void Enter(CMenu& menu, int id, int from) {
        m_factory.m_previousMenu = from;
        m_factory.m_currentMenu = id;
        menu.OnEnter();
    }

    TempDir m_dir{"editordb"};
    std::unique_ptr<ScopedFolders> m_folders;
    CSvcServer m_server;
    CTournament m_t;
    DatabaseHost m_host;
    CMenuFactory m_factory{&m_host, nullptr};
    SoundLog m_sounds;
    std::string m_pack;
};

TEST_F(EditorDBTest, TheCheckComparesTheServicesVersionWithTheStoredOne) {
    const struct {
        const char* reply;
        int stored, state, error;
    } cases[] = {
        {"f|5|r|s|312345", 45, 2, 0}, // equal: up to date
        {"f|5|r|s|312345", 44, 3, 0}, // newer: offered
        {"f|5|r|s|3123", 44, 2, 0},   // no version: never newer
        {"f|5|r|e|7", 44, 4, 3},      // the service's failure
        {"nonsense", 44, 4, 1},       // a reply that does not read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        ZYTPlayerSereverConfig::ForgetConfiguration();
        m_server.SetReply("5:do2011_update_db_ver", c.reply);
        m_t.SetDBVer(c.stored);
        CEditorDBCheckingMenu menu(&m_factory);
        Enter(menu, 117, 111);
        EXPECT_EQ(menu.GetState(), 1);
        EXPECT_TRUE(m_factory.m_bMenuLocked);
        RunUntilAnswered(menu, false);
        EXPECT_EQ(menu.GetState(), c.state);
        EXPECT_EQ(menu.GetError(), c.error);
        EXPECT_FALSE(m_factory.m_bMenuLocked);
        EXPECT_EQ(m_factory.m_nOnlineSubState, c.state - 1);
        if (c.state == 3) {
            EXPECT_EQ(m_factory.m_dbOffer.newTeams, 3);
            EXPECT_EQ(m_factory.m_dbOffer.sizeK, 123);
            EXPECT_EQ(m_factory.m_dbOffer.version, 45);
            // Yes opens the download.
            menu.m_nFocus = 1;
            menu.GoNext();
            EXPECT_EQ(m_factory.m_currentMenu, 118);
        }
        menu.OnExit();
    }
    ASSERT_FALSE(m_server.Requests().empty());
    EXPECT_EQ(m_server.Requests()[0].path, "/dw.php");
    EXPECT_EQ(m_server.Requests()[0].decoded, "f|5|i|1101|u|q3vtn8sbr2hjzk4pla7mcew59d|p|do2011_update_db_ver|");
}

// A game that names no download service says so and sends nothing (trying again later would not help);
// one that names a service it cannot reach says that the server could not be reached. Both leave by OK.
TEST_F(EditorDBTest, AGameThatNamesNoDownloadServiceSaysSoAndAnUnreachableOneFails) {
    const struct {
        const char* name;
        const char* cache; // the data folder's configuration, none when empty
        int state, text;
    } cases[] = {
        {"the shipped configuration alone", "", CEditorDBCheckingMenu::kStateNoService,
         CEditorDBCheckingMenu::kNoServiceText},
        {"a configuration without a download address", "XplayerURL: http://127.0.0.1:1/svc.php\ntype: 1\nXPPHPVerNo: 5\n",
         CEditorDBCheckingMenu::kStateNoService, CEditorDBCheckingMenu::kNoServiceText},
        {"a reserved download address", "XplayerURL: http://127.0.0.1:1/svc.php\nXplayDWURL: http://dw.eleven.invalid/dw.php\n"
         "type: 1\nXPPHPVerNo: 5\n", CEditorDBCheckingMenu::kStateNoService, CEditorDBCheckingMenu::kNoServiceText},
        {"a download address nobody answers", "XplayerURL: http://127.0.0.1:1/svc.php\nXplayDWURL: http://127.0.0.1:1/dw.php\n"
         "type: 1\nXPPHPVerNo: 5\n", CEditorDBCheckingMenu::kStateFailed, 1824},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZYTPlayerSereverConfig::ForgetConfiguration();
        std::filesystem::remove(m_dir / "data/serverConfig.sav");
        if (*c.cache)
            std::ofstream(m_dir / "data/serverConfig.sav") << c.cache;
        CEditorDBCheckingMenu menu(&m_factory);
        Enter(menu, 117, 111);
        RunUntilAnswered(menu, false);
        EXPECT_EQ(menu.GetState(), c.state);
        std::string described;
        menu.Describe(described);
        EXPECT_NE(described.find("message=" + std::to_string(c.text) + "\n"), std::string::npos) << described;
        EXPECT_FALSE(m_factory.m_bMenuLocked);
        menu.m_nFocus = 1;
        menu.GoNext();
        EXPECT_EQ(m_factory.m_currentMenu, 111) << "OK goes back to the editor";
        menu.OnExit();
    }
    EXPECT_TRUE(m_server.Requests().empty()) << "nothing reached the test service";
}

TEST_F(EditorDBTest, CancellingAWaitReturnsToTheHubWithItsCue) {
    m_server.SetReply("5", "f|5|r|s|312345");
    m_server.SetDelayMs(5000);
    CEditorDBCheckingMenu menu(&m_factory);
    Enter(menu, 117, 111);
    for (int i = 0; i < 200 && menu.GetState() != 0; ++i) {
        menu.Update();
        m_server.Poll(0);
    }
    ASSERT_EQ(menu.GetState(), 0);
    // While it waits no other menu opens.
    m_factory.ChangeMenu(0, 0);
    EXPECT_EQ(m_factory.m_currentMenu, 117);
    menu.m_nFocus = 1;
    menu.GoNext();
    EXPECT_EQ(menu.GetState(), 4);
    EXPECT_EQ(m_factory.m_currentMenu, 111);
    ASSERT_FALSE(m_sounds.m_lines.empty());
    EXPECT_EQ(m_sounds.m_lines.back(), "sfx 372");
}

// A service that never answers: after 30 seconds of locked frames (at one frame a second here, so
// that the frames run well inside the request's own time-out) the check ends in the network error.
TEST_F(EditorDBTest, AWaitWithNoAnswerEndsInTheNetworkErrorAfterThirtySeconds) {
    m_server.SetReply("5", "f|5|r|s|312345");
    m_server.SetDelayMs(5000);
    m_host.m_fps = 1;
    CEditorDBCheckingMenu menu(&m_factory);
    Enter(menu, 117, 111);
    int frames = 0;
    while (frames < 100 && m_factory.m_bMenuLocked) {
        menu.Update();
        m_server.Poll(0);
        ++frames;
    }
    EXPECT_EQ(menu.GetState(), 4);
    EXPECT_EQ(menu.GetError(), 1) << "the network error, not the request's time-out";
    EXPECT_FALSE(m_factory.m_bMenuLocked);
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 32);
    menu.OnExit();
}

TEST_F(EditorDBTest, ANewerPackIsInstalledWholeAndAnyBrokenDownloadChangesNothing) {
    // The new pack: the shipped one with a tail, so that the copy shows which one it holds.
    const std::string newer = m_pack + std::string(64, '\x5a');
    std::ofstream(m_dir / "newer.pak", std::ios::binary) << newer;
    const std::string shortTeams = PackWithAShortTeamFile(std::string(ELEVEN_ASSETS_DIR) + "/res_db.pak");
    ASSERT_GT(shortTeams.size(), 1000u);
    const struct {
        const char* name;
        std::string body;
        int closeAfter;
        bool installed;
    } cases[] = {
        {"cut in half", "f|5|r|s|" + newer, static_cast<int>(newer.size() / 2), false},
        {"not a pack", "f|5|r|s|this is not a pack at all", -1, false},
        {"a pack whose team file is cut short", "f|5|r|s|" + shortTeams, -1, false},
        {"the service's failure", "f|5|r|e|12", -1, false},
        {"whole", "f|5|r|s|" + newer, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.SetReply("5:do2011_update_res_db", c.body);
        m_server.SetCloseAfter(c.closeAfter);
        ASSERT_TRUE(ZYTPlayerSereverConfig(g_szVersion).loadConfigFromLocal());
        m_factory.m_dbOffer = {3, 123, 45};
        CEditorDBUpdatingMenu menu(&m_factory);
        Enter(menu, 118, 117);
        EXPECT_EQ(menu.GetState(), 0);
        RunUntilAnswered(menu, true);
        EXPECT_EQ(menu.GetState(), c.installed ? 1 : 2);
        EXPECT_EQ(ReadBytes(DatabaseCopy::CopyPath()) == newer, c.installed);
        EXPECT_EQ(ReadBytes(DatabaseCopy::CopyPath()) == m_pack, !c.installed);
        EXPECT_FALSE(std::filesystem::exists(DatabaseCopy::CopyPath() + ".tmp"));
        EXPECT_EQ(m_t.GetDBVer(), c.installed ? 45 : 44);
        EXPECT_EQ(m_t.IsNewTeamUnlock(), c.installed ? 3 : 0);
        menu.OnExit();
    }
    // Back from the download leads to the title menu.
    CEditorDBUpdatingMenu menu(&m_factory);
    m_factory.m_currentMenu = 118;
    menu.GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 0);
}

TEST_F(EditorDBTest, AVersionThatIsNotNewerInstallsNothing) {
    m_server.SetReply("5:do2011_update_res_db", "f|5|r|s|" + m_pack + "tail");
    ASSERT_TRUE(ZYTPlayerSereverConfig(g_szVersion).loadConfigFromLocal());
    m_t.SetDBVer(45);
    m_factory.m_dbOffer = {3, 123, 45};
    CEditorDBUpdatingMenu menu(&m_factory);
    Enter(menu, 118, 117);
    RunUntilAnswered(menu, true);
    EXPECT_EQ(menu.GetState(), 2);
    EXPECT_EQ(m_server.Requests().size(), 1u);
    EXPECT_EQ(m_host.m_installs, 0);
    EXPECT_EQ(ReadBytes(DatabaseCopy::CopyPath()), m_pack);
    EXPECT_EQ(m_t.IsNewTeamUnlock(), 0);
    menu.OnExit();
}

} // namespace
