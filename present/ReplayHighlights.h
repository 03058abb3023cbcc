// The in-half highlights: six kept copies of the replay ring with their match context (goal highlights
// in front), the live copy a highlight show parks, the slot rules and the highlight record's layout.
#pragma once

#include "present/ReplayRing.h"

#include <cstdint>
#include <memory>

// One highlight (_ReplayInHalfMatch), 334449 bytes, little-endian, packed; also one slot of the replay file:
//   0     748     the first 748 bytes of the match set-up's fixed form (kit choices at 44 and 46)
//   748   int32   match clock of the highlight        752  uint8  period (1-4, 5 shoot-out)
//   753   16      scorer's name, NUL-padded             769  16     assisting player's name
//   785   33      team 0: 11 x 3 bytes of the line-up's player records (written as zeros)
//   818   33      team 1: the same                     851  uint8  officials' kit colour (0-2)
//   852   4       the officials' looks                  856  5      date of saving (0 in the scene)
//   861   330168  the ring block
//   331029 1708   team block of team 0: its 30 line-up entries of 3 bytes at 1597 (squad index, squad
//                 index, mark), every other byte 0     332737 1708  team block of team 1
//   334445 int16  goal records of team 0                334447 int16 goal records of team 1
namespace HighlightLayout {
constexpr int kSize = 334449;
constexpr int kSetUp = 0, kSetUpBytes = 748;
constexpr int kTime = 748, kPeriod = 752, kScorer = 753, kAssistant = 769, kNameBytes = 16;
constexpr int kPlayerBytes = 785, kRefereeColour = 851, kRefereeLooks = 852, kDate = 856;
constexpr int kRing = 861;
constexpr int kTeamBlock = 331029, kTeamBlockBytes = 1708, kTeamLineUp = 1597;
constexpr int kGoalCounts = 334445;
static_assert(kRing + static_cast<int>(sizeof(ReplayRingBlock)) == kTeamBlock, "the ring block ends at the team blocks");
static_assert(kTeamBlock + 2 * kTeamBlockBytes == kGoalCounts && kGoalCounts + 4 == kSize,
              "a highlight is 334449 bytes");
} // namespace HighlightLayout

class CReplayHighlights {
public:
    static constexpr int kSlots = 6;

    // Seven zeroed buffers (six slots and the live copy), allocated here once.
    CReplayHighlights();
    // No highlight kept; the live copy unsaved; the current index -1. Only the buffers handed out since
    // the last reset are cleared: the others are still zero, and writing them would make the match hold
    // 2.3 MB of pages it may never use.
    void Reset();

    // Chooses where a new highlight goes and reorders the slots: goal highlights (kept, K) before the
    // others (N), oldest first in each group; with K + N = 6 the oldest other gives way, with K = 6 a goal
    // recycles the oldest goal and any other highlight is ignored. Returns the slot to fill (the current
    // index becomes it) or -1 when the highlight is ignored.
    int Reserve(bool goal);
    // Steps the current index: (index + 1) mod count, from -1 to 0; -1 when none is kept.
    int Next();

    uint8_t* Slot(int slot) { return HandOut(BufferOf(slot)); }
    uint8_t* Live() { return HandOut(kSlots); }
    int Kept() const { return m_nKept; }
    int Others() const { return m_nOthers; }
    int Count() const { return m_nKept + m_nOthers; }
    int Current() const { return m_nCurrent; }
    void SetCurrent(int slot) { m_nCurrent = slot; }
    // Which of the seven buffers slot holds (tests follow a buffer through the reorders).
    int BufferOf(int slot) const { return m_order[slot < 0 ? 0 : slot >= kSlots ? kSlots - 1 : slot]; }
    bool m_bLiveSaved = false;

private:
    struct FreeBytes {
        void operator()(uint8_t* bytes) const;
    };
    uint8_t* HandOut(int buffer) {
        m_bHandedOut[buffer] = true;
        return m_buffers[buffer].get();
    }
    // From calloc: 2.3 MB the game does not touch before its first match (its pages come zeroed).
    std::unique_ptr<uint8_t[], FreeBytes> m_buffers[kSlots + 1];
    bool m_bHandedOut[kSlots + 1] = {};
    int m_order[kSlots] = {0, 1, 2, 3, 4, 5};
    int m_nKept = 0;
    int m_nOthers = 0;
    int m_nCurrent = -1;
};

// Little-endian fields of a highlight record.
namespace HighlightBytes {
inline void Put16(uint8_t* p, int v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(uint8_t* p, int32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
inline int Get16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
inline int32_t Get32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
// A name field: at most 15 bytes of text, NUL-padded to 16 (a name field read back always ends).
void PutName(uint8_t* p, const char* name);
} // namespace HighlightBytes
