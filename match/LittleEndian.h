// Little-endian reads and writes of the match's fixed records, over core's byte-order helpers, with
// the byte and float fields they add. Used by the codecs of the match description and the share status.
#pragma once

#include "core/Stream.h"

#include <cstdint>
#include <cstring>

namespace LE {

inline void Put8(uint8_t* p, int v) { p[0] = static_cast<uint8_t>(v); }
inline void Put16(uint8_t* p, int v) { ByteOrder::PutShortLE(p, v); }
inline void Put32(uint8_t* p, int32_t v) { ByteOrder::PutIntLE(p, v); }
inline void PutFloat(uint8_t* p, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Put32(p, static_cast<int32_t>(u));
}
inline int8_t Get8(const uint8_t* p) { return static_cast<int8_t>(p[0]); }
inline int16_t Get16(const uint8_t* p) { return static_cast<int16_t>(ByteOrder::ShortLE(p)); }
inline int32_t Get32(const uint8_t* p) { return static_cast<int32_t>(ByteOrder::UIntLE(p)); }
inline float GetFloat(const uint8_t* p) {
    const uint32_t u = static_cast<uint32_t>(Get32(p));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

} // namespace LE
