// The human's requests carried out: the gauge's decided kicks (short, long and through passes, crosses,
// shots) with their fall-backs when no reception fits, the skill moves the dribble keys ask for, the one-two.
#include "match/Player.h"

#include "match/Ball.h"
#include "match/BallContact.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

namespace {
// While this tuning variable reads 0, DoInputAction_Shoot reshapes the gauge's power by distance
// and angle. The fallback passed there is 1, so an uninitialised VarsManager leaves the power as
// the gauge gave it.
constexpr int kVarShootActive = 147;
constexpr int kLowBall = 2000;
// Checked in the kActionStepOver case of CheckSpecialDribbleInput; the kActionDragBack case tests
// the contact itself instead of a distance.
constexpr int kDragBackReach = 2217;
constexpr int kSpinReach = 2399;
constexpr int kGoalX = 135168;
// The run of a one-two is held between these two lengths, 10 m and 15 m at 2560 units to the
// metre.
constexpr int kOneTwoMin = 25600;
constexpr int kOneTwoMax = 38400;

// The fallback stands in until VarsManager is initialised, so callers need no check of their own.
int TuningVar(int id, int fallback) { return VarsManager::isInited() ? VarsManager::currentValue(id) : fallback; }

// The request kinds a fall-back distinguishes.
enum FallbackVariant { kFallShort, kFallShoot, kFallLong, kFallThrough, kFallLongThrough };
} // namespace

// A taker with no team-mate on the pitch (the one-footballer practice) has no partner to play the
// kick-off to: he plays it on his own, the short pass's length without a receiver, the way the pad
// points, else the way he last pointed it, else straight at the goal he attacks. Without it his
// kick-off could never be taken.
static bool KickOffAlone(CPlayer& p) {
    const CInput* in = p.GetInput();
    int dir = in ? in->GetHoldDirection() : -1;
    // A negative direction means none given, so each source is asked only after the one before it
    // came up empty.
    if (dir < 0 && in)
        dir = in->GetDirectionCache();
    if (dir < 0)
        dir = p.ForwardDir();
    M3DXVector3 at = p.m_vPos;
    CPlayer* nobody = nullptr;
    p.SelectPassPoint_ShortPass(dir & 15, CPlayer::kPassShort, 100, &at, &nobody, false, nullptr);
    // A receiver found here means he is not alone after all, and this solo kick-off is refused.
    if (nobody)
        return false;
    _PlayerGetBallParam g{};
    if (p.m_pContact ? !p.m_pContact->FindKickAction(p, 2, at, &g) : !p.FindKickAction(2, 100, at, 0, &g, false))
        return false;
    // The running state is ended only once a kick clip has been found; a failed search above
    // leaves him exactly as he was.
    if (CPlayerState* state = p.GetCurrentState())
        state->SetComplete(true);
    p.ShortPass(&g, &at, nullptr, 0);
    return true;
}

// Carries out a finished gauge request. The return value is the request's kind, or 0 for nothing
// to do, while *started tells whether an action really began. A non-zero return with *started at 0
// therefore means either that the kick could not be played or that the gauge is still charging.
int CPlayer::CheckForInputAction(signed char* started) {
    *started = 0;
    if (!m_pInput)
        return 0;
    const int ms = MatchState();
    const int placement = GetPlacementState();
    if (ms == MS_KICKOFF && placement == 11)
        return 0;
    const CFootBall* ball = GetBall();
    // While another player captures the ball, the method leaves before the gauge is asked for its
    // result.
    if (ball && ball->GetCapture() && ball->GetCapture() != this)
        return 0;
    CActionPowerGuage& gauge = m_pInput->GetPowerGuage();
    _PowerGuageResult r;
    // The command is tested first, so a pressing player's gauge result is not fetched and control
    // drops to the charging check at the end.
    if (m_nCommand != PC_PRESS && gauge.GetPowerGuageResult(&r)) {
        gauge.TakeResult();
        // At a goal or kick-off, unless the placement state is 4, a short pass is the one request
        // accepted. Any other kind empties the gauge, so it cannot linger into open play.
        if ((ms == MS_GOAL || ms == MS_KICKOFF) && placement != 4) {
            if (r.kind != CActionPowerGuage::kShortPass || !m_pTeam) {
                gauge.ClearPowerGuage();
                return 0;
            }
            // The kick-off partner depends on the side's direction: offset 10 when attacking
            // towards +x, otherwise 9. If that lookup gives nobody or the taker himself,
            // KickOffAlone plays it.
            CPlayer* partner = m_pTeam->GetPlayerByOffset(AttackDirection() ? 10 : 9);
            if (partner && partner != this) {
                M3DXVector3 at = partner->m_vPos;
                *started = TestActionAvailable(2, 100, partner, &at, 0) ? 1 : 0;
            } else {
                *started = KickOffAlone(*this) ? 1 : 0;
            }
            return CActionPowerGuage::kShortPass;
        }
        switch (r.kind) {
        case CActionPowerGuage::kLongPass:
        case CActionPowerGuage::kCross:
            return DoInputAction_LongPass(r, started);
        case CActionPowerGuage::kShortPass:
            return DoInputAction_ShortPass(r, started);
        case CActionPowerGuage::kShoot:
            // A shot flagged as a clearance is played as a long pass. The kind is changed on a
            // copy because DoInputAction_LongPass returns the kind it was handed.
            if (r.clearance != 0) {
                _PowerGuageResult asLong = r;
                asLong.kind = CActionPowerGuage::kLongPass;
                return DoInputAction_LongPass(asLong, started);
            }
            return DoInputAction_Shoot(r, started);
        case CActionPowerGuage::kQuickLongPass:
            return DoInputAction_LongThroughPass(r, started);
        case CActionPowerGuage::kThroughPass:
            return DoInputAction_ThroughPass(r, started);
        default:
            return 0;
        }
    }
    // No result was handled: a gauge still filling reports its kind so the caller can tell that a
    // kick is being prepared.
    return gauge.IsCharging() ? gauge.Result().kind : 0;
}

// A kick request no reception fits, while a lofted ball he goes for is still in the air: the feint
// reception among the contacts the choice tried plays the kick. Ends the feint permission and the
// recording the request began (BeginFakeRecord).
static bool FakeKick(CPlayer& p, int type, int power, CPlayer* receiver, M3DXVector3* point) {
    _PlayerGetBallParam g{};
    // The permission test comes first, and g is filled by the second call, so PlayKickWith runs
    // only with a contact that was found.
    const bool kicked = p.IsDirectFakeAtCrossLongPass() && p.IsFakeActionAvailable(&g);
    if (kicked)
        p.PlayKickWith(type, power, receiver, point, g);
    p.m_bFakeAllowed = 0;
    p.m_bRecordContactCandidates = 0;
    return kicked;
}

// While the get-ball command allows a feint, the request's reception choice records its candidates.
static void BeginFakeRecord(CPlayer& p) { p.m_bRecordContactCandidates = p.m_bFakeAllowed; }

// Needed besides FakeKick, which is not reached when the ordinary reception succeeds. Without it
// the feint permission would outlive the request it was given for.
static void EndFakeRecord(CPlayer& p) {
    p.m_bFakeAllowed = 0;
    p.m_bRecordContactCandidates = 0;
}

// The return pass of a one-two wall asked for without a direction: back to the passer's run point.
static bool OneTwoReturn(CPlayer& p, M3DXVector3* point, CPlayer** receiver) {
    TeamShareStatus* s = p.m_pShareStatus;
    if (!s || !p.IsOneTwoPassWall())
        return false;
    // The low bit of the team id picks the side's entry, the same index SetOneTwoPass writes with.
    const int side = p.GetTeamID() & 1;
    *receiver = s->oneTwoPasser[side];
    *point = s->oneTwoReturn[side];
    // With no passer stored this fails although both outputs have been overwritten; the short,
    // long and through passes then call SelectPassPoint on the same variables.
    return *receiver != nullptr;
}

// Gives a request that found no kick something useful to do, in fixed order: run onto a low ball
// he owns, go after a ball nobody owns, or push on towards the ball at a new speed. True means one
// of these was applied; false means the request comes to nothing.
bool CPlayer::InputActionFallback(int variant) {
    const CFootBall* ball = GetBall();
    if (!ball)
        return false;
    const M3DXVector3& b = ball->GetPosition();
    const bool sprint = m_pInput && m_pInput->IsKeyHold(CInput::kKeySprint);
    const bool owns = GetBallOwner() == this;
    // A long pass may fall back to this run from any state except PS_DRIBBLE_SIDE; the other kinds
    // need him standing in PS_WAIT.
    const bool lowRunState = variant == kFallLong ? m_nState != PS_DRIBBLE_SIDE : m_nState == PS_WAIT;
    if (b.y < kLowBall && owns && lowRunState) {
        if (m_pCurState)
            m_pCurState->SetComplete(true);
        _State_Param_RunTo run{};
        run.vDest = M3DXVector3(b.x, 0, b.z);
        run.iSpeed = variant == kFallLong || sprint ? 1 : 0;
        run.bPadBreaks = 1;
        Orders::SetState<PS_RUN_TO>(*this, run);
        return true;
    }
    const CDevice* device = Device();
    // With career status 1 the player is not sent after the ball on his own; the request goes on
    // to the later steps.
    const bool hero = device && device->GetCareerStatus() == 1;
    if (!GetBallOwner() && m_nCommand == PC_INPUT_HANDLE && !hero) {
        // For a through pass, while TeamPossession() is 1, only the intended receiver goes for the
        // ball, so a failed request does not pull another man towards it.
        const bool mayChase = variant != kFallThrough || TeamPossession() != 1 || IsBallReceiver();
        if (mayChase) {
            SetCommand(PC_GET_BALL, nullptr);
            return true;
        }
    }
    // Both long variants end here, which leaves the speed change below to the short pass, the shot
    // and the through pass.
    if (variant == kFallLongThrough || variant == kFallLong)
        return false;
    const int toBall = CVectorHelper::DirFromCoordinate(b.x - m_vPos.x, b.z - m_vPos.z);
    const bool burstState = m_nState == PS_RUN_ON || m_nState == PS_RUN_TO || m_nState == PS_INERTIA ||
                            m_nState == PS_RUN_TO_WITH_BALL;
    // He must already face the ball to the exact one of sixteen directions and be in a moving
    // state, because only his speed is changed, not his state.
    if ((m_nDir & 15) != toBall || !burstState)
        return false;
    int speed = m_nFastSpeed;
    // A shot asked for while coasting compares today's gap with the gap one step later. Within
    // 1000 units he stops to let the ball come into place. Otherwise, a gap of 3000 that becomes
    // 2950 gives the run speed, while one that grows to 3100 keeps the fast speed. Squares are
    // held in 64 bits because a gap of 50000 already squares to 2.5 billion.
    if (variant == kFallShoot && m_nState == PS_INERTIA) {
        const M3DXVector3 next = m_vPos + m_vVelocity;
        M3DXVector3 ahead = b;
        ball->GetFutureFramePos(1, &ahead);
        const int64_t here = CVectorHelper::GroundDist2(m_vPos, b);
        if (here < int64_t{1000} * 1000)
            speed = 0;
        else if (here >= CVectorHelper::GroundDist2(next, ahead))
            speed = m_nRunSpeed;
    }
    // The integer speed, its float copy and the velocity vector describe the same motion and must
    // change together.
    m_nSpeed = speed;
    m_fSpeed = static_cast<float>(speed);
    m_vVelocity = CVectorHelper::Vec3FromDirAndLen(speed, m_nDir & 15);
    return true;
}

int CPlayer::DoInputAction_ShortPass(const _PowerGuageResult& g, signed char* started) {
    *started = 0;
    if (MatchState() == MS_CARD)
        return CActionPowerGuage::kShortPass;
    int dir = m_pInput->GetHoldDirection();
    if (dir < 0)
        dir = m_pInput->GetDirectionCache();
    M3DXVector3 point = m_vPos;
    CPlayer* receiver = nullptr;
    // The one-two return is used only when neither the held nor the cached direction exists; any
    // direction from the pad overrides it.
    if (dir >= 0 || !OneTwoReturn(*this, &point, &receiver))
        SelectPassPoint(dir, kPassShort, 100, &point, &receiver);
    // The target was chosen with a fixed 100, whereas the kick itself uses the power the gauge
    // collected.
    const int power = static_cast<int>(CActionPowerGuage::ClampPower(g.power));
    BeginFakeRecord(*this);
    if (receiver && TestActionAvailable(2, power, receiver, &point, g.fake)) {
        // The aim is cleared only when a kick starts; the fall-back branch leaves it in place.
        m_pInput->GetPowerGuage().ResetAimDirection();
        *started = 1;
    } else if (FakeKick(*this, 2, power, receiver, &point)) {
        m_pInput->GetPowerGuage().ResetAimDirection();
        *started = 1;
    } else {
        *started = InputActionFallback(kFallShort) ? 1 : 0;
    }
    EndFakeRecord(*this);
    return CActionPowerGuage::kShortPass;
}

int CPlayer::DoInputAction_Shoot(const _PowerGuageResult& g, signed char* started) {
    *started = 0;
    const int sign = AttackDirection() ? 1 : -1;
    const int goalX = sign * kGoalX;
    const CFootBall* ball = GetBall();
    const int ballX = ball ? ball->GetPosition().x : m_vPos.x;
    int p = static_cast<int>(CActionPowerGuage::ClampPower(g.power));
    // Example: with the ball on the centre spot far is 135168, so a power of 50 becomes 80. Facing
    // more than six sixteenths of a turn away from goal halves it to 40, and failing the zone test
    // adds 10, giving 50.
    if (TuningVar(kVarShootActive, 1) == 0) {
        const int far = (goalX > ballX ? goalX - ballX : ballX - goalX);
        p += 30 * far / kGoalX;
        if (p > 100)
            p = 100;
        const int toGoal = CVectorHelper::DirFromCoordinate(goalX - m_vPos.x, -m_vPos.z);
        const int s = CVectorHelper::DirDiff(m_nDir & 15, toGoal);
        if (s > 6 || s < -6)
            p /= 2;
        // This follows the halving, so a power of 20 cut to 10 by a bad angle drops again to 3.
        if (p <= 14)
            p /= 3;
        if (!IsInForbiddenZone(0))
            p += 10 * far / kGoalX;
    }
    // The extra for distance outside the zone comes after the first cap and can pass 100 again.
    if (p > 100)
        p = 100;
    M3DXVector3 point;
    SelectShootPoint(&point);
    BeginFakeRecord(*this);
    if (TestActionAvailable(4, p, nullptr, &point, g.fake) || FakeKick(*this, 4, p, nullptr, &point))
        *started = 1;
    else
        *started = InputActionFallback(kFallShoot) ? 1 : 0;
    EndFakeRecord(*this);
    return CActionPowerGuage::kShoot;
}

int CPlayer::DoInputAction_LongPass(const _PowerGuageResult& g, signed char* started) {
    *started = 0;
    if (MatchState() == MS_CARD)
        return CActionPowerGuage::kLongPass;
    const int power = static_cast<int>(CActionPowerGuage::ClampPower(g.power));
    CActionPowerGuage& gauge = m_pInput->GetPowerGuage();
    M3DXVector3 point = m_vPos;
    CPlayer* receiver = nullptr;
    bool cross = g.kind == CActionPowerGuage::kCross;
    if (g.clearance != 0) {
        // A clearance ignores the pad and is aimed the way his side attacks, even if the request
        // was a cross.
        cross = false;
        SelectPassPoint(ForwardDir(), kPassLong, power, &point, &receiver);
    } else if (IsOneTwoPassWall()) {
        const int cached = m_pInput->GetDirectionCache();
        if (cached >= 0 || !OneTwoReturn(*this, &point, &receiver))
            SelectPassPoint(cached, kPassLong, power, &point, &receiver);
    } else if (cross) {
        SelectPassPoint_Cross(&point, &receiver);
    } else {
        // The direction captured by the gauge comes before the input's cached one.
        int dir = gauge.GetAimDirection();
        if (dir < 0)
            dir = m_pInput->GetDirectionCache();
        SelectPassPoint(dir, kPassLong, power, &point, &receiver);
    }
    // The y of the target carries the power, not a height. It is set after the selection, which is
    // handed the same point and could overwrite it.
    point.y = power;
    BeginFakeRecord(*this);
    if (TestActionAvailable(cross ? CActionPowerGuage::kCross : CActionPowerGuage::kLongPass, power, receiver, &point,
                            g.fake)) {
        gauge.ResetAimDirection();
        *started = 1;
    } else if (FakeKick(*this, CActionPowerGuage::kLongPass, power, receiver, &point)) {
        gauge.ResetAimDirection();
        *started = 1;
    } else {
        *started = InputActionFallback(kFallLong) ? 1 : 0;
    }
    EndFakeRecord(*this);
    return g.kind;
}

int CPlayer::DoInputAction_ThroughPass(const _PowerGuageResult& g, signed char* started) {
    *started = 0;
    int dir = m_pInput->GetHoldDirection();
    if (dir < 0)
        dir = m_pInput->GetDirectionCache();
    const int power = static_cast<int>(CActionPowerGuage::ClampPower(g.power));
    M3DXVector3 point = m_vPos;
    CPlayer* receiver = nullptr;
    if (dir >= 0 || !OneTwoReturn(*this, &point, &receiver))
        SelectPassPoint(dir, kPassThrough, power, &point, &receiver);
    // A through pass needs a receiver, and it is tested with no feint, so no candidates are
    // recorded here.
    if (receiver && TestActionAvailable(CActionPowerGuage::kThroughPass, power, receiver, &point, 0)) {
        m_pInput->GetPowerGuage().ResetAimDirection();
        *started = 1;
    } else {
        *started = InputActionFallback(kFallThrough) ? 1 : 0;
    }
    return CActionPowerGuage::kThroughPass;
}

int CPlayer::DoInputAction_LongThroughPass(const _PowerGuageResult& g, signed char* started) {
    *started = 0;
    if (MatchState() == MS_CARD)
        return CActionPowerGuage::kLongPass;
    const int power = static_cast<int>(CActionPowerGuage::ClampPower(g.power));
    M3DXVector3 point = m_vPos;
    CPlayer* receiver = nullptr;
    bool found = false;
    const int cached = m_pInput->GetDirectionCache();
    if (g.clearance != 0)
        found = SelectPassPoint(ForwardDir(), kPassLong, power, &point, &receiver);
    else if (IsOneTwoPassWall() && cached < 0)
        found = OneTwoReturn(*this, &point, &receiver);
    else if (IsOneTwoPassWall())
        found = SelectPassPoint(cached, kPassLong, power, &point, &receiver);
    else
        found = SelectPassPoint(cached, kPassLongThrough, power, &point, &receiver);
    bool cross = false;
    // A target found while he stands in the crossing zone is replaced by the cross's own target,
    // and the kick is then tested as a cross.
    if (found && IsMyPosInCrossingZone()) {
        SelectPassPoint_Cross(&point, &receiver);
        cross = true;
    }
    point.y = power;
    if (TestActionAvailable(cross ? CActionPowerGuage::kCross : CActionPowerGuage::kQuickLongPass, power, receiver,
                            &point, 0)) {
        m_pInput->GetPowerGuage().ResetAimDirection();
        *started = 1;
    } else {
        *started = InputActionFallback(kFallLongThrough) ? 1 : 0;
    }
    return g.kind;
}

void CPlayer::ClearSpecialDribbleInput() {
    if (m_pInput)
        m_pInput->ClearAction();
}

// Turns a pending key combination into a skill move. True is returned only when the move starts,
// and only then is the combination cleared. A false return may still have sent him running to the
// ball, with the combination kept so that a later call can try again.
bool CPlayer::CheckSpecialDribbleInput() {
    if (!m_pInput)
        return false;
    switch (m_nState) {
    case PS_WAIT:
    case PS_TRAP:
    case PS_INERTIA:
    case PS_RUN_TO_WITH_BALL:
    case PS_DRIBBLE_SIDE:
    case PS_SPECIAL_DRIBBLE:
        break;
    default:
        return false;
    }
    CInput& in = *m_pInput;
    const int code = in.m_nCombo;
    const CFootBall* ball = GetBall();
    if (code == 0 || !ball)
        return false;
    const M3DXVector3& b = ball->GetPosition();
    const int64_t d2 = CVectorHelper::GroundDist2(m_vPos, b);
    const bool confirmed = in.m_nComboFlag != 0;
    _State_Param_SpecialDribble move{};
    bool start = false;
    bool runOn = false;
    switch (code) {
    case CInput::kActionStepOver:
        start = d2 <= int64_t{kDragBackReach} * kDragBackReach;
        move.iBehavior = 140;
        // The step-over does not wait for the confirming flag; being too far from the ball is the
        // sole reason to run on.
        runOn = !start;
        break;
    case CInput::kActionFeint: {
        M3DXVector3 ahead = b;
        ball->GetFutureFramePos(3, &ahead);
        // The ball is taken three frames ahead and must lie within three ticks of his fast speed
        // plus 300. At a fast speed of 200 the reach is 900, compared as 810000 with the squared
        // distance.
        const int64_t reach = 3 * static_cast<int64_t>(m_nFastSpeed) + 300;
        start = confirmed && CVectorHelper::GroundDist2(m_vPos, ahead) <= reach * reach;
        move.iBehavior = in.m_iComboTurn == 2 ? 141 : 142;
        move.bSide = in.m_iComboTurn == 2 ? 1 : 0;
        runOn = !start;
        break;
    }
    case CInput::kActionDragBack: {
        _PlayerGetBallParam g{};
        // The key frame must be set before the collision test, which works from g; the contact is
        // copied out of g afterwards. A failed test starts no run.
        g.keyFrame = GetKeyFrameInfoOf(145);
        start = confirmed && CheckCanCollideBallInFuture(&g, 0);
        move.iBehavior = 145;
        move.vContact = g.vContact;
        break;
    }
    case CInput::kActionSpin: {
        start = confirmed && d2 <= int64_t{kSpinReach} * kSpinReach;
        const int goalX = AttackDirection() ? kGoalX : -kGoalX;
        const int toGoal = CVectorHelper::DegreeFromCoordinate(goalX - m_vPos.x, -m_vPos.z);
        // The sign of the turn from his facing to the goal picks the side: negative gives 143,
        // zero or positive 144.
        const bool left = CVectorHelper::DegreeDiff(m_nFacing, toGoal) < 0;
        move.iBehavior = left ? 143 : 144;
        move.bSide = left ? 1 : 0;
        // He runs on only when the ball is out of reach. An unconfirmed spin with the ball near
        // enough just waits.
        runOn = !start && !(d2 <= int64_t{kSpinReach} * kSpinReach);
        break;
    }
    default:
        return false;
    }
    if (start) {
        if (m_pCurState)
            m_pCurState->SetComplete(true);
        // Cleared before the new state is set, so the same key combination cannot start a second
        // move.
        in.ClearAction();
        Orders::SetState<PS_SPECIAL_DRIBBLE>(*this, move);
        return true;
    }
    // A run already under way is not restarted, which would otherwise happen on each call while
    // the combination is pending.
    if (runOn && m_nState != PS_RUN_TO_WITH_BALL) {
        if (m_pCurState)
            m_pCurState->SetComplete(true);
        _State_Param_RunToWithBall run{};
        run.vDest = M3DXVector3(b.x, 0, b.z);
        Orders::SetState<PS_RUN_TO_WITH_BALL>(*this, run);
    }
    return false;
}

void CPlayer::SetOneTwoPass(CPlayer* partner) {
    // Requiring an input limits the one-two to a passer under human control.
    if (!m_pShareStatus || !partner || !m_pInput)
        return;
    const int side = GetTeamID() & 1;
    TeamShareStatus& s = *m_pShareStatus;
    s.oneTwoPasser[side] = this;
    s.oneTwoWall[side] = partner;
    s.oneTwoInput[side] = m_pInput;
    int len = CVectorHelper::Distance(partner->m_vPos.x - m_vPos.x, partner->m_vPos.z - m_vPos.z);
    // A partner 5000 away gives a run of 25600, and one 45000 away a run of 38400. The run starts
    // from the passer's place and goes straight the way he attacks, whatever the partner's
    // direction.
    len = len < kOneTwoMin ? kOneTwoMin : (len > kOneTwoMax ? kOneTwoMax : len);
    M3DXVector3 ret = m_vPos + CVectorHelper::Vec3FromDirAndLen(len, ForwardDir());
    // The run point stays 100 units inside the goal line at 135168, so he is not sent off the
    // pitch.
    ret.x = ret.x > 135068 ? 135068 : (ret.x < -135068 ? -135068 : ret.x);
    ret.y = 0;
    s.oneTwoReturn[side] = ret;
    // The wall returns the ball first time, to the passer's run point.
    partner->SetCoachPresetAction(0x8002, 100, this, &ret);
    // He is sent running only out of the plain input command; any other command he is following
    // stays in force.
    if (m_nCommand == PC_INPUT_HANDLE) {
        _Cmd_Param_RunTo run{};
        run.iSpeed = 1;
        run.vDest = ret;
        Orders::SetCommand<PC_RUN_TO>(*this, run);
    }
}
