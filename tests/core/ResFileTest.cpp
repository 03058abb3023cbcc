// Packs: the name hash, lookups, the three methods through the writer, and damaged packs that must
// neither crash nor touch memory outside their buffers.
#include "core/MemoryStream.h"
#include "core/ResFile.h"
#include "core/ResFileWriter.h"
#include "tests/core/CoreFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Opens a pack over a copy of bytes held by the test.
bool OpenBytes(CResFile& pack, std::vector<uint8_t>& bytes) {
    // Nothing here deletes the stream: it is handed to the pack. The vector must outlive the pack
    // and keep its size. The name given here is the one the logging test looks for.
    return pack.OpenStream(new CMemoryStream(bytes.data(), static_cast<int>(bytes.size())), "test.pak");
}

// A missing name fails the test but returns an empty vector, so the caller's comparison still runs
// and no null record is read.
std::vector<uint8_t> ReadAll(CResFile& pack, const char* name) {
    void* record = pack.FindRecord(name);
    EXPECT_NE(record, nullptr) << name;
    if (!record)
        return {};
    std::vector<uint8_t> out(pack.GetRecordSize(record));
    EXPECT_EQ(pack.ReadRecord(record, out.data(), static_cast<unsigned>(out.size())), 0) << name;
    return out;
}

// Writes the low byte first, as the pack's words are stored: 0x7FFFFFF0 becomes F0 FF FF 7F. There
// is no bounds check, so a case that shortens the pack must keep at + 3 inside it.
void PutInt(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetInt(const std::vector<uint8_t>& bytes, size_t at) {
    // The top byte is widened before its shift, since 0x80 or more shifted by 24 would reach the
    // sign bit of an int.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

} // namespace

// The hash starts at 0 and takes hash * 31 + byte for each character, after folding case and
// separators: "ab" gives 97 * 31 + 98 = 3105. The byte 0xE9 counts as -23, which wraps to
// 0xFFFFFFE9. Characters after the 127th do not count, so the 200-letter name equals its own
// prefix.
TEST(ResFileHash, CaseAndSeparatorsDoNotMatter) {
    EXPECT_EQ(CResFile::ComputeHash(""), 0u);
    EXPECT_EQ(CResFile::ComputeHash("a"), 97u);
    EXPECT_EQ(CResFile::ComputeHash("ab"), 97u * 31 + 98);
    EXPECT_EQ(CResFile::ComputeHash("Text/A.lang"), CResFile::ComputeHash("text\\a.lang"));
    EXPECT_EQ(CResFile::ComputeHash("\xE9"), 0xFFFFFFE9u);  // bytes count as signed
    std::string longName(200, 'x');
    EXPECT_EQ(CResFile::ComputeHash(longName.c_str()), CResFile::ComputeHash(longName.substr(0, 127).c_str()));
}

TEST(ResFile, FindsEveryRecordAndNothingElse) {
    // Single control characters hash to their own code.
    std::vector<uint8_t> three = BuildPack(0, {{"\x0c", Bytes("c")}, {"\x05", Bytes("a")}, {"\x09", Bytes("b")}});
    // The records were added as 12, 5, 9. The names that must be missing probe each kind of gap: 7
    // lies between two hashes, 13 above the last and 1 below the first.
    CResFile pack;
    ASSERT_TRUE(OpenBytes(pack, three));
    EXPECT_EQ(ReadAll(pack, "\x05"), Bytes("a"));
    EXPECT_EQ(ReadAll(pack, "\x09"), Bytes("b"));
    EXPECT_EQ(ReadAll(pack, "\x0c"), Bytes("c"));
    EXPECT_EQ(pack.FindRecord("\x07"), nullptr);
    EXPECT_EQ(pack.FindRecord("\x0d"), nullptr);
    EXPECT_EQ(pack.FindRecord("\x01"), nullptr);

    std::vector<uint8_t> one = BuildPack(1, {{"Texture\\ball.pvr", Bytes("ball")}});
    CResFile single;
    ASSERT_TRUE(OpenBytes(single, one));
    EXPECT_EQ(ReadAll(single, "texture/BALL.pvr"), Bytes("ball"));
    EXPECT_EQ(single.FindRecord("texture/ball.gtx"), nullptr);

    // The end entry's hash (0, like the empty name's) is found in no pack.
    std::vector<uint8_t> none = BuildPack(1, {});
    CResFile empty;
    ASSERT_TRUE(OpenBytes(empty, none));
    EXPECT_EQ(empty.GetRecordCount(), 0);
    EXPECT_EQ(empty.FindRecord(""), nullptr);
}

// The pack is written out by hand, so the layout is checked without the writer. The packed size is
// the distance to the next entry's offset, 32 - 24 = 8, and includes the four bytes of the
// unpacked size. The payload 04 02 03 01 has its first and last bytes swapped back to give 1 2 3
// 4.
TEST(ResFile, StoredPayloadHasItsEndBytesExchanged) {
    std::vector<uint8_t> bytes = {1, 0, 0, 0,  0, 0, 0, 0,            // one record, method 0
                                  97, 0, 0, 0, 24, 0, 0, 0,           // "a" at 24
                                  0, 0, 0, 0,  32, 0, 0, 0,           // end at 32
                                  4, 0, 0, 0,  0x04, 0x02, 0x03, 0x01};
    CResFile pack;
    ASSERT_TRUE(OpenBytes(pack, bytes));
    EXPECT_EQ(pack.GetRecordPackedSize(pack.FindRecord("a")), 8u);
    EXPECT_EQ(ReadAll(pack, "a"), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(ResFile, EveryMethodRoundTripsThroughTheWriter) {
    // One and two bytes are the smallest cases for the end-byte exchange: a single byte is both
    // first and last, and a pair is simply reversed.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> records = {
        {"one", Bytes("x")},
        {"two", Bytes("xy")},
        {"text\\small.lang", SampleBytes(1000, 1)},
        {"stadium\\big.mesh", SampleBytes(300000, 2)},
        {"menu_2011\\noise.bin", SampleBytes(0, 0)},
    };
    // The last record is created empty, which the writer refuses, so it must be filled before any
    // pack is built.
    records.back().second.resize(70000);
    // Takes eight bits of each product from bit 13 up, which gives 0, 187, 119 and so on instead
    // of the sample text's small alphabet.
    for (size_t i = 0; i < records.back().second.size(); ++i)
        records.back().second[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    for (int method = 0; method <= 2; ++method) {
        std::vector<uint8_t> bytes = BuildPack(method, records);
        CResFile pack;
        ASSERT_TRUE(OpenBytes(pack, bytes)) << method;
        EXPECT_EQ(pack.GetMethod(), method);
        for (const auto& [name, data] : records) {
            EXPECT_EQ(pack.GetRecordSize(pack.FindRecord(name.c_str())), data.size()) << name;
            EXPECT_EQ(ReadAll(pack, name.c_str()), data) << method << " " << name;
        }
    }
}

// Without the marker the decoder has to stop at the unpacked size; with it, the stream goes on a
// little after the last data byte. Both must count as complete.
TEST(ResFile, LzmaRecordsReadWithAndWithoutEndMarker) {
    std::vector<uint8_t> data = SampleBytes(50000, 3);
    std::vector<uint8_t> plain = BuildPack(2, {{"r", data}}, false);
    std::vector<uint8_t> marked = BuildPack(2, {{"r", data}}, true);
    EXPECT_GT(marked.size(), plain.size());  // the marker takes a few bytes
    for (std::vector<uint8_t>* bytes : {&plain, &marked}) {
        CResFile pack;
        ASSERT_TRUE(OpenBytes(pack, *bytes));
        EXPECT_EQ(ReadAll(pack, "r"), data);
    }
}

TEST(ResFile, LzmaContainerRefusesWhatItCannotUnpack) {
    std::vector<uint8_t> data = SampleBytes(4000, 4);
    std::vector<uint8_t> container;
    ASSERT_TRUE(CResFileWriter::LzmaRamCompress(data.data(), data.size(), container, false));
    std::vector<uint8_t> out(data.size());
    // 99 is a value no call here would produce, so the checks can tell a written count from an
    // untouched one.
    size_t produced = 99;
    ASSERT_EQ(CResFile::LzmaRamDecompress(container.data(), container.size(), out.data(), out.size(), &produced), 0);
    EXPECT_EQ(produced, data.size());
    EXPECT_EQ(out, data);

    size_t size = 0;
    EXPECT_EQ(CResFile::LzmaRamGetUncompressedSize(container.data(), container.size(), &size), 0);
    EXPECT_EQ(size, data.size());

    // Byte 0 of the container is the filter flag, byte 1 the LZMA properties and bytes 2 to 5 the
    // dictionary size; the whole header takes 14 bytes. Properties are packed as (pb * 5 + lp) * 9
    // + lc, at most (4 * 5 + 4) * 9 + 8 = 224, so 225 is the first invalid value. The scrambling
    // starts at byte 20, past the header, so that the stream itself is what fails.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"filter flag 2", [](std::vector<uint8_t>& c) { c[0] = 2; }},
        {"properties 225", [](std::vector<uint8_t>& c) { c[1] = 225; }},
        {"13 bytes", [](std::vector<uint8_t>& c) { c.resize(13); }},
        {"cut stream", [](std::vector<uint8_t>& c) { c.resize(c.size() / 2); }},
        {"scrambled stream", [](std::vector<uint8_t>& c) { for (size_t i = 20; i < c.size(); i += 7) c[i] ^= 0x5A; }},
    };
    // A damaged dictionary size costs no more memory than the output needs.
    std::vector<uint8_t> huge = container;
    // Claims a dictionary of 4 GiB less one byte. The data must still unpack, as the output buffer
    // bounds what can be referred back to.
    huge[2] = huge[3] = huge[4] = huge[5] = 0xFF;
    EXPECT_EQ(CResFile::LzmaRamDecompress(huge.data(), huge.size(), out.data(), out.size(), &produced), 0);
    EXPECT_EQ(out, data);

    for (const Case& c : cases) {
        std::vector<uint8_t> damaged = container;
        c.damage(damaged);
        produced = 99;
        EXPECT_NE(CResFile::LzmaRamDecompress(damaged.data(), damaged.size(), out.data(), out.size(), &produced), 0)
            << c.what;
        // A container shorter than its header is turned away before the count is touched; a later
        // failure sets it to 0.
        EXPECT_EQ(produced, damaged.size() < 14 ? 99u : 0u) << c.what;
    }
}

// An index takes 8 + 8 * (count + 1) bytes, the extra entry being the end entry. The first case
// claims three records, which need 40 bytes, in a file of 36. With 0x7FFFFFFF the same sum
// overflows 32 bits, and 0xFFFFFFFF reads as -1, so the count has to be checked before it is used
// to size anything.
TEST(ResFile, OpenRefusesAnIndexTheFileCannotHold) {
    std::vector<uint8_t> good = BuildPack(0, {{"a", Bytes("aa")}, {"b", Bytes("bb")}});
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"count one too many", [](std::vector<uint8_t>& b) { b.resize(8 + 3 * 8 + 4); PutInt(b, 0, 3); }},
        {"count far too many", [](std::vector<uint8_t>& b) { PutInt(b, 0, 0x7FFFFFFF); }},
        {"negative count", [](std::vector<uint8_t>& b) { PutInt(b, 0, 0xFFFFFFFF); }},
        {"header cut short", [](std::vector<uint8_t>& b) { b.resize(6); }},
        {"nothing", [](std::vector<uint8_t>& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        CResFile pack;
        EXPECT_FALSE(OpenBytes(pack, bytes)) << c.what;
        EXPECT_FALSE(pack.IsOpen()) << c.what;
        // A lookup on a pack that failed to open must answer null, not search a half-read index.
        EXPECT_EQ(pack.FindRecord("a"), nullptr) << c.what;
    }
    // The scratch folders start out empty, so a real "res.pak" on the machine cannot be picked up
    // by this name.
    ScratchFolders folders;
    CResFile missing;
    EXPECT_FALSE(missing.Open("res.pak"));
}

TEST(ResFile, DamagedRecordsAreSkippedWithinTheirBuffers) {
    // Three records "a", "b", "c" (hash order a < b < c); index entry i at 8 + 8 i.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> records = {
        {"a", SampleBytes(3000, 5)}, {"b", SampleBytes(4000, 6)}, {"c", SampleBytes(5000, 7)}};
    // An entry is a hash and then an offset, hence 12 and not 8. Entry 3 is the end entry, whose
    // offset closes record "c".
    auto offsetAt = [](int entry) { return static_cast<size_t>(12 + 8 * entry); };
    // Opening checks only that the index fits, so each of these packs opens and the damage shows
    // on reading. An offset is the end of one record and the start of the next: moving entry 1
    // damages "a" as well as "b". PutInt at GetInt(b, offsetAt(1)) overwrites the unpacked size at
    // the start of "b".
    struct Case {
        const char* what;
        int method;
        std::function<void(std::vector<uint8_t>&)> damage;
        // The size of 50000000 is refused because deflate expands at most about 1032 to 1, far
        // less than "b" would need. The scrambling starts at 10 or 24 bytes, past the size word
        // and the compression headers. The LZMA filter flag is hit at the record's last byte,
        // since the end-byte exchange moves the container's first byte there.
        const char* damagedRecord;
    } cases[] = {
        {"offset beyond the file", 1, [&](std::vector<uint8_t>& b) { PutInt(b, offsetAt(1), 0x7FFFFFF0); }, "a"},
        {"offsets decreasing", 1, [&](std::vector<uint8_t>& b) { PutInt(b, offsetAt(2), GetInt(b, offsetAt(1)) - 1); }, "b"},
        {"offset inside the header", 0, [&](std::vector<uint8_t>& b) { PutInt(b, offsetAt(0), 4); }, "a"},
        {"negative offset", 2, [&](std::vector<uint8_t>& b) { PutInt(b, offsetAt(0), 0x80000000); }, "a"},
        {"end entry past the file", 1, [&](std::vector<uint8_t>& b) { PutInt(b, offsetAt(3), GetInt(b, offsetAt(3)) + 1); }, "c"},
        {"file cut short", 1, [&](std::vector<uint8_t>& b) { b.resize(b.size() - 10); }, "c"},
        {"empty payload", 0, [&](std::vector<uint8_t>& b) { PutInt(b, offsetAt(1), GetInt(b, offsetAt(0)) + 4); }, "a"},
        {"unpacked size huge", 1, [&](std::vector<uint8_t>& b) { PutInt(b, GetInt(b, offsetAt(1)), 0x7FFFFFFF); }, "b"},
        {"unpacked size beyond zlib", 1, [&](std::vector<uint8_t>& b) { PutInt(b, GetInt(b, offsetAt(1)), 50000000); }, "b"},
        {"unpacked size zero", 2, [&](std::vector<uint8_t>& b) { PutInt(b, GetInt(b, offsetAt(1)), 0); }, "b"},
        {"stored size differs", 0, [&](std::vector<uint8_t>& b) { PutInt(b, GetInt(b, offsetAt(1)), 4001); }, "b"},
        {"unpacked size below the zlib stream's", 1, [&](std::vector<uint8_t>& b) { PutInt(b, GetInt(b, offsetAt(1)), 100); }, "b"},
        {"unpacked size below the LZMA stream's", 2, [&](std::vector<uint8_t>& b) { PutInt(b, GetInt(b, offsetAt(1)), 3999); }, "b"},
        {"zlib payload scrambled", 1, [&](std::vector<uint8_t>& b) { for (size_t i = GetInt(b, offsetAt(1)) + 10; i < GetInt(b, offsetAt(2)); i += 3) b[i] ^= 0x33; }, "b"},
        {"LZMA payload scrambled", 2, [&](std::vector<uint8_t>& b) { for (size_t i = GetInt(b, offsetAt(1)) + 24; i < GetInt(b, offsetAt(2)); i += 3) b[i] ^= 0x33; }, "b"},
        {"LZMA filter flag", 2, [&](std::vector<uint8_t>& b) { b[GetInt(b, offsetAt(2)) - 1] = 7; }, "b"},
        {"unknown method", 1, [&](std::vector<uint8_t>& b) { PutInt(b, 4, 7); }, "a"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = BuildPack(c.method, records);
        c.damage(bytes);
        CResFile pack;
        ASSERT_TRUE(OpenBytes(pack, bytes)) << c.what;
        for (const auto& [name, data] : records) {
            void* record = pack.FindRecord(name.c_str());
            ASSERT_NE(record, nullptr) << c.what;
            unsigned size = pack.GetRecordSize(record);
            // Sized by the original data, because a damaged record's own size cannot be relied on.
            // The 0xAA fill shows whether a failed read really clears the whole buffer.
            std::vector<uint8_t> out(data.size(), 0xAA);
            int result = pack.ReadRecord(record, out.data(), static_cast<unsigned>(out.size()));
            // Only the named record must fail. A neighbour may fail too when it shares the damaged
            // offset, but if it reports success its size and bytes must be exact.
            if (name == c.damagedRecord) {
                EXPECT_EQ(result, 1) << c.what;
                EXPECT_EQ(out, std::vector<uint8_t>(data.size(), 0)) << c.what;
                EXPECT_NE(pack.GetLastProblem().find("record"), std::string::npos) << c.what;
            } else if (result == 0) {
                EXPECT_EQ(size, data.size()) << c.what << " " << name;
                EXPECT_EQ(out, data) << c.what << " " << name;
            }
        }
    }
}

TEST(ResFile, ADamagedRecordIsLoggedOnce) {
    std::vector<uint8_t> bytes = BuildPack(1, {{"a", SampleBytes(3000, 8)}});
    // With one record the index ends at byte 24, so both changed bytes lie in the record's packed
    // data and the pack still opens.
    bytes[40] ^= 0xFF;
    bytes[50] ^= 0xFF;
    CResFile pack;
    ASSERT_TRUE(OpenBytes(pack, bytes));
    void* record = pack.FindRecord("a");
    std::vector<uint8_t> out(3000);
    // Capturing starts after the pack is open, so only the two reads can add lines. Both must
    // return 1, but the pack's name may appear once.
    testing::internal::CaptureStdout();
    EXPECT_EQ(pack.ReadRecord(record, out.data(), 3000), 1);
    EXPECT_EQ(pack.ReadRecord(record, out.data(), 3000), 1);
    std::string log = testing::internal::GetCapturedStdout();
    size_t first = log.find("test.pak");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("test.pak", first + 1), std::string::npos) << log;
}

TEST(ResFile, ASmallBufferOrAForeignHandleReadsNothing) {
    std::vector<uint8_t> data = SampleBytes(100, 9);
    for (int method = 0; method <= 2; ++method) {
        std::vector<uint8_t> bytes = BuildPack(method, {{"a", data}});
        CResFile pack;
        ASSERT_TRUE(OpenBytes(pack, bytes));
        // One byte short of the record. Unlike a damaged record, which clears the buffer, a
        // refused call leaves it as it was.
        std::vector<uint8_t> out(99, 0xAA);
        EXPECT_EQ(pack.ReadRecord(pack.FindRecord("a"), out.data(), 99), 1) << method;
        EXPECT_EQ(out, std::vector<uint8_t>(99, 0xAA)) << method;

        // The second pack holds the same bytes, so its handle differs only in the pack it came
        // from. A handle is valid just for the pack that returned it.
        CResFile other;
        ASSERT_TRUE(OpenBytes(other, bytes));
        EXPECT_EQ(pack.ReadRecord(other.FindRecord("a"), out.data(), 99), 1);
        EXPECT_EQ(pack.ReadRecord(nullptr, out.data(), 99), 1);
    }
}

// The limit of 127 characters matches the hash, which ignores the rest: longer names with a common
// start would collide. The two font names differ only in case and separator, so they share a hash,
// and the error quotes both spellings. A refused record does not spoil the writer, which goes on
// to accept others.
TEST(ResFileWriter, RefusesWhatNoPackMayHold) {
    CResFileWriter writer(1);
    std::string error;
    EXPECT_FALSE(writer.Add("empty", {}, error));
    EXPECT_NE(error.find("empty"), std::string::npos);
    EXPECT_FALSE(writer.Add(std::string(128, 'n'), Bytes("x"), error));
    EXPECT_TRUE(writer.Add(std::string(127, 'n'), Bytes("x"), error));
    EXPECT_TRUE(writer.Add("Menu_2011/Font.gtx", Bytes("x"), error));
    EXPECT_FALSE(writer.Add("menu_2011\\font.GTX", Bytes("y"), error));
    EXPECT_NE(error.find("Menu_2011/Font.gtx"), std::string::npos) << error;
    EXPECT_NE(error.find("menu_2011\\font.GTX"), std::string::npos) << error;

    // The constructor takes any method number; the unknown one is reported only by Write, after
    // the known 0, 1 and 2.
    CResFileWriter unknown(3);
    uint8_t buffer[64];
    CMemoryStream out(buffer, sizeof(buffer));
    EXPECT_FALSE(unknown.Write(out, error));
}
