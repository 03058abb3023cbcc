// The difficulty switch and the tactic values of a new match: the level a match plays at, the table's
// values and their clamping, the team's view of a variable (computer, human, career-hero match), and
// the default and user tactic values.
#include "AIDataFixture.h"

#include "match/Input.h"

#include "tuning/VarsManager.h"

namespace {

int Current(int var) { return VarsManager::m_Vars[var].value; }

} // namespace

using DifficultyTest = AIMatchFixture;

// Variable 415 "Dribble Delay" is 30, 10, 5, 2, 0, 3 at levels 0-5.
TEST_F(DifficultyTest, LevelOfANewMatch) {
    struct Case {
        const char* name;
        int difficulty, gameKind, firstMatch, career;
        int expected415;
    } cases[] = {
        {"plain match plays its difficulty", 1, 0, 0, 0, 10},
        {"training plays level 4", 1, 5, 0, 0, 0},
        {"training kind 8 plays level 4", 0, 8, 0, 0, 0},
        {"the first-match introduction keeps the difficulty", 1, 7, 1, 0, 10},
        {"a career-hero match plays level 5", 1, 0, 0, 1, 3},
    };
    for (const Case& c : cases) {
        NewMatchInfo& info = device->GetNewMatchInfo();
        info.difficulty = c.difficulty;
        info.firstMatchTraining = static_cast<uint8_t>(c.firstMatch);
        info.careerStatus = c.career;
        core.SetGameMatchKind(c.gameKind);
        device->InitTactic();
        EXPECT_EQ(Current(415), c.expected415) << c.name;
    }
}

// The table is the game's own, whatever the AI data holds: rows of the computer's tackling, shooting,
// passing and keeping at each level, the levels a match copies into the variables.
TEST_F(DifficultyTest, EachLevelPlaysTheGamesOwnTable) {
    const struct {
        int var;
        int levels[CDevice::kDifficultyLevels];
    } rows[] = {
        {372, {3, 3, 3, 3, 3, 3}},                   // Tackle Range
        {379, {90, 98, 100, 100, 100, 100}},         // CPU Speed(%)
        {399, {4770, 4770, 4770, 4770, 4770, 4770}}, // TackleMaxDist
        {400, {6, 6, 6, 6, 6, 6}},                   // TackleMaxDirDiff
        {413, {0, 0, 0, 0, 0, 0}},                   // Long shoot Rate(%)
        {414, {30, 60, 70, 95, 100, 100}},           // Shoot Accuracy(ontarget %)
        {417, {750, 750, 750, 750, 750, 750}},       // Pass Delay (ms)
        {418, {-8, -6, -5, -5, -4, -4}},             // PassSafeScoreAdd
        {435, {45, 45, 45, 45, 45, 25}},             // ReflectRate at min
        {439, {40, 60, 70, 85, 90, 90}},             // LatSpeedCoef
    };
    for (int level = 0; level < CDevice::kDifficultyLevels; ++level) {
        device->setAllDifficultySetting(level);
        for (const auto& r : rows) {
            EXPECT_EQ(device->DifficultyTableValue(r.var, level), r.levels[level]) << r.var << " level " << level;
            EXPECT_EQ(Current(r.var), r.levels[level]) << r.var << " level " << level;
        }
    }
}

TEST_F(DifficultyTest, ControlDelayIsTwentyAtLevelZeroOnly) {
    for (int level = 0; level < 6; ++level) {
        device->setAllDifficultySetting(level);
        EXPECT_EQ(Current(416), level == 0 ? 20 : 0) << level;
    }
}

TEST_F(DifficultyTest, CurrentValueOrTableValue) {
    NewMatchInfo& info = device->GetNewMatchInfo();
    info.difficulty = 2;
    info.careerStatus = 1;
    core.SetGameMatchKind(0);
    device->InitTactic(); // level 5
    EXPECT_EQ(device->getDifficultySetting(415, -1), 3);
    EXPECT_EQ(device->getDifficultySetting(415, 2), 5) << "the match's own level reads the table in a career-hero match";
    info.careerStatus = 0;
    EXPECT_EQ(device->getDifficultySetting(415, 2), 3) << "the match's own level reads the current value";
    EXPECT_EQ(device->getDifficultySetting(415, 0), 30);
}

TEST_F(DifficultyTest, ValuesAreClampedToTheVariablesRange) {
    Var& v = VarsManager::m_Vars[415];
    v.max = 12;
    device->setDifficultySetting(415, 0);
    EXPECT_EQ(v.value, 12);
    device->setDifficultySetting(999, 0);
    device->setDifficultySetting(415, 6);
    EXPECT_EQ(v.value, 12) << "a variable or level outside the table changes nothing";
    VarsManager::resetAllVars();
}

TEST_F(DifficultyTest, TeamViewOfAVariable) {
    NewMatchInfo& info = device->GetNewMatchInfo();
    info.difficulty = 1;
    info.careerStatus = 0;
    device->InitTactic();
    CInput* pad = ai.GetInputManager()->GetInput(0);
    Player(0, 10).SetInputRaw(pad);
    struct Case {
        int var, human, computer;
    } cases[] = {
        {426, 1600, 1500}, {425, 800, 800}, {379, 100, 98}, {372, 3, 3},
        {383, 22, 22},     {373, 0, 35},    {415, 0, 10},   {427, 0, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Team(0).getDifficultySetting(c.var), c.human) << c.var;
        EXPECT_EQ(Team(1).getDifficultySetting(c.var), c.computer) << c.var;
    }
    // In a career-hero match a computer team facing a human side reads the table at the match's level.
    info.careerStatus = 1;
    device->InitTactic();
    EXPECT_EQ(Team(1).getDifficultySetting(415), 10);
    EXPECT_EQ(Team(0).getDifficultySetting(415), 3) << "its opponent has no human input: current value";
    Player(0, 10).SetInputRaw(nullptr);
}

TEST_F(DifficultyTest, DefaultAndUserTactics) {
    CTeam& t = Team(1);
    for (int i = 0; i < CTeam::kTactics; ++i)
        t.SetTeamTactic(i, 9);
    device->LoadDefaultTeamTactic(&t, 1);
    const CAIData& data = device->GetAIData();
    const int targets[7] = {0, 11, 13, 12, 15, 18, 1};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(t.GetTeamTactic(targets[k]), data.GetDefaultTactic(1, k)) << k;
    const int fixed[][2] = {{19, 1}, {17, 0}, {2, 1}, {7, 1}, {8, 0}, {9, 1}, {10, 1}, {14, 1}, {16, 0}};
    for (const auto& f : fixed)
        EXPECT_EQ(t.GetTeamTactic(f[0]), f[1]) << f[0];

    CDevice::InitTeamTacticForUser(&t);
    const int user[CTeam::kTactics] = {2, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 6, 0, 0, 1, 1};
    for (int i = 0; i < CTeam::kTactics; ++i)
        EXPECT_EQ(t.GetTeamTactic(i), user[i]) << i;
}

// A team with a human input keeps its tactic values at a new match; a computer team gets the defaults.
TEST_F(DifficultyTest, HumanTeamKeepsItsTactics) {
    Player(0, 10).SetInputRaw(ai.GetInputManager()->GetInput(0));
    Team(0).SetTeamTactic(15, 42);
    Team(1).SetTeamTactic(15, 42);
    device->GetNewMatchInfo().formation[1] = 0;
    device->InitTactic();
    EXPECT_EQ(Team(0).GetTeamTactic(15), 42);
    EXPECT_EQ(Team(1).GetTeamTactic(15), device->GetAIData().GetDefaultTactic(0, 4));
    Player(0, 10).SetInputRaw(nullptr);
}
