// The score sender's text: formatted within bounds, scrambled through its three tables and the
// number permutation, then percent-encoded after the server address.
#include "online/ScoreSender.h"

#include <cstdio>
#include <cstring>

namespace {

// Builds a score request as text in one pass: sendRequestURL formats the fields into a local
// buffer, encode scrambles that buffer in place, and the result is written after the server
// address. Inside encode the steps depend on each other: the number table must be built first, the
// letters mapped next, then turned into digits, and the digits folded back into single characters
// and percent-encoded. The number table is the only state the steps share. A step that runs out of
// room empties the text and returns false, which stops the rest.
bool Escaped(char c) {
    return c == ' ' || c == '#' || c == '%' || c == '&' || c == '\'' || c == '+' || c == ',' || c == '.' ||
           c == '/' || c == '<' || c == '>' || c == '[' || c == '\\' || c == ']' || c == '^' || c == '{' ||
           c == '}' || c == '~';
}

// Integer division rounded towards minus infinity.
int FloorDiv(long long a, int b) {
    // Division truncates towards zero, so an inexact negative result is lowered by one: a score of
    // -1 gives -10 / 4 = -2, then -3, while a score of 7 gives 70 / 4 = 17.
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return static_cast<int>(q);
}

} // namespace

// Only the pointer is kept, so the caller's string must outlive the sender. Null becomes an empty
// address.
ScoreSender::ScoreSender(const char* serverAddress) : m_server(serverAddress ? serverAddress : "") {}

const char* ScoreSender::LanguageCode(int language) {
    static constexpr const char* kCodes[7] = {"en", "fr", "de", "it", "sp", "jp", "en"};
    return language >= 0 && language < 7 ? kCodes[language] : "en";
}

int ScoreSender::SymbolValue(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return 26 + (c - 'a');
    if (c >= '0' && c <= '9')
        return 52 + (c - '0');
    return c == ',' ? 62 : -1;
}

// Inverse of SymbolValue for 0 to 62.
char ScoreSender::SymbolChar(int value) {
    if (value < 26)
        return static_cast<char>('A' + value);
    if (value < 52)
        return static_cast<char>('a' + value - 26);
    if (value < 62)
        return static_cast<char>('0' + value - 52);
    return ',';
}

void ScoreSender::buildNumMapping() {
    for (int n = 0; n < kSymbols; ++n) {
        // Because 29 and 63 share no factor, the 63 numbers reach 63 different slots and none
        // stays blank: number 0 goes to slot 11, 1 to slot 40, 2 to slot 6.
        char* slot = m_numMapping[Permutation(n)];
        slot[0] = static_cast<char>('0' + n / 100);
        slot[1] = static_cast<char>('0' + n / 10 % 10);
        slot[2] = static_cast<char>('0' + n % 10);
        slot[3] = 0;
    }
}

void ScoreSender::encodeAlphabet(char* text) const {
    for (char* c = text; *c; ++c) {
        if (*c >= 'A' && *c <= 'Z')
            *c = kUpper[*c - 'A'];
        else if (*c >= 'a' && *c <= 'z')
            *c = kLower[*c - 'a'];
        else if (*c >= '0' && *c <= '9')
            *c = kDigits[*c - '0'];
        else
            *c = 44;
    }
}

bool ScoreSender::encodeNumeric(char* text, size_t size) const {
    const size_t length = std::strlen(text);
    if (3 * length + 1 > size) {
        text[0] = 0;
        return false;
    }
    // Back to front, so each character is read before its three digits overwrite it.
    text[3 * length] = 0;
    for (size_t k = length; k-- > 0;) {
        const int value = SymbolValue(text[k]);
        // After encodeAlphabet each character has a value; the fallback to the ',' slot matters
        // only for text passed in directly.
        const char* digits = m_numMapping[value < 0 ? kSymbols - 1 : value];
        std::memcpy(text + 3 * k, digits, 3);
    }
    return true;
}

bool ScoreSender::encodeSecondAlphabet(char* text, size_t size) const {
    const size_t length = std::strlen(text);
    char plain[kTextSize];
    size_t n = 0;
    // Stepping by whole groups drops one or two leftover digits. With the tables of this class,
    // 'A' becomes 'Q' (16), then "061", then 'u'.
    for (size_t k = 0; k + 3 <= length && n + 1 < sizeof plain; k += 3) {
        int number = 0;
        for (size_t d = 0; d < 3; ++d)
            number = number * 10 + (text[k + d] >= '0' && text[k + d] <= '9' ? text[k + d] - '0' : 0);
        // The remainder keeps the index inside kSecond for groups above 62.
        plain[n++] = kSecond[number % kSymbols];
    }
    plain[n] = 0;
    return URLEncode(text, size, plain);
}

bool ScoreSender::encode(char* text, size_t size) {
    buildNumMapping();
    encodeAlphabet(text);
    return encodeNumeric(text, size) && encodeSecondAlphabet(text, size);
}

bool ScoreSender::URLEncode(char* out, size_t outSize, const char* in) {
    if (!out || outSize == 0)
        return false;
    char local[kTextSize];
    // in may be out: read from a copy.
    std::snprintf(local, sizeof local, "%s", in ? in : "");
    size_t n = 0;
    for (const char* c = local; *c; ++c) {
        const size_t need = Escaped(*c) ? 3 : 1;
        // Room for the character and the closing NUL is checked before writing. The digit '1' ends
        // up as '.', which needs three bytes, "%2E".
        if (n + need + 1 > outSize) {
            out[0] = 0;
            return false;
        }
        if (need == 3) {
            std::snprintf(out + n, 4, "%%%02X", static_cast<unsigned char>(*c));
        } else {
            out[n] = *c;
        }
        n += need;
    }
    out[n] = 0;
    return true;
}

bool ScoreSender::sendRequestURL(char* out, size_t outSize, const char* base, const char* player, int id, int score,
                                 int t, int i, int language, int w, int h) {
    if (!out || outSize == 0)
        return false;
    out[0] = 0;
    char text[kTextSize];
    const int written = std::snprintf(text, sizeof text, "%s/p/%s/id/%d/s/%d/t/%d/i/%d/l/%s/w/%d/h/%d",
                                      base ? base : "", player ? player : "", id,
                                      FloorDiv(static_cast<long long>(score) * 10, 4), t, i, LanguageCode(language),
                                      w, h);
    // snprintf returns the length it wanted, so a value at or above the buffer size means cut
    // text, which is refused instead of scrambled.
    if (written < 0 || static_cast<size_t>(written) >= sizeof text || !encode(text, sizeof text))
        return false;
    const int total = std::snprintf(out, outSize, "%s%s", m_server, text);
    if (total < 0 || static_cast<size_t>(total) >= outSize) {
        out[0] = 0;
        return false;
    }
    RealSendURL(out);
    return true;
}
