// The screen the game draws on: its size, display mode and aspect class, and the menus' background
// scales. Built once by the game object before the 2-D context; the menus read it through GetDisplay.
#pragma once

#include "engine/display/DisplayGlobals.h"

// The window size the shell stores before the game object is built; the display reads it.
extern int g_screenWidth;
extern int g_screenHeight;

class CDisplay {
public:
    static constexpr int kModeCount = 4;
    static constexpr int kNoMode = 4;

    // Orientation 1, then ResetScreen(g_screenWidth, g_screenHeight).
    CDisplay();
    ~CDisplay() = default;
    CDisplay(const CDisplay&) = delete;
    CDisplay& operator=(const CDisplay&) = delete;

    // Stores the size, finds the matching mode (kNoMode when none), the aspect class (0 wide above
    // 1.49999, 1 four-by-three above 1.33332, 2 narrower) and sets the fixed background scales.
    void ResetScreen(int width, int height);
    // The off-screen 16-bit images of the modes are never drawn into, so none are made; always true.
    bool InitializeScreen() { return true; }
    // Always 0 (1024x600) on this platform, whatever the stored size.
    int GetDisplayMode() const { return 0; }
    int GetAspectRatio() const { return m_aspectRatio; }
    int UpdateScreen(int value) const { return value; }
    // Only a 180-degree orientation would change the off-screen image, and there is none to change.
    void UpdateOrientation() { m_displayMode = GetDisplayMode(); }

    // The stored mode, kNoMode when the size matched no table entry.
    int GetStoredMode() const { return m_displayMode; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

    int m_orientation = 1; // 1, 2, 4 or 8; nothing changes it

private:
    int m_width = 0;
    int m_height = 0;
    int m_displayMode = kNoMode;
    int m_aspectRatio = 0;
};
