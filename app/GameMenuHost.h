// The game's side of the menus: states, language, fonts, the 2-D context, the touch pad and screen,
// the news feed and the multiplayer manager. CGame installs one and hands it to the menu factory.
#pragma once

#include "audio/MediaPlayer.h"
#include "menus/MenuHost.h"

// Connects the menu code to the running game: menus see only the IMenuHost interface, and this
// class answers it on behalf of one CGame. Calls arrive through that interface, and the stored
// game pointer is the way from here to the game's objects. The one service kept inside the host
// itself is the media player, which is returned directly. CGame is only forward declared because
// this header holds a pointer to it and needs none of its members.
class CGame;

// Each service method is marked override, so a signature changed here must change in IMenuHost
// too, or the build stops.
class CGameMenuHost : public IMenuHost {
public:
    // Stores the pointer without checking or using it, so a host can be made while the game is
    // still being constructed.
    explicit CGameMenuHost(CGame* game) : m_pGame(game) {}

    int GetGameState() override;
    int GetPreviousGameState() override;
    void SetGameState(int id) override;
    int GetStatePhase() override;
    int GetLanguageIndex() override;
    CFont* GetFont(int n) override;
    CGraphics* GetGraphics() override;
    CSoundManager* GetSoundManager() override;
    int GetFpsModify() override;
    void SetFpsModify(int fps) override;
    int Random(int a, int b) override;
    int GetOrientationFlag() override;
    int GetDisplayMode() override;
    int GetAspectRatio() override;
    void SetupMenuCamera() override;
    void GetTouchpad(int* x, int* y, bool* down, bool* wasDown) override;
    void ClearTouchScreen() override;
    bool IsNewsEnabled() override;
    bool IsNewsBusy() override;
    int GetNewsCount() override;
    void PollNews() override;
    const zq_item* GetNewsItem(int index) override;
    bool HasMultiplayer() override;
    bool IsMultiplayerParent() override;
    void SetLanguageIndex(int language) override;
    bool IsFromInterrupt() override;
    void SetNextMatchType(int type) override;
    void ClearMatchModeFlags() override;
    bool IsHistoryChallenge() override;
    void SetHistoryChallengeMode(bool on) override;
    void SetHistoryChallengeIndex(int index) override;
    int GetNewTeamsFlag() override;
    void SetNewTeamsFlag(int flag) override;
    bool InstallDatabase(const char* data, int length) override;
    void GetMatchOptions(int* timeType, int* difficulty) override;
    // No local network object exists yet: only the mode is reset.
    void EndNetworkGame() override;
    void RestartNetworkGame() override;
    int GetNetworkMode() override;
    CAIManager* GetAIManager() override;
    CMyAchievement* GetMyAchievement() override;
    GlRenderer* GetRenderer() override;
    IMatchPlayingState* GetMatchPlayingState() override;
    int GetNextMatchType() override;
    bool IsPenaltyShootOutGame() override;
    // The taker the team manager keeps for the set piece being prepared.
    bool GetSetPieceTaker(bool* userDriven, int* team, int* number) override;
    int GetHistoryChallengeIndex() override;
    int GetSavedReplayCount() override;
    CReplaySave* GetReplaySave() override;
    // No size comes with the buffer, so both sides must agree beforehand on how many bytes a slot
    // has.
    bool FillMatchReplay(unsigned char* slot) override;
    bool WatchSavedReplay(int slot) override;
    int GetMultiplayerStateId() override;
    bool IsMultiplayerResultArrived() override;
    bool SetMultiplayerResultReady() override;
    bool AskMultiplayerRematch() override;
    void ResetTiltReference() override;
    void ClearMultiTouchMap() override;
    void ReleaseMultiplayerPause() override;
    bool IsMultiplayerTeamLeader() override;
    int GetMultiplayerPlayerNumber() override;
    void SetResumeSavedMatch(bool resume) override;
    void EndTutorialMatch() override;
    void SetSelectedTeams(int home, int away) override;
    void SetPenaltyShootOut(bool on) override;
    void FeedHiddenSequence(unsigned short value) override;
    bool IsHiddenSequenceComplete(int n) override;
    void SetMatchSetupFlag(bool on) override;
    void SetOneCoachFlag(bool on) override;
    int GetLoadingProgress() override;
    int GetControlScheme() override;
    bool IsMultiplayerLoadWaiting() override;
    bool GetDebugFlag(int flag) override;
    void SetDebugFlag(int flag, bool on) override;
    // Both values are passed together: to change one, read the pair with GetMatchOptions and hand
    // the other back as it was.
    void SetMatchOptions(int timeType, int difficulty) override;
    int GetMatchPlayerSwitch() override;
    void SetMatchPlayerSwitch(int v) override;
    void SetNewsEnabled(bool on) override;
    void RequestNews(int language) override;
    // Returned by value, so editing the result touches only the caller's copy until it is passed
    // to SetControlOptions.
    ControlOptions GetControlOptions() override;
    void SetControlOptions(const ControlOptions& c) override;
    bool GetCutScenes() override;
    void SetCutScenes(bool on) override;
    bool IsCareerPlayerMatch() override;
    void SetMatchCameraMode(int mode) override;
    void SetSprintButton(int on) override;
    void InitializeSound(bool loadPack) override;
    // This platform's player: no library.
    IMediaPlayer* GetMediaPlayer() override { return &m_mediaPlayer; }
    void SetGameMusicWanted(bool wanted) override;

private:
    // Not owned: nothing here deletes it, and the game must outlive its host.
    CGame* m_pGame;
    // Held by value, so the pointer GetMediaPlayer returns is good only while this host lives and
    // must not be deleted by callers.
    CNoMediaPlayer m_mediaPlayer;
};
