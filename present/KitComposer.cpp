// The kit composer: pictures read from the packs (bounded), the layers drawn into one RGB565 canvas,
// and the rules for number styles, goalkeeper kits, text tints and the officials' colours.
#include "present/KitComposer.h"

#include "core/MemoryStream.h"
#include "core/PlatformServices.h"
#include "engine/math/Random.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace KitCompose {

namespace {
// A row of the skin picture inside its bare-skin island (layout.txt's "skin", 170-215).
constexpr int kSkinToneY = 190 - kSkinY;
} // namespace

// At has no bounds check, so both tests must pass before the pixel is read. The fallback 0x8410
// unpacks to red 16, green 32 and blue 16, a mid grey.
uint16_t SkinTone(const KitLayer& skin) {
    return skin.height > kSkinToneY && skin.width > 0 ? skin.At(0, kSkinToneY) : static_cast<uint16_t>(0x8410);
}

bool DecodeLayer(const uint8_t* bytes, int length, const char* name, KitLayer& out) {
    // Emptied before any check, so every refusal below leaves out with width 0, which the drawing
    // functions treat as nothing to draw.
    out = KitLayer();
    auto refuse = [&](const char* why) {
        char line[160];
        std::snprintf(line, sizeof line, "kit picture %.80s refused: %s", name, why);
        appDebugLog("SCENE", line);
        return false;
    };
    // This has to come before the header fields are read, since u16 indexes bytes directly. It
    // also keeps length - 12 further down from wrapping when it becomes unsigned.
    if (!bytes || length < 12)
        return refuse("shorter than its header");
    // Built from single bytes, low byte first, so neither the buffer's alignment nor the host's
    // byte order matters.
    const auto u16 = [&](int at) { return static_cast<unsigned>(bytes[at] | bytes[at + 1] << 8); };
    const unsigned format = u16(0), type = u16(2), w = u16(4), h = u16(6);
    if (w == 0 || h == 0 || w > 1024 || h > 1024)
        return refuse("size outside 1-1024");
    int bpp = 0;
    if (format == GL_RGB && type == GL_UNSIGNED_SHORT_5_6_5)
        bpp = 2;
    else if (format == GL_RGBA && type == GL_UNSIGNED_SHORT_5_5_5_1)
        bpp = 2;
    else if (format == GL_RGBA && type == GL_UNSIGNED_BYTE)
        bpp = 4;
    else
        return refuse("not 5-6-5, 5-5-5-1 or RGBA bytes");
    const size_t pixels = static_cast<size_t>(w) * h;
    // Only a short body is refused; extra bytes after the pixels are ignored. A 256x256 RGBA
    // picture needs 262,144 bytes after the 12-byte header.
    if (static_cast<size_t>(length) - 12 < pixels * static_cast<size_t>(bpp))
        return refuse("body shorter than its size");
    // The size is set only once the body is known to hold it, so a layer with a non-zero width has
    // both vectors filled to width x height.
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.rgb.resize(pixels);
    out.opaque.resize(pixels);
    const uint8_t* p = bytes + 12;
    for (size_t i = 0; i < pixels; ++i) {
        if (bpp == 4) {
            const uint8_t* c = p + i * 4;
            // The low bits of each channel are cut off, not rounded: (255, 128, 64) becomes 31, 32
            // and 8, packed as 0xFC08.
            out.rgb[i] = static_cast<uint16_t>((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | c[2] >> 3);
            // Alpha becomes a plain yes or no here, because Draw and DrawText copy or skip whole
            // pixels and never blend.
            out.opaque[i] = c[3] >= 128;
        } else {
            const auto v = static_cast<uint16_t>(p[i * 2] | p[i * 2 + 1] << 8);
            if (type == GL_UNSIGNED_SHORT_5_6_5) {
                out.rgb[i] = v;
                out.opaque[i] = 1;
            } else {
                // 5-5-5-1: red and the upper five green bits kept, green's lowest bit copied.
                const unsigned r = v >> 11, g = (v >> 6) & 31, b = (v >> 1) & 31;
                // Green grows from five bits to six by repeating its top bit at the bottom, so 31
                // becomes the full 63, 16 becomes 33 and 0 stays 0.
                out.rgb[i] = static_cast<uint16_t>(r << 11 | (g << 1 | (g >> 4)) << 5 | b);
                out.opaque[i] = v & 1;
            }
        }
    }
    return true;
}

bool LoadLayer(const char* name, KitLayer& out) {
    CMemoryStream stream(name);
    const int length = stream.GetLength();
    // A length of zero or less counts as a missing picture, which also keeps the cast to size_t
    // below from seeing a negative number.
    if (length <= 0) {
        out = KitLayer();
        char line[128];
        std::snprintf(line, sizeof line, "kit picture %.80s missing", name);
        appDebugLog("SCENE", line);
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    // On a short read DecodeLayer is not reached, so out has to be emptied here. This path returns
    // false without a log line.
    if (stream.Read(bytes.data(), length) != length) {
        out = KitLayer();
        return false;
    }
    return DecodeLayer(bytes.data(), length, name, out);
}

// The loops start past whatever hangs over the left or top edge and stop at the right or bottom
// one. At x = 180 only the layer's columns 0 to 75 can land, and at y = -5 drawing starts with row
// 5. An empty layer has height 0 and draws nothing.
void Draw(uint16_t* canvas, const KitLayer& layer, int x, int y) {
    for (int row = std::max(0, -y); row < layer.height && y + row < kSize; ++row)
        for (int col = std::max(0, -x); col < layer.width && x + col < kSize; ++col) {
            const size_t i = static_cast<size_t>(row) * static_cast<size_t>(layer.width) + static_cast<size_t>(col);
            if (layer.opaque[i])
                canvas[(y + row) * kSize + x + col] = layer.rgb[i];
        }
}

// The multipliers do not stretch to 255: a full white pixel gives (248, 252, 248). The thresholds
// in KitColourClass and the distances in GoalkeeperKitApart have to be read on that scale when
// they are fed from here.
void SampleKitColour(const KitLayer& kit, int rgb[3]) {
    if (kit.width <= kSampleX || kit.height <= kSampleY) {
        rgb[0] = rgb[1] = rgb[2] = 128;
        return;
    }
    const uint16_t v = kit.At(kSampleX, kSampleY);
    rgb[0] = (v >> 11) * 8;
    rgb[1] = ((v >> 5) & 63) * 4;
    rgb[2] = (v & 31) * 8;
}

int NumberBase(int teamId, int kit, const std::vector<uint8_t>& bin) {
    if (teamId == 171)
        return kit == 0 ? 793 : 893;
    if (teamId == 170)
        return kit == 0 ? 1193 : 1292;
    if (teamId == 13)
        return 1094;
    // A negative id is turned to 0 only to keep the unsigned offset from wrapping; the next test
    // still rejects it. An empty table fails the same test, so ordinary teams then get base 0.
    const size_t at = 3 + static_cast<size_t>(teamId < 0 ? 0 : teamId);
    if (teamId < 0 || at >= bin.size())
        return 0;
    // With team 5 and byte 8 holding 0x42, the home base is 2 x 99 = 198 and the away base 4 x 99
    // = 396.
    return (kit == 0 ? bin[at] & 0x0F : bin[at] >> 4) * 99;
}

// The fixed bases of the special teams are not exact multiples of 99, and the division drops the
// rest: 793 gives row 8, 893 row 9, 1094 row 11, 1193 row 12 and 1292 row 13.
int NumberStyleOf(int base) { return std::clamp(base / 99, 0, 15); }

int GoalkeeperNumberBase(int teamId, int kit, int base, int goalkeeperKit) {
    if (teamId == 13 || teamId == 170 || (teamId == 171 && kit == 0))
        return base;
    // Goalkeeper kits five apart share a number style: kits 3 and 8 both give 297, which is row 3.
    return (goalkeeperKit % 5) * 99;
}

bool SmallNumberDark(uint16_t pixel) {
    const int r = pixel >> 11, g = (pixel >> 5) & 63, b = pixel & 31;
    // Green has six bits and the others five, hence 50 of 63 against 25 of 31. White passes and
    // gets a dark number; pure green fails, as its red and blue are 0.
    return g > 50 && (r > 25 || b > 25);
}

uint32_t NameTint(int teamId, int kit, int slot, int base, int goalkeeperKit) {
    uint32_t tint = kTintPlain;
    // For outfield players 396 is the start of style 4, so styles 0 to 3 get the dark tint. For
    // the goalkeeper, of kits 0 to 8 only kit 4 keeps the plain one.
    if (slot == 0 ? (goalkeeperKit % 5) < 4 : base < 396)
        tint = kTintDark;
    // These teams override whatever was chosen above, for the goalkeeper as well as for the
    // others.
    if (teamId == 171)
        tint = kit == 0 ? kTintDark : kTintPlain;
    else if (teamId == 13)
        tint = kTintBlueWhite;
    else if (teamId == 170)
        tint = kit == 0 ? kTintBlueWhite : kTintGold;
    return tint;
}

void ChooseGoalkeeperKits(const int teamId[2], int goalkeeperKit[2]) {
    // Side 0 must be settled first, because side 1's draw below is compared with its final value.
    for (int t = 0; t < 2; ++t) {
        if (goalkeeperKit[t] >= 0 && goalkeeperKit[t] <= 8)
            continue;
        if (teamId[t] == 170) {
            goalkeeperKit[t] = 6;
        } else if (teamId[t] == 171) {
            goalkeeperKit[t] = 7;
        } else if (teamId[t] == 13) {
            goalkeeperKit[t] = 8;
        } else {
            // Side 0 draws once; only side 1 repeats until it differs. Preset kits and the fixed
            // kits of the three teams skip this loop, so they are not compared with the other
            // side's.
            do
                goalkeeperKit[t] = Math::Random(5);
            while (t == 1 && goalkeeperKit[1] == goalkeeperKit[0]);
        }
    }
}

namespace {

int ColourDistance(const int* a, const int* b) { return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]); }

} // namespace

int GoalkeeperKitApart(int drawn, int taken, const int shirt[kDrawnGoalkeeperKits][3], const int kit0[3],
                       const int kit1[3]) {
    // The smaller of the two distances counts, so a shirt has to stand clear of both sides, not
    // just one.
    const auto nearer = [&](int k) { return std::min(ColourDistance(shirt[k], kit0), ColourDistance(shirt[k], kit1)); };
    // The range tests come first because nearer uses its argument as an index into shirt. A value
    // outside 0-5 is handed back unchanged.
    if (drawn < 0 || drawn >= kDrawnGoalkeeperKits || nearer(drawn) >= kGoalkeeperApart)
        return drawn;
    // The drawn kit is the one to beat, and only a strictly greater distance replaces it. With the
    // drawn shirt at 60 and the others at 90 and 120, the one at 120 wins although it is still
    // below kGoalkeeperApart; if none is farther, the drawn kit stays.
    int best = drawn, bestApart = nearer(drawn);
    for (int k = 0; k < kDrawnGoalkeeperKits; ++k)
        if (k != taken && nearer(k) > bestApart)
            best = k, bestApart = nearer(k);
    return best;
}

// The order of the tests matters: dark and grey colours leave first, then yellow, and only then
// does the strongest channel decide. Blue is tried before green and green before red, so a tie
// goes to the earlier one.
int KitColourClass(const int rgb[3]) {
    const int r = rgb[0], g = rgb[1], b = rgb[2];
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    if (hi < 70)
        return 6;
    // Channels this close together count as grey: (248, 252, 248) is class 3, while (128, 128,
    // 128) is class 6.
    if (hi - lo < 40)
        return hi > 170 ? 3 : 6;
    // This must come before the red tests: (240, 200, 40) has red highest and green above 90, so
    // it would otherwise end as class 7.
    if (r >= 180 && g >= 150 && b < 110)
        return 8;
    // A dark blue such as (10, 20, 100) and a pale one such as (100, 160, 230) both give 5; (0, 0,
    // 200) gives 1.
    if (b == hi)
        return (b < 130 || (g > 120 && r > 80)) ? 5 : 1;
    if (g == hi)
        return 4;
    // Red is the highest channel by now, so green decides: (240, 120, 20) gives 7 and (200, 20,
    // 30) gives 2.
    if (r == hi && g > 90)
        return 7;
    return 2;
}

int RefereeColour(int class0, int class1, int r) {
    bool allowed[3] = {true, true, true};
    for (int c : {class0, class1}) {
        if (c == 1 || c == 5)
            allowed[1] = false;
        else if (c == 6)
            allowed[0] = false;
        else if (c == 8)
            allowed[2] = false;
    }
    // Each class strikes out at most one of three colours, so at least one is left and the modulo
    // below never divides by zero. Classes 1 and 6 leave only yellow; classes 2 and 8 leave black
    // and blue, and r = 5 then picks blue.
    int left[3], n = 0;
    for (int i = 0; i < 3; ++i)
        if (allowed[i])
            left[n++] = i;
    return left[(r < 0 ? 0 : r) % n];
}

int RefereeLook(int r) { return r <= 59 ? 0 : r <= 79 ? 1 : 2; }

namespace {

// The sheet's glyph for one byte of text (capitals for lower-case letters, accented Latin letters by
// their base letter); 0 for none.
int GlyphOf(const GlyphSheet& g, const unsigned char*& p) {
    // p is the caller's own pointer and is moved past the whole character, so the loops in
    // TextWidth and DrawText need no step of their own.
    unsigned c = *p++;
    if (c == 0xC3 && *p) {
        // U+00C0-U+00FF: fold to the base letter.
        static const char kFold[] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
        // The second byte's low six bits index the table: C3 A9 gives 41, which is 'e' and is made
        // a capital below.
        c = static_cast<unsigned char>(kFold[(*p++ - 0x80) & 63]);
    } else if (c >= 0x80) {
        // Skips the continuation bytes, so a longer character counts as one missing glyph instead
        // of several. The terminating zero does not match the pattern and ends the loop.
        while ((*p & 0xC0) == 0x80)
            ++p;
        return 0;
    }
    if (c >= 'a' && c <= 'z')
        c -= 'a' - 'A';
    return g.metrics.byteMap[c];
}

int Advance(const GlyphSheet& g, int glyph) {
    // An unknown glyph has no width, so skipped characters leave no gap. Each glyph has two
    // entries in the table and the second is the advance.
    return glyph > 0 && glyph < g.metrics.GlyphCount() ? g.metrics.glyphs[static_cast<size_t>(glyph) * 2 + 1] : 0;
}

} // namespace

int TextWidth(const GlyphSheet& g, const char* text) {
    int w = 0;
    // Walks the text just as DrawText does, which keeps the measured width equal to the distance
    // its pen travels. The text must not be null.
    for (auto* p = reinterpret_cast<const unsigned char*>(text); *p;)
        w += Advance(g, GlyphOf(g, p));
    return w;
}

void DrawText(uint16_t* canvas, const GlyphSheet& g, int row, const char* text, int x, int y, bool centred, uint32_t tint) {
    const int cw = g.metrics.cellWidth, ch = g.metrics.cellHeight;
    // The row test keeps the whole cell row inside the picture, so the pixel index below cannot
    // run past its height. The cell width must be positive because it is divided by next.
    if (!g.sheet.Loaded() || cw <= 0 || ch <= 0 || row < 0 || (row + 1) * ch > g.sheet.height)
        return;
    const int perRow = (g.sheet.width - 1) / cw;
    const int width = TextWidth(g, text);
    // Text 25 wide centred on 141 starts at 141 - 12 = 129; otherwise the same text starts at x -
    // 25 and ends at x.
    int pen = centred ? x - width / 2 : x - width;
    const int top = centred ? y - ch / 2 : y;
    const int scale[3] = {static_cast<int>(tint & 0xFF), static_cast<int>((tint >> 8) & 0xFF), static_cast<int>((tint >> 16) & 0xFF)};
    for (auto* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        const int glyph = GlyphOf(g, p);
        const int adv = Advance(g, glyph);
        if (glyph > 0 && glyph < perRow) {
            const int sx = glyph * cw, sy = row * ch;
            for (int dy = 0; dy < ch; ++dy)
                for (int dx = 0; dx < adv; ++dx) {
                    const int cx = pen + dx, cy = top + dy;
                    // Clipping is done per pixel, so text that starts left of the canvas still
                    // shows the part that falls inside.
                    if (cx < 0 || cy < 0 || cx >= kSize || cy >= kSize)
                        continue;
                    const size_t i = static_cast<size_t>(sy + dy) * static_cast<size_t>(g.sheet.width) + static_cast<size_t>(sx + dx);
                    if (!g.sheet.opaque[i])
                        continue;
                    const uint16_t v = g.sheet.rgb[i];
                    // A scale of 16 leaves a channel as it is, and the min caps larger ones so
                    // they cannot spill into the neighbouring bits. With scale 3, white becomes
                    // red 5, green 11 and blue 5.
                    const int r = std::min(31, (v >> 11) * scale[0] / 16), gr = std::min(63, ((v >> 5) & 63) * scale[1] / 16),
                              b = std::min(31, (v & 31) * scale[2] / 16);
                    canvas[cy * kSize + cx] = static_cast<uint16_t>(r << 11 | gr << 5 | b);
                }
        }
        // The pen moves even when the glyph was not drawn, in step with TextWidth.
        pen += adv;
    }
}

bool LoadSheet(const char* picture, const char* metrics, KitCompose::GlyphSheet& out) {
    if (!KitCompose::LoadLayer(picture, out.sheet))
        return false;
    CMemoryStream stream(metrics);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(stream.GetLength(), 0)));
    // A short read is treated as an empty file, so partly read metrics do not reach the parser.
    if (!bytes.empty() && stream.Read(bytes.data(), static_cast<int>(bytes.size())) != static_cast<int>(bytes.size()))
        bytes.clear();
    if (!GlyphMetricsFile::Parse(bytes.data(), static_cast<int>(bytes.size()), out.metrics, metrics) ||
        out.metrics.cellHeight <= 0) {
        // Emptying the sheet is what makes DrawText skip it later, since that tests the picture
        // and not this return value. The cell height check protects the division below.
        out.sheet = KitLayer();
        return false;
    }
    out.rows = out.sheet.height / out.metrics.cellHeight;
    return true;
}

} // namespace KitCompose

void CKitComposer::LoadShared() {
    char name[64];
    for (int i = 0; i < 5; ++i) {
        std::snprintf(name, sizeof name, "Texture\\Texture_SkinHair%d.gtx", i + 1);
        // Results are ignored throughout: a layer that fails to load is left empty and simply
        // draws nothing. Skin files count from 1 and hair files from 0, though both arrays start
        // at 0.
        KitCompose::LoadLayer(name, m_Skin[i]);
        std::snprintf(name, sizeof name, "Texture_SkinHair_%d.gtx", i);
        KitCompose::LoadLayer(name, m_Hair[i]);
    }
    for (int row = 1; row <= 4; ++row)
        for (int colour = 1; colour <= 6; ++colour) {
            std::snprintf(name, sizeof name, "Texture\\Texture_Shoe_%02d_%02d.gtx", row, colour);
            // Row 2, colour 3 lands at index 8. The 24 styled boots fill 0 to 23 and the four
            // plain ones follow from 24, the order Place::boot relies on.
            KitCompose::LoadLayer(name, m_Boot[(row - 1) * 6 + colour - 1]);
        }
    for (int plain = 0; plain < 4; ++plain) {
        std::snprintf(name, sizeof name, "Texture\\Texture_Shoe_%02d.gtx", plain + 5);
        KitCompose::LoadLayer(name, m_Boot[24 + plain]);
    }
    KitCompose::LoadSheet("number_10.gtx", "number_10.bin", m_Numbers);
    KitCompose::LoadSheet("kit_letters.gtx", "kit_letters.bin", m_Letters);
    CMemoryStream numbers("PlayerNumber.bin");
    m_PlayerNumber.assign(static_cast<size_t>(std::max(numbers.GetLength(), 0)), 0);
    if (!m_PlayerNumber.empty() &&
        numbers.Read(m_PlayerNumber.data(), static_cast<int>(m_PlayerNumber.size())) != static_cast<int>(m_PlayerNumber.size()))
        m_PlayerNumber.clear();
}

void CKitComposer::Compose(const KitLayer& kit, const Place& place, uint16_t* canvas) const {
    using namespace KitCompose;
    // The skin's tone under everything: it shows wherever the kit leaves arms and knees bare.
    const KitLayer none;
    const KitLayer& skinLayer = place.skin >= 0 && place.skin <= 4 ? m_Skin[place.skin] : none;
    const bool skin = skinLayer.height > kSkinToneY;
    // Canvas must have room for 65,536 pixels. Every one is written here, so nothing of an earlier
    // texture remains.
    std::fill_n(canvas, kSize * kSize, SkinTone(skinLayer));
    if (skin)
        Draw(canvas, m_Skin[place.skin], kSkinX, kSkinY);
    if (place.hair >= 0 && place.hair <= 4 && place.hairStyle != 2)
        Draw(canvas, m_Hair[place.hair], kSkinX, kSkinY);
    Draw(canvas, m_Boot[std::clamp(place.boot, 0, 27)], kBootX, kBootY);
    // The kit goes over skin, hair and boots, which stay visible only where its own pixels are not
    // drawn. It has to precede the texts, or it would cover them.
    Draw(canvas, kit, 0, 0);
    const int base = NumberBase(place.teamId, place.kit, m_PlayerNumber);
    const int numberBase = place.slot == 0 ? GoalkeeperNumberBase(place.teamId, place.kit, base, place.goalkeeperKit) : base;
    if (place.number >= 1 && place.number <= 99) {
        char text[4];
        std::snprintf(text, sizeof text, "%d", place.number);
        const int style = NumberStyleOf(numberBase);
        if (style < m_Numbers.rows)
            DrawText(canvas, m_Numbers, style, text, kNumberX, kNumberY, true, kTintPlain);
        // The pixel is read back from the canvas after the kit is drawn, so the contrast is judged
        // against what really lies under the small number. Moving this above the kit would test
        // the skin tone instead.
        const bool dark = SmallNumberDark(canvas[kSmallNumberY * kSize + kSmallNumberX]);
        DrawText(canvas, m_Letters, 0, text, kSmallNumberX, kSmallNumberY - m_Letters.metrics.cellHeight / 2, false,
                 dark ? kTintDark : kTintPlain);
    }
    // Takes the side's base, not numberBase, because NameTint has its own rule for the goalkeeper.
    const uint32_t tint = NameTint(place.teamId, place.kit, place.slot, base, place.goalkeeperKit);
    DrawText(canvas, m_Letters, 0, place.name ? place.name : "", kNameX, kNameY, true, tint);
}

void CKitComposer::ComposeBench(const KitLayer& kit, const KitLayer& cloth, Place place, uint16_t* canvas) const {
    // The place is a copy, so the caller's stays as it was. Number 0 is outside 1-99, which makes
    // Compose skip both numbers.
    place.number = 0;
    place.name = "";
    Compose(kit, place, canvas);
    KitCompose::Draw(canvas, cloth, 0, 0);
    // Drawn last so that the cloth cannot cover it, and taken from the first skin picture whatever
    // place.skin says.
    KitCompose::Draw(canvas, m_Skin[0], KitCompose::kSkinX, KitCompose::kSkinY);
}
