// The keeper's distribution: GK_RunWithBall (holding the ball, walking into his band, the choice between
// a throw and a kick) and GK_KickOut (the throw or kick released at the clip's key frame).
#include "match/behaviour/PlayerKeeperStates.h"

#include "match/AIData.h"
#include "match/Ball.h"
#include "match/Input.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kVarDmin = 134;
// Depth is measured from x = 0 toward his own goal, so the larger limit lies nearer his line.
// RunToDefault brings him between the two and RunByInput stops him at either.
constexpr int kBandNear = 102400;
constexpr int kBandFar = 114944;
constexpr int kStreamThrow = 4867;
// The AI data's short-pass and long-pass bands (exclusive lower, inclusive upper limit, units of 256):
// a team-mate within the first is thrown to, one within the second kicked to.
constexpr int kShortPassFrom = 464, kShortPassTo = 468;
constexpr int kLongPassFrom = 496, kLongPassTo = 500;
// The corridor types of the throw and the kick (CTeam::HaveEnemyBlock).
constexpr int kCorridorShort = 1, kCorridorLong = 3;

int Tuning(int i) { return VarsManager::isInited() ? VarsManager::m_Vars[i].value : kVarTable[i].def; }

// On the 16-step wheel, as RunByInput uses it, 0 is -z, 4 is +x, 8 is +z and 12 is -x. One step is
// 4096 units of facing, 65536 to the turn.
int AttackDir(const CPlayer& p) { return p.AttackDirection() ? 4 : 12; }

// A person's kick from the hands: straight up the pitch, or one step toward the side the pad last
// pointed to (dir16 cached, -1 none).
int KickAim(int cached, int attack) {
    if (cached < 0 || cached == 4 || cached == 12)
        return attack;
    // Directions 13 to 15 and 0 to 3 have a -z part. Attacking +x, a cached 14 gives 3 and a
    // cached 8 gives 5; attacking -x, the same two give 13 and 11.
    const bool towardMinusZ = cached <= 3 || cached >= 13;
    if (attack == 4)
        return towardMinusZ ? 3 : 5;
    return towardMinusZ ? 13 : 11;
}

// A person's throw: the pad's last direction folded into the half he attacks.
int ThrowAim(int cached, bool attacksPlusX) {
    cached &= 15;
    // A direction in the wrong half is turned by half a circle, not mirrored: attacking +x, 9
    // becomes 1 and 15 becomes 7. The two pure sideways directions belong to neither half, so they
    // move two steps forward, 8 to 6 and 0 to 2. The result lies in 1 to 7 here and in 9 to 15
    // below.
    if (attacksPlusX) {
        if (cached >= 9)
            return (cached + 8) & 15;
        if (cached == 8)
            return 6;
        return cached == 0 ? 2 : cached;
    }
    if (cached >= 1 && cached <= 7)
        return (cached + 8) & 15;
    if (cached == 8)
        return 10;
    return cached == 0 ? 14 : cached;
}

} // namespace

// Draws one team-mate at random, weighted by score, from those ahead of the keeper in the short or
// long band with an open enough corridor. When nobody qualifies the decision comes back empty, so
// callers need a fallback. The guard state's DistributeAtOnce uses the same draw.
KeeperDecision CPlayerState_GK_RunWithBall::DoDecisionEX(CPlayer* keeper) {
    KeeperDecision entries[11];
    KeeperDecision none;
    if (!keeper || !keeper->GetTeam() || !keeper->GetBall())
        return none;
    const CTeam& team = *keeper->GetTeam();
    const CAIData* data = team.GetAIData();
    // Without AI data the limits are 0, so no distance is both above and within them and the
    // decision comes back empty.
    const auto band = [data](int offset) { return data ? data->Value(offset) * 256 : 0; };
    const int shortFrom = band(kShortPassFrom), shortTo = band(kShortPassTo);
    const int longFrom = band(kLongPassFrom), longTo = band(kLongPassTo);
    const M3DXVector3 ball = keeper->GetBall()->GetPosition();
    int total = 0;
    for (int slot = 1; slot < CTeam::kPlayers; ++slot) {
        CPlayer& m = keeper->GetTeam()->m_players[slot];
        if (m.GetControl() == CPlayer::kControlOff || m.IsInForbiddenZone(1))
            continue;
        const int bearing = CVectorHelper::DegreeFromCoordinate(m.m_vPos.x - ball.x, m.m_vPos.z - ball.z);
        // 0x3000 is 67.5 degrees to either side of his facing.
        if (!CVectorHelper::DegreeDiffAbsIn(0x3000, keeper->m_nFacing, bearing))
            continue;
        const int dist = CVectorHelper::Distance(m.m_vPos.x - ball.x, m.m_vPos.z - ball.z);
        KeeperDecision& e = entries[slot];
        int corridor = 0;
        if (dist > shortFrom && dist <= shortTo &&
            (corridor = team.HaveEnemyBlock(kCorridorShort, ball, m.m_vPos, -1)) > 4) {
            e.iKind = 1;
            e.iScore = 100;
        } else if (dist > longFrom && dist <= longTo &&
                   (corridor = team.HaveEnemyBlock(kCorridorLong, ball, m.m_vPos, -1)) > 0) {
            e.iKind = 3;
            e.iScore = 400;
        } else {
            continue;
        }
        e.iCorridor = corridor;
        e.pCandidate = &m;
        e.vTarget = m.m_vPos;
        total += e.iScore;
    }
    if (total <= 0)
        return none;
    // The scores are laid end to end and r picks a stretch. With a short pass (100) in a lower
    // slot and a long one (400) after it, r from 0 to 99 takes the short and 100 to 499 the long.
    int r = Math::Random(total - 1);
    for (const KeeperDecision& e : entries) {
        if (e.iScore <= 0)
            continue;
        if (r < e.iScore)
            return e;
        r -= e.iScore;
    }
    return none;
}

void CPlayerState_GK_RunWithBall::Start(void* param) {
    CPlayerState::Start(param);
    m_iPhase = 0;
    m_iHoldCount = 0;
    m_iPrevStride = -1;
    CPlayer& p = *m_pPlayer;
    p.SetSpeed(p.GetRunLowSpeed() / 2);
    p.SetVelocity(CVectorHelper::Vec3FromDirAndLen(p.GetRunLowSpeed() / 2, p.m_nDir & 15));
}

void CPlayerState_GK_RunWithBall::Update() {
    CPlayer& p = *m_pPlayer;
    CFootBall* ball = p.GetBall();
    if (p.m_pShareStatus && p.m_pShareStatus->period == 5) {
        p.SetSpeed(0);
        p.SetVelocity(M3DXVector3(0, 0, 0));
        return;
    }
    if (!ball || ball->GetCapture() != &p) {
        SetComplete(true);
        p.SetState(PS_GK_GUARD_MOVE, nullptr);
        return;
    }
    // Phases run from 0 to 3, and one that ends calls the next in the same tick. Phase 3 can last
    // several ticks while KickOutBall waits for the stride; he then keeps the speed he last had.
    switch (m_iPhase) {
    case 0: TurnToOpTeam(); break;
    case 1: RunToDefault(); break;
    case 2: RunWithBall(); break;
    default: KickOutBall(); break;
    }
}

void CPlayerState_GK_RunWithBall::TurnToOpTeam() {
    CPlayer& p = *m_pPlayer;
    if (p.GetBehavior() != 162)
        p.SetBehavior(162, 0);
    p.SetSpeed(0);
    p.SetVelocity(M3DXVector3(0, 0, 0));
    const int want = AttackDir(p);
    const int diff = CVectorHelper::DirDiff(p.m_nDir & 15, want);
    // He turns one step of 22.5 degrees per tick, so a keeper facing his own goal needs eight
    // turning ticks before the run begins.
    if (diff == 0) {
        m_iPhase = 1;
        RunToDefault();
        return;
    }
    p.SetRotation((((p.m_nDir & 15) + (diff > 0 ? 1 : -1)) & 15) * 4096);
}

void CPlayerState_GK_RunWithBall::RunToDefault() {
    CPlayer& p = *m_pPlayer;
    const int depth = p.AttackDirection() ? -p.m_vPos.x : p.m_vPos.x;   // toward his own goal
    const int forward = p.AttackDirection() ? 1 : -1;
    // Too close to his goal he runs forward; too far out he backs up with 163, still facing up the
    // pitch because no rotation is set. Inside the band, limits included, he stops.
    if (depth > kBandFar) {
        if (p.GetBehavior() != 162)
            p.SetBehavior(162, 0);
        p.SetSpeed(p.GetRunSpeed());
        p.SetVelocity(M3DXVector3(forward * p.GetRunSpeed(), 0, 0));
        return;
    }
    if (depth < kBandNear) {
        if (p.GetBehavior() != 163)
            p.SetBehavior(163, 0);
        p.SetSpeed(p.GetRunSpeed());
        p.SetVelocity(M3DXVector3(-forward * p.GetRunSpeed(), 0, 0));
        return;
    }
    p.SetSpeed(0);
    p.SetVelocity(M3DXVector3(0, 0, 0));
    m_iPhase = 2;
    RunWithBall();
}

void CPlayerState_GK_RunWithBall::RunWithBall() {
    CPlayer& p = *m_pPlayer;
    if (!p.GetInput()) {
        m_iPhase = 3;
        KickOutBall();
        return;
    }
    // A kick the person decided (a long or short pass, a shot) is played at once; any other is dropped.
    _PowerGuageResult r;
    // The result is read here but left in the gauge for a distribution, because KickOutBall reads
    // it again to tell a throw from a kick. Clearing it in that case would turn a throw into a
    // kick.
    const bool decided = p.GetInput()->GetPowerGuage().GetPowerGuageResult(&r);
    RunByInput();
    const bool distributes = decided && (r.kind == CActionPowerGuage::kLongPass ||
                                         r.kind == CActionPowerGuage::kShortPass || r.kind == CActionPowerGuage::kShoot);
    if (decided && !distributes)
        p.ClearPowerGuage();
    // A person may hold the ball for 100 ticks. The 101st forces the distribution, and with no
    // decided action that is a kick.
    if (++m_iHoldCount > 100 || distributes) {
        m_iPhase = 3;
        KickOutBall();
    }
}

void CPlayerState_GK_RunWithBall::RunByInput() {
    CPlayer& p = *m_pPlayer;
    const int hold = p.GetHoldDirection();
    const int forward = p.AttackDirection() ? 1 : -1;
    const int depth = p.AttackDirection() ? -p.m_vPos.x : p.m_vPos.x;
    int dx = 0, dz = 0;
    if (hold >= 0) {
        // Dropping the lowest bit folds 16 directions into 8, so 5 reads as 4 and 15 as 14.
        const int h = hold & 14;
        if (h == 14 || h == 0 || h == 2)
            dz = -1;
        if (h == 6 || h == 8 || h == 10)
            dz = 1;
        if (h == 2 || h == 4 || h == 6)
            dx = 1;
        if (h == 10 || h == 12 || h == 14)
            dx = -1;
    }
    if ((dz < 0 && p.m_vPos.z < -29952) || (dz > 0 && p.m_vPos.z > 29952))
        dz = 0;
    const int along = dx * forward;   // +1 away from his goal
    // Just the part that would leave the band is removed, so at a limit he can still move sideways
    // along it.
    if ((along > 0 && depth <= kBandNear) || (along < 0 && depth >= kBandFar))
        dx = 0;
    if (dx == 0 && dz == 0) {
        if (p.GetBehavior() != 161)
            p.SetBehavior(161, 0);
        p.SetSpeed(0);
        p.SetVelocity(M3DXVector3(0, 0, 0));
        p.SetRotation(AttackDir(p) * 4096);
        return;
    }
    const int dir = CVectorHelper::DirFromCoordinate(dx, dz);
    const bool towardGoal = dx * forward < 0;
    // Moving toward his goal he backs up: attacking +x with 12 held, he moves in 12 and faces 4.
    // The velocity below therefore uses dir, not the facing.
    const int faceDir = towardGoal ? (dir + 8) & 15 : dir;
    const int b = towardGoal ? 163 : 162;
    if (p.GetBehavior() != b)
        p.SetBehavior(b, 0);
    const int aim = faceDir * 4096;
    const int diff = CVectorHelper::DegreeDiff(p.m_nFacing, aim);
    const int facing = std::abs(diff) <= 4096 ? aim : p.m_nFacing + (diff > 0 ? 4096 : -4096);
    p.SetRotation(CVectorHelper::DirFromDegree(facing & 0xFFFF) * 4096);
    p.SetSpeed(p.GetRunSpeed());
    p.SetVelocity(CVectorHelper::Vec3FromDirAndLen(p.GetRunSpeed(), dir));
}

void CPlayerState_GK_RunWithBall::KickOutBall() {
    CPlayer& p = *m_pPlayer;
    if (p.GetBehavior() == 162) {
        // The release points of the run's stride: clip time 0, 12 and 27 (in 512ths), or a tick that
        // stepped over one of them.
        const int t = p.GetAnimTime() / 512;
        const int prev = m_iPrevStride;
        m_iPrevStride = t;
        const bool at = t == 0 || t == 12 || t == 27;
        // A fall in t means the clip started over and passed 0. With prev 10 and t 13 the point 12
        // was stepped over, so this tick counts. Other behaviours, such as standing in 161, skip
        // the wait.
        const bool over = prev >= 0 && (t < prev || (prev < 12 && t > 12) || (prev < 27 && t > 27));
        if (!at && !over)
            return;
    }
    _State_Param_GK_KickOut k{};
    const int attack = AttackDir(p);
    // Finds the receiver in dir and fills k, then turns and stops the keeper. The turn has to come
    // before the state change, since GK_KickOut works from his direction at its start.
    const auto kickPoint = [&](int dir) {
        M3DXVector3 point;
        CPlayer* receiver = nullptr;
        p.SelectPassPoint(dir, CPlayer::kPassLong, 100, &point, &receiver);
        // A point less than 51200 from the receiver is replaced by one 11000 ahead of him toward
        // the attacked goal. The limit squared is 2621440000, past the int range, hence the LL.
        if (receiver && CVectorHelper::GroundDist2(point, receiver->m_vPos) < 51200LL * 51200)
            point = M3DXVector3(receiver->m_vPos.x + (p.AttackDirection() ? 11000 : -11000), 0, receiver->m_vPos.z);
        k.iKind = 0;
        k.pTarget = receiver;
        k.vTarget = KeeperRules::LimitKickPoint(p.m_vPos, point);
        p.SetRotation(dir * 4096);
        p.SetSpeed(0);
        p.SetVelocity(M3DXVector3(0, 0, 0));
    };
    if (CInput* in = p.GetInput()) {
        // The person's decided kick: a short pass throws, anything else (or nothing) kicks.
        _PowerGuageResult r;
        const bool throws = in->GetPowerGuage().GetPowerGuageResult(&r) && r.kind == CActionPowerGuage::kShortPass;
        p.ClearPowerGuage();
        const int cached = in->GetDirectionCache();
        if (throws) {
            const int aim = cached < 0 ? p.m_nDir & 15 : ThrowAim(cached, p.AttackDirection() != 0);
            M3DXVector3 point;
            CPlayer* receiver = nullptr;
            p.SelectPassPoint(aim, CPlayer::kPassShort, 100, &point, &receiver);
            const int dist = CVectorHelper::Distance(point.x - p.m_vPos.x, point.z - p.m_vPos.z);
            k.iKind = KeeperRules::ThrowKind(dist, Tuning(kVarDmin));
            k.pTarget = receiver;
            k.vTarget = M3DXVector3(point.x, 0, point.z);
        } else {
            kickPoint(KickAim(cached, attack));
        }
    } else {
        const KeeperDecision d = DoDecisionEX(&p);
        // Kind 1 alone throws to the drawn team-mate. A long draw (3) or an empty one takes the
        // kick, whose receiver comes from SelectPassPoint.
        if (d.iKind == 1 && d.pCandidate) {
            const int dist = CVectorHelper::Distance(d.vTarget.x - p.m_vPos.x, d.vTarget.z - p.m_vPos.z);
            k.iKind = KeeperRules::ThrowKind(dist, Tuning(kVarDmin));
            k.pTarget = d.pCandidate;
            k.vTarget = d.vTarget;
        } else {
            const int ai = p.GetAIType();
            const bool training = ai == 5 || ai == 7 || ai == 8 || ai == 9;
            const int step = training ? 0 : Math::Random(2) - 1;
            kickPoint((attack + step + 16) & 15);
        }
    }
    SetComplete(true);
    Orders::SetState<PS_GK_KICK_OUT>(p, k);
}

void CPlayerState_GK_KickOut::Start(void* param) {
    CPlayerState::Start(param);
    CPlayer& p = *m_pPlayer;
    const auto* r = Orders::StateParam<PS_GK_KICK_OUT>(param);
    if (!r) {
        SetComplete(true);
        return;
    }
    m_iKind = std::clamp(r->iKind, 0, 2);
    m_pTarget = r->pTarget;
    m_vTarget = r->vTarget;
    m_bReleased = 0;
    if (p.m_pShareStatus)
        p.m_pShareStatus->lastPasser = &p;
    // Taken from the receiver's present place rather than from vTarget. With no receiver it equals
    // his own direction, so left is false and a throw uses 169 or 171.
    m_iTargetDir = m_pTarget ? CVectorHelper::DirFromCoordinate(m_pTarget->m_vPos.x - p.m_vPos.x, m_pTarget->m_vPos.z - p.m_vPos.z)
                             : p.m_nDir & 15;
    m_nStartFacing = p.m_nFacing;
    const bool left = CVectorHelper::DirDiff(p.m_nDir & 15, m_iTargetDir) < 0;
    int b = 153;
    if (m_iKind == 1)
        b = left ? 170 : 169;
    else if (m_iKind == 2)
        b = left ? 172 : 171;
    p.SetBehavior(b, 0);
    p.SetSpeed(p.GetRunLowSpeed());
    p.SetVelocity(CVectorHelper::Vec3FromDirAndLen(p.GetRunLowSpeed(), p.m_nDir & 15));
    if (m_iKind != 0) {
        if (IMatchSound* s = p.GetSound()) {
            const int name = s->FindNameClip(p.GetSurname());
            if (name >= 0) {
                const int line[2] = {462 + name, kStreamThrow};
                s->PlayConcat(line, 2);
            }
        }
    }
    p.GetBall()->UpdateBallInfo();
    const _PlayerKeyFrameInfo key = p.GetKeyFrameInfoOf(b);
    // At least 1, and one frame later for the kind 2 clips: a key frame of 20 with start 0 gives
    // 19, or 20 for 171 and 172.
    m_iReleaseFrame = std::max(1, key.keyFrame - key.startFrame - ((b == 171 || b == 172) ? 0 : 1));
    int frames = 0;
    if (m_pAnimManager)
        frames = m_pAnimManager->GetActionFrameCount(GetPlayerActionFromBehavior(b));
    m_iEndFrame = std::max(m_iReleaseFrame + 1, frames - key.startFrame - 1);
    m_iFrame = key.startFrame;
    m_iClock = key.startFrame * 50;
    const int bearing = CVectorHelper::DegreeFromCoordinate(m_vTarget.x - p.m_vPos.x, m_vTarget.z - p.m_vPos.z);
    m_iTurn = CVectorHelper::DegreeDiff(p.m_nFacing, bearing);
}

void CPlayerState_GK_KickOut::Update() {
    CPlayer& p = *m_pPlayer;
    CFootBall* ball = p.GetBall();
    const int own = p.AttackDirection() ? -1 : 1;
    // The clip carries him forward at low speed, so his position is pulled back each tick to the
    // box's side limits and its front line.
    p.m_vPos.z = std::clamp(p.m_vPos.z, -KeeperRules::kBoxHalfWidth, KeeperRules::kBoxHalfWidth);
    if (own * p.m_vPos.x < KeeperRules::kBoxFront)
        p.m_vPos.x = own * KeeperRules::kBoxFront;
    const int tick = p.GetTickTimeOffset(true);
    const bool holds = p.m_pShareStatus && p.m_pShareStatus->ballOwner == &p;
    // The ball leaves once, and only while he is still listed as its owner. If he has lost it, the
    // clip plays to its end without a release.
    if (!m_bReleased && holds && p.IsCanEnterKeyFrame(m_iClock, m_iReleaseFrame * 50, tick)) {
        m_bReleased = 1;
        // Kind 2 chooses its target afresh from the direction he has turned to; kinds 0 and 1 keep
        // the target given at the start.
        if (m_iKind == 2) {
            M3DXVector3 point = m_vTarget;
            CPlayer* receiver = m_pTarget;
            p.SelectPassPoint(p.m_nDir & 15, CPlayer::kPassShort, 100, &point, &receiver);
            m_vTarget = point;
            m_pTarget = receiver;
        }
        if (m_iKind == 0)
            ball->SetBallOutTo(FBS_LONGPASS, m_vTarget.x, m_vTarget.z, -1, -1, -1, 1, -1, -1);
        else
            ball->SetBallOutTo(FBS_PASS, m_vTarget.x, m_vTarget.z, 0, 0, 0, 0, -1, -1);
        p.LoseBall();
        ball->UpdateBallInfo();
        if (m_pTarget) {
            m_pTarget->SetBallReceiver();
            p.SetRotation((((m_pTarget->m_nDir & 15) + 8) & 15) * 4096);
        }
        p.SetSpeed(0);
        p.SetVelocity(M3DXVector3(0, 0, 0));
    }
    m_iClock += tick;
    if (m_iFrame < m_iReleaseFrame && !m_bReleased) {
        // Turns evenly from the start facing: with m_iTurn 8192 and release frame 10, a clock of
        // 250 gives half of it, 4096.
        const int facing = m_nStartFacing + m_iClock * m_iTurn / std::max(1, m_iReleaseFrame * 50);
        p.SetRotation(facing & 0xFFFF);
    }
    m_iFrame = m_iClock / 50;
    if (m_iFrame >= m_iEndFrame) {
        SetComplete(true);
        p.SetState(PS_GK_GUARD_MOVE, &p);
    }
}
