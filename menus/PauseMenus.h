// The menus over a paused match and every yes/no question: the pause menu (1), the confirmation
// menu (109) and the old exit question (34, built but opened by no menu).
#pragma once

#include "menus/ListMenus.h"

#include <cstdint>

class CAIManager;
class CTeamManager;
class IMatchPlayingState;

// What the pause menu's choice of items rests on, read once on entry.
struct PauseFacts {
    bool tutorial = false;     // the running match is the touch-pad tutorial
    bool multiplayer = false;  // a multiplayer manager exists
    bool shootOutGame = false; // the stand-alone penalty game
    int playMode = 0;          // the game's play mode (0 ordinary; 5, 7, 8 training)
    int period = 0;            // 1-4, 5 the shoot-out
    int matchState = 0;
    int placementState = 0;
    bool userKicks = false; // the set-piece taker may be chosen by this user
};

// The in-match choices in two columns over the paused match, with clock, score, flags and names.
class CPauseMenu : public CTwoColumnsMenu {
public:
    static constexpr int kSetCount = 9;
    // Actions of the item positions.
    enum Action {
        kResume = 0,
        kOptions = 1,
        kLineUp = 2,
        kStrategy = 3,
        kReplay = 4,
        kQuit = 5,
        kLayoutEditor = 6,
        kQuitTraining = 7,
        kTakers = 8,
        kQuitTutorial = 9,
    };

    explicit CPauseMenu(CMenuFactory* factory);

    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override;
    void GoBack() override;
    void DrawBG(CGraphics*) override {}
    void DrawTitle(CGraphics*) override {}
    void DrawItems(CGraphics* g) override;
    bool HasReplay() const override;

    // Pure rules, tested by tables.
    // Whether a set piece of the user's kind is being prepared: an ordinary match, placement step 3,
    // match state 6-9 (corner, free kicks, penalty).
    static bool IsKickerChoice(const PauseFacts& f);
    // The item set 0-8 (3 is never chosen).
    static int ChooseItemSet(const PauseFacts& f);
    // Items shown, text ids and actions of a set; 0 items and null tables outside 0-8 and for set 3.
    static int ItemCount(int set);
    static const int* ItemTexts(int set);
    static const int* Actions(int set);
    // The clock as the menu shows it ("%02d:%02d" into out, at least 8 bytes): the elapsed time capped
    // at the period's end minute, extra time modulo 90, 00:00 outside periods 1-4.
    static void FormatClock(int period, int64_t clock, char* out);

    // Reads the facts of the running match from the host (all false and 0 outside a match).
    PauseFacts ReadFacts() const;
    // Runs the action of item position pos of the current set; out of range does nothing.
    void RunItem(int pos);

    int* m_pItemTexts = nullptr;
    bool m_bKickerChoice = false;
    bool m_bUserKicks = false;
    int m_nItemSet = 0;
    // The missing font has been logged (once a run).
    bool m_bFontMissingLogged = false;

private:
    void Replay();
    void Resume();
    void OpenFromMatch(int menu);
    void DrawMatchInfo(CGraphics* g);
};

// The yes/no question box: the kind (0-16) comes from the mode word and the previous menu on entry.
class CConfirmMenu : public CMenu {
public:
    static constexpr int kKinds = 17;
    static const int kMenuTitle[kKinds];
    static const int kMessageText[kKinds];

    explicit CConfirmMenu(CMenuFactory* factory);

    void Update() override;
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override { GoNext(); }
    void GoBack() override;
    void GoNext() override;
    // Keys: left is the no button (drawn on the left), right the yes button; up and down change
    // between the two; a single button takes any direction.
    bool TakeKeyStep(unsigned step) override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;

    // The kind of an entry with mode word and previous menu; previousKind when nothing matches.
    static int KindFor(int mode, int previousMenu, int previousKind);
    // The menu a no leads to for a kind; -1 where the menu stays.
    static int NoMenu(int kind);

    int m_nKind = 0;
    int m_nEntryMode = -1;
    // The suspended match's brief: clock, home id, away id, home goals, away goals.
    int32_t m_brief[5] = {};

private:
    void Yes();
    void LeaveMatch();
    void DrawQuestionBox(CGraphics* g);
    void DrawContinueMenu(CGraphics* g);
    void DrawHistoryChallengeInfo(CGraphics* g);
};

// The older two-item quit question; built with the others and opened by no menu.
class CExitMenu : public CMenu {
public:
    explicit CExitMenu(CMenuFactory* factory);

    void Update() override;
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override { GoNext(); }
    void GoBack() override {}
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
};
