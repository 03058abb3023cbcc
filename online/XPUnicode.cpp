// The porting layer's converters between UTF-8 and 16-bit units. Outside text may be malformed:
// every read stays inside the given length and every write inside the target's capacity.
#include "online/XPPorting.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// One unit, stored for each byte that fits no whole sequence and for each whole sequence of more
// than three bytes.
constexpr uint16_t kReplacement = 0xFFFD;

// How many continuation bytes lead announces; -1 for a byte that starts no sequence.
int ContinuationCount(unsigned lead) {
    if (lead < 0x80)
        return 0;
    if (lead < 0xC0)
        return -1;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    // The lengths of four to six bytes are still measured, so that Decode can step over such a
    // sequence in one go and leave one replacement, not one for every byte.
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    if (lead < 0xFE)
        return 5;
    return -1;
}

// Stores at most capacity - 1 units and then a zero, which the result does not count; text that
// does not fit is dropped. A zero byte within length is decoded like the others and does not end
// the text.
int Decode(uint16_t* target, int capacity, const unsigned char* bytes, size_t length) {
    if (!target || capacity <= 0)
        return 0;
    int out = 0;
    size_t i = 0;
    while (i < length && out < capacity - 1) {
        unsigned lead = bytes[i];
        int more = ContinuationCount(lead);
        // The lead itself takes one of the remaining bytes, hence the strict comparison: with 2
        // bytes left, a lead announcing 2 more fails (2 < 2). This must be settled before the loop
        // below reads the continuation bytes.
        bool whole = more >= 0 && static_cast<size_t>(more) < length - i;
        for (int k = 1; whole && k <= more; ++k)
            whole = (bytes[i + static_cast<size_t>(k)] & 0xC0u) == 0x80u;
        if (!whole) {
            target[out++] = kReplacement;
            // Only one byte is skipped, so a good character behind a broken lead survives: E4 41
            // gives the replacement and then 'A'.
            ++i;
            continue;
        }
        if (more > 2) {
            target[out++] = kReplacement;
        } else {
            // The lead's marker bits are masked off, then each continuation byte adds six bits. E2
            // 82 AC: 0x2, then 0x82, then 0x20AC.
            unsigned value = more == 0 ? lead : more == 1 ? lead & 0x1Fu : lead & 0x0Fu;
            for (int k = 1; k <= more; ++k)
                value = value << 6 | (bytes[i + static_cast<size_t>(k)] & 0x3Fu);
            target[out++] = static_cast<uint16_t>(value);
        }
        i += static_cast<size_t>(more) + 1;
    }
    target[out] = 0;
    return out;
}

// Both the encoder and the size count of ConvertUnicodeToUTF8_Old rely on this, so a counted size
// matches what is written.
int UnitBytes(unsigned unit) { return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3; }

} // namespace

int ConvertUnicodeToUTF8(char* target, int capacity, const uint16_t* units, int count) {
    if (!target || capacity <= 0)
        return 0;
    int out = 0;
    for (int i = 0; units && i < count; ++i) {
        unsigned unit = units[i];
        int need = UnitBytes(unit);
        // One byte stays reserved for the final zero, and a character is written whole or not at
        // all. With capacity 4, one three-byte character fits (3 > 3 is false) and the next one
        // ends the loop.
        if (need > capacity - 1 - out)
            break;
        if (need == 1) {
            target[out++] = static_cast<char>(unit);
        } else if (need == 2) {
            target[out++] = static_cast<char>(0xC0u | unit >> 6);
            target[out++] = static_cast<char>(0x80u | (unit & 0x3Fu));
        } else {
            target[out++] = static_cast<char>(0xE0u | unit >> 12);
            target[out++] = static_cast<char>(0x80u | (unit >> 6 & 0x3Fu));
            target[out++] = static_cast<char>(0x80u | (unit & 0x3Fu));
        }
    }
    target[out] = 0;
    return out;
}

int ConvertUTF8ToUnicode(uint16_t* target, int capacity, const char* bytes, int length) {
    if (!bytes || length < 0) {
        if (target && capacity > 0)
            target[0] = 0;
        return 0;
    }
    return Decode(target, capacity, reinterpret_cast<const unsigned char*>(bytes), static_cast<size_t>(length));
}

// Returns the units written, or -1 on failure. With allocate, the old pointer in *units is
// overwritten without being freed, and the caller must release the new buffer with free.
int TranslateUtf82Unicode(uint16_t** units, const char* bytes, int length, bool allocate, int capacity) {
    if (!units || length < 0 || (allocate && length == INT_MAX))
        return -1;
    if (allocate) {
        // No byte yields more than one unit, so length units and the zero suffice. The INT_MAX
        // test above keeps this sum from overflowing.
        capacity = length + 1;
        *units = static_cast<uint16_t*>(calloc(static_cast<size_t>(capacity), sizeof(uint16_t)));
    } else if (*units && capacity > 0) {
        memset(*units, 0, static_cast<size_t>(capacity) * sizeof(uint16_t));
    }
    if (!*units)
        return -1;
    return ConvertUTF8ToUnicode(*units, capacity, bytes, length);
}

int TranslateUnicode2Utf8(char** bytes, const uint16_t* units, int count, bool allocate, int capacity) {
    if (!bytes || count < 0 || (allocate && count > (INT_MAX - 1) / 3))
        return -1;
    if (allocate) {
        // Three bytes per unit is the worst case; the limit on count above keeps count * 3 + 1
        // within int.
        capacity = count * 3 + 1;
        *bytes = static_cast<char*>(calloc(static_cast<size_t>(capacity), 1));
    } else if (*bytes && capacity > 0) {
        memset(*bytes, 0, static_cast<size_t>(capacity));
    }
    if (!*bytes)
        return -1;
    return ConvertUnicodeToUTF8(*bytes, capacity, units, count);
}

uint16_t* UTF8ToUnicode_Old(uint16_t* target, int capacity, const char* text) {
    if (text)
        Decode(target, capacity, reinterpret_cast<const unsigned char*>(text), strlen(text));
    else if (target && capacity > 0)
        target[0] = 0;
    return target;
}

int ConvertUnicodeToUTF8_Old(char* target, int capacity, const uint16_t* units) {
    int count = 0;
    int needed = 1;
    // Each step adds at most 3, so stopping here keeps needed from overflowing.
    while (units && units[count] && needed < INT_MAX - 3) {
        needed += UnitBytes(units[count]);
        ++count;
    }
    // Without a target this is a size query, and the result includes the final zero; the
    // conversion below returns a length without it. "ab" gives 3 here and 2 there.
    if (!target)
        return needed;
    return ConvertUnicodeToUTF8(target, capacity, units, count);
}
