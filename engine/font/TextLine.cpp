// CTextLine: composing a line of table strings, numbers and names into bytes or into the glyph codes
// of the language's font.
#include "engine/font/TextLine.h"

#include "core/StringInGame.h"
#include "engine/font/Font.h"
#include "engine/font/GLFont.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Appends to a byte line, cutting at its end.
struct ByteWriter {
    char* out;
    int cap;
    int n = 0;
    void Put(const char* s) {
        for (; s && *s && n < cap - 1; ++s)
            out[n++] = *s;
        out[n] = '\0';
    }
};

// Appends to a code line: table strings as they are, other characters through the font's byte map
// (a space is the blank code 1), as the fonts draw a byte string.
struct CodeWriter {
    short* out;
    int cap;
    const uint8_t* map;
    int n = 0;
    void PutCode(int code) {
        if (n < cap - 1)
            out[n++] = static_cast<short>(code);
        out[n] = 0;
    }
    void PutCodes(const short* s) {
        for (; s && *s; ++s)
            PutCode(*s);
    }
    void PutBytes(const char* s) {
        const auto* b = reinterpret_cast<const uint8_t*>(s);
        for (int i = 0; b && b[i]; ++i) {
            int c = b[i];
            // Two- and three-byte UTF-8 characters are read whole; only those below 256 have a glyph.
            auto cont = [&](int k) { return b[i + k] >= 0x80 && b[i + k] <= 0xBF; };
            if (c >= 0xE0 && cont(1) && cont(2)) {
                c = ((c & 0x0F) << 12) | ((b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F);
                i += 2;
            } else if (c >= 0xC0 && cont(1)) {
                c = ((c & 0x3F) << 6) | (b[i + 1] & 0x3F);
                i += 1;
            }
            if (c == ' ')
                PutCode(1);
            else if (c < 256 && map[c] != 0)
                PutCode(map[c] + 2);
        }
    }
};

} // namespace

CTextLine& CTextLine::Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    Compose(fmt, args, false);
    va_end(args);
    return *this;
}

CTextLine& CTextLine::Append(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    Compose(fmt, args, true);
    va_end(args);
    return *this;
}

void CTextLine::Compose(const char* fmt, va_list args, bool append) {
    CGLFont* font = CFont::GlyphFontOf(CFont::GetLanguage());
    m_glyphs = font != nullptr;
    ByteWriter bytes{m_bytes, static_cast<int>(sizeof m_bytes)};
    CodeWriter codes{m_codes, kLength, font ? font->GetByteMap() : nullptr};
    if (!append) {
        m_bytes[0] = '\0';
        m_codes[0] = 0;
    }
    while (bytes.n < bytes.cap - 1 && m_bytes[bytes.n])
        ++bytes.n;
    while (codes.n < codes.cap - 1 && m_codes[codes.n])
        ++codes.n;
    auto putBytes = [&](const char* s) {
        if (m_glyphs)
            codes.PutBytes(s);
        else
            bytes.Put(s);
    };
    for (const char* p = fmt; p && *p; ++p) {
        char piece[24];
        if (*p != '%' || p[1] == '\0') {
            piece[0] = *p;
            piece[1] = '\0';
            putBytes(piece);
            continue;
        }
        ++p;
        switch (*p) {
        case 't': {
            const char* text = StringInGame::GetText(va_arg(args, int));
            if (m_glyphs)
                codes.PutCodes(reinterpret_cast<const short*>(text));
            else
                bytes.Put(text);
            break;
        }
        case 'd':
            std::snprintf(piece, sizeof piece, "%d", va_arg(args, int));
            putBytes(piece);
            break;
        case 'c':
            piece[0] = static_cast<char>(va_arg(args, int));
            piece[1] = '\0';
            putBytes(piece);
            break;
        case 's':
            putBytes(va_arg(args, const char*));
            break;
        default:
            // "%%" and an unknown letter write the letter itself.
            piece[0] = *p;
            piece[1] = '\0';
            putBytes(piece);
            break;
        }
    }
}
