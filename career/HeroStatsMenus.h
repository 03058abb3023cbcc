// The created footballer's figures on screen: his team's players this season (menu 100), his own
// statistics season by season for club or nation (129) and the season's awards (131: promising young
// players, the best eleven, the best player's card). Registered by RegisterHeroSeasonMenus.
#pragma once

#include "career/BecomeLegend.h"
#include "menus/ListMenus.h"
#include "menus/StandingsRules.h"

#include <string>
#include <vector>

// Menu 100: six players at a time from the focus; mode 25 the club's list, 26 the national one.
class CBaLMyTeamInfoPlayerMenu : public CMainMenu {
public:
    static constexpr int kMenuId = 100;
    static constexpr int kRows = 6;

    explicit CBaLMyTeamInfoPlayerMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void UpdateTouchpad() override;
    // The first shown player within 0..players - 6 (0 for a shorter list); left and right alike.
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void OnItemMoveLeft() override { OnItemMoveUp(); }
    void OnItemMoveRight() override { OnItemMoveDown(); }
    void OnItemPressed() override {}
    void GoNext() override {}
    void GoBack() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    // focus, players, club.
    void Describe(std::string& out) const override;

    int m_clubId = -1;
    int m_season = 0;
    std::vector<PlayerGoalAssist> m_players;
    int m_slotPositions[11] = {};
    StandingsRules::Drag m_drag;
};

// Menu 129: one record of the hero's club (mode 62) or national (63) statistics; the arrows of touch
// list 1 (two records or more) step through the kept seasons.
class CBaLIndividualStatisticMenu : public CMenu {
public:
    static constexpr int kMenuId = 129;

    explicit CBaLIndividualStatisticMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void UpdateTouchpad() override;
    // The season before or after, within the kept records.
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    void OnItemMoveUp() override;
    void OnItemMoveDown() override { ++m_nFocus; }
    void OnItemPressed() override {}
    void GoNext() override {}
    void GoBack() override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    // records, position, season (the shown record's season), team, touch_list and the record's figures.
    void Describe(std::string& out) const override;

    // The shown record, or an unused one without records.
    const BaLHeroStatistic& Shown() const;
    int ShownTeam() const;

    bool m_national = false;
    std::vector<BaLHeroStatistic> m_records;
    int m_position = 0;
    int m_firstSeason = 0;
    StandingsRules::Drag m_drag;
};

// Menu 131: mode 64 the promising young players, 65 the best eleven, 66 the best player's card; back
// returns to the hub with the mode word 27 (the league's panel).
class CBaLAwardMenu : public CMenu {
public:
    static constexpr int kMenuId = 131;
    static const int kPosName[CBecomeLegend::kBest11Places];

    explicit CBaLAwardMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemMoveUp() override {}
    void OnItemMoveDown() override {}
    void OnItemPressed() override { GoBack(); }
    void GoNext() override;
    void GoBack() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    // mode, rows and the list: promising (player ids), eleven (player ids) or best (the card's player).
    void Describe(std::string& out) const override;

    // The record the best player's card shows (read with no team: the hero answers as 9999); a blank
    // record without a best player.
    _PlayerDataBase CardRecord() const;

    int m_mode = -1;
    int m_rows = 0;
    int m_pitch = 0;
    int m_bestIndex = 0;
    std::vector<PromisingYoungerInfo> m_promising;
    std::vector<Best11Info> m_best11;

private:
    void DrawPromising(CGraphics* g, int x0, int y0);
    void DrawBest11(CGraphics* g, int x0, int y0);
    void DrawBestPlayer(CGraphics* g, int x0, int y0);
};
