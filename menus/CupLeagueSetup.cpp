// The competition settings (125) and the manual groups (17): the settings of a new or running cup,
// league or career, and the group slots of a new cup filled team by team.
#include "menus/CupLeagueMenus.h"

#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/MatchRuler.h"
#include "data/TeamMatrix.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/image/GLImage.h"
#include "engine/math/Random.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

constexpr int kCupLeagueSetupNewsMenu = 110;
constexpr unsigned kCupLeagueSetupLineColour = kMenuLineColour;
// The shared frame's chevrons (slot 9), pointing left and right: the value arrows of the rows.
constexpr int kLeftChevron = 6, kRightChevron = 7;
// How far down a held arrow is drawn, in screen pixels.
constexpr int kHeldDrop = 10;

// May return null when there is no tournament object, so callers test the pointer before using it.
CTournament* CupLeagueSetupTour() { return CTournament::GetTournament(); }
// Gives -1 when no tournament exists, a value that fails every range test for a cup type below.
int CurType() {
    CTournament* t = CupLeagueSetupTour();
    return t ? t->GetCurTourType() : -1;
}

// Follows host, AI manager and device in turn and gives null as soon as one link is missing.
// Callers must test the result.
NewMatchInfo* SetupRecord(CMenu* m) {
    CAIManager* ai = m->m_pHost ? m->m_pHost->GetAIManager() : nullptr;
    CDevice* device = ai ? ai->GetDevice() : nullptr;
    return device ? &device->GetNewMatchInfo() : nullptr;
}

// Leaves m_color at the line colour, so a caller that paints sprites afterwards has to set white
// again first.
void CupLeagueSetupOutline(CGraphics* g, int x, int y, int w, int h) {
    g->m_color = kCupLeagueSetupLineColour;
    g->DrawRect(x, y, w, h);
}

// The hub of the running competition's type.
int HubOf(int type) { return type == 18 ? 81 : type == 19 ? 95 : 19; }

// The 16 team areas: first team id counted from 1 and team count.
constexpr int kAreas[16][2] = {{1, 36},   {37, 12},  {49, 14},  {63, 12},  {75, 9},   {84, 44},
                               {128, 42}, {170, 42}, {212, 40}, {252, 36}, {288, 16}, {304, 20},
                               {324, 20}, {344, 16}, {360, 18}, {378, 29}};

} // namespace

// ---- CCupLeagueSettingsMenu (125) ----

bool CCupLeagueSettingsMenu::IsBeforeGameSetting() const {
    // Judged by the menu the player came from. OnEnter stores the answer in m_bBeforeGame, and the
    // stored flag survives a visit to the news overlay, after which m_previousMenu is 110 and this
    // test would give false.
    const int p = m_pFactory->m_previousMenu;
    return p == 13 || p == 14 || p == 16 || p == 17 || p == 86 || p == 88;
}

// Cup types 0 to 2 offer manual groups. The lower bound also rejects the -1 that CurType gives
// without a tournament.
bool CCupLeagueSettingsMenu::IsManualCup() {
    const int type = CurType();
    return type >= 0 && type < 3;
}

// Rebuilds the rows from the ruler, the tournament and the host's options, except on return from
// the news overlay. The ball sprite is fetched before that early return, so the icon is there on
// both paths.
void CCupLeagueSettingsMenu::OnEnter() {
    CMenu::OnEnter();
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_BALL))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\Interface_Ball", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_BALL);
    // Back from the news overlay everything stays; the ball is shown as an icon only, so there is no
    // ball model to load again.
    if (m_pFactory->m_previousMenu == kCupLeagueSetupNewsMenu)
        return;
    CTournament* t = CupLeagueSetupTour();
    IMatchRuler* ruler = CTournament::GetCurTournament();
    m_bBeforeGame = IsBeforeGameSetting();
    m_taps.Clear();
    m_iRowCount = 4;
    // The rows are a working copy of kItems because TapRelease may raise the number of choices in
    // row 0. Copying again on each full entry puts the original counts back.
    std::copy(&kItems[0][0], &kItems[0][0] + kRows * 2, &m_rows[0][0]);
    std::fill(std::begin(m_iValue), std::end(m_iValue), 0);
    if (ruler) {
        m_iValue[0] = ruler->GetTimeType();
        m_iValue[1] = ruler->GetDifficult();
    }
    NewMatchInfo* info = SetupRecord(this);
    // With weather 2 the ball is fixed at 16 and the match record's ball type is cleared, whatever
    // the tournament holds.
    if (info && info->weather == 2) {
        info->ballType = 0;
        m_iValue[2] = 16;
    } else {
        // The mask strips bit 0x40, which GoNext may add to the stored ball: 77 (0x4D) becomes 13
        // again. Without it a flagged ball would fail the range check below and lose the player's
        // choice.
        m_iValue[2] = (t ? t->GetBallType() : 13) & 0x3F;
    }
    if (m_iValue[2] >= kBalls)
        m_iValue[2] = 13;
    // In a running competition the time and difficulty rows are locked. Before a game the host is
    // handed both values to fill in, and a cup that allows manual groups gets a fifth row.
    if (!m_bBeforeGame) {
        m_bFirstRowsEditable = false;
    } else {
        m_pHost->GetMatchOptions(&m_iValue[0], &m_iValue[1]);
        if (IsManualCup())
            m_iRowCount = 5;
        m_bFirstRowsEditable = true;
        // The type's settings as last saved (a type never saved turns its auto-save on).
        if (t && ruler)
            t->LoadMatchRuler(true);
    }
    // Runs after both the ruler and the host have supplied values, so neither source can leave an
    // index outside the row's list of choices. A bad value falls back to the first choice.
    for (int row = 0; row < 2; ++row)
        if (m_iValue[row] < 0 || m_iValue[row] >= m_rows[row][1])
            m_iValue[row] = 0;
    // Read only now because LoadMatchRuler above can change the auto-save setting.
    m_iValue[3] = ruler && ruler->GetAutoSave() ? 1 : 0;
    m_bBallScreen = false;
    isballScreen = false;
    m_iBallAnim = 0;
    // Has to follow the choice between four and five rows, or the manual groups row would not be
    // counted.
    m_nItemCount = m_iRowCount;
    m_nTouchList = 0;
    m_bShowBack = m_bShowNext = true;
    SetupBackground();
}

// Releases the sprite that OnEnter loaded and clears isballScreen, so leaving with the picker open
// does not leave that flag set.
void CCupLeagueSettingsMenu::OnExit() {
    m_pFactory->ReleaseMenuSprite(MENU_SPRITE_BALL);
    isballScreen = false;
}

// Serves two lists. With the picker open the base class moves the focus over the balls and the
// choice follows it, with a sound only if the ball changed. Otherwise the focus goes down one row
// and stops at the last one without wrapping.
void CCupLeagueSettingsMenu::OnItemMoveDown() {
    if (m_bBallScreen) {
        const int before = m_iValue[2];
        CMenu::OnItemMoveDown();
        // Down from the last ball leaves the picker without a focus: the ball chosen stays.
        if (m_nFocus >= 0 && m_nFocus < kBalls)
            m_iValue[2] = m_nFocus;
        if (m_iValue[2] != before)
            m_pFactory->PlaySFX(373);
        return;
    }
    if (m_nFocus < m_iRowCount - 1)
        ++m_nFocus;
    m_pFactory->PlaySFX(373);
}

// Turns the menu's focus from rows into balls: item count, touch list and focus all change
// together, and the focus starts on the current ball. OnItemPageUp undoes each of these, so a
// change here needs its counterpart there.
void CCupLeagueSettingsMenu::OpenBallPicker() {
    m_bBallScreen = true;
    isballScreen = true;
    m_nTouchList = 1;
    m_nItemCount = kBalls;
    m_nFocus = m_iValue[2];
    m_iBallAnim = 0;
    m_bShowBack = m_bShowNext = false;
    m_pFactory->PlaySFX(374);
}

// Changes the focused row's value by delta, wrapping at both ends. Row 2 has no value to step and
// opens the picker instead, and locked rows return before any sound.
void CCupLeagueSettingsMenu::Step(int delta) {
    // The open picker's focus is a ball, not a row: left and right do nothing there.
    if (m_bBallScreen)
        return;
    const int row = m_nFocus;
    if (row < 0 || row >= m_iRowCount)
        return;
    if (row < 2 && !m_bFirstRowsEditable)
        return;
    m_pFactory->PlaySFX(373);
    if (row == 2) {
        OpenBallPicker();
        return;
    }
    const int count = m_rows[row][1];
    // The second modulo is needed because % keeps the sign in C++. With 3 choices, value 0 and
    // delta -1: -1 % 3 is -1, plus 3 is 2, so the last choice follows the first.
    m_iValue[row] = ((m_iValue[row] + delta) % count + count) % count;
}

void CCupLeagueSettingsMenu::OnItemPageUp() {
    // Closing waits until the opening animation has passed step 16. The counter is then set to 16
    // so that DrawItems can run the same animation backwards, and the focus returns to the ball
    // row.
    if (m_bBallScreen && m_iBallAnim > 16) {
        m_bBallScreen = false;
        isballScreen = false;
        m_nTouchList = 0;
        m_nItemCount = m_iRowCount;
        m_nFocus = 2;
        m_iBallAnim = 16;
        m_bShowBack = m_bShowNext = true;
    }
    m_pFactory->PlaySFX(374);
}

// Once AddTap reports success and the competition type is 18, row 0 gains a fifth choice and is
// set to it. Its index 4 has its own text in DrawItem.
void CCupLeagueSettingsMenu::TapRelease(int x, int y) {
    if (m_taps.AddTap(x, y, kCupCheatCorner) && CurType() == 18) {
        m_rows[0][1] = 5;
        m_iValue[0] = 4;
    }
}

void CCupLeagueSettingsMenu::UpdateTouchpad() {
    CMenu::UpdateTouchpad();
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    // Acts on the release alone: the pointer was down in the last state and is up now.
    if (!down && wasDown)
        TapRelease(x, y);
}

// Writes the rows into the ruler, saves them and then picks the next menu. Before a game the route
// depends on the factory's mode and the manual groups row; in a running competition it leads back
// to menu 5 or to the hub.
void CCupLeagueSettingsMenu::GoNext() {
    // The picker hides the command bar; a confirmation while it is open only closes it, so the back
    // key (ignored while it is open) never stays dead.
    if (m_bBallScreen) {
        // 17 is the smallest count that passes the test in OnItemPageUp, so the picker closes even
        // if it is still opening.
        m_iBallAnim = 17;
        OnItemPageUp();
        return;
    }
    m_pFactory->PlaySFX(374);
    CTournament* t = CupLeagueSetupTour();
    IMatchRuler* ruler = CTournament::GetCurTournament();
    NewMatchInfo* info = SetupRecord(this);
    const int ball = m_iValue[2];
    if (ruler) {
        ruler->SetTimeType(m_iValue[0]);
        ruler->SetDifficult(m_iValue[1]);
        // The comparison must come before SetBallType replaces the old value. A ball equal to the
        // stored one gets bit 0x40, so 13 chosen over 13 is written as 77, while 5 chosen over 13
        // is written as 5.
        const bool same = static_cast<signed char>(ball) == static_cast<signed char>(ruler->GetBallType());
        ruler->SetBallType(static_cast<signed char>(same ? ball | 0x40 : ball));
        ruler->SetAutoSave(m_iValue[3] != 0);
    }
    // Saving comes before the branch below sets the ball again with bit 0x40, so the save is made
    // with the value written just above.
    if (t && ruler)
        t->SaveMatchRuler(m_bBeforeGame);
    const int type = CurType();
    if (m_bBeforeGame) {
        if (ruler)
            ruler->SetBallType(static_cast<signed char>(ball | 0x40));
        // The match record takes the time and difficulty here as well, and only before a game; in
        // a running competition these two rows are locked.
        if (info) {
            info->timeType = m_iValue[0];
            info->difficulty = m_iValue[1];
        }
        const int mode = m_pFactory->m_nMode;
        if (mode == 13) {
            m_pFactory->ChangeMenu(86, 0);
        } else if (mode == 19) {
            m_pFactory->ChangeMenu(88, 0);
        } else if (IsManualCup() && m_iValue[4] == 1) {
            m_pFactory->m_nMode = 8;
            m_pFactory->ChangeMenu(17, 0);
        } else {
            m_pFactory->m_nMode = 7;
            m_pFactory->ChangeMenu(16, 0);
        }
        return;
    }
    // Entered from menu 5, the settings return there without the SaveSetting call that precedes
    // the return to a hub.
    if (m_pFactory->m_previousMenu == 5) {
        m_pFactory->ChangeMenu(5, 0);
        return;
    }
    if (t)
        t->SaveSetting();
    m_pFactory->ChangeMenu(HubOf(type), 0);
}

// Changes to the rows live in m_iValue until GoNext copies them to the ruler, so going back drops
// them.
void CCupLeagueSettingsMenu::GoBack() {
    if (m_bBeforeGame)
        m_pFactory->ChangeMenu(13, 0);
    else if (m_pFactory->m_previousMenu == 5)
        m_pFactory->ChangeMenu(5, 0);
    else
        m_pFactory->ChangeMenu(HubOf(CurType()), 0);
}

// Draws one row, raised by dy. The picker uses dy to slide the ball row upwards; the normal list
// passes 0.
void CCupLeagueSettingsMenu::DrawItem(CGraphics* g, int row, bool focused, int dy) {
    int px = 0, py = 0;
    m_pFactory->GetReferencePoint(125, 0, px, py);
    const int top = py + SY(45 * row) - dy;
    g->m_color = 0xFFFFFFFFu;
    ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE);
    if (ui) {
        ui->PaintFrame(g, 19, px, top, 0, 0, 0);
        // The focused row lit across its label and its plate, its label white on the gold.
        if (focused) {
            g->m_color = kMenuLitRowColour;
            g->FillRect(px, top, ui->GetFrameWidth(19), ui->GetFrameHeight(19));
            g->m_color = 0xFFFFFFFFu;
        }
    }
    const int labelY = top + (m_pHost->GetLanguageIndex() >= 6 ? 29 : 24);
    if (CFont* f = m_pFonts[3]) {
        f->SetFontColor(focused ? 0 : 5);
        f->DrawString(g, kStrings[m_rows[row][0]], px + SX(16), labelY, 20);
        if (row != 2) {
            f->SetFontColor(0);
            const int v = m_iValue[row];
            // A row's entry in kStrings is its label, and the texts of its values follow directly,
            // so value 2 is three places after the label. The added choice 4 of row 0 lies outside
            // that run and uses text 256.
            const int text = row == 0 && v == 4 ? 256 : kStrings[m_rows[row][0] + 1 + v];
            f->DrawString(g, text, px + 620, labelY, 17);
        }
    }
    const int held = HeldArrow(row);
    if (row == 2) {
        if (ASprite* balls = m_pFactory->GetMenuSprite(MENU_SPRITE_BALL)) {
            g->m_color = 0xFFFFFFFFu; // the ball in its own colours, not the label's
            // The row shows the small ball from frames 17 onwards; the picker draws the same ball
            // from frame 0 onwards.
            const int bx = px + 600, by = top + 14;
            if (held >= 0) {
                // Held: half as large again about its corner, a little up and left.
                g->BeginScale(1.5f, 1.5f, bx - 5, by - 5);
                balls->PaintFrame(g, 17 + m_iValue[2], bx - 5, by - 5, 0, 0, 0);
                g->EndScale();
            } else {
                balls->PaintFrame(g, 17 + m_iValue[2], bx, by, 0, 0, 0);
            }
        }
    }
    // Locked rows get no arrows, which shows the player that they cannot be changed.
    if (row < 2 && !m_bBeforeGame)
        return;
    // The value's arrows are the shared frame's chevrons (left one right of its point, right one left of
    // its point), centred on the row's plate over the row's arrow boxes. The one held moves in towards
    // the value and down, and blinks (animations 2 and 3 play the chevrons on and off).
    if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG)) {
        const int mid = top + (ui ? ui->GetFrameHeight(19) : SY(34)) / 2;
        if (held == 0)
            bg->PaintAndUpdateCurrentAnimation(g, 2, px + 630 - SX(85), mid + kHeldDrop, 0, 0, 0);
        else
            bg->PaintFrame(g, kLeftChevron, px + 630 - SX(100), mid, 0, 0, 0);
        if (held == 1)
            bg->PaintAndUpdateCurrentAnimation(g, 3, px + 605 + SX(85), mid + kHeldDrop, 0, 0, 0);
        else
            bg->PaintFrame(g, kRightChevron, px + 605 + SX(100), mid, 0, 0, 0);
    }
}

// Gives 0 for the left arrow, 1 for the right and -1 for none, from region kinds 1 and 2. Bit i of
// the touch mask stands for region i of list 0, so the loop stops at 32, the width of the mask
// being shifted.
int CCupLeagueSettingsMenu::HeldArrow(int row) const {
    if (m_bBallScreen || m_nTouchList != 0 || m_nTouchedMask == 0)
        return -1;
    const TouchList list = m_pFactory->GetTouchList(125, 0);
    for (int i = 0; i < list.count && i < 32; ++i) {
        const TouchRegion& r = list.regions[i];
        if ((m_nTouchedMask >> i & 1u) && r.id == row && (r.kind == 1 || r.kind == 2))
            return r.kind - 1;
    }
    return -1;
}

void CCupLeagueSettingsMenu::DrawBallPicker(CGraphics* g) {
    // The counter drives two phases of eight steps. Up to 8 the ball row slides up, from 8 to 16
    // the panel unrolls below it. At 4 the row has risen SY(55); at 12 the panel is SY(97) high,
    // as 4 * 195 / 8 rounds down.
    const int t = std::min(m_iBallAnim, 16);
    DrawItem(g, 2, true, SY(110 * std::min(t, 8) / 8));
    if (t >= 8) {
        const int h = SY((t - 8) * 195 / 8);
        g->m_color = 0x80000000u;
        // At step 8 the panel height is still 0, so the limit keeps the filled height from
        // becoming -1.
        g->FillRect(SX(47), SY(81), SX(394), std::max(0, h - 1));
        CupLeagueSetupOutline(g, SX(46), SY(80), SX(395), h);
        CupLeagueSetupOutline(g, SX(10), SY(40), SX(460), SY(245));
    }
    // The balls appear once the panel is fully open. Closing clears m_bBallScreen first, so they
    // vanish before the panel rolls up.
    if (!m_bBallScreen || m_iBallAnim <= 16)
        return;
    ASprite* balls = m_pFactory->GetMenuSprite(MENU_SPRITE_BALL);
    if (!balls)
        return;
    const int top = static_cast<int>(95 * SCALE_LEVEL_BG_X) - 40;
    const int pitch = static_cast<int>(15 * SCALE_LEVEL_BG_Y) + balls->GetFrameHeight(0);
    const int centre = static_cast<int>(static_cast<float>(GL_VIEWPORT_WIDTH) / SCALE_LEVEL_X) / 2;
    g->m_color = 0xFFFFFFFFu;
    for (int i = 0; i < kBalls; ++i) {
        // Six balls to a line, starting three pitches left of the centre. Ball 7 is in column 1 of
        // the second line: x is centre - 2 * pitch + 5 and y is top + pitch.
        const int x = centre + (i % 6 - 3) * pitch + 5;
        const int y = top + (i / 6) * pitch;
        // The focus frame is painted first so that the ball lies on top of it.
        if (i == m_nFocus)
            balls->PaintFrame(g, 36, x - 5, y - 5, 0, 0, 0);
        balls->PaintFrame(g, i, x, y, 0, 0, 0);
    }
    balls->PaintFrame(g, 34, SX(382), top + SY(145), 0, 0, 0);
}

// The animation advances once per draw, up while the picker is open and down after it closes. The
// counter has no upper stop here; DrawBallPicker limits it to 16. The full list returns when it
// falls below 2.
void CCupLeagueSettingsMenu::DrawItems(CGraphics* g) {
    if (m_bBallScreen) {
        ++m_iBallAnim;
        DrawBallPicker(g);
        return;
    }
    if (m_iBallAnim > 0)
        --m_iBallAnim;
    if (m_iBallAnim >= 2) {
        DrawBallPicker(g);
        return;
    }
    for (int row = 0; row < m_iRowCount; ++row)
        DrawItem(g, row, row == m_nFocus, 0);
}

// ---- CManualGroupMenu (17) ----

CManualGroupMenu::~CManualGroupMenu() { delete m_pFlagShadow; }

int CManualGroupMenu::Load() { return 1; }

// The grid decides the position when it exists, and the shared cursor record is a copy of it,
// counted from 0. Without a grid the record keeps what the move methods wrote and only its team is
// worked out.
void CManualGroupMenu::ReadCursor() {
    CMenuFactory::STeamInfoRecord& cursor = m_pFactory->m_teamInfo[2];
    CTeamMatrix* grid = CTeamMatrix::GetInstance();
    if (grid) {
        cursor.area = grid->GetCurRow() - 1;
        cursor.index = grid->GetCurCol() - 1;
    }
    cursor.team = CursorTeam();
}

int CManualGroupMenu::CursorTeam() const {
    if (CTeamMatrix* grid = CTeamMatrix::GetInstance())
        return grid->GetCurTeam();
    const CMenuFactory::STeamInfoRecord& cursor = m_pFactory->m_teamInfo[2];
    const int area = std::clamp(cursor.area, 0, 15);
    // The index may be negative or past the end, so it is wrapped into the area. The table counts
    // ids from 1, hence the final -1: area 1 with index -1 gives 37 + 11 - 1 = 47.
    return kAreas[area][0] + ((cursor.index % kAreas[area][1]) + kAreas[area][1]) % kAreas[area][1] - 1;
}

// Starts an empty draw on each entry: the cup type sets the number of groups, the range of areas
// and the pool of teams, and then the grid is built for that type.
void CManualGroupMenu::OnEnter() {
    CMenu::OnEnter();
    if (!m_pFlagShadow) {
        m_pFlagShadow = CGLImage::CreateImage("FlagShadow.gtx");
        // An image object that holds no picture is deleted and the pointer cleared, so the next
        // entry tries again.
        if (m_pFlagShadow && m_pFlagShadow->IsNull()) {
            delete m_pFlagShadow;
            m_pFlagShadow = nullptr;
        }
    }
    m_slots.clear();
    m_chosen.clear();
    m_pool.clear();
    m_nFocus = 0;
    m_nItemCount = 5;
    m_nNextLabel = 1;
    m_iSlotFocus = 0;
    m_userTeam = kEmpty;
    m_bTracking = m_bFling = false;
    m_iOffset = m_iLatch = 0;
    int type = CurType();
    if (type < 0 || type > 2) {
        appDebugLog("Menus", "manual groups opened outside a cup that offers them: cup type 0 is used");
        type = 0;
    }
    // Four slots per group: type 2 has 4 groups and 16 slots, the other types 8 groups and 32
    // slots.
    m_iGroupCount = type == 2 ? 4 : 8;
    m_iFirstArea = type == 1 ? 5 : 0;
    m_iAreaCount = type == 0 ? 4 : type == 1 ? 9 : 1;
    m_slots.assign(static_cast<size_t>(m_iGroupCount * 4), kEmpty);
    // The pool holds the ids, counted from 0, that RandomAll may draw. For type 0 these are 0 to
    // 73, the same teams as areas 0 to 3 of the table, whose last number is 74 counted from 1.
    if (type == 0) {
        for (uint16_t id = 0; id <= 73; ++id)
            m_pool.insert(id);
    } else if (type == 1) {
        for (uint16_t id = 83; id <= 405; ++id)
            if (!(id >= 303 && id <= 342) && id != 345 && id != 352 && id != 359 && id != 364)
                m_pool.insert(id);
    } else {
        for (uint16_t id = 0; id <= 35; ++id)
            m_pool.insert(id);
    }
    // The grid is one shared instance, so any earlier one is destroyed before it is built for this
    // cup type. OnExit destroys it again.
    CTeamMatrix::Destory();
    CTeamMatrix::Initialize(type, false);
    if (CTeamMatrix* grid = CTeamMatrix::GetInstance()) {
        grid->SetCurRow(0);
        grid->SetCurCol(0);
    }
    // Set before ReadCursor, which relies on this record to find the team when there is no grid.
    m_pFactory->m_teamInfo[2].area = m_iFirstArea;
    m_pFactory->m_teamInfo[2].index = 0;
    ReadCursor();
    m_iGroupPage = 0;
    m_pFactory->LoadFlags();
}

void CManualGroupMenu::OnExit() {
    delete m_pFlagShadow;
    m_pFlagShadow = nullptr;
    CTeamMatrix::Destory();
}

bool CManualGroupMenu::IsAllTeamSelect() const {
    return std::find(m_slots.begin(), m_slots.end(), kEmpty) == m_slots.end();
}

// Fewer than two slots also count as nothing selected, so GoBack then leaves the menu.
bool CManualGroupMenu::IsAllTeamUnSelect() const {
    return m_slots.size() < 2 || std::all_of(m_slots.begin(), m_slots.end(), [](uint16_t s) { return s == kEmpty; });
}

// Fills the empty slots with teams from the pool that are not yet chosen and leaves the player's
// own picks alone. set_difference needs both inputs in ascending order.
void CManualGroupMenu::RandomAll() {
    std::set<uint16_t> candidates;
    std::set_difference(m_pool.begin(), m_pool.end(), m_chosen.begin(), m_chosen.end(),
                        std::inserter(candidates, candidates.end()));
    // Noted before the loop, because the loop makes the first team drawn the user's team.
    const bool noUser = m_userTeam == kEmpty;
    for (uint16_t& slot : m_slots) {
        if (slot != kEmpty)
            continue;
        const int r = Math::Random(static_cast<int>(candidates.size()) - 1);
        uint16_t team = 0;
        if (r >= 0 && r < static_cast<int>(candidates.size()))
            team = *std::next(candidates.begin(), r);
        slot = team;
        if (m_userTeam == kEmpty)
            m_userTeam = team;
        m_chosen.insert(team);
        candidates.erase(team);
    }
    // No user team beforehand means that no slot was filled by hand, so all slots may be shuffled;
    // otherwise the drawn user team would stay in the first slot. Each pass swaps slot i - 1 with
    // one at or before it: for i = 4, slot 3 with one of 0 to 3.
    if (noUser)
        for (size_t i = 2; i <= m_slots.size(); ++i)
            std::swap(m_slots[i - 1], m_slots[static_cast<size_t>(std::rand()) % i]);
}

// Focus 0 to 3 is a slot of the shown group and is remembered in m_iSlotFocus. Focus 4 is the
// random button, which fills the rest and sets label 2, so that GoNext starts the cup.
void CManualGroupMenu::OnItemMoveDown() {
    CMenu::OnItemMoveDown();
    if (m_nFocus == 4) {
        RandomAll();
        m_nNextLabel = 2;
        m_nPressedCommand = kCommandNext;
    } else if (m_nFocus >= 0 && m_nFocus < 4) {
        m_iSlotFocus = m_nFocus;
    }
}

void CManualGroupMenu::OnItemPageDown() { m_iGroupPage = (m_iGroupPage + 1) % m_iGroupCount; }

// Adding the group count first avoids a negative result: from page 0 of 8 it goes to (0 + 7) % 8 =
// 7.
void CManualGroupMenu::OnItemPageUp() { m_iGroupPage = (m_iGroupPage + m_iGroupCount - 1) % m_iGroupCount; }

void CManualGroupMenu::OnItemMoveLeft() {
    m_pFactory->PlaySFX(373);
    CMenuFactory::STeamInfoRecord& cursor = m_pFactory->m_teamInfo[2];
    // Wraps within the areas of this cup type. For type 1, with nine areas from 5, area 13 goes to
    // 5 + 18 % 9 = 5. ReadCursor then replaces it with the grid's row if there is a grid.
    cursor.area = m_iFirstArea + (cursor.area - m_iFirstArea + 1 + m_iAreaCount) % m_iAreaCount;
    if (CTeamMatrix* grid = CTeamMatrix::GetInstance())
        grid->IncRow();
    ReadCursor();
}

void CManualGroupMenu::OnItemMoveRight() {
    m_pFactory->PlaySFX(373);
    CMenuFactory::STeamInfoRecord& cursor = m_pFactory->m_teamInfo[2];
    // The added multiple of the count keeps the left side of % positive: from area 5 of type 1 it
    // is 17 % 9 = 8, which gives area 13.
    cursor.area = m_iFirstArea + (cursor.area - m_iFirstArea - 1 + 2 * m_iAreaCount) % m_iAreaCount;
    if (CTeamMatrix* grid = CTeamMatrix::GetInstance())
        grid->DecRow();
    ReadCursor();
}

// Goes to the next team of the area. Without a grid the index simply grows, and CursorTeam wraps
// it.
void CManualGroupMenu::OnMoveUp() {
    m_pFactory->PlaySFX(373);
    if (CTeamMatrix* grid = CTeamMatrix::GetInstance())
        grid->IncCol();
    else
        ++m_pFactory->m_teamInfo[2].index;
    ReadCursor();
}

void CManualGroupMenu::OnMoveDown() {
    m_pFactory->PlaySFX(373);
    if (CTeamMatrix* grid = CTeamMatrix::GetInstance())
        grid->DecCol();
    else
        --m_pFactory->m_teamInfo[2].index;
    ReadCursor();
}

// Has two jobs. With all slots filled and label 2 it starts the tournament; otherwise it puts the
// team under the cursor into the focused slot of the shown group.
void CManualGroupMenu::GoNext() {
    if (IsAllTeamSelect() && m_nNextLabel == 2) {
        if (CTournament* t = CupLeagueSetupTour())
            t->InitTournament(m_slots, m_userTeam);
        m_pFactory->ChangeMenu(19, 0);
        return;
    }
    m_nPressedCommand = kCommandNone;
    // kEmpty marks a free slot, so an id at or above it cannot be stored as a team.
    const int t = CursorTeam();
    if (t < 0 || t >= kEmpty)
        return;
    const uint16_t team = static_cast<uint16_t>(t);
    // A team that already has a slot is ignored, which keeps the player's picks free of
    // duplicates.
    if (m_chosen.count(team))
        return;
    uint16_t& slot = m_slots[static_cast<size_t>(m_iGroupPage * 4 + m_iSlotFocus)];
    // The first team placed becomes the user's, and replacing the user's team passes the role to
    // the new one. This has to be tested while the slot still holds the old team.
    if (m_userTeam == kEmpty || m_userTeam == slot)
        m_userTeam = team;
    // The team being replaced is released so that it can be chosen again.
    if (slot != kEmpty)
        m_chosen.erase(slot);
    m_chosen.insert(team);
    slot = team;
    if (IsAllTeamSelect()) {
        m_nNextLabel = 2;
        m_nPressedCommand = kCommandNext;
    }
}

// Steps back in stages: with no team placed it leaves for the settings, with label 2 it returns to
// editing and keeps the teams, and otherwise it empties all slots and forgets the user's team.
void CManualGroupMenu::GoBack() {
    if (IsAllTeamUnSelect()) {
        CTournament* t = CupLeagueSetupTour();
        m_pFactory->m_nMode = t && t->IsLeague() ? 1 : 0;
        m_pFactory->ChangeMenu(125, 0);
        return;
    }
    m_nPressedCommand = kCommandNone;
    if (m_nNextLabel == 2) {
        m_nNextLabel = 1;
        return;
    }
    std::fill(m_slots.begin(), m_slots.end(), kEmpty);
    m_chosen.clear();
    m_userTeam = kEmpty;
    m_nNextLabel = 1;
}

void CManualGroupMenu::Update() {
    CMenu::Update();
    if (m_bFling)
        StepFling();
}

void CManualGroupMenu::UpdateTouchpad() {
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    if (down && !wasDown) {
        CTeamMatrix* grid = CTeamMatrix::GetInstance();
        // DrawItems uses the same rule for the number of columns. The two must agree, or a touch
        // would select a different flag from the one drawn there.
        const int columns = grid && grid->GetColCount() >= 22 ? 8 : 7;
        const int width = static_cast<int>(static_cast<float>(GL_VIEWPORT_WIDTH) / SCALE_LEVEL_BG_X);
        int cell = 0;
        if (grid && m_pFactory->UpdateTouchFlagPageGroup(SX(x) - (width - 762) / 2, SY(y) - 384, cell, columns) == 5) {
            grid->SetCurCol(cell);
            ReadCursor();
        }
        m_bTracking = true;
        // The start point stays fixed for the fling test on release, while the anchor moves along
        // during a drag.
        m_iAnchorX = m_iStartX = x;
        m_iAnchorY = m_iStartY = y;
        m_iTouchFrames = 0;
    }
    if (!BaseTouchpadKeepsMenu())
        return;
    if (down && wasDown && m_bTracking)
        TouchHeld(x, y, true);
    else if (!down && wasDown && m_bTracking)
        TouchRelease(x, y);
}

// Two zones react. The strip at the top steps through teams sideways, and the left edge steps
// through areas up and down. Elsewhere the offset stays as it was.
void CManualGroupMenu::TouchHeld(int x, int y, bool moved) {
    ++m_iTouchFrames;
    if (!moved)
        return;
    if (x >= 100 && x < 480 && y >= 30 && y <= 109) {
        m_bHorizontal = true;
        int h = x - m_iAnchorX;
        if (std::abs(x - 290) > 20)
            h += (x - 310) / 150;
        // After a long drag the anchor is moved to 9 units behind the finger, just under the step
        // threshold. With the anchor at 200 and x at 283, the distance 83 becomes 9 and the next
        // step can begin.
        if (h > 82 || h < -82) {
            m_iAnchorX = h > 0 ? x - 9 : x + 9;
            m_iLatch = 0;
            h = x - m_iAnchorX;
        }
        // The latch allows one step per crossing of the threshold. Bringing the finger back to
        // within 10 units of the anchor reverses that step.
        if (m_iLatch == 0 && h >= 11) {
            OnMoveDown();
            m_iLatch = 1;
        } else if (m_iLatch == 0 && h < -10) {
            OnMoveUp();
            m_iLatch = -1;
        } else if (m_iLatch != 0 && h >= -10 && h <= 10) {
            if (m_iLatch > 0)
                OnMoveUp();
            else
                OnMoveDown();
            m_iLatch = 0;
        }
        // Once a step is made, the offset is measured from the new team's place, one pitch of 72
        // away: a drag of 11 gives -61 and reaches 0 at 72.
        m_iOffset = m_iLatch > 0 ? h - 72 : m_iLatch < 0 ? h + 72 : h;
    } else if (x >= 0 && x <= 99 && y >= 30 && y <= 300) {
        m_bHorizontal = false;
        // Tests the offset left by the previous call. After a step the anchor is set 22 units away
        // on the other side, so an offset of -23 turns into 22 and the drag goes on from there.
        if (m_iOffset < -22) {
            OnItemMoveLeft();
            m_iAnchorY = y - 22;
        } else if (m_iOffset >= 23) {
            OnItemMoveRight();
            m_iAnchorY = y + 22;
        }
        m_iOffset = y - m_iAnchorY;
    }
}

void CManualGroupMenu::TouchRelease(int x, int y) {
    const int moved = m_bHorizontal ? x - m_iStartX : y - m_iStartY;
    // A fling needs fewer than 10 held frames and a long enough move: 150 units sideways or 80 up
    // or down. The offset is cleared below, so the fling starts from 0.
    if (m_iTouchFrames < 10 && std::abs(moved) >= (m_bHorizontal ? 150 : 80)) {
        m_bFling = true;
        m_iFlingDir = moved < 0 ? -1 : 1;
        m_iFlingSteps = 3;
    }
    m_iOffset = 0;
    m_iLatch = 0;
    m_bTracking = false;
}

// Called once per update while a fling runs. It moves the offset, makes one cursor step per full
// pitch and slows as the steps run out. An undisturbed sideways fling takes 8, 8 and 18 updates
// for its three steps, at speeds 9, 9 and 4.
void CManualGroupMenu::StepFling() {
    const int pitch = m_bHorizontal ? 72 : 50;
    if (m_iFlingSteps <= 0 && m_iOffset == 0) {
        m_bFling = false;
        return;
    }
    int speed = m_bHorizontal ? (m_iFlingSteps >= 2 ? 9 : m_iFlingSteps == 1 ? 4 : 1)
                              : (m_iFlingSteps >= 3 ? 10 : m_iFlingSteps >= 1 ? 5 : 1);
    const int next = m_iOffset + speed * m_iFlingDir;
    if (std::abs(next) < pitch) {
        m_iOffset = next;
        return;
    }
    if (m_iFlingSteps <= 0) {
        m_iOffset = 0;
        m_bFling = false;
        return;
    }
    --m_iFlingSteps;
    // Keeps what went beyond the pitch, so the motion continues without a jump.
    m_iOffset = next % pitch;
    // A negative direction calls the same move methods as a drag to the left or upwards in
    // TouchHeld; the two mappings must stay alike.
    const bool forward = m_iFlingDir < 0;
    if (m_bHorizontal)
        forward ? OnMoveUp() : OnMoveDown();
    else
        forward ? OnItemMoveLeft() : OnItemMoveRight();
}

void CManualGroupMenu::DrawItems(CGraphics* g) {
    g->m_color = 0xFFFFFFFFu;
    if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE))
        ui->PaintFrame(g, m_nFocus == 4 ? 2 : 3, SX(345), 0, 0, 0, 0);
    if (CFont* f = m_pFonts[4]) {
        f->SetFontColor(m_nFocus == 4 ? 5 : 0);
        f->DrawString(g, 31, SX(410), SY(10), 17);
    }
    if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG)) {
        bg->PaintAndUpdateCurrentAnimation(g, 2, SX(30), SY(83), 0, 0, 0);
        bg->PaintAndUpdateCurrentAnimation(g, 3, SX(445), SY(83), 0, 0, 0);
    }
    const int lang = m_pHost->GetLanguageIndex();
    if (CFont* f = m_pFonts[3]) {
        CTextLine label;
        f->SetFontColor(5);
        f->DrawString(g, label.Format("%t %c", 101, 'A' + m_iGroupPage), SX(240), SY(lang >= 6 ? 43 : 41), 17);
    }
    for (int i = 0; i < 4; ++i) {
        const int x = SX(99 + 81 * i), y = SY(59);
        const uint16_t team = m_slots[static_cast<size_t>(m_iGroupPage * 4 + i)];
        if (i == m_iSlotFocus) {
            g->m_color = 0xFFFFFFFFu;
            g->DrawRect(x - 4, y - 4, 96, 66);
        } else {
            CupLeagueSetupOutline(g, x, y, 88, 58);
        }
        g->m_color = 0xFFFFFFFFu;
        if (team != kEmpty) {
            m_pFactory->DrawFlag(g, team, x, y);
            m_pFactory->DrawScrollingName(g, CDataBase::GetTeamName(team), SX(121 + 81 * i) - SX(40), SY(93), SX(80),
                                          SY(20), 1, 0xFFFFFFFFu, 1, i % 2 == 1, 0);
        }
        // The counter advances only when the user's team is on the shown page, as the earlier
        // conditions cut the test short. The marker then shows for 10 of every 30 such draws.
        if (team != kEmpty && team == m_userTeam && (m_iBlink++ % 30) <= 9) {
            g->m_color = 0x80000000u;
            g->FillRect(x - 5, y - 4, 98, 66);
            if (CFont* f = m_pFonts[1]) {
                f->SetFontColor(0);
                f->DrawString(g, 1852, SX(121 + 81 * i), SY(70), 17);
            }
        }
    }
    const int width = GL_VIEWPORT_WIDTH;
    CupLeagueSetupOutline(g, (width - SX(461)) / 2, SY(40), SX(461), SY(67));
    g->DrawLine(SX(9), SY(140), SX(470), SY(140));
    if (CTeamMatrix* grid = CTeamMatrix::GetInstance()) {
        const int columns = grid->GetColCount() >= 22 ? 8 : 7;
        g->m_color = 0xFFFFFFFFu;
        m_pFactory->DrawFlagPageGroup(g, grid->GetCurRow() - 1, grid->GetCurCol() - 1, width / 2, SY(160), columns,
                                      true, true, true, m_userTeam, false, false);
    }
    CupLeagueSetupOutline(g, SX(9), SY(115), SX(461), SY(166));
}
