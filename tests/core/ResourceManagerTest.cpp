// The resource manager: slots, lookup order over the packs and the loose-file fallback of
// CMemoryStream(name).
#include "core/MemoryStream.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "tests/core/CoreFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Two packs over bytes the fixture keeps, and a manager made current for the test.
class ResourceManagerTest : public testing::Test {
protected:
    // The name shared.bin sits in both packs with different contents, so the text that comes back
    // tells which pack answered.
    void SetUp() override {
        m_resBytes = BuildPack(1, {{"Texture\\pitch.pvr", Bytes("from res")}, {"shared.bin", Bytes("res copy")}});
        m_dbBytes = BuildPack(1, {{"db\\teams.bin", Bytes("teams")}, {"shared.bin", Bytes("db copy")}});
        ASSERT_TRUE(m_res.OpenStream(new CMemoryStream(m_resBytes.data(), static_cast<int>(m_resBytes.size())), "res.pak"));
        ASSERT_TRUE(m_db.OpenStream(new CMemoryStream(m_dbBytes.data(), static_cast<int>(m_dbBytes.size())), "res_new_db.pak"));
        CResourceManager::SetCurrent(&m_manager);
    }
    // The manager dies with the fixture, so the current pointer is cleared before it could dangle
    // into the next test.
    void TearDown() override { CResourceManager::SetCurrent(nullptr); }

    // Goes through the constructor that takes a name, so the current manager is asked first and a
    // loose file after it. A name found nowhere gives length 0 and so an empty string.
    std::string Load(const char* name) {
        CMemoryStream stream(name);
        std::string text(static_cast<size_t>(stream.GetLength()), '\0');
        stream.Read(text.data(), stream.GetLength());
        return text;
    }

    // The byte vectors are declared first and so destroyed last: the packs read from this storage,
    // and the manager points at the packs.
    std::vector<uint8_t> m_resBytes;
    std::vector<uint8_t> m_dbBytes;
    CResFile m_res;
    CResFile m_db;
    CResourceManager m_manager;
};

} // namespace

// The number given to AddResFile counts from one while GetResFile counts from zero: number 2 fills
// slot 1.
TEST_F(ResourceManagerTest, SlotsFillInOrderAndOncePerPack) {
    m_manager.AddResFile(&m_res, 1);
    m_manager.AddResFile(&m_db, 1);  // slot 0 is taken: nothing changes
    EXPECT_EQ(m_manager.GetResFile(0), &m_res);
    EXPECT_EQ(m_manager.GetResFile(1), nullptr);
    m_manager.AddResFile(&m_db, 2);
    // Adding the same pack under the same number again must not spill into slot 2.
    m_manager.AddResFile(&m_db, 2);
    EXPECT_EQ(m_manager.GetResFile(1), &m_db);
    EXPECT_EQ(m_manager.GetResFile(2), nullptr);

    m_manager.RemoveResFile(&m_db);
    EXPECT_EQ(m_manager.GetResFile(1), nullptr);
    m_manager.RemoveResFile(&m_res);
    EXPECT_EQ(m_manager.GetResFile(0), nullptr);
}

// Names match whatever their case and slash direction: texture/PITCH.pvr finds the record stored
// as Texture\pitch.pvr.
TEST_F(ResourceManagerTest, FirstPackInSlotOrderWins) {
    m_manager.AddResFile(&m_res, 1);
    m_manager.AddResFile(&m_db, 2);
    EXPECT_EQ(Load("shared.bin"), "res copy");
    EXPECT_EQ(Load("texture/PITCH.pvr"), "from res");
    EXPECT_EQ(Load("db/teams.bin"), "teams");

    void* record = nullptr;
    CResFile* pack = nullptr;
    // Starts at -1 so that the 0 expected after the miss is proven to be written by FindRecord.
    int size = -1;
    m_manager.FindRecord("db\\teams.bin", &record, &pack, size, 1);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(size, 0);
    // With 1 as the last argument the record in the second pack stayed hidden; with 2 it is found,
    // with the 5 bytes of "teams".
    m_manager.FindRecord("db\\teams.bin", &record, &pack, size, 2);
    EXPECT_EQ(pack, &m_db);
    EXPECT_EQ(size, 5);
}

// Removing the first pack leaves a hole in slot 0, and the search has to step over it instead of
// stopping there.
TEST_F(ResourceManagerTest, DatabasePackAloneIsSearched) {
    m_manager.AddResFile(&m_res, 1);
    m_manager.AddResFile(&m_db, 2);
    m_manager.RemoveResFile(&m_res);
    EXPECT_EQ(m_manager.GetResFile(0), nullptr);
    EXPECT_EQ(Load("db\\teams.bin"), "teams");
    EXPECT_EQ(Load("shared.bin"), "db copy");
}

TEST_F(ResourceManagerTest, LooseFilesFillInWhereNoPackHasTheName) {
    ScratchFolders folders;
    WriteFile(folders.Data("loose.txt"), Bytes("loose"));
    WriteFile(folders.Data("shared.bin"), Bytes("file copy"));
    m_manager.AddResFile(&m_res, 1);
    EXPECT_EQ(Load("loose.txt"), "loose");
    EXPECT_EQ(Load("shared.bin"), "res copy");
    EXPECT_EQ(Load("nowhere.bin"), "");

    std::unique_ptr<CMemoryStream> slot0(m_manager.GetResourceAsStream("shared.bin"));
    ASSERT_TRUE(slot0);
    // "res copy" has 8 characters and "file copy" 9, so the length alone shows that the pack won
    // over the loose file.
    EXPECT_EQ(slot0->GetLength(), 8);
    std::unique_ptr<CMemoryStream> file(m_manager.GetResourceAsStream("loose.txt"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetLength(), 5);
    EXPECT_EQ(m_manager.GetResourceAsStream("nowhere.bin"), nullptr);

    CResourceManager::SetCurrent(nullptr);
    EXPECT_EQ(Load("loose.txt"), "loose");
}

// The pack still opens with the flipped byte; the damage counts when the record is loaded, and the
// stream then has length 0 instead of carrying altered data.
TEST_F(ResourceManagerTest, ADamagedRecordLoadsAsNothing) {
    std::vector<uint8_t> bytes = BuildPack(1, {{"broken.bin", SampleBytes(2000, 3)}});
    bytes[bytes.size() - 20] ^= 0xFF;
    CResFile broken;
    ASSERT_TRUE(broken.OpenStream(new CMemoryStream(bytes.data(), static_cast<int>(bytes.size())), "broken.pak"));
    m_manager.AddResFile(&broken, 1);
    CMemoryStream stream("broken.bin");
    EXPECT_EQ(stream.GetLength(), 0);
}
