// CMenu, the base of every menu screen: focus and item count, the touch handling with its click
// effect, the shared count-down and the common frame (background, title bar, command bar, ticker).
#pragma once

#include "data/Tournament.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class ASprite;
class CCustomEditBox;
class CFont;
class CGraphics;
class CM3DDevice2;
class CMenuFactory;
class IMenuHost;

// Set while the ball picker of the match settings is open; the back key is ignored then.
inline bool isballScreen = false;
// Set while the game's back-key handler runs, so a menu can tell the platform back key from its own
// back item.
inline bool ishandleBack = false;
// The title menu's page (the paged menus write it; the touch handler reads it on menu 0).
inline int menuCurMainPage = 0;
// Whether local multiplayer may be offered (the paged menus hide its entry otherwise).
inline bool hasMultiPlayer = false;

struct TouchRegion;

// What a desktop's key or gamepad press asks of a menu, one bit each (several may come in one update).
enum MenuStep : unsigned {
    kStepUp = 1u << 0,      // the focus one item back
    kStepDown = 1u << 1,    // the focus one item on
    kStepLeft = 1u << 2,    // the focused item's left arrow
    kStepRight = 1u << 3,   // the focused item's right arrow
    kStepConfirm = 1u << 4, // the focused item pressed, or the next button with no item focused
    kStepBack = 1u << 5,    // the back button
};

class CMenu {
public:
    // Commands of m_nPressedCommand besides an item index.
    static constexpr int kCommandBack = 64;
    static constexpr int kCommandNext = 128;
    static constexpr int kCommandNone = 255;

    explicit CMenu(CMenuFactory* factory);
    virtual ~CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // One frame: title shine, count-down, input (or the click effect and its action), command bar.
    virtual void Update();
    virtual void UpdateKeypad() {}
    // The key steps of this update (MenuStep bits), done as taps on the live touch list's boxes would
    // do them, so a step reaches only what a touch could: up and down walk the focus where the list
    // has items (or arrows of an item), left and right take the focused item's arrows, confirm the
    // focused item's box (else the next button), back the back button. Nothing while the on-screen
    // keyboard is up.
    void UpdateSteps(unsigned steps);
    // One key step (a MenuStep bit) taken as this screen's own layout asks (a grid, two columns, pages
    // of its own); false leaves the step to the touch boxes (UpdateSteps).
    virtual bool TakeKeyStep(unsigned step) {
        (void)step;
        return false;
    }
    // The touch pad's pointer against the live touch list: focus, pressed command, click sound.
    virtual void UpdateTouchpad();
    virtual void Paint(CGraphics* g);
    // 1 when the menu has finished loading; the factory calls it until then.
    virtual int Load() = 0;
    virtual void DrawRSSFeed(CGraphics* g);
    // Subclasses call it: restarts the title shine, the ticker scroll and the touched command.
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;
    virtual void OnItemMoveUp();
    virtual void OnItemMoveDown();
    virtual void OnItemMoveLeft() {}
    virtual void OnItemMoveRight() {}
    // Unless a menu pages its own way: the factory's browse cursor one area back / on, in areas 0-2.
    virtual void OnItemPageUp();
    virtual void OnItemPageDown();
    virtual void OnItemPressed() = 0;
    virtual void GoBack() = 0;
    virtual void GoNext() = 0;
    virtual void DrawBG(CGraphics* g);
    virtual void DrawTitle(CGraphics* g) = 0;
    virtual void DrawItems(CGraphics* g) = 0;
    virtual void DrawCommandBar(CGraphics* g);
    virtual void DrawCountDown(CGraphics* g);
    virtual void Draw3D() {}
    virtual void UpdateCountDown();
    // The count-down's end action: GoBack in a match (except on menu 26), else GoNext.
    virtual void UpdateCountDownReach();
    virtual void ResetCountDown();
    virtual void UpdateCommandBar() {}
    virtual void StartClickEffect() { m_nClickEffect = 5; }
    virtual void EndClickEffect() { m_nClickEffect = -1; }
    virtual bool UpdateClickEffect();
    virtual void SetupBackground();
    // The menu's state as "key=value" lines, each ending in a newline, for the tools (menu-script's
    // print menu); the base gives the focus, menus with more to show add their own lines.
    virtual void Describe(std::string& out) const;

    void InitMenuFont();
    // Whether the factory's current menu draws the 2011 look.
    bool isNewStyle() const;
    void DrawTitle(CGraphics* g, const char* text);
    void DrawTitle(CGraphics* g, int textId);
    void DrawWaiting(CGraphics* g, bool withSign);
    // The two-page tab of a list of settings (frames 3 and 4 of MenuBG_Settings4, page 1 or 2 chosen)
    // at (x, y) with its page numbers, the chosen one lit.
    void DrawPageTab(CGraphics* g, int page, int x, int y);
    // The framed box of DrawWaiting with a text in the middle of the screen.
    void DrawMessageBox(CGraphics* g, int textId);
    // A notice over the whole menu (m_nNoticeText, 0 when none), read on a darkened box: it takes the
    // input until a tap, or a confirm or back step, lets go of it; then the next queued one shows.
    // UpdateNotice is true while one shows.
    bool UpdateNotice();
    void DrawNotice(CGraphics* g);
    // A notice's text, the names listed under it (text ids: the parts of a save it speaks of, say) and the
    // lines written under it as they are (a file's own words, not translated).
    struct SNotice {
        int text = 0;
        std::vector<int> names;
        std::vector<std::string> lines;
    };
    // Shows a notice after the one showing and those queued before it, so that each is read in turn.
    void QueueNotice(SNotice notice);
    // Adds "notice=ID" (0 when none shows), and "names=ID,ID..." when it names any.
    void DescribeNotice(std::string& out) const;
    // 0 to 3 from the display's orientation flag (2 -> 1, 4 -> 2, 8 -> 3, else 0).
    int GetOrientation() const;
    static int GetChampionStrId(int standing);
    // The team (0 or 1) the user of this machine controls: in a two-device game the side of the
    // current multiplayer state, otherwise the locally controlled side.
    static int GetTeamIDInCurrentState();
    void SetFPSandRefreshCountDown(int fps);
    // Text id of a next-button label value (238 for an unknown one).
    static int NextLabelText(int label, bool newStyle);
    // The right end of a text on the title bar: short of the ball at the bar's right end.
    static int TitleBarTextRight();
    // Seconds left of the count-down, clamped at 0 (the digit tables' index).
    int CountDownSeconds() const;

    int m_nMessageTextId = 1514;
    CMenuFactory* m_pFactory;
    IMenuHost* m_pHost;
    CM3DDevice2* m_pDevice;
    CFont* m_pFonts[6] = {};
    ASprite* m_pCountDownSprite = nullptr; // slot 11 once a count-down was reset
    bool m_bCountDown = false;
    bool m_bCountDownReached = false;
    int m_nCountDownLimit;
    int m_nCountDownX;
    int m_nCountDownY = 0;
    int m_nPrevFocus = 0;
    int m_nFocus = 0;
    // The notice showing over the menu (its text id), 0 when none, the names and lines it lists, and the
    // notices still to show: UpdateNotice, DrawNotice, QueueNotice.
    int m_nNoticeText = 0;
    std::vector<int> m_noticeNames;
    std::vector<std::string> m_noticeLines;
    std::deque<SNotice> m_noticeQueue;
    int m_nTouchedItem = -1;
    int m_nItemCount = 1;
    int m_nTouchList = 0;
    int m_nKeyMask = 0xFFFF;
    int m_nPressedCommand = kCommandNone;
    int m_nTouchedCommand = -1;
    int m_nClickEffect = -1;
    int m_nDisplayMode = 0;
    int m_nClickSound[10] = {374, 373, 373, 373, 373, 374, 372, 373, 373, 373};
    uint32_t m_nTouchedMask = 0;
    // Regions of the current touch list (bits 0-31) the menu tests itself, such as a band it is dragged
    // on: a press marks them in m_nTouchedMask, and they neither take the item nor act on release.
    uint32_t m_nSelfTestedRegions = 0;
    int m_nFree[6] = {};
    int m_nNextLabel = 0;
    int m_nBackLabel = 0;
    int m_nTickerScroll = 0;
    bool m_bShowNext = true;
    bool m_bShowBack = true;
    bool m_bShowTicker = true;

    static int m_iCountDownCount;
    static int m_nCurRssFeed;
    static int m_nMessagePos;
    // Whether a multiplayer game existed at the last menu change.
    static bool m_bHasMPManager;
    // Frames until the title-bar shine replays.
    static int s_nFlashDelay;

protected:
    void StepBrowseArea(int step);
    // The touch pad's point in the 480x320 menu space, turned as g_screenAngle says; down and wasDown
    // as the pad reports them.
    void GetMenuPointer(int& lx, int& ly, bool& down, bool& wasDown) const;
    // While the edit box is up it takes the touches (its keys and caret); a lift that confirms the typed
    // text goes on as next does. False, with nothing done, when no box is up.
    bool TouchEditBox(CCustomEditBox* box);
    // Runs the base touch update (buttons and touch regions); true when this menu is still the current
    // one afterwards, so an override goes on with its own touch handling.
    bool BaseTouchpadKeepsMenu();
    // The click sound of a release on a box of kind at the current menu; -1 for none.
    int ReleaseSound(int kind) const;
    // What a release on box r does (focus, press, click effect, sound); false when the release is
    // ignored entirely (the title's locked item).
    bool ActOnRelease(const TouchRegion& r);
    // The focus put on item by a key step, with the click a step's release makes (box kind 3 or 4).
    void StepFocusTo(int item, int kind);
    // The focused item pressed as a release on its box would press it: the click effect, then GoNext.
    void PressFocusedItem();
    // Runs the news poll and the ticker's press test of the touch update.
    void PollNews(int lx, int ly, bool newPress);
    // The ticker's headlines (date, then title) from the head item on, at baseline y; false when the
    // feed has none to show (no item with both a date and a title).
    bool DrawHeadlines(CGraphics* g, CFont* font, int w, int y);

public:
    // The first headline at or after from (wrapping) with both a date and a title; -1 for none.
    static int NextHeadline(IMenuHost* host, int from);
};

// True when id is not among the menus whose count-down carries over; DoCheckMenuListOr the opposite.
bool DoCheckMenuListAnd(int id);
bool DoCheckMenuListOr(int id);
