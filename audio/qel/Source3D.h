// The 3-D source model: the listener, the scene-wide settings and one voice's placement, and the four
// numbers the mixer takes from them once per voice and block (distance gain, cone gain, pan, Doppler).
// Used by the mixer's voices; the formulas are pure functions, so tests call them directly.
#pragma once

namespace qel {

// Position, velocity, "at" (forward) and "up" of the listener, in that order.
struct ListenerParameters {
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float at[3] = {0, 0, -1};
    float up[3] = {0, 1, 0};
};

// Distance models of Qel3DGeneralParameters::distanceModel (0 and unknown values: no attenuation).
enum QelDistanceModel {
    kQelDistanceNone = 0,
    kQelInverseDistance = 1,
    kQelInverseDistanceClamped = 2,
    kQelLinearDistance = 3,
    kQelLinearDistanceClamped = 4,
    kQelExponentDistance = 5,
    kQelExponentDistanceClamped = 6,
};

struct Qel3DGeneralParameters {
    float dopplerFactor = 1.0f;
    float speedOfSound = 343.3f;
    int distanceModel = kQelInverseDistanceClamped;
};

// Ids of a voice's 3-D parameters (Set3DParameter); 7 is not supported by a voice.
enum Qel3DParameter {
    kQel3DRelative = 0,
    kQel3DMaxDistance = 1,
    kQel3DReferenceDistance = 2,
    kQel3DRolloff = 3,
    kQel3DInnerCone = 4,
    kQel3DOuterCone = 5,
    kQel3DOuterConeGain = 6,
    kQel3DPosition = 8,
    kQel3DVelocity = 9,
    kQel3DDirection = 10,
};

// What every voice of one driver reads during a mixing pass: copied from the driver's own settings at
// the start of the pass.
struct S3DScene {
    ListenerParameters listener;
    int distanceModel = kQelInverseDistanceClamped;
    float dopplerFactor = 1.0f;
    // The speed of sound divided by the Doppler factor when the factor is above 0.
    float alteredSpeedOfSound = 343.3f;

    // Takes the listener and the general settings; values that are not finite read as the defaults.
    void Set(const ListenerParameters& listener, const Qel3DGeneralParameters& general);
};

// One voice's placement. Angles in degrees; velocities in position units per second.
struct S3DSource {
    int relativeToListener = 0;
    float maxDistance = 3.402823466e+38f;
    float referenceDistance = 1.0f;
    float rolloffFactor = 1.0f;
    float innerConeAngle = 360.0f;
    float outerConeAngle = 360.0f;
    float outerConeGain = 0.0f;
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float direction[3] = {0, 0, 0};
};

// The four results, each in 14-bit fixed point (16384 is 1.0), truncated toward zero. A position or
// velocity that is not finite reads as the listener's, a direction as none, and a scalar as its
// default, so every result is finite; gains stay within 0..65535.
int Qel3DDistanceGain(const S3DSource& source, const S3DScene& scene);
int Qel3DDirectionalGain(const S3DSource& source, const S3DScene& scene);
void Qel3DStereoPanning(const S3DSource& source, const S3DScene& scene, int* left, int* right);
int Qel3DDopplerPitch(const S3DSource& source, const S3DScene& scene);

} // namespace qel
