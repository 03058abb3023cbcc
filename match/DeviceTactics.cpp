// The device's AI data loading, the default and user tactic values, and the difficulty switch with its
// table of 75 tuning variables by level. Used by the AI manager's set-up, NewMatch and the teams.
#include "match/Device.h"

#include "match/AIManager.h"
#include "match/TeamManager.h"

#include "core/PlatformServices.h"
#include "tuning/VarsManager.h"

#include <string>

namespace {

// Tuning variable 372-446 by row: its number, then its value at levels 0 to 5. A constant of the game:
// no content file changes what a match plays at a level; the AI data tunes the computer's decisions
// around it.
constexpr int kDifficultySetting[75][7] = {
    {372, 3, 3, 3, 3, 3, 3},
    {373, 40, 35, 20, 10, 0, 0},
    {374, 50, 45, 30, 15, 3, 3},
    {375, 60, 55, 40, 20, 5, 5},
    {376, 70, 45, 18, 6, 0, 0},
    {377, 80, 45, 10, 5, 0, 0},
    {378, 90, 55, 30, 15, 5, 5},
    {379, 90, 98, 100, 100, 100, 100},
    {380, 40, 30, 10, 5, 2, 0},
    {381, 25, 15, 10, 10, 4, 4},
    {382, 0, 1, 1, 1, 1, 1},
    {383, 22, 22, 22, 22, 22, 22},
    {384, 80, 95, 100, 100, 100, 100},
    {385, 2, 2, 2, 2, 2, 2},
    {386, 30, 30, 30, 30, 30, 5},
    {387, 99, 99, 99, 99, 99, 35},
    {388, 31, 31, 31, 31, 31, 31},
    {389, 40, 30, 27, 23, 23, 23},
    {390, 50, 40, 35, 27, 23, 23},
    {391, 40, 35, 30, 27, 23, 23},
    {392, 23, 23, 15, 5, 0, 0},
    {393, 25, 25, 22, 20, 10, 10},
    {394, 35, 35, 30, 25, 25, 5},
    {395, 30, 60, 80, 95, 100, 100},
    {396, 6, 6, 6, 6, 6, 5},
    {397, 20, 20, 20, 8, 4, 4},
    {398, 1000, 1000, 1000, 1000, 1000, 1000},
    {399, 4770, 4770, 4770, 4770, 4770, 4770},
    {400, 6, 6, 6, 6, 6, 6},
    {401, 100, 100, 100, 100, 100, 100},
    {402, 100, 100, 100, 100, 100, 100},
    {403, 100, 100, 100, 100, 100, 100},
    {404, 1, 1, 0, 0, 0, 0},
    {405, 75, 75, 75, 75, 75, 75},
    {406, 2, 0, 0, 0, 0, 0},
    {407, 0, 0, 0, 1, 1, 1},
    {408, 20, 20, 15, 5, 0, 0},
    {409, 10, 5, 5, 5, 5, 5},
    {410, 80, 60, 55, 75, 90, 100},
    {411, 80, 60, 40, 40, 40, 40},
    {412, 0, 30, 50, 55, 60, 60},
    {413, 0, 0, 0, 0, 0, 0},
    {414, 30, 60, 70, 95, 100, 100},
    {415, 30, 10, 5, 2, 0, 3},
    {416, 20, 0, 0, 0, 0, 0},
    {417, 750, 750, 750, 750, 750, 750},
    {418, -8, -6, -5, -5, -4, -4},
    {419, 30, 40, 65, 65, 55, 60},
    {420, 20, 10, 5, 3, 0, 0},
    {421, 15, 10, 7, 5, 0, 0},
    {422, 100, 100, 100, 100, 100, 100},
    {423, 90, 80, 60, 40, 10, 0},
    {424, 100, 100, 100, 100, 100, 100},
    {425, 800, 800, 800, 800, 800, 800},
    {426, 1500, 1500, 1500, 1500, 1500, 1500},
    {427, 4, 3, 2, 1, 1, 0},
    {428, 0, 0, 0, 0, 0, 0},
    {429, 700, 700, 700, 700, 700, 700},
    {430, 60, 60, 60, 60, 60, 60},
    {431, 100, 100, 100, 100, 100, 100},
    {432, 7, 7, 7, 7, 7, 7},
    {433, 99, 99, 99, 99, 99, 99},
    {434, 100, 100, 100, 100, 100, 100},
    {435, 45, 45, 45, 45, 45, 25},
    {436, 375, 375, 375, 375, 375, 375},
    {437, 0, 0, 0, 0, 0, 0},
    {438, 0, 0, 0, 0, 0, 0},
    {439, 40, 60, 70, 85, 90, 90},
    {440, 950, 950, 950, 950, 950, 950},
    {441, 0, 0, 0, 0, 0, 0},
    {442, 0, 0, 0, 0, 0, 0},
    {443, 100, 90, 80, 70, 60, 100},
    {444, 10, 10, 10, 10, 10, 10},
    {445, 90, 90, 90, 90, 90, 90},
    {446, 1, 1, 1, 1, 1, 1},
};
// DifficultyTableValue finds a row by its position, var - kFirstDifficultyVar, and does not read
// the number in column 0, so the rows must stay consecutive and in order. This check ties the last
// row to the last variable.
static_assert(kDifficultySetting[74][0] == CDevice::kLastDifficultyVar);

// The tactic values the seven bytes of a default-tactic row go to, in order.
constexpr int kDefaultTacticTargets[AIData::kTacticBytes] = {0, 11, 13, 12, 15, 18, 1};
// The five own-tactic bytes of a database team go to these tactic values.
constexpr int kOwnTacticTargets[5] = {0, 11, 13, 12, 18};
// The game's match kinds that are training sessions.
bool IsTrainingKind(int kind) { return kind == 5 || kind == 7 || kind == 8 || kind == 9; }
constexpr int kTrainingLevel = 4;
constexpr int kNearCarrierOffset = 18;
constexpr int kCareerHeroLevel = 5;

// Guards both the reading and the writing of m_Vars below: the manager must be set up and the
// index must lie inside the array.
bool VarsReady(int var) { return VarsManager::isInited() && var >= 0 && var < VarsManager::kVarCount; }

} // namespace

bool CDevice::LoadAIData() {
    m_bAIDataLoaded = m_pAIData->LoadAll();
    // The crowding radius round a dribble is also how near the ball a supporter counts as near the
    // carrier.
    m_nearCarrier256 = m_pAIData->Value(kNearCarrierOffset);
    // The teams are bound even when LoadAll fails, and again after each load, because their area
    // parameters are built from the values m_pAIData holds at that moment.
    BindTeams();
    return m_bAIDataLoaded;
}

void CDevice::BindTeams() {
    if (m_pTeamManager)
        for (int t = 0; t < 2; ++t) {
            // The team is handed the address of the table inside m_pAIData, not a table of its
            // own, so that object must outlive the team's use of it.
            m_pTeamManager->GetTeam(t).SetFormationTable(&m_pAIData->Formations());
            m_pTeamManager->GetTeam(t).SetAreaParams(AreaParamsOf(*m_pAIData));
        }
}

// Each value is narrowed to a signed byte, which limits it to -128 to 127: a stored 200 would come
// out as -56.
STeamAreaParams CDevice::AreaParamsOf(const CAIData& data) {
    STeamAreaParams a;
    a.t0 = static_cast<int8_t>(data.Value(0));
    a.w0 = static_cast<int8_t>(data.Value(1));
    a.t1 = static_cast<int8_t>(data.Value(2));
    a.w1 = static_cast<int8_t>(data.Value(3));
    a.t2 = static_cast<int8_t>(data.Value(4));
    a.t3 = static_cast<int8_t>(data.Value(5));
    a.crossHi = static_cast<int8_t>(data.Value(239));
    a.crossLo = static_cast<int8_t>(data.Value(240));
    a.crossWidth = static_cast<int8_t>(data.Value(241));
    return a;
}

// Seven values come from the formation's row of the AI data and thirteen are fixed below. Together
// they write values 0 to 19 once each, so no earlier tactic shows through.
void CDevice::LoadDefaultTeamTactic(CTeam* team, int formation) {
    if (!team)
        return;
    for (int k = 0; k < AIData::kTacticBytes; ++k)
        team->SetTeamTactic(kDefaultTacticTargets[k], m_pAIData->GetDefaultTactic(formation, k));
    team->SetTeamTactic(19, 1);
    team->SetTeamTactic(17, 0);
    for (int i = 2; i <= 7; ++i)
        team->SetTeamTactic(i, 1);
    team->SetTeamTactic(8, 0);
    team->SetTeamTactic(9, 1);
    team->SetTeamTactic(10, 1);
    team->SetTeamTactic(14, 1);
    team->SetTeamTactic(16, 0);
}

void CDevice::InitTeamTacticForUser(CTeam* team) {
    if (!team)
        return;
    // The thirteen values that LoadDefaultTeamTactic fixes are the same here. The seven it takes
    // from the formation are constants instead, such as 2 for value 0 and 6 for value 15.
    static constexpr int kValues[CTeam::kTactics] = {2, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 6, 0, 0, 1, 1};
    for (int i = 0; i < CTeam::kTactics; ++i)
        team->SetTeamTactic(i, kValues[i]);
}

// Overlays five of the seven formation values, so it has to run after LoadDefaultTeamTactic;
// values 1 and 15 keep the formation's setting. No length is passed, so the caller must supply at
// least five bytes.
void CDevice::ApplyOwnTeamTactic(CTeam* team, const uint8_t* values) {
    if (!team || !values)
        return;
    // The bytes are read as signed, so a stored 255 becomes -1.
    for (int k = 0; k < 5; ++k)
        team->SetTeamTactic(kOwnTacticTargets[k], static_cast<int8_t>(values[k]));
}

void CDevice::InitTactic() {
    const IMatchGameCore* core = m_pAIManager ? m_pAIManager->Services().core : nullptr;
    int level = m_info.difficulty;
    // A training match plays at level 4 whatever difficulty was chosen, unless firstMatchTraining
    // is set. A non-zero careerStatus overrides both on the next line and gives level 5.
    if (core && IsTrainingKind(core->GetGameMatchKind()) && m_info.firstMatchTraining == 0)
        level = kTrainingLevel;
    setAllDifficultySetting(m_info.careerStatus != 0 ? kCareerHeroLevel : level);
    // The tuning variables are set before this test, so they take effect even when there are no
    // teams yet.
    if (!m_pTeamManager)
        return;
    // In these two cases a team with a user's input is reset to the default tactic as well.
    // Otherwise such a team keeps the values it already has.
    const bool keepNone = core && (core->IsHistoryChallenge() || core->IsResumingMatch());
    for (int t = 0; t < 2; ++t) {
        CTeam& team = m_pTeamManager->GetTeam(t);
        if (team.GetMyTeamInputCount() < 1 || keepNone) {
            for (int i = 0; i < CTeam::kTactics; ++i)
                team.SetTeamTactic(i, 0);
            LoadDefaultTeamTactic(&team, m_info.formation[t]);
            // The team record loaded for this match carries the database's own-tactics flag and bytes.
            const _TeamDataBase& record = team.GetTeamInfo();
            // The database bytes come last so that they win over the formation's defaults.
            if (record.teamFlag != 0)
                ApplyOwnTeamTactic(&team, record.strategy);
        }
        // The players' own tactics are cleared for both teams, including a team whose team tactic
        // was kept.
        for (CPlayer& p : team.m_players)
            for (int32_t& w : p.m_aTactic)
                w = 0;
    }
    // The mentality follows tactic value 0.
    for (int t = 0; t < 2; ++t) {
        // Value 0 is final only now, after the defaults, the database bytes or the user's kept
        // setting.
        CTeam& team = m_pTeamManager->GetTeam(t);
        team.SetTeamMentality(team.GetTeamTactic(0));
    }
}

// Pure lookup, before any clamping. Variable 411 at level 2 is row 411 - 372 = 39, column 1 + 2 =
// 3, which gives 40. An unknown variable or level gives 0.
int CDevice::DifficultyTableValue(int var, int level) const {
    if (var < kFirstDifficultyVar || var > kLastDifficultyVar || level < 0 || level >= kDifficultyLevels)
        return 0;
    return kDifficultySetting[var - kFirstDifficultyVar][1 + level];
}

// Answers from the live variable when the level asked for is the one in play, and from the table
// otherwise. In a career the live values are those of level 5, so asking for the chosen difficulty
// goes to the table: variable 423 at level 2 gives 60. Level -1, an invalid level or a variable
// outside the table also reads the live value.
int CDevice::getDifficultySetting(int var, int level) const {
    const bool current = level == -1 || (level == m_info.difficulty && m_info.careerStatus == 0) ||
                         var < kFirstDifficultyVar || var > kLastDifficultyVar || level < -1 ||
                         level >= kDifficultyLevels;
    if (current)
        return VarsReady(var) ? VarsManager::m_Vars[var].value : 0;
    return DifficultyTableValue(var, level);
}

void CDevice::setDifficultySetting(int var, int level) {
    if (var < kFirstDifficultyVar || var > kLastDifficultyVar || level < 0 || level >= kDifficultyLevels) {
        appDebugLog("MATCH", ("difficulty setting of variable " + std::to_string(var) + " at level " +
                              std::to_string(level) + " ignored")
                                 .c_str());
        return;
    }
    if (!VarsReady(var))
        return;
    Var& v = VarsManager::m_Vars[var];
    // The variable's own limits have the last word, so the live value can differ from the table's.
    v.value = ClampToRange(DifficultyTableValue(var, level), v.min, v.max);
}

void CDevice::setAllDifficultySetting(int level) {
    if (level < 0 || level >= kDifficultyLevels) {
        appDebugLog("MATCH", ("difficulty level " + std::to_string(level) + " is not 0-5; level 0 is used").c_str());
        // Falling back to level 0 gives every variable a value of one and the same level; without
        // it each call in the loop would be ignored and the old values would stay.
        level = 0;
    }
    for (int var = kFirstDifficultyVar; var <= kLastDifficultyVar; ++var)
        setDifficultySetting(var, level);
}
