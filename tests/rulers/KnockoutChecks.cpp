// The cup rulers' shared test checks.
#include "tests/rulers/KnockoutChecks.h"

#include "data/DataBase.h"
#include "tests/rulers/RulerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

// Checks rulers from outside, through IMatchRuler, by working out from the round fixtures what
// tables and pairings should be. GroupsOf derives the groups from round 0, and the round-robin,
// group-place and winners-against-runners-up checks build on it. PlayUserRound closes one round,
// and PlayWithUser repeats it until the competition ends. The save checks compare whole saved
// blocks. A failed ASSERT leaves only the helper it stands in, so the calling test carries on.
void ExpectStandingsAddUp(IMatchRuler& r) {
    std::map<uint16_t, TeamSortItem> expected;
    for (const MatchResult& m : r.GetRoundMatchResults(0)) {
        // Entering the teams of round 0 first gives a zero row to a team with no played match yet,
        // so the size comparison below still counts it.
        expected[m.home].teamId = m.home;
        expected[m.away].teamId = m.away;
    }
    const int played = std::min<int>(r.GetCurRound(), r.GetTotalRound());
    for (int round = 0; round < played; ++round)
        for (const MatchResult& m : r.GetRoundMatchResults(round)) {
            ASSERT_NE(m.home, kNoTeam) << "round " << round;
            ASSERT_GE(m.homeGoals, 0) << "round " << round;
            CountFixture(expected, m);
        }
    const std::vector<TeamSortItem>& rows = r.GetTeamSorted();
    ASSERT_EQ(rows.size(), expected.size());
    for (const TeamSortItem& row : rows) {
        auto it = expected.find(row.teamId);
        ASSERT_NE(it, expected.end()) << +row.teamId;
        const TeamSortItem& e = it->second;
        EXPECT_EQ(+row.points, +e.points) << +row.teamId;
        EXPECT_EQ(+row.won, +e.won) << +row.teamId;
        EXPECT_EQ(+row.drawn, +e.drawn) << +row.teamId;
        EXPECT_EQ(+row.lost, +e.lost) << +row.teamId;
        EXPECT_EQ(+row.goalsFor, +e.goalsFor) << +row.teamId;
        EXPECT_EQ(+row.goalsAgainst, +e.goalsAgainst) << +row.teamId;
        // Erasing the matched row makes a second row for the same team fail the lookup above.
        expected.erase(it);
    }
}

std::vector<std::set<uint16_t>> GroupsOf(IMatchRuler& r) {
    const std::vector<MatchResult>& day = r.GetRoundMatchResults(0);
    // Eight fixtures give four groups. The count has to be even, or the last j / 2 would index
    // past the vector. A team repeated within a group leaves its set smaller than four, which
    // ExpectGroupRoundRobin asserts against.
    std::vector<std::set<uint16_t>> groups(day.size() / 2);
    for (size_t j = 0; j < day.size(); ++j)
        groups[j / 2].insert({day[j].home, day[j].away});
    return groups;
}

void ExpectGroupRoundRobin(IMatchRuler& r, int days, int meetings) {
    std::vector<std::set<uint16_t>> groups = GroupsOf(r);
    // The order within the key matters: a at home to b and b at home to a are counted apart, so
    // two meetings can be checked as one each way.
    std::map<std::pair<uint16_t, uint16_t>, int> met; // (home, away)
    for (int round = 0; round < days; ++round) {
        const std::vector<MatchResult>& day = r.GetRoundMatchResults(round);
        // Guards the groups[j / 2] lookup below, which is valid only while a day has two fixtures
        // per group.
        ASSERT_EQ(day.size(), 2 * groups.size()) << round;
        std::set<uint16_t> playing;
        for (size_t j = 0; j < day.size(); ++j) {
            const std::set<uint16_t>& g = groups[j / 2];
            EXPECT_TRUE(g.count(day[j].home) && g.count(day[j].away)) << "round " << round << " fixture " << j;
            EXPECT_TRUE(playing.insert(day[j].home).second && playing.insert(day[j].away).second) << round;
            ++met[{day[j].home, day[j].away}];
        }
    }
    for (const std::set<uint16_t>& g : groups) {
        ASSERT_EQ(g.size(), 4u);
        for (uint16_t a : g)
            for (uint16_t b : g)
                if (a < b) {
                    // Indexing the map creates a zero for a pairing that never took place, so a
                    // missing fixture shows up as a wrong sum.
                    int ab = met[{a, b}], ba = met[{b, a}];
                    EXPECT_EQ(ab + ba, meetings) << a << " v " << b;
                    if (meetings == 2) {
                        EXPECT_EQ(ab, 1) << a << " v " << b;
                    }
                }
    }
}

// Teams level under ValueComp are not ahead of each other, so two joint leaders both get 0. A team
// found in no group gives -1.
int GroupTeamsAhead(IMatchRuler& r, int days, uint16_t team) {
    std::map<uint16_t, TeamSortItem> rows;
    for (int round = 0; round < days; ++round)
        for (const MatchResult& m : r.GetRoundMatchResults(round))
            CountFixture(rows, m);
    for (const std::set<uint16_t>& g : GroupsOf(r))
        if (g.count(team)) {
            int ahead = 0;
            for (uint16_t other : g)
                ahead += TeamSortItem::ValueComp(rows[other], rows[team]) ? 1 : 0;
            return ahead;
        }
    return -1;
}

void ExpectWinnersMeetRunnersUp(IMatchRuler& r, int days, size_t round, const std::vector<int>& home,
                                const std::vector<int>& away) {
    std::vector<std::set<uint16_t>> groups = GroupsOf(r);
    const std::vector<MatchResult>& ties = r.GetRoundMatchResults(static_cast<int>(round));
    // Only the length of home is compared, so the caller must pass an away list at least as long.
    ASSERT_EQ(ties.size(), home.size());
    std::set<uint16_t> seen;
    for (size_t j = 0; j < ties.size(); ++j) {
        EXPECT_TRUE(groups[static_cast<size_t>(home[j])].count(ties[j].home)) << "tie " << j;
        EXPECT_TRUE(groups[static_cast<size_t>(away[j])].count(ties[j].away)) << "tie " << j;
        EXPECT_EQ(GroupTeamsAhead(r, days, ties[j].home), 0) << "tie " << j;
        // The limit is an upper bound because a runner-up level with the winner has nobody ahead
        // of it. The -1 of a team in no group would also pass here, but the membership check above
        // catches it.
        EXPECT_LE(GroupTeamsAhead(r, days, ties[j].away), 1) << "tie " << j;
        EXPECT_TRUE(seen.insert(ties[j].home).second && seen.insert(ties[j].away).second) << "tie " << j;
    }
}

uint16_t ExpectSingleMatchKnockout(IMatchRuler& r, size_t first) {
    const size_t last = r.GetTotalRound() - 1u;
    uint16_t champion = kNoTeam;
    for (size_t round = first; round <= last; ++round) {
        const std::vector<MatchResult>& ties = r.GetRoundMatchResults(static_cast<int>(round));
        // The number of ties halves down to one in the final: with last = 4, round 2 must hold 1
        // << 2 = 4.
        EXPECT_EQ(ties.size(), size_t{1} << (last - round)) << "round " << round;
        for (size_t j = 0; j < ties.size(); ++j) {
            const MatchResult& m = ties[j];
            EXPECT_NE(m.home, kNoTeam);
            EXPECT_NE(m.away, kNoTeam);
            EXPECT_NE(m.homeGoals, m.awayGoals) << "round " << round << " tie " << j;
            uint16_t winner = m.homeGoals > m.awayGoals ? m.home : m.away;
            if (round == last) {
                champion = winner;
                continue;
            }
            const MatchResult& next = r.GetRoundMatchResults(static_cast<int>(round + 1))[j / 2];
            // Ties 4 and 5 both feed tie 2 of the next round, the winner of 4 at home and the
            // winner of 5 away.
            EXPECT_EQ(j % 2 == 0 ? next.home : next.away, winner) << "round " << round << " tie " << j;
        }
    }
    return champion;
}

void PlayUserRound(IMatchRuler& r, int mine, int theirs) {
    // Works on a copy of the fixture, so the teams stay as drawn and only the goals change. A 2-0
    // win for a user playing away is stored as homeGoals 0 and awayGoals 2.
    MatchResult m = r.GetMyMatchResult(r.GetCurRound());
    const bool home = m.home == r.GetMyTeamId();
    m.homeGoals = static_cast<int16_t>(home ? mine : theirs);
    m.awayGoals = static_cast<int16_t>(home ? theirs : mine);
    r.SetCurMatchRecord(m);
    r.SetCurMatchStatisticsInfo(MatchStatisticsInfo{});
    r.IncRound();
}

void PlayWithUser(IMatchRuler& r, const UserScore& score) {
    while (r.GetCurRound() < r.GetTotalRound()) {
        // Without a user fixture in this round, score is not asked. The loop ends only because
        // both branches move the current round forward.
        if (!r.HasMatch()) {
            r.GotoNextRound();
            continue;
        }
        auto [mine, theirs] = score(r.GetCurRound());
        PlayUserRound(r, mine, theirs);
    }
}

void ExpectSavedAndResumedWhole(CTournament& t) {
    std::vector<uint8_t> block = SavedBlock(*CTournament::GetCurTournament());
    ASSERT_TRUE(t.SaveTournament());
    ASSERT_TRUE(t.LoadTournament());
    // The current tournament is fetched again after loading, not kept from before, so the
    // comparison reads whatever the load made current.
    EXPECT_EQ(SavedBlock(*CTournament::GetCurTournament()), block);
    t.ExitTournament();
}

void ExpectReloadKeepsTheEnd(const std::function<IMatchRuler*()>& make,
                             const std::function<void(IMatchRuler&)>& setUp, unsigned seed, int rounds) {
    srand(seed);
    std::unique_ptr<IMatchRuler> straight(make());
    setUp(*straight);
    PlayRounds(*straight, rounds);
    std::vector<uint8_t> middle = SavedBlock(*straight);
    PlayRounds(*straight);

    srand(seed);
    std::unique_ptr<IMatchRuler> first(make());
    setUp(*first);
    PlayRounds(*first, rounds);
    std::vector<uint8_t> saved = SavedBlock(*first);
    // Both runs must already agree here; otherwise a difference at the end could not be put down
    // to the reload.
    ASSERT_EQ(saved, middle);
    first.reset();
    // setUp is not called on this ruler, so teams, fixtures and results have to come from the
    // block. rand is not reseeded either: the remaining rounds continue the sequence where the
    // first half stopped, and a random draw during construction or loading would shift them.
    std::unique_ptr<IMatchRuler> reloaded(make());
    ASSERT_TRUE(LoadBlock(*reloaded, saved));
    PlayRounds(*reloaded);

    EXPECT_EQ(SavedBlock(*reloaded), SavedBlock(*straight)) << "seed " << seed << ", reloaded after " << rounds;
    EXPECT_EQ(reloaded->GetEliminationTree(), straight->GetEliminationTree());
    EXPECT_EQ(reloaded->IsWin(), straight->IsWin());
}

size_t PlayersOf(const std::vector<unsigned short>& teams) {
    size_t n = 0;
    for (unsigned short t : teams)
        n += CMatchRuler::Roster(t).size();
    return n;
}
