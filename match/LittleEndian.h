// Little-endian reads and writes of the match's fixed records. Used by the codecs of the match
// description and the share status.
#pragma once

#include <cstdint>
#include <cstring>

namespace LE {

inline void Put8(uint8_t* p, int v) { p[0] = static_cast<uint8_t>(v); }
inline void Put16(uint8_t* p, int v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(uint8_t* p, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}
inline void PutFloat(uint8_t* p, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Put32(p, static_cast<int32_t>(u));
}
inline int8_t Get8(const uint8_t* p) { return static_cast<int8_t>(p[0]); }
inline int16_t Get16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)); }
inline int32_t Get32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
inline float GetFloat(const uint8_t* p) {
    const uint32_t u = static_cast<uint32_t>(Get32(p));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

} // namespace LE
