// The pre-match messages' writers and checked readers, and the packed match-settings word.
// Layouts are in PreMatchWire.h.
#include "multiplayer/PreMatchWire.h"

#include "multiplayer/MultiPlayerManager3.h"
#include "multiplayer/NetWire.h"

#include <cstring>

namespace PreMatchWire {

namespace {

// The two player records cross the wire as their raw memory image, so the layout of PlayerInfo is
// itself part of the protocol. With 259 bytes a record, the side table runs from 2 to 519 and the
// confirmations follow at 520; a record that changes size collides with the literal offsets used
// below.
constexpr int kRecordBytes = static_cast<int>(sizeof(PlayerInfo));
constexpr int kTableOffset = 2;
// The guest's name starts at an odd offset, right after the frame rate at 6-7 and one zero byte at
// 8.
constexpr int kNameOffset = 9;

// Writes the low 16 bits, low byte first. Negative values go out in two's complement, so a side of
// -1 becomes FF FF and comes back through S16, while U16 would give 65535.
void Put16(uint8_t* out, int offset, int value) {
    out[offset] = static_cast<uint8_t>(value & 0xFF);
    out[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}
void Put32(uint8_t* out, int offset, int32_t value) {
    // The shifts run on an unsigned copy, so a negative version or aid splits into bytes without
    // relying on how signed values shift.
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[offset + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}
int U16(const uint8_t* in, int offset) { return in[offset] | (in[offset + 1] << 8); }
// The narrowing through 16 bits restores the sign: 0xFFFF reads as -1. Fields read with U16
// instead turn a negative into a large number, which a flag or range check then refuses.
int S16(const uint8_t* in, int offset) { return static_cast<int16_t>(static_cast<uint16_t>(U16(in, offset))); }
int32_t S32(const uint8_t* in, int offset) {
    // Gathered unsigned because a top byte of 0x80 or more would not fit a signed int once shifted
    // by 24.
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(in[offset + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

bool In(int v, int low, int high) { return v >= low && v <= high; }
bool PreMatchWireFlag(int v) { return v == 0 || v == 1; }
bool Side(int v) { return v >= -1 && v <= 1; }

// The message's bytes when its id is `id`: kNotMine for another id, kMalformed below `size`.
EResult Open(const void* data, int len, int id, int size, const uint8_t*& in) {
    // The id is judged before the length, so a short message meant for another state is passed
    // over and not reported as broken: a 4-byte keep-alive given to the side reader has id 0, not
    // 9, and yields kNotMine. Null data or fewer than 2 bytes gives -1, which matches no id and
    // ends the same way.
    if (PeekId(data, len) != id)
        return kNotMine;
    // The size is a minimum, not an exact match. Longer messages pass and their tail is ignored,
    // which lets ReadClubHost accept the 534-byte relay form as well as the plain 530 bytes.
    if (len < size)
        return kMalformed;
    in = static_cast<const uint8_t*>(data);
    return kRead;
}

// Checks a record that came in as raw bytes before it may replace one in the caller's table. The
// fields not tested here are copied as they arrived.
bool SoundRecord(const PlayerInfo& r) {
    if (!PreMatchWireFlag(r.m_bValid) || !Side(r.m_iTeam) || !(r.m_iNumber <= 10 || r.m_iNumber == 255))
        return false;
    // An empty slot needs no readable name, but its name must still end inside the array so that
    // later string calls stop there. A valid record must also have a non-empty, well-formed one.
    if (!r.m_bValid)
        return memchr(r.m_szName, 0, sizeof r.m_szName) != nullptr;
    return NetWire::IsWellFormedName(reinterpret_cast<const uint8_t*>(r.m_szName)) && r.m_szName[0] != 0 &&
           memchr(r.m_szName, 0, sizeof r.m_szName) != nullptr;
}

// Writes 67 words, 134 bytes, from the given offset. A sheet at 2 therefore ends just before 136,
// where the second sheet or the guest's taker word begins.
void PutSheet(uint8_t* out, int offset, const STeamSheet& sheet) {
    for (int w = 0; w < kSheetWords; ++w)
        Put16(out, offset + 2 * w, sheet.word[w]);
}
void GetSheet(const uint8_t* in, int offset, STeamSheet& sheet) {
    for (int w = 0; w < kSheetWords; ++w)
        sheet.word[w] = static_cast<int16_t>(S16(in, offset + 2 * w));
}

} // namespace

int PeekId(const void* data, int len) {
    // The answer is -1 or 0-65535, so a failure cannot be confused with an id that was really
    // sent.
    if (!data || len < 2)
        return -1;
    return U16(static_cast<const uint8_t*>(data), 0);
}

void WriteKeepAlive(uint8_t* out) { memset(out, 0, kKeepAliveSize); }

// Returns the number of bytes to send, as the other writers with a result do. The buffer must hold
// that many; kLargestSize is the size of the relay form, 536.
int WriteSideHost(uint8_t* out, const PlayerInfo table[2], const SSideHost& m, bool relay) {
    const int size = relay ? kSideHostRelaySize : kSideHostSize;
    // Clearing first puts zeros in the gap at 522-523, between the one-byte confirmations and the
    // versions at 524.
    memset(out, 0, size);
    Put16(out, 0, kSideId);
    memcpy(out + kTableOffset, table, 2 * kRecordBytes);
    out[520] = m.confirmed[0];
    out[521] = m.confirmed[1];
    Put32(out, 524, m.dbVersion[0]);
    Put32(out, 528, m.dbVersion[1]);
    if (relay)
        Put32(out, 532, m.relayAid);
    return size;
}

int WriteSideGuest(uint8_t* out, const SSideGuest& m) {
    // Bytes 6-7 are not written below and stay zero from here.
    memset(out, 0, kSideGuestSize);
    Put16(out, 0, kSideId);
    Put16(out, 2, m.side);
    Put16(out, 4, m.confirmed);
    Put32(out, 8, m.dbVersion);
    return kSideGuestSize;
}

int WriteClubHost(uint8_t* out, const SClubHost& m) {
    memset(out, 0, kClubHostSize);
    Put16(out, 0, kClubId);
    Put16(out, 2, m.club[0]);
    Put16(out, 4, m.club[1]);
    Put16(out, 6, m.frameRate[0]);
    Put16(out, 8, m.frameRate[1]);
    out[10] = m.confirmed[0];
    out[11] = m.confirmed[1];
    return kClubHostSize;
}

int WriteClubGuest(uint8_t* out, const SClubGuest& m, const char* name) {
    memset(out, 0, kClubGuestSize);
    Put16(out, 0, kClubId);
    Put16(out, 2, m.club);
    Put16(out, 4, m.confirmed);
    Put16(out, 6, m.frameRate);
    if (name) {
        // One byte is held back for the NUL: 268 - 9 - 1 leaves 258. A longer name fills 9-266,
        // and byte 267 keeps the zero from the memset, so ReadClubGuest still finds an end.
        const size_t room = kClubGuestSize - kNameOffset - 1;
        const size_t n = strnlen(name, room);
        memcpy(out + kNameOffset, name, n);
    }
    return kClubGuestSize;
}

// Serves both ids that share this layout: m.id decides whether the message goes out as 11 or 12,
// and the reader has to ask for the same one. The offsets skipped here are sent as zeros.
int WriteStadium(uint8_t* out, const SStadium& m) {
    memset(out, 0, kStadiumSize);
    Put16(out, 0, m.id);
    Put16(out, 6, m.stadium);
    Put16(out, 8, m.fixed8);
    Put16(out, 20, m.childValue);
    Put16(out, 40, m.drawnStadium);
    Put16(out, 46, m.windTemp);
    Put16(out, 48, m.choiceMade);
    Put16(out, 50, m.childConfirmed);
    Put16(out, 52, m.appearance);
    Put16(out, 54, m.home[0]);
    Put16(out, 56, m.home[1]);
    return kStadiumSize;
}

// No clearing is needed here or in the kit, sheet and loading writers below, because their fields
// cover the whole message. A field added with a gap before it would send whatever the buffer held.
int WriteKitHost(uint8_t* out, const SKitHost& m) {
    Put16(out, 0, kKitId);
    Put16(out, 2, m.kit[0]);
    Put16(out, 4, m.kit[1]);
    out[6] = m.confirmed[0];
    out[7] = m.confirmed[1];
    return kKitHostSize;
}

int WriteKitGuest(uint8_t* out, const SKitGuest& m) {
    Put16(out, 0, kKitId);
    Put16(out, 2, m.kit);
    Put16(out, 4, m.confirmed);
    return kKitGuestSize;
}

int WriteSheetsHost(uint8_t* out, const STeamSheet sheets[2], int taker) {
    Put16(out, 0, kSheetsId);
    PutSheet(out, 2, sheets[0]);
    // The second sheet starts at 2 + 134 = 136 and ends before 270, where the taker word fills the
    // last two bytes of the 272.
    PutSheet(out, 2 + kSheetBytes, sheets[1]);
    Put16(out, 270, taker);
    return kSheetsHostSize;
}

int WriteSheetsGuest(uint8_t* out, const STeamSheet& sheet, int taker) {
    Put16(out, 0, kSheetsId);
    PutSheet(out, 2, sheet);
    Put16(out, 136, taker);
    return kSheetsGuestSize;
}

int WriteLoadingHost(uint8_t* out, const uint8_t confirmed[2]) {
    Put16(out, 0, kLoadingId);
    out[2] = confirmed[0];
    out[3] = confirmed[1];
    return kLoadingSize;
}

int WriteLoadingGuest(uint8_t* out, int confirmed) {
    Put16(out, 0, kLoadingId);
    Put16(out, 2, confirmed);
    return kLoadingSize;
}

// The relay argument must match the form the host sent: asking for the relay form of a 532-byte
// message gives kMalformed. As with the other readers, the outputs are to be used only after
// kRead.
EResult ReadSideHost(const void* data, int len, bool relay, PlayerInfo table[2], SSideHost& m) {
    const uint8_t* in = nullptr;
    const EResult r = Open(data, len, kSideId, relay ? kSideHostRelaySize : kSideHostSize, in);
    if (r != kRead)
        return r;
    // The records are checked in a local copy, so a bad message leaves the caller's table as it
    // was. The copy also avoids reading the structs in place from a byte buffer of unknown
    // alignment.
    PlayerInfo records[2];
    memcpy(records, in + kTableOffset, sizeof records);
    if (!SoundRecord(records[0]) || !SoundRecord(records[1]) || !PreMatchWireFlag(in[520]) ||
        !PreMatchWireFlag(in[521]))
        return kMalformed;
    // Without a relay the field is set to -1, which cannot be taken for a sent value, since only 0
    // and 1 pass the check below.
    m.relayAid = relay ? S32(in, 532) : -1;
    if (relay && !PreMatchWireFlag(m.relayAid))
        return kMalformed;
    memcpy(table, records, sizeof records);
    m.confirmed[0] = in[520];
    m.confirmed[1] = in[521];
    m.dbVersion[0] = S32(in, 524);
    m.dbVersion[1] = S32(in, 528);
    return kRead;
}

EResult ReadSideGuest(const void* data, int len, SSideGuest& m) {
    const uint8_t* in = nullptr;
    const EResult r = Open(data, len, kSideId, kSideGuestSize, in);
    if (r != kRead)
        return r;
    // The side is the signed field here, since -1 is a legal value; the confirmation is read
    // unsigned, so only exactly 0 or 1 passes.
    m.side = S16(in, 2);
    m.confirmed = U16(in, 4);
    m.dbVersion = S32(in, 8);
    return Side(m.side) && PreMatchWireFlag(m.confirmed) ? kRead : kMalformed;
}

EResult ReadClubHost(const void* data, int len, SClubHost& m) {
    const uint8_t* in = nullptr;
    const EResult r = Open(data, len, kClubId, kClubHostSize, in);
    if (r != kRead)
        return r;
    for (int i = 0; i < 2; ++i) {
        m.club[i] = U16(in, 2 + 2 * i);
        m.frameRate[i] = U16(in, 6 + 2 * i);
        m.confirmed[i] = in[10 + i];
        // The check runs inside the loop after the fields are stored, so a refused message may
        // leave m partly filled.
        if (!In(m.club[i], 0, kClubMax) || !In(m.frameRate[i], kFrameRateMin, kFrameRateMax) ||
            !PreMatchWireFlag(m.confirmed[i]))
            return kMalformed;
    }
    return kRead;
}

EResult ReadClubGuest(const void* data, int len, SClubGuest& m) {
    const uint8_t* in = nullptr;
    const EResult r = Open(data, len, kClubId, kClubGuestSize, in);
    if (r != kRead)
        return r;
    m.club = U16(in, 2);
    m.confirmed = U16(in, 4);
    m.frameRate = U16(in, 6);
    // The search covers the 259 bytes from the name's start to the message's end. Without a NUL
    // there, a caller treating the name as a string would run past the message. The name itself is
    // not copied out: the caller takes it from the message.
    const bool nameEnds = memchr(in + kNameOffset, 0, kClubGuestSize - kNameOffset) != nullptr;
    return In(m.club, 0, kClubMax) && PreMatchWireFlag(m.confirmed) && In(m.frameRate, kFrameRateMin, kFrameRateMax) &&
                   nameEnds
               ? kRead
               : kMalformed;
}

// WriteClubHost clears and fills the first 530 bytes, so it must run first; the table then
// overwrites 12-529 and the aid takes 530-533. Writing the table earlier would lose it to that
// clearing.
int WriteClubHostRelay(uint8_t* out, const SClubHost& m, const PlayerInfo table[2], int relayAid) {
    WriteClubHost(out, m);
    memcpy(out + 12, table, 2 * kRecordBytes);
    Put32(out, 530, relayAid);
    return kClubHostRelaySize;
}

EResult ReadClubRelayPart(const void* data, int len, PlayerInfo table[2], int& relayAid) {
    const uint8_t* in = nullptr;
    // Too short is folded into kNotMine, because a plain 530-byte club message is legal and merely
    // has no relay part. ReadClubHost reads the club fields of the same bytes separately.
    if (Open(data, len, kClubId, kClubHostRelaySize, in) != kRead)
        return kNotMine;
    PlayerInfo records[2];
    memcpy(records, in + 12, sizeof records);
    const int32_t aid = S32(in, 530);
    if (!SoundRecord(records[0]) || !SoundRecord(records[1]) || !PreMatchWireFlag(aid))
        return kMalformed;
    // The table and the aid are handed over together, only once both records and the aid have
    // passed.
    memcpy(table, records, sizeof records);
    relayAid = aid;
    return kRead;
}

// A message with the other of the two stadium ids yields kNotMine, so one state does not take the
// other's message although the layouts agree.
EResult ReadStadium(const void* data, int len, int id, SStadium& m) {
    const uint8_t* in = nullptr;
    const EResult r = Open(data, len, id, kStadiumSize, in);
    if (r != kRead)
        return r;
    m.id = id;
    m.stadium = U16(in, 6);
    m.fixed8 = U16(in, 8);
    m.childValue = S16(in, 20);
    m.drawnStadium = U16(in, 40);
    m.windTemp = U16(in, 46);
    m.choiceMade = U16(in, 48);
    m.childConfirmed = U16(in, 50);
    m.appearance = U16(in, 52);
    m.home[0] = U16(in, 54);
    m.home[1] = U16(in, 56);
    // Wind and temperature are checked as separate bytes: 0x1E14 is temperature 30 and wind 20 and
    // passes, while 0x0114 fails on a temperature of 1. The fixed8 and childValue fields are
    // passed on without a range check.
    const bool ok = In(m.stadium, 0, kStadiumMax) && In(m.drawnStadium, 0, kStadiumMax) &&
                    In(m.windTemp & 0xFF, kDrawMin, kDrawMax) && In(m.windTemp >> 8, kDrawMin, kDrawMax) &&
                    PreMatchWireFlag(m.choiceMade) && PreMatchWireFlag(m.childConfirmed) &&
                    In(m.appearance, 0, kAppearanceMax) && PreMatchWireFlag(m.home[0]) && PreMatchWireFlag(m.home[1]);
    return ok ? kRead : kMalformed;
}

EResult ReadKitHost(const void* data, int len, SKitHost& m) {
    const uint8_t* in = nullptr;
    const EResult r = Open(data, len, kKitId, kKitHostSize, in);
    if (r != kRead)
        return r;
    for (int i = 0; i < 2; ++i) {
        m.kit[i] = U16(in, 2 + 2 * i);
        m.confirmed[i] = in[6 + i];
        if (!PreMatchWireFlag(m.kit[i]) || !PreMatchWireFlag(m.confirmed[i]))
            return kMalformed;
    }
    return kRead;
}

EResult ReadKitGuest(const void* data, int len, SKitGuest& m) {
    const uint8_t* in = nullptr;
    const EResult r = Open(data, len, kKitId, kKitGuestSize, in);
    if (r != kRead)
        return r;
    m.kit = U16(in, 2);
    m.confirmed = U16(in, 4);
    return PreMatchWireFlag(m.kit) && PreMatchWireFlag(m.confirmed) ? kRead : kMalformed;
}

bool IsSoundSheet(const STeamSheet& s) {
    const int16_t* w = s.word;
    if (!PreMatchWireFlag(w[kReady]))
        return false;
    for (int k = 0; k < 15; ++k) {
        // The cast to unsigned keeps the high byte in 0-255; a negative word shifted as it is
        // would give a negative number. For example 0x1D03 holds roster indexes 29 and 3, and both
        // are accepted.
        const int ids = static_cast<uint16_t>(w[kSquadIds + k]);
        const int status = static_cast<uint16_t>(w[kSquadStatus + k]);
        if (!In(ids >> 8, 0, 29) || !In(ids & 0xFF, 0, 29))
            return false;
        // Both halves of a status word must be legal by themselves; 5 is the gap between the
        // accepted 0-4 and 6.
        for (int b : {status >> 8, status & 0xFF})
            if (!(In(b, 0, 4) || b == 6))
                return false;
    }
    // A spare draw may be absent, as 0, or lie in 2-50, so a value of 1 is refused.
    const bool spare = (w[kRandomA] == 0 || In(w[kRandomA], kDrawMin, kDrawMax)) &&
                       (w[kRandomB] == 0 || In(w[kRandomB], kDrawMin, kDrawMax));
    bool referee = true;
    for (int i = 0; i < 5; ++i)
        referee = referee && In(w[kReferee + i], 0, 255);
    return In(w[kFormation], 0, 23) && In(w[kMentality], 0, 4) && In(w[kDifficulty], 0, 5) && In(w[kWeather], 0, 3) &&
           In(w[kDayNight], 0, 2) && In(w[kExtraTime], 0, 3) && PreMatchWireFlag(w[kShootOut]) &&
           In(w[kStadium], 0, kStadiumMax) && In(w[kOptions], 0, 3) && In(w[kPlayerSwitch], 0, 255) &&
           PreMatchWireFlag(w[kRandomDayNight]) && In(w[kRandomWeather], 0, 2) && In(w[kChangesMade], 0, 31) && spare &&
           referee;
}

// The high byte is the line-up slot counted from 1 across both teams. Team 1, slot 10 gives (11 +
// 10 + 1) << 8 = 5632, the largest accepted word; 5633 fails on its low byte.
bool IsSoundTaker(int taker) { return (taker & 0xFF) == 0 && In(taker >> 8, 0, kTakerMax); }

EResult ReadSheetsHost(const void* data, int len, STeamSheet sheets[2], int& taker) {
    const uint8_t* in = nullptr;
    const EResult r = Open(data, len, kSheetsId, kSheetsHostSize, in);
    if (r != kRead)
        return r;
    // Both sheets and the taker are checked before anything is handed over, so one bad word drops
    // the whole message and leaves the caller's sheets unchanged.
    STeamSheet read[2];
    GetSheet(in, 2, read[0]);
    GetSheet(in, 2 + kSheetBytes, read[1]);
    const int t = U16(in, 270);
    if (!IsSoundSheet(read[0]) || !IsSoundSheet(read[1]) || !IsSoundTaker(t))
        return kMalformed;
    sheets[0] = read[0];
    sheets[1] = read[1];
    taker = t;
    return kRead;
}

EResult ReadSheetsGuest(const void* data, int len, STeamSheet& sheet, int& taker) {
    const uint8_t* in = nullptr;
    const EResult r = Open(data, len, kSheetsId, kSheetsGuestSize, in);
    if (r != kRead)
        return r;
    STeamSheet read;
    GetSheet(in, 2, read);
    const int t = U16(in, 136);
    if (!IsSoundSheet(read) || !IsSoundTaker(t))
        return kMalformed;
    sheet = read;
    taker = t;
    return kRead;
}

// The host and guest loading messages share id and size, so nothing in the bytes tells them apart
// and the caller must pick the reader by its role. Host bytes 1 and 1, read as the guest's 16-bit
// field, would be 257 and be refused.
EResult ReadLoadingHost(const void* data, int len, uint8_t confirmed[2]) {
    const uint8_t* in = nullptr;
    const EResult r = Open(data, len, kLoadingId, kLoadingSize, in);
    if (r != kRead)
        return r;
    if (!PreMatchWireFlag(in[2]) || !PreMatchWireFlag(in[3]))
        return kMalformed;
    confirmed[0] = in[2];
    confirmed[1] = in[3];
    return kRead;
}

EResult ReadLoadingGuest(const void* data, int len, int& confirmed) {
    const uint8_t* in = nullptr;
    const EResult r = Open(data, len, kLoadingId, kLoadingSize, in);
    if (r != kRead)
        return r;
    confirmed = U16(in, 2);
    return PreMatchWireFlag(confirmed) ? kRead : kMalformed;
}

// Each value is masked to its field, so one that is too wide loses its high bits and does not
// spill into its neighbour. Day/night 1, weather 2, extra time 3, shoot-out 1 and appearance 5
// give 1 + 4 + 24 + 32 + 320 = 381.
int PackSettings(const SSettings& s) {
    return (s.dayNight & 1) | ((s.weather & 3) << 1) | ((s.extraTime & 3) << 3) | ((s.shootOut & 1) << 5) |
           ((s.appearance & 31) << 6);
}

SSettings UnpackSettings(int word) {
    // The initialisers follow the member order of SSettings, so reordering that struct would swap
    // values silently. A word of 381 gives back 1, 2, 3, 1, 5.
    return {word & 1, (word >> 1) & 3, (word >> 3) & 3, (word >> 5) & 1, (word >> 6) & 31};
}

} // namespace PreMatchWire
