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

// The whole table is content: the match plays what difficulty.bin says (a defending row, a keeper row),
// and the table built into the game when that file was refused.
TEST_F(DifficultyTest, TheTableComesFromTheAIData) {
    constexpr int kRow = (1 + AIData::kDifficultyLevels) * 4;
    auto At0 = [](int var) { return (var - AIData::kFirstDifficultyVar) * kRow + 4; };
    struct Case {
        const char* what;
        int offset, value;
        int expected372, expected379, expected435;
    } cases[] = {
        {"an edited Tackle Range is played", At0(372), 8, 8, 90, 45},
        {"an edited keeper's parry rate is played", At0(435), 30, 7, 90, 30},
        {"a refused file plays the built-in rows", At0(379), 1, 7, 90, 45},
        {"the built file", -1, 0, 7, 90, 45},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = AIDataFiles::Bytes(AIData::kDifficultyName);
        if (c.offset >= 0)
            ByteOrder::PutIntBE(&bytes[c.offset], c.value);
        CMemoryStream in(bytes.data(), static_cast<int>(bytes.size()));
        device->AIData().ReadDifficulty(in, AIData::kDifficultyName);
        device->setAllDifficultySetting(0);
        EXPECT_EQ(Current(372), c.expected372) << c.what;
        EXPECT_EQ(device->DifficultyTableValue(372, 0), c.expected372) << c.what;
        EXPECT_EQ(Current(379), c.expected379) << c.what;
        EXPECT_EQ(Current(435), c.expected435) << c.what;
        EXPECT_EQ(Current(415), 30) << c.what;
    }
}

// The table built into the game, played when difficulty.bin is missing or refused, is the content's:
// a value tuned in one place only shows here.
TEST_F(DifficultyTest, TheBuiltInTableIsTheContents) {
    std::vector<uint8_t> bytes = AIDataFiles::Bytes(AIData::kDifficultyName);
    CMemoryStream in(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_TRUE(device->AIData().ReadDifficulty(in, AIData::kDifficultyName));
    std::vector<int> content;
    for (int var = AIData::kFirstDifficultyVar; var <= AIData::kLastDifficultyVar; ++var)
        for (int level = 0; level < AIData::kDifficultyLevels; ++level)
            content.push_back(device->DifficultyTableValue(var, level));
    std::vector<uint8_t> refused(bytes.size(), 0);
    CMemoryStream none(refused.data(), static_cast<int>(refused.size()));
    ASSERT_FALSE(device->AIData().ReadDifficulty(none, AIData::kDifficultyName));
    size_t i = 0;
    for (int var = AIData::kFirstDifficultyVar; var <= AIData::kLastDifficultyVar; ++var)
        for (int level = 0; level < AIData::kDifficultyLevels; ++level)
            EXPECT_EQ(device->DifficultyTableValue(var, level), content[i++]) << "variable " << var << " level " << level;
    // The keeper's rows by level.
    const struct {
        int var, level0, level5;
    } keeper[] = {{421, 15, 0}, {425, 800, 800}, {426, 1500, 1500}, {435, 45, 25}, {439, 10, 90}};
    for (const auto& k : keeper) {
        EXPECT_EQ(content[static_cast<size_t>((k.var - AIData::kFirstDifficultyVar) * 6)], k.level0) << k.var;
        EXPECT_EQ(content[static_cast<size_t>((k.var - AIData::kFirstDifficultyVar) * 6 + 5)], k.level5) << k.var;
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
        {426, 1600, 1500}, {425, 800, 800}, {379, 100, 98}, {372, 7, 7},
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
