// The porting layer over the C library and POSIX, the trace line builder and the request encoding.
// Everything here runs on the game's main thread; the file table and line buffer are process-wide.
#include "online/XPPorting.h"

#include "core/PlatformServices.h"
#include "core/RawFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>

// Wraps the C library in flat functions and adds field parsing, a small file table, tracing and a
// 6-bit text encoding. Most string wrappers pass their arguments straight on, so null texts and
// short targets are the caller's concern unless a function tests for them. File handles index a
// shared table and stay valid from open to close. Trace text is built in one shared buffer and
// goes to the log sink. The encoder and decoder share one alphabet, and the decoder's table is
// derived from it, so both directions agree.
int XP_API_STRLEN(const char* text) { return static_cast<int>(strlen(text)); }
char* XP_API_STRCPY(char* target, const char* source) { return strcpy(target, source); }
char* XP_API_STRNCPY(char* target, const char* source, int count) {
    // A negative count would turn into a huge size_t, so it becomes 0. As with strncpy, a source
    // of count or more characters leaves the target without a terminator.
    return strncpy(target, source, count < 0 ? 0 : static_cast<size_t>(count));
}
char* XP_API_STRCAT(char* target, const char* source) { return strcat(target, source); }
int XP_API_STRCMP(const char* a, const char* b) { return strcmp(a, b); }
int XP_API_STRNCMP(const char* a, const char* b, int count) {
    return strncmp(a, b, count < 0 ? 0 : static_cast<size_t>(count));
}
char* XP_API_STRSTR(const char* text, const char* part) { return const_cast<char*>(strstr(text, part)); }
int XP_API_ATOI(const char* text) { return atoi(text); }
double XP_API_ATOF(const char* text) { return atof(text); }

char* XP_API_STRCHR(const char* text, char c, int direction) {
    return const_cast<char*>(direction == 1 ? strchr(text, c) : strrchr(text, c));
}

char* XP_API_STRCHRFIND(const char* text, char c, int count) {
    if (!text || count < 0)
        return nullptr;
    const char* at = text;
    // With "a|b|c", '|' and count 2, at moves to "b|c" and then to "c". A zero c is refused
    // because strchr would find the terminator and the step past it would leave the text.
    for (int found = 0; found < count; ++found) {
        at = strchr(at, c);
        if (!at || c == 0)
            return nullptr;
        ++at;
    }
    return const_cast<char*>(at);
}

char* XP_API_STRTRIM(char* text) {
    if (!text)
        return text;
    size_t lead = 0;
    while (text[lead] == ' ')
        ++lead;
    // memmove because source and target overlap; the extra 1 carries the terminator along.
    if (lead)
        memmove(text, text + lead, strlen(text + lead) + 1);
    return text;
}

const char* XP_API_STRCASECMP(const char* first, const char*) { return first; }
double XP_API_FTOA(double value, char*) { return value; }
int XP_API_GetNationality(int value) { return value; }

void XP_API_TOLOWER(const char* source, char* target) {
    if (!source || !target)
        return;
    size_t i = 0;
    // Each character is read before its place is written, so source and target may be the same
    // buffer. Bytes outside 'A' to 'Z' pass unchanged, whatever the locale.
    for (; source[i]; ++i)
        target[i] = source[i] >= 'A' && source[i] <= 'Z' ? static_cast<char>(source[i] - 'A' + 'a') : source[i];
    target[i] = 0;
}

char* XP_API_STRNEW(const char* text) {
    // A null text gives a new empty text; null comes back when the allocation fails.
    size_t length = text ? strlen(text) : 0;
    char* copy = static_cast<char*>(calloc(length + 1, 1));
    if (copy && length)
        memcpy(copy, text, length);
    return copy;
}

char* XP_API_ITOA(int value, char* buffer, int base) {
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (base < 2 || base > 36) {
        buffer[0] = 0;
        return buffer;
    }
    // The magnitude as unsigned, so that the most negative value has one too.
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    // Digits come out lowest first and are then reversed. -26 in base 16 writes '-', then 'A' and
    // '1', and the swap makes it "-1A". The longest result, the most negative value in base 2,
    // takes a sign, 32 digits and the terminator: 34 bytes.
    char* p = buffer;
    if (value < 0)
        *p++ = '-';
    char* first = p;
    // The body runs before the test so that 0 still writes one digit.
    do {
        *p++ = kDigits[magnitude % static_cast<unsigned>(base)];
        magnitude /= static_cast<unsigned>(base);
    } while (magnitude);
    *p = 0;
    // first stands after the sign, so the '-' keeps its place.
    for (char* last = p - 1; first < last; ++first, --last) {
        char swap = *first;
        *first = *last;
        *last = swap;
    }
    return buffer;
}

void* XP_API_MALLOC(size_t size) { return malloc(size); }
void XP_API_FREE(void* block) { free(block); }
void* XP_API_MEMSET(void* buffer, int value, size_t length) { return memset(buffer, value, length); }
void* XP_API_MEMCPY(void* target, const void* source, size_t length) { return memcpy(target, source, length); }

// ---- Files ----

static FILE* s_files[kXPFileSlots] = {};

// True when a '/'-separated part of path is "..".
static bool ClimbsOut(const char* path) {
    // Whole parts are compared: "a/../b" is caught, while "a/..b" passes as an ordinary name.
    for (const char* p = path; *p;) {
        const char* end = strchr(p, '/');
        size_t length = end ? static_cast<size_t>(end - p) : strlen(p);
        if (length == 2 && p[0] == '.' && p[1] == '.')
            return true;
        if (!end)
            break;
        p = end + 1;
    }
    return false;
}

static FILE* FileOf(int handle) { return handle >= 1 && handle <= kXPFileSlots ? s_files[handle - 1] : nullptr; }

int XP_API_FILE_OPEN(const char* path, const char* mode) {
    if (!path || !mode)
        return 0;
    int slot = 0;
    // Takes the lowest free slot, so the number of a closed handle is soon given out again; a
    // caller must forget a handle once it is closed.
    while (slot < kXPFileSlots && s_files[slot])
        ++slot;
    if (slot == kXPFileSlots)
        return 0;
    // The folder rule refuses ".." parts; only the game's two folders are reachable.
    std::string local = CRawFile::MapPath(path);
    if (local.empty() || ClimbsOut(path))
        return 0;
    // A pipe or device in a file's place would block the game on its other end: refused.
    s_files[slot] = CRawFile::OpenRegular(local.c_str(), mode);
    return s_files[slot] ? slot + 1 : 0;
}

void XP_API_FILE_CLOSE(int handle) {
    if (FILE* file = FileOf(handle)) {
        fclose(file);
        // Clearing the slot makes it free again and turns a second close of the handle into a
        // no-op.
        s_files[handle - 1] = nullptr;
    }
}

int XP_API_FILE_READ(void* buffer, int size, int count, int handle) {
    FILE* file = FileOf(handle);
    if (!file || size <= 0 || count <= 0)
        return 0;
    // The result counts whole items, not bytes: with size 4 and 10 bytes left, it is 2.
    return static_cast<int>(fread(buffer, static_cast<size_t>(size), static_cast<size_t>(count), file));
}

int XP_API_FILE_WRITE(const void* buffer, int size, int count, int handle) {
    FILE* file = FileOf(handle);
    if (!file || size <= 0 || count <= 0)
        return 0;
    return static_cast<int>(fwrite(buffer, static_cast<size_t>(size), static_cast<size_t>(count), file));
}

int XP_API_FILE_GET_LENGTH(int handle) {
    FILE* file = FileOf(handle);
    // Seeks to the end to measure, so any earlier read position is lost. A result of 0 can mean an
    // empty file as well as a failure.
    if (!file || fseek(file, 0, SEEK_END) != 0)
        return 0;
    long end = ftell(file);
    fseek(file, 0, SEEK_SET);
    return end < 0 ? 0 : end > 0x7fffffff ? 0x7fffffff : static_cast<int>(end);
}

int XP_API_GET_TIME() { return OS_DeviceGetTime(); }

int XP_API_GET_RANDOM(const char* text) {
    // Seeded once, so that two calls within the same second still differ.
    static std::mt19937 s_generator(static_cast<unsigned>(std::random_device()() ^ static_cast<unsigned>(time(nullptr))));
    // The draw has 31 bits, but adding the text can carry into the sign: 2147483647 plus 65 for
    // "A" returns -2147483584. Callers must be ready for a negative result.
    unsigned result = static_cast<unsigned>(s_generator() & 0x7fffffffu);
    for (const char* p = text; p && *p; ++p)
        result += static_cast<unsigned>(static_cast<int>(static_cast<signed char>(*p)));
    return static_cast<int>(result);
}

// ---- Addresses ----

char* XP_API_IP_INT2STR(uint32_t address, char* buffer) {
    snprintf(buffer, kXPAddressTextSize, "%u.%u.%u.%u", address & 0xffu, address >> 8 & 0xffu, address >> 16 & 0xffu,
             address >> 24 & 0xffu);
    return buffer;
}

uint32_t XP_API_IP_STR2INT(const char* text) {
    uint32_t address = 0;
    const char* p = text;
    // Part k lands in byte k: "1.-1" gives 1 and 255, so 0xFF01. Text after a part's digits is
    // skipped up to the next dot, and when there is none the remaining bytes stay 0.
    for (int part = 0; p && part < 4; ++part) {
        while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
            ++p;
        bool negative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        // Unsigned arithmetic wraps modulo 2^32, which keeps the value modulo 256 right for any length.
        unsigned value = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            value = value * 10u + static_cast<unsigned>(*p - '0');
        if (negative)
            value = 0u - value;
        address |= (value & 0xffu) << (8 * part);
        p = strchr(p, '.');
        if (p)
            ++p;
    }
    return address;
}

// ---- Fields ----

int XP_API_PARSE_DATA_BOUNDED(const char* text, char* target, int capacity, int n, char separator) {
    // A capacity of 0 never touches target, which may then be null; XP_API_PARSE_DATA_NEW uses
    // this to find the field's index alone.
    if (capacity > 0)
        target[0] = 0;
    if (!text || n < 0)
        return -1;
    int start = 0;
    // Steps over n separators: in "a,b,c" with n = 2, start goes from 0 to 2 to 4. A zero
    // separator works for field 0 alone, because strchr would match the terminator.
    for (int field = 0; field < n; ++field) {
        const char* next = strchr(text + start, separator);
        if (!next || separator == 0)
            return -1;
        start = static_cast<int>(next - text) + 1;
    }
    int end = start;
    while (text[end] && text[end] != separator)
        ++end;
    if (end == start)
        return -1;
    if (capacity > 0) {
        // A cut field still returns its start, so the result does not show that characters were
        // lost.
        int copy = end - start < capacity - 1 ? end - start : capacity - 1;
        memcpy(target, text + start, static_cast<size_t>(copy));
        target[copy] = 0;
    }
    return start;
}

int XP_API_PARSE_DATA(const char* text, char* target, int n, char separator) {
    // The huge capacity switches cutting off, so the caller's target must be large enough for the
    // field.
    return XP_API_PARSE_DATA_BOUNDED(text, target, 0x7fffffff, n, separator);
}

int XP_API_PARSE_DATA_NEW(const char* text, char** result, int n, char separator) {
    if (!result)
        return -1;
    // The field's length is what separates it from the next separator or the end.
    int length = 0;
    // The first pass finds where the field starts, the loop below measures it, and the buffer is
    // then made to fit. With index -1 the length stays 0 and the buffer is an empty text.
    int index = XP_API_PARSE_DATA_BOUNDED(text, nullptr, 0, n, separator);
    if (index >= 0)
        while (text[index + length] && text[index + length] != separator)
            ++length;
    *result = new char[static_cast<size_t>(length) + 1]();
    if (index >= 0)
        memcpy(*result, text + index, static_cast<size_t>(length));
    return index;
}

int getValue(const char* text, char* target, int n, char separator) {
    XP_API_PARSE_DATA(text, target, n, separator);
    return 0;
}

// ---- Trace output ----

static constexpr size_t kLineSize = 81920;
// Shared by every trace call, so two calls must not overlap.
static char s_line[kLineSize];

void XP_DEBUG_OUT(const char* format, ...) {
    if (!format)
        return;
    size_t used = 0;
    auto append = [&](const char* text) {
        size_t length = strlen(text);
        // One byte is held back for the terminator; once the room is used up, further text is
        // dropped silently.
        size_t room = kLineSize - 1 - used;
        if (length > room)
            length = room;
        memcpy(s_line + used, text, length);
        used += length;
    };
    va_list args;
    va_start(args, format);
    // In "%5d" the '%' is dropped and "5d" printed as text. No argument is taken for it, so the
    // next "%d" or "%s" receives the one meant for it.
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            char one[2] = {*p, 0};
            append(one);
            continue;
        }
        // A '%' directive; anything but d or s drops the '%' and the next character is handled anew.
        if (p[1] == 'd') {
            char digits[34];
            append(XP_API_ITOA(va_arg(args, int), digits, 10));
            ++p;
        } else if (p[1] == 's') {
            const char* text = va_arg(args, const char*);
            if (text)
                append(text);
            ++p;
        }
    }
    va_end(args);
    s_line[used] = 0;
    // The line is flushed at once, so what was traced before a crash is already out of the
    // program's buffer. Without a sink the line is built and then discarded.
    if (FILE* sink = DebugLogSink()) {
        fputs(s_line, sink);
        fflush(sink);
    }
}

void XP_DEBUG_INIT() {}
void XP_DEBUG_FINALIZE() {}

// The two capture logs: received bytes and sent bytes.
static FILE* s_captures[2] = {};

static void OpenCapture(int which, const char* name) {
    if (s_captures[which])
        fclose(s_captures[which]);
    // Cleared before the new open, so that a path that does not map leaves the capture closed and
    // saves do nothing.
    s_captures[which] = nullptr;
    std::string local = CRawFile::MapPath(name);
    if (!local.empty())
        s_captures[which] = CRawFile::OpenRegular(local.c_str(), "wb");
}

static void SaveCapture(int which, const void* data, int length) {
    if (s_captures[which] && data && length > 0)
        fwrite(data, 1, static_cast<size_t>(length), s_captures[which]);
}

static void CloseCapture(int which) {
    if (s_captures[which])
        fclose(s_captures[which]);
    s_captures[which] = nullptr;
}

void XP_DEBUG_OPEN_RECVDATA_LOG() { OpenCapture(0, "data/log_recv.txt"); }
void XP_DEBUG_OPEN_SENDDATA_LOG() { OpenCapture(1, "data/log_send.txt"); }
void XP_DEBUG_SAVE_RECVDATA_LOG(const void* data, int length) { SaveCapture(0, data, length); }
void XP_DEBUG_SAVE_SENDDATA_LOG(const void* data, int length) { SaveCapture(1, data, length); }
void XP_DEBUG_CLOSE_RECVDATA_LOG() { CloseCapture(0); }
void XP_DEBUG_CLOSE_SENDDATA_LOG() { CloseCapture(1); }

// ---- Request encoding ----

// The alphabet, value 0 first: one table for both directions.
static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-abcdefghijklmnopqrstuvwxyz_";
// 64 characters and the terminator. Both encoding directions assume this length.
static_assert(sizeof(kAlphabet) == 65, "64 characters");

char SSEncDec_GetCharFromKeyByIndex(int value) { return value >= 0 && value < 64 ? kAlphabet[value] : 0; }

// The inverse of kAlphabet, -1 for every byte outside it; made from the one table.
struct CKeyTable {
    signed char value[256];
    constexpr CKeyTable() : value() {
        // Every byte starts as invalid, then the 64 known ones are overwritten; the order matters.
        // signed char is named because plain char may be unsigned and could not hold -1.
        for (signed char& v : value)
            v = -1;
        for (int i = 0; i < 64; ++i)
            value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    }
};
static constexpr CKeyTable kKeys;

// Without the cast, bytes from 0x80 up could become negative indexes.
int SSEncDec_GetKeyFromChar(char c) { return kKeys.value[static_cast<unsigned char>(c)]; }

char* SSEncDec_ByteArray2Blob(const unsigned char* bytes, int count) {
    if (count < 0 || (count > 0 && !bytes))
        return nullptr;
    size_t n = static_cast<size_t>(count);
    // Room for the full 6-bit groups, a last partial or extra character and the terminator: 3
    // bytes need 4 + 1 + 1 = 6, and 7 are allocated.
    char* blob = static_cast<char*>(calloc(8 * n / 6 + 3, 1));
    if (!blob)
        return nullptr;
    size_t out = 0;
    unsigned bits = 0; // pending stream bits, least significant first
    int have = 0;
    for (size_t i = 0; i < n; ++i) {
        // New bits go above those still pending, of which there are at most 4. For "A" (65) the
        // low six bits give '1', the two left over hold 1 and give another '1', so the text is
        // "11".
        bits |= static_cast<unsigned>(bytes[i]) << have;
        have += 8;
        while (have >= 6) {
            blob[out++] = kAlphabet[bits & 63u];
            bits >>= 6;
            have -= 6;
        }
    }
    // Two or four bits remain unless count is a multiple of 3. Three bytes fill 4 characters and
    // get a '0' as fifth; the decoder computes 3 * 5 / 4 = 3, so it adds no byte. An empty input
    // stays empty.
    if (have > 0)
        blob[out++] = kAlphabet[bits & 63u];
    else if (n > 0)
        blob[out++] = kAlphabet[0]; // the stream ended on a group boundary
    blob[out] = 0;
    return blob;
}

char* SSEncDec_String2Blob(const char* text) {
    if (!text)
        return nullptr;
    return SSEncDec_ByteArray2Blob(reinterpret_cast<const unsigned char*>(text), static_cast<int>(strlen(text)));
}

int SSEncDec_Blob2ByteArray(unsigned char** bytes, const char* blob) {
    *bytes = nullptr;
    if (!blob)
        return -1;
    size_t chars = strlen(blob);
    // The whole text is checked before anything is allocated, so a bad character leaves no partial
    // result to free.
    for (size_t i = 0; i < chars; ++i)
        if (SSEncDec_GetKeyFromChar(blob[i]) < 0)
            return -1;
    size_t length = 3 * chars / 4;
    if (length > 0x7fffffff)
        return -1;
    unsigned char* out = static_cast<unsigned char*>(calloc(length + 1, 1));
    if (!out)
        return -1;
    size_t written = 0;
    unsigned bits = 0;
    int have = 0;
    // Stopping at length leaves out the padding bits at the end. "11" gives length 3 * 2 / 4 = 1,
    // and 1 | 1 << 6 is 65, the "A" it was made from.
    for (size_t i = 0; i < chars && written < length; ++i) {
        bits |= static_cast<unsigned>(SSEncDec_GetKeyFromChar(blob[i])) << have;
        have += 6;
        // A single test is enough: at most 6 bits are pending before a character adds 6, so no
        // more than one byte becomes complete.
        if (have >= 8) {
            out[written++] = static_cast<unsigned char>(bits & 0xffu);
            bits >>= 8;
            have -= 8;
        }
    }
    *bytes = out;
    return static_cast<int>(length);
}

char* SSEncDec_Blob2String(const char* blob) {
    unsigned char* bytes = nullptr;
    if (SSEncDec_Blob2ByteArray(&bytes, blob) < 0)
        return nullptr;
    // The decoder's buffer itself is handed on and the caller frees it. A zero byte among the
    // decoded bytes ends the text early, since the length is not passed along.
    return reinterpret_cast<char*>(bytes);
}
