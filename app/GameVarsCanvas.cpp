// The editor's drawing through CGraphics and a bitmap font. Debug text is Latin whatever the
// language, so it never goes to the glyph fonts.
#include "app/GameVarsCanvas.h"

#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"

void CGameVarsCanvas::Begin() {
    if (!IsReady())
        return;
    m_pGraphics->EnableBatch(true);
    m_pGraphics->BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
    m_pGraphics->ResetClip();
}

void CGameVarsCanvas::End() {
    if (!IsReady())
        return;
    m_pGraphics->EndDraw2D(true);
    m_pGraphics->m_color = 0xFFFFFFFFu;
}

void CGameVarsCanvas::FillRect(int x, int y, int w, int h, unsigned argb) {
    if (!IsReady())
        return;
    m_pGraphics->m_color = argb;
    m_pGraphics->FillRect(x, y, w, h);
}

void CGameVarsCanvas::DrawText(const char* text, int x, int y, int anchor, unsigned argb) {
    if (!IsReady() || !text)
        return;
    // Colour code 4 draws in the context's colour.
    m_pFont->SetFontColor(4);
    m_pGraphics->m_color = argb;
    m_pFont->DrawStringEN(m_pGraphics, text, x, y, anchor, false, true);
}

float CGameVarsCanvas::LayoutScaleX() { return SCALE_LEVEL_BG_X; }

float CGameVarsCanvas::LayoutScaleY() { return SCALE_LEVEL_BG_Y; }
