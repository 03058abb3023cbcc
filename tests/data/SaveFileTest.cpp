// The save file's layout, byte orders and block writes, and the competition life cycle on it.
#include "tests/support/DataFixture.h"

#include "core/MemoryStream.h"
#include "data/SaveFileBlocks.h"

using namespace SaveLayout;

namespace {

// The top byte is cast before its shift because a promoted int would overflow at 0x80 and above;
// the lower bytes fit in an int. Bytes 02 00 01 02 give 0x02000102. There is no bounds check, so
// at + 3 must lie inside the vector.
uint32_t BE(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}
// The mirror of BE: the byte at the lowest address is the least significant, so 04 03 02 01 gives
// 0x01020304.
uint32_t LE(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

class SaveFileFormat : public DataTest {};

} // namespace

TEST_F(SaveFileFormat, FreshFileHasTheLayoutSizesAndByteOrders) {
    CTournament t;
    ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
    std::vector<uint8_t> f = ReadFileBytes(SaveFile());
    // The size is the main database block's start plus one database block: 42304 + 787591 =
    // 829895. Competition copies begin right after it, so a fresh file holds none.
    ASSERT_EQ(f.size(), 829895u);
    EXPECT_EQ(BE(f, 0), 0x02000102u);
    EXPECT_EQ(BE(f, 4), 16895740u);
    EXPECT_EQ(LE(f, 8), 0u);
    MainSetting defaults;
    EXPECT_EQ(0, memcmp(f.data() + 12, defaults.b, 55));
    // Three counted tables follow each other without gaps: 28 trophy records of 5 bytes (345 + 4 +
    // 140 = 489), 20 competition flags of one byte (489 + 4 + 20 = 513), then 7 control records of
    // 16 bytes (517 + 112 = 629).
    EXPECT_EQ(BE(f, 345), 28u);
    EXPECT_EQ(BE(f, 489), 20u);
    EXPECT_EQ(BE(f, 513), 7u);
    // Control records: default x, default y, custom x, custom y, little-endian.
    const int expected[7][2] = {{813, 446}, {922, 343}, {922, 451}, {130, 402}, {650, 512}, {420, 467}, {790, 17}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(LE(f, 517 + 16 * i), static_cast<uint32_t>(expected[i][0]));
        EXPECT_EQ(LE(f, 517 + 16 * i + 4), static_cast<uint32_t>(expected[i][1]));
        // In a fresh file the custom position repeats the default one, so the same expected pair
        // is checked twice.
        EXPECT_EQ(LE(f, 517 + 16 * i + 8), static_cast<uint32_t>(expected[i][0]));
        EXPECT_EQ(LE(f, 517 + 16 * i + 12), static_cast<uint32_t>(expected[i][1]));
    }
    // This single byte is the suspended-match flag. The snapshot's room starts at 630, the brief's
    // at 630 + 5328 = 5958, and the challenge database at 5958 + 20 = 5978.
    EXPECT_EQ(f[629], 0);
    EXPECT_EQ(BE(f, 5978), 44u);
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(f[42282 + i], 0xFF);
    // Main database block.
    const SGeneratedDataBase& db = GeneratedDataBase();
    const size_t base = 42304;
    EXPECT_EQ(BE(f, base), 406u);
    EXPECT_EQ(0, memcmp(f.data() + base + 4, db.main.teams[0].b, 12));
    int count = db.main.PlayerCount();
    // The team table comes first: a 4-byte count and 406 records of 44 bytes, 4 + 17864 = 17868.
    // Player records of 71 bytes follow.
    size_t players = base + 17868;
    // A player's id sits in bytes 34 and 35 of the record, low byte first, and here equals the
    // record's index.
    EXPECT_EQ(f[players + 71 * 5 + 34] | f[players + 71 * 5 + 35] << 8, 5);
    EXPECT_EQ(f[players + 71 * count + 34] | f[players + 71 * count + 35] << 8, 0xFFFF); // first blank
    EXPECT_EQ(f[players + 71 * count], 0);
    // The player table has a fixed 9999 slots, used or blank, so the rosters start at 17868 + 71 *
    // 9999 = 727797 whatever the player count is.
    EXPECT_EQ(BE(f, base + 727797), 406u);
    // Each roster carries its own big-endian length ahead of its 30 ids, which makes it 4 + 60 =
    // 64 bytes; 727797 + 4 + 406 * 64 = 753785, where the shirts start.
    EXPECT_EQ(BE(f, base + 727801), 30u);
    EXPECT_EQ(f[base + 727805] | f[base + 727806] << 8, db.main.rosters[0][0]); // ids little-endian
    EXPECT_EQ(BE(f, base + 753785), 406u);
    // Shirt numbers take one byte each, so a team's entry is 4 + 30 = 34 bytes and the table ends
    // at 753785 + 4 + 406 * 34 = 767593.
    EXPECT_EQ(BE(f, base + 753789), 30u);
    EXPECT_EQ(f[base + 753793], db.main.shirts[0][0]);
    // The rest of the block is 19998 bytes, room for 9999 two-byte ids. An unused slot is 0xFFFF,
    // since 0 is a real player id.
    for (size_t i = base + 767593; i < f.size(); ++i)
        ASSERT_EQ(f[i], 0xFF) << i; // no free player yet

    // A second object has to take everything from the file, so these checks cover the reading side
    // of the same layout.
    CTournament again;
    ASSERT_EQ(again.SaveStartUpCheck(), CTournament::kSaveLoaded);
    EXPECT_EQ(again.GetDataBase().teams.size(), 406u);
    EXPECT_EQ(again.GetDataBase().PlayerCount(), g_db_player_number);
    EXPECT_EQ(again.GetDataBase().PlayerCount(), count);
    EXPECT_EQ(again.GetChallengeDataBase().teams.size(), 44u);
    EXPECT_EQ(again.GetChallengeDataBase().players.size(), 484u);
    // The 22 bytes of 0xFF checked above come back as -1, the value of a challenge without a
    // result.
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(again.GetChallengeResult(i), -1);
    EXPECT_EQ(again.GetDataBase().rosters, t.GetDataBase().rosters);
}

TEST_F(SaveFileFormat, FreshProfileDefaults) {
    CTournament t;
    t.SaveStartUpCheck();
    EXPECT_EQ(t.GetDifficultType(), -1);
    EXPECT_EQ(t.GetLanguage(), -1);
    EXPECT_EQ(t.GetTimeType(), 0);
    EXPECT_EQ(t.GetMainSetting().Get(kSetMusicLevel), 2);
    EXPECT_EQ(t.GetMainSetting().Get(kSetVoiceLevel), 2);
    EXPECT_EQ(t.GetMainSetting().Get(kSetEffectsLevel), 2);
    EXPECT_EQ(t.GetMainSetting().Get(kSetStadium), 16);
    EXPECT_EQ(t.GetDayNightType(), 2);
    EXPECT_EQ(t.GetWeatherType(), 0);
    EXPECT_STREQ(t.GetTQUserName(), "");
    EXPECT_TRUE(t.GetMainSetting().IsFirstMatchPending());
    EXPECT_TRUE(t.GetMainSetting().IsCoachInteractionOn());
    EXPECT_EQ(t.GetMainSetting().Get(kSetForm), MainSetting::kForm);
    for (int type = 0; type < 28; ++type)
        EXPECT_FALSE(t.HasTrophy(type));
    for (int type = 0; type < 20; ++type)
        EXPECT_FALSE(t.HasSaved(type));
    EXPECT_EQ(t.GetDBVer(), 100);
}

TEST_F(SaveFileFormat, SettingsSaveRewritesTheHeaderOnly) {
    CTournament t;
    ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
    // The flag is set before the reference bytes are taken, so a settings save that reset it to 0
    // would show up in the comparison from byte 629 on.
    ASSERT_TRUE(t.WriteMatchContinueFlag(true));
    std::vector<uint8_t> before = ReadFileBytes(SaveFile());

    t.SetLanguage(3);
    t.SetDifficultType(2);
    // The stored name keeps at most 31 characters; the cut falls exactly after "longer", as the
    // reload below expects.
    t.SetTQUserName("a user name that is much longer than thirty-one characters");
    t.UnlockNewTeam(0x01020304);
    t.SetTrophy(4, STrophyInfo::Make(false, 0x0102, 1, 2));
    // Index 6 is the last control record. Its custom x lies at 517 + 96 + 8 = 621 and its y at
    // 625, so a write even one byte too long would reach the match flag at 629.
    t.SetHudCustomPos(6, 0x01020304, -5);
    t.GetAchievementBlock()[277] = 9;
    ASSERT_TRUE(t.SaveSetting());
    std::vector<uint8_t> after = ReadFileBytes(SaveFile());
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::equal(after.begin() + 629, after.end(), before.begin() + 629));
    EXPECT_EQ(LE(after, 8), 0x01020304u);
    // Skips the table's count and the four 5-byte records before type 4, which gives 369. The won
    // mark comes first, then the team id with its low byte first.
    size_t trophy = 345 + 4 + 5 * 4;
    EXPECT_EQ(after[trophy], 1); // storing a trophy marks it won
    EXPECT_EQ(after[trophy + 1], 0x02);
    EXPECT_EQ(after[trophy + 2], 0x01);
    EXPECT_EQ(LE(after, 517 + 16 * 6 + 8), 0x01020304u);
    // Negative positions are stored in two's complement, so the unsigned value must be cast back
    // to int before comparing.
    EXPECT_EQ(static_cast<int>(LE(after, 517 + 16 * 6 + 12)), -5);

    CTournament again;
    ASSERT_EQ(again.SaveStartUpCheck(), CTournament::kSaveLoaded);
    EXPECT_EQ(again.GetLanguage(), 3);
    EXPECT_EQ(again.GetDifficultType(), 2);
    EXPECT_STREQ(again.GetTQUserName(), "a user name that is much longer");
    EXPECT_EQ(again.IsNewTeamUnlock(), 0x01020304);
    EXPECT_TRUE(again.HasTrophy(4));
    EXPECT_EQ(again.GetTrophyInfo(4).TeamId(), 0x0102u);
    int x, y;
    again.GetHudCustomPos(6, x, y);
    EXPECT_EQ(x, 0x01020304);
    EXPECT_EQ(y, -5);
    EXPECT_EQ(again.GetAchievementBlock()[277], 9);
    EXPECT_TRUE(again.ReadMatchContinueFlag());
}

// Settings written before they kept the first-match introduction carry 1 in its byte, never cleared,
// and 0 in the form byte: their player is past his first match. They load with the introduction
// played and are written back in the current form; the coach interaction byte of every earlier save
// (2) reads as on, 0 as off. Current-form settings load as they were saved.
TEST_F(SaveFileFormat, OlderSettingsLoadWithTheIntroductionPlayedAndAreSavedBack) {
    const struct {
        const char* name;
        int form, intro, coach;
        bool pending, coachOn;
    } cases[] = {
        {"a new save", MainSetting::kForm, 1, 2, true, true},
        {"the introduction played", MainSetting::kForm, 0, 0, false, false},
        {"an older save", 0, 1, 2, false, true},
        {"an older save, coach interaction off", 0, 1, 0, false, false},
    };
    for (const auto& c : cases) {
        // Each case needs its own new file: with the previous one left in place the start-up check
        // would report kSaveLoaded and the assertion below would stop the test.
        std::filesystem::remove(SaveFile());
        {
            CTournament t;
            ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated) << c.name;
            // SaveSetting must store the form byte as it is set here. That is how the last two
            // cases get a file in the older form.
            t.GetMainSetting().Set(kSetForm, c.form);
            t.GetMainSetting().Set(kSetFirstMatchIntro, c.intro);
            t.GetMainSetting().Set(kSetCoachInteraction, c.coach);
            ASSERT_TRUE(t.SaveSetting()) << c.name;
        }
        CTournament again;
        ASSERT_EQ(again.SaveStartUpCheck(), CTournament::kSaveLoaded) << c.name;
        EXPECT_EQ(again.GetMainSetting().IsFirstMatchPending(), c.pending) << c.name;
        EXPECT_EQ(again.GetMainSetting().IsCoachInteractionOn(), c.coachOn) << c.name;
        EXPECT_EQ(again.GetMainSetting().Get(kSetForm), MainSetting::kForm) << c.name;
        // Nothing has called SaveSetting on this object, so a converted form in the file proves
        // that the start-up check itself wrote it back.
        const std::vector<uint8_t> file = SaveBytes(kSettingsOffset, MainSetting::kSize);
        EXPECT_EQ(file[kSetForm], MainSetting::kForm) << "written back: " << c.name;
        // For the older saves this byte was written as 1 and must now be 0. Otherwise the next
        // load would see the current form with the introduction still pending.
        EXPECT_EQ(file[kSetFirstMatchIntro], c.pending ? 1 : 0) << "written back: " << c.name;
        EXPECT_EQ(file[kSetCoachInteraction], c.coach) << "written back: " << c.name;
    }
}

TEST_F(SaveFileFormat, SuspendedMatchBlocksAndTheirRooms) {
    CTournament t;
    ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
    EXPECT_FALSE(t.ReadMatchContinueFlag());
    std::vector<uint8_t> snapshot(5328), brief(20);
    // The step of 7 makes neighbouring bytes differ, so data shifted by a byte or two would not
    // compare equal.
    for (size_t i = 0; i < snapshot.size(); ++i)
        snapshot[i] = static_cast<uint8_t>(i * 7);
    for (size_t i = 0; i < brief.size(); ++i)
        brief[i] = static_cast<uint8_t>(200 + i);
    ASSERT_TRUE(t.SaveMatch(snapshot.data(), 5328));
    ASSERT_TRUE(t.SaveMatchBrief(brief.data(), 20));
    ASSERT_TRUE(t.WriteMatchContinueFlag(true));
    std::vector<uint8_t> saved = ReadFileBytes(SaveFile());

    // Anything beyond a block's room is refused and writes nothing.
    std::vector<uint8_t> big(5329, 0xAB);
    EXPECT_FALSE(t.SaveMatch(big.data(), 5329));
    EXPECT_FALSE(t.SaveMatchBrief(big.data(), 21));
    // The callback form learns the size only while the callback runs, so the 5329th byte must make
    // the whole save fail before any of it reaches the file.
    EXPECT_FALSE(t.SaveMatchSnapshot([](CStream& s) {
        for (int i = 0; i < 5329; ++i)
            s.WriteByte(1);
    }));
    EXPECT_EQ(ReadFileBytes(SaveFile()), saved);

    std::vector<uint8_t> back(5328), backBrief(20);
    ASSERT_TRUE(t.LoadMatch(back.data(), 5328));
    ASSERT_TRUE(t.LoadMatchBrief(backBrief.data(), 20));
    EXPECT_EQ(back, snapshot);
    EXPECT_EQ(backBrief, brief);
    EXPECT_TRUE(t.ReadMatchContinueFlag());

    // The block interface: written field by field, read back the same way.
    ASSERT_TRUE(t.SaveMatchSnapshot([](CStream& s) {
        s.WriteIntBE(0x11223344);
        s.WriteShortLE(406);
    }));
    int a = 0, b = 0;
    ASSERT_TRUE(t.LoadMatchSnapshot([&](CStream& s) {
        a = s.ReadIntBE();
        b = s.ReadShortLE();
        return true;
    }));
    EXPECT_EQ(a, 0x11223344);
    EXPECT_EQ(b, 406);
    // A short write leaves the rest of the room alone: bytes 6 to 9 still hold 42, 49, 56 and 63
    // from the first snapshot.
    EXPECT_EQ(SaveBytes(630 + 6, 4), std::vector<uint8_t>(snapshot.begin() + 6, snapshot.begin() + 10));
    EXPECT_EQ(SaveBytes(5958, 20), brief);
}

TEST_F(SaveFileFormat, SuspendingAMatchWritesSnapshotBriefAndFlagTogether) {
    CTournament t;
    ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
    std::vector<uint8_t> snapshot(5328), brief(20);
    for (size_t i = 0; i < snapshot.size(); ++i)
        snapshot[i] = static_cast<uint8_t>(i * 11 + 1);
    for (size_t i = 0; i < brief.size(); ++i)
        brief[i] = static_cast<uint8_t>(100 + i);
    const std::vector<uint8_t> before = ReadFileBytes(SaveFile());
    // Too big for its room, or missing: nothing is written, the flag stays clear.
    std::vector<uint8_t> big(5329, 0xCD);
    EXPECT_FALSE(t.SuspendMatch(big.data(), 5329, brief.data(), 20));
    // Here the snapshot is valid and the brief is one byte too long, so both sizes have to be
    // checked before either block is written.
    EXPECT_FALSE(t.SuspendMatch(snapshot.data(), 5328, big.data(), 21));
    EXPECT_FALSE(t.SuspendMatch(nullptr, 5328, brief.data(), 20));
    EXPECT_EQ(ReadFileBytes(SaveFile()), before);
    EXPECT_FALSE(t.ReadMatchContinueFlag());

    ASSERT_TRUE(t.SuspendMatch(snapshot.data(), 5328, brief.data(), 20));
    EXPECT_EQ(SaveBytes(630, 5328), snapshot);
    EXPECT_EQ(SaveBytes(5958, 20), brief);
    // Loading through a new object shows that the file is accepted as a whole after the three
    // writes, not just that the bytes are in place.
    CTournament again;
    ASSERT_EQ(again.SaveStartUpCheck(), CTournament::kSaveLoaded) << "the block checksums agree with the write";
    EXPECT_TRUE(again.ReadMatchContinueFlag());
}

TEST_F(SaveFileFormat, ChallengeResultsAreSavedInPlace) {
    CTournament t;
    ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
    t.SetChallengeResult(0, 2);
    // Index 21 is the last result, at byte 42303, directly before the main database block at
    // 42304.
    t.SetChallengeResult(21, 1);
    ASSERT_TRUE(t.SaveChallengeResults());
    std::vector<uint8_t> results = SaveBytes(42282, 22);
    EXPECT_EQ(results[0], 2);
    // A result that was not set stays 0xFF in the file and loads as -1.
    EXPECT_EQ(results[1], 0xFF);
    EXPECT_EQ(results[21], 1);
    CTournament again;
    ASSERT_EQ(again.SaveStartUpCheck(), CTournament::kSaveLoaded);
    EXPECT_EQ(again.GetChallengeResult(0), 2);
    EXPECT_EQ(again.GetChallengeResult(5), -1);
}

TEST(SaveFileBlocks, DataBaseBlockPadsToTheLayoutAndReadsBack) {
    // 9152 footballers: 9152 real records and 847 blank ones.
    SDataBase db;
    db.MakeEmpty();
    for (int j = 0; j < 9152; ++j) {
        // A blank record has the id 0xFFFF, which marks an unused slot, so the record needs a real
        // id to count as a player.
        SPlayerExDatabase p = SPlayerExDatabase::Blank();
        p.SetId(static_cast<unsigned>(j));
        p.SetName("X", 1);
        db.players.push_back(p);
    }
    db.teams[10].SetPlayerCount(2);
    db.rosters[10][0] = 9151;
    // This id is not an index into the player list; reading must accept it in a roster and return
    // it unchanged.
    db.rosters[10][1] = kCreatedPlayerId;
    db.shirts[10][0] = 7;
    db.freePlayers = {3, 9000};
    // The ten spare bytes let a block that is slightly too long show up in the position check
    // instead of running into the buffer's end.
    std::vector<uint8_t> block(kDataBaseSize + 10);
    CMemoryStream out(block.data(), static_cast<int>(block.size()));
    SaveFileBlocks::WriteDataBase(out, db);
    ASSERT_EQ(out.GetPosition(), kDataBaseSize);
    int blanks = 0;
    for (int j = 0; j < kMaxPlayers; ++j) {
        const uint8_t* r = block.data() + kDbPlayersRel + 71 * j;
        // Adds 1 for each slot whose id is 0xFFFF: 9999 slots less 9152 players leaves 847.
        blanks += (r[34] == 0xFF && r[35] == 0xFF);
    }
    EXPECT_EQ(blanks, 847);
    // The input ends exactly at the block's size, so a reader that wanted more than the writer
    // produced would run out of data.
    CMemoryStream in(block.data(), kDataBaseSize);
    SDataBase back;
    std::string problem;
    ASSERT_TRUE(SaveFileBlocks::ReadDataBase(in, back, problem)) << problem;
    // Reading drops the blank records, and below it drops the unused free-player slots too, so the
    // lists return with their original lengths.
    EXPECT_EQ(back.PlayerCount(), 9152);
    EXPECT_EQ(back.rosters[10][1], kCreatedPlayerId);
    EXPECT_EQ(back.shirts[10][0], 7);
    EXPECT_EQ(back.freePlayers, (std::vector<uint16_t>{3, 9000}));
}

TEST_F(SaveFileFormat, CompetitionCopyFlagAndRulerStateAtTheirOffsets) {
    // The ruler must be registered before NewTournament, which fails for a type without one.
    RulerRegistry::Set(3, CTestRuler::Make);
    CTournament t;
    ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
    t.EnterTournament(3);
    ASSERT_TRUE(t.NewTournament());
    t.InitTournament(40);
    ASSERT_TRUE(t.SaveTournament());
    std::vector<uint8_t> f = ReadFileBytes(SaveFile());
    // Each type has a fixed place for its copy, one database block apart: 829895 + 3 * 787591 =
    // 3192668.
    int copy = 829895 + 3 * 787591;
    ASSERT_EQ(copy, CopyOffset(3));
    EXPECT_EQ(BE(f, copy), 406u);
    EXPECT_EQ(f[489 + 4 + 3], 1);
    int ruler = 16617340;
    EXPECT_EQ(f[ruler], 3); // the ruler's first byte: its type
    // The file grows just to the end of what was written: 10 head bytes, then the ruler's own
    // block.
    EXPECT_EQ(f.size(), static_cast<size_t>(ruler + 1 + 4 + 1 + 4 + CTestRuler::s_blockSize));
    // Bytes never written in between read as zero.
    for (int i = 829895; i < copy; i += 4096)
        ASSERT_EQ(f[i], 0);

    // Resuming reads the copy and the state back.
    CTournament again;
    ASSERT_EQ(again.SaveStartUpCheck(), CTournament::kSaveLoaded);
    EXPECT_TRUE(again.HasSaved(3));
    again.EnterTournament(3);
    ASSERT_TRUE(again.LoadTournament());
    // The cast relies on type 3 having been registered with CTestRuler::Make above.
    auto* ruler3 = static_cast<CTestRuler*>(CTournament::GetCurTournament());
    EXPECT_EQ(ruler3->m_type, 3);
    EXPECT_FALSE(ruler3->m_loadedOld);
    EXPECT_EQ(again.GetDataBase().rosters, t.GetDataBase().rosters);

    // Abandoning clears the flag in the file.
    again.ClearSaved(3);
    EXPECT_EQ(SaveBytes(489 + 4 + 3, 1)[0], 0);
    // The trophy count still reads 28, so clearing one flag did not disturb the table just before
    // the flags.
    EXPECT_EQ(BE(SaveBytes(345, 4), 0), 28u);
}

TEST_F(SaveFileFormat, LadderKeepsNoDatabaseCopy) {
    RulerRegistry::Set(17, CTestRuler::Make);
    CTournament t;
    ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
    t.EnterTournament(17);
    ASSERT_TRUE(t.NewTournament());
    t.InitTournament(90);
    ASSERT_TRUE(t.SaveTournament());
    std::vector<uint8_t> f = ReadFileBytes(SaveFile());
    EXPECT_EQ(f[489 + 4 + 17], 1);
    EXPECT_EQ(f[kRulerRegions[17].offset], 17);
    // Type 17 has a place reserved for a copy like the others, but it stays zero. Loading must
    // therefore take the squads from elsewhere and not treat the empty place as damage.
    for (int i = CopyOffset(17); i < CopyOffset(18); i += 1024)
        ASSERT_EQ(f[i], 0);
    CTournament again;
    ASSERT_EQ(again.SaveStartUpCheck(), CTournament::kSaveLoaded);
    // The next start finds the ladder whole: nothing dropped, its flag kept.
    EXPECT_TRUE(again.TakeSaveNotices().empty());
    EXPECT_TRUE(again.HasSaved(17));
    again.EnterTournament(17);
    EXPECT_TRUE(again.LoadTournament());
}

TEST_F(SaveFileFormat, LeavingACompetitionRestoresTheSavedSquads) {
    RulerRegistry::Set(6, CTestRuler::Make);
    CTournament t;
    ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
    // A copy by value, taken before the competition starts, so the swap below cannot change it.
    Roster saved = t.GetDataBase().rosters[83];
    t.EnterTournament(6);
    ASSERT_TRUE(t.NewTournament());
    // Changes the squad in memory; SaveTournament then writes it to the competition's copy and not
    // to the main database block, which is what lets leaving restore the old order.
    std::swap(t.GetDataBase().rosters[83][0], t.GetDataBase().rosters[83][1]);
    ASSERT_TRUE(t.SaveTournament());
    t.ExitTournament();
    EXPECT_EQ(t.GetDataBase().rosters[83], saved);
    EXPECT_EQ(t.GetCurTourType(), -1);
    EXPECT_FALSE(t.IsInTournament());
    EXPECT_EQ(CTournament::GetCurTournament(), nullptr);
    // The competition's copy kept the change.
    t.EnterTournament(6);
    ASSERT_TRUE(t.LoadTournament());
    // The check has meaning because the first two ids of a roster differ; with equal ids the swap
    // would be invisible.
    EXPECT_EQ(t.GetDataBase().rosters[83][0], saved[1]);
}

TEST_F(SaveFileFormat, ARulerStateBeyondItsRoomIsRefused) {
    RulerRegistry::Set(4, CTestRuler::Make);
    CTournament t;
    ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
    std::vector<uint8_t> before = ReadFileBytes(SaveFile());
    t.EnterTournament(4);
    ASSERT_TRUE(t.NewTournament());
    // The state alone would fill the region exactly, so the 10 head bytes push it over the limit.
    CTestRuler::s_blockSize = kRulerRegions[4].room; // head bytes come on top
    EXPECT_FALSE(t.SaveTournament());
    EXPECT_FALSE(t.SaveMatchRuler(false));
    EXPECT_TRUE(t.SaveMatchRuler(true)); // the head alone fits
    // The size is static and shared by the tests, so it has to be set back. The checks before it
    // use EXPECT, which lets the test run on to this line even when one fails.
    CTestRuler::s_blockSize = 400;
    EXPECT_FALSE(t.HasSaved(4));
    std::vector<uint8_t> after = ReadFileBytes(SaveFile());
    // Only the head block was written, at the region.
    ASSERT_GT(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    EXPECT_EQ(after[489 + 4 + 4], 0);
}

TEST_F(SaveFileFormat, NoRulerNoCompetition) {
    CTournament t;
    ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
    // The careers register their rulers themselves; without them a career type has none.
    t.EnterTournament(19);
    EXPECT_FALSE(t.NewTournament());
    EXPECT_FALSE(t.SaveTournament());
    EXPECT_FALSE(t.LoadTournament());
    EXPECT_EQ(t.GetBallType(), 14);
}
