// Creating a hero: composing the player texture (aim under 2 ms), a frame of the look and body screen
// (91), the hero display (92) and the offering club's squad (105) at 1024x600 (aim 8.3 ms), and the
// entry of the look screen with its 3-D assets (aim under 100 ms).
#include "benchmarks/support/BenchGame.h"
#include "career/BecomeLegend.h"
#include "career/CareerMenus.h"
#include "career/CareerRulers.h"
#include "career/HeroPreview.h"
#include "data/Tournament.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kClub = 103;

struct HeroGame : CBenchGame {
    HeroGame() : CBenchGame(ELEVEN_ASSETS_DIR, "herocreation", stderr) {
        if (!game)
            return;
        RegisterFrontEndMenus();
        RegisterCareerMenus();
        LoadAllMenus(game.get());
        CTournament* t = CTournament::GetTournament();
        std::string reason;
        if (!t)
            return;
        t->ExitTournament();
        ok = StartCareerForClub(*t, 19, kClub, reason);
        if (CBecomeLegend* career = GetBecomeLegend())
            for (int i = 0; i < 3; ++i)
                career->SetOfferedClub(i, kClub + i);
    }
};

HeroGame& Game() {
    static HeroGame* s_game = new HeroGame(); // lives to the end of the program, as the game does
    return *s_game;
}

void BM_BuildPlayerTexture(benchmark::State& state) {
    HeroGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context or no career");
        return;
    }
    CHeroPreview preview;
    preview.Load(g.game->GetMenuFactory()->GetDevice());
    int n = 0;
    for (auto _ : state) {
        CHeroPreview::Look look;
        look.kitTeam = n % 74;
        look.skin = n % 5;
        look.hair = n % 5;
        look.boot = n % 28;
        preview.BuildTexture(look);
        ++n;
    }
}
BENCHMARK(BM_BuildPlayerTexture)->Unit(benchmark::kMillisecond);

// The frames of menu 91 (mode 20), 92 (mode 22) or 105 (mode 51).
void BM_HeroScreenFrame(benchmark::State& state) {
    HeroGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context or no career");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    const int id = static_cast<int>(state.range(0));
    menus->m_nMode = id == 91 ? 20 : id == 92 ? 22 : 51;
    menus->ChangeMenu(id, 0);
    RunMenuFrames(state, menus);
    menus->ChangeMenu(95, 0);
}
BENCHMARK(BM_HeroScreenFrame)->Arg(91)->Arg(92)->Arg(105)->Unit(benchmark::kMillisecond);

// Entering the look screen: its body, clip, hair meshes, pictures and first texture.
void BM_EnterLookScreen(benchmark::State& state) {
    HeroGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context or no career");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    for (auto _ : state) {
        state.PauseTiming();
        menus->ChangeMenu(95, 0);
        menus->m_nMode = 20;
        state.ResumeTiming();
        menus->ChangeMenu(91, 0);
    }
}
BENCHMARK(BM_EnterLookScreen)->Unit(benchmark::kMillisecond);

} // namespace
