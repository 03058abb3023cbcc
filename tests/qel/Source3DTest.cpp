// The 3-D source model: distance models, the sound cone, the pan pair and the Doppler factor as one
// table of placements, with the values that are not finite and the listener standing on the source.
#include "audio/qel/Source3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace qel;

namespace {

// Checks the integer gains and pitch that the source functions return, in a fixed-point scale
// where 16384 stands for 1.0. Each table row starts from a default source, listener and general
// parameters, and its own function changes just what the placement needs. The test then builds an
// S3DScene from the listener and general parameters, and the Result value selects which function
// Evaluate calls with the source and that scene. The two pan values come out of one call, so left
// and right are separate results and each row checks a single number.
enum class Result { kDistance, kCone, kDoppler, kLeft, kRight };

int Evaluate(Result what, const S3DSource& source, const S3DScene& scene) {
    // Both start at -1 because 0 is a legitimate pan value: an output that was left unwritten
    // would otherwise pass the row that expects a silent left side.
    int left = -1, right = -1;
    switch (what) {
    case Result::kDistance:
        return Qel3DDistanceGain(source, scene);
    case Result::kCone:
        return Qel3DDirectionalGain(source, scene);
    case Result::kDoppler:
        return Qel3DDopplerPitch(source, scene);
    case Result::kLeft:
        Qel3DStereoPanning(source, scene, &left, &right);
        return left;
    case Result::kRight:
        Qel3DStereoPanning(source, scene, &left, &right);
        return right;
    }
    // Reached only by a value outside the enum; no row accepts -1, so such a row would fail.
    return -1;
}

// The caller's array must have room for three floats; positions, velocities and orientation
// vectors all go through here.
void At(float* v, float x, float y, float z) {
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

struct Case {
    const char* name;
    // A std::function rather than a plain function pointer, because some rows capture rad, nan or
    // inf.
    std::function<void(S3DSource&, ListenerParameters&, Qel3DGeneralParameters&)> place;
    Result what;
    int expected;
    // 0 demands the exact integer, which also pins the rounding: 3276.8 must come out as 3276. Two
    // rows allow 1, where float rounding may move the result across an integer.
    int tolerance;
};

} // namespace

TEST(Source3D, FormulasGiveTheFixedPointValuesOfEachPlacement) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 67.5 degrees lies midway between the half-angles of the cone row that uses it: 90 / 2 = 45
    // and 180 / 2 = 90.
    const double rad = 67.5 * 3.14159265358979323846 / 180.0;
    const Case cases[] = {
        {"clamped inverse, reference 10^6, source on the listener",
         [](S3DSource& s, ListenerParameters& l, Qel3DGeneralParameters&) {
             // The distance is 0, but the clamped model raises it to the reference distance, where
             // the gain is exactly 1.
             s.referenceDistance = 1e6f;
             At(l.position, 3, 4, 5);
             At(s.position, 3, 4, 5);
         },
         Result::kDistance, 16384, 0},
        {"clamped inverse at d = 5 (ref 1, max 10)",
         [](S3DSource& s, ListenerParameters&, Qel3DGeneralParameters&) {
             // 1 / (1 + (5 - 1)) = 0.2, and 0.2 * 16384 = 3276.8, cut to 3276.
             s.maxDistance = 10;
             At(s.position, 0, 0, -5);
         },
         Result::kDistance, 3276, 0},
        {"clamped inverse at d = 20 counts as d = 10",
         [](S3DSource& s, ListenerParameters&, Qel3DGeneralParameters&) {
             s.maxDistance = 10;
             At(s.position, 0, 20, 0);
         },
         Result::kDistance, 1638, 0},
        {"plain inverse beyond the maximum keeps falling",
         [](S3DSource& s, ListenerParameters&, Qel3DGeneralParameters& g) {
             // Without the clamp the maximum has no effect: 16384 / 20 = 819.2, half of what the
             // clamped row above gets.
             g.distanceModel = kQelInverseDistance;
             s.maxDistance = 10;
             At(s.position, 0, 20, 0);
         },
         Result::kDistance, 819, 0},
        {"linear nearer than the reference goes above unity",
         [](S3DSource& s, ListenerParameters&, Qel3DGeneralParameters& g) {
             // The source stays at distance 0, so 1 - (0 - 1) / (11 - 1) = 1.1, and 1.1 * 16384 =
             // 18022.4. The plain linear model must not cap this at unity.
             g.distanceModel = kQelLinearDistance;
             s.maxDistance = 11;
         },
         Result::kDistance, 18022, 0},
        {"clamped exponent at d = 20 (max 10)",
         [](S3DSource& s, ListenerParameters&, Qel3DGeneralParameters& g) {
             // The distance is clamped to 10, and (10 / 1) to the power -1 is 0.1, the same gain
             // as the clamped inverse at its maximum.
             g.distanceModel = kQelExponentDistanceClamped;
             s.maxDistance = 10;
             At(s.position, 20, 0, 0);
         },
         Result::kDistance, 1638, 0},
        {"exponent at distance 0 is unity, not a division by zero",
         [](S3DSource&, ListenerParameters&, Qel3DGeneralParameters& g) { g.distanceModel = kQelExponentDistance; },
         Result::kDistance, 16384, 0},
        {"cone half-way between inner and outer",
         [rad](S3DSource& s, ListenerParameters& l, Qel3DGeneralParameters&) {
             // Cone angles are full widths. Half-way between the edges the gain is half-way too:
             // (1 + 0.25) / 2 = 0.625, and 0.625 * 16384 = 10240.
             s.innerConeAngle = 90;
             s.outerConeAngle = 180;
             s.outerConeGain = 0.25f;
             At(s.direction, 1, 0, 0);
             At(l.position, static_cast<float>(10 * std::cos(rad)), static_cast<float>(10 * std::sin(rad)), 0);
         },
         Result::kCone, 10240, 1},
        {"behind the source: the outer gain",
         [](S3DSource& s, ListenerParameters& l, Qel3DGeneralParameters&) {
             s.innerConeAngle = 90;
             s.outerConeAngle = 180;
             s.outerConeGain = 0.25f;
             At(s.direction, 1, 0, 0);
             At(l.position, -10, 0, 0);
         },
         Result::kCone, 4096, 0},
        {"cone with the listener on the source",
         [](S3DSource& s, ListenerParameters&, Qel3DGeneralParameters&) {
             // With both at the origin there is no direction to measure an angle from, so the cone
             // must not attenuate.
             s.innerConeAngle = 90;
             s.outerConeAngle = 180;
             At(s.direction, 1, 0, 0);
         },
         Result::kCone, 16384, 0},
        {"Doppler of a source approaching at a tenth of the speed of sound",
         [](S3DSource& s, ListenerParameters&, Qel3DGeneralParameters&) {
             // The source is ahead at -z and moves along +z towards the listener: 343.3 / (343.3 -
             // 34.33) = 1.111, times 16384 is 18204.4.
             At(s.position, 0, 0, -10);
             At(s.velocity, 0, 0, 34.33f);
         },
         Result::kDoppler, 18204, 1},
        {"Doppler at the speed of sound",
         [](S3DSource& s, ListenerParameters&, Qel3DGeneralParameters&) {
             // Here the divisor 343.3 - 343.3 is zero, and the next row makes it negative; both
             // must give an unshifted pitch.
             At(s.position, 0, 0, -10);
             At(s.velocity, 0, 0, 343.3f);
         },
         Result::kDoppler, 16384, 0},
        {"Doppler above the speed of sound",
         [](S3DSource& s, ListenerParameters&, Qel3DGeneralParameters&) {
             At(s.position, 0, 0, -10);
             At(s.velocity, 0, 0, 500);
         },
         Result::kDoppler, 16384, 0},
        {"Doppler above 2.9 is held at 2.9",
         [](S3DSource& s, ListenerParameters&, Qel3DGeneralParameters&) {
             // 1 / (1 - 0.7) = 3.33 is over the limit, so the result is 2.9 * 16384 = 47513.6, cut
             // to 47513.
             At(s.position, 0, 0, -10);
             At(s.velocity, 0, 0, 0.7f * 343.3f);
         },
         Result::kDoppler, 47513, 0},
        {"Doppler of a listener fleeing faster than sound is held at 0.001",
         [](S3DSource& s, ListenerParameters& l, Qel3DGeneralParameters&) {
             // The listener moves away from the source at 400, so the plain ratio (343.3 - 400) /
             // 343.3 is negative; the floor gives 0.001 * 16384 = 16.4, cut to 16.
             At(s.position, 0, 0, -10);
             At(l.velocity, 0, 0, 400);
         },
         Result::kDoppler, 16, 0},
        {"relative source at (1, 0, 0): left", [](S3DSource& s, ListenerParameters&, Qel3DGeneralParameters&) {
             s.relativeToListener = 1;
             At(s.position, 1, 0, 0);
         },
         Result::kLeft, 0, 0},
        {"relative source at (1, 0, 0): right", [](S3DSource& s, ListenerParameters&, Qel3DGeneralParameters&) {
             s.relativeToListener = 1;
             At(s.position, 1, 0, 0);
         },
         Result::kRight, 16384, 0},
        {"straight ahead pans to the centre",
         [](S3DSource& s, ListenerParameters&, Qel3DGeneralParameters&) { At(s.position, 0, 0, -3); }, Result::kLeft,
         11585, 0},
        {"a listener turned round hears a source on its right on its left",
         [](S3DSource& s, ListenerParameters& l, Qel3DGeneralParameters&) {
             // Facing +z instead of -z, with up unchanged, turns the listener's right side to -x,
             // so a source at +x is fully on the left.
             At(s.position, 5, 0, 0);
             At(l.at, 0, 0, 1);
         },
         Result::kLeft, 16384, 0},
        {"on the listener: centred", [](S3DSource&, ListenerParameters&, Qel3DGeneralParameters&) {}, Result::kRight,
         11585, 0},
        // Values that are not finite: the results stay finite and sensible.
        {"NaN position reads as the listener's",
         [nan](S3DSource& s, ListenerParameters& l, Qel3DGeneralParameters&) {
             // The listener stands away from the origin on purpose: a NaN read as world zero would
             // give distance 7 and a gain of about 2340, not unity.
             At(l.position, 7, 0, 0);
             At(s.position, nan, 0, 0);
             s.maxDistance = 10;
         },
         Result::kDistance, 16384, 0},
        {"NaN position pans to the centre",
         [nan](S3DSource& s, ListenerParameters&, Qel3DGeneralParameters&) { At(s.position, 0, nan, 0); },
         Result::kLeft, 11585, 0},
        {"infinite velocity: no Doppler shift",
         [inf](S3DSource& s, ListenerParameters&, Qel3DGeneralParameters&) {
             At(s.position, 0, 0, -10);
             At(s.velocity, 0, 0, inf);
         },
         Result::kDoppler, 16384, 0},
        {"NaN rolloff reads as 1",
         [nan](S3DSource& s, ListenerParameters&, Qel3DGeneralParameters&) {
             s.rolloffFactor = nan;
             s.maxDistance = 10;
             At(s.position, 0, 0, -5);
         },
         Result::kDistance, 3276, 0},
        {"NaN listener orientation reads as the default",
         [nan](S3DSource& s, ListenerParameters& l, Qel3DGeneralParameters&) {
             At(s.position, 5, 0, 0);
             At(l.up, nan, nan, nan);
         },
         Result::kRight, 16384, 0},
        {"NaN cone direction: no cone",
         [nan](S3DSource& s, ListenerParameters& l, Qel3DGeneralParameters&) {
             // One NaN component must switch the whole cone off. Replacing it by 0 would leave the
             // axis at (0, 1, 0), with the listener 90 degrees off it and far outside the outer
             // cone.
             s.innerConeAngle = 10;
             s.outerConeAngle = 20;
             At(s.direction, nan, 1, 0);
             At(l.position, -10, 0, 0);
         },
         Result::kCone, 16384, 0},
        {"an overflowing distance with rolloff 0 stays unity",
         [](S3DSource& s, ListenerParameters&, Qel3DGeneralParameters& g) {
             // The distance, about 4.2e38, is beyond the float range. Infinity times a rolloff of
             // 0 is NaN in plain arithmetic, so the result has to be guarded.
             g.distanceModel = kQelInverseDistance;
             s.rolloffFactor = 0;
             At(s.position, 3e38f, 3e38f, 0);
         },
         Result::kDistance, 16384, 0},
    };
    for (const Case& c : cases) {
        // Fresh objects for each row, so no placement leaks into the next one.
        S3DSource source;
        ListenerParameters listener;
        Qel3DGeneralParameters general;
        c.place(source, listener, general);
        S3DScene scene;
        // Set has to follow place, because it is handed the listener and general parameters that
        // place has just changed.
        scene.Set(listener, general);
        EXPECT_NEAR(Evaluate(c.what, source, scene), c.expected, c.tolerance) << c.name;
    }
}
