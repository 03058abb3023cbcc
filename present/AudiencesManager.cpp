// The close-up fans' rules (AudienceRules), one fan (CAudience) and the fans of a match (CAudiencesManager):
// loading, placing, clip time, clips loaded only while their shot is on, and drawing.
#include "present/AudiencesManager.h"

#include "present/KitComposer.h"
#include "present/ZQCamera.h"

#include "core/PlatformServices.h"
#include "engine/device/M3DDevice2.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/math/Matrix.h"
#include "engine/model/M3DXAnimation.h"
#include "engine/model/M3DXMesh.h"
#include "engine/model/M3DXSkinMesh.h"
#include "engine/texture/M3DTexture2.h"

#include <cstdio>
#include <vector>

namespace {

// Build makes the clip controller, the bodies and then the fans from a finished draw; each fan
// keeps a plain pointer to the manager and asks it for meshes and clips by number. Update moves
// the fans and their clip time using clips already loaded, while rendering goes through
// GetAnimationSet, which loads what is missing into m_pActionSet. A clip started before it is
// loaded therefore has period 0 and is started again on later updates until a render has fetched
// it. Once the shot ends, Update stands still and Render deletes the clips.
const char* const kBodyName[AudienceRules::kTypes] = {
    "andience_high_mesh_man.smesh", "andience_high_mesh_man_with_horn.smesh", "andience_high_mesh_women_1.smesh",
    "andience_high_mesh_women_2.smesh", "andience_high_mesh_women_3.smesh"};
// The position in this table is the clip number. FirstActions and GoalAction return fixed numbers
// into it, so reordering or inserting names would change which clips the fans play.
const char* const kActionName[AudienceRules::kActions] = {
    "PV_andience_horn.anim",        "PV_andience_horn1.anim",           "PV_andience_dance.anim",
    "PV_audience_happy.anim",       "PV_andience_mad.anim",             "PV_andience_mad_stand_boo.anim",
    "PV_andience_stand_idle.anim",  "PV_andience_woman_clap.anim",      "PV_andience_woman_dance.anim",
    "PV_andience_woman_happy.anim", "PV_andience_woman_mad.anim",       "PV_andience_woman_mad_stand_boo.anim",
    "PV_andience_woman_pissed.anim"};
const char* const kHairName[4] = {"andience_women_hair1.mesh", "andience_women_hair2.mesh", "andience_women_hair3.mesh",
                                  "andience_men_hair.mesh"};
const char* const kCapName[4] = {"andience_cap1.mesh", "andience_cap2.mesh", "andience_cap3.mesh",
                                 "andience_cap4.mesh"};
// Offsets from the look-at point (display units) by count 2-4 and slot.
constexpr int kLayout[3][4][3] = {
    {{40, -192, 0}, {-40, -192, 0}, {0, 0, 0}, {0, 0, 0}},
    {{96, -192, 32}, {-24, -192, 32}, {-16, -208, -32}, {0, 0, 0}},
    {{28, -190, 40}, {-52, -190, 40}, {52, -208, -32}, {-28, -216, -40}},
};

void Log(const char* what, const char* name) {
    char line[160];
    std::snprintf(line, sizeof line, "fans: %s %.100s", what, name);
    appDebugLog("SCENE", line);
}

// snprintf returns the length the full text needs without its terminator, so a result equal to
// size already means a cut name and gives false. "audiences\andience_cap1.mesh" has 28 characters
// and needs a buffer of at least 29.
bool Packed(const char* name, char* out, int size) {
    return std::snprintf(out, static_cast<size_t>(size), "audiences\\%s", name) < size;
}

} // namespace

namespace AudienceRules {

M3DXVector3 Offset(int count, int slot) {
    // The count is checked before it picks a row, as the table starts at two fans. Testing slot
    // against count also keeps out the zero padding: for 3 fans slot 2 gives (-16, -208, -32),
    // while slot 3 is refused.
    if (count < kMinCount || count > kMaxCount || slot < 0 || slot >= count)
        return {};
    const int* o = kLayout[count - kMinCount][slot];
    return M3DXVector3(o[0], o[1], o[2]);
}

bool IsShotOn(int cameraMode, int fixedCamera) {
    return (cameraMode == 2 || cameraMode == 8 || cameraMode == 9 || cameraMode == 10) && fixedCamera == kShotCamera;
}

bool IsMan(int type) { return type == kMan || type == kManWithHorn; }

uint16_t Facing(int type) { return IsMan(type) ? 0 : 0x8000; }

// Both ends are inclusive and index kActionName. A type that is neither of the two men falls
// through to the women's range.
void FirstActions(int type, int& lo, int& hi) {
    if (type == kMan) {
        lo = 2, hi = 3;
    } else if (type == kManWithHorn) {
        lo = 0, hi = 1;
    } else {
        lo = 7, hi = 9;
    }
}

bool BodyName(int type, char* out, int size) {
    return type >= 0 && type < kTypes && Packed(kBodyName[type], out, size);
}

bool PictureName(int type, int number, char* out, int size) {
    if (type < 0 || type >= kTypes)
        return false;
    const bool man = IsMan(type);
    // Number 1 is accepted for a man and refused for a woman. On a refusal Build loads no picture,
    // and that fan is drawn untextured.
    if (number < (man ? 1 : 2) || number > 6)
        return false;
    return std::snprintf(out, static_cast<size_t>(size), "audiences\\andience_mesh_%s_%d.gtx", man ? "men" : "women",
                         number) < size;
}

bool ActionName(int action, char* out, int size) {
    return action >= 0 && action < kActions && Packed(kActionName[action], out, size);
}

bool HairName(int hair, char* out, int size) { return hair >= 0 && hair < 4 && Packed(kHairName[hair], out, size); }

// kNoCap is 4, just past the table, so "no cap" comes out as false here without a case of its own.
bool CapName(int cap, char* out, int size) { return cap >= 0 && cap < 4 && Packed(kCapName[cap], out, size); }

// A 33 ms frame gives 1024 and a 16 ms frame gives 496 (16384 / 33, fraction dropped). Zero or
// negative frame times give no step, so clip time never runs backwards.
int TimeStep(int frameMs) { return frameMs > 0 ? frameMs * 1024 / 33 : 0; }

int GoalAction(int type, bool homeScored, int variant) {
    // Only the lowest bit counts, so callers can pass a running number: variant 3 for a woman at a
    // home goal gives 8 + 1 = 9.
    const int pick = variant & 1;
    if (IsMan(type))
        return (homeScored ? 2 : 4) + pick;
    return (homeScored ? 8 : 10) + pick;
}

} // namespace AudienceRules

// ---- one fan ----

CAudience::CAudience(CAudiencesManager* manager) : m_pManager(manager) {}

// Defined here because the header only forward-declares CM3DTexture2, and unique_ptr needs the
// complete type to delete it.
CAudience::~CAudience() = default;

void CAudience::Initialize(int type, int slot, const KitLayer* picture, const KitLayer* kit) {
    m_eType = type;
    m_nSlot = slot;
    // Dropped before the early return, so a fan set up again without a picture doesn't keep the
    // old texture.
    m_pTexture.reset();
    if (!picture || !picture->Loaded())
        return; // drawn untextured
    std::vector<uint16_t> canvas(static_cast<size_t>(KitCompose::kSize) * KitCompose::kSize, 0);
    KitCompose::Draw(canvas.data(), *picture, 0, 0);
    // The kit goes on after the picture so that it lies over it. Without a loaded kit the
    // picture's own shirt stays visible.
    if (kit && kit->Loaded())
        KitCompose::Draw(canvas.data(), *kit, 0, 0);
    m_pTexture = std::make_unique<CM3DTexture2>(canvas.data(), KitCompose::kSize, KitCompose::kSize, "Player.gtx", GL_RGB,
                                                GL_UNSIGNED_SHORT_5_6_5, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR,
                                                MIPMAP_GENERATE);
}

void CAudience::StartAction(int action) {
    if (action < 0 || action >= AudienceRules::kActions)
        return;
    // Recorded even when the clip isn't loaded: Render asks the manager for the clip of m_eAction,
    // and that is how a newly started action gets loaded. A queued next action is left in place.
    m_eAction = action;
    // Only a clip already loaded: a tick never reads the packs. A clip not loaded yet has period 0, so the
    // next update starts it again, by then with the clip the shot's frame loaded.
    m_pAnimSet = m_pManager ? m_pManager->GetLoadedAnimationSet(action) : nullptr;
    m_nPeriod = m_pAnimSet ? m_pAnimSet->GetPeriod() : 0;
    m_nFacing = AudienceRules::Facing(m_eType);
    m_nAnimTime = 0;
}

// The queue holds one clip, so a later call replaces an earlier one that hasn't started yet.
void CAudience::SetNextAction(int action) {
    if (action >= 0 && action < AudienceRules::kActions)
        m_eNextAction = action;
}

void CAudience::Update(int frameMs) {
    // A new fan has time 0 and period 0 and so counts as finished, which makes the first update
    // start the queued clip.
    if (IsCurrentActionFinished()) {
        if (m_eNextAction != AudienceRules::kNoAction) {
            const int next = m_eNextAction;
            // Emptied before the start, so the queued clip is taken once and later restarts repeat
            // m_eAction.
            m_eNextAction = AudienceRules::kNoAction;
            StartAction(next);
        } else if (m_eAction != AudienceRules::kNoAction) {
            // Starting the same clip again also looks it up again, which is how the real period
            // arrives after a render has loaded it.
            StartAction(m_eAction);
        }
        // The time doesn't advance on the tick that starts a clip, so it begins at exactly 0.
        return;
    }
    m_nAnimTime = static_cast<uint16_t>(m_nAnimTime + AudienceRules::TimeStep(frameMs));
    // The overshoot is carried into the next round rather than lost: with period 3000, time 2560
    // plus a step of 1024 is 3584 and becomes 584.
    if (m_nAnimTime >= m_nPeriod)
        m_nAnimTime = static_cast<uint16_t>(m_nAnimTime - m_nPeriod);
}

bool CAudience::Render() {
    // Looked up on each draw, because the manager deletes the clips when the shot ends and the
    // stored pointer may be out of date. This call may read the clip from its file.
    m_pAnimSet = m_pManager ? m_pManager->GetAnimationSet(m_eAction) : nullptr;
    CM3DXSkinMesh* body = m_pManager ? m_pManager->GetAudienceMeshByType(m_eType) : nullptr;
    CM3DDevice2* device = m_pManager ? m_pManager->GetM3DDevice2() : nullptr;
    if (!m_pAnimSet || !body || !device)
        return false;
    // Fans playing the same action share one clip object, so each must set his own time just
    // before he is drawn.
    m_pAnimSet->SetTime(m_nAnimTime);
    M3DXMatrix world;
    world.LoadIdentity();
    // Positions are scaled by 4096 to world units, so 2048 becomes 0.5. Elements 12 to 14 hold the
    // translation.
    world.m[12] = static_cast<float>(m_vPosition.x) / 4096.0f;
    world.m[13] = static_cast<float>(m_vPosition.y) / 4096.0f;
    world.m[14] = static_cast<float>(m_vPosition.z) / 4096.0f;
    device->PushAndMultWorldMatrix(&world);
    device->SetRenderState(M3DRS_CULLMODE, 2);
    // Counts the matrices pushed, so that the single PopMatrix below removes one or two of them
    // and leaves the stack as it was.
    int pushed = 1;
    if (m_nFacing != 0) {
        // 0x8000 / 65536 gives 0.5, half a turn.
        device->PushAndRotateY(static_cast<float>(m_nFacing) / 65536.0f);
        ++pushed;
    }
    // Fans of one type share a body, so hair and cap are attached anew for each fan. Both are
    // looked up by slot, and either may be null.
    body->SetupPatchMesh(m_pManager->GetAudienceHairMeshByType(m_nSlot), 1, MESH_PATCH_0);
    body->SetupPatchMesh(m_pManager->GetAudienceCapMeshByType(m_nSlot), 0, MESH_PATCH_1);
    device->SetTexture(0, m_pTexture.get());
    body->DrawSkinOrKeyFrame(m_pTexture.get(), nullptr);
    device->PopMatrix(pushed);
    return true;
}

// ---- the fans ----

CAudiencesManager::CAudiencesManager(CM3DDevice2* device, CZQCamera* camera) : m_pDevice(device), m_pCamera(camera) {}

CAudiencesManager::~CAudiencesManager() {
    for (auto& a : m_pAudience)
        a.reset();
    // The clips let go of the bodies before these go.
    if (m_pAnimController)
        m_pAnimController->ResetMappedFrame();
    // The fans are gone by now, and they reach these meshes through the manager. The controller
    // itself outlives the bodies and goes last.
    for (auto& m : m_pBodyMesh)
        m.reset();
    for (auto& m : m_pHairMesh)
        m.reset();
    for (auto& m : m_pCapMesh)
        m.reset();
    ReleaseAnimationInfo();
}

// The clip pointers come from the controller, so they are cleared along with it. GetAnimationSet
// then returns null until Build makes a new controller.
void CAudiencesManager::ReleaseAnimationInfo() {
    m_pAnimController.reset();
    for (auto& s : m_pActionSet)
        s = nullptr;
}

void CAudiencesManager::Build(CM3DTextureManager* textures, const KitLayer* kit, const AudienceRules::Draw& draw) {
    using namespace AudienceRules;
    m_pAnimController = std::make_unique<CM3DXAnimationController>();
    for (auto& s : m_pActionSet)
        s = nullptr;
    char name[96];
    for (int type = 0; type < kTypes; ++type) {
        m_pBodyMesh[type].reset();
        if (!BodyName(type, name, sizeof name))
            continue;
        auto mesh = std::make_unique<CM3DXSkinMesh>();
        if (mesh->Load(name, m_pDevice, textures, 0) != kM3DOk || !mesh->GetRoot()) {
            Log("body missing, those fans are left out:", name);
            // The slot stays null. A fan of this type is still created below, but his Render
            // returns false and he isn't counted as drawn.
            continue;
        }
        // The number is the type rather than a running count, so a body that fails to load doesn't
        // shift those after it.
        m_pAnimController->m_nNextSlot = type;
        mesh->SetupAnimationControllers(m_pAnimController.get());
        // Hair (patch 0) and cap (patch 1) hang on the same head bone; CAudience::Render fills
        // them with the same numbers.
        mesh->SetupPatch("Bip01_Head", MESH_PATCH_0);
        mesh->SetupPatch("Bip01_Head", MESH_PATCH_1);
        mesh->InitPatchFrame();
        m_pBodyMesh[type] = std::move(mesh);
    }
    // A count outside 2 to 4 becomes 0. The loops below still visit every slot, which clears fans,
    // hair and caps left by an earlier Build.
    m_nAudienceCount = draw.count >= kMinCount && draw.count <= kMaxCount ? draw.count : 0;
    const M3DXVector3 look = LookAt();
    KitLayer picture;
    for (int j = 0; j < kSlots; ++j) {
        m_pAudience[j].reset();
        if (j >= m_nAudienceCount)
            continue;
        auto fan = std::make_unique<CAudience>(this);
        // The layer is reused from fan to fan, so it is emptied first; otherwise a failed load
        // would leave the previous fan's picture in it.
        picture = KitLayer();
        if (PictureName(draw.type[j], draw.picture[j], name, sizeof name))
            KitCompose::LoadLayer(name, picture);
        fan->Initialize(draw.type[j], j, &picture, kit);
        // Queued rather than started, so the clip begins on the first update with the shot on.
        fan->SetNextAction(draw.firstAction[j]);
        fan->SetPosition(look + Offset(m_nAudienceCount, j));
        m_pAudience[j] = std::move(fan);
    }
    for (int j = 0; j < kSlots; ++j) {
        m_pHairMesh[j].reset();
        m_pCapMesh[j].reset();
        if (j >= m_nAudienceCount)
            continue;
        if (HairName(draw.hair[j], name, sizeof name)) {
            auto hair = std::make_unique<CM3DXMesh>();
            if (hair->Load(name, m_pDevice, textures, false) == kM3DOk)
                m_pHairMesh[j] = std::move(hair);
            else
                Log("hair missing:", name);
        }
        if (CapName(draw.cap[j], name, sizeof name)) {
            auto cap = std::make_unique<CM3DXMesh>();
            if (cap->Load(name, m_pDevice, textures, false) == kM3DOk)
                m_pCapMesh[j] = std::move(cap);
            else
                Log("cap missing:", name);
        }
    }
}

// Without a camera the point is the origin. The eye position is fetched only because the call
// returns both.
M3DXVector3 CAudiencesManager::LookAt() const {
    M3DXVector3 eye{}, target{};
    if (m_pCamera)
        m_pCamera->GetCameraPosByCameraID(AudienceRules::kShotCamera, eye, target);
    return target;
}

bool CAudiencesManager::IsShotOn() const {
    return m_pCamera && AudienceRules::IsShotOn(m_pCamera->GetCameraMode(), m_pCamera->GetCameraPos());
}

CM3DXSkinMesh* CAudiencesManager::GetAudienceMeshByType(int type) const {
    return type >= 0 && type < AudienceRules::kTypes ? m_pBodyMesh[type].get() : nullptr;
}

// The index is the fan's slot, not his type: two women of one type can wear different hair. The
// cap lookup below works the same way.
CM3DXMesh* CAudiencesManager::GetAudienceHairMeshByType(int slot) const {
    return slot >= 0 && slot < AudienceRules::kSlots ? m_pHairMesh[slot].get() : nullptr;
}

CM3DXMesh* CAudiencesManager::GetAudienceCapMeshByType(int slot) const {
    return slot >= 0 && slot < AudienceRules::kSlots ? m_pCapMesh[slot].get() : nullptr;
}

// The pointer is good only until the shot ends or the controller is released, so callers shouldn't
// keep it across frames.
CM3DXAnimationSet* CAudiencesManager::GetLoadedAnimationSet(int action) const {
    return action >= 0 && action < AudienceRules::kActions ? m_pActionSet[action] : nullptr;
}

CM3DXAnimationSet* CAudiencesManager::GetAnimationSet(int action) {
    if (action < 0 || action >= AudienceRules::kActions || !m_pAnimController)
        return nullptr;
    if (m_pActionSet[action])
        return m_pActionSet[action];
    char path[96];
    if (!AudienceRules::ActionName(action, path, sizeof path))
        return nullptr;
    CM3DXAnimationSet* set = m_pAnimController->Load(path, 1);
    if (!set) {
        // A missing clip isn't remembered as failed, so each draw tries the load again; the flag
        // keeps the log to one line per action.
        if (!m_bMissingLogged[action])
            Log("clip missing, that fan stands still unseen:", path);
        m_bMissingLogged[action] = true;
        return nullptr;
    }
    // Counts only fans whose body loaded. Two fans of one type map the same body under two target
    // numbers.
    int target = 0;
    for (const auto& fan : m_pAudience)
        if (fan)
            if (CM3DXSkinMesh* body = GetAudienceMeshByType(fan->GetAudienceType()))
                m_pAnimController->MapAnimationSetToFrame(set, body->GetRoot(), target++);
    m_pActionSet[action] = set;
    return set;
}

int CAudiencesManager::LoadedActions() const {
    int n = 0;
    for (const CM3DXAnimationSet* s : m_pActionSet)
        n += s != nullptr;
    return n;
}

void CAudiencesManager::Update(int frameMs) {
    // Off the shot the clip times freeze and queued clips wait.
    if (!IsShotOn())
        return;
    // Read again each tick, so the fans keep their places before the lens if the look-at point
    // moves.
    const M3DXVector3 look = LookAt();
    for (int j = 0; j < AudienceRules::kSlots; ++j)
        if (CAudience* fan = m_pAudience[j].get()) {
            fan->SetPosition(look + AudienceRules::Offset(m_nAudienceCount, j));
            fan->Update(frameMs);
        }
}

// Works with the shot off too: with no clip loaded the action is merely noted with period 0, and
// it plays once the shot comes on.
void CAudiencesManager::React(int manAction, int womanAction) {
    for (const auto& fan : m_pAudience)
        if (fan)
            fan->StartAction(AudienceRules::IsMan(fan->GetAudienceType()) ? manAction : womanAction);
}

void CAudiencesManager::ReactToGoal(bool homeScored) {
    for (int j = 0; j < AudienceRules::kSlots; ++j)
        if (CAudience* fan = m_pAudience[j].get())
            fan->StartAction(AudienceRules::GoalAction(fan->GetAudienceType(), homeScored, m_nGoals + j));
    ++m_nGoals;
}

void CAudiencesManager::Render() {
    // Cleared before the early returns, so LastDrawn reports 0 when the shot is off or there is no
    // GL.
    m_nDrawn = 0;
    if (!IsShotOn()) {
        if (m_pAnimController && LoadedActions() > 0)
            for (auto& s : m_pActionSet)
                if (s) {
                    m_pAnimController->DeleteAnimSet(s);
                    // Nulled at once, so no lookup returns the deleted clip and the next shot
                    // loads it afresh.
                    s = nullptr;
                }
        return;
    }
    if (!g_pGL || !m_pDevice) {
        // Headless: the clips still load as the shot's first frame would load them.
        for (const auto& fan : m_pAudience)
            if (fan)
                GetAnimationSet(fan->GetAction());
        return;
    }
    // The detail level is a global shared with other drawing, so it is saved here and put back
    // after the fans are drawn.
    const int lod = g_nCurrentLODLevel;
    CM3DXSkinMesh::s_bEnvMapActive = true;
    g_nCurrentLODLevel = 2;
    g_pGL->glEnable(GL_LIGHTING);
    for (const auto& fan : m_pAudience)
        if (fan && fan->Render())
            ++m_nDrawn;
    CM3DXSkinMesh::s_bEnvMapActive = false;
    g_nCurrentLODLevel = lod;
    g_pGL->glDisable(GL_LIGHTING);
}
