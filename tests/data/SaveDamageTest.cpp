// A save file the game cannot trust is kept aside, never overwritten; a damaged block costs only itself,
// and a file without a readable profile is replaced by a fresh one.
#include "core/MemoryStream.h"
#include "tests/support/DataFixture.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zlib.h>

using namespace SaveLayout;

namespace {

class SaveDamage : public DataTest {
protected:
    // A new save holding a language and a competition of type 19 (the test ruler's), as a player leaves it.
    void SaveLanguageAndCareer() {
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
        t.SetLanguage(4);
        ASSERT_TRUE(t.SaveSetting());
        t.EnterTournament(19);
        ASSERT_TRUE(t.NewTournament());
        ASSERT_TRUE(t.SaveTournament());
        t.ExitTournament();
    }
};

using Notices = std::vector<CTournament::SSaveNotice>;

size_t Off(int offset) { return static_cast<size_t>(offset); }

// While it lives, this thread loses the superuser's power to read and write any file, so that a file's
// and a folder's permissions hold for it as they do for a player (the tests run as root in CI).
class CPermissionsHold {
public:
    CPermissionsHold() {
        if (syscall(SYS_capget, &m_head, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2];
        memcpy(lowered, m_saved, sizeof lowered);
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        m_lowered = syscall(SYS_capset, &m_head, lowered) == 0;
    }
    ~CPermissionsHold() {
        if (m_lowered)
            syscall(SYS_capset, &m_head, m_saved);
    }
    CPermissionsHold(const CPermissionsHold&) = delete;
    CPermissionsHold& operator=(const CPermissionsHold&) = delete;
    // Whether permissions hold now: for another user always, for the superuser once its powers are down.
    bool Holds() const { return geteuid() != 0 || m_lowered; }

private:
    __user_cap_header_struct m_head{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

void PutBE(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    f[at] = static_cast<uint8_t>(v >> 24);
    f[at + 1] = static_cast<uint8_t>(v >> 16);
    f[at + 2] = static_cast<uint8_t>(v >> 8);
    f[at + 3] = static_cast<uint8_t>(v);
}

} // namespace

TEST_F(SaveDamage, ADamagedFileIsKeptAsideAndOnlyWhatCannotBeReadIsReplaced) {
    // A file that holds no readable profile is kept aside whole; without checksums (they are removed
    // here) a block its reader refuses is dropped alone (`dropped`, -1 for none).
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        int dropped = -1;
    } cases[] = {
        {"empty", [](std::vector<uint8_t>& f) { f.clear(); }},
        {"no whole version", [](std::vector<uint8_t>& f) { f.resize(3); }},
        {"cut inside the header", [](std::vector<uint8_t>& f) { f.resize(100); }},
        {"one byte short of the databases", [](std::vector<uint8_t>& f) { f.resize(829894); }, SaveChecksums::kMainDataBase},
        {"a newer version", [](std::vector<uint8_t>& f) { PutBE(f, 0, 0x02000103); }},
        {"an old version the upgrade does not know", [](std::vector<uint8_t>& f) { PutBE(f, 0, 0x02000002); }},
        {"27 trophies", [](std::vector<uint8_t>& f) { PutBE(f, 345, 27); }},
        {"a huge control count", [](std::vector<uint8_t>& f) { PutBE(f, 513, 0x7FFFFFFF); }},
        {"43 challenge teams", [](std::vector<uint8_t>& f) { PutBE(f, 5978, 43); }, SaveChecksums::kChallenges},
        {"405 teams", [](std::vector<uint8_t>& f) { PutBE(f, 42304, 405); }, SaveChecksums::kMainDataBase},
        {"a roster of 31 slots", [](std::vector<uint8_t>& f) { PutBE(f, 42304 + kDbRostersRel + 4, 31); },
         SaveChecksums::kMainDataBase},
        {"a roster id beyond the footballers",
         [](std::vector<uint8_t>& f) {
             size_t slot = 42304 + kDbRostersRel + 4 + 4;
             f[slot] = 0x0E;
             f[slot + 1] = 0x27; // 9998, little-endian
         },
         SaveChecksums::kMainDataBase},
        {"a player count above 30", [](std::vector<uint8_t>& f) { f[42304 + 4 + 14] = 31; }, SaveChecksums::kMainDataBase},
        {"a footballer out of place",
         [](std::vector<uint8_t>& f) {
             f[42304 + kDbPlayersRel + 71 * 3 + 34] = 9; // record 3 claims id 9
         },
         SaveChecksums::kMainDataBase},
        {"an unterminated name",
         [](std::vector<uint8_t>& f) { memset(f.data() + 42304 + kDbPlayersRel + 71 * 2 + 37, 'a', 17); },
         SaveChecksums::kMainDataBase},
        {"a free player beyond the footballers",
         [](std::vector<uint8_t>& f) {
             f[42304 + kDbFreeRel] = 0xFE;
             f[42304 + kDbFreeRel + 1] = 0x26;
         },
         SaveChecksums::kMainDataBase},
        {"a saved competition without its blocks", [](std::vector<uint8_t>& f) { f[489 + 4 + 5] = 1; },
         SaveChecksums::RulerBlock(5)},
        {"a saved ladder without its state", [](std::vector<uint8_t>& f) { f[489 + 4 + 17] = 1; },
         SaveChecksums::RulerBlock(17)},
    };
    std::vector<uint8_t> good, fresh;
    {
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
        fresh = ReadFileBytes(SaveFile());
        t.SetLanguage(5);
        ASSERT_TRUE(t.SaveSetting());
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

        std::filesystem::remove(m_folder / "zqbsav.sum");

        CTournament t;
        t.SetLanguage(5);
        testing::internal::CaptureStderr();
        int result = t.SaveStartUpCheck();
        if (c.dropped >= 0) {
            std::string told = testing::internal::GetCapturedStderr();
            EXPECT_EQ(result, CTournament::kSaveLoaded) << c.what;
            EXPECT_EQ(t.DroppedAtLoad(), std::vector<int>{c.dropped}) << c.what;
            EXPECT_NE(told.find(SaveChecksums::BlockName(c.dropped)), std::string::npos) << c.what << ": " << told;
            EXPECT_EQ(ReadFileBytes(m_folder / "zqbsav.damaged-2"), damaged) << c.what;
            EXPECT_EQ(t.GetLanguage(), 5) << c.what; // the damaged file's profile, not a fresh one
            EXPECT_EQ(t.GetDataBase().PlayerCount(), g_db_player_number) << c.what;
            continue;
        }
        EXPECT_EQ(result, CTournament::kSaveCreated) << c.what;
        // The user is told once, with the name of the file kept aside.
        std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << c.what << ": " << told;
        EXPECT_NE(told.find((m_folder / "zqbsav.damaged-2").string()), std::string::npos) << c.what << ": " << told;
        EXPECT_EQ(ReadFileBytes(m_folder / "zqbsav.damaged-2"), damaged) << c.what;
        EXPECT_EQ(ReadFileBytes(m_folder / "zqbsav.damaged"), (std::vector<uint8_t>{1, 2, 3})) << c.what;
        EXPECT_EQ(ReadFileBytes(SaveFile()), fresh) << c.what;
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

// The file's last block is a career whose state ends in a zero byte. Cut by that byte the checksums
// still vouch for every block (the load reads missing bytes as zeros), so the career must read back
// whole, not be dropped by its reader later with no word. Without the checksums only the reader can
// tell, at the load: its refusal is reported as any dropped block is, and the title menu is told.
TEST_F(SaveDamage, ACareerCutShortIsReadWholeOrReportedWhenItsReaderRefusesIt) {
    RulerRegistry::Set(19, CTestRuler::Make);
    CTestRuler::s_blockSize = 513; // the last byte written is (512 + round) & 0xFF, a zero
    ASSERT_NO_FATAL_FAILURE(SaveLanguageAndCareer());
    std::vector<uint8_t> cut = ReadFileBytes(SaveFile());
    ASSERT_EQ(cut.back(), 0);
    cut.pop_back();
    const std::vector<uint8_t> sums = ReadFileBytes(m_folder / "zqbsav.sum");
    for (bool withSums : {true, false}) {
        SCOPED_TRACE(withSums ? "with its checksums" : "without its checksums");
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        WriteFileBytes(SaveFile(), cut);
        if (withSums)
            WriteFileBytes(m_folder / "zqbsav.sum", sums);
        CTournament t;
        testing::internal::CaptureStderr();
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveLoaded);
        // Without checksums the career's reader judges it at the load already.
        EXPECT_EQ(t.HasSaved(19), withSums);
        t.EnterTournament(19);
        const bool loaded = t.LoadTournament();
        t.ExitTournament();
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(t.GetLanguage(), 4);
        if (withSums) {
            EXPECT_TRUE(loaded);
            EXPECT_TRUE(t.HasSaved(19));
            EXPECT_EQ(told, "");
            EXPECT_EQ(t.TakeSaveNotices(), Notices{});
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(t.HasSaved(19));
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        EXPECT_NE(told.find(SaveChecksums::BlockName(SaveChecksums::RulerBlock(19))), std::string::npos) << told;
        EXPECT_EQ(ReadFileBytes(m_folder / "zqbsav.damaged"), cut);
        EXPECT_EQ(t.TakeSaveNotices(), (Notices{{CTournament::kLostCompetition, {SaveChecksums::RulerBlock(19)}}}));
        EXPECT_EQ(t.TakeSaveNotices(), Notices{});
    }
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

// A data folder that takes no file keeps nothing of the run, and the window says so (not only standard
// error): whether no save can be made there, or the save there loads and cannot be written again.
TEST_F(SaveDamage, AnUnwritableFolderSavesNothingAndSaysSo) {
    namespace fs = std::filesystem;
    const Notices folderNotice{{CTournament::kFolderNotWritable, {}}};
    {
        fs::remove_all(m_folder);
        WriteFileBytes(m_folder, {0}); // a file where the folder should be
        CTournament t;
        EXPECT_EQ(t.SaveStartUpCheck(), CTournament::kSaveUnavailable);
        EXPECT_FALSE(t.SaveSetting());
        EXPECT_FALSE(t.ReadMatchContinueFlag());
        EXPECT_EQ(t.TakeSaveNotices(), folderNotice);
        fs::remove(m_folder);
    }
    fs::create_directories(m_folder);
    {
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
        t.SetLanguage(4);
        ASSERT_TRUE(t.SaveSetting());
        EXPECT_EQ(t.TakeSaveNotices(), Notices{});
    }
    const std::vector<uint8_t> saved = ReadFileBytes(SaveFile());
    fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec);
    {
        CPermissionsHold hold;
        ASSERT_TRUE(hold.Holds());
        CTournament t;
        EXPECT_EQ(t.SaveStartUpCheck(), CTournament::kSaveLoaded);
        EXPECT_EQ(t.GetLanguage(), 4);
        EXPECT_EQ(t.TakeSaveNotices(), folderNotice);
        t.SetLanguage(2);
        EXPECT_FALSE(t.SaveSetting());
    }
    fs::permissions(m_folder, fs::perms::owner_all);
    EXPECT_EQ(ReadFileBytes(SaveFile()), saved);
}

// A save the player cannot read (its permissions, mode 000) is not damaged: nothing of it is known. The
// game says it cannot be read and why, plays on a fresh profile, writes nothing over it and keeps
// nothing aside; once it can be read again it loads as it was.
TEST_F(SaveDamage, ASaveThatCannotBeReadIsLeftAsItIs) {
    namespace fs = std::filesystem;
    RulerRegistry::Set(2, CTestRuler::Make);
    {
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
        t.SetLanguage(4);
        ASSERT_TRUE(t.SaveSetting());
        t.EnterTournament(2);
        ASSERT_TRUE(t.NewTournament());
        ASSERT_TRUE(t.SaveTournament());
        t.ExitTournament();
    }
    const std::vector<uint8_t> saved = ReadFileBytes(SaveFile());
    const std::vector<uint8_t> sums = ReadFileBytes(m_folder / "zqbsav.sum");
    fs::permissions(SaveFile(), fs::perms::none);
    {
        CPermissionsHold hold;
        ASSERT_TRUE(hold.Holds());
        CTournament t;
        testing::internal::CaptureStderr();
        EXPECT_EQ(t.SaveStartUpCheck(), CTournament::kSaveUnavailable);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        EXPECT_NE(told.find("cannot be read (its permissions"), std::string::npos) << told;
        EXPECT_EQ(t.TakeSaveNotices(), (Notices{{CTournament::kCannotReadAccess, {}}}));
        // A fresh profile to play on, with the pack's teams.
        EXPECT_EQ(t.GetLanguage(), -1);
        EXPECT_FALSE(t.HasSaved(2));
        EXPECT_EQ(t.GetDataBase().PlayerCount(), g_db_player_number);
        t.SetLanguage(1);
        EXPECT_FALSE(t.SaveSetting());
        EXPECT_FALSE(t.Save());
    }
    EXPECT_EQ(fs::status(SaveFile()).permissions(), fs::perms::none);
    fs::permissions(SaveFile(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFileBytes(SaveFile()), saved);
    EXPECT_EQ(ReadFileBytes(m_folder / "zqbsav.sum"), sums);
    EXPECT_FALSE(fs::exists(m_folder / "zqbsav.damaged"));
    CTournament t;
    EXPECT_EQ(t.SaveStartUpCheck(), CTournament::kSaveLoaded);
    EXPECT_EQ(t.GetLanguage(), 4);
    EXPECT_TRUE(t.HasSaved(2));
    EXPECT_EQ(t.TakeSaveNotices(), Notices{});
}

// A sidecar of another save (copied beside it, left from a restore) proves nothing about this one: it
// neither cuts the save to the length it records nor costs a competition whose readers accept it. What
// it cannot prove is kept and told, and the save gets its own checksums.
TEST_F(SaveDamage, ASidecarOfAnotherSaveCostsNothingTheSaveProves) {
    namespace C = SaveChecksums;
    RulerRegistry::Set(2, CTestRuler::Make);
    RulerRegistry::Set(19, CTestRuler::Make);
    ASSERT_NO_FATAL_FAILURE(SaveLanguageAndCareer());
    {
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveLoaded);
        t.EnterTournament(2);
        ASSERT_TRUE(t.NewTournament());
        ASSERT_TRUE(t.SaveTournament());
        t.ExitTournament();
    }
    const std::vector<uint8_t> long_ = ReadFileBytes(SaveFile()), longSums = ReadFileBytes(m_folder / "zqbsav.sum");
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    {
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
        t.SetLanguage(3);
        ASSERT_TRUE(t.SaveSetting());
    }
    const std::vector<uint8_t> short_ = ReadFileBytes(SaveFile()), shortSums = ReadFileBytes(m_folder / "zqbsav.sum");
    const struct {
        const char* what;
        const std::vector<uint8_t>& file;
        const std::vector<uint8_t>& sidecar;
        int language;
        std::vector<int> saved;
        std::vector<int> unchecked;
    } cases[] = {
        {"a save with two competitions beside a new save's sidecar", long_, shortSums, 4, {2, 19},
         {C::RulerBlock(2), C::RulerBlock(19)}},
        {"a new save beside the sidecar of a save with two competitions", short_, longSums, 3, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        WriteFileBytes(SaveFile(), c.file);
        WriteFileBytes(m_folder / "zqbsav.sum", c.sidecar);
        {
            CTournament t;
            testing::internal::CaptureStderr();
            ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveLoaded);
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(t.GetLanguage(), c.language);
            EXPECT_EQ(t.UncheckedAtLoad(), c.unchecked);
            Notices expected{{CTournament::kProfileChecked, {}}};
            if (!c.unchecked.empty())
                expected.push_back({CTournament::kUnchecked, c.unchecked});
            EXPECT_EQ(t.TakeSaveNotices(), expected);
            for (int type = 0; type < kCompetitionTypeCount; ++type)
                EXPECT_EQ(t.HasSaved(type), std::count(c.saved.begin(), c.saved.end(), type) == 1) << type;
            ASSERT_TRUE(t.SaveSetting());
            // Nothing past the other save's length is cut: everything after the head is as it was.
            const std::vector<uint8_t> now = ReadFileBytes(SaveFile());
            ASSERT_EQ(now.size(), c.file.size());
            EXPECT_TRUE(std::equal(now.begin() + kHeaderEnd, now.end(), c.file.begin() + kHeaderEnd));
        }
        CTournament again;
        EXPECT_EQ(again.SaveStartUpCheck(), CTournament::kSaveLoaded);
        EXPECT_EQ(again.TakeSaveNotices(), Notices{});
        for (int type : c.saved) {
            again.EnterTournament(type);
            EXPECT_TRUE(again.LoadTournament()) << type;
            again.ExitTournament();
        }
    }
}

// A profile value damage put outside its range is put back to its first value when loaded (the
// window says the profile was checked), not kept: the settings, the trophies and the achievements.
TEST_F(SaveDamage, DamagedProfileValuesAreCheckedAgainstTheirRanges) {
    std::vector<uint8_t> good;
    {
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
        t.SetLanguage(4);
        t.SetTimeType(2);
        t.SetDifficultType(3);
        t.SetTrophy(3, STrophyInfo::Make(true, 84, 1, 2));
        uint8_t* a = t.GetAchievementBlock();
        a[0] = 0x05;  // two achievements of the normal set
        a[20] = 12;   // twelve goals in it
        ASSERT_TRUE(t.SaveSetting());
        good = ReadFileBytes(SaveFile());
    }
    const std::vector<uint8_t> sums = ReadFileBytes(m_folder / "zqbsav.sum");
    const size_t trophy3 = Off(kTrophyOffset + 4 + 3 * STrophyInfo::kSize);
    const size_t trophy5 = Off(kTrophyOffset + 4 + 5 * STrophyInfo::kSize);
    const size_t achievements = Off(kAchievementOffset);
    const struct {
        const char* what;
        size_t at;
        std::vector<uint8_t> bytes; // written at `at`
        size_t checked;             // the header byte looked at after the load
        std::vector<uint8_t> loaded;
    } cases[] = {
        {"difficulty 127", Off(kSettingsOffset + kSetDifficulty), {127}, Off(kSettingsOffset + kSetDifficulty), {0xFF}},
        {"match length -128", Off(kSettingsOffset + kSetTimeType), {0x80}, Off(kSettingsOffset + kSetTimeType), {0}},
        {"a won trophy's won byte 0x11", trophy3, {0x11}, trophy3, {1, 84, 0, 1, 2}},
        {"a won trophy's team beyond the teams", trophy3 + 1, {0xFF, 0xFF}, trophy3, {1, 0, 0, 1, 2}},
        {"a won trophy's match length 0x11", trophy3 + 3, {0x11}, trophy3, {1, 84, 0, 0, 2}},
        {"a won trophy's difficulty 0x12", trophy3 + 4, {0x12}, trophy3, {1, 84, 0, 1, 0}},
        {"bytes of a trophy not won", trophy5 + 1, {0x10, 0, 0x10}, trophy5, {0, 0, 0, 0, 0}},
        {"an achievement beyond the 48", achievements + 6, {0x10}, achievements, {0x05, 0, 0, 0, 0, 0, 0, 0}},
        {"a byte kept zero", achievements + 100, {0x10}, achievements + 100, {0}},
        {"a negative count of goals", achievements + 23, {0x80}, achievements + 20, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        std::vector<uint8_t> file = good;
        std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + static_cast<long>(c.at));
        WriteFileBytes(SaveFile(), file);
        WriteFileBytes(m_folder / "zqbsav.sum", sums);
        auto header = [](const CTournament& t) {
            std::vector<uint8_t> bytes(static_cast<size_t>(kHeaderEnd));
            CMemoryStream s(bytes.data(), kHeaderEnd);
            SaveFileBlocks::WriteHeader(s, t.GetSaveHeader());
            return bytes;
        };
        {
            CTournament t;
            testing::internal::CaptureStderr();
            ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveLoaded);
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(t.DroppedAtLoad(), std::vector<int>{SaveChecksums::kProfile});
            EXPECT_EQ(t.TakeSaveNotices(), (Notices{{CTournament::kProfileChecked, {}}}));
            const std::vector<uint8_t> now = header(t);
            EXPECT_EQ(std::vector<uint8_t>(now.begin() + static_cast<long>(c.checked),
                                           now.begin() + static_cast<long>(c.checked + c.loaded.size())),
                      c.loaded);
            EXPECT_EQ(t.GetLanguage(), 4);
        }
        // What was put back is saved: the next start finds it so, and whole.
        CTournament again;
        ASSERT_EQ(again.SaveStartUpCheck(), CTournament::kSaveLoaded);
        EXPECT_TRUE(again.DroppedAtLoad().empty());
        const std::vector<uint8_t> now = header(again);
        EXPECT_EQ(std::vector<uint8_t>(now.begin() + static_cast<long>(c.checked),
                                       now.begin() + static_cast<long>(c.checked + c.loaded.size())),
                  c.loaded);
    }
}

// A language byte the game does not have counts as none chosen (the language is asked again), never as
// a game without texts; the game's seven languages and "none" load as saved. The other ranged options
// outside their range start at the range's first value (MainSetting::ResetOutOfRange, tested by its
// table), with one log line naming them all.
TEST_F(SaveDamage, SettingsOutsideTheirRangeAreReplacedOnLoad) {
    std::vector<uint8_t> good;
    {
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
        good = ReadFileBytes(SaveFile());
    }
    struct Case {
        int byte;
        int8_t saved;
        int loaded;
        const char* log; // the line written, null for none
    };
    const char* const language = "is none of the game's";
    const char* const ranged = "outside their range";
    const Case cases[] = {
        {kSetLanguage, -1, -1, nullptr},   {kSetLanguage, 0, 0, nullptr},     {kSetLanguage, 6, 6, nullptr},
        {kSetLanguage, 7, -1, language},   {kSetLanguage, 100, -1, language}, {kSetLanguage, -2, -1, language},
        {kSetLanguage, -128, -1, language}, {kSetEffectsLevel, 4, 0, ranged},
    };
    auto load = [&](const std::vector<std::pair<int, int8_t>>& bytes) {
        std::vector<uint8_t> file = good;
        for (const auto& [byte, value] : bytes)
            file[kSettingsOffset + byte] = static_cast<uint8_t>(value);
        WriteFileBytes(SaveFile(), file);
        auto t = std::make_unique<CTournament>();
        EXPECT_EQ(t->SaveStartUpCheck(), CTournament::kSaveLoaded);
        return t;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.byte) + " saved as " + std::to_string(c.saved));
        LogCapture log;
        const auto t = load({{c.byte, c.saved}});
        EXPECT_EQ(t->GetMainSetting().Get(c.byte), c.loaded);
        EXPECT_EQ(log.Count(language), c.log == language ? 1 : 0);
        EXPECT_EQ(log.Count(ranged), c.log == ranged ? 1 : 0);
    }
    // Several at once: still one line, naming each.
    LogCapture log;
    const auto t = load({{kSetEffectsLevel, 50}, {kSetCameraMode, -5}});
    EXPECT_EQ(log.Count(ranged), 1);
    EXPECT_EQ(log.Count("effects level, camera mode"), 1);
}

namespace {

enum class Outcome {
    kWhole,   // loads as saved, nothing reported
    kMended,  // the head's checksum proves it mended: loads as saved, nothing reported, the head rewritten
    kDropped, // the profile with its language kept, the named blocks dropped, told, a copy kept
    kFresh,   // nothing readable: kept aside, a new save made, told
};

struct DamageCase {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    Outcome outcome;
    std::vector<int> dropped; // for kDropped, in the order the load reports them
    int language = 4;         // after the load: -1 where the damage took the language (or all)
};

void FlipBit(std::vector<uint8_t>& f, size_t at) { f.at(at) ^= 0x10; }

void Randomise(std::vector<uint8_t>& f, size_t at, size_t n) {
    std::mt19937 random(static_cast<unsigned>(at));
    for (size_t i = 0; i < n; ++i)
        f.at(at + i) = static_cast<uint8_t>(random());
}

void Fill(std::vector<uint8_t>& f, size_t at, size_t n, uint8_t value) {
    for (size_t i = 0; i < n; ++i)
        f.at(at + i) = value;
}

void Zero(std::vector<uint8_t>& f, size_t at, size_t n) { Fill(f, at, n, 0); }

} // namespace

// The damage a trial did to real saves, each kind on a save holding a profile in language 4, a cup
// (type 2) and a career (type 19, the last block of the file): a damaged block costs only itself.
TEST_F(SaveDamage, EachKindOfDamageCostsOnlyTheDamagedBlock) {
    namespace C = SaveChecksums;
    RulerRegistry::Set(2, CTestRuler::Make);
    RulerRegistry::Set(19, CTestRuler::Make);
    {
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
        t.SetLanguage(4);
        t.SetTQUserName("Keeper");
        ASSERT_TRUE(t.SaveSetting());
        for (int type : {2, 19}) {
            t.EnterTournament(type);
            ASSERT_TRUE(t.NewTournament());
            ASSERT_TRUE(t.SaveTournament());
            t.ExitTournament();
        }
        ASSERT_TRUE(t.WriteMatchContinueFlag(true));
    }
    const std::vector<uint8_t> good = ReadFileBytes(SaveFile());
    const std::vector<uint8_t> goodSums = ReadFileBytes(m_folder / "zqbsav.sum");
    ASSERT_EQ(good.size(), Off(kRulerRegions[19].offset) + 410);
    const int cup = C::RulerBlock(2), career = C::RulerBlock(19);
    const int mainDb = C::kMainDataBase;

    const DamageCase cases[] = {
        {"cut to 0 bytes", [](auto& f) { f.clear(); }, Outcome::kFresh, {}, -1},
        {"cut to 1 byte", [](auto& f) { f.resize(1); }, Outcome::kFresh, {}, -1},
        {"cut to 100 bytes", [](auto& f) { f.resize(100); }, Outcome::kFresh, {}, -1},
        {"cut to 829,895 bytes", [](auto& f) { f.resize(829895); }, Outcome::kDropped, {cup, career}},
        {"cut to 829,896 bytes", [](auto& f) { f.resize(829896); }, Outcome::kDropped, {cup, career}},
        {"cut to 8,000,000 bytes", [](auto& f) { f.resize(8000000); }, Outcome::kDropped, {cup, career}},
        {"cut by 1 byte", [](auto& f) { f.pop_back(); }, Outcome::kDropped, {career}},
        {"cut by 4 KB", [](auto& f) { f.erase(f.end() - 4096, f.end()); }, Outcome::kDropped, {career}},
        {"cut inside the main database", [](auto& f) { f.resize(400000); }, Outcome::kDropped, {mainDb, cup, career}},
        {"random bytes", [](auto& f) { Randomise(f, 0, f.size()); }, Outcome::kFresh, {}, -1},
        {"zeros", [](auto& f) { Zero(f, 0, f.size()); }, Outcome::kFresh, {}, -1},
        // The head's fixed numbers hit: its checksum proves them put back, and nothing is lost. The old
        // layout's version on a file of this one is such a hit too, never a conversion.
        {"a bit of the version (0x02000103)", [](auto& f) { PutBE(f, 0, 0x02000103); }, Outcome::kMended, {}},
        {"a version of 0", [](auto& f) { PutBE(f, 0, 0); }, Outcome::kMended, {}},
        {"a version of 0xFFFFFFFF", [](auto& f) { PutBE(f, 0, 0xFFFFFFFF); }, Outcome::kMended, {}},
        {"the old layout's version (0x02000001)", [](auto& f) { PutBE(f, 0, kOldVersion); }, Outcome::kMended, {}},
        {"27 trophies", [](auto& f) { PutBE(f, Off(kTrophyOffset), 27); }, Outcome::kMended, {}},
        {"a declared size of 0", [](auto& f) { PutBE(f, Off(kSizeOffset), 0); }, Outcome::kMended, {}},
        // A damaged head beyond them: the checksums vouch for the blocks behind it, so only the head is
        // rebuilt, from what of it still reads.
        {"FF over the first 16 bytes", [](auto& f) { Fill(f, 0, 16, 0xFF); }, Outcome::kDropped, {C::kProfile},
         -1},
        {"the old layout's version and a bit of the new-teams flag",
         [](auto& f) {
             PutBE(f, 0, kOldVersion);
             FlipBit(f, Off(kNewTeamOffset));
         },
         Outcome::kDropped, {C::kProfile}},
        {"a zeroed profile", [](auto& f) { Zero(f, 0, 629); }, Outcome::kDropped, {C::kProfile}, -1},
        {"a header of FF bytes", [](auto& f) { Fill(f, 0, 629, 0xFF); }, Outcome::kDropped, {C::kProfile}, -1},
        {"1000 bytes appended", [](auto& f) { f.resize(f.size() + 1000, 0x5A); }, Outcome::kWhole, {}},
        {"a bit of the achievements", [](auto& f) { FlipBit(f, Off(kAchievementOffset + 3)); }, Outcome::kDropped,
         {C::kProfile}},
        {"a bit past the user name", [](auto& f) { FlipBit(f, Off(kSettingsOffset + 30)); }, Outcome::kDropped,
         {C::kProfile}},
        {"a bit of the suspended match", [](auto& f) { FlipBit(f, Off(kSnapshotOffset + 100)); },
         Outcome::kDropped, {C::kSuspendedMatch}},
        {"a bit of the challenge database", [](auto& f) { FlipBit(f, Off(kChallengeOffset + 1000)); },
         Outcome::kDropped, {C::kChallenges}},
        {"a bit of the main database", [](auto& f) { FlipBit(f, Off(kMainDataBaseOffset + 300000)); },
         Outcome::kDropped, {mainDb}},
        {"a bit of the cup's database", [](auto& f) { FlipBit(f, Off(CopyOffset(2) + 5000)); }, Outcome::kDropped,
         {cup}},
        {"a bit of the cup's state", [](auto& f) { FlipBit(f, Off(kRulerRegions[2].offset + 200)); },
         Outcome::kDropped, {cup}},
        {"a bit of the career's database", [](auto& f) { FlipBit(f, Off(CopyOffset(19) + 700000)); },
         Outcome::kDropped, {career}},
        {"a bit of the career's state", [](auto& f) { FlipBit(f, Off(kRulerRegions[19].offset + 7)); },
         Outcome::kDropped, {career}},
        {"a bit of a competition never saved", [](auto& f) { FlipBit(f, Off(CopyOffset(5) + 10)); }, Outcome::kWhole,
         {}},
        // A saved flag is proved by the head's checksum, or else by the competition's own checksums: a
        // competition they vouch for is kept, one they never knew is no lost competition.
        {"a saved flag set by a flipped bit", [](auto& f) { f[Off(kSavedFlagOffset + 4 + 7)] = 1; },
         Outcome::kMended, {}},
        {"the cup's saved flag cleared by a flipped bit", [](auto& f) { f[Off(kSavedFlagOffset + 4 + 2)] = 0; },
         Outcome::kMended, {}},
        {"the cup's saved flag cleared and a bit of the achievements",
         [](auto& f) {
             f[Off(kSavedFlagOffset + 4 + 2)] = 0;
             FlipBit(f, Off(kAchievementOffset + 3));
         },
         Outcome::kDropped, {C::kProfile}},
        {"a flag set for a competition never saved and a bit of the achievements",
         [](auto& f) {
             f[Off(kSavedFlagOffset + 4 + 7)] = 1;
             FlipBit(f, Off(kAchievementOffset + 3));
         },
         Outcome::kDropped, {C::kProfile}},
        {"4 KB of random bytes in the main database",
         [](auto& f) { Randomise(f, Off(kMainDataBaseOffset + 20000), 4096); }, Outcome::kDropped, {mainDb}},
        {"4 KB of random bytes in the cup's database", [](auto& f) { Randomise(f, Off(CopyOffset(2) + 9000), 4096); },
         Outcome::kDropped, {cup}},
        {"4 KB of random bytes at the career's end", [](auto& f) { Randomise(f, f.size() - 4096, 4096); },
         Outcome::kDropped, {career}},
        {"64 KB zeroed in the main database", [](auto& f) { Zero(f, Off(kMainDataBaseOffset + 65536), 65536); },
         Outcome::kDropped, {mainDb}},
        {"64 KB zeroed in the cup's database", [](auto& f) { Zero(f, Off(CopyOffset(2)), 65536); },
         Outcome::kDropped, {cup}},
        {"64 KB zeroed in the career's database", [](auto& f) { Zero(f, Off(CopyOffset(19) + 131072), 65536); },
         Outcome::kDropped, {career}},
        {"64 KB zeroed across the challenges and the main database",
         [](auto& f) { Zero(f, Off(kChallengeOffset + 4), 65536); }, Outcome::kDropped,
         {C::kChallenges, mainDb}},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        std::vector<uint8_t> damaged = good;
        c.damage(damaged);
        WriteFileBytes(SaveFile(), damaged);
        WriteFileBytes(m_folder / "zqbsav.sum", goodSums);

        CTournament t;
        testing::internal::CaptureStderr();
        int result = t.SaveStartUpCheck();
        std::string told = testing::internal::GetCapturedStderr();
        if (c.outcome == Outcome::kFresh) {
            EXPECT_EQ(result, CTournament::kSaveCreated);
            EXPECT_EQ(ReadFileBytes(m_folder / "zqbsav.damaged"), damaged);
            EXPECT_EQ(t.GetLanguage(), -1);
            EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
            // The window says so too, once: the language menu, the first screen then, takes it.
            EXPECT_EQ(t.TakeSaveNotices(), (Notices{{CTournament::kStartedAnew, {}}}));
            EXPECT_EQ(t.TakeSaveNotices(), Notices{});
            continue;
        }
        EXPECT_EQ(result, CTournament::kSaveLoaded);
        EXPECT_EQ(t.GetLanguage(), c.language);
        if (c.language == 4) {
            EXPECT_STREQ(t.GetTQUserName(), "Keeper");
        }
        EXPECT_EQ(t.DroppedAtLoad(), c.outcome == Outcome::kDropped ? c.dropped : std::vector<int>{});
        EXPECT_EQ(t.UncheckedAtLoad(), std::vector<int>{});
        auto dropped = [&](int block) {
            return std::find(c.dropped.begin(), c.dropped.end(), block) != c.dropped.end();
        };
        EXPECT_EQ(t.HasSaved(2), !dropped(cup));
        EXPECT_EQ(t.HasSaved(19), !dropped(career));
        EXPECT_FALSE(t.HasSaved(7));
        // The window's notices, once, and only for damage: each names every block it speaks of.
        Notices expected;
        std::vector<int> lost, replaced;
        for (int block : c.dropped)
            (block >= C::kCopyBlock0 ? lost : replaced).push_back(block);
        std::erase(replaced, C::kProfile);
        if (!lost.empty())
            expected.push_back({CTournament::kLostCompetition, lost});
        if (!replaced.empty())
            expected.push_back({CTournament::kReplacedPart, replaced});
        if (dropped(C::kProfile))
            expected.push_back({CTournament::kProfileChecked, {}});
        EXPECT_EQ(t.LostCompetitionAtLoad(), !lost.empty());
        EXPECT_EQ(t.TakeSaveNotices(), expected);
        EXPECT_EQ(t.TakeSaveNotices(), Notices{});
        EXPECT_EQ(t.ReadMatchContinueFlag(), !dropped(C::kSuspendedMatch));
        EXPECT_EQ(t.GetDataBase().PlayerCount(), g_db_player_number);
        if (c.outcome == Outcome::kMended) {
            // The head as it was saved is written back: the file is the saved one again.
            EXPECT_EQ(ReadFileBytes(SaveFile()), good);
            EXPECT_EQ(ReadFileBytes(m_folder / "zqbsav.sum"), goodSums);
        }
        if (c.outcome != Outcome::kDropped) {
            EXPECT_EQ(told, "");
            EXPECT_FALSE(std::filesystem::exists(m_folder / "zqbsav.damaged"));
            for (int type : {2, 19}) {
                t.EnterTournament(type);
                EXPECT_TRUE(t.LoadTournament()) << type;
                t.ExitTournament();
            }
        } else {
            // Told once, naming each dropped block and the copy kept of the damaged file.
            EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
            for (int block : c.dropped)
                EXPECT_NE(told.find(C::BlockName(block)), std::string::npos) << told;
            EXPECT_NE(told.find((m_folder / "zqbsav.damaged").string()), std::string::npos) << told;
            EXPECT_EQ(ReadFileBytes(m_folder / "zqbsav.damaged"), damaged);
        }
        // What replaced the damaged blocks was saved: the next start finds the file whole.
        CTournament again;
        testing::internal::CaptureStderr();
        EXPECT_EQ(again.SaveStartUpCheck(), CTournament::kSaveLoaded);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(again.DroppedAtLoad().empty());
        EXPECT_EQ(again.GetLanguage(), c.language);
        EXPECT_EQ(again.HasSaved(2), !dropped(cup));
        EXPECT_EQ(again.HasSaved(19), !dropped(career));
        // Bytes past the save's end go at its next write.
        ASSERT_TRUE(again.SaveSetting());
        EXPECT_LE(std::filesystem::file_size(SaveFile()), good.size());
    }
}

// Whatever stands in the save's place that is not a regular file holds no profile: it is kept aside
// whole (a link as the link), as a damaged file is, the player is told, and a new save is made. A pipe
// is never opened for reading, which would wait for a writer for ever.
TEST_F(SaveDamage, AnythingButAFileInPlaceOfTheSaveIsKeptAside) {
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::function<bool(const fs::path&)> kept; // the thing kept aside is what was there
        const char* why;
    } cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); },
         [](const fs::path& p) { return fs::is_directory(p / "inside"); }, "a folder"},
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }, "a named pipe"},
        {"a loop of links", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
         [](const fs::path& p) { return fs::is_symlink(fs::symlink_status(p)); }, "loop of symbolic links"},
        {"a link to nothing", [](const fs::path& p) { fs::create_symlink("nowhere", p); },
         [](const fs::path& p) { return fs::is_symlink(fs::symlink_status(p)); }, "a symbolic link to nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        c.make(SaveFile());
        CTournament t;
        testing::internal::CaptureStderr();
        EXPECT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
        std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        EXPECT_NE(told.find(c.why), std::string::npos) << told;
        EXPECT_NE(told.find("zqbsav.damaged"), std::string::npos) << told;
        EXPECT_TRUE(c.kept(m_folder / "zqbsav.damaged"));
        EXPECT_EQ(t.TakeSaveNotices(), (Notices{{CTournament::kStartedAnew, {}}}));
        EXPECT_TRUE(t.SaveSetting());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(SaveFile())));
    }
}

// A named pipe in the place of one of the save's own files (its checksums, their temporary copy, the
// journal, the save's temporary copy) is never waited on: the save loads and its next write goes through.
TEST_F(SaveDamage, APipeInThePlaceOfTheSavesOwnFilesIsNeverWaitedOn) {
    namespace fs = std::filesystem;
    {
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
        t.SetLanguage(4);
        ASSERT_TRUE(t.SaveSetting());
    }
    const std::vector<uint8_t> saved = ReadFileBytes(SaveFile()), sums = ReadFileBytes(m_folder / "zqbsav.sum");
    for (const char* name : {"zqbsav.sum", "zqbsav.sum.tmp", "zqbsav.jnl", "zqbsav.tmp"}) {
        SCOPED_TRACE(name);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        WriteFileBytes(SaveFile(), saved);
        WriteFileBytes(m_folder / "zqbsav.sum", sums);
        fs::remove(m_folder / name);
        ASSERT_EQ(mkfifo((m_folder / name).c_str(), 0600), 0);
        {
            CTournament t;
            ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveLoaded);
            EXPECT_EQ(t.GetLanguage(), 4);
            t.SetLanguage(2);
            EXPECT_TRUE(t.SaveSetting());
        }
        CTournament again;
        ASSERT_EQ(again.SaveStartUpCheck(), CTournament::kSaveLoaded);
        EXPECT_EQ(again.GetLanguage(), 2);
        EXPECT_TRUE(again.TakeSaveNotices().empty());
    }
}

// A regular file reached through a link is the save: it loads, and stays behind its link.
TEST_F(SaveDamage, ASaveReachedThroughALinkLoads) {
    {
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
        t.SetLanguage(3);
        ASSERT_TRUE(t.SaveSetting());
    }
    std::filesystem::rename(SaveFile(), m_folder / "real");
    std::filesystem::create_symlink("real", SaveFile());
    CTournament t;
    EXPECT_EQ(t.SaveStartUpCheck(), CTournament::kSaveLoaded);
    EXPECT_EQ(t.GetLanguage(), 3);
    EXPECT_EQ(t.TakeSaveNotices(), Notices{});
}

// Every damaged start keeps a copy of the file (up to 17 MB): only the newest two stay, numbered in the
// order they were made.
TEST_F(SaveDamage, OnlyTheNewestTwoDamagedCopiesAreKept) {
    std::vector<uint8_t> good;
    {
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
        good = ReadFileBytes(SaveFile());
    }
    const std::vector<uint8_t> sums = ReadFileBytes(m_folder / "zqbsav.sum");
    std::vector<std::vector<uint8_t>> damaged;
    for (int start = 0; start < 4; ++start) {
        // A block's damage (a copy kept, the file mended) and a lost file (the file itself kept aside) in turn.
        std::vector<uint8_t> file = good;
        if (start % 2 == 0)
            file[static_cast<size_t>(kMainDataBaseOffset + 1000 + start)] ^= 0x10;
        else
            file.resize(50);
        WriteFileBytes(SaveFile(), file);
        WriteFileBytes(m_folder / "zqbsav.sum", sums);
        damaged.push_back(file);
        CTournament t;
        testing::internal::CaptureStderr();
        t.SaveStartUpCheck();
        testing::internal::GetCapturedStderr();
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        if (entry.path().filename().string().rfind("zqbsav.damaged", 0) == 0)
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"zqbsav.damaged-3", "zqbsav.damaged-4"}));
    EXPECT_EQ(ReadFileBytes(m_folder / "zqbsav.damaged-3"), damaged[2]);
    EXPECT_EQ(ReadFileBytes(m_folder / "zqbsav.damaged-4"), damaged[3]);
}

// Without good checksums nothing vouches for the blocks: each is judged by its own reader (the career's
// state by the career, a database by its counts and ids, the settings by their ranges) before new
// checksums are written. One that fails is damage, dropped and told as damage found by a checksum is;
// one that passes and is not the pack's own is kept and told as not checked, never blessed in silence.
// Before, these loaded without a word and the new checksums then blessed the damaged bytes.
TEST_F(SaveDamage, WithoutGoodChecksumsEachBlockIsJudgedByItsReaderBeforeItIsBlessed) {
    namespace C = SaveChecksums;
    RulerRegistry::Set(19, CTestRuler::Make);
    ASSERT_NO_FATAL_FAILURE(SaveLanguageAndCareer());
    const std::vector<uint8_t> good = ReadFileBytes(SaveFile());
    std::vector<uint8_t> damagedSums = ReadFileBytes(m_folder / "zqbsav.sum");
    damagedSums[30] ^= 1;
    const int career = C::RulerBlock(19);
    // A footballer's height: no reader can tell it from another.
    const int height = kDbPlayersRel + SPlayerExDatabase::kSize * 10 + 23;
    const struct {
        const char* what;
        size_t byte; // whose bit 4 is flipped
        std::vector<int> dropped;
        Notices notices;
    } damages[] = {
        {"a bit of the career's state", Off(kRulerRegions[19].offset + 20), {career},
         {{CTournament::kLostCompetition, {career}}}},
        {"a bit of the career's database", Off(CopyOffset(19) + kDbRostersRel), {career},
         {{CTournament::kLostCompetition, {career}}}},
        {"a bit of the language", Off(kSettingsOffset + kSetLanguage), {C::kProfile},
         {{CTournament::kProfileChecked, {}}, {CTournament::kUnchecked, {career}}}},
        {"a footballer's height in the career's database", Off(CopyOffset(19) + height), {},
         {{CTournament::kUnchecked, {career}}}},
        {"a footballer's height in the main database", Off(kMainDataBaseOffset + height), {},
         {{CTournament::kUnchecked, {C::kMainDataBase, career}}}},
    };
    for (bool removed : {true, false})
        for (const auto& d : damages) {
            SCOPED_TRACE(std::string(d.what) + (removed ? ", checksums removed" : ", checksums damaged"));
            std::filesystem::remove_all(m_folder);
            std::filesystem::create_directories(m_folder);
            std::vector<uint8_t> file = good;
            FlipBit(file, d.byte);
            WriteFileBytes(SaveFile(), file);
            if (!removed)
                WriteFileBytes(m_folder / "zqbsav.sum", damagedSums);
            const bool lost = d.dropped == std::vector<int>{career};
            {
                CTournament t;
                testing::internal::CaptureStderr();
                ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveLoaded);
                const std::string told = testing::internal::GetCapturedStderr();
                EXPECT_EQ(t.DroppedAtLoad(), d.dropped);
                EXPECT_EQ(t.TakeSaveNotices(), d.notices);
                // One line for what was dropped, one for what could not be checked.
                const bool unchecked = d.notices.back().kind == CTournament::kUnchecked;
                EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), !d.dropped.empty() + unchecked) << told;
                for (const auto& notice : d.notices)
                    for (int block : notice.blocks)
                        EXPECT_NE(told.find(C::BlockName(block)), std::string::npos) << told;
                if (!d.dropped.empty())
                    EXPECT_EQ(ReadFileBytes(m_folder / "zqbsav.damaged"), file);
                else
                    EXPECT_FALSE(std::filesystem::exists(m_folder / "zqbsav.damaged"));
                EXPECT_EQ(t.HasSaved(19), !lost);
                EXPECT_EQ(t.GetLanguage(), d.dropped == std::vector<int>{C::kProfile} ? -1 : 4);
            }
            // The new checksums describe the mended file: the next start finds it whole and says nothing.
            CTournament again;
            testing::internal::CaptureStderr();
            EXPECT_EQ(again.SaveStartUpCheck(), CTournament::kSaveLoaded);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            EXPECT_TRUE(again.DroppedAtLoad().empty());
            EXPECT_TRUE(again.TakeSaveNotices().empty());
            EXPECT_EQ(again.HasSaved(19), !lost);
            if (!lost) {
                again.EnterTournament(19);
                EXPECT_TRUE(again.LoadTournament());
            }
        }
}

// Without its checksums (a save made before they existed, or their file lost or damaged) the save loads
// as its readers find it, and the checksums are made.
TEST_F(SaveDamage, ASaveWithoutItsChecksumsLoadsAndGetsThem) {
    std::vector<uint8_t> good;
    {
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
        t.SetLanguage(2);
        ASSERT_TRUE(t.SaveSetting());
        good = ReadFileBytes(SaveFile());
    }
    const std::filesystem::path sums = m_folder / "zqbsav.sum";
    std::vector<uint8_t> goodSums = ReadFileBytes(sums);
    ASSERT_EQ(goodSums.size(), SaveChecksums::kSidecarSize);
    std::vector<uint8_t> damagedSums = goodSums;
    damagedSums[20] ^= 1;
    const std::vector<std::vector<uint8_t>> sidecars = {{}, damagedSums, {1, 2, 3}};
    for (size_t i = 0; i < sidecars.size(); ++i) {
        SCOPED_TRACE(i);
        std::filesystem::remove(sums);
        if (!sidecars[i].empty())
            WriteFileBytes(sums, sidecars[i]);
        CTournament t;
        EXPECT_EQ(t.SaveStartUpCheck(), CTournament::kSaveLoaded);
        EXPECT_EQ(t.GetLanguage(), 2);
        EXPECT_TRUE(t.DroppedAtLoad().empty());
        EXPECT_EQ(ReadFileBytes(sums), goodSums);
        EXPECT_EQ(ReadFileBytes(SaveFile()), good);
    }
}

// A save whose sidecar is of the first kind ("ZQS1": CRC-32 and Adler-32 sums), as every save made before
// the faster hash has: its blocks are checked by those sums, and the sidecar is then made anew, of the
// current kind, so that the next start checks by it.
TEST_F(SaveDamage, ChecksumsOfTheFirstKindStillCheckTheBlocksAndAreReplaced) {
    namespace C = SaveChecksums;
    std::vector<uint8_t> good;
    {
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
        t.SetLanguage(2);
        ASSERT_TRUE(t.SaveSetting());
        good = ReadFileBytes(SaveFile());
    }
    const std::filesystem::path sums = m_folder / "zqbsav.sum";
    const std::vector<uint8_t> goodSums = ReadFileBytes(sums);
    C::Sums first;
    ASSERT_TRUE(C::ParseSidecar(goodSums, first));
    EXPECT_EQ(first.version, C::kHashV2);
    for (int block = 0; block < C::kBlockCount; ++block) {
        uint64_t& hash = first.hashes[static_cast<size_t>(block)];
        if (hash == 0)
            continue; // a competition never saved
        const C::Range r = C::BlockRange(block);
        std::vector<uint8_t> bytes(static_cast<size_t>(r.size), 0);
        if (static_cast<size_t>(r.offset) < good.size())
            std::copy_n(good.begin() + r.offset, std::min(bytes.size(), good.size() - static_cast<size_t>(r.offset)),
                        bytes.begin());
        hash = C::HashV1(bytes.data(), bytes.size());
        EXPECT_NE(hash, C::Hash(bytes.data(), bytes.size())) << block;
    }
    std::vector<uint8_t> firstKind = C::EncodeSidecar(first);
    std::copy_n("ZQS1", 4, firstKind.begin());
    const size_t end = firstKind.size() - 4;
    PutBE(firstKind, end, static_cast<uint32_t>(crc32(0, firstKind.data(), static_cast<uInt>(end))));
    C::Sums parsed;
    ASSERT_TRUE(C::ParseSidecar(firstKind, parsed));
    EXPECT_EQ(parsed.version, C::kHashV1);

    const struct {
        const char* what;
        size_t flip; // a byte of the save whose bit is flipped, 0 for none
        std::vector<int> dropped;
    } cases[] = {
        {"a whole save", 0, {}},
        {"a bit of the achievements", Off(kAchievementOffset + 3), {C::kProfile}},
        {"a bit of the main database", Off(kMainDataBaseOffset + 300000), {C::kMainDataBase}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        std::vector<uint8_t> file = good;
        if (c.flip)
            FlipBit(file, c.flip);
        WriteFileBytes(SaveFile(), file);
        WriteFileBytes(sums, firstKind);
        {
            LogCapture log;
            CTournament t;
            testing::internal::CaptureStderr();
            EXPECT_EQ(t.SaveStartUpCheck(), CTournament::kSaveLoaded);
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(t.GetLanguage(), 2);
            EXPECT_EQ(t.DroppedAtLoad(), c.dropped);
            EXPECT_EQ(log.Count("of the first kind; they are made anew"), 1);
        }
        C::Sums now;
        ASSERT_TRUE(C::ParseSidecar(ReadFileBytes(sums), now));
        EXPECT_EQ(now.version, C::kHashV2);
        if (!c.flip) {
            EXPECT_EQ(ReadFileBytes(SaveFile()), good);
            EXPECT_EQ(ReadFileBytes(sums), goodSums);
        }
        CTournament again;
        EXPECT_EQ(again.SaveStartUpCheck(), CTournament::kSaveLoaded);
        EXPECT_TRUE(again.DroppedAtLoad().empty());
        EXPECT_EQ(again.GetLanguage(), 2);
    }
}

// Each ranged option: in range kept, outside it the first value, and the names of those replaced.
TEST(MainSettingRanges, OutOfRangeOptionsTakeTheirFirstValue) {
    const struct {
        int byte;
        int8_t value;
        int kept;
        const char* name;
    } cases[] = {
        {kSetMusicLevel, 3, 3, ""},           {kSetMusicLevel, 4, 0, "music level"},
        {kSetVoiceLevel, 99, 0, "commentary level"}, {kSetEffectsLevel, -1, 0, "effects level"},
        {kSetPadMode, 1, 1, ""},              {kSetPadMode, 2, 0, "control scheme"},
        {kSetPadMode, -3, 0, "control scheme"}, {kSetCameraMode, 7, 7, ""},
        {kSetCameraMode, 8, 0, "camera mode"}, {kSetCameraPlayMode, 100, 0, "career camera mode"},
        {kSetLanguage, 16, 16, ""},           {kSetSprintButton, 5, 5, ""},
        {kSetTimeType, 3, 3, ""},             {kSetTimeType, -128, 0, "match length"},
        {kSetTimeType, 4, 0, "match length"}, {kSetDifficulty, -1, -1, ""},
        {kSetDifficulty, 4, 4, ""},           {kSetDifficulty, 127, -1, "difficulty"},
        {kSetDifficulty, -2, -1, "difficulty"},
    };
    for (const auto& c : cases) {
        MainSetting s;
        s.Set(c.byte, c.value);
        EXPECT_EQ(s.ResetOutOfRange(), c.name) << c.byte << " " << +c.value;
        EXPECT_EQ(s.Get(c.byte), c.kept) << c.byte << " " << +c.value;
    }
    EXPECT_EQ(MainSetting().ResetOutOfRange(), "") << "a fresh profile is in range";
}
