// A pack's bytes edited for a test: a record taken out, so that a loader meets the pack of a game whose
// file is missing while every other record stays as built.
#pragma once

#include "core/ResFile.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace PackEdit {

inline int32_t Int(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return static_cast<int32_t>(v);
}

inline void SetInt(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// The pack without the record of that name: its index entry and its bytes taken out, the offsets after
// it moved down. False when the pack holds no such record.
inline bool WithoutRecord(std::vector<uint8_t>& pack, const char* name) {
    const uint32_t hash = CResFile::ComputeHash(name);
    const int count = Int(pack, 0);
    for (int i = 0; i < count; ++i) {
        const size_t entry = 8 + static_cast<size_t>(i) * 8;
        if (static_cast<uint32_t>(Int(pack, entry)) != hash)
            continue;
        const int32_t begin = Int(pack, entry + 4), end = Int(pack, entry + 12), size = end - begin;
        for (int k = 0; k <= count; ++k) {
            const size_t at = 8 + static_cast<size_t>(k) * 8 + 4;
            const int32_t offset = Int(pack, at);
            SetInt(pack, at, offset - 8 - (offset > begin ? size : 0));
        }
        pack.erase(pack.begin() + begin, pack.begin() + end);
        pack.erase(pack.begin() + static_cast<long>(entry), pack.begin() + static_cast<long>(entry) + 8);
        SetInt(pack, 0, count - 1);
        return true;
    }
    return false;
}

} // namespace PackEdit
