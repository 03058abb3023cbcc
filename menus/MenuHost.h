// What the menus ask of the game above them: states, language, fonts, the 2-D context, the touch
// pad and screen, the news feed and the multiplayer manager. The game object's side implements it.
#pragma once

class CAIManager;
class CReplaySave;
class CMyAchievement;
class CFont;
class CGraphics;
class CSoundManager;
class GlRenderer;
class IMatchPlayingState;
struct zq_item;
class IMediaPlayer;

class IMenuHost {
public:
    virtual ~IMenuHost() = default;

    // Game-state ids as CGameState numbers them (2 menus, 3 match, 13 trophy ...).
    virtual int GetGameState() = 0;
    virtual int GetPreviousGameState() = 0;
    // Requests a game state; it takes effect at the start of the next update.
    virtual void SetGameState(int id) = 0;
    // The state word of the current game state (2 while a match is paused); 0 without a state.
    virtual int GetStatePhase() = 0;

    // The language index (-1 before one is chosen) and font n of the six; null when missing.
    virtual int GetLanguageIndex() = 0;
    virtual CFont* GetFont(int n) = 0;
    // The game's 2-D context; null without a display.
    virtual CGraphics* GetGraphics() = 0;
    // The sound manager; null in a silent game.
    virtual CSoundManager* GetSoundManager() = 0;
    virtual int GetFpsModify() = 0;
    virtual void SetFpsModify(int fps) = 0;
    // A random number from a to b inclusive, from the game's random source.
    virtual int Random(int a, int b) = 0;
    // Display orientation flag (first word of the display) and display mode.
    virtual int GetOrientationFlag() = 0;
    virtual int GetDisplayMode() = 0;
    // The display's aspect ratio code: 1 for a 4:3 screen.
    virtual int GetAspectRatio() = 0;
    // Points the 3-D camera for the menus' backdrop: field of view 12.5 degrees, eye (0, 0.3, 1).
    virtual void SetupMenuCamera() = 0;

    // The touch pad: the pointer (portrait 320x480 space) and whether it is down now and was down
    // in the previous update.
    virtual void GetTouchpad(int* x, int* y, bool* down, bool* wasDown) = 0;
    // Clears the match controls of the touch screen.
    virtual void ClearTouchScreen() = 0;

    // The game's news flag (the player allowed the ticker's feed).
    virtual bool IsNewsEnabled() = 0;
    // The news feed: whether a fetch runs and how many items it holds.
    virtual bool IsNewsBusy() = 0;
    virtual int GetNewsCount() = 0;
    // Advances a running fetch; once a frame.
    virtual void PollNews() {}
    // Headline index of the feed, or null outside its items.
    virtual const zq_item* GetNewsItem(int) { return nullptr; }

    // Whether a local multiplayer game exists, and whether this machine leads it.
    virtual bool HasMultiplayer() = 0;
    virtual bool IsMultiplayerParent() = 0;

    // What the front-end screens ask besides; the defaults answer as a game without these parts.
    // Sets the game's language index (nothing saved; texts not loaded).
    virtual void SetLanguageIndex(int) {}
    // Whether the menus are being entered again after an interruption of the game.
    virtual bool IsFromInterrupt() { return false; }
    // The game's next-match type (0 a normal match).
    virtual void SetNextMatchType(int) {}
    // Clears the penalty-game and history-challenge flags of the game.
    virtual void ClearMatchModeFlags() {}
    virtual bool IsHistoryChallenge() { return false; }
    // The game's new-teams flag, which the tournament's unlock takes.
    virtual int GetNewTeamsFlag() { return 0; }
    virtual void SetNewTeamsFlag(int) {}
    // Replaces the team database with the pack of length bytes: written beside the working copy and
    // synced, checked, renamed over it; only then the packs are swapped and the database reloaded.
    // False, logged, when any step fails: the pack and database in use stay as they were.
    virtual bool InstallDatabase(const char* data, int length) {
        (void)data;
        (void)length;
        return false;
    }
    // The two match options of the options screen: time type and difficulty.
    virtual void GetMatchOptions(int* timeType, int* difficulty) { *timeType = *difficulty = 0; }
    // Ends a local network game: its object deleted and forgotten, the network mode 0.
    virtual void EndNetworkGame() {}
    // Ends any local network game and starts a new one, which at once looks for hosts.
    virtual void RestartNetworkGame() {}
    virtual int GetNetworkMode() { return 0; }
    // The match's AI manager (device and teams); null without one.
    virtual CAIManager* GetAIManager() { return nullptr; }
    // The game's achievements; null without them.
    virtual CMyAchievement* GetMyAchievement() { return nullptr; }
    // The game's 3-D pass opener for a menu that draws a model (the game-over footballer); null where
    // nothing is drawn in 3-D.
    virtual GlRenderer* GetRenderer() { return nullptr; }

    // What the in-match menus (pause, confirmation) ask besides; defaults as a game without them.
    // The running match state; null outside a match.
    virtual IMatchPlayingState* GetMatchPlayingState() { return nullptr; }
    // The play mode of the next match (0 ordinary; 5, 7, 8 training) and the shoot-out game flag.
    virtual int GetNextMatchType() { return 0; }
    virtual bool IsPenaltyShootOutGame() { return false; }
    // The set-piece taker being prepared, and whether a user's input drives him; his team (0-1)
    // and number. False when there is none.
    virtual bool GetSetPieceTaker(bool* userDriven, int* team, int* number) {
        *userDriven = false;
        *team = *number = -1;
        return false;
    }
    // Takes the current tilt as the neutral one; forgets both two-finger touches.
    virtual void ResetTiltReference() {}
    virtual void ClearMultiTouchMap() {}
    // The multiplayer pause hand-shake: the host lifts its pause, the other device asks to lift it.
    virtual void ReleaseMultiplayerPause() {}
    // This device leads its team in a multiplayer match; its player number (-1 without a manager).
    virtual bool IsMultiplayerTeamLeader() { return false; }
    virtual int GetMultiplayerPlayerNumber() { return -1; }
    // The resume-saved-match and match-saved flags of the game: set (resume) or both cleared.
    virtual void SetResumeSavedMatch(bool resume) { (void)resume; }
    // Turns the running touch-pad tutorial into a normal match starting with the entrance: the
    // recorder cleared, the training state and next-match type 0, the touch pad back to its
    // normal mode. Nothing outside a match.
    virtual void EndTutorialMatch() {}
    // The teams the team selection chose, database ids + 1 (0: none, the set-up keeps its own).
    virtual void SetSelectedTeams(int, int) {}
    // Whether the next match is a stand-alone penalty shoot-out.
    virtual void SetPenaltyShootOut(bool) {}
    // The match-set-up flag: set when the team selection starts a match, cleared by the game-mode and
    // title menus.
    virtual void SetMatchSetupFlag(bool) {}
    // The one-coach flag: set when the training chooser starts a lesson, cleared by the game-mode and
    // title menus; while it is set a match draws only the first bench's coach.
    virtual void SetOneCoachFlag(bool) {}

    // What the after-match screens ask besides; defaults as a game without these parts.
    // The history challenge being played (0-21).
    virtual int GetHistoryChallengeIndex() { return 0; }
    // The game's history-challenge mode (team, player and flag look-ups then use the challenge
    // database) and the challenge chosen.
    virtual void SetHistoryChallengeMode(bool) {}
    virtual void SetHistoryChallengeIndex(int) {}
    // The number of replays kept on disk (the game-mode menu shows it).
    virtual int GetSavedReplayCount() { return 0; }
    // What the replay list and rating menus ask besides; defaults as a game without a replay store.
    // The store of saved replays in the data folder; null without one.
    virtual CReplaySave* GetReplaySave() { return nullptr; }
    // Fills a whole slot's bytes with the running match's replay (the scene's current ring as a
    // highlight); false outside a match.
    virtual bool FillMatchReplay(unsigned char* slot) { (void)slot; return false; }
    // Starts watching a saved replay: the slot's set-up is put over the match set-up, its teams and
    // match kind are taken, and the match state is asked for, which plays the replay. False (nothing
    // changed, one log line) when the slot cannot be read or its set-up fails the checks.
    virtual bool WatchSavedReplay(int slot) { (void)slot; return false; }
    // The multiplayer manager's current state id (-1 without a manager or state); in the result state
    // whether the host's result block has arrived, and the ready hand-shake: this device's flag is set
    // and the answer is whether both devices are ready.
    virtual int GetMultiplayerStateId() { return -1; }
    virtual bool IsMultiplayerResultArrived() { return false; }
    virtual bool SetMultiplayerResultReady() { return false; }
    // The rematch hand-shake in the result state: this device's user wants a rematch; on the host,
    // once both do, the restart is sent and begins here too. True when the host has just restarted.
    virtual bool AskMultiplayerRematch() { return false; }

    // What the loading, help and developer screens ask besides; defaults as a game without them.
    // The running match's loading progress, 0-100 (0 when no match loads).
    virtual int GetLoadingProgress() { return 0; }
    // The touch screen's control scheme: 1 the pad follows the thumb, 0 it stays in its corner.
    virtual int GetControlScheme() { return 0; }
    // True while a two-device match's loading waits for the other device.
    virtual bool IsMultiplayerLoadWaiting() { return false; }
    // The game's debug switches of the developer menus (EDebugFlag); false for one it lacks.
    enum EDebugFlag { kDebugPlayerSpeed = 0, kDebugShowFps = 1, kDebugShowInterface = 2, kDebugPVCheat = 3 };
    virtual bool GetDebugFlag(int) { return false; }
    virtual void SetDebugFlag(int, bool) {}
    // The game's hidden input sequences: a value fed to their matchers, and whether sequence n is
    // complete. A game without them completes none.
    virtual void FeedHiddenSequence(unsigned short value) { (void)value; }
    virtual bool IsHiddenSequenceComplete(int n) { (void)n; return false; }
    // What the options, sound-choice and music-box screens ask besides; defaults as a game without them.
    // Sets the game's match length type and difficulty (GetMatchOptions reads them).
    virtual void SetMatchOptions(int timeType, int difficulty) { (void)timeType, (void)difficulty; }
    // The game's player-switching mode (0 or 1).
    virtual int GetMatchPlayerSwitch() { return 0; }
    virtual void SetMatchPlayerSwitch(int) {}
    // Sets the game's news flag; RequestNews starts fetching the feed of a language now.
    virtual void SetNewsEnabled(bool) {}
    virtual void RequestNews(int) {}
    // The touch controls: the scheme (0 fixed pad with tilt steering, 1 pad that follows the finger)
    // and each scheme's option (0 tilt steering, 1 the large pad). Setting them takes effect at once.
    struct ControlOptions {
        int scheme = 1;
        bool tilt = false;
        bool largePad = false;
    };
    virtual ControlOptions GetControlOptions() { return {}; }
    virtual void SetControlOptions(const ControlOptions&) {}
    // Whether stoppages show their cut-scenes (on unless switched off).
    virtual bool GetCutScenes() { return true; }
    virtual void SetCutScenes(bool) {}
    // Whether the running match is one of the created footballer's career.
    virtual bool IsCareerPlayerMatch() { return false; }
    // Sets the running match camera's play mode; nothing outside a match.
    virtual void SetMatchCameraMode(int) {}
    // The sprint button's switch (its tuning variable, clamped to its range).
    virtual void SetSprintButton(int) {}
    // Creates the sound engine and (loadPack) reads the sound pack's index, as the start-up does.
    virtual void InitializeSound(bool loadPack) { (void)loadPack; }
    // The device's music library; null on a game without one.
    virtual IMediaPlayer* GetMediaPlayer() { return nullptr; }
    // Whether the game's own music is wanted (off while the library's music plays).
    virtual void SetGameMusicWanted(bool) {}
};
