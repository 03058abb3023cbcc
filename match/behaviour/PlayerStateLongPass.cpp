// The LongPass state: the approach onto the ball, the long ball or cross in the key-frame window with the
// corner curl and the gauge power, the receiver called, the feint, and the long-ball commentary.
#include "match/behaviour/PlayerKickStates.h"

#include "match/Ball.h"
#include "match/Commentary.h"
#include "match/Input.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"

#include "core/Assert.h"
#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

namespace {

// The tuning variable "ACTIVE" of the group LONG_PASS: the human cross reads the power gauge.
constexpr int kVarLongPassActive = 125;

constexpr int kClipCentering = 4771;
constexpr int kClipCenters = 4772;
constexpr int kClipClearedIt = 4773;
constexpr int kClipCross = 4778;
constexpr int kClipDangerousCross = 4779;
constexpr int kClipDefenderClear = 4782;
constexpr int kClipLongPass = 4895;
constexpr int kClipLongPassTeam = 4898;
constexpr int kClipFarPost = 4926;
constexpr int kClipNearPost = 4928;
constexpr int kClipWonderful = 5047;
using Commentary::kFalling;
using Commentary::NameClip;
using Commentary::kRising;

// An opponent this near the ball in the kicker's own area makes the long ball a clearance.
constexpr int kClearanceNear = 15999;
// The cross's long-axis band for the name line.
constexpr int kCentreBand = 5120;
// A clearance this soon after a goal kick is not commented.
constexpr int kGoalKickQuiet = 30;

// Behaviours 93 to 99, both ends included. 97 to 99 are also the ones that keep their own
// direction and facing when Update finishes the kick.
bool IsHeader(int b) { return b >= 93 && b <= 99; }

// Counts as on while the tuning table is not initialised, so the power gauge works without it;
// once it is, any value but 0 means on.
bool VarOn(int var) { return !VarsManager::isInited() || VarsManager::currentValue(var) != 0; }

// ConvertPos turns x into the team's own view, where its goal lies on the negative side, so one
// test serves both ends. The area is symmetrical in z, which needs no conversion. The front edge
// counts as inside, the side edges do not. With no team the raw x is used.
bool InOwnPenaltyArea(const CPlayer& p, const M3DXVector3& at) {
    const CTeam* team = p.GetTeam();
    const int x = team ? team->ConvertPos(at.x) : at.x;
    return x <= -CTeam::kPenaltyAreaDepth && at.z < CTeam::kPenaltyAreaHalfWidth &&
           at.z > -CTeam::kPenaltyAreaHalfWidth;
}

} // namespace

void CPlayerState_LongPass::Start(void* param) {
    CPlayerState::Start(param);
    CPlayer& p = *m_pPlayer;
    const _State_Param_LongPass* r = Orders::StateParam<PS_LONG_PASS>(param);
    ELEVEN_ASSERT(r, "a long pass starts with its record");
    if (!r) {
        SetComplete(true);
        return;
    }
    m_vTarget = r->vTarget;
    m_pReceiver = r->pReceiver;
    m_iKind = r->iKind;
    // The power is worked out from the height in vTarget.y, and only then is the height dropped.
    // In the other order the power would be worked out from a height of 0.
    m_iPower = KickRules::LongPassPower(m_iKind, m_vTarget.y);
    m_vTarget.y = 0;
    m_iBallKind = 0;
    const int b = r->head.iBehavior;
    // The turning kick at mid height ends facing direction 0 with no residual turn.
    _BallActionHead head = r->head;
    if (b == 118 || b == 119) {
        head.iDir = 0;
        head.iTurnSteps = 0;
    }
    StartKick(head, r->bFake, false);
    p.SetBehavior(b, 1);
    m_bKicked = 0;
    m_iMatchStateAtStart = p.GetMatchState();
}

// Contact is tried again on each tick of the window until UpdateCollideWithBall returns 1, so one
// state kicks or feints at most once. The code after Advance runs only when the clock reports the
// end.
void CPlayerState_LongPass::Update() {
    CPlayer& p = *m_pPlayer;
    if (!m_bKicked && m_clock.InWindow(p))
        m_bKicked = static_cast<int8_t>(UpdateCollideWithBall());
    if (m_clock.m_iCurFrame >= m_clock.m_key.keyFrame)
        UpdateSpeedAfterKeyFrame();
    if (!m_clock.Advance(p))
        return;

    const int b = m_iBehavior;
    if (b != 97 && b != 98 && b != 99) {
        p.m_nDir = static_cast<int16_t>(m_iDir);
        p.m_nFacing = static_cast<uint16_t>(CVectorHelper::DegreeFromDir(m_iDir));
    }
    p.m_nSpeed = 0;
    p.m_fSpeed = 0;
    p.m_vVelocity = M3DXVector3(0, 0, 0);
    SetComplete(true);
    p.CancelGetBallCommandAfterDirect();
    p.ClearPowerGuage();
    RunOnAfterFeint();
}

// Runs on each tick from the key frame on, so the velocity is rebuilt from the behaviour each time
// and anything set elsewhere in between is overwritten. Behaviours not named here drift on at a
// speed of 10.
void CPlayerState_LongPass::UpdateSpeedAfterKeyFrame() {
    CPlayer& p = *m_pPlayer;
    const int b = m_iBehavior;
    int speed = 10;
    int dir = p.m_nDir & 15;
    if (b == 82 || b == 83) {
        speed = p.GetRunSpeed() / 2;
    } else if ((b >= 104 && b <= 107) || (b >= 110 && b <= 113)) {
        speed = p.GetRunLowSpeed();
    } else if (IsFeint(b)) {
        speed = p.GetRunSpeed();
        // A feint moves off along the state's own direction; the player's m_nDir takes that value
        // only at the end of Update.
        dir = m_iDir;
    }
    p.m_nSpeed = speed;
    p.m_vVelocity = CVectorHelper::Vec3FromDirAndLen(speed, dir);
    CKickClock::SettleHeight(p);
}

// Returns 1 when the action is spent, by a kick or by a feint, and 0 when Update should try again
// on the next tick of the window.
int CPlayerState_LongPass::UpdateCollideWithBall() {
    CPlayer& p = *m_pPlayer;
    CFootBall* ball = m_pBall;
    if (!ball)
        return 0;
    const _PlayerKeyFrameInfo& key = m_clock.m_key;
    // The player the ball already expects skips the reach test. For others the key frame's
    // direction is relative to the body, so facing and turn are added and wrapped to 16 steps: 2 +
    // 15 + 1 = 18 becomes 2.
    if (ball->m_pExpectedToucher != &p &&
        !p.CheckCanCollideBall(key.reach, (key.direction + p.m_nDir + m_iTurnSteps) & 15, m_iLowHeight,
                               m_iHighHeight, 600, key.keyFrame, m_clock.m_iClock))
        return 0;
    const CPlayer* owner = p.GetBallOwner();
    if ((owner && owner != &p) || ball->GetCapture())
        return 0;
    const int b = m_iBehavior;
    // A feint returns before the ball is taken or sent, yet still returns 1, so the rest of the
    // window cannot turn it into a real kick.
    if (IsFeint(b)) {
        PushFeint(25);
        return 1;
    }

    // He keeps the ball until it leaves his foot: the kick is set up with his own abilities.
    p.TakeBall(false);
    // Both values are read before SetBallOutTo changes the ball. The commentary needs the old
    // state to recognise a ball that came from a cross, and the point to judge where the kick was
    // made.
    const int stateBefore = ball->GetBallState();
    const M3DXVector3 kickPoint = ball->GetPosition();
    // A header's point and receiver are chosen afresh from where the ball meets his head.
    if (IsHeader(b)) {
        const int toTarget = CVectorHelper::DirFromCoordinate(m_vTarget.x - p.m_vPos.x, m_vTarget.z - p.m_vPos.z);
        M3DXVector3 point;
        CPlayer* receiver = nullptr;
        p.SelectPassPoint(toTarget, CPlayer::kPassLong, m_iPower + 200, &point, &receiver);
        // The new choice replaces both the target and the receiver given at Start. The receiver
        // may come back null, which is why it is tested before each use below.
        m_vTarget = point;
        m_pReceiver = receiver;
    }
    // Kinds 2 and 8 become a cross only from the attack area. Elsewhere, or without a team, they
    // stay a plain long pass, and that also decides which commentary is heard.
    int kind = FBS_LONGPASS;
    if (m_iKind == 1)
        kind = FBS_LONGTHROUGHPASS;
    else if ((m_iKind == 2 || m_iKind == 8) && p.GetTeam() && p.GetTeam()->IsPlayerInAttackArea(&p))
        kind = FBS_CROSS;
    m_iBallKind = kind;

    // The test is on the ordered kind and not the ball kind, so a corner is curled even if it was
    // not classed as a cross. The curled point replaces m_vTarget, which both the ball and the
    // near or far post line then use.
    if (p.GetMatchState() == MS_CORNER && (m_iKind == 2 || m_iKind == 8)) {
        const int side = p.GetInput() ? KickRules::HumanCurlSide(p.GetHoldDirection())
                                      : KickRules::ComputerCurlSide(Math::Random(0, 2));
        m_vTarget = KickRules::CurlTarget(kickPoint, m_vTarget, KickRules::CornerCurl(m_iPower, side));
    }

    TeamShareStatus* status = p.m_pShareStatus;
    if (status)
        status->lastPasser = &p;

    // The power stays -1 unless a person hits a cross with the gauge switched on. In that case the
    // receiver is also called before the ball leaves, and again with the others' common call at
    // the end.
    int power = -1;
    bool callAtOnce = false;
    if (kind == FBS_CROSS && p.GetInput() && VarOn(kVarLongPassActive)) {
        power = KickRules::GaugePower(p.GetInput()->m_iGaugePower);
        callAtOnce = true;
    }
    if (callAtOnce && m_pReceiver)
        m_pReceiver->SetBallReceiver();
    ball->SetBallOutTo(kind, m_vTarget.x, m_vTarget.z, power, -1, -1, p.GetSlot() == 0 ? 1 : 0, -1, -1);
    p.LoseBall();
    ball->m_iKickerFacing = p.m_nFacing;
    if (b == 108 || b == 109)
        ball->UpdateBallInfo();
    // Offside is looked up in the same tick as the kick, straight after the ball is sent, so the
    // positions are those of the moment of the pass.
    if (CTeamManager* tm = p.m_pShareStatus ? p.m_pShareStatus->owner : nullptr)
        tm->FindAllOffsidePlayer(p.GetTeam());

    PlayCommentary(kind, stateBefore, kickPoint);
    p.ClearInputCache(1, 0);
    if (m_pReceiver) {
        // The receiver is halted before he is called, so his old run does not carry on into the
        // reception.
        m_pReceiver->m_nSpeed = 0;
        m_pReceiver->m_fSpeed = 0;
        m_pReceiver->m_vVelocity = M3DXVector3(0, 0, 0);
        m_pReceiver->SetBallReceiver();
    }
    return 1;
}

// The first case that fits ends the method, so the order of the tests is the priority of the
// lines. Through balls get none. The dice are rolled before the sound is checked, so a missing
// sound still ends the same branch.
void CPlayerState_LongPass::PlayCommentary(int ballKind, int stateBefore, const M3DXVector3& kickPoint) {
    CPlayer& p = *m_pPlayer;
    IMatchSound* sound = p.GetSound();
    const int b = m_iBehavior;
    if (ballKind == FBS_CROSS) {
        if (Math::Random(100) <= 29) {
            if (sound)
                sound->PlayStream(kClipCross);
            return;
        }
        if (p.IsInForbiddenZone(0) && Math::Random(100) <= 49) {
            if (sound)
                sound->PlayStream(kClipDangerousCross);
            return;
        }
        if (!sound)
            return;
        if (kickPoint.z <= kCentreBand && kickPoint.z >= -kCentreBand) {
            // A name that opens a sentence takes the rising clip and one that closes it the
            // falling clip. A negative result means there is no clip for the name, and then
            // nothing is said.
            const int a = NameClip(*sound, &p, kRising);
            if (a >= 0) {
                const int line[2] = {a, kClipCenters};
                sound->PlayConcat(line, 2);
            }
            return;
        }
        sound->PlayStream(KickRules::IsNearPost(kickPoint.z, m_vTarget.z) ? kClipNearPost : kClipFarPost);
        return;
    }
    if (ballKind != FBS_LONGPASS)
        return;
    // Both conditions must hold: 29 ticks after a goal kick the long ball is still passed over in
    // silence, at 30 it may be commented.
    if (p.GetPrevMatchState() == MS_GOALKICK && p.GetMatchStateTicks() < kGoalKickQuiet)
        return;
    const TeamShareStatus* status = p.m_pShareStatus;
    if (stateBefore == FBS_CROSS && status) {
        // LoseBall has already run for this kick, so the last loser may be the kicker himself. The
        // crosser is then the one before him.
        CPlayer* crosser = status->lastBallLoser == &p ? status->previousBallLoser : status->lastBallLoser;
        if (crosser && crosser != &p && Math::Random(100) > 40) {
            if (sound) {
                const int a = NameClip(*sound, &p, kRising);
                const int c = NameClip(*sound, crosser, kFalling);
                if (a >= 0 && c >= 0) {
                    const int line[3] = {a, kClipCentering, c};
                    sound->PlayConcat(line, 3);
                }
            }
            return;
        }
    }
    if (p.GetMatchState() == MS_PLAY && InOwnPenaltyArea(p, kickPoint) && p.GetOpTeam()) {
        for (const CPlayer& op : p.GetOpTeam()->m_players) {
            if (op.GetSlot() < 1 || op.GetControl() == CPlayer::kControlOff)
                continue;
            // The distance is squared, so the limit is squared too: 15999 * 15999 = 255968001, and
            // an opponent at exactly that distance still counts. Slot 0 and players whose control
            // is off are passed over.
            if (CVectorHelper::GroundDist2(op.m_vPos, kickPoint) <=
                static_cast<int64_t>(kClearanceNear) * kClearanceNear) {
                PlayClearanceCommentary();
                return;
            }
        }
    }
    if (KickRules::IsSwitchOfPlay(kickPoint.z, m_vTarget.z)) {
        if (sound)
            sound->PlayStream(kClipWonderful);
        return;
    }
    // Headers can still get the cross, clearance and switch of play lines above, but not the
    // general ones below.
    if (IsHeader(b))
        return;
    if (p.IsInForbiddenZone(0) && Math::Random(100) <= 29) {
        if (sound)
            sound->PlayStream(kClipDangerousCross);
        return;
    }
    if (Math::Random(100) <= 49) {
        if (sound)
            sound->PlayStream(kClipLongPass);
        return;
    }
    // The last roll may leave the kick without any line. When it succeeds but the name has no
    // clip, the plain long pass line stands in.
    if (Math::Random(100) <= 39 && sound) {
        const int c = NameClip(*sound, &p, kFalling);
        if (c >= 0) {
            const int line[2] = {kClipLongPassTeam, c};
            sound->PlayConcat(line, 2);
        } else {
            sound->PlayStream(kClipLongPass);
        }
    }
}

void CPlayerState_LongPass::PlayClearanceCommentary() {
    CPlayer& p = *m_pPlayer;
    IMatchSound* sound = p.GetSound();
    const int d = Math::Random(100);
    if (!sound)
        return;
    if (d <= 32) {
        const int c = NameClip(*sound, &p, kFalling);
        if (c >= 0) {
            const int line[2] = {kClipDefenderClear, c};
            sound->PlayConcat(line, 2);
        }
        sound->PlayStream(kClipClearedIt);
        return;
    }
    // The line naming the kicker's side needs the side's name clip, which the sound table does not
    // offer yet: without it the clearance is "cleared it".
    sound->PlayStream(kClipClearedIt);
}
