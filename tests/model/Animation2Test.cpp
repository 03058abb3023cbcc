// The second animation path: its file layout with the three key kinds, sub-animation times, the root's
// start and end translation, the fixed-step lookups, and refused files.
#include "tests/model/ModelFixtures.h"

#include "engine/device/M3DDevice2.h"
#include "engine/model/M3DXAnimation2.h"
#include "engine/model/M3DXMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace fixtures;

namespace {

// Sub-animations (3 frames from 0) and (2 frames from 3); "Bip01" by 5 positions (x = 100 k),
// "Bip01_Spine" by 5 matrices 1024 apart (x = k), "Bip01_Head" by 5 quaternions and 5 positions.
Bytes Set2File(uint32_t firstTag = 3) {
    Bytes out;
    W::Header(out, 0, {0, 0, 0}, 2);
    W::Int(out, firstTag);
    for (auto [frames, first] : {std::pair{3, 0}, {2, 3}}) {
        W::Short(out, static_cast<uint16_t>(frames));
        W::Short(out, static_cast<uint16_t>(first));
    }
    W::Int(out, 2);
    W::Name(out, "set");
    W::Int(out, 3);
    auto record = [&out](const char* bone, uint32_t q, uint32_t p, uint32_t m) {
        W::Name(out, bone);
        for (uint32_t v : {0u, q, p, m})
            W::Int(out, v);
    };
    record("Bip01", 0, 5, 0);
    for (int k = 0; k < 5; ++k)
        for (float v : {100.0f * k, 0.0f, 0.0f})
            W::Float(out, v);
    record("Bip01_Spine", 0, 0, 5);
    for (int k = 0; k < 5; ++k)
        W::MatrixKey(out, Translation(static_cast<float>(k), 0, 0), 1024 * k);
    record("Bip01_Head", 5, 5, 0);
    for (int k = 0; k < 5; ++k)
        for (float v : {0.0f, 0.0f, 0.0f, 1.0f})
            W::Float(out, v);
    for (int k = 0; k < 5; ++k)
        for (float v : {0.0f, 10.0f * k, 0.0f})
            W::Float(out, v);
    return out;
}

std::unique_ptr<CM3DXAnimationSet2> Load(Bytes bytes) {
    CMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
    return std::unique_ptr<CM3DXAnimationSet2>(M3DXLoadAnimationSet2FromStream(&stream, "set2"));
}

} // namespace

TEST(Animation2, LoadsTheThreeKeyKindsAndSubAnimationTimes) {
    auto set = Load(Set2File());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetSubAnimCount(), 2);
    EXPECT_EQ(set->GetNumInterpolators(), 3);
    EXPECT_EQ(set->GetInterpolatorByName("BIP01_HEAD"), set->GetInterpolatorByIndex(2));
    EXPECT_EQ(set->GetInterpolatorByName(""), nullptr);
    EXPECT_EQ(set->GetInterpolatorByIndex(0)->GetStep(), 3072);
    EXPECT_EQ(set->UpdateAnimationState(), 4 * 3072);
    // Sub-animation 1: 2 frames from frame 3, times clamped to one step less one.
    EXPECT_EQ(set->GetAccumulativeTime(1, 100), 3 * 3072 + 100);
    EXPECT_EQ(set->GetAccumulativeTime(1, 99999), 3 * 3072 + 3071);
    EXPECT_EQ(set->GetAccumulativeTime(1, -5), 3 * 3072);
    EXPECT_EQ(set->GetAccumulativeTime(9, 10), 10);  // descriptor 0 for an index out of range
    EXPECT_EQ(set->GetSubAnimationPeriod(0, 0), 2 * 3072);
    M3DXVector3 start, end;
    ASSERT_EQ(set->GetSubAnimStartEndTranslateVector(1, &start, &end), kM3DOk);
    EXPECT_EQ(start.x, 300);
    EXPECT_EQ(end.x, 400);
}

TEST(Animation2, BoundFramesFollowTheirKeys) {
    auto set = Load(Set2File());
    ASSERT_NE(set, nullptr);
    M3DXFrame root, spine, head;
    std::strcpy(root.name, "Bip01");
    std::strcpy(spine.name, "Bip01_Spine");
    std::strcpy(head.name, "Bip01_Head");
    root.firstChild = &spine;
    spine.parent = &root;
    spine.firstChild = &head;
    head.parent = &spine;
    CM3DXAnimationController2 controller;
    controller.m_pSet = set.release();
    ASSERT_EQ(controller.MapAnimationSetToFrame(&root, 0), kM3DOk);
    EXPECT_NE(head.interpolatorSet, nullptr);

    // Matrix keys: (t + 512) >> 10; position keys blend over 3072; quaternion keys with positions.
    controller.m_pSet->GetInterpolatorByIndex(1)->SetTime(1500);
    EXPECT_FLOAT_EQ(spine.transformationMatrix.m[12], 1.0f);
    controller.m_pSet->GetInterpolatorByIndex(0)->SetTime(3072 + 1536);
    EXPECT_FLOAT_EQ(root.transformationMatrix.m[12], 150.0f);
    controller.m_pSet->GetInterpolatorByIndex(2)->SetTime(3072 * 2);
    EXPECT_FLOAT_EQ(head.transformationMatrix.m[13], 20.0f);

    M3DXMatrix chain;
    controller.m_pSet->GetFrameMatrix(0, 3072, &head, &chain);
    EXPECT_FLOAT_EQ(chain.m[12], 100.0f + 3.0f);  // root at key 1, spine at (3072 + 512) >> 10 = 3
    EXPECT_FLOAT_EQ(chain.m[13], 10.0f);
    controller.ResetMappedFrame();
    root.firstChild = nullptr;
    spine.firstChild = nullptr;
}

TEST(Animation2, RefusedFiles) {
    EXPECT_EQ(Load(Set2File(2)), nullptr);
    const Bytes whole = Set2File();
    for (size_t n = 0; n < whole.size(); ++n)
        ASSERT_EQ(Load(Bytes(whole.begin(), whole.begin() + static_cast<long>(n))), nullptr) << n;
}

// Steps, frame numbers and positions come from files: times built from them stop at int's ends and
// positions beyond int (or not numbers at all) become its ends (or 0).
TEST(Animation2, TimesAndPositionsAtTheEndsOfTheirRange) {
    CM3DXAnimationSet2 set("wide", 2);
    set.AddSubAnimDesc({65535, 65535});
    set.AddSubAnimDesc({2, 0});
    auto* root = new CM3DXKeyFrameInterpolatorSet_Pos("Bip01", 2);
    root->AddKey({std::nanf(""), 2.9e29f, -2.9e29f}, 0);
    root->AddKey({1.5f, -7.9f, 0.0f}, 1 << 30);
    set.AddInterpolator(root);
    auto* spine = new CM3DXKeyFrameInterpolatorSet_Matrix("Bip01_Spine", 2);
    spine->AddKey(Translation(1, 0, 0), 0);
    spine->AddKey(Translation(2, 0, 0), 1 << 30);
    set.AddInterpolator(spine);
    M3DXFrame frame;
    spine->SetupFrame(&frame, 0);

    struct Case {
        int sub, t, time;
    } cases[] = {{0, 5, INT32_MAX}, {0, INT32_MIN, INT32_MAX}, {1, INT32_MAX, (1 << 30) - 1}, {1, -9, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(set.GetAccumulativeTime(c.sub, c.t), c.time) << c.sub << " " << c.t;
    EXPECT_EQ(set.GetSubAnimationPeriod(0, 0), INT32_MAX);
    set.SetTime(0, 5);
    EXPECT_FLOAT_EQ(frame.transformationMatrix.m[12], 2.0f);  // the last matrix key
    spine->SetTime(INT32_MAX);
    EXPECT_FLOAT_EQ(frame.transformationMatrix.m[12], 2.0f);

    M3DXVector3 start, end;
    ASSERT_EQ(set.GetSubAnimStartEndTranslateVector(1, &start, &end), kM3DOk);
    EXPECT_EQ(start.x, 0);
    EXPECT_EQ(start.y, INT32_MAX);
    EXPECT_EQ(start.z, INT32_MIN);
    EXPECT_EQ(end.x, 1);
    EXPECT_EQ(end.y, -7);
    spine->ResetTargetFrame();
}
