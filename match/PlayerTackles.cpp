// Winning the ball from its owner: the standing tackle's decision and set-up, the owner's reactions to a
// tackle, cutting out a pass, the pull-and-resist struggle, and the judgement of a foul (card, restart,
// counters).
#include "match/Player.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/KeyFrameInfo.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerBallStates.h"
#include "match/behaviour/PlayerParams.h"
#include "match/behaviour/PlayerTackleStates.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

#include <algorithm>

namespace {

// Decides when a footballer can win the ball and what a challenge leads to. CheckForTackleAction
// screens direction, facing and state, then asks CheckCanTackleBallInFuture, which walks the
// ball's coming path until a tackle clip would reach it; the record it fills starts PS_TACKLE.
// CheckPlayerTackleTheShortPass makes a similar forecast for passes but only reports it. The
// struggle methods time the contest and hand its loser a PC_FOUL command, while DoFoul judges a
// victim already in PS_FOUL and sets cards, counters and the next match state.
constexpr int kTackleBehavior = 146;
constexpr int kTackleFrontBehavior = 220;
constexpr int kTackleRangeVar = 372;
constexpr int kTackleDelayVar = 397;
constexpr int kTrackSamples = 20;
constexpr int kReachSlack = 1200;
constexpr int kContactRadius = 1456;
constexpr int kTooHigh = 3000;
constexpr int kHumanTackleKeys = 0x10421;
constexpr int kFacingWindow = 12000;
// Cutting out a pass: taking the ball in front, within these ball distances (the named receiver reaches
// farther), unless an opponent is this much nearer the ball.
constexpr int kCutOutBehavior = 206;
constexpr int kCutOutReach = 9600;
constexpr int kCutOutReceiverReach = 38400;
constexpr int kCutOutLead = 6000;

int TacklesAbs(int v) { return v < 0 ? -v : v; }

// The direction an owner is heading for: the end of his turn with the ball while he turns with it.
int OwnerHeading(const CPlayer& h) {
    if (h.GetStateId() == PS_TURN_ON_WITH_BALL && h.GetCurrentState())
        return static_cast<const CPlayerState_TurnOnWithBall*>(h.GetCurrentState())->GetDirection() & 15;
    return h.m_nDir & 15;
}

} // namespace

namespace TackleRules {

// Where the standing tackle looks for the ball t samples ahead: the ball's path, or, while the owner's
// turn is still hidden from the tackler, the path recorded when the turn began. The recorded track holds
// 20 samples (a later t reads the last) and then the velocity.
M3DXVector3 TacklePoint(const CFootBall& ball, const TeamShareStatus* s, bool delayed, float t, bool alongside) {
    M3DXVector3 P;
    const int ahead = static_cast<int>(t + 6.0f);
    if (delayed && s) {
        int i = static_cast<int>(t);
        // Keeps the index on the positions 0-19, because entry 20 holds the velocity and would be
        // taken for a place on the pitch.
        i = i < 0 ? 0 : i >= kTrackSamples ? kTrackSamples - 1 : i;
        P = s->delayedTrack[i];
        if (alongside) {
            const M3DXVector3& v = s->delayedTrack[kTrackSamples];
            P = P + M3DXVector3{v.x * ahead, v.y * ahead, v.z * ahead};
        }
        return P;
    }
    ball.GetFutureFramePos(t, &P);
    if (alongside)
        P = P + M3DXVector3{ball.m_vSpeed.x * ahead, ball.m_vSpeed.y * ahead, ball.m_vSpeed.z * ahead};
    return P;
}

} // namespace TackleRules

// At or below running speed the answer is 3 without a draw. Above it, abilities 3 and 4 weigh 2
// against 1: values of 80 and 70 give (150 - 100) / 2 = 25, so a draw up to 25 answers 2 and a
// higher one 1.
int CPlayer::GetTackleReaction() const {
    if (m_nSpeed <= m_nRunSpeed)
        return 3;
    const int s3 = GetAbility(3), s4 = GetAbility(4);
    return (s3 + s4 - 100) / 2 >= Math::Random(100) ? 2 : 1;
}

// Above running speed the answer is 1, 2 or 5, otherwise 3 or 5. A 5 needs a low first draw,
// directions at most two sixteenths of a turn apart, and a second draw above the abilities' mean
// less 75. With abilities 3 and 4 both at 90, the first draw may reach 40 at speed or 50
// otherwise, and the second must exceed 15.
int CPlayer::GetSlideTackleReaction(int dir) const {
    const int a = TacklesAbs(CVectorHelper::DirDiff(dir & 15, m_nDir & 15));
    const int s1 = GetAbility(1), s3 = GetAbility(3), s4 = GetAbility(4);
    if (m_nSpeed > m_nRunSpeed) {
        if ((s3 + s4 - 100) / 2 < Math::Random(100))
            return (s1 + s4 - 100) / 2 < Math::Random(100) ? 1 : 2;
        if (a > 2)
            return 2;
        return (s3 + s4) / 2 - 75 < Math::Random(25) ? 5 : 2;
    }
    if ((s3 + s4 - 80) / 2 < Math::Random(100) || a > 2)
        return 3;
    return (s3 + s4) / 2 - 75 < Math::Random(25) ? 5 : 3;
}

// Accepts the first sample at which the clip's reach, turned towards the ball, ends near enough to
// it. out may be null and is written only on success.
bool CPlayer::CheckCanTackleBallInFuture(_State_Param_Tackle* out) {
    const TeamShareStatus* s = m_pShareStatus;
    CFootBall* ball = GetBall();
    if (!s || !ball || !m_pTeam)
        return false;
    const CPlayer* owner = s->ballOwner;
    const CPlayer* target = owner ? owner : GetOpTeamReceiver();
    // Computer-controlled players hold back while the target traps the ball, while an owner turns
    // with it during his first 5 ticks of possession, and while a receiver who does not own it is
    // turning.
    if (target && !m_pInput) {
        if (target->GetStateId() == PS_TRAP)
            return false;
        if (target->GetStateId() == PS_TURN_ON_WITH_BALL && (s->possessionTicks < 5.0f || target != owner))
            return false;
    }
    if (MatchState() != MS_PLAY && s->placementState <= 2)
        return false;
    if (m_nDistToBall > m_pTeam->getDifficultySetting(kTackleRangeVar) * 256)
        return false;
    if (ball->GetBallState() == FBS_DRIBBLE && owner == this)
        return false;
    _PlayerKeyFrameInfo rec = GetKeyFrameInfoOf(kTackleBehavior);
    const int by = ball->GetPosition().y;
    if (by < rec.minHeight || by > rec.maxHeight)
        return false;
    const int h = target ? OwnerHeading(*target) : m_nDir & 15;
    const bool alongside = TacklesAbs(CVectorHelper::DirDiff(m_nDir & 15, h)) <= 4;
    const bool delayed = s->dirDelayTimer < static_cast<float>(m_pTeam->getDifficultySetting(kTackleDelayVar));
    const float step = static_cast<float>(GetTickTimeOffset(true, false)) / 50.0f;
    // The limit is read again on each pass from rec, which the loop replaces, so the clip chosen
    // for the previous sample decides how far the search goes.
    for (float t = 0.5f; t <= static_cast<float>(rec.endFrame); t += step) {
        const M3DXVector3 P = TackleRules::TacklePoint(*ball, s, delayed, t, alongside);
        const M3DXVector3 d{P.x - m_vPos.x, P.y - m_vPos.y, P.z - m_vPos.z};
        const int a = CVectorHelper::DegreeDiff(m_nFacing, CVectorHelper::DegreeFromCoordinate(d.x, d.z));
        rec = GetKeyFrameInfoOf(a < 1 ? kTackleFrontBehavior : kTackleBehavior);
        // Samples over a quarter turn off the facing or out of range are skipped without ending
        // the search, since a later one may still fit.
        if (TacklesAbs(a) > 16383 || CVectorHelper::Distance(d.x, d.z) > rec.maxMove + kReachSlack)
            continue;
        // E is the body angle that brings the clip's own direction onto facing + a; adding that
        // direction back gives the line of the reach. With facing 1000, a = 3000 and a clip
        // direction of 4096, E is -96, masked to 65440, and the reach lies along 4000.
        const int E = (m_nFacing + a - CVectorHelper::DegreeFromDir(rec.direction & 15)) & 0xFFFF;
        const M3DXVector3 R = CVectorHelper::Vec3FromDegreeAndLen(rec.reach, (E + CVectorHelper::DegreeFromDir(rec.direction & 15)) & 0xFFFF);
        // A ball this high ends the search at once, so a later sample where it has dropped is not
        // tried.
        if (P.y - m_vPos.y > kTooHigh)
            return false;
        const M3DXVector3 q{d.x - R.x, 0, d.z - R.z};
        const int turn = CVectorHelper::DegreeDiff(m_nFacing, E);
        const int rest = CVectorHelper::DirFromDegree(TacklesAbs(turn));
        if (q.Length() < kContactRadius) {
            if (out) {
                out->head.iBehavior = rec.behavior;
                out->head.iDir = m_nDir & 15;
                out->head.iTurnSteps = turn < 0 ? -rest : rest;
                out->head.vContact = q;
                out->head.iLowHeight = rec.minHeight;
                out->head.iHighHeight = rec.maxHeight;
            }
            return true;
        }
    }
    return false;
}

bool CPlayer::CheckForTackleAction() {
    CPlayer* owner = GetBallOwner();
    CFootBall* ball = GetBall();
    if (!owner || !ball || owner->m_pTeam == m_pTeam)
        return false;
    const M3DXVector3 B = ball->GetPosition();
    // For an owner turning inside the penalty area he attacks, the side test uses a point 1200
    // ahead along the end of his turn, so it judges where he will go, not where he faces now.
    if (owner->GetStateId() == PS_TURN_ON_WITH_BALL && owner->IsInForbiddenZone(0)) {
        const M3DXVector3 X = owner->m_vPos + CVectorHelper::Vec3FromDirAndLen(1200, OwnerHeading(*owner));
        if (CVectorHelper::CalculateShadowPointSideInfo(m_vPos, X, owner->m_vPos) == 0)
            return false;
    }
    const M3DXVector3 S = CVectorHelper::CalculateShadowPoint(&m_vPos, &B, &owner->m_vPos);
    if (CVectorHelper::CalculateShadowPointSideInfo(m_vPos, B, S) == -1 && m_nState != PS_WAIT)
        return false;
    // v is the angle between the two players' directions in sixteenths of a turn, so 0 is the same
    // way and 8 is head-on; 2 or less is refused.
    const int v = TacklesAbs(CVectorHelper::DirDiff(m_nDir & 15, owner->m_nDir & 15));
    if (v <= 2 || !CVectorHelper::DirDiffAbsIn(4, m_nDir & 15, m_nDirToBall & 15))
        return false;
    const int64_t near = int64_t{2499} * 2499;
    // Only v = 3 gets this far with v <= 3: at such close range he gives way to an owner who is
    // nearer the ball.
    if (CVectorHelper::GroundDist2(m_vPos, owner->m_vPos) <= near && v <= 3 && m_nDistToBall > owner->m_nDistToBall)
        return false;
    // Without the tackle keys held, a human-controlled player tackles by himself only from v = 6
    // upwards, close to head-on.
    if (m_pInput && !m_pInput->IsKeyHold(kHumanTackleKeys) && v <= 5)
        return false;
    if (m_nState == PS_TURN_ON_WITH_BALL || m_nState == PS_TACKLE ||
        !CVectorHelper::DegreeDiffAbsIn(kFacingWindow, m_nFacing, m_nAngleToBall & 0xFFFF))
        return false;
    if (m_nState != PS_WAIT && m_nState != PS_RUN_ON && m_nState != PS_RUN_TO)
        return false;
    _State_Param_Tackle record{};
    if (!CheckCanTackleBallInFuture(&record))
        return false;
    // The present state is closed only after the forecast has succeeded, so a refusal above leaves
    // the player's state as it was.
    if (CPlayerState* state = GetCurrentState())
        state->SetComplete(true);
    Orders::SetState<PS_TACKLE>(*this, record);
    return true;
}

// ---- cutting out a pass ----

bool CPlayer::CheckPlayerTackleTheShortPass(int, _PlayerGetBallParam* out) {
    const TeamShareStatus* s = m_pShareStatus;
    CFootBall* ball = GetBall();
    if (!s || !ball || !m_pTeam)
        return false;
    if (MatchState() != MS_PLAY && s->placementState <= 2)
        return false;
    if (m_nDistToBall > (IsBallReceiver() ? kCutOutReceiverReach : kCutOutReach))
        return false;
    const int bs = ball->GetBallState();
    if (bs == FBS_DRIBBLE && s->ballOwner == this)
        return false;
    if (!CanReactionByBallStateChange() && (bs == FBS_REST || bs == FBS_DRIBBLE || bs == FBS_REFLECT))
        return false;
    const M3DXVector3 B = ball->GetPosition();
    if (m_nCommand == PC_GET_BALL && bs != FBS_LONGPASS && bs != FBS_CROSS) {
        if (const CPlayer* R = GetOpTeamReceiver()) {
            if (CVectorHelper::CalculateShadowPointSideInfo(R->m_vPos, m_vPos, B) == -1)
                return false;
            if (R->GetStateId() == PS_TURN_ON_WITH_BALL && s->lastToucher && s->lastToucher->m_pTeam == R->m_pTeam)
                return false;
        }
    }
    // A defender leaves the ball to an opponent who is much nearer it.
    if (m_pTeam->m_possessionState == -1 && m_pOpTeam)
        for (const CPlayer& q : m_pOpTeam->m_players)
            if (q.GetControl() != kControlOff && m_nDistToBall - q.m_nDistToBall > kCutOutLead)
                return false;
    const _PlayerKeyFrameInfo rec = GetKeyFrameInfoOf(kCutOutBehavior);
    // Sampling starts at t = 2, so a clip with an earlier key frame has nothing to test.
    if (rec.keyFrame < 2)
        return false;
    // A standing player is still credited with his walking speed as ground he can cover.
    const int w = std::max(static_cast<int>(m_nWalkSpeed), static_cast<int>(m_fSpeed));
    const int r = rec.reach - 1000;
    const float step = static_cast<float>(GetTickTimeOffset(true, false)) / 50.0f;
    for (float t = 2.0f; t <= static_cast<float>(rec.keyFrame); t += step) {
        M3DXVector3 P;
        ball->GetFutureFramePos(t, &P);
        const M3DXVector3 d{P.x - m_vPos.x, 0, P.z - m_vPos.z};
        const int len = CVectorHelper::Distance(d.x, d.z);
        // The clip's lunge g grows evenly from 0 at t = 2 to r at the key frame; the test for a
        // key frame of 2 avoids dividing by zero. With reach 3000, key frame 12 and t = 7, r is
        // 2000 and g is 1000.
        const int g = rec.keyFrame > 2 ? static_cast<int>(static_cast<float>(r) * (t - 2.0f) / (rec.keyFrame - 2)) : 0;
        const int a = CVectorHelper::DegreeFromCoordinate(d.x, d.z);
        // The ball must lie beyond the lunge but within running distance, lunge and 1000 more:
        // with w = 200 in that example, between 1000 and 3400. The allowed angle also widens with
        // time, to 14336 at t = 7.
        if (g < len && len < static_cast<int>(static_cast<float>(w) * t) + 1000 + g &&
            CVectorHelper::DegreeDiffAbsIn(static_cast<int>(t * 2048.0f), m_nFacing, a)) {
            if (out) {
                *out = _PlayerGetBallParam{};
                out->keyFrame = rec;
                out->keyFrame.behavior = kCutOutBehavior;
                out->iDir = m_nDir & 15;
                // The way still to be run before the lunge: a ball 3000 off with g = 1000 leaves
                // 2000 along the same line.
                out->vContact = d - CVectorHelper::Vec3FromDegreeAndLen(g, a);
                out->vContact.y = 0;
            }
            return true;
        }
    }
    return false;
}

// ---- the struggle ----

void CPlayer::UpdateStrugglePullAndResist() {
    if (MatchState() != MS_PLAY || m_nSlot == 0 || m_nStruggleType == 0)
        return;
    if (m_nState != PS_RUN_ON && m_nState != PS_RUN_TO && m_nState != PS_RUN_TO_WITH_BALL)
        return;
    if (m_nCommand == PC_FOUL || m_nCommand == PC_LOSE_BALL_INERTIA)
        return;
    const CTeamManager* tm = Manager();
    const IMatchGameCore* core = tm && tm->m_pAIManager ? tm->m_pAIManager->Services().core : nullptr;
    // Time is counted before the type 5 exit, so that type ages too but has no pull or resist
    // behaviour set here.
    m_fStruggleTime += getTimeBasedInc(MatchFrameMs(core));
    if (m_nStruggleType == 5)
        return;
    const bool pull = m_nStruggleType >= 1 && m_nStruggleType <= 3;
    const int b = pull ? (m_bStruggleSide ? 9 : 10) : (m_bStruggleSide ? 7 : 8);
    if (m_nBehavior != b)
        SetBehavior(b, 1);
}

void CPlayer::DoLoseBallOrStaggerByPullAndResist(CPlayer* victim, CPlayer* other, int type) {
    if (!victim)
        return;
    // The distance is that of the player this is called on, not the victim's: beyond 4000 from the
    // ball, types 6 and 7 become 9.
    if ((type == 6 || type == 7) && m_nDistToBall > 4000)
        type = 9;
    // A victim already under a foul command is left alone, so a second call cannot replace his
    // reaction.
    if (victim->GetCommandId() == PC_FOUL)
        return;
    if (victim->GetBallOwner() == victim)
        victim->LoseBall();
    victim->m_fStruggleTime = 0.0f;
    victim->CancelCurrentCommand();
    _Cmd_Param_Foul foul{};
    foul.pTackler = other;
    foul.bReactionGiven = 1;
    foul.iReaction = type;
    Orders::SetCommand<PC_FOUL>(*victim, foul);
}

// ---- the judgement of a foul ----

void CPlayer::DoFoul(int type, CPlayer* victim) {
    TeamShareStatus* s = m_pShareStatus;
    CTeamManager* tm = Manager();
    if (!s || !tm || !m_pTeam || GetAIType() != 0 || MatchState() != MS_PLAY || !victim || victim->GetStateId() != PS_FOUL)
        return;
    // The fouled player is noted even when a team-mate caused it, but then no fouler, card or
    // restart follows.
    s->fouled = victim;
    if (victim->m_pTeam == m_pTeam)
        return;
    s->fouler = this;
    m_pTeam->m_cardField = m_nSlot;
    const M3DXVector3 at = victim->m_vPos;
    // ownArea depends on where the fouler stands and steers the card; inArea below depends on
    // where the victim stands and steers the restart.
    const bool ownArea = IsInForbiddenZone(1);
    int k = type;
    if (m_nSlot == 0) {
        k = 1;
    } else if (type == 2 || (type == 1 && ownArea)) {
        // A player without a yellow card gets one, 2. One already booked gets red, 3, unless he
        // was in PS_TACKLE outside his own area, which stays a plain foul, 1. Types that miss this
        // branch pass through, so type 3 is red straight away.
        if (m_pTeam->GetYellowCards(m_pTeam->GetSlotMember(m_nSlot)) == 0)
            k = 2;
        else
            k = m_nState == PS_TACKLE && !ownArea ? 1 : 3;
    }
    if (CDevice* dev = Device())
        dev->GetNewMatchInfo().lastFoulCard = k;
    const IMatchSound* constSound = tm->m_pAIManager ? tm->m_pAIManager->Services().sound : nullptr;
    IMatchSound* sound = const_cast<IMatchSound*>(constSound);
    const bool inArea = m_pTeam->IsPointInMyFBZ(at.x, at.z);
    IFoulReferee* hook = FoulReferee::Current();
    if (k == 2 || k == 3) {
        // The booking itself: the team's card records, its counts and the set-up's last card.
        if (k == 2)
            m_pTeam->SetYellowCard(m_nSlot);
        else
            m_pTeam->SetRedCard(m_nSlot);
        m_pTeam->m_cardKind = k == 3 ? 1 : 0;
        if (hook)
            hook->BookCard(this, k);
        if (inArea)
            s->hudComment = k == 2 ? 11 : 13;
    }
    const bool card = k == 2 || k == 3;
    if (victim->IsInjured()) {
        if (victim->m_pTeam)
            victim->m_pTeam->SetInjury(victim->m_nSlot);
        if (hook)
            hook->MarkInjury(victim);
    }
    CTeam* restarting = victim->m_pTeam;
    // A card takes this path wherever it was earned; without one, only a foul in the area on an
    // unhurt victim does. An injured victim there gets his penalty from the branch below.
    if (card || (!victim->IsInjured() && inArea)) {
        // Through the referee's decision: a card is shown in its scene first, whose end sends a
        // player off who must leave and restarts at the foul point (RestartAfterFoul); a plain foul
        // in the area is a penalty.
        PendingDecision& d = tm->Decision();
        d.state = card ? MS_CARD : MS_PENALTY;
        d.team = restarting;
        d.a = card ? at.x : -1;
        d.b = card ? at.z : -1;
        d.word = 0;
        tm->SetMatchState(MS_DECISION, restarting, 0, 0);
    } else {
        if (sound)
            sound->PlaySFX(25);
        s->hudComment = inArea ? 5 : 7;
        tm->SetMatchState(inArea ? MS_PENALTY : MS_FOULFREEKICK, restarting, at.x, at.z);
    }
    const int r = Math::Random(100);
    if (sound) {
        if (m_pTeam->GetTeamIndex() == 1) {
            if (r <= 32)
                sound->PlaySFX(69);
            if (r <= 65)
                sound->PlaySFX(70);
            else
                sound->PlaySFX(71);
        } else {
            sound->PlaySFX(r <= 49 ? 76 : 77);
        }
    }
    // Counted before the sound test, so fouls add up without a sound service as well.
    ++m_pTeam->m_foulCount;
    if (!sound)
        return;
    if (m_nSlot == 0) {
        sound->PlayStream(4844);
        return;
    }
    const int c = Math::Random(100);
    // Draws from 60 to 79 play nothing; 45 gives 4993, 85 gives 4841 and 95 gives 4842.
    if (c <= 29)
        sound->PlayStream(4918);
    else if (c <= 59)
        sound->PlayStream(4993);
    else if (c > 79)
        sound->PlayStream(c <= 89 ? 4841 : 4842);
}
