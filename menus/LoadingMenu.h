// The loading and help screen (menu 128): while a match loads, the fading-in background, one football
// tip, the spinner and the progress bar; opened from the title menu, the ten control diagrams.
#pragma once

#include "menus/Menu.h"

#include <memory>

class CLoadingMenu : public CMenu {
public:
    static constexpr int kId = 128;
    static constexpr int kTitleText = 260;
    static constexpr int kMapCount = 10;
    // Tips are drawn from 1738-1798; the last fifteen of those ids name stadiums, so their tips live
    // 847 ids higher (2631-2645).
    static constexpr int kFirstTip = 1738;
    static constexpr int kLastTip = 1798;
    static constexpr int kMovedTips = 1784;
    static constexpr int kTipShift = 847;
    // The background's intro: frames up to the fade's end, the middle an interruption jumps to, and
    // the cap.
    static constexpr int kFadeFrames = 119;
    static constexpr int kResumeStep = 121;
    static constexpr int kLastStep = 239;

    explicit CLoadingMenu(CMenuFactory* factory);
    ~CLoadingMenu() override;

    // The text id of a drawn tip number (1738-1798); -1 for a number outside that range.
    static int TipText(int drawn);
    // The diagram shown while loading: 0-4 for control scheme 1, 5-9 for scheme 0 (any other scheme
    // counts as 0); pick is 0-4.
    static int TipMapFor(int scheme, int pick);
    // The background step after one more frame; an interruption skips the fade.
    static int NextStep(int step, bool interrupted);

    void UpdateTouchpad() override;
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void OnItemMoveLeft() override {}
    void OnItemMoveRight() override {}
    void OnItemPressed() override {}
    void GoBack() override;
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void DrawTipMap(CGraphics* g, int map);
    // A connector of the diagrams: a white line between two translucent blue ones.
    void DrawRichLine(CGraphics* g, int x1, int y1, int x2, int y2);

    bool IsHelp() const { return m_bShowBack; }
    int m_nPage = 0;
    int m_nTip = -1;
    int m_nTipMap = 0;
    int m_nStep = 0;

private:
    void DrawLoading(CGraphics* g);
    std::unique_ptr<ASprite> m_pSpinner;
    std::unique_ptr<ASprite> m_pMaps;
};
