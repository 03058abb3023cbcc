// The careers' record screens: the season records 80 (the user's side's players in one kept season)
// and the team information 116 (one team of a career competition at a time: its table line and its
// players' figures). Registered by RegisterCareerMenus.
#pragma once

#include "data/RulerRecords.h"
#include "menus/Menu.h"
#include "menus/StandingsRules.h"

#include <cstdint>
#include <string>
#include <vector>

class CFont;
class CGraphics;
class IMatchRuler;
class IMenuHost;

// The record screens' card counters' marks: a small yellow or red card, 10 x 14 design units, centred
// on (x, y) in screen pixels.
constexpr uint32_t kYellowCard = 0xFFF2D22Eu;
constexpr uint32_t kRedCard = 0xFFD8232Au;
void DrawCard(CGraphics* g, bool red, int x, int y);

// The player rows the record screens share (80, 100, 116).
namespace CareerRows {
// The columns of a player row (design x; -1 for a column the screen does not show).
struct RowColumns {
    int position, number, name, nameWidth, goals, assists, rating, yellow, red;
};
// The detailed position flags of the team's formation slots; all 0 when the team or the match
// device cannot be read.
void LoadSlotPositions(IMenuHost* host, int teamId, int out[11]);
// One player's row: position (rows 0-10 by the formation's slot, later rows by his own), shirt number,
// name, goals, assists, rating and, where shown, the card counters.
void DrawRecordLine(CGraphics* g, CFont* font, IMenuHost* host, int row, int y, int teamId, const int slots[11],
                    const PlayerGoalAssist& p, const RowColumns& c);
} // namespace CareerRows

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
};

// Menu 80: the focus word is the top row shown; the seasons page within the kept ones.
class CMasterLeagueMyTeamInfoMenu : public CMenu {
public:
    static constexpr int kRows = 6;

    explicit CMasterLeagueMyTeamInfoMenu(CMenuFactory* factory);

    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void UpdateTouchpad() override;
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    // The season before or after, within the kept seasons, from the top of its list.
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    void OnItemPressed() override {}
    void GoBack() override;
    void GoNext() override {}
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // Reads the shown season's records (and, for the created footballer's club, that season's club).
    void LoadSeason();
    // The records up to the last with a real player.
    int Used() const;

    int m_teamId = -1;
    std::vector<PlayerGoalAssist> m_records;
    int m_slotPositions[11] = {};
    int m_shownSeason = 0;
    int m_currentSeason = 0;
    int m_firstSeason = 0;
    StandingsRules::Drag m_drag;
};
