// The in-match test menu's scene file "101.bin": the positions of the 22 footballers and the ball.
// One reader and writer of its bytes, shared by the test menu, its tests and its fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>

// Layout, 276 bytes, no header; every value a 32-bit little-endian signed int in world units
// (2560 to the metre):
//   record r (0-22) at byte 12 r: x, y, z
//   records 0-10 the players of team 0 in line-up order, 11-21 those of team 1, 22 the ball.
// Outside bytes: a file of any other size, or a position off the pitch by more than the margin
// (or above the height limit), is refused whole.
namespace SceneFile {

constexpr int kRecords = 23;
constexpr int kPlayerRecords = 22;
constexpr size_t kBytes = kRecords * 12;
// The pitch's half length and half width, and how far beyond them a position may lie.
constexpr int kHalfLength = 135168;
constexpr int kHalfWidth = 86016;
constexpr int kMargin = 25600;
constexpr int kHeightLimit = 51200;

struct Scene {
    int32_t pos[kRecords][3] = {};
};

// Reads a scene; false with the reason (a static string) for a wrong size or a position out of
// bounds. out is written only on success.
bool Read(const uint8_t* data, size_t size, Scene& out, const char** reason);
// Writes the 276 bytes of a scene.
void Write(const Scene& scene, uint8_t out[kBytes]);

} // namespace SceneFile
