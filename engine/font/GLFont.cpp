// The glyph fonts: loading and freeing the sheets and metrics of the three styles, measuring and
// drawing 16-bit and 8-bit strings, and the Japanese and the Chinese/Korean page layouts.
#include "engine/font/GLFont.h"

#include "core/MemoryStream.h"
#include "engine/draw2d/Graphics.h"
#include "engine/draw2d/GraphicsGL.h"
#include "engine/image/GLImage.h"

#include <cmath>
#include <cstdio>
#include <vector>

// Draws and measures strings of glyph codes or bytes, cutting each glyph out of the sheet of the
// style in use. Init has to come first: it loads sheets and metrics, derives each style's scale
// and takes the mark codes the layouts look for. InitPage then leaves the line ends and line count
// in the font, and DrawPage reads them back, so a page is laid out before it is drawn, with the
// same string, style and spacing. Subclasses supply file names, drawn heights, vertical offsets
// and the line breaking.
CGraphicsGL* CGLFont::s_pGraphics = nullptr;

namespace {
// Font heights of the three styles on the design grid.
constexpr int kDesignFontHeight[CGLFont::kStyles] = {10, 12, 20};
} // namespace

// A null string counts as empty, so the page layouts built on this length accept null.
int short_strlen(const short* s) {
    int n = 0;
    while (s && s[n])
        ++n;
    return n;
}

// The test comes after the copy, so the terminating 0 is copied too; dst needs short_strlen(src) +
// 1 elements.
void short_strcpy(short* dst, const short* src) {
    int i = 0;
    do {
        dst[i] = src[i];
    } while (src[i++]);
}

void short_strcat(short* dst, const short* src) { short_strcpy(dst + short_strlen(dst), src); }

CGLFont::~CGLFont() { FreeStyles(false); }

// With clear the metrics go as well, leaving styles without glyphs that Init can fill again; the
// destructor skips that because the records die with the font.
void CGLFont::FreeStyles(bool clear) {
    for (Style& style : m_styles) {
        if (style.sheet) {
            // The texture id is read from the sheet, so the context has to drop it before the
            // sheet is deleted.
            if (s_pGraphics)
                s_pGraphics->RemoveFontImages(static_cast<int>(style.sheet->GetTexture()));
            delete style.sheet;
            style.sheet = nullptr;
        }
        if (clear)
            style = Style();
    }
}

void CGLFont::Free() { FreeStyles(true); }

void CGLFont::Init() {
    for (int s = 0; s < kStyles; ++s)
        LoadFont(FileName(s), static_cast<FontStyle>(s), false);
    // A second pass, because SetStyle sets drawnHeight to the whole cell height and would undo a
    // value set earlier.
    for (int s = 0; s < kStyles; ++s) {
        Style& style = m_styles[s];
        style.drawnHeight = DrawnHeight(s, style.cellHeight);
        // The design sheet's ink rows: the font height and one pixel of line spacing.
        const int inkRows = style.cellHeight - GlyphMetrics::kTopMargin;
        // For the middle style, 26 ink rows give 26 / (12 + 1) = 2.0, so its font height of 12
        // becomes 24. A style whose metrics left no ink rows keeps a scale of 1.
        style.scale = inkRows > 0 ? static_cast<float>(inkRows) / static_cast<float>(kDesignFontHeight[s] + 1) : 1.0f;
    }
    // Runs last since it reads the byte map that loading the small style fills.
    TakeSpecialCodes();
}

// Rounds to the nearest pixel, halves upward for positive lengths: 5 at scale 1.5 is 7.5 and gives
// 8.
int CGLFont::Scaled(int designPixels) const {
    return static_cast<int>(std::lround(static_cast<float>(designPixels) * Current().scale));
}

// The map holds glyph indices while strings hold codes; the 2 added steps over code 0 (end) and
// code 1 (blank).
void CGLFont::TakeSpecialCodes() {
    const uint8_t* map = GetByteMap();
    m_breakCode = map[static_cast<uint8_t>('|')] + 2;
    m_newLine1 = map[static_cast<uint8_t>('\\')] + 2;
    m_newLine2 = map[static_cast<uint8_t>('n')] + 2;
}

void CGLFont::LoadFont(const char* name, FontStyle s, bool flip) {
    if (s < 0 || s >= kStyles)
        return;
    char path[256];
    snprintf(path, sizeof path, "%s.gtx", name);
    CGLImage* sheet;
    {
        CMemoryStream stream(path);
        sheet = new CGLImage(stream, flip, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, 1.0f, false, path);
        stream.Close();
    }
    snprintf(path, sizeof path, "%s.bin", name);
    CMemoryStream stream(path);
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetLength()));
    // An empty file gives no bytes here, and Parse turns that into a logged failure.
    stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    stream.Close();
    GlyphMetrics metrics;
    // The result can be ignored: on failure metrics is left empty, and a style without glyphs
    // draws nothing.
    GlyphMetricsFile::Parse(bytes.data(), static_cast<int>(bytes.size()), metrics, path);
    SetStyle(s, metrics, sheet);
}

// Takes over the sheet and deletes the one the style held, so the two must not be the same object.
// The style index is not checked here. A null sheet is fine: the style still measures but draws
// nothing.
void CGLFont::SetStyle(FontStyle s, const GlyphMetrics& metrics, CGLImage* sheet) {
    Style& style = m_styles[s];
    if (style.sheet) {
        if (s_pGraphics)
            s_pGraphics->RemoveFontImages(static_cast<int>(style.sheet->GetTexture()));
        delete style.sheet;
    }
    style.sheet = sheet;
    if (sheet && !sheet->IsNull() && s_pGraphics)
        s_pGraphics->AddFontImages(static_cast<int>(sheet->GetTexture()));
    style.metrics = metrics;
    style.cellWidth = style.advanceCellWidth = metrics.cellWidth;
    style.cellHeight = style.drawnHeight = metrics.cellHeight;
}

// A style outside 0 to 2 counts as the middle one, as it does in Current.
int CGLFont::GetFontHeigth() const {
    return Scaled(kDesignFontHeight[m_style >= 0 && m_style < kStyles ? m_style : 1]);
}

int CGLFont::GetBlankWidth() {
    static const int width[kStyles] = {5, 7, 10};
    return Scaled(m_style >= 0 && m_style < kStyles ? width[m_style] : 7);
}

int CGLFont::GetCharWidth(short code) {
    if (code == 0)
        return 0;
    if (code == 1)
        return GetBlankWidth();
    // Each glyph has two entries, its left offset within the cell and then its width: code 7 is
    // glyph 5, whose width is entry 11.
    const GlyphMetrics& m = Current().metrics;
    int i = code - 2;
    return i >= 0 && i < m.GlyphCount() ? m.glyphs[static_cast<size_t>(i) * 2 + 1] : 0;
}

// Callers pass an i whose code is not 0, so without a count s[i + 1] is at worst the terminator.
// With a count, a pair cut by the end of the range is no new line.
bool CGLFont::IsNewLine(const short* s, int i, int count) const {
    return s[i] == m_newLine1 && (count < 0 || i + 1 < count) && s[i + 1] == m_newLine2;
}

// Spacing is added after each glyph, the last included: widths 8 and 9 with a spacing of 1 give
// 18. GetCharWidth is virtual, so a language can change what a code measures.
int CGLFont::CodesWidth(const short* s, int count) {
    int width = 0;
    for (int i = 0; (count < 0 || i < count) && s[i]; ++i) {
        if (s[i] == 1) {
            width += m_charSpacing + GetBlankWidth();
        } else if (IsNewLine(s, i, count)) {
            ++i;
        } else if (s[i] >= 2) {
            width += m_charSpacing + GetCharWidth(s[i]);
        }
    }
    return width;
}

int CGLFont::GetStringWidth(const short* s) { return s ? CodesWidth(s, -1) : 0; }

void CGLFont::OffsetSrc(int glyph, int&, int& srcY, int&, int& h) {
    const uint8_t* map = GetByteMap();
    if (glyph >= map[static_cast<uint8_t>('0')] && glyph <= map[static_cast<uint8_t>('z')]) {
        // The source starts a row higher and grows by one, so its bottom edge stays: from row 30
        // with height 12 to row 29 with height 13.
        srcY -= 1;
        h += 1;
    }
}

// Takes a glyph index, not a code, and does not check it against the glyph count; callers do that
// first.
void CGLFont::DrawGlyph(CGraphics* g, int glyph, int x, int y) {
    const Style& style = Current();
    if (!style.sheet || style.cellWidth <= 0)
        return;
    // Columns in the sheet, which must be at least one pixel wider than they are: 256 pixels with
    // 24-pixel cells give 255 / 24 = 10, so glyph 23 sits in column 3 of row 2.
    int q = (style.sheet->GetWidth() - 1) / style.cellWidth;
    if (q <= 0)
        return;
    int srcX = (glyph % q) * style.cellWidth + style.metrics.glyphs[static_cast<size_t>(glyph) * 2];
    int srcY = (glyph / q) * style.cellHeight + GlyphMetrics::kTopMargin;
    int w = style.metrics.glyphs[static_cast<size_t>(glyph) * 2 + 1];
    int h = style.drawnHeight;
    OffsetSrc(glyph, srcX, srcY, w, h);
    g->DrawRegion(style.sheet, srcX, srcY, w, h, 0, x, y, 0);
}

void CGLFont::DrawCodes(CGraphics* g, const short* s, int count, int x, int y, int anchor) {
    OffsetFontY(y);
    if (anchor != 0)
        CGraphics::Anchor(x, y, anchor, CodesWidth(s, count), GetFontHeigth());
    const int n = Current().metrics.GlyphCount();
    for (int i = 0; (count < 0 || i < count) && s[i]; ++i) {
        int k = s[i];
        if (k == 1) {
            x += GetBlankWidth();
        } else if (k == m_breakCode) {
            continue;
        } else if (IsNewLine(s, i, count)) {
            ++i;
        } else if (k >= 2 && k - 2 < n) {
            DrawGlyph(g, k - 2, x, y);
            x += m_charSpacing + GetCharWidth(static_cast<short>(k));
        }
    }
}

void CGLFont::DrawString(CGraphics* g, const short* s, int x, int y, int anchor) {
    if (g && s)
        DrawCodes(g, s, -1, x, y, anchor);
}

// Leaves index on the last byte of the character, so the caller's own increment reaches the next
// one. A lead byte without its continuation bytes is taken as a character by itself.
int CGLFont::GetChar(const char* str, int& index) const {
    const auto* s = reinterpret_cast<const uint8_t*>(str);
    int c = s[index];
    int code = c;
    auto cont = [](int b) { return b >= 0x80 && b <= 0xBF; };
    // The terminating 0 is no continuation byte, so the && chain stops before reading past the
    // end.
    if (c >= 0xE0 && cont(s[index + 1]) && cont(s[index + 2])) {
        code = ((c & 0x0F) << 12) | ((s[index + 1] & 0x3F) << 6) | (s[index + 2] & 0x3F);
        index += 2;
    } else if (c >= 0xC0 && cont(s[index + 1])) {
        // The bytes C3 A9 give (3 << 6) | 29 hex = E9 hex, entry 233 of the map.
        code = ((c & 0x3F) << 6) | (s[index + 1] & 0x3F);
        index += 1;
    }
    // Characters above 255 have no entry in the byte map.
    return code < 256 ? m_styles[m_style >= 0 && m_style < kStyles ? m_style : 1].metrics.byteMap[code] : 0;
}

int CGLFont::GetStringWidth(const char* s) {
    if (!s)
        return 0;
    int width = 0;
    for (int i = 0; s[i]; ++i) {
        // A blank is measured as drawn: the blank width, not a glyph of the byte map.
        if (s[i] == ' ') {
            width += m_charSpacing + GetBlankWidth();
            continue;
        }
        int glyph = GetChar(s, i);
        width += m_charSpacing + GetCharWidth(static_cast<short>(glyph + 2));
    }
    return width;
}

void CGLFont::DrawString(CGraphics* g, const char* s, int x, int y, int anchor) {
    if (!g || !s)
        return;
    OffsetFontY(y);
    if (anchor != 0)
        CGraphics::Anchor(x, y, anchor, GetStringWidth(s), GetFontHeigth());
    const Style& style = Current();
    const int n = style.metrics.GlyphCount();
    for (int i = 0; s[i]; ++i) {
        if (s[i] == ' ') {
            x += GetBlankWidth();
            continue;
        }
        if (s[i] == '|')
            continue;
        // This is a backslash followed by the letter n in the text, not the newline byte.
        if (s[i] == '\\' && s[i + 1] == 'n') {
            ++i;
            continue;
        }
        int glyph = GetChar(s, i);
        // Index 0 means the map has no glyph for the character; it is passed over without moving
        // x.
        if (glyph == 0 || glyph >= n)
            continue;
        DrawGlyph(g, glyph, x, y);
        x += m_charSpacing + style.metrics.glyphs[static_cast<size_t>(glyph) * 2 + 1];
    }
}

void CGLFont::DrawPage(CGraphics* g, const short* s, int x, int y, int anchor, int gap) {
    if (!g || !s)
        return;
    const int length = short_strlen(s);
    const int step = gap + m_lineSpacing + GetFontHeigth();
    // m_pageLines is public, so it is clamped before it indexes the line ends.
    const int lines = m_pageLines < 0 ? 0 : (m_pageLines > kMaxLines ? kMaxLines : m_pageLines);
    if (anchor & 0x20)
        y -= (lines - 1) * step;
    else if (anchor & 2)
        y -= ((lines - 1) * step) >> 1;
    for (int i = 0; i < lines; ++i) {
        // A line starts where the previous one ended, so a mark that ended that line comes first
        // here; DrawCodes skips it.
        int start = i == 0 ? 0 : m_lineEnds16[i - 1];
        int end = m_lineEnds16[i];
        // A page laid out for a longer string never reads past this one.
        start = start < 0 ? 0 : (start > length ? length : start);
        end = end < start ? start : (end > length ? length : end);
        DrawCodes(g, s + start, end - start, x, y, anchor);
        y += step;
    }
}

// Line ends are stored as short, so a string may have at most 32767 codes. An empty string still
// makes one line.
int CGLFont::InitPageAnyGlyph(const short* s, int maxWidth) {
    int line = 0, width = 0;
    const int length = short_strlen(s);
    for (int i = 0; i < length; ++i) {
        if (s[i] == m_breakCode) {
            m_lineEnds16[line] = static_cast<short>(i);
            if (!NextLine(line))
                break;
            width = 0;
            continue;
        }
        int glyphWidth = m_charSpacing + GetCharWidth(s[i]);
        width += glyphWidth;
        if (width > maxWidth && i > 0) {
            m_lineEnds16[line] = static_cast<short>(i);
            if (!NextLine(line))
                break;
            // The glyph that did not fit opens the new line and counts there.
            width = glyphWidth;
        }
    }
    // Also reached when the page is full, where it replaces the end just stored so that the last
    // line takes the rest.
    m_lineEnds16[line] = static_cast<short>(length);
    m_pageLines = line + 1;
    return m_pageLines;
}

// Lines break only at blanks and break marks. Each one stores a provisional end for the current
// line, which holds once a later glyph overflows; a break mark followed by a blank, or the new
// line pair, ends the line at once.
int CGLFontJP::InitPage(const short* s, int maxWidth) {
    int line = 0, width = 0, widthAtBreak = 0;
    const int length = short_strlen(s);
    for (int i = 0; i < length; ++i) {
        int k = s[i];
        if (k == m_breakCode && i + 1 < length && s[i + 1] == 1) {
            m_lineEnds16[line] = static_cast<short>(i);
            if (!NextLine(line))
                break;
            width = widthAtBreak = 0;
            ++i;
        } else if (k == 1 || k == m_breakCode) {
            m_lineEnds16[line] = static_cast<short>(i);
            widthAtBreak = width;
            width += m_charSpacing + GetCharWidth(static_cast<short>(k));
        } else if (k == m_newLine1 && i + 1 < length && s[i + 1] == m_newLine2) {
            m_lineEnds16[line] = static_cast<short>(i);
            if (!NextLine(line))
                break;
            width = widthAtBreak = 0;
            ++i;
        } else {
            width += m_charSpacing + GetCharWidth(static_cast<short>(k));
            // A widthAtBreak of 0 means there is nowhere to break yet, so a run without blanks or
            // marks goes past maxWidth.
            if (widthAtBreak != 0 && width > maxWidth) {
                if (!NextLine(line))
                    break;
                // What remains is the part after the break. With 10-pixel glyphs, no spacing and a
                // maxWidth of 35, two glyphs, a mark and two glyphs reach 40; the mark stored 20,
                // so the new line begins with 20.
                width -= widthAtBreak + m_charSpacing;
                widthAtBreak = 0;
            }
        }
    }
    m_lineEnds16[line] = static_cast<short>(length);
    m_pageLines = line + 1;
    return m_pageLines;
}

// The mark only shows where a line may break and is not drawn, so it takes no glyph width in
// layouts or measuring.
int CGLFontJP::GetCharWidth(short code) { return code == m_breakCode ? 0 : CGLFont::GetCharWidth(code); }

void CGLFontJP::OffsetFontY(int& y) {
    static const int offset[kStyles] = {-3, -4, -5};
    y += offset[m_style >= 0 && m_style < kStyles ? m_style : 1];
}

void CGLFontCS::OffsetFontY(int& y) {
    static const int offset[kStyles] = {-4, -4, -6};
    y += offset[m_style >= 0 && m_style < kStyles ? m_style : 1];
}

void CGLFontKO::OffsetFontY(int& y) {
    static const int offset[kStyles] = {-5, -5, -7};
    y += offset[m_style >= 0 && m_style < kStyles ? m_style : 1];
}

// The name is a stem to which LoadFont adds both extensions. The index is not checked, so style
// must be 0 to 2.
const char* CGLFontJP::FileName(int style) const {
    static const char* const kFontFiles_JP[kStyles] = {"font_jp_small", "font_jp_middle", "font_jp_large"};
    return kFontFiles_JP[style];
}

const char* CGLFontCS::FileName(int style) const {
    // One sheet served all three styles once; at 24-pixel cells the small and middle styles' lines
    // (11 and 13 pixels apart) overlapped, so each style has a sheet of its own height.
    static const char* const kFontFiles_CS[kStyles] = {"font_cn_small", "font_cn_middle", "font_cn_large"};
    return kFontFiles_CS[style];
}

const char* CGLFontKO::FileName(int style) const {
    static const char* const kFontFiles_KO[kStyles] = {"font_ko_small", "font_ko_middle", "font_ko_large"};
    return kFontFiles_KO[style];
}
