// The national-team cups: their fields, group stages and knockout rounds played to the final, the
// third-place match and its honours, saving and reloading in mid-cup, room in the save file and
// damaged saved blocks.
#include "tests/rulers/KnockoutChecks.h"
#include "tests/rulers/LeagueTestSupport.h"
#include "tests/rulers/RulerTestSupport.h"

#include "core/MemoryStream.h"
#include "data/DataBase.h"
#include "data/SaveFileLayout.h"
#include "data/rulers/CupRuler.h"
#include "data/rulers/KnockoutRules.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

class Cups : public RulerDataTest {};

// The order indexes perRegion in the World Cup test, whose four counters are addressed by these
// values.
enum Region { kEu, kAs, kAm, kAf };
// Nation ids run in one block per region: 0 to 35, 36 to 47, 48 to 61, then the rest. There is no
// upper bound, so an id above 73 would also count as kAf; callers check the range first.
int RegionOf(uint16_t id) { return id <= 35 ? kEu : id <= 47 ? kAs : id <= 61 ? kAm : kAf; }

// One row for each cup type, with a user nation that belongs to the type's range. Fields of 16 or
// more play three group rounds before the knockout, so 32 teams need 3 + 4 = 7 rounds and 16 teams
// 3 + 3 = 6, while 8 teams start straight in the knockout with 3.
struct CupType {
    int type;
    unsigned short user;
    int teams, rounds;
    int firstLo, firstHi; // the nations the field is drawn from
};
const CupType kCupTypes[] = {
    {0, 13, 32, 7, 0, 73}, {2, 5, 16, 6, 0, 35}, {3, 40, 8, 3, 36, 47}, {4, 50, 8, 3, 48, 61}, {5, 70, 8, 3, 62, 73},
};

// Round of 16 (32 teams) or quarter-finals (16 teams): the winner of group home[j] meets the runner-up of
// group away[j].
const std::vector<int> kHomeGroups = {0, 2, 1, 3, 4, 6, 5, 7};
// Read in parallel with kHomeGroups: tie 1 is the winner of group 2 against the runner-up of group
// 3. The first four entries of both lists name only groups 0 to 3, so a 16-team cup can use that
// prefix unchanged.
const std::vector<int> kAwayGroups = {1, 3, 0, 2, 5, 7, 4, 6};

// The caller must keep n within v.size(); nothing here clamps it.
std::vector<int> FirstOf(const std::vector<int>& v, size_t n) { return {v.begin(), v.begin() + static_cast<long>(n)}; }

// The user's result in every round: a win, except `lose` in round loseRound (none: -1).
UserScore WinAllBut(int loseRound) {
    // loseRound is captured by value because the lambda is used after this function has returned.
    return [loseRound](int round) { return round == loseRound ? std::pair(0, 1) : std::pair(2, 0); };
}

// Besides collecting the kinds, this checks that each honour carries the cup's own type and the
// user's team, so every test that calls it verifies both.
std::vector<int> HonourKinds(CCupRuler& r) {
    std::vector<int> kinds;
    for (const SeasonResultInfo& info : r.GetResultInfos()) {
        kinds.push_back(info.kind);
        EXPECT_EQ(info.clType, r.GetCLType());
        EXPECT_EQ(info.teamId, r.GetMyTeamId());
    }
    return kinds;
}

// A saved block whose rounds are replaced by `rounds` (the head and what follows the rounds kept).
std::vector<uint8_t> WithRounds(const std::vector<uint8_t>& block, const RoundList& rounds) {
    // The stream takes a writable pointer, hence the const_cast; the block is only read through
    // it.
    CMemoryStream in(const_cast<uint8_t*>(block.data()), static_cast<int>(block.size()));
    in.SetPosition(CMatchRuler::kHeadSize);
    int n = in.ReadIntBE();
    // Each round is a fixture count followed by 8 bytes per fixture. Skipping them all leaves the
    // position at the first byte after the rounds, which is where the kept tail begins.
    for (int i = 0; i < n; ++i) {
        int fixtures = in.ReadIntBE();
        in.SetPosition(in.GetPosition() + 8 * fixtures);
    }
    const size_t tail = static_cast<size_t>(in.GetPosition());
    std::vector<uint8_t> out(block.begin(), block.begin() + CMatchRuler::kHeadSize);
    // Scratch space far larger than the rounds used here need; only the bytes actually written are
    // copied out below.
    std::vector<uint8_t> middle(100000);
    CMemoryStream s(middle.data(), static_cast<int>(middle.size()));
    s.WriteIntBE(static_cast<int>(rounds.size()));
    for (const std::vector<MatchResult>& round : rounds) {
        s.WriteIntBE(static_cast<int>(round.size()));
        // An empty round is stored as its zero count alone, and data() of an empty vector need not
        // point anywhere.
        if (!round.empty())
            s.Write(round.data(), static_cast<int>(round.size() * sizeof(MatchResult)));
    }
    out.insert(out.end(), middle.begin(), middle.begin() + s.GetPosition());
    out.insert(out.end(), block.begin() + static_cast<long>(tail), block.end());
    return out;
}

} // namespace

// Draws the field for 16 users with four seeds each and checks three layers: size and
// distinctness, the number of nations per region, and the mix of regions inside every group. The
// quotas and the pattern agree with each other: kAf appears in groups 0 to 4, which gives 5, and
// kEu gives 2 * 1 + 6 * 2 = 14.
TEST_F(Cups, WorldCupFieldKeepsTheQuotasAndTheGroupPattern) {
    // Nations of the fixed lists and the leading preferred entries that every draw takes.
    const std::set<uint16_t> always = {0, 2, 7, 10, 12, 1, 3, 4, 5, 6, 8, 37, 38, 39, 36, 51, 52, 53, 54, 48, 50, 55,
                                       62, 64, 65, 68};
    // Users from fixed, preferred and other places of each region, and two that are no nation.
    const unsigned short users[] = {13, 0, 1, 32, 37, 36, 41, 47, 51, 48, 49, 62, 63, 71, 83, 74};
    // Regions of a group's four places, sorted: groups 0-1, 2-4, 5-7.
    const std::multiset<int> pattern[3] = {{kAm, kAf, kAs, kEu}, {kAm, kAf, kEu, kEu}, {kAm, kAs, kEu, kEu}};
    for (unsigned short user : users)
        for (unsigned seed = 1; seed <= 4; ++seed) {
            srand(seed);
            std::vector<unsigned short> field = CCupRuler::GetWorldCupTeams(user);
            ASSERT_EQ(field.size(), 32u);
            std::set<uint16_t> distinct(field.begin(), field.end());
            EXPECT_EQ(distinct.size(), 32u) << "user " << user;
            // Users 74 and 83 lie above the last nation id, so they must not be put into the
            // field.
            EXPECT_EQ(distinct.count(user), user <= 73 ? 1u : 0u) << "user " << user;
            int perRegion[4] = {};
            for (uint16_t id : field) {
                // A fatal check, made before RegionOf, which would silently count a larger id as
                // kAf.
                ASSERT_LE(id, 73);
                ++perRegion[RegionOf(id)];
            }
            EXPECT_EQ(perRegion[kEu], 14) << "user " << user;
            EXPECT_EQ(perRegion[kAs], 5) << "user " << user;
            EXPECT_EQ(perRegion[kAm], 8) << "user " << user;
            EXPECT_EQ(perRegion[kAf], 5) << "user " << user;
            for (uint16_t id : always)
                EXPECT_TRUE(distinct.count(id)) << id << " missing, user " << user;
            // Group g occupies places 4g to 4g + 3 of the field. The regions are compared as a
            // multiset, so the order within a group is free while a repeated region still counts
            // twice.
            for (size_t g = 0; g < 8; ++g) {
                std::multiset<int> regions;
                for (size_t k = 0; k < 4; ++k)
                    regions.insert(RegionOf(field[4 * g + k]));
                EXPECT_EQ(regions, pattern[g < 2 ? 0 : g < 5 ? 1 : 2]) << "group " << g << ", user " << user;
            }
        }
}

// User 47 is the special case: the candidates end at 46, so it can be in the field only because it
// is the user. The final check therefore accepts the user's id apart from the range.
TEST_F(Cups, RegionalFieldsHoldTheUserAndTheRegionsNations) {
    struct Case {
        std::vector<unsigned short> (*build)(unsigned short);
        unsigned short user;
        size_t size;
        int lo, hi; // candidates
    } cases[] = {
        {CCupRuler::GetEuropeCupTeamIds, 5, 16, 0, 35},   {CCupRuler::GetAsiaCupTeamIds, 40, 8, 36, 46},
        {CCupRuler::GetAsiaCupTeamIds, 47, 8, 36, 46},    {CCupRuler::GetAmericaCupTeamIds, 61, 8, 48, 61},
        {CCupRuler::GetAfricaCupTeamIds, 62, 8, 62, 73},
    };
    for (const Case& c : cases)
        for (unsigned seed = 1; seed <= 20; ++seed) {
            srand(seed);
            std::vector<unsigned short> field = c.build(c.user);
            ASSERT_EQ(field.size(), c.size);
            std::set<uint16_t> distinct(field.begin(), field.end());
            EXPECT_EQ(distinct.size(), c.size);
            EXPECT_TRUE(distinct.count(c.user));
            for (uint16_t id : field)
                EXPECT_TRUE(id == c.user || (id >= c.lo && id <= c.hi)) << id << " in the field of user " << c.user;
        }
}

// Plays each cup type through the tournament object with three seeds, then checks the finished
// rounds against the standings, the ranking rounds, the elimination tree and the saved block. The
// group checks run only for fields of 16 or more.
TEST_F(Cups, EveryCupTypePlaysToItsFinal) {
    for (const CupType& c : kCupTypes)
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE("type " + std::to_string(c.type) + ", seed " + std::to_string(seed));
            srand(seed);
            m_t.EnterTournament(c.type);
            ASSERT_TRUE(m_t.NewTournament());
            m_t.InitTournament(c.user);
            auto* r = dynamic_cast<CCupRuler*>(CTournament::GetCurTournament());
            ASSERT_NE(r, nullptr);
            ASSERT_EQ(r->GetTotalRound(), c.rounds);
            ASSERT_EQ(r->GetTeamCount(), c.teams);
            const bool groups = c.teams >= 16;
            const size_t firstKnockout = groups ? 3 : 0;
            EXPECT_EQ(r->IsElimination(), !groups);
            EXPECT_EQ(r->GroupEndRound(), groups ? 2 : -1);
            if (groups)
                ExpectGroupRoundRobin(*r, 3, 1);

            // The flag is recorded before each round is played, because GotoNextRound moves the
            // cup on and IsElimination answers for the current round.
            std::vector<bool> elimination;
            while (r->GetCurRound() < r->GetTotalRound()) {
                elimination.push_back(r->IsElimination());
                r->GotoNextRound();
            }
            for (size_t round = 0; round < elimination.size(); ++round)
                EXPECT_EQ(elimination[round], round >= firstKnockout) << "round " << round;
            ExpectStandingsAddUp(*r);
            if (groups)
                ExpectWinnersMeetRunnersUp(*r, 3, 3, FirstOf(kHomeGroups, static_cast<size_t>(c.teams / 4)),
                                           FirstOf(kAwayGroups, static_cast<size_t>(c.teams / 4)));
            const uint16_t champion = ExpectSingleMatchKnockout(*r, firstKnockout);
            EXPECT_EQ(r->IsWin(), champion == c.user);
            EXPECT_TRUE(r->IsGameOver());
            // A champion other than the user is ranked at the index of the final, 6 in a 7-round
            // cup, while the user as champion gets one more, 7.
            EXPECT_EQ(r->GetRankingRound(champion), champion == c.user ? c.rounds : c.rounds - 1);
            // A quarter-final loser left in the quarter-finals.
            const int quarterFinal = c.rounds - 3;
            // Counting back three from the end gives round 4 of 7, 3 of 6 and 0 of 3, so the
            // 8-team cups have their quarter-finals in the opening round.
            const MatchResult& qf = r->GetRoundMatchResults(quarterFinal)[0];
            EXPECT_EQ(r->GetRankingRound(FixtureLoser(qf)), quarterFinal);

            EXPECT_EQ(r->GetEliminationTeams(), RoundTeams(r->GetRoundMatchResults(static_cast<int>(firstKnockout))));
            EliminationTree tree = r->GetEliminationTree();
            // One level per knockout round plus a last level for the champion: a 32-team cup has 7
            // - 3 + 1 = 5 levels, of 16, 8, 4, 2 and 1 entries.
            ASSERT_EQ(tree.size(), static_cast<size_t>(c.rounds) - firstKnockout + 1);
            EXPECT_EQ(tree.back(), std::vector<bool>{true});
            for (size_t k = 0; k + 1 < tree.size(); ++k) {
                const std::vector<MatchResult>& ties = r->GetRoundMatchResults(static_cast<int>(firstKnockout + k));
                ASSERT_EQ(tree[k].size(), 2 * ties.size());
                // Entries 2j and 2j + 1 stand for the home and away team of tie j. Exactly one of
                // them is true, and it marks the winner.
                for (size_t j = 0; j < ties.size(); ++j) {
                    EXPECT_NE(tree[k][2 * j], tree[k][2 * j + 1]);
                    EXPECT_EQ(tree[k][2 * j] ? ties[j].home : ties[j].away, FixtureWinner(ties[j]));
                }
            }
            // The finished cup's block fits its room and comes back whole through the tournament.
            ExpectSavedAndResumedWhole(m_t);
        }
}

// The cup must not be over before any of the three group rounds, only once the user has failed to
// qualify; the remaining rounds then play on without the user.
TEST_F(Cups, TheUsersTeamIsOutFromTheFirstKnockoutRoundWithoutIt) {
    srand(4);
    CCupRuler r;
    r.SetHas3rd(true);
    r.InitTeams(13, 0);
    // Three group defeats leave the user's team bottom of its group.
    for (int round = 0; round < 3; ++round) {
        EXPECT_FALSE(r.IsGameOver());
        PlayUserRound(r, 0, 3);
    }
    // Three teams ahead in a group of four means last place.
    EXPECT_EQ(GroupTeamsAhead(r, 3, 13), 3);
    EXPECT_TRUE(r.IsGameOver());
    // Going out in the group ranks the user at round 2, the index of the last group round.
    EXPECT_EQ(r.GetRankingRound(13), 2);
    PlayRounds(r);
    // No third-place match without the user in the semi-finals: the last round is the final.
    EXPECT_FALSE(r.InFinal());
    ExpectSingleMatchKnockout(r, 3);
    std::vector<int> kinds = HonourKinds(r);
    // None of the honours for winning the final, losing it or winning the third-place match may go
    // to a user who left in the groups.
    for (int kind : {0, 25, 26})
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kind), 0) << kind;
}

// Steers the user through rounds 0 to 4 with 3-1 wins and then picks the semi-final and last
// result from the case. In the first case the user loses the semi-final 0-1 and wins the last
// match 2-1, which yields honour 26.
TEST_F(Cups, ThirdPlaceMatchAndItsHonours) {
    struct Case {
        const char* name;
        int semiFinal, lastRound; // the user's goals against one (a win at 2, a defeat at 0)
        bool inFinal, win;
        int kind; // the team's honour; -1 none
    } cases[] = {
        {"semi-final and third place won", 0, 2, false, true, 26},
        {"semi-final and third place lost", 0, 0, false, false, -1},
        {"final lost", 2, 0, true, false, 25},
        {"final won", 2, 2, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        srand(21);
        CCupRuler r;
        r.SetHas3rd(true);
        r.InitTeams(13, 0);
        PlayWithUser(r, [&](int round) {
            int goals = round == 5 ? c.semiFinal : round == 6 ? c.lastRound : 3;
            return std::pair(goals, 1);
        });
        EXPECT_EQ(r.InFinal(), c.inFinal);
        const MatchResult& last = r.GetRoundMatchResults(6)[0];
        const std::vector<MatchResult>& semis = r.GetRoundMatchResults(5);
        // In either case the last fixture follows the order of the semi-finals: the team from
        // semi-final 0 is at home and the one from semi-final 1 away.
        if (c.inFinal) {
            EXPECT_EQ(last.home, FixtureWinner(semis[0]));
            EXPECT_EQ(last.away, FixtureWinner(semis[1]));
        } else {
            EXPECT_EQ(last.home, FixtureLoser(semis[0]));
            EXPECT_EQ(last.away, FixtureLoser(semis[1]));
        }
        // IsWin reports the user's last match, so it is true for a won third-place match as well
        // as for a won final.
        EXPECT_EQ(r.IsWin(), c.win);
        std::vector<int> kinds = HonourKinds(r);
        for (int kind : {0, 25, 26})
            EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kind), kind == c.kind ? 1 : 0) << kind;
        if (c.win) {
            EXPECT_EQ(r.GetRankingRound(13), 7);
        }
    }
}

TEST_F(Cups, AReloadBetweenSemiFinalAndFinalKeepsTheFinalsHonour) {
    // The semi-final flag is not saved; the reloaded cup still knows the user played the final.
    srand(21);
    CCupRuler r;
    r.SetHas3rd(true);
    r.InitTeams(13, 0);
    // Six wins cover the three group rounds and the knockout up to the semi-final, leaving only
    // round 6 to play after the reload.
    for (int round = 0; round < 6; ++round)
        PlayUserRound(r, 2, 0);
    ASSERT_TRUE(r.InFinal());
    CCupRuler reloaded;
    ASSERT_TRUE(LoadBlock(reloaded, SavedBlock(r)));
    reloaded.SetHas3rd(true);
    EXPECT_TRUE(reloaded.InFinal());
    PlayWithUser(reloaded, WinAllBut(-1));
    std::vector<int> kinds = HonourKinds(reloaded);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 0), 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 26), 0);
}

TEST_F(Cups, ReloadingInMidCupGivesTheSameEnd) {
    // The step of two saves after 1, 3 and 5 rounds in the longer cups, so both in the groups and
    // in the knockout, and after round 1 in the 3-round cups.
    for (const CupType& c : kCupTypes)
        for (int rounds = 1; rounds < c.rounds; rounds += 2)
            for (unsigned seed : {5u, 6u})
                ExpectReloadKeepsTheEnd([] { return new CCupRuler(); },
                                        [&](IMatchRuler& r) { r.InitTeams(c.user, c.type); }, seed, rounds);
}

TEST_F(Cups, SimulatedResultsAreNeverDrawn) {
    // The simulation's own draw gets one more goal: the home side's when it is the stronger.
    srand(8);
    // Type 3 has 8 teams, so round 0 holds the four ties that the inner loop simulates again for
    // every seed.
    CCupRuler r;
    r.InitTeams(40, 3);
    int draws = 0;
    for (unsigned seed = 1; seed <= 300; ++seed)
        for (int j = 0; j < 4; ++j) {
            MatchResult& m = r.GetRoundMatchResults(0)[static_cast<size_t>(j)];
            const signed char d = AbilityDifference(m.home, m.away);
            // The copy keeps the fixture's teams and receives the plain simulation. Seeding again
            // with the same value before SetRandomMatchResult makes it draw the same numbers, so
            // the two results can differ only by the extra goal.
            MatchResult expected = m;
            srand(seed);
            CMatchRuler::GetRandomResult(d, expected);
            if (expected.homeGoals == expected.awayGoals) {
                ++draws;
                // A 1-1 becomes 2-1 when d is positive and 1-2 otherwise; equal strength, d = 0,
                // also favours the away side.
                ++(d > 0 ? expected.homeGoals : expected.awayGoals);
            }
            srand(seed);
            r.SetRandomMatchResult(j);
            EXPECT_EQ(m.homeGoals, expected.homeGoals) << "seed " << seed;
            EXPECT_EQ(m.awayGoals, expected.awayGoals) << "seed " << seed;
        }
    // Makes sure the run met some draws; without them the extra goal would never have been tested.
    EXPECT_GT(draws, 0);
}

TEST_F(Cups, WeatherAndDayNightFollowTheType) {
    struct Case {
        int type, fine, night; // per cent
    } cases[] = {{0, 80, 35}, {2, 70, 50}, {3, 95, 50}, {4, 60, 60}, {5, 90, 50}};
    srand(9);
    for (const Case& c : cases) {
        CCupRuler r;
        r.InitTeams(c.type == 0 ? 13 : c.type == 2 ? 5 : c.type == 3 ? 40 : c.type == 4 ? 50 : 70, c.type);
        // Over 4000 samples one per cent is 40, so 80 per cent expects 3200. The tolerance of 160
        // allows four percentage points either way.
        int fine = 0, snow = 0, night = 0;
        for (int i = 0; i < 4000; ++i) {
            int w = r.GetWeather();
            fine += w == WEATHER_FINE;
            snow += w == WEATHER_SNOW;
            night += r.GetDayNight();
        }
        EXPECT_NEAR(fine, 40 * c.fine, 160) << c.type;
        EXPECT_EQ(snow, 0) << c.type;
        EXPECT_NEAR(night, 40 * c.night, 160) << c.type;
    }
}

TEST_F(Cups, TheLargestBlockOfEachTypeFitsItsRoom) {
    for (const CupType& c : kCupTypes) {
        // The field of the nations with the largest squads the type can hold.
        std::vector<unsigned short> nations;
        for (int id = c.firstLo; id <= c.firstHi; ++id)
            nations.push_back(static_cast<unsigned short>(id));
        // Largest squads first, so the cut below keeps those nations and the block gets the most
        // player records the type can produce. The sort is stable, so equal squads stay in id
        // order.
        std::stable_sort(nations.begin(), nations.end(), [](unsigned short a, unsigned short b) {
            return CMatchRuler::Roster(a).size() > CMatchRuler::Roster(b).size();
        });
        nations.resize(static_cast<size_t>(c.teams));
        srand(10);
        CCupRuler r;
        r.InitTeams(nations, nations[0], c.type);
        PlayRounds(r);
        const size_t size = SavedBlock(r).size();
        // The rounds take a 4-byte count, 4 bytes per round and 8 per fixture. With 32 teams that
        // is 48 group fixtures and 15 knockout ties, 63 in all; with 8 teams it is 7. After them
        // come 20 bytes per team and 13 per player, each part with 4 bytes in front.
        EXPECT_EQ(size, CMatchRuler::kHeadSize + 4 + 4 * c.rounds + 8 * (c.teams >= 16 ? 3 * c.teams / 2 + c.teams / 2 - 1 : c.teams - 1) +
                            4 + 20 * c.teams + 4 + 13 * PlayersOf(nations) + 300)
            << c.type;
        EXPECT_LE(size, static_cast<size_t>(SaveLayout::kRulerRegions[c.type].room)) << c.type;
    }
}

// Saves a cup after its three group rounds, so that the knockout rounds are still to be played,
// and swaps in altered round lists. Each altered block must still load and play to its last round.
TEST_F(Cups, DamagedBlocksPlayOnWithoutReadingPastTheirRounds) {
    srand(12);
    CCupRuler r;
    r.InitTeams(13, 0);
    PlayRounds(r, 3);
    const std::vector<uint8_t> block = SavedBlock(r);
    RoundList rounds;
    for (int i = 0; i < r.GetTotalRound(); ++i)
        rounds.push_back(r.GetRoundMatchResults(i));
    // The knockout rounds of a 32-team cup normally hold 8, 4 and 2 ties; here they shrink to 3, 1
    // and none.
    RoundList shortKnockout = rounds;
    shortKnockout[3].resize(3);
    shortKnockout[4].resize(1);
    shortKnockout[5].clear();
    RoundList strangers = rounds;
    strangers[3][0].home = 300; // a club without a standings row
    strangers[3][1].away = kNoTeam;
    // Only five of the seven rounds remain, so the list itself ends before the semi-finals.
    RoundList fewer(rounds.begin(), rounds.begin() + 5);
    for (const RoundList& damaged : {shortKnockout, strangers, fewer}) {
        CCupRuler loaded;
        ASSERT_TRUE(LoadBlock(loaded, WithRounds(block, damaged)));
        PlayRounds(loaded);
        EXPECT_EQ(loaded.GetCurRound(), loaded.GetTotalRound());
        // The answers are not compared; these calls walk the altered rounds and only have to
        // return.
        loaded.GetEliminationTree();
        loaded.GetRankingRound(13);
        loaded.GetResultInfos();
    }
}
