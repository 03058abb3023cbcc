// The history challenges' match situations (content/db/challenge_matches.txt) and the 14-byte records
// they become. Used by the challengetable command, which writes the game's table, and by dbgen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kChallengeSituations = 22;
constexpr int kChallengeRecordSize = 14;
using ChallengeRecord = std::array<uint8_t, kChallengeRecordSize>;

// One challenge: the match of `year` between the user's nation and the other, joined at `minute`.
struct SChallengeSituation {
    int index = -1;
    int year = 0;
    std::string human, other; // the nations' three-letter codes
    int minute = 0;
    int humanGoals = 0, otherGoals = 0;
    int length = 0;                         // minutes of play: 5, 10, 15 or 20
    int humanSentOff = 0, otherSentOff = 0; // line-up row 2-11 of a footballer already sent off, 0 none
    int scorer = 0;                         // line-up row 2-11 of the user's side whose goal is required, 0 none
    int difficulty = 0;                     // 0-5
    int exceed = -1;                        // the user's side must score more than this
    int lose = 0;                           // the other side reaching this score loses; 0 never
    bool extraTime = false;                 // a knockout match: extra time at a level score
    bool penalties = false;                 // straight to the shoot-out
    bool goalKick = false;                  // play restarts with a goal kick
    int weather = 0;                        // 0 fine, 1 rain, 2 snow (also the menu's icon)
    std::string story;

    // The record in the game's layout. Byte 0 is read by nothing and stays 0.
    ChallengeRecord Record() const;
};

// Why the situation cannot be played as a challenge (empty when it can): a start after the end, a
// length the clock cannot run, a goalkeeper or unknown row sent off or asked to score, a difficulty outside 0-5, a
// challenge lost or won before the first kick, a shoot-out from an unequal score.
std::string ChallengeSituationFault(const SChallengeSituation& s);

// Reads the source: one challenge a line of name=value fields (story= takes the rest of the line),
// '#' comments. False with "path:line: reason" in error for an unknown, missing or repeated field,
// a number out of range, an index out of order, a situation with a fault or not 22 challenges.
bool LoadChallengeSituations(const std::string& path, std::vector<SChallengeSituation>& out, std::string& error);

// The C++ definitions of the two tables: HistoryChallengeMatchInfos, 22 braced rows of 14 numbers, each
// with its challenge as a comment, and kChallengeScorerRow, the 22 required scorers' rows.
std::string ChallengeTableDefinitions(const std::vector<SChallengeSituation>& situations);
