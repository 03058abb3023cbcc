// The float flight model of the ball and the solvers that turn a pass, through pass, long pass or
// shot request into a launch velocity and spin. Everything on the stack; nothing allocates.
#include "match/Ball.h"

#include "match/BallTuning.h"
#include "match/TeamManager.h"

#include "engine/math/Random.h"
#include "engine/math/Wrap.h"

#include <cmath>

using BallVar::V;
using BallVar::Vp;

namespace {

// Integration step in seconds. PhysicSimulation records a frame every 0.05 s at time scale 1, so
// each frame after the first spans two steps.
constexpr float kDt = 0.025f;
constexpr float kPi = 3.14159265358979f;

// Ground distance in units, height ignored. The coordinates become floats before they are
// subtracted and squared, since squares of pitch-sized unit values would overflow an int.
float HorizontalUnits(const M3DXVector3& a, const M3DXVector3& b) {
    const float dx = static_cast<float>(b.x) - static_cast<float>(a.x);
    const float dz = static_cast<float>(b.z) - static_cast<float>(a.z);
    return std::sqrt(dx * dx + dz * dz);
}

float Length(const M3DXVector3f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A vector shorter than 1e-7 is left as it is, so a target right on the ball gives a zero
// direction instead of a division by zero.
void NormaliseIfLong(M3DXVector3f& v) {
    const float l = Length(v);
    if (l >= 1e-7f) {
        v.x /= l;
        v.y /= l;
        v.z /= l;
    }
}

M3DXVector3f Scaled(const M3DXVector3f& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

// One step of a bisection over [lo, hi] from the guess s: a guess too high becomes the top and the
// next guess halfway down to lo; otherwise the bottom, and the next guess halfway up to hi.
void Bisect(float& lo, float& hi, float& s, bool tooHigh) {
    // The guess need not start in the middle, but it must lie inside the bracket. With lo 0, hi 30
    // and s 15, a guess too high gives hi 15 and s 7.5; if that is too low, lo becomes 7.5 and s
    // 11.25.
    if (tooHigh) {
        hi = s;
        s = lo + (s - lo) / 2;
    } else {
        lo = s;
        s = s + (hi - s) / 2;
    }
}

// The factor of an ability a above the minimum m: 0 at m or below, 1 at 100.
float AbilityFactor(int a, int m) {
    // A minimum of 100 or more would make the divisor below zero or negative. Otherwise the factor
    // is linear: ability 80 over a minimum of 60 gives 20 / 40 = 0.5.
    if (m >= 100)
        return 0;
    const float f = static_cast<float>((a > m ? a : m) - m) / static_cast<float>(100 - m);
    return f > 0 ? f : 0;
}

// Puts three PHYSIC variables back when the shot returns, whatever way it returns.
class CPhysicOverride {
public:
    CPhysicOverride() {
        // Without a variable registry nothing is saved, and m_active stays false so that the
        // destructor writes nothing back.
        if (!VarsManager::isInited())
            return;
        m_active = true;
        const int from[3] = {BallVar::SH_GRAVITY, BallVar::SH_AIR_FRICTION, BallVar::SH_GROUND_FRICTION};
        for (int k = 0; k < 3; ++k) {
            Var& v = VarsManager::m_Vars[kTo[k]];
            m_saved[k] = v.value;
            // The shot's value is held to the range of the variable it replaces, not to the range
            // of its own.
            v.value = ClampToRange(VarsManager::m_Vars[from[k]].value, v.min, v.max);
        }
    }
    ~CPhysicOverride() {
        if (!m_active)
            return;
        for (int k = 0; k < 3; ++k)
            VarsManager::m_Vars[kTo[k]].value = m_saved[k];
    }
    // A copy would write the saved values back a second time, at the end of its own life, so
    // copying is ruled out.
    CPhysicOverride(const CPhysicOverride&) = delete;
    CPhysicOverride& operator=(const CPhysicOverride&) = delete;

private:
    // The order matches the from list in the constructor: entry k of one replaces entry k of the
    // other, and m_saved[k] holds what was there.
    static constexpr int kTo[3] = {BallVar::PHYSIC_GRAVITY, BallVar::PHYSIC_AIR_FRICTION,
                                   BallVar::PHYSIC_GROUND_FRICTION};
    int m_saved[3] = {};
    bool m_active = false;
};

} // namespace

// Modes: with a target and probe, the height at the target distance relative to b (-2 for -1) or -1
// when passed; with a target and b = -1, the step length at arrival, or minus the height when it flies
// over; with a target and b given, the landing distance in units. -1 otherwise (and a short landing).
int CFootBall::PhysicSimulation(M3DXVector3f& v, float w, const M3DXVector3* T, float b, float c, bool probe) {
    // Each run starts at m_vPos and overwrites the recorded frames and the target fields, so after
    // a solver's trials they describe the last trial. v is changed in place, which is why the
    // solvers hand in a scratch copy. w only turns the ball; it does not bend the path.
    m_iCurDestFrame = -1;
    m_iTargetFrame = -999;
    m_vTarget = m_vPos;
    // The simulation works in metres, 2560 units to one, and in metres per second; only the
    // recorded frames go back to whole units.
    M3DXVector3f p{m_vPos.x / 2560.0f, m_vPos.y / 2560.0f, m_vPos.z / 2560.0f};
    // Both frictions are negative rates, so that 1 + rate * kDt is a decay factor just under 1. A
    // setting of 400 gives -0.4 and a factor of 0.99 per step.
    const float g = -static_cast<float>(V(BallVar::PHYSIC_GROUND_FRICTION)) / 1000.0f;
    const float a = -static_cast<float>(V(BallVar::PHYSIC_AIR_FRICTION)) / 1000.0f;
    const float r = static_cast<float>(V(BallVar::PHYSIC_GROUND_RESTITUTION_V)) / 1000.0f;
    const float G = static_cast<float>(V(BallVar::PHYSIC_GRAVITY)) / 100.0f;
    const bool landing = b != -1.0f && !probe;
    // Only the landing mode loses horizontal speed at a bounce through this factor. The value 1
    // tells the bounce code to apply one step of ground friction instead.
    const float h = landing ? static_cast<float>(V(BallVar::LP_GROUND_RESTITUTION_H)) / 1000.0f : 1.0f;
    const float interval = c * 0.05f;
    // Starting with a full interval records the first step at once, so m_vFrames[0] is the ball
    // 0.025 s after launch, not its launch position. The distances measured from that frame are
    // short by this one step.
    float clock = interval;
    // 2 means the next recorded frame becomes the target frame, 1 that it has been taken, 0 that
    // the ball has yet to land. A flat launch takes its first frame; a lofted one takes the first
    // frame recorded at or after the first bounce.
    int mark = v.y == 0 ? 2 : 0;
    bool bounced = false;
    float spin = 0;
    int i = 0;
    const M3DXVector3 start = m_vPos;
    // Enough steps for 300 samples at the slowest time scale of the registry (2.0).
    const int maxSteps = 300 * 4 + 8;
    for (int step = 0; step < maxSteps; ++step) {
        p.x += v.x * kDt;
        p.y += v.y * kDt;
        p.z += v.z * kDt;
        if (p.y < 0) {
            // The rebound keeps the share r of the falling speed. Below 0.5 m/s it is cut to zero,
            // and with p.y set to exactly 0 at the end of this branch the next step finds p.y == 0
            // and rolls. Without the cut the ball would go on in ever smaller hops.
            v.y = -r * v.y;
            if (v.y < 0.5f)
                v.y = 0;
            if (h == 1.0f) {
                v.x += g * v.x * kDt;
                v.z += g * v.z * kDt;
            } else {
                v.x *= h;
                v.z *= h;
            }
            w += g * w * kDt;
            if (!bounced) {
                if (T && (landing || probe)) {
                    const M3DXVector3& s0 = i > 0 ? m_vFrames[0] : start;
                    const M3DXVector3 here{fx::Trunc(p.x * 2560.0f), 0, fx::Trunc(p.z * 2560.0f)};
                    // A first bounce more than 384 units (0.15 m) nearer than the target counts as
                    // falling short. The solvers read the -1 as a launch too weak or too low and
                    // raise their guess.
                    if (HorizontalUnits(s0, here) - HorizontalUnits(s0, *T) < -384.0f) {
                        FinishPath(i);
                        return -1;
                    }
                }
                bounced = true;
                mark = 2;
            }
            p.y = 0;
        } else if (p.y == 0) {
            const float k = 1 + g * kDt;
            v = Scaled(v, k);
            w *= k;
        } else {
            const float k = 1 + a * kDt;
            v = Scaled(v, k);
            w *= k;
            v.y -= G * kDt;
        }
        spin += w * kDt;
        // A non-finite state (a tuning edit gone wild) ends the path where it is.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            break;
        // The small tolerance absorbs rounding in the summed clock, which could otherwise delay a
        // frame by a whole step.
        if (clock >= interval - 1e-6f) {
            M3DXVector3& s = m_vFrames[i];
            s = M3DXVector3{fx::Trunc(p.x * 2560.0f), fx::Trunc(p.y * 2560.0f), fx::Trunc(p.z * 2560.0f)};
            // The tests compare this frame with the one before and measure from frame 0, so they
            // wait for the third frame. Each of them can end the path early, with the frames cut
            // off at that point.
            if (T && i >= 2) {
                const M3DXVector3& s0 = m_vFrames[0];
                const M3DXVector3& sp = m_vFrames[i - 1];
                if (probe) {
                    const float dx = static_cast<float>(T->x) - s0.x, dz = static_cast<float>(T->z) - s0.z;
                    const float L0 = std::sqrt(dx * dx + static_cast<float>(T->y) * T->y + dz * dz);
                    const float Lp = HorizontalUnits(s0, sp), Lc = HorizontalUnits(s0, s);
                    // The crossing is sought between two neighbouring frames. If the earlier one
                    // is already past the target's distance, there is no crossing left to measure.
                    if (Lp > L0 && Lc > L0) {
                        FinishPath(i + 1);
                        return -1;
                    }
                    if (Lp <= L0 && L0 <= Lc) {
                        // Height above the wanted height b, in units: a ball at 5120 with b at 1.5
                        // m gives 5120 - 3840 = 1280. A true result of -1 is moved to -2, because
                        // -1 means no answer.
                        const int res = fx::Sub(s.y, fx::Trunc(b * 2560.0f));
                        FinishPath(i + 1);
                        return res == -1 ? -2 : res;
                    }
                } else if (b == -1.0f) {
                    const M3DXVector3 d = *T - s;
                    const M3DXVector3 dp = *T - sp;
                    const float d3 = std::sqrt(static_cast<float>(d.x) * d.x + static_cast<float>(d.y) * d.y +
                                               static_cast<float>(d.z) * d.z);
                    const float dot = static_cast<float>(d.x) * dp.x + static_cast<float>(d.z) * dp.z;
                    // Arrival is within half a metre of the target, or a step that passed it: the
                    // ground directions to the target from the two frames then point opposite ways
                    // and their dot product is negative. A fast ball can cover more than the
                    // arrival radius in one frame, so the distance test alone could miss it.
                    if (d3 <= 1280.0f || dot < 0) {
                        const M3DXVector3 st = s - sp;
                        FinishPath(i + 1);
                        return st.Length();
                    }
                    // A ball a metre or more up, within half a metre of the target on the ground,
                    // is flying over. The result is then -2560 or lower, so it cannot be mistaken
                    // for the -1 of a ball that never arrived.
                    if (p.y >= 1.0f && HorizontalUnits(s, *T) <= 1280.0f) {
                        FinishPath(i + 1);
                        return -fx::Trunc(p.y * 2560.0f);
                    }
                } else if (v.y <= 0 && p.y <= b + 0.05f) {
                    // The ball is on its way down and has reached the wanted height, with 0.05 m
                    // of slack. The result is its ground distance from frame 0.
                    const M3DXVector3 here{fx::Trunc(p.x * 2560.0f), 0, fx::Trunc(p.z * 2560.0f)};
                    FinishPath(i + 1);
                    return fx::Trunc(HorizontalUnits(s0, here));
                }
            }
            m_sFrameRot[i][0] = 0;
            // Spin in radians becomes a 16-bit angle that wraps with whole turns: three quarters
            // of a turn is 49151, stored as -16385.
            m_sFrameRot[i][1] = static_cast<int16_t>(fx::Trunc(spin * 65535.0f / (2 * kPi)));
            if (mark == 2) {
                m_iTargetFrame = i;
                m_vTarget = s;
                mark = 1;
            }
            CheckDestPoint(i);
            // The path ends when the frame table is full or the ball slows to 1 m/s. The index is
            // raised before leaving, as FinishPath takes the number of frames and this one counts.
            if (i == kMaxFrames - 1 || Length(v) <= 1.0f) {
                ++i;
                break;
            }
            ++i;
            clock -= interval;
            if (clock < 0.001f)
                clock = 0;
        }
        clock += kDt;
    }
    FinishPath(i);
    return -1;
}

// Takes the target in units and fills what the solvers share: kicker, receiver, direction,
// distance, heading and ability factors. It must run again whenever the target moves. A team of -1
// picks the receiver the kicker's side expects; a player outside the team leaves none. A statMin
// below 1 sets the pass factor to 0. The orientation malus comes last because it reads the
// heading.
void CFootBall::PhysicSetup(int x, int z, int team, int player, int statMin) {
    m_pKicker = OwnerOrLastToucher();
    m_pPosRef = &m_vPos;
    m_pPassTarget = nullptr;
    if (m_pTeamManager) {
        if (team != -1) {
            if (player >= 0 && player < CTeam::kPlayers)
                m_pPassTarget = &m_pTeamManager->GetTeam(team).m_players[player];
        } else if (m_pKicker) {
            m_pPassTarget = m_pTeamManager->Status().expectedReceiver[m_pKicker->GetTeamID() & 1];
        }
    }
    m_iCurDestFrame = -1;
    m_vStartM = {m_vPos.x / 2560.0f, 0, m_vPos.z / 2560.0f};
    m_vTargetM = {x / 2560.0f, 0, z / 2560.0f};
    m_vDirM = {m_vTargetM.x - m_vStartM.x, 0, m_vTargetM.z - m_vStartM.z};
    m_fDistance = Length(m_vDirM);
    NormaliseIfLong(m_vDirM);
    // The heading is 0 along +x and about a quarter of 65535 along +z. It can be negative; readers
    // mask it to 16 bits.
    m_iHeading = fx::Trunc(std::atan2(m_vDirM.z, m_vDirM.x) * 65535.0f / 6.2831854820251465f);
    m_fPassFactor = statMin < 1 ? 0 : AbilityFactor(m_pFacts->Ability(m_pKicker, 9), statMin);
    m_fHeadFactor = AbilityFactor(m_pFacts->Ability(m_pKicker, 10), V(BallVar::HD_STAT_MIN));
    PhysicOrientationMalusSetup();
}

int CFootBall::PhysicGetOrientationDifference() const {
    // Facing and heading count from axes a quarter turn apart, so 16384 is taken off before they
    // are compared. The result is the shorter way round, 0 to 32768: angles 1000 and 65000 differ
    // by 64000, which becomes 1536.
    const int A = (m_iKickerFacing - 16384) & 0xFFFF;
    const int H = m_iHeading & 0xFFFF;
    int d = A > H ? A - H : H - A;
    if (d > 32768)
        d = 65536 - d;
    return d;
}

void CFootBall::PhysicOrientationMalusSetup() {
    const int d = PhysicGetOrientationDifference();
    // Up to about 85 degrees off his facing the kicker pays nothing. From there the malus rises
    // evenly to 1 for a ball played straight behind him: at 24576 (135 degrees) it is 9103 /
    // 17295, about 0.53.
    if (d < 15474) {
        m_fOrientationMalus = 0;
        return;
    }
    const float m = static_cast<float>(d - 15473) / 17295.0f;
    m_fOrientationMalus = m < 1 ? m : 1;
}

float CFootBall::ApplyMalusToCoef(float a, float m, int i, int j) const {
    // Without this exit the coefficient for 85 degrees would also burden a kicker who faces his
    // target. Otherwise the loss is added, not multiplied: coefficients 0.9 and 0.5 at malus 0.5
    // give 0.7, so a base of 0.8 becomes 0.8 + 0.7 - 1 = 0.5.
    if (m <= 0)
        return a;
    return a + (Vp(i) + (Vp(j) - Vp(i)) * m - 1);
}

float CFootBall::ShortPassAngleMalus(float x, bool controlled, int inst, int a85, int a180) const {
    // A ball played first time starts from the coefficient inst instead of 1. Headers pass -1 for
    // inst, as they have no such coefficient.
    const float base = controlled || inst < 0 ? 1.0f : Vp(inst);
    return x * ApplyMalusToCoef(base, m_fOrientationMalus, a85, a180);
}

float CFootBall::PhysicsShootSetupTargetHeight(int gauge, int i, int j) const {
    // Linear in the gauge, from i at 0 to j at 100, with no clamp outside that range.
    return Vp(i) + (Vp(j) - Vp(i)) * static_cast<float>(gauge) / 100.0f;
}

int CFootBall::ShootOrientationPair(int d) {
    // Shots use fixed classes where passes use a ramp. The limits are 175, 135 and 85 degrees in
    // 16-bit angles, and each class applies from its limit up to the next; 0 means no malus.
    if (d > 31856)
        return 175;
    if (d > 24575)
        return 135;
    if (d >= 15473)
        return 85;
    return 0;
}

// Rotates v about its right axis (v x up); positive degrees lift it. A zero vector stays zero.
void CFootBall::rotateVectorAroundRightAxis(M3DXVector3f& v, float degrees) {
    M3DXVector3f k{-v.z, 0, v.x};
    const float kl = Length(k);
    if (kl < 1e-7f)
        return;
    k = Scaled(k, 1.0f / kl);
    // The division is between integers, so angles move in steps of 1/182 degree or so: 1 degree
    // becomes 182, slightly less than a full degree.
    const int angle16 = fx::Trunc(degrees * 65535.0f) / 360;
    const float t = static_cast<float>(angle16) * 2 * kPi / 65536.0f;
    const float c = std::cos(t), s = std::sin(t);
    const M3DXVector3f cross{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
    const float dot = k.x * v.x + k.y * v.y + k.z * v.z;
    v = {v.x * c + cross.x * s + k.x * dot * (1 - c), v.y * c + cross.y * s + k.y * dot * (1 - c),
         v.z * c + cross.z * s + k.z * dot * (1 - c)};
}

void CFootBall::ApplyHeadAccuracy(int& x, int& z) {
    // A header within 85 degrees of the player's facing goes exactly where it is aimed.
    if (m_fOrientationMalus <= 0)
        return;
    const float f = m_fHeadFactor;
    const float r85 = (V(BallVar::HD_ACCURACY_85_MIN_CM) +
                       (V(BallVar::HD_ACCURACY_85_MAX_CM) - V(BallVar::HD_ACCURACY_85_MIN_CM)) * f) /
                      100.0f;
    const float r180 = (V(BallVar::HD_ACCURACY_180_MIN_CM) +
                        f * (V(BallVar::HD_ACCURACY_180_MAX_CM) - V(BallVar::HD_ACCURACY_180_MIN_CM))) /
                       100.0f;
    const float r = r85 + m_fOrientationMalus * (r180 - r85);
    // Each axis gets its own error of up to r metres: a draw of 40 with r 0.5 moves the target 0.2
    // m, or 512 units. x and z are the caller's own, so its search then aims at the moved point.
    x += fx::Trunc(static_cast<float>(Math::Random(-100, 100)) / 100.0f * r * 2560.0f);
    z += fx::Trunc(static_cast<float>(Math::Random(-100, 100)) / 100.0f * r * 2560.0f);
    // Direction, distance and heading must follow the moved target. This call also sets the pass
    // factor to 0 and takes the expected receiver; the header branches that call this method don't
    // read the pass factor afterwards.
    PhysicSetup(x, z, -1, -1, -1);
}

// Fixes the launch angle first, then searches for the launch speed that brings the ball to the
// target at the wanted speed S. a1 is the lofted angle of a passer with full ability, a0 that of
// one with none.
void CFootBall::ShortPassPhysicSetup(int x, int z, M3DXVector3f& v, float& w, float a1, float a0, bool malus) {
    using namespace BallVar;
    // A ball higher than 3840 units, 1.5 m, is headed.
    const bool header = m_vPos.y > 3840;
    const float D = m_fDistance;
    const int Dm = fx::Trunc(D);
    const bool controlled = m_pKicker ? m_pFacts->IsBallControlled(m_pKicker) : true;
    const bool ground = !header && Dm < V(SP_GPASS_DISTMAX);
    float angle;
    if (!header && !ground) {
        angle = m_fPassFactor == 1.0f ? a1 : a0 + m_fPassFactor * (a1 - a0);
        if (malus)
            angle =
                ShortPassAngleMalus(angle, controlled, SP_A_COEF_INSTANT, SP_ANGLE_COEF_AT_85, SP_ANGLE_COEF_AT_180);
    } else if (header) {
        angle = V(HD_ANGLE_AT_MIN) + (V(HD_ANGLE_AT_MAX) - V(HD_ANGLE_AT_MIN)) * m_fHeadFactor;
        if (malus)
            angle = ShortPassAngleMalus(angle, true, -1, HD_ANGLE_COEF_AT_85, HD_ANGLE_COEF_AT_180);
    } else {
        angle = Dm >= 2 ? 1.0f : 0.0f;
    }
    M3DXVector3f dir = m_vDirM;
    rotateVectorAroundRightAxis(dir, angle);
    NormaliseIfLong(dir);
    float S;
    if (header) {
        S = 8 * (Vp(HD_POWER_AT_MIN) + (Vp(HD_POWER_AT_MAX) - Vp(HD_POWER_AT_MIN)) * m_fHeadFactor);
        if (malus)
            S = ShortPassPowerMalus(S, true, -1, HD_POWER_COEF_AT_85, HD_POWER_COEF_AT_180);
        // The scatter must come before T is built below, so that the speed is sought for the moved
        // target.
        ApplyHeadAccuracy(x, z);
    } else if (ground && D < 1.5f) {
        S = 1;
    } else {
        S = (ground ? Vp(SP_GPASS_POWER_COEF) * 8 : 8) *
            (Vp(SP_MIN_POWER_COEF) + (Vp(SP_MAX_POWER_COEF) - Vp(SP_MIN_POWER_COEF)) * m_fPassFactor);
        if (malus)
            S = ShortPassPowerMalus(S, controlled, SP_POW_COEF_INSTANT, SP_POW_COEF_AT_85, SP_POW_COEF_AT_180);
    }
    // Halving 30 down to 0.05 takes ten rounds, so the limit of 64 in the loop is only a backstop.
    float lo = 0, hi = header ? 20.0f : 30.0f, s = header ? 10.0f : 15.0f;
    const M3DXVector3 T{x, 0, z};
    for (int n = 0; n < 64; ++n) {
        M3DXVector3f vel = Scaled(dir, s);
        const int X = PhysicSimulation(vel, w, &T, -1, 1, false);
        // X is the travel of one frame in units, turned into metres per second: 1280 units are 0.5
        // m in 0.05 s, or 10 m/s. The value only counts as a speed when X is not negative.
        const float arrive = static_cast<float>(X) / 2560.0f / 0.05f;
        if ((X >= 0 && std::fabs(S - arrive) <= 0.5f) || hi - lo < 0.05f)
            break;
        // Too fast is arriving above S or flying over the target (-2 and below). A result of -1, a
        // ball that never got there, counts as too slow.
        Bisect(lo, hi, s, (X >= 0 && arrive > S) || X <= -2);
    }
    // At under 1.5 m the launch speed is fixed at 6 m/s, whatever the search found.
    if (ground && D < 1.5f)
        s = 6;
    v = Scaled(dir, s);
    w = s * static_cast<float>(V(PHYSIC_POW_TO_ANGULAR)) / 1000.0f;
    m_vRotation.y = m_iHeading;
}

// Like the short pass, but the arrival speed is matched to the receiver's sprint. The malus flag
// governs only the angle; the speed coefficient u applies either way.
void CFootBall::TroughPassPhysicSetup(int x, int z, M3DXVector3f& v, float& w, bool malus) {
    using namespace BallVar;
    const bool controlled = m_pKicker ? m_pFacts->IsBallControlled(m_pKicker) : true;
    const float angle = m_fPassFactor == 1.0f ? static_cast<float>(V(TP_MIN_ANGLE))
                                              : V(TP_MAX_ANGLE) + m_fPassFactor * (V(TP_MIN_ANGLE) - V(TP_MAX_ANGLE));
    float k = controlled ? 1.0f : Vp(TP_A_COEF_INSTANT);
    if (V(TP_ORIENTATION_MALUS))
        k = ApplyMalusToCoef(k, m_fOrientationMalus, TP_ANGLE_COEF_AT_85, TP_ANGLE_COEF_AT_180);
    M3DXVector3f dir = m_vDirM;
    rotateVectorAroundRightAxis(dir, malus ? angle * k : angle);
    NormaliseIfLong(dir);
    float u = controlled ? 1.0f : Vp(TP_POW_COEF_INSTANT);
    if (V(TP_ORIENTATION_MALUS))
        u = ApplyMalusToCoef(u, m_fOrientationMalus, TP_POW_COEF_AT_85, TP_POW_COEF_AT_180);
    const int fast = m_pPassTarget ? m_pFacts->FastSpeed(m_pPassTarget) : 0;
    // FastSpeed is in units per sample, as is the simulation's arrival step, so the two are
    // compared without conversion. With no receiver the goal is 0 and the search tends to the
    // slowest ball that still arrives.
    const int G = fx::Trunc(static_cast<float>(fast) * V(TP_SPEED_COEF) / 100.0f * u);
    float lo = 0, hi = 30, s = 15;
    const M3DXVector3 T{x, 0, z};
    for (int n = 0; n < 64; ++n) {
        M3DXVector3f vel = Scaled(dir, s);
        const int X = PhysicSimulation(vel, w, &T, -1, 1, false);
        if ((X >= 0 && std::abs(G - X) <= 16) || hi - lo < 0.05f)
            break;
        Bisect(lo, hi, s, (X >= 0 && X > G) || X <= -2);
    }
    v = Scaled(dir, s);
    w = s * static_cast<float>(V(PHYSIC_POW_TO_ANGULAR)) / 1000.0f;
    m_vRotation.y = m_iHeading;
}

// Searches for the speed at which the ball comes down to the target height at the target's
// distance. A gauge of 0 or more sets the angle by itself, without ability or malus; a negative
// one leaves it to the kicker's ability.
void CFootBall::LongPassPhysicSetup(int x, int z, M3DXVector3f& v, float& w, bool malus, int gauge) {
    using namespace BallVar;
    const bool controlled = m_pKicker ? m_pFacts->IsBallControlled(m_pKicker) : true;
    const bool header = m_vPos.y > 3840;
    float angle;
    if (gauge >= 0) {
        angle = V(CP_MIN_ANGLE) + (V(CP_MAX_ANGLE) - V(CP_MIN_ANGLE)) * static_cast<float>(gauge) / 100.0f;
    } else if (!header) {
        angle = m_fPassFactor == 1.0f ? static_cast<float>(V(LP_MIN_ANGLE))
                                      : V(LP_MAX_ANGLE) + m_fPassFactor * (V(LP_MIN_ANGLE) - V(LP_MAX_ANGLE));
        if (malus)
            angle *= ApplyMalusToCoef(controlled ? 1.0f : Vp(LP_ANGLE_COEF_INSTANT), m_fOrientationMalus,
                                      LP_ANGLE_COEF_AT_85, LP_ANGLE_COEF_AT_180);
    } else {
        angle = m_fHeadFactor == 1.0f ? static_cast<float>(V(LP_MIN_ANGLE))
                                      : V(LP_MAX_ANGLE) + m_fHeadFactor * (V(LP_MIN_ANGLE) - V(LP_MAX_ANGLE));
        angle = ShortPassAngleMalus(angle, true, -1, HD_ANGLE_COEF_AT_85, HD_ANGLE_COEF_AT_180);
        // This comes before m_vDirM is read, so the launch direction follows the scattered target.
        ApplyHeadAccuracy(x, z);
    }
    M3DXVector3f dir = m_vDirM;
    rotateVectorAroundRightAxis(dir, angle);
    NormaliseIfLong(dir);
    // A flat launch has no ballistic estimate: the search then starts in the middle of its bracket.
    const float horizontal = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    float s = 18;
    if (dir.y > 0 && horizontal > 0) {
        // The horizontal speed of a flight without air friction: with gravity 9.81, 40 m and a 45
        // degree launch it is about 14 m/s. It only starts the search, and is capped at 36 to stay
        // inside the bracket.
        const float e = std::sqrt(0.5f * V(PHYSIC_GRAVITY) / 100.0f * m_fDistance / (dir.y / horizontal));
        if (std::isfinite(e))
            s = e < 36 ? e : 36;
    }
    const float o = LongPassTargetHeight(gauge);
    float lo = 0, hi = 36;
    const M3DXVector3 T{x, fx::Trunc(o * 2560.0f), z};
    for (int n = 0; n < 64; ++n) {
        M3DXVector3f vel = Scaled(dir, s);
        const int X = PhysicSimulation(vel, w, &T, o, 1, false);
        // The error in metres, positive when the ball lands too far. A ball that fell short or
        // never came down gives -300, which drives the speed up.
        const float E = X == -1 ? -300.0f : static_cast<float>(X) / 2560.0f - m_fDistance;
        if (std::fabs(E) <= 0.05f || hi - lo < 0.05f)
            break;
        Bisect(lo, hi, s, E > 0);
    }
    v = Scaled(dir, s);
    w = s * static_cast<float>(V(PHYSIC_POW_TO_ANGULAR)) / 1000.0f;
    m_vRotation.y = m_iHeading;
}

// The height in metres a long pass aims to land at: by the passer's ability without a gauge (the
// registry's pair runs from the minimum's height down to the maximum's), by the receiver's height when
// an opponent marks the kicker, never below 0.
float CFootBall::LongPassTargetHeight(int gauge) const {
    using namespace BallVar;
    float o = 0;
    if (gauge < 0) {
        const int t = V(LP_STAT_MIN_FOR_HEIGHT);
        o = Vp(LP_HEIGHT_TGT_CM_MIN) +
            (Vp(LP_HEIGHT_TGT_CM_MAX) - Vp(LP_HEIGHT_TGT_CM_MIN)) * AbilityFactor(m_pFacts->Ability(m_pKicker, 9), t);
    } else if (m_pPassTarget && m_pTeamManager) {
        // One opponent within the limit of the kicker is enough. The ball is then aimed at 0.98 of
        // the receiver's height, so 1.76 m for a man of 180 cm; otherwise at the fixed height for
        // a ball not meant to be headed.
        bool marked = false;
        const M3DXVector3 kicker = m_pKicker ? m_pFacts->Position(m_pKicker) : m_vPos;
        const CTeam& opponents = m_pTeamManager->GetTeam(m_pPassTarget->GetTeamID() ^ 1);
        const float limit = static_cast<float>(V(CP_DEF_DIST_FOR_HEAD_M)) * 2560.0f;
        for (const CPlayer& p : opponents.m_players)
            if (HorizontalUnits(m_pFacts->Position(&p), kicker) <= limit)
                marked = true;
        o = marked ? 0.98f * static_cast<float>(m_pFacts->HeightCm(m_pPassTarget)) / 100.0f
                   : Vp(CP_HEIGHT_IF_NOT_HEAD_CM);
    }
    // A height of -1 would also switch PhysicSimulation out of its landing mode, so the clamp
    // keeps the long pass search working.
    if (o < 0)
        o = 0;
    return o;
}

// A shot works the other way round from a pass: its speed F is fixed first, from ability, run-up
// and body angle, and the search is for the launch angle that crosses the target's distance at
// height E. R gathers the aiming error in metres.
void CFootBall::PhysicsShoot(int x, int z, int gauge) {
    using namespace BallVar;
    // Must stay alive to the end of the method, so that the trials and the final recorded path run
    // under the same shot physics.
    CPhysicOverride override;
    PhysicSetup(x, z, -1, -1, -1);
    const int behavior = m_pKicker ? m_pFacts->Behavior(m_pKicker) : -1;
    const bool header = behavior == 125 || (behavior >= 93 && behavior <= 99);
    const bool controlled = m_pKicker ? m_pFacts->IsBallControlled(m_pKicker) : true;
    const int d = PhysicGetOrientationDifference();
    float P = 1, R = 0, I = 0;
    switch (ShootOrientationPair(d)) {
    case 175:
        P = Vp(header ? HS_POWER_MALUS_AT_175 : SH_POWER_MALUS_AT_175);
        R = Vp(header ? HS_ACCURACY_MALUS_AT_175 : SH_ACCURACY_MALUS_AT_175);
        break;
    case 135:
        P = Vp(header ? HS_POWER_MALUS_AT_135 : SH_POWER_MALUS_AT_135);
        R = Vp(header ? HS_ACCURACY_MALUS_AT_135 : SH_ACCURACY_MALUS_AT_135);
        break;
    case 85:
        P = Vp(header ? HS_POWER_MALUS_AT_85 : SH_POWER_MALUS_AT_85);
        R = Vp(header ? HS_ACCURACY_MALUS_AT_85 : SH_ACCURACY_MALUS_AT_85);
        break;
    default:
        break;
    }
    // Power factors are turned into differences from 1 and added up in F: -0.2 for the angle, 0.1
    // for ability and 0.05 for the run-up give 0.95 of the reference power.
    P -= 1;
    if (!header) {
        const float dmin = static_cast<float>(V(SH_DMIN_METER)), dmax = static_cast<float>(V(SH_DMAX_METER));
        // Nearer than dmin distance adds no error, and beyond dmax it grows no further. Equal
        // limits would divide by zero.
        if (m_fDistance >= dmin && dmax != dmin) {
            const float dd = m_fDistance < dmax ? m_fDistance : dmax;
            R += Vp(SH_ACCURACY_AT_DMIN_CM) +
                 (Vp(SH_ACCURACY_AT_DMAX_CM) - Vp(SH_ACCURACY_AT_DMIN_CM)) * (dd - dmin) / (dmax - dmin);
        }
        if (!controlled) {
            R += Vp(SH_ACCURACY_MALUS_INSTANT);
            I = Vp(SH_POWER_MALUS_INSTANT) - 1;
        }
    }
    const int accMin = header ? HS_ACCURACY_MIN_CM : SH_ACCURACY_MIN_CM;
    const int accMax = header ? HS_ACCURACY_MAX_CM : SH_ACCURACY_MAX_CM;
    R += Vp(accMin) + (Vp(accMax) - Vp(accMin)) * AbilityFactor(m_pFacts->Ability(m_pKicker, 14),
                                                                V(header ? HS_STAT_FINISH_MIN : SH_STAT_FINISH_MIN));
    const int pMin = header ? HS_POWER_COEF_MIN : SH_POWER_COEF_MIN;
    const int pMax = header ? HS_POWER_COEF_MAX : SH_POWER_COEF_MAX;
    const float Q =
        Vp(pMin) +
        (Vp(pMax) - Vp(pMin)) * (header ? AbilityFactor(m_pFacts->Ability(m_pKicker, 10), V(HS_STAT_HEAD_MIN))
                                        : AbilityFactor(m_pFacts->Ability(m_pKicker, 0), V(SH_STAT_ATTACK_MIN))) -
        1;
    float K = 0;
    // The run-up counts only below 135 degrees. With a coefficient of 1.2 at speed 1000, a speed
    // of 500 adds 0.1.
    if (d < 24576 && m_pKicker)
        K = (Vp(header ? HS_POW_COEF_AT_SPD_1000 : SH_POW_COEF_AT_SPD_1000) - 1) *
            static_cast<float>(fx::Trunc(m_pFacts->Speed(m_pKicker))) / 1000.0f;
    const float F = header ? Vp(HS_REF_POWER) * (1 + Q + K + P) : Vp(SH_REF_POWER) * (1 + Q + K + P + I);
    const float E = header ? PhysicsShootSetupTargetHeight(gauge, HS_PBAR_MIN_HEIGHT_CM, HS_PBAR_MAX_HEIGHT_CM)
                           : PhysicsShootSetupTargetHeight(gauge, SH_PBAR_MIN_HEIGHT_CM, SH_PBAR_MAX_HEIGHT_CM);

    const int side = m_pKicker ? m_pFacts->ShootSide(m_pKicker) : 0;
    float e;
    // Without an aimed side the error falls on either side of the target. With one, only its size
    // is random and its sign follows the chosen side, which is mirrored by the direction the team
    // attacks.
    if (side == 0) {
        e = static_cast<float>(Math::Random(0, 200) - 100) / 100.0f;
    } else {
        e = static_cast<float>(Math::Random(0, 100)) / 100.0f;
        const bool towardPositive =
            m_pKicker && m_pTeamManager && m_pTeamManager->GetTeam(m_pKicker->GetTeamID()).m_attackDirection != 0;
        const bool positive = towardPositive ? side == 1 : side == -1;
        if (!positive)
            e = -e;
    }
    z += fx::Trunc(e * R * 2560.0f);
    // The target has moved along z, so direction, distance and heading are worked out again. The
    // power and accuracy terms keep the body angle of the original aim.
    PhysicSetup(x, z, -1, -1, -1);

    float angle;
    if (header) {
        angle = std::atan2(E - m_vPos.y / 2560.0f, m_fDistance);
        if (angle > kPi)
            angle = -(2 * kPi - angle);
    } else {
        angle = 1.25f * std::atan2(E, m_fDistance);
    }
    M3DXVector3f dir = m_vDirM;
    // A weak shot along the ground leaves at a fixed 1 degree, with no search.
    if (!header && gauge < V(SH_GROUND_SHOOT_LIMIT)) {
        rotateVectorAroundRightAxis(dir, 1.0f);
    } else {
        float lo = header ? -kPi / 4 : 0.0f, hi = kPi / 8;
        const M3DXVector3 T{x, 0, z};
        for (int n = 0; n < 64; ++n) {
            // The rotation changes dir in place, so every trial starts again from the flat
            // direction.
            dir = m_vDirM;
            rotateVectorAroundRightAxis(dir, angle * 180.0f / kPi);
            M3DXVector3f vel = Scaled(dir, F);
            const int X = PhysicSimulation(vel, 0, &T, E, 1, true);
            // Within 512 units, 0.2 m, of the wanted height is good enough; otherwise the search
            // stops once the bracket is narrower than 0.01 degree.
            if ((X != -1 && std::abs(X) <= 512) || hi - lo < 0.00017453294f)
                break;
            Bisect(lo, hi, angle, X >= 0);
        }
    }
    m_vRotation.y = m_iHeading;
    M3DXVector3f vel = Scaled(dir, F);
    // Run without a target, so that no arrival test cuts the path and the whole flight is
    // recorded, now with its spin.
    PhysicSimulation(vel, F * static_cast<float>(V(PHYSIC_POW_TO_ANGULAR)) / 1000.0f, nullptr, -1, 1, false);
}
