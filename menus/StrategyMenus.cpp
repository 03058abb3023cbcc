// The strategy pages (6 formation, 9 positions, 10 tactics): entering with the side's set-up or the
// competition's strategy record, browsing with live changes, confirming into the set-up and the
// rematch copy, and going back to what the pages were entered with.
#include "menus/StrategyMenus.h"

#include "core/PlatformServices.h"
#include "data/DataBase.h"
#include "data/DataBaseRecords.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/NewMatchInfo.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/FormationPreview.h"
#include "menus/MarkNumbers.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

#include <cstdio>

namespace {

// Three tabbed pages edit one side's formation, player offsets and team tactics, sharing a base
// class that finds the team, the match set-up and the place where the edit is kept. That place is
// the strategy record inside a competition and the factory's m_strategy outside one; both hold an
// entry formation and a chosen one, and a difference between them means the formation was changed.
// Edits reach the live team at once. GoNext writes them into the set-up, while GoBack reloads the
// entry formation first and then the entry values, because offsets are clamped against the loaded
// formation.
constexpr int kStrategyNewsMenu = 110;
constexpr int kStrategyPauseMenu = 1;
constexpr int kOverviewMenu = 5;
constexpr int kFormationMenu = 6;
constexpr int kTuningMenu = 9;
// The editor's own position page, drawn on the positions page's panel.
constexpr int kStrategyEditorTuningMenu = 74;
constexpr int kTacticsMenu = 10;
constexpr int kStrategyModeFromMatch = 3;
constexpr int kStrategyViewOnlyType = 19;
constexpr int kViewOnlySubState = 8;
constexpr int kStrategySfxMove = 373;
// "The change could not be saved; it stays until the game is closed."
constexpr int kStrategySaveFailedText = 1655;

// Frames of the strategy pages in the menu sprite of slot 10: the group rows lit and plain, the
// tuning pitch, the tabs lit and plain, the tactics row.
constexpr int kStrategyRowLitFrame = 1, kStrategyRowFrame = 2, kPitchFrame = 39, kTabLitFrame = 40, kTabFrame = 41,
              kOptionRowFrame = 42;
// Frames of the shared frame sprite (slot 9): the chevrons left and right of a choice, each standing
// centred on its point's height, inside the choice from its point (the left one right of it, the right
// one left of it).
constexpr int kArrowLeftFrame = 6, kArrowRightFrame = 7;
// The button of the drop-down (slot 11).
constexpr int kStrategyButtonFrame = 8;

// The panel: the left column holds the tabs and the list, the right one the preview.
constexpr int kPanelX = 9, kPanelY = 40, kPanelW = 462, kPanelH = 246;
// Three tabs of 96 starting at x 12 end at 300, just inside the header band, which stops at 304 on
// the pages with a preview.
constexpr int kTabW = 96, kTabH = 34;
constexpr int kPreviewX = 308, kPreviewY = 44;
// The group list and the drop-down.
constexpr int kListX = 18, kListY = 84, kRowW = 276, kRowH = 22, kRowStep = 24;
// The box starts at 84 + 24 = 108 and is 7 * 24 - 4 = 164 high, so it covers the space of the
// seven rows under the first and ends at 272.
constexpr int kBoxY = kListY + kRowStep, kBoxH = 7 * kRowStep - 4;
constexpr int kSubStep = 30;
constexpr int kCancelX = 40, kOkX = 170, kButtonsY = 236;
// The tactics rows.
constexpr int kOptionY = 88, kOptionStep = 38, kOptionH = 30;
// The tuning pitch picture's lines lie this many pixels in from its edges; a mark's half width in pixels.
constexpr int kTuningLineInset = 15, kStrategyMarkHalf = 13;
// How far the formation page raises its preview's flag and badge by sub-formation (neither shows there).
constexpr int kAttackDegree[5] = {0, 30, 50, 70, 100};

// The layout point of a menu, or the default when the layout leaves it at the origin.
// A sprite frame, or the filled box in its place when the sprite or frame is missing.
void FrameOrBox(CGraphics* g, ASprite* sprite, int frame, int x, int y, int w, int h, uint32_t colour, int flags = 0) {
    // White before the sprite and again after the box, so that neither an earlier tint nor the
    // box's own colour carries over into the next drawing.
    g->m_color = kWhite;
    // A frame of no width counts as missing, just as an index past the sprite's last frame does.
    if (sprite && frame < sprite->GetFrameCount() && sprite->GetFrameWidth(frame) > 0) {
        sprite->PaintFrame(g, frame, x, y, flags, 0, 0);
        return;
    }
    g->m_color = colour;
    g->FillRect(x, y, w, h);
    g->m_color = kWhite;
}

} // namespace

// Fills out with a team's saved tactic rows. On false, for an unknown team or one whose strategy
// was not edited, out is left untouched, so callers must test the result before reading it. The
// range check comes before the cast to unsigned short, which would turn 65536 into team 0.
bool EditedStrategyOf(int teamId, int out[StrategyRules::kRows]) {
    if (teamId < 0 || teamId > NewMatchInfo::kTeamIdMax)
        return false;
    const STeamExDatabase* ex = CDataBase::GetTeamInfo(static_cast<unsigned short>(teamId));
    if (!ex || !ex->StrategyEdited())
        return false;
    // The bytes are signed; a saved negative wraps round its row as any other out-of-range value.
    for (int r = 0; r < StrategyRules::kRows; ++r)
        out[r] = StrategyRules::TrueMod(static_cast<int8_t>(ex->EditedStrategy()[r]), StrategyRules::Row(r).count);
    return true;
}

// Lays the saved rows over whatever tactics the team has now. A null team or a team without an
// edited strategy changes nothing and gives false.
bool ApplyEditedStrategy(CTeam* team, int teamId) {
    int values[StrategyRules::kRows] = {};
    if (!team || !EditedStrategyOf(teamId, values))
        return false;
    for (int r = 0; r < StrategyRules::kRows; ++r)
        team->SetTeamTactic(StrategyRules::kTacticOfRow[r], values[r]);
    return true;
}

// Gives both sides their tactics in two layers: first a base, the user's own initial tactics or
// the default of the formation in the set-up, then the team's edited strategy on top. The edit
// must come second to win over the base. A userSide that is neither 0 nor 1 gives both sides the
// formation default.
void SetMatchStartTactics(CDevice& device, CTeamManager& teams, int userSide, const int teamIds[2]) {
    for (int side = 0; side < 2; ++side) {
        CTeam& team = teams.GetTeam(side);
        if (side == userSide)
            CDevice::InitTeamTacticForUser(&team);
        else
            device.LoadDefaultTeamTactic(&team, device.GetNewMatchInfo().formation[side]);
        ApplyEditedStrategy(&team, teamIds[side]);
    }
}

// ---- CStrategyPage ----

int CStrategyPage::Load() {
    m_pPreview = m_pFactory->GetFormationPreview();
    return 1;
}

// The side, 0 or 1, whose team the pages edit. Modes 51 to 53 fix it at 0; otherwise the mask
// keeps the result a valid index into the two sides even if the source answers a negative value,
// as -1 & 1 is 1.
int CStrategyPage::Side() const {
    const int mode = m_pFactory->m_nMode;
    if (mode >= 51 && mode <= 53)
        return 0;
    return (m_pHost->HasMultiplayer() ? GetTeamIDInCurrentState() : CTRL_TEAM_GAMEPLAY()) & 1;
}

CTeamManager* CStrategyPage::Teams() const {
    CAIManager* ai = m_pHost->GetAIManager();
    return ai ? ai->GetTeamManager() : nullptr;
}

CDevice* CStrategyPage::Device() const {
    CAIManager* ai = m_pHost->GetAIManager();
    return ai ? ai->GetDevice() : nullptr;
}

// Null while the host has no AI manager or that has no team manager, so callers of this must test
// it. It is looked up afresh at each call and not stored by the pages.
CTeam* CStrategyPage::SideTeam() const {
    CTeamManager* tm = Teams();
    return tm ? &tm->GetTeam(Side()) : nullptr;
}

bool CStrategyPage::InCompetition() {
    CTournament* t = CTournament::GetTournament();
    return t && t->IsInTournament();
}

// The switch between the two ways of keeping an edit: a record whose words hold formations,
// offsets and tactics, or null, on which the pages fall back to m_strategy. GetCurrentStrategyItem
// is asked only inside a competition.
int32_t* CStrategyPage::StrategyItem() { return InCompetition() ? GetCurrentStrategyItem() : nullptr; }

bool CStrategyPage::IsViewOnly() {
    CTournament* t = CTournament::GetTournament();
    return t && t->IsInTournament() && t->GetCurTourType() == kStrategyViewOnlyType;
}

bool CStrategyPage::InMatch() const { return m_pFactory->m_nMode == kStrategyModeFromMatch; }

// Who may change the strategy: anyone without multiplayer or in network mode 3, otherwise the
// side's leader as the host tells it. Pages combine this with IsViewOnly before they accept an
// edit.
bool CStrategyPage::IsTeamLeader() const {
    if (!m_pHost->HasMultiplayer() || m_pHost->GetNetworkMode() == 3)
        return true;
    return m_pHost->IsMultiplayerTeamLeader();
}

// Copies the team's offsets into a page's own table; without a team the table is filled with
// zeros, so out never holds old values.
void CStrategyPage::ReadOffsets(Offsets& out) const {
    const CTeam* team = SideTeam();
    for (int s = 0; s < StrategyRules::kOutfield; ++s) {
        out[s][0] = team ? static_cast<int16_t>(team->SlotFormation(s).strategyOffset[0]) : 0;
        out[s][1] = team ? static_cast<int16_t>(team->SlotFormation(s).strategyOffset[1]) : 0;
    }
}

void CStrategyPage::WriteOffsets(const Offsets& in) {
    CTeam* team = SideTeam();
    if (!team)
        return;
    // The clamp measures from the slot's record, the base cell of the formation now loaded. When
    // formation and offsets both change, load the formation first, or the offsets are limited
    // against the wrong cells.
    for (int s = 0; s < StrategyRules::kOutfield; ++s) {
        STeamSlotFormation& f = team->SlotFormation(s);
        int x = in[s][0], y = in[s][1];
        StrategyRules::ClampOffset(f.record[0], f.record[1], x, y);
        f.strategyOffset[0] = x;
        f.strategyOffset[1] = y;
    }
}

void CStrategyPage::ClearOffsets() {
    const Offsets zero = {};
    WriteOffsets(zero);
}

void CStrategyPage::WriteOffsetWords(const Offsets& in) {
    int32_t* item = StrategyItem();
    if (!item)
        return;
    // Offsets lie in the record as pairs, x then y: slot 3 uses words 6 and 7 after kWordOffsets.
    // The values go in as given, so callers pass offsets read back from the team or restored from
    // entry.
    for (int s = 0; s < StrategyRules::kOutfield; ++s) {
        item[StrategyRules::kWordOffsets + 2 * s] = in[s][0];
        item[StrategyRules::kWordOffsets + 2 * s + 1] = in[s][1];
    }
}

// Without a device this answers 0, which is also a real formation index, so it can't be used to
// tell whether a set-up exists.
int CStrategyPage::SetUpFormation() const {
    CDevice* device = Device();
    return device ? device->GetNewMatchInfo().formation[Side()] : 0;
}

void CStrategyPage::SetSetUpFormation(int f) {
    if (CDevice* device = Device())
        device->GetNewMatchInfo().formation[Side()] = static_cast<int16_t>(f);
}

// Keeps side 0's formation, offsets and tactics in the match info for a rematch, whichever side
// Side names. The formation is taken from the set-up and not from the page, so SaveFormationID
// must have run before; the rest comes from the live team.
void CStrategyPage::StoreRematchCopy() {
    CDevice* device = Device();
    CTeamManager* tm = Teams();
    if (!device || !tm)
        return;
    NewMatchInfo& info = device->GetNewMatchInfo();
    const CTeam& team = tm->GetTeam(0);
    info.userFormation = info.formation[0];
    for (int s = 0; s < StrategyRules::kOutfield; ++s) {
        info.userTactic1[s] = team.SlotFormation(s).strategyOffset[0];
        info.userTactic2[s] = team.SlotFormation(s).strategyOffset[1];
    }
    for (int r = 0; r < StrategyRules::kRows; ++r)
        info.userTeamTactic[r] = team.GetTeamTactic(StrategyRules::kTacticOfRow[r]);
}

// The counterpart of StoreRematchCopy for side 0. Both sides' player records and injuries are
// wiped first, so nothing of the played match carries over. An out-of-range stored formation
// leaves the set-up's in place, while offsets and tactics are copied back in either case. The
// formation goes into info alone; it is not loaded into team0 here.
void RestoreRematchCopy(NewMatchInfo& info, CTeam& team0) {
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < NewMatchInfo::kSquadSize; ++i) {
            info.records[side][i] = NewMatchInfo::PlayerRecord{};
            info.injured[side][i] = 0;
        }
    if (info.userFormation >= 0 && info.userFormation <= NewMatchInfo::kFormationMax)
        info.formation[0] = static_cast<int16_t>(info.userFormation);
    else
        appDebugLog("Menus", "the rematch copy's formation is out of range: the set-up's is kept");
    for (int s = 0; s < StrategyRules::kOutfield; ++s) {
        STeamSlotFormation& f = team0.SlotFormation(s);
        f.strategyOffset[0] = info.userTactic1[s];
        f.strategyOffset[1] = info.userTactic2[s];
    }
    for (int r = 0; r < StrategyRules::kRows; ++r)
        team0.SetTeamTactic(StrategyRules::kTacticOfRow[r], info.userTeamTactic[r]);
}

// Takes the formation from page 6 whichever page confirms, because the group and sub-formation
// live there. It goes into the set-up and, in a competition, into the chosen word as well. If menu
// 6 is not a CStrategyMenu nothing is written.
void CStrategyPage::SaveFormationID() {
    auto* page = dynamic_cast<CStrategyMenu*>(m_pFactory->GetMenu(kFormationMenu));
    if (!page)
        return;
    const int f = page->Formation();
    SetSetUpFormation(f);
    if (int32_t* item = StrategyItem())
        item[StrategyRules::kWordChosenFormation] = f;
}

// Drops offsets that were set for another formation and then copies what remains into the record.
// A competition compares the record's entry and chosen words. Outside one, the set-up must still
// hold the entry formation while the browsed one differs, so this test gives another answer once
// SaveFormationID has written a new formation.
void CStrategyPage::SaveFormationOff() {
    if (int32_t* item = StrategyItem()) {
        if (item[StrategyRules::kWordEntryFormation] != item[StrategyRules::kWordChosenFormation])
            ClearOffsets();
    } else {
        const CMenuFactory::SStrategyEdit& edit = m_pFactory->m_strategy;
        if (SetUpFormation() == edit.last && edit.last != edit.current)
            ClearOffsets();
    }
    // Read back after the possible clearing, so the record gets the values the team really holds,
    // clamped or zero.
    Offsets now = {};
    ReadOffsets(now);
    WriteOffsetWords(now);
}

// Lets a confirm on page 6 or 9 also write the tactics chosen on page 10. UpdateOption ignores the
// call until page 10 has been entered, when its values are filled.
void CStrategyPage::UpdateTacticsOption() {
    if (auto* tactics = dynamic_cast<CStrategyTacticsMenu*>(m_pFactory->GetMenu(kTacticsMenu)))
        tactics->UpdateOption();
}

// Builds two tables that are used together: m_nSquadOrder, shared through the factory, gives the
// squad member standing in each slot, and m_players gives that member's record. A slot's player is
// therefore m_players[m_nSquadOrder[slot]], not m_players[slot].
void CStrategyPage::LoadPlayerTable() {
    CTeam* team = SideTeam();
    CDevice* device = Device();
    if (!team || !device)
        return;
    const int side = Side();
    const NewMatchInfo& info = device->GetNewMatchInfo();
    int* order = m_pFactory->m_nSquadOrder;
    int count = team->GetPlayerCount();
    // The count is held to 0..kSquad; places past the squad's end get blank records, so players of
    // a team shown before do not linger.
    count = count < 0 ? 0 : count > kSquad ? kSquad : count;
    for (int i = 0; i < kSquad; ++i) {
        // During a match the line-up may differ from the set-up through changes made on the pitch,
        // so the team's current entry is used there and the set-up's squad otherwise.
        order[i] = InMatch() ? team->GetLineUpEntry(i).current : info.squad[side][i].index;
        m_players[i] = i < count ? team->GetSquadRecord(i) : _PlayerDataBase{};
    }
}

void CStrategyPage::EnterCommon() {
    // The settings sprite is kept by the factory and loaded once; moving between the tabs finds it
    // already there.
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS2))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\MenuBG_Settings2", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_SETTINGS2);
    if (IsViewOnly())
        m_pFactory->m_nOnlineSubState = kViewOnlySubState;
    m_pPreview = m_pFactory->GetFormationPreview();
}

// Menu 1 when the pages were opened from a running match, menu 5 otherwise.
void CStrategyPage::ReturnToCaller() { m_pFactory->ChangeMenu(InMatch() ? kStrategyPauseMenu : kOverviewMenu, 0); }

void CStrategyPage::MenuPoint(int menu, int point, int defX, int defY, int& x, int& y) const {
    m_pFactory->GetReferencePoint(menu, point, x, y);
    // A point at the origin means the layout gives none, so the default is used as it stands,
    // already in design units.
    if (x == 0 && y == 0) {
        x = defX;
        y = defY;
        return;
    }
    // The layout holds its points scaled to the screen.
    x = static_cast<int>(static_cast<float>(x) / SCALE_LEVEL_BG_X + 0.5f);
    // Undoes the screen scale, since callers apply SX and SY themselves and the point would
    // otherwise be scaled twice. The half rounds to the nearest unit: 61 at a scale of 1.5 is
    // 40.67, plus 0.5 is 41.17, giving 41.
    y = static_cast<int>(static_cast<float>(y) / SCALE_LEVEL_BG_Y + 0.5f);
}

// Draws the frame and tabs common to the pages. litTab counts from the left: 0 for page 6, 1 for
// page 9, 2 for page 10. The editor variant has two tabs and leaves out the middle one.
void CStrategyPage::DrawPanel(CGraphics* g, int menu, int litTab, bool editor) {
    int px = 0, py = 0, tx = 0, ty = 0;
    MenuPoint(menu, 0, kPanelX, kPanelY, px, py);
    MenuPoint(menu, 1, kPanelX + 3, kPanelY + 3, tx, ty);
    CMenuFactory::DrawPanel(g, SX(px), SY(py), SX(kPanelW), SY(kPanelH));
    // The two positions pages get a header across the whole panel, the others one that ends before
    // the preview column: 308 - 4 - 9 = 295 units at the default place.
    const int bandW = menu == kTuningMenu || menu == kStrategyEditorTuningMenu ? kPanelW : kPreviewX - 4 - px;
    CMenuFactory::DrawPanelHeader(g, SX(px), SY(py), SX(bandW), SY(kTabH + 6));
    static constexpr int kTabTexts[3] = {83, 1935, 1408};
    static constexpr int kEditorTabTexts[2] = {83, 1408};
    ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02);
    const int tabs = editor ? 2 : 3;
    // The editor's two tabs share the left column: 295 / 2 = 147, less 2, is 145 each at the
    // default place.
    const int tabW = editor ? (kPreviewX - 4 - px) / 2 - 2 : kTabW;
    for (int i = 0; i < tabs; ++i) {
        const int x = tx + i * tabW;
        const int text = editor ? kEditorTabTexts[i] : kTabTexts[i];
        const bool lit = i == litTab;
        // The editor's wider tabs have no picture of their own: the plain boxes stand in.
        FrameOrBox(g, editor ? nullptr : sprite, lit ? kTabLitFrame : kTabFrame, SX(x), SY(ty), SX(tabW - 4),
                   SY(kTabH), lit ? 0xFFD8A020u : 0xFF2A4C8Cu);
        if (CFont* f = m_pFonts[2]) {
            f->SetFontColor(lit ? 4 : 0);
            const int dy = m_pHost->GetLanguageIndex() >= 6 ? 5 : 0;
            f->DrawString(g, text, SX(x + (tabW - 4) / 2), SY(ty + kTabH / 2) + dy,
                          CGraphics::kHCenter | CGraphics::kVCenter);
        }
    }
}

void CStrategyPage::DrawPreview(CGraphics* g, int x, int y, bool numbers, int lift, bool marker, bool badge) {
    if (!m_pPreview)
        return;
    // The ten outfield players at their formation's cells, as the formation and tactics are chosen.
    if (numbers)
        m_pPreview->Paint(g, x, y, -1, true, lift, marker, badge, m_players, m_pFactory->m_nSquadOrder);
    else
        m_pPreview->Paint(g, x, y, -1, true, lift, marker, badge, nullptr, nullptr);
}

// On success the caller goes on by itself. On failure, which includes having no tournament, the
// page stays and a notice opens; the menu and mode to go to are remembered until CloseNotice. Only
// the next button is left showing meanwhile, as there is nothing to go back to.
bool CStrategyPage::SaveOrNotice(int then, int mode) {
    CTournament* t = CTournament::GetTournament();
    if (t && t->Save())
        return true;
    appDebugLog("Menus", "the edit could not be saved; it stays for this session");
    m_bNotice = true;
    m_nNoticeMenu = then;
    m_nNoticeMode = mode;
    m_bShowBack = false;
    m_bShowNext = true;
    return false;
}

// The answer tells the caller whether a notice was open and the key press is thus used up. The
// mode is set before the change of menu, so the page being entered already finds the new one.
bool CStrategyPage::CloseNotice() {
    if (!m_bNotice)
        return false;
    m_bNotice = false;
    m_pFactory->m_nMode = m_nNoticeMode;
    m_pFactory->ChangeMenu(m_nNoticeMenu, 0);
    return true;
}

void CStrategyPage::DrawNotice(CGraphics* g) {
    if (m_bNotice)
        DrawMessageBox(g, kStrategySaveFailedText);
}

void CStrategyPage::DrawSideTitle(CGraphics* g) { CMenu::DrawTitle(g, IsViewOnly() ? 1733 : 1932); }

// ---- CStrategyMenu (6) ----

bool CStrategyMenu::CanBrowse() const { return !IsViewOnly() && IsTeamLeader(); }

void CStrategyMenu::OnEnter() {
    EnterCommon();
    const int from = m_pFactory->m_previousMenu;
    // Returning from menu 110 is no new entry: the browsed group, the entry offsets and the rest
    // of the page's state must survive, so the set-up below is skipped.
    if (from == kStrategyNewsMenu) {
        CMenu::OnEnter();
        return;
    }
    CMenu::OnEnter();
    m_nItemCount = StrategyRules::kGroups;
    m_nTouchList = 0;
    m_bCountDown = m_pHost->HasMultiplayer() && m_pHost->GetNetworkMode() != 0;
    if (m_bCountDown)
        ResetCountDown();
    if (m_pPreview)
        m_pPreview->SetControlTeam(SideTeam());
    CMenuFactory::SStrategyEdit& edit = m_pFactory->m_strategy;
    int f = Formation();
    // Coming from outside the tabs starts a new edit and takes the formation from the record or
    // the set-up. Coming from page 9 or 10 continues the edit, so the group and sub-formation this
    // page still holds are used and the entry formation is not overwritten.
    if (from != kTuningMenu && from != kTacticsMenu) {
        const int setUp = SetUpFormation();
        if (int32_t* item = StrategyItem()) {
            f = StrategyRules::SavedFormation(item[StrategyRules::kWordChosenFormation], setUp);
            // A chosen word that is no valid formation is replaced by the one settled on. The
            // entry word then gets the same value, which means no change yet.
            if (!StrategyRules::IsFormation(item[StrategyRules::kWordChosenFormation]))
                item[StrategyRules::kWordChosenFormation] = f;
            item[StrategyRules::kWordEntryFormation] = f;
        } else {
            f = StrategyRules::IsFormation(setUp) ? setUp : 0;
            // Both halves equal stands for an unchanged formation; browsing moves current, and
            // last stays as the way back.
            edit.last = edit.current = f;
        }
        edit.cycling = false;
    }
    m_nGroup = f / StrategyRules::kSubs;
    m_nSub = f % StrategyRules::kSubs;
    m_nFocus = m_nGroup;
    if (m_pPreview)
        m_pPreview->SelectFormation(f);
    LoadPlayerTable();
    m_bDrag = false;
    m_bShowBack = true;
    m_bShowNext = CanBrowse();
    // The way-back offsets are taken at the start of an edit. While page 9 has marked the edit as
    // cycling they are kept, or GoBack would return to offsets already changed there.
    if (!edit.cycling)
        ReadOffsets(m_entryOffsets);
    m_nLevel = 0;
    m_nAnim = 0;
}

void CStrategyMenu::OnExit() {}

// Makes a browsed formation take effect at once: noted as the chosen one, selected in the preview,
// and the old offsets dropped. The set-up is not touched; that waits for a confirm.
void CStrategyMenu::ApplyBrowsed(int f, bool) {
    if (int32_t* item = StrategyItem())
        item[StrategyRules::kWordChosenFormation] = f;
    else
        m_pFactory->m_strategy.current = f;
    CTeam* team = SideTeam();
    // Compared before the preview, which was given this same team on entry, selects the new
    // formation. Selecting the formation the team already has leaves its offsets alone.
    const bool changed = team && team->GetFormationId() != f;
    if (m_pPreview)
        m_pPreview->SelectFormation(f);
    // The offsets belong to the formation they were set in.
    if (changed)
        ClearOffsets();
}

// Browsing in the drop-down has already changed the team, so cancelling browses back to the
// sub-formation noted on opening instead of merely resetting the index.
void CStrategyMenu::CancelSub() {
    m_nSub = m_nSubOnOpen;
    ApplyBrowsed(Formation(), false);
}

// Turns the page's list from groups into the chosen group's sub-formations: item count, focus and
// touch list change together and must stay in step with m_nLevel. Back and next are hidden, so the
// drop-down is left through its own two buttons or their keys.
void CStrategyMenu::OpenSubList() {
    m_nLevel = 1;
    m_nAnim = 0;
    // The slide starts where the group's row stands: group 3 begins at 84 + 72 = 156.
    m_nAnimStart = kListY + kRowStep * m_nGroup;
    m_nItemCount = StrategyRules::kSubs;
    m_nFocus = m_nSub;
    m_nTouchList = 1;
    m_bShowBack = m_bShowNext = false;
    m_nSubOnOpen = m_nSub;
}

// The mirror of OpenSubList. The animation counter starts at its full length and Update counts it
// down, which plays the opening backwards; the group list returns at 0.
void CStrategyMenu::CloseSubList() {
    m_nLevel = 0;
    m_nAnim = kAnimFrames;
    m_nAnimStart = kListY + kRowStep * m_nGroup;
    m_nItemCount = StrategyRules::kGroups;
    m_nFocus = m_nGroup;
    m_nTouchList = 0;
    m_bShowBack = true;
    m_bShowNext = CanBrowse();
}

void CStrategyMenu::MoveTo(bool down) {
    if (m_nItemCount <= 0)
        return;
    // With nothing focused, a step down lands on the first item (-1 + 1) and a step up wraps from
    // 0 to the last.
    if (m_nFocus < 0)
        m_nFocus = down ? -1 : 0;
    m_nFocus = StrategyRules::TrueMod(m_nFocus + (down ? 1 : -1), m_nItemCount);
    // Without the right to browse the focus still moves, but neither the group nor the formation
    // follows it.
    if (!CanBrowse())
        return;
    if (m_nLevel == 1) {
        m_nSub = m_nFocus % StrategyRules::kSubs;
    } else if (m_nFocus == m_nGroup) {
        // Landing on the group that is already chosen opens its drop-down instead of choosing it
        // again, though not while a closing animation still runs. Choosing another group keeps the
        // sub-formation number.
        if (m_nAnim <= 0)
            OpenSubList();
        return;
    } else {
        m_nGroup = m_nFocus % StrategyRules::kGroups;
    }
    ApplyBrowsed(Formation(), down);
}

void CStrategyMenu::OnItemMoveUp() { MoveTo(false); }
void CStrategyMenu::OnItemMoveDown() { MoveTo(true); }

void CStrategyMenu::OnItemMoveLeft() {
    // The counter passes kAnimFrames when the box is fully open; until then a press for cancel is
    // ignored.
    if (m_nLevel != 1 || m_nAnim <= kAnimFrames)
        return;
    CancelSub();
    CloseSubList();
}

void CStrategyMenu::OnItemMoveRight() {
    if (m_nLevel == 0) {
        // The keyboard's way into the drop-down of the chosen group (a tap on it opens it too).
        if (CanBrowse() && m_nAnim <= 0) {
            m_nFocus = m_nGroup;
            OpenSubList();
        }
        return;
    }
    if (m_nAnim <= kAnimFrames)
        return;
    // Accepting a sub-formation writes it into the set-up straight away, ahead of the page's own
    // confirm. GoBack writes the restored formation there again, so it can still be undone.
    SetSetUpFormation(Formation());
    CloseSubList();
}

void CStrategyMenu::OnItemPageUp() {
    // The tabs can be changed from the group list alone. With the drop-down open the choice has to
    // be accepted or cancelled first, which keeps m_nSubOnOpen meaningful.
    if (!IsViewOnly() && m_nLevel == 0)
        m_pFactory->ChangeMenu(kTacticsMenu, 0);
}

void CStrategyMenu::OnItemPageDown() {
    if (!IsViewOnly() && m_nLevel == 0)
        m_pFactory->ChangeMenu(kTuningMenu, 0);
}

void CStrategyMenu::Update() {
    CMenu::Update();
    // The base update may have handled input that left this page; its animation and drag must not
    // run on after that.
    if (m_pFactory->GetCurrentMenu() != this)
        return;
    // Opening counts up and rests at kAnimFrames + 1, the value that the fully open tests look
    // for. Closing counts down and rests at 0.
    if (m_nLevel == 1) {
        if (m_nAnim <= kAnimFrames)
            ++m_nAnim;
    } else if (m_nAnim > 0) {
        --m_nAnim;
    }
    if (!CanBrowse())
        return;
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    if (!down) {
        m_bDrag = false;
        return;
    }
    if (!m_bDrag) {
        // A drag begins with a fresh press inside the list; a finger already down when it slides
        // in starts nothing.
        if (!wasDown && x >= 30 && x <= 279 && y >= 70 && y <= 279) {
            m_bDrag = true;
            m_nDragY = y;
        }
        return;
    }
    // One step for a move of more than 20 units: pressed at 100, the finger steps at 121 but not
    // at 120. Unlike the keys, a drag stops at the list's ends and does not wrap.
    if (y - m_nDragY > 20 || m_nDragY - y > 20) {
        const int last = m_nLevel == 0 ? StrategyRules::kGroups - 1 : StrategyRules::kSubs - 1;
        int focus = m_nFocus + (y > m_nDragY ? 1 : -1);
        focus = focus < 0 ? 0 : focus > last ? last : focus;
        if (focus != m_nFocus) {
            m_nFocus = focus;
            m_pFactory->PlaySFX(kStrategySfxMove);
            if (m_nLevel == 0)
                m_nGroup = focus;
            else
                m_nSub = focus;
            ApplyBrowsed(Formation(), true);
        }
        // The anchor follows even when the list is at its end, so turning the finger round takes
        // effect after the next 20 units and not after the whole way back.
        m_nDragY = y;
    }
}

void CStrategyMenu::GoNext() {
    if (!CanBrowse())
        return;
    // The order matters. SaveFormationOff compares the set-up's formation with the entry one
    // outside a competition, so it must run before SaveFormationID overwrites the set-up;
    // StoreRematchCopy reads the set-up and the team, so it comes last.
    SaveFormationOff();
    SaveFormationID();
    UpdateTacticsOption();
    if (!InMatch() && !InCompetition())
        StoreRematchCopy();
    m_pFactory->m_strategy.cycling = false;
    ReturnToCaller();
}

void CStrategyMenu::GoBack() {
    CMenuFactory::SStrategyEdit& edit = m_pFactory->m_strategy;
    int f = 0;
    if (int32_t* item = StrategyItem()) {
        const CTeam* team = SideTeam();
        // RestoreFormation picks from the entry word, the chosen word and the team's own
        // formation; without a team 0 stands in for the last.
        f = StrategyRules::RestoreFormation(item[StrategyRules::kWordEntryFormation],
                                            item[StrategyRules::kWordChosenFormation],
                                            team ? team->GetTeamInfo().formation : 0);
        // Both words get the restored formation, so later tests see no change and leave the
        // restored offsets alone.
        item[StrategyRules::kWordChosenFormation] = item[StrategyRules::kWordEntryFormation] = f;
    } else {
        // A last of -1 means no entry formation was noted; the current one is used if it is valid,
        // else the set-up's.
        if (edit.last == -1) {
            f = StrategyRules::IsFormation(edit.current) ? edit.current : SetUpFormation();
        } else {
            f = edit.last;
            edit.current = f;
        }
        edit.last = edit.current;
    }
    SetSetUpFormation(f);
    // The formation is loaded before the entry offsets go back in below, since WriteOffsets limits
    // them by the loaded base cells.
    if (CTeam* team = SideTeam())
        team->LoadFormationInfo(f);
    m_nGroup = f / StrategyRules::kSubs;
    m_nSub = f % StrategyRules::kSubs;
    WriteOffsets(m_entryOffsets);
    WriteOffsetWords(m_entryOffsets);
    edit.cycling = false;
    ReturnToCaller();
}

void CStrategyMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    DrawPanel(g, kFormationMenu, 0);
}

void CStrategyMenu::DrawGroups(CGraphics* g) {
    ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02);
    CDevice* device = Device();
    char label[24];
    for (int row = 0; row < StrategyRules::kGroups; ++row) {
        const int y = kListY + kRowStep * row;
        const bool lit = row == m_nGroup;
        FrameOrBox(g, sprite, lit ? kStrategyRowLitFrame : kStrategyRowFrame, SX(kListX), SY(y), SX(kRowW), SY(kRowH),
                   lit ? 0xFFD8A020u : 0xC0203A78u);
        // A group is named after its first formation: row 2 reads index 2 * kSubs. Without a
        // device GroupLabel is given null.
        StrategyRules::GroupLabel(device ? device->GetFormationTable().GetFormationName(row * StrategyRules::kSubs)
                                         : nullptr,
                                  label, sizeof(label));
        if (CFont* f = m_pFonts[2]) {
            f->SetFontColor(lit ? 4 : 5);
            f->DrawString(g, label, SX(kListX + kRowW / 2), SY(y + kRowH / 2), CGraphics::kHCenter | CGraphics::kVCenter);
        }
    }
}

// Draws the drop-down at any stage of opening: the chosen group's row at the top, an empty box
// while height is below kBoxH, and the sub-formations with the two buttons once it is full.
void CStrategyMenu::DrawSubBox(CGraphics* g, int height) {
    ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02);
    CDevice* device = Device();
    char label[24];
    // The chosen group at the top of the list, the box under it.
    FrameOrBox(g, sprite, kStrategyRowLitFrame, SX(kListX), SY(kListY), SX(kRowW), SY(kRowH), 0xFFD8A020u);
    StrategyRules::GroupLabel(device ? device->GetFormationTable().GetFormationName(m_nGroup * StrategyRules::kSubs)
                                     : nullptr,
                              label, sizeof(label));
    if (CFont* f = m_pFonts[2]) {
        f->SetFontColor(4);
        f->DrawString(g, label, SX(kListX + kRowW / 2), SY(kListY + kRowH / 2), CGraphics::kHCenter | CGraphics::kVCenter);
    }
    if (height <= 0)
        return;
    g->m_color = 0x80000000u;
    g->FillRect(SX(kListX), SY(kBoxY), SX(kRowW), SY(height));
    g->m_color = kMenuLineColour;
    g->DrawRect(SX(kListX), SY(kBoxY), SX(kRowW), SY(height));
    g->m_color = kWhite;
    if (height < kBoxH)
        return;
    ASprite* frame = m_pFactory->GetMenuSprite(MENU_SPRITE_BG);
    for (int i = 0; i < StrategyRules::kSubs; ++i) {
        const int y = kBoxY + 12 + kSubStep * i;
        const bool chosen = i == m_nSub;
        if (chosen) {
            g->m_color = 0x60000080u;
            g->FillRect(SX(kListX + 30), SY(y - 2), SX(kRowW - 60), SY(kRowH + 4));
            FrameOrBox(g, frame, kArrowLeftFrame, SX(kListX + 36), SY(y + kRowH / 2), 0, 0, 0);
            FrameOrBox(g, frame, kArrowRightFrame, SX(kListX + kRowW - 36), SY(y + kRowH / 2), 0, 0, 0);
        }
        StrategyRules::SubLabel(
            device ? device->GetFormationTable().GetFormationName(m_nGroup * StrategyRules::kSubs + i) : nullptr, label,
            sizeof(label));
        if (CFont* f = m_pFonts[2]) {
            f->SetFontColor(chosen ? 4 : 0);
            f->DrawString(g, label, SX(kListX + kRowW / 2), SY(y + kRowH / 2), CGraphics::kHCenter | CGraphics::kVCenter);
        }
    }
    ASprite* buttons = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01);
    const int dy = m_pHost->GetLanguageIndex() >= 6 ? 12 : 0;
    static constexpr int kButtonText[2] = {2341, 238};
    static constexpr int kButtonX[2] = {kCancelX, kOkX};
    for (int b = 0; b < 2; ++b) {
        FrameOrBox(g, buttons, kStrategyButtonFrame, SX(kButtonX[b]), SY(kButtonsY), SX(75), SY(34), 0xFF2A4C8Cu);
        if (CFont* f = m_pFonts[2]) {
            f->SetFontColor(0);
            // The 80 and 32 are added after scaling, so they are screen pixels from the button's
            // corner and do not grow with SX and SY.
            f->DrawString(g, kButtonText[b], SX(kButtonX[b]) + 80, SY(kButtonsY) + 32 - dy,
                          CGraphics::kHCenter | CGraphics::kVCenter);
        }
    }
}

// One picture for each counter value, used forwards for opening and backwards for closing. Frames
// up to 8 move the row, later ones unfold the box.
void CStrategyMenu::DrawAnimated(CGraphics* g) {
    const int c = m_nAnim;
    if (c <= 8) {
        // The chosen group's row slides up to the top of the list.
        ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02);
        // From 156, frame 4 gives 156 - 4 * 72 / 8 = 120 and frame 8 gives 84, the top of the
        // list. Group 0 starts there and does not move.
        const int y = m_nAnimStart - c * (m_nAnimStart - kListY) / 8;
        FrameOrBox(g, sprite, kStrategyRowLitFrame, SX(kListX), SY(y), SX(kRowW), SY(kRowH), 0xFFD8A020u);
        return;
    }
    // Frame 12 gives 4 * 164 / 8 = 82, half the box; frame 16 gives the full 164.
    DrawSubBox(g, (c - 8) * kBoxH / 8);
}

void CStrategyMenu::DrawItems(CGraphics* g) {
    if (m_nLevel == 1) {
        if (m_nAnim > kAnimFrames)
            DrawSubBox(g, kBoxH);
        else
            DrawAnimated(g);
    } else if (m_nAnim <= 0) {
        DrawGroups(g);
    } else {
        DrawAnimated(g);
    }
    // The table of lifts has five entries and is indexed by the sub-formation, so raising kSubs
    // above 5 would need more entries there.
    DrawPreview(g, kPreviewX, kPreviewY, m_bPreviewNumbers, kAttackDegree[m_nSub]);
    DrawNotice(g);
}

void CStrategyMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    out += "level=" + std::to_string(m_nLevel) + "\ngroup=" + std::to_string(m_nGroup) +
           "\nsub=" + std::to_string(m_nSub) + "\nformation=" + std::to_string(Formation()) + "\n";
    if (const int32_t* item = StrategyItem()) {
        out += "strategy=";
        // Prints the record's first 44 words, so a record must be at least that long.
        for (int w = 0; w < 44; ++w) {
            out += w ? "," : "";
            out += std::to_string(item[w]);
        }
        out += "\n";
    }
}

// ---- CStrategyTacticsMenu (10) ----

CStrategyTacticsMenu::CStrategyTacticsMenu(CMenuFactory* factory) : CStrategyPage(factory) { m_bShowNext = true; }

// This and the getters below answer -1 for a row out of range, which DrawItems takes as no text
// for a value. It lets them be called with a focus of -1.
int CStrategyTacticsMenu::GetItemText(int i) const {
    return i >= 0 && i < StrategyRules::kRows ? StrategyRules::Row(i).title : -1;
}
int CStrategyTacticsMenu::GetItemValueCount(int i) const {
    return i >= 0 && i < StrategyRules::kRows ? StrategyRules::Row(i).count : -1;
}
int CStrategyTacticsMenu::GetItemValue(int i) const { return i >= 0 && i < StrategyRules::kRows ? m_values[i] : -1; }
int CStrategyTacticsMenu::GetItemValueText(int i) const {
    return i >= 0 && i < StrategyRules::kRows ? StrategyRules::ValueText(i, m_values[i]) : -1;
}

// Values pass through WrapValue with the row's count, so Step can hand over one more or one less
// than the current value without checking the ends.
void CStrategyTacticsMenu::SetItemValue(int i, int v) {
    if (i < 0 || i >= StrategyRules::kRows)
        return;
    m_values[i] = StrategyRules::WrapValue(StrategyRules::Row(i).count, v);
}

void CStrategyTacticsMenu::OnEnter() {
    EnterCommon();
    if (m_pFactory->m_previousMenu == kStrategyNewsMenu) {
        CMenu::OnEnter();
        return;
    }
    CMenu::OnEnter();
    m_nItemCount = StrategyRules::kRows;
    m_nTouchList = 0;
    m_nFocus = 0;
    m_bCountDown = m_pHost->HasMultiplayer() && m_pHost->GetNetworkMode() != 0;
    if (m_bCountDown)
        ResetCountDown();
    if (m_pPreview)
        m_pPreview->SetControlTeam(SideTeam());
    m_bShowNext = !IsViewOnly() && IsTeamLeader();
    CTeam* team = SideTeam();
    // The record's tactics are loaded into the team if its first tactic word is not negative; a
    // negative one marks them as not set, and the team keeps its own. Each word is wrapped into
    // its row's range first.
    if (const int32_t* item = StrategyItem(); item && team && item[StrategyRules::kWordOfRow[0]] >= 0)
        for (int r = 0; r < StrategyRules::kRows; ++r)
            team->SetTeamTactic(
                StrategyRules::kTacticOfRow[r],
                StrategyRules::TrueMod(item[StrategyRules::kWordOfRow[r]], StrategyRules::Row(r).count));
    LoadPlayerTable();
    for (int r = 0; r < StrategyRules::kRows; ++r) {
        // The page's values are read back from the team, so they agree with it whether or not the
        // record supplied them. The unwrapped value is kept as the way back.
        const int t = team ? team->GetTeamTactic(StrategyRules::kTacticOfRow[r]) : 0;
        SetItemValue(r, t);
        m_entryTactics[r] = t;
    }
    m_bEntered = true;
}

void CStrategyTacticsMenu::OnExit() {}

// Changes the focused row by delta and passes it on at once to the team and the record, so the
// preview and a later confirm see it. View-only pages and players who do not lead change nothing.
void CStrategyTacticsMenu::Step(int delta) {
    if (!IsTeamLeader() || IsViewOnly() || m_nFocus < 0 || m_nFocus >= StrategyRules::kRows)
        return;
    SetItemValue(m_nFocus, GetItemValue(m_nFocus) + delta);
    UpdateOption();
}

void CStrategyTacticsMenu::UpdateOption() {
    // Pages 6 and 9 call this too when they confirm. Before the first entry m_values holds nothing
    // read from the team, and writing it would overwrite real tactics.
    if (!m_bEntered)
        return;
    CTeam* team = SideTeam();
    int32_t* item = StrategyItem();
    for (int r = 0; r < StrategyRules::kRows; ++r) {
        if (team)
            team->SetTeamTactic(StrategyRules::kTacticOfRow[r], m_values[r]);
        if (item)
            item[StrategyRules::kWordOfRow[r]] = m_values[r];
    }
}

// Undoes the edit up to this page's entry: formation from the record or m_strategy, tactics from
// m_entryTactics. m_values is not reset, so the rows still show what was last chosen until the
// page is entered again.
void CStrategyTacticsMenu::BackToDefault() {
    CMenuFactory::SStrategyEdit& edit = m_pFactory->m_strategy;
    CTeam* team = SideTeam();
    if (int32_t* item = StrategyItem()) {
        const int f = StrategyRules::RestoreFormation(item[StrategyRules::kWordEntryFormation],
                                                      item[StrategyRules::kWordChosenFormation],
                                                      team ? team->GetTeamInfo().formation : 0);
        item[StrategyRules::kWordChosenFormation] = f;
        SetSetUpFormation(f);
        for (int r = 0; r < StrategyRules::kRows; ++r)
            item[StrategyRules::kWordOfRow[r]] = m_entryTactics[r];
    } else {
        // last is the formation the edit began with; current stands in when none was noted. An
        // invalid one leaves the set-up as it is.
        const int f = edit.last != -1 ? edit.last : edit.current;
        if (StrategyRules::IsFormation(f)) {
            SetSetUpFormation(f);
            edit.current = f;
        }
    }
    if (team) {
        // The formation is loaded first and the entry tactics are set after it, so these are what
        // the team ends up with.
        team->LoadFormationInfo(SetUpFormation());
        for (int r = 0; r < StrategyRules::kRows; ++r)
            team->SetTeamTactic(StrategyRules::kTacticOfRow[r], m_entryTactics[r]);
    }
}

void CStrategyTacticsMenu::OnItemMoveUp() {
    if (m_nItemCount > 0)
        m_nFocus = StrategyRules::TrueMod(m_nFocus - 1, m_nItemCount);
}

void CStrategyTacticsMenu::OnItemMoveDown() {
    if (m_nItemCount > 0) {
        m_nFocus = StrategyRules::TrueMod(m_nFocus + 1, m_nItemCount);
        m_pFactory->PlaySFX(kStrategySfxMove);
    }
}

// Changing tabs takes this page's tactics back out of the team and the record. They stay in
// m_values, however, and a confirm on page 6 or 9 writes them again through UpdateTacticsOption.
void CStrategyTacticsMenu::Leave(int menu) {
    BackToDefault();
    m_nFocus = 0;
    m_pFactory->ChangeMenu(menu, 0);
}

void CStrategyTacticsMenu::OnItemPageUp() { Leave(kFormationMenu); }
void CStrategyTacticsMenu::OnItemPageDown() { Leave(kTuningMenu); }

void CStrategyTacticsMenu::GoBack() {
    BackToDefault();
    m_pFactory->m_strategy.cycling = false;
    ReturnToCaller();
}

void CStrategyTacticsMenu::GoNext() {
    if (IsViewOnly() || !IsTeamLeader())
        return;
    // The chosen word must be written first here, because in a competition SaveFormationOff
    // compares it with the entry word. Note that page 6 calls the two the other way round.
    SaveFormationID();
    SaveFormationOff();
    UpdateOption();
    // Outside a competition the confirmed formation becomes the current one, matching the set-up
    // that SaveFormationID has just written.
    if (!InCompetition())
        m_pFactory->m_strategy.current = SetUpFormation();
    if (!InMatch() && !InCompetition())
        StoreRematchCopy();
    m_pFactory->m_strategy.cycling = false;
    ReturnToCaller();
}

void CStrategyTacticsMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    DrawPanel(g, kTacticsMenu, 2);
}

void CStrategyTacticsMenu::DrawItems(CGraphics* g) {
    ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02);
    ASprite* frame = m_pFactory->GetMenuSprite(MENU_SPRITE_BG);
    const bool arrows = IsTeamLeader() && !IsViewOnly();
    const int dy = m_pHost->GetLanguageIndex() >= 6 ? 5 : 0;
    for (int i = 0; i < StrategyRules::kRows; ++i) {
        const int y = kOptionY + kOptionStep * i;
        const bool focused = i == m_nFocus;
        if (focused)
            FrameOrBox(g, sprite, kStrategyRowLitFrame, SX(kListX), SY(y + (kOptionH - kRowH) / 2), SX(kRowW),
                       SY(kRowH), 0xFFD8A020u);
        else
            FrameOrBox(g, sprite, kOptionRowFrame, SX(kListX), SY(y), SX(kRowW), SY(kOptionH), 0xC0203A78u);
        if (arrows) {
            FrameOrBox(g, frame, kArrowLeftFrame, SX(kListX + 140), SY(y + kOptionH / 2), 0, 0, 0);
            FrameOrBox(g, frame, kArrowRightFrame, SX(kListX + kRowW - 6), SY(y + kOptionH / 2), 0, 0, 0);
        }
        CFont* f = m_pFonts[2];
        if (!f)
            continue;
        f->SetFontColor(focused ? 4 : 5);
        f->DrawString(g, GetItemText(i), SX(kListX + 8), SY(y + kOptionH / 2) + dy, CGraphics::kVCenter);
        const int value = GetItemValueText(i);
        if (value >= 0) {
            f->SetFontColor(focused ? 4 : 0);
            // The value is centred between the chevrons' column start and the row's end: 18 + 140
            // + 68 = 226.
            f->DrawString(g, value, SX(kListX + 140 + (kRowW - 140) / 2), SY(y + kOptionH / 2) + dy,
                          CGraphics::kHCenter | CGraphics::kVCenter);
        }
    }
    // The offside trap's flag while its row is chosen, the mentality's badge while that row is.
    DrawPreview(g, kPreviewX, kPreviewY, m_bPreviewNumbers, 0, m_nFocus == 4, m_nFocus == 0);
    DrawNotice(g);
}

void CStrategyTacticsMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    out += "values=";
    for (int r = 0; r < StrategyRules::kRows; ++r) {
        out += r ? "," : "";
        out += std::to_string(m_values[r]);
    }
    out += "\n";
}

// ---- CStrategyTuningMenu (9) ----

void CStrategyTuningMenu::OnEnter() {
    EnterCommon();
    // As on the other two pages, a return from menu 110 keeps the edit, here above all the offsets
    // that GoBack needs.
    if (m_pFactory->m_previousMenu == kStrategyNewsMenu) {
        CMenu::OnEnter();
        return;
    }
    CMenu::OnEnter();
    m_nItemCount = 2;
    m_nFocus = -1;
    m_nTouchList = 0;
    // With multiplayer on and network mode 0 neither branch applies and the flag keeps the value
    // it had.
    if (!m_pHost->HasMultiplayer())
        m_bCountDown = false;
    else if (m_pHost->GetNetworkMode() != 0)
        m_bCountDown = true;
    if (m_bCountDown)
        ResetCountDown();
    m_bShowBack = true;
    m_bShowNext = !IsViewOnly() && IsTeamLeader();
    if (int32_t* item = StrategyItem()) {
        // The saved offsets were set for the entry formation; once another has been chosen they
        // mean nothing, so the words are zeroed before they are read.
        if (item[StrategyRules::kWordEntryFormation] != item[StrategyRules::kWordChosenFormation]) {
            for (int w = 0; w < 2 * StrategyRules::kOutfield; ++w)
                item[StrategyRules::kWordOffsets + w] = 0;
        }
        // The saved offsets are outside bytes: each is brought back onto the pitch.
        auto word = [item](int w) {
            // Limited to the pitch's column count while still 32 bits wide, because a cast alone
            // would turn 70000 into 4464. Rows use the same wide limit; WriteOffsets then applies
            // the exact one for each slot.
            const int32_t v = item[StrategyRules::kWordOffsets + w];
            return static_cast<int16_t>(v < -StrategyRules::kColumns  ? -StrategyRules::kColumns
                                        : v > StrategyRules::kColumns ? StrategyRules::kColumns
                                                                      : v);
        };
        Offsets saved = {};
        for (int s = 0; s < StrategyRules::kOutfield; ++s) {
            saved[s][0] = word(2 * s);
            saved[s][1] = word(2 * s + 1);
        }
        WriteOffsets(saved);
    } else {
        const CMenuFactory::SStrategyEdit& edit = m_pFactory->m_strategy;
        // Outside a competition there are no saved words, so the team's offsets are kept unless a
        // different formation was browsed and not yet confirmed.
        if (SetUpFormation() == edit.last && edit.last != edit.current)
            ClearOffsets();
    }
    // Taken after the clearing and clamping above, so GoBack returns to offsets that fit the
    // chosen formation. The record is brought into line with them at once.
    ReadOffsets(m_entryOffsets);
    ReadOffsets(m_chosenOffsets);
    WriteOffsetWords(m_entryOffsets);
    m_pFactory->m_strategy.cycling = false;
    LoadPlayerTable();
    m_nDragged = -1;
}

void CStrategyTuningMenu::OnExit() {}

// Turns a slot's base cell and offset into the pitch cell it stands in. On false, column and row
// are left as they were, which is why callers start them at 0.
bool CStrategyTuningMenu::SlotCell(int slot, int& column, int& row) const {
    const CTeam* team = SideTeam();
    if (!team || slot < 0 || slot >= StrategyRules::kOutfield)
        return false;
    const STeamSlotFormation& f = team->SlotFormation(slot);
    StrategyRules::CellOf(f.record[0], f.record[1], f.strategyOffset[0], f.strategyOffset[1], column, row);
    return true;
}

// Runs each frame the finger is down. It follows the finger for the mark already held, or looks
// for one to pick up; a finger that slides onto a mark from empty pitch therefore picks it up as
// well.
void CStrategyTuningMenu::TouchHeld(int x, int y) {
    m_nTouchX = x;
    m_nTouchY = y;
    if (m_nDragged >= 0)
        return;
    // Slot 0 has no mark on this page and can't be moved. Where marks overlap, the lowest slot is
    // taken.
    for (int slot = 1; slot < StrategyRules::kOutfield; ++slot) {
        int column = 0, row = 0;
        if (SlotCell(slot, column, row) && StrategyRules::MarkerHit(column, row, x, y)) {
            m_nDragged = slot;
            m_nPressX = x;
            m_nPressY = y;
            return;
        }
    }
}

void CStrategyTuningMenu::TouchReleased(int x, int y) {
    if (m_nDragged < 0)
        return;
    CTeam* team = SideTeam();
    if (team) {
        int column = 0, row = 0;
        StrategyRules::DropCell(x, y, column, row);
        STeamSlotFormation& f = team->SlotFormation(m_nDragged);
        // The reverse of SlotCell: the drop cell less the pitch centre less the slot's base. A
        // slot with base 2 dropped 5 columns past the centre gets an offset of 3. The team has it
        // at once, the record not before GoNext.
        f.strategyOffset[0] = column - StrategyRules::kColumnCentre - f.record[0];
        f.strategyOffset[1] = row - StrategyRules::kRowCentre - f.record[1];
    }
    m_nDragged = -1;
}

void CStrategyTuningMenu::UpdateTouchpad() {
    // The base class handles buttons and tabs first; if that left the page, the same touch must
    // not move a player.
    if (!BaseTouchpadKeepsMenu())
        return;
    if (IsViewOnly() || !IsTeamLeader())
        return;
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    if (down)
        TouchHeld(x, y);
    else if (wasDown)
        TouchReleased(x, y);
}

void CStrategyTuningMenu::OnItemPageUp() {
    // Marks the edit as going on, so page 6 keeps the entry offsets it took earlier and its GoBack
    // can still undo moves made here. Entering this page clears the mark.
    m_pFactory->m_strategy.cycling = true;
    m_nFocus = 0;
    m_pFactory->ChangeMenu(kFormationMenu, 0);
}

void CStrategyTuningMenu::OnItemPageDown() {
    m_pFactory->m_strategy.cycling = true;
    m_nFocus = 0;
    m_pFactory->ChangeMenu(kTacticsMenu, 0);
}

void CStrategyTuningMenu::GoNext() {
    if (IsViewOnly() || !IsTeamLeader())
        return;
    // Unlike the other two pages, this one saves without SaveFormationOff: the offsets on the team
    // were placed for the chosen formation and must not be cleared for differing from the entry
    // one.
    ReadOffsets(m_chosenOffsets);
    WriteOffsetWords(m_chosenOffsets);
    SaveFormationID();
    UpdateTacticsOption();
    if (!InMatch() && !InCompetition())
        StoreRematchCopy();
    m_pFactory->m_strategy.cycling = false;
    ReturnToCaller();
}

void CStrategyTuningMenu::GoBack() {
    CMenuFactory::SStrategyEdit& edit = m_pFactory->m_strategy;
    if (int32_t* item = StrategyItem()) {
        const CTeam* team = SideTeam();
        item[StrategyRules::kWordChosenFormation] = StrategyRules::RestoreFormation(
            item[StrategyRules::kWordEntryFormation], item[StrategyRules::kWordChosenFormation],
            team ? team->GetTeamInfo().formation : 0);
        SetSetUpFormation(item[StrategyRules::kWordChosenFormation]);
    } else {
        const int f = edit.last != -1 ? edit.last : edit.current;
        if (StrategyRules::IsFormation(f)) {
            SetSetUpFormation(f);
            edit.current = f;
        }
    }
    // The formation is reloaded only where the team holds another one, and before the entry
    // offsets, which are limited by its base cells.
    if (CTeam* team = SideTeam())
        if (team->GetFormationId() != SetUpFormation())
            team->LoadFormationInfo(SetUpFormation());
    WriteOffsets(m_entryOffsets);
    WriteOffsetWords(m_entryOffsets);
    // A mark still held by the finger is let go without being placed.
    m_nDragged = -1;
    edit.cycling = false;
    ReturnToCaller();
}

void CStrategyTuningMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    DrawPanel(g, kTuningMenu, 1);
}

void CStrategyTuningMenu::DrawItems(CGraphics* g) {
    ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02);
    FrameOrBox(g, sprite, kPitchFrame, SX(StrategyRules::kPitchX), SY(StrategyRules::kPitchY),
               SX(StrategyRules::kPitchW), SY(StrategyRules::kPitchH), 0xFF2E8A3Cu);
    const CTeam* team = SideTeam();
    if (!team || !m_pPreview)
        return;
    CFont* font = m_pFonts[2];
    int points[StrategyRules::kOutfield][2] = {};
    for (int slot = 1; slot < StrategyRules::kOutfield; ++slot) {
        int& x = points[slot][0];
        int& y = points[slot][1];
        // The held mark is drawn under the finger, free of the grid, and the rest at their cells.
        // Both are in design units here and are scaled for the numbers further down.
        if (slot == m_nDragged) {
            x = m_nTouchX;
            y = m_nTouchY;
        } else {
            int column = 0, row = 0;
            SlotCell(slot, column, row);
            StrategyRules::MarkerPoint(column, row, x, y);
        }
        const int line = team->SlotFormation(slot).line;
        m_pPreview->PaintPlayer(g, x, y, line < 0 || line > 3 ? 2 : line, false, true);
    }
    if (!font)
        return;
    // The numbers after every mark, so that no neighbour's mark covers one: under its mark where that
    // is clear of the other marks and numbers and inside the pitch's lines, else above it or beside it.
    MarkNumbers::Layout layout;
    layout.order[0] = MarkNumbers::kBelow;
    layout.order[1] = MarkNumbers::kAbove;
    layout.order[2] = MarkNumbers::kRight;
    layout.order[3] = MarkNumbers::kLeft;
    layout.markHalf = kStrategyMarkHalf;
    layout.inside = {SX(StrategyRules::kPitchX) + kTuningLineInset, SY(StrategyRules::kPitchY) + kTuningLineInset,
                     SX(StrategyRules::kPitchW) - 2 * kTuningLineInset,
                     SY(StrategyRules::kPitchH) - 2 * kTuningLineInset};
    // Twelve characters hold the longest 32-bit number, its sign and the closing zero. The texts
    // point into this array, so it must live until Draw has run.
    char numbers[StrategyRules::kOutfield][12];
    const char* texts[MarkNumbers::kMaxMarks] = {};
    for (int slot = 1; slot < StrategyRules::kOutfield; ++slot) {
        const int member = m_pFactory->m_nSquadOrder[slot];
        // A slot with no valid squad member, or with a shirt number of 0, shows its place in the
        // formation instead: slot 4 reads 5.
        std::snprintf(numbers[slot], sizeof(numbers[slot]), "%d",
                      member >= 0 && member < kSquad && m_players[member].shirtNumber ? m_players[member].shirtNumber
                                                                                    : slot + 1);
        // Marks are packed from 0 while slots start at 1, so slot 1 is mark 0; kMaxMarks must
        // cover kOutfield - 1 marks.
        const int i = layout.count++;
        layout.centre[i][0] = SX(points[slot][0]);
        layout.centre[i][1] = SY(points[slot][1]);
        texts[i] = numbers[slot];
    }
    MarkNumbers::Draw(g, font, layout, texts);
}

void CStrategyTuningMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    out += "offsets=";
    const CTeam* team = SideTeam();
    // Offsets are printed from slot 0 but the cells below from slot 1, so the two lists are one
    // entry out of step.
    for (int s = 0; s < StrategyRules::kOutfield; ++s) {
        const int x = team ? team->SlotFormation(s).strategyOffset[0] : 0;
        const int y = team ? team->SlotFormation(s).strategyOffset[1] : 0;
        out += s ? ";" : "";
        out += std::to_string(x) + "," + std::to_string(y);
    }
    out += "\ncells=";
    for (int s = 1; s < StrategyRules::kOutfield; ++s) {
        int column = 0, row = 0;
        SlotCell(s, column, row);
        out += s > 1 ? ";" : "";
        out += std::to_string(column) + "," + std::to_string(row);
    }
    out += "\ndragged=" + std::to_string(m_nDragged) + "\n";
}

// SaveFormationID and UpdateTacticsOption fetch menus 6 and 10 by number and cast them to these
// classes, so the pairing of number and class must stay; with another class there, those calls
// would quietly do nothing.
void RegisterStrategyMenus() {
    MenuMakers::Set(kFormationMenu, MakeMenu<CStrategyMenu>);
    MenuMakers::Set(kTuningMenu, MakeMenu<CStrategyTuningMenu>);
    MenuMakers::Set(kTacticsMenu, MakeMenu<CStrategyTacticsMenu>);
}
