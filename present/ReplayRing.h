// The instant replay's ring: the last 150 frames of play on a 33 ms grid with their line-ups and frame
// rates, the rules that keep a frame out, interpolation onto the grid and the play cursor. The scene owns it.
#pragma once

#include "match/ReplayFrame.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The ring block: the part a highlight copies whole and the saved-replays file stores byte for byte
// (little-endian, 330168 bytes). Every index and count in it is outside data once it has been stored.
struct ReplayRingBlock {
    static constexpr int kFrames = 150;
    static constexpr int kLineUpSlots = 30;
    _ReplayInfo_OneFrame frames[kFrames];
    int32_t writeIndex;                     // the slot the next captured frame fills, 0-149
    int32_t count;                          // slots holding frames, 0-150
    int32_t playIndex;                      // the slot shown during playback, 0-149
    int32_t playCursor;                     // frames played since the start, 0 .. count - 1
    uint8_t lineUps[kFrames][2][kLineUpSlots]; // squad index per line-up slot when the frame was taken
    uint8_t fps[kFrames];                   // the measured frame rate then, at most 30
    uint8_t pad[2];
};
static_assert(sizeof(ReplayRingBlock) == 330168, "the ring block is 330168 bytes");
static_assert(offsetof(ReplayRingBlock, writeIndex) == 321000 && offsetof(ReplayRingBlock, lineUps) == 321016 &&
                  offsetof(ReplayRingBlock, fps) == 330016,
              "ring block offsets are fixed by the replay file");

// What decides whether a frame of play goes into the ring.
struct ReplaySkipFacts {
    int matchState = 1;
    int previousMatchState = 1;
    int placement = 0;     // PLACEMENT_STATE
    int stepTicks = 0;     // ticks since the set-piece step or the match state last changed
    int cameraMode = 1;
    int queuedRestart = 0; // the restart the team manager queued to follow match state 18 (7 a free kick)
};

class CReplayRing {
public:
    static constexpr int kFrames = ReplayRingBlock::kFrames;
    static constexpr int kGridMs = 33;
    static constexpr int kMaxFps = 30;
    static constexpr int kOffsideBlinkEnd = 9;
    static constexpr int kOffsidePauseEnd = 50;

    // A zeroed ring (allocated here, once).
    CReplayRing();

    // Whether the frame is kept out of the ring (a cut-away, a restart being placed, a break).
    static bool IsSkippedFrame(const ReplaySkipFacts& f);
    // out = older x t + newer x (1 - t), truncated; a clip time that would run backwards (the clip
    // restarted) takes the newer time; facing, mirror, action and the blend source's action, mirror and
    // weight, and the goal net, come from the newer frame. Official bytes 16-35 and padding are zero.
    static void InterpolateFrames(_ReplayInfo_OneFrame& out, const _ReplayInfo_OneFrame& older,
                                  const _ReplayInfo_OneFrame& newer, float t);

    // The weight of the older frame for a grid point overMs before the newest frame: clamped to 1 above,
    // 0 below 1e-7 (the newer frame exactly).
    static float GridWeight(float overMs, float frameMs);
    // One frame of play that is not skipped: adds 1000 / fps ms (fps at least 1) and, once more than 32
    // ms have gathered, writes one grid frame (a copy into an empty ring, else the interpolation of
    // previous and newest), its line-ups and its frame-rate byte. True when a frame was written.
    bool Record(const _ReplayInfo_OneFrame& previous, const _ReplayInfo_OneFrame& newest, int fps,
                const uint8_t (&lineUps)[2][ReplayRingBlock::kLineUpSlots]);
    // A skipped frame: the gathered time is dropped.
    void Skip() { m_accumulator = 0.0f; }
    float Accumulator() const { return m_accumulator; }

    // Playback from the oldest frame; the offside pause cleared.
    void StartPlayback();
    bool IsAtEnd() const { return m_block->playCursor >= m_block->count - 1; }
    // One frame on (nothing at the end); one frame back (nothing at the start).
    void Forward();
    void Backward();
    // A forward step of a free-kick replay: at the ring slot of the offside moment (offsideSlot, -1 none)
    // playback halts for 51 calls while the line blinks 4 calls on, 5 off, then stays. Returns whether
    // the offside line is drawn this call.
    bool ForwardWithOffsidePause(int offsideSlot);
    void ClearOffsidePause() {
        m_offsideCounter = 0;
        m_bOffsidePause = 0;
    }
    bool IsOffsidePaused() const { return m_bOffsidePause != 0; }

    // The slot of the oldest frame (write index - count, wrapped).
    int OldestIndex() const;
    // Indexes and count brought into range, and every recorded action checked (players 0-313,
    // officials 0-35; others read 0): for blocks that come from outside. Returns how many were mended.
    int Sanitise();
    // Wipes the ring (a new match).
    void Clear();

    ReplayRingBlock& Block() { return *m_block; }
    const ReplayRingBlock& Block() const { return *m_block; }
    int Count() const { return m_block->count; }
    int PlayIndex() const { return m_block->playIndex; }
    int PlayCursor() const { return m_block->playCursor; }
    const _ReplayInfo_OneFrame& PlayFrame() const { return m_block->frames[m_block->playIndex]; }

private:
    std::unique_ptr<ReplayRingBlock> m_block;
    float m_accumulator = 0.0f;
    int m_offsideCounter = 0;
    int8_t m_bOffsidePause = 0;
};
