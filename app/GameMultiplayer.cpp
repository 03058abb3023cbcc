// The game object's multiplayer hooks: creating and closing the manager, the flags its notifications
// set, and the checks at the start of every update that turn them into state and menu changes.
#include "app/GameMultiplayer.h"

#include "app/input/Keypad.h"
#include "app/input/TouchScreen.h"
#include "app/input/Touchpad.h"
#include "audio/SoundManager.h"
#include "data/Tournament.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "menus/Menu.h"
#include "menus/MenuFactory.h"
#include "present/AnimationManager.h"
#include "present/MatchPlayingState.h"

namespace {

// Turns multiplayer events into state and menu changes in two steps. The OnMPM3Msg handlers only
// record what happened in flags and a count-down on the game, and the Check methods later read and
// clear them, so no state or menu changes inside those notifications. Pause and ResumeMP act
// directly, on the manager as well as on the match. The remaining methods belong to the game's
// manager subclass and answer its requests from the game's sound, input, match, scene and menu
// objects, mostly with a fallback for when such an object does not exist.
constexpr int kMultiplayerErrorMenu = 47;
constexpr int kMenuPlayerList = 46;
constexpr int kMenuTeamSelection = 48;
// Frames a non-leading device may be gone during set-up before anything more is decided.
constexpr int kDepartureFrames = 300;

// Without a menu factory the request is dropped, while a state change the caller made before it
// still stands.
void ChangeMenu(CGame& game, int menu) {
    if (game.GetMenuFactory())
        game.GetMenuFactory()->ChangeMenu(menu, 0, 0, 10);
}

// Shows the multiplayer error menu: in the menus at once (unless already showing and reenter is
// false), from a match through the menu state.
void ShowMultiplayerError(CGame& game, bool reenter) {
    // Other states show nothing, and both callers clear their flag either way, so the error does
    // not come up later.
    switch (game.GetCurrenGameState()) {
    case CGameState::GameStateMenu:
        // The missing-factory test comes first to protect the read of m_currentMenu; ChangeMenu
        // then does nothing.
        if (reenter || !game.GetMenuFactory() || game.GetMenuFactory()->m_currentMenu != kMultiplayerErrorMenu)
            ChangeMenu(game, kMultiplayerErrorMenu);
        break;
    case CGameState::GameStateMatchPlaying:
        game.SetGameState(CGameState::GameStateMenu);
        ChangeMenu(game, kMultiplayerErrorMenu);
        break;
    default:
        break;
    }
}

// Whether the running match may show its pause now; the match-playing state decides.
bool MatchMayShowPause(const CGame& game) {
    // The cast gives null for any state that is not a match, and for no state at all, so both
    // answer false.
    auto* match = dynamic_cast<IMatchPlayingState*>(game.GetCurrenState());
    return match && match->CanPauseBeShown();
}

} // namespace

// The manager goes first because its destructor still calls Release with the game's hooks in
// place; a flag set by such a notification is wiped by the lines below.
void CGame::EndMultiPlayerGame() {
    m_pMultiPlayerManager.reset();
    m_bMPRestartRequested = false;
    m_bMPDeviceLeft = false;
    m_bMPHostLost = false;
    m_bMPBackToErrorMenu = false;
    m_iMPDepartureCountdown = 0;
}

void CGame::InitializeMultiPlayerManager() {
    // Removes an earlier session before the new manager is built, so two never exist together and
    // no old flag reaches the new session.
    EndMultiPlayerGame();
    m_pMultiPlayerManager = std::make_unique<CMyMultiPlayerManager3>(this);
    // The AI manager is only lent here; the game keeps ownership.
    m_pMultiPlayerManager->SetupAIManager(m_pAIManager.get());
}

CMultiPlayerManager3* CGame::GetMultiPlayerManager() const { return m_pMultiPlayerManager.get(); }

void CGame::CloseAllConnections() {
    if (!m_pMultiPlayerManager)
        return;
    m_pMultiPlayerManager.reset();
    m_bMPHostLost = true;
}

void CGame::OnMPM3Msg_RestartMatch() { m_bMPRestartRequested = true; }

// Ignored once the manager is gone, which includes its own destruction: reset empties the pointer
// before it deletes the object.
void CGame::OnMPM3Msg_ParentDisconnect() {
    if (m_pMultiPlayerManager)
        m_bMPHostLost = true;
}

void CGame::OnMPM3Msg_ChildDisconnect(unsigned short id) {
    CMultiPlayerManager3* manager = m_pMultiPlayerManager.get();
    if (!manager)
        return;
    const int state = manager->m_eState;
    // These range tests depend on the numeric order of the MPM3 states: side selection, then
    // loading, then the match.
    if (state <= MPM3_SELECT_SIDE) {
        // Before the teams are chosen a departure changes nothing.
        m_bMPDeviceLeft = false;
        m_iMPDepartureCountdown = 0;
        m_bMPBackToErrorMenu = false;
    } else if (state <= MPM3_LOADING) {
        // Either team's leader counts. Without one the set-up ends in the error menu; for another
        // device it goes on and the count-down starts at 300.
        const bool leader = id == manager->GetTeamLeader(0) || id == manager->GetTeamLeader(1);
        m_iMPDepartureCountdown = leader ? 0 : kDepartureFrames;
        m_bMPBackToErrorMenu = leader;
        m_bMPDeviceLeft = false;
        // Overrides the choice above: if another device leaves and one valid player remains, the
        // 300 just set becomes 0 and the error menu is due after all.
        if (manager->GetValidPlayerCount() < 2) {
            m_iMPDepartureCountdown = 0;
            m_bMPBackToErrorMenu = true;
        }
    } else {
        // In the match: it goes on only while two players remain.
        m_iMPDepartureCountdown = 0;
        const bool alone = manager->GetValidPlayerCount() < 2;
        // Exactly one of the two flags is set: with two players left the departure is only
        // reported, with one the error menu follows.
        m_bMPDeviceLeft = !alone;
        m_bMPBackToErrorMenu = alone;
    }
}

void CGame::CheckRestartMatch() {
    if (m_bMPRestartRequested && m_pMultiPlayerManager) {
        int menu;
        // Mode 3 returns to choosing teams and keeps the player info; other modes go back to the
        // player list and reset it.
        if (CGameNetwork::m_iNetworkMode == 3) {
            m_pMultiPlayerManager->EnterMPState(MPM3_SELECT_TEAM, 0, 0, 0);
            menu = kMenuTeamSelection;
        } else {
            m_pMultiPlayerManager->EnterMPState(MPM3_SELECT_SIDE, 0, 0, 0);
            m_pMultiPlayerManager->ResetPlayerInfoWhenRestartMatch();
            menu = kMenuPlayerList;
        }
        SetGameState(CGameState::GameStateMenu);
        ChangeMenu(*this, menu);
    }
    // Cleared even if nothing was done, so a request that finds no manager is dropped instead of
    // restarting a later session.
    m_bMPRestartRequested = false;
}

void CGame::CheckChildDisconnect() {
    // Counts one step per call and stops at 0, so 300 runs out after 300 calls.
    if (m_iMPDepartureCountdown > 0)
        --m_iMPDepartureCountdown;
    // A departure reported during the match is therefore visible only until the next check.
    m_bMPDeviceLeft = false;
    if (m_bMPBackToErrorMenu) {
        // An error menu already on screen is left as it is, unlike in CheckIfLostParent, which
        // opens it again.
        ShowMultiplayerError(*this, false);
        m_bMPBackToErrorMenu = false;
    }
}

void CGame::CheckIfLostParent() {
    if (!m_pMultiPlayerManager || !m_bMPHostLost)
        return;
    // Cleared before the menu is opened, so one loss is shown once.
    m_bMPHostLost = false;
    ShowMultiplayerError(*this, true);
}

void CGame::Pause(bool closeConnections) {
    // Only a multiplayer match reacts: the other device is told at once.
    if (m_currentStateId == CGameState::GameStateMatchPlaying && m_pMultiPlayerManager && MatchMayShowPause(*this)) {
        if (m_pMultiPlayerManager->m_bParent)
            m_pMultiPlayerManager->SetPauseByParent(1);
        else
            m_pMultiPlayerManager->SetPauseByChild(1);
        m_pMultiPlayerManager->UpdateMPManager(GetTickTimeOffset());
    }
    // Must stay last: closing destroys the manager through which the pause above is sent.
    if (closeConnections)
        CloseAllConnections();
}

void CGame::ResumeMP() {
    // Done before the early returns below, so this device's pause mark is lifted even when the
    // local match is not resumed here.
    if (m_pMultiPlayerManager) {
        if (m_pMultiPlayerManager->m_bParent)
            m_pMultiPlayerManager->SetPauseByParent(0);
        else
            m_pMultiPlayerManager->SetPauseByChild(0);
    }
    // The pause menu asked for its own resume path.
    if (m_bSkipResume) {
        // Good for one call only; the next ResumeMP takes the full path again.
        m_bSkipResume = false;
        return;
    }
    // Only a paused state is resumed, so a repeated call does not restart the sound or reset the
    // tilt during play.
    if (!m_pGameState || m_pGameState->m_phase != CGameState::PhasePaused)
        return;
    m_pGameState->m_phase = CGameState::PhaseRunning;
    if (auto* match = dynamic_cast<IMatchPlayingState*>(m_pGameState.get()))
        match->CancelPauseCountDown();
    if (m_pAIManager)
        m_pAIManager->SetPaused(0, 0);
    if (m_pSoundManager)
        m_pSoundManager->Resume(0);
    // The tilt measured before the pause is no reference for the hands holding the device now.
    if (m_pTouchScreen)
        m_pTouchScreen->ResetAsCurAccValue();
}

// ---------------------------------------------------------------------------------------------
// The game's services as the manager asks for them.

namespace {

// Tests the type of the state and not its phase, so a paused match still counts as running for the
// hooks below.
IMatchPlayingState* RunningMatch(const CGame& game) { return dynamic_cast<IMatchPlayingState*>(game.GetCurrenState()); }

} // namespace

void CGame::CMyMultiPlayerManager3::ReturnToMenuState() { m_pGame->SetGameState(CGameState::GameStateMenu); }

void CGame::CMyMultiPlayerManager3::ShowErrorMenu(int code) {
    // The error screen reads its reason from the mode word.
    if (m_pGame->GetMenuFactory())
        m_pGame->GetMenuFactory()->m_nMode = code;
    // The code is stored before the menu changes, so it is in place when the menu opens. The game
    // state is left alone here.
    ChangeMenu(*m_pGame, kMultiplayerErrorMenu);
}

CKeypad* CGame::GetRemoteKeypadOfUser(int id) const {
    // In mode 3 user 0 gets pad 1 and user 2 gets pad 3; in other modes user 1 gets pad 1 and any
    // other id pad 0.
    return GetRemoteKeypad(CGameNetwork::m_iNetworkMode == 3 ? id + 1 : (id == 1 ? 1 : 0));
}

void CGame::CMyMultiPlayerManager3::UpdateRemoteKeypad(int index, unsigned mask) {
    if (CKeypad* keypad = m_pGame->GetRemoteKeypadOfUser(index))
        keypad->UpdateKeyStatusRemote(mask);
}

// Like the other sound hooks, does nothing when the game has no sound manager.
void CGame::CMyMultiPlayerManager3::StopMusic() {
    if (CSoundManager* sound = m_pGame->GetSoundManager())
        sound->StopBGM();
}

void CGame::CMyMultiPlayerManager3::StopBankSound(int bank) {
    if (CSoundManager* sound = m_pGame->GetSoundManager())
        sound->StopBankSound(bank);
}

void CGame::CMyMultiPlayerManager3::ResumeSound() {
    if (CSoundManager* sound = m_pGame->GetSoundManager())
        sound->Resume(0);
}

int CGame::CMyMultiPlayerManager3::GetCurrentStream() {
    const CSoundManager* sound = m_pGame->GetSoundManager();
    // Without a sound manager the answer is -1, not stream 0.
    return sound ? sound->m_currentStream : -1;
}

void CGame::CMyMultiPlayerManager3::PlayStream(int stream) {
    if (CSoundManager* sound = m_pGame->GetSoundManager())
        sound->PlayStream(stream);
}

bool CGame::CMyMultiPlayerManager3::MatchRuns() { return RunningMatch(*m_pGame) != nullptr; }

void CGame::CMyMultiPlayerManager3::MatchDoPause() {
    if (IMatchPlayingState* match = RunningMatch(*m_pGame))
        match->DoPause();
}

void CGame::CMyMultiPlayerManager3::MatchBeginPauseCountDown(int resumer) {
    if (IMatchPlayingState* match = RunningMatch(*m_pGame)) {
        match->SetPauseId(resumer);
        match->BeginPauseCountDown();
    }
}

bool CGame::CMyMultiPlayerManager3::MatchCountDownRuns() {
    IMatchPlayingState* match = RunningMatch(*m_pGame);
    // Outside a match this is false, so callers need not ask MatchRuns first.
    return match && match->IsPauseCountDownRunning();
}

void CGame::CMyMultiPlayerManager3::MatchCancelPauseCountDown() {
    if (IMatchPlayingState* match = RunningMatch(*m_pGame))
        match->CancelPauseCountDown();
}

bool CGame::CMyMultiPlayerManager3::MatchShowsPause() {
    IMatchPlayingState* match = RunningMatch(*m_pGame);
    return match && match->IsShowingPause();
}

namespace {

// The running match's scene; null outside a match or without a drawn scene.
CAnimationManager* RunningScene(const CGame& game) {
    CAIManager* ai = game.GetAIManager();
    if (!RunningMatch(game) || !ai)
        return nullptr;
    // The cast also covers a scene that is null or of another type; both give null.
    return dynamic_cast<CAnimationManager*>(ai->Services().scene);
}

} // namespace

const _ReplayInfo_OneFrame* CGame::CMyMultiPlayerManager3::GetSceneFrame() {
    const CAnimationManager* scene = RunningScene(*m_pGame);
    // Points at the scene's own frame, not a copy, so it should be used at once and not kept.
    return scene ? &scene->NewestFrame() : nullptr;
}

void CGame::CMyMultiPlayerManager3::ApplyRemoteScene(const _ReplayInfo_Remote& remote) {
    if (CAnimationManager* scene = RunningScene(*m_pGame))
        scene->RecoverRemoteInfo_OneFrame(remote);
}

unsigned CGame::CMyMultiPlayerManager3::TakeClientSounds() {
    CSoundManager* sound = m_pGame->GetSoundManager();
    // Without a sound manager the word has all 32 bits set, not 0.
    return sound ? sound->GetCurrnetSound() : 0xFFFFFFFFu;
}

void CGame::CMyMultiPlayerManager3::PlayClientSounds(unsigned word) {
    if (CSoundManager* sound = m_pGame->GetSoundManager())
        sound->PlaySoundForClient(word);
}

unsigned CGame::CMyMultiPlayerManager3::GetLocalKeyMask() {
    const CKeypad* keypad = m_pGame->GetKeypad();
    // Takes the keys held now, not just those newly pressed; without a key pad the mask is empty.
    return keypad ? keypad->Held() : 0;
}

bool CGame::CMyMultiPlayerManager3::TouchBegan() {
    const CTouchpad* pad = m_pGame->GetTouchpad();
    return pad && pad->IsNewPress();
}

NewMatchInfo& CGame::CMyMultiPlayerManager3::GetMatchSetUp() {
    CAIManager* ai = m_pGame->GetAIManager();
    CDevice* device = ai ? ai->GetDevice() : nullptr;
    // A reference must refer to something, so the base class's record serves until the match
    // device exists. Fetch it anew each time, since one taken earlier may refer to the other
    // record.
    return device ? device->GetNewMatchInfo() : CMultiPlayerManager3::GetMatchSetUp();
}

int CGame::CMyMultiPlayerManager3::GetDatabaseVersion() {
    const CTournament* tournament = m_pGame->GetTournament();
    return tournament ? tournament->GetDBVer() : CMultiPlayerManager3::GetDatabaseVersion();
}

void CGame::CMyMultiPlayerManager3::SetMenuFrameRate(int fps) {
    // The base class is told first and in any case; the menu below is updated only if there is a
    // factory with a current menu.
    CMultiPlayerManager3::SetMenuFrameRate(fps);
    CMenuFactory* factory = m_pGame->GetMenuFactory();
    if (CMenu* menu = factory ? factory->GetCurrentMenu() : nullptr)
        menu->SetFPSandRefreshCountDown(fps);
}
