// Loading and the first draw pass of the stadium scene.
#include "present/PlayGround.h"

#include "tuning/VarsManager.h"
#include "engine/device/M3DDevice2.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/texture/M3DTexture2.h"

#include <cstdio>

namespace {

// Grass tile numbers by stadium, for fine, rainy and snowy weather.
constexpr int kGrassTiles[CPlayGround::kStadiumCount][3] = {
    {5, 6, 21},   {13, 14, 21}, {11, 12, 21}, {7, 8, 21},  {9, 10, 21},  {11, 12, 20},
    {11, 12, 20}, {7, 8, 21},   {13, 14, 21}, {13, 14, 21}, {11, 12, 21}, {3, 4, 21},
    {13, 14, 21}, {15, 16, 21}, {1, 4, 21},   {3, 4, 21},  {5, 6, 21},
};

constexpr char kPartLetters[CPlayGround::kPartCount] = {'A', 'C', 'D', 'E', 'F'};

// Render-state slot the scene keeps at 0 while it draws.
constexpr auto kSceneState15 = static_cast<M3DRENDERSTATETYPE>(15);

} // namespace

CPlayGround::~CPlayGround() {
    delete m_pGroundTexture;
    delete m_pSkyTexture;
}

int CPlayGround::GrassTile(int stadium, int weather) {
    if (stadium < 0 || stadium >= kStadiumCount)
        stadium = 0;
    if (weather < WEATHER_FINE || weather > WEATHER_SNOW)
        weather = WEATHER_FINE;
    return kGrassTiles[stadium][weather];
}

CM3DTexture2* CPlayGround::LoadTexture(const char* path) {
    auto* texture = new CM3DTexture2(path, false, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, MIPMAP_GENERATE, false);
    if (texture->IsMissing()) {
        delete texture;
        return nullptr;
    }
    return texture;
}

bool CPlayGround::LoadMesh(CM3DXMesh& mesh, const char* path, CM3DTexture2* texture) {
    const int result = texture ? mesh.Load(path, m_pDevice, texture, false)
                               : mesh.Load(path, m_pDevice, m_pTextureManager, false);
    return result == kM3DOk && mesh.m_nFaceCount > 0;
}

void CPlayGround::Initialize(CM3DDevice2* device, CZQCamera*, CM3DTextureManager* textures, int stadium,
                             int weather, int dayNight) {
    m_pDevice = device;
    m_pTextureManager = textures;
    m_iStadium = stadium;
    m_eWeather = weather == 3 ? WEATHER_SNOW : weather;
    m_eDayNight = dayNight > 1 ? DAYNIGHT_NIGHT : dayNight;

    // The ground texture variable, when set, overrides the stadium's own tile.
    int tile = GrassTile(stadium, m_eWeather);
    if (VarsManager::m_pVarMngr && VarsManager::m_Vars[VAR_GROUND_TEX_ID].value > 0)
        tile = VarsManager::m_Vars[VAR_GROUND_TEX_ID].value;
    char path[64];
    snprintf(path, sizeof path, "pvr\\BGTile_%d.pvr", tile);
    delete m_pGroundTexture;
    m_pGroundTexture = LoadTexture(path);

    snprintf(path, sizeof path, "stadium\\stadium_%02d_B.mesh", stadium);
    m_bGround = LoadMesh(m_meshGround, path, nullptr);
    for (int i = 0; i < kPartCount; ++i) {
        snprintf(path, sizeof path, "stadium\\stadium_%02d_%c.mesh", stadium, kPartLetters[i]);
        m_bParts[i] = LoadMesh(m_meshParts[i], path, nullptr);
    }

    const char* sky = m_eDayNight == DAYNIGHT_NIGHT ? "Night" : m_eWeather != WEATHER_FINE ? "Cloud" : "Day";
    snprintf(path, sizeof path, "pvr\\Stadium_%s_sky.pvr", sky);
    delete m_pSkyTexture;
    m_pSkyTexture = LoadTexture(path);
    m_bSkyBox = m_pSkyTexture && LoadMesh(m_meshSkyBox, "SkyBox.mesh", m_pSkyTexture);
}

int CPlayGround::LoadedMeshCount() const {
    int count = (m_bGround ? 1 : 0) + (m_bSkyBox ? 1 : 0);
    for (bool part : m_bParts)
        count += part ? 1 : 0;
    return count;
}

void CPlayGround::DrawPlayGround(bool) {
    if (!m_pDevice || !g_pGL)
        return;
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 2);
    m_pDevice->SetRenderState(kSceneState15, 0);
    g_pGL->glDisable(GL_BLEND);
    g_pGL->glDisable(GL_LIGHTING);
    m_pDevice->SetRenderState(M3DRS_ZENABLE, 0);
    g_pGL->glColor4f(1, 1, 1, 1);
    if (m_bSkyBox)
        m_meshSkyBox.DrawDisplayListWithTexture(m_pSkyTexture, nullptr, false);

    m_pDevice->SetRenderState(M3DRS_ZENABLE, 1);
    if (m_bGround) {
        // Ten display units below the pitch, so the markings lie on top of it.
        const M3DXVector3 below{0, -10, 0};
        m_pDevice->PushAndTranslate(&below);
        m_meshGround.DrawDisplayListWithTexture(m_pGroundTexture, nullptr, false);
        m_pDevice->PopMatrix(1);
    }
    for (int i = 0; i < kPartCount; ++i)
        if (m_bParts[i])
            m_meshParts[i].DrawDisplayList(0);
}
