// Reading and checking a glyph list, and the UTF-8 decoding the text tools share.
#include "tools/text/GlyphList.h"

#include "core/QuotedName.h"
#include "tools/cli/ToolInput.h"

#include <cstdio>
#include <fstream>
#include <sstream>

// Turns a glyph-list file into two mirrored tables, m_glyphs from index to character and m_index
// from character to index, and answers code and byte-map lookups from them. Load fills both line
// by line through DecodeUtf8, and its limits are what let GetCode and GetByteMap narrow an index
// without loss, so it has to succeed before they are used. Both look characters up with FindGlyph,
// where 0 stands for no glyph. DecodeUtf8 and DescribeChar keep no state; a failed decode leaves
// the characters before badOffset in out.
bool DecodeUtf8(const std::string& text, std::vector<char32_t>& out, size_t& badOffset) {
    // The smallest code that needs 0, 1, 2 or 3 continuation bytes. Anything lower is an overlong
    // form: C0 80 decodes to 0, below 0x80, and is refused.
    static const char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char lead = s[i];
        // Counts the continuation bytes the lead byte announces; -1 marks a byte that cannot start
        // a character, such as a stray 0x80.
        int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
        bool bad = extra < 0;
        // Keeps the payload bits of the lead byte: the mask is 0x7F for a single byte, then 0x1F,
        // 0x0F and 0x07 for 1, 2 and 3 continuation bytes.
        char32_t code = lead & (0x7F >> (extra > 0 ? extra + 1 : 0));
        for (int k = 1; !bad && k <= extra; ++k) {
            // The length test comes first, so a sequence cut off by the end of the text is refused
            // without reading past it.
            if (i + static_cast<size_t>(k) >= n || (s[i + k] & 0xC0) != 0x80)
                bad = true;
            else
                code = code << 6 | (s[i + k] & 0x3F);
        }
        if (!bad && (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            bad = true;
        if (bad) {
            badOffset = i;
            return false;
        }
        out.push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

std::string DescribeChar(char32_t c) {
    char text[48];
    snprintf(text, sizeof(text), "U+%04X", static_cast<unsigned>(c));
    std::string described = text;
    // Control codes below 0x20, the space and DEL get the number alone, as they would show nothing
    // useful between the quotes.
    if (c > 0x20 && c != 0x7F) {
        std::string utf8;
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | c >> 6);
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | c >> 12);
            utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | c >> 18);
            utf8 += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
        described += " '" + utf8 + "'";
    }
    return described;
}

bool CGlyphList::Load(const std::string& path, std::string& error) {
    // The entry for the unused glyph 0 makes m_glyphs.size() the index of the next glyph from the
    // start.
    m_glyphs.assign(1, 0);
    m_index.clear();
    // A glyph list is a short text: at most 1 MiB.
    std::string text;
    if (!ToolInput::ReadBoundedText(path, 1 << 20, "a glyph list", text, error))
        return false;
    std::istringstream file(text);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& reason) {
        error = QuotedName(path) + ":" + std::to_string(lineNumber) + ": " + reason;
        return false;
    };
    while (std::getline(file, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The byte order mark has to go before the "#" test, or a comment on the first line would
        // be read as glyphs.
        if (lineNumber == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        // Only a "#" at the start of a line makes a comment; further along it is a glyph like the
        // others.
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<char32_t> chars;
        size_t bad = 0;
        if (!DecodeUtf8(line, chars, bad))
            return fail("invalid UTF-8 at byte " + std::to_string(bad + 1));
        for (char32_t c : chars) {
            if (c <= 0x20 || c == 0x7F)
                return fail("spaces and control characters are not glyphs (a blank is code 1)");
            if (FindGlyph(c))
                return fail(DescribeChar(c) + " is listed twice");
            // The next index is m_glyphs.size(), and the byte map holds one byte per entry: at
            // size 255 the character still becomes glyph 255, at 256 it no longer fits.
            if (c < 256 && m_glyphs.size() > 255)
                return fail("a character below 256 must be among the first 255 glyphs");
            m_index.emplace(c, static_cast<int>(m_glyphs.size()));
            m_glyphs.push_back(c);
            // The last glyph has index size - 1 and so code size + 1. The largest size let through
            // is 65534, whose last code is 65535.
            if (m_glyphs.size() + 2 > 0x10000)
                return fail("more glyphs than 16-bit codes reach");
        }
    }
    for (char32_t c : {U'|', U'\\', U'n'}) {
        if (!FindGlyph(c)) {
            error = QuotedName(path) + ": the characters |, \\ and n must be listed (break mark and new line)";
            return false;
        }
    }
    return true;
}

int CGlyphList::FindGlyph(char32_t c) const {
    auto it = m_index.find(c);
    return it == m_index.end() ? 0 : it->second;
}

uint16_t CGlyphList::GetCode(char32_t c) const {
    if (c == U' ')
        return 1;
    // A missing glyph must stay 0 and not become 2. Glyph 1 has code 3, so code 2 is never
    // returned.
    int glyph = FindGlyph(c);
    return glyph ? static_cast<uint16_t>(glyph + 2) : 0;
}

void CGlyphList::GetByteMap(uint8_t map[256]) const {
    for (int c = 0; c < 256; ++c)
        map[c] = static_cast<uint8_t>(FindGlyph(static_cast<char32_t>(c)));
}
