// The player's 48 achievements in a normal and a hard set, the counters behind them and their 278-byte
// block in the save header. Used by the game object, the goal and end-of-match code, the season-end
// menus, training, the online ladder and the trophy menus.
#pragma once

#include "data/SaveFileLayout.h"

#include <array>
#include <cstdint>
#include <vector>

class IAchievementMatch;
class IMatchRuler;
class ICareerSeason;

enum AchievementType { kAchievementCount = 48, kAchievementKing = 36 };

// Block layout (278 bytes, integers little-endian): 0 normal mask (u64), 8 hard mask (u64), 16 zero (4),
// 20 normal goals, 24 hard goals, 28 normal win run, 32 hard win run, 36 normal clean-sheet run,
// 40 hard clean-sheet run (int32 each), 44 normal stadiums, 48 hard stadiums (u32), 52 zero (8),
// 60 footballs played (u32), 64 ladder score (int32), 68 zero (208), 276-277 training lessons 0 and 1.
class CMyAchievement {
public:
    static const uint8_t kPoints[2][kAchievementCount];

    CMyAchievement() { m_roster.reserve(kSquadSlots); }
    void Initialize() {}

    // The match being played, or last played; without one, goals and ends of matches count in the
    // normal set with no squad slot and nothing else read of the match. A match without a person's
    // side counts nothing.
    void SetMatch(const IAchievementMatch* match) { m_pMatch = match; }

    // Ids 0 to kAchievementCount - 1 (checked; in Release another id reads not won and is not set).
    bool GetAchievement(int id, bool hard) const;
    void SetAchievement(int id, bool hard);
    int CalcTotalPoint(bool hard) const;
    void ResetNewAchievement();
    void ResetNewAchievement(int id, bool hard);
    void CheatViewTrophies();
    bool HasNew() const { return m_hasNew != 0; }
    // The menu the achievement notice returns to once it has shown the new achievements.
    void SetReturnMenu(int menu) { m_returnMenu = menu; }
    int GetReturnMenu() const { return m_returnMenu; }
    uint64_t GetNewMarks(bool hard) const { return m_newMarks[hard]; }
    bool GetViewAll() const { return m_viewAll != 0; }
    void ClearViewAll() { m_viewAll = 0; }

    // A goal of the user's side: the scorer's player id and the goal-kind bits 0-10.
    void Goal(unsigned short scorerId, unsigned kinds);
    // A goal of a local two-machine match by squad slot (0-29).
    void Goal(int slot, unsigned kinds);
    void EndMatch(int goalsFor, int goalsAgainst);
    // The checks when a competition's last result has been shown, on the current ruler. A career
    // season (type 18 or 19) answers through ICareerSeason, the single-player career's honours of its
    // created footballer through ICreatedPlayerHonours.
    void UpdateAchievementInCupMode();
    void UpdateAchievementInCupMode(IMatchRuler& ruler);
    void SetStadiumPlayed(int stadium, bool hard);
    void CheckStadiumPlayed();
    void SetTrainingFinished(int lesson, bool finished);
    void UpdateTraining();
    void SubmitZQLeagueScore(int score);
    // A new match: its goals by squad slot and its comeback mark start empty.
    void ResetMatchGoals() {
        m_matchGoals.fill(0);
        m_comeback = 0;
    }
    // The comeback mark of the match being played (kept only in a match with a person's side); a win
    // at its end takes it, any end clears it.
    void SetComeback();
    void SetFootballPlayed(int n);
    int GetGoals(bool hard) const { return m_goals[hard]; }

    // Copies the block from the game's tournament (after an existing save was loaded).
    void Load();
    // Copies the block to the game's tournament and writes the save file's header.
    void Save();
    // As Save, with the achievements as last saved: counters reach the file now, new achievements at
    // the next Save.
    void SaveLastRecord();
    // The block as the members stand.
    const std::array<uint8_t, SaveLayout::kAchievementSize>& GetBlock() const;
    void SetBlock(const std::array<uint8_t, SaveLayout::kAchievementSize>& block);

private:
    bool MatchIsHard() const;
    int AIType() const;
    bool Network() const;
    // False for a match the computer plays against itself (see IAchievementMatch).
    bool PersonPlays() const;
    void CountGoal(int slot, unsigned kinds, bool hard, bool firstGoalByCount);
    void CheckKingTrophy(bool hard);
    void CheckChampionTrophyInLeagueMode(IMatchRuler& ruler, bool hard);
    void UpdateCareerSeason(IMatchRuler& ruler, ICareerSeason& season, bool hard);
    void WriteBlock(uint64_t normal, uint64_t hard);

    const IAchievementMatch* m_pMatch = nullptr;
    uint64_t m_won[2] = {0, 0};
    int32_t m_goals[2] = {0, 0};
    int32_t m_winRun[2] = {0, 0};
    int32_t m_cleanRun[2] = {0, 0};
    uint32_t m_stadiums[2] = {0, 0};
    uint32_t m_footballs = 0;
    int32_t m_ladderScore = 0;
    uint8_t m_training[2] = {0, 0};
    uint64_t m_newMarks[2] = {0, 0};
    uint64_t m_lastSaved[2] = {0, 0};
    uint8_t m_hasNew = 0;
    int m_returnMenu = -1;
    static constexpr int kSquadSlots = 30;
    std::array<int16_t, kSquadSlots> m_matchGoals{};
    // The user team's roster while a goal finds its scorer's slot (kept, so a goal allocates nothing).
    std::vector<uint16_t> m_roster;
    uint8_t m_viewAll = 0;
    uint8_t m_comeback = 0;
    mutable std::array<uint8_t, SaveLayout::kAchievementSize> m_block{};
};
