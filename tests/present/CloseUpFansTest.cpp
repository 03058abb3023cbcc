// Tests of the close-up fans' rules and of one fan's clip time: who the loading draws, where each stands,
// which shots show them, and how a fan starts, loops, wraps and takes his queued clip.
#include "present/AudiencesManager.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

namespace {

using namespace AudienceRules;

// Answers scripted values and keeps every range asked; a value outside its range fails the test.
struct Script {
    std::deque<int> values;
    std::vector<std::pair<int, int>> asked;
    int operator()(int lo, int hi) {
        asked.emplace_back(lo, hi);
        EXPECT_FALSE(values.empty()) << "more draws than scripted";
        const int v = values.empty() ? lo : values.front();
        if (!values.empty())
            values.pop_front();
        EXPECT_GE(v, lo);
        EXPECT_LE(v, hi);
        return v;
    }
};

TEST(CloseUpFans, TheLoadingDrawsCountWomenMenPicturesFirstClipsHairAndCaps) {
    struct Case {
        const char* what;
        std::deque<int> script;
        int count;
        std::vector<int> types;
        std::vector<int> firstActions;
        std::vector<int> hair, caps;
    };
    const Case cases[] = {
        // count 2; the woman's draw lands on slot 2, which holds no fan: both are men (one with a horn).
        {"woman on the empty slot", {2, 2, 3, /*men*/ 0, 1, /*pictures, first clips*/ 6, 3, 1, 0,
                                     /*caps (men's hair is not drawn)*/ 4, 0},
         2, {0, 1}, {3, 0}, {3, 3}, {4, 0}},
        // count 4: two draws, women on slots 1 and 3; the men drawn for slots 0 and 2.
        {"two women of four", {4, 1, 2, 3, 4, /*men*/ 1, 0, /*pictures and first clips*/ 1, 1, 2, 7, 5, 2, 6, 9,
                               /*caps and the women's hair*/ 0, 2, 3, 4, 1, 2},
         4, {1, 2, 0, 4}, {1, 7, 2, 9}, {3, 2, 3, 1}, {0, 3, 4, 2}},
        // count 3: one draw; a woman on slot 0.
        {"a woman of three", {3, 0, 3, /*men*/ 0, 0, /*pictures, first clips*/ 2, 8, 5, 3, 4, 2,
                              /*hair, caps*/ 0, 4, 1, 2},
         3, {3, 0, 0}, {8, 3, 2}, {0, 3, 3}, {4, 1, 2}},
    };
    for (const Case& c : cases) {
        Script s{c.script, {}};
        const Draw d = DrawFans(s);
        EXPECT_TRUE(s.values.empty()) << c.what << ": draws left over";
        EXPECT_EQ(d.count, c.count) << c.what;
        for (int j = 0; j < c.count; ++j) {
            EXPECT_EQ(d.type[j], c.types[static_cast<size_t>(j)]) << c.what << " slot " << j;
            EXPECT_EQ(d.firstAction[j], c.firstActions[static_cast<size_t>(j)]) << c.what << " slot " << j;
            EXPECT_EQ(d.hair[j], c.hair[static_cast<size_t>(j)]) << c.what << " slot " << j;
            EXPECT_EQ(d.cap[j], c.caps[static_cast<size_t>(j)]) << c.what << " slot " << j;
        }
        // The ranges asked: the count, a slot among count + 1 for each woman's draw.
        ASSERT_GE(s.asked.size(), 3u);
        EXPECT_EQ(s.asked[0], std::make_pair(2, 4)) << c.what;
        EXPECT_EQ(s.asked[1], std::make_pair(0, c.count)) << c.what;
        EXPECT_EQ(s.asked[2], std::make_pair(2, 4)) << c.what;
    }
}

// Each fan wears the picture and the hat he draws, whatever the fans before him wear: two fans of a
// shot may wear one picture or one hat. No draw is added or lost.
TEST(CloseUpFans, EachFanWearsThePictureAndHatHeDraws) {
    struct Case {
        const char* what;
        std::deque<int> script;
        std::vector<int> types, pictures, caps;
    };
    const Case cases[] = {
        // Four men (both women's draws land on the empty slot), each drawing picture 6 and hat 0.
        {"four men drawing one picture", {4, 4, 2, 4, 3, /*men*/ 0, 1, 0, 1, 6, 2, 6, 0, 6, 3, 6, 1, /*caps*/ 0, 0, 0, 0},
         {0, 1, 0, 1}, {6, 6, 6, 6}, {0, 0, 0, 0}},
        // Two women of four on the highest picture, both with hat 3.
        {"two women on one picture", {4, 0, 3, 1, 4, /*men*/ 0, 0, 6, 7, 6, 8, 1, 2, 5, 3, /*hair, caps*/ 0, 3, 1, 3, 3, 3},
         {3, 4, 0, 0}, {6, 6, 1, 5}, {3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        Script s{c.script, {}};
        const Draw d = DrawFans(s);
        EXPECT_TRUE(s.values.empty()) << c.what << ": draws left over";
        ASSERT_EQ(d.count, static_cast<int>(c.types.size())) << c.what;
        for (int j = 0; j < d.count; ++j) {
            EXPECT_EQ(d.type[j], c.types[static_cast<size_t>(j)]) << c.what << " slot " << j;
            EXPECT_EQ(d.picture[j], c.pictures[static_cast<size_t>(j)]) << c.what << " slot " << j;
            EXPECT_EQ(d.cap[j], c.caps[static_cast<size_t>(j)]) << c.what << " slot " << j;
        }
    }
}

TEST(CloseUpFans, EachFanStandsAtHisOffsetFromTheLookAtPoint) {
    struct Case {
        int count, slot, x, y, z;
    };
    for (const Case c : {Case{2, 0, 40, -192, 0}, Case{2, 1, -40, -192, 0}, Case{3, 0, 96, -192, 32},
                         Case{3, 2, -16, -208, -32}, Case{4, 1, -52, -190, 40}, Case{4, 3, -28, -216, -40},
                         // No fan: no offset.
                         Case{2, 2, 0, 0, 0}, Case{5, 0, 0, 0, 0}, Case{1, 0, 0, 0, 0}, Case{4, -1, 0, 0, 0}}) {
        const M3DXVector3 o = Offset(c.count, c.slot);
        EXPECT_EQ(o.x, c.x) << c.count << "/" << c.slot;
        EXPECT_EQ(o.y, c.y) << c.count << "/" << c.slot;
        EXPECT_EQ(o.z, c.z) << c.count << "/" << c.slot;
    }
}

TEST(CloseUpFans, OnlyTheCeremonyShotsFromFixedCameraFiveShowThem) {
    for (int mode : {2, 8, 9, 10})
        EXPECT_TRUE(IsShotOn(mode, 5)) << mode;
    for (int mode : {0, 1, 3, 12, 16})
        EXPECT_FALSE(IsShotOn(mode, 5)) << mode;
    for (int camera : {-1, 0, 4, 6, 16})
        EXPECT_FALSE(IsShotOn(2, camera)) << camera;
}

TEST(CloseUpFans, PackNamesAndTheirRefusals) {
    char name[96];
    ASSERT_TRUE(BodyName(kManWithHorn, name, sizeof name));
    EXPECT_STREQ(name, "audiences\\andience_high_mesh_man_with_horn.smesh");
    ASSERT_TRUE(PictureName(kMan, 1, name, sizeof name));
    EXPECT_STREQ(name, "audiences\\andience_mesh_men_1.gtx");
    ASSERT_TRUE(PictureName(kWoman3, 6, name, sizeof name));
    EXPECT_STREQ(name, "audiences\\andience_mesh_women_6.gtx");
    EXPECT_FALSE(PictureName(kWoman1, 1, name, sizeof name)) << "the women's pictures start at 2";
    EXPECT_FALSE(PictureName(kMan, 7, name, sizeof name));
    ASSERT_TRUE(ActionName(12, name, sizeof name));
    EXPECT_STREQ(name, "audiences\\PV_andience_woman_pissed.anim");
    EXPECT_FALSE(ActionName(13, name, sizeof name));
    EXPECT_FALSE(ActionName(-1, name, sizeof name));
    ASSERT_TRUE(HairName(3, name, sizeof name));
    EXPECT_STREQ(name, "audiences\\andience_men_hair.mesh");
    EXPECT_FALSE(CapName(kNoCap, name, sizeof name)) << "draw 4 is no cap";
    EXPECT_FALSE(BodyName(kTypes, name, sizeof name));
}

// A fan without a manager: clips have period 0 until a test sets one.
TEST(CloseUpFans, AFanStartsHisQueuedClipThenLoopsWrapsAndTakesTheNextOnlyWhenFinished) {
    CAudience man(nullptr);
    man.Initialize(kMan, 0, nullptr, nullptr);
    EXPECT_EQ(man.GetAction(), kNoAction);
    man.SetNextAction(3);
    man.Update(33);
    EXPECT_EQ(man.GetAction(), 3) << "a new fan's first update starts his queued clip";
    EXPECT_EQ(man.GetNextAction(), kNoAction);
    EXPECT_EQ(man.GetFacing(), 0) << "the men, built facing -z, are not turned";

    CAudience woman(nullptr);
    woman.Initialize(kWoman2, 1, nullptr, nullptr);
    woman.StartAction(8);
    EXPECT_EQ(woman.GetFacing(), 0x8000) << "the women, built facing +z, are turned half a turn";
    // Refused actions leave the fan as he is.
    woman.StartAction(13);
    woman.StartAction(-1);
    woman.SetNextAction(13);
    EXPECT_EQ(woman.GetAction(), 8);
    EXPECT_EQ(woman.GetNextAction(), kNoAction);

    struct Case {
        const char* what;
        uint16_t time;
        int period, frameMs;
        uint16_t timeAfter;
        int actionAfter;
    };
    const Case cases[] = {
        {"one 33 ms frame is 1024", 0, 40960, 33, 1024, 3},
        {"truncated step", 0, 40960, 50, 1551, 3},
        {"reaching the period loops back", 40000, 40960, 33, 64, 3},
        {"a long period wraps at 65536 first", 65000, 70000, 33, 488, 3},
        {"a step past a whole period leaves it finished for the next update", 4000, 5000, 198, 5144, 3},
    };
    for (const Case& c : cases) {
        man.StartAction(3);
        man.SetAnimTimeForTest(c.time, c.period);
        man.Update(c.frameMs);
        EXPECT_EQ(man.GetAnimTime(), c.timeAfter) << c.what;
        EXPECT_EQ(man.GetAction(), c.actionAfter) << c.what;
    }
    // Finished with a clip queued: the queued one starts from time 0; without one the same clip restarts.
    man.SetNextAction(5);
    man.SetAnimTimeForTest(6000, 5000);
    man.Update(33);
    EXPECT_EQ(man.GetAction(), 5);
    EXPECT_EQ(man.GetAnimTime(), 0);
    man.SetAnimTimeForTest(6000, 5000);
    man.Update(33);
    EXPECT_EQ(man.GetAction(), 5);
    EXPECT_EQ(man.GetNextAction(), kNoAction);
}

} // namespace
