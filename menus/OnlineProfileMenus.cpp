// The profile with its name field and keyboard, the match history's pages and records, and the
// quick-chat phrases.
#include "menus/OnlineProfileMenus.h"

#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MultiplayerMenus.h"
#include "menus/MenuUnits.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Shows and drives three lobby screens: a profile with an editable name, a paged match history and
// a fixed list of phrases. Each one runs CMenu::OnEnter, then EnterLobby, then sets its own focus
// and buttons, and returns through OnlineLobby::ShowHub. The profile lends its name box to the
// shared on-screen keyboard, takes the typed text back in GoNext and limits its length while
// drawing. The history draws from two record slots and calls for a reload when the page moves,
// skipping slots that are not valid. Positions are layout units scaled by SX and SY.
constexpr unsigned kNameColour = 0xFF004F00u;
constexpr unsigned kOnlineProfilePanelColour = 0x90159C00u;
constexpr unsigned kHeadBar = 0xC0993333u;
constexpr unsigned kPhraseBar = 0xC0336633u;
constexpr int kOnlineProfileCentred = CGraphics::kHCenter | CGraphics::kVCenter;
constexpr int kOnlineProfileLeft = CGraphics::kVCenter;
constexpr int kRight = CGraphics::kRight | CGraphics::kVCenter;
// The scrolling names' font and alignments (DrawScrollingName).
constexpr int kNameFont = 2;
constexpr int kAlignLeft = 0, kAlignRight = 8;

} // namespace

// ---------------------------------------------------------------------------------------------
// Menu 62

CMPPlayerProfileMenu::CMPPlayerProfileMenu(CMenuFactory* factory) : TLobbyScreen<CMenu>(factory) {}

CMPPlayerProfileMenu::~CMPPlayerProfileMenu() = default;

// m_iPlayerIndex is left as it is, so a choice made with SetPlayerIndex before entry still holds
// here.
void CMPPlayerProfileMenu::OnEnter() {
    CMenu::OnEnter();
    EnterLobby();
    m_nFocus = -1;
    m_nItemCount = 1;
    m_bShowBack = true;
    m_iNameScroll = 0;
    CCustomControl::s_bIsEditMode = false;
    m_pNameBox = std::make_unique<CCustomEditBox>(SX(61), SY(63), SX(367), SY(36));
    m_pNameBox->SetTypedMax(static_cast<int>(OnlineLobby::kProfileNameMax));
    m_pNameBox->OnEnter();
}

void CMPPlayerProfileMenu::OnExit() {
    // The keyboard is closed while the box still exists, since CloseKeyboard has to deactivate and
    // reset it.
    CloseKeyboard();
    m_pNameBox.reset();
}

void CMPPlayerProfileMenu::CloseKeyboard() {
    if (m_pNameBox && m_pNameBox->IsActive()) {
        m_pNameBox->SetActive(false);
        m_pNameBox->Reset();
    }
    // Cleared even when the box is missing or inactive, because the flag is shared by the screens
    // that use the keyboard.
    CCustomControl::s_bIsEditMode = false;
}

void CMPPlayerProfileMenu::UpdateTouchpad() {
    // Next is off while touches are read, and DrawItems turns it on again whenever it draws the
    // profile without the keyboard. GoNext tests this flag, so its result depends on which of the
    // two ran last.
    m_bShowNext = false;
    // With the keyboard up the touches type; otherwise the back button and the name field act.
    if (!TouchEditBox(m_pNameBox.get()))
        CMenu::UpdateTouchpad();
}

void CMPPlayerProfileMenu::OnItemMoveDown() {
    if (CCustomControl::s_bIsEditMode)
        return;
    // The base moves the focus first; the box then becomes active if the new focus is 0 and
    // inactive otherwise. Another player's profile leaves the box alone.
    CMenu::OnItemMoveDown();
    if (m_iPlayerIndex == -1 && m_pNameBox)
        m_pNameBox->SetActive(m_nFocus == 0);
}

// Refused for another player's profile, whose name is not editable here. An open keyboard is
// closed before the text goes in.
bool CMPPlayerProfileMenu::TypeText(const char* text) {
    if (!m_pNameBox || !text || m_iPlayerIndex != -1)
        return false;
    CloseKeyboard();
    m_pNameBox->SetValue(text);
    return true;
}

void CMPPlayerProfileMenu::GoNext() {
    if (CCustomControl::s_bIsEditMode) {
        // OK on the keyboard: the typed text becomes the name.
        if (m_pNameBox && CCustomControl::isupdate_newname)
            m_pNameBox->SetValue(CCustomControl::newInputName);
        // Cleared so that a later OK does not take the same text again.
        CCustomControl::isupdate_newname = false;
        CloseKeyboard();
        m_nPressedCommand = kCommandNone;
        return;
    }
    if (!m_bShowNext)
        return;
    CloseKeyboard();
    if (m_iPlayerIndex == -1)
        m_nPressedCommand = kCommandNone;
}

void CMPPlayerProfileMenu::GoBack() {
    // The first back closes the keyboard and drops a pending text, as GoBack does not copy it into
    // the box. The next back goes to the hub.
    if (CCustomControl::s_bIsEditMode) {
        CloseKeyboard();
        return;
    }
    OnlineLobby::ShowHub(m_pFactory);
}

void CMPPlayerProfileMenu::DrawName(CGraphics* g, CFont* font) {
    const char* value = m_pNameBox ? m_pNameBox->GetText() : "";
    // An empty name shows text 2037 in colour 4 as a placeholder; a real name uses colour 0.
    const char* text = value[0] ? value : StringInGame::GetText(2037);
    // The string is measured first because GetStringWidth takes no text and reports the width
    // measured here.
    font->UpdateStringSize(text, CFont::GlyphFontOf(m_pHost->GetLanguageIndex()) != nullptr);
    const OnlineLobby::NameScroll at =
        OnlineLobby::ProfileNameScroll(font->GetStringWidth(), SX(kNameFieldWidth), SX(238), m_iNameScroll);
    // The scroll position is carried from draw to draw, so the name moves on by one step each time
    // it is drawn.
    m_iNameScroll = at.nextScroll;
    // The clip covers the name panel, 206 to 246 down, and the text is centred on its middle, 226.
    g->SetClip(SX(54), SY(206), SX(kNameFieldWidth), SY(40));
    font->SetFontColor(value[0] ? 0 : 4);
    font->DrawString(g, text, at.x, SY(226), kOnlineProfileLeft);
    g->ResetClip();
}

void CMPPlayerProfileMenu::DrawItems(CGraphics* g) {
    // While the keyboard is up it is the whole picture. Returning here also skips the name limit
    // and the next flag set at the end.
    if (CCustomControl::s_bIsEditMode && m_pNameBox && m_pNameBox->IsActive()) {
        m_pNameBox->DrawItems(g, m_pFonts[2], m_pFonts[1], KeyboardSprite(m_pFactory));
        return;
    }
    CFont* font = m_pFonts[2];
    CMenuFactory::DrawPanel(g, SX(50), SY(34), MenuWidth() - SX(100), SY(110));
    CMenuFactory::DrawPanel(g, SX(54), SY(206), SX(kNameFieldWidth), SY(40));
    if (font) {
        OnlineLobby::UseHeadingColour(g, font);
        font->DrawString(g, 1997, SX(60), SY(44), kOnlineProfileLeft);
        font->SetFontColor(0);
        for (int i = 0; i < 2; ++i) {
            font->DrawString(g, kRankingText[i], SX(200), SY(69 + 20 * i), kOnlineProfileLeft);
            font->DrawString(g, "", SX(400), SY(69 + 20 * i), kRight);
        }
        static constexpr int kOnlineProfileColumnX[3] = {214, 269, 324};
        for (int i = 0; i < 3; ++i) {
            font->DrawString(g, kWinText[i], SX(kOnlineProfileColumnX[i]), SY(109), kOnlineProfileCentred);
            font->DrawString(g, "--%", SX(kOnlineProfileColumnX[i]), SY(129), kOnlineProfileCentred);
        }
        font->DrawString(g, kWinText[3], SX(400), SY(109), kRight);
        font->DrawString(g, "--%", SX(400), SY(129), kRight);
        DrawName(g, font);
    }
    if (m_pNameBox) {
        // The name is limited on a copy and written back when CutProfileName reports true. This
        // follows DrawName, so a shortened name appears from the next draw. It covers both ways a
        // name can arrive, TypeText and the keyboard.
        char name[CCustomEditBox::kValueMax + 1];
        std::snprintf(name, sizeof name, "%s", m_pNameBox->GetValue());
        if (OnlineLobby::CutProfileName(name))
            m_pNameBox->SetValue(name);
    }
    // Undoes what UpdateTouchpad set, so that a confirm after this draw gets past the test in
    // GoNext.
    m_bShowNext = true;
    if (!m_bService)
        OnlineLobby::DrawNoService(g, m_pFonts[1], SX(60), SY(150), MenuWidth() - SX(120), SY(48));
}

void CMPPlayerProfileMenu::Describe(std::string& out) const {
    TLobbyScreen<CMenu>::Describe(out);
    out += "player=" + std::to_string(m_iPlayerIndex) + "\nname=" + (m_pNameBox ? m_pNameBox->GetValue() : "") +
           "\nkeyboard=" + (CCustomControl::s_bIsEditMode ? "1" : "0") + "\n";
}

// ---------------------------------------------------------------------------------------------
// Menu 59

CMPMatchHistoryMenu::CMPMatchHistoryMenu(CMenuFactory* factory) : TLobbyScreen<CMenu>(factory) {}

void CMPMatchHistoryMenu::OnEnter() {
    CMenu::OnEnter();
    EnterLobby();
    m_iPage = 0;
    m_nFocus = -1;
    m_bShowBack = true;
    m_bShowNext = false;
    // The page number is set before the load, which fills the slots for m_iPage.
    LoadMatchHistoryList();
}

void CMPMatchHistoryMenu::OnItemPageUp() {
    const OnlineLobby::PageStep step = OnlineLobby::HistoryPageUp(m_iPage);
    // The sound of the page-up button is chosen by the outcome of the step, so a refused step can
    // be silent. A silent step leaves the page and its records alone.
    m_nClickSound[7] = step.sound;
    if (step.sound != OnlineLobby::kSilent) {
        m_iPage = step.position;
        LoadMatchHistoryList();
    }
}

void CMPMatchHistoryMenu::OnItemPageDown() {
    // The store never changes while the screen shows: the next page's second record is as loaded.
    bool secondValid[OnlineLobby::kHistoryPages];
    for (bool& v : secondValid)
        v = m_Record[1].valid;
    const OnlineLobby::PageStep step = OnlineLobby::HistoryPageDown(m_iPage, secondValid);
    m_nClickSound[8] = step.sound;
    // Page down reloads on a moved position or an audible step, while page up goes by the sound
    // alone.
    if (step.position != m_iPage || step.sound != OnlineLobby::kSilent) {
        m_iPage = step.position;
        LoadMatchHistoryList();
    }
}

// The whole slot is copied with its valid flag, and the source is not cleared. Both slots
// therefore hold the same record until one of them is filled again.
void CMPMatchHistoryMenu::UpdateMatchHistoryList(bool down) {
    if (down)
        m_Record[1] = m_Record[0];
    else
        m_Record[0] = m_Record[1];
}

void CMPMatchHistoryMenu::GoBack() { OnlineLobby::ShowHub(m_pFactory); }

void CMPMatchHistoryMenu::DrawItems(CGraphics* g) {
    if (CFont* font = m_pFonts[2]) {
        OnlineLobby::UseHeadingColour(g, font);
        font->DrawString(g, 2039, SX(60), SY(44), kOnlineProfileLeft);
    }
    OnlineLobby::DrawPageArrow(g, SX(390), SY(44), true);
    OnlineLobby::DrawPageArrow(g, SX(430), SY(44), false);
    DrawItem(g, 0);
    DrawItem(g, 1);
    if (!m_bService)
        OnlineLobby::DrawNoServiceStrip(g, m_pFonts[1]);
}

void CMPMatchHistoryMenu::DrawItem(CGraphics* g, int n) {
    // An invalid slot draws nothing at all, so a page with one record leaves its lower half empty.
    if (n < 0 || n > 1 || !m_Record[n].valid)
        return;
    const Record& r = m_Record[n].record;
    // The second record sits 86 units lower: panel 0 runs from 68 to 150 and panel 1 from 154 to
    // 236, leaving a gap of 4.
    const int b = 86 * n;
    CFont* font = m_pFonts[2];
    CFont* small = m_pFonts[1];
    CMenuFactory::DrawPanel(g, SX(50), SY(68 + b), SX(380), SY(82));
    // Shared by the score, the date and the values. The longest score takes 25 characters and a
    // date with a four-digit year 16, so 48 is enough.
    char text[48];
    if (font) {
        font->SetFontColor(0);
        std::snprintf(text, sizeof text, "%d : %d", r.homeGoals, r.awayGoals);
        font->DrawString(g, text, SX(236), SY(112 + b), kOnlineProfileCentred);
        const time_t when = static_cast<time_t>(r.time);
        std::tm local{};
        // If the time cannot be converted, the date is left out and the rest of the record is
        // still drawn.
        if (localtime_r(&when, &local)) {
            std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                          local.tm_mday, local.tm_hour, local.tm_min);
            font->DrawString(g, text, SX(236), SY(78 + b), kOnlineProfileCentred);
        }
    }
    // The names came from another device: only printable ASCII is drawn.
    // (At most the field's 16 bytes are read: the copy holds one more for its end.)
    char home[sizeof r.homeName + 1], away[sizeof r.awayName + 1];
    MPMenus::PrintableName(r.homeName, home, sizeof home);
    MPMenus::PrintableName(r.awayName, away, sizeof away);
    m_pFactory->DrawScrollingName(g, home, SX(58), SY(74 + b), SX(110), SY(40), kNameFont, kNameColour, kAlignLeft,
                                  false, 0);
    m_pFactory->DrawScrollingName(g, away, SX(306), SY(74 + b), SX(110), SY(40), kNameFont, kNameColour, kAlignRight,
                                  true, 0);
    g->m_color = kWhite;
    // The team numbers come from the record and index the flags and the team names, so they are
    // range-checked first. An unknown team loses its flag and abbreviation but keeps its name,
    // goals and values.
    const bool homeKnown = r.homeTeam >= 0 && r.homeTeam < kTeamCount;
    const bool awayKnown = r.awayTeam >= 0 && r.awayTeam < kTeamCount;
    if (homeKnown)
        m_pFactory->DrawFlag(g, r.homeTeam, SX(57), SY(90 + b));
    if (awayKnown)
        m_pFactory->DrawFlag(g, r.awayTeam, SX(370), SY(90 + b));
    if (!small)
        return;
    small->SetFontColor(0);
    if (homeKnown)
        small->DrawString(g, CDataBase::GetTeamAbbrName(r.homeTeam), SX(108), SY(100 + b), kOnlineProfileLeft);
    if (awayKnown)
        small->DrawString(g, CDataBase::GetTeamAbbrName(r.awayTeam), SX(367), SY(100 + b), kRight);
    const int values[2][2] = {{r.homeValueA, r.homeValueB}, {r.awayValueA, r.awayValueB}};
    for (int side = 0; side < 2; ++side) {
        // Each value starts 39 units right of its label on both sides: 60 and 99 for home, 337 and
        // 376 for away.
        const int labelX = side == 0 ? 60 : 337, valueX = side == 0 ? 99 : 376;
        for (int k = 0; k < 2; ++k) {
            // The two lines lie at 126 and 140 for the first record, and at 212 and 226 for the
            // second.
            small->DrawString(g, k == 0 ? 2041 : 2042, SX(labelX), SY(126 + 14 * k + b), kOnlineProfileLeft);
            std::snprintf(text, sizeof text, "%d", values[side][k]);
            small->DrawString(g, text, SX(valueX), SY(126 + 14 * k + b), kOnlineProfileLeft);
        }
    }
}

void CMPMatchHistoryMenu::Describe(std::string& out) const {
    TLobbyScreen<CMenu>::Describe(out);
    out += "page=" + std::to_string(m_iPage) + "\n";
}

// ---------------------------------------------------------------------------------------------
// Menu 67

void CMPChatConfigMenu::OnEnter() {
    CMenu::OnEnter();
    EnterLobby();
    m_nFocus = -1;
    m_bShowBack = true;
    // The next button is hidden because GoNext does nothing on this screen.
    m_bShowNext = false;
}

void CMPChatConfigMenu::GoBack() { OnlineLobby::ShowHub(m_pFactory); }

void CMPChatConfigMenu::DrawItems(CGraphics* g) {
    CMenuFactory::FillRoundRect(g, SX(30), SY(50), SX(420), SY(220), kOnlineProfilePanelColour);
    CMenuFactory::FillRoundRect(g, SX(33), SY(60), SX(414), SY(25), kHeadBar);
    // The bars start at 90 and repeat every 25 units, so the seventh covers 240 to 260 and stays
    // inside the panel, which ends at 270.
    for (int i = 0; i < 7; ++i)
        CMenuFactory::FillRoundRect(g, SX(40), SY(90 + 25 * i), SX(400), SY(20), kPhraseBar);
    g->m_color = kWhite;
    if (CFont* font = m_pFonts[2]) {
        font->SetFontColor(0);
        // A fixed line in the head bar, not an entry of kPhrases.
        font->DrawString(g, "You played well", SX(45), SY(72), kOnlineProfileLeft);
    }
    if (CFont* small = m_pFonts[1]) {
        small->SetFontColor(0);
        // Text i is centred at 100 + 25 * i, the middle of its 20-unit bar. The loop count must
        // match the size of kPhrases and the number of bars.
        for (int i = 0; i < 7; ++i)
            small->DrawString(g, kPhrases[i], SX(50), SY(100 + 25 * i), kOnlineProfileLeft);
    }
}

// ---------------------------------------------------------------------------------------------

void RegisterOnlineProfileMenus() {
    // The kId values are the numbers ChangeMenu uses to reach these screens.
    MenuMakers::Set(CMPPlayerProfileMenu::kId, MakeMenu<CMPPlayerProfileMenu>);
    MenuMakers::Set(CMPMatchHistoryMenu::kId, MakeMenu<CMPMatchHistoryMenu>);
    MenuMakers::Set(CMPChatConfigMenu::kId, MakeMenu<CMPChatConfigMenu>);
}
