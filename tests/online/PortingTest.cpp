// The porting layer: field parsing, trimming, number text, trace lines, the file table and the
// request encoding that every online request goes through.
#include "core/Folders.h"
#include "core/PlatformServices.h"
#include "online/XPPorting.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Feeds fixed cases to the C-style porting functions and compares their exact results. Encode and
// Traced turn two of those interfaces into plain strings, so that the tests can compare them
// directly. The data folder and the trace sink are shared by the whole process: code that
// redirects one saves the old value first and puts it back afterwards. Buffers the functions
// allocate belong to the test, which frees them with XP_API_FREE, or with delete[] for
// XP_API_PARSE_DATA_NEW.
std::string Encode(const std::string& bytes) {
    char* blob = SSEncDec_ByteArray2Blob(reinterpret_cast<const unsigned char*>(bytes.data()),
                                         static_cast<int>(bytes.size()));
    std::string text = blob ? blob : "<null>";
    XP_API_FREE(blob);
    return text;
}

// Runs XP_DEBUG_OUT into a temporary sink and returns what it wrote.
template <typename... Args> std::string Traced(const char* format, Args... args) {
    FILE* previous = DebugLogSink();
    FILE* sink = tmpfile();
    SetDebugLogSink(sink);
    XP_DEBUG_OUT(format, args...);
    SetDebugLogSink(previous);
    // The sink starts empty, so its position after writing is the length of the output; it must be
    // taken before rewind resets it.
    std::string text(static_cast<size_t>(ftell(sink)), '\0');
    rewind(sink);
    size_t got = fread(text.data(), 1, text.size(), sink);
    text.resize(got);
    fclose(sink);
    return text;
}

} // namespace

// Fields count from 0 and the result is the offset of the field's first character: in "ab/cd//ef"
// field 3 starts after the separators at 2, 5 and 6, at offset 7. An empty field and one past the
// end look the same to the caller, "" and -1.
TEST(Porting, ParseDataFields) {
    const struct {
        const char* text;
        char separator;
        int field;
        const char* value;
        int index;
    } cases[] = {
        {"ab/cd//ef", '/', 3, "ef", 7}, {"ab/cd//ef", '/', 2, "", -1}, {"ab/cd//ef", '/', 0, "ab", 0},
        {"ab/cd//ef", '/', 1, "cd", 3}, {"f|15|r|s", '|', 5, "", -1},  {"f|15|r|s", '|', 3, "s", 7},
        {"f|15|r|s", '|', 4, "", -1},   {"", '|', 0, "", -1},          {"a|", '|', 1, "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " field " + std::to_string(c.field));
        char target[64] = "junk";
        EXPECT_EQ(XP_API_PARSE_DATA(c.text, target, c.field, c.separator), c.index);
        EXPECT_STREQ(target, c.value);
    }
    char small[4];
    // Four bytes hold three characters and the terminator, so "abcdefgh" is cut to "abc" while the
    // result still gives the field's offset, 2.
    EXPECT_EQ(XP_API_PARSE_DATA_BOUNDED("x|abcdefgh|y", small, sizeof(small), 1, '|'), 2);
    EXPECT_STREQ(small, "abc");
    // The new-buffer form: the same fields and indices, each in a buffer of its own size.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("new buffer: ") + c.text + " field " + std::to_string(c.field));
        char* field = nullptr;
        EXPECT_EQ(XP_API_PARSE_DATA_NEW(c.text, &field, c.field, c.separator), c.index);
        // Even a missing field gives an allocated empty text, so the caller has a buffer to
        // delete[] in each of these cases.
        ASSERT_NE(field, nullptr);
        EXPECT_STREQ(field, c.value);
        delete[] field;
    }
    EXPECT_EQ(XP_API_PARSE_DATA_NEW("a|b", nullptr, 0, '|'), -1);
}

TEST(Porting, TrimLowerAndFind) {
    char text[] = "  a b ";
    EXPECT_STREQ(XP_API_STRTRIM(text), "a b ");
    char spaces[] = "   ";
    EXPECT_STREQ(XP_API_STRTRIM(spaces), "");
    char lowered[16];
    XP_API_TOLOWER("AbZ|\xC4", lowered);
    EXPECT_STREQ(lowered, "abz|\xC4");
    EXPECT_STREQ(XP_API_STRCHRFIND("a|b|c", '|', 2), "c");
    EXPECT_STREQ(XP_API_STRCHRFIND("a|b|c", '|', 0), "a|b|c");
    EXPECT_EQ(XP_API_STRCHRFIND("a|b|c", '|', 3), nullptr);
    EXPECT_EQ(XP_API_STRCHRFIND("a|b|c", '|', -1), nullptr);
    // XP_API_STRCHRFIND counts fields and returns the text after the separator, with 0 for the
    // whole text; XP_API_STRCHR counts separators from 0 and returns the text with the separator
    // in front.
    EXPECT_STREQ(XP_API_STRCHR("a|b|c", '|', 1), "|b|c");
    EXPECT_STREQ(XP_API_STRCHR("a|b|c", '|', 0), "|c");
}

TEST(Porting, NumberText) {
    const struct {
        int value, base;
        const char* text;
    } cases[] = {
        {-255, 16, "-FF"}, {0, 10, "0"}, {123456, 10, "123456"}, {35, 36, "Z"}, {5, 2, "101"},
        {INT_MIN, 10, "-2147483648"}, {INT_MAX, 16, "7FFFFFFF"}, {INT_MIN, 2, "-10000000000000000000000000000000"},
        {7, 37, ""}, {7, 1, ""},
    };
    for (const auto& c : cases) {
        // 34 bytes fit the longest case exactly: INT_MIN in base 2 takes a sign, 32 digits and the
        // terminator. Bases 1 and 37 lie just outside the usable range and give an empty text.
        char buffer[34];
        EXPECT_STREQ(XP_API_ITOA(c.value, buffer, c.base), c.text) << c.value << " base " << c.base;
    }
}

TEST(Porting, TraceLineKnowsOnlyDecimalAndText) {
    // An unknown conversion loses its '%' and prints its letter, so "%x" gives "x" and takes no
    // argument.
    EXPECT_EQ(Traced("%d|%s|%x", -42, "ab"), "-42|ab|x");
    EXPECT_EQ(Traced("[%s]", static_cast<const char*>(nullptr)), "[]");
    EXPECT_EQ(Traced("100%% %d\n", 7), "100 7\n"); // "%%" drops one '%', the second starts " "
    EXPECT_EQ(Traced(""), "");
    // A line beyond the buffer is cut, never written past it.
    std::string huge(100000, 'x');
    // 100004 characters are asked for and 81919 come out; the number is exact, so a change to the
    // buffer's size must change it too.
    EXPECT_EQ(Traced("%s%s", huge.c_str(), "tail").size(), 81919u);
}

TEST(Porting, EncodedLengths) {
    const struct {
        // Each character carries six bits, and n bytes take 8n/6 rounded down plus one: 2 bytes
        // are 16 bits and take 3 characters, 3 bytes are 24 bits and take 5, not 4. Empty input is
        // the exception and takes none.
        int bytes, chars;
    } cases[] = {{0, 0}, {1, 2}, {2, 3}, {3, 5}, {4, 6}, {5, 7}, {6, 9}, {7, 10}, {300, 401}};
    for (const auto& c : cases) {
        std::string blob = Encode(std::string(static_cast<size_t>(c.bytes), '\xA5'));
        EXPECT_EQ(static_cast<int>(blob.size()), c.chars) << c.bytes << " bytes";
        for (char ch : blob)
            EXPECT_GE(SSEncDec_GetKeyFromChar(ch), 0) << "'" << ch << "' is outside the alphabet";
    }
    // The extra character after a whole group stands for 0.
    std::string three = Encode("abc");
    EXPECT_EQ(three.back(), SSEncDec_GetCharFromKeyByIndex(0));
}

TEST(Porting, AlphabetIsOneTableBothWays) {
    std::string seen;
    for (int value = 0; value < 64; ++value) {
        char c = SSEncDec_GetCharFromKeyByIndex(value);
        EXPECT_EQ(SSEncDec_GetKeyFromChar(c), value);
        EXPECT_TRUE(isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') << c;
        EXPECT_EQ(seen.find(c), std::string::npos);
        seen += c;
    }
    EXPECT_EQ(SSEncDec_GetCharFromKeyByIndex(64), 0);
    EXPECT_EQ(SSEncDec_GetKeyFromChar('|'), -1);
}

TEST(Porting, DecodingGivesEveryByteTextBack) {
    std::mt19937 random(11);
    std::vector<std::string> texts = {"", "a", "f|1|i|1101|v|0.1.0|", "a|b||c|", std::string("\xFF\x80|\x01", 4)};
    for (int length = 1; length < 40; ++length) {
        std::string bytes;
        for (int i = 0; i < length; ++i)
            bytes += static_cast<char>(random() % 255 + 1); // no zero: these are texts
        texts.push_back(bytes);
    }
    for (const std::string& text : texts) {
        char* blob = SSEncDec_String2Blob(text.c_str());
        ASSERT_NE(blob, nullptr);
        char* back = SSEncDec_Blob2String(blob);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(std::string(back), text);
        unsigned char* bytes = nullptr;
        // The extra character must not add a byte: 6 bytes become 9 characters, whose 54 bits hold
        // 6 whole bytes with 6 bits left over.
        EXPECT_EQ(SSEncDec_Blob2ByteArray(&bytes, blob), static_cast<int>(text.size()));
        XP_API_FREE(bytes);
        XP_API_FREE(back);
        XP_API_FREE(blob);
    }
    unsigned char* bytes = nullptr;
    EXPECT_EQ(SSEncDec_Blob2ByteArray(&bytes, "abcde"), 3); // five characters make three bytes
    XP_API_FREE(bytes);
}

TEST(Porting, DecoderRefusesCharactersOutsideTheAlphabet) {
    for (const char* blob : {"ab|c", "abc=", "ab c", "\xC3\xA9", "%41"}) {
        // Starts as a non-null value that the test never reads through, so the check for nullptr
        // proves that the decoder cleared it.
        unsigned char* bytes = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(SSEncDec_Blob2ByteArray(&bytes, blob), -1) << blob;
        EXPECT_EQ(bytes, nullptr);
        EXPECT_EQ(SSEncDec_Blob2String(blob), nullptr);
    }
}

TEST(Porting, FileTableHoldsEightHandles) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("eleven-online-files-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string previous = Folders::Data();
    Folders::SetData(dir.string());

    int first = XP_API_FILE_OPEN("data/f0.txt", "wb");
    ASSERT_NE(first, 0);
    EXPECT_EQ(XP_API_FILE_WRITE("hello", 1, 5, first), 5);
    XP_API_FILE_CLOSE(first);

    std::vector<int> handles;
    for (int i = 0; i < kXPFileSlots; ++i) {
        int handle = XP_API_FILE_OPEN("data/f0.txt", "rb");
        // 0 means failure, so valid handles start at 1 and the last one equals the number of
        // slots.
        EXPECT_GE(handle, 1);
        EXPECT_LE(handle, kXPFileSlots);
        handles.push_back(handle);
    }
    EXPECT_EQ(XP_API_FILE_OPEN("data/f0.txt", "rb"), 0) << "a ninth handle";
    EXPECT_EQ(XP_API_FILE_GET_LENGTH(handles[3]), 5);
    char text[8] = {};
    EXPECT_EQ(XP_API_FILE_READ(text, 1, 8, handles[3]), 5);
    EXPECT_STREQ(text, "hello");
    XP_API_FILE_CLOSE(handles[5]);
    EXPECT_EQ(XP_API_FILE_OPEN("data/f0.txt", "rb"), handles[5]) << "the freed slot is taken again";
    // handles[5] names the file opened again just above, so this loop closes eight open files and
    // leaves the table empty.
    for (int handle : handles)
        XP_API_FILE_CLOSE(handle);

    // A pipe in a file's place is refused at once, for reading and for writing: its other end would
    // hold the game.
    ASSERT_EQ(mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
    for (const char* mode : {"rb", "wb", "ab", "rb+"})
        EXPECT_EQ(XP_API_FILE_OPEN("data/pipe.txt", mode), 0) << mode;

    // Only the game's folders are reachable, never by climbing out of them.
    for (const char* path : {"data/missing.txt", "/etc/passwd", "data/../f0.txt", "other/f0.txt", ""})
        EXPECT_EQ(XP_API_FILE_OPEN(path, "rb"), 0) << path;
    // 0 and 9 lie just below and just above the valid handles; both are answered with 0.
    EXPECT_EQ(XP_API_FILE_READ(text, 1, 1, 0), 0);
    EXPECT_EQ(XP_API_FILE_GET_LENGTH(9), 0);

    Folders::SetData(previous);
    std::filesystem::remove_all(dir);
}

TEST(Porting, AddressTextBothWays) {
    const struct {
        const char* text;
        uint32_t address;
        const char* written; // XP_API_IP_INT2STR of address
    } cases[] = {
        {"127.0.0.1", 0x0100007fu, "127.0.0.1"},
        {"1.2.3.4", 0x04030201u, "1.2.3.4"},
        {"255.255.255.255", 0xffffffffu, "255.255.255.255"},
        {"256.257.0.1", 0x01000100u, "0.1.0.1"},          // each part modulo 256
        {"-1.0.0.0", 0x000000ffu, "255.0.0.0"},           // so is a negative one
        {"1.2", 0x00000201u, "1.2.0.0"},                  // missing parts are 0
        {"1.2.3.4.5", 0x04030201u, "1.2.3.4"},            // the fourth part ends at its '.'
        {"000000000000000000001.2.3.4", 0x04030201u, "1.2.3.4"}, // a part longer than 15 characters
        {"99999999999999999999.0.0.7", 0x070000ffu, "255.0.0.7"}, // 10^20 - 1 is -1 modulo 256
        {"", 0u, "0.0.0.0"},
        {nullptr, 0u, "0.0.0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(XP_API_IP_STR2INT(c.text), c.address);
        char buffer[kXPAddressTextSize] = {};
        EXPECT_STREQ(XP_API_IP_INT2STR(c.address, buffer), c.written);
        EXPECT_EQ(XP_API_IP_STR2INT(buffer), c.address);
    }
}

TEST(Porting, UnicodeConversions) {
    // One 0xFFFD stands for each byte of a sequence that is cut short, so E2 82 gives two. A whole
    // four-byte sequence gives a single one, because its character does not fit one 16-bit unit.
    // The "edges" row sits where the encoded length changes, 7F to 80 and 7FF to 800, and ends at
    // FFFF.
    const struct {
        const char* name;
        std::string utf8;
        std::vector<uint16_t> units;
        bool roundTrip; // encoding the units gives the bytes back
    } cases[] = {
        {"ascii", "Ab1", {'A', 'b', '1'}, true},
        {"two bytes", "\xC3\xA9", {0xE9}, true},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}, true},
        {"edges", std::string("\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"), {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF}, true},
        {"cut short", "a\xE2\x82", {'a', 0xFFFD, 0xFFFD}, false},
        {"stray continuation", "\x80x", {0xFFFD, 'x'}, false},
        {"lead without continuation", "\xC3" "A", {0xFFFD, 'A'}, false},
        {"above the plane", "\xF0\x9F\x98\x80z", {0xFFFD, 'z'}, false},
        {"never a lead", "\xFF\xFE", {0xFFFD, 0xFFFD}, false},
        {"empty", "", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t units[16];
        // No unit starts as 0, so the zero found at units[count] was written by the conversion.
        std::fill(std::begin(units), std::end(units), uint16_t(0x5555));
        int count = ConvertUTF8ToUnicode(units, 16, c.utf8.data(), static_cast<int>(c.utf8.size()));
        EXPECT_EQ(std::vector<uint16_t>(units, units + count), c.units);
        EXPECT_EQ(units[count], 0);
        uint16_t old[16];
        EXPECT_EQ(UTF8ToUnicode_Old(old, 16, c.utf8.c_str()), old);
        EXPECT_EQ(std::vector<uint16_t>(old, old + c.units.size() + 1), std::vector<uint16_t>(units, units + count + 1));
        // 0xFFFD encodes as its own three bytes, so the malformed input cannot come back.
        if (!c.roundTrip)
            continue;
        char bytes[64];
        int written = ConvertUnicodeToUTF8(bytes, sizeof(bytes), c.units.data(), static_cast<int>(c.units.size()));
        EXPECT_EQ(std::string(bytes, static_cast<size_t>(written)), c.utf8);
        EXPECT_EQ(bytes[written], 0);
        std::vector<uint16_t> terminated = c.units;
        terminated.push_back(0);
        // Without a target the old form returns the room needed, terminator included; with one it
        // returns the bytes written without it. For 0x20AC that is 4 and then 3.
        EXPECT_EQ(ConvertUnicodeToUTF8_Old(nullptr, 0, terminated.data()), static_cast<int>(c.utf8.size()) + 1);
        EXPECT_EQ(ConvertUnicodeToUTF8_Old(bytes, sizeof(bytes), terminated.data()), written);
        EXPECT_EQ(std::string(bytes), c.utf8);
    }
}

TEST(Porting, UnicodeConversionsStayInsideTheirTargets) {
    // A character that does not fit whole is left out; the terminator always fits.
    const uint16_t euros[] = {0x20AC, 0x20AC};
    char bytes[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    // The first character takes 3 of the 6 bytes; the second needs 3 more and the terminator 1, so
    // it is dropped whole and 3 is returned.
    EXPECT_EQ(ConvertUnicodeToUTF8(bytes, 6, euros, 2), 3);
    EXPECT_EQ(std::string(bytes), "\xE2\x82\xAC");
    EXPECT_EQ(ConvertUnicodeToUTF8(bytes, 1, euros, 2), 0);
    EXPECT_EQ(bytes[0], 0);
    uint16_t units[3] = {9, 9, 9};
    EXPECT_EQ(ConvertUTF8ToUnicode(units, 3, "abcdef", 6), 2);
    EXPECT_EQ(units[2], 0);
    // The length is the end: bytes after it are never read.
    EXPECT_EQ(ConvertUTF8ToUnicode(units, 3, "\xE2\x82\xAC", 2), 2);

    uint16_t* made = nullptr;
    // With true the function allocates the target and the size passed may be 0; the caller owns
    // the result. With false it writes into the buffer it is given.
    EXPECT_EQ(TranslateUtf82Unicode(&made, "h\xC3\xA9!", 4, true, 0), 3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made[1], 0xE9);
    EXPECT_EQ(made[3], 0);
    char* text = nullptr;
    EXPECT_EQ(TranslateUnicode2Utf8(&text, made, 3, true, 0), 4);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "h\xC3\xA9!");
    XP_API_FREE(made);
    XP_API_FREE(text);
    char own[3];
    char* into = own;
    EXPECT_EQ(TranslateUnicode2Utf8(&into, euros, 2, false, sizeof(own)), 0);
    EXPECT_EQ(own[0], 0);
    EXPECT_EQ(TranslateUnicode2Utf8(&into, euros, -1, true, 0), -1);
}

TEST(Porting, RandomLeavesTheGameGeneratorAlone) {
    srand(7);
    const int first = rand();
    // Seeding again restarts the sequence. A call below that drew from rand or reseeded it would
    // make the next value differ from first.
    srand(7);
    XP_API_GET_RANDOM("abc");
    EXPECT_GE(XP_API_GET_RANDOM(nullptr), 0);
    EXPECT_EQ(rand(), first);
}

TEST(Porting, CaptureLogsHoldTheRawBytes) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("xp_capture_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string previous = Folders::Data();
    Folders::SetData(dir.string());

    XP_DEBUG_SAVE_RECVDATA_LOG("lost", 4); // not open: nothing happens
    XP_DEBUG_OPEN_RECVDATA_LOG();
    XP_DEBUG_OPEN_SENDDATA_LOG();
    // The length decides how much is saved, so the zero byte in the middle is kept.
    XP_DEBUG_SAVE_RECVDATA_LOG("a\0b", 3);
    XP_DEBUG_SAVE_RECVDATA_LOG("cd", 2);
    XP_DEBUG_SAVE_RECVDATA_LOG(nullptr, 5);
    XP_DEBUG_SAVE_RECVDATA_LOG("ef", -1);
    XP_DEBUG_SAVE_SENDDATA_LOG("GET /\r\n", 7);
    XP_DEBUG_CLOSE_RECVDATA_LOG();
    XP_DEBUG_CLOSE_SENDDATA_LOG();
    XP_DEBUG_CLOSE_SENDDATA_LOG(); // twice is harmless
    XP_DEBUG_SAVE_SENDDATA_LOG("late", 4);

    auto read = [&](const char* name) {
        FILE* file = fopen((dir / name).string().c_str(), "rb");
        std::string text;
        if (!file)
            return std::string("<missing>");
        char buffer[64];
        size_t got = fread(buffer, 1, sizeof(buffer), file);
        fclose(file);
        return text.assign(buffer, got);
    };
    // The explicit 5 matters: built from the literal alone, the expected text would end at its
    // zero byte.
    EXPECT_EQ(read("log_recv.txt"), std::string("a\0bcd", 5));
    EXPECT_EQ(read("log_send.txt"), "GET /\r\n");
    // Opening again starts an empty log.
    XP_DEBUG_OPEN_SENDDATA_LOG();
    XP_DEBUG_CLOSE_SENDDATA_LOG();
    EXPECT_EQ(read("log_send.txt"), "");

    Folders::SetData(previous);
    std::filesystem::remove_all(dir);
}
