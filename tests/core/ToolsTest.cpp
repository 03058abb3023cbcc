// The pak and lang commands end to end, and the glyph list both text tools share.
#include "tests/support/BuildPaths.h"
#include "core/LangFile.h"
#include "core/ResFile.h"
#include "core/StringInGame.h"
#include "tests/core/CoreFixtures.h"
#include "tools/text/GlyphList.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>

namespace {

// Runs the pack and language tools as separate processes and judges them by exit status, printed
// text and the files they leave behind. RunCommand turns a shell line into a RunResult, and the
// tests build their input in ScratchFolders, run a tool and then read its output back, partly
// through the tool itself and partly through LangFile. Failing input must give status 1, one line
// of error text and no output file. The last test calls CGlyphList directly, since the codes it
// hands out decide what the 16-bit texts contain.
struct RunResult {
    int status;
    std::string out;
    std::string err;
};

// Runs a shell command line, capturing standard output and standard error.
RunResult RunCommand(const std::string& line, const std::string& scratch) {
    // std::system returns just a status, so the output goes through two files. They are
    // overwritten by the next run, which is why both are copied into the result at once.
    std::string out = scratch + "/stdout";
    std::string err = scratch + "/stderr";
    int raw = std::system((line + " >" + out + " 2>" + err).c_str());
    std::vector<uint8_t> o = ReadFile(out);
    std::vector<uint8_t> e = ReadFile(err);
    // A process that did not end by exiting reports -1, which equals none of the statuses the
    // tests expect.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, std::string(o.begin(), o.end()), std::string(e.begin(), e.end())};
}

// Counts line ends, so a message without a final newline counts as 0 and fails the one-line
// checks.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

const std::string kPak = PAK_TOOL;
const std::string kLang = LANG_TOOL;

} // namespace

TEST(PakTool, CreateListAndGetRoundTrip) {
    ScratchFolders folders;
    std::string dir = folders.Root() + "/src";
    WriteFile(dir + "/text/a.lang", Bytes("alpha"));
    WriteFile(dir + "/Texture/sub/b.pvr", SampleBytes(20000, 1));
    // The same two files go through each of the three methods: a short text and 20000 sample
    // bytes.
    for (const char* method : {"0", "1", "2"}) {
        std::string pack = folders.Root() + "/p" + method + ".pak";
        RunResult create = RunCommand(kPak + " create " + pack + " " + method + " " + dir, folders.Root());
        ASSERT_EQ(create.status, 0) << create.err;

        RunResult list = RunCommand(kPak + " list " + pack, folders.Root());
        EXPECT_EQ(list.status, 0);
        EXPECT_EQ(Lines(list.out), 2) << list.out;
        char hash[9];
        // The hash is taken from the lower-case name with backslashes, while the file on disk is
        // Texture/sub/b.pvr, so the match also shows that the tool converts slashes and ignores
        // case.
        snprintf(hash, sizeof(hash), "%08x", CResFile::ComputeHash("texture\\sub\\b.pvr"));
        EXPECT_NE(list.out.find(std::string(hash) + " "), std::string::npos) << list.out;
        // The size ends its line and is the original 20000 bytes, whichever method stored them.
        EXPECT_NE(list.out.find(" 20000\n"), std::string::npos) << list.out;

        // The single quotes keep the shell from eating the backslashes in the name.
        RunResult get = RunCommand(kPak + " get " + pack + " 'Texture\\sub\\B.PVR'", folders.Root());
        EXPECT_EQ(get.status, 0) << get.err;
        EXPECT_EQ(Bytes(get.out), SampleBytes(20000, 1));
        EXPECT_EQ(RunCommand(kPak + " get " + pack + " text/a.lang", folders.Root()).out, "alpha");
    }
}

TEST(PakTool, ErrorsAreOneLineAndStatusOne) {
    ScratchFolders folders;
    std::string root = folders.Root();
    WriteFile(root + "/ok/a.txt", Bytes("a"));
    // These two paths differ in case alone, so on a case-sensitive disk they are two files but
    // hash to the same record name.
    WriteFile(root + "/clash/Menu/A.txt", Bytes("a"));
    WriteFile(root + "/clash/menu/a.txt", Bytes("b"));
    WriteFile(root + "/empty/a.txt", {});
    // A name of 130 characters exceeds the limit of 127 that the error message states.
    WriteFile(root + "/long/" + std::string(130, 'n'), Bytes("x"));
    ASSERT_EQ(RunCommand(kPak + " create " + root + "/ok.pak 1 " + root + "/ok", root).status, 0);
    std::vector<uint8_t> damaged = ReadFile(root + "/ok.pak");
    // A pack of 20 bytes is already refused when listed; the one damaged below is tried with get,
    // which has to read the record's data.
    damaged.resize(20);
    WriteFile(root + "/cut.pak", damaged);
    damaged = ReadFile(root + "/ok.pak");
    damaged[damaged.size() - 3] ^= 0xFF;
    WriteFile(root + "/bad.pak", damaged);

    struct Case {
        std::string args;
        const char* message;
    } cases[] = {
        {"list " + root + "/missing.pak", "No such file"},
        {"list " + root + "/cut.pak", "damaged pack"},
        {"get " + root + "/bad.pak a.txt", "damaged pack"},
        {"get " + root + "/ok.pak b.txt", "no such record"},
        {"create " + root + "/x.pak 3 " + root + "/ok", "METHOD"},
        {"create " + root + "/x.pak 1 " + root + "/none", "not a folder"},
        {"create " + root + "/x.pak 1 " + root + "/clash", "same hash"},
        {"create " + root + "/x.pak 1 " + root + "/empty", "may not be empty"},
        {"create " + root + "/x.pak 1 " + root + "/long", "127 characters"},
        {"create " + root + "/nofolder/x.pak 1 " + root + "/ok", "x.pak"},
    };
    for (const Case& c : cases) {
        RunResult run = RunCommand(kPak + " " + c.args, root);
        EXPECT_EQ(run.status, 1) << c.args;
        // One line exactly: a second message or a usage text after the error would fail here.
        EXPECT_EQ(Lines(run.err), 1) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.args;
    }
    // The table checked the words "same hash"; this run checks that both clashing names are shown,
    // in the spelling they have on disk.
    RunResult clash = RunCommand(kPak + " create " + root + "/x.pak 1 " + root + "/clash", root);
    EXPECT_NE(clash.err.find("Menu\\A.txt"), std::string::npos) << clash.err;
    EXPECT_NE(clash.err.find("menu\\a.txt"), std::string::npos) << clash.err;
    // None of the failed create runs above may leave a pack behind, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(root + "/x.pak"));
    EXPECT_EQ(RunCommand(kPak, root).status, 2) << "no command is a wrong command line";
}

namespace {

// A source with every id, the given lines replacing theirs.
std::string Source(const std::vector<std::pair<int, std::string>>& lines) {
    std::vector<std::string> texts(StringInGame::kTextCount);
    // The version text must be long enough to be patched when the game loads it. These 8
    // characters are enough; the other ids start empty.
    texts[261] = "V 0.0.0.";
    for (const auto& [id, text] : lines)
        texts[static_cast<size_t>(id)] = text;
    std::string source;
    for (int i = 0; i < StringInGame::kTextCount; ++i)
        source += std::to_string(i) + "\t" + texts[static_cast<size_t>(i)] + "\n";
    return source;
}

// Glyphs are numbered in the order they stand here, across lines. The # line and the line ends
// take no number, so n is 14 and V on the next line is 15.
const char kGlyphs[] = "# test glyphs\n!0123456789\\|n\nV.\n确定\n";

} // namespace

TEST(LangTool, BuildsBothWidths) {
    ScratchFolders folders;
    std::string root = folders.Root();
    WriteFile(root + "/glyphs.txt", Bytes(kGlyphs));
    WriteFile(root + "/en.txt", Bytes(Source({{238, "Zurück"}, {5, "a|b\\nc"}})));
    // Starts with a UTF-8 byte order mark, which must be skipped or the first id would not read as
    // a number.
    WriteFile(root + "/cn.txt", Bytes("\xEF\xBB\xBF" + Source({{238, "确定 0|"}})));
    ASSERT_EQ(RunCommand(kLang + " " + root + "/en.txt " + root + "/en.lang", root).status, 0);
    RunResult cn = RunCommand(kLang + " --glyphs " + root + "/glyphs.txt " + root + "/cn.txt " + root + "/cn.lang", root);
    ASSERT_EQ(cn.status, 0) << cn.err;

    char* texts[StringInGame::kTextCount] = {};
    std::vector<uint8_t> en = ReadFile(root + "/en.lang");
    ASSERT_EQ(LangFile::Parse(en.data(), static_cast<int>(en.size()), false, texts, StringInGame::kTextCount, nullptr),
              StringInGame::kTextCount);
    EXPECT_STREQ(texts[238], "Zurück");
    // The narrow build copies the break mark and the backslash sequence unchanged; replacing them
    // by codes belongs to the glyph build.
    EXPECT_STREQ(texts[5], "a|b\\nc");
    EXPECT_STREQ(texts[0], "");

    std::vector<uint8_t> wide = ReadFile(root + "/cn.lang");
    ASSERT_EQ(LangFile::Parse(wide.data(), static_cast<int>(wide.size()), true, texts, StringInGame::kTextCount, nullptr),
              StringInGame::kTextCount);
    // Glyphs: ! 0-9 \ | n V . 确 定 are 1 to 18; a code is glyph + 2 and a blank is 1.
    const auto* ok = reinterpret_cast<const uint16_t*>(texts[238]);
    // Traced by that rule: 确 is glyph 17 and gives 19, 定 gives 20, the blank 1, the digit 0 is
    // glyph 2 and gives 4, | is glyph 13 and gives 15, and 0 ends the text.
    std::vector<uint16_t> expected = {19, 20, 1, 4, 15, 0};
    EXPECT_EQ(std::vector<uint16_t>(ok, ok + 6), expected);
}

TEST(LangTool, RefusesSourcesTheGameCouldNotShow) {
    ScratchFolders folders;
    std::string root = folders.Root();
    WriteFile(root + "/glyphs.txt", Bytes(kGlyphs));
    // A valid source with every id. The cases break it in one place each, by cutting off the last
    // line, adding a line or replacing a text.
    std::string full = Source({});
    // The last valid id, kept as text because it is both searched for in the source and expected
    // in the messages.
    const std::string kLast = std::to_string(StringInGame::kTextCount - 1);
    struct Case {
        const char* what;
        std::string source;
        bool glyphs;
        std::string message;
    } cases[] = {
        {"missing id", full.substr(0, full.rfind(kLast + "\t")), false, "the first is " + kLast},
        {"repeated id", full + "7\tagain\n", false, "already appears"},
        {"id beyond the table", full + std::to_string(StringInGame::kTextCount) + "\tx\n", false, "beyond " + kLast},
        {"no tab", full + "12 x\n", false, "id<TAB>text"},
        {"bad UTF-8", Source({{3, "a\xC3"}}), false, "invalid UTF-8"},
        {"beyond the bitmap fonts", Source({{3, "\xE2\x80\xA6"}}), false, "U+2026"},
        {"control character", Source({{3, "a\x01"}}), false, "control"},
        {"short version", Source({{261, "V 1.0"}}), false, "version"},
        {"no glyph", Source({{3, "确认"}}), true, "U+8BA4"},
        {"short version in glyphs", Source({{261, "V.0"}}), true, "version"},
    };
    for (const Case& c : cases) {
        WriteFile(root + "/in.txt", Bytes(c.source));
        // Without the option the tool checks against the 8-bit fonts, with it against the list, so
        // the option decides which of the two sets of rules a case meets.
        std::string glyphs = c.glyphs ? " --glyphs " + root + "/glyphs.txt" : "";
        RunResult run = RunCommand(kLang + glyphs + " " + root + "/in.txt " + root + "/out.lang", root);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(Lines(run.err), 1) << c.what << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << "\n" << run.err;
        // All cases write to the same name, so a file left by one of them would fail this check
        // from then on.
        EXPECT_FALSE(std::filesystem::exists(root + "/out.lang")) << c.what;
    }
}

TEST(GlyphList, HandsTheSameCodesToTextAndFontTools) {
    ScratchFolders folders;
    std::string path = folders.Root() + "/glyphs.txt";
    WriteFile(path, Bytes(kGlyphs));
    CGlyphList list;
    std::string error;
    ASSERT_TRUE(list.Load(path, error)) << error;
    // The list holds 18 characters, and the unused glyph 0 is counted as well.
    EXPECT_EQ(list.GetGlyphCount(), 19);  // glyph 0 is never used
    EXPECT_EQ(list.FindGlyph(U'!'), 1);
    EXPECT_EQ(list.GetCode(U' '), 1);
    EXPECT_EQ(list.GetCode(U'!'), 3);
    EXPECT_EQ(list.GetCode(U'确'), 19);
    // Code 0 stands for a character the list lacks; it is also the terminator, so it can never be
    // a character's code.
    EXPECT_EQ(list.GetCode(U'x'), 0);
    uint8_t map[256];
    // The byte map holds glyph numbers and not codes: | is 13 here, while its code in a text is
    // 15.
    list.GetByteMap(map);
    EXPECT_EQ(map['|'], 13);
    EXPECT_EQ(map['\\'], 12);
    EXPECT_EQ(map['n'], 14);
    EXPECT_EQ(map['x'], 0);

    // Puts 300 characters, U+4E00 to U+4F2B, before the ASCII ones, which then get numbers above
    // 300 that no entry of a byte map can hold. Each takes three bytes in UTF-8, and substr cuts
    // those out of the description.
    std::string late = "#\n";
    for (int i = 0; i < 300; ++i)
        late += DescribeChar(0x4E00 + static_cast<char32_t>(i)).substr(8, 3);
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"space", "|\\n a\n", "spaces"},
        {"twice", "|\\nn\n", "twice"},
        {"no break mark", "\\n\n", "must be listed"},
        {"late ASCII", late + "|\\n\n", "first 255"},
        {"bad UTF-8", "|\\n\xC3\n", "UTF-8"},
    };
    for (const Case& c : cases) {
        WriteFile(path, Bytes(c.text));
        // A new list for each case, so nothing loaded from an earlier text can influence the
        // result.
        CGlyphList bad;
        EXPECT_FALSE(bad.Load(path, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}
