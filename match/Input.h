// The match's input objects as the key pad and the on-screen controls use them: one per user,
// each with its stored direction angle, held by the input manager the AI manager builds. Reading keys
// into actions and the power gauge belong to the match input, which is not built yet.
#pragma once

#include "match/AIBase.h"

#include <cstdint>

class CInput {
public:
    // Stores the angle (65536 to the turn) truncated toward zero to a multiple of 1024.
    void SetDegree(int angle) { m_iDegree = angle / 1024 * 1024; }
    // True while a key of mask is held / was newly pressed this frame (the key bits the match input
    // fills in; none until it is built).
    bool IsKeyHold(int mask) const { return (m_iKeyHold & mask) != 0; }
    bool IsKeyPressed(int mask) const { return (m_iKeyPressed & mask) != 0; }
    // The cached pad direction 0-15, -1 none.
    int GetDirectionCache() const { return m_iDirCache; }

    // Key bits the states test.
    static constexpr int kKeyB = 0x10421;
    static constexpr int kKeySlide = 0x800;
    static constexpr int kKeyAnyDirection = 0x3FE;
    static constexpr int kKeySprint = 0x1000000;

    // The stored angle; -1 while none is set.
    int m_iDegree = -1;
    int m_iKeyHold = 0;
    int m_iKeyPressed = 0;
    int m_iDirCache = -1;
    // Whether any key was newly pressed this frame; the dribble combo code (0 none, 0x2005, 0x4005,
    // 0x8005, 0xC005); the power gauge's one-two request and whether a gauge result waits.
    bool IsAnyKeyPressed() const { return m_iKeyPressed != 0; }
    uint16_t m_nCombo = 0;
    int8_t m_bOneTwoRequest = 0;
    int8_t m_bGaugeResult = 0;
};

class CInputManager : public CAIBase {
public:
    static constexpr int kMaxInputs = 2;

    // count inputs, at most kMaxInputs.
    explicit CInputManager(int count = kMaxInputs)
        : m_count(count < 0 ? 0 : count > kMaxInputs ? kMaxInputs : count) {}
    virtual ~CInputManager() = default;
    // The input of user index; null when index is negative or not below the number of inputs.
    CInput* GetInput(int index) { return index >= 0 && index < m_count ? &m_inputs[index] : nullptr; }
    int GetInputCount() const { return m_count; }
    // Drops the inputs of players who left a multiplayer match. Inputs are not bound to players
    // yet, so there is nothing to drop.
    void ReAllocInputManagerByUserValidState() {}
    // The index of input, -1 for null or an input of another manager.
    int IndexOf(const CInput* input) const {
        for (int i = 0; i < m_count; ++i)
            if (input == &m_inputs[i])
                return i;
        return -1;
    }

private:
    int m_count;
    CInput m_inputs[kMaxInputs];
};
