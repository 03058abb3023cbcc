// 2-D drawing benchmarks: a menu-like frame of 2 000 textured regions from 6 textures in 3 colours on
// the real context (llvmpipe when headless), batched and not, with the draw calls it costs; and
// measuring and wrapping a 2 000-character paragraph.
#include "engine/draw2d/GraphicsGL.h"
#include "engine/font/Font.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/image/GLImage.h"
#include "engine/sprite/Sprite.h"
#include "platform/Screen.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One window and context for the whole run, and six 64x64 textures.
struct Surface {
    Surface() {
        ready = Screen::instance().init();
        if (!ready)
            return;
        g_pGL = new OpenGLES::OpenGLES1::OpenGLES11Context();
        std::vector<uint8_t> pixels(64 * 64 * 4, 0xFF);
        for (auto& image : images)
            image = std::make_unique<CGLImage>(64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), GL_LINEAR, GL_LINEAR,
                                               MIPMAP_NONE);
    }
    bool ready = false;
    std::unique_ptr<CGLImage> images[6];
    CGraphicsGL graphics;
};

Surface& TheSurface() {
    static Surface* surface = new Surface();
    return *surface;
}

void MenuFrame(benchmark::State& state) {
    Surface& s = TheSurface();
    if (!s.ready) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    const bool batch = state.range(0) != 0;
    const uint32_t colours[3] = {0xFFFFFFFFu, 0xFFFF8080u, 0x80FFFFFFu};
    long draws = 0, frames = 0;
    for (auto _ : state) {
        long before = s.graphics.GetRegionDrawCount() + s.graphics.GetRunDrawCount();
        s.graphics.EnableBatch(batch);
        s.graphics.BeginDraw2D(1024, 600);
        s.graphics.ResetClip();
        for (int i = 0; i < 2000; ++i) {
            s.graphics.m_color = colours[i % 3];
            s.graphics.DrawRegion(s.images[(i / 3) % 6].get(), (i * 7) % 32, (i * 5) % 32, 32, 32, i & 3,
                                  (i * 37) % 990, (i * 53) % 570, 0);
        }
        s.graphics.EndDraw2D(true);
        g_pGL->glFinish();
        draws += s.graphics.GetRegionDrawCount() + s.graphics.GetRunDrawCount() - before;
        ++frames;
    }
    // Batched, each (texture, colour) pair is one indexed draw; unbatched, each run of consecutive regions
    // of one texture and colour (here every region, as the colour changes each time).
    state.counters["draw_calls"] = static_cast<double>(draws) / static_cast<double>(frames);
    state.counters["quads"] = 2000;
}
BENCHMARK(MenuFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A font sprite as the font tool lays it out: 167 frames, letters 14 wide, 30 high.
SpriteLayout FontLayout() {
    SpriteLayout l;
    for (int i = 0; i < 167; ++i) {
        int w = 10 + i % 7;
        l.moduleX.push_back(static_cast<int16_t>(i * 17 % 512));
        l.moduleY.push_back(static_cast<int16_t>(i * 17 / 512 * 31));
        l.moduleWidth.push_back(static_cast<uint16_t>(w));
        l.moduleHeight.push_back(30);
        l.AddFrameModule(i, 0, 0, 0, false);
        l.frameModuleCount.push_back(1);
        l.frameFirstModule.push_back(static_cast<int16_t>(i));
        for (int v : {0, 0, w, 30})
            l.frameRects.push_back(static_cast<int16_t>(v));
        l.frameCollision.insert(l.frameCollision.end(), 4, 0);
    }
    return l;
}

std::string Paragraph() {
    const char* words[] = {"The", "match", "\xC3\xA9t\xC3\xA9", "Gr\xC3\xBC\xC3\x9F" "e", "goalkeeper", "saves", "a",
                           "penalty", "in", "the", "ninetieth", "minute", "and", "the", "crowd", "roars"};
    std::string text;
    for (int i = 0; text.size() < 2000; ++i) {
        if (!text.empty())
            text += ' ';
        text += words[i % 16];
    }
    text.resize(2000);
    return text;
}

void MeasureAndWrap(benchmark::State& state) {
    ASprite sprite;
    sprite.SetLayout(FontLayout());
    CFont font;
    font.SetSprite(&sprite);
    font.m_fontIndex = 2;
    const std::string text = Paragraph();
    int lines = 0;
    for (auto _ : state) {
        font.UpdateStringSizeEN(text.c_str(), true);
        lines = font.InitPage(text.c_str(), 400);
        benchmark::DoNotOptimize(font.GetStringWidth());
    }
    state.counters["lines"] = lines;
}
BENCHMARK(MeasureAndWrap)->Unit(benchmark::kMicrosecond);

} // namespace
