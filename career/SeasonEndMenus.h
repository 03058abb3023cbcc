// The screens of a season's end: the trophies 123, the season summary 119, the season records browser
// 115 and promotion and relegation 121 (which starts the next season). Registered by
// RegisterCareerMenus; the pure rules are in career/SeasonEndRules.h.
#pragma once

#include "career/SeasonEndRules.h"
#include "data/RulerRecords.h"
#include "data/rulers/LeagueRuler.h"
#include "menus/ListMenus.h"
#include "menus/Menu.h"
#include "menus/StandingsRules.h"

#include <memory>
#include <string>
#include <vector>

// What promotion and relegation ask of the competition whose season ends: the Master League or a
// plain league with two divisions.
class IGradeSeason {
public:
    virtual ~IGradeSeason() = default;
    // 0 promotion, 1 relegation, 2 same division, 3 the career is over.
    virtual int Verdict() = 0;
    // The four clubs changing division (0, 1 leave the upper division; 2, 3 the lower one).
    virtual std::vector<GradeItem> Rows() = 0;
    virtual int Season() const = 0;
    virtual unsigned short MyTeam() const = 0;
    // Each builds the next season; false when it could not be built (the season kept as it was).
    virtual bool SameGrade() = 0;
    virtual bool Degrade() = 0;
    virtual bool Upgrade() = 0;
    // The hub the next season starts from: 81 for the Master League, 19 for a league.
    virtual int Hub() const = 0;
};
// The running competition's season end; null outside the Master League and the leagues.
std::unique_ptr<IGradeSeason> RunningGradeSeason();

// Menu 121.
class CUpDownGradeMenu : public CMainMenu {
public:
    static constexpr int kGameOverMenu = 32;

    explicit CUpDownGradeMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void UpdateTouchpad() override;
    void OnItemMoveLeft() override { --m_nFocus; }
    void OnItemMoveRight() override { ++m_nFocus; }
    void OnItemMoveUp() override {}
    void OnItemMoveDown() override {}
    void OnItemPressed() override { GoNext(); }
    // Applies the verdict and leaves for the hub (or game over); after a refused next season the first
    // press shows the notice, the second returns to the hub with the season kept.
    void GoNext() override;
    void GoBack() override {}
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // Binds the season whose end is shown and copies its rows.
    void Bind(std::unique_ptr<IGradeSeason> season);

    std::unique_ptr<IGradeSeason> m_season;
    std::vector<GradeItem> m_rows;
    int m_myTeam = -1;
    int m_shownSeason = 0;
    bool m_refused = false;
    StandingsRules::Drag m_drag;
};

// Menu 123: the index of the honour shown and its type.
class CGameSeasonResultsMenu : public CMenu {
public:
    explicit CGameSeasonResultsMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void OnItemPressed() override { GoNext(); }
    void GoNext() override;
    void GoBack() override {}
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // Shows the honours from the first (the entry reads the running competition's).
    void Show(const std::vector<SeasonResultInfo>& honours);

    std::vector<SeasonResultInfo> m_honours;
    int m_index = 0;
    int m_type = -1;
    int m_competitionType = -1;
};

// The season record both summary screens show: the record, its club and the cup-stage flag.
struct SeasonRecordView {
    TeamSortItemEx record;
    int club = -1;
    bool cupStage = false;
};

// Menu 119: the focus word is unused; the honours scroll by themselves.
class CFinalSeasonResultMenu : public CMainMenu {
public:
    static constexpr int kBoxTop = 130;
    static constexpr int kBoxHeight = 135;

    explicit CFinalSeasonResultMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void UpdateTouchpad() override;
    void OnItemPressed() override { GoNext(); }
    void GoNext() override;
    void GoBack() override {}
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // Sets the shown record and honours (the entry reads the running career's).
    void Show(const SeasonRecordView& view, int season, const std::vector<SeasonResultInfo>& honours);
    int Rows() const { return SeasonEndRules::kSummaryFixedRows + static_cast<int>(m_lines.size()); }

    SeasonRecordView m_view;
    int m_season = 0;
    int m_competitionType = -1;
    std::vector<SeasonResultInfo> m_honours;
    std::vector<SeasonEndRules::HonourLine> m_lines;
    SeasonEndRules::CCreep m_creep{-130};
};

// Menu 115: the season shown within the kept ones.
class CSeasonResultMenu : public CMenu {
public:
    explicit CSeasonResultMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    void OnItemPressed() override {}
    void GoNext() override {}
    void GoBack() override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void DrawBG(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // Reads the shown season's record (the cup-stage flag is kept).
    void LoadSeason();

    SeasonRecordView m_view;
    int m_shownSeason = 0;
    int m_lastSeason = 0;
    int m_firstSeason = 0;
    bool m_arrows = false;
};
