// The players' level-of-detail sort on fixture scenes: the face budget, the depth rule, the entrance,
// far players, the training partner, the pass over the sides, and the integer view test.
#include "present/AnimationManager.h"
#include "present/SceneLod.h"

#include "engine/camera/GL3DCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Bodies with x above kOutX are out of view; the view depth is x + depth, clip flags 0.
class FixtureView final : public ILodView {
public:
    static constexpr int kOutX = 50000;
    explicit FixtureView(int depth = 3000) : m_depth(depth) {}
    void Project(const M3DXVector3& p, M3DXVector3& screen, unsigned long& clip) const override {
        screen = M3DXVector3(0, 0, p.x + m_depth);
        clip = 0;
    }
    bool InView(const M3DXVector3& p) const override { return p.x <= kOutX && p.y < 1000; }

private:
    int m_depth;
};

struct SceneLodFixture {
    LodFrame frame;
    LodBody bodies[SceneLod::kPlayers];
    PlayerSortItem list[SceneLod::kPlayers];
    LodResult result;

    // Body k at x = 100 (k + 1) from the ball at the origin, all available.
    SceneLodFixture() {
        frame.faces[0] = 50, frame.faces[1] = 100, frame.faces[2] = 200, frame.faces[3] = 400, frame.faces[4] = 800;
        for (int k = 0; k < SceneLod::kPlayers; ++k) {
            bodies[k].available = true;
            bodies[k].pos = M3DXVector3(100 * (k + 1), 0, 0);
        }
    }
    void Run(int depth = 3000) { result = SceneLod::Sort(frame, bodies, list, FixtureView(depth)); }
    int Count(int lod) const {
        return static_cast<int>(std::count_if(bodies, bodies + SceneLod::kPlayers, [lod](const LodBody& b) { return b.lod == lod; }));
    }
    std::string Levels() const {
        std::string s;
        for (const LodBody& b : bodies)
            s += static_cast<char>('0' + b.lod);
        return s;
    }
};

} // namespace

TEST(SceneLod, TheBudgetMovesPlayersDownUntilTheFacesFit) {
    struct Case {
        const char* name;
        int budget;
        bool replay;
        int lowestFaces; // faces of the lowest body (the fixture's 50 unless told)
        int high, medium, low, lowest, total;
    } cases[] = {
        // 1 x 400 + 5 x 200 + 16 x 100 = 3000.
        {"default budget", 3000, false, 50, 1, 5, 16, 0, 3000},
        // Doubled on a replay frame: 8 x 400 + 14 x 200 = 6000.
        {"replay budget", 3000, true, 50, 8, 14, 0, 0, 6000},
        {"everyone high", 9000, false, 50, 22, 0, 0, 0, 8800},
        // The low level alone is over: the lowest body takes the rest, 400 + 100 + 20 x 50 = 1500.
        {"low level over the budget", 1500, false, 50, 1, 0, 1, 20, 1500},
        // Nothing fits: H = 1, M = 0, L = 0; the first visible player keeps level 3.
        {"budget below one mesh", 0, false, 50, 1, 0, 0, 21, 1450},
        // A lowest body no lighter than the low one, or none loaded, is never chosen.
        {"lowest as heavy as low", 0, false, 100, 1, 0, 21, 0, 2500},
        {"no lowest body", 0, false, 0, 1, 0, 21, 0, 2500},
    };
    for (const Case& c : cases) {
        SceneLodFixture f;
        f.frame.budget = c.budget;
        f.frame.replay = c.replay;
        f.frame.faces[kLodFar] = c.lowestFaces;
        f.frame.cameraMode = 1;
        f.frame.matchState = 1;
        // Replay distances run from the look-at point: keep them in body order.
        f.frame.look = M3DXVector3(0, 0, 0);
        f.Run();
        EXPECT_EQ(f.result.visible, 22) << c.name;
        EXPECT_EQ(f.result.totalFaces, c.total) << c.name;
        EXPECT_EQ(f.Count(kLodHigh), c.high) << c.name << " " << f.Levels();
        EXPECT_EQ(f.Count(kLodMedium), c.medium) << c.name << " " << f.Levels();
        EXPECT_EQ(f.Count(kLodLow), c.low) << c.name << " " << f.Levels();
        EXPECT_EQ(f.Count(kLodFar), c.lowest) << c.name << " " << f.Levels();
        EXPECT_EQ(f.bodies[0].lod, kLodHigh) << c.name << ": the nearest is high";
        for (int j = 1; j < SceneLod::kPlayers; ++j) {
            EXPECT_LE(f.list[j - 1].distance, f.list[j].distance) << c.name;
            // Nearer bodies never get a lower level than farther ones.
            EXPECT_GE(f.bodies[f.list[j - 1].index].lod, f.bodies[f.list[j].index].lod) << c.name << " " << f.Levels();
        }
        for (const LodBody& b : f.bodies)
            EXPECT_EQ(b.far, 0) << c.name << ": moved down by the budget, not far";
    }
}

TEST(SceneLod, TheDepthRuleRaisesNearPlayers) {
    SceneLodFixture f;
    f.frame.cameraMode = 2;
    f.frame.matchState = 2; // not play: the depth rule
    f.frame.eye = M3DXVector3(0, 0, 0);
    f.Run(1500);            // depths 1600 ... 3700
    EXPECT_EQ(f.bodies[0].lod, kLodClose) << f.Levels();
    EXPECT_EQ(f.bodies[1].lod, kLodClose) << f.Levels();
    // Depth 1600 + 100 k <= 2000 for k <= 4: those get 3 at least.
    for (int k = 2; k <= 4; ++k)
        EXPECT_EQ(f.bodies[k].lod, kLodHigh) << k << " " << f.Levels();
    // Beyond 2000 the two nearest would be only 3.
    SceneLodFixture g;
    g.frame.cameraMode = 2;
    g.frame.matchState = 2;
    g.Run(5000);
    EXPECT_EQ(g.bodies[0].lod, kLodHigh);
    EXPECT_EQ(g.bodies[1].lod, kLodHigh);
}

TEST(SceneLod, TheEntranceGivesCloseUpsWithoutABudget) {
    SceneLodFixture f;
    f.frame.cameraMode = 2;
    f.frame.matchState = SceneLod::kEntranceState;
    f.frame.budget = 0;
    // Distances from the eye: 100 ... 2200; within 1999 are bodies 0-18.
    f.Run(5000);
    for (int k = 0; k < SceneLod::kPlayers; ++k)
        EXPECT_EQ(f.bodies[k].lod, k <= 18 ? kLodClose : kLodHigh) << k << " " << f.Levels();
    EXPECT_EQ(f.result.totalFaces, 22 * 400) << "no reduction";
    // Below the entrance camera's step 17 nobody is visible.
    SceneLodFixture h;
    h.frame.matchState = SceneLod::kEntranceState;
    h.frame.entranceHidden = true;
    h.Run();
    EXPECT_EQ(h.result.visible, 0);
}

TEST(SceneLod, TheEntranceSizesPlayersByTheirHeightOnScreen) {
    // Focal length 640 on a 320-high screen: a footballer fills 288 x 640 / depth lines, 56 or more
    // (depth 3291 or less) high, 28 or more (6582 or less) medium, fewer low.
    constexpr int kFocal = 640 << 16;
    EXPECT_EQ(SceneLod::ScreenLines(kFocal, 3291), 56);
    EXPECT_EQ(SceneLod::ScreenLines(kFocal, 3292), 55);
    EXPECT_EQ(SceneLod::ScreenLines(kFocal, 0), 320) << "at the eye he fills the screen";
    EXPECT_EQ(SceneLod::ScreenLines(kFocal, 100), 320);
    SceneLodFixture f;
    f.frame.cameraMode = 2;
    f.frame.matchState = SceneLod::kEntranceState;
    f.frame.focal = kFocal;
    f.frame.eye = M3DXVector3(-2000, 0, 0); // distances from the eye 2100 ... 4200: none within 1999
    // Depths 3100 + 100 k ..., and body 21 farther back, at depth 7500 (6500 from the eye).
    f.bodies[21].pos = M3DXVector3(4500, 0, 0);
    f.Run(3000);
    for (int k = 0; k < SceneLod::kPlayers; ++k) {
        const int depth = 3000 + static_cast<int>(f.bodies[k].pos.x);
        const int want = depth <= 3291 ? kLodHigh : depth <= 6582 ? kLodMedium : kLodLow;
        EXPECT_EQ(f.bodies[k].lod, want) << k << " at depth " << depth << " " << f.Levels();
    }
    EXPECT_EQ(f.bodies[21].far, 0) << "6500 from the eye is not beyond 7000";
    // Near the camera the close-up level still wins; beyond 7000 the far rule still drops him.
    SceneLodFixture g;
    g.frame.cameraMode = 2;
    g.frame.matchState = SceneLod::kEntranceState;
    g.frame.focal = kFocal;
    g.bodies[20].pos = M3DXVector3(7500, 0, 0);
    g.Run(0);
    EXPECT_EQ(g.bodies[0].lod, kLodClose) << g.Levels();
    EXPECT_EQ(g.bodies[20].lod, kLodFar) << g.Levels();
    EXPECT_EQ(g.bodies[20].far, 1);
    // The entrance's budget stays unspent: the count is the unreduced one.
    EXPECT_EQ(f.result.totalFaces, 22 * 400);
}

TEST(SceneLod, FarPlayersDropToTheLowestLevel) {
    SceneLodFixture f;
    f.frame.cameraMode = 1;
    f.frame.matchState = 1;
    f.bodies[21].pos = M3DXVector3(7001, 0, 0);
    f.bodies[20].pos = M3DXVector3(7000, 0, 0);
    f.frame.budget = 5000;
    f.Run();
    EXPECT_EQ(f.bodies[21].lod, kLodFar);
    EXPECT_EQ(f.bodies[21].far, 1);
    EXPECT_NE(f.bodies[20].lod, kLodFar) << "7000 itself is not beyond";
    EXPECT_EQ(f.bodies[20].far, 0);
    // The other views (mode 2 in play) drop unseen bodies beyond 7000 only.
    SceneLodFixture g;
    g.frame.cameraMode = 2;
    g.frame.matchState = 1;
    g.bodies[5].pos = M3DXVector3(60000, 0, 0); // out of view
    g.Run();
    EXPECT_EQ(g.bodies[5].lod, kLodFar);
    EXPECT_EQ(g.bodies[5].far, 1);
    EXPECT_EQ(g.bodies[6].lod, kLodMedium);
    EXPECT_EQ(g.bodies[0].lod, kLodClose);
}

TEST(SceneLod, TheTrainingPartnerIsHiddenAndSortsLast) {
    for (int kind : {5, 7, 8, 9, 0, 6}) {
        SceneLodFixture f;
        f.frame.matchKind = kind;
        f.frame.cameraMode = 1;
        f.frame.matchState = 1;
        f.Run();
        const bool hidden = kind != 0 && kind != 6;
        EXPECT_EQ(f.bodies[12].visible, hidden ? 0 : 1) << kind;
        if (hidden) {
            EXPECT_EQ(f.list[21].index, 12) << kind;
            EXPECT_EQ(f.list[21].distance, SceneLod::kUnseen) << kind;
        }
    }
}

TEST(SceneLod, ThePassOverTheSidesServesHumansThenTheHolder) {
    SceneLodFixture f;
    f.frame.cameraMode = 1;
    f.frame.matchState = 1;
    f.frame.budget = 0; // H = 1: the human takes the only high level; no receivers
    f.bodies[20].human = true;
    f.frame.holder = 21;
    f.frame.receivers[0] = 15;
    f.Run();
    EXPECT_EQ(f.bodies[20].lod, kLodHigh) << f.Levels();
    EXPECT_EQ(f.bodies[21].lod, kLodMedium) << f.Levels();
    // Budget 0 leaves everyone else on the lowest body.
    EXPECT_EQ(f.bodies[15].lod, kLodFar) << "receivers only with a budget";
    EXPECT_EQ(f.bodies[0].lod, kLodFar) << "the general pass has no high level left";
    // With a budget the receivers are served too.
    SceneLodFixture g;
    g.frame.cameraMode = 1;
    g.frame.matchState = 1;
    g.frame.budget = 3000;
    g.frame.receivers[0] = 15;
    g.Run();
    EXPECT_EQ(g.bodies[15].lod, kLodHigh) << g.Levels();
}

TEST(SceneLod, EdgeCasesOfTheAssignment) {
    // One visible player: P1 is an unseen body and still gets the close-up level.
    SceneLodFixture f;
    f.frame.cameraMode = 2;
    f.frame.matchState = 1;
    for (int k = 1; k < SceneLod::kPlayers; ++k)
        f.bodies[k].available = false;
    f.Run();
    EXPECT_EQ(f.result.visible, 1);
    EXPECT_EQ(f.bodies[f.list[0].index].lod, kLodClose);
    EXPECT_EQ(f.bodies[f.list[1].index].lod, kLodClose);
    EXPECT_EQ(f.bodies[f.list[1].index].visible, 0);
    // A close-up shot in play: only the nearest gets 4.
    SceneLodFixture g;
    g.frame.cameraMode = 4;
    g.frame.matchState = 1;
    g.frame.budget = 9000;
    g.Run();
    EXPECT_EQ(g.Count(kLodClose), 1);
    EXPECT_EQ(g.bodies[0].lod, kLodClose);
    EXPECT_EQ(g.Count(kLodHigh), 21);
    // Nobody taking part: every distance unseen, no faces counted.
    SceneLodFixture h;
    for (LodBody& b : h.bodies)
        b.available = false;
    h.Run();
    EXPECT_EQ(h.result.visible, 0);
    EXPECT_EQ(h.result.totalFaces, 0);
}

TEST(SceneLod, TheViewTestFollowsTheFixedPointFormula) {
    GL3DCamera camera;
    camera.SetNearFarPlane(655, 1310720);
    camera.Set({0, 0, 0}, {0, 0, 0}); // at the origin looking down -z
    // A 90-degree view: the side planes' factors are both about 0.7071.
    camera.ComputeFrustrumBTLR(655, 655, 655, 1310720);
    struct Case {
        int x, y, z;
        bool in;
    } cases[] = {
        {0, 0, -1000, true},
        {1000, 0, -1000, true},        // on the side plane
        {-1000, 0, -1000, true},
        {0, 1000, -1000, true},
        {0, -1000, -1000, true},
        {0, 0, -83968, true},           // -z - 0x8000 equals the far plane
        {0, 0, -83969, false},          // one unit beyond
        {0, 0, 2007, true},             // 0x8000 - z = 656, not below the near plane
        {0, 0, 2008, false},            // 640: below it
        // The side margin: 46340 (x + z) / 65536 over 0x7FFF, 16 world units a display unit.
        {3896, 0, -1000, true},
        {3897, 0, -1000, false},
        {0, 3897, -1000, false},
        {-3897, 0, -1000, false},
    };
    const int c = camera.GetFrustumPlane(3).x;
    ASSERT_GT(c, 46000);
    ASSERT_LT(c, 46400);
    for (const Case& k : cases)
        EXPECT_EQ(IsInCameraView(camera, M3DXVector3(k.x, k.y, k.z)), k.in) << k.x << "," << k.y << "," << k.z;
}
