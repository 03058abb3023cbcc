// The TurnOnWithBall state: the approach to the contact, the stepwise turn, the turning touch by kind
// of turn and the run after it. Used by every footballer through his state table.
#include "match/behaviour/PlayerBallStates.h"

#include "match/Ball.h"
#include "match/Input.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/behaviour/BallStateVars.h"
#include "match/behaviour/PlayerParams.h"
#include "match/behaviour/PlayerStateTrap.h"

#include "core/Assert.h"
#include "engine/math/VectorHelper.h"

#include <iterator>

namespace StateVar = BallStateVars;

namespace {

// Plays a turn with the ball as a timed clip: approach, touch, the run behind the ball and the
// hand-over to the next state. Start copies the record and derives the target, the approach
// velocity and the clock. Each Update then tries the touch, moves the player, turns him until the
// contact and calls End on the last frame. End can add a second clip after a 90-degree turn, and
// the state then goes on. m_iBehavior keeps the turn that was ordered and selects distance and
// touch, while the player's own behaviour is the clip now playing and may differ.
constexpr int kWhatControl = 5045;
constexpr int kTurnOnWithBallBallHigh = 2304;

bool TurnOnWithBallIn(int b, int lo, int hi) { return b >= lo && b <= hi; }
bool IsTurn90(int b) { return TurnOnWithBallIn(b, 43, 46); }
bool IsFollowOn(int b) { return b == 47 || b == 48 || b == 228 || b == 229; }

// component x 10 / trunc(real x 10 + k), the divisor at least 1.
M3DXVector3 PerFrame(const M3DXVector3& v, float real, int k) {
    // Working in tenths keeps one decimal of the frame count, and k = 5 adds half a frame. A
    // component of 1000 over 7.5 frames with k = 5 gives 10000 / 80 = 125. The floor of 1 avoids a
    // division by zero.
    int m = static_cast<int>(real * 10.0f + static_cast<float>(k));
    if (m < 1)
        m = 1;
    return {v.x * 10 / m, v.y * 10 / m, v.z * 10 / m};
}

} // namespace

// Abilities below 60 count as 60, and only the part above it is scaled. With an influence of 50,
// an ability of 80 gives 20 * 50 / 100 + 60 = 70. TouchDistance subtracts multiples of this, so
// better dribblers keep the ball closer.
int CPlayerState_TurnOnWithBall::DribbleFactor(const CPlayer& p) {
    const int d = p.GetAbility(StateVar::kStatDribble);
    if (d < 60)
        return 60;
    return (d - 60) * StateVar::Get(StateVar::TURN_DRIBBLE_INFLUENCE) / 100 + 60;
}

// The Trap state's technique factor, shared by the ball-control states.
float CPlayerState_TurnOnWithBall::TechniqueFactor(const CPlayer& p) {
    return TrapRebound::TechniqueFactor(p.GetAbility(StateVar::kStatTechnique));
}

// Gives the length of the touch before the percentage in SendBallReflect. x is the dribble factor
// and f the technique factor; a group of turns uses one of them or a fixed length. For 37 and 38,
// x = 60 gives 9775 - 2100 = 7675 and x = 80 gives 6975.
int CPlayerState_TurnOnWithBall::TouchDistance(int b, int x, float f) const {
    const auto by = [f](int d) { return static_cast<int>(f * static_cast<float>(d)); };
    switch (b) {
    case 35:
    case 36:
    case 41:
    case 42:
    case 77: return by(10000);
    case 37:
    case 38:
    case 222:
    case 223: return 9775 - 35 * x;
    case 39:
    case 40:
    case 224:
    case 225: {
        const int d = 22000 - 100 * x;
        // The speed compared is the one from the start of the turn, as the current speed has
        // changed since. At x = 80 a slower start shortens 14000 to 12740.
        return m_iStartSpeed < m_pPlayer->GetFastBallSpeed() ? static_cast<int>(static_cast<float>(d) * 0.91f) : d;
    }
    case 43:
    case 44:
    case 45:
    case 46: return 10500 - 50 * x;
    case 51:
    case 227: return 4000;
    case 52:
    case 226: return 15500 - 125 * x;
    case 55:
    case 56: return 4000 - 30 * x;
    case 57:
    case 58: return 3000 - 30 * x;
    case 61:
    case 62:
    case 63:
    case 64: return by(6000);
    case 65:
    case 66: return by(4000);
    case 67:
    case 68: return by(4500);
    case 69:
    case 70: return by(5500);
    case 200:
    case 201:
    case 202:
    case 203: return 3000;
    case 204:
    case 205: return 5000;
    case 209:
    case 210: return 4000;
    case 53:
    case 54:
    case 2:
    case 3:
    case 59:
    case 60: return 6000;
    default: return m_bFeintTouch ? 4500 : 6000;
    }
}

// A player with an input is steered by the fine angle m_iTargetDegree, others by one of the 16
// sectors in m_iDir. Start keeps the two in step, so either can be read.
M3DXVector3 CPlayerState_TurnOnWithBall::Steer(int len) const {
    if (m_pPlayer->GetInput())
        return CVectorHelper::Vec3FromDegreeAndLen(len, m_iTargetDegree);
    return CVectorHelper::Vec3FromDirAndLen(len, m_iDir);
}

int CPlayerState_TurnOnWithBall::GetCurrentDegree() const {
    const int start = CVectorHelper::DegreeFromDir(m_iStartDir & 15);
    const int target = m_pPlayer && m_pPlayer->GetInput() ? m_iTargetDegree : CVectorHelper::DegreeFromDir(m_iDir);
    const int end = m_iEndFrame != 0 ? m_iEndFrame : 1;
    return (start + (target - start) / end * m_iCurFrame) & 0xFFFF;
}

int CPlayerState_TurnOnWithBall::GetCurrentDir() const { return CVectorHelper::DirFromDegree(GetCurrentDegree()); }

void CPlayerState_TurnOnWithBall::Start(void* param) {
    m_bTouched = 0;
    m_bFeintTouch = 0;
    CPlayerState::Start(param);
    CPlayer& p = *m_pPlayer;
    const _State_Param_TurnOnWithBall* r = Orders::StateParam<PS_TURN_ON_WITH_BALL>(param);
    ELEVEN_ASSERT(r, "a turn with the ball starts with its record");
    if (!r) {
        SetComplete(true);
        return;
    }
    p.m_bTurnFinished = 0;
    m_iBehavior = r->iBehavior;
    m_iDir = r->iDir & 15;
    m_iTurnSteps = r->iTurnSteps;
    m_iAngleOffset = r->iAngleOffset;
    m_vContact = r->vContact;
    m_iLowHeight = r->iLowHeight;
    m_iHighHeight = r->iHighHeight;
    m_key = r->KeyFrame;
    m_bFake = r->bFake;
    m_iNextState = r->iResumeState;
    const int b = m_iBehavior;

    const CInput* input = p.GetInput();
    // A pad angle replaces the direction in the record; a negative one means that the pad gives
    // none, and the record's sector stands.
    if (input && input->m_iDegree >= 0) {
        m_iTargetDegree = input->m_iDegree;
        m_iDir = CVectorHelper::DirFromDegree(m_iTargetDegree);
    } else {
        m_iTargetDegree = CVectorHelper::DegreeFromDir(m_iDir);
    }
    m_iStartSpeed = static_cast<int>(p.m_fSpeed);
    const bool holder = p.GetBallOwner() == &p;
    // Carrying on is the default for a player who does not hold the ball yet, and sprint forces it
    // below for a holder too. End reads the flag to decide between a second clip and the side
    // dribble.
    m_bCarryOn = holder ? 0 : 1;
    if (b == 200 || b == 201)
        m_vContact = M3DXVector3(0, 0, 0);
    m_vContact.y = 0;
    // For these clips the holder's target is rebuilt from his own heading, two sectors or 8192
    // units to one side, over whatever the pad asked. With m_nDir 1 and no turn steps, behaviour
    // 39 gives -1, which the mask wraps to 15.
    if (holder && CVectorHelper::DirDiffAbsIn(5, m_iDir, p.m_nDir & 15)) {
        if (b == 39 || b == 225) {
            m_iDir = (p.m_nDir + m_iTurnSteps - 2) & 15;
            m_iTargetDegree = (m_iAngleOffset + p.m_nFacing - 8192) & 0xFFFF;
        } else if (b == 40 || b == 224) {
            m_iDir = (p.m_nDir + m_iTurnSteps + 2) & 15;
            m_iTargetDegree = (m_iAngleOffset + p.m_nFacing + 8192) & 0xFFFF;
        }
    }
    if (input && input->IsKeyHold(CInput::kKeySprint))
        m_bCarryOn = 1;
    // Starts the count of steady ticks that Update raises to 2 before it sets m_bCarryOn. Clips 44
    // and 45 begin at 1 and so need a single tick. It has to follow the sprint test, which may
    // already have set the flag.
    m_nSteadyHold = (m_key.behavior == 44 || m_key.behavior == 45) && !m_bCarryOn ? 1 : 0;

    m_iStartHeading = p.m_nFacing;
    const int action = m_key.action;
    const int frames = m_pAnimManager ? m_pAnimManager->GetActionFrameCount(action) : 0;
    const auto real = [&](int f) { return p.GetAnimRealFrame(action, f); };
    m_iTurnAngle = m_iTurnSteps * 4096;
    if (b == 71) {
        m_vApproach = m_key.keyFrame < 1 ? M3DXVector3(0, 0, 0) : PerFrame(m_vContact, real(m_key.keyFrame), 0);
        m_iEndFrame = frames - 1 - m_key.startFrame;
        m_iTurnAngle = 0;
    } else if (m_key.keyFrame < 1 && b != 207) {
        // With no frames before the contact there is nothing to spread the way over, so the whole
        // offset becomes one step and the turn ends at frame 1.
        m_vApproach = m_vContact;
        m_iEndFrame = 1;
        // The ball itself is moved at once by the record's ball offset.
        if (m_pBall) {
            const M3DXVector3 step = CVectorHelper::Vec3FromCoordinateAndLen(m_key.side, m_vContact.x, m_vContact.z);
            M3DXVector3 at = m_pBall->GetPosition();
            at.x += step.x;
            at.z += step.z;
            m_pBall->SetPosition(at);
        }
    } else {
        // The contact offset is divided by the real frames available, which yields a speed that
        // brings him there in time. An x of 1300 over 6 real frames with the extra half gives
        // 13000 / 65 = 200. Clips with neither an extra frame nor a rule of their own stand still
        // until the contact.
        if (b == 207 || m_key.behavior == 206)
            m_vApproach = PerFrame(m_vContact, real(m_key.extraFrame + 1), 5);
        else if (m_key.extraFrame != 0)
            m_vApproach = PerFrame(m_vContact, real(m_key.extraFrame), 0);
        else if (IsTurn90(b) || b == 65 || b == 66)
            m_vApproach = PerFrame(m_vContact, real(m_key.keyFrame), 0);
        else
            m_vApproach = M3DXVector3(0, 0, 0);
        // The 90-degree turns stop at the key frame's own end because End follows them with a
        // second clip.
        m_iEndFrame = IsTurn90(b) ? m_key.endFrame : frames - 1 - m_key.startFrame;
    }
    m_iCurFrame = m_key.startFrame;
    m_iStartDir = p.m_nDir & 15;
    m_iElapsed = m_key.startFrame * 50;

    int len = m_vApproach.Length();
    // Too long an approach is shortened to the fast speed with its direction kept, so he may not
    // cover the full offset by the contact.
    if (len >= p.GetFastSpeed() && len > 0) {
        m_vApproach = CVectorHelper::Vec3FromCoordinateAndLen(p.GetFastSpeed(), m_vApproach.x, m_vApproach.z);
        len = p.GetFastSpeed();
    }
    p.m_nSpeed = len;
    p.m_vVelocity = m_vApproach;

    bool played = false;
    // Behaviour 206 is shown as a plain run, 3 above run speed and otherwise 2, when he and the
    // ball move within 1820 units, about 10 degrees, of each other and the ball's next position
    // stays near his. m_iBehavior remains 206, so the touch does not change, but Update's checks
    // on the playing clip see a run.
    if (b == 206 && m_pBall) {
        const M3DXVector3& bv = m_pBall->m_vSpeed;
        const int a = CVectorHelper::DegreeDiff(
            CVectorHelper::DegreeFromCoordinate(p.m_vVelocity.x, p.m_vVelocity.z),
            CVectorHelper::DegreeFromCoordinate(bv.x, bv.z));
        M3DXVector3 ahead;
        m_pBall->GetFutureFramePos(1, &ahead);
        const M3DXVector3 d(ahead.x - (p.m_vPos.x + p.m_vVelocity.x), ahead.y - (p.m_vPos.y + p.m_vVelocity.y),
                            ahead.z - (p.m_vPos.z + p.m_vVelocity.z));
        if ((a < 0 ? -a : a) < 1820 && d.Length() <= p.m_nDistToBall + 1199) {
            p.SetBehavior(p.m_nSpeed > p.GetRunSpeed() ? 3 : 2, 1);
            played = true;
        }
    }
    if (!played)
        p.SetBehavior(b, 1);
    m_iElapsed += p.GetTickTimeOffset(true);
    m_bComputer = input ? 0 : 1;
    p.ClearPowerGuage();
    FillHumanTurnRecord();
}

// The human-turn record of the share status, read by the tackle prediction and the Press command. The
// record's track holds 21 slots: the ball's next 20 path samples, then its velocity.
void CPlayerState_TurnOnWithBall::FillHumanTurnRecord() {
    CPlayer& p = *m_pPlayer;
    TeamShareStatus* status = p.m_pShareStatus;
    const CTeam* team = p.GetTeam();
    if (!status || !team || !m_pBall)
        return;
    bool humans = false;
    for (const CPlayer& q : team->m_players)
        humans = humans || q.GetInput() != nullptr;
    // The record matters only for a side with at least one person on it, and a turn of no sectors
    // leaves the earlier record as it was.
    if (!humans)
        return;
    const int steps = CVectorHelper::DirDiff(m_iDir, p.m_nDir & 15);
    if (steps == 0)
        return;
    static_assert(std::size(TeamShareStatus{}.delayedTrack) == 21, "20 path samples and the velocity");
    // The timer restarts only when no delay is recorded yet. The test must come before the next
    // assignment, which makes the state nonzero.
    if (status->dirDelayState == 0)
        status->dirDelayTimer = 0.0f;
    status->dirDelayState = p.m_fSpeed > static_cast<float>(p.GetRunSpeed()) ? 2 : 1;
    status->extraDirDelay = steps < 0 ? -steps : steps;
    constexpr int kSamples = static_cast<int>(std::size(TeamShareStatus{}.delayedTrack)) - 1;
    for (int i = 0; i < kSamples; ++i)
        m_pBall->GetFutureFramePos(i, &status->delayedTrack[i]);
    status->delayedTrack[kSamples] = m_pBall->m_vSpeed;
}

// Sends the ball along the target, measured from the player or, with m_bBallBase set, from the
// ball. A percent of 90 turns 6000 into 5400, while 0 or less leaves the distance alone. A
// captured ball is not sent, and m_bTouched then stays unset. A distance of 0 aims at the ball's
// own position.
void CPlayerState_TurnOnWithBall::SendBallReflect(int distance, int percent, int friction, int last) {
    if (!m_pBall || m_pBall->GetCapture())
        return;
    if (percent > 0)
        distance = distance * percent / 100;
    M3DXVector3 target = m_pBall->GetPosition();
    if (distance != 0) {
        const M3DXVector3& base = m_bBallBase ? m_pBall->GetPosition() : m_pPlayer->m_vPos;
        const M3DXVector3 step = Steer(distance);
        target = M3DXVector3(base.x + step.x, 0, base.z + step.z);
    }
    m_pBall->SetBallOutTo(FBS_REFLECT, target.x, target.z, 0, 0, 0, 0, friction, last);
    m_bTouched = 1;
}

void CPlayerState_TurnOnWithBall::SendBallReflect_ForOverHead(int distance, int height) {
    if (!m_pBall || m_pBall->GetCapture())
        return;
    const M3DXVector3& b = m_pBall->GetPosition();
    const M3DXVector3 step = Steer(distance);
    m_pBall->SetBallOutTo(FBS_REFLECT_OVERHEAD, b.x + step.x, b.z + step.z, 0, 0, height, 0, -1, -1);
    m_bTouched = 1;
}

// Only the direction is worked out here; the length is m_nSpeed, so callers set that speed first.
void CPlayerState_TurnOnWithBall::UpdatePlayerChaseBallSpeedAfterKick() {
    CPlayer& p = *m_pPlayer;
    if (!m_pBall)
        return;
    const M3DXVector3& b = m_pBall->GetPosition();
    p.m_vVelocity = CVectorHelper::Vec3FromCoordinateAndLen(p.m_nSpeed, b.x - p.m_vPos.x, b.z - p.m_vPos.z);
}

// Differs from the chase above for a ball in FBS_REST, where he heads for its start position
// instead of its current one.
void CPlayerState_TurnOnWithBall::FollowBall() {
    CPlayer& p = *m_pPlayer;
    if (!m_pBall)
        return;
    M3DXVector3 at = m_pBall->GetPosition();
    if (m_pBall->GetBallState() == FBS_REST)
        m_pBall->GetBallStartPosition(&at);
    p.m_vVelocity = CVectorHelper::Vec3FromCoordinateAndLen(p.m_nSpeed, at.x - p.m_vPos.x, at.z - p.m_vPos.z);
}

void CPlayerState_TurnOnWithBall::Touch() {
    CPlayer& p = *m_pPlayer;
    const int b = m_iBehavior;
    const int x = DribbleFactor(p);
    const float f = TechniqueFactor(p);
    const int d = TouchDistance(b, x, f);
    const auto reflect = [&](int percentVar, int frictionVar, int last) {
        SendBallReflect(d, StateVar::Get(percentVar), StateVar::Get(frictionVar), last);
    };
    // m_bBallBase is raised for this one call and cleared straight after, so that other touches
    // are measured from the player again.
    const auto based = [&](int percentVar, int frictionVar) {
        m_bBallBase = 1;
        reflect(percentVar, frictionVar, -1);
        m_bBallBase = 0;
    };
    switch (b) {
    case 35:
        reflect(StateVar::HIGH_RUN, StateVar::HIGH_RUN_FRIC, 20);
        break;
    case 36:
        reflect(StateVar::JUMP_RUN, StateVar::JUMP_RUN_FRIC, 20);
        break;
    case 37:
    case 38:
    case 222:
    case 223:
        based(StateVar::TURN45_BALL, StateVar::TURN45_FRIC);
        break;
    case 39:
    case 40:
    case 224:
    case 225:
        based(StateVar::TURN45_FAST_BALL, StateVar::TURN45_FAST_FRIC);
        p.SetAfterFastDribbled();
        break;
    case 41:
    case 42:
    case 77:
        reflect(StateVar::HEAD_RUN, StateVar::HEAD_RUN_FRIC, 20);
        break;
    case 43:
    case 44:
    case 45:
    case 46: {
        const int s = p.GetAbility(StateVar::kStatSpeed);
        // Speed picks one of four percentages: up to 65, 75 and 85, and above. An ability of 80
        // gives band 2. The sum below needs the four TURN90_BALL_INF values to stay consecutive
        // and in this order.
        const int band = s <= 65 ? 0 : (s <= 75 ? 1 : (s <= 85 ? 2 : 3));
        based(StateVar::TURN90_BALL_INF_65 + band, StateVar::TURN90_FRIC);
        UpdatePlayerChaseBallSpeedAfterKick();
        break;
    }
    case 47:
    case 48:
    case 228:
    case 229: break;
    case 51:
    case 227:
    case 52:
    case 226:
        based(StateVar::TURN90_FAST_BALL, StateVar::TURN90_FAST_FRIC);
        p.m_nSpeed = p.GetRunSpeed();
        UpdatePlayerChaseBallSpeedAfterKick();
        p.SetAfterFastDribbled();
        break;
    case 53:
    case 54: SendBallReflect_ForOverHead(6000, 7200); break;
    case 55:
    case 56:
        reflect(StateVar::TURN180_BALL, StateVar::TURN180_FRIC, -1);
        break;
    case 57:
    case 58:
        reflect(StateVar::TURN180_FAST_BALL, StateVar::TURN180_FAST_FRIC, -1);
        break;
    case 59:
    case 60:
        reflect(StateVar::TURN180_BALL, StateVar::TURN180_FRIC, -1);
        break;
    case 61:
    case 62:
        reflect(StateVar::CTL90, StateVar::CTL90_FRIC, -1);
        break;
    case 63:
    case 64:
        reflect(StateVar::CTL90_LOW, StateVar::CTL90_LOW_FRIC, 20);
        break;
    case 65:
    case 66:
        reflect(StateVar::CTL180, StateVar::CTL180_FRIC, -1);
        break;
    case 67:
    case 68:
        reflect(StateVar::CTL90_HIGH, StateVar::CTL90_HIGH_FRIC, 20);
        break;
    case 69:
    case 70:
        reflect(StateVar::CTL180_HIGH, StateVar::CTL180_HIGH_FRIC, 20);
        break;
    case 71:
    case 72:
    case 74:
    case 75:
    case 207:
    case 73:
    case 208: {
        // These touches are played by the run state's own dribble, so m_bTouched has to be set
        // here, which SendBallReflect otherwise does. Without an input, -1 is passed in place of a
        // fine angle.
        auto* run = static_cast<CPlayerState_RunToWithBall*>(p.GetPlayerState(PS_RUN_TO_WITH_BALL));
        const int kind = b == 73 || b == 208 ? 1 : 0;
        run->SendBallDribble(m_iDir, static_cast<signed char>(kind), 0, p.GetInput() ? m_iTargetDegree : -1);
        m_bTouched = 1;
        break;
    }
    case 200:
    case 201:
    case 202:
    case 203:
        reflect(StateVar::TURN45_BALL, StateVar::TURN45_FRIC, -1);
        break;
    case 209:
    case 210:
        based(StateVar::TURN135_BALL, StateVar::TURN135_FRIC);
        break;
    // The negative percent skips the scaling, so the ball goes the full distance from the table.
    default: SendBallReflect(d, -1, -1, -1); break;
    }
}

void CPlayerState_TurnOnWithBall::MoveAfterTouch() {
    CPlayer& p = *m_pPlayer;
    const int b = m_iBehavior;
    const int run = p.GetRunSpeed();
    const int walk = p.GetWalkSpeed();
    // Update calls this from half a tick before the contact: with keyFrame 10 and a tick of 20 ms
    // that is 490 ms, when the frame is at most 9. The cases that test the flag keep the approach
    // velocity for such a tick.
    const bool beforeContact = m_iCurFrame < m_key.keyFrame;
    switch (b) {
    case 2:
        p.m_nSpeed = run;
        p.m_vVelocity = Steer(run);
        break;
    case 3:
        p.m_nSpeed = p.GetFastSpeed();
        p.m_vVelocity = Steer(run);
        break;
    case 37:
    case 38:
    case 222:
    case 223:
        p.m_nSpeed = run;
        UpdatePlayerChaseBallSpeedAfterKick();
        break;
    case 39:
    case 40:
    case 224:
    case 225:
        p.m_nSpeed = p.GetFastSpeed();
        UpdatePlayerChaseBallSpeedAfterKick();
        break;
    case 41:
    case 42:
    case 202:
    case 203:
        p.m_nSpeed = run;
        p.m_vVelocity = Steer(run);
        break;
    case 43:
    case 44:
    case 45:
    case 46:
        if (beforeContact) {
            p.m_vVelocity = m_vApproach;
        } else {
            p.m_nSpeed = run;
            p.m_vVelocity = Steer(run);
        }
        break;
    case 49:
    case 50:
    case 59:
    case 60:
    case 67:
    case 68:
    case 69:
    case 70:
    case 53:
    case 54:
    case 61:
    case 62:
    case 63:
    case 64:
        p.m_nSpeed = 0;
        p.m_vVelocity = M3DXVector3(0, 0, 0);
        break;
    case 55:
    case 56:
        p.m_nSpeed = run / 3;
        // He drifts on along the direction he had at the start, at a third of run speed, not
        // towards the new target.
        p.m_vVelocity = CVectorHelper::Vec3FromDirAndLen(p.m_nSpeed, m_iStartDir);
        break;
    case 57:
    case 58:
        p.m_nSpeed = walk / 3;
        p.m_vVelocity = CVectorHelper::Vec3FromDirAndLen(p.m_nSpeed, m_iStartDir);
        break;
    case 65:
    case 66:
        if (!beforeContact) {
            p.m_nSpeed = run / 4;
            FollowBall();
        }
        break;
    case 71:
    case 74:
    case 75:
    case 77: p.m_vVelocity = Steer(p.m_nSpeed); break;
    case 72:
    case 207:
        p.m_nSpeed = run;
        if (p.GetInput())
            UpdatePlayerChaseBallSpeedAfterKick();
        else
            p.m_vVelocity = CVectorHelper::Vec3FromDirAndLen(run, m_iDir);
        break;
    case 73:
    case 208: p.m_vVelocity = Steer(run); break;
    case 200:
    case 201:
        p.m_nSpeed = walk;
        p.m_vVelocity = Steer(walk);
        break;
    case 204:
    case 205:
        p.m_nSpeed = run * 2 / 3;
        p.m_vVelocity = Steer(p.m_nSpeed);
        break;
    case 209:
    case 210:
        if (m_iDir - (p.m_nDir & 15) < 7) {
            p.m_nSpeed = walk / 2;
            UpdatePlayerChaseBallSpeedAfterKick();
        } else {
            p.m_nSpeed = 0;
            p.m_vVelocity = M3DXVector3(0, 0, 0);
        }
        break;
    default:
        p.m_nSpeed = walk;
        p.m_vVelocity = Steer(walk);
        break;
    }
}

void CPlayerState_TurnOnWithBall::Update() {
    CPlayer& p = *m_pPlayer;
    const int tick = p.GetTickTimeOffset(false);
    const int contactTime = m_key.keyFrame * 50;
    const CPlayer* owner = p.GetBallOwner();

    // 1. Steering during a run.
    const int cur = p.GetBehavior();
    // While he runs and the ball is free or his own, another action may take over, and a true
    // answer ends the tick here.
    if ((cur == 2 || cur == 3 || cur == 72 || cur == 73) && (!owner || owner == &p)) {
        if (p.HasCoachPresetAction()) {
            if (p.CheckCoachPresetAction())
                return;
        } else if (p.CheckForInputAction()) {
            return;
        }
        // A ball met during the run is pushed on at once. SendBallReflect then sets m_bTouched,
        // which keeps step 2 from touching it again.
        if (p.CheckCanCollideBall(0, m_iDir, 0, kTurnOnWithBallBallHigh, 0, -1, -1)) {
            p.SetSpecialDribble(0, p.GetSpecialDribbleCooldown());
            SendBallReflect(6000, 100, 100, -1);
        }
    }

    // 2. The touch.
    if (!m_bTouched && p.IsCanEnterKeyFrame(m_iElapsed, contactTime, tick)) {
        // When the ball already names him as its expected toucher, neither the collision check nor
        // the command is asked.
        const bool reserved = m_pBall && m_pBall->m_pExpectedToucher == &p;
        const bool contact =
            reserved || (p.CheckCanCollideBall(m_key.reach, (m_key.direction + p.m_nDir) & 15, m_iLowHeight,
                                               m_iHighHeight, 150, m_key.keyFrame, m_iElapsed) &&
                         p.GetCommandId() != PC_LOSE_BALL_INERTIA);
        if (!contact) {
            // A missed ball ends the state only when a run is playing; the other clips go on
            // without a touch.
            if (p.GetBehavior() == 2 || p.GetBehavior() == 3) {
                SetComplete(true);
                p.SwitchToDefaultCommand();
                return;
            }
        } else {
            // The feint flag has to be copied before Touch, since TouchDistance shortens its
            // default from 6000 to 4500 by it. Clearing m_bFake and the approach stops him for the
            // feint.
            m_bFeintTouch = m_bFake;
            if (m_bFake) {
                m_bFake = 0;
                p.m_vVelocity = M3DXVector3(0, 0, 0);
                p.m_nSpeed = 0;
                m_vApproach = M3DXVector3(0, 0, 0);
            }
            // The owner is read again because step 1 may have changed who holds the ball.
            owner = p.GetBallOwner();
            bool go = true;
            if (owner && owner != &p)
                go = owner->GetTeam() != p.GetTeam() && m_pBall &&
                     CVectorHelper::CalculateShadowPointSideInfo(owner->m_vPos, m_pBall->GetPosition(), p.m_vPos) >= 0;
            if (go) {
                p.TakeBall(true);
                const int bs = m_pBall ? m_pBall->GetBallState() : 0;
                const int b = m_iBehavior;
                if ((bs == 4 || bs == 5 || bs == 7) && (b == 35 || TurnOnWithBallIn(b, 67, 70)))
                    if (IMatchSound* sound = p.GetSound())
                        sound->PlayStream(kWhatControl);
                Touch();
            }
        }
    }

    // 3. Movement.
    const int now = p.GetBehavior();
    // Counts the ticks on which the pad stays within a sector of the target. Two are enough to
    // carry on, which rules out the side dribble in End. The count stops at 127.
    if (IsTurn90(now) && p.GetInput()) {
        const int held = p.GetHoldDirection();
        if (held >= 0 && CVectorHelper::DirDiffAbsIn(1, held, m_iDir) && m_nSteadyHold < 127)
            ++m_nSteadyHold;
        if (m_nSteadyHold >= 2)
            m_bCarryOn = 1;
    }
    if (IsFollowOn(now)) {
        p.m_nSpeed = p.GetWalkSpeed();
        UpdatePlayerChaseBallSpeedAfterKick();
        if (!m_bCarryOn) {
            // End sets m_iEndFrame to the clip's frames less one, so this divides the reach by the
            // frame count: 600 over 12 frames adds 50 to the chase, along the direction before the
            // turn.
            const M3DXVector3 push = CVectorHelper::Vec3FromDirAndLen(m_key.reach / (m_iEndFrame + 1), m_iStartDir);
            p.m_vVelocity.x += push.x;
            p.m_vVelocity.z += push.z;
        }
    } else if (tick + 2 * m_iElapsed >= 100 * m_key.keyFrame) {
        MoveAfterTouch();
    }

    // 4. Time.
    m_iElapsed += p.GetTickTimeOffset(true);
    // The heading is worked out from the start each time, so rounding does not build up. For a
    // turn of 16384 with the contact at 400 ms, 100 ms gives 4096, one sector. Requiring a
    // keyFrame above 0 also keeps contactTime from being a zero divisor.
    if (tick + 2 * m_iElapsed < 100 * m_key.keyFrame && m_key.keyFrame > 0) {
        const int heading =
            (m_iStartHeading + static_cast<int>(static_cast<int64_t>(m_iElapsed) * m_iTurnAngle / contactTime)) &
            0xFFFF;
        p.m_nFacing = static_cast<uint16_t>(heading);
        p.m_nDir = static_cast<int16_t>(CVectorHelper::DirFromDegree(heading));
    }
    m_iCurFrame = m_iElapsed / 50;
    if (p.IsCanEnterKeyFrame(m_iElapsed, m_iEndFrame * 50, tick))
        m_iCurFrame = m_iEndFrame;
    if (m_iCurFrame < m_iEndFrame)
        return;
    End();
}

// Step 5: the follow-on of the 90-degree turns, the hand-over to the side dribble, or the end.
bool CPlayerState_TurnOnWithBall::End() {
    CPlayer& p = *m_pPlayer;
    const int now = p.GetBehavior();
    const auto clipFrames = [&](int b) {
        return m_pAnimManager ? m_pAnimManager->GetActionFrameCount(GetPlayerActionFromBehavior(b)) : 0;
    };
    // The playing clip decides here, not m_iBehavior. After the switch it is 47 or 228, so the
    // next call passes both blocks and finishes the turn. False tells that the state goes on.
    if (now == 43 || now == 46) {
        const int next = now == 43 ? 47 : 228;
        p.SetBehavior(next, 1);
        m_iEndFrame = clipFrames(next) - 1;
        p.m_nSpeed = p.GetWalkSpeed();
        p.m_vVelocity = CVectorHelper::Vec3FromDegreeAndLen(p.GetWalkSpeed(), m_iTargetDegree);
        return false;
    }
    if (now == 44 || now == 45) {
        // A person who has not asked to carry on goes into the side dribble if the target is
        // within four sectors. The test of the previous state keeps a side dribble from leading
        // through this turn into another one.
        if (p.GetInput() && !m_bCarryOn && CVectorHelper::DirDiffAbsIn(4, p.m_nDir & 15, m_iDir) &&
            p.GetPrevStateId() != PS_DRIBBLE_SIDE) {
            SetComplete(true);
            p.m_nDir = static_cast<int16_t>(m_iStartDir);
            _State_Param_DribbleSide side{};
            side.bLeft = now == 45 ? 1 : 0;
            Orders::SetState<PS_DRIBBLE_SIDE>(p, side);
            return true;
        }
        const int next = now == 44 ? 48 : 229;
        p.SetBehavior(next, 1);
        m_iEndFrame = clipFrames(next) - 1;
        p.m_nSpeed = p.GetWalkSpeed();
        p.m_vVelocity = Steer(p.GetWalkSpeed());
        return false;
    }
    const int b = m_iBehavior;
    p.FinishTurnRecord();
    // After these two turns he faces where the ball is heading, not the target he was given.
    if ((b == 65 || b == 66) && m_pBall) {
        M3DXVector3 dest;
        int frame = 0;
        m_pBall->GetBallCurrentDest(&dest, &frame);
        const int a = CVectorHelper::DegreeFromCoordinate(dest.x - p.m_vPos.x, dest.z - p.m_vPos.z);
        p.m_nFacing = static_cast<uint16_t>(a);
        p.m_nDir = static_cast<int16_t>(CVectorHelper::DirFromDegree(a));
    } else {
        p.m_nFacing = static_cast<uint16_t>(m_iTargetDegree & 0xFFFF);
        p.m_nDir = static_cast<int16_t>(CVectorHelper::DirFromDegree(m_iTargetDegree));
    }
    int speed = m_iStartSpeed;
    if (b == 57 || b == 58)
        speed = p.GetFastSpeed();
    else if (b == 71)
        speed = p.GetWalkSpeed();
    else if (b == 47 || b == 48 || b == 51 || b == 52 || b == 55 || b == 56 || b == 59 || b == 60 || b == 65 ||
             b == 66 || b == 75 || b == 204 || b == 205 || TurnOnWithBallIn(b, 226, 229))
        speed = p.GetRunSpeed();
    p.m_nSpeed = speed;
    // The velocity is limited to run speed while m_nSpeed keeps the higher value: with run 300 and
    // fast 400, behaviour 57 leaves m_nSpeed at 400 and a vector of 300.
    const int len = speed < p.GetRunSpeed() ? speed : p.GetRunSpeed();
    p.m_vVelocity = CVectorHelper::Vec3FromDirAndLen(len, p.m_nDir & 15);
    SetComplete(true);
    if (m_iNextState)
        p.ResumeState(m_iNextState);
    else
        p.SetState(PS_WAIT, nullptr);
    return true;
}
