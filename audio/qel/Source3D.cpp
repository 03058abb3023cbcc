// The 3-D source model's formulas: distance models, sound cone, constant-power pan and Doppler shift,
// in 14-bit fixed point. Used by the mixer's voices once per block.
#include "audio/qel/Source3D.h"

#include <cmath>

namespace qel {

namespace {

constexpr double kSource3DUnity = 16384.0;
// Just under four times unity, so a gain fits in 16 unsigned bits.
constexpr int kLargestGain = 65535;
constexpr double kPi = 3.14159265358979323846;

struct Vec {
    double x = 0, y = 0, z = 0;
};

Vec Sub(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(const Vec& a) { return std::sqrt(Dot(a, a)); }
bool Finite(const Vec& a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }
Vec Read(const float v[3]) { return {v[0], v[1], v[2]}; }
float FiniteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// A fixed-point gain from a factor: truncated toward zero, within 0..kLargestGain; a factor that is
// not finite (an overflowed distance times a rolloff of 0) counts as unity.
int ToGain(double factor) {
    if (!std::isfinite(factor))
        return static_cast<int>(kSource3DUnity);
    const double fixed = factor * kSource3DUnity;
    if (fixed <= 0)
        return 0;
    // The limit is tested on the double, before the cast, because converting a value too large for
    // int is undefined.
    return fixed >= kLargestGain ? kLargestGain : static_cast<int>(fixed);
}

// Where the voice is, as the formulas see it: Δ (the listener to the source) and the vector from the
// source to the listener; a position that is not finite reads as the listener's own.
struct Placement {
    Vec delta;
    Vec toListener;
    Vec listenerVelocity;
    Vec velocity;
};

// Turns a voice's position and velocity into the vectors the four formulas share, so that they all
// treat relative voices and non-finite input alike.
Placement Place(const S3DSource& source, const S3DScene& scene) {
    Placement p;
    Vec position = Read(source.position);
    Vec velocity = Read(source.velocity);
    // A relative position is already an offset from the listener, so it is the delta itself.
    // listenerVelocity stays zero, and the scene's listener is not read.
    if (source.relativeToListener) {
        if (!Finite(position))
            position = {};
        p.delta = position;
        p.toListener = {-position.x, -position.y, -position.z};
        p.velocity = Finite(velocity) ? velocity : Vec{};
        return p;
    }
    const Vec listener = Read(scene.listener.position);
    p.listenerVelocity = Read(scene.listener.velocity);
    if (!Finite(position))
        position = listener;
    p.delta = Sub(position, listener);
    p.toListener = Sub(listener, position);
    // Borrowing the listener's velocity means no relative motion, so a broken velocity leaves the
    // pitch unshifted.
    p.velocity = Finite(velocity) ? velocity : p.listenerVelocity;
    return p;
}

} // namespace

void S3DScene::Set(const ListenerParameters& from, const Qel3DGeneralParameters& general) {
    const ListenerParameters defaults;
    for (int i = 0; i < 3; ++i) {
        listener.position[i] = FiniteOr(from.position[i], defaults.position[i]);
        listener.velocity[i] = FiniteOr(from.velocity[i], defaults.velocity[i]);
        listener.at[i] = FiniteOr(from.at[i], defaults.at[i]);
        listener.up[i] = FiniteOr(from.up[i], defaults.up[i]);
    }
    const Qel3DGeneralParameters fallback;
    dopplerFactor = FiniteOr(general.dopplerFactor, fallback.dopplerFactor);
    const float speed = FiniteOr(general.speedOfSound, fallback.speedOfSound);
    distanceModel = general.distanceModel;
    // A larger factor lowers the effective speed and so strengthens the shift: 343.3 with a factor
    // of 2 gives 171.65. A factor of 0 or less leaves the speed undivided, and Qel3DDopplerPitch
    // then skips the shift.
    alteredSpeedOfSound = dopplerFactor > 0 ? speed / dopplerFactor : speed;
    // Dividing by a tiny factor can overflow even when both inputs are finite.
    if (!std::isfinite(alteredSpeedOfSound))
        alteredSpeedOfSound = fallback.speedOfSound;
}

int Qel3DDistanceGain(const S3DSource& source, const S3DScene& scene) {
    const S3DSource defaults;
    const double d = Length(Place(source, scene).delta);
    const double ref = FiniteOr(source.referenceDistance, defaults.referenceDistance);
    const double max = FiniteOr(source.maxDistance, defaults.maxDistance);
    const double rolloff = FiniteOr(source.rolloffFactor, defaults.rolloffFactor);
    // The clamped models use dc and the others the raw d. The reference is tested first, so a
    // distance below it reads as the reference even if the maximum is smaller still.
    const double dc = d < ref ? ref : std::fmin(d, max);
    double gain = 1.0;
    switch (scene.distanceModel) {
    case kQelInverseDistance:
    case kQelInverseDistanceClamped: {
        // With reference 1, rolloff 1 and distance 4 the gain is 1 / (1 + 3) = 0.25, or 4096.
        // Unclamped at 0.5 it is 1 / 0.5 = 2, or 32768. A steep rolloff close to the source can
        // bring the divisor to 0 or below, which counts as unity.
        const double divisor = ref + rolloff * ((scene.distanceModel == kQelInverseDistance ? d : dc) - ref);
        gain = divisor > 0 ? ref / divisor : 1.0;
        break;
    }
    case kQelLinearDistance:
    case kQelLinearDistanceClamped:
        // With reference 1, maximum 11, rolloff 1 and distance 6 the gain is 1 - 5 / 10 = 0.5, or
        // 8192. An empty range between reference and maximum keeps the gain at 1 and avoids
        // dividing by 0.
        if (max - ref > 0)
            gain = std::fmax(0.0, 1.0 - rolloff * ((scene.distanceModel == kQelLinearDistance ? d : dc) - ref) / (max - ref));
        break;
    case kQelExponentDistance:
    case kQelExponentDistanceClamped: {
        const double at = scene.distanceModel == kQelExponentDistance ? d : dc;
        // At distance 0 the unclamped model has no value: the voice is as loud as at its reference.
        if (rolloff > 0 && ref > 0 && at > 0)
            gain = std::pow(at / ref, -rolloff);
        break;
    }
    default:
        break;
    }
    return ToGain(gain);
}

int Qel3DDirectionalGain(const S3DSource& source, const S3DScene& scene) {
    const S3DSource defaults;
    const double inner = FiniteOr(source.innerConeAngle, defaults.innerConeAngle);
    const double outer = FiniteOr(source.outerConeAngle, defaults.outerConeAngle);
    const double outerGain = FiniteOr(source.outerConeGain, defaults.outerConeGain);
    const Vec direction = Read(source.direction);
    // A full inner cone is the default and sounds equally loud in all directions, so the angle
    // need not be worked out.
    if (inner >= 360 || !Finite(direction))
        return static_cast<int>(kSource3DUnity);
    const Vec v = Place(source, scene).toListener;
    const double lengths = Dot(v, v) * Dot(direction, direction);
    // No direction, or the listener on the source itself: no cone to be outside of.
    if (!(lengths > 0) || !std::isfinite(lengths))
        return static_cast<int>(kSource3DUnity);
    const double along = Dot(v, direction);
    // The squared cosine is the squared dot product over both squared lengths, which takes one
    // root for both vectors. Squaring loses the sign, so this yields 0 to 90 degrees and the next
    // step mirrors it for a listener behind the source: a cosine of -0.5 gives 60 here, then 120.
    double angle = std::acos(std::fmin(1.0, std::sqrt(along * along / lengths))) * 180.0 / kPi;
    if (along < 0)
        angle = 180.0 - angle;
    // Cone angles are full widths, while the angle is measured from the axis, hence the halves.
    const double halfInner = inner * 0.5, halfOuter = outer * 0.5;
    if (angle <= halfInner)
        return static_cast<int>(kSource3DUnity);
    if (angle >= halfOuter)
        return ToGain(outerGain);
    if (halfOuter - halfInner <= 0)
        return static_cast<int>(kSource3DUnity);
    // Blends from unity at the inner edge to outerGain at the outer one. With cones of 60 and 120
    // degrees, an outer gain of 0.5 and an angle of 45, it is (15 + 0.5 * 15) / 30 = 0.75, or
    // 12288.
    return ToGain(((halfOuter - angle) + outerGain * (angle - halfInner)) / (halfOuter - halfInner));
}

void Qel3DStereoPanning(const S3DSource& source, const S3DScene& scene, int* left, int* right) {
    const Vec delta = Place(source, scene).delta;
    const double distance = Length(delta);
    // The sine of the angle off to the right: -1 is full left, 1 full right. It stays 0, the
    // centre, when there is no distance or no usable right axis.
    double a = 0;
    if (source.relativeToListener) {
        if (distance > 0 && std::isfinite(distance))
            a = delta.x / distance;
    } else {
        // Forward cross up points to the listener's right: the default vectors give (1, 0, 0). A
        // relative voice takes its x as that axis directly.
        const Vec r = Cross(Read(scene.listener.at), Read(scene.listener.up));
        const double rLength = Length(r);
        if (distance > 0 && rLength > 0 && std::isfinite(distance) && std::isfinite(rLength))
            a = Dot(delta, r) / (distance * rLength);
    }
    // Rounding can push the ratio slightly past 1, which would put a negative number under the
    // root.
    a = std::fmax(-1.0, std::fmin(1.0, a));
    // The squares of both sides add up to 1, so the power stays constant across the pan. In the
    // centre each side is 0.7071, or 11585; at full right they are 16384 and 0.
    const double r = std::sqrt((a + 1) * 0.5);
    const double l = std::sqrt(std::fmax(0.0, 1 - r * r));
    if (left)
        *left = static_cast<int>(l * kSource3DUnity);
    if (right)
        *right = static_cast<int>(r * kSource3DUnity);
}

int Qel3DDopplerPitch(const S3DSource& source, const S3DScene& scene) {
    if (!(scene.dopplerFactor > 0))
        return static_cast<int>(kSource3DUnity);
    const Placement p = Place(source, scene);
    // The speed of sound is multiplied by the distance because the dot products below carry that
    // factor too. It cancels in the quotient, so no vector has to be normalised.
    const double c = Length(p.toListener) * scene.alteredSpeedOfSound;
    // Positive when the listener moves away from the source. Capped at c so that the numerator
    // cannot turn negative.
    const double vL = source.relativeToListener ? 0.0 : std::fmin(Dot(p.toListener, p.listenerVelocity), c);
    const double vS = Dot(p.toListener, p.velocity);
    // Covers a source on top of the listener, where c is 0, and a source approaching at or above
    // the effective speed of sound, where the quotient has no meaning.
    if (!(c - vS > 0) || !std::isfinite(c - vS) || !std::isfinite(vL))
        return static_cast<int>(kSource3DUnity);
    // With an effective speed of 300, a still listener and a source approaching at 100, this is
    // 300 / 200 = 1.5, or 24576.
    const double f = (c - vL) / (c - vS);
    // The result is held between 2.9 and 0.001 times unity, which truncate to 47513 and 16, so the
    // pitch never reaches 0.
    if (f > 2.9)
        return 47513;
    if (!(f >= 0.001))
        return 16;
    return static_cast<int>(f * kSource3DUnity);
}

} // namespace qel
