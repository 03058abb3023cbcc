// The team choice (16) for new competitions, the careers, training and the editor: flag pages by
// area, the chosen side's name, stars and ability chart, and what a confirmation does by mode word.
#pragma once

#include "data/DataBaseRecords.h"
#include "menus/AbilityChart.h"
#include "menus/Menu.h"
#include "menus/MenuFactory.h"

class CGLImage;

// The area rules of the team choice without a team grid.
namespace TeamChoice {
constexpr int kAreas = 16;
// Teams an area offers with this many new teams unlocked (the stored count, see NewTeams): the
// area's teams less the new teams still locked; 0 outside 0-15.
int AreaTeamCount(int area, int unlocked);
// The team id of (area, index): first + (index mod count) - 1 over the teams the area offers; -1 for
// an area outside 0-15.
int TeamOf(int area, int index, int unlocked);
// The index an area starts at when it changes without a grid: 12, 2, 6, 5, 1 for areas 0-4, else 0.
int DefaultIndex(int area);
// The areas a left or right step walks through: 4 for competition types 0 and 16, else 9 with
// area pages and 5 without.
int AreaSpan(int type, bool areaPages);
// The next area (step +1, a left step) or previous one (-1), wrapping inside the span: areas 5 on
// with area pages, 0 on without.
int StepArea(int area, int step, int type, bool areaPages);
// Whether a new competition of the type shows its teams in the area pages (types 1, 6-15 and 18).
bool NewCompetitionAreaPages(int type);
// The first substitute (squad slots 11 up to count - 1) who can keep goal, given each slot's
// playable positions; 11 when none can.
int TrainingPlayer(const uint16_t* positions, int count);
// The notice text of an editor mode (0 for another mode): the refusal and same-team texts when
// their flags are set.
int NoticeText(int mode, bool refused, bool sameTeam);
} // namespace TeamChoice

class CCupTeamSelectionMenu : public CMenu {
public:
    static constexpr int kMessageList = 1;
    static constexpr int kNoticeList = 2;
    // The home club message of mode 14.
    static constexpr int kOwnClubText = 1704;

    explicit CCupTeamSelectionMenu(CMenuFactory* factory) : CMenu(factory) {}
    ~CCupTeamSelectionMenu() override;
    int Load() override;
    void UpdateTouchpad() override;
    void OnEnter() override;
    void OnExit() override {}
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    // Keys walk the flag page as it is drawn, as the friendly's team choice does: left and right to the
    // neighbouring flag (past a page's first or last, onto the page before or after), up and down to
    // the flag above or below. Over a message or notice the steps go to its buttons.
    bool TakeKeyStep(unsigned step) override;
    void OnItemPressed() override;
    void GoBack() override;
    void GoNext() override;
    void DrawTitle(CGraphics*) override {}
    void DrawItems(CGraphics* g) override;
    // The factory's browse record.
    virtual CMenuFactory::STeamInfoRecord& GetCurTeamValue();

    void UpdateCurrentTeamSelection(int area);
    void UpdateTeamValueByArea(CMenuFactory::STeamInfoRecord& value);
    void InitTeamInformation();
    // The page's columns: 8 when the grid's row holds 22 teams or more, else 7.
    int Columns() const;
    // The top of the flag page in screen pixels (layout point 2 of menu 16).
    int GridTop() const;
    // Three rows of flags fit under the chosen side; the first shown keeps the focus's row in view.
    static constexpr int kShownRows = 3;
    int FirstShownRow() const;

    bool m_bAreaPages = false;
    bool m_bMessage = false;
    bool m_bRefused = false;
    bool m_bSameTeam = false;
    bool m_bHasSavedLeague = false;
    int m_nFirstPage = -1;
    int m_nPageCount = -1;
    int m_nLastPage = -1;
    int m_nPagesDrawn = 5;
    int m_nSlideDir = 0;
    int m_nSlideFrames = 0;
    int m_nNameScroll = 0;
    // The chosen side's record and chart (valid once a side with an id was loaded).
    _TeamDataBase m_teamData{};
    bool m_bHasTeamData = false;
    COctagon m_octagon;

private:
    int CurType() const;
    // A left (+1) or right (-1) step of the area, a page step (+1 down, -1 up), a step of the index.
    void StepArea(int step);
    void StepPage(int step);
    void StepIndex(int step);
    int ChosenTeam() const;
    void OpenNotice(bool refused, bool sameTeam);
    // Leaves for a menu: the grid goes with the choice.
    void Leave(int menu);
    void Cue();
    void DrawInformation(CGraphics* g);
    void DrawLeagueLines(CGraphics* g);
    void DrawPage(CGraphics* g, int cx, bool arrows);

    CGLImage* m_pFlagShadow = nullptr;
};
