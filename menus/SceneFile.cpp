// The scene file's reader and writer: 23 positions of three little-endian ints, checked against the
// pitch before anything is handed on.
#include "menus/SceneFile.h"

namespace SceneFile {

namespace {

// Turns a 276-byte block into a Scene and back, one record of three ints at a time. Read decodes
// into a local Scene, bounds-checks each record as it goes and copies to the caller's scene once
// all 23 have passed; Write stores the same layout with no check of its own. Both build the bytes
// by shifts, so the machine's byte order does not matter.
int32_t ReadInt(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void WriteInt(uint8_t* p, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

bool Within(int32_t v, int32_t limit) { return v >= -limit && v <= limit; }

} // namespace

bool Read(const uint8_t* data, size_t size, Scene& out, const char** reason) {
    const char* why = nullptr;
    Scene scene;
    if (!data || size != kBytes) {
        why = "is not 276 bytes long";
    } else {
        for (int r = 0; r < kRecords && !why; ++r) {
            const uint8_t* p = data + 12 * r;
            for (int c = 0; c < 3; ++c)
                scene.pos[r][c] = ReadInt(p + 4 * c);
            // Index 0 may reach 135168 + 25600 = 160768 either way; index 1 is the height and gets
            // no margin. A failure sets why, which also ends the outer loop.
            if (!Within(scene.pos[r][0], kHalfLength + kMargin) || !Within(scene.pos[r][2], kHalfWidth + kMargin) ||
                !Within(scene.pos[r][1], kHeightLimit))
                why = "holds a position off the pitch";
        }
    }
    if (reason)
        *reason = why;
    if (why)
        return false;
    out = scene;
    return true;
}

void Write(const Scene& scene, uint8_t out[kBytes]) {
    for (int r = 0; r < kRecords; ++r)
        for (int c = 0; c < 3; ++c)
            WriteInt(out + 12 * r + 4 * c, scene.pos[r][c]);
}

} // namespace SceneFile
