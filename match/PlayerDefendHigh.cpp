// The defensive header: when an attacker goes up for a high ball, the defender nearest where it comes
// down jumps to head it away toward the goal his side attacks.
#include "match/Player.h"

#include "match/Ball.h"
#include "match/Team.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/VectorHelper.h"

namespace {
// How near the ball's landing point a defender must stand to go up: a cross, any other ball.
constexpr int kReachCross = 6144;
constexpr int kReach = 3072;
// The farthest the header moves him toward the point.
constexpr int kMaxReach = 1500;

bool KickingOrTackling(int state) {
    return state == PS_SHORT_PASS || state == PS_LONG_PASS || state == PS_SHOOT || state == PS_SLIDE_TACKLE ||
           state == PS_TACKLE;
}
} // namespace

void CPlayer::BeginDefendMeHigh(const M3DXVector3* point) {
    if (!point || !m_pOpTeam)
        return;
    const CFootBall* ball = GetBall();
    const int reach = ball && ball->GetBallState() == FBS_CROSS ? kReachCross : kReach;
    CPlayer* best = nullptr;
    int64_t bestD = static_cast<int64_t>(reach) * reach;
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        CPlayer& q = m_pOpTeam->m_players[s];
        if (q.m_nControl == kControlOff || KickingOrTackling(q.m_nState))
            continue;
        const int64_t d = CVectorHelper::GroundDist2(q.m_vPos, *point);
        if (d < bestD) {
            best = &q;
            bestD = d;
        }
    }
    if (best)
        best->DoFakeDefendHigh(*point);
}

void CPlayer::DoFakeDefendHigh(const M3DXVector3& point) {
    if (m_nBehavior >= 96 && m_nBehavior <= 99)
        return;
    int dir = 0, angle = 0;
    GetCurrentHeading(&dir, &angle);
    const int attack = ForwardDir();
    // Facing the attacked goal a header to the front, across it one to the side, away from it one
    // backward; the turn left is the rest to the heading's direction, the short way round.
    const int l = CVectorHelper::DirDiff(dir, attack);
    int behaviour = 96, turn = l;
    if (l > 6 || l < -6) {
        behaviour = 99;
        turn = CVectorHelper::DirDiff(0, (l - 8) & 15);
    } else if (l <= -3) {
        behaviour = 97;
        turn = l + 4;
    } else if (l >= 3) {
        behaviour = 98;
        turn = l - 4;
    }
    _PlayerGetBallParam g{};
    g.keyFrame = GetKeyFrameInfoOf(static_cast<PLAYER_BEHAVIOR>(behaviour));
    g.keyFrame.behavior = behaviour;
    g.iDir = (dir + turn) & 15;
    g.iTurnSteps = turn;
    M3DXVector3 offset(point.x - m_vPos.x, 0, point.z - m_vPos.z);
    if (offset.Length() > kMaxReach)
        offset = CVectorHelper::Vec3FromCoordinateAndLen(kMaxReach, offset.x, offset.z);
    g.vContact = offset;
    g.bFake = 1;
    M3DXVector3 target;
    CPlayer* receiver = nullptr;
    SelectPassPoint(attack, kPassShort, 100, &target, &receiver);
    if (m_pCurState)
        m_pCurState->SetComplete(true);
    ShortPass(&g, &target, receiver, 0);
}
