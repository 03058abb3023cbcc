// Drawing helpers the online league's screens share: design units to frame pixels, layout points
// with their defaults, the line colour and a label followed by a number.
#pragma once

#include "core/StringInGame.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/font/Font.h"
#include "menus/MenuFactory.h"

namespace ZQLeagueDraw {

// The league's frames and rules in the menus' one line colour.
constexpr unsigned kLeagueLine = kMenuLineColour;
// "To submit": the label of the points not yet sent.
constexpr int kPendingText = 2775;

inline int SX(int v) { return static_cast<int>(static_cast<float>(v) * SCALE_LEVEL_BG_X); }
inline int SY(int v) { return static_cast<int>(static_cast<float>(v) * SCALE_LEVEL_BG_Y); }

// Layout point n of a menu, or the default (design units) when the layout leaves it unset.
inline void Point(const CMenuFactory* f, int menu, int n, int dx, int dy, int& x, int& y) {
    f->GetReferencePoint(menu, n, x, y);
    if (x == 0 && y == 0) {
        x = SX(dx);
        y = SY(dy);
    }
}

// "label value" on one line. The two are drawn apart, so a glyph language's label (not a byte
// string) shows as well. Anchor 8 (right) or 40 (bottom right) ends the line at x; others start it
// there.
inline void DrawLabelNumber(CGraphics* g, CFont* f, int textId, int value, int x, int y, int anchor) {
    const char* label = StringInGame::GetText(textId);
    const bool glyphs = StringInGame::IsWideLanguage(CFont::GetLanguage());
    const int gap = f->GetBlankWidth();
    if (anchor & 8) {
        f->UpdateStringSize(value);
        const int numberWidth = f->GetStringWidth();
        f->DrawNumber(g, value, x, y, anchor);
        f->DrawString(g, label, x - numberWidth - gap, y, anchor);
        return;
    }
    f->UpdateStringSize(label, glyphs);
    const int labelWidth = f->GetStringWidth();
    f->DrawString(g, label, x, y, anchor);
    f->DrawNumber(g, value, x + labelWidth + gap, y, anchor);
}

} // namespace ZQLeagueDraw
