// A kick-off frame of a normal match drawn by the whole game on the real OpenGL ES 1.1 context: the
// bodies, the one shadow batch by day and night, the ball, kits, lights and filters, the ground's
// ambient colour, the officials' one-shot facing, a thrower's held ball, the frame's gates, and a drawn
// frame that allocates nothing.
#include "tests/support/BuildPaths.h"
#include "app/Game.h"
#include "app/Global.h"
#include "app/Profile.h"
#include "app/input/TouchScreen.h"
#include "app/input/Touchpad.h"
#include "app/states/GSMatchPlaying.h"
#include "audio/SoundManager.h"
#include "core/MemoryStream.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "engine/camera/GL3DCamera.h"
#include "engine/camera/PictureProjection.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/device/M3DDevice2.h"
#include "engine/model/M3DXMesh.h"
#include "engine/model/M3DXSkinMesh.h"
#include "engine/draw2d/Graphics.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/M3DTexture2.h"
#include "data/DataBaseRecords.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/KeyFrameInfo.h"
#include "match/NewMatchInfo.h"
#include "match/Player.h"
#include "match/officials/Referee.h"
#include "match/TeamManager.h"
#include "match/placements/ScenePlacements.h"
#include "data/Tournament.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "menus/MenuFactory.h"
#include "present/AnimationManager.h"
#include "present/CameraMatch.h"
#include "present/CoachAnimManager.h"
#include "present/Fireworks.h"
#include "present/PlayGround.h"
#include "present/SceneLights.h"
#include "present/ZQCamera.h"
#include "present/KineticGoal.h"
#include "present/KitComposer.h"
#include "present/PitchSideRules.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/GameSurface.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PackEdit.h"
#include "tests/behaviour/ScriptedKeys.h"
#include "tuning/VarIds.h"
#include "tuning/VarsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern bool g_from_and_interrupt;

namespace {

// The plain context, recording each glDrawElements with the colour then current.
class DrawRecordingContext final : public OpenGLES::OpenGLES1::OpenGLES11Context {
public:
    struct Draw {
        int count;
        float alpha;
    };
    void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) override {
        if (recording)
            draws.push_back({count, alpha});
        OpenGLES11Context::glDrawElements(mode, count, type, indices);
    }
    void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override {
        alpha = a;
        OpenGLES11Context::glColor4f(r, g, b, a);
    }
    void glColor4x(GLfixed r, GLfixed g, GLfixed b, GLfixed a) override {
        alpha = static_cast<float>(a) / 65536.0f;
        OpenGLES11Context::glColor4x(r, g, b, a);
    }
    // With modulateAlways set, a texture stage asked to replace modulates by the colour instead: the
    // pictures drawn as if no stage ever took the replacing short cut.
    void glTexEnvi(GLenum target, GLenum pname, GLint param) override {
        if (modulateAlways && pname == GL_TEXTURE_ENV_MODE && param == GL_REPLACE)
            param = GL_MODULATE;
        OpenGLES11Context::glTexEnvi(target, pname, param);
    }
    void glTexEnvx(GLenum target, GLenum pname, GLfixed param) override {
        if (modulateAlways && pname == GL_TEXTURE_ENV_MODE && param == GL_REPLACE)
            param = GL_MODULATE;
        OpenGLES11Context::glTexEnvx(target, pname, param);
    }
    // With noCulling set, the scene's culling is never switched on: every face is drawn.
    void glEnable(GLenum cap) override {
        if (cap == GL_CULL_FACE && noCulling)
            OpenGLES11Context::glDisable(cap);
        else
            OpenGLES11Context::glEnable(cap);
    }
    bool recording = false;
    bool noCulling = false;
    bool modulateAlways = false;
    float alpha = 1;
    std::vector<Draw> draws;
};

// Display-unit positions of a compact kick-off: side 0 on the left half, side 1 on the right.
M3DXVector3 KickOffPlace(int side, int slot) {
    const int row = slot % 4, col = slot / 4;
    const int x = (side == 0 ? -1 : 1) * (250 + 380 * col);
    return M3DXVector3(x, 0, -600 + 400 * row);
}

class SceneFrame : public GameSurface {
protected:
    OpenGLES::OpenGLESContext* MakeContext() override { return m_recorder = new DrawRecordingContext(); }

    void SetUp() override {
        GameSurface::SetUp();
        g_from_and_interrupt = false;
        // The first state loads the fonts again: the menus are made after it so that they hold the
        // fonts that stay.
        m_game->Update();
        RegisterFrontEndMenus();
        auto factory = std::make_unique<CMenuFactory>(m_game->GetMenuHost(), m_game->GetM3DDevice2());
        while (factory->LoadMenus()) {
        }
        m_game->SetMenuFactory(std::move(factory));
        m_game->m_bRandomMatch = false;
        m_game->Update();
    }
    void TearDown() override {
        CGSMatchPlaying::SetSceneLoader(nullptr);
        GameSurface::TearDown();
    }
    CGSMatchPlaying* State() const { return dynamic_cast<CGSMatchPlaying*>(m_game->GetCurrenState()); }
    CAIManager* AI() const { return m_game->GetAIManager(); }
    CAnimationManager* Scene() const { return dynamic_cast<CAnimationManager*>(AI()->Services().scene); }
    NewMatchInfo& SetUpInfo() const { return AI()->GetDevice()->GetNewMatchInfo(); }

    // Loads a normal match (weather and time of day as given) and stands it at its kick-off.
    void StartKickOff(int weather = 0, int dayNight = 0) {
        SetUpInfo().kind = 0;
        SetUpInfo().weather = weather;
        SetUpInfo().dayNight = dayNight;
        m_game->m_specialMatchKind = 0;
        m_game->SetGameState(CGameState::GameStateMatchPlaying);
        for (int frame = 0; frame < 400 && !(State() && State()->m_phase != CGameState::PhaseLoading); ++frame)
            m_game->Update();
        ASSERT_NE(State(), nullptr);
        ASSERT_EQ(State()->m_phase, CGameState::PhaseRunning);
        ASSERT_NE(Scene(), nullptr);
        SetUpInfo().weather = weather;
        SetUpInfo().dayNight = dayNight;
        CTeamManager* tm = AI()->GetTeamManager();
        tm->Status().matchState = MS_KICKOFF;
        for (int t = 0; t < 2; ++t)
            for (int s = 0; s < 11; ++s) {
                CPlayer& p = tm->GetTeam(t).m_players[s];
                p.SetAvailable(1);
                const M3DXVector3 d = KickOffPlace(t, s);
                const M3DXVector3 world(d.x * 16, 0, d.z * 16);
                p.SetPosition(&world);
                p.m_vRenderPos = d;
                p.m_nRenderFacing = static_cast<uint16_t>(t == 0 ? 49152 : 16384);
            }
        AI()->GetBall()->SetPosition(M3DXVector3(0, 0, 0));
        // The match opens in its walk-out's shot; the kick-off is filmed by the play camera.
        if (CZQCamera* camera = m_game->GetZQCamera()) {
            camera->ResetStatus();
            camera->ResetCameraModeStack(1);
        }
    }
    void DrawFrame() {
        m_recorder->draws.clear();
        m_recorder->recording = true;
        State()->Render();
        m_recorder->recording = false;
    }
    static void SetVar(int index, int value) { VarsManager::m_Vars[index].value = value; }
    // The recorded draws from the scene's own on: the stadium's passes draw before it. The scene starts
    // with the ball's shadow (one quad) followed at once by the batch of every body's shadow; without
    // such a pair the whole record comes back, and the expectations name what is missing.
    std::vector<DrawRecordingContext::Draw> SceneDraws() {
        const auto& d = m_recorder->draws;
        const int quads = Scene()->BatchQuads();
        for (size_t i = 0; i + 1 < d.size(); ++i)
            if (d[i].count == 6 && d[i + 1].count == 6 * quads)
                return {d.begin() + static_cast<std::ptrdiff_t>(i), d.end()};
        return d;
    }

    // The pixel of a display-unit point as the camera projects it (x right, y down).
    bool Project(const M3DXVector3& p, int& px, int& py) {
        const float point[3] = {p.x / 4096.0f, p.y / 4096.0f, p.z / 4096.0f};
        float x = 0, y = 0;
        if (!ProjectToPicture(*m_game->GetGLCamera(), point, kWidth, kHeight, x, y))
            return false;
        px = static_cast<int>(x);
        py = static_cast<int>(y);
        return px >= 0 && px < kWidth && py >= 0 && py < kHeight;
    }
    // Whether the 5x5 block around (x, y) differs from the same block of other.
    bool Differs(const std::vector<uint8_t>& other, int x, int y) const {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const size_t i = (static_cast<size_t>(kHeight - 1 - (y + dy)) * kWidth + (x + dx)) * 4;
                for (int c = 0; c < 3; ++c)
                    if (std::abs(m_pixels[i + c] - other[i + c]) > 24)
                        return true;
            }
        return false;
    }
    // The mean colour of the 5x5 block around (x, y).
    Rgb Mean(int x, int y) const {
        Rgb sum{0, 0, 0};
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const Rgb c = At(x + dx, y + dy);
                sum.r += c.r, sum.g += c.g, sum.b += c.b;
            }
        return {sum.r / 25, sum.g / 25, sum.b / 25};
    }
    static CM3DTexture2* FlatKit(uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> pixels(64 * 64 * 4);
        for (size_t i = 0; i < pixels.size(); i += 4)
            pixels[i] = r, pixels[i + 1] = g, pixels[i + 2] = b, pixels[i + 3] = 255;
        return new CM3DTexture2(pixels.data(), 64, 64, "Texture\\fixture_kit", GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR,
                                GL_LINEAR, MIPMAP_NONE);
    }

    // At night the walk-out's fireworks light the sky: seen from the pitch looking up over the north touch
    // line, where two of the four go up, the frame after every rocket has burst holds far more bright pixels
    // in the picture's upper half than the same view before the launch.
    void CheckTheWalkOutsFireworksAtNight() {
        SetUpInfo().dayNight = 1;
        AI()->GetTeamManager()->Status().matchState = MS_WALKOUT;
        State()->PinCamera(M3DXVector3(0, 300, -2500), M3DXVector3(500, 5000, 6144));
        const auto brightSky = [&] {
            DrawFrame();
            ReadFrame();
            int n = 0;
            for (int y = 0; y < kHeight / 2; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const Rgb c = At(x, y);
                    n += c.r + c.g + c.b > 420 ? 1 : 0;
                }
            return n;
        };
        CPlayGround& ground = State()->m_PlayGround;
        ASSERT_NE(ground.Fireworks(), nullptr) << "made while the match loads";
        const int before = brightSky();
        ASSERT_TRUE(ground.FireworksShown());
        const auto burst = [&] {
            for (int i = 0; i < CFireworksManager::kCount; ++i)
                if (ground.Fireworks()->Get(i).IsWaiting() || ground.Fireworks()->Get(i).IsRising())
                    return false;
            return true;
        };
        int updates = 0;
        for (; updates < 200 && !(ground.Fireworks()->IsLaunched() && burst()); ++updates)
            ground.UpdateFireworks();
        ASSERT_TRUE(burst()) << updates << " updates";
        for (int k = 0; k < 4; ++k)
            ground.UpdateFireworks(); // the sparks spread
        const int lit = brightSky();
        EXPECT_GT(lit, before + 300) << "before the launch " << before << ", after the bursts " << lit;
        RecordProperty("fireworks_sky_before", before);
        RecordProperty("fireworks_sky_burst", lit);
        State()->UnpinCamera();
    }

    DrawRecordingContext* m_recorder = nullptr;
};

} // namespace

TEST_F(SceneFrame, AKickOffFrameDrawsEveryBodyShadowAndTheBallInItsPassOrder) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    m_game->SetFpsModify(35);
    DrawFrame();
    CAnimationManager* scene = Scene();
    EXPECT_EQ(m_game->GetFpsModify(), 60) << "the nominal rate without a multiplayer manager";
    EXPECT_EQ(scene->VisiblePlayers(), 22);
    EXPECT_TRUE(scene->BallVisible());
    const int quads = scene->BatchQuads();
    // By day one quad a foot: 22 players and the officials in view, two feet each.
    EXPECT_GE(quads, 2 * 22);
    EXPECT_EQ(quads % 2, 0);
    const auto draws = SceneDraws();
    ASSERT_GE(draws.size(), 3u + 22u + 1u);
    EXPECT_EQ(draws[0].count, 6) << "first the ball's shadow";
    EXPECT_EQ(draws[1].count, 6 * quads) << "then every body's shadow in one draw";
    int batches = 0;
    for (const auto& d : draws)
        batches += d.count == 6 * quads;
    EXPECT_EQ(batches, 1);
    EXPECT_FLOAT_EQ(draws[1].alpha, 1.0f) << "by day the batch is opaque";

    // Figures: the frame differs from one drawn without footballers at each player's chest.
    ReadFrame();
    const std::vector<uint8_t> with = m_pixels;
    SetVar(VAR_PERF_PLAYERS, 0);
    DrawFrame();
    ReadFrame();
    const std::vector<uint8_t> without = m_pixels;
    m_pixels = with;
    SetVar(VAR_PERF_PLAYERS, 1);
    int seen = 0, inFrame = 0;
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < 11; ++s) {
            M3DXVector3 chest = KickOffPlace(t, s);
            chest.y = 200;
            int x = 0, y = 0;
            if (!Project(chest, x, y) || x < 3 || y < 3 || x > kWidth - 4 || y > kHeight - 4)
                continue;
            ++inFrame;
            seen += Differs(without, x, y);
        }
    EXPECT_EQ(inFrame, 22);
    EXPECT_GE(seen, 20) << "figure pixels at the players' positions (a few may hide behind others)";
}

// The face budget (LOD_PARAM1, 3000) with all 22 footballers in view at a kick-off: the sort moves them
// down to the low mesh until the budget fits or only one keeps the high mesh (with 22 in view that is
// still above 3000); a replay frame's doubled budget holds them within 6000 faces. The frame's debug
// statistics count the levels drawn.
TEST_F(SceneFrame, AtAKickOffWithEveryoneInViewTheFaceBudgetMovesPlayersDown) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    CAnimationManager* scene = Scene();
    int faces[kLodLevels] = {};
    for (int i = 0; i < kLodLevels; ++i) {
        ASSERT_NE(scene->PlayerMesh(i), nullptr) << i;
        faces[i] = scene->PlayerMesh(i)->GetFaceCount(scene->PlayerMesh(i)->GetRoot());
    }
    auto lowered = [&] {
        int n = 0;
        for (int k = 0; k < 22; ++k)
            n += scene->PlayerView(k / 11, k % 11).lod <= kLodLow;
        return n;
    };
    DrawFrame();
    ASSERT_EQ(scene->VisiblePlayers(), 22);
    const int live = lowered();
    EXPECT_GE(live, 15) << "the far ones on the low mesh";
    // The budget holds with both teams in view: one high and the rest moved down until the faces fit,
    // most of them to the lowest body, which is made light enough for it; one move fewer would not fit.
    EXPECT_LE(scene->TotalPlayerFaces(), 3000);
    EXPECT_GT(scene->TotalPlayerFaces() + faces[kLodLow] - faces[kLodFar], 3000);
    EXPECT_GE(scene->LodCount(kLodFar), 15);
    // The debug statistics count each footballer once a frame at his level, with the faces he is drawn with.
    DrawFrame();
    int counted = 0, drawn = 0;
    for (int level = 0; level < kLodLevels; ++level)
        counted += scene->LodCount(level), drawn += scene->LodCount(level) * faces[level];
    EXPECT_EQ(counted, 22);
    EXPECT_EQ(scene->LodCount(kLodLow) + scene->LodCount(kLodFar), live);
    EXPECT_EQ(scene->TotalPlayerFacesReal(), drawn);
    scene->SortAllPlayerWithDistance(1);
    EXPECT_LE(scene->TotalPlayerFaces(), 6000) << "the replay's doubled budget fits";

    // Moved down by the budget, not for distance: each footballer in view still casts his shadow.
    DrawFrame();
    int shaded = 0;
    for (int k = 0; k < 22; ++k) {
        const LodBody& b = scene->PlayerView(k / 11, k % 11);
        EXPECT_EQ(b.far, 0) << k;
        shaded += b.visible && b.clip == 0;
    }
    EXPECT_GE(shaded, 15);
    const int quads = scene->BatchQuads();
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < 11; ++s)
            AI()->GetTeamManager()->GetTeam(t).m_players[s].SetAvailable(0);
    DrawFrame();
    EXPECT_EQ(quads, scene->BatchQuads() + 2 * shaded) << "two quads for each footballer in view";
}

TEST_F(SceneFrame, NightShadowsTakeFourLightsAndTheirAlphaRainTouchesOnlyTheBall) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff(0, 0));
    SetVar(VAR_PLAYERS_NIGHT_SHDW_ALPHA, 100);
    DrawFrame();
    const int day = Scene()->BatchQuads();
    ASSERT_GT(day, 0);

    SetUpInfo().dayNight = 1;
    DrawFrame();
    EXPECT_EQ(Scene()->BatchQuads(), 4 * day);
    auto draws = SceneDraws();
    ASSERT_GE(draws.size(), 2u);
    EXPECT_NEAR(draws[1].alpha, 100 / 255.0f, 1e-4) << "the night batch";
    EXPECT_NEAR(draws[0].alpha, 100 / 255.0f * 0.75f, 1e-3) << "the ball's shadow at night";

    SetUpInfo().dayNight = 0;
    SetUpInfo().weather = 1;
    DrawFrame();
    EXPECT_EQ(Scene()->BatchQuads(), day);
    draws = SceneDraws();
    ASSERT_GE(draws.size(), 2u);
    EXPECT_FLOAT_EQ(draws[1].alpha, 1.0f) << "rain by day leaves the batch opaque";
    EXPECT_NEAR(draws[0].alpha, 100 / 255.0f * 0.75f, 1e-3) << "only the ball's shadow fades";

    // Far footballers cast none: a ball far away puts the footballers beyond 7000 units of it, and all
    // but the ones the depth rule raised drop to level 0 for their distance.
    SetUpInfo().weather = 0;
    AI()->GetBall()->SetPosition(M3DXVector3(-9000 * 16, 0, 0));
    DrawFrame();
    int far = 0;
    for (int k = 0; k < 22; ++k) {
        const LodBody& b = Scene()->PlayerView(k / 11, k % 11);
        far += b.lod == kLodFar && b.far;
    }
    EXPECT_GE(far, 15);
    const int withFar = Scene()->BatchQuads();
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < 11; ++s)
            AI()->GetTeamManager()->GetTeam(t).m_players[s].SetAvailable(0);
    DrawFrame();
    EXPECT_EQ(withFar, Scene()->BatchQuads() + 2 * (22 - far)) << "two quads for each footballer not far";

    // The same night frame in the walk-out (the load is the costly part): its fireworks.
    CheckTheWalkOutsFireworksAtNight();
}

TEST_F(SceneFrame, TheShadowPassReadsTheOfficialsOneShotFacingBeforeTheirDraw) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    SceneOfficial& referee = Scene()->Official(0);
    auto batch = [&]() {
        const CM3DXDisplayList* list = Scene()->ShadowBatch();
        const int n = Scene()->BatchQuads() * 4 * 5;
        return std::vector<float>(reinterpret_cast<const float*>(list->m_pVertices.get()),
                                  reinterpret_cast<const float*>(list->m_pVertices.get()) + n);
    };
    referee.facing = 16384;
    referee.savedFacingFlag = 0;
    DrawFrame();
    ASSERT_TRUE(referee.visible);
    const std::vector<float> turned = batch();
    referee.facing = 0;
    referee.savedAction = referee.action;
    referee.savedFacing = 16384;
    referee.savedFacingFlag = 1;
    DrawFrame();
    EXPECT_EQ(batch(), turned) << "the shadow took the saved facing";
    EXPECT_EQ(referee.savedFacingFlag, 0) << "the draw cleared it";
}

TEST_F(SceneFrame, EachSideWearsItsKit) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    Scene()->SetSideKit(0, FlatKit(220, 30, 30));
    Scene()->SetSideKit(1, FlatKit(30, 30, 220));
    DrawFrame();
    ReadFrame();
    int red = 0, blue = 0;
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < 11; ++s) {
            M3DXVector3 chest = KickOffPlace(t, s);
            chest.y = 180;
            int x = 0, y = 0;
            if (!Project(chest, x, y))
                continue;
            const Rgb c = Mean(x, y);
            red += t == 0 && c.r > c.b + 30;
            blue += t == 1 && c.b > c.r + 30;
        }
    EXPECT_GE(red, 8);
    EXPECT_GE(blue, 8);
}

// The referee wears the officials' colour the scene chose: his chest, alone in front of the camera,
// reads black, sky blue or yellow as the colour index says (never an untextured white figure).
TEST_F(SceneFrame, TheRefereeWearsTheOfficialsColour) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    CReferee& referee = AI()->GetTeamManager()->GetReferee(0);
    referee.SetAvailable(true);
    referee.SetPosition(M3DXVector3(0, 0, 1300 * 16));
    DrawFrame();
    int x = 0, y = 0;
    ASSERT_TRUE(Project(M3DXVector3(0, 185, 1300), x, y));
    for (short colour = 0; colour < 3; ++colour) {
        SCOPED_TRACE(colour);
        const short five[5] = {0, 0, 0, 0, colour};
        Scene()->ApplyRefereeAppearance(five);
        Scene()->BuildRefereeTexture();
        DrawFrame();
        ReadFrame();
        const Rgb c = Mean(x, y);
        if (colour == 0) {
            EXPECT_LT(std::max({c.r, c.g, c.b}), 90) << c.r << "," << c.g << "," << c.b << ": black";
        } else if (colour == 1) {
            EXPECT_GT(c.b, c.r + 30) << c.r << "," << c.g << "," << c.b << ": blue";
        } else {
            EXPECT_GT(std::min(c.r, c.g), c.b + 60) << c.r << "," << c.g << "," << c.b << ": yellow";
        }
    }
}

TEST_F(SceneFrame, LightModesFiltersAndCullingFollowTheTuning) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    CAnimationManager* scene = Scene();
    struct Case {
        int mode, l2;
        bool lighting, light0, light1, normalize;
    } cases[] = {
        {0, 1, false, false, false, false},
        {1, 1, true, true, true, false},
        {1, 0, true, true, false, false},
        {2, 1, true, true, true, true},
    };
    for (const Case& c : cases) {
        SetVar(VAR_PLAYERS_LIGHT_MODE, c.mode);
        SetVar(VAR_LIGHTS_L2_ON, c.l2);
        g_pGL->glDisable(GL_LIGHT0);
        g_pGL->glDisable(GL_LIGHT1);
        scene->BeginLightsForPlayers();
        EXPECT_EQ(g_pGL->KnownEnabled(GL_LIGHTING), c.lighting) << c.mode << c.l2;
        EXPECT_EQ(g_pGL->KnownEnabled(GL_LIGHT0), c.light0) << c.mode << c.l2;
        EXPECT_EQ(g_pGL->KnownEnabled(GL_LIGHT1), c.light1) << c.mode << c.l2;
        EXPECT_EQ(g_pGL->KnownEnabled(GL_NORMALIZE), c.normalize) << c.mode << c.l2;
        scene->EndLightsForPlayers();
        EXPECT_FALSE(g_pGL->KnownEnabled(GL_LIGHTING));
    }
    // Mode 2 leaves the others' light on after their pass.
    SetVar(VAR_PLAYERS_LIGHT_MODE, 2);
    signed char flag = 1;
    scene->BeginLightsForOthers(flag);
    scene->EndLightsForOthers(flag);
    EXPECT_TRUE(g_pGL->KnownEnabled(GL_LIGHT0));

    // DEBUG: light 0 red, light 1 green, without ambient.
    SetVar(VAR_PLAYERS_LIGHT_MODE, 1);
    SetVar(VAR_LIGHTS_L2_ON, 1);
    SetVar(VAR_LIGHTS_DEBUG, 1);
    SetVar(VAR_LIGHTS_L2_INTENSITY, 9);
    scene->BeginLightsForPlayers();
    float d0[4], d1[4], a0[4];
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, d0);
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, d1);
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, a0);
    EXPECT_FLOAT_EQ(d0[0], 1.0f);
    EXPECT_FLOAT_EQ(d0[1], 0.0f);
    EXPECT_FLOAT_EQ(d1[0], 0.0f);
    EXPECT_NEAR(d1[1], 0.09f, 1e-6);
    EXPECT_FLOAT_EQ(a0[0], 0.0f);
    SetVar(VAR_LIGHTS_DEBUG, 0);
    scene->EndLightsForPlayers();

    // Filtering 0-5 on the bound texture.
    const int filters[6] = {GL_NEAREST, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST,
                            GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    g_pGL->glBindTexture(GL_TEXTURE_2D, texture);
    for (int f = 0; f <= 5; ++f) {
        SetVar(VAR_PLAYERS_FILTERING, f);
        scene->SetupPlayerFiltering();
        GLint minFilter = 0, magFilter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        EXPECT_EQ(minFilter, filters[f]) << f;
        EXPECT_EQ(magFilter, GL_LINEAR) << f;
    }
    glDeleteTextures(1, &texture);
    SetVar(VAR_PLAYERS_FILTERING, 1);

    // The ball in mode 2 sets render state 9 in the device's cache only.
    SetVar(VAR_PLAYERS_LIGHT_MODE, 2);
    m_game->GetM3DDevice2()->SetRenderState(static_cast<M3DRENDERSTATETYPE>(9), 0);
    DrawFrame();
    EXPECT_EQ(m_game->GetM3DDevice2()->GetRenderState(static_cast<M3DRENDERSTATETYPE>(9)), 1u);
    // After the frame bodies are culled on back faces again, mirrored or not.
    for (int s = 0; s < 11; ++s)
        AI()->GetTeamManager()->GetTeam(0).m_players[s].m_bMirror = 1;
    DrawFrame();
    EXPECT_EQ(m_game->GetM3DDevice2()->GetRenderState(M3DRS_CULLMODE), 0u) << "the last pass draws unculled";
    SetVar(VAR_PLAYERS_LIGHT_MODE, 1);

    // The ground's ambient colour: at full ambient the grass stage may replace rather than modulate by
    // white, yet the stadium's passes come out to the bit as with every stage modulated by the colour, at
    // full ambient and below it; the grass stage modulates again after them.
    const auto stadiumPasses = [&](bool modulateAlways) {
        State()->ApplyCameraView();
        m_game->GetGLRender()->BeginRender();
        g_pGL->glClearColor(0, 0, 0, 1);
        g_pGL->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_recorder->modulateAlways = modulateAlways;
        State()->m_PlayGround.DrawPlayGround(true);
        State()->m_PlayGround.DrawPlayGround_Step3(true);
        m_recorder->modulateAlways = false;
        ReadFrame();
        long green = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                green += At(x, y).g;
        return green / (kWidth * kHeight);
    };
    long meanGreen[2] = {0, 0};
    const int ambients[2] = {255, 128};
    for (int k = 0; k < 2; ++k) {
        SetVar(VAR_GROUND_AMBIENT, ambients[k]);
        meanGreen[k] = stadiumPasses(false);
        const std::vector<uint8_t> drawn = m_pixels;
        stadiumPasses(true);
        int differ = 0;
        for (size_t i = 0; i < drawn.size(); i += 4)
            differ += drawn[i] != m_pixels[i] || drawn[i + 1] != m_pixels[i + 1] || drawn[i + 2] != m_pixels[i + 2];
        EXPECT_EQ(differ, 0) << "pixels unlike the modulated stages' at ambient " << ambients[k];
        GLint mode = 0;
        g_pGL->glActiveTexture(GL_TEXTURE0);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        EXPECT_EQ(mode, GL_MODULATE) << ambients[k];
    }
    EXPECT_GT(meanGreen[0], 60) << "the pitch fills the play camera's view";
    EXPECT_LT(meanGreen[1], meanGreen[0] * 3 / 4) << "half the ambient darkens the grass";
    SetVar(VAR_GROUND_AMBIENT, 255);
}

// A paused match's picture does not change: the pause's first frame draws the scene, the next frames
// show that picture again, pixel for pixel, without drawing the scene (even when a footballer has been
// moved meanwhile), and a change of menu or the end of the pause draws the scene afresh.
TEST_F(SceneFrame, APausedMatchDrawsItsSceneOnceAndKeepsThePicture) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    CMenuFactory* menus = m_game->GetMenuFactory();
    menus->m_currentMenu = 1;
    DrawFrame();
    const size_t running = m_recorder->draws.size();
    State()->m_phase = CGameState::PhasePaused;
    DrawFrame();
    const size_t first = m_recorder->draws.size();
    ReadFrame();
    const std::vector<uint8_t> paused = m_pixels;
    EXPECT_GT(first * 2, running) << "the pause's first frame draws the scene";
    CPlayer& moved = AI()->GetTeamManager()->GetTeam(0).m_players[5];
    const M3DXVector3 was = moved.m_vRenderPos;
    moved.m_vRenderPos = M3DXVector3(0, 0, 0);
    for (int frame = 0; frame < 2; ++frame) {
        DrawFrame();
        EXPECT_LT(m_recorder->draws.size() * 4, first) << "frame " << frame << " draws the kept picture";
        ReadFrame();
        int differing = 0;
        for (size_t i = 0; i < m_pixels.size(); i += 4)
            differing += !std::equal(&m_pixels[i], &m_pixels[i + 3], &paused[i]) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "frame " << frame << ": pixels whose colour changed";
    }
    menus->m_currentMenu = 2;
    DrawFrame();
    EXPECT_GT(m_recorder->draws.size() * 4, first) << "another menu: the scene is drawn again";
    moved.m_vRenderPos = was;
    State()->m_phase = CGameState::PhaseRunning;
    menus->m_currentMenu = 1;
    DrawFrame();
    EXPECT_GT(m_recorder->draws.size() * 4, running) << "the running match draws its scene";
}

TEST_F(SceneFrame, TheSceneIsHiddenByFullScreenMenusAndDrawnUnderThePause) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    CMenuFactory* menus = m_game->GetMenuFactory();
    State()->m_phase = CGameState::PhasePaused;
    // The scene sets the nominal frame rate whenever it draws.
    menus->m_currentMenu = 6;
    m_game->SetFpsModify(35);
    DrawFrame();
    EXPECT_EQ(m_game->GetFpsModify(), 35) << "no scene under the strategy menu";
    menus->m_currentMenu = 1;
    DrawFrame();
    EXPECT_EQ(m_game->GetFpsModify(), 60) << "the scene under the pause menu";
    State()->m_phase = CGameState::PhaseRunning;
}

TEST_F(SceneFrame, TheFrameIsTimedInItsNamedSections) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    CProfile* profile = GetProfile();
    ASSERT_NE(profile, nullptr);
    profile->Clear();
    DrawFrame();
    std::vector<std::string> names;
    for (int i = 0; i < profile->Count(); ++i)
        names.push_back(profile->At(i).name);
    const std::vector<std::string> expected = {
        "Render Total:", "Render Other1",           "Render Playground_2_3", "Render All_Players:",
        "Render Player Shadows:", "Render Players:", "Render Others:",        "Render Other2",
        "Swap Buffer:",  "Render Other4",           "Render Interface:"};
    EXPECT_EQ(names, expected);
}

TEST_F(SceneFrame, ADrawnFrameAllocatesNothing) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    m_recorder->recording = false;
    State()->Render(); // the first frame may fill caches
    State()->Render();
    AllocationCounter::Arm();
    State()->Render();
    EXPECT_EQ(AllocationCounter::Disarm(), 0u);
}

TEST_F(SceneFrame, AReplayFrameAllocatesNothingAndDrawsTheRecordedPlace) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    m_recorder->recording = false;
    CAIManager* ai = m_game->GetAIManager();
    auto* scene = dynamic_cast<CAnimationManager*>(ai->Services().scene);
    ASSERT_NE(scene, nullptr);
    ai->GetTeamManager()->Status().matchState = MS_PLAY;
    CPlayer* p = ai->GetPlayer(1, 9);
    const M3DXVector3 live = p->m_vRenderPos;
    scene->Ring().Clear();
    for (int i = 0; i < 20; ++i) {
        p->m_vRenderPos = M3DXVector3(live.x + 100 * i, live.y, live.z);
        scene->StorageReplayInfo();
    }
    p->m_vRenderPos = live;
    ai->StartReplay(0);
    State()->Render(); // the first frame may fill caches
    EXPECT_EQ(p->m_vRenderPos.x, live.x) << "the oldest recorded frame, copied into the empty ring";
    scene->ForwardReplayCursor();
    State()->Render();
    AllocationCounter::Arm();
    State()->Render();
    EXPECT_EQ(AllocationCounter::Disarm(), 0u);
    // The second frame lies on the grid between the first two captures, next to the newer one.
    EXPECT_NEAR(p->m_vRenderPos.x, live.x + 100, 4) << "the second recorded frame";
    ai->EndReplay();
    EXPECT_EQ(p->m_vRenderPos, live);
}

// Two flags of the game the scene reads: a match the team selection started shows every footballer
// of its replay frames at the high level of detail, and the nets built for a stand-alone penalty
// shoot-out are white whatever the stadium.
TEST_F(SceneFrame, TheTeamSelectionsMatchReplaysInFullDetailAndAPenaltyGamesNetsAreWhite) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    CAIManager* ai = m_game->GetAIManager();
    CAnimationManager* scene = Scene();
    ai->GetTeamManager()->Status().matchState = MS_PLAY;
    scene->Ring().Clear();
    for (int i = 0; i < 4; ++i)
        scene->StorageReplayInfo();
    ai->StartReplay(0);
    State()->Render(); // the first frame may fill caches
    auto indicesDrawn = [&]() {
        m_recorder->draws.clear();
        m_recorder->recording = true;
        State()->Render();
        m_recorder->recording = false;
        long total = 0;
        for (const auto& d : m_recorder->draws)
            total += d.count;
        return total;
    };
    m_game->m_bMatchSetup = false;
    const long reduced = indicesDrawn();
    m_game->m_bMatchSetup = true;
    const long full = indicesDrawn();
    m_game->m_bMatchSetup = false;
    EXPECT_GT(full, reduced) << "replay frame drawn at the high level of detail";
    EXPECT_EQ(indicesDrawn(), reduced);
    ai->EndReplay();

    // A stadium whose nets are green; the load step that builds the nets, in a match and in a
    // penalty game.
    const int stadium = 4;
    ASSERT_NE(NetColorFor(stadium, false), 0xFFFFFFFFu);
    SetUpInfo().stadium = stadium;
    scene->InitializePart(4);
    for (int end = 0; end < 2; ++end)
        EXPECT_EQ(scene->Net(end)->Colour(), NetColorFor(stadium, false)) << end;
    m_game->m_bPenaltyShootOut = true;
    scene->InitializePart(4);
    m_game->m_bPenaltyShootOut = false;
    for (int end = 0; end < 2; ++end)
        EXPECT_EQ(scene->Net(end)->Colour(), 0xFFFFFFFFu) << end;
}

TEST(SceneBodies, BlendWeightsAndHairSwing) {
    EXPECT_EQ(CAnimationManager::BlendWeight(3, 3), 1);
    EXPECT_EQ(CAnimationManager::BlendWeight(2, 3), 342);
    EXPECT_EQ(CAnimationManager::BlendWeight(1, 3), 683);
    struct Case {
        int action, angle, step, angleAfter, stepAfter;
    } cases[] = {
        {3, 9000, 800, 8200, -800}, {3, 4096, -800, 4896, 800}, {3, 6000, -800, 5200, -800},
        {2, 5000, 400, 4600, -400}, {2, 2048, -400, 2448, 400}, {2, 3000, 400, 3400, 400},
        {0, 500, 0, 0, -128},       {0, -500, 0, 0, 128},       {0, 0, 77, 0, 0},
    };
    for (const Case& c : cases) {
        int a = c.angle, d = c.step;
        CAnimationManager::UpdatePlayerHairRotate(c.action, a, d);
        EXPECT_EQ(a, c.angleAfter) << c.action << " " << c.angle;
        EXPECT_EQ(d, c.stepAfter) << c.action << " " << c.angle;
    }
}

namespace {

class CountingAudience final : public IAudience {
public:
    void Render() override { ++renders; }
    void DrawCoachShadow() override { ++shadows; }
    int renders = 0, shadows = 0;
};

} // namespace

TEST_F(SceneFrame, TheBatchStopsAtItsRoomAndTheCrowdIsAskedOnlyInANormalMatch) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff(0, 1));
    DrawFrame();
    CAnimationManager* scene = Scene();
    ASSERT_GT(scene->BatchQuads(), 0);
    // Appending past the frame's bodies: never beyond the batch's 272 quads.
    for (int i = 0; i < 60; ++i)
        scene->PrepareBatchPlayerShadow(i % 2, 5);
    EXPECT_EQ(scene->BatchQuads(), CAnimationManager::kShadowQuads);

    // The crowd exists in a normal match only; a missing one is skipped (every frame above).
    CountingAudience audience;
    scene->m_pAudience = &audience;
    DrawFrame();
    EXPECT_EQ(audience.renders, 1);
    EXPECT_EQ(audience.shadows, 1);
    m_game->m_specialMatchKind = 5;
    AI()->GetDevice()->GetNewMatchInfo().kind = 5;
    DrawFrame();
    EXPECT_EQ(audience.renders, 1);
    EXPECT_EQ(audience.shadows, 1);
    scene->m_pAudience = nullptr;
}

TEST_F(SceneFrame, AFootballerSeenFromBehindShowsHisNumberAndTaperedLegs) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    CTeamManager* tm = AI()->GetTeamManager();
    CPlayer& p = tm->GetTeam(0).m_players[7];
    // The same frame with him out of the picture: his pixels are those that differ.
    p.m_vRenderPos = M3DXVector3(0, 0, -5000);
    // Alone on the pitch he is the nearest to the ball, and the kick-off's sort gives him a high body
    // (with everyone there the face budget puts most on the lowest).
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < 11; ++s)
            if (t != 0 || s != 7)
                tm->GetTeam(t).m_players[s].SetAvailable(0);
    DrawFrame();
    ReadFrame();
    const std::vector<uint8_t> empty = m_pixels;
    p.m_vRenderPos = M3DXVector3(0, 0, 1300);
    p.m_nRenderFacing = 32768;  // facing +z, away from the camera: his back to it
    DrawFrame();
    ReadFrame();
    const std::vector<uint8_t> composed = m_pixels;
    auto differs = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x, int y) {
        const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
        return std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 30;
    };
    // His feet and the top of his head as the camera projects them (the body stands 226 file units
    // tall, scaled by his height).
    const float tall = 226 * GetPlayerScaleFromHeight(p.GetHeightCm());
    int cx = 0, bottom = 0, hx = 0, top = 0;
    ASSERT_TRUE(Project(M3DXVector3(0, 0, 1300), cx, bottom));
    ASSERT_TRUE(Project(M3DXVector3(0, static_cast<int>(tall), 1300), hx, top));
    ASSERT_GT(bottom - top, 60) << "he stands close to the camera";
    const int h = bottom - top;
    // Silhouette widths near the middle: thighs just below the shorts, knees.
    auto width = [&](float fromFeet) {
        const int y = bottom - static_cast<int>(fromFeet * static_cast<float>(h));
        int n = 0;
        for (int x = cx - h / 10; x <= cx + h / 10; ++x)
            n += differs(composed, empty, x, y);
        return n;
    };
    EXPECT_GE(Scene()->PlayerView(0, 7).lod, kLodHigh) << "the nearest to the ball";
    EXPECT_LT(width(0.29f), width(0.41f)) << "knees narrower than thighs";
    // His side again in a flat kit of its own kit colour: the number on his back differs from it.
    const int* kit = Scene()->TeamKitColour(0);
    Scene()->SetSideKit(0, FlatKit(static_cast<uint8_t>(kit[0]), static_cast<uint8_t>(kit[1]), static_cast<uint8_t>(kit[2])));
    DrawFrame();
    ReadFrame();
    int number = 0;
    for (int y = top + h * 24 / 100; y < top + h * 34 / 100; ++y)
        for (int x = cx - h / 30; x <= cx + h / 30; ++x)
            number += differs(composed, m_pixels, x, y);
    EXPECT_GT(number, 4) << "the number's pixels at the shirt's back";
    // Above his head nothing changes.
    EXPECT_FALSE(differs(composed, m_pixels, cx, top - 10));
}

// Seen from in front, a footballer shows his face and a plain shirt front; seen from behind, his
// number. A camera beside the pitch at his height looks toward -z at him; his number's pixels are those
// that change when his side's kit becomes one flat colour.
TEST_F(SceneFrame, AFootballerFacingTheCameraShowsAPlainShirtFrontAndTurnedAwayHisNumber) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    CTeamManager* tm = AI()->GetTeamManager();
    CPlayer& p = tm->GetTeam(0).m_players[7];
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < 11; ++s)
            if (t != 0 || s != 7)
                tm->GetTeam(t).m_players[s].SetAvailable(0);
    const M3DXVector3 spot(0, 0, 1300);
    State()->PinCamera(M3DXVector3(0, 90, 2900), M3DXVector3(0, 90, 1300));
    m_game->Update();
    tm->Status().tickCount = 1000;
    DrawFrame();
    const float tall = 226 * GetPlayerScaleFromHeight(p.GetHeightCm());
    int cx = 0, bottom = 0, hx = 0, top = 0;
    ASSERT_TRUE(Project(spot, cx, bottom));
    ASSERT_TRUE(Project(M3DXVector3(0, static_cast<int>(tall), 1300), hx, top));
    const int h = bottom - top;
    ASSERT_GT(h, 100) << "he stands close to the camera";
    struct Case {
        int facing;
        bool mirror, number;
    };
    // Facing +z (32768) is toward the camera, facing -z (0) away from it; a mirrored body (standing is
    // its own mirror) as well.
    ASSERT_EQ(Scene()->GetActionMirror(0), 0);
    const Case cases[] = {{32768, false, false}, {0, false, true}, {32768, true, false}, {0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.facing << (c.mirror ? " mirrored" : ""));
        p.m_vRenderPos = spot;
        p.m_nRenderFacing = static_cast<uint16_t>(c.facing);
        p.m_bMirror = c.mirror;
        Scene()->SetSideKit(0, nullptr);
        DrawFrame();
        ReadFrame();
        const std::vector<uint8_t> dressed = m_pixels;
        const int* kit = Scene()->TeamKitColour(0);
        Scene()->SetSideKit(0, FlatKit(static_cast<uint8_t>(kit[0]), static_cast<uint8_t>(kit[1]), static_cast<uint8_t>(kit[2])));
        DrawFrame();
        ReadFrame();
        // The shirt's number band: a quarter to a third of his height down from his head.
        int marks = 0;
        for (int y = top + h * 24 / 100; y < top + h * 34 / 100; ++y)
            for (int x = cx - h / 30; x <= cx + h / 30; ++x)
                marks += Differs(dressed, x, y) ? 1 : 0;
        if (c.number) {
            EXPECT_GT(marks, 4) << "his number, turned away";
        } else {
            EXPECT_LE(marks, 1) << "a plain shirt front, facing the camera";
        }
    }
    p.m_bMirror = false;
    Scene()->SetSideKit(0, nullptr);
}

// The footballer coming on in a substitution is drawn in the kit composed for him: turned away from a
// camera at his height, his shirt and number look as those of the footballer of his side, slot and
// record drawn on the same spot in play; with his side's kit made one flat colour both change. The kit is
// made when the scene names him and dropped with him.
TEST_F(SceneFrame, TheFootballerComingOnIsDrawnInTheKitComposedForHim) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    CTeamManager* tm = AI()->GetTeamManager();
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < 11; ++s)
            tm->GetTeam(t).m_players[s].SetAvailable(0);
    CPlayer& model = tm->GetTeam(1).m_players[7];
    ASSERT_NE(model.m_pDataBase, nullptr);
    const M3DXVector3 spot(0, 0, 1300);
    State()->PinCamera(M3DXVector3(0, 90, 2900), M3DXVector3(0, 90, 1300));
    tm->Status().tickCount = 1000;
    // The shirt, with the number, a fifth to nearly half his height down from his head.
    int h = 0, cx = 0, top = 0;
    auto marks = [&](const std::vector<uint8_t>& other) {
        int n = 0;
        for (int y = top + h * 20 / 100; y < top + h * 45 / 100; y += 2)
            for (int x = cx - h / 12; x <= cx + h / 12; x += 2)
                n += Differs(other, x, y) ? 1 : 0;
        return n;
    };
    // The footballer on the pitch, turned away.
    model.SetAvailable(1);
    model.m_vRenderPos = spot;
    model.m_nRenderFacing = 0;
    Scene()->SetSideKit(1, nullptr);
    DrawFrame();
    ReadFrame();
    const std::vector<uint8_t> onPitch = m_pixels;
    model.SetAvailable(0);
    const float tall = 226 * GetPlayerScaleFromHeight(model.m_pDataBase->height);
    int bottom = 0, hx = 0;
    ASSERT_TRUE(Project(spot, cx, bottom));
    ASSERT_TRUE(Project(M3DXVector3(0, static_cast<int>(tall), 1300), hx, top));
    h = bottom - top;
    ASSERT_GT(h, 100) << "he stands close to the camera";
    // The same footballer coming on, in his side's own kit and then in a flat one.
    CPlayer on;
    on.Bind(&tm->GetTeam(1), &tm->GetTeam(0), 7);
    on.m_pDataBase = model.m_pDataBase;
    on.SetControl(CPlayer::kControlCpu);
    on.SetAvailable(1);
    on.m_nAction = model.m_nAction;
    on.m_vRenderPos = spot;
    on.m_nRenderFacing = 0;
    Scene()->SetSubstitutePlayer(&on);
    ASSERT_NE(Scene()->SubstituteKit(), nullptr) << "composed when the scene names him";
    char name[64];
    std::snprintf(name, sizeof name, "%.40s.gtx", on.m_pDataBase->name);
    EXPECT_STREQ(Scene()->SubstituteKit()->GetName(), name);
    tm->Status().matchState = MS_SUBSTITUTION;
    DrawFrame();
    ReadFrame();
    const int dressed = marks(onPitch);
    const int* kit = Scene()->TeamKitColour(1);
    Scene()->SetSideKit(1, FlatKit(static_cast<uint8_t>(kit[0] / 2), static_cast<uint8_t>(kit[1] / 2), static_cast<uint8_t>(kit[2] / 2)));
    DrawFrame();
    ReadFrame();
    const int flat = marks(onPitch);
    RecordProperty("dressed_marks", dressed);
    RecordProperty("flat_marks", flat);
    EXPECT_GT(flat, 40) << "a flat kit changes his shirt";
    EXPECT_LT(dressed * 5, flat) << "in his own kit he looks as on the pitch: " << dressed << " against " << flat;
    Scene()->SetSideKit(1, nullptr);
    Scene()->SetSubstitutePlayer(nullptr);
    EXPECT_EQ(Scene()->SubstituteKit(), nullptr) << "dropped with him";
    tm->Status().matchState = MS_KICKOFF;
}

// Every figure is drawn from outside, whichever way it faces and mirrored or not: with the back faces
// culled as the scene culls them it looks as it does with nothing culled, since the culled faces are
// those its near side hides (but for the open ends of sleeves and shorts). Drawn inside out, the culled
// picture would show the inside of its far half.
TEST_F(SceneFrame, EveryFigureIsDrawnFromOutsideWhicheverWayItFaces) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    CTeamManager* tm = AI()->GetTeamManager();
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < 11; ++s)
            if (t != 0 || s != 7)
                tm->GetTeam(t).m_players[s].SetAvailable(0);
    CPlayer& p = tm->GetTeam(0).m_players[7];
    CCoach* coach = Scene()->CoachAnim() ? Scene()->CoachAnim()->Coach(0) : nullptr;
    ASSERT_NE(coach, nullptr);
    const M3DXVector3 spot(0, 0, 1300), away(0, 0, -60000);
    // Looking down at him, with only grass behind (the crowd moves from frame to frame).
    State()->PinCamera(M3DXVector3(0, 700, 2300), M3DXVector3(0, 100, 1300));
    m_game->Update();
    tm->Status().tickCount = 1000;
    DrawFrame();
    // Everyone stood far out of view; each case brings one figure to the spot.
    auto clear = [&] {
        p.m_vRenderPos = away;
        for (int k = 0; k < CReferee::kCount; ++k) {
            tm->GetReferee(k).SetAvailable(true);
            tm->GetReferee(k).SetPosition(M3DXVector3(away.x * 16, 0, away.z * 16));
        }
        coach->SetAnimPosition(away);
    };
    // The pixels of the figure's box that differ between the culled and the unculled frame.
    int cx = 0, bottom = 0, hx = 0, top = 0;
    ASSERT_TRUE(Project(spot, cx, bottom));
    ASSERT_TRUE(Project(M3DXVector3(0, 260, 1300), hx, top));
    const int h = bottom - top;
    ASSERT_GT(h, 100) << "the figure stands close to the camera";
    auto insideShown = [&] {
        DrawFrame();
        ReadFrame();
        const std::vector<uint8_t> culled = m_pixels;
        m_recorder->noCulling = true;
        DrawFrame();
        m_recorder->noCulling = false;
        ReadFrame();
        int n = 0, figure = 0;
        for (int y = top + 2; y < bottom - 2; y += 2)
            for (int x = cx - h / 2; x <= cx + h / 2; x += 2) {
                n += Differs(culled, x, y) ? 1 : 0;
                const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
                figure += culled[i + 1] < culled[i] + 10 || culled[i + 1] < culled[i + 2] + 10; // not grass
            }
        return std::make_pair(n, figure);
    };
    struct Case {
        const char* who;
        int official; // -1 the footballer, -2 the coach
        int facing;
        bool mirror;
    };
    const Case cases[] = {
        {"footballer", -1, 32768, false}, {"footballer", -1, 16384, true},
        {"referee", 0, 32768, false},     {"referee", 0, 0, false},        {"referee", 0, 16384, true},
        {"assistant", 1, 32768, false},   {"assistant", 1, 49152, true},   {"coach", -2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.who << " facing " << c.facing << (c.mirror ? " mirrored" : ""));
        clear();
        if (c.official == -1) {
            p.m_vRenderPos = spot;
            p.m_nRenderFacing = static_cast<uint16_t>(c.facing);
            p.m_bMirror = c.mirror;
        } else if (c.official == -2) {
            coach->SetAnimPosition(spot);
        } else {
            CReferee& r = tm->GetReferee(c.official);
            r.SetPosition(M3DXVector3(spot.x * 16, 0, spot.z * 16));
            r.m_nHeading = static_cast<uint16_t>(c.facing);
            r.SetCurrentAction(0, c.mirror, 0);
        }
        const auto [inside, figure] = insideShown();
        EXPECT_GT(figure, 150) << "the figure is in the box";
        // The open ends of sleeves and shorts show a few (a fifth at most); inside out, over a quarter change.
        EXPECT_LE(inside * 5, figure) << "pixels that change when nothing is culled, of " << figure;
        RecordProperty(std::string("inside_") + c.who + "_" + std::to_string(c.facing), inside);
    }
    clear();
    p.m_bMirror = false;
    coach->SetAnimPosition(coach->GetOriginalPosition());
}

TEST_F(SceneFrame, TheGoalNetShowsInTheGoalMouthAndBulgesWhereTheBallHitsIt) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    // Looking into the goal at negative x from the penalty area.
    State()->PinCamera(M3DXVector3(-6000, 400, 0), M3DXVector3(-8448, 150, 0));
    m_game->Update();
    DrawFrame();
    ReadFrame();
    const std::vector<uint8_t> rest = m_pixels;
    SetVar(456, 0);
    DrawFrame();
    ReadFrame();
    const std::vector<uint8_t> without = m_pixels;
    SetVar(456, 1);
    // Points of the back of the net (display units: x -8853, up to 400 high, 638 each side).
    auto changed = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int fromZ, int toZ) {
        int points = 0, differing = 0;
        for (int z = fromZ; z <= toZ; z += 100)
            for (int y = 60; y <= 340; y += 40) {
                int px = 0, py = 0;
                if (!Project(M3DXVector3(-8853, y, z), px, py) || px < 2 || py < 2 || px >= kWidth - 2 || py >= kHeight - 2)
                    continue;
                ++points;
                m_pixels = a;
                differing += Differs(b, px, py) ? 1 : 0;
            }
        return std::make_pair(points, differing);
    };
    const auto [points, netted] = changed(rest, without, -500, 500);
    ASSERT_GT(points, 40) << "the goal mouth is in the picture";
    EXPECT_GT(netted * 2, points) << "the net covers the goal mouth";

    // A shot into the back of the net at mid height: the planes move, the picture at the peak differs
    // from the resting net around the hit, and the net comes back to rest.
    // The match's own ball reaches the scene's net.
    CFootBall* ball = AI()->GetBall();
    ball->SetBallState(FBS_SHOOT);
    ball->m_vPrevPos = M3DXVector3{-138000, 3 * GOAL_NET_SIZE_WORLD, 0};
    ball->m_vPos = M3DXVector3{-142500, 3 * GOAL_NET_SIZE_WORLD, 0};
    ball->m_vSpeed = M3DXVector3{-4500, 0, 0};
    ASSERT_TRUE(ball->ImpactDetect_GoalGate(1));
    EXPECT_TRUE(Scene()->Net(1)->GetPlane(CKineticGoal::kBack).NeedUpdate());
    EXPECT_FALSE(Scene()->Net(0)->NeedUpdate());
    EXPECT_GE(Scene()->MovingNetPlanes(), 1);
    for (int frame = 0; frame < 8; ++frame)
        DrawFrame();
    EXPECT_GE(Scene()->MovingNetPlanes(), 1);
    ReadFrame();
    const std::vector<uint8_t> bulge = m_pixels;
    const auto [near, moved] = changed(bulge, rest, -200, 200);
    ASSERT_GT(near, 10);
    EXPECT_GT(moved * 4, near) << "the bulge shows around the hit";
    // The replay ring records the moving plane with each frame: once the net has come to rest, the
    // replay of those frames shows the bulge again.
    AI()->GetTeamManager()->Status().matchState = MS_PLAY;
    Scene()->Ring().Clear();
    for (int frame = 0; frame < 4; ++frame) {
        Scene()->StorageReplayInfo();
        Scene()->UpdateNets();
    }
    int updates = 0;
    while (Scene()->MovingNetPlanes() > 0 && updates < 20000) {
        Scene()->UpdateNets();
        ++updates;
    }
    EXPECT_EQ(Scene()->MovingNetPlanes(), 0) << updates;
    // The frames drawn while it settled (here only stepped) would have left its planes' shapes flat.
    for (int plane : {CKineticGoal::kBack, CKineticGoal::kRoof, CKineticGoal::kLeft, CKineticGoal::kRight})
        Scene()->Net(1)->GetPlane(plane).BuildVertices();
    DrawFrame();
    ReadFrame();
    const std::vector<uint8_t> rested = m_pixels;
    AI()->StartReplay(0);
    DrawFrame();
    ReadFrame();
    const auto [replayNear, replayMoved] = changed(m_pixels, rested, -200, 200);
    AI()->EndReplay();
    ASSERT_GT(replayNear, 10);
    EXPECT_GT(replayMoved * 4, replayNear) << "the replayed bulge";
}

TEST_F(SceneFrame, ASlideTackleLeavesADarkerFurrowThatIsGoneAfter350Ticks) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    CTeamManager* tm = AI()->GetTeamManager();
    CPlayer& p = tm->GetTeam(0).m_players[7];
    const M3DXVector3 spot(0, 0, 1300);
    int cx = 0, cy = 0;
    auto luminance = [&](const std::vector<uint8_t>& px, int x, int y) {
        const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
        return (299 * px[i] + 587 * px[i + 1] + 114 * px[i + 2]) / 1000;
    };
    // Pixels around the spot at least 10 levels darker than in the grass picture.
    auto darker = [&](const std::vector<uint8_t>& grass) {
        int n = 0;
        for (int y = std::max(0, cy - 40); y < std::min(kHeight, cy + 40); ++y)
            for (int x = std::max(0, cx - 40); x < std::min(kWidth, cx + 40); ++x)
                n += luminance(m_pixels, x, y) <= luminance(grass, x, y) - 10 ? 1 : 0;
        return n;
    };
    p.m_vRenderPos = M3DXVector3(0, 0, -5000);
    tm->Status().tickCount = 1000;
    DrawFrame();
    ReadFrame();
    const std::vector<uint8_t> grass = m_pixels;
    ASSERT_TRUE(Project(spot, cx, cy));
    // He slides at the spot for a frame, then is carried away: his furrow stays.
    p.m_vRenderPos = spot;
    p.m_nRenderFacing = 0;
    p.m_nAction = 87;
    p.m_nAnimTime = 7000;
    tm->Status().tickCount = 1001;
    DrawFrame();
    EXPECT_EQ(Scene()->SlideTraces().LiveCount(), 1);
    p.m_vRenderPos = M3DXVector3(0, 0, -5000);
    p.m_nAction = 0;
    p.m_nAnimTime = 0;
    tm->Status().tickCount = 1002;
    DrawFrame();
    ReadFrame();
    EXPECT_EQ(Scene()->SlideTraces().LiveCount(), 0);
    EXPECT_EQ(Scene()->SlideTraces().KeptCount(), 1);
    EXPECT_GT(darker(grass), 40) << "the furrow darkens the grass";
    tm->Status().tickCount = 1001 + 351;
    DrawFrame();
    ReadFrame();
    EXPECT_EQ(Scene()->SlideTraces().KeptCount(), 0);
    EXPECT_EQ(darker(grass), 0) << "gone after 350 ticks";
}

// A slide as the match draws it, at the moment its state meets the ball (the key frame of the
// straight slide's record, counted on the state's 50-ms frames): seen side on, the sliding body lies low
// and long, under half the height of the same footballer standing, and wider than it is high.
TEST_F(SceneFrame, ASlidingFootballerLiesLowAndLongAtTheSlidesKeyFrame) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    CTeamManager* tm = AI()->GetTeamManager();
    CPlayer& p = tm->GetTeam(0).m_players[7];
    const M3DXVector3 spot(0, 0, 1300);
    // A camera beside the pitch at his height, as matchplay pins it for pictures.
    State()->PinCamera(M3DXVector3(0, 90, 2900), M3DXVector3(0, 90, 1300));
    m_game->Update();
    p.m_vRenderPos = M3DXVector3(0, 0, -5000);
    tm->Status().tickCount = 1000;
    DrawFrame();
    DrawFrame();
    ReadFrame();
    const std::vector<uint8_t> empty = m_pixels;
    DrawFrame();
    ReadFrame();
    ASSERT_EQ(m_pixels, empty) << "the picture stands still";
    // The box of his pixels: his kit and skin are lighter than what lies behind him in some channel;
    // his shadow and the slide's furrow only darken the grass.
    struct Box {
        int w, h;
    };
    auto drawn = [&](int action, int animTime) {
        p.m_vRenderPos = spot;
        p.m_nRenderFacing = 16384; // side on to the camera
        p.m_nAction = action;
        p.m_nAnimTime = animTime;
        DrawFrame();
        ReadFrame();
        int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
                if (m_pixels[i] > empty[i] + 30 || m_pixels[i + 1] > empty[i + 1] + 30 ||
                    m_pixels[i + 2] > empty[i + 2] + 30) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
            }
        return Box{x1 - x0 + 1, y1 - y0 + 1};
    };
    const Box standing = drawn(0, 0);
    ASSERT_GT(standing.h, 100) << "the standing footballer is drawn large";
    ASSERT_LT(standing.h, kHeight - 10) << "and whole";
    // The straight slide's record, read from the game's pack; the state meets the ball at its key
    // frame, counted in 50-ms frames, when the clip has run 512 / 33 of its units a millisecond.
    auto table = std::make_unique<PlayerKeyFrameTable>();
    ASSERT_TRUE(LoadKeyFrameInfo(*table));
    const _PlayerKeyFrameInfo slide = GetPlayerKeyFrameInfo(table.get(), 147);
    ASSERT_GT(slide.keyFrame, 0);
    const Box sliding = drawn(slide.action, slide.keyFrame * 50 * 512 / 33);
    ASSERT_GT(sliding.h, 4) << "the sliding footballer is drawn";
    EXPECT_LT(sliding.h * 2, standing.h) << sliding.w << "x" << sliding.h << " against " << standing.w << "x" << standing.h;
    EXPECT_GT(sliding.w, sliding.h) << sliding.w << "x" << sliding.h;
    p.m_nAction = 0;
    p.m_nAnimTime = 0;
}

// A thrower at a throw-in as the match draws him, side on, for a short and a tall footballer: both arms
// over his head (his picture reaches well above the same footballer standing) and the ball where the
// match holds it, in his hands at the top of his picture (its centre above his standing head, its top
// within half a ball of his picture's top), through the wind-up and up to the release.
TEST_F(SceneFrame, AThrowerHoldsTheBallInHisHandsAboveHisHead) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    CTeamManager* tm = AI()->GetTeamManager();
    CPlayer& p = tm->GetTeam(0).m_players[7];
    CFootBall& ball = *AI()->GetBall();
    const _PlayerDataBase* own = p.m_pDataBase;
    ASSERT_NE(own, nullptr);
    _PlayerDataBase record = *own;
    p.m_pDataBase = &record;
    const M3DXVector3 spot(0, 0, 1300);
    const M3DXVector3 away(0, 0, -5000);
    State()->PinCamera(M3DXVector3(0, 90, 3400), M3DXVector3(0, 110, 1300));
    m_game->Update();
    tm->Status().tickCount = 1000;
    // Nothing moves behind him: no scrolling adverts, no crowd.
    const int adverts = VarsManager::m_Vars[459].value, audience = VarsManager::m_Vars[458].value;
    SetVar(459, 0);
    SetVar(458, 0);
    struct Box {
        int x0, y0, x1, y1;
        int H() const { return y1 - y0 + 1; }
    };
    int cx = 0, cy = 0;
    // The box of the pixels within 200 of his feet across that are lighter than ref in some channel:
    // his kit and skin, the ball (the shadows only darken the grass).
    auto changed = [&](const std::vector<uint8_t>& ref) {
        Box b{kWidth, kHeight, -1, -1};
        auto more = [&](int now, int was) { return now > was + 30; };
        for (int y = 0; y < kHeight; ++y)
            for (int x = std::max(0, cx - 200); x < std::min(kWidth, cx + 200); ++x) {
                const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
                if (more(m_pixels[i], ref[i]) || more(m_pixels[i + 1], ref[i + 1]) ||
                    more(m_pixels[i + 2], ref[i + 2])) {
                    b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                    b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
                }
            }
        return b;
    };
    auto place = [&](const M3DXVector3& at, int behaviour, int animTime) {
        const M3DXVector3 world(at.x * 16, 0, at.z * 16);
        p.SetPosition(&world);
        p.m_vRenderPos = at;
        p.m_nFacing = 16384; // side on to the camera
        p.m_nRenderFacing = 16384;
        p.SetBehavior(behaviour, 0);
        p.m_nAnimTime = animTime;
        p.m_nBlendCount = 0; // the pose itself, not a blend from the last one
    };
    // The picture once it stands still.
    auto frame = [&] {
        DrawFrame();
        DrawFrame();
        ReadFrame();
        return m_pixels;
    };
    // The wind-up holds the ball behind his head, the hands just over it; the swing lifts them high.
    struct Case {
        int height, behaviour, animTime, raised; // raised: the hands above his head, % of his height
    };
    for (const Case c :
         {Case{165, 174, 0, 1}, Case{195, 174, 0, 1}, Case{195, 175, 5 * kClipTimePerFrame / 2, 10},
          Case{180, 175, 6 * kClipTimePerFrame / 2, 10}}) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << " behaviour " << c.behaviour << " time "
                                        << c.animTime);
        record.height = static_cast<uint8_t>(c.height);
        ball.ReleaseCapture();
        ball.SetPosition(M3DXVector3(120000, 0, 20800)); // out of the picture
        place(away, 0, 0);
        const std::vector<uint8_t> empty = frame();
        ASSERT_TRUE(Project(spot, cx, cy));
        place(spot, 0, 0);
        frame();
        const Box standing = changed(empty);
        ASSERT_GT(standing.H(), 100) << "the standing footballer is drawn large";
        // The thrower, with the ball away: his own picture.
        place(spot, c.behaviour, c.animTime);
        const std::vector<uint8_t> thrower = frame();
        const Box body = changed(empty);
        ASSERT_LT(body.y0, kHeight) << "the thrower is drawn";
        EXPECT_GT(standing.y0 - body.y0, standing.H() * c.raised / 100)
            << "arms above his head: " << body.y0 << " against " << standing.y0;
        // The ball where the match holds it.
        ball.SetCapture(&p);
        ball.FollowHolder();
        ASSERT_EQ(ball.GetCapture(), &p) << "held";
        frame();
        // The ball's centre and top as the scene draws it (its place is its lowest point, its centre 20
        // display units up, its mesh drawn about 10 across), and how much of it shows: the pixels of
        // its disc it changed.
        const M3DXVector3 at = ball.GetPosition();
        int bx = 0, by = 0, tx = 0, ty = 0;
        ASSERT_TRUE(Project(M3DXVector3(at.x >> 4, (at.y >> 4) + 20, at.z >> 4), bx, by));
        ASSERT_TRUE(Project(M3DXVector3(at.x >> 4, (at.y >> 4) + 30, at.z >> 4), tx, ty));
        const int r = std::max(2, by - ty);
        int disc = 0, shown = 0;
        for (int y = by - r; y <= by + r; ++y)
            for (int x = bx - r; x <= bx + r; ++x) {
                if ((x - bx) * (x - bx) + (y - by) * (y - by) > r * r || x < 0 || y < 0 || x >= kWidth || y >= kHeight)
                    continue;
                const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
                ++disc;
                const int d = std::abs(m_pixels[i] - thrower[i]) + std::abs(m_pixels[i + 1] - thrower[i + 1]) +
                              std::abs(m_pixels[i + 2] - thrower[i + 2]);
                shown += d > 40 ? 1 : 0;
            }
        EXPECT_GT(shown * 2, disc) << "the ball is drawn there";
        EXPECT_LT(by, standing.y0) << "over his head";
        // The ball's top reaches his picture's top (his hands) within a third of a ball; a ball below
        // his hands leaves his hands and forearms alone above it.
        EXPECT_LE(by - r, body.y0 + 2 * r / 3)
            << "in his hands at the top of his picture: ball " << by - r << "-" << by + r << ", his top " << body.y0;
    }
    ball.ReleaseCapture();
    SetVar(459, adverts);
    SetVar(458, audience);
    p.m_pDataBase = own;
    p.SetBehavior(0, 0);
    p.m_nAnimTime = 0;
}

TEST_F(SceneFrame, AFreeKickWithAWallDrawsItsDistanceCircleThenTheMatchScreensOverlaysShow) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    CTeamManager* tm = AI()->GetTeamManager();
    const M3DXVector3 spot(0, 0, 1300);
    DrawFrame();
    ReadFrame();
    const std::vector<uint8_t> grass = m_pixels;
    // Points of the circle, 1400 display units about the spot, at the angles k/32 of a turn for k in
    // [from, to): how many are in the picture, and how many of them are drawn.
    auto drawn = [&](int from, int to) {
        int points = 0, lit = 0;
        for (int k = from; k < to; ++k) {
            const double a = k * 3.14159265358979 / 16;
            int px = 0, py = 0;
            if (!Project(M3DXVector3(spot.x + static_cast<int>(1400 * std::cos(a)), 0, spot.z + static_cast<int>(1400 * std::sin(a))),
                         px, py) ||
                px < 3 || py < 3 || px >= kWidth - 3 || py >= kHeight - 3)
                continue;
            ++points;
            lit += Differs(grass, px, py) ? 1 : 0;
        }
        return std::make_pair(points, lit);
    };
    // Without a wall nothing shows.
    tm->Roles().wallSize = 0;
    Scene()->EnableFreeKickCircle(spot);
    EXPECT_FALSE(Scene()->FreeKickCircle().Active());
    // With one, the arc grows from angle 0 by two thirty-seconds a frame: after 12 frames it has
    // reached 23/32 of the turn (the camera sees the part from 18/32 to 30/32).
    tm->Roles().wallSize = 3;
    Scene()->EnableFreeKickCircle(spot);
    for (int frame = 0; frame < 12; ++frame)
        DrawFrame();
    ReadFrame();
    const auto [donePoints, doneLit] = drawn(18, 23);
    const auto [aheadPoints, aheadLit] = drawn(25, 32);
    ASSERT_GE(donePoints, 4);
    ASSERT_GE(aheadPoints, 4);
    EXPECT_GE(doneLit * 4, donePoints * 3) << "the arc so far";
    EXPECT_EQ(aheadLit, 0) << "the arc not yet grown";
    // Full and opaque from its 17th frame until it starts to fade.
    for (int frame = 12; frame < 17; ++frame)
        DrawFrame();
    ReadFrame();
    const auto [points, lit] = drawn(0, 32);
    EXPECT_GE(lit * 4, points * 3) << lit << " of " << points;
    // Gone after 32 frames.
    for (int frame = 17; frame < 33; ++frame)
        DrawFrame();
    EXPECT_FALSE(Scene()->FreeKickCircle().Active());
    ReadFrame();
    EXPECT_EQ(drawn(0, 32).second, 0);

    // The match screen over the same loaded match, its sprites as the game holds them after its menus
    // (drawn unclipped). The free-kick switch button shows only while the switch is offered, with the face the status names,
    // and a new touch on it asks for the switch. In a two-device match both devices' footballers carry their
    // arrows (the host's yellow, the joining device's green), and while the other device pauses the picture
    // darkens under the blinking waiting badge and its pause's seconds count down a frame at a time. The
    // layout editor rings every movable button and the pad (also past the pause sprite's 13 animation players). The
    // penalty kicker's heart sets his aim's level, and the cross zones' tuning display (both sharing this
    // loaded match) shows the last human cross's zone white.
    m_game->GetMenuFactory()->LoadResource();
    m_game->GetGraphics()->ResetClip();
    auto count = [&](int x0, int y0, int x1, int y1, auto&& test) {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x)
                n += test(At(x, y)) ? 1 : 0;
        return n;
    };
    const auto yellow = [](const Rgb& c) { return c.r > 200 && c.g > 150 && c.b < 90; };
    const auto green = [](const Rgb& c) { return c.g > 170 && c.r < 130 && c.b < 150; };

    // The switch button's box: design (400, 60) on the 480 x 320 frame, 130 pixels across.
    const int bx = static_cast<int>(400 * SCALE_LEVEL_BG_X), by = static_cast<int>(60 * SCALE_LEVEL_BG_Y);
    tm->Status().matchState = MS_FOULFREEKICK;
    tm->Status().placementState = 3;
    tm->m_nFreeKickSwitchState = 0;
    DrawFrame();
    ReadFrame();
    EXPECT_FALSE(State()->m_bSwitchShown) << "not offered";
    const std::vector<uint8_t> plain = m_pixels;
    tm->m_nFreeKickSwitchState = 1;
    tm->Status().freeKickSwitch = 0;
    DrawFrame();
    ReadFrame();
    EXPECT_TRUE(State()->m_bSwitchShown);
    int changed = 0, boxPoints = 0;
    for (int y = by + 20; y < by + 110; y += 6)
        for (int x = bx + 20; x < bx + 110; x += 6, ++boxPoints)
            changed += Differs(plain, x, y) ? 1 : 0;
    EXPECT_GE(changed * 2, boxPoints) << "the button over its box: " << changed << " of " << boxPoints;
    const int unlit = count(bx, by, bx + 130, by + 130, yellow);
    tm->Status().freeKickSwitch = 1;
    DrawFrame();
    ReadFrame();
    const int litFace = count(bx, by, bx + 130, by + 130, yellow);
    EXPECT_GE(litFace, unlit + 2000) << "the second face is lit";
    tm->Status().freeKickSwitch = 2;
    DrawFrame();
    EXPECT_FALSE(State()->m_bSwitchShown) << "an unknown face draws nothing";
    // Touches: the pointer in portrait order, the box in the landscape frame.
    CTouchpad* pad = m_game->GetTouchpad();
    auto touch = [&](int lx, int ly, bool held) {
        pad->m_bPrevPressed = held;
        pad->m_bPressed = true;
        pad->m_x = g_screenAngle == 270 ? ly : 320 - ly;
        pad->m_y = g_screenAngle == 270 ? 480 - lx : lx;
        tm->m_nFreeKickSwitchRequest = 0;
        State()->UpdateFreeKickSwitch();
        pad->m_bPressed = pad->m_bPrevPressed = false;
        return tm->m_nFreeKickSwitchRequest;
    };
    EXPECT_EQ(touch(430, 90, false), 1);
    EXPECT_EQ(touch(396, 58, false), 1) << "the box's corner";
    EXPECT_EQ(touch(430, 90, true), 0) << "a held touch";
    EXPECT_EQ(touch(395, 90, false), 0);
    EXPECT_EQ(touch(430, 121, false), 0);
    tm->m_nFreeKickSwitchState = 0;
    EXPECT_EQ(touch(430, 90, false), 0) << "not offered";

    // The layout editor's blinking rings around B and SP: the pause sprite's players 13 and 14, past its
    // 13 players, which the match screen plays itself.
    tm->Status().matchState = MS_PLAY;
    tm->Status().placementState = 0;
    State()->SetCustomUIMode(true);
    State()->m_phase = CGameState::PhasePaused;
    State()->m_frameCounter = 0; // the bright ring
    DrawFrame();
    ReadFrame();
    const auto gold = [](const Rgb& c) { return c.r > 220 && c.g > 180 && c.g < 235 && c.b < 70; };
    for (int item : {CHudLayout::kItemB, CHudLayout::kItemSprint}) {
        int x = 0, y = 0;
        State()->m_hud.DrawnPos(item, x, y);
        EXPECT_GE(count(x - 10, y - 10, x + 100, y + 100, gold), 150) << "the ring around item " << item;
    }
    // And round the pad, as movable as they: the fixed pad's ring (player 17, past the 13) and the stick's
    // (player 11, the sprite's own, started again on its bright frame), gold round the pad's rim.
    {
        CTouchScreen* touch = m_game->GetTouchScreen();
        ASSERT_NE(touch, nullptr);
        const int padMode = touch->m_padMode;
        int x = 0, y = 0;
        State()->m_hud.DrawnPos(CHudLayout::kItemPad, x, y);
        const struct {
            const char* what;
            int mode;
        } pads[] = {{"the fixed pad", 0}, {"the stick", 1}};
        for (const auto& p : pads) {
            touch->m_padMode = p.mode;
            m_game->GetMenuFactory()->SetCurrentAnimation(MENU_SPRITE_PAUSE, 11, 25, true);
            DrawFrame();
            ReadFrame();
            int rim = 0;
            for (int py = y - 90; py <= y + 90; ++py)
                for (int px = std::max(x - 90, 0); px <= x + 90; ++px) {
                    const int d2 = (px - x) * (px - x) + (py - y) * (py - y);
                    rim += d2 >= 73 * 73 && d2 <= 84 * 84 && gold(At(px, py));
                }
            EXPECT_GE(rim, 600) << "no ring round " << p.what;
        }
        touch->m_padMode = padMode;
    }
    // Without the sprint button's tuning switch there is no SP button to move: no ring, no button.
    {
        int x = 0, y = 0;
        State()->m_hud.DrawnPos(CHudLayout::kItemSprint, x, y);
        const std::vector<uint8_t> withSprint = m_pixels;
        const int value = VarsManager::currentValue(VAR_ACCEL_TEST_BUTTON);
        SetVar(VAR_ACCEL_TEST_BUTTON, 0);
        DrawFrame();
        ReadFrame();
        SetVar(VAR_ACCEL_TEST_BUTTON, value);
        EXPECT_LT(count(x - 10, y - 10, x + 100, y + 100, gold), 20) << "no ring around SP";
        int gone = 0, samples = 0;
        for (int py = y + 10; py < y + 80; py += 6)
            for (int px = x + 10; px < x + 80; px += 6, ++samples)
                gone += Differs(withSprint, px, py) ? 1 : 0;
        EXPECT_GE(gone * 2, samples) << "the SP button gone: " << gone << " of " << samples;
    }
    State()->SetCustomUIMode(false);
    State()->m_phase = CGameState::PhaseRunning;

    // The clock panel: each side's sent-off footballers are red cards beside its name outside a
    // competition and nothing in one; a club beyond the flag atlas leaves its flag cell white.
    const auto cardRed = [](const Rgb& c) { return c.r > 150 && c.g < 90 && c.b < 90; };
    const int panelX = static_cast<int>(33 * SCALE_LEVEL_BG_X), panelY = static_cast<int>(9 * SCALE_LEVEL_BG_Y);
    auto marks = [&] {
        DrawFrame();
        ReadFrame();
        return std::make_pair(count(panelX + 100, panelY + 8, panelX + 200, panelY + 50, cardRed),
                              count(panelX + 300, panelY + 8, panelX + 390, panelY + 50, cardRed));
    };
    const auto noMarks = marks();
    tm->GetTeam(0).SetSentOff(3, true);
    tm->GetTeam(0).SetSentOff(5, true);
    tm->GetTeam(1).SetSentOff(2, true);
    const auto sentOff = marks();
    EXPECT_GE(sentOff.first, noMarks.first + 2 * 40) << "two cards for home";
    EXPECT_GE(sentOff.second, noMarks.second + 40) << "one for away";
    EXPECT_LT(sentOff.second - noMarks.second, sentOff.first - noMarks.first) << "fewer for away";
    CTournament* tournament = m_game->GetTournament();
    ASSERT_FALSE(tournament->IsInTournament());
    tournament->EnterTournament(tournament->GetCurTourType());
    EXPECT_EQ(marks(), noMarks) << "none in a competition";
    tournament->ExitTournament();
    for (int m = 0; m < CTeam::kSquad; ++m)
        for (int side = 0; side < 2; ++side)
            tm->GetTeam(side).SetSentOff(m, false);
    ASSERT_GE(State()->GetTeamFlagIndex(0), 0);
    const int clubId = tm->GetTeam(0).m_teamId;
    const auto flagCell = [&] {
        DrawFrame();
        ReadFrame();
        return count(panelX + 103, panelY + 11, panelX + 123, panelY + 25,
                     [](const Rgb& c) { return c.r < 200 || c.g < 200 || c.b < 200; });
    };
    const int flagShown = flagCell();
    tm->GetTeam(0).m_teamId = 0xFFFF;
    State()->InitTeamFlag();
    EXPECT_EQ(State()->GetTeamFlagIndex(0), -1);
    EXPECT_GE(State()->GetTeamFlagIndex(1), 0);
    EXPECT_LE(flagCell() * 4, flagShown) << "the cell left white";
    tm->GetTeam(0).m_teamId = clubId;
    State()->InitTeamFlag();
    // The radar shows all 22; a training match's radar only the trainee's side and the other keeper.
    DrawFrame();
    EXPECT_EQ(State()->m_nRadarDots, 22);
    const int kind = m_game->m_specialMatchKind;
    m_game->m_specialMatchKind = 5;
    DrawFrame();
    EXPECT_EQ(State()->m_nRadarDots, 12);
    m_game->m_specialMatchKind = kind;

    // The attack-and-defence bar stands at its place in play and is hidden at a penalty.
    {
        int bx = 0, by = 0;
        State()->m_hud.DrawnPos(CHudLayout::kItemBar, bx, by);
        auto barChanged = [&](int state) {
            tm->Status().matchState = state;
            g_bShowInterface = 0;
            DrawFrame();
            ReadFrame();
            const std::vector<uint8_t> bare = m_pixels;
            g_bShowInterface = 1;
            DrawFrame();
            ReadFrame();
            int changed = 0, samples = 0;
            for (int y = by + 4; y < by + 60; y += 6)
                for (int x = bx + 4; x < bx + 150; x += 6, ++samples)
                    changed += Differs(bare, x, y) ? 1 : 0;
            return changed * 100 / samples;
        };
        EXPECT_GE(barChanged(MS_PLAY), 30) << "the bar in play";
        EXPECT_LE(barChanged(MS_PENALTY), 2) << "no bar at a penalty";
        tm->Status().matchState = MS_PLAY;
    }

    // The added-time board: from minute 42 of the first half it slides down under the panel and its
    // minute is spoken, once however long the board stands.
    {
        const int rate = AI()->GetDevice()->GetClockFactor();
        ASSERT_GT(rate, 0);
        CSoundManager* sound = m_game->GetSoundManager();
        ASSERT_NE(sound, nullptr);
        const uint32_t clock = tm->Status().clock;
        const int period = tm->Status().period, stoppage = tm->Status().stoppageBase;
        tm->Status().period = 1;
        tm->Status().stoppageBase = 12000; // one minute
        tm->Status().clock = 41 * 12000;
        sound->StopStream();
        DrawFrame();
        ReadFrame();
        const std::vector<uint8_t> noBoard = m_pixels;
        EXPECT_EQ(sound->m_currentStream, -1);
        tm->Status().clock = 42 * 12000 + 60 * rate; // down and still
        DrawFrame();
        ReadFrame();
        EXPECT_EQ(sound->m_currentStream, 4828) << "one minute added";
        // The board's face below the panel: 64 pixels across from the panel's left edge, 30 down.
        const int boardX = static_cast<int>(34 * SCALE_LEVEL_BG_X), boardY = static_cast<int>(9 * SCALE_LEVEL_BG_Y) + 32;
        int shown = 0, samples = 0;
        for (int y = boardY; y < boardY + 28; y += 4)
            for (int x = boardX + 2; x < boardX + 62; x += 6, ++samples)
                shown += Differs(noBoard, x, y) ? 1 : 0;
        EXPECT_GE(shown * 2, samples) << "the board under the panel: " << shown << " of " << samples;
        sound->StopStream();
        tm->Status().clock += 10 * rate;
        DrawFrame();
        EXPECT_EQ(sound->m_currentStream, -1) << "spoken once";
        tm->Status().clock = clock;
        tm->Status().period = period;
        tm->Status().stoppageBase = stoppage;
        State()->m_bAddedTimeSpoken = false;
    }

    // At a penalty the kicker's heart sets the level his aim reads: level 0 at 2-0 up (100 beats), level
    // 3 at 0-0 (180, as long as his calming has not brought it under 175); out of the penalty his
    // calming starts again.
    CPlayer* kicker = AI()->GetPlayer(0, 9);
    tm->Status().matchState = MS_PENALTY;
    tm->Status().roles.taker = kicker;
    tm->Status().clock = 30 * 12000;
    tm->GetTeam(0).m_score = 2;
    State()->UpdatePenaltyHeartbeat();
    EXPECT_EQ(tm->Status().heartbeatLevel, 0);
    tm->GetTeam(0).m_score = 0;
    State()->UpdatePenaltyHeartbeat();
    EXPECT_EQ(tm->Status().heartbeatLevel, 3);
    EXPECT_EQ(tm->Status().heartCalmCounter, kicker->GetPlayerHeartBeatMaxDes() > 0 ? 2 : 0);
    tm->Status().matchState = MS_PLAY;
    State()->UpdatePenaltyHeartbeat();
    EXPECT_EQ(tm->Status().heartCalmCounter, 0);
    tm->Status().roles.taker = nullptr;

    // A card's comment opens the booked footballer's information box, which waits for the card's replay
    // (state 11, step 1): his side's tag with his name and the card he was shown. It ends with the step;
    // a goal kick's box whose replay never comes ends when play resumes; and a replay's own comment
    // tags the last passer while it stands.
    tm->Status().matchState = MS_CARD;
    tm->Status().placementState = 2;
    tm->Status().stateTeam = &tm->GetTeam(0);
    tm->GetTeam(1).m_cardField = 7;
    tm->GetTeam(1).m_cardKind = 1;
    tm->Status().hudComment = 28;
    DrawFrame();
    EXPECT_FALSE(State()->m_bFocusInfoDrawn) << "waits for the card's replay";
    EXPECT_EQ(State()->m_pFocusInfoPlayer, AI()->GetPlayer(1, 7));
    tm->Status().hudComment = -1; // the big caption's frames are over
    DrawFrame();
    ReadFrame();
    const std::vector<uint8_t> noBox = m_pixels;
    tm->Status().placementState = 1;
    DrawFrame();
    ReadFrame();
    EXPECT_TRUE(State()->m_bFocusInfoDrawn);
    EXPECT_EQ(State()->m_nTagSide, 1);
    EXPECT_EQ(State()->m_nTagSlot, 7);
    int boxChanged = 0, boxSamples = 0;
    for (int y = 240; y < 320; y += 8)
        for (int x = 110; x < 370; x += 8, ++boxSamples)
            boxChanged += Differs(noBox, x, y) ? 1 : 0;
    EXPECT_GE(boxChanged * 2, boxSamples) << "the box: " << boxChanged << " of " << boxSamples;
    const auto red = [](const Rgb& c) { return c.r > 150 && c.g < 80 && c.b < 80; };
    const auto cardYellow = [](const Rgb& c) { return c.r > 190 && c.g > 150 && c.b < 60; };
    // The card's place at the tag's right end, beside the name.
    const int cardX0 = 300, cardY0 = 262, cardX1 = 400, cardY1 = 300;
    const int redShown = count(cardX0, cardY0, cardX1, cardY1, red);
    EXPECT_GE(redShown, 150) << "the red card";
    tm->GetTeam(1).m_cardKind = 0;
    DrawFrame();
    ReadFrame();
    EXPECT_GE(count(cardX0, cardY0, cardX1, cardY1, cardYellow), 150) << "a yellow card after all";
    EXPECT_LE(count(cardX0, cardY0, cardX1, cardY1, red) + 150, redShown);
    tm->Status().placementState = 3;
    DrawFrame();
    EXPECT_FALSE(State()->m_bFocusInfoDrawn) << "over with the replay";
    EXPECT_EQ(State()->m_focusInfo.kind, MatchHud::FocusInfo::Kind::None);
    tm->Status().matchState = MS_GOALKICK;
    tm->Status().placementState = 0;
    tm->Status().lastPasser = AI()->GetPlayer(0, 4);
    tm->Status().hudComment = 15;
    DrawFrame();
    EXPECT_EQ(State()->m_focusInfo.kind, MatchHud::FocusInfo::Kind::LastPasser);
    tm->Status().hudComment = -1;
    tm->Status().matchState = MS_PLAY;
    DrawFrame();
    EXPECT_EQ(State()->m_focusInfo.kind, MatchHud::FocusInfo::Kind::None) << "no replay came";
    tm->Status().matchState = MS_CORNER;
    tm->Status().placementState = 1;
    tm->Status().hudComment = 26;
    DrawFrame();
    EXPECT_EQ(State()->m_nTagSide, 0);
    EXPECT_EQ(State()->m_nTagSlot, 4);
    EXPECT_FALSE(State()->m_bFocusInfoDrawn);
    tm->Status().hudComment = -1;
    tm->Status().stateTeam = nullptr;
    tm->Status().lastPasser = nullptr;

    // Two devices: the host steers home's 9, the joining device away's 9.
    tm->Status().matchState = MS_PLAY;
    tm->Status().placementState = 0;
    CMultiPlayerManager3 mp;
    mp.m_bParent = 1;
    mp.m_iAID = 0;
    for (int aid = 0; aid < 2; ++aid) {
        mp.m_PlayerInfo[aid].m_bValid = 1;
        mp.m_PlayerInfo[aid].m_iTeam = static_cast<signed char>(aid);
        mp.m_PlayerInfo[aid].m_iNumber = 0xFF;
    }
    DrawFrame();
    ReadFrame();
    int ax[2] = {}, ay[2] = {};
    for (int side = 0; side < 2; ++side) {
        int edge = -1;
        ASSERT_TRUE(State()->GetArrowAnimInfo(side, 9, edge, ax[side], ay[side]));
        ASSERT_EQ(edge, 0) << "in the picture";
    }
    auto around = [&](int side, auto&& test) { return count(ax[side] - 40, ay[side] - 70, ax[side] + 40, ay[side] + 10, test); };
    const int noYellow = around(0, yellow), noGreen = around(1, green);
    for (int aid = 0; aid < 2; ++aid)
        mp.m_PlayerInfo[aid].m_iNumber = 9;
    DrawFrame();
    ReadFrame();
    EXPECT_GE(around(0, yellow), noYellow + 60) << "the host's arrow";
    EXPECT_GE(around(1, green), noGreen + 60) << "the joining device's arrow";

    // The joining device pauses the host's match: darkened, the badge, the seconds counting down.
    const int fps = m_game->GetFpsModify() > 0 ? m_game->GetFpsModify() : 1;
    AI()->SetPaused(1, 0);
    DrawFrame();
    EXPECT_FALSE(State()->m_bWaitingShown) << "the host's own pause";
    ReadFrame();
    const std::vector<uint8_t> own = m_pixels;
    auto brightness = [&](const std::vector<uint8_t>& px) {
        long sum = 0;
        for (size_t i = 0; i < px.size(); i += 4)
            sum += px[i] + px[i + 1] + px[i + 2];
        return sum / static_cast<long>(px.size() / 4);
    };
    AI()->SetPaused(1, 1);
    g_iMPOtherPauseTick = 42 * fps;
    State()->m_frameCounter = 0;
    DrawFrame();
    ReadFrame();
    EXPECT_TRUE(State()->m_bWaitingShown);
    EXPECT_EQ(g_iMPOtherPauseTick, 42 * fps - 1);
    EXPECT_LT(brightness(m_pixels) * 10, brightness(own) * 7) << "the picture is darkened";
    const std::vector<uint8_t> badge = m_pixels;
    State()->m_frameCounter = 10; // the badge's dark half of the blink
    DrawFrame();
    ReadFrame();
    const int cx = static_cast<int>(240 * SCALE_LEVEL_BG_X), cy = static_cast<int>(140 * SCALE_LEVEL_BG_Y);
    int blinked = 0;
    for (int y = cy - 20; y <= cy + 20; y += 5)
        for (int x = cx - 20; x <= cx + 20; x += 5)
            blinked += Differs(badge, x, y) ? 1 : 0;
    EXPECT_GE(blinked, 10) << "the badge blinks";
    // On the joining device its own pause shows nothing, the host's the overlay.
    mp.m_bParent = 0;
    mp.m_iAID = 1;
    DrawFrame();
    EXPECT_FALSE(State()->m_bWaitingShown);
    AI()->SetPaused(1, 0);
    DrawFrame();
    EXPECT_TRUE(State()->m_bWaitingShown);
    AI()->SetPaused(0, 0);
    g_iMPOtherPauseTick = 0;

    // The cross zones' tuning display shows the zone the last human cross aimed at in white.
    State()->PinCamera(M3DXVector3(3500, 2600, 0), M3DXVector3(7000, 0, 0));
    const M3DXVector3 zone = Scene()->GetZoneCenter(false, 4);
    int px = 0, py = 0;
    DrawFrame();
    ASSERT_TRUE(Project(M3DXVector3(zone.x / 16, 0, zone.z / 16), px, py)) << zone.x << "," << zone.z;
    SetVar(117, 1);
    tm->CrossZones().m_iHighlighted = -1;
    DrawFrame();
    ReadFrame();
    const Rgb zonePlain = Mean(px, py);
    tm->CrossZones().m_iHighlighted = 4;
    DrawFrame();
    ReadFrame();
    const Rgb zoneLit = Mean(px, py);
    SetVar(117, 0);
    State()->UnpinCamera();
    EXPECT_GE(zoneLit.r, zonePlain.r + 60) << "zone 4's own colour has no red; white has";
    EXPECT_GE(zoneLit.b, zonePlain.b + 60);
}

TEST_F(SceneFrame, BothBenchesShowTheirCoachesAndBibbedSubstitutesAndTheWalkOutGivesThemShadows) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    CCoachAnimManager* coaches = Scene()->CoachAnim();
    ASSERT_NE(coaches, nullptr);
    for (int t = 0; t < 2; ++t) {
        ASSERT_NE(coaches->GetCoachMesh(t * 3 + 1), nullptr) << "coach " << t << "'s model";
        ASSERT_NE(coaches->Texture(t), nullptr) << "coach " << t << "'s texture";
    }
    // Both benches in view from above the halfway line, about 6000 units away: the low mesh.
    State()->PinCamera(M3DXVector3{0, 1400, -200}, M3DXVector3{0, 60, -6135});
    CCoach* coach[2] = {coaches->Coach(0), coaches->Coach(1)};
    for (CCoach* c : coach)
        c->SetAnimPosition(c->GetOriginalPosition());
    DrawFrame();
    EXPECT_EQ(Scene()->CoachesDrawn(), 2);
    EXPECT_EQ(coaches->LastLod(0), CoachDraw::kLow);
    EXPECT_EQ(coaches->LastLod(1), CoachDraw::kLow);
    EXPECT_EQ(Scene()->CoachShadowQuads(), 0) << "no coach shadows outside the walk-out";
    ReadFrame();
    const std::vector<uint8_t> with = m_pixels;

    // The same frame with the coaches stood far out of view.
    for (CCoach* c : coach)
        c->SetAnimPosition(M3DXVector3{0, 0, 60000});
    DrawFrame();
    EXPECT_EQ(Scene()->CoachesDrawn(), 0);
    ReadFrame();
    const std::vector<uint8_t> without = m_pixels;
    m_pixels = with;
    for (int t = 0; t < 2; ++t) {
        M3DXVector3 body = coach[t]->GetOriginalPosition();
        body.y = 100; // seated: the chest about 60 cm above the ground
        int x = 0, y = 0;
        ASSERT_TRUE(Project(body, x, y)) << "bench " << t << " in the frame";
        bool found = false;
        for (int dy = -6; dy <= 6 && !found; dy += 3)
            found = Differs(without, x, y + dy);
        EXPECT_TRUE(found) << "coach pixels at bench " << t << " (" << x << ", " << y << ")";
    }

    // Back at the benches: the training's one-coach flag leaves the second bench empty; the coaches
    // go with the benches' tuning switch.
    for (CCoach* c : coach)
        c->SetAnimPosition(c->GetOriginalPosition());
    m_game->m_bOneCoach = true;
    DrawFrame();
    EXPECT_EQ(Scene()->CoachesDrawn(), 1);
    EXPECT_EQ(coaches->LastLod(0), CoachDraw::kLow);
    EXPECT_EQ(coaches->LastLod(1), CoachDraw::kNone);
    m_game->m_bOneCoach = false;
    SetVar(VAR_PERF_COACH_BENCH, 0);
    DrawFrame();
    EXPECT_EQ(Scene()->CoachesDrawn(), 0);
    SetVar(VAR_PERF_COACH_BENCH, 1);

    // A stoppage cut-scene featuring the away coach: he is drawn with the high mesh though far off, and
    // he is the figure the cut-scene's camera films; once play resumes he is back to the low mesh.
    CTeamManager* tm = AI()->GetTeamManager();
    tm->Status().matchState = MS_REPOSITION;
    CPlacementReposition::SetCoachPVAction(coach[1], 4);
    DrawFrame();
    EXPECT_EQ(coaches->LastLod(1), CoachDraw::kHigh);
    EXPECT_EQ(coaches->LastLod(0), CoachDraw::kLow);
    CAIManagerCameraMatch match(AI());
    CameraFigure figure;
    ASSERT_TRUE(match.GetFigure(CAMFIG_REPOSITION_FIGURE, figure));
    EXPECT_EQ(figure.pos.x, coach[1]->GetPosition().x);
    EXPECT_EQ(figure.pos.z, coach[1]->GetPosition().z);
    EXPECT_EQ(figure.team, 1);
    tm->Status().matchState = MS_PLAY;
    DrawFrame();
    EXPECT_EQ(coaches->LastLod(1), CoachDraw::kLow);
    CPlacementReposition::NewMatch();

    // During the walk-out: two shadow quads a coach by day, eight under the floodlights.
    AI()->GetTeamManager()->Status().matchState = 15;
    DrawFrame();
    EXPECT_EQ(Scene()->CoachShadowQuads(), 2 * 2);
    SetUpInfo().dayNight = 1;
    DrawFrame();
    EXPECT_EQ(Scene()->CoachShadowQuads(), 2 * 8);
    SetUpInfo().dayNight = 0;

    // Close to a bench outside open play the substitutes sit in their side's kit under a training bib:
    // for each of the four bench cloths the match may draw, the seated substitutes' chests take that
    // cloth's bib colour, nearer to it than to the other three bibs and to the side's kit.
    AI()->GetTeamManager()->Status().matchState = MS_REPOSITION;
    const PitchSideRules::Place bench = PitchSideRules::Bench(0, SetUpInfo().stadium, 669, -132);
    State()->PinCamera(M3DXVector3(bench.x, 260, bench.z + 900), M3DXVector3(bench.x, 110, bench.z - 77));
    // Each cloth's bib colour, read at the middle of the shirt's front.
    Rgb bibs[4];
    for (int v = 0; v < 4; ++v) {
        KitLayer cloth;
        char name[32];
        std::snprintf(name, sizeof name, "benchplayer_cloth_%02d.gtx", v + 1);
        ASSERT_TRUE(KitCompose::LoadLayer(name, cloth)) << name;
        const uint16_t c = cloth.At(51, 100);
        bibs[v] = {(c >> 11) * 255 / 31, (c >> 5 & 63) * 255 / 63, (c & 31) * 255 / 31};
    }
    const int* k = Scene()->TeamKitColour(0);
    const Rgb kit{k[0], k[1], k[2]};
    // Distance of two colours' shares of red, green and blue (lighting scales all three alike).
    const auto apart = [](Rgb a, Rgb b) {
        const float sa = static_cast<float>(std::max(1, a.r + a.g + a.b)), sb = static_cast<float>(std::max(1, b.r + b.g + b.b));
        return std::fabs(a.r / sa - b.r / sb) + std::fabs(a.g / sa - b.g / sb) + std::fabs(a.b / sa - b.b / sb);
    };
    for (int v = 0; v < 4; ++v) {
        Scene()->m_nBenchKitVariant = v + 1;
        Scene()->BuildPlayerTexture(0, 5, nullptr, nullptr); // any build composes the bench again
        DrawFrame();
        ReadFrame();
        for (int place : {2, 3, 5}) {
            const PitchSideRules::Place seat = PitchSideRules::BenchSeat(place);
            int x = 0, y = 0;
            ASSERT_TRUE(Project(M3DXVector3(bench.x + seat.x, 150, bench.z + seat.z), x, y)) << place;
            const Rgb chest = Mean(x, y);
            const float own = apart(chest, bibs[v]);
            EXPECT_LT(own, apart(chest, kit)) << "cloth " << v + 1 << " place " << place << ": the side's kit shows";
            for (int other = 0; other < 4; ++other) {
                if (other != v) {
                    EXPECT_LT(own, apart(chest, bibs[other]))
                        << "cloth " << v + 1 << " place " << place << " looks like cloth " << other + 1;
                }
            }
        }
    }
    State()->UnpinCamera();
}

// A game whose pack lacks the pitch side's bodies (cameramen, stewards, the bench and its substitutes,
// the corner flags, the big camera) and the referee's far body: the match loads, the walk-out's frame over
// the benches draws the footballers and leaves those figures out, and each missing body is named once.
TEST_F(SceneFrame, FiguresWhoseBodiesAreMissingAreLeftOut) {
    std::ifstream in(std::string(ELEVEN_ASSETS_DIR) + "/res.pak", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 1000u);
    const char* const missing[] = {"cameraman_1.mesh",   "cameraman_2.mesh",  "cameraman_3.mesh",   "Security_sit1.mesh",
                                   "Security_sit2.mesh", "Security_stand1.mesh", "Security_stand2.mesh", "bench_00.mesh",
                                   "benchplayer_n1.mesh", "CornerFlag_1.mesh", "CornerFlag_0.smesh", "camera_big.mesh",
                                   "model_low_re.smesh"};
    for (const char* name : missing)
        ASSERT_TRUE(PackEdit::WithoutRecord(bytes, name)) << name;
    CResFile pack;
    ASSERT_TRUE(pack.OpenStream(new CMemoryStream(bytes.data(), static_cast<int>(bytes.size())), "res.pak"));
    CResourceManager* game = CResourceManager::GetCurrent();
    ASSERT_NE(game, nullptr);
    CResourceManager lacking;
    lacking.AddResFile(&pack, 1);
    if (game->GetResFile(1))
        lacking.AddResFile(game->GetResFile(1), 2);
    struct Restore {
        CResourceManager* manager;
        ~Restore() { CResourceManager::SetCurrent(manager); }
    } restore{game};
    CResourceManager::SetCurrent(&lacking);
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    AI()->GetTeamManager()->Status().matchState = MS_WALKOUT;
    State()->PinCamera(M3DXVector3{0, 1400, -200}, M3DXVector3{0, 60, -6135});
    for (int frame = 0; frame < 3; ++frame)
        DrawFrame();
    EXPECT_EQ(Scene()->PitchSideFiguresDrawn(), 0);
    EXPECT_GT(SceneDraws().size(), 22u) << "the footballers are drawn";
    // The stewards' bodies come in two looks of which the match asks for one.
    for (const char* name : missing) {
        if (std::strncmp(name, "Security_", 9) != 0) {
            EXPECT_EQ(log.Count(std::string("missing ") + name), 1) << name;
        }
    }
    EXPECT_EQ(log.Count("missing Security_sit"), 1);
    EXPECT_EQ(log.Count("missing Security_stand"), 1);
    State()->UnpinCamera();
}

// The big camera beside each goal takes its picture from the match's textures by the name its model
// gives: a name the manager does not know leaves the camera drawn plain white.
TEST_F(SceneFrame, TheBigCameraFindsItsPictureAmongTheMatchsTextures) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    CM3DXMesh mesh;
    ASSERT_EQ(mesh.Load("camera_big.mesh", State()->m_pDevice, &State()->m_textures, false), kM3DOk);
    ASSERT_GT(mesh.m_nRangeCount, 0);
    for (int i = 0; i < mesh.m_nRangeCount; ++i)
        EXPECT_NE(mesh.m_pRanges[i].texture, nullptr) << "range " << i << " names " << mesh.m_pRanges[i].textureName;
}

// The camera flashes in the stands during the walk-out: with the camera standing at the end of a stand
// and looking along it, the flashes near it are left out and only those beyond depth 5000 show.
TEST_F(SceneFrame, CameraFlashesNearerThanTheirNearestDepthAreLeftOut) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    ASSERT_EQ(SetUpInfo().stadium, 0);
    AI()->GetTeamManager()->Status().matchState = 15;
    const int flashLights = VarsManager::m_Vars[VAR_STADIUM_FLASH_LIGHTS].value;
    SetVar(VAR_STADIUM_FLASH_LIGHTS, 1);
    // In front of the west stand's north end, looking south along it: its anchors lie from 3 to 11 metres
    // ahead.
    State()->PinCamera(M3DXVector3{-9500, 1300, 6000}, M3DXVector3{-12000, 1500, -6000});
    int drawn = 0, tooNear = 0, nearest = INT_MAX;
    for (int frame = 0; frame < 40; ++frame) {
        DrawFrame();
        drawn += Scene()->FlashesDrawn();
        tooNear += Scene()->FlashesTooNear();
        nearest = std::min(nearest, Scene()->NearestFlashDepth());
    }
    EXPECT_GT(drawn, 0);
    EXPECT_GT(tooNear, 0) << "the camera stands too far from the stand for the rule to matter";
    EXPECT_GT(nearest, 5000);

    SetVar(VAR_STADIUM_FLASH_LIGHTS, 0);
    DrawFrame();
    DrawFrame();
    EXPECT_EQ(Scene()->FlashesDrawn() + Scene()->FlashesTooNear(), 0) << "flashes switched off";
    SetVar(VAR_STADIUM_FLASH_LIGHTS, flashLights);
}

TEST_F(SceneFrame, AFreeKickReplayHaltsAtTheOffsideMomentAndBlinksTheYellowLine) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    CAIManager* ai = AI();
    CTeamManager* tm = ai->GetTeamManager();
    CPlayer* forward = ai->GetPlayer(1, 9);
    tm->Status().matchState = MS_PLAY;
    Scene()->Ring().Clear();
    const M3DXVector3 live = forward->m_vRenderPos;
    int haltSlot = -1;
    for (int i = 0; i < 20; ++i) {
        forward->m_vRenderPos = M3DXVector3(live.x + 60 * i, live.y, live.z);
        if (i == 8)
            haltSlot = Scene()->ReplayWriteSlot();
        Scene()->StorageReplayInfo();
    }
    forward->m_vRenderPos = live;
    tm->SetOffsideReplayFrame(haltSlot);
    tm->Status().offsidePlayer = forward;
    tm->Status().matchState = MS_FREEKICK;
    ai->StartReplay(1);
    // Frames until the line has been drawn four times (on) and then left out once (off): the cursor
    // stands still meanwhile, so the two pictures differ only by the line.
    std::vector<uint8_t> on, off;
    int lineX = 0, halted = -1;
    for (int frame = 0; frame < 40 && off.empty(); ++frame) {
        const int before = Scene()->OffsideLineDraws();
        State()->Render();
        const bool drawn = Scene()->OffsideLineDraws() > before;
        if (drawn && on.empty()) {
            ReadFrame();
            on = m_pixels;
            halted = Scene()->Ring().PlayCursor();
            ASSERT_TRUE(Scene()->OffsideLineX(lineX));
        } else if (!drawn && !on.empty()) {
            ReadFrame();
            off = m_pixels;
            EXPECT_EQ(Scene()->Ring().PlayCursor(), halted) << "the replay halts while the line blinks";
        }
    }
    ASSERT_FALSE(on.empty()) << "the line was never drawn";
    ASSERT_FALSE(off.empty()) << "the line never blinked off";
    EXPECT_EQ(lineX, Scene()->Ring().PlayFrame().players[11 + 9].x) << "through his place in the frame shown";
    EXPECT_GT(lineX, live.x + 60 * 7) << "a frame at the offside moment";
    // Along the line across the pitch: where the pictures differ, the line is yellow.
    m_pixels = on;
    int points = 0, lit = 0, yellow = 0;
    for (int z = -5000; z <= 5000; z += 250) {
        int px = 0, py = 0;
        if (!Project(M3DXVector3(lineX, 0, z), px, py) || px < 3 || py < 3 || px >= kWidth - 3 || py >= kHeight - 3)
            continue;
        ++points;
        if (!Differs(off, px, py))
            continue;
        ++lit;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const Rgb c = At(px + dx, py + dy);
                if (c.r > 150 && c.g > 150 && c.b < 100) {
                    ++yellow;
                    dy = dx = 3;
                }
            }
    }
    ASSERT_GE(points, 8);
    EXPECT_GE(lit * 4, points * 3) << lit << " of " << points;
    EXPECT_GE(yellow * 4, lit * 3) << yellow << " of " << lit;
    ai->EndReplay();
    // Outside a free kick there is no line.
    tm->Status().matchState = MS_PLAY;
    EXPECT_FALSE(Scene()->OffsideLineX(lineX));
}

TEST_F(SceneFrame, TheDirectionArrowShowsTheHeldWayFlipsAtOnceAndGoesOnRelease) {
    ASSERT_NO_FATAL_FAILURE(StartKickOff());
    CTeamManager* tm = AI()->GetTeamManager();
    CInput* input = AI()->GetInputManager()->GetInput(0);
    ASSERT_NE(input, nullptr);
    CPlayer* p = AI()->GetPlayer(0, 9);
    CPlayer* before = input->GetAssociatePlayer();
    CInput* hisInput = p->GetInput();
    IMatchKeySource* source = input->GetKeySource();
    input->SetAssociatePlayer(p);
    p->SetInputRaw(input);
    CScriptedKeys keys;
    input->SetKeySource(&keys);
    // A throw-in being aimed.
    tm->Status().matchState = MS_THROWIN;
    tm->Status().placementState = 1;
    DrawFrame();
    EXPECT_FALSE(Scene()->ArrowDrawn()) << "nothing held";
    ReadFrame();
    const std::vector<uint8_t> grass = m_pixels;
    // Points 170-290 display units from his feet along -x and along +x (the arrow's shaft and head; its
    // point thins out beyond): how many the arrow covers.
    const M3DXVector3 at = p->m_vRenderPos;
    auto covered = [&](int sign) {
        int points = 0, lit = 0;
        for (int d = 170; d <= 290; d += 30) {
            int px = 0, py = 0;
            if (!Project(M3DXVector3(at.x + sign * d, 0, at.z), px, py) || px < 3 || py < 3 || px >= kWidth - 3 ||
                py >= kHeight - 3)
                continue;
            ++points;
            lit += Differs(grass, px, py) ? 1 : 0;
        }
        EXPECT_GE(points, 4) << sign;
        return lit * 4 >= points * 3 ? 1 : lit == 0 ? 0 : -1;
    };
    keys.held = 16; // the fifth key of the list: half a turn
    DrawFrame();
    ReadFrame();
    EXPECT_TRUE(Scene()->ArrowDrawn());
    EXPECT_EQ(Scene()->ArrowDirection(), 8);
    EXPECT_EQ(covered(-1), 1) << "the arrow points along -x";
    EXPECT_EQ(covered(1), 0);
    // The opposite key flips it at once.
    keys.held = 64;
    DrawFrame();
    ReadFrame();
    EXPECT_EQ(Scene()->ArrowDirection(), 0);
    EXPECT_EQ(covered(1), 1) << "the arrow points along +x";
    EXPECT_EQ(covered(-1), 0);
    // Released: gone.
    keys.held = 0;
    DrawFrame();
    ReadFrame();
    EXPECT_FALSE(Scene()->ArrowDrawn());
    EXPECT_EQ(Scene()->ArrowDirection(), -1);
    EXPECT_EQ(covered(1), 0);
    // In open play (no restart being placed) none shows.
    keys.held = 64;
    tm->Status().matchState = MS_PLAY;
    tm->Status().placementState = 0;
    tm->Status().prevPlacementState = 0;
    DrawFrame();
    EXPECT_FALSE(Scene()->ArrowDrawn());
    input->SetKeySource(source);
    p->SetInputRaw(hisInput);
    input->SetAssociatePlayer(before);
}
