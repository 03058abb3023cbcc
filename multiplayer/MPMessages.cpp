// The manager's message writers and readers: explicit byte layouts, every length checked before
// a byte is read.
#include "multiplayer/MPMessages.h"

#include "core/Stream.h"

namespace MPMessage {
namespace {

// Only the low 16 bits of a value reach the wire: -1 goes out as FF FF, and 65536 would go out as
// 0.
void PutU16(uint8_t* out, unsigned value) { ByteOrder::PutShortLE(out, static_cast<int>(value)); }
unsigned GetU16(const uint8_t* in) { return static_cast<unsigned>(ByteOrder::UShortLE(in)); }
// Sign-extends, so the bytes FF FF come back as -1, where GetU16 gives 65535 for the same two
// bytes.
int GetS16(const uint8_t* in) { return ByteOrder::ShortLE(in); }

// The bytes of a message of id with at least its table size, else null.
const uint8_t* Body(const void* data, int len, unsigned id) {
    // This one length check covers the fixed offsets the readers use afterwards: a state change
    // needs 10 bytes, and its last field takes bytes 8 and 9.
    if (!data || len < SizeOf(id) || ReadId(data, len) != static_cast<int>(id))
        return nullptr;
    return static_cast<const uint8_t*>(data);
}

// The values 11 to 254 are refused.
bool ValidNumber(uint8_t number) { return number <= 10 || number == kNoPlayer; }

} // namespace

int SizeOf(unsigned id) {
    switch (id) {
    case kStateChange:
        return kStateChangeSize;
    case kPlayerSwitch:
        return kPlayerSwitchSize;
    case kClientExit:
        return kClientExitSize;
    case kRestart:
        return kRestartSize;
    case kPauseMessage:
        return kPauseMessageSize;
    case kPauseRequest:
        return kPauseRequestSize;
    default:
        // Zero makes a bare length check pass for an unknown id, so the id has to be compared as
        // well, as Body does.
        return 0;
    }
}

int ReadId(const void* data, int len) {
    if (!data || len < 2)
        return -1;
    // The id is read unsigned, giving 0 to 65535, so no received id can be mistaken for the -1 of
    // a short message.
    return static_cast<int>(GetU16(static_cast<const uint8_t*>(data)));
}

int WriteStateChange(uint8_t* out, const SStateChange& message) {
    PutU16(out, kStateChange);
    PutU16(out + 2, static_cast<unsigned>(message.state));
    PutU16(out + 4, static_cast<unsigned>(message.a));
    PutU16(out + 6, static_cast<unsigned>(message.b));
    PutU16(out + 8, static_cast<unsigned>(message.c));
    return kStateChangeSize;
}

int WritePlayerSwitch(uint8_t* out, const SPlayerSwitch& message) {
    PutU16(out, kPlayerSwitch);
    // Numbers go out unchecked; one outside the valid set is refused only by ReadPlayerSwitch on
    // the other side.
    out[2] = message.number[0];
    out[3] = message.number[1];
    return kPlayerSwitchSize;
}

int WriteClientExit(uint8_t* out, const SClientExit& message) {
    PutU16(out, kClientExit);
    PutU16(out + 2, message.valid[0]);
    PutU16(out + 4, message.valid[1]);
    return kClientExitSize;
}

int WriteRestart(uint8_t* out) {
    PutU16(out, kRestart);
    return kRestartSize;
}

int WritePauseMessage(uint8_t* out, const SPauseMessage& message) {
    PutU16(out, kPauseMessage);
    PutU16(out + 2, static_cast<unsigned>(message.kind));
    PutU16(out + 4, static_cast<unsigned>(message.aid));
    return kPauseMessageSize;
}

int WritePauseRequest(uint8_t* out, int value) {
    PutU16(out, kPauseRequest);
    PutU16(out + 2, static_cast<unsigned>(value));
    return kPauseRequestSize;
}

bool ReadStateChange(const void* data, int len, SStateChange& message) {
    const uint8_t* in = Body(data, len, kStateChange);
    if (!in)
        return false;
    // The state's range is not checked here; HandleReceivedData tests it before the state is
    // entered.
    message.state = static_cast<int>(GetU16(in + 2));
    message.a = GetS16(in + 4);
    message.b = GetS16(in + 6);
    message.c = GetS16(in + 8);
    return true;
}

bool ReadPlayerSwitch(const void* data, int len, SPlayerSwitch& message) {
    const uint8_t* in = Body(data, len, kPlayerSwitch);
    // The null test must come first, and both numbers are checked before either is stored, so a
    // refused message changes neither.
    if (!in || !ValidNumber(in[2]) || !ValidNumber(in[3]))
        return false;
    message.number[0] = in[2];
    message.number[1] = in[3];
    return true;
}

bool ReadClientExit(const void* data, int len, SClientExit& message) {
    const uint8_t* in = Body(data, len, kClientExit);
    if (!in)
        return false;
    message.valid[0] = static_cast<uint16_t>(GetU16(in + 2));
    message.valid[1] = static_cast<uint16_t>(GetU16(in + 4));
    return true;
}

bool ReadPauseMessage(const void* data, int len, SPauseMessage& message) {
    const uint8_t* in = Body(data, len, kPauseMessage);
    if (!in)
        return false;
    message.kind = static_cast<int>(GetU16(in + 2));
    // Read unsigned: an aid written as -1 would come back as 65535 and match no device.
    message.aid = static_cast<int>(GetU16(in + 4));
    return true;
}

bool ReadPauseRequest(const void* data, int len, int& value) {
    const uint8_t* in = Body(data, len, kPauseRequest);
    if (!in)
        return false;
    // Any 16-bit value passes; HandlePauseRequest sorts out those other than 0, 1 and 2.
    value = static_cast<int>(GetU16(in + 2));
    return true;
}

} // namespace MPMessage
