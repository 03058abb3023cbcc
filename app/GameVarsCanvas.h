// The tuning editor's canvas over the game's 2-D context and font 1. The game's side of the
// registry hands it to the editor; the pixel tests build one over their own context and font.
#pragma once

#include "tuning/VarsCanvas.h"

class CFont;
class CGraphics;

class CGameVarsCanvas : public IVarsCanvas {
public:
    // Both may change between frames (fonts are rebuilt after an interruption); null draws nothing.
    void Set(CGraphics* graphics, CFont* font) {
        m_pGraphics = graphics;
        m_pFont = font;
    }
    bool IsReady() const { return m_pGraphics && m_pFont; }

    void Begin() override;
    void End() override;
    void FillRect(int x, int y, int w, int h, unsigned argb) override;
    void DrawText(const char* text, int x, int y, int anchor, unsigned argb) override;
    float LayoutScaleX() override;
    float LayoutScaleY() override;

private:
    CGraphics* m_pGraphics = nullptr;
    CFont* m_pFont = nullptr;
};
