// Loading and the draw passes of the stadium scene: sky, fog, ground, pitch markings, stadium parts,
// advert boards and goal cages.
#include "present/PlayGround.h"

#include "present/Fireworks.h"

#include "core/PlatformServices.h"
#include "engine/device/M3DDevice2.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/texture/M3DTexture2.h"
#include "engine/texture/M3DTextureManager.h"
#include "present/AnimationManager.h"
#include "present/CameraMatch.h"
#include "present/SceneLights.h"
#include "present/SceneLod.h"
#include "present/ZQCamera.h"
#include "tuning/VarsManager.h"

#include <cstdio>
#include <cstring>

namespace {

// Tuning variables read here.
constexpr int kVarStadiumFilterNear = 28, kVarStadiumFilterFar = 29, kVarLmFilterNear = 30, kVarLmFilterFar = 31;
constexpr int kVarSkyRotSpeed = 38, kVarFastMode = 39;
constexpr int kVarGroundAmbient = 59, kVarGroundFilterNear = 60, kVarGroundFilterFar = 61;
constexpr int kVarLinesActive = 64;
// kVarFogR is the first of three neighbouring variables, red, green and blue, which SetupFog reads
// as kVarFogR + i.
constexpr int kVarFogDebug = 331, kVarFogActive = 332, kVarFogR = 333;
// Each is the first of four neighbouring variables: mode, density, start and end. The near set
// therefore takes 336-339 and the other set 340-343.
constexpr int kVarFog1Mode = 336, kVarFog2Mode = 340;
constexpr int kVarStadium = 457, kVarPGLines = 460;

// Reads a tuning variable, or gives the fallback while the tuning table is not set up. The index
// is not checked, so it must be a valid place in the table.
int TuningVar(int index, int fallback) { return VarsManager::isInited() ? VarsManager::m_Vars[index].value : fallback; }

// Render-state slot the scene keeps at 0 while it draws.
constexpr auto kSceneState15 = static_cast<M3DRENDERSTATETYPE>(15);

void PlayGroundLog(const char* text) { appDebugLog("PlayGround", text); }

} // namespace

CPlayGround::CPlayGround() = default;
CPlayGround::~CPlayGround() = default;

// Gives null for a missing texture, so callers test the pointer. The mip-mapping minifying filter
// goes together with generated levels: GL treats a texture with such a filter but without its
// levels as incomplete.
std::unique_ptr<CM3DTexture2> CPlayGround::LoadTexture(const char* path, bool mipMaps) {
    auto texture = std::make_unique<CM3DTexture2>(path, false, mipMaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR, GL_LINEAR,
                                                  mipMaps ? MIPMAP_GENERATE : static_cast<MIPMAP_METHOD>(0), false);
    if (texture->IsMissing())
        return nullptr;
    return texture;
}

// Binds the given texture to the mesh, or lets the state's manager supply the textures when there
// is none. A mesh that loads without faces counts as failed. A failure is only logged and the
// loading goes on, so draw code has to cope with empty meshes.
bool CPlayGround::LoadMesh(CM3DXMesh& mesh, const char* path, CM3DTexture2* texture) {
    const int result = texture ? mesh.Load(path, m_pDevice, texture, false)
                               : mesh.Load(path, m_pDevice, m_pTextureManager, false);
    if (result == kM3DOk && mesh.m_nFaceCount > 0)
        return true;
    char line[200];
    std::snprintf(line, sizeof line, "stadium file %.96s is missing or damaged; the scene is drawn without it", path);
    PlayGroundLog(line);
    return false;
}

// Reads a part's second UV set from its companion mesh, named by putting _LM before the extension:
// stadium\stadium_07_A.mesh gives stadium\stadium_07_A_LM.mesh. The caller owns the returned
// array; null means that the part is drawn without the lightmap.
std::unique_ptr<float[]> CPlayGround::LoadLightmapUVs(const char* meshPath, const CM3DXMesh& part) {
    if (part.m_nVertexCount == 0)
        return nullptr;
    char path[96];
    const size_t length = std::strlen(meshPath);
    // Five characters (.mesh) go and eight (_LM.mesh) come, so the new name is three longer than
    // the old one and must still leave room for the terminator in 96 bytes.
    if (length < 5 || length + 3 >= sizeof path)
        return nullptr;
    std::snprintf(path, sizeof path, "%.*s_LM.mesh", static_cast<int>(length - 5), meshPath);
    CM3DXMesh companion;
    // The cast picks the overload that takes a texture manager, since a bare nullptr would fit the
    // texture overload as well. The vertex counts must be equal because the UVs are matched to the
    // part's vertices by index.
    if (companion.Load(path, m_pDevice, static_cast<CM3DTextureManager*>(nullptr), false) != kM3DOk ||
        companion.m_nVertexCount != part.m_nVertexCount) {
        char line[200];
        std::snprintf(line, sizeof line, "lightmap companion %s is missing or does not match its part; the part is drawn unlit",
                      path);
        PlayGroundLog(line);
        return nullptr;
    }
    return std::unique_ptr<float[]>(companion.GetUVBuffer());
}

// Loads everything the draw passes use. The device, the texture manager and the normalised weather
// and time of day are stored first because the loaders called below read them from the members.
void CPlayGround::Initialize(CM3DDevice2* device, CZQCamera* camera, CM3DTextureManager* textures, int stadium,
                             int weather, int dayNight) {
    m_pDevice = device;
    m_pCamera = camera;
    m_pTextureManager = textures;
    m_iStadium = stadium;
    m_eWeather = StadiumRules::NormalWeather(weather);
    m_eDayNight = StadiumRules::NormalDayNight(dayNight);

    // The grass follows from stadium and weather, unless the tuning variable holds a positive tile
    // number, which then wins.
    int tile = StadiumRules::GrassTile(stadium, m_eWeather);
    if (TuningVar(VAR_GROUND_TEX_ID, 0) > 0)
        tile = TuningVar(VAR_GROUND_TEX_ID, 0);
    SetGroundTile(tile);

    const StadiumRules::LoadPlan plan = StadiumRules::PlanFor(stadium);
    m_bNew = plan.isNew;
    char path[64];
    // Writes into the shared path buffer and returns it: letter A and number 7 give
    // stadium\stadium_07_A.mesh. The LoadLightmapUVs calls below pass the same buffer on, so each
    // must come before the next partPath call overwrites it.
    auto partPath = [&](char letter, int number) {
        std::snprintf(path, sizeof path, "stadium\\stadium_%02d_%c.mesh", number, letter);
        return path;
    };
    if (m_bNew) {
        if (LoadMesh(m_meshStadium, partPath('A', stadium), nullptr))
            m_pLightMapUV[kLmA] = LoadLightmapUVs(path, m_meshStadium);
        if (LoadMesh(m_meshGround, partPath('B', stadium), nullptr)) {
            m_pLightMapUV[kLmB] = LoadLightmapUVs(path, m_meshGround);
            SetupTiling();
        }
        CM3DXMesh& c = m_meshParts[kPartC];
        if (LoadMesh(c, partPath('C', stadium), nullptr)) {
            m_pLightMapUV[kLmC] = LoadLightmapUVs(path, c);
            // When the plan names a texture for part C, the mesh's first range is renamed and
            // bound again to it. Without a texture manager the range is left with no texture.
            if (plan.partCTexture[0] && c.m_nRangeCount > 0) {
                std::snprintf(c.m_pRanges[0].textureName, sizeof c.m_pRanges[0].textureName, "%s", plan.partCTexture);
                c.m_pRanges[0].texture =
                    m_pTextureManager ? m_pTextureManager->GetTextureFromName(plan.partCTexture) : nullptr;
            }
        }
        if (plan.partD && LoadMesh(m_meshParts[kPartD], partPath('D', stadium), nullptr))
            m_pLightMapUV[kLmD] = LoadLightmapUVs(path, m_meshParts[kPartD]);
        if (plan.partE && LoadMesh(m_meshParts[kPartE], partPath('E', stadium), nullptr))
            m_pLightMapUV[kLmE] = LoadLightmapUVs(path, m_meshParts[kPartE]);
        // Parts F, G, O and P and the crowd load no lightmap UVs. Only parts A to E are lit by the
        // lightmap.
        LoadMesh(m_meshParts[kPartF], partPath('F', stadium), nullptr);
        // Every stadium's boards are stadium 10's.
        if (plan.adverts)
            LoadMesh(m_meshAdverts, partPath('G', 10), nullptr);
        if (plan.partO)
            LoadMesh(m_meshParts[kPartO], partPath('O', stadium), nullptr);
        if (plan.partP)
            LoadMesh(m_meshParts[kPartP], partPath('P', stadium), nullptr);
        for (int slot = 0; slot < 5; ++slot)
            if (plan.crowd[slot])
                LoadMesh(m_meshAudience[slot], partPath(plan.crowd[slot], stadium), nullptr);
        BuildAudienceTriGroups();
        // Night goes before weather: a wet night takes the Night lightmap, a wet day the Cloud one
        // and a fine day the Day one. The one lightmap serves all the lit parts, each through its
        // own UVs.
        const char* word = m_eDayNight == DAYNIGHT_NIGHT ? "Night" : m_eWeather != WEATHER_FINE ? "Cloud" : "Day";
        std::snprintf(path, sizeof path, "pvr\\Stadium_%02d_LM_%s.pvr", stadium, word);
        m_pLightMap = LoadTexture(path, true);
    } else if (stadium >= 0 && stadium < kStadiumCount) {
        // The old stadiums carry their light in the mesh file itself: stadium 5 on a snowy day
        // would load stadium\Stadium_05_Dark.mesh, at night Stadium_05_Night.mesh whatever the
        // weather.
        const char* form = m_eDayNight == DAYNIGHT_NIGHT ? "_Night" : m_eWeather != WEATHER_FINE ? "_Dark" : "";
        std::snprintf(path, sizeof path, "stadium\\Stadium_%02d%s.mesh", stadium, form);
        LoadMesh(m_meshStadium, path, nullptr);
        LoadMesh(m_meshCage, "Cage.mesh", nullptr);
    }

    const char* sky = m_eDayNight == DAYNIGHT_NIGHT ? "Night" : m_eWeather != WEATHER_FINE ? "Cloud" : "Day";
    std::snprintf(path, sizeof path, "pvr\\Stadium_%s_sky.pvr", sky);
    m_pSkyTexture = LoadTexture(path, true);
    // Without its texture the sky box still loads, and draws untextured.
    LoadMesh(m_meshSkyBox, "SkyBox.mesh", m_pSkyTexture.get());

    m_pAdvTexture = LoadTexture(stadium == 3 ? "pvr\\Stadium_10G_RM.pvr"
                                : stadium == 4 ? "pvr\\Stadium_04G_BAR.pvr"
                                               : "pvr\\Adv01_noe.pvr",
                                false);
    BuildPlayGroundLine();
    // The weather is already normalised here. m_bConfettiCup is read at this moment, so it must be
    // set before Initialize to have an effect on the weather drawn.
    m_pWeatherCaster = CWeatherCaster::Create(device, camera, m_eWeather, m_bConfettiCup);
    m_advClock = {};
}

void CPlayGround::DrawPlayGround_Step2() {
    if (m_pWeatherCaster && m_pDevice && g_pGL)
        m_pWeatherCaster->DrawWeatherPartial();
    if (m_pFireworks && FireworksShown() && m_pCamera)
        m_pFireworks->Draw(m_pDevice, m_pCamera->m_eye, m_pCamera->m_lookAt);
}

// The manager is made once and kept, so a second call only prepares it again. The launch itself
// waits for the first UpdateFireworks.
void CPlayGround::InitFireworks() {
    if (!m_pFireworks)
        m_pFireworks = std::make_unique<CFireworksManager>();
    m_pFireworks->Prepare();
}

void CPlayGround::UpdateFireworks() {
    if (!m_pFireworks)
        return;
    // The rockets go up with the walk-out's first frame: a match that starts in play draws no random
    // number for them.
    if (!m_pFireworks->IsLaunched())
        m_pFireworks->Initialize();
    else
        m_pFireworks->Update();
}

// Fireworks belong to match state 15, up to and including entrance step 15. Without a camera the
// match state alone decides.
bool CPlayGround::FireworksShown() const {
    return m_iMatchState == 15 && (!m_pCamera || m_pCamera->GetEntranceStep() <= 15);
}

void CPlayGround::SetGroundTile(int tile) {
    char path[40];
    std::snprintf(path, sizeof path, "pvr\\BGTile_%d.pvr", tile);
    std::unique_ptr<CM3DTexture2> texture = LoadTexture(path, true);
    // A tile that does not load keeps the one drawn so far.
    if (texture)
        m_pGroundTexture = std::move(texture);
}

void CPlayGround::SetupTiling() {
    // The rescaled UVs the tiling ratio would give are not applied: the ground keeps its loaded UVs,
    // whatever the ratio, so there is nothing to compute per mesh.
}

// Builds the markings in two forms: the textured line mesh, and outline strips computed from point
// lists. The strips are joined into one batch that DrawPGLines draws with a single call. It
// depends on m_eWeather, which picks the snow or normal textures.
void CPlayGround::BuildPlayGroundLine() {
    // The line textures by weather; the line mesh finds them under the dry names.
    const bool snow = m_eWeather == WEATHER_SNOW;
    m_pLineTextures[0] = LoadTexture(snow ? "Lign_SN.gtx" : "Lign_NM.gtx", false);
    m_pLineTextures[1] = LoadTexture(snow ? "Lign_DOT_SN.gtx" : "Lign_DOT_NM.gtx", false);
    CM3DTextureManager lines;
    if (m_pLineTextures[0])
        m_pLineTextures[0]->SetName("Lign_NM.gtx");
    if (m_pLineTextures[1])
        m_pLineTextures[1]->SetName("Lign_DOT_NM.gtx");
    for (auto& texture : m_pLineTextures)
        if (texture)
            lines.Attach(texture.get());
    LoadMesh(m_meshPGLines, "stadium\\PGLines.mesh", nullptr);
    // The mesh bound nothing through the state's manager: bind the lines' own textures by name.
    for (int r = 0; r < m_meshPGLines.m_nRangeCount; ++r)
        m_meshPGLines.m_pRanges[r].texture = lines.GetTextureFromName(m_meshPGLines.m_pRanges[r].textureName);
    // The textures belong to m_pLineTextures, while the manager is a local that ends with this
    // function. They are detached so that it no longer holds them when it goes.
    for (auto& texture : m_pLineTextures)
        if (texture)
            lines.Detach(texture.get());

    int points[StadiumRules::kMaxOutlinePoints][2];
    float vertices[StadiumRules::kMaxOutlinePoints][3];
    for (int list = 0; list < StadiumRules::kOutlineLists; ++list) {
        const int n = StadiumRules::OutlinePoints(list, points);
        // The points are in display units, 4096 to a renderer unit: a goal line at x = 8448
        // becomes 2.0625. All points lie at height 0.
        for (int i = 0; i < n; ++i) {
            vertices[i][0] = static_cast<float>(points[i][0]) / 4096.0f;
            vertices[i][1] = 0;
            vertices[i][2] = static_cast<float>(points[i][1]) / 4096.0f;
        }
        // A strip of n points has n - 1 segments, which is the count passed here. Without a device
        // nothing is built, and DrawPGLines skips a batch that has no indices.
        if (m_pDevice)
            m_pDevice->BuildPrimitive(&m_dlPitchLines[list], M3DPT_LINESTRIP, 0, n - 1, M3DXVertex_XYZ, vertices);
    }
    if (m_pDevice)
        m_pDevice->BatchPrimitive(m_dlPitchLines, StadiumRules::kOutlineLists, &m_dlPitchLinesBatch);
    BuildCoachLine();
}

// Counts the meshes that have faces, the same test LoadMesh uses for success, so a failed or never
// requested mesh adds nothing.
int CPlayGround::LoadedMeshCount() const {
    int count = 0;
    auto add = [&count](const CM3DXMesh& mesh) { count += mesh.m_nFaceCount > 0 ? 1 : 0; };
    add(m_meshStadium);
    add(m_meshGround);
    for (const CM3DXMesh& mesh : m_meshParts)
        add(mesh);
    for (const CM3DXMesh& mesh : m_meshAudience)
        add(mesh);
    add(m_meshAdverts);
    add(m_meshSkyBox);
    add(m_meshPGLines);
    add(m_meshCage);
    return count;
}

// The height is in display units. The answer sets the blending order of roof and glow in
// DrawStadium and the adverts' filter; without a camera it is false.
bool CPlayGround::camIsAboveRoof() const { return m_pCamera && m_pCamera->m_eye.y > 10000; }

// The roof is left out in play mode 8 and in camera mode 1, except in match state 5, which shows
// it whatever the camera does. DrawPlayGround uses the same answer for the sky, so the two appear
// and vanish together.
bool CPlayGround::NeedToDrawRoof() const {
    if (!m_pCamera)
        return true;
    const ICameraMatch* match = m_pCamera->GetMatch();
    if (match && match->GetMatchState() == 5)
        return true;
    return m_pCamera->GetCameraPlayMode() != 8 && m_pCamera->GetCameraMode() != 1;
}

int CPlayGround::SceneryFilter(int glFilter) const {
    return StadiumRules::SceneryMinFilter(glFilter, m_iMatchState == SceneLod::kEntranceState);
}

// The same camera rule as NeedToDrawRoof but without its exception for match state 5: there the
// roof can be drawn while the spots are not.
bool CPlayGround::NeedToDrawSpots() const {
    return !m_pCamera || (m_pCamera->GetCameraPlayMode() != 8 && m_pCamera->GetCameraMode() != 1);
}

// Sets the frame's fog from camera mode, weather and time of day; m_nFogCameraMode replaces the
// camera's mode when it is 0 or more. m_bFogOn records whether fog ended up enabled, and later
// passes that switch fog off for a while use it to restore the state.
void CPlayGround::SetupFog() {
    const int mode = m_nFogCameraMode >= 0 ? m_nFogCameraMode : m_pCamera ? m_pCamera->GetCameraMode() : 0;
    StadiumRules::Fog fog = StadiumRules::FogFor(mode, m_eWeather, m_eDayNight);
    m_eLastFog = fog.set;
    m_bFogOn = false;
    if (fog.set == StadiumRules::FogSet::Off) {
        g_pGL->glDisable(GL_FOG);
        return;
    }
    const bool debug = TuningVar(kVarFogDebug, 0) != 0;
    bool on = true;
    if (debug && TuningVar(kVarFogActive, 0) == 0) {
        on = false;
        m_eLastFog = StadiumRules::FogSet::Off;
    }
    GLenum glMode = GL_EXP2;
    // In debug mode the tuning table replaces the whole rule. Density, start and end are stored in
    // hundredths, so 25 means 0.25.
    if (debug) {
        const int base = fog.set == StadiumRules::FogSet::Near ? kVarFog1Mode : kVarFog2Mode;
        const int m = TuningVar(base, 2);
        glMode = m == 0 ? GL_LINEAR : m == 1 ? GL_EXP : GL_EXP2;
        fog.density = static_cast<float>(TuningVar(base + 1, 0)) / 100.0f;
        fog.start = static_cast<float>(TuningVar(base + 2, 0)) / 100.0f;
        fog.end = static_cast<float>(TuningVar(base + 3, 0)) / 100.0f;
        // Turns 0-255 into 16.16 fixed point: 255 * 256 is 65280, or 0xFF00, just under 1.0. The
        // alpha below uses the same value.
        for (int i = 0; i < 3; ++i)
            fog.colour[i] = TuningVar(kVarFogR + i, 255) * 256;
        fog.colour[3] = 0xFF00;
    }
    // An exponential fog of density 0 (the night's near set) leaves every colour as it is: the pixels are
    // spared its per-pixel exponential, which on a software rasteriser costs a share of the ground's fill.
    if (glMode != GL_LINEAR && fog.density == 0.0f)
        on = false;
    if (on) {
        g_pGL->glEnable(GL_FOG);
        g_pGL->glHint(GL_FOG_HINT, GL_NICEST);
    } else {
        g_pGL->glDisable(GL_FOG);
    }
    // The parameters are sent even with fog disabled; the enable switch alone decides whether they
    // show. The mode is an enum, which GL takes through the fixed-point call unscaled.
    m_bFogOn = on;
    g_pGL->glFogx(GL_FOG_MODE, static_cast<GLfixed>(glMode));
    g_pGL->glFogf(GL_FOG_DENSITY, fog.density);
    g_pGL->glFogf(GL_FOG_START, fog.start);
    g_pGL->glFogf(GL_FOG_END, fog.end);
    g_pGL->glFogxv(GL_FOG_COLOR, fog.colour);
}

// Draws sky, ground, markings and stands in that order. The markings ignore depth, so they must
// follow the ground and come before anything that stands on it.
void CPlayGround::DrawPlayGround(bool) {
    if (!m_pDevice || !g_pGL)
        return;
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 2);
    m_pDevice->SetRenderState(kSceneState15, 0);
    g_pGL->glDisable(GL_BLEND);
    g_pGL->glDisable(GL_LIGHTING);
    m_pDevice->SetRenderState(M3DRS_ZENABLE, 0);
    g_pGL->glColor4f(1, 1, 1, 1);
    // Stadium 16 fogs its sky too.
    if (m_iStadium == 16)
        SetupFog();
    const bool fast = TuningVar(kVarFastMode, 0) != 0;
    const bool stands = (m_drawnParts & kPartStands) != 0;
    m_bSkyPending = false;
    if (!fast && stands) {
        // The sky turns only on frames that draw the stands outside fast mode; otherwise its angle
        // stays where it was.
        m_iSkyAngle = StadiumRules::StepSky(m_iSkyAngle, TuningVar(kVarSkyRotSpeed, 250), m_iFrameMs, m_bReplay);
        if (NeedToDrawRoof() && m_meshSkyBox.m_nFaceCount > 0) {
            // The new stadiums draw their sky once the ground and the solid stands are down, where depth
            // rejects its hidden pixels before they are textured; the old ones' single mesh blends over it.
            m_bSkyFogged = g_pGL->KnownEnabled(GL_FOG);
            if (m_bNew && TuningVar(kVarStadium, 1) != 0)
                m_bSkyPending = true;
            else
                DrawSkyBox();
        }
    }
    if (m_iStadium != 16)
        SetupFog();

    m_pDevice->SetRenderState(M3DRS_ZENABLE, 1);
    // Ten display units below the pitch, so the markings lie on top of it.
    const M3DXVector3 below{0, -10, 0};
    m_pDevice->PushAndTranslate(&below);
    if (m_bNew && (m_drawnParts & kPartGround))
        DrawGroundWithLightMap();
    m_pDevice->PopMatrix(1);
    if (m_drawnParts & kPartGround)
        DrawPGLines();
    g_pGL->glDisable(GL_LIGHTING);
    if (!fast && stands) {
        if (m_bNew)
            DrawStadium();
        else
            DrawStadiumOld();
    }
    // DrawSkyBehind clears m_bSkyPending when it draws, so a sky that DrawStadium has already put
    // down is not drawn twice.
    DrawSkyBehind();
}

// The angle is held in 1/65536 of a turn, so 16384 gives a quarter turn. Depth, fog and blending
// are left to the caller, as the sky is drawn either first or behind the finished stands.
void CPlayGround::DrawSkyBox() {
    m_pDevice->PushAndRotateY(static_cast<float>(m_iSkyAngle) / 65536.0f);
    m_meshSkyBox.DrawDisplayListWithTexture(m_pSkyTexture.get(), nullptr, false);
    m_pDevice->PopMatrix(1);
}

void CPlayGround::DrawSkyBehind() {
    if (!m_bSkyPending)
        return;
    m_bSkyPending = false;
    // Drawn as if first: on the far plane, passing only where nothing was drawn, writing no depth, fogged
    // as the frame began (stadium 16's fog is already set), over the state the stands left: back faces
    // culled, no blending, white.
    if (m_bSkyFogged)
        g_pGL->glEnable(GL_FOG);
    else
        g_pGL->glDisable(GL_FOG);
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 2);
    m_pDevice->SetRenderState(M3DRS_ZENABLE, 1);
    g_pGL->glDepthFunc(GL_LEQUAL);
    g_pGL->glDepthMask(GL_FALSE);
    // Squeezes every sky pixel to depth 1, the far plane. With GL_LEQUAL it passes only where the
    // depth buffer still holds 1. The full range must come back afterwards, or everything drawn
    // later would land on the far plane too.
    g_pGL->glDepthRangef(1, 1);
    g_pGL->glColor4f(1, 1, 1, 1);
    DrawSkyBox();
    g_pGL->glDepthRangef(0, 1);
    g_pGL->glDepthMask(GL_TRUE);
    g_pGL->glDisable(GL_BLEND);
    g_pGL->glEnable(GL_TEXTURE_2D);
    // Goes back to the fog SetupFog chose, since the sky may have been drawn under a different
    // setting.
    if (m_bFogOn)
        g_pGL->glEnable(GL_FOG);
    else
        g_pGL->glDisable(GL_FOG);
}

void CPlayGround::DrawGroundWithLightMap() {
    if (m_meshGround.m_nFaceCount == 0)
        return;
    g_pGL->glActiveTexture(GL_TEXTURE0);
    g_pGL->glEnable(GL_TEXTURE_2D);
    const int minFilter = SceneryFilter(getFiltering_GL_ID(TuningVar(kVarGroundFilterFar, 4)));
    const int magFilter = getFiltering_GL_ID(TuningVar(kVarGroundFilterNear, 0));
    const int ambient = TuningVar(kVarGroundAmbient, 255);
    const float a = static_cast<float>(ambient) / 255.0f;
    g_pGL->glColor4f(a, a, a, 1);
    // At full ambient the colour is white and modulating the grass by it changes no texel: the grass
    // stage replaces instead, which spares each ground pixel (most of a play frame) the colour's
    // interpolation and product on a software rasteriser. The picture is the same to the bit.
    const bool replace = ambient == 255;
    if (replace)
        g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Cancels the ten units DrawPlayGround moved down, so the grass itself is drawn at height 0.
    // The markings still cover it because DrawPGLines turns the depth test off.
    const M3DXVector3 up{0, 10, 0};
    m_pDevice->PushAndTranslate(&up);
    const float* uv = m_pLightMapUV[kLmB].get();
    // The lightmap is sampled without mip-maps: llvmpipe's trilinear second unit over the whole pitch
    // costs more than the frame can spare, and the lightmap is seldom minified.
    m_meshGround.DrawDisplayListWithLightMap(uv ? m_pLightMap.get() : nullptr, uv, m_pGroundTexture.get(), magFilter,
                                             minFilter, GL_LINEAR, GL_LINEAR);
    // The texture environment belongs to the active unit, so unit 0 is selected again before its
    // mode goes back to modulate. Left on replace, later textured draws would ignore their colour.
    if (replace) {
        g_pGL->glActiveTexture(GL_TEXTURE0);
        g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    m_pDevice->PopMatrix(1);
    g_pGL->glColor4f(1, 1, 1, 1);
}

// Paints the markings over the grass with the depth test off, so they cannot flicker against it at
// the same height. State is put back at the end: white, no blending, textures and depth on.
void CPlayGround::DrawPGLines() {
    if (TuningVar(kVarLinesActive, 1) == 0 || TuningVar(kVarPGLines, 1) == 0)
        return;
    const bool snow = m_eWeather == WEATHER_SNOW;
    m_pDevice->SetRenderState(M3DRS_ZENABLE, 0);
    g_pGL->glDisableClientState(GL_COLOR_ARRAY);
    g_pGL->glEnable(GL_BLEND);
    g_pGL->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (snow)
        g_pGL->glColor4f(1, 1, 1, 0.75f);
    else
        g_pGL->glColor4f(201 / 255.0f, 240 / 255.0f, 201 / 255.0f, 0.75f);
    // The line textures carry no alpha: the strips go down solid in the line colour.
    m_meshPGLines.DrawDisplayListWithTexture(nullptr, nullptr, false);
    g_pGL->glEnable(GL_BLEND);
    // The outlines have positions only, so texturing is off and the current colour paints them. On
    // grass they are fainter than the strips, 114/255 or about 0.45 against 0.75; on snow both use
    // 0.75.
    g_pGL->glDisable(GL_TEXTURE_2D);
    if (snow)
        g_pGL->glColor4f(1, 1, 1, 0.75f);
    else
        g_pGL->glColor4f(201 / 255.0f, 240 / 255.0f, 201 / 255.0f, 114 / 255.0f);
    if (m_dlPitchLinesBatch.m_nIndexCount > 0) {
        m_pDevice->SetGLPointer(M3DXVertex_XYZ, m_dlPitchLinesBatch.m_pVertices.get());
        g_pGL->glDrawElements(static_cast<GLenum>(m_dlPitchLinesBatch.m_nMode), m_dlPitchLinesBatch.m_nIndexCount,
                              GL_UNSIGNED_SHORT, m_dlPitchLinesBatch.m_pIndices.get());
    }
    RenderCoachLine();
    g_pGL->glColor4f(1, 1, 1, 1);
    g_pGL->glDisable(GL_BLEND);
    g_pGL->glEnable(GL_TEXTURE_2D);
    m_pDevice->SetRenderState(M3DRS_ZENABLE, 1);
}

// Without lightmap UVs the lightmap is withheld as well, so the part is drawn with its own
// textures only.
void CPlayGround::DrawLit(CM3DXMesh& mesh, LightmapSlot slot) {
    const float* uv = m_pLightMapUV[slot].get();
    mesh.DrawDisplayListWithLightMap(uv ? m_pLightMap.get() : nullptr, uv, nullptr, GL_LINEAR,
                                     SceneryFilter(GL_LINEAR_MIPMAP_LINEAR), GL_LINEAR, GL_LINEAR);
}

// Draws solid parts first, then the waiting sky, then the blended parts. Anything see-through
// moved ahead of DrawSkyBehind would blend with an empty background instead of the sky.
void CPlayGround::DrawStadium() {
    if (TuningVar(kVarStadium, 1) == 0)
        return;
    const int s = m_iStadium;
    DrawAudience();
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 2);
    // With GL_LESS, a stand pixel at exactly the depth of something already drawn, such as the
    // crowd, does not replace it. The usual GL_LEQUAL returns right after this mesh.
    g_pGL->glDepthFunc(GL_LESS);
    const float* uvA = m_pLightMapUV[kLmA].get();
    m_meshStadium.DrawDisplayListWithLightMap(uvA ? m_pLightMap.get() : nullptr, uvA, nullptr,
                                              getFiltering_GL_ID(TuningVar(kVarStadiumFilterNear, 1)),
                                              SceneryFilter(getFiltering_GL_ID(TuningVar(kVarStadiumFilterFar, 5))),
                                              getFiltering_GL_ID(TuningVar(kVarLmFilterNear, 1)),
                                              getFiltering_GL_ID(TuningVar(kVarLmFilterFar, 1)));
    g_pGL->glDepthFunc(GL_LEQUAL);
    if (gStadiumHasMesh_G(s))
        DrawLit(m_meshParts[kPartC], kLmC);
    // The solid parts are down: the see-through ones that follow blend over the sky.
    DrawSkyBehind();
    // Stadium 16 has its own sequence and leaves early. Part F is drawn without a depth test, so
    // it covers whatever is behind or before it, and the alpha test drops its pixels with alpha
    // 0.5 or less.
    if (s == 16) {
        g_pGL->glEnable(GL_BLEND);
        DrawLit(m_meshParts[kPartE], kLmE);
        DrawLit(m_meshParts[kPartD], kLmD);
        m_pDevice->SetRenderState(M3DRS_ZENABLE, 0);
        g_pGL->glEnable(GL_ALPHA_TEST);
        g_pGL->glAlphaFunc(GL_GREATER, 0.5f);
        m_meshParts[kPartF].DrawDisplayList(0);
        g_pGL->glDisable(GL_ALPHA_TEST);
        m_pDevice->SetRenderState(M3DRS_ZENABLE, 1);
        m_meshParts[kPartC].DrawDisplayList(0);
        g_pGL->glDisable(GL_BLEND);
        m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
        return;
    }
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
    bool blending = false;
    if (NeedToDrawRoof()) {
        g_pGL->glEnable(GL_BLEND);
        blending = true;
        auto solid = [&] {
            if (gStadiumHasMesh_D(s))
                DrawLit(m_meshParts[kPartD], kLmD);
            if (gStadiumHasMesh_E(s))
                DrawLit(m_meshParts[kPartE], kLmE);
        };
        // Adds light to the picture at night or in any weather but fine. It writes no depth, so it
        // cannot hide what is drawn after it, and it restores the normal blend function for the
        // parts that may follow.
        auto glow = [&] {
            if (m_eDayNight != DAYNIGHT_NIGHT && m_eWeather == WEATHER_FINE)
                return;
            g_pGL->glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            g_pGL->glDepthMask(GL_FALSE);
            m_meshParts[kPartF].DrawDisplayList(0);
            g_pGL->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            g_pGL->glDepthMask(GL_TRUE);
        };
        // Blending depends on order: from above the roof, the roof parts are blended over the
        // glow; from below, the glow is added on top of them.
        if (camIsAboveRoof()) {
            glow();
            solid();
        } else {
            solid();
            glow();
        }
    }
    if ((gStadiumHasMesh_O(s) || gStadiumHasMesh_P(s)) && NeedToDrawSpots()) {
        g_pGL->glEnable(GL_BLEND);
        blending = true;
        g_pGL->glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        // These parts are added to the picture, so fog would add its own colour wherever they
        // cover. It is switched off for them and turned on again only if SetupFog had it on.
        const bool fog = m_bFogOn;
        if (fog)
            g_pGL->glDisable(GL_FOG);
        g_pGL->glDepthMask(GL_FALSE);
        if (gStadiumHasMesh_O(s))
            m_meshParts[kPartO].DrawDisplayList(0);
        if (gStadiumHasMesh_P(s))
            m_meshParts[kPartP].DrawDisplayList(0);
        g_pGL->glDepthMask(GL_TRUE);
        if (fog)
            g_pGL->glEnable(GL_FOG);
    }
    if (blending) {
        g_pGL->glDisable(GL_BLEND);
        g_pGL->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
}

// An old stadium is a single mesh with its light already in it, so it needs no lightmap or part
// order. It is modelled facing the other way and gets half a turn (0.5).
void CPlayGround::DrawStadiumOld() {
    if (TuningVar(kVarStadium, 1) == 0)
        return;
    m_pDevice->PushAndRotateY(0.5f);
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
    m_meshStadium.DrawDisplayList(0);
    m_pDevice->PopMatrix(1);
}

// Draws the adverts of the new stadiums or the goal cages of the old ones, then the giant screen.
// The adverts scroll by moving the texture matrix, not the mesh, and their clock advances even
// when the boards failed to load.
void CPlayGround::DrawPlayGround_Step3(bool) {
    if (!m_pDevice || !g_pGL)
        return;
    const bool fast = TuningVar(kVarFastMode, 0) != 0;
    if (m_bNew && !fast) {
        StadiumRules::StepAdverts(m_advClock, m_iFrameMs);
        if (m_meshAdverts.m_nFaceCount > 0 && m_pAdvTexture) {
            // The filter set next applies to whichever texture is bound, so the adverts' texture
            // has to be bound first.
            g_pGL->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_pAdvTexture->GetGLTexture()));
            g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                                   camIsAboveRoof() ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
            g_pGL->glMatrixMode(GL_TEXTURE);
            g_pGL->glPushMatrix();
            g_pGL->glTranslatef(0, m_advClock.offsetV, 0);
            m_meshAdverts.DrawDisplayListWithTexture(m_pAdvTexture.get(), nullptr, false);
            // glPopMatrix acts on the current stack, so the texture stack is selected again after
            // the mesh draw. Popping another one would leave the scroll offset on later textures.
            g_pGL->glMatrixMode(GL_TEXTURE);
            g_pGL->glPopMatrix();
            g_pGL->glMatrixMode(GL_MODELVIEW);
        }
    }
    if (!m_bNew && m_meshCage.m_nFaceCount > 0) {
        m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
        g_pGL->glColor4f(1, 1, 1, 1);
        // The goal lines lie at x = +-2.0625 renderer units; the cage is drawn a little larger.
        const float scale = 1.098f;
        // 2.066162109375 * 4096 is 8463, which puts each cage 15 display units beyond its goal
        // line at 8448. The left one also gets half a turn, since both ends share one mesh.
        const M3DXVector3f left{-2.066162109375f, 0, 0}, right{2.066162109375f, 0, 0}, size{scale, scale, scale};
        m_pDevice->PushAndTranslate(&left);
        m_pDevice->PushAndScale(&size);
        m_pDevice->PushAndRotateY(0.5f);
        m_meshCage.DrawDisplayList(0);
        // The count must match the pushes: three for the left cage with its rotation, two for the
        // right one.
        m_pDevice->PopMatrix(3);
        m_pDevice->PushAndTranslate(&right);
        m_pDevice->PushAndScale(&size);
        m_meshCage.DrawDisplayList(0);
        m_pDevice->PopMatrix(2);
        m_pDevice->SetRenderState(M3DRS_CULLMODE, 2);
    }
    DrawGiantScreen();
}
