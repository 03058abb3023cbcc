// The game object's start-up around the save file: the first-start database copy, which a later start
// keeps as it is unless it is damaged, the assets' pack when no copy can be made, and the saved
// settings applied.
#include "tests/support/DataFixture.h"

#include "app/Game.h"
#include "core/Folders.h"
#include "data/MyAchievement.h"

#include <algorithm>
#include <functional>

namespace {

class GameStart : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        m_assets = m_folder / "assets";
        std::filesystem::create_directories(m_assets);
        Folders::SetAssets(m_assets.string());
    }
    std::filesystem::path m_assets;
};

} // namespace

TEST_F(GameStart, TheDataBaseCopyIsMadeOnceAndAnEditedCopyIsKept) {
    std::vector<uint8_t> pack = BuildPack(DataBaseFiles(GeneratedDataBase()));
    WriteFileBytes(m_assets / "res_db.pak", pack);
    CGame game;
    EXPECT_EQ(game.SaveStartUpCheckNewDB(), 1);
    EXPECT_EQ(ReadFileBytes(m_folder / "res_new_db.pak"), pack);

    // An updated database written over the copy survives the next start.
    SGeneratedDataBase changed = GeneratedDataBase();
    changed.main.teams[0].b[4] ^= 1;
    std::vector<uint8_t> edited = BuildPack(DataBaseFiles(changed));
    ASSERT_NE(edited, pack);
    WriteFileBytes(m_folder / "res_new_db.pak", edited);
    EXPECT_EQ(game.SaveStartUpCheckNewDB(), 1);
    EXPECT_EQ(ReadFileBytes(m_folder / "res_new_db.pak"), edited);

    // Renewing (the old save's upgrade) copies the shipped database again.
    game.RenewDataBasePack();
    EXPECT_EQ(ReadFileBytes(m_folder / "res_new_db.pak"), pack);
    EXPECT_NE(game.GetResDBFile(), nullptr);
}

TEST_F(GameStart, SavedSettingsAreAppliedAndAchievementsLoaded) {
    WriteFileBytes(m_assets / "res_db.pak", BuildPack(DataBaseFiles(GeneratedDataBase())));
    {
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
        t.SetLanguage(2);
        t.SetTimeType(1);
        t.SetDifficultType(3);
        t.GetMainSetting().Set(kSetPlayerSwitch, 1);
        t.GetMainSetting().Set(kSetNewsFeed, 0);
        t.UnlockNewTeam(1);
        t.GetAchievementBlock()[0] = 0x81;
        ASSERT_TRUE(t.SaveSetting());
    }
    m_pack.reset(); // the game opens its own packs
    CGame game;
    game.Initialize();
    ASSERT_NE(game.GetTournament(), nullptr);
    EXPECT_EQ(CTournament::GetTournament(), game.GetTournament());
    EXPECT_EQ(game.m_languageIndex, 2);
    EXPECT_EQ(game.m_timeType, 1);
    EXPECT_EQ(game.m_difficulty, 3);
    EXPECT_EQ(game.m_playerSwitch, 1);
    EXPECT_FALSE(game.m_bNewsFeed);
    EXPECT_EQ(game.m_newTeamUnlocked, 1);
    EXPECT_EQ(game.GetMyAchievement()->GetBlock()[0], 0x81);
    EXPECT_GT(game.GetTournament()->GetDataBase().PlayerCount(), 0);
}

// A working copy that fails the pack's own checks is kept aside, told once on stderr, and made anew
// from the assets; an assets pack that fails them is never copied, and a later start with the assets
// mended heals the copy.
TEST_F(GameStart, ADamagedDataBaseCopyIsKeptAsideAndMadeAnew) {
    const std::vector<uint8_t> pack = BuildPack(DataBaseFiles(GeneratedDataBase()));
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"empty", [](std::vector<uint8_t>& f) { f.clear(); }},
        {"the header alone", [](std::vector<uint8_t>& f) { f.resize(8); }},
        {"cut in half", [](std::vector<uint8_t>& f) { f.resize(f.size() / 2); }},
        {"a changed byte inside a record", [](std::vector<uint8_t>& f) { f[f.size() - 40] ^= 0x5A; }},
        {"a changed end byte", [](std::vector<uint8_t>& f) { f.back() ^= 0x5A; }},
        {"a record count beyond the file", [](std::vector<uint8_t>& f) { f[3] = 0x40; }},
    };
    const std::filesystem::path copy = m_folder / "res_new_db.pak";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(copy);
        std::filesystem::remove(m_folder / "res_new_db.pak.damaged");
        std::vector<uint8_t> damaged = pack;
        c.damage(damaged);

        // The working copy damaged: kept aside, told, made anew.
        WriteFileBytes(m_assets / "res_db.pak", pack);
        WriteFileBytes(copy, damaged);
        CGame game;
        testing::internal::CaptureStderr();
        EXPECT_EQ(game.SaveStartUpCheckNewDB(), 1);
        std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ReadFileBytes(copy), pack);
        EXPECT_EQ(ReadFileBytes(m_folder / "res_new_db.pak.damaged"), damaged);
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        EXPECT_NE(told.find("res_new_db.pak.damaged"), std::string::npos) << told;

        // The shipped pack damaged: no copy is made from it, and the next start with the pack
        // mended makes the copy.
        std::filesystem::remove(copy);
        WriteFileBytes(m_assets / "res_db.pak", damaged);
        EXPECT_EQ(game.SaveStartUpCheckNewDB(), 1);
        EXPECT_FALSE(std::filesystem::exists(copy));
        WriteFileBytes(m_assets / "res_db.pak", pack);
        EXPECT_EQ(game.SaveStartUpCheckNewDB(), 1);
        EXPECT_EQ(ReadFileBytes(copy), pack);
    }
}

// A data folder that cannot be written is no damaged database: the game reads the assets' pack.
TEST_F(GameStart, WithoutAWritableDataFolderTheDataBaseComesFromTheAssets) {
    WriteFileBytes(m_assets / "res_db.pak", BuildPack(DataBaseFiles(GeneratedDataBase())));
    WriteFileBytes(m_folder / "not-a-folder", {1});
    Folders::SetData((m_folder / "not-a-folder" / "data").string());
    m_pack.reset(); // the game opens its own packs
    CGame game;
    game.Initialize();
    ASSERT_NE(game.GetResDBFile(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "not-a-folder" / "data" / "res_new_db.pak"));
    ASSERT_NE(game.GetTournament(), nullptr);
    EXPECT_GT(game.GetTournament()->GetDataBase().PlayerCount(), 0);
    Folders::SetData(m_folder.string());
}
