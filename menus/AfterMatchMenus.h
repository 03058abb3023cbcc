// The screens after a match: the statistics and ratings (26) with the junction that books the match and
// chooses what follows, the round results (49) and the achievement notice (27).
#pragma once

#include "data/RulerRecords.h"
#include "menus/AfterMatchRules.h"
#include "menus/Menu.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAIManager;
class CMyAchievement;
class IMatchRuler;

// What the statistics screen reads of the finished match and does to it. The game's match answers
// through CTeamManagerMatch; tests hand in their own.
class IFinishedMatch {
public:
    static constexpr int kSquad = 30;
    static constexpr int kShootOutRing = 10;

    // One side's figures of the statistics page.
    struct SideFigures {
        unsigned short teamId = 0;
        int goals = 0;         // the match's own goals
        int shootOutGoals = 0; // the shoot-out's, shown apart
        int shots = 0, onTarget = 0, penalties = 0, freeKicks = 0, corners = 0, fouls = 0, offsides = 0;
        int yellow = 0, red = 0, possession = 0;
        // The figure that decides the winner: a shoot-out settles a drawn match.
        int Deciding() const { return goals + shootOutGoals; }
    };
    // One squad member as the ratings page shows him.
    struct Member {
        unsigned short playerId = 0xFFFF;
        const char* name = "";
        int shirt = 0;
        bool red = false;
        int yellow = 0;
        bool injured = false;
        int goals = 0, assists = 0, item0 = 0;
        int rating = 600; // hundredths, 550-1000
    };
    struct ShootOut {
        int latest = -1; // index of the latest kick; -1 none
        uint8_t scored[kShootOutRing] = {};
        uint8_t kicker[kShootOutRing] = {}; // line-up index of each kick's taker
    };

    virtual ~IFinishedMatch() = default;
    virtual bool CanEndMatch() const = 0;
    virtual int GetMatchState() const = 0;
    virtual int GetPeriod() const = 0;
    virtual SideFigures GetSide(int side) const = 0;
    // The squad order: how many positions, whether the member at a position took part and who he is.
    virtual int GetSquadCount(int side) const = 0;
    virtual bool TookPart(int side, int position) const = 0;
    virtual Member GetMember(int side, int position) const = 0;
    // The squad member in line-up place slot (0-10).
    virtual int GetLineUpMember(int side, int slot) const = 0;
    virtual ShootOut GetShootOut() const = 0;
    // The goals of the side before its shoot-out goals; -1 when it scored no shoot-out kick.
    virtual int GetGoalsBeforeShootOut(int side) const = 0;
    virtual bool IsHistoryChallengeLose() const = 0;
    // The computer plays both sides: nobody may be at the controls to go on.
    virtual bool ComputerPlaysBoth() const { return false; }

    // The records a competition books, team 0's 30 squad members first.
    virtual MatchResult GetMatchResult() const = 0;
    virtual MatchStatisticsInfo GetMatchStatisticsInfo() const = 0;
    virtual std::vector<unsigned short> GetPlayerScore() const = 0;
    virtual std::vector<PlayerCardsInjuryInfo> GetPlayerCardsInjuryInfo() const = 0;

    // The next period begins: players available again, ends swapped, fatigue eased, period + 1, no
    // pending restart, and (unless joiner) the kick-off by the side whose end flag is now set.
    virtual void StartNextPeriod(bool joiner) = 0;
    // Clears the card and injury marks of the match set-up and of both teams.
    virtual void ClearCardsAndInjuries() = 0;
};

// The finished match of the game's AI manager.
std::unique_ptr<IFinishedMatch> MakeTeamManagerMatch(CAIManager* ai);

// The ruler calls that book a finished match, in their order: cards and injuries, result, statistics,
// ratings.
void SetMyMatchValue(IMatchRuler& ruler, const IFinishedMatch& match, bool national);

// Menu 26.
class CStatisticsMenu : public CMenu {
public:
    explicit CStatisticsMenu(CMenuFactory* factory);
    ~CStatisticsMenu() override;

    int Load() override { return 1; }
    void UpdateTouchpad() override;
    void OnEnter() override;
    void OnExit() override;
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void OnItemPressed() override {}
    void GoBack() override;
    void GoNext() override;
    // Keys, as taps on the page: confirm goes on as a tap anywhere does; on the ratings page left and
    // right choose a column, down shows its later players and up its earlier ones. The hub view's
    // keys are its boxes'.
    bool TakeKeyStep(unsigned step) override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;
    // Adds "page=N".
    void Describe(std::string& out) const override;

    // Tests and tools: the match read instead of the game's (null: the game's again; not owned).
    void SetMatch(IFinishedMatch* match) { m_pMatchOverride = match; }
    // The facts of the confirm as they stand now.
    AfterMatch::LeaveFacts ReadLeaveFacts() const;
    // Page 0's figures as text, the row's two cells (text 2378 in the shoot-out game).
    void FormatRow(int row, int side, char* out, int size) const;
    // The man of the match among everyone who took part: side and squad position; false when none may
    // be marked (the match may not end yet) or nobody took part.
    bool FindManOfMatch(uint64_t& marks, int positions[64][2], int& count) const;
    // The history challenge's goal: whether it was met; stores a first success.
    bool AchievedChallengeGoal();
    // A joining device at a period's end shows the waiting mark instead of the figures until the
    // host's result (its statistics and ratings) has arrived; the host shows its own at once.
    bool AwaitsHostsResult() const;
    // Scrolls one side's rows.
    void DownScoreIndex(int side);
    void UpScoreIndex(int side);
    void InitializeScoreIndex();

    int m_nPage = 0;
    int m_rows[2][11] = {};
    int m_nSavedSpeed = 1;
    int m_nHeroRating = 0;
    int m_nFocusSide = 0;
    bool m_bHubView = false;
    bool m_bWaiting = false;
    bool m_bWentOn = false;
    // The match was booked in this entry (never twice, whatever presses the confirm).
    bool m_bBooked = false;
    // Frames the page has shown with nobody to go on (a computer-against-computer match).
    int m_nUnattendedFrames = 0;
    // How long such a page shows before it goes on by itself.
    static constexpr int kUnattendedPageSeconds = 5;

private:
    IFinishedMatch* Match() const;
    void Record(const AfterMatch::LeaveStep& step);
    void CreditHero();
    void DrawStatistics(CGraphics* g, int top);
    void DrawShootOut(CGraphics* g, int top);
    void DrawPlayerScore(CGraphics* g, int top);
    void UpdateDataFromMPManager();

    IFinishedMatch* m_pMatchOverride = nullptr;
    mutable std::unique_ptr<IFinishedMatch> m_pGameMatch;
    mutable CAIManager* m_pGameMatchAi = nullptr;
};

// Menu 49.
class CAllMatchResultMenu : public CMenu {
public:
    static constexpr int kMaxLines = 32;

    explicit CAllMatchResultMenu(CMenuFactory* factory);

    int Load() override { return 1; }
    void UpdateTouchpad() override;
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override { GoNext(); }
    void GoBack() override {}
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;

    // The scroll bounds for n lines: the lowest offset before the list restarts, the highest offset.
    static int LowerBound(int n, bool league);
    static int UpperBound();
    int BoxHeight() const;

    // home, away, the two goals, the two shoot-out goals (-1 at [4] without a shoot-out)
    int m_lines[kMaxLines][6] = {};
    int m_nLines = 0;
    int m_nOffset = 0;
    bool m_bDragging = false;
    int m_nAnchorY = 0;
    // The round was closed in this entry (it closes once).
    bool m_bLeft = false;
};

// Menu 27.
class CTrophyDisplayMenu : public CMenu {
public:
    explicit CTrophyDisplayMenu(CMenuFactory* factory);

    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override { GoNext(); }
    void GoBack() override;
    void GoNext() override;
    // Keys: the one button, OK, takes the focus from any direction, and confirm or back press it.
    bool TakeKeyStep(unsigned step) override;
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics* g) override;

    // The box's height and the OK button's top below the box's, in 480 x 320 units: the button under the
    // common text's two lines (its touch box in the menus' touch file follows it).
    static constexpr int kNoticeBoxH = 242, kNoticeOkY = 205;

    int m_achievementId = 0;
    bool m_isHardSet = false;
    // Entered with nothing new: it goes back at its first update.
    bool m_bNothingNew = false;
    void Update() override;

private:
    void LoadSetSprite();
};
