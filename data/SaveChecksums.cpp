// The save file's block ranges, their hash and the sidecar's encoding. Layout in SaveChecksums.h.
// Used by CTournament and the journal.
#include "data/SaveChecksums.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

using namespace SaveLayout;

namespace SaveChecksums {

static const uint8_t kMagic[4] = {'Z', 'Q', 'S', '1'};

Range BlockRange(int block) {
    switch (block) {
    case kProfile:
        return {0, kHeaderEnd};
    case kSuspendedMatch:
        return {kMatchFlagOffset, kChallengeOffset - kMatchFlagOffset};
    case kChallenges:
        return {kChallengeOffset, kChallengeSize};
    case kMainDataBase:
        return {kMainDataBaseOffset, kDataBaseSize};
    default:
        break;
    }
    if (block >= kCopyBlock0 && block < kRulerBlock0) {
        int type = block - kCopyBlock0;
        return {CopyOffset(type), type == kLadderType ? 0 : kDataBaseSize};
    }
    if (block >= kRulerBlock0 && block < kBlockCount) {
        const RulerRegion& region = kRulerRegions[block - kRulerBlock0];
        return {region.offset, region.room};
    }
    return {0, 0};
}

std::string BlockName(int block) {
    switch (block) {
    case kProfile:
        return "the profile";
    case kSuspendedMatch:
        return "the suspended match";
    case kChallenges:
        return "the challenge database";
    case kMainDataBase:
        return "the main database";
    default:
        break;
    }
    int type = block >= kRulerBlock0 ? block - kRulerBlock0 : block - kCopyBlock0;
    return "the competition of type " + std::to_string(type);
}

static uint64_t Load64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

static constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull;
static constexpr uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
static constexpr uint64_t kP3 = 0x165667B19E3779F9ull;

static uint64_t Rotl(uint64_t v, int r) { return v << r | v >> (64 - r); }

// Every step is a bijection of the lane for a fixed word and of the word for a fixed lane, so a changed
// word always changes its lane, and a changed lane the result.
static uint64_t Round(uint64_t lane, uint64_t word) { return Rotl(lane + word * kP2, 31) * kP1; }

uint64_t Hash(const uint8_t* data, size_t n) {
    uint64_t lane[4] = {kP1 + kP2, kP2, 0, 0 - kP1};
    size_t at = 0;
    for (; at + 32 <= n; at += 32)
        for (int k = 0; k < 4; ++k)
            lane[k] = Round(lane[k], Load64(data + at + 8 * k));
    uint8_t tail[32] = {};
    if (n > at)
        memcpy(tail, data + at, n - at);
    for (int k = 0; k < 4; ++k)
        lane[k] = Round(lane[k], Load64(tail + 8 * k));
    uint64_t h = Rotl(lane[0], 1) + Rotl(lane[1], 7) + Rotl(lane[2], 12) + Rotl(lane[3], 18);
    h = (h ^ static_cast<uint64_t>(n)) * kP3;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    return h;
}

uint64_t BlockHash(const uint8_t* file, size_t length, int block) {
    Range r = BlockRange(block);
    size_t from = static_cast<size_t>(r.offset);
    size_t to = from + static_cast<size_t>(r.size);
    if (to <= length)
        return Hash(file + from, to - from);
    std::vector<uint8_t> bytes(to - from, 0);
    if (from < length)
        memcpy(bytes.data(), file + from, length - from);
    return Hash(bytes.data(), bytes.size());
}

Sums AllHashes(const uint8_t* file, size_t length, const uint8_t* savedFlags) {
    Sums sums;
    sums.fileLength = static_cast<uint32_t>(length);
    for (int block = 0; block < kBlockCount; ++block) {
        int type = block >= kRulerBlock0 ? block - kRulerBlock0 : block - kCopyBlock0;
        bool saved = block < kCopyBlock0 || savedFlags[type] != 0;
        sums.hashes[static_cast<size_t>(block)] = saved ? BlockHash(file, length, block) : 0;
    }
    return sums;
}

static void PutBE(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

static uint64_t GetBE(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

std::vector<uint8_t> EncodeSidecar(const Sums& sums) {
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    PutBE(out, kBlockCount, 4);
    PutBE(out, sums.fileLength, 4);
    for (uint64_t sum : sums.hashes)
        PutBE(out, sum, 8);
    PutBE(out, crc32(0, out.data(), static_cast<uInt>(out.size())), 4);
    return out;
}

bool ParseSidecar(const std::vector<uint8_t>& bytes, Sums& sums) {
    if (bytes.size() != kSidecarSize || memcmp(bytes.data(), kMagic, 4) != 0 ||
        GetBE(bytes.data() + 4, 4) != kBlockCount)
        return false;
    size_t end = bytes.size() - 4;
    if (GetBE(bytes.data() + end, 4) != crc32(0, bytes.data(), static_cast<uInt>(end)))
        return false;
    sums.fileLength = static_cast<uint32_t>(GetBE(bytes.data() + 8, 4));
    for (int block = 0; block < kBlockCount; ++block)
        sums.hashes[static_cast<size_t>(block)] = GetBE(bytes.data() + 12 + 8 * block, 8);
    return true;
}

} // namespace SaveChecksums
