// Squad changes on a small database: substitutes for a leaving starter, releases, transfers, numbers.
#include "data/SquadOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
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
            m_db.rosters[static_cast<size_t>(team)][static_cast<size_t>(s)] = AddPlayer(pos, "P" + std::to_string(team) + "_" + std::to_string(100 - s));
            m_db.shirts[static_cast<size_t>(team)][static_cast<size_t>(s)] = static_cast<uint8_t>(s + 1);
            m_db.players.back().SetCurrentTeam(static_cast<unsigned>(team));
        }
        m_db.teams[static_cast<size_t>(team)].SetPlayerCount(n);
    }
    SDataBase m_db;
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

TEST_F(Squads, LineupEditsStopAtThirtySlots) {
    int ids[40], numbers[40];
    for (int i = 0; i < 40; ++i)
        ids[i] = 1000 + i, numbers[i] = i;
    CSquadOperations(m_db).EditTeamLineup(120, ids, numbers, 40);
    EXPECT_EQ(m_db.rosters[120][29], 1029);
    EXPECT_EQ(m_db.rosters[121][0], kNobodyId);
}
