// Frame time of the line-up menu (7) on the card's first page with the textured ability chart and in
// the formation view, of the takers menu (8), and of the formation preview alone (UpdateMenu +
// PaintMenu or the preview's paint, each frame finished), over a database team of the game.
#include "benchmarks/support/BenchGame.h"
#include "app/Game.h"
#include "engine/draw2d/Graphics.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/FormationPreview.h"
#include "menus/LineUpMenu.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"

#include <benchmark/benchmark.h>

namespace {

struct SquadGame : CBenchGame {
    SquadGame() : CBenchGame(ELEVEN_ASSETS_DIR, "squad") {
        if (!game)
            return;
        RegisterFrontEndMenus();
        LoadAllMenus(game.get());
        CAIManager* ai = game->GetAIManager();
        if (!ai || !ai->GetTeamManager() || !ai->GetDevice())
            return;
        game->SetGameState(CGameState::GameStateMenu);
        game->Update();
        CTeam& team = ai->GetTeamManager()->GetTeam(0);
        team.LoadTeamAndPlayerStatisticInfo(3);
        team.ResetLineUp();
        NewMatchInfo& info = ai->GetDevice()->GetNewMatchInfo();
        info.teamId[0] = 3;
        for (int k = 0; k < 30; ++k)
            info.squad[0][k].index = static_cast<int8_t>(k);
        ok = true;
    }
};

SquadGame& Game() {
    static SquadGame* s_game = new SquadGame(); // lives to the end of the program, as the game does
    return *s_game;
}

void RunMenu(benchmark::State& state, int id, bool formationView) {
    SquadGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context or match set-up");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    menus->m_nMode = -1;
    menus->ChangeMenu(id, 0);
    auto* squad = dynamic_cast<CSquadMenu*>(menus->GetCurrentMenu());
    if (!squad) {
        state.SkipWithError("not a squad menu");
        return;
    }
    squad->m_bFormationView = formationView;
    squad->m_nCardPage = 0;
    for (auto _ : state) {
        menus->UpdateMenu();
        menus->PaintMenu();
        g_pGL->glFinish();
    }
    menus->ChangeMenu(0, 0);
}

void BM_LineUpCardFrame(benchmark::State& state) { RunMenu(state, 7, false); }
BENCHMARK(BM_LineUpCardFrame)->Unit(benchmark::kMillisecond);

void BM_LineUpFormationFrame(benchmark::State& state) { RunMenu(state, 7, true); }
BENCHMARK(BM_LineUpFormationFrame)->Unit(benchmark::kMillisecond);

void BM_TakersFrame(benchmark::State& state) { RunMenu(state, 8, false); }
BENCHMARK(BM_TakersFrame)->Unit(benchmark::kMillisecond);

// The preview's own work: the pitch, eleven marks and numbers, inside one 2-D pass.
void BM_FormationPreviewPaint(benchmark::State& state) {
    SquadGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context or match set-up");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    menus->ChangeMenu(7, 0);
    CFormationPreview* preview = menus->GetFormationPreview();
    CGraphics* gfx = menus->GetHost()->GetGraphics();
    if (!preview || !preview->GetControlTeam() || !gfx) {
        state.SkipWithError("no formation preview");
        return;
    }
    int order[30];
    for (int k = 0; k < 30; ++k)
        order[k] = k;
    for (auto _ : state) {
        gfx->BeginDraw2D(1024, 600);
        preview->PaintFormation(gfx, 296, 68, -1, false, nullptr, order);
        gfx->EndDraw2D(true);
    }
    g_pGL->glFinish();
    menus->ChangeMenu(0, 0);
}
BENCHMARK(BM_FormationPreviewPaint)->Unit(benchmark::kMicrosecond);

} // namespace
