// The power gauge's charge and decision: which key starts which kick, the charge speeds of open play
// and of the set-piece kicks, the release, feint and full-gauge decisions, the short pass and clearance.
#include "match/PowerGauge.h"

#include "match/Ball.h"
#include "match/Input.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerTakerStates.h"

#include "core/Assert.h"
#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

namespace {
// Turns key presses into one kick request with a kind, a power and flags. While idle, Update
// starts a charge or decides a kick at once; while charging, it raises the power each tick until
// Decide ends it on release, feint or a full gauge. The request then stays ready and ages in ticks
// until TakeResult or ClearPowerGuage removes it. The charging and ready flags, the kind and the
// power are held in the CInput, so the gauge does nothing without one.
constexpr int kOwnThird = -67584;
constexpr int kNearBall = 3600;
constexpr int kCrossWidth = 22784;
constexpr int kBallPass = 5;
constexpr int kBallLongPass = 8;
// The camera behind a set-piece taker.
constexpr int kSetPieceCamera = 4;

int PowerGaugeTuningVar(int id, int fallback) {
    // Before the tuning registry exists the fallback speed is used, so a charge still advances.
    return VarsManager::isInited() ? VarsManager::currentValue(id) : fallback;
}
int Speed(int var) {
    switch (var) {
    case CActionPowerGuage::kVarShoot:
    case CActionPowerGuage::kVarLongPass:
        return PowerGaugeTuningVar(var, 21);
    case CActionPowerGuage::kVarThroughPass:
        return PowerGaugeTuningVar(var, 25);
    case CActionPowerGuage::kVarCorner:
    case CActionPowerGuage::kVarFreeKick:
        return PowerGaugeTuningVar(var, 7);
    case CActionPowerGuage::kVarPenalty:
        return PowerGaugeTuningVar(var, 11);
    default:
        return PowerGaugeTuningVar(var, 13);
    }
}
} // namespace

void CActionPowerGuage::Initialize(CInput* input) {
    m_pInput = input;
    if (m_pInput)
        m_pInput->m_bOneTwoRequest = 0;
}

CPlayer* CActionPowerGuage::Player() const { return m_pInput ? m_pInput->GetAssociatePlayer() : nullptr; }
bool CActionPowerGuage::IsCharging() const { return m_pInput && m_pInput->m_bGaugeCharging; }
bool CActionPowerGuage::IsReady() const { return m_pInput && m_pInput->m_bGaugeResult; }
// The setters use m_pInput without a test, so a caller must have one; a non-null Player() is
// enough, since it is found through the input.
void CActionPowerGuage::SetReady(bool ready) { m_pInput->m_bGaugeResult = ready ? 1 : 0; }
void CActionPowerGuage::SetCharging(bool charging) { m_pInput->m_bGaugeCharging = charging ? 1 : 0; }
void CActionPowerGuage::SetKind(int kind) {
    m_result.kind = static_cast<uint16_t>(kind);
    m_pInput->m_iGaugeAction = kind;
}
void CActionPowerGuage::SetPower(float power) {
    m_result.power = ClampPower(power);
    // The result keeps the fraction while the input gets whole units: 62.7 is passed on as 62.
    m_pInput->m_iGaugePower = static_cast<int>(m_result.power);
}

float CActionPowerGuage::ClampPower(float power) {
    // Written as a negation so that NaN also becomes 0.
    if (!(power > 0))
        return 0;
    return power > 100 ? 100 : power;
}

bool CActionPowerGuage::GetPowerGuageResult(_PowerGuageResult* out) const {
    if (!IsReady() || !out)
        return false;
    *out = m_result;
    return true;
}

void CActionPowerGuage::GetSyncPowerGuageResult(_PowerGuageResult* out) const {
    // Copies the request whether or not it is ready, unlike GetPowerGuageResult.
    if (out)
        *out = m_result;
}

void CActionPowerGuage::ClearPowerGuage() {
    if (!m_pInput)
        return;
    SetCharging(false);
    SetReady(false);
    m_result = _PowerGuageResult{};
    // The result is already blank here; these setters carry the zeros over to the input's copies.
    SetKind(0);
    SetPower(0);
    m_iKeyHold = -1;
    m_nChargeKey = 0;
}

void CActionPowerGuage::DoOneTwoPass() {
    if (m_pInput)
        m_pInput->m_bOneTwoRequest = 1;
}

void CActionPowerGuage::JustShoot(int power) {
    // -1 means no shot, while 0 is a shot without power.
    if (power == -1 || !m_pInput)
        return;
    SetKind(kShoot);
    SetPower(static_cast<float>(power));
    SetCharging(false);
    SetReady(true);
    m_result.ticks = 0;
}

int CActionPowerGuage::SpeedFor(int openPlayVar) const {
    const CPlayer* p = Player();
    // A player with an input who is placing the ball charges at the speed of his set piece,
    // whatever openPlayVar says. A goal kick is excepted and keeps the speed its caller asked for.
    if (p && p->GetInput() && p->m_nState == PS_PLACEMENT && p->GetMatchState() != MS_GOALKICK) {
        const auto* state = static_cast<const CPlayerState_Placement*>(p->GetPlayerState(PS_PLACEMENT));
        switch (state ? state->GetKind() : -1) {
        case 0:
            return Speed(kVarFreeKick);
        case 1:
            return Speed(kVarCorner);
        case 2:
            return Speed(kVarPenalty);
        default:
            return Speed(kVarShoot);
        }
    }
    return Speed(openPlayVar);
}

bool CActionPowerGuage::MayPass() const {
    const CPlayer* p = Player();
    const CFootBall* ball = p ? p->GetBall() : nullptr;
    const int bs = ball ? ball->GetBallState() : 0;
    // Besides a team in possession, a ball on its way as a pass or long pass allows a pass to be
    // ordered before it arrives.
    return (p->m_pTeam && p->m_pTeam->m_possessionState == 1) || bs == kBallPass || bs == kBallLongPass;
}

void CActionPowerGuage::Decide(bool released, bool fake) {
    m_result.quick = released ? 1 : 0;
    m_result.fake = fake ? 1 : 0;
    if (released && m_result.kind == kShoot) {
        // A shot with nobody near the ball is no quick kick.
        const CPlayer* p = Player();
        const CFootBall* ball = p->GetBall();
        // Only opponents under control count, and distance is measured from the ball, not the
        // kicker: one within 3600 keeps a released shot quick.
        bool near = false;
        if (ball && p->m_pOpTeam)
            for (const CPlayer& op : p->m_pOpTeam->m_players)
                if (op.m_nControl != CPlayer::kControlOff &&
                    CVectorHelper::GroundDist2(op.m_vPos, ball->GetPosition()) < int64_t{kNearBall} * kNearBall)
                    near = true;
        if (!near)
            m_result.quick = 0;
    }
    SetCharging(false);
    SetReady(true);
    m_result.ticks = 0;
    m_nChargeKey = 0;
}

void CActionPowerGuage::DoShortPass() {
    CPlayer* p = Player();
    if (!p)
        return;
    CInput& in = *m_pInput;
    const int ms = p->GetMatchState();
    if (in.m_bOneTwoRequest || in.IsKeyDoublePressed(KEY_B_TAP_NOT_SPRINT)) {
        // A one-two lasts only in open play; otherwise the request is dropped so that it cannot
        // carry over to a later pass.
        if (ms == MS_PLAY)
            DoOneTwoPass();
        else
            in.m_bOneTwoRequest = 0;
    } else {
        in.m_bOneTwoRequest = 0;
    }
    SetKind(kShortPass);
    SetPower(100);
    m_result.clearance = 0;
    m_result.fake = 0;
    m_result.quick = 0;
    SetCharging(false);
    SetReady(true);
    m_result.ticks = 0;
    m_iKeyHold = 0;
    m_nChargeKey = 0;

    TeamShareStatus* status = p->m_pShareStatus;
    const CFootBall* ball = p->GetBall();
    const int bs = ball ? ball->GetBallState() : 0;
    const CPlayer* toucher = status ? status->lastToucher : nullptr;
    // When the opposing goalkeeper touched the ball last, it is still travelling and the player is
    // deep in his own half, the short pass becomes a full-power clearance.
    if (ms == MS_PLAY && p->m_pTeam && p->m_pTeam->m_possessionState == -1 && toucher &&
        toucher->m_pTeam == p->m_pOpTeam && toucher->m_nSlot == 0 && (bs == kBallPass || bs == kBallLongPass) &&
        p->m_pTeam->ConvertPos(p->m_vPos.x) < kOwnThird) {
        SetKind(kShoot);
        m_result.clearance = 1;
        if (status)
            status->shotMarker = 1;
    }
    if (ms == MS_FOULFREEKICK && status && status->argA == 1 && status->argB == 1) {
        if (in.IsKeyHold(KEY_UP))
            SetKind(15);
        else if (in.IsKeyHold(KEY_DOWN))
            SetKind(18);
    }
}

void CActionPowerGuage::StartShot() {
    CPlayer* p = Player();
    CInput& in = *m_pInput;
    TeamShareStatus* status = p->m_pShareStatus;
    const int ms = p->GetMatchState();
    m_result = _PowerGuageResult{};
    m_result.lob = in.IsKeyHold(KEY_A_SWIPE_ACROSS) ? 1 : 0;
    if (status)
        status->shotMarker = 0;
    m_iSpeed = SpeedFor(kVarShoot);
    const int x = p->m_pTeam ? p->m_pTeam->ConvertPos(p->m_vPos.x) : p->m_vPos.x;
    SetReady(false);
    SetPower(0);
    // Deep in the own half a shot is never charged. A goal kick charges a long pass instead,
    // another set piece cancels the gauge, and open play gives a clearance at once with power 100.
    if (x < kOwnThird) {
        if (p->GetCommandId() == PC_PLACEMENT) {
            if (ms != MS_GOALKICK) {
                ClearPowerGuage();
                return;
            }
            SetKind(kLongPass);
            m_iSpeed = Speed(kVarGoalKick);
            m_nChargeKey = KEY_A;
            SetCharging(true);
            return;
        }
        SetKind(kShoot);
        SetPower(100);
        m_result.clearance = 1;
        if (status)
            status->shotMarker = 1;
        SetCharging(false);
        SetReady(true);
        return;
    }
    SetKind(kShoot);
    m_nChargeKey = KEY_A;
    SetCharging(true);
    // From -67584 up to the halfway line the kick can be charged, but it is marked as clearance 2
    // and starts no aiming.
    if (x < 0) {
        m_result.clearance = 2;
        if (status)
            status->shotMarker = 1;
        return;
    }
    m_bAimStarted = 1;
    // In a penalty, Update may have stored the held direction earlier in this same tick, so it
    // must not be wiped.
    if (ms != MS_PENALTY)
        m_iAimDir = -1;
}

void CActionPowerGuage::Update() {
    CPlayer* p = Player();
    if (!p) {
        ClearPowerGuage();
        return;
    }
    CInput& in = *m_pInput;
    const int ms = p->GetMatchState();
    // DoShortPass sets the count to 0 and so lets it run; the -1 from ClearPowerGuage stops it.
    if (in.IsKeyHold(KEY_UP_LEFT) && m_iKeyHold >= 0)
        ++m_iKeyHold;
    if (ms == MS_PENALTY) {
        const int held = in.GetHoldDirection();
        if (held >= 0)
            m_iAimDir = held;
    } else if (ms == MS_FOULFREEKICK && m_bAimStarted) {
        // Behind the taker (the set-piece camera) the side keys aim the free kick at a post.
        const IMatchCamera* cam = p->m_pShareStatus ? p->m_pShareStatus->camera : nullptr;
        if (cam && cam->GetCameraMode() == kSetPieceCamera) {
            if (in.IsKeyHold(KEY_LEFT))
                m_iAimDir = 12;
            else if (in.IsKeyHold(KEY_RIGHT))
                m_iAimDir = 4;
        }
    }

    if (IsCharging()) {
        unsigned key = m_nChargeKey;
        // A placed long pass can be started with KEY_A or KEY_B_ACROSS, so KEY_A is watched as
        // well.
        if (m_result.kind == kLongPass && p->GetCommandId() == PC_PLACEMENT)
            key |= KEY_A;
        // Release is tested first, so letting go in the tick of a feint or a full gauge still
        // counts as a release. A charge with no key ends here too.
        if (key == 0 || in.IsKeyReleased(static_cast<int>(key)) || !in.IsKeyHold(static_cast<int>(key))) {
            Decide(true, false);
        } else if (m_result.kind == kShoot && in.IsKeyPressed(KEY_A_SWIPE_FORWARD)) {
            Decide(false, true);
        } else if ((m_result.kind == kLongPass || m_result.kind == kCross) && in.IsKeyPressed(KEY_B_FEINT)) {
            Decide(false, true);
        } else if (m_result.power >= 100) {
            Decide(false, false);
        } else {
            if (m_result.kind == kShoot && in.IsKeyHold(KEY_A_SWIPE_ACROSS))
                m_result.lob = 1;
            // The speed is the gain per 50 of tick offset: at 21 the power runs 21, 42, 63, 84,
            // 100, and the next update decides the kick as full.
            SetPower(m_result.power + static_cast<float>(m_iSpeed) * static_cast<float>(p->GetTickTimeOffset(false)) / 50.0f);
        }
    } else {
        const bool oneTwo = in.m_bOneTwoRequest || in.IsKeyDoublePressed(KEY_B_TAP_NOT_SPRINT);
        // A ready request blocks the pass keys unless a one-two is asked for, and in a penalty
        // they do nothing.
        if (!(IsReady() && !oneTwo) && ms != MS_PENALTY) {
            if (in.IsKeyPressed(KEY_B_TAP)) {
                // With a shot or long pass as the current kind, the first tap makes it a feint and
                // a further tap replaces it with a short pass.
                if (m_result.kind == kShoot || m_result.kind == kLongPass) {
                    if (m_result.fake) {
                        DoShortPass();
                    } else {
                        m_result.fake = 1;
                        m_result.quick = 0;
                        SetReady(true);
                        m_result.ticks = 0;
                    }
                } else if (MayPass()) {
                    DoShortPass();
                }
            } else if (in.IsKeyPressed(KEY_B_ACROSS) && MayPass()) {
                m_result = _PowerGuageResult{};
                SetPower(0);
                m_iSpeed = ms == MS_GOALKICK ? SpeedFor(kVarGoalKick) : SpeedFor(kVarLongPass);
                const bool wide = p->IsMyPosInCrossingZone() ||
                                  (p->IsInForbiddenZone(0) && (p->m_vPos.z > kCrossWidth || p->m_vPos.z < -kCrossWidth));
                SetKind(ms == MS_PLAY && wide ? kCross : kLongPass);
                const CFootBall* ball = p->GetBall();
                // A goalkeeper holding the ball gets a ready request with power 0 at once, without
                // charging.
                if (p->m_nSlot == 0 && ball && ball->GetCapture() == p) {
                    SetCharging(false);
                    SetReady(true);
                } else {
                    SetReady(false);
                    m_nChargeKey = KEY_B_ACROSS;
                    SetCharging(true);
                }
            } else if (in.IsKeyPressed(KEY_B_STILL) && p->m_pTeam && p->m_pTeam->m_possessionState == 1) {
                m_result = _PowerGuageResult{};
                SetKind(kThroughPass);
                SetPower(0);
                SetReady(false);
                m_iSpeed = ms == MS_GOALKICK ? SpeedFor(kVarGoalKick) : SpeedFor(kVarThroughPass);
                m_nChargeKey = KEY_B_STILL;
                SetCharging(true);
            } else if (in.IsKeyPressed(KEY_B_SWIPE_BACK)) {
                m_result = _PowerGuageResult{};
                SetKind(kQuickLongPass);
                SetPower(100);
                SetCharging(false);
                SetReady(true);
            }
        }
        // Tested outside the block above, so a shot works in a penalty and replaces a request that
        // is ready or was made this tick.
        if (in.IsKeyPressed(KEY_A))
            StartShot();
    }
    // The age stops at INT16_MAX instead of overflowing.
    if (IsReady() && m_result.ticks < INT16_MAX)
        ++m_result.ticks;
}

void CActionPowerGuage::TakeResult() {
    // The kick keeps reading the power it was decided with; the rest of the request is gone.
    SetReady(false);
    const int power = m_pInput->m_iGaugePower;
    m_result = _PowerGuageResult{};
    SetKind(0);
    m_pInput->m_iGaugePower = power;
}
