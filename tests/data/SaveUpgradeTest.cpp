// A save file of version 0x02000001 is converted once into the current layout, in the save's place.
#include "tests/support/DataFixture.h"

#include "core/MemoryStream.h"
#include "data/SaveFileBlocks.h"

using namespace SaveLayout;

namespace {

// Builds a whole save of the old version in memory, puts it where the game looks for its save and
// runs the start-up check on it. OldFile lays the header, snapshot, challenge block, main database
// and competition 3's database copy and ruler state at their old offsets, and keeps the source
// values for comparison. One test follows those values into the converted file, into a resumed
// competition and through a second start. The other cuts the file short and expects a new save.
class SaveUpgrade : public DataTest {};

// The old database block, written out by hand from its layout: 9152 footballers and free players.
void WriteOldDataBase(CStream& s, const SDataBase& db) {
    s.WriteIntBE(kTeamCount);
    for (const STeamExDatabase& t : db.teams)
        s.Write(t.b, STeamExDatabase::kSize);
    // The old layout has a fixed number of player records with no count before them, so a smaller
    // database is filled up with blank ones.
    SPlayerExDatabase blank = SPlayerExDatabase::Blank();
    for (int j = 0; j < kOldPlayers; ++j)
        s.Write(j < db.PlayerCount() ? db.players[j].b : blank.b, SPlayerExDatabase::kSize);
    s.WriteIntBE(kTeamCount);
    for (const Roster& r : db.rosters) {
        // Counts are big-endian but ids little-endian. A roster takes 4 + 30 * 2 = 64 bytes, a
        // shirt list below 4 + 30 = 34.
        s.WriteIntBE(30);
        for (uint16_t id : r)
            s.WriteShortLE(id);
    }
    s.WriteIntBE(kTeamCount);
    for (const ShirtList& l : db.shirts) {
        s.WriteIntBE(30);
        s.Write(l.data(), 30);
    }
    // The free player list has a fixed length too; 0xFFFF marks an unused entry.
    for (int i = 0; i < kOldPlayers; ++i)
        s.WriteShortLE(i < static_cast<int>(db.freePlayers.size()) ? db.freePlayers[i] : 0xFFFF);
}

struct OldFile {
    std::vector<uint8_t> bytes;
    SDataBase main;
    std::vector<uint8_t> snapshot;

    explicit OldFile(CTournament& fresh) {
        SSaveHeader header = fresh.GetSaveHeader();
        header.version = kOldVersion;
        header.settings.Set(kSetLanguage, 2);
        header.newTeams = 1;
        header.trophies[1] = STrophyInfo::Make(true, 84, 1, 2);
        header.savedFlags[3] = 1;
        header.savedFlags[5] = 1; // no ruler for it: the competition cannot be converted
        // The stream below writes straight into this buffer, so it must have its full size first
        // and must not be resized while the stream is in use.
        bytes.assign(static_cast<size_t>(kRulerRegions[5].offset - kOldRulerShift + 400), 0);
        CMemoryStream s(bytes.data(), static_cast<int>(bytes.size()));
        SaveFileBlocks::WriteHeader(s, header);
        bytes[629] = 5;
        snapshot.resize(kOldSnapshotSize);
        // The step 13 is odd, so the pattern repeats only after 256 bytes and a field copied from
        // 224 bytes off would not match.
        for (size_t i = 0; i < snapshot.size(); ++i)
            snapshot[i] = static_cast<uint8_t>(i * 13 + 1);
        snapshot[3376] = 7;
        snapshot[3377] = 0;
        snapshot[5084] = 9;
        memcpy(bytes.data() + 630, snapshot.data(), snapshot.size());
        for (int i = 0; i < 20; ++i)
            bytes[630 + kOldSnapshotSize + i] = static_cast<uint8_t>(100 + i);

        SChallengeDataBase challenge = fresh.GetChallengeDataBase();
        challenge.results[7] = 1;
        s.SetPosition(kOldChallengeOffset);
        SaveFileBlocks::WriteChallenge(s, challenge);

        // The old main database: another squad order, the created player (9152) in a club.
        main = fresh.GetDataBase();
        // The swap tells this database from the pack's. Competition 3's copy is taken after it and
        // so has the swapped order too.
        std::swap(main.rosters[90][0], main.rosters[90][1]);
        s.SetPosition(kOldMainDataBaseOffset);
        WriteOldDataBase(s, main);
        // Competition 3's copy, with the created player at slot 2 of team 40.
        SDataBase copy = main;
        copy.rosters[40][2] = kOldPlayers;
        s.SetPosition(kOldCopyOffset + 3 * kOldDataBaseSize);
        WriteOldDataBase(s, copy);
        // Its ruler state at the old place.
        s.SetPosition(kRulerRegions[3].offset - kOldRulerShift);
        CTestRuler ruler;
        ruler.m_type = 3;
        ruler.m_round = 2;
        ruler.Save(s, false);
        EXPECT_FALSE(s.RanShort());
    }
};

} // namespace

TEST_F(SaveUpgrade, AnOldSaveIsConvertedOnceInItsPlace) {
    // Set before the start-up check, because the conversion loads competition 3's state through
    // this ruler. Competition 5 gets none, so its saved flag is dropped.
    RulerRegistry::Set(3, CTestRuler::Make);
    std::unique_ptr<OldFile> old;
    {
        CTournament fresh;
        fresh.LoadDBFromPak(false);
        old = std::make_unique<OldFile>(fresh);
    }
    WriteFileBytes(SaveFile(), old->bytes);

    int renewed = 0;
    CTournament t;
    // The renewer has to be in place before the check, which calls it while converting.
    t.SetDataBasePackRenewer([&] { ++renewed; });
    ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveLoaded);
    EXPECT_EQ(renewed, 1);
    EXPECT_TRUE(CTestRuler::s_lastLoadOld);
    EXPECT_EQ(t.GetLanguage(), 2);
    EXPECT_EQ(t.IsNewTeamUnlock(), 1);
    EXPECT_TRUE(t.HasTrophy(1));
    EXPECT_TRUE(t.HasSaved(3));
    EXPECT_FALSE(t.HasSaved(5));
    EXPECT_EQ(t.GetChallengeResult(7), 1);
    // The main database is the pack's, not the old one.
    EXPECT_NE(t.GetDataBase().rosters[90], old->main.rosters[90]);

    std::vector<uint8_t> f = ReadFileBytes(SaveFile());
    EXPECT_EQ(f[0] << 24 | f[1] << 16 | f[2] << 8 | f[3], kVersion);
    EXPECT_EQ(f[629], 1);
    // The snapshot's conversion.
    const uint8_t* snap = f.data() + kSnapshotOffset;
    const std::vector<uint8_t>& o = old->snapshot;
    EXPECT_EQ(0, memcmp(snap, o.data(), 748));
    // The new layout has 224 zero bytes at 748, so later fields move up by 224: old 748 is now
    // 972, old 1676 is 1900, old 3384 is 3608.
    for (int i = 748; i < 972; ++i)
        ASSERT_EQ(snap[i], 0) << i;
    EXPECT_EQ(0, memcmp(snap + 972, o.data() + 748, 928));
    EXPECT_EQ(0, memcmp(snap + 1900, o.data() + 1676, 1700));
    // The old value 7 at 3376 becomes 1, and the pattern bytes 139 and 152 at 3378 and 3379 become
    // 0. The 9 at old 5084 likewise becomes 1 at 5308.
    EXPECT_EQ(snap[3600], 1);
    EXPECT_EQ(snap[3601], 0);
    EXPECT_EQ(snap[3602], 0);
    EXPECT_EQ(snap[3603], 0);
    EXPECT_EQ(0, memcmp(snap + 3604, o.data() + 3380, 4));
    EXPECT_EQ(0, memcmp(snap + 3608, o.data() + 3384, 1700));
    EXPECT_EQ(snap[5308], 1);
    EXPECT_EQ(snap[5310], 0);
    EXPECT_EQ(0, memcmp(snap + 5312, o.data() + 5088, 4));
    EXPECT_EQ(0, memcmp(snap + 5316, o.data() + 5092, 12));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(f[kBriefOffset + i], 100 + i);

    // Competition 3 resumes from its converted copy, the created player renumbered.
    t.EnterTournament(3);
    ASSERT_TRUE(t.LoadTournament());
    EXPECT_EQ(t.GetDataBase().rosters[40][2], kCreatedPlayerId);
    EXPECT_EQ(t.GetDataBase().rosters[90], old->main.rosters[90]);
    EXPECT_EQ(static_cast<CTestRuler*>(CTournament::GetCurTournament())->m_round, 2);
    // The conversion read the old ruler format; this load reads the state as it was rewritten, so
    // the flag is now false.
    EXPECT_FALSE(CTestRuler::s_lastLoadOld);
    t.ExitTournament();

    // The next start reads the current version as it stands.
    CTournament again;
    again.SetDataBasePackRenewer([&] { ++renewed; });
    ASSERT_EQ(again.SaveStartUpCheck(), CTournament::kSaveLoaded);
    EXPECT_EQ(renewed, 1);
    // A second start must leave the file the same byte for byte.
    EXPECT_EQ(ReadFileBytes(SaveFile()), f);
}

TEST_F(SaveUpgrade, ADamagedOldSaveIsKeptAside) {
    std::unique_ptr<OldFile> old;
    {
        CTournament fresh;
        fresh.LoadDBFromPak(false);
        old = std::make_unique<OldFile>(fresh);
    }
    // Competition 3's copy is missing.
    old->bytes.resize(kOldCopyOffset + 3 * kOldDataBaseSize + 10);
    WriteFileBytes(SaveFile(), old->bytes);
    RulerRegistry::Set(3, CTestRuler::Make);
    CTournament t;
    EXPECT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
    EXPECT_EQ(ReadFileBytes(m_folder / "zqbsav.damaged"), old->bytes);
    // The old header held language 2; the new save takes nothing from it.
    EXPECT_EQ(t.GetLanguage(), -1);
}
