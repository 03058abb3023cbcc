// The online ladder: the cycle's draw, ladder points, one full cycle and the next, the user's club
// change, the last match record, and the save block with its reload across cycles.
#include "tests/rulers/LeagueTestSupport.h"
#include "tests/rulers/RulerTestSupport.h"

#include "core/MemoryStream.h"
#include "data/SaveFileLayout.h"
#include "data/rulers/ZQLeagueRuler.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace {

class CLadderProbe : public CZQLeagueRuler {
public:
    using CZQLeagueRuler::m_curRound;
    using CZQLeagueRuler::m_myCardsInjury;
    using CZQLeagueRuler::m_myMoraleEnergy;
    using CZQLeagueRuler::m_myTeamId;
    using CZQLeagueRuler::m_playerList;
    using CZQLeagueRuler::m_rounds;
    using CZQLeagueRuler::m_strategyItem;
    using CZQLeagueRuler::m_teamSorted;
};

constexpr unsigned short kZQLeagueRulerMyTeam = 120;
constexpr size_t kCycle = CZQLeagueRuler::kCycle;

class Ladder : public RulerDataTest {};

std::set<unsigned short> AllClubs() {
    std::set<unsigned short> clubs;
    for (unsigned short id = 83; id <= 405; ++id)
        clubs.insert(id);
    return clubs;
}

// Every club but the user's own: a cycle meets each of them, one of them twice in the user's place.
std::set<unsigned short> OtherClubs(unsigned short own) {
    std::set<unsigned short> clubs = AllClubs();
    clubs.erase(own);
    return clubs;
}

int Points(const MatchResult& m) {
    return (m.homeGoals > m.awayGoals ? 5 : m.homeGoals == m.awayGoals ? 3 : 0) + m.homeGoals;
}

// The morale list is the roster with morale 0-4, then filler entries of morale 0, 30 in all.
void ExpectSquadMorale(CLadderProbe& r, unsigned short team) {
    std::vector<uint16_t> roster = CMatchRuler::Roster(team);
    ASSERT_EQ(r.m_myMoraleEnergy.size(), 30u);
    for (size_t i = 0; i < 30; ++i) {
        const MoraleEnergy& e = r.m_myMoraleEnergy[i];
        if (i < roster.size()) {
            EXPECT_EQ(int(e.playerId), roster[i]);
            EXPECT_LE(int(e.morale), 4);
        } else {
            EXPECT_EQ(int(e.playerId), kNoPlayer);
            EXPECT_EQ(int(e.morale), 0);
        }
        EXPECT_EQ(e.reserved0 | e.reserved1, 0);
    }
}

// Closes the current round with computer results; returns the round's fixture as played.
MatchResult CloseRound(CZQLeagueRuler& r) {
    r.SetCurMatchRecord();
    r.SetCurMatchStatisticsInfo();
    MatchResult played = r.GetCurRoundMatchResults()[0];
    r.IncRound();
    return played;
}

struct FakeReport : ILadderMatchReport {
    unsigned short GetSideTeamId(int side) const override { return side == 0 ? kZQLeagueRulerMyTeam : 300; }
    unsigned short GetSideGoals(int side) const override { return side == 0 ? 3 : 1; }
    void GetSideStatistics(int side, uint8_t out[kStatisticsSize]) const override {
        for (int i = 0; i < kStatisticsSize; ++i)
            out[i] = static_cast<uint8_t>(side * 100 + i);
    }
};

} // namespace

TEST_F(Ladder, NewLadderMeetsEveryOtherClubWithAStrongOneEveryFifthPlace) {
    srand(1);
    CLadderProbe r;
    EXPECT_EQ(r.GetDifficult(), 4);
    EXPECT_EQ(r.GetBallType(), 0);
    EXPECT_TRUE(r.GetAutoSave());
    r.InitTeams(kZQLeagueRulerMyTeam, 17);
    ASSERT_EQ(r.GetTotalRound(), kCycle);
    const std::vector<unsigned short>& opponents = r.GetMyOpponentList();
    ASSERT_EQ(opponents.size(), kCycle);
    EXPECT_EQ(std::set<unsigned short>(opponents.begin(), opponents.end()), OtherClubs(kZQLeagueRulerMyTeam));
    for (size_t i = 0; i < kCycle; ++i) {
        ASSERT_EQ(r.m_rounds[i].size(), 1u);
        const MatchResult& m = r.m_rounds[i][0];
        EXPECT_EQ(int(m.home), kZQLeagueRulerMyTeam);
        EXPECT_EQ(int(m.away), opponents[i]);
        EXPECT_EQ(int(m.homeGoals), -1);
        EXPECT_EQ(int(m.awayGoals), -1);
    }
    // Places 4, 9, ..., 319 hold the 64 strongest clubs (ties in ability may fall either side).
    std::vector<int> abilities;
    for (unsigned short id : AllClubs())
        abilities.push_back(CDataBase::GetTeamAbility(id));
    std::sort(abilities.rbegin(), abilities.rend());
    int bar = abilities[63];
    for (size_t i = 0; i < kCycle; ++i) {
        int ability = CDataBase::GetTeamAbility(opponents[i]);
        if (i % 5 == 4 && i < 320)
            EXPECT_GE(ability, bar) << "place " << i;
        else
            EXPECT_LE(ability, bar) << "place " << i;
    }
    EXPECT_LT(opponents[320], opponents[321]);
    EXPECT_LT(opponents[321], opponents[322]);

    ExpectSquadMorale(r, kZQLeagueRulerMyTeam);
    EXPECT_TRUE(r.m_teamSorted.empty());
    EXPECT_TRUE(r.m_playerList.empty());
    EXPECT_TRUE(r.m_myCardsInjury.empty());
    EXPECT_EQ(r.GetCurMatch(), kZQLeagueRulerMyTeam | static_cast<uint32_t>(opponents[0]) << 16);
    EXPECT_EQ(r.GetCurHomeSwapMatch(), r.GetCurMatch());
    EXPECT_TRUE(r.HasMatch());
    EXPECT_TRUE(r.GetMyResults().empty());
    EXPECT_EQ(r.GetLastMyMatchResult(), MATCH_DRAWN);
    EXPECT_FALSE(r.IsElimination());
    EXPECT_FALSE(r.IsGameOver());
    EXPECT_EQ(r.GetScore(), 0);
}

TEST_F(Ladder, ResultsEarnLadderPointsAndRedrawMorale) {
    srand(2);
    CLadderProbe r;
    r.InitTeams(kZQLeagueRulerMyTeam, 17);
    struct Case {
        int home, away, points;
        MATCH_RESULT result;
    } cases[] = {{0, 0, 3, MATCH_DRAWN}, {0, 1, 0, MATCH_LOST}, {4, 0, 9, MATCH_WON},
                 {3, 1, 8, MATCH_WON},   {2, 2, 5, MATCH_DRAWN}, {1, 2, 1, MATCH_LOST}};
    bool moraleChanged = false;
    int total = 0;
    for (const Case& c : cases) {
        std::vector<MoraleEnergy> before = r.m_myMoraleEnergy;
        uint32_t pair = r.GetCurMatch();
        unsigned short opponent = static_cast<unsigned short>(pair >> 16);
        r.SetCurMatchRecord(
            MatchResult{kZQLeagueRulerMyTeam, opponent, static_cast<int16_t>(c.home), static_cast<int16_t>(c.away)});
        total += c.points;
        EXPECT_EQ(r.GetScore(), total) << c.home << "-" << c.away;
        ExpectSquadMorale(r, kZQLeagueRulerMyTeam);
        moraleChanged |= std::memcmp(before.data(), r.m_myMoraleEnergy.data(), 30 * sizeof(MoraleEnergy)) != 0;
        const ZQLastMatch& last = r.GetLastMatch();
        EXPECT_EQ(int(last.myTeam), kZQLeagueRulerMyTeam);
        EXPECT_EQ(int(last.myGoals), c.home);
        EXPECT_EQ(int(last.opponent), opponent);
        EXPECT_EQ(int(last.opponentGoals), c.away);
        r.IncRound();
        EXPECT_EQ(r.GetLastMyMatchResult(), c.result);
    }
    EXPECT_TRUE(moraleChanged);
    EXPECT_EQ(r.GetMyResults().size(), 6u);

    // With the match's report the sides' goals and statistics blocks are kept as the match had them.
    FakeReport report;
    r.SetMatchReport(&report);
    r.SetCurMatchRecord(MatchResult{kZQLeagueRulerMyTeam, static_cast<unsigned short>(r.GetCurMatch() >> 16), 3, 1});
    const ZQLastMatch& last = r.GetLastMatch();
    EXPECT_EQ(int(last.myGoals), 3);
    EXPECT_EQ(int(last.opponent), 300);
    EXPECT_EQ(int(last.opponentGoals), 1);
    EXPECT_EQ(int(last.homeStatistics[5]), 5);
    EXPECT_EQ(int(last.awayStatistics[23]), 123);

    // An unplayed fixture earns nothing.
    int score = r.GetScore();
    r.CalcMatchScore(0);
    r.ResetScore();
    EXPECT_EQ(r.GetScore(), 0);
    r.IncRound();
    r.CalcMatchScore(0);
    EXPECT_EQ(r.GetScore(), 0);
    EXPECT_EQ(score, total + 8);
}

TEST_F(Ladder, OneCycleVisitsEveryClubOnceThenTheNextIsDrawn) {
    srand(42);
    CLadderProbe r;
    r.InitTeams(kZQLeagueRulerMyTeam, 17);
    r.m_strategyItem[1] = 5;
    std::vector<unsigned short> firstOpponents = r.GetMyOpponentList();
    std::map<unsigned short, int> meetings;
    int points = 0;
    for (size_t round = 0; round < kCycle; ++round) {
        ASSERT_EQ(r.GetCurRound(), round);
        MatchResult m = CloseRound(r);
        EXPECT_EQ(int(m.home), kZQLeagueRulerMyTeam);
        EXPECT_EQ(int(m.away), firstOpponents[round]);
        ASSERT_GE(m.homeGoals, 0);
        ++meetings[m.away];
        points += Points(m);
    }
    // Every other club once, one of them twice in the place of the user's own club.
    std::set<unsigned short> met;
    int twice = 0;
    for (const auto& [club, n] : meetings) {
        met.insert(club);
        EXPECT_LE(n, 2) << club;
        twice += n == 2;
    }
    EXPECT_EQ(met, OtherClubs(kZQLeagueRulerMyTeam));
    EXPECT_EQ(twice, 1);
    EXPECT_EQ(r.GetScore(), points);

    // Played to its end: round 323 is round 0 of a newly drawn cycle.
    EXPECT_EQ(r.GetCurRound(), 323);
    EXPECT_EQ(r.GetTotalRound(), 323);
    EXPECT_EQ(PlayRounds(r), 0);
    EXPECT_TRUE(r.GetMyResults().empty());
    const std::vector<unsigned short>& next = r.GetMyOpponentList();
    EXPECT_EQ(std::set<unsigned short>(next.begin(), next.end()), OtherClubs(kZQLeagueRulerMyTeam));
    EXPECT_NE(next, firstOpponents);
    EXPECT_EQ(int(r.GetCurRoundMatchResults()[0].away), next[0]);
    EXPECT_EQ(int(r.GetCurRoundMatchResults()[0].homeGoals), -1);
    EXPECT_EQ(r.GetCurMatch(), kZQLeagueRulerMyTeam | static_cast<uint32_t>(next[0]) << 16);
    EXPECT_EQ(r.GetMatchResults().size(), kCycle);
    // The user's tactics outlive the cycle.
    EXPECT_EQ(r.m_strategyItem[1], 5);
    CloseRound(r);
    EXPECT_EQ(r.GetCurRound(), 324);
    EXPECT_EQ(r.GetMyResults().size(), 1u);
}

TEST_F(Ladder, ClubChangeTakesTheRemainingRoundsOfTheCycle) {
    srand(3);
    CLadderProbe r;
    r.InitTeams(kZQLeagueRulerMyTeam, 17);
    for (int i = 0; i < 10; ++i)
        CloseRound(r);
    // The new club's own later meeting becomes a meeting with the club the user left.
    size_t ownPlace = 0;
    while (ownPlace < kCycle && r.m_rounds[ownPlace][0].away != 200)
        ++ownPlace;
    ASSERT_LT(ownPlace, kCycle);
    ASSERT_GE(ownPlace, 10u) << "choose another seed: the new club was met already";
    r.SetMyTeamId(200);
    EXPECT_EQ(r.GetMyTeamId(), 200);
    for (size_t i = 0; i < kCycle; ++i)
        EXPECT_EQ(int(r.m_rounds[i][0].home), i < 10 ? kZQLeagueRulerMyTeam : 200) << i;
    EXPECT_EQ(int(r.m_rounds[ownPlace][0].away), kZQLeagueRulerMyTeam);
    EXPECT_EQ(int(r.GetMyOpponentList()[ownPlace]), kZQLeagueRulerMyTeam);
    ExpectSquadMorale(r, 200);
    EXPECT_TRUE(r.HasMatch());
    // Earlier rounds were the old club's: they are no longer the user's results.
    EXPECT_TRUE(r.GetMyResults().empty());
}

// Plays a ladder from the seed to `stop` rounds, saves its block and, with `reload`, goes on with a new
// ruler loaded from it; both go on to the end of the cycle they are in. Returns the final block.
static std::vector<uint8_t> PlayWithReload(unsigned seed, size_t stop, bool reload, std::vector<uint8_t>& midBlock) {
    srand(seed);
    CLadderProbe first;
    first.InitTeams(kZQLeagueRulerMyTeam, 17);
    for (size_t i = 0; i < stop; ++i)
        CloseRound(first);
    midBlock = SavedBlock(first);
    CLadderProbe second;
    CLadderProbe* r = &first;
    if (reload) {
        EXPECT_TRUE(LoadBlock(second, midBlock));
        EXPECT_EQ(second.GetCurRound(), stop);
        EXPECT_TRUE(second.GetMyOpponentList().empty());
        r = &second;
    }
    size_t end = (stop / kCycle + 1) * kCycle;
    while (r->GetCurRound() < end)
        CloseRound(*r);
    return SavedBlock(*r);
}

TEST_F(Ladder, ReloadMidCycleOrInALaterCycleFinishesTheSame) {
    for (size_t stop : {size_t{0}, size_t{100}, size_t{400}}) {
        std::vector<uint8_t> a, b;
        std::vector<uint8_t> straight = PlayWithReload(7, stop, false, a);
        std::vector<uint8_t> reloaded = PlayWithReload(7, stop, true, b);
        EXPECT_EQ(a, b) << "stop " << stop;
        EXPECT_TRUE(straight == reloaded) << "stop " << stop;
    }
}

TEST_F(Ladder, BlockLayoutFitsItsRoomAndRefusesAForeignShape) {
    srand(4);
    CLadderProbe r;
    r.InitTeams(kZQLeagueRulerMyTeam, 17);
    CloseRound(r);
    r.SetCurMatchRecord(MatchResult{kZQLeagueRulerMyTeam, static_cast<unsigned short>(r.GetCurMatch() >> 16), 2, 0});
    stZQRankingItem& own = r.GetRankingRows()[10];
    own.rank = 17;
    std::strcpy(own.name, "Player");
    own.teamId = kZQLeagueRulerMyTeam;

    EXPECT_EQ(SavedBlock(r, true).size(), static_cast<size_t>(CMatchRuler::kHeadSize));
    std::vector<uint8_t> block = SavedBlock(r);
    const size_t base = CMatchRuler::kHeadSize + 4 + kCycle * (4 + 8) + 4 + 4 + 300;
    ASSERT_EQ(block.size(), base + CZQLeagueRuler::kTailSize);
    EXPECT_EQ(CZQLeagueRuler::kTailSize, 448);
    EXPECT_LE(block.size(), static_cast<size_t>(SaveLayout::kRulerRegions[17].room));
    // The tail: 36 reserved bytes, the score big-endian, the last match, the ranking rows.
    const uint8_t* tail = block.data() + base;
    int score = r.GetScore();
    EXPECT_EQ(tail[36] << 24 | tail[37] << 16 | tail[38] << 8 | tail[39], score);
    EXPECT_EQ(std::memcmp(tail + 40, &r.GetLastMatch(), 56), 0);
    EXPECT_EQ(std::memcmp(tail + 96 + 10 * 32, &own, 32), 0);

    CLadderProbe loaded;
    ASSERT_TRUE(LoadBlock(loaded, block));
    EXPECT_EQ(loaded.GetScore(), score);
    EXPECT_STREQ(loaded.GetRankingRows()[10].name, "Player");
    EXPECT_EQ(SavedBlock(loaded), block);

    // A squad change keeps the block in its room: the ladder keeps no player records.
    r.m_myTeamId = 200;
    r.ResetForTransfer();
    EXPECT_TRUE(r.m_playerList.empty());
    EXPECT_EQ(int(r.m_myMoraleEnergy[0].playerId), CMatchRuler::Roster(200)[0]);
    EXPECT_EQ(SavedBlock(r).size(), block.size());

    // Outside bytes: a ranking row of no team is emptied, a last match of no team cleared, and a block
    // whose rounds are not one cycle's is refused.
    std::vector<uint8_t> damaged = block;
    damaged[base + 96 + 10 * 32 + 24] = 0xE7; // own row's team id 999
    damaged[base + 96 + 10 * 32 + 25] = 0x03;
    damaged[base + 40 + 28] = 0xFF;           // last opponent 0x7FFF
    damaged[base + 40 + 29] = 0x7F;
    ASSERT_TRUE(LoadBlock(loaded, damaged));
    EXPECT_EQ(int(loaded.GetRankingRows()[10].rank), 0);
    EXPECT_EQ(int(loaded.GetLastMatch().opponent), 0);
    std::vector<MatchResult> one = loaded.m_rounds[0];
    loaded.m_rounds.push_back(one);
    EXPECT_FALSE(LoadBlock(loaded, SavedBlock(loaded)));
}

TEST_F(Ladder, TournamentCreatesSavesAndResumesIt) {
    srand(9);
    m_t.EnterTournament(17);
    ASSERT_TRUE(m_t.NewTournament());
    m_t.InitTournament(kZQLeagueRulerMyTeam);
    CZQLeagueRuler* ladder = CTournament::GetZQLeague();
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(CTournament::GetComposeRuler(), nullptr);
    for (int i = 0; i < 330; ++i)
        ladder->GotoNextRound();
    std::vector<uint8_t> before = SavedBlock(*ladder);
    ASSERT_TRUE(m_t.SaveTournament());
    ASSERT_TRUE(m_t.LoadTournament());
    IMatchRuler* resumed = CTournament::GetCurTournament();
    ASSERT_NE(CTournament::GetZQLeague(), nullptr);
    EXPECT_EQ(resumed->GetCurRound(), 330);
    EXPECT_EQ(SavedBlock(*resumed), before);
}
