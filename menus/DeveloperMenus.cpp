// The debug menu (20) and the in-match test menu (21): their switches, the test menu's button table
// with the situations it forces on the paused match, and the scene file's save and load.
#include "menus/DeveloperMenus.h"

#include "core/FileStream.h"
#include "core/PlatformServices.h"
#include "data/MyAchievement.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/PVManager.h"
#include "match/TeamManager.h"
#include "match/placements/ScenePlacements.h"
#include "match/placements/StoppagePlacements.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/SceneFile.h"
#include "present/MatchPlayingState.h"
#include "menus/MenuUnits.h"

#include <cstdio>
#include <vector>

namespace {

// Drives both menus through the CMenu hooks and reaches the running match through the menu host.
// In the test menu, Update turns a focus in m_nFocus into OnItemPressed, Press hands the button to
// Act, and Act's result decides whether Resume lets the match run on. Act forces a situation by
// writing the team manager's status or decision and, for restarts, setting a match state. The
// chosen side and page persist between presses until OnEnter resets them. Scene save and load need
// a team manager and a ball, and return false without them.
constexpr int kPausedWord = 2;
constexpr int kRunningWord = 1;
constexpr int kChallenges = 22;
constexpr int kPenaltyX = 120064;
constexpr int kFullTimeClock = 90 * CTeamManager::kClockPerMinute;

} // namespace

// ---- CDebugMenu ----

CDebugMenu::CDebugMenu(CMenuFactory* factory) : CMenu(factory) {
    m_bShowNext = false;
    m_bShowTicker = false;
    m_nItemCount = 10;
}

// Each entry switches the player-speed flag off, so the setting does not survive reopening the
// menu. The focus starts at 0, three rows above the one live option.
void CDebugMenu::OnEnter() {
    CMenu::OnEnter();
    m_nItemCount = 10;
    m_nFocus = 0;
    m_pHost->SetDebugFlag(IMenuHost::kDebugPlayerSpeed, false);
}

// A press on a row other than 3 does nothing. Left and right moves arrive here too, so all three
// inputs flip the same flag.
void CDebugMenu::OnItemPressed() {
    if (m_nFocus == kSpeedItem)
        m_pHost->SetDebugFlag(IMenuHost::kDebugPlayerSpeed, !m_pHost->GetDebugFlag(IMenuHost::kDebugPlayerSpeed));
}

void CDebugMenu::DrawBG(CGraphics* g) {
    g->m_color = 0x80000000u;
    g->FillRect(0, 0, MenuWidth(), MenuHeight());
}

void CDebugMenu::DrawItems(CGraphics* g) {
    g->m_color = 0xC0C0C0C0u;
    // Rows are 10 design units apart from y 40, so focus 3 puts the bar at 3 * 10 + 40 = 70, the y
    // of the option's text. The bar is filled first so that the text lies on top of it.
    g->FillRect(0, SY(m_nFocus * 10 + 40), MenuWidth(), SY(10));
    if (CFont* font = m_pFonts[1]) {
        font->SetFontColor(m_nFocus == kSpeedItem ? 1 : 0);
        font->DrawString(g, "Adjust Player Speed:", SX(5), SY(70), 4 | 16);
        font->DrawString(g, m_pHost->GetDebugFlag(IMenuHost::kDebugPlayerSpeed) ? "on" : "off", SX(160), SY(70),
                         4 | 16);
    }
}

void CDebugMenu::DrawCommandBar(CGraphics* g) {
    if (CFont* font = m_pFonts[2]) {
        font->SetFontColor(0);
        font->DrawString(g, "Back", MenuWidth() - 2, MenuHeight() - 15, 8 | 32);
    }
}

// ---- CCheatMenu ----

const char CCheatMenu::kCheatTitle[kLabels][20] = {
    "Throw-in", "Goal Kick", "Corner Kick", "Free Kick", "Penalty Kick", "Penalty Shootout", "Half Match",
    "Kick Off", "Red Card", "Yellow Card", "Injury", "Do Foul", "1:0 to 90 min", "0:1 to 90 min", "0:0 to 90 min",
    "Interface", "FPS", "Team A", "Team B", "All Trainings", "Exit",
    "101", "102", "103", "104", "105", "106", "107", "108", "109", "110", "111", "112", "113", "114", "115", "116",
    "117", "118", "119", "120", "121", "122", "123", "124", "125", "126",
    "201", "202", "203", "204", "205", "206", "207", "208", "209", "210", "211", "212", "213", "214", "215", "216",
    "301", "302", "303",
    "401", "402", "403", "404", "405", "406", "407",
    "501", "502", "503", "504",
    "601", "602", "603", "604", "605", "606", "607",
    "701", "702",
    "Save", "Load", "", "", "111_1", "History", "Trophies",
};

CCheatMenu::CCheatMenu(CMenuFactory* factory) : CMenu(factory) {
    m_bShowNext = false;
    m_bShowBack = false;
    m_bShowTicker = false;
    m_nItemCount = 100;
}

void CCheatMenu::OnEnter() {
    CMenu::OnEnter();
    m_nPage = 0;
    m_nSide = 0;
    // The focus must start at -1: with 0, the first Update would press Throw-in without a touch.
    m_nFocus = -1;
    m_nItemCount = 100;
    // Press raises this flag and Resume does not lower it, so it stays up after a situation is
    // forced until the menu is next entered.
    m_pHost->SetDebugFlag(IMenuHost::kDebugPVCheat, false);
}

// Since a standing focus is pressed again on each update, an action must either drop the focus or
// be harmless to repeat. Page turns and resuming buttons set it to -1; the team buttons keep it
// and just store the same side again.
void CCheatMenu::Update() {
    CMenu::Update();
    // A focused button acts as soon as it is touched; Team A and Team B stay lit.
    if (m_nFocus >= 0 && m_pFactory->m_currentMenu == kId)
        OnItemPressed();
}

void CCheatMenu::OnItemPressed() {
    if (m_nFocus < 0)
        return;
    // For example, focus 5 on page 2 is button 5 + 2 * 21 = 47, while focus 88 or 89 means the
    // page button on whichever page is shown.
    const int button = ButtonOf(m_nFocus);
    // Page 4's places beyond its labels (and the two empty labels there) are inert.
    if (m_nFocus < kLastButton && (button == kLastButton || button == kNextButton || button >= kLabels)) {
        // On page 4, focus 4 gives 4 + 84 = 88, which would otherwise act as Last, and focus 9
        // gives 93, one past the last label. Dropping the focus keeps Update from trying again.
        m_nFocus = -1;
        return;
    }
    Press(button);
}

// The cameras are not a plain offset from the button number, because button 80 has none: 79 gives
// 22 and 81 gives 23.
int CCheatMenu::ReplayCameraOf(int button) {
    switch (button) {
    case 77: return 20;
    case 78: return 21;
    case 79: return 22;
    case 81: return 23;
    case 82: return 24;
    case 83: return 25;
    default: return -1;
    }
}

// Null when the host has no AI manager; Act and DrawCheatButton test for that before using it.
CTeamManager* CCheatMenu::Manager() const {
    CAIManager* ai = m_pHost->GetAIManager();
    return ai ? ai->GetTeamManager() : nullptr;
}

// Has its own range check because it can be called without a focus. The cut-scene flag goes up
// before Act, so it is already set when the situation is forced; Save, Load and the page buttons
// leave it alone.
void CCheatMenu::Press(int button) {
    if (button < 0 || button >= kLabels)
        return;
    if ((button >= 21 && button <= 85) || button == 90)
        m_pHost->SetDebugFlag(IMenuHost::kDebugPVCheat, true);
    if (Act(button))
        Resume();
}

// The focus is dropped even when there is no match, which is what stops Update repeating the
// action. A pause word other than 2 is left as it is, and the AI manager is then not unpaused
// either.
void CCheatMenu::Resume() {
    m_nFocus = -1;
    IMatchPlayingState* match = m_pHost->GetMatchPlayingState();
    if (match && match->GetPauseWord() == kPausedWord) {
        match->SetPauseWord(kRunningWord);
        if (CAIManager* ai = m_pHost->GetAIManager())
            ai->SetPaused(0, 0);
    }
}

// Buttons that need no match are handled first, those that need the manager and ball last. The
// page and team buttons return false to keep the match paused. A button with no action of its own,
// such as Exit (20), falls through to the end and simply resumes.
bool CCheatMenu::Act(int button) {
    if (button == kLastButton || button == kNextButton) {
        m_nPage += button == kLastButton ? -1 : 1;
        // Last on page 0 and Next on page 4 stay where they are instead of wrapping round.
        m_nPage = m_nPage < 0 ? 0 : m_nPage >= kPages ? kPages - 1 : m_nPage;
        // With the focus left on 88 or 89, the following updates would keep turning pages up to
        // the first or last one.
        m_nFocus = -1;
        return false;
    }
    if (button == 17 || button == 18) {
        m_nSide = button - 17;
        return false;
    }
    if (button == 15 || button == 16) {
        const int flag = button == 15 ? IMenuHost::kDebugShowInterface : IMenuHost::kDebugShowFps;
        m_pHost->SetDebugFlag(flag, !m_pHost->GetDebugFlag(flag));
        // Returning true makes Resume clear the focus, so a touch flips the flag once and not on
        // every update.
        return true;
    }
    if (button == 86 || button == 87) {
        if (button == 86)
            SaveScene(kSceneFile);
        else
            LoadScene(kSceneFile);
        // The result of the save or load is not looked at: the match resumes either way.
        return true;
    }
    if (button == 91) {
        if (CTournament* t = CTournament::GetTournament())
            for (int i = 0; i < kChallenges; ++i)
                t->SetChallengeResult(i, 0);
        return true;
    }
    if (button == 92) {
        if (CMyAchievement* a = m_pHost->GetMyAchievement())
            a->CheatViewTrophies();
        return true;
    }
    CTeamManager* tm = Manager();
    // Pressing the button of the camera already forced sets -1 and so releases it. This needs the
    // manager but no ball, hence its place before the ball check.
    if (const int camera = ReplayCameraOf(button); camera >= 0) {
        if (tm)
            tm->Status().forcedReplayCamera = tm->Status().forcedReplayCamera == camera ? -1 : camera;
        return true;
    }
    CAIManager* ai = m_pHost->GetAIManager();
    CFootBall* ball = ai ? ai->GetBall() : nullptr;
    if (!tm || !ball)
        return true;
    CTeam& side = tm->GetTeam(m_nSide);
    CTeam& other = tm->GetTeam(1 - m_nSide);
    // Mirrors x for the second team: side 0 takes its goal kick at x -120064 and its corner at
    // 134656, side 1 at 120064 and -134656.
    const int sign = m_nSide == 0 ? 1 : -1;
    const M3DXVector3& at = ball->GetPosition();
    // Reaches a restart by way of the decision state instead of entering it directly. The pending
    // decision is stored first, so that it is in place when the state changes.
    auto stoppage = [&](int state, CTeam* team, int a, int b) {
        tm->Decision() = PendingDecision{state, team, a, b, 0};
        tm->SetMatchState(MS_DECISION, team, a, b);
    };
    // The cut-scene flags are set before the switch changes the match state, so they are already
    // there when the restart begins.
    FindForcedCutScene(button);
    switch (button) {
    case 0:
        // The throw-in is taken at the ball's x on the nearer line, z 86016 or -86016; a ball at
        // exactly z 0 counts as the positive side.
        tm->SetMatchState(MS_THROWIN, &side, at.x, at.z >= 0 ? 0x15000 : -0x15000);
        break;
    case 1:
        tm->SetMatchState(MS_GOALKICK, &side, sign * -kPenaltyX, 0xB200);
        break;
    case 2:
    case 67:
        stoppage(MS_CORNER, &side, sign * 0x20E00, -85504);
        break;
    case 3:
        // When a foul free kick is already running, its placement is moved to state 3 and no
        // second stoppage is started.
        if (tm->GetMatchState() == MS_FOULFREEKICK)
            tm->SetPlacementState(3);
        else
            stoppage(MS_FOULFREEKICK, &side, at.x, at.z);
        tm->Status().fouler = other.GetPlayer(10);
        tm->Status().fouled = side.GetPlayer(10);
        // As a real foul records its offender, whom the referee may walk to.
        other.m_cardField = 10;
        break;
    case 4:
        tm->SetMatchState(MS_PENALTY, &side, 0, 0);
        break;
    case 5:
        tm->SetMatchState(MS_PENALTY, &tm->GetTeam(0), 0, 0);
        break;
    case 6:
        tm->SetMatchState(MS_PERIODEND, &side, 0, 0);
        break;
    case 7:
    case 66:
        tm->SetMatchState(MS_KICKOFF, &side, 0, 0);
        break;
    case 8:
    case 9:
    case 76:
        // Here the chosen side's own player 10 is the offender, the reverse of button 3, where the
        // chosen side is the one fouled.
        tm->Status().fouler = side.GetPlayer(10);
        stoppage(MS_CARD, &side, at.x, at.z);
        break;
    case 10:
    case 75: {
        // A fouled player already on record is hurt in preference; the other side's player 10 is
        // the fallback when there is none.
        CPlayer* hurt = tm->Status().fouled ? tm->Status().fouled : other.GetPlayer(10);
        hurt->CheckInjury(100);
        stoppage(MS_FOULFREEKICK, &side, at.x, at.z);
        break;
    }
    case 11:
        // The chosen side commits this foul, so the free kick goes to the other team.
        tm->Status().fouler = side.GetPlayer(10);
        tm->Status().fouled = other.GetPlayer(10);
        stoppage(MS_FOULFREEKICK, &other, at.x, at.z);
        break;
    case 12:
    case 13:
    case 14:
        // No match state is set: period, score and clock are rewritten and play goes on from the
        // 90th minute. The scores go to teams 0 and 1 whichever side is chosen, so button 12 gives
        // 1:0 and button 13 gives 0:1.
        tm->Status().period = 2;
        tm->GetTeam(0).m_score = button == 12 ? 1 : 0;
        tm->GetTeam(1).m_score = button == 13 ? 1 : 0;
        tm->Status().clock = kFullTimeClock;
        break;
    case 19:
        tm->SetMatchState(MS_COACHINTERACTION, &side, 0, 0);
        break;
    case 43: {
        ball->PutDownFootball(131200, 0);
        if (CPlayer* keeper = other.GetPlayer(0)) {
            const M3DXVector3 spot{134400, 0, 0};
            keeper->SetPosition(&spot);
        }
        break;
    }
    case 68:
    case 69:
        // Entered directly, without the pending decision that buttons 3 and 74 may use. The team
        // picked here must agree with the type preset in FindForcedCutScene: 68 goes with type 1,
        // 69 with type 2.
        tm->SetMatchState(MS_FOULFREEKICK, button == 68 ? &side : &other, at.x, at.z);
        break;
    case 70:
        stoppage(MS_THROWIN, &other, at.x, at.z >= 0 ? 0x15000 : -0x15000);
        break;
    case 72:
        tm->SetMatchState(MS_GOALKICK, &side, sign * -kPenaltyX, 0xB200);
        break;
    case 73:
        stoppage(MS_FREEKICK, &side, at.x, at.z);
        break;
    case 74:
        stoppage(MS_FOULFREEKICK, &side, at.x, at.z);
        break;
    default:
        if ((button >= 21 && button <= 62 && button != 22 && button != 55) || button == 90) {
            // A forced cut-scene: the restart is staged through a reposition. Which cut-scene plays
            // waits for the set pieces' cut-scene chooser.
            static constexpr int kStates[] = {5, 0, 8, 4, 5, 5, 5, 5, 7, 8, 4, 8, 6, 5, 8, 8, 8, 8, 8, 6, 6,
                                              6, 0, 6, 8, 5, 5, 5, 5, 5, 5, 8, 8, 8, 0, 3, 3, 3, 3, 3, 3, 3};
            // The table starts at button 21, so 23 reads entry 2 and gets state 8, while 56 reads
            // entry 35 and gets state 3. Its zeros fill the places of 22, 43 and 55, which do not
            // reach this lookup; a new button in the range needs its entry at the right place.
            const int state = button == 90 ? 8 : kStates[button - 21];
            CTeam& first = tm->GetTeam(0);
            // States 2 and 3 are staged at x 0, the others at x 120064. The team is team 0
            // whichever side is chosen.
            const int x = state == 2 || state == 3 ? 0 : kPenaltyX;
            tm->Decision() = PendingDecision{state, &first, x, 0, 0};
            tm->SetMatchState(MS_REPOSITION, &first, x, 0);
        }
        break;
    }
    return true;
}

// A forced restart finds what its cut-scenes look for, as the stoppage itself would have: the throw-in,
// the goal kick, the corner (the user's when the chosen side is his), the attacking free kick (with
// the type of its cut-scene for 403 and 404) and the keeper's catch.
void CCheatMenu::FindForcedCutScene(int button) {
    CPVManager& pv = CPlacementReposition::PV();
    switch (button) {
    case 0:
    case 70:
        pv.SetPVFoundCondition(PV_FOUND_THROWIN, true);
        break;
    case 1:
    case 72:
        pv.SetPVFoundCondition(PV_FOUND_GOALKICK, true);
        break;
    case 2:
        pv.SetPVFoundCondition(PV_FOUND_CORNER, true);
        // Written as true or false, so a flag left by an earlier corner is cleared when the chosen
        // side is not the user's. With side 1 chosen and a low bit of 0, it becomes false.
        pv.SetPVFoundCondition(PV_FOUND_USER_CORNER, m_nSide == (CTRL_TEAM_GAMEPLAY() & 1));
        break;
    case 41:
    case 67:
        pv.SetPVFoundCondition(PV_FOUND_CORNER, true);
        break;
    case 3:
        pv.SetPVFoundCondition(PV_FOUND_ATTACKING_FREEKICK, true);
        break;
    case 68:
    case 69:
        pv.SetPVFoundCondition(PV_FOUND_ATTACKING_FREEKICK, true);
        CPlacementFreekick::PresetPVType(button == 68 ? 1 : 2);
        break;
    case 90:
        pv.SetPVFoundCondition(PV_FOUND_KEEPER_CATCH, true);
        break;
    default:
        break;
    }
}

bool CCheatMenu::SaveScene(const char* name) {
    CAIManager* ai = m_pHost->GetAIManager();
    CTeamManager* tm = ai ? ai->GetTeamManager() : nullptr;
    if (!tm || !ai->GetBall())
        return false;
    SceneFile::Scene scene;
    for (int r = 0; r < SceneFile::kPlayerRecords; ++r) {
        // Records run team by team: record 13 is team 13 / 11 = 1, player 13 % 11 = 2. LoadScene
        // uses the same mapping, so the two must change together.
        const M3DXVector3& p = tm->GetTeam(r / 11).GetPlayer(r % 11)->GetPosition();
        scene.pos[r][0] = p.x;
        scene.pos[r][1] = p.y;
        scene.pos[r][2] = p.z;
    }
    const M3DXVector3& b = ai->GetBall()->GetPosition();
    // The ball takes record 22, straight after the two elevens.
    scene.pos[22][0] = b.x;
    scene.pos[22][1] = b.y;
    scene.pos[22][2] = b.z;
    uint8_t bytes[SceneFile::kBytes];
    SceneFile::Write(scene, bytes);
    CFileStream file;
    // The steps stop at the first failure, and the save counts as done only if the open, the
    // full-length write and the close all succeed.
    const bool ok = file.OpenMacOtherPath(name, kFileWrite) &&
                    file.Write(bytes, static_cast<int>(sizeof bytes)) == static_cast<int>(sizeof bytes) &&
                    file.CloseAndCheck();
    if (!ok) {
        char line[96];
        std::snprintf(line, sizeof line, "the scene %s could not be written", name);
        appDebugLog("CheatMenu", line);
    }
    return ok;
}

bool CCheatMenu::LoadScene(const char* name) {
    CAIManager* ai = m_pHost->GetAIManager();
    CTeamManager* tm = ai ? ai->GetTeamManager() : nullptr;
    CFileStream file;
    if (!tm || !ai->GetBall() || !file.OpenMacOtherPath(name, kFileRead))
        return false;
    const int length = file.GetLength();
    // The buffer is sized only for a length from 1 to kBytes, so an oversized file causes no large
    // allocation. A short read empties it again, and the scene is then judged as having no bytes.
    std::vector<uint8_t> bytes(length > 0 && length <= static_cast<int>(SceneFile::kBytes) ? length : 0);
    if (!bytes.empty() && file.Read(bytes.data(), length) != length)
        bytes.clear();
    // An oversized file passes its true length with an empty buffer, so SceneFile::Read has to
    // reject the size before it touches the data.
    const size_t size = length > static_cast<int>(SceneFile::kBytes) ? static_cast<size_t>(length) : bytes.size();
    SceneFile::Scene scene;
    const char* reason = nullptr;
    // The whole file is judged before the first player is moved, so a refused scene leaves the
    // match as it was.
    if (!SceneFile::Read(bytes.data(), size, scene, &reason)) {
        char line[128];
        std::snprintf(line, sizeof line, "the scene %s %s: nothing loaded", name, reason);
        appDebugLog("CheatMenu", line);
        return false;
    }
    for (int r = 0; r < SceneFile::kPlayerRecords; ++r) {
        CPlayer* player = tm->GetTeam(r / 11).GetPlayer(r % 11);
        const M3DXVector3 p{scene.pos[r][0], scene.pos[r][1], scene.pos[r][2]};
        // Only positions come from the file, so the command is set to 1 and not restored.
        player->SetCommand(1);
        player->SetPosition(&p);
    }
    ai->GetBall()->SetPosition(M3DXVector3{scene.pos[22][0], scene.pos[22][1], scene.pos[22][2]});
    return true;
}

void CCheatMenu::DrawCheatButton(CGraphics* g, int button, int x, int y, const char* label) {
    const bool focused = m_nFocus >= 0 && ButtonOf(m_nFocus) == button;
    uint32_t fill = focused ? 0xC0FF0000u : 0xC0FFFF00u;
    // The fill is chosen by rank: the focused colour wins over the forced-camera colour, which
    // wins over this tint.
    if (!focused && (button == 22 || button == 41 || button == 55 || (button >= 77 && button <= 83)))
        fill = 0xFF0FF0F0u;
    CTeamManager* tm = Manager();
    if (!focused && tm && ReplayCameraOf(button) >= 0 && tm->Status().forcedReplayCamera == ReplayCameraOf(button))
        fill = 0xFFFFFF00u;
    g->m_color = fill;
    g->FillRect(SX(x), SY(y), SX(120), SY(21));
    g->m_color = 0xFF000000u;
    g->DrawRect(SX(x), SY(y), SX(120), SY(21));
    if (CFont* font = m_pFonts[1]; font && label && label[0]) {
        font->SetFontColor(2);
        font->DrawString(g, label, SX(x + 60), SY(y + 11), 1 | 2);
    }
}

void CCheatMenu::DrawItems(CGraphics* g) {
    constexpr int kDx = 48, kDy = 30;
    for (int place = 0; place < kPlaces; ++place) {
        const int button = m_nPage * kPlaces + place;
        // The range test must come first, since page 4 runs to button 104 and the label table ends
        // at 92.
        if (button >= kLabels || kCheatTitle[button][0] == 0)
            continue;
        const char* label = kCheatTitle[button];
        // Three columns and seven rows: place 4 is column 1, row 1, at x 48 + 140 + 10 = 198 and y
        // 30 + 30 + 30 = 90.
        DrawCheatButton(g, button, kDx + (place % 3) * 140 + 10, kDy + (place / 3) * 30 + 30, label);
    }
    // The loop skips 88 and 89 because their table labels are empty, so they are drawn here on
    // each page, at y 270, below the last row, which ends at 261.
    DrawCheatButton(g, kLastButton, kDx + 60, kDy + 240, "Last");
    DrawCheatButton(g, kNextButton, kDx + 200, kDy + 240, "Next");
    g->m_color = 0xFFFFFFFFu;
}
