// What the single-player career shows the database and the achievements of its created footballer
// (player id 9999). Used by CTournament, CSquadOperations and CMyAchievement; the career's ruler
// implements these interfaces.
#pragma once

#include "data/DataBaseRecords.h"
#include "data/RulerRecords.h"

#include <cstdint>
#include <vector>

#pragma pack(push, 1)
// The created footballer's figures of one season for his club or his national team, 38 bytes, stored
// as they lie in memory (little-endian): 0 club id (-1: unused record), 4 national team id (-1 none; a
// first season's club record holds the club id), 8 zero, 9 red cards, 13 yellow cards, 17 goals,
// 21 assists, 25 appearances, 29 season rating in tenths, 33 man-of-the-match count, 37 zero.
struct BaLHeroStatistic {
    int32_t clubId = -1;
    int32_t nationalId = -1;
    uint8_t zero0 = 0;
    int32_t redCards = 0;
    int32_t yellowCards = 0;
    int32_t goals = 0;
    int32_t assists = 0;
    int32_t appearances = 0;
    int32_t rating = 0;
    int32_t manOfMatch = 0;
    uint8_t zero1 = 0;
};
#pragma pack(pop)
static_assert(sizeof(BaLHeroStatistic) == 38);

class ICreatedPlayer {
public:
    virtual ~ICreatedPlayer() = default;
    // The created footballer's record, laid out like every other footballer's.
    virtual const SPlayerExDatabase& GetCreatedPlayerRecord() const = 0;
};

// Where the created footballer plays: read and kept up to date by the squad operations that place him
// in and out of rosters.
class ICreatedPlayerPlaces {
public:
    virtual ~ICreatedPlayerPlaces() = default;
    // His position: one position bit.
    virtual unsigned GetHeroPositionFlag() const = 0;
    virtual int GetMyClubTeamId() const = 0;
    virtual int GetNationalTeamId() const = 0;
    // The team and roster slot of the footballer he was modelled on.
    virtual int GetModelTeam() const = 0;
    virtual int GetModelSlot() const = 0;
    // Whether he is in the starting eleven of his national team or his club.
    virtual bool IsInLineup(bool national) const = 0;
    virtual void SetInLineup(bool national, bool inLineup) = 0;
    // Clears what the career keeps of his national team (he no longer plays for it).
    virtual void ClearNationalFlags() = 0;
};

// What the menus start in the single-player career: the created footballer copied from a footballer of
// a team (the editor's player choice), his nation (the team choice while he is created) and his
// transfer request to a club at a season's end (the club choice). The career's ruler implements it.
class ICreatedPlayerCareer {
public:
    virtual ~ICreatedPlayerCareer() = default;
    // Makes him a copy of the footballer at the roster slot; false, logged, when the slot holds nobody.
    virtual bool CreateTemplateHero(int team, int slot) = 0;
    // Asks the club to sign him; the answer is kept as his transfer result.
    virtual void DoTransfer(int team) = 0;
    // Gives the footballer being created the national team he comes from (not yet in its squad); false,
    // logged, for a team that is no nation.
    virtual bool ChooseHeroNation(int team) = 0;
};

// The season's individual honours of the created footballer, for the achievements.
class ICreatedPlayerHonours {
public:
    virtual ~ICreatedPlayerHonours() = default;
    virtual bool CheckManOfMatch() = 0;
    // The player ids of the season's best eleven and the index of the best player among them.
    virtual std::vector<uint16_t> GetBest11() = 0;
    virtual int GetBestPlayer() = 0;
    // The promising-young list, best first (the career builds it when needed).
    virtual std::vector<uint16_t> GetPromisingYounger() = 0;
};

// What the career screens read and change of the created footballer's season: his bench flag, his
// roster slots, his season figures and his growth points.
class ICreatedPlayerSeason {
public:
    virtual ~ICreatedPlayerSeason() = default;
    // While set he begins his matches on the bench (the start-match screen sets it).
    virtual bool IsHeroBenched() const = 0;
    virtual void SetHeroBenched(bool benched) = 0;
    // His roster slot in his club or his national team.
    virtual int GetHeroSquadSlot(bool national) const = 0;
    // His figures of a kept season for his club or his national team, writable; for a season outside
    // the kept ones an unused record (club id -1) that nothing reads back.
    virtual BaLHeroStatistic& GetYearHeroRecrodsClub(int season) = 0;
    virtual BaLHeroStatistic& GetYearHeroRecrodsNational(int season) = 0;
    // The points still to spend on his growth.
    virtual int GetGrowthPoints() const = 0;
    virtual void SetGrowthPoints(int points) = 0;

    // What the statistics screen books after his match. His roster slot (a slot the line-up moved him to).
    virtual void SetHeroSquadSlot(bool national, int slot) = 0;
    // The sum of his match ratings (hundredths) this season, and his season rating in tenths.
    virtual void AddRatingSum(bool national, int rating) = 0;
    virtual void SetSeasonRating(bool national, int rating) = 0;
    // The current season's scorer list of his club or his national team (his own entry has id 9999).
    virtual const std::vector<PlayerGoalAssist>& GetSeasonPlayers(bool national) const = 0;
    // Whether he was the man of his last match.
    virtual void SetManOfMatch(bool man) = 0;
};
