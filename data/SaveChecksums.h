// The save file's block checksums: which byte ranges make a block, the hash of a block and the sidecar
// file ("zqbsav.sum") that keeps one hash a block beside the save. Used by CTournament and the journal.
#pragma once

#include "data/SaveFileLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The save file keeps its fixed layout; what it holds is checked block by block against the sidecar,
// which the journal replaces together with the blocks a save writes (SaveJournal.h).
//
// Blocks, each a fixed range of the save file (bytes past the end of the file count as zeros):
//   0        profile: version, settings, achievements, trophies, saved flags, controls (0-628)
//   1        suspended match: its flag, snapshot and brief (629-5977)
//   2        challenge database (5978-42303)
//   3        main database (42304-829894)
//   4 + t    database copy of competition type t (empty for type 17, which keeps none)
//   24 + t   ruler state region of competition type t
//
// A competition never saved has the hash 0, which no bytes give: a saved flag that damage set finds
// its blocks differing.
//
// Sidecar layout, big-endian:
//   0   4  magic "ZQS2" (its hashes by Hash), or "ZQS1" as saves made before it have them (by HashV1,
//          read and then replaced by a "ZQS2" sidecar; never written)
//   4   4  block count B (44)
//   8   4  length of the save file as the last save left it; bytes past it are not the save's
//   12  8B the hash of each block
//   end 4  CRC-32 (zlib) of every byte before it
namespace SaveChecksums {

enum Block { kProfile = 0, kSuspendedMatch = 1, kChallenges = 2, kMainDataBase = 3 };
constexpr int kCopyBlock0 = 4;
constexpr int kRulerBlock0 = kCopyBlock0 + kCompetitionTypeCount;
constexpr int kBlockCount = kRulerBlock0 + kCompetitionTypeCount;
constexpr size_t kSidecarSize = 12 + 8 * kBlockCount + 4;

// The sidecar's kinds: which hash made its sums.
constexpr int kHashV1 = 1, kHashV2 = 2;

struct Sums {
    int version = kHashV2;
    uint32_t fileLength = 0;
    std::array<uint64_t, kBlockCount> hashes{};
};

struct Range {
    int offset;
    int size;
};
Range BlockRange(int block);
inline int CopyBlock(int type) { return kCopyBlock0 + type; }
inline int RulerBlock(int type) { return kRulerBlock0 + type; }
// "the profile", "the competition of type 5", ... for log lines.
std::string BlockName(int block);

// A 64-bit check of n bytes: four lanes of little-endian 64-bit words, each step of a lane one-to-one in
// its word and its state, so any change inside one aligned 8-byte word (or several words of one lane
// that do not cancel) always changes it; never 0. Several gigabytes a second: a whole 17 MB save in a
// few milliseconds.
uint64_t Hash(const uint8_t* data, size_t n);
// The first sidecars' check: CRC-32 low, Adler-32 high (zlib), about a third as fast.
uint64_t HashV1(const uint8_t* data, size_t n);
// Hash or HashV1 by a sidecar's version.
uint64_t HashOf(int version, const uint8_t* data, size_t n);

// The hash of a block of a file whose first `length` bytes are `file` (zeros past them).
uint64_t BlockHash(const uint8_t* file, size_t length, int block);
// Every block's hash of such a file, 0 for the competitions whose saved flag is clear.
Sums AllHashes(const uint8_t* file, size_t length, const uint8_t* savedFlags);

// A "ZQS2" sidecar; sums must be of Hash.
std::vector<uint8_t> EncodeSidecar(const Sums& sums);
// False when the bytes are not a whole sidecar of this layout (wrong size, magic, count or CRC); sets
// sums.version from the magic.
bool ParseSidecar(const std::vector<uint8_t>& bytes, Sums& sums);

inline std::string SidecarPath(const std::string& savePath) { return savePath + ".sum"; }

} // namespace SaveChecksums
