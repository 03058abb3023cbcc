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

    std::vector<MatchResult>& GetCurRoundMatchResults() override;
    std::vector<MatchResult>& GetLastRoundMatchResults() override;
    std::vector<MatchResult> GetMyResults() override;
    // No bound check: callers pass an existing round.
    std::vector<MatchResult>& GetRoundMatchResults(int round) override { return m_rounds[static_cast<size_t>(round)]; }
    std::vector<TeamSortItem>& GetTeamSorted() override { return m_teamSorted; }
    // (user, other) without a fixture: other is 1 - user for ids 0 and 1, else 0.
    uint32_t GetCurMatch() override;
    uint32_t GetCurHomeSwapMatch() override;
    bool HasMatch() override;
    int GetTeamCount() override;
    void InitTeams(unsigned short, int) override {}
    void InitTeams(std::vector<unsigned short>& teams, unsigned short myTeam, int type) override;
    void GotoNextRound() override;
    void IncRound() override;
    void SetCurMatchRecord(const MatchResult& result) override;
    void SetCurMatchStatisticsInfo(const MatchStatisticsInfo& info) override;
    void SetCurPlayerCardsInjurInfo(std::vector<PlayerCardsInjuryInfo>& report) override;
    std::vector<PlayerCardsInjuryInfo>& GetMyPlayerCardsInjurInfo() override { return m_myCardsInjury; }
    bool IsEnd() override { return false; }
    bool IsGrouped() override { return false; }
    void SetTimeType(int t) override { m_timeType = t; }
    void SetDifficult(int d) override { m_difficult = d; }
    void SetBallType(signed char b) override { m_ballType = b; }
    void SetAutoSave(bool on) override { m_autoSave = on; }
    bool GetMatchType() const override { return IsElimination(); }
    int GetTimeType() const override { return m_timeType; }
    int GetDifficult() const override { return m_difficult; }
    int GetBallType() const override { return m_ballType; }
    bool GetAutoSave() const override { return m_autoSave; }
    unsigned short GetMyTeamId() const override { return m_myTeamId; }
    unsigned short GetCurRound() const override { return static_cast<unsigned short>(m_curRound); }
    unsigned short GetTotalRound() const override { return static_cast<unsigned short>(m_rounds.size()); }
    bool IsWin() const override { return false; }
    bool IsGameOver() const override { return false; }
    bool IsHomeTeam() override;
    std::vector<unsigned short> GetEliminationTeams() const override { return {}; }
    EliminationTree GetEliminationTree() const override { return {}; }
    void GetPlayerSorted(std::vector<_OnePlayerScore>& out, SORT_TYPE type) override;
    bool IsDraw(const MatchResult& r) override { return r.homeGoals == r.awayGoals; }
    std::vector<MoraleEnergy>& GetCpuMoraleEnergy() override { return m_cpuMoraleEnergy; }
    std::vector<MoraleEnergy>& GetMyMoraleEnergy() override { return m_myMoraleEnergy; }
    int GetRankingRound(unsigned short) override { return -1; }
    // Prize money is set by the rulers the careers use.
    int ChampionAward() override { return 0; }
    int WinAward() override { return 0; }
    int DrawAward() override { return 0; }
    int LoseAward() override { return 0; }
    int GoalAward() override { return 0; }
    int GoldenBootAward() override { return 0; }
    int AssistLeaderAward() override { return 0; }
    int MVPAward() override { return 0; }
    int GetWeather() override { return WEATHER_FINE; }
    int GetDayNight() override { return 0; }
    std::vector<uint8_t> GetBanInfos() override;
    int GetCLType() const override { return m_clType; }
    bool HasWinTrophy() override;
    std::vector<SeasonResultInfo> GetResultInfos() override;
    MatchResult GetMyMatchResult(int round) override;
    void ResetForTransfer() override;
    TeamSortItem& GetMyTeamItem() override;
    void SetPlayerScore(const std::vector<unsigned short>& ratings, bool flag) override;
    std::vector<PlayerGoalAssist> GetTeamPlayerInfo(unsigned short team) override;
    // Sorts the standings first.
    int GetTeamRanking(unsigned short team) override;
    // The team's 1-based place in the standings (sorted first); -1 without a row.
    int GetTablePlace(unsigned short team);
    int GroupEndRound() override { return -1; }
    int32_t* GetStrateygItemForSingleRule() override { return m_strategyItem; }

    virtual int GetMyNationalTeamId() const { return 0; }
    virtual void SetCurMatchStatisticsInfo();
    virtual void SetCurMatchRecord();
    virtual void CalcMatchScore(unsigned int round) = 0;
    virtual void SetNextMatchList() = 0;
    virtual void InitMatchRecords(std::vector<unsigned short>& teams) = 0;
    virtual void SortTeamScore();
    virtual void SetRedYellowCards() = 0;
    virtual void SetRandomMatchResult(int fixture);
    virtual void GetCPUTeams(std::set<unsigned short>& out);
    virtual MATCH_RESULT GetLastMyMatchResult();
    // The user's fixture of the current round packed (home low, away high); all bits set without one.
    virtual uint32_t GetMyMatch();

    // Honours of the competition: the user's team's leading player by goals, assists or rating.
    unsigned short GetGoldenBootPlayer() override;
    unsigned short GetAssistLeaderPlayer() override;
    unsigned short GetMVPPlayer() override;
    std::vector<PlayerGoalAssist>& GetPlayerSorted(SORT_TYPE type) override;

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
    // The index in m_rounds of the round being played out (the user's and the computer's fixtures,
    // simulated results and their statistics, and the round a loaded block may stand at): the current
    // round, unless a ruler reuses its rounds.
    virtual uint32_t PlayedRoundIndex() const { return m_curRound; }
    // The index of the user's fixture in a round; -1 without one.
    int FindMyFixture(unsigned int round) const;
    // The team's result in a fixture it played: drawn on equal goals, won when its side scored more.
    static MATCH_RESULT OutcomeFor(const MatchResult& m, uint16_t team);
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
    // The answer of the fixture queries without a round: empty whenever it is handed out.
    std::vector<MatchResult>& NoFixtures();
    std::vector<MatchResult> m_noFixtures;
    int32_t m_strategyItem[kStrategyWords];
};
