// The match camera as the game object holds it: its play style. The camera's modes and motion
// belong to the match presentation, which is not built yet.
#pragma once

class CZQCamera {
public:
    static constexpr int kSideView = 8;
    // Cleared state, play style 4, mode stack holding mode 1.
    CZQCamera() = default;
    int m_playStyle = 4;
    int m_modeStack[8] = {1};
    int m_modeDepth = 1;
};
