// The shared ruler base: standings order, the round flow with simulated results, cards and bans,
// squad lists, and the save block with what a damaged block may hold.
#include "tests/support/DataFixture.h"
#include "tests/support/LeagueTestRuler.h"
#include "tests/rulers/RulerTestSupport.h"

#include "core/MemoryStream.h"
#include "data/MyAchievement.h"
#include "data/SaveFileLayout.h"
#include "data/rulers/KnockoutRules.h"
#include "data/rulers/Standings.h"
#include "data/ResultGoals.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

namespace {

// Goals narrow to 16 bits and the win, draw and loss counts to 8, so arguments must be
// non-negative and fit those fields. Only points may go below zero.
TeamSortItem Row(uint16_t id, int points, int gf, int ga, int won, int drawn, int lost) {
    TeamSortItem r;
    r.teamId = id;
    r.points = points;
    r.goalsFor = static_cast<uint16_t>(gf);
    r.goalsAgainst = static_cast<uint16_t>(ga);
    r.won = static_cast<uint8_t>(won);
    r.drawn = static_cast<uint8_t>(drawn);
    r.lost = static_cast<uint8_t>(lost);
    return r;
}

std::vector<uint8_t> Saved(CMatchRuler& r, bool onlyHead = false) { return SavedBlock(r, onlyHead); }

bool LoadInto(CMatchRuler& r, std::vector<uint8_t> bytes, bool oldFormat = false) {
    return LoadBlock(r, std::move(bytes), oldFormat);
}

// Each test gets its own CTournament with a newly created save. A failed assertion in SetUp is
// fatal, so gtest then skips the test body and nothing runs on a half-prepared tournament.
class Rulers : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        ASSERT_EQ(m_t.SaveStartUpCheck(), CTournament::kSaveCreated);
    }
    // A six-club league with the user's team first.
    void StartLeague(CLeagueTestRuler& r) {
        std::vector<unsigned short> teams = {kMyTeam, 84, 85, 86, 87, 88};
        // The last argument is not the number of clubs: RankingsAndHonours passes the same 6 with
        // twenty of them.
        r.InitTeams(teams, kMyTeam, 6);
    }
    static constexpr unsigned short kMyTeam = 83;
    CTournament m_t;
};

} // namespace

// Each winning row is level on the keys before the one under test, and some losing rows are better
// on later keys, so a comparison in the wrong order fails. In the second case the differences are
// 2-0 = 2 and 0-3 = -3; kept in an unsigned 16-bit value, -3 would become 65533 and wrongly lead.
TEST(Standings, ValueCompOrdersByPointsDifferenceGoalsWinsDrawsLosses) {
    // Each pair: the first row must go before the second, and never the other way round.
    const std::vector<std::pair<TeamSortItem, TeamSortItem>> cases = {
        {Row(1, 10, 0, 0, 0, 0, 0), Row(2, 9, 20, 0, 9, 0, 0)},       // points first
        {Row(1, 5, 2, 0, 1, 0, 0), Row(2, 5, 0, 3, 1, 0, 0)},         // difference 2 beats -3 (signed)
        {Row(1, 5, 5, 3, 1, 0, 0), Row(2, 5, 4, 2, 1, 0, 0)},         // same difference, more goals
        {Row(1, 5, 4, 4, 2, 0, 0), Row(2, 5, 4, 4, 1, 2, 0)},         // more wins
        {Row(1, 5, 4, 4, 1, 2, 0), Row(2, 5, 4, 4, 1, 1, 0)},         // more draws
        {Row(1, 5, 4, 4, 1, 1, 0), Row(2, 5, 4, 4, 1, 1, 3)},         // fewer losses
        {Row(1, -1, 0, 0, 0, 0, 0), Row(2, -2, 9, 0, 0, 0, 0)},       // points are signed
    };
    for (const auto& [a, b] : cases) {
        EXPECT_TRUE(TeamSortItem::ValueComp(a, b)) << a.teamId;
        EXPECT_FALSE(TeamSortItem::ValueComp(b, a)) << b.teamId;
    }
    // Rows equal on every key must compare false even though their ids differ: std::sort needs a
    // strict ordering, and the id is no tie-breaker.
    EXPECT_FALSE(TeamSortItem::ValueComp(Row(1, 5, 4, 4, 1, 1, 0), Row(2, 5, 4, 4, 1, 1, 0)));
}

TEST_F(Rulers, SortedStandingsFollowTheKeysAndLeaveTiesUnpinned) {
    CLeagueTestRuler r;
    StartLeague(r);
    // The rows replace the standings directly, so no fixture has to be played. 84 leads on points.
    // The four clubs on 3 points are split by difference (87 has -4, the others 0) and then by
    // goals, where 85 has 2 against 1 for 83 and 86.
    r.m_teamSorted = {Row(83, 3, 1, 1, 1, 0, 1), Row(84, 6, 5, 1, 2, 0, 0), Row(85, 3, 2, 2, 1, 0, 1),
                      Row(86, 3, 1, 1, 1, 0, 1), Row(87, 3, 0, 4, 1, 0, 1), Row(88, 0, 0, 3, 0, 0, 2)};
    r.SortTeamScore();
    std::vector<uint16_t> order;
    for (const TeamSortItem& row : r.m_teamSorted)
        order.push_back(row.teamId);
    EXPECT_EQ(order[0], 84);
    EXPECT_EQ(order[1], 85);
    // 83 and 86 are equal on every key: either order.
    EXPECT_TRUE((order[2] == 83 && order[3] == 86) || (order[2] == 86 && order[3] == 83));
    EXPECT_EQ(order[4], 87);
    EXPECT_EQ(order[5], 88);
    // Rankings count from 0, and a club that is not in the standings gives -1.
    EXPECT_EQ(r.GetTeamRanking(84), 0);
    EXPECT_EQ(r.GetTeamRanking(300), -1);
}

TEST_F(Rulers, SeededSeasonsAreReproducibleAndComplete) {
    // Seeding comes before the ruler is built, so random numbers drawn during set-up repeat as
    // well as those drawn in play. The season comes back as its save bytes, which compares the
    // whole saved state at once.
    auto play = [&](unsigned seed) {
        srand(seed);
        CLeagueTestRuler r;
        StartLeague(r);
        while (r.GetCurRound() < r.GetTotalRound()) {
            r.GotoNextRound();
        }
        for (const std::vector<MatchResult>& round : r.m_rounds)
            for (const MatchResult& m : round) {
                // Unplayed fixtures hold -1, so goals of 0 or more on both sides show that no
                // fixture was left out.
                EXPECT_GE(m.homeGoals, 0);
                EXPECT_GE(m.awayGoals, 0);
            }
        int goals = 0;
        for (const TeamSortItem& row : r.m_teamSorted)
            goals += row.goalsFor;
        int credited = 0;
        for (const PlayerGoalAssist& p : r.m_playerList)
            credited += p.goals;
        // Credited goals may fall short of the goals scored, because the scorer draw can answer
        // kNoPlayer. They may never exceed them, and some must be credited or the check would
        // prove nothing.
        EXPECT_LE(credited, goals);
        EXPECT_GT(credited, 0);
        return Saved(r);
    };
    std::vector<uint8_t> first = play(11);
    EXPECT_EQ(play(11), first);
    // A different seed has to change the bytes; otherwise the equality above would also pass for a
    // season that ignores the random numbers.
    EXPECT_NE(play(12), first);
}

TEST_F(Rulers, TheUsersScoredFixtureIsKeptAndTheRestSimulated) {
    srand(3);
    CLeagueTestRuler r;
    StartLeague(r);
    // Before any round is closed there is no result of the user's team yet, and the answer is a
    // draw.
    EXPECT_EQ(r.GetLastMyMatchResult(), MATCH_DRAWN);
    // The fixture is taken from the ruler and only its goals are changed, so the home and away ids
    // still match the entry that SetCurMatchRecord has to fill.
    MatchResult mine = r.GetMyMatchResult(0);
    mine.homeGoals = 9;
    mine.awayGoals = 0;
    r.SetCurMatchRecord(mine);
    EXPECT_EQ(r.GetMyMatchResult(0).homeGoals, 9);
    // Recording the user's score also fills the other fixtures of the round. This is checked
    // before IncRound, which here only has to move on to the next round.
    for (const MatchResult& m : r.m_rounds[0])
        EXPECT_NE(m.homeGoals, -1);
    r.IncRound();
    // The score is 9-0 to the home side, so the user's result depends on which side the draw gave
    // his team.
    EXPECT_EQ(r.GetLastMyMatchResult(), mine.home == kMyTeam ? MATCH_WON : MATCH_LOST);
    while (r.GetCurRound() < r.GetTotalRound())
        r.GotoNextRound();
    // Once all rounds are closed the current round is one past the end, so the getter answers the
    // last round instead. Comparing addresses shows that it is the stored round and not a copy.
    EXPECT_EQ(&r.GetCurRoundMatchResults(), &r.m_rounds.back());
    EXPECT_FALSE(r.HasMatch());
    EXPECT_EQ(r.GetMyMatch(), 0xFFFFFFFFu);
}

// Result 0 is certain at a difference of +17 and result 2 at -17. At 12 either way, only the
// result against the stronger side is ruled out.
TEST(ResultModel, AbilityBandsDecideTheOutcome) {
    srand(5);
    std::map<int, int> outcomes;
    for (int i = 0; i < 8000; ++i) {
        EXPECT_EQ(CMatchRuler::GetWinByDiff(17), 0);
        EXPECT_EQ(CMatchRuler::GetWinByDiff(-17), 2);
        EXPECT_NE(CMatchRuler::GetWinByDiff(-12), 0);
        EXPECT_NE(CMatchRuler::GetWinByDiff(12), 2);
        ++outcomes[CMatchRuler::GetWinByDiff(0)];
        MatchResult m;
        CMatchRuler::GetRandomResult(0, m);
        // Only the lower of the two scores is bounded here, between 0 and 4; the winner's goals
        // have no upper check.
        EXPECT_GE(std::min(m.homeGoals, m.awayGoals), 0);
        EXPECT_LE(std::min(m.homeGoals, m.awayGoals), 4);
    }
    // With equal abilities the expected shares are 3/8, 2/8 and 3/8 of 8000 draws. The standard
    // deviation is about 43 at most, so a tolerance of 250 leaves room for C libraries whose rand
    // gives another sequence from the same seed.
    EXPECT_NEAR(outcomes[0], 3000, 250);
    EXPECT_NEAR(outcomes[1], 2000, 250);
    EXPECT_NEAR(outcomes[2], 3000, 250);
}

TEST_F(Rulers, YellowCardsReachingTheThresholdSuspend) {
    srand(1);
    CLeagueTestRuler r;
    StartLeague(r);
    std::vector<uint16_t> roster;
    m_t.GetTeamPlayIDs(kMyTeam, roster);
    uint32_t pair = r.GetMyMatch();
    // GetMyMatch packs the fixture into one number with the home club's id in the low 16 bits.
    bool home = (pair & 0xFFFF) == kMyTeam;
    // Match reports and ban lists hold 60 entries, the home squad in 0-29 and the away squad in
    // 30-59. When the user plays away, his squad place 2 is therefore entry 32.
    size_t base = home ? 0 : 30;
    // The user's player at place 2 already carries one yellow card; he gets another.
    r.SortPlayerList();
    // A current yellow is kept both in the competition's player list and in the user's squad list,
    // so the test sets both to keep them in step.
    r.FindPlayer(roster[2])->curYellowCards = 1;
    r.m_myCardsInjury[2].yellow = 1;
    std::vector<PlayerCardsInjuryInfo> report(60);
    report[base + 2].yellow = 1;
    report[base + 5].red = 1;
    r.SetCurPlayerCardsInjurInfo(report);
    // The carried yellow and the new one make 2, which reaches the threshold: the squad entry
    // turns into a red mark and its yellow count starts again at 0. The unary plus passes gtest a
    // plain integer, so that small fields print as numbers.
    EXPECT_EQ(+r.m_myCardsInjury[2].red, 1);
    EXPECT_EQ(+r.m_myCardsInjury[2].yellow, 0);
    EXPECT_EQ(+r.m_myCardsInjury[5].red, 1);
    std::vector<uint8_t> bans = r.GetBanInfos();
    ASSERT_EQ(bans.size(), 60u);
    EXPECT_EQ(bans[base + 2], 1);
    EXPECT_EQ(bans[base + 5], 1);
    // Exactly two bans among all 60 entries means that no opponent and no other team-mate was
    // marked.
    EXPECT_EQ(std::count(bans.begin(), bans.end(), 1), 2);
    // The team's totals count the cards shown in this match: one yellow and one red. The
    // suspension for collected yellows is not added as a second red.
    EXPECT_EQ(r.GetMyTeamItem().yellowCards, 1);
    EXPECT_EQ(r.GetMyTeamItem().redCards, 1);

    // A computer player with two current yellows is suspended at the end of the round and free again
    // once the next round's results are in.
    uint16_t other = r.m_rounds[0][0].home == kMyTeam || r.m_rounds[0][0].away == kMyTeam ? r.m_rounds[0][1].home
                                                                                          : r.m_rounds[0][0].home;
    std::vector<uint16_t> cpu;
    m_t.GetTeamPlayIDs(other, cpu);
    r.SortPlayerList();
    PlayerGoalAssist* p = r.FindPlayer(cpu[4]);
    p->curYellowCards = 2;
    r.CalcYellowCards();
    // The entry is looked up again after the call, so the test does not depend on the list keeping
    // its order or storage.
    p = r.FindPlayer(cpu[4]);
    EXPECT_EQ(+p->suspended, 1);
    EXPECT_EQ(+p->curYellowCards, 0);
    r.ClearLastRedYellowCards(false);
    EXPECT_EQ(+r.FindPlayer(cpu[4])->suspended, 0);
    // Under a threshold of three, two yellows do not suspend.
    r.m_yellowCardsForBan = 3;
    r.FindPlayer(cpu[4])->curYellowCards = 2;
    r.CalcYellowCards();
    EXPECT_EQ(+r.FindPlayer(cpu[4])->suspended, 0);
}

// The squad lists always have 30 entries. A roster shorter than that leaves the tail filled with
// kNoPlayer.
TEST_F(Rulers, SquadListsHoldThirtyEntriesAndFollowTransfers) {
    CLeagueTestRuler r;
    StartLeague(r);
    std::vector<uint16_t> roster;
    m_t.GetTeamPlayIDs(kMyTeam, roster);
    ASSERT_EQ(r.m_myMoraleEnergy.size(), 30u);
    ASSERT_EQ(r.m_myCardsInjury.size(), 30u);
    for (size_t i = 0; i < 30; ++i) {
        uint16_t id = i < roster.size() ? roster[i] : kNoPlayer;
        EXPECT_EQ(+r.m_myMoraleEnergy[i].playerId, id);
        EXPECT_EQ(+r.m_myCardsInjury[i].playerId, id);
        EXPECT_LE(+r.m_myMoraleEnergy[i].morale, 4);
    }
    // Three players leave and three players of another team join.
    std::vector<uint16_t> newcomers;
    m_t.GetTeamPlayIDs(200, newcomers);
    SDataBase& db = m_t.GetDataBase();
    std::vector<uint16_t> leavers;
    for (int k = 0; k < 3; ++k) {
        // The rosters are edited directly, in slots 3 to 5, so the ruler knows nothing of the
        // change until ResetForTransfer compares its lists with them.
        leavers.push_back(db.rosters[kMyTeam][static_cast<size_t>(k + 3)]);
        db.rosters[kMyTeam][static_cast<size_t>(k + 3)] = newcomers[static_cast<size_t>(k)];
    }
    // Dropping any entry of the first newcomer ensures that the one found at the end was made by
    // ResetForTransfer.
    r.m_playerList.erase(std::remove_if(r.m_playerList.begin(), r.m_playerList.end(),
                                        [&](const PlayerGoalAssist& p) { return p.playerId == newcomers[0]; }),
                         r.m_playerList.end());
    r.ResetForTransfer();
    ASSERT_EQ(r.m_myMoraleEnergy.size(), 30u);
    ASSERT_EQ(r.m_myCardsInjury.size(), 30u);
    for (uint16_t id : leavers)
        for (const MoraleEnergy& e : r.m_myMoraleEnergy)
            EXPECT_NE(+e.playerId, id);
    // The lists do not follow roster slots after a transfer: the remaining players close up and
    // newcomers go behind them. With a roster of 23, kept is 20 and the newcomers stand at 20, 21
    // and 22, although their roster slots are 3 to 5.
    size_t kept = std::min<size_t>(roster.size(), 30) - 3;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(+r.m_myMoraleEnergy[kept + static_cast<size_t>(k)].playerId, newcomers[static_cast<size_t>(k)]);
        EXPECT_EQ(+r.m_myCardsInjury[kept + static_cast<size_t>(k)].playerId, newcomers[static_cast<size_t>(k)]);
    }
    const PlayerGoalAssist* fresh = r.FindPlayer(newcomers[0]);
    ASSERT_NE(fresh, nullptr);
    // Ratings are stored in hundredths, so a new entry starts at 5.50.
    EXPECT_EQ(+fresh->rating, 550);
}

TEST_F(Rulers, TheSaveBlockHasItsSizeAndReloadsIdentically) {
    srand(9);
    CLeagueTestRuler r;
    StartLeague(r);
    r.GotoNextRound();
    r.GotoNextRound();
    EXPECT_EQ(Saved(r, true).size(), 307u);
    // After the 307-byte head, the size grows by 20 bytes per standings row, 13 per player, and 4
    // plus 8 per fixture for each round. Six clubs thus take 120 bytes of standings and a round of
    // three fixtures takes 28. The final 300 bytes do not vary, because the squad lists are padded
    // to full length.
    size_t expected = 307 + 4 + 4 + 20 * r.m_teamSorted.size() + 4 + 13 * r.m_playerList.size() + 300;
    for (const auto& round : r.m_rounds)
        expected += 4 + 8 * round.size();
    std::vector<uint8_t> bytes = Saved(r);
    EXPECT_EQ(bytes.size(), expected);

    CLeagueTestRuler back;
    ASSERT_TRUE(LoadInto(back, bytes));
    // Saving the loaded ruler again and comparing bytes also covers saved fields that have no
    // assertion of their own.
    EXPECT_EQ(Saved(back), bytes);
    EXPECT_EQ(back.GetCurRound(), 2);
    EXPECT_EQ(back.GetMyTeamId(), kMyTeam);
    // The sizes must match before the memcmp, which reads the same length from both lists. The
    // factor 13 is the record size in memory as well as in the block.
    ASSERT_EQ(back.m_playerList.size(), r.m_playerList.size());
    EXPECT_EQ(std::memcmp(back.m_playerList.data(), r.m_playerList.data(), r.m_playerList.size() * 13), 0);

    // A shorter squad list is padded with filler entries in the image and comes back as 30 entries.
    r.m_myMoraleEnergy.resize(25);
    CLeagueTestRuler padded;
    ASSERT_TRUE(LoadInto(padded, Saved(r)));
    ASSERT_EQ(padded.m_myMoraleEnergy.size(), 30u);
    for (size_t i = 25; i < 30; ++i) {
        EXPECT_EQ(+padded.m_myMoraleEnergy[i].playerId, kNoPlayer);
        EXPECT_EQ(+padded.m_myMoraleEnergy[i].morale, 0);
    }
}

TEST_F(Rulers, TheTournamentKeepsTheStateInItsRegion) {
    // The test ruler has to be registered for type 6 before NewTournament creates the
    // competition's ruler; the static_cast below relies on it.
    RulerRegistry::Set(6, CLeagueTestRuler::Make);
    m_t.EnterTournament(6);
    ASSERT_TRUE(m_t.NewTournament());
    std::vector<unsigned short> teams = {kMyTeam, 84, 85, 86};
    m_t.InitTournament(teams, kMyTeam);
    auto* r = static_cast<CLeagueTestRuler*>(CTournament::GetCurTournament());
    r->GotoNextRound();
    ASSERT_TRUE(m_t.SaveMatchRuler(false));
    std::vector<uint8_t> saved = Saved(*r);
    EXPECT_EQ(SaveBytes(SaveLayout::kRulerRegions[6].offset, static_cast<int>(saved.size())), saved);
    ASSERT_TRUE(m_t.LoadMatchRuler(false));
    // The ruler is fetched again rather than reached through r, so the check also holds if loading
    // replaced the object.
    EXPECT_EQ(Saved(*static_cast<CLeagueTestRuler*>(CTournament::GetCurTournament())), saved);
}

TEST_F(Rulers, DamagedBlocksAreClampedOrRefused) {
    srand(4);
    CLeagueTestRuler r;
    StartLeague(r);
    // Each change puts one out-of-range value in a different list of the saved state. Loading
    // treats them in two ways: lists of variable length lose the bad entry, while fixtures and
    // squad places keep their position and get a neutral or limited value.
    r.m_rounds[0][0].home = 600;
    r.m_teamSorted[1].teamId = 500;
    r.m_playerList[0].playerId = 12000;
    r.m_myMoraleEnergy[0].playerId = 30000;
    r.m_myMoraleEnergy[1].morale = 200;
    std::vector<uint8_t> bytes = Saved(r);
    CLeagueTestRuler back;
    ASSERT_TRUE(LoadInto(back, bytes));
    EXPECT_EQ(+back.m_rounds[0][0].home, kNoTeam);
    EXPECT_EQ(back.m_teamSorted.size(), r.m_teamSorted.size() - 1);
    EXPECT_EQ(back.m_playerList.size(), r.m_playerList.size() - 1);
    EXPECT_EQ(+back.m_myMoraleEnergy[0].playerId, kNoPlayer);
    // A morale of 200 is cut to the highest valid value, and the player in that place stays.
    EXPECT_EQ(+back.m_myMoraleEnergy[1].morale, 4);
    // The created footballer's id is a player.
    r.m_playerList[0].playerId = kCreatedPlayerId;
    ASSERT_TRUE(LoadInto(back, Saved(r)));
    EXPECT_EQ(back.m_playerList.size(), r.m_playerList.size());

    // Counts that run past the block, and a cut block, are refused.
    std::vector<uint8_t> huge = bytes;
    // The head fills bytes 0 to 306, so byte 307 belongs to the first count behind it. Raising it
    // announces more entries than the block can hold.
    huge[307] = 0x7F;
    EXPECT_FALSE(LoadInto(back, huge));
    // Here the head is intact and only the last ten bytes are missing, so the load has to notice
    // the end of the data and not just bad counts.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 10);
    EXPECT_FALSE(LoadInto(back, cut));
    // A lookup of an absent player finds nothing and credits nobody.
    back.SortPlayerList();
    EXPECT_EQ(back.FindPlayer(9998), nullptr);
    // These two calls have no assertion after them: they must simply return when the id has no
    // entry.
    back.AddPlayerGoal(9998);
    back.AddPlayerYellow(9998);
}

// A loaded state names only footballers of the database it runs on, whatever the table's capacity.
TEST_F(Rulers, LoadedStatesKeepOnlyFootballersOfTheDataBase) {
    CLeagueTestRuler r;
    StartLeague(r);
    const int count = m_t.GetDataBase().PlayerCount();
    // This keeps 9998 beyond the footballers in use, which the third case depends on.
    ASSERT_LT(count, 9998);
    struct Case {
        int id;
        bool kept;
    };
    // The first two cases sit on the boundary: ids run from 0 to count - 1, so count itself is the
    // first to be refused. The created footballer's id must be kept as well.
    const Case cases[] = {{count - 1, true}, {count, false}, {9998, false}, {kCreatedPlayerId, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CLeagueTestRuler changed;
        StartLeague(changed);
        changed.m_playerList[0].playerId = static_cast<uint16_t>(c.id);
        changed.m_myMoraleEnergy[0].playerId = static_cast<uint16_t>(c.id);
        changed.m_myCardsInjury[0].playerId = static_cast<uint16_t>(c.id);
        CLeagueTestRuler back;
        ASSERT_TRUE(LoadInto(back, Saved(changed)));
        // A refused id shortens the player list by one, but in the squad lists its place remains
        // and holds kNoPlayer.
        EXPECT_EQ(back.m_playerList.size(), changed.m_playerList.size() - (c.kept ? 0 : 1));
        EXPECT_EQ(back.m_myMoraleEnergy[0].playerId, c.kept ? c.id : kNoPlayer);
        EXPECT_EQ(back.m_myCardsInjury[0].playerId, c.kept ? c.id : kNoPlayer);
    }
}

// A state without rounds (a damaged save) answers empty fixture lists, at any stored round.
TEST_F(Rulers, AStateWithoutRoundsHasNoFixtures) {
    // With no rounds, round 0 has no predecessor to read, while 1 and 5 point past the end of the
    // empty list. All three must end in an empty answer.
    for (unsigned round : {0u, 1u, 5u}) {
        SCOPED_TRACE(round);
        CLeagueTestRuler r;
        StartLeague(r);
        r.m_rounds.clear();
        r.m_curRound = round;
        CLeagueTestRuler back;
        ASSERT_TRUE(LoadInto(back, Saved(r)));
        EXPECT_TRUE(back.GetLastRoundMatchResults().empty());
        EXPECT_TRUE(back.GetCurRoundMatchResults().empty());
        // The ruler that was never reloaded gives the same answer, so the protection lies in the
        // getter and not only in the load.
        EXPECT_TRUE(r.GetLastRoundMatchResults().empty());
    }
}

TEST_F(Rulers, AnOldBlockGetsTheLineUpOrderResetAndTheNewCreatedId) {
    CLeagueTestRuler r;
    StartLeague(r);
    r.m_playerList[0].playerId = 9152;
    r.m_myMoraleEnergy[0].playerId = 9152;
    r.m_myCardsInjury[0].playerId = 9152;
    for (int i = 0; i < CMatchRuler::kStrategyWords; ++i)
        r.GetStrateygItemForSingleRule()[i] = i;
    std::vector<uint8_t> now = Saved(r);
    // The old head holds 44 strategy words.
    std::vector<uint8_t> old(now.begin(), now.begin() + 11 + 176);
    // The old head is 11 + 44 * 4 = 187 bytes against 307 now, a difference of 30 words. The rest
    // of the block is the same in both formats and follows unchanged.
    old.insert(old.end(), now.begin() + 307, now.end());
    CLeagueTestRuler back;
    ASSERT_TRUE(LoadInto(back, old, true));
    // The 44 stored words survive and those the old head lacked become -1. The old id 9152 is
    // replaced in all three lists that name footballers.
    for (int i = 0; i < CMatchRuler::kStrategyWords; ++i)
        EXPECT_EQ(back.GetStrateygItemForSingleRule()[i], i < 44 ? i : -1);
    EXPECT_EQ(+back.m_playerList[0].playerId, kCreatedPlayerId);
    EXPECT_EQ(+back.m_myMoraleEnergy[0].playerId, kCreatedPlayerId);
    EXPECT_EQ(+back.m_myCardsInjury[0].playerId, kCreatedPlayerId);
}

TEST_F(Rulers, RankingsAndHonours) {
    CLeagueTestRuler r;
    std::vector<unsigned short> teams;
    for (unsigned short t = 83; t < 103; ++t)
        teams.push_back(t);
    r.InitTeams(teams, 83, 6);
    // Twenty clubs give well over 100 players, so the ranking of exactly 100 below shows that the
    // list is cut.
    ASSERT_GT(r.m_playerList.size(), 300u);
    r.SortPlayerList();
    std::vector<uint16_t> mine;
    m_t.GetTeamPlayIDs(83, mine);
    // No round has been played, so these two values are enough to put their players first in goals
    // and in assists.
    r.FindPlayer(mine[3])->goals = 7;
    r.FindPlayer(mine[4])->assists = 5;
    std::vector<_OnePlayerScore> out;
    r.GetPlayerSorted(out, SORT_GOALS);
    ASSERT_EQ(out.size(), 100u);
    EXPECT_EQ(out[0].playerId, mine[3]);
    EXPECT_EQ(out[0].value, 7);
    EXPECT_EQ(r.GetGoldenBootPlayer(), mine[3]);
    EXPECT_EQ(r.GetAssistLeaderPlayer(), mine[4]);
    // Not played out: no individual honours in the list.
    EXPECT_TRUE(r.GetResultInfos().empty());
    // Moving the round counter to the end is enough to count as played out. The goals leader's
    // honour, kind 21, then comes first and kind 22 second.
    r.m_curRound = r.GetTotalRound();
    std::vector<SeasonResultInfo> honours = r.GetResultInfos();
    ASSERT_GE(honours.size(), 2u);
    EXPECT_EQ(honours[0].kind, 21);
    EXPECT_EQ(honours[0].playerId, mine[3]);
    EXPECT_EQ(honours[1].kind, 22);
    // A first goal in round 0 rates between 7.00 and 8.00.
    r.m_curRound = 0;
    r.SortPlayerList();
    r.AddPlayerGoal(mine[6]);
    // The new rating is checked as a range rather than one value, with both ends allowed.
    EXPECT_GE(+r.FindPlayer(mine[6])->rating, 700);
    EXPECT_LE(+r.FindPlayer(mine[6])->rating, 800);
}

TEST(RulerHelpers, ShuffleAndDraws) {
    // A single team is the edge case where there is nothing to swap, and it must come back
    // unchanged.
    std::vector<unsigned short> one = {5};
    ShuffleTeams(one);
    EXPECT_EQ(one, std::vector<unsigned short>{5});
    std::vector<unsigned short> many = {1, 2, 3, 4, 5, 6, 7, 8};
    srand(2);
    ShuffleTeams(many);
    std::vector<unsigned short> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    // Sorting a copy shows that the shuffle only reorders: no team is lost or doubled.
    EXPECT_EQ(sorted, (std::vector<unsigned short>{1, 2, 3, 4, 5, 6, 7, 8}));
    int yellowFixtures = 0, redFixtures = 0;
    for (int i = 0; i < 4000; ++i) {
        int h, a;
        CMatchRuler::GetYelloCardCounts(h, a);
        // Both outputs start uninitialised, so the call must set them even when no cards are
        // given. A simulated fixture has either four yellow cards in total or none, and below
        // either two reds or none.
        EXPECT_TRUE(h + a == 0 || h + a == 4);
        yellowFixtures += h + a == 4;
        CMatchRuler::GetRedCardCounts(h, a);
        EXPECT_TRUE(h + a == 0 || h + a == 2);
        redFixtures += h + a == 2;
        // The cycles of 5 and 3 share no factor, so every 15 passes cover each morale from 0 to 4
        // with each result from 0 to 2. Morale moves by one step at most and stops at both ends.
        int m = CMatchRuler::GetMorale(i % 5, static_cast<MATCH_RESULT>(i % 3));
        EXPECT_LE(std::abs(m - i % 5), 1);
        EXPECT_TRUE(m >= 0 && m <= 4);
    }
    // The expected shares are 21% and 81% of 4000 fixtures. One standard deviation is about 26, so
    // 120 allows for another rand sequence.
    EXPECT_NEAR(yellowFixtures, 840, 120);
    EXPECT_NEAR(redFixtures, 3240, 120);
    // A result outside the three known values leaves morale as it was.
    EXPECT_EQ(CMatchRuler::GetMorale(2, static_cast<MATCH_RESULT>(7)), 2);
}

TEST_F(Rulers, AchievementsReachTheSaveHeaderAtTheirSave) {
    CMyAchievement a;
    a.SetAchievement(3, false);
    a.Save();
    // Achievement n is bit n of the block: number 3 gives 0x08, and number 4 later adds 0x10 to
    // make 0x18.
    EXPECT_EQ(m_t.GetAchievementBlock()[0], 0x08);
    // An end of match saves the counters at once, the newly won achievement at the next Save.
    a.SetAchievement(4, false);
    a.EndMatch(1, 0);
    EXPECT_EQ(m_t.GetAchievementBlock()[0], 0x08);
    EXPECT_EQ(m_t.GetAchievementBlock()[36], 1); // the clean-sheet run
    a.Save();
    EXPECT_EQ(m_t.GetAchievementBlock()[0], 0x18);
    CMyAchievement back;
    back.Load();
    EXPECT_TRUE(back.GetAchievement(4, false));
    EXPECT_EQ(back.GetBlock(), a.GetBlock());
}

TEST_F(Rulers, SimulatedScorersAreOutfieldStarters) {
    srand(8);
    for (unsigned short team : {0, 83, 200, 390}) {
        std::vector<uint16_t> roster;
        m_t.GetTeamPlayIDs(team, roster);
        // The range covers roster slots 1 to 10, leaving out the keeper in slot 0 and the bench
        // from slot 11.
        std::vector<uint16_t> starters(roster.begin() + 1, roster.begin() + 11);
        int credited = 0;
        for (int i = 0; i < 200; ++i)
            for (uint16_t id : {CMatchRuler::GetGoalPlayer(team), CMatchRuler::GetAssistPlayer(team)}) {
                // A draw may name nobody, so the count after the loop ensures that not all 400
                // were empty.
                if (id == kNoPlayer)
                    continue;
                ++credited;
                EXPECT_NE(std::find(starters.begin(), starters.end(), id), starters.end()) << team;
            }
        EXPECT_GT(credited, 0) << team;
    }
    EXPECT_EQ(CMatchRuler::GetGoalPlayer(kNoTeam), kNoPlayer);
}

TEST_F(Rulers, EndingARoundMovesMoraleOneStepAndTheGroupEndClearsCards) {
    srand(6);
    CLeagueTestRuler r;
    StartLeague(r);
    r.m_groupEnd = 1;
    r.GotoNextRound();
    // The copy is taken after the first round has closed, so the morale comparison covers only the
    // second one.
    std::vector<MoraleEnergy> before = r.m_myMoraleEnergy;
    r.SortPlayerList();
    // One yellow is placed in each list, so that the clearing at the end of the group has
    // something to remove.
    r.m_playerList[0].curYellowCards = 1;
    r.m_myCardsInjury[0].yellow = 1;
    r.GotoNextRound(); // round 1 is the group's last
    for (size_t i = 0; i < 30; ++i) {
        EXPECT_LE(std::abs(r.m_myMoraleEnergy[i].morale - before[i].morale), 1);
        EXPECT_LE(+r.m_myMoraleEnergy[i].morale, 4);
    }
    for (const PlayerGoalAssist& p : r.m_playerList) {
        EXPECT_EQ(+p.curYellowCards, 0);
        EXPECT_EQ(+p.suspended, 0);
    }
    EXPECT_EQ(+r.m_myCardsInjury[0].yellow, 0);
    EXPECT_EQ(r.GetCurRound(), 2);
}

// A result settled by a shoot-out keeps its place in the fixture list: the standings, the cup draw and a
// result line read the match's goals and the shoot-out apart, and the shoot-out's winner goes through.
TEST(MatchResultShootOut, TheMatchsGoalsAndTheShootOutReadApart) {
    struct Case {
        const char* what;
        int home, away, homeKicks, awayKicks;
        const char* homeText;
        const char* awayText;
        bool homeThrough;
    } cases[] = {
        {"an ordinary win", 2, 1, 0, 0, "2", "1", true},
        {"a draw settled away", 1, 1, 3, 4, "1 (3)", "1 (4)", false},
        {"a goalless draw settled at home", 0, 0, 5, 4, "0 (5)", "0 (4)", true},
        {"a shoot-out of one kick each", 2, 2, 1, 0, "2 (1)", "2 (0)", true},
    };
    for (const Case& c : cases) {
        MatchResult m{10, 20, ResultGoals::Stored(c.home, c.homeKicks), ResultGoals::Stored(c.away, c.awayKicks)};
        EXPECT_EQ(ResultGoals::Goals(m, 0), c.home) << c.what;
        EXPECT_EQ(ResultGoals::Goals(m, 1), c.away) << c.what;
        EXPECT_EQ(ResultGoals::ShootOutGoals(m, 0), c.homeKicks) << c.what;
        EXPECT_EQ(ResultGoals::ShootOutGoals(m, 1), c.awayKicks) << c.what;
        char text[16];
        ResultGoals::Text(m, 0, text, sizeof text);
        EXPECT_STREQ(text, c.homeText) << c.what;
        ResultGoals::Text(m, 1, text, sizeof text);
        EXPECT_STREQ(text, c.awayText) << c.what;
        EXPECT_EQ(FixtureWinner(m), c.homeThrough ? 10 : 20) << c.what;

        std::vector<TeamSortItem> rows = {Row(10, 0, 0, 0, 0, 0, 0), Row(20, 0, 0, 0, 0, 0, 0)};
        // Shoot-out kicks never enter the goal columns, yet the win goes to the shoot-out's
        // winner. In the 1-1 case both rows show one goal for and against, and the away row has
        // the win.
        AddRoundToStandings({m}, rows);
        EXPECT_EQ(rows[0].goalsFor, c.home) << c.what;
        EXPECT_EQ(rows[0].goalsAgainst, c.away) << c.what;
        EXPECT_EQ(rows[1].goalsFor, c.away) << c.what;
        EXPECT_EQ(rows[c.homeThrough ? 0 : 1].won, 1) << c.what;
    }
    // Unplayed: no goals to show, no shoot-out.
    const MatchResult unplayed{10, 20, -1, -1};
    // The marker -1 must come back as -1 and not be split into goals and kicks.
    EXPECT_EQ(ResultGoals::Goals(unplayed, 0), -1);
    EXPECT_EQ(ResultGoals::ShootOutGoals(unplayed, 1), 0);
    EXPECT_FALSE(ResultGoals::HadShootOut(unplayed));
}
