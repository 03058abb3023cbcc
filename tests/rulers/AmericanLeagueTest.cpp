// The American league: its field and unbalanced schedule, conference tables, the play-off draw with its
// balancing step, the knockout tree, a season played to the champion, and its save block.
#include "tests/rulers/LeagueTestSupport.h"
#include "tests/rulers/RulerTestSupport.h"

#include "core/MemoryStream.h"
#include "data/SaveFileLayout.h"
#include "data/rulers/AmericanLeague.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace {

// The league with its state open to the tests.
class CAmericanLeagueProbe : public CAmericanLeague {
public:
    using CAmericanLeague::m_curRound;
    using CAmericanLeague::m_myTeamId;
    using CAmericanLeague::m_playerList;
    using CAmericanLeague::m_rounds;
    using CAmericanLeague::m_teamSorted;
};

// The lowest id of the field 343 to 358, and an East club. Most tests hand it to InitTeams as the
// user's club; two of them later overwrite m_myTeamId to look at the league through another club's
// eyes.
constexpr unsigned short kMyTeam = 343;

class AmericanLeague : public RulerDataTest {};

// Sets only the club and its points; the other columns keep TeamSortItem's defaults. The table
// image test compares such rows byte for byte with loaded ones, so those defaults matter there.
TeamSortItem RowOf(unsigned short id, int points) {
    TeamSortItem row;
    row.teamId = id;
    row.points = points;
    return row;
}

std::vector<unsigned short> Ids(const std::vector<TeamSortItem>& rows) {
    std::vector<unsigned short> ids;
    for (const TeamSortItem& row : rows)
        ids.push_back(row.teamId);
    return ids;
}

// Each row may stand before the next: the table is in ValueComp order.
bool InValueOrder(const std::vector<TeamSortItem>& rows) {
    // Asks whether the later row sorts strictly before the earlier one, so rows that compare equal
    // pass. Starting at 1 makes an empty or one-row table count as ordered.
    for (size_t i = 1; i < rows.size(); ++i)
        if (TeamSortItem::ValueComp(rows[i], rows[i - 1]))
            return false;
    return true;
}

// The >= sends the home side through on a level score: 2-2 gives home, 1-2 gives away. This is the
// play-off rule the drawn-record test checks on the league itself.
unsigned short Through(const MatchResult& m) { return m.homeGoals >= m.awayGoals ? m.home : m.away; }

// What a finished league leaves behind, for comparing two runs.
struct Outcome {
    // Club ids in table order, without their points or goals; scores are compared separately by
    // SameFixtures.
    std::vector<unsigned short> overall, east, west;
    EliminationTree tree;
    bool operator==(const Outcome&) const = default;
};

bool SameFixtures(const std::vector<std::vector<MatchResult>>& a, const std::vector<std::vector<MatchResult>>& b) {
    // Sizes are compared before any element, here and again for each round, so the indexing into b
    // stays in range.
    if (a.size() != b.size())
        return false;
    for (size_t r = 0; r < a.size(); ++r) {
        if (a[r].size() != b[r].size())
            return false;
        // The raw bytes cover both clubs and both scores at once, so the same pairing with another
        // result counts as a difference.
        for (size_t j = 0; j < a[r].size(); ++j)
            if (std::memcmp(&a[r][j], &b[r][j], sizeof(MatchResult)) != 0)
                return false;
    }
    return true;
}

Outcome OutcomeOf(CAmericanLeagueProbe& r) {
    return Outcome{Ids(r.m_teamSorted), Ids(r.GetTeamSortedEast()), Ids(r.GetTeamSortedWest()), r.GetEliminationTree()};
}

} // namespace

TEST_F(AmericanLeague, FieldIsTheSixteenClubsOnTheUnbalancedSchedule) {
    srand(11);
    CAmericanLeagueProbe r;
    r.InitTeams(kMyTeam, 14);
    // 30 regular rounds plus three play-off rounds. It is an ASSERT because the code below indexes
    // m_rounds up to 32.
    ASSERT_EQ(r.GetTotalRound(), 33);
    std::vector<unsigned short> ids = Ids(r.m_teamSorted);
    std::set<unsigned short> field(ids.begin(), ids.end());
    std::set<unsigned short> american;
    for (unsigned short id = 343; id <= 358; ++id)
        american.insert(id);
    EXPECT_EQ(field, american);
    EXPECT_EQ(r.GetTeamSortedEast().size(), 8u);
    EXPECT_EQ(r.GetTeamSortedWest().size(), 8u);
    for (const TeamSortItem& row : r.GetTeamSortedEast())
        EXPECT_TRUE(CAmericanLeague::IsEastTeam(row.teamId)) << row.teamId;

    // Every club plays once a round and 30 times in all; some pairs meet five times, 13 never.
    std::map<std::pair<unsigned short, unsigned short>, int> meetings;
    std::map<unsigned short, int> played;
    for (int round = 0; round < 30; ++round) {
        // Eight fixtures name 16 clubs, so when the set of clubs seen equals the whole field, no
        // club can appear twice in the round.
        ASSERT_EQ(r.m_rounds[round].size(), 8u);
        std::set<unsigned short> seen;
        for (const MatchResult& m : r.m_rounds[round]) {
            EXPECT_EQ(m.homeGoals, -1);
            seen.insert(m.home);
            seen.insert(m.away);
            ++played[m.home];
            ++played[m.away];
            // minmax orders the two ids, so 343 against 351 and 351 against 343 count under one
            // key whoever is at home.
            ++meetings[std::minmax(m.home, m.away)];
        }
        EXPECT_EQ(seen, american) << "round " << round;
    }
    for (const auto& [id, n] : played)
        EXPECT_EQ(n, 30) << id;
    int most = 0;
    for (const auto& [pair, n] : meetings)
        most = std::max(most, n);
    EXPECT_EQ(most, 5);
    // 16 clubs form 16 * 15 / 2 = 120 pairs. The map holds only pairs that met, so 107 entries
    // leave 13 that never do.
    EXPECT_EQ(120 - static_cast<int>(meetings.size()), 13);
    // The play-off rounds exist from the start as open fixtures without clubs; the draw after
    // round 29 fills the first of them.
    for (size_t k = 0; k < 3; ++k)
        for (const MatchResult& m : r.m_rounds[30 + k])
            EXPECT_EQ(m.home, kNoTeam);
    // Four ties, then two, then the final: 4 + 2 + 1 = 7.
    EXPECT_EQ(r.m_rounds[30].size() + r.m_rounds[31].size() + r.m_rounds[32].size(), 7u);

    // Before the first result every table is in id order; the user's place is its id's.
    EXPECT_EQ(r.GetRankingRound(358), 16);
    // An id outside the field has no place and gives -1.
    EXPECT_EQ(r.GetRankingRound(1), -1);
    // begin() and end() come from separate calls, which works only because the getter returns a
    // reference to the one stored table.
    EXPECT_TRUE(std::is_sorted(r.GetTeamSortedEast().begin(), r.GetTeamSortedEast().end(), TeamSortItem::IdComp));
    EXPECT_TRUE(std::is_sorted(r.m_teamSorted.begin(), r.m_teamSorted.end(), TeamSortItem::IdComp));

    // A field of other than 16 clubs gets only the three empty play-off rounds.
    std::vector<unsigned short> small = {343, 351};
    // Called on a ruler that already has 33 rounds, so the new set must replace the old one and
    // not be added to it.
    r.InitMatchRecords(small);
    EXPECT_EQ(r.GetTotalRound(), 3);
}

TEST_F(AmericanLeague, SeasonPlaysToTheChampionWithTablesThatAddUp) {
    srand(2024);
    CAmericanLeagueProbe r;
    r.InitTeams(kMyTeam, 14);
    std::map<unsigned short, int> matches, regular;
    int goals = 0;
    std::set<unsigned short> expectedEight;
    std::vector<unsigned short> leaders;
    while (r.GetCurRound() < r.GetTotalRound()) {
        // Taken before GotoNextRound moves the counter, so that below it still names the round
        // just played.
        unsigned round = r.GetCurRound();
        EXPECT_EQ(r.IsElimination(), round >= 30);
        if (round < 30) {
            EXPECT_FALSE(r.IsGameOver());
        }
        if (round >= 30) {
            // In the play-offs the user's competition is over exactly when the club has no tie in
            // the current round, whether it missed the draw or was knocked out.
            EXPECT_EQ(r.IsGameOver(), !r.HasMatch()) << round;
            // Two flags a tie, home then away, and none set before the round is played: round 30
            // with four ties has eight false flags.
            EXPECT_EQ(r.GetEliminationTree()[round - 30], std::vector<bool>(r.m_rounds[round].size() * 2, false));
        }
        r.GotoNextRound();
        for (const MatchResult& m : r.m_rounds[round]) {
            ASSERT_NE(m.home, kNoTeam);
            ASSERT_GE(m.homeGoals, 0);
            ++matches[m.home];
            ++matches[m.away];
            // Kept apart from the overall count because the table rows also include play-off
            // games, while the schedule check at the end wants the 30 regular ones alone.
            if (round < 30) {
                ++regular[m.home];
                ++regular[m.away];
            }
            goals += m.homeGoals + m.awayGoals;
            if (round >= 30) {
                EXPECT_NE(m.homeGoals, m.awayGoals) << "simulated play-off draw in round " << round;
            }
        }
        // The tables must be read at this moment: play-off games go on changing the rows, so the
        // order after the final need not be the one the draw used.
        if (round == 29) {
            // The field the draw must take: both conferences' two leaders, then the best others overall.
            leaders = {r.GetTeamSortedEast()[0].teamId, r.GetTeamSortedEast()[1].teamId,
                       r.GetTeamSortedWest()[0].teamId, r.GetTeamSortedWest()[1].teamId};
            expectedEight.insert(leaders.begin(), leaders.end());
            // Inserting a club already in the set does not change its size, so leaders are not
            // counted twice. With leaders in places 1, 2, 3 and 10, the clubs in places 4 to 7
            // fill the eight.
            for (const TeamSortItem& row : r.m_teamSorted)
                if (expectedEight.size() < 8)
                    expectedEight.insert(row.teamId);
        }
        if (round == 30 || round == 31) {
            // One club through from each tie, in tie order.
            const std::vector<MatchResult>& next = r.m_rounds[round + 1];
            // Ties 2j and 2j + 1 feed fixture j of the next round, the first winner at home. From
            // round 30, ties 0 and 1 meet in fixture 0, ties 2 and 3 in fixture 1.
            for (size_t j = 0; j < next.size(); ++j) {
                EXPECT_EQ(next[j].home, Through(r.m_rounds[round][2 * j]));
                EXPECT_EQ(next[j].away, Through(r.m_rounds[round][2 * j + 1]));
            }
        }
    }
    EXPECT_TRUE(r.IsGameOver());

    // Play-off field: the two leaders of each conference, the leaders' ties at home.
    const std::vector<MatchResult>& semis = r.m_rounds[30];
    std::set<unsigned short> eight;
    for (const MatchResult& m : semis) {
        eight.insert(m.home);
        eight.insert(m.away);
    }
    EXPECT_EQ(eight, expectedEight);
    // Ties 0 and 1 belong to the East leaders and ties 2 and 3 to the West leaders, in the order
    // in which the leaders were collected after round 29.
    EXPECT_EQ(semis[0].home, leaders[0]);
    EXPECT_EQ(semis[1].home, leaders[1]);
    EXPECT_EQ(semis[2].home, leaders[2]);
    EXPECT_EQ(semis[3].home, leaders[3]);
    std::vector<unsigned short> teams = r.GetEliminationTeams();
    EXPECT_EQ(std::set<unsigned short>(teams.begin(), teams.end()), eight);

    // Rows add up: games, points, goals.
    int points = 0, wins = 0, draws = 0, losses = 0, gf = 0, ga = 0;
    for (const TeamSortItem& row : r.m_teamSorted) {
        EXPECT_EQ(row.won + row.drawn + row.lost, matches[row.teamId]) << row.teamId;
        EXPECT_EQ(row.points, 3 * row.won + row.drawn) << row.teamId;
        points += row.points;
        wins += row.won;
        draws += row.drawn;
        losses += row.lost;
        gf += row.goalsFor;
        ga += row.goalsAgainst;
    }
    // A decided game gives one win and one loss, and a drawn one adds a draw to two rows, which is
    // why the sum of draws must be even.
    EXPECT_EQ(wins, losses);
    EXPECT_EQ(draws % 2, 0);
    // Each goal is counted once for its scorer and once against the opponent, so both column sums
    // equal the goals added up from the fixtures.
    EXPECT_EQ(gf, goals);
    EXPECT_EQ(ga, goals);
    EXPECT_EQ(points, 3 * wins + draws);
    // Every club plays its 30 scheduled games; 8 clubs play the semi-finals, 4 the conference finals,
    // 2 the final.
    std::map<int, int> clubsByPlayOffGames;
    for (const auto& [id, n] : matches) {
        EXPECT_EQ(regular[id], 30) << id;
        ++clubsByPlayOffGames[n - 30];
    }
    // The four semi-final losers played one extra game, the two conference final losers two, the
    // finalists three, and the eight clubs outside the draw none.
    EXPECT_EQ(clubsByPlayOffGames, (std::map<int, int>{{0, 8}, {1, 4}, {2, 2}, {3, 2}}));

    // The conference tables hold their clubs' overall rows.
    for (const auto* table : {&r.GetTeamSortedEast(), &r.GetTeamSortedWest()}) {
        ASSERT_EQ(table->size(), 8u);
        EXPECT_TRUE(InValueOrder(*table));
        for (const TeamSortItem& row : *table) {
            auto it = std::find_if(r.m_teamSorted.begin(), r.m_teamSorted.end(),
                                   [&](const TeamSortItem& o) { return o.teamId == row.teamId; });
            ASSERT_NE(it, r.m_teamSorted.end());
            // Byte equality means that a conference row carries the full record, games against the
            // other conference and play-off games included, and not a separate count.
            EXPECT_EQ(std::memcmp(&*it, &row, sizeof(row)), 0) << row.teamId;
        }
    }
    EXPECT_TRUE(InValueOrder(r.m_teamSorted));

    // The champion is the final's winner; the tree marks every tie and the decided competition.
    const MatchResult& last = r.m_rounds[32][0];
    // A plain > is enough here, since the loop above has already checked that no simulated
    // play-off game ended level.
    unsigned short champion = last.homeGoals > last.awayGoals ? last.home : last.away;
    EliminationTree tree = r.GetEliminationTree();
    // One row for each play-off round with 8, 4 and 2 flags, and a last row with a single flag.
    ASSERT_EQ(tree.size(), 4u);
    for (size_t k = 0; k < 3; ++k) {
        ASSERT_EQ(tree[k].size(), r.m_rounds[30 + k].size() * 2);
        for (size_t j = 0; j < r.m_rounds[30 + k].size(); ++j) {
            const MatchResult& m = r.m_rounds[30 + k][j];
            // Exactly one flag of a tie's pair is set. A 1-3 in tie 1 of round 30 leaves
            // tree[0][2] false and sets tree[0][3].
            EXPECT_EQ(tree[k][2 * j], m.homeGoals > m.awayGoals);
            EXPECT_EQ(tree[k][2 * j + 1], !(m.homeGoals > m.awayGoals));
        }
    }
    // The last flag is set once the final is decided, whichever club won it; whether that was the
    // user's club is IsWin's answer.
    EXPECT_EQ(tree[3], std::vector<bool>{true});
    EXPECT_EQ(r.IsWin(), champion == kMyTeam);
    // Naming the champion as the user's club after the fact shows that IsWin goes by the current
    // club id and not by an answer stored when the final was played.
    r.m_myTeamId = champion;
    EXPECT_TRUE(r.IsWin());

    // The ranking is the overall table's place, play-off games included.
    for (size_t i = 0; i < r.m_teamSorted.size(); ++i) {
        unsigned short id = r.m_teamSorted[i].teamId;
        EXPECT_EQ(r.GetRankingRound(id), static_cast<int>(i) + 1);
    }
}

TEST_F(AmericanLeague, PlayOffDrawBalancesTheBracketsToFourEach) {
    // The overall order's head (the rest follows by id); each conference table takes its clubs in that
    // order. East clubs are 343-350 (E1-E8 below), West clubs 351-358 (W1-W8).
    const unsigned short E1 = 343, E2 = 344, E3 = 345, E4 = 346, E5 = 347, E6 = 348;
    const unsigned short W1 = 351, W2 = 352, W3 = 353, W4 = 354, W5 = 355, W6 = 356;
    // Each head is the overall top eight and holds at least two clubs of both conferences, so it
    // is the play-off field itself. With six from the East, E5 and E6 join W1 and W2; entry 1 then
    // meets 4 and entry 2 meets 3, giving W1-E6 and W2-E5.
    struct Case {
        const char* what;
        std::vector<unsigned short> head;
        std::vector<std::pair<unsigned short, unsigned short>> semis;
    } cases[] = {
        {"East holds four", {E1, W1, E2, W2, E3, W3, E4, W4}, {{E1, E4}, {E2, E3}, {W1, W4}, {W2, W3}}},
        {"East holds six: entries 5 and 6 go West", {E1, E2, W1, W2, E3, E4, E5, E6}, {{E1, E4}, {E2, E3}, {W1, E6}, {W2, E5}}},
        {"East holds five: entry 5 goes West", {E1, E2, E3, E4, E5, W1, W2, W3}, {{E1, E4}, {E2, E3}, {W1, E5}, {W2, W3}}},
        {"East holds three: West's entry 5 comes East", {E1, E2, W1, W2, W3, E3, W4, W5}, {{E1, W5}, {E2, E3}, {W1, W4}, {W2, W3}}},
        {"East holds two: West's entries 5 and 6 come East", {W1, W2, E1, E2, W3, W4, W5, W6}, {{E1, W6}, {E2, W5}, {W1, W4}, {W2, W3}}},
    };
    for (const Case& c : cases) {
        srand(5);
        CAmericanLeagueProbe r;
        r.InitTeams(kMyTeam, 14);
        std::vector<unsigned short> order = c.head;
        // The eight clubs missing from the head follow by id, so that the tables still hold the
        // full field of 16.
        for (unsigned short id = 343; id <= 358; ++id)
            if (std::find(order.begin(), order.end(), id) == order.end())
                order.push_back(id);
        // All three tables are emptied and refilled by hand; the getters return references, so
        // this writes into the ruler's own state.
        r.m_teamSorted.clear();
        r.GetTeamSortedEast().clear();
        r.GetTeamSortedWest().clear();
        for (size_t i = 0; i < order.size(); ++i) {
            // Points fall from 100 to 85 without a tie, so the points agree with the order in
            // which the rows are placed.
            TeamSortItem row = RowOf(order[i], 100 - static_cast<int>(i));
            r.m_teamSorted.push_back(row);
            (CAmericanLeague::IsEastTeam(row.teamId) ? r.GetTeamSortedEast() : r.GetTeamSortedWest()).push_back(row);
        }
        // 29 is the last regular round. Setting it directly makes SetNextMatchList draw the
        // semi-finals without 30 rounds being played first.
        r.m_curRound = 29;
        r.SetNextMatchList();
        ASSERT_EQ(r.m_rounds[30].size(), 4u) << c.what;
        for (size_t j = 0; j < 4; ++j) {
            EXPECT_EQ(r.m_rounds[30][j].home, c.semis[j].first) << c.what << ", tie " << j;
            EXPECT_EQ(r.m_rounds[30][j].away, c.semis[j].second) << c.what << ", tie " << j;
            // The draw names the clubs but leaves the tie unplayed.
            EXPECT_EQ(r.m_rounds[30][j].homeGoals, -1);
        }
    }
}

TEST_F(AmericanLeague, UsersDrawnPlayOffRecordSendsTheHomeSideThrough) {
    srand(77);
    CAmericanLeagueProbe r;
    r.InitTeams(kMyTeam, 14);
    PlayRounds(r, 30);
    ASSERT_EQ(r.GetCurRound(), 30);
    // The user plays the away side of the first semi-final (whoever the draw put there).
    MatchResult tie = r.m_rounds[30][0];
    r.m_myTeamId = tie.away;
    EXPECT_FALSE(r.IsGameOver());
    // Here the away club is in the low 16 bits and the home club in the high 16. For 343 at home
    // to 346 that is 343 * 65536 + 346 = 22479194.
    EXPECT_EQ(r.GetCurHomeSwapMatch(), tie.away | static_cast<uint32_t>(tie.home) << 16);
    // This one call stores the user's score unchanged, plays the other three ties and fills the
    // next round, as the checks before IncRound show.
    r.SetCurMatchRecord(MatchResult{tie.home, tie.away, 2, 2});
    EXPECT_EQ(r.m_rounds[30][0].homeGoals, 2);
    EXPECT_EQ(r.m_rounds[30][0].awayGoals, 2);
    // Starts at 1 because tie 0 is the user's 2-2, the one play-off score here that may stay
    // level.
    for (size_t j = 1; j < 4; ++j)
        EXPECT_NE(r.m_rounds[30][j].homeGoals, r.m_rounds[30][j].awayGoals);
    EXPECT_EQ(r.m_rounds[31][0].home, tie.home);
    r.IncRound();
    // The round has moved on and the user's club, out as the away side of a draw, has no tie in
    // it.
    EXPECT_TRUE(r.IsGameOver());
    EXPECT_FALSE(r.HasMatch());
    PlayRounds(r);
    EXPECT_FALSE(r.IsWin());
}

// Plays a league from the seed; after `stop` rounds its block is saved, and with `reload` the rest is
// played by a new ruler loaded from that block. Random generators are left as they are.
static Outcome PlayWithReload(unsigned seed, int stop, bool reload, std::vector<uint8_t>& midBlock,
                              std::vector<std::vector<MatchResult>>& rounds) {
    srand(seed);
    CAmericanLeagueProbe first;
    first.InitTeams(kMyTeam, 14);
    PlayRounds(first, stop);
    // Saved in both runs, so that they do the same work up to this point and their blocks can be
    // compared.
    midBlock = SavedBlock(first);
    // Gets no InitTeams call, so whatever it needs to finish the season has to come from the
    // block.
    CAmericanLeagueProbe second;
    CAmericanLeagueProbe* r = &first;
    if (reload) {
        // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions that
        // return void.
        EXPECT_TRUE(LoadBlock(second, midBlock));
        EXPECT_EQ(second.GetTeamSortedEast().size(), 8u);
        EXPECT_EQ(second.GetTeamSortedWest().size(), 8u);
        r = &second;
    }
    PlayRounds(*r);
    rounds = r->m_rounds;
    return OutcomeOf(*r);
}

TEST_F(AmericanLeague, ReloadMidSeasonOrMidPlayOffFinishesTheSame) {
    // Before the first round, in mid-season, with the semi-finals drawn but unplayed, and with
    // only the final left.
    for (int stop : {0, 17, 30, 32}) {
        std::vector<uint8_t> a, b;
        std::vector<std::vector<MatchResult>> ra, rb;
        Outcome straight = PlayWithReload(99, stop, false, a, ra);
        Outcome reloaded = PlayWithReload(99, stop, true, b, rb);
        // Equal blocks show that both runs stood at the same point when saved, so a later
        // difference would come from the reload.
        EXPECT_EQ(a, b) << "stop " << stop;
        EXPECT_TRUE(SameFixtures(ra, rb)) << "stop " << stop;
        EXPECT_EQ(straight, reloaded) << "stop " << stop;
    }
}

TEST_F(AmericanLeague, BlockLayoutAndItsLargestSizeFitsTheRoom) {
    srand(3);
    CAmericanLeagueProbe r;
    r.InitTeams(kMyTeam, 14);
    PlayRounds(r, 12);
    std::vector<uint8_t> head = SavedBlock(r, true);
    EXPECT_EQ(head.size(), static_cast<size_t>(CMatchRuler::kHeadSize));
    std::vector<uint8_t> block = SavedBlock(r);
    // 4 bytes a round and 8 a fixture: 30 * 68 for the regular rounds, 12 + 56 for the play-offs,
    // 2108 in all.
    const size_t fixtures = 30 * (4 + 8 * 8) + 3 * 4 + 7 * 8;
    // Beyond the head this comes to 3060 + 13 * players bytes. The 16 * 20 is the overall table
    // and the closing 320 the two conference images.
    auto size = [&](size_t players) { return CMatchRuler::kHeadSize + 4 + fixtures + 4 + 16 * 20 + 4 + 13 * players + 300 + 320; };
    EXPECT_EQ(block.size(), size(r.m_playerList.size()));
    // At its largest every club has a full roster.
    EXPECT_LE(size(16 * kRosterSlots), static_cast<size_t>(SaveLayout::kRulerRegions[14].room));

    // The tail: the East image, then the West image, each 8 raw rows in the table's order.
    const uint8_t* tail = block.data() + block.size() - CAmericanLeague::kTailSize;
    EXPECT_EQ(std::memcmp(tail, r.GetTeamSortedEast().data(), 160), 0);
    EXPECT_EQ(std::memcmp(tail + 160, r.GetTeamSortedWest().data(), 160), 0);
    // Set up with its own fresh tables, still in id order. Loading just the head must succeed and
    // leave the East table as it was.
    CAmericanLeagueProbe headOnly;
    headOnly.InitTeams(350, 14);
    std::vector<unsigned short> east = Ids(headOnly.GetTeamSortedEast());
    std::vector<uint8_t> copy = head;
    CMemoryStream hs(copy.data(), static_cast<int>(copy.size()));
    EXPECT_TRUE(headOnly.Load(hs, true, false));
    EXPECT_EQ(Ids(headOnly.GetTeamSortedEast()), east);
}

TEST_F(AmericanLeague, BoundedTableImageHoldsEightRows) {
    // Rows put into the table, and how many of them come back: a ninth row is dropped.
    struct Case {
        size_t rows;
        size_t written;
    } cases[] = {{0, 0}, {5, 5}, {8, 8}, {9, 8}};
    for (const Case& c : cases) {
        std::vector<TeamSortItem> table;
        for (size_t i = 0; i < c.rows; ++i)
            table.push_back(RowOf(static_cast<unsigned short>(343 + i), static_cast<int>(i)));
        // Larger than the image on purpose: nine rows would take 180 bytes, so writing too much
        // would show in the stream position and not be cut off by the buffer's end.
        std::vector<uint8_t> bytes(400);
        CMemoryStream out(bytes.data(), static_cast<int>(bytes.size()));
        SaveVectorWithMaxLength(out, table, 8);
        // The image takes 8 * 20 bytes however many rows the table has, which keeps whatever
        // follows it in a block at a fixed offset.
        ASSERT_EQ(out.GetPosition(), 160) << c.rows;
        CMemoryStream in(bytes.data(), 160);
        // Starts with a row of its own, so the size check also shows that loading replaces the
        // contents and does not append.
        std::vector<TeamSortItem> loaded = {RowOf(1, 1)};
        LoadVectorWithMaxLength(in, loaded, 8);
        ASSERT_EQ(loaded.size(), 8u);
        for (size_t i = 0; i < 8; ++i) {
            // Places past the written rows come back as fillers with no team and no points; an
            // empty table gives eight of them.
            TeamSortItem expected = i < c.written ? table[i] : RowOf(kNoTeam, 0);
            EXPECT_EQ(std::memcmp(&loaded[i], &expected, sizeof(TeamSortItem)), 0) << c.rows << " row " << i;
        }
    }
    // A row naming no team comes back as a filler row.
    std::vector<TeamSortItem> table = {RowOf(343, 9), RowOf(999, 4)};
    std::vector<uint8_t> bytes(160);
    CMemoryStream out(bytes.data(), 160);
    SaveVectorWithMaxLength(out, table, 8);
    CMemoryStream in(bytes.data(), 160);
    // Loads over the table that was saved. Club 999 loses its 4 points along with its id, while
    // the valid row before it keeps its 9.
    LoadVectorWithMaxLength(in, table, 8);
    EXPECT_EQ(table[0].points, 9);
    EXPECT_EQ(table[1].teamId, kNoTeam);
    EXPECT_EQ(table[1].points, 0);
}

TEST_F(AmericanLeague, TournamentCreatesSavesAndResumesIt) {
    srand(8);
    m_t.EnterTournament(14);
    ASSERT_TRUE(m_t.NewTournament());
    m_t.InitTournament(kMyTeam);
    // The cast shows that type 14 created this ruler; the ASSERT after it stops the test before a
    // null pointer could be used.
    auto* league = dynamic_cast<CAmericanLeague*>(CTournament::GetCurTournament());
    ASSERT_NE(league, nullptr);
    EXPECT_EQ(league->GetCLType(), 14);
    EXPECT_EQ(league->GetTeamCount(), 16);
    // One round into the play-offs, so the save has to carry a partly played bracket as well as
    // the full tables.
    PlayRounds(*league, 31);
    std::vector<uint8_t> before = SavedBlock(*league);
    ASSERT_TRUE(m_t.SaveTournament());
    ASSERT_TRUE(m_t.LoadTournament());
    // Fetched again after loading instead of reusing the earlier pointer, since the current ruler
    // may be a different object now.
    IMatchRuler* resumed = CTournament::GetCurTournament();
    ASSERT_NE(dynamic_cast<CAmericanLeague*>(resumed), nullptr);
    EXPECT_EQ(SavedBlock(*resumed), before);
    PlayRounds(*resumed);
    EXPECT_EQ(resumed->GetCurRound(), 33);
    EXPECT_EQ(resumed->GetEliminationTree().back(), std::vector<bool>{true});
}
