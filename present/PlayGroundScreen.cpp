// The stadium scene's giant screens: the screen picture composed at loading with both sides' flags and
// short names, and the two screens drawn with the match clock and the score in their digit cells.
#include "present/PlayGround.h"

#include "core/PlatformServices.h"
#include "engine/device/M3DDevice2.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/texture/M3DTexture2.h"
#include "present/AnimationManager.h"
#include "present/KitComposer.h"
#include "tuning/VarsManager.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Index of the tuning variable that ScreenOn reads; a value of 0 leaves the giant screens out.
constexpr int kVarGiantScreen = 33;
// The picture's places (content: the stadium tool's screen picture).
constexpr int kFlagW = CAnimationManager::kFlagCutW, kFlagH = CAnimationManager::kFlagCutH;
// Together with the flag's cut size these places must stay inside the 256 x 256 canvas, since
// DrawFlag writes without a bounds check: the right flag ends at column 192 + 46 = 238 and row 68
// + 31 = 99.
constexpr int kFlagY = 68, kFlagX[2] = {19, 192};
constexpr int kNameY = 101, kNameX[2] = {41, 214};
constexpr int kCellQuads = 9;

// Without loaded variables the screens count as on. Both building and drawing ask this, so
// switching the variable off hides screens already built, while switching it on after a build that
// was skipped shows nothing until the next build.
bool ScreenOn() { return !VarsManager::isInited() || VarsManager::m_Vars[kVarGiantScreen].value != 0; }

// Copies team's flag (its 46 x 31 cut of the small atlas cell) to (x, y) of the canvas.
void DrawFlag(uint16_t* canvas, int team, int x, int y) {
    char file[32];
    int cell = 0, perRow = 1;
    CAnimationManager::GetFlagImageIndex(team, file, sizeof file, cell, perRow);
    KitLayer atlas;
    if (!KitCompose::LoadLayer(file, atlas))
        return;
    // A cell past the atlas (a team without a flag asks for cell 115) shows the atlas's last flag.
    const int shown = CAnimationManager::ClampFlagCell(cell, perRow, atlas.width, atlas.height);
    if (shown != cell) {
        char line[128];
        if (shown < 0)
            std::snprintf(line, sizeof line, "the flag sheet %s holds no whole flag; the giant screen shows none", file);
        else
            std::snprintf(line, sizeof line, "flag cell %d lies outside %s; the giant screen shows cell %d", cell, file, shown);
        appDebugLog("PlayGround", line);
    }
    // A negative cell means the sheet has no whole flag, so the canvas keeps the picture's own
    // pixels at this place.
    if (shown < 0)
        return;
    int sx = 0, sy = 0;
    CAnimationManager::GetFlagCut(shown, perRow, sx, sy);
    for (int row = 0; row < kFlagH; ++row)
        for (int col = 0; col < kFlagW; ++col)
            canvas[(y + row) * KitCompose::kSize + x + col] = atlas.At(sx + col, sy + row);
}

} // namespace

// Composes the picture on a copy in memory and hands mesh and texture to the members only at the
// end. Both members are emptied first, so each early return leaves the scene without giant screens
// and DrawGiantScreen draws nothing.
void CPlayGround::BuildGiantScreen(const int team[2], const char* const name[2]) {
    m_pGiantScreenTex.reset();
    m_pGiantScreenMesh.reset();
    if (!ScreenOn() || StadiumRules::GiantScreenPlacement(m_iStadium).scale <= 0)
        return;
    auto mesh = std::make_unique<CM3DXMesh>();
    if (!LoadMesh(*mesh, "giantscreen.mesh", nullptr))
        return;
    KitLayer picture;
    // The size must match exactly because DrawFlag steps from row to row by kSize, and the texture
    // is created with that size too.
    if (!KitCompose::LoadLayer("giantscreen.gtx", picture) || picture.width != KitCompose::kSize ||
        picture.height != KitCompose::kSize) {
        appDebugLog("PlayGround", "the giant screen's picture is missing or not 256 x 256; the screens are left out");
        return;
    }
    std::vector<uint16_t> canvas(picture.rgb);
    KitCompose::GlyphSheet letters;
    // Missing letter files cost only the names; the flags are still drawn.
    const bool text = KitCompose::LoadSheet("kit_letters.gtx", "kit_letters.bin", letters);
    for (int side = 0; side < 2; ++side) {
        DrawFlag(canvas.data(), team[side], kFlagX[side], kFlagY);
        if (text && name[side])
            KitCompose::DrawText(canvas.data(), letters, 0, name[side], kNameX[side],
                                 kNameY + letters.metrics.cellHeight / 2, true, KitCompose::kTintPlain);
    }
    m_pGiantScreenMesh = std::move(mesh);
    m_pGiantScreenTex = std::make_unique<CM3DTexture2>(canvas.data(), KitCompose::kSize, KitCompose::kSize,
                                                       "giantscreen.gtx", GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                                                       GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, MIPMAP_GENERATE);
}

void CPlayGround::DrawGiantScreen() {
    // Reset before the early returns, so the count is 0 in a frame that draws no screen.
    m_nGiantScreensDrawn = 0;
    if (!m_pGiantScreenTex || !m_pGiantScreenMesh || m_pGiantScreenMesh->m_nVertexCount == 0 || !ScreenOn())
        return;
    if (getAudienceNbLevelsToDraw() < 2 && !camIsAboveRoof())
        return;
    const StadiumRules::GiantScreenPlace place = StadiumRules::GiantScreenPlacement(m_iStadium);
    if (place.scale <= 0)
        return;
    int cells[kCellQuads];
    StadiumRules::GiantScreenCells(m_board.home, m_board.away, m_board.clock, m_board.period, cells);
    // A mesh with fewer digit quads than cells shows the cells it has.
    const int quads = std::min(kCellQuads, static_cast<int>(m_pGiantScreenMesh->m_nVertexCount / 4));
    for (int k = 0; k < quads; ++k) {
        // A blank cell keeps the coordinates it has.
        if (cells[k] < 0)
            continue;
        // Digit cells lie 20 pixels apart in the 256-pixel picture and are 19 wide: cell 3 runs
        // from 67/256 to 86/256.
        const float left = static_cast<float>(20 * cells[k] + 7) / 256, right = static_cast<float>(20 * cells[k] + 26) / 256;
        const auto v = static_cast<uint32_t>(4 * k);
        // The four vertices of a quad are stored as right, left, left, right, with the rows
        // alternating between 136/256 and 164/256. Another order would twist or mirror the digit.
        m_pGiantScreenMesh->SetVertexUV(v, right, 0.53125f);
        m_pGiantScreenMesh->SetVertexUV(v + 1, left, 0.640625f);
        m_pGiantScreenMesh->SetVertexUV(v + 2, left, 0.53125f);
        m_pGiantScreenMesh->SetVertexUV(v + 3, right, 0.640625f);
    }
    // The cull mode is device state shared with other drawing, so it is read here and put back
    // after both screens.
    const int cull = m_pDevice->GetRenderState(M3DRS_CULLMODE);
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
    g_pGL->glColor4f(1, 1, 1, 1);
    g_pGL->glDisable(GL_BLEND);
    const M3DXVector3f size{place.scale, place.scale, place.scale};
    for (int i = 0; i < 2; ++i) {
        // Placements are fixed point with 4096 as 1.0. The first screen takes the negated x and
        // the opposite turn, so the pair stands mirrored about x = 0.
        const float x = static_cast<float>(i == 0 ? -place.x : place.x) / 4096.0f;
        const M3DXVector3f at{x, static_cast<float>(place.y) / 4096.0f, 0};
        m_pDevice->PushAndTranslate(&at);
        m_pDevice->PushAndScale(&size);
        m_pDevice->PushAndRotateY(i == 0 ? 0.25f : -0.25f);
        m_pGiantScreenMesh->DrawDisplayListWithTexture(m_pGiantScreenTex.get(), nullptr, true);
        // Takes off the translation, scale and rotation pushed above; the number must follow the
        // count of pushes, or the second screen would start from the first one's matrix.
        m_pDevice->PopMatrix(3);
        ++m_nGiantScreensDrawn;
    }
    m_pDevice->SetRenderState(M3DRS_CULLMODE, cull);
}
