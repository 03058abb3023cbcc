// The careers' record screens: the team information 116 (one team of a career competition at a time:
// its table line and its players' figures). Registered by RegisterCareerMenus.
#pragma once

#include "data/RulerRecords.h"
#include "menus/Menu.h"
#include "menus/StandingsRules.h"

#include <string>
#include <vector>

class IMatchRuler;

// Menu 116: the focus word is the top player row shown, the item count the competition's team count.
class CMasterLeagueTeamInfoMenu : public CMenu {
public:
    static constexpr int kRows = 5;

    explicit CMasterLeagueTeamInfoMenu(CMenuFactory* factory);

    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void UpdateTouchpad() override;
    // The player rows: +1 / -1 within the team's list.
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    // The previous or next team of the table, wrapping; nothing with an empty table.
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    void OnItemPressed() override {}
    void GoBack() override;
    void GoNext() override {}
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // The shown team's players and its formation's slot positions, from the top row.
    void UpdatePlayerInfo();
    int Teams() const { return static_cast<int>(m_table.size()); }
    int Players() const { return static_cast<int>(m_players.size()); }

    int m_teamId = -1;
    std::vector<PlayerGoalAssist> m_players;
    std::vector<TeamSortItem> m_table;
    int m_slotPositions[11] = {};
    IMatchRuler* m_pRuler = nullptr;
    int m_shownIndex = 0;
    StandingsRules::Drag m_drag;

private:
    void DrawPlayerLine(CGraphics* g, int row, int y, const PlayerGoalAssist& p);
};
