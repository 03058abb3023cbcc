// Byte streams: byte orders, bounds of memory and file streams, open flags and the folder rule.
#include "core/FileStream.h"
#include "core/MemoryStream.h"
#include "core/RawFile.h"
#include "tests/core/CoreFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace {

// Checks that values pass through memory and file streams in the right byte order, and that
// running out of bytes gives zeros and a lasting short mark instead of stray data. Two tables of
// cases drive the value readers and writers, and the same case runs on a CMemoryStream and on a
// CFileStream through the common CStream interface. The later tests cover seeking, closing, open
// flags, the rule that picks a folder from a file name, and the replacement of a whole file. Tests
// that touch the disk create ScratchFolders first, because names resolve into its data and assets
// folders.
struct ReadCase {
    std::vector<uint8_t> bytes;
    const char* op;
    // Wide enough to hold both -1 and 4294967295, so signed and unsigned readers compare without
    // wrapping.
    long long expected;
};

// The return widens the reader's own type, so a signed result keeps its sign. A name that matches
// no branch falls through to ReadUIntBE, so a misspelt op in the table would run that reader.
long long ReadBy(CStream& s, const std::string& op) {
    if (op == "Byte") return s.ReadByte();
    if (op == "UByte") return s.ReadUByte();
    if (op == "ShortLE") return s.ReadShortLE();
    if (op == "UShortLE") return s.ReadUShortLE();
    if (op == "IntLE") return s.ReadIntLE();
    if (op == "UIntLE") return s.ReadUIntLE();
    if (op == "ShortBE") return s.ReadShortBE();
    if (op == "UShortBE") return s.ReadUShortBE();
    if (op == "IntBE") return s.ReadIntBE();
    return s.ReadUIntBE();
}

// The same bytes appear under several readers to separate order from sign: 00 80 read low byte
// first is 0x8000, which is -32768 as a signed short and 32768 as an unsigned one.
const ReadCase kReadCases[] = {
    {{0xFF, 0x7F}, "ShortLE", 32767},
    {{0x00, 0x80}, "ShortLE", -32768},
    {{0x00, 0x80}, "UShortLE", 32768},
    {{0x80, 0x00}, "ShortBE", -32768},
    {{0x80, 0x00}, "UShortBE", 32768},
    {{0x00, 0x00, 0x00, 0x01}, "IntBE", 1},
    {{0x00, 0x00, 0x00, 0x01}, "IntLE", 1 << 24},
    {{0xFF, 0xFF, 0xFF, 0xFF}, "IntLE", -1},
    {{0xFF, 0xFF, 0xFF, 0xFF}, "UIntLE", 4294967295LL},
    {{0xFF, 0xFF, 0xFF, 0xFF}, "UIntBE", 4294967295LL},
    {{0x80}, "Byte", -128},
    {{0x80}, "UByte", 128},
    {{0x12, 0x34, 0x56, 0x78}, "UIntBE", 0x12345678},
};

struct WriteCase {
    std::function<void(CStream&)> write;
    std::vector<uint8_t> expected;
};

// Values wider than the field lose their high bits: 0x12345 written as a short keeps 0x2345,
// giving 23 45 high byte first and 45 23 low byte first, and 0x1FF written as a byte keeps FF.
const WriteCase kWriteCases[] = {
    {[](CStream& s) { s.WriteShortBE(0x12345); }, {0x23, 0x45}},
    {[](CStream& s) { s.WriteShortLE(0x12345); }, {0x45, 0x23}},
    {[](CStream& s) { s.WriteIntLE(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
    {[](CStream& s) { s.WriteIntBE(0x01020304); }, {0x01, 0x02, 0x03, 0x04}},
    {[](CStream& s) { s.WriteByte(0x1FF); }, {0xFF}},
};

} // namespace

TEST(Stream, ValueReadersFollowTheirByteOrderInBothStreams) {
    ScratchFolders folders;
    for (const ReadCase& c : kReadCases) {
        // The case is const, while the stream is given a writable buffer, so it works on a copy.
        std::vector<uint8_t> bytes = c.bytes;
        CMemoryStream memory(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_EQ(ReadBy(memory, c.op), c.expected) << c.op;
        EXPECT_EQ(memory.GetPosition(), static_cast<int>(bytes.size())) << c.op;
        // Reading exactly up to the last byte must not count as running short; the mark is for
        // bytes that were missing.
        EXPECT_FALSE(memory.RanShort()) << c.op;

        WriteFile(folders.Data("value"), c.bytes);
        CFileStream file;
        ASSERT_TRUE(file.Open("value", kFileRead));
        EXPECT_EQ(ReadBy(file, c.op), c.expected) << c.op;
        EXPECT_FALSE(file.RanShort()) << c.op;
    }
}

TEST(Stream, ValueWritersTakeTheLowBitsInTheirByteOrder) {
    ScratchFolders folders;
    for (const WriteCase& c : kWriteCases) {
        // Longer than the longest expected output of 4 bytes, so the position afterwards is the
        // number of bytes written and not a limit that was hit.
        uint8_t buffer[8] = {};
        CMemoryStream memory(buffer, sizeof(buffer));
        c.write(memory);
        ASSERT_EQ(memory.GetPosition(), static_cast<int>(c.expected.size()));
        EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + c.expected.size()), c.expected);

        CFileStream file;
        ASSERT_TRUE(file.Open("written", kFileWrite));
        c.write(file);
        // Closed before the file is read back, so that the bytes written are on disk and not still
        // in a buffer.
        file.Close();
        EXPECT_EQ(ReadFile(folders.Data("written")), c.expected);
    }
}

TEST(MemoryStream, ReadsPastTheEndYieldZerosAndMarkTheStreamShort) {
    uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    CMemoryStream s(bytes, sizeof(bytes));
    EXPECT_EQ(s.ReadIntLE(), 0x04030201);
    EXPECT_FALSE(s.RanShort());
    EXPECT_EQ(s.ReadIntLE(), 0x0605);  // two bytes left, the rest zero
    EXPECT_TRUE(s.RanShort());
    // The position stops at the end, 6, and does not move on by the full 4 bytes asked for.
    EXPECT_EQ(s.GetPosition(), 6);
    EXPECT_EQ(s.ReadUByte(), 0);

    CMemoryStream again(bytes, sizeof(bytes));
    uint8_t dst[10];
    // Filled with a value that is not zero, so the zeros checked below must come from Read itself.
    memset(dst, 0xAA, sizeof(dst));
    again.Skip(4);
    // After skipping 4 of 6 bytes two are left: Read returns 2, the count really copied, and
    // clears the other 8 bytes of the destination.
    EXPECT_EQ(again.Read(dst, 10), 2);
    EXPECT_EQ(dst[0], 5);
    EXPECT_EQ(dst[1], 6);
    for (int i = 2; i < 10; ++i)
        EXPECT_EQ(dst[i], 0) << i;
    EXPECT_TRUE(again.RanShort());
}

TEST(MemoryStream, WritesAndSeeksStayInsideTheBuffer) {
    uint8_t bytes[6] = {};
    uint8_t guard[2] = {0xAA, 0xAA};
    // The stream is told of 4 bytes although the array has 6, so a write past its end would show
    // up in bytes[4] without leaving the array.
    CMemoryStream s(bytes, 4);
    s.SetPosition(2);
    // Two bytes fit from position 2: 11 and 22 are stored, 33 and 44 are dropped, and the stream
    // is marked short.
    s.WriteIntBE(0x11223344);
    EXPECT_EQ(bytes[2], 0x11);
    EXPECT_EQ(bytes[3], 0x22);
    EXPECT_EQ(bytes[4], 0);  // past the stream's length
    EXPECT_TRUE(s.RanShort());
    EXPECT_EQ(guard[0], 0xAA);

    struct Case {
        std::function<bool(CStream&)> move;
        bool ok;
        int position;
    } cases[] = {
        {[](CStream& m) { return m.SetPosition(4); }, true, 4},
        {[](CStream& m) { return m.SetPosition(5); }, false, 4},
        {[](CStream& m) { return m.SetPosition(-1); }, false, 0},
        {[](CStream& m) { return m.Skip(3); }, true, 3},
        {[](CStream& m) { return m.Skip(-1); }, false, 0},
        {[](CStream& m) { return m.Skip(0x7FFFFFFF); }, false, 4},
    };
    // A refused move still moves, to the nearest end: 5 goes to 4, -1 goes to 0, and a skip by the
    // largest int stops at 4. Standing exactly at the end is allowed. A new stream for each case
    // starts again from position 0 with no mark.
    for (const Case& c : cases) {
        CMemoryStream m(bytes, 4);
        EXPECT_EQ(c.move(m), c.ok);
        EXPECT_EQ(m.GetPosition(), c.position);
        EXPECT_EQ(m.RanShort(), !c.ok);
    }
}

TEST(MemoryStream, CloseKeepsABorrowedBufferAndMayBeRepeated) {
    std::vector<uint8_t> bytes = {7, 8};
    {
        CMemoryStream s(bytes.data(), 2);
        s.Close();
        s.Close();
        // The length outlives Close although reading does not, so a length above zero does not
        // mean that bytes can still be read.
        EXPECT_EQ(s.GetLength(), 2);
        EXPECT_EQ(s.ReadUByte(), 0);  // nothing readable after Close
        EXPECT_TRUE(s.RanShort());
    }
    EXPECT_EQ(bytes[0], 7);
    // Built from a size, this stream has no buffer of the caller's; the second Close must find
    // nothing left to release.
    CMemoryStream owned(16);
    owned.Close();
    owned.Close();
    EXPECT_FALSE(owned.IsReadOnly());
}

TEST(FileStream, ShortReadsYieldZerosAndAreRemembered) {
    ScratchFolders folders;
    WriteFile(folders.Data("short"), {0x01, 0x02, 0x03});
    CFileStream s;
    ASSERT_TRUE(s.Open("short", kFileRead));
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s.ReadShortLE(), 0x0201);
    EXPECT_FALSE(s.RanShort());
    // The one byte left, 03, is the highest in big-endian order and the three missing ones count
    // as zero, hence 0x03000000.
    EXPECT_EQ(s.ReadIntBE(), 0x03000000);
    EXPECT_TRUE(s.RanShort());

    // A stream that was never opened behaves like one at its end: Read returns 0 and still clears
    // the destination.
    CFileStream closed;
    uint8_t b = 0xAA;
    EXPECT_EQ(closed.Read(&b, 1), 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(closed.ReadIntLE(), 0);
}

// The flags are bits. Bit 4 wins over the others, so 6 and 12 give "wb"; then bit 2 wins over 8,
// so 10 and 3 give "rb+"; 8 alone appends, and 0 or 1 only reads.
TEST(FileStream, FlagsChooseTheModeByPrecedence) {
    struct Case {
        int flags;
        const char* mode;
    } cases[] = {{6, "wb"}, {10, "rb+"}, {8, "ab"}, {0, "rb"}, {1, "rb"}, {3, "rb+"}, {12, "wb"}};
    for (const Case& c : cases)
        EXPECT_STREQ(CRawFile::ModeForFlags(c.flags), c.mode) << c.flags;

    ScratchFolders folders;
    WriteFile(folders.Data("f"), {1});
    CFileStream readOnly;
    ASSERT_TRUE(readOnly.Open("f", 1));
    EXPECT_TRUE(readOnly.IsReadOnly());
    CFileStream update;
    ASSERT_TRUE(update.Open("f", 3));
    EXPECT_FALSE(update.IsReadOnly());
}

TEST(RawFile, ClosedFileAndUnknownSeekOrigin) {
    CRawFile closed;
    EXPECT_EQ(closed.GetLength(), 0);
    EXPECT_EQ(closed.Close(), 0);

    ScratchFolders folders;
    WriteFile(folders.Data("seek"), {1, 2, 3, 4});
    CRawFile file;
    ASSERT_TRUE(file.Open("seek", kFileRead));
    ASSERT_TRUE(file.Seek(2, 0));
    // Origin 3 is none of the three standard seek origins; the call fails and leaves the position
    // where it was.
    EXPECT_FALSE(file.Seek(1, 3));
    EXPECT_EQ(file.GetPosition(), 2);
    EXPECT_EQ(file.GetLength(), 4);
    // Asked again after GetLength, because measuring the length must not disturb the place of a
    // reader halfway through the file.
    EXPECT_EQ(file.GetPosition(), 2);
    EXPECT_EQ(file.Close(), 0);
}

// A lower-case ".pak" anywhere in the name chooses the assets folder, which is why a.pakx goes
// there and RES.PAK does not. A ".." between separators of either kind gives an empty path, while
// ..a is an ordinary name.
TEST(RawFile, FolderRuleAndItsMappingOntoTheFolders) {
    struct Case {
        const char* name;
        const char* logical;
    } cases[] = {
        {"res.pak", "app/native/Data/res.pak"},
        {"touch_320_480.db", "app/native/Data/touch_320_480.db"},
        {"REPLAY.REC", "data/REPLAY.REC"},
        {"a.pakx", "app/native/Data/a.pakx"},
        {"RES.PAK", "data/RES.PAK"},
        {"text\\iPhone_euro_en.lang", "data/text\\iPhone_euro_en.lang"},
        {"../zqbsav", ""},
        {"menu\\..\\..\\res.pak", ""},
        {"..a", "data/..a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRawFile::FolderRulePath(c.name), c.logical) << c.name;

    ScratchFolders folders;
    struct MapCase {
        const char* logical;
        std::string path;
    } maps[] = {
        {"app/native/Data/res.pak", folders.Assets("res.pak")},
        {"/app/native/Data/logo.mov", folders.Assets("logo.mov")},
        {"data/zqbsav", folders.Data("zqbsav")},
        {"/etc/passwd", ""},
        {"Data/x", ""},
    };
    // The two prefixes are matched with their case, and one leading slash is accepted before
    // app/native/Data. An absolute path elsewhere or "Data/x" maps to an empty string.
    for (const MapCase& m : maps)
        EXPECT_EQ(CRawFile::MapPath(m.logical), m.path) << m.logical;
}

TEST(RawFile, OpensReachTheirFolders) {
    ScratchFolders folders;
    WriteFile(folders.Assets("res.pak"), Bytes("assets"));
    WriteFile(folders.Assets("logo.mov"), Bytes("video"));
    CFileStream pack;
    ASSERT_TRUE(pack.Open("res.pak", kFileRead));
    EXPECT_EQ(pack.GetLength(), 6);

    CFileStream save;
    ASSERT_TRUE(save.Open("zqbsav", kFileWrite));
    save.WriteIntBE(7);
    save.Close();
    EXPECT_EQ(ReadFile(folders.Data("zqbsav")).size(), 4u);

    // The working database copy is written and read in the writable folder, though its name holds
    // ".pak".
    CFileStream copy;
    ASSERT_TRUE(copy.OpenNewDB("res_new_db.pak", kFileWrite));
    copy.WriteByte(1);
    copy.Close();
    EXPECT_TRUE(std::filesystem::exists(folders.Data("res_new_db.pak")));
    EXPECT_FALSE(std::filesystem::exists(folders.Assets("res_new_db.pak")));
    CFileStream reread;
    EXPECT_TRUE(reread.OpenNewDB("res_new_db.pak", kFileRead));
    // The name would climb out of the writable folder to a pack that does exist, so the false
    // comes from the path and not from a missing file.
    EXPECT_FALSE(reread.OpenNewDB("../assets/res.pak", kFileRead));

    CRawFile video;
    // Takes a logical path with its folder prefix, unlike Open, which takes a bare name and picks
    // the folder itself.
    EXPECT_TRUE(video.OpenMacOtherPath("app/native/Data/logo.mov", kFileRead));
    CRawFile elsewhere;
    EXPECT_FALSE(elsewhere.OpenMacOtherPath("etc/hostname", kFileRead));

    CFileStream tooLong;
    // The name of 500 characters has to fail as a whole; cut to fit, it would create a file under
    // another name.
    EXPECT_FALSE(tooLong.Open(std::string(500, 'x').c_str(), kFileWrite));
}

TEST(RawFile, ReplaceInDataFolderLeavesTheWholeFileOnly) {
    ScratchFolders folders;
    // The old text has 14 bytes and the new one 3, so a tail left by overwriting in place would
    // show.
    WriteFile(folders.Data("res_new_db.pak"), Bytes("old and longer"));
    std::vector<uint8_t> fresh = Bytes("new");
    ASSERT_TRUE(CRawFile::ReplaceInDataFolder("res_new_db.pak", fresh.data(), 3));
    EXPECT_EQ(ReadFile(folders.Data("res_new_db.pak")), fresh);
    // The new bytes go to the .part name first; after a success that file must be gone.
    EXPECT_FALSE(std::filesystem::exists(folders.Data("res_new_db.pak.part")));
    // An empty file (as an empty vector hands out a null pointer) replaces it too.
    ASSERT_TRUE(CRawFile::ReplaceInDataFolder("res_new_db.pak", nullptr, 0));
    EXPECT_TRUE(ReadFile(folders.Data("res_new_db.pak")).empty());
    // A null pointer is accepted with size 0 alone. With size 4 the call fails and the file keeps
    // its last content, which is empty here.
    EXPECT_FALSE(CRawFile::ReplaceInDataFolder("res_new_db.pak", nullptr, 4));
    EXPECT_TRUE(ReadFile(folders.Data("res_new_db.pak")).empty());
}

// A pipe in the place of the file a replacement writes first would hold the game until a reader came:
// it is refused at once, and the file it would replace stays as it was.
TEST(RawFile, ReplaceInDataFolderNeverWaitsOnAPipe) {
    ScratchFolders folders;
    WriteFile(folders.Data("cache.txt"), Bytes("kept"));
    ASSERT_EQ(mkfifo(folders.Data("cache.txt.part").c_str(), 0600), 0);
    std::vector<uint8_t> fresh = Bytes("new");
    // Opening a pipe for writing normally blocks until someone reads it, so a regression would
    // show here as a test that hangs and not as a failed check.
    EXPECT_FALSE(CRawFile::ReplaceInDataFolder("cache.txt", fresh.data(), 3));
    EXPECT_EQ(ReadFile(folders.Data("cache.txt")), Bytes("kept"));
}
