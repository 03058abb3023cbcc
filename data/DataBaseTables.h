// The team and footballer tables in memory: the main database (teams, footballers, rosters, shirt
// numbers, free players) and the history-challenge database. Used by CTournament, the save file, the tools.
#pragma once

#include "data/DataBaseRecords.h"

#include <array>
#include <string>
#include <vector>

using Roster = std::array<uint16_t, kRosterSlots>;
using ShirtList = std::array<uint8_t, kRosterSlots>;

struct SDataBase {
    std::vector<STeamExDatabase> teams;     // kTeamCount once loaded
    std::vector<SPlayerExDatabase> players; // the player count; record j has id j
    std::vector<Roster> rosters;            // kTeamCount
    std::vector<ShirtList> shirts;          // kTeamCount, parallel to the rosters
    std::vector<uint16_t> freePlayers;      // never 0xFFFF

    int PlayerCount() const { return static_cast<int>(players.size()); }
    bool Empty() const { return teams.empty(); }

    // 406 zeroed teams with empty rosters (edited formation 0xFF) and no footballer: what the game
    // runs on when no database could be read.
    void MakeEmpty();
    // Sets every footballer's first and current team from the rosters: the lowest team id listing
    // him is his first team, the highest his current one; 0xFFFF when none lists him.
    void AssignTeams();
    // Slots at or beyond a team's player count become empty (0xFFFF, shirt 255).
    void ClearUnusedSlots();
    // Checks what the tables promise each other: 406 teams, rosters and shirt lists; player counts
    // of at most 30; every listed id a footballer of the table (or 9999 when allowCreated); record j
    // carries id j; names terminated; free players are footballers. False with the first problem.
    bool Validate(bool allowCreated, std::string& problem) const;
};

struct SChallengeDataBase {
    std::vector<STeamExDatabase> teams;     // kChallengeTeamCount
    std::vector<SPlayerExDatabase> players; // kChallengePlayerCount; footballer j plays for team j / 11
    int8_t results[kChallengeCount];

    SChallengeDataBase() { ClearResults(); }
    void ClearResults();
    // 44 teams of 11 and 484 footballers whose ids and teams follow their index.
    bool Validate(std::string& problem) const;
};
