// The rename screen: the start name by mode, the keyboard, the case rule, the name rules, the rename
// stored into the edited database and saved at once (a failed save says so and keeps the rename for
// the session), and the rules page of a refused name.
#include "menus/EditorRenameMenus.h"

#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/SquadOperations.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

#include <cstdio>

namespace {

// Each entry turns the factory's mode word into m_nRenameMode, and RenamedTeam and RenamedSlot
// work out the target from it afresh at each call. Confirm is the one place that writes: it checks
// m_name, applies the rename, saves, and then LeaveStored sets the mode word before changing menu.
// A refused name goes to the rules popup instead, which picks its text by the factory's mode word.
// While m_bNotice is set, up, down and Back are ignored, and Next is the way out.
constexpr int kPlayerChoice = 70;
constexpr int kTeamChoice = 16;
constexpr int kResetMenu = 78;
constexpr int kRenameMenu = 75;
constexpr int kRulesMenu = 79;
constexpr int kEditorRenameNewsMenu = 110;
constexpr int kSaveFailedText = 1655;
constexpr int kEditLabel = 1678;
// The rename's mode word once stored: the player choice again, or the team choice after a rename.
constexpr int kModePlayerRenamed = 47, kModeTeamRenamed = 48, kModeShortNameRenamed = 49;
// Languages from this index on type no start text of a team (their names are not in the keyboard's
// letters).
constexpr int kFirstGlyphLanguage = 6;
constexpr unsigned kLine = 0xFF533D85u;
constexpr unsigned kShade = 0x80000000u;
constexpr unsigned kPopupFill = 0xD0000000u;
// Frame 61 of the menu sprite of slot 10: the name field.
constexpr int kNameFieldFrame = 61;

void EditorRenameLog(const char* text) { appDebugLog("Menus", text); }

// A missing font or text draws nothing. InitPage has to come before DrawPage, since it alone is
// given the width to lay the text out in.
void DrawRules(CFont* font, CGraphics* g, int text, int x, int y, int width) {
    const char* rules = StringInGame::GetText(text);
    if (!font || !rules)
        return;
    font->SetFontColor(0);
    g->m_color = kWhite;
    font->InitPage(rules, width);
    font->DrawPage(g, rules, x, y, 0, SY(4));
}

} // namespace

// A mode outside the two team cases gets the footballer's text, so a word such as 47 still yields
// a valid page.
int RenameRulesText(int mode) {
    switch (mode) {
    case CTransferRenPlayerMenu::kModeTeam: return 1673;
    case CTransferRenPlayerMenu::kModeShortName: return 1674;
    default: return 1624;
    }
}

// ---------------------------------------------------------------------------------------------------
// Rename (75)

int CTransferRenPlayerMenu::RenamedTeam() const {
    const CMenuFactory::SEditorChoice& e = m_pFactory->m_editor;
    int team = -1;
    switch (m_nRenameMode) {
    case kModePlayer: team = e.footballerTeam; break;
    // The full name and the short name have separate entries in the editor's choice, 0 and 1, so
    // choosing a team for one does not change the other.
    case kModeTeam: team = e.renamed[0].team; break;
    case kModeShortName: team = e.renamed[1].team; break;
    default: break;
    }
    // An id outside the database becomes -1 here, so callers need only test for a negative team.
    return team >= 0 && team < kTeamCount ? team : -1;
}

int CTransferRenPlayerMenu::RenamedSlot() const {
    if (m_nRenameMode != kModePlayer)
        return -1;
    const int team = RenamedTeam();
    const int slot = m_pFactory->m_editor.playerSlot;
    // The slot is checked against the roster's current size: with 20 footballers, slots 0 to 19
    // pass and 20 gives -1.
    if (team < 0 || slot < 0 || slot >= CDataBase::GetTeamPlayerCount(team))
        return -1;
    return slot;
}

std::string CTransferRenPlayerMenu::StartText() const {
    const int team = RenamedTeam();
    if (team < 0)
        return "";
    const char* name = nullptr;
    if (m_nRenameMode == kModePlayer) {
        const int slot = RenamedSlot();
        CTournament* t = CTournament::GetTournament();
        if (slot < 0 || !t)
            return "";
        // A footballer's name takes two lookups: the tournament turns team and slot into a member
        // index, and the database turns that index into the name. The language test below applies
        // to team names only.
        name = CDataBase::GetPlayerName(static_cast<unsigned short>(t->GetTeamMemberIndex(team, slot)));
    } else if (m_pHost->GetLanguageIndex() >= kFirstGlyphLanguage) {
        return "";
    } else {
        name = m_nRenameMode == kModeTeam ? CDataBase::GetTeamName(team) : CDataBase::GetTeamAbbrName(team);
    }
    return name ? name : "";
}

// The name is changed in place in the caller's buffer; a short name goes through the all-capitals
// rule, the two longer kinds through the word-initial one.
void CTransferRenPlayerMenu::ApplyCase(char* name) const {
    if (m_nRenameMode == kModeShortName)
        NameRules::UppercaseAll(name);
    else
        NameRules::UppercaseWordInitial(name);
}

void CTransferRenPlayerMenu::OnEnter() {
    CMenu::OnEnter();
    const int mode = m_pFactory->m_nMode;
    // Back from the news overlay the mode word may be gone: the rename goes on as it was.
    const bool fromNews = m_pFactory->m_previousMenu == kEditorRenameNewsMenu;
    // Words other than 41 and 42 fall back to 40. This matters when the player choice sends its
    // own word: 47, left from an earlier rename, would also open a footballer's rename.
    if (!fromNews)
        m_nRenameMode = mode == kModeTeam || mode == kModeShortName ? mode : kModePlayer;
    m_nTitle = m_nRenameMode == kModeTeam ? 1676 : m_nRenameMode == kModeShortName ? 1677 : 1675;
    // The copy is bounded by the size of m_name, so a longer database name is cut and still
    // terminated. Skipping it after the news overlay keeps what was already typed.
    if (!fromNews)
        std::snprintf(m_name, sizeof m_name, "%s", StartText().c_str());
    // This only logs. The screen still opens without a target, and Confirm repeats the test before
    // it writes anything.
    if (RenamedTeam() < 0 || (m_nRenameMode == kModePlayer && RenamedSlot() < 0))
        EditorRenameLog("the rename screen has no team or footballer of the database to rename");
    // The length limit depends on the mode, so the box can be set up only after m_nRenameMode is
    // settled.
    EnterBox(94, 90, 230, 40, m_nRenameMode == kModeShortName ? NameRules::kShortNameLength : NameRules::kNameMax);
    m_nItemCount = 2;
    m_nFocus = -1;
    m_nTouchList = 0;
    m_bShowBack = true;
    m_bNotice = false;
    m_bShowNext = m_name[0] != '\0';
}

void CTransferRenPlayerMenu::Update() {
    CMenu::Update();
    // The menu number is compared after the base update, so that this screen's Next flag is left
    // alone once another menu is current.
    if (m_bNotice || !m_pEditBox || m_pFactory->m_currentMenu != kRenameMenu)
        return;
    // While the keyboard is up, Next follows the text being typed; otherwise it follows the box's
    // stored value.
    const char* text = KeyboardShown() ? m_pEditBox->Typed() : m_pEditBox->GetValue();
    m_bShowNext = text && text[0] != '\0';
}

void CTransferRenPlayerMenu::OnItemMoveUp() {
    if (m_bNotice || CCustomControl::s_bIsEditMode)
        return;
    // The box is switched off before the menu changes, so it does not stay active behind the reset
    // question.
    if (m_pEditBox)
        m_pEditBox->SetActive(false);
    m_pFactory->ChangeMenu(kResetMenu, 0);
}

void CTransferRenPlayerMenu::OnItemMoveDown() {
    if (!m_bNotice)
        CNameEntryMenu::OnItemMoveDown();
}

void CTransferRenPlayerMenu::GoNext() {
    if (m_bNotice) {
        // The rename is already in memory at this point, so closing the notice leaves by the same
        // route as a successful save.
        m_bNotice = false;
        LeaveStored();
        return;
    }
    CNameEntryMenu::GoNext();
}

void CTransferRenPlayerMenu::GoBack() {
    if (!m_bNotice)
        CNameEntryMenu::GoBack();
}

void CTransferRenPlayerMenu::Confirm() {
    // An empty name has no Next; a keypad confirm does nothing either.
    if (m_name[0] == '\0')
        return;
    const bool valid = m_nRenameMode == kModeShortName ? NameRules::IsValidShortName(m_name)
                                                       : NameRules::IsValidName(m_name);
    // Nothing has been written yet, so a refused name leaves the database as it was.
    if (!valid) {
        m_pFactory->ChangeMenu(kRulesMenu, 0);
        return;
    }
    CTournament* t = CTournament::GetTournament();
    const int team = RenamedTeam();
    const int slot = RenamedSlot();
    // A slot of -1 is normal for the two team modes, which is why it counts as a failure only when
    // a footballer is renamed.
    if (!t || team < 0 || (m_nRenameMode == kModePlayer && slot < 0)) {
        EditorRenameLog("nothing to rename: the name was not stored");
        return;
    }
    CSquadOperations ops = CSquadOperations::ForTournament(*t);
    switch (m_nRenameMode) {
    case kModePlayer: ops.RenamePlayer(team, slot, m_name); break;
    case kModeTeam: ops.RenameTeam(team, m_name); break;
    default: ops.RenameTeamAbbr(team, m_name); break;
    }
    if (!t->Save()) {
        // The rename stays in memory for this session; the save file keeps its old whole copy.
        EditorRenameLog("the new name could not be saved; it stays for this session");
        // Back is withdrawn because the rename has already been made and leaving cannot undo it;
        // Next leads through GoNext to LeaveStored.
        m_bNotice = true;
        m_bShowBack = false;
        m_bShowNext = true;
        return;
    }
    LeaveStored();
}

void CTransferRenPlayerMenu::LeaveStored() {
    switch (m_nRenameMode) {
    case kModePlayer:
        // The mode word goes in before ChangeMenu because the opened screen chooses by it: with 47
        // the player choice lists the same team again under its after-rename title and hint.
        m_pFactory->m_nMode = kModePlayerRenamed;
        m_pFactory->ChangeMenu(kPlayerChoice, 0);
        break;
    case kModeTeam:
        m_pFactory->m_nMode = kModeTeamRenamed;
        m_pFactory->ChangeMenu(kTeamChoice, 0);
        break;
    default:
        m_pFactory->m_nMode = kModeShortNameRenamed;
        m_pFactory->ChangeMenu(kTeamChoice, 0);
        break;
    }
}

void CTransferRenPlayerMenu::Leave() {
    // Leaving without storing puts back 40, 41 or 42 rather than 47 to 49, so the choice screen is
    // not told of a rename that did not happen.
    m_pFactory->m_nMode = m_nRenameMode;
    m_pFactory->ChangeMenu(m_nRenameMode == kModePlayer ? kPlayerChoice : kTeamChoice, 0);
}

void CTransferRenPlayerMenu::DrawTitle(CGraphics* g) {
    if (!CCustomControl::s_bIsEditMode && m_nTitle >= 0)
        CMenu::DrawTitle(g, m_nTitle);
}

void CTransferRenPlayerMenu::DrawItems(CGraphics* g) {
    // When DrawKeyboard returns true the keyboard has been drawn in place of this page, and the
    // rest is skipped.
    if (!g || DrawKeyboard(g))
        return;
    if (m_bNotice) {
        DrawMessageBox(g, kSaveFailedText);
        return;
    }
    const int x = SX(70), y = SY(58), w = SX(350), h = SY(212);
    g->m_color = kLine;
    g->DrawRect(x, y, w, h);
    g->m_color = kShade;
    // The shade is inset by one pixel on each side so that it does not cover the outline: an
    // outline 350 wide takes a fill 348 wide.
    g->FillRect(x + 1, y + 1, w - 2, h - 2);
    RefreshName();
    g->m_color = kWhite;
    if (ASprite* field = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02)) {
        // The field is centred on design x 238: if that is pixel 238 and the frame is 200 wide, it
        // starts at 138.
        const int fw = field->GetFrameWidth(kNameFieldFrame), fx = SX(238) - fw / 2;
        field->PaintFrame(g, kNameFieldFrame, fx, SY(72), 0, 0, 0);
        // The keys' first step lights the name, which confirm then keeps; the next opens the keyboard.
        if (m_nFocus == 0) {
            g->m_color = kMenuLitRowColour;
            g->FillRect(fx, SY(72), fw, field->GetFrameHeight(kNameFieldFrame));
            g->m_color = kWhite;
        }
    }
    if (CFont* big = m_pFonts[2]) {
        big->SetFontColor(5);
        big->DrawString(g, m_name, SX(238), SY(88) - 3, CGraphics::kHCenter | CGraphics::kVCenter);
    }
    DrawRules(m_pFonts[1], g, RenameRulesText(m_nRenameMode), SX(100), SY(122), SX(290));
    // The edit button (touch region 3) opens the keyboard as the name field does.
    const bool pressed = m_nTouchedMask == (1u << 3);
    g->m_color = kWhite;
    // The pressed frame needs region 3 to be the only bit set: a mask of 8 shows frame 9, while
    // 12, with region 2 touched as well, shows frame 8.
    if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01))
        ui->PaintFrame(g, pressed ? 9 : 8, SX(320), SY(240), 0, 0, 0);
    if (CFont* big = m_pFonts[2]) {
        big->SetFontColor(0);
        big->DrawString(g, kEditLabel, SX(357), SY(257), CGraphics::kHCenter | CGraphics::kVCenter);
    }
}

void CTransferRenPlayerMenu::Describe(std::string& out) const {
    CNameEntryMenu::Describe(out);
    out += "mode=" + std::to_string(m_nRenameMode) + "\nteam=" + std::to_string(RenamedTeam()) +
           "\nslot=" + std::to_string(RenamedSlot()) + "\nnext=" + (m_bShowNext ? "1" : "0") +
           "\nnotice=" + (m_bNotice ? "1" : "0") + "\n";
}

// ---------------------------------------------------------------------------------------------------
// Name rules (79)

CTransferRenIllegalPopupMenu::CTransferRenIllegalPopupMenu(CMenuFactory* factory)
    : CNameRulesPopupMenu(factory, kRenameMenu, true) {}

void CTransferRenIllegalPopupMenu::DrawItems(CGraphics* g) {
    if (!g)
        return;
    int px = 0, py = 0;
    m_pFactory->GetReferencePoint(kRulesMenu, 0, px, py);
    // A reference point of 0, 0 is taken as none given, and the popup falls back to its own place
    // at design 100, 70.
    if (px == 0 && py == 0) {
        px = SX(100);
        py = SY(70);
    }
    g->m_color = kPopupFill;
    g->FillRect(px + SX(2), py + SY(2), SX(273), SY(137));
    g->m_color = kLine;
    g->DrawRect(px, py, SX(273), SY(139));
    // The popup has no link to the rename screen; the factory's mode word must still be the
    // rename's. With 41 it shows text 1673.
    DrawRules(m_pFonts[2], g, RenameRulesText(m_pFactory->m_nMode), px + SX(13), py + SY(14), SX(247));
    DrawOkButton(g, px + SX(90), py + SY(96), px + SX(127), py + SY(113), 0);
}

void RegisterEditorRenameMenus() {
    MenuMakers::Set(kRenameMenu, MakeMenu<CTransferRenPlayerMenu>);
    MenuMakers::Set(kRulesMenu, MakeMenu<CTransferRenIllegalPopupMenu>);
}
