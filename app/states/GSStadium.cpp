// The stadium preview's loading and its fixed camera.
#include "app/states/GSStadium.h"

#include "app/Game.h"
#include "core/MemoryStream.h"
#include "engine/camera/GL3DCamera.h"
#include "engine/camera/GlRenderer.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/image/IndexedImage.h"
#include "engine/math/FixedPoint.h"
#include "engine/sprite/Sprite.h"
#include "present/ZQCamera.h"

// Loads a small stadium scene and draws it every frame through the game's own match camera, which
// is borrowed here and not deleted. The playground is handed that camera and the address of the
// state's texture manager. Render writes the fixed orbit into the match camera, has OrbitEye turn
// it into an eye point, copies eye and target to the GL camera and then draws.
CGSStadium::CGSStadium(CGame* game) : CGameState(game), m_pCamera(game->GetZQCamera()) {}

CGSStadium::~CGSStadium() {
    delete m_pSelectSprite;
    delete m_pBackground;
}

bool CGSStadium::InitiaTexture() {
    for (const char* name : {"STADIUM\\Stadium_01A.gtx", "STADIUM\\Stadium_01B.gtx", "PShadow0.gtx", "PShadow1.gtx"})
        m_textures.AddTextureToManager(name);
    m_textures.LoadTextureManager();
    // Deleting first lets this step run again without leaking the earlier sprite; the background
    // below is replaced the same way.
    delete m_pSelectSprite;
    m_pSelectSprite = new ASprite("menu_select", 1, 1, false);
    m_pSelectSprite->SetCurrentAnimation(0, 4, true);
    delete m_pBackground;
    CMemoryStream stream("menu_bg.gtx");
    m_pBackground = new CIndexedImage(stream, "menu_bg.gtx");
    stream.Close();
    return true;
}

bool CGSStadium::InitiaMeshData() {
    m_playGround.Initialize(m_pGame->GetM3DDevice2(), m_pCamera, &m_textures, kStadium, WEATHER_FINE, DAYNIGHT_DAY);
    return true;
}

M3DXVector3 CGSStadium::OrbitEye(const CZQCamera& camera) {
    // Sine and cosine are scaled by 4096, hence the divisions. Distance 6000 at elevation 2000
    // (about 11 degrees) gives a ground radius near 5890 and a height near 1143; at azimuth 0 the
    // whole radius lies along z.
    const int ground = camera.m_orbitDistance * FX_CosIdx(camera.m_orbitElevation) / 4096;
    const M3DXVector3 offset{ground * FX_SinIdx(camera.m_orbitAzimuth) / 4096,
                             camera.m_orbitDistance * FX_SinIdx(camera.m_orbitElevation) / 4096,
                             ground * FX_CosIdx(camera.m_orbitAzimuth) / 4096};
    return {camera.m_lookAt.x + offset.x, camera.m_lookAt.y + offset.y, camera.m_lookAt.z + offset.z};
}

void CGSStadium::Render() {
    if (!m_pCamera || !g_pGL)
        return;
    // These fields must be set before OrbitEye reads them.
    m_pCamera->m_orbitDistance = kDistance;
    m_pCamera->m_orbitElevation = kElevation;
    m_pCamera->m_lookAt = M3DXVector3{0, 0, 0};
    m_pCamera->m_eye = OrbitEye(*m_pCamera);

    g_pGL->glMatrixMode(GL_MODELVIEW);
    g_pGL->glLoadIdentity();
    GL3DCamera* camera = m_pGame->GetGLCamera();
    camera->SetNearFarPlane(0x8000, 0x640000);
    const M3DXVector3 eye = m_pCamera->GetEyePos();
    const M3DXVector3 target = m_pCamera->GetLookAtPos();
    camera->SetLookAt({eye.x, eye.y, eye.z}, {target.x, target.y, target.z});

    GlRenderer* renderer = m_pGame->GetGLRender();
    renderer->BeginRender();
    renderer->PerspectiveCorrection(false);
    g_pGL->glClearColorx(0, 0, 0x10000, 0);
    g_pGL->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    g_pGL->glDisable(GL_CULL_FACE);
    // Without the depth test later draws cover earlier ones, so the drawing order inside
    // DrawPlayGround decides what is seen.
    g_pGL->glDisable(GL_DEPTH_TEST);
    g_pGL->glDisable(GL_BLEND);
    g_pGL->glDisable(GL_ALPHA_TEST);
    m_playGround.DrawPlayGround(false);
    renderer->EndRender();
    renderer->SwapBuffers();
}
