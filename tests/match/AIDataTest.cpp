// The three AI data files: the built files parse with their byte orders, files of a wrong size are
// refused with empty tables, the formations' lines agree with the line-up's position flags and a family's
// formations read apart in the menus, the aidata tool builds and dumps, and the readers' fuzz target replays.
#include "tests/support/BuildPaths.h"
#include "AIDataFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include "core/ResFileWriter.h"
#include "data/PositionGroups.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Checks the three AI data readers from inside the process and from the outside. Inside, a test
// takes a built file as bytes, sets some of them, wraps them in a CMemoryStream, hands that to a
// CAIData reader, and compares the reader's answer and the tables with what those bytes must give.
// The aidata and matchsim tests run the built programs on files in a temporary directory and judge
// exit code and output. The tests share only the built files, which are read and not written, and
// the C random generator, which is seeded before use. The fuzz entry has C linkage, so the linker
// matches it by name alone and will not notice a wrong parameter list.
extern "C" int AIDataFuzzOne(const uint8_t* data, size_t size);

TEST(AIDataFiles, BuiltFilesHaveTheirSizesAndParse) {
    // The total is 20 header bytes and 24 formations of 3066 bytes: a 6-byte name, 10 base slots
    // of 6 bytes, and 50 blocks of 10 such slots. A file that cannot be opened reads as no bytes,
    // so it fails here with size 0.
    EXPECT_EQ(AIDataFiles::Bytes(AIData::kFormName).size(), 73604u);
    EXPECT_EQ(AIDataFiles::Bytes(AIData::kTacticName).size(), 168u);
    EXPECT_EQ(AIDataFiles::Bytes(AIData::kAIName).size(), 634u);
    auto data = std::make_unique<CAIData>();
    ASSERT_TRUE(AIDataFiles::Read(*data));
    for (int f = 0; f < AIData::kFormations; ++f)
        ASSERT_NE(data->Formations().Get(f), nullptr) << f;
    // The grid lines rise, and the special support positions start empty.
    for (int i = 1; i < 4; ++i) {
        // Each line is compared with the one before it, so the loop starts at 1; the built columns
        // are -320, -112, 112, 320.
        EXPECT_GT(data->GetColumnGridLine(i), data->GetColumnGridLine(i - 1));
        EXPECT_GT(data->GetRowGridLine(i), data->GetRowGridLine(i - 1));
    }
    EXPECT_EQ(data->SupportX(8, 7), CAIData::kEmptySupportX);
    EXPECT_EQ(data->SupportZ(0, 0), CAIData::kEmptySupportZ);
}

// form.bin's grid lines are little-endian int16, ai.bin's 32-bit values big-endian, every byte signed.
TEST(AIDataFiles, ByteOrdersAndSignedBytes) {
    // The test changes its own copy in memory. The values put in must still pass the reader's
    // range checks, or the whole file would be refused and no byte order could be seen.
    std::vector<uint8_t> form = AIDataFiles::Bytes(AIData::kFormName);
    ASSERT_EQ(form.size(), static_cast<size_t>(AIData::kFormSize));
    // The low byte comes first: D4 FE is 0xFED4, which is 65236 unsigned and 65236 - 65536 = -300
    // signed. It still lies below the next row line, -64, so the lines go on rising.
    form[4] = 0xD4;
    form[5] = 0xFE; // row line 0 = -300
    form[12] = 0x00;
    form[13] = 0xFF; // column line 0 = -256
    // 20 skips the header and 66 skips the formation's name and base slots, which leads to the
    // first byte of its first block. 0xF3 is 243, and 243 - 256 = -13; read as unsigned it would
    // be far outside the cell range.
    form[20 + 66] = 0xF3; // formation 0, block 0, slot 1: gx -13
    auto data = std::make_unique<CAIData>();
    CMemoryStream f(form.data(), static_cast<int>(form.size()));
    ASSERT_TRUE(data->ReadFormations(f, "form.bin"));
    EXPECT_EQ(data->GetRowGridLine(0), -300);
    EXPECT_EQ(data->GetColumnGridLine(0), -256);
    EXPECT_EQ(data->Situation(0, 0, 1).gx, -13);

    std::vector<uint8_t> ai = AIDataFiles::Bytes(AIData::kAIName);
    ASSERT_EQ(ai.size(), static_cast<size_t>(AIData::kAISize));
    ai[0] = 0xFF;                  // byte at 0: -1
    // The high byte comes first: 00 00 01 02 is 1 * 256 + 2 = 258. Neither 6 nor 138 is a multiple
    // of four, so these values must be put together from bytes and not read through an int
    // pointer.
    ai[6] = 0x00, ai[7] = 0x00, ai[8] = 0x01, ai[9] = 0x02; // int at 6: 258
    ai[138] = 0xFF, ai[139] = 0xFF, ai[140] = 0xFF, ai[141] = 0xFE; // int at 138: -2
    ai[608] = 0xF6;                // byte at 608: -10
    CMemoryStream a(ai.data(), static_cast<int>(ai.size()));
    ASSERT_TRUE(data->ReadAI(a, "ai.bin"));
    EXPECT_EQ(data->Value(0), -1);
    EXPECT_EQ(data->Value(6), 258);
    EXPECT_EQ(data->Value(7), 0) << "no value starts inside another";
    EXPECT_EQ(data->Value(138), -2);
    EXPECT_EQ(data->Value(608), -10);
    // Writing the tables back must give all 634 bytes again, including those the match does not
    // read, so the reader has to keep these too.
    EXPECT_EQ(data->WriteAI(), ai);
}

// One field of a built file set out of its documented range: the whole file is refused and its tables
// stay empty; a value the match does not read may hold anything.
TEST(AIDataFiles, AFileWithOneValueOutOfRangeIsRefusedWhole) {
    // The enumerators are byte counts as well as tags: the bounds check below adds the width to
    // the offset.
    enum Width { kByte = 1, kShortLE = 2, kIntBE = 4 };
    // F is 2 unread bytes, 2 line counts and 8 two-byte grid lines. As an example, F + 23 * Size +
    // 6 + 9 * 6 is 20 + 70518 + 60 = 70598, the first byte of base slot 10 in the last formation.
    constexpr int F = 20, Size = AIData::kFormationSize; // first formation, and each one's size
    // The offset counts from the start of the file. Several limits are tried from both sides: the
    // short-pass band starts at 16, so an end of 16 is refused and 17 is taken, and the long-pass
    // band may end at 1280 but not at 1281.
    struct Case {
        const char* what;
        const char* file;
        int offset;
        Width width;
        int value;
        bool accepted;
    } cases[] = {
        {"row-line count 5", AIData::kFormName, 2, kByte, 5, false},
        {"column-line count -1", AIData::kFormName, 3, kByte, -1, false},
        {"a row line past the touch line", AIData::kFormName, 4, kShortLE, -400, false},
        {"column lines that do not rise", AIData::kFormName, 14, kShortLE, -320, false},
        {"a letter in a formation name", AIData::kFormName, F, kByte, 'x', false},
        {"a name of eleven outfield players", AIData::kFormName, F + 5 * Size, kByte, '9', false},
        {"a base cell beyond the goal line", AIData::kFormName, F + 23 * Size + 6 + 9 * 6, kByte, 17, false},
        {"a negative zone extent", AIData::kFormName, F + 6 + 3, kByte, -1, false},
        {"a block cell beyond the touch line", AIData::kFormName, F + 66 + 49 * 60 + 9 * 6 + 1, kByte, -11, false},
        {"the file's last byte", AIData::kFormName, AIData::kFormSize - 1, kByte, 11, false},
        {"the unread first two bytes", AIData::kFormName, 0, kByte, -128, true},
        {"a block cell at the edge of its range", AIData::kFormName, F + 66 + 6, kByte, -16, true},
        {"mentality 5", AIData::kTacticName, 0, kByte, 5, false},
        {"tactic value 15 at 7", AIData::kTacticName, 4, kByte, 7, false},
        {"tactic value 18 at -1", AIData::kTacticName, 5, kByte, -1, false},
        {"the last row's tactic value 1 at 3", AIData::kTacticName, AIData::kTacticSize - 1, kByte, 3, false},
        {"a field-area limit of 17 cells", AIData::kAIName, 0, kByte, 17, false},
        {"a negative corridor ring", AIData::kAIName, 6, kIntBE, -1, false},
        {"a dribble rating of 101", AIData::kAIName, 38, kByte, 101, false},
        {"an angle past a full turn", AIData::kAIName, 60, kIntBE, 65536, false},
        {"a pass score of 1001", AIData::kAIName, 138, kIntBE, 1001, false},
        {"the last support distance", AIData::kAIName, 552, kIntBE, -1, false},
        {"a goal-kick band beyond 1280", AIData::kAIName, 440, kIntBE, 1281, false},
        {"a cell shift of -17", AIData::kAIName, 610, kByte, -17, false},
        {"the last pressing percentage", AIData::kAIName, 630, kByte, 101, false},
        {"an unread byte", AIData::kAIName, 184, kByte, 127, true},
        {"an unread 32-bit value", AIData::kAIName, 352, kIntBE, -5, true},
        {"a pass score of -1000", AIData::kAIName, 138, kIntBE, -1000, true},
        {"a short-pass band that ends where it starts", AIData::kAIName, 468, kIntBE, 16, false},
        {"a reversed short-pass band", AIData::kAIName, 468, kIntBE, 0, false},
        {"a reversed long-pass band", AIData::kAIName, 500, kIntBE, 100, false},
        {"a long-pass band past 1280", AIData::kAIName, 500, kIntBE, 1281, false},
        {"a short-pass band one unit wide", AIData::kAIName, 468, kIntBE, 17, true},
        {"a long-pass band to 1280", AIData::kAIName, 500, kIntBE, 1280, true},
    };
    for (const Case& c : cases) {
        // The bytes are read afresh for each case, so the one changed field is the only possible
        // reason for a refusal.
        std::vector<uint8_t> bytes = AIDataFiles::Bytes(c.file);
        // The field's last byte must lie inside the file. For the last byte of form.bin this is
        // 73604 > 73603 + 1 - 1.
        ASSERT_GT(bytes.size(), static_cast<size_t>(c.offset + c.width - 1)) << c.what;
        if (c.width == kByte)
            bytes[c.offset] = static_cast<uint8_t>(c.value);
        else if (c.width == kShortLE)
            ByteOrder::PutShortLE(&bytes[c.offset], c.value);
        else
            ByteOrder::PutIntBE(&bytes[c.offset], c.value);
        auto data = std::make_unique<CAIData>();
        // The tables are filled first, so that finding them empty afterwards shows that the
        // refused read cleared them and not that they were never filled.
        ASSERT_TRUE(AIDataFiles::Read(*data)) << "the tables are full before: " << c.what;
        CMemoryStream in(bytes.data(), static_cast<int>(bytes.size()));
        // Comparing c.file directly would compare addresses; a std::string compares the text.
        const std::string file = c.file;
        if (file == AIData::kFormName) {
            EXPECT_EQ(data->ReadFormations(in, c.file), c.accepted) << c.what;
            // One flag serves for the answer and the tables: the entries looked at are non-zero in
            // the built files, so zero or null can only mean empty. An accepted case must leave
            // them filled.
            EXPECT_EQ(data->Formations().Get(0) != nullptr, c.accepted) << c.what;
            EXPECT_EQ(data->GetColumnGridLine(3) != 0, c.accepted) << c.what;
        } else if (file == AIData::kTacticName) {
            EXPECT_EQ(data->ReadTactics(in, c.file), c.accepted) << c.what;
            EXPECT_EQ(data->GetDefaultTactic(0, 0) != 0, c.accepted) << c.what;
        } else {
            EXPECT_EQ(data->ReadAI(in, c.file), c.accepted) << c.what;
            EXPECT_EQ(data->Value(6) != 0, c.accepted) << c.what;
        }
    }

    // Random bytes of each file's size are never taken for data.
    srandom(74);
    for (int round = 0; round < 20; ++round)
        for (const char* file : {AIData::kFormName, AIData::kTacticName, AIData::kAIName}) {
            // The size is the right one, so a refusal has to come from the range checks and not
            // from the size check.
            std::vector<uint8_t> bytes(AIDataFiles::Bytes(file).size());
            for (uint8_t& b : bytes)
                b = static_cast<uint8_t>(random());
            auto data = std::make_unique<CAIData>();
            CMemoryStream in(bytes.data(), static_cast<int>(bytes.size()));
            const std::string name = file;
            const bool read = name == AIData::kFormName    ? data->ReadFormations(in, file)
                              : name == AIData::kTacticName ? data->ReadTactics(in, file)
                                                            : data->ReadAI(in, file);
            EXPECT_FALSE(read) << file << " round " << round;
        }
}

TEST(AIDataFiles, WrongSizesAreRefusedAndLeaveEmptyTables) {
    // One object serves all the cases. The first refusal by each reader has to clear full tables;
    // the later ones must leave them empty.
    auto data = std::make_unique<CAIData>();
    ASSERT_TRUE(AIDataFiles::Read(*data));
    struct Case {
        const char* name;
        int size;
    } cases[] = {
        {AIData::kFormName, 0},       {AIData::kFormName, 73603},   {AIData::kFormName, 73605},
        {AIData::kTacticName, 167},   {AIData::kTacticName, 169},   {AIData::kAIName, 0},
        {AIData::kAIName, 633},       {AIData::kAIName, 635},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(static_cast<size_t>(c.size), 0x11);
        CMemoryStream in(bytes.data(), c.size);
        const std::string name = c.name;
        if (name == AIData::kFormName) {
            EXPECT_FALSE(data->ReadFormations(in, c.name)) << c.size;
            EXPECT_EQ(data->Formations().Get(0), nullptr);
            EXPECT_EQ(data->GetColumnGridLine(3), 0);
            EXPECT_EQ(data->Situation(0, 49, 10).gx, 0);
        } else if (name == AIData::kTacticName) {
            EXPECT_FALSE(data->ReadTactics(in, c.name)) << c.size;
            EXPECT_EQ(data->GetDefaultTactic(0, 0), 0);
        } else {
            EXPECT_FALSE(data->ReadAI(in, c.name)) << c.size;
            EXPECT_EQ(data->Value(0), 0);
            EXPECT_EQ(data->Value(608), 0);
        }
    }
}

// The first two digits count defenders and midfielders; every formation's slots stand where the
// line-up's position flags put a player of that line, and no two base cells coincide.
TEST(AIDataFiles, FormationsAgreeWithTheLineUpsPositionFlags) {
    auto data = std::make_unique<CAIData>();
    ASSERT_TRUE(AIDataFiles::Read(*data));
    CTeam team;
    // The team is given the table's address, so data is declared first and destroyed last.
    team.SetFormationTable(&data->Formations());
    for (int f = 0; f < AIData::kFormations; ++f) {
        const _TeamFormation* h = data->Formations().Get(f);
        ASSERT_NE(h, nullptr);
        int digits = 0;
        // Defenders() and Midfielders() stand for the first two digits, so the sum goes on from
        // the third. For 442000 it is 4 + 4 + 2 + 0 + 0 + 0 = 10.
        for (int k = 2; k < 6; ++k)
            digits += h->name[k] - '0';
        EXPECT_EQ(h->Defenders() + h->Midfielders() + digits, 10) << f;
        team.LoadFormationInfo(f);
        // The flags are indexed by slot number, and entry 0 is not checked. The record's own slot
        // array starts with slot 1 at index 0, hence the s - 1 and o - 1 below.
        int flags[11];
        data->Formations().GetSlotPositions(f, flags);
        for (int s = 1; s <= 10; ++s) {
            const int base = PositionGroups::BaseFromDetail(flags[s]);
            const int line = team.SlotFormation(s).line;
            // The three masks share no bit, so a flag of one line cannot pass for another. A line
            // other than 1 or 2 gets the last mask.
            const int expected = line == 1 ? 0x403E : line == 2 ? 0x3C0 : 0xBC00;
            EXPECT_EQ(base, expected) << "formation " << f << " slot " << s;
            for (int o = 1; o < s; ++o)
                EXPECT_FALSE(h->slot[o - 1][0] == h->slot[s - 1][0] && h->slot[o - 1][1] == h->slot[s - 1][1])
                    << "formation " << f << " slots " << o << " and " << s;
        }
    }
}

// The formation menus list a family's three formations by their first four digits: no two of one family
// may read alike, or the drop-down offers two shapes under one name.
TEST(AIDataFiles, EachFamilysFormationsReadApartInTheMenus) {
    auto data = std::make_unique<CAIData>();
    ASSERT_TRUE(AIDataFiles::Read(*data));
    // Family 0 is formations 0 to 2 and family 7 is 21 to 23, with three pairs to compare in each.
    // The same four digits in two different families are allowed.
    for (int family = 0; family < AIData::kFormations / 3; ++family)
        for (int a = family * 3; a < family * 3 + 3; ++a)
            for (int b = a + 1; b < family * 3 + 3; ++b) {
                const _TeamFormation* fa = data->Formations().Get(a);
                const _TeamFormation* fb = data->Formations().Get(b);
                ASSERT_TRUE(fa && fb);
                // Only four of the six digits count: 442000 and 442010 would both read 4420 and
                // fail here.
                EXPECT_NE(std::string(fa->name, 4), std::string(fb->name, 4)) << "formations " << a << " and " << b;
            }
}

TEST(AIDataTool, DumpPrintsEveryRecordThroughTheReaders) {
    struct Case {
        const char* name;
        size_t lines;
        const char* first;
    } cases[] = {
        {"form.bin", 1 + 24 * (10 + 500), "grid rows=4,-208,-64,64,208 columns=4,-320,-112,112,320"},
        {"formationtactic.bin", 24, "tactic 0 "},
        {"ai.bin", 0, "value 0 8"},
    };
    // form.bin must give 1 + 24 * 510 = 12241 lines. A count of 0 in the table means that the
    // number of lines is not checked, only the first one.
    for (const Case& c : cases) {
        std::string out;
        ASSERT_EQ(RunToolAt(ELEVEN_AIDATA_TOOL, std::string("dump ") + ELEVEN_AI_BUILT + "/" + c.name, out), 0)
            << c.name;
        const std::vector<std::string> lines = OutputLines(out);
        ASSERT_FALSE(lines.empty());
        if (c.lines) {
            EXPECT_EQ(lines.size(), c.lines) << c.name;
        }
        // With position 0, rfind can match only at the start of the line, so this is a prefix
        // test.
        EXPECT_EQ(lines[0].rfind(c.first, 0), 0u) << lines[0];
    }
}

TEST(AIDataTool, RefusesBadSourcesAndFiles) {
    const TempDir temp("aidata-test");
    const std::filesystem::path& dir = temp.path();
    const struct {
        const char* text;
    } sources[] = {
        {"formation 0 44200\n"},                 // a name of five digits
        {"value 7 1\n"},                         // no value starts at 7
        {"value 0 300\n"},                       // a byte out of range
        {"formation 0 442000\nslot 2 0 0 1 1 1 1\n"}, // slots out of order
        {"grid rows 4 10 5 20 30\n"},            // falling lines
    };
    std::string out;
    for (const auto& s : sources) {
        const std::filesystem::path src = dir / "ai.txt";
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before the tool opens it.
        std::ofstream(src) << s.text;
        EXPECT_EQ(RunToolAt(ELEVEN_AIDATA_TOOL, "build " + src.string() + " " + dir.string(), out), 1) << s.text;
    }
    // The real source builds; with one value set out of the range the game accepts, it does not.
    EXPECT_EQ(RunToolAt(ELEVEN_AIDATA_TOOL, std::string("build ") + ELEVEN_AI_SOURCE + " " + dir.string(), out), 0);
    // The difficulty table is the game's own: a source that still gives one of its rows is refused, not
    // built with the row left out.
    const struct {
        const char* extra;
        const char* told; // the reason, told without --verbose
    } extras[] = {{"value 38 101\n", "refused: "}, {"difficulty 439 10 60 70 85 90 90\n", "unknown line 'difficulty'"}};
    for (const auto& [extra, told] : extras) {
        std::ifstream real(ELEVEN_AI_SOURCE);
        std::stringstream text;
        // The added line follows the whole real source, which has just built without it, so it
        // alone causes the refusal.
        text << real.rdbuf() << extra;
        const std::filesystem::path src = dir / "ai-out-of-range.txt";
        std::ofstream(src) << text.str();
        // A directory of its own is needed: the good build has already put an ai.bin into dir, and
        // the check that nothing was written would find that one.
        const std::filesystem::path outDir = dir / "refused";
        std::filesystem::create_directories(outDir);
        std::string err;
        EXPECT_EQ(RunToolSplit(ELEVEN_AIDATA_TOOL, "build " + src.string() + " " + outDir.string(), out, err), 1)
            << extra;
        EXPECT_NE(err.find(told), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists(outDir / AIData::kAIName)) << "nothing is written: " << extra;
    }
    // A file the match refuses is dumped as one line naming why, and nothing else.
    std::vector<uint8_t> form = ReadFileBytes(dir / AIData::kFormName);
    ASSERT_GT(form.size(), 20u);
    // Byte 20 is the first digit of formation 0's name, and 48..57 in the expected message are the
    // codes of '0' to '9'.
    form[20] = 127; // a formation name's digit
    WriteFileBytes(dir / AIData::kFormName, form);
    std::filesystem::resize_file(dir / "ai.bin", 600);
    const struct {
        const char* file;
        const char* told;
    } refused[] = {{"ai.bin", "ai.bin refused: 600 bytes where 634 were expected\n"},
                   {"form.bin", "is 127, outside 48..57"}};
    for (const auto& r : refused) {
        std::string err;
        EXPECT_EQ(RunToolSplit(ELEVEN_AIDATA_TOOL, "dump " + (dir / r.file).string(), out, err), 1) << r.file;
        EXPECT_EQ(out, "") << r.file;
        // Exactly one newline means one line of explanation; the check above makes sure that no
        // part of a dump came out first.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(r.told), std::string::npos) << err;
    }
    // An unknown command exits with 2, which callers can tell from the 1 of refused input.
    EXPECT_EQ(RunToolAt(ELEVEN_AIDATA_TOOL, "frobnicate", out), 2);
}

TEST(AIDataFuzz, ReplaysRandomAndExactSizedInputs) {
    srandom(25);
    // The list holds the right size of each of the three files with one byte less and one more.
    // Nothing is asserted on the result: the test passes when the calls return without a crash.
    for (size_t size : {size_t{0}, size_t{1}, size_t{167}, size_t{168}, size_t{169}, size_t{633}, size_t{634},
                        size_t{635}, size_t{895}, size_t{896}, size_t{897}, size_t{73603}, size_t{73604},
                        size_t{73605}}) {
        std::vector<uint8_t> input(size);
        for (uint8_t& b : input)
            b = static_cast<uint8_t>(random());
        AIDataFuzzOne(input.data(), input.size());
    }
    // No input at all arrives as a null pointer with size 0, which the target must take without
    // reading through it.
    AIDataFuzzOne(nullptr, 0);
    // Random bytes of the right size are stopped by the range checks; the built file can be read
    // to its end.
    const std::vector<uint8_t> form = AIDataFiles::Bytes(AIData::kFormName);
    AIDataFuzzOne(form.data(), form.size());
}

// A res.pak whose form.bin has the wrong size: the device refuses it and matchsim exits with 1.
TEST(AIDataTool, MatchSimRefusesAPackWithAWrongSizedFile) {
    const TempDir temp("aidata-pack");
    const std::filesystem::path& dir = temp.path();
    CResFileWriter writer(0);
    std::string error;
    // Only this entry is wrong, 100 bytes where 73604 are expected. The other two are the built
    // files, so they cannot be the reason for the exit code.
    ASSERT_TRUE(writer.Add(AIData::kFormName, std::vector<uint8_t>(100, 1), error)) << error;
    ASSERT_TRUE(writer.Add(AIData::kTacticName, AIDataFiles::Bytes(AIData::kTacticName), error)) << error;
    ASSERT_TRUE(writer.Add(AIData::kAIName, AIDataFiles::Bytes(AIData::kAIName), error)) << error;
    // The three entries hold 100 + 168 + 634 = 902 bytes, which leaves ample room for the pack's
    // own data. A real form.bin would need a much larger buffer.
    std::vector<uint8_t> pack(4096);
    CMemoryStream out(pack.data(), static_cast<int>(pack.size()));
    ASSERT_TRUE(writer.Write(out, error)) << error;
    // The stream's position is the end of what was written; without the cut the file would carry
    // the unused rest of the buffer.
    pack.resize(static_cast<size_t>(out.GetPosition()));
    std::ofstream(dir / "res.pak", std::ios::binary).write(reinterpret_cast<const char*>(pack.data()),
                                                            static_cast<std::streamsize>(pack.size()));
    // The database pack is supplied intact, so that its absence cannot be what makes matchsim
    // fail.
    std::filesystem::copy_file(std::filesystem::path(ELEVEN_AI_BUILT) / ".." / ".." / "assets" / "res_db.pak",
                               dir / "res_db.pak");
    // The trailing underscore is needed because stdout may be a macro.
    std::string stdout_;
    EXPECT_EQ(RunToolAt(ELEVEN_MATCHSIM_TOOL, "--ticks 1 --assets " + dir.string(), stdout_), 1);
    EXPECT_TRUE(stdout_.empty());
}
