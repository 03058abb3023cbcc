// The match-playing state: construction, the six loading steps, the frame's gates, pause,
// period end, the interruption reload and the camera's projection.
#include "app/states/GSMatchPlaying.h"

#include "app/Game.h"
#include "app/Global.h"
#include "app/Profile.h"
#include "app/input/CheatCode.h"
#include "app/input/KeyBits.h"
#include "app/input/Keypad.h"
#include "app/input/TouchScreen.h"
#include "app/input/Touchpad.h"
#include "audio/SoundManager.h"
#include "core/PlatformServices.h"
#include "data/DataBase.h"
#include "data/HistoryChallenges.h"
#include "data/MyAchievement.h"
#include "data/MatchRuler.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"
#include "engine/camera/GL3DCamera.h"
#include "engine/camera/GlRenderer.h"
#include "engine/device/M3DDevice2.h"
#include "engine/draw2d/Graphics.h"
#include "engine/image/GLImage.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/math/Matrix.h"
#include "engine/math/Random.h"
#include "engine/model/BoneNames.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/M3DTexture2.h"
#include "engine/texture/TextureUpload.h"
#include "match/AIManager.h"
#include "match/CareerHero.h"
#include "match/Device.h"
#include "match/GoalRating.h"
#include "match/TeamManager.h"
#include "match/placements/ScenePlacements.h"
#include "menus/Menu.h"
#include "menus/MenuFactory.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "multiplayer/MPM3StatePreMatch.h"
#include "app/states/StateDrawing.h"
#include "engine/display/DisplayGlobals.h"
#include "present/AnimationManager.h"
#include "present/MatchRecovery.h"
#include "present/ZQCamera.h"
#include "tuning/VarsManager.h"

#include <cstdio>
#include <cstring>

extern bool g_from_and_interrupt;

int nCount = 0;
unsigned char g_bShowInterface = 1;
IMatchSceneLoader* CGSMatchPlaying::s_pSceneLoader = nullptr;

namespace {

void PlayingLog(const char* text) { appDebugLog("MatchPlaying", text); }

// {wind min, wind max, temperature min, temperature max} by weather: fine, rain, snow.
constexpr signed char kWindTemp[3][4] = {{1, 4, 10, 30}, {1, 4, 5, 20}, {1, 4, -10, 0}};
// The ambience stream of stadiums 0-15.
constexpr int kStadiumSoundIndex[16] = {2910, 2914, 2904, 2909, 2906, 2907, 2915, 2911,
                                        2905, 2908, 2912, 2917, 2917, 2916, 2913, 2918};
constexpr const char* kCaptionCodes[7] = {"EN", "BR", "FR", "DE", "IT", "SP", "CN"};
constexpr const char* kReplaySprite = "menu_2011\\Interface_Replay";
// The frames of the sound wait that draw a part of the match picture once behind the loading screen.
// The wait has counted the loading frames that came off it by then (kSpentLoadingFrames), and its first
// count falls in the frame of the last sprite step: the first warm-up comes a frame later, in a frame
// of its own.
constexpr int kSpentLoadingFrames = CGSMatchPlaying::kSpentLoadingFrames;
constexpr int kWarmUpGroundFrame = kSpentLoadingFrames + 2;
constexpr int kWarmUpPlayersFrame = kSpentLoadingFrames + 4;
// The frames that draw the scene as play will draw it: fogged as the play camera fogs it (the walk-out is
// never fogged), the pitch, the stands with the crowd, then all of it with the footballers in every way play
// draws them.
constexpr int kWarmUpPlayGroundFrame = kSpentLoadingFrames + 7;
constexpr int kWarmUpPlayStandsFrame = kSpentLoadingFrames + 8;
constexpr int kWarmUpPlayFrame = kSpentLoadingFrames + 10;
constexpr const char* kFixedTextures[] = {
    "pvr\\Cage.pvr",        "pvr\\CornerFlag.pvr",  "pvr\\camera_1.pvr",   "pvr\\camera_2.pvr",
    "pvr\\reporter1.pvr",   "pvr\\reporter2.pvr",   "pvr\\cameraman_3.pvr", "pvr\\camera_big.pvr",
    "pvr\\referee_flag.pvr", "pvr\\s_chair.pvr",    "pvr\\Security1.pvr",  "pvr\\Security2.pvr",
    "benchplayer_n1.gtx",   "Glasses1.gtx",
};
// The stadium kinds the texture step asks: new-kind stadium, has mesh F, has mesh O or P (0-16).
// Tuning variable: the crowd in both teams' colours (AUDIENCE group).
constexpr int kVarMultipleColours = 49;
constexpr bool kStadiumIsNew[17] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1};
constexpr bool kStadiumHasF[17] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr bool kStadiumHasOP[17] = {1, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0};

// Match states in which the pause may not show.
bool PauseForbidden(int state) { return state == 10 || state == 11 || (state >= 13 && state <= 18); }

// The pause sprite's (player, animation) pairs; players 13-19 lie beyond a sprite's 13 players.
constexpr int kPausePlayers[][2] = {{0, 0},   {1, 1},   {2, 18},  {3, 19},  {4, 13},  {5, 14},  {6, 0},
                                    {7, 5},   {8, 11},  {9, 12},  {0, 23},  {1, 24},  {11, 25}, {12, 29},
                                    {13, 29}, {14, 29}, {15, 27}, {16, 28}, {17, 30}};

} // namespace

int CGSMatchPlaying::PausePlayerAnimation(int player) {
    for (const auto& pair : kPausePlayers)
        if (pair[0] == player)
            return pair[1];
    return -1;
}

namespace {

// The match about to start reads the running career's hero (none outside the created footballer's career):
// whether he starts, and the computer's changes that bring him on or take him off.
void BindCareerHero(CGame* game) {
    CTournament* t = game->GetTournament();
    IMatchRuler* ruler = t && t->IsInTournament() ? CTournament::GetCurTournament() : nullptr;
    CareerHero::SetCareer(dynamic_cast<IMatchCareerHero*>(ruler));
}

// A sprite of the content; a missing file (logged once by the loader) leaves it drawing nothing.
ASprite* LoadOptionalSprite(const char* name) { return new ASprite(name, 1.0f, 1, false); }

} // namespace

CGSMatchPlaying::CGSMatchPlaying(CGame* game)
    : CGameState(game), m_pDevice(game->GetM3DDevice2()), m_pCamera(game->GetZQCamera()),
      m_pAIManager(game->GetAIManager()) {
    intSteps = kReloadFirst;
    isHelp = false;
    nCount = 0;
    if (!VarsManager::m_pVarMngr) {
        new VarsManager();
        // The crowd wears both teams' colours from the start; the editor's reset turns it to one colour.
        VarsManager::m_Vars[kVarMultipleColours].value = 1;
    }
    VarsManager::setGamePtr(game);
    CGoalRatingManager::Create();
    if (m_pAIManager)
        m_pAIManager->SetPaused(0, 0);
    ChangeMenu(kMenuLoading, 0);
    if (CMenuFactory* menus = game->GetMenuFactory())
        m_pLoadingMenu = menus->GetMenu(kMenuLoading);
}

CGSMatchPlaying::~CGSMatchPlaying() {
    CGoalRatingManager::Destory();
    CareerHero::SetCareer(nullptr);
    if (s_pSceneLoader)
        s_pSceneLoader->ReleaseMeshAndTex();
    if (CTournament* t = m_pGame->GetTournament())
        g_bEnableOrientation = t->GetMainSetting().Get(kSetOrientationLock) != 0;
    FreeSprites();
    if (CMenuFactory* menus = m_pGame->GetMenuFactory())
        menus->ReleaseMenuSprite(MENU_SPRITE_REPLAY);
    if (VarsManager::m_pVarMngr) {
        VarsManager::reset();
        delete VarsManager::m_pVarMngr;
        VarsManager::m_pVarMngr = nullptr;
    }
}

void CGSMatchPlaying::FreeSprites() {
    delete m_pArrowSprite;
    delete m_pPadButtonSprite;
    m_pArrowSprite = m_pCaptionSprite = m_pPadButtonSprite = nullptr;
    m_pReplaySprite = nullptr;
}

void CGSMatchPlaying::ChangeMenu(int id, int focus) {
    if (CMenuFactory* menus = m_pGame->GetMenuFactory())
        menus->ChangeMenu(id, focus, 0, 10);
}

NewMatchInfo* CGSMatchPlaying::SetUp() const {
    CDevice* device = m_pAIManager ? m_pAIManager->GetDevice() : nullptr;
    return device ? &device->GetNewMatchInfo() : nullptr;
}

int CGSMatchPlaying::MatchState() const {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    return tm ? tm->GetMatchState() : 0;
}

int CGSMatchPlaying::CameraMode() const {
    return m_pCamera ? m_pCamera->GetCameraMode() : 1;
}

// ---- Pure rules -------------------------------------------------------------------------------

int CGSMatchPlaying::StadiumTextureNames(int stadium, int weather, int dayNight, char names[][40]) {
    if (stadium < 0 || stadium > kMaxStadium)
        stadium = 0;
    int count = 0;
    if (kStadiumIsNew[stadium]) {
        char letters[6] = {};
        int n = 0;
        if (stadium == 16) {
            letters[n++] = 'A';
            letters[n++] = 'D';
        } else {
            for (char c : {'A', 'B', 'C', 'F'})
                letters[n++] = c;
        }
        if (!kStadiumHasF[stadium])
            --n;
        if (kStadiumHasOP[stadium]) {
            if (stadium == 14)
                letters[1] = 'K';
            else
                letters[n++] = 'K';
        }
        for (int i = 0; i < n; ++i) {
            if (letters[i] == 'C' && stadium == 4)
                std::snprintf(names[count++], 40, "pvr\\Stadium_04c.pvr");
            else if (letters[i] == 'C')
                std::snprintf(names[count++], 40, "pvr\\Stadium_%02dC_noe.pvr", stadium);
            else
                std::snprintf(names[count++], 40, "pvr\\Stadium_%02d%c.pvr", stadium, letters[i]);
        }
        return count;
    }
    const char* suffix = dayNight == 1 ? "_night" : weather != 0 ? "_Dark" : "";
    std::snprintf(names[count++], 40, "pvr\\stadium_%02dA%s.pvr", stadium, suffix);
    std::snprintf(names[count++], 40, "pvr\\stadium_%02dB%s.pvr", stadium, suffix);
    return count;
}

bool CGSMatchPlaying::IsExtraTime(TeamShareStatus& status, bool challenge5) {
    static constexpr int kEnd[4] = {45, 90, 105, 120};
    const int end = status.period >= 1 && status.period <= 4 ? kEnd[status.period - 1] * kClockPerMinute : 0;
    if (challenge5 && status.period == 2)
        status.stoppageBase = 36000;
    if (status.stoppageBase == 0)
        return false;
    return static_cast<int64_t>(status.clock) >= end;
}

int CGSMatchPlaying::ChallengePeriod(int minute) {
    return minute < 45 ? 1 : minute < 90 ? 2 : minute < 105 ? 3 : minute < 120 ? 4 : 5;
}

const char* CGSMatchPlaying::CaptionCode(int language) {
    return language >= 0 && language < 7 ? kCaptionCodes[language] : "EN";
}

void CGSMatchPlaying::DrawWindTemperature(int weather, int& wind, int& temperature) {
    const signed char* row = kWindTemp[weather >= 0 && weather <= 2 ? weather : 0];
    wind = Math::Random(row[0], row[1]);
    temperature = Math::Random(row[2], row[3]);
}

int CGSMatchPlaying::SanitiseSetUp(NewMatchInfo& info, const char* source) {
    int changed = 0;
    char line[128];
    if (info.weather < 0 || info.weather > 2) {
        std::snprintf(line, sizeof line, "%s: weather %d outside 0-2; fine weather", source, info.weather);
        PlayingLog(line);
        info.weather = 0;
        ++changed;
    }
    if (info.stadium < 0 || info.stadium > kMaxStadium) {
        std::snprintf(line, sizeof line, "%s: stadium %d outside 0-16; stadium 0", source, info.stadium);
        PlayingLog(line);
        info.stadium = 0;
        ++changed;
    }
    if (info.challenge != NewMatchInfo::kNoChallenge && info.challenge >= kChallengeCount) {
        std::snprintf(line, sizeof line, "%s: challenge %d outside 0-21; cancelled", source, info.challenge);
        PlayingLog(line);
        info.challenge = NewMatchInfo::kNoChallenge;
        ++changed;
    }
    return changed;
}

// ---- Loading ----------------------------------------------------------------------------------

void CGSMatchPlaying::LoadEntranceCameras() {
    CDevice* device = m_pAIManager ? m_pAIManager->GetDevice() : nullptr;
    if (m_pCamera)
        m_pCamera->LoadEntranceCameraPos(device ? device->GetNewMatchInfo().stadium : 0);
}

bool CGSMatchPlaying::InitiaState() {
    ++m_nStateLoadStep;
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    const int step = m_nStateLoadStep;
    if (step == 1) {
        m_pGame->UpdateOrientation();
        if (m_pGame->m_bRandomMatch) {
            InitRandomMatch();
            LoadEntranceCameras();
            // The remaining state steps are not needed: the random match is set up. The scene is
            // still built, all at once.
            if (s_pSceneLoader)
                for (int part = 1; part <= kSceneParts; ++part)
                    s_pSceneLoader->InitializePart(part);
            m_nStateLoadStep = kStateSteps;
            return true;
        }
        LoadEntranceCameras();
        if (tm)
            tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
        return false;
    }
    if (step < kFirstWarmUpStep) {
        // The scene's construction parts, one a frame; without a scene they only take a frame.
        if (s_pSceneLoader)
            s_pSceneLoader->InitializePart(step - 1);
        return false;
    }
    if (step < kFirstReplayStep) {
        // The texture paths' warm-ups, each in a frame of its own: on a first load each compiles for
        // tens of milliseconds. The frames come off the loading screen's wait.
        PrepareTextureDrawing(step - kFirstWarmUpStep);
        SpendLoadingWaitFrame();
        return false;
    }
    if (step < kFirstReplayStep + kReplaySpriteSteps) {
        // The replay's sprite, in frames of their own (the first sprite step holds the crowd's
        // pictures): its layout and its picture's bytes, then the picture's texture.
        StepReplaySprite();
        SpendLoadingWaitFrame();
        return false;
    }
    NewMatchInfo* info = SetUp();
    // A continued match takes its teams from the restored set-up.
    if (m_pGame->m_bResumeMatch && LoadMatch() && info)
        for (int side = 0; side < 2; ++side)
            m_pGame->m_selectedTeam[side] = info->teamId[side] + 1;
    if (info) {
        for (int side = 0; side < 2; ++side)
            if (m_pGame->m_selectedTeam[side] > 0)
                info->teamId[side] = static_cast<int16_t>(m_pGame->m_selectedTeam[side] - 1);
        SanitiseSetUp(*info, "match set-up");
    }
    CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    const bool joining = mp && !mp->m_bParent;
    BindCareerHero(m_pGame);
    if (CDevice* device = m_pAIManager ? m_pAIManager->GetDevice() : nullptr)
        device->NewMatch(m_pGame->m_specialMatchKind, joining);
    // The options' cut-scene setting: off, the stoppages go straight to their restarts.
    if (tm)
        ScenePlacements::SetCutScenes(*tm, m_pGame->m_bCutScenes);
    DrawWindTemperature(info ? info->weather : 0, m_nWind, m_nTemperature);
    if (m_pGame->m_bPenaltyShootOut && tm) {
        tm->Status().period = 5;
        tm->SetMatchState(MS_PENALTY, &tm->GetTeam(0), -1, -1);
    }
    if (CTouchScreen* ts = m_pGame->GetTouchScreen())
        ts->m_bTiltSteering = false;
    int sprint = 1;
    if (CTournament* t = m_pGame->GetTournament())
        sprint = t->GetMainSetting().Get(kSetSprintButton);
    if (m_pGame->m_bPenaltyShootOut)
        sprint = 0;
    Var& button = VarsManager::m_Vars[VAR_ACCEL_TEST_BUTTON];
    button.value = ClampToRange(sprint, button.min, button.max);
    return true;
}

void CGSMatchPlaying::InitRandomMatch() {
    NewMatchInfo* info = SetUp();
    if (!info)
        return;
    info->reserved184[1] = 0;
    for (int i = 0; i < NewMatchInfo::kSquadSize; ++i)
        info->squad[1][i].index = static_cast<int8_t>(i);
    info->teamId[0] = static_cast<int16_t>(Math::Random(0, 207));
    info->teamId[1] = static_cast<int16_t>(Math::Random(0, 207));
    BindCareerHero(m_pGame);
    if (CDevice* device = m_pAIManager->GetDevice())
        device->NewMatch(m_pGame->m_specialMatchKind, false);
    if (CTeamManager* tm = m_pAIManager->GetTeamManager())
        ScenePlacements::SetCutScenes(*tm, m_pGame->m_bCutScenes);
    info->stadium = static_cast<int16_t>(Math::Random(0, 15));
    info->weather = 0;
    info->dayNight = Math::Random(0, 1);
    DrawWindTemperature(0, m_nWind, m_nTemperature);
}

void CGSMatchPlaying::PrepareTextureDrawing(int warmUp) {
    // A software renderer compiles the code that makes a texture's smaller levels, and the code that
    // draws it, the first time it meets each pixel format. The match's mip-mapped pictures come in two
    // (the 4-4-4-4 ones go up as bytes): the stadium's 5-6-5 colour and the shadows' and markers' 8-bit
    // colour with alpha. One small texture of each, made and drawn once (its warm-up line) in a light
    // frame of its own, spares the heavy texture and mesh steps those compiles (about 60 ms each on a
    // first load). The byte texture's smaller levels are made first in a frame of their own: with
    // its drawing in one frame its compiles came near 100 ms. warmUp: 0 the stadium's, 1 the shadows'
    // levels, 2 the shadows' texture drawn.
    if (!g_pGL)
        return;
    static const uint32_t kPixels[8 * 8] = {};
    static_assert(kTextureWarmUps == 3, "a warm-up for each of the load's warm-up steps");
    switch (warmUp) {
    case 0: {
        CM3DTexture2 texture(kPixels, 8, 8, "warm-up", GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_LINEAR_MIPMAP_LINEAR,
                             GL_LINEAR, MIPMAP_GENERATE);
        break;
    }
    case 1: {
        GLuint texture = 0;
        g_pGL->glGenTextures(1, &texture);
        g_pGL->glBindTexture(GL_TEXTURE_2D, texture);
        setupMipMapAndFiltering(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, MIPMAP_GENERATE);
        UploadTexImage(0, GL_RGBA, 8, 8, GL_UNSIGNED_BYTE, kPixels);
        g_pGL->glFinish();
        g_pGL->glDeleteTextures(1, &texture);
        break;
    }
    case 2: {
        CM3DTexture2 texture(kPixels, 8, 8, "warm-up", GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR,
                             MIPMAP_GENERATE);
        break;
    }
    default:
        break;
    }
}

bool CGSMatchPlaying::InitiaTexture() {
    // Three calls, so that the state's set-up, the stadium's textures and the playground's start (the
    // mesh step's first) each get a frame of their own: together they came near 100 ms on a first load.
    ++m_nTextureLoadStep;
    if (m_nTextureLoadStep == 1) {
        SpendLoadingWaitFrame();
        return false;
    }
    if (m_nTextureLoadStep == kTextureSteps) {
        m_nTextureLoadStep = 0;
        return true;
    }
    SpendLoadingWaitFrame();
    // With textures held (a reload), only the last step runs.
    if (m_textures.GetTextureCount() == 0) {
        const NewMatchInfo* info = SetUp();
        const int stadium = info ? info->stadium : 0;
        char names[kStadiumTextureMax][40];
        const int n = StadiumTextureNames(stadium, info ? info->weather : 0, info ? info->dayNight : 0, names);
        for (int i = 0; i < n; ++i)
            m_textures.AddTextureToManager(names[i]);
        if (stadium >= 0 && stadium <= kMaxStadium && kStadiumIsNew[stadium]) {
            const int slot = RimLightSlot(VarsManager::m_Vars[26].value);
            if (slot >= 0) {
                char name[40];
                std::snprintf(name, sizeof name, "pvr\\RimLight%02d.pvr", slot);
                m_textures.AddTextureToManager(name);
            }
        }
        for (const char* name : kFixedTextures)
            m_textures.AddTextureToManager(name);
        m_textures.LoadTextureManager();
        char gloves[32];
        std::snprintf(gloves, sizeof gloves, "pvr\\gloves%d.pvr", 1 + Math::Random(0, 3));
        auto* texture = new CM3DTexture2(gloves, false, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, MIPMAP_GENERATE, false);
        if (texture->IsMissing()) {
            delete texture;
        } else {
            texture->SetName("gloves1.pvr");
            m_textures.Attach(texture);
        }
    }
    // The stadium renderer's extra layer (stadium 16's D texture) belongs to the stadium issue.
    return false;
}

bool CGSMatchPlaying::InitiaMeshData() {
    ++m_nMeshLoadStep;
    if (m_nMeshLoadStep == 1) {
        const NewMatchInfo* info = SetUp();
        const CTournament* cup = m_pGame->GetTournament();
        const int type = cup ? cup->GetCurTourType() : -1;
        m_PlayGround.SetConfettiCup(cup && cup->IsCup() && (type == 0 || (type >= 2 && type <= 5)));
        if (auto* scene = m_pAIManager ? dynamic_cast<CAnimationManager*>(m_pAIManager->Services().scene) : nullptr)
            scene->SetCupFlagRow(cup && cup->IsCup() && type == 0);
        m_PlayGround.Initialize(m_pDevice, m_pCamera, &m_textures, info ? info->stadium : 0,
                                info ? info->weather : 0, info ? info->dayNight : 0);
        return false;
    }
    if (!s_pSceneLoader || s_pSceneLoader->LoadMeshAndTexture(&m_textures) == 0)
        return true;
    // The scene's kits take two steps, a side each: the second comes off the loading screen's wait, so
    // a load keeps its length.
    if (m_nMeshLoadStep == kSecondKitsCall)
        SpendLoadingWaitFrame();
    return false;
}

void CGSMatchPlaying::LoadReplaySprite() {
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    // One the state steps began goes to the factory whole.
    m_replayImage.Finish();
    if (menus && m_pLoadingReplay)
        menus->SetMenuSprite(std::move(m_pLoadingReplay), MENU_SPRITE_REPLAY);
    m_pLoadingReplay.reset();
    if (menus && !menus->GetMenuSprite(MENU_SPRITE_REPLAY))
        menus->SetMenuSprite(std::make_unique<ASprite>(kReplaySprite, 1.0f, 1, false), MENU_SPRITE_REPLAY);
}

void CGSMatchPlaying::StepReplaySprite() {
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    if (!menus)
        return;
    if (!m_pLoadingReplay) {
        if (menus->GetMenuSprite(MENU_SPRITE_REPLAY))
            return;
        m_pLoadingReplay = std::make_unique<ASprite>();
        m_pLoadingReplay->LoadSprite(kReplaySprite, 1.0f);
        m_replayImage.Start(m_pLoadingReplay.get(), kReplaySprite, 1.0f, false);
    }
    if (m_replayImage.Step())
        menus->SetMenuSprite(std::move(m_pLoadingReplay), MENU_SPRITE_REPLAY);
}

void CGSMatchPlaying::SpendLoadingWaitFrame() {
    // A frame of loading work comes off the loading screen's wait, so a load keeps its length.
    if (m_phase == PhaseLoading && nCount < kSoundWait)
        ++nCount;
}

void CGSMatchPlaying::KeepLoadedCaptions() {
    if (!m_pLoadingCaptions || m_captionImage.Busy())
        return;
    m_pGame->MatchCaptions() = std::move(m_pLoadingCaptions);
    m_pCaptionSprite = m_pGame->MatchCaptions().get();
}

bool CGSMatchPlaying::InitiaOthers() {
    // Frames of their own (kOthersSteps), so that no loading frame holds much of the sprites' pictures:
    // the crowd's pictures (the replay's sprite came in a state step), then the arrow, the captions'
    // layout, the reading of their picture, its texture's making and its bands of rows, then the rest.
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    ++m_nOthersLoadStep;
    if (m_nOthersLoadStep == 1) {
        const auto* scene = m_pAIManager ? dynamic_cast<CAnimationManager*>(m_pAIManager->Services().scene) : nullptr;
        m_PlayGround.BuildAudienceTextures(scene ? scene->TeamKitColour(0) : nullptr,
                                           scene ? scene->TeamKitColour(1) : nullptr);
        if (CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr) {
            const int teams[2] = {tm->GetTeam(0).m_teamId, tm->GetTeam(1).m_teamId};
            const char* const names[2] = {CDataBase::GetTeamAbbrName(teams[0]), CDataBase::GetTeamAbbrName(teams[1])};
            m_PlayGround.BuildGiantScreen(teams, names);
        }
        m_PlayGround.InitFireworks();
        {
            // How heavy the weather on the lens is: a rainy or snowy match is a heavy one (streaks with
            // the play camera, fifteen flakes).
            constexpr int kWeatherIntensity = 80;
            const NewMatchInfo* info = SetUp();
            m_screenWeather.Start(info ? info->weather : 0, kWeatherIntensity, 0x5EEDu + (info ? info->stadium : 0));
        }
        // Loaded by the state steps already, except in a random match and in the reload after an interruption.
        LoadReplaySprite();
        SpendLoadingWaitFrame();
        return false;
    }
    if (m_nOthersLoadStep == 2) {
        // A reload comes here again: what the first pass made goes before it is made anew.
        FreeSprites();
        m_pArrowSprite = LoadOptionalSprite("arrow");
        SpendLoadingWaitFrame();
        return false;
    }
    if (m_nOthersLoadStep == 3) {
        // The captions are kept by the game from one match to the next of the same language; a reload
        // after an interruption loads them again, in case the context that held their picture was lost.
        // Their layout comes now, their picture (that of a few languages; the layout's own language
        // is among them) in the next frames: it is large, its texture goes up in bands of rows.
        const int lang = m_pGame->GetLanguageIndex();
        char caption[16];
        std::snprintf(caption, sizeof caption, "feizi_%s", CaptionCode(lang));
        const std::unique_ptr<ASprite>& kept = m_pGame->MatchCaptions();
        m_bCaptionsLoaded = !kept || std::strcmp(kept->Name(), caption) != 0 || g_from_and_interrupt;
        m_pCaptionSprite = m_bCaptionsLoaded ? nullptr : kept.get();
        if (m_bCaptionsLoaded) {
            m_pLoadingCaptions = std::make_unique<ASprite>();
            m_pLoadingCaptions->LoadSprite(caption, 1.0f);
            const char* pictures =
                lang == 6 ? "feizi_CN" : lang == 15 ? "feizi_JP" : lang == 16 ? "feizi_KO" : "feizi_EN";
            m_captionImage.Start(m_pLoadingCaptions.get(), pictures, 1.0f, false, kCaptionBands);
        }
        SpendLoadingWaitFrame();
        return false;
    }
    if (m_nOthersLoadStep < kOthersSteps) {
        m_captionImage.Step();
        KeepLoadedCaptions();
        SpendLoadingWaitFrame();
        return false;
    }
    // Whatever of the captions' picture is left (none, unless a reload cut the steps short).
    m_captionImage.Finish();
    KeepLoadedCaptions();
    m_nOthersLoadStep = 0;
    m_pPadButtonSprite = LoadOptionalSprite("PadButton");
    static constexpr int kPadAnims[5] = {0, 1, 19, 18, 20};
    for (int i = 0; i < 5; ++i)
        m_pPadButtonSprite->SetCurrentAnimation(i, kPadAnims[i], true);
    for (int i = 6; i <= 9; ++i)
        m_pPadButtonSprite->SetCurrentAnimation(i, 17 + i, true);
    if (menus) {
        static bool s_loggedDropped = false;
        for (const auto& pair : kPausePlayers) {
            if (pair[0] < ASprite::kAnimSlots)
                menus->SetCurrentAnimation(MENU_SPRITE_PAUSE, pair[0], pair[1], true);
            else if (!s_loggedDropped) {
                s_loggedDropped = true;
                PlayingLog("the pause sprite has 13 animation players; the match screen plays those above itself");
            }
        }
        menus->SetCurrentAnimation(MENU_SPRITE_PAUSE, 10, 9, true);
        m_pReplaySprite = menus->GetMenuSprite(MENU_SPRITE_REPLAY);
        if (m_pReplaySprite) {
            for (int i = 0; i <= 9; ++i)
                m_pReplaySprite->SetCurrentAnimation(i, i, true);
            m_pReplaySprite->SetCurrentAnimation(10, 17, false);
            m_pReplaySprite->SetCurrentAnimation(11, 11, true);
            m_pReplaySprite->SetCurrentAnimation(12, 13, true);
        }
    }
    const NewMatchInfo* info = SetUp();
    m_bTrainingMode = m_pGame->m_specialMatchKind == 7 || m_pGame->m_specialMatchKind == 8;
    if (!g_from_and_interrupt) {
        // A new match (not the reload after an interruption, which keeps the match's marks).
        if (CMyAchievement* achievements = m_pGame->GetMyAchievement())
            achievements->ResetMatchGoals();
        m_bHighlightsShown = false;
        m_bHighlightsAllowed = true;
        // A saved replay chosen in the replay list: its record replaces the scene's ring and context.
        if (CAnimationManager* replayScene = ReplayScene(); replayScene && m_pGame->m_bWatchingSavedReplay &&
                                                         m_pGame->SavedReplayRecord()) {
            replayScene->StartReplayInHalfMatch();
            replayScene->ApplaySavedReplay(m_pGame->SavedReplayRecord(), true);
        }
    }
    if (m_pReplaySprite)
        m_pReplaySprite->SetCurrentAnimation(10, 3, true);
    if (CTournament* t = m_pGame->GetTournament(); t && m_pCamera) {
        const bool oneHuman = info && info->careerStatus != 2;
        m_pCamera->SetCameraPlayMode(t->GetMainSetting().Get(oneHuman ? kSetCameraPlayMode : kSetCameraMode));
    }
    for (bool& spoken : m_bTimeCommentSpoken)
        spoken = false;
    m_nSpeakerCaption = -1;
    m_nCaptionFrame = 0;
    m_ratingShow = MatchOverlay::RatingShow();
    m_nBoardTimer = 0;
    m_anSubstNameScroll[0] = m_anSubstNameScroll[1] = 0;
    m_coachDrag.Reset();
    // The lesson's panel and the coach's gesture screen read their buttons from the touch regions,
    // which a match started straight from the command line has not loaded with the menus.
    if (menus)
        menus->InitTouch();
    if (m_bTrainingMode)
        UpdateTrainingText();
    // The match screen: flags, the controls' places from the save, the bar at the side's mentality.
    if (menus)
        menus->LoadFlags();
    InitTeamFlag();
    InitCustomUI();
    m_bAddedTimeSpoken = false;
    if (CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr) {
        const int mentality = tm->GetTeam(UserSide()).GetTeamMentality();
        m_bar = MatchHud::BarState();
        m_bar.level = m_bar.dragStartLevel = mentality >= 0 && mentality <= 4 ? mentality : 2;
    }
    UpdateRadar(nullptr);
    return true;
}

bool CGSMatchPlaying::InitiaMatrix() {
    M3DXMatrix world;
    world.LoadIdentity();
    M3DXMatrix view;
    view.CameraLookAtRH({0, 100.0f / 4096, 100.0f / 4096}, {0, 0, 0}, {0, 1, 0});
    if (m_pDevice) {
        m_pDevice->SetTransform(M3DTS_WORLD, &world);
        m_pDevice->SetTransform(M3DTS_VIEW, &view);
    }
    GL3DCamera* camera = m_pGame->GetGLCamera();
    camera->SetLookAt({0, 1600, 1600}, {0, 0, 0});
    if (g_pGL)
        camera->ApplyTransform();
    bonename_id_map.clear();
    FillBoneNameIdMap();
    return true;
}

void CGSMatchPlaying::ApplyChallengeStart(int minute, bool restart, int humanSide) {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    if (!tm)
        return;
    tm->Status().period = ChallengePeriod(minute);
    tm->Status().clock = static_cast<uint32_t>(minute * kClockPerMinute);
    if (m_pCamera) {
        m_pCamera->ResetCameraModeStack(1);
    }
    CTeam& human = tm->GetTeam(humanSide & 1);
    if (restart)
        tm->SetMatchState(MS_GOALKICK, &human, human.m_attackDirection == 0 ? 120064 : -120064, 45568);
    else
        tm->SetMatchState(MS_KICKOFF, minute == 0 || minute == 90 ? &tm->GetTeam(0) : &human, -1, -1);
    tm->Status().clock = static_cast<uint32_t>(minute * kClockPerMinute);
}

bool CGSMatchPlaying::InitiaSound() {
    if (nCount++ <= kSoundWait)
        return false;
    // A two-device match waits here for the peer's loading; the link's loss path ends the wait.
    if (CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
        mp && mp->IsCurrentMPState(MPM3_LOADING)) {
        // This device has loaded; the host moves both on once the other has too.
        if (auto* loading = dynamic_cast<CMPM3State_Loading*>(mp->GetCurrentState()))
            loading->SetConfirmed();
        nCount = kSoundWait + 1;
        return false;
    }
    nCount = 0;
    if (m_pLoadingMenu)
        m_pLoadingMenu->OnExit();
    CSoundManager* sound = m_pGame->GetSoundManager();
    if (sound)
        sound->StopAll();
    const NewMatchInfo* info = SetUp();
    const bool challenge = m_pGame->m_bHistoryChallenge;
    if (sound && !challenge && !m_pGame->m_bWatchingSavedReplay && info) {
        sound->StartBankBGM();
        if (!info->firstMatchTraining) {
            CTournament* t = m_pGame->GetTournament();
            const bool cup0 = t && t->IsInTournament() && t->GetCurTourType() == 0;
            sound->PlayMusic(cup0 ? 1u : static_cast<unsigned>(Math::Random(0, 1)), false);
            if (info->stadium >= 0 && info->stadium <= 14)
                sound->PlayStream(kStadiumSoundIndex[info->stadium]);
        }
    }
    if (challenge) {
        const int index = m_pGame->m_historyChallengeIndex;
        if (index >= 0 && index < kChallengeCount)
            ApplyChallengeStart(HistoryChallengeMatchInfos[index][5], HistoryChallengeMatchInfos[index][6] != 0,
                                kHumanHomeAway[index]);
    }
    if (m_pGame->m_bPenaltyShootOut && sound)
        sound->PlaySFX(kSfxShootOut, 0, 0);
    if (sound)
        sound->ClearSoundList();
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    if (m_pGame->m_bResumeMatch) {
        SetMatchContinueState();
        m_pGame->m_bResumeMatch = false;
    } else if (m_pGame->m_specialMatchKind != 0 && info && !info->firstMatchTraining && tm) {
        tm->SetMatchState(MS_KICKOFF, &tm->GetTeam(0), 0, 0);
    }
    return true;
}

int CGSMatchPlaying::LoadingProgress() const {
    // State steps, the mesh steps and the sound wait, as a share of the nominal total.
    const int done = m_nStateLoadStep + m_nMeshLoadStep + nCount;
    const int total = kStateSteps + 2 + kSoundWait + 1;
    const int p = done * 100 / total;
    return m_phase != PhaseLoading ? 100 : p > 100 ? 100 : p;
}

// ---- The frame --------------------------------------------------------------------------------

void CGSMatchPlaying::RunReloadStep() {
    char line[48];
    std::snprintf(line, sizeof line, "interruption reload step %d", intSteps);
    PlayingLog(line);
    switch (intSteps) {
    case -1:
        m_nMeshLoadStep = 0;
        m_nLoadingFrame = 0;
        if (CMenuFactory* menus = m_pGame->GetMenuFactory())
            menus->ReleaseMenuSprite(MENU_SPRITE_REPLAY);
        m_pReplaySprite = nullptr;
        // What the scene holds goes before it is built again.
        if (s_pSceneLoader)
            s_pSceneLoader->ReleaseMeshAndTex();
        break;
    case 0:
        if (CMenuFactory* menus = m_pGame->GetMenuFactory())
            menus->ChangeMenu(menus->m_currentMenu, 0, 0, 10);
        if (s_pSceneLoader)
            s_pSceneLoader->Reload();
        m_nMeshLoadStep = 0;
        break;
    case 2:
        while (!InitiaTexture()) {
        }
        break;
    case 3:
        while (!InitiaMeshData()) {
        }
        break;
    case 4:
        while (!InitiaOthers()) {
        }
        break;
    case 5:
        while (!InitiaMatrix()) {
        }
        break;
    case 8:
        if (m_pAIManager && !m_pAIManager->IsInReplay() && !m_pGame->m_bWatchingSavedReplay && CanPauseBeShown()) {
            if (CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3()) {
                mp->m_iPendingPause = 0;
                mp->m_iPauseRequester = -1;
                m_bPauseCountDown = false;
            }
            DoPause();
        }
        break;
    case 9:
        g_from_and_interrupt = false;
        intSteps = kReloadFirst + 1;
        return;
    default:
        break;
    }
    ++intSteps;
}

void CGSMatchPlaying::Update() {
    if (g_from_and_interrupt) {
        RunReloadStep();
        return;
    }
    CProfile* profile = GetProfile();
    if (profile)
        profile->Clear();
    if (profile)
        profile->Begin("AI Totoal:");
    CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    if (mp && mp->IsCurrentMPState(MPM3_LOADING)) {
        mp->UpdateMPManager(m_pGame->GetTickTimeOffset());
        return;
    }
    if (!mp || mp->m_bParent)
        SpeakCurTimeScoreComments();
    // The tuning editor's own step runs in the game object; while it is open the match waits.
    if (VarsManager::m_bVarSettingIsActivated)
        return;
    if (m_phase == PhaseLoading)
        return;
    if (m_phase == PhasePaused && m_hud.m_bCustomUIMode) {
        UpdateCustomUI();
        return;
    }
    if (m_phase == PhasePaused) {
        if (CMenuFactory* menus = m_pGame->GetMenuFactory()) {
            // The device whose pause it is operates the menus over it, whatever count-down led to it.
            const bool ownPause = mp && m_pAIManager && m_pAIManager->IsPaused() &&
                                  m_pAIManager->GetPauseValue() == mp->m_iAID;
            const bool mayOperate =
                !mp || !m_bPauseCountDown || ownPause || mp->m_bParent || mp->IsCurrentMPState(MPM3_RESULT);
            if (mayOperate)
                menus->UpdateMenu();
        }
        return;
    }
    UpdateRunning();
    if (profile)
        profile->End("AI Totoal:");
}

void CGSMatchPlaying::OpenPeriodEndMenu() {
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    if (m_pGame->m_bPenaltyShootOut) {
        ChangeMenu(kMenuRematch, 0);
        m_pGame->SetGameState(CGameState::GameStateMenu);
        if (NewMatchInfo* info = SetUp()) {
            for (int side = 0; side < 2; ++side)
                for (int i = 0; i < NewMatchInfo::kSquadSize; ++i) {
                    info->records[side][i] = NewMatchInfo::PlayerRecord{};
                    info->injured[side][i] = 0;
                }
        }
    } else {
        if (menus)
            menus->ChangeMenu(kMenuStatistics, 0, 0, 10);
        if (CSoundManager* sound = m_pGame->GetSoundManager())
            sound->PlaySFX(kSfxPeriodEnd, 1, 0);
    }
    m_phase = PhasePaused;
}

void CGSMatchPlaying::UpdateRunning() {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    const int state = MatchState();
    if (tm && state == MS_PERIODOVER && tm->GetStepTimer() == 2) {
        OpenPeriodEndMenu();
        return;
    }
    if (tm)
        tm->SetCoachInteraction(&m_coachInteraction, ComputerPlaysBoth() ? -1 : UserSide());
    if (UpdateCheat())
        return;
    if (state == MS_WALKOUT && (!m_pCamera || m_pCamera->GetEntranceStep() <= 15))
        m_PlayGround.UpdateFireworks();
    m_screenWeather.Update();
    CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    bool pausePressed = CGame::IsKeyReleased(KEY_CORNER_BUTTON) != 0 && !m_bPauseCountDown;
    const bool mayPause = CanPauseBeShown();
    if (m_bPauseCountDown && mp && m_nPauseCountDown > 0 && !mp->IsCurrentMPState(MPM3_SUB_MAIN) && mayPause) {
        if (--m_nPauseCountDown == 0 && mp->m_bParent) {
            if (m_nPauseRequester == mp->m_iAID) {
                mp->SetPauseByParent(1);
                DoPause();
            } else {
                // The other device's pause: the host pauses the match on its behalf at its next step
                // (state 7, where line-up changes travel), and that device shows its pause menu.
                mp->m_iPendingPause = 2;
                mp->m_iPauseRequester = m_nPauseRequester;
                mp->SendPauseMessage(m_nPauseRequester, 1);
            }
        } else if (m_nPauseCountDown == 0 && !mp->m_bParent && m_nPauseRequester == mp->m_iAID && !IsShowingPause()) {
            // This device's count-down request is one datagram: had it been lost, the host would never
            // pause and this device could not ask again. At the count-down's end it asks for the pause
            // itself, again every update until the host's paused state names it.
            mp->SetPauseByChild(1);
        }
    }
    if ((mp && mp->IsCurrentMPState(MPM3_SUB_MAIN)) || (m_pAIManager && m_pAIManager->IsPaused()))
        pausePressed = false;
    if (m_bTrainingMode) {
        UpdateTraining();
        if (m_phase != PhaseRunning || !m_bTrainingMode)
            return;
    } else if (!m_pGame->m_bRandomMatch && pausePressed && mayPause) {
        m_pGame->PauseRunningMatch();
        if (!mp)
            return;
    } else if (state != MS_COACHINTERACTION && state != MS_DECISION) {
        m_bCoachGestureDone = false;
    }
    if ((state == MS_COACHINTERACTION || state == MS_DECISION) && tm && tm->Status().placementState == 7)
        UpdateInteraction();
    // A saved replay starts playing at its first frame: that frame is drawn before the cursor moves on.
    bool savedReplayStarted = false;
    if (m_pAIManager && !m_pAIManager->IsInReplay() && m_pGame->m_bWatchingSavedReplay && m_nReplayViewMode != 2 && tm) {
        if (m_pCamera) {
            m_pCamera->ResetCameraModeStack(1);
        }
        tm->Status().matchState = MS_PLAY;
        m_pAIManager->StartReplay(0);
        m_nReplayViewMode = 2;
        savedReplayStarted = true;
    }
    if (!m_bHighlightsShown && state == MS_HIGHLIGHTS && tm)
        StartHighlightShow(*tm);
    if (m_pAIManager && m_pAIManager->IsInReplay()) {
        if (!savedReplayStarted)
            UpdateReplay();
    } else {
        if (CTouchScreen* ts = m_pGame->GetTouchScreen())
            ts->Update(state == MS_THROWIN ? 2 : 0);
        m_nTipsState = state == MS_THROWIN && CameraMode() == 5 ? (m_nTipsState == 0 ? 1 : m_nTipsState) : 0;
        UpdateFreeKickSwitch();
        UpdateDefAndAttBar();
        UpdatePenaltyHeartbeat();
        // The match waits while the coach's help pages are read.
        if (m_pAIManager && !m_coachInteraction.IsInteractionUIHelpMode()) {
            m_pAIManager->Update(1);
            ++m_nTicks;
            // The substitution board counts the simulation's ticks from 20 while it has a change to show.
            if (tm && tm->Status().substitutionBoard)
                m_nBoardTimer = m_nBoardTimer < MatchOverlay::kBoardRestart ? MatchOverlay::kBoardRestart : m_nBoardTimer + 1;
        }
    }
    UpdateRadar(nullptr);
}

bool CGSMatchPlaying::CanPauseBeShown() {
    const int state = MatchState();
    if (PauseForbidden(state) || CameraMode() == 10 || m_nReplayViewMode != 0)
        return false;
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    if ((state == MS_GOAL || state == MS_GOALKICK) && tm && tm->Status().placementState == 1)
        return false;
    return true;
}

void CGSMatchPlaying::DoPause() {
    m_phase = PhasePaused;
    m_bPauseRequested = true;
    if (CSoundManager* sound = m_pGame->GetSoundManager()) {
        sound->Pause(0);
        sound->PlaySFX(kSfxPause, 0, 0);
    }
    ChangeMenu(kMenuPause, 0);
    if (!CMultiPlayerManager3::GetMultiPlayerManager3() && m_pAIManager)
        m_pAIManager->SetPaused(1, 0);
}

void CGSMatchPlaying::OpenTestMenu() {
    if (m_phase != PhaseRunning)
        return;
    m_phase = PhasePaused;
    ChangeMenu(kMenuCheat, 0);
    if (m_pAIManager)
        m_pAIManager->SetPaused(1, 0);
}

bool CGSMatchPlaying::IsTestGestureTouch(int x, int y) {
    // The pointer's portrait coordinates turned into the 480 x 320 landscape menu space.
    const int lx = g_screenAngle == 270 ? 480 - y : y;
    const int ly = g_screenAngle == 270 ? x : 320 - x;
    return lx > kGestureLeft && ly <= kGestureBottom;
}

bool CGSMatchPlaying::UpdateCheat() {
    // A touch counts once: the pointer is read only in running frames, so a press that opened the
    // menu may still be down when a button resumes the match.
    const CTouchpad* pad = m_pGame->GetTouchpad();
    const bool down = pad && pad->IsPressed();
    const bool fresh = down && !m_bGestureHeld;
    m_bGestureHeld = down;
    if (!fresh || !TestCheat(CHEAT_CODE_0) || !IsTestGestureTouch(pad->m_x, pad->m_y))
        return false;
    if (!m_bCheatMenuOpen) {
        m_bCheatMenuOpen = true;
        OpenTestMenu();
        return true;
    }
    // The match was resumed by a button of the test menu: this touch only closes the gesture.
    m_bCheatMenuOpen = false;
    if (m_pAIManager)
        m_pAIManager->SetPaused(0, 0);
    return false;
}

void CGSMatchPlaying::ShowHistoryChallengeInfo() {
    m_phase = PhasePaused;
    if (CMenuFactory* menus = m_pGame->GetMenuFactory()) {
        menus->m_nMode = kConfirmChallengeResult;
        menus->ChangeMenu(kMenuConfirm, 0, 0, 10);
    }
    if (CSoundManager* sound = m_pGame->GetSoundManager())
        sound->StopBGM();
    if (m_pAIManager)
        m_pAIManager->SetPaused(1, 0);
}

void CGSMatchPlaying::BeginPauseCountDown() {
    m_bPauseCountDown = true;
    m_nPauseCountDown = kPauseCountDownSeconds * m_pGame->GetFpsModify();
}

bool CGSMatchPlaying::IsShowingPause() {
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    return m_phase == PhasePaused && menus && menus->m_currentMenu == kMenuPause;
}

// ---- Drawing ----------------------------------------------------------------------------------

void CGSMatchPlaying::UpdateCamera() {
    GL3DCamera* camera = m_pGame->GetGLCamera();
    const int mode = CameraMode();
    const bool close = MatchState() == MS_REPOSITION || mode == 24 || mode == 34;
    const bool corner = MatchState() == MS_CORNER && mode == 4;
    camera->SetNearFarPlane(close ? kNearPlaneClose : corner ? kNearPlaneCorner : kNearPlane, kFarPlane);
    if (!m_pCamera)
        return;
    m_pCamera->UpdateCamera();
    if (m_bCameraPinned) {
        m_pCamera->m_eye = m_pinEye;
        m_pCamera->m_lookAt = m_pinLookAt;
    }
    ApplyCameraView();
}

void CGSMatchPlaying::ApplyCameraView() {
    const M3DXVector3 eye = m_pCamera->GetEyePos();
    const M3DXVector3 target = m_pCamera->GetLookAtPos();
    if (g_pGL) {
        g_pGL->glMatrixMode(GL_MODELVIEW);
        g_pGL->glLoadIdentity();
    }
    m_pGame->GetGLCamera()->SetLookAt({eye.x, eye.y, eye.z}, {target.x, target.y, target.z});
    // The device's view, which its on-screen test projects with.
    if (m_pDevice) {
        const M3DXMatrix view = m_pCamera->GetViewMatrix();
        m_pDevice->SetTransform(M3DTS_VIEW, &view);
    }
}

void CGSMatchPlaying::DrawFootballers() {
    const GLfixed black[4] = {0, 0, 0, 0x10000};
    g_pGL->glLightModelxv(GL_LIGHT_MODEL_AMBIENT, black);
    if (m_pAIManager) {
        if (auto* scene = dynamic_cast<CAnimationManager*>(m_pAIManager->Services().scene))
            scene->SetView(m_pCamera, m_pGame->GetGLCamera());
        m_pAIManager->Render();
    }
}

bool CGSMatchPlaying::ShouldDrawScene() const {
    if (m_phase == PhaseRunning)
        return true;
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    const int menu = menus ? menus->m_currentMenu : -1;
    if (m_phase == PhasePaused && !IsFullScreenMenu(menu))
        return true;
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    if (tm && tm->GetMatchState() == MS_PERIODOVER && (tm->Status().stepTimer == 1 || tm->Status().stepTimer == 2))
        return true;
    return m_pGame->m_bHistoryChallenge && m_phase == PhasePaused && menu == kMenuConfirm;
}

void CGSMatchPlaying::RenderOnLoading() {
    m_nLoadingFrame = (m_nLoadingFrame + 1) % 8;
    // Everything is loaded while the sound wait runs: the pitch with its stands, then the players,
    // are drawn once each, in frames of their own, so that the first match frame finds every drawing
    // path compiled instead of paying for them all. The loading screen covers them.
    if (!g_from_and_interrupt && m_loaderStep == 5) {
        if (nCount == kWarmUpGroundFrame || nCount == kWarmUpPlayersFrame)
            WarmUpScenePart(nCount == kWarmUpGroundFrame, nCount == kWarmUpPlayersFrame);
        else if (nCount == kWarmUpPlayGroundFrame)
            WarmUpPlayView(false, CPlayGround::kPartGround);
        else if (nCount == kWarmUpPlayStandsFrame)
            WarmUpPlayView(false, CPlayGround::kPartStands);
        else if (nCount == kWarmUpPlayFrame)
            WarmUpPlayView(true, CPlayGround::kPartsAll);
    }
    if (CMenuFactory* menus = m_pGame->GetMenuFactory())
        menus->PaintMenu();
}

void CGSMatchPlaying::WarmUpScenePart(bool ground, bool players) {
    if (!g_pGL)
        return;
    GlRenderer* renderer = m_pGame->GetGLRender();
    // The camera as it stands: it is not moved on, so the first match frame sees it unchanged.
    if (m_pCamera)
        ApplyCameraView();
    g_pGL->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    g_pGL->glEnable(GL_DEPTH_TEST);
    renderer->BeginRender();
    g_pGL->glDisable(GL_FOG);
    const bool notThrowIn = MatchState() != MS_THROWIN;
    if (ground) {
        m_PlayGround.DrawPlayGround(notThrowIn);
        m_PlayGround.DrawPlayGround_Step3(notThrowIn);
    }
    if (players) {
        DrawFootballers();
        m_PlayGround.DrawPlayGround_Step2();
    }
    g_pGL->SetGloom(0);
    g_pGL->glDisable(GL_FOG);
    g_pGL->glClearColorx(0, 0, 0, 0x10000);
    g_pGL->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CGSMatchPlaying::WarmUpPlayView(bool players, unsigned groundParts) {
    // The walk-out draws its footballers lit and shiny and nothing fogged; play fogs the pitch, the stands
    // and the bodies and draws most footballers unlit or without the shine. Those ways are drawn here, under
    // the walk-out's camera: the rasteriser compiles what a way needs whether or not it is in view.
    if (players)
        if (auto* scene = m_pAIManager ? dynamic_cast<CAnimationManager*>(m_pAIManager->Services().scene) : nullptr)
            scene->WarmUpBodiesNextFrame();
    m_PlayGround.SetFogAsCameraMode(1);
    m_PlayGround.SetDrawnParts(groundParts);
    WarmUpScenePart(true, players);
    m_PlayGround.SetDrawnParts(CPlayGround::kPartsAll);
    m_PlayGround.SetFogAsCameraMode(-1);
}

void CGSMatchPlaying::RenderOnPause() {
    if (m_hud.m_bCustomUIMode) {
        // The layout editor over the paused match: the movable items and its three buttons.
        if (CGraphics* g = m_pGame->GetGraphics()) {
            g->BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
            g->BeginScale(SCALE_LEVEL_X, SCALE_LEVEL_Y, 0, 0);
            RenderRadar(g);
            RenderVirtualPad(g);
            RenderPlayerName(g);
            RenderCustomUIMenu(g);
            g->EndScale();
            g->EndDraw2D(true);
        }
        return;
    }
    if (CMenuFactory* menus = m_pGame->GetMenuFactory())
        menus->PaintMenu();
}

void CGSMatchPlaying::Render() {
    // Loading and the interruption reload show only the loading screen.
    if (g_from_and_interrupt || m_phase == PhaseLoading) {
        RenderOnLoading();
        return;
    }
    CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    if (mp && m_phase == PhaseRunning && mp->IsCurrentMPState(MPM3_LOADING))
        return;
    CProfile* profile = GetProfile();
    if (ShouldDrawScene() && g_pGL) {
        if (!DrawPausePicture()) {
            Render3DFrame(profile);
            KeepPausePicture();
        } else if (profile) {
            profile->Begin("Render Total:");
        }
    } else {
        m_pPausePicture.reset();
    }
    if (profile)
        profile->End("Render Total:");
    // The tuning overlay is the game's, after this render (CGame::Paint).
    if (m_phase == PhasePaused)
        RenderOnPause();
    m_bWaitingShown = false;
    if (CGraphics* graphics = m_pGame->GetGraphics()) {
        DrawProfile(graphics);
        if (g_pGL)
            RenderMultiplayerWaiting(graphics);
    }
}

bool CGSMatchPlaying::DrawPausePicture() {
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    CGraphics* g = m_pGame->GetGraphics();
    if (m_phase != PhasePaused || !m_pPausePicture || !menus || !g || menus->m_currentMenu != m_nPausePictureMenu ||
        m_nPausePictureWidth != GL_VIEWPORT_WIDTH || m_nPausePictureHeight != GL_VIEWPORT_HEIGHT)
        return false;
    g->EnableBatch(false);
    g->BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
    g->ResetClip();
    g->SetUnscaled(true);
    g->m_color = 0xFFFFFFFFu;
    g->DrawRegion(m_pPausePicture.get(), 0, 0, GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT, 0, 0, 0, 0);
    g->SetUnscaled(false);
    g->EndDraw2D(true);
    // The coach interaction's timers count drawn frames, the kept ones too.
    AdvanceCoachInteraction();
    return true;
}

void CGSMatchPlaying::KeepPausePicture() {
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    const int w = GL_VIEWPORT_WIDTH, h = GL_VIEWPORT_HEIGHT;
    if (m_phase != PhasePaused || !menus || w <= 0 || h <= 0) {
        m_pPausePicture.reset();
        return;
    }
    int size = 1;
    while (size < w || size < h)
        size *= 2;
    if (!m_pPausePicture || m_pPausePicture->GetWidth() != size) {
        m_pPausePicture = std::make_unique<CGLImage>(size, GL_RGB, GL_UNSIGNED_BYTE, GL_NEAREST, GL_NEAREST, MIPMAP_NONE);
        m_pPausePicture->SetOpaque(true);
    }
    if (m_pPausePicture->IsNull()) {
        m_pPausePicture.reset();
        return;
    }
    g_pGL->glBindTexture(GL_TEXTURE_2D, m_pPausePicture->GetTexture());
    g_pGL->glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, size - h, 0, 0, w, h);
    g_pGL->glBindTexture(GL_TEXTURE_2D, 0);
    m_nPausePictureMenu = menus->m_currentMenu;
    m_nPausePictureWidth = w;
    m_nPausePictureHeight = h;
}

void CGSMatchPlaying::Render3DFrame(CProfile* profile) {
    auto begin = [profile](const char* name) {
        if (profile)
            profile->Begin(name);
    };
    auto end = [profile](const char* name) {
        if (profile)
            profile->End(name);
    };
    UpdateCamera();
    begin("Render Total:");
    begin("Render Other1");
    // Black; opaque, since the frame's pictures keep their alpha channel.
    g_pGL->glClearColorx(0, 0, 0, 0x10000);
    g_pGL->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    g_pGL->glEnable(GL_DEPTH_TEST);
    GlRenderer* renderer = m_pGame->GetGLRender();
    renderer->BeginRender();
    end("Render Other1");
    g_pGL->glDisable(GL_FOG);
    const bool notThrowIn = MatchState() != MS_THROWIN;
    m_PlayGround.SetFrame(static_cast<int>(m_pGame->GetTickTimeOffset()), m_pAIManager && m_pAIManager->IsInReplay());
    m_PlayGround.SetMatchFacts(MatchState(), m_pCamera ? m_pCamera->GetCameraMode() : 0);
    if (CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr)
        m_PlayGround.SetScoreboard(tm->GetTeam(0).m_score, tm->GetTeam(1).m_score, tm->Status().clock,
                                   tm->Status().period);
    m_PlayGround.DrawPlayGround(notThrowIn);
    begin("Render Playground_2_3");
    m_PlayGround.DrawPlayGround_Step3(notThrowIn);
    end("Render Playground_2_3");
    begin("Render All_Players:");
    DrawFootballers();
    end("Render All_Players:");
    begin("Render Other2");
    m_PlayGround.DrawPlayGround_Step2();
    end("Render Other2");
    g_pGL->SetGloom(0);
    g_pGL->glDisable(GL_FOG);
    begin("Swap Buffer:");
    renderer->SwapBuffers();
    end("Swap Buffer:");
    // The HUD's focus player comes with the HUD code; the coach interaction's timers count drawn frames.
    begin("Render Other4");
    end("Render Other4");
    AdvanceCoachInteraction();
    begin("Render Interface:");
    RenderInterface();
    end("Render Interface:");
}

void CGSMatchPlaying::RenderInterface() {
    CGraphics* g = m_pGame->GetGraphics();
    if (!g)
        return;
    g_pGL->glDisable(GL_FOG);
    g_pGL->glColor4x(0x10000, 0x10000, 0x10000, 0x10000);
    g->EnableBatch(!m_bTrainingMode);
    g->BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
    g->BeginScale(SCALE_LEVEL_X, SCALE_LEVEL_Y, 0, 0);
    if (m_nReplayFadeStep >= 0) {
        g->m_color = static_cast<uint32_t>(m_nReplayFadeStep * 255 / 8) << 24;
        g->FillRect(0, 0, ScaledViewportWidth(), ScaledViewportHeight());
        g->m_color = 0xFFFFFFFFu;
    }
    if (g_bShowInterface)
        RenderHUDPasses(g);
    if (g_bShowInterface && m_phase != PhasePaused && !(m_pAIManager && m_pAIManager->IsInReplay())) {
        RenderCoachWindow(g);
        RenderCoachScreen(g);
    }
    if (m_phase != PhasePaused)
        RenderSpeakerComments(g);
    g->EndScale();
    g->EndDraw2D(true);
}

void CGSMatchPlaying::RenderHUDPasses(CGraphics* g) {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    const int state = MatchState();
    const int placement = tm ? tm->Status().placementState : 0;
    const int mode = CameraMode();
    const bool cutScene = mode == 18 || mode == 19 || mode == 20 || mode == 31;
    const bool setPieceScene =
        placement == 11 && (state == 19 || state == 5 || state == 6 || state == 8 || state == MS_THROWIN || state == MS_KICKOFF);
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    if (m_phase != PhasePaused)
        RenderScreenWeather(g);
    if ((setPieceScene || cutScene) && m_phase != PhasePaused) {
        ASprite* replay = menus ? menus->GetMenuSprite(MENU_SPRITE_REPLAY) : nullptr;
        if (HasFrame(replay, kFrameCutScene)) {
            if (m_bTrainingMode)
                replay->PaintFrame(g, kFrameCutScene, 360, 5, 0, 0, 0);
            else
                replay->PaintFrame(g, kFrameCutScene, static_cast<int>(360 * SCALE_LEVEL_BG_X),
                                   static_cast<int>(SCALE_LEVEL_BG_Y), 0, 0, 0);
        }
    }
    const bool inReplay = m_pAIManager && m_pAIManager->IsInReplay();
    if (m_phase == PhaseRunning) {
        RenderRadar(g);
        if (state != 13)
            RenderPlayerArrowInfo(g);
        RenderMatchInfo(g);
        const int stepTimer = tm ? tm->Status().stepTimer : 0;
        const bool controlsShown = state != 11 && !(state >= 17 && state <= 20) && !setPieceScene && !cutScene &&
                                   !(state == 2 && stepTimer >= 10 && stepTimer <= 299);
        if (ComputerPlaysBoth()) {
            if (!inReplay && state != MS_PERIODEND && state != MS_PERIODOVER && state != MS_WALKOUT)
                RenderCvCRatio(g);
        } else if (controlsShown) {
            RenderPlayerName(g);
        }
        RenderReplayInterface(g);
        RenderFocusPlayerInfo(g);
    }
    if (tm && tm->Status().substitutionBoard && !inReplay && m_phase != PhasePaused)
        RenderSubstitutionInfo(g);
    if (m_nTipsState != 0)
        RenderTips(g);
    if (m_bTrainingMode)
        RenderTrainingInterface(g);
    m_bSwitchShown = false;
    if (state == MS_FOULFREEKICK && tm && tm->m_nFreeKickSwitchState == 1 && IsLocalSetPieceKicker() &&
        m_phase != PhasePaused && !inReplay)
        RenderFreekickSwitchBtn(g);
    const bool pauseShown = m_phase == PhaseRunning && state <= 14 && !inReplay && state != 10 && state != 11 &&
                            state != MS_PERIODOVER && mode != 10 && !((state == 2 || state == 5) && placement == 1) &&
                            m_nReplayViewMode == 0;
    if (!pauseShown)
        return;
    if (m_bPauseCountDown) {
        ASprite* digits = menus ? menus->GetMenuSprite(MENU_SPRITE_BG_01) : nullptr;
        const int fps = m_pGame->GetFpsModify() > 0 ? m_pGame->GetFpsModify() : 1;
        const int seconds = (m_nPauseCountDown / fps) % 100;
        const int units = DigitFrameUnits(seconds % 10), tens = DigitFrameTens(seconds / 10);
        if (HasFrame(digits, units) && HasFrame(digits, tens)) {
            digits->PaintFrame(g, units, -36, 4, 0, 0, 0);
            digits->PaintFrame(g, tens, -36, 4, 0, 0, 0);
        }
        return;
    }
    ASprite* pause = menus ? menus->GetMenuSprite(MENU_SPRITE_PAUSE) : nullptr;
    const bool pressed = CGame::IsKeyPressed(KEY_CORNER_BUTTON) || CGame::IsKeyHold(KEY_CORNER_BUTTON);
    const int frame = pressed ? kFramePausePressed : kFramePause;
    if (HasFrame(pause, frame))
        pause->PaintFrame(g, frame, static_cast<int>(9 * SCALE_LEVEL_BG_X), static_cast<int>(9 * SCALE_LEVEL_BG_Y), 0, 0,
                          0);
}

bool CGSMatchPlaying::HasFrame(const ASprite* sprite, int frame) {
    return sprite && frame >= 0 && frame < sprite->GetFrameCount();
}
