// CLeagueCupRuler: the careers' domestic league cup (competition type 27), a single-match knockout of 32
// clubs in five rounds. Owned by the careers; MakeBuiltInRuler(27) makes one for the tools.
#pragma once

#include "data/MatchRulerBase.h"

// Started with the base's InitTeams(list of at least 32 clubs, user's team, 27): round 0 pairs clubs 2k
// (home) and 2k + 1; each round's winners fill the next. Played to its end when GetCurRound() ==
// GetTotalRound() (5); the winner of the final (round 4) is the champion.
class CLeagueCupRuler : public CMatchRuler {
public:
    static constexpr int kClubs = 32;
    static constexpr int kRounds = 5;

    bool IsGrouped() override { return true; }
    bool IsElimination() const override { return true; }
    // Decided and the user's club won the final.
    bool IsWin() const override;
    // The cup itself never reports the user's club out; HasMatch tells whether it plays this round.
    bool IsGameOver() const override { return false; }
    std::vector<unsigned short> GetEliminationTeams() const override;
    EliminationTree GetEliminationTree() const override;
    // The number of rounds for the user's club when it won; otherwise the last round the club reached.
    int GetRankingRound(unsigned short team) override;
    int ChampionAward() override { return 2000; }
    int WinAward() override { return 40; }
    int DrawAward() override { return 20; }
    int GoalAward() override { return 15; }
    int GoldenBootAward() override { return 250; }
    int AssistLeaderAward() override { return 250; }
    int MVPAward() override { return 250; }
    // Sorts the standings by id and adds the round: a win 3 points, a draw only goals.
    void CalcMatchScore(unsigned int round) override;
    void SetNextMatchList() override;
    // Rounds of 16, 8, 4, 2 and 1 fixtures, the first filled from the list; none with fewer than 32 clubs.
    void InitMatchRecords(std::vector<unsigned short>& teams) override;
    void SortTeamScore() override;
    void SetRedYellowCards() override;
    // Never a draw: the stronger side gets one more goal.
    void SetRandomMatchResult(int fixture) override;
};
