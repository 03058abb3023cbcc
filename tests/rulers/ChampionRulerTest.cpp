// The clubs' champions' cup: its fields, group stage, two-legged ties with away goals and the final,
// match types and suspension thresholds, saving and reloading in mid-cup, and room in the save file.
#include "tests/rulers/KnockoutChecks.h"
#include "tests/rulers/LeagueTestSupport.h"
#include "tests/rulers/RulerTestSupport.h"

#include "data/SaveFileLayout.h"
#include "data/TeamGroup.h"
#include "data/rulers/ChampionRuler.h"
#include "data/rulers/KnockoutRules.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

class Champions : public RulerDataTest {};

// The league type of a club of the field: 6-11, or 16 for the other clubs.
int League(uint16_t id) { return CTeamGroup::GetOriginLeagueTypeFromeId(id); }

// Checks a field: 32 distinct clubs, the user's club in it unless its league lies outside Europe,
// each league's clubs among its candidates, the other clubs among 377-395, the leagues' quotas
// topped up from the others, and every pot (groups 2i and 2i + 1) holding one club of each block.
void ExpectField(const std::vector<unsigned short>& field, unsigned short user,
                 std::set<unsigned short> (*candidates)(int)) {
    ASSERT_EQ(field.size(), 32u);
    std::set<uint16_t> distinct(field.begin(), field.end());
    EXPECT_EQ(distinct.size(), 32u);
    const int userLeague = League(user);
    EXPECT_EQ(distinct.count(user), userLeague >= 12 && userLeague <= 15 ? 0u : 1u);
    std::map<int, int> perLeague;
    for (uint16_t id : field) {
        ++perLeague[League(id)];
        if (id == user)
            continue;
        if (League(id) == 16)
            EXPECT_TRUE(id >= 377 && id <= 395) << id;
        else
            EXPECT_TRUE(candidates(League(id)).count(id)) << id << " is no candidate";
    }
    const std::map<int, int> quotas = {{6, 4}, {7, 4}, {8, 4}, {9, 3}, {10, 3}, {11, 2}, {16, 12}};
    EXPECT_EQ(perLeague, quotas);
    for (size_t pot = 0; pot < 4; ++pot) {
        std::map<int, int> leagues;
        for (size_t k = 0; k < 8; ++k)
            ++leagues[League(field[8 * pot + k])];
        for (int t : {6, 7, 8})
            EXPECT_EQ(leagues[t], 1) << "league " << t << " in pot " << pot;
        for (int t : {9, 10, 11})
            EXPECT_LE(leagues[t], 1) << "league " << t << " in pot " << pot;
    }
}

std::set<unsigned short> FirstSixClubs(int league) {
    const int first[] = {83, 127, 169, 211, 251, 287};
    std::set<unsigned short> s;
    for (int k = 0; k < 6; ++k)
        s.insert(static_cast<unsigned short>(first[league - 6] + k));
    return s;
}

// The winner of a two-legged tie from the clubs' goals: aggregate, then away goals; kNoTeam when level.
uint16_t TieWinner(const MatchResult& first, const MatchResult& second) {
    EXPECT_EQ(second.home, first.away);
    EXPECT_EQ(second.away, first.home);
    int x = first.homeGoals + second.awayGoals, y = first.awayGoals + second.homeGoals;
    if (x != y)
        return x > y ? first.home : first.away;
    if (second.awayGoals != first.awayGoals)
        return second.awayGoals > first.awayGoals ? first.home : first.away;
    return kNoTeam;
}

// Plays the cup to its end; checks match types and suspension thresholds round by round.
void PlayCheckingRounds(CChampionRuler& r) {
    while (r.GetCurRound() < r.GetTotalRound()) {
        const int round = r.GetCurRound();
        EXPECT_EQ(r.GetMatchType(), round == 7 || round == 9 || round == 11 || round == 12) << round;
        EXPECT_EQ(r.IsElimination(), round > 5) << round;
        r.GotoNextRound();
        EXPECT_EQ(r.GetYellowCardsForBan(), round <= 5 ? 3 : 2) << round;
    }
}

// Plays to round `round` and puts the first and second legs of tie 0 at the given scores (the second leg
// left unplayed when its goals are -1).
void SetTie(CChampionRuler& r, int firstHome, int firstAway, int secondHome, int secondAway) {
    MatchResult& first = r.GetRoundMatchResults(r.GetCurRound() - 1)[0];
    MatchResult& second = r.GetRoundMatchResults(r.GetCurRound())[0];
    first.homeGoals = static_cast<int16_t>(firstHome);
    first.awayGoals = static_cast<int16_t>(firstAway);
    second.homeGoals = static_cast<int16_t>(secondHome);
    second.awayGoals = static_cast<int16_t>(secondAway);
}

} // namespace

TEST_F(Champions, FieldsKeepQuotasPotsAndTheUsersClub) {
    // A kept and a dropped English candidate, an English second-division club, a French and a
    // Portuguese club, two other clubs (one outside 377-395) and an Argentine club (no place).
    const unsigned short users[] = {83, 100, 103, 211, 287, 380, 396, 303};
    for (unsigned short user : users)
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE("user " + std::to_string(user) + ", seed " + std::to_string(seed));
            srand(seed);
            ExpectField(CChampionRuler::GetEuroChampionTeamsWithMyId(user), user,
                        CChampionRuler::GetCandidateTeamsForClubChampion);
            srand(seed);
            ExpectField(CChampionRuler::GetLegendChampionTeamsWithMyId(user), user, FirstSixClubs);
        }
}

TEST_F(Champions, TheCupPlaysToItsFinal) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        srand(seed);
        m_t.EnterTournament(1);
        ASSERT_TRUE(m_t.NewTournament());
        m_t.InitTournament(85);
        auto* r = dynamic_cast<CChampionRuler*>(CTournament::GetCurTournament());
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->GetTotalRound(), 13);
        EXPECT_EQ(r->GetCLType(), 1);
        EXPECT_EQ(r->GroupEndRound(), 5);
        ExpectGroupRoundRobin(*r, 6, 2);
        PlayCheckingRounds(*r);
        ExpectStandingsAddUp(*r);
        ExpectWinnersMeetRunnersUp(*r, 6, 6, {0, 2, 1, 3, 4, 6, 5, 7}, {1, 3, 0, 2, 5, 7, 4, 6});

        // Every tie of the round of 16, quarter- and semi-finals is decided over two legs; its winner alone
        // takes its place in the next stage (hosting the first leg for an even tie).
        EliminationTree tree = r->GetEliminationTree();
        ASSERT_EQ(tree.size(), 5u);
        for (int stage = 0; stage < 3; ++stage) {
            const int firstLeg = 6 + 2 * stage;
            const std::vector<MatchResult>& legs1 = r->GetRoundMatchResults(firstLeg);
            const std::vector<MatchResult>& legs2 = r->GetRoundMatchResults(firstLeg + 1);
            const std::vector<MatchResult>& next = r->GetRoundMatchResults(firstLeg + 2);
            ASSERT_EQ(legs1.size(), size_t{8} >> stage);
            ASSERT_EQ(legs2.size(), legs1.size());
            ASSERT_EQ(tree[static_cast<size_t>(stage)].size(), 2 * legs1.size());
            for (size_t j = 0; j < legs1.size(); ++j) {
                uint16_t winner = TieWinner(legs1[j], legs2[j]);
                ASSERT_NE(winner, kNoTeam) << "stage " << stage << " tie " << j;
                EXPECT_EQ(j % 2 == 0 ? next[j / 2].home : next[j / 2].away, winner) << "stage " << stage << " tie " << j;
                EXPECT_EQ(tree[static_cast<size_t>(stage)][2 * j], winner == legs1[j].home);
                EXPECT_EQ(tree[static_cast<size_t>(stage)][2 * j + 1], winner == legs1[j].away);
                // Out after the second leg.
                EXPECT_EQ(r->GetRankingRound(winner == legs1[j].home ? legs1[j].away : legs1[j].home), firstLeg + 1);
            }
        }
        const MatchResult& final = r->GetRoundMatchResults(12)[0];
        ASSERT_NE(final.homeGoals, final.awayGoals);
        const uint16_t champion = FixtureWinner(final);
        EXPECT_EQ(tree[3], (std::vector<bool>{final.homeGoals > final.awayGoals, final.homeGoals < final.awayGoals}));
        EXPECT_EQ(tree[4], std::vector<bool>{champion == 85});
        EXPECT_EQ(r->IsWin(), champion == 85);
        EXPECT_EQ(r->GetRankingRound(champion), champion == 85 ? 13 : 12);
        EXPECT_EQ(r->GetEliminationTeams(), RoundTeams(r->GetRoundMatchResults(6)));
        // A club out in its group left after the last group day; a club not in the cup is not found.
        const std::vector<unsigned short> entrants = RoundTeams(r->GetRoundMatchResults(6));
        const std::set<uint16_t> knockout(entrants.begin(), entrants.end());
        for (const MatchResult& m : r->GetRoundMatchResults(0))
            if (!knockout.count(m.home)) {
                EXPECT_EQ(r->GetRankingRound(m.home), 5);
                break;
            }
        EXPECT_EQ(r->GetRankingRound(400), -1);
        EXPECT_EQ(r->TeamFound(), -1);

        ExpectSavedAndResumedWhole(m_t);
    }
}

TEST_F(Champions, GroupMatchDaysComeInRandomOrder) {
    std::vector<unsigned short> clubs;
    for (unsigned short id = 83; id < 83 + 32; ++id)
        clubs.push_back(id);
    std::set<std::pair<uint16_t, uint16_t>> openers;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        srand(seed);
        CChampionRuler r;
        r.InitTeams(clubs, 83, 1);
        ExpectGroupRoundRobin(r, 6, 2);
        // Group A is 83-86 whatever the order of its days.
        EXPECT_EQ(GroupsOf(r)[0], (std::set<uint16_t>{83, 84, 85, 86}));
        const MatchResult& m = r.GetRoundMatchResults(0)[0];
        openers.insert({m.home, m.away});
    }
    EXPECT_GT(openers.size(), 1u);
}

TEST_F(Champions, AwayGoalsDecideALevelTie) {
    struct Case {
        const char* name;
        int c, d, b, e; // first leg X c - d Y, second leg Y b - e X
        int winner;     // 0 X, 1 Y, -1 level
    } cases[] = {
        {"1-0 at home, 1-0 away", 1, 0, 0, 1, 0},
        {"2-1, then 1-0 for the visitors of the first leg", 2, 1, 1, 0, 1},
        {"2-1 twice: one away goal each", 2, 1, 2, 1, -1},
        {"0-0 twice", 0, 0, 0, 0, -1},
        {"1-1, then 0-0: the away goal of the first leg", 1, 1, 0, 0, 1},
        {"0-3, then 4-0 for X's hosts", 0, 3, 4, 0, 1},
        {"3-1, then 3-1: more away goals for X", 3, 1, 3, 1, -1},
        {"1-2, then 0-1: two away goals to one", 1, 2, 0, 1, 1},
    };
    srand(2);
    CChampionRuler r;
    r.InitTeams(85, 1);
    PlayRounds(r, 7);
    ASSERT_EQ(r.GetCurRound(), 7);
    const MatchResult tie = r.GetRoundMatchResults(6)[0];
    for (const Case& c : cases) {
        SetTie(r, c.c, c.d, c.b, c.e);
        const uint16_t expected = TieWinner(r.GetRoundMatchResults(6)[0], r.GetRoundMatchResults(7)[0]);
        EXPECT_EQ(r.GetWinTeamId(0), expected) << c.name;
        EXPECT_EQ(expected, c.winner == 0 ? tie.home : c.winner == 1 ? tie.away : kNoTeam) << c.name;
    }
}

TEST_F(Champions, IsDrawTellsALevelTieOfTheUser) {
    // The user's club wins its group games and reaches the round of 16.
    srand(3);
    CChampionRuler r;
    r.InitTeams(85, 1);
    PlayWithUser(r, [&](int round) {
        if (round == 6) {
            EXPECT_FALSE(r.IsDraw(MatchResult{0, 0, 1, 2}));
            EXPECT_TRUE(r.IsDraw(MatchResult{0, 0, 1, 1}));
        }
        if (round == 7) {
            // The first leg ended 2-1 for the user's club's hosts or guests: a 2-1 for the second leg's
            // hosts levels aggregate and away goals.
            const MatchResult first = r.GetMyMatchResult(6);
            EXPECT_TRUE(r.IsDraw(MatchResult{first.away, first.home, first.homeGoals, first.awayGoals}));
            EXPECT_FALSE(r.IsDraw(MatchResult{first.away, first.home, first.awayGoals, first.homeGoals}));
            EXPECT_FALSE(r.IsDraw(MatchResult{first.away, first.home, 0, 0}));
        }
        return round == 6 ? std::pair(2, 1) : std::pair(3, 0);
    });
    EXPECT_TRUE(r.IsWin());
    EXPECT_EQ(r.GetRankingRound(85), 13);
}

TEST_F(Champions, ComputerTiesLevelAfterTwoLegsGoToTheStrongerSide) {
    srand(4);
    CChampionRuler r;
    r.InitTeams(85, 1);
    PlayRounds(r, 7);
    int level = 0;
    for (unsigned seed = 1; seed <= 150; ++seed)
        for (size_t j = 0; j < 8; ++j) {
            MatchResult& first = r.GetRoundMatchResults(6)[j];
            MatchResult& second = r.GetRoundMatchResults(7)[j];
            first.homeGoals = first.awayGoals = 0;
            // What the base's simulation gives the second leg; 0-0 leaves the tie level.
            MatchResult expected = second;
            srand(seed);
            CMatchRuler::GetRandomResult(AbilityDifference(second.home, second.away), expected);
            if (expected.homeGoals == 0 && expected.awayGoals == 0) {
                ++level;
                ++(AbilityDifference(first.home, first.away) > 0 ? expected.awayGoals : expected.homeGoals);
            }
            srand(seed);
            r.SetRandomMatchResult(static_cast<int>(j));
            EXPECT_EQ(second.homeGoals, expected.homeGoals) << "seed " << seed << " tie " << j;
            EXPECT_EQ(second.awayGoals, expected.awayGoals) << "seed " << seed << " tie " << j;
            EXPECT_NE(r.GetWinTeamId(static_cast<int>(j)), kNoTeam);
        }
    EXPECT_GT(level, 0);
}

TEST_F(Champions, ReloadingInMidCupGivesTheSameEnd) {
    for (int rounds : {2, 6, 7, 9, 12})
        for (unsigned seed : {5u, 6u})
            ExpectReloadKeepsTheEnd([] { return new CChampionRuler(); }, [](IMatchRuler& r) { r.InitTeams(85, 1); },
                                    seed, rounds);
}

TEST_F(Champions, TheSuspensionThresholdSurvivesAReload) {
    srand(7);
    CChampionRuler r;
    r.InitTeams(85, 1);
    EXPECT_EQ(r.GetYellowCardsForBan(), 3);
    for (int rounds : {0, 3, 6, 7, 10}) {
        PlayRounds(r, rounds - r.GetCurRound());
        CChampionRuler reloaded;
        ASSERT_TRUE(LoadBlock(reloaded, SavedBlock(r)));
        EXPECT_EQ(reloaded.GetYellowCardsForBan(), r.GetYellowCardsForBan()) << "round " << rounds;
    }
}

TEST_F(Champions, TheLargestBlockFitsItsRoom) {
    // The 32 entrants with the largest squads among the European and other clubs.
    std::vector<unsigned short> clubs;
    for (int id = 83; id <= 395; ++id)
        if (League(static_cast<uint16_t>(id)) <= 11 || id >= 377)
            clubs.push_back(static_cast<unsigned short>(id));
    std::stable_sort(clubs.begin(), clubs.end(), [](unsigned short a, unsigned short b) {
        return CMatchRuler::Roster(a).size() > CMatchRuler::Roster(b).size();
    });
    clubs.resize(32);
    srand(8);
    CChampionRuler r;
    r.InitTeams(clubs, clubs[0], 1);
    PlayRounds(r);
    const size_t size = SavedBlock(r).size();
    EXPECT_EQ(size, CMatchRuler::kHeadSize + 4 + 13 * 4 + 8 * (6 * 16 + 29) + 4 + 20 * 32 + 4 + 13 * PlayersOf(clubs) + 300);
    EXPECT_LE(size, static_cast<size_t>(SaveLayout::kRulerRegions[1].room));
}

TEST_F(Champions, AFieldOfTheWrongSizePlaysOnWithOpenSlots) {
    // Another type's set-up gives an empty field: thirteen rounds of open fixtures, nothing played.
    srand(9);
    CChampionRuler r;
    r.InitTeams(85, 6);
    EXPECT_EQ(r.GetCLType(), 1);
    ASSERT_EQ(r.GetTotalRound(), 13);
    PlayRounds(r);
    EXPECT_FALSE(r.IsWin());
    EXPECT_EQ(r.GetRankingRound(85), -1);
    for (int round = 0; round < 13; ++round)
        for (const MatchResult& m : r.GetRoundMatchResults(round))
            EXPECT_EQ(m.homeGoals, -1);
    r.GetEliminationTree();
}
