// The scene's frame records: one recorded frame of the replay ring (_ReplayInfo_OneFrame) and the
// host's scene as a two-device match sends it (_ReplayInfo_Remote). Plain records, byte layout fixed.
#pragma once

#include <cstddef>
#include <cstdint>

// One footballer or official as the scene draws him (36 bytes). Positions are world units / 16.
// Officials keep their animation time as an unsigned 16-bit value and leave bytes 16-35 unwritten.
struct ReplayActorEntry {
    int16_t x, y, z;       // 0, 2, 4: drawn position
    uint16_t facing;       // 6: facing angle in degrees
    int16_t mirror;        // 8: mirror flag of the current clip (its low byte is used)
    int16_t action;        // 10: current action (clip index)
    int32_t animTime;      // 12: clip time, 8 fractional bits
    int32_t blendFlag;     // 16: non-zero while blending from a previous clip
    int32_t blendTime;     // 20: blend source clip time
    int32_t blendAction;   // 24: blend source action
    uint8_t blendMirror;   // 28: blend source mirror flag
    uint8_t pad[3];        // 29: not written
    int32_t blendValue;    // 32: blend weight
};
static_assert(sizeof(ReplayActorEntry) == 36, "actor entries are 36 bytes");

// The ball (12 bytes): drawn position, then its three drawing angles about x, y and z.
struct ReplayBallEntry {
    int16_t x, y, z;
    int16_t angle[3];
};
static_assert(sizeof(ReplayBallEntry) == 12, "the ball entry is 12 bytes");

// The moving goal net of one frame (1192 bytes): plane kind 0 means nothing else is valid.
struct _DoorNetReplayInfo {
    int32_t columns;
    int32_t rows;
    int32_t plane;
    uint8_t side;
    uint8_t pad;
    int16_t disp[42][14];
    uint8_t pad2[2];
};
static_assert(sizeof(_DoorNetReplayInfo) == 1192, "the goal-net record is 1192 bytes");

// One recorded frame (2140 bytes): team 0 slots 0-10, team 1 slots 0-10, the ball, the goal net and
// the four officials (referee, two assistants, fourth official).
struct _ReplayInfo_OneFrame {
    static constexpr int kPlayers = 22;
    static constexpr int kOfficials = 4;
    ReplayActorEntry players[kPlayers];
    ReplayBallEntry ball;
    _DoorNetReplayInfo net;
    ReplayActorEntry officials[kOfficials];
};
static_assert(sizeof(_ReplayInfo_OneFrame) == 2140, "a replay frame is 2140 bytes");
static_assert(offsetof(_ReplayInfo_OneFrame, ball) == 792 && offsetof(_ReplayInfo_OneFrame, net) == 804 &&
                  offsetof(_ReplayInfo_OneFrame, officials) == 1996,
              "replay frame offsets are fixed by the replay file");

// The host's scene of one frame (948 bytes): the frame without its goal net.
struct _ReplayInfo_Remote {
    static constexpr int kPlayers = 22;
    static constexpr int kOfficials = 4;
    ReplayActorEntry players[kPlayers];
    ReplayBallEntry ball;
    ReplayActorEntry officials[kOfficials];
};
static_assert(sizeof(_ReplayInfo_Remote) == 948, "the remote scene is 948 bytes");
static_assert(offsetof(_ReplayInfo_Remote, ball) == 792 && offsetof(_ReplayInfo_Remote, officials) == 804,
              "remote scene offsets are fixed");

// The remote part of a recorded frame: players, ball and officials copied, the goal net left out.
inline void CopyRemoteScene(const _ReplayInfo_OneFrame& frame, _ReplayInfo_Remote& out) {
    for (int i = 0; i < _ReplayInfo_OneFrame::kPlayers; ++i)
        out.players[i] = frame.players[i];
    out.ball = frame.ball;
    for (int i = 0; i < _ReplayInfo_OneFrame::kOfficials; ++i)
        out.officials[i] = frame.officials[i];
}
