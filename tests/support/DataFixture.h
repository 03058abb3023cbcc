// Shared set-up of the data tests: the database generated from content/db (once per process), that
// database as an in-memory "res_db.pak" installed in a resource manager, a fresh data folder per test,
// and a small ruler that writes a block of chosen size.
#pragma once

#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "data/MatchRulerBase.h"
#include "data/Tournament.h"
#include "tests/support/TempDir.h"
#include "tools/dbgen/DbGenerator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The generated database; the first call generates it.
const SGeneratedDataBase& GeneratedDataBase();
// The seven database files of the generated database, by their record names.
std::vector<std::pair<std::string, std::vector<uint8_t>>> DataBaseFiles(const SGeneratedDataBase& db);
// A whole pack holding the given files (zlib, as the content build makes it).
std::vector<uint8_t> BuildPack(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files);

// Installs a pack as the current resource manager's database pack for the object's life.
class CInstalledPack {
public:
    explicit CInstalledPack(std::vector<uint8_t> bytes);
    ~CInstalledPack();

private:
    std::vector<uint8_t> m_bytes;
    CResFile m_pack;
    CResourceManager m_manager;
};

// Every test gets an empty data folder and the generated database pack.
class DataTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Installs the generated database pack (SetUp does; a test that removed it puts it back).
    void InstallPack();
    std::filesystem::path SaveFile() const { return m_folder / "zqbsav"; }
    // Bytes of the save file from offset.
    std::vector<uint8_t> SaveBytes(int offset, int size) const;

    std::filesystem::path m_folder;
    std::unique_ptr<CInstalledPack> m_pack;

private:
    std::unique_ptr<TempDir> m_temp;
};

// A data test with a tournament on a freshly created save, left again at the end of the test.
class TournamentTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        ASSERT_EQ(m_t.SaveStartUpCheck(), CTournament::kSaveCreated);
    }
    void TearDown() override {
        m_t.ExitTournament();
        DataTest::TearDown();
    }
    CTournament m_t;
};

// A ruler for the tests: writes a type byte, its settings and `s_blockSize` further bytes of a
// counter (400 by default: as long as a real ruler's smallest state); reading checks the pattern. Registered for types
// by the tests that need one.
class CTestRuler : public CMatchRuler {
public:
    static int s_blockSize;
    // Whether the last Load read the old layout.
    static bool s_lastLoadOld;
    static IMatchRuler* Make() { return new CTestRuler(); }

    void InitTeams(unsigned short userTeam, int type) override {
        m_userTeam = userTeam;
        m_type = type;
    }
    void InitTeams(std::vector<unsigned short>& teams, unsigned short userTeam, int type) override {
        m_teams = teams;
        InitTeams(userTeam, type);
    }
    bool IsHomeTeam() override { return true; }
    void Save(CStream& s, bool onlyHead) override;
    bool Load(CStream& s, bool onlyHead, bool oldFormat) override;
    bool IsElimination() const override { return false; }
    void CalcMatchScore(unsigned int) override {}
    void SetNextMatchList() override {}
    void InitMatchRecords(std::vector<unsigned short>&) override {}
    void SetRedYellowCards() override {}

    using CMatchRuler::m_ballType;
    std::vector<unsigned short> m_teams;
    unsigned short m_userTeam = 0;
    int m_type = -1;
    int m_round = 0;
    bool m_loadedOld = false;
};
