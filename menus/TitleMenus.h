// The language menu (41, the first screen of a game without a language), the control menu (29), the
// title menu (0) and the play menu (130).
#pragma once

#include "menus/ListMenus.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Set while the loading screen is shown as the help screen (defined with the title menu, which sets
// it; the loading menu reads it).
extern bool isHelp;

// Seven languages, each with its name and flag; a pick saves it and goes to the splash screen.
class CLanguageMenu : public CMenu {
public:
    // The flag (team id of our database) of each language index: England, Brazil, France, Germany,
    // Italy, Spain, China.
    static constexpr int kFlags[7] = {0, 52, 2, 7, 10, 12, 43};
    static constexpr int kNames[7] = {240, 241, 242, 243, 244, 245, 247};

    explicit CLanguageMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override {}
    void OnItemMoveLeft() override {}
    void OnItemMoveRight() override {}
    // Keys: up and down walk the seven languages in reading order (wrapping), left and right cross
    // between the two columns (languages 0-3 on the left, 4-6 on the right).
    bool TakeKeyStep(unsigned step) override;
    void GoBack() override {}
    void GoNext() override;
    void DrawTitle(CGraphics*) override {}
    void DrawItems(CGraphics* g) override;
    void Update() override;
    // Adds "notice=ID", the save damage notice's text id (0 when none shows).
    void Describe(std::string& out) const override;

private:
    void DrawItem(CGraphics* g, int item, int x0, int y0, bool focused);
    // The Chinese name as the glyph font draws it (16-bit codes, 0-terminated).
    int16_t m_chineseName[20] = {};
};

// A scrolling explanation of the touch controls.
class CControlMenu : public CMenu {
public:
    static constexpr int kRows = 21;
    static constexpr int kTop = 60;
    static constexpr int kBottom = -1300;

    explicit CControlMenu(CMenuFactory* factory);
    ~CControlMenu() override;
    int Load() override { return 1; }
    void UpdateTouchpad() override;
    void OnEnter() override;
    void OnExit() override;
    void OnItemMoveUp() override {}
    void OnItemMoveDown() override {}
    void OnItemMoveLeft() override {}
    void OnItemMoveRight() override {}
    void OnItemPressed() override {}
    // The next button leaves as the back key does: the list has nothing to choose.
    void GoNext() override { GoBack(); }
    void GoBack() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1407); }
    // Adds "offset=" the list's scroll offset in design units.
    void Describe(std::string& out) const override;
    void DrawItems(CGraphics* g) override;
    void DrawVirtualInterface(CGraphics* g);

    std::unique_ptr<ASprite> m_pControl;
    int m_nOffset = kTop;
    bool m_bDragging = false;
    int m_nLastX = 0;
    int m_nLastY = 0;
};

// The title menu: two pages of four entries, the page arrow, the back button of page 1 and the
// community button.
class CNewMainMenu : public CPagedMenu {
public:
    static constexpr int kItems[8] = {2264, 2268, 2269, 2266, 1837, 2413, 2414, 1974};
    static constexpr int kCommunity = 9;
    static constexpr int kPageArrow = 10;
    static constexpr int kBackItem = 11;
    // Touch boxes of list 0 that change the look while held.
    static constexpr int kArrowBox = 4;
    static constexpr int kCommunityBox = 5;

    explicit CNewMainMenu(CMenuFactory* factory);
    void Update() override;
    void UpdateTouchpad() override;
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    // One item down, kept within -1 to 11.
    void OnItemMoveDown() override;
    // Keys: up and down walk the page's entries (on page 0 the community button after them), right
    // is the page arrow of page 0 and left the back button of page 1.
    bool TakeKeyStep(unsigned step) override;
    void OnItemPressed() override;
    void GoBack() override {}
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 260); }
    void DrawItems(CGraphics* g) override;
    // The paged button, with the item picture in place of text 2413 when it loaded.
    void DrawItem(CGraphics* g, const int* item, int row, bool highlighted, int x, int y) override;

    // Adds "notice=ID", the damage notice's text id (0 when none shows).
    void Describe(std::string& out) const override;

    // The notices of the start's save (CTournament::NoticeKind): a competition lost, another part
    // replaced, the profile checked, parts that could not be checked, nothing kept (a new save made), not
    // even a new save made, a save that cannot be read (for its permissions, or another error), a data
    // folder that cannot be written.
    static constexpr int kLostCompetitionText = 2769;
    static constexpr int kReplacedPartText = 2770;
    static constexpr int kProfileCheckedText = 2752;
    static constexpr int kUncheckedText = 2753;
    static constexpr int kStartedAnewText = 2779;
    static constexpr int kNotSavedText = 2780;
    static constexpr int kCannotReadAccessText = 2754;
    static constexpr int kCannotReadText = 2755;
    static constexpr int kFolderNotWritableText = 2756;
    // The names of the parts of a save that are not a competition: the suspended match, the history
    // challenges, the teams (the main database).
    static constexpr int kSuspendedMatchName = 2757;
    static constexpr int kChallengesName = 2337;
    static constexpr int kTeamsName = 1996;
    // The notices of the start, taken by the first of the language and title menus to show (each menu
    // shows them in turn): the save's, in the order the tournament gives them; none once taken.
    static std::vector<SNotice> TakeStartNotices();
    // The text of a save notice's kind, and the name (text id) of a save block it names.
    static int NoticeText(int kind);
    static int BlockNameText(int block);
    // The key bindings file's problems (keys.txt, as KeyMap reads it), given before the menus start:
    // the notice that names them under kKeysNoticeText, a few lines and a count of the rest.
    static constexpr int kKeysNoticeText = 2768;
    static constexpr size_t kKeysNoticeLines = 4;
    static void SetKeyBindingProblems(const std::vector<std::string>& problems);

private:
    int m_nSavedFocus = -1;
};

// The play menu: quick match, game modes, editor, and a match against another device on the local
// network.
class CKickOffMenu : public CPagedMenu {
public:
    static constexpr int kItems[4] = {2265, 1834, 1646, 2046};

    explicit CKickOffMenu(CMenuFactory* factory) : CPagedMenu(factory) {}
    int Load() override;
    void OnEnter() override;
    void OnExit() override;
    void OnItemPressed() override;
    void GoBack() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 2264); }
    void DrawItems(CGraphics* g) override;
};
