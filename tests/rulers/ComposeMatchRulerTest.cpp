// The careers' common base through a small test career: the settings and answers of the base itself,
// forwarding to the ruler of the current date's competition, and a whole season of the two calendars
// played with computer results, each competition meeting its rounds on the calendar's dates.
#include "tests/support/DataFixture.h"
#include "tests/support/LeagueTestRuler.h"

#include "data/rulers/ComposeMatchRuler.h"
#include "data/rulers/LeagueRuler.h"

#include <array>
#include <memory>

namespace {

// A round-robin of a set number of rounds: the circle's rounds, then again with the venues swapped.
class CRoundsTestRuler : public CLeagueTestRuler {
public:
    explicit CRoundsTestRuler(size_t rounds) : m_total(rounds) {}
    void InitMatchRecords(std::vector<unsigned short>& teams) override {
        CLeagueTestRuler::InitMatchRecords(teams);
        std::vector<std::vector<MatchResult>> circle = m_rounds;
        for (size_t r = circle.size(); r < m_total; ++r) {
            std::vector<MatchResult> round = circle[r % circle.size()];
            if ((r / circle.size()) % 2)
                for (MatchResult& m : round)
                    std::swap(m.home, m.away);
            m_rounds.push_back(round);
        }
        m_rounds.resize(m_total);
    }

private:
    size_t m_total;
};

// A season of five competitions on the calendar: the user's club in the league (a real league ruler, the
// composite's league) and in test rulers for the league cup, the champions' cup and the friendlies,
// nation 0 in the national-team cup.
class CTestCareer : public CComposeMatchRuler {
public:
    static constexpr unsigned short kClub = 83;

    void Save(CStream&, bool) override {}
    bool Load(CStream&, bool, bool) override { return true; }
    uint32_t GetCurMatch() override {
        IMatchRuler* r = GetCurTypeRuler();
        return r ? r->GetCurMatch() : 0xFFFFFFFFu;
    }
    bool HasMatch() override {
        IMatchRuler* r = GetCurTypeRuler();
        return r && r->HasMatch();
    }
    void InitTeams(unsigned short, int) override {
        m_gradeB ? m_calendar.SetGradeB() : m_calendar.SetGradeA();
        m_league = std::make_unique<CLeagueRuler>();
        std::vector<unsigned short> clubs = Clubs(m_gradeB ? 12 : 20);
        m_league->InitTeams(clubs, kClub, 6);
        m_leagueRuler = m_league.get();
        Make(CCalendar::MATCH_LEAGUE_CUP, 5, Clubs(6), kClub);
        Make(CCalendar::MATCH_CHAMPIONS_CUP, 13, Clubs(14), kClub);
        Make(CCalendar::MATCH_FRIENDLY, 8, Clubs(2), kClub);
        std::vector<unsigned short> nations = {0, 1, 2, 3, 4, 5, 6, 7};
        Make(CCalendar::MATCH_NATIONAL_CUP, 7, nations, 0);
        m_week = 0;
        m_matchDay = MATCH_DAY_FIRST;
    }
    void GotoNextRound() override {
        if (IMatchRuler* r = GetCurTypeRuler())
            r->GotoNextRound();
        GoToNextMatchDay();
    }
    void IncRound() override {
        if (IMatchRuler* r = GetCurTypeRuler())
            r->IncRound();
        GoToNextMatchDay();
    }
    void SetCurMatchRecord(const MatchResult& result) override {
        if (IMatchRuler* r = GetCurTypeRuler())
            r->SetCurMatchRecord(result);
    }
    void SetCurMatchStatisticsInfo(const MatchStatisticsInfo& info) override {
        if (IMatchRuler* r = GetCurTypeRuler())
            r->SetCurMatchStatisticsInfo(info);
    }
    bool IsEnd() override { return m_week >= CCalendar::kWeeks; }
    void SetBallType(signed char b) override { m_ballType = b; }
    void SetAutoSave(bool on) override { m_autoSave = on; }
    unsigned short GetMyTeamId() const override { return kClub; }
    unsigned short GetCurRound() const override { return static_cast<unsigned short>(m_week * 2 + m_matchDay); }
    bool IsGameOver() const override { return false; }
    bool IsHomeTeam() override { return (GetCurMatch() & 0xFFFF) == kClub; }
    std::vector<MoraleEnergy>& GetCpuMoraleEnergy() override { return m_league->GetCpuMoraleEnergy(); }
    std::vector<MoraleEnergy>& GetMyMoraleEnergy() override { return m_league->GetMyMoraleEnergy(); }
    bool HasWinTrophy() override { return false; }
    std::vector<SeasonResultInfo> GetResultInfos() override { return {}; }
    void InitNextYear() override { ++m_year; }
    IMatchRuler* GetTypeRuler(CCalendar::MATCH_TYPE type) const override {
        if (type == CCalendar::MATCH_LEAGUE)
            return m_league.get();
        return type < CCalendar::MATCH_NONE ? m_sub[type].get() : nullptr;
    }
    bool GoToNextMatchDay() override {
        if (m_matchDay == MATCH_DAY_FIRST) {
            m_matchDay = MATCH_DAY_SECOND;
        } else {
            m_matchDay = MATCH_DAY_FIRST;
            ++m_week;
        }
        return true;
    }
    bool HasMyMatch() override { return HasMatch(); }
    std::vector<CalendarItem> GetCalendarItems() override { return {}; }
    CCalendar::MATCH_TYPE GetCalendarType(MatchDate date) const override { return m_calendar.GetMatch(date); }
    IMatchRuler* GetCurTypeRuler() const override { return GetTypeRuler(GetCurMatchType()); }

    void SetDate(int week, int day) {
        m_week = week;
        m_matchDay = day;
    }
    void SetGradeB(bool b) { m_gradeB = b; }
    IMatchRuler& Sub(CCalendar::MATCH_TYPE type) { return *GetTypeRuler(type); }
    CLeagueRuler& League() { return *m_league; }

private:
    static std::vector<unsigned short> Clubs(unsigned short n) {
        std::vector<unsigned short> teams;
        for (unsigned short i = 0; i < n; ++i)
            teams.push_back(static_cast<unsigned short>(kClub + i));
        return teams;
    }
    void Make(CCalendar::MATCH_TYPE type, size_t rounds, std::vector<unsigned short> teams, unsigned short user) {
        m_sub[type] = std::make_unique<CRoundsTestRuler>(rounds);
        m_sub[type]->InitTeams(teams, user, 20 + type);
    }

    std::unique_ptr<CLeagueRuler> m_league;
    std::array<std::unique_ptr<CRoundsTestRuler>, CCalendar::MATCH_NONE> m_sub;
};

class ComposeRuler : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        ASSERT_EQ(m_t.SaveStartUpCheck(), CTournament::kSaveCreated);
        srand(11);
    }
    CTournament m_t;
};

} // namespace

TEST(ComposeRulerBase, SettingsAndTheAnswersOfADayWithoutAMatch) {
    CTestCareer c;
    EXPECT_EQ(c.GetTimeType(), 0);
    EXPECT_EQ(c.GetDifficult(), 0);
    EXPECT_EQ(c.GetBallType(), 0);
    EXPECT_TRUE(c.GetAutoSave());
    EXPECT_FALSE(c.IsGradeB());
    c.SetTimeType(2);
    c.SetDifficult(3);
    EXPECT_EQ(c.GetTimeType(), 2);
    EXPECT_EQ(c.GetDifficult(), 3);
    EXPECT_EQ(c.GetStrateygItemForSingleRule(), nullptr);
    int32_t* strategy = c.GetStrateygItemForComposeRule();
    ASSERT_NE(strategy, nullptr);
    strategy[73] = 5;
    EXPECT_EQ(c.GetStrateygItemForComposeRule()[73], 5);

    // No table yet: no date holds a match, and every forwarded query answers as an empty competition.
    EXPECT_EQ(c.GetCurMatchType(), CCalendar::MATCH_NONE);
    EXPECT_EQ(c.GetMatchRound(MatchDate{8, 1}), 0);
    EXPECT_TRUE(c.GetRoundMatchResults(3).empty());
    EXPECT_TRUE(c.GetCurRoundMatchResults().empty());
    EXPECT_TRUE(c.GetLastRoundMatchResults().empty());
    EXPECT_TRUE(c.GetTeamSorted().empty());
    EXPECT_TRUE(c.GetPlayerSorted(SORT_GOALS).empty());
    EXPECT_TRUE(c.GetMyPlayerCardsInjurInfo().empty());
    EXPECT_TRUE(c.GetTeamPlayerInfo(83).empty());
    EXPECT_EQ(c.GetBanInfos().size(), 60u);
    EXPECT_EQ(c.GetTeamRanking(83), -1);
    EXPECT_EQ(c.GetRankingRound(83), -1);
    EXPECT_EQ(c.GroupEndRound(), -1);
    EXPECT_EQ(c.GetCLType(), -1);
    EXPECT_FALSE(c.GetMatchType());
    EXPECT_TRUE(c.IsDraw(MatchResult{1, 2, 1, 1}));
    EXPECT_EQ(c.GetMyTeamItem().points, 0);
    EXPECT_TRUE(c.GetMyOpponentList().empty());
    MatchResult none = c.GetMyMatchResult(0);
    EXPECT_EQ(none.home, kNoTeam);
    EXPECT_EQ(none.away, kNoTeam);
    EXPECT_EQ(none.homeGoals, -1);
    EXPECT_EQ(none.awayGoals, -1);
    EXPECT_EQ(c.GetTeamCount(), 0);
    EXPECT_EQ(c.GetTotalRound(), 0);
    // A list handed out stays empty for the next caller whatever the previous one did with it.
    c.GetCurRoundMatchResults().push_back(MatchResult{});
    c.GetMyTeamItem().points = 9;
    EXPECT_TRUE(c.GetCurRoundMatchResults().empty());
    EXPECT_EQ(c.GetMyTeamItem().points, 0);
}

TEST_F(ComposeRuler, ForwardsToTheCompetitionOfTheDate) {
    CTestCareer c;
    c.InitTeams(CTestCareer::kClub, 18);
    c.SetDate(8, 0);
    EXPECT_EQ(c.GetCurMatchType(), CCalendar::MATCH_CHAMPIONS_CUP);
    EXPECT_EQ(c.GetCurTypeRuler(), &c.Sub(CCalendar::MATCH_CHAMPIONS_CUP));
    EXPECT_EQ(c.GetCLType(), 22);
    EXPECT_EQ(c.GetMatchRound(MatchDate{8, 0}), 0);
    IMatchRuler& cup = c.Sub(CCalendar::MATCH_CHAMPIONS_CUP);
    EXPECT_EQ(&c.GetRoundMatchResults(2), &cup.GetRoundMatchResults(2));
    EXPECT_EQ(&c.GetMyPlayerCardsInjurInfo(), &cup.GetMyPlayerCardsInjurInfo());
    EXPECT_EQ(&c.GetMyTeamItem(), &cup.GetMyTeamItem());
    EXPECT_EQ(c.GetTeamRanking(84), cup.GetTeamRanking(84));
    EXPECT_EQ(c.GetTeamPlayerInfo(84).size(), cup.GetTeamPlayerInfo(84).size());

    c.SetDate(8, 1);
    EXPECT_EQ(c.GetCurMatchType(), CCalendar::MATCH_LEAGUE);
    EXPECT_EQ(c.GetMatchRound(MatchDate{8, 1}), 5);
    EXPECT_EQ(c.GetCLType(), 6);
    // The composite's own lists stay empty on a match day too.
    EXPECT_TRUE(c.GetCurRoundMatchResults().empty());
    EXPECT_TRUE(c.GetTeamSorted().empty());

    // The league's queries go to the league whatever the date's competition.
    c.SetDate(8, 0);
    CLeagueRuler& league = c.League();
    EXPECT_EQ(&c.GetMyOpponentList(), &league.GetMyOpponentList());
    EXPECT_EQ(c.GetMyOpponentList().size(), 38u);
    EXPECT_EQ(c.GetRankingRound(85), league.GetRankingRound(85));
    EXPECT_GE(c.GetRankingRound(85), 1);

    // A date on which the user's club plays away: the swapped fixture of a composite is its plain
    // fixture, home team first.
    c.SetDate(1, 1);
    while (c.GetCurMatchType() != CCalendar::MATCH_LEAGUE || c.GetCurMatch() >> 16 != CTestCareer::kClub) {
        c.GotoNextRound();
        ASSERT_FALSE(c.IsEnd());
    }
    uint32_t match = c.GetCurMatch();
    EXPECT_EQ(c.GetCurHomeSwapMatch(), match);
    EXPECT_NE(league.GetCurHomeSwapMatch(), match);
}

// The calendar's dates drive each competition through its rounds in order, and a season's end finds
// every competition played out: the tables fit 38-round and 22-round leagues.
TEST_F(ComposeRuler, ASeasonOfEitherTablePlaysEveryCompetitionOut) {
    for (bool gradeB : {false, true}) {
        CTestCareer c;
        c.SetGradeB(gradeB);
        c.InitTeams(CTestCareer::kClub, 18);
        EXPECT_EQ(c.IsGradeB(), gradeB);
        int days = 0;
        while (!c.IsEnd()) {
            CCalendar::MATCH_TYPE type = c.GetCurMatchType();
            if (type != CCalendar::MATCH_NONE) {
                MatchDate date{c.GetCurRound() / 2, c.GetCurRound() % 2};
                ASSERT_EQ(c.GetCurTypeRuler()->GetCurRound(), c.GetMatchRound(date)) << type << " " << days;
                EXPECT_TRUE(c.HasMyMatch());
            }
            c.GotoNextRound();
            ++days;
        }
        EXPECT_EQ(days, 104);
        for (int t = CCalendar::MATCH_LEAGUE; t < CCalendar::MATCH_NONE; ++t) {
            IMatchRuler& r = c.Sub(static_cast<CCalendar::MATCH_TYPE>(t));
            EXPECT_EQ(r.GetCurRound(), r.GetTotalRound()) << t;
        }
        EXPECT_EQ(c.Sub(CCalendar::MATCH_LEAGUE).GetTotalRound(), gradeB ? 22 : 38);
    }
}

TEST_F(ComposeRuler, TheTournamentHandsACareerOutAsASeason) {
    RulerRegistry::Set(18, []() -> IMatchRuler* { return new CTestCareer(); });
    m_t.EnterTournament(18);
    ASSERT_TRUE(m_t.NewTournament());
    EXPECT_NE(CTournament::GetComposeRuler(), nullptr);
    EXPECT_EQ(CTournament::GetZQLeague(), nullptr);
    m_t.ExitTournament();
    EXPECT_EQ(CTournament::GetComposeRuler(), nullptr);
}

// The user's strategy record of the competition in progress: a career's season record, a single
// competition's own, and none outside a competition.
TEST_F(ComposeRuler, TheCurrentStrategyRecordIsTheCompetitionsInProgress) {
    RulerRegistry::Set(18, []() -> IMatchRuler* { return new CTestCareer(); });
    RulerRegistry::Set(19, []() -> IMatchRuler* { return new CTestCareer(); });
    struct Case {
        const char* what;
        int type; // -1: none entered
        bool career;
    };
    const Case cases[] = {
        {"no competition", -1, false},
        {"a league", 6, false},
        {"a cup", 2, false},
        {"the club career", 18, true},
        {"the national career", 19, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.type >= 0) {
            m_t.EnterTournament(c.type);
            ASSERT_TRUE(m_t.NewTournament());
        }
        IMatchRuler* ruler = CTournament::GetCurTournament();
        int32_t* expected = nullptr;
        if (c.career) {
            ASSERT_NE(CTournament::GetComposeRuler(), nullptr);
            expected = CTournament::GetComposeRuler()->GetStrateygItemForComposeRule();
        } else if (ruler) {
            expected = ruler->GetStrateygItemForSingleRule();
        }
        EXPECT_EQ(c.type < 0, expected == nullptr);
        EXPECT_EQ(GetCurrentStrategyItem(), expected);
        m_t.ExitTournament();
        EXPECT_EQ(GetCurrentStrategyItem(), nullptr);
    }
    // A competition entered without its ruler has no record.
    RulerRegistry::Set(19, nullptr);
    m_t.EnterTournament(19);
    EXPECT_FALSE(m_t.NewTournament());
    EXPECT_EQ(GetCurrentStrategyItem(), nullptr);
    m_t.ExitTournament();
}
