// Fuzz target: arbitrary bytes read as "KeyFrameInfo.dat" and as "FootPoses.dat". Nothing may crash or
// read outside the input; a refused file leaves the key-frame table as it was (the foot poses empty), and
// an accepted one re-encodes to its own bytes. The match tests replay it under another entry name.
#include "match/FootPoses.h"
#include "match/KeyFrameInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void CheckFootPoses(const uint8_t* data, size_t size) {
    CFootPoseTable poses;
    if (!poses.Load(data, size)) {
        if (!poses.Empty())
            __builtin_trap();
        return;
    }
    std::vector<std::vector<FootPose>> clips(static_cast<size_t>(poses.ClipCount()));
    for (int c = 0; c < poses.ClipCount(); ++c)
        for (int f = 0; f < poses.FrameCount(c); ++f) {
            FootPose p;
            if (!poses.PoseAt(c, f * kClipTimePerFrame, p))
                __builtin_trap();
            clips[static_cast<size_t>(c)].push_back(p);
        }
    const std::vector<uint8_t> back = CFootPoseTable::Encode(clips);
    if (back.size() != size || std::memcmp(back.data(), data, size) != 0)
        __builtin_trap();
}

} // namespace

#ifndef KEYFRAMES_FUZZ_ENTRY
#define KEYFRAMES_FUZZ_ENTRY LLVMFuzzerTestOneInput
#endif

extern "C" int KEYFRAMES_FUZZ_ENTRY(const uint8_t* data, size_t size) {
    auto table = std::make_unique<PlayerKeyFrameTable>();
    std::memset(table.get(), 0x5A, sizeof(*table));
    CheckFootPoses(data, size);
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
