// The bench coaches' loading, clips, expression textures, drawing and walk-out shadows (CCoachAnimManager)
// and its pure rules (CoachDraw). Owned by the scene, drawn from its frame.
#include "present/CoachAnimManager.h"

#include "present/CrowdRules.h"
#include "present/KitComposer.h"
#include "present/SceneLod.h"

#include "core/Assert.h"
#include "core/PlatformServices.h"
#include "engine/device/M3DDevice2.h"
#include "engine/device/M3DXDisplayList.h"
#include "engine/camera/GL3DCamera.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/math/Matrix.h"
#include "engine/math/VectorHelper.h"
#include "engine/model/M3DXAnimation.h"
#include "engine/model/M3DXSkinMesh.h"
#include "engine/texture/M3DTexture2.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Rows are looks, columns run from low to high detail. Render adds the chosen Lod to i * 3 to pick
// a mesh, so the column order must follow the Lod values.
const char* const kMeshName[3][3] = {
    {"Coach1_lower.smesh", "Coach1.smesh", "Coach1_high.smesh"},
    {"Coach2_lower.smesh", "Coach2.smesh", "Coach2_high.smesh"},
    {"Coach3_lower.smesh", "Coach3.smesh", "Coach3_high.smesh"},
};
// Indexed by expression request minus 2, so request 3 is "Argue".
const char* const kExpressionName[3] = {"Angry", "Argue", "Encourage"};
// The x and z offsets of the lights around a coach. Without floodlights only the first entry is
// used.
constexpr int kShadowLight[4][2] = {{160, -160}, {160, 160}, {-160, 160}, {-160, -160}};
// The frustum margins of the drawing and of the shadows (world units).
constexpr int kDrawMargin = 0x4000;
constexpr int kShadowMargin = 0x8000;

// The name is cut at 80 characters so that the line stays within its buffer.
void CoachAnimLog(const char* what, const char* name) {
    char line[160];
    std::snprintf(line, sizeof line, "coach %s %.80s", what, name);
    appDebugLog("SCENE", line);
}

// Clearing the lowest set bit leaves nothing only for a power of two: 256 & 255 is 0, but 384 &
// 383 is 256.
bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

} // namespace

namespace CoachDraw {

// benchOffX moves both benches towards x = 0: an offset of 100 gives -2438 for team 0 and 2448 for
// team 1.
M3DXVector3 BenchSpot(int team, int stadium, int benchOffX) {
    M3DXVector3 p = team == 0 ? M3DXVector3{-2538 + benchOffX, 10, -6135} : M3DXVector3{2548 - benchOffX, 10, -6135};
    // With these shifts the two benches mirror each other exactly, at -2558 + benchOffX and 2558 -
    // benchOffX.
    if (stadium == 3 || stadium == 4)
        p.x += team == 0 ? -20 : 10;
    if (stadium == 6)
        p.z = -6435;
    return p;
}

// The actor gets the high mesh at any depth up to and including kFarDepth; beyond it even he is
// dropped.
Lod ChooseLod(bool inView, int depth, bool isActor) {
    if (!inView || depth > kFarDepth)
        return kNone;
    if (isActor)
        return kHigh;
    return depth < kLowDepth ? kNormal : kLow;
}

// An unknown look has no variants, which makes BaseTextureName refuse every variant of it.
int VariantCount(int look) { return look == 0 ? 3 : look == 1 ? 2 : look == 2 ? 6 : 0; }

// File numbers start at 1, so look 1 with variant 0 gives Coach2_01.gtx. On false the buffer is
// left untouched.
bool BaseTextureName(int look, int variant, char* out, int size) {
    if (look < 0 || look > 2 || variant < 0 || variant >= VariantCount(look))
        return false;
    std::snprintf(out, static_cast<size_t>(size), "Coach%d_%02d.gtx", look + 1, variant + 1);
    return true;
}

// Look 0 with request 4 gives Coach1_Encourage.gtx. A request outside 2-4 has no picture and
// leaves the buffer untouched.
bool ExpressionTextureName(int look, int request, char* out, int size) {
    if (look < 0 || look > 2 || request < 2 || request > 4)
        return false;
    std::snprintf(out, static_cast<size_t>(size), "Coach%d_%s.gtx", look + 1, kExpressionName[request - 2]);
    return true;
}

// Copies the face rectangle from the same coordinates of the expression picture and returns the
// texels copied. The canvas must hold width * height texels, row by row.
int PasteFace(uint16_t* canvas, int width, int height, const KitLayer& expression) {
    if (!canvas || !expression.Loaded())
        return 0;
    // The rectangle is clipped to the smaller of both pictures; one that ends before the face
    // begins copies nothing.
    const int x1 = std::min({kFaceX + kFaceW, width, expression.width});
    const int y1 = std::min({kFaceY + kFaceH, height, expression.height});
    int copied = 0;
    for (int y = kFaceY; y < y1; ++y)
        for (int x = kFaceX; x < x1; ++x) {
            canvas[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = expression.At(x, y);
            ++copied;
        }
    return copied;
}

// Two feet times four lights make 8 quads, two feet times one light make 2.
int ShadowQuadsPerCoach(bool walkOut, bool floodlights) { return walkOut ? (floodlights ? 8 : 2) : 0; }

} // namespace CoachDraw

// ---- manager ----

struct CCoachAnimManager::Pictures {
    // The base pictures stay in memory so that every change of expression can start from an
    // unpainted face.
    KitLayer base[2];
    KitLayer expression[2][3];
    // One working buffer serves both coaches, and InitTexture overwrites it on each call.
    std::vector<uint16_t> canvas;
};

// Either coach may be null and is then skipped. No mesh, texture or clip is loaded before
// Initialize.
CCoachAnimManager::CCoachAnimManager(CM3DDevice2* device, CCoach* coach0, CCoach* coach1)
    : m_pDevice(device), m_pCoach{coach0, coach1}, m_pPictures(std::make_unique<Pictures>()) {}

// The bodies go first, because releasing them still needs the controller to drop its mapped
// frames.
CCoachAnimManager::~CCoachAnimManager() {
    ReleaseMeshAndTex();
    ReleaseAnimationInfo();
}

void CCoachAnimManager::ReleaseMeshAndTex() {
    // The clips stay, but not their hold on the bodies about to go.
    if (m_pAnimController)
        m_pAnimController->ResetMappedFrame();
    for (auto& mesh : m_pMesh)
        mesh.reset();
    for (auto& texture : m_pTexture)
        texture.reset();
}

// The clip records hold sets obtained from the controller, so they are cleared along with it.
// Clearing the tried flags lets the next controller load every clip again.
void CCoachAnimManager::ReleaseAnimationInfo() {
    m_pAnimController.reset();
    for (int a = 0; a < CA_COUNT; ++a) {
        m_AnimSet[a] = {};
        m_bTried[a] = false;
    }
}

// One seeded source makes all the draws in a fixed order: both looks, then a texture variant per
// coach. Reordering them would change which coaches a seed gives.
void CCoachAnimManager::Initialize(CM3DTextureManager* textures, int stadium, int benchOffX, uint32_t seed) {
    CrowdRules::Source random(seed);
    for (int t = 0; t < 2; ++t)
        m_BenchPos[t] = CoachDraw::BenchSpot(t, stadium, benchOffX);
    // This must come before the old controller is dropped below, and the new controller must exist
    // before any mesh is set up or clip loaded.
    ReleaseMeshAndTex();
    for (int t = 0; t < 2; ++t)
        m_nLook[t] = random.Next(0, 2);
    ReleaseAnimationInfo();
    m_pAnimController = std::make_unique<CM3DXAnimationController>();
    for (int t = 0; t < 2; ++t) {
        CCoach* c = m_pCoach[t];
        if (!c)
            continue;
        c->SetOriginalPosition(m_BenchPos[t]);
        c->SetPosition(m_BenchPos[t]);
        c->Reset();
        // Render and the shadows place him by his anim position, so it has to follow the new seat
        // too.
        c->SetAnimPosition(c->GetPosition());
    }
    for (int t = 0; t < 2; ++t) {
        for (int level = 0; level < 3; ++level) {
            // Slots 0-2 belong to the first coach and 3-5 to the second, so the second coach's
            // normal mesh is slot 4.
            const int slot = t * 3 + level;
            auto mesh = std::make_unique<CM3DXSkinMesh>();
            const char* name = kMeshName[m_nLook[t]][level];
            // A failed model leaves its slot null, and the coach is simply not drawn at that
            // level; the other levels still load.
            if (mesh->Load(name, m_pDevice, textures, 0) != kM3DOk || !mesh->GetRoot()) {
                CoachAnimLog("model missing:", name);
                continue;
            }
            // GetAnimationSet later maps clips under this same slot number, so it is set before
            // the mesh joins the controller.
            m_pAnimController->m_nNextSlot = slot;
            mesh->SetupAnimationControllers(m_pAnimController.get());
            mesh->InitPatchFrame();
            m_pMesh[slot] = std::move(mesh);
        }
        const int variants = CoachDraw::VariantCount(m_nLook[t]);
        // Both bounds are included: look 1 has two variants, so the draw is 0 or 1.
        m_nTextureVariant[t] = random.Next(0, variants - 1);
        char name[48];
        KitLayer& base = m_pPictures->base[t];
        // Emptied first, so that a failed load cannot leave the picture of an earlier set-up in
        // place.
        base = KitLayer();
        // A refused base is emptied again, and InitTexture then leaves the coach without a
        // texture.
        if (CoachDraw::BaseTextureName(m_nLook[t], m_nTextureVariant[t], name, sizeof name) &&
            KitCompose::LoadLayer(name, base) && !(IsPowerOfTwo(base.width) && IsPowerOfTwo(base.height))) {
            CoachAnimLog("texture refused (not a power of two):", name);
            base = KitLayer();
        }
        for (int e = 0; e < 3; ++e) {
            KitLayer& face = m_pPictures->expression[t][e];
            face = KitLayer();
            if (CoachDraw::ExpressionTextureName(m_nLook[t], e + 2, name, sizeof name))
                KitCompose::LoadLayer(name, face);
        }
        InitTexture(t);
    }
    // Every clip now, in the loading step: a state started in a tick or a frame never reads a pack.
    for (int a = 0; a < CA_COUNT; ++a)
        GetAnimationSet(a);
    // The coaches were seated before their clips were in: their clip lengths are the real ones from here.
    for (CCoach* c : m_pCoach)
        if (c)
            c->Reset();
}

// Loads a clip on first use and falls back to the idle clip. An action out of range counts as
// idle; null comes back only when idle itself is unavailable.
const AnimationSetInfo* CCoachAnimManager::GetAnimationSet(int a) {
    if (a < 0 || a >= CA_COUNT)
        a = CA_STAND_IDLE;
    // The flag is set before the load, so a missing clip is looked for once and not on every
    // frame. Without a controller it stays clear and a later call can still load.
    if (!m_bTried[a] && m_pAnimController) {
        m_bTried[a] = true;
        char path[64];
        std::snprintf(path, sizeof path, "coach_act\\%s", CoachActionName(a));
        CM3DXAnimationSet* set = m_pAnimController->Load(path, 1);
        if (set) {
            // Each clip is mapped to the meshes present at this moment, so the meshes have to be
            // loaded before the clips.
            for (int slot = 0; slot < kMeshes; ++slot)
                if (m_pMesh[slot])
                    m_pAnimController->MapAnimationSetToFrame(set, m_pMesh[slot]->GetRoot(), slot);
            // The third value is the length in frames at 1024 time units each: a period of 30720
            // is 30 frames.
            m_AnimSet[a] = {set, set->GetPeriod(), set->GetPeriod() / 1024};
        } else {
            CoachAnimLog("clip missing, the idle clip stands in:", path);
        }
    }
    if (m_AnimSet[a].set)
        return &m_AnimSet[a];
    // Idle returns null here and does not call itself, so the fallback goes one step deep at most.
    return a == CA_STAND_IDLE ? nullptr : GetAnimationSet(CA_STAND_IDLE);
}

// Rebuilds a coach's texture from his base picture and his current expression request.
void CCoachAnimManager::InitTexture(int i) {
    i &= 1;
    m_pTexture[i].reset();
    const KitLayer& base = m_pPictures->base[i];
    if (!base.Loaded())
        return; // drawn untextured
    const CCoach* c = m_pCoach[i];
    const int request = c ? c->GetChangeExpression() : 0;
    std::vector<uint16_t>& canvas = m_pPictures->canvas;
    // Starting from a fresh copy of the base removes the previous expression; a request outside
    // 2-4 leaves the plain face.
    canvas.assign(base.rgb.begin(), base.rgb.end());
    if (request >= 2 && request <= 4)
        CoachDraw::PasteFace(canvas.data(), base.width, base.height, m_pPictures->expression[i][request - 2]);
    char name[32];
    std::snprintf(name, sizeof name, "coach%d.gtx", i);
    // The canvas holds one 16-bit 5-6-5 value per texel, which the format and type passed here
    // must match.
    m_pTexture[i] = std::make_unique<CM3DTexture2>(canvas.data(), base.width, base.height, name, GL_RGB,
                                                   GL_UNSIGNED_SHORT_5_6_5, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR,
                                                   MIPMAP_GENERATE);
}

// Returns how many coaches were drawn and keeps the level each one got in m_LastLod.
int CCoachAnimManager::Render(const GL3DCamera* camera, bool onlyFirst, const IPlayer* actor, float scale) {
    int drawn = 0;
    for (int i = 0; i < 2; ++i) {
        // Reset first, so every early exit below leaves him recorded as not drawn.
        m_LastLod[i] = CoachDraw::kNone;
        CCoach* c = m_pCoach[i];
        if (!c)
            continue;
        // Handled before any culling, so a request is taken up even while he is out of view.
        // InitTexture reads the request, so it must run before the completion call.
        if (c->GetChangeExpression() != 0) {
            InitTexture(i);
            c->ChangeExpressionComplete();
        }
        if (onlyFirst && i == 1)
            continue;
        const AnimationSetInfo* info = GetAnimationSet(c->GetAction());
        // Both coaches share the clip sets, so the time is set again for each one just before his
        // mesh is drawn.
        if (info && info->set)
            info->set->SetTime(c->GetFrame() * 1024);
        const M3DXVector3& pos = c->GetAnimPos();
        const bool inView = camera && IsInCameraView(*camera, pos, kDrawMargin);
        M3DXVector3 screen{};
        unsigned long clip = 0;
        // Out of view the depth stays 0, which does no harm because ChooseLod tests the view
        // first.
        if (inView && m_pDevice)
            m_pDevice->TestPositionVisibility(&pos, &screen, &clip);
        const CoachDraw::Lod lod = CoachDraw::ChooseLod(inView, screen.z, actor == c);
        CM3DXSkinMesh* mesh = lod == CoachDraw::kNone ? nullptr : m_pMesh[i * 3 + lod].get();
        if (!mesh || !m_pDevice || !g_pGL)
            continue;
        M3DXMatrix world;
        world.DefScale(scale);
        world.m[12] = static_cast<float>(pos.x) / 4096.0f;
        world.m[13] = static_cast<float>(pos.y) / 4096.0f;
        world.m[14] = static_cast<float>(pos.z) / 4096.0f;
        m_pDevice->PushAndMultWorldMatrix(&world);
        // Counts the matrices on the stack, since mirroring and turning are optional and the pop
        // must remove exactly as many.
        int pushed = 1;
        if (c->IsMirrored()) {
            const M3DXVector3f flip{-1, 1, 1};
            m_pDevice->PushAndScale(&flip);
            ++pushed;
        }
        if (c->GetHeading() != 0) {
            // The 16-bit heading becomes a fraction of a full turn: 16384 gives 0.25.
            m_pDevice->PushAndRotateY(static_cast<float>(c->GetHeading()) / 65536.0f);
            ++pushed;
        }
        // The low mesh is drawn without lighting, the other two with it.
        if (lod == CoachDraw::kLow) {
            g_pGL->glDisable(GL_LIGHTING);
            g_nCurrentLODLevel = 1;
        } else {
            g_pGL->glEnable(GL_LIGHTING);
            g_nCurrentLODLevel = 2;
        }
        CM3DXSkinMesh::s_bEnvMapActive = lod == CoachDraw::kHigh;
        CM3DTexture2* texture = m_pTexture[i].get();
        m_pDevice->SetTexture(0, texture);
        mesh->DrawSkin(texture, nullptr, nullptr);
        m_pDevice->PopMatrix(pushed);
        m_LastLod[i] = lod;
        ++drawn;
    }
    // These are shared by all skin meshes, so they are put back for whatever is drawn next.
    CM3DXSkinMesh::s_bEnvMapActive = false;
    g_nCurrentLODLevel = 2;
    return drawn;
}

// Lays one stretched quad per foot and light, and returns the number of quads.
int CCoachAnimManager::DrawCoachShadow(const GL3DCamera* camera, bool walkOut, bool floodlights, float s,
                                       CM3DXDisplayList* quad) {
    // The quad count covers both feet, so half of it is the number of lights: 4, 1 or 0.
    const int lights = CoachDraw::ShadowQuadsPerCoach(walkOut, floodlights) / 2;
    // The first coach's normal mesh supplies the foot positions for both coaches; without it there
    // are no shadows.
    CM3DXSkinMesh* feetMesh = m_pMesh[1].get();
    if (lights == 0 || !camera || !feetMesh)
        return 0;
    int quads = 0;
    for (int i = 0; i < 2; ++i) {
        CCoach* c = m_pCoach[i];
        if (!c || !IsInCameraView(*camera, c->GetAnimPos(), kShadowMargin))
            continue;
        const AnimationSetInfo* info = GetAnimationSet(c->GetAction());
        // The foot positions depend on the clip's time, so it is set before they are read.
        if (info && info->set)
            info->set->SetTime(c->GetFrame() * 1024);
        const M3DXVector3 feet[2] = {feetMesh->GetPatchFramePos(BONE_PATCH_L_TOE, s, true),
                                     feetMesh->GetPatchFramePos(BONE_PATCH_R_TOE, s, false)};
        const M3DXVector3& pos = c->GetAnimPos();
        for (const M3DXVector3& f : feet)
            for (int l = 0; l < lights; ++l) {
                // The ground vector from the foot to the light; its length sets the stretch and
                // its direction the turn.
                const int u = kShadowLight[l][0] - f.x, v = kShadowLight[l][1] - f.z;
                const float d2 = static_cast<float>(u) * u + static_cast<float>(v) * v;
                M3DXMatrix m;
                // The quad lengthens with the squared distance to the light: a foot at 0, 0 has d2
                // = 51200, which gives a length of about 1.5 * s.
                const M3DXVector3f scale{0.755859375f, 1.0f, s + s * d2 / 51076.0f * 0.5f};
                m.DefScale(&scale);
                M3DXMatrix turn;
                // Takes off a quarter turn and converts 16-bit angle units to radians: 16384 /
                // 10430.378 is about 1.5708.
                turn.DefRotateY(static_cast<float>(CVectorHelper::DegreeFromCoordinate(v, u) - 16384) / 10430.3783491f);
                m.GetProduct(&turn, &m);
                // The position is written after the product, so neither the scale nor the turn
                // affects it.
                m.m[12] = static_cast<float>(pos.x + f.x) / 4096.0f;
                m.m[13] = 0;
                m.m[14] = static_cast<float>(pos.z + f.z) / 4096.0f;
                if (quad && m_pDevice) {
                    m_pDevice->PushAndMultWorldMatrix(&m);
                    m_pDevice->DrawDisplayList(quad, 0);
                    m_pDevice->PopMatrix(1);
                }
                // Counted even when no quad or device was given to draw with.
                ++quads;
            }
    }
    return quads;
}
