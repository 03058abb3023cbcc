// The per-behaviour key-frame records ("KeyFrameInfo.dat"), their table and reader, and the fixed
// behaviour tables: behaviour to clip, mirror flags, keeper-save classes. Used by the player, the game's
// global tables (which own the table), matchsim and tools/keyframes.
#pragma once

#include "match/PlayerIds.h"

#include <cstddef>
#include <cstdint>

// The clip time at which a footballer's clip shows frame f is f * kClipTimePerFrame: one 50-ms frame of
// play, as the scene sets a clip's time to twice the footballer's animation time, which grows 512 every
// 33 ms. The key frames below are counted in these frames, so a state meets the ball at key * 50 ms
// just as the drawn clip shows its key frame.
constexpr int kClipTimePerFrame = 1536;

// One behaviour's timing and contact geometry. Distances in world units, frames in clip frames.
struct _PlayerKeyFrameInfo {
    int16_t keyFrame;   // frame at which the ball is met
    int16_t endFrame;   // last frame through which a contact is still sought
    uint8_t startFrame; // frame at which the clip is entered
    int16_t reach;      // horizontal distance of the contact point from the body
    int16_t side;       // signed distance bound of the contact
    int16_t maxMove;    // how far the player may still move before the key frame
    int16_t minHeight;  // height band of the ball at contact
    int16_t maxHeight;
    int16_t direction;  // dir16 of the contact relative to the facing
    int16_t extraFrame; // a further frame read by the action choice and the states
    int16_t action;     // the behaviour's clip (0 for behaviours 252 and up)
    int32_t behavior;
};
static_assert(sizeof(_PlayerKeyFrameInfo) == 28, "the global tables reserve 28 bytes per record");

// The whole table, one record per behaviour 0-345. The game allocates it once with its global tables;
// matchsim and the tests allocate their own.
struct PlayerKeyFrameTable {
    _PlayerKeyFrameInfo records[kBehaviorCount];
};
static_assert(sizeof(PlayerKeyFrameTable) == 346 * 28, "346 records of 28 bytes");

namespace KeyFrameFile {
// "KeyFrameInfo.dat", little-endian, no magic:
//   offset 0      int32  record count N
//   offset 4+10k  10 bytes, record k for behaviour k:
//     0 int8 key frame, 1 int8 end frame, 2 int8 reach/100, 3 int8 side/100, 4 int8 move/100,
//     5 int8 min height/100, 6 int8 max height/100, 7 uint8 start frame, 8 int8 direction,
//     9 int8 extra frame
constexpr int kRecordSize = 10;
constexpr const char* kFileName = "KeyFrameInfo.dat";
// Where the file sits in the packs: beside the clips.
constexpr const char* kPackName = "act\\KeyFrameInfo.dat";

// Reads the file's bytes into the table. A negative count or a file shorter than its count header is
// refused (false, table untouched, one log line). Otherwise min(N, 346, (size-4)/10) records are read
// as stored and any surplus is logged; records beyond them keep what they had. Never reads outside
// [bytes, bytes+size).
bool Load(const uint8_t* bytes, size_t size, PlayerKeyFrameTable& table);
// The 10 stored bytes of a record (the inverse of Load for values that fit a byte).
void EncodeRecord(const _PlayerKeyFrameInfo& info, uint8_t out[kRecordSize]);
} // namespace KeyFrameFile

// Reads "KeyFrameInfo.dat" from the asset packs (or the loose file) into the table; false when it
// cannot be read or is refused (the table keeps what it had). Loading time only.
bool LoadKeyFrameInfo(PlayerKeyFrameTable& table);

// Record b of the table; a zero record for b outside 0-345 or a null table.
_PlayerKeyFrameInfo GetPlayerKeyFrameInfo(const PlayerKeyFrameTable* table, PLAYER_BEHAVIOR b);

// The clip of behaviours 0-251; 0 for any other behaviour.
PLAYER_ACTION GetPlayerActionFromBehavior(PLAYER_BEHAVIOR b);
// The mirror flag of behaviours 7-238; false elsewhere.
bool IsFlipBehavior(PLAYER_BEHAVIOR b);
// Keeper behaviour classes.
bool IsKickSaveBehavior(PLAYER_BEHAVIOR b);
bool IsDifferentOrigBehavior(PLAYER_BEHAVIOR b);
