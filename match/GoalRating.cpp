// The goal rating's record of the attack and its twelve bonuses.
#include "match/GoalRating.h"

#include "match/Ball.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"

#include "engine/math/FixedPoint.h"
#include "tuning/VarsManager.h"

#include <bit>
#include <cmath>
#include <cstdlib>

// Gathers the facts of one attack and turns them into a score. A change of owner team in
// UpdateGetBallPosition resets the record and starts a new carry, and UpdateFootBallPosition then
// pulls the start of that carry back with the ball. NoteShot stores where and how the shot was
// struck. Calcuate reads these facts into m_bonus, and GetTotalScore sums that array, so Calcuate
// has to run first.
CGoalRatingManager* CGoalRatingManager::s_instance = nullptr;

namespace {
constexpr float kUnitsPerRatingMetre = 1228.8f;
constexpr int kGoalCentreX = 135424;
constexpr float kGoalHalfWidth = 10496.0f;
constexpr float kGoalHeight = 6400.0f;

// The differences are widened to double before squaring. The two goal centres lie 270848 units
// apart, which squares to about 7.3e10, more than a 32-bit integer holds.
float GoalRatingLength(const M3DXVector3& a, const M3DXVector3& b) {
    const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y,
                 dz = static_cast<double>(a.z) - b.z;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}
} // namespace

void CGoalRatingManager::Create() {
    if (!s_instance)
        s_instance = new CGoalRatingManager();
}

void CGoalRatingManager::Destory() {
    delete s_instance;
    // Clearing the pointer makes GetInstance answer null and lets a later Create build a new
    // instance.
    s_instance = nullptr;
}

void CGoalRatingManager::Reset() {
    for (float& b : m_bonus)
        b = 0;
    m_shootType = 0;
    m_postHits = 0;
    m_oneTwo = 0;
    m_specialDribble = 0;
    m_instantShot = 0;
    m_directFreeKick = 0;
    // With no owner team, the next player of either side to take the ball starts a new attack, and
    // UpdateFootBallPosition does nothing until then.
    m_ownerTeam = -1;
}

void CGoalRatingManager::UpdateGetBallPosition(const M3DXVector3& q, const CPlayer& p) {
    const int team = p.GetTeamID();
    if (team != m_ownerTeam) {
        // Reset has to come before the owner is stored, because it sets m_ownerTeam to -1.
        Reset();
        m_ownerTeam = static_cast<int16_t>(team);
        m_ownerPlayer = static_cast<int16_t>(p.GetSlot());
        m_getBallPos = q;
        return;
    }
    if (p.GetSlot() == m_ownerPlayer)
        return;
    // The new carrier is stored even when the start of the carry stays put, so his next touches
    // return at the test above.
    m_ownerPlayer = static_cast<int16_t>(p.GetSlot());
    const CFootBall* ball = p.GetBall();
    if (!ball)
        return;
    const int vx = ball->m_vSpeed.x;
    // A non-zero attack direction means towards +x, so a negative x speed is a ball played back. A
    // ball with no x speed counts as not played back.
    const bool backwards = p.AttackDirection() ? vx < 0 : vx > 0;
    if (backwards)
        m_getBallPos = p.GetPosition();
}

void CGoalRatingManager::UpdateFootBallPosition(const M3DXVector3& ball, const CTeamManager& tm) {
    if (m_ownerTeam != 0 && m_ownerTeam != 1)
        return;
    const bool plus = tm.GetTeam(m_ownerTeam).GetAttackDirection() != 0;
    // Keeps the deepest point of the attack. Attacking +x with the start at 8000, a ball at 5000
    // moves the start to 5000, and a ball later at 9000 leaves it there.
    if (plus ? ball.x < m_getBallPos.x : ball.x > m_getBallPos.x)
        m_getBallPos = ball;
}

void CGoalRatingManager::NoteShot(const CPlayer& p, int b, bool instant) {
    const CFootBall* ball = p.GetBall();
    m_shootPos = p.GetPosition();
    M3DXVector3 point = ball ? ball->m_vTarget : p.GetPosition();
    if (ball)
        for (int i = 0; i < ball->GetFrameCount(); ++i)
            if (std::abs(ball->GetFrame(i).x) >= CFootBall::kGoalLineX) {
                // The first frame at or beyond either goal line wins; later frames would lie
                // behind the goal.
                point = ball->GetFrame(i);
                break;
            }
    m_shootPoint = point;
    int type = SHOOT_TYPE_NORMAL;
    // The behaviour code decides first. The keeper's position is looked at only when the code
    // names none of these kinds.
    if (b == 132 || b == 133)
        type = SHOOT_TYPE_VOLLEY;
    else if (b == 126 || b == 127)
        type = SHOOT_TYPE_HALF_VOLLEY;
    else if (b == 125)
        type = SHOOT_TYPE_HEADER;
    else if (b == 124)
        type = SHOOT_TYPE_CHIP;
    else if (const CTeam* op = p.GetOpTeam()) {
        // Nearer the goal line he attacks than the keeper who guards it.
        const CPlayer* keeper = op->GetPlayer(0);
        // Both distances are measured along x alone, so being level with the keeper or wide of him
        // makes no difference by itself.
        const int line = p.AttackDirection() ? CFootBall::kGoalLineX : -CFootBall::kGoalLineX;
        if (keeper && std::abs(line - p.GetPosition().x) < std::abs(line - keeper->GetPosition().x))
            type = SHOOT_TYPE_BEHIND_KEEPER;
    }
    m_shootType = type;
    m_instantShot = instant ? 1 : 0;
    const int state = p.GetMatchState();
    m_directFreeKick = state == MS_FREEKICK || state == MS_FOULFREEKICK ? 1 : 0;
}

// Each bound belongs to the band below it: 35 gives 0.7 + 0.05 x 5 = 0.95, and anything just above
// it starts at 1.0. A shot from 27 earns 0.4 + 0.025 x 7 = 0.575.
float CGoalRatingManager::DistanceBonus(float d) {
    if (d > 40)
        return 1.5f;
    if (d > 35)
        return 1.0f + 0.1f * (d - 35);
    if (d > 30)
        return 0.7f + 0.05f * (d - 30);
    if (d > 20)
        return 0.4f + 0.025f * (d - 20);
    if (d > 10)
        return 0.2f + 0.015f * (d - 10);
    if (d > 5)
        return 0.1f + 0.02f * (d - 5);
    return 0;
}

// The bands meet at their bounds: 0.15 at 45, 0.5 at 80 and 1.0 at 90. An angle of 60 earns 0.15 +
// 0.01 x 15 = 0.3.
float CGoalRatingManager::AngleBonus(float a) {
    if (a < 45)
        return 0.15f;
    if (a < 80)
        return 0.15f + 0.01f * (a - 45);
    if (a < 90)
        return 0.5f + 0.05f * (a - 80);
    return 1.0f;
}

// Matches one exact value, so several bits set together fall through to 0.
float CGoalRatingManager::KindBonus(int type) {
    switch (type) {
    case 1: return 0.5f;
    case 2: return 0.1f;
    case 4: return 0.4f;
    case 8: return 0.15f;
    case 16: return 0.2f;
    case 32: return 0.25f;
    case 64: return 0.2f;
    case 128: return 0.25f;
    case 256: return 0.4f;
    case 512: return 0.5f;
    case 1024: return 1.0f;
    default: return 0;
    }
}

void CGoalRatingManager::Calcuate(int difficulty, bool attackPlus) {
    static constexpr float kDifficultyBonus[5] = {0, 0.1f, 0.15f, 0.2f, 0.3f};
    static constexpr float kDribbledBonus[9] = {0, 0.05f, 0.15f, 0.25f, 0.35f, 0.4f, 0.5f, 0.7f, 0.9f};
    const M3DXVector3 G{attackPlus ? kGoalCentreX : -kGoalCentreX, 0, 0};
    m_bonus[kDistance] = DistanceBonus(GoalRatingLength(G, m_shootPos) / kUnitsPerRatingMetre);
    // The angle is read the same way for both ends: 0 straight in front of the goal, 90 level with
    // its line.
    const int angle16 = FX_Atan2Idx(std::abs(G.x - m_shootPos.x), std::abs(G.z - m_shootPos.z));
    // A full turn is 65536, so an index of 16384 (straight in front) gives 90 - 90 = 0 and 8192
    // gives 45.
    const float degrees = 90.0f - static_cast<float>(angle16 & 0xFFFF) * 360.0f / 65536.0f;
    m_bonus[kAngle] = AngleBonus(degrees);
    m_bonus[kKind] = KindBonus(m_shootType);
    m_bonus[kDifficulty] = kDifficultyBonus[difficulty < 0 ? 0 : (difficulty > 4 ? 4 : difficulty)];
    m_bonus[kPosts] = m_postHits <= 0 ? 0 : (m_postHits == 1 ? 0.2f : (m_postHits == 2 ? 0.4f : 0.5f));
    float position = 0;
    // Only the outer thirds of the goal's width count, with |z| above about 3499. There a height
    // of 1000 earns 0.2, 3000 earns 0.1 and 5000 earns 0.4.
    if (std::fabs(static_cast<float>(m_shootPoint.z)) > kGoalHalfWidth / 3) {
        const float y = static_cast<float>(m_shootPoint.y);
        position = y < kGoalHeight / 3 ? 0.2f : (y >= 2 * kGoalHeight / 3 ? 0.4f : 0.1f);
    }
    m_bonus[kShootPosition] = position;
    // Each defender is one bit, so beating the same one twice counts once. The table ends at index
    // 8, hence the separate value for more.
    const int n = std::popcount(m_dribbled);
    m_bonus[kDribbled] = n <= 8 ? kDribbledBonus[n] : 1.0f;
    m_bonus[kOneTwo] = m_oneTwo ? 0.3f : 0;
    m_bonus[kSpecialDribble] = m_specialDribble ? 0.3f : 0;
    // Worth 0.01 a metre with no upper limit: a carry of 30 metres adds 0.3.
    m_bonus[kDistanceWithBall] = GoalRatingLength(m_getBallPos, m_shootPos) * 0.01f / kUnitsPerRatingMetre;
    m_bonus[kPassType] = m_instantShot ? 0.5f : 0;
    m_bonus[kFreeKick] = m_directFreeKick ? 0.5f : 0;
    if (VarsManager::isInited())
        for (int i = 0; i < kBonusCount; ++i) {
            const float tenth = m_bonus[i] * 10;
            // The fraction is cut off, so a bonus of 0.25 is stored as 2. The score itself keeps
            // the exact floats.
            int v = tenth > 100 ? 100 : static_cast<int>(tenth);
            Var& var = VarsManager::m_Vars[kFirstTuningVar + i];
            var.value = v < 0 ? 0 : v;
        }
}

float CGoalRatingManager::GetTotalScore() const {
    float total = 4;
    for (float b : m_bonus)
        total += b;
    return total;
}
