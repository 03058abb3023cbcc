// The scene's fixed tables and rules: clip names, mirror map, turn angles, stadium predicates, the
// footballer's scale, frame counts, the kit name, the ball choice and the crowd rule.
#include "present/ActionNames.h"
#include "present/AnimationManager.h"

#include "match/NewMatchInfo.h"
#include "tuning/VarsManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

// A tuning table of defaults for the rules that read it; removed afterwards.
class SceneRules : public ::testing::Test {
protected:
    void SetUp() override {
        // A manager is made only when none exists yet. With one already in place m_vars stays
        // empty, so the fixture never destroys a manager it did not create.
        if (!VarsManager::m_pVarMngr) {
            m_vars = std::make_unique<VarsManager>();
        }
        // Tests write straight into the static m_Vars (entries 459, 55 and 58 below), so each
        // starts from a reset table whatever ran before it.
        VarsManager::resetAllVars();
        InitializeAnimationBlendRotationBuffer();
        InitialMirrorActionMap();
    }
    // GoogleTest runs TearDown before the fixture's members are destroyed, so the reset still
    // finds the manager that m_vars may own.
    void TearDown() override { VarsManager::resetAllVars(); }
    std::unique_ptr<VarsManager> m_vars;
};

} // namespace

TEST_F(SceneRules, ClipNamesFollowTheTableRules) {
    const std::map<int, std::string> rows = {
        {0, "000_WAIT.anim"},           {13, "139_RUN_LEFT_TURN90.anim"}, {15, "141_RUN_LEFT_TURN180.anim"},
        {17, "141_RUN_LEFT_TURN180.anim"}, {109, "110_EM_ANGRY.anim"},    {128, "129_CONTROL_TURN_90_RIGHT.anim"},
        {144, "151_ASKBALL.anim"},      {146, "PV_01_Check situation.anim"}, {236, "bench_sit_sleep_1.anim"},
        {237, ""},                      {238, "005_STRUGGLE_PULL_RUN_FLIP.anim"}, {240, "007_STEPSIDE_FLIP.anim"},
        {308, "129_CONTROL_TURN_90_RIGHT_FLIP.anim"}, {309, "139_RUN_TURN90_FLIP.anim"},
        {310, "143_FASTRUN_TURN90_FLIP.anim"}, {311, "141_RUN_TURN180_FLIP.anim"},
        {312, "145_FASTRUN_TURN180_FLIP.anim"}, {313, "151_ASKBALL_FLIP.anim"},
    };
    for (const auto& [row, name] : rows)
        EXPECT_EQ(szActName[row], name) << row;
    for (int a = 0; a < kActNameCount; ++a) {
        // The exempt row has to be 237, the empty name listed above, because an empty string fails
        // the check below. The size must exceed five since ".anim" alone has five characters.
        if (a == kActionNoClip)
            continue;
        const std::string name = szActName[a];
        EXPECT_TRUE(name.size() > 5 && name.ends_with(".anim")) << a << " " << name;
    }
    // Every mirrored clip but the run turns, the side step and 313 is its source's name with "_FLIP".
    for (int a = 0; a < kMirrorMapCount; ++a) {
        const int m = g_pActionMirrorMap[a];
        // The run turns do not fit the suffix rule: action 13, 139_RUN_LEFT_TURN90.anim, goes to
        // 139_RUN_TURN90_FLIP.anim, which drops LEFT.
        if (m == a || m == 240 || m >= 309)
            continue;
        std::string expected = szActName[a];
        // The suffix goes in front of the five characters of ".anim", so action 128 yields
        // 129_CONTROL_TURN_90_RIGHT_FLIP.anim, clip 308. On a shorter name the unsigned position
        // would wrap and insert would throw.
        expected.insert(expected.size() - 5, "_FLIP");
        EXPECT_EQ(szActName[m], expected) << a;
    }
    EXPECT_STREQ(szRefereeActName[0], "stand_re.anim");
    EXPECT_STREQ(szRefereeActName[22], "Direct Free Kick_re.anim");
    EXPECT_STREQ(szRefereeActName[35], "Corner Kick_as_re.anim");
}

TEST_F(SceneRules, MirrorMapSendsTheListedActionsToClips238On) {
    // Order matters here, because an action's clip number is 238 plus its position: 5 goes to 238,
    // 6 to 239, 7 to 240, 18 to 241, and the last, 128, to 308.
    const int listed[] = {5,   6,   7,   18,  19,  21,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,
                          37,  38,  39,  40,  41,  42,  43,  48,  49,  50,  51,  52,  53,  54,  55,  57,  59,  61,
                          62,  63,  64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  76,  83,  84,  86,  88,  90,
                          93,  94,  95,  102, 103, 104, 111, 112, 116, 119, 120, 121, 122, 123, 126, 127, 128};
    std::map<int, int> expected;
    int clip = 238;
    for (int a : listed)
        expected[a] = clip++;
    // The 71 entries end just below 309, where the run turns begin, so a dropped or added entry
    // shows up here first.
    EXPECT_EQ(clip, 309);
    // The map is not one to one: 15 and 17 share a clip name and also share mirror clip 311.
    expected[13] = 309, expected[14] = 310, expected[15] = 311, expected[16] = 312, expected[17] = 311;
    for (int a = 0; a < kMirrorMapCount; ++a) {
        const auto it = expected.find(a);
        // An action without a mirror maps to itself, so the map has no special value for "none".
        EXPECT_EQ(g_pActionMirrorMap[a], it == expected.end() ? a : it->second) << a;
    }
    EXPECT_EQ(g_pActionMirrorMap[144], 144) << "clip 313 exists, but no action maps to it";
}

TEST_F(SceneRules, TurnAnglesFollowTheTable) {
    // Angles are listed, not derived from the mirror map. Action 13 is -90 and its mirror 309 is
    // 90, yet 35 and its mirror 254 are both -180.
    const std::map<int, std::set<int>> table = {
        {90, {14, 29, 32, 33, 39, 40, 42, 93, 94, 95, 121, 122, 123, 128, 250, 253, 279, 281, 309}},
        {-90, {13, 31, 34, 51, 67, 88, 248, 251, 252, 258, 259, 261, 292, 293, 294, 303, 304, 305, 308, 310}},
        {45, {26, 244, 246, 287}},
        {-45, {25, 27, 83, 245}},
        {135, {125}},
        {-135, {124}},
        {180, {119, 255, 257, 311}},
        {-180, {15, 16, 17, 35, 36, 37, 38, 41, 43, 52, 68, 70, 71, 76, 254, 256, 260, 262, 280, 282, 283, 286, 301, 312}},
    };
    for (int a = 0; a < kActNameCount; ++a) {
        int expected = 0;
        // Keep each action in one set only: with two, the larger angle would silently win, as the
        // map is walked in ascending order. Actions in no set expect 0.
        for (const auto& [degrees, actions] : table)
            if (actions.count(a))
                expected = degrees;
        EXPECT_EQ(g_iActionRotAngle[a], expected) << a;
    }
}

TEST_F(SceneRules, StadiumPredicatesFollowTheTableAndTheAdvertsSwitch) {
    // Columns: IsNew C D E F G O P screens highest audience flag; G with adverts on.
    const char* rows[17] = {"111111100110", "111111100011", "111111100111", "110111010111", "110111000110",
                            "111011100110", "111111100111", "111111000111", "011111000001", "111011100110",
                            "111111110111", "111111000110", "011111000001", "111011100110", "110011100111",
                            "111111100010", "111110000000"};
    auto check = [&](int s, const char* row) {
        // These must stay in the order of a row's characters 0 to 10; character 11 is checked
        // separately through CheckStadiumFlag.
        bool (*const columns[])(int) = {gStadiumIsNew,         gStadiumHasMesh_C, gStadiumHasMesh_D, gStadiumHasMesh_E,
                                        gStadiumHasMesh_F,     gStadiumHasMesh_G, gStadiumHasMesh_O, gStadiumHasMesh_P,
                                        gStadiumHasBigScreens, gStadiumHasHighestAudience, gStadiumHasAudience};
        for (int c = 0; c < 11; ++c)
            EXPECT_EQ(columns[c](s), row[c] == '1') << "stadium " << s << " column " << c;
        EXPECT_EQ(CAnimationManager::CheckStadiumFlag(s), row[11] == '1') << "stadium " << s;
    };
    for (int s = 0; s <= 16; ++s)
        check(s, rows[s]);
    // Numbers outside 0 to 16 share one fallback row: meshes C to G are present and everything
    // else is off.
    for (int s : {-1, 17, 1000})
        check(s, "011111000000");
    // This has to follow the table checks, which need the default. Stadiums 0, 7 and 17 all had
    // mesh G above and lose it now, while mesh C of stadium 0 stays.
    VarsManager::m_Vars[459].value = 0;
    for (int s : {0, 7, 17})
        EXPECT_FALSE(gStadiumHasMesh_G(s)) << s;
    EXPECT_TRUE(gStadiumHasMesh_C(0));
}

TEST_F(SceneRules, ScaleFromHeightComputesInSinglePrecision) {
    EXPECT_EQ(GetPlayerScaleFromHeight(141), 1.0f);
    // Written out in float steps because EXPECT_EQ compares exactly; another order of operations
    // could round differently. Height 183 gives 1.83 / 1.41, about 1.298.
    const float expected = 100.0f * 0.01f * ((183.0f / 100.0f) / 1.41f);
    EXPECT_EQ(GetPlayerScaleFromHeight(183), expected);
    VarsManager::m_Vars[55].value = 50;
    EXPECT_EQ(GetPlayerScaleFromHeight(141), 0.5f);
    // Entry 55 is still 50 here, so the result is half of the fixed factor 1.28564453125, about
    // 0.643, in place of the height ratio.
    VarsManager::m_Vars[58].value = 0;
    EXPECT_EQ(GetPlayerScaleFromHeight(183), 50.0f * 0.01f * 1.28564453125f);
}

TEST_F(SceneRules, FrameCountsAndOnDemandActions) {
    // The count steps from 1 to 2 exactly at 1024 but is not proportional: doubling 10240 to 20480
    // gives 14, not 16. A negative period can give 0.
    const std::pair<int, int> counts[] = {{0, 1}, {1023, 1}, {1024, 2}, {10240, 8}, {20480, 14}, {-1024, 0}};
    for (const auto& [period, frames] : counts)
        EXPECT_EQ(CAnimationManager::FrameCount(period), frames) << period;
    int onDemand = 0;
    for (int a = 0; a < kActNameCount; ++a)
        onDemand += CAnimationManager::IsOnDemand(a) ? 1 : 0;
    // The total alone would miss one action swapped for another, so three actions are also checked
    // by number, among them 237, which has no clip.
    EXPECT_EQ(onDemand, 107);
    EXPECT_FALSE(CAnimationManager::IsOnDemand(144));
    EXPECT_FALSE(CAnimationManager::IsOnDemand(128));
    EXPECT_FALSE(CAnimationManager::IsOnDemand(237));
}

TEST_F(SceneRules, KitNamesUseTheTeamNumberAndKitLetter) {
    char name[48];
    // The file number is the team plus one, padded to three digits, so 405 becomes 406. Kit 0 is A
    // and 1 is B; the out-of-range kits -1 and 9 fall back to A.
    const struct {
        int team, kit;
        const char* expected;
    } cases[] = {{0, 0, "Texture\\Texture_001_A.gtx"},
                 {405, 1, "Texture\\Texture_406_B.gtx"},
                 {41, -1, "Texture\\Texture_042_A.gtx"},
                 {41, 9, "Texture\\Texture_042_A.gtx"}};
    for (const auto& c : cases) {
        CAnimationManager::GetPlayerStripName(c.team, c.kit, name, sizeof name);
        EXPECT_STREQ(name, c.expected);
    }
}

TEST_F(SceneRules, BallChoiceInSnowAndOutOfRange) {
    // With weather 2, index 0x40 | 3 loads ball 16 and is overwritten with 16; with weather 1 it
    // loads 3 and stays as it was. Plain 5 is untouched by weather 2. Index 20 loads ball 0 yet
    // remains 20.
    const struct {
        int weather, index, loaded, kept;
    } cases[] = {{0, 3, 3, 3},         {2, 0x40 | 3, 16, 16}, {1, 0x40 | 3, 3, 0x40 | 3},
                 {2, 5, 5, 5},         {0, 20, 0, 20},        {0, 0x40 | 16, 16, 0x40 | 16}};
    for (const auto& c : cases) {
        NewMatchInfo info;
        info.weather = c.weather;
        info.ballType = static_cast<int16_t>(c.index);
        EXPECT_EQ(CAnimationManager::ResolveBall(info), c.loaded) << c.index;
        // ResolveBall can change the match info as well as return a ball, so both results are
        // checked.
        EXPECT_EQ(info.ballType, c.kept) << c.index;
    }
}

TEST_F(SceneRules, CrowdOnlyInNormalMatchesOrPracticeAndStadium16Nets) {
    EXPECT_TRUE(CAnimationManager::WantsAudience(0, 0));
    // A first argument of 0 is enough by itself; with 5 the second argument decides.
    EXPECT_TRUE(CAnimationManager::WantsAudience(5, 1));
    EXPECT_FALSE(CAnimationManager::WantsAudience(5, 0));
    // Stadium 16 sits about 0.003 further out than stadium 3, and the exact comparison keeps the
    // two values apart.
    EXPECT_EQ(CAnimationManager::NetX(16), 2.1162109375f);
    EXPECT_EQ(CAnimationManager::NetX(3), 2.1131110191345215f);
}
