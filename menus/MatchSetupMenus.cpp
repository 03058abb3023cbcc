// The friendly match set-up chain (menus 4, 108, 2, 3, 5), the stadium order and the settings
// rows; every menu works on the factory's team records and the AI manager's match description.
#include "menus/MatchSetupMenus.h"

#include "core/Assert.h"
#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/CreatedPlayer.h"
#include "data/DataBase.h"
#include "data/MatchRuler.h"
#include "data/TeamMatrix.h"
#include "data/rulers/ComposeMatchRuler.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/draw2d/GraphicsSoftware.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/image/GLImage.h"
#include "engine/image/RgbImage.h"
#include "engine/camera/GlRenderer.h"
#include "engine/device/M3DDevice2.h"
#include "engine/model/M3DXMesh.h"
#include "engine/texture/M3DTexture2.h"
#include "core/MemoryStream.h"
#include "engine/font/Font.h"
#include "engine/math/Random.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/ListMenus.h"
#include "menus/MenuFactory.h"
#include "menus/MenuFlags.h"
#include "menus/MenuHost.h"
#include "menus/StadiumPictures.h"
#include "menus/StrategyMenus.h"
#include "menus/StrategyRules.h"
#include "multiplayer/MPM3StatePreMatch.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "present/KitComposer.h"
#include "menus/MenuUnits.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Takes a match from the choice of two teams to kick-off, one menu page per step. The pages pass
// their results on through the factory's team records and squad order and through the device's
// NewMatchInfo, so a later page relies on what an earlier one stored. In a two-device game the
// stadium, kit and start pages also follow the session's current state object: a device puts its
// choice into that state, and the page changes once the session has moved to another state.
// OnEnter loads what a page draws with before it decides whether to keep earlier choices, and
// OnExit gives most of it back.
constexpr int kHome = 0, kAway = 1, kCursor = 2;
constexpr int kMatchSetupNewsMenu = 110;
// The match settings' look, shared with the options list (the MenuBG_Settings4 frames): row plates,
// page tabs and the value arrow; rows on their touch boxes of the 480-wide frame.
constexpr int kSettingsRow = 1, kSettingsRowFocused = 2, kSettingsArrow = 5;
constexpr int kSettingsTabX = 330, kSettingsTabY = 4, kSettingsRowY = 42, kSettingsRowStep = 34;
// The ball picker's panel and the Interface_Ball frames: icons 0-16, the row's smaller icons from 17, the
// close button and the focus halo.
constexpr int kBallPanelX = 60, kBallPanelY = 80, kBallPanelW = 360, kBallPanelH = 195, kBallAnimFrames = 20;
constexpr int kBallRowFrame = 17, kBallCloseFrame = 34, kBallHaloFrame = 36;
constexpr int kMatchSetupLineColour = static_cast<int>(kMenuLineColour);

// A turn of 4096 steps in degrees.
float Degrees(int steps) { return static_cast<float>(steps) * 360.0f / 4096.0f; }

// This helper and the two below it follow the chain from host to AI manager to device or team
// manager and give null as soon as a link is missing. Callers test the result and leave out the
// part of their work that needs it.
CAIManager* AI(CMenu* m) { return m->m_pHost ? m->m_pHost->GetAIManager() : nullptr; }
CDevice* MatchSetupDevice(CMenu* m) {
    CAIManager* ai = AI(m);
    return ai ? ai->GetDevice() : nullptr;
}
CTeamManager* Teams(CMenu* m) {
    CAIManager* ai = AI(m);
    return ai ? ai->GetTeamManager() : nullptr;
}

// The two-device game this set-up belongs to, or null.
CMultiPlayerManager3* Session() { return CMultiPlayerManager3::GetMultiPlayerManager3(); }

// The session's current state object when it is the given state, else null.
template <class T>
T* SessionState(MPMANAGER3_STATE id) {
    // The cast is unchecked, so T has to be the class that belongs to the id given. The test of
    // the current state comes first and turns a call made in another state into null, which
    // callers read as "not now".
    CMultiPlayerManager3* mp = Session();
    return mp && mp->IsCurrentMPState(id) ? static_cast<T*>(mp->GetCurrentState()) : nullptr;
}

// The session's current state number (0 without a session or state).
int SessionStateId() {
    CMultiPlayerManager3* mp = Session();
    return mp && mp->GetCurrentState() ? mp->GetCurrentState()->GetState() : 0;
}

// Whether this device leads its side in the session's current state.
bool SessionLeader() {
    CMultiPlayerManager3* mp = Session();
    return mp && mp->GetCurrentState() && mp->GetCurrentState()->IsTeamLeader();
}

// Whether this device chooses the stadium and the match settings for both: the host, or through a
// relay (where both devices join) the first of them.
bool SessionChooser() {
    CMultiPlayerManager3* mp = Session();
    return mp && (CGameNetwork::m_iNetworkMode == 3 ? mp->m_iAID == 1 : mp->m_bParent != 0);
}

bool MatchSetupInCompetition() {
    CTournament* t = CTournament::GetTournament();
    return t && t->IsInTournament();
}
// -1 stands for a match outside a competition, also when a tournament object exists but is not
// being played. Callers therefore test type >= 0 for a competition match.
int CompetitionType() {
    CTournament* t = CTournament::GetTournament();
    return t && t->IsInTournament() ? t->GetCurTourType() : -1;
}

void MatchSetupOutline(CGraphics* g, int x, int y, int w, int h) {
    g->m_color = static_cast<unsigned>(kMatchSetupLineColour);
    g->DrawRect(x, y, w, h);
}

// Whether order holds every value 0-29 once.
bool IsPermutation(const int* order, int n) {
    // The table has kSquadSize places, so n may not exceed that. n values that all lie in 0 to n -
    // 1 with no repeat must cover each number once, so no second pass is needed: {0, 2, 2} fails
    // at its third entry, {0, 3, 1} at its second.
    bool seen[NewMatchInfo::kSquadSize] = {};
    for (int i = 0; i < n; ++i) {
        if (order[i] < 0 || order[i] >= n || seen[order[i]])
            return false;
        seen[order[i]] = true;
    }
    return true;
}

void DrawTeamPanel(CMenu* m, CGraphics* g, int x, int y, int team) {
    g->m_color = 0xFFFFFFFFu;
    m->m_pFactory->DrawFlag(g, team, x - 45, y + SY(4));
    if (team < 0)
        return;
    if (CFont* f = m->m_pFonts[2]) {
        f->SetFontColor(0);
        // Under the flag, clear of its bottom edge (the Chinese names lay on the flag's last rows).
        if (const char* name = CDataBase::GetTeamName(team))
            m->m_pFactory->DrawStringWithin(g, f, name, x, std::max(y + SY(36), y + SY(4) + MenuFlags::kFlagHeight + 2),
                                            17, SX(140));
    }
    if (ASprite* ui = m->m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE)) {
        const int stars = CDataBase::GetTeamStarRange(team);
        // Five stars are drawn whatever the rating: with a rating of 3, k = 0 to 2 take frame 11
        // and k = 3 and 4 take frame 13, each 12 units right of the one before.
        for (int k = 0; k < 5; ++k)
            ui->PaintFrame(g, k < stars ? 11 : 13, x - (ui->GetFrameWidth(6) + 256) / 2 + SX(41 + 12 * k), y + SY(57),
                           0, 0, 0);
    }
}

} // namespace

// ---- stadium order ----

namespace StadiumOrder {

namespace {
// The two tables are one ring read in opposite directions: 0, 1, 2, 5, 6, 7, 9, 10, 11, 13, 14,
// 15, 4, 16, 3 and back to 0. A change in one needs the matching change in the other, or stepping
// forward and back would no longer return to the same stadium. Entries 8 and 12 stand outside the
// ring and point at themselves.
constexpr int kNext[kCount] = {1, 2, 5, 0, 16, 6, 7, 9, 8, 10, 11, 13, 12, 14, 15, 4, 3};
constexpr int kLast[kCount] = {3, 0, 1, 16, 15, 2, 5, 6, 8, 7, 9, 10, 12, 11, 13, 14, 4};
constexpr int kCity[kCount] = {2305, 2306, 2307, 2308, 2309, 2310, 2311, 2312, 2313,
                               2320, 2314, 2315, 2316, 2314, 2317, 2318, 1798};
// The last entry has no country. PlaceTexts hands on its -1, and PlaceLine then writes the city
// text alone, without a comma.
constexpr int kCountry[kCount] = {507, 502, 500, 512, 512, 554, 510, 502, 500, 502, 502, 507, 534, 502, 567, 538, -1};
constexpr int kName1[kCount] = {1785, 1786, 1787, 1788, 1789, 1790, 1791, 1792, 1793,
                                1794, 1795, 1796, 1797, 2278, 2279, 2280, 1798};
constexpr int kName2[kCount] = {1799, 1800, 1801, 1802, 1803, 1804, 1805, 1806, 1807,
                                1808, 1809, 1810, 1811, 2302, 2303, 2304, 1812};
bool InRange(int id) { return id >= 0 && id < kCount; }
bool NotOffered(int id) { return id == 8 || id == 12; }
} // namespace

int GetNextStadium(int id) { return InRange(id) ? kNext[id] : 0; }
int GetLastStadium(int id) { return InRange(id) ? kLast[id] : 0; }

// Walks |n| steps, forward for a positive n and back for a negative one. A start outside the
// tables counts as 0, and n = 0 gives the start itself. From 7 two steps forward pass 9 and end on
// 10; from 0 two steps back pass 3 and end on 16.
int GetStadium(int id, int n) {
    int s = InRange(id) ? id : 0;
    for (int i = 0; i < (n < 0 ? -n : n); ++i) {
        s = n > 0 ? GetNextStadium(s) : GetLastStadium(s);
        // 8 and 12 lead to themselves: one more step from where the walk came.
        if (NotOffered(s))
            s = 0;
    }
    return s;
}

// Turns a stored number into one the carousel can show. With 17 stadiums -1 becomes 16, 20 becomes
// 3 and the unoffered 8 becomes 0. The second remainder serves numbers more than one round below
// zero: -20 is first raised to -3 and then to 14.
int Normalise(int saved) {
    int s = saved < 0 ? saved + kCount : saved;
    if (s < 0 || s >= kCount)
        s = ((s % kCount) + kCount) % kCount;
    if (NotOffered(s))
        s = 0;
    return s;
}

void PlaceTexts(int id, int& city, int& country) {
    city = InRange(id) ? kCity[id] : -1;
    country = InRange(id) ? kCountry[id] : -1;
}

// Writes "city, country", or the city alone when cityOnly is set or there is no country text. The
// buffer is emptied before the lookups, so a false result leaves an empty string in it, and
// snprintf cuts a line that is longer than size.
bool PlaceLine(int id, bool cityOnly, char* out, int size) {
    ELEVEN_ASSERT(out && size > 0, "a place line needs room");
    if (!out || size <= 0)
        return false;
    out[0] = '\0';
    int city = -1, country = -1;
    PlaceTexts(id, city, country);
    const char* cityText = city >= 0 ? StringInGame::GetText(city) : nullptr;
    if (!cityText || !*cityText)
        return false;
    const char* countryText = country >= 0 && !cityOnly ? StringInGame::GetText(country) : nullptr;
    const bool both = countryText && *countryText;
    std::snprintf(out, static_cast<size_t>(size), "%s%s%s", cityText, both ? ", " : "", both ? countryText : "");
    return true;
}

// Both texts are -1 for the random choice and for an id out of range. Callers draw a name when the
// first is not negative, so the random choice shows none.
void NameTexts(int id, int& first, int& second) {
    first = InRange(id) && id != kRandom ? kName1[id] : -1;
    second = InRange(id) && id != kRandom ? kName2[id] : -1;
}

} // namespace StadiumOrder

// ---- settings rows ----

namespace MatchSettingsRules {

namespace {
struct SRow {
    int count;
    int label;
    int values[17];
};
// The index of a row here is also its index in CSettingMenu's m_iValue, and that class uses the
// numbers directly (2 weather, 3 time of day, 6 ball, 10 player switch), so rows may not be
// reordered alone. Each count has to equal the number of texts listed, since the unused places
// hold 0 and ValueText accepts every value below the count.
const SRow kSettingMenuItems[kRows] = {
    {4, 99, {22, 23, 24, 25}},
    {5, 100, {26, 27, 28, 29, 30}},
    {4, 2370, {46, 128, 129, 31}},
    {3, 2371, {130, 131, 31}},
    {4, 1612, {136, 1402, 1403, 138}},
    {2, 1851, {207, 206}},
    {17, 1484, {1485, 1486, 1487, 1488, 1489, 1490, 1491, 1492, 1493, 1494, 1495, 1496, 1497, 1498, 1499, 1500, 1501}},
    {4, 1725, {207, 151, 152, 1730}},
    {3, 1726, {1727, 1728, 1729}},
    {2, 1718, {206, 207}},
    {2, 1542, {1544, 1543}},
    {6, 1719, {31, 1721, 1722, 1533, 1723, 1724}},
    {6, 1720, {31, 1721, 1722, 1533, 1723, 1724}},
    {2, 2321, {1393, 1927}},
};
// Per weather: lowest wind, the bound above it, lowest temperature and the bound above that. The
// upper bounds are not reached, as they enter through a remainder: weather 2 with non-negative
// previous values gives -10 to -1 degrees.
constexpr int8_t kWindTemp[3][4] = {{1, 4, 10, 30}, {1, 4, 5, 20}, {1, 4, -10, 0}};
} // namespace

int ValueCount(int row) { return row >= 0 && row < kRows ? kSettingMenuItems[row].count : 0; }
int LabelText(int row) { return row >= 0 && row < kRows ? kSettingMenuItems[row].label : -1; }
int ValueText(int row, int value) {
    return value >= 0 && value < ValueCount(row) ? kSettingMenuItems[row].values[value] : -1;
}

// Derives the new pair from the previous one without a random draw. For weather 0, a previous wind
// of 7 gives 1 + 7 % 3 = 2 and a previous temperature of 25 gives 10 + 25 % 20 = 15. A weather
// outside 0 to 2 uses the first row.
void WindTemperature(int weather, int prevWind, int prevTemp, int& wind, int& temp) {
    const int8_t* r = kWindTemp[weather >= 0 && weather < 3 ? weather : 0];
    // C's % keeps the dividend's sign, so a negative previous value gives a value below the minimum.
    wind = r[0] + prevWind % (r[1] - r[0]);
    temp = r[2] + prevTemp % (r[3] - r[2]);
}

} // namespace MatchSettingsRules

// ---- CTeamSelectionMenu ----

CTeamSelectionMenu::CTeamSelectionMenu(CMenuFactory* factory) : CMenu(factory) {}

CTeamSelectionMenu::~CTeamSelectionMenu() = default;

void CTeamSelectionMenu::UpdateCurrentTeamSelection() {
    CTeamMatrix* grid = CTeamMatrix::GetInstance();
    if (!grid)
        return;
    // The grid's getters count rows and columns from 1, while the record, GetTeam and the setters
    // used in this class count from 0. The subtraction belongs to each read of the position.
    m_pFactory->m_teamInfo[kCursor].area = grid->GetCurRow() - 1;
    m_pFactory->m_teamInfo[kCursor].index = grid->GetCurCol() - 1;
}

void CTeamSelectionMenu::InitTeamInformation() {
    // The team is always the grid's at the record's place (also with new teams unlocked), so the
    // panels, the focus and the confirm agree.
    CMenuFactory::STeamInfoRecord& r = m_pFactory->m_teamInfo[kCursor];
    if (CTeamMatrix* grid = CTeamMatrix::GetInstance()) {
        // 0xFFFF marks a grid place without a team. It is stored as -1, the value that GoNext, the
        // panels and the charts test for with team < 0.
        const uint16_t t = grid->GetTeam(r.area, r.index);
        r.team = t == 0xFFFF ? -1 : t;
    }
}

void CTeamSelectionMenu::OnEnter() {
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS6))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\MenuBG_Settings6", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_SETTINGS6);
    // The grid has to exist before the next two calls, which read the cursor's place and team from
    // it. It is built on every entry because OnExit destroys it, and so it also stands ahead of
    // the early return for the news menu.
    CTeamMatrix::Initialize(-1, true);
    UpdateCurrentTeamSelection();
    InitTeamInformation();
    if (m_pFactory->m_previousMenu == kMatchSetupNewsMenu)
        return;
    if (!m_pHost->HasMultiplayer()) {
        for (auto& r : m_pFactory->m_teamInfo)
            r = {};
        // The opponent panel shows team 2 until the user chooses.
        m_pFactory->m_teamInfo[kAway] = {0, 1, 2};
        // Clearing the records also wiped the cursor filled a few lines above, so its place and
        // team are read from the grid once more.
        UpdateCurrentTeamSelection();
        InitTeamInformation();
    }
    m_nNextLabel = 1;
    // 0 while the home side is being chosen, 1 while the opponent is, and 3 once both are
    // confirmed. GoNext ignores a confirm in state 3, so the match is set up once per visit.
    m_iSelectState = 0;
    m_iPageSlide = 0;
    m_iPageSlideCount = 0;
    m_nFree[0] = 0;
    m_iFrameCount = 0;
    m_bConfirmSound = false;
    m_nTouchList = 0;
    m_nFocus = 0;
    m_lastTouchX = m_lastTouchY = -1;
    CMenu::OnEnter();
}

void CTeamSelectionMenu::OnExit() {
    CTeamMatrix::Destory();
    m_pFactory->ReleaseMenuSprite(MENU_SPRITE_SETTINGS6);
}

// Confirms twice on one page. The first confirm copies the cursor to the home record and stays
// here for the opponent; the second copies it to the away record and hands both teams to
// StartWithTeams. A cursor on an empty place confirms nothing.
void CTeamSelectionMenu::GoNext() {
    CMenuFactory::STeamInfoRecord& cur = m_pFactory->m_teamInfo[kCursor];
    if (m_iSelectState == 0) {
        if (cur.team < 0)
            return;
        m_pFactory->m_teamInfo[kHome] = cur;
        m_bConfirmSound = true;
        m_iSelectState = 1;
        CTeamMatrix* grid = CTeamMatrix::GetInstance();
        const int cols = grid ? grid->GetColCount() : 2;
        // Moves the cursor off the team just taken, so the opponent's choice starts on another
        // flag: column 0 goes to 1, and any other column goes to 0. The home record was copied
        // before this, because cur refers to the cursor's record itself.
        cur.index = cur.index == 0 && cols > 1 ? 1 : 0;
        if (grid)
            grid->SetCurCol(cur.index);
        InitTeamInformation();
        m_nPressedCommand = kCommandNone;
        m_pFactory->PlaySFX(374);
        return;
    }
    if (m_iSelectState != 1 || cur.team < 0)
        return;
    m_pFactory->m_teamInfo[kAway] = cur;
    m_iSelectState = 3;
    StartWithTeams(m_pFactory->m_teamInfo[kHome].team, m_pFactory->m_teamInfo[kAway].team, m_pFactory->m_nMode == 2);
}

// Puts two teams into the match record and loads them, then either starts a shoot-out in game
// state 3 at once or goes on to the stadium page. The squad order goes back to 0, 1, 2 and so on
// first, since an order left from other teams would point at the wrong players.
void CTeamSelectionMenu::StartWithTeams(int home, int away, bool shootOutGame) {
    const int teams[2] = {home, away};
    m_pHost->SetSelectedTeams(teams[0] + 1, teams[1] + 1);
    m_pHost->SetMatchSetupFlag(true);
    for (int i = 0; i < NewMatchInfo::kSquadSize; ++i)
        m_pFactory->m_nSquadOrder[i] = i;
    CDevice* device = MatchSetupDevice(this);
    CTeamManager* tm = Teams(this);
    if (device) {
        NewMatchInfo& info = device->GetNewMatchInfo();
        for (int side = 0; side < 2; ++side) {
            info.teamId[side] = static_cast<int16_t>(teams[side]);
            for (int i = 0; i < NewMatchInfo::kSquadSize; ++i)
                info.squad[side][i].index = static_cast<int8_t>(i);
        }
        if (tm) {
            for (int side = 0; side < 2; ++side) {
                CTeam& team = tm->GetTeam(side);
                // The statistics are loaded here because the formation step below reads its number
                // from GetTeamInfo.
                team.LoadTeamAndPlayerStatisticInfo(teams[side]);
                team.ResetLineUp();
            }
        }
    }
    if (shootOutGame) {
        m_pHost->SetNextMatchType(0);
        m_pHost->SetPenaltyShootOut(true);
        m_pHost->SetGameState(3);
    } else {
        m_pHost->SetPenaltyShootOut(false);
        if (device && tm) {
            NewMatchInfo& info = device->GetNewMatchInfo();
            for (int side = 0; side < 2; ++side) {
                CTeam& team = tm->GetTeam(side);
                int formation = team.GetTeamInfo().formation;
                // A team whose own formation number lies above the table's last takes formation 0.
                // The same number goes to the team and to the match record, so that the start page
                // names the formation the team was given.
                if (formation > NewMatchInfo::kFormationMax)
                    formation = 0;
                team.LoadFormationInfo(formation);
                info.formation[side] = static_cast<int16_t>(formation);
            }
        }
        m_pFactory->ChangeMenu(108, 0);
    }
    m_pFactory->PlaySFX(374);
    // A team whose strategy the editor changed plays with its five stored values.
    if (tm)
        for (int side = 0; side < 2; ++side)
            ApplyEditedStrategy(&tm->GetTeam(side), teams[side]);
}

void CTeamSelectionMenu::GoBack() {
    // In the opponent's step, back returns to the home choice instead of leaving the page. The
    // cursor takes the home record, and the grid is moved to that row and column, because
    // InitTeamInformation reads the team from the grid and the flags are drawn from the same
    // place.
    if (m_iSelectState == 1) {
        CMenuFactory::STeamInfoRecord& cur = m_pFactory->m_teamInfo[kCursor];
        cur = m_pFactory->m_teamInfo[kHome];
        if (CTeamMatrix* grid = CTeamMatrix::GetInstance()) {
            if (grid->GetCurRow() - 1 != cur.area)
                grid->SetCurRow(cur.area);
            grid->SetCurCol(cur.index);
        }
        InitTeamInformation();
        m_bConfirmSound = false;
        m_iSelectState = 0;
        m_nPressedCommand = kCommandNone;
        m_nTouchList = 0;
        return;
    }
    m_pFactory->ChangeMenu(m_pFactory->m_nMode == 2 ? 11 : 130, 0);
}

void CTeamSelectionMenu::StepIndex(int delta) {
    m_nFree[0] = 0;
    CTeamMatrix* grid = CTeamMatrix::GetInstance();
    // The wrap uses the grid row's own size, so the index never leaves the row.
    const int count = grid ? grid->GetColCount() : 0;
    if (count <= 0)
        return;
    CMenuFactory::STeamInfoRecord& cur = m_pFactory->m_teamInfo[kCursor];
    // The inner remainder may be negative in C++, and adding count before the second one lifts it
    // into range. In a row of 5, index 0 with delta -1 gives -1, then 4; index 4 with delta 1
    // gives 0.
    cur.index = ((cur.index + delta) % count + count) % count;
    InitTeamInformation();
}

void CTeamSelectionMenu::OnItemMoveUp() {
    // GoNext raises this flag when the home side is confirmed. The first step up after that plays
    // sound 374 and clears the flag; later steps play 373.
    if (m_bConfirmSound) {
        m_pFactory->PlaySFX(374);
        m_bConfirmSound = false;
    } else {
        m_pFactory->PlaySFX(373);
    }
    StepIndex(1);
}

void CTeamSelectionMenu::OnItemMoveDown() {
    m_pFactory->PlaySFX(373);
    StepIndex(-1);
}

void CTeamSelectionMenu::OnItemMoveLeft() {
    m_nFree[0] = 0;
    m_pFactory->PlaySFX(373);
    UpdateCurrentTeamSelection();
    InitTeamInformation();
}

void CTeamSelectionMenu::OnItemMoveRight() { OnItemMoveLeft(); }

void CTeamSelectionMenu::OnItemPageUp() {
    CTeamMatrix* grid = CTeamMatrix::GetInstance();
    if (!grid)
        return;
    m_pFactory->PlaySFX(373);
    // Starts the page's slide. UpdateTouchpad counts m_iPageSlideCount down by one per call and
    // clears m_iPageSlide at 0, and DrawItems shifts the flags by a fifth of the width for each
    // count left.
    m_iPageSlide = 1;
    m_iPageSlideCount = 5;
    grid->DecRow();
    UpdateCurrentTeamSelection();
    InitTeamInformation();
}

void CTeamSelectionMenu::OnItemPageDown() {
    CTeamMatrix* grid = CTeamMatrix::GetInstance();
    if (!grid)
        return;
    m_pFactory->PlaySFX(373);
    m_iPageSlide = 2;
    m_iPageSlideCount = 5;
    grid->IncRow();
    UpdateCurrentTeamSelection();
    InitTeamInformation();
}

// Finds where a key step leads on a page of flags. Left and right may return -1 or count, which
// tells TakeKeyStep to turn the page; up and down stay on it. With 10 flags in 7 columns, index 2
// goes down to 9, index 5 also goes down to 9 as nothing stands below it, index 8 stays, and 9
// steps right to 10.
int CTeamSelectionMenu::StepInPage(int index, int count, int columns, unsigned step) {
    if (count <= 0 || columns <= 0)
        return index;
    index = std::clamp(index, 0, count - 1);
    switch (step) {
    case kStepLeft:
        return index - 1;
    case kStepRight:
        return index + 1;
    case kStepUp:
        return index >= columns ? index - columns : index;
    case kStepDown:
        // Onto the row below, or its last flag when the row below is shorter.
        if (index + columns < count)
            return index + columns;
        return index / columns < (count - 1) / columns ? count - 1 : index;
    default:
        return index;
    }
}

// Returns true for each of the four arrows, also when the grid is empty or the cursor cannot move,
// so the key counts as used up here. Other keys return false.
bool CTeamSelectionMenu::TakeKeyStep(unsigned step) {
    if (step != kStepUp && step != kStepDown && step != kStepLeft && step != kStepRight)
        return false;
    CTeamMatrix* grid = CTeamMatrix::GetInstance();
    const int count = grid ? grid->GetColCount() : 0;
    if (count <= 0)
        return true;
    CMenuFactory::STeamInfoRecord& cur = m_pFactory->m_teamInfo[kCursor];
    // Up to 21 flags stand in 7 columns, more in 8. The touch test and the drawing apply the same
    // limit; if one differed, keys or fingers would land on a flag other than the one shown.
    int to = StepInPage(cur.index, count, count <= 21 ? 7 : 8, step);
    if (to < 0 || to >= count) {
        // Past the page's first or last flag: the page before or after, as its side arrow turns it.
        if (to < 0)
            OnItemPageUp();
        else
            OnItemPageDown();
        // The count is read after the turn, because the new page may hold fewer or more teams.
        // Going back lands on its last flag, or on 0 if it is empty, and going forward lands on
        // its first.
        const int turned = grid->GetColCount();
        to = to < 0 ? std::max(0, turned - 1) : 0;
    } else if (to == cur.index) {
        return true;
    } else {
        m_pFactory->PlaySFX(373);
    }
    m_nFree[0] = 0;
    // The row is read from the grid again, since a page turn above may have changed it. The column
    // is then set in the grid as well, so that UpdateCurrentTeamSelection reads back the same
    // place.
    cur.area = grid->GetCurRow() - 1;
    cur.index = to;
    grid->SetCurCol(to);
    InitTeamInformation();
    return true;
}

void CTeamSelectionMenu::UpdateTouchpad() {
    if (m_iPageSlideCount > 0)
        --m_iPageSlideCount;
    if (m_iPageSlideCount == 0)
        m_iPageSlide = 0;
    int lx = 0, ly = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(lx, ly, down, wasDown);
    CTeamMatrix* grid = CTeamMatrix::GetInstance();
    // A finger counts when it has just come down or has moved since the last call. A finger
    // resting on a flag therefore does not choose it again on each frame.
    if (down && (!wasDown || lx != m_lastTouchX || ly != m_lastTouchY) && grid) {
        const int x = static_cast<int>(static_cast<float>(lx) * SCALE_LEVEL_BG_X);
        const int y = static_cast<int>(static_cast<float>(ly) * SCALE_LEVEL_BG_Y);
        const int columns = grid->GetColCount() <= 21 ? 7 : 8;
        int cell = -1;
        if (m_pFactory->UpdateTouchFlagPageGroup(x - (MenuWidth() - 762) / 2, y - 280, cell, columns) && cell >= 0) {
            CMenuFactory::STeamInfoRecord& cur = m_pFactory->m_teamInfo[kCursor];
            // Worked out before the record is overwritten, so that a finger sliding about inside
            // one flag plays no sound.
            const bool changed = cur.index != cell || cur.area != grid->GetCurRow() - 1;
            cur.area = grid->GetCurRow() - 1;
            cur.index = cell;
            grid->SetCurCol(cell);
            InitTeamInformation();
            if (changed)
                m_pFactory->PlaySFX(373);
        }
    }
    m_lastTouchX = down ? lx : -1;
    m_lastTouchY = down ? ly : -1;
    CMenu::UpdateTouchpad();
    ++m_iFrameCount;
}

void CTeamSelectionMenu::DrawTeamInfo(CGraphics* g, int x, int y, int team) { DrawTeamPanel(this, g, x, y, team); }

// Returns the chart of one team record, built when first asked for and again when that record's
// team changes. Drawing can call it on every frame without loading the team each time. It is null
// for an unknown slot, an empty record or a team id above the last, and callers then draw nothing.
COctagon* CTeamSelectionMenu::ChartOf(int slot) {
    if (slot < 0 || slot > kCursor)
        return nullptr;
    const int team = m_pFactory->m_teamInfo[slot].team;
    if (team < 0 || team > NewMatchInfo::kTeamIdMax)
        return nullptr;
    STeamChart& c = m_charts[slot];
    if (c.team != team) {
        // The corners from the team's ratings: technique, attack, speed, power, stamina, defence,
        // reaction, and stamina again for the balance corner.
        static constexpr int kRatingOfCorner[COctagon::kValues] = {5, 0, 4, 3, 2, 1, 6, 2};
        _TeamDataBase record{};
        CDataBase::LoadTeamInfo(team, &record);
        int values[COctagon::kValues];
        // The ratings are stored in another order than the corners run. Corner 0 takes rating 5
        // and corner 1 rating 0, while corners 4 and 7 both take rating 2.
        for (int k = 0; k < COctagon::kValues; ++k)
            values[k] = record.values5to11[kRatingOfCorner[k]];
        c.chart.Init(values, kChartScale);
        c.team = team;
    }
    return &c.chart;
}

// The two charts over one backdrop between the team panels: the chosen side behind, the side being
// chosen in front.
void CTeamSelectionMenu::DrawCharts(CGraphics* g) {
    int px = 0, py = 0, w = 0, h = 0;
    m_pFactory->GetReferencePoint(4, 0, px, py);
    m_pFactory->GetReferencePoint(4, 1, w, h);
    const int cx = MenuWidth() / 2, cy = py + h / 2;
    g->m_color = 0xFFFFFFFFu;
    int radius = SY(34);
    if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE)) {
        ui->PaintFrame(g, 8, cx - ui->GetFrameWidth(8) / 2, cy - ui->GetFrameHeight(8) / 2, 0, 0, 0);
        radius = ui->GetFrameHeight(8) / 2;
    }
    // Paint takes the 480 x 320 frame's units.
    const int ux = static_cast<int>(static_cast<float>(cx) / SCALE_LEVEL_BG_X + 0.5f);
    const int uy = static_cast<int>(static_cast<float>(cy) / SCALE_LEVEL_BG_Y + 0.5f);
    const bool session = m_pHost->HasMultiplayer();
    if (m_iSelectState == 1 || session)
        if (COctagon* home = ChartOf(kHome))
            home->Paint(g, nullptr, ux, uy, kChartBehind);
    COctagon* front = nullptr;
    uint32_t colour = kChartFront;
    if (session)
        front = ChartOf(kAway);
    else if (m_iSelectState == 1)
        front = ChartOf(kCursor);
    else if (m_iSelectState == 0) {
        // While the home side is being chosen, its chart already wears the colour it has after the
        // confirm, when it moves behind the opponent's. The team keeps one colour through both
        // steps.
        front = ChartOf(kCursor);
        colour = kChartBehind;
    }
    if (front)
        front->Paint(g, nullptr, ux, uy, colour);
    // The ability names once, over both charts. The glyph font lifts its lines a few pixels: the name
    // under the charts is lowered by as much, clear of them.
    if (CFont* font = m_pFonts[0]) {
        g->EnableBatch(false);
        font->SetFontColor(0);
        const int lift = m_pHost->GetLanguageIndex() >= 6 ? 4 : 0;
        for (int k = 0; k < COctagon::kValues; ++k) {
            int dx = 0, dy = 0, anchor = 0;
            LabelPlace(k, radius, dx, dy, anchor);
            if (dx == 0 && dy > 0)
                dy += lift;
            font->DrawString(g, COctagon::kLabelText[k], cx + dx, cy + dy, anchor);
        }
    }
    g->m_color = 0xFFFFFFFFu;
}

// Gives a corner name's offset from the charts' middle and its anchor. For a plate radius of 40,
// the up name lies at (0, -50), the right one at (46, 0) and the up-left one at (-40, -26). Names
// on the left are anchored at their right end and names on the right at their left, so a longer
// word grows away from the plate.
void CTeamSelectionMenu::LabelPlace(int k, int plateRadius, int& dx, int& dy, int& anchor) {
    const int r = plateRadius;
    // Corners 0-7 run up-left, up, up-right, right, down-right, down, down-left, left. The up and down
    // names' middles stand 10 pixels beyond the rim: half the glyph fonts' line and a pixel to spare; the
    // corner names' ends nearest the middle stay a few pixels outside the rim too.
    static constexpr int kSideX[COctagon::kValues] = {-1, 0, 1, 1, 1, 0, -1, -1};
    static constexpr int kSideY[COctagon::kValues] = {-1, -1, -1, 0, 1, 1, 1, 0};
    const int sx = kSideX[k & 7], sy = kSideY[k & 7];
    if (sx == 0) {
        dx = 0;
        dy = sy * (r + 10);
    } else if (sy == 0) {
        dx = sx * (r + 6);
        dy = 0;
    } else {
        dx = sx * (r * 3 / 4 + 10);
        dy = sy * (r * 2 / 3);
    }
    anchor = CGraphics::kVCenter | (sx < 0 ? CGraphics::kRight : sx == 0 ? CGraphics::kHCenter : 0);
}

void CTeamSelectionMenu::DrawItems(CGraphics* g) {
    int px = 0, py = 0, w = 0, h = 0;
    m_pFactory->GetReferencePoint(4, 0, px, py);
    m_pFactory->GetReferencePoint(4, 1, w, h);
    const int width = MenuWidth();
    if (px == 0)
        px = width / 2;
    CMenuFactory::DrawPanel(g, px - w / 2, py, w, h);
    const auto& rec = m_pFactory->m_teamInfo;
    // The left panel follows the cursor until the home side is confirmed and shows the home record
    // from then on. The right panel shows the away record, except in state 1, when it follows the
    // cursor.
    const int left = m_iSelectState != 0 ? rec[kHome].team : rec[kCursor].team;
    const int right = m_iSelectState == 1 ? rec[kCursor].team : rec[kAway].team;
    DrawTeamInfo(g, px - SX(135), py, left);
    DrawTeamInfo(g, px + SX(130), py, right);
    DrawCharts(g);
    g->m_color = static_cast<unsigned>(kMatchSetupLineColour);
    g->DrawLine(SX(9), SY(140), width - SX(9), SY(140));
    if (CTeamMatrix* grid = CTeamMatrix::GetInstance()) {
        int gx = 0, gy = 0;
        m_pFactory->GetReferencePoint(4, 3, gx, gy);
        const int columns = grid->GetColCount() <= 21 ? 7 : 8;
        const int marked = m_iSelectState == 1 ? rec[kHome].team : -1;
        g->m_color = 0xFFFFFFFFu;
        if (m_iPageSlide != 0) {
            // During a slide the page is drawn twice, one menu width apart, so the copy coming in
            // fills the space the other leaves. On a 960-wide menu with 2 counts left, the middles
            // lie at 480 + 2 * 192 = 864 and at -96.
            const int x0 = width / 2 + width / 5 * m_iPageSlideCount;
            m_pFactory->DrawFlagPageGroup(g, rec[kCursor].area, rec[kCursor].index, x0, gy, columns, true, true, true,
                                          marked, false, false);
            m_pFactory->DrawFlagPageGroup(g, rec[kCursor].area, rec[kCursor].index, x0 - width, gy, columns, true,
                                          true, true, marked, false, false);
        } else {
            m_pFactory->DrawFlagPageGroup(g, rec[kCursor].area, rec[kCursor].index, width / 2, gy, columns, true, true,
                                          true, marked, false, false);
        }
    }
    MatchSetupOutline(g, SX(9), SY(115), width - SX(18), SY(166));
}

// ---- CSelectStadiumMenu ----

CSelectStadiumMenu::CSelectStadiumMenu(CMenuFactory* factory) : CMenu(factory) {}

CSelectStadiumMenu::~CSelectStadiumMenu() = default;

// Five pictures round the one shown, each smaller the further it stands from the middle, following the
// drag's offset.
void CSelectStadiumMenu::DrawCarousel(CGraphics* g) {
    int cx = 0, cy = 0;
    m_pFactory->GetReferencePoint(108, 0, cx, cy);
    for (int k = -2; k <= 2; ++k) {
        const int id = StadiumOrder::GetStadium(StadiumOrder::Normalise(m_iStadium), k);
        // The distance from the middle, in slots of 512. At rest the middle picture has size 1 and
        // its neighbours 0.7; at an offset of 256, the middle one and the one at k = -1 are both
        // half a slot away and share the size 0.85. Beyond one slot the size stays at 0.7.
        const float away = std::abs(m_iScroll + 512.0f * k) / 512.0f;
        const float f = away > 1.0f ? 0.7f : 1.0f - 0.3f * away;
        const int x = cx + m_iScroll + StadiumPictures::kQuadWidth * k;
        m_pictures.Draw(g, id, x - static_cast<int>(254 * f), cy - static_cast<int>(163 * f),
                        f * StadiumPictures::kQuadWidth, f * StadiumPictures::kQuadHeight);
    }
}

void CSelectStadiumMenu::OnEnter() {
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS6))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\MenuBG_Settings6", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_SETTINGS6);
    // Loaded ahead of the early return, because OnExit releases the pictures on every way out,
    // including the one to the news menu.
    m_pictures.Load();
    if (m_pFactory->m_previousMenu == kMatchSetupNewsMenu)
        return;
    CTournament* t = CTournament::GetTournament();
    const int saved = t ? t->GetMainSetting().Get(kSetStadium) : 0;
    m_iStadium = StadiumOrder::Normalise(saved);
    if (m_iStadium != saved)
        appDebugLog("SelectStadium", "saved stadium out of the offered range; the first stadium is shown");
    m_bTouching = false;
    CMenu::OnEnter();
    m_nItemCount = 2;
    m_iScroll = m_iDragStartX = m_iPendingStep = 0;
    m_bFling = false;
    m_bShowBack = m_bShowNext = true;
    m_bChosen = false;
    m_bCanControl = true;
    if (Session()) {
        // In a two-device game one device chooses; the other's carousel follows it.
        m_bCanControl = SessionChooser();
        // The watching device shows neither back nor next, as both of its handlers would do
        // nothing there: the choosing device leads the session on.
        m_bShowBack = m_bShowNext = m_bCanControl;
    }
}

void CSelectStadiumMenu::OnExit() {
    m_pFactory->ReleaseMenuSprite(MENU_SPRITE_SETTINGS6);
    m_pictures.Release();
}

// Keeps the choice in two forms. The tournament's setting stores what the user picked, the random
// entry included, so the page opens on it next time; the match record needs a real stadium. The
// random draw starts at 3 and walks 0 to 13 steps round the ring, which reaches 14 stadiums and
// ends on 4 at most, one step before 16. Returns the stadium as picked.
int CSelectStadiumMenu::StoreChoice() {
    int s = m_iStadium < 0 ? m_iStadium + StadiumOrder::kCount : m_iStadium;
    if (s < 0 || s >= StadiumOrder::kCount)
        s = ((s % StadiumOrder::kCount) + StadiumOrder::kCount) % StadiumOrder::kCount;
    if (CTournament* t = CTournament::GetTournament()) {
        t->GetMainSetting().Set(kSetStadium, s);
        t->SaveSetting();
    }
    if (CDevice* device = MatchSetupDevice(this)) {
        NewMatchInfo& info = device->GetNewMatchInfo();
        // In a two-device game the stadium state sets the random stadium's draw.
        if (!(Session() && s == StadiumOrder::kRandom))
            info.stadium = static_cast<int16_t>(
                s == StadiumOrder::kRandom ? StadiumOrder::GetStadium(3, Math::Random(0, 13)) : s);
        if (info.stadium == 12)
            info.weather = 0;
    }
    return s;
}

void CSelectStadiumMenu::GoNext() {
    if (!Session()) {
        StoreChoice();
        m_pFactory->PlaySFX(374);
        m_pFactory->ChangeMenu(2, 0);
        return;
    }
    // The choosing device confirms once; both go on to the kits when the session does.
    auto* state = SessionState<CMPM3State_SelectStadium>(MPM3_SELECT_STADIUM);
    if (!m_bCanControl || m_bChosen || !state)
        return;
    const int s = StoreChoice();
    // The state receives the choice and, beside it, one stadium already drawn. The draw is thus
    // made once, on the choosing device, and not separately on each.
    state->ChooseStadium(s, StadiumOrder::GetStadium(3, Math::Random(0, 13)));
    if (!state->IsParent())
        state->SetConfirmed();
    // Tested again here, since StoreChoice leaves the stadium of a random choice to the session
    // and its own test ran before the state was told.
    if (CDevice* device = MatchSetupDevice(this); device && device->GetNewMatchInfo().stadium == 12)
        device->GetNewMatchInfo().weather = 0;
    // Makes the confirm count once: later confirms, the back key and the copying of the carousel
    // into the state all stop on this flag.
    m_bChosen = true;
    m_bShowBack = m_bShowNext = false;
    m_pFactory->PlaySFX(374);
}

void CSelectStadiumMenu::GoBack() {
    if (!Session())
        m_pFactory->ChangeMenu(4, 0);
    else if (m_bCanControl && !m_bChosen)
        m_pFactory->ChangeMenu(51, 0);
}

// Keeps the carousels of two devices together and leaves when the session does. The choosing
// device writes its stadium into the state on each call until it has confirmed. The watching
// device takes a new one when its own slide has come to rest, so that one slide ends before the
// next begins.
void CSelectStadiumMenu::UpdateDataFromMPManager() {
    if (auto* state = SessionState<CMPM3State_SelectStadium>(MPM3_SELECT_STADIUM)) {
        if (m_bCanControl && !m_bChosen)
            state->m_message.stadium = StadiumOrder::Normalise(m_iStadium);
        else if (!m_bCanControl && m_iScroll == 0 && state->m_message.stadium >= 0 &&
                 state->m_message.stadium < StadiumOrder::kCount && state->m_message.stadium != m_iStadium) {
            // The other device's carousel moved: slide the same way.
            const bool back = StadiumOrder::GetLastStadium(m_iStadium) == state->m_message.stadium;
            m_iStadium = state->m_message.stadium;
            // The new stadium is already the middle one, so the offset puts its picture a slot to
            // the side, and Update lets it slide in.
            m_iScroll = back ? -512 : 512;
        }
        return;
    }
    const int id = SessionStateId();
    if (id != MPM3_SELECT_STRIP && id != MPM3_SUB_MAIN)
        return;
    // The stadium was agreed: the device that watched keeps it as its own last choice too.
    if (!m_bCanControl)
        StoreChoice();
    m_pFactory->ChangeMenu(2, 0);
}

// Left and right step the carousel through the handlers named up and down. The up and down keys
// change nothing but are still reported as used.
bool CSelectStadiumMenu::TakeKeyStep(unsigned step) {
    if (step == kStepLeft)
        OnItemMoveUp();
    else if (step == kStepRight)
        OnItemMoveDown();
    return step == kStepUp || step == kStepDown || step == kStepLeft || step == kStepRight;
}

void CSelectStadiumMenu::OnItemMoveUp() {
    // No step is taken while a slide is running. After a step the offset is 512, which Update
    // takes down by 64 at a time, so the next step is possible eight updates later.
    if (!m_bCanControl || m_iScroll != 0 || m_bFling)
        return;
    m_iStadium = StadiumOrder::GetLastStadium(StadiumOrder::Normalise(m_iStadium));
    m_iScroll = -512;
    m_pFactory->PlaySFX(373);
}

void CSelectStadiumMenu::OnItemMoveDown() {
    if (!m_bCanControl || m_iScroll != 0 || m_bFling)
        return;
    m_iStadium = StadiumOrder::GetNextStadium(StadiumOrder::Normalise(m_iStadium));
    m_iScroll = 512;
    m_pFactory->PlaySFX(373);
}

void CSelectStadiumMenu::OnItemMoveLeft() { m_pFactory->PlaySFX(373); }
void CSelectStadiumMenu::OnItemMoveRight() { m_pFactory->PlaySFX(373); }

void CSelectStadiumMenu::OnItemPageUp() {
    if (m_bCanControl && m_iScroll == 0)
        GoNext();
}

void CSelectStadiumMenu::TouchPress(int x, int y) {
    if (x < 95 || x > 384 || y < 35 || y > 290)
        return;
    m_bTouching = true;
    m_iDragStartX = x;
    m_iDragSamples = 0;
    m_bFling = false;
    TouchMove(x);
}

// Moves the carousel with the finger. The offset from before this move sets the pending step: left
// of -24 means the next stadium, right of 24 the one before. DrawItems already shows the name of
// the stadium that pending step leads to, while the finger is still down.
void CSelectStadiumMenu::TouchMove(int x) {
    if (!m_bTouching)
        return;
    const int o = m_iScroll;
    if (o < -24)
        m_iPendingStep = 1;
    else if (o > 24)
        m_iPendingStep = -1;
    ++m_iDragSamples;
    m_iScroll = x - m_iDragStartX;
}

void CSelectStadiumMenu::TouchRelease() {
    if (!m_bTouching)
        return;
    // The drag's final position decides too, so a drag of 25 units steps even when it came in one move.
    if (m_iScroll < -24)
        m_iPendingStep = 1;
    else if (m_iScroll > 24)
        m_iPendingStep = -1;
    const int finalOffset = m_iScroll;
    m_iStadium = StadiumOrder::GetStadium(StadiumOrder::Normalise(m_iStadium), m_iPendingStep);
    // The middle has just become another stadium, so the offset is shifted by nearly a slot to
    // keep the pictures close to where the finger left them. A drag to -100 steps forward and
    // continues from 360, and Update brings that to 0 in six calls.
    m_iScroll += m_iPendingStep * 460;
    m_iPendingStep = 0;
    m_bTouching = false;
    m_iFlingSteps = 1;
    const int size = finalOffset < 0 ? -finalOffset : finalOffset;
    // A flick is a long drag made in few moves: 240 units in 8 moves average 30 and pass, the same
    // 240 in 9 moves average 26 and do not. The test for at least one sample stands first because
    // the last test divides by the count.
    m_bFling = m_iDragSamples >= 1 && m_iDragSamples <= 9 && size >= 230 && size / m_iDragSamples > 29;
    m_bFlingBack = finalOffset < 0;
    // A coast runs one slot on and stops on the stadium it reaches.
    if (m_bFling) {
        m_iStadium = StadiumOrder::GetStadium(m_iStadium, m_bFlingBack ? 1 : -1);
        m_bFling = false;
    }
}

void CSelectStadiumMenu::UpdateTouchpad() {
    CMenu::UpdateTouchpad();
    if (!m_bCanControl)
        return;
    int lx = 0, ly = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(lx, ly, down, wasDown);
    // A drag begins on a fresh press, so a finger still down from the page before does not start
    // one. Moves are passed on when the pointer has changed place, which makes the sample count
    // one of moves and not of frames.
    if (down && !m_bTouching && !wasDown)
        TouchPress(lx, ly);
    else if (down && m_bTouching && (lx != m_lastX || ly != m_lastY))
        TouchMove(lx);
    else if (!down && m_bTouching)
        TouchRelease();
    m_lastX = lx;
    m_lastY = ly;
}

void CSelectStadiumMenu::Update() {
    if (Session()) {
        UpdateDataFromMPManager();
        // The session update may have changed the menu. The rest of this page's update is then
        // left out, since it would act on a page that is no longer shown.
        if (m_pFactory->m_currentMenu != 108)
            return;
    }
    CMenu::Update();
    if (!m_bTouching && !m_bFling) {
        // The slide runs at 64 units per update toward 0, and a remainder of 63 or less is dropped
        // at once, so the offset ends on exactly 0. The step handlers wait for that value.
        if (m_iScroll > 63)
            m_iScroll -= 64;
        else if (m_iScroll < -63)
            m_iScroll += 64;
        else
            m_iScroll = 0;
    }
}

void CSelectStadiumMenu::DrawItems(CGraphics* g) {
    DrawCarousel(g);
    const int width = MenuWidth();
    MatchSetupOutline(g, SX(8), SY(42), width - SX(16), SY(245));
    g->DrawLine(SX(8), SY(70), width - SX(8), SY(70));
    // The pending step is included, so during a drag the texts name the stadium that letting go
    // would choose.
    const int d = StadiumOrder::GetStadium(StadiumOrder::Normalise(m_iStadium), m_iPendingStep);
    int px = 0, py = 0;
    m_pFactory->GetReferencePoint(108, 2, px, py);
    int city = -1, country = -1;
    StadiumOrder::PlaceTexts(d, city, country);
    if (CFont* f = m_pFonts[4]; f && city >= 0) {
        f->SetFontColor(0);
        // The glyph languages show the city alone; the others "city, country".
        if (m_pHost->GetLanguageIndex() >= 6) {
            f->DrawString(g, city, px, py - 12, 1);
        } else {
            char line[128];
            if (StadiumOrder::PlaceLine(d, false, line, sizeof line))
                f->DrawString(g, line, px, py - 5, 3);
            else
                f->DrawString(g, city, px, py - 12, 1);
        }
    }
    int n1 = -1, n2 = -1;
    StadiumOrder::NameTexts(d, n1, n2);
    m_pFactory->GetReferencePoint(108, 3, px, py);
    if (CFont* f = m_pFonts[2]; f && n1 >= 0)
        f->DrawString(g, n1, px, py, 33);
}

// ---- CStripSelectionMenu ----

CStripSelectionMenu::CStripSelectionMenu(CMenuFactory* factory)
    : CMenu(factory), m_stripPixels(new uint16_t[4 * kTexturePixels]()) {}

// The pixel array is owned by hand: four kit pictures in one block, made in the constructor and
// kept over OnExit for the next visit. The textures made from it are dropped first, so none
// outlives its pixels.
CStripSelectionMenu::~CStripSelectionMenu() {
    FreeTextures();
    delete[] m_stripPixels;
}

void CStripSelectionMenu::FreeTextures() {
    for (auto& t : m_pStripTex)
        t.reset();
}

void CStripSelectionMenu::OnExit() {
    FreeTextures();
    m_pStripMesh.reset();
    m_pStripNewMesh.reset();
    m_pFactory->ReleaseMenuSprite(MENU_SPRITE_SETTINGS2);
}

// The two shirt cuts; a cut that cannot be loaded is logged once and its kits are not drawn.
void CStripSelectionMenu::LoadMeshes() {
    static bool s_logged = false;
    auto load = [this](const char* name) {
        auto mesh = std::make_unique<CM3DXMesh>();
        if (mesh->Load(name, m_pDevice, static_cast<CM3DTextureManager*>(nullptr), false) == kM3DOk)
            return mesh;
        if (!s_logged)
            appDebugLog("StripSelection", (std::string("the shirt model ") + name + " cannot be loaded: its kits are not shown").c_str());
        s_logged = true;
        return std::unique_ptr<CM3DXMesh>();
    };
    // A cut already loaded is kept. One that failed is tried again on the next entry, though its
    // message is not repeated.
    if (!m_pStripMesh)
        m_pStripMesh = load("Strip.mesh");
    if (!m_pStripNewMesh)
        m_pStripNewMesh = load("Strip_New.mesh");
}

// The file's number is the team id plus one, in three digits, and its letter is A for kit 0 and B
// for any other: team 4 with kit 1 gives Texture\Texture_005_B.gtx.
void CStripSelectionMenu::KitImageName(char* buffer, int size, int team, int kit) {
    std::snprintf(buffer, static_cast<size_t>(size), "Texture\\Texture_%03d_%c.gtx", team + 1, kit ? 'B' : 'A');
}

static_assert(CStripSelectionMenu::kTextureSize == KitCompose::kSize);

// Each shirt of the menu is the kit picture with a face and boots at the places the match's kits use,
// drawn on one canvas that is not cleared between them (as the kit menu always has). The canvas starts
// in the skin's tone, as a footballer's texture does, so that the bare arms below the sleeves' cuffs
// show skin rather than black.
void CStripSelectionMenu::BuildStripTexture() {
    FreeTextures();
    KitLayer skin, shoe;
    KitCompose::LoadLayer("Texture\\Texture_SkinHair1.gtx", skin);
    KitCompose::LoadLayer("Texture\\Texture_Shoe2.gtx", shoe);
    std::vector<uint16_t> canvas(kTexturePixels, KitCompose::SkinTone(skin));
    bool logged = false;
    // Pictures 0 and 1 are the home side's kits A and B, 2 and 3 the away side's. Draw3D picks its
    // textures by the same layout, with home kit h at h and away kit a at 2 + a.
    for (int k = 0; k < 4; ++k) {
        const int team = m_pFactory->m_teamInfo[k < 2 ? kHome : kAway].team;
        char name[64];
        KitImageName(name, sizeof name, team, k & 1);
        KitLayer kit;
        if (!KitCompose::LoadLayer(name, kit)) {
            if (!logged)
                appDebugLog("StripSelection", "a kit picture is missing; the plain kit is shown");
            logged = true;
        } else {
            // The kit covers the canvas from its corner, and the face and boots go on top at their
            // own places. Drawn in another order, the kit picture would cover them.
            KitCompose::Draw(canvas.data(), kit, 0, 0);
            KitCompose::Draw(canvas.data(), skin, KitCompose::kSkinX, KitCompose::kSkinY);
            KitCompose::Draw(canvas.data(), shoe, KitCompose::kBootX, KitCompose::kBootY);
        }
        uint16_t* out = m_stripPixels + k * kTexturePixels;
        std::copy(canvas.begin(), canvas.end(), out);
        // A texture is made when there is a GL context and the kit picture was loaded. Otherwise
        // the slot stays empty after FreeTextures, and RenderStrip draws no shirt from it.
        if (g_pGL && kit.Loaded()) {
            KitImageName(name, sizeof name, team, k & 1);
            m_pStripTex[k] = std::make_unique<CM3DTexture2>(out, kTextureSize, kTextureSize, name, GL_RGB,
                                                            GL_UNSIGNED_SHORT_5_6_5, GL_LINEAR_MIPMAP_LINEAR,
                                                            GL_LINEAR, MIPMAP_GENERATE);
        }
    }
}

// The type is the one value that tells both kits, and each change of kit goes through here so that
// the three fields agree. The mask keeps it within the four rows of kStripTypes.
void CStripSelectionMenu::SetType(int type) {
    m_iStripType = type & 3;
    m_iHomeStrip = kStripTypes[m_iStripType][0];
    m_iAwayStrip = kStripTypes[m_iStripType][1];
}

void CStripSelectionMenu::OnEnter() {
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS2))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\MenuBG_Settings2", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_SETTINGS2);
    LoadMeshes();
    BuildStripTexture();
    if (m_pFactory->m_previousMenu == kMatchSetupNewsMenu)
        return;
    // Coming back from menu 6 keeps the kits chosen before. Any other way in starts from type 0,
    // or from type 2 when both sides are the same team.
    if (m_pFactory->m_previousMenu != 6) {
        const bool same = m_pFactory->m_teamInfo[kHome].team == m_pFactory->m_teamInfo[kAway].team;
        SetType(same ? 2 : 0);
    }
    m_bShowBack = m_bShowNext = true;
    m_bCountDown = false;
    m_nFree[0] = m_nFree[1] = 0;
    CMenu::OnEnter();
    if (Session()) {
        // Only a device that leads a side chooses a kit; the kits shown are the session's.
        m_bShowBack = m_bShowNext = SessionLeader();
        // The session's kits are taken over at once, so the first picture is right. The argument
        // forbids the change to menu 5, which would otherwise start while this page is still being
        // entered.
        UpdateDataFromMPManager(false);
    }
}

// A two-device game's kit key: the kit state switches (argument 0 forward, 1 back) for a leading
// device that has not confirmed.
void CStripSelectionMenu::SwitchInSession(int direction, bool sound) {
    auto* state = SessionState<CMPM3State_SelectStrip>(MPM3_SELECT_STRIP);
    if (!state || !state->IsTeamLeader())
        return;
    state->SwitchStripType(direction);
    if (sound && m_bShowBack)
        m_pFactory->PlaySFX(373);
}

void CStripSelectionMenu::OnItemMoveRight() {
    if (Session())
        SwitchInSession(0, true);
    else
        SetType((m_iStripType + 1) % 4);
}

// Three steps forward in a ring of four are one step back, so type 0 goes to 3 without a negative
// remainder. In a session the state does the switching, and the page reads the result on its next
// update.
void CStripSelectionMenu::OnItemMoveLeft() {
    if (Session())
        SwitchInSession(1, true);
    else
        SetType((m_iStripType + 3) % 4);
}

void CStripSelectionMenu::OnItemMoveUp() {
    if (Session()) {
        if (SessionState<CMPM3State_SelectStrip>(MPM3_SELECT_STRIP) &&
            Session()->GetCurrentState()->GetTeamID() == 0)
            SwitchInSession(1, true);
        return;
    }
    // Bit 2 of the type belongs to the home side and bit 1 to the away side, as in the session's
    // sum. Up turns the home bit over (1 becomes 3 and back) and leaves the other side alone; down
    // does the same with the away bit.
    SetType(m_iStripType ^ 2);
    m_pFactory->PlaySFX(373);
}

void CStripSelectionMenu::OnItemMoveDown() {
    if (Session()) {
        if (SessionState<CMPM3State_SelectStrip>(MPM3_SELECT_STRIP) &&
            Session()->GetCurrentState()->GetTeamID() == 1)
            SwitchInSession(0, true);
        return;
    }
    SetType(m_iStripType ^ 1);
    m_pFactory->PlaySFX(373);
}

void CStripSelectionMenu::Update() {
    CMenu::Update();
    // CMenu::Update may have led to another page, so the session is followed only while this one
    // is still current.
    if (Session() && m_pFactory->m_currentMenu == 2)
        UpdateDataFromMPManager();
}

void CStripSelectionMenu::UpdateDataFromMPManager(bool mayLeave) {
    if (auto* state = SessionState<CMPM3State_SelectStrip>(MPM3_SELECT_STRIP)) {
        // The two sides' kit switches become one type, home times two plus away: home 1 and away 0
        // give type 2. The masks reduce each switch to its lowest bit, so they may count on past
        // 1.
        SetType((state->m_iStripTypes[0] & 1) * 2 + (state->m_iStripTypes[1] & 1));
        if (CDevice* device = MatchSetupDevice(this)) {
            device->GetNewMatchInfo().kit[0] = static_cast<int16_t>(m_iHomeStrip);
            device->GetNewMatchInfo().kit[1] = static_cast<int16_t>(m_iAwayStrip);
        }
        return;
    }
    const int id = SessionStateId();
    // Reached once the kit state is over. Loading is accepted as well as the team-sheet state, for
    // the session may have passed through the latter between two updates.
    if (mayLeave && (id == MPM3_SUB_MAIN || id == MPM3_LOADING))
        m_pFactory->ChangeMenu(5, 0);
}

// In a session, a confirm marks this device's side as ready, hides the buttons and stays on the
// page; UpdateDataFromMPManager leaves when the session moves on. Without one, the kits go into
// the match record and the start page follows, or in mode 2 the match itself. Outside a
// competition the players' formation offsets are cleared on both ways.
void CStripSelectionMenu::GoNext() {
    if (Session()) {
        auto* state = SessionState<CMPM3State_SelectStrip>(MPM3_SELECT_STRIP);
        if (!state || !state->IsTeamLeader() || !m_bShowNext)
            return;
        state->SetConfirmed();
        if (m_bShowBack && !MatchSetupInCompetition())
            m_pFactory->ClearPlayerFormationOffset();
        m_bShowBack = m_bShowNext = false;
        m_pFactory->PlaySFX(374);
        return;
    }
    if (!MatchSetupInCompetition())
        m_pFactory->ClearPlayerFormationOffset();
    if (CDevice* device = MatchSetupDevice(this)) {
        NewMatchInfo& info = device->GetNewMatchInfo();
        info.kit[0] = static_cast<int16_t>(m_iHomeStrip);
        info.kit[1] = static_cast<int16_t>(m_iAwayStrip);
    }
    if (m_pFactory->m_nMode == 2)
        m_pHost->SetGameState(3);
    else
        m_pFactory->ChangeMenu(5, 0);
}

void CStripSelectionMenu::GoBack() {
    if (Session()) {
        if (SessionState<CMPM3State_SelectStrip>(MPM3_SELECT_STRIP) && m_bShowBack)
            m_pFactory->ChangeMenu(51, 0);
        return;
    }
    if (m_pFactory->m_nMode == 2) {
        m_pFactory->ChangeMenu(4, 0);
        return;
    }
    // Back leads to the page that opened this one. A match outside a competition came from the
    // stadium page, 108; types 17, 18 and 19 have pages of their own, and the remaining
    // competitions share menu 19.
    switch (CompetitionType()) {
    case 18:
        m_pFactory->ChangeMenu(81, 0);
        break;
    case 19:
        m_pFactory->ChangeMenu(95, 0);
        break;
    case 17:
        m_pFactory->ChangeMenu(36, 0);
        break;
    case -1:
        m_pFactory->ChangeMenu(108, 0);
        break;
    default:
        m_pFactory->ChangeMenu(19, 0);
        break;
    }
}

void CStripSelectionMenu::DrawItems(CGraphics* g) {
    const int width = MenuWidth();
    const int cx = width / 2;
    int p0x = 0, p0y = 0, p1x = 0, p1y = 0;
    m_pFactory->GetReferencePoint(2, 0, p0x, p0y);
    m_pFactory->GetReferencePoint(2, 1, p1x, p1y);
    CMenuFactory::DrawPanel(g, p0x, p0y, width - 2 * p0x, SY(60));
    CMenuFactory::DrawPanel(g, p0x, p1x + 35, width - 2 * p0x, SY(180));
    CDevice* device = MatchSetupDevice(this);
    if (device) {
        const NewMatchInfo& info = device->GetNewMatchInfo();
        g->m_color = 0xFFFFFFFFu;
        m_pFactory->DrawFlag(g, info.teamId[0], cx - SX(130), p0y + SY(9));
        m_pFactory->DrawFlag(g, info.teamId[1], cx + SX(80), p0y + SY(9));
    }
    if (CFont* f = m_pFonts[2]) {
        f->SetFontColor(0);
        f->DrawString(g, 2340, cx, p1x + 30, 33);
        f->DrawString(g, m_iHomeStrip ? 152 : 151, cx - SX(125), p1x + SY(145), 3);
        f->DrawString(g, m_iAwayStrip ? 152 : 151, cx + SX(125), p1x + SY(145), 3);
    }
    if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE))
        for (int i = 0; i < 4; ++i)
            ui->PaintFrame(g, i == m_iStripType ? 9 : 10, cx - SX(31 - 16 * i), p1x + SY(145), 0, 0, 0);
}

// The shirts are lit from both sides in front, and turn in opposite directions.
void CStripSelectionMenu::Draw3D() {
    GlRenderer* renderer = m_pHost->GetRenderer();
    if (!g_pGL || !renderer || !m_pDevice)
        return;
    // The menu picture is drawn before the shirts, and clearing the depth alone leaves it in view
    // while nothing in it can hide a shirt.
    g_pGL->glClear(GL_DEPTH_BUFFER_BIT);
    renderer->BeginRender();
    renderer->PerspectiveCorrection(true);
    g_pGL->glEnable(GL_LIGHTING);
    g_pGL->glEnable(GL_LIGHT0);
    g_pGL->glEnable(GL_LIGHT1);
    // A fourth component of 0 makes each light a direction, not a point, so a shirt is lit alike
    // wherever it stands.
    const GLfloat positions[2][4] = {{20, -5, 20, 0}, {-20, -5, 20, 0}};
    const GLfloat lightAmbient[4] = {2.26f, 2.26f, 2.26f, 1};
    const GLfloat lightDiffuse[4] = {0.1f, 0.1f, 0.1f, 1};
    for (int i = 0; i < 2; ++i) {
        g_pGL->glLightfv(GL_LIGHT0 + i, GL_POSITION, positions[i]);
        g_pGL->glLightfv(GL_LIGHT0 + i, GL_AMBIENT, lightAmbient);
        g_pGL->glLightfv(GL_LIGHT0 + i, GL_DIFFUSE, lightDiffuse);
    }
    const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1};
    const GLfloat diffuse[4] = {0.1f, 0.1f, 0.1f, 1};
    const GLfloat emission[4] = {0.18f, 0.18f, 0.18f, 1};
    g_pGL->glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    g_pGL->glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    g_pGL->glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    g_pGL->glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    g_pGL->glColor4f(1, 1, 1, 1);
    RenderStrip(m_pStripTex[m_iHomeStrip & 1].get(), kHome);
    RenderStrip(m_pStripTex[2 + (m_iAwayStrip & 1)].get(), kAway);
    // The lights are switched off again because the state is shared: flat menu pictures drawn
    // afterwards would be shaded too.
    g_pGL->glDisable(GL_LIGHT1);
    g_pGL->glDisable(GL_LIGHT0);
    g_pGL->glDisable(GL_LIGHTING);
    renderer->EndRender();
    g_pGL->glDisable(GL_DEPTH_TEST);
}

// A side whose kit picture is missing shows no shirt rather than a blank one.
void CStripSelectionMenu::RenderStrip(CM3DTexture2* texture, int side) {
    const int team = m_pFactory->m_teamInfo[side == kHome ? kHome : kAway].team;
    CM3DXMesh* mesh = UsesNewStrip(team) ? m_pStripNewMesh.get() : m_pStripMesh.get();
    if (mesh && texture) {
        g_pGL->glDisable(GL_CULL_FACE);
        g_pGL->glMatrixMode(GL_MODELVIEW);
        g_pGL->glPushMatrix();
        const float* at = kStripPosition[side == kHome ? 0 : 1];
        // OpenGL applies the call nearest to the drawing first. The shirt spins about its own
        // axis, the away one then leans by 32 steps, about 2.8 degrees, and after that it is
        // scaled and moved to its place. Turning before moving keeps it from circling round the
        // scene's middle.
        g_pGL->glTranslatef(at[0], at[1], at[2]);
        g_pGL->glScalef(kStripScale, kStripScale, kStripScale);
        if (side == kHome) {
            g_pGL->glRotatef(Degrees(m_iStripAngle), 0, 1, 0);
        } else {
            g_pGL->glRotatef(Degrees(32), 0, 0, 1);
            g_pGL->glRotatef(Degrees(4096 - m_iStripAngle), 0, 1, 0);
        }
        mesh->Draw(texture, nullptr, 0);
        g_pGL->glPopMatrix();
    }
    // Stands outside the test so that the turn goes on when a shirt is missing. Both sides pass
    // here, so the angle grows by 40 steps a frame, and a full turn of 4096 takes about 102
    // frames.
    m_iStripAngle = (m_iStripAngle + 20) % 4096;
}

// ---- CSettingMenu ----

int CSettingMenu::GetPlayerState(const NewMatchInfo& info, int side) {
    // The row shows one value for the whole squad. When all conditions equal the first one, c
    // becomes 5 - c, so 4 shows as 1 and 0 as 5. A mixed squad or a value outside 0 to 4 shows as
    // 0, the value for which GoNext draws each player's condition.
    const int c = info.squad[side & 1][0].condition;
    for (const auto& e : info.squad[side & 1])
        if (e.condition != c)
            return 0;
    return c >= 0 && c <= 4 ? 5 - c : 0;
}

void CSettingMenu::OnEnter() {
    // The rows wear the options list's plates, tabs and arrows.
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS4))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\MenuBG_Settings4", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_SETTINGS4);
    // The balls' icons for the ball row and its picker (the slot the competition settings share).
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_BALL))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\Interface_Ball", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_BALL);
    if (m_pFactory->m_previousMenu == kMatchSetupNewsMenu)
        return;
    m_iPage = 0;
    for (int& v : m_iValue)
        v = 0;
    CDevice* device = MatchSetupDevice(this);
    CTournament* t = CTournament::GetTournament();
    if (device) {
        const NewMatchInfo& info = device->GetNewMatchInfo();
        auto clampRow = [](int row, int v) { return v >= 0 && v < MatchSettingsRules::ValueCount(row) ? v : 0; };
        m_iValue[0] = clampRow(0, info.timeType);
        m_iValue[1] = clampRow(1, info.difficulty);
        // The tournament's setting is preferred because it keeps the choice as made, a random one
        // included. The match record holds the drawn result, from which the random value could not
        // be shown again.
        m_iValue[2] = clampRow(2, t ? t->GetWeatherType() : info.weather);
        m_iValue[3] = clampRow(3, t ? t->GetDayNightType() : info.dayNight);
        m_iValue[4] = clampRow(4, info.matchType);
        if (CTeamManager* tm = Teams(this))
            m_iValue[5] = tm->Status().straightToPenalties ? 1 : 0;
        // The mask removes the 0x40 that GoNext adds under random weather: a stored 0x45 is ball
        // 5.
        m_iValue[6] = clampRow(6, info.ballType & 0x3F);
        // Two flags share one row of four values: the first counts 1 and the second 2, so both set
        // give 3. GoNext takes them apart by the same bits.
        m_iValue[7] = (info.kindZeroFlag[0] ? 1 : 0) | (info.kindZeroFlag[1] ? 2 : 0);
        // The record holds the number itself and the row counts from 0, so 3 to 5 substitutions
        // are the values 0 to 2. GoNext adds the 3 back.
        m_iValue[8] = clampRow(8, info.substitutions - 3);
        m_iValue[11] = GetPlayerState(info, 0);
        m_iValue[12] = GetPlayerState(info, 1);
        if (info.stadium == 12)
            m_iValue[2] = 0;
    }
    // Row 9 starts cleared and is stored nowhere. Row 10 is the game's player switch (a two-device
    // game starts it off); row 13 the game's cut-scene setting, which the options menu shares.
    if (Session())
        m_pHost->SetMatchPlayerSwitch(0);
    m_iValue[10] = m_pHost->GetMatchPlayerSwitch() != 0 ? 1 : 0;
    m_iValue[13] = m_pHost->GetCutScenes() ? 1 : 0;
    m_nFocus = 0;
    m_bShowBack = m_bShowNext = true;
    m_bCountDown = false;
    m_nItemCount = 7;
    m_bBallScreen = false;
    m_iBallAnim = 0;
    isballScreen = false;
    CMenu::OnEnter();
}

void CSettingMenu::Step(int delta) {
    if (m_nFocus < 0)
        return;
    const int row = RowAt(m_nFocus);
    const int count = MatchSettingsRules::ValueCount(row);
    if (count <= 0)
        return;
    m_iValue[row] = ((m_iValue[row] + delta) % count + count) % count;
    // Stepping onto weather value 2 also sets the ball row to 16, the last ball. Stepping on to
    // another weather leaves that ball chosen until the user picks one.
    if (row == 2 && m_iValue[2] == 2)
        m_iValue[6] = 16;
    m_pFactory->PlaySFX(373);
}

void CSettingMenu::OnItemMoveRight() {
    if (m_bBallScreen)
        return;
    if (m_nFocus >= 0 && RowAt(m_nFocus) == 6) {
        // From here until CloseBallPicker, the focus counts balls and not rows, and the item count
        // and touch list belong to the picker. What is changed here has to be set back there, or
        // the rows would be read with a ball's number.
        m_bBallScreen = true;
        isballScreen = true;
        m_nTouchList = 1;
        m_nFocus = m_iValue[6];
        m_nItemCount = MatchSettingsRules::kBalls;
        m_iBallAnim = 0;
        m_bShowBack = m_bShowNext = false;
        m_pFactory->PlaySFX(374);
        return;
    }
    Step(1);
}

void CSettingMenu::OnItemMoveLeft() {
    if (m_bBallScreen)
        return;
    if (m_nFocus >= 0 && RowAt(m_nFocus) == 6) {
        OnItemMoveRight();
        return;
    }
    // In a session the left key sets the player switch to off and does not wrap, so repeated
    // presses keep it at 0.
    if (Session() && m_nFocus >= 0 && RowAt(m_nFocus) == 10) {
        m_iValue[10] = 0;
        m_pFactory->PlaySFX(373);
        return;
    }
    Step(-1);
}

// In the picker each move stores the ball at once, which is why confirm and back both just close
// it. Outside it, up and down move through the rows and on to the other page, and the remaining
// keys are left to the caller.
bool CSettingMenu::TakeKeyStep(unsigned step) {
    constexpr int kRowsPerPage = 7, kBallsPerRow = 6;
    if (m_bBallScreen) {
        if (step == kStepConfirm || step == kStepBack) {
            CloseBallPicker();
            return true;
        }
        const int balls = MatchSettingsRules::kBalls;
        // When no ball has the focus, for instance after a touch beside them, the step starts from
        // the chosen ball. With 17 balls in rows of 6, ball 10 goes down to 16 and ball 11 stays,
        // as there is no 17.
        const int from = m_nFocus >= 0 && m_nFocus < balls ? m_nFocus : m_iValue[6];
        int to = from;
        if (step == kStepLeft && from > 0)
            to = from - 1;
        else if (step == kStepRight && from + 1 < balls)
            to = from + 1;
        else if (step == kStepUp && from >= kBallsPerRow)
            to = from - kBallsPerRow;
        else if (step == kStepDown && from + kBallsPerRow < balls)
            to = from + kBallsPerRow;
        if (to != m_nFocus) {
            m_nFocus = to;
            m_iValue[6] = to;
            m_pFactory->PlaySFX(373);
        }
        return true;
    }
    if (step != kStepUp && step != kStepDown)
        return false;
    // Down from the seventh row turns to the first row of the other page. Up from the first row,
    // or with no focus, turns to the seventh row of the other. With two pages both directions are
    // the same turn, so the rows form one ring.
    if (step == kStepDown && m_nFocus >= 0 && m_nFocus + 1 >= kRowsPerPage) {
        OnItemPageDown();
    } else if (step == kStepUp && m_nFocus <= 0) {
        m_iPage = (m_iPage + 1) % 2;
        m_nFocus = kRowsPerPage - 1;
    } else {
        m_nFocus = step == kStepDown ? m_nFocus + 1 : m_nFocus - 1;
    }
    m_pFactory->PlaySFX(373);
    return true;
}

void CSettingMenu::OnItemMoveDown() {
    CMenu::OnItemMoveDown();
    // A focus off the picker keeps the ball chosen before.
    if (m_bBallScreen && m_nFocus >= 0 && m_nFocus < MatchSettingsRules::kBalls)
        m_iValue[6] = m_nFocus;
}

void CSettingMenu::CloseBallPicker() {
    // The drawing counts this down to 0 and so plays the opening backwards. Starting from 20 gives
    // the full run, however long the picker stood open.
    m_iBallAnim = 20;
    m_bBallScreen = false;
    isballScreen = false;
    m_nTouchList = 0;
    m_nItemCount = 7;
    m_nFocus = 6;
    m_bShowBack = m_bShowNext = true;
    m_pFactory->PlaySFX(374);
}

void CSettingMenu::OnItemPageUp() {
    if (m_bBallScreen) {
        CloseBallPicker();
        return;
    }
    m_iPage = 0;
    m_nFocus = 0;
}

void CSettingMenu::OnItemPageDown() {
    if (m_bBallScreen)
        return;
    m_nFocus = 0;
    m_iPage = (m_iPage + 1) % 2;
}

void CSettingMenu::GoBack() {
    if (m_bBallScreen) {
        CloseBallPicker();
        return;
    }
    m_pFactory->ChangeMenu(5, 0);
}

// Writes the rows back. The tournament keeps the values as shown, while the match record gets them
// resolved: random weather and time of day are drawn here. With the picker open, the same key
// closes it and stores nothing more.
void CSettingMenu::GoNext() {
    if (m_bBallScreen) {
        CloseBallPicker();
        return;
    }
    CTournament* t = CTournament::GetTournament();
    if (t) {
        t->SetDayNightType(m_iValue[3]);
        t->SetWeatherType(m_iValue[2]);
        t->SaveSetting();
    }
    if (CDevice* device = MatchSetupDevice(this)) {
        NewMatchInfo& info = device->GetNewMatchInfo();
        info.dayNight = m_iValue[3] == 2 ? Math::Random(1) : m_iValue[3];
        info.weather = m_iValue[2] == 3 ? Math::Random(2) : m_iValue[2];
        if (CMultiPlayerManager3* mp = Session()) {
            // Both devices draw a random weather and time of day alike from the team-sheet state's
            // draws; the rows the set-up does not hold travel with the sheets.
            info.dayNight = m_iValue[3];
            info.weather = m_iValue[2];
            SMPPreMatch& extra = mp->PreMatch();
            extra.extraTime = m_iValue[4];
            extra.shootOut = m_iValue[5] != 0 ? 1 : 0;
            extra.optionFlags = m_iValue[7] & 3;
            extra.settingsValue = m_iValue[8] + 3;
            extra.playerSwitch = m_iValue[10];
        }
        // Stadium 12 takes weather 0 whatever was chosen, the rule the stadium page follows too.
        // It stands before the wind and temperature below, which are derived from the final
        // weather.
        if (info.stadium == 12)
            info.weather = 0;
        info.difficulty = m_iValue[1];
        info.timeType = m_iValue[0];
        info.matchType = m_iValue[4];
        // The added 0x40 records that the weather was left to chance, so ball 5 is stored as 0x45.
        // OnEnter masks it off again.
        info.ballType = static_cast<int16_t>(m_iValue[6] + (m_iValue[2] == 3 ? 0x40 : 0));
        info.substitutions = static_cast<int16_t>(m_iValue[8] + 3);
        m_pHost->SetMatchPlayerSwitch(m_iValue[10]);
        m_pHost->SetCutScenes(m_iValue[13] != 0);
        if (CTeamManager* tm = Teams(this))
            tm->Status().straightToPenalties = m_iValue[5] != 0 ? 1 : 0;
        // The wind and temperature bytes of the coach-interaction block hold the previous values.
        int wind = 0, temp = 0;
        MatchSettingsRules::WindTemperature(info.weather, info.coach[1], info.coach[2], wind, temp);
        info.coach[1] = static_cast<int8_t>(wind);
        info.coach[2] = static_cast<int8_t>(temp);
        info.kindZeroFlag[0] = (m_iValue[7] & 1) ? 1 : 0;
        info.kindZeroFlag[1] = (m_iValue[7] & 2) ? 1 : 0;
        for (int side = 0; side < 2; ++side) {
            const int v = m_iValue[11 + side];
            // The reverse of GetPlayerState: value 1 stores condition 4 for the whole squad and
            // value 5 stores 0. Value 0 draws for each player separately.
            for (auto& e : info.squad[side])
                e.condition = static_cast<int8_t>(v >= 1 && v <= 5 ? 5 - v : Math::Random(0, 4));
        }
    }
    m_pFactory->PlaySFX(374);
    m_pFactory->ChangeMenu(5, 0);
}

void CSettingMenu::DrawItems(CGraphics* g) {
    if (m_bBallScreen) {
        ++m_iBallAnim;
        if (m_iBallAnim <= kBallAnimFrames)
            DrawBallAnim(g, m_iBallAnim);
        else
            DrawBallPicker(g);
        return;
    }
    // After the picker closes its panel shrinks and the ball row slides back down.
    if (m_iBallAnim > 0) {
        --m_iBallAnim;
        if (m_iBallAnim > 0) {
            DrawBallAnim(g, m_iBallAnim);
            return;
        }
    }
    // The page tab at the title bar's right, with the page numbers.
    DrawPageTab(g, m_iPage, SX(kSettingsTabX), SY(kSettingsTabY));
    for (int i = 0; i < 7 && i < m_nItemCount; ++i)
        DrawRow(g, i, i == m_nFocus, 0);
}

// Draws one row. Every height in it is taken from mid, so lift moves plate, icon and texts
// together, which is what carries the ball row up in the picker's animation.
void CSettingMenu::DrawRow(CGraphics* g, int i, bool focused, int lift) {
    ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS4);
    CFont* label = m_pFonts[2];
    const int row = RowAt(i);
    // Each row on its touch boxes: the item from x 20, the arrows' boxes at 300 and 400.
    const int mid = SY(kSettingsRowY + kSettingsRowStep * i + kSettingsRowStep / 2) - lift;
    g->m_color = 0xFFFFFFFFu;
    if (bg) {
        bg->PaintFrame(g, focused ? kSettingsRowFocused : kSettingsRow, SX(16), mid - SY(16), 0, 0, 0);
        if (row != 6) {
            const int arrowY = mid - bg->GetFrameHeight(kSettingsArrow) / 2;
            bg->PaintFrame(g, kSettingsArrow, SX(314), arrowY, 0, 0, 0);
            // The arrows stand 71 units either side of the value's middle at 385, from 314 to 456.
            // The second is the same frame mirrored, and the room for the value is worked out from
            // the left one alone and doubled.
            bg->PaintFrame(g, kSettingsArrow, SX(456), arrowY, 1, 0, 0);
        }
    }
    // The ball row shows the chosen ball's icon where the other rows have their value (its picker opens
    // on left or right); a pack without the icons leaves the place empty.
    if (row == 6) {
        if (ASprite* balls = m_pFactory->GetMenuSprite(MENU_SPRITE_BALL)) {
            const int frame = kBallRowFrame + m_iValue[6];
            balls->PaintFrame(g, frame, SX(385) - balls->GetFrameWidth(frame) / 2,
                              mid - balls->GetFrameHeight(frame) / 2, 0, 0, 0);
        }
    }
    if (!label)
        return;
    label->SetFontColor(focused ? 5 : 0);
    label->DrawString(g, MatchSettingsRules::LabelText(row), SX(28), mid, 6);
    if (row == 6)
        return;
    const int value = MatchSettingsRules::ValueText(row, m_iValue[row]);
    if (value < 0)
        return;
    // A value wider than the gap between the arrows (a long word in some languages) takes the
    // smaller font rather than run over them.
    CFont* font = label;
    if (bg && m_pFonts[1]) {
        const int gap = 2 * (SX(385) - SX(314) - bg->GetFrameWidth(kSettingsArrow)) - SX(4);
        // GetStringWidth reports the text measured last, so the measuring has to come right before
        // the comparison.
        label->UpdateStringSize(StringInGame::GetText(value),
                                CFont::GlyphFontOf(m_pHost->GetLanguageIndex()) != nullptr);
        if (label->GetStringWidth() > gap)
            font = m_pFonts[1];
    }
    font->SetFontColor(0);
    font->DrawString(g, value, SX(385), mid, 3);
}

int CSettingMenu::BallRowPosition() const {
    for (int i = 0; i < 7 && i < m_nItemCount; ++i)
        if (RowAt(i) == 6)
            return i;
    return 6;
}

void CSettingMenu::DrawBallAnim(CGraphics* g, int n) {
    // The ball row rises for ten frames to the picker's top, then the panel grows down from it.
    const int pos = BallRowPosition();
    // The way from the row's own place to just above the panel. At position 6 it runs from 42 + 6
    // * 34 = 246 up to 80 - 34 = 46, 200 units in all, so step 5 of the first ten has lifted the
    // row by 100.
    const int rise = SY(kSettingsRowY + kSettingsRowStep * pos) - SY(kBallPanelY - kSettingsRowStep);
    DrawRow(g, pos, true, rise * std::min(n, 10) / 10);
    if (n <= 10)
        return;
    // The second half of the animation: at step 15 the row stands at its top and the panel has
    // half its height. When the picker closes, the same steps are drawn with n falling.
    const int h = SY(kBallPanelH) * (n - 10) / 10;
    g->m_color = 0x80000000u;
    g->FillRect(SX(kBallPanelX), SY(kBallPanelY), SX(kBallPanelW), h);
    MatchSetupOutline(g, SX(kBallPanelX), SY(kBallPanelY), SX(kBallPanelW), h);
}

void CSettingMenu::DrawBallPicker(CGraphics* g) {
    const int pos = BallRowPosition();
    DrawRow(g, pos, true, SY(kSettingsRowY + kSettingsRowStep * pos) - SY(kBallPanelY - kSettingsRowStep));
    g->m_color = 0x80000000u;
    g->FillRect(SX(kBallPanelX), SY(kBallPanelY), SX(kBallPanelW), SY(kBallPanelH));
    MatchSetupOutline(g, SX(kBallPanelX), SY(kBallPanelY), SX(kBallPanelW), SY(kBallPanelH));
    ASprite* balls = m_pFactory->GetMenuSprite(MENU_SPRITE_BALL);
    if (!balls)
        return;
    // Six balls a row, centred across the screen, the focused one on its halo.
    const int pitch = SY(15) + balls->GetFrameHeight(0);
    const int centre = MenuWidth() / 2;
    g->m_color = 0xFFFFFFFFu;
    for (int i = 0; i < MatchSettingsRules::kBalls; ++i) {
        // The columns run from three pitches left of the middle to two right of it, as a picture
        // is placed by its left edge. 17 balls fill rows of 6, 6 and 5.
        const int x = centre + pitch * (i % 6) - 3 * pitch + 5;
        const int y = SY(kBallPanelY + 15) + pitch * (i / 6);
        if (i == m_nFocus)
            balls->PaintFrame(g, kBallHaloFrame, x - 5, y - 5, 0, 0, 0);
        balls->PaintFrame(g, i, x, y, 0, 0, 0);
    }
    balls->PaintFrame(g, kBallCloseFrame, SX(382), SY(kBallPanelY + kBallPanelH) - SY(35), 0, 0, 0);
}

void CSettingMenu::OnExit() {
    m_pFactory->ReleaseMenuSprite(MENU_SPRITE_SETTINGS4);
    m_pFactory->ReleaseMenuSprite(MENU_SPRITE_BALL);
}

// ---- CStartMatchMenu ----

const int* CStartMatchMenu::Items() const {
    const int type = CompetitionType();
    if (type == 19)
        return kBaLStartMatchMenuTextID;
    if (type == 17)
        return kLeagueStartMatchMenuTextID;
    return kStartMatchMenuTextID;
}

// The first table starts with the title for no competition, so type -1 reads entry 0 and type 17
// entry 18. Types 18 and 19 are named by the kind of match instead; without a known kind they take
// 122, the same title as a match outside a competition.
int CStartMatchMenu::CompetitionTitle(int type, int matchType) {
    static constexpr int kTitles[19] = {122, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 63, 63, 63, 63};
    static constexpr int kSeasonTitles[5] = {82, 71, 2109, 1813, 47};
    if (type >= -1 && type <= 17)
        return kTitles[type + 1];
    if ((type == 18 || type == 19) && matchType >= 0 && matchType <= 4)
        return kSeasonTitles[matchType];
    return 122;
}

// Brings the squad order, the match record, the line-ups and the bans into agreement before the
// page is shown. The order counts: the squad order is settled first, then copied into the record
// and the teams, then possibly changed by the automatic line-up or the suspensions and read back,
// and the starters are compared with the bans last.
void CStartMatchMenu::OnEnter() {
    m_pictures.Load();
    m_bGoNextPending = false;
    m_bShowBack = m_bShowNext = true;
    m_pFactory->m_nMode = -1;
    const int type = CompetitionType();
    const bool competition = type >= 0;
    // Types 17 and 19 have three buttons, without the settings one. The third button then means
    // menu 6, and DoGoNext tells the two cases apart by this count.
    m_nItemCount = type == 19 || type == 17 ? 3 : 4;
    m_nTouchList = type == 19 || type == 17 ? 2 : 0;
    CDevice* device = MatchSetupDevice(this);
    CTeamManager* tm = Teams(this);
    if (tm)
        tm->Status().period = 0;
    const int user = GetTeamIDInCurrentState() & 1;
    int* order = m_pFactory->m_nSquadOrder;
    if (competition) {
        if (int32_t* item = GetCurrentStrategyItem()) {
            // Only a real formation id is taken from the save.
            if (device && item[0] >= 0 && item[0] <= NewMatchInfo::kFormationMax)
                device->GetNewMatchInfo().formation[user] = static_cast<int16_t>(item[0]);
            constexpr int kOrderWord = 44;
            int32_t* saved = item + kOrderWord;
            // A first word of -1 means that no order has been saved yet, and the save takes over
            // the factory's. Type 19 skips this, so there a -1 fails the permutation test below
            // and both orders become 0 to 29.
            if (type != 19 && saved[0] == -1) {
                for (int i = 0; i < NewMatchInfo::kSquadSize; ++i)
                    saved[i] = order[i];
            } else {
                int copy[NewMatchInfo::kSquadSize];
                for (int i = 0; i < NewMatchInfo::kSquadSize; ++i)
                    copy[i] = saved[i];
                if (IsPermutation(copy, NewMatchInfo::kSquadSize)) {
                    for (int i = 0; i < NewMatchInfo::kSquadSize; ++i)
                        order[i] = copy[i];
                } else {
                    appDebugLog("StartMatch", "saved squad order is no permutation of 0-29; reset");
                    for (int i = 0; i < NewMatchInfo::kSquadSize; ++i)
                        saved[i] = order[i] = i;
                }
            }
        }
    }
    // Covers the ways that did not take an order from the save: a match outside a competition, and
    // a save just filled from this order. The numbers below index the squad, so a repeated or wild
    // one may not pass.
    if (!IsPermutation(order, NewMatchInfo::kSquadSize)) {
        appDebugLog("StartMatch", "squad order is no permutation of 0-29; reset");
        for (int i = 0; i < NewMatchInfo::kSquadSize; ++i)
            order[i] = i;
    }
    if (device) {
        NewMatchInfo& info = device->GetNewMatchInfo();
        for (int i = 0; i < NewMatchInfo::kSquadSize; ++i) {
            info.squad[user][i].index = static_cast<int8_t>(order[i]);
            info.squad[1 - user][i].index = static_cast<int8_t>(i);
        }
        if (tm) {
            for (int side = 0; side < 2; ++side)
                tm->GetTeam(side).LoadTeamAndPlayerStatisticInfo(info.teamId[side]);
            for (int i = 0; i < NewMatchInfo::kSquadSize; ++i) {
                STeamLineUpEntry& e = tm->GetTeam(user).LineUpEntry(i);
                e.current = e.wanted = static_cast<uint8_t>(order[i]);
            }
        }
    }
    for (bool& b : m_banned)
        b = false;
    if (competition) {
        if (IMatchRuler* ruler = CTournament::GetCurTournament()) {
            const std::vector<uint8_t> bans = ruler->GetBanInfos();
            for (int i = 0; i < NewMatchInfo::kSquadSize; ++i) {
                // The bans of both sides lie in one list, 30 places each: player 4 of side 1 is
                // entry 34. A list too short to hold an entry counts as no ban.
                const size_t k = static_cast<size_t>(user * NewMatchInfo::kSquadSize + i);
                m_banned[i] = k < bans.size() && bans[k] != 0;
            }
        }
    } else if (tm) {
        tm->GetTeam(user).SetStartingLineUp();
    }
    // DoGoNext raises this flag when a match starts, so the suspensions are worked in once on the
    // first entry after it, and later visits to this page leave the user's own changes alone.
    if (type == 19 && m_bBaLSubBanPending) {
        BaLManualSubBan();
        m_bBaLSubBanPending = false;
    }
    if ((!competition || type == 19) && device) {
        // The order the line-up chose becomes the factory's, when it is a whole squad.
        int back[NewMatchInfo::kSquadSize];
        for (int i = 0; i < NewMatchInfo::kSquadSize; ++i)
            back[i] = device->GetNewMatchInfo().squad[user][i].index;
        if (IsPermutation(back, NewMatchInfo::kSquadSize))
            for (int i = 0; i < NewMatchInfo::kSquadSize; ++i)
                order[i] = back[i];
    }
    m_nFocus = -1;
    m_nNextLabel = 5;
    m_bBannedStarter = false;
    if (competition)
        for (int i = 0; i < NewMatchInfo::kStarters; ++i)
            m_bBannedStarter = m_bBannedStarter || IsPlayerReded(i);
    // The warning itself is shown when the user tries to start. The loop above has only noted
    // whether one of the starters is banned, using the order as it stands after all the changes
    // before it.
    m_bBanWarning = false;
    m_bCountDown = false;
    m_iMPFrames = 0;
    m_iNameScroll[0] = m_iNameScroll[1] = 0;
    m_bWaitingPeer = false;
    m_bMatchRequested = false;
    CMenu::OnEnter();
    if (Session()) {
        // A device that leads no side waits for the other to kick off; without a player on the
        // other side only the host may touch anything.
        m_bWaitingPeer = !SessionLeader();
        const CMPM3State* state = Session()->GetCurrentState();
        if (state && !state->HadPlayerInOpTeam() && !state->IsParent())
            m_bShowBack = m_bShowNext = false;
    }
}

// Replaces banned starters in the career mode and notes whether the user's own footballer is
// suspended. Both squads go back to their plain order first, so the swaps start from places that
// equal the ban list's numbers. Without a career season the swaps are left out and the plain order
// stays.
void CStartMatchMenu::BaLManualSubBan() {
    CDevice* device = MatchSetupDevice(this);
    if (!device)
        return;
    NewMatchInfo& info = device->GetNewMatchInfo();
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < NewMatchInfo::kSquadSize; ++i)
            info.squad[side][i].index = static_cast<int8_t>(i);
    IMatchRuler* ruler = CTournament::GetCurTournament();
    auto* season = dynamic_cast<ICreatedPlayerSeason*>(ruler);
    auto* places = dynamic_cast<ICreatedPlayerPlaces*>(ruler);
    if (!ruler || !season || !places) {
        appDebugLog("StartMatch", "the career keeps no created footballer: his suspension is not looked at");
        return;
    }
    // Cleared before the bans are read, so that a suspension already served does not keep him on
    // the bench.
    season->SetHeroBenched(false);
    // His side and squad place: his club when it plays, else his national team when it plays; in a match
    // of neither he has no place there, so no suspension of that side's is his.
    int side = 0, hero = -1;
    const int club = places->GetMyClubTeamId(), nation = places->GetNationalTeamId();
    if (club >= 0 && (club == info.teamId[0] || club == info.teamId[1])) {
        side = club == info.teamId[0] ? 0 : 1;
        hero = season->GetHeroSquadSlot(false);
    } else if (nation >= 0 && (nation == info.teamId[0] || nation == info.teamId[1])) {
        side = nation == info.teamId[0] ? 0 : 1;
        hero = season->GetHeroSquadSlot(true);
    }
    const std::vector<uint8_t> bans = ruler->GetBanInfos();
    for (int i = 0; i < NewMatchInfo::kSquadSize; ++i) {
        const size_t k = static_cast<size_t>(side * NewMatchInfo::kSquadSize + i);
        if (k >= bans.size() || bans[k] == 0)
            continue;
        if (i == hero)
            season->SetHeroBenched(true);
        if (i < NewMatchInfo::kStarters) {
            // Starter i changes places with substitute 11 + i. When the user's footballer sits
            // there, the place before is taken instead: starter 3 goes with 14, or with 13 if he
            // holds 14.
            const int partner = 11 + i == hero ? 10 + i : 11 + i;
            std::swap(info.squad[side][i].index, info.squad[side][partner].index);
        }
    }
}

bool CStartMatchMenu::IsPlayerReded(int i) const {
    if (i < 0 || i >= NewMatchInfo::kSquadSize)
        return false;
    // i is a place in the line-up, while bans are kept by squad number, so the order translates:
    // if place 3 holds player 14, m_banned[14] decides. Numbers outside the squad count as not
    // banned.
    const int m = m_pFactory->m_nSquadOrder[i];
    return m >= 0 && m < NewMatchInfo::kSquadSize && m_banned[m];
}

// Notes the confirm and leaves the work to Update, so the page is not changed in the middle of an
// input handler. Without a focus the first button, the start of the match, is meant.
void CStartMatchMenu::RequestConfirm() {
    m_bGoNextPending = true;
    if (m_nFocus < 0)
        m_nFocus = 0;
}

void CStartMatchMenu::GoNext() {
    // On the ban warning the second button means going back. The first one goes through the normal
    // confirm, where DoGoNext opens the line-up page.
    if (m_bBanWarning && m_nFocus == 1) {
        GoBack();
        return;
    }
    RequestConfirm();
}

void CStartMatchMenu::OnItemMoveRight() {
    if (m_bBanWarning && m_nFocus == 1) {
        GoBack();
        return;
    }
    RequestConfirm();
}

bool CStartMatchMenu::TakeKeyStep(unsigned step) {
    if (step != kStepUp && step != kStepDown && step != kStepLeft && step != kStepRight)
        return false;
    const int to = CTwoColumnsMenu::StepInColumns(m_nFocus, m_nItemCount, step);
    if (to >= 0 && to != m_nFocus)
        StepFocusTo(to, step == kStepUp ? 3 : step == kStepDown ? 4 : step == kStepLeft ? 1 : 2);
    return true;
}

void CStartMatchMenu::OnItemMoveLeft() {
    if (m_bBanWarning)
        m_pFactory->ChangeMenu(5, 0);
}

void CStartMatchMenu::Update() {
    if (Session()) {
        UpdateDataFromMPManager();
        if (m_pFactory->m_currentMenu != 5 || SessionStateId() == MPM3_LOADING)
            return;
    }
    if (!m_bGoNextPending)
        CMenu::Update();
    // CMenu::Update may raise the flag during this very call, so the test is made after it and the
    // confirm acts in the same frame. A flag already raised skips the input instead.
    if (m_bGoNextPending)
        DoGoNext();
}

void CStartMatchMenu::UpdateDataFromMPManager() {
    ++m_iMPFrames;
    if (SessionStateId() == MPM3_LOADING) {
        // Both devices start loading the match the session agreed (once: the game changes state
        // after this frame).
        if (!m_bMatchRequested) {
            m_pHost->SetNextMatchType(0);
            m_pHost->SetGameState(3);
        }
        m_bMatchRequested = true;
        return;
    }
    auto* state = SessionState<CMPM3State_SubMain>(MPM3_SUB_MAIN);
    if (!state || !state->IsTeamLeader())
        return;
    if (m_bWaitingPeer)
        state->SetReady(); // the host's side at once; the joining device once the host's is ready
    else
        state->Init(); // the sheets of the sides this device leads, from the set-up as it stands
}

void CStartMatchMenu::DoGoNext() {
    m_bGoNextPending = false;
    if (Session()) {
        // Only a leading device in the team-sheet state, a moment after entry and not yet waiting.
        if (!SessionState<CMPM3State_SubMain>(MPM3_SUB_MAIN) || m_iMPFrames < kMPFirstConfirmFrame ||
            m_bWaitingPeer || !SessionLeader())
            return;
        // Starting sets the waiting flag and no more: UpdateDataFromMPManager then reports this
        // side ready, and the match begins on both devices when the session reaches its loading
        // state. The settings button answers on the choosing device alone.
        switch (m_nFocus) {
        case 0:
            m_bWaitingPeer = true;
            m_bShowBack = m_bShowNext = false;
            m_pFactory->PlaySFX(374);
            break;
        case 1:
            m_pFactory->ChangeMenu(7, 0);
            break;
        case 2:
            if (SessionChooser())
                m_pFactory->ChangeMenu(3, 0);
            break;
        case 3:
            m_pFactory->ChangeMenu(6, 0);
            break;
        default:
            break;
        }
        return;
    }
    if (m_bBanWarning) {
        m_bBanWarning = false;
        m_nTouchList = 0;
        m_bBannedStarter = false;
        m_bShowNext = true;
        m_pFactory->ChangeMenu(7, 0);
        return;
    }
    const int type = CompetitionType();
    switch (m_nFocus) {
    case 0:
        // A banned starter stops the start and turns the page into a warning with two buttons. The
        // focus is cleared so that the confirm just made does not also answer the warning.
        if (m_bBannedStarter) {
            m_bBanWarning = true;
            m_nTouchList = 1;
            m_nFocus = -1;
            m_nItemCount = 2;
            m_bShowBack = m_bShowNext = false;
            return;
        }
        m_pHost->SetGameState(3);
        m_bBaLSubBanPending = true;
        if (type >= 0)
            if (CTournament* t = CTournament::GetTournament())
                if (CDevice* device = MatchSetupDevice(this))
                    device->GetNewMatchInfo().ballType = static_cast<int16_t>(t->GetBallType());
        break;
    case 1:
        m_pFactory->ChangeMenu(7, 0);
        break;
    case 2:
        // With three buttons the third one is the formation page, menu 6. With four it is the
        // settings: menu 125 in a competition and menu 3 outside one.
        if (m_nItemCount == 3)
            m_pFactory->ChangeMenu(6, 0);
        else
            m_pFactory->ChangeMenu(type >= 0 ? 125 : 3, 0);
        break;
    case 3:
        m_pFactory->ChangeMenu(6, 0);
        break;
    default:
        break;
    }
}

void CStartMatchMenu::GoBack() {
    if (Session()) {
        if (SessionState<CMPM3State_SubMain>(MPM3_SUB_MAIN) && m_bShowBack && !m_bWaitingPeer)
            m_pFactory->ChangeMenu(51, 0);
        return;
    }
    if (m_bBanWarning) {
        m_bBanWarning = false;
        // Going to menu 5 from itself enters the page anew, and OnEnter restores the button count
        // and the touch list that the warning replaced.
        m_pFactory->ChangeMenu(5, 0);
        return;
    }
    m_pFactory->ChangeMenu(2, 0);
}

void CStartMatchMenu::DrawItems(CGraphics* g) {
    const int width = MenuWidth();
    const int height = static_cast<int>(static_cast<float>(GL_VIEWPORT_HEIGHT) / SCALE_LEVEL_Y);
    int p0x = 0, p0y = 0, p1x = 0, p1y = 0;
    m_pFactory->GetReferencePoint(5, 0, p0x, p0y);
    m_pFactory->GetReferencePoint(5, 1, p1x, p1y);
    if (m_bWaitingPeer) {
        m_nMessageTextId = 1514;
        DrawWaiting(g, true);
        return;
    }
    if (m_bBanWarning) {
        int wx = 0, wy = 0;
        m_pFactory->GetReferencePoint(5, 6, wx, wy);
        g->m_color = 0x80000000u;
        g->FillRect(wx + 2, wy + 2, SX(302), SY(157));
        MatchSetupOutline(g, wx + 2, wy + 2, SX(302), SY(159));
        if (CFont* f = m_pFonts[2]) {
            f->SetFontColor(0);
            f->DrawString(g, 1513, width / 2, height / 2 - SY(50), 17);
            int bx = 0, by = 0;
            m_pFactory->GetReferencePoint(5, 7, bx, by);
            f->DrawString(g, 238, bx + SX(44), by + 48, 33);
            m_pFactory->GetReferencePoint(5, 8, bx, by);
            f->DrawString(g, 1376, bx + SX(44), by + 48, 33);
        }
        return;
    }
    // The competition's band: the outer frame, the rule its title plate stands on, the plate and the
    // title on it.
    MatchSetupOutline(g, p0x, p0y, width - 2 * p0x, SY(145));
    g->FillRect(p0x, SY(63), width - 2 * p0x, 1);
    MatchSetupOutline(g, p0x, p1y, width - 2 * p0x, SY(92));
    g->m_color = 0xFFFFFFFFu;
    const int bandY = p0y + SY(4);
    m_pFactory->DrawTitleBand(g, width / 2, bandY);
    if (CFont* f = m_pFonts[4]) {
        f->SetFontColor(0);
        const ASprite* face = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE);
        const int bandH = face ? face->GetFrameHeight(kBandFrame) : SY(33);
        // The glyph font's ink stands above its cell's middle: lowered as the glyph languages' texts are.
        const int glyphs = m_pHost->GetLanguageIndex() > 5 ? 4 : 0;
        f->DrawString(g, CompetitionTitle(CompetitionType(), ComposedMatchType()), width / 2,
                      bandY + bandH / 2 + glyphs, CGraphics::kHCenter | CGraphics::kVCenter);
    }
    DrawTeamInfo(g, kHome, SX(100), p1y, m_pFactory->m_teamInfo[kHome].team);
    DrawTeamInfo(g, kAway, SX(380), p1y, m_pFactory->m_teamInfo[kAway].team);
    DrawSideLabels(g, p0x, p1y + SY(37));
    DrawStadium(g, p1y);
    const int* items = Items();
    const bool settingsHidden = Session() && !SessionChooser();
    // The buttons fill two columns row by row: index 2 is row 1, column 0. A hidden settings
    // button leaves its place empty, so the fourth one keeps its place and its number.
    for (int i = 0; i < m_nItemCount; ++i) {
        if (i == 2 && settingsHidden)
            continue;
        // Lit while held and while the keys' focus is on it, as the lists light their buttons.
        DrawItem(g, items[i], i / 2, i % 2, m_nTouchedItem == i || i == m_nFocus, height / 2 + SY(38));
    }
}

// Gives the kind of match within a season for types 18 and 19, and -1 for everything else or when
// the current ruler is of another class. CompetitionTitle turns that -1 into its default text.
int CStartMatchMenu::ComposedMatchType() {
    const int type = CompetitionType();
    if (type != 18 && type != 19)
        return -1;
    const auto* season = dynamic_cast<const CComposeMatchRuler*>(CTournament::GetCurTournament());
    return season ? static_cast<int>(season->GetCurMatchType()) : -1;
}

void CStartMatchMenu::DrawTeamInfo(CGraphics* g, int side, int x, int top, int team) {
    if (team < 0)
        return;
    g->m_color = 0xFFFFFFFFu;
    m_pFactory->DrawFlag(g, team, x - MenuFlags::kFlagWidth / 2, top + kInfoFlagY);
    // The name in its box under the flag; a name wider than the box runs through it, right to left.
    const int boxW = SX(120), boxY = top + kInfoNameY;
    if (CFont* f = m_pFonts[2]) {
        const char* name = CDataBase::GetTeamName(team);
        f->SetFontColor(0);
        f->UpdateStringSize(name, CFont::GlyphFontOf(m_pHost->GetLanguageIndex()) != nullptr);
        const int w = f->GetStringWidth();
        int& scroll = m_iNameScroll[side & 1];
        if (w <= boxW) {
            // A long name moves one pixel per drawn frame. With a box of 240 and a name of 300 it
            // runs to 270, where it has left the box on the left, and starts again at -270, just
            // outside on the right. Each side has its own count, and a name that fits puts it back
            // to 0.
            scroll = 0;
        } else if (++scroll > (boxW + w) / 2) {
            scroll = -(boxW + w) / 2;
        }
        // The clip hides the parts of a moving name outside its box and has to be lifted right
        // after, or it would cut what is drawn next.
        g->SetClip(x - boxW / 2, boxY, boxW, SY(30));
        f->DrawString(g, name, x - scroll, boxY, CGraphics::kHCenter);
        g->ResetClip();
    }
    // The formation the side lines up in, "a - b - c - d".
    if (CDevice* device = MatchSetupDevice(this); device && m_pFonts[1]) {
        const int formation = device->GetNewMatchInfo().formation[side & 1];
        char label[24];
        StrategyRules::SubLabel(formation >= 0 && formation <= NewMatchInfo::kFormationMax
                                    ? device->GetFormationTable().GetFormationName(formation)
                                    : nullptr,
                                label, sizeof label);
        m_pFonts[1]->SetFontColor(0);
        m_pFonts[1]->DrawString(g, label, x, top + kInfoFormationY, CGraphics::kHCenter);
    }
    if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE)) {
        g->m_color = 0xFFFFFFFFu;
        const int stars = CDataBase::GetTeamStarRange(team);
        for (int k = 0; k < 5; ++k)
            ui->PaintFrame(g, k < stars ? kStarWon : kStarNotWon, x - 5 * kStarPitch / 2 + k * kStarPitch,
                           top + kInfoStarsY, 0, 0, 0);
    }
}

void CStartMatchMenu::DrawSideLabels(CGraphics* g, int inset, int y) {
    static constexpr int kLeft[7] = {51, 69, 53, 59, 55, 57, 61};
    static constexpr int kRight[7] = {52, 70, 54, 60, 56, 58, 62};
    ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE);
    if (!ui)
        return;
    const int language = m_pHost->GetLanguageIndex();
    // The label pictures exist for seven languages; any other index uses the first pair, so the
    // tables are not read past their end.
    const int n = language >= 0 && language < 7 ? language : 0;
    g->m_color = 0xFFFFFFFFu;
    ui->PaintFrame(g, kLeft[n], inset + 10, y, 0, 0, 0);
    // The right one as far in from the frame's right edge as the left one from its left.
    ui->PaintFrame(g, kRight[n], MenuWidth() - inset - 10 - ui->GetFrameWidth(kRight[n]), y, 0, 0, 0);
}

void CStartMatchMenu::DrawStadium(CGraphics* g, int top) {
    CDevice* device = MatchSetupDevice(this);
    if (!device)
        return;
    const int width = MenuWidth();
    const NewMatchInfo& info = device->GetNewMatchInfo();
    // The stadium's picture at six tenths of the choice's size, beside the team panels' middle.
    const int stadium = info.stadium;
    ASprite* face = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE);
    const int left = width / 2 - 55 + static_cast<int>(0.6f * (-(face ? face->GetFrameWidth(7) : 0) - 256) / 2);
    m_pictures.Draw(g, stadium, left, 204 - static_cast<int>(0.6f * 75), 0.6f * StadiumPictures::kQuadWidth,
                    0.6f * 300);
    // Its name between the two columns of buttons, made smaller rather than run into them.
    int n1 = -1, n2 = -1;
    // A random stadium or a number out of range gives -1 here, and the name is then left out while
    // the picture and the icons are still drawn.
    StadiumOrder::NameTexts(stadium, n1, n2);
    if (CFont* f = m_pFonts[2]; f && n1 >= 0) {
        f->SetFontColor(0);
        m_pFactory->DrawStringWithin(g, f, StringInGame::GetText(n1), width / 2 + 5, top + SY(123) + 5, 33,
                                     width - 2 * ItemsRightEdge() - 20);
    }
    // The time of day over the weather, on their plate at the picture's corner.
    if (!face)
        return;
    g->m_color = 0xFFFFFFFFu;
    face->PaintFrame(g, kIconPlateFrame, width / 2 + SX(40) + 12, top + SY(15) + 3, 0, 0, 0);
    const int x = width / 2 + SX(38) + 14, y = top + SY(21) - 12;
    face->PaintFrame(g, info.dayNight == 1 ? kNightFrame : kDayFrame, x, y, 0, 0, 0);
    static constexpr int kWeatherFrame[3] = {16, 18, 17};
    // The frames do not follow the weather's order: weather 1 is frame 18 and weather 2 frame 17.
    // A value outside 0 to 2 shows the picture of weather 0.
    face->PaintFrame(g, kWeatherFrame[info.weather >= 0 && info.weather <= 2 ? info.weather : 0], x, y + SY(20), 0, 0,
                     0);
}

int CStartMatchMenu::ItemsRightEdge() {
    // The right end of the left column's buttons: their frame's width from their point.
    return 30 + SX(9) + kItemButtonWidth;
}

void CStartMatchMenu::DrawItem(CGraphics* g, int text, int row, int column, bool highlighted, int top) {
    const int width = MenuWidth();
    const int y = top + row * SY(45);
    int x = 30 + SX(9);
    int tx = x + SX(110) - 50;
    if (column == 1) {
        // The right column mirrors the left: button and text are measured from the other edge, and
        // the frame is drawn flipped so that it reaches inward. A left point of 48 becomes 912 on
        // a 960-wide menu.
        x = width - x;
        tx = width - tx;
    }
    g->m_color = 0xFFFFFFFFu;
    if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE))
        ui->PaintFrame(g, highlighted ? kItemLitFrame : kItemFrame, x, y, column == 1 ? 1 : 0, 0, 0);
    if (CFont* f = m_pFonts[2]) {
        const bool glyphs = m_pHost->GetLanguageIndex() >= 6;
        f->SetFontColor(0);
        f->DrawString(g, text, tx, y + SY(15) - 10 + (glyphs ? 4 : 0), CGraphics::kHCenter);
    }
}

// Ties each class to the number that ChangeMenu is called with throughout these pages, so a number
// changed here has to change in those calls as well. It has to run before the first of these menus
// is opened.
void RegisterMatchSetupMenus() {
    MenuMakers::Set(2, MakeMenu<CStripSelectionMenu>);
    MenuMakers::Set(3, MakeMenu<CSettingMenu>);
    MenuMakers::Set(4, MakeMenu<CTeamSelectionMenu>);
    MenuMakers::Set(5, MakeMenu<CStartMatchMenu>);
    MenuMakers::Set(108, MakeMenu<CSelectStadiumMenu>);
}
