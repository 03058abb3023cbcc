// The built footballer and his run clip, through the real loaders from "res.pak": the skeleton, the
// pose at two times against the kept key frames, and the skinned figure drawn where its bounding box
// projects; the elbows, knees and the shirt's hem through the sprint. Also the refused-file log line.
#include "tests/support/BuildPaths.h"
#include "tests/support/GLSurface.h"

#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "engine/device/M3DDevice2.h"
#include "engine/model/BoneNames.h"
#include "engine/model/M3DXAnimation.h"
#include "engine/model/M3DXMesh.h"
#include "engine/model/M3DXMeshManager.h"
#include "engine/model/M3DXSkinInfo.h"
#include "engine/model/M3DXSkinMesh.h"
#include "match/KeyFrameInfo.h"
#include "present/ActionNames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kAssets = ELEVEN_ASSETS_DIR;

class FootballerContent : public GLSurface {
protected:
    void SetUp() override {
        GLSurface::SetUp();
        ASSERT_TRUE(m_res.OpenPath((kAssets + "/res.pak").c_str()));
        m_manager.AddResFile(&m_res, 1);
        CResourceManager::SetCurrent(&m_manager);
        FillBoneNameIdMap();
    }
    void TearDown() override {
        CResourceManager::SetCurrent(nullptr);
        GLSurface::TearDown();
    }

    // The world matrix of a bone from the set's keys at key index k, multiplied down from the root.
    static M3DXMatrix ChainFromKeys(CM3DXAnimationSet* set, M3DXFrame* bone, int k) {
        M3DXMatrix m;
        m.LoadIdentity();
        for (M3DXFrame* f = bone; f && f->name[0]; f = f->parent) {
            const CM3DXKeyFrameInterpolator_Matrix* key = nullptr;
            for (int i = 0; i < set->GetNumInterpolators(); ++i)
                if (std::strcmp(set->GetInterpolatorByIndex(i)->GetName(), f->name) == 0)
                    key = set->GetInterpolatorByIndex(i);
            EXPECT_NE(key, nullptr) << f->name;
            if (key)
                m.GetProduct(&key->GetKey(k), &m);
        }
        return m;
    }
    PixelRect DrawnBox(const char* clip, int frame, float turnRadians);
    // A cleared black frame with depth and unlit white drawing.
    void BeginWhiteOnBlack() {
        g_pGL->glViewport(0, 0, kWidth, kHeight);
        g_pGL->glClearColor(0, 0, 0, 1);
        g_pGL->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g_pGL->glDisable(GL_LIGHTING);
        g_pGL->glEnable(GL_DEPTH_TEST);
        g_pGL->glColor4f(1, 1, 1, 1);
    }

    CResFile m_res;
    CResourceManager m_manager;
    CM3DDevice2 m_device{nullptr};
};

} // namespace

TEST_F(FootballerContent, SkeletonHasTheTwentyFourBonesAndStandsAbout226Units) {
    CM3DXSkinMesh model;
    ASSERT_EQ(model.Load("Player4.smesh", &m_device, nullptr, 0), kM3DOk);
    EXPECT_TRUE(model.HasSkin());
    for (const char* name : g_szBoneName)
        EXPECT_NE(M3DXFrameFind(model.GetRoot(), name), nullptr) << name;
    model.InitPatchFrame();
    EXPECT_TRUE(model.SetupPatch("Bip01_Head", MESH_PATCH_0));
    EXPECT_TRUE(model.SetupPatch_Card("Bip01_R_Hand", 0));
    float top = 0;
    M3DXFrame* body = M3DXFrameFind(model.GetRoot(), "Bip01");
    ASSERT_NE(body->meshContainer, nullptr);
    const CM3DXMesh* mesh = body->meshContainer->mesh;
    for (uint32_t i = 0; i < mesh->m_nVertexCount; ++i)
        top = std::max(top, reinterpret_cast<const float*>(mesh->m_pVertices + i * 32)[1]);
    EXPECT_NEAR(top * 4096, 226, 2);
    EXPECT_LE(mesh->m_nVertexCount, 4096u);
    // The joints' vertices are shared by two bones, their weights summing to 1.
    std::vector<float> sum(mesh->m_nVertexCount, 0.0f);
    std::vector<int> bones(mesh->m_nVertexCount, 0);
    const M3DXSkinInfomation* skin = body->meshContainer->skin;
    for (int b = 0; b < skin->boneCount; ++b)
        for (int w = 0; w < skin->bones[b].weightCount; ++w) {
            sum[skin->bones[b].weights[w].vertex] += skin->bones[b].weights[w].weight;
            ++bones[skin->bones[b].weights[w].vertex];
        }
    EXPECT_GT(std::count(bones.begin(), bones.end(), 2), 0);
    for (float total : sum)
        EXPECT_FLOAT_EQ(total, 1.0f);

}

TEST_F(FootballerContent, MeshManagerLoadsTheSmallMeshesStepByStep) {
    CM3DXMeshManager meshes;
    meshes.AddMeshToManager("hair_0.mesh");
    meshes.AddMeshToManager("", "hair_1.mesh");
    meshes.AddMeshToManager("missing.mesh");
    meshes.AddMeshToManager("ball.mesh");
    int steps = 0;
    while (meshes.LoadMeshManagerStep(&m_device, nullptr))
        ++steps;
    EXPECT_EQ(steps, 4);  // the missing file is tried once
    EXPECT_EQ(meshes.GetMeshCount(), 4);
    EXPECT_EQ(meshes.GetMeshFromIndex(2), nullptr);
    ASSERT_NE(meshes.GetMeshFromName("hair_1"), nullptr);
    EXPECT_EQ(meshes.GetMeshFromName("hair_1"), meshes.GetMeshFromIndex(1));
    EXPECT_EQ(meshes.GetMeshFromName(""), nullptr);
    EXPECT_GT(meshes.GetMeshFromName("ball")->m_nFaceCount, 100);
}

TEST_F(FootballerContent, RunPosesMatchTheKeptKeysAndTheFigureFillsItsProjectedBox) {
    CM3DXSkinMesh model;
    ASSERT_EQ(model.Load("Player4.smesh", &m_device, nullptr, 0), kM3DOk);
    CM3DXAnimationController controller;
    CM3DXAnimationSet* run = controller.Load("act\\002_RUN.anim", 1);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetNumInterpolators(), kBoneCount);
    model.SetupAnimationControllers(&controller);
    M3DXMatrix identity;
    identity.LoadIdentity();

    for (int k : {4, 12}) {
        run->SetTime(kClipTimePerFrame * k);
        model.UpdateFrameMatrix(model.GetRoot(), &identity);
        for (const char* name : {"Bip01_L_Foot", "Bip01_R_Hand", "Bip01_Head", "Bip01_Pelvis"}) {
            M3DXFrame* bone = M3DXFrameFind(model.GetRoot(), name);
            const M3DXMatrix expected = ChainFromKeys(run, bone, k);
            for (int e = 12; e < 15; ++e)
                EXPECT_NEAR(bone->combinedMatrix.m[e] * 4096, expected.m[e] * 4096, 0.01) << name << " key " << k;
        }
    }
    // The two poses differ: the left foot swings through the stride, half a cycle apart.
    run->SetTime(kClipTimePerFrame * 4);
    const M3DXVector3 footA = (model.InitPatchFrame(), model.GetPatchFramePos(BONE_PATCH_L_TOE, 1.0f, true));
    run->SetTime(kClipTimePerFrame * 12);
    const M3DXVector3 footB = model.GetPatchFramePos(BONE_PATCH_L_TOE, 1.0f, true);
    EXPECT_GT(std::abs(footA.z - footB.z), 20 * 1.6);  // more than 20 cm, in file units

    // Draw white on black: the figure is 141 cm tall scaled to about 1.65 units before the camera.
    BeginWhiteOnBlack();
    M3DXMatrix projection, world, scale;
    projection.PerspectiveFovRH(0.8f, static_cast<float>(kWidth) / kHeight, 0.5f, 20.0f);
    g_pGL->glMatrixMode(GL_PROJECTION);
    g_pGL->glLoadMatrixf(projection.m);
    world.DefTranslate(0, -0.8f, -4);
    scale.DefScale(30);
    world.Mult(&scale);
    m_device.SetTransform(M3DTS_WORLD, &world);
    g_nCurrentLODLevel = 2;
    run->SetTime(kClipTimePerFrame * 4);
    model.DrawSkin(nullptr, nullptr, nullptr);
    ReadFrame();

    // The projected bounding box of the skinned vertices.
    const M3DXMeshContainer* c = M3DXFrameFind(model.GetRoot(), "Bip01")->meshContainer;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (uint32_t i = 0; i < c->mesh->m_nVertexCount; ++i) {
        // The world transform is affine; the projection is applied in full (the matrix product is affine only).
        M3DXVector3f p;
        world.TransformVector(reinterpret_cast<const M3DXVector3f*>(c->vertexCopy + i * 32), &p);
        const float* m = projection.m;
        const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        const float sx = (m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) / w;
        const float sy = (m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) / w;
        x0 = std::min(x0, (sx + 1) / 2 * kWidth);
        x1 = std::max(x1, (sx + 1) / 2 * kWidth);
        y0 = std::min(y0, (1 - sy) / 2 * kHeight);
        y1 = std::max(y1, (1 - sy) / 2 * kHeight);
    }
    const PixelRect box = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    ASSERT_TRUE(box.x > 2 && box.y > 2 && box.x + box.w < kWidth - 2 && box.y + box.h < kHeight - 2)
        << "box " << box.x << "," << box.y << " " << box.w << "x" << box.h;
    ASSERT_GT(box.h, 200);
    ASSERT_GT(box.w, 40);
    const Rgb white = {255, 255, 255};
    EXPECT_GT(Coverage(box, white, 8), 0.3) << "box " << box.x << "," << box.y << " " << box.w << "x" << box.h;
    // Head, body and legs each show up in their third of the box.
    for (int third = 0; third < 3; ++third)
        EXPECT_GT(Coverage({box.x, box.y + third * box.h / 3, box.w, box.h / 3}, white, 8), 0.15) << third;
    // Nothing is drawn outside the box (a pixel of margin for rounding).
    EXPECT_EQ(Coverage({0, 0, kWidth, box.y - 2}, white, 8), 0.0);
    EXPECT_EQ(Coverage({0, box.y + box.h + 2, kWidth, kHeight - box.y - box.h - 2}, white, 8), 0.0);
    EXPECT_EQ(Coverage({0, 0, box.x - 2, kHeight}, white, 8), 0.0);
    EXPECT_EQ(Coverage({box.x + box.w + 2, 0, kWidth - box.x - box.w - 2, kHeight}, white, 8), 0.0);
}

// A mirrored twin moves each bone as its left/right twin moves in the source clip, reflected across the
// body's middle: at every key the left foot of the twin is where the source's right foot is with x
// negated, and the turn goes the other way. Every pair of the mirror map, authored clips and clips made
// from the pose library alike.
TEST_F(FootballerContent, MirroredTwinReflectsItsSourceClip) {
    CM3DXSkinMesh model;
    ASSERT_EQ(model.Load("Player4.smesh", &m_device, nullptr, 0), kM3DOk);
    InitialMirrorActionMap();
    int pairs = 0;
    for (int action = 0; action < kMirrorMapCount; ++action) {
        const int mirrored = g_pActionMirrorMap[action];
        if (mirrored == action)
            continue;
        ++pairs;
        const std::string source = std::string("act\\") + szActName[action], twin = std::string("act\\") + szActName[mirrored];
        SCOPED_TRACE(twin);
        CM3DXAnimationController controller;
        CM3DXAnimationSet* a = controller.Load(source.c_str(), 1);
        CM3DXAnimationSet* b = controller.Load(twin.c_str(), 1);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        const int keys = a->GetNumInterpolators() > 0 ? a->GetInterpolatorByIndex(0)->GetKeyCount() : 0;
        ASSERT_GT(keys, 0);
        for (int k : {0, keys / 3, keys * 2 / 3}) {
            for (auto [left, right] : {std::pair{"Bip01_L_Foot", "Bip01_R_Foot"}, std::pair{"Bip01_L_Hand", "Bip01_R_Hand"},
                                       std::pair{"Bip01_R_Foot", "Bip01_L_Foot"}}) {
                const M3DXMatrix src = ChainFromKeys(a, M3DXFrameFind(model.GetRoot(), right), k);
                const M3DXMatrix mir = ChainFromKeys(b, M3DXFrameFind(model.GetRoot(), left), k);
                EXPECT_NEAR(mir.m[12] * 4096, -src.m[12] * 4096, 0.01) << left << " key " << k;
                EXPECT_NEAR(mir.m[13] * 4096, src.m[13] * 4096, 0.01) << left << " key " << k;
                EXPECT_NEAR(mir.m[14] * 4096, src.m[14] * 4096, 0.01) << left << " key " << k;
            }
        }
    }
    EXPECT_EQ(pairs, 76);
}

// The walk styles the walk-out's footballers walk in are strides that loop, as the plain walk is: the
// last key repeats the first for both feet and hands, and between the clip's start and its middle each
// foot swings along the walk at least half as far as in the plain walk. A clip whose feet stand still
// slides the walking footballer over the grass.
TEST_F(FootballerContent, TheWalkStylesAreStridesThatLoop) {
    CM3DXSkinMesh model;
    ASSERT_EQ(model.Load("Player4.smesh", &m_device, nullptr, 0), kM3DOk);
    double plainSwing = 0;
    for (const char* clip : {"001_WALK.anim", "148_EM_WALK_01.anim", "149_EM_WALK_02.anim", "150_EM_WALK_03.anim"}) {
        SCOPED_TRACE(clip);
        CM3DXAnimationController controller;
        CM3DXAnimationSet* set = controller.Load((std::string("act\\") + clip).c_str(), 1);
        ASSERT_NE(set, nullptr);
        const int keys = set->GetNumInterpolators() > 0 ? set->GetInterpolatorByIndex(0)->GetKeyCount() : 0;
        ASSERT_GT(keys, 2);
        for (const char* name : {"Bip01_L_Foot", "Bip01_R_Foot", "Bip01_L_Hand", "Bip01_R_Hand"}) {
            M3DXFrame* bone = M3DXFrameFind(model.GetRoot(), name);
            ASSERT_NE(bone, nullptr) << name;
            const M3DXMatrix first = ChainFromKeys(set, bone, 0), last = ChainFromKeys(set, bone, keys - 1);
            for (int e = 12; e < 15; ++e)
                EXPECT_NEAR(last.m[e] * 4096, first.m[e] * 4096, 0.5) << name << ": the loop's seam";
        }
        for (const char* name : {"Bip01_L_Foot", "Bip01_R_Foot"}) {
            M3DXFrame* bone = M3DXFrameFind(model.GetRoot(), name);
            const M3DXMatrix start = ChainFromKeys(set, bone, 0), middle = ChainFromKeys(set, bone, keys / 2);
            const double swing = std::abs(start.m[14] - middle.m[14]) * 4096;
            if (plainSwing == 0)
                plainSwing = swing;
            EXPECT_GT(swing, plainSwing / 2) << name << " swings through the stride";
        }
        ASSERT_GT(plainSwing, 0) << "the plain walk's stride";
    }
}

// The footballer drawn in clip at frame, turned about the vertical by turnRadians (pi/2: side on,
// 0: facing the camera): the box of the drawn pixels.
PixelRect FootballerContent::DrawnBox(const char* clip, int frame, float turnRadians) {
    CM3DXSkinMesh model;
    EXPECT_EQ(model.Load("Player4.smesh", &m_device, nullptr, 0), kM3DOk);
    CM3DXAnimationController controller;
    CM3DXAnimationSet* set = controller.Load(clip, 1);
    EXPECT_NE(set, nullptr) << clip;
    if (!set)
        return PixelRect{0, 0, 0, 0};
    model.SetupAnimationControllers(&controller);
    set->SetTime(kClipTimePerFrame * frame);
    BeginWhiteOnBlack();
    M3DXMatrix projection, world, turn, scale;
    projection.PerspectiveFovRH(0.8f, static_cast<float>(kWidth) / kHeight, 0.5f, 20.0f);
    g_pGL->glMatrixMode(GL_PROJECTION);
    g_pGL->glLoadMatrixf(projection.m);
    world.DefTranslate(0, -0.8f, -4);
    turn.DefRotateY(turnRadians);
    world.Mult(&turn);
    scale.DefScale(30);
    world.Mult(&scale);
    m_device.SetTransform(M3DTS_WORLD, &world);
    g_nCurrentLODLevel = 2;
    model.DrawSkin(nullptr, nullptr, nullptr);
    ReadFrame();
    int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
    const Rgb white = {255, 255, 255};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (Near(At(x, y), white, 8)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    return PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The slide tackle at its contact frame, drawn side on: the body lies low and long on the grass, under
// half the height the standing footballer is drawn at and longer than it is high.
TEST_F(FootballerContent, TheSlideTackleLiesLowAndLongAtItsContactFrame) {
    const auto drawnBox = [&](const char* clip, int frame) { return DrawnBox(clip, frame, 1.5707963f); };
    const PixelRect standing = drawnBox("act\\000_WAIT.anim", 0);
    ASSERT_GT(standing.h, 200) << "the standing figure is drawn";
    const PixelRect sliding = drawnBox("act\\087_SLIDETACKLE.anim", 6);
    ASSERT_GT(sliding.h, 10) << "the sliding figure is drawn";
    EXPECT_LT(sliding.h * 2, standing.h) << sliding.h << " against " << standing.h;
    EXPECT_GT(sliding.w, sliding.h) << sliding.w << "x" << sliding.h;
    // Its lowest point stays on the grass where the standing feet are.
    EXPECT_NEAR(sliding.y + sliding.h, standing.y + standing.h, standing.h / 10);
}

// The dives at their contact frame, drawn facing the camera: the body lies flat, wider than it is
// tall; the jumping dive in the air above the grass, the dive to the ground low on it.
TEST_F(FootballerContent, TheDivesLieFlatAtTheirContactFrame) {
    const PixelRect standing = DrawnBox("act\\000_WAIT.anim", 0, 0);
    ASSERT_GT(standing.h, 200) << "the standing figure is drawn";
    const int ground = standing.y + standing.h;
    const struct {
        const char* clip;
        int frame;
        int kind; // 0 in the air, 1 on the grass, 2 between
    } dives[] = {
        {"act\\093_GK_SAVE_RIGHT_JUMP.anim", 7, 0},
        {"act\\093_GK_SAVE_RIGHT_JUMP_FLIP.anim", 7, 0},
        {"act\\095_GK_SAVE_RIGHT_SIDE_DOWN.anim", 5, 1},
        {"act\\094_GK_SAVE_RIGHT_LOW.anim", 6, 2},
    };
    for (const auto& d : dives) {
        const PixelRect box = DrawnBox(d.clip, d.frame, 0);
        ASSERT_GT(box.h, 10) << d.clip;
        EXPECT_GT(box.w, box.h) << d.clip << " " << box.w << "x" << box.h;
        if (d.kind == 0) {
            EXPECT_LT(box.y + box.h, ground - standing.h / 4) << d.clip << ": off the grass";
        } else if (d.kind == 1) {
            EXPECT_LT(box.h * 2, standing.h) << d.clip;
        }
    }
}

// The throw-in seen from the side: the wind-up holds the ball behind the head (the hands above and
// behind it through the whole ready clip and the throw's first frame, further back at the step), the
// swing brings the hands forward over the head, so that they are above and in front of it at the
// release (frames 7-9, where the ball leaves them), and they follow through forward and down. The
// footballer faces the model's -z; heights and distances ahead in world units.
TEST_F(FootballerContent, TheThrowInSwingsFromBehindTheHeadToAReleaseInFront) {
    CM3DXSkinMesh model;
    ASSERT_EQ(model.Load("Player4.smesh", &m_device, nullptr, 0), kM3DOk);
    struct Place {
        double ahead, up;
    };
    struct Pose {
        Place hands, head;
    };
    auto posed = [&](const char* clip, int frames) {
        CM3DXAnimationController controller;
        CM3DXAnimationSet* set = controller.Load(clip, 1);
        EXPECT_NE(set, nullptr) << clip;
        std::vector<Pose> poses;
        if (!set)
            return poses;
        model.SetupAnimationControllers(&controller);
        M3DXMatrix identity;
        identity.LoadIdentity();
        auto at = [&](const char* bone) {
            const float* m = M3DXFrameFind(model.GetRoot(), bone)->combinedMatrix.m;
            return Place{-m[14] * 4096.0 * 16, m[13] * 4096.0 * 16};
        };
        for (int f = 0; f < frames; ++f) {
            set->SetTime(kClipTimePerFrame * f);
            model.UpdateFrameMatrix(model.GetRoot(), &identity);
            const Place l = at("Bip01_L_Hand"), r = at("Bip01_R_Hand");
            poses.push_back({{(l.ahead + r.ahead) / 2, (l.up + r.up) / 2}, at("Bip01_Head")});
        }
        return poses;
    };
    const std::vector<Pose> ready = posed("act\\107_THROW_IN_READY.anim", 16);
    const std::vector<Pose> throwing = posed("act\\108_THROW_IN.anim", 20);
    ASSERT_EQ(ready.size(), 16u);
    ASSERT_EQ(throwing.size(), 20u);
    std::vector<Pose> windUp = ready;
    windUp.push_back(throwing[0]);
    for (size_t f = 0; f < windUp.size(); ++f) {
        const Pose& p = windUp[f];
        EXPECT_LT(p.hands.ahead, p.head.ahead - 300) << "wind-up pose " << f << ": the hands behind the head";
        EXPECT_GT(p.hands.up, p.head.up + 300) << "wind-up pose " << f << ": the hands above the head";
    }
    EXPECT_LT(throwing[3].hands.ahead, throwing[0].hands.ahead) << "the step draws the ball further back";
    for (int f = 4; f <= 7; ++f)
        EXPECT_GT(throwing[f].hands.ahead, throwing[f - 1].hands.ahead + 100) << "frame " << f << ": the swing goes forward";
    for (int f = 7; f <= 9; ++f) {
        const Pose& p = throwing[static_cast<size_t>(f)];
        EXPECT_GT(p.hands.ahead, p.head.ahead + 500) << "release frame " << f << ": the hands in front of the head";
        EXPECT_GT(p.hands.up, p.head.up + 500) << "release frame " << f << ": the hands above the head";
    }
    const Pose& follow = throwing[14];
    EXPECT_GT(follow.hands.ahead, follow.head.ahead + 500) << "the follow-through goes on forward";
    EXPECT_LT(follow.hands.up, throwing[7].hands.up - 1000) << "and down";
    for (size_t f = 8; f < throwing.size(); ++f)
        EXPECT_GT(throwing[f].hands.ahead, throwing[f].head.ahead - 200) << "frame " << f << ": never back over the head";
}

// Every clip a goal's reactions play is an authored one, not the nine-frame stand-in the build makes
// for a clip nobody wrote (which swings the arms in place): the conceding side's angry and folded-arms
// reactions, the scorer's sprint to the corner, his 29 solo celebrations and his mates' three.
TEST_F(FootballerContent, AGoalsReactionsAndCelebrationsPlayAuthoredClips) {
    std::vector<std::string> clips = {"110_EM_ANGRY.anim", "111_EM_POSE.anim", "003_RUN_FAST.anim"};
    char name[40];
    for (int i = 1; i <= 29; ++i) {
        std::snprintf(name, sizeof name, "GOAL_CELEBRATION_%02d.anim", i);
        clips.push_back(name);
    }
    for (int i = 1; i <= 3; ++i) {
        std::snprintf(name, sizeof name, "FREE_CELEBRATION_%02d.anim", i);
        clips.push_back(name);
    }
    // The stand-in's length, from a clip only the build makes (the running struggle's pull).
    CM3DXAnimationController standInController;
    const CM3DXAnimationSet* standIn = standInController.Load("act\\005_STRUGGLE_PULL_RUN.anim", 1);
    ASSERT_NE(standIn, nullptr);
    ASSERT_GT(standIn->GetPeriod(), 0);
    for (const std::string& clip : clips) {
        CM3DXAnimationController controller;
        const CM3DXAnimationSet* set = controller.Load(("act\\" + clip).c_str(), 1);
        ASSERT_NE(set, nullptr) << clip;
        EXPECT_NE(set->GetPeriod(), standIn->GetPeriod()) << clip << " plays the build's stand-in";
    }
}

// Every footballer clip shows its authored frames one 50-ms frame of play apart, the frames the key-frame
// records count: a clip of F frames lasts F - 1 of them, so a state that meets the ball at key x 50 ms
// does it as the drawn clip shows its key frame, and ends as the clip does. Mirrored twins last as long
// as their source.
TEST_F(FootballerContent, EveryFootballerClipFrameLastsOneFrameOfPlay) {
    std::ifstream in(std::string(ELEVEN_SOURCE_DIR) + "/content/models/clips.txt");
    ASSERT_TRUE(in);
    std::map<std::string, int> frames;
    std::map<std::string, std::string> mirrors;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word, name, kind, count;
        if (!(words >> word >> name >> kind >> count) || word != "clip")
            continue;
        if (kind == "mirror")
            mirrors[name] = count;
        else
            frames[name] = std::atoi(count.c_str());
    }
    for (const auto& [twin, source] : mirrors)
        frames[twin] = frames.count(source) ? frames[source] : 0;
    ASSERT_GT(frames.size(), 200u);
    int checked = 0;
    for (const auto& [name, count] : frames) {
        CM3DXAnimationController controller;
        const CM3DXAnimationSet* set = controller.Load(("act\\" + name).c_str(), 1);
        ASSERT_NE(set, nullptr) << name;
        ASSERT_GT(count, 1) << name;
        EXPECT_EQ(set->GetPeriod(), (count - 1) * kClipTimePerFrame) << name << ", " << count << " frames";
        ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(frames.size()));
}

// Every kick the shot, long-pass and skill-move states play meets the ball out in front of him: at the
// key frame of its record the contact bone is ahead of his hips along the way his body faces (the body
// is built facing +z; the root's own turn counts for the clips that turn). The records put the contact
// ahead of him (direction 0), so a boot drawn behind the hips shows the ball leaving from nowhere. A
// boot meets the ball below the hips and at least 400 units (about 15 cm) ahead; a head above them, leaning back at most
// a ball's width; the bicycle kick's boot over the hips.
TEST_F(FootballerContent, EveryKickMeetsTheBallAheadOfTheBodyAtItsKeyFrame) {
    std::ifstream in(std::string(ELEVEN_SOURCE_DIR) + "/content/models/keyframes.txt");
    ASSERT_TRUE(in);
    struct Row {
        int key = 0;
        std::string contact;
    };
    std::map<int, Row> rows;
    for (std::string line; std::getline(in, line);) {
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        int b = 0, key = 0, end = 0, start = 0, extra = 0, dir = 0;
        std::string contact;
        if (words >> b >> key >> end >> start >> extra >> dir >> contact)
            rows[b] = {key, contact};
    }
    // The long ball and cross, the shots, volleys, headers, chips and feints, the six skill moves, the
    // pass and the lob played turning 90 degrees, and the touches of the dribbles, the side dribble and
    // the turns with the ball. The heel pass and the pass turning 180 degrees (86, 87, 89, 90) meet the
    // ball behind him by their nature.
    std::vector<int> kicks = {82, 83, 84, 85, 128, 132, 133, 233, 234, 237, 238, 207, 209, 210};
    for (int b : {37, 38, 39, 40, 43, 44, 45, 46, 49, 50, 51, 52})
        kicks.push_back(b);
    for (int b = 53; b <= 60; ++b)
        kicks.push_back(b);
    for (int b = 71; b <= 81; ++b)
        if (b != 76 && b != 77)
            kicks.push_back(b);
    for (int b = 200; b <= 203; ++b)
        kicks.push_back(b);
    for (int b = 222; b <= 227; ++b)
        kicks.push_back(b);
    for (int b = 91; b <= 127; ++b)
        kicks.push_back(b);
    for (int b = 140; b <= 145; ++b)
        kicks.push_back(b);

    CM3DXSkinMesh model;
    ASSERT_EQ(model.Load("Player4.smesh", &m_device, nullptr, 0), kM3DOk);
    M3DXMatrix identity;
    identity.LoadIdentity();
    constexpr int kBallWidth = 640; // world units
    for (int b : kicks) {
        ASSERT_TRUE(rows.count(b)) << b;
        const Row& r = rows[b];
        const int action = GetPlayerActionFromBehavior(b);
        ASSERT_TRUE(action >= 0 && action < kActNameCount && szActName[action] && *szActName[action]) << b;
        const std::string clip = szActName[action];
        CM3DXAnimationController controller;
        CM3DXAnimationSet* set = controller.Load(("act\\" + clip).c_str(), 1);
        ASSERT_NE(set, nullptr) << b << " " << clip;
        model.SetupAnimationControllers(&controller);
        model.InitPatchFrame();
        set->SetTime(r.key * kClipTimePerFrame);
        model.UpdateFrameMatrix(model.GetRoot(), &identity);
        const float* hips = M3DXFrameFind(model.GetRoot(), "Bip01_Pelvis")->combinedMatrix.m;
        const float* root = M3DXFrameFind(model.GetRoot(), "Bip01")->combinedMatrix.m;
        const float facing = std::sqrt(root[8] * root[8] + root[10] * root[10]);
        ASSERT_GT(facing, 0.2f) << b;
        const bool head = r.contact == "head";
        ASSERT_TRUE(head || r.contact == "rfoot") << b << " " << r.contact;
        const M3DXVector3 at = model.GetPatchFramePos(head ? BONE_PATCH_HEAD : BONE_PATCH_R_TOE, 1.0f, false);
        const float dx = at.x - hips[12] * 4096.0f, dz = at.z - hips[14] * 4096.0f;
        // World units: a file unit is 16 of them.
        const int ahead = static_cast<int>((dx * root[8] + dz * root[10]) / facing * 16);
        const int up = static_cast<int>((at.y - hips[13] * 4096.0f) * 16);
        const std::string what = std::to_string(b) + " " + clip + " frame " + std::to_string(r.key) +
                                 ": ahead " + std::to_string(ahead) + ", up " + std::to_string(up);
        if (head) {
            EXPECT_GT(ahead, -kBallWidth) << what;
            EXPECT_GT(up, 300) << what; // the diving header lies along the ball's flight
        } else if (b == 124) {
            EXPECT_GT(up, 800) << what << ": overhead";
        } else {
            EXPECT_GE(ahead, 400) << what;
            EXPECT_LT(up, 0) << what;
        }
    }
}

namespace {

// The built body's vertices: bind positions in centimetres and the bones that move each, by name.
struct BodyVertices {
    std::vector<std::array<float, 3>> bind;
    std::vector<std::map<std::string, float>> weights;
};

BodyVertices ReadBody(const M3DXMeshContainer* c) {
    BodyVertices b;
    for (uint32_t i = 0; i < c->mesh->m_nVertexCount; ++i) {
        const float* v = reinterpret_cast<const float*>(c->mesh->m_pVertices + i * 32);
        b.bind.push_back({v[0] * 4096 / 1.6f, v[1] * 4096 / 1.6f, v[2] * 4096 / 1.6f});
    }
    b.weights.resize(b.bind.size());
    for (int k = 0; k < c->skin->boneCount; ++k)
        for (int w = 0; w < c->skin->bones[k].weightCount; ++w)
            b.weights[c->skin->bones[k].weights[w].vertex][c->skin->bones[k].name] += c->skin->bones[k].weights[w].weight;
    return b;
}

// The skinned position of vertex i in centimetres.
std::array<float, 3> Skinned(const M3DXMeshContainer* c, size_t i) {
    const float* v = reinterpret_cast<const float*>(c->vertexCopy + i * 32);
    return {v[0] * 4096 / 1.6f, v[1] * 4096 / 1.6f, v[2] * 4096 / 1.6f};
}

// Player4 with the sprint clip bound to it: his body's mesh container, or null (a failure) when the figure,
// its skin or the clip is missing.
const M3DXMeshContainer* LoadSprinter(CM3DXSkinMesh& model, CM3DDevice2& device, CM3DXAnimationController& controller,
                                      CM3DXAnimationSet*& sprint) {
    sprint = nullptr;
    EXPECT_EQ(model.Load("Player4.smesh", &device, nullptr, 0), kM3DOk);
    const M3DXFrame* frame = model.GetRoot() ? M3DXFrameFind(model.GetRoot(), "Bip01") : nullptr;
    if (!frame || !frame->meshContainer || !frame->meshContainer->skin) {
        ADD_FAILURE() << "Player4.smesh has no skinned body";
        return nullptr;
    }
    sprint = controller.Load("act\\003_RUN_FAST.anim", 1);
    if (!sprint) {
        ADD_FAILURE() << "no sprint clip";
        return nullptr;
    }
    model.SetupAnimationControllers(&controller);
    return frame->meshContainer;
}

// The model skinned in set's pose at clip frame f.
void SkinAt(CM3DXSkinMesh& model, CM3DXAnimationSet* set, int f) {
    M3DXMatrix identity;
    identity.LoadIdentity();
    set->SetTime(kClipTimePerFrame * f);
    model.UpdateFrameMatrix(model.GetRoot(), &identity);
    model.SkinAll(model.GetRoot());
}

float Distance(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

} // namespace

// Through the sprint's stride (forearms bent 80 degrees, knees up to 75), each elbow and knee bends as one
// closed skin: along every line of the limb's surface from above the joint to below it, the places that
// lie together at rest stay together (no crack opens between the two tubes), and the bend is shared by
// the rings about the joint, so no line turns at one ring by more than its bound: 65 degrees at the
// elbows, 80 at the knees, where the inner crease folds most (62 and 77 as built, the outer side about
// 32; a rigid tube meeting a half-bent one opened a 2.6 cm crack and turned the elbow by 75 degrees).
TEST_F(FootballerContent, ElbowsAndKneesBendAsOneClosedRoundedSkin) {
    CM3DXSkinMesh model;
    CM3DXAnimationController controller;
    CM3DXAnimationSet* sprint = nullptr;
    const M3DXMeshContainer* body = LoadSprinter(model, m_device, controller, sprint);
    ASSERT_NE(body, nullptr);
    const BodyVertices b = ReadBody(body);
    const struct {
        const char *upper, *lower;
        float x;
        int sides;
        float corner; // degrees
    } joints[] = {{"Bip01_L_UpperArm", "Bip01_L_Forearm", 17.5f, 8, 65}, {"Bip01_R_UpperArm", "Bip01_R_Forearm", -17.5f, 8, 65},
                  {"Bip01_L_Thigh", "Bip01_L_Calf", 9, 10, 80},           {"Bip01_R_Thigh", "Bip01_R_Calf", -9, 10, 80}};
    for (const auto& j : joints) {
        // The vertices only the joint's two bones move, in lines by their place around the limb, top down.
        std::map<int, std::vector<size_t>> lines;
        for (size_t i = 0; i < b.bind.size(); ++i) {
            float own = 0;
            for (const auto& [bone, weight] : b.weights[i])
                own += bone == j.upper || bone == j.lower ? weight : 0.0f;
            if (own < 0.999f)
                continue;
            const float angle = std::atan2(b.bind[i][2], b.bind[i][0] - j.x);
            const float step = 2 * 3.14159265f / static_cast<float>(j.sides);
            lines[(static_cast<int>(std::lround(angle / step)) + j.sides) % j.sides].push_back(i);
        }
        ASSERT_EQ(lines.size(), static_cast<size_t>(j.sides)) << j.upper;
        for (auto& [side, line] : lines)
            std::sort(line.begin(), line.end(), [&](size_t p, size_t q) { return b.bind[p][1] > b.bind[q][1]; });
        float widest = 0, sharpest = 0;
        for (int f = 0; f < 14; ++f) {
            SkinAt(model, sprint, f);
            for (const auto& [side, line] : lines) {
                std::vector<std::array<float, 3>> points;
                for (size_t k = 0; k < line.size(); ++k) {
                    const auto p = Skinned(body, line[k]);
                    if (k > 0 && Distance(b.bind[line[k]], b.bind[line[k - 1]]) < 0.1f) {
                        widest = std::max(widest, Distance(p, Skinned(body, line[k - 1])));
                        continue;
                    }
                    points.push_back(p);
                }
                for (size_t k = 2; k < points.size(); ++k) {
                    float d0[3], d1[3];
                    for (int a = 0; a < 3; ++a)
                        d0[a] = points[k - 1][static_cast<size_t>(a)] - points[k - 2][static_cast<size_t>(a)],
                        d1[a] = points[k][static_cast<size_t>(a)] - points[k - 1][static_cast<size_t>(a)];
                    const float l0 = std::sqrt(d0[0] * d0[0] + d0[1] * d0[1] + d0[2] * d0[2]);
                    const float l1 = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
                    ASSERT_GT(l0 * l1, 0) << j.upper;
                    const float c = std::clamp((d0[0] * d1[0] + d0[1] * d1[1] + d0[2] * d1[2]) / (l0 * l1), -1.0f, 1.0f);
                    sharpest = std::max(sharpest, std::acos(c) * 180 / 3.14159265f);
                }
            }
        }
        RecordProperty(std::string(j.upper) + "_corner", static_cast<int>(sharpest));
        EXPECT_LT(widest, 0.05f) << j.upper << ": a crack of " << widest << " cm opens at the joint";
        EXPECT_LT(sharpest, j.corner) << j.upper << ": a corner of " << sharpest << " degrees";
    }
}

// The shirt hangs over the shorts all round and its hem stays below their waist through the sprint (the
// trunk leaning 18 degrees over the hips): every place of the hem lies at least 0.3 cm outside the
// shorts at its height, as the hips see it, so shirt and shorts meet in one clean edge, never a
// zigzag where each pokes through the other.
TEST_F(FootballerContent, TheShirtHangsOverTheShortsAllRound) {
    CM3DXSkinMesh model;
    CM3DXAnimationController controller;
    CM3DXAnimationSet* sprint = nullptr;
    const M3DXMeshContainer* body = LoadSprinter(model, m_device, controller, sprint);
    ASSERT_NE(body, nullptr);
    const M3DXSkinInfomation* skin = body->skin;
    const BodyVertices b = ReadBody(body);
    int pelvis = -1;
    for (int k = 0; k < skin->boneCount; ++k)
        if (std::strcmp(skin->bones[k].name, "Bip01_Pelvis") == 0)
            pelvis = k;
    ASSERT_GE(pelvis, 0);
    // The hem: the lowest ring the spine moves (at least half); the shorts: what the hips move alone, by ring.
    float hemY = 1e9f;
    for (size_t i = 0; i < b.bind.size(); ++i)
        if (b.weights[i].count("Bip01_Spine") && b.weights[i].at("Bip01_Spine") >= 0.5f)
            hemY = std::min(hemY, b.bind[i][1]);
    std::vector<size_t> hem;
    std::map<int, std::vector<size_t>> shorts; // by height (tenths of a cm), top ring last
    for (size_t i = 0; i < b.bind.size(); ++i) {
        if (b.weights[i].count("Bip01_Spine") && b.weights[i].at("Bip01_Spine") >= 0.5f && b.bind[i][1] < hemY + 0.1f)
            hem.push_back(i);
        const bool hips = b.weights[i].size() == 1 && b.weights[i].count("Bip01_Pelvis");
        if (hips && std::hypot(b.bind[i][0], b.bind[i][2]) > 1)
            shorts[static_cast<int>(std::lround(b.bind[i][1] * 10))].push_back(i);
    }
    ASSERT_GE(hem.size(), 14u);
    ASSERT_GE(shorts.size(), 2u);
    // The shorts' outline at height y in direction a (radians about the trunk's axis): the distance from
    // the axis where the ray meets the polygon of the shorts' rings interpolated to that height.
    const auto outline = [&](float y, float a) {
        auto above = shorts.lower_bound(static_cast<int>(std::lround(y * 10)));
        if (above == shorts.end())
            return -1.0f; // above the waist: nothing to hang over
        auto below = above == shorts.begin() ? above : std::prev(above);
        const float y0 = static_cast<float>(below->first) / 10, y1 = static_cast<float>(above->first) / 10;
        const float t = y1 > y0 ? (y - y0) / (y1 - y0) : 0;
        // Each ring's places by angle; both rings have the same sides.
        auto ring = [](const std::vector<size_t>& r, const BodyVertices& bv) {
            std::map<int, std::array<float, 2>> at;
            for (size_t i : r)
                at[static_cast<int>(std::lround(std::atan2(bv.bind[i][2], bv.bind[i][0]) * 1000))] = {bv.bind[i][0], bv.bind[i][2]};
            std::vector<std::array<float, 2>> out;
            for (const auto& [k, p] : at)
                out.push_back(p);
            return out;
        };
        const auto r0 = ring(below->second, b), r1 = ring(above->second, b);
        if (r0.size() != r1.size())
            return -2.0f;
        const float dx = std::cos(a), dz = std::sin(a);
        float best = -1;
        for (size_t k = 0; k < r0.size(); ++k) {
            const size_t n = (k + 1) % r0.size();
            const float px = r0[k][0] + (r1[k][0] - r0[k][0]) * t, pz = r0[k][1] + (r1[k][1] - r0[k][1]) * t;
            const float qx = r0[n][0] + (r1[n][0] - r0[n][0]) * t, qz = r0[n][1] + (r1[n][1] - r0[n][1]) * t;
            // The ray s (dx, dz) meets p + u (q - p).
            const float ex = qx - px, ez = qz - pz, den = dx * ez - dz * ex;
            if (std::fabs(den) < 1e-6f)
                continue;
            const float s = (px * ez - pz * ex) / den, u = (px * dz - pz * dx) / den;
            if (s > 0 && u >= -1e-4f && u <= 1 + 1e-4f)
                best = std::max(best, s);
        }
        return best;
    };
    float least = 1e9f;
    for (int f = 0; f < 14; ++f) {
        SkinAt(model, sprint, f);
        // Back into the hips' rest space: the shorts lie there as built.
        M3DXMatrix back;
        M3DXMatrix::Inverse(&skin->boneMatrices[pelvis], &back);
        const float* m = back.m;
        for (size_t i : hem) {
            const auto s = Skinned(body, i);
            const float x = m[0] * s[0] + m[4] * s[1] + m[8] * s[2] + m[12] * 4096 / 1.6f;
            const float y = m[1] * s[0] + m[5] * s[1] + m[9] * s[2] + m[13] * 4096 / 1.6f;
            const float z = m[2] * s[0] + m[6] * s[1] + m[10] * s[2] + m[14] * 4096 / 1.6f;
            const float shortsAt = outline(y, std::atan2(z, x));
            ASSERT_GT(shortsAt, 0) << "frame " << f << ": the hem at " << y << " cm lies above the shorts' waist";
            least = std::min(least, std::hypot(x, z) - shortsAt);
        }
    }
    RecordProperty("hem_overhang_mm", static_cast<int>(least * 10));
    EXPECT_GE(least, 0.3f) << "the shorts reach through the shirt's hem by " << -least << " cm";
}
