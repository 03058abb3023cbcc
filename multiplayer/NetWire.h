// The byte layouts of the local link: the discovery probe and host record, the datagram headers and
// the join handshake. Every integer is little-endian on the wire, written and read field by field.
#pragma once

#include "core/Stream.h"

#include <cstddef>
#include <cstdint>

namespace NetWire {

constexpr uint32_t kGameTag = 0x00910E04; // bytes 04 0E 91 00; also the whole probe
constexpr int kProbeSize = 4;
constexpr uint16_t kDiscoverPort = 7891;
constexpr uint16_t kListenPortFirst = 7890; // the host tries 7890 down to 7635
constexpr uint16_t kListenPortLast = 7635;
constexpr uint16_t kParentDataPort = 34665;
constexpr uint16_t kChildDataPort = 34921;

constexpr int kNameSize = 256;
constexpr int kAddressSize = 64;
constexpr int kRecordSize = 336;
constexpr int kHeaderSize = 16;
constexpr int kRelayHeaderSize = 20;
constexpr int kSendBufferSize = 2048;
constexpr int kMaxPayload = kSendBufferSize - kHeaderSize;            // 2032
constexpr int kMaxRelayPayload = kSendBufferSize - kRelayHeaderSize; // 2028
constexpr int kRecvBufferSize = 5120;
constexpr int kAidSize = 4;

// The link's 32-bit fields, little-endian on the wire.
inline void PutU32(uint8_t* out, uint32_t value) { ByteOrder::PutIntLE(out, static_cast<int>(value)); }
inline uint32_t GetU32(const uint8_t* in) { return ByteOrder::UIntLE(in); }

} // namespace NetWire

// One host as discovery knows it: the 336-byte record of a discovery reply and of the host table.
struct _Network_Discover_ParentInfo {
    uint32_t m_uGameTag;
    uint32_t m_uPort;                         // TCP port that accepts a joining device
    char m_szName[NetWire::kNameSize];        // NUL-terminated
    char m_szAddress[NetWire::kAddressSize];  // dotted text, written by the receiver from the source
    uint32_t m_uPlayerCount;                  // 1 alone, 2 with a child
    uint32_t m_uBusy;                         // non-zero: accepts nobody
};

// The fixed part of a data datagram.
struct SNetDataHeader {
    uint32_t m_uLength;      // payload bytes
    uint32_t m_uIndex;       // the sender's send index
    uint32_t m_uParentClock; // the host's clock, or the host clock last seen by the child
    uint32_t m_uChildClock;  // the same with the roles swapped
    uint32_t m_uRelayWord;   // relay datagrams only
};

namespace NetWire {

// Writes the 336-byte record (the address field as it stands).
void EncodeParentInfo(const _Network_Discover_ParentInfo& info, uint8_t out[kRecordSize]);
// Reads a discovery reply: exactly 336 bytes, the game tag, a port of 1 to 65535. The name gets a NUL
// at its last byte and the address field is cleared (the receiver writes it from the source).
// False leaves info unspecified.
bool DecodeParentInfo(const uint8_t* bytes, size_t size, _Network_Discover_ParentInfo& info);

// Writes the 16-byte header, or the 20-byte one when relay is set (the relay word after the clocks).
void EncodeHeader(const SNetDataHeader& header, bool relay, uint8_t* out);
// Reads a datagram of `received` bytes. True when the header fits and the declared payload fits
// both the bytes that came and the largest payload a sender makes; payload then points after the
// header.
bool DecodeDatagram(const uint8_t* bytes, size_t received, bool relay, SNetDataHeader& header,
                    const uint8_t*& payload);

// Whether the bytes are the 4-byte probe.
bool IsProbe(const uint8_t* bytes, size_t size);

// The joiner's 256-byte name field from text (cut to at most 255 bytes at a character's start,
// NUL-filled).
void EncodeName(const char* name, uint8_t out[kNameSize]);
// Whether a received name field is a joining device's hello: 1 to 255 bytes of text before the first
// NUL (or the field's last byte), each printable ASCII or part of a well-formed UTF-8 sequence; no
// control byte. A stream of anything else is not a device of this game.
bool IsWellFormedName(const uint8_t in[kNameSize]);
// The name out of a received 256-byte field, with a NUL at its last byte.
void DecodeName(const uint8_t in[kNameSize], char out[kNameSize]);

} // namespace NetWire
