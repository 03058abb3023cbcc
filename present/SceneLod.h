// The players' visibility, draw order and level of detail of one scene frame, as pure rules over a
// frame's facts, and the integer view test. The scene's frame render and the LOD tests use them.
#pragma once

#include "engine/math/Vector.h"

#include <cstdint>

class GL3DCamera;

// Levels of detail: 0 far or over the face budget (lowest mesh, unlit), 1 low (unlit), 2 medium, 3 high, 4 close-up.
enum { kLodFar = 0, kLodLow = 1, kLodMedium = 2, kLodHigh = 3, kLodClose = 4, kLodLevels = 5 };

// One player as the sort reads and writes him (index 11 * side + slot).
struct LodBody {
    // In: taking part, hidden by the training rule, position for the view test (display units), a
    // human input is his, the ball holder or one of the two receivers.
    bool available = false;
    bool human = false;
    M3DXVector3 pos{};
    // Out: visible flag, projected position (x, y, view depth), clip flags, level of detail, and
    // whether he is beyond the far distance (the lowest level for that reason, drawn without shadow).
    uint8_t visible = 0;
    M3DXVector3 screen{};
    unsigned long clip = 0;
    int16_t lod = kLodLow;
    uint8_t far = 0;
};

// The frame's facts the sort needs.
struct LodFrame {
    bool replay = false;
    int cameraMode = 1;
    int matchState = 1;
    int matchKind = 0;
    // LOD_PARAM1: the face budget and, when non-zero, the switch for the ball receivers.
    int budget = 3000;
    // Face counts of player meshes 0-4.
    int faces[kLodLevels] = {};
    // Camera eye and look-at, ball (display units).
    M3DXVector3 eye{}, look{}, ball{};
    // Index 0-21 of the ball holder and of the two receivers; -1 none.
    int holder = -1;
    int receivers[2] = {-1, -1};
    // The entrance camera's step is below 17: every player hidden.
    bool entranceHidden = false;
    // The camera's focal length (16.16) on a screen 320 high: with it the entrance sizes a player by his
    // height on screen; 0 keeps the entrance's players at full detail.
    int focal = 0;
};

// The view tests the sort calls: the device's projection (fills screen and clip flags) and the
// camera test. Tests stand in their own.
class ILodView {
public:
    virtual ~ILodView() = default;
    virtual void Project(const M3DXVector3& pos, M3DXVector3& screen, unsigned long& clip) const = 0;
    virtual bool InView(const M3DXVector3& pos) const = 0;
};

struct PlayerSortItem;

// Statistics of one sort: visible players and the last total of the budget loop.
struct LodResult {
    int visible = 0;
    int totalFaces = 0;
};

namespace SceneLod {
constexpr int kPlayers = 22;
constexpr int kFarDistance = 7000;
constexpr int kNearDepth = 2000;
constexpr int kEntranceNear = 1999;
constexpr int kEntranceStep = 17;
constexpr int kEntranceState = 15;
constexpr int kKickOffState = 3;
constexpr int kPlayState = 1;
constexpr int kUnseen = 2147483647;
// A footballer's height in display units (1.8 m), and the share of a 320-high screen he must fill during
// the entrance to be drawn at the high level (at least 56 lines, a sixth) or the medium one (28, a
// twelfth); smaller, he is drawn at the low level, as most footballers are in play.
constexpr int kBodyHeight = 288;
constexpr int kEntranceHighLines = 56;
constexpr int kEntranceMediumLines = 28;

// Whether match kind is a training (5, 7, 8, 9), in which side 1 slot 1 is hidden.
inline bool HidesTrainingPartner(int kind) { return kind == 5 || kind == 7 || kind == 8 || kind == 9; }
// Whether camera mode is a close-up (4, 5, 18, 19, 20, 24, 26, 28).
bool IsCloseUpMode(int mode);
// The lines of a 320-high screen a footballer at view depth depth fills with focal length focal (16.16);
// a depth at or behind the eye fills the whole screen.
int ScreenLines(int focal, int depth);

// Visibility, the draw list (ascending distance) and levels of all 22 bodies. list gets 22 entries.
// Allocates nothing.
LodResult Sort(const LodFrame& frame, LodBody bodies[kPlayers], PlayerSortItem list[kPlayers], const ILodView& view);
} // namespace SceneLod

// The integer view test of a display-unit point against the camera's 16.16 view matrix and frustum
// factors (those of its last ApplyTransform), with margins of margin (16.16) around the view volume.
bool IsInCameraView(const GL3DCamera& camera, const M3DXVector3& pos, int margin = 0x8000);
