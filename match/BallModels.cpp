// The kick kinds and the ball's integer flight models: pass, dribble touch, lob, integer shot, the
// Bezier long pass and the continuation flight after a hit. Integer arithmetic, one pass per path.
#include "match/Ball.h"

#include "match/BallTuning.h"
#include "match/TeamManager.h"

#include "engine/math/FixedPoint.h"
#include "engine/math/VectorHelper.h"
#include "engine/math/Wrap.h"

#include "engine/math/Random.h"

#include <cmath>
#include <cstdlib>

using BallVar::V;

namespace {

int Clamp32(long long v) { return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int>(v)); }

int Bound(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// trunc(sqrt(v)) as CVectorHelper::Sqrt gives it, for sums of squares beyond 32 bits.
int Isqrt(long long v) { return v <= 0 ? 0 : static_cast<int>(std::sqrt(static_cast<double>(v))); }

} // namespace

// ---- Kick kinds ----

void CFootBall::SetBallOutTo_Pass(int x, int z) {
    SetHeaderFromKicker(false);
    // Throw-ins take the integer model even when the physics pass is switched on.
    if (V(BallVar::SP_ACTIVE) && MatchState() != MS_THROWIN) {
        M3DXVector3f v{};
        float w = 0;
        PhysicSetup(x, z, -1, -1, V(BallVar::SP_STAT_PASS_MIN));
        ShortPassPhysicSetup(x, z, v, w, static_cast<float>(V(BallVar::SP_MIN_ANGLE)),
                             static_cast<float>(V(BallVar::SP_MAX_ANGLE)), true);
        PhysicSimulation(v, w, nullptr, -1, 1, false);
    } else {
        IntegerPass(x, z);
    }
}

void CFootBall::SetBallOutTo_ThroughPass(int x, int z, int team, int player) {
    SetHeaderFromKicker(true);
    M3DXVector3f v{};
    float w = 0;
    // The mask leaves a team index of 0 or 1.
    PhysicSetup(x, z, team & 1, player, -1);
    TroughPassPhysicSetup(x, z, v, w, true);
    PhysicSimulation(v, w, nullptr, -1, 1, false);
}

void CFootBall::SetBallOutTo_LongPass(int x, int z, int power, int curve, int curve2, bool keeper) {
    using namespace BallVar;
    SetHeaderFromKicker(false);
    if (!V(LP_ACTIVE)) {
        BezierLongPass(x, z, power, curve, curve2, keeper);
        return;
    }
    // With the three coefficients at zero there is no scatter, and this extra setup is skipped.
    if (V(LP_ERROR_COEF_AT_85) || V(LP_ERROR_COEF_AT_180) || V(LP_ERROR_COEF_INSTANT)) {
        PhysicSetup(x, z, -1, -1, V(LP_STAT_PASS_MIN));
        const float f = m_fPassFactor;
        // Error radius in metres, sliding from the maximum at pass factor 0 to the minimum at 1.
        // With 300 cm, 100 cm and a factor of 0.5 it is 2 m.
        const float base =
            V(LP_ERROR_MAX_CM) / 100.0f + (V(LP_ERROR_MIN_CM) / 100.0f - V(LP_ERROR_MAX_CM) / 100.0f) * f;
        // Without a kicker the ball counts as controlled, so the instant-kick error is not added.
        const bool controlled = m_pKicker ? m_pFacts->IsBallControlled(m_pKicker) : true;
        float r = controlled ? 0.0f : V(LP_ERROR_COEF_INSTANT) / 100.0f * base;
        const float m = m_fOrientationMalus;
        // The orientation error starts at the 85 coefficient and grows linearly to the 180 one as
        // the malus goes from 0 to 1.
        if (m > 0)
            r += (V(LP_ERROR_COEF_AT_85) / 100.0f +
                  m * (V(LP_ERROR_COEF_AT_180) / 100.0f - V(LP_ERROR_COEF_AT_85) / 100.0f)) *
                 base;
        if (r > 0 && Math::Random(0, 100) >= V(LP_NO_ERROR_CHANCE)) {
            const float a = static_cast<float>(Math::Random(0, 360)) * 3.14159265358979f / 180.0f;
            // 2560 world units make a metre, so a 2 m error at angle 0 moves x by 5120.
            // m_iOutParam still holds the unscattered aim.
            x += fx::Trunc(r * std::cos(a) * 2560.0f);
            z += fx::Trunc(r * std::sin(a) * 2560.0f);
        }
    }
    M3DXVector3f v{};
    float w = 0;
    // Set up again because the scatter may have moved x and z since the first call.
    PhysicSetup(x, z, -1, -1, V(LP_STAT_PASS_MIN));
    LongPassPhysicSetup(x, z, v, w, true, power);
    const float scale = power < 0 ? V(LP_SLOW_MOTION) / 100.0f : V(CP_TIME_SCALE) / 100.0f;
    PhysicSimulation(v, w, nullptr, 1, scale, false);
}

// The physics shot uses only the aim and the power; elevation, speed addition, curve and the retry
// flag matter to the integer model alone.
void CFootBall::SetBallOutTo_Shoot(int x, int z, int power, int elevation, int speedAdd, int curve, bool retry) {
    SetHeaderFromKicker(false);
    if (V(BallVar::SH_ACTIVE))
        PhysicsShoot(x, z, power);
    else
        IntegerShoot(x, z, power, elevation, speedAdd, curve, retry);
}

// ---- Integer pass ----

void CFootBall::IntegerPass(int x, int z) {
    const M3DXVector3 P = m_vPos;
    const int dx = x - P.x, dz = z - P.z;
    const int L = CVectorHelper::Distance(dx, dz);
    const int w = Weather();
    CPlayer* K = m_pTeamManager ? m_pTeamManager->Status().lastPasser : nullptr;
    const bool keeperThrow = K && PlayerIndex(K) == 0 && (m_pFacts->Behavior(K) == 171 || m_pFacts->Behavior(K) == 172);
    const int Lp = 3 * L / 2 < 100000 ? 3 * L / 2 : 100000;
    // Speed from v * v = 2 * 51 * distance, where 51 is also the default drag cap below. A pass of
    // L 20000 gives Lp 30000 and e 1749.
    const int e = CVectorHelper::Sqrt(Lp * 102);
    int g = keeperThrow ? e * 6 / 5 : e;
    // Ability 73 is neutral and 80 adds 56. The flat -104 below 60 equals the formula's value at
    // 60, so there is no jump.
    if (K)
        g += m_pFacts->Ability(K, 9) < 60 ? -104 : (m_pFacts->Ability(K, 9) - 73) * 8;
    const int cap = w == 1 ? 73 : (w == 2 ? 45 : 51);
    // g * g / 2 / L is the drag that stops the ball within L, capped by weather, plus 36. A zero
    // length skips the division and uses the cap.
    int q =
        (L > 0 ? (static_cast<long long>(g) * g / 2 / L < cap ? static_cast<int>(static_cast<long long>(g) * g / 2 / L)
                                                              : cap)
               : cap) +
        36;
    int h = P.y;
    // Vertical speed is subtracted from the height, so negative means rising. Lp 30000 gives -180,
    // a first step 180 up.
    int m = -((Lp / 250) * 3 / 2);
    // Starts short by part of a step so that the first sample fits the current tick: at an offset
    // of 20, s begins at -0.6 g and is 0.4 g after the first addition.
    long long s = static_cast<long long>(g) * (GetTickTimeOffset() - 50) / 50;
    const int k = w == 1 ? 30 : (w == 2 ? 15 : 19);
    const int damp = w == 1 ? -10 : (w == 2 ? -12 : -14);
    int b = 0;
    int count = 0;
    for (int i = 0; i < kMaxFrames; ++i) {
        h -= m;
        if (h < 0) {
            // 2 marks the first bounce for this one sample, which makes it the target; it then
            // falls to 1, so later bounces do not move the target.
            b = b == 0 ? 2 : 1;
            // damp is negative and turns the fall into a smaller rise: 160 becomes -140 at -14. A
            // speed of 1 or less becomes 0, which lets the loop end.
            m = g > 0 && m > 1 ? m * damp / 16 : 0;
            h = 0;
        }
        const int add = b != 0 ? g * 22 : g * 11;
        s += g;
        PutFrame(i, Along(P, s, dx, dz, L, keeperThrow ? h / 2 : h), add < 9000 ? add : 9000, 0, b == 2);
        if (b == 2)
            b = 1;
        count = i + 1;
        if (g < 10) {
            q = 0;
            g = 0;
        } else if (g < 800) {
            // Below 800 the rolling drag shrinks with speed, from k + 2 down to 2, so the ball
            // eases to a stop. Below 10 it halts at once.
            q = (k * g - 10 * k) / 790 + 2;
        }
        // In the air the loss is a flat 40; the weather drag q applies only on the ground.
        g = h > 0 ? (g - 40 > 0 ? g - 40 : 0) : (g - q > 0 ? g - q : 0);
        if (h == 0 && m == 0 && g == 0)
            break;
        // Gravity is stronger on the way up, 134 against 68 on the way down.
        m += m < 0 ? 134 : 68;
    }
    FinishPath(count);
    m_vRotation.y = CVectorHelper::DegreeFromCoordinate(dx, dz);
}

// ---- Dribble touch ----

void CFootBall::SetBallOutTo_Dribble(int x, int z, int, int v, int c) {
    m_bHeader = false;
    m_pExpectedToucher = nullptr;
    m_iCurDestFrame = -1;
    const M3DXVector3 P = m_vPos;
    const int dx = x - P.x, dz = z - P.z;
    const int L = CVectorHelper::Distance(dx, dz);
    // Speed drops by q per sample, and h + q stays equal to f, so the loop ends once f turns
    // negative. With v 100 and c 20, f starts at 130, q is 9, and the path has 15 samples if
    // kMaxFrames allows.
    const int q = c * 45 / 100;
    int f = v * 13 / 10;
    // Height and vertical speed are kept in 1/256 units, and e / 256 is stored.
    long long e = static_cast<long long>(P.y) * 256;
    long long u = 0;
    long long s = static_cast<long long>(v) * (GetTickTimeOffset() - 50) / 50;
    int h = f - q;
    int count = 0;
    for (int i = 0; i < kMaxFrames && h + q >= 0; ++i) {
        e += u;
        bool bounce = false;
        if (e < 0) {
            // A hard fall comes back up less 28672: -46080 becomes 17408. A slower one just
            // presses the ball to the ground.
            u = (u > 11520 || u < -11520) ? -u - 28672 : -11520;
            e = 0;
            bounce = true;
        } else {
            u -= 11520;
        }
        s += f;
        // Each bounce replaces the target, so the last one counts. A ball starting at height 0
        // touches down on each sample after the first.
        PutFrame(i, Along(P, s, dx, dz, L, Clamp32(e / 256)), h * 16, 0, bounce);
        h -= q;
        f -= q;
        count = i + 1;
    }
    FinishPath(count);
    m_vRotation.y = CVectorHelper::DegreeFromCoordinate(dx, dz);
}

// ---- Lob shot ----

void CFootBall::SetBallOutTo_LobShoot(int x, int z, int power, int, int) {
    m_bHeader = false;
    m_iCurDestFrame = -1;
    m_pExpectedToucher = nullptr;
    const M3DXVector3 P = m_vPos;
    int X;
    // From behind the goal line the aim is mirrored outwards: 100 beyond the line aims at 200
    // beyond, so the ball keeps leaving the pitch.
    if (P.x > kGoalLineX || P.x < -kGoalLineX)
        X = P.x > 0 ? 2 * P.x - kGoalLineX : 2 * P.x + kGoalLineX;
    else
        X = x < 1 ? -kGoalLineX : kGoalLineX;
    const int dx = X - P.x, dz = z - P.z;
    const int L = CVectorHelper::Distance(dx, dz);
    m_vRotation.y = CVectorHelper::DegreeFromCoordinate(dx, dz);
    const int p = Bound(power, 0, 100);
    // Power 50 gives a root of 1081 and a launch speed of 1235. The constant term keeps a lob of
    // power 0 moving.
    const int o = CVectorHelper::Sqrt(p * 18000 + 270000) * 8 / 7;
    // Angle indices run 65536 to a turn, so 6371 is about 35 degrees. The sine and cosine are
    // 12-bit fractions, hence the shift.
    const int a = ((o * FX_CosIdx(6371)) >> 12) * 3 / 2;
    int D = a * 3 / 2;
    int U = -((((o * FX_SinIdx(6371)) >> 12) * 3 / 2) * 3 / 2);
    int v = P.y;
    int r = 4500;
    int q = 40;
    int b = 0;
    bool bounced = false;
    long long s = 0;
    int count = 0;
    for (int i = 0; i < kMaxFrames; ++i) {
        // The vertical change depends on the speed before any bounce, so it is taken here and
        // added at the end of the step. U -1500 gives 167, U 1000 gives 85.
        const int k = U < 0 ? 67 - U / 15 : 135 - U / 20;
        v -= U;
        if (v < 0) {
            U = D > 0 && U > 1 ? -(2 * U / 3) : 0;
            if (!bounced) {
                // Only the first bounce costs forward speed, 7/32 of it, and marks the target.
                bounced = true;
                b = 2;
                D = D * 25 / 32;
            }
            if (i > 0) {
                r = U > 99 ? -9 * D / (U / 100) : -9 * D;
                if (r > 9000 || r < -9000)
                    r = -9000;
            }
            v = 0;
        }
        s += D;
        PutFrame(i, Along(P, s, dx, dz, L, v), r, static_cast<int16_t>(32768 - 65536), b == 2);
        if (b == 2)
            b = 1;
        count = i + 1;
        int t = D;
        if (t < 10)
            q = 1;
        else if (t < 800)
            q = (31 * t - 310) / 790 + 1;
        // Air takes 10 per sample. On the ground q is 40 until the speed falls below 800, then
        // shrinks with it: 16 at a speed of 405.
        t -= v > 0 ? 10 : q;
        if (v == 0 && U == 0 && t < 1)
            break;
        D = t > 0 ? t : 0;
        U += k;
    }
    FinishPath(count);
}

// ---- Integer shot ----

// Power 0-100, elevation -90..90 degrees, speed addition and curve -1000..1000: values beyond are
// taken at the nearest bound.
void CFootBall::IntegerShoot(int x, int z, int p, int a, int bAdd, int c, bool retried) {
    p = Bound(p, 0, 100);
    a = Bound(a, -90, 90);
    bAdd = Bound(bAdd, -1000, 1000);
    c = Bound(c, -1000, 1000);
    m_pExpectedToucher = nullptr;
    // The retry below starts over from here, so a destination found on the abandoned path has to
    // be cleared.
    m_iCurDestFrame = -1;
    const M3DXVector3 P = m_vPos;
    int X = x < 1 ? -kGoalLineX : kGoalLineX;
    if (P.x > kGoalLineX || P.x < -kGoalLineX)
        X = P.x > 0 ? 2 * P.x - kGoalLineX : 2 * P.x + kGoalLineX;
    M3DXVector3 d{X - P.x, 0, z - P.z};
    m_vRotation.y = CVectorHelper::DegreeFromCoordinate(d.x, d.z);
    d.Normalize();
    const int Bp = bAdd * 3 / 2;
    int e = static_cast<int>(static_cast<long long>(a) * 65536 / 360);
    // A rising shot gets its angle from power and elevation together. Power 80 and elevation 45
    // outside a penalty give 24 * 100 / 80 = 30 degrees; 1092 is a floor of 6 degrees. Weak shots,
    // power 19 or less, stay flat.
    if (a >= 1 && p > 19) {
        const int g = (MatchState() == MS_PENALTY ? 19 : 24) * (p + a - 25);
        const int l = g / 80;
        e = l > 5 ? l * 65536 / 360 : 1092;
    } else if (a >= 1) {
        e = 0;
    }
    CPlayer* kicker = OwnerOrLastToucher();
    // Ability 80 gives 5000, the same as no kicker. The 4000 below 60 meets the formula's value at
    // 60.
    const int m =
        !kicker ? 5000 : (m_pFacts->Ability(kicker, 1) < 60 ? 4000 : m_pFacts->Ability(kicker, 1) * 50 + 1000);
    const int u = CVectorHelper::Sqrt(m * (p + 70 > 0 ? p + 70 : 0));
    // The speed addition enters only the forward speed; the climb F uses plain 2 * u, so extra
    // speed flattens the shot.
    int G = ((u * (Bp + 100) / 50 * FX_CosIdx(e)) >> 12) * 3 / 2;
    const bool curve0 = G <= 2899 && c != 0;
    // Sideways speed appears only below a forward speed of 2900 and grows as the ball slows: curve
    // 500 at 2500 gives 300. This must come before G is scaled again.
    int D = curve0 ? std::abs(c) * (2900 - G) / 1000 * 3 / 2 : 0;
    G = G * 3 / 2;
    int F = -((((2 * u * FX_SinIdx(e)) >> 12) * 3 / 2) * 3 / 2);
    const bool retryAllowed = c != 0 && !retried;
    int curve = c;
    int spinStep = 2475;
    int h = P.y;
    bool bounced = false;
    int targetAt = -1;
    int count = 0;
    for (int i = 0; i < kMaxFrames; ++i) {
        const int k = F < 0 ? 45 - F / 15 : 45 + F / 12;
        // Steps along d and across it, in 12-bit units of d.
        M3DXVector3 across = curve >= 1 ? M3DXVector3{-d.z, 0, d.x} : M3DXVector3{d.z, 0, -d.x};
        // d is the current heading, reset after each sample, so a steady sideways part bends the
        // path into an arc.
        M3DXVector3 step{Clamp32((static_cast<long long>(G) * d.x + static_cast<long long>(D) * across.x) >> 12), 0,
                         Clamp32((static_cast<long long>(G) * d.z + static_cast<long long>(D) * across.z) >> 12)};
        if (retryAllowed && kicker && !m_pFacts->HasInput(kicker) && i > 1) {
            const int xa = m_vFrames[i - 1].x, xb = m_vFrames[i - 2].x;
            if (std::abs(xa) > std::abs(X) && std::abs(xb) < std::abs(X)) {
                // A kicker without input gets one corrected try at a curved shot, moving the aim
                // by 3/5 of the miss: aimed at 1000 and crossing at 1500, it aims at 700. The true
                // flag stops further recursion, and i > 1 guarantees two earlier samples.
                const int nz = z + (z - m_vFrames[i - 1].z) * 3 / 5;
                m_vPos = P;
                IntegerShoot(x, nz, p, a, Bp, c, true);
                return;
            }
        }
        h -= F;
        if (h < 0) {
            const int W = bounced ? G : G * 25 / 32;
            if (i > 0) {
                spinStep = -81 * W / 4;
                if (spinStep > 9000 || spinStep < -9000)
                    spinStep = -9000;
            }
            // The first touch of the ground ends the curl, which also stops the sideways speed
            // from the next sample on.
            curve = 0;
            F = G > 0 && F > 1 ? -(F / 2) : 0;
            G = W;
            h = 0;
            if (!bounced) {
                bounced = true;
                targetAt = i;
            }
        }
        // Positions build on the previous sample because the heading changes, unlike the straight
        // models that measure from the start.
        const M3DXVector3 prev = i > 0 ? m_vFrames[i - 1] : P;
        PutFrame(i, M3DXVector3{fx::Add(prev.x, step.x), h, fx::Add(prev.z, step.z)}, spinStep,
                 static_cast<int16_t>(curve == 0 ? 32768 - 65536 : (curve < 0 ? 10000 : 55536 - 65536)), targetAt == i);
        count = i + 1;
        d = M3DXVector3{step.x, 0, step.z};
        if (d.x != 0 || d.z != 0)
            d.Normalize();
        int n = Isqrt(static_cast<long long>(D) * D + static_cast<long long>(G) * G);
        int fr = 69;
        if (n < 10)
            fr = 1;
        else if (n < 1200)
            fr = (29 * n - 290) / 790 + 2;
        // Drag acts on the combined speed: 33 in the air, 69 on the ground, less once below 1200.
        // At 800 it is 31.
        n -= h > 0 ? 33 : fr;
        if (h == 0 && F == 0 && n < 1)
            break;
        const int nn = n > 0 ? n : 0;
        G = Isqrt(static_cast<long long>(D) * D + static_cast<long long>(nn) * nn);
        // The limit is 2900 * 3 / 2, matching the scaling G received at launch.
        D = curve != 0 && G <= 4349 ? std::abs(curve) * (4350 - G) / 1000 : 0;
        F += k;
    }
    FinishPath(count);
}

// ---- Continuation flight ----

void CFootBall::CalFuturePhysicalInfo(const M3DXVector3* start, const M3DXVector3* V0, int curve) {
    curve = Bound(curve, -360, 360);
    // Appends from m_iCurFrame and keeps the earlier samples, so a caller continuing a path must
    // set the cursor to its last sample first.
    int wi = m_iCurFrame < 0 ? 0 : m_iCurFrame;
    if (wi >= kMaxFrames) {
        FinishPath(kMaxFrames);
        return;
    }
    const M3DXVector3 P = *start;
    m_vFrames[wi] = P;
    m_sFrameRot[wi][0] = wi > 0 ? m_sFrameRot[wi - 1][0] : 0;
    m_sFrameRot[wi][1] = 0;
    CheckDestPoint(wi);
    ++wi;
    const int w = Weather();
    int g = CVectorHelper::Sqrt(Clamp32(static_cast<long long>(V0->x) * V0->x + static_cast<long long>(V0->z) * V0->z));
    int m, dampNum, f, base;
    // Weather decides how much speed survives the hit: a horizontal 3200 becomes 1600, 1900 or, by
    // default, 2100. V0.y keeps its sign while m is subtracted from the height, so a fall of -800
    // turns into a rise of 500.
    if (w == 1) {
        g = g * 16 / 32;
        m = V0->y * 9 / 16;
        dampNum = 10;
        f = 106;
        base = 66;
    } else if (w == 2) {
        g = g * 19 / 32;
        m = V0->y * 9 / 16;
        dampNum = 12;
        f = 85;
        base = 45;
    } else {
        g = g * 21 / 32;
        m = V0->y * 10 / 16;
        dampNum = 14;
        f = 91;
        base = 51;
    }
    // A slow long pass takes its rise from its ground speed instead of the incoming fall: g 1730
    // gives -839, g 808 gives -600.
    if (m_eState == FBS_LONGPASS && g <= 1730)
        m = (240 * g - 193920) / -923 - 600;
    const M3DXVector3 flat{V0->x, 0, V0->z};
    M3DXVector3 dir = CVectorHelper::Vec3FromVecAndDegree(&flat, (360 - curve) * 65536 / 360);
    if (dir.x != 0 || dir.z != 0)
        dir.Normalize();
    // If the target lies before this point, as after a Bezier flight, the bounces here leave it
    // alone.
    bool past = wi >= m_iTargetFrame;
    int h = P.y;
    long long s = 0;
    const bool longPass = m_eState == FBS_LONGPASS;
    while (wi < kMaxFrames) {
        s += g;
        h -= m;
        if (h < 0) {
            m = g > 0 && m > 1 ? m * -dampNum / 16 : 0;
            if (!past) {
                m_iTargetFrame = wi;
                m_vTarget = M3DXVector3{Clamp32(P.x + s * dir.x / 4096), 0, Clamp32(P.z + s * dir.z / 4096)};
            }
            h = 0;
            past = true;
        }
        const int add = g * 22 < 9000 ? g * 22 : 9000;
        PutFrame(wi, M3DXVector3{Clamp32(P.x + s * dir.x / 4096), h, Clamp32(P.z + s * dir.z / 4096)}, add);
        ++wi;
        if (g < 1)
            f = 2;
        else if (g < 750)
            f = base * (std::abs(g) - 1) / 749 + 2;
        g -= h > 0 ? 22 : f;
        if (g < 0)
            g = 0;
        if (m == 0 && h == 0 && g == 0)
            break;
        m += m < 0 ? (longPass ? 134 : 201) : (longPass ? 68 : 102);
    }
    // Sets the count without rewinding the cursors, so the caller has to do that.
    m_iFrameCount = wi;
    DefaultDestination();
}

// ---- Bezier long pass ----

// Curves are taken within -360..360 degrees.
void CFootBall::BezierLongPass(int x, int z, int p, int c1, int c2, bool keeper) {
    c1 = Bound(c1, -360, 360);
    c2 = Bound(c2, -360, 360);
    const M3DXVector3 P0 = m_vPos;
    const int dx = x - P0.x, dz = z - P0.z;
    const int L = CVectorHelper::Distance(dx, dz);
    m_vRotation.y = CVectorHelper::DegreeFromCoordinate(dx, dz);
    CPlayer* passer = m_pTeamManager ? m_pTeamManager->Status().lastPasser : nullptr;
    const int pb = passer ? m_pFacts->Behavior(passer) : -1;
    const bool throwing = pb == 169 || pb == 170;
    // Distance outweighs power here: the added part runs from 3000 to 20000, while power gives at
    // most 100.
    const int add = L / 7 < 3000 ? 3000 : (L / 7 > 20000 ? 20000 : L / 7);
    p = Bound(p, 0, 100) + add;
    if (keeper && throwing)
        p = p * 3 / 4;
    // S is the flight time in 1/256 samples. L 70000 with power 50 makes p 10050, roots of 3231
    // and 4655, S 7886 and so 30 samples.
    int S = CVectorHelper::Sqrt(p / 134 * 1114112 / 8) + CVectorHelper::Sqrt(p / 68 * 589824 / 4);
    if (3 * L / 2 < 100000)
        S += (100000 - 3 * L / 2) / 10000 * 256;
    if (passer && PlayerIndex(passer) == 0 && throwing)
        S = S * 2 / 3;
    int A = S;
    // A keeper's kick gets a height basis from 5/3 of the power while n still comes from S, so it
    // flies higher without taking longer.
    if (keeper && !throwing)
        A = CVectorHelper::Sqrt(Clamp32(static_cast<long long>(p) * 5 / 402 * 1114112 / 8)) +
            CVectorHelper::Sqrt(Clamp32(static_cast<long long>(p) * 5 / 204 * 589824 / 4));
    // Height of both inner control points. A ball starting on the ground peaks at about three
    // quarters of it.
    const int H = Clamp32(static_cast<long long>(A) * 134 / 75);
    int n = S / 256;
    if (n < 1)
        n = 1;
    const M3DXVector3 toTarget{dx, 0, dz};
    // The curves turn the two inner control points off the straight line, one near the start and
    // one near the end. With both at 0 they lie on it.
    const M3DXVector3 t1 = CVectorHelper::Vec3FromVecAndDegree(&toTarget, c1 * 65536 / 360);
    const M3DXVector3 t2 = CVectorHelper::Vec3FromVecAndDegree(&toTarget, (360 - c2) * 65536 / 360);
    m_vBezierCtrl[0] = P0;
    m_vBezierCtrl[1] = M3DXVector3{P0.x + t1.x * 80 / 256, H, P0.z + t1.z * 80 / 256};
    m_vBezierCtrl[2] = M3DXVector3{x - t2.x * 70 / 256, H, z - t2.z * 70 / 256};
    m_vBezierCtrl[3] = M3DXVector3{x, 0, z};
    m_iFrameCount = 0;
    m_iCurFrame = 0;
    m_Bezier[0].InitializeBezier(m_vBezierCtrl, n);
    const int c = m_Bezier[0].ComputeBezierPoints(m_vFrames, 0, kMaxFrames);
    // The continuation below appends from this cursor, so it must point at the last curve sample.
    m_iCurFrame = c;
    m_sFrameRot[0][0] = 0;
    m_sFrameRot[0][1] = 0;
    const int cosC1 = FX_CosIdx(c1 * 65536 / 360);
    // Spin grows as the starting curve widens: 60 degrees doubles 6000 to 12000. A zero cosine
    // would divide by zero, so it keeps 6000.
    const int spin = cosC1 != 0 ? static_cast<int>(6000LL * 4096 / cosC1) : 6000;
    for (int i = 1; i <= c; ++i) {
        m_sFrameRot[i][0] = static_cast<int16_t>(m_sFrameRot[i - 1][0] + spin);
        m_sFrameRot[i][1] = static_cast<int16_t>(c1 == 0 ? 32768 - 65536 : (c1 < 0 ? 10000 : 55536 - 65536));
        // These samples bypassed PutFrame, so the check for leaving the pitch is made here.
        CheckDestPoint(i);
    }
    const int high = m_eState == FBS_CROSS ? 5500 : 2500;
    m_iTargetFrame = c;
    // Walking back from the end finds where the ball finally drops to the playable height; the
    // target is the sample after the last one above it. If none is above, the curve's end stays
    // the target.
    for (int i = c - 2; i >= 0; --i) {
        if (m_vFrames[i].y > high) {
            m_iTargetFrame = i + 1;
            break;
        }
    }
    m_vTarget = m_vFrames[m_iTargetFrame];
    m_vTarget.y = 0;
    if (c >= 1) {
        // The curve's last step serves as the incoming velocity, so the bounce follows on from the
        // flight.
        m_vEndStep = m_vFrames[c] - m_vFrames[c - 1];
        const M3DXVector3 from = m_vFrames[c];
        CalFuturePhysicalInfo(&from, &m_vEndStep, c2);
    } else {
        m_iFrameCount = 1;
        m_vFrames[0] = P0;
    }
    m_vPos = m_vFrames[ClampFrame(1)];
    // The cursor can go back to 0 only after the continuation has used it.
    m_iCurFrame = 0;
    m_iFrameTime = GetTickTimeOffset();
    m_iPrevFrame = m_iPrevFrameTime = 0;
    DefaultDestination();
}

// ---- CBezier3D ----

void CBezier3D::InitializeBezier(const M3DXVector3 points[4], int n) {
    if (n < 1)
        n = 1;
    m_p0 = points[0];
    // Control points are stored as offsets from the first, times 4. The weights carry 10 bits, so
    // this makes up the 12 that ComputeBezierPoint shifts away.
    for (int k = 0; k < 3; ++k)
        m_d[k] = M3DXVector3{(points[k + 1].x - points[0].x) * 4, (points[k + 1].y - points[0].y) * 4,
                             (points[k + 1].z - points[0].z) * 4};
    m_count = n;
    m_param = 0;
    m_index = 0;
    // The full curve spans the 32-bit parameter, so the step is about 2^32 / n. That dividend does
    // not fit in 32 bits, hence half of it and the doubling.
    m_step = (2147483647u / static_cast<uint32_t>(n)) * 2;
}

// Evaluates the cubic with t and its complement s as 16-bit fractions. The first point needs no
// weight because the others are offsets from it. Halfway, w3 is 128 of 1024, the expected 1/8.
void CBezier3D::ComputeBezierPoint(M3DXVector3* out) {
    const uint64_t t = m_param >> 16;
    const uint64_t s = (~m_param) >> 16;
    const uint64_t t2 = t * t / (1u << 18);
    const uint64_t s2 = (s * s) >> 18;
    const int64_t w1 = static_cast<int64_t>((3 * t * s2) >> 20);
    const int64_t w2 = static_cast<int64_t>((3 * t2 * s) >> 20);
    const int64_t w3 = static_cast<int64_t>((t * (t * t / (1u << 16))) >> 22);
    const auto c = [&](int32_t p0, int32_t d1, int32_t d2, int32_t d3) {
        return static_cast<int32_t>(p0 + ((w1 * d1 + w2 * d2 + w3 * d3) >> 12));
    };
    *out = M3DXVector3{c(m_p0.x, m_d[0].x, m_d[1].x, m_d[2].x), c(m_p0.y, m_d[0].y, m_d[1].y, m_d[2].y),
                       c(m_p0.z, m_d[0].z, m_d[1].z, m_d[2].z)};
    ++m_index;
    m_param += m_step;
}

int CBezier3D::ComputeBezierPoints(M3DXVector3* array, int start, int capacity) {
    const int n = m_count;
    // Needs room for n + 1 samples. If they do not fit, nothing is written and start comes back;
    // otherwise the result is the index of the last sample.
    if (start + n >= capacity)
        return start;
    array[start] = m_p0;
    // Set exactly from the stored offset, because t stops just short of 1 and would miss the end
    // point.
    array[start + n] = M3DXVector3{m_p0.x + m_d[2].x / 4, m_p0.y + m_d[2].y / 4, m_p0.z + m_d[2].z / 4};
    for (int j = 1; j <= n / 2; ++j) {
        SetIndex(j);
        ComputeBezierPoint(&array[start + j]);
        // For an even count the two sides meet, and the middle sample is computed once: n 4 gives
        // 1 and 3, then 2.
        if (n - j != j) {
            SetIndex(n - j);
            ComputeBezierPoint(&array[start + n - j]);
        }
    }
    return start + n;
}

// The parameter is derived from the index afresh, so samples can be computed in any order. An
// index at or past the count is ignored.
void CBezier3D::SetIndex(int i) {
    if (i < m_count) {
        m_index = i;
        m_param = static_cast<uint32_t>(i) * m_step;
    }
}
