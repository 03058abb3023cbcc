// The match description the menus fill before a match: the natural record, its fixed 972-byte form
// (the suspended-match snapshot stores it, the second device of a two-device match receives it), its
// defaults and the one validation every description passes before a match is set up from it.
#pragma once

#include <cstdint>

// Offset  Size        Field (multi-byte integers little-endian)
// 0       int16       number drawn at initialisation, 5-14
// 2       int16       reserved
// 4       int32       weather
// 8       int32       day or night
// 12      int32       match type; 2: extra time ends at the first goal
// 16      int32       match kind (AI_TYPE)
// 20      int32       career status: 0 no hero, 1 the hero plays, 2 the hero is off the pitch
// 24      int16       career hero's database index
// 26      int16       career hero's index in the match, -1 off the pitch
// 28      int8        first-match training flag
// 32      int32       difficulty 0-5
// 36      int32       time type 0-4
// 40      int16       stadium
// 42      int16       ball type
// 44, 46  int16 x 2   home and away kit choice, -1 none
// 48      int16       substitutions allowed
// 50, 52  int16 x 2   home and away team id
// 54, 56  int16 x 2   home and away formation 0-23
// 58, 59  int8 x 2    two flags kept only for match kind 0
// 60      30 x 2      home squad in line-up order: {condition 0-4 or 6 not available, roster index}
// 120     30 x 2      away squad
// 180     int16 x 2   home and away kit
// 184     int32 x 2   reserved
// 192     30 x 8      home per-player records: int32 value, int8 sent-off flag, 3 bytes reserved
// 432     30 x 8      away per-player records
// 672     30 x int8   home injured flags, 702 the away ones
// 732     4           reserved
// 736     int32       card kind of the last foul
// 740     int8 x 4    coach-interaction values: drawn 0-49, value, value, the option
// 744     uint8       history-challenge index, 255 none
// 748     int32       the user team's formation, kept for the next match
// 752     4           reserved
// 756     11 x int32  the user team's per-player tactic values, first kind
// 800     11 x int32  reserved
// 844     11 x int32  the user team's per-player tactic values, second kind
// 888     44          reserved
// 932     int32 x 5   the user team's tactic values 0, 11, 13, 12, 18 at 932, 940, 948, 956, 964
// Bytes not named (29-31, 745-747, 936, 944, 952, 960, 968-971) are written as 0 and ignored on reading.
struct NewMatchInfo {
    static constexpr int kSize = 972;
    static constexpr int kSquadSize = 30;
    static constexpr int kStarters = 11;
    static constexpr int kNoChallenge = 255;
    static constexpr int kTeamIdMax = 405;
    static constexpr int kFormationMax = 23;

    struct SquadEntry {
        int8_t condition = 2;
        int8_t index = 0;
        bool operator==(const SquadEntry&) const = default;
    };
    struct PlayerRecord {
        int32_t value = 0;
        int8_t sentOff = 0;
        uint8_t reserved[3] = {};
        bool operator==(const PlayerRecord&) const = default;
    };

    // The referee's leniency, drawn 5-15 at set-up: the higher, the fewer fouls he gives.
    int16_t refereeLeniency = 0;
    int16_t reserved2 = 0;
    int32_t weather = 0;
    int32_t dayNight = 0;
    int32_t matchType = 0;
    int32_t kind = 1;
    int32_t careerStatus = 0;
    int16_t heroDbIndex = 0;
    int16_t heroMatchIndex = 0;
    int8_t firstMatchTraining = 0;
    int32_t difficulty = 0;
    int32_t timeType = 0;
    int16_t stadium = 0;
    int16_t ballType = 13;
    int16_t kitChoice[2] = {-1, -1};
    int16_t substitutions = 3;
    int16_t teamId[2] = {0, 1};
    int16_t formation[2] = {0, 0};
    int8_t kindZeroFlag[2] = {0, 0};
    SquadEntry squad[2][kSquadSize];
    int16_t kit[2] = {0, 1};
    int32_t reserved184[2] = {2, 2};
    PlayerRecord records[2][kSquadSize];
    int8_t injured[2][kSquadSize] = {};
    uint8_t reserved732[4] = {};
    int32_t lastFoulCard = 0;
    // Byte 0 the referee's outrage with the user's coach (0-99, drawn 0-49 at the reset; at 99 his
    // patience is gone), 1 and 2 the wind and temperature the settings store, 3 the interaction option.
    static constexpr int kRefereeOutrageByte = 0;
    static constexpr int kRefereeOutrageMax = 99;
    int8_t coach[4] = {0, 0, 1, 0};
    uint8_t challenge = 0;
    int32_t userFormation = 0;
    uint8_t reserved752[4] = {};
    int32_t userTactic1[kStarters] = {};
    int32_t reserved800[kStarters] = {};
    int32_t userTactic2[kStarters] = {};
    uint8_t reserved888[44] = {};
    // Tactic values 0, 11, 13, 12 and 18, in the order they are stored.
    int32_t userTeamTactic[5] = {};

    NewMatchInfo();
    bool operator==(const NewMatchInfo&) const = default;
};

namespace NewMatchInfoCodec {

// Writes info's fixed form into out (kSize bytes).
void Encode(const NewMatchInfo& info, uint8_t* out);
// Reads a fixed form: false, with info untouched, when size is not kSize. The fields are taken as they
// are; Validate them before a match is set up from them.
bool Decode(const uint8_t* in, int size, NewMatchInfo& info);

} // namespace NewMatchInfoCodec

// The defaults of a fresh description: the table's values, the number at 0 drawn (Math::Random(10000)
// / 1000 + 5), the coach-interaction value at 740 drawn 0-49 and the option copied from coachOption.
void InitializeNewMatchInfo(NewMatchInfo& info, int coachOption);

// Clamps every field a match is set up from into its range and logs one line naming what it changed:
// team ids other than -1 into 0-405, formations into 0-23, unknown kinds (below 0, 6, above 9) to 0,
// difficulty into 0-5, time type into 0-4, challenge indexes 22-254 to none (255), squad conditions
// other than 0-4 and 6 to 2, roster indexes outside 0-29 to the entry's own place, sent-off and injured
// flags to 0 or 1. Returns the number of fields changed.
int ValidateNewMatchInfo(NewMatchInfo& info, const char* source);
