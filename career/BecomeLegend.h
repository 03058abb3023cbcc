// CBecomeLegend, the single-player career (competition type 19): seasons of five competitions on one
// calendar (the club's league, league cup and champions' cup, the national team's friendlies and cup),
// played by one created footballer. Used by the tournament object (through the ruler registry), the
// career screens and the competition tool.
#pragma once

#include "career/BecomeLegendPlayer.h"
#include "career/CareerCommon.h"
#include "data/CareerSeason.h"
#include "data/CreatedPlayer.h"
#include "data/rulers/ComposeMatchRuler.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class CChampionRuler;
class CCupRuler;
class CFriendlyRuler;
class CLeagueCupRuler;
class CLeagueRuler;

// What the match-comment screen is told of the hero's last match.
struct MatchCommentData {
    int32_t lastRating = 0;
    int32_t goals = 0;
    int32_t assists = 0;
    int32_t benched = 0; // 1: he began on the bench
    int32_t notWon = 0;  // 1: his team did not win
};

// A season: Init (or InitTeams) fills the five competitions; each calendar day the hub closes the day's
// round (the hero's match through the hooks below, then IncRound; otherwise GotoNextRound) and calls
// GoToNextMatchDay, which stays on a day whose hero match is unplayed and answers false on the season's
// last day. After a hero match the statistics screen calls SetCurPlayerCardsInjurInfo, SetCurMatchRecord,
// SetCurMatchStatisticsInfo, SetPlayerScore (national true for friendlies and the national cup), then
// SetManOfMatch.
//
// Season records: the career keeps the last kKeptSeasons seasons. With s the current season, the first
// kept season is f = max(0, s - 19); season k lives at position k - f of the club and national records,
// the hero's statistics and the per-season player lists; the accessors take the season k.
class CBecomeLegend : public CComposeMatchRuler,
                      public ICareerSeason,
                      public ICreatedPlayer,
                      public ICreatedPlayerPlaces,
                      public ICreatedPlayerHonours,
                      public ICreatedPlayerSeason {
public:
    static constexpr int kType = 19;
    static constexpr int kKeptSeasons = CareerCommon::kKeptSeasons;
    static constexpr int kLeagueClubs = 20;
    static constexpr int kGradeBClubs = 12;
    static constexpr int kFriendlyOpponents = 8;
    static constexpr int kNationCount = 74;
    static constexpr int kCommentCount = 48;
    // The text ids of the match comments: kCommentTextBase + GetMatchCommentIndex().
    static constexpr int kCommentTextBase = 2646;
    static constexpr int kManOfMatchTrophy = 24;

    CBecomeLegend();
    ~CBecomeLegend() override;

    // --- the hero and the start of a career ---
    CBecomeLegendPlayer& GetHero() { return m_hero; }
    const CBecomeLegendPlayer& GetHero() const { return m_hero; }
    void RegistPlayerName(const char* name) { m_hero.RegistPlayerName(name); }
    void RegistPlayerNation(uint8_t nation) { m_hero.RegistPlayerNation(nation); }
    // Forwards to the hero, then forgets any footballer he was modelled on.
    void RegistPlayerOtherInfo(uint8_t look1, uint8_t look2, uint8_t look3, uint8_t look4, uint16_t position,
                               uint8_t look5, uint8_t look6, uint8_t look7, uint8_t look8);
    void ChooseLeague(int choice) { m_hero.SetLeagueChoice(choice); }
    void AcceptFirstOffer(int) {}
    // Init for the league of the club's group; the type is not used.
    void InitTeams(unsigned short club, int type) override;
    using CComposeMatchRuler::InitTeams;
    // Starts the first season for the club in league type 6-15 (the hero's league choice becomes type -
    // 1). False, logged and nothing changed, for another type, a club or nation out of range, or team
    // draws that come short.
    bool Init(int leagueType, unsigned short club);
    // The league's 20 clubs of a league choice 5-14: the club first, then the choice's first division
    // shuffled, filled up from the choice's spare clubs. False when they come short.
    bool GetGradeATeam(int choice, std::vector<unsigned short>& a);
    // The twelve second-division clubs of league type 6-9, 12 or 13 (the club left out); false otherwise.
    bool GetGradeBTeam(int leagueType, std::vector<unsigned short>& b);
    bool GetGradeABTeamsAtOnce(int choice, std::vector<unsigned short>& a, std::vector<unsigned short>& b);
    // The 32 clubs of the first champions' cup: four of each of eight leagues (the club in its own
    // league's four), grouped so that no group holds two clubs of one league.
    void InitFirstYearChampionTeams();

    // --- settings and identity ---
    int GetCLType() const override { return kType; }
    unsigned short GetMyTeamId() const override { return m_clubTeamId; }
    int GetMyClubTeamId() const override { return m_clubTeamId; }
    int GetMyNationalTeamId() const override { return m_hero.GetNation(); }
    int GetLeagueType() const { return m_clType; }
    void SetTimeType(int t) override;
    void SetDifficult(int d) override;
    void SetBallType(signed char b) override;
    void SetAutoSave(bool on) override;
    // The career's save block is not written yet: no automatic save, and a block is never read back.
    bool GetAutoSave() const override { return false; }
    void Save(CStream&, bool) override {}
    bool Load(CStream& stream, bool onlyHead, bool oldFormat) override;
    int32_t* GetStrateygItemForComposeRule() override { return m_strategyItem; }
    bool IsEnd() override { return false; }
    bool IsGameOver() const override { return false; }
    bool HasWinTrophy() override { return false; }
    std::vector<SeasonResultInfo> GetResultInfos() override { return {}; }
    void InitNextYear() override;

    // --- calendar and competitions ---
    IMatchRuler* GetTypeRuler(CCalendar::MATCH_TYPE type) const override;
    IMatchRuler* GetTypeRuler(int matchType) const override;
    IMatchRuler* GetCurTypeRuler() const override;
    CCalendar::MATCH_TYPE GetCalendarType(MatchDate date) const override;
    unsigned short GetCurRound() const override;
    bool HasMatch() override;
    bool HasMyMatch() override;
    // Stays on a day whose hero match is unplayed (true); false on week 51 day 1; else moves on a day.
    bool GoToNextMatchDay() override;
    std::vector<CalendarItem> GetCalendarItems() override;
    // The date after which the national team's matches are open to the hero (week 51 day 1: none).
    MatchDate GetCallUpDate() const { return m_callUp; }
    void SetCallUpDate(MatchDate date) { m_callUp = date; }

    // The current sub-competition's answers; on a day without a match an empty competition's (logged
    // once per day).
    uint32_t GetCurMatch() override;
    std::vector<MatchResult>& GetCurRoundMatchResults() override;
    std::vector<MoraleEnergy>& GetMyMoraleEnergy() override;
    std::vector<MoraleEnergy>& GetCpuMoraleEnergy() override;
    bool IsHomeTeam() override;
    void GotoNextRound() override;
    void IncRound() override;
    // A sub-competition's answers by its match type; empty for 5.
    using CComposeMatchRuler::GetCurRoundMatchResults;
    using CComposeMatchRuler::GetTeamSorted;
    using CComposeMatchRuler::GetTeamCount;
    using CComposeMatchRuler::IsGrouped;
    int GetCurRoundMatchCount() { return static_cast<int>(GetCurRoundMatchResults().size()); }
    // Appends the first count entries (all for -1) of the competition's ranking by the sort key.
    void GetPlayerSorted(std::vector<_OnePlayerScore>& out, CCalendar::MATCH_TYPE type, SORT_TYPE sort, int count);
    using CComposeMatchRuler::GetPlayerSorted;
    int GetWeather() override;
    int GetDayNight() override;
    // The (fine, rain) percentages of a match type in a league type and week, and the day-night
    // threshold of a match type, that GetWeather and GetDayNight draw with.
    struct WeatherOdds {
        int fine, rain;
    };
    static WeatherOdds GetWeatherOdds(CCalendar::MATCH_TYPE type, int leagueType, int week);
    static int GetDayNightThreshold(CCalendar::MATCH_TYPE type);

    // --- hooks after a hero match ---
    // The current competition takes the result; the club's or the national team's season record counts it.
    void SetCurMatchRecord(const MatchResult& result) override;
    // The current competition takes the goals; the hero's scorer lists, statistics and comment data count
    // his side's.
    void SetCurMatchStatisticsInfo(const MatchStatisticsInfo& info) override;
    // 60 ratings in hundredths (home squad's 30, then away's): the running mean of the club's or national
    // list (at most its first 30 entries). A shorter list is refused with a log line.
    void SetPlayerScore(const std::vector<unsigned short>& ratings, bool national) override;
    // Stores the flag; the first man-of-the-match award also wins trophy 24.
    void SetManOfMatch(bool man) override;
    bool CheckManOfMatch() override { return m_manOfMatch != 0; }
    MatchCommentData& GetMatchCommentData() { return m_comment; }
    // The comment text (0-47) for the hero's last match; caps the stored goals and assists at 3.
    int GetMatchCommentIndex();
    int MatchTimeCount() const { return m_matchCount; }
    void MatchTimeCount(int n) { m_matchCount = n; }
    void IncMatchCount() { ++m_matchCount; }

    // --- season records ---
    int FirstKeptSeason() const { return CareerCommon::FirstKept(m_year); }
    // A kept season's record; the unused record (team id 0xFFFF) for any other, logged.
    TeamSortItemEx GetYearRecrods(int season) const;
    TeamSortItemEx GetYearRecrodsNational(int season) const;
    BaLHeroStatistic& GetYearHeroRecrodsClub(int season) override;
    BaLHeroStatistic& GetYearHeroRecrodsNational(int season) override;
    // The hero's figures of the current season for his club or his national team.
    BaLHeroStatistic& CurrentHeroRecord(bool national);
    const std::vector<BaLHeroStatistic>& GetAllHeroRecrodsClub() const { return m_heroClub; }
    const std::vector<BaLHeroStatistic>& GetAllHeroRecrodsNational() const { return m_heroNational; }
    // The current season's live list, a kept season's stored list, an empty list for any other.
    const std::vector<PlayerGoalAssist>& GetPlayerYearRecordClub(int season) const;
    const std::vector<PlayerGoalAssist>& GetPlayerYearRecordNational(int season) const;
    const std::vector<PlayerGoalAssist>& GetClubPlayers() const { return m_clubPlayers; }
    const std::vector<PlayerGoalAssist>& GetNationalPlayers() const { return m_nationalPlayers; }
    int GetRatedMatchCount(bool national) const { return national ? m_nationalRated : m_clubRated; }

    // --- debug menu ---
    bool GetFastGrowth() const { return m_fastGrowth != 0; }
    void SetFastGrowth(bool on) { m_fastGrowth = on ? 1 : 0; }
    bool GetGoalAssistKing() const { return m_goalAssistKing != 0; }
    void SetGoalAssistKing(bool on) { m_goalAssistKing = on ? 1 : 0; }

    // --- the interfaces of the data library ---
    const SPlayerExDatabase& GetCreatedPlayerRecord() const override { return m_hero.Record(); }
    unsigned GetHeroPositionFlag() const override { return m_hero.GetPosition(); }
    int GetNationalTeamId() const override { return m_hero.GetNationalTeamId(); }
    int GetModelTeam() const override { return m_hero.IsTemplate() ? m_hero.GetTemplateTeam() : -1; }
    int GetModelSlot() const override { return m_hero.IsTemplate() ? m_hero.GetTemplateNumber() : -1; }
    bool IsInLineup(bool national) const override { return m_hero.IsStarter(national); }
    void SetInLineup(bool national, bool inLineup) override { m_hero.SetStarter(national, inLineup); }
    void ClearNationalFlags() override;
    std::vector<uint16_t> GetBest11() override { return {}; }
    int GetBestPlayer() override { return m_bestPlayer; }
    std::vector<uint16_t> GetPromisingYounger() override { return {}; }
    bool IsHeroBenched() const override { return m_heroBenched != 0; }
    void SetHeroBenched(bool benched) override { m_heroBenched = benched ? 1 : 0; }
    int GetHeroSquadSlot(bool national) const override { return m_hero.GetSquadSlot(national); }
    int GetGrowthPoints() const override { return m_hero.GetGrowthPoints(); }
    void SetGrowthPoints(int points) override { m_hero.SetGrowthPoints(points); }
    void SetHeroSquadSlot(bool national, int slot) override { m_hero.SetSquadSlot(national, slot); }
    void AddRatingSum(bool national, int rating) override { m_hero.AddRatingSum(national, rating); }
    void SetSeasonRating(bool national, int rating) override { m_hero.SetSeasonRating(national, rating); }
    const std::vector<PlayerGoalAssist>& GetSeasonPlayers(bool national) const override {
        return national ? m_nationalPlayers : m_clubPlayers;
    }

private:
    IMatchRuler* Ruler(int matchType) const;
    // Logs once per calendar day that an operation met a day without a match.
    void LogNoMatch(const char* operation);
    void RefreshRank(CCalendar::MATCH_TYPE type);
    // Position of a kept season in the record vectors; -1 for any other.
    int KeptPosition(int season, size_t size) const;
    TeamSortItemEx& ClubRecord();
    TeamSortItemEx& NationalRecord();

    std::unique_ptr<CLeagueRuler> m_pLeague;
    std::unique_ptr<CLeagueCupRuler> m_pLeagueCup;
    std::unique_ptr<CChampionRuler> m_pChampions;
    std::unique_ptr<CFriendlyRuler> m_pFriendlies;
    std::unique_ptr<CCupRuler> m_pNationalCup;
    int32_t m_clType = 6;
    uint16_t m_clubTeamId = kNoTeam;
    uint16_t m_nationalTeamId = kNoTeam;
    std::vector<PlayerGoalAssist> m_clubPlayers;
    std::vector<PlayerGoalAssist> m_nationalPlayers;
    CBecomeLegendPlayer m_hero;
    int32_t m_offeredClubs[3] = {-1, -1, -1};
    int32_t m_matchCount = 0;
    std::vector<TeamSortItemEx> m_clubRecords;
    std::vector<TeamSortItemEx> m_nationalRecords;
    std::vector<BaLHeroStatistic> m_heroClub;
    std::vector<BaLHeroStatistic> m_heroNational;
    MatchDate m_callUp{51, MATCH_DAY_SECOND};
    std::vector<std::vector<PlayerGoalAssist>> m_seasonClubPlayers;
    std::vector<std::vector<PlayerGoalAssist>> m_seasonNationalPlayers;
    uint8_t m_manOfMatch = 0;
    uint8_t m_heroBenched = 0;
    uint16_t m_clubRated = 0;
    uint16_t m_nationalRated = 0;
    MatchCommentData m_comment;
    int32_t m_bestPlayer = 0;
    uint8_t m_redrawBestPlayer = 1;
    int32_t m_transferWindowClub = -1;
    uint8_t m_fastGrowth = 0;
    uint8_t m_goalAssistKing = 0;

    // The answers of a day without a match, and the day last logged as such.
    std::vector<MatchResult> m_noFixtures;
    std::vector<TeamSortItem> m_noRows;
    std::vector<MoraleEnergy> m_noMorale;
    std::vector<PlayerGoalAssist> m_noPlayers;
    BaLHeroStatistic m_noHeroRecord;
    int m_loggedDay = -1;
};
