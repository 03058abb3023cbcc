// The game object's small services: options, key queries over the main key pad, the key mapping,
// the touch-region lookup of the match screens, and the back, menu and in-game-menu keys.
#include "app/Game.h"

#include "app/Global.h"
#include "core/PlatformServices.h"
#include "app/input/Keypad.h"
#include "app/input/Touchpad.h"
#include "audio/SoundManager.h"
#include "engine/display/DisplayGlobals.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "menus/Menu.h"
#include "menus/MenuFactory.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "present/MatchPlayingState.h"

#include <cstring>

namespace {
// The eight keys around 5 of a telephone keypad clockwise from 1, then 5, 0, 10 and 11; the
// further rows turn the ring by two, four and six places. Only row 0 is used.
const int knDefaultKeyMappings[4][12] = {
    {1, 2, 3, 6, 9, 8, 7, 4, 5, 0, 10, 11},
    {3, 6, 9, 8, 7, 4, 1, 2, 5, 0, 10, 11},
    {9, 8, 7, 4, 1, 2, 3, 6, 5, 0, 10, 11},
    {7, 4, 1, 2, 3, 6, 9, 8, 5, 0, 10, 11},
};

constexpr int kMenuMain = 0;
constexpr int kGameOptionsMenuStatistics = 26;
constexpr int kMatchKindTraining1 = 7;
constexpr int kMatchKindTraining2 = 8;
// Region ids that answer only when the pointer is lifted over them.
constexpr int kLiftOnlyIds[] = {0, 2, 8, 9, 10};

CKeypad* MainKeypad() {
    CGame* game = GameApp();
    return game ? game->GetKeypad() : nullptr;
}

void LogBack(const char* text) { appDebugLog("GAME>>>>>>", text); }
} // namespace

void CGame::SetMatchPlayerSwitch(int v) { m_playerSwitch = v > 1 ? 0 : v; }

int CGame::IsKeyHold(unsigned mask) {
    CKeypad* pad = MainKeypad();
    return pad && (mask & pad->Held()) ? 1 : 0;
}

int CGame::IsKeyPressed(unsigned mask) {
    CKeypad* pad = MainKeypad();
    return pad && (mask & pad->Pressed()) ? 1 : 0;
}

int CGame::IsKeyReleased(unsigned mask) {
    CKeypad* pad = MainKeypad();
    return pad && (mask & pad->Released()) ? 1 : 0;
}

int CGame::IsAnyKeyPressed() { return IsKeyPressed(0xFFFFF); }

void CGame::ClearKeyPress() {
    if (CKeypad* pad = MainKeypad())
        pad->ClearPressAndHold();
}

void CGame::DefaultKeyMapping() {
    memcpy(m_defaultKeyMapping, knDefaultKeyMappings[0], sizeof(m_defaultKeyMapping));
    for (int& key : m_customKeyMapping)
        key = -1;
    m_pCurKeyMapping = m_defaultKeyMapping;
}

void CGame::SetKeyMapping(bool useDefault, const int* keys) {
    if (useDefault || !keys) {
        m_pCurKeyMapping = m_defaultKeyMapping;
        return;
    }
    memcpy(m_customKeyMapping, keys, sizeof(m_customKeyMapping));
    m_pCurKeyMapping = m_customKeyMapping;
}

int CGame::GetTouchListSlot() const {
    switch (m_currentStateId) {
    case CGameState::GameStateLanguage:
        return 136;
    case CGameState::GameStateSound:
        return 137;
    case CGameState::GameStateMatchPlaying:
        if (m_pGameState && m_pGameState->m_phase != CGameState::PhasePaused) {
            bool replay = m_pAIManager && m_pAIManager->IsInReplay();
            if (m_specialMatchKind == kMatchKindTraining1 || m_specialMatchKind == kMatchKindTraining2) {
                bool training = m_pAIManager && m_pAIManager->GetDevice() && m_pAIManager->GetDevice()->IsFirstMatchTraining();
                return training && replay ? 138 : 140;
            }
            return replay ? 138 : 139;
        }
        break;
    default:
        break;
    }
    return m_pMenuFactory ? m_pMenuFactory->m_currentMenu : kMenuMain;
}

TouchList CGame::GetTouchList(int which) const {
    return m_pMenuFactory ? m_pMenuFactory->GetTouchList(GetTouchListSlot(), which) : TouchList{};
}

int CGame::UpdateReplayTouchpad(int which) {
    if (!m_pTouchpad || (!m_pTouchpad->IsPressed() && !m_pTouchpad->WasPressed()))
        return -1;
    int x = m_pTouchpad->m_x, y = m_pTouchpad->m_y;
    int p = g_screenAngle == 270 ? x : 320 - x;
    int q = g_screenAngle == 270 ? 480 - y : y;
    bool lifted = m_pTouchpad->WasPressed() && !m_pTouchpad->IsPressed();
    return FindTouchedRegion(GetTouchList(which), q, p, lifted);
}

int CGame::FindTouchedRegion(const TouchList& list, int x, int y, bool lifted) {
    if (!list.regions)
        return -1;
    for (int i = list.count - 1; i >= 0; --i) {
        const TouchRegion& r = list.regions[i];
        if (x < r.x || x >= r.x + r.width || y < r.y || y >= r.y + r.height)
            continue;
        bool liftOnly = false;
        for (int id : kLiftOnlyIds)
            liftOnly = liftOnly || r.id == id;
        if (!liftOnly || lifted)
            return r.id;
    }
    return -1;
}

// A running match is paused as the back key wants it: through the multiplayer manager when one
// exists, else at once.
void CGame::PauseRunningMatch() {
    auto* match = dynamic_cast<IMatchPlayingState*>(m_pGameState.get());
    if (!match || !match->CanPauseBeShown())
        return;
    CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    if (!mp) {
        match->DoPause();
        return;
    }
    // A pause already asked for runs its count-down; asking again would only start it over.
    if (match->IsPauseCountDownRunning())
        return;
    // Either device's pause comes after a count-down both show; the device that asked knows it is its
    // own, so that the joining device can ask again at its end should its request have been lost.
    match->BeginPauseCountDown();
    match->SetPauseId(mp->m_iAID);
    if (mp->m_bParent)
        mp->SendPauseMessage(mp->m_iAID, 2);
    else
        mp->SendPauseReq(false);
}

void CGame::handleBack() {
    if (isballScreen)
        return;
    ishandleBack = true;
    LogBack("void CGame::handleBack() begin");
    int menu = m_pMenuFactory ? m_pMenuFactory->m_currentMenu : -1;
    switch (m_currentStateId) {
    case CGameState::GameStateMatchPlaying:
        if (!m_pGameState)
            break;
        // The statistics page between the periods is not gone back from. It stays the factory's menu once
        // the next period runs, so only its page shown over the paused match is meant here: in the running
        // period the back key pauses (or leaves the highlights) as ever.
        if (m_pGameState->m_phase == CGameState::PhasePaused) {
            if (menu == kGameOptionsMenuStatistics)
                break;
            if (m_pMenuFactory)
                m_pMenuFactory->BackMenu();
        } else if (m_pGameState->m_phase == CGameState::PhaseRunning) {
            auto* match = dynamic_cast<IMatchPlayingState*>(m_pGameState.get());
            if (!match || !match->TakeBackKey())
                PauseRunningMatch();
        }
        break;
    case CGameState::GameStateMenu:
        if (m_pMenuFactory && (menu != kMenuMain || m_pMenuFactory->m_bMainMenuBack))
            m_pMenuFactory->BackMenu();
        break;
    case CGameState::GameStateTrevanikLive:
        SetGameState(CGameState::GameStateMenu);
        if (m_pMenuFactory)
            m_pMenuFactory->ChangeMenu(kMenuMain, 0, 0, 10);
        break;
    default:
        break;
    }
    LogBack("void CGame::handleBack() end");
    ishandleBack = false;
}

void CGame::handleIGM() {
    if (m_currentStateId != CGameState::GameStateMatchPlaying || !m_pGameState ||
        m_pGameState->m_phase != CGameState::PhaseRunning)
        return;
    auto* match = dynamic_cast<IMatchPlayingState*>(m_pGameState.get());
    if (match && match->CanPauseBeShown())
        match->DoPause();
}

void CGame::handleMenu() {
    if (m_currentStateId != CGameState::GameStateMatchPlaying || !m_pGameState)
        return;
    if (m_pGameState->m_phase == CGameState::PhasePaused) {
        if (m_pMenuFactory && m_pMenuFactory->m_currentMenu == 1)
            m_pMenuFactory->BackMenu();
    } else if (m_pGameState->m_phase == CGameState::PhaseRunning) {
        PauseRunningMatch();
    }
}

void CGame::MPPause() {
    CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    auto* match = dynamic_cast<IMatchPlayingState*>(m_pGameState.get());
    if (m_currentStateId != CGameState::GameStateMatchPlaying || !mp || !match || !match->CanPauseBeShown())
        return;
    mp->OnDisconnected(0);
    mp->OnDisconnected(1);
}

void CGame::EnterPhoneEvent() {
    m_bInPhoneEvent = true;
    if (m_pSoundManager)
        m_pSoundManager->Pause(GetCurMTime());
    if (m_pMenuFactory)
        m_pMenuFactory->m_bRedrawAll = true;
}

void CGame::ExitPhoneEvent() {
    m_bInPhoneEvent = false;
    if (!m_bInPhoneEvent2 && m_pSoundManager)
        m_pSoundManager->Resume(GetCurMTime());
    if (m_pMenuFactory)
        m_pMenuFactory->m_bRedrawAll = true;
}
