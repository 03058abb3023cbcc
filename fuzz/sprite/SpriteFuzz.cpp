// Fuzz target: arbitrary bytes parsed as a ".bsprite" layout whose frames and animations are then
// drawn and measured, and as a ".bin" glyph metrics file whose font lays out and draws glyph strings.
// Nothing may crash, loop for ever or touch memory outside its buffers.
#include "engine/draw2d/Graphics.h"
#include "engine/font/GLFont.h"
#include "engine/font/GlyphMetrics.h"
#include "engine/image/Image.h"
#include "engine/sprite/Sprite.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Clips like every context and counts what would be drawn.
class CountingGraphics : public CGraphics {
public:
    CountingGraphics() {
        m_clipRight = 1024;
        m_clipBottom = 600;
    }
    unsigned ToNativeColor(unsigned c) override { return c; }
    unsigned ToRGB24Color(unsigned c) override { return c; }
    void SetPixel(int, int, unsigned) override {}
    void DrawRegion_NoClip_NoTranslat(CImage*, int, int, int w, int h, int, int, int, unsigned) override {
        area += static_cast<long>(w) * h;
    }
    void FillRect(int, int, int, int) override {}
    void DrawArc(int, int, int, int) override {}
    void DrawLine_NoClip_NoTranslat(int, int, int, int) override {}
    void DrawCircle(int, int, int) override {}
    void FillCircle(int, int, int) override {}
    long area = 0;
};

void DrawSprite(const uint8_t* data, size_t size) {
    ASprite sprite(reinterpret_cast<const char*>(data), static_cast<int>(size), 0);
    CImage image;
    sprite.SetDrawImage(&image);
    CountingGraphics g;
    int rect[4];
    const int frames = sprite.GetFrameCount() < 64 ? sprite.GetFrameCount() + 1 : 64;
    for (int f = -1; f < frames; ++f) {
        sprite.PaintFrame(&g, f, 100, 100, f & 7, 0, 0);
        sprite.GetFrameRect(rect, f, 0, 0, f & 3, 0, 0);
        sprite.PaintFModule(&g, 0, f, 10, 10, 0, 0, 0);
        sprite.GetFModuleRect(rect, f, 0, 0, 0, 0, 0, 0);
    }
    const int anims = sprite.GetAnimationCount() < 16 ? sprite.GetAnimationCount() + 1 : 16;
    for (int a = 0; a < anims; ++a) {
        sprite.SetCurrentAnimation(1, a, (a & 1) != 0);
        for (int step = 0; step < 12; ++step)
            sprite.PaintAndUpdateCurrentAnimation(&g, 1, 50, 50, step & 3, 0, 0);
        sprite.IsAnimationDone(1);
        sprite.GetAFrameRect(rect, a, 0, 0, 0, 0x20, 0, 0);
    }
}

void LayOutGlyphs(const uint8_t* data, size_t size) {
    GlyphMetrics metrics;
    if (!GlyphMetricsFile::Parse(data, static_cast<int>(size), metrics, "fuzz.bin"))
        return;
    CGLFontCS chinese;
    CGLFontJP japanese;
    CGLFont* fonts[2] = {&chinese, &japanese};
    // Glyph strings made of the input's own bytes, 0-terminated.
    std::vector<short> codes;
    for (size_t i = 0; i + 1 < size && codes.size() < 300; i += 2)
        codes.push_back(static_cast<short>(data[i] | data[i + 1] << 8));
    codes.push_back(0);
    std::vector<char> text(data, data + (size < 300 ? size : 300));
    text.push_back(0);
    CountingGraphics g;
    for (CGLFont* font : fonts) {
        for (int s = 0; s < CGLFont::kStyles; ++s)
            font->SetStyle(static_cast<CGLFont::FontStyle>(s), metrics, nullptr);
        font->TakeSpecialCodes();
        font->GetStringWidth(codes.data());
        font->GetStringWidth(text.data());
        font->InitPage(codes.data(), 40);
        font->DrawPage(&g, codes.data(), 0, 0, 2, 1);
        font->DrawString(&g, text.data(), 0, 0, 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    DrawSprite(data, size);
    LayOutGlyphs(data, size);
    return 0;
}
