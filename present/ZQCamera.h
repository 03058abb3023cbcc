// The match camera as the game object holds it: its play style, its orbit, eye and look-at. The
// camera's modes and motion belong to the match presentation, which is not built yet.
#pragma once

#include "engine/math/Vector.h"

class CZQCamera {
public:
    static constexpr int kSideView = 8;
    // Cleared state, play style 4, mode stack holding mode 1.
    CZQCamera() = default;

    // The eye and the look-at in world units (display units times 16).
    M3DXVector3 GetEyePos() const { return {m_eye.x * 16, m_eye.y * 16, m_eye.z * 16}; }
    M3DXVector3 GetLookAtPos() const { return {m_lookAt.x * 16, m_lookAt.y * 16, m_lookAt.z * 16}; }

    int m_playStyle = 4;
    int m_modeStack[8] = {1};
    int m_modeDepth = 1;
    // Orbit of the eye about the look-at: distance in display units (160 to the metre), elevation
    // and azimuth as 16-bit angles (65536 to the turn).
    int m_orbitDistance = 0;
    int m_orbitElevation = 0;
    int m_orbitAzimuth = 0;
    // Display units.
    M3DXVector3 m_eye{0, 0, 0};
    M3DXVector3 m_lookAt{0, 0, 0};
};
