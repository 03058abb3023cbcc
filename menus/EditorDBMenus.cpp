// The team database check (117) and download (118): the reply's reading, the sub-states with their
// lock and buttons, the watchdog of a locked wait, the install through the host and the panels.
#include "menus/EditorDBMenus.h"

#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "menus/EditorMenus.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "online/OnlineManager.h"
#include "menus/MenuUnits.h"

#include <cstdio>

namespace {

constexpr int kEditorDBTitleMenu = 0;
constexpr int kEditorDBNewsMenu = 110;
constexpr int kUpdateMenu = 118;
constexpr int kSfxCancel = 372;
constexpr int kEditorDBSfxMove = 373;
constexpr int kOkText = 238, kCancelText = 2341, kNoText = 207, kYesText = 206;
// The dialog buttons of slot 11: plain and lit.
constexpr int kEditorDBButtonFrame = 8, kButtonLitFrame = 9;
constexpr unsigned kGaugeColour = 0xFF00FFFFu;

// Reads the decimal digits at text[from, to) as atoi would: up to the first non-digit.
int Digits(const char* text, int from, int to) {
    // The guard stops the arithmetic once value passes 1,000,000,000, so the largest intermediate
    // is 10,000,000,009: it fits a long long but would overflow an int. Further digits are stepped
    // over and the return clamps the result.
    long long value = 0;
    // No sign or space is skipped, so a field that starts with one reads 0.
    for (int i = from; i < to && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value <= 1000000000LL)
            value = value * 10 + (text[i] - '0');
    return static_cast<int>(value > 1000000000LL ? 1000000000LL : value);
}

} // namespace

// Splits the reply by position, not by separators: "312057" gives 3 new teams, a size of 120 and
// version 57.
EditorDB::SOffer EditorDB::ReadCheckReply(const char* reply, int length) {
    SOffer offer;
    // An empty or missing reply gives the offer just as SOffer constructs it.
    if (!reply || length <= 0 || reply[0] == '\0')
        return offer;
    // A terminator inside the reply ends it.
    int n = 0;
    while (n < length && reply[n] != '\0')
        ++n;
    // Each field's end is cut to n, so a short reply never reads past its bytes: "2" gives 2
    // teams, and the size and version, whose ranges are empty, read 0.
    offer.newTeams = Digits(reply, 0, n < 1 ? n : 1);
    offer.sizeK = Digits(reply, 1, n < 4 ? n : 4);
    offer.version = Digits(reply, 4, n);
    return offer;
}

// ---- CEditorDBMenu ----

CEditorDBMenu::CEditorDBMenu(CMenuFactory* factory) : CMainMenu(factory) {}

// Defined here rather than in the header, where ZQZYTPlayerDownload is only declared: the
// unique_ptr needs the complete type to delete it.
CEditorDBMenu::~CEditorDBMenu() = default;

// The one place where the sub-state changes, so the touch list, the factory's lock and the online
// code cannot drift apart from it. The locked-frame count restarts only on an unlocked state: the
// check's step from 1 to 0 keeps counting, and both waits share one allowance.
void CEditorDBMenu::SetState(int state) {
    m_nState = state;
    const SStateLook& look = Look(state);
    m_nTouchList = look.touchList;
    m_pFactory->m_bMenuLocked = look.locked;
    m_pFactory->m_nOnlineSubState = look.onlineCode;
    m_nScroll = 0;
    if (!look.locked)
        m_nLockedFrames = 0;
}

// Must be called once a frame, since the call itself does the counting. At 30 frames a second the
// limit is 900, so the 901st locked frame returns true. It stays true until SetState reaches an
// unlocked state, which the callers do through OnNetworkError.
bool CEditorDBMenu::WatchdogExpired() {
    if (!Look(m_nState).locked)
        return false;
    // A rate of zero or less would end the wait at once, so 30 stands in for it.
    const int fps = m_pHost->GetFpsModify() > 0 ? m_pHost->GetFpsModify() : 30;
    return ++m_nLockedFrames > fps * EditorDB::kWatchdogSeconds;
}

// The default cue of -1 plays nothing; zero and above is a sound number.
void CEditorDBMenu::Leave(int id, int cue) {
    m_pFactory->m_bMenuLocked = false;
    if (cue >= 0)
        m_pFactory->PlaySFX(cue);
    m_pFactory->ChangeMenu(id, 0);
}

void CEditorDBMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    out += "state=" + std::to_string(m_nState) + "\nerror=" + std::to_string(m_nError) + "\nmessage=" +
           std::to_string(Look(m_nState).message) + "\n";
}

// All measures are design units, scaled here. messageY is a screen position like y, not an offset
// from the panel's top.
void CEditorDBMenu::DrawPanel(CGraphics* g, int x, int y, int w, int h, int messageY, int messageH) {
    CMenuFactory::DrawPanel(g, SX(x), SY(y), SX(w), SY(h));
    CMenuFactory::DrawPanelHeader(g, SX(x), SY(y), SX(w), SY(26));
    const SStateLook& look = Look(m_nState);
    if (CFont* title = m_pFonts[2]) {
        title->SetFontColor(0);
        g->m_color = kWhite;
        title->DrawString(g, look.title, SX(x + 13), SY(y + 13), CGraphics::kVCenter);
    }
    CFont* font = m_pFonts[2];
    const char* text = StringInGame::GetText(look.message);
    // Without a font or a text the panel still stands with its header, but shows no message.
    if (!font || !text)
        return;
    const int width = m_pHost->GetLanguageIndex() == 6 ? 230 : 240;
    // InitPage breaks the text to the width and returns the line count, which decides below
    // whether the message has to scroll.
    const int lines = font->InitPage(text, SX(width));
    const int textH = lines * font->GetLineHeight();
    // A message taller than its box scrolls up through it and starts over.
    int top = SY(messageY);
    // The scroll moves one step for each drawn frame, so its speed follows the frame rate. The
    // text enters from the bottom edge of the box; SetState sets the step back to 0, so a new
    // message starts from there too.
    if (textH > SY(messageH)) {
        ++m_nScroll;
        if (m_nScroll > (textH + SY(messageH)) / 2 + SY(10))
            m_nScroll = 0;
        top = SY(messageY + messageH) - m_nScroll;
    }
    // Keeps a scrolling text inside its box. The clip has to be reset afterwards, or the buttons
    // drawn next would be cut by it.
    g->SetClip(SX(x + 8), SY(messageY), SX(w - 16), SY(messageH));
    font->SetFontColor(0);
    g->m_color = kWhite;
    font->DrawPage(g, text, SX(x + w / 2), top, CGraphics::kHCenter, 0);
    g->ResetClip();
}

void CEditorDBMenu::DrawButton(CGraphics* g, int textId, int x, int y, bool lit) {
    g->m_color = kWhite;
    if (ASprite* buttons = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01))
        buttons->PaintFrame(g, lit ? kButtonLitFrame : kEditorDBButtonFrame, SX(x), SY(y), 0, 0, 0);
    if (CFont* font = m_pFonts[2]) {
        font->SetFontColor(0);
        // Languages from index 6 on have their label raised by 8 design units.
        const int up = m_pHost->GetLanguageIndex() >= 6 ? 8 : 0;
        font->DrawString(g, textId, SX(x + 45), SY(y + 19 - up), 3);
    }
}

// ---- CEditorDBCheckingMenu (117) ----

const CEditorDBMenu::SStateLook& CEditorDBCheckingMenu::Look(int state) const {
    // The failure (4) and the game naming no service (5) differ only in their message.
    static constexpr SStateLook kLooks[kStates] = {
        {1584, 1819, 1, true, 0}, {1584, 1819, 1, true, 0}, {1584, 1820, 2, false, 1},
        {1584, 1821, 0, false, 2}, {1584, 1824, 1, false, 3}, {1584, kNoServiceText, 1, false, 3},
    };
    // A number outside the table gets the failure's look, which is unlocked, so a bad state cannot
    // hold the menus locked.
    return kLooks[state >= 0 && state < kStates ? state : kStateFailed];
}

void CEditorDBCheckingMenu::OnEnter() {
    CMenu::OnEnter();
    // Coming from this menu skips the setup, so the sub-state, focus and error keep their values.
    if (m_pFactory->m_previousMenu == kEditorDBNewsMenu)
        return;
    m_nItemCount = 2;
    m_nFirstRow = 0;
    m_nFocus = -1;
    m_bShowBack = m_bShowNext = false;
    m_nError = 0;
    // Created before the first Update, which polls it for the configuration; OnExit takes it down
    // again.
    COnlineManager::Create();
    SetState(1);
}

// The request is cancelled before the online manager goes. The lock is cleared here as well, for a
// way out that does not pass through Leave.
void CEditorDBCheckingMenu::OnExit() {
    if (m_pDownload)
        m_pDownload->Cancel();
    COnlineManager::Destory();
    m_pFactory->m_bMenuLocked = false;
}

// Drives the check: the configuration first, then the request, then the polling for its answer.
// The watchdog comes last, so an answer taken in this frame has already unlocked the state and
// wins over the time limit.
void CEditorDBCheckingMenu::Update() {
    CMenu::Update();
    COnlineManager::Update();
    if (m_nState == 1 && !COnlineManager::IsBusy(ONLINE_STAGE_CONFIG)) {
        // Made for each request, so it reads the configuration this stage has just loaded.
        m_pDownload = std::make_unique<ZQZYTPlayerDownload>();
        // Registered before sending, because a refused request reports its failure during the
        // send.
        m_pDownload->RegisterObserver(this);
        // A game that names no download service says so: "try again later" would never come true.
        if (m_pDownload->NamesNoService())
            SetState(kStateNoService);
        else if (m_pDownload->SendDownloadFile(EditorDB::kService, EditorDB::kKey, EditorDB::kCheckItem))
            SetState(0);
    }
    if (m_pDownload)
        m_pDownload->Update();
    if (WatchdogExpired()) {
        appDebugLog("Menus", "the database check waited too long: network error");
        if (m_pDownload)
            m_pDownload->Cancel();
        OnNetworkError();
    }
}

void CEditorDBCheckingMenu::OnRequestSuccess(int, const char* reply, int length) {
    appDebugLog("Menus", "[GameStateOnline] OnUserFunctionOK");
    const EditorDB::SOffer offer = EditorDB::ReadCheckReply(reply, length);
    // Kept in the factory because menu 118 is another object: it takes the size for its gauge and
    // the version and team count for the install from here.
    m_pFactory->m_dbOffer = offer;
    const CTournament* t = CTournament::GetTournament();
    // Only a strictly higher version is offered: with version 12 in use, a reply of 12 gives "up
    // to date" and 13 gives the offer. Without a tournament there is nothing to compare, and the
    // result is also 2.
    SetState(t && offer.version > t->GetDBVer() ? 3 : 2);
}

// The three failure callbacks show the same panel; m_nError tells them apart: 1 for the network
// and the watchdog, 2 for a timeout, 3 for a refusal.
void CEditorDBCheckingMenu::OnNetworkError() {
    SetState(4);
    m_nError = 1;
}

void CEditorDBCheckingMenu::OnRequestTimeout(int) {
    SetState(4);
    m_nError = 2;
}

void CEditorDBCheckingMenu::OnRequestFailure(int, int) {
    SetState(4);
    m_nError = 3;
}

// Acts on the focused item for the current sub-state. With no focus (-1) nothing happens, so a
// press beside the buttons leaves the panel up.
void CEditorDBCheckingMenu::GoNext() {
    const int item = m_nFocus;
    auto cancel = [this] {
        if (m_pDownload)
            m_pDownload->Cancel();
    };
    switch (m_nState) {
    case 0:
    case 1:
        if (item == 1) {
            cancel();
            // Moves to an unlocked state before leaving, which also sets the watchdog's count back
            // to 0.
            SetState(4);
            Leave(EditorRoutes::kHub, kSfxCancel);
        }
        break;
    case 2:
        if (item == 1) {
            cancel();
            Leave(EditorRoutes::kHub);
        }
        break;
    case 3:
        if (item == 0 || item == 1) {
            cancel();
            Leave(item == 1 ? kUpdateMenu : EditorRoutes::kHub);
        }
        break;
    default:
        if (item == 1) {
            cancel();
            Leave(EditorRoutes::kHub, kSfxCancel);
        }
        break;
    }
}

void CEditorDBCheckingMenu::GoBack() {
    // A wait is left as its cancel button leaves it.
    if (Look(m_nState).locked) {
        // GoNext acts in a wait only on item 1, so the focus is put there first.
        m_nFocus = 1;
        GoNext();
        return;
    }
    if (m_pDownload)
        m_pDownload->Cancel();
    Leave(EditorRoutes::kHub);
}

void CEditorDBCheckingMenu::OnItemMoveUp() {
    // The panels with one button (all but the offer's No and Yes) hold it as item 1: the focus stays on it.
    if (m_nState == 3)
        CEditorDBMenu::OnItemMoveUp();
    else
        m_nFocus = 1;
}

void CEditorDBCheckingMenu::OnItemMoveDown() {
    // A panel's one button is item 1: the first step goes to it, not to the offer's No it does not show.
    if (m_nState != 3 && m_nFocus < 0)
        m_nFocus = 0;
    // Stops at the last item instead of wrapping. From no focus the offer goes to No (0) and then
    // Yes (1); the other panels reach 1 in a single step.
    if (m_nFocus < m_nItemCount - 1)
        ++m_nFocus;
    if (m_nKeyMask & 2) {
        if (m_nState == 3 || (m_nState == 2 && m_nFocus != 0) || (m_nState == 4 && m_nFocus > 1))
            m_pFactory->PlaySFX(kEditorDBSfxMove);
    }
    // A window of two rows.
    if (m_nFocus - m_nFirstRow > 1)
        m_nFirstRow = m_nFocus - 1;
    else if (m_nFocus < m_nFirstRow)
        m_nFirstRow = m_nFocus;
}

void CEditorDBCheckingMenu::DrawItems(CGraphics* g) {
    // While the configuration loads, the waiting display replaces the whole panel; the early
    // return keeps the two from overlapping.
    if (m_nState == 1 && COnlineManager::IsBusy(ONLINE_STAGE_CONFIG)) {
        m_nMessageTextId = 2024;
        DrawWaiting(g, true);
        return;
    }
    DrawPanel(g, 112, 49, 257, 210, 80, 100);
    // Bit i of the mask stands for item i, so a button lights under the finger even before it has
    // the focus.
    const bool touched1 = (m_nTouchedMask & 2u) != 0;
    switch (m_nState) {
    case 0:
    case 1:
        DrawButton(g, kCancelText, 201, 185, m_nFocus == 1 || touched1);
        if (ASprite* s = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02)) {
            g->m_color = kWhite;
            s->PaintAndUpdateCurrentAnimation(g, 0, SX(240) - 8, SY(160) - 8, 0, 0, 0);
        }
        break;
    case 2:
        DrawButton(g, kOkText, 201, 223, m_nFocus == 1 || touched1);
        break;
    case 3:
        DrawButton(g, kNoText, 140, 217, m_nFocus == 0 || (m_nTouchedMask & 1u));
        DrawButton(g, kYesText, 255, 217, m_nFocus == 1 || touched1);
        break;
    default:
        DrawButton(g, kOkText, 201, 185, m_nFocus == 1 || touched1);
        break;
    }
}

// ---- CEditorDBUpdatingMenu (118) ----

const CEditorDBMenu::SStateLook& CEditorDBUpdatingMenu::Look(int state) const {
    static constexpr SStateLook kLooks[3] = {
        {1584, 1822, 0, true, 4}, {1584, 1823, 1, false, 5}, {1584, 1824, 0, false, 6}};
    return kLooks[state >= 0 && state < 3 ? state : 2];
}

void CEditorDBUpdatingMenu::OnEnter() {
    CMenu::OnEnter();
    if (m_pFactory->m_previousMenu == kEditorDBNewsMenu)
        return;
    m_nItemCount = 1;
    m_nFirstRow = 0;
    m_nFocus = -1;
    m_nProgress = 0;
    m_nError = 0;
    m_bShowBack = m_bShowNext = false;
    // Set before the request goes out: a refusal during the send moves to sub-state 2, and setting
    // 0 afterwards would lock the menu again.
    SetState(0);
    m_pDownload = std::make_unique<ZQZYTPlayerDownload>();
    m_pDownload->RegisterObserver(this);
    m_pDownload->ClearReceived();
    // A refused request has already reported its failure (sub-state 2).
    if (!m_pDownload->SendDownloadFile(EditorDB::kService, EditorDB::kKey, EditorDB::kDownloadItem) && m_nState == 0)
        SetState(2);
}

void CEditorDBUpdatingMenu::OnExit() {
    if (m_pDownload)
        m_pDownload->Cancel();
    m_pFactory->m_bMenuLocked = false;
}

// Received data does not restart the watchdog's count, so the limit covers the whole download and
// not just a silence in it.
void CEditorDBUpdatingMenu::Update() {
    CMenu::Update();
    if (m_pDownload)
        m_pDownload->Update();
    if (WatchdogExpired()) {
        appDebugLog("Menus", "the database download waited too long: network error");
        if (m_pDownload)
            m_pDownload->Cancel();
        OnNetworkError();
    }
}

// The checks run from left to right, so InstallDatabase is called only with a tournament present
// and a newer version on offer. The tournament's version and teams change only after the install
// has succeeded.
void CEditorDBUpdatingMenu::OnRequestSuccess(int, const char* data, int length) {
    appDebugLog("Menus", "[GameStateOnline] OnUserFunctionOK");
    CTournament* t = CTournament::GetTournament();
    const EditorDB::SOffer offer = m_pFactory->m_dbOffer;
    // Only a newer version installs, and only a pack that checks out replaces the one in use.
    if (!t || offer.version <= t->GetDBVer() || !m_pHost->InstallDatabase(data, length)) {
        appDebugLog("Menus", "the downloaded database is not installed: the database in use stays");
        m_nError = 3;
        SetState(2);
        return;
    }
    t->UnlockNewTeam(offer.newTeams);
    t->SetDBVer(offer.version);
    // Teams and version are both set by now, so one save covers them. A failed save is only
    // logged: the pack is installed and the panel still reports success.
    if (!t->Save())
        appDebugLog("Menus", "the new database's version and teams could not be saved: the check will offer it again");
    m_pHost->SetNewTeamsFlag(t->IsNewTeamUnlock());
    m_nProgress = 100;
    SetState(1);
}

void CEditorDBUpdatingMenu::OnRequestFailure(int, int code) {
    char line[64];
    std::snprintf(line, sizeof(line), "[GameStateOnline] OnRequestFailure: %d", code);
    appDebugLog("Menus", line);
    SetState(2);
    // Keeps the service's own code, unlike the check, which stores a fixed 3.
    m_nError = code;
}

void CEditorDBUpdatingMenu::OnRequestTimeout(int function) {
    char line[96];
    std::snprintf(line, sizeof(line), "[GameStateOnline]  OnRequestTimeout: Function: %d - Error: %d", function, 41);
    appDebugLog("Menus", line);
    SetState(2);
    m_nError = 41;
}

void CEditorDBUpdatingMenu::OnNetworkError() {
    appDebugLog("Menus", "[GameStateOnline] OnUserNetworkError: -2");
    SetState(2);
    m_nError = -2;
}

// During the download only the focused item 0 cancels; once it has ended, any press leaves for the
// hub, whatever the focus.
void CEditorDBUpdatingMenu::GoNext() {
    if (m_nState == 0) {
        if (m_nFocus != 0)
            return;
        if (m_pDownload)
            m_pDownload->Cancel();
        SetState(2);
    }
    Leave(EditorRoutes::kHub);
}

// Goes to menu 0, where GoNext returns to the editor's hub.
void CEditorDBUpdatingMenu::GoBack() {
    if (m_pDownload)
        m_pDownload->Cancel();
    if (m_nState == 0)
        SetState(2);
    Leave(kEditorDBTitleMenu);
}

void CEditorDBUpdatingMenu::DrawItems(CGraphics* g) {
    DrawPanel(g, 112, 92, 257, 157, 124, m_nState == 2 ? 58 : 70);
    // The offer gives the size in thousands of bytes, so 120 becomes an expected total of 120,000.
    if (m_nState == 0 && m_pDownload)
        m_nProgress = m_pDownload->CalcProgress(static_cast<float>(m_pFactory->m_dbOffer.sizeK) * 1000.0f);
    const bool lit = m_nFocus == 0 || (m_nTouchedMask & 1u);
    if (m_nState != 2) {
        // The gauge: a dark track and the received share in cyan; full once installed.
        const int up = m_nState == 1 ? 10 : 0;
        g->m_color = 0xC0000000u;
        g->FillRect(SX(153), SY(206 - up), SX(184), SY(11));
        g->m_color = kGaugeColour;
        // The full bar is 180 units for 100 percent. Multiplying before dividing keeps the
        // fraction until the end: 33 percent gives 594 / 10 = 59 units.
        const int fill = m_nState == 1 ? 180 : m_nProgress * 18 / 10;
        if (fill > 0)
            g->FillRect(SX(155), SY(208 - up), SX(fill), SY(7));
    }
    // Downloading shows only the gauge; its cancel is the key's (the button's place lies under it).
    if (m_nState != 0)
        DrawButton(g, kOkText, 201, m_nState == 1 ? 215 : 185, lit);
}

// ---- registration ----

void RegisterEditorDBMenus() {
    // These numbers are what ChangeMenu is given; 118 has to stay equal to kUpdateMenu, which the
    // offer's Yes leads to.
    MenuMakers::Set(117, MakeMenu<CEditorDBCheckingMenu>);
    MenuMakers::Set(118, MakeMenu<CEditorDBUpdatingMenu>);
}
