// The open-play snapshot the host sends every update (266 bit-packed bytes), the frame record both
// devices keep of it, and the joining device's 6-byte key message. Used by CMPM3State_Playing.
//
// Snapshot, bits from the most significant bit of byte 0 (BitPack.h); positions are world / 16:
//   0   5  message id, 24                    | 5   32 ms since the host's Playing state began
//   37  32 host's measured frame rate        | 69  5  ball holder: team * 11 + slot, 22 = nobody
//   74  32 sound word: two 16-bit ids, 0xFFFF none
//   106 21 match clock, at most 1440000      | 127 16 gauge word, or penalty word in a shoot-out
//   143 6  pass target: bits 0-4 slot (22 = none), bit 5 offside
//   149 ball: x 15 (signed, -16384..16383), value 1 16, y 15, value 2 16, z 15, value 3 16
//   242 22 players x 73 bits (team 0 slots 0-10, then team 1): x 15 (-16384..16383),
//       y 9 (-256..255), z 14 (-8192..8191), facing 16 (signed), mirror 1, action 9, frame 9
//   1848 4 officials x 70 bits: as a player but action 6 bits; 2128 bits in all, no spare bit.
// Signed fields travel as value - min. Values are clamped to their range before packing; an action
// outside its width travels as 0.
//
// Key message, joining device to host, little-endian: u16 id 24, u16 low half of the key mask,
// u16 high half. Keep-alive (network mode 2): u16 0.
#pragma once

#include "match/ReplayFrame.h"
#include "multiplayer/BitPack.h"

#include <cstdint>

namespace PlayingWire {

constexpr int kMessageId = 24;
constexpr int kSnapshotBits = 2128;
constexpr int kSnapshotBytes = 266;
constexpr int kKeyMessageBytes = 6;
constexpr int kKeepAliveBytes = 2;
constexpr int kMembers = 196;
constexpr unsigned kMaxClock = 1440000;
constexpr uint16_t kNoSlot = 255;   // nobody, in the frame record
constexpr uint16_t kWireNoSlot = 22; // nobody, on the wire
constexpr uint16_t kNoSound = 0xFFFF;
// The shoot-out's scored-goal clock on the joining device.
constexpr uint32_t kShootOutGoalClock = 1091999;
// The gauge action code a special code (bit 15 set) arrives as.
constexpr int kSpecialActionCode = 0x8002;

} // namespace PlayingWire

// The unpacked snapshot: what the host sent and what the joining device shows.
struct _MPM3Message_P_Playing {
    uint16_t id;
    uint32_t elapsedMs;
    uint32_t hostFps;
    _ReplayInfo_Remote scene;
    uint32_t sound;
    uint16_t holder;     // team * 11 + slot, 255 nobody
    uint16_t clockHigh;
    uint16_t clockLow;
    uint16_t gauge;      // gauge or penalty word
    uint16_t passTarget; // low byte slot (255 none), high byte offside flag

    uint32_t Clock() const { return static_cast<uint32_t>(clockHigh) << 16 | clockLow; }
    void SetClock(uint32_t clock) {
        clockHigh = static_cast<uint16_t>(clock >> 16);
        clockLow = static_cast<uint16_t>(clock);
    }
};

// The packable form of one snapshot: 196 fields in wire order. Lives on the stack for one send or
// one receive; allocates nothing.
class _MPM3Message_P_Playing_X {
public:
    _MPM3Message_P_Playing_X();
    _MPM3Message_P_Playing_X(const _MPM3Message_P_Playing_X&) = delete;
    _MPM3Message_P_Playing_X& operator=(const _MPM3Message_P_Playing_X&) = delete;

    // The fields from a frame record, clamped to their ranges.
    void FromFrame(const _MPM3Message_P_Playing& frame);
    // The frame record of the fields: holder 22 becomes 255, the pass target's wire form its word,
    // frame positions << 8. Replay-only words of the entries are zero.
    void ToFrame(_MPM3Message_P_Playing& frame) const;
    // Sum of the fields' widths (2128).
    int GetBits() const;
    // Zeroes out[kSnapshotBytes] and packs every field from bit 0; returns the byte count (266).
    int Pack(uint8_t* out) const;
    // The 5-bit message id at bit 0; 0 for an empty message.
    static unsigned PeekId(const uint8_t* data, int len);
    // Unpacks a received snapshot; false, fields untouched, unless it is at least kSnapshotBytes long
    // with id 24.
    bool Unpack(const uint8_t* data, int len);

    int Count() const { return m_count; }
    BitPack::Packable* Member(int i) const { return i >= 0 && i < m_count ? m_list[i] : nullptr; }

private:
    struct Actor {
        BitPack::PkInt<int, -16384, 16383> x;
        BitPack::PkInt<int, -256, 255> y;
        BitPack::PkInt<int, -8192, 8191> z;
        BitPack::PkInt<short, -32768, 32767> facing;
        BitPack::PkUintRange<unsigned short, 0u, 1u> mirror;
    };
    struct Player : Actor {
        BitPack::PkUintRange<unsigned short, 0u, 511u> action;
        BitPack::PkUintRange<unsigned short, 0u, 511u> frame;
    };
    struct Official : Actor {
        BitPack::PkUintRange<unsigned short, 0u, 63u> action;
        BitPack::PkUintRange<unsigned short, 0u, 511u> frame;
    };
    void Add(BitPack::Packable& member) { m_list[m_count++] = &member; }
    void AddActor(Actor& a);

    BitPack::PkUintRange<unsigned char, 0u, 31u> m_id;
    BitPack::PkUint<unsigned int, 32> m_elapsed;
    BitPack::PkUint<unsigned int, 32> m_fps;
    BitPack::PkUintRange<unsigned short, 0u, 22u> m_holder;
    BitPack::PkUint<unsigned int, 32> m_sound;
    BitPack::PkUintRange<unsigned int, 0u, 1440000u> m_clock;
    BitPack::PkUint<unsigned short, 16> m_gauge;
    BitPack::PkUint<unsigned short, 6> m_pass;
    BitPack::PkInt<short, -16384, 16383> m_ballX, m_ballY, m_ballZ;
    BitPack::PkInt<short, -32768, 32767> m_ballValue[3];
    Player m_players[_ReplayInfo_Remote::kPlayers];
    Official m_officials[_ReplayInfo_Remote::kOfficials];
    BitPack::Packable* m_list[PlayingWire::kMembers];
    int m_count = 0;
};

namespace PlayingWire {

// The gauge word: bits 0-7 power, 8-13 the action code (3 for a special code, bit 15 set), bit 14
// key held, bit 15 result ready. Power outside 0-255 is limited; the code is cut to 6 bits.
uint16_t GaugeWord(float power, int actionCode, bool keyHeld, bool resultReady);
struct SGauge {
    int actionCode;
    int power;
    bool keyHeld;
    bool resultReady;
};
// A gauge word as the joining device's HUD copy: code 3 restored as 0x8002.
SGauge ReadGaugeWord(uint16_t word);

// The penalty word: (result + 1) | index << 8 at the first index whose result differs from the
// saved one; (result 0 + 1) when none differs.
uint16_t PenaltyWord(const int32_t current[10], const int32_t saved[10]);

// Writes the 6-byte key message for mask (id, mask's low and high 16 bits); returns 6. The in-match
// states other than open play send the same message under their own id.
int WriteKeyMessage(unsigned mask, uint8_t* out, uint16_t id = kMessageId);
// A key message's mask: false unless exactly 6 bytes with the id.
bool ReadKeyMessage(const void* data, int len, unsigned& mask, uint16_t id = kMessageId);

// The joining device's smoothing step: moves shown towards received. kOlder (shown untouched) when
// received is older than shown (elapsed values compared by their signed 32-bit difference, so the
// host's clock may wrap). When (gap + 10) / frameMs is at most 1 shown becomes received (kSnapped);
// otherwise the half-way frame (kHalfway): elapsed and every position half-way, truncating towards
// zero, all else the received values. frameMs below 1 counts as 1.
enum EShownStep { kOlder, kSnapped, kHalfway };
EShownStep StepShownFrame(_MPM3Message_P_Playing& shown, const _MPM3Message_P_Playing& received, int frameMs);

} // namespace PlayingWire
