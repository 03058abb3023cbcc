// The guides the scene draws on the grass for the player: the offside line of a free-kick replay, the
// direction arrow under the user's footballer, and the cross zones of the tuning display.
#include "present/AnimationManager.h"

#include "present/PitchMarks.h"
#include "present/SceneLights.h"

#include "engine/device/M3DDevice2.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/math/VectorHelper.h"
#include "engine/texture/M3DTexture2.h"
#include "match/AIManager.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/TeamManager.h"
#include "tuning/VarIds.h"

// Each guide first checks the match state and the pointers it needs, then sets its own
// fixed-function GL state, draws, and leaves the current colour white for what follows. The
// offside line and the arrow go through the device's matrix stack and prebuilt display lists,
// while the cross zones are sent to GL as plain triangle strips. Live facts come from the team
// manager behind m_pAI, and replayed positions from the frame m_Ring is playing.
// DisplayCrossPassZone sets only colour and vertices, so it depends on the state
// DebugCrossZonesDisplay has prepared around it.
extern int g_nCurrentLODLevel;

namespace {

// 1.0 in the 16.16 fixed point that glColor4x takes.
constexpr int kOne = 65536;
constexpr int kFreeKickState = 7;
constexpr unsigned kSprintKey = 0x1000000;
constexpr unsigned kArrowKeys[8] = {64, 512, 256, 128, 16, 2, 4, 8};
constexpr int kVarCrossDebug = 117;
constexpr int kVarCrossScaleY = 123;
constexpr int kVarCrossOffX = 124;

// One piece of the arrow: its window in the arrow picture and its place and size about the player.
struct ArrowPiece {
    // Added to the quad's texture coordinates through the texture matrix, so one quad can show
    // different parts of the picture.
    float u, v;
    // Distance ahead of the player in scene units, where 1 is 4096 position units: 0.0341796875 is
    // 140 of them.
    float forward;
    float scale[3];
};

} // namespace

int CAnimationManager::ReplayWriteSlot() const { return m_Ring.Block().writeIndex; }

// ---- Offside line ---------------------------------------------------------------------------------

bool CAnimationManager::OffsideLineX(int& x) const {
    // The offside player is known only by pointer, so his side and slot are found by searching
    // both line-ups. On false, x is left as the caller had it.
    CTeamManager* tm = m_pAI ? m_pAI->GetTeamManager() : nullptr;
    const CPlayer* p = tm ? tm->Status().offsidePlayer : nullptr;
    if (!p || tm->GetMatchState() != kFreeKickState)
        return false;
    for (int side = 0; side < 2; ++side)
        for (int slot = 0; slot < 11; ++slot) {
            if (m_pPlayers[side][slot] != p)
                continue;
            // In a replay where he stood in the frame shown; on a joining device where the host's last
            // frame put him.
            x = m_bReplaying ? m_Ring.PlayFrame().players[side * 11 + slot].x : p->GetRenderPos().x;
            return true;
        }
    return false;
}

void CAnimationManager::RenderOffsideLine() {
    int x = 0;
    if (!g_pGL || !m_pDevice || !m_pOffsideLineQuad || !OffsideLineX(x))
        return;
    // Only x follows the player. The height of 10 position units lifts the line off the grass, and
    // z stays 0 because the line crosses the whole pitch at that x.
    const M3DXVector3 at(x, 10, 0);
    m_pDevice->PushAndTranslate(&at);
    g_pGL->glDisable(GL_TEXTURE_2D);
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
    // 0xF600 is 62976, or about 0.96 of full, in red and green with no blue: an opaque yellow. It
    // shows unmixed because texturing is off.
    g_pGL->glColor4x(0xF600, 0xF600, 0, kOne);
    // Drawn in the colour set here, not the list's own: the vertex colours are left off.
    const int lod = g_nCurrentLODLevel;
    // The level is a global that other drawing reads too, so it is forced to 1 for this one list
    // and put back straight after.
    g_nCurrentLODLevel = 1;
    m_pDevice->DrawDisplayList(m_pOffsideLineQuad, 0);
    g_nCurrentLODLevel = lod;
    g_pGL->glColor4x(kOne, kOne, kOne, kOne);
    g_pGL->glEnable(GL_TEXTURE_2D);
    // The texture array, texturing and cull mode 2 are set outright, not restored from saved
    // values, so callers get this state whatever they had before.
    g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 2);
    m_pDevice->PopMatrix(1);
    ++m_nOffsideLineDraws;
}

// ---- Direction arrow ------------------------------------------------------------------------------

void CAnimationManager::DrawPlayerArrow(CPlayer* player) {
    // Cleared before any test, so every early return below reports that no arrow was drawn this
    // frame.
    m_bArrowDrawn = false;
    CTeamManager* tm = m_pAI ? m_pAI->GetTeamManager() : nullptr;
    if (!tm || !g_pGL || !m_pDevice || !m_pDirArrowQuad || tm->IsSubstitutionWaiting())
        return;
    const TeamShareStatus& st = tm->Status();
    const int state = st.matchState;
    if (!(state == 1 || state == 2 || state == 3 || state == 4 || state == 8 || state == 9) || CameraMode() == 25)
        return;
    // Outside multiplayer the arrow needs a placement state that is non-zero now or was so just
    // before.
    if (!IsMultiplayer() && st.placementState == 0 && st.prevPlacementState == 0)
        return;
    const CInput* input = player ? player->GetInput() : nullptr;
    if (!input)
        return;
    // The counter that drives the stripes also advances in states 3, 8 and 9, where the next test
    // stops the drawing and the last direction is kept.
    ++m_nArrowFrames;
    if (state != 1 && state != 2 && state != 4)
        return;
    uint32_t held = 0;
    for (unsigned key : kArrowKeys)
        held |= input->IsKeyHold(static_cast<int>(key)) ? key : 0;
    const int d8 = ArrowHeldDirection(held);
    // With no direction held the stored one is dropped to -1, so the next press does not turn on
    // from an old heading.
    if (d8 < 0) {
        m_nArrowDirection = -1;
        return;
    }
    // The held keys give one of eight directions, but the stored arrow direction counts sixteenths
    // of a turn. The update takes the previous value as well as the new one, so it must run once
    // per drawn frame.
    m_nArrowDirection = UpdatePlayerArrowCurrentDirection(m_nArrowDirection, d8);
    int angle = 0;
    const int degree = input->GetDegree();
    if (degree < 0) {
        // Angles count 65536 to a full turn. Direction 4 gives 65535 - 4 * 65535 / 16 = 65535 -
        // 16383 = 49152, which reaches the rotation below as 0.75.
        angle = 0xFFFF - m_nArrowDirection * 0xFFFF / 16;
    } else {
        const M3DXVector3 v = CVectorHelper::Vec3FromDegreeAndLen(1000, degree);
        // An input that reports an angle of its own is used instead of the sixteenths. The
        // vector's z and x are passed in swapped order and half a turn is added; the mask wraps
        // the sum back into 0 to 65535.
        angle = (CVectorHelper::DegreeFromCoordinate(v.z, v.x) + 0x8000) & 0xFFFF;
    }
    const bool sprinting = input->IsKeyHold(static_cast<int>(kSprintKey));
    const bool holder = st.ballOwner == player;
    // The sprint arrow's stripes run along it every four frames; the picture repeats past v 1.
    static constexpr float kSprintV[4] = {0.75f, 0.5f, 0.25f, 1.0f};
    // Frame 9 gives 9 / 4 = 2 and so v 0.25; frame 12 gives 1.0, which looks the same as 0 on a
    // repeating picture, so the steps of a quarter run on without a jump.
    const float sprintV = kSprintV[(m_nArrowFrames / 4) & 3];
    ArrowPiece pieces[2];
    int count = 0;
    if (!sprinting) {
        pieces[count++] = {0.3828125f, holder ? 0.5f : 0.75f, 0.0341796875f, {0.8056640625f, 0.8056640625f, 0.8056640625f}};
    } else {
        // The sprint arrow is two pieces in line, 150 and 230 position units ahead of the player,
        // sharing one v so that their stripes move together.
        pieces[count++] = {0.1875f, sprintV, 0.03662109375f, {0.5126953125f, 0.8056640625f, 0.8056640625f}};
        pieces[count++] = {0.0f, sprintV, 0.05615234375f, {0.512695014f, 0.732421875f, 0.732421875f}};
    }
    const M3DXVector3 pos = player->GetRenderPos();
    // Position units become scene units by dividing by 4096. The fixed height is 20 position
    // units, whatever the player's own y.
    const M3DXVector3f at{static_cast<float>(pos.x) / 4096, 0.0048828125f, static_cast<float>(pos.z) / 4096};
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
    m_pDevice->SetTexture(0, m_pDirArrowTexture);
    g_pGL->glColor4x(kOne, kOne, kOne, kOne);
    for (int i = 0; i < count; ++i) {
        const ArrowPiece& piece = pieces[i];
        g_pGL->glMatrixMode(GL_TEXTURE);
        g_pGL->glLoadIdentity();
        g_pGL->glTranslatef(piece.u, piece.v, 0);
        // The device's pushes must act on the model matrix, so the mode is switched back as soon
        // as the picture window is set.
        g_pGL->glMatrixMode(GL_MODELVIEW);
        m_pDevice->PushAndTranslate(&at);
        m_pDevice->PushAndRotateY(static_cast<float>(angle) / 65536.0f);
        const M3DXVector3f ahead{piece.forward, 0, 0};
        // This move comes after the rotation, so it runs along the arrow's heading, and before the
        // scale, so the piece's size does not stretch the distance.
        m_pDevice->PushAndTranslate(&ahead);
        const M3DXVector3f size{piece.scale[0], piece.scale[1], piece.scale[2]};
        m_pDevice->PushAndScale(&size);
        m_pDevice->DrawDisplayList(m_pDirArrowQuad, 0);
        // Takes off the two translations, the rotation and the scale; the count must match the
        // pushes above.
        m_pDevice->PopMatrix(4);
    }
    // The window shift would otherwise carry over to the next textured drawing.
    g_pGL->glMatrixMode(GL_TEXTURE);
    g_pGL->glLoadIdentity();
    g_pGL->glMatrixMode(GL_MODELVIEW);
    g_pGL->glColor4x(kOne, kOne, kOne, kOne);
    m_bArrowDrawn = true;
}

// ---- Cross zones ----------------------------------------------------------------------------------

void CAnimationManager::BuildCrossPassZones() {
    m_CrossZones.Build(SceneVar(kVarCrossScaleY, 59), SceneVar(kVarCrossOffX, 555));
}

// Without a passer the zones keep what they last held.
void CAnimationManager::FindPlayersInsideCrossPassZone(CPlayer* passer, bool end) {
    if (passer)
        m_CrossZones.Fill(passer, end ? 1 : 0);
}

namespace {
// The tuning display's colour of each zone (0-255).
constexpr unsigned char kZoneColours[CCrossPassZones::kZones][3] = {{255, 0, 0}, {0, 255, 0},   {0, 0, 255},
                                                                  {128, 0, 0}, {0, 128, 0}, {0, 0, 128},
                                                                  {64, 0, 0},  {0, 64, 0},  {0, 0, 64}};
} // namespace

void CAnimationManager::DisplayCrossPassZone(int end, int zone) {
    const CCrossPassZones::SZone& z = m_CrossZones.Zone(end, zone);
    // Simulation units as 16.16 fixed point land on the scene's scale (1/4096 of a display unit is 1/65536
    // of a simulation unit).
    const float k = 1.0f / 65536;
    const float y = 16 * k;
    // The corners run (x0,z0), (x0,z1), (x1,z0), (x1,z1), the order in which a four-vertex strip
    // fills the rectangle with two triangles.
    const float strip[12] = {z.x0 * k, y, z.z0 * k, z.x0 * k, y, z.z1 * k, z.x1 * k, y, z.z0 * k, z.x1 * k, y, z.z1 * k};
    // Only the zone number is compared, so the highlighted zone shows white at both ends of the
    // pitch.
    if (zone == m_CrossZones.m_iHighlighted)
        g_pGL->glColor4f(1, 1, 1, 0.5f);
    else
        g_pGL->glColor4f(kZoneColours[zone][0] / 255.0f, kZoneColours[zone][1] / 255.0f, kZoneColours[zone][2] / 255.0f,
                         0.5f);
    g_pGL->glVertexPointer(3, GL_FLOAT, 0, strip);
    g_pGL->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void CAnimationManager::DebugCrossZonesDisplay() {
    if (SceneVar(kVarCrossDebug, 0) == 0 || !g_pGL || !m_pDevice)
        return;
    // Rebuilt on each display, so a changed tuning value shows at once.
    BuildCrossPassZones();
    // The zone the last human cross aimed at is the match's record: it shows white.
    CTeamManager* tm = m_pAI ? m_pAI->GetTeamManager() : nullptr;
    // -1 matches no zone, since they are numbered from 0.
    m_CrossZones.m_iHighlighted = tm ? tm->CrossZones().m_iHighlighted : -1;
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
    g_pGL->glEnable(GL_BLEND);
    g_pGL->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_pDevice->SetRenderState(M3DRS_ZENABLE, 0);
    g_pGL->glDisable(GL_TEXTURE_2D);
    g_pGL->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // An enabled colour array would override the colour set for each zone, and any other array
    // left on would be read from another drawing's pointer.
    g_pGL->glDisableClientState(GL_COLOR_ARRAY);
    g_pGL->glDisableClientState(GL_NORMAL_ARRAY);
    g_pGL->glEnableClientState(GL_VERTEX_ARRAY);
    for (int zone = 0; zone < CCrossPassZones::kZones; ++zone) {
        DisplayCrossPassZone(0, zone);
        DisplayCrossPassZone(1, zone);
    }
    g_pGL->glColor4x(kOne, kOne, kOne, kOne);
    g_pGL->glDisable(GL_BLEND);
    g_pGL->glEnable(GL_TEXTURE_2D);
    g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 2);
}
