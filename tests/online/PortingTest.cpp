// The porting layer: field parsing, trimming, number text, trace lines, the file table and the
// request encoding that every online request goes through.
#include "core/Folders.h"
#include "core/PlatformServices.h"
#include "online/XPPorting.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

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
    std::string text(static_cast<size_t>(ftell(sink)), '\0');
    rewind(sink);
    size_t got = fread(text.data(), 1, text.size(), sink);
    text.resize(got);
    fclose(sink);
    return text;
}

} // namespace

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
    EXPECT_EQ(XP_API_PARSE_DATA_BOUNDED("x|abcdefgh|y", small, sizeof(small), 1, '|'), 2);
    EXPECT_STREQ(small, "abc");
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
        char buffer[34];
        EXPECT_STREQ(XP_API_ITOA(c.value, buffer, c.base), c.text) << c.value << " base " << c.base;
    }
}

TEST(Porting, TraceLineKnowsOnlyDecimalAndText) {
    EXPECT_EQ(Traced("%d|%s|%x", -42, "ab"), "-42|ab|x");
    EXPECT_EQ(Traced("[%s]", static_cast<const char*>(nullptr)), "[]");
    EXPECT_EQ(Traced("100%% %d\n", 7), "100 7\n"); // "%%" drops one '%', the second starts " "
    EXPECT_EQ(Traced(""), "");
    // A line beyond the buffer is cut, never written past it.
    std::string huge(100000, 'x');
    EXPECT_EQ(Traced("%s%s", huge.c_str(), "tail").size(), 81919u);
}

TEST(Porting, EncodedLengths) {
    const struct {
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
    for (int handle : handles)
        XP_API_FILE_CLOSE(handle);

    // Only the game's folders are reachable, never by climbing out of them.
    for (const char* path : {"data/missing.txt", "/etc/passwd", "data/../f0.txt", "other/f0.txt", ""})
        EXPECT_EQ(XP_API_FILE_OPEN(path, "rb"), 0) << path;
    EXPECT_EQ(XP_API_FILE_READ(text, 1, 1, 0), 0);
    EXPECT_EQ(XP_API_FILE_GET_LENGTH(9), 0);

    Folders::SetData(previous);
    std::filesystem::remove_all(dir);
}
