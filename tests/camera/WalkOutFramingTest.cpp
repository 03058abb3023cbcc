// The walk-out's shots under the stadium's rule cameras against a real walk-out: while the sides are out,
// every shot keeps footballers in the picture; while they wait out of sight, the shot looks at a stand.
#include "tests/support/BuildPaths.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/officials/RefereeScenePools.h"
#include "present/ZQCamera.h"
#include "engine/camera/GL3DCamera.h"
#include "tests/camera/FakeCameraMatch.h"
#include "tools/camtrace/CamTrace.h"
#include "tools/matchsim/MatchSim.h"
#include "tuning/VarsManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

struct FramingHost final : ICameraHost {
    mutable GL3DCamera gl;
    int GetUserSide() const override { return 0; }
    GL3DCamera* GetGLCamera() const override { return &gl; }
};

// World units: touchlines at z +-86016, goal lines at x +-135168, the stands' front walls 14 m beyond.
constexpr double kStandFrontZ = 109056, kStandFrontX = 160768, kChest = 150 * 16;

class WalkOutFraming : public ::testing::Test {
protected:
    void SetUp() override {
        static VarsManager s_vars;
        VarsManager::resetAllVars();
        VarsManager::m_bVarSettingIsActivated = false;
        cam.SetHost(&host);
        cam.SetMatch(&match);
        CamTrace::LoadRuleCameras(cam, 0);
        // The walk-out's places come from the built formations.
        ASSERT_TRUE(pack.OpenPath((std::string(ELEVEN_ASSETS_DIR) + "/res.pak").c_str()));
        manager.AddResFile(&pack, 1);
        CResourceManager::SetCurrent(&manager);
        MatchSim::Options o;
        o.inPlay = false;
        run = std::make_unique<MatchSim::CRun>(o);
        tm = run->AI().GetTeamManager();
    }
    void TearDown() override {
        run.reset();
        CResourceManager::SetCurrent(nullptr);
    }
    CRefereePoolEntrance& Entrance() { return static_cast<CRefereePoolEntrance&>(*tm->GetRefereePool(RP_ENTRANCE)); }

    // Moves the walk-out on from the step before until the wanted step is drawn; the camera takes it as the
    // team manager gives it.
    bool GoTo(int step) {
        const int before = step >= 17 && step <= 27 ? 16 : step >= 29 && step <= 31 ? 27 : step == 28 ? 29
                         : step >= 36 && step <= 40 ? 33 : step == 16 ? 15 : step >= 11 && step <= 15 ? 6 : 10;
        for (int tries = 0; tries < 300; ++tries) {
            Entrance().SetEntranceStep(before);
            Entrance().Skip();
            if (Entrance().GetEntranceStep() == step) {
                cam.SetEntranceMode(step);
                return true;
            }
        }
        return false;
    }
    // The camera's frame: forward, right and up unit vectors and the tangents of the half angles.
    void Frame(double f[3], double r[3], double u[3]) const {
        const M3DXVector3 e = cam.GetEyePos(), l = cam.GetLookAtPos();
        double d[3] = {double(l.x) - e.x, double(l.y) - e.y, double(l.z) - e.z};
        const double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int i = 0; i < 3; ++i)
            f[i] = d[i] / n;
        // right = forward x up(0, 1, 0), up = right x forward
        const double rn = std::hypot(f[2], f[0]);
        r[0] = -f[2] / rn, r[1] = 0, r[2] = f[0] / rn;
        u[0] = r[1] * f[2] - r[2] * f[1], u[1] = r[2] * f[0] - r[0] * f[2], u[2] = r[0] * f[1] - r[1] * f[0];
    }
    // Whether a world point lies inside the 1024 x 600 picture.
    bool InPicture(double x, double y, double z) const {
        double f[3], r[3], u[3];
        Frame(f, r, u);
        const M3DXVector3 e = cam.GetEyePos();
        const double d[3] = {x - e.x, y - e.y, z - e.z};
        const double depth = d[0] * f[0] + d[1] * f[1] + d[2] * f[2];
        if (depth <= 0)
            return false;
        const double tanV = std::tan(cam.GetFov() / 65536.0 * M_PI / 180), tanH = tanV * 1024 / 600;
        return std::abs((d[0] * r[0] + d[1] * r[1] + d[2] * r[2]) / depth) < tanH &&
               std::abs((d[0] * u[0] + d[1] * u[1] + d[2] * u[2]) / depth) < tanV;
    }
    // Footballers in the picture and in front of the stands (a body still in the tunnel is hidden).
    int FootballersInPicture() const {
        int n = 0;
        for (int t = 0; t < 2; ++t)
            for (const CPlayer& p : tm->GetTeam(t).m_players) {
                const M3DXVector3& v = p.GetPosition();
                if (std::abs(v.z) < kStandFrontZ && std::abs(v.x) < kStandFrontX && InPicture(v.x, kChest, v.z))
                    ++n;
            }
        return n;
    }
    // Whether the eye is over the ground between the stands' front walls, not inside a stand or the grass.
    bool EyeInsideTheGround() const {
        const M3DXVector3 e = cam.GetEyePos();
        return std::abs(e.x) < kStandFrontX && std::abs(e.z) < kStandFrontZ && e.y > 40 * 16;
    }
    // Where the middle of the picture meets the ground, in world units; false when it looks above it.
    bool CentreOnGround(double& x, double& z) const {
        double f[3], r[3], u[3];
        Frame(f, r, u);
        const M3DXVector3 e = cam.GetEyePos();
        if (f[1] >= 0)
            return false;
        const double t = -e.y / f[1];
        x = e.x + f[0] * t, z = e.z + f[2] * t;
        return true;
    }

    CResFile pack;
    CResourceManager manager;
    FramingHost host;
    FakeCameraMatch match;
    CZQCamera cam;
    std::unique_ptr<MatchSim::CRun> run;
    CTeamManager* tm = nullptr;
};

// Each step with the sides out, at its start, middle and end: at least this many footballers in shot.
TEST_F(WalkOutFraming, EveryShotWithTheSidesOutKeepsFootballersInThePicture) {
    struct Case {
        int first, last, least;
    };
    // The files coming out of the tunnel, the line-up, the spread to the kick-off places.
    const Case cases[] = {{17, 27, 4}, {28, 31, 8}, {36, 40, 5}};
    for (const Case& c : cases)
        for (int step = c.first; step <= c.last; ++step) {
            ASSERT_TRUE(GoTo(step)) << step;
            const int frames = CRefereePoolEntrance::StepFrames(step);
            for (int t = 0; t <= frames; ++t) {
                if (t == 0 || t == frames / 2 || t == frames) {
                    EXPECT_GE(FootballersInPicture(), c.least) << "step " << step << " frame " << t;
                    EXPECT_TRUE(EyeInsideTheGround()) << "step " << step << " frame " << t;
                }
                if (t == frames)
                    break;  // one more tick would end the step
                run->Tick();
                cam.UpdateCamera();
            }
        }
}

// While the sides wait out of sight the shots show the crowd: the middle of the picture is never the pitch.
TEST_F(WalkOutFraming, TheShotsBeforeTheSidesComeOutLookAtTheStands) {
    for (int step : {11, 12, 13, 14, 15, 16, 34, 35}) {
        ASSERT_TRUE(GoTo(step)) << step;
        const int frames = CRefereePoolEntrance::StepFrames(step);
        for (int t = 0; t <= frames; ++t) {
            double x = 0, z = 0;
            if (t == 0 || t == frames) {
                EXPECT_TRUE(EyeInsideTheGround()) << "step " << step << " frame " << t;
            }
            if ((t == 0 || t == frames) && CentreOnGround(x, z)) {
                EXPECT_TRUE(std::abs(x) > 135168 || std::abs(z) > 86016)
                    << "step " << step << " frame " << t << " looks at the pitch at " << x << "," << z;
            }
            cam.UpdateCamera();
        }
    }
}

} // namespace
