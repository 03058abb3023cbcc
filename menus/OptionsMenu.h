// The options menu (23): the game's settings as rows stepped with their arrows, each applied at once,
// saved by the next button and put back by back. Opened from the title menu and over a paused match.
#pragma once

#include "menus/Menu.h"

// The options screen's tables and decisions as pure functions of plain facts; the menu gathers the
// facts and acts. Tested row by row.
namespace OptionsRules {

constexpr int kRows = 15;
constexpr int kMaxValues = 9;
constexpr int kPageItems = 7;
constexpr int kMaxItems = 11;

// The rows by meaning.
enum Row {
    kRowMatchLength = 0,
    kRowDifficulty = 1,
    kRowLanguage = 2,
    kRowMusic = 3,
    kRowCommentary = 4,
    kRowEffects = 5,
    kRowCamera = 6,
    kRowNews = 7,
    kRowOrientation = 8,
    kRowScheme = 9,
    kRowPlayerSwitch = 10,
    kRowSchemeOption = 11,
    kRowSprint = 12,
    kRowCutScenes = 13,
    kRowCareerOption = 14,
};

// Value count of a row (0 outside 0-14), its label text id (-1 outside; row 11's follows the control
// scheme: 1939 for scheme 0, 2393 for scheme 1) and the text id of a value (-1 outside the row's count).
int ValueCount(int row);
int LabelText(int row, int scheme);
int ValueText(int row, int value);
// value + delta wrapped into 0 .. count - 1 both ways; 0 for an empty row.
int Step(int value, int delta, int count);
// A value read from outside (a save, the game) in range, else the row's first value.
int Checked(int row, int value);

// Volume level 0-3 to the sound manager's volume (level x 33), and back (volume / 33, at most 3).
unsigned VolumeOfLevel(int level);
int LevelOfVolume(unsigned volume);

// What the choice of the item list rests on.
struct ListFacts {
    bool inMatch = false;       // opened over a paused match (mode word 3)
    bool penaltyGame = false;   // the stand-alone penalty game
    bool trainingPause = false; // the pause menu showed one of its training item sets
    bool careerMatch = false;   // a match of the created footballer's career
    bool multiplayer = false;   // a multiplayer manager exists
    bool networkGame = false;   // ... and a network mode is set
};
struct ItemList {
    const int* rows = nullptr;
    int count = 0;
    int touchList = 0;
    bool countDown = false;
};
// The rows shown, the live touch list and whether the count-down runs. A multiplayer network game
// hides the last item and runs the count-down.
ItemList ChooseList(const ListFacts& f);

// The touch box numbers of the left (kind 1) and right (kind 2) arrows of row position 0-6 in touch
// list 0-2; -1 for a position the list does not have.
int ArrowBox(int list, int position, bool right);

} // namespace OptionsRules

class COptionsMenu : public CMenu {
public:
    // The text shown in place of a failed save's success (the notice's own text) and the news line
    // shown while the feed just switched on is fetched.
    static constexpr int kSaveFailedText = 2761;
    static constexpr int kNewsStartingText = 2251;

    explicit COptionsMenu(CMenuFactory* factory);

    int Load() override { return 1; }
    void Update() override;
    void DrawRSSFeed(CGraphics* g) override;
    void OnEnter() override;
    void OnExit() override;
    void OnItemMoveDown() override;
    void OnItemMoveLeft() override { StepFocused(-1); }
    void OnItemMoveRight() override { StepFocused(1); }
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    // Keys: up and down walk the rows and run on over the page tab into the other page (down from
    // the first page's last row opens the second page, up from its first row the first page again).
    bool TakeKeyStep(unsigned step) override;
    void OnItemPressed() override { GoNext(); }
    void GoBack() override;
    void GoNext() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 2268); }
    void DrawItems(CGraphics* g) override;

    // The item's label text id, value count, current value's text id, value and row; -1 outside the
    // list (and for a value outside its row's count).
    int GetItemText(int item) const;
    int GetItemValueCount(int item) const;
    int GetItemValueText(int item) const;
    int GetItemValue(int item) const;
    // Stores (value + count) mod count: stepping wraps both ways. Nothing outside the list.
    void SetItemValue(int item, int value);
    int GetItem(int item) const;

    // Whether the ticker strip shows the fetching line: the feed was off on entry and is on now.
    bool ShowsNewsStarting() const;
    // Applies the row's value at once (sound, language, controls, news).
    void UpdateOption(int row);
    // Puts back every value found on entry.
    void BackToDefault();
    // Writes the values into the profile and saves it; false when the save failed (values kept).
    bool Save();

    int m_values[OptionsRules::kRows] = {};
    int m_entry[OptionsRules::kRows] = {};
    // Both control schemes' options: the one of the scheme not shown is kept too.
    int m_schemeOption[2] = {};
    int m_entrySchemeOption[2] = {};
    int m_items[OptionsRules::kMaxItems] = {};
    int m_nPage = 0;
    bool m_bLanguageChanged = false;
    // The news feed was off on entry (the ticker then shows the fetching line once it is on).
    bool m_bNewsOffOnEntry = false;
    // Opened over a match of the created footballer's career: its own camera setting is used.
    bool m_bCareerMatch = false;
    // The notice of a failed save showing; a tap lets the menu leave.
    bool m_bSaveFailed = false;

private:
    void StepFocused(int delta);
    void SwitchLanguage(int language);
    void ApplyControls();
    void Leave();
    void DrawItem(CGraphics* g, int item, bool focused);
};
