// The goal rating: the facts of the current attack gathered while play goes on, and the base of 4 plus
// twelve bonuses a goal of the user's side earns. One instance per match, made and destroyed by the
// match-playing state (and by headless runners); every caller asks GetInstance and skips without one.
#pragma once

#include "engine/math/Vector.h"

#include <cstdint>

class CPlayer;
class CTeamManager;

// Kinds of shot, one bit each.
enum SHOOT_TYPE : int {
    SHOOT_TYPE_NONE = 0,
    SHOOT_TYPE_BICYCLE = 1,
    SHOOT_TYPE_NORMAL = 2,
    SHOOT_TYPE_VOLLEY = 4,
    SHOOT_TYPE_HALF_VOLLEY = 8,
    SHOOT_TYPE_16 = 16,
    SHOOT_TYPE_HEADER = 32,
    SHOOT_TYPE_BEHIND_KEEPER = 64,
    SHOOT_TYPE_128 = 128,
    SHOOT_TYPE_256 = 256,
    SHOOT_TYPE_512 = 512,
    SHOOT_TYPE_CHIP = 1024,
};

class CGoalRatingManager {
public:
    static constexpr int kBonusCount = 12;
    // The bonuses in order.
    enum Bonus {
        kDistance, kAngle, kKind, kDifficulty, kPosts, kShootPosition,
        kDribbled, kOneTwo, kSpecialDribble, kDistanceWithBall, kPassType, kFreeKick
    };
    static constexpr int kFirstTuningVar = 360;

    // Makes the instance (a second Create keeps the first), deletes it, and answers it (null none).
    static void Create();
    static void Destory();
    static CGoalRatingManager* GetInstance() { return s_instance; }
    virtual ~CGoalRatingManager() = default;

    // Clears the bonuses, shot facts, post hits, one-two, special dribble, instant shot and free kick;
    // no owner team. The dribbled defenders, owner player and positions stay.
    void Reset();

    void SetBallOwnerTeamID(int team) { m_ownerTeam = static_cast<int16_t>(team); }
    void SetBallOwnerPlayerID(int slot) { m_ownerPlayer = static_cast<int16_t>(slot); }
    int GetBallOwnerTeamID() const { return m_ownerTeam; }
    int GetBallOwnerPlayerID() const { return m_ownerPlayer; }
    void SetGetBallPosition(const M3DXVector3& p) { m_getBallPos = p; }
    void SetShootPosition(const M3DXVector3& p) { m_shootPos = p; }
    void SetShootPoint(const M3DXVector3& p) { m_shootPoint = p; }
    void SetShootType(int type) { m_shootType = type; }
    void AddPostHitCounter() { ++m_postHits; }
    void SetCPUDribbledCounter(unsigned bits) { m_dribbled |= bits; }
    void SetOneTwoCondition() { m_oneTwo = 1; }
    void SetSpecialDribbleCondition() { m_specialDribble = 1; }
    void SetInstantShootCondition(unsigned on) { m_instantShot = static_cast<int32_t>(on); }
    void SetDirectFreeKickCondition(unsigned on) { m_directFreeKick = static_cast<int32_t>(on); }
    const M3DXVector3& GetGetBallPosition() const { return m_getBallPos; }

    // A player takes the ball at q: a new attack when his team differs from the owner team; a team-mate
    // moves the start of the carry to q when the ball came back towards his own goal.
    void UpdateGetBallPosition(const M3DXVector3& q, const CPlayer& p);
    // Every tick: the start of the carry follows the ball back towards the owner team's goal.
    void UpdateFootBallPosition(const M3DXVector3& ball, const CTeamManager& tm);

    // The facts of shooter's shot, just kicked with behaviour b: where he stood, where the path crosses
    // the goal line (the aimed point when it never does), the kind of shot, a first-time shot, a free kick.
    void NoteShot(const CPlayer& shooter, int b, bool instant);

    // The twelve bonuses from the facts; difficulty is the match's level (held to 0-4), attackPlus
    // whether the owner team attacks +x. Also writes each bonus x 10 into the tuning variables 360-371.
    void Calcuate(int difficulty, bool attackPlus);
    float GetBonus(int i) const { return i >= 0 && i < kBonusCount ? m_bonus[i] : 0.0f; }
    // 4 + the twelve bonuses.
    float GetTotalScore() const;

    // The bonus tables, for the rules' own checks.
    static float DistanceBonus(float metres);
    static float AngleBonus(float degrees);
    static float KindBonus(int shootType);

private:
    CGoalRatingManager() = default;
    static CGoalRatingManager* s_instance;

    int16_t m_ownerTeam = -1;
    int16_t m_ownerPlayer = 0;
    M3DXVector3 m_getBallPos{};
    M3DXVector3 m_shootPos{};
    M3DXVector3 m_shootPoint{};
    int32_t m_shootType = 0;
    int32_t m_postHits = 0;
    uint32_t m_dribbled = 0;
    int32_t m_oneTwo = 0;
    int32_t m_specialDribble = 0;
    int32_t m_instantShot = 0;
    int32_t m_directFreeKick = 0;
    float m_bonus[kBonusCount] = {};
};
