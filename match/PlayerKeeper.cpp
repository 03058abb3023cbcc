// The goalkeeper's questions to his player object: where he guards, whether he covers his goal, whether a
// human sends him out, and where his hands are in a save clip. Read by the keeper's commands and states.
#include "match/Player.h"

#include "match/Ball.h"
#include "match/Input.h"
#include "match/KeyBits.h"
#include "match/KeyFrameInfo.h"
#include "match/PlayerIds.h"
#include "match/TeamManager.h"

#include "engine/math/VectorHelper.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kGoalLine = 135168;
constexpr int kPost = 10240;
// How far off his line he guards: an eighth of the ball's distance to the goal, 0.5 m to 2 m.
constexpr int kNearest = 1280;
constexpr int kFarthest = 5120;
constexpr int kRushKeyTicks = 9;
} // namespace

M3DXVector3 CPlayer::GetGKNeedPosition() {
    m_bGuardMoveFlag = 0;
    const int own = AttackDirection() ? -kGoalLine : kGoalLine;
    const M3DXVector3 ball = BallPosition();
    const int64_t dx = static_cast<int64_t>(ball.x) - own;
    const int64_t dz = ball.z;
    const int64_t len = static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dz * dz)));
    const int off = static_cast<int>(std::clamp<int64_t>(len / 8, kNearest, kFarthest));
    M3DXVector3 at(own + (own < 0 ? off : -off), 0, 0);
    if (len > 0) {
        at.x = static_cast<int>(own + dx * off / len);
        at.z = static_cast<int>(dz * off / len);
        if ((own < 0 && at.x < own + kNearest) || (own > 0 && at.x > own - kNearest))
            at.x = own + (own < 0 ? kNearest : -kNearest);
    }
    at.z = std::clamp(at.z, -(kPost - 1024), kPost - 1024);
    return at;
}

bool CPlayer::IsBlockDoor(int* lo, int* hi) const {
    const M3DXVector3 ball = BallPosition();
    if (std::abs(m_vPos.x) < std::abs(ball.x))
        return false;
    const int own = AttackDirection() ? -kGoalLine : kGoalLine;
    const int a = CVectorHelper::DegreeFromCoordinate(own - ball.x, -kPost - ball.z);
    const int b = CVectorHelper::DegreeFromCoordinate(own - ball.x, kPost - ball.z);
    const int low = CVectorHelper::DegreeDiff(a, b) >= 0 ? a : b;
    const int high = low == a ? b : a;
    if (lo)
        *lo = low;
    if (hi)
        *hi = high;
    const int toHim = (m_nAngleToBall + 32768) & 0xFFFF;
    return CVectorHelper::DegreeBetween(toHim, low, high, false);
}

int CPlayer::IsGKNeedRushOut() {
    if (MatchState() != MS_PLAY) {
        m_nRushKeyTicks = 0;
        return 0;
    }
    if (m_pInput && m_pInput->IsKeyHold(KEY_FREE_OPPONENT_BALL)) {
        if (++m_nRushKeyTicks > kRushKeyTicks)
            return 2;
        return 0;
    }
    m_nRushKeyTicks = 0;
    return 0;
}

bool CPlayer::GetGKHandPosByBehavior(M3DXVector3* out, PLAYER_BEHAVIOR b) const {
    const _PlayerKeyFrameInfo k = GetKeyFrameInfoOf(b);
    if (k.reach <= 0 || !out)
        return false;
    // The clip's contact lies `side` to the model's left (+x) and the rest of the reach ahead of it.
    const int side = k.side;
    const int64_t ahead2 = static_cast<int64_t>(k.reach) * k.reach - static_cast<int64_t>(side) * side;
    const int ahead = ahead2 > 0 ? static_cast<int>(std::sqrt(static_cast<double>(ahead2))) : 0;
    *out = M3DXVector3(-side, (k.minHeight + k.maxHeight) / 2, -ahead);
    return true;
}

M3DXVector3 CPlayer::GKHandPoint(PLAYER_BEHAVIOR b, int facing) const {
    M3DXVector3 body;
    if (!GetGKHandPosByBehavior(&body, b))
        return m_vPos;
    // Facing a: ahead is (sin a, -cos a) and his right (cos a, sin a).
    const double a = (facing & 0xFFFF) * (6.283185307179586 / 65536.0);
    const double s = std::sin(a), c = std::cos(a);
    const int x = static_cast<int>(body.x * c - body.z * s);
    const int z = static_cast<int>(body.x * s + body.z * c);
    return M3DXVector3(m_vPos.x + x, m_vPos.y + body.y, m_vPos.z + z);
}
