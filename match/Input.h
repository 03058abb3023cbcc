// The match's input objects as the key pad and the on-screen controls use them: one per user,
// each with its stored direction angle. Reading keys into actions belongs to the match input,
// which is not built yet.
#pragma once

class CInput {
public:
    // Stores the angle (65536 to the turn) truncated toward zero to a multiple of 1024.
    void SetDegree(int angle) { m_iDegree = angle / 1024 * 1024; }
    // The stored angle; -1 while none is set.
    int m_iDegree = -1;
};

class CInputManager {
public:
    static constexpr int kMaxInputs = 2;

    // count inputs, at most kMaxInputs.
    explicit CInputManager(int count) : m_count(count < 0 ? 0 : count > kMaxInputs ? kMaxInputs : count) {}
    // The input of user index; null when index is negative or not below the number of inputs.
    CInput* GetInput(int index) { return index >= 0 && index < m_count ? &m_inputs[index] : nullptr; }
    // Drops the inputs of players who left a multiplayer match. Inputs are not bound to players
    // yet, so there is nothing to drop.
    void ReAllocInputManagerByUserValidState() {}

private:
    int m_count;
    CInput m_inputs[kMaxInputs];
};
