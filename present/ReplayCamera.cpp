// The match camera's replay shots (mode 11): the replay focus and its stepping through both sides, the
// free orbit the replay controls turn and zoom, and the 25 placed shots of goals, offsides and close-ups.
#include "present/ZQCamera.h"

#include "engine/math/FixedPoint.h"
#include "match/MatchServices.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

int ReplayCameraClamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The held-key masks of the free orbit.
constexpr unsigned kKeyCloser = 4, kKeyFurther = 256, kKeyLeft = 2, kKeyRight = 8, kKeyUp = 128, kKeyDown = 512;

// A dot product in fixed point: the sum of products / 4096.
int64_t Dot(const M3DXVector3& a, const M3DXVector3& b) {
    // 4096 stands for 1.0, so (4096, 0, 0) with itself gives 4096. The sum is built in 64 bits to
    // leave room for the products before the division.
    return (static_cast<int64_t>(a.x) * b.x + static_cast<int64_t>(a.y) * b.y + static_cast<int64_t>(a.z) * b.z) / 4096;
}

M3DXVector3 Sub(const M3DXVector3& a, const M3DXVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

void ToView(const M3DXVector3& v, float out[3]) {
    out[0] = static_cast<float>(v.x) / 4096.0f;
    out[1] = static_cast<float>(v.y) / 4096.0f;
    out[2] = static_cast<float>(v.z) / 4096.0f;
}

// The cast cuts toward zero, so the way through ToView and back can only lose fractions created by
// the float arithmetic in between.
M3DXVector3 FromView(const float v[3]) {
    return {static_cast<int>(v[0] * 4096.0f), static_cast<int>(v[1] * 4096.0f), static_cast<int>(v[2] * 4096.0f)};
}

float Length(const float v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Shots 1-8: the eye absolute (A) or an offset from the look-at (O), by the side of the ball.
struct FixedShot {
    bool offset;
    // neg serves a ball with x below 0, pos the rest, 0 included.
    int neg[3], pos[3];
};
// Entry 0 is a filler that lets the shot number index the table directly.
constexpr FixedShot kNearShots[9] = {
    {false, {0, 0, 0}, {0, 0, 0}},
    {false, {-3700, 1600, 5376}, {3700, 1600, 5376}},
    {true, {3600, 3000, 0}, {-3600, 3000, 0}},
    {false, {-9248, 600, 0}, {9248, 600, 0}},
    {false, {-7500, 600, -4000}, {7500, 600, 4000}},
    {true, {3400, 1100, 0}, {-3400, 1100, 0}},
    {true, {2200, 1100, 2200}, {-2200, 1100, -2200}},
    {true, {-2600, 2400, -2600}, {2600, 2400, 2600}},
    {true, {4100, 2900, -1900}, {-4100, 2900, 1900}},
};
// Shots 9-15: the eye by the sign of the ball's display x.
constexpr int kFarEye[7][2][3] = {
    {{-5000, 2000, -5376}, {5000, 2000, 5376}}, {{-8800, 800, 700}, {8800, 800, -700}},
    {{-5000, 100, -700}, {5000, 100, 700}},     {{-5000, 100, 700}, {5000, 100, -700}},
    {{-8800, 2000, 0}, {8800, 2000, 0}},        {{-11200, 2000, 0}, {11200, 2000, 0}},
    {{-9200, 50, 0}, {9200, 50, 0}},
};
constexpr int kCloseUp = 2121; // 3000 x sin 45 degrees

} // namespace

// Each side has slots 0 to 11, and slot 11 makes ReplayFocus follow the ball. Stepping past either
// end changes the side: forward from slot 11 enters the other side at 0, back from slot 0 enters
// it at 11.
void CZQCamera::SwitchReplayFocus(bool forward) {
    m_replayFocusSlot += forward ? 1 : -1;
    if (m_replayFocusSlot >= 12) {
        m_replayFocusSlot = 0;
        m_replayFocusSide ^= 1;
    } else if (m_replayFocusSlot < 0) {
        m_replayFocusSlot = 11;
        const int old = m_replayFocusSide;
        m_replayFocusSide ^= 1;
        // Stepping back out of side 1 lands on side 0, which the match-kind rule below does not
        // touch.
        if (old == 1)
            return;
    }
    const IMatchGameCore* core = m_pMatch ? m_pMatch->GetGameCore() : nullptr;
    const int kind = core ? core->GetGameMatchKind() : 0;
    // In these match kinds slots 1 to 10 of side 1 are skipped. Forward from side 1 slot 0 reaches
    // slot 1 and is sent to side 0 slot 0; back from side 1 slot 11 reaches slot 10 and is sent to
    // side 0 slot 11.
    if ((kind == 5 || kind == 7 || kind == 8) && m_replayFocusSide == 1) {
        if (m_replayFocusSlot == 1) {
            m_replayFocusSide = 0;
            m_replayFocusSlot = 0;
        } else if (m_replayFocusSlot == 10) {
            m_replayFocusSide = 0;
            m_replayFocusSlot = 11;
        }
    }
}

// Follows the chosen player if one was chosen and the match can supply him, otherwise the ball.
// With neither available m_focus keeps its last value.
void CZQCamera::ReplayFocus() {
    CameraFigure f;
    if (m_replayFocusChosen && m_replayFocusSlot != 11 && m_pMatch &&
        m_pMatch->GetTeamPlayer(m_replayFocusSide, m_replayFocusSlot, f)) {
        // The height is fixed at 140, so the figure's own height does not move the focus.
        m_focus = M3DXVector3(f.pos.x, 140, f.pos.z);
        return;
    }
    // Ball positions are 16 times finer than camera units, hence the divisions; 150 is added after
    // dividing, in camera units.
    CameraBall b;
    if (m_pMatch && m_pMatch->GetBall(b))
        m_focus = M3DXVector3(b.pos.x / 16, b.pos.y / 16 + 150, b.pos.z / 16);
}

// Turns the held keys into one step of distance, elevation and azimuth per call. Of two opposing
// keys the first one tested wins, so closer beats further.
void CZQCamera::ReplayFreeOrbit() {
    const unsigned keys = m_pHost ? m_pHost->GetHeldKeys() : 0;
    int d = m_orbitDistance, e = m_orbitElevation, a = m_orbitAzimuth;
    if (keys & kKeyCloser)
        d -= 100;
    else if (keys & kKeyFurther)
        d += 100;
    if (keys & kKeyLeft)
        a += 1024;
    else if (keys & kKeyRight)
        a -= 1024;
    if (keys & kKeyUp)
        e += 512;
    else if (keys & kKeyDown)
        e -= 512;
    // The limits are applied before Orbit1 receives the values, so a held key cannot push the
    // distance or elevation past its range. The azimuth has no limit.
    d = ReplayCameraClamp(d, 1000, 8000);
    e = ReplayCameraClamp(e, 200, 12000);
    m_lookAt.x = ReplayCameraClamp(m_lookAt.x, -8448, 8448);
    m_lookAt.z = ReplayCameraClamp(m_lookAt.z, -5376, 5376);
    Orbit1(d, e, a);
}

// Places the eye 1.3125 from P on the line toward E, but uses E itself once that point would lie
// further out in x than E. With P at x 0 and E level with it at 2.43, the eye stands at 1.3125;
// with P at x 2 it would reach 3.3125, so E is taken. The caller must set m_lookAt first, because
// the check below reads it.
void CZQCamera::ReplayEyeToward(const float P[3], const float E[3], M3DXVector3& lastPos, M3DXVector3& lastFocus) {
    float d[3] = {P[0] - E[0], P[1] - E[1], P[2] - E[2]};
    const float len = Length(d);
    float eye[3] = {P[0], P[1], P[2]};
    // When P and E coincide there is no direction to divide by, and the eye stays at P.
    if (len > 0.0f)
        for (int k = 0; k < 3; ++k)
            eye[k] = P[k] - 1.3125f * d[k] / len;
    m_eye = std::fabs(eye[0]) * 4096.0f > std::fabs(E[0]) * 4096.0f ? FromView(E) : FromView(eye);
    // A look-at beyond x 8448 on either side brings back the last accepted pair. The pair is
    // stored again afterwards, so the picture stands still until the look-at returns inside.
    if (m_lookAt.x < -8448 || m_lookAt.x > 8448) {
        m_eye = lastPos;
        m_lookAt = lastFocus;
    }
    lastPos = m_eye;
    lastFocus = m_lookAt;
}

// Picks the eye and look-at for the shot in m_replayMode: 1 to 15 come from the tables, 16 to 25
// are worked out below, and other numbers use the free orbit. Some shots remember their last good
// frame in m_last fields and fall back on it when the ball leaves the range they can show.
void CZQCamera::UpdateReplayCamera() {
    CameraBall ball;
    if (!m_pMatch || !m_pMatch->GetBall(ball)) {
        KeepFrame();
        return;
    }
    // The division cuts toward zero: a raw x of -8 gives B.x 0 while ballNeg is still true.
    const M3DXVector3 B(ball.pos.x / 16, ball.pos.y / 16, ball.pos.z / 16);
    const bool ballNeg = ball.pos.x < 0;
    const int shot = m_replayMode;
    CameraFigure f;
    if (shot >= 1 && shot <= 8) {
        const FixedShot& s = kNearShots[shot];
        const int* v = ballNeg ? s.neg : s.pos;
        m_lookAt = M3DXVector3(B.x, 40, B.z);
        // An offset eye is built on m_lookAt, so the look-at must be set first.
        m_eye = s.offset ? M3DXVector3(m_lookAt.x + v[0], m_lookAt.y + v[1], m_lookAt.z + v[2]) : M3DXVector3(v[0], v[1], v[2]);
    } else if (shot >= 9 && shot <= 15) {
        const int* v = kFarEye[shot - 9][B.x < 0 ? 0 : 1];
        // Shot 9 looks at a fixed point on the ball's side; the other far shots follow the ball,
        // with x held within 8464.
        m_lookAt = shot == 9 ? M3DXVector3(B.x < 0 ? -8464 : 8464, 160, 0)
                             : M3DXVector3(ReplayCameraClamp(B.x, -8464, 8464), B.y, B.z);
        m_eye = M3DXVector3(v[0], v[1], v[2]);
    } else {
        switch (shot) {
        case 16:
            if (m_pMatch->GetFigure(CAMFIG_OFFSIDE_PLAYER, f)) {
                m_lookAt = M3DXVector3(f.pos.x, 20, f.pos.z);
                m_eye = M3DXVector3(m_lookAt.x + (ballNeg ? 120 : -120), m_lookAt.y + 1600, m_lookAt.z + 6400);
                if (m_eye.z > 7876)
                    m_eye.z = 7876;
            } else {
                KeepFrame();
            }
            break;
        case 17:
            // This eye stands when there is no offside player; the look-at then stays as it was.
            m_eye = M3DXVector3(ballNeg ? -4320 : 4320, 1400, 7776);
            if (m_pMatch->GetFigure(CAMFIG_OFFSIDE_PLAYER, f)) {
                m_lookAt = M3DXVector3(f.pos.x, 20, f.pos.z);
                m_eye = M3DXVector3(f.pos.x, 620, 6776);
            }
            break;
        case 18:
        case 19:
            if (m_pMatch->GetFigure(shot == 18 ? CAMFIG_SCORER : CAMFIG_CARD_PLAYER, f)) {
                // The two low bits choose one of four corners around the player: bit 0 flips x,
                // bit 1 flips z. Variant 2 gives +2121 in x and -2121 in z, a horizontal distance
                // of about 3000.
                const int v = m_replayVariant & 3;
                m_lookAt = M3DXVector3(f.pos.x, 40, f.pos.z);
                m_eye = M3DXVector3(m_lookAt.x + (v & 1 ? -kCloseUp : kCloseUp), m_lookAt.y + 600,
                                    m_lookAt.z + (v & 2 ? -kCloseUp : kCloseUp));
            } else {
                KeepFrame();
            }
            break;
        case 20: {
            const M3DXVector3 S = m_pMatch->GetShotPos();
            M3DXVector3 look(S.x >= 0 ? 7000 : -7000, 0, 0);
            m_eye = M3DXVector3(S.x >= 0 ? 6000 : -6000, 2500, S.z < 0 ? 3000 : -3000);
            const M3DXVector3 bs = Sub(B, S);
            const int64_t w = std::max<int64_t>(0, 156 - Dot(bs, bs)) * 4096 / 640000;
            M3DXVector3 P = B;
            if (m_pMatch->GetFigure(CAMFIG_SHOOTER, f)) {
                const M3DXVector3 half((f.pos.x - B.x) / 2, (f.pos.y - B.y) / 2, (f.pos.z - B.z) / 2);
                P = M3DXVector3(B.x + static_cast<int>(half.x * w / 4096), B.y + static_cast<int>(half.y * w / 4096),
                                B.z + static_cast<int>(half.z * w / 4096));
            }
            const M3DXVector3 pl = Sub(P, look);
            const int64_t d2 = Dot(pl, pl);
            // Draws the look-at from its fixed point toward P by k/4096. A d2 of 1756 gives k =
            // 2048, half the way; up to 506, or from 3006 on, the fixed point stays.
            if (d2 > 506) {
                const int64_t k = (d2 - 506) * 4096 / 2500;
                if (k < 4096)
                    look = M3DXVector3(look.x + static_cast<int>(pl.x * k / 4096), look.y + static_cast<int>(pl.y * k / 4096),
                                       look.z + static_cast<int>(pl.z * k / 4096));
            }
            // Out of range, the last accepted look-at is used. Storing happens after this test, so
            // a rejected point never becomes the fallback.
            if (look.x < -8448 || look.x > 8448 || look.z < -3152 || look.z > 3152)
                look = m_last20Focus;
            m_last20Focus = look;
            m_lookAt = look;
            break;
        }
        case 21: {
            if (!m_pMatch->GetFigure(CAMFIG_SHOOTER, f)) {
                KeepFrame();
                return;
            }
            const M3DXVector3 S = m_pMatch->GetShotPos();
            const M3DXVector3 E(S.x >= 0 ? 9448 : -9448, 800, S.z < 0 ? 1424 : -1424);
            const M3DXVector3 v = Sub(f.pos, B);
            // The weight falls from 4096 with the shooter at the ball to 0 at a squared distance
            // of 87. At 29 it is 2731, so the look-at lies about two thirds of the way to the
            // shooter, and its height blends toward 100 by the same share.
            const int64_t w = std::max<int64_t>(0, 4096 - Dot(v, v) * 4096 / 87);
            m_lookAt = M3DXVector3(B.x + static_cast<int>(v.x * w / 4096), B.y + static_cast<int>((100 - B.y) * w / 4096),
                                   B.z + static_cast<int>(v.z * w / 4096));
            M3DXVector3 toE = Sub(E, m_lookAt);
            const int len = toE.Length();
            // The eye goes to E only when E is within 1000 of the look-at; otherwise it stands
            // 1000 away in that direction. A normalised vector has length 4096, hence the
            // division.
            if (len <= 1000) {
                m_eye = E;
            } else {
                toE.Normalize();
                m_eye = M3DXVector3(m_lookAt.x + toE.x * 1000 / 4096, m_lookAt.y + toE.y * 1000 / 4096,
                                    m_lookAt.z + toE.z * 1000 / 4096);
            }
            const int dx = m_lookAt.x - m_eye.x;
            // The eye must stay at least 100 further out in x than the look-at on the ball's side,
            // or the last good pair returns. A ball at x 0 skips the test.
            if ((B.x < 0 && dx < 100) || (B.x > 0 && dx >= -99)) {
                m_lookAt = m_last21Focus;
                m_eye = m_last21Pos;
            }
            m_last21Focus = m_lookAt;
            m_last21Pos = m_eye;
            break;
        }
        case 22: {
            if (!m_pMatch->GetFigure(CAMFIG_SHOOTER, f)) {
                KeepFrame();
                return;
            }
            const M3DXVector3 S = m_pMatch->GetShotPos();
            const float G[3] = {0.0f, 0.45f, S.z >= 951 ? 1.0f : (S.z <= -951 ? -1.0f : 0.0f)};
            m_lookAt = B;
            m_eye = FromView(G);
            float b[3];
            ToView(B, b);
            const float L[3] = {b[0] - G[0], b[1] - G[1], b[2] - G[2]};
            const float len = Length(L);
            if (len > 0.5f) {
                // The eye leaves G toward the ball, keeps 0.5 short of it and goes at most 1.58: a
                // ball 1.2 away gives a step of 0.7, one 3 away gives 1.58. Within 0.5 the eye
                // stays at G.
                const float step = std::min(len - 0.5f, 1.58f);
                const float eye[3] = {G[0] + L[0] / len * step, G[1] + L[1] / len * step, G[2] + L[2] / len * step};
                m_eye = FromView(eye);
            }
            break;
        }
        case 23: {
            float b[3], s[3];
            ToView(B, b);
            ToView(m_pMatch->GetShotPos(), s);
            float t = 1.0f - (s[0] * b[0] + s[1] * b[1] + s[2] * b[2]);
            if (t <= 0.0f)
                t = 0.0f;
            const float P[3] = {b[0] + t * (s[0] - b[0]), b[1] + t * (s[1] - b[1]), b[2] + t * (s[2] - b[2])};
            m_lookAt = FromView(P);
            const float E[3] = {B.x >= 1 ? 2.4287109375f : -2.4287109375f, 0.43f, 0.0f};
            ReplayEyeToward(P, E, m_last23Pos, m_last23Focus);
            break;
        }
        case 24: {
            const float c = B.x >= 1 ? 1.8320312f : -1.8320312f;
            float b[3];
            ToView(B, b);
            const float u[3] = {b[0] - c, b[1], b[2]};
            // The look-at goes from the fixed point c to the ball as the ball moves away from c. A
            // squared distance of 0.34765625 gives 0.5, half the way; from 0.6953125 on it is the
            // ball itself.
            const float f2 = std::min(1.0f, (u[0] * u[0] + u[1] * u[1] + u[2] * u[2]) / 0.6953125f);
            const float P[3] = {c + f2 * u[0], f2 * u[1], f2 * u[2]};
            m_lookAt = FromView(P);
            const float E[3] = {B.x > 0 ? 2.5996094f : -2.5996094f, 0.4f, 0.0f};
            ReplayEyeToward(P, E, m_last24Pos, m_last24Focus);
            break;
        }
        case 25: {
            m_eye = M3DXVector3(B.x > 0 ? 9248 : -9248, 213, 0);
            m_lookAt = B;
            // With the ball beyond x 8448 on the eye's side, the last look-at is reused and sinks
            // 10 a call while above 213: 243, 233, 223, 213, then it rests. Storing it below is
            // what carries the descent on.
            if ((m_eye.x > 0 && m_lookAt.x > 8448) || (m_eye.x < 0 && m_lookAt.x < -8448)) {
                m_lookAt = m_last25Focus;
                if (m_lookAt.y > 213)
                    m_lookAt.y -= 10;
            }
            m_last25Focus = m_lookAt;
            break;
        }
        default:
            ReplayFreeOrbit();
            break;
        }
    }
    // The final limit applies to each shot that gets here, so the z of 6776 set in shot 17 ends as
    // 6400. The early returns after KeepFrame pass it by.
    m_eye.x = ReplayCameraClamp(m_eye.x, -9472, 9472);
    m_eye.z = ReplayCameraClamp(m_eye.z, -6400, 6400);
}
