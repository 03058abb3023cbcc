// The menus' share of a frame and their loading: UpdateMenu + PaintMenu of a menu with the whole
// common frame (background, title bar, back and next buttons, ticker), of the screens between
// others (loading face, help page, credits), of the game-mode list and the team choice and of the end
// screens (the game-over footballer, the result sheet) at 1024x600, each frame finished before the next;
// the history challenges' cards and the trophy cabinet's turning cup; one cup's loading; the game-over
// screen's entry and kit composition; a page of the saved-replay list, shown and turned; building every
// menu; reading the touch-region file; the editor's line-up list (also while its card slides) and its
// rename screen with the on-screen keyboard up.
#include "benchmarks/support/BenchGame.h"
#include "menus/Menu.h"
#include "menus/EditBox.h"
#include "menus/AboutMenu.h"
#include "menus/EndRules.h"
#include "menus/EndScreens.h"
#include "menus/LoadingMenu.h"
#include "menus/MenuFactory.h"
#include "menus/TitleMenus.h"
#include "menus/ChallengeMenus.h"
#include "menus/TrophyMenus.h"
#include "app/Game.h"
#include "data/TeamMatrix.h"
#include "data/Tournament.h"
#include "engine/draw2d/GraphicsGL.h"
#include "menus/SquadScreen.h"
#include "menus/TeamChoiceMenu.h"
#include "present/ReplaySave.h"
#include "tests/support/FrameMenu.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

namespace {

// One game on the real context for the whole program, showing the frame menu.
struct MenuGame : CBenchGame {
    MenuGame() : CBenchGame(ELEVEN_ASSETS_DIR, "menus") {
        if (!game)
            return;
        MenuMakers::Set(kFrameMenu, FrameMenu::Make);
        RegisterBetweenScreens();
        RegisterGameModeMenus();
        RegisterEndScreens();
        RegisterChallengeMenus();
        RegisterTrophyMenus();
        RegisterReplayMenus();
        RegisterEditorSquadMenus();
        RegisterEditorRenameMenus();
        LoadAllMenus(game.get())->ChangeMenu(kFrameMenu, 0);
        ok = true;
    }
};

MenuGame& Game() {
    static MenuGame* s_game = new MenuGame(); // lives to the end of the program, as the game does
    return *s_game;
}

// The game's menus, or null (the benchmark skipped) without a context.
CMenuFactory* Menus(benchmark::State& state) {
    MenuGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return nullptr;
    }
    return g.game->GetMenuFactory();
}

// The timed frames: before(), update, paint, and the frame finished; returns how many ran. Counters:
// the processor time of every thread per frame (llvmpipe's fill included), steadier than the wall
// time under load, and the library draws of textured quads a frame (runs drawn at once and batched
// regions).
template <class BeforeFrame>
long RunFrames(benchmark::State& state, CMenuFactory* menus, BeforeFrame before) {
    CGraphicsGL* gl = Game().game->GetGraphicsGL();
    const long drawsBefore = gl ? gl->GetRunDrawCount() + gl->GetRegionDrawCount() : 0;
    long frames = 0;
    timespec t0{}, t1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t0);
    for (auto _ : state) {
        before();
        menus->UpdateMenu();
        menus->PaintMenu();
        g_pGL->glFinish();
        ++frames;
    }
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t1);
    if (frames > 0) {
        state.counters["process_cpu_ms"] =
            ((t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6) / static_cast<double>(frames);
        if (gl)
            state.counters["quad_draws"] =
                static_cast<double>(gl->GetRunDrawCount() + gl->GetRegionDrawCount() - drawsBefore) / frames;
    }
    return frames;
}

long RunFrames(benchmark::State& state, CMenuFactory* menus) {
    return RunFrames(state, menus, [] {});
}

// range(0): the menu id shown; 84 the whole 2011 frame, 1 (not new-style) the text-only bars.
void BM_MenuFrame(benchmark::State& state) {
    CMenuFactory* menus = Menus(state);
    if (!menus)
        return;
    const int id = static_cast<int>(state.range(0));
    MenuMakers::Set(id, FrameMenu::Make);
    if (!dynamic_cast<FrameMenu*>(menus->GetMenu(id)))
        state.SkipWithError("the frame menu is not loaded at that id");
    menus->ChangeMenu(id, 0);
    RunFrames(state, menus);
}
BENCHMARK(BM_MenuFrame)->Arg(kFrameMenu)->Unit(benchmark::kMillisecond);

// range(0): 0 the loading face (tip, diagram, spinner, bar), 1 the first help page, 2 the credits.
void BM_BetweenScreenFrame(benchmark::State& state) {
    CMenuFactory* menus = Menus(state);
    if (!menus)
        return;
    isHelp = state.range(0) == 1;
    menus->ChangeMenu(state.range(0) == 2 ? CAboutMenu::kId : CLoadingMenu::kId, 0);
    RunFrames(state, menus);
    isHelp = false;
    menus->ChangeMenu(kFrameMenu, 0);
}
BENCHMARK(BM_BetweenScreenFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// range(0): 11 the game-mode list with its progress panel; 12 the cup choice's carousel of trophies over
// its spotlight; 16 the team choice in training with a page of 42 flags (the grid's rows around the
// focus). Counter draw_calls: the batched draws of a frame (the flag page's, one per flag atlas it uses).
void BM_StartMenuFrame(benchmark::State& state) {
    CMenuFactory* menus = Menus(state);
    if (!menus)
        return;
    const int id = static_cast<int>(state.range(0));
    menus->m_nMode = 6;
    menus->ChangeMenu(id, 0);
    if (auto* choice = dynamic_cast<CCupTeamSelectionMenu*>(menus->GetCurrentMenu())) {
        std::vector<uint16_t> page;
        for (int i = 0; i < 42; ++i)
            page.push_back(static_cast<uint16_t>(128 + i));
        CTeamMatrix::Destory();
        CTeamMatrix::InitWithTeamFlags({page});
        choice->UpdateCurrentTeamSelection(0);
        choice->InitTeamInformation();
    }
    CGraphicsGL* gl = Game().game->GetGraphicsGL();
    const long before = gl ? gl->GetRegionDrawCount() : 0;
    const long frames = RunFrames(state, menus);
    if (gl && frames > 0)
        state.counters["draw_calls"] = static_cast<double>(gl->GetRegionDrawCount() - before) / frames;
    CTeamMatrix::Destory();
    menus->m_nMode = -1;
    menus->ChangeMenu(kFrameMenu, 0);
}
BENCHMARK(BM_StartMenuFrame)->Arg(11)->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond);

// range(0): 133 the history challenges' first page (four cards with flags, captions and stars); 25 the
// trophy cabinet's opened cup, lit and turning (a won one, textured).
void BM_ExtrasMenuFrame(benchmark::State& state) {
    CMenuFactory* menus = Menus(state);
    if (!menus)
        return;
    const int id = static_cast<int>(state.range(0));
    CTournament* t = CTournament::GetTournament();
    if (id == CTrophiesMenu::kId && t)
        t->SetTrophy(7, STrophyInfo::Make(true, 25, 1, 2));
    menus->m_nMode = 69;
    menus->ChangeMenu(id, 0);
    if (auto* cabinet = dynamic_cast<CTrophiesMenu*>(menus->GetCurrentMenu())) {
        cabinet->m_nFocus = 2;
        cabinet->OnItemMoveRight();
        if (!cabinet->m_cupMesh || !cabinet->m_cupTexture)
            state.SkipWithError("the cup's model or texture did not load");
    }
    RunFrames(state, menus);
    menus->m_nMode = -1;
    menus->ChangeMenu(kFrameMenu, 0);
}
BENCHMARK(BM_ExtrasMenuFrame)->Arg(133)->Arg(25)->Unit(benchmark::kMillisecond);

// The editor's line-up of team 3 (menu 71) or the rename screen of one of its footballers (75), shown.
CMenu* ShowEditorMenu(benchmark::State& state, CMenuFactory* menus, int id) {
    if (!CMenuFactory::IsBuilt(id))
        state.SkipWithError("the editor's menus are not registered");
    menus->m_editor.lineUpTeam = 3;
    menus->m_editor.footballerTeam = 3;
    menus->m_editor.playerSlot = 2;
    menus->m_nMode = id == 71 ? 38 : 40;
    menus->ChangeMenu(id, 0);
    return menus->GetCurrentMenu();
}

// range(0): 71 the editor's line-up of team 3 (eleven rows, the card and the preview); 75 the rename
// screen of one of its footballers with the on-screen keyboard up (its sprite's 41 keys and tray).
void BM_EditorFrame(benchmark::State& state) {
    CMenuFactory* menus = Menus(state);
    if (!menus)
        return;
    const int id = static_cast<int>(state.range(0));
    CMenu* menu = ShowEditorMenu(state, menus, id);
    if (id == 75) {
        // Down twice steps the focus onto the name, which brings the keyboard up.
        if (menu) {
            menu->OnItemMoveDown();
            menu->OnItemMoveDown();
        }
        if (!CCustomControl::s_bIsEditMode)
            state.SkipWithError("the keyboard did not come up");
    }
    RunFrames(state, menus);
    menus->m_nMode = -1;
    menus->ChangeMenu(kFrameMenu, 0);
}
BENCHMARK(BM_EditorFrame)->Arg(71)->Arg(75)->Unit(benchmark::kMillisecond);

// range(0): a screen with its focus lit by the keys: 5 the pre-match overview (the focused button's gold
// plate), 125 a new competition's match settings (the focused row's gold band), 124 the replay rating (its
// stars lit).
void BM_LitFocusFrame(benchmark::State& state) {
    CMenuFactory* menus = Menus(state);
    if (!menus)
        return;
    const int id = static_cast<int>(state.range(0));
    menus->ChangeMenu(id, 0);
    CMenu* menu = menus->GetCurrentMenu();
    if (!menu || menus->m_currentMenu != id) {
        state.SkipWithError("the screen did not show");
        return;
    }
    menu->m_nFocus = id == 124 ? 0 : 1;
    RunFrames(state, menus);
    menus->ChangeMenu(kFrameMenu, 0);
}
BENCHMARK(BM_LitFocusFrame)->Arg(5)->Arg(125)->Arg(124)->Unit(benchmark::kMillisecond);

// The line-up editor (71) while its card slides: each slide starts as the last ends, so the frames go
// through the card's three pages, each sliding out of its box.
void BM_EditorCardSlideFrame(benchmark::State& state) {
    CMenuFactory* menus = Menus(state);
    if (!menus)
        return;
    auto* squad = dynamic_cast<CSquadMenu*>(ShowEditorMenu(state, menus, 71));
    if (!squad) {
        state.SkipWithError("no line-up editor");
        return;
    }
    RunFrames(state, menus, [squad] {
        if (squad->m_bSlideIdle) {
            squad->m_bSlideIdle = false;
            squad->m_nSlideTimer = CSquadMenu::kSlideFrames;
        }
    });
    menus->m_nMode = -1;
    menus->ChangeMenu(kFrameMenu, 0);
}
BENCHMARK(BM_EditorCardSlideFrame)->Unit(benchmark::kMillisecond);

// One cup's loading as the cabinet's selection does it: the model with its coordinates scaled, and
// the texture decoded from PVRTC in software with its mip-maps.
void BM_LoadCup(benchmark::State& state) {
    CMenuFactory* menus = Menus(state);
    if (!menus)
        return;
    menus->ChangeMenu(CTrophiesMenu::kId, 0);
    auto* cabinet = dynamic_cast<CTrophiesMenu*>(menus->GetCurrentMenu());
    if (!cabinet) {
        state.SkipWithError("no trophy cabinet");
        return;
    }
    cabinet->m_hasCurrentTrophy = true;
    for (auto _ : state)
        cabinet->LoadCup(1);
    if (!cabinet->m_cupTexture)
        state.SkipWithError("the cup's texture did not load");
    menus->ChangeMenu(kFrameMenu, 0);
}
BENCHMARK(BM_LoadCup)->Unit(benchmark::kMillisecond);

// A one-division league (type 11) for team 294, as a new league starts, for the end screens.
bool StartLeague() {
    CTournament* t = CTournament::GetTournament();
    if (!t)
        return false;
    if (t->IsInTournament() && t->GetCurTourType() == 11)
        return true;
    t->EnterTournament(11);
    if (!t->NewTournament())
        return false;
    t->InitTournament(294);
    return true;
}

// range(0): 32 the game-over screen (the skinned footballer in his composed kit, past his outburst),
// 122 the result sheet of a league (its standings scrolling).
void BM_EndScreenFrame(benchmark::State& state) {
    CMenuFactory* menus = Menus(state);
    if (!menus)
        return;
    if (!StartLeague()) {
        state.SkipWithError("no league to end");
        return;
    }
    menus->ChangeMenu(static_cast<int>(state.range(0)), 0);
    // Past the game-over outburst's 60 frames and the result sheet's hold at its top.
    for (int i = 0; i < EndRules::kSheetHoldFrames + 10; ++i) {
        menus->UpdateMenu();
        menus->PaintMenu();
    }
    RunFrames(state, menus);
    menus->ChangeMenu(kFrameMenu, 0);
}
BENCHMARK(BM_EndScreenFrame)->Arg(32)->Arg(122)->Unit(benchmark::kMillisecond);

// range(0): 0 the kit composition alone (the 256x256 picture composed and uploaded with its
// mip-maps), 1 the whole entry (body, clips, composition).
void BM_GameOverEntry(benchmark::State& state) {
    CMenuFactory* menus = Menus(state);
    if (!menus || !StartLeague()) {
        state.SkipWithError("no league to end");
        return;
    }
    menus->ChangeMenu(32, 0);
    auto* over = dynamic_cast<CGameOverMenu*>(menus->GetCurrentMenu());
    if (!over) {
        state.SkipWithError("no game-over screen");
        return;
    }
    for (auto _ : state) {
        if (state.range(0) == 0) {
            over->BuildPlayerTexture();
        } else {
            over->OnExit();
            over->OnEnter();
        }
        g_pGL->glFinish();
    }
    menus->ChangeMenu(kFrameMenu, 0);
}
BENCHMARK(BM_GameOverEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// range(0): 0 a page of four saved replays (boxes, flags, stars, times, names) drawn; 1 the page turned
// every frame as well (the map and four 861-byte heads read from the replay file, about 10.7 MB).
void BM_ReplayListFrame(benchmark::State& state) {
    CMenuFactory* menus = Menus(state);
    CReplaySave* store = menus ? Game().game->GetReplaySave() : nullptr;
    if (!store) {
        if (menus)
            state.SkipWithError("no replay store");
        return;
    }
    // A friendly (every set-up value 0) without kit choices or history challenge, its highlight 47:30
    // into the first half (570000 clock steps, little-endian at 748).
    std::vector<uint8_t> record(CReplaySave::kSlotBytes, 0);
    record[44] = record[45] = record[46] = record[47] = 0xFF;
    record[744] = 255;
    record[748] = 0x90;
    record[749] = 0xB2;
    record[750] = 0x08;
    record[752] = 1;
    std::copy_n("Tomas Verhaeg", 13, record.begin() + 753);
    std::copy_n("Aurel Kistemann-Brodowicz", 15, record.begin() + 769);
    for (int slot = 0; slot < 32; ++slot) {
        record[50] = static_cast<uint8_t>(100 + slot);
        record[52] = static_cast<uint8_t>(140 + slot);
        store->SaveReplay(slot, record.data(), static_cast<unsigned>(record.size()));
        store->SetReplayLevel(slot, static_cast<unsigned char>(slot % 5 + 1));
    }
    menus->m_nMode = -1;
    menus->ChangeMenu(106, 0);
    const bool turn = state.range(0) == 1;
    for (auto _ : state) {
        if (turn)
            menus->GetCurrentMenu()->OnItemPageDown();
        menus->UpdateMenu();
        menus->PaintMenu();
        g_pGL->glFinish();
    }
    menus->ChangeMenu(kFrameMenu, 0);
}
BENCHMARK(BM_ReplayListFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadMenus(benchmark::State& state) {
    MenuGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    for (auto _ : state) {
        CMenuFactory factory(g.game->GetMenuHost(), g.game->GetM3DDevice2());
        while (factory.LoadMenus()) {
        }
        benchmark::DoNotOptimize(factory.GetMenu(135));
    }
}
BENCHMARK(BM_LoadMenus)->Unit(benchmark::kMillisecond);

void BM_LoadTouch(benchmark::State& state) {
    MenuGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    for (auto _ : state) {
        menus->LoadTouch();
        benchmark::DoNotOptimize(menus->GetTouchList(0, 0).count);
    }
}
BENCHMARK(BM_LoadTouch)->Unit(benchmark::kMillisecond);

} // namespace
