// The messages of the states before a two-device match (side, club, stadium, kit, team sheets,
// loading): their byte layouts, writers and checked readers, and the packed match-settings word.
#pragma once

#include <cstdint>

struct PlayerInfo;

// Every message is a fixed-size little-endian record starting with a 16-bit id; bytes not named are
// sent as zeros and ignored. "host" messages go from the host (aid 0) to the joining device, "guest"
// messages from the joining device to the host.
//
//   id 9  side     host  532: table of both player records (2 x 259) at 2, confirmation of aid 0 and
//                             aid 1 (u8 each) at 520, database version of aid 0 and aid 1 (s32) at 524;
//                             relay mode adds the receiver's aid - 1 (s32) at 532
//                  guest  12: side (s16) at 2, confirmation (u16) at 4, database version (s32) at 8
//   id 10 club     host  530: club of side 0, side 1 (u16) at 2, 4; frame rate of aid 0, aid 1 at 6, 8;
//                             confirmation of side 0, side 1 (u8) at 10, 11; through a relay 534: the
//                             table of both player records at 12 and the receiver's aid - 1 (s32) at 530
//                  guest 268: club at 2, confirmation at 4, frame rate at 6, the device's name from 9
//                             (NUL-ended inside the message)
//   id 11 stadium both    58: see SStadium
//   id 12 settings both   58: the same layout
//   id 13 kit      host    8: kit of side 0, side 1 (u16) at 2, 4; confirmation of side 0, 1 (u8) at 6, 7
//                  guest   6: kit at 2, confirmation at 4
//   id 14 sheets   host  272: sheet of side 0 at 2, sheet of side 1 at 136, taker word at 270
//                  guest 138: the sender's own sheet at 2, taker word at 136
//   id 15 loading  host    4: confirmation of aid 0, aid 1 (u8) at 2, 3
//                  guest   4: confirmation (u16) at 2
//   id 0  keep-alive       4: zeros
//
// Readers answer kRead, kNotMine (another id, or fewer than 2 bytes: ignored quietly) or kMalformed
// (too short, or a value out of its range: the whole message is dropped).
namespace PreMatchWire {

enum ID : uint16_t {
    kKeepAliveId = 0,
    kSideId = 9,
    kClubId = 10,
    kStadiumId = 11,
    kSettingsId = 12,
    kKitId = 13,
    kSheetsId = 14,
    kLoadingId = 15,
};

constexpr int kKeepAliveSize = 4;
constexpr int kSideHostSize = 532;
constexpr int kSideHostRelaySize = 536;
constexpr int kSideGuestSize = 12;
constexpr int kClubHostSize = 530;
constexpr int kClubHostRelaySize = 534;
constexpr int kClubGuestSize = 268;
constexpr int kStadiumSize = 58;
constexpr int kKitHostSize = 8;
constexpr int kKitGuestSize = 6;
constexpr int kSheetWords = 67;
constexpr int kSheetBytes = kSheetWords * 2;
constexpr int kSheetsHostSize = 272;
constexpr int kSheetsGuestSize = 138;
constexpr int kLoadingSize = 4;
constexpr int kLargestSize = kSideHostRelaySize;

constexpr int kClubMax = 405;
constexpr int kStadiumMax = 16;
constexpr int kRandomStadium = 16;
constexpr int kAppearanceMax = 5;
constexpr int kFrameRateMin = 15;
constexpr int kFrameRateMax = 40;
constexpr int kDrawMin = 2; // wind, temperature and the sheets' two spare draws
constexpr int kDrawMax = 50;
constexpr int kTakerMax = 22;

enum EResult { kRead, kNotMine, kMalformed };

// Words of a team sheet.
enum SheetWord : int {
    kReady = 0,
    kSquadIds = 1,     // 1-15: squad entries 2k-2 (high byte) and 2k-1 (low byte) of word k
    kSquadStatus = 16, // 16-30: their status bytes, paired the same way
    kFormation = 31,
    kMentality = 32,
    kRoles = 33, // 33-43: the two role bytes of line-up slots 0-10
    kDifficulty = 45,
    kWeather = 46,
    kDayNight = 47,
    kExtraTime = 48,
    kShootOut = 49,
    kStadium = 50,
    kOptions = 51,
    kSettingsValue = 52, // the match-settings value minus 3
    kPlayerSwitch = 54,
    // In a match's sheets message from the host (the computer sides' changes): 1 + the substitutions
    // the side has made, so that a device that missed a change counts what the host counts; 0 (what
    // any other sheet carries here) tells nothing.
    kChangesMade = 55,
    kRandomDayNight = 58,
    kRandomWeather = 59,
    kRandomA = 60,
    kRandomB = 61,
    kReferee = 62, // 62-66: the four officials' looks and their kit colour
};

struct STeamSheet {
    int16_t word[kSheetWords];
};

struct SSideHost {
    uint8_t confirmed[2];
    int32_t dbVersion[2];
    int32_t relayAid; // relay mode only: the receiver's aid - 1 (0 or 1); -1 when not sent
};
struct SSideGuest {
    int side; // -1, 0 or 1
    int confirmed;
    int32_t dbVersion;
};
struct SClubHost {
    int club[2];
    int frameRate[2];
    uint8_t confirmed[2];
};
struct SClubGuest {
    int club;
    int confirmed;
    int frameRate;
};
// The 58-byte stadium message, field by field at its offsets.
struct SStadium {
    int id;             // 0: 11 or 12
    int stadium;        // 6: 0-16, 16 the random stadium
    int fixed8;         // 8: 1
    int childValue;     // 20: the joining device's own value, carried as it is
    int drawnStadium;   // 40: the stadium drawn for the random choice
    int windTemp;       // 46: low byte the wind, high byte the temperature, each 2-50
    int choiceMade;     // 48: the host's stadium menu has chosen; the host's confirmation in relay mode
    int childConfirmed; // 50
    int appearance;     // 52: 0-5
    int home[2];        // 54, 56: 0 or 1
};
struct SKitHost {
    int kit[2];
    uint8_t confirmed[2];
};
struct SKitGuest {
    int kit;
    int confirmed;
};

// The id of a message; -1 when fewer than 2 bytes came.
int PeekId(const void* data, int len);

void WriteKeepAlive(uint8_t* out);
// table: the two player records as the host keeps them.
int WriteSideHost(uint8_t* out, const PlayerInfo table[2], const SSideHost& m, bool relay);
int WriteSideGuest(uint8_t* out, const SSideGuest& m);
int WriteClubHost(uint8_t* out, const SClubHost& m);
// name: the device's name, cut to fit with its NUL inside the message.
int WriteClubGuest(uint8_t* out, const SClubGuest& m, const char* name);
int WriteStadium(uint8_t* out, const SStadium& m);
int WriteKitHost(uint8_t* out, const SKitHost& m);
int WriteKitGuest(uint8_t* out, const SKitGuest& m);
int WriteSheetsHost(uint8_t* out, const STeamSheet sheets[2], int taker);
int WriteSheetsGuest(uint8_t* out, const STeamSheet& sheet, int taker);
int WriteLoadingHost(uint8_t* out, const uint8_t confirmed[2]);
int WriteLoadingGuest(uint8_t* out, int confirmed);

// Readers. A player record is sound when its valid flag is 0 or 1, its side -1, 0 or 1, its number
// 0-10 or 255, and a valid record's name is 1-255 bytes of text ended by a NUL.
EResult ReadSideHost(const void* data, int len, bool relay, PlayerInfo table[2], SSideHost& m);
EResult ReadSideGuest(const void* data, int len, SSideGuest& m);
EResult ReadClubHost(const void* data, int len, SClubHost& m);
EResult ReadClubGuest(const void* data, int len, SClubGuest& m);
// The relay's part of a club message: kNotMine when the message is shorter than 534 bytes (the
// relay added nothing), else the table and the aid - 1 (0 or 1), checked as the side table's.
EResult ReadClubRelayPart(const void* data, int len, PlayerInfo table[2], int& relayAid);
int WriteClubHostRelay(uint8_t* out, const SClubHost& m, const PlayerInfo table[2], int relayAid);
// id: 11 or 12, the id the reading state expects.
EResult ReadStadium(const void* data, int len, int id, SStadium& m);
EResult ReadKitHost(const void* data, int len, SKitHost& m);
EResult ReadKitGuest(const void* data, int len, SKitGuest& m);
EResult ReadSheetsHost(const void* data, int len, STeamSheet sheets[2], int& taker);
EResult ReadSheetsGuest(const void* data, int len, STeamSheet& sheet, int& taker);
EResult ReadLoadingHost(const void* data, int len, uint8_t confirmed[2]);
EResult ReadLoadingGuest(const void* data, int len, int& confirmed);

// Whether every word of a received sheet is in its range: ready 0/1, squad roster indexes 0-29,
// statuses 0-4 or 6, formation 0-23, mentality 0-4, difficulty 0-5, weather 0-3, day/night 0-2,
// extra time 0-3, shoot-out 0/1, stadium 0-16, option flags 0-3, player switch 0-255, random
// day/night 0/1, random weather 0-2, the spare draws 0 or 2-50, officials' looks 0-255, changes made
// 0-31.
bool IsSoundSheet(const STeamSheet& sheet);
// The taker word: 0 for no change, else (team * 11 + slot + 1) << 8 with a high byte 1-22 and a low
// byte 0.
bool IsSoundTaker(int taker);

// The match-settings word that the loading state carries as its first argument: bit 0 day/night,
// bits 1-2 weather, bits 3-4 extra time, bit 5 the shoot-out flag, bits 6-10 the stadium appearance.
struct SSettings {
    int dayNight;
    int weather;
    int extraTime;
    int shootOut;
    int appearance;
};
int PackSettings(const SSettings& s);
// Bits 11-15 are ignored.
SSettings UnpackSettings(int word);

} // namespace PreMatchWire
