// The narrow view of a key pad that a match controller reads: its four key masks, its cached action and
// direction and the clearing of those caches. The game's key pads (app/) implement it; tests script it.
#pragma once

class IMatchKeySource {
public:
    virtual ~IMatchKeySource() = default;
    // The key bits (match/KeyBits.h) held this frame, newly pressed, newly released, pressed twice.
    virtual unsigned HeldKeys() const = 0;
    virtual unsigned PressedKeys() const = 0;
    virtual unsigned ReleasedKeys() const = 0;
    virtual unsigned DoublePressedKeys() const = 0;
    // The last action key pressed and the cached pad direction (dir16); -1 when none.
    virtual int GetActionCache() const = 0;
    virtual int GetDirectionCache() const = 0;
    // Forgets the cached action and/or direction as asked, then the double presses.
    virtual void ClearCache(bool actions, bool directions) = 0;
    // A touch is held on the blank part of the screen (no control under it); false for a pad without
    // a screen.
    virtual bool IsBlankAreaTouched() const { return false; }
};
