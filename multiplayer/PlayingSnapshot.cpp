// The open-play snapshot's packing and unpacking, the gauge and penalty words, the key message and
// the joining device's smoothing step.
#include "multiplayer/PlayingSnapshot.h"

#include <cstring>

namespace {

// Wire clamps: what does not fit travels as the nearest value that does (the ranges cover the pitch).
template <typename Field>
void SetClamped(Field& field, int64_t value) {
    field.m_value = Field::Clamp(value);
}

// An action outside its width travels as 0, as the receiver would read a stray value.
template <typename Field>
void SetAction(Field& field, int value) {
    // An action of 70 fits a player's limit of 511 but goes out as 0 for an official, whose limit
    // is 63.
    field.m_value = static_cast<decltype(field.m_value)>(value >= 0 && value <= field.GetMax() ? value : 0);
}

// The division truncates towards zero, so 10 to 13 gives 11, 10 to 7 gives 9, and a gap of one
// does not move at all.
int Halfway(int shown, int received) { return shown + (received - shown) / 2; }

} // namespace

// The order of these Add calls is the wire order, since Pack and Unpack both walk m_list. Add does
// not check for room: 14 single fields, 22 players and 4 officials of 7 fields each fill exactly
// the 196 entries. The list points at this object's own members, so a plain copy would point into
// the original; copying is therefore deleted.
_MPM3Message_P_Playing_X::_MPM3Message_P_Playing_X() {
    Add(m_id);
    Add(m_elapsed);
    Add(m_fps);
    Add(m_holder);
    Add(m_sound);
    Add(m_clock);
    Add(m_gauge);
    Add(m_pass);
    Add(m_ballX);
    Add(m_ballValue[0]);
    Add(m_ballY);
    Add(m_ballValue[1]);
    Add(m_ballZ);
    Add(m_ballValue[2]);
    for (Player& p : m_players) {
        AddActor(p);
        Add(p.action);
        Add(p.frame);
    }
    for (Official& o : m_officials) {
        AddActor(o);
        Add(o.action);
        Add(o.frame);
    }
}

// These five fields take 55 bits. Action and frame are added by the caller because the action's
// width differs: 55 + 9 + 9 is 73 for a player, 55 + 6 + 9 is 70 for an official.
void _MPM3Message_P_Playing_X::AddActor(Actor& a) {
    Add(a.x);
    Add(a.y);
    Add(a.z);
    Add(a.facing);
    Add(a.mirror);
}

void _MPM3Message_P_Playing_X::FromFrame(const _MPM3Message_P_Playing& f) {
    m_id.m_value = PlayingWire::kMessageId;
    m_elapsed.m_value = f.elapsedMs;
    m_fps.m_value = f.hostFps;
    m_holder.m_value = f.holder <= 21 ? f.holder : PlayingWire::kWireNoSlot;
    m_sound.m_value = f.sound;
    m_clock.m_value = f.Clock() > PlayingWire::kMaxClock ? PlayingWire::kMaxClock : f.Clock();
    m_gauge.m_value = f.gauge;
    const unsigned slot = f.passTarget & 0xFF;
    // Slot 5 with the offside byte set travels as 32 + 5 = 37. Without a slot the flag is dropped,
    // so that nobody is exactly 22, the one value ToFrame tests for.
    m_pass.m_value = static_cast<unsigned short>(
        slot > 21 ? PlayingWire::kWireNoSlot : ((f.passTarget >> 8) ? 32u : 0u) | (slot & 31u));
    SetClamped(m_ballX, f.scene.ball.x);
    SetClamped(m_ballY, f.scene.ball.y);
    SetClamped(m_ballZ, f.scene.ball.z);
    for (int i = 0; i < 3; ++i)
        m_ballValue[i].m_value = f.scene.ball.angle[i];
    auto actor = [](Actor& a, const ReplayActorEntry& e) {
        SetClamped(a.x, e.x);
        SetClamped(a.y, e.y);
        SetClamped(a.z, e.z);
        // Only the sign's reading changes: a facing of 40000 travels as -25536, and ToFrame's cast
        // to uint16_t brings back 40000.
        a.facing.m_value = static_cast<short>(e.facing);
        a.mirror.m_value = e.mirror != 0 ? 1 : 0;
    };
    for (int i = 0; i < _ReplayInfo_Remote::kPlayers; ++i) {
        const ReplayActorEntry& e = f.scene.players[i];
        actor(m_players[i], e);
        SetAction(m_players[i].action, e.action);
        // The low 8 bits of the animation time are not sent: 1328 becomes frame 5 and returns from
        // ToFrame as 1280.
        SetClamped(m_players[i].frame, e.animTime >> 8);
    }
    for (int i = 0; i < _ReplayInfo_Remote::kOfficials; ++i) {
        const ReplayActorEntry& e = f.scene.officials[i];
        actor(m_officials[i], e);
        SetAction(m_officials[i].action, e.action);
        SetClamped(m_officials[i].frame, e.animTime >> 8);
    }
}

void _MPM3Message_P_Playing_X::ToFrame(_MPM3Message_P_Playing& f) const {
    memset(&f, 0, sizeof f);
    f.id = m_id.m_value;
    f.elapsedMs = m_elapsed.m_value;
    f.hostFps = m_fps.m_value;
    // The 5-bit field has room for values up to 31, so everything from 22 up is read as nobody.
    f.holder = m_holder.m_value >= PlayingWire::kWireNoSlot ? PlayingWire::kNoSlot : m_holder.m_value;
    f.sound = m_sound.m_value;
    f.SetClock(m_clock.m_value);
    f.gauge = m_gauge.m_value;
    const unsigned p = m_pass.m_value;
    // The reverse of FromFrame's packing: 37 gives slot 5 with a high byte of 1, the word 0x0105.
    f.passTarget = static_cast<uint16_t>(p == PlayingWire::kWireNoSlot ? PlayingWire::kNoSlot
                                                                        : ((p >> 5) << 8) | (p & 31u));
    f.scene.ball.x = m_ballX.m_value;
    f.scene.ball.y = m_ballY.m_value;
    f.scene.ball.z = m_ballZ.m_value;
    for (int i = 0; i < 3; ++i)
        f.scene.ball.angle[i] = m_ballValue[i].m_value;
    auto actor = [](ReplayActorEntry& e, const Actor& a) {
        e.x = static_cast<int16_t>(a.x.m_value);
        e.y = static_cast<int16_t>(a.y.m_value);
        e.z = static_cast<int16_t>(a.z.m_value);
        e.facing = static_cast<uint16_t>(a.facing.m_value);
        e.mirror = static_cast<int16_t>(a.mirror.m_value);
    };
    for (int i = 0; i < _ReplayInfo_Remote::kPlayers; ++i) {
        ReplayActorEntry& e = f.scene.players[i];
        actor(e, m_players[i]);
        e.action = static_cast<int16_t>(m_players[i].action.m_value);
        e.animTime = static_cast<int32_t>(m_players[i].frame.m_value) << 8;
    }
    for (int i = 0; i < _ReplayInfo_Remote::kOfficials; ++i) {
        ReplayActorEntry& e = f.scene.officials[i];
        actor(e, m_officials[i]);
        e.action = static_cast<int16_t>(m_officials[i].action.m_value);
        e.animTime = static_cast<int32_t>(m_officials[i].frame.m_value) << 8;
    }
}

int _MPM3Message_P_Playing_X::GetBits() const {
    int bits = 0;
    for (int i = 0; i < m_count; ++i)
        bits += m_list[i]->GetBits();
    return bits;
}

int _MPM3Message_P_Playing_X::Pack(uint8_t* out) const {
    memset(out, 0, PlayingWire::kSnapshotBytes);
    int pos = 0;
    // pos is the shared bit cursor; each field starts where the previous one ended.
    for (int i = 0; i < m_count; ++i)
        m_list[i]->Pack(out, &pos);
    // Rounds up to whole bytes: (2128 + 7) / 8 is 266.
    return (pos + 7) / 8;
}

// Static, so an id can be read before any message object is built. The 0 for an empty message can
// never match id 24.
unsigned _MPM3Message_P_Playing_X::PeekId(const uint8_t* data, int len) {
    if (!data || len < 1)
        return 0;
    unsigned char id = 0;
    BitPack::Unpack<unsigned char>(&id, 5, data, 0);
    return id;
}

bool _MPM3Message_P_Playing_X::Unpack(const uint8_t* data, int len) {
    // PeekId also covers null data. Both checks come before the first field is written; a longer
    // message passes and its extra bytes are not read.
    if (PeekId(data, len) != PlayingWire::kMessageId || len < PlayingWire::kSnapshotBytes)
        return false;
    int pos = 0;
    for (int i = 0; i < m_count; ++i)
        m_list[i]->Unpack(data, &pos);
    return true;
}

namespace PlayingWire {

uint16_t GaugeWord(float power, int actionCode, bool keyHeld, bool resultReady) {
    // A NaN or out-of-range power must not reach the conversion.
    const unsigned level = !(power > 0.0f) ? 0u : power >= 255.0f ? 255u : static_cast<unsigned>(power);
    // Special codes share the one value 3, so 0x8005 comes back from ReadGaugeWord as 0x8002.
    const unsigned code = (actionCode & 0x8000) ? 3u : static_cast<unsigned>(actionCode) & 0x3Fu;
    // Power 200 with action code 5 and the key held gives 0xC8 + 0x0500 + 0x4000 = 0x45C8.
    return static_cast<uint16_t>(level | code << 8 | (keyHeld ? 0x4000u : 0u) | (resultReady ? 0x8000u : 0u));
}

SGauge ReadGaugeWord(uint16_t word) {
    SGauge g{};
    const int code = (word >> 8) & 0x3F;
    g.actionCode = code == 3 ? kSpecialActionCode : code;
    g.power = word & 0xFF;
    g.keyHeld = (word & 0x4000) != 0;
    g.resultReady = (word & 0x8000) != 0;
    return g;
}

// The + 1 lets a result of -1 travel as 0. If index 3 is the first to differ and now holds 1, the
// word is 0x0302. Later differences are not reported in the same word.
uint16_t PenaltyWord(const int32_t current[10], const int32_t saved[10]) {
    for (int i = 0; i < 10; ++i)
        if (current[i] != saved[i])
            return static_cast<uint16_t>(((current[i] + 1) & 0xFF) | i << 8);
    return static_cast<uint16_t>((current[0] + 1) & 0xFF);
}

int WriteKeyMessage(unsigned mask, uint8_t* out, uint16_t id) {
    // A mask of 0x00012345 under id 24 becomes the bytes 18 00 45 23 01 00 in hex.
    const uint16_t words[3] = {id, static_cast<uint16_t>(mask),
                               static_cast<uint16_t>(mask >> 16)};
    for (int i = 0; i < 3; ++i) {
        out[2 * i] = static_cast<uint8_t>(words[i]);
        out[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
    }
    return kKeyMessageBytes;
}

bool ReadKeyMessage(const void* data, int len, unsigned& mask, uint16_t id) {
    // The exact length also keeps out the 2-byte keep-alive. On every false return mask keeps its
    // old value.
    if (!data || len != kKeyMessageBytes)
        return false;
    const uint8_t* b = static_cast<const uint8_t*>(data);
    if ((b[0] | b[1] << 8) != id)
        return false;
    // The high half is made unsigned before its shift by 16, since bit 31 of the mask would not
    // fit a signed int.
    mask = static_cast<unsigned>(b[2] | b[3] << 8) | static_cast<unsigned>(b[4] | b[5] << 8) << 16;
    return true;
}

EShownStep StepShownFrame(_MPM3Message_P_Playing& shown, const _MPM3Message_P_Playing& received, int frameMs) {
    // Elapsed values are unsigned and may wrap; their signed difference orders them.
    const int diff = static_cast<int>(received.elapsedMs - shown.elapsedMs);
    // Across a wrap, shown 0xFFFFFFF0 and received 0x10 give 32, which counts as newer. Equal
    // times give 0 and go on to snap.
    if (diff < 0)
        return kOlder;
    // Keeps the division below from dividing by zero.
    if (frameMs < 1)
        frameMs = 1;
    // With frameMs 33, a gap of 50 gives 60 / 33 = 1 and snaps, while a gap of 100 gives 3 and
    // goes half-way. A second call with the same received frame then finds a gap of 50 and snaps.
    if ((diff + 10) / frameMs <= 1) {
        shown = received;
        return kSnapped;
    }
    // Starting from received means that actions, facings, sound and the other unblended fields are
    // taken over at once.
    _MPM3Message_P_Playing half = received;
    half.elapsedMs = shown.elapsedMs + static_cast<uint32_t>(diff / 2);
    // out still holds the received position on entry, so from, the shown one, is the starting
    // point.
    auto move = [](ReplayActorEntry& out, const ReplayActorEntry& from) {
        out.x = static_cast<int16_t>(Halfway(from.x, out.x));
        out.y = static_cast<int16_t>(Halfway(from.y, out.y));
        out.z = static_cast<int16_t>(Halfway(from.z, out.z));
    };
    for (int i = 0; i < _ReplayInfo_Remote::kPlayers; ++i)
        move(half.scene.players[i], shown.scene.players[i]);
    for (int i = 0; i < _ReplayInfo_Remote::kOfficials; ++i)
        move(half.scene.officials[i], shown.scene.officials[i]);
    half.scene.ball.x = static_cast<int16_t>(Halfway(shown.scene.ball.x, received.scene.ball.x));
    half.scene.ball.y = static_cast<int16_t>(Halfway(shown.scene.ball.y, received.scene.ball.y));
    half.scene.ball.z = static_cast<int16_t>(Halfway(shown.scene.ball.z, received.scene.ball.z));
    // Assigned last, because the steps above still read the old shown positions.
    shown = half;
    return kHalfway;
}

} // namespace PlayingWire
