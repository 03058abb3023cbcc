// Where a team's records come from and what is made of them: the ability arithmetic, the history
// challenge team maps, and the team-data sources (the game database, or the database files read
// directly in a two-device match). Used by CTeam and by the menus that show abilities.
#pragma once

#include "data/DataBaseRecords.h"
#include "data/DataBaseTables.h"

#include <cstdint>
#include <string>

class CStream;

namespace TeamAbility {

constexpr int kSkills = 8;
constexpr int kWorkingBytes = 23;
constexpr int kDerived = 22;
constexpr int kSpecials = 9;
// Working bytes 0-7 take the record's skills in this order.
extern const int kWorkingFromSkill[kSkills];
// Working bytes 9-22 hold these derived abilities.
extern const int kWorkingDerived[14];

// lo when lo equals hi; else lo when v < lo; else hi when v > hi; else v.
int ClampPlyStat(int v, int lo, int hi);
// (3a) / 5 + (2b) / 5 in truncating integer division.
int CalculateGoalHandlingStat(int a, int b);
// The 22 derived abilities A0-A21 of a record, each clamped to 0-99; with specials, the nine
// special-skill flags clamped the same way.
void CalculatePlayerAllAbility(const _PlayerDataBase& p, int out[kDerived], int specials[kSpecials] = nullptr);
// Working bytes 0-7 from the record's skills (byte 8 untouched).
void CopyBaseSkills(const _PlayerDataBase& p, uint8_t working[kWorkingBytes]);
// Working bytes 9-22 from working bytes 0-7 and the record's height, weight, age and positions,
// each clamped to 1-99.
void CalculateExtraAbility(const _PlayerDataBase& p, uint8_t working[kWorkingBytes]);

} // namespace TeamAbility

namespace ChallengeTeams {

// Per challenge team id 0-43: the team index in the challenge player data, and the database team
// id + 1 whose team record the challenge team uses.
extern const int32_t kChallengeDBTeamMap[kChallengeTeamCount];
extern const int32_t kChallenge2NormalTeamMap[kChallengeTeamCount];
// The values at an id; -1 for an id outside 0-43 (logged).
int GetChallengeTeamIndexInDB(int id);
int GetChallengeTeamIndexInOldDB(int id);

} // namespace ChallengeTeams

// A team's records as a match set-up reads them.
class ITeamDataSource {
public:
    virtual ~ITeamDataSource() = default;
    // Whether the players come from the history-challenge data.
    virtual bool InHistoryChallenge() const = 0;
    // Whether this is the two-device source (the squads then come from the roster blocks as stored).
    virtual bool ReadsRosterBlocks() const = 0;
    virtual void LoadTeamInfo(int team, _TeamDataBase* out) = 0;
    // team >= 0: the record loaded for that team (its shirt number from that roster).
    virtual void LoadPlayerDataBase(int player, _PlayerDataBase* out, int team) = 0;
    // The player id and shirt number at a roster place 0-29; kNobodyId and kNoShirt for none.
    virtual int GetTeamMemberIndex(int team, int place) = 0;
    virtual int GetTeamMemberNumber(int team, int place) = 0;
};

// The game database (the current tournament) through CDataBase.
class CDataBaseTeamSource final : public ITeamDataSource {
public:
    bool InHistoryChallenge() const override;
    bool ReadsRosterBlocks() const override { return false; }
    void LoadTeamInfo(int team, _TeamDataBase* out) override;
    void LoadPlayerDataBase(int player, _PlayerDataBase* out, int team) override;
    int GetTeamMemberIndex(int team, int place) override;
    int GetTeamMemberNumber(int team, int place) override;
    // The one instance the teams use by default.
    static CDataBaseTeamSource& Instance();
};

// "db_team.bin", "TeamRank.bin", "db_player.bin" and "db_name.bin" read directly, as a two-device
// match does. Loaded once per match set-up, never in a tick; a set that the pack reader refuses
// leaves the source empty (one log line), and every look-up then answers a blank record.
class CPackTeamSource final : public ITeamDataSource {
public:
    // Reads the four files; false (logged with the reader's problem) leaves the source empty.
    bool Load(CStream& team, CStream& rank, CStream& player, CStream& name);
    // Reads them from the current resource manager's database pack.
    bool LoadFromPacks();
    bool IsLoaded() const { return !m_db.Empty(); }

    bool InHistoryChallenge() const override { return false; }
    bool ReadsRosterBlocks() const override { return true; }
    // Team ids 0-405; any other id leaves out untouched.
    void LoadTeamInfo(int team, _TeamDataBase* out) override;
    // A player id beyond the file's footballers gives a blank record (id 0xFFFF). The shirt number is
    // the one at the roster place of team (team < 0: the team the record names) that lists him,
    // place 0 when none does.
    void LoadPlayerDataBase(int player, _PlayerDataBase* out, int team) override;
    int GetTeamMemberIndex(int team, int place) override;
    int GetTeamMemberNumber(int team, int place) override;

private:
    SDataBase m_db;
};
