// Key-frame lookup, set periods, binding by bone name, the pose-cache cross-fade, software skinning,
// frame search and patch positions.
#include "tests/model/ModelFixtures.h"

#include "engine/device/M3DDevice2.h"
#include "engine/model/BoneNames.h"
#include "engine/model/M3DXAnimation.h"
#include "engine/model/M3DXMesh.h"
#include "engine/model/M3DXSkinInfo.h"
#include "engine/model/M3DXSkinMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace fixtures;

namespace {

int LoadSkinned(CM3DXSkinMesh* model, CM3DDevice2* device) {
    Bytes bytes = SkinnedFile();
    CMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
    return model->Load(&stream, "skin", device, nullptr);
}

} // namespace

TEST(KeyFrame, LookupAndBlend) {
    CM3DXKeyFrameInterpolator_Matrix bone("Bip01", 3);
    for (int k = 0; k < 3; ++k)
        bone.AddMatrixKey(Translation(static_cast<float>(k), 0, 0), 100 * k);
    M3DXMatrix m;
    for (auto [t, x] : {std::pair{0, 0.0f}, {50, 0.5f}, {100, 1.0f}, {150, 1.5f}, {250, 2.0f}, {-5, 0.0f}}) {
        bone.GetMatrixKey(&m, t);
        EXPECT_FLOAT_EQ(m.m[12], x) << t;
        EXPECT_FLOAT_EQ(m.m[15], 1.0f);
    }
    bone.AddMatrixKey(Translation(9, 0, 0), 300);  // full: ignored
    EXPECT_EQ(bone.GetKeyCount(), 3);
    EXPECT_EQ(bone.GetPeriod(), 200);

    // Keys from time 10: below 1 key 0 holds; from 1 up the blend of keys 0 and 1 runs on backwards.
    CM3DXKeyFrameInterpolator_Matrix late("Bip01", 2);
    late.AddMatrixKey(Translation(1, 0, 0), 10);
    late.AddMatrixKey(Translation(2, 0, 0), 20);
    for (auto [t, x] : {std::pair{5, 0.5f}, {1, 0.1f}, {0, 1.0f}, {15, 1.5f}}) {
        late.GetMatrixKey(&m, t);
        EXPECT_FLOAT_EQ(m.m[12], x) << t;
    }

    CM3DXKeyFrameInterpolator_Matrix single("Bip01", 1);
    single.AddMatrixKey(Translation(7, 0, 0), 0);
    single.GetMatrixKey(&m, 12345);
    EXPECT_FLOAT_EQ(m.m[12], 7.0f);
}

// Key times are any ints a file holds: spans wider than int stop at its end, and blends between keys
// at its two ends stay finite.
TEST(KeyFrame, KeyTimesAtTheEndsOfInt) {
    struct Case {
        int first, second, third;
        int period;
        int t;
        float x;  // translation at t; keys translate by 0, 1, 2
    } cases[] = {
        {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, 1, 0.5f},
        {INT32_MIN, 0, INT32_MAX, INT32_MAX, INT32_MAX - 1, 2.0f},
        {INT32_MAX, INT32_MIN, 0, -INT32_MAX, 1, 2.0f},
        {-100, 100, 300, 400, 200, 1.5f},
    };
    for (const Case& c : cases) {
        CM3DXKeyFrameInterpolator_Matrix bone("Bip01", 3);
        bone.AddMatrixKey(Translation(0, 0, 0), c.first);
        bone.AddMatrixKey(Translation(1, 0, 0), c.second);
        bone.AddMatrixKey(Translation(2, 0, 0), c.third);
        EXPECT_EQ(bone.GetPeriod(), c.period) << c.first << " " << c.second;
        M3DXMatrix m;
        bone.GetMatrixKey(&m, c.t);
        EXPECT_NEAR(m.m[12], c.x, 1e-3) << c.first << " " << c.second;
    }
}

// A run of equal keys keeps one stored matrix; every key, and every blend between two keys, is bit for
// bit what the keys as added give (a two-key interpolator of the pair, whose second key never shares,
// gives the reference blend). Key 0 stands in for a missing bound frame and is changed by the cross-fade:
// key 1, equal to it, keeps its own matrix and stays as added.
TEST(KeyFrame, EqualKeysShareOneMatrixAndAnswerAsBefore) {
    M3DXMatrix turn;
    turn.DefRotateZ(0.3f);
    turn.m[13] = 2.5f;
    const M3DXMatrix a = Translation(1, 0, 0), b = turn, c = Translation(0, -3, 7);
    struct Case {
        std::vector<M3DXMatrix> keys;
        int stored;
    } cases[] = {
        {{a, a, a, a, b}, 3},
        {{a, b, b, b, b, c, c, a}, 4},
        {{a, b, a, b}, 4},
        {{a, a}, 2},
        {{a}, 1},
    };
    for (const Case& k : cases) {
        const int n = static_cast<int>(k.keys.size());
        SCOPED_TRACE(n);
        CM3DXKeyFrameInterpolator_Matrix bone("Bip01", n);
        for (int i = 0; i < n; ++i)
            bone.AddMatrixKey(k.keys[static_cast<size_t>(i)], 10 + 30 * i);
        bone.FitKeyStorage();
        EXPECT_EQ(bone.GetStoredMatrixCount(), k.stored);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(std::memcmp(&bone.GetKey(i), &k.keys[static_cast<size_t>(i)], sizeof(M3DXMatrix)), 0) << i;
        for (int i = 0; i + 1 < n; ++i) {
            CM3DXKeyFrameInterpolator_Matrix pair("Bip01", 2);
            pair.AddMatrixKey(k.keys[static_cast<size_t>(i)], 10 + 30 * i);
            pair.AddMatrixKey(k.keys[static_cast<size_t>(i) + 1], 40 + 30 * i);
            for (int t = 10 + 30 * i; t <= 40 + 30 * i; t += 7) {
                M3DXMatrix got, want;
                bone.GetMatrixKey(&got, t);
                pair.GetMatrixKey(&want, t);
                EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << i << " " << t;
            }
        }
        bone.ApplyAnimationTranform({0, 0, 0.5f, 0.866f}, 0);  // no bound frame: key 0 takes the rotation
        EXPECT_NE(std::memcmp(&bone.GetKey(0), &k.keys[0], sizeof(M3DXMatrix)), 0);
        for (int i = 1; i < n; ++i)
            EXPECT_EQ(std::memcmp(&bone.GetKey(i), &k.keys[static_cast<size_t>(i)], sizeof(M3DXMatrix)), 0) << i;
    }
}

TEST(KeyFrame, SetPeriodIsTheLongest) {
    CM3DXAnimationSet set("s");
    EXPECT_EQ(set.GetPeriod(), 0);
    for (int period : {300, 500}) {
        auto* bone = new CM3DXKeyFrameInterpolator_Matrix("Bip01", 2);
        bone->AddMatrixKey(Identity(), 0);
        bone->AddMatrixKey(Identity(), period);
        set.AddInterpolator(bone);
    }
    EXPECT_EQ(set.UpdateAnimationState(), 500);
}

TEST(KeyFrame, ControllerBindsByNameAndCrossFadesFromTheCache) {
    FillBoneNameIdMap();
    M3DXFrame root;
    auto* pelvis = new M3DXFrame;
    std::strcpy(pelvis->name, "Bip01_Pelvis");
    auto* spine = new M3DXFrame;
    std::strcpy(spine->name, "Bip01_Spine");
    root.firstChild = pelvis;
    pelvis->firstChild = spine;
    spine->transformationMatrix = Translation(5, 5, 5);

    CM3DXAnimationController controller;
    auto* set = new CM3DXAnimationSet("walk");
    for (const char* name : {"Bip01_Pelvis", "Bip01_Spine", "Bip01_Missing"}) {
        auto* bone = new CM3DXKeyFrameInterpolator_Matrix(name, 1);
        M3DXMatrix key;
        key.DefRotateZ(1.0f);
        key.m[12] = 3;
        bone->AddMatrixKey(key, 0);
        set->AddInterpolator(bone);
    }
    controller.RegisterAnimationSet(set);
    ASSERT_EQ(controller.MapAnimationSetToFrame(&root, 2), kM3DOk);
    EXPECT_FLOAT_EQ(spine->transformationMatrix.m[12], 0.0f);  // reset to identity when bound
    EXPECT_EQ(set->GetInterpolatorByIndex(1)->GetTargetMatrix(), &spine->transformationMatrix);
    EXPECT_EQ(set->GetInterpolatorByIndex(2)->GetTargetMatrix(), nullptr);

    // Cache the rest pose (identity), animate, then blend with weight 0: the spine goes back to the
    // cached rotation with its animated translation; the pelvis stays animated.
    M3DXVector4f cache[kBoneCount];
    set->CalculateAnimationTranform_Cache(cache);
    set->SetTime(0);
    EXPECT_NEAR(spine->transformationMatrix.m[0], std::cos(1.0f), 1e-5);
    set->ApplyAnimationTranform(cache, 0, false);
    EXPECT_NEAR(spine->transformationMatrix.m[0], 1.0f, 1e-5);
    EXPECT_NEAR(spine->transformationMatrix.m[1], 0.0f, 1e-5);
    EXPECT_FLOAT_EQ(spine->transformationMatrix.m[12], 3.0f);
    EXPECT_NEAR(pelvis->transformationMatrix.m[0], std::cos(1.0f), 1e-5);
    set->ApplyAnimationTranform(cache, 0, true);
    EXPECT_NEAR(pelvis->transformationMatrix.m[0], 1.0f, 1e-5);

    controller.ResetMappedFrame();
    EXPECT_EQ(set->GetInterpolatorByIndex(1)->GetTargetMatrix(), nullptr);
    controller.DeleteAnimSet("walk");
    EXPECT_EQ(controller.GetNumAnimationSets(), 0);
    M3DXReleaseFrameTree(root.firstChild);
    root.firstChild = nullptr;
}

TEST(KeyFrame, BoneSlotsComeFromTheMap) {
    FillBoneNameIdMap();
    EXPECT_EQ(GetBoneSlot("Bip01"), 0);
    EXPECT_EQ(GetBoneSlot("Bip01_Pelvis"), 12);
    EXPECT_EQ(GetBoneSlot("NewModel_HD_HQ"), 23);
    EXPECT_EQ(GetBoneSlot("Nobody"), 23);
}

TEST(Skinning, WeightsAreUsedAsStored) {
    CM3DDevice2 device(nullptr);
    CM3DXSkinMesh model;
    ASSERT_EQ(LoadSkinned(&model, &device), kM3DOk);
    M3DXFrame* spine = M3DXFrameFind(model.GetRoot(), "Bip01_Spine");
    spine->transformationMatrix = Translation(0, 3, 0);  // the spine bone moves up by 2 from its bind pose
    M3DXMatrix identity;
    identity.LoadIdentity();
    model.UpdateFrameMatrix(model.GetRoot(), &identity);
    model.SkinAll(model.GetRoot());
    const M3DXMeshContainer* c = M3DXFrameFind(model.GetRoot(), "Bip01")->meshContainer;
    auto out = [c](int i) { return reinterpret_cast<const float*>(c->vertexCopy + i * 20); };
    // Vertex v lies at (v, 2, -1); vertex 2 follows the spine (+2 in y); vertex 3 is 0.25 x p + 0.5 x (p + 2y).
    EXPECT_FLOAT_EQ(out(1)[1], 2.0f);
    EXPECT_FLOAT_EQ(out(2)[1], 4.0f);
    EXPECT_FLOAT_EQ(out(3)[0], 0.75f * 3);
    EXPECT_FLOAT_EQ(out(3)[1], 0.25f * 2 + 0.5f * 4);
    EXPECT_FLOAT_EQ(out(3)[3], 0.5f);  // coordinates untouched
}

TEST(Frames, FindIsDepthFirstAndPatchPositionsAreFixedPoint) {
    CM3DDevice2 device(nullptr);
    CM3DXSkinMesh model;
    ASSERT_EQ(LoadSkinned(&model, &device), kM3DOk);
    EXPECT_NE(M3DXFrameFind(model.GetRoot(), "Bip01_Spine"), nullptr);  // a grandchild of the root
    EXPECT_EQ(M3DXFrameFind(model.GetRoot(), "bip01_spine"), nullptr);
    std::strcpy(M3DXFrameFind(model.GetRoot(), "Bip01_Spine")->name, "Bip01_Head");
    model.InitPatchFrame();
    M3DXFrameFind(model.GetRoot(), "Bip01_Head")->transformationMatrix = Translation(0.5f, 1.75f, 0);
    const M3DXVector3 head = model.GetPatchFramePos(BONE_PATCH_HEAD, 1.0f, true);
    EXPECT_EQ(head.x, 2048);
    EXPECT_EQ(head.y, 7168);
    EXPECT_EQ(head.z, 0);
    const M3DXVector3 none = model.GetPatchFramePos(static_cast<BONE_PATCH_FRAME>(5), 1.0f, false);
    EXPECT_EQ(none.x | none.y | none.z, 0);
    EXPECT_EQ(model.GetFaceCount(model.GetRoot()), 2);
}

TEST(Frames, PatchRotationIsRefusedForParameterisedPatches) {
    CM3DXSkinMesh model;
    model.SetupPatchMesh(nullptr, 1, MESH_PATCH_0);
    model.EnablePatchRotate(1, 65536, MESH_PATCH_0);
    EXPECT_EQ(model.m_patches[0].rotate, 0);
    model.SetupPatchMesh(nullptr, 0, MESH_PATCH_1);
    model.EnablePatchRotate(1, 65536, MESH_PATCH_1);
    EXPECT_EQ(model.m_patches[1].rotate, 1);
    EXPECT_FLOAT_EQ(model.m_patches[1].rotateAngle, 1.0f);
}
