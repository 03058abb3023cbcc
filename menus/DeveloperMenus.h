// The two developer tools: the debug menu (20, the player-speed switch) and the in-match test menu
// (21, opened by the match's hidden test gesture: forced situations, display aids, scene save/load).
#pragma once

#include "menus/Menu.h"

class CAIManager;
class CTeamManager;

// One on/off option, the game's player-speed debug flag (item 3).
class CDebugMenu : public CMenu {
public:
    static constexpr int kId = 20;
    static constexpr int kSpeedItem = 3;

    explicit CDebugMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override;
    void OnItemMoveLeft() override { OnItemPressed(); }
    void OnItemMoveRight() override { OnItemPressed(); }
    void GoBack() override {}
    void GoNext() override {}
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics*) override {}
    void DrawItems(CGraphics* g) override;
    void DrawCommandBar(CGraphics* g) override;
};

// Five pages of 21 buttons that force match situations on the paused match, then resume it.
class CCheatMenu : public CMenu {
public:
    static constexpr int kId = 21;
    static constexpr int kPages = 5;
    static constexpr int kPlaces = 21;
    static constexpr int kLabels = 93;
    static constexpr int kLastButton = 88;
    static constexpr int kNextButton = 89;
    static constexpr const char* kSceneFile = "101.bin";
    // The 20-character button labels, by button number (page x 21 + place).
    static const char kCheatTitle[kLabels][20];

    explicit CCheatMenu(CMenuFactory* factory);
    void Update() override;
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemMoveLeft() override {}
    void OnItemMoveRight() override {}
    void OnItemPressed() override;
    void GoBack() override {}
    void GoNext() override {}
    void DrawBG(CGraphics*) override {}
    void DrawTitle(CGraphics*) override {}
    void DrawItems(CGraphics* g) override;
    void DrawCommandBar(CGraphics*) override {}

    // The button a focus stands for on the current page (the page buttons keep their numbers).
    int ButtonOf(int focus) const { return focus >= kLastButton ? focus : focus + m_nPage * kPlaces; }
    // Presses button b at once: its action, then the resume where the button has one.
    void Press(int button);
    // Writes and reads the positions of both teams' line-ups and the ball; false (logged) when the
    // file cannot be written, or cannot be read or is refused, which then changes nothing.
    bool SaveScene(const char* name);
    bool LoadScene(const char* name);
    // The forced replay camera a button toggles (20-25), -1 for a button that toggles none.
    static int ReplayCameraOf(int button);
    // The cut-scene flags a forced restart's button finds for its stoppage.
    void FindForcedCutScene(int button);

    int m_nSide = 0;
    int m_nPage = 0;

private:
    void DrawCheatButton(CGraphics* g, int button, int x, int y, const char* label);
    // The action of a button; false when the match must not resume afterwards.
    bool Act(int button);
    void Resume();
    CTeamManager* Manager() const;
};
