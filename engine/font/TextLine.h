// CTextLine: one line composed of the text table's strings, numbers and names, kept as the fonts draw
// the table's own strings: glyph codes in the glyph-font languages, bytes in the others.
#pragma once

#include <cstdarg>
#include <cstdint>

// In a glyph-font language a table string is a run of glyph codes, so it cannot be pasted into a byte
// string with printf; a line composed here maps its numbers, names and literal characters into the
// language's codes instead. Nothing here allocates; a line longer than its buffer is cut.
class CTextLine {
public:
    static constexpr int kLength = 160;

    // %t a text id (its table string), %d an int, %c a character given as an int, %s a byte string (a
    // name, UTF-8), %% a percent sign; every other character is copied. Returns the line.
    CTextLine& Format(const char* fmt, ...);
    // As Format, continuing the line.
    CTextLine& Append(const char* fmt, ...);

    // True when the line holds glyph codes (Codes()), false when it holds bytes (Bytes()).
    bool IsGlyphs() const { return m_glyphs; }
    const char* Bytes() const { return m_bytes; }
    const short* Codes() const { return m_codes; }

private:
    void Compose(const char* fmt, va_list args, bool append);

    bool m_glyphs = false;
    char m_bytes[kLength * 2] = {};
    short m_codes[kLength] = {};
};
