// The suspended match: the fixed 5328-byte record of a running match written when the game closes
// and read back when the player continues it, the 20-byte brief the continue question shows, and the
// checks a record from disk passes before anything of it reaches the live match.
#pragma once

#include "match/NewMatchInfo.h"
#include "match/ShareStatus.h"

#include <cstdint>

class CTeamManager;

// The plain per-match values of one side: what a continued match takes back (score, statistics,
// cards, ratings, tactics). No references to live objects.
struct STeamMatchBlock {
    static constexpr int kSquad = 30;
    static constexpr int kScoreItems = 7;
    static constexpr int kStatWords = 6;
    static constexpr int kTactics = 20;

    uint16_t teamId = 0;
    int32_t stats[kStatWords] = {};
    int32_t possessionTime = 1;
    int32_t lastPossessionChange = 0;
    int32_t lastScorer = -1;
    uint16_t foulCount = 0;
    int32_t foulJudgeCount = 0;
    int32_t cardField = -1;
    int32_t cardKind = 0;
    int32_t yellow[kSquad] = {};
    int8_t red[kSquad] = {};
    int8_t injured[kSquad] = {};
    int8_t sentOff[kSquad] = {};
    int32_t changeCount = 0;
    int16_t teamYellow = 0;
    int32_t teamRed = 0;
    int32_t lastCardRed = 0;
    int32_t tactic[kTactics] = {};
    int32_t mentality = 2;
    // Substitutions the side has made (kept by the team manager).
    int32_t substitutions = 0;
    int32_t score = 0;
    int32_t matchScores[kSquad][kScoreItems] = {};

    bool operator==(const STeamMatchBlock&) const = default;
};

namespace MatchSnapshot {

// Offset  Size   Content (all little-endian)
// 0       972    the match set-up, NewMatchInfoCodec's form
// 972     928    the share status, ShareStatusCodec's form (the clock at 972 + 552)
// 1900    1708   team 0's block: 0 uint16 team id | 4 six statistics | 28 possession time | 32 last
//                possession change | 36 last scorer | 40 uint16 fouls | 44 fouls judged | 48 booked
//                member | 52 card kind | 56 30 x {int32 yellows, int8 red, 3 reserved} | 296 30 injured
//                flags | 326 30 sent-off flags | 448 line-up changes | 456 int16 team yellows | 460
//                team reds | 464 last card red | 468 20 tactic values | 548 mentality | 552
//                substitutions made | 784 goals | 788 30 x 7 rating items | the rest 0
// 2456    6      in bytes team 0's block leaves 0: the officials as the match showed them: 1, then
//                the four officials' looks and their kit colour, each 0-2 (all 0 in a record kept
//                before the officials were: they are drawn anew)
// 3608    1708   team 1's block, same layout
// 5316    12     the ball's x, y, z in world units
constexpr int kSize = 5328;
constexpr int kBriefSize = 20;
constexpr int kSetUpOffset = 0;
constexpr int kStatusOffset = 972;
constexpr int kTeamOffset[2] = {1900, 3608};
constexpr int kTeamBlockSize = 1708;
constexpr int kGoalsInBlock = 784;
constexpr int kBallOffset = 5316;
constexpr int kClockOffset = kStatusOffset + 552;
constexpr int kMaxGoals = 99;
constexpr int kOfficialsOffset = kTeamOffset[0] + 556;
constexpr int kOfficials = 5;

// What a record says of its officials: none kept (an older record), kept, or bytes out of range.
enum class OfficialsKept { No, Yes, Damaged };

// What a record holds, decoded.
struct Record {
    NewMatchInfo setUp;
    TeamShareStatus status;
    STeamMatchBlock teams[2];
    int32_t ball[3] = {};
    // The four officials' looks, then their kit colour; read only when kept.
    OfficialsKept officialsKept = OfficialsKept::No;
    int16_t officials[kOfficials] = {};
};

// The five values of the brief: clock, home id, away id, home goals, away goals.
struct Brief {
    int32_t clock = 0;
    int32_t teamId[2] = {};
    int32_t goals[2] = {};
    bool operator==(const Brief&) const = default;
};

void EncodeTeamBlock(const STeamMatchBlock& block, uint8_t* out);
void DecodeTeamBlock(const uint8_t* in, STeamMatchBlock& block);

// The record of the live match: its set-up, the manager's status and teams, the ball at ball.
void Take(const NewMatchInfo& setUp, const CTeamManager& tm, const int32_t ball[3], uint8_t* out);
// Keeps the officials (four looks, then the kit colour, each 0-2) in an encoded record; values out of
// range keep none.
void KeepOfficials(const int16_t officials[kOfficials], uint8_t* record);
// The brief of an encoded record (kSize bytes) into out (kBriefSize bytes).
void BriefOf(const uint8_t* record, uint8_t* out);
bool DecodeBrief(const uint8_t* in, int size, Brief& brief);

// Decodes and checks a record read from disk. Null when it may be continued; otherwise what is wrong
// with it (the record is then left half-filled and must not be used). The status's references are
// resolved through links; a record whose size is not kSize is refused.
const char* Read(const uint8_t* in, int size, const IShareStatusLinks& links, Record& out);

// Puts a checked record back into the match before it is set up again: the set-up as it was, the
// status with the live match's references (its clock, period and state survive the new set-up of a
// resumed match), the teams' plain values and the substitutions made.
void Restore(const Record& record, NewMatchInfo& setUp, CTeamManager& tm);

} // namespace MatchSnapshot
