// CFont: the bitmap fonts of menus and HUD: Latin text drawn glyph by glyph from a font sprite through
// a fixed character map, measured, anchored and wrapped into pages; numbers. Glyph-font languages are
// handed to the three shared glyph fonts. Built by the game object's InitFont.
#pragma once

#include "engine/font/GLFont.h"
#include "engine/font/TextLine.h"

#include <cstdint>

class ASprite;
class CGraphics;
class CImage;
class CIndexedImage;

// Latin strings are 8-bit, UTF-8 where a character needs more than one byte. "|" and the byte "\n"
// start a new line, " " advances by the blank width, "^" in a page layout skips itself and the next
// byte. A substring range (m_subStart, m_subEnd; -1 for the whole string) limits every string operation
// and is clamped to the string. Nothing here allocates while drawing.
class CFont {
public:
    static constexpr int kMapSize = 352;
    static constexpr int kBlankFrame = 68;
    static constexpr int kMinusFrame = 69;
    static constexpr int kMaxLines = 200;
    static constexpr int kLanguageFrench = 2;
    static constexpr int kLanguageChinese = 6;
    static constexpr int kLanguageJapanese = 15;
    static constexpr int kLanguageKorean = 16;

    // Character code 0-351 to the frame of its glyph in the font sprite.
    static const uint8_t caMap_Char[kMapSize];

    // The current language, asked before every string operation; the game points it at its own.
    // Null counts as English (0).
    static int (*s_languageSource)();
    static int GetLanguage() { return s_languageSource ? s_languageSource() : 0; }

    static CGLFontJP s_font_jp;
    static CGLFontCS s_font_cs;
    static CGLFontKO s_font_ko;

    CFont() = default;
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // Loads the font sprite name (owned) with its colour variants.
    void Load(const char* name, int variants, float scale);
    // Takes a sprite (not owned) and an indexed image (owned) drawn with its key at palette entry 0.
    void InitFont(ASprite* sprite, CIndexedImage* image);
    // Uses a sprite the caller keeps (tests, tools).
    void SetSprite(ASprite* sprite) { m_pSprite = sprite; }
    ASprite* GetSprite() const { return m_pSprite; }
    CImage* GetImage() const;

    void SetCharSpacing(int s) { m_charSpacing = s; }
    int GetCharSpacing() const { return m_charSpacing; }
    void SetLineSpacing(int s) { m_lineSpacing = s; }
    int GetLineSpacing() const { return m_lineSpacing; }
    void SetLineSpacingToDefault();
    void SetBlankWidth(int w) { m_blankWidth = w; }
    // The set width, else the default of the font index (6, 12, 14, 16, 18, 18; 5 beyond).
    int GetBlankWidth() const;
    void SetCurrentPalette(int p) { m_currentPalette = p; }
    int GetCurrentPalette() const { return m_currentPalette; }
    void SetSubString(int start, int end) {
        m_subStart = start;
        m_subEnd = end;
    }
    int GetPageLines() const { return m_pageLines; }
    int GetLineEnd(int line) const { return line >= 0 && line < kMaxLines ? m_lineEnds[line] : 0; }
    int GetStringWidth() const { return m_stringWidth; }
    int GetStringHeight() const { return m_stringHeight; }
    // Height of module 0: the line height.
    int GetLineHeight() const;

    // 1 near black, 2 red, 5 cyan, 4 leaves the context's colour, others white; 0-3 also pick the
    // sprite's colour variant when it was loaded.
    void SetFontColor(int code);
    int GetFontColor() const { return m_fontColor; }
    void SetColor(int) {}

    void SetJPFontSize();
    void SetCSFontSize();
    void SetKOFontSize();
    void SetMultiLangCharSpacing(int s);
    static void LoadFontJP() { s_font_jp.Init(); }
    static void LoadFontCS() { s_font_cs.Init(); }
    static void LoadFontKO() { s_font_ko.Init(); }
    static void FreeFontJP() { s_font_jp.Free(); }
    static void FreeFontCS() { s_font_cs.Free(); }
    static void FreeFontKO() { s_font_ko.Free(); }
    // The glyph font of a language, null for the Latin ones.
    static CGLFont* GlyphFontOf(int language);

    void DrawString(CGraphics* g, const char* str, int x, int y, int anchor);
    void DrawString(CGraphics* g, int textId, int x, int y, int anchor);
    // A composed line: its glyph codes in the language's glyph font, else its bytes.
    void DrawString(CGraphics* g, const CTextLine& line, int x, int y, int anchor);
    void DrawStringEN(CGraphics* g, int textId, int x, int y, int anchor, bool unused, bool multiLine);
    void DrawStringEN(CGraphics* g, const char* str, int x, int y, int anchor, bool unused, bool multiLine);
    // A composed line through the byte font; a line of glyph codes takes the language's glyph font.
    void DrawStringEN(CGraphics* g, const CTextLine& line, int x, int y, int anchor, bool multiLine);
    void DrawStringJP(CGraphics* g, const short* str, int x, int y, int anchor);
    void DrawStringCS(CGraphics* g, const short* str, int x, int y, int anchor);
    void DrawStringKO(CGraphics* g, const short* str, int x, int y, int anchor);
    void DrawStringCH(CGraphics*, const char*, int, int, int) {}

    void UpdateStringSize(const char* str, bool glyphFont);
    void UpdateStringSize(const CTextLine& line);
    void UpdateStringSizeEN(const char* str, bool multiLine);
    void UpdateStringSizeEN(const CTextLine& line, bool multiLine);
    // Digits plus the minus glyph and a spacing for negative n.
    void UpdateStringSize(int n);

    int InitPage(const char* str, int maxWidth);
    void DrawPage(CGraphics* g, const char* str, int x, int y, int anchor, int gap);
    // The distance DrawPage puts from one line of a page to the next with this gap (the glyph font's in a
    // glyph language): with InitPage's line count, how tall a page stands.
    int PageStep(int gap);
    // The same over single bytes (no UTF-8 decoding).
    int InitPageEN(const char* str, int maxWidth);
    void DrawPageEN(CGraphics* g, const char* str, int x, int y, int anchor, int gap);

    void DrawNumber(CGraphics* g, int n, int x, int y, int anchor);

    // Reads the character at index (UTF-8 sequences, the French capital pairs, the special codes above
    // 351) and leaves index on its last byte. Never reads past a terminating 0.
    static int GetChar(const char* str, int& index, int language);

    int m_fontIndex = 0;

private:
    void ApplyColor(CGraphics* g) const;
    void ApplyColorEN(CGraphics* g) const;
    // The byte range a string operation covers.
    void Range(const char* str, int& begin, int& end) const;
    int FrameWidthOf(int code) const;
    int InitPageWith(const char* str, int maxWidth, bool utf8);
    void DrawPageWith(CGraphics* g, const char* str, int x, int y, int anchor, int gap, bool en);
    int DigitsWidth(long long magnitude) const;
    void SetGlyphFontSize(CGLFont& font) const;

    int m_currentPalette = 0;
    CIndexedImage* m_pIndexedImage = nullptr; // owned
    ASprite* m_pSprite = nullptr;
    int m_lineSpacing = 1;
    int m_charSpacing = 1;
    uint8_t m_ownsSprite = 0;
    int m_blankWidth = -1;
    int m_lineEnds[kMaxLines] = {};
    int m_pageLines = 0;
    int m_subStart = -1;
    int m_subEnd = -1;
    int m_stringWidth = 0;
    int m_stringHeight = 0;
    int m_fontColor = 0;
    // Glyph codes of a formatted number in a glyph-font language.
    short m_numberCodes[16] = {};
};
