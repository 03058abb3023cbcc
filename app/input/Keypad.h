// A key pad: turns the key bits the on-screen controls leave in its pending mask into held,
// pressed, released and double-pressed masks once per frame, keeps a cached direction and hands
// it to the first user's match input as an angle. The game owns three: the main one, which the
// touch screen feeds and the key queries read, and two for the keys of remote players.
#pragma once

class CGame;

class CKeypad {
public:
    explicit CKeypad(CGame* game);

    // The main key pad's frame: pending bits become the held mask, turned a quarter for the side
    // camera, then edges, double presses and the direction cache.
    void Update();
    // A remote player's frame: mask becomes the held mask, then edges, double presses and the
    // direction cache.
    void UpdateKeyStatusRemote(unsigned int mask);
    // Forgets the last action key and the cached direction as asked, then the double presses
    // (bit 0x200000 survives in open play once it has lasted 2 frames with nobody on the ball).
    void ClearCache(bool clearAction, bool clearDirection);
    // Device keys: every key translates to no bit on this machine.
    void KeyPressed(int key);
    void KeyReleased(int key);
    static unsigned int TranslateKey(int key);

    // Sets or clears bits of the pending mask; the next Update takes them.
    void SetPending(unsigned int bits, bool on) {
        if (on)
            m_pending |= bits;
        else
            m_pending &= ~bits;
    }
    unsigned int GetPending() const { return m_pending; }
    void ClearPending() { m_pending = 0; }

    unsigned int Held() const { return m_held; }
    unsigned int Pressed() const { return m_pressed; }
    unsigned int Released() const { return m_released; }
    unsigned int DoublePressed() const { return m_doubleMask; }
    // Takes bits' new presses out of this frame: a press something else answered reaches nobody more
    // (the keys stay held, so the next frame sees no new press either).
    void Forget(unsigned int bits) {
        m_pressed &= ~bits;
        m_doubleMask &= ~bits;
    }
    // Clears the pressed and held masks.
    void ClearPressAndHold() {
        m_pressed = 0;
        m_held = 0;
    }
    int GetCachedDirection() const { return m_cachedDirection; }
    int GetLastActionKey() const { return m_lastActionKey; }

    // The mask with the direction rows of the quarter-turn table applied in order: each row whose
    // unturned bit the original mask holds replaces that bit in the result by the row's bit in
    // column quarterTurns (1 to 3).
    static unsigned int TurnKeys(unsigned int mask, int quarterTurns);
    // For a display turned by orientation 2, 4 or 8: the held mask becomes its direction keys
    // turned by one, two or three quarter turns, the other keys dropped. Other orientations leave
    // it. Nothing calls it while the window does not turn.
    void UpdateOrientation();

private:
    void UpdateEdges();
    void UpdateDirectionCache();
    bool IsMatchPaused() const;

    CGame* m_pGame;
    unsigned int m_previous = 0;
    unsigned int m_held = 0;
    unsigned int m_device = 0;
    unsigned int m_pressed = 0;
    unsigned int m_released = 0;
    unsigned int m_lastPressed = 0;
    int m_doubleWindow = 0;
    unsigned int m_doubleMask = 0;
    int m_doubleTime = 0;
    int m_lastActionKey = -1;
    int m_cachedDirection = -1;
    // Frames since up, left, right and down were last pressed, saturating at 128.
    unsigned char m_framesSince[4] = {};
    unsigned int m_pending = 0;
};
