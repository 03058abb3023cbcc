// A save file the game cannot trust is kept aside, never overwritten, and the game starts afresh.
#include "tests/support/DataFixture.h"

#include <algorithm>
#include <functional>

using namespace SaveLayout;

namespace {

class SaveDamage : public DataTest {};

void PutBE(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    f[at] = static_cast<uint8_t>(v >> 24);
    f[at + 1] = static_cast<uint8_t>(v >> 16);
    f[at + 2] = static_cast<uint8_t>(v >> 8);
    f[at + 3] = static_cast<uint8_t>(v);
}

} // namespace

TEST_F(SaveDamage, DamagedFilesAreKeptAsideAndAFreshSaveIsMade) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"empty", [](std::vector<uint8_t>& f) { f.clear(); }},
        {"no whole version", [](std::vector<uint8_t>& f) { f.resize(3); }},
        {"cut inside the header", [](std::vector<uint8_t>& f) { f.resize(100); }},
        {"one byte short of the databases", [](std::vector<uint8_t>& f) { f.resize(829894); }},
        {"a newer version", [](std::vector<uint8_t>& f) { PutBE(f, 0, 0x02000103); }},
        {"an old version the upgrade does not know", [](std::vector<uint8_t>& f) { PutBE(f, 0, 0x02000002); }},
        {"27 trophies", [](std::vector<uint8_t>& f) { PutBE(f, 345, 27); }},
        {"a huge control count", [](std::vector<uint8_t>& f) { PutBE(f, 513, 0x7FFFFFFF); }},
        {"43 challenge teams", [](std::vector<uint8_t>& f) { PutBE(f, 5978, 43); }},
        {"405 teams", [](std::vector<uint8_t>& f) { PutBE(f, 42304, 405); }},
        {"a roster of 31 slots", [](std::vector<uint8_t>& f) { PutBE(f, 42304 + kDbRostersRel + 4, 31); }},
        {"a roster id beyond the footballers",
         [](std::vector<uint8_t>& f) {
             size_t slot = 42304 + kDbRostersRel + 4 + 4;
             f[slot] = 0x0E;
             f[slot + 1] = 0x27; // 9998, little-endian
         }},
        {"a player count above 30", [](std::vector<uint8_t>& f) { f[42304 + 4 + 14] = 31; }},
        {"a footballer out of place",
         [](std::vector<uint8_t>& f) {
             f[42304 + kDbPlayersRel + 71 * 3 + 34] = 9; // record 3 claims id 9
         }},
        {"an unterminated name",
         [](std::vector<uint8_t>& f) { memset(f.data() + 42304 + kDbPlayersRel + 71 * 2 + 37, 'a', 17); }},
        {"a free player beyond the footballers",
         [](std::vector<uint8_t>& f) {
             f[42304 + kDbFreeRel] = 0xFE;
             f[42304 + kDbFreeRel + 1] = 0x26;
         }},
        {"a saved competition without its blocks", [](std::vector<uint8_t>& f) { f[489 + 4 + 5] = 1; }},
        {"a saved ladder without its state", [](std::vector<uint8_t>& f) { f[489 + 4 + 17] = 1; }},
    };
    std::vector<uint8_t> good;
    {
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
        good = ReadFileBytes(SaveFile());
    }
    for (const Case& c : cases) {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        std::vector<uint8_t> damaged = good;
        c.damage(damaged);
        WriteFileBytes(SaveFile(), damaged);
        // An earlier damaged file stays where it is: the new one takes the next name.
        WriteFileBytes(m_folder / "zqbsav.damaged", {1, 2, 3});

        CTournament t;
        t.SetLanguage(5);
        testing::internal::CaptureStderr();
        EXPECT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated) << c.what;
        // The user is told once, with the name of the file kept aside.
        std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << c.what << ": " << told;
        EXPECT_NE(told.find((m_folder / "zqbsav.damaged-2").string()), std::string::npos) << c.what << ": " << told;
        EXPECT_EQ(ReadFileBytes(m_folder / "zqbsav.damaged-2"), damaged) << c.what;
        EXPECT_EQ(ReadFileBytes(m_folder / "zqbsav.damaged"), (std::vector<uint8_t>{1, 2, 3})) << c.what;
        EXPECT_EQ(ReadFileBytes(SaveFile()), good) << c.what;
        EXPECT_EQ(t.GetLanguage(), -1) << c.what; // fresh settings
        EXPECT_EQ(t.GetDataBase().PlayerCount(), g_db_player_number) << c.what;
    }
}

TEST_F(SaveDamage, ASavedCompetitionThatCannotBeReadIsDroppedAlone) {
    RulerRegistry::Set(2, CTestRuler::Make);
    {
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
        t.SetLanguage(4);
        t.SaveSetting();
        t.EnterTournament(2);
        ASSERT_TRUE(t.NewTournament());
        ASSERT_TRUE(t.SaveTournament());
    }
    // The ruler's pattern is broken: the state does not read back.
    std::vector<uint8_t> f = ReadFileBytes(SaveFile());
    f[kRulerRegions[2].offset + 20] ^= 0xFF;
    WriteFileBytes(SaveFile(), f);
    CTournament t;
    ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveLoaded);
    EXPECT_EQ(t.GetLanguage(), 4);
    t.EnterTournament(2);
    EXPECT_FALSE(t.LoadTournament());
    EXPECT_FALSE(t.HasSaved(2));
    EXPECT_EQ(ReadFileBytes(SaveFile())[489 + 4 + 2], 0);
    EXPECT_EQ(CTournament::GetCurTournament(), nullptr);
}

TEST_F(SaveDamage, ADatabaseOfAnotherPlayerCountIsKept) {
    // A save made with a larger database than the pack's now: the save's own table is used.
    CTournament t;
    ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
    int count = t.GetDataBase().PlayerCount();
    SPlayerExDatabase extra = t.GetDataBase().players[0];
    extra.SetId(static_cast<unsigned>(count));
    extra.SetName("Extra Man", 9);
    t.GetDataBase().players.push_back(extra);
    t.GetDataBase().freePlayers.push_back(static_cast<uint16_t>(count));
    ASSERT_TRUE(t.Save());
    CTournament again;
    ASSERT_EQ(again.SaveStartUpCheck(), CTournament::kSaveLoaded);
    EXPECT_EQ(again.GetDataBase().PlayerCount(), count + 1);
    EXPECT_EQ(g_db_player_number, count);
    EXPECT_STREQ(again.GetPlayerInfo(static_cast<unsigned short>(count))->Name(), "Extra Man");
    EXPECT_EQ(again.GetDataBase().freePlayers, std::vector<uint16_t>{static_cast<uint16_t>(count)});
}

TEST_F(SaveDamage, AMissingDataBasePackGivesEmptyTeamsNotACrash) {
    m_pack.reset();
    CTournament t;
    EXPECT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
    EXPECT_EQ(t.GetDataBase().teams.size(), 406u);
    EXPECT_EQ(t.GetDataBase().PlayerCount(), 0);
    _PlayerDataBase p;
    t.LoadPlayerDataBase(5, &p, 3);
    EXPECT_EQ(p.shirtNumber, kNoShirt);
    EXPECT_EQ(t.GetChallengeDataBase().players.size(), 484u);
    t.SetChallengeResult(3, 1);
    ASSERT_TRUE(t.SaveChallengeResults());
    {
        CTournament again;
        EXPECT_EQ(again.SaveStartUpCheck(), CTournament::kSaveLoaded);
        EXPECT_EQ(again.GetDataBase().PlayerCount(), 0);
    }
    // Once the pack is back, the empty saved database gives way to it; the rest of the save stays.
    InstallPack();
    CTournament repaired;
    EXPECT_EQ(repaired.SaveStartUpCheck(), CTournament::kSaveLoaded);
    EXPECT_EQ(repaired.GetDataBase().PlayerCount(), g_db_player_number);
    EXPECT_GT(g_db_player_number, 0);
    EXPECT_EQ(repaired.GetChallengeResult(3), 1);
    CTournament after;
    EXPECT_EQ(after.SaveStartUpCheck(), CTournament::kSaveLoaded);
    EXPECT_EQ(after.GetDataBase().PlayerCount(), g_db_player_number);
}

TEST_F(SaveDamage, AnUnwritableFolderSavesNothingAndSaysSo) {
    std::filesystem::remove_all(m_folder);
    WriteFileBytes(m_folder, {0}); // a file where the folder should be
    CTournament t;
    EXPECT_EQ(t.SaveStartUpCheck(), CTournament::kSaveUnavailable);
    EXPECT_FALSE(t.SaveSetting());
    EXPECT_FALSE(t.ReadMatchContinueFlag());
    std::filesystem::remove(m_folder);
}

// A language byte the game does not have counts as none chosen (the language is asked again), never as
// a game without texts; the game's seven languages and "none" load as saved.
TEST_F(SaveDamage, ASavedLanguageOutsideTheGamesCountsAsNone) {
    std::vector<uint8_t> good;
    {
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
        good = ReadFileBytes(SaveFile());
    }
    struct Case {
        int8_t saved;
        int loaded;
    };
    const Case cases[] = {{-1, -1}, {0, 0}, {6, 6}, {7, -1}, {100, -1}, {-2, -1}, {-128, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(+c.saved);
        std::vector<uint8_t> file = good;
        file[kSettingsOffset + kSetLanguage] = static_cast<uint8_t>(c.saved);
        WriteFileBytes(SaveFile(), file);
        CTournament t;
        EXPECT_EQ(t.SaveStartUpCheck(), CTournament::kSaveLoaded);
        EXPECT_EQ(t.GetLanguage(), c.loaded);
    }
}
