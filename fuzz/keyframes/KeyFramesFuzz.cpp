// Fuzz target: arbitrary bytes read as "KeyFrameInfo.dat". Nothing may crash or read outside the
// input; a refused file leaves the table as it was, and an accepted one re-encodes to its own records.
// The match tests replay it under another entry name (KEYFRAMES_FUZZ_ENTRY).
#include "match/KeyFrameInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#ifndef KEYFRAMES_FUZZ_ENTRY
#define KEYFRAMES_FUZZ_ENTRY LLVMFuzzerTestOneInput
#endif

extern "C" int KEYFRAMES_FUZZ_ENTRY(const uint8_t* data, size_t size) {
    auto table = std::make_unique<PlayerKeyFrameTable>();
    std::memset(table.get(), 0x5A, sizeof(*table));
    const bool ok = KeyFrameFile::Load(data, size, *table);
    if (!ok) {
        for (size_t i = 0; i < sizeof(*table); ++i)
            if (reinterpret_cast<const uint8_t*>(table.get())[i] != 0x5A)
                __builtin_trap();
        return 0;
    }
    const size_t stored = size >= 4 ? (size - 4) / KeyFrameFile::kRecordSize : 0;
    for (size_t k = 0; k < stored && k < static_cast<size_t>(kBehaviorCount); ++k) {
        const _PlayerKeyFrameInfo& r = table->records[k];
        if (r.behavior != 0x5A5A5A5A) {
            uint8_t back[KeyFrameFile::kRecordSize];
            KeyFrameFile::EncodeRecord(r, back);
            if (std::memcmp(back, data + 4 + k * KeyFrameFile::kRecordSize, sizeof(back)) != 0)
                __builtin_trap();
        }
    }
    return 0;
}
