// The online league client's per-frame poll: idle, and waiting for a table page that the server holds
// back (the ranking menu polls it once a frame).
#include "core/Folders.h"
#include "online/ServerConfig.h"
#include "online/Win32Socket.h"
#include "online/ZQLeagueClient.h"
#include "tools/svc-server/SvcServer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

static void BM_ZQLeagueClientPollIdle(benchmark::State& state) {
    CZQLeagueClient client("1.0.8");
    for (auto _ : state)
        client.Update();
}
BENCHMARK(BM_ZQLeagueClientPollIdle);

// The configuration comes from a cache naming the held-back server; the page request then waits.
static void BM_ZQLeagueClientPollWaiting(benchmark::State& state) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("eleven-zqbench-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "assets");
    std::filesystem::create_directories(root / "data");
    const std::string oldAssets = Folders::Assets(), oldData = Folders::Data();
    Folders::SetAssets((root / "assets").string());
    Folders::SetData((root / "data").string());
    CWin32Socket::Startup();
    ZYTPlayerSereverConfig::ForgetConfiguration();
    CSvcServer server;
    server.Start(0);
    server.SetDelayMs(600000);
    std::ofstream(root / "assets" / "oconf.bar") << "QPX: 1101\nConfigURL: config.eleven.invalid\n";
    std::ofstream(root / "data" / "serverConfig.sav")
        << "GameVer: 1.0.8\r\nQPX: 1101\r\nDate: 126-1\r\nXPPHPVerNo: 5\r\nXplayerURL: http://127.0.0.1:"
        << server.Port() << "/svc.php\r\ntype: 2\r\n";
    {
        CZQLeagueClient client("1.0.8");
        stZQRankingItem rows[CZQLeagueClient::kRows] = {};
        stZQRankingItem own{};
        client.SetRows(rows, &own);
        client.UpdateScoreTable(0, -1, "");
        for (int i = 0; i < 50; ++i) {
            client.Update();
            server.Poll(1);
        }
        for (auto _ : state)
            client.Update();
        state.counters["busy"] = client.IsBusy() ? 1 : 0;
    }
    CWin32Socket::Clearup();
    ZYTPlayerSereverConfig::ForgetConfiguration();
    Folders::SetAssets(oldAssets);
    Folders::SetData(oldData);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_ZQLeagueClientPollWaiting)->MinTime(0.3);
