// The ".pvr" texture file (PVRTC data in the version 2 container): its header, the level layout, the
// bounded read and the writer. Used by CGLImage, CM3DTexture2, the image tool and the fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CStream;

// ".pvr" byte layout: a header of thirteen little-endian u32, then the data of every level, largest
// first, with nothing between levels:
//    0  header size       52
//    4  height            level 0, pixels
//    8  width             level 0, pixels
//   12  mip-map count     levels after level 0
//   16  pixel-format flags  low byte 0x18 PVRTC 2 bpp, 0x19 PVRTC 4 bpp; the tool adds 0x100 when there
//                           are mip-maps and 0x8000 when the picture has alpha (neither is read)
//   20  data size         bytes of level data after the header
//   24  bit count         2 or 4
//   28  red mask, 32 green mask, 36 blue mask, 40 alpha mask   not read; the tool writes 0, and alpha 1
//                                                              when the picture has alpha
//   44  tag               "PVR!"
//   48  surface count     1
// Level l is max(width >> l, 1) x max(height >> l, 1) pixels, stored in the padded layout of Pvrtc.h.
struct PvrHeader {
    uint32_t headerSize = 52;
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t mipCount = 0;
    uint32_t flags = 0;
    uint32_t dataSize = 0;
    uint32_t bitCount = 0;
    uint32_t masks[4] = {};
    uint32_t tag = 0;
    uint32_t surfaceCount = 0;
};

namespace PvrFile {

constexpr int kHeaderSize = 52;
constexpr uint32_t kPvrtc2 = 0x18;
constexpr uint32_t kPvrtc4 = 0x19;
constexpr uint32_t kMipMapFlag = 0x100;
constexpr uint32_t kAlphaFlag = 0x8000;
constexpr uint32_t kTag = 0x21525650; // "PVR!"
// Larger pictures are refused: no texture of the game comes near, and GL ES 1.1 devices stop at 2048.
constexpr int kMaxSide = 4096;

inline bool IsTwoBit(const PvrHeader& h) { return (h.flags & 0xFF) == kPvrtc2; }
inline int LevelCount(const PvrHeader& h) { return static_cast<int>(h.mipCount) + 1; }
int LevelWidth(const PvrHeader& h, int level);
int LevelHeight(const PvrHeader& h, int level);
// Where level's data starts after the header, and how long it is.
size_t LevelOffset(const PvrHeader& h, int level);
size_t LevelBytes(const PvrHeader& h, int level);

// Reads the header and the whole data from the stream's position and checks that every level fits in
// it: PVRTC 2 or 4 bpp with the matching bit count, power-of-two sides up to kMaxSide, no more mip-maps
// than the size has, data size within the stream. On any problem one log line names the file and the
// result is false, with nothing allocated for the data.
bool Read(CStream& stream, const char* name, PvrHeader& header, std::vector<uint8_t>& data);

// Expands one level of data that Read accepted into 8-bit RGBA rows (resized to fit).
bool DecodeLevel(const PvrHeader& header, const std::vector<uint8_t>& data, int level, std::vector<uint8_t>& rgba);

// The header the image tool writes for a level chain of dataSize bytes.
PvrHeader MakeHeader(int width, int height, bool twoBit, int mipCount, bool hasAlpha, uint32_t dataSize);
// Writes header and data; false when the stream took fewer bytes.
bool Write(CStream& stream, const PvrHeader& header, const uint8_t* data);

} // namespace PvrFile
