// The about screen (menu 33): the credits roll, opened from the title menu's second page. It drifts
// upward by itself, follows a dragging finger and wraps; next and the back key return to the title.
#pragma once

#include "menus/Menu.h"

class CAboutMenu : public CMenu {
public:
    static constexpr int kId = 33;
    static constexpr int kTitleText = 1837;
    static constexpr int kEntries = 190;
    static constexpr int kLastCreditId = 499;
    // Entries before the start: the roll begins this many lines below the window's top.
    static constexpr int kLeadingLines = 19;
    static constexpr int kStartUnit = 18;

    // The credits window of an orientation (0-3) in the 480x320 menu space.
    struct Window {
        int x, y, width, height;
    };
    static Window WindowOf(int orientation);
    // The text id of roll entry k (0-189): 260-408, then 459-499; -1 outside the roll.
    static int CreditText(int entry);
    // Whether an entry is followed by an empty line (the closing entries from id 492 on).
    static bool HasTrailingGap(int entry) { return CreditText(entry) >= 492; }
    // One step of the roll's position: whole units of the offset move the top line (towards zero),
    // and a top line at or past end (the entry after the last) or before the start wraps to the start.
    static void Advance(int& topLine, int& offset, int unit, int end = kEntries);
    // The entry after the last one the text table words: the roll ends there (kEntries at most).
    static int RollEnd(bool wideTexts);

    explicit CAboutMenu(CMenuFactory* factory);
    void UpdateTouchpad() override;
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override {}
    void GoBack() override {}
    void GoNext() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, kTitleText); }
    void DrawItems(CGraphics* g) override;

    int m_nTopLine = 0;
    int m_nOffset = 0;
    int m_nUnit = kStartUnit;
    bool m_bDragging = false;
    int m_nLastX = 0;
    int m_nLastY = 0;
    int m_nEnd = kEntries;
};
