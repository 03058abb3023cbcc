// The walk-out's fireworks: the launch delay, the rise, the burst's drag, gravity and fade, the relaunch
// rule, and the camera-facing strip.
#include "present/Fireworks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// A firework launched at time 0, its delay run out.
CFireworks Launched() {
    CFireworks f(M3DXVector3(-512, 0, 6144));
    f.EmitParticle();
    while (f.IsWaiting())
        f.Update();
    return f;
}

TEST(Fireworks, AWaitingRocketNeitherMovesNorDraws) {
    CFireworks f(M3DXVector3(100, 0, 200));
    f.EmitParticle();
    EXPECT_GE(f.GetDelay(), 10);
    EXPECT_LE(f.GetDelay(), 30);
    const int delay = f.GetDelay();
    for (int i = 1; i < delay; ++i) {
        f.Update();
        EXPECT_EQ(f.GetSpark(5).pos.y, 0) << i;
        ParticleVert v[CFireworks::kMaxVertices];
        int count = 0;
        f.AppendVertices(0.0f, v, count);
        EXPECT_EQ(count, 0) << i;
    }
    f.Update();
    EXPECT_FALSE(f.IsWaiting());
}

TEST(Fireworks, TheRocketRisesAsOneThenTheSparksSpreadFallAndFade) {
    CFireworks f = Launched();
    const float r = f.GetSpark(0).colour[0];
    for (int i = 0; i < CFireworks::kSparks; ++i) {
        EXPECT_EQ(f.GetSpark(i).colour[0], r) << "one colour for the rocket's sparks";
        EXPECT_GE(r, 128 / 255.0f);
    }
    // Rising: every spark moves by the rocket's velocity, whose speed drops by 64 a frame.
    int speed = f.GetRocketVelocity().y;
    while (f.IsRising()) {
        const M3DXVector3 before = f.GetSpark(3).pos;
        f.Update();
        const int now = f.GetRocketVelocity().y;
        EXPECT_EQ(now, std::max(0, speed - 64));
        EXPECT_EQ(f.GetSpark(3).pos.y - before.y, now);
        EXPECT_EQ(f.GetSpark(3).pos.x, f.GetSpark(17).pos.x);
        speed = now;
    }
    EXPECT_GT(f.GetSpark(0).pos.y, 4000) << "the burst is high over the pitch";
    // Burst: horizontal speed decays by 1 %, gravity adds 1 a frame downwards, the fade shrinks by 5 %.
    for (int frame = 0; frame < 20; ++frame) {
        const CFireworks::Spark s = f.GetSpark(7);
        f.Update();
        const CFireworks::Spark& t = f.GetSpark(7);
        EXPECT_EQ(t.vel.x, static_cast<int>(s.vel.x * 0.99)) << frame;
        EXPECT_EQ(t.vel.z, static_cast<int>(s.vel.z * 0.99)) << frame;
        EXPECT_EQ(t.vel.y, s.vel.y - 1) << frame;
        EXPECT_EQ(t.pos.y, s.pos.y + t.vel.y) << frame;
        EXPECT_EQ(t.pos.x, s.pos.x + t.vel.x) << frame;
        EXPECT_FLOAT_EQ(t.fade, s.fade * 0.95f) << frame;
        EXPECT_EQ(t.previous.y, s.pos.y) << "the trail follows";
    }
}

TEST(Fireworks, ABurstRelaunchesOnlyAfterFourSecondsOfFramesAndAFadedSpark) {
    CFireworks f(M3DXVector3(-512, 0, 6144));
    f.EmitParticle();
    // 140 frames (4000 ms at 35 a second) since the launch: faded long since, but not yet four seconds.
    for (int frame = 0; frame < CFireworks::kRelaunchFrames; ++frame)
        f.Update();
    EXPECT_LT(f.GetSpark(0).fade, 0.2f);
    EXPECT_FALSE(f.IsWaiting()) << "no relaunch at 4000 ms";
    EXPECT_EQ(f.GetSpark(0).launchFrame, 0);
    f.Update();
    EXPECT_TRUE(f.IsWaiting()) << "relaunched: a new delay";
    EXPECT_EQ(f.GetSpark(0).pos.y, 0);
    EXPECT_EQ(f.GetSpark(0).launchFrame, CFireworks::kRelaunchFrames + 1);
    EXPECT_FLOAT_EQ(f.GetSpark(0).fade, 1.5f);
}

// The fireworks go up from the match's seed and follow its frames: the first launch draws from the
// game's random source as the walk-out's opening always has, and the relaunches never draw from it, so
// that the match plays the same whether its frames were long or short; two walk-outs from one seed show
// the same fireworks frame by frame, relaunched colours and delays alike.
TEST(Fireworks, TheSameSeedShowsTheSameFireworksAndRelaunchesLeaveTheMatchsRandomsAlone) {
    std::srand(7);
    CFireworksManager a;
    a.Initialize();
    const int next = std::rand();
    std::srand(7);
    CFireworksManager b;
    b.Initialize();
    int relaunches = 0;
    for (int frame = 0; frame < 1000; ++frame) {
        const int before = a.Get(1).GetSpark(0).launchFrame;
        a.Update();
        b.Update();
        relaunches += a.Get(1).GetSpark(0).launchFrame != before;
        for (int i = 0; i < CFireworksManager::kCount; ++i) {
            ASSERT_EQ(a.Get(i).GetDelay(), b.Get(i).GetDelay()) << "frame " << frame << ", firework " << i;
            ASSERT_EQ(a.Get(i).GetSpark(9).pos.x, b.Get(i).GetSpark(9).pos.x) << "frame " << frame;
            ASSERT_EQ(a.Get(i).GetSpark(9).colour[2], b.Get(i).GetSpark(9).colour[2]) << "frame " << frame;
        }
    }
    EXPECT_GE(relaunches, 3);
    EXPECT_EQ(std::rand(), next) << "a relaunch drew from the match's random source";
}

TEST(Fireworks, TheStripFacesTheCameraWithThreeQuadsASpark) {
    const CFireworks f = Launched();
    ParticleVert v[CFireworks::kMaxVertices];
    int count = 0;
    f.AppendVertices(0.0f, v, count); // looking along +z
    EXPECT_EQ(count, CFireworks::kSparks * 3 * 10 - 1);
    // The first quad: corner 0, corner 1, centre; facing +z, its corners share the centre's depth.
    EXPECT_FLOAT_EQ(v[0].z, v[2].z);
    EXPECT_LT(v[0].x, v[2].x);
    EXPECT_FLOAT_EQ(v[2].u, 0.5f);
    count = 0;
    f.AppendVertices(1.5707964f, v, count); // looking along +x: the quads turn
    EXPECT_NEAR(v[0].x, v[2].x, 1e-4);
    EXPECT_GT(std::fabs(v[0].z - v[2].z), 0.01f);
    // A manager's four fireworks start at their ground points, all waiting.
    CFireworksManager m;
    m.Initialize();
    EXPECT_EQ(m.GetLitCount(), 0);
    EXPECT_EQ(m.Get(2).GetOrigin().z, -6144);
    for (int i = 0; i < 31; ++i)
        m.Update();
    EXPECT_EQ(m.GetLitCount(), 4);
}

} // namespace
