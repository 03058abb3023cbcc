// The records and codes a competition ruler keeps and shares with the menus: fixtures, standings rows,
// player statistics, the user's squad lists, honours and ranking lines. Used by CMatchRuler, its
// subclasses, the competition menus and the match code that reports a match's goals and cards.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

// The records below are stored in the save file as they lie in memory: little-endian and packed.
static_assert(std::endian::native == std::endian::little, "ruler records are stored little-endian");

enum MATCH_RESULT { MATCH_WON = 0, MATCH_DRAWN = 1, MATCH_LOST = 2 };
enum SORT_TYPE { SORT_GOALS = 0, SORT_ASSISTS = 1, SORT_RATING = 2 };
enum WEATHER_TYPE { WEATHER_FINE = 0, WEATHER_RAIN = 1, WEATHER_SNOW = 2 };

constexpr uint16_t kNoTeam = 0xFFFF;
constexpr uint16_t kNoPlayer = 0xFFFF;
constexpr int kSquadSlots = 30;

#pragma pack(push, 1)

// One fixture: 0 home id, 2 away id (0xFFFF: slot not filled yet), 4 home goals, 6 away goals
// (-1 until played or simulated).
struct MatchResult {
    uint16_t home = kNoTeam;
    uint16_t away = kNoTeam;
    int16_t homeGoals = -1;
    int16_t awayGoals = -1;
};

// One standings row: 0 team id, 2 unused, 4 points, 8 won, 9 drawn, 10 lost, 11 unused, 12 goals for,
// 14 goals against, 16 yellow cards, 18 red cards.
struct TeamSortItem {
    uint16_t teamId = 0;
    uint16_t unused0 = 0;
    int32_t points = 0;
    uint8_t won = 0;
    uint8_t drawn = 0;
    uint8_t lost = 0;
    uint8_t unused1 = 0;
    uint16_t goalsFor = 0;
    uint16_t goalsAgainst = 0;
    uint16_t yellowCards = 0;
    uint16_t redCards = 0;

    // More points, then larger goal difference (signed 16-bit), more goals, wins, draws, fewer losses.
    static bool ValueComp(TeamSortItem a, TeamSortItem b);
    static bool IdComp(TeamSortItem a, TeamSortItem b) { return a.teamId < b.teamId; }
};

// One player's competition statistics: 0 id, 2 goals, 4 assists, 6 average rating in hundredths,
// 8 yellow total, 9 red total, 10 current yellows, 11 suspended, 12 injury.
struct PlayerGoalAssist {
    uint16_t playerId = kNoPlayer;
    uint16_t goals = 0;
    uint16_t assists = 0;
    uint16_t rating = 550;
    uint8_t yellowCards = 0;
    uint8_t redCards = 0;
    uint8_t curYellowCards = 0;
    uint8_t suspended = 0;
    uint8_t injury = 0;

    // The rating in tenths, rounded.
    int GetRealScore() const { return (rating + 5) / 10; }
    static bool PlayerIdComp(PlayerGoalAssist a, PlayerGoalAssist b) { return a.playerId < b.playerId; }
    static bool GoalsComp(PlayerGoalAssist a, PlayerGoalAssist b) { return a.goals > b.goals; }
    static bool AssistComp(PlayerGoalAssist a, PlayerGoalAssist b) { return a.assists > b.assists; }
    static bool ScoreComp(PlayerGoalAssist a, PlayerGoalAssist b) { return a.rating > b.rating; }
};

// One entry of the user's morale list: 0 id (0xFFFF empty), 2 morale 0-4, 3 and 4 kept at 0.
struct MoraleEnergy {
    uint16_t playerId = kNoPlayer;
    uint8_t morale = 0;
    uint8_t reserved0 = 0;
    uint8_t reserved1 = 0;
};

// One player's cards and injury: 0 id (0xFFFF empty), 2 red (1 sent off or suspended), 3 yellow count,
// 4 injury. Also one place of a match's card report.
struct PlayerCardsInjuryInfo {
    uint16_t playerId = kNoPlayer;
    uint8_t red = 0;
    uint8_t yellow = 0;
    uint8_t injury = 0;
};

// One line of a ranking: the player and his goals, assists or rating in tenths.
struct _OnePlayerScore {
    uint16_t playerId = kNoPlayer;
    uint16_t value = 0;
};

// A career's summary of one season of the user's club: 0-19 its standings row over all competitions
// (points left 0), 20 grade-B flag, 21 league type, 25 league place, 26 win ratio in hundredths of a
// per cent, 30 league-cup round, 31 champions'-cup round (0xFF: not taking part), 32-49 unused (0xFFFF).
// Team id 0xFFFF marks an unused record.
struct TeamSortItemEx {
    TeamSortItem row;
    uint8_t gradeB = 0;
    int32_t leagueType = 6;
    uint8_t leagueRank = 0;
    int32_t winRatio = 0;
    uint8_t leagueCupRound = 0;
    uint8_t championsCupRound = 0xFF;
    uint16_t unused[9] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

    // The record of a season starting: the team id, everything else as above.
    static TeamSortItemEx Fresh(uint16_t team) {
        TeamSortItemEx r;
        r.row.teamId = team;
        return r;
    }
};

#pragma pack(pop)

static_assert(sizeof(TeamSortItemEx) == 50);
static_assert(sizeof(MatchResult) == 8 && sizeof(TeamSortItem) == 20 && sizeof(PlayerGoalAssist) == 13);
static_assert(sizeof(MoraleEnergy) == 5 && sizeof(PlayerCardsInjuryInfo) == 5 && sizeof(_OnePlayerScore) == 4);

// An honour: kind is the competition type for its trophy, 21 top scorer, 22 top assist maker, 23 best
// rated player; player 0xFFFF for the team's honours.
struct SeasonResultInfo {
    int32_t season = 0;
    int32_t kind = -1;
    int32_t clType = -1;
    uint16_t teamId = kNoTeam;
    uint16_t playerId = kNoPlayer;
};

// The goals of one match as the match reports them: the first team's, then the second's.
struct MatchGoalEntry {
    uint16_t scorer = kNoPlayer;
    uint16_t assist = kNoPlayer;
};
struct MatchStatisticsInfo {
    std::vector<MatchGoalEntry> goals[2];
};
