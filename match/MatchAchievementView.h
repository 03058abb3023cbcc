// The match as the achievements read it: the set-up, clock, score and possession of the match the AI
// manager holds. The game object gives one to its achievements for the game's life; tests build their own.
#pragma once

#include "data/AchievementMatch.h"

class CAIManager;

// Reads the AI manager's match at every call, so it answers for the match being played and, after its
// end, for the one just played (the statistics screen counts its end). The user's side is the one this
// device's user plays in a two-device match, the game's controlled side otherwise. Without a match
// set up every figure reads 0.
class CMatchAchievementView final : public IAchievementMatch {
public:
    explicit CMatchAchievementView(const CAIManager& ai) : m_ai(ai) {}

    // False only when the computer plays both sides outside a career (the play mode the career gives
    // while its footballer is off the pitch, whose club is still the player's own).
    bool HasPersonsSide() const override;
    int GetDifficulty() const override;
    int GetAIType() const override;
    // Only a match through the relay server counts as a network match: a two-device match over a
    // direct link counts toward the achievements like any other.
    bool IsNetworkMatch() const override;
    int GetSpecialMatchKind() const override;
    int GetStadium() const override;
    int GetUserTeamId() const override;
    int GetExtraTimeRule() const override;
    int GetPeriod() const override;
    int GetShootOutCount() const override;
    int GetUserPossession() const override;
    int GetTotalPossession() const override;
    // The user side's score, shoot-out goals included, and the score it had at its first shoot-out
    // goal (-1 before one).
    int GetUserGoalCount() const override;
    int GetUserGoalCountAfter() const override;

private:
    int UserSide() const;

    const CAIManager& m_ai;
};
