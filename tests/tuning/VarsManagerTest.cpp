// The registry: values at creation, speed coefficients, lighting sets and reactions to edits.
#include "TuningTestHost.h"
#include "tests/support/Contract.h"

#include <gtest/gtest.h>

namespace {
const int kSetZeroAtStart[kSettingsSetSize] = {0,   -159, -45, 0, 1,  20, -46, 0,   255, 255, 255, 255, 255,
                                               255, 0,    1,   1, 85, 80, 256, 512, 35,  0,   0,   1};
} // namespace

// Runs first among the registry's tests: the lighting sets have not been stored into yet.
TEST_F(TuningTest, LightingVariablesStartFromSetZero) {
    for (int i = 0; i < kSettingsSetSize; ++i)
        EXPECT_EQ(gSettingsSets[0][i], kSetZeroAtStart[i]) << i;
    VarsManager vars;
    for (int i = 0; i < kSettingsSetSize; ++i)
        EXPECT_EQ(VarsManager::m_Vars[i].value, kSetZeroAtStart[i]) << "variable " << i;
}

TEST_F(TuningTest, EveryOtherValueStartsAtItsDefault) {
    VarsManager vars;
    EXPECT_EQ(VarsManager::m_pVarMngr, &vars);
    EXPECT_TRUE(VarsManager::isInited());
    ASSERT_EQ(VarsManager::m_iCurVar, VarsManager::kVarCount);
    for (int i = kSettingsSetSize; i < VarsManager::kVarCount; ++i) {
        const Var& v = VarsManager::m_Vars[i];
        EXPECT_STREQ(v.name, kVarTable[i].name);
        // The editor's animation variables hold animation 0's entry, checked below; the game's
        // options set 31, 49 and 359 (their own test).
        if ((i >= VAR_ANIMS_STAT_ID && i <= VAR_ANIMS_ANM_MAX_SPD) || i == 31 || i == 49 || i == 359)
            continue;
        EXPECT_EQ(v.value, v.def) << "variable " << i << " " << v.name;
    }
    // Defaults outside the range stand as they are.
    EXPECT_EQ(VarsManager::m_Vars[69].value, 0);
    EXPECT_EQ(VarsManager::m_Vars[184].value, 120);
    EXPECT_EQ(VarsManager::m_Vars[465].value, 5);
    // Animation 0 is driven by Stamina from 50, at 60 to 200 percent.
    EXPECT_EQ(VarsManager::m_Vars[VAR_ANIMS_STAT_ID].value, 6);
    EXPECT_EQ(VarsManager::m_Vars[VAR_ANIMS_STAT_MIN].value, 50);
    EXPECT_EQ(VarsManager::m_Vars[VAR_ANIMS_ANM_MIN_SPD].value, 60);
    EXPECT_EQ(VarsManager::m_Vars[VAR_ANIMS_ANM_MAX_SPD].value, 200);
    EXPECT_EQ(VarsManager::m_iCurGroupID, VAR_GRP_SHOOT);
}

// A destroyed manager leaves no table: a caller that asks isInited() builds a new one, whose reset
// reaches every variable again.
TEST_F(TuningTest, ADestroyedManagerIsNotInitedAndTheNextResetsEveryVariable) {
    const int last = VarsManager::kVarCount - 1;
    {
        VarsManager vars;
        VarsManager::m_Vars[last].value = VarsManager::m_Vars[last].def + 1;
    }
    EXPECT_FALSE(VarsManager::isInited());
    VarsManager again;
    EXPECT_TRUE(VarsManager::isInited());
    VarsManager::m_Vars[last].value = VarsManager::m_Vars[last].def + 1;
    VarsManager::resetAllVars();
    EXPECT_EQ(VarsManager::m_Vars[last].value, VarsManager::m_Vars[last].def);
}

TEST_F(TuningTest, GameOptionsAdjustTheirVariables) {
    struct Case {
        bool highDetail;
        int fps;
        int var31, var49, var359;
    } cases[] = {
        {true, 60, 1, 1, 60},  {false, 60, 5, 0, 60},
        {true, 30, 1, 1, 30},  {true, 1, 1, 1, 5}, // clamped to the range 5 to 60
        {true, 100, 1, 1, 60},
    };
    for (const Case& c : cases) {
        host.highDetail = c.highDetail;
        host.fps = c.fps;
        VarsManager vars;
        EXPECT_EQ(VarsManager::m_Vars[31].value, c.var31) << c.highDetail << " " << c.fps;
        EXPECT_EQ(VarsManager::m_Vars[49].value, c.var49) << c.highDetail << " " << c.fps;
        EXPECT_EQ(VarsManager::m_Vars[359].value, c.var359) << c.highDetail << " " << c.fps;
        EXPECT_EQ(VarsManager::m_Vars[461].value, 3000);
    }
}

TEST_F(TuningTest, EveryMatchStartsFromTheDefaultsButTheLightingSetsPersist) {
    {
        VarsManager vars;
        VarsManager::m_Vars[100].value = 7;
        VarsManager::m_Vars[17].value = 200;
        gSynchroniseSettingsTo(0, 1);
    }
    EXPECT_EQ(VarsManager::m_pVarMngr, nullptr);
    VarsManager next;
    EXPECT_EQ(VarsManager::m_Vars[100].value, VarsManager::m_Vars[100].def);
    EXPECT_EQ(VarsManager::m_Vars[17].value, 200);
}

TEST_F(TuningTest, CoefficientFromStat) {
    VarsManager vars;
    TestPlayer p{};
    struct Case {
        int technique, minStat, coefMin, coefMax, expected;
    } cases[] = {
        {80, 65, 100, 150, 121}, // 100 + 50 * 15 / 35, truncated
        {60, 65, 100, 150, 100}, // below the minimum
        {65, 65, 100, 150, 100},  {100, 65, 100, 150, 150},
        {30, 100, 100, 150, 150}, // a minimum of 100 gives the top coefficient at once
        {80, 65, 150, 100, 129},  // a falling curve truncates toward zero
    };
    for (const Case& c : cases) {
        p.stats[3] = c.technique;
        EXPECT_EQ(VarsManager::getCoefFromStat(3, c.minStat, c.coefMin, c.coefMax, AsPlayer(&p)), c.expected)
            << c.technique << " " << c.minStat;
    }
    EXPECT_EQ(VarsManager::getCoefFromStat(3, 65, 100, 150, nullptr), 100);
    EXPECT_EQ(VarsManager::getStatValue(AsPlayer(&p), 23), 100);
    EXPECT_EQ(VarsManager::getStatValue(AsPlayer(&p), -1), 100);
}

TEST_F(TuningTest, AnimationSpeedByStateAndBehaviour) {
    VarsManager vars;
    TestPlayer p{};
    for (int& s : p.stats)
        s = 100;
    struct Case {
        int state, behavior;
        unsigned anim;
        int expected;
    } cases[] = {
        {0, 0, 0, 200},   // its own entry: Stamina 100 gives the top coefficient
        {0, 0, 4, 100},   // no entry of its own
        {12, 0, 63, 180}, // long pass: variable 229
        {12, 0, 64, 180}, // long pass, another animation: its own entry
        {13, 0, 50, 140}, // shots: variables 221, 223, 225
        {13, 0, 51, 160},  {13, 0, 67, 160}, {13, 0, 52, 150}, {0, 39, 25, 160}, // fast turns: variable 231
        {0, 225, 26, 160}, {0, 41, 25, 130},                                     // another behaviour: its own entry
        {13, 39, 25, 130}, // a shooting player's turn keeps its own entry
    };
    for (const Case& c : cases) {
        p.state = c.state;
        p.behavior = c.behavior;
        EXPECT_EQ(VarsManager::getAnimSpeedCoef(c.anim, AsPlayer(&p)), c.expected)
            << "state " << c.state << " behaviour " << c.behavior << " anim " << c.anim;
    }
    EXPECT_EQ(VarsManager::getAnimSpeedCoef(0, nullptr), 100);
    // Past the table: checked, 100 in Release.
    EXPECT_BROKEN_CONTRACT("player animation outside the tables",
                           EXPECT_EQ(VarsManager::getAnimSpeedCoef(314, AsPlayer(&p)), 100));
}

TEST_F(TuningTest, LightingSetsByCameraStyleAndMode) {
    VarsManager vars;
    gSettingsSets[1][17] = 101;
    gSettingsSets[2][17] = 102;
    gSettingsSets[3][17] = 103;
    gSettingsSets[1][8] = 999; // out of range: loaded clamped
    struct Case {
        int style, mode, expected17;
    } cases[] = {
        {4, 1, 101}, {5, 1, 102}, {0, 1, 85}, {9, 1, 85}, {4, 3, 103}, {0, 0, 103},
    };
    for (const Case& c : cases) {
        gSynchroniseSettingsFrom(c.style, c.mode);
        EXPECT_EQ(VarsManager::m_Vars[17].value, c.expected17) << c.style << " " << c.mode;
    }
    gSynchroniseSettingsFrom(4, 1);
    EXPECT_EQ(VarsManager::m_Vars[8].value, 255);
    VarsManager::m_Vars[17].value = 77;
    gSynchroniseSettingsFrom(12, 1); // no set for this style
    EXPECT_EQ(VarsManager::m_Vars[17].value, 77);
    gSynchroniseSettingsTo(12, 1);
    gSynchroniseSettingsTo(5, 1);
    EXPECT_EQ(gSettingsSets[2][17], 77);
    EXPECT_EQ(gSettingsSets[1][17], 101);
    EXPECT_TRUE(VarsManager::camModeUsesReplaySettings(0));
    EXPECT_FALSE(VarsManager::camModeUsesReplaySettings(1));
}

TEST_F(TuningTest, ChangedVariablesReachWhatDependsOnThem) {
    VarsManager vars;
    // 209 stores the editor's values into the old animation and loads the new one.
    VarsManager::m_Vars[VAR_ANIMS_ANM_MIN_SPD].value = 90;
    VarsManager::m_Vars[VAR_ANIMS_ANM_MAX_SPD].value = 80; // below the minimum: raised to it
    VarsManager::m_Vars[VAR_ANIMS_ID].value = 25;
    VarsManager::varChangeCallback(VAR_ANIMS_ID, 0);
    EXPECT_EQ(VarsManager::gAnimSpeedFactors[0][0], 90);
    EXPECT_EQ(VarsManager::gAnimSpeedFactors[0][1], 90);
    EXPECT_EQ(VarsManager::m_Vars[VAR_ANIMS_STAT_ID].value, 3);
    EXPECT_EQ(VarsManager::m_Vars[VAR_ANIMS_STAT_MIN].value, 65);
    EXPECT_EQ(VarsManager::m_Vars[VAR_ANIMS_ANM_MIN_SPD].value, 100);
    EXPECT_EQ(VarsManager::m_Vars[VAR_ANIMS_ANM_MAX_SPD].value, 130);
    // 212 and 213 store into the animation variable 209 names.
    VarsManager::m_Vars[VAR_ANIMS_ANM_MAX_SPD].value = 170;
    VarsManager::varChangeCallback(VAR_ANIMS_ANM_MAX_SPD, 130);
    EXPECT_EQ(VarsManager::gAnimSpeedFactors[25][1], 170);

    VarsManager::m_Vars[VAR_ANIMS_CPU_DEBUG].value = 1;
    VarsManager::varChangeCallback(VAR_ANIMS_CPU_DEBUG, 0);
    EXPECT_TRUE(VarsManager::m_bCPUAnimHistory);

    for (int var : {62, 63, 214, 359, 100}) {
        VarsManager::m_Vars[var].value = VarsManager::m_Vars[var].max;
        VarsManager::varChangeCallback(var, 0);
    }
    ASSERT_EQ(host.changes.size(), 4u);
    EXPECT_EQ(host.changes[0].var, 62);
    EXPECT_EQ(host.changes[0].value, 24);
    EXPECT_EQ(host.changes[3].var, 359);
    EXPECT_EQ(host.changes[3].value, 60);
}

TEST_F(TuningTest, FollowedPlayer) {
    VarsManager vars;
    TestPlayer a{}, b{};
    EXPECT_EQ(VarsManager::getCurrentPlayer(), nullptr);
    host.owner = AsPlayer(&b);
    EXPECT_EQ(VarsManager::getCurrentPlayer(), AsPlayer(&b));
    host.user = AsPlayer(&a);
    EXPECT_EQ(VarsManager::getCurrentPlayer(), AsPlayer(&a));
    EXPECT_EQ(VarsManager::getBallOwner(), AsPlayer(&b));
    host.owner = nullptr;
    EXPECT_EQ(VarsManager::getBallOwner(), AsPlayer(&a));
}

TEST_F(TuningTest, AnimationHistory) {
    VarsManager vars;
    TestPlayer p{};
    for (int& s : p.stats)
        s = 100;
    host.animName = "Run_Fast.anim";
    EXPECT_EQ(VarsManager::getHistoryLine(0), nullptr);
    VarsManager::pushAnimInHistory(45, AsPlayer(&p));
    ASSERT_NE(VarsManager::getHistoryLine(0), nullptr);
    EXPECT_STREQ(VarsManager::getHistoryLine(0), "045_fast (100%)");
    // Slot 0 stays empty until the index wraps, so the list shows what came since.
    host.animName = "Shoot_R.anim";
    VarsManager::pushAnimInHistory(0, AsPlayer(&p));
    EXPECT_STREQ(VarsManager::getHistoryLine(0), "000ot_r (200%)");
    EXPECT_STREQ(VarsManager::getHistoryLine(1), "045_fast (100%)");
    EXPECT_EQ(VarsManager::getHistoryLine(2), nullptr);
    // Passing slot 9 restarts at slot 0 and drops slot 9's line.
    for (int i = 0; i < 8; ++i)
        VarsManager::pushAnimInHistory(i + 1, nullptr);
    EXPECT_EQ(VarsManager::m_animHistoryCur, 0);
    EXPECT_STREQ(VarsManager::getHistoryLine(0), "008ot_r (100%)");
    EXPECT_STREQ(VarsManager::getHistoryLine(1), "006ot_r (100%)"); // 007 left with slot 9
    VarsManager::reset();
    EXPECT_EQ(VarsManager::getHistoryLine(0), nullptr);
}
