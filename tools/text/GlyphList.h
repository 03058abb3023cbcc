// The glyph list of a 16-bit language: which character each glyph of its glyph sheet shows.
// Shared by the text tool (texts to glyph codes) and the font tool (the sheet and its byte map).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// File format: UTF-8 text. A line that starts with "#" is a comment; empty lines are skipped. Every
// other character, in order, is the next glyph; line ends only group them. Glyph 0 is never used
// (0 in the byte map means "no glyph"), so the first listed character is glyph 1.
//
// Hand-over between the two tools:
// - a glyph string stores code 0 as its end, 1 for a blank (the space, which is therefore never
//   listed) and glyph index + 2 for every other character;
// - the byte map gives, for each character code below 256, its glyph index (0 when unlisted), so
//   those characters must come among the first 255 glyphs;
// - the break mark and the two-code new line are the codes of "|", and of "\" followed by "n", so
//   these three characters must be listed.
class CGlyphList {
public:
    // False, with "path:line: reason" in error, for an unreadable file, invalid UTF-8, a space or
    // control character, a character listed twice, more glyphs than 16-bit codes reach, a character
    // below 256 beyond glyph 255, or a missing "|", "\" or "n".
    bool Load(const std::string& path, std::string& error);

    // Glyphs including the unused glyph 0.
    int GetGlyphCount() const { return static_cast<int>(m_glyphs.size()); }
    char32_t GetChar(int glyph) const { return m_glyphs[static_cast<size_t>(glyph)]; }
    // The glyph index of c, 0 when it has none.
    int FindGlyph(char32_t c) const;
    // The glyph-string code of c: 1 for a blank, glyph + 2 otherwise, 0 when c has no glyph.
    uint16_t GetCode(char32_t c) const;
    // For each character code below 256 its glyph index, 0 when it has none.
    void GetByteMap(uint8_t map[256]) const;

private:
    std::vector<char32_t> m_glyphs;
    std::unordered_map<char32_t, int> m_index;
};

// Decodes UTF-8 strictly (no overlong forms, surrogates or codes above U+10FFFF). False with the
// byte offset of the first bad sequence.
bool DecodeUtf8(const std::string& text, std::vector<char32_t>& out, size_t& badOffset);
// "U+4E2D '中'": a character as error messages name it.
std::string DescribeChar(char32_t c);
