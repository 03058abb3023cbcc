// What the squad operations and the achievements ask of a career season (the Master League, type 18,
// and the single-player career, type 19). Declared here for CSquadOperations and CMyAchievement; the
// careers implement it on their season ruler, which the tournament holds as its current ruler.
#pragma once

#include "data/RulerRecords.h"

#include <cstdint>
#include <vector>

class IMatchRuler;

class ICareerSeason {
public:
    // The season's competitions, as the careers' calendar names them.
    enum MatchType { kLeague = 0, kLeagueCup = 1, kChampionsCup = 2, kFriendly = 3, kNationalCup = 4 };

    virtual ~ICareerSeason() = default;
    // 18 for the Master League, 19 for the single-player career.
    virtual int GetCLType() const = 0;
    // The user's club.
    virtual unsigned short GetMyTeamId() const = 0;
    // The ruler of one of the season's competitions; null for a competition the career does not run.
    // Its morale and card lists hold one entry per roster slot of the user's team.
    virtual IMatchRuler* GetTypeRuler(int matchType) const = 0;
    // The season's 74-word strategy record; words 44-73 are the line-up order (roster slots by
    // line-up position, -1 for the slot of the same number).
    virtual int32_t* GetStrateygItemForComposeRule() = 0;
    // The national team the user plays for; -1 in a career without one.
    virtual int GetMyNationalTeamId() const { return -1; }
    // The honours of the season just ended.
    virtual std::vector<SeasonResultInfo> GetResultInfos() = 0;
};
