// The game's answers to the menus: thin reads of the game object and its subsystems.
#include "app/GameMenuHost.h"

#include "app/Game.h"
#include "app/input/CheatCode.h"
#include "app/input/TouchScreen.h"
#include "app/input/Touchpad.h"
#include "engine/draw2d/Display.h"
#include "app/AppPlaybook.h"
#include "multiplayer/GameNetwork.h"
#include "multiplayer/MPM3State.h"
#include "multiplayer/MPM3StateResult.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "data/Tournament.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "online/NewsFeed.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "present/MatchPlayingState.h"
#include "present/ReplaySave.h"
#include "app/states/GSMatchPlaying.h"
#include "present/ZQCamera.h"
#include "tuning/VarsManager.h"

// Answers the menus' questions and carries out their requests by reading and writing the game
// object and its subsystems. The methods keep no copy of what they pass on, so a menu sees the
// current value at each call. Menus prepare a match by setting fields such as the special match
// kind, the history challenge and the resume flag, and the match reads the same fields back
// through its own adapters. For a missing display, touch screen or multiplayer manager the answer
// is a fixed fallback and the request is dropped.
int CGameMenuHost::GetGameState() { return m_pGame->GetCurrenGameState(); }

int CGameMenuHost::GetPreviousGameState() { return m_pGame->GetPreviousGameState(); }

void CGameMenuHost::SetGameState(int id) { m_pGame->SetGameState(static_cast<CGameState::GameState>(id)); }

int CGameMenuHost::GetStatePhase() {
    CGameState* state = m_pGame->GetCurrenState();
    // Phase 0 is also the answer when there is no current state, so it does not prove that a state
    // is running.
    return state ? state->m_phase : 0;
}

int CGameMenuHost::GetLanguageIndex() { return m_pGame->GetLanguageIndex(); }

CFont* CGameMenuHost::GetFont(int n) { return m_pGame->GetFont(n); }

CGraphics* CGameMenuHost::GetGraphics() { return m_pGame->GetGraphics(); }

CSoundManager* CGameMenuHost::GetSoundManager() { return m_pGame->GetSoundManager(); }

int CGameMenuHost::GetFpsModify() { return m_pGame->GetFpsModify(); }

void CGameMenuHost::SetFpsModify(int fps) { m_pGame->SetFpsModify(fps); }

int CGameMenuHost::Random(int a, int b) { return CGame::Random(a, b); }

// Without a display the orientation reads as 1, while GetAspectRatio falls back to 0.
int CGameMenuHost::GetOrientationFlag() { return m_pGame->GetDisplay() ? m_pGame->GetDisplay()->m_orientation : 1; }

int CGameMenuHost::GetDisplayMode() { return m_pGame->GetCurrentDisplayMode(); }

int CGameMenuHost::GetAspectRatio() { return m_pGame->GetDisplay() ? m_pGame->GetDisplay()->GetAspectRatio() : 0; }

void CGameMenuHost::SetupMenuCamera() {
    GL3DCamera* camera = m_pGame->GetGLCamera();
    camera->SetFov(819200);
    camera->SetLookAt(GLTvec3D{0, 19660, 65536}, GLTvec3D{0, 0, 0});
}

// All four outputs are written at each call. Without a touch pad they are 0, 0, false and false,
// so the caller need not set them first.
void CGameMenuHost::GetTouchpad(int* x, int* y, bool* down, bool* wasDown) {
    CTouchpad* pad = m_pGame->GetTouchpad();
    *x = pad ? pad->m_x : 0;
    *y = pad ? pad->m_y : 0;
    *down = pad && pad->IsPressed();
    *wasDown = pad && pad->WasPressed();
}

void CGameMenuHost::ClearTouchScreen() {
    if (CTouchScreen* screen = m_pGame->GetTouchScreen())
        screen->ClearAll();
}

bool CGameMenuHost::IsNewsEnabled() { return m_pGame->m_bNewsFeed; }

bool CGameMenuHost::IsNewsBusy() { return m_pGame->GetNewsFeed()->IsBusy(); }

int CGameMenuHost::GetNewsCount() { return m_pGame->GetNewsFeed()->GetCount(); }

void CGameMenuHost::PollNews() { m_pGame->GetNewsFeed()->Poll(); }

const zq_item* CGameMenuHost::GetNewsItem(int index) { return m_pGame->GetNewsFeed()->GetItem(index); }

bool CGameMenuHost::HasMultiplayer() { return CMultiPlayerManager3::GetMultiPlayerManager3() != nullptr; }

bool CGameMenuHost::IsMultiplayerParent() {
    CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    return mp && mp->m_bParent;
}

void CGameMenuHost::SetLanguageIndex(int language) { m_pGame->m_languageIndex = language; }

bool CGameMenuHost::IsFromInterrupt() { return g_from_and_interrupt; }

void CGameMenuHost::SetNextMatchType(int type) { m_pGame->m_specialMatchKind = type; }

void CGameMenuHost::ClearMatchModeFlags() {
    // The penalty game is a next-match type here, so clearing it is the normal type.
    m_pGame->m_specialMatchKind = 0;
    // Only the switch is cleared; m_historyChallengeIndex keeps its last value, so it means
    // something only while the switch is on.
    m_pGame->m_bHistoryChallenge = false;
}

bool CGameMenuHost::IsHistoryChallenge() { return m_pGame->m_bHistoryChallenge; }

void CGameMenuHost::SetHistoryChallengeMode(bool on) { m_pGame->m_bHistoryChallenge = on; }

void CGameMenuHost::SetHistoryChallengeIndex(int index) { m_pGame->m_historyChallengeIndex = index; }

int CGameMenuHost::GetNewTeamsFlag() { return m_pGame->m_newTeamUnlocked; }

void CGameMenuHost::SetNewTeamsFlag(int flag) { m_pGame->m_newTeamUnlocked = flag; }

bool CGameMenuHost::InstallDatabase(const char* data, int length) { return m_pGame->InstallDataBasePack(data, length); }

void CGameMenuHost::GetMatchOptions(int* timeType, int* difficulty) {
    *timeType = m_pGame->m_timeType;
    *difficulty = m_pGame->m_difficulty;
}

void CGameMenuHost::EndNetworkGame() {
    // The game is ended while the network mode still names the connection in use, and only then is
    // the mode set to 0. From then on the tests for mode 3, here and in the match's adapter,
    // answer no.
    m_pGame->EndMultiPlayerGame();
    CGameNetwork::m_iNetworkMode = 0;
}

void CGameMenuHost::RestartNetworkGame() { m_pGame->InitializeMultiPlayerManager(); }

void CGameMenuHost::SetSelectedTeams(int home, int away) {
    // Index 0 is the home team and 1 the away team.
    m_pGame->m_selectedTeam[0] = home;
    m_pGame->m_selectedTeam[1] = away;
}

void CGameMenuHost::SetPenaltyShootOut(bool on) { m_pGame->m_bPenaltyShootOut = on; }

void CGameMenuHost::SetMatchSetupFlag(bool on) { m_pGame->m_bMatchSetup = on; }
void CGameMenuHost::SetOneCoachFlag(bool on) { m_pGame->m_bOneCoach = on; }

int CGameMenuHost::GetNetworkMode() { return CGameNetwork::m_iNetworkMode; }

CAIManager* CGameMenuHost::GetAIManager() { return m_pGame->GetAIManager(); }

CMyAchievement* CGameMenuHost::GetMyAchievement() { return m_pGame->GetMyAchievement(); }

GlRenderer* CGameMenuHost::GetRenderer() { return m_pGame->GetGLRender(); }

IMatchPlayingState* CGameMenuHost::GetMatchPlayingState() {
    // Null when the current state does not offer the match interface or there is no state, so
    // menus opened outside a match must test the result.
    return dynamic_cast<IMatchPlayingState*>(m_pGame->GetCurrenState());
}

int CGameMenuHost::GetNextMatchType() { return m_pGame->m_specialMatchKind; }

bool CGameMenuHost::IsPenaltyShootOutGame() { return m_pGame->m_bPenaltyShootOut; }

// The outputs get their "nobody" values first, so after a false answer they are well defined: not
// user driven, team -1 and number -1.
bool CGameMenuHost::GetSetPieceTaker(bool* userDriven, int* team, int* number) {
    *userDriven = false;
    *team = *number = -1;
    CAIManager* ai = m_pGame->GetAIManager();
    CTeamManager* tm = ai ? ai->GetTeamManager() : nullptr;
    // Each link may be missing: no AI manager, no team manager, or no taker named at the moment.
    // Any of them ends as a null taker.
    const CPlayer* taker = tm ? tm->Roles().taker : nullptr;
    // A taker without a team counts as none, because the side is read through his team.
    if (!taker || !taker->GetTeam())
        return false;
    *userDriven = taker->GetInput() != nullptr;
    *team = taker->GetTeam()->GetTeamIndex();
    *number = taker->GetSlot();
    return true;
}

int CGameMenuHost::GetHistoryChallengeIndex() { return m_pGame->m_historyChallengeIndex; }

int CGameMenuHost::GetSavedReplayCount() {
    const CReplaySave* store = m_pGame->GetReplaySave();
    return store ? store->GetReplayCount() : 0;
}

CReplaySave* CGameMenuHost::GetReplaySave() { return m_pGame->GetReplaySave(); }

bool CGameMenuHost::FillMatchReplay(unsigned char* slot) { return m_pGame->FillMatchReplay(slot); }

bool CGameMenuHost::WatchSavedReplay(int slot) { return m_pGame->WatchSavedReplay(slot); }

int CGameMenuHost::GetMultiplayerStateId() {
    CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    CMPM3State* state = mp ? mp->GetCurrentState() : nullptr;
    // -1 stands for no manager as well as for no current state, the same answer the match's
    // adapter gives.
    return state ? state->GetState() : -1;
}

bool CGameMenuHost::IsMultiplayerResultArrived() {
    return MultiplayerResultArrived(CMultiPlayerManager3::GetMultiPlayerManager3());
}

bool CGameMenuHost::SetMultiplayerResultReady() {
    return TakeMultiplayerStatisticsSeen(CMultiPlayerManager3::GetMultiPlayerManager3());
}

bool CGameMenuHost::AskMultiplayerRematch() { return TakeMultiplayerRematch(CMultiPlayerManager3::GetMultiPlayerManager3()); }

void CGameMenuHost::ResetTiltReference() {
    if (CTouchScreen* screen = m_pGame->GetTouchScreen())
        screen->ResetAsCurAccValue();
}

void CGameMenuHost::ClearMultiTouchMap() {
    if (CTouchScreen* screen = m_pGame->GetTouchScreen())
        screen->ClearMultiTouchMap(0);
}

// The host and the other device release the pause through separate calls, so each device clears
// only its own side's pause. A pause set by the other side is not touched from here.
void CGameMenuHost::ReleaseMultiplayerPause() {
    CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    if (!mp)
        return;
    if (mp->m_bParent)
        mp->SetPauseByParent(0);
    else
        mp->SetPauseByChild(0);
}

bool CGameMenuHost::IsMultiplayerTeamLeader() {
    // Every device leads its team in client-server mode.
    CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    // Mode 3 settles the answer before the leader is looked up. In the other modes this device
    // leads only if the leader's id equals its own m_iAID. Without a manager nobody leads.
    return mp && (CGameNetwork::m_iNetworkMode == 3 || mp->GetTeamLeader(CTRL_TEAM_GAMEPLAY()) == mp->m_iAID);
}

int CGameMenuHost::GetMultiplayerPlayerNumber() {
    CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    // The -1 passed in asks for this device's own player; the -1 returned means there is no
    // manager.
    return mp ? mp->GetPlayerNumberByAID(-1) : -1;
}

void CGameMenuHost::SetResumeSavedMatch(bool resume) {
    m_pGame->m_bResumeMatch = resume;
    // The saved mark is dropped whether or not the match is resumed, so one answer from the user
    // settles it.
    m_pGame->m_bMatchSaved = false;
}

void CGameMenuHost::EndTutorialMatch() {
    // Kind 0 is the normal match, as in ClearMatchModeFlags, so the next match does not start as a
    // tutorial again.
    m_pGame->m_specialMatchKind = 0;
    if (CTouchScreen* screen = m_pGame->GetTouchScreen())
        screen->m_padMode = 1;
}

// Values go in here one at a time; IsHiddenSequenceComplete then asks whether a given sequence has
// been entered.
void CGameMenuHost::FeedHiddenSequence(unsigned short value) { CheatInput(value); }

bool CGameMenuHost::IsHiddenSequenceComplete(int n) {
    // The range is tested before the cast, so only 0 to CHEAT_CODE_COUNT - 1 reaches TestCheat and
    // any other number counts as not complete.
    return n >= 0 && n < CHEAT_CODE_COUNT && TestCheat(static_cast<CheatCode>(n));
}

int CGameMenuHost::GetLoadingProgress() {
    auto* match = dynamic_cast<CGSMatchPlaying*>(m_pGame->GetCurrenState());
    // Progress exists only in the match-playing state; in any other state it reads 0.
    return match ? match->LoadingProgress() : 0;
}

int CGameMenuHost::GetControlScheme() {
    const CTouchScreen* screen = m_pGame->GetTouchScreen();
    // Only pad mode 1 gives 1; any other mode, or no touch screen, gives 0.
    return screen && screen->m_padMode == 1 ? 1 : 0;
}

// The match's loading waits in the manager's loading state until the other device has loaded.
bool CGameMenuHost::IsMultiplayerLoadWaiting() {
    CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    return mp && mp->IsCurrentMPState(MPM3_LOADING);
}

// An unknown flag reads as false. A new flag needs a case here and in SetDebugFlag, otherwise it
// can be set and not read, or the reverse.
bool CGameMenuHost::GetDebugFlag(int flag) {
    switch (flag) {
    case kDebugPlayerSpeed:
        return m_pGame->m_bPlayerSpeedDebug;
    case kDebugShowFps:
        return m_pGame->m_bShowFps;
    case kDebugShowInterface:
        return g_bShowInterface != 0;
    case kDebugPVCheat:
        return m_pGame->m_bPVCheat;
    default:
        return false;
    }
}

void CGameMenuHost::SetDebugFlag(int flag, bool on) {
    switch (flag) {
    case kDebugPlayerSpeed:
        m_pGame->m_bPlayerSpeedDebug = on;
        break;
    case kDebugShowFps:
        m_pGame->m_bShowFps = on;
        break;
    case kDebugShowInterface:
        // This switch is a global number and not a field of the game, hence the change to 1 or 0
        // here and the comparison with 0 when reading.
        g_bShowInterface = on ? 1 : 0;
        break;
    case kDebugPVCheat:
        m_pGame->m_bPVCheat = on;
        break;
    default:
        break;
    }
}

void CGameMenuHost::SetMatchOptions(int timeType, int difficulty) {
    m_pGame->m_timeType = timeType;
    m_pGame->m_difficulty = difficulty;
}

int CGameMenuHost::GetMatchPlayerSwitch() { return m_pGame->GetMatchPlayerSwitch(); }

void CGameMenuHost::SetMatchPlayerSwitch(int v) { m_pGame->SetMatchPlayerSwitch(v); }

void CGameMenuHost::SetNewsEnabled(bool on) { m_pGame->m_bNewsFeed = on; }

void CGameMenuHost::RequestNews(int language) {
    m_pGame->GetNewsFeed()->Request(language);
}

IMenuHost::ControlOptions CGameMenuHost::GetControlOptions() {
    // Without a touch screen the caller gets the struct as it is constructed. With one, any pad
    // mode other than 0 is reported as scheme 1.
    ControlOptions c;
    if (CTouchScreen* screen = m_pGame->GetTouchScreen()) {
        c.scheme = screen->m_padMode == 0 ? 0 : 1;
        c.tilt = screen->m_bTiltSteering;
        c.largePad = screen->m_bLargePad;
    }
    return c;
}

// The control value is derived from both options: scheme 0 with tilt gives 15, while scheme 1 with
// tilt gives 1. The tilt choice itself is stored in either case, so GetControlOptions still
// reports it and it takes effect again when scheme 0 is set with it.
void CGameMenuHost::SetControlOptions(const ControlOptions& c) {
    CTouchScreen* screen = m_pGame->GetTouchScreen();
    if (!screen)
        return;
    screen->m_padMode = c.scheme == 0 ? 0 : 1;
    screen->m_bTiltSteering = c.tilt;
    screen->m_bLargePad = c.largePad;
    // Tilt steers only in the fixed-pad scheme.
    screen->m_controlValue = c.scheme == 0 && c.tilt ? 15 : 1;
}

bool CGameMenuHost::GetCutScenes() { return m_pGame->m_bCutScenes; }

void CGameMenuHost::SetCutScenes(bool on) { m_pGame->m_bCutScenes = on; }

bool CGameMenuHost::IsCareerPlayerMatch() {
    CAIManager* ai = m_pGame->GetAIManager();
    CDevice* device = ai ? ai->GetDevice() : nullptr;
    // The state is checked as well as the device, so an AI manager that exists outside a match
    // does not count. Only career status 1 qualifies.
    return GetGameState() == CGameState::GameStateMatchPlaying && device && device->GetCareerStatus() == 1;
}

void CGameMenuHost::SetMatchCameraMode(int mode) {
    // Only the running match's camera is changed. In any other state the call is ignored and the
    // mode is not remembered for later.
    if (GetGameState() != CGameState::GameStateMatchPlaying)
        return;
    if (CZQCamera* camera = m_pGame->GetZQCamera())
        camera->SetCameraPlayMode(mode);
}

void CGameMenuHost::SetSprintButton(int on) {
    // A reference into the shared table, so the assignment changes the variable itself and not a
    // copy.
    Var& button = VarsManager::m_Vars[VAR_ACCEL_TEST_BUTTON];
    // The value is held within the variable's own limits: with limits of 0 and 1, a request for 5
    // would store 1.
    button.value = ClampToRange(on, button.min, button.max);
}

void CGameMenuHost::InitializeSound(bool loadPack) { m_pGame->SoundInitialize(loadPack); }

void CGameMenuHost::SetGameMusicWanted(bool wanted) { m_pGame->m_bGameMusicWanted = wanted; }
