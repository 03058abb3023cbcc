// Text tables: file layout in both widths, the version patch, damaged and missing files, lookups
// outside the table and the UTF-8 conversion.
#include "core/LangFile.h"
#include "core/MemoryStream.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "core/StringInGame.h"
#include "tests/core/CoreFixtures.h"
#include "tests/support/Contract.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

// Serves one language file as "text\iPhone_euro_<code>.lang" for the length of a test.
class TextTable : public testing::Test {
protected:
    // The text table is static and would carry over into the next test, and the current manager is
    // a member that is about to be destroyed.
    void TearDown() override {
        StringInGame::Free();
        CResourceManager::SetCurrent(nullptr);
    }

    // May be called several times in a test; each call swaps the whole pack, so the language
    // served before is no longer found. An empty file gives a pack without records, which stands
    // for a missing language.
    void Serve(int language, const std::vector<uint8_t>& file) {
        std::string name = std::string("text\\iPhone_euro_") + StringInGame::GetLanguageCode(language) + ".lang";
        // Closed before m_bytes is assigned, because the open pack reads from the old storage of
        // that vector.
        m_pack.Close();
        m_bytes = file.empty() ? BuildPack(1, {}) : BuildPack(1, {{name, file}});
        ASSERT_TRUE(m_pack.OpenStream(new CMemoryStream(m_bytes.data(), static_cast<int>(m_bytes.size())), "res.pak"));
        // The slot is still taken after an earlier call, and adding to a taken slot does nothing,
        // so it is emptied first.
        m_manager.RemoveResFile(&m_pack);
        m_manager.AddResFile(&m_pack, 1);
        CResourceManager::SetCurrent(&m_manager);
    }

    std::vector<uint8_t> m_bytes;
    CResFile m_pack;
    CResourceManager m_manager;
};

// Each text spells its own index, so a lookup that lands on a neighbour is noticed.
std::vector<std::string> Texts(int count) {
    std::vector<std::string> texts(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        char text[16];
        snprintf(text, sizeof(text), "t%d", i);
        texts[static_cast<size_t>(i)] = text;
    }
    return texts;
}

} // namespace

TEST(LangFile, TextsStartAtMultiplesOfFour) {
    std::vector<uint8_t> narrow = LangFile::Build8({"ab", "c"});
    char* texts[4] = {};
    ASSERT_EQ(LangFile::Parse(narrow.data(), static_cast<int>(narrow.size()), false, texts, 4, nullptr), 2);
    // The count takes the first 4 bytes, so text 0 starts at 4. "ab" and its terminator end at 7,
    // and the next multiple of four is 8.
    EXPECT_EQ(texts[0] - reinterpret_cast<char*>(narrow.data()), 4);
    EXPECT_EQ(texts[1] - reinterpret_cast<char*>(narrow.data()), 8);
    EXPECT_STREQ(texts[1], "c");

    struct Case {
        std::vector<uint16_t> first;
        int secondAt;
    } cases[] = {{{0x41}, 8}, {{0x41, 0x42}, 12}, {{}, 8}, {{1, 2, 3, 4, 5}, 16}};
    // Offsets are 4 for the count plus 2 bytes per character and 2 for the terminator, rounded up:
    // two characters end at 10 and move the next text to 12, while five end at exactly 16 and need
    // no padding.
    for (const Case& c : cases) {
        std::vector<uint8_t> wide = LangFile::Build16({c.first, {7}});
        ASSERT_EQ(LangFile::Parse(wide.data(), static_cast<int>(wide.size()), true, texts, 4, nullptr), 2);
        EXPECT_EQ(texts[1] - reinterpret_cast<char*>(wide.data()), c.secondAt) << c.first.size();
        EXPECT_EQ(reinterpret_cast<uint16_t*>(texts[1])[0], 7);
    }
}

TEST(LangFile, ParsingStopsAtTheFileEnd) {
    char* texts[8] = {};
    const char* problem = nullptr;
    std::vector<uint8_t> zero = {0, 0, 0, 0};
    EXPECT_EQ(LangFile::Parse(zero.data(), 4, false, texts, 8, &problem), 0);
    // A count of zero is a valid empty file, so no problem is reported; the 3-byte file below
    // cannot even hold the count and does report one.
    EXPECT_EQ(problem, nullptr);
    std::vector<uint8_t> negative = {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0};
    EXPECT_EQ(LangFile::Parse(negative.data(), 6, false, texts, 8, &problem), 0);
    EXPECT_EQ(LangFile::Parse(zero.data(), 3, false, texts, 8, &problem), 0);
    EXPECT_NE(problem, nullptr);

    // Five announced, the fourth has no terminator inside the file.
    std::vector<uint8_t> file = LangFile::Build8({"a", "b", "c", "dddd", "e"});
    // The count, three texts of 4 bytes each with their padding, and the first 3 letters of "dddd"
    // make 19 bytes.
    int cut = 4 + 3 * 4 + 3;
    EXPECT_EQ(LangFile::Parse(file.data(), cut, false, texts, 8, &problem), 3);
    EXPECT_NE(problem, nullptr);
    std::vector<uint8_t> wide = LangFile::Build16({{1}, {2, 3}});
    // Losing 3 bytes breaks the 16-bit terminator of the second text, so just the first one loads.
    EXPECT_EQ(LangFile::Parse(wide.data(), static_cast<int>(wide.size()) - 3, true, texts, 8, &problem), 1);
    // More texts than the table holds: the first ones load.
    EXPECT_EQ(LangFile::Parse(file.data(), static_cast<int>(file.size()), false, texts, 2, &problem), 2);
}

// The patch overwrites bytes 2, 4 and 6 with the digits and byte 7 with a blank. In "v.a.b.c.d"
// that turns the last dot into the blank and keeps the d.
TEST_F(TextTable, VersionIsPatchedIntoText261) {
    std::vector<std::string> texts = Texts(300);
    texts[261] = "v.a.b.c.d";
    Serve(0, LangFile::Build8(texts));
    StringInGame::Load(0);
    EXPECT_EQ(StringInGame::GetLoadedCount(), 300);
    // The project's version, one digit of each part, and the blank fourth character.
    const std::string project = ELEVEN_PROJECT_VERSION;
    EXPECT_EQ(std::string(StringInGame::GetText(261)), "v." + project + " d");
    EXPECT_STREQ(StringInGame::GetText(299), "t299");

    // Byte 7 of this text is its terminator, so patching it would run the text into whatever
    // follows.
    texts[261] = "v.a.b.c";  // 7 bytes: left alone
    Serve(2, LangFile::Build8(texts));
    StringInGame::Load(2);
    EXPECT_STREQ(StringInGame::GetText(261), "v.a.b.c");

    Serve(1, LangFile::Build8(Texts(100)));  // no text 261 at all
    StringInGame::Load(1);
    EXPECT_STREQ(StringInGame::GetText(261), "");

    std::vector<std::vector<uint16_t>> wide(262, std::vector<uint16_t>{5});
    // Four 16-bit units make 8 bytes, just enough for the patch, which counts in bytes here too:
    // 2, 4 and 6 open units 1, 2 and 3, and byte 7 is the second half of unit 3.
    wide[261] = {0x101, 0x102, 0x103, 0x104};
    Serve(6, LangFile::Build16(wide));
    StringInGame::Load(6);
    const auto* version = reinterpret_cast<const uint8_t*>(StringInGame::GetText(261));
    EXPECT_EQ(version[2], project[0]);
    EXPECT_EQ(version[4], project[2]);
    EXPECT_EQ(version[6], project[4]);
    EXPECT_EQ(version[7], ' ');
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(StringInGame::GetText(0))[0], 5);
}

TEST_F(TextTable, MissingOrDamagedFilesLoadWhatTheyHold) {
    std::vector<uint8_t> file = LangFile::Build8(Texts(10));
    file.resize(file.size() - 5);  // text 9 loses its terminator
    Serve(3, file);
    StringInGame::Load(3);
    // The ten texts fill 44 bytes with the count. The 39 that remain end right after the
    // terminator of text 8, which starts at 36.
    EXPECT_EQ(StringInGame::GetLoadedCount(), 9);
    EXPECT_STREQ(StringInGame::GetText(8), "t8");
    EXPECT_STREQ(StringInGame::GetText(9), "");

    Serve(4, {1, 0, 0});  // shorter than its count
    StringInGame::Load(4);
    EXPECT_EQ(StringInGame::GetLoadedCount(), 0);
    EXPECT_STREQ(StringInGame::GetText(0), "");

    Serve(5, {});  // not in the pack, and no loose file
    // Points the loose-file fallback at new, empty folders, so that no file from elsewhere can be
    // picked up.
    ScratchFolders folders;
    StringInGame::Load(5);
    EXPECT_EQ(StringInGame::GetLoadedCount(), 0);
    StringInGame::Load(15);  // a 16-bit language without a file
    EXPECT_EQ(StringInGame::GetLoadedCount(), 0);
    // The empty text is also read as 16-bit characters, so it needs two zero bytes and not just
    // one.
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(StringInGame::GetText(3))[0], 0);
}

TEST_F(TextTable, LookupsOutsideTheTableAndAfterFreeReadEmpty) {
    // Fills the table completely: 2773 is the last valid id, and -1 and 2774 are its nearest
    // neighbours outside.
    Serve(0, LangFile::Build8(Texts(2774)));
    StringInGame::Load(0);
    EXPECT_STREQ(StringInGame::GetText(2773), "t2773");
    EXPECT_BROKEN_CONTRACT("text id outside the table", EXPECT_STREQ(StringInGame::GetText(-1), ""));
    EXPECT_BROKEN_CONTRACT("text id outside the table", EXPECT_STREQ(StringInGame::GetText(2774), ""));
    StringInGame::Free();
    EXPECT_STREQ(StringInGame::GetText(5), "");
    EXPECT_EQ(StringInGame::GetLoadedCount(), 0);
}

TEST_F(TextTable, GameStringsAreTheTextsAndTheRegisteredBuffers) {
    Serve(0, LangFile::Build8(Texts(20)));
    StringInGame::Load(0);
    char plain[] = "t1";
    EXPECT_TRUE(StringInGame::IsGameString(StringInGame::GetText(0)));
    EXPECT_TRUE(StringInGame::IsGameString(StringInGame::GetText(19)));
    // Membership goes by address and not by content: a pointer one character into a text is
    // refused, and so is a local copy that reads the same as text 1.
    EXPECT_FALSE(StringInGame::IsGameString(StringInGame::GetText(19) + 1));
    EXPECT_FALSE(StringInGame::IsGameString(plain));

    uint16_t names[3][20] = {};
    uint16_t format[512] = {};
    const void* starts[] = {names[0], names[1], names[2]};
    // The name buffers count at their first address alone, while the format buffer is accepted
    // over a range of byte offsets that still includes 508 and ends before 509.
    StringInGame::SetExtraGameStrings(starts, 3, format);
    EXPECT_TRUE(StringInGame::IsGameString(names[1]));
    EXPECT_FALSE(StringInGame::IsGameString(&names[1][1]));
    EXPECT_TRUE(StringInGame::IsGameString(reinterpret_cast<char*>(format) + 508));
    EXPECT_FALSE(StringInGame::IsGameString(reinterpret_cast<char*>(format) + 509));
    // The registered addresses belong to locals of this test, so they are withdrawn before those
    // go out of scope.
    StringInGame::SetExtraGameStrings(nullptr, 0, nullptr);
    EXPECT_FALSE(StringInGame::IsGameString(names[1]));
}

TEST(StringInGame, MapSpecialCharsConvertsUtf8InPlace) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain ASCII", "plain ASCII"},
        {"caf\xC3\xA9", "caf\xE9"},
        {"\xC2\xBA", "\xBA"},
        {"\xC4\x87", "\xAA"},
        {"1\xE2\x80\xB2", "1\xAB"},
        {"a\xE2\x80" "b", "ab"},
        {"a\xE5\x90x", "ax"},  // an unknown lead byte goes with the byte after it
        {"a\xC3", "a"},         // a lead byte at the end does not reach past the terminator
        {"a\xE2\x80", "a"},
    };
    for (const Case& c : cases) {
        // The conversion writes into its argument, so the literal is copied to a writable buffer
        // first.
        char buffer[32];
        snprintf(buffer, sizeof(buffer), "%s", c.in);
        // The result is the length before the conversion: the five bytes of "caf\xC3\xA9" return 5
        // although four remain.
        EXPECT_EQ(StringInGame::MapSpecialChars(buffer), static_cast<int>(strlen(c.in)));
        EXPECT_STREQ(buffer, c.out) << c.in;
    }
}
