// The shot's danger: where the ball's precomputed flight crosses the goal line a side attacks.
// Used through ShotDanger.h.
#include "match/ShotDanger.h"

#include "match/Ball.h"
#include "match/ShareStatus.h"
#include "match/Team.h"

namespace {

constexpr int kShotDangerShootOutPeriod = 5;
// The goal's frame as the danger reads it, and the wider box of a near miss.
constexpr int kFrameHalfZ = 10752;
constexpr int kFrameY = 10240;
constexpr int kNearHalfZ = 13312;
constexpr int kNearY = 12800;

} // namespace

namespace ShotDanger {

int Of(const CTeam& team) {
    const TeamShareStatus* status = team.GetShareStatus();
    const CFootBall* ball = status ? status->ball : nullptr;
    if (!ball || status->period == kShotDangerShootOutPeriod)
        return kHarmless;
    FOOTBALL_FramePosInfo crossing{};
    ball->GetArriveEdgeInfo(team.ConvertPos(1) < 0, CFootBall::kGoalLineX, &crossing);
    if (crossing.index < 0)
        return kHarmless;
    const int z = crossing.pos.z < 0 ? -crossing.pos.z : crossing.pos.z;
    const unsigned y = static_cast<unsigned>(crossing.pos.y);
    if (z < kFrameHalfZ && y < static_cast<unsigned>(kFrameY))
        return kOnTarget;
    if (z < kNearHalfZ || y < static_cast<unsigned>(kNearY))
        return kNearMiss;
    return kHarmless;
}

} // namespace ShotDanger
