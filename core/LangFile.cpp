// Parsing and writing of language files within their bounds.
#include "core/LangFile.h"

#include "core/Stream.h"

#include <cstring>

namespace LangFile {

// Reads a language file in place and builds the same layout from strings. Parsing walks the texts
// in order, since a text's start is known only once the previous terminator is found, and hands
// out pointers into the caller's buffer, which must outlive them. The builders write the count,
// then each text with its terminator and padding, so both directions agree on the multiple-of-4
// starts.
static int Align4(int offset) { return (offset + 3) & ~3; }

int Parse(uint8_t* file, int length, bool wide, char** texts, int maxTexts, const char** problem) {
    if (problem)
        *problem = nullptr;
    if (!file || length < 4) {
        if (problem)
            *problem = "the file is shorter than its 4-byte count";
        return 0;
    }
    int announced = static_cast<int>(ByteOrder::UIntLE(file));
    // A count with its top bit set reads as negative and ends here too, with no problem reported.
    if (announced <= 0)
        return 0;
    int wanted = announced < maxTexts ? announced : maxTexts;
    int offset = 4;
    for (int i = 0; i < wanted; ++i) {
        int end = -1;
        if (wide) {
            // Steps by whole units from the text's start, so two zero bytes belonging to
            // neighbouring units are not taken for a terminator.
            for (int at = offset; at + 1 < length; at += 2) {
                if (file[at] == 0 && file[at + 1] == 0) {
                    end = at + 2;
                    break;
                }
            }
        } else if (offset < length) {
            const void* zero = memchr(file + offset, 0, static_cast<size_t>(length - offset));
            if (zero)
                end = static_cast<int>(static_cast<const uint8_t*>(zero) - file) + 1;
        }
        if (end < 0) {
            if (problem)
                *problem = "a text runs past the end of the file";
            // The i texts before this one are already set and stay usable; entries from i on are
            // left untouched.
            return i;
        }
        texts[i] = reinterpret_cast<char*>(file + offset);
        // With offset 4, "abc" has its 0 at 7, so end is 8 and the next text starts at 8; "abcd"
        // gives end 9 and a start at 12. The result may pass length, which the next round's bounds
        // checks catch.
        offset = Align4(end);
    }
    if (problem && announced > maxTexts)
        *problem = "the file announces more texts than the table holds";
    return wanted;
}

static void Pad(std::vector<uint8_t>& out) {
    while (out.size() % 4)
        out.push_back(0);
}

static std::vector<uint8_t> Header(size_t count) {
    std::vector<uint8_t> out(4);
    ByteOrder::PutIntLE(out.data(), static_cast<int>(count));
    return out;
}

std::vector<uint8_t> Build8(const std::vector<std::string>& texts) {
    std::vector<uint8_t> out = Header(texts.size());
    for (const std::string& text : texts) {
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
        Pad(out);
    }
    return out;
}

std::vector<uint8_t> Build16(const std::vector<std::vector<uint16_t>>& texts) {
    std::vector<uint8_t> out = Header(texts.size());
    for (const std::vector<uint16_t>& text : texts) {
        for (uint16_t unit : text) {
            out.push_back(static_cast<uint8_t>(unit));
            out.push_back(static_cast<uint8_t>(unit >> 8));
        }
        out.push_back(0);
        out.push_back(0);
        Pad(out);
    }
    return out;
}

} // namespace LangFile
