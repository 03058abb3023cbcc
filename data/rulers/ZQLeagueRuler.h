// CZQLeagueRuler, the online ladder (competition type 17): the user's club meets every club of the
// database once per cycle of 323 rounds, always at home, and earns ladder points for the online ranking.
// Made by the built-in ruler table; read by the ladder menus and the online league component.
#pragma once

#include "data/MatchRulerBase.h"
#include "data/rulers/LadderMatchReport.h"

#include <cstdint>
#include <set>
#include <vector>

class CStream;

#pragma pack(push, 1)

// One row of the online ranking: 0 rank (0: empty row), 4 name (zero-terminated), 20 score, 24 team id,
// 28 short country text (zero-terminated). Filled by the online league component.
struct stZQRankingItem {
    int32_t rank = 0;
    char name[16] = {};
    int32_t score = 0;
    int32_t teamId = 0;
    char country[4] = {};
};

// The user's last ladder match for the statistics screen: 0 user's team, 2 its goals (the home side's),
// 4 home statistics block, 28 opponent, 30 opponent's goals, 32 away statistics block.
struct ZQLastMatch {
    uint16_t myTeam = 0;
    uint16_t myGoals = 0;
    uint8_t homeStatistics[ILadderMatchReport::kStatisticsSize] = {};
    uint16_t opponent = 0;
    uint16_t opponentGoals = 0;
    uint8_t awayStatistics[ILadderMatchReport::kStatisticsSize] = {};
};

#pragma pack(pop)

static_assert(sizeof(stZQRankingItem) == 32 && sizeof(ZQLastMatch) == 56);

// Round r of a cycle holds one fixture: the user's club at home against opponent r. Every round index
// is taken modulo 323, so m_curRound keeps counting across cycles (323, 646, ...); when a cycle ends
// IncRound draws the next one. The order puts one of the 64 strongest clubs after every four others.
// Points: a win 5 + the user's goals, a draw 3 + goals, a defeat the goals alone; they wait in the
// ladder's score until the ranking menu submits them.
//
// The ladder has no end. Played "to its end" means one full cycle: 323 closed rounds (GotoNextRound,
// or the user's SetCurMatchRecord + IncRound), after which GetCurRound() == GetTotalRound() == 323 and
// the next cycle is already drawn. The opponent list is not saved: after Load it stays empty until the
// next cycle is drawn, the opponents living on as the away sides of the rounds.
class CZQLeagueRuler : public CMatchRuler {
public:
    static constexpr unsigned short kFirstClub = 83;
    static constexpr unsigned short kLastClub = 405;
    static constexpr uint32_t kCycle = kLastClub - kFirstClub + 1;
    static constexpr size_t kStrongClubs = kCycle / 5;
    static constexpr int kReservedSize = 36;
    static constexpr int kRankingRows = 11;
    // The tail after the base block: reserved bytes, score, last match, ranking rows.
    static constexpr int kTailSize = kReservedSize + 4 + static_cast<int>(sizeof(ZQLastMatch)) +
                                     kRankingRows * static_cast<int>(sizeof(stZQRankingItem));

    CZQLeagueRuler();
    ~CZQLeagueRuler() override = default;

    static IMatchRuler* Make() { return new CZQLeagueRuler(); }

    // The base block, then (unless onlyHead) the 448-byte tail.
    void Save(CStream& s, bool onlyHead) override;
    // Refuses a full block whose rounds are not one cycle's.
    bool Load(CStream& s, bool onlyHead, bool oldFormat) override;

    std::vector<MatchResult>& GetCurRoundMatchResults() override;
    // Round 0 while the ladder is at round 0, else the round before the current one.
    std::vector<MatchResult>& GetLastRoundMatchResults() override;
    // The user's fixtures of the current cycle's rounds before the current one.
    std::vector<MatchResult> GetMyResults() override;
    // The current fixture packed (home low, away high); all bits set without one.
    uint32_t GetCurMatch() override { return GetMyMatch(); }
    // Starts the ladder: strategy record reset, the first cycle drawn, morale drawn.
    void InitTeams(unsigned short userTeam, int type) override;
    // The base's round end; draws the next cycle when one has ended.
    void IncRound() override;
    // Stores the user's result over the current fixture, scores it, redraws morale and keeps the match
    // for the statistics screen. The round is closed by IncRound.
    void SetCurMatchRecord(const MatchResult& result) override;
    using CMatchRuler::SetCurMatchRecord;
    void SetCurMatchStatisticsInfo(const MatchStatisticsInfo&) override {}
    using CMatchRuler::SetCurMatchStatisticsInfo;
    void SetCurPlayerCardsInjurInfo(std::vector<PlayerCardsInjuryInfo>&) override {}
    bool IsElimination() const override { return false; }
    void SetPlayerScore(const std::vector<unsigned short>&, bool) override {}
    // Adds the current fixture's ladder points (the argument is not used).
    void CalcMatchScore(unsigned int round) override;
    void SetNextMatchList() override {}
    // One round per opponent: the user's club at home.
    void InitMatchRecords(std::vector<unsigned short>& opponents) override;
    void SetRedYellowCards() override {}
    // The base's squad update; the ladder keeps no player records, so none are added for newcomers
    // (they would outgrow the ladder's room in the save file).
    void ResetForTransfer() override;
    MATCH_RESULT GetLastMyMatchResult() override;

    std::vector<unsigned short>& GetMyOpponentList() { return m_opponents; }
    // The fixture of every round of the cycle, round 0 first.
    std::vector<MatchResult> GetMatchResults() const;
    // The user's squad with new morale values 0-4, padded to 30 entries.
    void RandomMoraleEnergy();
    // The user's club changes: the home side of the current and every later round of the cycle, and
    // its morale is redrawn. Earlier rounds keep the old club.
    void SetMyTeamId(unsigned short team);
    static bool TeamAbilityComp(unsigned short a, unsigned short b);

    // Points not yet submitted; the ranking menu clears them after a successful submission.
    int GetScore() const { return m_score; }
    void ResetScore() { m_score = 0; }
    // Puts points in waiting as matches would have earned them (the tools start from a known figure).
    void SetScore(int score) { m_score = score < 0 ? 0 : score; }
    // Rows 0-9: the ranking page last fetched; row 10: the user's own row.
    stZQRankingItem* GetRankingRows() { return m_rankingRows; }
    const ZQLastMatch& GetLastMatch() const { return m_lastMatch; }
    // The match whose sides SetCurMatchRecord copies; without one the stored result gives the teams and
    // goals and the statistics blocks stay clear.
    void SetMatchReport(const ILadderMatchReport* report) { m_report = report; }

protected:
    // The base plays out (simulates, scores, credits) the current round of the cycle.
    uint32_t PlayedRoundIndex() const override { return CycleRound(); }

private:
    // The index of the current round within its cycle.
    uint32_t CycleRound() const { return m_curRound % kCycle; }
    std::vector<MatchResult>* Round(uint32_t index);
    // The user's fixture in a round of the cycle; null without one.
    MatchResult* MyFixture(uint32_t index);
    // Draws the opponents of a new cycle, builds its rounds and redraws morale.
    void DrawCycle();

    std::vector<unsigned short> m_opponents;
    uint8_t m_reservedBlock[kReservedSize] = {};
    stZQRankingItem m_rankingRows[kRankingRows] = {};
    int32_t m_score = 0;
    ZQLastMatch m_lastMatch;
    const ILadderMatchReport* m_report = nullptr;
};
