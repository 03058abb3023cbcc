// Little-endian codecs for the local link's records, headers and handshake fields. Nothing here
// trusts a length it was given: every reader checks it against what arrived.
#include "multiplayer/NetWire.h"

#include "core/QuotedName.h"

#include <cstring>

namespace NetWire {

// The offsets must stay in step with DecodeParentInfo: 4 + 4 + 256 + 64 + 4 + 4 bytes make the 336
// of the record, whatever padding the struct has in memory.
void EncodeParentInfo(const _Network_Discover_ParentInfo& info, uint8_t out[kRecordSize]) {
    PutU32(out, info.m_uGameTag);
    PutU32(out + 4, info.m_uPort);
    memcpy(out + 8, info.m_szName, kNameSize);
    memcpy(out + 264, info.m_szAddress, kAddressSize);
    PutU32(out + 328, info.m_uPlayerCount);
    PutU32(out + 332, info.m_uBusy);
}

bool DecodeParentInfo(const uint8_t* bytes, size_t size, _Network_Discover_ParentInfo& info) {
    // The exact size is checked first because the reads below reach byte 335.
    if (!bytes || size != static_cast<size_t>(kRecordSize))
        return false;
    info.m_uGameTag = GetU32(bytes);
    info.m_uPort = GetU32(bytes + 4);
    // The port travels in 32 bits, so values above 65535 can arrive. Both fields are already
    // stored in info when this check refuses them.
    if (info.m_uGameTag != kGameTag || info.m_uPort < 1 || info.m_uPort > 65535)
        return false;
    memcpy(info.m_szName, bytes + 8, kNameSize);
    info.m_szName[kNameSize - 1] = 0;
    memset(info.m_szAddress, 0, sizeof info.m_szAddress);
    info.m_uPlayerCount = GetU32(bytes + 328);
    info.m_uBusy = GetU32(bytes + 332);
    return true;
}

void EncodeHeader(const SNetDataHeader& header, bool relay, uint8_t* out) {
    PutU32(out, header.m_uLength);
    PutU32(out + 4, header.m_uIndex);
    PutU32(out + 8, header.m_uParentClock);
    PutU32(out + 12, header.m_uChildClock);
    if (relay)
        PutU32(out + 16, header.m_uRelayWord);
}

bool DecodeDatagram(const uint8_t* bytes, size_t received, bool relay, SNetDataHeader& header,
                    const uint8_t*& payload) {
    const size_t headerSize = relay ? kRelayHeaderSize : kHeaderSize;
    if (!bytes || received < headerSize)
        return false;
    header.m_uLength = GetU32(bytes);
    header.m_uIndex = GetU32(bytes + 4);
    header.m_uParentClock = GetU32(bytes + 8);
    header.m_uChildClock = GetU32(bytes + 12);
    header.m_uRelayWord = relay ? GetU32(bytes + 16) : 0;
    const size_t limit = relay ? kMaxRelayPayload : kMaxPayload;
    // The subtraction cannot wrap, as received is at least headerSize here. With 40 bytes and the
    // 16-byte header, a declared length of 24 passes and 25 is refused; bytes past a shorter
    // payload are ignored.
    if (header.m_uLength > received - headerSize || header.m_uLength > limit)
        return false;
    // Nothing is copied: payload points into bytes and is valid only as long as that buffer.
    payload = bytes + headerSize;
    return true;
}

bool IsProbe(const uint8_t* bytes, size_t size) { return bytes && size >= kProbeSize && GetU32(bytes) == kGameTag; }

void EncodeName(const char* name, uint8_t out[kNameSize]) {
    memset(out, 0, kNameSize);
    if (!name)
        return;
    // name[length] is the first byte left out. If a two-byte character sits at 254 and 255, length
    // starts at 255, finds a continuation byte there and drops to 254, where the lead byte ends
    // the loop.
    size_t length = strnlen(name, kNameSize - 1);
    // A name cut at the limit loses its last character whole, never half of it.
    while (length > 0 && name[length] != 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    memcpy(out, name, length);
}

bool IsWellFormedName(const uint8_t in[kNameSize]) {
    const std::string_view text(reinterpret_cast<const char*>(in), strnlen(reinterpret_cast<const char*>(in), kNameSize - 1));
    if (text.empty())
        return false;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            ++i;
            continue;
        }
        const size_t length = Utf8SequenceLength(text, i);
        if (length == 0)
            return false;
        // Skipping the whole sequence keeps i at a character's start; the zero check above also
        // guarantees that the loop advances.
        i += length;
    }
    return true;
}

void DecodeName(const uint8_t in[kNameSize], char out[kNameSize]) {
    memcpy(out, in, kNameSize);
    out[kNameSize - 1] = 0;
}

} // namespace NetWire
