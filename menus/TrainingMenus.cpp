// The training chooser and the result submission's question: the three training modes on paged
// buttons, and two answers that both lead back to the online league's hub.
#include "menus/TrainingMenus.h"

#include "core/StringInGame.h"
#include "data/MyAchievement.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

namespace {

constexpr int kTrainingMenuTitle = 0;
constexpr int kMenuTeamChoice = 16;
constexpr int kMenuLadderHub = 36;
constexpr int kModeTraining = 6;
constexpr int kTrainingStateMatch = 3;
// The answers' button (plain, pressed) of slot 11.
constexpr int kTrainingButtonFrame = 8;
constexpr int kButtonPressedFrame = 9;

} // namespace

// ---- the training chooser (22) ----

CTrainingMenu::CTrainingMenu(CMenuFactory* factory) : CPagedMenu(factory) {
    m_nItemCount = 3;
    m_bShowNext = true;
    m_bShowBack = false;
}

void CTrainingMenu::OnEnter() {
    // The sprite is created only while its slot is empty, so entering again with the slot filled
    // does not load the picture twice. OnExit releases the slot, which makes the next entry load
    // it afresh.
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS6))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\MenuBG_Settings6", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_SETTINGS6);
    CPagedMenu::OnEnter();
    m_nItemCount = 3;
    // With -1 nothing is chosen: StartFocusedMode then returns false, and GoNext stops before it
    // touches the match info.
    m_nFocus = -1;
    m_bShowNext = true;
    // The way back to the team choice is the back button (the paged base hides it).
    m_bShowBack = true;
}

void CTrainingMenu::OnExit() {
    CPagedMenu::OnExit();
    m_pFactory->ReleaseMenuSprite(MENU_SPRITE_SETTINGS6);
    m_bShowNext = true;
    m_bShowBack = false;
}

// Shared by a press on an item and by GoNext. The result is true only when a mode was started.
// Leaving for the title menu also returns false, so GoNext writes no stadium in that case.
bool CTrainingMenu::StartFocusedMode() {
    if (m_nFocus == 3) {
        m_pHost->SetNextMatchType(0);
        m_pFactory->ChangeMenu(kTrainingMenuTitle, 0);
        return false;
    }
    // This check keeps the index into kMatchType within its three entries. Focus 1, for example,
    // gives match type 8.
    if (m_nFocus < 0 || m_nFocus > 2)
        return false;
    m_pHost->SetNextMatchType(kMatchType[m_nFocus]);
    // A lesson has one coach: only the first bench's is drawn.
    m_pHost->SetOneCoachFlag(true);
    // A missing manager or device just skips its part of the preparation; the game state still
    // changes below.
    if (CAIManager* ai = m_pHost->GetAIManager()) {
        if (CTeamManager* tm = ai->GetTeamManager())
            for (int side = 0; side < 2; ++side) {
                CTeam& team = tm->GetTeam(side);
                // The line-up is reset before the statistics are updated, for both sides, so the
                // update works on the reset line-up.
                team.ResetLineUp();
                team.UpdatePlayerStatisticBySubstitutions();
            }
        if (CDevice* device = ai->GetDevice())
            device->GetNewMatchInfo().careerStatus = 0;
    }
    // The state changes last, once the match type, the coach flag, both teams and the career
    // status are in place.
    m_pHost->SetGameState(kTrainingStateMatch);
    return true;
}

void CTrainingMenu::GoNext() {
    // The same range check as in StartFocusedMode, needed here because the table is read before
    // that method has refused a bad focus. Focus 3 or -1 gives 0.
    const int type = m_nFocus >= 0 && m_nFocus <= 2 ? kMatchType[m_nFocus] : 0;
    // Nothing chosen starts nothing, and then no stadium is marked played.
    if (!StartFocusedMode())
        return;
    // Pressing an item calls StartFocusedMode directly, so the stadium, the weather and the
    // achievement are written on this path only.
    if (CAIManager* ai = m_pHost->GetAIManager())
        if (CDevice* device = ai->GetDevice()) {
            NewMatchInfo& info = device->GetNewMatchInfo();
            info.stadium = kTrainingStadium;
            info.weather = 0;
        }
    if (CMyAchievement* achievements = m_pHost->GetMyAchievement())
        achievements->SetStadiumPlayed(kTrainingStadium, type == 8);
}

void CTrainingMenu::GoBack() {
    m_pHost->SetNextMatchType(0);
    // The mode is set before the change of menu, so it is already in place when the team choice
    // opens.
    m_pFactory->m_nMode = kModeTraining;
    m_pFactory->ChangeMenu(kMenuTeamChoice, 0);
}

void CTrainingMenu::DrawItems(CGraphics* g) {
    int x = 0, y = 0;
    // A point of 0, 0 counts as unset and moves the items to y = 70, with x left at 0. That 70 is
    // passed on as it is, without SY.
    m_pFactory->GetReferencePoint(kId, 0, x, y);
    if (x == 0 && y == 0)
        y = 70;
    CPagedMenu::DrawItems(g, kItemText, x, y);
}

// ---- the result submission's question (44) ----

CSubmitConfirmMenu::CSubmitConfirmMenu(CMenuFactory* factory) : CMenu(factory) {
    m_bShowBack = m_bShowNext = false;
}

void CSubmitConfirmMenu::OnEnter() {
    CMenu::OnEnter();
    // Set again after the base's OnEnter, so both buttons are hidden whatever the base did with
    // them. The answers and GoBack remain as the ways out.
    m_bShowBack = m_bShowNext = false;
    m_nItemCount = 2;
    m_nFocus = -1;
}

void CSubmitConfirmMenu::Update() {
    CMenu::Update();
    // The flag is consumed only while this menu is the current one. Clearing it makes the forced
    // focus happen once, so the player can still move to the other answer afterwards.
    if (m_pFactory->GetCurrentMenu() == this && m_pFactory->m_bInterrupted) {
        m_pFactory->m_bInterrupted = false;
        m_nFocus = 1;
    }
}

void CSubmitConfirmMenu::GoBack() { m_pFactory->ChangeMenu(kMenuLadderHub, 0); }

void CSubmitConfirmMenu::GoNext() {
    // Both answers take the same way out. The check matters for focus -1, where nothing has been
    // chosen and the menu stays.
    if (m_nFocus == 0 || m_nFocus == 1)
        m_pFactory->ChangeMenu(kMenuLadderHub, 0);
}

void CSubmitConfirmMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    g->m_color = 0x90159C00u;
    g->FillRect(SX(35), SY(50), SX(410), SY(230));
    g->m_color = kMenuLineColour;
    g->DrawRect(SX(35), SY(50), SX(410), SY(230));
    if (CFont* font = m_pFonts[2]) {
        const char* text = StringInGame::GetText(1430);
        font->SetFontColor(0);
        // The text is laid out 400 units wide, 10 less than the box drawn above.
        font->InitPage(text, SX(400));
        font->DrawPage(g, text, MenuWidth() / 2 + 10, MenuHeight() / 2 - 100, 1 | 16, 4);
    }
}

void CSubmitConfirmMenu::DrawItems(CGraphics* g) {
    static const int kAnswers[2] = {206, 207};
    ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01);
    const int W = MenuWidth();
    for (int i = 0; i < 2; ++i) {
        const bool lit = i == m_nFocus || i == m_nTouchedItem;
        // Without the sprite the sizes fall back to 80 by 30 units, so the answers keep their
        // places even when no button is painted.
        const int w = bg ? bg->GetFrameWidth(kTrainingButtonFrame) : SX(80);
        const int h = bg ? bg->GetFrameHeight(kTrainingButtonFrame) : SY(30);
        // The buttons are centred on 160 and 205 units. Half the height is taken off here for the
        // frame's top and added back for the label, so the label stays on the centre line whatever
        // the frame's height.
        const int y = SY(160 + 45 * i) - h / 2;
        g->m_color = 0xFFFFFFFFu;
        if (bg)
            bg->PaintFrame(g, lit ? kButtonPressedFrame : kTrainingButtonFrame, W / 2 - w / 2, y, 0, 0, 0);
        if (CFont* font = m_pFonts[4]) {
            font->SetFontColor(0);
            font->DrawString(g, kAnswers[i], W / 2, y + h / 2, 1 | 2);
        }
    }
}

void RegisterTrainingMenus() {
    MenuMakers::Set(CTrainingMenu::kId, MakeMenu<CTrainingMenu>);
    MenuMakers::Set(CSubmitConfirmMenu::kId, MakeMenu<CSubmitConfirmMenu>);
}
