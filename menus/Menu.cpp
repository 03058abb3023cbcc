// CMenu: the per-frame step, touch handling with its click sounds, the shared count-down and the
// common drawing of every menu screen.
#include "menus/Menu.h"

#include "core/StringInGame.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/sprite/Sprite.h"
#include "menus/EditBox.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "online/RSSRecords.h"
#include "menus/MenuUnits.h"

#include <algorithm>
#include <cstring>

// Drives one menu screen per frame and turns both taps and key steps into the same actions. Update
// runs the background flash, the count-down and any pending click delay, and reads input only
// while no click is pending. Touches and keys both end in ActOnRelease, which moves the focus or
// starts the click delay; when that runs out, Update calls GoBack or GoNext. Paint draws
// background, title, items, ticker, command bar and count-down in that order, then hands over to
// the 3-D view. The count-down, ticker position and flash delay are static, so they carry over
// from one menu to the next.
int CMenu::m_iCountDownCount = 0;
int CMenu::m_nCurRssFeed = 0;
// Ticker position in steps of 1.6 pixels: 300 * 16 / 10 puts the first headline at x = 480, and
// each draw of the ticker takes one step off.
int CMenu::m_nMessagePos = 300;
bool CMenu::m_bHasMPManager = false;
// Frames left before the background animation plays again; it counts down only while that
// animation stands finished.
int CMenu::s_nFlashDelay = 60;

namespace {

// Only membership matters, not order. An id left out falls back to the older look, for which
// DrawBG paints no background.
constexpr int kNewStyleMenus[] = {0,   128, 130, 4,   108, 5,   2,   16,  106, 23,  26,  84,  3,   7,   11,  124, 51,
                                  48,  47,  45,  46,  24,  110, 41,  115, 116, 81,  30,  31,  19,  125, 17,  18,  83,
                                  13,  14,  12,  80,  25,  86,  6,   9,   10,  109, 91,  88,  94,  95,  43,  111, 22,
                                  89,  96,  92,  117, 78,  72,  73,  33,  99,  129, 97,  98,  102, 118, 27,  50,  119,
                                  123, 121, 90,  112, 36,  37,  38,  93,  85,  131, 103, 132, 133, 134, 135, 127, 71,
                                  75,  70,  105, 8,   49,  122, 32,  107, 52,  126, 104, 79,  101,
                                  // The end-match question and the after-shoot-out menu take the 2011 look too:
                                  // the older look's title and command bar have no pictures.
                                  28,  35,
                                  // So does the created footballer's team players screen.
                                  100,
                                  // And the editor's footballer and team-edit pages, its task lists, its
                                  // position page and its empty squad list.
                                  113, 114, 69, 74, 76, 77,
                                  // And the control list of the options: in the older look its 480x320 layout
                                  // had no background of its own.
                                  29,
                                  // And the online lobby's screens.
                                  53,  54,  55,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68,
                                  // And the match settings before a competition and the server address entry,
                                  // which draw their own background whatever opened them.
                                  15,  57};
// Pins the length of the list, so adding or removing an id means changing this number as well.
static_assert(sizeof(kNewStyleMenus) / sizeof(int) == 124);
// Menus that share one running count-down outside a match: ResetCountDown does not restart the
// count when moving into or out of any of them.
constexpr int kCheckMenuList[] = {7, 6, 9, 8, 109, 3, 10, 110, 23};
// Indexed by the menu's next label. The older look may use the first five entries, the new look
// all eight.
constexpr int kNextLabels[] = {238, 1375, 194, 1508, 206, 1531, 2374, 1596};
// Frame numbers indexed by digit, with 0 last in each run of frames. Units and tens are painted at
// the same point, so the frames themselves must hold the offset between the two digits.
constexpr int kDigitUnits[] = {31, 22, 23, 24, 25, 26, 27, 28, 29, 30};
constexpr int kDigitTens[] = {41, 32, 33, 34, 35, 36, 37, 38, 39, 40};
constexpr int kMenuStateMatch = 3;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr int kStateTrophy = 13;
// A box of any item, in the key steps' search.
constexpr int kAnyItem = -1;

template <size_t N> bool In(const int (&list)[N], int v) { return std::find(list, list + N, v) != list + N; }

// OpenGL ES 16.16 fixed point: 1.5 becomes 98304. The cast drops whatever is finer than 1/65536.
GLfixed MenuFixed(float v) { return static_cast<GLfixed>(v * 65536.0f); }

} // namespace

// True when the id is not in the list, the exact opposite of DoCheckMenuListOr; ResetCountDown
// joins two of these with a logical and.
bool DoCheckMenuListAnd(int id) { return !In(kCheckMenuList, id); }
bool DoCheckMenuListOr(int id) { return In(kCheckMenuList, id); }

// The factory must not be null, since its host and device are read at once. The limit and display
// mode are initialised through m_pHost, so m_pHost has to stay declared ahead of them in the
// class.
CMenu::CMenu(CMenuFactory* factory)
    : m_pFactory(factory), m_pHost(factory->GetHost()), m_pDevice(factory->GetDevice()),
      m_nCountDownLimit(m_pHost->GetFpsModify() * 100), m_nCountDownX(SX(430)),
      m_nDisplayMode(m_pHost->GetDisplayMode()) {
    InitMenuFont();
    // The count is static, so constructing any menu sets it back to zero for all of them.
    m_iCountDownCount = 0;
}

// The six fonts are fetched once and kept as pointers. The drawing here uses slot 1 for the ticker
// and notice lines, 2 for boxes and buttons, and 4 for titles, and tests each for null first.
void CMenu::InitMenuFont() {
    for (int i = 0; i < 6; ++i)
        m_pFonts[i] = m_pHost->GetFont(i);
}

// Judged by the factory's current menu, not by this object, so the answer changes as soon as the
// factory switches menus.
bool CMenu::isNewStyle() const { return In(kNewStyleMenus, m_pFactory->m_currentMenu); }

// A label outside the look's range falls back to text 238. Label 5, for example, gives 1531 in the
// new look but 238 in the older one.
int CMenu::NextLabelText(int label, bool newStyle) {
    const int count = newStyle ? 8 : 5;
    return label >= 0 && label < count ? kNextLabels[label] : 238;
}

// The session's side counts only when it is 0 or 1. Without a session, without a state, or with
// any other side, the gameplay's controlled team is used.
int CMenu::GetTeamIDInCurrentState() {
    const CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    const CMPM3State* state = mp ? mp->GetCurrentState() : nullptr;
    const int side = state ? state->GetTeamID() : -1;
    return side == 0 || side == 1 ? side : CTRL_TEAM_GAMEPLAY();
}

// Turns the host's flag (2, 4, 8) into an index 1-3, and anything else into 0, so the result can
// index DrawTitle's four positions without a range check.
int CMenu::GetOrientation() const {
    switch (m_pHost->GetOrientationFlag()) {
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    default:
        return 0;
    }
}

// The tests run upwards, so each one covers only what the earlier ones left: 8 and 9 give 2126, 10
// and 11 give 2127, and everything above 12 gives 2129. Only -1 has a text of its own among the
// negatives.
int CMenu::GetChampionStrId(int standing) {
    if (standing == -1)
        return 2101;
    if (standing <= 7)
        return 2125;
    if (standing <= 9)
        return 2126;
    if (standing <= 11)
        return 2127;
    return standing == 12 ? 2128 : 2129;
}

// Rescales the limit so that it stands for the same time at the new rate: 1800 frames at 30 become
// 15 * 1800 / 30 = 900 at 15. The old rate must be read before the host is given the new one, and
// is held at 1 or more to keep the division valid.
void CMenu::SetFPSandRefreshCountDown(int fps) {
    const int old = std::max(1, m_pHost->GetFpsModify());
    m_nCountDownLimit = fps * m_nCountDownLimit / old;
    m_pHost->SetFpsModify(fps);
}

void CMenu::OnEnter() {
    // Starts the animation whose end Update waits for before it counts down to the next flash.
    if (isNewStyle())
        m_pFactory->SetCurrentAnimation(MENU_SPRITE_BG, 5, 8, false);
    m_nTickerScroll = 0;
    m_nTouchedCommand = -1;
}

void CMenu::Describe(std::string& out) const { out += "focus=" + std::to_string(m_nFocus) + "\n"; }

// Steps back with wrap-around: with 4 items, 0 becomes (0 + 3) % 4 = 3. With no items the focus is
// -1, which also keeps the remainder from dividing by zero.
void CMenu::OnItemMoveUp() {
    if (m_nItemCount <= 0) {
        m_nFocus = -1;
        return;
    }
    m_nFocus = ((m_nFocus + m_nItemCount - 1) % m_nItemCount + m_nItemCount) % m_nItemCount;
}

// Past the last item the focus becomes -1 (nothing focused) and the next step gives 0.
// ActOnRelease relies on -1 leading to 0 when it focuses the first item by stepping onto it.
void CMenu::OnItemMoveDown() {
    if (m_nItemCount <= 0) {
        m_nFocus = -1;
        return;
    }
    m_nFocus = m_nFocus < m_nItemCount - 1 ? (m_nFocus + 1) % m_nItemCount : -1;
}

void CMenu::OnItemPageUp() { StepBrowseArea(-1); }

void CMenu::OnItemPageDown() { StepBrowseArea(1); }

void CMenu::StepBrowseArea(int step) {
    // The factory's browse cursor walks areas 0-2 round, each from its first side.
    CMenuFactory::STeamInfoRecord& cursor = m_pFactory->m_teamInfo[2];
    // C++ keeps the sign of the dividend, so stepping back from area 0 gives -1 % 3 = -1; adding 3
    // and taking the remainder again makes it 2.
    cursor.area = ((cursor.area + step) % 3 + 3) % 3;
    cursor.index = 0;
}

// Tells whether the click delay has run out. A delay of 2 returns false twice while it falls to 0,
// then true on the third call, so the pressed button stays lit for that time before its command
// runs.
bool CMenu::UpdateClickEffect() {
    if (m_nClickEffect < 1)
        return true;
    --m_nClickEffect;
    return false;
}

void CMenu::Update() {
    if (isNewStyle()) {
        ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG);
        if (bg && bg->IsAnimationDone(5)) {
            // The delay is touched only once the animation has finished, so the random 40-80
            // frames are the pause between two flashes and not the distance between their starts.
            if (s_nFlashDelay > 0)
                --s_nFlashDelay;
            if (s_nFlashDelay == 0) {
                s_nFlashDelay = m_pHost->Random(40, 80);
                bg->SetCurrentAnimation(5, 8, false);
            }
        }
    }
    UpdateCountDown();
    // A negative click effect means that no press is pending. From 0 up, neither keys nor touches
    // are read, so a second tap cannot start another command during the delay.
    if (m_nClickEffect < 0) {
        // Input also waits until the factory's menu shading count is back at 0.
        if (m_pFactory->GetMenuShadingCount() == 0) {
            const int shown = m_pFactory->m_currentMenu;
            UpdateSteps(m_pFactory->TakeKeySteps());
            // A step that left the menu leaves the new one's input to its own update.
            if (m_pFactory->m_currentMenu == shown) {
                UpdateKeypad();
                UpdateTouchpad();
            }
        }
    } else if (UpdateClickEffect()) {
        // Item presses store the focus index here rather than a button code, so everything except
        // back and none ends in GoNext, which can tell the item by the focus.
        const int command = m_nPressedCommand;
        if (command == kCommandBack)
            GoBack();
        else if (command != kCommandNone)
            GoNext();
        EndClickEffect();
    }
    UpdateCommandBar();
}

// Gives the sound id for a region kind, or -1 for silence. It starts from the menu's own sound for
// the kind, and the cases then silence or replace it by current menu, focus and online sub-state;
// kinds outside 0-9 have no sound.
int CMenu::ReleaseSound(int kind) const {
    const int m = m_pFactory->m_currentMenu;
    const int f = m_nFocus;
    const int s = m_pFactory->m_nOnlineSubState;
    const int base = kind >= 0 && kind < 10 ? m_nClickSound[kind] : -1;
    switch (kind) {
    case 0:
        if (m == 0 && (f == 10 || f == 11))
            return -1;
        if (m == 1)
            return f == 0 ? 375 : -1;
        if (m == 109)
            return f == 0 ? 374 : -1;
        // In a multiplayer game the third item of menu 5 sounds only on the parent device.
        if (m == 5 && f == 2 && m_pHost->HasMultiplayer())
            return m_pHost->IsMultiplayerParent() ? base : -1;
        if (m == 117)
            return -1;
        if (m == 118)
            return s == 4 || ((s == 5 || s == 6) && f == 0) ? -1 : base;
        if (m == 19 || m == 36 || m == 78 || m == 81 || m == 95 || m == 7)
            return -1;
        // The trophy state replaces the item sound of every menu that has not already returned
        // above.
        return m_pHost->GetGameState() == kStateTrophy ? 373 : base;
    case 1:
        if (m == 96 || m == 25 || m == 23 || m == 125 || m == 83)
            return -1;
        return m == 6 ? 372 : base;
    case 2:
        if (m == 96 || m == 23 || m == 125 || m == 106)
            return -1;
        return m == 6 ? 374 : base;
    case 3:
        return m == 83 || m == 106 || m == 2 ? -1 : base;
    case 4:
        return m == 2 ? -1 : base;
    case 5:
        if (m == 23 || m == 4 || m == 125 || (m == 92 && m_pFactory->m_nMode == 23) || (m == 7 && s == 7) ||
            (m == 6 && s == 8))
            return -1;
        return base;
    case 7:
        return m == 16 || m == 4 || m == 2 || m == 3 || (m == 6 && s == 8) ? -1 : base;
    case 8:
        return m == 16 || m == 4 || (m == 6 && s == 8) ? -1 : base;
    case 9: {
        if (m == 23 || m == 125)
            return -1;
        CTournament* t = CTournament::GetTournament();
        if (t && t->GetCurTourType() == 19)
            return -1;
        // Menu 133's history-challenge rule waits for that menu (its first shown row lives there).
        return base;
    }
    default:
        return base;
    }
}

// Turns the touch point of the upright screen into the 480x320 landscape space of the touch
// regions. Touch (100, 50) becomes (430, 100) at angle 270 and (50, 220) otherwise. down is the
// present state and wasDown the one before, so !down && wasDown is a release.
void CMenu::GetMenuPointer(int& lx, int& ly, bool& down, bool& wasDown) const {
    int px = 0, py = 0;
    m_pHost->GetTouchpad(&px, &py, &down, &wasDown);
    if (g_screenAngle == 270) {
        lx = 480 - py;
        ly = px;
    } else {
        lx = py;
        ly = 320 - px;
    }
}

// Returns true when an active box took the touch, so that the caller can leave its other regions
// alone; a null or inactive box gives false. The name flag is read after HandleTouch, so a change
// made by this very release counts, and the menu then moves on.
bool CMenu::TouchEditBox(CCustomEditBox* box) {
    if (!box || !box->IsActive())
        return false;
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    box->HandleTouch(x, y, down, wasDown);
    if (!down && wasDown && CCustomControl::isupdate_newname)
        GoNext();
    return true;
}

// For menus that add touch handling of their own: false means the base step left the menu and the
// caller should stop. The qualified call matters, because a virtual one would come back to the
// override that called it.
bool CMenu::BaseTouchpadKeepsMenu() {
    const int shown = m_pFactory->m_currentMenu;
    CMenu::UpdateTouchpad();
    return m_pFactory->m_currentMenu == shown;
}

void CMenu::UpdateTouchpad() {
    bool down = false, wasDown = false;
    int lx, ly;
    GetMenuPointer(lx, ly, down, wasDown);
    const TouchList list = m_pFactory->GetTouchList(m_pFactory->m_currentMenu, m_nTouchList);
    auto contains = [lx, ly](const TouchRegion& r) {
        // Left and top edges belong to the region, right and bottom ones do not: x 10 with width
        // 20 covers 10 to 29, so neighbouring regions never share a point.
        return r.x <= lx && lx < r.x + r.width && r.y <= ly && ly < r.y + r.height;
    };
    // Regions marked in the mask are hit-tested by the menu itself and are skipped here. The mask
    // has 32 bits, so a region from index 32 up cannot be marked.
    auto selfTested = [this](int i) { return i < 32 && (m_nSelfTestedRegions >> i & 1u) != 0; };

    // Cleared every frame, so the highlight follows the finger and goes out when it leaves a
    // region or lifts.
    m_nTouchedMask = 0;
    m_nTouchedItem = -1;
    m_nTouchedCommand = -1;
    if (down) {
        for (int i = list.count - 1; i >= 0; --i) {
            const TouchRegion& r = list.regions[i];
            if (!contains(r))
                continue;
            // The bit is set before the self-tested check, so a menu that tests its own regions
            // still finds them in the mask.
            if (i < 32)
                m_nTouchedMask |= 1u << i;
            if (selfTested(i))
                continue;
            if (r.kind == 5) {
                m_nTouchedCommand = 0;
            } else if (r.kind == 6) {
                m_nTouchedCommand = 1;
            } else if (r.kind == 0) {
                m_nTouchedCommand = 2;
                m_nTouchedItem = r.id;
            }
        }
    } else if (wasDown) {
        // Searched from the end: where regions overlap, the one listed last takes the release, and
        // the break keeps it from acting twice.
        for (int i = list.count - 1; i >= 0; --i) {
            const TouchRegion& r = list.regions[i];
            if (!contains(r) || selfTested(i))
                continue;
            // A refused release also skips the news poll for this frame.
            if (!ActOnRelease(r))
                return;
            break;
        }
    }
    PollNews(lx, ly, down && !wasDown);
}

// Carries out a region by kind: 0 presses an item, 1-4 step left, right, up and down, 5 and 6 are
// next and back, 7 and 8 turn the page, 9 focuses without pressing. Presses only start the click
// delay; Update runs the command later. Returns false only for the refused item of menu 0.
bool CMenu::ActOnRelease(const TouchRegion& r) {
    m_nPrevFocus = m_nFocus;
    const int value = r.id;
    bool sound = true;
    switch (r.kind) {
    case 0:
        if (m_pFactory->m_currentMenu == 0 && value == 3 && menuCurMainPage == 0)
            return false;
        if (m_nFocus != value) {
            // Focuses the item by stepping onto it from the one before, so a menu's own
            // OnItemMoveDown runs as it would for a normal step. Item 3 sets the focus to 2 and
            // the step makes it 3.
            m_nFocus = value - 1;
            OnItemMoveDown();
        }
        StartClickEffect();
        // Stores the focus and not the region's id, because an overridden step may have settled on
        // another item.
        m_nPressedCommand = m_nFocus;
        break;
    case 1:
        // An id of 255 marks an arrow that belongs to no item; the focus then stays where it is.
        if (value != 255)
            m_nFocus = value;
        OnItemMoveLeft();
        break;
    case 2:
        if (value != 255)
            m_nFocus = value;
        OnItemMoveRight();
        break;
    case 3:
        OnItemMoveUp();
        break;
    case 4:
        OnItemMoveDown();
        break;
    case 5:
        // A hidden next button neither acts nor sounds, although its region may still be in the
        // touch list.
        sound = m_bShowNext;
        if (m_bShowNext) {
            StartClickEffect();
            m_nPressedCommand = kCommandNext;
        }
        break;
    case 6:
        sound = m_bShowBack;
        if (m_bShowBack) {
            StartClickEffect();
            m_nPressedCommand = kCommandBack;
        }
        break;
    case 7:
        OnItemPageUp();
        break;
    case 8:
        OnItemPageDown();
        break;
    case 9:
        m_nFocus = value - 1;
        OnItemMoveDown();
        break;
    default:
        sound = false;
        break;
    }
    if (sound) {
        // Asked after the action, so the sound rules see the focus and the current menu as the
        // action left them.
        const int id = ReleaseSound(r.kind);
        if (id >= 0)
            m_pFactory->PlaySFX(id);
    }
    return true;
}

// Sets the focus directly, without the OnItemMove handlers, and plays the sound of the given
// region kind. Any work a menu does in those handlers is therefore left to the caller.
void CMenu::StepFocusTo(int item, int kind) {
    m_nPrevFocus = m_nFocus;
    m_nFocus = item;
    if (const int id = ReleaseSound(kind); id >= 0)
        m_pFactory->PlaySFX(id);
}

// Builds an empty-sized item region for the focus and releases it, so a press by code gets the
// same delay, command and sound as a tap. Does nothing while no item is focused.
void CMenu::PressFocusedItem() {
    if (m_nFocus >= 0)
        ActOnRelease(TouchRegion{0, 0, 0, 0, 0, static_cast<int16_t>(m_nFocus)});
}

// Translates key steps into the touch regions that would do the same and releases those, so keys
// follow the rules of touches. Ignored during text editing.
void CMenu::UpdateSteps(unsigned steps) {
    if (!steps || CCustomControl::s_bIsEditMode)
        return;
    const TouchList list = m_pFactory->GetTouchList(m_pFactory->m_currentMenu, m_nTouchList);
    // The last listed box of a kind (and item, unless any) that the menu does not test itself, as a
    // release searches them.
    auto find = [this, &list](int kind, int item) -> const TouchRegion* {
        for (int i = list.count - 1; i >= 0; --i) {
            const TouchRegion& r = list.regions[i];
            if (i < 32 && (m_nSelfTestedRegions >> i & 1u) != 0)
                continue;
            if (r.kind == kind && (item == kAnyItem || r.id == item))
                return &r;
        }
        return nullptr;
    };
    // The list has a focus order when it has items, steps, or arrows that belong to an item.
    bool hasItems = false;
    // Without a focus order, up and down are dropped. A list holding just next, back and ownerless
    // arrows (id 255) has none.
    for (int i = 0; i < list.count && !hasItems; ++i) {
        const TouchRegion& r = list.regions[i];
        hasItems = r.kind == 0 || r.kind == 9 || r.kind == 3 || r.kind == 4 ||
                   ((r.kind == 1 || r.kind == 2) && r.id != 255);
    }
    const int shown = m_pFactory->m_currentMenu;
    // The steps in a fixed order; a press, or a step that left the menu, ends them.
    const TouchRegion up{0, 0, 0, 0, 3, 255}, down{0, 0, 0, 0, 4, 255};
    // Walks the step bits by shifting, so the step constants must stay single bits, with up the
    // lowest and back the highest.
    for (unsigned step = kStepUp; step <= kStepBack; step <<= 1) {
        // TakeKeyStep is asked last and only for a step that is really due, since it may act; true
        // means the menu has dealt with the step itself. A press makes the click effect
        // non-negative, which drops the steps after it.
        if (!(steps & step) || m_nClickEffect >= 0 || m_pFactory->m_currentMenu != shown || TakeKeyStep(step))
            continue;
        const TouchRegion* box = nullptr;
        switch (step) {
        case kStepUp:
            box = hasItems ? &up : nullptr;
            break;
        case kStepDown:
            box = hasItems ? &down : nullptr;
            break;
        case kStepLeft:
        case kStepRight: {
            const int kind = step == kStepLeft ? 1 : 2;
            // An arrow belonging to the focused item goes before one shared by the whole screen.
            box = find(kind, m_nFocus);
            if (!box)
                box = find(kind, 255);
            break;
        }
        case kStepConfirm:
            // The focused item's press region comes first, then its focus-only region; the next
            // button is used only when neither exists.
            if (m_nFocus >= 0)
                box = find(0, m_nFocus) ? find(0, m_nFocus) : find(9, m_nFocus);
            if (!box && m_bShowNext)
                box = find(5, kAnyItem);
            break;
        case kStepBack:
            box = m_bShowBack ? find(6, kAnyItem) : nullptr;
            break;
        default:
            break;
        }
        if (box)
            ActOnRelease(*box);
    }
}

// Lets the host poll its news on every call, then checks for a tap on the ticker strip (x 80-399,
// y 300-319). Only a fresh press counts, so a finger sliding onto the strip opens nothing. The tap
// opens menu 110, or leaves it when it is already shown.
void CMenu::PollNews(int lx, int ly, bool newPress) {
    m_pHost->PollNews();
    if (!newPress || lx < 80 || lx > 399 || ly < 300 || ly > 319 || !m_bShowTicker || CCustomControl::s_bIsEditMode ||
        m_pFactory->m_bMenuLocked)
        return;
    if (m_pHost->HasMultiplayer() || !m_pHost->IsNewsEnabled() || m_pHost->IsNewsBusy() ||
        m_pHost->GetNewsCount() <= 0)
        return;
    if (m_pFactory->m_currentMenu == 110)
        GoBack();
    else
        m_pFactory->ChangeMenu(110, 0);
}

// Counts up to the limit and fires once. With a limit of 3 the third frame both reaches it and
// fires, and the count then rests at 4, so the equality below no longer holds.
void CMenu::UpdateCountDown() {
    if (m_bCountDown) {
        if (m_iCountDownCount < m_nCountDownLimit)
            ++m_iCountDownCount;
        if (m_iCountDownCount >= m_nCountDownLimit) {
            m_bCountDownReached = true;
            m_bCountDown = false;
        }
    }
    if (m_bCountDownReached && m_iCountDownCount == m_nCountDownLimit) {
        // Written before the call, because leaving the menu may construct another one, which
        // zeroes the shared count; written afterwards, this would overwrite that zero.
        m_iCountDownCount = m_nCountDownLimit + 1;
        UpdateCountDownReach();
    }
}

// When time runs out in a match the menu is left backwards, except menu 26; everywhere else the
// game moves on as if next had been pressed.
void CMenu::UpdateCountDownReach() {
    if (m_pHost->GetGameState() == kMenuStateMatch && m_pFactory->m_currentMenu != 26)
        GoBack();
    else
        GoNext();
}

void CMenu::ResetCountDown() {
    const int c = m_pFactory->m_currentMenu;
    const int p = m_pFactory->m_previousMenu;
    const bool inMatch = m_pHost->GetGameState() == kMenuStateMatch;
    // The count restarts when neither the current nor the previous menu is in the list, or at menu
    // 5 during a match. Otherwise it runs on across the change, so the listed menus share one
    // allowance.
    if ((DoCheckMenuListAnd(c) && DoCheckMenuListAnd(p)) || (inMatch && c == 5))
        m_iCountDownCount = 0;
    const int fps = m_pHost->GetFpsModify();
    // The listed menus and menu 5 get 90 seconds outside a match, all others 60: at 30 frames a
    // second, 2700 and 1800 frames.
    m_nCountDownLimit = (DoCheckMenuListOr(c) || c == 5) && !inMatch ? fps * 90 : fps * 60;
    m_bCountDownReached = false;
    m_pCountDownSprite = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01);
}

// Whole seconds left, rounded down: limit 1800, count 45 at 30 frames a second gives 1755 / 30 =
// 58. After expiry the count is one above the limit, hence the floor at 0.
int CMenu::CountDownSeconds() const {
    const int fps = std::max(1, m_pHost->GetFpsModify());
    return std::max(0, (m_nCountDownLimit - m_iCountDownCount) / fps);
}

int CMenu::TitleBarTextRight() { return static_cast<int>(405.0f * SCALE_LEVEL_BG_X); }

// Remembers the display mode the camera was set up for; DrawBG compares against it and sets the
// camera up again when the mode changes.
void CMenu::SetupBackground() {
    m_nDisplayMode = m_pHost->GetDisplayMode();
    m_pHost->SetupMenuCamera();
}

// Draws the flat layers first and the 3-D view last, on top of them. Without a GL context the
// matrix calls are skipped and the 2-D drawing still runs.
void CMenu::Paint(CGraphics* g) {
    if (!g)
        return;
    g->EnableBatch(false);
    g->BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
    if (g_pGL)
        g_pGL->glPushMatrix();
    DrawBG(g);
    // The background's matrix is dropped before the scale is applied, so the scale reaches only
    // the layers from the title on. Each push here needs its pop, or the stack would grow every
    // frame.
    if (g_pGL) {
        g_pGL->glPopMatrix();
        g_pGL->glPushMatrix();
        g_pGL->glScalex(MenuFixed(SCALE_LEVEL_X), MenuFixed(SCALE_LEVEL_Y), MenuFixed(1.0f));
    }
    DrawTitle(g);
    DrawItems(g);
    // The ticker is hidden while the on-screen keyboard is up.
    if (m_bShowTicker && !CCustomControl::s_bIsEditMode)
        DrawRSSFeed(g);
    DrawCommandBar(g);
    DrawCountDown(g);
    m_pFactory->DrawBall();
    if (g_pGL)
        g_pGL->glPopMatrix();
    g->EndDraw2D(true);
    // The 2-D pass must have ended before the menu camera is set, since Draw3D draws with that
    // camera.
    SetupBackground();
    Draw3D();
}

void CMenu::DrawBG(CGraphics* g) {
    if (m_pHost->GetDisplayMode() != m_nDisplayMode)
        SetupBackground();
    if (!isNewStyle())
        return;
    const int m = m_pFactory->m_currentMenu;
    int slot = MENU_SPRITE_BG_01;
    switch (m) {
    case 2: case 3: case 5: case 6: case 7: case 8: case 9: case 10:
        slot = MENU_SPRITE_SETTINGS2;
        break;
    case 4: case 50: case 51: case 108: case 110: case 111: case 130: case 133: case 134: case 135:
        slot = MENU_SPRITE_SETTINGS6;
        break;
    case 11: case 23:
        slot = MENU_SPRITE_SETTINGS4;
        break;
    default:
        break;
    }
    // A missing picture falls back to the common background; if that is missing too, nothing is
    // painted.
    ASprite* s = m_pFactory->GetMenuSprite(slot);
    if (!s)
        s = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01);
    g->m_color = kOpaqueWhite;
    if (s) {
        // Drawn before the frame's scale: the opaque background lands texel for pixel.
        g->SetUnscaled(true);
        s->PaintFrame(g, 0, 0, 0, 0, 0, 0);
        g->SetUnscaled(false);
    }
}

void CMenu::DrawTitle(CGraphics* g, int textId) { DrawTitle(g, StringInGame::GetText(textId)); }

void CMenu::DrawTitle(CGraphics* g, const char* text) {
    // x, y and text anchor for each result of GetOrientation.
    static const int kPos[4][3] = {{19, 8, 20}, {6, 2, 20}, {6, 24, 20}, {314, 2, 24}};
    const int* pos = kPos[GetOrientation()];
    const int x = SX(pos[0]), y = SY(pos[1]);
    CFont* font = m_pFonts[4];
    // In the new look the title band and its animation are drawn even without a font or text; the
    // older look draws only the text.
    if (isNewStyle()) {
        g->m_color = kOpaqueWhite;
        if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG)) {
            bg->PaintFrame(g, 21, 0, 0, 0, 0, 0);
            bg->PaintAndUpdateCurrentAnimation(g, 5, 0, 0, 0, 0, 0);
        }
        if (font && text) {
            font->SetFontColor(5);
            font->DrawString(g, text, x, y, pos[2]);
        }
    } else if (font && text) {
        font->SetFontColor(4);
        g->m_color = 0xFF5C1F01u;
        font->DrawString(g, text, x, y, pos[2]);
    }
    g->ResetClip();
}

void CMenu::DrawCommandBar(CGraphics* g) {
    CFont* font = m_pFonts[2];
    const int w = MenuWidth(), h = MenuHeight();
    const bool newStyle = isNewStyle();
    const int nextText = NextLabelText(m_nNextLabel, newStyle);
    if (!newStyle) {
        if (!font)
            return;
        font->SetFontColor(4);
        g->m_color = 0xFFFF8000u;
        if (m_bShowBack)
            font->DrawString(g, StringInGame::GetText(1376), 42, 282, 33);
        if (m_bShowNext)
            font->DrawString(g, StringInGame::GetText(nextText),
                             m_pHost->GetLanguageIndex() == 2 && nextText == 1375 ? 444 : 437, 282, 33);
        font->SetFontColor(0);
        return;
    }
    // b is the top of the button row and n the left edge of the next button, both measured from
    // the far screen edges so the buttons stay in their corners at any size.
    const int b = h - SY(42);
    const int n = w - SX(78);
    // Sprites are tinted by the context's colour, which the texts before may have changed.
    g->m_color = kOpaqueWhite;
    ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG);
    if (m_bShowBack) {
        // Lit while the finger is on it and also during the click delay after release.
        const bool pressed = m_nPressedCommand == kCommandBack || m_nTouchedCommand == 1;
        if (bg)
            bg->PaintFrame(g, pressed ? 16 : 15, -SX(25), b + 10, 0, 0, 0);
        if (font) {
            // The label in the middle of the button's part on the screen.
            const int shown = bg ? bg->GetFrameWidth(15) - SX(25) : SX(76);
            font->SetFontColor(0);
            font->DrawString(g, StringInGame::GetText(m_nBackLabel == 9 ? 98 : 1376), shown / 2, b + SY(24), 3);
        }
    }
    if (m_bShowNext) {
        g->m_color = kOpaqueWhite;
        // The idle button is an animation, taken from the interface sprite if there is one and
        // otherwise from the common background sprite.
        if (m_nPressedCommand == kCommandNext || m_nTouchedCommand == 0) {
            if (bg)
                bg->PaintFrame(g, 20, n - 2, b + 8, 0, 0, 0);
        } else if (ASprite* idle = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE)) {
            idle->PaintAndUpdateCurrentAnimation(g, 0, w + SX(14) - 15, b + 5, 1, 0, 0);
        } else if (ASprite* bg01 = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01)) {
            bg01->PaintAndUpdateCurrentAnimation(g, 2, w + SX(14) - 15, b + 8, 1, 0, 0);
        }
        if (font) {
            font->SetFontColor(0);
            font->DrawString(g, StringInGame::GetText(nextText), n + SX(42), b + SY(24), 3);
        }
    }
}

void CMenu::DrawCountDown(CGraphics* g) {
    // Also draws nothing while the sprite is null; ResetCountDown is what fetches it.
    if (!m_bCountDown || !m_pCountDownSprite)
        return;
    const int s = CountDownSeconds();
    int y = m_nCountDownY;
    if (m_pHost->GetStatePhase() == 2 && m_pFactory->m_currentMenu == 1)
        y += 20;
    g->m_color = kOpaqueWhite;
    // For 73 seconds the units are entry 3, frame 24, and the tens entry 7, frame 38.
    m_pCountDownSprite->PaintFrame(g, kDigitUnits[s % 10], m_nCountDownX, y, 0, 0, 0);
    m_pCountDownSprite->PaintFrame(g, kDigitTens[(s / 10) % 10], m_nCountDownX, y, 0, 0, 0);
}

void CMenu::DrawRSSFeed(CGraphics* g) {
    const int w = MenuWidth(), h = MenuHeight();
    ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG);
    g->m_color = kOpaqueWhite;
    if (bg)
        bg->PaintFrame(g, 1, 0, 3, 0, 0, 0);
    // Keeps the running text between the strip's two ends, 80 pixels in from each side.
    g->SetClip(80, h - 40, w - 160, 40);
    CFont* font = m_pFonts[1];
    const bool enabled = m_pHost->IsNewsEnabled();
    if (font && !(enabled && DrawHeadlines(g, font, w, h - 8))) {
        // A status line stands in when no headline can be drawn: 2250 with news switched off, 2252
        // while the feed is busy, 2253 when it has nothing to show.
        int text = 2250;
        if (enabled)
            text = m_pHost->IsNewsBusy() ? 2252 : 2253;
        const char* str = StringInGame::GetText(text);
        if (str && m_pHost->GetLanguageIndex() == 3 && text == 2253) {
            // German's "no news" line is long: it runs through the factory's scrolling box, on the
            // second of the two text counters.
            font->SetFontColor(0);
            m_pFactory->DrawScrollingText(g, str, SX(60), h - 40, 681, 80, 1, kOpaqueWhite, true);
        } else if (str) {
            font->SetFontColor(0);
            font->UpdateStringSize(str, CFont::GlyphFontOf(m_pHost->GetLanguageIndex()) != nullptr);
            // Text at least w - 289 wide scrolls. At w = 480 the scroll runs up to 190 and jumps
            // to -190, so the text's centre travels from x = 430 down to 50 and starts over;
            // shorter text stays centred.
            if (font->GetStringWidth() >= w - 289) {
                ++m_nTickerScroll;
                if (m_nTickerScroll >= w - 289)
                    m_nTickerScroll = 290 - w;
            } else {
                m_nTickerScroll = 0;
            }
            // One baseline for every language: the glyph font's lines end at their cell's bottom as the
            // Latin ones do, and lifted they lost their top rows to the strip's clip.
            font->DrawString(g, str, w / 2 - m_nTickerScroll, h - 8, 33);
        }
    }
    // The end pieces lie outside the strip's clip, so it has to go before they are painted over
    // the text's ends.
    g->ResetClip();
    g->m_color = kOpaqueWhite;
    if (bg) {
        if (isNewStyle()) {
            bg->PaintFrame(g, 2, 0, 2, 0, 0, 0);
            bg->PaintFrame(g, 2, w, 2, 1, 0, 0);
            if (m_bShowBack)
                bg->PaintFrame(g, 2, 57, 0, 0, 0, 0);
            if (m_bShowNext)
                bg->PaintFrame(g, 2, w - 57, 0, 1, 0, 0);
        } else {
            bg->PaintFrame(g, 2, -1, 0, 0, 0, 0);
            bg->PaintFrame(g, 2, 481, 0, 1, 0, 0);
        }
    }
    --m_nMessagePos;
}

// Finds the first item from the given index on, going round the feed once, that has both a title
// and a date. With 5 items and from = 4 it tries 4, 0, 1, 2, 3. Gives -1 when none qualifies; an
// empty feed never reaches the remainder.
int CMenu::NextHeadline(IMenuHost* host, int from) {
    const int count = host->GetNewsCount();
    for (int step = 0; step < count; ++step) {
        const int index = ((from + step) % count + count) % count;
        const zq_item* item = host->GetNewsItem(index);
        if (item && !item->title.empty() && !item->pubDate.empty())
            return index;
    }
    return -1;
}

// Draws the running headlines and returns false when there are none or the feed is busy, which
// makes DrawRSSFeed show its status line instead.
bool CMenu::DrawHeadlines(CGraphics* g, CFont* font, int w, int y) {
    // Headlines are UTF-8 from the feed: measured and drawn through the decoding string calls.
    int head = NextHeadline(m_pHost, m_nCurRssFeed);
    if (head < 0 || m_pHost->IsNewsBusy())
        return false;
    m_nCurRssFeed = head;
    font->SetFontColor(0);
    auto span = [&](const zq_item* item, int& dateWidth) {
        font->UpdateStringSize(item->pubDate.c_str(), false);
        dateWidth = font->GetStringWidth();
        font->UpdateStringSize(item->title.c_str(), false);
        // The 120 covers 20 pixels between date and title and 100 before the next headline.
        return dateWidth + font->GetStringWidth() + 120;
    };
    int x = m_nMessagePos * 16 / 10;
    int index = head;
    int headSpan = 0;
    // Enough items to cover the strip; a short feed repeats.
    for (int drawn = 0; x < w && drawn < 64; ++drawn) {
        const zq_item* item = m_pHost->GetNewsItem(index);
        int dateWidth = 0;
        const int itemSpan = span(item, dateWidth);
        if (drawn == 0)
            headSpan = itemSpan;
        font->DrawString(g, item->pubDate.c_str(), x, y, 36);
        font->DrawString(g, item->title.c_str(), x + dateWidth + 20, y, 36);
        x += itemSpan;
        // The head itself qualifies, so the search finds at least that one again and the index
        // stays valid.
        index = NextHeadline(m_pHost, index + 1);
    }
    // Once the head has run out on the left, the next headline takes over and the position moves
    // on by the head's width in ticker steps. A span of 800 pixels is 500 steps: at -501 the
    // follower was drawn at -801 + 800 = -1, and the new position -1 puts it at the same pixel.
    if (m_nMessagePos < -(headSpan * 10 / 16)) {
        m_nCurRssFeed = NextHeadline(m_pHost, head + 1);
        m_nMessagePos += headSpan * 10 / 16;
    }
    return true;
}

void CMenu::DrawMessageBox(CGraphics* g, int textId) {
    const int w = MenuWidth(), h = MenuHeight();
    g->m_color = kMenuLineColour;
    g->DrawRect(SX(28), SY(42), w - SX(56), SY(245));
    g->m_color = 0x60000000u;
    // Inset by one pixel on each side so the shade does not cover the frame line.
    g->FillRect(SX(28) + 1, SY(42) + 1, w - SX(56) - 2, SY(245) - 2);
    // The glyph fonts' pages take the drawing colour, not the font's: white, never the box's shade.
    g->m_color = 0xFFFFFFFFu;
    // A negative id draws the box alone (the error screen writes its own lines into it).
    const char* text = textId >= 0 ? StringInGame::GetText(textId) : nullptr;
    if (CFont* font = m_pFonts[2]; font && text) {
        // The glyph fonts write in the context's colour: white, not the box's shade.
        g->m_color = 0xFFFFFFFFu;
        font->InitPage(text, 80 + SX(240));
        font->DrawPage(g, text, w / 2, h / 2 - SY(25) - 50, 3, 0);
    }
}

// Returns true while a notice is up, including the frame that closes it, so the caller can hold
// back its own input and the closing tap does not also press something beneath.
bool CMenu::UpdateNotice() {
    if (m_nNoticeText == 0)
        return false;
    int lx = 0, ly = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(lx, ly, down, wasDown);
    if ((wasDown && !down) || (m_pFactory->TakeKeySteps() & (kStepConfirm | kStepBack)) != 0) {
        m_nNoticeText = 0;
        m_noticeNames.clear();
        m_noticeLines.clear();
        // The next waiting notice moves up in the same frame. Its contents are moved out before
        // the pop, which destroys the front entry.
        if (!m_noticeQueue.empty()) {
            m_nNoticeText = m_noticeQueue.front().text;
            m_noticeNames = std::move(m_noticeQueue.front().names);
            m_noticeLines = std::move(m_noticeQueue.front().lines);
            m_noticeQueue.pop_front();
        }
    }
    return true;
}

// Shows the notice at once if none is up, otherwise keeps it in order of arrival. Text 0 is
// dropped because it is the mark for no notice.
void CMenu::QueueNotice(SNotice notice) {
    if (notice.text == 0)
        return;
    if (m_nNoticeText != 0) {
        m_noticeQueue.push_back(std::move(notice));
        return;
    }
    m_nNoticeText = notice.text;
    m_noticeNames = std::move(notice.names);
    m_noticeLines = std::move(notice.lines);
}

void CMenu::DescribeNotice(std::string& out) const {
    out += "notice=" + std::to_string(m_nNoticeText) + "\n";
    if (m_nNoticeText == 0 || m_noticeNames.empty())
        return;
    out += "names=";
    for (size_t i = 0; i < m_noticeNames.size(); ++i)
        out += (i ? "," : "") + std::to_string(m_noticeNames[i]);
    out += "\n";
}

void CMenu::DrawNotice(CGraphics* g) {
    if (m_nNoticeText == 0)
        return;
    // The notice is read over the buttons: its box is opaque, so nothing of the menu shows through,
    // and its words are white whatever colour the menu last drew the font in.
    g->m_color = 0xFF0A1020u;
    // DrawMessageBox lays only a translucent shade, so the opaque fill has to come first.
    g->FillRect(SX(28), SY(42), MenuWidth() - SX(56), SY(245));
    CFont* font = m_pFonts[2];
    if (font)
        font->SetFontColor(0);
    DrawMessageBox(g, m_nNoticeText);
    // The lines under the text, one a row in the smaller font, each kept within the box.
    if (CFont* small = m_pFonts[1]; small && !m_noticeLines.empty()) {
        for (size_t i = 0; i < m_noticeLines.size(); ++i) {
            small->SetFontColor(0);
            m_pFactory->DrawStringWithin(g, small, m_noticeLines[i].c_str(), MenuWidth() / 2,
                                         SY(165) + static_cast<int>(i) * SY(18), 3, MenuWidth() - SX(80));
        }
        // Lines take the place of names: a notice that has both shows only its lines.
        return;
    }
    if (!font || m_noticeNames.empty())
        return;
    // The names under the text, five to a column, the columns side by side across the box.
    constexpr int kRows = 5;
    const int count = static_cast<int>(m_noticeNames.size());
    // Rounds up, so 7 names need (7 + 4) / 5 = 2 columns. The check above ensures at least one
    // name, which keeps the width division below from dividing by zero.
    const int columns = (count + kRows - 1) / kRows;
    const int width = (MenuWidth() - SX(80)) / columns;
    for (int i = 0; i < count; ++i) {
        // Fills downwards first: name 6 lands in column 1, row 1.
        const int column = i / kRows, row = i % kRows;
        const int x = SX(40) + width * column + width / 2;
        font->SetFontColor(0);
        m_pFactory->DrawStringWithin(g, font, StringInGame::GetText(m_noticeNames[static_cast<size_t>(i)]), x,
                                     SY(175) + row * SY(21), 3, width - SX(8));
    }
}

void CMenu::DrawPageTab(CGraphics* g, int page, int x, int y) {
    g->m_color = 0xFFFFFFFFu;
    if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS4))
        bg->PaintFrame(g, page == 1 ? 4 : 3, x, y, 0, 0, 0);
    if (CFont* font = m_pFonts[2]) {
        // Languages from Chinese upwards need their digits 7 pixels lower on the tab.
        const int down = m_pHost->GetLanguageIndex() >= CFont::kLanguageChinese ? 7 : 0;
        // Both numbers white: the lit page's gold plate marks it, and cyan on gold could not be read.
        font->SetFontColor(0);
        font->DrawString(g, "1", x + SX(35), y + SY(12) + down, 3);
        font->DrawString(g, "2", x + SX(105), y + SY(12) + down, 3);
    }
}

// The menu's message in the common box, with the animated sign below the middle when asked for and
// its sprite is loaded.
void CMenu::DrawWaiting(CGraphics* g, bool withSign) {
    const int w = MenuWidth(), h = MenuHeight();
    DrawMessageBox(g, m_nMessageTextId);
    if (withSign)
        if (ASprite* s = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02)) {
            g->m_color = 0xFFFFFFFFu;
            s->PaintAndUpdateCurrentAnimation(g, 0, w / 2 - 8, h / 2 + 100, 0, 0, 0);
        }
}
