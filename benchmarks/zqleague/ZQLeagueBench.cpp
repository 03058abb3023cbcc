// Frames (UpdateMenu + PaintMenu, each frame finished) of the online league's hub while its results
// creep, and of its table while a page request waits on a server that holds its reply back.
#include "benchmarks/support/BenchGame.h"
#include "app/Game.h"
#include "data/Tournament.h"
#include "menus/MenuFactory.h"
#include "online/Win32Socket.h"
#include "tools/svc-server/SvcServer.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

struct LeagueGame : CBenchGame {
    LeagueGame() : CBenchGame(ELEVEN_ASSETS_DIR, "zqleague") {
        if (!game)
            return;
        RegisterFrontEndMenus();
        LoadAllMenus(game.get());
        CTournament* t = CTournament::GetTournament();
        if (!t)
            return;
        t->EnterTournament(17);
        if (!t->NewTournament())
            return;
        t->InitTournament(97);
        ok = t->SaveTournament();
        CWin32Socket::Startup();
        server.Start(0);
        server.SetDelayMs(600000);
        std::ofstream(data / "serverConfig.sav")
            << "GameVer: 1.0.8\r\nQPX: 1101\r\nDate: 126-1\r\nXPPHPVerNo: 5\r\nXplayerURL: http://127.0.0.1:"
            << server.Port() << "/svc.php\r\ntype: 2\r\n";
    }
    CSvcServer server;
};

LeagueGame& Game() {
    static LeagueGame* s_game = new LeagueGame(); // lives to the end of the program, as the game does
    return *s_game;
}

CMenuFactory* OpenMenu(benchmark::State& state, int id) {
    LeagueGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no game or no saved league");
        return nullptr;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    menus->m_nMode = -1;
    menus->ChangeMenu(id, 0);
    return menus;
}

void BM_ZQLeagueHubFrame(benchmark::State& state) {
    if (CMenuFactory* menus = OpenMenu(state, 36))
        RunMenuFrames(state, menus);
}
BENCHMARK(BM_ZQLeagueHubFrame)->Unit(benchmark::kMillisecond);

// A page request goes out on the first frame and waits (its 1 s limit is not reached in 40 frames).
void BM_ZQLeagueTableFrameWaiting(benchmark::State& state) {
    CMenuFactory* menus = OpenMenu(state, 38);
    if (!menus)
        return;
    RunMenuFrames(state, menus, [] { Game().server.Poll(0); });
    std::string text;
    menus->GetCurrentMenu()->Describe(text);
    state.counters["waiting"] = text.find("state=1\n") != std::string::npos ? 1 : 0;
}
BENCHMARK(BM_ZQLeagueTableFrameWaiting)->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace
