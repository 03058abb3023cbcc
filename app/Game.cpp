// The game object's life cycle, state machine and frame timing.
// Subsystems join Initialize in the order the start-up needs them; each step logs as it goes.
#include "app/Game.h"

#include "app/AppPlaybook.h"
#include "app/DatabaseCopy.h"
#include "app/GameMultiplayer.h"
#include "app/GameVarsHost.h"
#include "app/Global.h"
#include "core/FileStream.h"
#include "core/PlatformServices.h"
#include "core/RawFile.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "core/StringInGame.h"
#include "app/input/Keypad.h"
#include "app/states/GSMatchPlaying.h"
#include "app/input/TouchScreen.h"
#include "app/input/Touchpad.h"
#include "tuning/VarsManager.h"
#include "audio/SoundManager.h"
#include "app/GameMenuHost.h"
#include "app/GameSoundHost.h"
#include "career/CareerRulers.h"
#include "data/MyAchievement.h"
#include "data/Tournament.h"
#include "engine/device/M3DDevice2.h"
#include "engine/draw2d/Display.h"
#include "engine/draw2d/GraphicsGL.h"
#include "engine/font/Font.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/image/GLImage.h"
#include "engine/image/ImageFileManager.h"
#include "engine/math/Random.h"
#include "engine/model/M3DXSkinMesh.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/M3DTextureManager.h"
#include "app/GameMatchServices.h"
#include "match/AIManager.h"
#include "match/MatchAchievementView.h"
#include "match/KeyFrameInfo.h"
#include "match/Device.h"
#include "menus/MenuFactory.h"
#include "multiplayer/GameNetwork.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "online/RSSUtility.h"
#include "online/Win32Socket.h"
#include "present/MatchPlayingState.h"
#include "present/ReplaySave.h"
#include "present/CameraMatch.h"
#include "present/ZQCamera.h"

#include <sys/time.h>

#include <algorithm>
#include <vector>

unsigned g_uiPassTimeList[6] = {33, 33, 33, 33, 33, 33};
unsigned g_uiBufferIndex = 0;
unsigned g_uiLastTime = 0;
// The language a build may fix for every player; -1 leaves the choice to the player.
int g_iLanguageIndex = -1;

static const char RES_PAK_FILENAME[] = "res.pak";
static const char RES_NEW_DB_PAK_FILENAME[] = "res_new_db.pak";

static void LogGame(const char* text) { appDebugLog("GAME>>>>>>", text); }

static constexpr int kMenuPause = 1;
static constexpr int kMenuStatistics = 26;
static constexpr int kMenuMultiplayerError = 47;

// The language the fonts draw in: the game's choice, English before there is a game.
int CGame::CurrentLanguage() {
    CGame* game = GameApp();
    return game ? game->m_languageIndex : 0;
}

static const char* const szFontFileList[CGame::kFontCount] = {
    "font_11", "menu_2011\\font_11", "menu_2011\\font_14", "menu_2011\\font_16", "menu_2011\\font_18", "menu_2011\\font_18_black"};

CGame::CGame()
    : m_screenWidth(isingleWidthApk), m_screenHeight(600), m_pSoundHost(std::make_unique<CGameSoundHost>(this)),
      m_pMenuHost(std::make_unique<CGameMenuHost>(this)) {}

CGame::~CGame() {
    m_bInitialized = false;
    GetNewsFeed()->Cancel();
    CImageFileManager::Destory();
    // The current state first: its destructor may use any subsystem (the trophy state frees the
    // menu resources through the factory).
    m_pGameState.reset();
    if (m_pMyAchievement)
        m_pMyAchievement->SetMatch(nullptr);
    // The fonts unregister their images from the 2-D context, which must still exist.
    UnInitFont();
    // Globals that point into the game are unhooked before what they point at goes.
    if (CResourceManager::GetCurrent() == m_pResManager.get())
        CResourceManager::SetCurrent(nullptr);
    if (CGLFont::s_pGraphics == m_pGraphics.get())
        CGLFont::s_pGraphics = nullptr;
    if (CFont::s_languageSource == &CurrentLanguage)
        CFont::s_languageSource = nullptr;
    if (VarsManager::s_pHost == m_pVarsHost.get())
        VarsManager::s_pHost = nullptr;
    StringInGame::Free();
    // The resource manager lists the database pack: the manager goes first.
    m_pResManager.reset();
    m_pResDBFile.reset();
    CWin32Socket::Clearup();
    // The other subsystems go with their members, in the order Game.h gives.
}

void CGame::Initialize() {
    m_bLogicClockRunning = false;
    m_pVarsHost = std::make_unique<CGameVarsHost>(this);
    VarsManager::s_pHost = m_pVarsHost.get();
    GL3DCamera::s_pCamFovTuning = &VarsManager::m_Vars[VAR_CAM_CAM_FOV].value;
    CM3DXSkinMesh::s_pEnvMapTuning = &VarsManager::m_Vars[25].value;  // the players' ENVMAP_ON

    m_pResFile = std::make_unique<CResFile>();
    if (!m_pResFile->Open(RES_PAK_FILENAME)) {
        LogGame("if(!m_pResFile->Open(RES_PAK_FILENAME))");
        m_pResFile.reset();
    }
    SaveStartUpCheckNewDB();
    OpenDataBasePack();
    m_pResManager = std::make_unique<CResourceManager>();
    CResourceManager::SetCurrent(m_pResManager.get());
    if (m_pResFile) {
        LogGame("m_pResManager->AddResFile(m_pResFile); before");
        m_pResManager->AddResFile(m_pResFile.get(), 1);
        LogGame("m_pResManager->AddResFile(m_pResFile); after ");
    }
    if (m_pResDBFile) {
        LogGame("m_pResManager->AddResFile(m_pResDBFile,2); before ");
        m_pResManager->AddResFile(m_pResDBFile.get(), 2);
        LogGame("m_pResManager->AddResFile(m_pResDBFile,2); after ");
    }

    CImageFileManager::Initialize();
    LogGame("CImageFileManager::Initialize(); OK ");
    CM3DTextureManager::SetInterruptFlag(&g_from_and_interrupt);

    m_pDisplay = std::make_unique<CDisplay>();
    m_pDisplay->InitializeScreen();
    LogGame("m_pDisplay->InitializeScreen(); OK ");
    m_pGraphics = std::make_unique<CGraphicsGL>();
    LogGame("NEW CGraphicsGL(); OK ");
    CGLFont::s_pGraphics = m_pGraphics.get();
    CFont::s_languageSource = &CurrentLanguage;
    ASprite::s_highDetail = m_bHighDetail;

    UpdateOrientation();

    LogGame("NEW CKeypad(this);to do ");
    m_pKeypad[0] = std::make_unique<CKeypad>(this);
    LogGame("NEW CKeypad(this); OK ");
    m_pKeypad[1] = std::make_unique<CKeypad>(this);
    m_pKeypad[2] = std::make_unique<CKeypad>(this);
    m_pTouchScreen = std::make_unique<CTouchScreen>(this);
    LogGame("m_pTouchScreen = NEW CTouchScreen(this); OK ");
    m_pTouchpad = std::make_unique<CTouchpad>();
    LogGame("NEW CTouchpad(); OK ");

    m_pM3DDevice2 = std::make_unique<CM3DDevice2>(this);
    LogGame("NEW CM3DDevice2(this); OK ");
    m_pZQCamera = std::make_unique<CZQCamera>();
    LogGame("NEW CZQCamera(); OK ");

    // The footballers' key-frame records live in the global tables; read once here, with the packs open.
    PlayerKeyFrameTable* keyFrames = GetGlobal() ? GetGlobal()->m_keyFrameInfo : nullptr;
    if (keyFrames)
        LoadKeyFrameInfo(*keyFrames);
    m_pAIManager = std::make_unique<CAIManager>(keyFrames);
    m_pAIManager->LoadFootPoses();
    m_pAIManager->AdoptServices(MakeGameMatchServices(this));
    m_pCameraHost = MakeGameCameraHost(this);
    AttachGameCamera(m_pZQCamera.get(), m_pAIManager.get(), m_pCameraHost.get());
    LogGame("NEW CAIManager(); OK ");

    m_pMyAchievement = std::make_unique<CMyAchievement>();
    LogGame("NEW CMyAchievement(this); OK ");
    // The user's goals and the end of his match count in the set and squad slots the match gives.
    m_pAchievementMatch = std::make_unique<CMatchAchievementView>(*m_pAIManager);
    m_pMyAchievement->SetMatch(m_pAchievementMatch.get());

    m_pSoundManager = std::make_unique<CSoundManager>();

    // The simulation builds one object per call; all of it is built before the first frame.
    while (m_pAIManager->InitializeAIManagerByStep(m_pM3DDevice2.get()) != 0) {
    }
    m_pSoundManager->SetHost(m_pSoundHost.get());
    m_pMyAchievement->Initialize();
    DefaultKeyMapping();
    m_pSoundManager->SetVolume(66);

    RegisterCareerRulers();
    m_pTournament = std::make_unique<CTournament>();
    m_pTournament->BindGameModes(&m_bHistoryChallenge, &m_historyChallengeIndex);
    m_pTournament->SetDataBasePackRenewer([this] { RenewDataBasePack(); });
    int saveCheck = m_pTournament->SaveStartUpCheck();
    if (saveCheck == CTournament::kSaveLoaded)
        m_pMyAchievement->Load();
    else if (saveCheck == CTournament::kSaveCreated)
        m_pMyAchievement->Save();
    appDebugLog("Game", "the save file is checked");
    m_newTeamUnlocked = m_pTournament->IsNewTeamUnlock();

    m_pReplaySave = std::make_unique<CReplaySave>("REPLAY.REC");
    m_pReplaySave->Initialize();
    m_pReplaySave->SaveStartUpCheck();

    ApplySavedSettings();
    // The volumes the player saved, in place of the start-up's 66.
    ApplySavedVolumes();

    SetGameState(CGameState::GameStateTrevanik);
    CWin32Socket::Startup();
    InitLogicMTime();
    m_bInitialized = true;
    appDebugLog("Game", "Initialize done");
}

void CGame::ApplySavedSettings() {
    MainSetting& settings = m_pTournament->GetMainSetting();
    // The on-screen controls: tilt steering (byte 14) with its control value, which then starts
    // at 1 whatever the byte says (each match frame sets it from the option), and the large pad.
    if (m_pTouchScreen) {
        bool tilt = settings.Get(kSetTiltSteering) != 0;
        m_pTouchScreen->m_controlValue = tilt ? 15 : 1;
        m_pTouchScreen->m_bTiltSteering = tilt;
        m_pTouchScreen->m_controlValue = 1;
        m_pTouchScreen->m_bLargePad = settings.Get(kSetLargePad) != 0;
    }
    // A saved language outside the seven counts as none: the language menu asks again.
    const int savedLanguage = settings.Get(kSetLanguage);
    if (savedLanguage >= 0 && savedLanguage <= 6) {
        m_languageIndex = savedLanguage;
    } else if (g_iLanguageIndex != -1) {
        m_languageIndex = g_iLanguageIndex;
        m_pTournament->SetLanguage(g_iLanguageIndex);
    }
    if (settings.Get(kSetTimeType) != -1)
        m_timeType = settings.Get(kSetTimeType);
    if (settings.Get(kSetDifficulty) != -1)
        m_difficulty = settings.Get(kSetDifficulty);
    SetMatchPlayerSwitch(settings.Get(kSetPlayerSwitch));
    if (m_languageIndex != -1)
        StringInGame::Load(m_languageIndex);
    if (m_pTouchScreen)
        m_pTouchScreen->m_padMode = settings.Get(kSetPadMode);
    m_bNewsFeed = settings.Get(kSetNewsFeed) != 0;
    g_bEnableOrientation = settings.Get(kSetOrientationLock) != 0;
}

void CGame::SetupScreen(DisplayMode mode) {
    if (mode < 0 || mode > 3)
        mode = 0;
    m_screenWidth = mode == 0 ? isingleWidthApk : kScreenSize[mode][0];
    m_screenHeight = kScreenSize[mode][1];
    m_glCamera.Init(this, false);
    m_glRender.SetCamera(&m_glCamera);
    // Without a context (a game started with no display, as in tests) there is no GL state to set.
    if (!g_pGL)
        return;
    m_glRender.InvertAspect(this, nullptr);
    const bool mainMenuShowing = m_currentStateId == CGameState::GameStateMenu && m_pMenuFactory &&
                                 m_pMenuFactory->m_currentMenu == 2;
    if (!mainMenuShowing)
        m_glRender.InvertAspect(this, nullptr);
}

void CGame::UpdateOrientation() { SetupScreen(m_pDisplay ? m_pDisplay->GetDisplayMode() : 0); }

// A tablet's screen is portrait, so its landscape viewport is the screen turned; a desktop window
// is already landscape and keeps its sides. Either way the longer side goes across.
void CGame::SetupLandscape(CGame* game) {
    GL_VIEWPORT_WIDTH = std::max(g_screenWidth, g_screenHeight);
    GL_VIEWPORT_HEIGHT = std::min(g_screenWidth, g_screenHeight);
    if (!game)
        return;
    game->UpdateOrientation();
    game->ChangeKeyMappingForLandscape();
}

bool CGame::IsFileExistNewDB() {
    CRawFile file;
    bool exists = file.OpenNewDB(RES_NEW_DB_PAK_FILENAME, kFileRead);
    file.Close();
    return exists;
}

int CGame::SaveStartUpCheckNewDB() {
    DatabaseCopy::CheckAtStart();
    return 1;
}

void CGame::RenewDataBasePack() {
    CloseDataBasePack();
    CopyDataBasePack();
    if (OpenDataBasePack() && m_pResManager)
        m_pResManager->AddResFile(m_pResDBFile.get(), 2);
}

void CGame::CloseDataBasePack() {
    if (!m_pResDBFile)
        return;
    if (m_pResManager)
        m_pResManager->RemoveResFile(m_pResDBFile.get());
    m_pResDBFile.reset();
}

bool CGame::InstallDataBasePack(const char* data, int length) {
    std::string problem;
    if (length <= 0 || !DatabaseCopy::Install(data, static_cast<size_t>(length), problem))
        return false;
    CloseDataBasePack();
    if (OpenDataBasePack() && m_pResManager)
        m_pResManager->AddResFile(m_pResDBFile.get(), 2);
    if (m_pTournament)
        m_pTournament->LoadDBFromPak(false);
    return true;
}

bool CGame::OpenDataBasePack() {
    m_pResDBFile = std::make_unique<CResFile>();
    if (DatabaseCopy::Open(*m_pResDBFile))
        return true;
    m_pResDBFile.reset();
    return false;
}

void CGame::CopyDataBasePack() { DatabaseCopy::Renew(); }

void CGame::SetGameState(CGameState::GameState id) {
    if (m_currentStateId != CGameState::GameStateSplash && m_pSoundManager) {
        m_pSoundManager->StopBGM();
        m_pSoundManager->StopBankSound(1);
        // The stop request only halts the crowd logic; leaving the match also ends the crowd loop.
        if (m_currentStateId == CGameState::GameStateMatchPlaying)
            m_pSoundManager->CloseBGM();
    }
    m_pendingStateId = id;
    m_bRenderAllowed = false;
}

void CGame::ApplyPendingState() {
    m_pGameState.reset();
    m_previousStateId = m_currentStateId;
    m_pGameState.reset(m_makeState(this, m_pendingStateId));
    if (m_pendingStateId == CGameState::GameStateTrophy && m_pMenuFactory)
        m_pMenuFactory->ChangeMenu(27, 0, 0, 10);
    m_currentStateId = m_pendingStateId;
    m_pendingStateId = CGameState::GameStateNone;
    if (m_pMenuFactory) {
        if (m_currentStateId == CGameState::GameStateMatchPlaying) {
            m_pMenuFactory->FreeResource();
        } else if (m_currentStateId == CGameState::GameStateMenu) {
            m_pMenuFactory->LoadResource();
            m_pMenuFactory->EnterCurrentMenu();
            m_pMenuFactory->PlayMusic(true);
        }
    }
    m_bRenderAllowed = true;
}

void CGame::Update() {
    m_bMPDataHandledThisFrame = false;
    CheckRestartMatch();
    CheckChildDisconnect();
    CheckIfLostParent();
    if (CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3())
        mp->UpdateMPManager(GetTickTimeOffset());

    if (m_pendingStateId != CGameState::GameStateNone)
        ApplyPendingState();
    if (!m_pGameState)
        return;

    if (m_pKeypad[0])
        m_pKeypad[0]->Update();
    if (m_pTouchpad) {
        m_pTouchpad->Update(static_cast<float>(g_mouseX), static_cast<float>(g_mouseY), g_bMousePressed);
        if (m_pAIManager && m_pAIManager->IsInReplay())
            m_pTouchpad->UpdateMultiTouch(static_cast<float>(g_touchX[0]), static_cast<float>(g_touchY[0]),
                                          static_cast<float>(g_touchX[1]), static_cast<float>(g_touchY[1]),
                                          g_bMousePressedMulti);
    }
    if (m_pSoundManager)
        m_pSoundManager->Update(static_cast<int>(GetTickTimeOffset()));
    RunCurrentState();
    if (IsMusicBoxNeeded())
        UpdateDeviceMusic();
    if (TuningEditorRuns())
        VarsManager::handleVars();
}

// While a device music player plays, the game's music keeps silent. This platform has no such
// player (the desktop's own music is none of the game's business), so there is nothing to follow.
void CGame::UpdateDeviceMusic() {}

// The tuning editor works on the match's table, so it runs while a match has one; its step and
// its drawing follow the match state's own.
bool CGame::TuningEditorRuns() const {
    return VarsManager::m_pVarMngr && m_currentStateId == CGameState::GameStateMatchPlaying;
}

void CGame::RunCurrentState() {
    CGameState* state = m_pGameState.get();
    switch (state->m_phase) {
    case CGameState::PhaseRunning:
    case CGameState::PhasePaused: {
        const int updates = FrameUpdateCount();
        for (int i = 0; i < updates; ++i) {
            state->Update();
            ++state->m_frameCounter;
        }
        break;
    }
    case CGameState::PhaseHeld:
        break;
    default:
        if (state->Initialize()) {
            state->Update();
        }
        break;
    }
}

// A running computer-against-computer match (no replay) runs as many updates a frame as its
// speed asks, none when that is 0 or less; everything else runs one.
int CGame::FrameUpdateCount() const {
    const CDevice* device = m_pAIManager ? m_pAIManager->GetDevice() : nullptr;
    if (m_currentStateId == CGameState::GameStateMatchPlaying && device && device->GetCareerStatus() == 2 &&
        !m_pAIManager->IsInReplay() && m_pGameState->m_phase == CGameState::PhaseRunning)
        return m_pAIManager->GetCvCUpdateRatio();
    return 1;
}

void CGame::Paint() {
    int now = GetCurMTime();
    if (m_pGameState && m_bRenderAllowed) {
        m_pGameState->Render();
        if (TuningEditorRuns())
            VarsManager::displayVars();
    } else if (m_pGraphics) {
        m_pGraphics->EnableBatch(false);
        m_pGraphics->BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
        m_pGraphics->m_color = 0xFF000000u;
        m_pGraphics->ResetClip();
        m_pGraphics->FillRect(0, 0, GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
        m_pGraphics->m_color = 0xFFFFFFFFu;
        m_pGraphics->EndDraw2D(true);
    }
    if (now < m_fpsSecondStart + 1000) {
        ++m_fpsFrameCount;
    } else {
        m_measuredFps = m_fpsFrameCount ? m_fpsFrameCount : 1;
        m_fpsSecondStart = now;
        m_fpsFrameCount = 0;
    }
}

void CGame::UpdateLastFrameTime() {
    unsigned now = static_cast<unsigned>(GetCurMTime());
    unsigned frameTime = now - g_uiLastTime;
    // The tuning variable GLOBAL_SPEED scales everything timed by frame time.
    if (VarsManager::m_pVarMngr) {
        unsigned speed = static_cast<unsigned>(VarsManager::m_Vars[VAR_DEFENSE_GLOBAL_SPEED].value);
        if (speed != 100)
            frameTime = frameTime * speed / 100;
    }
    m_lastFrameTime = frameTime;
    g_uiLastTime = now;
    g_uiPassTimeList[g_uiBufferIndex] = frameTime;
    g_uiBufferIndex = (g_uiBufferIndex + 1) % 6;
    unsigned sum = 0;
    for (unsigned t : g_uiPassTimeList)
        sum += t;
    m_averageFrameTime = sum / 6 ? sum / 6 : 1;
}

int CGame::GetCurMTime() { return OS_DeviceGetTime(); }

int CGame::Random(int n) { return Math::Random(0, n); }
int CGame::Random(int a, int b) { return Math::Random(a, b); }

int CGame::GetFpsModify() {
    if (m_fpsModify == 0)
        m_fpsModify = 1;
    return m_fpsModify;
}

void CGame::InitLogicMTime() {
    m_curLogicTime = 0;
    m_lastLogicTime = 0;
    m_bLogicClockRunning = true;
}

void CGame::UpdateLogicMTime() {
    if (!m_bLogicClockRunning)
        return;
    m_lastLogicTime = m_curLogicTime;
    m_curLogicTime += m_averageFrameTime;
}

void CGame::Resume() {
    m_bInPhoneEvent2 = false;
    // The link to the host went while the window was away: a match cannot go on, so the menus
    // take over at once; in the menus only the error menu opens. The news is acted on once.
    if (m_bMPHostLost) {
        m_bMPHostLost = false;
        if (m_currentStateId == CGameState::GameStateMatchPlaying) {
            SetGameState(CGameState::GameStateMenu);
            ShowMenu(kMenuMultiplayerError);
            ApplyPendingState();
        } else {
            ShowMenu(kMenuMultiplayerError);
        }
    }
    if (!m_bInPhoneEvent && m_pSoundManager)
        m_pSoundManager->Resume(GetCurMTime());
    if (m_currentStateId == CGameState::GameStateMatchPlaying && m_pGameState)
        ResumeMatch();
    else
        RestartMusic();
    if (m_pMenuFactory)
        m_pMenuFactory->m_bRedrawAll = true;
    ApplySavedVolumes();
}

void CGame::ResumeMatch() {
    auto* match = dynamic_cast<IMatchPlayingState*>(m_pGameState.get());
    if (m_pGameState->m_phase != CGameState::PhaseRunning) {
        if (m_pSoundManager && !m_pSoundManager->IsMusicMuted())
            RestartMusic();
        if (m_pGameState->m_phase == CGameState::PhasePaused && m_pSoundManager && m_pMenuFactory &&
            m_pMenuFactory->m_currentMenu == kMenuStatistics)
            m_pSoundManager->ResumeBankBGM();
        return;
    }
    if (!match)
        return;
    if (m_pAIManager && m_pAIManager->IsInReplay()) {
        // A replay other than the half-time highlights ends; the highlights play on.
        if (!match->IsHalfTimeHighlights()) {
            if (m_pSoundManager)
                m_pSoundManager->StopBGM();
            match->StartReplay();
        }
        return;
    }
    if (m_bWatchingSavedReplay)
        return;
    const int menu = m_pMenuFactory ? m_pMenuFactory->m_currentMenu : -1;
    if (match->CanPauseBeShown() && menu != kMenuMultiplayerError) {
        // A multiplayer pause requested before the window went away is dropped with its countdown.
        if (m_pMultiPlayerManager) {
            m_pMultiPlayerManager->m_iPauseRequester = -1;
            m_pMultiPlayerManager->m_iPendingPause = 0;
            match->CancelPauseCountDown();
        }
        match->DoPause();
        ShowMenu(kMenuPause);
    } else {
        ResumeMP();
    }
}

void CGame::RestartMusic() {
    if (m_pSoundManager && m_pSoundManager->m_currentMusic >= 0)
        m_pSoundManager->PlayMusic(static_cast<unsigned>(m_pSoundManager->m_currentMusic), true);
}

void CGame::ApplySavedVolumes() {
    if (!m_pSoundManager || !m_pTournament)
        return;
    // Levels 0 to 3; a damaged byte counts as the nearest level.
    const MainSetting& settings = m_pTournament->GetMainSetting();
    auto volume = [&settings](int byte) { return static_cast<unsigned>(std::clamp(settings.Get(byte), 0, 3) * 33); };
    m_pSoundManager->SetMusicVolume(volume(kSetMusicLevel), -1);
    m_pSoundManager->SetVoiceVolume(volume(kSetVoiceLevel));
    m_pSoundManager->SetSfxVolume(volume(kSetEffectsLevel));
}

void CGame::ShowMenu(int menu) {
    if (m_pMenuFactory)
        m_pMenuFactory->ChangeMenu(menu, 0, 0, 10);
}

bool CGame::CanSaveMatch() const {
    return m_currentStateId == CGameState::GameStateMatchPlaying && CGameNetwork::m_iNetworkMode == 0 &&
           m_pTournament && !m_pTournament->IsInTournament() && m_specialMatchKind == 0 && !m_bHistoryChallenge &&
           !m_bWatchingSavedReplay;
}

void CGame::SaveMatch() {
    if (!CanSaveMatch())
        return;
    // The snapshot and the continue flag are written together: the flag never names a snapshot that
    // was not written whole.
    auto* match = dynamic_cast<CGSMatchPlaying*>(m_pGameState.get());
    if (match && match->SaveMatch())
        m_bMatchSaved = true;
}

void CGame::CancelSaveMatch() {
    if (!CanSaveMatch())
        return;
    m_bMatchSaved = false;
}

void CGame::SoundInitialize(bool loadPackIndex) {
    ISoundSystem* sound = m_pSoundSystem ? m_pSoundSystem : m_pSoundManager.get();
    if (sound)
        sound->Initialize(loadPackIndex);
}

INewsFeed* CGame::GetNewsFeed() const {
    static CRSSFeedClient s_feedClient;
    return m_pNewsFeed ? m_pNewsFeed : &s_feedClient;
}

CGraphics* CGame::GetGraphics() const { return m_pGraphics.get(); }

IMenuHost* CGame::GetMenuHost() const { return m_pMenuHost.get(); }

void CGame::SetMenuFactory(std::unique_ptr<CMenuFactory> factory) { m_pMenuFactory = std::move(factory); }

void CGame::SetZQCamera(std::unique_ptr<CZQCamera> camera) {
    m_pZQCamera = std::move(camera);
    AttachGameCamera(m_pZQCamera.get(), m_pAIManager.get(), m_pCameraHost.get());
}

void CGame::SetSoundManager(std::unique_ptr<CSoundManager> sound) {
    // The match reaches the sound manager through the game (GameMatchServices), so it follows.
    m_pSoundManager = std::move(sound);
    if (m_pSoundManager)
        m_pSoundManager->SetHost(m_pSoundHost.get());
}

void CGame::ResetSoundManager() {
    if (m_pSoundManager)
        m_pSoundManager->StopBGM();
    // The simulation keeps no pointer to the sound manager: it asks the game each time.
    m_pSoundManager.reset();
}

int CGame::GetCurrentDisplayMode() const { return m_pDisplay ? m_pDisplay->GetDisplayMode() : 0; }

void CGame::InitFont() {
    static const int kSpacing[kFontCount - 1] = {-1, -3, 0, 0, -2};
    for (int i = 0; i < kFontCount; ++i) {
        if (m_pFonts[i] && m_pGraphics) {
            if (CImage* old = m_pFonts[i]->GetImage(); auto* gl = dynamic_cast<CGLImage*>(old))
                m_pGraphics->RemoveFontImages(static_cast<int>(gl->GetTexture()));
        }
        m_pFonts[i] = std::make_unique<CFont>();
        m_pFonts[i]->Load(szFontFileList[i], 1, i == 0 ? 1.0f : SCALE_LEVEL_X);
        m_pFonts[i]->m_fontIndex = i;
        auto* image = dynamic_cast<CGLImage*>(m_pFonts[i]->GetImage());
        if (image && !image->IsNull() && m_pGraphics)
            m_pGraphics->AddFontImages(static_cast<int>(image->GetTexture()));
        if (i < kFontCount - 1)
            m_pFonts[i]->SetCharSpacing(kSpacing[i]);
    }
}

void CGame::UnInitFont() {
    for (std::unique_ptr<CFont>& font : m_pFonts) {
        if (font && m_pGraphics) {
            if (auto* gl = dynamic_cast<CGLImage*>(font->GetImage()))
                m_pGraphics->RemoveFontImages(static_cast<int>(gl->GetTexture()));
        }
        font.reset();
    }
    CFont::FreeFontJP();
    CFont::FreeFontCS();
    CFont::FreeFontKO();
}
