// The match's set-up object: the match description, the clock factor, the client flag, turning a
// description into a ready match (NewMatch) and the fixed order of one tick. Owned by CAIManager;
// the game side reads the career status, the training flag, the difficulty and the match kind.
#pragma once

#include "match/AIBase.h"
#include "match/AIData.h"
#include "match/NewMatchInfo.h"
#include "match/Team.h"
#include "match/Training.h"

#include <memory>

class CTeam;
class IMatchRuler;

// The match kinds (AI_TYPE).
enum AI_TYPE : int {
    AI_NORMAL = 0,     // referees, both teams' AI, starts with the walk-out
    AI_NO_TEAM_AI = 1, // no team AI, referees off, starts in play
    AI_HOME_ONLY = 2,  // 2 and 3: team 0's AI only, referees off, start in play
    AI_HOME_ONLY_B = 3,
    AI_BOTH_CROWD = 4, // both teams' AI and the crowd, referees off, starts in play
    AI_TRAINING = 5,   // team 0's AI only, referees off, starts with the walk-out
    AI_TRAINING_7 = 7, // 7, 8, 9: training entries that become 5; 9 starts in play
    AI_TRAINING_8 = 8,
    AI_TRAINING_9 = 9,
};

// The tick increment of timers that count 33-ms ticks: 1.0 for frames of 31 ms and more, else ms / 33.
float getTimeBasedInc(int frameMs);

class CDevice : public CAIBase {
public:
    // Fills its own description with defaults (two random draws) and clears the client flag.
    CDevice();
    ~CDevice() override = default;

    // The clock factor of a time type: 0 -> 120, 1 -> 60, 2 -> 40, 4 -> 300, anything else -> 30.
    static int ClockFactorForTimeType(int timeType);
    // The kind a training entry turns into: 7, 8 and 9 become 5; the others stay.
    static int InitTrainingState(int kind) { return kind >= 7 && kind <= 9 ? AI_TRAINING : kind; }

    int GetAIType() const { return m_info.kind; }
    // The career status: 0 no career hero, 1 the hero plays, 2 he is off the pitch.
    int GetCareerStatus() const { return m_info.careerStatus; }
    bool IsFirstMatchTraining() const { return m_info.firstMatchTraining != 0; }
    int GetDifficulty() const { return m_info.difficulty; }
    int GetClockFactor() const { return m_clockFactor; }
    bool IsClient() const { return m_client != 0; }
    // True once NewMatch has prepared a match.
    bool IsMatchReady() const { return m_bMatchReady; }
    // The AI data's near-carrier distance, in units of 256 world units (0 until the AI data is read).
    int GetNearCarrierDistance256() const { return m_nearCarrier256; }
    void SetNearCarrierDistance256(int d) { m_nearCarrier256 = d; }

    // --- AI data (form.bin, formationtactic.bin, ai.bin) ---
    // Reads the three files through the current resource manager into the device's tables, and binds
    // the teams to its formations when the team manager exists; true when all three were accepted. A
    // refused file leaves its tables zero (one log line each). Called at the AI manager's first step.
    bool LoadAIData();
    // Points both teams at the device's formations and pitch-area parameters (the AI manager's wiring).
    void BindTeams();
    bool IsAIDataLoaded() const { return m_bAIDataLoaded; }
    const CAIData& GetAIData() const { return *m_pAIData; }
    CAIData& AIData() { return *m_pAIData; }
    // The formations the match plays: the table the teams read and the squad operations' adapter.
    const CFormationTable& GetFormationTable() const { return m_pAIData->Formations(); }
    int GetRowGridLine(int i) const { return m_pAIData->GetRowGridLine(i); }
    int GetColumnGridLine(int i) const { return m_pAIData->GetColumnGridLine(i); }
    // The ai.bin value that starts at offset, widened; 0 elsewhere.
    int GetAIValue(int offset) const { return m_pAIData->Value(offset); }

    // --- tactics and difficulty ---
    // The default tactic values of formation n (0-23; any other gives zero bytes) for team.
    void LoadDefaultTeamTactic(CTeam* team, int formation);
    // The fixed tactic values of a user's team.
    static void InitTeamTacticForUser(CTeam* team);
    // A database side's five own tactic values (the tactics menu's items) over the team's tactics.
    static void ApplyOwnTeamTactic(CTeam* team, const uint8_t* values);
    // The difficulty level and the teams' tactic values of a new match (the last step of NewMatch).
    void InitTactic();
    // The current value of var for level -1, or for the match's own level outside a career-hero match;
    // else the table's value at level 0-5 as stored. A var outside 372-446 or a level outside -1..5
    // gives the current value (0 for a var outside the tuning table).
    int getDifficultySetting(int var, int level) const;
    // The variable's current value := the table's value at level, clamped to its range; a var or level
    // outside the table is ignored (logged).
    void setDifficultySetting(int var, int level);
    void setAllDifficultySetting(int level);
    // The table's value of var (372-446) at level (0-5), as stored; 0 outside.
    int DifficultyTableValue(int var, int level) const;
    // The pitch-area parameters the teams take from ai.bin (offsets 0-5 and 239-241).
    static STeamAreaParams AreaParamsOf(const CAIData& data);
    static constexpr int kFirstDifficultyVar = 372;
    static constexpr int kLastDifficultyVar = 446;
    static constexpr int kDifficultyLevels = 6;

    // The training drills and the touch-pad tutorial of the match.
    CTrainingDrill& Training() { return m_training; }
    const CTrainingDrill& Training() const { return m_training; }

    NewMatchInfo& GetNewMatchInfo() { return m_info; }
    const NewMatchInfo& GetNewMatchInfo() const { return m_info; }
    // Resets info (or the device's own description when null) to the defaults.
    void InitializeNewMatchInfo(NewMatchInfo* info);
    // Takes a description in its fixed form (from a peer or a snapshot), validated; false with the
    // description unchanged when the size is wrong.
    bool ReceiveNewMatchInfo(const uint8_t* bytes, int size, const char* source);

    // Prepares a match from the description; needs the AI manager built. The description is validated
    // first (clamped fields logged).
    void NewMatch(int kind, bool client);

    // One tick of the host: frame advance, then every subsystem in order.
    void AdvanceFrame();
    void UpdateAI();
    // One tick of the joining device: only the officials and the footballers' fatigue.
    void AdvanceFrameForClient();
    void UpdateAIForClient();

private:
    // A condition that marks a squad member not available (a history challenge's starter sent off).
    static constexpr int kConditionUnavailable = 6;
    // Every squad member's form and fatigue for a new match (a competition's ruler, when one runs).
    void StartMatchRecords(IMatchRuler* ruler);

    int m_clockFactor = 30;
    NewMatchInfo m_info;
    signed char m_client = 0;
    bool m_bMatchReady = false;
    bool m_bAIDataLoaded = false;
    std::unique_ptr<CAIData> m_pAIData = std::make_unique<CAIData>();
    int m_nearCarrier256 = 0;
    CTrainingDrill m_training;
};
