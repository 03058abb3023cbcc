// CMLCheatMenu (menu 120), the developer shortcut screen of the careers and the cups and leagues: twenty
// boxes that fake results, jump the calendar or change a career value, then return to the hub.
#pragma once

#include "menus/Menu.h"

class CComposeMatchRuler;
class IMatchRuler;

class CMLCheatMenu : public CMenu {
public:
    static constexpr int kItems = 20;
    static const char* const kCheatTitle[kItems];
    // Results of a faked match from the user's side.
    enum Outcome { kWin, kLose, kDraw };

    explicit CMLCheatMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    // No focus, 20 items, no command bar; reads the running competition and its type.
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override { GoNext(); }
    void DrawTitle(CGraphics*) override {}
    // A touched box acts at once; then the twenty boxes.
    void DrawItems(CGraphics* g) override;
    // The hub of the competition: 81 Master League, 95 the created footballer's career, else 19.
    void GoBack() override;
    // The focused box's action, then back to the hub.
    void GoNext() override;

    // The action of a box on the running competition (exposed for tests and tools).
    void RunAction(int item);
    // Fakes the user's current fixture on a ruler: 4-0, 0-4 or 4-4 from the user's side, with cards,
    // ratings and goal records, then closes the round.
    static void FakeMatch(IMatchRuler& ruler, Outcome outcome);
    // The outcome of the user's fixture by the day's competition (CCalendar::MATCH_TYPE) and round.
    using OutcomeRule = Outcome (*)(int type, int round);
    // Closes the career's day (the user's fixture faked with the rule's outcome, the other fixtures
    // played) and moves on; false on the season's last day.
    static bool PlayDay(CComposeMatchRuler& career, OutcomeRule rule);

    IMatchRuler* m_pRuler = nullptr;
    int m_type = -1;
};
