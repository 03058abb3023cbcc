// The match settings menu (rows, wrapping values, where the choice leads) and the rematch question
// (music, play again or leave, the multiplayer hand-shake).
#include "menus/MatchSettingsMenu.h"

#include "audio/SoundManager.h"
#include "core/StringInGame.h"
#include "data/MatchRuler.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/TeamManager.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/StrategyMenus.h"
#include "menus/MenuUnits.h"

namespace {

// Runs the page where match length, difficulty and the draw are set, and the page that asks
// whether to play again. On entry the settings page copies the device's match record into row
// indices, the left and right steps turn those indices round, and GoNext writes them to the record
// and the current ruler before it picks the next menu. The rematch page either starts the match
// state, leaves for other menus, or, in a multiplayer game, raises a waiting flag that its drawing
// turns into a request on each frame. Both pages load a sprite sheet on entry and release it on
// exit.
constexpr int kMatchSettingsNewsMenu = 110;
constexpr int kStateMenus = 2;
constexpr int kMatchSettingsStateMatch = 3;

// Gives a pointer into the device's own record, so writes through it take effect at once. It is
// null when the AI manager or the device is missing, which is why each caller tests it first.
NewMatchInfo* MatchSettingsSetupRecord(IMenuHost* host) {
    CAIManager* ai = host->GetAIManager();
    CDevice* device = ai ? ai->GetDevice() : nullptr;
    return device ? &device->GetNewMatchInfo() : nullptr;
}

} // namespace

// ---- CMatchSettingsMenu ----

void CMatchSettingsMenu::OnEnter() {
    // The sheet is fetched ahead of the test for the news menu, because OnExit releases it even
    // when the page is left for that menu. The early return then keeps the values already chosen.
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS4))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\MenuBG_Settings4", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_SETTINGS4);
    if (m_pFactory->m_previousMenu == kMatchSettingsNewsMenu)
        return;
    CMenu::OnEnter();
    const CTournament* t = CTournament::GetTournament();
    const int mode = m_pFactory->m_nMode;
    for (int& v : m_values)
        v = 0;
    m_counts[0] = kItems[0][1];
    m_counts[1] = kItems[1][1];
    // A count of 1 means there is no draw to choose. The draw is the last row, so lowering
    // m_nItemCount to 2 is enough to hide it, while the first two rows keep their indices.
    if ((t && t->IsLeague()) || mode == 13 || mode == 19)
        m_counts[2] = 1;
    else if (t && t->GetCurTourType() == 2)
        m_counts[2] = 3;
    else
        m_counts[2] = 2;
    m_nItemCount = m_counts[2] == 1 ? 2 : 3;
    m_nFocus = 0;
    if (const NewMatchInfo* info = MatchSettingsSetupRecord(m_pHost)) {
        // A stored value outside its row falls back to 0. With five difficulties, 4 is kept and 5
        // becomes 0, so that DrawItem's lookup stays inside the row's own part of kStrings.
        m_values[0] = info->timeType >= 0 && info->timeType < m_counts[0] ? info->timeType : 0;
        m_values[1] = info->difficulty >= 0 && info->difficulty < m_counts[1] ? info->difficulty : 0;
    }
}

void CMatchSettingsMenu::OnItemMoveLeft() {
    if (m_nFocus < 0 || m_nFocus >= m_nItemCount)
        return;
    const int n = m_counts[m_nFocus];
    // Adding n before taking 1 away keeps the dividend from going negative: value 0 of 4 gives (0
    // + 4 - 1) % 4 = 3, the last value.
    m_values[m_nFocus] = (m_values[m_nFocus] + n - 1) % n;
}

void CMatchSettingsMenu::OnItemMoveRight() {
    if (m_nFocus < 0 || m_nFocus >= m_nItemCount)
        return;
    const int n = m_counts[m_nFocus];
    m_values[m_nFocus] = (m_values[m_nFocus] + 1) % n;
}

void CMatchSettingsMenu::GoNext() {
    if (NewMatchInfo* info = MatchSettingsSetupRecord(m_pHost)) {
        info->difficulty = m_values[1];
        info->timeType = m_values[0];
    }
    if (IMatchRuler* ruler = CTournament::GetCurTournament()) {
        ruler->SetDifficult(m_values[1]);
        ruler->SetTimeType(m_values[0]);
    }
    const int mode = m_pFactory->m_nMode;
    // Modes 13 and 19 keep their mode and go to a fixed menu. OnEnter gave them a single draw
    // value, so m_values[2] has nothing to tell here.
    if (mode == 13) {
        m_pFactory->ChangeMenu(16, 0);
    } else if (mode == 19) {
        m_pFactory->ChangeMenu(88, 0);
    } else {
        // The third draw of the cup of type 2 is drawn as the automatic one.
        m_pFactory->m_nMode = m_values[2] == 1 ? 8 : 7;
        // The mode was set just above from the draw row: value 1 gives mode 8 and menu 17, values
        // 0 and 2 give mode 7 and menu 16.
        m_pFactory->ChangeMenu(m_pFactory->m_nMode == 8 ? 17 : 16, 0);
    }
}

void CMatchSettingsMenu::OnExit() { m_pFactory->ReleaseMenuSprite(MENU_SPRITE_SETTINGS4); }

void CMatchSettingsMenu::GoBack() { m_pFactory->ChangeMenu(m_pFactory->m_nMode == 10 ? 0 : 13, 0); }

void CMatchSettingsMenu::DrawItem(CGraphics* g, int row, bool focused) {
    const int x0 = (MenuWidth() - SX(390)) / 2;
    const int y = SY(87 + 34 * row);
    const int top = y - SY(4), height = SY(30), mid = top + height / 2;
    // Each row's label stands at its first index and its values follow it. Row 1 starts at 5, so
    // the label is text 100, and value 2 is kStrings[5 + 1 + 2], text 28.
    const int first = kItems[row][0];
    CMenuFactory::DrawPanel(g, x0, top, SX(390), height);
    if (focused) {
        g->m_color = kMenuLitRowColour;
        g->FillRect(x0 + 1, top + 1, SX(390) - 2, height - 2);
    }
    // The value's arrow buttons, the options list's, inside the row on either side of the value.
    const int valueX = x0 + SX(275);
    ASprite* plates = m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS4);
    int gap = SX(150);
    if (plates) {
        const int w = plates->GetFrameWidth(kArrowFrame), h = plates->GetFrameHeight(kArrowFrame);
        g->m_color = 0xFFFFFFFFu;
        plates->PaintFrame(g, kArrowFrame, valueX - kArrowFromValue - w, mid - h / 2, 0, 0, 0);
        plates->PaintFrame(g, kArrowFrame, valueX + kArrowFromValue + w, mid - h / 2, 1, 0, 0);
        gap = 2 * kArrowFromValue - SX(4);
    }
    CFont* font = m_pFonts[2];
    if (!font)
        return;
    g->m_color = 0xFFFFFFFFu;
    font->SetFontColor(0);
    font->DrawString(g, kStrings[first], x0 + SX(16), mid, 4 | 2);
    // A value wider than the room between its arrows takes the smaller font.
    const int value = kStrings[first + 1 + m_values[row]];
    CFont* valueFont = font;
    font->UpdateStringSize(StringInGame::GetText(value), CFont::GlyphFontOf(m_pHost->GetLanguageIndex()) != nullptr);
    if (font->GetStringWidth() > gap && m_pFonts[1])
        valueFont = m_pFonts[1];
    valueFont->SetFontColor(0);
    valueFont->DrawString(g, value, valueX, mid, 1 | 2);
}

void CMatchSettingsMenu::DrawItems(CGraphics* g) {
    if (CFont* font = m_pFonts[1]) {
        font->SetFontColor(0);
        // The page count starts at its point, right of the floodlight the background draws at its left.
        font->DrawString(g, "1/1", SX(73), SY(47), CGraphics::kVCenter);
    }
    for (int row = 0; row < m_nItemCount; ++row)
        DrawItem(g, row, row == m_nFocus);
}

// ---- CRematchMenu ----

void CRematchMenu::OnEnter() {
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS6))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\MenuBG_Settings6", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_SETTINGS6);
    const bool multiplayer = m_pHost->HasMultiplayer();
    m_bCountDown = multiplayer && m_pHost->GetNetworkMode() != 0;
    m_bWaiting = false;
    const int prev = m_pFactory->m_previousMenu;
    // The music is stopped and track 3 started unless the page is reached from menus 109 or 26,
    // where the track goes on without a restart.
    if (prev != 109 && prev != 26) {
        if (CSoundManager* sound = m_pHost->GetSoundManager())
            sound->StopAll();
        m_pFactory->PlayTrack(3);
    }
    CMenu::OnEnter();
    CPagedMenu::OnEnter();
    m_nItemCount = 2;
    m_nFocus = -1;
    m_bShowBack = true;
    m_bShowNext = false;
}

void CRematchMenu::OnExit() {
    m_pFactory->ReleaseMenuSprite(MENU_SPRITE_SETTINGS6);
    CPagedMenu::OnExit();
}

void CRematchMenu::UpdateTouchpad() {
    CMenu::UpdateTouchpad();
}

void CRematchMenu::GoNext() {
    if (m_bWaiting)
        return;
    // Row 0 is the wish to play again. Another focus, the -1 of entry included, leaves through
    // mode 12 and menu 109.
    if (m_nFocus != 0) {
        m_pFactory->m_nMode = 12;
        m_pFactory->ChangeMenu(109, 0);
        return;
    }
    // With a second device the match may not start from here. The flag shows the waiting picture,
    // blocks further confirms and lets UpdateDataFromMPManager send the wish.
    if (m_pHost->HasMultiplayer()) {
        m_bWaiting = true;
        return;
    }
    CTournament* t = CTournament::GetTournament();
    NewMatchInfo* info = MatchSettingsSetupRecord(m_pHost);
    // Day-and-night type 2 asks for a draw, so a rematch draws the time of day anew instead of
    // keeping the last match's.
    if (t && info && t->GetDayNightType() == 2)
        info->dayNight = m_pHost->Random(0, 1);
    m_pHost->SetGameState(kMatchSettingsStateMatch);
    if (t && t->IsInTournament())
        return;
    // A friendly again: the user's side starts as it was set up, whatever the match changed.
    CAIManager* ai = m_pHost->GetAIManager();
    CTeamManager* tm = ai ? ai->GetTeamManager() : nullptr;
    if (info && tm)
        RestoreRematchCopy(*info, tm->GetTeam(0));
}

void CRematchMenu::GoBack() {
    m_pFactory->m_nMode = -1;
    if (m_pHost->HasMultiplayer() && m_pHost->GetNetworkMode() == 3)
        return;
    m_pHost->SetGameState(kStateMenus);
    m_pFactory->ChangeMenu(0, 0);
}

void CRematchMenu::UpdateDataFromMPManager() {
    // The user's wish goes to the result state; the host restarts once both devices want it, the
    // joining device when the host's restart arrives.
    if (!m_bWaiting || !m_pHost->HasMultiplayer())
        return;
    m_pHost->AskMultiplayerRematch();
}

void CRematchMenu::DrawItems(CGraphics* g) {
    UpdateDataFromMPManager();
    if (m_bWaiting) {
        DrawWaiting(g, true);
        return;
    }
    if (CFont* font = m_pFonts[4])
        font->SetFontColor(0);
    CPagedMenu::DrawItems(g, m_pHost->HasMultiplayer() ? kMultiplayerItems : kItems, 0, 70);
}
