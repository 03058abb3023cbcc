// CChampionRuler, the clubs' champions' cup: 32 European clubs in eight groups of four playing home and
// away, two-legged ties from the round of 16 to the semi-finals and a single final. Made by the ruler
// table for type 1; the two careers own one each for their seasons.
#pragma once

#include "data/MatchRulerBase.h"

#include <cstdint>
#include <set>
#include <vector>

// Played to its end with computer results by closing rounds (GotoNextRound) until GetCurRound() ==
// GetTotalRound() (13): six group match days in random order, the round of 16, quarter-finals and
// semi-finals in two legs each (more away goals decide a level aggregate), then the final, whose winner
// is the champion. The saved block is the base's.
class CChampionRuler : public CMatchRuler {
public:
    static constexpr int kRoundCount = 13;

    CChampionRuler() = default;
    ~CChampionRuler() override = default;

    // The winner of tie j over the previous round (first leg) and the current round (second leg); kNoTeam
    // when the tie is level on aggregate and away goals or does not exist.
    unsigned short GetWinTeamId(int tie) const;
    // The clubs of a league type (6-11) that may enter; empty for other types.
    static std::set<unsigned short> GetCandidateTeamsForClubChampion(int leagueType);
    // The 32 clubs of the cup around the user's club, in group order (a non-European club gets no place).
    static std::vector<unsigned short> GetEuroChampionTeamsWithMyId(unsigned short userTeam);
    // The same for the created-footballer career, whose league candidates are each league's first six
    // clubs.
    static std::vector<unsigned short> GetLegendChampionTeamsWithMyId(unsigned short userTeam);
    // Scratch result of the last GetRankingRound: -1 when the team was not in the cup, 0 when it was.
    int TeamFound() const { return m_teamFound; }

    // The base block; the suspension threshold follows from the round (three yellow cards up to the
    // group stage's last round, two after it).
    bool Load(CStream& stream, bool onlyHead, bool oldFormat) override;
    // Type 1 builds the European field, 19 the created-footballer career's; the type is 1 either way.
    void InitTeams(unsigned short userTeam, int type) override;
    using CMatchRuler::InitTeams;
    bool IsGrouped() override { return !IsElimination(); }
    // True for a match that must produce a winner: second legs and the final.
    bool GetMatchType() const override;
    bool IsElimination() const override { return m_curRound > 5; }
    bool IsWin() const override;
    bool IsGameOver() const override;
    std::vector<unsigned short> GetEliminationTeams() const override;
    // The round of 16, quarter-final and semi-final ties (two bits each: the first leg's home side went
    // through, its away side went through), the final (home won, away won), then one bit: IsWin().
    EliminationTree GetEliminationTree() const override;
    // In a second leg: the user's tie stands level on aggregate and away goals with this result.
    bool IsDraw(const MatchResult& r) override;
    int GetRankingRound(unsigned short team) override;
    int ChampionAward() override { return 5000; }
    int WinAward() override { return 100; }
    int DrawAward() override { return 50; }
    int GoalAward() override { return 30; }
    int GoldenBootAward() override { return 300; }
    int AssistLeaderAward() override { return 300; }
    int MVPAward() override { return 300; }
    int GetWeather() override;
    int GetDayNight() override;
    int GroupEndRound() override { return 5; }
    void CalcMatchScore(unsigned int round) override;
    void SetNextMatchList() override;
    void InitMatchRecords(std::vector<unsigned short>& teams) override;
    void SortTeamScore() override;
    void SetRedYellowCards() override;
    void SetRandomMatchResult(int fixture) override;

private:
    int32_t m_teamFound = -1;
};
