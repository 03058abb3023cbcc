// The interface through which the tournament object, the menus, the match code and the careers reach
// the current competition, and the registry that makes a ruler for a competition type.
#pragma once

#include "data/RulerRecords.h"
#include "data/Serialable.h"

#include <cstdint>
#include <vector>

// The knockout tree of a competition: one bit list per knockout round, two bits per fixture (bit 2j:
// the home side of fixture j went through, bit 2j + 1: the away side), then the rulers' closing lists.
using EliminationTree = std::vector<std::vector<bool>>;

// A ruler runs one competition and writes its state into its region of the save file (at most the
// region's room; a longer block is refused by the tournament object). A fixture pair is packed in 32
// bits: home team id low, away team id high.
class IMatchRuler : public ISerialable {
public:
    // Fixtures of the current round (the last round's once all are played), of the round before, of any
    // existing round.
    virtual std::vector<MatchResult>& GetCurRoundMatchResults() = 0;
    virtual std::vector<MatchResult>& GetLastRoundMatchResults() = 0;
    virtual std::vector<MatchResult>& GetRoundMatchResults(int round) = 0;
    // Every fixture of the user's team in the rounds played, in round order.
    virtual std::vector<MatchResult> GetMyResults() = 0;
    virtual std::vector<PlayerGoalAssist>& GetPlayerSorted(SORT_TYPE type) = 0;
    virtual std::vector<TeamSortItem>& GetTeamSorted() = 0;
    // The user's fixture of the current round as (home, away).
    virtual uint32_t GetCurMatch() = 0;
    // The user's fixture as (user's team, opponent) whatever the venue; all bits set without one.
    virtual uint32_t GetCurHomeSwapMatch() = 0;
    virtual bool HasMatch() = 0;
    virtual int GetTeamCount() = 0;
    // Sets the competition up on a ready field of teams.
    virtual void InitTeams(std::vector<unsigned short>& teams, unsigned short userTeam, int type) = 0;
    // Chooses the field of a new competition of the type around the user's team.
    virtual void InitTeams(unsigned short userTeam, int type) = 0;
    // Closes a round in which the user's team does not play.
    virtual void GotoNextRound() = 0;
    // Ends the current round once the user has seen the match's statistics.
    virtual void IncRound() = 0;
    // Takes the user's result and plays out the rest of the round.
    virtual void SetCurMatchRecord(const MatchResult& result) = 0;
    virtual void SetCurMatchStatisticsInfo(const MatchStatisticsInfo& info) = 0;
    virtual void SetCurPlayerCardsInjurInfo(std::vector<PlayerCardsInjuryInfo>& report) = 0;
    virtual std::vector<PlayerCardsInjuryInfo>& GetMyPlayerCardsInjurInfo() = 0;
    virtual bool IsEnd() = 0;
    virtual bool IsGrouped() = 0;
    virtual void SetTimeType(int t) = 0;
    virtual void SetDifficult(int d) = 0;
    virtual void SetBallType(signed char b) = 0;
    virtual void SetAutoSave(bool on) = 0;
    // True for a knockout competition.
    virtual bool GetMatchType() const = 0;
    virtual int GetTimeType() const = 0;
    virtual int GetDifficult() const = 0;
    // The ball chosen for the competition; -1 for none.
    virtual int GetBallType() const = 0;
    virtual bool GetAutoSave() const = 0;
    virtual unsigned short GetMyTeamId() const = 0;
    virtual unsigned short GetCurRound() const = 0;
    virtual unsigned short GetTotalRound() const = 0;
    virtual bool IsElimination() const = 0;
    virtual bool IsWin() const = 0;
    virtual bool IsGameOver() const = 0;
    // The user's team plays the current fixture at home.
    virtual bool IsHomeTeam() = 0;
    // The teams of the first knockout round in fixture order, home then away.
    virtual std::vector<unsigned short> GetEliminationTeams() const = 0;
    virtual EliminationTree GetEliminationTree() const = 0;
    virtual void GetPlayerSorted(std::vector<_OnePlayerScore>& out, SORT_TYPE type) = 0;
    virtual bool IsDraw(const MatchResult& r) = 0;
    virtual std::vector<MoraleEnergy>& GetCpuMoraleEnergy() = 0;
    virtual std::vector<MoraleEnergy>& GetMyMoraleEnergy() = 0;
    // The round in which the team left the competition; -1 while it is in.
    virtual int GetRankingRound(unsigned short team) = 0;
    // Prize money of the careers.
    virtual int ChampionAward() = 0;
    virtual int WinAward() = 0;
    virtual int DrawAward() = 0;
    virtual int LoseAward() = 0;
    virtual int GoalAward() = 0;
    virtual int GoldenBootAward() = 0;
    virtual int AssistLeaderAward() = 0;
    virtual int MVPAward() = 0;
    virtual unsigned short GetGoldenBootPlayer() = 0;
    virtual unsigned short GetAssistLeaderPlayer() = 0;
    virtual unsigned short GetMVPPlayer() = 0;
    virtual int GetWeather() = 0;
    virtual int GetDayNight() = 0;
    // 60 flags: home roster places 0-29, away 30-59; set for a suspended player of the user's fixture.
    virtual std::vector<uint8_t> GetBanInfos() = 0;
    virtual int GetCLType() const = 0;
    virtual bool HasWinTrophy() = 0;
    virtual std::vector<SeasonResultInfo> GetResultInfos() = 0;
    // The user's fixture of a round; all four fields -1 without one.
    virtual MatchResult GetMyMatchResult(int round) = 0;
    virtual void ResetForTransfer() = 0;
    virtual TeamSortItem& GetMyTeamItem() = 0;
    virtual void SetPlayerScore(const std::vector<unsigned short>& ratings, bool flag) = 0;
    virtual std::vector<PlayerGoalAssist> GetTeamPlayerInfo(unsigned short team) = 0;
    // The 0-based place of the team in the standings; -1 without a row.
    virtual int GetTeamRanking(unsigned short team) = 0;
    // The last round of the group stage; -1 without one.
    virtual int GroupEndRound() = 0;
    // The user's strategy record of a single competition (74 words); null in a career season.
    virtual int32_t* GetStrateygItemForSingleRule() = 0;
};

// Makes a new ruler of one competition type; registered by the subsystem that owns the ruler.
using RulerMaker = IMatchRuler* (*)();

namespace RulerRegistry {
// Registers a maker for a type 0-19 in place of the built-in one; null restores the built-in one.
// A type outside 0-19 is a checked contract (ignored in Release).
void Set(int type, RulerMaker maker);
// A new ruler of a type 0-19, or null when none exists (and, in Release, for any other type).
IMatchRuler* Make(int type);
} // namespace RulerRegistry
