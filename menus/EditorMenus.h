// The team editor's hub (111) and its routing pages: team editing (112), the footballer page (113) and
// the team-edit page (114). Each item sets the mode word for the screen it opens.
#pragma once

#include "menus/ListMenus.h"

// The menus these pages open.
namespace EditorRoutes {
constexpr int kPlayMenu = 130;
constexpr int kHub = 111;
constexpr int kTeamMenu = 112;
constexpr int kTeamChoice = 16;
constexpr int kDatabaseCheck = 117;
constexpr int kResetQuestion = 78;
// The reset question's kind when opened from the editor.
constexpr int kResetFromEditor = 8;
} // namespace EditorRoutes

// Menu 111: team editing, footballers, the database update and the reset of every edit.
class CEditorMenu : public CPagedMenu {
public:
    static constexpr int kItems[4] = {2399, 1943, 2400, 1678};
    explicit CEditorMenu(CMenuFactory* factory) : CPagedMenu(factory) { m_nItemCount = 4; }

    void OnEnter() override;
    void OnExit() override;
    // The picked item's route, once its pick animation has run.
    void OnItemPressed() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1646); }
    void DrawItems(CGraphics* g) override;
};

// Menu 112: the five team tasks, each opening the team choice in its mode.
class CEditorTeamMenu : public CPagedMenu {
public:
    static constexpr int kItems[5] = {2420, 2419, 1642, 2421, 2422};
    static constexpr int kModes[5] = {39, 38, 36, 41, 42};
    explicit CEditorTeamMenu(CMenuFactory* factory) : CPagedMenu(factory) { m_nItemCount = 5; }

    void OnEnter() override;
    void OnItemPressed() override;
    // Keys: up and down walk its five buttons (one page, one list), wrapping; left and right do nothing.
    bool TakeKeyStep(unsigned step) override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1653); }
    void DrawItems(CGraphics* g) override;
    using CPagedMenu::DrawItems;
};

// Menus 113 and 114: a few slanted items that slide and fade in over the first frames after entry.
class CEditorSlantedMenu : public CMainMenu {
public:
    struct SItem {
        int text, mode, angle, dx, dy;
    };
    CEditorSlantedMenu(CMenuFactory* factory, const SItem* items, int count, int title, int back);

    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override { GoNext(); }
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, m_title); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;
    // The labels' font: font 4, or the smaller font 1 when a label is wider than room pixels.
    CFont* LabelFont(int room) const;

    // Where item i rests on frame f after entry (design units of its text's left middle) and its
    // alpha: the items slide in from their own sides and grow opaque over the first seven frames.
    static void ItemPlace(const SItem& item, int i, int frame, int& x, int& y, int& alpha);

private:
    const SItem* m_items;
    int m_title;
    int m_back;
    int m_frame = 0;
};

class CEditorPlayerMenu : public CEditorSlantedMenu {
public:
    explicit CEditorPlayerMenu(CMenuFactory* factory);
};

class CEditorTeamEditMenu : public CEditorSlantedMenu {
public:
    explicit CEditorTeamEditMenu(CMenuFactory* factory);
};
