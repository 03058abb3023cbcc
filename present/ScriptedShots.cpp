// The match camera's scripted shots: the walk-out, half time and full time, the goal celebration, the
// set piece from behind the spot and the throw-in from behind the thrower, and the stadium's fixed cameras.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/MemoryStream.h"
#include "core/PlatformServices.h"
#include "engine/math/FixedPoint.h"
#include "engine/math/Random.h"
#include "present/ZQCamera.h"
#include "tuning/VarIds.h"
#include "tuning/VarsManager.h"

namespace {

// Falls back to the built-in default while the tuning manager is not yet set up, so a camera can
// be placed before that.
int TuneVar(int id) { return VarsManager::isInited() ? VarsManager::m_Vars[id].value : kVarTable[id].def; }

// A full turn is 65536, and the mask folds any angle into it: -16384 reads the table at 49152.
// Results are 4.12, so 4096 stands for 1.
int Sin(int a) { return FX_SinIdx(a & 0xFFFF); }
int Cos(int a) { return FX_CosIdx(a & 0xFFFF); }

// v turned about the vertical by a 16-bit angle.
M3DXVector3 TurnY(const M3DXVector3& v, int angle) {
    // The products need 64 bits, as a coordinate times 4096 can pass the 32-bit range. A quarter
    // turn, 16384, takes (0, 0, -4096) to about (-4096, 0, 0).
    const int c = Cos(angle), s = Sin(angle);
    return {static_cast<int>((static_cast<int64_t>(v.x) * c + static_cast<int64_t>(v.z) * s) / 4096), v.y,
            static_cast<int>((static_cast<int64_t>(v.z) * c - static_cast<int64_t>(v.x) * s) / 4096)};
}

// v turned about the vertical by an angle in radians.
M3DXVector3 TurnYRadians(const M3DXVector3& v, double r) {
    const double c = std::cos(r), s = std::sin(r);
    return {static_cast<int>(v.x * c + v.z * s), v.y, static_cast<int>(v.z * c - v.x * s)};
}

M3DXVector3 ScriptedShotsSub(const M3DXVector3& a, const M3DXVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
M3DXVector3 Add(const M3DXVector3& a, const M3DXVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// a - d * k / div, each component in 64 bits.
M3DXVector3 Back(const M3DXVector3& a, const M3DXVector3& d, int64_t k, int64_t div) {
    // With a direction 4096 long and div 4096, k is a distance in scene units: from x = 1000 along
    // d.x = 4096 with k = 900 the result is x = 100.
    return {static_cast<int>(a.x - d.x * k / div), static_cast<int>(a.y - d.y * k / div),
            static_cast<int>(a.z - d.z * k / div)};
}

// Fields of view of the set-piece shots (16.16).
constexpr int kFovGoalKickLong = 762714;
constexpr int kFovGoalKickShort = 933107;
constexpr int kFovCornerThrowIn = 770828;
constexpr int kFovPenalty = 519294;

// Sixteen cameras of six 16-bit values make 192 bytes for each stadium, and sixteen stadiums make
// 3072 bytes.
constexpr int kLayoutRecord = 192;
constexpr int kLayoutBytes = 16 * kLayoutRecord;

} // namespace

// ---- fixed cameras ----

void CZQCamera::LoadEntranceCameraPos(int stadium) {
    CMemoryStream layout("CameraLayout_Entrance.bin");
    LoadEntranceCameraPos(layout, stadium);
}

// An unknown stadium uses the layout of stadium 0. Each camera is checked by itself, so a short
// file still supplies the cameras it holds in full.
void CZQCamera::LoadEntranceCameraPos(CStream& layout, int stadium) {
    if (stadium < 0 || stadium >= 16)
        stadium = 0;
    const int length = layout.GetLength();
    const int base = stadium * kLayoutRecord;
    layout.SetPosition(base < length ? base : length);
    for (int c = 0; c < kFixedCameras; ++c) {
        short r[6];
        // The whole 12-byte record must fit: camera 3 of stadium 2 starts at 384 + 36 and needs
        // 432 bytes. The records follow each other, so after the first failure the later ones fail
        // too and the stream position no longer matters.
        if (base + 12 * (c + 1) <= length) {
            for (short& v : r)
                v = static_cast<short>(layout.ReadShortLE());
        } else {
            // An unread camera looks at the centre spot from above the main stand.
            r[0] = 0, r[1] = 2400, r[2] = 9000, r[3] = 0, r[4] = 0, r[5] = 0;
        }
        SetFixedCamera(c, r);
    }
    // The flag keeps the message to one per camera object, however often a layout is loaded.
    if (length < kLayoutBytes && !m_loggedShortLayout) {
        m_loggedShortLayout = true;
        char line[128];
        std::snprintf(line, sizeof line, "camera layout holds %d of %d bytes; unread cameras look at the centre spot",
                      length, kLayoutBytes);
        appDebugLog("CAMERA", line);
    }
}

// ---- helpers ----

// Turned in floating point and rounded: the 4.12 table's cosine of a small turn is 4095, which would draw
// the eye in toward the focus a little every frame.
void CZQCamera::TurnEyeAboutFocus(int angle) {
    // Only x and z turn; the eye keeps its height. An angle of 25 is about 0.0024 radians, or some
    // 2620 calls for a full circle. The rounded move must reach half a unit to show, so at that
    // angle an eye less than about 208 from the focus stays put.
    const M3DXVector3 v = ScriptedShotsSub(m_eye, m_focus);
    const double r = angle * 6.283185307179586 / 65536.0, c = std::cos(r), s = std::sin(r);
    m_eye = M3DXVector3(m_focus.x + static_cast<int>(std::lround(v.x * c + v.z * s)), m_eye.y,
                        m_focus.z + static_cast<int>(std::lround(v.z * c - v.x * s)));
}

// The player named for the ceremony comes first, and the general ceremony figure stands in if
// there is none or the match cannot describe him. On false the eye and focus are unchanged, so
// callers may ignore the result and hold the last picture.
bool CZQCamera::FeaturedCloseUp() {
    CameraFigure p;
    const bool named = m_pCeremonyFeatured && m_pMatch && m_pMatch->DescribePlayer(m_pCeremonyFeatured, p);
    if (!named && !Figure(CAMFIG_CEREMONY_FEATURED, p))
        return false;
    m_focus = M3DXVector3(p.pos.x, p.pos.y + 200, p.pos.z);
    // The facing is a 16-bit angle, but this close-up has always turned by it read as radians; the
    // walk-out's recorded shots depend on it.
    m_eye = Add(m_focus, TurnYRadians(M3DXVector3(-400, 250, -300), -static_cast<double>(p.facing)));
    return true;
}

// Turns the line of sight about the eye and writes only m_lookAt. Eye and focus are untouched, so
// the same angle passed every frame gives a steady offset, not a growing one. With a view distance
// of 0 the look-at lies 4096 units from the eye.
void CZQCamera::LookAlongTurnedLine(int angle) {
    M3DXVector3 d = TurnY(ScriptedShotsSub(m_eye, m_focus), angle);
    d.Normalize();
    m_lookAt = Back(m_eye, d, TuneVar(VAR_CAM_CAMERA_VIEWDISTANCE) + 4096, 4096);
}

// ---- the walk-out ----

void CZQCamera::SetEntranceMode(int shot) {
    m_entranceStep = shot;
    m_pCeremonyFeatured = nullptr;
    // Shots above 5 take their places from the stadium's fixed cameras; the rest are placed by the
    // numbers below.
    if (shot > 5) {
        SetEntranceStep(shot);
        m_walkOutA = m_walkOutB = 1;
        GenerateViewMatrix();
        return;
    }
    m_shotVariant = shot;
    SetCameraMode(2);
    m_shotStep = 0;
    const int s = m_pMatch ? m_pMatch->GetStadium() : 0;
    switch (shot) {
    case 0:
        if (s == 0) {
            m_eye = M3DXVector3(11840, 368, -4000), m_focus = M3DXVector3(-8448, 4000, -4320);
        } else if (s == 1 || s == 3 || s == 4) {
            m_eye = M3DXVector3(-10400, 1600, 6608), m_focus = M3DXVector3(8448, 3200, -5376);
        } else if (s == 5 || s == 6 || s == 9 || s == 11) {
            m_eye = M3DXVector3(9120, 400, -6400), m_focus = M3DXVector3(-8448, 3840, 5376);
        } else if (s == 8) {
            m_eye = M3DXVector3(-10400, 448, 6080), m_focus = M3DXVector3(8448, 3520, -1280);
        } else {
            m_eye = M3DXVector3(10400, 1600, -6608), m_focus = M3DXVector3(-8448, 3200, 5376);
        }
        // A non-zero m_walkOutA sends shot 0 in UpdateEntranceCamera to its rise or turn instead
        // of the slide of the focus, and m_walkOutB at 1 selects the second variation of shot 1.
        m_walkOutA = m_walkOutB = 1;
        break;
    case 1:
        // Shot 1 has four variations. Any other value keeps the eye and focus of the shot before.
        switch (m_walkOutB) {
        case 0:
            m_eye = M3DXVector3(-4000, 1600, -4800), m_focus = M3DXVector3(0, 0, -6400);
            break;
        case 1:
            m_eye = M3DXVector3(0, 32, -6080), m_focus = M3DXVector3(0, 2400, 6400);
            m_walkOutA = 1;
            break;
        case 2:
            m_eye = M3DXVector3(-640, 2400, -7040), m_focus = M3DXVector3(160, 0, -4320);
            break;
        case 3:
            m_eye = M3DXVector3(2080, 80, -5760), m_focus = M3DXVector3(-8000, 1920, -220);
            break;
        default:
            break;
        }
        break;
    case 2:
        m_eye = M3DXVector3(5360, 960, 0), m_focus = M3DXVector3(0, 480, -5536);
        break;
    case 3:
        m_eye = M3DXVector3(2560, 160, -2880), m_focus = M3DXVector3(0, 400, 0);
        break;
    case 4:
        m_eye = M3DXVector3(-9440, 240, -640), m_focus = M3DXVector3(0, 160, -1120);
        break;
    default: {
        // An orbit of 1600 at elevation 5461 from behind, about the centre spot.
        const int d = 1600, e = 5461, a = -32768;
        const int h = d * Cos(e) / 4096;
        // The elevation is about 30 degrees and the heading a half turn, so the eye comes out near
        // (0, 800, 1385).
        m_eye = M3DXVector3(-h * Sin(a) / 4096, d * Sin(e) / 4096, -h * Cos(a) / 4096);
        m_focus = M3DXVector3(0, 0, 0);
        break;
    }
    }
    GenerateViewMatrix();
}

void CZQCamera::SetEntranceStep(int step) {
    SetCameraMode(2);
    m_shotVariant = step;
    m_shotStep = 0;
    GetEntranceCameraPos(step, m_eye, m_focus);
    if (step == 30) {
        // Looks back the other way along the fixed camera's line.
        const M3DXVector3 eye = m_eye, focus = m_focus;
        // Both old points are needed after the first is overwritten, hence the copies. Eye (1000,
        // 500, 200) and focus (3000, 100, -400) become eye (600, 500, -400) and focus (-1400, 100,
        // 200): each keeps its height.
        m_eye = M3DXVector3(focus.x - 2400, eye.y, focus.z);
        m_focus = M3DXVector3(eye.x - 2400, focus.y, eye.z);
    }
}

void CZQCamera::UpdateEntranceCamera() {
    // A pause stops only the movement. The look-at below is still worked out, so the view stays
    // valid.
    if (!(m_pMatch && m_pMatch->IsPaused())) {
        switch (m_shotVariant) {
        case 0:
            // Two stages: the focus slides to x = 0 or just past it, 40 at a time, and only then
            // does the eye sink toward a height of 2000.
            if (m_walkOutA == 0) {
                if (m_focus.x > 0) {
                    m_focus.x -= 40;
                } else if (m_eye.y > 2000) {
                    m_eye.y -= 50, m_eye.z += 20, m_focus.y -= 20;
                }
            } else {
                const int s = m_pMatch ? m_pMatch->GetStadium() : 0;
                // Stadiums 0 and 1 get a plain rise. The others turn the view through m_shotStep
                // up to 6000, about 33 degrees, which takes 300 updates at 20 or 500 at 12 for
                // stadium 8.
                if (s == 0 || s == 1)
                    m_eye.y += 6;
                else if (m_shotStep < 6000)
                    m_shotStep += s == 8 ? 12 : 20;
            }
            break;
        case 1:
            switch (m_walkOutB) {
            case 0: {
                // The direction is normalised before the eye is put back, so the eye circles the
                // focus at that fixed length whatever its starting distance, by about half a
                // degree an update.
                M3DXVector3 n = TurnY(ScriptedShotsSub(m_focus, m_eye), 100);
                n.Normalize();
                m_eye = ScriptedShotsSub(m_focus, n);
                break;
            }
            case 1:
                // The eye's own z marks the stage: 7680 means the cut to the far side has been
                // made, after which the focus only climbs. Changing that coordinate in one place
                // would break the test.
                if (m_eye.z != 7680) {
                    --m_focus.z;
                    if (m_focus.z < -6564)
                        m_eye = M3DXVector3(0, 960, 7680), m_focus = M3DXVector3(0, -3190, -6400);
                } else {
                    m_focus.y += 20;
                }
                break;
            case 2:
                m_eye.y -= 4, m_eye.z += 2;
                break;
            case 3:
                // Runs for 438 updates and stops at -3504, the first value below the limit. By
                // then the eye has moved 2628 along z.
                if (m_shotStep >= -3500)
                    m_shotStep -= 8, m_eye.z -= 6;
                break;
            default:
                break;
            }
            break;
        case 2:
            // Reaches 4000, about 22 degrees, after 400 updates.
            if (m_shotStep < 4000)
                m_shotStep += 10;
            break;
        case 3:
            if (m_shotStep < 1535)
                m_eye.x -= 17, m_focus.x += 4;
            break;
        case 4:
            m_eye.y += 5;
            break;
        default:
            break;
        }
    }
    // The look-at lies far along the turned line of sight: its length is not divided back.
    M3DXVector3 d = TurnY(ScriptedShotsSub(m_eye, m_focus), m_shotStep);
    d.Normalize();
    m_lookAt = Back(m_eye, d, TuneVar(VAR_CAM_CAMERA_VIEWDISTANCE) + 4096, 1);
}

void CZQCamera::UpdateEntranceCameraByStep(int step) {
    if (m_pMatch && m_pMatch->IsPaused())
        return;
    // In this training state the camera looks straight at the focus, with no movement and no tuned
    // turn.
    if (m_pMatch && m_pMatch->GetTrainingState() == 2) {
        m_lookAt = m_focus;
        return;
    }
    switch (step) {
    case 6:
        m_eye.x += 32, m_eye.y -= 16;
        break;
    case 7: case 8: case 10: case 13: case 15: case 29: case 31:
        TurnEyeAboutFocus(25);
        break;
    case 9:
        m_eye.y -= 12, m_eye.z -= 24;
        break;
    case 11:
        m_eye.y -= 6, m_eye.z -= 12;
        break;
    case 12:
        m_eye.y += 6, m_eye.z += 12;
        break;
    case 14: case 23:
        m_eye.x -= 4;
        break;
    case 17: case 20:
        m_eye.y -= 1, m_eye.z += 2;
        break;
    case 18: case 19:
        m_eye.y += 1, m_eye.z -= 2;
        break;
    case 21: case 26:
        TurnEyeAboutFocus(20);
        break;
    case 22: case 25:
        m_eye.x += 8;
        break;
    case 24: case 27:
        m_eye.x -= 1;
        break;
    // Moving eye and focus by the same amount makes a tracking shot: the direction of view does
    // not change. Case 30 does the same the other way.
    case 28:
        m_eye.x -= 8, m_focus.x -= 8;
        break;
    case 30:
        m_eye.x += 8, m_focus.x += 8;
        break;
    case 32:
        m_eye.y += 1, m_eye.z += 1;
        break;
    case 33:
        // With no figure to show, eye and focus stay where they were and the look-at below is
        // built from them again.
        FeaturedCloseUp();
        break;
    case 34:
        m_eye.y += 2;
        break;
    case 35:
        m_eye.z += 2;
        break;
    case 36:
        m_eye.x += 12, m_eye.y -= 5;
        break;
    case 37: case 38: case 40:
        TurnEyeAboutFocus(5);
        break;
    case 39:
        m_eye.y -= 4, m_eye.z -= 8;
        break;
    default: // 5, 16, 41 and others hold still
        break;
    }
    LookAlongTurnedLine(TuneVar(VAR_CAM_CAMERA_VIEWANGLEXZ) + m_shotStep);
}

// ---- half time and full time ----

void CZQCamera::SetHalfMatchMode(int step) { SetHalfEndMode(step, 8); }
void CZQCamera::SetEndMatchMode(int step) { SetHalfEndMode(step, 9); }

// Steps 1 to 7 use a fixed camera and leave the camera mode alone; any other step pushes the mode,
// whose update then moves the camera by m_frameCounter.
void CZQCamera::SetHalfEndMode(int step, int mode) {
    m_frameCounter = 0;
    m_halfEndStep = step;
    // A multiplayer client takes variant 0 without a draw; otherwise the opening is picked at
    // random.
    m_shotVariant = m_pMatch && m_pMatch->IsMultiplayerClient() ? 0 : Math::Random(2);
    m_shotStep = Math::Random(19);
    if (step >= 1 && step <= 7)
        GetEntranceCameraPos(step, m_eye, m_focus);
    else
        PushCameraMode(mode);
    GenerateViewMatrix();
    m_walkOutA = 0;
}

void CZQCamera::HalfEndOpening() {
    if (m_shotVariant == 0) {
        CameraBall b;
        // The camera goes to the side of the pitch the ball is on. If the ball is not known it
        // takes the positive side.
        const bool left = m_pMatch && m_pMatch->GetBall(b) && b.pos.x < 0;
        // Travels 20 along z for each counted frame, from -6576 at frame 0 to -2576 at frame 200,
        // while the look-at stays fixed.
        m_eye = M3DXVector3(left ? -7648 : 7648, 200, 20 * m_frameCounter - 6576);
        m_lookAt = M3DXVector3(0, 40, -2688);
    } else {
        m_lookAt = M3DXVector3(844, 40, 537);
        m_eye = M3DXVector3(m_shotVariant == 1 ? -4000 : 4000, 800, 5376);
    }
}

// Circles the centre at a radius of 9000, 1000 above the point it looks at: angle 0 puts the eye
// at (0, 2400, 9000), a quarter turn at about (9000, 2400, 0).
void CZQCamera::HalfEndOrbit(int a) {
    m_lookAt = M3DXVector3(0, 1400, 0);
    m_eye = M3DXVector3(9000 * Sin(a) / 4096, 1400 + 1000, 9000 * Cos(a) / 4096);
}

void CZQCamera::UpdateHalfMatchMode() {
    const int t = m_frameCounter;
    if (m_shotVariant == 0 && t >= 300)
        HalfEndOrbit(((t - 100) % 2048) * 32);
    else
        HalfEndOpening();
    // Counting only while m_inFrame is set lets the view be rebuilt at other times without moving
    // it on. Other variants do not count at all and hold their opening.
    if (m_inFrame && m_shotVariant == 0)
        ++m_frameCounter;
}

// Three parts by frame count: the opening up to 99, the pan from 100 to 299, and the orbit from
// 300 on.
void CZQCamera::UpdateEndMatchMode() {
    const int t = m_frameCounter;
    if (t < 100) {
        HalfEndOpening();
    } else if (t < 300) {
        // A pan along the main stand.
        const int a = 10 * (t - 100);
        // The sine and cosine serve directly as offsets of up to 4096 units. Over the pan the
        // angle runs from 0 to 1990, so the look-at rises by about 777 while its z offset shrinks
        // from 4096 to about 4022.
        m_eye = M3DXVector3(7448, 1000, -5376);
        m_lookAt = M3DXVector3(m_eye.x - 7384, m_eye.y + Sin(a), m_eye.z + Cos(a));
    } else {
        HalfEndOrbit(((t + 100) % 2048) * 32);
    }
    if (m_inFrame)
        ++m_frameCounter;
}

void CZQCamera::UpdateHalfEndCamera(int step) {
    switch (step) {
    case 1:
        FeaturedCloseUp();
        break;
    case 3:
        m_eye.x += 32, m_eye.y -= 16;
        break;
    case 4: case 5: case 7:
        TurnEyeAboutFocus(25);
        break;
    case 6:
        m_eye.y -= 12, m_eye.z -= 24;
        break;
    default:
        break;
    }
    // m_shotStep is the small random turn drawn in SetHalfEndMode, so the same fixed camera looks
    // slightly different from one time to the next.
    LookAlongTurnedLine(TuneVar(VAR_CAM_CAMERA_VIEWANGLEXZ) + m_shotStep);
}

// ---- the goal celebration ----

void CZQCamera::SetCeleberateMode(int step) {
    m_celebrateRot = -2048;
    m_frameCounter = 0;
    m_shotVariant = Math::Random(3);
    PushCameraMode(10);
    m_shotStep = step;
    // The fixed camera is kept in m_anchor because UpdateCeleberateMode measures from it at each
    // call. Without a scorer, or for steps outside 0 to 9, its own eye and focus are the shot.
    GetEntranceCameraPos(step, m_anchor, m_focus);
    m_eye = m_anchor;
    m_lookAt = m_focus;
    CameraFigure p;
    if (step >= 0 && step <= 9 && Figure(CAMFIG_SCORER, p)) {
        m_lookAt = M3DXVector3(p.pos.x, 40, p.pos.z);
        const M3DXVector3 toAnchor = ScriptedShotsSub(m_anchor, m_lookAt);
        // With the fixed camera 5000 from the scorer, the eye stands 500 from him on the near
        // side; for steps 5 to 9 it stands 625 away on the opposite side.
        if (step <= 4) // between the scorer and the fixed camera
            m_eye = M3DXVector3(m_lookAt.x + toAnchor.x / 10, m_lookAt.y + toAnchor.y / 10, m_lookAt.z + toAnchor.z / 10);
        else // beyond the scorer, away from it
            m_eye = M3DXVector3(m_lookAt.x - toAnchor.x / 8, m_lookAt.y - toAnchor.y / 8, m_lookAt.z - toAnchor.z / 8);
    }
    GenerateViewMatrix();
}

void CZQCamera::UpdateCeleberateMode(int step) {
    CameraFigure p;
    if (!Figure(CAMFIG_SCORER, p))
        return;
    switch (step) {
    case 0: case 1: case 3: {
        m_lookAt = M3DXVector3(p.pos.x, 200, p.pos.z);
        M3DXVector3 v = ScriptedShotsSub(m_anchor, m_lookAt);
        // Starts from the anchor each time, not from the last eye, so rounding does not build up.
        // An offset of (6000, 4000, 0) becomes (300, 50, 0) before the turn, and 200 a call makes
        // a full circle in about 328 calls.
        v = M3DXVector3(v.x / 20, v.y / 20 - 150, v.z / 20);
        m_eye = Add(m_lookAt, TurnY(v, m_celebrateRot));
        m_celebrateRot -= 200;
        break;
    }
    case 2: case 4:
        // Only the look-at follows the scorer here; the eye stays where SetCeleberateMode put it.
        m_lookAt = M3DXVector3(p.pos.x, 160, p.pos.z);
        break;
    case 5: case 6: case 7: case 8: case 9:
        m_lookAt = M3DXVector3(p.pos.x, 200, p.pos.z);
        // Puts the eye farther from the centre than the scorer on both axes, so it looks back over
        // him toward the middle. A coordinate of 0 counts as the negative side.
        m_eye = Add(m_lookAt, M3DXVector3(p.pos.x >= 1 ? 1024 : -1024, 384, p.pos.z >= 1 ? 512 : -512));
        break;
    case 11:
        m_eye.y -= 8;
        break;
    case 12:
        m_eye.y += 8;
        break;
    case 13: case 17: case 26: case 28: case 31:
        // Turns about m_focus, which for these steps is the same point as m_lookAt, so the subject
        // stays in the middle of the picture.
        TurnEyeAboutFocus(25);
        break;
    case 15:
        m_eye = ScriptedShotsSub(m_eye, M3DXVector3(4, 4, 4));
        break;
    case 16:
        m_eye = Add(m_eye, M3DXVector3(4, 4, 4));
        break;
    default:
        break;
    }
}

// ---- the set piece from behind the spot ----

void CZQCamera::SetPlacementMode(const M3DXVector3& spot, const int* angle, int variant) {
    // The pointer is kept and read again for each view, so the aim can change during the set
    // piece. The integer must outlive the placement.
    m_pPlacementAngle = angle;
    m_placementSpot = M3DXVector3(spot.x, 0, spot.z);
    m_shotVariant = variant;
    ResetPlacementMode();
    PushCameraMode(4);
    GenerateViewMatrix();
}

void CZQCamera::ResetPlacementMode() {
    // The spot arrives in match units and is cut to scene units by 16: 1600 becomes 100.
    m_lookAt = M3DXVector3(m_placementSpot.x >> 4, m_placementSpot.y >> 4, m_placementSpot.z >> 4);
    m_focus = m_focusCursor = m_lookAt;
    const int angle = m_pPlacementAngle ? *m_pPlacementAngle : 0;
    m_placementFacing = TurnY(M3DXVector3(0, 0, -4096), -angle);
    m_placementFacing.Normalize();
}

// Picks distance, heights and field of view by match state, then sets the eye back from the raised
// look-at, against the view direction. With both angles at 0 that is toward positive z.
void CZQCamera::PlacementView() {
    const int angle = m_pPlacementAngle ? *m_pPlacementAngle : 0;
    m_viewDir = TurnY(M3DXVector3(0, 0, -4096), TuneVar(VAR_CAM_CAMERA_VIEWANGLEXZ) - angle);
    m_viewDir.Normalize();
    const int state = m_pMatch ? m_pMatch->GetMatchState() : 0;
    const bool shootOut = m_pMatch && m_pMatch->GetPeriod() == 5;
    // The look point starts from m_focus at each call, so the shifts below do not add up from
    // frame to frame.
    int lookX = m_focus.x, lookZ = m_focus.z;
    bool framed = true;
    // The shoot-out test comes first, so its framing wins over whatever match state is set. The
    // eye ends at 150 + 270 = 420 above the ground.
    if (shootOut || state == 9) {
        m_orbitDistance = 2800, m_placementEyeHeight = 270, m_placementLookHeight = 150;
        SetFov(kFovPenalty);
    } else if (state == 5) {
        const bool low = m_focus.z < 1;
        // The long framing depends on which quarter the spot is in: (500, -6000) and (-500, 6000)
        // get it, (-500, -6000) and (500, 6000) get the short one.
        const bool longKick = (low && m_focus.x > 0) || (!low && m_focus.x < 1);
        if (longKick) {
            m_orbitDistance = 2800, m_placementEyeHeight = 100, m_placementLookHeight = 400;
            // Shifts the look point toward z = 0, into the pitch; the other branches with a shift
            // do likewise on their own axis.
            lookZ += low ? 300 : -300;
            SetFov(kFovGoalKickLong);
        } else {
            m_orbitDistance = 1600, m_placementEyeHeight = 50, m_placementLookHeight = 200;
            lookZ += low ? 150 : -150;
            SetFov(kFovGoalKickShort);
        }
    } else if (state == 6) {
        m_orbitDistance = 2400, m_placementEyeHeight = 450, m_placementLookHeight = 300;
        lookX += m_focus.x > 0 ? -70 : 70;
        SetFov(kFovCornerThrowIn);
    } else if (state == 7 || state == 8) {
        // The field of view is left as it stands for these two states.
        m_orbitDistance = 2500, m_placementEyeHeight = 400, m_placementLookHeight = 200;
    } else {
        // In any other state the look-at, distance and heights stay as last set, so the picture
        // does not jump when the state moves on.
        framed = false;
    }
    if (framed)
        m_lookAt = M3DXVector3(lookX, m_placementLookHeight, lookZ);
    const M3DXVector3 raised(m_lookAt.x, m_lookAt.y + m_placementEyeHeight, m_lookAt.z);
    m_eye = Back(raised, m_viewDir, m_orbitDistance + TuneVar(VAR_CAM_CAMERA_VIEWDISTANCE), 4096);
    if (m_inFrame)
        ++m_frameCounter;
}

// ---- the throw-in from behind the thrower ----

void CZQCamera::SetThrowInMode(CPlayer* thrower) {
    m_pFeatured = thrower;
    ResetThrowInMode();
    PushCameraMode(5);
    SetFov(kFovCornerThrowIn); // the mode change has just set the normal one
    GenerateViewMatrix();
}

// Fixes the look-at 300 above the thrower's position. ThrowInView does not move it again, so later
// views follow his facing but not his steps. If he cannot be described, the old look-at stays.
void CZQCamera::ResetThrowInMode() {
    CameraFigure f;
    if (Featured(f))
        m_lookAt = M3DXVector3(f.pos.x, f.pos.y + 300, f.pos.z);
    m_orbitDistance = 900;
    m_placementFacing = M3DXVector3(0, 0, -4096);
    SetFov(kFovCornerThrowIn);
}

void CZQCamera::ThrowInView() {
    CameraFigure f;
    if (!Featured(f))
        return KeepFrame();
    // Subtracting the thrower's facing turns the camera with him, so it stays behind his back as
    // he aims; the tuned angle is added on top.
    m_viewDir = TurnY(m_placementFacing, TuneVar(VAR_CAM_CAMERA_VIEWANGLEXZ) - f.facing);
    m_viewDir.Normalize();
    m_eye = Back(m_lookAt, m_viewDir, TuneVar(VAR_CAM_CAMERA_VIEWDISTANCE) + m_orbitDistance, 4096);
    const int x = m_lookAt.x;
    // Replaces the height that Back gave. An x of 2000 or -2000 falls in the raised bands and gets
    // 470, while 0 or 4000 gets 400; the tuned offset is added to either.
    const bool nearCorner = (x >= 1751 && x <= 3749) || (x >= -3749 && x <= -1751);
    m_eye.y = (nearCorner ? 470 : 400) + TuneVar(VAR_CAM_CAMERA_VIEWANGLEY);
}
