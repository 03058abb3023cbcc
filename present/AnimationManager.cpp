// The match scene's construction, staged loading, release and reload, the clip records with their
// on-demand loading and sweep, the kit rule and the stadium predicates.
#include "present/AnimationManager.h"

#include "present/ActionNames.h"
#include "present/AudiencesManager.h"
#include "present/BallNames.h"
#include "present/CoachAnimManager.h"
#include "present/CrowdRules.h"
#include "present/KitComposer.h"
#include "present/PitchSideRules.h"
#include "present/SceneLights.h"

#include "core/PlatformServices.h"
#include "engine/device/M3DDevice2.h"
#include "engine/device/M3DXDisplayList.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/image/GLImage.h"
#include "engine/math/Random.h"
#include "engine/model/M3DXMesh.h"
#include "engine/model/M3DXSkinMesh.h"
#include "engine/texture/M3DTexture2.h"
#include "engine/texture/M3DTextureManager.h"
#include "core/MemoryStream.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/NewMatchInfo.h"
#include "match/Player.h"
#include "match/TeamManager.h"
#include "match/Team.h"
#include "tuning/VarIds.h"
#include "tuning/VarsManager.h"

#include <GLES/gl.h>

#include <cstdio>
#include <cstring>

// Builds and tears down what the match scene draws: clips, bodies, nets, pitch-side figures, quads
// and textures. InitializePart sets up clips, players and nets, and LoadMeshAndTexture loads the
// models one step per call, binding bodies to the clip controllers in a fixed slot order. Later
// queries such as GetAnimationSetInfo fetch on-demand clips, and UpdateAndClearAnimationSetArray
// drops those no longer shown. ReleaseMeshAndTex unbinds the bodies, frees the models and rewinds
// the step counter so that loading can start over. A missing file is logged and its entry left
// null or empty.
CPlayer* CAnimationManager::s_pToUpPlayer = nullptr;

namespace {

// The tuning variable that can switch mesh G off in every stadium; Stadium reads it with a default
// of 1.
constexpr int kVarAdverts = 459;

// Falls back until the tuning variables exist, so the stadium predicates work before then. The
// index is not checked against the table.
int VarOr(int index, int fallback) { return VarsManager::isInited() ? VarsManager::m_Vars[index].value : fallback; }

// Columns: IsNew, C, D, E, F, G (with adverts), O, P, big screens, highest audience, audience, flag.
enum { kNew, kC, kD, kE, kF, kG, kO, kP, kScreens, kHighest, kAudience, kFlag, kColumns };
// One row per stadium number, in the order of the enum. Row 3, for example, lacks D and O but has
// P. The big-screens column is 0 in all 17 rows.
constexpr uint8_t kStadium[17][kColumns] = {
    {1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0}, {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1},
    {1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 1, 1}, {1, 1, 0, 1, 1, 1, 0, 0, 0, 1, 1, 0}, {1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 1, 0},
    {1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1}, {0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1},
    {1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 1, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0},
    {0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1}, {1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 1, 0}, {1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0}, {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
};
// Outside 0-16: meshes C to G yes, the rest no.
constexpr uint8_t kOutside[kColumns] = {0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};

// The one lookup behind all the stadium predicates. A number below 0 or above 16 reads the
// kOutside row instead of running off the table, and column G needs both its table entry and a
// nonzero adverts variable.
bool Stadium(int stadium, int column) {
    const uint8_t* row = stadium >= 0 && stadium <= 16 ? kStadium[stadium] : kOutside;
    if (column == kG)
        return row[kG] && VarOr(kVarAdverts, 1) != 0;
    return row[column] != 0;
}

// The goalkeeper bodies; entries 0-2 share the player bodies 0-2.
const char* const kGKMeshName[CAnimationManager::kGKMeshes] = {
    "Player0.smesh", "Player1.smesh", "Player2.smesh", "GK_mesh_398.smesh",
    "GK_mesh_1030.smesh", "GK_mesh_398_New.smesh", "GK_mesh_1030_New.smesh",
};
// The index here is the body's index in m_pPlayerMesh, and LoadStep1 and BindBodies rely on it.
// Reordering the names would give a body another model.
const char* const kPlayerMeshName[CAnimationManager::kPlayerMeshes] = {
    "Player0.smesh",     "Player1.smesh",     "Player2.smesh",       "Player3.smesh",
    "Player4.smesh",     "Player3_F.smesh",   "Player4_F.smesh",     "Player2_New.smesh",
    "Player3_New.smesh", "Player4_New.smesh", "Player3_F_New.smesh", "Player4_F_New.smesh",
};

// Handed to BuildPrimitive as raw bytes with the format M3DXVertex_XYZT, so the order and size of
// the fields must match that format.
struct VertexT {
    float x, y, z, u, v;
};
// The coloured counterpart, passed with M3DXVertex_XYZC; the same layout rule holds.
struct VertexC {
    float x, y, z;
    uint8_t r, g, b, a;
};

// Nulling the pointer lets ReleaseMeshAndTex run twice in a row, as it does when loading step 0
// follows a release: the second delete then meets null.
template <class T> void DeleteAndNull(T*& p) {
    delete p;
    p = nullptr;
}

} // namespace

bool gStadiumIsNew(int s) { return Stadium(s, kNew); }
bool gStadiumHasMesh_C(int s) { return Stadium(s, kC); }
bool gStadiumHasMesh_D(int s) { return Stadium(s, kD); }
bool gStadiumHasMesh_E(int s) { return Stadium(s, kE); }
bool gStadiumHasMesh_F(int s) { return Stadium(s, kF); }
bool gStadiumHasMesh_G(int s) { return Stadium(s, kG); }
bool gStadiumHasMesh_O(int s) { return Stadium(s, kO); }
bool gStadiumHasMesh_P(int s) { return Stadium(s, kP); }
bool gStadiumHasBigScreens(int s) { return Stadium(s, kScreens); }
bool gStadiumHasHighestAudience(int s) { return Stadium(s, kHighest); }
bool gStadiumHasAudience(int s) { return Stadium(s, kAudience); }
bool CAnimationManager::CheckStadiumFlag(int stadium) { return Stadium(stadium, kFlag); }

// A sort comparison that is negative when a is the nearer, so the smallest distance comes first.
// It subtracts, so the difference of two distances has to fit an int.
int compare(const void* a, const void* b) {
    return static_cast<const PlayerSortItem*>(a)->distance - static_cast<const PlayerSortItem*>(b)->distance;
}

// Every set the controller holds, deleted.
static void DeleteAllSets(CM3DXAnimationController& controller) {
    // Asks for set 0 afresh each time, so the loop ends only because DeleteAnimSet takes the set
    // off the controller.
    while (CM3DXAnimationSet* set = controller.GetAnimationSet(0))
        controller.DeleteAnimSet(set);
}

// ---- Construction ------------------------------------------------------------------------------

CAnimationManager::CAnimationManager(CM3DDevice2* device, CAIManager* ai) : m_pDevice(device), m_pAI(ai) {
    InitializeAnimationBlendRotationBuffer();
    InitialMirrorActionMap();
}

CAnimationManager::~CAnimationManager() {
    // m_pAudience may point at the crowd owned here or at one set from elsewhere. It is cleared
    // only in the first case, before the crowd it points at is deleted.
    if (m_pAudience == m_pCloseUpCrowd.get())
        m_pAudience = nullptr;
    m_pCloseUpCrowd.reset();
    // Runs while the referee controller still exists, because it unbinds the officials' bodies
    // from it; the controller is deleted after that.
    ReleaseMeshAndTex();
    DeleteAndNull(m_pRefereeController);
}

// Null without an AI manager or a device. The loading code then falls back to stadium 0, team 0
// and default match settings.
NewMatchInfo* CAnimationManager::SetUp() const {
    CDevice* device = m_pAI ? m_pAI->GetDevice() : nullptr;
    return device ? &device->GetNewMatchInfo() : nullptr;
}

void CAnimationManager::Missing(const char* what) {
    char line[160];
    std::snprintf(line, sizeof line, "missing %s: left empty", what);
    appDebugLog("SCENE", line);
}

// ---- Clips -------------------------------------------------------------------------------------

void CAnimationManager::LoadPlayerClip(int a) {
    char path[96];
    std::snprintf(path, sizeof path, "act\\%s", szActName[a]);
    // The controller keeps the set and the record merely points at it, so a record must be emptied
    // whenever its set is deleted. A missing clip leaves an all-zero record.
    CM3DXAnimationSet* set = m_PlayerAnimController.Load(path, 1);
    if (!set) {
        Missing(path);
        m_PlayerAction[a] = {};
        return;
    }
    const int period = set->GetPeriod();
    m_PlayerAction[a] = {set, period, FrameCount(period)};
}

int CAnimationManager::Initialize(CM3DDevice2* device, int) {
    if (device)
        m_pDevice = device;
    m_bRefereeChosen = false;
    // Each match loads the clips afresh: the previous match's sets go first, or every load would add
    // another copy of them to the controller (and to each later binding of the bodies).
    DeleteAllSets(m_PlayerAnimController);
    for (int a = 0; a < kPlayerActions; ++a) {
        // Lets a clip that was missing in the previous match be tried again.
        m_bClipMissing[a] = false;
        // On-demand clips stay empty until GetAnimationSetInfo is asked for them.
        if (IsOnDemand(a) || a == kActionNoClip)
            m_PlayerAction[a] = {};
        else
            LoadPlayerClip(a);
    }
    return 0;
}

// Starts the officials' clips over with a new controller, which has no bodies bound to it. Loading
// step 1 does that binding, so it has to come after this.
void CAnimationManager::Initialize2(CM3DDevice2*) {
    delete m_pRefereeController;
    m_pRefereeController = new CM3DXAnimationController();
    for (int a = 0; a < kRefereeActions; ++a) {
        char path[96];
        std::snprintf(path, sizeof path, "referee_act\\%s", szRefereeActName[a]);
        CM3DXAnimationSet* set = m_pRefereeController->Load(path, 1);
        if (!set)
            Missing(path);
        const int period = set ? set->GetPeriod() : 0;
        // A missing clip still gets a record, with a null set and zero period and frame count, so
        // users of the record must test the set.
        m_RefereeAction[a] = {set, period, set ? FrameCount(period) : 0};
    }
}

// Takes the 22 player pointers from the team manager and puts each player at the origin with no
// rotation. The players are not owned here, and without a team manager the entries are null.
int CAnimationManager::Initialize3(CM3DDevice2*) {
    CTeamManager* tm = m_pAI ? m_pAI->GetTeamManager() : nullptr;
    const M3DXVector3 origin{0, 0, 0};
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < 11; ++s) {
            CPlayer* p = tm ? tm->PlayerAt(t, s) : nullptr;
            m_pPlayers[t][s] = p;
            if (p) {
                p->SetPosition(&origin);
                p->SetRotation(0);
            }
        }
    StandOfficials();
    // The key-frame table is read once by the game and handed to the AI manager.
    return 0;
}

void CAnimationManager::Initialize4(CM3DDevice2*) {
    const NewMatchInfo* info = SetUp();
    // Both nets are built from the same position, and the end number passed to each tells them
    // apart. Without match settings, stadium 0 decides position and colour.
    m_NetPos[0] = NetX(info ? info->stadium : 0);
    m_NetPos[1] = 0.01220703125f;
    m_NetPos[2] = 0;
    m_nNetStadium = info ? info->stadium : 0;
    const IMatchGameCore* core = m_pAI ? m_pAI->Services().core : nullptr;
    // The colour also depends on whether this is a penalty shoot-out, so the nets have to be
    // rebuilt when that changes.
    const uint32_t colour = NetColorFor(m_nNetStadium, core && core->IsPenaltyShootOutGame());
    for (int end = 0; end < 2; ++end)
        m_pNets[end] = std::make_unique<CKineticGoal>(end, m_NetPos, colour);
}

// Does nothing once the texture is in place. The member is filled only on success, so after a
// missing file the next call tries again.
void CAnimationManager::LoadNetTexture() {
    if (!m_pNetTexture) {
        auto texture = std::make_unique<CM3DTexture2>("pvr\\Net.pvr", false, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR,
                                                      MIPMAP_GENERATE, false);
        if (texture->IsMissing())
            Missing("pvr\\Net.pvr");
        else {
            // One repeat a grid cell.
            texture->SetRepeatMode(GL_REPEAT, GL_REPEAT);
            m_pNetTexture = std::move(texture);
        }
    }
}

// Ignores an end other than 0 or 1, and does nothing before Initialize4 has built the nets.
void CAnimationManager::SetNetHitPos(int end, int face, int a, int b, int c) {
    if (end < 0 || end > 1 || !m_pNets[end])
        return;
    m_pNets[end]->SetHitPos(face, a, b, c);
}

int CAnimationManager::UpdateNets() {
    // Read once per update, so both nets move by the same values even if the tuning changes.
    const NetTuning tuning = NetTuning::FromVars();
    int moving = 0;
    for (auto& net : m_pNets)
        if (net)
            moving += net->Update(tuning);
    return moving;
}

// Counts the planes still in need of an update without moving them, unlike UpdateNets.
int CAnimationManager::MovingNetPlanes() const {
    int moving = 0;
    for (const auto& net : m_pNets)
        if (net)
            for (int p = 0; p < CKineticGoal::kPlanes; ++p)
                moving += net->GetPlane(p).NeedUpdate() ? 1 : 0;
    return moving;
}

// Maps the setup parts 1 to 4 to their functions, so a caller can spread the work over several
// calls; other numbers do nothing.
void CAnimationManager::InitializePart(int part) {
    switch (part) {
    case 1:
        Initialize(m_pDevice, 0);
        break;
    case 2:
        Initialize2(m_pDevice);
        break;
    case 3:
        Initialize3(m_pDevice);
        break;
    case 4:
        Initialize4(m_pDevice);
        break;
    default:
        break;
    }
}

void CAnimationManager::Reload() {
    ReinAnimationManager();
    Initialize2(m_pDevice);
    Initialize4(m_pDevice);
}

// Maps one late-loaded clip to the bodies that already exist. The list must mirror the order in
// which LoadStep1 sets the bodies up: slot 5 is goalkeeper body 3 and slot 9 is player body 5.
// Change one and the other must follow.
void CAnimationManager::BindBodies(CM3DXAnimationSet* set) {
    // Slot order of loading step 1: player bodies 0-4, goalkeeper bodies 3-6, player bodies 5-11.
    CM3DXSkinMesh* bodies[kBodies] = {m_pPlayerMesh[0], m_pPlayerMesh[1], m_pPlayerMesh[2], m_pPlayerMesh[3],
                                      m_pPlayerMesh[4], m_pGKMesh[3],     m_pGKMesh[4],     m_pGKMesh[5],
                                      m_pGKMesh[6],     m_pPlayerMesh[5], m_pPlayerMesh[6], m_pPlayerMesh[7],
                                      m_pPlayerMesh[8], m_pPlayerMesh[9], m_pPlayerMesh[10], m_pPlayerMesh[11]};
    for (int slot = 0; slot < kBodies; ++slot)
        if (bodies[slot])
            m_PlayerAnimController.MapAnimationSetToFrame(set, bodies[slot]->GetRoot(), slot);
}

// Never returns null: an action out of range is logged and becomes action 0. The set inside may
// still be null, and a later sweep may empty the record, so callers should fetch it again rather
// than keep the set.
AnimationSetInfo* CAnimationManager::GetAnimationSetInfo(int a) {
    if (a < 0 || a >= kPlayerActions) {
        char line[64];
        std::snprintf(line, sizeof line, "player action %d out of range: action 0 used", a);
        appDebugLog("SCENE", line);
        a = 0;
    }
    // m_bClipMissing remembers a failed load, so a missing file is not opened and logged again at
    // each query; Initialize clears it.
    if (IsOnDemand(a) && !m_PlayerAction[a].set && !m_bClipMissing[a]) {
        LoadPlayerClip(a);
        if (m_PlayerAction[a].set)
            BindBodies(m_PlayerAction[a].set);
        else
            m_bClipMissing[a] = true;
    }
    return &m_PlayerAction[a];
}

// Nothing is loaded on demand here: Initialize2 has filled all the records, and this only limits
// the index.
const AnimationSetInfo* CAnimationManager::GetRefereeAnimationSetInfo(int a) {
    if (a < 0 || a >= kRefereeActions) {
        char line[64];
        std::snprintf(line, sizeof line, "referee action %d out of range: action 0 used", a);
        appDebugLog("SCENE", line);
        a = 0;
    }
    return &m_RefereeAction[a];
}

// The chief's low body (the one the officials' clips are sampled on) posed at the clip's time, at the
// scale the officials are drawn at: the middle of the head and of the toes' midpoint.
bool CAnimationManager::GetRefereeBodyOffset(int action, int animTime, M3DXVector3& offset) {
    // Each false return leaves offset untouched, so the caller needs a fallback of its own.
    if (action < 0 || action >= kRefereeActions)
        return false;
    CM3DXSkinMesh* mesh = m_pRefereeMesh;
    CM3DXAnimationSet* set = m_RefereeAction[action].set;
    if (!mesh || !set || !mesh->m_pPatchBones[BONE_PATCH_HEAD] || !mesh->m_pPatchBones[BONE_PATCH_L_TOE] ||
        !mesh->m_pPatchBones[BONE_PATCH_R_TOE])
        return false;
    // Poses the mesh's bones, so it must come before the positions are read; the body is left in
    // that pose.
    set->SetTime(animTime * 2);
    // With head.x 0.3 and toes at 0.1 and 0.3, the toes' midpoint is 0.2 and the offset's x is
    // -(0.3 + 0.2) / 2 = -0.25. The y of the offset is 0.
    const M3DXVector3 head = mesh->GetPatchFramePos(BONE_PATCH_HEAD, 1.2f, true);
    const M3DXVector3 left = mesh->GetPatchFramePos(BONE_PATCH_L_TOE, 1.2f, false);
    const M3DXVector3 right = mesh->GetPatchFramePos(BONE_PATCH_R_TOE, 1.2f, false);
    // Turned the half turn more the body is drawn with (BodyTurn), for the match's plain turn by heading.
    offset = M3DXVector3{-(head.x + (left.x + right.x) / 2) / 2, 0, -(head.z + (left.z + right.z) / 2) / 2};
    return true;
}

// The clip queries of the footballers load on demand like GetAnimationSetInfo: the records are a
// cache of the packs, so asking for one does not change what the scene shows.
int CAnimationManager::GetActionPeriod(int action) const {
    return const_cast<CAnimationManager*>(this)->GetAnimationSetInfo(action)->period;
}

int CAnimationManager::GetActionFrameCount(int action) const {
    return const_cast<CAnimationManager*>(this)->GetAnimationSetInfo(action)->frameCount;
}

// An action outside the map counts as its own mirror, so the result can be used without a test.
int CAnimationManager::GetActionMirror(int action) const {
    return action >= 0 && action < kMirrorMapCount ? g_pActionMirrorMap[action] : action;
}

int CAnimationManager::GetActionRotAngle(int action) const {
    return action >= 0 && action < kActNameCount ? g_iActionRotAngle[action] : 0;
}

// Marks the clips a player needs: his current action and the one he is blending from, which must
// survive until the blend ends. marked has one entry per action from kFirstOnDemand to
// kLastOnDemand, so the action number is shifted down before use.
void CAnimationManager::MarkShown(const CPlayer* p, bool* marked) const {
    if (!p)
        return;
    const int shown[2] = {p->m_nAction, p->m_nBlendFromAction};
    for (int a : shown)
        if (a >= kFirstOnDemand && a <= kLastOnDemand && m_PlayerAction[a].set)
            marked[a - kFirstOnDemand] = true;
}

// A mark-and-sweep over the on-demand clips: first the actions in view are marked, then the loaded
// clips without a mark are deleted. Anything new that shows on-demand clips must be marked here
// too, or its clip vanishes while in use.
void CAnimationManager::UpdateAndClearAnimationSetArray() {
    bool marked[kLastOnDemand - kFirstOnDemand + 1] = {};
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < 11; ++s)
            MarkShown(m_pPlayers[t][s], marked);
    // The player coming on may not be among the 22 on the pitch yet, so during a substitution his
    // clips are marked separately.
    CTeamManager* tm = m_pAI ? m_pAI->GetTeamManager() : nullptr;
    if (tm && tm->GetMatchState() == kSubstitutionState)
        MarkShown(s_pToUpPlayer, marked);
    for (int t = 0; t < 2; ++t)
        for (int b = 0; b < kBenchPlaces; ++b) {
            const int a = m_BenchAction[t][b];
            // A hidden bench place keeps its action number but does not hold the clip.
            if (m_bBenchShown[t][b] && a >= kFirstOnDemand && a <= kLastOnDemand)
                marked[a - kFirstOnDemand] = true;
        }
    for (int a = kFirstOnDemand; a <= kLastOnDemand; ++a) {
        // The range may contain actions that are not on demand; those were loaded by Initialize
        // and must stay.
        if (!IsOnDemand(a) || marked[a - kFirstOnDemand] || !m_PlayerAction[a].set)
            continue;
        m_PlayerAnimController.DeleteAnimSet(m_PlayerAction[a].set);
        // Emptied right after the delete, so the next query sees a null set and loads the clip
        // again.
        m_PlayerAction[a] = {};
    }
}

void CAnimationManager::ReleaseAnimationInfo() {
    DeleteAllSets(m_PlayerAnimController);
    // The sets these records point at have just been deleted.
    for (auto& action : m_PlayerAction)
        action = {};
    DeleteAndNull(m_pRefereeController);
    if (m_pCoachAnim)
        m_pCoachAnim->ReleaseAnimationInfo();
}

// ---- Loading -----------------------------------------------------------------------------------

CM3DXSkinMesh* CAnimationManager::LoadSkin(const char* name, CM3DTextureManager* textures) {
    auto* mesh = new CM3DXSkinMesh();
    // A file that loads but has no root bone is treated as missing, since binding a clip to a body
    // needs the root. The caller owns the mesh returned.
    if (mesh->Load(name, m_pDevice, textures, 0) != kM3DOk || !mesh->GetRoot()) {
        Missing(name);
        delete mesh;
        return nullptr;
    }
    return mesh;
}

CM3DXMesh* CAnimationManager::LoadMesh(const char* name, CM3DTextureManager* textures, CM3DTexture2* texture) {
    auto* mesh = new CM3DXMesh();
    // With a texture given, the mesh uses that one instead of finding its own through textures.
    // The texture stays separately owned: the ball's, for instance, serves two meshes and is
    // deleted on its own.
    const int rc = texture ? mesh->Load(name, m_pDevice, texture, false) : mesh->Load(name, m_pDevice, textures, false);
    if (rc != kM3DOk) {
        Missing(name);
        delete mesh;
        return nullptr;
    }
    return mesh;
}

// Null stands for a missing file, so callers can test the pointer instead of IsMissing. The caller
// owns the result.
CM3DTexture2* CAnimationManager::LoadTexture(const char* name) {
    auto* texture = new CM3DTexture2(name, false, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, MIPMAP_GENERATE, false);
    if (texture->IsMissing()) {
        Missing(name);
        delete texture;
        return nullptr;
    }
    return texture;
}

// count is in quads, four vertices each. Callers pass local arrays and a temporary batch, so the
// display list must not rely on the vertices after this returns. Null without a device or when the
// build fails.
CM3DXDisplayList* CAnimationManager::BuildQuads(int count, unsigned long format, const void* vertices) {
    auto* list = new CM3DXDisplayList();
    if (!m_pDevice || m_pDevice->BuildPrimitive(list, M3DPT_QUADLIST, 0, count, format, vertices) != kM3DOk) {
        delete list;
        return nullptr;
    }
    return list;
}

// Does one step per call so that the caller can draw or poll between them. Steps 0 to 7 return
// kLoadPending; the ninth call returns 0, and so do later ones until ReleaseMeshAndTex rewinds the
// counter.
int CAnimationManager::LoadMeshAndTexture(CM3DTextureManager* textures) {
    switch (m_nLoadStep) {
    case 0:
        // This also sets m_nLoadStep to 0; the increment at the end then moves on to step 1.
        ReleaseMeshAndTex();
        m_Ring.Clear();
        m_bReplaying = false;
        break;
    case 1:
        LoadStep1(textures);
        break;
    case 2:
        LoadCoaches(textures);
        LoadCloseUpCrowd(textures);
        break;
    case 3:
    case 4:
        // The 24 kits, a side a step: each is composed and made a mip-mapped texture.
        LoadKitsOfSide(m_nLoadStep - 3);
        break;
    case 5:
        LoadStep4(textures);
        InitializeReferee();
        break;
    case 6:
        LoadStep5();
        break;
    case 7:
        // Two points for each end, at x 8000 and x -8000. All four share y 640, and each pair
        // differs in z: -640 and 0.
        m_NetReferencePoint[0][0] = 8000, m_NetReferencePoint[0][1] = 640, m_NetReferencePoint[0][2] = -640;
        m_NetReferencePoint[1][0] = 8000, m_NetReferencePoint[1][1] = 640, m_NetReferencePoint[1][2] = 0;
        m_NetReferencePoint[2][0] = -8000, m_NetReferencePoint[2][1] = 640, m_NetReferencePoint[2][2] = -640;
        m_NetReferencePoint[3][0] = -8000, m_NetReferencePoint[3][1] = 640, m_NetReferencePoint[3][2] = 0;
        break;
    default:
        m_Highlights.Reset();
        return 0;
    }
    ++m_nLoadStep;
    return kLoadPending;
}

void CAnimationManager::LoadStep1(CM3DTextureManager* textures) {
    // Slot numbers start again at 0, so the order of the setup below agrees with the slots
    // BindBodies uses.
    m_PlayerAnimController.ResetMappedFrame();
    m_PlayerAnimController.m_nNextSlot = 0;
    m_pRefereeMesh = LoadSkin("model_low_re.smesh", textures);
    m_pRefereeHighMesh = LoadSkin("Player4.smesh", textures);
    m_pAssistantMesh = LoadSkin("model_low_as_re.smesh", textures);
    m_pAssistantHighMesh = LoadSkin("refee_line_high_mesh.smesh", textures);
    // Entries 0 and 1 are the chief's low and high bodies, 2 and 3 the assistants'. The index
    // tests below depend on this order.
    CM3DXSkinMesh* officials[4] = {m_pRefereeMesh, m_pRefereeHighMesh, m_pAssistantMesh, m_pAssistantHighMesh};
    for (int i = 0; i < 4; ++i) {
        if (!officials[i])
            continue;
        if (m_pRefereeController)
            officials[i]->SetupAnimationControllers(m_pRefereeController);
        officials[i]->SetupPatch("Bip01_Head", MESH_PATCH_0);
        // The chief's two bodies get the hand patch for cards; the assistants' do not.
        if (i < 2)
            officials[i]->SetupPatch_Card("Bip01_R_Hand", 2);
        if (i != 1)
            officials[i]->InitPatchFrame();
    }
    // Prepares one footballer's body for clips and patches. A body that failed to load is skipped,
    // so its pointer stays null.
    auto body = [&](CM3DXSkinMesh* mesh, int index) {
        if (!mesh)
            return;
        char line[64];
        std::snprintf(line, sizeof line, "+_+_+_+_+_+_+_+_+_+_+_+_+_+_+_+_+_+_+_+ --= %d", index);
        appDebugLog("SCENE", line);
        mesh->SetupAnimationControllers(&m_PlayerAnimController);
        mesh->SetupPatch("Bip01_Head", MESH_PATCH_0);
        mesh->SetupPatch_Card("Bip01_R_Hand", index);
        mesh->InitPatchFrame();
        mesh->NeedBumpMapping();
    };
    for (int i = 0; i < 5; ++i) {
        m_pPlayerMesh[i] = LoadSkin(kPlayerMeshName[i], textures);
        body(m_pPlayerMesh[i], i);
    }
    // These three are shared with the player bodies, not loaded again. ReleaseMeshAndTex therefore
    // clears them without deleting.
    for (int i = 0; i < 3; ++i)
        m_pGKMesh[i] = m_pPlayerMesh[i];
    for (int i = 3; i < kGKMeshes; ++i) {
        m_pGKMesh[i] = LoadSkin(kGKMeshName[i], textures);
        body(m_pGKMesh[i], i);
    }
    for (int i = 5; i < kPlayerMeshes; ++i) {
        m_pPlayerMesh[i] = LoadSkin(kPlayerMeshName[i], textures);
        body(m_pPlayerMesh[i], i);
    }
    for (int i = 0; i < kHairMeshes; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "hair_%d.mesh", i);
        m_pHairMesh[i] = LoadMesh(name, textures, nullptr);
    }
    // Drawn in step 1 because BuildBench, in step 5, picks the bench players' texture by it.
    m_nBenchKitVariant = Math::Random(1, 4);
}

// File numbers start at 1 and the kits are lettered: team 7 with kit 1 gives Texture_008_B.gtx. A
// kit other than 0 or 1 falls back to A.
void CAnimationManager::GetPlayerStripName(int teamId, int kit, char* out, int size) {
    if (kit < 0 || kit > 1)
        kit = 0;
    std::snprintf(out, static_cast<size_t>(size), "Texture\\Texture_%03d_%c.gtx", teamId + 1, 'A' + kit);
}

// Gives the ball's number from the low six bits, so 0x43 means ball 3. In weather 2 a type with
// bit 0x40 set becomes the snow ball, and that choice is written back to the match settings for
// later readers. A number above the snow ball's gives ball 0.
int CAnimationManager::ResolveBall(NewMatchInfo& info) {
    if (info.weather == 2 && (info.ballType & 0x40))
        info.ballType = kSnowBall;
    const int n = info.ballType & 0x3F;
    if (n > kSnowBall) {
        char line[64];
        std::snprintf(line, sizeof line, "ball %d unknown: ball 0 used", n);
        appDebugLog("SCENE", line);
        return 0;
    }
    return n;
}

void CAnimationManager::LoadStep4(CM3DTextureManager* textures) {
    // The officials' colours and cards, cameramen, security and benches come with their own code.
    NewMatchInfo fallback;
    // Without match settings the ball comes from a default NewMatchInfo, and what ResolveBall
    // writes is lost with it.
    NewMatchInfo* info = SetUp();
    const int ball = ResolveBall(info ? *info : fallback);
    char name[48];
    std::snprintf(name, sizeof name, "pvr\\football_%02d_iphone.pvr", ball + 1);
    // Loaded before the meshes because both of them are given this texture. File numbers start at
    // 1, so ball 3 uses football_04_iphone.pvr.
    m_pBallTexture = LoadTexture(name);
    for (int detail = 0; detail < 2; ++detail) {
        const char* mesh = BallNames::MeshName(ball, detail == 0);
        m_pBallMesh[detail] = mesh ? LoadMesh(mesh, textures, m_pBallTexture) : nullptr;
    }
    m_pCameraBigMesh = LoadMesh("camera_big.mesh", textures, nullptr);
    BuildCameraman(textures);
    BuildSecurity(textures);
    BuildBench(textures);
    for (int t = 0; t < 2; ++t)
        for (int b = 0; b < kBenchPlaces; ++b)
            SetBenchShown(t, b, kBenchSitAction, false);
}

// ---- Pitch-side figures ------------------------------------------------------------------------

namespace {

// The scene's own draws for the figures' models, seeded by the stadium: the match's random numbers stay
// its own, and a stadium shows the same figures each time.
CrowdRules::Source FigureSource(const NewMatchInfo* info, uint32_t salt) {
    // Stadium 2 with salt 1 gives 0xF16 + 62 + 1 = 3925. The cameramen use salt 1 and the security
    // men salt 2, both below the step of 31, so those two do not share a seed in any stadium.
    return CrowdRules::Source(0xF16u + static_cast<uint32_t>(info ? info->stadium : 0) * 31u + salt);
}

} // namespace

void CAnimationManager::LoadCoaches(CM3DTextureManager* textures) {
    CTeamManager* tm = m_pAI ? m_pAI->GetTeamManager() : nullptr;
    if (!tm) {
        m_pCoachAnim.reset();
        return;
    }
    // The coaches belong to the teams and are handed over by reference, so the teams have to
    // outlive this object.
    m_pCoachAnim = std::make_unique<CCoachAnimManager>(m_pDevice, tm->GetTeam(0).GetCoach(), tm->GetTeam(1).GetCoach());
    const NewMatchInfo* info = SetUp();
    // Looks and suits by the stadium and both sides, from the scene's own numbers.
    const uint32_t seed = 0xC0AC4u + (info ? static_cast<uint32_t>(info->teamId[0]) * 131u +
                                                 static_cast<uint32_t>(info->teamId[1]) * 7u
                                           : 0u);
    m_pCoachAnim->Initialize(textures, info ? info->stadium : 0, SceneVar(VAR_STADIUM_BENCH_OFFX, 669),
                             FigureSource(info, seed).Next(1, 0x7FFFFFFF));
}

void CAnimationManager::SetView(CZQCamera* camera, GL3DCamera* glCamera) {
    m_pCamera = camera;
    m_pGLCamera = glCamera;
    // A crowd that already exists is told of the new camera; one built later gets m_pCamera
    // through its constructor.
    if (m_pCloseUpCrowd)
        m_pCloseUpCrowd->SetCamera(camera);
}

void CAnimationManager::LoadCloseUpCrowd(CM3DTextureManager* textures) {
    // The old crowd is about to be deleted, so m_pAudience must let go of it first. A pointer to
    // another audience is left alone.
    if (m_pAudience == m_pCloseUpCrowd.get())
        m_pAudience = nullptr;
    m_pCloseUpCrowd.reset();
    const CDevice* device = m_pAI ? m_pAI->GetDevice() : nullptr;
    if (!device || !WantsAudience(device->GetAIType(), 0))
        return;
    const NewMatchInfo* info = SetUp();
    char name[48];
    // The close-up fans wear the home side's strip, in the kit chosen for this match.
    GetPlayerStripName(info ? info->teamId[0] : 0, info ? info->kit[0] : 0, name, sizeof name);
    KitLayer kit;
    KitCompose::LoadLayer(name, kit); // a missing kit leaves the fans in their own shirts
    m_pCloseUpCrowd = std::make_unique<CAudiencesManager>(m_pDevice, m_pCamera);
    // The scene's own draws: the match's random sequence stays the match's.
    const uint32_t seed = 0xFA45u + (info ? static_cast<uint32_t>(info->teamId[0]) * 97u +
                                                static_cast<uint32_t>(info->teamId[1]) * 13u
                                          : 0u);
    // The lambda below holds a reference to this local, and kit is local too, so Initialize must
    // finish with both before it returns.
    CrowdRules::Source random = FigureSource(info, seed);
    m_pCloseUpCrowd->Initialize(textures, kit.Loaded() ? &kit : nullptr,
                                [&random](int lo, int hi) { return random.Next(lo, hi); });
    // An audience set from elsewhere keeps its place; the close-up crowd only fills a gap.
    if (!m_pAudience)
        m_pAudience = m_pCloseUpCrowd.get();
}

void CAnimationManager::UpdateCloseUpCrowd() {
    if (!m_pCloseUpCrowd)
        return;
    const IMatchGameCore* core = m_pAI ? m_pAI->Services().core : nullptr;
    m_pCloseUpCrowd->Update(MatchFrameMs(core));
}

void CAnimationManager::CloseUpCrowdReact(int manAction, int womanAction) {
    if (m_pCloseUpCrowd)
        m_pCloseUpCrowd->React(manAction, womanAction);
}

void CAnimationManager::CloseUpCrowdGoal(bool homeScored) {
    if (m_pCloseUpCrowd)
        m_pCloseUpCrowd->ReactToGoal(homeScored);
}

// Null when no coaches were loaded, unlike the footballers' and referees' queries, so the result
// must be tested.
const AnimationSetInfo* CAnimationManager::GetCoachAnimationSetInfo(int a) {
    return m_pCoachAnim ? m_pCoachAnim->GetAnimationSet(a) : nullptr;
}

void CAnimationManager::BuildCameraman(CM3DTextureManager*) {
    // Cameramen, security and bench share this texture. Each builder loads it if it is still
    // absent, so they do not depend on one another's order.
    if (!m_pPitchSideTexture)
        m_pPitchSideTexture.reset(LoadTexture("PitchSide.gtx"));
    for (int k = 0; k < 3; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "cameraman_%d.mesh", k + 1);
        m_pCameramanMesh[k].reset(LoadMesh(name, nullptr, m_pPitchSideTexture.get()));
    }
    // A new source with the same seed each time, so a reload in the same stadium picks the same
    // models.
    CrowdRules::Source random = FigureSource(SetUp(), 1);
    for (int& model : m_nCameramanIdx)
        model = PitchSideRules::CameramanModel(random.Next(0, 100));
}

void CAnimationManager::BuildSecurity(CM3DTextureManager*) {
    if (!m_pPitchSideTexture)
        m_pPitchSideTexture.reset(LoadTexture("PitchSide.gtx"));
    CrowdRules::Source random = FigureSource(SetUp(), 2);
    // One draw decides both meshes, so the sitting and standing figures come from the same
    // numbered pair.
    const int v = random.Next(0, 100) % 2;
    m_pSecuritySitMesh.reset(LoadMesh(v == 0 ? "Security_sit1.mesh" : "Security_sit2.mesh", nullptr, m_pPitchSideTexture.get()));
    m_pSecurityStandMesh.reset(
        LoadMesh(v == 0 ? "Security_stand1.mesh" : "Security_stand2.mesh", nullptr, m_pPitchSideTexture.get()));
    for (int& model : m_nSecurityIdx)
        model = random.Next(0, 100) % 2;
}

void CAnimationManager::BuildBench(CM3DTextureManager*) {
    const NewMatchInfo* info = SetUp();
    const int stadium = info ? info->stadium : 0;
    char name[32];
    // Stadiums 13 to 16 share one bench, while 0 to 12 have their own: stadium 7 loads
    // bench_07.mesh. Any other number uses bench_00.mesh.
    if (stadium >= 13 && stadium <= 16)
        std::snprintf(name, sizeof name, "bench.mesh");
    else
        std::snprintf(name, sizeof name, "bench_%02d.mesh", stadium < 0 || stadium > 12 ? 0 : stadium);
    if (!m_pPitchSideTexture)
        m_pPitchSideTexture.reset(LoadTexture("PitchSide.gtx"));
    m_pBenchMesh.reset(LoadMesh(name, nullptr, m_pPitchSideTexture.get()));
    // The variant is checked again, so a value outside 1 to 4 still names a texture from the set.
    std::snprintf(name, sizeof name, "benchplayer_n%d.gtx",
                  m_nBenchKitVariant >= 1 && m_nBenchKitVariant <= 4 ? m_nBenchKitVariant : 1);
    m_pBenchPlayerTexture.reset(LoadTexture(name));
    m_pBenchPlayerMesh.reset(LoadMesh("benchplayer_n1.mesh", nullptr, m_pBenchPlayerTexture.get()));
}

void CAnimationManager::LoadStep5() {
    // The quad begins at z 0 and reaches 0.0586 along z, so it stretches away from its origin
    // instead of being centred on it.
    const VertexT shadow[4] = {{0.029296875f, 0, 0, 1, 0.078125f},
                               {-0.029296875f, 0, 0, 0, 0.078125f},
                               {-0.029296875f, 0, 0.05859375f, 0, 1},
                               {0.029296875f, 0, 0.05859375f, 1, 1}};
    CMemoryStream shadowFile("PShadow2.gtx");
    // An empty stream is how a missing file shows here, so the length is tested before the image
    // is built.
    if (shadowFile.GetLength() > 0)
        m_pPlayerShadowImage = new CGLImage(shadowFile, false, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, 1.0f, false,
                                            "PShadow2.gtx");
    else
        Missing("PShadow2.gtx");
    m_pPlayerShadowQuad = BuildQuads(1, M3DXVertex_XYZT, shadow);
    LoadNetTexture();
    {
        // Every quad in the batch starts as a copy of the single shadow quad. The array is freed
        // at the end of this block, after BuildQuads has used it.
        auto batch = std::make_unique<VertexT[]>(kShadowQuads * 4);
        for (int q = 0; q < kShadowQuads; ++q)
            std::memcpy(&batch[q * 4], shadow, sizeof shadow);
        m_pShadowBatch = BuildQuads(kShadowQuads, M3DXVertex_XYZT, batch.get());
    }
    // Half the side of a square centred on the origin; the ball's shadow and its destination mark
    // share these vertices.
    const float b = 0.0146484375f;
    const VertexT ballQuad[4] = {{b, 0, -b, 1, 0}, {-b, 0, -b, 0, 0}, {-b, 0, b, 0, 1}, {b, 0, b, 1, 1}};
    m_pBallShadowQuad = BuildQuads(1, M3DXVertex_XYZT, ballQuad);
    m_pBallShadowTexture = LoadTexture("BallShadow.gtx");
    m_pBallDestQuad = BuildQuads(1, M3DXVertex_XYZT, ballQuad);
    m_pBallDestTexture = LoadTexture("x.gtx");
    const float w = 0.001953125f, l = 1.3125f;
    VertexC line[4] = {{-w, 0, l, 255, 0, 0, 255}, {-w, 0, -l, 255, 0, 0, 255}, {w, 0, -l, 255, 0, 0, 255},
                       {w, 0, l, 255, 0, 0, 255}};
    m_pOffsideLineQuad = BuildQuads(1, M3DXVertex_XYZC, line);
    // Adding full green turns the red line yellow, so the two offside lines share a shape but
    // differ in colour.
    for (VertexC& v : line)
        v.g = 255;
    m_pOffsidePlayerLineQuad = BuildQuads(1, M3DXVertex_XYZC, line);
    m_pCornerFlagController = new CM3DXAnimationController();
    m_pCornerFlagSet = m_pCornerFlagController->Load("CornerFlag_0.anim", 1);
    m_nCornerFlagTime = 0;
    // Without the clip the period keeps its earlier value, so m_pCornerFlagSet is what tells
    // whether there is an animation.
    if (m_pCornerFlagSet)
        m_nCornerFlagPeriod = m_pCornerFlagSet->GetPeriod();
    else
        Missing("CornerFlag_0.anim");
    m_pCornerFlagMesh = LoadMesh("CornerFlag_1.mesh", nullptr, nullptr);
    m_pCornerFlagSkin = LoadSkin("CornerFlag_0.smesh", nullptr);
    if (m_pCornerFlagSkin)
        m_pCornerFlagSkin->SetupAnimationControllers(m_pCornerFlagController);
    InitializeWorldCupFlag(nullptr);
    // The v coordinates run from about 0.31 to 0.76, so the quad shows just a middle band of the
    // texture.
    const VertexT trace[4] = {{0.0078125f, 0, -0.017578125f, 1, 0.30517578125f},
                              {-0.0078125f, 0, -0.017578125f, 0, 0.30517578125f},
                              {-0.0078125f, 0, 0.017578125f, 0, 0.762939453125f},
                              {0.0078125f, 0, 0.017578125f, 1, 0.762939453125f}};
    m_pSlideTraceQuad = BuildQuads(1, M3DXVertex_XYZT, trace);
    m_pSlideTraceTexture = LoadTexture("ta_trace.gtx");
    m_pSlideTraceController = new CM3DXAnimationController();
    if (CM3DXAnimationSet* set = m_pSlideTraceController->Load("trace.anim", 1))
        m_nSlideTracePeriod = set->GetPeriod();
    else
        Missing("trace.anim");
    m_pSlideTraceMesh = LoadSkin("trace.smesh", nullptr);
    if (m_pSlideTraceMesh)
        m_pSlideTraceMesh->SetupAnimationControllers(m_pSlideTraceController);
    const float m = 0.048828125f;
    const VertexT marker[4] = {{m, 0, -m, 1, 0}, {-m, 0, -m, 0, 0}, {-m, 0, m, 0, 1}, {m, 0, m, 1, 1}};
    m_pPlayerIDQuad = BuildQuads(1, M3DXVertex_XYZT, marker);
    m_pPlayerIDTexture = LoadTexture("PlayerID1.gtx");
    // The arrow lies wholly on the positive x side, from 0.0024 to 0.065, leaving its origin free.
    // It uses a corner of the texture, 0.1875 wide and 0.25 high.
    const VertexT arrow[4] = {{0.00244140625f, 0, 0.02587890625f, 0.1875f, 0.25f},
                              {0.00244140625f, 0, -0.02587890625f, 0.1875f, 0},
                              {0.06494140625f, 0, -0.02587890625f, 0, 0},
                              {0.06494140625f, 0, 0.02587890625f, 0, 0.25f}};
    m_pDirArrowQuad = BuildQuads(1, M3DXVertex_XYZT, arrow);
    m_pDirArrowTexture = LoadTexture("PlayerDirArrow.gtx");
    BuildCrossPassZones();
    const float f = 0.006103515625f;
    // The quad covers a quarter of the texture's width and all of its height.
    const VertexT flash[4] = {{f, 0, 0, 0.25f, 0}, {-f, 0, 0, 0, 0}, {-f, 0, 2 * f, 0, 1}, {f, 0, 2 * f, 0.25f, 1}};
    m_pFlashQuad = BuildQuads(1, M3DXVertex_XYZT, flash);
    m_pFlashTexture = LoadTexture("FlashLight_128.gtx");
    // Random starting values from 30 upwards keep the timers from running in step.
    for (int& timer : m_nFlashTimer)
        timer = 30 + Math::Random(0, 30);
}

// ---- Release -----------------------------------------------------------------------------------

void CAnimationManager::ReleaseMeshAndTex() {
    // Makes the next LoadMeshAndTexture call begin at step 0.
    m_nLoadStep = 0;
    // The clips stay, but not their hold on the bodies about to go: a clip set in time before the
    // next load must not write into freed bone frames.
    m_PlayerAnimController.ResetMappedFrame();
    m_PlayerAnimController.m_nNextSlot = 0;
    // The officials' bodies are deleted below as well, so their controller must let go of them
    // too. It does not exist before Initialize2 has run.
    if (m_pRefereeController) {
        m_pRefereeController->ResetMappedFrame();
        m_pRefereeController->m_nNextSlot = 0;
    }
    if (m_pCoachAnim)
        m_pCoachAnim->ReleaseMeshAndTex();
    DeleteAndNull(m_pRefereeMesh);
    DeleteAndNull(m_pRefereeHighMesh);
    DeleteAndNull(m_pAssistantMesh);
    DeleteAndNull(m_pAssistantHighMesh);
    for (auto& mesh : m_pPlayerMesh)
        DeleteAndNull(mesh);
    // The loop above has already deleted these bodies through m_pPlayerMesh; deleting them here
    // would free them twice.
    for (int i = 0; i < 3; ++i)
        m_pGKMesh[i] = nullptr;
    for (int i = 3; i < kGKMeshes; ++i)
        DeleteAndNull(m_pGKMesh[i]);
    for (auto& mesh : m_pBallMesh)
        DeleteAndNull(mesh);
    for (auto& mesh : m_pHairMesh)
        DeleteAndNull(mesh);
    DeleteAndNull(m_pCameraBigMesh);
    for (auto& mesh : m_pCameramanMesh)
        mesh.reset();
    m_pSecuritySitMesh.reset();
    m_pSecurityStandMesh.reset();
    m_pBenchMesh.reset();
    m_pBenchPlayerMesh.reset();
    m_pBenchPlayerTexture.reset();
    // Goes after the cameramen, security and bench meshes that were built with it. Once it is
    // null, the next builder loads it again.
    m_pPitchSideTexture.reset();
    DeleteAndNull(m_pPlayerShadowImage);
    m_pNetTexture.reset();
    DeleteAndNull(m_pBallShadowTexture);
    DeleteAndNull(m_pPlayerShadowQuad);
    DeleteAndNull(m_pShadowBatch);
    DeleteAndNull(m_pBallShadowQuad);
    DeleteAndNull(m_pBallDestQuad);
    DeleteAndNull(m_pOffsideLineQuad);
    DeleteAndNull(m_pOffsidePlayerLineQuad);
    DeleteAndNull(m_pFlashQuad);
    DeleteAndNull(m_pFlashTexture);
    DeleteAndNull(m_pBallDestTexture);
    DeleteAndNull(m_pCornerFlagSkin);
    DeleteAndNull(m_pCornerFlagMesh);
    DeleteAndNull(m_pCornerFlagController);
    // The set came from the controller just deleted, so the pointer must not outlive it.
    m_pCornerFlagSet = nullptr;
    m_bTeamFlags = false;
    m_pTeamFlagSkin.reset();
    m_pTeamFlagController.reset();
    m_pTeamFlagSet = nullptr;
    for (auto& texture : m_pTeamFlagTexture)
        texture.reset();
    for (auto& kit : m_BenchKit)
        kit.reset();
    m_pKitPictures.reset();
    DeleteAndNull(m_pSlideTraceMesh);
    DeleteAndNull(m_pSlideTraceController);
    DeleteAndNull(m_pSlideTraceTexture);
    DeleteAndNull(m_pSlideTraceQuad);
    DeleteAndNull(m_pPlayerIDTexture);
    DeleteAndNull(m_pPlayerIDQuad);
    DeleteAndNull(m_pDirArrowTexture);
    DeleteAndNull(m_pDirArrowQuad);
    DeleteAndNull(m_pBallTexture);
    // These pointers are cleared without a delete, unlike the composed kits below, which are owned
    // here and freed by reset.
    for (auto& side : m_pPlayerTextures)
        for (auto& texture : side)
            texture = nullptr;
    for (auto& side : m_ComposedKit)
        for (auto& kit : side)
            kit.reset();
    for (auto& texture : m_RefereeTexture)
        texture.reset();
    for (auto& kit : m_pSideKit)
        DeleteAndNull(kit);
}
