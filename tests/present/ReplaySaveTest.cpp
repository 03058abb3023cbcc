// The saved-replay file: a new installation's two files, slots reused lowest first with their ratings,
// free and out-of-range slots refused, the start-up length check, a full store and a file that cannot
// be written.
#include "present/ReplaySave.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include <sys/stat.h>

namespace {

// Checks a replay store through its calls and through the raw bytes of its file. The fixture gives
// each test a temporary folder of its own and a store whose file lands there. Tests run the
// start-up check first where they need a fresh file, then save, rate, read and delete, and compare
// the results with the file on disk. The expected numbers rest on one layout: a 4-byte map with a
// bit for each slot, 32 rating bytes, then 32 slots of fixed size from offset 36.
class ReplaySaveTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return (m_data.path() / name).string(); }
    // A slot's worth of bytes, different for each tag.
    static std::vector<uint8_t> Replay(int tag, size_t size = CReplaySave::kSlotBytes) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 7 + static_cast<size_t>(tag) * 13);
        return bytes;
    }
    // A replay file with the given map and length (zeros after the map).
    void WriteReplayFile(uint32_t map, long long length) {
        // The map goes in low byte first. A length under 4 cuts it: map 0x5 with length 2 leaves
        // just the bytes 05 00.
        std::vector<uint8_t> bytes(static_cast<size_t>(length), 0);
        for (int i = 0; i < 4 && i < length; ++i)
            bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(map >> (8 * i));
        WriteFileBytes(Path("REPLAY.REC"), bytes);
    }

    // Declared before the folders because their initializer reads its path; members are built in
    // this order and destroyed in reverse.
    TempDir m_data{"replay-save"};
    ScopedFolders m_folders{m_data.path().string(), m_data.path().string()};
    CReplaySave m_store{"REPLAY.REC"};
};

} // namespace

TEST_F(ReplaySaveTest, ANewInstallationGetsTwoFourByteZeroFiles) {
    EXPECT_TRUE(m_store.SaveStartUpCheck());
    // Four bytes are the map alone. The rating bytes are not there yet, and the store must still
    // count zero replays.
    EXPECT_EQ(ReadFileBytes(Path("REPLAY.REC")), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(ReadFileBytes(Path("REPLAY_UPLOAD.REC")), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(m_store.GetSaveMap(), 0u);
    EXPECT_EQ(m_store.GetReplayCount(), 0);
    EXPECT_TRUE(CReplaySave::IsFileExist("REPLAY.REC"));
    EXPECT_FALSE(CReplaySave::IsFileExist("REPLAY2.REC"));
}

TEST_F(ReplaySaveTest, ADeletedSlotIsReusedLowestFirstAndKeepsItsRating) {
    ASSERT_TRUE(m_store.SaveStartUpCheck());
    for (int tag = 0; tag < 3; ++tag) {
        const std::vector<uint8_t> replay = Replay(tag);
        EXPECT_EQ(m_store.SaveReplay(replay.data(), static_cast<unsigned>(replay.size())), tag);
    }
    EXPECT_EQ(m_store.GetSaveMap(), 0x7u);
    // The rating is set before the delete so that the check after the reuse shows that neither
    // deleting nor saving touches it.
    ASSERT_TRUE(m_store.SetReplayLevel(1, 4));
    ASSERT_TRUE(m_store.DeleteReplay(1));
    // Deleting slot 1 clears bit 1 alone: 0x7 becomes 0x5, and slot 2 keeps its place.
    EXPECT_EQ(m_store.GetSaveMap(), 0x5u);
    EXPECT_EQ(m_store.GetReplayCount(), 2);

    const std::vector<uint8_t> fresh = Replay(9);
    EXPECT_EQ(m_store.SaveReplay(fresh.data(), static_cast<unsigned>(fresh.size())), 1);
    EXPECT_EQ(m_store.GetReplayLevel(1), 4) << "the old rating stays until the rating menu sets one";
    std::vector<uint8_t> back(CReplaySave::kSlotBytes);
    // The result 1 means success; it is not a byte count.
    ASSERT_EQ(m_store.GetReplay(1, back.data(), static_cast<unsigned>(back.size())), 1);
    EXPECT_EQ(back, fresh);
    std::vector<uint8_t> head(CReplaySave::kListBytes);
    ASSERT_EQ(m_store.GetReplay(2, head.data(), static_cast<unsigned>(head.size())), 1);
    EXPECT_EQ(head, Replay(2, CReplaySave::kListBytes));
    // Four saves but three slots of data: the fourth went over slot 1 in place, so the file ends
    // at 36 + 3 * 334449 = 1003383.
    EXPECT_EQ(std::filesystem::file_size(Path("REPLAY.REC")), 36u + 3u * 334449u);
}

TEST_F(ReplaySaveTest, FreeAndOutOfRangeSlotsAreRefused) {
    ASSERT_TRUE(m_store.SaveStartUpCheck());
    const std::vector<uint8_t> replay = Replay(1, 100);
    // Only 100 bytes are stored, so the file ends 100 bytes into slot 3. That is why the 150-byte
    // read below is refused although it fits in a slot.
    ASSERT_EQ(m_store.SaveReplay(3, replay.data(), 100), 3);

    std::vector<uint8_t> buffer(200, 0xEE);
    EXPECT_EQ(m_store.GetReplay(2, buffer.data(), 100), 0);
    EXPECT_EQ(buffer, std::vector<uint8_t>(200, 0xEE)) << "a free slot leaves the buffer untouched";
    struct Case {
        const char* name;
        int slot;
        unsigned len;
        bool nullBuffer;
    } reads[] = {
        {"slot -1", -1, 100, false},
        {"slot 32", 32, 100, false},
        {"no buffer", 3, 100, true},
        {"past the end of the file", 3, 150, false},
        {"more than a slot", 3, CReplaySave::kSlotBytes + 1u, false},
    };
    // One byte larger than a slot, so even the oversized request has a buffer that could hold it.
    std::vector<uint8_t> big(CReplaySave::kSlotBytes + 1u);
    for (const Case& c : reads)
        EXPECT_EQ(m_store.GetReplay(c.slot, c.nullBuffer ? nullptr : big.data(), c.len), 0) << c.name;
    EXPECT_EQ(m_store.SaveReplay(-1, replay.data(), 100), -1);
    EXPECT_EQ(m_store.SaveReplay(32, replay.data(), 100), -1);
    EXPECT_EQ(m_store.SaveReplay(4, nullptr, 100), -1);
    EXPECT_EQ(m_store.SaveReplay(4, big.data(), CReplaySave::kSlotBytes + 1u), -1);
    EXPECT_FALSE(m_store.SetReplayLevel(32, 3));
    EXPECT_FALSE(m_store.SetReplayLevel(0, 6));
    EXPECT_FALSE(m_store.DeleteReplay(-1));
    // Bit 3 alone is set: none of the refused saves marked a slot.
    EXPECT_EQ(m_store.GetSaveMap(), 1u << 3);

    // A rating byte above 5 (a damaged head) reads as never rated.
    std::vector<uint8_t> bytes = ReadFileBytes(Path("REPLAY.REC"));
    // Ratings follow the 4-byte map, one byte a slot, so slot 3 has its rating at offset 7.
    bytes[4 + 3] = 200;
    WriteFileBytes(Path("REPLAY.REC"), bytes);
    EXPECT_EQ(m_store.GetReplayLevel(3), 0);
    EXPECT_EQ(m_store.GetReplayLevel(-5), 0);
}

TEST_F(ReplaySaveTest, TheStartUpCheckForgetsSlotsTheFileDoesNotHoldWhole) {
    // Map 0x5 marks slots 0 and 2, so the file must reach the end of slot 2, at 1003383. One byte
    // less drops slot 2 but keeps slot 0, which leaves 0x1.
    const long long endOfSlot2 = 36 + 3LL * CReplaySave::kSlotBytes;
    struct Case {
        const char* name;
        uint32_t map;
        long long length;
        bool passes;
        uint32_t mapAfter;
    } cases[] = {
        {"ends exactly at the last used slot", 0x5u, endOfSlot2, true, 0x5u},
        {"one byte short of it", 0x5u, endOfSlot2 - 1, false, 0x1u},
        {"no slot used", 0u, 4, true, 0u},
        {"every slot marked, head only", 0xFFFFFFFFu, 36, false, 0u},
        {"a head cut inside the map", 0x5u, 2, false, 0u},
    };
    for (const Case& c : cases) {
        WriteReplayFile(c.map, c.length);
        EXPECT_EQ(m_store.SaveStartUpCheck(), c.passes) << c.name;
        // A failed check still leaves a usable map, holding just the slots that lie whole in the
        // file.
        EXPECT_EQ(m_store.GetSaveMap(), c.mapAfter) << c.name;
    }
}

TEST_F(ReplaySaveTest, AFullStoreAndAFileThatCannotBeWrittenReportFailure) {
    ASSERT_TRUE(m_store.SaveStartUpCheck());
    const uint8_t one = 1;
    // One byte a slot is enough to mark it, and each save must return the lowest free slot, here
    // the loop's own counter.
    for (int slot = 0; slot < CReplaySave::kSlots; ++slot)
        ASSERT_EQ(m_store.SaveReplay(&one, 1), slot);
    EXPECT_EQ(m_store.GetSaveMap(), 0xFFFFFFFFu);
    EXPECT_EQ(m_store.SaveReplay(&one, 1), -1);

    // A replay file that is a folder: nothing opens, nothing is marked.
    CReplaySave blocked("BLOCKED.REC");
    std::filesystem::create_directories(m_data.path() / "BLOCKED.REC");
    EXPECT_EQ(blocked.SaveReplay(&one, 1), -1);
    EXPECT_EQ(blocked.GetSaveMap(), 0u);
    EXPECT_FALSE(blocked.SetReplayLevel(0, 3));
}

// What stands in the place of the replay file or the upload file and is not a regular file is never
// opened to wait on (a named pipe would hold the game's start until a writer came) and never written
// through: it stays, and the store works without it as far as it can.
TEST_F(ReplaySaveTest, NothingButARegularFileIsOpenedOrWaitedOn) {
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        const char* name;
        // Returns void because the ASSERT macros need it; a failure there leaves the lambda, not
        // the test.
        std::function<void(const fs::path&)> make;
        bool storeWorks; // the replay file itself is a file, so replays still save
    } cases[] = {
        {"a named pipe as the replay file", "REPLAY.REC",
         [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, false},
        {"a named pipe as the upload file", "REPLAY_UPLOAD.REC",
         [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, true},
        {"a folder as the replay file", "REPLAY.REC", [](const fs::path& p) { fs::create_directories(p); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same store serves every case, so the folder is emptied first; a replay file left by
        // an earlier case would change the slot and map expected below.
        for (const auto& entry : fs::directory_iterator(m_data.path()))
            fs::remove_all(entry.path());
        const fs::path odd = m_data.path() / c.name;
        c.make(odd);
        // Looks at the entry itself without opening it or following a link, so the type can be
        // compared again at the end.
        const fs::file_type kind = fs::symlink_status(odd).type();
        EXPECT_EQ(m_store.SaveStartUpCheck(), c.storeWorks);
        // False although something of that name is there: only a regular file counts as existing.
        EXPECT_EQ(CReplaySave::IsFileExist(c.name), false);
        const std::vector<uint8_t> replay = Replay(3, 100);
        EXPECT_EQ(m_store.SaveReplay(replay.data(), 100), c.storeWorks ? 0 : -1);
        EXPECT_EQ(m_store.GetSaveMap(), c.storeWorks ? 1u : 0u);
        std::vector<uint8_t> back(100);
        EXPECT_EQ(m_store.GetReplay(0, back.data(), 100), c.storeWorks ? 1 : 0);
        EXPECT_EQ(m_store.SetReplayLevel(0, 3), c.storeWorks);
        EXPECT_EQ(fs::symlink_status(odd).type(), kind) << "what stood there stays";
    }
}
