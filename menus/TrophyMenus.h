// The trophy cabinet (25): three pages of cups in a circular list, each opened as a lit, turning 3-D
// cup (textured when won, grey when not) with its winner; and the no-trophy page (24).
#pragma once

#include "menus/ListMenus.h"

#include <memory>
#include <string>

class CM3DXMesh;
class CM3DTexture2;

namespace Trophies {
constexpr int kPages = 3;
constexpr int kMaxCups = 12;
constexpr int kCompetitions = 28;
// The competition indices of each page and their count.
extern const int kCupIndex[kPages][kMaxCups];
extern const int kCupCount[kPages];
// The page tabs' texts.
extern const int kPageName[kPages];
// The model number of each competition's cup.
extern const int kTrophyMesh[kCompetitions];
// Whether the cabinet scales the model's texture coordinates by 1/16 (models up to 11 but 6, and 15).
bool ScalesUV(int model);
// i wrapped into 0..count-1; 0 for an empty count.
int Wrap(int i, int count);
} // namespace Trophies

class CTrophiesMenu : public CMenu {
public:
    static constexpr int kId = 25;
    static constexpr int kViewList = 0;
    static constexpr int kViewDetail = 1;

    explicit CTrophiesMenu(CMenuFactory* factory);
    ~CTrophiesMenu() override;
    int Load() override { return 1; }
    // Coming back from the news feed (or after an interruption) keeps the page and cup.
    void OnEnter() override;
    // Deletes the model and its texture.
    void OnExit() override;
    // The list view follows a finger dragged up or down the rows.
    void Update() override;
    // Up and down step the cup in focus round the page; left takes the page tab in focus; right
    // opens the row in focus.
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    void OnItemPressed() override {}
    void GoBack() override;
    void GoNext() override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void Draw3D() override;
    void Describe(std::string& out) const override;

    // Replaces the model by "NN.mesh" and, for a won cup, its texture "pvr/NN.pvr". A missing file
    // draws nothing (logged once).
    void LoadCup(int model);
    // The turning cup, lit; grey without a texture.
    void RenderCup();
    void UpdateTouchTeamPage();

    std::unique_ptr<CM3DXMesh> m_cupMesh;
    std::unique_ptr<CM3DTexture2> m_cupTexture;
    int m_cupAngle = 0;
    bool m_hasCurrentTrophy = false;
    int m_page = 0;
    int m_currentCup = 1;
    int m_firstRow = 0;
    bool m_isDragTracking = false;
    int m_dragAnchorY = 0;
    bool m_hasTrophy[Trophies::kCompetitions] = {};

private:
    void SelectCup(bool sound);
    void DrawCupList(CGraphics* g);
    void DrawCupDetail(CGraphics* g);
    void ShowList();
};

// A fixed page: a trophy picture, four lines and an OK button back to the game modes.
class CTrophyNoneMenu : public CMainMenu {
public:
    static constexpr int kId = 24;

    explicit CTrophyNoneMenu(CMenuFactory* factory) : CMainMenu(factory) {}
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void OnItemPressed() override { GoNext(); }
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 2376); }
    void DrawItems(CGraphics* g) override;
};

void RegisterTrophyMenus();
