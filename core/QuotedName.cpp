// Quoting names for messages, so that a name with spaces, quotes or control bytes reads unambiguously
// and cannot disturb the terminal.
#include "core/QuotedName.h"

#include <cstdio>

// The lead byte alone decides the length; 0xC0 and 0xC1 are left out because they could only begin
// overlong forms. The caller must pass at below text.size(), since that byte is read before any
// length check. The bytes C3 A9 give 2, while a C3 that ends the text gives 0.
size_t Utf8SequenceLength(std::string_view text, size_t at) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    // An accepted length is at least 2, so this byte lies inside the text.
    unsigned char second = byte(at + 1);
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

std::string QuotedName(std::string_view text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (size_t length = Utf8SequenceLength(text, i)) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // Holds the backslash, the x, two hex digits and the terminator: byte 0x1B becomes
            // \x1b.
            char escaped[5];
            snprintf(escaped, sizeof(escaped), "\\x%02x", c);
            out += escaped;
            ++i;
        }
    }
    return out + "\"";
}

