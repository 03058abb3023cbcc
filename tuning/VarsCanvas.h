// What the tuning editor draws with: filled rectangles and one font's Latin text in screen pixels,
// with the 480x320 layout's scale factors. The game's side implements it over its 2-D context.
#pragma once

class IVarsCanvas {
public:
    virtual ~IVarsCanvas() = default;

    // Opens and closes a 2-D pass of its own around the editor's drawing.
    virtual void Begin() = 0;
    virtual void End() = 0;
    // Fills a rectangle with the colour 0xAARRGGBB.
    virtual void FillRect(int x, int y, int w, int h, unsigned argb) = 0;
    // Latin text in the editor's font and the colour 0xAARRGGBB, placed by anchor flags (1 centre
    // horizontally, 2 centre vertically); "\n" starts a new line.
    virtual void DrawText(const char* text, int x, int y, int anchor, unsigned argb) = 0;
    // The 480x320 layout space to screen pixels.
    virtual float LayoutScaleX() = 0;
    virtual float LayoutScaleY() = 0;
};
