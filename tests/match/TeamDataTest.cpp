// Team data: the ability arithmetic, the in-match changes to the working skills, loading teams and
// squads from the game database and from the database files read directly, and bad team ids.
#include "tests/match/TeamFixtures.h"

#include "core/MemoryStream.h"
#include "core/PlatformServices.h"
#include "data/DataBasePackFiles.h"
#include "data/MatchRuler.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/TeamManager.h"
#include "tests/support/DataFixture.h"
#include "tools/matchsim/MatchSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

using TeamFixtures::Player;

namespace {

// Collects the debug log while alive.
class LogCapture {
public:
    // m_file is declared before m_previous, so the file is opened first and the old sink is read
    // before the constructor body installs the new one. Captures can therefore nest as long as
    // they end in reverse order.
    LogCapture() : m_file(tmpfile()), m_previous(DebugLogSink()) { SetDebugLogSink(m_file); }
    ~LogCapture() {
        // The old sink goes back before the file is closed; otherwise the debug log would still
        // point at a closed FILE.
        SetDebugLogSink(m_previous);
        fclose(m_file);
    }
    // Returns the whole log since construction, not just what is new since the last call. The
    // flush brings buffered lines into the file before it is read from the start, and a log longer
    // than 65536 bytes is cut there.
    std::string Text() {
        fflush(m_file);
        std::string s(1 << 16, '\0');
        rewind(m_file);
        s.resize(fread(s.data(), 1, s.size(), m_file));
        return s;
    }

private:
    FILE* m_file;
    FILE* m_previous;
};

// Counts newline characters, so a message counts as one line if it ends in one, and a last line
// without a newline is missed.
int TeamDataLines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// Builds a record whose skills S0, S1, ... come from the list in order. Skills left off the end
// keep the 0 passed to Player. The list is not checked against the size of the ability array, so
// it must not be longer than that.
_PlayerDataBase Skills(unsigned positions, std::initializer_list<int> s, int h = 180, int w = 75, int age = 25) {
    _PlayerDataBase p = Player(1, positions, 0, h, w);
    int k = 0;
    for (int v : s)
        p.ability[k++] = static_cast<uint8_t>(v);
    p.age = static_cast<uint8_t>(age);
    return p;
}

} // namespace

// Each block feeds in skills chosen so that one formula can be worked by hand. The array a is
// reused, so every expectation belongs to the calculation just above it.
TEST(TeamAbility, DerivedAbilities) {
    int a[TeamAbility::kDerived];
    // A keeper with S1 = 80, S6 = 70: A19 = 48 + 28; an outfield player half of the mean.
    TeamAbility::CalculatePlayerAllAbility(Skills(1, {0, 80, 0, 0, 0, 0, 70, 0}), a);
    EXPECT_EQ(a[19], 76);
    TeamAbility::CalculatePlayerAllAbility(Skills(8, {0, 80, 0, 0, 0, 0, 70, 0}), a);
    EXPECT_EQ(a[19], 38);

    // 150 cm gives D = 0: A6 = (M + S3) / 3; tall and skilled reaches 99.
    TeamAbility::CalculatePlayerAllAbility(Skills(8, {60, 30, 0, 30, 0, 0, 0, 0}, 150), a);
    // M comes out as 60 for these skills, so A6 = (60 + 30) / 3 = 30 with nothing added for
    // height.
    EXPECT_EQ(a[6], 30);
    TeamAbility::CalculatePlayerAllAbility(Skills(8, {99, 99, 99, 99, 99, 99, 99, 99}, 200), a);
    EXPECT_EQ(a[6], 99);
    for (int k = 0; k < TeamAbility::kDerived; ++k)
        EXPECT_LE(a[k], 99) << k;

    // A11 negative for a light skill and a heavy player: 0 from the derivation.
    const _PlayerDataBase heavy = Skills(8, {10, 10, 10, 1, 10, 10, 10, 10}, 150, 200);
    TeamAbility::CalculatePlayerAllAbility(heavy, a);
    // The same negative A11 has two floors: 0 in the derived array and 1 in the working bytes.
    // Code that compares the two must allow for that.
    EXPECT_EQ(a[11], 0);
    // ... and 1 in the working bytes (byte 13 holds A11).
    uint8_t w[TeamAbility::kWorkingBytes] = {};
    TeamAbility::CopyBaseSkills(heavy, w);
    TeamAbility::CalculateExtraAbility(heavy, w);
    EXPECT_EQ(w[13], 1);

    // Working bytes 0-7 take S0, S3, S4, S5, S6, S1, S2, S7.
    TeamAbility::CopyBaseSkills(Skills(8, {10, 11, 12, 13, 14, 15, 16, 17}), w);
    const int order[8] = {10, 13, 14, 15, 16, 11, 12, 17};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(w[i], order[i]) << i;

    // A16 +10 for a position of 0x0DB6; specials clamped.
    _PlayerDataBase p = Skills(0x0002, {0, 0, 0, 0, 0, 70, 0, 0});
    p.special[3] = 1;
    int specials[TeamAbility::kSpecials];
    TeamAbility::CalculatePlayerAllAbility(p, a, specials);
    // Position bit 0x0002 lies inside the mask 0x0DB6 and 0x0001 does not, so the same skills give
    // 60 + 10 = 70 here and a bare 60 after the position is changed.
    EXPECT_EQ(a[16], 70);
    EXPECT_EQ(specials[3], 1);
    p.positions = 0x0001;
    TeamAbility::CalculatePlayerAllAbility(p, a);
    EXPECT_EQ(a[16], 60);

    // The arguments are value, lower limit, upper limit. With both limits at 7, any value must
    // come out as 7.
    EXPECT_EQ(TeamAbility::ClampPlyStat(5, 7, 7), 7);
    EXPECT_EQ(TeamAbility::ClampPlyStat(0, 1, 99), 1);
    EXPECT_EQ(TeamAbility::ClampPlyStat(103, 1, 99), 99);
    // This is the keeper's A19 sum from the top of the test: 60% of 80 plus 40% of 70, or 48 + 28.
    EXPECT_EQ(TeamAbility::CalculateGoalHandlingStat(80, 70), 76);
}

// IncPlayerAbility adds the form to the working bytes and holds the result within 1 to 99: 97 + 6
// = 103 becomes 99, and 4 - 6 = -2 becomes 1. A fresh team per case keeps the changes from adding
// up.
TEST(TeamAbility, InMatchChangesStopAtTheLimits) {
    struct Case {
        int skill, form, expect;
    } cases[] = {{97, 6, 99}, {4, -6, 1}, {50, 3, 53}, {50, -3, 47}, {99, 6, 99}};
    for (const Case& c : cases) {
        CTeam t;
        const _PlayerDataBase p = Player(0, 8, c.skill);
        t.SetSquad(&p, 1);
        t.IncPlayerAbility(0, c.form);
        const uint8_t* w = t.GetWorkingAbility(0);
        // Byte 6 is missing from this list because it holds S2, which form leaves alone; it is
        // checked on its own below.
        for (int b : {0, 1, 2, 3, 4, 5, 7})
            EXPECT_EQ(w[b], c.expect) << c.skill << " " << c.form << " byte " << b;
        EXPECT_EQ(w[6], c.skill) << "byte 6 never changes";
    }
    CTeam t;
    const _PlayerDataBase p = Player(0, 8, 51);
    t.SetSquad(&p, 1);
    // The reduction touches some bytes and not others: 51 drops to 45 in bytes 0 and 5, while byte
    // 1 keeps 51.
    t.PositionReducePlayerAbility(0);
    EXPECT_EQ(t.GetWorkingAbility(0)[0], 45);
    EXPECT_EQ(t.GetWorkingAbility(0)[1], 51);
    EXPECT_EQ(t.GetWorkingAbility(0)[5], 45);
    // Restoring first puts byte 0 back to 51, so the injury's halving, rounded down, gives 25.
    // Half of the reduced 45 would be 22.
    t.RestorePlayerAbility(0);
    t.SetInjuryPlayerAbility(0);
    EXPECT_EQ(t.GetWorkingAbility(0)[0], 25);
    EXPECT_EQ(t.GetWorkingAbility(0)[6], 51);
    // The value is the sum of the first eight working bytes: seven halved to 25 and byte 6 still
    // at 51, which makes 226.
    EXPECT_EQ(t.GetPlayerAbilityValue(0), 25 * 7 + 51);
}

TEST(TeamAbility, ChallengeMaps) {
    EXPECT_EQ(ChallengeTeams::GetChallengeTeamIndexInDB(0), 3);
    EXPECT_EQ(ChallengeTeams::GetChallengeTeamIndexInDB(43), 28);
    EXPECT_EQ(ChallengeTeams::GetChallengeTeamIndexInOldDB(0), 10);
    EXPECT_EQ(ChallengeTeams::GetChallengeTeamIndexInOldDB(21), 7);
    // The capture starts after the valid lookups, so the two lines counted below come from the two
    // refused indices, one each. Index 43 is the last one the first map accepts.
    LogCapture log;
    EXPECT_EQ(ChallengeTeams::GetChallengeTeamIndexInDB(44), -1);
    EXPECT_EQ(ChallengeTeams::GetChallengeTeamIndexInOldDB(-1), -1);
    EXPECT_EQ(TeamDataLines(log.Text()), 2);
}

using TeamDataTest = TournamentTest;

TEST_F(TeamDataTest, TeamsLoadWithTheirSquadsAndWorkingBytes) {
    for (int id : {0, 1, 82, 83, 200, 405}) {
        CTeam t;
        t.LoadTeamAndPlayerStatisticInfo(id);
        EXPECT_EQ(t.GetTeamDbId(), id);
        const int count = t.GetPlayerCount();
        EXPECT_EQ(count, CDataBase::GetTeamPlayerCount(id)) << id;
        // Members fill the squad from place 0 without gaps. The expected working bytes are worked
        // out again from each loaded record, so a load that skipped either ability step would show
        // up here.
        for (int k = 0; k < count; ++k) {
            ASSERT_TRUE(t.IsMemberPresent(k)) << id << "/" << k;
            const _PlayerDataBase& r = t.GetSquadRecord(k);
            EXPECT_EQ(r.playerId, m_t.GetTeamMemberIndex(id, k));
            EXPECT_EQ(r.shirtNumber, m_t.GetTeamMemberNumber(id, k));
            uint8_t w[TeamAbility::kWorkingBytes] = {};
            TeamAbility::CopyBaseSkills(r, w);
            TeamAbility::CalculateExtraAbility(r, w);
            for (int b = 0; b < TeamAbility::kWorkingBytes; ++b)
                EXPECT_EQ(t.GetWorkingAbility(k)[b], w[b]) << id << "/" << k << " byte " << b;
        }
        for (int k = count; k < CTeam::kSquad; ++k)
            EXPECT_FALSE(t.IsMemberPresent(k));
        // The eleven footballers carry their members' working bytes.
        for (int s = 0; s < CTeam::kPlayers && s < count; ++s)
            EXPECT_EQ(t.GetPlayer(s)->GetAbility(2), t.GetWorkingAbility(t.GetSlotMember(s))[2]);
    }
}

TEST_F(TeamDataTest, TeamIdsWithoutASquadLoadARandomTeam) {
    for (int id : {406, 407, 408, 409, 100000, -2, -400}) {
        // The replacement team is drawn with rand(), so the seed is set just before each of the
        // two loads to make both draws start from the same state.
        srand(11);
        LogCapture log;
        CTeam t;
        t.LoadTeamAndPlayerStatisticInfo(id);
        EXPECT_GE(t.GetTeamDbId(), 0) << id;
        EXPECT_LT(t.GetTeamDbId(), kTeamCount) << id;
        EXPECT_EQ(t.GetPlayerCount(), CDataBase::GetTeamPlayerCount(t.GetTeamDbId())) << id;
        // The log is read before the second load, which runs while the capture is still alive and
        // would add its own line.
        EXPECT_EQ(TeamDataLines(log.Text()), 1) << log.Text();
        // Seeded runs draw the same team.
        srand(11);
        CTeam again;
        again.LoadTeamAndPlayerStatisticInfo(id);
        EXPECT_EQ(again.GetTeamDbId(), t.GetTeamDbId());
    }
    // Unlike the other negative ids, -1 draws no random team: the squad simply stays empty.
    CTeam none;
    none.LoadTeamAndPlayerStatisticInfo(-1);
    EXPECT_EQ(none.GetPlayerCount(), 0);
}

TEST_F(TeamDataTest, HistoryChallengeTeamsReadTheChallengeData) {
    bool challenge = true;
    int index = 0;
    // The mode flag and the challenge index are passed as addresses of locals, so the nullptr call
    // at the end must unbind them before they go out of scope.
    m_t.BindGameModes(&challenge, &index);
    CTeam t;
    t.LoadTeamAndPlayerStatisticInfo(0);
    EXPECT_EQ(t.GetPlayerCount(), 11);
    for (int k = 0; k < 11; ++k) {
        ASSERT_TRUE(t.IsMemberPresent(k)) << k;
        // Challenge index 0 maps to team 3 of the challenge data, which stores eleven players per
        // team, so the squad is players 33 to 43.
        EXPECT_EQ(t.GetSquadRecord(k).playerId, m_t.GetChallengeDataBase().players[3 * 11 + k].Id());
        EXPECT_EQ(t.GetSquadRecord(k).shirtNumber, k + 1);
    }
    _TeamDataBase expect;
    // The team record comes from a different table than the players: challenge index 0 maps to row
    // 10 there, not to the id 0 passed to the load.
    CDataBase::LoadTeamInfo(10, &expect);
    EXPECT_EQ(t.GetTeamInfo().teamId, expect.teamId);
    m_t.BindGameModes(nullptr, nullptr);
}

// The database files read directly give the same records as the game database.
TEST_F(TeamDataTest, TwoDeviceReadersMatchTheDatabase) {
    CPackTeamSource pack;
    ASSERT_TRUE(pack.LoadFromPacks());
    for (int id : {0, 5, 74, 83, 300, 405}) {
        CTeam a, b;
        a.LoadTeamAndPlayerStatisticInfo(id);
        b.SetDataSource(&pack);
        b.LoadTeamAndPlayerStatisticInfo(id);
        // Records are compared field by field, since padding bytes and the bytes after a name's
        // terminator may differ between equal records.
        const _TeamDataBase& ta = a.GetTeamInfo();
        const _TeamDataBase& tb = b.GetTeamInfo();
        EXPECT_EQ(ta.teamNumber, tb.teamNumber);
        EXPECT_EQ(ta.teamId, tb.teamId);
        EXPECT_EQ(ta.formation, tb.formation);
        EXPECT_EQ(ta.ability, tb.ability);
        EXPECT_EQ(ta.playerCount, tb.playerCount);
        EXPECT_EQ(ta.teamFlag, tb.teamFlag);
        for (int k = 0; k < CTeam::kSquad; ++k) {
            // This runs over every squad place, so places past the end of the squad must be empty
            // in both teams too.
            ASSERT_EQ(a.IsMemberPresent(k), b.IsMemberPresent(k)) << id << "/" << k;
            const _PlayerDataBase& pa = a.GetSquadRecord(k);
            const _PlayerDataBase& pb = b.GetSquadRecord(k);
            EXPECT_EQ(pa.teamId, pb.teamId);
            EXPECT_EQ(pa.playerId, pb.playerId);
            EXPECT_STREQ(pa.name, pb.name);
            EXPECT_EQ(0, std::memcmp(pa.code, pb.code, sizeof pa.code));
            EXPECT_EQ(pa.nationality, pb.nationality);
            EXPECT_EQ(0, std::memcmp(pa.ability, pb.ability, sizeof pa.ability));
            EXPECT_EQ(pa.height, pb.height);
            EXPECT_EQ(pa.weight, pb.weight);
            EXPECT_EQ(pa.age, pb.age);
            EXPECT_EQ(pa.birthYear, pb.birthYear);
            EXPECT_EQ(pa.positions, pb.positions);
            EXPECT_EQ(pa.value1, pb.value1);
            EXPECT_EQ(pa.value2, pb.value2);
            EXPECT_EQ(0, std::memcmp(pa.special, pb.special, sizeof pa.special));
            EXPECT_EQ(pa.shirtNumber, pb.shirtNumber) << id << "/" << k;
            EXPECT_EQ(0, std::memcmp(a.GetWorkingAbility(k), b.GetWorkingAbility(k), TeamAbility::kWorkingBytes));
        }
    }
}

TEST_F(TeamDataTest, RefusedDatabaseFilesLeaveTheReadersEmpty) {
    auto files = DataBaseFiles(GeneratedDataBase());
    // The cut is made before the streams are built, because each stream is given its buffer's
    // address and size. One short file is enough to refuse all four.
    files[0].second.resize(100); // "db_team.bin" cut short
    CMemoryStream team(files[0].second.data(), static_cast<int>(files[0].second.size()));
    CMemoryStream rank(files[1].second.data(), static_cast<int>(files[1].second.size()));
    CMemoryStream player(files[2].second.data(), static_cast<int>(files[2].second.size()));
    CMemoryStream name(files[3].second.data(), static_cast<int>(files[3].second.size()));
    CPackTeamSource pack;
    LogCapture log;
    EXPECT_FALSE(pack.Load(team, rank, player, name));
    EXPECT_FALSE(pack.IsLoaded());
    EXPECT_EQ(TeamDataLines(log.Text()), 1);
    _TeamDataBase info{};
    // 77 is a marker: an empty reader must leave the caller's team record untouched, whereas for a
    // player it writes kNobodyId into the record.
    info.ability = 77;
    pack.LoadTeamInfo(3, &info);
    EXPECT_EQ(info.ability, 77);
    _PlayerDataBase p{};
    pack.LoadPlayerDataBase(0, &p, 3);
    EXPECT_EQ(p.playerId, kNobodyId);
    CTeam t;
    t.SetDataSource(&pack);
    t.LoadTeamAndPlayerStatisticInfo(3);
    EXPECT_EQ(t.GetPlayerCount(), 0);
}

TEST_F(TeamDataTest, BlankRecordsAreEmptyPlacesAndShortSquadsAreQuiet) {
    // A source whose team lists a footballer the database does not have, and ends early.
    struct Source : ITeamDataSource {
        bool InHistoryChallenge() const override { return false; }
        bool ReadsRosterBlocks() const override { return false; }
        void LoadTeamInfo(int, _TeamDataBase* out) override {
            *out = _TeamDataBase{};
            out->playerCount = 40;
        }
        void LoadPlayerDataBase(int player, _PlayerDataBase* out, int) override {
            *out = Player(player, 8, 50);
            // Place 7 names a player whose record turns out blank, which is logged. Places from 20
            // on name nobody at all, which is not.
            if (player == 7)
                out->playerId = kNobodyId;
        }
        int GetTeamMemberIndex(int, int place) override { return place < 20 ? place : kNobodyId; }
        int GetTeamMemberNumber(int, int) override { return 1; }
    } source;
    LogCapture log;
    CTeam t;
    t.SetDataSource(&source);
    t.LoadTeamAndPlayerStatisticInfo(3);
    // One line for the count above 30, one for the blank record; none for the empty places 20-29.
    EXPECT_EQ(TeamDataLines(log.Text()), 2) << log.Text();
    EXPECT_EQ(t.GetPlayerCount(), 30);
    EXPECT_FALSE(t.IsMemberPresent(7));
    EXPECT_TRUE(t.IsMemberPresent(8));
    EXPECT_FALSE(t.IsMemberPresent(25));
    // The line-up passes over the empty places.
    CFormationTable table = TeamFixtures::AllFormations();
    t.SetFormationTable(&table);
    t.LoadFormationInfo(12);
    t.SetAutoLineUp(true);
    t.SetStartingLineUp();
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        const int m = t.GetLineUpEntry(s).wanted;
        // Slot 0 is exempt: every footballer from this source has positions 8, so there is no
        // keeper to choose.
        EXPECT_TRUE(s == 0 || t.IsMemberPresent(m)) << s;
    }
}

// A match set-up loads both teams through the default actors, in the set-up's squad order, and every
// tick stores the players' cells.
TEST_F(TeamDataTest, MatchSetUpLoadsTheTeamsAndTheTickStoresTheCells) {
    MatchSim::Options o;
    o.home = 5;
    o.away = 200;
    o.inPlay = true;
    MatchSim::CRun run(o);
    CTeamManager* tm = run.AI().GetTeamManager();
    for (int t = 0; t < 2; ++t) {
        const CTeam& team = tm->GetTeam(t);
        EXPECT_EQ(team.GetTeamDbId(), t == 0 ? 5 : 200);
        EXPECT_EQ(team.GetPlayerCount(), CDataBase::GetTeamPlayerCount(team.GetTeamDbId()));
        for (int j = 0; j < CTeam::kSquad; ++j)
            EXPECT_EQ(team.GetLineUpEntry(j).current, run.AI().GetDevice()->GetNewMatchInfo().squad[t][j].index);
    }
    // The position is written straight into the player, so his stored cell is out of date until
    // the tick. Cells are 8192 units and team 1's axes are turned round: 40000 / 8192 = 4.88
    // rounds to 5, and 20000 / 8192 = 2.44 rounds to 2 and becomes -2.
    tm->GetTeam(1).GetPlayer(4)->m_vPos = M3DXVector3{-40000, 0, 20000};
    run.Tick();
    EXPECT_EQ(tm->GetTeam(1).SlotCell(4).gx, 5);
    EXPECT_EQ(tm->GetTeam(1).SlotCell(4).gz, -2);
}

// In a competition the user's side takes the strategy offsets of a custom strategy (kept within
// -33..33), every other side and a missing custom strategy give 0.
TEST_F(TeamDataTest, CompetitionStrategyOffsets) {
    RulerRegistry::Set(7, CTestRuler::Make);
    m_t.EnterTournament(7);
    ASSERT_TRUE(m_t.NewTournament());
    int32_t* item = GetCurrentStrategyItem();
    ASSERT_NE(item, nullptr);
    // item[1] is 12 while a custom strategy is present and -1 when there is none. The offsets
    // follow from item[22] as one pair per slot, so slot 9 uses items 40 and 41.
    item[1] = 12;
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        item[22 + 2 * s] = s;
        item[23 + 2 * s] = -s;
    }
    // 34 is one past the limit. The expected result is 0, not 33: an offset out of range is
    // dropped rather than clamped, and the slot's other offset, -9, still counts.
    item[22 + 2 * 9] = 34;
    const CFormationTable table = TeamFixtures::AllFormations();
    CTeamManager tm;
    tm.SetupStatusAndInfo();
    for (int t = 0; t < 2; ++t) {
        tm.GetTeam(t).SetFormationTable(&table);
        // A leftover 7 is planted so the load has something to overwrite: slot 4 must end at 4 for
        // the user's side and at 0 for the other.
        tm.GetTeam(t).SlotFormation(4).strategyOffset[0] = 7;
        tm.GetTeam(t).LoadFormationInfo(12);
    }
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        EXPECT_EQ(tm.GetTeam(0).SlotFormation(s).strategyOffset[0], s == 9 ? 0 : s) << s;
        EXPECT_EQ(tm.GetTeam(0).SlotFormation(s).strategyOffset[1], -s) << s;
        EXPECT_EQ(tm.GetTeam(1).SlotFormation(s).strategyOffset[0], 0) << s;
    }
    item[1] = -1;
    tm.GetTeam(0).LoadFormationInfo(12);
    for (int s = 0; s < CTeam::kPlayers; ++s)
        EXPECT_EQ(tm.GetTeam(0).SlotFormation(s).strategyOffset[1], 0) << s;
    m_t.ExitTournament();
    // The ruler is taken out of the registry after the tournament has ended, so later tests do not
    // find it there.
    RulerRegistry::Set(7, nullptr);
}
