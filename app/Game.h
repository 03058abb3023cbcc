// The game object: owns every long-lived subsystem, runs the game-state machine, measures
// frame time and handles pause, resume and shut-down. Reached everywhere through GameApp().
#pragma once

#include "app/GameState.h"
#include "engine/camera/GL3DCamera.h"
#include "engine/camera/GlRenderer.h"
#include "engine/display/DisplayGlobals.h"

#include <cstdint>
#include <memory>

class ASprite;
class CAIManager;
class CDisplay;
class CFont;
class CGraphics;
class CGraphicsGL;
class CGameVarsHost;
class CGameSoundHost;
class CGameMenuHost;
class IMenuHost;
class INewsFeed;
class ISoundSystem;
class CKeypad;
class CM3DDevice2;
class CMenuFactory;
class CMultiPlayerManager3;
class CMyAchievement;
class IAchievementMatch;
class CReplaySave;
class CResFile;
class CResourceManager;
class CSoundManager;
class CTouchpad;
class CTouchScreen;
class CTournament;
class CZQCamera;
class ICameraHost;
class KeyConfigManager;
struct TouchList;

class CGame {
public:
    CGame();
    ~CGame();
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // Builds the subsystems in their start-up order and requests the first state.
    void Initialize();
    // One logic frame: pending state switch, input, sound, then the current state.
    void Update();
    // Draws the current state, or a black frame while there is none or it may not draw yet.
    void Paint();
    // Measures the frame just drawn into the six-frame average.
    void UpdateLastFrameTime();
    void Pause(bool closeConnections);
    // The window has come back: a lost host ends the match, the sound resumes, a running match
    // pauses behind the pause menu (or its replay ends), the music restarts and the saved volume
    // levels (0-3, as 0/33/66/99) are applied again.
    void Resume();
    // On exit during a running single-player friendly outside any competition (no challenge, no
    // training, no saved replay): the match state writes its snapshot with the save's continue flag in
    // one commit. A failed write leaves the flag unset (logged), so the next start offers nothing broken.
    void SaveMatch();
    void CancelSaveMatch();

    // The switch happens at the start of the next Update; a second request replaces the first.
    void SetGameState(CGameState::GameState id);
    // A new state object for an id of CGameState::GameState, or null for ids without one (a value
    // outside the list is a checked contract; Release makes no state for it either).
    static CGameState* CreateGameState(CGame* game, CGameState::GameState id);
    CGameState* GetCurrenState() const { return m_pGameState.get(); }
    CGameState::GameState GetCurrenGameState() const { return m_currentStateId; }
    CGameState::GameState GetPendingGameState() const { return m_pendingStateId; }
    CGameState::GameState GetPreviousGameState() const { return m_previousStateId; }
    bool IsRenderingAllowed() const { return m_bRenderAllowed; }

    // Wall-clock milliseconds: seconds * 1000 + microseconds / 1000.
    static int GetCurMTime();
    // The averaged frame time in ms (at least 1); the argument is ignored.
    unsigned GetTickTimeOffset(bool = false) const { return m_averageFrameTime; }
    unsigned GetTickTimeOffsetReal() const { return m_lastFrameTime; }
    // The nominal frame rate frame-count timers are built on (never 0).
    int GetFpsModify();
    int GetMeasuredFps() const { return m_measuredFps; }

    void InitLogicMTime();
    void PauseLogicMTime() { m_bLogicClockRunning = false; }
    void ResumeLogicMTime() { m_bLogicClockRunning = true; }
    void UpdateLogicMTime();
    unsigned GetCurLogicMTime() const { return m_curLogicTime; }
    unsigned GetLastLogicMTime() const { return m_lastLogicTime; }
    unsigned GetLogicTickMTimeOffset() const { return m_curLogicTime - m_lastLogicTime; }

    // The packs opened at start-up: "res.pak" and the working database copy "res_new_db.pak".
    CResourceManager* GetResourceManager() const { return m_pResManager.get(); }
    CResFile* GetResDBFile() const { return m_pResDBFile.get(); }
    // The database copy's start-up check (DatabaseCopy::CheckAtStart): a missing or damaged
    // "res_new_db.pak" is made from the assets' "res_db.pak". Always 1.
    int SaveStartUpCheckNewDB();
    // Whether "res_new_db.pak" of the data folder opens for reading.
    bool IsFileExistNewDB();
    // Drops the database pack, copies "res_db.pak" over the working copy and registers the copy
    // again: the save file's upgrade renews the database this way.
    void RenewDataBasePack();
    // Installs a downloaded database pack (DatabaseCopy::Install), then opens it in place of the pack
    // in use and reloads the database from it. False when the pack is refused: nothing changes.
    bool InstallDataBasePack(const char* data, int length);

    // The profile, settings, database and save file; the achievements kept in it.
    CTournament* GetTournament() const { return m_pTournament.get(); }
    CMyAchievement* GetMyAchievement() const { return m_pMyAchievement.get(); }

    CDisplay* GetDisplay() const { return m_pDisplay.get(); }
    int GetCurrentDisplayMode() const;
    // The one 2-D context every state, menu and font draws through.
    CGraphics* GetGraphics() const;
    CGraphicsGL* GetGraphicsGL() const { return m_pGraphics.get(); }
    // Font n of the six (0 to 5); null outside that range or before InitFont.
    CFont* GetFont(int n) const { return n >= 0 && n < kFontCount ? m_pFonts[n].get() : nullptr; }
    // Builds the six fonts of szFontFileList, registers their images as font images and sets their
    // character spacing. Rebuilding replaces the previous six.
    void InitFont();
    // Deletes the six fonts and frees the three glyph fonts.
    void UnInitFont();
    // The language of the game object, 0 before there is one: what the fonts ask.
    static int CurrentLanguage();
    static constexpr int kFontCount = 6;

    CAIManager* GetAIManager() const { return m_pAIManager.get(); }
    CSoundManager* GetSoundManager() const { return m_pSoundManager.get(); }
    CMenuFactory* GetMenuFactory() const { return m_pMenuFactory.get(); }
    // The match captions' sprite, kept from one match to the next: its picture is the largest a match
    // loads. The match state fills it, and loads it again for another language or a lost context.
    std::unique_ptr<ASprite>& MatchCaptions() { return m_pMatchCaptions; }
    // The menus' view of the game, which the menu factory is built with.
    IMenuHost* GetMenuHost() const;
    // The maker-logo state builds the factory; the game owns it from then on (a previous one goes).
    void SetMenuFactory(std::unique_ptr<CMenuFactory> factory);
    CZQCamera* GetZQCamera() const { return m_pZQCamera.get(); }
    void SetZQCamera(std::unique_ptr<CZQCamera> camera);
    CReplaySave* GetReplaySave() const { return m_pReplaySave.get(); }
    // Saved replays (GameReplays.cpp). Starts watching a slot: its set-up over the match set-up, its
    // teams, match kind and history challenge taken, the watching flag and slot set and the match state
    // asked for. False (one log line, nothing changed) when the slot cannot be read or fails the checks.
    bool WatchSavedReplay(int slot);
    // The record being watched (a whole slot), kept for the match's loading; null when none was read.
    const uint8_t* SavedReplayRecord() const { return m_pSavedReplay.get(); }
    // Fills a whole slot's bytes with the running match's replay; false outside a match.
    bool FillMatchReplay(uint8_t* slot);
    // A watched saved replay has been left: back to the menus' replay list (mode word 54).
    void EndSavedReplay();
    GlRenderer* GetGLRender() { return &m_glRender; }
    GL3DCamera* GetGLCamera() { return &m_glCamera; }
    CM3DDevice2* GetM3DDevice2() const { return m_pM3DDevice2.get(); }
    // Screen size from the display mode, then the camera and the renderer set up again.
    void SetupScreen(DisplayMode mode);
    // SetupScreen with the display's mode, which is 0 (1024x600) on this platform.
    void UpdateOrientation();
    // Turns the viewport to landscape (the longer side of the window across), then sets the screen
    // up again. Nothing calls it at present: a desktop window already opens in landscape.
    static void SetupLandscape(CGame* game);
    // Replaces the sound manager (the game owns it); the simulation is handed the new one.
    void SetSoundManager(std::unique_ptr<CSoundManager> sound);
    // Stops the music and destroys the sound manager; the game then runs silent until a new one
    // is set. Nothing calls it at present.
    void ResetSoundManager();
    // Starts the sound engine through the sound system: the sound manager, unless SetSoundSystem
    // put another in its place (not owned; it must outlive the game).
    void SoundInitialize(bool loadPackIndex);
    void SetSoundSystem(ISoundSystem* sound) { m_pSoundSystem = sound; }
    // The news feed the splash screen asks: the feed client, unless SetNewsFeed put another in its
    // place (not owned; it must outlive the game).
    INewsFeed* GetNewsFeed() const;
    void SetNewsFeed(INewsFeed* feed) { m_pNewsFeed = feed; }
    // The main key pad, which the touch screen feeds and the key queries read.
    CKeypad* GetKeypad() const { return m_pKeypad[0].get(); }
    // The key pads of remote players, 1 and 2.
    CKeypad* GetRemoteKeypad(int n) const { return n >= 1 && n <= 2 ? m_pKeypad[n].get() : nullptr; }
    // The remote key pad that replays the keys of multiplayer user id (the other device's: the second
    // pad; through a relay the second and third); null for any other id.
    CKeypad* GetRemoteKeypadOfUser(int id) const;
    CTouchScreen* GetTouchScreen() const { return m_pTouchScreen.get(); }
    CTouchpad* GetTouchpad() const { return m_pTouchpad.get(); }
    // The tuning variable of the frame rate changes the nominal rate.
    void SetFpsModify(int fps) { m_fpsModify = fps; }

    // Options, key queries, key mapping, touch regions and the back key (GameOptions.cpp).
    int GetLanguageIndex() const { return m_languageIndex; }
    int GetMatchPlayerSwitch() const { return m_playerSwitch; }
    // A value above 1 is stored as 0.
    void SetMatchPlayerSwitch(int v);
    // On the main key pad of GameApp(): 1 when any bit of mask is held, pressed or released now.
    static int IsKeyHold(unsigned mask);
    static int IsKeyPressed(unsigned mask);
    static int IsKeyReleased(unsigned mask);
    // 1 when any of the low 20 bits is pressed.
    static int IsAnyKeyPressed();
    // Clears the pressed and held masks.
    static void ClearKeyPress();
    // Default mapping from the keypad table, custom mapping all -1, the default selected.
    void DefaultKeyMapping();
    // true selects the default mapping; false copies 12 keys into the custom one and selects it.
    void SetKeyMapping(bool useDefault, const int* keys);
    const int* GetCurKeyMapping() const { return m_pCurKeyMapping; }
    void SetKeyConfigManager(KeyConfigManager* manager) { m_pKeyConfigManager = manager; }
    KeyConfigManager* GetKeyConfigMgr() const { return m_pKeyConfigManager; }
    void ChangeKeyMappingForLandscape() {}
    void DisplayLandscapeMessage(int, int) {}
    // The touch-list slot of the screen now showing: 136 language, 137 sound, 138 to 140 a
    // running match, else the current menu's id.
    int GetTouchListSlot() const;
    // List which (0 to 2) of that slot; empty without a menu factory.
    TouchList GetTouchList(int which) const;
    // The id of the touched region of list which, or -1.
    int UpdateReplayTouchpad(int which);
    // The last-listed region of list holding the point (x, y) of the list's 480x320 space; ids
    // 0, 2, 8, 9 and 10 answer only when the pointer has just been lifted. -1 when none answers.
    static int FindTouchedRegion(const TouchList& list, int x, int y, bool lifted);
    // The platform's back key (Escape and Backspace here), the menu and in-game-menu keys, a
    // lost multiplayer link and telephone-style interruptions.
    void handleBack();
    // Pauses the running match, or in a two-device match asks for the pause after its count-down.
    void PauseRunningMatch();
    void handleIGM();
    void handleMenu();
    void MPPause();
    void EnterPhoneEvent();
    void ExitPhoneEvent();
    // Recovery after a device interruption (a call, a lost graphics context). A desktop window
    // delivers no such interruption and keeps its GL context, so both do nothing here.
    void InterruptManager() {}
    void InterruptManagerPaint() {}

    // Random draws of the game logic, bounds inclusive: 0 to n, and between a and b in either order.
    static int Random(int n);
    static int Random(int a, int b);

    // The viewport the display set up (1024x600 on this platform).
    static int ScreenWidth() { return GL_VIEWPORT_WIDTH; }
    static int ScreenHeight() { return GL_VIEWPORT_HEIGHT; }
    // The viewport in the units of the scaled 2-D pass: its size divided by the 2-D scale, truncated.
    static int GetViewportWidth() { return static_cast<int>(GL_VIEWPORT_WIDTH / SCALE_LEVEL_X); }
    static int GetViewportHeight() { return static_cast<int>(GL_VIEWPORT_HEIGHT / SCALE_LEVEL_Y); }
    // Whether Update looks after a device music player; always. No such player exists on this
    // platform, so the step finds none.
    static bool IsMusicBoxNeeded() { return true; }

    bool IsInitialized() const { return m_bInitialized; }

    // The factory Update uses; tests point it at their own states.
    CGameState* (*m_makeState)(CGame*, CGameState::GameState) = &CGame::CreateGameState;

    // Options and modes read by the menus and the match.
    int m_languageIndex = -1;
    int m_timeType = 0;
    int m_difficulty = 0;
    int m_playerSwitch = 0;
    bool m_bNewsFeed = true;
    // Debug switches of the developer menus: player speed (read by nothing else), the frame-rate
    // display and the forced cut-scene flag of the in-match test menu.
    bool m_bPlayerSpeedDebug = false;
    bool m_bShowFps = false;
    bool m_bPVCheat = false;
    // Stoppages show their cut-scenes (the options' switch; not saved).
    bool m_bCutScenes = true;
    // The game's own music is wanted (off while the device library's music plays).
    bool m_bGameMusicWanted = true;
    bool m_bHighDetail = true;
    bool m_bInPhoneEvent = false;
    bool m_bInPhoneEvent2 = false;
    bool m_bSkipResume = false;
    int m_specialMatchKind = 0;
    bool m_bHistoryChallenge = false;
    int m_historyChallengeIndex = 0;
    bool m_bWatchingSavedReplay = false;
    // The saved-replay slot being watched, -1 none.
    int m_nSavedReplaySlot = -1;
    bool m_bMatchSaved = false;
    bool m_bRandomMatch = true;
    // A stand-alone penalty shoot-out is played.
    bool m_bPenaltyShootOut = false;
    // The team selection started the match being set up; the game-mode and title menus clear it.
    bool m_bMatchSetup = false;
    // The training chooser sets it when it starts a lesson (the game-mode and title menus clear it):
    // while it is set the match draws only the first bench's coach.
    bool m_bOneCoach = false;
    // The continue menu asked to resume the suspended match; the match state clears it.
    bool m_bResumeMatch = false;
    // The team selection's home and away database ids plus 1 (0: none chosen, the set-up keeps its own).
    int m_selectedTeam[2] = {0, 0};
    int m_newTeamUnlocked = 0;

    int m_screenWidth;
    int m_screenHeight;

    // Local multiplayer (GameMultiplayer.cpp). The manager's notifications only set flags; the
    // checks at the start of every Update act on them.
    class CMyMultiPlayerManager3;
    // Creates the manager when a multiplayer menu sets up a game: flags cleared, networking started.
    void InitializeMultiPlayerManager();
    // Deletes the multiplayer manager (its game ends) and forgets what its notifications left.
    void EndMultiPlayerGame();
    // The manager, or null outside a multiplayer game.
    CMultiPlayerManager3* GetMultiPlayerManager() const;
    // Destroys the manager and marks the host as lost; nothing without a manager.
    void CloseAllConnections();
    // Resumes the multiplayer side and a match paused by the window.
    void ResumeMP();
    void CheckRestartMatch();
    void CheckChildDisconnect();
    void CheckIfLostParent();
    void OnMPM3Msg_RestartMatch();
    void OnMPM3Msg_ChildDisconnect(unsigned short id);
    void OnMPM3Msg_ParentDisconnect();
    bool m_bMPRestartRequested = false;
    bool m_bMPDeviceLeft = false; // a device left in a way the game may survive
    bool m_bMPHostLost = false;
    bool m_bMPBackToErrorMenu = false; // the multiplayer game cannot go on
    int m_iMPDepartureCountdown = 0;   // frames; armed when a non-leading device leaves during set-up
    // Set when received match data has been handed to the match in this frame, so that the rest
    // waits for the manager's update; cleared at the start of every Update.
    bool m_bMPDataHandledThisFrame = false;

private:
    void ApplyPendingState();
    bool CanSaveMatch() const;
    void RunCurrentState();
    // True while a match holds the tuning table: the game then runs the editor's step and drawing.
    bool TuningEditorRuns() const;
    // Copies "res_db.pak" of the assets folder to the working copy in the data folder.
    void CopyDataBasePack();
    // Opens the working copy as the database pack, else the assets' pack; false (no pack) when
    // neither opens.
    bool OpenDataBasePack();
    // Takes the database pack out of the resource manager and closes it.
    void CloseDataBasePack();
    // Applies the saved settings at start-up.
    void ApplySavedSettings();
    // How many times the current state's Update runs this frame.
    int FrameUpdateCount() const;
    void UpdateDeviceMusic();
    // Resume's steps for a match, for the music and for the saved volume levels.
    void ResumeMatch();
    void RestartMusic();
    void ApplySavedVolumes();
    void ShowMenu(int menu);

    // Owned subsystems. Order matters at destruction: ~CGame destroys the current state first (its
    // destructor may use any subsystem), then the fonts (they unregister from the 2-D context), and
    // unhooks the globals that point into the game; the members below then go bottom-up, each
    // before what it points at: the multiplayer manager before the simulation, the simulation
    // before the sound manager and the 3-D device, the resource manager before its packs.
    // The embedded renderer and camera go last, the camera first; the renderer points at it.
    GlRenderer m_glRender;
    GL3DCamera m_glCamera;

    std::unique_ptr<CGameVarsHost> m_pVarsHost;
    std::unique_ptr<CGameSoundHost> m_pSoundHost; // the sound manager's view of the game
    std::unique_ptr<CGameMenuHost> m_pMenuHost;   // the menus' view of the game
    std::unique_ptr<CTouchScreen> m_pTouchScreen;
    std::unique_ptr<CGraphicsGL> m_pGraphics;
    std::unique_ptr<CDisplay> m_pDisplay;
    std::unique_ptr<CResFile> m_pResFile;
    // The database-pack code replaces it when the save's upgrade renews the pack; ~CGame frees it
    // after the resource manager, which lists it, is gone.
    std::unique_ptr<CResFile> m_pResDBFile;
    std::unique_ptr<CResourceManager> m_pResManager;
    std::unique_ptr<CMyAchievement> m_pMyAchievement;
    std::unique_ptr<CTouchpad> m_pTouchpad;
    std::unique_ptr<CReplaySave> m_pReplaySave;
    std::unique_ptr<uint8_t[]> m_pSavedReplay;
    std::unique_ptr<CTournament> m_pTournament;
    std::unique_ptr<CM3DDevice2> m_pM3DDevice2;
    std::unique_ptr<CSoundManager> m_pSoundManager;
    std::unique_ptr<CAIManager> m_pAIManager;
    // The AI manager's match as the achievements read it.
    std::unique_ptr<IAchievementMatch> m_pAchievementMatch;
    std::unique_ptr<CMyMultiPlayerManager3> m_pMultiPlayerManager;
    std::unique_ptr<CKeypad> m_pKeypad[3];
    std::unique_ptr<CZQCamera> m_pZQCamera;
    std::unique_ptr<ICameraHost> m_pCameraHost;
    std::unique_ptr<CMenuFactory> m_pMenuFactory;
    std::unique_ptr<ASprite> m_pMatchCaptions;
    std::unique_ptr<CFont> m_pFonts[kFontCount];
    // Stand-ins a test put in place of the sound manager's start and of the feed client (not owned).
    ISoundSystem* m_pSoundSystem = nullptr;
    INewsFeed* m_pNewsFeed = nullptr;

    int m_defaultKeyMapping[12] = {};
    int m_customKeyMapping[12] = {};
    const int* m_pCurKeyMapping = m_defaultKeyMapping;
    KeyConfigManager* m_pKeyConfigManager = nullptr; // non-owning

    std::unique_ptr<CGameState> m_pGameState;
    CGameState::GameState m_currentStateId = CGameState::GameStateNone;
    CGameState::GameState m_pendingStateId = CGameState::GameStateNone;
    CGameState::GameState m_previousStateId = CGameState::GameStateNone;
    bool m_bRenderAllowed = false;

    int m_fpsSecondStart = 0;
    int m_fpsFrameCount = 0;
    int m_measuredFps = 30;
    int m_fpsModify = 60;
    unsigned m_lastFrameTime = 0;
    unsigned m_averageFrameTime = 33;
    unsigned m_curLogicTime = 0;
    unsigned m_lastLogicTime = 0;
    bool m_bLogicClockRunning = false;
    bool m_bInitialized = false;
};

// The frame-time ring behind GetTickTimeOffset: six entries, 33 ms each at start.
extern unsigned g_uiPassTimeList[6];
extern unsigned g_uiBufferIndex;
extern unsigned g_uiLastTime;
