// What the online ladder reads of the match just played: each side's team id, goals and match
// statistics block as the match's team manager keeps them. Declared here for CZQLeagueRuler; the match
// code implements it and hands it to the ladder while a ladder match is reported.
#pragma once

#include <cstdint>

class ILadderMatchReport {
public:
    static constexpr int kStatisticsSize = 24;

    virtual ~ILadderMatchReport() = default;
    // Side 0 is the home side, 1 the away side.
    virtual unsigned short GetSideTeamId(int side) const = 0;
    virtual unsigned short GetSideGoals(int side) const = 0;
    virtual void GetSideStatistics(int side, uint8_t out[kStatisticsSize]) const = 0;
};
