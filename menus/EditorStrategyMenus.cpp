// The team editor's formation (72), positions (74) and tactics (73) pages over the editor's context, its
// task lists (69, 76) and the reset question (78); every finished edit goes into the database and is
// saved at once.
#include "menus/EditorStrategyMenus.h"

#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/DataBaseRecords.h"
#include "data/SquadOperations.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "match/Device.h"
#include "match/Team.h"
#include "menus/FormationPreview.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

namespace {

// Carries a team's formation and strategy from page to page in the factory's m_editor and stores
// them when a page is confirmed. Pages 72 and 73 load the context into the edited side on entry,
// show it in the preview and write changes back at once, so flipping between them loses nothing.
// An editStrategy[0] of -1 means that no strategy is held yet. Confirming runs StoreEdit, then
// SaveOrNotice, and changes menu only if the save succeeds; over a paused match the tactics page
// skips both. The task lists set m_nMode or transferMode before they open the next menu.
constexpr int kEditorStrategyTitleMenu = 0;
constexpr int kPauseMenu = 1;
constexpr int kMatchTactics = 10;
constexpr int kTaskList = 69;
constexpr int kEditorTuningMenu = 74;
constexpr int kTransMenu = 76;
constexpr int kEmptySquadMenu = 77;
// Written to m_editor.transferMode, as kResetKind is. The numbers in this block belong to separate
// sets: the kMode names and kEditorStrategyModeLineUp go into m_nMode, kSfx values go to PlaySFX,
// and the menu ids go to ChangeMenu, so 36 as a mode has nothing to do with a menu 36.
constexpr int kLeftTuningKind = 4;
constexpr int kModeTransfer = 36;
constexpr int kEditorStrategyModeLineUp = 38;
constexpr int kStrategyEditorMenu = 72;
constexpr int kTacticsEditorMenu = 73;
constexpr int kEditorStrategyResetMenu = 78;
constexpr int kEditorHub = 111;
constexpr int kEditorStrategyTeamChoice = 16;
constexpr int kModeFromMatch = 3;
constexpr int kModeFormation = 39;
constexpr int kResetKind = 8;
constexpr int kSfxConfirm = 374;
constexpr int kEditorStrategySfxCancel = 372;
// The highest team id accepted, itself included: the checks refuse ids below 0 and from 406 up.
constexpr int kTeamIdMax = 405;
// The reset question ("Undo every change ...") and its buttons.
constexpr int kResetQuestionText = 1654;
constexpr int kEditorStrategyNoText = 207, kEditorStrategyYesText = 206;
// The hubs' list buttons of slot 10: plain and lit.
constexpr int kListButtonFrame = 4, kListButtonLitFrame = 3;
// The dialog buttons of slot 11: plain and lit.
constexpr int kEditorStrategyButtonFrame = 8, kEditorStrategyButtonLitFrame = 9;

int ScreenW() { return GL_VIEWPORT_WIDTH; }

// The database formation of a team (0 for a team outside the database or a stored id outside 0-23).
int DatabaseFormation(int team) {
    if (team < 0 || team > kTeamIdMax)
        return 0;
    // The record starts value-initialised, so the check below never reads an indeterminate
    // formation.
    _TeamDataBase rec{};
    CDataBase::LoadTeamInfo(team, &rec);
    return StrategyRules::IsFormation(rec.formation) ? rec.formation : 0;
}

// Writes one value per strategy row into the side; kTacticOfRow turns the row into the tactic's
// own id. Each value is wrapped into its row's range first, so in a row with three choices 4
// becomes 1 and -1 becomes 2.
void SetTactics(CTeam* team, const int values[StrategyRules::kRows]) {
    if (!team)
        return;
    for (int r = 0; r < StrategyRules::kRows; ++r)
        team->SetTeamTactic(StrategyRules::kTacticOfRow[r],
                            StrategyRules::TrueMod(values[r], StrategyRules::Row(r).count));
}

// The reverse of SetTactics, with the same wrapping; without a side each row reads 0. The results
// are never negative, so filling editStrategy this way also ends its -1 state, and StoreEdit will
// then write the strategy.
void GetTactics(const CTeam* team, int values[StrategyRules::kRows]) {
    for (int r = 0; r < StrategyRules::kRows; ++r)
        values[r] = team ? StrategyRules::TrueMod(team->GetTeamTactic(StrategyRules::kTacticOfRow[r]),
                                                  StrategyRules::Row(r).count)
                         : 0;
}

// Writes the editor's formation and strategy for its team into the database (not yet saved).
void StoreEdit(const CMenuFactory::SEditorChoice& e) {
    // Without a tournament there are no squad operations to edit through, so the call does nothing
    // and reports nothing; callers go on to save all the same.
    CTournament* t = CTournament::GetTournament();
    if (!t || e.strategyTeam < 0 || e.strategyTeam > kTeamIdMax)
        return;
    CSquadOperations ops = CSquadOperations::ForTournament(*t);
    // Formation and strategy are checked apart: an invalid formation leaves the database's one
    // alone, and a first value of -1 leaves its strategy alone. Only the first value is tested, so
    // the other rows count only when it is set.
    if (StrategyRules::IsFormation(e.editFormation))
        ops.EditTeamFormation(e.strategyTeam, e.editFormation);
    if (e.editStrategy[0] != -1)
        ops.EditTeamStrategy(e.strategyTeam, e.editStrategy[0], e.editStrategy[1], e.editStrategy[2],
                             e.editStrategy[3], e.editStrategy[4]);
}

// Leaving an editor page without confirming it: back over the paused match when opened from there,
// else to the team choice of the formation editor.
void LeaveEditorPage(CMenuFactory* factory) {
    // Mode 3 stays as it is on the way back to the pause menu. Otherwise the mode becomes 39
    // before the menu changes, because the team choice is also opened with other modes, such as 36
    // and 38.
    if (factory->m_nMode == kModeFromMatch) {
        factory->ChangeMenu(kPauseMenu, 0);
        return;
    }
    factory->m_nMode = kModeFormation;
    factory->ChangeMenu(kEditorStrategyTeamChoice, 0);
}

} // namespace

// ---- CTransferStrategyMenu (72) ----

CTransferStrategyMenu::CTransferStrategyMenu(CMenuFactory* factory) : CStrategyMenu(factory) {
    m_bPreviewNumbers = false;
}

// Fills the context before anything is shown: a valid formation there wins over the database's,
// then the strategy is settled on the side and read back. The order matters, since each step
// builds on the formation chosen first.
void CTransferStrategyMenu::OnEnter() {
    EnterCommon();
    CMenu::OnEnter();
    m_bNotice = false;
    m_nItemCount = StrategyRules::kGroups;
    m_nTouchList = 0;
    m_nLevel = 0;
    m_nAnim = 0;
    m_bDrag = false;
    m_bShowBack = m_bShowNext = true;
    CMenuFactory::SEditorChoice& e = m_pFactory->m_editor;
    CTeam* side = SideTeam();
    CDevice* device = Device();
    int f = e.editFormation;
    if (!StrategyRules::IsFormation(f)) {
        f = DatabaseFormation(e.strategyTeam);
        e.editFormation = f;
        // The strategy held so far did not come with this formation, so it is dropped; the
        // branches below then look for the team's edited strategy instead.
        e.editStrategy[0] = -1;
    }
    // The formation's defaults go in first. They are what remains when the context holds no
    // strategy and EditedStrategyOf finds none; otherwise the rows are overwritten below.
    if (device && side)
        device->LoadDefaultTeamTactic(side, f);
    int values[StrategyRules::kRows] = {};
    if (e.editStrategy[0] != -1) {
        // Back from the tactics page: the values chosen there stay.
        SetTactics(side, e.editStrategy);
    } else if (EditedStrategyOf(e.strategyTeam, values)) {
        SetTactics(side, values);
    }
    // Read back whichever source won, so the context holds a full strategy for the tactics page
    // and for StoreEdit, even if the player changes nothing.
    GetTactics(side, e.editStrategy);
    if (m_pPreview) {
        m_pPreview->SetControlTeam(side);
        m_pPreview->SelectFormation(f);
    }
    // A formation id is group * kSubs + sub, so division and remainder give the two cursors. With
    // four subs to a group, for example, id 9 would be group 2, sub 1.
    m_nGroup = f / StrategyRules::kSubs;
    m_nSub = f % StrategyRules::kSubs;
    m_nFocus = m_nGroup;
}

// Takes over the formation under the cursor at once, in the context, on the side and in the
// preview; the database waits for GoNext. The second parameter is ignored here.
void CTransferStrategyMenu::ApplyBrowsed(int f, bool) {
    CMenuFactory::SEditorChoice& e = m_pFactory->m_editor;
    // Compared before editFormation is overwritten below. Landing on the same formation again must
    // not load its defaults, or values chosen on the tactics page would be lost.
    if (f != e.editFormation) {
        // A new formation brings its own default strategy.
        CTeam* side = SideTeam();
        if (CDevice* device = Device(); device && side)
            device->LoadDefaultTeamTactic(side, f);
        GetTactics(side, e.editStrategy);
        e.strategyEdited = true;
    }
    e.editFormation = f;
    if (m_pPreview)
        m_pPreview->SelectFormation(f);
}

void CTransferStrategyMenu::CancelSub() {
    // The sub cursor goes back first, because Formation() is asked only afterwards; ApplyBrowsed
    // then brings context and preview back in line with it.
    m_nSub = m_nSubOnOpen;
    ApplyBrowsed(Formation(), false);
}

// Flips to the tactics page, but only from the group level: with a group's subs open, or a notice
// up, the press does nothing. Nothing is stored, as the context carries the edit across.
void CTransferStrategyMenu::OnItemPageUp() {
    if (m_nLevel != 0 || m_bNotice)
        return;
    m_nFocus = 0;
    m_pFactory->ChangeMenu(kTacticsEditorMenu, 0);
}

void CTransferStrategyMenu::GoBack() {
    // A press that closes a notice is used up by that and does not also leave the page. GoNext
    // starts with the same test.
    if (!CloseNotice())
        LeaveEditorPage(m_pFactory);
}

void CTransferStrategyMenu::GoNext() {
    if (CloseNotice())
        return;
    StoreEdit(m_pFactory->m_editor);
    // On failure the page stays and the notice takes over. The arguments name the same menu and
    // mode as the successful way out below, so keep the two in step.
    if (!SaveOrNotice(kEditorStrategyTeamChoice, kModeFormation))
        return;
    m_pFactory->m_nMode = kModeFormation;
    m_pFactory->ChangeMenu(kEditorStrategyTeamChoice, 0);
}

void CTransferStrategyMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    DrawPanel(g, kStrategyEditorMenu, 0, true);
}

void CTransferStrategyMenu::Describe(std::string& out) const {
    CStrategyMenu::Describe(out);
    const CMenuFactory::SEditorChoice& e = m_pFactory->m_editor;
    out += "edit_formation=" + std::to_string(e.editFormation) + "\nedit_strategy=";
    for (int r = 0; r < StrategyRules::kRows; ++r) {
        // The comma goes before each value but the first, giving a list such as 1,0,2 with none at
        // either end.
        out += r ? "," : "";
        out += std::to_string(e.editStrategy[r]);
    }
    out += "\nnotice=" + std::to_string(m_bNotice ? 1 : 0) + "\n";
}

// ---- CTransferTacticsMenu (73) ----

CTransferTacticsMenu::CTransferTacticsMenu(CMenuFactory* factory) : CStrategyTacticsMenu(factory) {
    m_bPreviewNumbers = false;
}

void CTransferTacticsMenu::OnEnter() {
    EnterCommon();
    CMenu::OnEnter();
    m_bNotice = false;
    m_nItemCount = StrategyRules::kRows;
    m_nFocus = 0;
    m_nTouchList = 0;
    m_bShowBack = m_bShowNext = true;
    CMenuFactory::SEditorChoice& e = m_pFactory->m_editor;
    // Unlike the formation page, this one keeps a formation taken from the database in a local and
    // leaves the context's invalid one as it is; GoNext fills it in before storing.
    const int f = StrategyRules::IsFormation(e.editFormation) ? e.editFormation : DatabaseFormation(e.strategyTeam);
    CTeam* side = SideTeam();
    // Defaults first, then the context's strategy or the team's edited one on top, in the same
    // order as on the formation page, so both pages settle on the same values.
    if (CDevice* device = Device(); device && side)
        device->LoadDefaultTeamTactic(side, f);
    int values[StrategyRules::kRows] = {};
    if (e.editStrategy[0] != -1)
        SetTactics(side, e.editStrategy);
    else if (EditedStrategyOf(e.strategyTeam, values))
        SetTactics(side, values);
    GetTactics(side, e.editStrategy);
    if (m_pPreview) {
        m_pPreview->SetControlTeam(side);
        m_pPreview->SelectFormation(f);
    }
    for (int r = 0; r < StrategyRules::kRows; ++r)
        SetItemValue(r, e.editStrategy[r]);
    // Set last, once the rows hold their values: UpdateOption does nothing before this.
    m_bEntered = true;
}

// Passes a changed row on: the focused row goes to the side, and all rows go to the context.
void CTransferTacticsMenu::UpdateOption() {
    // A call while OnEnter is still filling rows would copy unfilled values over the editStrategy
    // entries that its loop has yet to read.
    if (!m_bEntered)
        return;
    if (CTeam* side = SideTeam(); side && m_nFocus >= 0 && m_nFocus < StrategyRules::kRows)
        side->SetTeamTactic(StrategyRules::kTacticOfRow[m_nFocus], m_values[m_nFocus]);
    CMenuFactory::SEditorChoice& e = m_pFactory->m_editor;
    for (int r = 0; r < StrategyRules::kRows; ++r)
        e.editStrategy[r] = m_values[r];
    e.strategyEdited = false;
}

void CTransferTacticsMenu::OnItemPageUp() {
    if (m_bNotice)
        return;
    m_nFocus = 0;
    m_pFactory->ChangeMenu(kStrategyEditorMenu, 0);
}

void CTransferTacticsMenu::GoBack() {
    if (!CloseNotice())
        LeaveEditorPage(m_pFactory);
}

void CTransferTacticsMenu::GoNext() {
    if (CloseNotice())
        return;
    const int mode = m_pFactory->m_nMode;
    // Confirming means something only over a match (3) or in the formation editor (39); in another
    // mode the press is dropped without a sound.
    if (mode != kModeFromMatch && mode != kModeFormation)
        return;
    m_pFactory->PlaySFX(kSfxConfirm);
    // UpdateOption has already put each changed row on the side, so over a paused match there is
    // nothing left to apply, and the database is not touched.
    if (mode == kModeFromMatch) {
        m_pFactory->ChangeMenu(kPauseMenu, 0);
        return;
    }
    CMenuFactory::SEditorChoice& e = m_pFactory->m_editor;
    if (!StrategyRules::IsFormation(e.editFormation))
        e.editFormation = DatabaseFormation(e.strategyTeam);
    StoreEdit(e);
    if (!SaveOrNotice(kEditorStrategyTeamChoice, kModeFormation))
        return;
    // The mode needs no setting here: only 3 and 39 pass the check above, and 3 has already
    // returned.
    m_pFactory->ChangeMenu(kEditorStrategyTeamChoice, 0);
}

void CTransferTacticsMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    DrawPanel(g, kTacticsEditorMenu, 1, true);
}

// ---- CTransferStrategyTuningMenu (74) ----

void CTransferStrategyTuningMenu::OnEnter() {
    EnterCommon();
    CMenu::OnEnter();
    m_bNotice = false;
    m_nItemCount = 2;
    // No player is focused or dragged on entry; -1 stands for none in both fields.
    m_nFocus = -1;
    m_nTouchList = 0;
    m_bShowBack = m_bShowNext = true;
    m_nDragged = -1;
    CMenuFactory::SEditorChoice& e = m_pFactory->m_editor;
    if (!StrategyRules::IsFormation(e.editFormation)) {
        e.editFormation = DatabaseFormation(e.strategyTeam);
        e.editStrategy[0] = -1;
    }
    CTeam* side = SideTeam();
    int* order = m_pFactory->m_nSquadOrder;
    // Resets the shared squad order to slot i in place i and empties the records, so nothing of an
    // earlier team remains in slots that the loaded team does not fill.
    for (int i = 0; i < kSquad; ++i) {
        order[i] = i;
        m_players[i] = _PlayerDataBase{};
    }
    if (side && e.strategyTeam >= 0 && e.strategyTeam <= kTeamIdMax) {
        side->LoadTeamAndPlayerStatisticInfo(e.strategyTeam);
        int count = side->GetPlayerCount();
        // The count is held to 0..kSquad because it bounds writes into m_players: -1 becomes 0,
        // and anything above kSquad becomes kSquad.
        count = count < 0 ? 0 : count > kSquad ? kSquad : count;
        for (int i = 0; i < count; ++i)
            m_players[i] = side->GetSquadRecord(i);
    }
    if (side)
        side->LoadFormationInfo(e.editFormation);
    // A formation loaded for the editor stands where the formation puts it: no offsets of a match.
    ClearOffsets();
    // Taken after ClearOffsets, so both snapshots start out equal. GoBack writes m_entryOffsets
    // back to undo the moves made on this page.
    ReadOffsets(m_entryOffsets);
    ReadOffsets(m_chosenOffsets);
    if (m_pPreview) {
        m_pPreview->SetControlTeam(side);
        m_pPreview->SelectFormation(e.editFormation);
    }
}

void CTransferStrategyTuningMenu::OnItemMoveDown() {
    if (m_bNotice)
        return;
    m_nDragged = -1;
    // Down returns to the match's tactics menu (10) during a match and to the formation page
    // otherwise. The drag ends first, as in each way off this page.
    m_pFactory->ChangeMenu(InMatch() ? kMatchTactics : kStrategyEditorMenu, 0);
}

void CTransferStrategyTuningMenu::OnItemPageUp() {
    if (m_bNotice)
        return;
    m_nDragged = -1;
    m_nFocus = 0;
    m_pFactory->ChangeMenu(kStrategyEditorMenu, 0);
}

void CTransferStrategyTuningMenu::OnItemPageDown() {
    if (m_bNotice)
        return;
    m_nDragged = -1;
    m_nFocus = 0;
    m_pFactory->ChangeMenu(kTacticsEditorMenu, 0);
}

void CTransferStrategyTuningMenu::GoBack() {
    if (CloseNotice())
        return;
    // Undoes the moves before leaving. It comes after the notice test, so a press that only closes
    // a notice leaves the positions alone.
    WriteOffsets(m_entryOffsets);
    m_nDragged = -1;
    m_pFactory->m_editor.transferMode = kLeftTuningKind;
    LeaveEditorPage(m_pFactory);
}

void CTransferStrategyTuningMenu::GoNext() {
    if (CloseNotice())
        return;
    m_nDragged = -1;
    m_pFactory->PlaySFX(kSfxConfirm);
    StoreEdit(m_pFactory->m_editor);
    // This page goes on to the task list (69) and keeps the current mode, where the formation and
    // tactics pages return to the team choice in mode 39.
    if (!SaveOrNotice(kTaskList, m_pFactory->m_nMode))
        return;
    m_pFactory->ChangeMenu(kTaskList, 0);
}

void CTransferStrategyTuningMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    DrawPanel(g, kEditorTuningMenu, 1);
}

void CTransferStrategyTuningMenu::DrawItems(CGraphics* g) {
    CStrategyTuningMenu::DrawItems(g);
    // Drawn last so that the notice lies over the pitch and players.
    DrawNotice(g);
}

void CTransferStrategyTuningMenu::Describe(std::string& out) const {
    CStrategyTuningMenu::Describe(out);
    out += "edit_team=" + std::to_string(m_pFactory->m_editor.strategyTeam) +
           "\nedit_formation=" + std::to_string(m_pFactory->m_editor.editFormation) +
           "\nnotice=" + std::to_string(m_bNotice ? 1 : 0) + "\n";
}

// ---- CTransferEditorMenu (69) ----

void CTransferEditorMenu::OnEnter() {
    CMenu::OnEnter();
    m_nItemCount = kItems;
    m_nFocus = -1;
    m_nFirstRow = 0;
    m_nTouchList = 0;
    m_bShowBack = true;
    m_bShowNext = false;
}

void CTransferEditorMenu::GoBack() { m_pFactory->ChangeMenu(kEditorStrategyTitleMenu, 0); }

void CTransferEditorMenu::GoNext() {
    // The mode for each item but the last, in the order of the list: item 2, for example, opens
    // the team choice in mode 39.
    static constexpr int kModes[kItems - 1] = {36, 38, 39, 40, 41, 42};
    if (m_nFocus < 0 || m_nFocus >= kItems)
        return;
    CMenuFactory::SEditorChoice& e = m_pFactory->m_editor;
    // The last item is the reset question. It has to be handled before kModes is indexed, since
    // the table has no entry for it.
    if (m_nFocus == kItems - 1) {
        e.transferMode = kResetKind;
        m_pFactory->ChangeMenu(kEditorStrategyResetMenu, 0);
        return;
    }
    // A transfer runs in steps, so choosing it here starts again from step 0; the other items
    // leave the step alone.
    if (m_nFocus == 0)
        e.transferStep = 0;
    m_pFactory->m_nMode = kModes[m_nFocus];
    m_pFactory->ChangeMenu(kEditorStrategyTeamChoice, 0);
}

void CTransferEditorMenu::DrawItems(CGraphics* g) {
    ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02);
    // Every label in the smaller font when one would run past its plate (the longer languages).
    CFont* font = m_pFonts[2];
    const int room = (sprite ? sprite->GetFrameWidth(kListButtonFrame) : SX(166)) - SX(12);
    const bool glyphs = CFont::GlyphFontOf(m_pHost->GetLanguageIndex()) != nullptr;
    // A single label that is too wide switches the whole list to the smaller font, so the buttons
    // match. The loop also stops on a missing font, and the list is then drawn without labels.
    for (int i = 0; i < m_nItemCount && font; ++i) {
        const char* label = StringInGame::GetText(Label(i));
        font->UpdateStringSize(label ? label : "", glyphs);
        if (font->GetStringWidth() > room)
            font = m_pFonts[1];
    }
    for (int i = 0; i < m_nItemCount; ++i) {
        const bool focused = i == m_nFocus;
        // Rows are 34 menu units apart from 38 down: item 0 at 38, item 3 at 140.
        const int y = SY(38 + 34 * i);
        const int frame = focused ? kListButtonLitFrame : kListButtonFrame;
        const int w = sprite ? sprite->GetFrameWidth(frame) : SX(166);
        g->m_color = kWhite;
        if (sprite)
            sprite->PaintFrame(g, frame, (ScreenW() - w) / 2, y, 0, 0, 0);
        // As the hubs' buttons: the label's top on the plate's upper third, white when lit, else cyan.
        if (font) {
            font->SetFontColor(focused ? 0 : 5);
            const int h = sprite ? sprite->GetFrameHeight(frame) : SY(21);
            // Glyph fonts are centred on a point below the plate's middle. The others hang from
            // their top edge, 5 units down in the normal font and 7 in the smaller one.
            if (glyphs)
                font->DrawString(g, Label(i), ScreenW() / 2, y + h / 2 + SY(7), CGraphics::kHCenter | CGraphics::kVCenter);
            else
                font->DrawString(g, Label(i), ScreenW() / 2, y + SY(font == m_pFonts[2] ? 5 : 7), CGraphics::kHCenter);
        }
    }
}

// ---- CTransferTransMenu (76) ----

void CTransferTransMenu::OnEnter() {
    CTransferEditorMenu::OnEnter();
    // Must follow the base OnEnter, which sets its own item count; the inherited DrawItems then
    // runs over this shorter or longer list.
    m_nItemCount = kTransItems;
}

void CTransferTransMenu::GoBack() { m_pFactory->ChangeMenu(kEditorHub, 0); }

void CTransferTransMenu::GoNext() {
    if (m_nFocus < 0 || m_nFocus >= kTransItems)
        return;
    CMenuFactory::SEditorChoice& e = m_pFactory->m_editor;
    // The kind is set for each item, but the mode only for the first two. Item 1, for example,
    // opens the team choice in mode 38, while the remaining ones open menu 77 and leave the mode
    // as it was.
    e.transferMode = kKinds[m_nFocus];
    switch (m_nFocus) {
    case 0:
        e.transferStep = 0;
        m_pFactory->m_nMode = kModeTransfer;
        m_pFactory->ChangeMenu(kEditorStrategyTeamChoice, 0);
        break;
    case 1:
        m_pFactory->m_nMode = kEditorStrategyModeLineUp;
        m_pFactory->ChangeMenu(kEditorStrategyTeamChoice, 0);
        break;
    default: m_pFactory->ChangeMenu(kEmptySquadMenu, 0); break;
    }
}

// ---- CTransferResetMenu (78) ----

void CTransferResetMenu::OnEnter() {
    EnterCommon();
    CMenu::OnEnter();
    m_bNotice = false;
    m_nItemCount = 2;
    // Neither answer is chosen on entry, so a confirm without a choice falls through GoNext and
    // resets nothing.
    m_nFocus = -1;
    m_nTouchList = 0;
    m_bShowBack = m_bShowNext = false;
}

// Without a focus, up lands on the lower button's item (1, no) and down on the other (0, yes).
void CTransferResetMenu::OnItemMoveUp() {
    // From 0 the step gives -1, which has to wrap to 1; the plain % operator would leave it at -1
    // and so lose the focus.
    if (!m_bNotice)
        m_nFocus = m_nFocus < 0 ? 1 : StrategyRules::TrueMod(m_nFocus - 1, 2);
}

void CTransferResetMenu::OnItemMoveDown() {
    if (!m_bNotice)
        m_nFocus = m_nFocus < 0 ? 0 : StrategyRules::TrueMod(m_nFocus + 1, 2);
}

void CTransferResetMenu::GoBack() {
    // Leaves at once even with a notice up, so the flag is cleared by hand instead of through
    // CloseNotice.
    m_bNotice = false;
    m_pFactory->ChangeMenu(kEditorHub, 0);
}

void CTransferResetMenu::GoNext() {
    if (CloseNotice())
        return;
    // Item 1 is no: it plays the cancel sound and leaves by GoBack. Only item 0 reaches the reset;
    // a focus of -1 is ignored.
    if (m_nFocus == 1) {
        m_pFactory->PlaySFX(kEditorStrategySfxCancel);
        GoBack();
        return;
    }
    if (m_nFocus != 0)
        return;
    m_pFactory->PlaySFX(kSfxConfirm);
    // The edits are reset before the save, so that the saved data already has them undone.
    if (CTournament* t = CTournament::GetTournament())
        CSquadOperations::ResetAllEdits(*t);
    if (SaveOrNotice(kEditorHub, m_pFactory->m_nMode))
        m_pFactory->ChangeMenu(kEditorHub, 0);
}

void CTransferResetMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    int bx = 0, by = 0;
    // DrawItems asks for the same point 0 with the same numbers, so the title and question move
    // with the panel. Change both calls together.
    MenuPoint(kEditorStrategyResetMenu, 0, 112, 82, bx, by);
    CMenuFactory::DrawPanel(g, SX(bx), SY(by), SX(257), SY(159));
    CMenuFactory::DrawPanelHeader(g, SX(bx), SY(by), SX(257), SY(30));
}

void CTransferResetMenu::DrawItems(CGraphics* g) {
    if (m_bNotice) {
        DrawNotice(g);
        return;
    }
    int bx = 0, by = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    MenuPoint(kEditorStrategyResetMenu, 0, 112, 82, bx, by);
    MenuPoint(kEditorStrategyResetMenu, 1, 150, 196, x1, y1);
    MenuPoint(kEditorStrategyResetMenu, 2, 255, 196, x2, y2);
    CFont* f = m_pFonts[2];
    if (f) {
        f->SetFontColor(0);
        f->DrawString(g, 1618, SX(bx + 257 / 2), SY(by + 15), CGraphics::kHCenter | CGraphics::kVCenter);
        const char* question = StringInGame::GetText(kResetQuestionText);
        // The page is 233 wide because the panel's 257 loses a margin of 12 on each side, which
        // matches the bx + 12 it is drawn at.
        f->InitPage(question, SX(233));
        f->DrawPage(g, question, SX(bx + 12), SY(by + 40), 0, 20);
    }
    ASprite* buttons = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01);
    // Sets the label height on the buttons: 32 - 3 + 3 puts it 32 pixels below the button's top,
    // and from language index 6 up 32 - 12 + 3 puts it at 23, 9 pixels higher.
    const int dy = m_pHost->GetLanguageIndex() >= 6 ? 12 : 3;
    // A button lights for the focus or for a finger on it, so both can be lit at once when the two
    // differ.
    const bool noLit = m_nFocus == 1 || m_nTouchedItem == 1;
    const bool yesLit = m_nFocus == 0 || m_nTouchedItem == 0;
    // Screen order is the reverse of item order: no (item 1) stands at point 1 and yes (item 0) at
    // point 2.
    struct Button {
        int x, text;
        bool lit;
    } const shown[2] = {{x1, kEditorStrategyNoText, noLit}, {x2, kEditorStrategyYesText, yesLit}};
    for (const Button& b : shown) {
        g->m_color = kWhite;
        if (buttons)
            buttons->PaintFrame(g, b.lit ? kEditorStrategyButtonLitFrame : kEditorStrategyButtonFrame, SX(b.x), SY(y2),
                                0, 0, 0);
        if (f) {
            f->SetFontColor(b.lit ? 4 : 0);
            f->DrawString(g, b.text, SX(b.x) + 80, SY(y2) + 32 - dy + 3, CGraphics::kHCenter | CGraphics::kVCenter);
        }
    }
}

// Ties each menu id to the class that ChangeMenu should bring up for it. The ids must stay those
// used for the page flips above, such as 72 and 73.
void RegisterEditorStrategyMenus() {
    MenuMakers::Set(69, MakeMenu<CTransferEditorMenu>);
    MenuMakers::Set(kStrategyEditorMenu, MakeMenu<CTransferStrategyMenu>);
    MenuMakers::Set(kTacticsEditorMenu, MakeMenu<CTransferTacticsMenu>);
    MenuMakers::Set(kEditorTuningMenu, MakeMenu<CTransferStrategyTuningMenu>);
    MenuMakers::Set(kTransMenu, MakeMenu<CTransferTransMenu>);
    MenuMakers::Set(kEditorStrategyResetMenu, MakeMenu<CTransferResetMenu>);
}
