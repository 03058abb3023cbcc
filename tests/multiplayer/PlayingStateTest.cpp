// The open-play synchronisation: the bit packing, the snapshot's wire layout and ranges, the gauge,
// penalty and key words, the joining device's smoothing, and the Playing state on both devices with
// a manager whose game hooks are stand-ins (no sockets: what a state sends is captured).
#include "core/PlatformServices.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/TeamManager.h"
#include "multiplayer/MPM3StatePlaying.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "multiplayer/PlayingSnapshot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace PlayingWire;

// Reads raw bits from a bit position counted from the top of byte 0. No field minimum is added
// back, so a signed field shows up as value - min.
unsigned Bits(const uint8_t* buffer, int pos, int bits) {
    unsigned v = 0;
    BitPack::Unpack<unsigned>(&v, bits, buffer, pos);
    return v;
}

// Zero is a real slot, the first player of side 0, so an all-zero frame would name a holder and a
// pass target. Both are set to kNoSlot to mean nobody.
_MPM3Message_P_Playing ZeroFrame() {
    _MPM3Message_P_Playing f;
    memset(&f, 0, sizeof f);
    f.id = kMessageId;
    f.holder = kNoSlot;
    f.passTarget = kNoSlot;
    return f;
}

// Packs a frame and unpacks it again.
_MPM3Message_P_Playing RoundTrip(const _MPM3Message_P_Playing& in, uint8_t* wire = nullptr) {
    // A caller that wants to look at single bits passes its own buffer of kSnapshotBytes;
    // otherwise the bytes go to a local one. The two separate message objects make sure the result
    // comes from the bytes alone and not from state left by FromFrame.
    uint8_t local[kSnapshotBytes];
    uint8_t* bytes = wire ? wire : local;
    _MPM3Message_P_Playing_X out;
    out.FromFrame(in);
    EXPECT_EQ(out.Pack(bytes), kSnapshotBytes);
    _MPM3Message_P_Playing_X back;
    EXPECT_TRUE(back.Unpack(bytes, kSnapshotBytes));
    _MPM3Message_P_Playing result;
    back.ToFrame(result);
    return result;
}

} // namespace

TEST(BitPack, FieldsGoMostSignificantBitFirstAtAnyPosition) {
    uint8_t at0[2] = {0, 0};
    // 22 is 10110 in five bits. At position 0 that makes 10110000, or 0xB0; at position 6 it is
    // split, with two bits in byte 0 and three in byte 1.
    BitPack::Pack<unsigned>(22u, 5, at0, 0);
    EXPECT_EQ(at0[0], 0xB0);
    uint8_t at6[2] = {0, 0};
    BitPack::Pack<unsigned>(22u, 5, at6, 6);
    EXPECT_EQ(at6[0] & 0x03, 0x02); // low bits of byte 0: 1, 0
    EXPECT_EQ(at6[1] & 0xE0, 0xC0); // high bits of byte 1: 1, 1, 0
    EXPECT_EQ(Bits(at6, 6, 5), 22u);

    // A signed field is stored as its distance from the minimum, so -256 travels as 0 and 255 as
    // 511 (0x1FF). No sign bit is sent.
    BitPack::PkInt<int, -256, 255> low, high, back;
    low.m_value = -256;
    high.m_value = 255;
    uint8_t buf[4] = {};
    int pos = 0;
    // Pack moves the position on by the width of the field, which is how fields follow each other
    // without gaps. The position must be set back to 0 before reading.
    low.Pack(buf, &pos);
    EXPECT_EQ(pos, 9);
    high.Pack(buf, &pos);
    EXPECT_EQ(Bits(buf, 0, 9), 0u);
    EXPECT_EQ(Bits(buf, 9, 9), 0x1FFu);
    pos = 0;
    back.Unpack(buf, &pos);
    EXPECT_EQ(back.m_value, -256);
    back.Unpack(buf, &pos);
    EXPECT_EQ(back.m_value, 255);
}

// The width is the smallest that holds max - min. 22 needs 5 bits, and 1440000 needs 21 because it
// lies between 2^20 (1048576) and 2^21 (2097152). A changed range can change a width and so shift
// every field packed after it.
TEST(BitPack, WidthsAndRangesOfTheSnapshotsFieldClasses) {
    struct Case {
        // Held by reference, so the field objects are declared ahead of the table and must outlive
        // it.
        const BitPack::Packable& field;
        int bits;
        int64_t min, max;
    };
    BitPack::PkUintRange<unsigned char, 0u, 31u> id;
    BitPack::PkUintRange<unsigned short, 0u, 22u> slot;
    BitPack::PkUintRange<unsigned short, 0u, 1u> flag;
    BitPack::PkUintRange<unsigned short, 0u, 63u> official;
    BitPack::PkUintRange<unsigned short, 0u, 511u> action;
    BitPack::PkUintRange<unsigned int, 0u, 1440000u> clock;
    BitPack::PkUint<unsigned int, 32> word32;
    BitPack::PkUint<unsigned short, 16> word16;
    BitPack::PkUint<unsigned short, 6> word6;
    BitPack::PkInt<short, -16384, 16383> ball;
    BitPack::PkInt<short, -32768, 32767> angle;
    BitPack::PkInt<int, -16384, 16383> x;
    BitPack::PkInt<int, -256, 255> y;
    BitPack::PkInt<int, -8192, 8191> z;
    const Case cases[] = {
        {id, 5, 0, 31},          {slot, 5, 0, 22},     {flag, 1, 0, 1},
        {official, 6, 0, 63},    {action, 9, 0, 511},  {clock, 21, 0, 1440000},
        {word32, 32, 0, 0xFFFFFFFFll}, {word16, 16, 0, 0xFFFF}, {word6, 6, 0, 63},
        {ball, 15, -16384, 16383}, {angle, 16, -32768, 32767}, {x, 15, -16384, 16383},
        {y, 9, -256, 255},       {z, 14, -8192, 8191},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.field.GetBits(), c.bits) << c.bits;
        EXPECT_EQ(c.field.GetMin(), c.min) << c.bits;
        EXPECT_EQ(c.field.GetMax(), c.max) << c.bits;
    }
}

TEST(PlayingSnapshot, IsExactly266BytesOf196Fields) {
    _MPM3Message_P_Playing_X message;
    // Both devices must agree on this layout, and one added or widened field changes the totals
    // checked here. 266 bytes are 2128 bits, all of them in use.
    EXPECT_EQ(message.Count(), kMembers);
    EXPECT_EQ(message.GetBits(), kSnapshotBits);
    EXPECT_EQ((kSnapshotBits + 7) / 8, kSnapshotBytes);
    EXPECT_EQ(kSnapshotBits % 8, 0); // no spare bit in the last byte
    uint8_t bytes[kSnapshotBytes];
    message.FromFrame(ZeroFrame());
    EXPECT_EQ(message.Pack(bytes), kSnapshotBytes);
    // The message id fills the first five bits, so it can be read before any other field.
    EXPECT_EQ(Bits(bytes, 0, 5), 24u);
}

TEST(PlayingSnapshot, BallTravelsAsXValue1YValue2ZValue3FromRecordOffsets) {
    _MPM3Message_P_Playing f = ZeroFrame();
    // Written through the record's byte offsets, as the replay store lays them out.
    uint8_t* scene = reinterpret_cast<uint8_t*>(&f.scene);
    const int16_t values[6] = {-1234, 2345, 345, -4567, 5678, 30000}; // x, y, z, value 1, 2, 3
    const int offsets[6] = {792, 794, 796, 798, 800, 802};
    for (int i = 0; i < 6; ++i)
        memcpy(scene + offsets[i], &values[i], 2);
    uint8_t wire[kSnapshotBytes];
    // Memory order and wire order differ here, since the wire pairs each coordinate with an angle
    // value. Coordinates take 15 bits and angle values 16, which gives the starts 149, 164, 180,
    // 195, 211 and 226. As an example, x = -1234 travels as 15150 and value 1 = -4567 as 28201.
    const _MPM3Message_P_Playing back = RoundTrip(f, wire);
    // Wire order x, value 1, y, value 2, z, value 3 from bit 149, each as value - min.
    EXPECT_EQ(Bits(wire, 149, 15), static_cast<unsigned>(-1234 + 16384));
    EXPECT_EQ(Bits(wire, 164, 16), static_cast<unsigned>(-4567 + 32768));
    EXPECT_EQ(Bits(wire, 180, 15), static_cast<unsigned>(2345 + 16384));
    EXPECT_EQ(Bits(wire, 195, 16), static_cast<unsigned>(5678 + 32768));
    EXPECT_EQ(Bits(wire, 211, 15), static_cast<unsigned>(345 + 16384));
    EXPECT_EQ(Bits(wire, 226, 16), static_cast<unsigned>(30000 + 32768));
    const uint8_t* backScene = reinterpret_cast<const uint8_t*>(&back.scene);
    for (int i = 0; i < 6; ++i) {
        int16_t v;
        memcpy(&v, backScene + offsets[i], 2);
        EXPECT_EQ(v, values[i]) << offsets[i];
    }
}

// Slots run from 0 to 21, eleven for each side, and 22 on the wire means nobody, which becomes 255
// again in the frame. The pass target has a sixth bit for the offside mark: 0x010D is slot 13 with
// the mark at 0x100, sent as 13 + 32 = 45. An invalid slot such as 40 becomes nobody instead of
// being clamped to a real player, while a clock past 1440000 is held at that limit.
TEST(PlayingSnapshot, HeaderWordsTravelInTheirWireForms) {
    struct Case {
        const char* name;
        uint16_t holder, pass;
        uint32_t clock;
        unsigned wireHolder, wirePass, wireClock;
        uint16_t holderBack, passBack;
        uint32_t clockBack;
    };
    const Case cases[] = {
        {"nobody", 255, 255, 0, 22, 22, 0, 255, 255, 0},
        {"team 1 slot 10", 21, 0x000D, 1440000, 21, 13, 1440000, 21, 0x000D, 1440000},
        {"offside pass in slot 13", 0, 0x010D, 700000, 0, 45, 700000, 0, 0x010D, 700000},
        {"clock past the end", 5, 255, 2000000, 5, 22, 1440000, 5, 255, 1440000},
        {"holder out of range", 40, 0x0180, 1, 22, 22, 1, 255, 255, 1},
    };
    for (const Case& c : cases) {
        _MPM3Message_P_Playing f = ZeroFrame();
        f.holder = c.holder;
        f.passTarget = c.pass;
        f.SetClock(c.clock);
        // These values use the high bits of their words, so a field that was packed too narrow
        // would come back changed.
        f.elapsedMs = 0xFFFFFFF0u;
        f.hostFps = 25;
        f.sound = 0x0123FFFFu;
        f.gauge = 0xC3AB;
        uint8_t wire[kSnapshotBytes];
        const _MPM3Message_P_Playing back = RoundTrip(f, wire);
        // The fixed positions catch a reordering that a round trip alone would hide, since packer
        // and reader would move together.
        EXPECT_EQ(Bits(wire, 69, 5), c.wireHolder) << c.name;
        EXPECT_EQ(Bits(wire, 143, 6), c.wirePass) << c.name;
        EXPECT_EQ(Bits(wire, 106, 21), c.wireClock) << c.name;
        EXPECT_EQ(back.holder, c.holderBack) << c.name;
        EXPECT_EQ(back.passTarget, c.passBack) << c.name;
        EXPECT_EQ(back.Clock(), c.clockBack) << c.name;
        EXPECT_EQ(back.elapsedMs, 0xFFFFFFF0u) << c.name;
        EXPECT_EQ(back.hostFps, 25u) << c.name;
        EXPECT_EQ(back.sound, 0x0123FFFFu) << c.name;
        EXPECT_EQ(back.gauge, 0xC3AB) << c.name;
    }
}

TEST(PlayingSnapshot, ActorsRoundTripAndOutOfRangeValuesAreClampedNotWrapped) {
    _MPM3Message_P_Playing f = ZeroFrame();
    ReplayActorEntry& p = f.scene.players[13];
    // The values are x, y, z, facing, mirror, action and animTime, set at or near their limits.
    // The sevens fill words that the snapshot leaves out; blendFlag is one of them and comes back
    // as 0.
    p = {-16384, 255, 8191, 359, 1, 511, 200 << 8, 7, 7, 7, 7, {}, 7};
    ReplayActorEntry& wild = f.scene.players[0];
    // Positions go to the nearest limit, so x = 32000 becomes 16383 and y = -300 becomes -256. An
    // action is an index, where the nearest limit would be some unrelated action, so 600 becomes 0
    // instead. The animation time is held at 511 whole units.
    wild = {32000, -300, -9000, 65535, -1, 600, 600 << 8, 0, 0, 0, 0, {}, 0};
    ReplayActorEntry& ref = f.scene.officials[2];
    // Officials have only 6 bits for the action, so 70 is already out of range for them though a
    // player could send it. A negative animation time becomes 0.
    ref = {100, 0, -100, 90, 0, 70, -5, 0, 0, 0, 0, {}, 0};
    f.scene.officials[3].action = 63;
    // The whole part of animTime sits above the low eight bits, and only that part travels: 12
    // with a fraction of 0x7F arrives as exactly 12 << 8.
    f.scene.officials[3].animTime = (12 << 8) | 0x7F; // the fraction is not sent
    f.scene.ball.x = -20000;
    const _MPM3Message_P_Playing back = RoundTrip(f);

    const ReplayActorEntry& b = back.scene.players[13];
    EXPECT_EQ(b.x, -16384);
    EXPECT_EQ(b.y, 255);
    EXPECT_EQ(b.z, 8191);
    EXPECT_EQ(b.facing, 359);
    EXPECT_EQ(b.mirror, 1);
    EXPECT_EQ(b.action, 511);
    EXPECT_EQ(b.animTime, 200 << 8);
    EXPECT_EQ(b.blendFlag, 0); // replay-only words do not travel

    const ReplayActorEntry& w = back.scene.players[0];
    EXPECT_EQ(w.x, 16383);
    EXPECT_EQ(w.y, -256);
    EXPECT_EQ(w.z, -8192);
    EXPECT_EQ(w.facing, 65535); // 16 bits, any value
    EXPECT_EQ(w.mirror, 1);
    EXPECT_EQ(w.action, 0);     // outside 9 bits
    EXPECT_EQ(w.animTime, 511 << 8);

    EXPECT_EQ(back.scene.officials[2].action, 0); // outside 6 bits
    EXPECT_EQ(back.scene.officials[2].animTime, 0);
    EXPECT_EQ(back.scene.officials[2].z, -100);
    EXPECT_EQ(back.scene.officials[3].action, 63);
    EXPECT_EQ(back.scene.officials[3].animTime, 12 << 8);
    EXPECT_EQ(back.scene.ball.x, -16384);
}

TEST(PlayingSnapshot, ReaderDropsOtherIdsAndShortSnapshots) {
    uint8_t wire[kSnapshotBytes];
    _MPM3Message_P_Playing_X out;
    out.FromFrame(ZeroFrame());
    out.Pack(wire);
    _MPM3Message_P_Playing_X in;
    EXPECT_TRUE(in.Unpack(wire, kSnapshotBytes));
    // The length has to be checked before any byte is read, as the call with a null pointer and
    // length 0 shows.
    EXPECT_FALSE(in.Unpack(wire, kSnapshotBytes - 1));
    EXPECT_FALSE(in.Unpack(wire, 1));
    EXPECT_FALSE(in.Unpack(nullptr, 0));
    // The id sits in the top five bits, and the low three bits already belong to the next field.
    // They are kept so that the id is the only thing that changes.
    wire[0] = static_cast<uint8_t>((23 << 3) | (wire[0] & 7));
    EXPECT_FALSE(in.Unpack(wire, kSnapshotBytes));
}

// Power takes bits 0 to 7, the action code bits 8 to 13, keyHeld bit 14 and resultReady bit 15.
// Power loses its fraction and does not go below 0. A code with bit 15 set is sent as 3 and read
// back as 0x8002, so 99.9 with 0x8005 and the key held gives 0x4000 + 0x0300 + 0x63 = 0x4363.
TEST(PlayingWords, GaugeWordAndItsHudCopy) {
    struct Case {
        float power;
        int code;
        bool held, ready;
        uint16_t word;
        int codeBack;
    };
    const Case cases[] = {
        {0.0f, 4, false, true, 0x8400, 4},
        {99.9f, 0x8005, true, false, 0x4363, 0x8002}, // a special code arrives as 0x8002
        {100.0f, 0x45, false, false, 0x0564, 5},      // above 63: cut to 6 bits, bit 14 untouched
        {-3.0f, 1, true, true, 0xC100, 1},
    };
    for (const Case& c : cases) {
        const uint16_t word = GaugeWord(c.power, c.code, c.held, c.ready);
        EXPECT_EQ(word, c.word) << c.code;
        const SGauge g = ReadGaugeWord(word);
        EXPECT_EQ(g.actionCode, c.codeBack) << c.code;
        EXPECT_EQ(g.keyHeld, c.held) << c.code;
        EXPECT_EQ(g.resultReady, c.ready) << c.code;
        EXPECT_EQ(g.power, word & 0xFF) << c.code;
    }
}

// The high byte is the index of the kick and the low byte is the result + 1, so that -1, 0 and 1
// travel as 0, 1 and 2. Index 3 with result 1 gives 0x0302, and index 4 with result -1 gives
// 0x0400. One word carries one change, so a later difference shows only once the earlier one is
// gone.
TEST(PlayingWords, PenaltyWordNamesTheFirstChangedResult) {
    int32_t saved[10] = {1, -1, 1, 0, 0, 0, 0, 0, 0, 0};
    int32_t current[10];
    memcpy(current, saved, sizeof current);
    EXPECT_EQ(PenaltyWord(current, saved), 0x0002); // none changed: result 0 + 1 at index 0
    current[3] = 1;
    EXPECT_EQ(PenaltyWord(current, saved), 0x0302);
    current[4] = -1;
    EXPECT_EQ(PenaltyWord(current, saved), 0x0302); // the first difference wins
    current[3] = 0;
    EXPECT_EQ(PenaltyWord(current, saved), 0x0400);
}

// The message is a 16-bit id of 24 followed by the 32-bit key mask. Reading needs exactly six
// bytes and the right id, and both a shorter and a longer message are refused.
TEST(PlayingWords, KeyMessageIsSixLittleEndianBytes) {
    uint8_t bytes[kKeyMessageBytes];
    ASSERT_EQ(WriteKeyMessage(0x12345678u, bytes), 6);
    const uint8_t expected[6] = {24, 0, 0x78, 0x56, 0x34, 0x12};
    EXPECT_EQ(memcmp(bytes, expected, 6), 0);
    unsigned mask = 0;
    EXPECT_TRUE(ReadKeyMessage(bytes, 6, mask));
    EXPECT_EQ(mask, 0x12345678u);
    EXPECT_FALSE(ReadKeyMessage(bytes, 5, mask));
    EXPECT_FALSE(ReadKeyMessage(bytes, 7, mask));
    bytes[0] = 25;
    EXPECT_FALSE(ReadKeyMessage(bytes, 6, mask));
}

TEST(PlayingSmoothing, HalfWayFirstThenHalvingTheGapThenSnapping) {
    _MPM3Message_P_Playing shown = ZeroFrame(), received = ZeroFrame();
    shown.elapsedMs = 1000;
    received.elapsedMs = 1050;
    shown.scene.players[0].x = 100;
    received.scene.players[0].x = 201;
    shown.scene.ball.z = 10;
    received.scene.ball.z = -11; // truncation towards zero
    received.scene.players[0].action = 77;
    // The shown frame moves half-way while (gap + 10) / 16, in whole numbers, is above 1. Elapsed
    // time and positions are averaged: x goes from 100 to 150 towards 201, and z from 10 to 0
    // towards -11, where rounding down would give -1. An action cannot be averaged and is taken
    // over at once.
    ASSERT_EQ(StepShownFrame(shown, received, 16), kHalfway); // (50 + 10) / 16 = 3
    EXPECT_EQ(shown.elapsedMs, 1025u);
    EXPECT_EQ(shown.scene.players[0].x, 150);
    EXPECT_EQ(shown.scene.ball.z, 0);
    EXPECT_EQ(shown.scene.players[0].action, 77);
    // Nothing new: the gap halves each update (25, 12) until (gap + 10) / 16 <= 1, then snaps.
    EXPECT_EQ(StepShownFrame(shown, received, 16), kHalfway);
    // The gap of 25 gives 35 / 16 = 2, so this was still a half step of 12. The next gap is 13,
    // and 23 / 16 = 1 ends the smoothing with a full copy.
    EXPECT_EQ(shown.elapsedMs, 1037u);
    EXPECT_EQ(StepShownFrame(shown, received, 16), kSnapped); // gap 13
    EXPECT_EQ(shown.elapsedMs, 1050u);
    EXPECT_EQ(shown.scene.players[0].x, 201);
    EXPECT_EQ(StepShownFrame(shown, received, 16), kSnapped); // the same frame again
    // An overtaken (older) snapshot changes nothing.
    _MPM3Message_P_Playing older = received;
    older.elapsedMs = 1010;
    older.scene.players[0].x = -500;
    // 1010 lies behind the shown 1050, so the step reports kOlder and leaves the shown frame
    // alone. Otherwise the players would jump back.
    EXPECT_EQ(StepShownFrame(shown, older, 16), kOlder);
    EXPECT_EQ(shown.scene.players[0].x, 201);
}

TEST(PlayingSmoothing, ElapsedTimesAcrossTheClockWrapStillOrder) {
    _MPM3Message_P_Playing shown = ZeroFrame(), received = ZeroFrame();
    shown.elapsedMs = 0xFFFFFFF0u;
    // 0x30 - 0xFFFFFFF0 is 64 in 32-bit arithmetic, and half of that added to the shown time wraps
    // to 0x10. Order has to come from the signed difference: 0xFFFFFFFF is the larger plain number
    // below, yet it lies 17 ms behind 0x10.
    received.elapsedMs = 0x00000030u; // 64 ms later
    ASSERT_EQ(StepShownFrame(shown, received, 16), kHalfway);
    EXPECT_EQ(shown.elapsedMs, 0x00000010u);
    received.elapsedMs = 0xFFFFFFFFu; // behind the shown frame
    EXPECT_EQ(StepShownFrame(shown, received, 16), kOlder);
}

// ---------------------------------------------------------------------------------------------
// The state on both devices.

namespace {

// A manager with stand-in game hooks and a match of its own; what its states send is captured by
// the state subclass below.
class CStandInManager : public CMultiPlayerManager3 {
public:
    // Released here because the overrides and `teams` still exist at this point. Once the base
    // destructor runs, the members of this class are gone and virtual calls no longer reach it.
    ~CStandInManager() override { Release(); }
    const _ReplayInfo_OneFrame* GetSceneFrame() override { return hasScene ? &scene : nullptr; }
    void ApplyRemoteScene(const _ReplayInfo_Remote& s) override { applied.push_back(s); }
    // The word is not cleared by taking it, so each call gives the same sounds until a test sets
    // others.
    unsigned TakeClientSounds() override { return sounds; }
    void PlayClientSounds(unsigned word) override { played.push_back(word); }
    unsigned GetLocalKeyMask() override { return keys; }
    int GetMeasuredFrameRate() override { return 24; }
    int GetFrameRate() override { return frameRate; }
    void UpdateRemoteKeypad(int index, unsigned mask) override { remote.push_back({index, mask}); }
    CTeamManager* GetMatchTeamManager() override { return &teams; }
    bool MatchRuns() override { return matchRuns; }
    // Tests normally set the time by hand through `now`. With useDeviceClock the call goes to the
    // real implementation instead, which the wrap test needs in order to exercise the conversion
    // of the device time.
    unsigned GetClockMs() override { return useDeviceClock ? CMultiPlayerManager3::GetClockMs() : now; }

    _ReplayInfo_OneFrame scene{};
    bool hasScene = true;
    std::vector<_ReplayInfo_Remote> applied;
    unsigned sounds = 0xFFFFFFFFu;
    std::vector<unsigned> played;
    unsigned keys = 0;
    int frameRate = 60;
    std::vector<std::pair<int, unsigned>> remote;
    CTeamManager teams;
    unsigned now = 5000;
    bool useDeviceClock = false;
    bool matchRuns = true;
};

class CCapturingPlaying : public CMPM3State_Playing {
public:
    using CMPM3State_Playing::CMPM3State_Playing;
    // The bytes are copied, since the sender's buffer need not outlive the call. Nothing reaches a
    // socket, and a test reads `sent` in the order of sending.
    int SendData(const void* data, uint16_t len) override {
        const uint8_t* b = static_cast<const uint8_t*>(data);
        sent.emplace_back(b, b + len);
        return 1;
    }
    std::vector<std::vector<uint8_t>> sent;
};

std::vector<uint8_t> Snapshot(const _MPM3Message_P_Playing& f) {
    std::vector<uint8_t> bytes(kSnapshotBytes);
    _MPM3Message_P_Playing_X m;
    m.FromFrame(f);
    m.Pack(bytes.data());
    return bytes;
}

// The hook is a plain function pointer that cannot carry state, so its time lives in a global that
// the test sets before each update.
int g_fakeClock = 0;
int PlayingStateFakeClock() { return g_fakeClock; }

class PlayingState : public ::testing::Test {
protected:
    // The network mode and the time hook outlive a single test, so both are put back here;
    // otherwise a test that changes them would alter the ones that run after it.
    void TearDown() override {
        CGameNetwork::m_iNetworkMode = 0;
        SetDeviceTimeHook(nullptr);
    }
    // Goes through the base class, as a caller that knows only the current state would. The
    // default sender is 0, the host; the guest is 1.
    void Receive(CMPM3State& state, const std::vector<uint8_t>& bytes, int aid = 0) {
        state.OnReceivedData(aid, bytes.data(), static_cast<int>(bytes.size()));
    }
    CStandInManager m_manager;
};

} // namespace

// The match is given values that need conversion on the way out: a clock past the limit, and side
// 1's slot 10 as ball owner, which becomes 11 + 10 = 21.
TEST_F(PlayingState, HostSendsTheMatchAfterItsFirstUpdateAndReplaysTheGuestsKeys) {
    m_manager.m_bParent = 1;
    CTeamManager& tm = m_manager.teams;
    tm.Status().clock = 2000000;
    tm.Status().ballOwner = tm.PlayerAt(1, 10);
    m_manager.scene.players[0].x = 321;
    m_manager.scene.ball.angle[2] = -77;
    m_manager.sounds = 0xFFFF0007u;
    CCapturingPlaying host(&m_manager, 0);
    EXPECT_EQ(host.GetState(), 17);
    host.UpdateMPMState();
    EXPECT_TRUE(host.sent.empty()); // the first update only starts the clock
    EXPECT_TRUE(host.m_bStarted);

    uint8_t keys[kKeyMessageBytes];
    WriteKeyMessage(0xABCD1234u, keys);
    // Only the first of the three messages is a valid key message. The other two follow it on
    // purpose: if one of them were taken, the mask replayed later would no longer be 0xABCD1234.
    host.OnReceivedData(1, keys, 6);
    host.OnReceivedData(1, keys, 5);                       // not a key message
    const std::vector<uint8_t> other = Snapshot(ZeroFrame()); // nor is a snapshot
    host.OnReceivedData(1, other.data(), static_cast<int>(other.size()));
    // The first update ran at 5000, so the snapshot must carry 40 ms, counted from that update and
    // not from the construction of the state.
    m_manager.now = 5040;
    host.UpdateMPMState();
    ASSERT_EQ(host.sent.size(), 1u);
    ASSERT_EQ(host.sent[0].size(), static_cast<size_t>(kSnapshotBytes));
    // The guest's keys are replayed on keypad 1, the index of the device they came from.
    ASSERT_FALSE(m_manager.remote.empty());
    EXPECT_EQ(m_manager.remote.back(), (std::pair<int, unsigned>{1, 0xABCD1234u}));

    _MPM3Message_P_Playing_X in;
    ASSERT_TRUE(in.Unpack(host.sent[0].data(), kSnapshotBytes));
    _MPM3Message_P_Playing f;
    in.ToFrame(f);
    EXPECT_EQ(f.elapsedMs, 40u);
    EXPECT_EQ(f.hostFps, 24u);
    EXPECT_EQ(f.holder, 21);
    EXPECT_EQ(f.Clock(), 1440000u);
    EXPECT_EQ(f.sound, 0xFFFF0007u);
    EXPECT_EQ(f.scene.players[0].x, 321);
    EXPECT_EQ(f.scene.ball.angle[2], -77);
    EXPECT_EQ(f.passTarget, kNoSlot);
}

TEST_F(PlayingState, HostWithoutARunningMatchSendsNoSnapshot) {
    m_manager.m_bParent = 1;
    m_manager.matchRuns = false;
    CCapturingPlaying host(&m_manager, 0);
    // The first of the three updates only starts the clock, so two are left to replay keys.
    // Without a running match these two still do so but send nothing.
    for (int i = 0; i < 3; ++i) {
        m_manager.now += 40;
        host.UpdateMPMState();
    }
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(m_manager.remote.size(), 2u); // the guest's keys are still replayed
}

TEST_F(PlayingState, HostsElapsedTimeStaysRightAcrossTheClockWrap) {
    m_manager.m_bParent = 1;
    // The fixture's hand-set time would bypass the conversion under test, so the base class clock
    // is used with a fake device time below it.
    m_manager.useDeviceClock = true;
    SetDeviceTimeHook(PlayingStateFakeClock);
    g_fakeClock = static_cast<int>(0xFFFFFFF0u); // 16 ms before the millisecond clock wraps
    CCapturingPlaying host(&m_manager, 0);
    host.UpdateMPMState();
    // 24 - 0xFFFFFFF0 is 40 in unsigned 32-bit arithmetic. The same subtraction in a wider type
    // would give a huge negative number.
    g_fakeClock = 24; // 40 ms later, past the wrap
    host.UpdateMPMState();
    ASSERT_EQ(host.sent.size(), 1u);
    _MPM3Message_P_Playing_X in;
    ASSERT_TRUE(in.Unpack(host.sent[0].data(), kSnapshotBytes));
    _MPM3Message_P_Playing f;
    in.ToFrame(f);
    EXPECT_EQ(f.elapsedMs, 40u);
}

TEST_F(PlayingState, GuestSendsKeysEveryUpdateOrEverySecondInModeTwo) {
    m_manager.keys = 0x00010002u;
    struct Case {
        int mode;
        const char* pattern; // k key message, a keep-alive, per update
    };
    // In modes 0 and 1 every update sends the keys. In mode 2 a two-byte keep-alive takes every
    // other turn and comes first. A new state is made for each mode so that the alternation starts
    // from the beginning.
    for (const Case c : {Case{0, "kkkk"}, Case{1, "kkkk"}, Case{2, "akak"}}) {
        CGameNetwork::m_iNetworkMode = c.mode;
        CCapturingPlaying guest(&m_manager, 1);
        std::string got;
        for (int i = 0; i < 4; ++i) {
            guest.UpdateMPMState();
            const std::vector<uint8_t>& last = guest.sent.back();
            // Told apart by length alone: six bytes are a key message, two a keep-alive, and
            // anything else makes the pattern fail.
            got += last.size() == 6 ? 'k' : last.size() == 2 ? 'a' : '?';
        }
        EXPECT_EQ(got, c.pattern) << c.mode;
        unsigned mask = 0;
        // All three patterns end in a key message, so the last one sent can be read as six bytes
        // in each mode.
        EXPECT_TRUE(ReadKeyMessage(guest.sent.back().data(), 6, mask));
        EXPECT_EQ(mask, 0x00010002u);
        EXPECT_EQ(guest.m_uLastSentKeys, 0x00010002u);
    }
}

TEST_F(PlayingState, GuestShowsSnapshotsSmoothlyAndAppliesHolderPassAndSounds) {
    CTeamManager& tm = m_manager.teams;
    tm.Status().matchState = 3;
    CCapturingPlaying guest(&m_manager, 1);
    // Constructing the state is enough to move the match from 3 to 1; no update has run yet.
    EXPECT_EQ(tm.GetMatchState(), 1); // open play entered on the joining device
    guest.UpdateMPMState();
    EXPECT_TRUE(m_manager.applied.empty()); // nothing to show before the first snapshot

    _MPM3Message_P_Playing a = ZeroFrame();
    a.elapsedMs = 1000;
    a.SetClock(12000);
    a.scene.players[5].z = 100;
    // Slot 13 is 11 + 2, so side 1's player 2 has the ball. In the pass target 0x0107 the low byte
    // is slot 7 of side 0 and 0x100 is the offside mark.
    a.holder = 13;
    a.passTarget = 0x0107;
    a.sound = 0x0005FFFFu;
    // Receiving only stores the frame; the next update applies it. The first snapshot is shown as
    // it is, without a half step, since there is no earlier frame to start from.
    Receive(guest, Snapshot(a));
    guest.UpdateMPMState();
    ASSERT_EQ(m_manager.applied.size(), 1u);
    EXPECT_EQ(m_manager.applied.back().players[5].z, 100);
    EXPECT_EQ(tm.GetBallOwner(), tm.PlayerAt(1, 2));
    EXPECT_EQ(tm.GetPotentialReceiver(), tm.PlayerAt(0, 7));
    EXPECT_EQ(tm.Status().offsideDisplay, 1);
    // One snapshot plays its sounds once, and the word is passed on whole.
    ASSERT_EQ(m_manager.played.size(), 1u);
    EXPECT_EQ(m_manager.played[0], 0x0005FFFFu);
    EXPECT_EQ(tm.Status().clock, 12000u);

    _MPM3Message_P_Playing b = a;
    // The gap of 50 ms at 60 frames a second is large enough for a half step, so time, position
    // and clock all land in the middle. The holder is not smoothed and changes at once.
    b.elapsedMs = 1050;
    b.SetClock(13000);
    b.scene.players[5].z = 200;
    b.holder = 255;
    Receive(guest, Snapshot(b));
    guest.UpdateMPMState();
    EXPECT_EQ(guest.ShownFrame().elapsedMs, 1025u); // half-way first
    EXPECT_EQ(m_manager.applied.back().players[5].z, 150);
    EXPECT_EQ(tm.Status().clock, 12500u);           // the clock runs half-way forwards
    EXPECT_EQ(tm.GetBallOwner(), nullptr);
    EXPECT_EQ(tm.Status().previousBallOwner, tm.PlayerAt(1, 2)) << "the holder before nobody";

    // An overtaken snapshot is kept as received but shows nothing new.
    _MPM3Message_P_Playing late = a;
    // 1010 lies behind the shown time of 1025, not just behind the last received 1050, so the
    // update does not apply a scene.
    late.elapsedMs = 1010;
    late.scene.players[5].z = -900;
    Receive(guest, Snapshot(late));
    const size_t shownBefore = m_manager.applied.size();
    guest.UpdateMPMState();
    EXPECT_EQ(m_manager.applied.size(), shownBefore);
    EXPECT_EQ(guest.ShownFrame().scene.players[5].z, 150);

    // Dropped: another id, a short snapshot.
    std::vector<uint8_t> wrong = Snapshot(b);
    // Flipping the top bit turns the id 24 (11000) into 8 (01000) and leaves the length valid, so
    // only the id check can refuse it.
    wrong[0] ^= 0x80;
    Receive(guest, wrong);
    std::vector<uint8_t> shortOne = Snapshot(b);
    shortOne.resize(100);
    Receive(guest, shortOne);
    // Still the time of the late snapshot: neither of the two dropped messages, both with 1050,
    // has replaced the stored frame.
    EXPECT_EQ(guest.ReceivedFrame().elapsedMs, 1010u);
}

TEST_F(PlayingState, GuestClockFollowsABackwardClockAtOnce) {
    CTeamManager& tm = m_manager.teams;
    CCapturingPlaying guest(&m_manager, 1);
    _MPM3Message_P_Playing a = ZeroFrame();
    a.elapsedMs = 100;
    a.SetClock(600000);
    Receive(guest, Snapshot(a));
    guest.UpdateMPMState();
    EXPECT_EQ(tm.Status().clock, 600000u);
    a.elapsedMs = 200;
    // The half-way clock would be 570000, a time that belongs to neither period. A clock that goes
    // backwards is therefore copied straight away, while the elapsed time is still smoothed to
    // 150.
    a.SetClock(540000); // a new period starts behind the shown clock
    Receive(guest, Snapshot(a));
    guest.UpdateMPMState();
    EXPECT_EQ(guest.ShownFrame().elapsedMs, 150u);
    EXPECT_EQ(tm.Status().clock, 540000u);
}

TEST_F(PlayingState, GuestCopiesTheGaugeOnlyForItsOwnPlayer) {
    m_manager.SetPlayerInfo("guest", 1);
    // Team and number together give the guest's slot, 1 * 11 + 4 = 15, and the gauge is copied
    // only while the snapshot names that slot as holder.
    m_manager.m_PlayerInfo[1].m_iTeam = 1;
    m_manager.m_PlayerInfo[1].m_iNumber = 4;
    CCapturingPlaying guest(&m_manager, 1);
    _MPM3Message_P_Playing a = ZeroFrame();
    a.elapsedMs = 10;
    a.holder = 3; // not the guest's player
    a.gauge = GaugeWord(50.0f, 0x8001, true, false);
    Receive(guest, Snapshot(a));
    guest.UpdateMPMState();
    // A reference into the live status, so the checks after the second update see the new values
    // without fetching it again.
    const ClientGauge& copy = m_manager.teams.Status().clientGauge;
    EXPECT_EQ(copy.actionCode, 0);
    // A gap of 10 ms gives 20 / 16 = 1, so this snapshot is shown in full and not half-way.
    a.elapsedMs = 20;
    a.holder = 15; // team 1, slot 4
    Receive(guest, Snapshot(a));
    guest.UpdateMPMState();
    EXPECT_EQ(copy.actionCode, kSpecialActionCode);
    EXPECT_EQ(copy.power, 50);
    EXPECT_EQ(copy.keyHeld, 1);
    EXPECT_EQ(copy.resultReady, 0);
    // The holder went from slot 3 to slot 15, so the one before is side 0's player 3 although the
    // guest does not control him.
    EXPECT_EQ(m_manager.teams.Status().previousBallOwner, m_manager.teams.PlayerAt(0, 3));
}

// The host's snapshot carries the gauge of the holder's controller and the receiver the holder would
// pass to, marked when he stands offside now.
TEST_F(PlayingState, HostSendsTheHoldersGaugeAndThePassTargetWithItsOffsideMark) {
    m_manager.m_bParent = 1;
    CTeamManager& tm = m_manager.teams;
    tm.SetupStatusAndInfo(); // the sides face each other, as a match's set-up binds them
    tm.Status().matchState = MS_PLAY;
    CTeam& own = tm.GetTeam(0);
    // Converts x from side 0's own view to the pitch, so all places below can be given along that
    // side's direction of attack.
    auto place = [&own](CPlayer* p, int x) {
        const M3DXVector3 at(own.ConvertPos(x), 0, 0);
        p->SetPosition(&at);
    };
    // Side 1's ten other players stand at 50000 and its slot 0 at 130000. Slot 10 of side 0 at
    // 80000 has only that one opponent beyond him and is offside, while slot 9 at 10000 is behind
    // the ball and is not.
    for (int slot = 1; slot < 11; ++slot)
        place(tm.PlayerAt(1, slot), 50000);
    place(tm.PlayerAt(1, 0), 130000);
    CPlayer* holder = tm.PlayerAt(0, 6);
    place(holder, 20000);
    place(tm.PlayerAt(0, 9), 10000);
    place(tm.PlayerAt(0, 10), 80000);
    tm.Status().ballOwner = holder;
    CInput input;
    CCapturingPlaying host(&m_manager, 0);
    // The gauge words follow from the bit layout: 0x4339 is key held (0x4000), special code 3 and
    // power 57 (0x39), and 0x8464 is result ready (0x8000), code 4 and power 100 (0x64). The
    // target 0x10A is slot 10 with the offside mark 0x100.
    const struct {
        const char* name;
        bool controlled;
        int power, action, charging, ready;
        int target; // line-up slot of side 0, -1 none
        uint16_t gauge, passTarget;
    } cases[] = {
        {"charging a through pass to a team-mate behind", true, 57, 0x8002, 1, 0, 9, 0x4339, 9},
        {"a shot ready, the target beyond the defence", true, 100, 4, 0, 1, 10, 0x8464, 0x10A},
        {"nothing charged, no target", true, 0, 0, 0, 0, -1, 0, kNoSlot},
        {"a holder no controller plays", false, 80, 1, 1, 0, 9, 0, 9},
    };
    for (const auto& c : cases) {
        // The gauge is read through the holder's controller. Without one the word is 0 even though
        // the input still holds a power of 80, and the pass target is sent all the same.
        holder->SetInputRaw(c.controlled ? &input : nullptr);
        input.m_iGaugePower = c.power;
        input.m_iGaugeAction = c.action;
        input.m_bGaugeCharging = static_cast<int8_t>(c.charging);
        input.m_bGaugeResult = static_cast<int8_t>(c.ready);
        // The target is registered with the flag false, yet the frame must carry the offside mark
        // for slot 10, so the mark has to come from the positions at the time the frame is filled.
        tm.SetClientPassTarget(c.target < 0 ? nullptr : tm.PlayerAt(0, c.target), false);
        _MPM3Message_P_Playing f = ZeroFrame();
        // Filled directly at a given time, so no first update is needed and nothing is sent.
        host.FillFrame(f, 6000);
        EXPECT_EQ(f.gauge, c.gauge) << c.name;
        EXPECT_EQ(f.passTarget, c.passTarget) << c.name;
        // The target's word through the wire: the slot and the offside bit.
        EXPECT_EQ(RoundTrip(f).passTarget, c.passTarget) << c.name;
    }
    // `input` ends with this test body while the fixture's manager lives on until later, so the
    // player must not keep a pointer to it.
    holder->SetInputRaw(nullptr);
}

TEST_F(PlayingState, ShootOutResultTravelsAndAddsTheGoalToTheKickingSide) {
    m_manager.m_bParent = 1;
    CTeamManager& host = m_manager.teams;
    host.Status().period = 5;
    // The order matters: a result set before the construction would be part of the saved copy and
    // would not count as a change, so kick 3 is set after it.
    CCapturingPlaying parent(&m_manager, 0); // saves the results at construction
    host.Status().shootoutResults[3] = 1;
    parent.UpdateMPMState();
    m_manager.now += 40;
    parent.UpdateMPMState();
    ASSERT_EQ(parent.sent.size(), 1u);
    EXPECT_EQ(Bits(parent.sent[0].data(), 127, 16), 0x0302u);

    // The guest gets a manager and a match of its own, so the only link between the two devices is
    // the captured snapshot.
    CStandInManager guestManager;
    guestManager.SetPlayerInfo("host", 0);
    guestManager.SetPlayerInfo("guest", 1);
    // The scorer is named from these entries. Side 0 is to kick and player entry 0 plays for it
    // with number 9, which is the value expected in m_lastScorer.
    guestManager.m_PlayerInfo[0].m_iTeam = 0;
    guestManager.m_PlayerInfo[0].m_iNumber = 9;
    guestManager.m_PlayerInfo[1].m_iTeam = 1;
    guestManager.m_PlayerInfo[1].m_iNumber = 0;
    CTeamManager& tm = guestManager.teams;
    tm.Status().period = 5;
    tm.Status().shootoutKicks = 6; // team 0 kicks
    CCapturingPlaying guest(&guestManager, 1);
    Receive(guest, parent.sent[0]);
    // The guest compares the word 0x0302 with its own results: index 3 was 0 and becomes 1, and it
    // is this change that adds a goal to side 0.
    guest.UpdateMPMState();
    EXPECT_EQ(tm.Status().shootoutResults[3], 1);
    EXPECT_EQ(tm.GetTeam(0).m_score, 1);
    EXPECT_EQ(tm.GetTeam(1).m_score, 0);
    EXPECT_EQ(tm.GetTeam(0).m_lastScorer, 9); // the host's player kicked
    // The same word again: the result is already 1, no second goal.
    guest.m_bConfirmed = 1;
    guest.UpdateMPMState();
    EXPECT_EQ(tm.GetTeam(0).m_score, 1);
}
