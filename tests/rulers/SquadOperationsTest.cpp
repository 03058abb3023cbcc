// Squad changes on a small database: substitutes for a leaving starter, releases, transfers, numbers,
// the editor's edits, a career's line-up order and squad lists, and the created footballer's places.
#include "data/SquadOperations.h"

#include "data/CareerSeason.h"
#include "data/CreatedPlayer.h"
#include "data/SaveFileLayout.h"
#include "tests/rulers/RulerTestSupport.h"
#include "tests/support/DataFixture.h"
#include "tests/support/LeagueTestRuler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr unsigned kGK = 1, kCB = 1u << 1, kCM = 1u << 6, kST = 1u << 10;

class Squads : public ::testing::Test {
protected:
    void SetUp() override { m_db.MakeEmpty(); }

    uint16_t AddPlayer(unsigned positions, const std::string& name) {
        SPlayerExDatabase p = SPlayerExDatabase::Blank();
        uint16_t id = static_cast<uint16_t>(m_db.players.size());
        p.SetId(id);
        p.b[11] = static_cast<uint8_t>(positions);
        p.b[12] = static_cast<uint8_t>(positions >> 8);
        p.SetName(name.c_str(), static_cast<int>(name.size()));
        m_db.players.push_back(p);
        return id;
    }
    // A team of n: a keeper, defenders at slots 1-4, midfielders, strikers at 9-10; the bench repeats
    // midfielders with a striker at slot 14 (when the team is that large). Numbers 1..n.
    void MakeTeam(int team, int n, bool benchStriker = true) {
        for (int s = 0; s < n; ++s) {
            unsigned pos = s == 0 ? kGK : s <= 4 ? kCB : s <= 8 ? kCM : s <= 10 ? kST : (s == 14 && benchStriker) ? kST : kCM;
            char name[24];
            std::snprintf(name, sizeof(name), "P%d_%d", team, 100 - s);
            m_db.rosters[static_cast<size_t>(team)][static_cast<size_t>(s)] = AddPlayer(pos, name);
            m_db.shirts[static_cast<size_t>(team)][static_cast<size_t>(s)] = static_cast<uint8_t>(s + 1);
            m_db.players.back().SetCurrentTeam(static_cast<unsigned>(team));
        }
        m_db.teams[static_cast<size_t>(team)].SetPlayerCount(n);
    }
    SDataBase m_db;
};

// A career season as the squad operations see it: its type, the user's club, a line-up order and the
// squad lists of its five competitions (entry k of each names roster slot k's footballer), and the
// created footballer's places.
class TestCareer : public ICareerSeason, public ICreatedPlayerPlaces {
public:
    TestCareer(const SDataBase& db, int club) : m_club(club) {
        for (int i = 0; i < 74; ++i)
            m_strategy[i] = i >= 44 ? i - 44 : -1;
        for (int k = 0; k < 5; ++k)
            FillLists(db, k, k < 3 ? club : m_national);
    }
    void FillLists(const SDataBase& db, int k, int team) {
        m_rulers[k].m_myMoraleEnergy.assign(30, MoraleEnergy{});
        m_rulers[k].m_myCardsInjury.assign(30, PlayerCardsInjuryInfo{});
        for (size_t s = 0; s < 30; ++s) {
            uint16_t id = db.rosters[static_cast<size_t>(team)][s];
            m_rulers[k].m_myMoraleEnergy[s] = MoraleEnergy{id, static_cast<uint8_t>(s % 5), 0, 0};
            m_rulers[k].m_myCardsInjury[s] = PlayerCardsInjuryInfo{id, 0, static_cast<uint8_t>(s % 3), 0};
        }
    }
    std::vector<MoraleEnergy>& Morale(int k) { return m_rulers[k].m_myMoraleEnergy; }
    std::vector<PlayerCardsInjuryInfo>& Cards(int k) { return m_rulers[k].m_myCardsInjury; }
    int32_t* Order() { return m_strategy + 44; }

    int GetCLType() const override { return m_type; }
    unsigned short GetMyTeamId() const override { return static_cast<unsigned short>(m_club); }
    IMatchRuler* GetTypeRuler(int k) const override {
        return k >= 0 && k < 5 ? const_cast<CLeagueTestRuler*>(&m_rulers[k]) : nullptr;
    }
    int32_t* GetStrateygItemForComposeRule() override { return m_strategy; }
    std::vector<SeasonResultInfo> GetResultInfos() override { return {}; }

    unsigned GetHeroPositionFlag() const override { return m_heroPosition; }
    int GetMyClubTeamId() const override { return m_club; }
    int GetNationalTeamId() const override { return m_national; }
    int GetModelTeam() const override { return m_modelTeam; }
    int GetModelSlot() const override { return m_modelSlot; }
    bool IsInLineup(bool national) const override { return m_inLineup[national]; }
    void SetInLineup(bool national, bool in) override { m_inLineup[national] = in; }
    void ClearNationalFlags() override {
        m_inLineup[1] = false;
        m_nationalCleared = true;
    }

    int m_type = 18;
    int m_club;
    int m_national = 5;
    int m_modelTeam = 95, m_modelSlot = 3;
    unsigned m_heroPosition = 1u << 6;
    bool m_inLineup[2] = {false, false};
    bool m_nationalCleared = false;
    int32_t m_strategy[74];
    CLeagueTestRuler m_rulers[5];
};

} // namespace

TEST_F(Squads, ALeavingStarterIsReplacedByAFittingSubstitute) {
    MakeTeam(90, 20);
    CSquadOperations ops(m_db);
    Roster before = m_db.rosters[90];
    ops.TeamReleasePlayerWithSwitchOrder(90, before[10]); // a striker: the bench striker at 14 comes in
    const Roster& r = m_db.rosters[90];
    EXPECT_EQ(r[10], before[14]);
    EXPECT_EQ(r[14], before[15]);
    EXPECT_EQ(r[18], before[19]);
    EXPECT_EQ(r[19], kNobodyId);
    EXPECT_EQ(m_db.shirts[90][19], 255);
    EXPECT_EQ(m_db.shirts[90][10], 15);
    EXPECT_EQ(m_db.teams[90].PlayerCount(), 19);
    // A bench player leaves: the later slots move up.
    ops.TeamReleasePlayerWithSwitchOrder(90, before[12]);
    EXPECT_EQ(m_db.rosters[90][12], before[13]);
    EXPECT_EQ(m_db.teams[90].PlayerCount(), 18);
}

TEST_F(Squads, WithoutAFittingBenchPlayerTheLastSlotComesIn) {
    MakeTeam(91, 18, false);
    CSquadOperations ops(m_db);
    Roster before = m_db.rosters[91];
    // The keeper: no bench keeper.
    EXPECT_EQ(ops.TransferFindSub(91, before[0]), 17);
    ops.TeamReleasePlayerWithSwitchOrder(91, before[0]);
    EXPECT_EQ(m_db.rosters[91][0], before[17]);
    EXPECT_EQ(m_db.rosters[91][17], kNobodyId);
}

TEST_F(Squads, TransfersRespectTheSquadLimitsAndNumberTheNewcomer) {
    MakeTeam(100, 16);
    MakeTeam(101, 30);
    MakeTeam(102, 17);
    CSquadOperations ops(m_db);
    EXPECT_EQ(ops.TransferPlayerByIndex(100, 102, 5), 0); // from a team of 16
    EXPECT_EQ(ops.TransferPlayerByIndex(102, 101, 5), 0); // to a team of 30
    EXPECT_EQ(m_db.teams[102].PlayerCount(), 17);
    // 102 has numbers 1-17 used... the newcomer from 101 wore 7: he gets 18.
    uint16_t id = m_db.rosters[101][6];
    EXPECT_EQ(ops.TransferPlayerByID(id, 102), 1);
    EXPECT_EQ(m_db.teams[102].PlayerCount(), 18);
    EXPECT_EQ(m_db.rosters[102][17], id);
    EXPECT_EQ(m_db.shirts[102][17], 18);
    EXPECT_EQ(m_db.players[id].CurrentTeam(), 102);
    EXPECT_EQ(m_db.teams[101].PlayerCount(), 29);
}

// Where the footballer id stands: the teams whose rosters hold it.
static std::vector<int> TeamsHolding(const SDataBase& db, uint16_t id) {
    std::vector<int> teams;
    for (size_t t = 0; t < db.rosters.size(); ++t)
        if (std::find(db.rosters[t].begin(), db.rosters[t].end(), id) != db.rosters[t].end())
            teams.push_back(static_cast<int>(t));
    return teams;
}

TEST_F(Squads, ATransferNeedsThePlayerInTheSellerAndNotInTheBuyerAndLeavesTheSellerSixteen) {
    struct Case {
        const char* what;
        int fromSize;
        int toSize;
        int player; // 0: a player of from; 1: of a third team; 2: of from who is in to as well
        int expected;
        bool reason;
    };
    const Case cases[] = {
        {"a player of a seller of 17", 17, 20, 0, 1, false},
        {"a seller of 16", 16, 20, 0, 0, false},
        {"a seller of 15", 15, 20, 0, 0, false},
        {"a buyer of 30", 20, 30, 0, 0, false},
        {"a player of another team", 20, 20, 1, 0, true},
        {"a player the buyer has already", 20, 20, 2, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        m_db.MakeEmpty();
        MakeTeam(120, k.fromSize);
        MakeTeam(121, k.toSize);
        MakeTeam(122, 20);
        uint16_t id = k.player == 1 ? m_db.rosters[122][5] : m_db.rosters[120][5];
        if (k.player == 2)
            m_db.rosters[121][static_cast<size_t>(k.toSize - 1)] = id;
        const SDataBase before = m_db;
        CSquadOperations ops(m_db);
        EXPECT_EQ(ops.TransferPlayerByID(120, 121, id), k.expected);
        EXPECT_EQ(ops.GetRefusal().empty(), !k.reason) << ops.GetRefusal();
        if (k.expected == 1) {
            EXPECT_EQ(TeamsHolding(m_db, id), std::vector<int>{121});
            EXPECT_EQ(m_db.players[id].CurrentTeam(), 121u);
            EXPECT_EQ(m_db.teams[120].PlayerCount(), k.fromSize - 1);
            EXPECT_EQ(m_db.teams[121].PlayerCount(), k.toSize + 1);
        } else {
            for (int t : {120, 121, 122}) {
                EXPECT_EQ(m_db.rosters[static_cast<size_t>(t)], before.rosters[static_cast<size_t>(t)]) << t;
                EXPECT_EQ(m_db.teams[static_cast<size_t>(t)].PlayerCount(), before.teams[static_cast<size_t>(t)].PlayerCount()) << t;
            }
            EXPECT_EQ(m_db.players[id].CurrentTeam(), before.players[id].CurrentTeam());
        }
    }
    // The editor's transfer by slot goes through the same checks: a slot of a stale team word.
    m_db.MakeEmpty();
    MakeTeam(120, 20);
    MakeTeam(121, 20);
    const uint16_t id = m_db.rosters[120][3];
    m_db.players[id].SetCurrentTeam(122);
    CSquadOperations ops(m_db);
    EXPECT_EQ(ops.TransferPlayerByID(id, 121), 0);
    EXPECT_EQ(TeamsHolding(m_db, id), std::vector<int>{120});
    EXPECT_EQ(ops.TransferPlayerByIndex(120, 121, 3), 1);
    EXPECT_EQ(TeamsHolding(m_db, id), std::vector<int>{121});
}

TEST_F(Squads, ReleasedPlayersJoinTheFreeListInNameOrder) {
    MakeTeam(110, 20);
    m_db.freePlayers = {AddPlayer(kCM, "Aa"), AddPlayer(kCM, "Zz")};
    CSquadOperations ops(m_db);
    uint16_t id = m_db.rosters[110][12]; // "P110_88"
    ops.ReleaseToNoneById(110, id);
    ASSERT_EQ(m_db.freePlayers.size(), 3u);
    EXPECT_EQ(m_db.freePlayers[1], id);
    EXPECT_TRUE(std::is_sorted(m_db.freePlayers.begin(), m_db.freePlayers.end(), [&](uint16_t a, uint16_t b) {
        return std::string(m_db.players[a].Name()) < m_db.players[b].Name();
    }));
}

// A line-up edit writes only a reordering of the team's own footballers, each once: anything else
// (another team's footballer, one named twice, an empty slot, a count other than the squad's, a shirt
// number a byte cannot hold) writes nothing at all.
TEST_F(Squads, ALineupEditWritesOnlyAReorderingOfTheTeamsOwnPlayers) {
    MakeTeam(120, 18);
    MakeTeam(121, 18);
    const Roster roster = m_db.rosters[120];
    const ShirtList shirts = m_db.shirts[120];
    struct Case {
        const char* what;
        int entry, id, number, n;
    };
    const int other = m_db.rosters[121][0];
    const Case cases[] = {
        {"another team's footballer", 3, other, -1, 18},
        {"one footballer twice", 3, roster[4], -1, 18},
        {"an empty slot", 0, kNobodyId, -1, 18},
        {"a row beyond the squad", 18, kNobodyId, -1, 19},
        {"fewer rows than players", -1, 0, -1, 17},
        {"forty rows", -1, 0, -1, 40},
        {"a shirt number of 300", 2, -1, 300, 18},
    };
    for (const Case& k : cases) {
        int ids[40], numbers[40];
        for (int i = 0; i < 40; ++i) {
            ids[i] = i < 18 ? roster[static_cast<size_t>(17 - i)] : kNobodyId;
            numbers[i] = i < 18 ? shirts[static_cast<size_t>(17 - i)] : 0;
        }
        if (k.entry >= 0 && k.id != -1)
            ids[k.entry] = k.id;
        if (k.entry >= 0 && k.number != -1)
            numbers[k.entry] = k.number;
        EXPECT_FALSE(CSquadOperations(m_db).EditTeamLineup(120, ids, numbers, k.n)) << k.what;
        EXPECT_EQ(m_db.rosters[120], roster) << k.what;
        EXPECT_EQ(m_db.shirts[120], shirts) << k.what;
    }
    int ids[18], numbers[18];
    for (int i = 0; i < 18; ++i) {
        ids[i] = roster[static_cast<size_t>(17 - i)];
        numbers[i] = shirts[static_cast<size_t>(17 - i)];
    }
    ASSERT_TRUE(CSquadOperations(m_db).EditTeamLineup(120, ids, numbers, 18));
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(m_db.rosters[120][static_cast<size_t>(i)], roster[static_cast<size_t>(17 - i)]);
        EXPECT_EQ(m_db.shirts[120][static_cast<size_t>(i)], shirts[static_cast<size_t>(17 - i)]);
    }
    EXPECT_EQ(m_db.rosters[120][18], kNobodyId) << "the slots beyond the squad stay empty";
    EXPECT_EQ(m_db.rosters[121][0], other);
}

TEST_F(Squads, EditorEditsChangeOneFieldAndSetItsFlag) {
    MakeTeam(130, 18);
    CSquadOperations ops(m_db);
    ops.RenameTeam(130, "A name much longer than sixteen");
    ops.RenameTeamAbbr(130, "AB");
    ops.RenamePlayer(130, 2, "Keeper Two");
    const STeamExDatabase& t = m_db.teams[130];
    EXPECT_TRUE(t.HasCustomName());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.CustomName()), 16), "A name much long");
    EXPECT_EQ(t.b[37], 0);
    EXPECT_TRUE(t.HasCustomShortName());
    EXPECT_EQ(std::memcmp(t.CustomShortName(), "AB\0", 3), 0);
    const SPlayerExDatabase& p = m_db.players[m_db.rosters[130][2]];
    EXPECT_TRUE(p.HasCustomName());
    EXPECT_STREQ(p.CustomName(), "Keeper Two");
    ops.EditTeamFormation(130, 7);
    ops.EditTeamStrategy(130, 1, 2, 3, 4, 5);
    EXPECT_TRUE(t.FormationEdited());
    EXPECT_EQ(t.b[38], 7);
    EXPECT_TRUE(t.StrategyEdited());
    EXPECT_EQ(t.b[43], 5);

    ops.ResetOneTeamAbbr(130);
    EXPECT_FALSE(t.HasCustomShortName());
    EXPECT_TRUE(t.HasCustomName());
    ops.ResetOnePlayerName(130, 2);
    EXPECT_FALSE(p.HasCustomName());
    ops.RenameTeam(131, "Other");
    ops.ResetTeamRename();
    EXPECT_FALSE(t.HasCustomName());
    EXPECT_FALSE(m_db.teams[131].HasCustomName());
    ops.ResetTeamFormation();
    EXPECT_FALSE(t.FormationEdited());
    EXPECT_FALSE(t.StrategyEdited());
    EXPECT_EQ(t.b[38], 7); // the value stays, unused without its flag
}

TEST_F(Squads, ACareerReleaseToTheFreeListKeepsTheLineupOrderAndTheSquadLists) {
    MakeTeam(90, 20);
    Roster before = m_db.rosters[90];
    TestCareer career(m_db, 90);
    // The bench striker (slot 14) starts at position 10; the striker of slot 10 sits at position 14.
    career.Order()[10] = 14;
    career.Order()[14] = 10;
    CSquadOperations ops(m_db);
    ops.SetCareer(&career);
    EXPECT_EQ(ops.TransferFindSub(90, before[9], true), 14);
    std::vector<MoraleEnergy> league = career.Morale(0);
    std::vector<MoraleEnergy> friendly = career.Morale(3);

    ops.ReleaseToNoneById(90, before[9]);
    const Roster& r = m_db.rosters[90];
    EXPECT_EQ(r[9], before[10]);          // the substitute from position 14 takes the leaver's slot
    EXPECT_EQ(m_db.shirts[90][9], 10);    // and his shirt number
    EXPECT_EQ(r[10], before[11]);         // his own slot is removed
    EXPECT_EQ(r[19], kNobodyId);
    EXPECT_EQ(m_db.teams[90].PlayerCount(), 19);
    EXPECT_EQ(r[static_cast<size_t>(career.Order()[10])], before[14]); // still at position 10
    EXPECT_EQ(r[static_cast<size_t>(career.Order()[14])], before[15]);
    EXPECT_EQ(career.Order()[29], 29);
    for (int k : {0, 1, 2}) {
        EXPECT_EQ(uint16_t(career.Morale(k)[9].playerId), before[10]) << k;
        EXPECT_EQ(career.Morale(k)[9].morale, league[10].morale) << k;
        EXPECT_EQ(uint16_t(career.Cards(k)[10].playerId), before[11]) << k;
        EXPECT_EQ(uint16_t(career.Morale(k)[29].playerId), kNobodyId) << k;
        EXPECT_EQ(career.Morale(k).size(), 30u) << k;
    }
    EXPECT_EQ(uint16_t(career.Morale(3)[9].playerId), uint16_t(friendly[9].playerId)); // not a club competition

    // A bench player (slot 12, line-up position 13) leaves: his position goes, the later ones move up.
    ASSERT_EQ(r[static_cast<size_t>(career.Order()[13])], before[13]);
    ops.ReleaseToNoneById(90, before[13]);
    EXPECT_EQ(r[static_cast<size_t>(career.Order()[10])], before[14]);
    EXPECT_EQ(r[static_cast<size_t>(career.Order()[12])], before[12]);
    EXPECT_EQ(r[static_cast<size_t>(career.Order()[13])], before[15]);
    EXPECT_EQ(uint16_t(career.Morale(0)[12].playerId), r[12]);
    EXPECT_EQ(m_db.teams[90].PlayerCount(), 18);
    EXPECT_EQ(m_db.freePlayers.size(), 2u);
}

TEST_F(Squads, AReleaseOfAnotherTeamInACareerTouchesNoList) {
    MakeTeam(90, 20);
    MakeTeam(92, 20);
    TestCareer career(m_db, 90);
    career.Order()[10] = 14;
    career.Order()[14] = 10;
    std::vector<MoraleEnergy> league = career.Morale(0);
    CSquadOperations ops(m_db);
    ops.SetCareer(&career);
    Roster before = m_db.rosters[92];
    ops.ReleaseToNoneById(92, before[10]);
    EXPECT_EQ(m_db.rosters[92][10], before[14]); // by slots: the user's line-up order is not this team's
    EXPECT_EQ(career.Order()[10], 14);
    EXPECT_EQ(uint16_t(career.Morale(0)[10].playerId), uint16_t(league[10].playerId));
}

TEST_F(Squads, AMasterLeagueNewcomerGetsFreshEntriesInTheLeagueAndTheLeagueCup) {
    MakeTeam(90, 20);
    MakeTeam(93, 20);
    TestCareer career(m_db, 90);
    CSquadOperations ops(m_db);
    ops.SetCareer(&career);
    uint16_t id = m_db.rosters[93][15];
    uint16_t untouched = uint16_t(career.Morale(2)[20].playerId);
    ASSERT_EQ(ops.TransferPlayerByID(93, 90, id), 1);
    for (int k : {0, 1}) {
        EXPECT_EQ(uint16_t(career.Morale(k)[20].playerId), id);
        EXPECT_LE(career.Morale(k)[20].morale, 4);
        EXPECT_EQ(career.Cards(k)[20].yellow, 0);
    }
    EXPECT_EQ(uint16_t(career.Morale(2)[20].playerId), untouched);
    // Leaving the user's club: the lists follow the roster.
    uint16_t leaver = m_db.rosters[90][12];
    ASSERT_EQ(ops.TransferPlayerByID(90, 93, leaver), 1);
    EXPECT_EQ(uint16_t(career.Morale(0)[12].playerId), m_db.rosters[90][12]);
    EXPECT_EQ(uint16_t(career.Morale(0)[19].playerId), id);
}

TEST_F(Squads, TheCreatedPlayerTakesAStartingSlotByHisPosition) {
    MakeTeam(90, 20);
    TestCareer career(m_db, 90);
    CSquadOperations ops(m_db);
    ops.SetCreatedPlayer(&career);
    // Slots: keeper, four defenders (bit 1), four midfielders (bit 6), two strikers (bit 10).
    const struct {
        unsigned flag;
        int slot;
    } cases[] = {
        {kCM, 5},      // a midfield slot's row holds his row's bit
        {1u << 3, 1},  // row 1's bit is in the defenders' row
        {kST, 8},      // no row fits: a forward takes the last midfielder's slot (4 + 4)
        {kCB, 1},      // no row fits: a defender takes slot 1
        {kGK, 10},     // no row fits: the keeper's text index gives slot 10
    };
    for (const auto& c : cases)
        EXPECT_EQ(ops.BaLFindSubHeroUpPlayerDown(c.flag, 90), c.slot) << c.flag;

    struct Named : IFormationPositions {
        void GetSlotPositions(int, int out[11]) const override {
            for (int j = 0; j < 11; ++j)
                out[j] = j == 0 ? 1 : j <= 4 ? 2 : j <= 8 ? 64 : 1024;
        }
        const char* GetFormationName(int) const override { return "451"; }
    } named;
    EXPECT_EQ(CSquadOperations(m_db, &named).BaLFindSubHeroUpPlayerDown(kST, 90), 9);
}

TEST_F(Squads, TheCreatedPlayerJoinsAndLeavesHisClubWithTheSquadLists) {
    MakeTeam(90, 20);
    MakeTeam(91, 30);
    Roster before = m_db.rosters[90];
    TestCareer career(m_db, 90);
    CSquadOperations ops(m_db);
    ops.SetCareer(&career);
    ops.SetCreatedPlayer(&career);
    EXPECT_EQ(ops.InsertBaLHeroToTeam(91, false, false), CSquadOperations::kTeamFull);
    EXPECT_EQ(m_db.teams[91].PlayerCount(), 30);

    // Into the eleven: the midfielder of slot 5 moves to the new last slot with a free number.
    EXPECT_EQ(ops.InsertBaLHeroToTeam(90, true, false), 5);
    const Roster& r = m_db.rosters[90];
    EXPECT_EQ(r[5], kCreatedPlayerId);
    EXPECT_EQ(r[20], before[5]);
    EXPECT_EQ(m_db.shirts[90][20], 21);
    EXPECT_EQ(m_db.teams[90].PlayerCount(), 21);
    EXPECT_TRUE(career.IsInLineup(false));
    for (int k : {0, 1, 2}) {
        EXPECT_EQ(uint16_t(career.Morale(k)[20].playerId), before[5]) << k;
        EXPECT_EQ(uint16_t(career.Morale(k)[5].playerId), kCreatedPlayerId) << k;
        EXPECT_EQ(career.Cards(k)[5].yellow, 0) << k;
    }
    EXPECT_NE(uint16_t(career.Morale(3)[5].playerId), kCreatedPlayerId); // the national team's lists stay

    // Out again: the first bench midfielder (slot 11) takes his slot, the last one takes slot 11.
    ops.DelBaLHeroFromTeam(false);
    EXPECT_EQ(r[5], before[11]);
    EXPECT_EQ(r[11], before[5]);
    EXPECT_EQ(r[20], kNobodyId);
    EXPECT_EQ(m_db.shirts[90][20], kNoShirt);
    EXPECT_EQ(m_db.teams[90].PlayerCount(), 20);
    EXPECT_EQ(uint16_t(career.Morale(0)[5].playerId), before[11]);
    EXPECT_EQ(uint16_t(career.Morale(0)[11].playerId), before[5]);
    EXPECT_EQ(uint16_t(career.Morale(0)[20].playerId), kNobodyId);

    // On the bench, then into the eleven by a swap.
    career.SetInLineup(false, true);
    EXPECT_EQ(ops.InsertBaLHeroToTeam(90, false, false), 20);
    EXPECT_FALSE(career.IsInLineup(false));
    EXPECT_EQ(m_db.shirts[90][20], 6); // the number slot 5's midfielder gave up
    EXPECT_EQ(ops.BaLHeroJoinMainLineup(false), 5);
    EXPECT_EQ(r[5], kCreatedPlayerId);
    EXPECT_EQ(r[20], before[11]);
    EXPECT_EQ(m_db.shirts[90][5], 6);
    EXPECT_EQ(uint16_t(career.Morale(1)[5].playerId), kCreatedPlayerId);
    EXPECT_TRUE(career.IsInLineup(false));
}

TEST_F(Squads, TheCreatedPlayerReplacesHisModel) {
    MakeTeam(95, 20);
    Roster before = m_db.rosters[95];
    CSquadOperations ops(m_db);
    // A starter: his substitute (the bench striker) takes the slot, the shirt numbers swap.
    EXPECT_EQ(ops.InsertTemplateHeroToOriginalTeam(95, 10), 14);
    EXPECT_EQ(m_db.rosters[95][10], before[14]);
    EXPECT_EQ(m_db.rosters[95][14], kCreatedPlayerId);
    EXPECT_EQ(m_db.shirts[95][10], 15);
    EXPECT_EQ(m_db.shirts[95][14], 11);
    // A bench player: he takes the slot itself.
    EXPECT_EQ(ops.InsertTemplateHeroToOriginalTeam(95, 12), 12);
    EXPECT_EQ(m_db.rosters[95][12], kCreatedPlayerId);
    EXPECT_EQ(ops.InsertTemplateHeroToOriginalTeam(95, 20), -1); // beyond the roster
    EXPECT_EQ(m_db.teams[95].PlayerCount(), 20);

    // To another team: the model (team 95, slot 3) is released there, he joins the bench.
    MakeTeam(96, 18);
    TestCareer career(m_db, 96);
    ops.SetCreatedPlayer(&career);
    uint16_t model = m_db.rosters[95][3];
    EXPECT_EQ(ops.InsertTemplateHeroToOtherTeam(96), 18);
    EXPECT_EQ(m_db.teams[95].PlayerCount(), 19);
    EXPECT_EQ(std::count(m_db.rosters[95].begin(), m_db.rosters[95].end(), model), 0);
    EXPECT_EQ(m_db.rosters[96][18], kCreatedPlayerId);
}

TEST_F(Squads, TheCreatedPlayerLeavesHisNationalTeamThroughHisModelsTwin) {
    // The national team (5) lists the id after the model's. The test's records differ only in name and
    // positions, so it is the same footballer unless its height differs.
    for (bool sameFootballer : {true, false}) {
        SetUp();
        MakeTeam(95, 20);
        MakeTeam(5, 18, false);
        uint16_t model = m_db.rosters[95][3];
        uint16_t next = static_cast<uint16_t>(model + 1);
        m_db.players[model].b[7] = 5;
        m_db.players[next].b[7] = 5;
        if (!sameFootballer)
            m_db.players[next].b[23] = 180;
        m_db.rosters[5][2] = next;
        Roster before = m_db.rosters[5];

        TestCareer career(m_db, 90);
        career.SetInLineup(true, true);
        CSquadOperations ops(m_db);
        ops.SetCreatedPlayer(&career);
        ops.DelBaLHeroFromTeam(true);
        EXPECT_TRUE(career.m_nationalCleared);
        EXPECT_FALSE(career.IsInLineup(true));
        if (!sameFootballer) {
            EXPECT_EQ(m_db.rosters[5], before);
            continue;
        }
        // A defender leaves and no bench player defends: the last used slot comes in.
        EXPECT_EQ(m_db.rosters[5][2], before[17]);
        EXPECT_EQ(m_db.rosters[5][17], kNobodyId);
        EXPECT_EQ(m_db.teams[5].PlayerCount(), 17);
    }
}

namespace {
class SquadReset : public DataTest {};
} // namespace

TEST_F(SquadReset, ResetTeamPlayerInfoRestoresThePackSquads) {
    CTournament t;
    ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
    CSquadOperations ops = CSquadOperations::ForTournament(t);
    Roster before = t.GetDataBase().rosters[90];
    ops.RenameTeam(90, "Edited");
    ASSERT_EQ(ops.TransferPlayerByIndex(90, 91, 12), 1);
    t.GetMainSetting().Set(kSetSquadsReset, 1);
    CSquadOperations::ResetTeamPlayerInfo(t);
    EXPECT_FALSE(t.GetDataBase().teams[90].HasCustomName());
    EXPECT_EQ(t.GetDataBase().rosters[90], before);
    EXPECT_EQ(t.GetMainSetting().Get(kSetSquadsReset), 0);
}

TEST_F(Squads, TheLineupOrderSearchUsesTheSeasonsChosenFormation) {
    MakeTeam(90, 20);
    // Formation 3 plays slot 9 as a midfielder; any other formation as a striker.
    struct Formations : IFormationPositions {
        void GetSlotPositions(int formation, int out[11]) const override {
            for (int j = 0; j < 11; ++j)
                out[j] = j == 0 ? 1 : j <= 4 ? 2 : j <= 8 ? 64 : 1024;
            if (formation == 3)
                out[9] = 64;
        }
    } formations;
    TestCareer career(m_db, 90);
    CSquadOperations ops(m_db, &formations);
    ops.SetCareer(&career);
    uint16_t striker = m_db.rosters[90][9];
    EXPECT_EQ(ops.TransferFindSub(90, striker, true), 14); // word 1 is -1: the team's own formation
    career.m_strategy[1] = 3;
    EXPECT_EQ(ops.TransferFindSub(90, striker, true), 11);
    EXPECT_EQ(ops.TransferFindSub(90, striker, false), 14); // by slots, the team's own formation
}

namespace {
class SquadSaveRoom : public DataTest {};

// Where the created footballer plays in these tests: a striker of no team yet.
struct Hero : ICreatedPlayerPlaces {
    unsigned GetHeroPositionFlag() const override { return kST; }
    int GetMyClubTeamId() const override { return -1; }
    int GetNationalTeamId() const override { return -1; }
    int GetModelTeam() const override { return -1; }
    int GetModelSlot() const override { return -1; }
    bool IsInLineup(bool) const override { return false; }
    void SetInLineup(bool, bool) override {}
    void ClearNationalFlags() override {}
};
} // namespace

// A running competition is never left unsaved by squad changes: once its state has no room for one
// more footballer record, transfers and signings into a team taking part are refused with the reason,
// and the competition still saves. Teams outside it keep signing.
TEST_F(SquadSaveRoom, SigningsThatWouldOverflowTheCompetitionsSaveAreRefused) {
    constexpr int kType = 6, kUser = 103, kOutside = 127; // English second division; an Italian club
    const int room = SaveLayout::kRulerRegions[kType].room;
    const int record = static_cast<int>(sizeof(PlayerGoalAssist));
    CTournament t;
    ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
    // The division's state as generated, measured once.
    t.EnterTournament(kType);
    ASSERT_TRUE(t.NewTournament());
    t.InitTournament(kUser);
    ASSERT_GE(CTournament::GetCurTournament()->GetTeamRanking(kUser), 0);
    int margin = room - static_cast<int>(SavedBlock(*CTournament::GetCurTournament()).size());
    ASSERT_GE(margin, 0);
    t.ExitTournament();

    // Outside a competition, the other clubs of the division sign footballers until the division's
    // state would leave room for only two more records.
    CSquadOperations outside = CSquadOperations::ForTournament(t);
    int extra = margin / record - 2, donor = 128;
    for (int club = 104; extra > 0 && club <= 126; ++club)
        while (extra > 0 && t.GetDataBase().teams[static_cast<size_t>(club)].PlayerCount() < kRosterSlots) {
            while (t.GetDataBase().teams[static_cast<size_t>(donor)].PlayerCount() <= CSquadOperations::kMinSquad)
                ++donor;
            ASSERT_EQ(outside.TransferPlayerByIndex(donor, club, 20 % CSquadOperations::kMinSquad), 1);
            --extra;
        }
    ASSERT_EQ(extra, 0);
    ASSERT_TRUE(t.Save());

    t.EnterTournament(kType);
    ASSERT_TRUE(t.NewTournament());
    t.InitTournament(kUser);
    IMatchRuler* ruler = CTournament::GetCurTournament();
    CSquadOperations ops = CSquadOperations::ForTournament(t);
    Hero hero;
    ops.SetCreatedPlayer(&hero);
    // Each accepted newcomer joins the user's squad lists and the footballer list.
    auto sign = [&](bool created) {
        bool done = created ? ops.InsertBaLHeroToTeam(kUser, false, false) != CSquadOperations::kTeamFull
                            : ops.TransferPlayerByIndex(kOutside, kUser, 12) == 1;
        if (done)
            ruler->ResetForTransfer();
        return done;
    };
    struct Case {
        const char* what;
        bool created;
        bool accepted;
    };
    const Case cases[] = {
        {"a transfer while two records fit", false, true},
        {"a transfer while one record fits", false, true},
        {"a transfer with the room full", false, false},
        {"the created footballer with the room full", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sign(c.created), c.accepted);
        EXPECT_EQ(ops.GetRefusal().empty(), c.accepted) << ops.GetRefusal();
        if (!c.accepted) {
            EXPECT_NE(ops.GetRefusal().find("save room"), std::string::npos) << ops.GetRefusal();
        }
        EXPECT_LE(SavedBlock(*ruler).size(), static_cast<size_t>(room));
    }
    // A club outside the competition still signs; the competition saves.
    EXPECT_EQ(ops.TransferPlayerByIndex(140, kOutside, 12), 1);
    EXPECT_TRUE(ops.GetRefusal().empty());
    EXPECT_TRUE(t.AutoSaveTournament());
    EXPECT_TRUE(t.HasSaved(kType));
}
