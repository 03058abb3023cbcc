// CComposeMatchRuler, the common base of the two careers: a season of several competitions on the
// 52-week calendar, with its settings, calendar position and strategy record; most competition queries
// go to the ruler of the competition the calendar names for the current date. Used by the careers, the
// tournament object and the career screens.
#pragma once

#include "data/MatchRuler.h"
#include "data/rulers/Calendar.h"

#include <cstdint>
#include <vector>

class CLeagueRuler;

// The careers create the sub-rulers, choose the season table, step the date (day 0, day 1, next week,
// up to week 51 day 1) and save everything; this base only keeps settings and the calendar position.
// The forwarded operations ask GetCurTypeRuler(); on a day without a match (no current-type ruler) they
// answer as for an empty competition.
class CComposeMatchRuler : public IMatchRuler {
public:
    static constexpr int kStrategyWords = 74;

    CComposeMatchRuler() = default;
    ~CComposeMatchRuler() override = default;

    std::vector<MatchResult>& GetCurRoundMatchResults() override { return Empty(m_noFixtures); }
    std::vector<MatchResult>& GetLastRoundMatchResults() override { return Empty(m_noFixtures); }
    std::vector<MatchResult>& GetRoundMatchResults(int round) override;
    std::vector<MatchResult> GetMyResults() override { return {}; }
    std::vector<PlayerGoalAssist>& GetPlayerSorted(SORT_TYPE) override { return Empty(m_noPlayers); }
    std::vector<TeamSortItem>& GetTeamSorted() override { return Empty(m_noRows); }
    // The same as GetCurMatch(): (home, away), not swapped.
    uint32_t GetCurHomeSwapMatch() override { return GetCurMatch(); }
    int GetTeamCount() override { return 0; }
    void InitTeams(std::vector<unsigned short>&, unsigned short, int) override {}
    void SetCurPlayerCardsInjurInfo(std::vector<PlayerCardsInjuryInfo>& report) override;
    std::vector<PlayerCardsInjuryInfo>& GetMyPlayerCardsInjurInfo() override;
    bool IsGrouped() override { return false; }
    void SetTimeType(int t) override { m_timeType = t; }
    void SetDifficult(int d) override { m_difficult = d; }
    bool GetMatchType() const override;
    int GetTimeType() const override { return m_timeType; }
    int GetDifficult() const override { return m_difficult; }
    int GetBallType() const override { return m_ballType; }
    bool GetAutoSave() const override { return m_autoSave; }
    unsigned short GetTotalRound() const override { return 0; }
    bool IsElimination() const override { return false; }
    bool IsWin() const override { return false; }
    std::vector<unsigned short> GetEliminationTeams() const override { return {}; }
    EliminationTree GetEliminationTree() const override { return {}; }
    void GetPlayerSorted(std::vector<_OnePlayerScore>&, SORT_TYPE) override {}
    bool IsDraw(const MatchResult& r) override;
    // Always the league's answer; -1 without a league.
    int GetRankingRound(unsigned short team) override;
    int ChampionAward() override { return 0; }
    int WinAward() override { return 0; }
    int DrawAward() override { return 0; }
    int LoseAward() override { return 0; }
    int GoalAward() override { return 0; }
    int GoldenBootAward() override { return 0; }
    int AssistLeaderAward() override { return 0; }
    int MVPAward() override { return 0; }
    unsigned short GetGoldenBootPlayer() override { return 0; }
    unsigned short GetAssistLeaderPlayer() override { return 0; }
    unsigned short GetMVPPlayer() override { return 0; }
    int GetWeather() override { return WEATHER_FINE; }
    int GetDayNight() override { return 0; }
    std::vector<uint8_t> GetBanInfos() override;
    int GetCLType() const override;
    MatchResult GetMyMatchResult(int) override { return MatchResult{kNoTeam, kNoTeam, -1, -1}; }
    void ResetForTransfer() override {}
    TeamSortItem& GetMyTeamItem() override;
    void SetPlayerScore(const std::vector<unsigned short>& ratings, bool flag) override;
    std::vector<PlayerGoalAssist> GetTeamPlayerInfo(unsigned short team) override;
    int GetTeamRanking(unsigned short team) override;
    int GroupEndRound() override;
    // A season's strategy record is GetStrateygItemForComposeRule().
    int32_t* GetStrateygItemForSingleRule() override { return nullptr; }

    // Builds the next season.
    virtual void InitNextYear() = 0;
    virtual bool IsGradeB() { return m_gradeB; }
    // The career's ruler of a competition; null for a competition it does not play.
    virtual IMatchRuler* GetTypeRuler(CCalendar::MATCH_TYPE type) const = 0;
    virtual int32_t* GetStrateygItemForComposeRule() { return m_strategyItem; }
    // Moves the date to the next match day; false once the season's last day is reached.
    virtual bool GoToNextMatchDay() = 0;
    virtual bool HasMyMatch() = 0;
    // The 104 days of the season, index week * 2 + match day.
    virtual std::vector<CalendarItem> GetCalendarItems() = 0;
    virtual CCalendar::MATCH_TYPE GetCalendarType(MatchDate date) const = 0;
    // The ruler of the current date's competition; null on a day without a match.
    virtual IMatchRuler* GetCurTypeRuler() const = 0;

    // The same questions of one of the season's competitions (GetTypeRuler); a competition the career
    // does not play answers as an empty one.
    std::vector<MatchResult>& GetCurRoundMatchResults(CCalendar::MATCH_TYPE type) {
        IMatchRuler* r = GetTypeRuler(type);
        return r ? r->GetCurRoundMatchResults() : Empty(m_noFixtures);
    }
    std::vector<TeamSortItem>& GetTeamSorted(CCalendar::MATCH_TYPE type) {
        IMatchRuler* r = GetTypeRuler(type);
        return r ? r->GetTeamSorted() : Empty(m_noRows);
    }
    int GetTeamCount(CCalendar::MATCH_TYPE type) {
        IMatchRuler* r = GetTypeRuler(type);
        return r ? r->GetTeamCount() : 0;
    }
    bool IsGrouped(CCalendar::MATCH_TYPE type) {
        IMatchRuler* r = GetTypeRuler(type);
        return r && r->IsGrouped();
    }
    bool IsElimination(CCalendar::MATCH_TYPE type) {
        IMatchRuler* r = GetTypeRuler(type);
        return r && r->IsElimination();
    }

    // The current date and the season's index (0 for a career's first).
    MatchDate GetCurDate() const { return MatchDate{m_week, m_matchDay}; }
    int GetSeason() const { return m_year; }
    CCalendar::MATCH_TYPE GetCurMatchType() const { return GetCalendarType(MatchDate{m_week, m_matchDay}); }
    int GetMatchRound(MatchDate date) const { return m_calendar.GetLeagueRound(date); }
    // The user's league opponents in fixture order; empty without a league.
    std::vector<unsigned short>& GetMyOpponentList();

protected:
    int32_t m_timeType = 0;
    int32_t m_difficult = 0;
    CLeagueRuler* m_leagueRuler = nullptr;
    CCalendar m_calendar;
    int32_t m_week = 0;
    int32_t m_matchDay = MATCH_DAY_FIRST;
    int32_t m_year = 0;
    bool m_gradeB = false;
    int8_t m_ballType = 0;
    bool m_autoSave = true;
    int32_t m_strategyItem[kStrategyWords] = {};

private:
    // The answers of a day without a match: lists that are empty whenever they are handed out.
    template <typename T>
    static std::vector<T>& Empty(std::vector<T>& v) {
        v.clear();
        return v;
    }
    std::vector<MatchResult> m_noFixtures;
    std::vector<PlayerGoalAssist> m_noPlayers;
    std::vector<TeamSortItem> m_noRows;
    std::vector<PlayerCardsInjuryInfo> m_noCards;
    std::vector<unsigned short> m_noOpponents;
    TeamSortItem m_noTeamItem;
};
