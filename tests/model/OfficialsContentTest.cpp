// The officials' 36 clips as the scene loads them from "res.pak": each behaviour's own motion, the
// lengths the match reads from them (the slow-down, the card scene, the pointing walk, the signals)
// and the arm where each signal shows it, from the bones' key frames.
#include "tests/support/BuildPaths.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "engine/model/BoneNames.h"
#include "engine/model/M3DXAnimation.h"
#include "present/ActionNames.h"
#include "present/AnimationManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kOfficialsContentAssets = ELEVEN_ASSETS_DIR;

// The bone chains from a point of the body up to the root, as the skeleton links them.
const char* const kRightHand[] = {"Bip01_R_Hand", "Bip01_R_Forearm", "Bip01_R_UpperArm", "Bip01_R_Clavicle",
                                  "Bip01_Neck", "Bip01_Spine", "Bip01_Pelvis", "Bip01"};
const char* const kLeftHand[] = {"Bip01_L_Hand", "Bip01_L_Forearm", "Bip01_L_UpperArm", "Bip01_L_Clavicle",
                                 "Bip01_Neck", "Bip01_Spine", "Bip01_Pelvis", "Bip01"};
const char* const kRightShoulder[] = {"Bip01_R_UpperArm", "Bip01_R_Clavicle", "Bip01_Neck", "Bip01_Spine",
                                      "Bip01_Pelvis", "Bip01"};
const char* const kHead[] = {"Bip01_Head", "Bip01_Neck", "Bip01_Spine", "Bip01_Pelvis", "Bip01"};
const char* const kLeftFoot[] = {"Bip01_L_Foot", "Bip01_L_Calf", "Bip01_L_Thigh", "Bip01_Pelvis", "Bip01"};

struct OfficialsContentPoint {
    float x, y, z;
};

class OfficialsContent : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_res.OpenPath((kOfficialsContentAssets + "/res.pak").c_str()));
        m_manager.AddResFile(&m_res, 1);
        CResourceManager::SetCurrent(&m_manager);
        FillBoneNameIdMap();
    }
    void TearDown() override { CResourceManager::SetCurrent(nullptr); }

    // The clip of referee action a, loaded as the scene loads it.
    CM3DXAnimationSet* Clip(int a) {
        char path[96];
        std::snprintf(path, sizeof path, "referee_act\\%s", szRefereeActName[a]);
        return m_controller.Load(path, 1);
    }
    // Where the chain's first bone lies at key k (time 1024 k), in the body's space (x to his left, y up, z ahead).
    template <size_t N> static OfficialsContentPoint At(CM3DXAnimationSet* set, const char* const (&chain)[N], int k) {
        M3DXMatrix m;
        m.LoadIdentity();
        for (const char* bone : chain) {
            const CM3DXKeyFrameInterpolator_Matrix* key = nullptr;
            for (int i = 0; i < set->GetNumInterpolators(); ++i)
                if (std::strcmp(set->GetInterpolatorByIndex(i)->GetName(), bone) == 0)
                    key = set->GetInterpolatorByIndex(i);
            EXPECT_NE(key, nullptr) << bone;
            if (!key)
                return {0, 0, 0};
            M3DXMatrix local;
            key->GetMatrixKey(&local, 1024 * k);
            m.GetProduct(&local, &m);
        }
        return {m.m[12], m.m[13], m.m[14]};
    }
    // The length of the arm from the shoulder to the wrist, standing: the unit of the checks.
    static float ArmLength(CM3DXAnimationSet* stand) {
        const OfficialsContentPoint shoulder = At(stand, kRightShoulder, 0), hand = At(stand, kRightHand, 0);
        return std::hypot(hand.x - shoulder.x, hand.y - shoulder.y, hand.z - shoulder.z);
    }
    // The clip's keys: one every 1024 time units, two a played frame.
    static int Keys(CM3DXAnimationSet* set) { return set->GetPeriod() / 1024 + 1; }

    CResFile m_res;
    CResourceManager m_manager;
    CM3DXAnimationController m_controller;
};

} // namespace

// Every action has a clip of its own, as long as the match needs: the states count a clip's frames
// (the scene's frame count) to end signals, turns and the slow-down, the card scene has the player
// react at frame 27 before the card's end frame (count - 2), the pointing walk stops at frame 15, and
// the looping clips close on the pose they start from.
TEST_F(OfficialsContent, EachActionIsItsOwnClipAsLongAsTheMatchReadsIt) {
    const struct {
        int action;
        int minFrames;  // the scene's frame count at least
        bool loops;
    } rows[] = {
        {0, 2, false},   {1, 8, false},   {2, 8, false},   {3, 20, true},   {4, 16, true},   {5, 8, false},
        {6, 12, true},   {7, 12, true},   {8, 2, false},   {9, 12, false},  {10, 10, false}, {11, 10, false},
        {12, 14, false}, {13, 6, false},  {14, 12, true},  {15, 6, false},  {16, 14, false}, {17, 16, false},
        {18, 20, false}, {19, 30, false}, {20, 16, false}, {21, 12, false}, {22, 20, false}, {23, 24, false},
        {24, 18, false}, {25, 16, false}, {26, 30, false}, {27, 18, false}, {28, 18, false}, {29, 16, false},
        {30, 20, false}, {31, 20, false}, {32, 20, false}, {33, 24, false}, {34, 20, false}, {35, 20, false},
    };
    ASSERT_EQ(std::size(rows), static_cast<size_t>(kRefereeActNameCount));
    CM3DXAnimationSet* stand = Clip(0);
    ASSERT_NE(stand, nullptr);
    const float arm = ArmLength(stand);
    ASSERT_GT(arm, 0);
    std::vector<std::vector<OfficialsContentPoint>> motions;
    for (const auto& row : rows) {
        SCOPED_TRACE(szRefereeActName[row.action]);
        CM3DXAnimationSet* set = Clip(row.action);
        ASSERT_NE(set, nullptr);
        const int frames = CAnimationManager::FrameCount(set->GetPeriod());
        EXPECT_GE(frames, row.minFrames);
        const int last = Keys(set) - 1;
        if (row.loops) {
            const OfficialsContentPoint first = At(set, kLeftFoot, 0), end = At(set, kLeftFoot, last);
            EXPECT_NEAR(first.z, end.z, 0.01f * arm);
            EXPECT_NEAR(first.y, end.y, 0.01f * arm);
            // A stride: the foot moves through the cycle.
            const OfficialsContentPoint middle = At(set, kLeftFoot, last / 2);
            EXPECT_GT(std::fabs(middle.z - first.z) + std::fabs(middle.x - first.x), 0.1f * arm);
        }
        // The motion: both hands and the left foot at five points of the clip.
        std::vector<OfficialsContentPoint> m;
        for (int i = 0; i <= 4; ++i) {
            const int k = last * i / 4;
            m.push_back(At(set, kRightHand, k));
            m.push_back(At(set, kLeftHand, k));
            m.push_back(At(set, kLeftFoot, k));
        }
        motions.push_back(m);
    }
    // No two actions share one motion.
    for (size_t a = 0; a < motions.size(); ++a)
        for (size_t b = a + 1; b < motions.size(); ++b) {
            float d = 0;
            for (size_t i = 0; i < motions[a].size(); ++i)
                d += std::fabs(motions[a][i].x - motions[b][i].x) + std::fabs(motions[a][i].y - motions[b][i].y) +
                     std::fabs(motions[a][i].z - motions[b][i].z);
            EXPECT_GT(d, 0.2f * arm) << szRefereeActName[rows[a].action] << " and " << szRefereeActName[rows[b].action];
        }
}

// The signals at their held frame: the hand (the assistants' flag hand) against the shoulder and
// the head. Heights are in arm lengths above the shoulder; ahead is along the facing, out to the side
// away from the body's middle.
TEST_F(OfficialsContent, EachSignalShowsTheArmWhereItMeansIt) {
    enum Where { kAboveHead, kLevelAhead, kBelowAhead, kAboveAhead, kLevelOut, kBelowOut, kAtTheFace, kDown };
    const struct {
        int action;
        int frame;  // a played frame of the clip
        bool right;
        Where where;
    } rows[] = {
        {0, 0, true, kDown},         {0, 0, false, kDown},       // standing
        {29, 12, true, kAboveHead},                              // offside: the flag straight up
        {30, 15, true, kBelowAhead},                             // near third
        {31, 15, true, kLevelAhead},                             // middle third
        {32, 15, true, kAboveAhead},                             // far third
        {33, 12, true, kAboveHead},                              // throw-in: up at 45 degrees
        {34, 10, true, kLevelOut},                               // goal kick
        {35, 10, true, kBelowOut},                               // corner
        {27, 10, false, kLevelOut},  {28, 10, true, kLevelOut},  // directions
        {19, 20, true, kAboveHead},                              // the card held up
        {23, 12, true, kAboveHead},                              // indirect free kick
        {22, 10, false, kLevelOut},                              // direct free kick
        {20, 9, false, kLevelOut},   {17, 9, false, kLevelOut},  // pointing out
        {16, 8, true, kAtTheFace},   {16, 8, false, kLevelAhead}, // the kick-off whistle
        {26, 15, true, kAboveHead},  {26, 15, false, kAboveHead},  // the substitution board
        {24, 11, true, kLevelAhead}, {24, 11, false, kLevelAhead}, // play on
    };
    CM3DXAnimationSet* stand = Clip(0);
    ASSERT_NE(stand, nullptr);
    const float arm = ArmLength(stand);
    ASSERT_GT(arm, 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(szRefereeActName[row.action]) + (row.right ? " right" : " left"));
        CM3DXAnimationSet* set = Clip(row.action);
        ASSERT_NE(set, nullptr);
        const int k = std::min(2 * row.frame, Keys(set) - 1);
        const OfficialsContentPoint hand = At(set, row.right ? kRightHand : kLeftHand, k);
        const OfficialsContentPoint shoulder = At(set, kRightShoulder, k), head = At(set, kHead, k);
        const float up = (hand.y - shoulder.y) / arm, ahead = hand.z / arm;
        const float out = (row.right ? -hand.x : hand.x) / arm;  // the left is +x
        switch (row.where) {
        case kDown: EXPECT_LT(up, -0.8f); break;
        case kAboveHead: EXPECT_GT(hand.y, head.y) << up; break;
        case kLevelAhead: EXPECT_NEAR(up, 0, 0.3f); EXPECT_GT(ahead, 0.6f); break;
        case kBelowAhead: EXPECT_LT(up, -0.4f); EXPECT_GT(up, -0.9f); EXPECT_GT(ahead, 0.4f); break;
        case kAboveAhead: EXPECT_GT(up, 0.4f); EXPECT_GT(ahead, 0.4f); break;
        case kLevelOut: EXPECT_NEAR(up, 0, 0.35f); EXPECT_GT(out, 0.6f); break;
        case kBelowOut: EXPECT_LT(up, -0.3f); EXPECT_GT(up, -0.9f); EXPECT_GT(out, 0.4f); break;
        case kAtTheFace:
            EXPECT_LT(std::hypot(hand.x - head.x, hand.y - head.y, hand.z - head.z), 0.6f * arm);
            break;
        }
    }
}
