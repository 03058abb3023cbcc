// COctagon, the ability chart: eight ability values drawn as an octagon around a centre (a textured
// fan or an outline) with the eight ability names. Used by the squad screens and the team choice.
#pragma once

#include <cstdint>

class CFont;
class CGraphics;
class CM3DTexture2;

class COctagon {
public:
    struct Point {
        int x = 0;
        int y = 0;
    };
    static constexpr int kValues = 8;
    // Label text ids and anchors of values 0-7 (up-left, up, up-right, right, down-right, down,
    // down-left, left).
    static const int kLabelText[kValues];
    static const int kLabelAnchor[kValues];

    COctagon() = default;

    // Builds the chart from eight ability values (the caller's array receives their transformed form
    // 2 x max(0, v - 67)), scaled by scale. Values of 67 and below give the smallest chart.
    void Init(int* values, float scale);
    // The filled chart centred at (x, y) in menu units: a fan of eight triangles textured with the
    // border picture and tinted by colour (ARGB), blended; then the labels. Without the texture or
    // a GL context the fan is drawn flat in the colour.
    void Paint(CGraphics* g, CFont* font, int x, int y, uint32_t colour);
    // The outline (two pixels thick) centred at (x + 43, y - 1), then the labels around that centre.
    void Paint2D(CGraphics* g, CFont* font, int x, int y, uint32_t colour);
    // The eight labels around (x, y).
    void DrawAbilityText(CGraphics* g, CFont* font, int x, int y);

    // The border texture "pvr\border.pvr", shared by every chart: loaded when not yet loaded (a
    // missing file is logged once by the texture and leaves the flat fan), released by Unload.
    static void LoadTexture();
    static void UnloadTexture();
    static bool IsTextureLoaded();

    Point m_corners[kValues + 1];
    Point m_labels[kValues + 1];
    float m_scale = 1.0f;
};
