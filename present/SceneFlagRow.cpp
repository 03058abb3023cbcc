// The cup matches' row of 32 team flags in the stands: their pictures cut from the small flag atlases, the
// waving cloth on the corner flag's pole, loaded with the scene and drawn after the pitch-side figures.
#include "present/AnimationManager.h"

#include "present/KitComposer.h"
#include "present/PitchSideRules.h"

#include "engine/camera/GL3DCamera.h"
#include "engine/device/M3DDevice2.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/model/M3DXMesh.h"
#include "engine/model/M3DXSkinMesh.h"
#include "engine/texture/M3DTexture2.h"
#include "match/NewMatchInfo.h"

#include <GLES/gl.h>

#include <cstdio>
#include <cstring>

namespace {

// A flag's cut of its atlas cell and the texture it is stretched to.
constexpr int kCutW = CAnimationManager::kFlagCutW, kCutH = CAnimationManager::kFlagCutH, kTexW = 64, kTexH = 32;
constexpr float kFlagScale = 1.3420000076f;
// The corner pole is 1.5 m in its model; under the team flag it reaches the cloth's top at 3 m.
constexpr float kPoleScale = 2 * kFlagScale;

} // namespace

// Decides whether this match has the flag row and, if so, prepares its textures, clip, skin and
// positions. A part that fails to load does not stop the rest; RenderWorldCupFlag tests for each
// before using it.
void CAnimationManager::InitializeWorldCupFlag(CM3DTextureManager*) {
    const NewMatchInfo* info = SetUp();
    const int stadium = info ? info->stadium : 0;
    m_bTeamFlags = m_bCupFlagRow && CheckStadiumFlag(stadium);
    m_nTeamFlagsDrawn = 0;
    if (!m_bTeamFlags)
        return;
    // Both atlases once; a flag whose atlas is missing or whose cell lies outside it has no texture and
    // is not drawn.
    KitLayer atlases[2];
    // Loaded() alone cannot tell a missing atlas from one not yet asked for; tried keeps a missing
    // file from being loaded again for every flag.
    bool tried[2] = {false, false};
    uint16_t pixels[kTexW * kTexH];
    for (int i = 0; i < PitchSideRules::kTeamFlags; ++i) {
        char file[32];
        int cell = 0, perRow = 1;
        GetFlagImageIndex(i, file, sizeof file, cell, perRow);
        // Any name other than flag_all.gtx shares entry 1, so GetFlagImageIndex may use only one
        // other file; a third would be given the second one's picture.
        const int a = std::strcmp(file, "flag_all.gtx") == 0 ? 0 : 1;
        if (!tried[a]) {
            tried[a] = true;
            KitCompose::LoadLayer(file, atlases[a]);
        }
        const KitLayer& atlas = atlases[a];
        int sx = 0, sy = 0;
        GetFlagCut(cell, perRow, sx, sy);
        // The whole cut has to lie within the atlas, so that the sampling loop below never reads
        // outside it.
        const bool inside = atlas.Loaded() && sx >= 0 && sy >= 0 && sx + kCutW <= atlas.width && sy + kCutH <= atlas.height;
        // Cleared before the test, so a flag skipped in this run does not keep a texture from an
        // earlier one.
        m_pTeamFlagTexture[i].reset();
        if (!inside)
            continue;
        // Nearest-pixel stretch. Multiplying before dividing keeps the integer steps: x / kTexW
        // alone would be 0 for every x, while x = 63 gives 63 * kCutW / 64, still inside the cut.
        for (int y = 0; y < kTexH; ++y)
            for (int x = 0; x < kTexW; ++x)
                pixels[y * kTexW + x] = atlas.At(sx + x * kCutW / kTexW, sy + y * kCutH / kTexH);
        m_pTeamFlagTexture[i] = std::make_unique<CM3DTexture2>(pixels, kTexW, kTexH, "worldcup.gtx", GL_RGB,
                                                               GL_UNSIGNED_SHORT_5_6_5, GL_LINEAR_MIPMAP_LINEAR,
                                                               GL_LINEAR, MIPMAP_GENERATE);
    }
    m_pTeamFlagController = std::make_unique<CM3DXAnimationController>();
    m_pTeamFlagSet = m_pTeamFlagController->Load("TeamFlag.anim", 1);
    m_nTeamFlagTime = 0;
    m_nTeamFlagPeriod = m_pTeamFlagSet ? m_pTeamFlagSet->GetPeriod() : 0;
    if (!m_pTeamFlagSet)
        Missing("TeamFlag.anim");
    // The skin comes after the controller because it is tied to it on loading.
    m_pTeamFlagSkin.reset(LoadSkin("TeamFlag.smesh", nullptr));
    if (m_pTeamFlagSkin)
        m_pTeamFlagSkin->SetupAnimationControllers(m_pTeamFlagController.get());
    const PitchSideRules::FlagRow row = PitchSideRules::TeamFlagRow(stadium);
    for (int i = 0; i < PitchSideRules::kTeamFlags; ++i)
        m_TeamFlagPos[i] = M3DXVector3(row.x + i * row.step, row.y, row.z);
}

void CAnimationManager::RenderWorldCupFlag() {
    m_nTeamFlagsDrawn = 0;
    if (!m_bTeamFlags || !m_pTeamFlagSkin || !m_pGLCamera || IsMultiplayer())
        return;
    // One clip time serves the whole row, so the flags wave in unison. It advances by 600 per call
    // rather than by elapsed time, even when no flag is in view.
    if (m_pTeamFlagSet)
        m_pTeamFlagSet->SetTime(m_nTeamFlagTime);
    m_nTeamFlagTime = WrapClipTime(m_nTeamFlagTime, 600, m_nTeamFlagPeriod);
    CM3DXSkinMesh::s_bEnvMapActive = false;
    g_pGL->glDisable(GL_BLEND);
    g_pGL->glDisable(GL_LIGHTING);
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
    for (int i = 0; i < PitchSideRules::kTeamFlags; ++i) {
        const M3DXVector3 at(m_TeamFlagPos[i].x, m_TeamFlagPos[i].y + 100, m_TeamFlagPos[i].z);
        // Skipped before any matrix is pushed or state changed, so the stack stays balanced. A
        // flag without a texture loses its pole as well.
        if (!m_pTeamFlagTexture[i] || !IsInCameraView(*m_pGLCamera, at, 32768))
            continue;
        M3DXMatrix world;
        world.DefScale(kPoleScale);
        // Positions are fixed point with 4096 to one world unit; the 100 added to y above lifts
        // the flag by about 0.024. The translation is written after DefScale, into the matrix it
        // has set.
        world.m[12] = static_cast<float>(at.x) / 4096.0f;
        world.m[13] = static_cast<float>(at.y) / 4096.0f;
        world.m[14] = static_cast<float>(at.z) / 4096.0f;
        if (m_pCornerFlagMesh) {
            // The pole is drawn in a plain colour, so texturing is off for it and must be on again
            // before the cloth.
            g_pGL->glDisable(GL_TEXTURE_2D);
            g_pGL->glColor4f(0.85f, 0.85f, 0.82f, 1);
            m_pDevice->PushAndMultWorldMatrix(&world);
            m_pCornerFlagMesh->DrawDisplayList(0);
            m_pDevice->PopMatrix(1);
            g_pGL->glEnable(GL_TEXTURE_2D);
        }
        // Back to white, or the pole's colour would tint the flag's texture.
        g_pGL->glColor4f(1, 1, 1, 1);
        // The matrix is set up again because the pole's scale is twice the cloth's; both stand at
        // the same point.
        world.DefScale(kFlagScale);
        world.m[12] = static_cast<float>(at.x) / 4096.0f;
        world.m[13] = static_cast<float>(at.y) / 4096.0f;
        world.m[14] = static_cast<float>(at.z) / 4096.0f;
        m_pDevice->PushAndMultWorldMatrix(&world);
        m_pTeamFlagSkin->DrawSkinOrKeyFrame(m_pTeamFlagTexture[i].get(), nullptr);
        m_pDevice->PopMatrix(1);
        ++m_nTeamFlagsDrawn;
    }
    // Culling, colour and texturing are set again for whatever draws next; blending and lighting
    // stay off.
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 2);
    g_pGL->glColor4f(1, 1, 1, 1);
    g_pGL->glEnable(GL_TEXTURE_2D);
}
