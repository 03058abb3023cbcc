// The growth screen and its popup: the working sheet, the plus and minus buttons held or tapped, the
// list and card drags, the commit into the hero and the report of what it brought.
#include "career/HeroGrowthMenus.h"

#include "career/BecomeLegend.h"
#include "career/CareerRulers.h"
#include "career/HeroClubMenus.h"
#include "career/HeroStatsMenus.h"
#include "core/StringInGame.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Spends a created footballer's growth points on his abilities and reports what that brought. On
// entry the growth menu reads the hero into a working sheet, and keys and touches change that
// sheet through AddPoint and TakeBackPoint. GoNext gives the sheet to CommitGrowth, whose result
// either leads back to the hub or is left in the factory's mode word for the popup. The popup
// copies that word on entry, so it has to be written before ChangeMenu, and it clears the hero's
// new-skill array on the way out. The registration at the end ties menu numbers to their makers.
constexpr int kHeroGrowthHubMenu = 95;
constexpr int kPopupMenu = 101;
constexpr int kHeroGrowthTitleText = 1581;
constexpr int kPointsText = 1582;
constexpr int kPopupHeading = 1552;
constexpr int kCallUpText = 1553;
constexpr int kSkillText = 1554;
constexpr int kHeroGrowthListSound = 373;
// kGrowthSpName: the names of special skills 0-6 (222 is not among them).
constexpr int kSkillName[CBecomeLegendPlayer::kSkills] = {219, 220, 221, 223, 224, 225, 226};
// Slot 10: the ability bar's track and fill, the minus and plus buttons.
constexpr int kBarFrame = 51, kFillFrame = 52, kMinusFrame = 54, kPlusFrame = 55;
constexpr uint32_t kPopupText = 0xFFFF8000u;
constexpr uint32_t kSkillColour = 0xFF004F00u;
// The list's rows in design units: the first row's top and the pitch.
constexpr int kRowTop = 68, kRowPitch = 52;
// The list panel and the card panel (the card's own frame).
constexpr int kListLeft = 6, kListTop = 44, kListWidth = 258, kListHeight = 232;

} // namespace

// ---------------------------------------------------------------------------------------------------
// Menu 96

CBALPlayerGrowthMenu::CBALPlayerGrowthMenu(CMenuFactory* factory) : CMainMenu(factory) {
    // -1 means no focused row; the first press of up or down then lands on row 0.
    m_nFocus = -1;
    m_bShowBack = true;
}

void CBALPlayerGrowthMenu::OnEnter() {
    CMenu::OnEnter();
    m_career = GetBecomeLegend();
    m_nItemCount = 8;
    m_nFocus = -1;
    m_nFirstRow = 0;
    m_bShowBack = m_bShowNext = true;
    m_nNextLabel = 0;
    m_listTop = 0;
    m_listDrag = m_cardDrag = false;
    // The card's page markers and chart backdrop live with the squad screens' parts.
    CPlayerCard::LoadParts(m_pFactory);
    m_card.Reset();
    // Cleared before the career test, so that without a career the screen shows a default sheet
    // and not the numbers of the last visit.
    m_sheet = HeroSeasonRules::GrowthSheet{};
    if (m_career) {
        m_sheet = HeroSeasonRules::ReadSheet(m_career->GetHero());
        // The card is handed the hero's own record, not the sheet, so uncommitted points are not
        // part of what it is given.
        m_card.SetPlayer(&m_career->GetHero().Record());
    } else {
        m_card.SetPlayer(nullptr);
    }
}

void CBALPlayerGrowthMenu::Update() {
    CMenu::Update();
    m_card.Step();
}

int CBALPlayerGrowthMenu::FocusedAbility() const {
    // Turns a row of the window into an ability: with the list top at 5, row 2 is ability 7.
    // Callers pass the -1 on unchecked, so AddPoint and TakeBackPoint must accept it.
    return m_nFocus >= 0 && m_nFocus < HeroSeasonRules::kGrowthRows ? m_listTop + m_nFocus : -1;
}

void CBALPlayerGrowthMenu::Play(int sound) {
    // AddPoint and TakeBackPoint return the sound to play; zero or less is silence.
    if (sound > 0)
        m_pFactory->PlaySFX(sound);
}

void CBALPlayerGrowthMenu::OnItemMoveRight() {
    m_card.ResetScrolls();
    Play(AddPoint(m_sheet, FocusedAbility()));
}

void CBALPlayerGrowthMenu::OnItemMoveLeft() {
    m_card.ResetScrolls();
    Play(TakeBackPoint(m_sheet, FocusedAbility()));
}

void CBALPlayerGrowthMenu::OnItemMoveUp() {
    // At row 0 the focus stays and the list moves under it, so the focused ability still changes
    // by one.
    if (m_nFocus > 0)
        --m_nFocus;
    else if (m_nFocus == 0)
        OnItemSlideDown();
    else
        m_nFocus = 0;
}

void CBALPlayerGrowthMenu::OnItemMoveDown() {
    // The last row mirrors row 0 above: the focus stays there and the list slides. From -1 the
    // increment gives row 0.
    if (m_nFocus < HeroSeasonRules::kGrowthRows - 1)
        ++m_nFocus;
    else
        OnItemSlideUp();
}

void CBALPlayerGrowthMenu::OnItemSlideUp() {
    // SlideListTop does the limiting; an unchanged top means the list was already at its end, and
    // then no sound is played.
    const int top = HeroSeasonRules::SlideListTop(m_listTop, 1);
    if (top != m_listTop)
        m_pFactory->PlaySFX(kHeroGrowthListSound);
    m_listTop = top;
}

void CBALPlayerGrowthMenu::OnItemSlideDown() {
    const int top = HeroSeasonRules::SlideListTop(m_listTop, -1);
    if (top != m_listTop)
        m_pFactory->PlaySFX(kHeroGrowthListSound);
    m_listTop = top;
}

void CBALPlayerGrowthMenu::UpdateTouchpad() {
    // The base handles the touch first and may leave this menu; nothing below may run after that.
    if (!BaseTouchpadKeepsMenu())
        return;
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    // Lifting the finger ends both drags, so the next press picks its kind afresh.
    if (!down) {
        m_listDrag = m_cardDrag = false;
        return;
    }
    // A held button moves a point every frame.
    const TouchList list = m_pFactory->GetTouchList(kMenuId, m_nTouchList);
    for (int i = list.count - 1; i >= 0; --i) {
        const TouchRegion& r = list.regions[i];
        if (x < r.x || x >= r.x + r.width || y < r.y || y >= r.y + r.height || (r.kind != 1 && r.kind != 2))
            continue;
        // The focus has to be set before the move, because the move acts on the focused row. The
        // box test above takes the left and top edges in and leaves the right and bottom out, so
        // two boxes sharing an edge cannot both react.
        m_nFocus = r.id;
        r.kind == 1 ? OnItemMoveLeft() : OnItemMoveRight();
    }
    // The first frame of a press only sets the anchor and chooses the drag by where the finger is.
    // A press outside both zones sets neither flag, so this test runs again each frame and a drag
    // can begin once the finger slides into a zone.
    if (!m_listDrag && !m_cardDrag) {
        m_touchX = x;
        m_touchY = y;
        if (x >= 40 && x < 200 && y > kRowTop && y < kListTop + kListHeight)
            m_listDrag = true;
        else if (x >= CPlayerCard::kX && y >= CPlayerCard::kY && y < CPlayerCard::kY + CPlayerCard::kHeight)
            m_cardDrag = true;
        return;
    }
    if (x == m_touchX && y == m_touchY)
        return;
    // The anchor moves only when a step is taken, so slow movement adds up: from y 150, 140 does
    // nothing, 136 slides one row and becomes the new anchor. A jump of 40 in one frame is still
    // one row.
    if (m_listDrag && std::abs(y - m_touchY) >= 14) {
        const bool upward = y < m_touchY;
        m_touchX = x;
        m_touchY = y;
        // A finger moving up brings the later abilities in.
        upward ? OnItemSlideUp() : OnItemSlideDown();
    } else if (m_cardDrag && std::abs(x - m_touchX) > 35) {
        // The card needs more than 35 of sideways travel, so exactly 35 does nothing. The anchor
        // moves even when StartSlide refuses; only the sound depends on its answer.
        const bool right = x > m_touchX;
        m_touchX = x;
        m_touchY = y;
        if (m_card.StartSlide(right))
            m_pFactory->PlaySFX(kHeroGrowthListSound);
    }
}

void CBALPlayerGrowthMenu::GoNext() {
    if (!m_career) {
        m_pFactory->ChangeMenu(kHeroGrowthHubMenu, 0);
        return;
    }
    // The result is 0 when there is nothing to report, otherwise the mode the popup is to show.
    const int popup = CommitGrowth(*m_career, m_sheet);
    // Zeroed only after the commit has read the sheet, and on both ways out.
    m_sheet.spent.fill(0);
    if (popup == 0) {
        m_pFactory->ChangeMenu(kHeroGrowthHubMenu, 0);
        return;
    }
    // Written before the change of menu, since the popup's OnEnter reads it.
    m_pFactory->m_nMode = popup;
    m_pFactory->ChangeMenu(kPopupMenu, 0);
}

void CBALPlayerGrowthMenu::GoBack() { m_pFactory->ChangeMenu(kHeroGrowthHubMenu, 0); }

void CBALPlayerGrowthMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    if (!g)
        return;
    CMenuFactory::DrawPanel(g, SX(kListLeft), SY(kListTop), SX(kListWidth), SY(kListHeight));
    CMenuFactory::DrawPanel(g, SX(CPlayerCard::kX), SY(CPlayerCard::kY), SX(CPlayerCard::kWidth),
                            SY(CPlayerCard::kHeight));
}

void CBALPlayerGrowthMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, kHeroGrowthTitleText); }

void CBALPlayerGrowthMenu::DrawRow(CGraphics* g, int row, int ability) {
    const int top = kRowTop + kRowPitch * row;
    // The ability indexes the sheet without a check, so the list top plus the last row must stay
    // inside its arrays.
    const size_t k = static_cast<size_t>(ability);
    char text[16];
    if (CFont* label = m_pFonts[1]) {
        label->SetFontColor(row == m_nFocus ? 0 : 5);
        // The labels are consecutive texts: ability 7 is text 1440.
        label->DrawString(g, kFirstAbilityText + ability, SX(14), SY(top + 9), CGraphics::kVCenter | 4);
    }
    if (CFont* value = m_pFonts[2]) {
        value->SetFontColor(0);
        std::snprintf(text, sizeof text, "%d", m_sheet.values[k]);
        value->DrawString(g, text, SX(218), SY(top + 9), CGraphics::kHCenter | CGraphics::kVCenter);
    }
    g->m_color = kWhite;
    if (ASprite* parts = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02)) {
        parts->PaintFrame(g, kBarFrame, SX(42), SY(top + 26), 0, 0, 0);
        // The fill sits inside the track's rim, cut to the counter's share of its width.
        const int width = parts->GetFrameWidth(kFillFrame);
        // Whole-number division rounds down: a frame 120 wide at progress 45 shows 54. A result of
        // 0 skips the fill.
        const int filled = width * m_sheet.progress[k] / 100;
        if (filled > 0) {
            // The clip starts at the fill's own corner, so the frame is cut on the right, not
            // squeezed. Without the reset after it the two buttons would be clipped as well.
            g->SetClip(SX(42) + 4, SY(top + 26) + 4, filled, parts->GetFrameHeight(kFillFrame));
            parts->PaintFrame(g, kFillFrame, SX(42) + 4, SY(top + 26) + 4, 0, 0, 0);
            g->ResetClip();
        }
        parts->PaintFrame(g, kMinusFrame, SX(12), SY(top + 20), 0, 0, 0);
        parts->PaintFrame(g, kPlusFrame, SX(206), SY(top + 20), 0, 0, 0);
    }
    g->m_color = kMenuLineColour;
    g->FillRect(SX(kListLeft + 6), SY(top + kRowPitch - 2), SX(kListWidth - 22), 1);
    g->m_color = kWhite;
}

void CBALPlayerGrowthMenu::DrawItems(CGraphics* g) {
    if (!g)
        return;
    if (CFont* font = m_pFonts[1]) {
        CTextLine points;
        font->SetFontColor(0);
        font->DrawString(g, points.Format("%t: %d", kPointsText, m_sheet.remaining), SX(14), SY(56),
                         CGraphics::kVCenter | 4);
    }
    for (int r = 0; r < HeroSeasonRules::kGrowthRows; ++r)
        DrawRow(g, r, m_listTop + r);
    // The scroll bar: the track, its caps and the thumb running 0..kLastListTop.
    g->m_color = kMenuLineColour;
    g->FillRect(SX(248), SY(kRowTop + 6), 1, SY(kRowPitch * HeroSeasonRules::kGrowthRows - 12));
    g->m_color = kWhite;
    if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE)) {
        // Half the cap's width is taken off to centre it on the thin track.
        const int capX = SX(248) - ui->GetFrameWidth(40) / 2;
        ui->PaintFrame(g, 40, capX, SY(kRowTop), 0, 0, 0);
        ui->PaintFrame(g, 41, capX, SY(kRowTop + kRowPitch * HeroSeasonRules::kGrowthRows) - ui->GetFrameHeight(41), 0,
                       0, 0);
        // The thumb's free run: four rows of 52 less 24 give 184 design units, minus the thumb's
        // and upper cap's heights. The thumb then moves by the list top's share of that run.
        const int travel =
            SY(kRowPitch * HeroSeasonRules::kGrowthRows - 24) - ui->GetFrameHeight(42) - ui->GetFrameHeight(40);
        ui->PaintFrame(
            g, 42, SX(248) - ui->GetFrameWidth(42) / 2,
            SY(kRowTop) + ui->GetFrameHeight(40) + SY(6) + travel * m_listTop / HeroSeasonRules::kLastListTop, 0, 0, 0);
    }
    m_card.Draw(g, m_pFactory, m_pFonts[1]);
}

void CBALPlayerGrowthMenu::Describe(std::string& out) const {
    // Each shown row is written as value/progress, so a value of 61 with progress 40 reads 61/40.
    out += "focus=" + std::to_string(m_nFocus) + "\n";
    out += "points=" + std::to_string(m_sheet.remaining) + "\n";
    out += "top=" + std::to_string(m_listTop) + "\n";
    out += "page=" + std::to_string(m_card.Page()) + "\n";
    out += "rows=";
    for (int r = 0; r < HeroSeasonRules::kGrowthRows; ++r) {
        const size_t k = static_cast<size_t>(m_listTop + r);
        out += r ? "," : "";
        out += std::to_string(m_sheet.values[k]) + "/" + std::to_string(m_sheet.progress[k]);
    }
    out += "\n";
}

// ---------------------------------------------------------------------------------------------------
// Menu 101

CBaLGrowthPopupMenu::CBaLGrowthPopupMenu(CMenuFactory* factory) : CMainMenu(factory) {
    m_nFocus = -1;
    m_bShowNext = true;
    m_bShowBack = false;
}

void CBaLGrowthPopupMenu::OnEnter() {
    CMenu::OnEnter();
    m_nFocus = -1;
    m_bShowNext = true;
    m_bShowBack = false;
    m_nNextLabel = 0;
    // Copied on entry, so drawing does not depend on the shared mode word afterwards.
    m_mode = m_pFactory->m_nMode;
    CBecomeLegend* career = GetBecomeLegend();
    // Taken while the hero still has his new skills marked; GoNext wipes the marks.
    m_skills = career ? HeroSeasonRules::PopupSkills(career->GetHero(), m_mode) : std::vector<int>{};
}

void CBaLGrowthPopupMenu::GoNext() {
    // Clearing waits until the popup is left, because OnEnter builds its list from the hero.
    if (CBecomeLegend* career = GetBecomeLegend())
        career->GetHero().ClearNewSPArray();
    m_pFactory->ChangeMenu(kHeroGrowthHubMenu, 0);
}

void CBaLGrowthPopupMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, kHeroGrowthTitleText); }

void CBaLGrowthPopupMenu::DrawItems(CGraphics* g) {
    if (!g)
        return;
    int bx = 0, by = 0, tx = 0, ty = 0;
    // Point 0 places the panel and its header, point 1 the heading and all text below it.
    m_pFactory->GetReferencePoint(kMenuId, 0, bx, by);
    m_pFactory->GetReferencePoint(kMenuId, 1, tx, ty);
    CMenuFactory::DrawPanel(g, bx, by, SX(320), SY(180));
    CMenuFactory::DrawPanelHeader(g, bx, by, SX(320), SY(26));
    CFont* heading = m_pFonts[2];
    CFont* font = m_pFonts[1];
    if (heading) {
        heading->SetFontColor(0);
        heading->DrawString(g, kPopupHeading, tx, ty, 4);
    }
    if (!font)
        return;
    const int width = SX(240);
    auto page = [&](int textId, int dy) {
        const char* text = StringInGame::GetText(textId);
        if (!text)
            return;
        g->m_color = kPopupText;
        font->SetFontColor(4);
        font->InitPage(text, width);
        font->DrawPage(g, text, tx, ty + SY(dy), 4, 3);
    };
    // 0 stands for no skill list, as when only the call-up is reported.
    int skillsAt = 0;
    if (m_mode == HeroSeasonRules::kPopupCallUp || m_mode == HeroSeasonRules::kPopupBoth)
        page(kCallUpText, 36);
    if (m_mode == HeroSeasonRules::kPopupSkill) {
        page(kSkillText, 36);
        skillsAt = 54;
    } else if (m_mode == HeroSeasonRules::kPopupBoth) {
        // With both messages the skill text drops from 36 to 70 to clear the call-up text; the
        // names start 18 below it in either case.
        page(kSkillText, 70);
        skillsAt = 88;
    }
    g->m_color = kSkillColour;
    font->SetFontColor(4);
    // Names are 16 units apart, so with both messages the third is at 88 + 32 = 120. Each entry
    // indexes kSkillName and must be 0 to 6.
    for (size_t j = 0; skillsAt > 0 && j < m_skills.size(); ++j)
        font->DrawString(g, kSkillName[m_skills[j]], tx + SX(12), ty + SY(skillsAt + 16 * static_cast<int>(j)), 4);
    g->m_color = kWhite;
}

void CBaLGrowthPopupMenu::Describe(std::string& out) const {
    out += "mode=" + std::to_string(m_mode) + "\n";
    out += "skills=";
    for (size_t j = 0; j < m_skills.size(); ++j) {
        out += j ? "," : "";
        out += std::to_string(m_skills[j]);
    }
    out += "\n";
}

// ---------------------------------------------------------------------------------------------------
// Registration

void RegisterHeroSeasonMenus() {
    // The numbers for 96 and 101 must equal those classes' kMenuId, which they use to fetch touch
    // boxes and reference points.
    MenuMakers::Set(96, MakeMenu<CBALPlayerGrowthMenu>);
    MenuMakers::Set(97, MakeMenu<CBaLTransferPopupMenu>);
    MenuMakers::Set(98, MakeMenu<CBaLTransferResultMenu>);
    MenuMakers::Set(99, MakeMenu<CBaLTransferInfoMenu>);
    MenuMakers::Set(100, MakeMenu<CBaLMyTeamInfoPlayerMenu>);
    MenuMakers::Set(101, MakeMenu<CBaLGrowthPopupMenu>);
    MenuMakers::Set(129, MakeMenu<CBaLIndividualStatisticMenu>);
    MenuMakers::Set(131, MakeMenu<CBaLAwardMenu>);
}
