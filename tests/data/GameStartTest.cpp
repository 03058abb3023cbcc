// The game object's start-up around the save file: the first-start database copy, which a later start
// keeps as it is, and the saved settings applied.
#include "tests/support/DataFixture.h"

#include "app/Game.h"
#include "core/Folders.h"
#include "data/MyAchievement.h"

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
    std::vector<uint8_t> edited = pack;
    edited.back() ^= 0x5A;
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
