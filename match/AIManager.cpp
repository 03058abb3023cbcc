// The AI manager: staged construction and wiring, the tick, drawing with replay skipping, pause and
// the computer-against-computer speed.
#include "match/AIManager.h"

#include "match/Ball.h"
#include "match/Device.h"
#include "match/FootPoses.h"
#include "match/Input.h"
#include "match/PlayerShove.h"
#include "match/TeamManager.h"

#include "core/PlatformServices.h"
#include "engine/display/DisplayGlobals.h"
#include "tuning/VarsManager.h"

#include <cstdlib>

namespace {
// Builds the match objects one step at a time, gives them pointers to one another, and then drives
// the tick and the drawing. InitializeAIManagerByStep is called until it returns 0; before that
// Update does no work. The services taken by AdoptServices must be in place first, because several
// steps read them. Render chooses between live play and a replay by the flag that StartReplay sets
// and EndReplay clears.
constexpr int kEnvMapVar = 26; // PLAYERS ENVMAP_ID
constexpr int kEnvMapDefault = 4;
// Indexed by m_cvcSpeed, which must therefore stay within 0 to 3.
constexpr int kCvCRatio[4] = {1, 2, 4, 8};
constexpr int kReplayCameraMode = 11;
constexpr int kHudReplaySkipped = 27;

// The keep-out box of a skippable replay (the corner button), in 480x320 landscape units.
bool InKeepOutBox(int x, int y) { return std::abs(x - 15) <= 39 && std::abs(y - 10) <= 24; }
} // namespace

CAIManager::CAIManager() = default;

CAIManager::~CAIManager() { ReleaseAIManager(); }

// The new table is filled before it replaces the old one, so m_pFootPoses never points to an
// unfilled table.
void CAIManager::LoadFootPoses() {
    auto poses = std::make_unique<CFootPoseTable>();
    poses->LoadFromPacks();
    m_pFootPoses = std::move(poses);
}

// Keeps the set as owner beside the services obtained from it. A null set leaves default services.
// Call it before the steps: step 1 uses the scene maker, step 2 the pads, step 5 hands the
// services to the ball's presentation and step 8 copies the scene and camera pointers.
void CAIManager::AdoptServices(std::unique_ptr<IMatchServiceSet> set) {
    m_pServiceSet = std::move(set);
    m_services = m_pServiceSet ? m_pServiceSet->Services() : MatchServices{};
}

// Does one step for each call and answers kStepPending, so the caller can do other work in
// between. The argument is ignored.
int CAIManager::InitializeAIManagerByStep(void*) {
    switch (m_step) {
    case 0:
        m_pDevice = std::make_unique<CDevice>();
        m_pDevice->LoadAIData();
        break;
    case 1:
        // The scene belongs to the presentation: its maker builds it, and it is reached through the
        // services from then on.
        if (!m_services.scene && m_services.sceneMaker)
            m_services.scene = m_services.sceneMaker->CreateScene(this);
        break;
    case 2:
        m_pInputManager = std::make_unique<CInputManager>();
        m_pInputManager->AllocInputManagerByUserCount(m_services.multiplayer, m_services.pads);
        break;
    case 3:
        m_pContext = std::make_unique<CMatchContext>();
        break;
    case 4:
        m_pShove = std::make_unique<CPlayerShove>();
        break;
    case 5:
        m_pBall = std::make_unique<CFootBall>();
        m_pBallPresentation = std::make_unique<CSceneBallPresentation>(m_services);
        // The ball gets a plain pointer; the manager stays the owner of the presentation.
        m_pBall->SetNeighbours(nullptr, m_pBallPresentation.get());
        break;
    case 6:
        m_pTeamManager = std::make_unique<CTeamManager>();
        break;
    case 7:
        // The camera comes with the services.
        break;
    case 8:
        // Has to follow the steps that create objects, because Wire copies their raw pointers and
        // dereferences six of them.
        Wire();
        break;
    default:
        // Runs one call after the wiring. m_bInitialized is set only afterwards, which keeps
        // Update from ticking a half-built match.
        m_pTeamManager->SetupStatusAndInfo();
        m_bInitialized = 1;
        m_step = kStepCount;
        return 0;
    }
    ++m_step;
    return kStepPending;
}

// Every object's record gets the nine pointers; its own slot is itself.
void CAIManager::Wire() {
    // A local record used as a template, so WireFrom has to copy the pointers out of it. Replacing
    // the scene or camera in m_services later does not change records already wired.
    CAIBase base;
    base.m_pDevice = m_pDevice.get();
    base.m_pInputManager = m_pInputManager.get();
    base.m_pContext = m_pContext.get();
    base.m_pBall = m_pBall.get();
    base.m_pTeamManager = m_pTeamManager.get();
    base.m_pScene = m_services.scene;
    base.m_pShove = m_pShove.get();
    base.m_pCamera = m_services.camera;
    base.m_pAIManager = this;
    m_pDevice->WireFrom(base);
    m_pInputManager->WireFrom(base);
    m_pContext->m_base.WireFrom(base);
    m_pShove->WireFrom(base);
    m_pBall->WireFrom(base);
    m_pTeamManager->WireFrom(base);
    // Comes last, once the device and the team manager have their pointers.
    m_pDevice->BindTeams();
}

// Returns to step 0 so that the match can be built again. The services, including a scene made in
// step 1, and the foot poses are kept.
void CAIManager::ReleaseAIManager() {
    m_pDevice.reset();
    m_pInputManager.reset();
    m_pContext.reset();
    m_pBall.reset();
    m_pTeamManager.reset();
    m_pShove.reset();
    m_bInitialized = 0;
    m_step = 0;
}

CPlayer* CAIManager::GetPlayer(int team, int slot) const {
    return m_pTeamManager ? m_pTeamManager->PlayerAt(team, slot) : nullptr;
}

void CAIManager::Update(int capture) {
    if (m_bPaused)
        return;
    // The order matters: m_pDevice is dereferenced only when initialisation has finished. The
    // warning is logged once, not on each tick.
    if (!m_bInitialized || !m_pDevice->IsMatchReady()) {
        if (!m_bWarnedNoMatch)
            appDebugLog("MATCH", "a match tick before any match was set up is ignored");
        m_bWarnedNoMatch = true;
        return;
    }
    // Replay data is stored before the logic clock and the AI advance in this tick.
    if (capture == 1 && m_services.scene)
        m_services.scene->StorageReplayInfo();
    if (m_services.core)
        m_services.core->UpdateLogicMTime();
    if (m_pDevice->IsClient()) {
        m_pDevice->AdvanceFrameForClient();
        m_pDevice->UpdateAIForClient();
    } else {
        m_pDevice->AdvanceFrame();
        m_pDevice->UpdateAI();
    }
}

// Stops the ticks through m_bPaused and the logic clock through the core. Without a core the flag
// and value are still set.
void CAIManager::SetPaused(unsigned char paused, int value) {
    m_pauseValue = value;
    m_bPaused = paused;
    if (!m_services.core)
        return;
    if (paused)
        m_services.core->PauseLogicMTime();
    else
        m_services.core->ResumeLogicMTime();
}

void CAIManager::Render() {
    IMatchScene* scene = m_services.scene;
    if (!scene)
        return;
    scene->SetEnvironmentMap(VarsManager::isInited() ? VarsManager::m_Vars[kEnvMapVar].value : kEnvMapDefault);
    if (!m_bInReplay) {
        RenderGame();
        return;
    }
    // Counted before RenderReplay looks at it, so the first replay frame is number 1. A replay
    // that cannot be skipped is not ended on this path.
    ++m_replayFrames;
    scene->RenderReplayAll();
    if (m_bSkippable)
        RenderReplay();
}

// Relies on Render having checked the scene. A client draws with 1 even while paused; otherwise a
// pause passes 0.
void CAIManager::RenderGame() {
    IMatchScene* scene = m_services.scene;
    if (m_pDevice && m_pDevice->IsClient()) {
        scene->RenderAll(1);
        const TeamShareStatus& s = m_pTeamManager->Status();
        if (s.matchState == MS_FREEKICK && s.placementState == 1 && s.offsideLine)
            scene->RenderOffsideLine();
        scene->RenderFreeKickCircle();
        return;
    }
    scene->RenderAll(m_bPaused ? 0 : 1);
}

// Turns a portrait touch into 480x320 landscape for either way of holding the device. At 270
// degrees (15, 465) becomes (15, 15); at another angle (305, 15) does.
void TouchToLandscape(int a, int b, int& u, int& v) {
    u = g_screenAngle == 270 ? 480 - b : b;
    v = g_screenAngle == 270 ? a : 320 - a;
}

// A skippable replay ends at its last frame, on a key after the sixteenth frame, or on a new touch
// outside the keep-out box after the third.
void CAIManager::RenderReplay() {
    IMatchScene* scene = m_services.scene;
    IMatchPads* pads = m_services.pads;
    const bool key = pads && pads->IsKeyPressed(kReplayKeys);
    scene->ForwardReplayCursor();
    bool touchOutside = false;
    int tx = 0, ty = 0;
    bool isNew = false;
    // Only a new touch counts, so a finger already resting on the screen does not end the replay.
    if (pads && pads->GetTouch(tx, ty, isNew) && isNew && m_replayFrames > 2) {
        int x = 0, y = 0;
        TouchToLandscape(tx, ty, x, y);
        // The box spans x -24 to 54 and y -14 to 34. A touch at (40, 30) is inside and ignored,
        // one at (60, 10) ends the replay.
        touchOutside = !InKeepOutBox(x, y);
    }
    if (!scene->IsReplayCursorReachEnd() && !(key && m_replayFrames > 15) && !touchOutside)
        return;
    // The sound belongs to the touch alone; the last frame and the key end the replay silently.
    // The HUD comment below is set in all three cases.
    if (touchOutside && m_services.sound)
        m_services.sound->PlaySFX(kEndReplaySound);
    EndReplay();
    if (m_pTeamManager)
        m_pTeamManager->Status().hudComment = kHudReplaySkipped;
}

void CAIManager::StartReplay(signed char skippable) {
    m_replayFrames = 0;
    m_bInReplay = 1;
    m_bSkippable = skippable;
    if (m_services.scene)
        m_services.scene->StartReplay();
    // Saves once per replay: the flag blocks a second save until EndReplay clears it.
    if (skippable && !m_bHighlightSaved) {
        if (m_services.scene && m_pTeamManager)
            m_services.scene->SaveReplayInfo(m_pTeamManager->GetMatchState());
        m_bHighlightSaved = 1;
    }
    // Paired with the pop in EndReplay, so a started replay needs exactly one end to restore the
    // camera.
    if (m_services.camera)
        m_services.camera->PushCameraMode(kReplayCameraMode);
}

void CAIManager::EndReplay() {
    m_bHighlightSaved = 0;
    m_bInReplay = 0;
    if (m_services.scene)
        m_services.scene->EndReplay();
    if (m_services.camera)
        m_services.camera->PopCameraMode();
}

// Outside career status 2 the chosen speed is also reset, so it does not carry over into a later
// match.
int CAIManager::GetCvCUpdateRatio() {
    if (m_pDevice && m_pDevice->GetCareerStatus() == 2)
        return kCvCRatio[m_cvcSpeed];
    m_cvcSpeed = 0;
    return 1;
}

// Stores the index of the ratio: 4 gives index 2. A ratio not in the table, such as 3, leaves the
// speed unchanged.
void CAIManager::SetCvCUpdateRatio(int ratio) {
    for (int i = 0; i < 4; ++i)
        if (kCvCRatio[i] == ratio)
            m_cvcSpeed = i;
}
