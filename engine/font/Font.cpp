// CFont: the character map, Latin string reading, measuring, drawing, page layout and numbers, and
// the hand-over to the glyph fonts in the 16-bit languages.
#include "engine/font/Font.h"
#include "engine/font/FontTexts.h"

#include "core/StringInGame.h"
#include "engine/draw2d/Graphics.h"
#include "engine/image/IndexedImage.h"
#include "engine/sprite/Sprite.h"

#include <cstdio>
#include <cstring>

// Frames shared by two codes, chosen so that every language's texts draw right: 100 is "Õ" (also
// reached by the euro sign), 166 is "ª" (also "¨"), 148 is "º" (also "°"), 149 is "«" (also the prime).
const uint8_t CFont::caMap_Char[CFont::kMapSize] = {
     68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  // 0-15
     68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  // 16-31
     68,  66,  72,  75, 150,  74, 145,  73, 141, 142,  76, 144,  62,  69,  63,  70,  // 32-47
     52,  53,  54,  55,  56,  57,  58,  59,  60,  61, 143,  64,  68,  77,  71,  67,  // 48-63
     79,   0,   1,   2,   3,   4,   5,   6,   7,   8,   9,  10,  11,  12,  13,  14,  // 64-79
     15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25, 155, 163, 156, 159, 162,  // 80-95
     68,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  // 96-111
     41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51, 157, 164, 158, 165,  68,  // 112-127
    152,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  // 128-143
     68,  68,  68,  68,  68, 154,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  // 144-159
     68, 131,  68, 151,  68, 153,  68,  68, 166,  78, 166, 149,  68,  68,  68,  68,  // 160-175
    148,  68,  68,  68,  68,  68,  68,  68,  68,  68, 148,  68,  68,  68,  68, 132,  // 176-191
     80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  // 192-207
     68,  96,  97,  98,  99, 100, 101,  68,  68, 102, 103, 104, 105,  68,  68, 133,  // 208-223
    106, 107, 108, 109, 110,  68, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120,  // 224-239
     68, 121, 122, 123, 124, 125, 126,  68,  68, 127, 128, 129, 130,  68,  68,  68,  // 240-255
     68,  68,  68,  68,  68,  68,  68, 147,  68,  68,  68,  68,  68,  68,  68,  68,  // 256-271
     68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68, 135, 138,  // 272-287
     68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  // 288-303
    136, 139,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  // 304-319
     68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  // 320-335
     68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68,  68, 137, 140,  // 336-351
};

int (*CFont::s_languageSource)() = nullptr;

namespace {
// One switch for all fonts: the drawing methods return early while it is false, but measuring and
// page layout carry on, so sizes don't depend on it.
bool g_textsShown = true;
} // namespace

void FontTexts::SetShown(bool shown) { g_textsShown = shown; }
bool FontTexts::Shown() { return g_textsShown; }
// The three glyph fonts are shared by all CFont objects, so a method must set the style for its
// own font index before it measures or draws with one.
CGLFontJP CFont::s_font_jp;
CGLFontCS CFont::s_font_cs;
CGLFontKO CFont::s_font_ko;

// The sprite is deleted only when Load created it; the image is always owned by the font.
CFont::~CFont() {
    if (m_ownsSprite) {
        delete m_pSprite;
        m_pSprite = nullptr;
    }
    delete m_pIndexedImage;
    m_pIndexedImage = nullptr;
}

void CFont::Load(const char* name, int variants, float scale) {
    if (m_ownsSprite)
        delete m_pSprite;
    m_ownsSprite = 1;
    m_pSprite = new ASprite(name, scale, variants, false);
}

// Borrows the sprite but takes ownership of the image. The caller must keep the sprite alive while
// the font uses it and must not delete the image.
void CFont::InitFont(ASprite* sprite, CIndexedImage* image) {
    // Comparing the pointers first lets the same sprite or image be passed again without deleting
    // the object that is about to be used.
    if (m_pSprite != sprite && m_ownsSprite)
        delete m_pSprite;
    if (m_pIndexedImage != image)
        delete m_pIndexedImage;
    m_pSprite = sprite;
    m_ownsSprite = 0;
    m_pIndexedImage = image;
    if (sprite)
        sprite->SetImage(image, true);
}

CImage* CFont::GetImage() const { return m_pSprite ? m_pSprite->GetImage() : nullptr; }

// The height of module 0 stands for the whole font; without a sprite it is 0.
int CFont::GetLineHeight() const { return m_pSprite ? m_pSprite->GetModuleHeight(0) : 0; }

// Depends on the sprite, so call it after Load or InitFont. A line height of 15 gives a spacing of
// 7.
void CFont::SetLineSpacingToDefault() { m_lineSpacing = GetLineHeight() / 2; }

int CFont::GetBlankWidth() const {
    static const int kDefault[6] = {6, 12, 14, 16, 18, 18};
    // -1 means no width was set, and the default for the font index applies; indexes outside the
    // table get 5.
    if (m_blankWidth != -1)
        return m_blankWidth;
    return m_fontIndex >= 0 && m_fontIndex < 6 ? kDefault[m_fontIndex] : 5;
}

// Codes 0 to 3 also switch the sprite's variant at once. Other codes leave the variant as it was
// and act only through the colour set at drawing time.
void CFont::SetFontColor(int code) {
    m_fontColor = code;
    if (code >= 0 && code <= 3 && m_pSprite)
        m_pSprite->UseVariant(code);
}

void CFont::ApplyColor(CGraphics* g) const {
    switch (m_fontColor) {
    case 1: g->m_color = 0xFF101010u; break;
    case 2: g->m_color = 0xFFFF0000u; break;
    case 5: g->m_color = 0xFF00F6FFu; break;
    // Code 4 keeps the colour the caller has put in the context.
    case 4: break;
    default: g->m_color = 0xFFFFFFFFu; break;
    }
}

// Differs from ApplyColor in code 5, which falls to white here.
void CFont::ApplyColorEN(CGraphics* g) const {
    switch (m_fontColor) {
    case 1: g->m_color = 0xFF101010u; break;
    case 2: g->m_color = 0xFFFF0000u; break;
    case 4: break;
    default: g->m_color = 0xFFFFFFFFu; break;
    }
}

void CFont::SetGlyphFontSize(CGLFont& font) const {
    font.m_style = m_fontIndex == 4 ? 2 : (m_fontIndex == 2 || m_fontIndex == 3 || m_fontIndex == 5 ? 1 : 0);
}

void CFont::SetJPFontSize() { SetGlyphFontSize(s_font_jp); }
void CFont::SetCSFontSize() { SetGlyphFontSize(s_font_cs); }
void CFont::SetKOFontSize() { SetGlyphFontSize(s_font_ko); }

// A null result is how the other methods learn that the language is drawn from the sprite.
CGLFont* CFont::GlyphFontOf(int language) {
    switch (language) {
    case kLanguageJapanese: return &s_font_jp;
    case kLanguageChinese: return &s_font_cs;
    case kLanguageKorean: return &s_font_ko;
    default: return nullptr;
    }
}

// Changes the shared glyph font, so the spacing applies to every CFont; in sprite languages it
// does nothing.
void CFont::SetMultiLangCharSpacing(int s) {
    if (CGLFont* font = GlyphFontOf(GetLanguage()))
        font->m_charSpacing = s;
}

// Decodes one UTF-8 character and leaves index on its last byte, so the caller's loop step moves
// to the next one. Every result is below kMapSize, so it can index caMap_Char directly. A byte
// that starts no complete sequence stands for its own value: a lone 0xE9 gives 233.
int CFont::GetChar(const char* str, int& index, int language) {
    const auto* s = reinterpret_cast<const uint8_t*>(str);
    const int c = s[index];
    auto cont = [](int b) { return b >= 0x80 && b <= 0xBF; };
    int code = c;
    // The string's end mark is not a continuation byte, so the tests stop there and never read
    // past it. The bytes E2 82 AC give 8192 + 128 + 44 = 8364.
    if (c >= 0xE0 && cont(s[index + 1]) && cont(s[index + 2])) {
        code = ((c & 0x0F) << 12) | ((s[index + 1] & 0x3F) << 6) | (s[index + 2] & 0x3F);
        index += 2;
    } else if (c >= 0xC0 && cont(s[index + 1])) {
        const int b = s[index + 1];
        // For C3 A9 this is 3 * 64 + 41 = 233.
        code = ((c & 0x3F) << 6) | (b & 0x3F);
        if (language == kLanguageFrench) {
            // French accented capitals draw as their plain letters.
            if (c == 0xC3) {
                switch (b) {
                case 0x80: case 0x82: code = 'A'; break;
                case 0x88: case 0x89: case 0x8A: case 0x8B: code = 'E'; break;
                case 0x8E: case 0x8F: code = 'I'; break;
                case 0x94: code = 'O'; break;
                case 0x99: case 0x9B: code = 'U'; break;
                case 0x87: code = 'C'; break;
                default: break;
                }
            } else if (c == 0xC2 && b == 0xA0) {
                // Callers look for blanks in the raw bytes, so this one is measured by its frame
                // like a letter, and InitPageWith doesn't break a line at it.
                code = ' ';
            }
        }
        index += 1;
    }
    if (code < kMapSize)
        return code;
    // Codes beyond the table borrow a slot inside it: 8364, the euro sign, becomes 213, whose
    // entry is frame 100. Unlisted codes become 160, which shares frame 68 with the space.
    switch (code) {
    case 8217: return 39;
    case 8226: return 217;
    case 8242: return 171;
    case 8364: return 213;
    case 8451: return 168;
    case 8482: return 216;
    default: return 160;
    }
}

// Turns m_subStart and m_subEnd into a byte range that is valid for this string; a negative value
// means the string's own start or end. DrawPageWith uses the two fields to draw one line of a
// longer text.
void CFont::Range(const char* str, int& begin, int& end) const {
    const int length = static_cast<int>(strlen(str));
    begin = m_subStart < 0 ? 0 : (m_subStart > length ? length : m_subStart);
    // A start behind the end gives an empty range: start 8 and end 5 in a string of 10 become 8 to
    // 8.
    end = m_subEnd < 0 || m_subEnd > length ? length : m_subEnd;
    if (end < begin)
        end = begin;
}

int CFont::FrameWidthOf(int code) const {
    return m_pSprite && code >= 0 && code < kMapSize ? m_pSprite->GetFrameWidth(caMap_Char[code]) : 0;
}

// Leaves the widest line in m_stringWidth and the height of all lines in m_stringHeight. Spacing
// is added after every character, the last included, so three frames of width 10 with spacing 2
// measure 36.
void CFont::UpdateStringSizeEN(const char* str, bool multiLine) {
    m_stringWidth = 0;
    m_stringHeight = GetLineHeight();
    if (!str)
        return;
    const int language = GetLanguage();
    int begin, end;
    Range(str, begin, end);
    int line = 0;
    for (int i = begin; i < end; ++i) {
        if (str[i] == ' ') {
            line += m_charSpacing + GetBlankWidth();
        } else if (multiLine && str[i] == '|') {
            if (line > m_stringWidth)
                m_stringWidth = line;
            // With line height 20 and spacing 10, two lines make 20 + 10 + 20 = 50.
            m_stringHeight += m_lineSpacing + GetLineHeight();
            line = 0;
        } else {
            line += m_charSpacing + FrameWidthOf(GetChar(str, i, language));
        }
    }
    // The last line has no bar behind it, so it is compared here.
    if (line > m_stringWidth)
        m_stringWidth = line;
}

// In a glyph language the pointer may hold 16-bit game codes or plain bytes, and IsGameString
// tells which. That branch sets only the width and leaves m_stringHeight alone. Passing false for
// glyphFont measures with the sprite in any language.
void CFont::UpdateStringSize(const char* str, bool glyphFont) {
    CGLFont* font = GlyphFontOf(GetLanguage());
    if (font && glyphFont) {
        SetGlyphFontSize(*font);
        m_stringWidth = StringInGame::IsGameString(str) ? font->GetStringWidth(reinterpret_cast<const short*>(str))
                                                         : font->GetStringWidth(str);
        return;
    }
    UpdateStringSizeEN(str, true);
}

void CFont::UpdateStringSize(const CTextLine& line) {
    CGLFont* font = line.IsGlyphs() ? GlyphFontOf(GetLanguage()) : nullptr;
    if (font) {
        SetGlyphFontSize(*font);
        m_stringWidth = font->GetStringWidth(line.Codes());
        return;
    }
    // Glyph codes can't be read as bytes, so without a glyph font they measure as an empty string:
    // width 0 and one line high.
    UpdateStringSizeEN(line.IsGlyphs() ? "" : line.Bytes(), true);
}

void CFont::UpdateStringSizeEN(const CTextLine& line, bool multiLine) {
    if (line.IsGlyphs())
        UpdateStringSize(line);
    else
        UpdateStringSizeEN(line.Bytes(), multiLine);
}

// Expects a value that isn't negative. The loop runs at least once, so 0 counts as one digit; each
// digit brings its own spacing.
int CFont::DigitsWidth(long long magnitude) const {
    int width = 0;
    do {
        width += FrameWidthOf('0' + static_cast<int>(magnitude % 10)) + m_charSpacing;
        magnitude /= 10;
    } while (magnitude > 0);
    return width;
}

void CFont::UpdateStringSize(int n) {
    // Widened before the sign is changed, because the smallest int has no positive counterpart in
    // 32 bits.
    long long magnitude = n < 0 ? -static_cast<long long>(n) : n;
    m_stringWidth = DigitsWidth(magnitude);
    if (n < 0)
        m_stringWidth += (m_pSprite ? m_pSprite->GetFrameWidth(kMinusFrame) : 0) + m_charSpacing;
    m_stringHeight = GetLineHeight();
}

void CFont::DrawString(CGraphics* g, const char* str, int x, int y, int anchor) {
    if (!g || !str || !FontTexts::Shown())
        return;
    ApplyColor(g);
    const int language = GetLanguage();
    // The same pointer seen as 16-bit codes for the glyph languages; DrawGlyphString decides later
    // whether it really holds codes or bytes.
    const short* wide = reinterpret_cast<const short*>(str);
    switch (language) {
    case kLanguageJapanese: SetJPFontSize(); DrawStringJP(g, wide, x, y, anchor); break;
    case kLanguageChinese: SetCSFontSize(); DrawStringCS(g, wide, x, y, anchor); break;
    case kLanguageKorean: SetKOFontSize(); DrawStringKO(g, wide, x, y, anchor); break;
    default: DrawStringEN(g, str, x, y, anchor, false, true); break;
    }
}

void CFont::DrawString(CGraphics* g, int textId, int x, int y, int anchor) {
    DrawString(g, StringInGame::GetText(textId), x, y, anchor);
}

void CFont::DrawString(CGraphics* g, const CTextLine& line, int x, int y, int anchor) {
    if (!g || !FontTexts::Shown())
        return;
    CGLFont* font = line.IsGlyphs() ? GlyphFontOf(GetLanguage()) : nullptr;
    // Without a glyph font only byte lines are drawn; glyph codes are dropped, since the sprite
    // path would read them as letters.
    if (!font) {
        if (!line.IsGlyphs())
            DrawString(g, line.Bytes(), x, y, anchor);
        return;
    }
    ApplyColor(g);
    SetGlyphFontSize(*font);
    font->DrawString(g, line.Codes(), x, y, anchor);
}

void CFont::DrawStringEN(CGraphics* g, const CTextLine& line, int x, int y, int anchor, bool multiLine) {
    if (line.IsGlyphs())
        DrawString(g, line, x, y, anchor);
    else
        DrawStringEN(g, line.Bytes(), x, y, anchor, false, multiLine);
}

void CFont::DrawStringEN(CGraphics* g, int textId, int x, int y, int anchor, bool unused, bool multiLine) {
    DrawStringEN(g, StringInGame::GetText(textId), x, y, anchor, unused, multiLine);
}

namespace {

void DrawGlyphString(CGLFont& font, CGraphics* g, const short* str, int x, int y, int anchor) {
    if (!FontTexts::Shown())
        return;
    // Text that is not a game string is really bytes behind a short pointer, so it is cast back
    // for the byte version of DrawString.
    if (StringInGame::IsGameString(str))
        font.DrawString(g, str, x, y, anchor);
    else
        font.DrawString(g, reinterpret_cast<const char*>(str), x, y, anchor);
}

} // namespace

// Uses the style the shared font has at the moment, so a direct caller sets it with SetJPFontSize
// first, as DrawString does.
void CFont::DrawStringJP(CGraphics* g, const short* str, int x, int y, int anchor) {
    DrawGlyphString(s_font_jp, g, str, x, y, anchor);
}

void CFont::DrawStringCS(CGraphics* g, const short* str, int x, int y, int anchor) {
    DrawGlyphString(s_font_cs, g, str, x, y, anchor);
}

void CFont::DrawStringKO(CGraphics* g, const short* str, int x, int y, int anchor) {
    DrawGlyphString(s_font_ko, g, str, x, y, anchor);
}

// Draws in the context's present colour; DrawString and DrawPageWith set theirs beforehand. A
// direct call therefore uses whatever colour was left there.
void CFont::DrawStringEN(CGraphics* g, const char* str, int x, int y, int anchor, bool, bool multiLine) {
    if (!g || !str || !m_pSprite || !FontTexts::Shown())
        return;
    // Only these anchor bits need the text's size, so other anchors skip the measuring and leave
    // m_stringWidth and m_stringHeight as they were.
    if (anchor & (1 | 2 | 8 | 0x20)) {
        UpdateStringSizeEN(str, multiLine);
        CGraphics::Anchor(x, y, anchor, m_stringWidth, m_stringHeight);
    }
    const int language = GetLanguage();
    int begin, end;
    Range(str, begin, end);
    // Taken after anchoring, so all lines of a multi-line string share one left edge, even when
    // the block is centred.
    const int startX = x;
    for (int i = begin; i < end; ++i) {
        const char c = str[i];
        if (c == '\n' || (multiLine && c == '|')) {
            x = startX;
            y += m_lineSpacing + GetLineHeight();
        } else if (c == ' ') {
            x += m_charSpacing + GetBlankWidth();
        } else {
            // GetChar moves i to the character's last byte, so a character of several bytes takes
            // one turn of the loop.
            int frame = caMap_Char[GetChar(str, i, language)];
            m_pSprite->PaintFrame(g, frame, x, y, 0, 0, 0);
            x += m_charSpacing + m_pSprite->GetFrameModuleWidth(frame, 0);
        }
    }
}

// Splits the text into lines and stores each line's end, exclusive, in m_lineEnds; the next line
// starts one byte later. With letters 10 wide, blanks 5, no spacing and maxWidth 40, "AB CDE"
// passes the limit at D (45), so the first line ends at 2 and the second at 6.
int CFont::InitPageWith(const char* str, int maxWidth, bool utf8) {
    m_stringWidth = 0;
    int line = 0, lineWidth = 0, widthAtBreak = 0;
    // A null string counts as empty and gives one line that ends at 0.
    const int length = str ? static_cast<int>(strlen(str)) : 0;
    const int language = GetLanguage();
    for (int i = 0; i < length; ++i) {
        const char c = str[i];
        if (c == ' ') {
            // Each blank is noted as a possible end of the line and overwritten by a later one, so
            // the last blank before an overflow wins.
            m_lineEnds[line] = i;
            widthAtBreak = lineWidth;
            lineWidth += m_charSpacing + GetBlankWidth();
        } else if (c == '|' || c == '\n') {
            m_lineEnds[line] = i;
            // In the last line slot the loop stops, and the store after it makes that line run to
            // the end of the text, so m_lineEnds is never overrun.
            if (line + 1 >= kMaxLines)
                break;
            ++line;
            lineWidth = widthAtBreak = 0;
        } else if (c == '^') {
            // The caret and the byte after it add no width; the test keeps i inside the string
            // when a caret comes last.
            if (i + 1 < length)
                ++i;
        } else {
            // Without utf8 each byte is a code of its own, from 0 to 255.
            int code = utf8 ? GetChar(str, i, language) : static_cast<uint8_t>(c);
            lineWidth += m_charSpacing + FrameWidthOf(code);
            m_stringWidth = lineWidth;
            // A zero widthAtBreak means there is no earlier blank with text before it, so a word
            // wider than maxWidth stays whole and runs over.
            if (widthAtBreak != 0 && lineWidth > maxWidth) {
                // The line breaks at its last blank, whose index is already its end.
                if (line + 1 >= kMaxLines)
                    break;
                m_stringWidth = widthAtBreak;
                lineWidth -= widthAtBreak + m_charSpacing;
                ++line;
                widthAtBreak = 0;
            }
        }
    }
    m_lineEnds[line] = length;
    m_pageLines = line + 1;
    return m_pageLines;
}

// Must run before DrawPage with the same text and language: in a glyph language the glyph font
// does the layout and m_lineEnds is not written, while otherwise DrawPageWith reads m_lineEnds.
int CFont::InitPage(const char* str, int maxWidth) {
    if (CGLFont* font = GlyphFontOf(GetLanguage())) {
        SetGlyphFontSize(*font);
        m_pageLines = font->InitPage(reinterpret_cast<const short*>(str), maxWidth);
        return m_pageLines;
    }
    return InitPageWith(str, maxWidth, true);
}

int CFont::InitPageEN(const char* str, int maxWidth) { return InitPageWith(str, maxWidth, false); }

// Draws the lines that the last page layout found, by setting m_subStart and m_subEnd for each and
// drawing the whole string. The measuring reads the same range, so each line is anchored by its
// own width.
void CFont::DrawPageWith(CGraphics* g, const char* str, int x, int y, int anchor, int gap, bool en) {
    if (!g || !str || !FontTexts::Shown())
        return;
    if (en)
        ApplyColorEN(g);
    else
        ApplyColor(g);
    const int step = gap + m_lineSpacing + GetLineHeight();
    // Kept between 1 and kMaxLines, so the loop stays inside m_lineEnds whatever count was stored.
    const int lines = m_pageLines < 1 ? 1 : (m_pageLines > kMaxLines ? kMaxLines : m_pageLines);
    // The anchor places each line by itself, so the first is raised to make room for the rest.
    // Three lines with a step of 30 and y 200 start at 140 for bit 0x20 and at 170 for bit 2.
    if (anchor & 0x20)
        y -= (lines - 1) * step;
    else if (anchor & 2)
        y -= ((lines - 1) * step) >> 1;
    for (int i = 0; i < lines; ++i) {
        // The + 1 skips the blank or break character that ended the previous line.
        m_subStart = i == 0 ? 0 : m_lineEnds[i - 1] + 1;
        m_subEnd = m_lineEnds[i];
        if (en)
            DrawStringEN(g, str, x, y, anchor, false, true);
        else
            DrawString(g, str, x, y, anchor);
        y += step;
    }
    // Back to the whole string; otherwise the next string drawn or measured would be cut to the
    // last line's range.
    m_subStart = m_subEnd = -1;
}

void CFont::DrawPage(CGraphics* g, const char* str, int x, int y, int anchor, int gap) {
    if (!FontTexts::Shown())
        return;
    if (CGLFont* font = GlyphFontOf(GetLanguage())) {
        SetGlyphFontSize(*font);
        font->DrawPage(g, reinterpret_cast<const short*>(str), x, y, anchor, gap);
        return;
    }
    DrawPageWith(g, str, x, y, anchor, gap, false);
}

// The distance between two lines of a page. The sprite branch must stay the same sum as step in
// DrawPageWith.
int CFont::PageStep(int gap) {
    if (CGLFont* font = GlyphFontOf(GetLanguage())) {
        SetGlyphFontSize(*font);
        return gap + font->m_lineSpacing + font->GetFontHeigth();
    }
    return gap + m_lineSpacing + GetLineHeight();
}

// Goes to the sprite in every language, so the layout must come from InitPageEN, or from InitPage
// while no glyph font is active.
void CFont::DrawPageEN(CGraphics* g, const char* str, int x, int y, int anchor, int gap) {
    DrawPageWith(g, str, x, y, anchor, gap, true);
}

// Sets no colour, so the number appears in the one the context already has.
void CFont::DrawNumber(CGraphics* g, int n, int x, int y, int anchor) {
    if (!g || !FontTexts::Shown())
        return;
    if (CGLFont* font = GlyphFontOf(GetLanguage())) {
        SetGlyphFontSize(*font);
        char digits[16];
        // The longest text, -2147483648, takes 12 bytes with its end mark and fits.
        snprintf(digits, sizeof digits, "%d", n);
        // Each character becomes its byte-map entry plus 2, which is at least 2, so the 0 stored
        // at the end can't be mistaken for a digit. m_numberCodes needs room for 12 codes.
        const uint8_t* map = font->GetByteMap();
        int i = 0;
        for (; digits[i]; ++i)
            m_numberCodes[i] = static_cast<short>(map[static_cast<uint8_t>(digits[i])] + 2);
        m_numberCodes[i] = 0;
        font->DrawString(g, m_numberCodes, x, y, anchor);
        return;
    }
    if (!m_pSprite)
        return;
    const long long magnitude = n < 0 ? -static_cast<long long>(n) : n;
    // The minus sign is left out of this width, so the anchor places the digits alone and the sign
    // stands to their left. UpdateStringSize(int) does count the sign.
    const int width = DigitsWidth(magnitude);
    const int height = GetLineHeight();
    CGraphics::Anchor(x, y, anchor, width, height);
    // Digits come out lowest first, so they are placed from the right end. For 105 at x 100, with
    // frames 10 wide and spacing 2, the width is 36 and the digits 5, 0 and 1 go to 124, 112 and
    // 100.
    int e = x + width;
    long long rest = magnitude;
    do {
        int frame = caMap_Char['0' + static_cast<int>(rest % 10)];
        e -= m_pSprite->GetFrameWidth(frame) + m_charSpacing;
        m_pSprite->PaintFModule(g, 0, frame, e, y, 0, 0, 0);
        rest /= 10;
    } while (rest > 0);
    // After the loop e is the left edge of the first digit, and the sign goes before it by its own
    // width and one spacing.
    if (n < 0)
        m_pSprite->PaintFModule(g, 0, kMinusFrame, e - m_charSpacing - m_pSprite->GetFrameWidth(kMinusFrame), y, 0, 0, 0);
}
