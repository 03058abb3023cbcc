// The news reader (menu 110): one headline of the feed at a time (date, title, wrapped description),
// stepped with the arrows, a long text dragged or running by itself. Opened from the headline strip.
#pragma once

#include "menus/Menu.h"

#include <string>

class CRSSFeedMenu : public CMenu {
public:
    static constexpr int kId = 110;
    static constexpr int kTitleText = 1709;
    static constexpr int kNoNewsText = 2253;
    // A description of this many lines or more runs inside its window.
    static constexpr int kRunningLines = 12;
    static constexpr int kLineHeight = 15;

    explicit CRSSFeedMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    // Reads the feed's count every frame: a feed dropped or emptied while open shows the no-news text.
    void Update() override;
    void UpdateTouchpad() override;
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    void OnItemPressed() override {}
    void GoBack() override;
    void GoNext() override {}
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, kTitleText); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // The item after a step of delta (wrapping); 0 for an empty feed.
    static int Step(int current, int delta, int count);
    // A dragged offset kept between 200 above the text's end and the start (0).
    static int ClampScroll(int offset, int textEnd);
    // The running text's next position for a description of lines lines: from -120 up to
    // 15 * lines - 29, then round again.
    static int NextRunning(int scrollY, int lines);

    int m_nReturnMenu = 0;
    int m_nCurrent = 0;
    int m_nCount = 0;
    int m_nScroll = 0;
    int m_nTextEnd = 0;
    int m_nLastY = 0;
    bool m_bDragging = false;
    static int s_nScrollY;
};
