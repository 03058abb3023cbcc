// The ".bsprite" reader and writer: bounded parsing of every section and the layout the tools write.
// Used by ASprite and by the sprite and font tools.
#include "engine/sprite/SpriteFile.h"

#include "core/PlatformServices.h"

#include <cstdio>

// Turns the bytes of a sprite layout into the parallel arrays of SpriteLayout and back. Parse
// walks the bytes once with a SpriteFileReader, whose position is the only state; its reads do not
// check bounds, so a test such as Has must come before them. A section's size is known only from
// the count in front of it, so the order is fixed and a short section ends the parse with what was
// stored so far. Write puts the sections down in the same order, and AddFrameModule packs the
// 6-byte records that both move as raw bytes.
void SpriteLayout::AddFrameModule(int index, int x, int y, int flip, bool isFrame) {
    uint8_t r[kFrameModuleSize];
    r[0] = static_cast<uint8_t>(index & 0xFF);
    r[1] = static_cast<uint8_t>(x);
    r[2] = static_cast<uint8_t>(x >> 8);
    r[3] = static_cast<uint8_t>(y);
    r[4] = static_cast<uint8_t>(y >> 8);
    // Three things share the last byte: flip in bits 0-3, the frame mark in bit 4 and index bits
    // 8-9 in bits 6-7. Index 677 (0x2A5) as a frame with flip 1 stores 0xA5 in r[0] and 0x80 |
    // 0x10 | 0x01 = 0x91 here; an index above 1023 would lose its upper bits.
    r[5] = static_cast<uint8_t>((flip & 0x0F) | (isFrame ? 0x10 : 0) | ((index >> 2) & 0xC0));
    frameModules.insert(frameModules.end(), r, r + kFrameModuleSize);
}

namespace {

class SpriteFileReader {
public:
    SpriteFileReader(const uint8_t* data, int length, int offset) : m_data(data), m_length(length), m_pos(offset) {}
    // The length is counted from data, not from the offset: with length 100 and position 92,
    // Has(8) holds and Has(9) does not. The 64-bit count keeps the sum from overflowing, and a
    // negative offset fails every test.
    bool Has(long long count) const { return m_pos >= 0 && count >= 0 && m_pos + count <= m_length; }
    int U8() { return m_data[m_pos++]; }
    int S8() { return static_cast<int8_t>(m_data[m_pos++]); }
    int U16() {
        int v = m_data[m_pos] | m_data[m_pos + 1] << 8;
        m_pos += 2;
        return v;
    }
    int S16() { return static_cast<int16_t>(U16()); }
    // Two statements fix the order, so the low half is read first; two U16 calls in one expression
    // could run in either order.
    uint32_t U32() {
        uint32_t v = static_cast<uint32_t>(U16());
        return v | static_cast<uint32_t>(U16()) << 16;
    }
    const uint8_t* Take(int count) {
        const uint8_t* p = m_data + m_pos;
        m_pos += count;
        return p;
    }
    bool PeekZero() const { return m_pos < m_length && m_data[m_pos] == 0; }

private:
    const uint8_t* m_data;
    int m_length;
    int m_pos;
};

void LogShort(const char* name, const char* section) {
    char text[256];
    snprintf(text, sizeof text, "%s: ends inside its %s; they and what follows are left out", name ? name : "sprite",
             section);
    appDebugLog("Sprite", text);
}

} // namespace

bool SpriteFile::Parse(const uint8_t* data, int length, int offset, SpriteLayout& out, const char* name) {
    // Starts from an empty layout, so a failed parse leaves nothing of what out held before.
    out = SpriteLayout();
    if (!data || length < 0)
        length = 0;
    SpriteFileReader in(data, length, offset);
    if (length == 0) {
        char text[256];
        snprintf(text, sizeof text, "%s: the file is missing or empty; the sprite has nothing to draw",
                 name ? name : "sprite");
        appDebugLog("Sprite", text);
        return false;
    }
    if (!in.Has(8)) {
        LogShort(name, "header");
        return false;
    }
    out.version = in.U16();
    out.flags = in.U32();
    int moduleCount = in.U16();
    const bool compact = out.version == SpriteLayout::kVersionCompact;
    const int moduleBytes = (out.flags & SpriteLayout::kModuleOffset ? 4 : 0) + (out.flags & SpriteLayout::kModuleSize ? 4 : 0);
    for (int m = 0; m < moduleCount; ++m) {
        // The optional byte makes a module's size vary, so room is tested one module at a time
        // instead of once for the section.
        if (!compact && in.PeekZero())
            in.Take(1);
        if (!in.Has(moduleBytes)) {
            // Modules already read are dropped too, all four arrays together, since ModuleCount
            // looks at moduleWidth alone and the others are indexed by the same number.
            out.moduleX.clear();
            out.moduleY.clear();
            out.moduleWidth.clear();
            out.moduleHeight.clear();
            LogShort(name, "modules");
            return false;
        }
        int x = 0, y = 0, w = 0, h = 0;
        if (out.flags & SpriteLayout::kModuleOffset) {
            x = in.S16();
            y = in.S16();
        }
        if (out.flags & SpriteLayout::kModuleSize) {
            w = in.U16();
            h = in.U16();
        }
        out.moduleX.push_back(static_cast<int16_t>(x));
        out.moduleY.push_back(static_cast<int16_t>(y));
        out.moduleWidth.push_back(static_cast<uint16_t>(w));
        out.moduleHeight.push_back(static_cast<uint16_t>(h));
    }

    if (!in.Has(2)) {
        LogShort(name, "frame-modules");
        return false;
    }
    int frameModuleCount = in.U16();
    const int recordSize = out.flags & SpriteLayout::kWideFrameModules ? 6 : 4;
    if (!in.Has(static_cast<long long>(frameModuleCount) * recordSize)) {
        LogShort(name, "frame-modules");
        return false;
    }
    // Taken for 4-byte records as well, because the position has to move past them for the frames
    // to be read.
    const uint8_t* records = in.Take(frameModuleCount * recordSize);
    bool whole = true;
    if (recordSize == 6) {
        out.frameModules.assign(records, records + frameModuleCount * 6);
    } else if (frameModuleCount > 0) {
        char text[256];
        snprintf(text, sizeof text, "%s: 4-byte frame-module records cannot be drawn; its frames stay empty",
                 name ? name : "sprite");
        appDebugLog("Sprite", text);
        whole = false;
    }

    if (!in.Has(2)) {
        LogShort(name, "frames");
        return false;
    }
    int frameCount = in.U16();
    if (!in.Has(static_cast<long long>(frameCount) * 4)) {
        LogShort(name, "frames");
        return false;
    }
    for (int f = 0; f < frameCount; ++f) {
        int count = in.U8();
        in.U8();
        int first = in.S16();
        // Without 6-byte records a frame has nothing to point at, so its count becomes 0; the
        // frame keeps its number, which animation frames refer to.
        out.frameModuleCount.push_back(static_cast<uint8_t>(recordSize == 6 ? count : 0));
        out.frameFirstModule.push_back(static_cast<int16_t>(first));
    }
    // The zeros remain when the file has no rectangles, so indexing by frame * 4 still finds
    // entries.
    out.frameRects.assign(static_cast<size_t>(frameCount) * 4, 0);
    if (!(out.flags & SpriteLayout::kNoFrameRects)) {
        const int size = compact ? 1 : 2;
        if (!in.Has(static_cast<long long>(frameCount) * 4 * size)) {
            LogShort(name, "frame rectangles");
            out.frameRects.clear();
            return false;
        }
        for (int i = 0; i < frameCount * 4; ++i)
            out.frameRects[i] = static_cast<int16_t>(compact ? in.U8() : in.S16());
    }
    out.frameCollision.assign(static_cast<size_t>(frameCount) * 4, 0);
    if (out.flags & SpriteLayout::kFrameCollision) {
        if (!in.Has(static_cast<long long>(frameCount) * 4)) {
            LogShort(name, "collision rectangles");
            return false;
        }
        for (int i = 0; i < frameCount * 4; ++i)
            out.frameCollision[i] = static_cast<int8_t>(in.S8());
    }

    if (!in.Has(2)) {
        LogShort(name, "animation frames");
        return false;
    }
    int animFrameCount = in.U16();
    // 7 bytes each: frame, time and flags take one, x and y two. They are widened to five int16_t
    // fields, so animation frame 3 begins at animFrames[15].
    if (!in.Has(static_cast<long long>(animFrameCount) * 7)) {
        LogShort(name, "animation frames");
        return false;
    }
    for (int i = 0; i < animFrameCount; ++i) {
        int frame = in.U8();
        int time = in.U8();
        int x = in.S16();
        int y = in.S16();
        int flags = in.U8();
        const int16_t fields[5] = {static_cast<int16_t>(frame), static_cast<int16_t>(time), static_cast<int16_t>(x),
                                   static_cast<int16_t>(y), static_cast<int16_t>(flags)};
        out.animFrames.insert(out.animFrames.end(), fields, fields + 5);
    }

    if (!in.Has(2)) {
        LogShort(name, "animations");
        return false;
    }
    int animCount = in.U16();
    if (!in.Has(static_cast<long long>(animCount) * 4)) {
        LogShort(name, "animations");
        return false;
    }
    for (int a = 0; a < animCount; ++a) {
        int count = in.U8();
        in.U8();
        int first = in.S16();
        out.animFrameCount.push_back(static_cast<uint8_t>(count));
        out.animFirstFrame.push_back(static_cast<int16_t>(first));
    }
    return whole;
}

namespace {

// Low byte first, the order U16 reads. Only 16 bits are kept: -2 becomes FE FF, which S16 reads
// back as -2.
void Put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

} // namespace

std::vector<uint8_t> SpriteFile::Write(const SpriteLayout& layout) {
    // A single rectangle value outside 0 to 255 makes the whole file wide; layout.version has no
    // say in it.
    bool compact = true;
    for (int16_t v : layout.frameRects)
        compact = compact && v >= 0 && v <= 255;
    // The flags describe what is written below, not what the layout was read from: sizes, offsets
    // and 6-byte records always go out, and so do the rectangles, so kNoFrameRects is cleared.
    const uint32_t flags = (layout.flags | SpriteLayout::kModuleSize | SpriteLayout::kModuleOffset |
                            SpriteLayout::kWideFrameModules) &
                           ~SpriteLayout::kNoFrameRects;
    const bool collision = flags & SpriteLayout::kFrameCollision;
    std::vector<uint8_t> out;
    Put16(out, compact ? SpriteLayout::kVersionCompact : SpriteLayout::kVersionWide);
    Put16(out, static_cast<int>(flags & 0xFFFF));
    Put16(out, static_cast<int>(flags >> 16));
    Put16(out, layout.ModuleCount());
    for (int m = 0; m < layout.ModuleCount(); ++m) {
        // Parse skips a 0 in front of a wide module. Without this byte it would swallow the low
        // byte of an x such as 0 or 256 and shift all that follows.
        if (!compact)
            out.push_back(0);
        Put16(out, layout.moduleX[m]);
        Put16(out, layout.moduleY[m]);
        Put16(out, layout.moduleWidth[m]);
        Put16(out, layout.moduleHeight[m]);
    }
    Put16(out, layout.FrameModuleCount());
    out.insert(out.end(), layout.frameModules.begin(), layout.frameModules.end());
    Put16(out, layout.FrameCount());
    for (int f = 0; f < layout.FrameCount(); ++f) {
        out.push_back(layout.frameModuleCount[f]);
        out.push_back(0);
        Put16(out, layout.frameFirstModule[f]);
    }
    for (int i = 0; i < layout.FrameCount() * 4; ++i) {
        // frameRects can be shorter than the frame count, as Parse clears it when the rectangles
        // are cut off; the lacking values go out as 0.
        int v = static_cast<size_t>(i) < layout.frameRects.size() ? layout.frameRects[i] : 0;
        if (compact)
            out.push_back(static_cast<uint8_t>(v));
        else
            Put16(out, v);
    }
    if (collision) {
        for (int i = 0; i < layout.FrameCount() * 4; ++i)
            out.push_back(static_cast<uint8_t>(static_cast<size_t>(i) < layout.frameCollision.size() ? layout.frameCollision[i] : 0));
    }
    Put16(out, layout.AnimFrameCount());
    for (int i = 0; i < layout.AnimFrameCount(); ++i) {
        const int16_t* a = &layout.animFrames[static_cast<size_t>(i) * 5];
        out.push_back(static_cast<uint8_t>(a[0]));
        out.push_back(static_cast<uint8_t>(a[1]));
        Put16(out, a[2]);
        Put16(out, a[3]);
        out.push_back(static_cast<uint8_t>(a[4]));
    }
    Put16(out, layout.AnimCount());
    for (int a = 0; a < layout.AnimCount(); ++a) {
        out.push_back(layout.animFrameCount[a]);
        out.push_back(0);
        Put16(out, layout.animFirstFrame[a]);
    }
    return out;
}
