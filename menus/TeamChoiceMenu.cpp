// The team choice: its area rules, the set-up of each mode word on entry, the moves through areas
// and teams, the confirmation and back by mode, and the drawing of the chosen side and the flag page.
#include "menus/TeamChoiceMenu.h"

#include "menus/MatchSetupMenus.h"

#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/CreatedPlayer.h"
#include "data/DataBase.h"
#include "data/MatchRuler.h"
#include "data/SquadOperations.h"
#include "data/TeamGroup.h"
#include "data/TeamMatrix.h"
#include "data/Tournament.h"
#include "data/rulers/ZQLeagueRuler.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/image/GLImage.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/MenuFlags.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

#include <algorithm>
#include <cstdio>

namespace TeamChoice {

namespace {
// Lets the user pick one team for many purposes, told apart by the factory's mode word. OnEnter
// rebuilds the shared team matrix for the mode; the moves step its row and column, copy the
// position into m_teamInfo[2], and InitTeamInformation then loads that team's data. Where a mode
// builds no matrix, the area rules step the record itself. GoNext acts on the chosen team by mode
// and GoBack picks the menu to return to, mostly through Leave, which destroys the matrix before
// the menu changes.
constexpr int kDefaultIndex[5] = {12, 2, 6, 5, 1};
} // namespace

int AreaTeamCount(int area, int unlocked) {
    if (area < 0 || area >= kAreas)
        return 0;
    const int count = MenuFlags::AreaCount(area);
    // In the new teams' area only the unlocked ones count: an area of 20 holding 5 such teams, 2
    // of them unlocked, has 17.
    return area == NewTeams::kArea ? count - NewTeams::kCount + NewTeams::Unlocked(unlocked) : count;
}

int TeamOf(int area, int index, int unlocked) {
    const int count = AreaTeamCount(area, unlocked);
    if (count <= 0)
        return -1;
    // The index wraps at both ends, so -1 in an area of 10 is read as 9. The final 1 is taken off
    // because the area's first team is counted from 1 while team ids start at 0.
    return MenuFlags::AreaFirst(area) + ((index % count) + count) % count - 1;
}

int DefaultIndex(int area) { return area >= 0 && area < 5 ? kDefaultIndex[area] : 0; }

int AreaSpan(int type, bool areaPages) {
    // The type is tested before the page kind, so these two types have four areas on the area
    // pages too.
    if (type == 0 || type == 16)
        return 4;
    return areaPages ? 9 : 5;
}

int StepArea(int area, int step, int type, bool areaPages) {
    const int span = AreaSpan(type, areaPages);
    const int first = areaPages ? 5 : 0;
    // The area is counted from the first of its range while it wraps. On area pages with a span of
    // 9, stepping back from area 5 gives -1, which wraps to 8 and so to area 13.
    const int n = area - first + step;
    return first + ((n % span) + span) % span;
}

bool NewCompetitionAreaPages(int type) { return type == 1 || (type >= 6 && type <= 15) || type == 18; }

// Looks for the first player behind the eleven whose text index is 3, passing on only the lowest
// position bit, so his other positions play no part. A null list, or one without such a player,
// gives slot 11.
int TrainingPlayer(const uint16_t* positions, int count) {
    for (int slot = 11; positions && slot < count && slot < 30; ++slot)
        if (CSquadOperations::GetPosTextIndex(positions[slot] & 1, false) == 3)
            return slot;
    return 11;
}

// The flags matter only to modes 36 and 37, and in 37 the same-team text goes before the refusal.
// A result of 0 means that no box is drawn.
int NoticeText(int mode, bool refused, bool sameTeam) {
    switch (mode) {
    case 36: return refused ? 1693 : 1684;
    case 37: return sameTeam ? 1704 : refused ? 1694 : 1685;
    case 38: return 1686;
    case 39: return 1687;
    case 40: return 1688;
    case 41: return 1689;
    case 42: return 1690;
    case 48: return 1691;
    case 49: return 1692;
    default: return 0;
    }
}

} // namespace TeamChoice

namespace {

constexpr int kChoiceNewsMenu = 110;
constexpr int kCue = 373;
constexpr int kZQLeagueType = 17;
// LEAGUE_GAMES_NUM: games of the first and second row of league types 6-16.
constexpr int kLeagueGames[22] = {38, 46, 38, 42, 38, 42, 38, 38, 34, 34, 30, 0, 38, 0, 38, 0, 33, 0, 34, 0, 38, 0};

CTournament* ChoiceTour() { return CTournament::GetTournament(); }

} // namespace

CCupTeamSelectionMenu::~CCupTeamSelectionMenu() { delete m_pFlagShadow; }

int CCupTeamSelectionMenu::Load() {
    if (!m_pFlagShadow) {
        CGLImage* image = CGLImage::CreateImage("FlagShadow.gtx");
        // A null image is dropped, so the drawing has only the pointer to test and a later Load
        // tries again.
        if (image && image->IsNull()) {
            delete image;
            image = nullptr;
        }
        m_pFlagShadow = image;
    }
    return 1;
}

// Record 2 is the working copy of this menu. GoNext copies it to record 0, and for training to
// record 1 as well, once the choice is confirmed.
CMenuFactory::STeamInfoRecord& CCupTeamSelectionMenu::GetCurTeamValue() { return m_pFactory->m_teamInfo[2]; }

int CCupTeamSelectionMenu::CurType() const {
    const CTournament* t = ChoiceTour();
    return t ? t->GetCurTourType() : -1;
}

int CCupTeamSelectionMenu::Columns() const {
    const CTeamMatrix* matrix = CTeamMatrix::GetInstance();
    // With 22 teams, seven columns would need a fourth line for the last one; eight columns fit
    // them into three.
    return matrix && matrix->GetColCount() >= 22 ? 8 : 7;
}

void CCupTeamSelectionMenu::UpdateCurrentTeamSelection(int area) {
    CMenuFactory::STeamInfoRecord& rec = GetCurTeamValue();
    if (const CTeamMatrix* matrix = CTeamMatrix::GetInstance()) {
        // The matrix's getters count rows and columns from 1, while the record and the matrix's
        // setters count from 0.
        rec.area = matrix->GetCurRow() - 1;
        rec.index = matrix->GetCurCol() - 1;
    } else if (area == -1 && m_bAreaPages) {
        rec.index = 0;
    } else {
        rec.index = TeamChoice::DefaultIndex(rec.area);
    }
}

// With a matrix only the team is filled in; the area and index must already have been copied by
// UpdateCurrentTeamSelection. Without one the index is wrapped into the area and written back, and
// an area without teams gives team -1.
void CCupTeamSelectionMenu::UpdateTeamValueByArea(CMenuFactory::STeamInfoRecord& value) {
    if (const CTeamMatrix* matrix = CTeamMatrix::GetInstance()) {
        const uint16_t team = matrix->GetCurTeam();
        // An empty cell of the grid is no side.
        value.team = team == 0xFFFF ? -1 : team;
        return;
    }
    const CTournament* t = ChoiceTour();
    const int unlocked = t ? t->IsNewTeamUnlock() : 0;
    const int count = TeamChoice::AreaTeamCount(value.area, unlocked);
    if (count <= 0) {
        value.team = -1;
        return;
    }
    value.index = ((value.index % count) + count) % count;
    value.team = TeamChoice::TeamOf(value.area, value.index, unlocked);
}

void CCupTeamSelectionMenu::InitTeamInformation() {
    CMenuFactory::STeamInfoRecord& rec = GetCurTeamValue();
    UpdateTeamValueByArea(rec);
    if (rec.team < 0)
        return;
    CDataBase::LoadTeamInfo(rec.team, &m_teamData);
    m_bHasTeamData = true;
    // The chart's eight values are the record's seven, followed by the ability as the last.
    int values[COctagon::kValues] = {};
    for (int k = 0; k < 7; ++k)
        values[k] = m_teamData.values5to11[k];
    values[7] = m_teamData.ability;
    m_octagon.Init(values, 0.6f);
}

int CCupTeamSelectionMenu::ChosenTeam() const {
    const CMenuFactory::STeamInfoRecord& rec = m_pFactory->m_teamInfo[2];
    return rec.team;
}

void CCupTeamSelectionMenu::Cue() {
    const CTeamMatrix* matrix = CTeamMatrix::GetInstance();
    // No sound without a matrix or with a single row, even when the step goes along the columns.
    if (matrix && matrix->GetRowCount() > 1)
        m_pFactory->PlaySFX(kCue);
}

void CCupTeamSelectionMenu::OnEnter() {
    // Back from menu 110, the choice goes on as it was; the matrix and the pages are not built
    // again.
    if (m_pFactory->m_previousMenu == kChoiceNewsMenu)
        return;
    CMenu::OnEnter();
    const int mode = m_pFactory->m_nMode;
    const int from = m_pFactory->m_previousMenu;
    const int type = CurType();
    CTournament* t = ChoiceTour();
    m_bMessage = m_bRefused = m_bSameTeam = false;
    m_nFocus = 0;
    m_nTouchList = 0;
    m_bShowBack = m_bShowNext = true;
    CMenuFactory::STeamInfoRecord& rec = GetCurTeamValue();
    UpdateCurrentTeamSelection(-1);
    m_nSlideDir = m_nSlideFrames = 0;
    m_nNameScroll = 0;
    m_nFirstPage = m_nPageCount = m_nLastPage = -1;
    if (mode != 6) {
        rec.area = ITeamGroup::GetCLTypeTeamPageStart(type);
        m_nFirstPage = rec.area;
        m_nPageCount = ITeamGroup::GetCLTypeTeamPageCount(type);
        // The last page is inclusive, hence the 1 taken off. Type 0 gives up one page more: from
        // page 0 with a count of 5 it ends at 3 instead of 4.
        m_nLastPage = m_nFirstPage + m_nPageCount - (type == 0 ? 2 : 1);
    }
    // Takes the page range from a given type, for the modes whose teams do not follow the type of
    // the current tournament.
    auto typePages = [this, &rec](int pageType) {
        rec.area = ITeamGroup::GetCLTypeTeamPageStart(pageType);
        m_nFirstPage = rec.area;
        m_nPageCount = ITeamGroup::GetCLTypeTeamPageCount(pageType);
        m_nLastPage = m_nFirstPage + m_nPageCount - (pageType == 0 ? 2 : 1);
    };
    // The old matrix goes before the mode is looked at, so a mode that builds none, such as 20,
    // works from the record's area and index alone.
    CTeamMatrix::Destory();
    switch (mode) {
    case 7:
        CTeamMatrix::Initialize(type, true);
        m_bAreaPages = TeamChoice::NewCompetitionAreaPages(type);
        break;
    case 14: {
        CTeamMatrix::Initialize(kZQLeagueType, true);
        m_bAreaPages = true;
        // The player's own club is not offered first.
        IMatchRuler* ruler = CTournament::GetCurTournament();
        CTeamMatrix* matrix = CTeamMatrix::GetInstance();
        if (ruler && matrix && matrix->GetTeam(0, 0) == ruler->GetMyTeamId())
            matrix->SetCurCol(1);
        break;
    }
    case 20:
        rec.area = 0;
        typePages(0);
        m_bAreaPages = false;
        break;
    case 6:
        CTeamMatrix::Initialize(-1, true);
        rec.area = 0;
        m_bAreaPages = false;
        break;
    case 10:
        if (t) {
            if (!t->IsInTournament()) {
                t->EnterTournament(kZQLeagueType);
                // Without a save, or when loading it fails, a new league is begun, so the matrix
                // and the confirmation below have a tournament to work on.
                if (!(t->HasSaved() && t->LoadTournament()))
                    t->NewTournament();
            }
            // Kept for GoNext, which changes the club of a saved league but initialises one that
            // has no save.
            m_bHasSavedLeague = t->HasSaved();
            if (IMatchRuler* ruler = CTournament::GetCurTournament())
                ruler->SetAutoSave(true);
        }
        CTeamMatrix::Initialize(kZQLeagueType, true);
        typePages(kZQLeagueType);
        // Starts on the thirteenth team. The remainder keeps the column inside a shorter row (12 %
        // 10 is 2), and the minimum of 1 avoids a division by zero on an empty one.
        if (CTeamMatrix* matrix = CTeamMatrix::GetInstance())
            matrix->SetCurCol(12 % std::max<int>(1, matrix->GetColCount()));
        m_bAreaPages = true;
        break;
    case 13:
        CTeamMatrix::Initialize(18, true);
        m_bAreaPages = true;
        break;
    case 24:
        CTeamMatrix::Initialize(28, true);
        break;
    case 36:
    case 37:
        // The transfer begun on the editor's pages (step 0) is under way once its team choice shows;
        // the later steps of the empty list's flow are kept.
        if (m_pFactory->m_editor.transferStep == 0)
            m_pFactory->m_editor.transferStep = 1;
        CTeamMatrix::Initialize(kZQLeagueType, true);
        // Mode 36 reached from menu 112 opens with its notice and forgets the teams of an earlier
        // transfer. Mode 37 opens with its notice once a destination has been set.
        if (mode == 36 && from == 112) {
            m_nTouchList = kNoticeList;
            m_pFactory->m_editor.source = m_pFactory->m_editor.destination = -1;
        } else if (mode == 37 && m_pFactory->m_editor.destination >= 0) {
            m_nTouchList = kNoticeList;
        }
        break;
    case 38:
    case 39:
    case 40:
        CTeamMatrix::Initialize(-1, true);
        typePages(0);
        rec.area = 0;
        m_bAreaPages = false;
        // Arriving from the menu named here opens the choice with its notice; any other way in
        // starts on the grid.
        if (((mode == 38 || mode == 39) && from == 112) || (mode == 40 && from == 111))
            m_nTouchList = kNoticeList;
        break;
    case 41:
    case 42:
        CTeamMatrix::Initialize(kZQLeagueType, true);
        if (from == 112)
            m_nTouchList = kNoticeList;
        break;
    case 48:
    case 49: {
        // After a rename: the choice as it was before the rename page.
        CTeamMatrix::Initialize(kZQLeagueType, true);
        // Modes 48 and 49 read the slots that GoNext filled in modes 41 and 42 (mode - 41 there,
        // mode - 48 here), so the two pairs have to stay in step.
        CMenuFactory::STeamInfoRecord kept = m_pFactory->m_editor.renamed[mode - 48];
        CTeamMatrix* matrix = CTeamMatrix::GetInstance();
        // The rows can differ in length, so the column is checked against its own row. A position
        // outside the new grid falls back to a fresh record instead of being passed to the
        // setters.
        if (matrix && (kept.area < 0 || kept.area >= matrix->GetRowCount() || kept.index < 0 ||
                       kept.index >= static_cast<int>(matrix->GetRowData(kept.area).size()))) {
            appDebugLog("Menus", "the team choice kept for the rename page lies outside its grid: the first team");
            kept = {};
        }
        if (matrix) {
            matrix->SetCurRow(kept.area);
            matrix->SetCurCol(kept.index);
        }
        m_bAreaPages = true;
        rec = kept;
        InitTeamInformation();
        m_nTouchList = kNoticeList;
        // Leaves before the common part, which would work out the page range and the selection
        // again.
        return;
    }
    case 67:
        CTeamMatrix::Initialize(19, true);
        break;
    default:
        break;
    }
    // These modes page through the areas of type 1, whatever the current tournament is. This
    // replaces the range set at the start.
    if (mode == 24 || mode == 36 || mode == 37 || mode == 41 || mode == 42 || mode == 67) {
        m_bAreaPages = true;
        typePages(1);
    }
    // With a matrix its current row decides the area, over the start page that the page range put
    // there.
    if (CTeamMatrix::GetInstance())
        rec.area = CTeamMatrix::GetInstance()->GetCurRow() - 1;
    static constexpr int kTitleAnimations[7] = {2, 12, 8, 6, 12, 2, 2};
    const int language = m_pHost->GetLanguageIndex();
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_BG, 1, 0, true);
    // A language index outside 0-6 uses the first entry.
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_BG, 2, kTitleAnimations[language >= 0 && language < 7 ? language : 0],
                                    true);
    m_nPagesDrawn = m_bAreaPages ? 9 : 5;
    if (type == 0 || type == 16)
        m_nPagesDrawn = 4;
    // Tested last, so a single page wins over the counts chosen above.
    if (m_nPageCount == 1)
        m_nPagesDrawn = 1;
    // The position has to be settled before InitTeamInformation, which works out the team from it.
    UpdateCurrentTeamSelection(rec.area);
    InitTeamInformation();
    m_nSlideDir = m_nSlideFrames = 0;
    m_nNameScroll = 0;
}

void CCupTeamSelectionMenu::StepArea(int step) {
    Cue();
    CMenuFactory::STeamInfoRecord& rec = GetCurTeamValue();
    rec.area = TeamChoice::StepArea(rec.area, step, CurType(), m_bAreaPages);
    // Without a matrix this call picks the new area's default team. With one it reads the row
    // before the step, which is why the record is copied again after the row has moved.
    UpdateCurrentTeamSelection(rec.area);
    if (CTeamMatrix* matrix = CTeamMatrix::GetInstance()) {
        if (step > 0)
            matrix->IncRow();
        else
            matrix->DecRow();
        UpdateCurrentTeamSelection(rec.area);
    }
    InitTeamInformation();
}

void CCupTeamSelectionMenu::OnItemMoveLeft() { StepArea(1); }

void CCupTeamSelectionMenu::OnItemMoveRight() { StepArea(-1); }

void CCupTeamSelectionMenu::StepPage(int step) {
    CTeamMatrix* matrix = CTeamMatrix::GetInstance();
    // With one row there is no other page, so neither the sound nor the slide starts.
    if (matrix && matrix->GetRowCount() == 1)
        return;
    Cue();
    CMenuFactory::STeamInfoRecord& rec = GetCurTeamValue();
    if (matrix) {
        if (step > 0)
            matrix->IncRow();
        else
            matrix->DecRow();
    } else {
        rec.area = (rec.area + TeamChoice::kAreas + step) % TeamChoice::kAreas;
        rec.index = 0;
    }
    UpdateCurrentTeamSelection(-1);
    InitTeamInformation();
    // Direction 2 goes forward and 1 back. The five frames match the fifths of the width by which
    // DrawItems shifts the pages, and UpdateTouchpad counts them down.
    m_nSlideDir = step > 0 ? 2 : 1;
    m_nSlideFrames = 5;
}

bool CCupTeamSelectionMenu::TakeKeyStep(unsigned step) {
    CTeamMatrix* grid = CTeamMatrix::GetInstance();
    // False hands the key back to the caller: a notice or message is open, there is no matrix, or
    // the step is not one of the four directions.
    if (m_nTouchList != 0 || !grid || (step != kStepUp && step != kStepDown && step != kStepLeft && step != kStepRight))
        return false;
    const int count = grid->GetColCount();
    if (count <= 0)
        return true;
    const int at = GetCurTeamValue().index;
    int to = CTeamSelectionMenu::StepInPage(at, count, Columns(), step);
    // A target outside the row turns the page: before the first cell it goes to the previous row,
    // past the last to the next.
    if (to < 0 || to >= count) {
        StepPage(to < 0 ? -1 : 1);
        // The column count is read again because StepPage may have changed the row and the new one
        // may have another length. Going back lands on its last cell, going forward on its first.
        // With a single row the page stays, and the cursor wraps round inside it.
        to = to < 0 ? std::max(0, grid->GetColCount() - 1) : 0;
    } else if (to == at) {
        return true;
    } else {
        Cue();
    }
    grid->SetCurCol(to);
    UpdateCurrentTeamSelection(-1);
    InitTeamInformation();
    return true;
}

void CCupTeamSelectionMenu::OnItemPageUp() { StepPage(-1); }

void CCupTeamSelectionMenu::OnItemPageDown() { StepPage(1); }

void CCupTeamSelectionMenu::StepIndex(int step) {
    Cue();
    CMenuFactory::STeamInfoRecord& rec = GetCurTeamValue();
    const CTournament* t = ChoiceTour();
    const int count = TeamChoice::AreaTeamCount(rec.area, t ? t->IsNewTeamUnlock() : 0);
    // The count is added first so that a step of -1 from index 0 of 20 gives 19, not -1. An area
    // without teams is passed over, as the remainder would divide by zero.
    if (count > 0)
        rec.index = (rec.index + count + step) % count;
    if (CTeamMatrix* matrix = CTeamMatrix::GetInstance()) {
        if (step > 0)
            matrix->IncCol();
        else
            matrix->DecCol();
    }
    InitTeamInformation();
}

void CCupTeamSelectionMenu::OnItemMoveUp() { StepIndex(1); }

void CCupTeamSelectionMenu::OnItemMoveDown() {
    if (m_nTouchList == kNoticeList) {
        m_nTouchList = 0;
        // Closing the notice after a rename goes back to the mode that chose the team, so the next
        // confirmation opens the rename page again instead of leaving for menu 112.
        if (m_pFactory->m_nMode == 48)
            m_pFactory->m_nMode = 41;
        else if (m_pFactory->m_nMode == 49)
            m_pFactory->m_nMode = 42;
        return;
    }
    StepIndex(-1);
}

void CCupTeamSelectionMenu::OnItemPressed() {
    InitTeamInformation();
    // A press confirms only the open message; on the grid it just reloads the chosen team.
    if (m_nTouchList == kMessageList)
        GoNext();
}

void CCupTeamSelectionMenu::UpdateTouchpad() {
    // The slide is counted down here, one frame per call, and its direction is cleared when it
    // ends.
    if (m_nSlideFrames > 0 && --m_nSlideFrames == 0)
        m_nSlideDir = 0;
    int lx = 0, ly = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(lx, ly, down, wasDown);
    CTeamMatrix* matrix = CTeamMatrix::GetInstance();
    // Only the moment of pressing counts: a finger held down picks no further cells, and an open
    // notice or message blocks the grid.
    if (down && !wasDown && m_nTouchList == 0 && matrix) {
        // The pointer is scaled first and then taken relative to the grid, which is centred across
        // the menu and whose touch area begins 8 units above its drawn top.
        const int x = SX(lx) - (MenuWidth() - MenuFlags::kGridWidth) / 2;
        const int y = SY(ly) - (GridTop() - SY(8));
        int cell = 0;
        // The hit test needs the same first row as DrawPage, or a tap on a scrolled grid would
        // pick a cell further up. The field belongs to the factory, so it goes back to 0 straight
        // after.
        m_pFactory->m_nFlagPageFirstRow = FirstShownRow();
        const int hit = m_pFactory->UpdateTouchFlagPageGroup(x, y, cell, Columns());
        m_pFactory->m_nFlagPageFirstRow = 0;
        // For a result of 5 the cell number is taken over as the new column.
        if (hit == 5) {
            CMenuFactory::STeamInfoRecord& rec = GetCurTeamValue();
            const bool changed = rec.index != cell;
            rec.index = cell;
            matrix->SetCurCol(cell);
            InitTeamInformation();
            if (changed)
                m_pFactory->PlaySFX(kCue);
        }
    }
    CMenu::UpdateTouchpad();
}

void CCupTeamSelectionMenu::OpenNotice(bool refused, bool sameTeam) {
    m_bRefused = refused;
    m_bSameTeam = sameTeam;
    m_nTouchList = kNoticeList;
}

// The matrix is gone after this, so whatever is needed from it has to be read first; the choice
// itself lives on in m_teamInfo[2].
void CCupTeamSelectionMenu::Leave(int menu) {
    CTeamMatrix::Destory();
    m_pFactory->ChangeMenu(menu, 0);
}

void CCupTeamSelectionMenu::GoNext() {
    // While the next label is hidden, only an open message can be confirmed.
    if (!m_bShowNext && !m_bMessage)
        return;
    const int mode = m_pFactory->m_nMode;
    // Both are put back before the mode is handled; mode 14 changes them again when it opens its
    // message.
    m_bShowNext = true;
    m_nTouchList = 0;
    // The squad order returns to 0-29, so an order made for another team does not carry over to
    // the one chosen now.
    for (int i = 0; i < 30; ++i)
        m_pFactory->m_nSquadOrder[i] = i;
    const int team = ChosenTeam();
    // An empty cell or no side: nothing is confirmed.
    if (team < 0 && !m_bMessage)
        return;
    CTournament* t = ChoiceTour();
    CMenuFactory::SEditorChoice& editor = m_pFactory->m_editor;
    switch (mode) {
    case 6: {
        // Both sides of a training session are the chosen team.
        m_pFactory->m_teamInfo[0] = m_pFactory->m_teamInfo[2];
        m_pFactory->m_teamInfo[1] = m_pFactory->m_teamInfo[0];
        CAIManager* ai = m_pHost->GetAIManager();
        CTeamManager* tm = ai ? ai->GetTeamManager() : nullptr;
        if (tm) {
            for (int side = 0; side < 2; ++side) {
                CTeam& side_team = tm->GetTeam(side);
                side_team.LoadTeamAndPlayerStatisticInfo(team);
                // The formation id comes from the team's record, so the line before has to load
                // that record first.
                side_team.LoadFormationInfo(side_team.GetTeamInfo().formation);
            }
            CTeam& first = tm->GetTeam(0);
            uint16_t positions[30] = {};
            // Capped at the size of the positions array.
            const int count = std::min(first.GetPlayerCount(), 30);
            for (int slot = 0; slot < count; ++slot)
                positions[slot] = first.GetSquadRecord(slot).positions;
            m_pFactory->m_nTrainingPlayer = TeamChoice::TrainingPlayer(positions, count);
        }
        if (CDevice* device = ai ? ai->GetDevice() : nullptr) {
            device->GetNewMatchInfo().teamId[0] = device->GetNewMatchInfo().teamId[1] = static_cast<int16_t>(team);
        }
        Leave(22);
        break;
    }
    case 7:
        m_pFactory->m_nMode = -1;
        if (CurType() == kZQLeagueType) {
            CZQLeagueRuler* league = CTournament::GetZQLeague();
            // A saved league goes on with another club id; without a save the tournament is
            // initialised for the chosen team. Either way the result is saved.
            if (t && t->HasSaved() && league)
                league->SetMyTeamId(static_cast<unsigned short>(team));
            else if (t)
                t->InitTournament(static_cast<unsigned short>(team));
            if (t)
                t->SaveTournament();
            Leave(36);
        } else {
            if (t)
                t->InitTournament(static_cast<unsigned short>(team));
            Leave(19);
        }
        break;
    case 8:
        Leave(17);
        break;
    case 10: {
        CZQLeagueRuler* league = CTournament::GetZQLeague();
        if (m_bHasSavedLeague && league) {
            // Another club: the formation set up for the old one is dropped (entry and chosen).
            if (league->GetMyTeamId() != team)
                if (int32_t* item = GetCurrentStrategyItem())
                    item[0] = item[1] = -1;
            league->SetMyTeamId(static_cast<unsigned short>(team));
        }
        else if (t)
            t->InitTournament(static_cast<unsigned short>(team));
        if (t)
            t->SaveTournament();
        Leave(36);
        break;
    }
    case 13:
        if (t)
            t->InitTournament(static_cast<unsigned short>(team));
        Leave(81);
        break;
    case 14: {
        // The second confirmation only closes the message and brings back the back label, so the
        // user stays on the choice and can pick another club.
        if (m_bMessage) {
            m_bMessage = false;
            m_nTouchList = 0;
            m_bShowBack = true;
            break;
        }
        IMatchRuler* ruler = CTournament::GetCurTournament();
        if (ruler && ruler->GetMyTeamId() == team) {
            m_bMessage = true;
            m_nTouchList = kMessageList;
            m_bShowBack = m_bShowNext = false;
            break;
        }
        m_pFactory->m_teamInfo[0] = m_pFactory->m_teamInfo[2];
        Leave(102);
        break;
    }
    case 36:
        if (editor.transferStep == 2) {
            Leave(77);
        } else if (CDataBase::GetTeamPlayerCount(team) > 16) {
            editor.source = team;
            m_pFactory->m_teamInfo[0] = m_pFactory->m_teamInfo[2];
            Leave(70);
        } else {
            OpenNotice(true, false);
        }
        break;
    case 37:
        if (editor.transferStep == 1) {
            // The source club is ruled out first, so it gets its own notice whatever the size of
            // its squad.
            if (team == editor.source) {
                OpenNotice(false, true);
            } else if (CDataBase::GetTeamPlayerCount(team) < 26) {
                // The footballer moves once or not at all: a refused transfer (a squad that the edits
                // since changed, a slot beyond the source's squad) stays on the choice with its notice.
                if (!t)
                    break;
                CSquadOperations ops = CSquadOperations::ForTournament(*t);
                if (!ops.TransferPlayerByIndex(editor.source, team, editor.slot)) {
                    appDebugLog("Menus", ("the transfer was refused: " + ops.GetRefusal()).c_str());
                    OpenNotice(true, false);
                    break;
                }
                // A failed save does not undo the transfer or stop the flow; it is only noted in
                // the editor's record.
                editor.saveFailed = !t->Save();
                editor.destination = team;
                m_pFactory->m_nMode = 44;
                Leave(70);
            } else {
                OpenNotice(true, false);
            }
        } else if (editor.transferStep == 2) {
            editor.swapTarget = team;
            m_pFactory->m_nMode = 45;
            Leave(70);
        } else if (editor.transferStep == 3) {
            m_pFactory->m_nMode = 46;
            Leave(77);
        }
        break;
    case 20:
        // The nation of the footballer being created, then his looks (91).
        if (auto* career = dynamic_cast<ICreatedPlayerCareer*>(CTournament::GetCurTournament())) {
            // A nation that is not accepted leaves the choice open.
            if (career->ChooseHeroNation(team)) {
                Leave(91);
            }
        } else {
            appDebugLog("Menus", "no created footballer's career to give a nation");
        }
        break;
    case 24:
        // The created footballer's transfer request: the club answers at once (menu 98 shows it).
        if (auto* career = dynamic_cast<ICreatedPlayerCareer*>(CTournament::GetCurTournament())) {
            career->DoTransfer(team);
            m_pFactory->m_nMode = -1;
            Leave(98);
        } else {
            appDebugLog("Menus", "no created footballer's career to ask a transfer for");
        }
        break;
    case 38:
        editor.lineUpTeam = team;
        Leave(71);
        break;
    case 39:
        editor.strategyTeam = team;
        // The values are set to -1 and the edited mark is cleared, so nothing entered for a team
        // chosen earlier reaches this one.
        editor.editFormation = -1;
        for (int& s : editor.editStrategy)
            s = -1;
        editor.strategyEdited = false;
        Leave(72);
        break;
    case 40:
        editor.footballerTeam = team;
        m_pFactory->m_teamInfo[0] = m_pFactory->m_teamInfo[2];
        Leave(70);
        break;
    case 41:
    case 42:
        editor.renamed[mode - 41] = m_pFactory->m_teamInfo[2];
        Leave(75);
        break;
    case 48:
    case 49:
        m_pFactory->m_nMode = 35;
        Leave(112);
        break;
    case 67:
        editor.heroTeam = team;
        m_pFactory->m_teamInfo[0] = m_pFactory->m_teamInfo[2];
        Leave(70);
        break;
    default:
        break;
    }
}

void CCupTeamSelectionMenu::GoBack() {
    // The label is hidden while the own-club message is open, which blocks going back until it has
    // been confirmed.
    if (!m_bShowBack)
        return;
    const int mode = m_pFactory->m_nMode;
    CMenuFactory::SEditorChoice& editor = m_pFactory->m_editor;
    switch (mode) {
    case 6: Leave(11); break;
    case 14:
        if (!m_bMessage)
            Leave(81);
        break;
    case 20: Leave(89); break;
    case 24: Leave(97); break;
    case 36:
        m_pFactory->m_nMode = 35;
        // Step 0 marks that no transfer is under way; the next entry in mode 36 or 37 turns it
        // into step 1.
        editor.transferStep = 0;
        Leave(112);
        break;
    case 37:
        if (editor.transferStep == 1) {
            m_pFactory->m_nMode = 36;
            Leave(70);
        } else if (editor.transferStep == 2) {
            m_pFactory->m_nMode = 36;
            Leave(77);
        } else if (editor.transferStep == 4) {
            m_pFactory->m_nMode = 36;
            // Going back from step 4 resumes at step 2, so that menu 77 and a later confirmation
            // follow the branch of that step.
            editor.transferStep = 2;
            Leave(77);
        } else {
            CTeamMatrix::Destory();
        }
        break;
    case 38:
    case 39:
    case 41:
    case 42:
        m_pFactory->m_nMode = 35;
        Leave(112);
        break;
    case 40:
        m_pFactory->m_nMode = 35;
        Leave(111);
        break;
    case 10: {
        const int from = m_pFactory->m_previousMenu;
        // Reached from menu 43 or 110, going back also leaves the tournament that OnEnter may have
        // entered. From elsewhere the league stays current and menu 36 follows.
        if (from == 43 || from == kChoiceNewsMenu) {
            if (CTournament* t = ChoiceTour())
                t->ExitTournament();
            m_pFactory->m_nMode = -1;
            Leave(43);
        } else {
            Leave(36);
        }
        break;
    }
    case 13: Leave(86); break;
    case 47:
    case 48:
    case 49: break;
    case 67: Leave(132); break;
    default: Leave(125); break;
    }
}

// ---- drawing ----

void CCupTeamSelectionMenu::DrawInformation(CGraphics* g) {
    int px = 0, py = 0, sw = 0, sh = 0;
    m_pFactory->GetReferencePoint(16, 0, px, py);
    // A layout point of 0, 0 counts as not set and takes the default; the size below is treated
    // the same way.
    if (px == 0 && py == 0) {
        px = SX(240);
        py = SY(72);
    }
    m_pFactory->GetReferencePoint(16, 1, sw, sh);
    if (sw == 0 && sh == 0) {
        sw = SX(461);
        sh = SY(67);
    }
    // The reference point is the panel's centre, so half the size is taken off to get its top left
    // corner.
    CMenuFactory::DrawPanel(g, px - sw / 2, py - sh / 2, sw, sh);
    const int team = GetCurTeamValue().team;
    const int infoX = px - SX(135);
    g->m_color = 0xFFFFFFFFu;
    const int flagX = infoX - SX(45) - MenuFlags::kFlagWidth / 2;
    const int flagY = py - MenuFlags::kFlagHeight / 2;
    if (m_pFlagShadow && team >= 0) {
        // The soft shadow half seen through, a little larger than the flag and set down from it.
        g->m_color = 0x80FFFFFFu;
        // The corners run top left, bottom left, bottom right, top right. The shadow stands out by
        // 6 at either side, 2 above and 10 below.
        int corners[8] = {flagX - 6, flagY - 2, flagX - 6, flagY + MenuFlags::kFlagHeight + 10,
                          flagX + MenuFlags::kFlagWidth + 6, flagY + MenuFlags::kFlagHeight + 10,
                          flagX + MenuFlags::kFlagWidth + 6, flagY - 2};
        g->DrawRegionWithVertex(m_pFlagShadow, 0, 0, m_pFlagShadow->GetWidth(), m_pFlagShadow->GetHeight(), 0,
                                flagX, flagY, 0, corners);
        // Opaque white again, so the half-transparent colour does not stay set for the flag.
        g->m_color = 0xFFFFFFFFu;
    }
    m_pFactory->DrawFlag(g, team, flagX, flagY);
    const int nameX = infoX - SX(10);
    const int nameY = py - SY(22);
    if (team >= 0) {
        m_pFactory->DrawScrollingName(g, CDataBase::GetTeamName(team), nameX, nameY, SX(160), SY(20), 2, 0xFFFFFFFFu,
                                      1, false, 0);
        const int stars = CDataBase::GetTeamStarRange(team);
        if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE)) {
            g->m_color = 0xFFFFFFFFu;
            // Five places are always filled: a range of 3 paints frame 11 three times and frame 13
            // twice.
            for (int i = 0; i < 5; ++i)
                ui->PaintFrame(g, i < stars ? 11 : 13, nameX + SX(40) + i * SX(16), py + SY(10), 0, 0, 0);
        }
    }
    if (m_bHasTeamData && !m_pHost->HasMultiplayer()) {
        // The chart is placed in the 480 x 320 frame.
        const int cx = static_cast<int>(static_cast<float>(px) / SCALE_LEVEL_BG_X) + 120;
        const int cy = static_cast<int>(static_cast<float>(py) / SCALE_LEVEL_BG_Y);
        m_octagon.Paint(g, nullptr, cx, cy, 0xC0FF7200u);
        m_octagon.Paint2D(g, nullptr, cx - 43, cy + 1, 0xFFFFE070u);
    }
}

void CCupTeamSelectionMenu::DrawLeagueLines(CGraphics* g) {
    const int type = CurType();
    // The type range keeps the index into kLeagueGames within its 22 entries: type 16 with row 1
    // would be the last, 21.
    if (m_pFactory->m_nMode != 7 || type < 6 || type > 16)
        return;
    const CTeamMatrix* matrix = CTeamMatrix::GetInstance();
    int px = 0, py = 0;
    m_pFactory->GetReferencePoint(16, 3, px, py);
    if (px == 0 && py == 0) {
        px = SX(405);
        py = SY(62);
    }
    const int sides = type == 16 ? 20 : matrix ? matrix->GetColCount() : 0;
    // The current row counts from 1 and is limited to the table's two columns, so row 1 reads the
    // first and any later row the second. Type 16 uses fixed values instead of the matrix.
    const int row = type == 16 ? 0 : std::max(0, std::min(1, (matrix ? matrix->GetCurRow() : 1) - 1));
    // Type 8 in its second row reads entry 2 * 2 + 1 = 5, which is 42 games.
    const int games = kLeagueGames[2 * (type - 6) + row];
    CFont* font = m_pFonts[1];
    if (!font)
        return;
    CTextLine line;
    font->SetFontColor(0);
    font->DrawString(g, line.Format("%d %t", sides, 1827), px, py - SY(12), 1 | 2);
    font->DrawString(g, line.Format("%t %d", 1829, games), px, py + SY(12), 1 | 2);
}

int CCupTeamSelectionMenu::GridTop() const {
    int px = 0, py = 0;
    m_pFactory->GetReferencePoint(16, 2, px, py);
    return px == 0 && py == 0 ? SY(150) : py;
}

int CCupTeamSelectionMenu::FirstShownRow() const {
    const CTeamMatrix* matrix = CTeamMatrix::GetInstance();
    const int columns = Columns();
    // Rounded up, so that a part-filled last line counts: 22 teams in 8 columns make 3 rows.
    const int rows = matrix ? (matrix->GetColCount() + columns - 1) / columns : 0;
    const int focusRow = std::max(0, m_pFactory->m_teamInfo[2].index) / columns;
    // Keeps one row above the focused one in view where the limits allow: index 17 in 8 columns is
    // row 2, so the page starts at row 1. The upper limit stops it from scrolling past the end,
    // and its minimum of 0 keeps the two bounds in order when all rows fit.
    return std::clamp(focusRow - 1, 0, std::max(0, rows - kShownRows));
}

void CCupTeamSelectionMenu::DrawPage(CGraphics* g, int cx, bool arrows) {
    const CMenuFactory::STeamInfoRecord& rec = m_pFactory->m_teamInfo[2];
    // The factory's window fields are set just for this call and cleared after it, as the factory
    // keeps them beyond this menu's drawing.
    m_pFactory->m_nFlagPageFirstRow = FirstShownRow();
    m_pFactory->m_nFlagPageRows = kShownRows;
    m_pFactory->DrawFlagPageGroup(g, rec.area, rec.index, cx, GridTop(), Columns(), arrows, true, true, -1, false,
                                  m_pFactory->m_nMode != 6);
    m_pFactory->m_nFlagPageFirstRow = m_pFactory->m_nFlagPageRows = 0;
}

void CCupTeamSelectionMenu::DrawItems(CGraphics* g) {
    const int width = MenuWidth();
    // The own-club message takes the place of the whole page, the title included.
    if (m_bMessage) {
        DrawMessageBox(g, kOwnClubText);
        return;
    }
    DrawInformation(g);
    g->m_color = kMenuLineColour;
    g->DrawLine(SX(9), SY(110), SX(470), SY(110));
    g->m_color = 0xFFFFFFFFu;
    const CTeamMatrix* matrix = CTeamMatrix::GetInstance();
    if (matrix) {
        const bool arrows = matrix->GetRowCount() > 1;
        if (m_nSlideFrames > 0) {
            const int k = m_nSlideFrames;
            // Two copies a full width apart move together, both drawn from the record already
            // stepped to. With width 480 and 3 frames left going forward, they stand at -192 and
            // +288 from the centre; at 0 frames the second has arrived in the middle.
            const int shift = m_nSlideDir == 1 ? -1 : 1;
            DrawPage(g, width / 2 + shift * (k * width / 5 - width), arrows);
            DrawPage(g, width / 2 + shift * k * width / 5, arrows);
        } else {
            DrawPage(g, width / 2, arrows);
        }
    }
    g->m_color = kMenuLineColour;
    g->DrawRect(SX(9), SY(106), width - 2 * SX(9), SY(170));
    CMenu::DrawTitle(g, m_pFactory->m_nMode == 20 ? 1705 : 1681);
    DrawLeagueLines(g);
    if (m_nTouchList == kNoticeList) {
        const int text = TeamChoice::NoticeText(m_pFactory->m_nMode, m_bRefused, m_bSameTeam);
        if (text)
            DrawMessageBox(g, text);
    }
}
