// The SpecialDribble state: the six skill moves' touches at their fixed moments, the player's movement
// through them, the human's steering out of the crossing and the drag-back, and the flip-flap's run on.
#include "match/behaviour/PlayerSkillStates.h"

#include "match/Ball.h"
#include "match/Input.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/behaviour/BallStateVars.h"
#include "match/behaviour/PlayerBallStates.h"
#include "match/behaviour/PlayerParams.h"

#include "core/Assert.h"
#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

namespace {

constexpr int kClipSuperbDribbling = 5019;
// The contact band of a skill touch: from the ground to the knee and a little above.
constexpr int kTouchHeight = 3840;

// The mask wraps a direction into the 16 steps of a full turn, so callers can pass sums as they
// come: direction 1 less 2 steps becomes 15.
M3DXVector3 SpecialDribbleAlong(int len, int dir) { return CVectorHelper::Vec3FromDirAndLen(len, dir & 15); }
M3DXVector3 SpecialDribbleGround(const M3DXVector3& v) { return M3DXVector3(v.x, 0, v.z); }
bool IsFlipFlap(int b) { return b == 141 || b == 142; }

} // namespace

// Start gives the player a velocity that closes on the ball for the first touch; Update then plays
// the later touches from the behaviour and clock set here. Without a record the state completes
// before any behaviour or velocity is set.
void CPlayerState_SpecialDribble::Start(void* param) {
    CPlayerState::Start(param);
    CPlayer& p = *m_pPlayer;
    const _State_Param_SpecialDribble* r = Orders::StateParam<PS_SPECIAL_DRIBBLE>(param);
    ELEVEN_ASSERT(r, "a skill move starts with its record");
    if (!r) {
        SetComplete(true);
        return;
    }
    m_iBehavior = r->iBehavior;
    m_bSide = r->bSide;
    m_vContact = r->vContact;
    const int b = m_iBehavior;
    const PLAYER_ACTION action = GetPlayerActionFromBehavior(b);
    const int frames = m_pAnimManager ? m_pAnimManager->GetActionFrameCount(action) : 0;
    // With no animation manager the frame count is 0 and the end frame is negative, so the first
    // Update that gets as far as the end test completes the move.
    m_iEndFrame = frames - (b == 140 ? 2 : 1);
    m_iCurFrame = m_iPrevFrame = 0;
    m_bPassOn = 0;
    p.SetBehavior(b, 1);
    m_iElapsed = p.GetTickTimeOffset(true);
    p.SetSpecialDribble(p.GetSpecialDribbleCount() + 1, p.GetSpecialDribbleCooldown());

    const int dir = p.m_nDir & 15;
    const M3DXVector3 pos = SpecialDribbleGround(p.m_vPos);
    // Predicts the ball's ground position the given number of samples ahead. The current position
    // is the starting value, and without a ball the player's own position stands in, so the
    // velocities below still have something to aim at.
    const auto ballIn = [&](float samples) {
        M3DXVector3 at = m_pBall ? m_pBall->GetPosition() : pos;
        if (m_pBall)
            m_pBall->GetFutureFramePos(samples, &at);
        return SpecialDribbleGround(at);
    };
    M3DXVector3 v(0, 0, 0);
    switch (b) {
    // The crossing aims at no contact point: he runs straight on. The speed must be set before
    // KickAhead, which works out the push from it.
    case 140:
        p.m_nSpeed = p.GetRunSpeed();
        p.m_vVelocity = SpecialDribbleAlong(p.m_nSpeed, dir);
        KickAhead();
        return;
    case 141:
    case 142: {
        // He aims 300 short of where the ball will be in three samples and covers the gap in three
        // equal parts. If the ball will be 900 ahead, the gap is 600 and the velocity 200 a
        // sample.
        const M3DXVector3 at = ballIn(3) - SpecialDribbleAlong(300, dir);
        v = M3DXVector3((at.x - pos.x) / 3, 0, (at.z - pos.z) / 3);
        m_bFlipTouch[0] = m_bFlipTouch[1] = 0;
        break;
    }
    case 143:
    case 144: {
        const float real = p.GetAnimRealFrame(action, 6);
        // The time to frame 6 is kept in tenths so that a part of a frame still counts: 5.47 gives
        // 54, and a gap of 1080 becomes 1080 * 10 / 54 = 200. The floor of 1 prevents a division
        // by zero.
        int m = static_cast<int>(real * 10);
        if (m < 1)
            m = 1;
        const M3DXVector3 at = ballIn(real) - SpecialDribbleAlong(1500, dir);
        v = M3DXVector3((at.x - pos.x) * 10 / m, 0, (at.z - pos.z) * 10 / m);
        m_bRouletteTouch[0] = m_bRouletteTouch[1] = m_bRouletteTouch[2] = 0;
        break;
    }
    // The record's contact is used as an offset from the player, not as a position on the pitch,
    // so his own position is not subtracted before it is split into four.
    case 145: v = M3DXVector3(m_vContact.x / 4, 0, m_vContact.z / 4); break;
    default: {
        const M3DXVector3 at = ballIn(4) - SpecialDribbleAlong(1800, dir);
        v = M3DXVector3((at.x - pos.x) / 4, 0, (at.z - pos.z) / 4);
        break;
    }
    }
    p.m_vVelocity = v;
    p.m_nSpeed = v.Length();
    p.m_fSpeed = static_cast<float>(p.m_nSpeed);
}

// Touch moments are tested against elapsed milliseconds and the length of the tick, not by
// comparing frame numbers. Update advances m_iElapsed after the touches, so they see the time
// reached at the end of the previous tick.
bool CPlayerState_SpecialDribble::At(int ms) const {
    return m_pPlayer->IsCanEnterKeyFrame(m_iElapsed, ms, m_pPlayer->GetTickTimeOffset(true));
}

// A ball owned by another player is refused before the collision test; a loose ball or his own
// goes on to it.
bool CPlayerState_SpecialDribble::CheckCanTouchBall(int reach, int direction) {
    const CPlayer* owner = m_pPlayer->GetBallOwner();
    if (owner && owner != m_pPlayer)
        return false;
    return m_pPlayer->CheckCanCollideBall(reach, direction & 15, 0, kTouchHeight, 150, 0, -1);
}

void CPlayerState_SpecialDribble::SendBallToDest(const M3DXVector3& dest, int endSpeed) {
    if (m_pBall)
        m_pBall->SetBallOutTo(FBS_REFLECT, dest.x, dest.z, 0, endSpeed, 0, 0, -1, -1);
}

// The crossing pushes the ball on ahead of his run.
void CPlayerState_SpecialDribble::KickAhead() {
    CPlayer& p = *m_pPlayer;
    if (!m_pBall)
        return;
    // The push grows with his speed so that the ball stays in front of him: at speed 500 it lands
    // 500 * 6 + 1200 = 4200 ahead.
    const M3DXVector3 to = SpecialDribbleGround(p.m_vPos) + SpecialDribbleAlong(p.m_nSpeed * 6 + 1200, p.m_nDir);
    m_pBall->SetBallOutTo(FBS_REFLECT, to.x, to.z, 0, 0, 0, 0, BallStateVars::Get(BallStateVars::TURN45_FRIC), -1);
}

// Returns true when a coach preset, an input action or a turn has taken over, and Update must then
// return at once instead of playing further touches. A preset action replaces the input check, and
// w is -1 when no direction is held.
bool CPlayerState_SpecialDribble::Steer(int w) {
    CPlayer& p = *m_pPlayer;
    if (p.HasCoachPresetAction()) {
        if (p.CheckCoachPresetAction())
            return true;
    } else if (p.CheckForInputAction()) {
        return true;
    }
    if (w < 0)
        return false;
    const int dir = p.m_nDir & 15;
    const int d = CVectorHelper::DirDiff(w, dir);
    // The drag-back ignores a direction 7 or more steps from his own, since he is already moving
    // backwards: a difference of 6 steers him out, 7 does not. The crossing gives way to any
    // direction but the current one.
    const bool wants = m_iBehavior == 145 ? (d < 0 ? -d : d) < 7 : w != dir;
    _PlayerGetBallParam g{};
    if (!wants || !p.GetPlayerGetBallAction(1, w, 0, &g))
        return false;
    SetComplete(true);
    const int b = g.keyFrame.behavior;
    // Behaviours 2 and 3 keep the direction he already has; the others turn him to the requested
    // one.
    _State_Param_TurnOnWithBall t = _State_Param_TurnOnWithBall::From(g, b == 2 || b == 3 ? dir : w);
    t.iResumeState = PS_RUN_TO_WITH_BALL;
    Orders::SetState<PS_TURN_ON_WITH_BALL>(p, t);
    return true;
}

// s mirrors the move: 1 for behaviour 141, -1 for 142. The first touch sends the ball one step to
// the s side, and the second sends it back across him, two steps to the other side.
void CPlayerState_SpecialDribble::FlipFlap(int s) {
    CPlayer& p = *m_pPlayer;
    const int dir = p.m_nDir & 15;
    const M3DXVector3 pos = SpecialDribbleGround(p.m_vPos);
    if (At(150)) {
        if (!m_bFlipTouch[0] && CheckCanTouchBall(0, dir)) {
            m_bFlipTouch[0] = 1;
            p.m_nSpeed = 300;
            p.m_vVelocity = SpecialDribbleAlong(300, dir + 2 * s) + SpecialDribbleAlong(200, dir);
            // A direction step is 4096 angle units, 65536 making a full turn, so direction 2 with
            // s = 1 gives 3 * 4096 = 12288.
            const int a = ((dir + s) & 15) * 4096;
            const M3DXVector3 va = CVectorHelper::Vec3FromDegreeAndLen(300, a) + SpecialDribbleAlong(200, dir);
            // Five samples of movement are added to the 1500 push, so the ball keeps its lead
            // while he moves.
            m_vBallDest = pos + CVectorHelper::Vec3FromDegreeAndLen(1500, a) +
                          M3DXVector3(5 * va.x, 0, 5 * va.z);
            SendBallToDest(m_vBallDest, 4);
        }
    } else if (At(400)) {
        const int u = dir - 2 * s;
        const M3DXVector3 step = SpecialDribbleAlong(675, u);
        const M3DXVector3 dest = pos + M3DXVector3(10 * step.x, 0, 10 * step.z);
        if (CheckCanTouchBall(1200, dir)) {
            if (!m_bFlipTouch[1]) {
                m_bFlipTouch[1] = 1;
                m_vBallDest = dest;
                SendBallToDest(dest, 13);
                // Only a made second touch asks for the run on. Update reads this flag at the end
                // and sends him after m_vBallDest, which holds this touch's target.
                m_bPassOn = 1;
            }
        } else if (!m_bFlipTouch[1]) {
            m_bPassOn = 0;
        }
        p.m_nSpeed = p.GetWalkSpeed();
        p.m_vVelocity = SpecialDribbleAlong(p.m_nSpeed, u);
    } else if (At(750)) {
        m_bFlipTouch[0] = m_bFlipTouch[1] = 0;
        p.m_nSpeed = p.GetRunSpeed();
        p.m_vVelocity = SpecialDribbleAlong(p.m_nSpeed, dir - 2 * s) + SpecialDribbleAlong(200, dir);
    }
}

// Both roulette behaviours share these touches. A flag per touch stops the ball being sent again
// if a moment is met on more than one tick.
void CPlayerState_SpecialDribble::Roulette() {
    CPlayer& p = *m_pPlayer;
    const int dir = p.m_nDir & 15;
    const M3DXVector3 pos = SpecialDribbleGround(p.m_vPos);
    const auto times = [](const M3DXVector3& v, int k) { return M3DXVector3(k * v.x, 0, k * v.z); };
    if (At(300)) {
        p.m_nSpeed = 450;
        p.m_vVelocity = SpecialDribbleAlong(450, dir);
        // Twelve samples at 450 make 5400, and taking off 4700 leaves the ball about 700 in front
        // of him.
        const M3DXVector3 dest = pos + times(p.m_vVelocity, 12) - SpecialDribbleAlong(4700, dir);
        if (!m_bRouletteTouch[0] && CheckCanTouchBall(1800, dir)) {
            m_bRouletteTouch[0] = 1;
            m_vBallDest = dest;
            SendBallToDest(dest, 3);
        }
    } else if (At(500)) {
        p.m_vVelocity = SpecialDribbleAlong(p.m_nSpeed, dir);
        const M3DXVector3 dest = pos + times(p.m_vVelocity, 6);
        // Minus 8 is half a turn: the ball is now looked for on the side opposite his direction,
        // though it is still sent forward.
        if (!m_bRouletteTouch[1] && CheckCanTouchBall(1200, dir - 8)) {
            m_bRouletteTouch[1] = 1;
            m_vBallDest = dest;
            SendBallToDest(dest, 19);
        }
    } else if (At(550)) {
        const M3DXVector3 dest = pos + times(p.m_vVelocity, 16);
        if (!m_bRouletteTouch[2] && CheckCanTouchBall(600, dir - 8)) {
            m_bRouletteTouch[2] = 1;
            m_vBallDest = dest;
            SendBallToDest(dest, 19);
        }
    } else if (At(650)) {
        m_bRouletteTouch[0] = m_bRouletteTouch[1] = m_bRouletteTouch[2] = 0;
    }
}

void CPlayerState_SpecialDribble::DragBack() {
    CPlayer& p = *m_pPlayer;
    const int dir = p.m_nDir & 15;
    const M3DXVector3 pos = SpecialDribbleGround(p.m_vPos);
    // Adding 8 steps reverses the direction. The ball is drawn 2200 behind him while he backs
    // away, and at frame 8 it is set 300 in front of him as he goes on backing.
    if (m_iCurFrame == 2) {
        m_vBallDest = pos + SpecialDribbleAlong(2200, dir + 8);
        SendBallToDest(m_vBallDest, 3);
        p.m_nSpeed = 240;
        p.m_vVelocity = SpecialDribbleAlong(240, dir + 8);
    } else if (m_iCurFrame == 8) {
        m_vBallDest = pos + SpecialDribbleAlong(300, dir);
        SendBallToDest(m_vBallDest, 1);
        p.m_nSpeed = 300;
        p.m_vVelocity = SpecialDribbleAlong(300, dir + 8);
    }
}

// The order matters: steering comes first because it may replace the state, then the touches run
// at the current time, then the clock moves on and the end is tested.
void CPlayerState_SpecialDribble::Update() {
    CPlayer& p = *m_pPlayer;
    const int b = m_iBehavior;
    const CInput* input = p.GetInput();
    const int degree = input ? input->GetDegree() : -1;
    const int w = degree >= 0 ? CVectorHelper::DirFromDegree(degree) : -1;
    const bool owns = p.GetBallOwner() == &p;
    // The crossing can be left at any frame. The drag-back has to pass frame 11 first, which puts
    // both of its touches, at frames 2 and 8, behind it.
    if (owns && (b == 140 || (b == 145 && m_iCurFrame > 11)) && Steer(w))
        return;

    switch (b) {
    case 141: FlipFlap(1); break;
    case 142: FlipFlap(-1); break;
    case 143:
    case 144: Roulette(); break;
    case 145:
        if (owns)
            DragBack();
        break;
    case 140:
        if (m_iCurFrame == 5 && owns)
            KickAhead();
        break;
    default: break;
    }

    m_iPrevFrame = m_iCurFrame;
    m_iElapsed += p.GetTickTimeOffset(true);
    m_iCurFrame = m_iElapsed / 50;
    // Halfway through, with an end frame of 20 at frame 10, the special dribble is cleared. The
    // input cache is cleared too, except for the crossing.
    if (m_iCurFrame == m_iEndFrame / 2) {
        p.ClearSpecialDribble();
        if (b >= 141 && b <= 145)
            p.ClearInputCache(0, 1);
    }
    if (m_iCurFrame < m_iEndFrame)
        return;

    // The flip-flap ends turned two steps toward where its touches carried the ball (141 to the left,
    // 142 to the right).
    if (IsFlipFlap(b)) {
        p.m_nDir = static_cast<int16_t>((p.m_nDir + (b == 142 ? 2 : -2)) & 15);
        p.m_nFacing = static_cast<uint16_t>(CVectorHelper::DegreeFromDir(p.m_nDir));
    }
    // The clip needs an exact landing on the end frame and a previous behaviour outside 140 to
    // 142, so linked moves do not repeat it. The random draw comes last and is made only when the
    // rest holds.
    const int prev = p.GetPrevBehavior();
    if (m_iCurFrame == m_iEndFrame && b >= 140 && b <= 142 && !(prev >= 140 && prev <= 142) &&
        Math::Random(100) > 60) {
        if (IMatchSound* sound = p.GetSound())
            sound->PlayStream(kClipSuperbDribbling);
    }
    SetComplete(true);
    // The other moves, and a flip-flap whose second touch missed, finish here with just the
    // completion mark.
    if (IsFlipFlap(b) && m_bPassOn) {
        _State_Param_RunToWithBall run{};
        run.iRunType = 1;
        run.vDest = m_vBallDest;
        Orders::SetState<PS_RUN_TO_WITH_BALL>(p, run);
    }
}
