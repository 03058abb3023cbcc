// The match camera director: mode stack, play styles, the play view and the cut-away and reposition
// framings. Integer display units and 16-bit angles throughout; allocates nothing after construction.
#include "present/ZQCamera.h"

#include <cstdlib>
#include <string>

#include "core/PlatformServices.h"
#include "data/Tournament.h"
#include "engine/camera/GL3DCamera.h"
#include "engine/math/FixedPoint.h"
#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"
#include "match/MatchServices.h"
#include "tuning/VarIds.h"
#include "tuning/VarsManager.h"

namespace {

// A tuning variable's value; its default while the registry is not created (tools, tests).
int ZQCameraTuneVar(int id) { return VarsManager::isInited() ? VarsManager::m_Vars[id].value : kVarTable[id].def; }

// The settings-set functions load nothing for a style above 9 in mode 1: style 10 stands for 0.
int SetsStyle(int style) { return style >= 0 && style <= 9 ? style : 0; }

// The mask wraps angles that are negative or past a full turn into 0..65535, so callers may add
// offsets freely: -16384 becomes 49152. Results are scaled so that 4096 stands for 1.0, hence the
// divisions by 4096 in the orbit code.
int ZQCameraSin(int a) { return FX_SinIdx(a & 0xFFFF); }
int ZQCameraCos(int a) { return FX_CosIdx(a & 0xFFFF); }

int ZQCameraClamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The play styles' orbits: distance, elevation, azimuth (style 8's azimuth depends on the side).
struct PlayOrbit {
    // Distance is in display units. Elevation is an angle with 65536 to the turn, so 5461 is about
    // 30 degrees above the look-at point.
    int distance, elevation;
};
// Indexed by play style. Readers first map a style outside 0..9 to entry 0, which is how style 10
// gets the default orbit.
constexpr PlayOrbit kPlayOrbit[10] = {{4200, 5461}, {3200, 5205}, {5100, 5405}, {3600, 3961}, {4000, 3961},
                                      {5000, 3961}, {6000, 3961}, {3270, 4907}, {3200, 3200}, {4200, 5461}};

// The box ends 160 units beyond the goal lines (8448) and the touchlines (5376). A point outside
// it is not taken as a focus, so a ball flying out of play leaves the focus where it last was.
bool InBox(int x, int z) { return std::abs(x) <= 8608 && std::abs(z) <= 5536; }

// The advertising boards stand 4 m beyond the touchlines and 4.5 m beyond the goal lines, 1 m high (the
// stadium tool builds them there). A low close-up of a thrower, who stands just beyond his touchline,
// would put its eye behind them; it keeps this much in front of them.
constexpr int kBoardsZ = 5376 + 640;
// There are 160 display units to the metre here: 640 is the 4 m behind the touchline and 720 the
// 4.5 m behind the goal line.
constexpr int kBoardsX = 8448 + 720;
constexpr int kBoardsMargin = 64;

// Pulls eye along its line of sight toward look until it stands in front of the boards.
void KeepInFrontOfTheBoards(M3DXVector3& eye, const M3DXVector3& look) {
    // With the margin taken off, the eye may reach 5952 in z and 9104 in x.
    const int limZ = kBoardsZ - kBoardsMargin, limX = kBoardsX - kBoardsMargin;
    int64_t num = 1, den = 1; // the share of the look-to-eye offset kept
    const auto limit = [&](int e, int l, int lim) {
        const int bound = e > lim ? lim : (e < -lim ? -lim : e);
        // An eye within the limit needs no pull. The second test also keeps a zero offset from
        // becoming the denominator below.
        if (bound == e || e == l)
            return;
        // Keep (bound - l) / (e - l) of the offset when it is less than what is kept already.
        int64_t n = static_cast<int64_t>(bound) - l, d = static_cast<int64_t>(e) - l;
        // The denominator is made positive so that the cross-multiplied comparison below keeps its
        // direction.
        if (d < 0)
            n = -n, d = -d;
        // A negative share would carry the eye through the look-at point to its other side. This
        // arises when the look-at point is itself past the limit and the eye lies farther out, and
        // the share stops at 0.
        if (n < 0)
            n = 0;
        // Compares n / d with num / den without dividing, and keeps the smaller, so one share
        // satisfies both axes.
        if (n * den < num * d)
            num = n, den = d;
    };
    limit(eye.z, look.z, limZ);
    limit(eye.x, look.x, limX);
    if (num == den)
        return;
    // Scaling x, y and z by the same share slides the eye along the line of sight and leaves the
    // viewing direction alone. With look.z 5400 and eye.z 6200 the share is 552 / 800, and the eye
    // lands on z 5952 with its height offset shortened to match.
    eye = M3DXVector3(look.x + static_cast<int>((static_cast<int64_t>(eye.x) - look.x) * num / den),
                      look.y + static_cast<int>((static_cast<int64_t>(eye.y) - look.y) * num / den),
                      look.z + static_cast<int>((static_cast<int64_t>(eye.z) - look.z) * num / den));
}

// A ground vector toward (vx, vz) of length len (display units).
M3DXVector3 GroundStep(int vx, int vz, int len) {
    // The normalised vector has length 4096, so multiplying by len and dividing by 4096 gives the
    // wanted length. A direction of (3, 4) with len 625 gives a step of about (375, 500). The
    // products are 64-bit so that they cannot overflow.
    M3DXVector3 g{vx, 0, vz};
    g.Normalize();
    return {static_cast<int>(static_cast<int64_t>(g.x) * len / 4096), 0,
            static_cast<int>(static_cast<int64_t>(g.z) * len / 4096)};
}

// The reposition close-ups' framings.
enum LookHeight { kAbs, kCurMinus, kFigure, kCurDiv16, kFigYMinus, kFigureLast };
// The base azimuth is added to the figure's facing, and ox and oz shift the look-at point in the
// figure's own frame. What height means depends on heightKind: an absolute height, an amount taken
// off the current or the figure's height, or nothing at all for kFigure, kFigureLast and
// kCurDiv16.
struct Reposition {
    int base, distance, elevation, heightKind, height, ox, oz, fovDelta;
};
// The row number is the match's CAMFACT_REPOSITION_TYPE, so rows must not be reordered.
// RepositionView handles types below 1, type 23 and types above 41 before it gets to the table.
constexpr Reposition kReposition[42] = {
    {0, 400, 589, kFigure, 0, 0, 0, 0}, // 0: unused
    {0, 294, 2731, kAbs, 210, -16, 32, 0},
    {0, 270, 3755, kAbs, 226, 0, 16, 0},
    {18022, 230, -1073, kAbs, 250, 24, 8, 0},
    {2912, 286, 2219, kAbs, 260, -24, 16, 0},
    {38774, 266, 496, kAbs, 252, -16, 16, -64},
    {4004, 280, 3584, kCurMinus, 36, 16, 16, 124},
    {28580, 256, 2282, kAbs, 234, 16, 40, -224},
    {32767, 320, 1249, kAbs, 236, 32, -24, 0},
    {15837, 286, 974, kAbs, 222, 16, -40, -152},
    {40958, 300, 2730, kFigure, 0, 0, 0, -160},
    {24575, 320, 2730, kAbs, 240, 0, 0, 0},
    {-28580, 500, -960, kAbs, 216, 136, 56, -272},
    {16382, 350, 800, kAbs, 226, 8, -88, -312},
    {17840, 330, 2153, kAbs, 230, -16, -56, -36},
    {11832, 350, 1500, kAbs, 170, 0, 0, 0},
    {27670, 322, 3292, kCurMinus, 48, 64, 24, -92},
    {10194, 322, 3904, kAbs, 216, 0, 0, -108},
    {-13107, 300, 910, kAbs, 258, 16, 64, 68},
    {-26031, 236, 206, kAbs, 220, 0, 0, 0}, // 19: CPU team's figure -32403, 336
    {-7463, 206, 2638, kAbs, 234, 0, 8, -20},
    {-16383, 320, 910, kAbs, 240, 0, 0, 0},
    {7281, 372, 2396, kAbs, 204, 0, 0, 40},
    {0, 400, 589, kFigure, 0, 0, 0, 0}, // 23: the default framing
    {-40048, 500, 2730, kCurDiv16, 0, 0, 0, 0},
    {13653, 222, 6044, kAbs, 244, -24, 32, 0},
    {35862, 306, 4188, kAbs, 234, -8, 8, 36},
    {46784, 300, -1664, kAbs, 250, 8, 56, -80},
    {-19296, 336, 4380, kFigYMinus, 160, 0, 24, 0},
    {49151, 300, 0, kAbs, 250, 0, 0, 0},
    {-22027, 314, 640, kFigYMinus, 120, 40, 72, -328},
    {33677, 250, 1500, kFigureLast, 0, 0, 0, 0},
    {0, 350, 1092, kAbs, 50, 0, 0, 0},
    {-16383, 250, 1820, kAbs, 230, 0, 0, 0},
    {9102, 450, 1092, kAbs, 50, 0, 0, 0},
    {30946, 500, 800, kAbs, 220, 0, 0, 0},
    {1820, 500, 1500, kAbs, 220, 0, 0, 0},
    {16384, 500, 1500, kAbs, 220, 0, 0, 0},
    {8555, 436, 3804, kAbs, 228, 0, 0, -84},
    {14381, 500, 2012, kAbs, 220, 0, 0, 0},
    {24029, 500, 1692, kAbs, 196, 0, 72, 0},
    {16384, 500, 1500, kAbs, 220, 0, 0, 0},
};

// The fixed camera of the walk-out steps 6-40, the celebration steps 0-31, the half/full-time steps 0-7.
constexpr signed char kWalkOutCameras[35] = {0, 0, 1, 2, 2, 3, 3,  3,  4,  4,  5,  6,  6,  7,  7,  7,  8, 8,
                                             9, 9, 9, 10, 11, 11, 11, 12, 13, 14, 15, 15, 0, 0, 1, 2, 2};
// Indexed by m_shotStep. The values are camera ids, rows of m_fixedCameras.
constexpr signed char kCelebrationCameras[32] = {4,  14, 14, 12, 12, 4, 14, 14, 12, 12, 3, 3, 3, 3, 4, 4,
                                                 4,  4,  5,  13, 14, 14, 12, 12, 0, 0,  0, 1, 1, 2, 2, 2};
// The -1 of step 0 names no camera: GetCameraPosByCameraID ignores negative ids and leaves the
// caller's eye and target as they were.
constexpr signed char kHalfEndCameras[8] = {-1, 14, 5, 0, 0, 1, 2, 2};

} // namespace

// Leaves the camera in mode 1 with that mode as the single stack entry. m_mode is set before the
// stack is reset, so the push finds the mode unchanged and SetCameraMode returns before its
// settings calls and its view update.
CZQCamera::CZQCamera() {
    ResetStatus();
    m_frameCounter = 0;
    m_shotStep = 0;
    m_modeDepth = 0;
    m_sideShift = 0;
    m_mode = 1;
    ResetCameraModeStack(1);
    SetCameraPlayMode(4); // no match attached yet: ignored, the style stays 10
}

// A null manager detaches the match. m_pMatch is then null, which the methods here test before
// they ask the match anything; otherwise it points at the member m_aiMatch and so needs no
// freeing.
void CZQCamera::AttachAIManager(CAIManager* manager) {
    m_aiMatch.SetManager(manager);
    m_pMatch = manager ? &m_aiMatch : nullptr;
}

// ---- helpers ----

int CZQCamera::UserSide() const {
    // The host decides if there is one, else the global control side. Any answer other than 1
    // becomes 0, so the result can be used directly as a team index.
    const int side = m_pHost ? m_pHost->GetUserSide() : CTRL_TEAM_GAMEPLAY();
    return side == 1 ? 1 : 0;
}

// False without a match or without such a figure. Callers read out only on true, and on false they
// keep the focus or framing they had.
bool CZQCamera::Figure(int which, CameraFigure& out) const { return m_pMatch && m_pMatch->GetFigure(which, out); }

bool CZQCamera::Featured(CameraFigure& out) const {
    return m_pMatch && m_pFeatured && m_pMatch->DescribePlayer(m_pFeatured, out);
}

int CZQCamera::FrameMs() const { return MatchFrameMs(m_pMatch ? m_pMatch->GetGameCore() : nullptr); }

void CZQCamera::SetFov(int fov) {
    // The value is remembered even when no host or GL camera is there to receive it.
    m_fov = fov;
    if (GL3DCamera* gl = m_pHost ? m_pHost->GetGLCamera() : nullptr)
        gl->SetFov(fov);
}

// Places the eye on a sphere around m_lookAt, which must therefore be final before the call.
// Azimuth 0 lies toward +z and 16384 toward +x. Distance 4200, elevation 5461 and azimuth 0 put
// the eye about 3637 units out along +z and 2100 up. The orbit is also stored, since some framings
// reuse the last one.
void CZQCamera::Orbit1(int d, int e, int a) {
    m_orbitDistance = d;
    m_orbitElevation = e;
    m_orbitAzimuth = a;
    const int h = d * ZQCameraCos(e) / 4096;
    m_eye = M3DXVector3(m_lookAt.x + h * ZQCameraSin(a) / 4096, m_lookAt.y + d * ZQCameraSin(e) / 4096,
                        m_lookAt.z + h * ZQCameraCos(a) / 4096);
}

// As Orbit1, but with azimuth 0 toward +x and 16384 toward +z. Angles cannot be moved between the
// two unchanged: azimuth a of Orbit1 is 16384 - a here.
void CZQCamera::Orbit2(int d, int e, int a) {
    m_orbitDistance = d;
    m_orbitElevation = e;
    m_orbitAzimuth = a;
    const int h = d * ZQCameraCos(e) / 4096;
    m_eye = M3DXVector3(m_lookAt.x + h * ZQCameraCos(a) / 4096, m_lookAt.y + d * ZQCameraSin(e) / 4096,
                        m_lookAt.z + h * ZQCameraSin(a) / 4096);
}

// Brings the sideways lead 400 units nearer to zero and stops there without changing sign.
// AddXDisplaceToLookAtPos builds the lead up to 400 at most, so one call clears it.
void CZQCamera::DecayShift() {
    if (m_sideShift > 0)
        m_sideShift = m_sideShift > 400 ? m_sideShift - 400 : 0;
    else if (m_sideShift < 0)
        m_sideShift = m_sideShift < -400 ? m_sideShift + 400 : 0;
}

// ---- frame ----

void CZQCamera::UpdateCamera() {
    // Marks the per-frame pass. GenerateViewMatrix also runs on mode changes, and the shot
    // counters advance only while this flag is set, so a mode change made outside the frame does
    // not use up shot time.
    m_inFrame = true;
    m_frameLookAt = m_lookAt;
    if (m_mode == 1) {
        GetFocusPos();
    } else {
        // A focus hold lasts only as long as mode 1 does; a frame in any other mode drops it.
        m_focusHold = 0;
        // The walk-out, the set piece, the throw-in and the celebration place their own points.
        if (m_mode != 2 && m_mode != 4 && m_mode != 5 && m_mode != 10)
            GetFocusPos();
    }
    // Comes after the focus work because the framings orbit the look-at point that GetFocusPos has
    // just set.
    GenerateViewMatrix();
    m_inFrame = false;
}

// Built on request from the current eye and look-at, scaled down by 4096 to floats, with +y up.
// Despite its name, GenerateViewMatrix only settles those two points.
M3DXMatrix CZQCamera::GetViewMatrix() const {
    M3DXMatrix m;
    m.CameraLookAtRH({m_eye.x / 4096.0f, m_eye.y / 4096.0f, m_eye.z / 4096.0f},
                     {m_lookAt.x / 4096.0f, m_lookAt.y / 4096.0f, m_lookAt.z / 4096.0f}, {0.0f, 1.0f, 0.0f});
    return m;
}

// ---- modes ----

void CZQCamera::SetCameraMode(int mode) {
    // Setting the current mode again does nothing at all: the frame counter runs on and the view
    // is not rebuilt.
    if (mode == m_mode)
        return;
    const int prev = m_mode;
    m_prevMode = prev;
    // The To call must see the mode being left and the From call the mode being entered, so m_mode
    // changes between the two.
    gSynchroniseSettingsTo(SetsStyle(m_playStyle), prev);
    m_mode = mode;
    gSynchroniseSettingsFrom(SetsStyle(m_playStyle), mode);
    SetFov(mode == 14 ? kFovNarrow : kFovNormal);
    // Going from the kick-off zoom (3) to the replay (11) and back leaves the frame counter alone
    // here, so the zoom does not start over after a replay. Every other change restarts the
    // counter at 0.
    if (prev == 3 && mode == 11) {
        SetReplayCameraMode(0);
    } else if (!(prev == 11 && mode == 3)) {
        m_frameCounter = 0;
        if (mode == 11)
            SetReplayCameraMode(0);
    }
    GenerateViewMatrix();
}

void CZQCamera::PushCameraMode(int mode) {
    // A push on a full stack is logged and dropped, and the current mode stays.
    if (m_modeDepth >= kStackSize) {
        appDebugLog("CAMERA", ("mode stack full; push of mode " + std::to_string(mode) + " ignored").c_str());
        return;
    }
    m_modeStack[m_modeDepth] = mode;
    SetCameraMode(mode);
    ++m_modeDepth;
}

// Returns to the mode beneath the top. With {1, 18} the slot of 18 is cleared and mode 1 comes
// back. Popping the last entry, or an empty stack, ends in mode 1 with depth 0, so an extra pop
// does no harm to the index.
void CZQCamera::PopCameraMode() {
    const int was = m_modeDepth;
    --m_modeDepth;
    if (was <= 1) {
        if (m_modeDepth < 0)
            m_modeDepth = 0;
        SetCameraMode(1);
        return;
    }
    m_modeStack[m_modeDepth] = 0;
    const int beneath = m_modeStack[m_modeDepth - 1];
    SetCameraMode(beneath);
    // Modes 4 and 5 have their own set-up, which is run again when they are uncovered.
    if (beneath == 4)
        ResetPlacementMode();
    else if (beneath == 5)
        ResetThrowInMode();
}

// The argument is ignored: the stack restarts with mode 1 whatever is passed.
void CZQCamera::ResetCameraModeStack(int) {
    m_modeDepth = 0;
    for (int& e : m_modeStack)
        e = 0;
    PushCameraMode(1);
}

void CZQCamera::SetSpecialCameraMode(int mode, int variant) {
    // A repeated request for the shot already showing would otherwise stack the same mode twice
    // and restart its timing.
    if (mode == m_mode && variant == m_shotVariant)
        return;
    m_shotVariant = variant;
    // Reset here as well as in SetCameraMode, which returns early when only the variant changes.
    // For the same reason the view is rebuilt explicitly after the push.
    m_frameCounter = 0;
    // Runs before the push and so still chooses the focus by the mode being left. The new mode's
    // own focus comes with the next UpdateCamera.
    GetFocusPos();
    PushCameraMode(mode);
    GenerateViewMatrix();
}

// Modes outside 0..25 become 0. The orbit is loaded with the play view's values, tuning included,
// so a replay starts from the play angle.
void CZQCamera::SetReplayCameraMode(int mode) {
    m_replayMode = mode >= 0 && mode <= 25 ? mode : 0;
    m_replayVariant = 0;
    GetPlayCameraParameters(m_orbitDistance, m_orbitElevation, m_orbitAzimuth);
    if (m_replayMode == 18 || m_replayMode == 19)
        m_replayVariant = Math::Random(3);
}

// Variant 1 frames the referee from 400 units, variant 0 from 1600; see mode 23 in CutAwayView.
void CZQCamera::SetFoulCoachMode(bool referee) { SetSpecialCameraMode(23, referee ? 1 : 0); }
void CZQCamera::SetOffsideMode(bool assistant) { SetSpecialCameraMode(assistant ? 21 : 22, Math::Random(1)); }
void CZQCamera::SetGoalKickMode() { SetSpecialCameraMode(20, Math::Random(1)); }
void CZQCamera::SetFreeKickMode() { SetSpecialCameraMode(19, Math::Random(1)); }
void CZQCamera::SetCornerMode() { SetSpecialCameraMode(18, Math::Random(1)); }
void CZQCamera::SetSubstitutionMode() { SetSpecialCameraMode(17, 0); }
void CZQCamera::SetInjuryMode() { SetSpecialCameraMode(29, Math::Random(3)); }
void CZQCamera::SetOutPitchMode() { SetSpecialCameraMode(14, 0); }
void CZQCamera::SetCoachPrepareMode() { SetSpecialCameraMode(13, 0); }
void CZQCamera::SetRepositionMode() { SetSpecialCameraMode(16, Math::Random(2)); }
void CZQCamera::SetInterRaiseCardMode() { SetSpecialCameraMode(15, 0); }
void CZQCamera::SetCoachInteractionMode() { SetSpecialCameraMode(12, Math::Random(2)); }
void CZQCamera::SetRefereeRaiseCardMode() { SetSpecialCameraMode(7, Math::Random(3)); }

// SetSpecialCameraMode recomputes the focus for the mode being left, so the focus from before the
// call is put back afterwards.
void CZQCamera::SetCardMode() {
    const M3DXVector3 focus = m_focus;
    SetSpecialCameraMode(30, Math::Random(3));
    m_focus = focus;
    m_cardShot = 1;
}

// ---- play style ----

void CZQCamera::SetCameraPlayMode(int style) {
    // The style cannot change without a match or during a replay; the request is dropped, not
    // postponed.
    if (!m_pMatch || m_pMatch->IsInReplay())
        return;
    if (style < 0 || style > 10)
        style = 0;
    // The same To and From pair as in SetCameraMode, but here the mode stays and the style changes
    // between the calls.
    gSynchroniseSettingsTo(SetsStyle(m_playStyle), m_mode);
    m_playStyle = style;
    gSynchroniseSettingsFrom(SetsStyle(m_playStyle), m_mode);
}

void CZQCamera::GetPlayCameraParameters(int& distance, int& elevation, int& azimuth) const {
    const int style = m_playStyle >= 0 && m_playStyle <= 9 ? m_playStyle : 0;
    distance = kPlayOrbit[style].distance;
    elevation = kPlayOrbit[style].elevation;
    azimuth = 0;
    // The side view looks along the pitch from a quarter turn: from the -x side when the user's
    // team has a true attack direction, else from the +x side, which is also the case without a
    // match.
    if (style == kSideView)
        azimuth = m_pMatch && m_pMatch->GetAttackDirection(UserSide()) ? -16384 : 16384;
    distance += ZQCameraTuneVar(VAR_CAM_CAMERA_VIEWDISTANCE);
    elevation += ZQCameraTuneVar(VAR_CAM_CAMERA_VIEWANGLEY);
    azimuth += ZQCameraTuneVar(VAR_CAM_CAMERA_VIEWANGLEXZ);
}

// ---- set pieces ----

void CZQCamera::SaveStatus() {
    // There is one save slot, so a second save replaces the first. The mode, its stack, the frame
    // counter, the orbit and the side shift are not part of it.
    m_saved.lookAt = m_lookAt;
    m_saved.cursor = m_focusCursor;
    m_saved.anchor = m_anchor;
    m_saved.prevFocus = m_prevFocus;
    m_saved.eye = m_eye;
    m_saved.focus = m_focus;
    m_saved.viewDir = m_viewDir;
    m_saved.focusStep = m_focusStep;
    m_saved.walkOutA = m_walkOutA;
    m_saved.walkOutB = m_walkOutB;
}

void CZQCamera::ResumeStatus() {
    // Mirrors SaveStatus field by field; a field added to one must be added to the other. The eye
    // comes back as saved, with no new framing.
    m_lookAt = m_saved.lookAt;
    m_focusCursor = m_saved.cursor;
    m_anchor = m_saved.anchor;
    m_prevFocus = m_saved.prevFocus;
    m_eye = m_saved.eye;
    m_focus = m_saved.focus;
    m_viewDir = m_saved.viewDir;
    m_focusStep = m_saved.focusStep;
    m_walkOutA = m_saved.walkOutA;
    m_walkOutB = m_saved.walkOutB;
}

void CZQCamera::ResetStatus() {
    m_focusCursor = m_lookAt = m_prevFocus = m_anchor = m_viewDir = m_focus = m_eye = M3DXVector3{0, 0, 0};
    m_focusStep = 0;
    m_walkOutA = 0;
    m_walkOutB = 0;
    m_entranceStep = 0;
}

// ---- fixed cameras ----

int CZQCamera::GetCameraPos() const {
    // Turns the current step into a fixed camera id. Walk-out steps start at 6, so step 16 reads
    // entry 10 and gives camera 5. Steps outside their table and other modes give 16.
    switch (m_mode) {
    case 2:
        return m_shotVariant >= 6 && m_shotVariant <= 40 ? kWalkOutCameras[m_shotVariant - 6] : 16;
    case 10:
        return m_shotStep >= 0 && m_shotStep <= 31 ? kCelebrationCameras[m_shotStep] : 16;
    case 8:
    case 9:
        return m_halfEndStep >= 0 && m_halfEndStep <= 7 ? kHalfEndCameras[m_halfEndStep] : 16;
    default:
        return 16;
    }
}

// A record holds the eye's x, y, z and then the target's. An id out of range leaves both outputs
// untouched, so callers must have set them beforehand.
void CZQCamera::GetCameraPosByCameraID(int id, M3DXVector3& eye, M3DXVector3& target) const {
    if (id < 0 || id >= kFixedCameras)
        return;
    const short* r = m_fixedCameras[id];
    eye = M3DXVector3(r[0], r[1], r[2]);
    target = M3DXVector3(r[3], r[4], r[5]);
}

// The first argument is ignored; the camera follows from the current mode and step.
void CZQCamera::GetEntranceCameraPos(int, M3DXVector3& eye, M3DXVector3& target) const {
    GetCameraPosByCameraID(GetCameraPos(), eye, target);
}

void CZQCamera::SetFixedCamera(int id, const short record[6]) {
    if (id < 0 || id >= kFixedCameras)
        return;
    for (int i = 0; i < 6; ++i)
        m_fixedCameras[id][i] = record[i];
}

// ---- focus ----

bool CZQCamera::IsLongPassInProgress() const {
    // Also false once the ball has arrived at its target, even if its state has not changed yet.
    CameraBall b;
    if (!m_pMatch || !m_pMatch->GetBall(b))
        return false;
    return (b.state == 5 || b.state == 7 || b.state == 8) && !b.arrivedAtTarget;
}

// Runs in four stages: choose m_focus, clamp it, move m_focusCursor toward it, and derive m_lookAt
// from the cursor or the focus. The match and placement states are tested before the camera mode
// and win over it. When the wanted figure is missing, m_focus keeps its previous value.
void CZQCamera::GetFocusPos() {
    m_prevFocus = m_focus;
    const int mode = m_mode;
    const int M = m_pMatch ? m_pMatch->GetMatchState() : 0;
    const int P = m_pMatch ? m_pMatch->GetPlacementState() : 0;
    CameraFigure f, g;
    if ((M == 17 || M == 18) && P == 7) {
        if (Figure(CAMFIG_USER_COACH, f)) {
            m_focus = f.pos;
            // Setting the cursor along with the focus makes this a cut: the smoothing step finds
            // no distance left to cover.
            m_focusCursor = m_lookAt = m_focus;
        }
    } else if ((M == 17 && P == 2 && mode == 13) || (P == 10 && mode == 15)) {
        if (Figure(CAMFIG_CARD_PLAYER, f) && Figure(CAMFIG_MAIN_REFEREE, g)) {
            m_focus = M3DXVector3((f.pos.x + g.pos.x) / 2, (f.pos.y + g.pos.y) / 2, (f.pos.z + g.pos.z) / 2);
            m_focusCursor = m_lookAt = m_focus;
        }
    } else if (P == 9 && (M == 17 || M == 18) && mode == 14) {
        if (Figure(CAMFIG_USER_COACH, f))
            m_focus = f.pos;
    } else if (mode == 16) {
        if (Figure(CAMFIG_REPOSITION_FIGURE, f))
            m_focus = f.pos;
    } else {
        CameraBall b;
        switch (mode) {
        case 24:
        case 26:
        case 27:
        case 28: {
            // Indexed by mode - 24. The 0 is a filler for mode 25, which has its own case below.
            static constexpr int kFig[5] = {CAMFIG_THROWIN_FIGURE, 0, CAMFIG_CORNER_FIGURE, CAMFIG_FREEKICK_FIGURE,
                                            CAMFIG_GOALKICK_FIGURE};
            if (Figure(kFig[mode - 24], f))
                m_focus = f.pos;
            break;
        }
        case 31:
        case 32:
            if (Featured(f))
                m_focus = f.pos;
            break;
        case 34:
            if (Figure(CAMFIG_MAIN_REFEREE, f))
                m_focus = f.pos;
            break;
        case 25:
            m_focus = M3DXVector3(0, 0, 0);
            break;
        case 17:
            if (Figure(CAMFIG_SUBSTITUTION_FOCUS, f))
                m_focus = f.pos;
            break;
        case 18:
        case 19:
        case 20: {
            static constexpr int kTaker[3] = {CAMFIG_CORNER_TAKER, CAMFIG_FREEKICK_TAKER, CAMFIG_GOALKICK_TAKER};
            // Aims halfway between ball and taker. Ball positions are 16 times finer than display
            // units: a ball at x 16000 is at 1000, and with the taker at 900 the focus is 950.
            if (Figure(kTaker[mode - 18], f) && m_pMatch->GetBall(b))
                m_focus = M3DXVector3((b.pos.x / 16 + f.pos.x) / 2, (b.pos.y / 16 + f.pos.y) / 2, (b.pos.z / 16 + f.pos.z) / 2);
            break;
        }
        case 21:
            if (Figure(CAMFIG_ASSISTANT_REFEREE, f))
                m_focus = M3DXVector3(f.pos.x, f.pos.y + 180, f.pos.z - 50);
            break;
        case 22:
            if (Figure(CAMFIG_OFFSIDE_PLAYER, f))
                m_focus = M3DXVector3(f.pos.x, f.pos.y + 250, f.pos.z);
            break;
        case 23:
            if (Figure(CAMFIG_MAIN_REFEREE, f))
                m_focus = f.pos;
            break;
        case 29:
        case 30:
            if (m_pMatch) {
                const M3DXVector3 p = m_pMatch->GetIncidentPos();
                // The incident position has the ball's finer scale too. Its height is dropped, and
                // the framing sets its own.
                m_focus = M3DXVector3(p.x / 16, 0, p.z / 16);
            }
            break;
        case 8:
        case 9:
            break;
        case 11:
            ReplayFocus();
            break;
        default:
            // 1, 3, 6, 7, 12-15, 33.
            PlayFocus();
            break;
        }
    }
    CalibrateFocusPos();
    GetLookAtPosByFocusPos();
    AddXDisplaceToLookAtPos();
}

void CZQCamera::PlayFocus() {
    CameraBall b;
    if (!m_pMatch || !m_pMatch->GetBall(b))
        return;
    const int bx = b.pos.x / 16, bz = b.pos.z / 16;
    // Without the look-ahead the focus is the ball's ground point. The timer goes back to 0 here
    // so that the next long pass eases in from the start.
    if (!(ZQCameraTuneVar(VAR_CAM_LPASS_LOOK_TOWARD) && IsLongPassInProgress())) {
        m_longPassMs = 0;
        if (!m_focusHold && InBox(bx, bz))
            m_focus = M3DXVector3(bx, 0, bz);
        return;
    }
    // Long-pass look-ahead: lead the ball along its path, easing in over 700 ms and out over the last
    // half of the flight.
    const float nowX = static_cast<float>(b.target.x - b.pos.x) / 2560.0f;
    const float nowZ = static_cast<float>(b.target.z - b.pos.z) / 2560.0f;
    const float startX = static_cast<float>(b.target.x - b.start.x) / 2560.0f;
    const float startZ = static_cast<float>(b.target.z - b.start.z) / 2560.0f;
    const float dNow = sqrtf(nowX * nowX + nowZ * nowZ);
    const float dStart = sqrtf(startX * startX + startZ * startZ);
    // The share of the flight still to go, 1 at the kick and 0 at the target. A pass of zero
    // length gives 0 instead of a division by zero, and the clamp covers a ball farther from the
    // target than its start.
    float f = dStart > 0.0f ? dNow / dStart : 0.0f;
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    float w;
    // The weight runs from 0 to 100 along a smooth curve: 350 ms gives u = 0.5 and weight 50. This
    // test comes first, so a short pass is still easing in even when less than half its flight
    // remains.
    if (m_longPassMs <= 700) {
        const float u = static_cast<float>(m_longPassMs) / 700.0f;
        w = (3.0f - 2.0f * u) * u * u * 100.0f;
    } else if (f > 0.5f) {
        w = 100.0f;
    } else {
        // Easing out mirrors easing in, driven by distance rather than time: with a quarter of the
        // flight left, u is 0.5 and the weight 50.
        const float u = 2.0f * f;
        w = (3.0f - 2.0f * u) * u * u * 100.0f;
    }
    // At full weight the focus leads the ball by 625 units, just under 4 m.
    const M3DXVector3 d = GroundStep(b.toward.x, b.toward.z, 625);
    const int wi = static_cast<int>(w);
    const int cx = bx + d.x * wi / 100, cz = bz + d.z * wi / 100;
    if (InBox(cx, cz))
        m_focus = M3DXVector3(cx, 0, cz);
    // Added after use, so the first frame of a pass has weight 0 and the focus starts on the ball.
    m_longPassMs += FrameMs();
}

// Holds the focus inside the pitch for play and replay; the cut-aways may look anywhere. Except in
// style 8, the z range reaches farther toward +z, the side where an eye with azimuth 0 stands.
void CZQCamera::CalibrateFocusPos() {
    const int mode = m_mode;
    if (mode != 1 && mode != 11)
        return;
    int X = 8000, Zn = 3200, Zp = 4200;
    switch (m_playStyle) {
    case 1:
    case 3:
    case 4:
    case 7:
        X = 8400, Zn = 3500, Zp = 4500;
        break;
    case 2:
    case 6:
        X = 8000, Zn = 3000, Zp = 4000;
        break;
    case 8:
        X = 8000, Zn = 4800, Zp = 4800;
        break;
    default:
        break;
    }
    m_focus.x = ZQCameraClamp(m_focus.x, -X, X);
    m_focus.z = ZQCameraClamp(m_focus.z, -Zn, Zp);
}

// Moves m_focusCursor a sixth of the remaining distance per call, so it starts fast and slows
// down: 600 units apart it moves 100, then 83. Modes 8 and 9 leave the cursor alone.
void CZQCamera::GetLookAtPosByFocusPos() {
    const int mode = m_mode;
    if (mode == 8 || mode == 9)
        return;
    const bool smooth = ZQCameraTuneVar(VAR_CAM_SMOOTH) != 0;
    M3DXVector3 v{m_focus.x - m_focusCursor.x, m_focus.y - m_focusCursor.y, m_focus.z - m_focusCursor.z};
    int len = v.Length();
    if (!ZQCameraTuneVar(VAR_SPEEDS_DRIBBLE_FIX) || (m_pMatch && m_pMatch->IsInReplay())) {
        // During a long pass the cursor sits on the focus, because PlayFocus has already eased the
        // lead in and a second smoothing would lag behind it.
        if (!smooth || IsLongPassInProgress()) {
            m_focusCursor = m_focus;
            m_focusStep = 0;
        } else if (len < 10) {
            // Close in, the cursor jumps the rest: below 6 units the integer step len / 6 is 0 and
            // it would never arrive.
            m_focusCursor = m_focus;
            m_focusStep = len;
        } else {
            const M3DXVector3 s = GroundStep(v.x, v.z, len / 6);
            m_focusCursor = M3DXVector3(m_focusCursor.x + s.x, m_focus.y, m_focusCursor.z + s.z);
            m_focusStep = len / 6;
        }
        return;
    }
    CameraFigure owner;
    // These modes keep the focus that GetFocusPos chose; in the others the ball owner, if there is
    // one, takes its place.
    const bool excluded = mode == 16 || mode == 21 || mode == 22 || (mode >= 24 && mode <= 28) || mode == 30 || mode == 34;
    if (!excluded && Figure(CAMFIG_BALL_OWNER, owner)) {
        if (!m_focusHold)
            m_focus = owner.pos;
        // The owner's position has not been clamped yet, so the limits are applied again and the
        // distance is measured afresh.
        CalibrateFocusPos();
        v = M3DXVector3(m_focus.x - m_focusCursor.x, m_focus.y - m_focusCursor.y, m_focus.z - m_focusCursor.z);
        len = v.Length();
    }
    m_focusStep = len / 6;
    if (!smooth) {
        m_focusCursor = m_focus;
        return;
    }
    const M3DXVector3 s = GroundStep(v.x, v.z, len / 6);
    m_focusCursor = M3DXVector3(m_focusCursor.x + s.x, m_focus.y + v.y * (len / 6) / 4096, m_focusCursor.z + s.z);
}

// The last focus stage: settles m_lookAt, by default the cursor plus a sideways lead toward the
// goal under attack. The order of the tests matters, as the match state can overrule the mode.
void CZQCamera::AddXDisplaceToLookAtPos() {
    const int mode = m_mode;
    const int M = m_pMatch ? m_pMatch->GetMatchState() : 0;
    const int P = m_pMatch ? m_pMatch->GetPlacementState() : 0;
    CameraBall b;
    // In these placements the view locks onto the ball itself, height included, with neither
    // smoothing nor lead.
    if (P >= 3 && mode != 11 && (M == 2 || M == 3)) {
        if (m_pMatch && m_pMatch->GetBall(b))
            m_focus = M3DXVector3(b.pos.x / 16, b.pos.y / 16, b.pos.z / 16);
        m_focusCursor = m_focus;
        m_lookAt = m_focusCursor;
    } else if (mode == 16 || mode == 31 || mode == 32) {
        m_lookAt = m_focus;
    } else if ((((P >= 3 && P <= 10) || P > 11) && M == 4) || M == 2 || M == 3 || mode == 12 || mode == 14) {
        DecayShift();
        m_lookAt = M3DXVector3(m_focusCursor.x + m_sideShift, m_focusCursor.y, m_focusCursor.z);
    } else if (mode == 13 || mode == 15) {
        m_lookAt = m_focusCursor;
    } else if ((mode >= 17 && mode <= 24) || (mode >= 26 && mode <= 30) || mode == 34) {
        m_lookAt = m_focus;
    } else {
        CameraFigure hero, ref;
        // A legend player in the play view is followed directly, past the cursor and the lead.
        if (mode == 1 && m_pMatch && m_pMatch->GetLegendPlayer(hero)) {
            m_lookAt = hero.pos;
        } else if (mode != 11) {
            if (Figure(CAMFIG_BALL_OWNER, ref) || Figure(CAMFIG_LAST_TOUCHER, ref)) {
                // The lead aims 400 units ahead in the attack direction of the ball owner, or else
                // of the last toucher, and moves 20 per call. A change of possession at full lead
                // therefore takes 40 calls to swing from one side to the other.
                const int goal = ref.team >= 0 && m_pMatch->GetAttackDirection(ref.team) ? 400 : -400;
                if (m_sideShift < goal)
                    m_sideShift = m_sideShift + 20 > goal ? goal : m_sideShift + 20;
                else if (m_sideShift > goal)
                    m_sideShift = m_sideShift - 20 < goal ? goal : m_sideShift - 20;
            } else {
                DecayShift();
            }
            // A held focus hides the lead but does not stop it from building.
            m_lookAt = M3DXVector3(m_focusCursor.x + (m_focusHold ? 0 : m_sideShift), m_focusCursor.y, m_focusCursor.z);
        } else {
            m_lookAt = m_focusCursor;
        }
    }
    if (mode == 1 || mode == 11) {
        const int s = m_playStyle;
        // Clamped again because the lead is added after CalibrateFocusPos: in style 0 a focus at
        // 8000 with a lead of 400 comes to 8400 and is brought back to 7800.
        const int lim = (s == 1 || s == 3 || s == 4 || s == 7) ? 8200 : 7800;
        m_lookAt.x = ZQCameraClamp(m_lookAt.x, -lim, lim);
    }
}

// ---- view ----

void CZQCamera::GenerateViewMatrix() {
    m_fovDelta = 0;
    // Outside UpdateCamera nobody has recorded the look-at of this pass, so it is taken here.
    if (!m_inFrame)
        m_frameLookAt = m_lookAt;
    switch (m_mode) {
    case 1:
        PlayView();
        break;
    case 2:
        if (m_shotVariant <= 4)
            UpdateEntranceCamera();
        else
            UpdateEntranceCameraByStep(m_shotVariant);
        break;
    case 4:
        PlacementView();
        break;
    case 5:
        ThrowInView();
        break;
    case 8:
    case 9:
        if (m_halfEndStep >= 1 && m_halfEndStep <= 7)
            UpdateHalfEndCamera(m_halfEndStep);
        else if (m_mode == 8)
            UpdateHalfMatchMode();
        else
            UpdateEndMatchMode();
        break;
    case 10:
        UpdateCeleberateMode(m_shotStep);
        // The step's clock runs only on real frames, not when a mode change rebuilds the view.
        if (m_inFrame)
            ++m_frameCounter;
        break;
    case 11:
        UpdateReplayCamera();
        break;
    case 3:
        KickOffZoom();
        break;
    case 16:
        RepositionView();
        break;
    default:
        CutAwayView(m_mode);
        break;
    }
    // While tuning is active the lens is set again on every pass, so that edited values and the
    // framing's delta show at once.
    if (VarsManager::m_bVarSettingIsActivated)
        SetFov((m_mode == 14 ? kFovNarrow : kFovNormal) + m_fovDelta);
}

void CZQCamera::PlayView() {
    int d, e, a;
    GetPlayCameraParameters(d, e, a);
    if (m_playStyle != kTouchLineView) {
        Orbit1(d, e, a);
    } else {
        // The touchline view does not orbit. The eye follows a quarter of the look-at's x, and
        // rises and moves in as play goes to the far side: look-at z 4500 gives height 1800 and z
        // 7500, while -4500 gives 2400 and 1500.
        const int t = 4500 - m_lookAt.z;
        m_eye = M3DXVector3(m_lookAt.x / 4, t / 15 + 1800, 7500 - t * 6000 / 9000);
    }
    // An eye past the limit is raised by half the excess: at z 9700 with limit 9500 it goes up by
    // 100.
    const int limit = m_pMatch && m_pMatch->GetStadium() == 9 ? 8500 : 9500;
    if (m_eye.z > limit)
        m_eye.y += (m_eye.z - limit) / 2;
}

// Pulls back from close range to the play orbit over 40 frames, then pops itself. The path is
// computed only when the zoom was entered from mode 1; from another mode the stored orbit is held
// while the counter runs out.
void CZQCamera::KickOffZoom() {
    const int style = m_playStyle >= 0 && m_playStyle <= 9 ? m_playStyle : 0;
    const int t = m_frameCounter;
    if (m_prevMode == 1) {
        int d = kPlayOrbit[style].distance;
        m_orbitElevation = kPlayOrbit[style].elevation;
        m_orbitAzimuth = 0;
        if (style == kSideView)
            m_orbitAzimuth = m_pMatch && m_pMatch->GetAttackDirection(UserSide()) ? -16384 : 16384;
        const int rest = 40 - t;
        // The distance held back shrinks with the square of the frames left, so the movement slows
        // toward the end. Style 0 starts at 4200 - 2600 = 1600, is at 3550 after 20 frames and
        // reaches 4200 at 40. Styles 2 and 6 start 3200 short.
        d += (style == 2 || style == 6) ? -2 * rest * rest : -rest * rest * 2600 / 1600;
        m_orbitDistance = d;
        // Ends at height 2096 and z 4542, close to where PlayView puts the eye for the centre spot
        // (2100 and 4500), so the handover barely shows.
        if (style == kTouchLineView)
            m_eye = M3DXVector3(0, 800 + t * 1296 / 40, 1385 + t * 3157 / 40);
        m_orbitDistance += ZQCameraTuneVar(VAR_CAM_CAMERA_VIEWDISTANCE);
        m_orbitElevation += ZQCameraTuneVar(VAR_CAM_CAMERA_VIEWANGLEY);
        m_orbitAzimuth += ZQCameraTuneVar(VAR_CAM_CAMERA_VIEWANGLEXZ);
    }
    if (style != kTouchLineView)
        Orbit1(m_orbitDistance, m_orbitElevation, m_orbitAzimuth);
    // Play then starts with no sideways lead.
    m_sideShift = 0;
    if (!m_inFrame)
        return;
    if (m_frameCounter < 40)
        ++m_frameCounter;
    // Must stay the last step: the pop switches the mode and builds the next view, which any
    // framing done after it would overwrite.
    if (m_frameCounter >= 40)
        PopCameraMode();
}

void CZQCamera::CutAwayView(int mode) {
    const int VD = ZQCameraTuneVar(VAR_CAM_CAMERA_VIEWDISTANCE);
    const int VE = ZQCameraTuneVar(VAR_CAM_CAMERA_VIEWANGLEY);
    const int VA = ZQCameraTuneVar(VAR_CAM_CAMERA_VIEWANGLEXZ);
    // The variant picks a diagonal: 0 is 45 degrees, 1 is 135, each further one a quarter turn on.
    const int spin = 8192 + 16384 * m_shotVariant;
    CameraFigure f, g;
    CameraBall b;
    const bool ball = m_pMatch && m_pMatch->GetBall(b);
    // The set-piece takers' shots end as soon as the ball is played, also once their taker is gone.
    const bool played = (mode == 18 || mode == 19 || mode == 20) && m_inFrame && ball && b.moving;
    const auto noTaker = [&] {
        KeepFrame();
        if (played)
            PopCameraMode();
    };
    switch (mode) {
    case 6:
    case 7:
        if (!Figure(mode == 6 ? CAMFIG_STOPPAGE_FEATURED : CAMFIG_CARD_PLAYER, f))
            return KeepFrame();
        m_lookAt = f.pos;
        Orbit1((mode == 6 ? 2400 : 1600) + VD, 2589 + VE, spin + VA);
        break;
    case 12:
        // In a frame the focus step has just rebuilt the look-at, so the 250 is added to a fresh
        // height and does not pile up from frame to frame.
        m_lookAt.y += 250;
        Orbit1(600 + VD, 589 + VE, VA);
        break;
    case 13:
    case 15:
        Orbit1(5000 + VD, 2589 + VE, spin + VA);
        break;
    case 14:
        m_lookAt.y += 225;
        Orbit1(750 + VD, 2589 + VE, VA);
        break;
    case 17: {
        if (!Figure(CAMFIG_SUBSTITUTION_FOCUS, f))
            return KeepFrame();
        m_lookAt = f.pos;
        if (m_lookAt.y < 283)
            m_lookAt.y = 283;
        const bool goingOff = m_pMatch->GetPlacementFact(CAMFACT_SUBSTITUTION_GOING_OFF) != 0;
        const int viewType = m_pMatch->GetPlacementFact(CAMFACT_SUBSTITUTION_VIEW_TYPE);
        int d = 350, a, lower = 0;
        // m_camHighEye is the eye's height relative to the look-at point. View type 0 of a player
        // going off starts it at -60, and the other view type raises it by one per call, so the
        // camera climbs slowly between the two shots.
        if (goingOff && viewType == 0) {
            d = 600, a = 8192, lower = 30, m_camHighEye = -60;
        } else if (goingOff) {
            a = -8192;
            ++m_camHighEye;
        } else if (viewType == 0) {
            a = 28000, m_camHighEye = 120;
        } else {
            a = 25000, m_camHighEye = 0;
        }
        const int height = m_lookAt.y;
        // Elevation 0 gives a level circle; the eye's height is then set by hand. The look-at is
        // lowered only afterwards, which tilts the view down without moving the eye.
        Orbit1(d, 0, a);
        m_eye.y = height + m_camHighEye;
        m_lookAt.y -= lower;
        break;
    }
    case 18:
    case 26: {
        if (!Figure(mode == 18 ? CAMFIG_CORNER_TAKER : CAMFIG_CORNER_FIGURE, f))
            return noTaker();
        m_lookAt = m_focus;
        m_lookAt.y = mode == 18 ? 134 : 150;
        // One base azimuth is mirrored to suit the four corners: negated for -x/-z, turned by half
        // for +x/-z, and taken from a half turn for +x/+z. The eye thus stands on the infield side
        // in x and the outer side in z. dx and dz push the look-at inward, for the taker's shot
        // only.
        int a = (mode == 18 ? 4202 : 2730) + VA;
        int dx, dz;
        if (f.pos.z < 0) {
            if (f.pos.x < 0)
                a = -a, dx = 16, dz = 88;
            else
                a += 32767, dx = -16, dz = 88;
        } else {
            if (f.pos.x >= 0)
                a = 32767 - a, dx = -16, dz = -88;
            else
                dx = 16, dz = -88;
        }
        if (mode == 18) {
            m_lookAt.x += dx;
            m_lookAt.z += dz;
        }
        if (mode == 18)
            Orbit2(1184 + VD, 4378 + VE, a);
        else
            Orbit2(800 + VD, 4186 + VE, a);
        break;
    }
    case 19:
    case 27: {
        if (!Figure(mode == 19 ? CAMFIG_FREEKICK_TAKER : CAMFIG_FREEKICK_FIGURE, f))
            return noTaker();
        const int viewType = m_pMatch->GetPlacementFact(CAMFACT_FREEKICK_VIEW_TYPE);
        m_lookAt = m_focus;
        if (viewType == 1) {
            m_lookAt.y = 150;
            // The remainder can be negative, for example -20024 with facing 0; the sine helpers
            // wrap it.
            Orbit2(800 + VD, 3640 + VE, (f.facing - 20024 + VA) % 65535);
        } else if (viewType == 2 && mode == 27) {
            m_lookAt.y = 156;
            m_lookAt.x -= 48;
            Orbit2(614 + VD, 4615 + VE, (f.facing + 11307 + VA) % 65535);
        } else {
            Orbit2(m_orbitDistance + VD, m_orbitElevation + VE, m_orbitAzimuth + VA);
        }
        break;
    }
    case 20:
    case 28: {
        if (!Figure(mode == 20 ? CAMFIG_GOALKICK_TAKER : CAMFIG_GOALKICK_FIGURE, f))
            return noTaker();
        // Other view types of the goal-kick figure repeat the stored orbit around the current
        // look-at.
        if (mode == 28 && m_pMatch->GetPlacementFact(CAMFACT_GOALKICK_VIEW_TYPE) != 1) {
            Orbit2(m_orbitDistance, m_orbitElevation, m_orbitAzimuth);
            break;
        }
        m_lookAt = m_focus;
        m_lookAt.y = 170;
        const bool low = m_pMatch->GetPlacementFact(CAMFACT_GOALKICK_SPOT_Z) < 1;
        // A true attack direction puts the eye on the -x side of the look-at, a false one on the
        // +x side. In both cases it stands about ten degrees off the axis, toward +z for a low
        // spot and toward -z otherwise.
        const int a = f.team >= 0 && m_pMatch->GetAttackDirection(f.team) ? (low ? 30947 : 34587)
                                                                          : (low ? 67355 : -1820);
        Orbit2(600, 546, a);
        break;
    }
    case 21:
        if (!Figure(CAMFIG_ASSISTANT_REFEREE, f))
            return KeepFrame();
        m_lookAt = m_focus;
        Orbit1(700 + VD, 5461 + VE, (50973 + VA) % 65536);
        break;
    case 22:
        if (!Figure(CAMFIG_OFFSIDE_PLAYER, f))
            return KeepFrame();
        m_lookAt = m_focus;
        // 70997 wraps to 30 degrees and 60075 is 330, so the eye stands on the side of the look-at
        // that faces the halfway line.
        Orbit1(350 + VD, 7281 + VE, ((m_lookAt.x < 0 ? 70997 : 60075) + VA) % 65536);
        break;
    case 23:
        if (!Figure(CAMFIG_MAIN_REFEREE, f))
            return KeepFrame();
        if (m_shotVariant == 1)
            m_lookAt = f.pos;
        else
            m_lookAt.y += 250;
        Orbit1((m_shotVariant == 1 ? 400 : 1600) + VD, 3589 + VE, 49152 + VA);
        m_lookAt.y -= 50;
        break;
    case 24:
        if (!Figure(CAMFIG_THROWIN_FIGURE, f))
            return KeepFrame();
        m_lookAt = m_focus;
        m_lookAt.y = 220;
        // The elevation is 10 degrees below level, so the eye is about 125 units up, lower than
        // the 160 of the boards. That is why it has to be kept in front of them.
        Orbit2(550 + VD, -1820 + VE, f.facing + 16383 - 2730 + VA);
        KeepInFrontOfTheBoards(m_eye, m_lookAt);
        break;
    case 25:
        m_lookAt = M3DXVector3(m_focus.x + 8, 76, m_focus.z);
        Orbit2(1164 + VD, 6563 + VE, 17796 + VA);
        break;
    case 29:
    case 30: {
        if (!Figure(CAMFIG_MAIN_REFEREE, f) || !Figure(CAMFIG_INCIDENT_PLAYER, g))
            return KeepFrame();
        m_lookAt = m_focus;
        m_lookAt.y = 220;
        // The azimuth follows the line from the referee to the incident player, so the shot turns
        // as either of them moves.
        const int a = CVectorHelper::DegreeFromCoordinate((g.pos.x - f.pos.x) * 16, (g.pos.z - f.pos.z) * 16);
        Orbit2(1000 + VD, 4551 + VE, a);
        break;
    }
    case 31:
        if (!Featured(f))
            return KeepFrame();
        m_lookAt = m_focus;
        m_lookAt.y = 220;
        Orbit2(550, -1820, f.facing + 13653);
        KeepInFrontOfTheBoards(m_eye, m_lookAt);
        if (m_inFrame) {
            ++m_frameCounter;
            // The limit is in scaled frames: 34 frames at ratio 1, 17 at ratio 2.
            if (m_frameCounter * (m_pMatch ? m_pMatch->GetCvCUpdateRatio() : 1) >= 34)
                PopCameraMode();
        }
        break;
    case 32:
        if (!Featured(f))
            return KeepFrame();
        m_lookAt = m_focus;
        // The look-at height follows the ball, 30 units above it; without a ball it is 30.
        m_lookAt.y = (ball ? b.pos.y / 16 : 0) + 30;
        Orbit2(700, 1820, (f.facing + 51882) % 65535);
        if (m_inFrame && ++m_frameCounter >= 71)
            PopCameraMode();
        break;
    case 34:
        if (!Figure(CAMFIG_MAIN_REFEREE, f))
            return KeepFrame();
        m_lookAt = m_focus;
        m_lookAt.y = 200;
        Orbit2(400 + VD, 4551 + VE, (f.facing - 25485) % 65535);
        break;
    default: // 33 and anything unknown: eye and look-at stay
        return KeepFrame();
    }
    // Done last because the pop already builds the view of the mode beneath, and framing the taker
    // afterwards would replace it.
    if (played)
        PopCameraMode();
}

// Frames one figure after a stoppage from its table row, turning azimuth and offset with its
// facing. Without the figure or a positive type the previous framing is kept.
void CZQCamera::RepositionView() {
    CameraFigure f;
    const int type = m_pMatch ? m_pMatch->GetPlacementFact(CAMFACT_REPOSITION_TYPE) : 0;
    if (!Figure(CAMFIG_REPOSITION_FIGURE, f) || type <= 0)
        return KeepFrame();
    int d, e, a;
    if (type == 23 || type > 41) {
        static constexpr int kSpin[3] = {8192, 0, -8192};
        // The default framing varies by the drawn variant: 45 degrees to one side, straight, or 45
        // to the other.
        d = 400, e = 589, a = kSpin[m_shotVariant >= 0 && m_shotVariant <= 2 ? m_shotVariant : 0];
        m_lookAt = f.pos;
    } else {
        const Reposition& r = kReposition[type];
        d = r.distance, e = r.elevation;
        int base = r.base;
        if (type == 19 && f.team >= 0 && f.team != UserSide())
            base = -32403, d = 336;
        switch (r.heightKind) {
        case kAbs:
            m_lookAt.y = r.height;
            break;
        case kCurMinus:
            m_lookAt.y -= r.height;
            break;
        case kFigure:
            m_lookAt = f.pos;
            break;
        case kCurDiv16:
            m_lookAt.y /= 16;
            break;
        case kFigYMinus:
            m_lookAt.y = f.pos.y - r.height;
            break;
        default:
            break;
        }
        // The two figure kinds look at the figure's exact position, so they take no offset.
        if (r.heightKind != kFigure && r.heightKind != kFigureLast) {
            // The offset turns with the figure: about the vertical by minus its facing.
            const int ox = ZQCameraTuneVar(VAR_CAM_CAM_FOCUS_X_OFFSET) + r.ox;
            const int oy = ZQCameraTuneVar(VAR_CAM_CAM_FOCUS_Y_OFFSET);
            const int oz = ZQCameraTuneVar(VAR_CAM_CAM_FOCUS_Z_OFFSET) + r.oz;
            // With facing 0 the offset is added as it stands. A quarter turn (16384) makes (16,
            // 32) into (-32, 16), which keeps it on the same side of the figure.
            const int c = ZQCameraCos(-f.facing), s = ZQCameraSin(-f.facing);
            m_lookAt.x += (ox * c + oz * s) / 4096;
            m_lookAt.y += oy;
            m_lookAt.z += (oz * c - ox * s) / 4096;
        }
        if (r.heightKind == kFigureLast)
            m_lookAt = f.pos;
        // Types 38 and 41 (41 for a footballer only) turn their base by the body heading as well.
        a = base + f.facing;
        if (type == 38 || (type == 41 && f.personType == 0))
            a += f.bodyHeading;
        // Adding 65535 ahead of the remainder by 65535 leaves the angle the same but keeps a small
        // negative sum from staying negative: -100 becomes 65435.
        if ((type >= 1 && type <= 11) || type == 13)
            a += 65535;
        a %= 65535;
        m_fovDelta = r.fovDelta;
    }
    Orbit2(d + ZQCameraTuneVar(VAR_CAM_CAMERA_VIEWDISTANCE), e + ZQCameraTuneVar(VAR_CAM_CAMERA_VIEWANGLEY),
           a + ZQCameraTuneVar(VAR_CAM_CAMERA_VIEWANGLEXZ));
}
