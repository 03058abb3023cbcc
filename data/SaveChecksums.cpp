// The save file's block ranges, their hash and the sidecar's encoding. Layout in SaveChecksums.h.
// Used by CTournament and the journal.
#include "data/SaveChecksums.h"

#include "core/Assert.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <zlib.h>

namespace SaveChecksums {

// Cuts the save file into fixed blocks, gives each block a 64-bit hash, and packs the hashes into
// a small sidecar or unpacks one. BlockRange turns a block number into a byte range, BlockHash
// hashes that range, AllHashes gathers the results in a Sums, and EncodeSidecar turns that into
// bytes. ParseSidecar goes the other way and records which hash made the sums, so bytes checked
// against a parsed sidecar must be hashed through HashOf with that version. Nothing is kept
// between calls.
static const uint8_t kMagic[4] = {'Z', 'Q', 'S', '2'};
static const uint8_t kMagicV1[4] = {'Z', 'Q', 'S', '1'};

// Copies start at block 4 and ruler regions at 24, so for type 5 block 9 is the database copy and
// block 29 the ruler state. A number outside 0 to 43 gives an empty range.
Range BlockRange(int block) {
    switch (block) {
    case kProfile:
        return {0, SaveLayout::kHeaderEnd};
    case kSuspendedMatch:
        return {SaveLayout::kMatchFlagOffset, SaveLayout::kChallengeOffset - SaveLayout::kMatchFlagOffset};
    case kChallenges:
        return {SaveLayout::kChallengeOffset, SaveLayout::kChallengeSize};
    case kMainDataBase:
        return {SaveLayout::kMainDataBaseOffset, SaveLayout::kDataBaseSize};
    default:
        break;
    }
    if (block >= kCopyBlock0 && block < kRulerBlock0) {
        int type = block - kCopyBlock0;
        // The ladder type keeps its block number with size 0, so the types after it need no
        // shifted numbering.
        return {SaveLayout::CopyOffset(type), type == SaveLayout::kLadderType ? 0 : SaveLayout::kDataBaseSize};
    }
    if (block >= kRulerBlock0 && block < kBlockCount) {
        const SaveLayout::RulerRegion& region = SaveLayout::kRulerRegions[block - kRulerBlock0];
        // The whole reserved room is hashed, so a change in bytes behind the ruler's own state
        // counts too.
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
    // A type's copy and its ruler region get the same text: blocks 9 and 29 both read as type 5.
    int type = block >= kRulerBlock0 ? block - kRulerBlock0 : block - kCopyBlock0;
    return "the competition of type " + std::to_string(type);
}

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull, kPrime2 = 0xC2B2AE3D27D4EB4Full;

// r must be 1 to 63, since a shift by 64 is undefined.
inline uint64_t RotateLeft(uint64_t x, int r) { return x << r | x >> (64 - r); }

inline uint64_t LoadLE64(const uint8_t* p) {
    uint64_t w;
    // The copy allows any address; a block's data need not be aligned to 8 bytes.
    memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big)
        w = __builtin_bswap64(w);
    return w;
}

// Multiplying by an odd number, adding and rotating are each one-to-one: a lane's state after a step
// differs whenever its word differs, and stays different through the steps after.
inline uint64_t Step(uint64_t lane, uint64_t word) { return RotateLeft(lane + word * kPrime2, 31) * kPrime1; }

} // namespace

// Whole 32-byte rounds feed the four lanes and the rest goes in byte by byte: the 629-byte profile
// takes 19 rounds and 21 single bytes.
uint64_t Hash(const uint8_t* data, size_t n) {
    uint64_t lane[4] = {kPrime1, kPrime2, 0, ~kPrime1};
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        lane[0] = Step(lane[0], LoadLE64(data + i));
        lane[1] = Step(lane[1], LoadLE64(data + i + 8));
        lane[2] = Step(lane[2], LoadLE64(data + i + 16));
        lane[3] = Step(lane[3], LoadLE64(data + i + 24));
    }
    // Each lane is rotated by a different amount before the sum, and the length is added in.
    uint64_t h = RotateLeft(lane[0], 1) + RotateLeft(lane[1], 7) + RotateLeft(lane[2], 12) + RotateLeft(lane[3], 18) +
                 static_cast<uint64_t>(n);
    for (; i < n; ++i)
        h = (h ^ data[i]) * kPrime1;
    h ^= h >> 29;
    // 0 stands for a competition never saved.
    return h != 0 ? h : 1;
}

uint64_t HashOf(int version, const uint8_t* data, size_t n) {
    return version == kHashV1 ? HashV1(data, n) : Hash(data, n);
}

// zlib's CRC-32 and Adler-32 side by side: together 64 bits that any changed byte changes.
uint64_t HashV1(const uint8_t* data, size_t n) {
    uLong crc = crc32(0, Z_NULL, 0), adler = adler32(0, Z_NULL, 0);
    while (n > 0) {
        // zlib takes its length as uInt, so larger inputs go in pieces of at most 1 GiB; the
        // running sums carry over.
        const uInt step = static_cast<uInt>(std::min<size_t>(n, 1u << 30));
        crc = crc32(crc, data, step);
        adler = adler32(adler, data, step);
        data += step;
        n -= step;
    }
    return static_cast<uint64_t>(adler) << 32 | static_cast<uint64_t>(crc);
}

uint64_t BlockHash(const uint8_t* file, size_t length, int block) {
    Range r = BlockRange(block);
    size_t from = static_cast<size_t>(r.offset);
    size_t to = from + static_cast<size_t>(r.size);
    // A range wholly inside the file is hashed in place; otherwise it is copied into a zeroed
    // buffer of full size, so a file cut short hashes like the same file padded with zeros.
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
        // The four fixed blocks always count as saved. The test on block must come first, because
        // type is negative for them (-4 for block 0) and must not index savedFlags.
        bool saved = block < kCopyBlock0 || savedFlags[type] != 0;
        sums.hashes[static_cast<size_t>(block)] = saved ? BlockHash(file, length, block) : 0;
    }
    return sums;
}

// Most significant byte first: 44 in 4 bytes becomes 0, 0, 0, 44. GetBE reverses it.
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
    ELEVEN_ASSERT(sums.version == kHashV2, "a sidecar is written with the current hash only");
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    PutBE(out, kBlockCount, 4);
    PutBE(out, sums.fileLength, 4);
    for (uint64_t sum : sums.hashes)
        PutBE(out, sum, 8);
    // The CRC is computed before its own bytes are appended, so it covers the first 364 of the 368
    // bytes.
    PutBE(out, crc32(0, out.data(), static_cast<uInt>(out.size())), 4);
    return out;
}

bool ParseSidecar(const std::vector<uint8_t>& bytes, Sums& sums) {
    // The exact size is checked first, which keeps every fixed offset read below inside the
    // buffer.
    if (bytes.size() != kSidecarSize || GetBE(bytes.data() + 4, 4) != kBlockCount)
        return false;
    int version = 0;
    if (memcmp(bytes.data(), kMagic, 4) == 0)
        version = kHashV2;
    else if (memcmp(bytes.data(), kMagicV1, 4) == 0)
        version = kHashV1;
    else
        return false;
    size_t end = bytes.size() - 4;
    if (GetBE(bytes.data() + end, 4) != crc32(0, bytes.data(), static_cast<uInt>(end)))
        return false;
    // sums is written only after all checks have passed, so a rejected sidecar leaves it
    // unchanged.
    sums.version = version;
    sums.fileLength = static_cast<uint32_t>(GetBE(bytes.data() + 8, 4));
    for (int block = 0; block < kBlockCount; ++block)
        sums.hashes[static_cast<size_t>(block)] = GetBE(bytes.data() + 12 + 8 * block, 8);
    return true;
}

} // namespace SaveChecksums
