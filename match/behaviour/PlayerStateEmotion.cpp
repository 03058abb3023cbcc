// The Emotion state: the behaviour of each EMOTION_TYPE, the move to the target or the clip in place,
// the slow-down from a run, the injured loop, the getting up and the end of each emotion.
#include "match/behaviour/PlayerStateEmotion.h"

#include "match/KeyFrameInfo.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/TeamManager.h"

#include "core/PlatformServices.h"
#include "engine/math/VectorHelper.h"

#include <cstdio>

namespace {

constexpr int kDecSpeedAction = 12;

int AtLeastOne(int v) { return v < 1 ? 1 : v; }

bool IsWalkEmotion(int e) { return e >= 14 && e <= 17; }
bool IsSoloCelebration(int e) { return e >= 75 && e <= 103; }
bool IsSubstitutionCeremony(int e) { return e >= 46 && e <= 51; }
// The ceremony of the footballer going off; the others (47, 49, 51) are the one coming on's.
bool IsGoingOff(int e) { return e == 46 || e == 48 || e == 50; }
// Facings (16-bit angles) toward +z, off the pitch over the substitutions' touch line, and toward -z.
constexpr int kFacingOff = 0x8000, kFacingOn = 0;

M3DXVector3 Divided(const M3DXVector3& v, int n) { return {v.x / n, v.y / n, v.z / n}; }

} // namespace

int CPlayerState_Emotion::BehaviorOf(int e, int speed, int run, int current) {
    const bool running = speed >= run;
    switch (e) {
    case 1:
    case 3:
    case 4: return 199;
    case 7: return 246;
    case 8: return 245;
    case 9:
    case 10:
    case 13: return 195;
    case 11: return current == kInjured || current == kInjuredUp ? kNoBehavior : kInjured;
    case 12: return 196;
    case 14: return running ? kSlowDown : kWalk;
    case 15:
    case 16:
    case 17: return running ? kSlowDown : 249 + (e - 15);
    case 18: return 197;
    case 19: return 198;
    case 20: return 247;
    case 21: return 248;
    case 22: return 139;
    default: break;
    }
    if (e >= 23 && e <= 66)
        return e + 231;
    if (e >= 67 && e < kEmotionCount)
        return e + 239;
    return kNoBehavior;
}

void CPlayerState_Emotion::Initialize(CPlayer* player) {
    CPlayerState::Initialize(player);
    const int getUp = m_pAnimManager ? m_pAnimManager->GetActionFrameCount(GetPlayerActionFromBehavior(kGetUp)) : 0;
    const int slow = m_pAnimManager ? m_pAnimManager->GetActionFrameCount(kDecSpeedAction) : 0;
    m_iGetUpFrames = getUp - 5;
    // Used as a divisor: a missing or one-frame clip slows down in one frame.
    m_iSlowDownFrames = AtLeastOne(slow - 1);
}

void CPlayerState_Emotion::MoveTowardTarget(int speed) {
    CPlayer& p = *m_pPlayer;
    p.m_nSpeed = speed;
    const M3DXVector3 d = p.m_vMoveTarget - p.m_vPos;
    p.m_vVelocity = speed != 0 && (d.x != 0 || d.z != 0) ? CVectorHelper::Vec3FromCoordinateAndLen(speed, d.x, d.z)
                                                          : M3DXVector3(0, 0, 0);
}

void CPlayerState_Emotion::Start(void* param) {
    CPlayerState::Start(param);
    CPlayer& p = *m_pPlayer;
    const _State_Param_Emotion* r = Orders::StateParam<PS_EMOTION>(param);
    m_iFrame = m_iClock = m_iPrevFrame = 0;
    m_bSecondPhase = 0;
    m_vSlowDown = M3DXVector3(0, 0, 0);
    m_vStart = p.m_vPos;
    if (!r || r->iEmotion < 0 || r->iEmotion >= kEmotionCount) {
        if (r) {
            char text[96];
            snprintf(text, sizeof(text), "emotion %d is outside 0-%d; nothing plays", r->iEmotion, kEmotionCount - 1);
            appDebugLog("MATCH", text);
        }
        m_iEmotion = r ? r->iEmotion : 0;
        m_iMode = 2;
        m_iArg = m_iDuration = 0;
        m_iEndFrame = 1;
        SetComplete(true);
        return;
    }
    m_iEmotion = r->iEmotion;
    m_iMode = r->iMode;
    m_iArg = r->iArg;
    m_iDuration = r->iDuration;

    const int b = BehaviorOf(m_iEmotion, p.m_nSpeed, p.m_nRunSpeed, p.GetBehavior());
    if (b != kNoBehavior)
        p.SetBehavior(b, 1);
    const int n = m_pAnimManager ? m_pAnimManager->GetActionFrameCount(p.m_nAction) : 0;
    m_iEndFrame = AtLeastOne(n - 1);

    if (m_iMode != 0) {
        p.m_nSpeed = m_iArg;
        p.m_vVelocity = m_iArg != 0 ? CVectorHelper::Vec3FromDirAndLen(m_iArg, p.m_nDir & 15) : M3DXVector3(0, 0, 0);
    } else {
        if (m_vStart.x == p.m_vMoveTarget.x && m_vStart.z == p.m_vMoveTarget.z)
            SetComplete(true);
        if (!(IsWalkEmotion(m_iEmotion) && p.m_nSpeed >= p.m_nRunSpeed))
            MoveTowardTarget(m_iArg);
    }

    if (IsSubstitutionCeremony(m_iEmotion)) {
        StartCeremonyWalk();
    } else if (m_iMode == 2) {
        m_vSlowDown = Divided(p.m_vVelocity, m_iEndFrame);
    } else if (IsWalkEmotion(m_iEmotion) && p.m_nSpeed > m_iArg) {
        const M3DXVector3 d = p.m_vMoveTarget - p.m_vPos;
        const M3DXVector3 excess = d.x != 0 || d.z != 0
                                       ? CVectorHelper::Vec3FromCoordinateAndLen(p.m_nSpeed - m_iArg, d.x, d.z)
                                       : M3DXVector3(0, 0, 0);
        m_vSlowDown = Divided(excess, m_iSlowDownFrames);
    }
    p.m_vPos.y = 0;
}

// The slow-down is taken every update, and updates come faster than clip frames: each component only
// shrinks toward 0 and stops there, so he comes to rest and never walks backward. The wanted speed
// follows the velocity, or the movement would stretch it back to the old speed.
void CPlayerState_Emotion::SlowDown() {
    CPlayer& p = *m_pPlayer;
    const auto shrink = [](int was, int step) {
        if (was > 0 && step > 0)
            return was > step ? was - step : 0;
        if (was < 0 && step < 0)
            return was < step ? was - step : 0;
        return was;
    };
    const M3DXVector3& v = p.m_vVelocity;
    p.m_vVelocity = M3DXVector3(shrink(v.x, m_vSlowDown.x), shrink(v.y, m_vSlowDown.y), shrink(v.z, m_vSlowDown.z));
    p.m_nSpeed = p.m_vVelocity.Length();
}

void CPlayerState_Emotion::Update() {
    CPlayer& p = *m_pPlayer;
    m_iClock += p.GetTickTimeOffset(true, false);
    m_iPrevFrame = m_iFrame;
    m_iFrame = m_iClock / 50;
    if (m_iMode != 0)
        UpdateInPlace();
    else
        UpdateMoving();
}

void CPlayerState_Emotion::UpdateInPlace() {
    CPlayer& p = *m_pPlayer;
    if (IsSubstitutionCeremony(m_iEmotion) && !UpdateCeremonyWalk())
        return;
    if (m_iFrame < m_iEndFrame) {
        if (p.GetBehavior() == kInjured && m_iFrame > 14)
            p.SetBehavior(kInjuredUp, 1);
        if (!IsSubstitutionCeremony(m_iEmotion))
            SlowDown();
        return;
    }
    if (m_iEmotion == kHeldPose)
        return;
    if (p.GetBehavior() == kInjuredUp) {
        const int ms = p.GetMatchState();
        if (ms == MS_FOULFREEKICK || ms == MS_PENALTY || ms == MS_PERIODEND)
            SetComplete(true);
        return;
    }
    const bool timedOut = m_iDuration > 0 && m_iDuration < m_iFrame;
    p.m_nSpeed = 0;
    p.m_vVelocity = M3DXVector3(0, 0, 0);
    m_vSlowDown = M3DXVector3(0, 0, 0);
    if (timedOut) {
        SetComplete(true);
        return;
    }
    if (m_iEmotion == 6 && !m_bSecondPhase) {
        if (m_iFrame - m_iEndFrame <= kGetUpDelay)
            return;
        p.SetBehavior(kGetUp, 1);
        m_bSecondPhase = 1;
        m_iEndFrame = m_iGetUpFrames;
        m_iClock = m_iFrame = m_iPrevFrame = 0;
        return;
    }
    SetComplete(true);
}

// The clip walks in place; the footballer is moved: back by half the walk along his way, turned to it and
// set walking.
void CPlayerState_Emotion::StartCeremonyWalk() {
    CPlayer& p = *m_pPlayer;
    const int way = IsGoingOff(m_iEmotion) ? 1 : -1;
    const M3DXVector3 from(p.m_vPos.x, 0, p.m_vPos.z - way * kCeremonyWalk / 2);
    p.SetPosition(&from);
    p.SetRotation(way > 0 ? kFacingOff : kFacingOn);
    m_vStart = p.m_vPos;
    m_vSlowDown = M3DXVector3(0, 0, 0);
    p.m_nSpeed = kCeremonyWalkSpeed;
    p.m_vVelocity = M3DXVector3(0, 0, way * kCeremonyWalkSpeed);
}

// The walk is over once covered, or held up for twice its time; the clip then ends the state as the
// other in-place emotions do.
bool CPlayerState_Emotion::UpdateCeremonyWalk() {
    CPlayer& p = *m_pPlayer;
    const int walked = p.m_vPos.z - m_vStart.z;
    constexpr int kHeldUpMs = 2 * kCeremonyWalk / kCeremonyWalkSpeed * 33;
    if (walked < kCeremonyWalk && walked > -kCeremonyWalk && m_iClock < kHeldUpMs)
        return false;
    p.m_nSpeed = 0;
    p.m_vVelocity = M3DXVector3(0, 0, 0);
    return true;
}

void CPlayerState_Emotion::UpdateMoving() {
    CPlayer& p = *m_pPlayer;
    const int e = m_iEmotion;
    if (IsWalkEmotion(e) && p.GetBehavior() == kSlowDown) {
        if (m_iFrame < m_iEndFrame) {
            SlowDown();
        } else {
            p.SetBehavior(kWalk, 1);
            MoveTowardTarget(m_iArg);
        }
    } else if (e == 7 && p.GetBehavior() == 246) {
        if (m_iFrame >= m_iEndFrame)
            SetComplete(true);
        if (m_iFrame >= kCelebrationStandFrame) {
            p.m_nSpeed = 0;
            p.m_vVelocity = M3DXVector3(0, 0, 0);
        }
    } else if (e == 8) {
        if (m_iFrame >= m_iEndFrame)
            SetComplete(true);
    } else if (IsSoloCelebration(e)) {
        if (m_iFrame >= m_iEndFrame)
            SetComplete(true);
        p.m_nSpeed = 0;
        p.m_vVelocity = M3DXVector3(0, 0, 0);
    }
    if (e != 7 && !IsSoloCelebration(e) && !CVectorHelper::IsPointBetweenTwoPoints(&p.m_vPos, &m_vStart, &p.m_vMoveTarget))
        SetComplete(true);
    const M3DXVector3& t = p.m_vMoveTarget;
    const int ms = p.GetMatchState();
    const bool offPitch = !(t.x > -kPitchX && t.x < kPitchX && t.z > -kPitchZ && t.z < kPitchZ);
    if (offPitch && (ms == MS_GOAL || ms == MS_THROWIN || ms == MS_CORNER) && p.GetBehavior() != kSlowDown)
        SetComplete(true);
}
