// The sound engine's file system and pack reader: packs written here with both signatures, descriptors,
// compressed members and damage; pack windows and their seeks; archive-first lookups; the directory
// stack; GetDirectory; and the memory and file streams with their cursors.
#include "audio/qel/FileSystem.h"
#include "audio/qel/Streams.h"
#include "audio/qel/ZipReader.h"
#include "tests/qel/QelFixture.h"

#include <cstring>
#include <string>

using namespace qel;
using namespace qeltest;

namespace {

// The pack reader takes a local header with either signature. Both are four bytes long, so the
// fields behind them sit at the same offsets: a 30-byte header, then the name, then the data.
const std::string kZip = "PK\3\4", kOther = "GBMP";

// Reads what remains of a file object.
std::string ReadRest(FileInterface* file) {
    // The seven-byte buffer makes a longer member take several reads, so the file's cursor is
    // tested too: ten bytes come as 7, then 3, then 0, which ends the loop. A negative count would
    // end it as well. With an element size of 1 the count returned is in bytes.
    std::string out;
    char buffer[7];
    for (int n; (n = file->Read(buffer, 1, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<size_t>(n));
    return out;
}

std::string ReadMember(const std::string& name) {
    FileSystemInterface* fs = FileSystemInterface::GetInstance();
    FileInterface* file = fs->OpenFile(name.c_str(), kQelReadBinary);
    if (!file)
        return "<none>";
    const std::string bytes = ReadRest(file);
    fs->CloseFile(file);
    return bytes;
}

} // namespace

TEST_F(QelTest, PackIndexesBothSignaturesAndRefusesCompressedMembers) {
    TempDir dir("qelpack");
    // The 8 in b.ogg's second argument goes with its descriptor, and the 8 in c.ogg's third is the
    // compression method. a.ogg takes 30 + 5 + 4 = 39 bytes, so b.ogg's header starts at 39 and
    // its data at 39 + 35 + 12 = 86.
    const std::string pack = WriteFile(dir, "sound.pack",
                                       Member(kOther, 0, 0, "a.ogg", "AAAA") + Member(kZip, 8, 0, "b.ogg", "BB", true) +
                                           Member(kZip, 0, 8, "c.ogg", "CCC") + "PK\1\2central directory");
    CZipReader reader(pack.c_str(), false, true);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.getFileCount(), 3) << "the walk stops at the central directory";
    EXPECT_TRUE(reader.GetDamage().empty());
    int offset = -1, size = -1;
    ASSERT_TRUE(reader.getFileInfo("a.ogg", offset, size));
    EXPECT_EQ(offset, 35);
    EXPECT_EQ(size, 4);
    ASSERT_TRUE(reader.getFileInfo("b.ogg", offset, size));
    EXPECT_EQ(offset, 39 + 35 + 12) << "the descriptor comes before the data";
    EXPECT_EQ(size, 2) << "the size from the descriptor";
    // Both are set back to -1 so that the next lookup can be seen to leave the offset alone when
    // it refuses the member.
    offset = size = -1;
    EXPECT_FALSE(reader.getFileInfo("c.ogg", offset, size)) << "method 8 is indexed but never opened";
    EXPECT_EQ(offset, -1);
    // Counted before the pack is opened a second time below, so the one line belongs to the single
    // lookup of a.ogg made on this reader.
    EXPECT_EQ(Logged("[QEL W5] Found file a.ogg"), 1);

    // The same pack again, now through the file system with the archive asked first. The
    // compressed member is refused there too, and as no disk file has that name the open fails.
    ASSERT_EQ(FileSystemInterface::GetInstance()->SetArchive(pack.c_str(), false, true, true), 0);
    EXPECT_EQ(ReadMember("a.ogg"), "AAAA");
    EXPECT_EQ(ReadMember("b.ogg"), "BB");
    EXPECT_EQ(ReadMember("c.ogg"), "<none>");
}

TEST_F(QelTest, PackKeysFollowTheIgnorePathsAndIgnoreCaseSettings) {
    TempDir dir("qelpack");
    const std::string pack = WriteFile(dir, "sound.pack",
                                       Member(kZip, 0, 0, "sfx/a.ogg", "first") + Member(kZip, 0, 0, "music/a.ogg", "second") +
                                           Member(kZip, 0, 0, "B.ogg", "bee"));
    // With paths ignored, directories are dropped from the stored names and from the name asked
    // for, so sfx/a.ogg and music/a.ogg share the key a.ogg, and a backslash separates directories
    // as a slash does. With paths kept, the whole name must match and a bare a.ogg finds nothing.
    struct Case {
        bool ignoreCase, ignorePaths;
        const char* name;
        const char* found; // null: not found
    } cases[] = {
        {false, true, "a.ogg", "second"}, // the later of two members with one key wins
        {false, true, "x\\a.ogg", "second"},
        {false, true, "y/a.ogg", "second"},
        {false, true, "b.ogg", nullptr},
        {false, true, "B.ogg", "bee"},
        {true, true, "b.OGG", "bee"},
        {false, false, "sfx/a.ogg", "first"},
        {false, false, "a.ogg", nullptr},
        {true, false, "MUSIC/A.OGG", "second"},
    };
    for (const Case& c : cases) {
        // Both settings are given when the archive is set, so the pack is set again for each row
        // and replaces the one of the row before.
        ASSERT_EQ(FileSystemInterface::GetInstance()->SetArchive(pack.c_str(), c.ignoreCase, c.ignorePaths, true), 0);
        EXPECT_EQ(ReadMember(c.name), c.found ? c.found : "<none>")
            << c.name << " ignore case " << c.ignoreCase << " ignore paths " << c.ignorePaths;
    }
    CZipReader reader(pack.c_str(), false, true);
    // The count is of keys and not of headers: the two a.ogg members fall together, leaving a.ogg
    // and B.ogg, while the member list still holds all three.
    EXPECT_EQ(reader.getFileCount(), 2);
    EXPECT_EQ(reader.GetMembers().size(), 3u);
}

TEST_F(QelTest, DamagedPacksKeepTheMembersFoundBefore) {
    TempDir dir("qelpack");
    // An intact member of 39 bytes put in front of the damage. It must still be indexed and found
    // whatever follows it.
    const std::string good = Member(kZip, 0, 0, "a.ogg", "AAAA");
    // A header built by hand: 4 signature bytes and 22 zero bytes reach the name length at offset
    // 26, and the extra length at 28 completes the 30 bytes.
    std::string nameLength1024 = kZip + std::string(22, '\0') + Le16(1024) + Le16(0) + std::string(1024, 'n');
    // Damage ends the walk but keeps what came before. Data running past the end is the milder
    // case: b.ogg needs 39 bytes, has 37, and stays with 2 of its 4 data bytes. In the last row
    // the data starts at 39 + 35 = 74, and 74 + 0xFFFFFFF0 in 32 bits would wrap to 58, inside the
    // 76-byte file, so the end check must be made in a wider type or by subtraction. The size is
    // then cut to the two bytes "XY".
    struct Case {
        const char* what;
        std::string bytes;
        size_t kept;
        int lastSize; // size of the last member kept
        bool damaged;
    } cases[] = {
        {"an empty file", "", 0, 0, false},
        {"data past the end is cut to the bytes there", good + Member(kZip, 0, 0, "b.ogg", "BBBB").substr(0, 37), 2, 2, true},
        {"a header cut short", good + kZip + "\3\4\5", 1, 4, true},
        {"a descriptor cut short", good + Member(kZip, 8, 0, "b.ogg", "", true).substr(0, 40), 1, 4, true},
        {"a negative name length", good + kZip + std::string(22, '\0') + Le16(0x8000) + Le16(0), 1, 4, true},
        {"a name of 1024 bytes", good + nameLength1024, 1, 4, true},
        {"a name holding a zero byte", good + Member(kZip, 0, 0, std::string("b\0.ogg", 6), "BB"), 1, 4, true},
        {"a name cut short", good + Member(kZip, 0, 0, "long-name.ogg", "").substr(0, 35), 1, 4, true},
        {"an extra field past the end", good + kZip + std::string(22, '\0') + Le16(1) + Le16(500) + "e", 1, 4, true},
        {"sizes near 4 GiB do not wrap", good + Member(kZip, 0, 0, "b.ogg", "").substr(0, 18) + Le32(0xFFFFFFF0u) +
                                            Le32(0xFFFFFFF0u) + Le16(5) + Le16(0) + "b.oggXY",
         2, 2, true},
    };
    for (const Case& c : cases) {
        // The log is emptied for each case because the warning is counted below, and lines of the
        // case before would add to it.
        ClearLog();
        const std::string path = WriteFile(dir, "damaged.pack", c.bytes);
        CZipReader reader(path.c_str(), false, true);
        // Damage does not stop a pack from opening, and neither does a file of no bytes, which
        // counts as an empty pack without damage.
        ASSERT_TRUE(reader.IsOpen()) << c.what;
        ASSERT_EQ(reader.GetMembers().size(), c.kept) << c.what;
        // The empty file leaves no member, and back() on an empty list is undefined.
        if (c.kept > 0) {
            EXPECT_EQ(reader.GetMembers().back().uncompressedSize, static_cast<uint32_t>(c.lastSize)) << c.what;
        }
        EXPECT_EQ(!reader.GetDamage().empty(), c.damaged) << c.what;
        // One warning for a damaged pack, none for a whole one.
        EXPECT_EQ(Logged("[QEL W2] Sound pack"), c.damaged ? 1 : 0) << c.what;
        int offset = 0, size = 0;
        if (c.kept > 0) {
            EXPECT_TRUE(reader.getFileInfo("a.ogg", offset, size)) << c.what;
        }
    }

    // A missing pack: no file, an empty index, and SetArchive refuses it so names go to the disk.
    CZipReader missing((dir / "missing.pack").c_str(), false, true);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.getFileCount(), 0);
    FileSystemInterface* fs = FileSystemInterface::GetInstance();
    EXPECT_EQ(fs->SetArchive((dir / "missing.pack").c_str(), false, true, true), -1);
    EXPECT_EQ(fs->GetArchive(), nullptr);
    WriteFile(dir, "disk.ogg", "on disk");
    // With no archive set, the full path goes straight to the disk.
    EXPECT_EQ(ReadMember(dir / "disk.ogg"), "on disk");
}

TEST_F(QelTest, PackWindowsSeekAndReadOnlyInsideTheMember) {
    TempDir dir("qelpack");
    // The neighbours hold other letters, so a read that left the window would show an x or a y.
    // before.ogg takes 30 + 10 + 8 = 48 bytes, which puts the data of ten.ogg at 48 + 37 = 85 in
    // the pack, while positions in the window count from 0.
    const std::string pack = WriteFile(dir, "sound.pack", Member(kZip, 0, 0, "before.ogg", "xxxxxxxx") +
                                                              Member(kZip, 0, 0, "ten.ogg", "0123456789") +
                                                              Member(kZip, 0, 0, "after.ogg", "yyyy"));
    FileSystemInterface* fs = FileSystemInterface::GetInstance();
    ASSERT_EQ(fs->SetArchive(pack.c_str(), false, true, true), 0);
    FileInterface* file = fs->OpenFile("ten.ogg", kQelReadBinary);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(dynamic_cast<FileLimited*>(file), nullptr);
    EXPECT_EQ(file->Tell(), 0);
    // The rows run in order on one file object, and the relative ones depend on the position left
    // before them. A seek past the end fails but moves to the end: from 7, four more would be 11,
    // so the result is -1 and the position 10. A seek before the start fails and leaves Tell at -1
    // until a later seek succeeds or stops at the end. An unknown origin fails and moves nothing.
    struct Case {
        int offset;
        QelFileSeekOrigin origin;
        int result, tell;
    } seeks[] = {
        {12, kQelSeekStart, -1, 10}, {-3, kQelSeekStart, -1, -1}, {-4, kQelSeekEnd, 0, 6},   {1, kQelSeekEnd, -1, 10},
        {0, kQelSeekEnd, 0, 10},     {-11, kQelSeekEnd, -1, -1},  {3, kQelSeekStart, 0, 3},  {4, kQelSeekCurrent, 0, 7},
        {4, kQelSeekCurrent, -1, 10}, {-20, kQelSeekCurrent, -1, -1}, {10, kQelSeekStart, 0, 10},
        {0, static_cast<QelFileSeekOrigin>(7), -1, 10},
    };
    for (const Case& c : seeks) {
        EXPECT_EQ(file->Seek(c.offset, c.origin), c.result) << c.offset << " from " << c.origin;
        EXPECT_EQ(file->Tell(), c.tell) << c.offset << " from " << c.origin;
    }
    ASSERT_EQ(file->Seek(6, kQelSeekStart), 0);
    char four[12] = {};
    // Four bytes are left of the twelve asked for, so one element of four is read and the cursor
    // stands at the end. The next read therefore gives 0.
    EXPECT_EQ(file->Read(four, 4, 3), 1) << "one whole element fits";
    EXPECT_EQ(std::string(four, 4), "6789");
    EXPECT_EQ(file->Read(four, 1, 5), 0);
    EXPECT_EQ(file->Write("z", 1, 1), 0) << "members are read-only";
    ASSERT_EQ(file->Seek(0, kQelSeekStart), 0);
    EXPECT_EQ(ReadRest(file), "0123456789") << "reads stop at the window's end";
    EXPECT_EQ(fs->CloseFile(file), 0);
    EXPECT_EQ(fs->CloseFile(nullptr), -1);
}

TEST_F(QelTest, ArchiveFirstDecidesBetweenPackAndDisk) {
    TempDir dir("qelpack");
    const std::string pack = WriteFile(dir, "sound.pack", Member(kZip, 0, 0, "dup.ogg", "in pack"));
    WriteFile(dir, "dup.ogg", "on disk");
    WriteFile(dir, "only-disk.ogg", "disk only");
    FileSystemInterface* fs = FileSystemInterface::GetInstance();
    ASSERT_EQ(fs->SetArchive(pack.c_str(), false, true, true), 0);
    // The full disk path still matches the pack's dup.ogg because paths are ignored, which is what
    // lets pack and disk compete for one name.
    EXPECT_EQ(ReadMember(dir / "dup.ogg"), "in pack");
    // Archive-first is an order and not a limit: a name the pack lacks is still looked for on the
    // disk.
    EXPECT_EQ(ReadMember(dir / "only-disk.ogg"), "disk only");
    ASSERT_EQ(fs->SetArchive(pack.c_str(), false, true, false), 0);
    EXPECT_EQ(ReadMember(dir / "dup.ogg"), "on disk");
    EXPECT_EQ(ReadMember("dup.ogg"), "in pack") << "the pack when the disk has nothing";
    EXPECT_EQ(ReadMember(dir / "nowhere.ogg"), "<none>");
}

TEST_F(QelTest, DirectoryStackPrefixesNames) {
    TempDir dir("qelpack");
    const std::string pack =
        WriteFile(dir, "sound.pack", Member(kZip, 0, 0, "sfx/a.ogg", "effect") + Member(kZip, 0, 0, "a.ogg", "plain"));
    FileSystemInterface* fs = FileSystemInterface::GetInstance();
    // Paths must count here. Were they ignored, sfx/a.ogg and a.ogg would share one key and the
    // pushed directory could make no difference.
    ASSERT_EQ(fs->SetArchive(pack.c_str(), false, false, true), 0);
    // The directory is pushed with its slash, and the lookup of a.ogg then becomes sfx/a.ogg.
    EXPECT_EQ(fs->PushDirectory("sfx/"), 0);
    EXPECT_EQ(ReadMember("a.ogg"), "effect");
    fs->PopDirectory();
    EXPECT_EQ(ReadMember("a.ogg"), "plain");
    fs->PopDirectory(); // an empty stack stays empty
    EXPECT_EQ(ReadMember("a.ogg"), "plain");

    // A refused null takes up no room: the stack is empty here, and the loop below still gets all
    // its kMaxDirectories pushes in.
    EXPECT_EQ(fs->PushDirectory(nullptr), -1);
    for (size_t i = 0; i < FileSystemInterface::kMaxDirectories; ++i)
        ASSERT_EQ(fs->PushDirectory("d/"), 0);
    EXPECT_EQ(fs->PushDirectory("one-too-many/"), -1) << "a full stack refuses, it never throws";
}

TEST_F(QelTest, GetDirectoryKeepsThePathUpToItsLastSlash) {
    // The capacity must hold the directory and its terminator: "data/music/" is 11 characters, so
    // 12 is enough and 11 fails without touching the buffer. A path without a slash fails too, but
    // leaves an empty string.
    struct Case {
        const char* path;
        int capacity;
        int result;
        const char* dst;
    } cases[] = {
        {"data/music/a.ogg", 12, 0, "data/music/"},
        {"data/music/a.ogg", 11, -1, "untouched"},
        {"a.ogg", 12, -1, ""},
        {"/a.ogg", 2, 0, "/"},
    };
    for (const Case& c : cases) {
        // Filled afresh for each row, so that a buffer left alone can be told from one that was
        // emptied.
        char dst[32] = "untouched";
        EXPECT_EQ(FileSystemInterface::GetDirectory(dst, c.capacity, c.path), c.result) << c.path << " " << c.capacity;
        EXPECT_STREQ(dst, c.dst) << c.path << " " << c.capacity;
    }
    char dst[4];
    EXPECT_EQ(FileSystemInterface::GetDirectory(nullptr, 4, "a/b"), -1);
    EXPECT_EQ(FileSystemInterface::GetDirectory(dst, 4, nullptr), -1);
}

TEST_F(QelTest, MemoryStreamCursorsKeepTheEndConventions) {
    unsigned char bytes[100];
    for (int i = 0; i < 100; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    // With neither copy nor ownership asked for, the stream works on the caller's array, which
    // therefore has to outlive it.
    StreamMemoryBufferParams params{bytes, 100, 0, 0};
    QelPtr<StreamInterface> stream(StreamMemoryBufferFactory(&params));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetType(), 0);
    StreamCursorInterface* cursor = stream->CreateNewCursor();
    ASSERT_NE(cursor, nullptr);
    // Origins are 0 for the start, 1 for the current position and 2 for the end. From the end the
    // offset counts backwards from the last byte, so 0 gives 99 and 1 gives 98, unlike the pack
    // window, where 0 from the end is the size. Position 100 is allowed and is the end of the
    // stream. A refused seek keeps the position, and origin 9 with offset 0 returns 0 and moves
    // nothing.
    struct Case {
        int offset, origin, result, position;
        bool end;
    } cases[] = {
        {0, 2, 0, 99, false}, {1, 2, 0, 98, false},   {100, 0, 0, 100, true}, {101, 0, -1, 100, true},
        {-1, 0, -1, 100, true}, {-50, 1, 0, 50, false}, {-51, 1, -1, 50, false}, {0, 9, 0, 50, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cursor->Seek(c.offset, c.origin), c.result) << c.offset << " from " << c.origin;
        EXPECT_EQ(cursor->Tell(), c.position) << c.offset << " from " << c.origin;
        EXPECT_EQ(cursor->EndOfStream(), c.end) << c.offset << " from " << c.origin;
    }
    unsigned char out[16];
    EXPECT_EQ(cursor->Read(out, 0), 0);
    EXPECT_EQ(cursor->Read(out, -5), 0);
    EXPECT_EQ(cursor->Tell(), 50);

    ASSERT_EQ(cursor->Seek(90, 0), 0);
    unsigned char* ref = nullptr;
    EXPECT_TRUE(cursor->AllowBufferReference());
    // Hands out a pointer into the stream's own memory instead of copying. From 90 there are 10
    // bytes left of the 32 asked for. The cursor moves on as with Read, so a second call gives 0.
    EXPECT_EQ(cursor->ReadRef(ref, 32), 10);
    EXPECT_EQ(ref, bytes + 90);
    EXPECT_EQ(cursor->ReadRef(ref, 32), 0);
    stream->DestroyCursor(cursor);

    // Ownership: a copy is the stream's; a block handed over is used as it is and freed at the end.
    StreamMemoryBufferParams copy{bytes, 100, 1, 0};
    QelPtr<StreamMemoryBuffer> copied(QelNew<StreamMemoryBuffer>(&copy));
    EXPECT_NE(copied->GetData(), bytes);
    EXPECT_EQ(memcmp(copied->GetData(), bytes, 100), 0);
    // A block handed over must come from QelAlloc, since the stream gives it back to the engine's
    // allocator.
    void* block = QelAlloc(100);
    StreamMemoryBufferParams handed{block, 100, 1, 1};
    QelPtr<StreamMemoryBuffer> owner(QelNew<StreamMemoryBuffer>(&handed));
    EXPECT_EQ(owner->GetData(), block) << "copy and take-ownership: no copy";
    owner.reset(); // frees the block: the fixture finds no live bytes
    // Without parameters there is still a stream object, but it has no bytes and gives no cursor,
    // so callers have to check for null.
    QelPtr<StreamMemoryBuffer> empty(QelNew<StreamMemoryBuffer>(nullptr));
    EXPECT_EQ(empty->Size(), 0);
    EXPECT_EQ(empty->CreateNewCursor(), nullptr);
}

TEST_F(QelTest, FileStreamsReadFilesAndPackMembersThroughTheirOwnHandles) {
    TempDir dir("qelstream");
    std::string hundred;
    for (int i = 0; i < 100; ++i)
        hundred += static_cast<char>('a' + i % 26);
    const std::string path = WriteFile(dir, "hundred.raw", hundred);
    QelPtr<StreamInterface> stream(StreamCFileFactory(const_cast<char*>(path.c_str())));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetType(), 1);
    EXPECT_EQ(stream->Size(), 100);
    StreamCursorInterface* cursor = stream->CreateNewCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->Tell(), 0);
    // The same end convention as the memory stream: 0 from the end is the last byte, 99, and the
    // end is reached once that byte has been read.
    ASSERT_EQ(cursor->Seek(0, 2), 0);
    EXPECT_EQ(cursor->Tell(), 99);
    EXPECT_FALSE(cursor->EndOfStream());
    unsigned char out[10];
    EXPECT_EQ(cursor->Read(out, 10), 1);
    EXPECT_EQ(out[0], static_cast<unsigned char>(hundred[99]));
    EXPECT_TRUE(cursor->EndOfStream());
    EXPECT_EQ(cursor->Read(out, 0), 0);
    EXPECT_EQ(cursor->Seek(101, 0), -1);
    EXPECT_EQ(cursor->Tell(), 100) << "a refused seek leaves the file where it was";
    EXPECT_FALSE(cursor->AllowBufferReference());
    stream->DestroyCursor(cursor);

    // A pack member: the member's size, and cursors that never leave it nor disturb each other.
    const std::string pack = WriteFile(dir, "sound.pack", Member(kZip, 0, 0, "one.ogg", "11111") +
                                                              Member(kZip, 0, 0, "two.ogg", "22") +
                                                              Member(kZip, 0, 0, "three.ogg", "333"));
    ASSERT_EQ(FileSystemInterface::GetInstance()->SetArchive(pack.c_str(), false, true, true), 0);
    // Opened by name after the archive was set, so it is found in the pack. The stream's size is
    // then the member's 2 bytes and not the size of the pack file.
    QelPtr<StreamInterface> member(StreamCFileFactory(const_cast<char*>("two.ogg")));
    EXPECT_EQ(member->Size(), 2);
    StreamCursorInterface* a = member->CreateNewCursor();
    StreamCursorInterface* b = member->CreateNewCursor();
    unsigned char bytes[8] = {};
    // Eight bytes are asked for and two given. Behind them in the pack comes the header of
    // three.ogg, which must not be read. The cursor b still stands at 0 afterwards, so the two
    // share no file position.
    EXPECT_EQ(a->Read(bytes, 8), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 2), "22");
    EXPECT_EQ(b->Tell(), 0);
    EXPECT_EQ(b->Read(bytes, 1), 1);
    member->DestroyCursor(a);
    member->DestroyCursor(b);

    // A file that is not there: one line, an empty stream, no cursor.
    QelPtr<StreamInterface> missing(StreamCFileFactory(const_cast<char*>("missing.ogg")));
    EXPECT_EQ(missing->Size(), 0);
    EXPECT_EQ(missing->CreateNewCursor(), nullptr);
    // Asking for the size and for a cursor adds no second line, so the failure is reported once
    // for the stream.
    EXPECT_EQ(Logged("[QEL W1] Init could not access missing.ogg"), 1);
}
