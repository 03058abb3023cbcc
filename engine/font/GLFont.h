// The glyph fonts of the 16-bit languages (Japanese 15, Chinese 6, Korean 16): glyph sheets with
// ".bin" metrics in three size styles, 16-bit and 8-bit strings, wrapped pages. Used by CFont.
#pragma once

#include "engine/font/GlyphMetrics.h"

#include <cstdint>

class CGLImage;
class CGraphics;
class CGraphicsGL;

// Glyph strings: 0 ends, 1 is a blank, k >= 2 is glyph k - 2. The break mark B = map["|"] + 2 and the
// new line E1 E2 = map["\"] + 2, map["n"] + 2 come from the small style's byte map. Codes naming no
// glyph draw nothing and have width 0. Nothing here writes into the strings it is given.
class CGLFont {
public:
    enum FontStyle { kSmall = 0, kMiddle = 1, kLarge = 2 };
    static constexpr int kStyles = 3;
    static constexpr int kMaxLines = 48;

    // The 2-D context whose font-image set the sheets join; the game sets it.
    static CGraphicsGL* s_pGraphics;

    struct Style {
        CGLImage* sheet = nullptr; // owned
        GlyphMetrics metrics;
        int cellWidth = 0;
        int cellHeight = 0;
        int advanceCellWidth = 0;
        int drawnHeight = 0;
        // The style's font height and blank width are given for a sheet drawn on the 480x320 design
        // grid, whose glyph ink fills the font height and one line of spacing; a sheet drawn larger
        // (as the screen-sized Chinese sheets are) scales them by its ink rows over those, so its
        // lines stay apart and its blanks in proportion. The vertical offsets are a few screen pixels
        // and stay. 1 for a style set without loading (tests, tools).
        float scale = 1.0f;
    };

    CGLFont() = default;
    virtual ~CGLFont();
    CGLFont(const CGLFont&) = delete;
    CGLFont& operator=(const CGLFont&) = delete;

    // Loads the three styles from the language's files, applies its drawn heights and each sheet's
    // scale, takes B, E1, E2.
    virtual void Init();
    virtual void Free();
    virtual void DrawString(CGraphics* g, const char* s, int x, int y, int anchor);
    virtual void DrawString(CGraphics* g, const short* s, int x, int y, int anchor);
    // Glyphs from map["0"] to map["z"] of the small style are read one row higher and taller.
    virtual void OffsetSrc(int glyph, int& srcX, int& srcY, int& w, int& h);
    virtual void OffsetFontY(int& y) = 0;
    virtual int GetStringWidth(const char* s);
    virtual int GetStringWidth(const short* s);
    // Lays out a wrapped page; the line count (at most kMaxLines; the last line takes the rest).
    virtual int InitPage(const short* s, int maxWidth) = 0;
    virtual void DrawPage(CGraphics* g, const short* s, int x, int y, int anchor, int gap);
    // Sheet name + ".gtx" and metrics name + ".bin" into style s.
    virtual void LoadFont(const char* name, FontStyle s, bool flip);
    virtual int GetCharWidth(short code);
    virtual int GetBlankWidth();

    // Loads from metrics and an optional sheet already in memory (tests, tools); the sheet is owned.
    void SetStyle(FontStyle s, const GlyphMetrics& metrics, CGLImage* sheet);
    // Takes B, E1 and E2 from the small style's byte map.
    void TakeSpecialCodes();
    int GetFontHeigth() const;
    const Style& GetStyleRecord(int s) const { return m_styles[s]; }
    // The small style's byte map: glyph index of an 8-bit character, 0 for none.
    const uint8_t* GetByteMap() const { return m_styles[0].metrics.byteMap; }
    // Reads one character as CFont::GetChar does (UTF-8 or one byte) and returns its glyph index
    // from the style in use; 0 for characters above 255.
    int GetChar(const char* s, int& index) const;
    int GetLineEnd(int line) const { return line >= 0 && line < kMaxLines ? m_lineEnds16[line] : 0; }

    int m_style = 1;
    int m_charSpacing = 0;
    int m_lineSpacing = 1;
    int m_pageLines = 0;
    int m_breakCode = -1;
    int m_newLine1 = -1;
    int m_newLine2 = -1;

protected:
    // The three file names of styles 0 to 2.
    virtual const char* FileName(int style) const = 0;
    // Drawn glyph height of a style from its cell height.
    virtual int DrawnHeight(int style, int cellHeight) const = 0;
    const Style& Current() const { return m_styles[m_style >= 0 && m_style < kStyles ? m_style : 1]; }
    // A length of the design grid in the style in use, by its sheet's scale.
    int Scaled(int designPixels) const;
    // Draws or measures codes [0, count) (count -1: up to the terminating 0).
    void DrawCodes(CGraphics* g, const short* s, int count, int x, int y, int anchor);
    int CodesWidth(const short* s, int count);
    void DrawGlyph(CGraphics* g, int glyph, int x, int y);
    bool IsNewLine(const short* s, int i, int count) const;
    void FreeStyles(bool clear);
    // The Chinese and Korean layout: a break mark ends the line, and so does the glyph that overflows.
    int InitPageAnyGlyph(const short* s, int maxWidth);
    // Opens the next line; false when the page is full.
    bool NextLine(int& line) const { return line + 1 < kMaxLines ? (++line, true) : false; }

    Style m_styles[kStyles];
    short m_lineEnds16[kMaxLines] = {};
};

class CGLFontJP : public CGLFont {
public:
    void OffsetFontY(int& y) override;
    int InitPage(const short* s, int maxWidth) override;
    int GetCharWidth(short code) override;

protected:
    const char* FileName(int style) const override;
    int DrawnHeight(int, int cellHeight) const override { return cellHeight; }
};

// Chinese: a sheet a style ("font_cn_small", "font_cn_middle", "font_cn_large"), each drawn at the
// screen's size to fit its style's line step; lines break at any glyph.
class CGLFontCS : public CGLFont {
public:
    void OffsetFontY(int& y) override;
    int InitPage(const short* s, int maxWidth) override { return InitPageAnyGlyph(s, maxWidth); }

protected:
    const char* FileName(int style) const override;
    int DrawnHeight(int style, int cellHeight) const override { return cellHeight - (style == 1 ? 2 : 1); }
};

// Korean: the Chinese layout and heights, its own files and vertical offsets.
class CGLFontKO : public CGLFontCS {
public:
    void OffsetFontY(int& y) override;

protected:
    const char* FileName(int style) const override;
};

// 16-bit string helpers.
int short_strlen(const short* s);
void short_strcpy(short* dst, const short* src);
void short_strcat(short* dst, const short* src);
