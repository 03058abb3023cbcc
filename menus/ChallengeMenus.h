// The history challenges' three screens: the list of 22 challenge cards four to a page (133), a
// challenge's details (134) and the two line-ups, whose next starts the match (135).
#pragma once

#include "data/DataBaseRecords.h"
#include "menus/ListMenus.h"

// The challenge list: four cards a page; the view is the touch list (0 cards, 1 the locked message).
class CHistoryChallengeMenu : public CMainMenu {
public:
    static constexpr int kId = 133;
    static constexpr int kViewCards = 0;
    static constexpr int kViewLocked = 1;

    explicit CHistoryChallengeMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    // Sets the game's history-challenge mode, shows the first page with nothing in focus.
    void OnEnter() override;
    void OnExit() override;
    // After the base update: a focused card past the last challenge loses the focus, a locked one
    // shows the locked message.
    void Update() override;
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    void OnItemPressed() override { GoNext(); }
    // Cards: the focused challenge (refused past 21; a locked one shows the message) goes to the
    // details in a stadium drawn now. Locked message: back to the cards.
    void GoNext() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 2337); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // The card's top-left in screen pixels and its size.
    void CardBox(int card, int& x, int& y, int& w, int& h) const;
    int m_nFirstChallenge = 0;

private:
    void DrawItem(CGraphics* g, bool selected, int card);
    void DrawLockedMessage(CGraphics* g);
    void ShowLocked();
    void ShowCards();
    // Drops the focus when it is on a locked card or past the last challenge.
    void DropFocusOnClosedCard();
};

// A challenge's details: teams, the score at the minute play starts, time, difficulty and the two
// descriptions, which scroll when they are long.
class CHistoryChallengeDetailMenu : public CMainMenu {
public:
    static constexpr int kId = 134;
    static constexpr float kScrollStart = 19.0f;

    explicit CHistoryChallengeDetailMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void OnItemPressed() override { GoNext(); }
    void GoNext() override;
    void GoBack() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 2337); }
    void DrawItems(CGraphics* g) override;

    float m_scroll[2] = {kScrollStart, kScrollStart};

private:
    void DrawDescription(CGraphics* g, int which, int textId);
};

// The two line-ups of the challenge (home on the left), the rows already sent off marked.
class CHistoryChallengeLineupMenu : public CMainMenu {
public:
    static constexpr int kId = 135;

    explicit CHistoryChallengeLineupMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    // Puts the challenge's teams and kits into the match set-up and reads both elevens.
    void OnEnter() override;
    void OnExit() override;
    void OnItemPressed() override { GoNext(); }
    void GoNext() override;
    void GoBack() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 2337); }
    void DrawItems(CGraphics* g) override;

    _PlayerDataBase m_players[2][kChallengeTeamSize] = {};
    int m_teams[2] = {-1, -1};
};

void RegisterChallengeMenus();
