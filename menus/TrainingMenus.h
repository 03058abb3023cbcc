// The training chooser (22), which starts one of the three training modes for the team chosen before
// it, and the result submission's yes/no question (44), which returns to the online league's hub.
#pragma once

#include "menus/ListMenus.h"

class CTrainingMenu : public CPagedMenu {
public:
    static constexpr int kId = 22;
    // The three modes' texts and the match types they start.
    static constexpr int kItemText[3] = {2415, 2416, 2417};
    static constexpr int kMatchType[3] = {7, 8, 5};
    // The stadium of a training match.
    static constexpr int kTrainingStadium = 16;

    explicit CTrainingMenu(CMenuFactory* factory);
    void OnEnter() override;
    void OnExit() override;
    // Focus 0-2 starts that mode (returns true); 3 leaves for the title menu; others do nothing.
    void OnItemPressed() override { StartFocusedMode(); }
    // The press's action, then the training stadium and fine weather once a mode started.
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 126); }
    void DrawItems(CGraphics* g) override;

private:
    bool StartFocusedMode();
};

class CSubmitConfirmMenu : public CMenu {
public:
    static constexpr int kId = 44;

    explicit CSubmitConfirmMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    // After the base update: coming back from an interruption focuses the second answer.
    void Update() override;
    void OnItemPressed() override { GoNext(); }
    void GoBack() override;
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1504); }
    void DrawItems(CGraphics* g) override;
};

void RegisterTrainingMenus();
