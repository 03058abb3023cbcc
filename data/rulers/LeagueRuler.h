// CLeagueRuler: a national league as a double round-robin season, with promotion and relegation between
// the two divisions of types 6-10. Made for competition types 6-13, 15 and 16; held by the careers.
#pragma once

#include "data/MatchRulerBase.h"

#include <cstdint>
#include <set>
#include <vector>

// A team changing division at the end of the season, with its points.
struct GradeItem {
    uint16_t teamId = kNoTeam;
    uint16_t points = 0;
};

// Set up with InitWithTrue (national leagues; the tournament object reaches it through
// InitTeams(team, type)) or InitTeams(list, team, type) (type 16, the careers). A season is played out
// when GetCurRound() == GetTotalRound() (IsLastRound); then GetGameRanked() gives the user's outcome,
// GetUpDownGradeItems() the four teams changing division, and SameGrade(), Upgrade() or Degrade() (for
// outcome 2, 0, 1) starts the next season; outcome 3 ends the league career.
//
// The one-division leagues have no lower division: in types 11-13 and 15, which hold every club of their
// country, nobody changes: the last two rows are listed both as going down (entries 0, 1) and coming
// back (2, 3) and the next season keeps the same clubs. In type 16 the last two nations make way for
// two nations drawn from those outside the league.
class CLeagueRuler : public CMatchRuler {
public:
    // Season outcomes of GetGameRanked.
    enum { kPromoted = 0, kRelegated = 1, kStays = 2, kCareerEnds = 3 };

    // Head: grade-B flag, season, game-over flag (1 byte each), then the base block.
    void Save(CStream& stream, bool onlyHead) override;
    bool Load(CStream& stream, bool onlyHead, bool oldFormat) override;
    // Base set-up of a season on the list; counts one more season.
    void InitTeams(std::vector<unsigned short>& teams, unsigned short myTeam, int type) override;
    // The first season of a national league (InitWithTrue) for types 6-13 and 15; nothing otherwise.
    void InitTeams(unsigned short myTeam, int type) override;
    bool IsElimination() const override { return false; }
    // Played out and the user's team heads the table (sorts the standings).
    bool IsWin() const override;
    bool IsGameOver() const override { return m_gameOver; }
    // The team's 1-based table position; -1 without a row.
    int GetRankingRound(unsigned short team) override;
    int ChampionAward() override { return IsSmall() ? 1000 : 2000; }
    int WinAward() override { return IsSmall() ? 30 : 50; }
    int DrawAward() override { return IsSmall() ? 10 : 30; }
    int GoalAward() override { return IsSmall() ? 10 : 20; }
    int GoldenBootAward() override { return IsSmall() ? 150 : 250; }
    int AssistLeaderAward() override { return IsSmall() ? 150 : 250; }
    int MVPAward() override { return IsSmall() ? 150 : 250; }
    int GetWeather() override;
    int GetDayNight() override { return GetDayNightRandom(40); }
    // Grade A only: the title when won, then the user's team's individual honours once played out.
    std::vector<SeasonResultInfo> GetResultInfos() override;
    void CalcMatchScore(unsigned int round) override;
    void SetNextMatchList() override {}
    // The generated schedule for the list's size; no rounds for a size without one.
    void InitMatchRecords(std::vector<unsigned short>& teams) override;
    // By team id before the first match, by the standings order afterwards.
    void SortTeamScore() override;
    // Cards of the round's computer fixtures: yellow cards to twelve teams (seven in a 12-team league),
    // a red card to three (two).
    void SetRedYellowCards() override;
    virtual bool IsLastRound() const { return m_curRound >= m_rounds.size(); }
    virtual bool IsGradeB() { return m_gradeB; }

    void InitWithTrue(unsigned short myTeam, int type);
    void InitRealMatchRecords();
    std::vector<unsigned short>& GetMyOpponentList();
    int GetGameRanked();
    // Rebuilt at each call: entries 0, 1 go down (or come down), 2, 3 go up (or come up).
    std::vector<GradeItem>& GetUpDownGradeItems();
    void SameGrade();
    void Upgrade();
    void Degrade();
    static bool IsInGradeA(unsigned short team, int type);
    void ApplyYellowCardsToPlayer(int n, std::set<unsigned short>& teams);
    void ApplyRedCardsToPlayer(std::set<unsigned short>& teams);

    int GetSeason() const { return m_season; }

private:
    bool IsSmall() const { return m_teamSorted.size() == 12; }
    bool HasSecondDivision() const { return m_clType >= 6 && m_clType <= 10; }
    std::vector<unsigned short> SeasonTeams() const;
    // Both division ranges (type 16: every nation) less the teams of this season, ascending.
    std::vector<unsigned short> OtherTeams() const;
    void EnsureGradeItems();
    // The user's team leaves grade A (down) or grade B with the stated teams.
    void ChangeDivision(bool down);
    void StartSeason(std::vector<unsigned short> teams);

    std::vector<unsigned short> m_myOpponents;
    std::vector<GradeItem> m_gradeItems;
    bool m_gameOver = false;
    bool m_gradeB = false;
    int32_t m_season = 0;
};
