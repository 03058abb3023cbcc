// The game-mode menu: its item table, the progress figures it reads from the save, its two columns
// of buttons and the progress panel between them.
#include "menus/GameModeMenu.h"

#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/math/Random.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "menus/MatchSetupMenus.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MatchSettingsMenu.h"
#include "menus/TeamChoiceMenu.h"
#include "menus/MenuUnits.h"

#include <cstdio>

namespace GameModes {

// Turns a ten-row table into a screen of buttons: each row gives a button's label, the mode word
// to store, the competition to enter and the menu to open. Entering the screen clears what an
// earlier match left in the host and the squad order, then counts the progress figures once, and
// drawing shows those stored counts. Key steps move the focus through the two columns, and a press
// acts on the table row under the focus. The table position also fixes a button's place: rows 0-4
// stand in the left column, 5-9 in the right.
const SItem kItemTable[kItems] = {
    {1929, 13, 18, 13},       // Master League: its save slot
    {1842, 10, -1, 43},       // the online league's rules
    {2458, 69, -1, 133},      // history challenges
    {2267, 6, -1, 16},        // training: the team choice
    {1701, kKeepMode, -1, 106}, // saved replays
    {1626, 19, 19, 13},       // Rezevi Dodive: its save slot
    {1832, 0, -1, 12},        // cups
    {1833, 1, -1, 12},        // leagues
    {2410, 2, -1, 4},         // the penalty shoot-out game: the team selection
    {1838, kKeepMode, -1, 25}, // the trophy room
};

// Multiplying before dividing keeps the integer result from falling to 0: with results for
// challenges 0-6 and -1 at 7, the count is 7 and 700 / 22 gives 31. The bound is tested ahead of
// the result, so challenge 22 is not asked for.
int ChallengeCompletion(const CTournament* t) {
    if (!t)
        return 0;
    int count = 0;
    while (count < kChallenges && t->GetChallengeResult(count) != -1)
        ++count;
    return count * 100 / kChallenges;
}

int TrophyCount(const CTournament* t) {
    if (!t)
        return 0;
    int count = 0;
    // Unlike the challenge count, a gap does not end this one; types 0 and 5 alone give 2.
    for (int type = 0; type < kTrophyTypes; ++type)
        if (t->HasTrophy(type))
            ++count;
    return count;
}

} // namespace GameModes

namespace {

// Division and remainder by this give an item's column and row: item 7 is the right column's row
// 2.
constexpr int kRowsPerColumn = 5;
// The game-mode button (plain, lit) and the figure plate of the interface sprite; the progress panel
// of the replay interface.
constexpr int kGameModeButtonFrame = 67;
constexpr int kGameModeButtonLitFrame = 68;
constexpr int kFigureFrame = 49;
constexpr int kPanelFrame = 54;

// A layout point of menu 11, or the default (in the 480 x 320 frame) when the layout leaves it unset.
void GameModePoint(const CMenuFactory* f, int n, int dx, int dy, int& x, int& y) {
    // Both coordinates must be 0 to count as unset, so a point on the left edge with a real y is
    // kept. The defaults are scaled here; a layout point is used as it comes.
    f->GetReferencePoint(11, n, x, y);
    if (x == 0 && y == 0) {
        x = SX(dx);
        y = SY(dy);
    }
}

} // namespace

CGameModeMenu::CGameModeMenu(CMenuFactory* factory) : CMainMenu(factory) {
    m_nItemCount = GameModes::kItems;
}

// The line-up screen swaps entries of this same array, so without the reset an order edited for an
// earlier match would carry over to the next.
void CGameModeMenu::ClearPlayerSeq() {
    for (int i = 0; i < 30; ++i)
        m_pFactory->m_nSquadOrder[i] = i;
}

void CGameModeMenu::OnEnter() {
    CMenu::OnEnter();
    m_pHost->SetMatchSetupFlag(false);
    m_pHost->SetOneCoachFlag(false);
    // OnExit releases this sprite, so it is loaded again on the next entry; the replay sprite
    // further down is not released there, and its guard keeps a loaded one.
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS4))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\MenuBG_Settings4", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_SETTINGS4);
    m_nItemCount = GameModes::kItems;
    m_nFocus = -1;
    m_nTouchedMask = 0;
    m_nTouchList = 0;
    m_bShowBack = true;
    m_bShowNext = false;
    for (int i = 0; i < GameModes::kItems; ++i)
        m_items[i] = GameModes::kItemTable[i].text;
    // A penalty game or a history challenge of an earlier match ends here, and so does a career
    // footballer's match flag.
    m_pHost->ClearMatchModeFlags();
    if (CAIManager* ai = m_pHost->GetAIManager())
        if (CDevice* device = ai->GetDevice())
            device->GetNewMatchInfo().careerStatus = 0;
    ClearPlayerSeq();
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_REPLAY))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\Interface_Replay", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_REPLAY);
    // May be null, in which case both counts come out as 0.
    const CTournament* t = CTournament::GetTournament();
    m_nCompletion = GameModes::ChallengeCompletion(t);
    m_nReplays = m_pHost->GetSavedReplayCount();
    m_nTrophies = GameModes::TrophyCount(t);
}

void CGameModeMenu::OnExit() { m_pFactory->ReleaseMenuSprite(MENU_SPRITE_SETTINGS4); }

void CGameModeMenu::UpdateTouchpad() { CMenu::UpdateTouchpad(); }

void CGameModeMenu::OnItemMoveLeft() {
    if (m_nFocus >= kRowsPerColumn)
        m_nFocus -= kRowsPerColumn;
}

// Keeps the row when crossing, as 2 goes to 7. Without a focus it lands on 5, the top of the right
// column, and from the right column it does nothing.
void CGameModeMenu::OnItemMoveRight() {
    if (m_nFocus < 0)
        m_nFocus = kRowsPerColumn;
    else if (m_nFocus < kRowsPerColumn)
        m_nFocus += kRowsPerColumn;
}

bool CGameModeMenu::TakeKeyStep(unsigned step) {
    const int from = m_nFocus;
    switch (step) {
    case kStepUp:
        // The remainder is the row, so a step stops at the column's end: up from 5 stays on 5 and
        // down from 4 does not run on into the right column. Without a focus both up and down land
        // on item 0.
        m_nFocus = from < 0 ? 0 : from % kRowsPerColumn > 0 ? from - 1 : from;
        break;
    case kStepDown:
        m_nFocus = from < 0 ? 0 : from % kRowsPerColumn < kRowsPerColumn - 1 ? from + 1 : from;
        break;
    case kStepLeft:
        OnItemMoveLeft();
        break;
    case kStepRight:
        OnItemMoveRight();
        break;
    default:
        return false;
    }
    // The target was worked out in m_nFocus itself; the old value is put back so that StepFocusTo
    // makes the change, with the direction as 3 up, 4 down, 1 left, 2 right.
    if (m_nFocus != from) {
        const int focus = m_nFocus;
        m_nFocus = from;
        StepFocusTo(focus, step == kStepUp ? 3 : step == kStepDown ? 4 : step == kStepLeft ? 1 : 2);
    }
    // A step blocked at a column's end still counts as taken.
    return true;
}

void CGameModeMenu::GoBack() { m_pFactory->ChangeMenu(130, 0); }

void CGameModeMenu::GoNext() {
    // With no focus this is -1 and the press does nothing.
    const int item = m_nFocus;
    if (item < 0 || item >= GameModes::kItems)
        return;
    const GameModes::SItem& action = GameModes::kItemTable[item];
    // Comes before the mode word and the competition are set, so the reset cannot undo them.
    m_pFactory->ResetMatchSetting();
    if (action.mode != GameModes::kKeepMode)
        m_pFactory->m_nMode = action.mode;
    if (action.enterType >= 0)
        if (CTournament* t = CTournament::GetTournament())
            t->EnterTournament(action.enterType);
    m_pFactory->ChangeMenu(action.next, 0);
    // This is the table position of the penalty row, so the two have to change together if the
    // table is reordered.
    if (item == 8) {
        // The penalty game plays in a stadium drawn now, after the team selection's entry.
        if (CAIManager* ai = m_pHost->GetAIManager())
            if (CDevice* device = ai->GetDevice())
                device->GetNewMatchInfo().stadium =
                    static_cast<int16_t>(StadiumOrder::GetStadium(3, Math::Random(0, 13)));
    }
}

void CGameModeMenu::ItemBox(int item, int& x, int& y, int& w, int& h) const {
    int px = 0, py = 0;
    GameModePoint(m_pFactory, 1, 25, 50, px, py);
    const ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE);
    // The sprite may be missing or its frame empty; the scaled default keeps the box usable for
    // layout.
    w = ui && ui->GetFrameWidth(kGameModeButtonFrame) > 0 ? ui->GetFrameWidth(kGameModeButtonFrame) : SX(140);
    h = SY(34);
    const int width = MenuWidth();
    // The columns are centred on the quarter and three-quarter lines: with a 480-wide menu and a
    // 140-wide button, x is 50 on the left and 290 on the right.
    const int centre = item < kRowsPerColumn ? width / 4 : width * 3 / 4;
    x = centre - w / 2;
    // The layout point gives just the top of the columns; its x is not used. Rows are SY(45) apart
    // for a height of SY(34).
    y = py + (item % kRowsPerColumn) * SY(45) + 5;
}

void CGameModeMenu::DrawItem(CGraphics* g, int item, bool lit) {
    int x = 0, y = 0, w = 0, h = 0;
    ItemBox(item, x, y, w, h);
    g->m_color = 0xFFFFFFFFu;
    if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE))
        ui->PaintFrame(g, lit ? kGameModeButtonLitFrame : kGameModeButtonFrame, x, y, 0, 0, 0);
}

void CGameModeMenu::DrawLabel(CGraphics* g, int item) {
    int x = 0, y = 0, w = 0, h = 0;
    ItemBox(item, x, y, w, h);
    if (CFont* font = m_pFonts[2]) {
        font->SetFontColor(0);
        font->DrawString(g, m_items[item], x + w / 2, y + h / 2, 1 | 2);
    }
}

void CGameModeMenu::DrawProgress(CGraphics* g) {
    int x = 0, y = 0;
    GameModePoint(m_pFactory, 6, 240, 52, x, y);
    g->m_color = 0xFFFFFFFFu;
    if (ASprite* replay = m_pFactory->GetMenuSprite(MENU_SPRITE_REPLAY))
        replay->PaintFrame(g, kPanelFrame, x, y, 0, 0, 0);
    ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE);
    CFont* figures = m_pFonts[4];
    CFont* captions = m_pFonts[1];
    // These arrays run in parallel with layout points 7-9: index i picks a value, its caption and
    // its default place, so their order must match.
    const int values[3] = {m_nCompletion, m_nReplays, m_nTrophies};
    const int captionTexts[3] = {2458, 1701, 1838};
    const int defaults[3][2] = {{240, 86}, {240, 158}, {240, 230}};
    char text[16];
    for (int i = 0; i < 3; ++i) {
        int fx = 0, fy = 0;
        GameModePoint(m_pFactory, 7 + i, defaults[i][0], defaults[i][1], fx, fy);
        g->m_color = 0xFFFFFFFFu;
        if (ui)
            ui->PaintFrame(g, kFigureFrame, fx, fy, 0, 0, 0);
        // The first figure is a percentage, and "%%" prints one sign. The longest int with its
        // sign, the percent and the terminator takes 13 characters, within the 16.
        std::snprintf(text, sizeof(text), i == 0 ? "%d%%" : "%d", values[i]);
        if (figures) {
            figures->SetFontColor(0);
            figures->DrawString(g, text, fx, fy, 1 | 2);
        }
        if (captions) {
            captions->SetFontColor(0);
            captions->DrawString(g, captionTexts[i], fx, fy + SY(24), 1 | 2);
        }
    }
}

void CGameModeMenu::DrawItems(CGraphics* g) {
    g->ResetClip();
    // The buttons, then their labels (a batch of the buttons would hide the labels: batched quads
    // are drawn with depth).
    for (int i = 0; i < GameModes::kItems; ++i)
        DrawItem(g, i, i == m_nFocus || m_nTouchedItem == i);
    for (int i = 0; i < GameModes::kItems; ++i)
        DrawLabel(g, i);
    DrawProgress(g);
}

void RegisterGameModeMenus() {
    MenuMakers::Set(11, MakeMenu<CGameModeMenu>);
    MenuMakers::Set(15, MakeMenu<CMatchSettingsMenu>);
    MenuMakers::Set(16, MakeMenu<CCupTeamSelectionMenu>);
    MenuMakers::Set(50, MakeMenu<CRematchMenu>);
}
