// The six messages of the multiplayer manager: their byte layouts, writers and bounded readers.
// Used by the manager (MultiPlayerManager3.cpp), the mplink tool and the fuzz target.
#pragma once

#include <cstdint>

// Every message is the payload of one datagram and begins with a 16-bit id. All fields are
// little-endian; sizes are exact, a reader refuses fewer bytes than its size (more are ignored).
//
//   id 1  state change   10 bytes  u16 id, u16 state, s16 a, s16 b, s16 c          host -> joiner
//   id 2  player switch   4 bytes  u16 id, u8 number of aid 0, u8 number of aid 1   host -> joiner
//   id 3  client exit     6 bytes  u16 id, u16 valid flag of aid 0, u16 of aid 1    host -> joiner
//   id 4  restart         2 bytes  u16 id                                           host -> joiner
//   id 5  pause message   6 bytes  u16 id, u16 kind (2: resume count-down), u16 aid host -> joiner
//   id 6  pause request   4 bytes  u16 id, u16 value (2 pause, 1 count-down, 0 resume) joiner -> host
//
// A player number is a line-up slot 0 to 10, or 255 for nobody.
namespace MPMessage {

enum ID : uint16_t {
    kStateChange = 1,
    kPlayerSwitch = 2,
    kClientExit = 3,
    kRestart = 4,
    kPauseMessage = 5,
    kPauseRequest = 6,
};

constexpr int kStateChangeSize = 10;
constexpr int kPlayerSwitchSize = 4;
constexpr int kClientExitSize = 6;
constexpr int kRestartSize = 2;
constexpr int kPauseMessageSize = 6;
constexpr int kPauseRequestSize = 4;
constexpr int kLargestSize = kStateChangeSize;

constexpr uint8_t kNoPlayer = 255;

struct SStateChange {
    int state;
    int a, b, c; // signed 16-bit on the wire
};
struct SPlayerSwitch {
    uint8_t number[2];
};
struct SClientExit {
    uint16_t valid[2];
};
struct SPauseMessage {
    int kind;
    int aid;
};

// The message's table size for ids 1 to 6, else 0.
int SizeOf(unsigned id);
// The id of a message of len bytes; -1 when fewer than 2 bytes came.
int ReadId(const void* data, int len);

// Writers: fill out (at least the message's size) and return the size written.
int WriteStateChange(uint8_t* out, const SStateChange& message);
int WritePlayerSwitch(uint8_t* out, const SPlayerSwitch& message);
int WriteClientExit(uint8_t* out, const SClientExit& message);
int WriteRestart(uint8_t* out);
int WritePauseMessage(uint8_t* out, const SPauseMessage& message);
int WritePauseRequest(uint8_t* out, int value);

// Readers: false for a wrong id, too few bytes or (player switch) a number other than 0-10 and 255;
// the output is then unspecified.
bool ReadStateChange(const void* data, int len, SStateChange& message);
bool ReadPlayerSwitch(const void* data, int len, SPlayerSwitch& message);
bool ReadClientExit(const void* data, int len, SClientExit& message);
bool ReadPauseMessage(const void* data, int len, SPauseMessage& message);
bool ReadPauseRequest(const void* data, int len, int& value);

} // namespace MPMessage
