// The match's controllers: one per user, each reading its key pad through IMatchKeySource (or scripted
// masks in tests), with its stored pad angle and held-direction clock, held by the input manager the
// AI manager builds. Turning keys into pending actions and the power gauge are not built yet.
#pragma once

#include "match/AIBase.h"
#include "match/KeyBits.h"
#include "match/KeySource.h"

#include <cstdint>

class CInput {
public:
    // Key bits the states test.
    static constexpr int kKeyB = KEY_B_TAP | KEY_B_STILL | KEY_B_SWIPE_BACK | KEY_B_ACROSS;
    static constexpr int kKeySlide = KEY_A;
    static constexpr int kKeyAnyDirection = 0x3FE;
    static constexpr int kKeySprint = KEY_SPRINT;
    // The low bits IsAnyKeyPressed and IsAnyKeyHold look at.
    static constexpr unsigned kAnyKeyMask = 0xFFFFF;

    // Stores the angle (65536 to the turn) truncated toward zero to a multiple of 1024.
    void SetDegree(int angle) { m_iDegree = angle / 1024 * 1024; }
    // The pad angle while a direction is held: the stored angle, or the held direction's angle while
    // none is stored; -1 while no direction is held.
    int GetDegree() const;

    // Reads the key pad through source from now on (not owned; null: the scripted masks below).
    void SetKeySource(IMatchKeySource* source) { m_pKeySource = source; }
    IMatchKeySource* GetKeySource() const { return m_pKeySource; }

    // True while a key of mask is held / newly pressed / newly released / pressed twice this frame.
    bool IsKeyHold(int mask) const { return (Held() & static_cast<unsigned>(mask)) != 0; }
    bool IsKeyPressed(int mask) const { return (Pressed() & static_cast<unsigned>(mask)) != 0; }
    bool IsKeyReleased(int mask) const { return (Released() & static_cast<unsigned>(mask)) != 0; }
    bool IsKeyDoublePressed(int mask) const { return (DoublePressed() & static_cast<unsigned>(mask)) != 0; }
    // Any of the low 20 key bits newly pressed / held.
    bool IsAnyKeyPressed() const { return (Pressed() & kAnyKeyMask) != 0; }
    bool IsAnyKeyHold() const { return (Held() & kAnyKeyMask) != 0; }

    // The dir16 (even, 0-14) of the direction keys of bits, -1 when none: a diagonal key or its two
    // neighbours first, then the four straight keys. Other bits are ignored.
    static int GetDirection(unsigned bits);
    int GetHoldDirection() const { return GetDirection(Held()); }
    int GetTwicePressDirection() const { return GetDirection(DoublePressed()); }
    // The cached pad direction 0-15 and the last action key; -1 none.
    int GetDirectionCache() const { return m_pKeySource ? m_pKeySource->GetDirectionCache() : m_iDirCache; }
    int GetActionCache() const { return m_pKeySource ? m_pKeySource->GetActionCache() : m_iActionCache; }
    // Clears the key pad's cached action (a == 1) and direction (b == 1).
    void ClearCache(signed char a, signed char b);

    // Once per tick for the controlled player: how long (ms) the same pad direction has been held.
    // A new direction starts again from 0; no direction keeps the last one and holds 0.
    void UpdateHoldDirection(int ms);
    int GetHoldTime() const { return m_iHoldTime; }
    // The clock stops here (a minute), far above any delay that reads it.
    static constexpr int kHoldTimeCap = 60000;
    int GetLastHoldDirection() const { return m_iLastHoldDir; }

    // The stored angle; -1 while none is set.
    int m_iDegree = -1;
    // The scripted masks and caches, read while no key source is bound.
    int m_iKeyHold = 0;
    int m_iKeyPressed = 0;
    int m_iKeyReleased = 0;
    int m_iKeyDouble = 0;
    int m_iDirCache = -1;
    int m_iActionCache = -1;
    // The dribble combo code (0 none, 0x2005, 0x4005, 0x8005, 0xC005) with its flag word; the power
    // gauge's one-two request, whether a gauge result waits and whether a kick is being charged.
    uint16_t m_nCombo = 0;
    uint16_t m_nComboFlag = 0;
    int8_t m_bOneTwoRequest = 0;
    int8_t m_bGaugeResult = 0;
    int8_t m_bGaugeCharging = 0;
    // The power the gauge stopped at (0-100; replay and network data may hold anything).
    int m_iGaugePower = 0;
    // The action the gauge's result is for (its low 16 bits: 1, 2, 4, 15-18, 0x8001, 0x8002) and the
    // pad direction last held while a penalty was aimed (dir16, -1 none).
    int m_iGaugeAction = 0;
    int m_iGaugeHeldDir = -1;
    // The controller's dribble gesture under way (0 none).
    int m_iGesture = 0;

private:
    unsigned Held() const { return m_pKeySource ? m_pKeySource->HeldKeys() : static_cast<unsigned>(m_iKeyHold); }
    unsigned Pressed() const {
        return m_pKeySource ? m_pKeySource->PressedKeys() : static_cast<unsigned>(m_iKeyPressed);
    }
    unsigned Released() const {
        return m_pKeySource ? m_pKeySource->ReleasedKeys() : static_cast<unsigned>(m_iKeyReleased);
    }
    unsigned DoublePressed() const {
        return m_pKeySource ? m_pKeySource->DoublePressedKeys() : static_cast<unsigned>(m_iKeyDouble);
    }

    IMatchKeySource* m_pKeySource = nullptr;
    int m_iLastHoldDir = -1;
    int m_iHoldTime = 0;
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
