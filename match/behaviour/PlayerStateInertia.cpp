// The Inertia state: the ball holder pushes the ball on once and follows it, slowing as he comes close,
// until the human plays it again or the ball is lost.
#include "match/behaviour/PlayerHumanStates.h"

#include "match/Ball.h"
#include "match/Input.h"
#include "match/KeyFrameInfo.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/VectorHelper.h"

namespace {

// Lets the ball holder knock the ball ahead and run after it. Start pushes the ball once, then
// picks behaviour and speed from where its path will end. Each Update first offers the ball to a
// preset action, the player's input, a trap, a dribble or a turn, and returns as soon as one takes
// over. Otherwise he heads for the ball with a velocity cut short so that he doesn't run past it,
// and losing the ball sends him to the wait state. m_iStartDegree, read once in Start, decides
// whether the sixteen-step direction or the finer facing gives the way.
constexpr int kComboSprintTurn = 0x4005;
// The run with the ball (4) and the fast run with it (5) slow down nearer than this.
constexpr int kSlowReach = 2400;
// The ball's path ending farther than this makes him follow at the fast speed with the ball.
constexpr int kFarPath = 10000;

// Height is left out, so a bouncing ball doesn't bend the run.
M3DXVector3 GroundTo(const CPlayer& p, const M3DXVector3& b) { return M3DXVector3(b.x - p.m_vPos.x, 0, b.z - p.m_vPos.z); }

} // namespace

void CPlayerState_Inertia::Initialize(CPlayer* player) {
    CPlayerState::Initialize(player);
    // The last frame of the slow-down clip, at which Update starts it again.
    m_iDecFrames = (m_pAnimManager ? m_pAnimManager->GetActionFrameCount(kSlowAction) : 0) - 1;
}

void CPlayerState_Inertia::SendBallDribble() {
    CPlayer& p = *m_pPlayer;
    if (!m_pBall)
        return;
    // The push is longer when he is already above run speed, and it is measured from his own
    // position, not from the ball's.
    const int len = p.m_nSpeed > p.m_nRunSpeed ? kPushFast : kPushSlow;
    // With no stick angle (-1) the sixteen-step direction is used. Start must therefore set
    // m_iStartDegree before calling this.
    const M3DXVector3 v = m_iStartDegree == -1 ? CVectorHelper::Vec3FromDirAndLen(len, p.m_nDir & 15)
                                               : CVectorHelper::Vec3FromDegreeAndLen(len, p.m_nFacing);
    m_pBall->SetBallOutTo(FBS_REFLECT, p.m_vPos.x + v.x, p.m_vPos.z + v.z, 0, 0, 0, 0, -1, -1);
}

void CPlayerState_Inertia::Start(void* param) {
    CPlayerState::Start(param);
    CPlayer& p = *m_pPlayer;
    // Without the ball nothing is set up; the owner check in Update then ends the state.
    if (p.GetBallOwner() != &p)
        return;
    if (p.CheckSpecialDribbleInput())
        return;
    p.ClearInputCache(0, p.HasCoachPresetAction() ? 0 : 1);
    const _PlayerKeyFrameInfo* k = p.GetKeyFrameInfo();
    const int first = k ? k->startFrame : 0;
    CInput* input = p.GetInput();
    m_iStartDegree = input ? input->GetDegree() : -1;
    if (!(input && input->m_bGaugeCharging))
        SendBallDribble();

    // The path's end is asked for after the push, so it is the new path that counts. Without a
    // ball the distance stays 0 and he takes the slower branch.
    int d = 0;
    if (m_pBall) {
        M3DXVector3 dest = m_pBall->GetPosition();
        int frame = 0;
        m_pBall->GetBallCurrentDest(&dest, &frame);
        d = CVectorHelper::Distance(dest.x - p.m_vPos.x, dest.z - p.m_vPos.z);
    }
    if (d <= kFarPath) {
        // Above run speed he brakes to it; otherwise he runs at the mean of walk and run speed,
        // 250 for 200 and 300.
        if (p.m_nSpeed > p.m_nRunSpeed) {
            p.SetBehavior(kSlowDown, 1);
            p.m_nSpeed = p.m_nRunSpeed;
        } else {
            p.SetBehavior(kRun, 1);
            p.m_nSpeed = (p.m_nWalkSpeed + p.m_nRunSpeed) / 2;
        }
    } else {
        p.SetBehavior(kFastWithBall, 1);
        p.m_nSpeed = p.m_nFastBallSpeed;
    }
    p.m_vVelocity = m_iStartDegree == -1 ? CVectorHelper::Vec3FromDirAndLen(p.m_nSpeed, p.m_nDir & 15)
                                         : CVectorHelper::Vec3FromDegreeAndLen(p.m_nSpeed, p.m_nFacing);
    m_iFrames = first;
    // Clock and frame start together at the clip's first frame, 300 ms for frame 6; otherwise the
    // first Update would fall back to frame 0.
    m_iElapsedMs = 50 * first;
}

// Treats the speed as the distance of one step and cuts it so that he stops kKeepBack short of the
// ball. At 100 beyond that gap a speed of 250 becomes 100; at 600 beyond it stays 250; inside the
// gap it is 0.
int CPlayerState_Inertia::KeepShort(int s) const {
    const int dist = m_pPlayer->m_nDistToBall;
    if (dist <= kKeepBack)
        return 0;
    if (dist - s <= kKeepBack)
        return dist - kKeepBack > 0 ? dist - kKeepBack : 0;
    return s;
}

void CPlayerState_Inertia::Update() {
    CPlayer& p = *m_pPlayer;
    CInput* input = p.GetInput();
    const int b = input ? input->GetHoldDirection() : -1;
    const int a = input ? input->GetDegree() : -1;
    bool acted = false;
    // Without a ball his own position stands in, which makes the way to it zero.
    const M3DXVector3 ball = m_pBall ? m_pBall->GetPosition() : p.m_vPos;

    if (p.GetBallOwner() == &p) {
        bool follow = false;
        if (p.HasCoachPresetAction()) {
            if (p.CheckCoachPresetAction())
                return;
            // The preset action is still pending: he follows the ball meanwhile.
            acted = true;
            follow = true;
        } else {
            if (p.CheckForInputAction() || p.CheckSpecialDribbleInput())
                return;
            _PlayerGetBallParam g{};
            const int combo = input ? input->m_nCombo : 0;
            // Any other combo skips both the dribble and the turn, and he simply goes on
            // following.
            const bool freeCombo = combo == 0 || (combo == kComboSprintTurn && input->m_nComboFlag == 0);
            // No direction held: if the ball can be taken along his present direction, he traps
            // it.
            if (b < 0) {
                if (p.GetPlayerGetBallAction(0, p.m_nDir & 15, 1, &g)) {
                    SetComplete(true);
                    _State_Param_Trap trap{};
                    trap.head = _BallActionHead::From(g, p.m_nDir & 15);
                    trap.bFake = g.bFake;
                    Orders::SetState<PS_TRAP>(p, trap);
                    return;
                }
            } else if (freeCombo) {
                // With a stick angle the facing must agree within 1024 of 65536, about 5.6
                // degrees; without one the sixteen-step directions must be equal.
                const bool facing =
                    a == -1 ? b == (p.m_nDir & 15) : CVectorHelper::DegreeDiffAbsIn(1024, a, p.m_nFacing);
                if (facing && p.m_nDistToBall <= kDribbleReach) {
                    _State_Param_RunToWithBall run{};
                    run.iRunType = 1;
                    Orders::SetState<PS_RUN_TO_WITH_BALL>(p, run);
                    // The dribble has taken over: nothing of this state's following is left to do.
                    return;
                }
                if (p.GetPlayerGetBallAction(1, b, 0, &g)) {
                    SetComplete(true);
                    const int gb = g.keyFrame.behavior;
                    // Behaviours 2 and 3 go straight on, so they keep his present direction and
                    // facing instead of the held ones.
                    const bool straight = gb == 2 || gb == 3;
                    _State_Param_TurnOnWithBall with{};
                    with.iBehavior = gb;
                    with.iDir = straight ? p.m_nDir & 15 : b;
                    with.iDegree = straight ? p.m_nFacing : a;
                    with.vContact = g.vContact;
                    with.iLowHeight = g.keyFrame.minHeight;
                    with.iHighHeight = g.keyFrame.maxHeight;
                    with.KeyFrame = g.keyFrame;
                    with.bFake = g.bFake;
                    with.iResumeState = PS_RUN_TO_WITH_BALL;
                    Orders::SetState<PS_TURN_ON_WITH_BALL>(p, with);
                    return;
                }
                // No turn fits: he runs at the ball.
                const M3DXVector3 v = GroundTo(p, ball);
                // Speed and behaviour set here last; the velocity is worked out again at the end
                // of Update, where it is cut short of the ball.
                p.m_nSpeed = p.m_nRunSpeed;
                p.m_vVelocity = CVectorHelper::Vec3FromCoordinateAndLen(p.m_nRunSpeed, v.x, v.z);
                p.m_nDir = static_cast<int16_t>(CVectorHelper::DirFromCoordinate(v.x, v.z));
                p.m_nFacing = static_cast<uint16_t>(CVectorHelper::DegreeFromDir(p.m_nDir));
                p.SetBehavior(kRun, 1);
            }
        }
        if (follow) {
            // The cut speed is stored as his speed, and cutting it again below gives the same
            // value. At 0 he stands instead of running on the spot.
            const int s = KeepShort(p.m_nRunSpeed);
            const M3DXVector3 v = GroundTo(p, ball);
            p.m_nSpeed = s;
            p.m_vVelocity = CVectorHelper::Vec3FromCoordinateAndLen(s, v.x, v.z);
            p.m_nDir = static_cast<int16_t>(CVectorHelper::DirFromCoordinate(v.x, v.z));
            p.m_nFacing = static_cast<uint16_t>(CVectorHelper::DegreeFromDir(p.m_nDir));
            p.SetBehavior(s == 0 ? 0 : kRun, 1);
        }
    }

    m_iElapsedMs += p.GetTickTimeOffset(true);
    m_iFrames = m_iElapsedMs / 50;
    const int beh = p.GetBehavior();
    // Close to the ball he drops from either run into the slow-down, and the clock restarts with
    // the new clip.
    if ((beh == 4 || beh == kFastWithBall) && p.m_nDistToBall < kSlowReach) {
        m_iElapsedMs = 0;
        m_iFrames = 0;
        p.SetBehavior(kSlowDown, 1);
        p.m_nSpeed = (p.m_nWalkSpeed + p.m_nRunSpeed) / 2;
        p.m_vVelocity = m_iStartDegree == -1 ? CVectorHelper::Vec3FromDirAndLen(p.m_nSpeed, p.m_nDir & 15)
                                             : CVectorHelper::Vec3FromDegreeAndLen(p.m_nSpeed, p.m_nFacing);
    } else if (m_iFrames >= m_iDecFrames && beh == kSlowDown) {
        // The slow-down clip has run out while he is still following, so it is played again from
        // the start.
        m_iElapsedMs = 0;
        m_iFrames = 0;
        p.SetBehavior(kSlowDown, 1);
    }
    // Checked after the input branches, which act only while he owns the ball, so a loss always
    // ends here in the wait state.
    if (p.GetBallOwner() != &p) {
        SetComplete(true);
        p.SetState(PS_WAIT, nullptr);
        return;
    }
    const M3DXVector3 v = GroundTo(p, ball);
    // The preset branch has already turned him to the ball, so only the velocity is left to set.
    if (acted) {
        p.m_vVelocity = CVectorHelper::Vec3FromCoordinateAndLen(KeepShort(p.m_nSpeed), v.x, v.z);
        return;
    }
    // Already inside the gap: instead of walking he is placed kKeepBack behind the ball along his
    // direction, on the ground, so the two don't overlap.
    if (p.m_nDistToBall <= kKeepBack) {
        p.m_vVelocity = M3DXVector3(0, 0, 0);
        const M3DXVector3 back = CVectorHelper::Vec3FromDirAndLen(kKeepBack, p.m_nDir & 15);
        p.m_vPos = M3DXVector3(ball.x - back.x, 0, ball.z - back.z);
        return;
    }
    p.m_vVelocity = CVectorHelper::Vec3FromCoordinateAndLen(KeepShort(p.m_nSpeed), v.x, v.z);
    p.m_nDir = static_cast<int16_t>(CVectorHelper::DirFromCoordinate(v.x, v.z));
    // The exact angle to the ball is used only if the stick gives an angle and the held direction
    // matches the new m_nDir, which must be set first; otherwise his facing snaps to one of the
    // sixteen directions.
    p.m_nFacing = static_cast<uint16_t>(a != -1 && b == p.m_nDir ? CVectorHelper::DegreeFromCoordinate(v.x, v.z)
                                                                  : CVectorHelper::DegreeFromDir(p.m_nDir));
}
