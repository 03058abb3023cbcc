// The pitch marks' bookkeeping: the furrows of sliding tackles (live and kept, faded by match ticks),
// the furrow's length, the free-kick circle's growth and fade, and the turning of the player arrow.
#pragma once

#include <cstdint>

struct SSlideTrace {
    uint8_t visible = 0;  // in a kept record: 1 once the slide has ended (fading)
    int projected[3] = {};
    int clipFlags = 0;
    int position[3] = {};  // display units, y 16
    int animTime = 0;
    int facing = 0;
    int action = 0;  // 87 or 88
};

struct SSlideTraceKeeper {
    SSlideTrace trace;
    int key = -1;  // side << 16 | slot, -1 free
    int stamp = 0;
    int age = 0;  // 0-200
};

// What a footballer shows the marks this frame.
struct SlidingPlayer {
    int action = 0;
    int animTime = 0;
    uint8_t visible = 0;
    int projected[3] = {};
    int clipFlags = 0;
    int position[3] = {};
    int facing = 0;
};

// The sixteen live and sixteen kept furrows. Nothing here allocates.
class CSlideTraces {
public:
    static constexpr int kMarks = 16;

    // One frame at time base t (match ticks): players in side 0 slots 0-10, then side 1 (count up to 22).
    void Update(int t, const SlidingPlayer* players, int count);
    // Keeps the mark of the live record: the player's slot while the same slide goes on, else a free
    // slot, else the fading mark refreshed longest ago; none of these: the mark is not kept.
    void SaveKeepSlideTraceInfo(int key, int t, const SSlideTrace& live);
    void Clear();

    const SSlideTrace& Live(int i) const { return m_Live[i]; }
    const SSlideTraceKeeper& Kept(int i) const { return m_Kept[i]; }
    int LiveCount() const;
    int KeptCount() const;
    // Marks that draw this frame: live ones and fading ones younger than 200.
    int DrawnCount() const;

private:
    SSlideTrace m_Live[kMarks];
    SSlideTraceKeeper m_Kept[kMarks];
};

// The furrow quad's depth: its back corners by the slide clip, its front corners growing with the clip time.
float FurrowBackZ(int action);
float FurrowFrontZ(int animTime);

// The free-kick distance circle: 32 frames from a free kick with a wall, two thirty-seconds of the
// circle more a frame, fading out over its last 21 frames.
class CFreeKickCircle {
public:
    void Enable(bool wall) { m_nCounter = wall ? 64 : 0; }
    bool Active() const { return m_nCounter != 0; }
    int Segments() const;
    // 16.16 alpha of this frame.
    int Alpha() const;
    // After a frame's draw.
    void Step() { m_nCounter = m_nCounter > 2 ? m_nCounter - 2 : 0; }
    int Counter() const { return m_nCounter; }

private:
    int m_nCounter = 0;
};

// The held direction 0-7 (eighths of a turn) from the input's held keys, the first of the masks
// 64, 512, 256, 128, 16, 2, 4, 8 that is held; -1 for none.
int ArrowHeldDirection(uint32_t held);
// The arrow's direction in sixteenths (-1 none) one frame on towards d8 (0-7): one sixteenth a frame,
// at once on a reversal or from none. A d8 outside 0-7 leaves the arrow as it is.
int UpdatePlayerArrowCurrentDirection(int current, int d8);
