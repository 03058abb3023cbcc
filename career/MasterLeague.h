// CMasterLeague, the club-management career (competition type 18): seasons of league, league cup and
// champions' cup, money, the transfer queue, promotion and relegation, and the season records. Used by
// the tournament object (through the ruler registry), the career screens and the competition tool.
#pragma once

#include "career/CareerCommon.h"
#include "data/CareerSeason.h"
#include "data/rulers/ComposeMatchRuler.h"
#include "data/rulers/LeagueRuler.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class CChampionRuler;
class CLeagueCupRuler;

// One purchase of the last transfer run: the player and 1 (bought).
struct TransferItem {
    uint16_t playerId = kNoPlayer;
    uint8_t result = 0;
};

// A career starts in grade B (12 clubs) with 500 money; the user's club plays the league, the 32-club
// league cup of both divisions and, after a top-four grade-A season of one of the leagues 6-13, the
// champions' cup. Each calendar day the hub closes the day's round (the user's match through
// SetCurMatchRecord ... IncRound, otherwise GotoNextRound) and calls GoToNextMatchDay; when that returns
// false the season is over: GetGameRanked, GetUpDownGradeItems, then SameGrade, Degrade or Upgrade
// (verdict 3 ends the career).
//
// Season records: the career keeps the last kKeptSeasons seasons. With s the current season, the first
// kept season is f = max(0, s - 19) and season k lives at position k - f of the year records and of the
// per-season player lists; starting a season beyond the twentieth drops the oldest of each.
class CMasterLeague : public CComposeMatchRuler, public ICareerSeason {
public:
    static constexpr int kType = 18;
    static constexpr int kKeptSeasons = CareerCommon::kKeptSeasons;
    static constexpr int kQueuePlaces = 10;
    static constexpr int kSquadLimit = 30;
    static constexpr int kStartMoney = 500;
    // GetGameRanked's verdicts.
    enum { kPromotion = 0, kRelegation = 1, kSameGrade = 2, kGameOver = 3 };

    CMasterLeague();
    ~CMasterLeague() override;

    // --- record, start and save block ---
    // Starts a career for the club in the league of its team group.
    void InitTeams(unsigned short team, int type) override;
    using CComposeMatchRuler::InitTeams;
    // Starts a new career in league type 6-15 for the club. False (logged, nothing changed) for another
    // type or when the club draws cannot be made.
    bool Init(int leagueType, unsigned short team);
    // The block: header, strategy record, the three competitions; unless onlyHead the squad records, the
    // queue (10 places), 20 year records and 20 seasons of 30 player records.
    void Save(CStream& stream, bool onlyHead) override;
    // False for a short or inconsistent block (league type outside 6-15, a date outside the season, a
    // negative season, more than 30 squad records, an unknown club).
    bool Load(CStream& stream, bool onlyHead, bool oldFormat) override;
    unsigned short GetMyTeamId() const override { return m_myTeamId; }
    int GetCLType() const override { return kType; }
    bool IsGameOver() const override { return m_isGameOver; }
    bool IsEnd() override { return false; }
    // Stores the grade and points the calendar at its table.
    void SetGradeB(bool gradeB);
    void SetTimeType(int t) override;
    void SetDifficult(int d) override;
    void SetBallType(signed char b) override;
    void SetAutoSave(bool on) override;
    int32_t* GetStrateygItemForComposeRule() override { return m_strategyItem; }
    int GetLeagueType() const { return m_clType; }
    int GetMoney() const { return m_money; }
    // Adds to the money (the debug menu's shortcut).
    void AddMoney(int amount) { m_money += amount; }
    bool InChampionsCup() const { return m_inChampionsCup; }

    // --- season flow ---
    IMatchRuler* GetTypeRuler(CCalendar::MATCH_TYPE type) const override;
    IMatchRuler* GetTypeRuler(int matchType) const override;
    IMatchRuler* GetCurTypeRuler() const override;
    // Friendly and national-team days read as no match.
    CCalendar::MATCH_TYPE GetCalendarType(MatchDate date) const override;
    bool HasMatch() override;
    bool HasMatch(CCalendar::MATCH_TYPE type);
    bool HasMyMatch() override;
    unsigned short GetCurRound() const override;
    std::vector<CalendarItem> GetCalendarItems() override;
    // Runs the transfer queue, then moves the date unless the user's match of today is unplayed; false
    // (the date kept) on the season's last day.
    bool GoToNextMatchDay() override;
    uint32_t GetCurMatch() override;
    std::vector<MatchResult>& GetCurRoundMatchResults() override;
    using CComposeMatchRuler::GetCurRoundMatchResults;
    using CComposeMatchRuler::GetTeamSorted;
    using CComposeMatchRuler::GetTeamCount;
    using CComposeMatchRuler::IsElimination;
    using CComposeMatchRuler::IsGrouped;
    int GetCurRoundMatchCount();
    std::vector<MoraleEnergy>& GetMyMoraleEnergy() override;
    std::vector<MoraleEnergy>& GetCpuMoraleEnergy() override;
    bool IsHomeTeam() override;
    void IncRound() override;
    void GotoNextRound() override;
    // Books the user's result: the competition, the season record and the prize money.
    void SetCurMatchRecord(const MatchResult& result) override;
    // Counts the goals and assists of the user's players.
    void SetCurMatchStatisticsInfo(const MatchStatisticsInfo& info) override;
    // Running average of the user's players' ratings (home side's 30 places first, in hundredths).
    void SetPlayerScore(const std::vector<unsigned short>& ratings, bool flag) override;
    // Appends the competition's best 20 by the sort key to out (not cleared).
    void GetPlayerSorted(std::vector<_OnePlayerScore>& out, CCalendar::MATCH_TYPE type, SORT_TYPE sort);
    using CComposeMatchRuler::GetPlayerSorted;
    int GetWeather() override;
    int GetDayNight() override;
    bool HasWinTrophy() override;
    // The honours of the three competitions, each stamped with the season.
    std::vector<SeasonResultInfo> GetResultInfos() override;
    // The summary of a kept season; the padding record (team id 0xFFFF) for any other.
    TeamSortItemEx GetYearRecrods(int season) const;
    // The player records of a kept season (the current one: the squad's); an empty list for any other.
    const std::vector<PlayerGoalAssist>* GetPlayerYearRecord(int season) const;
    // The first season whose records are kept.
    int FirstKeptSeason() const { return CareerCommon::FirstKept(m_year); }
    const std::vector<PlayerGoalAssist>& GetPlayerRecords() const { return m_playerRecords; }
    int GetRatedMatchCount() const { return m_ratedMatchCount; }

    // --- season end ---
    // The finished season's verdict (kPromotion ... kGameOver); kGameOver also ends the career.
    int GetGameRanked();
    // The four clubs changing division (0, 1 leave grade A; 2, 3 leave grade B), rebuilt at each call.
    std::vector<GradeItem>* GetUpDownGradeItems();
    // Each builds the next season (in the same division, grade B, grade A) when its block fits the
    // room the save keeps for the career; otherwise false, a log line, and the finished season kept
    // whole as it was.
    bool SameGrade() { return BuildNextSeason(m_gradeB); }
    bool Degrade() { return BuildNextSeason(true); }
    bool Upgrade() { return BuildNextSeason(false); }
    void InitNextYear() override { BuildNextSeason(m_gradeB); }
    // The size in bytes of the whole block as Save writes it now.
    int BlockSize();
    // The room the block may take: the save file's room for the careers' state, unless narrowed.
    int GetSaveRoom() const { return m_saveRoom; }
    void SetSaveRoom(int bytes) { m_saveRoom = bytes; }

    // --- money and transfers ---
    // Queues a purchase; false for a queued id or a full queue (10).
    bool AddTodoTransfer(uint16_t id);
    bool IsInTodoTransfer(uint16_t id) const;
    // No further purchase can be queued: squad and queue make 30, or the queue's 10 places are taken.
    bool IsTodoTransferTeamFull() const;
    // The value of the queued players; the money less that.
    int GetUsedMoney() const;
    int GetLeftMoney() const { return m_money - GetUsedMoney(); }
    const std::vector<uint16_t>& GetTodoTransfers() const { return m_todoTransfers; }
    const std::vector<TransferItem>& GetTransferResults() const { return m_transferResults; }
    // Why the transfer screens refuse a purchase or a release: the text id of the message shown.
    enum TransferRefusal { kTransferAllowed = 0, kTooLittleMoney = 1638, kClubAtMinimum = 1639, kSquadFull = 1640 };
    // The checks of queuing a purchase of the seller's player, in this order: a player not in the
    // seller's roster, or the seller the user's own club (kSquadFull); his value not below the money
    // left (kTooLittleMoney); the seller left with fewer than 16 once this one and its players already
    // queued go (kClubAtMinimum); the user's squad and queue at 30, the queue's places taken or the
    // player queued already (kSquadFull).
    int CheckPurchase(int seller, uint16_t id) const;
    // Queues the purchase when CheckPurchase allows it; its answer. Only the queue changes.
    int QueuePurchase(int seller, uint16_t id);
    // The checks of releasing one of the user's players: the money left not above half his value
    // (kTooLittleMoney); a squad of 16 or fewer, or a player outside the squad (kClubAtMinimum).
    int CheckRelease(uint16_t id) const;
    // Releases a player of the user's club to the free players for half his value (rounded down).
    // False, with money and squad unchanged, for a player who is not in the user's club.
    bool ReleasePlayer(uint16_t id);
    // Buys the queued players, each at random by the club's ability and only while the money is there;
    // a purchase the squads refuse is not made. Records the purchases made; empties the queue.
    void DoTransfer();
    void ResetForTransfer() override;
    // A player's value: the database record's market value.
    static int PlayerValue(uint16_t id);

private:
    IMatchRuler* Ruler(int matchType) const;
    // The current season's summary (always kept).
    TeamSortItemEx& SeasonRecord();
    void RefreshRanks(TeamSortItemEx& record);
    void RefreshRank(CCalendar::MATCH_TYPE type);
    void ResetPlayerRecords();
    // The twelve grade-B clubs of a new career and the spare pool; false when the pool runs dry.
    bool GetGradeBTeam(int leagueType, unsigned short team, std::vector<uint16_t>& out);
    void InitChampionTeams(bool afterSeason);
    void SwitchGradeABTeams(std::vector<uint16_t>& all, std::vector<uint16_t>& league);
    bool BuildNextSeason(bool gradeB);
    // Moves the career on to the next season in place (records kept, divisions switched, draws made).
    void StartNextSeason();

    std::unique_ptr<CLeagueRuler> m_pLeague;
    std::unique_ptr<CLeagueCupRuler> m_pLeagueCupRuler;
    std::unique_ptr<CChampionRuler> m_pChampionRuler;
    int32_t m_clType = 6;
    std::set<uint16_t> m_spareGradeBTeams;
    uint16_t m_myTeamId = kNoTeam;
    int32_t m_money = kStartMoney;
    std::vector<PlayerGoalAssist> m_playerRecords;
    bool m_isGameOver = false;
    std::vector<uint16_t> m_todoTransfers;
    std::vector<TransferItem> m_transferResults;
    std::vector<TeamSortItemEx> m_yearRecords;
    std::vector<GradeItem> m_gradeItems;
    bool m_inChampionsCup = false;
    uint16_t m_ratedMatchCount = 0;
    std::vector<std::vector<PlayerGoalAssist>> m_seasonPlayerRecords;
    int m_saveRoom;

    // The answers of a day without a match.
    std::vector<MatchResult> m_noFixtures;
    std::vector<TeamSortItem> m_noRows;
    std::vector<MoraleEnergy> m_noMorale;
    std::vector<PlayerGoalAssist> m_noPlayers;
};
