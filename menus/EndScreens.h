// The screens that close a match or a competition: the end-match question (28), the after-shoot-out
// menu (35), the game-over screen with its 3-D footballer (32) and the competition result sheet (122).
// Registered by RegisterEndScreens; their rules are the pure functions of menus/EndRules.h.
#pragma once

#include "data/DataBaseRecords.h"
#include "data/RulerRecords.h"
#include "menus/ListMenus.h"
#include "menus/Menu.h"

#include <cstdint>
#include <memory>
#include <vector>

class CTextLine;

class CM3DTexture2;
class CM3DXAnimationController;
class CM3DXAnimationSet;
class CM3DXSkinMesh;

// Menu 28: a yes/no question about ending the match.
class CEndMatchMenu : public CMenu {
public:
    explicit CEndMatchMenu(CMenuFactory* factory);

    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void Update() override;
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void OnItemPressed() override { GoNext(); }
    void GoNext() override;
    void GoBack() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;

    // 0 in a competition, 2 outside one: where the items' texts and answers start.
    int m_nTextOffset = 2;
};

// Menu 35: after a penalty shoot-out, play on or leave to the title menu.
class CPenaltyMenu : public CMainMenu {
public:
    explicit CPenaltyMenu(CMenuFactory* factory);

    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override { GoNext(); }
    void GoNext() override;
    void GoBack() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;

    // The first confirm after entering was spent.
    bool m_bArmed = false;
};

// Menu 32: the footballer of the user's team, angry once, then beaten in a loop, over a grey screen.
class CGameOverMenu : public CMenu {
public:
    static constexpr int kTextureSize = 256;

    explicit CGameOverMenu(CMenuFactory* factory);
    ~CGameOverMenu() override;

    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override { FreeRes(); }
    void Update() override;
    void OnItemPressed() override {}
    void GoBack() override {}
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics*) override {}
    void DrawItems(CGraphics* g) override;
    void Draw3D() override;

    // The footballer shown: the user's team's eleventh squad entry in a competition, else the home
    // side's footballer in line-up place 10; false (nothing drawn) when neither can be read.
    bool ChoosePlayer(_PlayerDataBase& out) const;
    // Composes the 256x256 kit texture's pixels from the kit, skin, hair and boot pictures.
    void BuildPlayerTexture();
    // Advances the clip clock one frame: the gesture once, then the pose looping.
    void StepClip();
    void LoadRes();
    void FreeRes();

    int m_nAnimFrame = 0;
    int m_nGesturePeriod = 0;
    int m_nPosePeriod = 0;
    bool m_bPoseBound = false;
    bool m_bHasPlayer = false;
    _PlayerDataBase m_PlayerRecord{};
    std::unique_ptr<uint16_t[]> m_pPixels;
    std::unique_ptr<CM3DTexture2> m_pPlayerTexture;
    std::unique_ptr<CM3DXAnimationController> m_AngryController;
    std::unique_ptr<CM3DXAnimationController> m_LoseController;
    std::unique_ptr<CM3DXSkinMesh> m_pMesh;
    CM3DXAnimationSet* m_pAngrySet = nullptr;
    CM3DXAnimationSet* m_pLoseSet = nullptr;
    // Frames drawn since the game started, kept across entries: the prompt's blink.
    int m_nBlink = 0;
};

// Menu 122: the closing sheet of a competition.
class CGameResultsMenu : public CMenu {
public:
    explicit CGameResultsMenu(CMenuFactory* factory);

    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override {}
    void GoBack() override {}
    void UpdateTouchpad() override;
    void GoNext() override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;

    // The user won the running competition: a league whose last round is played with the user's team
    // on top, else the ruler's answer.
    bool IsWin() const;
    // Reads the leaders, the standings and the user's matches of the running competition.
    void ReadSheet();
    // The number of leaders kept (0-3).
    int LeaderCount() const;
    // The headline as drawn ("name: text [number]").
    void FormatHeadline(CTextLine& out) const;

    int m_nTopScorer = 0;
    int m_nTopAssist = 0;
    int m_nTopRated = 0;
    int m_nScroll = 0;
    int m_nScrollLimit = 0;
    int m_nHold = 0; // frames the sheet still holds still after it opened
    std::vector<TeamSortItem> m_Standings;
    std::vector<MatchResult> m_MyResults;
    bool m_bWon = false;
    bool m_bLeague = false;
    int m_nType = -1;
    int m_nLastV = 0;
    bool m_bWasDown = false;

private:
    // One standings row (row -1 the header): its flag alone, or its texts alone.
    void DrawTeamDetail(CGraphics* g, int row, int x, int y, bool flag);
};

