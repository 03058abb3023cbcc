// The online league stage's per-frame poll through the online manager: idle, and waiting for a table
// page that the server holds back (the ranking menu polls the manager once a frame).
#include "core/Folders.h"
#include "online/OnlineManager.h"
#include "online/ServerConfig.h"
#include "online/Win32Socket.h"
#include "tools/svc-server/SvcServer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A data folder whose cached configuration names the held-back server (the bootstrap names none).
class CLeagueBenchFolders {
public:
    explicit CLeagueBenchFolders(int port)
        : m_root(std::filesystem::temp_directory_path() / ("eleven-zqbench-" + std::to_string(getpid()))),
          m_oldAssets(Folders::Assets()), m_oldData(Folders::Data()) {
        std::filesystem::create_directories(m_root / "assets");
        std::filesystem::create_directories(m_root / "data");
        Folders::SetAssets((m_root / "assets").string());
        Folders::SetData((m_root / "data").string());
        std::ofstream(m_root / "assets" / "oconf.bar") << "QPX: 1101\nConfigURL: config.eleven.invalid\n";
        std::ofstream(m_root / "data" / "serverConfig.sav")
            << "GameVer: 1.0.8\r\nQPX: 1101\r\nDate: 126-1\r\nXPPHPVerNo: 5\r\nXplayerURL: http://127.0.0.1:" << port
            << "/svc.php\r\ntype: 2\r\n";
    }
    ~CLeagueBenchFolders() {
        Folders::SetAssets(m_oldAssets);
        Folders::SetData(m_oldData);
        std::filesystem::remove_all(m_root);
    }

private:
    std::filesystem::path m_root;
    std::string m_oldAssets, m_oldData;
};

// The manager made as the table makes it, the configuration had (from the cache), then the league
// stage, which reads the configuration when it is made.
void CreateLeagueStage(CSvcServer& server) {
    COnlineManager::Create();
    for (int i = 0; i < 2000 && COnlineManager::IsBusy(ONLINE_STAGE_CONFIG); ++i) {
        COnlineManager::Update();
        server.Poll(1);
    }
    COnlineManager::Add(ONLINE_STAGE_ZQLEAGUE);
}

} // namespace

static void BM_ZQLeagueStagePollIdle(benchmark::State& state) {
    CWin32Socket::Startup();
    ZYTPlayerSereverConfig::ForgetConfiguration();
    CSvcServer server;
    server.Start(0);
    {
        CLeagueBenchFolders folders(server.Port());
        CreateLeagueStage(server);
        for (auto _ : state)
            COnlineManager::Update();
        COnlineManager::Destory();
    }
    CWin32Socket::Clearup();
    ZYTPlayerSereverConfig::ForgetConfiguration();
}
BENCHMARK(BM_ZQLeagueStagePollIdle);

static void BM_ZQLeagueStagePollWaiting(benchmark::State& state) {
    CWin32Socket::Startup();
    ZYTPlayerSereverConfig::ForgetConfiguration();
    CSvcServer server;
    server.Start(0);
    server.SetDelayMs(600000);
    {
        CLeagueBenchFolders folders(server.Port());
        CreateLeagueStage(server);
        stZQRankingItem rows[ZYTPlayerZQLeague::kOwnRow + 1] = {};
        COnlineStageZQLeague* league = COnlineManager::GetZQLeagueStage();
        league->Component()->SetRankingRows(rows);
        league->UpdateScoreTable(0, -1, "");
        for (int i = 0; i < 50; ++i) {
            COnlineManager::Update();
            server.Poll(1);
        }
        for (auto _ : state)
            COnlineManager::Update();
        state.counters["busy"] = COnlineManager::IsBusy(ONLINE_STAGE_ZQLEAGUE) ? 1 : 0;
        COnlineManager::Destory();
    }
    CWin32Socket::Clearup();
    ZYTPlayerSereverConfig::ForgetConfiguration();
}
BENCHMARK(BM_ZQLeagueStagePollWaiting)->MinTime(0.3);
