// The game's own multiplayer manager: forwards the manager's restart, device-left and host-lost
// notifications to the game, and gives the manager the game's frame rate, key pads, sound, match
// and menus. Created by CGame::InitializeMultiPlayerManager; the game owns it.
#pragma once

#include "app/Game.h"
#include "multiplayer/MultiPlayerManager3.h"

class CGame::CMyMultiPlayerManager3 : public CMultiPlayerManager3 {
public:
    explicit CMyMultiPlayerManager3(CGame* game) : m_pGame(game) {}
    // Releases here, while the game's hooks below are still this object's.
    ~CMyMultiPlayerManager3() override { Release(); }

    void OnMsg_RestartMatch() override { m_pGame->OnMPM3Msg_RestartMatch(); }
    void OnMsg_ChildDisconnect(unsigned short id) override { m_pGame->OnMPM3Msg_ChildDisconnect(id); }
    void OnMsg_ParentDisconnect() override { m_pGame->OnMPM3Msg_ParentDisconnect(); }

    int GetFrameRate() override { return m_pGame->GetFpsModify(); }
    void SetFrameRate(int fps) override { m_pGame->SetFpsModify(fps); }
    bool IsMessageHandledThisFrame() override { return m_pGame->m_bMPDataHandledThisFrame; }
    void SetMessageHandledThisFrame(bool handled) override { m_pGame->m_bMPDataHandledThisFrame = handled; }
    bool HasGameState() override { return m_pGame->GetCurrenState() != nullptr; }
    void ReturnToMenuState() override;
    void ShowErrorMenu(int code) override;
    void UpdateRemoteKeypad(int index, unsigned mask) override;
    void StopMusic() override;
    void StopBankSound(int bank) override;
    void ResumeSound() override;
    int GetCurrentStream() override;
    void PlayStream(int stream) override;
    bool MatchRuns() override;
    void MatchDoPause() override;
    void MatchBeginPauseCountDown(int resumer) override;
    bool MatchCountDownRuns() override;
    void MatchCancelPauseCountDown() override;
    bool MatchShowsPause() override;
    // The running match's scene: the frame its last capture step took; placing the host's scene.
    const _ReplayInfo_OneFrame* GetSceneFrame() override;
    void ApplyRemoteScene(const _ReplayInfo_Remote& scene) override;
    unsigned TakeClientSounds() override;
    void PlayClientSounds(unsigned word) override;
    unsigned GetLocalKeyMask() override;
    bool TouchBegan() override;
    int GetMeasuredFrameRate() override { return m_pGame->GetMeasuredFps(); }
    unsigned GetClockMs() override { return static_cast<unsigned>(CGame::GetCurMTime()); }
    // The states before a match: the match device's set-up, the database's version, the current
    // menu's frame rate, and whether the game is in its menus.
    NewMatchInfo& GetMatchSetUp() override;
    int GetDatabaseVersion() override;
    void SetMenuFrameRate(int fps) override;
    bool InMenus() override { return m_pGame->GetCurrenGameState() == CGameState::GameStateMenu; }

    CGame* m_pGame; // back pointer, non-owning
};
