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
#include "match/CareerHero.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class CChampionRuler;
class CCupRuler;
class CFriendlyRuler;
class CLeagueCupRuler;
class CLeagueRuler;

// One place of the season's best eleven: the player's current club, the player and his position flags.
// An unfilled place is all zero.
struct Best11Info {
    int32_t teamId = 0;
    int32_t playerId = 0;
    uint16_t positions = 0;
    bool operator==(const Best11Info&) const = default;
};

// One of the season's promising young players: his first club, the player and his rating in tenths.
struct PromisingYoungerInfo {
    int32_t teamId = 0;
    int32_t playerId = 0;
    int32_t rating = 0;
};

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
                      public ICreatedPlayerCareer,
                      public ICreatedPlayerHonours,
                      public ICreatedPlayerSeason,
                      public IMatchCareerHero {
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
    static constexpr int kWorldPlayerTrophy = 20;
    // The season index is saved as a signed byte: the last season a career reaches.
    static constexpr int kLastSeason = 127;
    static constexpr int kBest11Places = 11;
    static constexpr int kPromisingPlaces = 11;
    // Honour kinds of personal awards.
    enum { kWorldPlayer = 20, kTopScorer = 21, kTopAssist = 22, kBestOfCompetition = 23, kLastPersonal = 24 };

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
    void BaLPlayerGenRandAbility() { m_hero.BaLPlayerGenRandAbility(); }
    // Makes the hero a copy of the footballer at roster slot n of the team: 80 per cent of his computed
    // abilities, his looks, position and skills, age 16; the hero leaves his national squad. False,
    // logged, when the slot holds nobody.
    bool CreateTemplateHero(int team, int n) override;
    // The player id at roster slot n of the team; kNobodyId for a slot at or beyond its player count
    // and for a team outside the database (the history challenges' teams are none of its teams).
    static int TemplatePlayerIndex(int team, int n);
    // The three first offers: offsets 5-7, 8-10 and 11-12 within the chosen league's team group.
    static void GenFirstOffer(int& a, int& b, int& c);
    // The offers' club ids for the league choice: drawn again while an offered club has more than 29
    // players, at most kOfferDraws times; then each range offers its first club with room, or -1.
    static void GenFirstOfferClubs(int choice, int& a, int& b, int& c);
    static constexpr int kOfferDraws = 64;
    void AcceptFirstOffer(int) {}
    // The three clubs the offers screen drew, in offer order (-1 none); the squad view reads them.
    int GetOfferedClub(int offer) const { return offer >= 0 && offer < 3 ? m_offeredClubs[offer] : -1; }
    void SetOfferedClub(int offer, int club) {
        if (offer >= 0 && offer < 3)
            m_offeredClubs[offer] = club;
    }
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
    // The hero's club: the career's club, or after a transfer at the season's end the club he moved to.
    int GetMyClubTeamId() const override {
        return m_hero.GetClubTeamId() >= 0 ? m_hero.GetClubTeamId() : m_clubTeamId;
    }
    int GetMyNationalTeamId() const override { return m_hero.GetNation(); }
    int GetLeagueType() const { return m_clType; }
    void SetTimeType(int t) override;
    void SetDifficult(int d) override;
    void SetBallType(signed char b) override;
    void SetAutoSave(bool on) override;
    bool GetAutoSave() const override { return m_autoSave; }
    // The career's block; onlyHead ends it after the five competitions' blocks.
    void Save(CStream& stream, bool onlyHead) override;
    // False, with a log line, for a block that ends early or holds a value outside its range (league
    // type, club, nation, dates, scorer counts, season, best-player index, the hero's looks, position,
    // clubs and slots); the caller then drops the career.
    bool Load(CStream& stream, bool onlyHead, bool oldFormat) override;
    int32_t* GetStrateygItemForComposeRule() override { return m_strategyItem; }
    bool IsEnd() override { return false; }
    bool IsGameOver() const override { return false; }
    bool HasWinTrophy() override { return false; }
    // The season's honours: the competitions' (the national cup's for a national-team member), others'
    // personal awards left out, the world player (trophy 20) for a champions' cup won with a top scorer
    // or assist title; each stamped with the season.
    std::vector<SeasonResultInfo> GetResultInfos() override;
    bool CheckWorldPlayer();
    bool CheckGoldenGlobe();
    // Whether the season's last day is reached with no hero match left to play.
    bool SeasonOver();
    // Closes the season and builds the next one: records kept, the club's league (the same twenty after
    // a season in the hero's league, a new one after a transfer into another), the cups, the friendlies
    // and the hero a year older. Refused with a log line before the season is over and after the last
    // season a save can hold.
    void InitNextYear() override;
    void InitNextYearChampionTeams();

    // --- growth, call-up and transfers ---
    // Earns every special skill whose standard the growth values meet; true when one is new.
    bool GetNewSPTest();
    // True (the call-up date set to today) when the hero, not yet a member, meets his position's
    // national standard.
    bool JoinNationalTeamTest();
    // The club's grade 0 (the strongest places of its group) to 4, and the hero's by his club season
    // rating; a club may sign him when its grade is not below his.
    static int TransCheckTeam(int team);
    int TransCheckPlayer() const;
    // Moves the hero to the club when it has room and is not too good for him (his transfer result 1;
    // else 0). The career's competitions follow at the next season.
    void DoTransfer(int team) override;
    bool ChooseHeroNation(int team) override;
    int GetTransferResult() const { return m_hero.GetTransferResult(); }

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
    // A scorer list cut to a season slot's 30 entries: the hero stays, the last others make way (logged).
    static std::vector<PlayerGoalAssist> SeasonSlotList(const std::vector<PlayerGoalAssist>& list);
    const std::vector<PlayerGoalAssist>& GetNationalPlayers() const { return m_nationalPlayers; }
    int GetRatedMatchCount(bool national) const { return national ? m_nationalRated : m_clubRated; }

    // --- the hero in the match being played (the club's or the national side's by the match's kind) ---
    // His season rating in tenths.
    int HeroStanding() const override;
    // A ban keeps him off the pitch for the whole match.
    bool HeroSubstitutionsStopped() const override { return IsHeroBenched(); }
    // The starting slot of his side's formation that his position takes.
    int HeroUpSlot() const override;
    bool HeroStarts() const override;
    int HeroSquadMember() const override;
    void BeginHeroMatch(bool starts) override;
    void CountHeroAppearance() override;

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
    // The best eleven's player ids (generated first when empty).
    std::vector<uint16_t> GetBest11() override;
    // Index 0-10 in the best eleven of the season's best player, drawn once per new eleven.
    int GetBestPlayer() override;
    std::vector<uint16_t> GetPromisingYounger() override;
    // Rebuilds the best eleven from the league's rating list: forwards, midfielders, defenders, then the
    // goalkeeper take the best players whose positions fit; unfilled places keep what they held.
    void GenBest11();
    const std::vector<Best11Info>& GetBest11Infos();
    // The league's best rated players aged 22 or less, at most 11.
    void InitPromisingYounger();
    const std::vector<PromisingYoungerInfo>& GetPromisingYoungerInfos() const { return m_promising; }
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
    // The champions' cup field: eight leagues' four clubs each. The league of type endedLeague (-1
    // none) sends the first four of its final table when that table has 20 rows.
    void InitChampionTeams(int endedLeague, const std::vector<unsigned short>& endedTable);
    // The friendlies (eight drawn nations and the hero's) and the national cup.
    void InitNationalTeams(int leagueType);
    // A fresh scorer entry (rating 550) for each player of the team's roster.
    static std::vector<PlayerGoalAssist> FreshPlayers(int team);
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
    // Set by Load: the next eleven made stands for the saved best player and draws none.
    uint8_t m_adoptBest11 = 0;
    std::vector<Best11Info> m_best11;
    std::vector<Best11Info> m_previousBest11;
    std::vector<PromisingYoungerInfo> m_promising;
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
