// The rules, create-hero choice, name entry, invalid-name popup and nationality grid of the hero's
// creation, the start of a copied footballer's or an offered club's career, and the makers of every
// creation screen.
#include "career/HeroCreateMenus.h"

#include "career/BecomeLegend.h"
#include "career/CareerRulers.h"
#include "career/HeroCreateRules.h"
#include "career/HeroLookMenus.h"
#include "career/HeroOfferMenus.h"
#include "career/HeroStart.h"
#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/TeamMatrix.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFlags.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Viewport width in design units, cut to a whole number: a 960-pixel viewport at a horizontal
// scale of 2 gives 480. Callers put it back through SX when they draw.
int DesignWidth() { return static_cast<int>(static_cast<float>(GL_VIEWPORT_WIDTH) / SCALE_LEVEL_X); }

constexpr int kSoundMove = 373;
// The ids passed to ChangeMenu. Those that RegisterHeroCreateMenus also registers appear there as
// plain numbers, so a changed id must be changed in both places.
constexpr int kMenuRules = 88, kMenuName = 89, kMenuBadName = 90, kMenuLook = 91, kMenuNation = 127,
              kMenuChoice = 132, kMenuSettings = 125, kMenuClubChoice = 16, kMenuLeague = 93, kMenuHub = 95;

void Log(const std::string& text) { appDebugLog("Career", text.c_str()); }

// A panel framed in the menus' line colour.
void Frame(CGraphics* g, int x, int y, int w, int h) { CMenuFactory::DrawPanel(g, x, y, w, h); }

} // namespace

// Ties each menu id to the class the factory builds for it. ChangeMenu names its target by id
// alone, so the class bound here decides which screen opens.
void RegisterHeroCreateMenus() {
    MenuMakers::Set(88, MakeMenu<CBecomeLegendRulesMenu>);
    MenuMakers::Set(89, MakeMenu<CBecomeLegendRegisterMenu>);
    MenuMakers::Set(90, MakeMenu<CBecomeLegendIllegalPopupMenu>);
    MenuMakers::Set(91, MakeMenu<CBALPlayerStyleMenu>);
    MenuMakers::Set(92, MakeMenu<CBALShowPlayerMenu>);
    MenuMakers::Set(93, MakeMenu<CBALLeagueSelectionMenu>);
    MenuMakers::Set(94, MakeMenu<CBALOfferSelectionMenu>);
    MenuMakers::Set(105, MakeMenu<CBaLViewOfferMenu>);
    MenuMakers::Set(127, MakeMenu<CBaLNationalityMenu>);
    MenuMakers::Set(132, MakeMenu<CBaLCreateHeroMenu>);
}

// ---------------------------------------------------------------------------------------------------
// Rules (88)

CBecomeLegendRulesMenu::CBecomeLegendRulesMenu(CMenuFactory* factory) : CMenu(factory) {}

void CBecomeLegendRulesMenu::OnEnter() {
    CMenu::OnEnter();
    m_nFocus = -1;
    m_bShowNext = m_bShowBack = true;
    m_nNextLabel = 2;
    m_offset = 150;
    // -1 means that no drag is under way, so the first touch after entry records a position and
    // moves nothing.
    m_lastY = -1;
    // The loop below adds up the wrapped lines of the pages that have a text. Without this reset a
    // second entry would add to the old total and Creep would wrap too late.
    m_lines = 0;
    if (CFont* font = m_pFonts[2])
        for (int text : kPages)
            if (const char* page = StringInGame::GetText(text))
                m_lines += font->InitPage(page, SX(312));
}

int CBecomeLegendRulesMenu::Creep(int offset, int lines) {
    --offset;
    // The 5 stands for the blank lines DrawItems leaves between pages: one after each of the four
    // and one more after the first. With 40 lines the limit is -720. The step to -721 returns -721
    // + 640 + 235 = 154, which puts the first page at 234, just inside the clip's lower edge at
    // 236. A drag that overshoots the limit carries its excess into the new round.
    if (offset < -16 * (lines + 5))
        return offset + 16 * lines + 235;
    return std::min(offset, 160);
}

void CBecomeLegendRulesMenu::UpdateTouchpad() {
    // The creep comes before the early return, so the text also advances on frames where the base
    // handling ends this method.
    m_offset = Creep(m_offset, m_lines);
    if (!BaseTouchpadKeepsMenu())
        return;
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    // A drag needs the finger down on two frames running, a stored position and a point within the
    // text area. The offset follows the finger: from 99, a move from y 200 to 190 gives 89. The
    // top is capped at 160 as in Creep; a drag far upwards is wrapped by the next Creep.
    if (down && wasDown && m_lastY >= 0 && y != m_lastY && x >= 70 && x <= 409 && y >= 40 && y <= 254)
        m_offset = std::min(m_offset + y - m_lastY, 160);
    // Stored outside the text area too, so a finger that slides back in continues from its last
    // point and the text does not jump. Lifting it clears the drag.
    m_lastY = down ? y : -1;
}

void CBecomeLegendRulesMenu::GoNext() {
    // The mode is set before the change because menu 132 chooses its question by it.
    m_pFactory->m_nMode = HeroStart::kModeChooseNew;
    m_pFactory->ChangeMenu(kMenuChoice, 0);
}

void CBecomeLegendRulesMenu::GoBack() {
    m_pFactory->m_nMode = HeroStart::kModeRules;
    m_pFactory->ChangeMenu(kMenuSettings, 0);
}

void CBecomeLegendRulesMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    if (g)
        Frame(g, SX(55), SY(43), SX(370), SY(197));
}

void CBecomeLegendRulesMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 1612); }

void CBecomeLegendRulesMenu::DrawItems(CGraphics* g) {
    CFont* font = m_pFonts[1];
    if (!g || !font)
        return;
    font->SetFontColor(0);
    g->m_color = kWhite;
    // The clip lies inside the frame from DrawBG, 5 units in at the sides and 4 at top and bottom,
    // so creeping lines are cut before they reach the border. It has to be reset after the pages
    // or later drawing would be cut as well.
    g->SetClip(SX(60), SY(47), SX(360), SY(189));
    int running = 0;
    for (int i = 0; i < 4; ++i) {
        const char* page = StringInGame::GetText(kPages[i]);
        if (!page)
            continue;
        const int lines = font->InitPage(page, SX(312));
        font->DrawPage(g, page, SX(90), SY(m_offset + 16 * running + 80), 20, SY(7));
        // Counts lines from the top of the first page, with one blank line after a page and two
        // after the first. A first page of 10 lines starts the second 12 lines down, 192 units at
        // 16 a line. Creep's limit relies on these gaps.
        running += lines + 1 + (i == 0 ? 1 : 0);
    }
    g->ResetClip();
}

void CBecomeLegendRulesMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    out += "offset=" + std::to_string(m_offset) + "\nlines=" + std::to_string(m_lines) + "\n";
}

// ---------------------------------------------------------------------------------------------------
// Name entry (89)

CBecomeLegendRegisterMenu::CBecomeLegendRegisterMenu(CMenuFactory* factory) : CNameEntryMenu(factory) {
    m_nItemCount = 2;
    m_bShowBack = true;
    m_nFocus = -1;
}

CBecomeLegendRegisterMenu::~CBecomeLegendRegisterMenu() = default;

void CBecomeLegendRegisterMenu::OnEnter() {
    CMenu::OnEnter();
    m_bShowBack = m_bShowNext = true;
    m_nNextLabel = 2;
    m_nFocus = -1;
    m_nItemCount = 2;
    // Languages with 16-bit texts start from an empty name: the default would not pass the name rule.
    const char* standard = StringInGame::GetText(1631);
    // Each entry refills the buffer, replacing a name typed earlier. snprintf cuts a long default
    // to the buffer and always ends it with a zero.
    std::snprintf(m_name, sizeof m_name, "%s", m_pHost->GetLanguageIndex() > 5 || !standard ? "" : standard);
    EnterBox(155, 190, 705, 50, HeroCreateRules::kNameMax);
}

bool CBecomeLegendRegisterMenu::CheckValidRegisterName() const { return HeroCreateRules::IsValidName(m_name); }

// Checks the name before anything is stored, so a refused name leaves the career as it was and
// leads to the popup. A valid one goes into the career and the nationality grid follows. If there
// is no career the grid still opens, but its GoNext stops there.
void CBecomeLegendRegisterMenu::Confirm() {
    if (!CheckValidRegisterName()) {
        m_pFactory->ChangeMenu(kMenuBadName, 0);
        return;
    }
    if (CBecomeLegend* career = GetBecomeLegend())
        career->RegistPlayerName(m_name);
    else
        Log("no created footballer's career to name");
    m_pFactory->m_nMode = HeroStart::kModeName;
    m_pFactory->ChangeMenu(kMenuNation, 0);
}

void CBecomeLegendRegisterMenu::Leave() {
    // Menu 132 must show its first question, new or copied, when the player backs out of naming.
    m_pFactory->m_nMode = HeroStart::kModeChooseNew;
    m_pFactory->ChangeMenu(kMenuChoice, 0);
}

void CBecomeLegendRegisterMenu::DrawTitle(CGraphics* g) {
    if (!CCustomControl::s_bIsEditMode)
        CMenu::DrawTitle(g, 1504);
}

void CBecomeLegendRegisterMenu::DrawItems(CGraphics* g) {
    // The null tests come first so that DrawKeyboard gets a valid target. When it returns true the
    // keyboard view stands alone and the name panel is skipped.
    if (!g || !m_pEditBox || DrawKeyboard(g))
        return;
    const int fx = SX(60), fy = SY(58);
    Frame(g, fx, fy, SX(360), SY(178));
    // Has to come before m_name is drawn below.
    RefreshName();
    g->m_color = kWhite;
    if (CFont* big = m_pFonts[2]) {
        big->SetFontColor(5);
        big->DrawString(g, m_name, SX(238), SY(88), CGraphics::kHCenter | CGraphics::kVCenter);
    }
    if (CFont* font = m_pFonts[1]) {
        font->SetFontColor(0);
        for (int i = 0; i < 2; ++i)
            if (const char* text = StringInGame::GetText(i == 0 ? 1632 : 1633)) {
                // The wrap width is given to InitPage alone, so it must run for each text before
                // DrawPage. The two texts start 70 and 110 units below the top of the frame.
                font->InitPage(text, SX(300));
                font->DrawPage(g, text, fx + SX(30), fy + SY(70 + 40 * i), 20, SY(4));
            }
    }
    // The edit button: touch regions 2 and 3.
    const bool pressed = (m_nTouchedMask & (3u << 2)) != 0;
    if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01))
        ui->PaintFrame(g, pressed ? 9 : 8, SX(320), SY(240), 0, 0, 0);
    if (CFont* big = m_pFonts[2]) {
        big->SetFontColor(0);
        big->DrawString(g, 1678, SX(366), SY(254), CGraphics::kHCenter | CGraphics::kVCenter);
    }
}

// ---------------------------------------------------------------------------------------------------
// Invalid-name popup (90)

CBecomeLegendIllegalPopupMenu::CBecomeLegendIllegalPopupMenu(CMenuFactory* factory)
    : CNameRulesPopupMenu(factory, kMenuName, false) {}

void CBecomeLegendIllegalPopupMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 1625); }

void CBecomeLegendIllegalPopupMenu::DrawItems(CGraphics* g) {
    if (!g)
        return;
    int px = 0, py = 0, bx = 0, by = 0;
    // Point 0 places the panel and its texts, point 1 the OK button. Both arrive in pixels, so SX
    // and SY are applied to the distances added and not to the points.
    m_pFactory->GetReferencePoint(kMenuBadName, 0, px, py);
    m_pFactory->GetReferencePoint(kMenuBadName, 1, bx, by);
    CMenuFactory::DrawPanel(g, px - 2, py + 2, SX(257) - 4, SY(180));
    CMenuFactory::DrawPanelHeader(g, px - 2, py + 2, SX(257) - 4, SY(30));
    g->m_color = kWhite;
    CFont* big = m_pFonts[2];
    if (big) {
        big->SetFontColor(0);
        big->DrawString(g, 1584, px + SX(8), py + SY(8), 0);
    }
    // If the text is missing the popup still shows its heading and OK button, so the player can
    // get back to the name entry.
    if (CFont* font = m_pFonts[1]; font && StringInGame::GetText(1624)) {
        const char* text = StringInGame::GetText(1624);
        font->SetFontColor(0);
        font->InitPage(text, SX(230));
        font->DrawPage(g, text, px + SX(12), py + SY(50), 20, SY(4));
    }
    DrawOkButton(g, bx + SX(80), by + SY(120), bx + SX(122), by + SY(136), 4);
}

// ---------------------------------------------------------------------------------------------------
// Create-hero choice (132)

namespace {
// The order is tied to the focus tests in GoNext: entry 0 is the new footballer and entry 1 the
// copy.
constexpr int kNewOrCopyItems[2] = {2403, 2404};
// Shown in copy mode, again in focus order: entry 0 starts in the footballer's own club, entry 1
// goes to the league choice.
constexpr int kCopyStartItems[2] = {2405, 2406};
} // namespace

CBaLCreateHeroMenu::CBaLCreateHeroMenu(CMenuFactory* factory) : CPagedMenu(factory) {}

void CBaLCreateHeroMenu::OnEnter() {
    CPagedMenu::OnEnter();
    // Opened without either question asked (by id), it asks the first one: a new footballer or a copy.
    if (m_pFactory->m_nMode != HeroStart::kModeChooseNew && m_pFactory->m_nMode != HeroStart::kModeChooseCopy)
        m_pFactory->m_nMode = HeroStart::kModeChooseNew;
    // There is no next button because pressing an item calls GoNext itself.
    m_bShowNext = false;
    m_nItemCount = 2;
    m_nFocus = -1;
    m_bShowBack = true;
}

// Mode and focus together choose the way on. With the focus at -1, as OnEnter leaves it, no branch
// matches and the screen stays.
void CBaLCreateHeroMenu::GoNext() {
    const int mode = m_pFactory->m_nMode;
    if (m_nFocus == 0 && mode == HeroStart::kModeChooseNew) {
        m_pFactory->ChangeMenu(kMenuName, 0);
    } else if (m_nFocus == 1 && mode == HeroStart::kModeChooseNew) {
        m_pFactory->ChangeMenu(kMenuClubChoice, 0);
    } else if (m_nFocus == 1 && mode == HeroStart::kModeChooseCopy) {
        m_pFactory->ChangeMenu(kMenuLeague, 0);
    } else if (m_nFocus == 0 && mode == HeroStart::kModeChooseCopy) {
        CTournament* t = CTournament::GetTournament();
        CBecomeLegend* career = GetBecomeLegend();
        std::string reason = "no created footballer's career";
        // The footballer copied is the one the player choice modelled the hero on.
        const CBecomeLegendPlayer* hero = career ? &career->GetHero() : nullptr;
        if (hero && !hero->IsTemplate())
            reason = "the hero was modelled on no footballer";
        // The order of the tests matters: hero is non-null only when career is, so both pointers
        // have been checked before StartInOwnClub receives them as references. It also receives
        // reason, which the log prints if the start is refused.
        if (!t || !hero || !hero->IsTemplate() ||
            !HeroStart::StartInOwnClub(*t, *career, hero->GetTemplateTeam(), hero->GetTemplateNumber(), reason)) {
            Log("the copied footballer cannot start in his club: " + reason);
            return;
        }
        // Cleared only after the start has succeeded. A failed start returns above with the mode
        // unchanged, so the same question stays on screen.
        m_pFactory->m_nMode = -1;
        m_pFactory->ChangeMenu(kMenuHub, 0);
    }
}

// Both questions go back to the rules. The mode can stay as it is, since the rules' GoNext sets it
// again.
void CBaLCreateHeroMenu::GoBack() { m_pFactory->ChangeMenu(kMenuRules, 0); }

void CBaLCreateHeroMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 2330); }

void CBaLCreateHeroMenu::DrawItems(CGraphics* g) {
    // GoNext sets the mode to -1 once a copied hero has started, and neither pair of items belongs
    // to that value.
    const int mode = m_pFactory->m_nMode;
    if (mode != HeroStart::kModeChooseNew && mode != HeroStart::kModeChooseCopy)
        return;
    int x = 0, y = 0;
    m_pFactory->GetReferencePoint(kMenuChoice, 0, x, y);
    if (CFont* font = m_pFonts[4])
        font->SetFontColor(0);
    CPagedMenu::DrawItems(g, mode == HeroStart::kModeChooseNew ? kNewOrCopyItems : kCopyStartItems, x, y);
}

// ---------------------------------------------------------------------------------------------------
// Nationality grid (127)

CBaLNationalityMenu::CBaLNationalityMenu(CMenuFactory* factory) : CMenu(factory) {}

void CBaLNationalityMenu::OnEnter() {
    CMenu::OnEnter();
    m_bShowBack = m_bShowNext = true;
    // The grid must exist before RefreshChoice, which writes nothing without it and would leave
    // the shared record with an older choice.
    CTeamMatrix::Initialize(0, true);
    m_slide = 0;
    m_pFactory->LoadFlags();
    RefreshChoice();
}

// Ends the grid's life begun in OnEnter. The handlers here test GetInstance for null and skip
// their grid work when there is none.
void CBaLNationalityMenu::OnExit() { CTeamMatrix::Destory(); }

// Carries the grid's cursor into the factory's record, which drawing, GoNext and Describe read. It
// must follow every cursor move, or the screen and the chosen nation would lag behind the grid.
void CBaLNationalityMenu::RefreshChoice() {
    CMenuFactory::STeamInfoRecord& rec = GetCurTeamValue();
    const CTeamMatrix* matrix = CTeamMatrix::GetInstance();
    if (!matrix)
        return;
    // The grid counts its cursor from 1 and the record from 0: cursor row 3 becomes area 2.
    // GetTeam takes the zero-based pair.
    rec.area = matrix->GetCurRow() - 1;
    rec.index = matrix->GetCurCol() - 1;
    const uint16_t team = matrix->GetTeam(rec.area, rec.index);
    // 0xFFFF marks a cell without a team. It becomes -1 so that a test for team >= 0 is enough
    // elsewhere.
    rec.team = team == 0xFFFF ? -1 : team;
}

// A page has three rows, so 7 columns hold 21 flags. From 22 on it takes 8 columns, room for 24.
// Drawing and touch both ask here, which keeps the cells seen and the cells touched the same.
int CBaLNationalityMenu::Columns() const {
    const CTeamMatrix* matrix = CTeamMatrix::GetInstance();
    return matrix && matrix->GetColCount() >= 22 ? 8 : 7;
}

int CBaLNationalityMenu::GridTop() const {
    int px = 0, py = 0;
    m_pFactory->GetReferencePoint(4, 3, px, py);
    // Falls back to a fixed height when the reference point gives no positive one.
    return py > 0 ? py : SY(150);
}

void CBaLNationalityMenu::Update() {
    CMenu::Update();
    // Runs the slide down to 0 from either side, one step per update, so a page change set to 5 or
    // -5 lasts five updates.
    if (m_slide > 0)
        --m_slide;
    else if (m_slide < 0)
        ++m_slide;
}

void CBaLNationalityMenu::UpdateTouchpad() {
    int lx = 0, ly = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(lx, ly, down, wasDown);
    CTeamMatrix* matrix = CTeamMatrix::GetInstance();
    if (down && !wasDown && matrix) {
        // The pointer comes in design units. It is scaled to pixels and then made relative to the
        // grid, which is centred across the viewport.
        const int x = SX(lx) - (GL_VIEWPORT_WIDTH - MenuFlags::kGridWidth) / 2;
        const int y = SY(ly) - GridTop();
        int cell = 0;
        // Set just for this call and put back to 0, because the factory is shared by other menus.
        // DrawItems uses the same 3, so touched cells match drawn ones.
        m_pFactory->m_nFlagPageRows = 3;
        const int hit = m_pFactory->UpdateTouchFlagPageGroup(x, y, cell, Columns());
        m_pFactory->m_nFlagPageRows = 0;
        if (hit == 5) {
            // Compared before SetCurCol, after which the difference would be gone. Touching the
            // flag already chosen makes no sound.
            const bool changed = matrix->GetCurCol() - 1 != cell;
            matrix->SetCurCol(cell);
            RefreshChoice();
            if (changed)
                m_pFactory->PlaySFX(kSoundMove);
        }
    }
    CMenu::UpdateTouchpad();
}

void CBaLNationalityMenu::OnItemPageUp() {
    CTeamMatrix* matrix = CTeamMatrix::GetInstance();
    if (!matrix)
        return;
    // A positive slide brings the new row in from the right; OnItemPageDown uses a negative one,
    // from the left.
    m_slide = 5;
    m_prevRow = GetCurTeamValue().area;
    m_prevCol = GetCurTeamValue().index;
    matrix->DecRow();
    RefreshChoice();
}

void CBaLNationalityMenu::OnItemPageDown() {
    CTeamMatrix* matrix = CTeamMatrix::GetInstance();
    if (!matrix)
        return;
    m_slide = -5;
    m_prevRow = GetCurTeamValue().area;
    m_prevCol = GetCurTeamValue().index;
    matrix->IncRow();
    RefreshChoice();
    m_pFactory->PlaySFX(kSoundMove);
}

// The keypad steps through the flags of the row.
void CBaLNationalityMenu::OnItemMoveLeft() {
    if (CTeamMatrix* matrix = CTeamMatrix::GetInstance()) {
        matrix->DecCol();
        RefreshChoice();
    }
}

void CBaLNationalityMenu::OnItemMoveRight() {
    if (CTeamMatrix* matrix = CTeamMatrix::GetInstance()) {
        matrix->IncCol();
        RefreshChoice();
    }
}

bool CBaLNationalityMenu::TakeKeyStep(unsigned step) {
    const int before = GetCurTeamValue().team;
    switch (step) {
    case kStepLeft:
        OnItemMoveLeft();
        break;
    case kStepRight:
        OnItemMoveRight();
        break;
    case kStepUp:
        OnItemPageUp();
        break;
    case kStepDown:
        OnItemPageDown();
        break;
    default:
        return false;
    }
    // Sounds only if the team changed, so a step between two cells without a team is silent. Down
    // is left out because OnItemPageDown plays the sound itself and it would be heard twice.
    if (GetCurTeamValue().team != before && step != kStepDown)
        m_pFactory->PlaySFX(kSoundMove);
    return true;
}

void CBaLNationalityMenu::GoNext() {
    CBecomeLegend* career = GetBecomeLegend();
    if (!career) {
        Log("no created footballer's career to give a nation");
        return;
    }
    // The team may be -1 on a cell without one. The screen moves on only if ChooseHeroNation
    // accepts the value.
    if (career->ChooseHeroNation(GetCurTeamValue().team))
        m_pFactory->ChangeMenu(kMenuLook, 0);
}

void CBaLNationalityMenu::GoBack() { m_pFactory->ChangeMenu(kMenuName, 0); }

void CBaLNationalityMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 2096); }

void CBaLNationalityMenu::DrawItems(CGraphics* g) {
    if (!g)
        return;
    const int width = DesignWidth();
    const CMenuFactory::STeamInfoRecord& rec = GetCurTeamValue();
    int px = SX(240), py = SY(40), sw = SX(440), sh = SY(70);
    m_pFactory->GetReferencePoint(4, 0, px, py);
    // This point holds the panel's width and height, not a place. px is the panel's centre, hence
    // the half width taken off below.
    m_pFactory->GetReferencePoint(4, 1, sw, sh);
    CMenuFactory::DrawPanel(g, px - sw / 2, py, sw, sh);
    g->m_color = kMenuLineColour;
    g->DrawLine(SX(9), SY(140), SX(width - 9), SY(140));
    g->m_color = kWhite;
    if (rec.team >= 0) {
        m_pFactory->DrawFlag(g, rec.team, px - SX(24) + 3, py + SX(10));
        if (CFont* font = m_pFonts[1]) {
            font->SetFontColor(0);
            font->DrawString(g, CDataBase::GetTeamName(rec.team), px, py + SY(50), CGraphics::kHCenter);
        }
    }
    const CTeamMatrix* matrix = CTeamMatrix::GetInstance();
    if (matrix) {
        const int cx = SX(width / 2);
        m_pFactory->m_nFlagPageRows = 3;
        if (m_slide != 0) {
            // The new row slides in; the old one has left the screen.
            const int shift = SX(m_slide * width / 5);
            // The shift shrinks by a fifth of the width per update: on a 480-unit screen 480, 384,
            // 288, 192, 96, then the resting branch. Multiplying before dividing keeps the
            // whole-number loss below one unit.
            m_pFactory->DrawFlagPageGroup(g, rec.area, rec.index, cx + shift, GridTop(), Columns(), false, false, false,
                                          -1, false, true);
        } else {
            m_pFactory->DrawFlagPageGroup(g, rec.area, rec.index, cx, GridTop(), Columns(), true, true, true, -1, false,
                                          false);
        }
        m_pFactory->m_nFlagPageRows = 0;
    }
    g->m_color = kMenuLineColour;
    g->DrawRect(SX(9), SY(115), SX(width - 18), SY(166));
    g->m_color = kWhite;
}

void CBaLNationalityMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    // Reads the record directly because GetCurTeamValue is not const; the index must stay the same
    // as there.
    const CMenuFactory::STeamInfoRecord& rec = m_pFactory->m_teamInfo[2];
    out += "row=" + std::to_string(rec.area) + "\ncolumn=" + std::to_string(rec.index) + "\nteam=" +
           std::to_string(rec.team) + "\n";
}
