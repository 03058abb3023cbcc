// The built-in table: size, names, group order and the entries that are odd on purpose.
#include "tuning/VarsManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

// Walks the static kVarTable directly, without creating a VarsManager, and fixes its shape. With
// 466 entries but only 413 distinct names, 53 entries repeat a name used elsewhere, so a name
// alone does not identify a variable; the tests below therefore work and report by index. Adding,
// removing or moving an entry shifts the expected counts and indices.
TEST(TuningTable, HasAllVariablesWithTheirDistinctNames) {
    std::set<std::string> names;
    for (const VarDef& d : kVarTable) {
        ASSERT_NE(d.name, nullptr);
        EXPECT_LE(strlen(d.name), static_cast<size_t>(VarsManager::kNameLength)) << d.name;
        names.insert(d.name);
    }
    EXPECT_EQ(std::size(kVarTable), 466u);
    EXPECT_EQ(names.size(), 413u);
}

TEST(TuningTable, GroupsAreContiguousAndInOrder) {
    int group = 0;
    for (int i = 0; i < VarsManager::kVarCount; ++i) {
        int g = kVarTable[i].group;
        // From one entry to the next the group may stay or rise by one, but not skip or fall back.
        // Ending on the last group therefore also shows that no group on the way is empty.
        ASSERT_TRUE(g == group || g == group + 1) << "variable " << i;
        group = g;
    }
    EXPECT_EQ(group, VAR_GRP_COUNT - 1);
    // The loop alone would accept a table starting at 0 or 1, so the first group is checked by
    // name.
    EXPECT_EQ(kVarTable[0].group, VAR_GRP_LIGHTS);
}

TEST(TuningTable, EntriesLookedUpByIndex) {
    struct Case {
        int index;
        const char* name;
        int def, min, max, step;
        VAR_GRP group;
    } cases[] = {
        {0, "CAM_LOCK", 1, 0, 1, 1, VAR_GRP_LIGHTS},
        {40, "STADIUM_A_OFFX", -104704, -524288, 524288, 256, VAR_GRP_STADIUM},
        {77, "GLOBAL_SPEED", 100, 25, 200, 1, VAR_GRP_DEFENSE},
        {209, "ID", 0, 0, 313, 1, VAR_GRP_ANIMS},
        {300, "TEST_BUTTON", 1, 0, 1, 1, VAR_GRP_ACCELERATION},
        {324, "SPRINT_RADISU", 60, 0, 300, 1, VAR_GRP_DPAD},
        {360, "GRS_DIST_TO_GOAL", 0, 0, 100, 0, VAR_GRP_DEBUG},
        {391, "CPU Getball Delay(corss pass)", 12, 0, 10000, 1, VAR_GRP_CPU1V1_DEFEND},
        {454, "Coach&Bench", 1, 0, 1, 1, VAR_GRP_PERF_CHECK},
        {465, "LOD_PARAM5", 5, 0, 1, 1, VAR_GRP_PERF_CHECK},
    };
    // Values are compared as stored, with no clamping: entry 465 keeps its default of 5 though its
    // range is 0 to 1.
    for (const Case& c : cases) {
        const VarDef& d = kVarTable[c.index];
        EXPECT_STREQ(d.name, c.name) << c.index;
        EXPECT_EQ(d.def, c.def) << c.index;
        EXPECT_EQ(d.min, c.min) << c.index;
        EXPECT_EQ(d.max, c.max) << c.index;
        EXPECT_EQ(d.step, c.step) << c.index;
        EXPECT_EQ(d.group, c.group) << c.index;
    }
}

// Exactly these entries have a default outside their range or a min above their max.
TEST(TuningTable, OddRangesAreExactlyTheKnownOnes) {
    std::set<int> odd;
    for (int i = 0; i < VarsManager::kVarCount; ++i) {
        const VarDef& d = kVarTable[i];
        if (d.min > d.max || d.def < d.min || d.def > d.max)
            odd.insert(i);
    }
    // Comparing whole sets fails both when a new odd entry appears and when a known one is changed
    // to fit. Entry 69 has min 1 above max 0, so no default could fit it.
    EXPECT_EQ(odd, (std::set<int>{69, 184, 185, 463, 464, 465}));
    EXPECT_EQ(kVarTable[69].min, 1);
    EXPECT_EQ(kVarTable[69].max, 0);
}

TEST(TuningTable, GroupNames) {
    EXPECT_STREQ(gVarsGroupNames[VAR_GRP_LIGHTS], "LIGHTS");
    EXPECT_STREQ(gVarsGroupNames[VAR_GRP_HEAD_SHOOT], "HEAD SHOOT");
    EXPECT_STREQ(gVarsGroupNames[VAR_GRP_CPU_TEAM_ATTACK], "CPU TEAM ATTACK");
    EXPECT_STREQ(gVarsGroupNames[VAR_GRP_PERF_CHECK], "PERF_CHECK");
}
