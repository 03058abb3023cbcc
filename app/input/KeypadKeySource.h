// A key pad seen as the match controller's key source: the match reads CKeypad's masks and caches
// through IMatchKeySource. The game's match services and the behaviour-trace tool hand it out.
#pragma once

#include "app/input/Keypad.h"
#include "app/input/TouchScreen.h"
#include "match/KeySource.h"

class CKeypadKeySource final : public IMatchKeySource {
public:
    explicit CKeypadKeySource(CKeypad* pad = nullptr) : m_pPad(pad) {}
    // The pad read from now on (not owned; null: no keys at all).
    void Bind(CKeypad* pad) { m_pPad = pad; }
    CKeypad* GetPad() const { return m_pPad; }

    unsigned HeldKeys() const override { return m_pPad ? m_pPad->Held() : 0; }
    unsigned PressedKeys() const override { return m_pPad ? m_pPad->Pressed() : 0; }
    unsigned ReleasedKeys() const override { return m_pPad ? m_pPad->Released() : 0; }
    unsigned DoublePressedKeys() const override { return m_pPad ? m_pPad->DoublePressed() : 0; }
    int GetActionCache() const override { return m_pPad ? m_pPad->GetLastActionKey() : -1; }
    int GetDirectionCache() const override { return m_pPad ? m_pPad->GetCachedDirection() : -1; }
    void ClearCache(bool actions, bool directions) override {
        if (m_pPad)
            m_pPad->ClearCache(actions, directions);
    }
    // The on-screen controls whose blank area is read (not owned; null: never touched).
    void BindTouchScreen(const CTouchScreen* screen) { m_pScreen = screen; }
    bool IsBlankAreaTouched() const override { return m_pScreen && m_pScreen->m_status[TOUCH_FREE].pressed; }

private:
    CKeypad* m_pPad;
    const CTouchScreen* m_pScreen = nullptr;
};
