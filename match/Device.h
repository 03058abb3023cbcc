// The match's set-up object as the game side reads it: play mode, training flag and AI type.
// Setting up a match belongs to the simulation, which is not built yet.
#pragma once

class CDevice {
public:
    // 0 in ordinary matches; 2 while the computer plays both sides (its speed then applies).
    int m_playMode = 0;
    unsigned char m_bTraining = 0;
    int m_difficulty = 0;
    int m_aiType = 0;
    // The match's AI type; 5 for a training session.
    int GetAIType() const { return m_aiType; }
};
