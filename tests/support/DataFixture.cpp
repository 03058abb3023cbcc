// Shared set-up of the data tests: the generated database, its pack and a fresh data folder.
#include "tests/support/BuildPaths.h"
#include "tests/support/DataFixture.h"

#include "core/Folders.h"
#include "core/MemoryStream.h"
#include "core/ResFileWriter.h"
#include "data/DataBasePackFiles.h"

#include <functional>

// Builds what the data tests run on: the generated database is written as seven files, packed in
// memory and installed as the current resource manager's pack, while each test gets its own data
// folder. The database and the pack bytes are made once per process and reused; the installed pack
// and the folder are made anew by SetUp and dropped by TearDown. CTestRuler's static fields are
// shared by all its objects, so TearDown puts them back to the values given here.
int CTestRuler::s_blockSize = 400;
bool CTestRuler::s_lastLoadOld = false;

void CTestRuler::Save(CStream& s, bool onlyHead) {
    s.WriteByte(m_type);
    s.WriteIntBE(m_round);
    s.WriteByte(m_autoSave ? 1 : 0);
    if (onlyHead)
        return;
    s.WriteIntBE(s_blockSize);
    // The pattern depends on the round and wraps at a byte: with m_round 3, index 254 gives 257,
    // stored as 1. Load masks with 0xFF to match.
    for (int i = 0; i < s_blockSize; ++i)
        s.WriteByte(i + m_round);
}

bool CTestRuler::Load(CStream& s, bool onlyHead, bool oldFormat) {
    m_loadedOld = oldFormat;
    s_lastLoadOld = oldFormat;
    m_type = s.ReadByte();
    m_round = s.ReadIntBE();
    SetAutoSave(s.ReadByte() != 0);
    if (onlyHead)
        return !s.RanShort();
    // The length comes from the stream, not from s_blockSize, so a block loads even after a test
    // has changed the size. The bound rejects a garbage length before the loop.
    int n = s.ReadIntBE();
    if (n < 0 || n > 1 << 20)
        return false;
    for (int i = 0; i < n; ++i)
        if (s.ReadUByte() != ((i + m_round) & 0xFF))
            return false;
    return !s.RanShort();
}

const SGeneratedDataBase& GeneratedDataBase() {
    // A failure is reported only in the test that makes the first call; later calls return the
    // same object.
    static SGeneratedDataBase s_db = [] {
        SDbSources sources;
        std::string error;
        SGeneratedDataBase db;
        if (!sources.Load(ELEVEN_DB_SOURCES, error) || !GenerateDataBase(sources, db, error))
            ADD_FAILURE() << error;
        return db;
    }();
    return s_db;
}

// A stream writing into a growing vector, through a fixed buffer large enough for any database file.
static std::vector<uint8_t> Written(const std::function<void(CStream&)>& write) {
    std::vector<uint8_t> bytes(1 << 20);
    CMemoryStream s(bytes.data(), static_cast<int>(bytes.size()));
    write(s);
    EXPECT_FALSE(s.RanShort());
    bytes.resize(static_cast<size_t>(s.GetPosition()));
    return bytes;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> DataBaseFiles(const SGeneratedDataBase& db) {
    namespace F = DataBasePackFiles;
    std::vector<uint8_t> buffers[7];
    for (auto& b : buffers)
        b.resize(1 << 20);
    CMemoryStream s[7] = {{buffers[0].data(), 1 << 20}, {buffers[1].data(), 1 << 20}, {buffers[2].data(), 1 << 20},
                          {buffers[3].data(), 1 << 20}, {buffers[4].data(), 1 << 20}, {buffers[5].data(), 1 << 20},
                          {buffers[6].data(), 1 << 20}};
    EXPECT_TRUE(F::WriteMain(db.main, s[0], s[1], s[2], s[3]));
    EXPECT_TRUE(F::WriteChallenge(db.challenge, s[4], s[5], s[6]));
    // The names follow the stream order above: 0 to 3 from WriteMain, 4 to 6 from WriteChallenge.
    // Reordering one side alone would file bytes under the wrong name.
    const char* names[7] = {F::kTeamFile,         F::kRankFile,          F::kPlayerFile,
                            F::kNameFile,         F::kChallengeTeamFile, F::kChallengePlayerFile,
                            F::kChallengeNameFile};
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (int i = 0; i < 7; ++i) {
        buffers[i].resize(static_cast<size_t>(s[i].GetPosition()));
        files.emplace_back(names[i], std::move(buffers[i]));
    }
    return files;
}

std::vector<uint8_t> BuildPack(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
    CResFileWriter writer(1);
    std::string error;
    for (const auto& [name, bytes] : files)
        EXPECT_TRUE(writer.Add(name, bytes, error)) << error;
    return Written([&](CStream& s) { EXPECT_TRUE(writer.Write(s, error)) << error; });
}

CInstalledPack::CInstalledPack(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {
    // The stream works on m_bytes' own buffer, so m_bytes is declared before m_pack and outlives
    // it.
    EXPECT_TRUE(m_pack.OpenStream(new CMemoryStream(m_bytes.data(), static_cast<int>(m_bytes.size())), "res_db.pak"));
    m_manager.AddResFile(&m_pack, 2);
    CResourceManager::SetCurrent(&m_manager);
}

CInstalledPack::~CInstalledPack() {
    // When InstallPack replaces a pack, the new one is already current as the old one is
    // destroyed; without this test the old one would clear it.
    if (CResourceManager::GetCurrent() == &m_manager)
        CResourceManager::SetCurrent(nullptr);
}

void DataTest::SetUp() {
    m_temp = std::make_unique<TempDir>("data");
    m_folder = m_temp->path();
    Folders::SetData(m_folder.string());
    InstallPack();
}

void DataTest::InstallPack() {
    static const std::vector<uint8_t> s_pack = BuildPack(DataBaseFiles(GeneratedDataBase()));
    m_pack = std::make_unique<CInstalledPack>(s_pack);
}

void DataTest::TearDown() {
    m_pack.reset();
    for (int type = 0; type < kCompetitionTypeCount; ++type)
        RulerRegistry::Set(type, nullptr);
    CTestRuler::s_blockSize = 400;
    CTestRuler::s_lastLoadOld = false;
    m_temp.reset();
}

std::vector<uint8_t> DataTest::SaveBytes(int offset, int size) const {
    std::vector<uint8_t> all = ReadFileBytes(SaveFile());
    // A range past the end gives an empty result, not a shortened one: offset 10 with size 4 needs
    // at least 14 bytes.
    if (offset + size > static_cast<int>(all.size()))
        return {};
    return std::vector<uint8_t>(all.begin() + offset, all.begin() + offset + size);
}
