// The online lobby's screens: the hub and its pages, the zone choice, rank and room lists, the
// option screens of match creation and search, the empty match pages, registration and friends.
#include "menus/OnlineLobbyMenus.h"

#include "core/StringInGame.h"
#include "core/Version.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MultiplayerMenus.h"
#include "menus/OnlineProfileMenus.h"
#include "online/ServerConfig.h"
#include "menus/MenuUnits.h"

namespace {

// Runs the screens around an online match, from the hub to the lists, option forms and
// registration. On entry they call the base menu and EnterLobby, then set their own focus and
// buttons; when drawing they consult m_bService to decide whether the no-service notice is shown.
// The hub keeps several pages in one menu: m_eOLState holds the page, HubLines gives its button
// texts and HubPress turns a press into an action. The option screens share COptionRowsMenu, whose
// values pick texts from the tables here. Pressing Next on the creation screens sets a flag that
// changes what DrawItems shows, without changing the menu.
constexpr int kOnlineLobbyTitleMenu = 0;
constexpr int kNetworkMenu = 51;
constexpr int kQuitQuestion = 109;
constexpr unsigned kOnlineLobbyRowBand = 0x30000000u;
constexpr unsigned kBarColour = 0xC0336633u;
constexpr unsigned kFormPanel = 0x90159C00u;
constexpr int kArrowFrame = 37;
constexpr unsigned kHeadingColour = 0xFFF0C040u;
constexpr int kCentred = CGraphics::kHCenter | CGraphics::kVCenter;
constexpr int kOnlineLobbyLeft = CGraphics::kVCenter;

// The hub, kept for the rank list's way back to its ranking page.
CMPOnlineMainMenu* Hub(CMenuFactory* factory) {
    // The cast gives null when the menu under this id is absent or of another type, so the caller
    // has to test the result.
    return dynamic_cast<CMPOnlineMainMenu*>(factory->GetMenu(CMPOnlineMainMenu::kId));
}

// The option screens' tables: label and option count per row, and the texts they index.
constexpr OnlineLobby::OptionRow kNewMatchRows[2] = {{0, 4}, {5, 3}};
// A row's first number is the index of its label, and its options follow directly. Row 1 starts at
// 5, so its value 2 reads index 5 + 1 + 2 = 8, text 1984.
constexpr int kNewMatchText[9] = {1994, 22, 23, 24, 25, 1996, 1736, 1737, 1984};
constexpr OnlineLobby::OptionRow kSearchRows[2] = {{0, 5}, {6, 3}};
// Here the second label sits at index 6, after five options; inserting a text means shifting the
// start of the rows behind it.
constexpr int kSearchText[10] = {99, 2019, 22, 23, 24, 25, 115, 2019, 1736, 1737};
constexpr OnlineLobby::OptionRow kCreateRows[8] = {{0, 3}, {4, 4}, {9, 2}, {12, 3}, {16, 0}, {17, 0}, {18, 0}, {19, 2}};
// Rows with a count of 0 are a label without options. The two yes/no rows run in opposite order:
// value 0 is YES at index 10 for the same-team row, but NO at index 20 for the password row.
constexpr const char* kCreateText[22] = {"Match time", "5 min", "10 min", "15 min", "Extra time rules", "No Ex. Time",
                                         "Golden", "Silver goal", "Ext.Time+Pen.", "Choose same team", "YES", "NO",
                                         "Team type", "Nation", "Legend", "ALL", "Ranking", "Disconnect <",
                                         "Network delay <", "Set room password", "NO", "YES"};

// Rows of label and value from the heading down, 18 apart from y 66, values centred at x 320.
void DrawTextRows(CGraphics* g, CFont* font, const OnlineLobby::OptionRow* rows, const int* text, const int* values,
                  int count, int focus) {
    if (!font)
        return;
    for (int r = 0; r < count; ++r) {
        const int y = SY(66 + 18 * r);
        if (r == focus) {
            g->m_color = kMenuLitRowColour;
            // The text is centred on y, so a band 18 high starts 9 above it: row 1 at 84 is lit
            // from 75 to 93 and meets its neighbours without covering them.
            g->FillRect(SX(54), y - SY(9), SX(330), SY(18));
            g->m_color = kWhite;
        }
        font->SetFontColor(r == focus ? 5 : 0);
        font->DrawString(g, text[rows[r].first], SX(60), y, kOnlineLobbyLeft);
        // Without this test a row that has no options would read the next row's label as its
        // value. For the others the value must stay between 0 and count - 1.
        if (rows[r].count > 0)
            font->DrawString(g, text[rows[r].first + 1 + values[r]], SX(320), y, kCentred);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The service notice

bool OnlineLobby::HasService() {
    // A configuration that is already loaded settles the question; otherwise a local load is tried
    // for this game version, and only a result of 1 counts as service. A failure is not remembered
    // here, so a later call tries again.
    if (ZYTPlayerSereverConfig::IsLoaded())
        return true;
    ZYTPlayerSereverConfig config(g_szVersion);
    return config.loadConfigFromLocal() == 1;
}

void OnlineLobby::DrawNoService(CGraphics* g, CFont* font, int x, int y, int w, int h) {
    CMenuFactory::DrawPanel(g, x, y, w, h);
    if (!font)
        return;
    const char* text = StringInGame::GetText(kNoServiceText);
    font->SetFontColor(0);
    // The wrap width is 16 less than the box, which leaves 8 free on either side of the centred
    // text. The layout has to be made before DrawPage uses it.
    font->InitPage(text, w - SX(16));
    font->DrawPage(g, text, x + w / 2, y + h / 2, kCentred, 0);
}

void OnlineLobby::ShowHub(CMenuFactory* factory) { factory->ChangeMenu(CMPOnlineMainMenu::kId, 0); }

void OnlineLobby::DrawPageArrow(CGraphics* g, int cx, int cy, bool left) {
    const int w = SX(6), h = SY(6);
    g->m_color = kHeadingColour;
    // The tip lies w to one side of the centre and the upright edge w to the other, so both arrows
    // cover the same 12 by 12 area around (cx, cy).
    if (left)
        g->FillTriangle(cx - w, cy, cx + w, cy - h, cx + w, cy + h);
    else
        g->FillTriangle(cx + w, cy, cx - w, cy - h, cx - w, cy + h);
    // The colour stays set on the graphics object, so it is put back to white or whatever is drawn
    // next would take the heading's tint.
    g->m_color = kWhite;
}

void OnlineLobby::UseHeadingColour(CGraphics* g, CFont* font) {
    // Both colours stay in force after the call, so rows drawn later set their own. The font is
    // used unchecked; callers test it first.
    g->m_color = kHeadingColour;
    font->SetFontColor(4);
}

void OnlineLobby::DrawNoServiceStrip(CGraphics* g, CFont* font) {
    // The list panels run from 32 to 228, so a strip from 232 to 272 sits just below them.
    DrawNoService(g, font, SX(60), SY(232), MenuWidth() - SX(120), SY(40));
}

// ---------------------------------------------------------------------------------------------
// Option rows

COptionRowsMenu::COptionRowsMenu(CMenuFactory* factory, const OnlineLobby::OptionRow* rows, int rowCount)
    : TLobbyScreen<CMenu>(factory), m_pRows(rows), m_iRowCount(rowCount < kMaxRows ? rowCount : kMaxRows) {}

void COptionRowsMenu::Cycle(int direction) {
    const int row = m_nFocus;
    // A focus of -1 means no row. The item count is tested as well because a screen may offer
    // fewer rows than its table holds: the new-match screen has two rows but one item, so its
    // second value cannot be cycled.
    if (row < 0 || row >= m_iRowCount || row >= m_nItemCount)
        return;
    m_iOptionValue[row] = OnlineLobby::CycleOption(m_iOptionValue[row], m_pRows[row].count, direction);
}

void COptionRowsMenu::ResetValues() {
    // The whole array is cleared, including places beyond this screen's row count.
    for (int& v : m_iOptionValue)
        v = 0;
}

void COptionRowsMenu::Describe(std::string& out) const {
    TLobbyScreen<CMenu>::Describe(out);
    out += "values=";
    for (int r = 0; r < m_iRowCount; ++r) {
        out += r ? "," : "";
        out += std::to_string(m_iOptionValue[r]);
    }
    out += "\n";
}

// ---------------------------------------------------------------------------------------------
// Menu 58

CMPOnlineMainMenu::CMPOnlineMainMenu(CMenuFactory* factory) : TLobbyScreen<CMenu>(factory) {
    m_bShowNext = false;
    m_nItemCount = 6;
}

void CMPOnlineMainMenu::OnEnter() {
    CMenu::OnEnter();
    EnterLobby();
    // The lobby is no place for a running two-device game.
    m_pHost->EndNetworkGame();
    m_bShowBack = true;
    m_bShowNext = false;
    // Entry always opens the main page, whichever page was shown last; a caller that wants another
    // page has to ask for it after the change of menu.
    ResetMenu(OnlineLobby::kHubMain);
}

void CMPOnlineMainMenu::ResetMenu(int page) {
    m_eOLState = page;
    int lines[6];
    // Just the count is needed here; DrawItems and Describe fetch the lines again from the page
    // number, so the page is the one thing to keep in step.
    m_nItemCount = OnlineLobby::HubLines(page, lines);
    // The focus returns to the first line, as the old one might lie past the end of a shorter
    // page.
    m_nFocus = 0;
}

void CMPOnlineMainMenu::GoNext() {
    switch (OnlineLobby::HubPress(m_eOLState, m_nFocus)) {
    case OnlineLobby::kHubProfile:
        // The index is set before the menu changes, so the profile does not open with one left
        // from an earlier visit.
        if (auto* profile = dynamic_cast<CMPPlayerProfileMenu*>(m_pFactory->GetMenu(CMPPlayerProfileMenu::kId)))
            profile->SetPlayerIndex(-1);
        m_pFactory->ChangeMenu(CMPPlayerProfileMenu::kId, 0);
        break;
    case OnlineLobby::kHubRankingPage:
        // The ranking page belongs to this same menu, so the page is switched without leaving it.
        ResetMenu(OnlineLobby::kHubRanking);
        break;
    case OnlineLobby::kHubFriends:
        m_pFactory->ChangeMenu(CMPFriendListMenu::kId, 0);
        break;
    case OnlineLobby::kHubNothing:
        break;
    }
}

void CMPOnlineMainMenu::GoBack() {
    // Back is two-staged: from an inner page it returns to the main page, and from there it asks
    // the quit question.
    if (m_eOLState != OnlineLobby::kHubMain) {
        ResetMenu(OnlineLobby::kHubMain);
        return;
    }
    // The quit question reads the mode word; -1 makes it the lobby's own.
    m_pFactory->m_nMode = -1;
    m_pFactory->ChangeMenu(kQuitQuestion, 0);
}

void CMPOnlineMainMenu::DrawItems(CGraphics* g) {
    int lines[6];
    const int count = OnlineLobby::HubLines(m_eOLState, lines);
    CFont* font = m_pFonts[2];
    for (int i = 0; i < count; ++i)
        MPMenus::DrawButton(g, font, lines[i], SX(108), SY(60 + 35 * i), SX(190), SY(30), i == m_nFocus);
    const int panelX = SX(216);
    if (!m_bService)
        OnlineLobby::DrawNoService(g, font, panelX, SY(45), MenuWidth() - panelX - SX(12), SY(190));
}

void CMPOnlineMainMenu::Describe(std::string& out) const {
    TLobbyScreen<CMenu>::Describe(out);
    int lines[6];
    const int count = OnlineLobby::HubLines(m_eOLState, lines);
    out += "page=" + std::to_string(m_eOLState) + "\nlines=";
    for (int i = 0; i < count; ++i) {
        out += i ? "," : "";
        out += std::to_string(lines[i]);
    }
    out += "\n";
}

// ---------------------------------------------------------------------------------------------
// Menu 53

CMPZoneModeMenu::CMPZoneModeMenu(CMenuFactory* factory) : TLobbyScreen<CMainMenu>(factory) { m_nItemCount = 2; }

void CMPZoneModeMenu::OnEnter() {
    // The call names CMenu directly, so an entry step that CMainMenu may define is passed over.
    CMenu::OnEnter();
    EnterLobby();
    m_nItemCount = 2;
    m_nFocus = 0;
    m_bWaiting = false;
    m_bShowBack = true;
    m_bShowNext = false;
}

void CMPZoneModeMenu::GoNext() {
    // With no item focused neither test matches, and the press is simply dropped at the end.
    if (m_nFocus == 1) {
        m_pFactory->ChangeMenu(CMPRankListMenu::kId, 0);
        return;
    }
    // A quick match waits for an opponent; with no service there is none to wait for, and the
    // notice says so in place of the waiting box.
    if (m_nFocus == 0)
        m_bWaiting = true;
    m_nPressedCommand = kCommandNone;
}

// Back works while waiting too; the waiting flag is cleared by OnEnter at the next visit.
void CMPZoneModeMenu::GoBack() { m_pFactory->ChangeMenu(kNetworkMenu, 0); }

void CMPZoneModeMenu::DrawItems(CGraphics* g) {
    // The waiting or no-service box takes the place of both buttons, so nothing else is drawn
    // under it.
    if (m_bWaiting) {
        if (m_bService) {
            // DrawWaiting has no parameter for the text, so the id is put into the member before
            // the call.
            m_nMessageTextId = 1514;
            DrawWaiting(g, true);
        } else {
            DrawMessageBox(g, OnlineLobby::kNoServiceText);
        }
        return;
    }
    const int cx = MenuWidth() / 2;
    for (int i = 0; i < 2; ++i) {
        const bool lit = i == m_nFocus;
        // The focused button grows from 200 by 36 to 230 by 44. With centres at 110 and 170, a lit
        // first button ends at 132 and the second starts at 152, so they do not touch.
        MPMenus::DrawButton(g, m_pFonts[2], kItems[i], cx, SY(110 + 60 * i), SX(lit ? 230 : 200), SY(lit ? 44 : 36), lit);
    }
    if (!m_bService)
        OnlineLobby::DrawNoServiceStrip(g, m_pFonts[1]);
}

void CMPZoneModeMenu::Describe(std::string& out) const {
    TLobbyScreen<CMainMenu>::Describe(out);
    out += std::string("waiting=") + (m_bWaiting ? "1" : "0") + "\n";
}

// ---------------------------------------------------------------------------------------------
// Menu 54

CMPRankListMenu::CMPRankListMenu(CMenuFactory* factory) : TLobbyScreen<CMainMenu>(factory) { m_nItemCount = 5; }

void CMPRankListMenu::OnEnter() {
    CMenu::OnEnter();
    EnterLobby();
    m_nItemCount = 5;
    m_nFocus = -1;
    m_iFirstRank = 0;
    // The list counts as empty until DrawItems has run once, and RankPageDown is given this flag
    // to decide on the step.
    m_bListEmpty = true;
    m_bShowBack = true;
    m_bShowNext = false;
}

void CMPRankListMenu::OnItemPageUp() {
    // The step carries the new first rank together with the sound that fits its outcome, so both
    // have to be taken over; slot 7 is the page-up press and slot 8 the page-down one.
    const OnlineLobby::PageStep step = OnlineLobby::RankPageUp(m_iFirstRank);
    m_iFirstRank = step.position;
    m_nClickSound[7] = step.sound;
}

void CMPRankListMenu::OnItemPageDown() {
    const OnlineLobby::PageStep step = OnlineLobby::RankPageDown(m_iFirstRank, m_bListEmpty);
    m_iFirstRank = step.position;
    m_nClickSound[8] = step.sound;
}

void CMPRankListMenu::GoBack() {
    OnlineLobby::ShowHub(m_pFactory);
    // This has to follow ShowHub: the hub's OnEnter resets it to the main page and would overwrite
    // a page chosen earlier. The user then lands on the page the rank list was opened from.
    if (CMPOnlineMainMenu* hub = Hub(m_pFactory))
        hub->ResetMenu(OnlineLobby::kHubRanking);
}

void CMPRankListMenu::DrawItems(CGraphics* g) {
    static constexpr int kHeaders[6] = {1999, 2016, 2000, 2001, 2002, 2003};
    // These positions pair with the header texts by index, so a column is added or moved in both
    // arrays.
    static constexpr int kHeaderX[6] = {100, 210, 276, 328, 376, 438};
    const int w = MenuWidth();
    CMenuFactory::DrawPanel(g, SX(8), SY(32), w - SX(16), SY(196));
    if (CFont* font = m_pFonts[1]) {
        OnlineLobby::UseHeadingColour(g, font);
        for (int i = 0; i < 6; ++i)
            font->DrawString(g, kHeaders[i], SX(kHeaderX[i]), SY(43), kCentred);
    }
    // The rows hold no names or values until a service fills them.
    for (int r = 0; r < kRows; ++r) {
        // Bands lie under rows 0, 2, 4 and so on. Row 0 is centred at 73 and its band runs from 64
        // to 82, while row 1 is centred at 93.
        if (r % 2 == 0) {
            g->m_color = kOnlineLobbyRowBand;
            g->FillRect(SX(12), SY(73 + 20 * r) - SY(9), w - SX(24), SY(18));
        }
    }
    // Drawing withdraws the empty mark set on entry, so a page-down press after the first frame
    // passes false to RankPageDown.
    m_bListEmpty = false;
    // Back seven ranks while past the first page; on seven ranks always.
    if (m_iFirstRank > 0)
        OnlineLobby::DrawPageArrow(g, SX(226), SY(57), true);
    OnlineLobby::DrawPageArrow(g, SX(252), SY(57), false);
    g->m_color = kWhite;
    if (!m_bService)
        OnlineLobby::DrawNoServiceStrip(g, m_pFonts[1]);
}

void CMPRankListMenu::Describe(std::string& out) const {
    TLobbyScreen<CMainMenu>::Describe(out);
    out += "first_rank=" + std::to_string(m_iFirstRank) + "\n";
}

// ---------------------------------------------------------------------------------------------
// Menu 55

CMPRoomListMenu::CMPRoomListMenu(CMenuFactory* factory) : TLobbyScreen<CMenu>(factory) { m_nItemCount = 10; }

void CMPRoomListMenu::OnEnter() {
    CMenu::OnEnter();
    EnterLobby();
    m_nItemCount = 10;
    m_nTouchList = 0;
    // The list opens with ten items but no focus, so no row is chosen until the user picks one.
    m_nFocus = -1;
    m_bShowBack = true;
    m_bShowNext = false;
}

void CMPRoomListMenu::GoBack() {
    m_nTouchList = 0;
    OnlineLobby::ShowHub(m_pFactory);
}

void CMPRoomListMenu::DrawItems(CGraphics* g) {
    CMenuFactory::DrawPanel(g, SX(8), SY(32), MenuWidth() - SX(16), SY(196));
    if (CFont* font = m_pFonts[1]) {
        // This sits inside the font test because UseHeadingColour uses the font without checking
        // it.
        OnlineLobby::UseHeadingColour(g, font);
        font->DrawString(g, 1525, SX(30), SY(43), kOnlineLobbyLeft);
        font->DrawString(g, 1584, SX(204), SY(43), kOnlineLobbyLeft);
    }
    if (!m_bService)
        OnlineLobby::DrawNoServiceStrip(g, m_pFonts[1]);
}

// ---------------------------------------------------------------------------------------------
// Menu 60

CMPNewCreateMatchMenu::CMPNewCreateMatchMenu(CMenuFactory* factory) : COptionRowsMenu(factory, kNewMatchRows, 2) {}

void CMPNewCreateMatchMenu::OnEnter() {
    CMenu::OnEnter();
    EnterLobby();
    m_bShowBack = true;
    m_bShowNext = true;
    m_bSent = false;
    // One item means the second table row is neither drawn nor reached by Cycle; its value is the
    // 2 set below.
    m_nItemCount = 1;
    m_nFocus = 0;
    // The first row's value is not reset here, so a choice made earlier on this menu object stays.
    m_iOptionValue[1] = 2;
}

void CMPNewCreateMatchMenu::GoNext() {
    // The settings go out once; the back button stays, so the screen can always be left.
    m_bSent = true;
    m_bShowNext = false;
    m_nPressedCommand = kCommandNone;
}

void CMPNewCreateMatchMenu::GoBack() { OnlineLobby::ShowHub(m_pFactory); }

void CMPNewCreateMatchMenu::DrawItems(CGraphics* g) {
    // The notice replaces the form after Next when there is no service. With service the rows stay
    // visible, and before Next the form is shown with the strip below it.
    if (m_bSent && !m_bService) {
        DrawMessageBox(g, OnlineLobby::kNoServiceText);
        return;
    }
    if (CFont* font = m_pFonts[2]) {
        OnlineLobby::UseHeadingColour(g, font);
        font->DrawString(g, 118, SX(60), SY(44), kOnlineLobbyLeft);
    }
    DrawTextRows(g, m_pFonts[2], m_pRows, kNewMatchText, m_iOptionValue, m_nItemCount, m_nFocus);
    if (!m_bService)
        OnlineLobby::DrawNoServiceStrip(g, m_pFonts[1]);
}

// ---------------------------------------------------------------------------------------------
// Menu 61

CMPSearchConditionMenu::CMPSearchConditionMenu(CMenuFactory* factory) : COptionRowsMenu(factory, kSearchRows, 2) {}

void CMPSearchConditionMenu::OnEnter() {
    CMenu::OnEnter();
    EnterLobby();
    m_bShowBack = true;
    m_bShowNext = true;
    // Both table rows are offered here, and ResetValues puts each back to its first option on
    // entry.
    m_nItemCount = 2;
    m_nFocus = 0;
    ResetValues();
}

void CMPSearchConditionMenu::GoBack() { OnlineLobby::ShowHub(m_pFactory); }

void CMPSearchConditionMenu::DrawItems(CGraphics* g) {
    if (CFont* font = m_pFonts[2]) {
        OnlineLobby::UseHeadingColour(g, font);
        font->DrawString(g, 118, SX(60), SY(44), kOnlineLobbyLeft);
    }
    DrawTextRows(g, m_pFonts[2], m_pRows, kSearchText, m_iOptionValue, m_nItemCount, m_nFocus);
    if (!m_bService)
        OnlineLobby::DrawNoServiceStrip(g, m_pFonts[1]);
}

// ---------------------------------------------------------------------------------------------
// Menus 63 and 64

void CMPQuickModeMenu::OnEnter() {
    CMenu::OnEnter();
    EnterLobby();
    m_bShowBack = true;
    m_bShowNext = false;
    m_nFocus = -1;
}

void CMPQuickModeMenu::GoBack() { OnlineLobby::ShowHub(m_pFactory); }

void CMPQuickModeMenu::DrawItems(CGraphics* g) {
    // The page has no content of its own, so with service nothing is drawn here.
    if (!m_bService)
        OnlineLobby::DrawNoServiceStrip(g, m_pFonts[1]);
}

void CMPFriendlyMatchMenu::OnEnter() {
    // The shared entry leaves the focus at -1, so Next does nothing until one of the two items is
    // chosen.
    CMPQuickModeMenu::OnEnter();
    m_nItemCount = 2;
}

void CMPFriendlyMatchMenu::GoNext() {
    // Item 0 leads back to the hub; item 1 has no action here.
    if (m_nFocus == 0)
        GoBack();
}

// ---------------------------------------------------------------------------------------------
// Menu 65

CMPCreateMatchMenu::CMPCreateMatchMenu(CMenuFactory* factory) : COptionRowsMenu(factory, kCreateRows, kRowCount) {}

// Without a link the settings belong to this device alone. With one, the parent edits and the
// other device gets false, which disables the option keys and hides the arrows.
bool CMPCreateMatchMenu::MayEdit() const { return !m_pHost->HasMultiplayer() || m_pHost->IsMultiplayerParent(); }

void CMPCreateMatchMenu::OnEnter() {
    CMenu::OnEnter();
    EnterLobby();
    m_nItemCount = kRowCount;
    m_nFocus = 0;
    m_bWaiting = false;
    m_bShowBack = true;
    m_bShowNext = true;
    ResetValues();
    if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE))
        for (int a = 0; a < 2; ++a)
            ui->SetCurrentAnimation(a, 0, true);
}

void CMPCreateMatchMenu::OnItemMoveLeft() {
    // While waiting the rows are hidden, so a change would go unseen; the keys are therefore
    // ignored until the screen is entered again.
    if (!m_bWaiting && MayEdit())
        Cycle(-1);
}

void CMPCreateMatchMenu::OnItemMoveRight() {
    if (!m_bWaiting && MayEdit())
        Cycle(1);
}

void CMPCreateMatchMenu::GoNext() {
    // From here DrawItems shows the waiting or no-service box instead of the rows. Back stays
    // available, and OnEnter clears the flag on the next visit.
    m_bWaiting = true;
    m_bShowNext = false;
    m_nPressedCommand = kCommandNone;
}

void CMPCreateMatchMenu::GoBack() { m_pFactory->ChangeMenu(CMPZoneModeMenu::kId, 0); }

void CMPCreateMatchMenu::DrawItems(CGraphics* g) {
    if (m_bWaiting) {
        if (m_bService) {
            m_nMessageTextId = 1514;
            DrawWaiting(g, true);
        } else {
            DrawMessageBox(g, OnlineLobby::kNoServiceText);
        }
        return;
    }
    // The rows are 390 wide and centred: unscaled, on a width of 480, that leaves 45 on either
    // side.
    const int x0 = (MenuWidth() - SX(390)) / 2;
    CFont* font = m_pFonts[2];
    ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE);
    const bool editable = MayEdit();
    for (int r = 0; r < kRowCount; ++r) {
        // Rows 26 high start 29 apart, which leaves 3 between them: row 0 runs from 38 to 64, and
        // row 7 from 241 to 267.
        const int top = SY(38 + 29 * r);
        const int mid = top + SY(13);
        const bool focused = r == m_nFocus;
        CMenuFactory::DrawPanel(g, x0, top, SX(390), SY(26));
        if (focused) {
            g->m_color = kMenuLitRowColour;
            // The fill is inset by one pixel on all sides, so the outer edge of the panel drawn
            // before it stays visible.
            g->FillRect(x0 + 1, top + 1, SX(390) - 2, SY(26) - 2);
        }
        const OnlineLobby::OptionRow& row = kCreateRows[r];
        // The arrows appear just where the left and right keys have an effect: on the focused row,
        // if it has options and this device may edit.
        if (focused && row.count > 0 && editable && ui) {
            // Either side of the value, clear of its widest text.
            g->m_color = kWhite;
            // (A mirrored frame is drawn to the left of its x.)
            const int arrowY = mid - ui->GetFrameHeight(kArrowFrame) / 2;
            ui->PaintFrame(g, kArrowFrame, x0 + SX(168), arrowY, 0, 0, 0);
            ui->PaintFrame(g, kArrowFrame, x0 + SX(345), arrowY, 1, 0, 0);
        }
        // A missing font skips the texts alone; the panels and arrows of the remaining rows are
        // still drawn.
        if (!font)
            continue;
        g->m_color = kWhite;
        font->SetFontColor(focused ? 5 : 0);
        font->DrawString(g, kCreateText[row.first], x0 + SX(6), mid, kOnlineLobbyLeft);
        if (row.count > 0) {
            font->SetFontColor(0);
            // For the team type row, which starts at 12, value 2 reads index 12 + 1 + 2 = 15, the
            // text ALL. Rows without options would run into the next label, hence the count test.
            font->DrawString(g, kCreateText[row.first + 1 + m_iOptionValue[r]], x0 + SX(255), mid, kCentred);
        }
    }
}

void CMPCreateMatchMenu::Describe(std::string& out) const {
    COptionRowsMenu::Describe(out);
    out += std::string("waiting=") + (m_bWaiting ? "1" : "0") + "\n";
}

// ---------------------------------------------------------------------------------------------
// Menu 66

void CMPRegisterMenu::OnEnter() {
    CMenu::OnEnter();
    EnterLobby();
    m_bShowBack = true;
    m_bShowNext = false;
    m_nFocus = -1;
}

void CMPRegisterMenu::GoBack() { m_pFactory->ChangeMenu(kOnlineLobbyTitleMenu, 0); }

void CMPRegisterMenu::DrawItems(CGraphics* g) {
    static constexpr const char* kLabels[4] = {"User ID:", "Password:", "Nationality:", "Email:"};
    CMenuFactory::FillRoundRect(g, SX(40), SY(50), SX(400), SY(220), kFormPanel);
    for (int k = 0; k < 4; ++k)
        CMenuFactory::FillRoundRect(g, SX(50), SY(70 + 25 * k), SX(380), SY(20), kBarColour);
    CMenuFactory::FillRoundRect(g, SX(50), SY(170), SX(125), SY(90), kBarColour);
    CMenuFactory::FillRoundRect(g, SX(180), SY(170), SX(250), SY(90), kBarColour);
    g->m_color = kWhite;
    if (CFont* font = m_pFonts[1]) {
        font->SetFontColor(0);
        for (int k = 0; k < 4; ++k)
            font->DrawString(g, kLabels[k], SX(60), SY(80 + 25 * k), kOnlineLobbyLeft);
        font->DrawString(g, "Image:", SX(60), SY(180), kOnlineLobbyLeft);
        font->DrawString(g, "Signature:", SX(190), SY(180), kOnlineLobbyLeft);
    }
    if (!m_bService)
        OnlineLobby::DrawNoService(g, m_pFonts[1], SX(190), SY(200), SX(230), SY(50));
}

// ---------------------------------------------------------------------------------------------
// Menu 68

void CMPFriendListMenu::OnEnter() {
    CMenu::OnEnter();
    EnterLobby();
    m_bShowBack = true;
    m_bShowNext = true;
    m_nFocus = -1;
}

// Next and Back do the same here, so either button returns to the hub.
void CMPFriendListMenu::GoNext() { OnlineLobby::ShowHub(m_pFactory); }

void CMPFriendListMenu::GoBack() { OnlineLobby::ShowHub(m_pFactory); }

void CMPFriendListMenu::DrawItems(CGraphics* g) {
    static constexpr const char* kHeaders[6] = {"User name", "Rating", "Win", "Draw", "Lose", "Win%"};
    // The columns are centred on these positions, paired by index with the header texts.
    static constexpr int kHeaderX[6] = {102, 180, 232, 282, 342, 402};
    CMenuFactory::DrawPanel(g, SX(8), SY(32), MenuWidth() - SX(16), SY(196));
    if (CFont* font = m_pFonts[1]) {
        OnlineLobby::UseHeadingColour(g, font);
        for (int i = 0; i < 6; ++i)
            font->DrawString(g, kHeaders[i], SX(kHeaderX[i]), SY(43), kCentred);
    }
    if (!m_bService)
        OnlineLobby::DrawNoServiceStrip(g, m_pFonts[1]);
}

// ---------------------------------------------------------------------------------------------

void RegisterOnlineLobbyMenus() {
    MenuMakers::Set(CMPOnlineMainMenu::kId, MakeMenu<CMPOnlineMainMenu>);
    MenuMakers::Set(CMPZoneModeMenu::kId, MakeMenu<CMPZoneModeMenu>);
    MenuMakers::Set(CMPRankListMenu::kId, MakeMenu<CMPRankListMenu>);
    MenuMakers::Set(CMPRoomListMenu::kId, MakeMenu<CMPRoomListMenu>);
    MenuMakers::Set(CMPNewCreateMatchMenu::kId, MakeMenu<CMPNewCreateMatchMenu>);
    MenuMakers::Set(CMPSearchConditionMenu::kId, MakeMenu<CMPSearchConditionMenu>);
    MenuMakers::Set(CMPQuickModeMenu::kId, MakeMenu<CMPQuickModeMenu>);
    MenuMakers::Set(CMPFriendlyMatchMenu::kId, MakeMenu<CMPFriendlyMatchMenu>);
    MenuMakers::Set(CMPCreateMatchMenu::kId, MakeMenu<CMPCreateMatchMenu>);
    MenuMakers::Set(CMPRegisterMenu::kId, MakeMenu<CMPRegisterMenu>);
    MenuMakers::Set(CMPFriendListMenu::kId, MakeMenu<CMPFriendListMenu>);
    // The profile menus are registered from here as well, so one call covers both groups,
    // including the profile screen the hub opens.
    RegisterOnlineProfileMenus();
}
