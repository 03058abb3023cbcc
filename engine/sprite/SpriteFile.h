// The ".bsprite" layout file: modules, frames of frame-modules, animations of timed frames. One
// reader and one writer, shared by the sprites of the game and the sprite and font tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ".bsprite" byte layout, little-endian, parsed from a given offset:
//    0  u16  version: 991 is the compact layout (byte frame rectangles, no module prefix byte)
//    2  u32  flags: 0x10 modules carry width and height, 0x20 modules carry x and y, 0x400 frame-module
//            records are 6 bytes (else 4), 0x1000 no frame rectangles, 0x2000 frame collision rectangles
//    6  u16  module count M
//       M modules: [other versions: an optional 0 byte, skipped] [0x20: s16 x, s16 y] [0x10: u16 w, u16 h]
//       u16 frame-module count, then the records, 6 bytes each with 0x400:
//            u8 index low bits, s16 x, s16 y (unaligned), u8 flags: bits 0-3 flip (1 x, 2 y, 4 rotate),
//            bit 4 the index names a frame, bits 6-7 index bits 8-9
//       u16 frame count F, then per frame: u8 frame-module count, u8 unused, s16 first frame-module
//       unless 0x1000: F rectangles x, y, w, h: u8 each for version 991, else s16 each
//       with 0x2000: F collision rectangles: s8 left, top, right, bottom
//       u16 animation-frame count, then per animation frame: u8 frame, u8 time, s16 x, s16 y, u8 flags
//       u16 animation count, then per animation: u8 animation-frame count, u8 unused, s16 first
struct SpriteLayout {
    static constexpr int kVersionCompact = 991;
    // Written when a frame rectangle does not fit the compact form's bytes.
    static constexpr int kVersionWide = 992;
    static constexpr uint32_t kModuleSize = 0x10;
    static constexpr uint32_t kModuleOffset = 0x20;
    static constexpr uint32_t kWideFrameModules = 0x400;
    static constexpr uint32_t kNoFrameRects = 0x1000;
    static constexpr uint32_t kFrameCollision = 0x2000;
    static constexpr int kFrameModuleSize = 6;
    static constexpr int kAnimFrameFields = 5;

    int version = kVersionCompact;
    uint32_t flags = kModuleSize | kModuleOffset | kWideFrameModules;

    std::vector<int16_t> moduleX, moduleY;
    std::vector<uint16_t> moduleWidth, moduleHeight;
    std::vector<uint8_t> frameModules;        // 6-byte records
    std::vector<uint8_t> frameModuleCount;    // per frame
    std::vector<int16_t> frameFirstModule;    // per frame
    std::vector<int16_t> frameRects;          // 4 per frame: x, y, w, h
    std::vector<int8_t> frameCollision;       // 4 per frame
    std::vector<int16_t> animFrames;          // 5 per animation frame: frame, time, x, y, flags
    std::vector<uint8_t> animFrameCount;      // per animation
    std::vector<int16_t> animFirstFrame;      // per animation

    int ModuleCount() const { return static_cast<int>(moduleWidth.size()); }
    int FrameModuleCount() const { return static_cast<int>(frameModules.size() / kFrameModuleSize); }
    int FrameCount() const { return static_cast<int>(frameModuleCount.size()); }
    int AnimFrameCount() const { return static_cast<int>(animFrames.size() / kAnimFrameFields); }
    int AnimCount() const { return static_cast<int>(animFrameCount.size()); }

    // Appends a 6-byte frame-module record; index up to 1023.
    void AddFrameModule(int index, int x, int y, int flip, bool isFrame);
};

namespace SpriteFile {

// Parses length bytes from offset. Sections are read in file order; the first one that runs past the
// data is dropped with everything after it, with one log line naming the file (the sections before it
// stay). 4-byte frame-module records are not drawable and are dropped with a log line. Returns false
// when anything was dropped. No bytes at all (a file that is missing or empty) log just that.
bool Parse(const uint8_t* data, int length, int offset, SpriteLayout& out, const char* name);

// The file bytes of a layout: version 991 when every frame rectangle fits in bytes, else the wide
// version (with the 0 byte before each module that versions other than 991 allow).
std::vector<uint8_t> Write(const SpriteLayout& layout);

} // namespace SpriteFile
