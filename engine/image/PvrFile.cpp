// The ".pvr" header, its checks against the data, level addressing and the writer.
#include "engine/image/PvrFile.h"

#include "core/Stream.h"
#include "engine/image/GtxFile.h"
#include "engine/image/Pvrtc.h"

#include <algorithm>
#include <cstdio>

namespace PvrFile {

namespace {

// Reads, checks, addresses and writes PVRTC textures in a ".pvr" container. Read fills the header,
// stops at the first check that fails, and only then allocates and reads the level data.
// LevelOffset and LevelBytes work from the header alone and serve both that check and DecodeLevel,
// so the two agree on where a level lies. MakeHeader and Write go the other way, putting out the
// same thirteen fields in the order Read takes them.
bool IsPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Counts shifts, so the result is rounded down: 256 gives 8, while 0 and 1 both give 0.
int Log2(uint32_t v) {
    int n = 0;
    while (v > 1) {
        v >>= 1;
        ++n;
    }
    return n;
}

// The result is false in every case, so that a caller can log and fail in one return statement.
bool Refuse(const char* name, const char* text) {
    char line[240];
    snprintf(line, sizeof(line), "%s; not loaded", text);
    LogImageProblem(name, line);
    return false;
}

} // namespace

// The short side of an oblong picture shifts down to 0 before the long one reaches 1, hence the
// floor: 256 x 64 at level 8 is 1 x 1.
int LevelWidth(const PvrHeader& h, int level) { return std::max(static_cast<int>(h.width >> level), 1); }
int LevelHeight(const PvrHeader& h, int level) { return std::max(static_cast<int>(h.height >> level), 1); }

size_t LevelBytes(const PvrHeader& h, int level) {
    return PvrtcLevelSize(LevelWidth(h, level), LevelHeight(h, level), IsTwoBit(h));
}

// Sums the padded sizes of the levels before this one. For 16 x 16 at 4 bpp level 0 takes 128
// bytes and level 1 takes 32, so level 2 starts at 160. Passing LevelCount gives the size of the
// whole chain.
size_t LevelOffset(const PvrHeader& h, int level) {
    size_t offset = 0;
    for (int l = 0; l < level; ++l)
        offset += LevelBytes(h, l);
    return offset;
}

bool Read(CStream& stream, const char* name, PvrHeader& h, std::vector<uint8_t>& data) {
    data.clear();
    if (stream.GetLength() <= 0)
        return Refuse(name, "not found, or empty");
    uint8_t b[kHeaderSize];
    if (stream.Read(b, kHeaderSize) != kHeaderSize)
        return Refuse(name, "shorter than a .pvr header");
    // The table follows the file's order, height before width, and has to stay in step with the
    // one in Write.
    uint32_t* fields[13] = {&h.headerSize, &h.height,   &h.width,    &h.mipCount, &h.flags, &h.dataSize,    &h.bitCount,
                            &h.masks[0],   &h.masks[1], &h.masks[2], &h.masks[3], &h.tag,   &h.surfaceCount};
    for (int i = 0; i < 13; ++i)
        *fields[i] = ByteOrder::UIntLE(b + 4 * i);

    char text[200];
    uint32_t type = h.flags & 0xFF;
    if (type != kPvrtc2 && type != kPvrtc4) {
        snprintf(text, sizeof(text), "pixel type 0x%02x is not PVRTC 2 or 4 bpp", type);
        return Refuse(name, text);
    }
    if (h.bitCount != (type == kPvrtc2 ? 2u : 4u)) {
        snprintf(text, sizeof(text), "bit count %u does not match pixel type 0x%02x", h.bitCount, type);
        return Refuse(name, text);
    }
    // This has to come before the mip-map check and the level sums: it rules out zero sides and
    // keeps the logarithm below at 12 or less.
    if (!IsPowerOfTwo(h.width) || !IsPowerOfTwo(h.height) || h.width > kMaxSide || h.height > kMaxSide) {
        snprintf(text, sizeof(text), "%u x %u is not a power-of-two size up to %d", h.width, h.height, kMaxSide);
        return Refuse(name, text);
    }
    // A 256 x 64 picture may have 8 levels after the first. The limit also bounds the loop in
    // LevelOffset and the shifts in LevelWidth and LevelHeight.
    if (h.mipCount > static_cast<uint32_t>(Log2(std::max(h.width, h.height)))) {
        snprintf(text, sizeof(text), "%u mip-maps are more than a %u x %u picture has", h.mipCount, h.width, h.height);
        return Refuse(name, text);
    }
    long long left = stream.GetLength() - stream.GetPosition();
    if (h.dataSize > left) {
        snprintf(text, sizeof(text), "data size %u is more than the %lld bytes the file holds", h.dataSize,
                 std::max(left, 0LL));
        return Refuse(name, text);
    }
    size_t need = LevelOffset(h, LevelCount(h));
    // Data longer than the levels need is accepted, and the surplus is read and kept.
    if (need > h.dataSize) {
        snprintf(text, sizeof(text), "%d levels of %u x %u need %zu bytes, the data has %u", LevelCount(h), h.width,
                 h.height, need, h.dataSize);
        return Refuse(name, text);
    }
    data.resize(h.dataSize);
    if (stream.Read(data.data(), static_cast<int>(h.dataSize)) != static_cast<int>(h.dataSize)) {
        data.clear();
        return Refuse(name, "the data could not be read whole");
    }
    return true;
}

bool DecodeLevel(const PvrHeader& h, const std::vector<uint8_t>& data, int level, std::vector<uint8_t>& rgba) {
    if (level < 0 || level >= LevelCount(h))
        return false;
    size_t offset = LevelOffset(h, level);
    size_t bytes = LevelBytes(h, level);
    // Header and data arrive as separate arguments, so the range is checked against the vector
    // itself, before rgba is resized.
    if (offset + bytes > data.size())
        return false;
    int w = LevelWidth(h, level), hgt = LevelHeight(h, level);
    rgba.resize(static_cast<size_t>(w) * hgt * 4);
    return PVRTCDecompress(data.data() + offset, bytes, IsTwoBit(h) ? 1 : 0, w, hgt, rgba.data());
}

PvrHeader MakeHeader(int width, int height, bool twoBit, int mipCount, bool hasAlpha, uint32_t dataSize) {
    PvrHeader h;
    h.headerSize = kHeaderSize;
    h.width = static_cast<uint32_t>(width);
    h.height = static_cast<uint32_t>(height);
    h.mipCount = static_cast<uint32_t>(mipCount);
    // A 4 bpp picture with mip-maps and alpha gets 0x19, 0x100 and 0x8000, together 0x8119.
    h.flags = (twoBit ? kPvrtc2 : kPvrtc4) | (mipCount > 0 ? kMipMapFlag : 0) | (hasAlpha ? kAlphaFlag : 0);
    h.dataSize = dataSize;
    h.bitCount = twoBit ? 2 : 4;
    h.masks[3] = hasAlpha ? 1 : 0;
    h.tag = kTag;
    h.surfaceCount = 1;
    return h;
}

bool Write(CStream& stream, const PvrHeader& h, const uint8_t* data) {
    const uint32_t fields[13] = {h.headerSize, h.height,   h.width,    h.mipCount, h.flags, h.dataSize,    h.bitCount,
                                 h.masks[0],   h.masks[1], h.masks[2], h.masks[3], h.tag,   h.surfaceCount};
    uint8_t b[kHeaderSize];
    for (int i = 0; i < 13; ++i)
        ByteOrder::PutIntLE(b + 4 * i, static_cast<int>(fields[i]));
    int size = static_cast<int>(h.dataSize);
    return stream.Write(b, kHeaderSize) == kHeaderSize && stream.Write(data, size) == size;
}

} // namespace PvrFile
