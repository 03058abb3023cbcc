// The model viewer and the stadium preview run as game states of a game built over this build's
// assets (no window): made by the factory, loaded in one frame, driven by touches at screen pixels;
// and with no assets at all, where everything they ask for is missing.
#include "tests/support/BuildPaths.h"
#include "tests/startup/StartupSupport.h"

#include "app/AppPlaybook.h"
#include "app/Game.h"
#include "core/Folders.h"
#include "app/states/GSStadium.h"
#include "app/states/GSTest.h"
#include "tuning/VarsManager.h"
#include "engine/math/FixedPoint.h"
#include "engine/model/BoneNames.h"
#include "engine/model/M3DXSkinMesh.h"
#include "present/ActionNames.h"
#include "present/ZQCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

using namespace startuptest;

namespace {

// Screen pixels (1024x600) inside the viewer's touch regions.
struct ScreenPoint {
    int x, y;
};
constexpr ScreenPoint kPrev{60, 560};
constexpr ScreenPoint kNext{940, 560};
constexpr ScreenPoint kLeft{60, 420};
constexpr ScreenPoint kRight{940, 420};
constexpr ScreenPoint kUp{500, 70};
constexpr ScreenPoint kDown{500, 560};
constexpr ScreenPoint kNowhere{500, 300};

class ViewerStates : public ::testing::Test {
protected:
    void SetUp() override { m_previousApp = g_pGameApp; }
    void TearDown() override {
        if (g_bMousePressed)
            AppPlaybook::instance().onTouchRelease(0, kNowhere.x, kNowhere.y);
        m_game.reset();
        g_pGameApp = m_previousApp;
        g_bMousePressed = false;
    }
    // A game with a saved language, its touches routed to it as the shell does.
    void Start(const std::filesystem::path& assets) {
        WriteSaveWithLanguage(m_dir.path(), 0);
        UseFolders(m_dir.path());
        Folders::SetAssets(assets.string());
        m_game = std::make_unique<CGame>();
        m_game->Initialize();
        g_pGameApp = m_game.get();
    }
    void Start() { Start(ELEVEN_ASSETS_DIR); }
    void Frame() { m_game->Update(); }
    // Presses at p for one frame and lifts the finger in the next.
    void Tap(ScreenPoint p) {
        AppPlaybook::instance().onTouchPress(0, p.x, p.y);
        Frame();
        AppPlaybook::instance().onTouchRelease(0, p.x, p.y);
        Frame();
    }
    // Enters a state through a request, as the game would, and runs its first frame.
    template <class State> State* Enter(CGameState::GameState id) {
        m_game->SetGameState(id);
        Frame();
        auto* state = dynamic_cast<State*>(m_game->GetCurrenState());
        EXPECT_NE(state, nullptr);
        return state;
    }
    std::string Line(const CGSTest& viewer) {
        char line[96];
        viewer.ClipLine(line, sizeof line);
        return line;
    }

    TempDir m_dir;
    std::unique_ptr<CGame> m_game;
    CGame* m_previousApp = nullptr;
};

} // namespace

TEST(ViewerFactory, MakesTheViewerAndTheStadiumPreview) {
    CGame game;
    std::unique_ptr<CGameState> viewer(CGame::CreateGameState(&game, CGameState::GameStateTest));
    std::unique_ptr<CGameState> stadium(CGame::CreateGameState(&game, CGameState::GameStateStadium));
    EXPECT_NE(dynamic_cast<CGSTest*>(viewer.get()), nullptr);
    EXPECT_NE(dynamic_cast<CGSStadium*>(stadium.get()), nullptr);
    for (CGameState* state : {viewer.get(), stadium.get()}) {
        EXPECT_EQ(state->m_phase, CGameState::PhaseLoading);
        EXPECT_EQ(state->m_loaderStep, 0);
    }
}

// The clips stepped through are the table's first 237, as many as the content makes; "Prev" below
// the first wraps to the last, "Next" past the last shows the key-frame pose, and from there the
// two lead to the last and the first clip.
TEST(ViewerClips, StepsWrapThroughTheKeyFramePose) {
    ASSERT_GT(kActNameCount, 0);
    const int count = CGSTest::ClipCount();
    EXPECT_EQ(count, std::min(CGSTest::kClipLimit, kActNameCount));
    const int last = count - 1;
    const struct {
        int clip, previous, next;
    } cases[] = {
        {CGSTest::kKeyFramePose, last, 0},
        {0, last, count > 1 ? 1 : CGSTest::kKeyFramePose},
        {last, last - 1 < 0 ? last : last - 1, CGSTest::kKeyFramePose},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CGSTest::PreviousClip(c.clip), c.previous) << c.clip;
        EXPECT_EQ(CGSTest::NextClip(c.clip), c.next) << c.clip;
    }
}

// The regions of the turned 320x480 touch space: each turns the model by one step a frame while
// held, and only a new press on "Prev" or "Next" steps the clip.
TEST(ViewerClips, TouchRegionsTurnAndStep) {
    CGame game;
    CGSTest viewer(&game);
    const struct {
        int p, q;
        bool newPress;
        int yaw, pitch, clip;
    } cases[] = {
        {240, 30, false, -700, 0, CGSTest::kKeyFramePose},  // Left
        {210, 400, false, 700, 0, CGSTest::kKeyFramePose},  // Right
        {40, 200, false, 0, 700, CGSTest::kKeyFramePose},   // Up
        {300, 200, false, 0, -700, CGSTest::kKeyFramePose}, // Down
        {300, 30, false, 0, 0, CGSTest::kKeyFramePose},     // Prev held: nothing
        {300, 30, true, 0, 0, CGSTest::ClipCount() - 1},    // Prev pressed
        {300, 450, true, 0, 0, 0},                          // Next pressed
        {150, 240, true, 0, 0, CGSTest::kKeyFramePose},     // the middle: nothing
        {20, 200, false, 0, 0, CGSTest::kKeyFramePose},     // just above Up
        {300, 300, false, 0, 0, CGSTest::kKeyFramePose},    // right of Down
    };
    for (const auto& c : cases) {
        viewer.m_yaw = 0;
        viewer.m_pitch = 0;
        viewer.m_clip = CGSTest::kKeyFramePose;
        viewer.Touch(c.p, c.q, c.newPress);
        EXPECT_EQ(viewer.m_yaw, c.yaw) << c.p << "," << c.q;
        EXPECT_EQ(viewer.m_pitch, c.pitch) << c.p << "," << c.q;
        EXPECT_EQ(viewer.m_clip, c.clip) << c.p << "," << c.q;
    }
    // Angles wrap at 16 bits.
    viewer.m_yaw = -0x8000;
    viewer.Touch(240, 30, false);
    EXPECT_EQ(viewer.m_yaw, 0x8000 - 700);
}

// Loaded in the frame it is entered: the bone map, the footballer bound to every clip of the
// table, a tuning registry with textures on, and the key-frame pose facing the camera. Leaving it
// takes its registry away.
TEST_F(ViewerStates, ViewerLoadsTheFootballerAndItsClips) {
    Start();
    bonename_id_map.clear();
    auto* viewer = Enter<CGSTest>(CGameState::GameStateTest);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->m_phase, CGameState::PhaseRunning);
    EXPECT_EQ(bonename_id_map.size(), static_cast<size_t>(kBoneCount));
    EXPECT_EQ(bonename_id_map.at("NewModel_HD_HQ"), 23);
    ASSERT_NE(viewer->m_pPlayer, nullptr);
    EXPECT_TRUE(viewer->m_pPlayer->HasSkin());
    EXPECT_NE(viewer->m_pHair, nullptr);
    for (int i = 0; i < CGSTest::ClipCount(); ++i) {
        ASSERT_NE(viewer->ClipSet(i), nullptr) << szActName[i];
        EXPECT_GT(viewer->ClipSet(i)->GetPeriod(), 0) << szActName[i];
    }
    ASSERT_NE(VarsManager::m_pVarMngr, nullptr);
    const Var& texture = VarsManager::m_Vars[VAR_PLAYERS_TEXTURE];
    EXPECT_EQ(texture.value, ClampToRange(1, texture.min, texture.max));
    EXPECT_EQ(viewer->m_clip, CGSTest::kKeyFramePose);
    EXPECT_EQ(Line(*viewer), "stand");
    EXPECT_EQ(viewer->m_yaw, -0x8000);

    m_game->SetGameState(CGameState::GameStateStadium);
    Frame();
    EXPECT_EQ(VarsManager::m_pVarMngr, nullptr);
}

// Touches at screen pixels, through the shell's conversion: "Prev" on the first clip wraps to the
// last, "Next" on the last shows the key-frame pose and "stand"; a held finger on the sides turns
// the model a step a frame.
TEST_F(ViewerStates, TouchesStepTheClipsAndTurnTheModel) {
    Start();
    auto* viewer = Enter<CGSTest>(CGameState::GameStateTest);
    ASSERT_NE(viewer, nullptr);
    const int last = CGSTest::ClipCount() - 1;

    Tap(kNext);
    EXPECT_EQ(viewer->m_clip, 0);
    EXPECT_EQ(Line(*viewer), "00: " + std::string(szActName[0]));
    Tap(kPrev);
    EXPECT_EQ(viewer->m_clip, last);
    char lastLine[80];
    snprintf(lastLine, sizeof(lastLine), "%02d: %s", last, szActName[last]);
    EXPECT_EQ(Line(*viewer), lastLine);
    Tap(kNext);
    EXPECT_EQ(viewer->m_clip, CGSTest::kKeyFramePose);
    EXPECT_EQ(Line(*viewer), "stand");

    // A finger that stays on "Next" steps once.
    AppPlaybook::instance().onTouchPress(0, kNext.x, kNext.y);
    for (int i = 0; i < 5; ++i)
        Frame();
    AppPlaybook::instance().onTouchRelease(0, kNext.x, kNext.y);
    Frame();
    EXPECT_EQ(viewer->m_clip, 0);

    const struct {
        ScreenPoint at;
        int yaw, pitch;
    } turns[] = {{kLeft, -700, 0}, {kRight, 700, 0}, {kUp, 0, 700}, {kDown, 0, -700}, {kNowhere, 0, 0}};
    for (const auto& t : turns) {
        const int16_t yaw = viewer->m_yaw, pitch = viewer->m_pitch;
        AppPlaybook::instance().onTouchPress(0, t.at.x, t.at.y);
        for (int i = 0; i < 3; ++i)
            Frame();
        AppPlaybook::instance().onTouchRelease(0, t.at.x, t.at.y);
        Frame();
        EXPECT_EQ(static_cast<int16_t>(viewer->m_yaw - yaw), static_cast<int16_t>(3 * t.yaw)) << t.at.x << "," << t.at.y;
        EXPECT_EQ(static_cast<int16_t>(viewer->m_pitch - pitch), static_cast<int16_t>(3 * t.pitch))
            << t.at.x << "," << t.at.y;
    }
}

// A shown clip plays: its time advances with the frame time and stays within half its period; a
// step to another clip starts it from 0, and the key-frame pose has no time.
TEST_F(ViewerStates, PlayTimeAdvancesAndWrapsByHalfThePeriod) {
    Start();
    auto* viewer = Enter<CGSTest>(CGameState::GameStateTest);
    ASSERT_NE(viewer, nullptr);
    Tap(kNext);
    Tap(kNext);
    ASSERT_EQ(viewer->m_clip, std::min(1, CGSTest::ClipCount() - 1));
    const int half = viewer->ClipSet(viewer->m_clip)->GetPeriod() / 2;
    ASSERT_GT(half, 0);
    int previous = viewer->m_playTime;
    bool advanced = false, wrapped = false;
    for (int i = 0; i < 400 && !wrapped; ++i) {
        Frame();
        EXPECT_GE(viewer->m_playTime, 0);
        EXPECT_LT(viewer->m_playTime, half);
        advanced = advanced || viewer->m_playTime > previous;
        wrapped = viewer->m_playTime < previous;
        previous = viewer->m_playTime;
    }
    EXPECT_TRUE(advanced);
    EXPECT_TRUE(wrapped);
    // A step starts the new clip from 0; the press and the lift frames each advance it.
    Tap(kPrev);
    const int step = static_cast<int>(m_game->GetTickTimeOffset() * 512 / 33);
    EXPECT_EQ(viewer->m_playTime, 2 * step % (viewer->ClipSet(viewer->m_clip)->GetPeriod() / 2));
    while (viewer->m_clip != CGSTest::kKeyFramePose)
        Tap(kNext);
    EXPECT_EQ(viewer->m_playTime, 0);
}

// The stadium preview loads in its first frame: every mesh its stadium's plan names.
TEST_F(ViewerStates, StadiumPreviewLoadsWhatExists) {
    Start();
    auto* stadium = Enter<CGSStadium>(CGameState::GameStateStadium);
    ASSERT_NE(stadium, nullptr);
    EXPECT_EQ(stadium->m_phase, CGameState::PhaseRunning);
    EXPECT_EQ(stadium->m_pCamera, m_game->GetZQCamera());
    EXPECT_EQ(stadium->m_playGround.m_iStadium, CGSStadium::kStadium);
    EXPECT_EQ(stadium->m_playGround.LoadedMeshCount(), StadiumRules::PlannedMeshCount(CGSStadium::kStadium));
    EXPECT_NE(stadium->m_pSelectSprite, nullptr);
    EXPECT_NE(stadium->m_pBackground, nullptr);
    for (int i = 0; i < 3; ++i)
        Frame();
}

// Without any assets every model, clip, texture, sprite and image is missing: both states still
// load, the viewer steps through its clip names and plays none of them.
TEST_F(ViewerStates, MissingAssetsLoadAsNothing) {
    TempDir empty;
    Start(empty.path());
    auto* viewer = Enter<CGSTest>(CGameState::GameStateTest);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->m_phase, CGameState::PhaseRunning);
    EXPECT_EQ(viewer->m_pPlayer, nullptr);
    EXPECT_EQ(viewer->m_pHair, nullptr);
    for (int i = 0; i < CGSTest::ClipCount(); ++i)
        EXPECT_EQ(viewer->ClipSet(i), nullptr);
    Tap(kPrev);
    EXPECT_EQ(viewer->m_clip, CGSTest::ClipCount() - 1);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(viewer->m_playTime, 0);
    Tap(kNext);
    EXPECT_EQ(Line(*viewer), "stand");

    auto* stadium = Enter<CGSStadium>(CGameState::GameStateStadium);
    ASSERT_NE(stadium, nullptr);
    EXPECT_EQ(stadium->m_phase, CGameState::PhaseRunning);
    EXPECT_EQ(stadium->m_playGround.LoadedMeshCount(), 0);
}

// The camera's eye sits on its orbit about the look-at: 6000 display units away, 2000/65536 of a
// turn above the horizontal, turned about y by the azimuth the camera already has.
TEST(StadiumCamera, EyeLiesOnTheOrbit) {
    const double kTurn = 6.283185307179586;
    const double elevation = CGSStadium::kElevation * kTurn / 65536;
    const struct {
        int azimuth;
        M3DXVector3 target;
    } cases[] = {{0, {0, 0, 0}}, {16384, {0, 0, 0}}, {-8192, {100, -50, 2000}}, {40000, {0, 0, 0}}};
    for (const auto& c : cases) {
        CZQCamera camera;
        camera.m_orbitDistance = CGSStadium::kDistance;
        camera.m_orbitElevation = CGSStadium::kElevation;
        camera.m_orbitAzimuth = c.azimuth;
        camera.m_lookAt = c.target;
        const M3DXVector3 eye = CGSStadium::OrbitEye(camera);
        const double azimuth = c.azimuth * kTurn / 65536;
        const double ground = CGSStadium::kDistance * std::cos(elevation);
        EXPECT_NEAR(eye.x - c.target.x, ground * std::sin(azimuth), 8) << c.azimuth;
        EXPECT_NEAR(eye.y - c.target.y, CGSStadium::kDistance * std::sin(elevation), 8) << c.azimuth;
        EXPECT_NEAR(eye.z - c.target.z, ground * std::cos(azimuth), 8) << c.azimuth;
    }
    CZQCamera camera;
    camera.m_eye = M3DXVector3{1, -2, 3};
    camera.m_lookAt = M3DXVector3{-4, 5, 0};
    EXPECT_EQ(camera.GetEyePos().y, -32);
    EXPECT_EQ(camera.GetLookAtPos().x, -64);
}
