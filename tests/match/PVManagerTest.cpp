// The cut-scene chooser: flags to conditions by the fixed rules, lists drawn without repeats, the
// cut-scene setting, the stoppage's choice and its broken-contract fallbacks.
#include "match/PVManager.h"

#include "tests/support/Contract.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

// The conditions that hold for a set of flags.
std::set<int> Conditions(std::initializer_list<int> flags) {
    // Each call builds its own manager, so flags raised for one table row can't carry over into
    // the next.
    CPVManager pv;
    for (int f : flags)
        pv.SetPVFoundCondition(f, true);
    pv.FoundConditionToCond();
    std::set<int> on;
    for (int c = 0; c < CPVManager::kConditionCount; ++c)
        if (pv.IsPVConditionUsed(c))
            on.insert(c);
    return on;
}

} // namespace

TEST(PVManager, FlagsBecomeConditionsByTheFixedRules) {
    struct Case {
        const char* name;
        std::initializer_list<int> flags;
        std::set<int> conditions;
    };
    // Flags work in combination, so several rows differ by one flag. Flag 2 alone gives condition
    // 0, but adding flag 6 cancels it, while a goal (0) keeps condition 3 even with 6 up. Flag 9
    // alone gives nothing; with 17 it gives 9, and with 16 it gives 15.
    const Case cases[] = {
        {"shot out", {2}, {0}},
        {"shot out, then kick-off restart", {2, 6}, {}},
        {"pass out for a throw-in", {4, 7}, {1}},
        {"long ball out for a goal kick", {3, 8, 10}, {1, 10}},
        {"player in area 3", {5}, {2}},
        {"goal", {0, 6}, {3}},
        {"user corner", {9, 17}, {9}},
        {"corner to the other side", {9}, {}},
        {"period kick-off", {12}, {7}},
        {"attacking free kick", {13}, {8, 12}},
        {"debug", {14}, {13}},
        {"keeper catch", {15}, {14}},
        {"parry alone", {16}, {}},
        {"parry out for a corner", {16, 9}, {15}},
        {"reserved flag", {1}, {}},
        {"throw-in", {11}, {11}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Conditions(c.flags), c.conditions) << c.name;
    // No flag ever enables conditions 4-6.
    CPVManager pv;
    for (int f = 0; f < CPVManager::kFoundCount; ++f)
        pv.SetPVFoundCondition(f, true);
    pv.FoundConditionToCond();
    for (int c : {4, 5, 6})
        EXPECT_FALSE(pv.IsPVConditionUsed(c)) << c;
    // So with every flag up a throw-in (4), goal kick (5) or corner (6) is staged at once, and only the
    // free kicks (7, 8) open their taker's scene; other restarts have none.
    struct Restart {
        int state;
        bool scene;
    };
    for (const Restart r : {Restart{4, false}, Restart{5, false}, Restart{6, false}, Restart{7, true},
                            Restart{8, true}, Restart{2, false}, Restart{9, false}})
        EXPECT_EQ(pv.OpensSetPieceCutScene(r.state), r.scene) << "restart " << r.state;
}

TEST(PVManager, CutScenesOffStoresSetPieceFlagsFalse) {
    CPVManager pv;
    // The setting goes off before any flag is raised, because the drop is checked in the stored
    // flags themselves and not only in the conditions.
    pv.SetCutScenesOn(false);
    for (int f = 0; f < CPVManager::kFoundCount; ++f)
        pv.SetPVFoundCondition(f, true);
    for (int f = 0; f < CPVManager::kFoundCount; ++f) {
        // Flags 9 to 13 and 15 are stored false; 14, 16 and 17 sit in or beside that range but are
        // kept.
        const bool dropped = (f >= 9 && f <= 13) || f == 15;
        EXPECT_EQ(pv.IsPVFoundCondition(f), !dropped) << f;
    }
    pv.FoundConditionToCond();
    EXPECT_FALSE(pv.IsPVConditionUsed(PV_COND_GOALKICK));
}

TEST(PVManager, BallStateReplacesTheOutFlags) {
    struct Case {
        int state, flag;
    };
    const Case cases[] = {{2, 2}, {3, 2}, {5, 3}, {7, 3}, {9, 3}, {4, 4}, {6, 4}, {8, 4}, {10, 4}, {11, 4}, {1, -1}};
    for (const Case& c : cases) {
        CPVManager pv;
        // All three out flags start raised, so a row passes only if the call clears the other two
        // as well as setting its own. State 1 has flag -1, which matches none, so all three must
        // end false.
        pv.SetPVFoundCondition(2, true);
        pv.SetPVFoundCondition(3, true);
        pv.SetPVFoundCondition(4, true);
        pv.SetPVFoundConditionByBallState(c.state);
        for (int f = 2; f <= 4; ++f)
            EXPECT_EQ(pv.IsPVFoundCondition(f), f == c.flag) << c.state << " flag " << f;
    }
}

// A goal shows 35 or 36, the next goal the other; the third draws from a refilled list.
TEST(PVManager, GoalsDrawWithoutRepeats) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        srand(seed);
        CPVManager pv;
        int shown[3] = {};
        // Cleaning drops the flags between goals but must leave the drawn list alone; otherwise
        // the second goal could repeat the first.
        for (int& s : shown) {
            pv.SetPVFoundCondition(PV_FOUND_GOAL, true);
            s = pv.ChooseStoppage(2);
            EXPECT_TRUE(s == 35 || s == 36) << s;
            pv.CleanFoundConditon();
        }
        EXPECT_NE(shown[0], shown[1]) << "seed " << seed;
        // Two draws empty the two-type list. The third refills it and takes one, so one type is
        // left and the condition is not finished.
        EXPECT_FALSE(pv.IsPVConditionFinish(PV_COND_GOAL)) << "the third goal refilled the list";
    }
    // A missed shot's seven types all show once before any repeats.
    CPVManager pv;
    std::set<int> seen;
    // Seven draws must give seven different types to fill the set. The list is then empty and
    // stays so until another draw, hence the finished condition below.
    for (int i = 0; i < 7; ++i) {
        pv.SetPVFoundCondition(PV_FOUND_OUT_FROM_SHOT, true);
        seen.insert(pv.ChooseStoppage(5));
    }
    EXPECT_EQ(seen, (std::set<int>{25, 26, 27, 28, 29, 30, 31}));
    EXPECT_TRUE(pv.IsPVConditionFinish(PV_COND_SHOT_MISSED));
}

TEST(PVManager, StoppageWithoutConditionDrawsTheRestartsSet) {
    CPVManager pv;
    EXPECT_EQ(pv.ChooseStoppage(5), CPVManager::kNoType) << "a goal kick has no set";
    EXPECT_EQ(pv.ChooseStoppage(10), CPVManager::kNoType);
    EXPECT_EQ(pv.ChooseStoppage(7), 8);
    EXPECT_EQ(pv.ChooseStoppage(11), 11);
    const std::set<int> throwIn = {10, 13, 14, 17, 18, 19};
    // Twenty draws from six types go well past one full round, so the set must keep giving types
    // and never kNoType.
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(throwIn.count(pv.ChooseStoppage(4)));
    // A ball passed out for a throw-in outranks the throw-in set.
    pv.SetPVFoundConditionByBallState(4);
    // Types 3 to 7 share no number with the throw-in set, so the range alone shows which list was
    // drawn from.
    const int t = pv.ChooseStoppage(4);
    EXPECT_TRUE(t >= 3 && t <= 7) << t;
}

TEST(PVManager, ListsAndBrokenContracts) {
    CPVManager pv;
    pv.AddPV(0, 25);
    pv.AddPV(0, 25);
    pv.AddPV(0, 26);
    EXPECT_EQ(pv.GetPVCount(0), 2) << "a type already in the list is not added twice";
    pv.DeletePV(0, 99);
    EXPECT_EQ(pv.GetPVCount(0), 2);
    pv.DeletePV(0, 25);
    EXPECT_EQ(pv.GetPVCount(0), 1);
    // Selecting removes the type it returns, and unlike ChooseStoppage it does not refill: the
    // next call on the empty list gives kNoType.
    EXPECT_EQ(pv.SelectPV(0), 26);
    EXPECT_TRUE(pv.IsPVConditionFinish(0));
    EXPECT_EQ(pv.SelectPV(0), CPVManager::kNoType) << "an empty list gives no type";
    // The added types are all different, since a duplicate would be ignored and leave the list
    // short of full.
    for (int i = 0; i < CPVManager::kListSize; ++i)
        pv.AddPV(1, 100 + i);
    EXPECT_BROKEN_CONTRACT("a cut-scene list holds at most 20 types", pv.AddPV(1, 200));
    // The refused type must leave the full list as it was.
    EXPECT_EQ(pv.GetPVCount(1), CPVManager::kListSize);
    EXPECT_BROKEN_CONTRACT("a cut-scene flag is 0-17", pv.SetPVFoundCondition(18, true));
    EXPECT_BROKEN_CONTRACT("a cut-scene condition is 0-15", pv.SetPVConditionEnable(-1, true));
    // The inner check runs inside the contract macro, so both the report and the fallback value
    // are tested. 16 is the first number past the valid range.
    EXPECT_BROKEN_CONTRACT("a cut-scene condition is 0-15", EXPECT_EQ(pv.SelectPV(16), CPVManager::kNoType));
    pv.NewMatch();
    EXPECT_EQ(pv.GetPVCount(1), 0);
    EXPECT_TRUE(pv.IsPVConditionFinish(1));
}
