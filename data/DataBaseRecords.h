// The team and footballer records of the game database as the save file and the packs hold them, and
// the two working records the match fills from them. Used by CTournament, the save file, the tools.
#pragma once

#include <cstdint>
#include <cstring>

// Team ids 0-405: nations 0-73, legend teams and the maker's team 74-82, clubs 83-405.
constexpr int kTeamCount = 406;
constexpr int kFirstClubId = 83;
// Roster slots per team; empty slots hold kNobodyId and shirt number kNoShirt.
constexpr int kRosterSlots = 30;
constexpr uint16_t kNobodyId = 0xFFFF;
constexpr uint8_t kNoShirt = 255;
// The Rezevi Dodive career's created footballer.
constexpr uint16_t kCreatedPlayerId = 9999;
// A saved database holds at most this many footballers (and free players).
constexpr int kMaxPlayers = 9999;
// History challenges: 22 matches of 44 teams with 11 footballers each.
constexpr int kChallengeCount = 22;
constexpr int kChallengeTeamCount = 44;
constexpr int kChallengeTeamSize = 11;
constexpr int kChallengePlayerCount = kChallengeTeamCount * kChallengeTeamSize;
// Longest stored name in bytes, without its terminator.
constexpr int kNameBytes = 16;

// Little-endian access to the bytes of a record.
namespace RecordBytes {
inline uint16_t U16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | b[1] << 8); }
inline uint32_t U32(const uint8_t* b) { return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24; }
inline void PutU16(uint8_t* b, unsigned v) {
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(uint8_t* b, uint32_t v) {
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
    b[2] = static_cast<uint8_t>(v >> 16);
    b[3] = static_cast<uint8_t>(v >> 24);
}
} // namespace RecordBytes

// One team, 44 bytes, saved as they stand:
//   0      two 4-bit values: team value 1 (high nibble), team value 3 (low)   -- from the pack
//   1      two 4-bit values: team value 2 (high), team value 4 (low)          -- from the pack
//   2      bit 7 team flag, bits 0-6 the pack's formation                       -- from the pack
//   3      two 4-bit values: team value 12 (high), team value 13 (low)        -- from the pack
//   4      ability (overall rating), from "TeamRank.bin"
//   5-11   team values 5 to 11                                                  -- from the pack
//   12     custom-name flag          13  custom-short-name flag
//   14     player count (roster size) 15 formation-edited flag   16 strategy-edited flag
//   17-19  custom short name, 3 characters
//   20     reserved (zero)
//   21-36  custom name, 16 characters
//   37     reserved (zero)
//   38     edited formation (0xFF after loading)
//   39-43  five edited strategy values
struct STeamExDatabase {
    static constexpr int kSize = 44;
    static constexpr int kPackBytes = 12;
    uint8_t b[kSize];

    int Ability() const { return b[4]; }
    int PlayerCount() const { return b[14]; }
    void SetPlayerCount(int n) { b[14] = static_cast<uint8_t>(n); }
    bool HasCustomName() const { return b[12] != 0; }
    bool HasCustomShortName() const { return b[13] != 0; }
    bool FormationEdited() const { return b[15] != 0; }
    bool StrategyEdited() const { return b[16] != 0; }
    const uint8_t* CustomShortName() const { return b + 17; }
    const uint8_t* CustomName() const { return b + 21; }
    // The five strategy values the user edited (valid with StrategyEdited).
    const uint8_t* EditedStrategy() const { return b + 39; }
    // Zeroed, the 12 pack bytes copied in, the edited formation set to 0xFF.
    void InitFromPack(const uint8_t* packBytes);
};
static_assert(sizeof(STeamExDatabase) == 44);

// One footballer, 71 bytes, saved as they stand. Bytes 0-29 are his record in "db_player.bin":
//   0-3    uint32  offset of his name in "db_name.bin"
//   4-6    3 characters, his code
//   7      nationality: the team id of his national team
//   8-9    uint16  birth date: bits 0-4 day, 5-8 month, 9-15 the year - 1960 (signed 7-bit)
//   10     two 4-bit values: player value 1 (high), player value 2 (low; the foot: 0 right, 1 left, 2 both)
//   11-12  uint16  playable positions, one bit each (bit 0 goalkeeper; 1-5, 14 defence; 6-9
//                  midfield; 10-13, 15 attack)
//   13-20  eight skills: attack, defence, speed, stamina, power, technique, reaction, team work
//   21     two 4-bit values: player value 3 (high; hair 0-4), player value 4 (low; hair style 0-3)
//   22     ninth base value (the skin, 0-4)
//   23     height in cm        24  weight in kg
//   25     special skills 1-8, one bit each (bit 0 first)   26  bit 0: special skill 9
//   27     length of his name in "db_name.bin"
//   28-29  uint16  market value (computed at load; the file's two bytes are ignored)
// The loader fills the rest:
//   30-31  uint16  first team (lowest team id listing him; 0xFFFF none)
//   32-33  uint16  current team (highest team id listing him)
//   34-35  uint16  player id; 0xFFFF marks a blank record
//   36     custom-name flag
//   37-53  stored name, NUL-terminated, at most 16 bytes
//   54-70  custom name, at most 16 bytes
// Every 16- and 32-bit field is little-endian.
struct SPlayerExDatabase {
    static constexpr int kSize = 71;
    static constexpr int kPackBytes = 30;
    uint8_t b[kSize];

    uint32_t NameOffset() const { return RecordBytes::U32(b); }
    int NameLength() const { return b[27]; }
    int Nationality() const { return b[7]; }
    unsigned BirthDate() const { return RecordBytes::U16(b + 8); }
    unsigned Positions() const { return RecordBytes::U16(b + 11); }
    unsigned MarketValue() const { return RecordBytes::U16(b + 28); }
    uint16_t FirstTeam() const { return RecordBytes::U16(b + 30); }
    uint16_t CurrentTeam() const { return RecordBytes::U16(b + 32); }
    uint16_t Id() const { return RecordBytes::U16(b + 34); }
    bool HasCustomName() const { return b[36] != 0; }
    const char* Name() const { return reinterpret_cast<const char*>(b + 37); }
    const char* CustomName() const { return reinterpret_cast<const char*>(b + 54); }
    void SetFirstTeam(unsigned t) { RecordBytes::PutU16(b + 30, t); }
    void SetCurrentTeam(unsigned t) { RecordBytes::PutU16(b + 32, t); }
    void SetId(unsigned id) { RecordBytes::PutU16(b + 34, id); }
    bool IsBlank() const { return Id() == kNobodyId; }

    // 71 zero bytes except the id 0xFFFF: the padding of saved tables.
    static SPlayerExDatabase Blank();
    // Zeroed, the 30 pack bytes copied in, both teams 0xFFFF, the id set.
    void InitFromPack(const uint8_t* packBytes, unsigned id);
    // Stores a name as the loader does: at most 16 bytes, then the terminator. The bytes are
    // taken as they stand; the content tools keep UTF-8 names whole within 16 bytes.
    void SetName(const char* text, int length);
    // Bytes 37-53 hold a terminator within 17 bytes and bytes 54-70 likewise.
    bool NamesTerminated() const;
};
static_assert(sizeof(SPlayerExDatabase) == 71);

// The market value of a footballer from his skills and special skills; 0 base for a record with
// no position.
unsigned ComputeMarketValue(const SPlayerExDatabase& p);

// A team as the match reads it, filled by LoadTeamInfo.
struct _TeamDataBase {
    uint16_t teamNumber; // team id + 1
    int32_t teamId;
    int32_t teamId2;
    uint8_t value1, value2, value3, value4;
    uint8_t teamFlag;
    uint8_t formation;
    uint8_t ability;
    uint8_t values5to11[7];
    uint8_t value12, value13;
    uint8_t strategy[5];
    uint8_t customNameFlag;
    uint8_t customShortNameFlag;
    uint8_t playerCount;
};

// A footballer as the match reads it, filled by LoadPlayerDataBase.
struct _PlayerDataBase {
    uint16_t teamId;
    uint16_t playerId;
    char name[kNameBytes + 1];
    char code[3];
    uint8_t nationality;
    uint8_t ability[9]; // record bytes 13, 14, 16, 17, 15, 18, 19, 20, 22
    uint8_t value3, value4;
    uint8_t height;
    uint8_t weight;
    uint8_t age;
    uint16_t birthYear;
    uint8_t birthMonth;
    uint8_t birthDay;
    uint16_t positions;
    uint8_t value2; // the foot
    uint8_t value1;
    uint8_t special[9];
    uint8_t shirtNumber;
};

// Fills a team's working record. historyChallenge forces the player count to 11.
void DecodeTeam(const STeamExDatabase& t, int teamId, bool historyChallenge, _TeamDataBase* out);
// Fills a footballer's working record except the team id and the shirt number.
void DecodePlayer(const SPlayerExDatabase& p, _PlayerDataBase* out);
// Age in 2010, one less when born after September; (2010 - year) taken modulo 256.
int PlayerAge(int birthYear, int birthMonth);
// 1960 plus the signed 7-bit year of a packed birth date.
int BirthYear(unsigned birthDate);
// The packed birth date; year must lie in 1896-2023, month 1-12, day 1-31.
unsigned PackBirthDate(int year, int month, int day);
