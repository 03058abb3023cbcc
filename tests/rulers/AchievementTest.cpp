// The achievements: which events win which achievement in which set, points, new marks and the block.
#include "data/AchievementMatch.h"
#include "data/CareerSeason.h"
#include "data/CreatedPlayer.h"
#include "data/MyAchievement.h"
#include "data/rulers/LeagueRuler.h"
#include "tests/support/DataFixture.h"
#include "tests/support/LeagueTestRuler.h"

#include <gtest/gtest.h>

namespace {

struct FakeMatch : IAchievementMatch {
    int difficulty = 1, aiType = 0, special = 0, stadium = 0, rule = 0, period = 2, shootOut = 0;
    int possession = 50, total = 100, goals = 0, after = 0, userTeam = -1;
    bool network = false, persons = true;
    bool HasPersonsSide() const override { return persons; }
    int GetDifficulty() const override { return difficulty; }
    int GetAIType() const override { return aiType; }
    bool IsNetworkMatch() const override { return network; }
    int GetSpecialMatchKind() const override { return special; }
    int GetStadium() const override { return stadium; }
    int GetUserTeamId() const override { return userTeam; }
    int GetExtraTimeRule() const override { return rule; }
    int GetPeriod() const override { return period; }
    int GetShootOutCount() const override { return shootOut; }
    int GetUserPossession() const override { return possession; }
    int GetTotalPossession() const override { return total; }
    int GetUserGoalCount() const override { return goals; }
    int GetUserGoalCountAfter() const override { return after; }
};

// A league of a career with the user's results set by hand.
class SeasonLeague : public CLeagueTestRuler {
public:
    SeasonLeague() { m_myTeamId = kClub; }
    // Rounds of one fixture of the user's club; `lost` of them lost, the others won.
    void Play(int rounds, int lost, int total) {
        m_rounds.assign(static_cast<size_t>(total), {});
        for (int i = 0; i < rounds; ++i) {
            bool defeat = i < lost;
            m_rounds[static_cast<size_t>(i)].push_back(
                MatchResult{kClub, 84, static_cast<int16_t>(defeat ? 0 : 2), static_cast<int16_t>(defeat ? 1 : 0)});
        }
        m_curRound = static_cast<uint32_t>(rounds);
    }
    static constexpr unsigned short kClub = 83;
};

// A career season: a ruler of type 18 or 19 with a league, a league cup and the created footballer's
// honours as the career reports them.
class Season : public CLeagueTestRuler, public ICareerSeason, public ICreatedPlayerHonours {
public:
    explicit Season(int type) : m_type(type) {}
    int GetCLType() const override { return m_type; }
    unsigned short GetMyTeamId() const override { return SeasonLeague::kClub; }
    IMatchRuler* GetTypeRuler(int k) const override {
        return k == kLeague ? const_cast<SeasonLeague*>(&m_league) : k == kLeagueCup ? const_cast<SeasonLeague*>(&m_cup) : nullptr;
    }
    int32_t* GetStrateygItemForComposeRule() override { return m_strategyItem; }
    std::vector<SeasonResultInfo> GetResultInfos() override {
        std::vector<SeasonResultInfo> out;
        for (int kind : m_kinds)
            out.push_back(SeasonResultInfo{0, kind, m_type, SeasonLeague::kClub, kNoPlayer});
        return out;
    }
    bool CheckManOfMatch() override { return m_manOfMatch; }
    std::vector<uint16_t> GetBest11() override { return m_best11; }
    int GetBestPlayer() override { return m_bestPlayer; }
    std::vector<uint16_t> GetPromisingYounger() override { return m_young; }

    int m_type;
    SeasonLeague m_league, m_cup;
    std::vector<int> m_kinds;
    bool m_manOfMatch = false;
    std::vector<uint16_t> m_best11;
    int m_bestPlayer = 0;
    std::vector<uint16_t> m_young;
};

uint64_t Bits(std::initializer_list<int> ids) {
    uint64_t m = 0;
    for (int id : ids)
        m |= uint64_t{1} << id;
    return m;
}

} // namespace

TEST(Achievements, FullSetsAreWorthTheirPoints) {
    CMyAchievement a;
    for (int id = 0; id < kAchievementCount; ++id) {
        a.SetAchievement(id, false);
        a.SetAchievement(id, true);
    }
    EXPECT_EQ(a.CalcTotalPoint(false), 760);
    EXPECT_EQ(a.CalcTotalPoint(true), 1240);
}

TEST(Achievements, GoalsWinByTotalsSlotsAndKinds) {
    CMyAchievement a;
    FakeMatch m;
    a.SetMatch(&m);
    a.Goal(0, 0u);
    EXPECT_TRUE(a.GetAchievement(0, false));
    EXPECT_FALSE(a.GetAchievement(0, true));
    a.Goal(0, 0u);
    EXPECT_FALSE(a.GetAchievement(2, false));
    a.Goal(0, 0u);
    EXPECT_TRUE(a.GetAchievement(2, false)); // third goal of slot 0 in the match
    a.Goal(30, 0u);                          // a slot outside the squad counts no hat-trick
    a.Goal(1, 1u << 10 | 1u << 3);
    EXPECT_TRUE(a.GetAchievement(1, false));
    EXPECT_TRUE(a.GetAchievement(43, false));
    EXPECT_FALSE(a.GetAchievement(37, false));
    // The tenth goal of the normal set wins 3 in the normal set, even with the hard count at 10 too.
    m.difficulty = 3;
    for (int i = 0; i < 10; ++i)
        a.Goal(5, 0u);
    EXPECT_EQ(a.GetGoals(true), 10);
    EXPECT_TRUE(a.GetAchievement(3, true));
    m.difficulty = 1;
    for (int i = 0; i < 5; ++i)
        a.Goal(6, 0u);
    EXPECT_EQ(a.GetGoals(false), 10);
    EXPECT_TRUE(a.GetAchievement(3, false));
    // A training session counts no slot goal.
    m.aiType = 5;
    a.Goal(7, 1u);
    EXPECT_FALSE(a.GetAchievement(37, false));
}

TEST(Achievements, RunsOfMatches) {
    CMyAchievement a;
    FakeMatch m;
    a.SetMatch(&m);
    for (int i = 0; i < 4; ++i)
        a.EndMatch(1, 0);
    EXPECT_FALSE(a.GetAchievement(10, false));
    a.EndMatch(0, 0);
    EXPECT_TRUE(a.GetAchievement(10, false));
    a.EndMatch(0, 3); // the run stays at 5 once won
    EXPECT_FALSE(a.GetAchievement(10, true));
    // The defeat ended the win run: nine wins are not enough, the tenth is.
    for (int i = 0; i < 9; ++i)
        a.EndMatch(2, 1);
    EXPECT_FALSE(a.GetAchievement(9, false));
    a.EndMatch(2, 1);
    EXPECT_TRUE(a.GetAchievement(9, false));
    EXPECT_FALSE(a.GetAchievement(9, true));
}

TEST(Achievements, EndOfMatchConditions) {
    struct Case {
        const char* what;
        FakeMatch match;
        int goalsFor, goalsAgainst;
        bool comeback;
        int wins; // -1 none
    };
    FakeMatch possession;
    possession.possession = 66;
    FakeMatch extra;
    extra.rule = 2;
    extra.period = 4;
    FakeMatch penalties;
    penalties.period = 5;
    penalties.shootOut = 9;
    penalties.goals = 6;
    penalties.after = 1;
    FakeMatch network;
    network.network = true;
    network.possession = 90;
    FakeMatch unattended;
    unattended.persons = false;
    unattended.possession = 90;
    const Case cases[] = {
        {"possession", possession, 0, 1, false, 12},
        {"extra time", extra, 2, 1, false, 13},
        {"extra time lost", extra, 1, 2, false, -1},
        {"shoot-out", penalties, 2, 1, false, 11},
        {"comeback", FakeMatch{}, 3, 2, true, 45},
        {"comeback without a win", FakeMatch{}, 2, 2, true, -1},
        {"network", network, 3, 0, false, -1},
        {"the computer against itself", unattended, 3, 0, true, -1},
    };
    for (const Case& c : cases) {
        CMyAchievement a;
        a.SetMatch(&c.match);
        if (c.comeback)
            a.SetComeback();
        a.EndMatch(c.goalsFor, c.goalsAgainst);
        uint64_t expected = c.wins < 0 ? 0 : uint64_t{1} << c.wins;
        EXPECT_EQ(a.GetNewMarks(false), expected) << c.what;
    }
}

// The comeback mark belongs to one match: a match that ends without a win, or one left before its end
// (a new match's set-up), takes it away, so the next match's plain win is no comeback.
TEST(Achievements, TheComebackMarkDoesNotOutliveItsMatch) {
    constexpr int kComeback = 45;
    const struct {
        const char* what;
        int goalsFor, goalsAgainst; // -1: the match is left before its end
    } firsts[] = {{"lost", 1, 3}, {"drawn", 2, 2}, {"left", -1, -1}};
    for (const auto& f : firsts) {
        FakeMatch match;
        CMyAchievement a;
        a.SetMatch(&match);
        a.SetComeback();
        if (f.goalsFor >= 0)
            a.EndMatch(f.goalsFor, f.goalsAgainst);
        else
            a.ResetMatchGoals();
        a.EndMatch(1, 0);
        EXPECT_FALSE(a.GetAchievement(kComeback, false)) << f.what;
    }
    // Within one match the mark still stands until the win.
    FakeMatch match;
    CMyAchievement a;
    a.SetMatch(&match);
    a.ResetMatchGoals();
    a.SetComeback();
    a.EndMatch(3, 2);
    EXPECT_TRUE(a.GetAchievement(kComeback, false));
}

TEST(Achievements, StadiumsLadderTrainingAndTheKing) {
    CMyAchievement a;
    for (int s = 0; s < 16; ++s)
        a.SetStadiumPlayed(s, false);
    a.CheckStadiumPlayed();
    EXPECT_FALSE(a.GetAchievement(31, false)); // 16 stadiums, not exactly 15
    a.SetStadiumPlayed(40, true);
    a.SubmitZQLeagueScore(120);
    for (bool hard : {false, true}) {
        EXPECT_TRUE(a.GetAchievement(32, hard));
        EXPECT_TRUE(a.GetAchievement(33, hard));
        EXPECT_TRUE(a.GetAchievement(34, hard));
        EXPECT_FALSE(a.GetAchievement(35, hard));
    }
    a.SetTrainingFinished(0, true);
    a.UpdateTraining();
    EXPECT_FALSE(a.GetAchievement(30, false));
    a.SetTrainingFinished(1, true);
    a.UpdateTraining();
    EXPECT_TRUE(a.GetAchievement(30, true));
    for (int id = 0; id < kAchievementCount; ++id)
        if (id != kAchievementKing)
            a.SetAchievement(id, false);
    EXPECT_FALSE(a.GetAchievement(kAchievementKing, false));
    a.EndMatch(0, 1);
    EXPECT_TRUE(a.GetAchievement(kAchievementKing, false));
    EXPECT_FALSE(a.GetAchievement(kAchievementKing, true));
}

TEST(Achievements, NewMarksAndTheBlock) {
    CMyAchievement a;
    for (int id = 0; id < 6; ++id)
        a.SetAchievement(id, false);
    a.SetAchievement(7, true);
    a.ResetNewAchievement(3, false);
    EXPECT_EQ(a.GetNewMarks(false), uint64_t{0x30});
    EXPECT_EQ(a.GetNewMarks(true), uint64_t{0x80});
    a.SubmitZQLeagueScore(7);
    a.SetTrainingFinished(1, true);
    CMyAchievement b;
    b.SetBlock(a.GetBlock());
    EXPECT_EQ(b.GetBlock(), a.GetBlock());
    EXPECT_EQ(b.CalcTotalPoint(false), a.CalcTotalPoint(false));
    EXPECT_EQ(a.GetBlock()[64], 7);
    EXPECT_EQ(a.GetBlock()[277], 1);
}

TEST(Achievements, MasterLeagueSeasonHonours) {
    struct Case {
        const char* what;
        std::vector<int> kinds;
        int lost;        // league defeats
        int played;      // league rounds played of 10
        bool cupCards;   // a card in the league cup
        uint64_t wins;
    };
    const Case cases[] = {
        {"title, champions' cup and league cup, unbeaten", {1, 7, 27}, 0, 10, false, Bits({16, 17, 20, 19, 21})},
        {"title with a defeat", {7}, 1, 10, false, Bits({17})},
        {"league cup with a card", {27}, 0, 10, true, Bits({19})},
        {"at the last round", {1}, 0, 9, false, Bits({16, 21})},
        {"before the last round", {1, 7}, 0, 8, false, 0},
        {"the single-player career's kinds", {0, 21}, 0, 10, false, 0},
    };
    for (const Case& c : cases) {
        Season season(18);
        season.SetDifficult(3);
        season.m_kinds = c.kinds;
        season.m_league.Play(c.played, c.lost, 10);
        season.m_cup.m_myCardsInjury.assign(30, PlayerCardsInjuryInfo{});
        if (c.cupCards)
            season.m_cup.m_myCardsInjury[4].yellow = 1;
        CMyAchievement a;
        a.UpdateAchievementInCupMode(season);
        EXPECT_EQ(a.GetNewMarks(true), c.wins) << c.what;
        EXPECT_EQ(a.GetNewMarks(false), 0u) << c.what;
    }
}

TEST(Achievements, SingleCareerSeasonHonours) {
    Season season(19);
    season.m_kinds = {0, 1, 8, 20, 21, 22, 23, 27};
    season.m_league.Play(10, 0, 10); // unbeaten, but this career's title wins 17 alone
    season.m_best11 = {12, kCreatedPlayerId, 40};
    season.m_bestPlayer = 0;
    season.m_young = {kCreatedPlayerId, 3};
    CMyAchievement a;
    a.UpdateAchievementInCupMode(season);
    EXPECT_EQ(a.GetNewMarks(false), Bits({14, 16, 17, 22, 23, 24, 25, 19, 27, 29}));

    Season best(19);
    best.m_league.Play(10, 0, 10);
    best.m_manOfMatch = true;
    best.m_best11 = {12, kCreatedPlayerId};
    best.m_bestPlayer = 1;
    CMyAchievement b;
    b.UpdateAchievementInCupMode(best);
    EXPECT_EQ(b.GetNewMarks(false), Bits({26, 27, 28}));
    best.m_bestPlayer = 7; // an index beyond the eleven names nobody
    CMyAchievement c;
    c.UpdateAchievementInCupMode(best);
    EXPECT_FALSE(c.GetAchievement(28, false));
}

namespace {
class AchievementGoals : public DataTest {};
} // namespace

TEST_F(AchievementGoals, AScorerOfTheUsersSquadWinsTheHatTrickWithHisThirdGoal) {
    CTournament t;
    ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
    constexpr int kTeam = 90;
    std::vector<uint16_t> roster;
    CDataBase::GetTeamPlayIDs(kTeam, roster);
    ASSERT_GE(roster.size(), 16u);
    std::vector<uint16_t> other;
    CDataBase::GetTeamPlayIDs(91, other);
    FakeMatch m;
    m.userTeam = kTeam;
    CMyAchievement a;
    a.SetMatch(&m);
    a.Goal(roster[7], 0u);
    EXPECT_TRUE(a.GetAchievement(0, false)); // the set's first goal
    a.Goal(roster[7], 0u);
    a.Goal(other[7], 0u); // not of the user's squad: counts for the totals only
    a.Goal(roster[8], 0u);
    EXPECT_FALSE(a.GetAchievement(2, false));
    a.Goal(roster[7], 1u << 2);
    EXPECT_TRUE(a.GetAchievement(2, false));
    EXPECT_TRUE(a.GetAchievement(38, false));
    EXPECT_EQ(a.GetGoals(false), 5);
    // The match goals belong to one match.
    a.ResetMatchGoals();
    m.difficulty = 3;
    for (int i = 0; i < 2; ++i)
        a.Goal(roster[7], 0u);
    EXPECT_FALSE(a.GetAchievement(2, true));
    a.Goal(roster[7], 0u);
    EXPECT_TRUE(a.GetAchievement(2, true));
    // A network match counts nothing.
    m.network = true;
    a.Goal(roster[7], 0u);
    EXPECT_EQ(a.GetGoals(true), 3);
}

namespace {
// A won league season of one fixture, won or lost, in the first or the second division.
class TitleLeague : public CLeagueRuler {
public:
    TitleLeague(int type, bool gradeB, bool lost) : m_b(gradeB) {
        m_clType = type;
        m_myTeamId = 83;
        m_rounds = {{MatchResult{83, 84, static_cast<int16_t>(lost ? 0 : 1), static_cast<int16_t>(lost ? 1 : 0)}}};
        m_curRound = 1;
    }
    bool IsWin() const override { return true; }
    bool IsGradeB() override { return m_b; }
    bool m_b;
};
} // namespace

TEST(Achievements, LeagueTitles) {
    const struct {
        int type;
        bool gradeB, lost;
        uint64_t wins;
    } cases[] = {
        {7, false, false, Bits({17, 20})},
        {7, false, true, Bits({17})},
        {7, true, false, 0},               // a second division's title
        {12, true, false, Bits({17, 20})}, // one-division leagues have no second division
        {16, false, false, Bits({18, 20})},
    };
    for (const auto& c : cases) {
        TitleLeague league(c.type, c.gradeB, c.lost);
        CMyAchievement a;
        a.UpdateAchievementInCupMode(league);
        EXPECT_EQ(a.GetNewMarks(false), c.wins) << c.type << " " << c.gradeB << " " << c.lost;
    }
}
