// The league carousel (93), the first-club offers (94) and the offering club's squad view (105):
// swiping, the offers' draw and acceptance, the squad list, the card and the formation.
#include "career/HeroOfferMenus.h"

#include "career/BecomeLegend.h"
#include "career/CareerRulers.h"
#include "career/HeroStart.h"
#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/SquadOperations.h"
#include "data/TeamGroup.h"
#include "data/TeamMatrix.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/NewMatchInfo.h"
#include "match/TeamManager.h"
#include "menus/FormationPreview.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned kHeroOfferFocusFill = 0x7F7D00A1u;
constexpr int kHeroOfferSoundMove = 373, kSoundOk = 374;
constexpr int kHeroOfferMenuChoice = 132, kHeroOfferMenuShow = 92, kMenuOffers = 94, kMenuSquad = 105,
              kHeroOfferMenuLeague = 93, kHeroOfferMenuHub = 95;
// Indexed by the hero's look value 4. The summary in DrawItems caps that value at 4 before the
// lookup, so the table has to keep all five entries.
constexpr int kHeroOfferLeanText[5] = {1324, 1534, 1535, 1536, 1537};
// The menus' value arrow of the shared frame sprite (pointing left), the grid's title plate of the
// interface sprite (reaching 384 to 1152 pixels right of its point), the stars won and not won.
constexpr int kHeroOfferArrowFrame = 24, kStarFrame = 11, kNoStarFrame = 13;

void HeroOfferLog(const std::string& text) { appDebugLog("Career", text.c_str()); }

// The offered club's position within its league's first-division block (drawn "+2" on screen).
int OfferIndex(const CBecomeLegend* career, int club) {
    // -1 stands for no club. Otherwise the result counts from 0 at the block's start: a club three
    // places after the start gives 3, which the offer row prints as 5 and GoNext stores as the
    // first offer.
    if (!career || club < 0)
        return -1;
    return club - ITeamGroup::GetGradeAGroupStart(career->GetHero().GetLeagueChoice());
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// League choice (93)

CBALLeagueSelectionMenu::CBALLeagueSelectionMenu(CMenuFactory* factory) : CMainMenu(factory) {}

CBALLeagueSelectionMenu::~CBALLeagueSelectionMenu() = default;

// The flag strip is drawn from m_carousel and the club panel from the team matrix, two separate
// positions. Both start afresh here, and from then on whatever steps one has to step the other
// too, or the framed flag and the listed clubs would disagree.
void CBALLeagueSelectionMenu::OnEnter() {
    CMenu::OnEnter();
    m_nFirstRow = 0;
    m_bShowNext = m_bShowBack = true;
    m_nNextLabel = 2;
    m_nFocus = -1;
    m_carousel = {};
    m_down = false;
    // The matrix is a shared instance that lives only while this menu is open: built here and
    // destroyed in OnExit. That is why the other methods fetch it anew and check it for null.
    CTeamMatrix::Initialize(CBecomeLegend::kType, true);
    m_pFactory->LoadFlags();
}

void CBALLeagueSelectionMenu::OnExit() { CTeamMatrix::Destory(); }

// The matrix counts its current row from 1 and this returns it from 0, so the first league gives
// 0. Without a matrix the answer is also 0.
int CBALLeagueSelectionMenu::Row() const {
    const CTeamMatrix* matrix = CTeamMatrix::GetInstance();
    return matrix ? matrix->GetCurRow() - 1 : 0;
}

void CBALLeagueSelectionMenu::Update() {
    CMenu::Update();
    // The fling is advanced before the strip, so the strip's step already reflects this update's
    // movement. Only the sign of the step matters: the matrix moves at most one row per update,
    // forward for a positive step and back for a negative one.
    StepFling(m_carousel);
    const int step = StepStrip(m_carousel);
    CTeamMatrix* matrix = CTeamMatrix::GetInstance();
    if (matrix && step > 0)
        matrix->IncRow();
    else if (matrix && step < 0)
        matrix->DecRow();
}

void CBALLeagueSelectionMenu::UpdateTouchpad() {
    CMenu::UpdateTouchpad();
    // The base handling may already have switched menus through a touched button. The swipe must
    // not be tracked then, because this menu has been left and its matrix may be gone.
    if (m_pFactory->GetCurrentMenu() != this)
        return;
    int h = 0, v = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(h, v, down, wasDown);
    // Movement is judged against the pointer position of the previous update, so the stored
    // position may only be replaced after TrackSwipe has run.
    const bool moved = h != m_lastH || v != m_lastV;
    TrackSwipe(m_carousel, down, moved, h, v);
    m_lastH = h;
    m_lastV = v;
}

// The keypad and the arrows beside the carousel turn it one league at a time.
void CBALLeagueSelectionMenu::OnItemMoveLeft() {
    if (CTeamMatrix* matrix = CTeamMatrix::GetInstance()) {
        // Left brings in the following league, as a strip pushed to the left would. The matrix row
        // and the strip index move together, and the index wraps from the last league to 0.
        matrix->IncRow();
        m_carousel.index = (m_carousel.index + 1) % HeroCreateRules::kLeagues;
    }
}

void CBALLeagueSelectionMenu::OnItemMoveRight() {
    if (CTeamMatrix* matrix = CTeamMatrix::GetInstance()) {
        matrix->DecRow();
        // Adding kLeagues before taking one away keeps the remainder from going negative: index 0
        // becomes kLeagues - 1 instead of -1.
        m_carousel.index = (m_carousel.index + HeroCreateRules::kLeagues - 1) % HeroCreateRules::kLeagues;
    }
}

void CBALLeagueSelectionMenu::GoNext() {
    CBecomeLegend* career = GetBecomeLegend();
    if (!career) {
        HeroOfferLog("no created footballer's career to choose a league for");
        return;
    }
    // The career numbers its league choice from 5 here: the first matrix row is passed as 5, the
    // third as 7. The row has to be read before ChangeMenu, since leaving this menu destroys the
    // matrix.
    career->ChooseLeague(Row() + 5);
    // Makes the offers menu draw three clubs for the league just chosen instead of showing those
    // it already holds.
    CBALOfferSelectionMenu::s_newOffers = true;
    // The copy mode is left standing, because GoBack uses it to tell whether this menu was reached
    // from the choice menu or from the hero display.
    if (m_pFactory->m_nMode != HeroStart::kModeChooseCopy)
        m_pFactory->m_nMode = HeroStart::kModeLeague;
    m_pFactory->ChangeMenu(kMenuOffers, 0);
}

void CBALLeagueSelectionMenu::GoBack() {
    // A copied hero returns to the choice menu with the mode set back to the new-hero one; every
    // other mode returns to the hero display.
    if (m_pFactory->m_nMode == HeroStart::kModeChooseCopy) {
        m_pFactory->m_nMode = HeroStart::kModeChooseNew;
        m_pFactory->ChangeMenu(kHeroOfferMenuChoice, 0);
        return;
    }
    m_pFactory->m_nMode = HeroStart::kModeShow;
    m_pFactory->ChangeMenu(kHeroOfferMenuShow, 0);
}

void CBALLeagueSelectionMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 1562); }

void CBALLeagueSelectionMenu::DrawItems(CGraphics* g) {
    const CTeamMatrix* matrix = CTeamMatrix::GetInstance();
    CFont* font = m_pFonts[1];
    if (!g || !font || !matrix)
        return;
    CMenuFactory::DrawPanel(g, SX(5), SY(40), SX(470), SY(65));
    // Seven flags are laid out 80 units apart from x = -25, but the window only spans 35 to 445.
    // At rest the first (ending at 23) and the last (starting at 455) are hidden, ready to slide
    // in when the offset moves the strip.
    g->SetClip(SX(35), SY(40), SX(410), SY(65));
    font->SetFontColor(0);
    for (int j = 0; j < 7; ++j) {
        // The fourth of the seven slots is the chosen one, so the framed flag is entry index + 10,
        // wrapped by the number of leagues. Changing the slot count or the added 7 would shift the
        // strip against the matrix row.
        const int team = HeroCreateRules::kNationArray[(m_carousel.index + 7 + j) % HeroCreateRules::kLeagues];
        const int x = (SX(5) - SX(30)) + j * SX(80) + SX(m_carousel.offset);
        g->m_color = kWhite;
        m_pFactory->DrawFlagInBox(g, team, x, SY(50), SX(48), SY(33));
        font->DrawString(g, CDataBase::GetTeamName(team), x + SX(24), SY(90), CGraphics::kHCenter);
    }
    g->ResetClip();
    g->m_color = kWhite;
    if (ASprite* frame = m_pFactory->GetMenuSprite(MENU_SPRITE_BG)) {
        frame->PaintFrame(g, kHeroOfferArrowFrame, SX(10), SY(60), 0, 0, 0);
        frame->PaintFrame(g, kHeroOfferArrowFrame, SX(473), SY(60), CGraphics::kFlipX, 0, 0);
    }
    // The frame sits round the middle flag: with offset 0 that flag covers 215 to 263 and the
    // frame 211 to 269. It follows the offset during a drag and is left out while the strip is
    // flinging.
    if (!m_carousel.flinging) {
        g->m_color = kMenuLineColour;
        g->DrawRect(SX(m_carousel.offset + 211), SY(46), SX(58), SY(56));
        g->m_color = kWhite;
    }
    // The league panel: its name and its clubs, seven to a line.
    const int y0 = SY(110);
    // Centred between the two short lines that flank it.
    m_pFactory->DrawTitleBand(g, SX(240), y0 + SY(2) - 18);
    g->m_color = kMenuLineColour;
    g->FillRect(SX(5), y0 + SY(23), SX(40), 1);
    g->FillRect(SX(441), y0 + SY(23), SX(34), 1);
    g->m_color = kWhite;
    if (CFont* big = m_pFonts[2]) {
        big->SetFontColor(0);
        big->DrawString(g, matrix->GetRowId(), SX(240), y0 + SY(14), CGraphics::kHCenter | CGraphics::kVCenter);
    }
    // At most three lines of seven clubs are drawn. The loop also stops at the end of the row
    // data, in case the row holds fewer clubs than the matrix has columns.
    const int count = std::min<int>(21, matrix->GetColCount());
    const std::vector<uint16_t> row = matrix->GetRowData(matrix->GetCurRow() - 1);
    for (int k = 0; k < count && k < static_cast<int>(row.size()); ++k) {
        const int x = SX(45) + (k % 7) * (SY(59) + 12);
        const int y = y0 + SY(38) - 15 + (k / 7) * (6 + SY(45));
        g->m_color = kWhite;
        m_pFactory->DrawFlagInBox(g, row[static_cast<size_t>(k)], x, y, SX(48), SY(33));
        font->DrawString(g, CDataBase::GetTeamAbbrName(row[static_cast<size_t>(k)]), x + SX(24), y + SY(35) + 1,
                         CGraphics::kHCenter);
    }
}

void CBALLeagueSelectionMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    out += "row=" + std::to_string(Row()) + "\nstrip=" + std::to_string(m_carousel.index) + "\noffset=" +
           std::to_string(m_carousel.offset) + "\nflinging=" + (m_carousel.flinging ? "1" : "0") + "\n";
}

// ---------------------------------------------------------------------------------------------------
// First-club offers (94)

bool CBALOfferSelectionMenu::s_newOffers = true;

CBALOfferSelectionMenu::CBALOfferSelectionMenu(CMenuFactory* factory) : CMenu(factory) {}

void CBALOfferSelectionMenu::OnEnter() {
    CMenu::OnEnter();
    m_ready = true;
    m_bShowBack = m_bShowNext = true;
    m_nNextLabel = 2;
    m_offersDrawn = false;
    m_nFocus = 0;
    m_nItemCount = 3;
    m_nameScroll = 0;
    m_viewSquad = -1;
    m_pCareer = GetBecomeLegend();
    m_pFactory->LoadFlags();
    // s_newOffers separates two ways in. From the league menu it is true, so clubs are drawn and
    // the popup comes up; from the squad view it is false, so the clubs in m_offers stay and the
    // menu is ready at once. The flag is not cleared here; the squad view's GoBack does that.
    if (!s_newOffers) {
        m_offersDrawn = true;
        return;
    }
    // Holds the menu behind the popup until the player confirms it: rows, back and squad view all
    // test m_ready.
    m_ready = false;
    GenAndCheckOfferTeam();
}

// Draws three clubs for the hero's league and stores them twice: in m_offers for this menu's rows,
// and in the career under the same slot numbers, where the squad view looks up its club. The two
// copies must stay in the same order. Without a career nothing is drawn.
void CBALOfferSelectionMenu::GenAndCheckOfferTeam() {
    if (!m_pCareer)
        return;
    int a = -1, b = -1, c = -1;
    CBecomeLegend::GenFirstOfferClubs(m_pCareer->GetHero().GetLeagueChoice(), a, b, c);
    m_offers[0] = a;
    m_offers[1] = b;
    m_offers[2] = c;
    for (int i = 0; i < 3; ++i)
        m_pCareer->SetOfferedClub(i, m_offers[i]);
    m_offersDrawn = true;
}

void CBALOfferSelectionMenu::UpdateTouchpad() {
    if (m_ready) {
        CMenu::UpdateTouchpad();
        return;
    }
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    // While the popup is up the base touch handling is skipped, so nothing beneath it can react.
    // Only a fresh press inside the popup's button counts; a finger already down that slides onto
    // it does nothing.
    if (down && !wasDown && x >= 267 && x <= 353 && y >= 206 && y <= 234) {
        m_ready = true;
        m_pFactory->PlaySFX(kSoundOk);
    }
}

void CBALOfferSelectionMenu::ViewSquad(int offer) {
    if (!m_ready)
        return;
    // Only notes the wish; the menu change itself follows in the next DrawItems. The mode carries
    // the slot to the squad view, which subtracts 51 again: offer 2 travels as 53.
    m_viewSquad = offer;
    m_pFactory->m_nMode = 51 + offer;
}

void CBALOfferSelectionMenu::GoBack() {
    if (!m_ready)
        return;
    // Going back to the leagues gives up the present offers, so the next visit draws new ones.
    s_newOffers = true;
    m_pFactory->ChangeMenu(kHeroOfferMenuLeague, 0);
}

void CBALOfferSelectionMenu::GoNext() {
    if (!m_ready) {
        // The keypad's OK answers the popup.
        m_ready = true;
        return;
    }
    const int offer = std::clamp(m_nFocus, 0, 2);
    const int club = m_offers[offer];
    CTournament* t = CTournament::GetTournament();
    // A slot with a negative club number holds no offer. It is logged and the menu stays open.
    if (!m_pCareer || !t || club < 0) {
        HeroOfferLog("offer " + std::to_string(offer) + " names no club to join");
        return;
    }
    m_pFactory->m_nMode = HeroStart::kModeLeague;
    // Stores the club's place within its league block, not its team number. This happens before
    // the join, and the hub is opened only if the join succeeds; otherwise the reason is logged
    // and this menu stays.
    m_pCareer->GetHero().SetFirstOffer(OfferIndex(m_pCareer, club));
    std::string reason;
    if (!HeroStart::JoinOfferedClub(*t, *m_pCareer, club, reason)) {
        HeroOfferLog("the hero cannot join the offering club: " + reason);
        return;
    }
    m_pFactory->ChangeMenu(kHeroOfferMenuHub, 0);
}

void CBALOfferSelectionMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    if (!g)
        return;
    CMenuFactory::DrawPanel(g, SX(9), SY(40), SX(285), SY(246));
    CMenuFactory::DrawPanel(g, SX(300), SY(40), SX(170), SY(246));
}

void CBALOfferSelectionMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 1579); }

void CBALOfferSelectionMenu::DrawItems(CGraphics* g) {
    // Carries out a request left by ViewSquad. It is cleared before the change so that it fires
    // once, the mode is set again in case it changed since the touch, and nothing is drawn because
    // another menu has been called for.
    if (m_viewSquad != -1) {
        const int mode = 51 + m_viewSquad;
        m_viewSquad = -1;
        m_pFactory->m_nMode = mode;
        m_pFactory->ChangeMenu(kMenuSquad, 0);
        return;
    }
    CFont* font = m_pFonts[1];
    CFont* big = m_pFonts[2];
    if (!g || !font || !big)
        return;
    char text[48];
    for (int i = 0; i < 3; ++i) {
        // Rows lie 70 units apart at 110, 180 and 250, and everything in a row is placed relative
        // to this line. The focus fill, for example, reaches from 45 units above it to 11 below.
        const int rowY = SY(110) + i * SY(70);
        const int club = m_offers[i];
        const bool focused = i == m_nFocus;
        if (focused) {
            g->m_color = kHeroOfferFocusFill;
            g->FillRect(SX(14), rowY - SY(45), SX(275), SY(56));
        }
        g->m_color = kWhite;
        if (club < 0)
            continue;
        m_pFactory->DrawFlagInBox(g, club, SX(20), rowY - SY(40), SX(48), SY(33));
        m_pFactory->DrawScrollingText(g, CDataBase::GetTeamName(club), SX(75), rowY - SY(2), SX(80), SY(20), 1, kWhite,
                                      i == 1);
        font->SetFontColor(0);
        font->DrawString(g, 1570, SX(203) - 10, rowY + SY(5), CGraphics::kVCenter | CGraphics::kRight);
        std::snprintf(text, sizeof text, "%d", OfferIndex(m_pCareer, club) + 2);
        font->DrawString(g, text, SX(281) + 10, rowY + SY(5), CGraphics::kVCenter | CGraphics::kRight);
        if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE)) {
            // Five stars are always painted: the first ones as won, up to the club's rating, and
            // the rest as not won. A rating of 3 gives three won and two empty.
            const int stars = CDataBase::GetTeamStarRange(club);
            for (int s = 0; s < 5; ++s)
                ui->PaintFrame(g, s < stars ? kStarFrame : kNoStarFrame, SX(106) + s * SX(15), rowY - SY(9), 0, 0, 0);
        }
        if (ASprite* bg2 = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02))
            bg2->PaintFrame(g, focused ? 3 : 4, SX(106), rowY - SY(35), 0, 0, 0);
        big->SetFontColor(focused ? 0 : 5);
        big->DrawString(g, 1549, SX(197), rowY - SY(24), CGraphics::kHCenter | CGraphics::kVCenter);
    }
    // The hero's summary.
    if (m_pCareer) {
        const CBecomeLegendPlayer& hero = m_pCareer->GetHero();
        const int lx = SX(308), vx = lx + SX(10);
        auto line = [](int n) { return SY(46) + n * SY(15) + SY(7); };
        const int labels[8] = {1571, 1572, 1573, 1574, 1575, 1576, 1577, 1578};
        for (int k = 0; k < 8; ++k) {
            font->SetFontColor(5);
            font->DrawString(g, labels[k], lx, line(2 * k), CGraphics::kVCenter);
        }
        font->SetFontColor(0);
        // Keeps a long hero name inside its 130-unit field; the clip must be lifted again before
        // the remaining values are drawn.
        g->SetClip(vx, line(1) - SY(8), SX(130), SY(15));
        font->DrawString(g, hero.GetName(), vx, line(1), CGraphics::kVCenter);
        g->ResetClip();
        font->DrawString(g, CDataBase::GetTeamName(hero.GetNation()), vx, line(3), CGraphics::kVCenter);
        std::snprintf(text, sizeof text, "%d", hero.GetAge());
        font->DrawString(g, text, vx, line(5), CGraphics::kVCenter);
        font->DrawString(g, CSquadOperations::GetPosTextIndex(hero.GetPosition(), true), vx, line(7),
                         CGraphics::kVCenter);
        std::snprintf(text, sizeof text, "%d cm", hero.GetLook(1));
        font->DrawString(g, text, vx, line(9), CGraphics::kVCenter);
        std::snprintf(text, sizeof text, "%d kg", hero.GetLook(2));
        font->DrawString(g, text, vx, line(11), CGraphics::kVCenter);
        const int foot = hero.GetLook(3);
        // The text numbers do not rise with the value: 0 takes 1541 and 1 takes 1540, while
        // anything else takes 2130.
        font->DrawString(g, foot == 0 ? 1541 : foot == 1 ? 1540 : 2130, vx, line(13), CGraphics::kVCenter);
        font->DrawString(g, kHeroOfferLeanText[std::min<int>(hero.GetLook(4), 4)], vx, line(15), CGraphics::kVCenter);
    }
    if (m_ready)
        return;
    // The popup announcing the offers, over everything.
    CMenuFactory::DrawPanel(g, SX(112), SY(92), SX(257), SY(157));
    CMenuFactory::DrawPanelHeader(g, SX(112), SY(92), SX(257), SY(30));
    g->m_color = kWhite;
    big->SetFontColor(0);
    big->DrawString(g, 1584, SX(240), SY(107), CGraphics::kHCenter | CGraphics::kVCenter);
    if (const char* message = StringInGame::GetText(2105)) {
        font->SetFontColor(0);
        font->InitPage(message, SX(220));
        font->DrawPage(g, message, SX(240), SY(160) - SY(20), 17, SY(4));
    }
    if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01))
        ui->PaintFrame(g, 8, SX(262), SY(202), 0, 0, 0);
    big->DrawString(g, 238, SX(302), SY(222), CGraphics::kHCenter | CGraphics::kVCenter);
}

void CBALOfferSelectionMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    out += "offers=" + std::to_string(m_offers[0]) + "," + std::to_string(m_offers[1]) + "," +
           std::to_string(m_offers[2]) + "\nready=" + (m_ready ? "1" : "0") + "\n";
}

// ---------------------------------------------------------------------------------------------------
// Offering club's squad (105)

CBaLViewOfferMenu::CBaLViewOfferMenu(CMenuFactory* factory) : CMenu(factory) {
    // The order table belongs to the factory, so it is reset to the identity for the full squad
    // size. OnEnter then rewrites only the entries of players it has loaded.
    for (int i = 0; i < kSquad; ++i)
        m_pFactory->m_nSquadOrder[i] = i;
}

int CBaLViewOfferMenu::VisibleRows() const { return m_pHost->GetDisplayMode() == 1 ? 9 : 11; }

void CBaLViewOfferMenu::OnEnter() {
    CMenu::OnEnter();
    m_leave = false;
    m_count = 0;
    m_top = m_cursor = 0;
    m_nameScroll = 0;
    m_listDrag = m_cardDrag = false;
    // Drops a view change still counting down from an earlier visit. m_formationView itself is not
    // reset here, so the view last shown stays chosen.
    m_toggleDone = true;
    m_toggleCount = 0;
    m_cheat.Enter();
    m_bShowNext = false;
    m_bShowBack = true;
    m_nTouchList = 0;
    m_nNextLabel = 1;
    m_nItemCount = 2;
    CPlayerCard::LoadParts(m_pFactory);
    m_card.Reset();
    // The card opens one page to the right of its reset page. Returning from the formation view
    // only resets it.
    m_card.PageRight();
    const int mode = m_pFactory->m_nMode;
    CBecomeLegend* career = GetBecomeLegend();
    // Undoes the coding of ViewSquad: mode 52 asks for offer 1. A mode outside the offer modes, or
    // no career, gives -1 and ends in the early return below.
    m_team = career && HeroCreateRules::IsOfferMode(mode) ? career->GetOfferedClub(mode - 51) : -1;
    if (m_team < 0 || m_team >= kTeamCount) {
        HeroOfferLog("the squad view names no offered club (mode " + std::to_string(mode) + "): back to the offers");
        // The return to the offers is left to the next Update rather than made in the middle of
        // entering. Until then the squad is empty and DrawItems draws nothing.
        m_leave = true;
        return;
    }
    m_pFactory->LoadFlags();
    std::vector<uint16_t> ids;
    CDataBase::GetTeamPlayIDs(m_team, ids);
    for (uint16_t id : ids) {
        if (m_count >= kSquad)
            break;
        const SPlayerExDatabase* p = CDataBase::GetPlayer(static_cast<short>(id));
        // A player without a record is skipped without using up an index. Records, squad entries
        // and order therefore stay packed and share one index, and m_count is the number actually
        // loaded, at most kSquad.
        if (!p)
            continue;
        m_records[m_count] = *p;
        CDataBase::LoadPlayerDataBase(id, &m_squad[m_count], m_team);
        m_pFactory->m_nSquadOrder[m_count] = m_count;
        ++m_count;
    }
    // Zero means that no formation position is known, and the list then shows the player's own
    // positions. The flags must be cleared first because the step that fills them is skipped
    // without a device or with a formation number out of range.
    for (int& f : m_slotFlags)
        f = 0;
    m_pFormation = m_pFactory->GetFormationPreview();
    _TeamDataBase info{};
    CDataBase::LoadTeamInfo(m_team, &info);
    // Only the low seven bits are the formation number, so 0x85 gives 5. The result is still
    // checked against kFormationMax before each use.
    const int formation = info.formation & 0x7F;
    CAIManager* ai = m_pHost->GetAIManager();
    CDevice* device = ai ? ai->GetDevice() : nullptr;
    if (m_pFormation) {
        m_pFormation->SetControlTeam(nullptr);
        if (formation <= NewMatchInfo::kFormationMax)
            m_pFormation->SelectFormation(formation);
    }
    if (device && formation <= NewMatchInfo::kFormationMax)
        CTeamManager::GetPlyDetailPosFlagFromTeamFormation(m_slotFlags, device->GetFormationTable().Get(formation));
    m_pFactory->ClearPlayerFormationOffset();
    SetupBackground();
    ShowSelected();
}

void CBaLViewOfferMenu::OnExit() {
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_BG_02, 10, 8, true);
}

void CBaLViewOfferMenu::ShowSelected() {
    const int i = m_top + m_cursor;
    m_nameScroll = 0;
    m_card.ResetScrolls();
    // The selected player is the scroll top plus the cursor row. With an empty squad even index 0
    // is out of range, and the card gets null.
    m_card.SetPlayer(i >= 0 && i < m_count ? &m_records[i] : nullptr);
}

void CBaLViewOfferMenu::Update() {
    CMenu::Update();
    if (m_leave) {
        GoBack();
        return;
    }
    // Counts down the delay begun by OnItemPageDown and flips the view when it runs out: a count
    // of 3 flips on the third update. The card is reset and refilled only when it comes back into
    // view.
    if (!m_toggleDone && --m_toggleCount <= 0) {
        m_toggleDone = true;
        m_formationView = !m_formationView;
        if (!m_formationView) {
            m_card.Reset();
            ShowSelected();
        }
    }
    m_card.Step();
    m_cheat.Step();
}

void CBaLViewOfferMenu::OnItemMoveDown() {
    // The cursor walks down the visible rows first, then the list scrolls under it, without
    // wrapping. With 11 rows and 25 players the cursor stops at row 10 and the top at 14. The
    // lower bounds of 0 keep both at 0 for an empty squad.
    const int rows = std::min(VisibleRows(), m_count);
    ++m_cursor;
    if (m_cursor >= rows) {
        m_cursor = std::max(0, rows - 1);
        m_top = std::min(m_top + 1, std::max(0, m_count - rows));
    }
    ShowSelected();
}

void CBaLViewOfferMenu::OnItemMoveUp() {
    --m_cursor;
    if (m_cursor < 0) {
        m_cursor = 0;
        m_top = std::max(m_top - 1, 0);
    }
    ShowSelected();
}

void CBaLViewOfferMenu::OnItemPageDown() {
    m_bShowNext = false;
    m_nTouchList = 0;
    m_bShowBack = true;
    // A second press during the countdown is ignored, so it can neither restart the delay nor
    // cancel the flip.
    if (!m_toggleDone)
        return;
    m_toggleDone = false;
    m_toggleCount = kToggleFrames;
}

void CBaLViewOfferMenu::UpdateTouchpad() {
    if (!BaseTouchpadKeepsMenu())
        return;
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    if (!down) {
        // The cheat counter hears of a lift only if the touch had begun a drag in the list or on
        // the card, and it is told the selected player's index. The drag flags may be cleared only
        // after that.
        if (m_listDrag || m_cardDrag)
            m_cheat.OnLift(m_pHost, m_top + m_cursor);
        m_listDrag = m_cardDrag = false;
        return;
    }
    // The first touch sets the anchor and settles whether the drag belongs to the list or the
    // card, which holds until the lift. A press outside both sets neither flag, so the test is
    // repeated on later updates and a finger sliding into an area can still begin a drag.
    if (!m_listDrag && !m_cardDrag) {
        if (x < 11)
            return;
        m_anchorX = x;
        m_anchorY = y;
        if (y > 60 && x < 260)
            m_listDrag = y < 280;
        else
            m_cardDrag = x >= 301 && x <= 479 && y >= 39 && y < 251;
        return;
    }
    if (x == m_anchorX && y == m_anchorY)
        return;
    // After an accepted action the anchor moves to the finger, so one long drag can give several
    // steps. When no action results the anchor stays, and small movements add up.
    switch (HeroCreateRules::SquadDrag(m_anchorX, m_anchorY, x, y, m_cardDrag)) {
    case HeroCreateRules::DragAction::CursorUp:
    case HeroCreateRules::DragAction::CursorDown: {
        // The direction must be worked out before the anchor moves, since afterwards both points
        // would be the same.
        const bool up =
            HeroCreateRules::SquadDrag(m_anchorX, m_anchorY, x, y, m_cardDrag) == HeroCreateRules::DragAction::CursorUp;
        m_anchorX = x;
        m_anchorY = y;
        if (up)
            OnItemMoveUp();
        else
            OnItemMoveDown();
        m_pFactory->PlaySFX(kHeroOfferSoundMove);
        break;
    }
    case HeroCreateRules::DragAction::PageLeft:
    case HeroCreateRules::DragAction::PageRight:
        // The slide's direction also needs the old anchor. The sound plays only if the card starts
        // a slide, but the anchor moves either way.
        if (m_card.StartSlide(x > m_anchorX))
            m_pFactory->PlaySFX(kHeroOfferSoundMove);
        m_anchorX = x;
        m_anchorY = y;
        break;
    default: break;
    }
}

void CBaLViewOfferMenu::GoBack() {
    // Tells the offers menu to keep its three clubs and skip the popup, so looking at a squad does
    // not change the offers.
    CBALOfferSelectionMenu::s_newOffers = false;
    m_pFactory->ChangeMenu(kMenuOffers, 0);
}

void CBaLViewOfferMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 1550); }

void CBaLViewOfferMenu::DrawItems(CGraphics* g) {
    CFont* font = m_pFonts[1];
    if (!g || !font || m_leave)
        return;
    CMenuFactory::DrawPanel(g, SX(6), SY(40), SX(260), SY(245));
    CMenuFactory::DrawPanel(g, SX(272), SY(40), SX(200), SY(245));
    const int rows = VisibleRows();
    for (int r = 0; r < rows; ++r) {
        const int m = m_top + r;
        if (m >= m_count)
            break;
        // The first eleven show the position their formation slot gives them, where one is known.
        // Everyone from index 11 on, and a starter whose slot flag is 0, shows the positions from
        // his own record.
        const int flags = m < 11 && m_slotFlags[m] ? m_slotFlags[m] : static_cast<int>(m_records[m].Positions());
        CPlayerCard::DrawValueRow(g, m_pFactory, font, 20, 70 + 19 * r, CSquadOperations::GetPosTextIndex(flags, true),
                                  m_records[m].Name(), 100, r == m_cursor, r == m_cursor ? m_nameScroll : 0, true, 19,
                                  CPlayerCard::RowValue::kCondition);
    }
    // The line under the list appears only while more players follow below: with 25 players and 11
    // rows it vanishes once the top reaches 14.
    if (m_count > m_top + rows) {
        g->m_color = kMenuLineColour;
        g->FillRect(SX(10), SY(70 + 19 * rows), SX(250), 2);
        g->m_color = kWhite;
    }
    // The width has to be measured before the scroll is advanced. As the rows are already painted,
    // the new offset shows in the next draw. An empty squad fails the test and is left alone.
    if (const int i = m_top + m_cursor; i < m_count) {
        font->UpdateStringSize(m_records[i].Name(), false);
        m_nameScroll = PlayerCardRules::NextNameScroll(m_nameScroll, font->GetStringWidth(), SX(81));
    }
    if (CFont* big = m_pFonts[2]) {
        big->SetFontColor(0);
        big->DrawString(g, m_formationView ? 83 : 112, SX(220), SY(50), CGraphics::kRight | CGraphics::kVCenter);
    }
    g->m_color = kWhite;
    // The view button shows its other frame while a view change is counting down.
    if (ASprite* bg2 = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02))
        bg2->PaintFrame(g, m_toggleDone ? 5 : 6, SX(230), SY(45), 0, 0, 0);
    if (m_formationView) {
        if (m_pFormation)
            // The preview takes menu units: the pitch beside the list, 8 pixels right and 6 up of (280, 50).
            m_pFormation->PaintFormation(g, 284, 47, -1, true, m_squad, m_pFactory->m_nSquadOrder);
    } else {
        m_card.Draw(g, m_pFactory, font);
    }
    m_cheat.Draw(g, m_pFonts[4], SX(170), SY(150));
}

void CBaLViewOfferMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    out += "team=" + std::to_string(m_team) + "\nplayers=" + std::to_string(m_count) + "\ntop=" +
           std::to_string(m_top) + "\ncursor=" + std::to_string(m_cursor) + "\nview=" +
           (m_formationView ? "formation" : "card") + "\npage=" + std::to_string(m_card.Page()) + "\ncheat=" +
           std::to_string(m_cheat.Count()) + "\n";
}
