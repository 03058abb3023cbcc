// CMatchRuler, the shared engine of every single competition: fixtures, standings, player statistics,
// the user's squad lists and strategy record, the round flow, simulated results and its save block.
// Used by the friendly, league, cup and ladder rulers that derive from it, and by the tests.
#pragma once

#include "data/MatchRuler.h"
#include "data/RulerRecords.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

// A shuffle or draw helper shared by every ruler.
bool RandomSuccess(unsigned short percent);
// Swaps element k with element rand() mod (k + 1) for k = 1 .. n - 1.
void ShuffleTeams(std::vector<unsigned short>& teams);
int GetWeatherRandom(unsigned char fine, unsigned char rain);
int GetDayNightRandom(unsigned char threshold);

class CMatchRuler : public IMatchRuler {
public:
    static constexpr int kStrategyWords = 74;
    static constexpr int kHeadSize = 1 + 4 + 2 + 4 + kStrategyWords * 4;

    CMatchRuler();
    ~CMatchRuler() override = default;

    // Head (type, round, user's team, settings, strategy record); unless onlyHead, the fixtures,
    // standings, player records and the two 150-byte squad images.
    void Save(CStream& stream, bool onlyHead) override;
    // Reads what Save wrote. Ids out of range are dropped or cleared with a log line; false when the
    // counts run past the block.
    bool Load(CStream& stream, bool onlyHead, bool oldFormat) override;

    std::vector<MatchResult>& GetCurRoundMatchResults();
    std::vector<MatchResult>& GetLastRoundMatchResults();
    // Every fixture of the user's team in the rounds played, in round order.
    std::vector<MatchResult> GetMyResults();
    std::vector<MatchResult>& GetRoundMatchResults(int round) { return m_rounds[static_cast<size_t>(round)]; }
    std::vector<TeamSortItem>& GetTeamSorted() { return m_teamSorted; }
    // The user's fixture of the current round as (home, away); (user, other) without one.
    virtual uint32_t GetCurMatch();
    // The user's fixture as (user's team, opponent) whatever the venue; all bits set without one.
    virtual uint32_t GetCurHomeSwapMatch();
    virtual bool HasMatch();
    virtual int GetTeamCount();
    void InitTeams(unsigned short, int) override {}
    void InitTeams(std::vector<unsigned short>& teams, unsigned short myTeam, int type) override;
    virtual void GotoNextRound();
    virtual void IncRound();
    virtual void SetCurMatchRecord(const MatchResult& result);
    virtual void SetCurMatchStatisticsInfo(const MatchStatisticsInfo& info);
    virtual void SetCurPlayerCardsInjurInfo(std::vector<PlayerCardsInjuryInfo>& report);
    std::vector<PlayerCardsInjuryInfo>& GetMyPlayerCardsInjurInfo() { return m_myCardsInjury; }
    virtual bool IsEnd() { return false; }
    virtual bool IsGrouped() { return false; }
    void SetTimeType(int t) { m_timeType = t; }
    void SetDifficult(int d) { m_difficult = d; }
    void SetBallType(signed char b) { m_ballType = b; }
    void SetAutoSave(bool on) override { m_autoSave = on; }
    bool GetMatchType() const { return IsElimination(); }
    int GetTimeType() const { return m_timeType; }
    int GetDifficult() const { return m_difficult; }
    int GetBallType() const override { return m_ballType; }
    bool GetAutoSave() const override { return m_autoSave; }
    unsigned short GetMyTeamId() const { return m_myTeamId; }
    unsigned short GetCurRound() const { return static_cast<unsigned short>(m_curRound); }
    unsigned short GetTotalRound() const { return static_cast<unsigned short>(m_rounds.size()); }
    virtual bool IsElimination() const = 0;
    virtual bool IsWin() const { return false; }
    virtual bool IsGameOver() const { return false; }
    bool IsHomeTeam() override;
    virtual void GetPlayerSorted(std::vector<_OnePlayerScore>& out, SORT_TYPE type);
    static bool IsDraw(const MatchResult& r) { return r.homeGoals == r.awayGoals; }
    std::vector<MoraleEnergy>& GetCpuMoraleEnergy() { return m_cpuMoraleEnergy; }
    std::vector<MoraleEnergy>& GetMyMoraleEnergy() { return m_myMoraleEnergy; }
    virtual int GetRankingRound(unsigned short) { return -1; }
    virtual int GetWeather() { return WEATHER_FINE; }
    virtual int GetDayNight() { return 0; }
    // 60 flags: home roster places 0-29, away 30-59; set for a suspended player of the user's fixture.
    std::vector<uint8_t> GetBanInfos();
    int GetCLType() const { return m_clType; }
    virtual bool HasWinTrophy();
    virtual std::vector<SeasonResultInfo> GetResultInfos();
    MatchResult GetMyMatchResult(int round);
    virtual void ResetForTransfer();
    TeamSortItem& GetMyTeamItem();
    virtual void SetPlayerScore(const std::vector<unsigned short>& ratings, bool flag);
    std::vector<PlayerGoalAssist> GetTeamPlayerInfo(unsigned short team);
    // Sorts the standings first; -1 for a team without a row.
    int GetTeamRanking(unsigned short team);
    virtual int GroupEndRound() { return -1; }
    int32_t* GetStrateygItemForSingleRule() { return m_strategyItem; }

    virtual int GetMyNationalTeamId() const { return 0; }
    virtual void SetCurMatchStatisticsInfo();
    virtual void SetCurMatchRecord();
    virtual void CalcMatchScore(unsigned int round) = 0;
    virtual void SetNextMatchList() = 0;
    virtual void InitMatchRecords(std::vector<unsigned short>& teams) = 0;
    virtual void SortTeamScore();
    virtual void SetRedYellowCards() = 0;
    virtual void SetRandomMatchResult(int fixture);
    void GetCPUTeams(std::set<unsigned short>& out);
    MATCH_RESULT GetLastMyMatchResult();
    // The user's fixture of the current round packed (home low, away high); all bits set without one.
    uint32_t GetMyMatch();

    // Honours of the competition: the user's team's leading player by goals, assists or rating.
    unsigned short GetGoldenBootPlayer();
    unsigned short GetAssistLeaderPlayer();
    unsigned short GetMVPPlayer();
    virtual std::vector<PlayerGoalAssist>& GetPlayerSorted(SORT_TYPE type);

    // The result model of a simulated fixture (d: home ability minus away ability).
    static void GetRandomResult(signed char d, MatchResult& result);
    static int GetWinByDiff(signed char d);
    static int GetLoseGoal();
    static int GetAdditionScore();

    void InitFormationStrategySingleRule();
    void InitTeamSorted(std::vector<unsigned short>& teams);
    void InitPlayerList(const std::vector<unsigned short>& teams);
    void ClearPlayerList() { m_playerList.clear(); }
    void AddPlayer(unsigned short id);
    void SortPlayerList();
    void AddPlayerGoal(unsigned short id);
    void AddPlayerAssist(unsigned short id);
    void AddPlayerYellow(unsigned short id);
    void AddPlayerRed(unsigned short id);
    // A starter (roster places 1-10) to credit with a simulated goal or assist; 0xFFFF when none fits.
    static unsigned short GetGoalPlayer(unsigned short team);
    static unsigned short GetAssistPlayer(unsigned short team);
    // The record of a player, or null when the list (sorted by id) has none.
    PlayerGoalAssist* FindPlayer(unsigned short id);
    std::vector<PlayerGoalAssist>& GetPlayerList() { return m_playerList; }

    void InitMyTeamEnergy();
    // The morale after the user's last result: one draw d of 0-99 against the pair (up, down).
    static int GetMorale(int morale, MATCH_RESULT r);
    void AddTeamYellowCards(unsigned short team, int n);
    void AddTeamRedCards(unsigned short team, int n);
    void ApplayYellowCardToPlayer(unsigned short team, int n);
    void ApplayRedCardToPlayer(unsigned short team, int n);
    static void GetYelloCardCounts(int& home, int& away);
    static void GetRedCardCounts(int& home, int& away);
    void CalcYellowCards();
    void ClearLastRedYellowCards(bool all);
    void ClearMyCardsInjuryInfos();
    int GetYellowCardsForBan() const { return m_yellowCardsForBan; }

    // The team's roster ids in slot order, empty slots left out; empty for an id that is no team.
    static std::vector<uint16_t> Roster(int team);

protected:
    // The index of the user's fixture in a round; -1 without one.
    int FindMyFixture(unsigned int round) const;
    void ApplyCardToPlayers(unsigned short team, int n, bool red);

    int32_t m_clType = 0;
    uint32_t m_curRound = 0;
    uint16_t m_myTeamId = kNoTeam;
    int32_t m_timeType = 0;
    int32_t m_difficult = 0;
    int8_t m_ballType = -1;
    bool m_autoSave = true;
    int32_t m_yellowCardsForBan = 2;
    std::vector<std::vector<MatchResult>> m_rounds;
    std::vector<TeamSortItem> m_teamSorted;
    std::vector<PlayerGoalAssist> m_playerList;
    std::vector<MoraleEnergy> m_cpuMoraleEnergy;
    std::vector<MoraleEnergy> m_myMoraleEnergy;
    std::vector<PlayerCardsInjuryInfo> m_myCardsInjury;
    TeamSortItem m_emptyTeamItem;
    int32_t m_strategyItem[kStrategyWords];
};
