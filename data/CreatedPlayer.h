// What the single-player career shows the database and the achievements of its created footballer
// (player id 9999). Used by CTournament, CSquadOperations and CMyAchievement; the career's ruler
// implements these interfaces.
#pragma once

#include "data/DataBaseRecords.h"

#include <cstdint>
#include <vector>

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
