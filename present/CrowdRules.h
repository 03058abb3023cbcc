// The stands crowd's decisions as pure functions: figures split into three colour groups, the crowd
// palette and colours from the two kits, the opaque-only mip levels, how many levels and which crowd
// slots a frame draws, the animation phase, the technical areas. Used by CPlayGround and its tests.
#pragma once

#include <cstdint>

#include "engine/math/RandomStream.h"

namespace CrowdRules {

constexpr int kSlots = 5;  // crowd meshes J, K, L, M, N
constexpr int kGroups = 3; // home, away, neutral
constexpr int kMaxTriangles = 65535;

// A colour of 5-bit components.
struct Rgb5 {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb5& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The crowd's own random source: the groups and phases never draw from the match's numbers, so a match
// replays the same whatever the stadium. Bounds inclusive.
class Source : public Math::CRandomStream {
public:
    explicit Source(uint32_t seed) : CRandomStream(seed ? seed : 1u) {}
};

// One crowd mesh split into figures: a triangle sharing no vertex position (exactly equal x, y and z) with
// the triangle before it starts a figure, which picks its group (slots 0 and 1: 30 % neutral, 35 % away,
// 35 % home; slots 2-4: home or away). The first triangle of the whole build keeps the group drawn before
// the first slot; the triangle before carries over from one slot to the next.
struct SplitState {
    int group = 0;
    bool havePrevious = false;
    float previous[3][3] = {};
};
// positions: the mesh's vertex positions (x, y, z a vertex, stride floats apart); indices: 3 a triangle.
// Appends each triangle's indices to groups[g] and counts counts[g]. groups[g] must hold 3 x triangles.
void SplitFigures(int slot, const float* positions, int stride, int vertexCount, const uint16_t* indices, int triangles,
                  Source& random, SplitState& state, uint16_t* const groups[kGroups], uint16_t counts[kGroups]);

// The 256 entries (RGBA 5-5-5-1) of a crowd texture for colour c: 0 transparent; 1-224 and 255 the picture's
// own entries (RGB 5-6-5, green's lowest bit dropped); 225-238 white towards c; 239 c; 240-254 c towards black.
void BuildPalette(const uint16_t* picturePalette, Rgb5 c, uint16_t out[256]);

// A kit colour (0-255 each) as 5-bit components.
Rgb5 ToRgb5(const int rgb[3]);
// The three crowd colours for the two kit colours (0-255 each): 0 home, 1 away, 2 neutral. A bright away
// kit next to a bright or blue home kit turns gold; the neutral side answers a bright away kit.
void ChooseColours(const int home[3], const int away[3], Rgb5 out[kGroups]);
// The one crowd colour when the crowd wears no team colours.
constexpr Rgb5 kSingleColour{22, 1, 1};

// The next smaller level (side / 2) of a square RGBA 5-5-5-1 level: each pixel the mean (integer division) of
// the opaque pixels of its 2 x 2 block, transparent (0) when none is opaque or the mean is black.
void HalveOpaque(const uint16_t* level, int side, uint16_t* out);
// An RGBA 5-5-5-1 texel as 8 bits a channel (red in the lowest byte, as GL_UNSIGNED_BYTE lays it out), each
// component widened exactly (31 to 255) and alpha 0 or 255.
uint32_t WidenRgba5551(uint16_t texel);
// True for a side that is a power of two from 1 to 1024.
bool IsSquarePowerOfTwo(int width, int height);

// 4 while a replay plays or the camera is in mode 31; else 1 in match states 1 (play) and 3 (kick-off), 4
// in every other state.
int LevelsToDraw(bool replay, int cameraMode, int matchState);

// The slots a frame draws: high slots (still, lifted) first, then low slots (animated, alpha-tested).
struct DrawPlan {
    int high[kSlots] = {};
    int highCount = 0;
    int low[2] = {};
    int lowCount = 0;
};
// stadium: the set-up's stadium; levels: LevelsToDraw; cameraHigh: the eye above the roof; sideView: the
// camera's play mode 8; loaded: which slots have a mesh; highest: the stadium has its highest crowd.
DrawPlan PlanDraw(int stadium, int levels, bool cameraHigh, bool sideView, const bool loaded[kSlots], bool highest);

// Advances a group's phase by the frame (rate in percent, speed 150-250, frame in milliseconds) and returns
// the frame's position m (0-1099); the stored phase restarts at 0 once m passes 999.
int StepPhase(uint16_t& phase, int rate, int speed, int frameMs);
// The frame position m shows: slots 0 and 1 have three (0-333, 334-666, 667-1099), slots 2-4 two.
constexpr int kFrames = 3;
int FrameOf(int slot, int m);
// The texture offset of position m: slots 0 and 1 step down a quarter for each of three frames, slots 2-4
// step right a half for the second of two.
void FrameOffset(int slot, int m, float& u, float& v);

// Trims each figure of a crowd mesh (a run of triangles sharing a position, as SplitFigures finds them) to
// the opaque part of what its card shows with the texture moved by (du, dv), so that the alpha test has less
// to throw away. The opaque box is rounded out to whole blocks of grain texels: a mip level whose texels are
// no larger than grain is opaque only inside it. Every vertex's coordinates are clamped to the box and its
// position moves with them on the card's plane; a figure with no opaque texel shrinks to a point. A figure
// whose coordinates leave the picture or map to no plane is copied as it is.
// vertices: vertexCount vertices of stride floats, x y z first and u v at uvAt; opaque: side x side, row 0 at
// v = 0, non-zero where a texel is opaque; out: the trimmed copy, in the same layout (other bytes copied).
void TrimFigures(const float* vertices, int stride, int uvAt, int vertexCount, const uint16_t* indices, int triangles,
                 const uint8_t* opaque, int side, float du, float dv, int grain, float* out);

// The technical areas' x: 2746 - BENCH_OFFX and its mirror.
inline int CoachAreaX(int side, int benchOffX) { return side == 0 ? 2746 - benchOffX : -2746 + benchOffX; }
// The 18 segments of a technical area's dashed outline (display units, x and z, y = 0).
constexpr int kCoachSegments = 18;
void CoachLineSegments(int out[kCoachSegments][4]);

} // namespace CrowdRules
