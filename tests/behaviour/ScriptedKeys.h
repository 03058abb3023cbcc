// A key source whose four masks and two caches the footballer tests set by hand, counting the cache
// clears. Shared by the human control tests.
#pragma once

#include "match/KeySource.h"

class CScriptedKeys final : public IMatchKeySource {
public:
    unsigned HeldKeys() const override { return held; }
    unsigned PressedKeys() const override { return pressed; }
    unsigned ReleasedKeys() const override { return released; }
    unsigned DoublePressedKeys() const override { return twice; }
    int GetActionCache() const override { return action; }
    int GetDirectionCache() const override { return dir; }
    void ClearCache(bool a, bool d) override {
        if (a)
            action = -1;
        if (d)
            dir = -1;
        twice = 0;
        ++clears;
    }
    bool IsBlankAreaTouched() const override { return blank; }
    // No key held, pressed, released or pressed twice.
    void Clear() { held = pressed = released = twice = 0; }
    unsigned held = 0, pressed = 0, released = 0, twice = 0;
    int action = -1, dir = -1, clears = 0;
    bool blank = false;
};
