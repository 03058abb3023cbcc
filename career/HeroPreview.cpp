// The creation screens' walking hero: loading the body, clip and hair meshes once an entry, composing
// the player texture on the processor, and drawing under the menu camera.
#include "career/HeroPreview.h"

#include "core/PlatformServices.h"
#include "engine/camera/GlRenderer.h"
#include "engine/device/M3DDevice2.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/model/M3DXAnimation.h"
#include "engine/model/M3DXMesh.h"
#include "engine/model/M3DXSkinMesh.h"
#include "engine/texture/M3DTexture2.h"
#include "present/KitComposer.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

namespace {

// Load fetches the meshes, the walk clip and the pixel buffer; BuildTexture turns a look into
// pixels and a GL texture, and Draw poses and paints the result. Load has to come first, because
// BuildTexture returns at once without the buffer and the composer. Each Load or Free also drops
// the texture, so BuildTexture must run again before Draw shows anything. Changing the look costs
// a new composition and upload, while a new pose is just an argument of Draw.
constexpr const char* kBody = "Player4.smesh";
constexpr const char* kWalk = "act\\001_WALK.anim";

// One log line a process for each asset the preview goes without.
void LogMissing(const char* name) {
    // The set lives as long as the process, and insert reports false in second for a name it
    // already holds, so reloading the preview does not repeat the line.
    static std::set<std::string> logged;
    if (!logged.insert(name).second)
        return;
    char line[128];
    std::snprintf(line, sizeof line, "the hero preview goes without %s", name);
    appDebugLog("Menus", line);
}

} // namespace

CHeroPreview::CHeroPreview() = default;

CHeroPreview::~CHeroPreview() { Free(); }

void CHeroPreview::Load(CM3DDevice2* device) {
    // Starting from nothing means an asset that fails to load now leaves a null pointer and not
    // the object of an earlier entry.
    Free();
    m_pDevice = device;
    m_pPixels = std::make_unique<uint16_t[]>(kTextureSize * kTextureSize);
    m_pComposer = std::make_unique<CKitComposer>();
    m_pComposer->LoadShared();
    // The buffer and the composer exist by now, so BuildTexture works even when the GL part below
    // is skipped.
    if (!g_pGL || !device)
        return;
    m_pController = std::make_unique<CM3DXAnimationController>();
    m_pWalk = m_pController->Load(kWalk, 1);
    if (!m_pWalk)
        LogMissing(kWalk);
    m_pMesh = std::make_unique<CM3DXSkinMesh>();
    // A mesh without a root is dropped like a failed load, so a non-null m_pMesh stands for a body
    // that can be drawn.
    if (m_pMesh->Load(kBody, device, nullptr, 0) != kM3DOk || !m_pMesh->GetRoot()) {
        LogMissing(kBody);
        m_pMesh.reset();
    } else {
        if (m_pWalk)
            m_pMesh->SetupAnimationControllers(m_pController.get());
        m_pMesh->SetupPatch("Bip01_Head", MESH_PATCH_0);
        m_pMesh->InitPatchFrame();
    }
    for (int i = 0; i < kHairMeshes; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "hair_%d.mesh", i);
        auto mesh = std::make_unique<CM3DXMesh>();
        // A failed mesh leaves its slot null, and Draw then passes a null hair for that index.
        if (mesh->Load(name, device, static_cast<CM3DTextureManager*>(nullptr), false) == kM3DOk)
            m_pHair[i] = std::move(mesh);
        else
            LogMissing(name);
    }
}

void CHeroPreview::Free() {
    m_pTexture.reset();
    // The head patch lets go of its hair mesh before the body and the hair are destroyed.
    if (m_pMesh)
        m_pMesh->SetupPatchMesh(nullptr, 0, MESH_PATCH_0);
    m_pMesh.reset();
    for (auto& hair : m_pHair)
        hair.reset();
    // m_pWalk is a plain pointer obtained from the controller, so it is cleared together with it.
    m_pWalk = nullptr;
    m_pController.reset();
    m_pComposer.reset();
    m_pPixels.reset();
    m_pDevice = nullptr;
}

void CHeroPreview::BuildTexture(const Look& look) {
    if (!m_pPixels || !m_pComposer)
        return;
    char name[64];
    // File numbers start at one: team 0 reads Texture_001_A.gtx, and the clamp makes 999 the
    // highest number, so it stays at three digits.
    std::snprintf(name, sizeof name, "Texture\\Texture_%03d_%c.gtx", std::clamp(look.kitTeam, 0, 998) + 1, 'A');
    KitLayer kit;
    if (!KitCompose::LoadLayer(name, kit))
        LogMissing(name);
    CKitComposer::Place place;
    place.teamId = look.kitTeam;
    place.slot = 9;
    place.skin = look.skin;
    place.hair = look.hair;
    place.boot = look.boot;
    m_pComposer->Compose(kit, place, m_pPixels.get());
    m_pTexture.reset();
    if (g_pGL)
        m_pTexture = std::make_unique<CM3DTexture2>(m_pPixels.get(), kTextureSize, kTextureSize, "Player.gtx", GL_RGB,
                                                    GL_UNSIGNED_SHORT_5_6_5, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR,
                                                    MIPMAP_GENERATE);
}

int CHeroPreview::Period() const { return m_pWalk ? m_pWalk->GetPeriod() : 0; }

void CHeroPreview::Draw(GlRenderer* renderer, const Pose& pose) {
    if (!g_pGL || !renderer || !m_pDevice || !m_pMesh || !m_pTexture)
        return;
    // Only depth is cleared: the menu picture already drawn stays, and its depth values cannot
    // hide the hero.
    g_pGL->glClear(GL_DEPTH_BUFFER_BIT);
    g_pGL->glEnable(GL_CULL_FACE);
    g_pGL->glCullFace(GL_BACK);
    renderer->BeginRender();
    renderer->PerspectiveCorrection(true);
    // GL_REPLACE shows the texture's own colours whatever the current colour is; GL_MODULATE is
    // set again after the drawing.
    g_pGL->glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const M3DXVector3f at{pose.x, pose.y, pose.z};
    const M3DXVector3f scale{pose.scaleX, pose.scaleY, pose.scaleZ};
    // Five transforms are pushed from here on and PopMatrix(5) removes them, so adding or dropping
    // one must change that count.
    m_pDevice->PushAndTranslate(&at);
    m_pDevice->PushAndScale(&scale);
    // Angles become fractions of a turn: 1024 gives 0.25.
    m_pDevice->PushAndRotateZ(static_cast<float>(pose.rotZ) / 4096.0f);
    m_pDevice->PushAndRotateY(static_cast<float>(pose.rotY) / 4096.0f);
    m_pDevice->PushAndRotateX(static_cast<float>(pose.rotX) / 4096.0f);
    if (m_pWalk) {
        const int period = m_pWalk->GetPeriod();
        // The time wraps to loop the clip: with a period of 40, time 95 becomes 15. A zero period
        // is caught before the division.
        m_pWalk->SetTime(period > 0 ? pose.time % period : 0);
    }
    CM3DXMesh* hair = pose.hairMesh >= 0 && pose.hairMesh < kHairMeshes ? m_pHair[pose.hairMesh].get() : nullptr;
    m_pMesh->SetupPatchMesh(hair, pose.hairMesh == 1 ? 1 : 0, MESH_PATCH_0);
    m_pMesh->EnablePatchRotate(1, 0, MESH_PATCH_0);
    m_pMesh->DrawSkin(m_pTexture.get(), nullptr, nullptr);
    m_pDevice->PopMatrix(5);
    renderer->EndRender();
    g_pGL->glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    g_pGL->glDisable(GL_DEPTH_TEST);
    g_pGL->glDisable(GL_CULL_FACE);
}
