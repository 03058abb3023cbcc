// The two career hubs, Master League (menu 81) and the created footballer's career (menu 95), with their
// side panels; and CCareerHubMenu, what both hubs share: header figures, info pages and player lists.
#pragma once

#include "data/RulerRecords.h"
#include "menus/ComposeMainMenu.h"

#include <vector>

class CBecomeLegend;
class CMasterLeague;

// Both hubs: the info pages drawn from the career's league, the three player lists, the season text
// and week, the debug menu on the left key. The subclass names the career and its differences.
class CCareerHubMenu : public CComposeMainMenu {
public:
    static constexpr int kPlayerRows = 20;
    static constexpr int kItems = 7;

    CCareerHubMenu(CMenuFactory* factory, bool heroCareer);
    int Load() override { return 1; }
    // The base's, then the next visit starts on the next info page.
    void OnExit() override;
    // The keypad's left key: the career debug menu.
    void OnItemMoveLeft() override;
    void OnItemPressed() override { DoGoNext(); }
    void DrawScoreInfo(CGraphics* g) override;
    void DrawNextMatchInfo(CGraphics* g) override;
    void DrawStrikersInfo(CGraphics* g) override;
    void DrawAssistsInfo(CGraphics* g) override;
    void DrawBestplayersInfo(CGraphics* g) override;

    // "%d-%d" (language 3: "%d/%d") of 2010 + season and 2011 + season into out (at least 16 bytes).
    static void FormatSeason(char* out, int season, int language);
    // Whether the Master League's transfer window is open in week (0-51): weeks up to 8, 25-29, 45-47.
    static bool IsTransferWindowOpen(int week);

    std::vector<_OnePlayerScore> m_scorers;
    std::vector<_OnePlayerScore> m_assists;
    std::vector<_OnePlayerScore> m_rated;
    char m_seasonText[16] = {};
    int m_week = 0;

protected:
    // What every enter refreshes: the scroll start, the page, the lists, the season text and the
    // league position; then the auto-save and the next match.
    void RefreshAndSave();
    // The three lists of the career's league (the subclass asks its career).
    virtual void FillPlayerLists() = 0;
    // Draws the header's league position "%s %d" of text 1570 at (228, 113).
    void DrawLeaguePosition(CGraphics* g);
    // Rows of a player page; value shown as whole.tenth for the rated page.
    void DrawPlayerPage(CGraphics* g, int title, const std::vector<_OnePlayerScore>& list, bool tenths);
    // The title of a page at the zone's scroll position.
    void DrawPageTitle(CGraphics* g, int textId);
    // The day's play: the match day walk shared by both hubs. Returns after changing menu.
    void PlayMatchDay(int infoMode);
    // The season's end: 123 when it brought honours, else 119 (the hero's career through the trophy
    // state when an achievement is new).
    virtual void EndSeason() = 0;

    bool m_heroCareer;
};

class CMasterLeagueMenu : public CCareerHubMenu {
public:
    static constexpr int kMenuId = 81;
    static constexpr int kTransferItem = 4;
    static constexpr int kTransferText = 1636;
    static const int kItemTexts[kItems];

    explicit CMasterLeagueMenu(CMenuFactory* factory);
    // Refreshes everything, the transfer window (only without an open panel), auto-saves and, on a
    // return from the confirmation menu, puts back the mode word GoBack saved.
    void OnEnter() override;
    // Asks whether to leave the career (109 mode 13), keeping the mode word for the return.
    void GoBack() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DoGoNext() override;
    void DoDrawItems(CGraphics* g) override;
    void DrawCoachComment(CGraphics* g) override { DrawScoreInfo(g); }
    CMasterLeague* GetMasterLeague() const;

    int m_savedMode = 13;

protected:
    void FillPlayerLists() override;
    void EndSeason() override;
};

class CBecomeLegendMenu : public CCareerHubMenu {
public:
    static constexpr int kMenuId = 95;
    static constexpr int kNationalText = 1557;
    static const int kItemTexts[kItems];

    explicit CBecomeLegendMenu(CMenuFactory* factory);
    // As the Master League hub's, without money or transfer window; the national-team items greyed
    // while the hero is not a member of his national team.
    void OnEnter() override;
    // Asks whether to leave the career (109 mode 19).
    void GoBack() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DoGoNext() override;
    void DoDrawItems(CGraphics* g) override;
    // Draws nothing: only the wrap rule.
    void DrawCoachComment(CGraphics* g) override;
    CBecomeLegend* GetBecomeLegend() const;
    // Whether the national-team items are greyed.
    bool NationalGreyed() const { return m_disabledTextId == kNationalText; }

protected:
    void FillPlayerLists() override;
    void EndSeason() override;
};

// A side panel of a career hub: its items and the hub it greys texts in.
class CCareerPanel : public CMiniMenu {
public:
    CCareerPanel(CComposeMainMenu* hub, CMenuFactory* factory, std::initializer_list<int> items);
    CComposeMainMenu* Hub() const { return static_cast<CComposeMainMenu*>(m_pHub); }
    // Sets the factory's mode word and switches menu.
    void Go(int menu, int mode = -2);
};

// Master League panels.
class CMLMyInfoMiniMenu : public CCareerPanel {
public:
    CMLMyInfoMiniMenu(CComposeMainMenu* hub, CMenuFactory* factory);
    void GoNext(int item) override;
};
class CMLLeagueInfoMiniMenu : public CCareerPanel {
public:
    // Greys the champions' cup item unless the career plays it this season; the destructor puts the
    // hub's disabled text back.
    CMLLeagueInfoMiniMenu(CComposeMainMenu* hub, CMenuFactory* factory, bool inChampionsCup);
    ~CMLLeagueInfoMiniMenu() override;
    void GoNext(int item) override;

private:
    bool m_inChampionsCup;
    int m_savedDisabledText;
};
class CMLRankMiniMenu : public CCareerPanel {
public:
    CMLRankMiniMenu(CComposeMainMenu* hub, CMenuFactory* factory);
    void GoNext(int item) override;
};
class CMLTransferMiniMenu : public CCareerPanel {
public:
    CMLTransferMiniMenu(CComposeMainMenu* hub, CMenuFactory* factory);
    void GoNext(int item) override;
};

// The created footballer's career panels. Items showing text 1557 (the national team) do nothing while
// the hub greys that text.
class CBalPlayerInfoMiniMenu : public CCareerPanel {
public:
    CBalPlayerInfoMiniMenu(CComposeMainMenu* hub, CMenuFactory* factory);
    void GoNext(int item) override;
};
class CBaLIndividualMiniMenu : public CCareerPanel {
public:
    CBaLIndividualMiniMenu(CComposeMainMenu* hub, CMenuFactory* factory);
    void GoNext(int item) override;
};
class CBalTeamInfoMiniMenu : public CCareerPanel {
public:
    CBalTeamInfoMiniMenu(CComposeMainMenu* hub, CMenuFactory* factory);
    void GoNext(int item) override;
};
class CBaLClubInfoMiniMenu : public CCareerPanel {
public:
    CBaLClubInfoMiniMenu(CComposeMainMenu* hub, CMenuFactory* factory);
    void GoNext(int item) override;
};
class CBaLLeagueInfoMiniMenu : public CCareerPanel {
public:
    CBaLLeagueInfoMiniMenu(CComposeMainMenu* hub, CMenuFactory* factory);
    void GoNext(int item) override;
};
// Five items (the season awards) only when opened for the league (mode 27), else two.
class CBaLRankMiniMenu : public CCareerPanel {
public:
    CBaLRankMiniMenu(CComposeMainMenu* hub, CMenuFactory* factory);
    void GoNext(int item) override;
};
