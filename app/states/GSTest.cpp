// The model viewer's loading, touch control and drawing.
#include "app/states/GSTest.h"

#include "app/Game.h"
#include "app/input/Touchpad.h"
#include "app/states/StateDrawing.h"
#include "tuning/VarsManager.h"
#include "engine/camera/GL3DCamera.h"
#include "engine/camera/GlRenderer.h"
#include "engine/device/M3DDevice2.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/model/BoneNames.h"
#include "engine/model/M3DXMesh.h"
#include "engine/model/M3DXSkinMesh.h"
#include "present/ActionNames.h"

#include <algorithm>
#include <cstdio>

namespace {

// Shows one skinned footballer either in a still key-frame pose or playing a looped clip. Update
// turns the pointer into the landscape layout's coordinates, lets Touch change the clip or the
// angles, and advances the play time; Render then poses and draws the model from those fields and
// adds the text labels. ClipSet ties the two together: a clip without a loaded set gets no play
// time and is drawn as the still pose. Meshes that fail to load are left null, and Render checks
// the footballer before drawing it.
bool Within(int v, int low, int high) { return v >= low && v <= high; }

// A label of the 480x320 layout, drawn where its touch region lies on the screen.
void DrawLabel(CFont* font, CGraphics* g, const char* text, int x, int y) {
    font->DrawString(g, text, static_cast<int>(static_cast<float>(x) * SCALE_LEVEL_BG_X),
                     static_cast<int>(static_cast<float>(y) * SCALE_LEVEL_BG_Y), 0);
}

// A 16-bit angle as a fraction of a turn.
float Turns(int16_t angle) { return static_cast<float>(angle) / 65536.0f; }

} // namespace

CGSTest::CGSTest(CGame* game) : CGameState(game), m_pDevice(game->GetM3DDevice2()) {}

CGSTest::~CGSTest() { Release(); }

int CGSTest::ClipCount() { return std::min(kClipLimit, kActNameCount); }

// The still pose is not on this path: from clip 0 and from the pose (-1) alike it goes to the last
// clip, 236 when all 237 are available.
int CGSTest::PreviousClip(int clip) { return clip - 1 < 0 ? ClipCount() - 1 : clip - 1; }

// From the pose (-1) this gives clip 0; from the last clip it gives -1 again, so stepping forward
// passes through the pose once a round.
int CGSTest::NextClip(int clip) { return clip + 1 >= ClipCount() ? kKeyFramePose : clip + 1; }

// The range test also covers kKeyFramePose, which would otherwise index the array at -1.
CM3DXAnimationSet* CGSTest::ClipSet(int clip) const {
    return clip >= 0 && clip < ClipCount() ? m_clipSets[clip] : nullptr;
}

// The name comes from the table and not from the loaded set, so a clip that failed to load still
// shows its number and name above the still pose.
void CGSTest::ClipLine(char* out, size_t size) const {
    if (m_clip < 0 || m_clip >= ClipCount())
        snprintf(out, size, "stand");
    else
        snprintf(out, size, "%02d: %s", m_clip, szActName[m_clip]);
}

bool CGSTest::InitiaState() {
    bonename_id_map.clear();
    FillBoneNameIdMap();
    return true;
}

bool CGSTest::InitiaTexture() {
    m_textures.AddTextureToManager("pvr\\Player.pvr");
    m_textures.AddTextureToManager("pvr\\16.pvr");
    m_textures.LoadTextureManager();
    return true;
}

bool CGSTest::InitiaMeshData() {
    delete m_pHair;
    m_pHair = new CM3DXMesh();
    // A failed load drops the half-made mesh and the state goes on without it.
    if (m_pHair->Load("hair_1.mesh", m_pDevice, &m_textures, false) != kM3DOk) {
        delete m_pHair;
        m_pHair = nullptr;
    }
    // ClipCount never exceeds kClipLimit, the size of m_clipSets, so the index stays in range.
    for (int i = 0; i < ClipCount(); ++i) {
        char path[96];
        snprintf(path, sizeof path, "act\\%s", szActName[i]);
        m_clipSets[i] = m_animations.Load(path, 1);
    }
    delete m_pPlayer;
    m_pPlayer = new CM3DXSkinMesh();
    if (m_pPlayer->Load("Player4.smesh", m_pDevice, &m_textures, 0) != kM3DOk) {
        delete m_pPlayer;
        m_pPlayer = nullptr;
        // Without a footballer there are no bones to bind the clips to, so the binding below is
        // skipped, and loading still counts as done.
        return true;
    }
    // Binding comes after the clips have been loaded into m_animations and the skinned mesh has
    // its bones.
    m_pPlayer->SetupAnimationControllers(&m_animations);
    m_pPlayer->InitPatchFrame();
    return true;
}

bool CGSTest::InitiaOthers() {
    // m_pVars is set only when the registry is created here; Release uses it to tell whether the
    // registry is this state's to delete.
    if (!VarsManager::m_pVarMngr)
        m_pVars = new VarsManager();
    VarsManager::setGamePtr(m_pGame);
    Var& texture = VarsManager::m_Vars[VAR_PLAYERS_TEXTURE];
    texture.value = ClampToRange(1, texture.min, texture.max);
    m_clip = kKeyFramePose;
    return true;
}

bool CGSTest::InitiaMatrix() {
    // Half a turn in 16-bit units, where 65536 is a full circle.
    m_yaw = -0x8000;
    m_pitch = 0;
    m_roll = 0;
    return true;
}

// p runs down the landscape screen and q across it, so a label drawn at (x, y) is touched near q =
// x, p = y. "Next" at (420, 280) lies in the zone q 401 to 479, p 271 to 319.
void CGSTest::Touch(int p, int q, bool newPress) {
    // Only a new press steps the clip; a held finger would otherwise run through one clip a frame.
    // The time restarts so that the new clip begins at its first moment.
    if (newPress && Within(p, 271, 319)) {
        if (Within(q, 1, 69)) {
            m_clip = PreviousClip(m_clip);
            m_playTime = 0;
        } else if (Within(q, 401, 479)) {
            m_clip = NextClip(m_clip);
            m_playTime = 0;
        }
    }
    // Turning repeats for as long as the finger is held: 700 units is nearly 4 degrees a frame,
    // about 94 frames for a full turn. The cast wraps the angle past half a turn.
    if (Within(p, 206, 249)) {
        if (Within(q, 1, 69))
            m_yaw = static_cast<int16_t>(m_yaw - kTurnStep);
        else if (Within(q, 391, 479))
            m_yaw = static_cast<int16_t>(m_yaw + kTurnStep);
    }
    // Together with the inner tests this leaves two zones, both with q 186 to 284: p 26 to 54 for
    // "Up" and p 271 to 319 for "Down".
    if ((p >= 26 && q >= 186) || (q >= 391 && p <= 205)) {
        if (p <= 54 && q <= 284)
            m_pitch = static_cast<int16_t>(m_pitch + kTurnStep);
        else if (Within(p, 271, 319) && q <= 284)
            m_pitch = static_cast<int16_t>(m_pitch - kTurnStep);
    }
}

void CGSTest::Update() {
    if (CTouchpad* pad = m_pGame->GetTouchpad(); pad && pad->IsPressed()) {
        // The two screen orientations are half a turn apart, so both axes flip. At 270 a pad point
        // (300, 440) becomes p 300, q 40, which is "Prev"; in the other orientation the pad point
        // (20, 40) gives the same.
        const int p = g_screenAngle == 270 ? pad->m_x : 320 - pad->m_x;
        const int q = g_screenAngle == 270 ? 480 - pad->m_y : pad->m_y;
        Touch(p, q, pad->IsNewPress());
    }
    if (m_clip == kKeyFramePose)
        return;
    // The counter runs in half units of clip time, which Render doubles: a tick offset of 33 adds
    // 512 here and moves the clip by 1024.
    m_playTime += static_cast<int>(m_pGame->GetTickTimeOffset() * 512 / 33);
    // A clip that did not load has no period: its time stays at the start.
    const CM3DXAnimationSet* set = ClipSet(m_clip);
    // Wrapping at half the period matches that doubling. With a period of 10240, a counter
    // reaching 5512 wraps at 5120 to 392, and the clip is set to 784.
    const int half = set ? set->GetPeriod() / 2 : 0;
    m_playTime = half > 0 ? m_playTime % half : 0;
}

void CGSTest::Render() {
    if (!g_pGL)
        return;
    g_pGL->glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
    g_pGL->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    g_pGL->glEnable(GL_CULL_FACE);
    g_pGL->glCullFace(GL_BACK);
    g_pGL->glEnable(GL_DEPTH_TEST);
    g_pGL->glViewport(0, 0, GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);

    g_pGL->glMatrixMode(GL_MODELVIEW);
    g_pGL->glLoadIdentity();
    // Replace mode shows the texture without mixing in the current colour; it is set back to
    // modulate after the figure.
    g_pGL->glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    GL3DCamera* camera = m_pGame->GetGLCamera();
    camera->SetNearFarPlane(655, 0xA0000);
    camera->SetLookAt({0, 2848, 17920}, {0, 2848, 0});
    GlRenderer* renderer = m_pGame->GetGLRender();
    renderer->BeginRender();
    renderer->PerspectiveCorrection(true);

    if (m_pDevice && m_pPlayer) {
        CM3DXAnimationSet* set = ClipSet(m_clip);
        const bool keyFramePose = set == nullptr;
        const M3DXVector3f origin{0, 0, 0};
        const M3DXVector3f unit{1, 1, 1};
        m_pDevice->PushAndTranslate(&origin);
        // The pose gets an extra half turn over the clips. At the starting yaw of -0x8000 the sum
        // is 0, so the pose is drawn unturned while a clip is turned by half a circle.
        m_pDevice->PushAndRotateY(Turns(static_cast<int16_t>(keyFramePose ? m_yaw + 0x8000 : m_yaw)));
        m_pDevice->PushAndRotateX(Turns(m_pitch));
        m_pDevice->PushAndScale(&unit);
        CM3DTexture2* skin = m_textures.GetTextureFromName("player.gtx");
        if (keyFramePose) {
            m_pPlayer->DrawKeyFrame(skin, nullptr);
        } else {
            // The time has to be set before DrawSkin, which draws the footballer bound to these
            // clips.
            set->SetTime(m_playTime * 2);
            m_pPlayer->DrawSkin(skin, nullptr, nullptr);
        }
        // Matches the four pushes above; a changed number of pushes needs the same change here.
        m_pDevice->PopMatrix(4);
    }
    renderer->EndRender();
    // The figure draws its textures as they are; the other states' drawing modulates.
    g_pGL->glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    CFont* font = m_pGame->GetFont(4);
    CGraphics* g = font ? BeginFullScreen2D(m_pGame) : nullptr;
    if (!g)
        return;
    g->ResetClip();
    font->SetFontColor(0);
    char line[96];
    ClipLine(line, sizeof line);
    DrawLabel(font, g, line, 2, 2);
    // These positions belong to the zones in Touch; moving a label means moving its zone too.
    DrawLabel(font, g, "Prev", 9, 280);
    DrawLabel(font, g, "Next", 420, 280);
    DrawLabel(font, g, "Right", 400, 220);
    DrawLabel(font, g, "Left", 9, 220);
    DrawLabel(font, g, "Up", 200, 30);
    DrawLabel(font, g, "Down", 200, 300);
    g->EndDraw2D(true);
}

void CGSTest::Release() {
    // The clips point at the footballer's bones; unbind them before the bones go.
    m_animations.ResetMappedFrame();
    delete m_pPlayer;
    m_pPlayer = nullptr;
    delete m_pHair;
    m_pHair = nullptr;
    if (m_pVars) {
        delete m_pVars;
        m_pVars = nullptr;
    }
}
