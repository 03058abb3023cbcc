// The squad screens' shared part: reading the side's squad from the match, the row status, the list,
// the player card with its three pages and the ability chart, the formation view, the card slide
// and the drags on the list and the card.
#include "menus/SquadScreen.h"

#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/MatchRuler.h"
#include "data/SquadOperations.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Team.h"
#include "match/TeamData.h"
#include "match/TeamManager.h"
#include "menus/FormationPreview.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/SquadRules.h"
#include "multiplayer/MPM3StatePreMatch.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "menus/MenuUnits.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// Copies one side's squad out of the match and draws it as a scrolling list beside a three-page
// player card or a formation view. What is shown for a list index is found in two steps: the
// factory's squad order gives the squad slot, and the slot picks the record in m_Players.
// LoadSquad has to run before LoadFormation, which uses the team and side it sets. Steps and drags
// move the window and cursor, and Update counts down the timers that flip the view and turn the
// card's page. Derived menus supply the cursor moves, the lit rows and the first pick of a swap.
constexpr int kSquadScreenStateMatch = 3;
// Has the same value as the constant above but is compared with the factory's mode, not the host's
// game state, so the two must not be merged.
constexpr int kSquadScreenModeFromMatch = 3;
constexpr uint32_t kPanelLine = kMenuLineColour;
constexpr uint32_t kPanelFill = 0x70000000u;
constexpr int kNationCount = 74;
// The chart's ability order: the record's skills 5, 0, 4, 3, 2, 1, 7, 6 (up-left first, clockwise).
constexpr int kSquadScreenChartSkills[COctagon::kValues] = {5, 0, 4, 3, 2, 1, 7, 6};
// The card's chart: its size factor and the point Paint2D takes (the centre lies 43 to the right).
constexpr float kSquadScreenChartScale = 1.0f;
// Texts of the build byte.
constexpr int kBuildText[5] = {1324, 1534, 1535, 1536, 1537};

// Converts to the 16.16 fixed point that glTranslatex takes: 1.0 becomes 65536, 20.0 becomes
// 1310720.
GLfixed SquadScreenFixed(float v) { return static_cast<GLfixed>(v * 65536.0f); }

} // namespace

CSquadMenu::CSquadMenu(CMenuFactory* factory) : CMenu(factory) { m_nItemCount = 2; }

// Type 0 counts as a competition, so callers test the result with >= 0 and not for non-zero.
int CSquadMenu::CompetitionType() {
    CTournament* t = CTournament::GetTournament();
    return t && t->IsInTournament() ? t->GetCurTourType() : -1;
}

// Gives null without a host. Teams and Device pass that null on, so their callers need to test
// only the final pointer.
CAIManager* CSquadMenu::AI() const { return m_pHost ? m_pHost->GetAIManager() : nullptr; }
CTeamManager* CSquadMenu::Teams() const {
    CAIManager* ai = AI();
    return ai ? ai->GetTeamManager() : nullptr;
}
CDevice* CSquadMenu::Device() const {
    CAIManager* ai = AI();
    return ai ? ai->GetDevice() : nullptr;
}

bool CSquadMenu::InMatch() const { return m_pFactory->m_nMode == kSquadScreenModeFromMatch; }
// Unlike InMatch, which depends on how the menu was opened, this follows the host's state at the
// moment of the call.
bool CSquadMenu::DuringMatchPlay() const { return m_pHost->GetGameState() == kSquadScreenStateMatch; }

int CSquadMenu::VisibleRows() const { return m_nDisplayMode == 1 ? 9 : 11; }

int CSquadMenu::SlotAt(int i) const {
    if (i < 0 || i >= kSquad)
        return -1;
    // The index and the stored value are both checked, so a bad order entry gives -1 and not a
    // wild slot. The slot can still lie beyond a short squad: with 20 players, slot 25 is
    // returned, so callers compare it with m_nPlayerCount before they read m_Players.
    const int s = m_pFactory->m_nSquadOrder[i];
    return s >= 0 && s < kSquad ? s : -1;
}

int CSquadMenu::CardIndex() const {
    const int i = m_nCursor < 0 ? 10 : m_nListTop + m_nCursor;
    // A squad too short for the row shows its last player: with 8 players and no cursor, row 10
    // becomes 7. An empty squad gives -1, which SlotAt passes on as no slot.
    return i < m_nPlayerCount ? i : m_nPlayerCount - 1;
}

bool CSquadMenu::LoadSquad() {
    CTeamManager* tm = Teams();
    CDevice* device = Device();
    int* order = m_pFactory->m_nSquadOrder;
    // Saved before anything can fail or overwrite it, so m_nSavedOrder holds the order on entry
    // even when false is returned.
    for (int i = 0; i < kSquad; ++i)
        m_nSavedOrder[i] = order[i];
    if (!tm || !device) {
        m_pTeam = nullptr;
        m_nPlayerCount = 0;
        return false;
    }
    // The mask keeps the side at 0 or 1, since it indexes the two-sided arrays of the match
    // information.
    m_nSide = (m_pHost->HasMultiplayer() ? GetTeamIDInCurrentState() : CTRL_TEAM_GAMEPLAY()) & 1;
    m_pTeam = &tm->GetTeam(m_nSide);
    m_nTeamId = m_pTeam->GetTeamDbId();
    m_nPlayerCount = m_pTeam->GetPlayerCount();
    // Clamped to 0-30 because the count bounds the loops over m_Players, which has 30 places.
    m_nPlayerCount = m_nPlayerCount < 0 ? 0 : m_nPlayerCount > kSquad ? kSquad : m_nPlayerCount;
    const NewMatchInfo& info = device->GetNewMatchInfo();
    const bool inMatch = InMatch();
    // All 30 places: the places beyond a short squad keep the rest of the permutation.
    for (int i = 0; i < kSquad; ++i)
        order[i] = inMatch ? m_pTeam->GetLineUpEntry(i).current : info.squad[m_nSide][i].index;
    // Records are stored by squad slot, not by list row, so a later swap changes only the order
    // and these stay where they are.
    for (int i = 0; i < m_nPlayerCount; ++i)
        m_Players[i] = m_pTeam->GetSquadRecord(i);
    // With a duplicate, one player would stand on two rows and another on none. The fallback lists
    // slot i at row i, and the load still counts as successful.
    if (!SquadRules::IsPermutation(order, kSquad)) {
        appDebugLog("Menus", "squad order is no permutation of 0-29; reset");
        for (int i = 0; i < kSquad; ++i)
            order[i] = i;
    }
    return true;
}

void CSquadMenu::LoadFormation() {
    // Cleared first, so an early return leaves no flags from an earlier formation for the list to
    // label its rows with.
    for (int& f : m_nSlotPosFlags)
        f = 0;
    CDevice* device = Device();
    if (!device || !m_pTeam)
        return;
    int formation = device->GetNewMatchInfo().formation[m_nSide];
    // Inside a competition the strategy item's first value replaces the set-up's formation, but
    // only within 0 to kFormationMax. A missing item or a value out of range keeps the set-up's.
    if (CompetitionType() >= 0)
        if (int32_t* item = GetCurrentStrategyItem())
            if (item[0] >= 0 && item[0] <= NewMatchInfo::kFormationMax)
                formation = item[0];
    if (m_pFormationPreview) {
        m_pFormationPreview->SetControlTeam(m_pTeam);
        m_pFormationPreview->SelectFormation(formation);
    }
    // Done even without a preview, because the player list needs these flags for the position
    // labels of its first 11 rows.
    CTeamManager::GetPlyDetailPosFlagFromTeamFormation(m_nSlotPosFlags, device->GetFormationTable().Get(formation));
}

bool CSquadMenu::IsPlayerInjured(int i) const {
    const int s = SlotAt(i);
    // Read from the team both in and out of a match, unlike the cards, which come from the
    // competition's record outside a match.
    return m_pTeam && s >= 0 && s < m_nPlayerCount && m_pTeam->IsInjured(s);
}

// The competition's card record of a squad slot; null outside a competition, in the online ladder
// (type 17) and for a slot the record does not hold.
const PlayerCardsInjuryInfo* CSquadMenu::CompetitionCards(int slot) const {
    const int type = CompetitionType();
    IMatchRuler* ruler = type >= 0 && type != 17 ? CTournament::GetCurTournament() : nullptr;
    if (!ruler || slot < 0)
        return nullptr;
    const auto& cards = ruler->GetMyPlayerCardsInjurInfo();
    // The slot is compared with the record's size because the ruler may hold fewer entries than
    // the squad has places.
    return static_cast<size_t>(slot) < cards.size() ? &cards[static_cast<size_t>(slot)] : nullptr;
}

bool CSquadMenu::IsPlayerYellowed(int i) const {
    const int s = SlotAt(i);
    if (!m_pTeam || s < 0 || s >= m_nPlayerCount)
        return false;
    if (InMatch())
        return m_pTeam->GetYellowCards(s) == 1;
    const PlayerCardsInjuryInfo* cards = CompetitionCards(s);
    return cards && cards->yellow != 0;
}

bool CSquadMenu::IsPlayerReded(int i) const {
    const int s = SlotAt(i);
    if (!m_pTeam || s < 0 || s >= m_nPlayerCount)
        return false;
    if (InMatch())
        return m_pTeam->IsSentOff(s);
    const PlayerCardsInjuryInfo* cards = CompetitionCards(s);
    return cards && cards->red != 0;
}

// Returns the condition as a percentage from 1 to 100 and writes the morale, 0 to 4, through the
// pointer. Without any data the player gets 100 and the middle morale 2.
int CSquadMenu::Condition(int i, int* morale) const {
    const int s = SlotAt(i);
    *morale = 2;
    if (s < 0)
        return 100;
    if (CDevice* device = Device()) {
        const NewMatchInfo& info = device->GetNewMatchInfo();
        // The set-up's entries stand in list order and not by slot, so the player's entry is found
        // by comparing its index with the slot.
        for (int k = 0; k < kSquad; ++k)
            if (info.squad[m_nSide][k].index == s)
                *morale = info.squad[m_nSide][k].condition;
    }
    int condition = 100;
    if (CompetitionType() >= 0)
        if (IMatchRuler* ruler = CTournament::GetCurTournament()) {
            // A competition's record overrides the set-up's morale. It lowers the condition only
            // outside a match: a reserved1 of 30 gives 70, while in a match the result stays 100.
            const auto& records = ruler->GetMyMoraleEnergy();
            if (static_cast<size_t>(s) < records.size()) {
                *morale = records[static_cast<size_t>(s)].morale;
                if (!InMatch())
                    condition = 100 - records[static_cast<size_t>(s)].reserved1;
            }
        }
    *morale = *morale < 0 ? 0 : *morale > 4 ? 4 : *morale;
    // The lower bound is 1, so a reserved1 of 100 or more still shows 1%.
    return condition < 1 ? 1 : condition > 100 ? 100 : condition;
}

void CSquadMenu::InitPlayerHexagon() {
    // The values stay zero when the card has no player, so the chart does not keep the previous
    // player's shape.
    int values[COctagon::kValues] = {};
    const int s = SlotAt(CardIndex());
    if (s >= 0 && s < m_nPlayerCount)
        for (int k = 0; k < COctagon::kValues; ++k)
            values[k] = m_Players[s].ability[kSquadScreenChartSkills[k]];
    m_Octagon.Init(values, kSquadScreenChartScale);
}

SquadRules::ListWindow CSquadMenu::ListWindowOf(int skip) const {
    SquadRules::ListWindow w;
    w.top = m_nListTop;
    // A missing cursor enters as row 0, so a step taken without one starts from the first visible
    // row.
    w.cursor = m_nCursor < 0 ? 0 : m_nCursor;
    w.visible = VisibleRows();
    w.count = m_nPlayerCount;
    w.skip = skip;
    return w;
}

void CSquadMenu::SetWindow(const SquadRules::ListWindow& w) {
    m_nListTop = w.top;
    m_nCursor = w.cursor;
    // Scroll offsets and chart belong to the player the card showed before, so both are redone
    // here. Code that changes m_nCursor or m_nListTop directly has to do this itself.
    ResetScrolls();
    InitPlayerHexagon();
}

void CSquadMenu::BringRowIntoView(int row) {
    // A negative row leaves the window and the cursor as they were.
    if (row < 0)
        return;
    const int visible = VisibleRows();
    // With 11 rows visible and the top at 0, row 15 sets the top to 5 and the cursor to 10, the
    // last visible row. A row below 11 that is out of view brings the list back to its start.
    if (row < m_nListTop || row >= m_nListTop + visible)
        m_nListTop = row < visible ? 0 : row - visible + 1;
    m_nCursor = row - m_nListTop;
}

void CSquadMenu::StepCursor(bool down, int skip) {
    SquadRules::ListWindow w = ListWindowOf(skip);
    // The step works on a copy of the window. It is written back even when nothing moved, which
    // restarts the name scrolls, but only a real move is heard.
    if (down ? SquadRules::MoveDown(w) : SquadRules::MoveUp(w))
        m_pFactory->PlaySFX(373);
    SetWindow(w);
}

void CSquadMenu::ResetScrolls() {
    m_nListNameScroll = m_nCardNameScroll = m_nPositionsScroll = m_nSkillScroll = 0;
}

CMPM3State_SubMain* CSquadMenu::SheetState() {
    CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    CMPM3State* state = mp ? mp->GetCurrentState() : nullptr;
    // The cast is unchecked, so it is made only after the state has identified itself as
    // MPM3_SUB_MAIN.
    return state && state->GetState() == MPM3_SUB_MAIN ? static_cast<CMPM3State_SubMain*>(state) : nullptr;
}

void CSquadMenu::Update() {
    CMenu::Update();
    // The timer starts at 10 and drops once per Update, so the view flips on the tenth one.
    // Leaving the formation view reopens the card at page 0.
    if (!m_bViewToggleIdle && --m_nViewToggleTimer <= 0) {
        m_bViewToggleIdle = true;
        m_bFormationView = !m_bFormationView;
        if (!m_bFormationView)
            m_nCardPage = 0;
    }
    if (!m_bSlideIdle && --m_nSlideTimer <= 0) {
        m_bSlideIdle = true;
        // The page changes only when the slide ends, so until then the outgoing page is the one
        // drawn. The calls are virtual, so a derived menu's override runs here too.
        if (m_bSlideRight)
            OnItemMoveRight();
        else
            OnItemMoveLeft();
    }
}

// Adding 2 modulo 3 steps back without going negative: page 0 goes to 2, page 2 to 1.
void CSquadMenu::OnItemMoveLeft() { m_nCardPage = (m_nCardPage + 2) % 3; }
void CSquadMenu::OnItemMoveRight() { m_nCardPage = (m_nCardPage + 1) % 3; }

void CSquadMenu::StartViewToggle() {
    // A press during a running toggle is dropped, so it neither restarts the timer nor queues a
    // second flip.
    if (!m_bViewToggleIdle)
        return;
    m_bViewToggleIdle = false;
    m_nViewToggleTimer = kViewToggleFrames;
}

void CSquadMenu::UpdateDrags(int step) {
    int u = 0, v = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(u, v, down, wasDown);
    if (!down) {
        m_bListDrag = m_bCardDrag = false;
        // On the frame of the lift wasDown is still true, so m_bDragMoved survives that frame and
        // the release can be told from a tap. The next frame without a touch clears it.
        if (!wasDown)
            m_bDragMoved = false;
        return;
    }
    if (!wasDown) {
        m_bDragMoved = false;
        // The starting point decides what the whole press drags. A press between the two areas,
        // such as at u 280, starts neither drag, even if the finger slides into one later.
        if (u > 10 && v > 60 && v < 280 && u < 260)
            m_bListDrag = true;
        else if (u > 300 && u < 480 && v > 38 && v < 251)
            m_bCardDrag = true;
        m_nTouchU = u;
        m_nTouchV = v;
        return;
    }
    if (u == m_nTouchU && v == m_nTouchV)
        return;
    const int dv = v - m_nTouchV;
    // Moves one row at most per call and then measures again from the current point. With a step
    // of 19, a jump of 40 in one frame moves the cursor once, and the rest of the travel is not
    // carried over.
    if (m_bListDrag && (dv >= step || -dv >= step)) {
        if (dv < 0)
            MoveCursorUp();
        else
            MoveCursorDown();
        m_bDragMoved = true;
        m_nTouchU = u;
        m_nTouchV = v;
    } else if (m_bCardDrag) {
        const int du = u - m_nTouchU;
        // The page needs more than 35 of sideways travel, so 36 turns it and 35 does not. While a
        // slide runs the starting point is left alone, so the travel keeps adding up for the next
        // page.
        if ((du > 35 || du < -35) && m_bSlideIdle) {
            m_bSlideIdle = false;
            m_nSlideTimer = kSlideFrames;
            // A finger moving left brings the next page in from the right.
            m_bSlideRight = du < 0;
            m_pFactory->PlaySFX(373);
            m_nTouchU = u;
            m_nTouchV = v;
        }
    }
}

int CSquadMenu::ReleasedItem() const {
    int u = 0, v = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(u, v, down, wasDown);
    // Passes only on the one frame when the finger leaves the screen, so a tap is reported once.
    if (down || !wasDown)
        return -1;
    const TouchList list = m_pFactory->GetTouchList(m_pFactory->m_currentMenu, m_nTouchList);
    // Searched from the end, so where boxes overlap the one later in the list wins.
    for (int i = list.count - 1; i >= 0; --i) {
        const TouchRegion& r = list.regions[i];
        // The right and bottom edges are excluded, so a point on the border of two touching boxes
        // belongs to one of them only.
        if (r.kind == 0 && u >= r.x && u < r.x + r.width && v >= r.y && v < r.y + r.height)
            return r.id;
    }
    return -1;
}

void CSquadMenu::DrawPanels(CGraphics* g, int headerText) {
    const int boxes[2][4] = {{6, 40, 260, 245}, {272, 40, 200, 245}};
    for (const auto& b : boxes) {
        g->m_color = kPanelFill;
        g->FillRect(SX(b[0]), SY(b[1]), SX(b[2]), SY(b[3]));
        g->m_color = kPanelLine;
        g->DrawRect(SX(b[0]), SY(b[1]), SX(b[2]), SY(b[3]));
    }
    // The colour is state kept in the graphics object, so it is put back to white after the panel
    // lines.
    g->m_color = kWhite;
    DrawViewToggle(g);
    if (CFont* font = m_pFonts[1]) {
        font->SetFontColor(0);
        font->DrawString(g, headerText, SX(280), SY(48), CGraphics::kVCenter);
        if (const char* team = m_nTeamId >= 0 ? CDataBase::GetTeamName(m_nTeamId) : nullptr)
            font->DrawString(g, team, SX(20), SY(55), CGraphics::kVCenter);
    }
}

void CSquadMenu::DrawViewToggle(CGraphics* g) {
    g->m_color = kWhite;
    // The frame's width is already in screen pixels, so it is subtracted after SX; this puts the
    // right edge at 470 in layout units.
    if (ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS2))
        sprite->PaintFrame(g, kToggleFrame, SX(470) - sprite->GetFrameWidth(kToggleFrame), SY(43), 0, 0, 0);
}

// Draws the visible window row by row and also advances the scroll of the cursor's name, so that
// scroll runs with the drawn frames and not with Update.
void CSquadMenu::DrawPlayerList(CGraphics* g, int x, int y) {
    ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS2);
    CFont* font = m_pFonts[1];
    const int rows = VisibleRows();
    for (int r = 0; r < rows; ++r) {
        const int i = m_nListTop + r;
        if (i >= m_nPlayerCount)
            break;
        const int top = y + r * kRowHeight;
        const bool lit = IsRowLit(i);
        g->m_color = kWhite;
        if (sprite)
            sprite->PaintFrame(g, lit ? kRowLitFrame : kRowFrame, SX(x - 8), SY(top), 0, 0, 0);
        if (i == FirstPickIndex())
            DrawPickedRow(g, SX(x - 8), SY(top));
        const int s = SlotAt(i);
        // The row's frame is already drawn at this point; without a font or a valid player the row
        // just stays empty.
        if (!font || s < 0 || s >= m_nPlayerCount)
            continue;
        const _PlayerDataBase& p = m_Players[s];
        const int mid = SY(top + kRowHeight / 2);
        font->SetFontColor(lit ? 1 : 0);
        char text[32];
        std::snprintf(text, sizeof(text), "%d", p.shirtNumber);
        font->DrawString(g, text, SX(x + 14), mid, CGraphics::kRight | CGraphics::kVCenter);
        // The first 11 rows show the position the formation gives that row, the others the
        // player's own. The same player can so change label when he is swapped onto the pitch.
        const int flags = i < 11 ? m_nSlotPosFlags[i] : p.positions;
        const int pos = CSquadOperations::GetPosTextIndex(flags, true);
        if (pos >= 0)
            font->DrawString(g, pos, SX(x + 20), mid, CGraphics::kVCenter);
        // The clip hides the parts of a long or scrolled name that would run over the position
        // label or the status icon.
        g->SetClip(SX(x + 52), SY(top), SX(100), SY(kRowHeight));
        font->SetFontColor(lit ? 1 : 0);
        font->DrawString(g, p.name, SX(x + 52) - (lit ? m_nListNameScroll : 0), mid, CGraphics::kVCenter);
        g->ResetClip();
        int morale = 2;
        const int condition = Condition(i, &morale);
        // Morale 0 to 4 picks frames 27 down to 23. A status replaces that icon, and the order of
        // the tests ranks them: injured before red, red before yellow.
        int icon = 27 - morale;
        if (IsPlayerInjured(i))
            icon = kInjuredFrame;
        else if (IsPlayerReded(i))
            icon = kRedFrame;
        else if (IsPlayerYellowed(i))
            icon = kYellowFrame;
        g->m_color = kWhite;
        if (sprite)
            sprite->PaintFrame(g, icon, SX(x + 165), mid - sprite->GetFrameHeight(icon) / 2, 0, 0, 0);
        std::snprintf(text, sizeof(text), "%d%%", condition);
        font->SetFontColor(lit ? 1 : 0);
        font->DrawString(g, text, SX(x + 222), mid, CGraphics::kRight | CGraphics::kVCenter);
    }
    // This line under the last row appears only while more players follow below the window.
    if (m_nListTop + rows < m_nPlayerCount) {
        g->m_color = kPanelLine;
        g->FillRect(SX(x - 8), SY(y + rows * kRowHeight + 1), SX(240), 2);
    }
    // The cursor's name scrolls when it is wider than its field.
    if (font && m_nCursor >= 0) {
        const int s = SlotAt(m_nListTop + m_nCursor);
        if (s >= 0 && s < m_nPlayerCount) {
            // The width read next belongs to the string measured last, so the name has to be
            // measured after the rows have been drawn.
            font->UpdateStringSize(m_Players[s].name, CFont::GlyphFontOf(m_pHost->GetLanguageIndex()) != nullptr);
            if (font->GetStringWidth() > SX(100)) {
                // At a scale of 1, a name 150 wide scrolls until the offset passes 90. It then
                // jumps to -100, which puts the name at the right edge of its field to scroll in
                // again.
                if (++m_nListNameScroll > font->GetStringWidth() - SX(60))
                    m_nListNameScroll = -SX(100);
            } else {
                m_nListNameScroll = 0;
            }
        }
    }
    g->m_color = kWhite;
}

void CSquadMenu::DrawPlayerAbility(CGraphics* g, int value, int labelText, int x, int y, int valueX, int compare) {
    CFont* font = m_pFonts[1];
    if (!font)
        return;
    font->SetFontColor(0);
    font->DrawString(g, labelText, SX(x), SY(y), CGraphics::kVCenter);
    char text[8];
    // Kept within 0-99 so that the "%02d" below prints exactly two digits and the column stays
    // aligned.
    const int shown = value < 0 ? 0 : value > 99 ? 99 : value;
    std::snprintf(text, sizeof(text), "%02d", shown);
    g->m_color = SquadRules::AbilityColour(shown);
    g->FillRect(SX(valueX - 30), SY(y - 3), SX(4), SY(7));
    font->SetFontColor(4);
    g->m_color = SquadRules::AbilityColour(shown);
    font->DrawString(g, text, SX(valueX), SY(y), CGraphics::kRight | CGraphics::kVCenter);
    // A negative compare means there is no first pick to compare with; 0 is a real value and is
    // drawn.
    if (compare >= 0) {
        std::snprintf(text, sizeof(text), "%02d", compare > 99 ? 99 : compare);
        g->m_color = SquadRules::AbilityColour(compare);
        font->DrawString(g, text, SX(valueX - 36), SY(y), CGraphics::kRight | CGraphics::kVCenter);
    }
    g->m_color = kWhite;
}

void CSquadMenu::DrawCardPage(CGraphics* g, int chartX, int chartY) {
    CFont* font = m_pFonts[1];
    const int s = SlotAt(CardIndex());
    if (s < 0 || s >= m_nPlayerCount)
        return; // a slot outside the squad draws no card
    const _PlayerDataBase& p = m_Players[s];
    // Page 0 holds eight profile lines and the chart. The two other pages share the code after
    // this block.
    if (m_nCardPage == 0) {
        char text[64];
        const bool challenge = m_pHost->IsHistoryChallenge();
        // The labels are consecutive texts, 1571 for row 0 to 1578 for row 7, so the switch below
        // has to keep the same row order.
        for (int row = 0; row < 8; ++row) {
            const int y = 62 + row * 14;
            if (font) {
                font->SetFontColor(5);
                font->DrawString(g, 1571 + row, SX(280), SY(y), CGraphics::kVCenter);
                font->SetFontColor(0);
            }
            const char* value = nullptr;
            int valueText = -1;
            // A number with its unit's text, composed as the font draws the text.
            CTextLine line;
            const CTextLine* valueLine = nullptr;
            switch (row) {
            case 0:
                value = p.name;
                break;
            case 1:
                // Nationality indexes the 74 national teams, so a value of 74 or more shows text
                // 2122. A history challenge shows that text for both nationality and age.
                if (challenge || p.nationality >= kNationCount)
                    valueText = 2122;
                else
                    value = CDataBase::GetTeamName(p.nationality);
                break;
            case 2:
                if (challenge) {
                    valueText = 2122;
                } else {
                    std::snprintf(text, sizeof(text), "%d", p.age);
                    value = text;
                }
                break;
            case 3: {
                const int pos = CSquadOperations::GetPosTextIndex(p.positions, true);
                valueText = pos >= 0 ? pos : 2122;
                break;
            }
            case 4:
                // The %t takes a text number, so the unit comes from the game's texts. The line
                // object lives for the whole row because valueLine points to it until it is drawn.
                valueLine = &line.Format("%d %t", p.height, 249);
                break;
            case 5:
                valueLine = &line.Format("%d %t", p.weight, 250);
                break;
            case 6:
                valueText = p.value2 == 0 ? 1541 : p.value2 == 1 ? 1540 : 2130;
                break;
            default:
                // The table has five entries, so a value of 5 or more falls back to text 2122.
                valueText = p.value1 < 5 ? kBuildText[p.value1] : 2122;
                break;
            }
            if (!font)
                continue;
            // A row fills one of the three sources, tried in this order: composed line, plain
            // string, text number.
            if (valueLine)
                font->DrawString(g, *valueLine, SX(460), SY(y), CGraphics::kRight | CGraphics::kVCenter);
            else if (value)
                font->DrawString(g, value, SX(460), SY(y), CGraphics::kRight | CGraphics::kVCenter);
            else if (valueText >= 0)
                font->DrawString(g, valueText, SX(460), SY(y), CGraphics::kRight | CGraphics::kVCenter);
        }
        ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS2);
        g->m_color = kWhite;
        if (sprite)
            sprite->PaintFrame(g, kChartFrame, SX(chartX + 43) - sprite->GetFrameWidth(kChartFrame) / 2,
                               SY(chartY - 1) - sprite->GetFrameHeight(kChartFrame) / 2, 0, 0, 0);
        // The chart filled with the border texture under its outline.
        m_Octagon.Paint(g, nullptr, chartX + 43, chartY - 1, 0xA0FF4020u);
        m_Octagon.Paint2D(g, font, chartX, chartY, 0xFFFFE070u);
        return;
    }
    int abilities[TeamAbility::kDerived];
    int specials[TeamAbility::kSpecials];
    TeamAbility::CalculatePlayerAllAbility(p, abilities, specials);
    int compare[TeamAbility::kDerived];
    const int pickSlot = SlotAt(FirstPickIndex());
    // Compares only with a different player inside the squad. The compare array is filled only in
    // that case, so it must not be read unless comparing is true.
    const bool comparing = pickSlot >= 0 && pickSlot < m_nPlayerCount && pickSlot != s;
    if (comparing)
        TeamAbility::CalculatePlayerAllAbility(m_Players[pickSlot], compare);
    // Page 1 lists abilities 0-13 and page 2 lists 14-21. The eight rows of page 2 end at y 171,
    // which leaves the space from 183 down for the special skills.
    const int first = m_nCardPage == 1 ? 0 : 14;
    const int last = m_nCardPage == 1 ? 14 : 22;
    for (int a = first; a < last; ++a) {
        const int y = 66 + (a - first) * 15;
        g->m_color = 0x40FFFFFFu;
        g->FillRect(SX(278), SY(y + 7), SX(186), 1);
        DrawPlayerAbility(g, abilities[a], 1433 + a, 280, y, 460, comparing ? compare[a] : -1);
    }
    if (m_nCardPage == 2 && font) {
        g->SetClip(SX(272), SY(183), SX(160), SY(75));
        int y = 190;
        // Each skill the player has takes the next free line, so y also serves to count them
        // afterwards.
        for (int k = 0; k < TeamAbility::kSpecials; ++k)
            if (specials[k] == 1) {
                font->SetFontColor(5);
                font->DrawString(g, 219 + k, SX(280), SY(y - m_nSkillScroll), CGraphics::kVCenter);
                y += 15;
            }
        const int shown = (y - 190) / 15;
        // Five lines of 15 fill the box of 75, so scrolling starts with six. For six the offset
        // runs up to 90 and then jumps to -70, which puts the first line at 260, just below the
        // box's end at 258.
        if (shown >= 6 && ++m_nSkillScroll > 15 * shown)
            m_nSkillScroll = -70;
        g->ResetClip();
    }
    g->m_color = kWhite;
}

void CSquadMenu::DrawPlayerInfo(CGraphics* g, int chartX, int chartY) {
    ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS2);
    g->m_color = kWhite;
    for (int page = 0; page < 3; ++page)
        if (sprite)
            sprite->PaintFrame(g, page == m_nCardPage ? kPageOnFrame : kPageOffFrame, SX(350 + 10 * page), SY(44), 0,
                               0, 0);
    // Without a GL context the page cannot be shifted, so it is drawn in place even while a slide
    // runs.
    if (m_bSlideIdle || !g_pGL) {
        DrawCardPage(g, chartX, chartY);
        return;
    }
    // The outgoing page slides out of the card's box while the slide runs; the page turns when it ends.
    const int moved = (kSlideFrames - m_nSlideTimer) * 20;
    // The shift grows by 20 per frame: a timer of 7 gives 60, and the last frame, at 1, gives 180
    // of the box's 200. A slide to the next page moves the card left.
    const int shift = m_bSlideRight ? -moved : moved;
    g->SetClip(SX(272), SY(40), SX(200), SY(245));
    // The push and pop keep the shift to the card alone; without the pop, everything drawn later
    // would move with it.
    g_pGL->glPushMatrix();
    g_pGL->glTranslatex(SquadScreenFixed(static_cast<float>(SX(shift))), 0, 0);
    DrawCardPage(g, chartX, chartY);
    g_pGL->glPopMatrix();
    g->ResetClip();
}

void CSquadMenu::DrawQuestionBox(CGraphics* g) {
    g->m_color = 0x80000000u;
    g->FillRect(SX(112), SY(92), SX(257), SY(157));
    g->m_color = kPanelLine;
    g->DrawRect(SX(112), SY(92), SX(257), SY(157));
    g->m_color = kWhite;
    CMenuFactory::DrawPanelHeader(g, SX(112), SY(92), SX(257), SY(34));
}

// The position is the frame's top-left corner, and the label is centred 45 right and 20 below it.
void CSquadMenu::DrawQuestionButton(CGraphics* g, int text, int x, int y, bool lit) {
    g->m_color = kWhite;
    if (ASprite* frames = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01))
        frames->PaintFrame(g, lit ? 9 : 8, SX(x), SY(y), 0, 0, 0);
    if (CFont* font = m_pFonts[2]) {
        font->SetFontColor(0);
        font->DrawString(g, text, SX(x + 45), SY(y + 20), CGraphics::kHCenter | CGraphics::kVCenter);
    }
}

void CSquadMenu::DrawQuestionPage(CGraphics* g, int text, int width, int above) {
    CFont* font = m_pFonts[2];
    if (!font)
        return;
    font->SetFontColor(0);
    const char* s = StringInGame::GetText(text);
    // The page is set up for this string and width before DrawPage draws it, so both calls take
    // the same string.
    font->InitPage(s, SX(width));
    // A larger above lifts the text: the keep question passes 20, which puts it at 150.
    font->DrawPage(g, s, SX(240), SY(170 - above), 3, 0);
}

bool CSquadMenu::AnswerKeepQuestion() {
    if (m_nFocus == 1) {
        m_pFactory->PlaySFX(372);
        // GoBack has already run when false is returned, so the caller has only to stop.
        GoBack();
        return false;
    }
    if (m_nFocus == 0)
        m_pFactory->PlaySFX(374);
    return true;
}

void CSquadMenu::DrawKeepQuestion(CGraphics* g, bool noLit, bool yesLit) {
    DrawQuestionBox(g);
    if (CFont* font = m_pFonts[2]) {
        font->SetFontColor(0);
        font->DrawString(g, 1618, SX(240), SY(110), CGraphics::kHCenter | CGraphics::kVCenter);
    }
    DrawQuestionPage(g, 1509, 250, 20);
    // No stands on the left and Yes on the right, while their focus values in AnswerKeepQuestion
    // are 1 and 0.
    DrawQuestionButton(g, 207, 125, 200, noLit);
    DrawQuestionButton(g, 206, 266, 200, yesLit);
    g->m_color = kWhite;
}

void CSquadMenu::DrawCardOrFormation(CGraphics* g, int previewX, int previewY, bool raw) {
    if (m_bFormationView) {
        if (m_pFormationPreview)
            m_pFormationPreview->PaintFormation(g, previewX, previewY, -1, raw, m_Players, m_pFactory->m_nSquadOrder);
        return;
    }
    // The chart's centre lies 43 to the right of 329, at 372, the middle of the panel that runs
    // from 272 to 472.
    DrawPlayerInfo(g, 329, 222);
}
