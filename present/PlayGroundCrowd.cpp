// The stadium scene's stands crowd (figures in three groups, textures coloured from the kits, the frame's
// levels and slots, the flip-book animation) and the two technical areas beside the halfway line.
#include "present/PlayGround.h"

#include "core/PlatformServices.h"
#include "engine/device/M3DDevice2.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/image/IndexedImage.h"
#include "engine/texture/M3DTexture2.h"
#include "present/AnimationManager.h"
#include "present/SceneLights.h"
#include "present/ZQCamera.h"
#include "core/MemoryStream.h"
#include "tuning/VarsManager.h"

#include <cstdio>
#include <vector>

namespace {

// Positions in VarsManager::m_Vars, so they must stay in step with that table's order; a wrong one
// silently reads another setting.
constexpr int kVarBenchOffX = 35;
constexpr int kVarMultipleColours = 49, kVarFilterTopView = 50, kVarFilterLow = 51, kVarFilterHigh = 52;
constexpr int kVarHighOffY = 54, kVarAudience = 458;

// Reads the tuning value on each call, so a change to the table shows on the next frame for
// whatever is read while drawing. Until the manager is initialised the caller's fallback stands
// in, which lets the crowd be built and drawn without the table.
int CrowdVar(int index, int fallback) { return VarsManager::isInited() ? VarsManager::m_Vars[index].value : fallback; }

void PlayGroundCrowdLog(const char* text) { appDebugLog("PlayGround", text); }

// The seed of the crowd's own random source: the same stadium splits its crowd the same way.
uint32_t CrowdSeed(int stadium) { return 0x5EA7u + static_cast<uint32_t>(stadium) * 7919u; }

// The trimmed cards keep whole blocks of 4 texels: exact for the full picture and the next two mip levels,
// which cover every card near the camera, where the crowd costs most. A card small enough to be drawn from a
// coarser level is a few pixels wide; it may lose a pixel at its edge.
constexpr int kTrimGrain = 4;

} // namespace

// Out-of-range arguments answer 0, the same answer as for a slot that was left out or a group that
// got no triangles.
int CPlayGround::CrowdTriangles(int slot, int group) const {
    if (slot < 0 || slot >= CrowdRules::kSlots || group < 0 || group >= CrowdRules::kGroups)
        return 0;
    return m_audienceTriCount[slot][group];
}

// Needs the crowd meshes loaded, and must run before the textures are built, because
// TrimAudienceCards skips a slot that has no index lists here. One random source and one split
// state run through the slots in order, so changing the order or number of draws changes how later
// slots are split.
void CPlayGround::BuildAudienceTriGroups() {
    CrowdRules::Source random(CrowdSeed(m_iStadium));
    CrowdRules::SplitState state;
    for (int slot = 0; slot < CrowdRules::kSlots; ++slot) {
        CM3DXMesh& mesh = m_meshAudience[slot];
        // Trimmed for the meshes before; the textures' build trims these.
        for (auto& frame : m_audienceTrimmed[slot])
            frame.reset();
        // The old lists and counts go before the checks below, so a slot that is then skipped
        // keeps a null list and a count of 0, which DrawAudience reads as not loaded.
        for (int g = 0; g < CrowdRules::kGroups; ++g) {
            m_audienceTriGroups[slot][g].reset();
            m_audienceTriCount[slot][g] = 0;
            m_audiencePhase[slot][g] = static_cast<uint16_t>(random.Next(0, 65535));
            m_audienceSpeed[slot][g] = static_cast<uint16_t>(random.Next(0, 100) + 150);
        }
        state.group = random.Next(0, 2);
        if (mesh.m_nFaceCount <= 0 || !mesh.m_pVertices)
            continue;
        // The split reads the vertices as plain floats in the XYZCT layout, so another format
        // can't be taken. The mesh itself stays loaded; what keeps it from being drawn is its
        // missing index lists.
        if (mesh.m_nFaceCount > CrowdRules::kMaxTriangles || mesh.m_nVertexFormat != M3DXVertex_XYZCT) {
            char line[160];
            std::snprintf(line, sizeof line, "crowd %c has %d triangles in vertex format %d; that crowd is left out",
                          "JKLMN"[slot], mesh.m_nFaceCount, mesh.m_nVertexFormat);
            PlayGroundCrowdLog(line);
            continue;
        }
        uint16_t* groups[CrowdRules::kGroups];
        for (int g = 0; g < CrowdRules::kGroups; ++g) {
            // Each group gets room for the whole mesh, since the split may hand one group all the
            // triangles: 100 triangles make 300 indices for each group.
            m_audienceTriGroups[slot][g] = std::make_unique<uint16_t[]>(static_cast<size_t>(mesh.m_nFaceCount) * 3);
            groups[g] = m_audienceTriGroups[slot][g].get();
        }
        // The stride is passed in floats, not bytes: a 24-byte vertex gives 6.
        CrowdRules::SplitFigures(slot, reinterpret_cast<const float*>(mesh.m_pVertices), mesh.m_nVertexSize / 4,
                                 static_cast<int>(mesh.m_nVertexCount), mesh.m_pIndices, mesh.m_nFaceCount, random, state,
                                 groups, m_audienceTriCount[slot]);
    }
}

// Call it after the triangle groups exist. Each early return leaves all three textures null, and
// DrawAudience takes a null texture 0 as no crowd at all.
void CPlayGround::BuildAudienceTextures(const int* homeKit, const int* awayKit) {
    static const int kBlack[3] = {0, 0, 0};
    // Kept in a member because DrawAudienceMesh picks its texture by it; the drawing must follow
    // the setting the textures were built with, not a later change of it.
    m_bMultipleColours = CrowdVar(kVarMultipleColours, 1) != 0;
    // A reload builds them anew, for the kits it then knows.
    for (auto& texture : m_pAudienceTex)
        texture.reset();
    bool any = false;
    for (const CM3DXMesh& mesh : m_meshAudience)
        any = any || mesh.m_nFaceCount > 0;
    // With no crowd mesh loaded there is nothing to colour, so the picture isn't even opened.
    if (!any)
        return;
    CMemoryStream stream("Audience_Palette.gtx");
    auto picture = std::make_unique<CIndexedImage>(stream, "Audience_Palette.gtx");
    if (picture->IsMissing() || picture->m_paletteCount < 1 ||
        !CrowdRules::IsSquarePowerOfTwo(picture->m_width, picture->m_height)) {
        PlayGroundCrowdLog(
            "crowd picture Audience_Palette.gtx is missing or not a square power of two; the crowd is left out");
        return;
    }
    // Texture 0 then serves all three groups. They still differ in phase and speed, so the split
    // matters here too.
    if (!m_bMultipleColours) {
        const CrowdRules::Rgb5 c = CrowdRules::kSingleColour;
        BuildAudienceTexture(0, c.r, c.g, c.b, picture.get());
        TrimAudienceCards(picture.get());
        return;
    }
    CrowdRules::Rgb5 colours[CrowdRules::kGroups];
    CrowdRules::ChooseColours(homeKit ? homeKit : kBlack, awayKit ? awayKit : kBlack, colours);
    for (int i = 0; i < CrowdRules::kGroups; ++i)
        BuildAudienceTexture(i, colours[i].r, colours[i].g, colours[i].b, picture.get());
    TrimAudienceCards(picture.get());
}

// Makes, for each animation frame, a copy of the slot's vertices whose cards are cut down to what
// that frame shows, so that fewer clear texels are put through the alpha test. Depends on the
// picture being square, which BuildAudienceTextures has checked.
void CPlayGround::TrimAudienceCards(const CIndexedImage* picture) {
    // Entry 0 is the crowd palette's one transparent entry.
    const int side = picture->m_width;
    std::vector<uint8_t> opaque(static_cast<size_t>(side) * static_cast<size_t>(side));
    for (size_t i = 0; i < opaque.size(); ++i)
        opaque[i] = picture->m_pPixels[i] != 0;
    // Only the animated, alpha-tested slots: the still ones are drawn whole.
    for (int slot = 0; slot < 2; ++slot) {
        const CM3DXMesh& mesh = m_meshAudience[slot];
        // Dropped before the check, so a slot skipped below falls back to the mesh's own cards
        // instead of stale ones.
        for (auto& frame : m_audienceTrimmed[slot])
            frame.reset();
        if (!m_audienceTriGroups[slot][0] || mesh.m_nVertexFormat != M3DXVertex_XYZCT || !mesh.m_pVertices)
            continue;
        const int stride = mesh.m_nVertexSize / 4, count = static_cast<int>(mesh.m_nVertexCount);
        for (int f = 0; f < CrowdRules::kFrames; ++f) {
            // The low slots' frames lie a quarter of the picture below each other.
            const float du = 0, dv = 0.25f * static_cast<float>(f);
            // Same stride and vertex count as the mesh, so the groups' index lists fit either
            // array and the drawing can swap one for the other.
            m_audienceTrimmed[slot][f] = std::make_unique<float[]>(static_cast<size_t>(stride) * static_cast<size_t>(count));
            CrowdRules::TrimFigures(reinterpret_cast<const float*>(mesh.m_pVertices), stride, 4, count, mesh.m_pIndices,
                                    mesh.m_nFaceCount, opaque.data(), side, du, dv, kTrimGrain,
                                    m_audienceTrimmed[slot][f].get());
        }
    }
}

// The member is filled on the last line, so any failure before it leaves the entry null and the
// groups that use it are passed over when drawn.
void CPlayGround::BuildAudienceTexture(int index, int r, int g, int b, const CIndexedImage* picture) {
    if (index < 0 || index >= CrowdRules::kGroups || m_pAudienceTex[index] || !picture || !picture->m_pPalettes)
        return;
    const int side = picture->m_width;
    uint16_t palette[256];
    CrowdRules::BuildPalette(picture->m_pPalettes, {r, g, b}, palette);
    // Every level one after the other, the full size first.
    size_t total = 0;
    // Sums the texels of the whole mip chain: a side of 256 gives 65536 + 16384 + ... + 1 = 87381.
    for (int s = side; s >= 1; s /= 2)
        total += static_cast<size_t>(s) * s;
    std::vector<uint16_t> levels(total);
    for (int i = 0; i < side * side; ++i)
        levels[static_cast<size_t>(i)] = palette[picture->m_pPixels[i]];
    size_t at = 0;
    // Each level is made from the one before it and written directly behind it. For a side of 4
    // the levels start at 0, 16 and 20. The loop ends at 1 because a 1 x 1 level has no smaller
    // one.
    for (int s = side; s > 1; s /= 2) {
        CrowdRules::HalveOpaque(&levels[at], s, &levels[at + static_cast<size_t>(s) * s]);
        at += static_cast<size_t>(s) * s;
    }
    // Uploaded as 8 bits a channel (the same colours): llvmpipe samples that layout faster than 5-5-5-1.
    std::vector<uint32_t> wide(total);
    for (size_t i = 0; i < total; ++i)
        wide[i] = CrowdRules::WidenRgba5551(levels[i]);
    char name[24];
    std::snprintf(name, sizeof name, "Audience%d.gtx", index);
    // The constructor gets the start of the buffer, which is the full level; the smaller ones are
    // uploaded below.
    auto texture = std::make_unique<CM3DTexture2>(wide.data(), side, side, name, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR,
                                                  GL_LINEAR, static_cast<MIPMAP_METHOD>(0));
    if (texture->IsMissing() || !g_pGL)
        return;
    g_pGL->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture->GetGLTexture()));
    at = static_cast<size_t>(side) * side;
    int level = 1;
    // The chain has to reach 1 x 1: with a mipmapping filter GL treats a texture with missing
    // levels as incomplete and draws as if texturing were off. Here at skips the full level, so
    // level 1 starts at side * side.
    for (int s = side / 2; s >= 1; s /= 2, ++level) {
        g_pGL->glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, s, s, 0, GL_RGBA, GL_UNSIGNED_BYTE, &wide[at]);
        at += static_cast<size_t>(s) * s;
    }
    // One line through the texture at the origin, so that it is in use before the match starts.
    static const GLfixed kLine[4] = {0, 0, 0, 0};
    // The normal and colour arrays are switched off because the draw would otherwise read whatever
    // pointers were last set for them. The same four zeros serve as both positions and texture
    // coordinates of the two points.
    g_pGL->glEnable(GL_TEXTURE_2D);
    g_pGL->glEnableClientState(GL_VERTEX_ARRAY);
    g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_pGL->glDisableClientState(GL_NORMAL_ARRAY);
    g_pGL->glDisableClientState(GL_COLOR_ARRAY);
    g_pGL->glVertexPointer(2, GL_FIXED, 0, kLine);
    g_pGL->glTexCoordPointer(2, GL_FIXED, 0, kLine);
    g_pGL->glDrawArrays(GL_LINES, 0, 2);
    m_pAudienceTex[index] = std::move(texture);
}

// The camera's own mode wins; the mode given through SetMatchFacts counts only while there is no
// camera.
int CPlayGround::getAudienceNbLevelsToDraw() const {
    return CrowdRules::LevelsToDraw(m_bReplay, m_pCamera ? m_pCamera->GetCameraMode() : m_iCameraMode, m_iMatchState);
}

// Picks filters and slots for the frame, then draws the high slots raised and still, and the low
// ones animated. The group count is cleared before the early return, so LastCrowdGroups reports 0
// when there is no crowd.
void CPlayGround::DrawAudience() {
    m_nCrowdGroupsDrawn = 0;
    if (!m_pAudienceTex[0])
        return;
    const bool high = camIsAboveRoof();
    int lowFilter = SceneryFilter(getFiltering_GL_ID(CrowdVar(kVarFilterLow, 4)));
    int highFilter = SceneryFilter(getFiltering_GL_ID(CrowdVar(kVarFilterHigh, 1)));
    // From above the roof both kinds of slot share one filter, overriding the two just read.
    if (high)
        lowFilter = highFilter = SceneryFilter(getFiltering_GL_ID(CrowdVar(kVarFilterTopView, 5)));
    g_pGL->glActiveTexture(GL_TEXTURE0);
    g_pGL->glClientActiveTexture(GL_TEXTURE0);
    g_pGL->glEnable(GL_TEXTURE_2D);
    g_pGL->glDisable(GL_BLEND);
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
    bool loaded[CrowdRules::kSlots];
    // Both tests are needed: a mesh refused by BuildAudienceTriGroups still has faces but no index
    // list.
    for (int slot = 0; slot < CrowdRules::kSlots; ++slot)
        loaded[slot] = m_meshAudience[slot].m_nFaceCount > 0 && m_audienceTriGroups[slot][0];
    const int levels = getAudienceNbLevelsToDraw();
    const bool sideView = m_pCamera && m_pCamera->GetCameraPlayMode() == 8;
    const CrowdRules::DrawPlan plan =
        CrowdRules::PlanDraw(m_iStadium, levels, high, sideView, loaded, gStadiumHasHighestAudience(m_iStadium));
    if (plan.highCount > 0) {
        // The still slots' cards are see-through around their spectators as the animated ones are: drawn
        // without the alpha test, the clear texels would show as a black band over the stand.
        g_pGL->glEnable(GL_ALPHA_TEST);
        // Passes fully opaque samples alone. Linear filtering mixes opaque and clear texels at a
        // figure's edge into an alpha below 1, and those samples are dropped, so no blending or
        // sorting is needed.
        g_pGL->glAlphaFunc(GL_EQUAL, 1.0f);
        const M3DXVector3 lift(0, CrowdVar(kVarHighOffY, 750), 0);
        m_pDevice->PushAndTranslate(&lift);
        for (int i = 0; i < plan.highCount; ++i)
            DrawAudienceMesh(plan.high[i], highFilter, true);
        m_pDevice->PopMatrix(1);
        g_pGL->glDisable(GL_ALPHA_TEST);
    }
    if (plan.lowCount > 0) {
        g_pGL->glEnable(GL_ALPHA_TEST);
        g_pGL->glAlphaFunc(GL_EQUAL, 1.0f);
        for (int i = 0; i < plan.lowCount; ++i)
            DrawAudienceMesh(plan.low[i], lowFilter, false);
        g_pGL->glDisable(GL_ALPHA_TEST);
    }
    // GL leaves the current colour undefined after drawing with a colour array, so white is set
    // again for whatever is drawn next.
    g_pGL->glDisableClientState(GL_COLOR_ARRAY);
    g_pGL->glColor4f(1, 1, 1, 1);
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 2);
}

// Draws one slot as up to three groups, each with its own texture and animation frame. The frame
// is chosen by shifting the texture matrix, so the vertices need no rewriting. With the crowd
// setting at 0 it returns before touching any GL state.
void CPlayGround::DrawAudienceMesh(int slot, int minFilter, bool still) {
    if (CrowdVar(kVarAudience, 1) == 0)
        return;
    CM3DXMesh& mesh = m_meshAudience[slot];
    g_pGL->glMatrixMode(GL_TEXTURE);
    for (int g = 0; g < CrowdRules::kGroups; ++g) {
        const int count = m_audienceTriCount[slot][g];
        if (count == 0)
            continue;
        // The step takes the frame's length in milliseconds, so SetFrame has to be called before
        // drawing for the animation to keep time.
        const int m = CrowdRules::StepPhase(m_audiencePhase[slot][g], m_iAudienceRate, m_audienceSpeed[slot][g], m_iFrameMs);
        float u = 0, v = 0;
        CrowdRules::FrameOffset(slot, m, u, v);
        CM3DTexture2* texture = m_pAudienceTex[m_bMultipleColours ? g : 0].get();
        if (!texture)
            continue;
        // The trimmed cards and the texture shift must belong to the same frame: cards cut for
        // frame 2 fit the picture moved by 0.5, and another shift would slice through the figures.
        const float* trimmed = still ? nullptr : m_audienceTrimmed[slot][CrowdRules::FrameOf(slot, m)].get();
        m_pDevice->SetGLPointer(M3DXVertex_XYZCT, trimmed ? static_cast<const void*>(trimmed) : mesh.m_pVertices);
        g_pGL->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture->GetGLTexture()));
        // The filter is stored in the texture object, and high and low slots share these textures
        // with different filters, so it has to be set for each draw.
        g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        g_pGL->glPushMatrix();
        if (!still)
            g_pGL->glTranslatef(u, v, 0);
        g_pGL->glDrawElements(GL_TRIANGLES, count * 3, GL_UNSIGNED_SHORT, m_audienceTriGroups[slot][g].get());
        g_pGL->glPopMatrix();
        ++m_nCrowdGroupsDrawn;
    }
    // Matrix calls made after this expect the model-view matrix; left on the texture matrix, they
    // would move textures instead of geometry.
    g_pGL->glMatrixMode(GL_MODELVIEW);
}

// Builds each dash twice, as a line and as a flat quad, around the area's own origin;
// RenderCoachLine places the two copies. Coordinates are scaled by 1/4096, so 2048 becomes 0.5.
void CPlayGround::BuildCoachLine() {
    if (!m_pDevice)
        return;
    int segments[CrowdRules::kCoachSegments][4];
    CrowdRules::CoachLineSegments(segments);
    constexpr float kUnit = 1.0f / 4096.0f, kHalfWidth = 12;
    float lines[CrowdRules::kCoachSegments * 2][3];
    float quads[CrowdRules::kCoachSegments * 4][3];
    for (int i = 0; i < CrowdRules::kCoachSegments; ++i) {
        const float x0 = static_cast<float>(segments[i][0]), z0 = static_cast<float>(segments[i][1]);
        const float x1 = static_cast<float>(segments[i][2]), z1 = static_cast<float>(segments[i][3]);
        const float px[2] = {x0, x1}, pz[2] = {z0, z1};
        for (int k = 0; k < 2; ++k) {
            lines[2 * i + k][0] = px[k] * kUnit;
            lines[2 * i + k][1] = 0;
            lines[2 * i + k][2] = pz[k] * kUnit;
        }
        // Widened across the segment: a dash along x grows in z, one along z in x.
        const bool alongX = z0 == z1;
        const float wx = alongX ? 0 : kHalfWidth, wz = alongX ? kHalfWidth : 0;
        // The corners go round the quad in order, as a quad list needs. A dash from x 0 to 100 at
        // z 50 gives (0, 38), (100, 38), (100, 62), (0, 62). The widening suits dashes along an
        // axis, not slanted ones.
        const float corners[4][2] = {{x0 - wx, z0 - wz}, {x1 - wx, z1 - wz}, {x1 + wx, z1 + wz}, {x0 + wx, z0 + wz}};
        for (int k = 0; k < 4; ++k) {
            quads[4 * i + k][0] = corners[k][0] * kUnit;
            quads[4 * i + k][1] = 0;
            quads[4 * i + k][2] = corners[k][1] * kUnit;
        }
    }
    m_pDevice->BuildPrimitive(&m_dlCoachLine[0], M3DPT_LINELIST, 0, CrowdRules::kCoachSegments, M3DXVertex_XYZ, lines);
    m_pDevice->BuildPrimitive(&m_dlCoachLine[1], M3DPT_QUADLIST, 0, CrowdRules::kCoachSegments, M3DXVertex_XYZ, quads);
}

// Does nothing until BuildCoachLine has filled the lists.
void CPlayGround::RenderCoachLine() {
    if (m_dlCoachLine[0].m_nIndexCount == 0)
        return;
    // The dashes lie flat at height 0, so they are drawn without the depth test, which would make
    // them flicker against a ground at the same height. They must therefore come after the ground
    // and before anything that stands in front of them.
    m_pDevice->SetRenderState(M3DRS_ZENABLE, 0);
    const int offX = CrowdVar(kVarBenchOffX, 669);
    for (int side = 0; side < 2; ++side) {
        const M3DXVector3 at(CrowdRules::CoachAreaX(side, offX), 0, -5696);
        m_pDevice->PushAndTranslate(&at);
        m_pDevice->PushAndRotateY(0.5f);
        m_pDevice->DrawDisplayList(&m_dlCoachLine[1], 0);
        m_pDevice->DrawDisplayList(&m_dlCoachLine[0], 0);
        // Takes off both the translation and the rotation; popping one would shift the second area
        // and everything drawn later.
        m_pDevice->PopMatrix(2);
    }
    m_pDevice->SetRenderState(M3DRS_ZENABLE, 1);
}
