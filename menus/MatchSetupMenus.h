// The friendly match set-up chain: team selection (4), stadium choice (108), kits (2), match
// settings (3) and the pre-match overview (5), with the stadium order the rest of the game asks.
#pragma once

#include "menus/AbilityChart.h"
#include "menus/Menu.h"
#include "menus/StadiumPictureSheets.h"

#include <cstdint>
#include <memory>

class CAIManager;
class CM3DTexture2;
class CM3DXMesh;
class CDevice;
class CTeamManager;
struct NewMatchInfo;

// The stadium order: ids 0-16, 16 the random stadium; 8 and 12 are not offered.
namespace StadiumOrder {
constexpr int kCount = 17;
constexpr int kRandom = 16;
// The next and previous stadium of an id 0-16; an id outside gives 0.
int GetNextStadium(int id);
int GetLastStadium(int id);
// |n| steps forward (n > 0) or backward; a step that lands on 8 or 12 steps once more.
int GetStadium(int id, int n);
// A saved stadium byte brought into 0-16 (negative + 17, above 16 mod 17); 8 and 12 become 0.
int Normalise(int saved);
// City and country text ids of a stadium's place (country -1 for the random stadium and off range).
void PlaceTexts(int id, int& city, int& country);
// The line naming a stadium's place in the loaded language: "city, country", or the city alone for the
// random stadium or when cityOnly (the glyph languages show their city text by itself). Writes "" and
// returns false off range or when the city has no text.
bool PlaceLine(int id, bool cityOnly, char* out, int size);
// The two name-part text ids of a stadium (-1 for the random stadium and off range).
void NameTexts(int id, int& first, int& second);
} // namespace StadiumOrder

// The rules of the settings rows that the match settings menu applies on confirm.
namespace MatchSettingsRules {
constexpr int kRows = 14;
constexpr int kBalls = 17;
// Value count of a row (0 off range).
int ValueCount(int row);
// Label text of a row and its value text (-1 off range).
int LabelText(int row);
int ValueText(int row, int value);
// C's remainder (sign of the dividend) against the weather's row of the wind/temperature table.
void WindTemperature(int weather, int prevWind, int prevTemp, int& wind, int& temp);
} // namespace MatchSettingsRules

// Menu 4: the two teams of a friendly, home then away, from the team grid.
class CTeamSelectionMenu : public CMenu {
public:
    explicit CTeamSelectionMenu(CMenuFactory* factory);
    ~CTeamSelectionMenu() override;

    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void UpdateTouchpad() override;
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    // Keys walk the flag page as it is drawn: left and right to the neighbouring flag (past a page's
    // first or last, onto the page before or after), up and down to the flag above or below.
    bool TakeKeyStep(unsigned step) override;
    // The grid cell a key step leads to from index in a page of count flags, columns to a row; -1
    // past the page's start (left), count past its end (right), index where up or down has no flag.
    static int StepInPage(int index, int count, int columns, unsigned step);
    void OnItemPressed() override { GoNext(); }
    void GoBack() override;
    void GoNext() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1681); }
    void DrawItems(CGraphics* g) override;

    // Both teams chosen: their squads, line-ups, formations and edited strategies loaded into the
    // match, then the stadium menu (108), or a shoot-out game's match at once.
    void StartWithTeams(int home, int away, bool shootOutGame);
    // The cursor record takes the grid cursor, then its team from the grid at (area, index).
    void UpdateCurrentTeamSelection();
    void InitTeamInformation();
    // The ability chart of the team in factory record slot (0 home, 1 away, 2 cursor), built from the
    // team's seven ratings when the record's team changed; null for no team.
    COctagon* ChartOf(int slot);
    // Scale of the charts: the largest fits the backdrop plate, which leaves the ability names above and
    // below it room in the band of the two team panels.
    static constexpr float kChartScale = 0.32f;
    // Colours of the chart behind (a chosen side, or the side being chosen while none is) and in front.
    static constexpr uint32_t kChartBehind = 0xC0FF7200u, kChartFront = 0xFFFFFF00u;
    // Where ability name k stands, in screen pixels from the charts' centre, for a backdrop plate of the
    // given radius: every name just outside the plate's rim, the up and down ones centred above and
    // below it; anchor receives the name's anchor flags.
    static void LabelPlace(int k, int plateRadius, int& dx, int& dy, int& anchor);

    // 0 choosing home, 1 choosing away, 3 both chosen.
    int m_iSelectState = 0;
    int m_iPageSlide = 0;
    int m_iPageSlideCount = 0;
    int m_iFrameCount = 0;
    bool m_bConfirmSound = false;

private:
    void StepIndex(int delta);
    void DrawTeamInfo(CGraphics* g, int x, int y, int team);
    void DrawCharts(CGraphics* g);
    int m_lastTouchX = -1, m_lastTouchY = -1;
    struct STeamChart {
        int team = -1;
        COctagon chart;
    };
    STeamChart m_charts[3];
};

// Menu 108: the stadium carousel.
class CSelectStadiumMenu : public CMenu {
public:
    explicit CSelectStadiumMenu(CMenuFactory* factory);
    ~CSelectStadiumMenu() override;
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void Update() override;
    void UpdateTouchpad() override;
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    // Keys turn the carousel as its side arrows do: left to the stadium before, right to the next;
    // the carousel has one row, so up and down have nothing to reach.
    bool TakeKeyStep(unsigned step) override;
    void OnItemPageUp() override;
    void OnItemPageDown() override {}
    void OnItemPressed() override {}
    void GoBack() override;
    void GoNext() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1784); }
    void DrawItems(CGraphics* g) override;

    // In a two-device game: the choosing device writes the stadium it shows into the stadium state,
    // the other shows the one it reads there; once the session is at the kits both go there.
    void UpdateDataFromMPManager();

    // A touch in the 480x320 space: press, move and release of the carousel drag.
    void TouchPress(int x, int y);
    void TouchMove(int x);
    void TouchRelease();

    int m_iStadium = 0;
    int m_iScroll = 0;
    int m_iPendingStep = 0;
    int m_iDragStartX = 0;
    int m_iDragSamples = 0;
    bool m_bTouching = false;
    bool m_bFling = false;
    bool m_bFlingBack = false;
    int m_iFlingSteps = 0;
    bool m_bCanControl = true;
    bool m_bChosen = false; // two-device game: this device confirmed its choice

    const CStadiumPictureSheets& Pictures() const { return m_pictures; }

private:
    // The stadium shown, brought into 0-16, saved as the last choice and put into the match set-up;
    // returns it.
    int StoreChoice();
    void DrawCarousel(CGraphics* g);
    int m_lastX = -1, m_lastY = -1;
    // Loaded on entering, released on leaving.
    CStadiumPictureSheets m_pictures;
};

// Menu 2: which kit each side wears.
class CStripSelectionMenu : public CMenu {
public:
    static constexpr int kStripTypes[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    static constexpr int kTextureSize = 256;
    static constexpr int kTexturePixels = kTextureSize * kTextureSize;
    explicit CStripSelectionMenu(CMenuFactory* factory);
    ~CStripSelectionMenu() override;
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    void OnItemPressed() override { GoNext(); }
    void Update() override;
    void GoBack() override;
    void GoNext() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1864); }
    // In a two-device game: the kits shown and put into the match set-up are the kit state's; once
    // the session is at the team sheets both devices go to the pre-match overview (from the menu's
    // frame step only, never from its entry step: a menu entered is left a frame later at the earliest).
    void UpdateDataFromMPManager(bool mayLeave = true);
    void DrawItems(CGraphics* g) override;
    // The two kits as shirts turning side by side, home on the left.
    void Draw3D() override;

    // Where the two shirts stand in the menu's 3-D view (home, away), above their kit names, and their
    // size there.
    static constexpr float kStripPosition[2][3] = {{-0.8f, -0.71f, -2.7f}, {0.81f, -0.71f, -2.7f}};
    static constexpr float kStripScale = 21.0f;
    // Whether a database index wears the second shirt model.
    static bool UsesNewStrip(int team) { return team == 12 || team == 169 || team == 170; }
    // Composes the four kit pictures (home first and second kit, away first and second kit) on one
    // 256x256 R5G6B5 canvas that is not cleared between them, each with the skin-and-hair picture at
    // (180, 69) and the shoe picture at (180, 0), into m_stripPixels, and makes their textures when a
    // GL context exists. A missing kit picture leaves the plain kit (logged once per entry).
    void BuildStripTexture();
    // The composed pixels of kit texture k (0-3), rows top first.
    const uint16_t* StripPixels(int k) const { return m_stripPixels + (k & 3) * kTexturePixels; }
    // The kit picture name of a team id and kit (0 first, 1 second).
    static void KitImageName(char* buffer, int size, int team, int kit);

    int m_iHomeStrip = 0;
    int m_iAwayStrip = 1;
    int m_iStripType = 1;
    int m_iStripAngle = 0;

private:
    void SetType(int type);
    void SwitchInSession(int direction, bool sound);
    void FreeTextures();
    void LoadMeshes();
    void RenderStrip(CM3DTexture2* texture, int side);
    uint16_t* m_stripPixels;
    std::unique_ptr<CM3DTexture2> m_pStripTex[4];
    std::unique_ptr<CM3DXMesh> m_pStripMesh;
    std::unique_ptr<CM3DXMesh> m_pStripNewMesh;
};

// Menu 3: the conditions of the next match.
class CSettingMenu : public CMenu {
public:
    explicit CSettingMenu(CMenuFactory* factory) : CMenu(factory) {}
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override;
    void OnItemMoveDown() override;
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    // Keys: up and down walk the rows and run on over the page tab into the other page; in the ball
    // picker the keys walk the balls as they lie (six a row) and confirm or back closes it on the
    // focused ball (the back key is the picker's own and does nothing there).
    bool TakeKeyStep(unsigned step) override;
    void OnItemPressed() override { GoNext(); }
    void GoBack() override;
    void GoNext() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1840); }
    void DrawItems(CGraphics* g) override;

    // The row shown at focus position i of the current page.
    int RowAt(int i) const { return i + 7 * m_iPage; }
    // 0 unless every one of the 30 squad conditions is the same c (0-4); then 5 - c.
    static int GetPlayerState(const NewMatchInfo& info, int side);

    int m_iValue[MatchSettingsRules::kRows] = {};
    int m_iPage = 0;
    bool m_bBallScreen = false;
    int m_iBallAnim = 0;

private:
    void Step(int delta);
    void CloseBallPicker();
    // Row position i of the page, lifted by lift pixels (the ball row rising above the picker).
    void DrawRow(CGraphics* g, int i, bool focused, int lift);
    // The position of the ball row on the current page (the last position when it is not shown).
    int BallRowPosition() const;
    void DrawBallAnim(CGraphics* g, int n);
    void DrawBallPicker(CGraphics* g);
};

// Menu 5: both teams, the stadium, and kick-off.
class CStartMatchMenu : public CMenu {
public:
    static constexpr int kStartMatchMenuTextID[4] = {162, 145, 118, 83};
    static constexpr int kBaLStartMatchMenuTextID[3] = {162, 1617, 1734};
    static constexpr int kLeagueStartMatchMenuTextID[3] = {162, 145, 83};

    explicit CStartMatchMenu(CMenuFactory* factory) : CMenu(factory) {}
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override { m_pictures.Release(); }
    void Update() override;
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    // Keys follow the items' two columns (the warning's two buttons side by side).
    bool TakeKeyStep(unsigned step) override;
    void OnItemPressed() override { RequestConfirm(); }
    void GoBack() override;
    void GoNext() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1731); }
    void DrawItems(CGraphics* g) override;
    // One side's panel from the top of the teams' frame, centred on x: flag, name (running through its box
    // when wider), formation and stars.
    void DrawTeamInfo(CGraphics* g, int side, int x, int top, int team);
    // Item text as button row, column (the right column mirrored), lit when held or focused.
    void DrawItem(CGraphics* g, int text, int row, int column, bool highlighted, int top);

    // The interface sprite's frames of the overview: the item button plain and lit, the time of day by
    // night and by day on their plate, the title band, a team's star won and not.
    static constexpr int kItemFrame = 30, kItemLitFrame = 31, kNightFrame = 32, kDayFrame = 33, kIconPlateFrame = 38;
    static constexpr int kBandFrame = 19, kStarWon = 11, kStarNotWon = 13, kStarPitch = 24;
    // An item button's width (frames 30 and 31).
    static constexpr int kItemButtonWidth = 368;
    // A team panel's parts below the top of the teams' frame, in pixels: the flag, the name, the
    // formation and the stars, the stack filling the frame.
    static constexpr int kInfoFlagY = 8, kInfoNameY = 76, kInfoFormationY = 112, kInfoStarsY = 144;

    void DoGoNext();
    // In a two-device game, every frame: a leading device writes its team sheets into the session
    // (with their ready mark once it kicked off); loading starts the match on both devices.
    void UpdateDataFromMPManager();
    // Frames after entry before a two-device game takes a confirmation.
    static constexpr int kMPFirstConfirmFrame = 20;
    // The suspended flag of the user's player at factory squad order place i.
    bool IsPlayerReded(int i) const;
    // The created footballer's career, before the first overview after a match: both squad orders back
    // to 0-29; on the side he plays for, each suspended starter changes places with his bench partner
    // (place 11 + i, or 10 + i when that is the footballer's own), and the career learns whether he
    // himself is suspended (he then starts on the bench).
    void BaLManualSubBan();
    // The competition title text for a competition type; the careers (18, 19) name the season's match of
    // matchType (its calendar's 0-4; -1 none).
    static int CompetitionTitle(int type, int matchType);
    // The running career season's current match type, -1 outside the careers.
    static int ComposedMatchType();
    // The right end of the left column's item buttons.
    static int ItemsRightEdge();
    const int* Items() const;

    bool m_bGoNextPending = false;
    bool m_bBannedStarter = false;
    bool m_bBanWarning = false;
    bool m_bBaLSubBanPending = true;
    bool m_banned[30] = {};
    bool m_bWaitingPeer = false; // two-device game: kicked off here (or leads no side) and waits
    int m_iMPFrames = 0;
    bool m_bMatchRequested = false;
    // Each side's name's run through its box, in pixels.
    int m_iNameScroll[2] = {};

private:
    // Loaded on entering, released on leaving.
    CStadiumPictureSheets m_pictures;
    void RequestConfirm();
    // The side labels of the language at y, inset from the frame's edges.
    void DrawSideLabels(CGraphics* g, int inset, int y);
    // The stadium's picture and name, and the match's time of day and weather on their plate.
    void DrawStadium(CGraphics* g, int top);
};

// Registers menus 2, 3, 4, 5 and 108.
void RegisterMatchSetupMenus();
