// The match scene's live frame: the sort into levels of detail and its view flags, the passes of
// RenderAll in their fixed order, the footballers' and officials' bodies, the batched foot shadows,
// the ball, its shadow and its landing marker.
#include "present/AnimationManager.h"

#include "present/AnimationBlend.h"
#include "present/CoachAnimManager.h"
#include "present/PitchSideRules.h"
#include "present/SceneLights.h"
#include "present/ZQCamera.h"

#include "engine/camera/GL3DCamera.h"
#include "engine/device/M3DDevice2.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/image/GLImage.h"
#include "engine/math/FixedPoint.h"
#include "engine/math/VectorHelper.h"
#include "engine/model/M3DXMesh.h"
#include "engine/model/M3DXSkinMesh.h"
#include "engine/texture/M3DTexture2.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/NewMatchInfo.h"
#include "match/Player.h"
#include "match/TeamManager.h"
#include "match/placements/ScenePlacements.h"
#include "data/DataBaseRecords.h"
#include "tuning/VarIds.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace {

constexpr int kSceneRenderOne = 65536;
constexpr int kVarBlendFrames = VAR_ANIMS_BLENDING_NB_FRAMES;
// The pitch's corners in display units (goal lines at x = +-8448, touchlines at z = +-5376).
constexpr int kCorner[4][2] = {{8448, 5376}, {8448, -5376}, {-8448, 5376}, {-8448, -5376}};
// Light positions on the ground plane relative to a body's head. AppendShadowQuads uses the first
// one alone, or all four when dayNight is 1.
constexpr int kSceneRenderShadowLight[4][2] = {{160, -160}, {160, 160}, {-160, 160}, {-160, -160}};
// The officials at a kick-off: referee beside the centre circle, assistants on the touchlines, the
// fourth official between the benches.
constexpr int kOfficialPlace[4][3] = {{-600, 0, 900}, {-4224, 0, -5500}, {4224, 0, 5500}, {0, 0, -6100}};

// For these teams DrawPlayer takes other close-up meshes, 9 for outfield players and 6 for
// keepers.
bool IsSpecialTeam(int index) { return index == 12 || index == 169 || index == 170; }

// The bodies are built facing +z (content/models/footballer.txt, the officials wear the same body),
// while a facing angle of 0 looks toward -z: a footballer or an official is turned by half a turn more
// than his facing, so that his face, and the limbs his clips swing forward, point where he faces.
constexpr int kBodyRestTurn = 32768;

// The turn (in turns, for the device) a footballer or official facing `facing` is drawn with.
float BodyTurn(int facing) { return static_cast<float>(kSceneRenderOne + kBodyRestTurn - facing) / kSceneRenderOne; }

// The sets run on a clock twice as fine as the players' animation time. Bodies playing the same
// action share a set, so its time has to be set anew just before each body is posed.
void SetAnimTime(CM3DXAnimationSet* set, int time) {
    if (set)
        set->SetTime(time * 2);
}

// The device's projection and the camera's view test.
class SceneView final : public ILodView {
public:
    // Borrows both pointers, so it must not outlive them; it is built on the stack for a single
    // pass.
    SceneView(const CM3DDevice2* device, const GL3DCamera* camera) : m_device(device), m_camera(camera) {}
    void Project(const M3DXVector3& pos, M3DXVector3& screen, unsigned long& clip) const override {
        if (m_device)
            m_device->TestPositionVisibility(&pos, &screen, &clip);
    }
    bool InView(const M3DXVector3& pos) const override { return m_camera && IsInCameraView(*m_camera, pos); }

private:
    const CM3DDevice2* m_device;
    const GL3DCamera* m_camera;
};

} // namespace

// ---- Facts of the frame ------------------------------------------------------------------------

int CAnimationManager::CameraMode() const { return m_pCamera ? m_pCamera->GetCameraMode() : 1; }

int CAnimationManager::MatchState() const {
    CTeamManager* tm = m_pAI ? m_pAI->GetTeamManager() : nullptr;
    return tm ? tm->GetMatchState() : SceneLod::kPlayState;
}

bool CAnimationManager::IsMultiplayer() const {
    const IMatchMultiplayer* mp = m_pAI ? m_pAI->Services().multiplayer : nullptr;
    return mp && mp->Exists();
}

// Only the lowest bit of side counts when there is a set-up. Without one the side itself is the
// index, and 0 and 1 are not among the special teams.
int CAnimationManager::SideTeamIndex(int side) const {
    const NewMatchInfo* info = SetUp();
    return info ? info->teamId[side & 1] : side;
}

// Only reads. A missing manager, camera or ball leaves the defaults of LodFrame, so Sort can still
// run on a scene that is not complete.
LodFrame CAnimationManager::GatherLodFrame(bool replay) const {
    LodFrame f;
    f.replay = replay;
    f.cameraMode = CameraMode();
    f.matchState = MatchState();
    const IMatchGameCore* core = m_pAI ? m_pAI->Services().core : nullptr;
    f.matchKind = core ? core->GetGameMatchKind() : 0;
    f.budget = SceneVar(VAR_PERF_LOD_PARAM1, 3000);
    // A missing mesh counts as 0 faces; for level 0 that also keeps Sort from moving bodies down
    // to it to meet the budget.
    for (int i = 0; i < kLodLevels; ++i)
        f.faces[i] = m_pPlayerMesh[i] ? m_pPlayerMesh[i]->GetFaceCount(m_pPlayerMesh[i]->GetRoot()) : 0;
    if (m_pCamera) {
        const M3DXVector3 e = m_pCamera->GetEyePos(), l = m_pCamera->GetLookAtPos();
        // Camera and match positions hold 16 steps to a display unit. This division rounds toward
        // zero while the ball's shift rounds down: -17 gives -1 here and -2 there.
        f.eye = M3DXVector3(e.x / 16, e.y / 16, e.z / 16);
        f.look = M3DXVector3(l.x / 16, l.y / 16, l.z / 16);
        // The walk-out's opening shots keep the teams in the tunnel: nobody is drawn before step 17. A
        // walk-out whose shots have not begun (the camera still on play) shows the teams where they stand.
        f.entranceHidden = m_pCamera->GetCameraMode() == 2 && m_pCamera->GetEntranceStep() < 17;
    }
    if (m_pGLCamera)
        f.focal = m_pGLCamera->GetFocalLength();
    if (const CFootBall* ball = m_pAI ? m_pAI->GetBall() : nullptr) {
        const M3DXVector3& p = ball->GetPosition();
        f.ball = M3DXVector3(p.x >> 4, p.y >> 4, p.z >> 4);
    }
    CTeamManager* tm = m_pAI ? m_pAI->GetTeamManager() : nullptr;
    // A search by pointer; null and players outside the 22 give -1, which Sort takes as none.
    auto indexOf = [&](const CPlayer* p) {
        for (int k = 0; k < SceneLod::kPlayers; ++k)
            if (p && m_pPlayers[k / 11][k % 11] == p)
                return k;
        return -1;
    };
    if (tm) {
        const TeamShareStatus& s = tm->Status();
        f.holder = indexOf(s.ballOwner);
        f.receivers[0] = indexOf(s.expectedReceiver[0]);
        f.receivers[1] = indexOf(s.expectedReceiver[1]);
    }
    return f;
}

// ---- Sort --------------------------------------------------------------------------------------

void CAnimationManager::SortAllPlayerWithDistance(signed char replay) {
    LodBody bodies[SceneLod::kPlayers];
    for (int k = 0; k < SceneLod::kPlayers; ++k) {
        const CPlayer* p = m_pPlayers[k / 11][k % 11];
        LodBody& b = bodies[k];
        // Starting from the last frame's record keeps screen and clip for a body that Sort does
        // not project because he is unavailable.
        b = m_PlayerView[k / 11][k % 11];
        b.available = p && p->GetControl() != CPlayer::kControlOff;
        b.human = p && p->GetInput() != nullptr;
        b.pos = p ? p->GetRenderPos() : M3DXVector3{};
    }
    const SceneView view(m_pDevice, m_pGLCamera);
    const LodResult r = SceneLod::Sort(GatherLodFrame(replay != 0), bodies, m_PlayerSortList, view);
    // Copied back before any pass draws: the shadows and DrawPlayer read levels and visibility
    // from m_PlayerView.
    for (int k = 0; k < SceneLod::kPlayers; ++k)
        m_PlayerView[k / 11][k % 11] = bodies[k];
    m_nVisiblePlayers = r.visible;
    m_nTotalPlayerFaces = r.totalFaces;
    std::fill_n(m_LodCounts, kLodLevels, 0);
    m_nTotalPlayerFacesReal = 0;
    // Runs over all 22 records, unseen ones too, so this total can differ from the budget total,
    // which covers visible bodies only.
    for (int k = 0; k < SceneLod::kPlayers; ++k) {
        const int level = m_PlayerView[k / 11][k % 11].lod;
        if (level < 0 || level >= kLodLevels)
            continue;
        ++m_LodCounts[level];
        if (m_pPlayerMesh[level])
            m_nTotalPlayerFacesReal += m_pPlayerMesh[level]->GetFaceCount(m_pPlayerMesh[level]->GetRoot());
    }
    if (const CFootBall* ball = m_pAI ? m_pAI->GetBall() : nullptr) {
        const M3DXVector3& p = ball->GetPosition();
        m_bBallVisible = view.InView(M3DXVector3(p.x >> 4, p.y >> 4, p.z >> 4)) ? 1 : 0;
    }
    for (int i = 0; i < 4; ++i)
        m_bCornerFlagVisible[i] = view.InView(M3DXVector3(kCorner[i][0], 0, kCorner[i][1])) ? 1 : 0;
    // In other camera modes the net points keep the flags of the last frame drawn in mode 1.
    if (CameraMode() == 1)
        for (int i = 0; i < 4; ++i)
            m_bNetPointVisible[i] =
                view.InView(M3DXVector3(m_NetReferencePoint[i][0], m_NetReferencePoint[i][1], m_NetReferencePoint[i][2]))
                    ? 1
                    : 0;
}

void CAnimationManager::StandOfficials() {
    for (int i = 0; i < kOfficials; ++i) {
        SceneOfficial& o = m_Officials[i];
        o = SceneOfficial{};
        o.type = i;
        o.pos = M3DXVector3(kOfficialPlace[i][0], kOfficialPlace[i][1], kOfficialPlace[i][2]);
        // Facings are in 65536ths of a turn: 16384 is a quarter and 49152 three quarters, so the
        // two assistants face opposite ways.
        o.facing = static_cast<uint16_t>(i == 0 ? 0 : i == 1 ? 16384 : i == 2 ? 49152 : 16384);
    }
}

// The four officials as the match moves them: their place, facing, clip and whether they are on.
void CAnimationManager::FollowOfficials() {
    CTeamManager* tm = m_pAI ? m_pAI->GetTeamManager() : nullptr;
    if (!tm)
        return;
    for (int i = 0; i < kOfficials; ++i) {
        const CReferee& r = tm->GetReferee(i);
        SceneOfficial& o = m_Officials[i];
        o.enabled = r.m_nControl;
        o.pos = M3DXVector3(r.m_vPos.x >> 4, r.m_vPos.y >> 4, r.m_vPos.z >> 4);
        o.facing = r.m_nHeading;
        o.action = r.m_eAction;
        o.animTime = r.m_nAnimTime;
        o.mirror = r.m_bMirror;
    }
}

// Follows the match first, so that projection and view test use this frame's places. The shadow
// pass and DrawReferee read the results.
void CAnimationManager::UpdateRefereeVisibleStatus() {
    FollowOfficials();
    const SceneView view(m_pDevice, m_pGLCamera);
    for (SceneOfficial& o : m_Officials) {
        view.Project(o.pos, o.screen, o.clip);
        o.visible = view.InView(o.pos) ? 1 : 0;
    }
}

// ---- Frame -------------------------------------------------------------------------------------

void CAnimationManager::RenderAll(int) { RenderScene(false); }

// The live frame, or a replay frame already applied to the scene: the same passes, a replay's players
// sorted with the replay's budget and its nets left as the frame set them.
void CAnimationManager::RenderScene(bool replay) {
    if (!g_pGL || !m_pDevice)
        return;
    const bool multiplayer = IsMultiplayer();
    IMatchGameCore* core = m_pAI ? m_pAI->Services().core : nullptr;
    if (!multiplayer && core && !replay)
        core->SetFpsModify(60);
    DebugCrossZonesDisplay();
    // The flag is static and so shared by the skinned meshes. DrawPlayer and DrawReferee set it
    // for a body and clear it again, and the frame has to start with it off.
    CM3DXSkinMesh::s_bEnvMapActive = false;
    // Both visibility passes come before any drawing, since shadows, bodies and corner flags go by
    // the flags they leave.
    SortAllPlayerWithDistance(replay ? 1 : 0);
    UpdateRefereeVisibleStatus();

    // Shadows: flat, blended, no depth test.
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
    m_pDevice->SetRenderState(M3DRS_ZENABLE, 0);
    g_pGL->glDisableClientState(GL_NORMAL_ARRAY);
    g_pGL->glDisableClientState(GL_COLOR_ARRAY);
    g_pGL->glEnableClientState(GL_VERTEX_ARRAY);
    g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_pGL->glDisable(GL_COLOR_MATERIAL);
    g_pGL->glDisable(GL_LIGHTING);
    g_pGL->glEnable(GL_TEXTURE_2D);
    g_pGL->glActiveTexture(GL_TEXTURE0);
    g_pGL->glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    g_pGL->glBindTexture(GL_TEXTURE_2D, m_pPlayerShadowImage ? m_pPlayerShadowImage->GetTexture() : 0);
    g_pGL->glEnable(GL_BLEND);
    g_pGL->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g_pGL->glColor4x(kSceneRenderOne, kSceneRenderOne, kSceneRenderOne, kSceneRenderOne);
    // Scratch space that several draws overwrite; nothing carries over from one to the next.
    M3DXMatrix scratch;
    const int mode = CameraMode();
    // The size is in 4096ths: 2600 scales the quad by about 0.63 and 2340 by about 0.57.
    DrawFootBallShadow(scratch, mode == 4 || mode == 5 ? 2340 : 2600);
    if (core)
        core->BeginProfile("Render Player Shadows:");
    // The ball's shadow has set its own texture by now; DrawBatchPlayerShadow binds the players'
    // one again.
    DrawBatchPlayerShadow();
    const CDevice* device = m_pAI ? m_pAI->GetDevice() : nullptr;
    const int aiType = device ? device->GetAIType() : 0;
    if (aiType == 0 && m_pAudience)
        m_pAudience->DrawCoachShadow();
    RenderCoaches(true);
    if (core)
        core->EndProfile("Render Player Shadows:");
    {
        CInputManager* inputs = m_pAI ? m_pAI->GetInputManager() : nullptr;
        CInput* input = inputs ? inputs->GetInput(0) : nullptr;
        DrawPlayerArrow(input ? input->GetAssociatePlayer() : nullptr);
    }

    g_pGL->glDisable(GL_BLEND);
    m_pDevice->SetRenderState(M3DRS_ZENABLE, 1);
    g_pGL->glColor4x(kSceneRenderOne, kSceneRenderOne, kSceneRenderOne, kSceneRenderOne);
    g_pGL->glShadeModel(GL_SMOOTH);
    g_pGL->glLightModelx(GL_LIGHT_MODEL_TWO_SIDE, 0);
    signed char lighting = 1;
    BeginLightsForOthers(lighting);
    DrawFootball(lighting, scratch);
    // Comes after the ball because DrawFootball can leave the ball's own material behind, and the
    // pitch-side draws are meant to have the players' one.
    SetupMaterial(choosePlayerAmbient(), VAR_PLAYERS_DIFFUSE, VAR_PLAYERS_SPECULAR, VAR_PLAYERS_SHININESS);
    // Cameramen, security, coaches and benches come with the pitch-side code.
    m_nPitchSideDrawn = 0;
    RenderCameraman();
    RenderCameraBig(scratch);
    RenderSecurity();
    DrawBenchPlayer(nullptr, 0);
    g_pGL->glDisable(GL_BLEND);
    // The crowd manager exists by the set-up's kind and practice flag while this asks by the game's
    // kind: the pointer is tested as well.
    if (core && core->GetGameMatchKind() == 0 && m_pAudience)
        m_pAudience->Render();
    EndLightsForOthers(lighting);

    BeginLightsForPlayers();
    if (core)
        core->BeginProfile("Render Players:");
    // RenderCameraBig can return early with culling still off from the shadow pass, so it is set
    // here before the bodies.
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 2);
    g_pGL->glDisable(GL_BLEND);
    RenderReferees();
    RenderCoaches(false);
    // With this set, DrawPlayer also draws players whose control is off in the live match.
    const signed char replayDraw = replay && aiType == 0 ? 1 : 0;
    for (int side = 0; side < 2; ++side)
        for (int slot = 0; slot < 11; ++slot)
            if (m_pPlayers[side][slot])
                DrawPlayer(m_pPlayers[side][slot], replayDraw);
    // For a man outside the 22 DrawPlayer reads m_SubstituteView, which the sort does not fill, so
    // his level is set here.
    if (MatchState() == kSubstitutionState && s_pToUpPlayer) {
        m_SubstituteView.lod = kLodClose;
        DrawPlayer(s_pToUpPlayer, 0);
    }
    if (m_bWarmUpBodies && !replay)
        DrawWarmUpBodies();
    if (core)
        core->EndProfile("Render Players:");
    EndLightsForPlayers();

    if (core)
        core->BeginProfile("Render Others:");
    g_pGL->glDisableClientState(GL_COLOR_ARRAY);
    g_pGL->glEnable(GL_BLEND);
    g_pGL->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
    m_pDevice->SetRenderState(M3DRS_ZENABLE, 1);
    g_pGL->glColor4x(kSceneRenderOne, kSceneRenderOne, kSceneRenderOne, kSceneRenderOne);
    RenderNets(!replay);
    // Substitutes come with the pitch-side code.
    RenderCornerFlag();
    DrawFootBallDest();
    RenderAllSlideTrace();
    g_pGL->glEnable(GL_TEXTURE_2D);
    RenderFlashLight();
    RenderFreeKickCircle();
    RenderWorldCupFlag();
    if (core)
        core->EndProfile("Render Others:");

    const int now = core ? core->GetCurMTime() : 0;
    // Runs during one second in three of the match clock: at 3500 the quotient 3 leaves no
    // remainder and it runs, at 4200 the quotient 4 leaves 1 and it does not. Without a core the
    // clock reads 0 and it runs in each live frame.
    if (!replay && (now / 1000) % 3 == 0)
        UpdateAndClearAnimationSetArray();
}

void CAnimationManager::RenderNets(bool update) {
    if (SceneVar(456, 1) == 0)
        return;
    if (update)
        UpdateNets();
    for (auto& net : m_pNets)
        if (net)
            net->Draw(m_pDevice, m_pNetTexture.get(), m_nNetStadium);
    g_pGL->glColor4x(kSceneRenderOne, kSceneRenderOne, kSceneRenderOne, kSceneRenderOne);
    g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

// ---- Pitch side --------------------------------------------------------------------------------

int CAnimationManager::WrapClipTime(int time, int step, int period) {
    // With a period of 0 the loop below would never end.
    if (period <= 0)
        return 0;
    // With a period of 2000, time 1900 and step 600 give 2500, wrapped to 500: the rest carries
    // over, so the clip does not jerk back to its start.
    time += step;
    while (time >= period)
        time -= period;
    return time;
}

// Draws only if the mesh exists and both view tests pass, and returns whether it drew. margin
// widens the view volume in 16.16, so that a large model is kept when its origin lies just
// outside; from a projected depth of maxDepth on the model is dropped.
bool CAnimationManager::DrawPitchSideModel(CM3DXMesh* mesh, CM3DTexture2* texture, const M3DXVector3& pos, float scale,
                                           float turn, int margin, int maxDepth) {
    if (!mesh || !m_pGLCamera || !IsInCameraView(*m_pGLCamera, pos, margin))
        return false;
    M3DXVector3 screen;
    unsigned long clip = 0;
    if (!m_pDevice->TestPositionVisibility(&pos, &screen, &clip) || screen.z >= maxDepth)
        return false;
    M3DXMatrix world;
    // The scale is written first because it sets up the whole matrix; the place then goes into
    // elements 12 to 14, with 4096 display units as 1.0.
    world.DefScale(scale);
    world.m[12] = static_cast<float>(pos.x) / 4096.0f;
    world.m[13] = static_cast<float>(pos.y) / 4096.0f;
    world.m[14] = static_cast<float>(pos.z) / 4096.0f;
    m_pDevice->PushAndMultWorldMatrix(&world);
    m_pDevice->PushAndRotateY(turn);
    mesh->DrawDisplayListWithTexture(texture, nullptr, false);
    m_pDevice->PopMatrix(2);
    ++m_nPitchSideDrawn;
    return true;
}

void CAnimationManager::RenderCameraman() {
    const NewMatchInfo* info = SetUp();
    if (SceneVar(455, 1) == 0 || !PitchSideRules::HasStaff(info ? info->stadium : 0))
        return;
    g_pGL->glColor4x(kSceneRenderOne, kSceneRenderOne, kSceneRenderOne, kSceneRenderOne);
    for (int i = 0; i < PitchSideRules::kCameramen; ++i) {
        // The same index picks the place and the mesh, so a man's pose fits the spot where he is
        // put.
        const int k = m_nCameramanIdx[i];
        const PitchSideRules::Place p = PitchSideRules::Cameraman(i, k);
        DrawPitchSideModel(m_pCameramanMesh[k].get(), m_pPitchSideTexture.get(), M3DXVector3(p.x, p.y, p.z),
                           1.3420000076f, static_cast<float>(p.turn) / 65536.0f, 16384, 8000);
    }
}

void CAnimationManager::RenderSecurity() {
    const NewMatchInfo* info = SetUp();
    const int stadium = info ? info->stadium : 0;
    if (SceneVar(455, 1) == 0 || !PitchSideRules::HasStaff(stadium))
        return;
    const float scale = GetPlayerScaleFromHeight(180);
    for (int i = 0; i < PitchSideRules::kSecurity; ++i) {
        const PitchSideRules::Place p = PitchSideRules::Security(i, stadium);
        CM3DXMesh* mesh = m_nSecurityIdx[i] == 0 ? m_pSecuritySitMesh.get() : m_pSecurityStandMesh.get();
        DrawPitchSideModel(mesh, m_pPitchSideTexture.get(), M3DXVector3(p.x, p.y, p.z), scale,
                           static_cast<float>(p.turn) / 65536.0f, 32768, 8000);
    }
}

void CAnimationManager::DrawBenchPlayer(CPlayer*, signed char) {
    if (SceneVar(454, 1) == 0)
        return;
    // Cleared first because DrawBenchClose sets flags only for the places it fills; a bench drawn
    // as one model, or not at all, shows none.
    for (auto& shown : m_bBenchShown)
        for (uint8_t& flag : shown)
            flag = 0;
    const CDevice* device = m_pAI ? m_pAI->GetDevice() : nullptr;
    const NewMatchInfo* info = SetUp();
    const int aiType = device ? device->GetAIType() : 0;
    const int offX = SceneVar(35, 669), offZ = SceneVar(36, -132);
    // The benches are drawn unlit, so the lighting state is noted here and restored at the end for
    // the caller.
    const bool lit = g_pGL->glIsEnabled(GL_LIGHTING);
    if (lit)
        g_pGL->glDisable(GL_LIGHTING);
    // Close up, outside open play or in a replay, the bench shows its substitutes one by one.
    const bool closeShots = MatchState() != SceneLod::kPlayState || CameraMode() == 11;
    for (int b = 0; b < 2; ++b) {
        if (!PitchSideRules::BenchExists(b, aiType))
            continue;
        const PitchSideRules::Place p = PitchSideRules::Bench(b, info ? info->stadium : 0, offX, offZ);
        const M3DXVector3 at(p.x, p.y, p.z);
        M3DXVector3 screen;
        unsigned long clip = 0;
        // DrawBenchClose comes last in the test because it draws. When it returns false, for want
        // of a body, clip or dugout, the single bench model below is drawn instead.
        if (closeShots && m_pGLCamera && IsInCameraView(*m_pGLCamera, at, 65536) &&
            m_pDevice->TestPositionVisibility(&at, &screen, &clip) && screen.z <= PitchSideRules::kBenchCloseDepth &&
            DrawBenchClose(b, at))
            continue;
        DrawPitchSideModel(m_pBenchPlayerMesh.get(), m_pBenchPlayerTexture.get(), at, 1.3420000076f, 0, 65536,
                           0x7FFFFFFF);
    }
    if (lit)
        g_pGL->glEnable(GL_LIGHTING);
}

bool CAnimationManager::DrawBenchClose(int bench, const M3DXVector3& at) {
    CM3DXSkinMesh* body = m_pPlayerMesh[3];
    const AnimationSetInfo* info = body ? GetAnimationSetInfo(kBenchSitAction) : nullptr;
    // Refuses before anything has been drawn, so the caller can fall back without the bench
    // appearing twice.
    if (!info || !info->set || !m_pBenchMesh)
        return false;
    // The empty dugout, then each substitute seated in it in his side's kit.
    DrawPitchSideModel(m_pBenchMesh.get(), m_pPitchSideTexture.get(), at, 1.3420000076f, 0, 65536, 0x7FFFFFFF);
    CM3DTexture2* kit = m_pSideKit[bench & 1] ? m_pSideKit[bench & 1] : m_BenchKit[bench & 1].get();
    const float scale = GetPlayerScaleFromHeight(180);
    g_nCurrentLODLevel = 1;
    CM3DXSkinMesh::s_bEnvMapActive = false;
    g_pGL->glColor4f(0.9f, 0.9f, 0.9f, 1.0f);
    // Places count from 1 while the arrays count from 0; the empty place leaves its array entry
    // unused.
    for (int place = 1; place <= kBenchPlaces; ++place) {
        if (place == PitchSideRules::kBenchEmptyPlace)
            continue;
        const int i = place - 1;
        m_bBenchShown[bench][i] = 1;
        m_BenchAction[bench][i] = kBenchSitAction;
        int& t = m_BenchTime[bench][i];
        // The clip moves 1024 per draw and starts over once past the period: with a period of 4000
        // the times are 0, 1024, 2048, 3072 and then 0 again. It moves on even for a seat that
        // fails the view test below.
        info->set->SetTime(t * 1024);
        ++t;
        if (info->period < t * 1024)
            t = 0;
        const PitchSideRules::Place seat = PitchSideRules::BenchSeat(place);
        const M3DXVector3 pos(at.x + seat.x, at.y + seat.y, at.z + seat.z);
        if (!IsInCameraView(*m_pGLCamera, pos, 65536))
            continue;
        M3DXMatrix world;
        world.DefScale(scale);
        world.m[12] = static_cast<float>(pos.x) / 4096.0f;
        world.m[13] = static_cast<float>(pos.y) / 4096.0f;
        world.m[14] = static_cast<float>(pos.z) / 4096.0f;
        m_pDevice->PushAndMultWorldMatrix(&world);
        m_pDevice->PushAndRotateY(static_cast<float>(seat.turn) / 65536.0f);
        if (body->HasSkin())
            body->DrawSkin(kit, nullptr, nullptr);
        else
            body->DrawKeyFrame(kit, nullptr);
        m_pDevice->PopMatrix(2);
        ++m_nPitchSideDrawn;
    }
    g_nCurrentLODLevel = 2;
    g_pGL->glColor4f(1, 1, 1, 1);
    return true;
}

void CAnimationManager::RenderFlashLight() {
    const int state = MatchState();
    const NewMatchInfo* info = SetUp();
    const int stadium = info ? info->stadium : 0;
    // Cleared before the early return, so that old counts do not linger when no flash is drawn.
    m_nFlashesDrawn = m_nFlashesTooNear = 0;
    m_nNearestFlashDepth = INT_MAX;
    if (SceneVar(VAR_STADIUM_FLASH_LIGHTS, 0) == 0 || (state != SceneLod::kEntranceState && state != 2) || !m_pFlashQuad || !m_pGLCamera ||
        !PitchSideRules::HasFlashAnchors(stadium))
        return;
    // The flashes' own draws: the match's random numbers stay its own.
    auto draw = [this](int n) { return m_flashDraws.Next(0, n); };
    g_pGL->glEnable(GL_BLEND);
    g_pGL->glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    g_pGL->glColor4x(kSceneRenderOne, kSceneRenderOne, kSceneRenderOne, kSceneRenderOne);
    g_pGL->glEnable(GL_TEXTURE_2D);
    g_pGL->glBindTexture(GL_TEXTURE_2D, m_pFlashTexture ? static_cast<GLuint>(m_pFlashTexture->GetGLTexture()) : 0);
    const int count = state == SceneLod::kEntranceState ? kFlashes : 100;
    for (int i = 0; i < count; ++i) {
        // When the tick returns false the flash is given a new place and is not drawn in this
        // frame.
        if (!PitchSideRules::FlashTick(m_nFlashTimer[i])) {
            const PitchSideRules::Point p = PitchSideRules::FlashPlace(stadium, draw);
            m_FlashPos[i] = M3DXVector3(p.x, p.y, p.z);
            continue;
        }
        const M3DXVector3& at = m_FlashPos[i];
        M3DXVector3 screen;
        unsigned long clip = 0;
        if (!IsInCameraView(*m_pGLCamera, at, 32768) || !m_pDevice->TestPositionVisibility(&at, &screen, &clip))
            continue;
        if (screen.z <= PitchSideRules::kFlashNearestDepth) {
            ++m_nFlashesTooNear;
            continue;
        }
        ++m_nFlashesDrawn;
        m_nNearestFlashDepth = std::min(m_nNearestFlashDepth, static_cast<int>(screen.z));
        M3DXMatrix world;
        world.DefScale(4.0f);
        world.m[12] = static_cast<float>(at.x) / 4096.0f;
        world.m[13] = static_cast<float>(at.y + 100) / 4096.0f;
        world.m[14] = static_cast<float>(at.z) / 4096.0f;
        m_pDevice->PushAndMultWorldMatrix(&world);
        // Turned to face the pitch: the side stands about x, the end stands about z.
        if (at.x >= -10000 && at.x <= 10000)
            m_pDevice->PushAndRotateX(at.z < 1 ? -0.25f : 0.25f);
        else
            m_pDevice->PushAndRotateZ(at.x < 1 ? -0.25f : 0.25f);
        m_pDevice->DrawDisplayList(m_pFlashQuad, 0);
        m_pDevice->PopMatrix(2);
    }
    g_pGL->glDisable(GL_BLEND);
    // Puts the usual blend function back, so that the additive one does not reach a later draw
    // that enables blending without choosing a function.
    g_pGL->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void CAnimationManager::RenderCornerFlag() {
    if (!m_pCornerFlagMesh && !m_pCornerFlagSkin)
        return;
    CM3DXSkinMesh::s_bEnvMapActive = false;
    g_nCurrentLODLevel = 1;
    // The pose is taken from the old time and the clock moves on afterwards, once a call, whether
    // or not a flag is in view.
    if (m_pCornerFlagSet)
        m_pCornerFlagSet->SetTime(m_nCornerFlagTime);
    m_nCornerFlagTime = WrapClipTime(m_nCornerFlagTime, 600, m_nCornerFlagPeriod);
    g_pGL->glDisable(GL_BLEND);
    g_pGL->glDisable(GL_LIGHTING);
    g_pGL->glDisable(GL_TEXTURE_2D);
    for (int i = 0; i < 4; ++i) {
        if (!m_bCornerFlagVisible[i])
            continue;
        M3DXMatrix world;
        world.DefScale(0.78125f);
        world.m[12] = static_cast<float>(kCorner[i][0]) / 4096.0f;
        world.m[14] = static_cast<float>(kCorner[i][1]) / 4096.0f;
        m_pDevice->PushAndMultWorldMatrix(&world);
        // A white pole and a yellow cloth: the pieces carry no texture.
        g_pGL->glColor4f(0.95f, 0.95f, 0.92f, 1);
        if (m_pCornerFlagMesh)
            m_pCornerFlagMesh->DrawDisplayList(0);
        g_pGL->glColor4f(0.98f, 0.82f, 0.1f, 1);
        // The cloth is seen from both sides, so culling is off for it alone and back on before the
        // next pole.
        m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
        if (m_pCornerFlagSkin)
            m_pCornerFlagSkin->DrawSkinOrKeyFrame(nullptr, nullptr);
        m_pDevice->SetRenderState(M3DRS_CULLMODE, 2);
        m_pDevice->PopMatrix(1);
        ++m_nPitchSideDrawn;
    }
    g_nCurrentLODLevel = 2;
    g_pGL->glColor4x(kSceneRenderOne, kSceneRenderOne, kSceneRenderOne, kSceneRenderOne);
    g_pGL->glEnable(GL_TEXTURE_2D);
    g_pGL->glEnable(GL_BLEND);
}

void CAnimationManager::RenderCameraBig(M3DXMatrix& m) {
    const NewMatchInfo* info = SetUp();
    if (!m_pCameraBigMesh || SceneVar(455, 1) == 0 || (info && info->stadium == 16))
        return;
    const SceneView view(m_pDevice, m_pGLCamera);
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
    for (int i = 0; i < PitchSideRules::kCranes; ++i) {
        const PitchSideRules::Place p = PitchSideRules::Crane(i);
        if (!view.InView(M3DXVector3(p.x, p.y, p.z)))
            continue;
        m.DefScale(1.0f);
        m.m[12] = static_cast<float>(p.x) / 4096.0f;
        m.m[13] = static_cast<float>(p.y) / 4096.0f;
        m.m[14] = static_cast<float>(p.z) / 4096.0f;
        m_pDevice->PushAndMultWorldMatrix(&m);
        m_pDevice->PushAndRotateY(static_cast<float>(p.turn) / 65536.0f);
        m_pCameraBigMesh->DrawDisplayList(0);
        m_pDevice->PopMatrix(2);
        ++m_nPitchSideDrawn;
    }
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 2);
    g_pGL->glEnable(GL_CULL_FACE);
    g_pGL->glCullFace(GL_BACK);
}

// ---- Slide furrows ------------------------------------------------------------------------------

void CAnimationManager::UpdateAllSlideTrace() {
    CTeamManager* tm = m_pAI ? m_pAI->GetTeamManager() : nullptr;
    const int t = tm ? tm->Status().tickCount : 0;
    SlidingPlayer players[22];
    for (int k = 0; k < 22; ++k) {
        const CPlayer* p = m_pPlayers[k / 11][k % 11];
        // A missing player leaves a default entry rather than closing the gap, so index k means
        // the same place in the teams from frame to frame.
        if (!p)
            continue;
        SlidingPlayer& s = players[k];
        s.action = p->m_nAction;
        s.animTime = p->m_nAnimTime;
        s.visible = 1;
        s.position[0] = p->m_vRenderPos.x;
        s.position[1] = p->m_vRenderPos.y;
        s.position[2] = p->m_vRenderPos.z;
        s.facing = p->m_nRenderFacing;
    }
    m_SlideTraces.Update(t, players, 22);
}

void CAnimationManager::RenderAllSlideTrace() {
    // The traces advance here, once per drawn frame, before the count decides whether there is
    // anything to draw.
    UpdateAllSlideTrace();
    if (m_SlideTraces.DrawnCount() == 0)
        return;
    // A dark, blended furrow in the grass: the quad runs from behind the slider's feet forward,
    // lengthening with the slide.
    g_pGL->glDisable(GL_TEXTURE_2D);
    g_pGL->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    g_pGL->glEnable(GL_BLEND);
    g_pGL->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    auto draw = [this](const SSlideTrace& trace, int age) {
        // From age 200 on the alpha below would be 0 or negative, so nothing is drawn.
        if (age > 199)
            return;
        // w is half the width: 0.0078125 * 4096 = 32 display units, so the furrow is 64 wide.
        const float w = 0.0078125f, back = FurrowBackZ(trace.action), front = FurrowFrontZ(trace.animTime);
        const float quad[12] = {w, 0, back, -w, 0, back, -w, 0, front, w, 0, front};
        const M3DXVector3 offset = CVectorHelper::Vec3FromDegreeAndLen(80, trace.facing);
        const M3DXVector3f at{static_cast<float>(trace.position[0] + offset.x) / 4096,
                              static_cast<float>(trace.position[1]) / 4096,
                              static_cast<float>(trace.position[2] + offset.z) / 4096};
        m_pDevice->PushAndTranslate(&at);
        m_pDevice->PushAndRotateY(1.0f - static_cast<float>(trace.facing) / 65536);
        // Alpha falls in a straight line with age: age 0 gives 0xB000, about 0.69, and age 100
        // gives half of that.
        g_pGL->glColor4x(0x3800, 0x2C00, 0x1800, (200 - age) * 0xB000 / 200);
        // quad must stay alive until glDrawArrays below, which is when GL reads client arrays.
        g_pGL->glVertexPointer(3, GL_FLOAT, 0, quad);
        g_pGL->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        m_pDevice->PopMatrix(2);
    };
    // A mark can show twice: its live trace at age 0, and the kept one fading with an age of its
    // own.
    for (int i = 0; i < CSlideTraces::kMarks; ++i) {
        if (m_SlideTraces.Live(i).visible)
            draw(m_SlideTraces.Live(i), 0);
        const SSlideTraceKeeper& kept = m_SlideTraces.Kept(i);
        if (kept.trace.visible)
            draw(kept.trace, kept.age);
    }
    g_pGL->glColor4x(kSceneRenderOne, kSceneRenderOne, kSceneRenderOne, kSceneRenderOne);
    g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_pGL->glEnable(GL_TEXTURE_2D);
}

void CAnimationManager::EnableFreeKickCircle(const M3DXVector3& spot) {
    m_FreeKickSpot = spot;
    m_FreeKickSpot.y = 0;
    CTeamManager* tm = m_pAI ? m_pAI->GetTeamManager() : nullptr;
    m_FreeKickCircle.Enable(tm && tm->Roles().wallSize != 0);
}

void CAnimationManager::RenderFreeKickCircle() {
    if (!m_FreeKickCircle.Active() || !g_pGL || !m_pDevice)
        return;
    // The arc as a line list from angle 0: P0, P1, P1, P2, ... P32, each inner point twice; the
    // points, 4 x 5600 sixteenths of a display unit out, are fixed, so they are made once.
    static const auto kArc = [] {
        std::array<float, 64 * 3> v{};
        auto point = [&v](int at, int k) {
            // 32 steps of 2048 make the 65536 of a full turn. The cosine has 4096 as 1.0, so the
            // radius is 4 * 5600 = 22400 in 16.16, and 22400 / 16 = 1400 display units.
            const int x = k == 0 ? 22400 : 4 * (FX_CosIdx(k * 2048) * 5600 / 4096);
            const int z = k == 0 ? 0 : 4 * (FX_SinIdx(k * 2048) * 5600 / 4096);
            v[static_cast<size_t>(at) * 3] = static_cast<float>(x) / 65536;
            v[static_cast<size_t>(at) * 3 + 2] = static_cast<float>(z) / 65536;
        };
        point(0, 0);
        // Point k ends segment k in slot 2k - 1 and starts the next one in slot 2k: k = 1 fills
        // slots 1 and 2, while k = 32 fills only slot 63, the last of the 64.
        for (int k = 1; k <= 32; ++k) {
            point(2 * k - 1, k);
            if (k < 32)
                point(2 * k, k);
        }
        return v;
    }();
    // n must not pass 32, since 2 * n vertices are read from an array of 64.
    const int n = m_FreeKickCircle.Segments();
    const M3DXVector3f at{static_cast<float>(m_FreeKickSpot.x) / 4096, 0.0f, static_cast<float>(m_FreeKickSpot.z) / 4096};
    m_pDevice->PushAndTranslate(&at);
    g_pGL->glDisable(GL_TEXTURE_2D);
    g_pGL->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
    g_pGL->glColor4x(0xF000, 0xD000, 0xA000, m_FreeKickCircle.Alpha());
    g_pGL->glVertexPointer(3, GL_FLOAT, 0, kArc.data());
    g_pGL->glDrawArrays(GL_LINES, 0, 2 * n);
    g_pGL->glColor4x(kSceneRenderOne, kSceneRenderOne, kSceneRenderOne, kSceneRenderOne);
    g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_pGL->glEnable(GL_TEXTURE_2D);
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 2);
    m_pDevice->PopMatrix(1);
    // Stepped after the draw and only in frames that draw it, so the circle moves on with the
    // frames rather than with the match clock.
    m_FreeKickCircle.Step();
}

// ---- Bodies ------------------------------------------------------------------------------------

void CAnimationManager::UpdatePlayerHairRotate(int action, int& a, int& d) {
    // For action 3 an angle starting at 0 climbs by 800 a call to 8800, turns back at that first
    // value over 8192, falls to 4000 and climbs again. Angle and step both live with the caller
    // between frames.
    if (action == 3) {
        if (a > 8192)
            d = -800;
        else if (a <= 4096)
            d = 800;
        a += d;
    } else if (action == 2) {
        // The same swing, slower and lower: steps of 400 that settle between 2000 and 4400.
        if (a > 4096)
            d = -400;
        else if (a < 2049)
            d = 400;
        a += d;
    } else if (a > 0) {
        a = 0, d = -128;
    } else if (a < 0) {
        a = 0, d = 128;
    } else {
        d = 0;
    }
}

// Draws one footballer from his view and extra records and returns true only when a mesh was
// drawn. The order matters: pose and blend, then world matrix, mesh choice, hair, turn and
// lighting. A return after the world matrix is pushed has to pop it.
bool CAnimationManager::DrawPlayer(CPlayer* player, signed char replay) {
    if (!player || !g_pGL || !m_pDevice || SceneVar(VAR_PERF_PLAYERS, 1) == 0)
        return false;
    // His place among the 22 selects his records; a player outside them is accepted only as the
    // substitute coming on.
    int side = -1, slot = -1;
    for (int k = 0; k < SceneLod::kPlayers && side < 0; ++k)
        if (m_pPlayers[k / 11][k % 11] == player)
            side = k / 11, slot = k % 11;
    const bool substitute = side < 0;
    if (substitute && player != s_pToUpPlayer)
        return false;
    LodBody& view = substitute ? m_SubstituteView : m_PlayerView[side][slot];
    ScenePlayerExtra& extra = substitute ? m_SubstituteExtra : m_PlayerExtra[side][slot];
    const bool available = player->GetControl() != CPlayer::kControlOff;
    if (!available && !replay)
        return false;

    CM3DTexture2* sideKit = substitute ? m_pSideKit[player->GetTeamID() & 1] : nullptr;
    CM3DTexture2* kit = substitute ? (sideKit ? sideKit : m_SubstituteKit.get()) : m_pPlayerTextures[side][slot];
    // Set before SetupPlayerFiltering, which changes the filters of the texture in use.
    m_pDevice->SetTexture(0, kit);
    if (kit)
        SetupPlayerFiltering();
    // A saved facing holds for one draw, and only while the action it was saved for still runs.
    // The flag is cleared even if the player then turns out to be out of view.
    const bool useSaved = player->m_nAction == extra.savedAction && extra.savedFacingFlag;
    extra.savedFacingFlag = 0;
    const float s = GetPlayerScaleFromHeight(player->GetHeightCm());
    const M3DXVector3& pos = player->GetRenderPos();
    // The substitute's visible flag does not come from the sort, so it is not asked for during a
    // substitution.
    if (!view.visible && !(substitute && MatchState() == kSubstitutionState))
        return false;

    const AnimationSetInfo* info = GetAnimationSetInfo(player->m_nAction);
    CM3DXAnimationSet* set = info ? info->set : nullptr;
    SetAnimTime(set, player->m_nAnimTime);
    const int nbFrames = SceneVar(kVarBlendFrames, 3);
    const int b = player->m_nBlendCount;
    const bool blending = b > 0 && g_bIsDisableAnimationBlend == 0;
    // A count above 0 mixes in the pose kept in m_aBlendPose; BlendWeight takes its share from the
    // count and the number of blend frames. The set's time is already in place at this point.
    if (blending && set)
        set->ApplyAnimationTranform(reinterpret_cast<const M3DXVector4f*>(player->m_aBlendPose), BlendWeight(b, nbFrames),
                                    player->m_nBlendFromAngle != 180);
    M3DXMatrix world;
    world.DefScale(s);
    world.m[12] = static_cast<float>(pos.x) / 4096.0f;
    world.m[13] = static_cast<float>(pos.y) / 4096.0f;
    world.m[14] = static_cast<float>(pos.z) / 4096.0f;
    m_pDevice->PushAndMultWorldMatrix(&world);
    // Under the match set-up flag a replay shows the players at the high level, whatever the sort
    // chose; the level is written back to the record.
    if (replay && m_pAI && m_pAI->Services().core && m_pAI->Services().core->IsMatchSetupFlag())
        view.lod = kLodHigh;

    const int action = player->m_nAction;
    const bool joining = IsMultiplayer() && m_pAI->Services().multiplayer && !m_pAI->Services().multiplayer->IsHost();
    // A player is flipped here only when GetActionMirror maps his action to itself, or on a
    // multiplayer machine that is not the host.
    const bool mirror = player->m_bMirror && (GetActionMirror(action) == action || joining);
    int u = view.lod < 0 ? 0 : view.lod > 4 ? 4 : view.lod;
    const bool special = IsSpecialTeam(SideTeamIndex(substitute ? player->GetTeamID() : side));
    CM3DXSkinMesh* mesh;
    if (player->GetSlot() == 0) {
        // Keepers' meshes 0 to 4 follow the level, and 6 replaces 4 for the special teams.
        mesh = special && u == 4 ? m_pGKMesh[6] : u <= 2 ? m_pGKMesh[u] : m_pGKMesh[u == 3 ? 3 : 4];
    } else {
        mesh = special && u == 4 ? m_pPlayerMesh[9] : m_pPlayerMesh[u];
        // Mirrored outfield bodies use mesh 5 at medium and 6 at high and close-up, which also
        // overrides the special teams' mesh.
        if (mirror && u >= 2)
            mesh = m_pPlayerMesh[u == 2 ? 5 : 6];
    }
    if (!mesh) {
        // The world matrix pushed above has to come off on this way out too.
        m_pDevice->PopMatrix(1);
        return false;
    }
    // The choice lies in the low four bits of value4. Meshes are shared between players, so patch
    // 0 is set for each of them, to null as well; otherwise a player would wear the hair of the
    // one drawn before him.
    const int hair = player->m_pDataBase ? (player->m_pDataBase->value4 & 0x0F) : 0;
    if (hair == 1)
        mesh->SetupPatchMesh(m_pHairMesh[1], 1, MESH_PATCH_0);
    else if (hair == 3)
        mesh->SetupPatchMesh(m_pHairMesh[0], 0, MESH_PATCH_0);
    else
        mesh->SetupPatchMesh(nullptr, 0, MESH_PATCH_0);
    // The angle is used first and advanced afterwards, and the lowest level is drawn without the
    // swing.
    mesh->EnablePatchRotate(u != 0 ? 1 : 0, extra.hairAngle, MESH_PATCH_0);
    UpdatePlayerHairRotate(action, extra.hairAngle, extra.hairStep);

    int facing = useSaved ? extra.savedFacing : player->m_nRenderFacing;
    const int turn = player->m_nBlendFromAngle;
    // Adds the part of the turn that belongs to the count: with b 2, nbFrames 3 and a turn of 90
    // degrees, 2 * 90 * 65536 / 360 / 3 = 10922, or 60 degrees. From a facing of 60000 the sum
    // 136458 wraps to 5386. The extra 65536 keeps the remainder positive for negative turns.
    if (blending && turn != 180 && turn != -180)
        facing = (facing + 65536 + (b * turn * 65536 / 360) / (nbFrames > 0 ? nbFrames : 1)) % 65536;
    m_pDevice->PushAndRotateY(BodyTurn(facing));
    if (mirror) {
        const M3DXVector3f flip{-1, 1, 1};
        m_pDevice->PushAndScale(&flip);
    }
    if (u <= 1) {
        g_pGL->glDisable(GL_LIGHTING);
        g_nCurrentLODLevel = u == 0 ? 0 : 1;
        CM3DXSkinMesh::s_bEnvMapActive = false;
        g_pGL->glColor4f(0.9f, 0.9f, 0.9f, 1.0f);
    } else {
        g_pGL->glEnable(GL_LIGHTING);
        g_nCurrentLODLevel = 2;
        // m_bPlayLooks, set during the warm-up, takes the entrance out of this choice, so medium
        // and high bodies are drawn as they are in play.
        CM3DXSkinMesh::s_bEnvMapActive = replay || u == 4 || (!m_bPlayLooks && MatchState() == SceneLod::kEntranceState);
        g_pGL->glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    // No bump texture is ever loaded, so the near bump pass is not drawn.
    CM3DTexture2* texture = SceneVar(VAR_PLAYERS_TEXTURE, 1) ? kit : nullptr;
    // The body sets its own front face (clockwise, or counter-clockwise mirrored) while it is drawn.
    if (mesh->HasSkin())
        mesh->DrawSkin(texture, nullptr, nullptr);
    else
        mesh->DrawKeyFrame(kit, nullptr);
    CM3DXSkinMesh::s_bEnvMapActive = false;
    m_pDevice->PopMatrix(mirror ? 2 : 1);
    m_pDevice->PopMatrix(1);
    g_nCurrentLODLevel = 2;
    return true;
}

void CAnimationManager::DrawWarmUpBodies() {
    // Cleared first, so the warm-up runs in one frame only until it is asked for again.
    m_bWarmUpBodies = false;
    m_bPlayLooks = true;
    // Slot 1 and the keeper of side 0: the keeper's meshes differ at the high and close-up levels. Each is
    // left as he was: his view, his hair's swing and his kept facing.
    for (int slot : {1, 0}) {
        CPlayer* p = m_pPlayers[0][slot];
        if (!p || p->GetControl() == CPlayer::kControlOff)
            continue;
        // DrawPlayer changes both records: it clears the saved-facing flag, swings the hair and
        // can rewrite the level. The copies are put back after the five draws, so the next real
        // frame starts from what the match left.
        const LodBody view = m_PlayerView[0][slot];
        const ScenePlayerExtra extra = m_PlayerExtra[0][slot];
        for (int level = kLodFar; level <= kLodClose; ++level) {
            m_PlayerView[0][slot].visible = 1;
            m_PlayerView[0][slot].lod = static_cast<int16_t>(level);
            DrawPlayer(p, 0);
        }
        m_PlayerView[0][slot] = view;
        m_PlayerExtra[0][slot] = extra;
    }
    m_bPlayLooks = false;
}

void CAnimationManager::RenderReferees() {
    const CDevice* device = m_pAI ? m_pAI->GetDevice() : nullptr;
    if (SceneVar(VAR_PERF_REFEREES, 1) == 0 || (device && device->GetAIType() != 0))
        return;
    for (SceneOfficial& o : m_Officials)
        DrawReferee(o);
}

// Called twice a frame: for the shadows while the depth test is off, and later for the bodies
// under the players' lights. The shadow call returns before it touches the material.
void CAnimationManager::RenderCoaches(bool shadows) {
    if (!m_pCoachAnim) {
        m_nCoachesDrawn = m_nCoachShadowQuads = 0;
        return;
    }
    const float scale = GetPlayerScaleFromHeight(SceneVar(VAR_HEIGHTS_COACH, 175));
    if (shadows) {
        const NewMatchInfo* info = SetUp();
        m_nCoachShadowQuads = m_pCoachAnim->DrawCoachShadow(m_pGLCamera, MatchState() == SceneLod::kEntranceState,
                                                            info && info->dayNight != 0, scale, m_pPlayerShadowQuad);
        return;
    }
    // The coaches go with the benches' tuning switch (their shadows do not).
    if (SceneVar(VAR_PERF_COACH_BENCH, 1) == 0) {
        m_nCoachesDrawn = 0;
        return;
    }
    SetupMaterial(choosePlayerAmbient(), VAR_PLAYERS_DIFFUSE, VAR_PLAYERS_SPECULAR, VAR_PLAYERS_SHININESS);
    if (m_pCoachAnim->Texture(0) || m_pCoachAnim->Texture(1))
        SetupPlayerFiltering();
    const IMatchGameCore* core = m_pAI ? m_pAI->Services().core : nullptr;
    // The coach a stoppage cut-scene features is drawn in full detail.
    const CCoach* featured = MatchState() == MS_REPOSITION ? CPlacementReposition::GetPVCoach() : nullptr;
    m_nCoachesDrawn = m_pCoachAnim->Render(m_pGLCamera, core && core->IsOneCoachFlag(), featured, scale);
    g_pGL->glColor4x(kSceneRenderOne, kSceneRenderOne, kSceneRenderOne, kSceneRenderOne);
}

void CAnimationManager::DrawReferee(SceneOfficial& o) {
    // PrepareBatchRefereeShadow asks for the same value, so an official who is not drawn for this
    // reason casts no shadow either.
    if (o.enabled != 2 || !g_pGL || !m_pDevice)
        return;
    g_pGL->glColor4x(kSceneRenderOne, kSceneRenderOne, kSceneRenderOne, kSceneRenderOne);
    // The shadow pass earlier in the frame has already used the saved facing; the body itself is
    // turned by o.facing.
    o.savedFacingFlag = 0;
    const AnimationSetInfo* info = GetRefereeAnimationSetInfo(o.action);
    SetAnimTime(info->set, o.animTime);
    M3DXMatrix world;
    world.DefScale(GetPlayerScaleFromHeight(SceneVar(VAR_HEIGHTS_REFEREE, 177)));
    world.m[12] = static_cast<float>(o.pos.x) / 4096.0f;
    world.m[13] = static_cast<float>(o.pos.y) / 4096.0f;
    world.m[14] = static_cast<float>(o.pos.z) / 4096.0f;
    m_pDevice->PushAndMultWorldMatrix(&world);
    // o.screen comes from UpdateRefereeVisibleStatus in the same frame. An official out of view,
    // more than 10 units under the ground or deeper than 15000 is skipped, and the world matrix
    // pushed above is popped.
    if (!m_pGLCamera || !IsInCameraView(*m_pGLCamera, o.pos) || o.pos.y < -10 || o.screen.z > 15000) {
        m_pDevice->PopMatrix(1);
        return;
    }
    SetupMaterial(choosePlayerAmbient(), VAR_PLAYERS_DIFFUSE, VAR_PLAYERS_SPECULAR, VAR_PLAYERS_SHININESS);
    m_pDevice->PushAndRotateY(BodyTurn(o.facing));
    if (o.mirror) {
        const M3DXVector3f flip{-1, 1, 1};
        m_pDevice->PushAndScale(&flip);
    }
    const int mode = CameraMode();
    CM3DXSkinMesh* mesh;
    if (o.type == 1 || o.type == 2) {
        // In these camera modes the assistants get the plain mesh; any other mode uses the high
        // one.
        const bool far = mode == 1 || mode == 3 || mode == 4 || mode == 5 || mode == 8 || mode == 9 || mode == 11;
        mesh = far ? m_pAssistantMesh : m_pAssistantHighMesh;
    } else {
        // The fourth official has type 3 and so never takes the high mesh; the referee takes it in
        // match state 18 or camera modes 29 and 30.
        mesh = o.type == 0 && (MatchState() == 18 || mode == 29 || mode == 30) ? m_pRefereeHighMesh : m_pRefereeMesh;
    }
    if (mesh) {
        // Cards come with the officials' code: no card patch is shown.
        mesh->SetupPatchDP_Card(nullptr, 0);
        const bool closeMesh = mesh == m_pAssistantHighMesh || mesh == m_pRefereeHighMesh;
        // A plain mesh is unlit in camera modes below 2 and from depth 2000 on; a high mesh is lit
        // at any depth.
        if ((mode < 2 || o.screen.z >= 2000) && !closeMesh) {
            g_pGL->glDisable(GL_LIGHTING);
            g_nCurrentLODLevel = 1;
            CM3DXSkinMesh::s_bEnvMapActive = false;
        } else {
            g_pGL->glEnable(GL_LIGHTING);
            g_nCurrentLODLevel = 2;
            CM3DXSkinMesh::s_bEnvMapActive = true;
        }
        // Global, so it is on only around DrawSkin; left set, it would still be on for the
        // footballers drawn next.
        g_bDrawReferee = true;
        CM3DTexture2* kit = m_RefereeTexture[o.type & 3].get();
        if (kit)
            SetupPlayerFiltering();
        m_pDevice->SetTexture(0, kit);
        mesh->DrawSkin(SceneVar(VAR_PLAYERS_TEXTURE, 1) ? kit : nullptr, nullptr, nullptr);
        CM3DXSkinMesh::s_bEnvMapActive = false;
        g_bDrawReferee = false;
    }
    m_pDevice->PopMatrix(o.mirror ? 2 : 1);
    m_pDevice->PopMatrix(1);
    g_nCurrentLODLevel = 2;
}

// ---- Shadows and ball --------------------------------------------------------------------------

float CAnimationManager::GetShadowsAlphaCoef() const {
    const NewMatchInfo* info = SetUp();
    // Night, or weather 1 at any hour, weakens the shadows: the fallback 128 / 255 is about 0.5.
    if (info && (info->dayNight == 1 || info->weather == 1))
        return static_cast<float>(SceneVar(VAR_PLAYERS_NIGHT_SHDW_ALPHA, 128)) / 255.0f;
    return 1.0f;
}

// Adds one quad per toe and light to the batch: two for a body with a single light, eight when
// dayNight is 1. m_nBatchTick counts the quads so far and is shared by the bodies of a frame;
// DrawBatchPlayerShadow sets it to 0 before the first.
void CAnimationManager::AppendShadowQuads(CM3DXSkinMesh* mesh, CM3DXAnimationSet* set, int animTime, float s,
                                          int f, const M3DXVector3& pos) {
    // Without the body's toe and head bones there is nothing to cast from.
    if (!mesh || !mesh->m_pPatchBones[BONE_PATCH_L_TOE] || !mesh->m_pPatchBones[BONE_PATCH_R_TOE] ||
        !mesh->m_pPatchBones[BONE_PATCH_HEAD] || !m_pShadowBatch || !m_pPlayerShadowQuad ||
        !m_pShadowBatch->m_pVertices || !m_pPlayerShadowQuad->m_pVertices ||
        m_pShadowBatch->m_nVertexCount < kShadowQuads * 4 || m_pPlayerShadowQuad->m_nVertexCount < 4)
        return;
    const NewMatchInfo* info = SetUp();
    const int lights = info && info->dayNight == 1 ? 4 : 1;
    // The bone positions below depend on the set's time, so it is set before they are read.
    SetAnimTime(set, animTime);
    // Braced initialisers are evaluated left to right, so the call passing true is made before the
    // others.
    const M3DXVector3 toes[2] = {mesh->GetPatchFramePos(BONE_PATCH_L_TOE, s, true),
                                 mesh->GetPatchFramePos(BONE_PATCH_R_TOE, s, false)};
    const M3DXVector3 head = mesh->GetPatchFramePos(BONE_PATCH_HEAD, s, false);
    const int c = FX_CosIdx(f), sn = FX_SinIdx(f);
    // Turns the head's offset by the facing; cosine and sine have 4096 as 1.0.
    const int hx = (head.x * c - head.z * sn) / 4096, hz = (head.z * c + head.x * sn) / 4096;
    const float* tmpl = m_pPlayerShadowQuad->GetVertexFloats();
    float* out = m_pShadowBatch->GetVertexFloats();
    for (const M3DXVector3& toe : toes) {
        // The toe is taken relative to the head because the lights stand around the head; adding
        // both turned parts gives the toe's place again.
        const int relx = toe.x - head.x, relz = toe.z - head.z;
        const int rx = (relx * c - relz * sn) / 4096, rz = (relz * c + relx * sn) / 4096;
        for (int l = 0; l < lights; ++l) {
            // A full batch drops the remaining quads rather than writing past the vertex buffer.
            if (m_nBatchTick >= kShadowQuads)
                return;
            // The vector from the toe to the light, both measured from the head.
            const int dx = kSceneRenderShadowLight[l][0] - rx, dz = kSceneRenderShadowLight[l][1] - rz;
            const int a = CVectorHelper::DegreeFromCoordinate(dz, dx);
            const float d2 = static_cast<float>(dx) * dx + static_cast<float>(dz) * dz;
            M3DXMatrix m;
            // The quad lengthens with the square of that distance: for a toe right under the head
            // d2 is 160 * 160 * 2 = 51200, so the length factor is about 1.5 times s.
            const M3DXVector3f scale{0.755859375f, 1.0f, s + s * d2 / 51076.0f * 0.5f};
            m.DefScale(&scale);
            M3DXMatrix turn;
            // 10430.378 is 65536 / (2 pi) and turns an angle index into radians; the 16384 takes
            // off a quarter turn.
            turn.DefRotateY(static_cast<float>(a - 16384) / 10430.3783491f);
            m.GetProduct(&turn, &m);
            m.m[12] = static_cast<float>(pos.x + hx + rx) / 4096.0f;
            // The shadow lies on the pitch at height 0 even when the body is in the air.
            m.m[13] = 0;
            m.m[14] = static_cast<float>(pos.z + hz + rz) / 4096.0f;
            for (int k = 0; k < 4; ++k) {
                const M3DXVector3f v{tmpl[k * 5], tmpl[k * 5 + 1], tmpl[k * 5 + 2]};
                M3DXVector3f w;
                m.TransformVector(&v, &w);
                // Five floats a vertex and four vertices a quad: corner 1 of quad 3 starts at
                // float (3 * 4 + 1) * 5 = 65. The position is transformed, while the last two
                // floats are copied from the template.
                float* o = out + (m_nBatchTick * 4 + k) * 5;
                o[0] = w.x, o[1] = w.y, o[2] = w.z, o[3] = tmpl[k * 5 + 3], o[4] = tmpl[k * 5 + 4];
            }
            ++m_nBatchTick;
        }
    }
}

void CAnimationManager::PrepareBatchPlayerShadow(int side, int slot) {
    const CPlayer* p = m_pPlayers[side & 1][slot];
    const LodBody& view = m_PlayerView[side & 1][slot];
    // A body at the lowest level loses his shadow only when distance put him there; one lowered by
    // the face budget keeps it.
    if (!p || p->GetControl() == CPlayer::kControlOff || (view.lod == kLodFar && view.far))
        return;
    // Outside the entrance a body must be in view with no clip flags set to cast a shadow; the
    // entrance skips this test.
    if (!((view.visible && view.clip == 0) || MatchState() == SceneLod::kEntranceState))
        return;
    const ScenePlayerExtra& extra = m_PlayerExtra[side & 1][slot];
    // The same choice of facing as in DrawPlayer, which clears the flag, so the shadows have to be
    // built before the bodies are drawn.
    const int facing = p->m_nAction == extra.savedAction && extra.savedFacingFlag ? extra.savedFacing : p->m_nRenderFacing;
    // Mesh 2 supplies the bones for the shadow, whatever level or mesh the player is drawn with.
    const AnimationSetInfo* info = GetAnimationSetInfo(p->m_nAction);
    // His bones turn with his body as it is drawn (BodyTurn).
    AppendShadowQuads(m_pPlayerMesh[2], info ? info->set : nullptr, p->m_nAnimTime, GetPlayerScaleFromHeight(p->GetHeightCm()),
                      (facing + kBodyRestTurn) & 0xFFFF, p->GetRenderPos());
}

void CAnimationManager::PrepareBatchRefereeShadow(SceneOfficial& o) {
    if (o.enabled != 2)
        return;
    if (!((o.visible && o.clip == 0) || MatchState() == SceneLod::kEntranceState))
        return;
    const int facing = o.action == o.savedAction && o.savedFacingFlag ? o.savedFacing : o.facing;
    CM3DXSkinMesh* mesh = o.type == 1 || o.type == 2 ? m_pAssistantMesh : m_pRefereeMesh;
    AppendShadowQuads(mesh, GetRefereeAnimationSetInfo(o.action)->set, o.animTime,
                      GetPlayerScaleFromHeight(SceneVar(VAR_HEIGHTS_REFEREE, 177)), (facing + kBodyRestTurn) & 0xFFFF,
                      o.pos);
}

void CAnimationManager::DrawBatchPlayerShadow() {
    m_nBatchTick = 0;
    for (int side = 0; side < 2; ++side)
        for (int slot = 0; slot < 11; ++slot)
            PrepareBatchPlayerShadow(side, slot);
    const CDevice* device = m_pAI ? m_pAI->GetDevice() : nullptr;
    // The officials' quads go in after the players', so a batch that fills up loses theirs first.
    if (!device || device->GetAIType() == 0)
        for (SceneOfficial& o : m_Officials)
            if (o.visible && (CameraMode() == 1 || o.screen.z < 7500))
                PrepareBatchRefereeShadow(o);
    if (!m_pShadowBatch || !g_pGL)
        return;
    g_pGL->glBindTexture(GL_TEXTURE_2D, m_pPlayerShadowImage ? m_pPlayerShadowImage->GetTexture() : 0);
    // Two triangles, six indices, for each quad. The indices themselves are not written here, so
    // the index buffer must already list the quads in order.
    m_pShadowBatch->m_nIndexCount = 6 * m_nBatchTick;
    if (m_nBatchTick == 0)
        return;
    const NewMatchInfo* info = SetUp();
    // Bad weather by day leaves these shadows at full strength, while the ball's shadow uses the
    // coefficient in both cases.
    const float alpha = info && info->dayNight == 1 ? GetShadowsAlphaCoef() : 1.0f;
    g_pGL->glColor4f(1, 1, 1, alpha);
    m_pDevice->SetGLPointer(m_pShadowBatch->m_nFormat, m_pShadowBatch->m_pVertices.get());
    g_pGL->glDrawElements(static_cast<GLenum>(m_pShadowBatch->m_nMode), m_pShadowBatch->m_nIndexCount,
                          GL_UNSIGNED_SHORT, m_pShadowBatch->m_pIndices.get());
    g_pGL->glColor4x(kSceneRenderOne, kSceneRenderOne, kSceneRenderOne, kSceneRenderOne);
}

void CAnimationManager::DrawFootBallShadow(M3DXMatrix& m, unsigned int size) {
    const CFootBall* ball = m_pAI ? m_pAI->GetBall() : nullptr;
    if (!ball || !m_pBallShadowQuad || !g_pGL)
        return;
    const M3DXVector3& p = ball->GetPosition();
    const M3DXVector3 d(p.x >> 4, p.y >> 4, p.z >> 4);
    m.DefScale(static_cast<float>(size) / 4096.0f);
    m.m[12] = static_cast<float>(d.x) / 4096.0f;
    m.m[13] = 0;
    m.m[14] = static_cast<float>(d.z) / 4096.0f;
    // From 5 units up the shadow is weaker: at night with the fallback alpha it is about 0.38 near
    // the ground and 0.25 in the air.
    const float alpha = GetShadowsAlphaCoef() * (d.y < 5 ? 0.75f : 0.5f);
    m_pDevice->PushAndMultWorldMatrix(&m);
    m_pDevice->SetTexture(0, m_pBallShadowTexture);
    g_pGL->glColor4x(kSceneRenderOne, kSceneRenderOne, kSceneRenderOne, static_cast<GLfixed>(alpha * 65536.0f));
    m_pDevice->DrawDisplayList(m_pBallShadowQuad, 0);
    g_pGL->glColor4x(kSceneRenderOne, kSceneRenderOne, kSceneRenderOne, kSceneRenderOne);
    m_pDevice->PopMatrix(1);
}

void CAnimationManager::DrawFootball(signed char, M3DXMatrix& m) {
    const CFootBall* ball = m_pAI ? m_pAI->GetBall() : nullptr;
    if (!ball || !g_pGL)
        return;
    const M3DXVector3& p = ball->GetPosition();
    m.DefScale(0.5712890625f);
    m.m[12] = static_cast<float>(p.x >> 4) / 4096.0f;
    m.m[13] = static_cast<float>((p.y >> 4) + 20) / 4096.0f;
    m.m[14] = static_cast<float>(p.z >> 4) / 4096.0f;
    switch (SceneVar(VAR_PLAYERS_LIGHT_MODE, 1)) {
    case 0:
        g_pGL->glDisable(GL_LIGHTING);
        break;
    case 1:
        SetupMaterial(VAR_BALL_AMBIENT, VAR_BALL_DIFFUSE, VAR_BALL_SPECULAR, VAR_BALL_SHININESS);
        g_pGL->glEnable(GL_LIGHTING);
        g_nCurrentLODLevel = 2;
        break;
    default: {
        const float emission[4] = {0.33f, 0.33f, 0.33f, 1};
        // This emission stays in GL until SetupMaterial clears it, which RenderScene calls right
        // after the ball.
        g_pGL->glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
        g_pGL->glColor4f(0.5f, 0.5f, 0.5f, 1);
        m_pDevice->SetRenderState(static_cast<M3DRENDERSTATETYPE>(9), 1);
        break;
    }
    }
    m_pDevice->PushAndMultWorldMatrix(&m);
    const M3DXVector3& spin = ball->m_vRotation;
    // Three turns in the order y, z, x go on top of the world matrix, so four matrices are popped
    // at the end.
    m_pDevice->PushAndRotateY(0.5f - static_cast<float>(spin.y) / 65536.0f);
    m_pDevice->PushAndRotateZ(static_cast<float>(spin.z) / 65536.0f);
    m_pDevice->PushAndRotateX(static_cast<float>(spin.x) / 65536.0f);
    // Camera mode 11 prefers mesh 1. If the wanted mesh is missing the other one is drawn, and
    // with neither only the state changes take effect.
    CM3DXMesh* mesh = CameraMode() == 11 ? m_pBallMesh[1] : m_pBallMesh[0];
    if (!mesh)
        mesh = m_pBallMesh[0] ? m_pBallMesh[0] : m_pBallMesh[1];
    if (mesh)
        mesh->DrawDisplayList(0);
    m_pDevice->PopMatrix(4);
    // The pitch-side models that follow in RenderScene start unlit; footballers and officials
    // switch lighting on for themselves.
    g_pGL->glDisable(GL_LIGHTING);
    g_nCurrentLODLevel = 1;
    g_pGL->glColor4x(kSceneRenderOne, kSceneRenderOne, kSceneRenderOne, kSceneRenderOne);
}

void CAnimationManager::DrawFootBallDest() {
    if (IsMultiplayer() || !g_pGL)
        return;
    const CFootBall* ball = m_pAI ? m_pAI->GetBall() : nullptr;
    if (!ball || !m_pBallDestQuad)
        return;
    M3DXVector3 p;
    int frame = 0;
    ball->GetBallTargetPosition(&p, &frame);
    // One unit above the grass keeps the marker from fighting with the pitch in the depth buffer.
    // y is set directly in display units, while x and z still have to be shifted down to them.
    p.y = 1;
    p.x >>= 4;
    p.z >>= 4;
    m_pDevice->PushAndTranslate(&p);
    m_pDevice->SetTexture(0, m_pBallDestTexture);
    const int kind = ball->GetBallState();
    // Other ball states skip only the draw, so the push above is still matched by the pop.
    if (kind == 5 || kind == 7 || kind == 8 || kind == 9 || kind == 11)
        m_pDevice->DrawDisplayList(m_pBallDestQuad, 0);
    m_pDevice->PopMatrix(1);
}
