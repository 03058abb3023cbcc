// Start-up's parts on the content this build made: the window and driver, the packs, the fonts, the
// whole game object on a first start (save and database copy made) and a later one; and drawing a
// page of text and a screen of sprites with the game's own font and sprites.
#include "app/Game.h"
#include "core/Folders.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "engine/draw2d/GraphicsGL.h"
#include "engine/font/Font.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/image/GLImage.h"
#include "engine/sprite/Sprite.h"
#include "platform/Screen.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

const std::string kAssets = ELEVEN_ASSETS_DIR;

// The window, context, wrapper and packs for the benchmarks that need them, kept to the end.
struct Content {
    Content() {
        Folders::SetAssets(kAssets);
        ready = Screen::instance().init();
        if (!ready)
            return;
        g_pGL = new OpenGLES::OpenGLES1::OpenGLES11Context();
        ready = pack.Open("res.pak");
        manager.AddResFile(&pack, 1);
        CResourceManager::SetCurrent(&manager);
    }
    bool ready = false;
    CResFile pack;
    CResourceManager manager;
};

Content& TheContent() {
    static Content* content = new Content();
    return *content;
}

// A fresh data folder for the scope, removed afterwards.
struct DataFolder {
    explicit DataFolder(const std::string& name) : folder("bench-" + name), path(folder.path()) {
        Folders::SetData(path.string());
    }
    TempDir folder;
    std::filesystem::path path;
};

// SDL's video start, the window and the OpenGL ES context with the game's frame, then their end.
void BM_StartDriver(benchmark::State& state) {
    if (Screen::instance().window()) {
        state.SkipWithError("the window is already open");
        return;
    }
    for (auto _ : state) {
        if (!Screen::instance().init()) {
            state.SkipWithError("no OpenGL ES 1.1 context");
            break;
        }
        Screen::instance().destroy();
    }
}
// First, before any other benchmark opens the window for good.
BENCHMARK(BM_StartDriver)->Unit(benchmark::kMillisecond)->Iterations(5);

// Opening both packs and reading their indexes into a resource manager.
void BM_OpenPacks(benchmark::State& state) {
    Folders::SetAssets(kAssets);
    for (auto _ : state) {
        CResFile res, db;
        CResourceManager manager;
        if (!res.Open("res.pak") || !db.Open("res_db.pak")) {
            state.SkipWithError("the build's packs are missing");
            break;
        }
        manager.AddResFile(&res, 1);
        manager.AddResFile(&db, 2);
        benchmark::DoNotOptimize(&manager);
    }
}
BENCHMARK(BM_OpenPacks)->Unit(benchmark::kMillisecond);

// The six menu and match fonts the game loads, sprites and textures included.
void BM_LoadFonts(benchmark::State& state) {
    if (!TheContent().ready) {
        state.SkipWithError("no context or packs");
        return;
    }
    static const char* const kFonts[] = {"font_11",           "menu_2011\\font_11", "menu_2011\\font_14",
                                         "menu_2011\\font_16", "menu_2011\\font_18", "menu_2011\\font_18_black"};
    for (auto _ : state) {
        for (const char* name : kFonts) {
            CFont font;
            font.Load(name, 1, 1.0f);
            benchmark::DoNotOptimize(font.GetImage());
        }
    }
}
BENCHMARK(BM_LoadFonts)->Unit(benchmark::kMillisecond);

// The whole game object: range(0) 1 on an empty data folder (first start: the save is created and the
// database copied), 0 on a folder a first start already filled.
void BM_GameInitialize(benchmark::State& state) {
    if (!TheContent().ready) {
        state.SkipWithError("no context or packs");
        return;
    }
    const bool first = state.range(0) != 0;
    DataFolder data(first ? "first-start" : "later-start");
    if (!first) {
        CGame game;
        game.Initialize();
    }
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            std::filesystem::remove_all(data.path);
            std::filesystem::create_directories(data.path);
            state.ResumeTiming();
        }
        CGame game;
        game.Initialize();
        benchmark::DoNotOptimize(&game);
    }
    CResourceManager::SetCurrent(&TheContent().manager);
}
BENCHMARK(BM_GameInitialize)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

std::string PageText() {
    const char* words[] = {"The",    "keeper", "saves",     "a",      "penalty", "in",  "the",
                           "ninetieth", "minute", "and",    "the",     "crowd", "roars", "again"};
    std::string text;
    for (int i = 0; text.size() < 1200; ++i) {
        if (!text.empty())
            text += ' ';
        text += words[i % 14];
    }
    return text;
}

// A menu page of text: 1 200 characters wrapped to 900 pixels in the 14-point menu font, drawn batched
// and finished.
void BM_DrawTextPage(benchmark::State& state) {
    Content& c = TheContent();
    if (!c.ready) {
        state.SkipWithError("no context or packs");
        return;
    }
    CGraphicsGL graphics;
    CFont font;
    font.Load("menu_2011\\font_14", 1, 1.0f);
    font.m_fontIndex = 2;
    auto* image = dynamic_cast<CGLImage*>(font.GetImage());
    if (!image || image->IsNull()) {
        state.SkipWithError("the menu font did not load");
        return;
    }
    graphics.AddFontImages(static_cast<int>(image->GetTexture()));
    const std::string text = PageText();
    int lines = 0;
    for (auto _ : state) {
        graphics.EnableBatch(true);
        graphics.BeginDraw2D(1024, 600);
        graphics.ResetClip();
        lines = font.InitPage(text.c_str(), 900);
        font.DrawPage(&graphics, text.c_str(), 40, 40, 0, 2);
        graphics.EndDraw2D(true);
        g_pGL->glFinish();
    }
    graphics.RemoveFontImages(static_cast<int>(image->GetTexture()));
    state.counters["lines"] = lines;
}
BENCHMARK(BM_DrawTextPage)->Unit(benchmark::kMicrosecond);

// A screen of sprites: 300 frames of the loading sprite scattered over the frame, batched and finished.
void BM_DrawSpriteScreen(benchmark::State& state) {
    Content& c = TheContent();
    if (!c.ready) {
        state.SkipWithError("no context or packs");
        return;
    }
    CGraphicsGL graphics;
    ASprite sprite("Loading", 1.0f, 1, false);
    const int frames = sprite.GetFrameCount();
    if (frames <= 0) {
        state.SkipWithError("the loading sprite did not load");
        return;
    }
    for (auto _ : state) {
        graphics.EnableBatch(true);
        graphics.BeginDraw2D(1024, 600);
        graphics.ResetClip();
        for (int i = 0; i < 300; ++i)
            sprite.PaintFrame(&graphics, i % frames, (i * 37) % 1000, (i * 53) % 580, 0, 0, 0);
        graphics.EndDraw2D(true);
        g_pGL->glFinish();
    }
    state.counters["sprites"] = 300;
}
BENCHMARK(BM_DrawSpriteScreen)->Unit(benchmark::kMicrosecond);

} // namespace
