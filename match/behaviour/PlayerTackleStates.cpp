// The standing and slide tackle states: the approach, the ball and body contacts, the ball knocked
// away, the carrier's reaction and the commentary of a won or missed tackle.
#include "match/behaviour/PlayerTackleStates.h"

#include "match/Ball.h"
#include "match/GoalRating.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerStates.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

#include <initializer_list>

namespace {

constexpr int kSfxTackle = 22;
constexpr int kSfxCrowdNegative = 77;
constexpr int kClipBallStolen = 4763;
constexpr int kClipNiceTackle = 4912;
constexpr int kClipLosesBall = 4900;
constexpr int kClipDefenderTackle1 = 4788;
constexpr int kClipDefenderTackle2 = 4789;
constexpr int kClipDefence = 4780;
constexpr int kClipWellIn = 4883;
constexpr int kClipUntouchable = 5042;
constexpr int kClipElude = 4795;
constexpr int kClipToughOnBall = 5041;
// Name clips: 462 + the name's offset + intonation (0 falling, 1 rising, 2 flat).
constexpr int kTackleNameClipBase = 462;
constexpr int kTackleFalling = 0;
constexpr int kTackleRising = 1;
constexpr int kTackleFlat = 2;
// Nearer the halfway line than this the commentary names the loser of the ball.
constexpr int kMidfieldX = 40960;
// Compared squared against the distance between slider and ball when a slide ends without touching
// ball or carrier; a ball lying further off than this gets no remark.
constexpr int kUntouchableReach = 9999;

int TackleAbs(int v) { return v < 0 ? -v : v; }

// These two behaviours differ from the others twice: the won ball is knocked on from where it lies
// along the tackler's direction, and only they can hit the carrier's body. With another behaviour
// the ball is sent from the tackler's own position and CheckBody gives up.
bool IsStandingTackleClip(int b) { return b == 146 || b == 220; }

// Plays up to three clips as one line; a name clip the footballer has none of (-1) is left out and the
// rest is said.
void Say(CPlayer& p, std::initializer_list<int> line) {
    IMatchSound* s = p.GetSound();
    // The upper limit protects the three-element array below: a longer line is dropped whole, not
    // cut. Names are filtered later, so {-1, 4763} still plays 4763, while a line made up of
    // nothing but -1 plays nothing.
    if (!s || line.size() == 0 || line.size() > 3)
        return;
    int clips[3];
    int n = 0;
    for (int clip : line)
        if (clip >= 0)
            clips[n++] = clip;
    if (n > 0)
        s->PlayConcat(clips, n);
}

int TackleNameClip(const CPlayer& speaker, const CPlayer* p, int intonation) {
    IMatchSound* s = speaker.GetSound();
    if (!s || !p)
        return -1;
    const int offset = s->FindNameClip(p->GetSurname());
    // A missing name must be caught before the sum. An offset of -1 with the flat intonation would
    // otherwise give 462 - 1 + 2 = 463, which Say could not tell from a real clip. An offset of
    // 30, flat, gives 494.
    return offset < 0 ? -1 : kTackleNameClipBase + offset + intonation;
}

// The opposing ball owner, or null.
CPlayer* OpposingOwner(const CPlayer& p) {
    CPlayer* h = p.GetBallOwner();
    return h && h->GetTeam() != p.GetTeam() ? h : nullptr;
}

// The direction from the tackled player to his tackler: the referee reads from it whether the
// contact came from the front, the side or behind.
int16_t DirToTackler(const CPlayer& carrier, const CPlayer& tackler) {
    return static_cast<int16_t>(CVectorHelper::DirFromCoordinate(tackler.m_vPos.x - carrier.m_vPos.x,
                                                                 tackler.m_vPos.z - carrier.m_vPos.z));
}

// Takes the ball off its owner for nobody: the tackler touches it and lets it run, and both sides
// contest the loose ball until somebody holds it (the team manager's tackle marker).
void TakeBall(CPlayer& p) {
    // This is the player's own method, not a call back into this helper. The share status and its
    // team manager may both be absent; the ball is still let go at the end.
    p.TakeBall(false);
    if (p.m_pShareStatus) {
        p.m_pShareStatus->lastPasser = nullptr;
        if (CTeamManager* tm = p.m_pShareStatus->owner)
            tm->RaiseTackleMarker();
    }
    p.LoseBall();
}

// The carrier's reaction to a tackle: a loss of balance through the LoseBallInertia command.
void GiveReaction(CPlayer* carrier, CPlayer& tackler, int8_t slide, int8_t won, int16_t dir) {
    if (!carrier)
        return;
    // The running command is cancelled before the new one is set. Callers must therefore decide
    // with ReactsToWonBall or ReactsToBody first, since those read the very command that ends
    // here.
    carrier->CancelCurrentCommand();
    _Cmd_Param_LoseBallInertia r{};
    r.bSlideTackle = slide;
    r.pTackler = &tackler;
    r.bBallWon = won;
    r.nTackleDir = dir;
    Orders::SetCommand<PC_LOSE_BALL_INERTIA>(*carrier, r);
}

// The reaction after a won ball: only while he has a command other than Foul.
bool ReactsToWonBall(const CPlayer& carrier) {
    // A carrier without a command does not react here, whereas ReactsToBody lets him react. The
    // two tests are not interchangeable.
    return carrier.GetCurrentCommand() && carrier.GetCommandId() != PC_FOUL;
}

// The reaction after a body contact: also in the Foul command when it is a light reaction (8 or 9).
bool ReactsToBody(const CPlayer& carrier) {
    if (!carrier.GetCurrentCommand() || carrier.GetCommandId() != PC_FOUL)
        return true;
    const CPlayerState* s = carrier.GetCurrentState();
    const auto* foul = carrier.GetStateId() == PS_FOUL ? dynamic_cast<const CPlayerState_Foul*>(s) : nullptr;
    // In the Foul command but in another state, foul is null and the answer is no; the reaction
    // number is read only from a real Foul state.
    return foul && (foul->GetReaction() == 8 || foul->GetReaction() == 9);
}

int RealFramesTimesTen(const CPlayer& p, int action, int frame) {
    // The real frame loses its fraction before the multiplication, so 6.7 gives 60, not 67.
    // Callers multiply a distance by 10 and divide by this: 3000 * 10 / 60 = 500 per frame. The
    // lower limit of 1 keeps that division valid for a frame of 0.
    const int div = static_cast<int>(p.GetAnimRealFrame(action, frame)) * 10;
    return div < 1 ? 1 : div;
}

} // namespace

// ---- standing tackle ----

void CPlayerState_Tackle::Start(void* param) {
    CPlayerState::Start(param);
    CPlayer& p = *m_pPlayer;
    const _State_Param_Tackle* r = Orders::StateParam<PS_TACKLE>(param);
    if (!r) {
        // Nothing to aim at: done before it starts.
        SetComplete(true);
        return;
    }
    m_Param = *r;
    const _BallActionHead& h = m_Param.head;
    m_key = p.GetKeyFrameInfoOf(h.iBehavior);
    const int div = RealFramesTimesTen(p, m_key.action, m_key.extraFrame);
    // Spreads the way to the contact point over the real frames up to the key info's extraFrame,
    // giving a velocity per frame. The slide tackle divides by its keyFrame instead.
    m_vApproach = M3DXVector3(h.vContact.x * 10 / div, h.vContact.y * 10 / div, h.vContact.z * 10 / div);
    const int n = m_pAnimManager ? m_pAnimManager->GetActionFrameCount(m_key.action) : 0;
    // The clip counts as over two frames before its length. Without an animation manager this
    // becomes -2, so the first update already ends the clip.
    m_iEndFrame = n - 2;
    m_iStartDir = p.m_nDir & 15;
    m_iStartHeading = p.m_nFacing;
    // A direction step is 4096 units, a sixteenth of the 65536 in a full circle; four steps make
    // 16384, a quarter turn.
    m_iTurnAngle = h.iTurnSteps * 4096;
    m_iCurFrame = m_iElapsed = m_iPrevFrame = 0;
    p.m_nSpeed = m_vApproach.Length();
    p.m_vVelocity = m_vApproach;
    m_bBallWon = m_bBodyHit = m_bSoundsPlayed = 0;
    // The carrier is fixed here for the whole tackle and stays set after he has lost the ball, so
    // the later reaction and commentary still know whom to name. It is null when the ball is loose
    // or with the tackler's own side.
    m_pCarrier = OpposingOwner(p);
    p.SetBehavior(h.iBehavior, 1);
    m_bRecovering = 0;
    p.IncreaseFatigue(1);
    // The goal rating counts the computer's defenders who went in against the user's attack.
    CGoalRatingManager* rating = CGoalRatingManager::GetInstance();
    // The slot becomes a bit in a 32-bit mask, hence the range check before the shift: slot 3 sets
    // the value 8.
    if (rating && p.GetTeamID() != 0 && p.GetSlot() >= 0 && p.GetSlot() < 32) {
        rating->SetCPUDribbledCounter(1u << p.GetSlot());
        if (m_pCarrier && m_pCarrier->GetStateId() == PS_SPECIAL_DRIBBLE)
            rating->SetSpecialDribbleCondition();
    }
}

void CPlayerState_Tackle::SendBallReflect(int distance) {
    if (!m_pBall)
        return;
    // The target is measured from the ball, not from the player as in the slide tackle's version.
    const M3DXVector3 at = m_pBall->GetPosition() + CVectorHelper::Vec3FromDirAndLen(distance, m_pPlayer->m_nDir & 15);
    m_pBall->SetBallOutTo(FBS_REFLECT, at.x, at.z, 0, 0, 0, 0, -1, -1);
}

void CPlayerState_Tackle::PlayWonSounds() {
    CPlayer& p = *m_pPlayer;
    if (m_bSoundsPlayed)
        return;
    // Set before the sound service is looked up, so the choice of lines is made at most once per
    // tackle, even when there is no sound.
    m_bSoundsPlayed = 1;
    IMatchSound* s = p.GetSound();
    if (!s)
        return;
    if (p.GetTeamID() == 1 && Math::Random(100) > 80)
        s->PlaySFX(kSfxCrowdNegative);
    // Near the halfway line one line is said and the draw below is skipped. Elsewhere a draw under
    // 50 praises the tackle, 50 to 84 names the loser, and 85 or more names the tackler between
    // two clips.
    if (TackleAbs(p.m_vPos.x) < kMidfieldX) {
        Say(p, {TackleNameClip(p, m_pCarrier, kTackleFlat), kClipBallStolen});
        return;
    }
    const int r = Math::Random(100);
    if (r < 50)
        Say(p, {kClipNiceTackle});
    else if (r < 85)
        Say(p, {TackleNameClip(p, m_pCarrier, kTackleFalling), kClipLosesBall});
    else
        Say(p, {kClipDefenderTackle1, TackleNameClip(p, &p, kTackleFalling), kClipDefenderTackle2});
}

void CPlayerState_Tackle::CheckBall() {
    CPlayer& p = *m_pPlayer;
    int reach = m_key.reach;
    // Until the key frame the foot's reach grows with the elapsed time, at 50 time units a frame.
    // With a reach of 4000, key frame 8 and 200 elapsed it is 200 * 4000 / 400 = 2000. From the
    // key frame on the full reach counts.
    if (m_iCurFrame < m_key.keyFrame && m_key.keyFrame > 0)
        reach = m_iElapsed * m_key.reach / (m_key.keyFrame * 50);
    const CPlayer* owner = p.GetBallOwner();
    if (owner && owner->GetTeam() == p.GetTeam())
        return;
    // A ball held in a keeper's hands is never knocked away.
    if (m_pBall && m_pBall->GetCapture())
        return;
    const int dir = (m_key.direction + p.m_nDir) & 15;
    if (!p.CheckCanCollideBall(reach, dir, m_Param.head.iLowHeight, m_Param.head.iHighHeight, 150, m_iCurFrame,
                               m_iElapsed))
        return;
    PlayWonSounds();
    m_bBallWon = 1;
    // The reaction is settled before the ball changes hands. A loose ball can be won as well; then
    // there is no carrier and nobody reacts.
    if (m_pCarrier && ReactsToWonBall(*m_pCarrier))
        GiveReaction(m_pCarrier, p, 0, 1, 0);
    TakeBall(p);
    p.SetBallReceiver();
    if (IsStandingTackleClip(m_Param.head.iBehavior)) {
        SendBallReflect(kReflectDistance);
    } else if (m_pBall) {
        const M3DXVector3 at = p.m_vPos + CVectorHelper::Vec3FromDirAndLen(kOtherReflectDistance, m_Param.head.iDir & 15);
        m_pBall->SetBallOutTo(FBS_REFLECT, at.x, at.z, 0, 0, 0, 0, -1, -1);
    }
}

void CPlayerState_Tackle::CheckBody() {
    CPlayer& p = *m_pPlayer;
    // Contact counts from the key frame to the end frame, once per tackle, and only if the ball
    // was not won. The won flag handed to the reaction below is therefore 0 in this method.
    if (m_iCurFrame < m_key.keyFrame || m_iCurFrame > m_key.endFrame || m_bBallWon || m_bBodyHit || !m_pCarrier)
        return;
    const CPlayer* holder = m_pBall ? m_pBall->GetCapture() : nullptr;
    if (holder || !IsStandingTackleClip(m_Param.head.iBehavior))
        return;
    if (!p.CheckCanCollidePoint(m_pCarrier->m_vPos, kBodyRadius, m_key.reach, p.m_nDir & 15, m_Param.head.iLowHeight,
                                m_Param.head.iHighHeight))
        return;
    m_bBodyHit = 1;
    if (p.GetBallOwner() == m_pCarrier)
        m_pCarrier->LoseBall();
    if (ReactsToBody(*m_pCarrier))
        GiveReaction(m_pCarrier, p, 0, m_bBallWon, DirToTackler(*m_pCarrier, p));
}

void CPlayerState_Tackle::Update() {
    CPlayer& p = *m_pPlayer;
    // From the contact frame on he stands still. The frame tested is the one reached by the
    // previous update, because the clock moves on only further down.
    if (m_iCurFrame >= m_key.keyFrame) {
        p.m_vVelocity = M3DXVector3(0, 0, 0);
        p.m_nSpeed = 0;
    }
    if (m_bRecovering) {
        if (!p.GetBallOwner())
            p.CheckAndReflectBall(0, -1);
    } else {
        // The ball is sought from the second tick on; the body only on the first, for a clip whose foot
        // is already at its contact frame there.
        if (m_iElapsed >= 1) {
            if (m_iCurFrame <= m_key.endFrame && !m_bBallWon)
                CheckBall();
        } else {
            CheckBody();
        }
        if (p.IsCanEnterKeyFrame(m_iElapsed, m_key.keyFrame * 50, p.GetTickTimeOffset(false))) {
            p.ClearPowerGuage();
        } else if (m_iCurFrame > m_key.keyFrame) {
            p.m_vVelocity = M3DXVector3(0, 0, 0);
            p.m_nSpeed = 0;
        }
    }
    m_iPrevFrame = m_iCurFrame;
    m_iElapsed += p.GetTickTimeOffset(true);
    // The previous frame is tested, so the update that crosses the key frame still turns him. The
    // turn is proportional to time: 16384 units with key frame 8 and 200 elapsed give 16384 * 200
    // / 400 = 8192, half the turn. The mask wraps the sum: 62000 + 8192 = 70192 becomes 4656.
    // EndClip later snaps him to the exact direction.
    if (m_iPrevFrame < m_key.keyFrame && m_key.keyFrame > 0) {
        const int heading = m_iStartHeading + static_cast<int>(static_cast<int64_t>(m_iTurnAngle) * m_iElapsed /
                                                               (m_key.keyFrame * 50));
        p.SetRotation(heading & 0xFFFF);
    }
    m_iCurFrame = m_iElapsed / 50;
    if (m_iCurFrame < m_iEndFrame)
        return;
    EndClip();
}

void CPlayerState_Tackle::EndClip() {
    CPlayer& p = *m_pPlayer;
    // The remark on a missed tackle needs the clock to land exactly on the end frame; an update
    // that jumps past it ends the clip silently. The recovery's end is excluded, so a miss is
    // remarked on at most once.
    if (m_iCurFrame == m_iEndFrame && !m_bBallWon && !m_bRecovering) {
        const CPlayer* owner = OpposingOwner(p);
        if (owner && owner->GetTeam()) {
            const int ownerDir = owner->GetTeam()->ConvertDir(owner->m_nDir & 15);
            const int toOwner = CVectorHelper::DirFromCoordinate(owner->m_vPos.x - p.m_vPos.x, owner->m_vPos.z - p.m_vPos.z);
            // The owner must be heading within two steps of direction 4 in his team's converted
            // directions, and the line from tackler to owner must lie within a quarter turn of his
            // heading. He is then moving away from the tackler, not toward him.
            if (ownerDir >= 2 && ownerDir <= 6 && CVectorHelper::DirDiffAbsIn(4, toOwner, owner->m_nDir & 15)) {
                if (Math::Random(100) > 49)
                    Say(p,
                        {TackleNameClip(p, owner, kTackleRising), kClipElude, TackleNameClip(p, &p, kTackleFalling)});
                else
                    Say(p, {kClipToughOnBall});
            }
        }
    }
    p.SetRotation(CVectorHelper::DegreeFromDir(p.m_nDir & 15));
    p.m_nSpeed = 0;
    p.m_vVelocity = M3DXVector3(0, 0, 0);
    // Reached at once after a won ball, or on the second pass after a miss. If nobody owns the
    // ball by then he sprints to where it is now; otherwise the state simply completes. For run
    // kind 0 the speed field holds a speed class, not a speed.
    if (m_bRecovering || m_bBallWon) {
        SetComplete(true);
        if (!p.GetBallOwner() && m_pBall) {
            _State_Param_RunTo run{};
            run.iRunKind = 0;
            run.iSpeed = CPlayerState_RunTo::kClassSprint;
            run.bFaceRun = 1;
            run.vDest = m_pBall->GetPosition();
            run.bPadBreaks = 1;
            Orders::SetState<PS_RUN_TO>(p, run);
        }
        return;
    }
    // A miss: a short recovery on the spot.
    m_bRecovering = 1;
    m_iCurFrame = m_iPrevFrame = m_iElapsed = 0;
    m_iEndFrame = kRecoveryFrames;
    p.SetBehavior(0, 1);
}

// ---- slide tackle ----

bool CPlayerState_SlideTackle::IsBallHoldByGK() const {
    const CPlayer* owner = m_pPlayer->GetBallOwner();
    // Owning the ball is not enough: the keeper in slot 0 must also be the one who has captured
    // it.
    return owner && owner->GetSlot() == 0 && m_pBall && m_pBall->GetCapture() == owner;
}

bool CPlayerState_SlideTackle::CheckCanCollideBall(int reach, int dir, int low, int high) const {
    if (!m_pBall)
        return false;
    const CPlayer& p = *m_pPlayer;
    const M3DXVector3& b = m_pBall->GetPosition();
    // A cheap distance test rejects far balls before the finer ones. The cast to 64 bits comes
    // before the multiplication so that the square is not formed in 32 bits.
    if (CVectorHelper::GroundDist2(p.m_vPos, b) > static_cast<int64_t>(kBallFar) * kBallFar)
        return false;
    if (m_pBall->GetCapture())
        return false;
    if (b.y < low - kHeightMargin || b.y > high + kHeightMargin)
        return false;
    // The ball must lie within a circle around the point his foot reaches, edge included. The
    // ability widens it: a value of 50 gives 50 * 4 + 2100 = 2300.
    const int radius = p.GetAbility(5) * 4 + 2100;
    const M3DXVector3 at = p.m_vPos + CVectorHelper::Vec3FromDirAndLen(reach, dir & 15);
    return CVectorHelper::GroundDist2(at, b) <= static_cast<int64_t>(radius) * radius;
}

void CPlayerState_SlideTackle::SendBallReflect(int distance, int dir) {
    if (!m_pBall)
        return;
    const M3DXVector3 at = m_pPlayer->m_vPos + CVectorHelper::Vec3FromDirAndLen(distance, dir & 15);
    m_pBall->SetBallOutTo(FBS_REFLECT, at.x, at.z, 0, 0, 0, 0, -1, -1);
}

void CPlayerState_SlideTackle::AimWithoutRecord() {
    CPlayer& p = *m_pPlayer;
    const M3DXVector3 ball = m_pBall ? m_pBall->GetPosition() : p.m_vPos;
    const int toBall = CVectorHelper::DirFromCoordinate(ball.x - p.m_vPos.x, ball.z - p.m_vPos.z);
    const int v = CVectorHelper::DirDiff(p.m_nDir & 15, toBall);
    // A ball one to four steps to either side selects a side clip; straight ahead or further round
    // selects the straight one. A target within aiming reach overrides this choice below, because
    // there he turns his body instead.
    m_iBehavior = (v >= -4 && v <= -1) ? kLeft : (v >= 1 && v <= 4) ? kRight : kStraight;

    const CPlayer* owner = OpposingOwner(p);
    const M3DXVector3 aim = owner ? owner->m_vPos : ball;
    if (CVectorHelper::GroundDist2(p.m_vPos, aim) < static_cast<int64_t>(kAimReach + 1) * (kAimReach + 1)) {
        const _PlayerKeyFrameInfo straight = p.GetKeyFrameInfoOf(kStraight);
        const float real = p.GetAnimRealFrame(straight.action, straight.keyFrame);
        M3DXVector3 predicted = aim;
        if (owner)
        {
            // Aims at where the carrier will be when the straight clip reaches its key frame,
            // counting whole frames: 6.7 frames at a velocity of 300 lead him by 6 * 300 = 1800. A
            // ball without an opposing owner is asked for its own future position.
            const int n = static_cast<int>(real);
            const M3DXVector3& v = owner->m_vVelocity;
            predicted = owner->m_vPos + M3DXVector3(v.x * n, v.y * n, v.z * n);
        }
        else if (m_pBall)
            m_pBall->GetFutureFramePos(real, &predicted);
        const int angle = CVectorHelper::DegreeFromCoordinate(predicted.x - p.m_vPos.x, predicted.z - p.m_vPos.z);
        const int diff = CVectorHelper::DegreeDiff(p.m_nFacing, angle);
        int heading = angle;
        // A target further round than the limit turns him by the limit only, toward the shorter
        // side given by the sign of the difference, so he may slide past it.
        if (TackleAbs(diff) > kMaxAimTurn)
            heading = p.m_nFacing + (diff > 0 ? kMaxAimTurn : -kMaxAimTurn);
        p.SetRotation(heading & 0xFFFF);
        m_iBehavior = kStraight;
    }
    // Four fifths of the larger of his current and his run speed, so a standing player slides too:
    // 0 and 500 give 400. This is already a speed per frame, which is why the slide takes it
    // undivided, unlike the displacement of a record in Start.
    const int speed = (p.m_nSpeed > p.m_nRunSpeed ? p.m_nSpeed : p.m_nRunSpeed) * 4 / 5;
    m_vDisplacement = CVectorHelper::Vec3FromDirAndLen(speed, p.m_nDir & 15);
    m_vSlide = m_vDisplacement;
    m_iTurn = 0;
    m_iLowHeight = 0;
    m_iHighHeight = 2000;
    m_iFinalDir = p.m_nDir & 15;
    m_key = p.GetKeyFrameInfoOf(m_iBehavior);
}

void CPlayerState_SlideTackle::Start(void* param) {
    CPlayerState::Start(param);
    CPlayer& p = *m_pPlayer;
    const _State_Param_Tackle* r = Orders::StateParam<PS_SLIDE_TACKLE>(param);
    // A missing record does not end this state as it does the standing tackle; he aims for
    // himself. Both branches must fill the clip, key info, heights, final direction and slide
    // velocity, since everything after them relies on these.
    if (r) {
        m_iBehavior = r->head.iBehavior;
        m_iFinalDir = r->head.iDir & 15;
        m_iTurn = r->head.iTurnSteps;
        m_iLowHeight = r->head.iLowHeight;
        m_iHighHeight = r->head.iHighHeight;
        M3DXVector3 d = r->head.vContact;
        d.y = 0;
        const M3DXVector3 unit = CVectorHelper::Vec3FromDirAndLen(4096, p.m_nDir & 15);
        // Projects the way to the contact onto his direction, a vector of length 4096: with (4096,
        // 0) and a contact at (3000, 800) he slides 3000 and the sideways 800 is dropped. A
        // contact behind him gives a negative length, cut to 0 so that he does not slide
        // backwards.
        int along = static_cast<int>((static_cast<int64_t>(d.x) * unit.x + static_cast<int64_t>(d.z) * unit.z) / 4096);
        if (along < 0)
            along = 0;
        m_vDisplacement = CVectorHelper::Vec3FromDirAndLen(along, p.m_nDir & 15);
        m_key = p.GetKeyFrameInfoOf(m_iBehavior);
        const int div = RealFramesTimesTen(p, m_key.action, m_key.keyFrame);
        m_vSlide = M3DXVector3(m_vDisplacement.x * 10 / div, 0, m_vDisplacement.z * 10 / div);
    } else {
        AimWithoutRecord();
    }
    const int n = m_pAnimManager ? m_pAnimManager->GetActionFrameCount(m_key.action) : 0;
    m_iEndFrame = n - 2;
    m_iCurFrame = m_iElapsed = m_iPrevFrame = 0;
    p.m_nSpeed = m_vSlide.Length();
    p.m_vVelocity = m_vSlide;
    m_bBallWon = m_bBodyHit = 0;
    m_iStartSpeed = p.m_nSpeed;
    m_pCarrier = OpposingOwner(p);
    p.SetBehavior(m_iBehavior, 1);
    if (IMatchSound* s = p.GetSound()) {
        s->PlaySFX(kSfxTackle);
        if (!p.IsInForbiddenZone(0) && Math::Random(100) <= 14)
            Say(p, {kClipWellIn});
    }
    p.IncreaseFatigue(1);
}

int CPlayerState_SlideTackle::ReachAt() const {
    // Grows by whole frames, not by elapsed time as in the standing tackle: a reach of 4000 with
    // key frame 8 is 4000 * 3 / 8 = 1500 at frame 3.
    if (m_iCurFrame < m_key.keyFrame && m_key.keyFrame > 0)
        return m_key.reach * m_iCurFrame / m_key.keyFrame;
    return m_key.reach;
}

void CPlayerState_SlideTackle::Update() {
    CPlayer& p = *m_pPlayer;
    // Ball and body share this window, from frame 1 to the key info's end frame. The ball is
    // tested first, so a contact with both in one update reports the body contact with the ball
    // already won.
    const bool window = m_iCurFrame >= 1 && m_iCurFrame <= m_key.endFrame;
    // Turned more than four steps off the line he set out on, he reaches no further than his shins.
    const int reach = CVectorHelper::DirDiffAbsIn(4, p.m_nDir & 15, m_iFinalDir) ? ReachAt() : kOffLineReach;
    if (window && !m_bBallWon) {
        if (p.CanSlideTackle() &&
            CheckCanCollideBall(reach, (p.m_nDir + m_key.direction) & 15, m_iLowHeight, m_iHighHeight)) {
            m_bBallWon = 1;
            if (m_pCarrier && m_pCarrier->GetCommandId() != PC_FOUL) {
                GiveReaction(m_pCarrier, p, 0, 1, 0);
                Say(p, {kClipDefence});
            }
            TakeBall(p);
            const M3DXVector3 b = m_pBall ? m_pBall->GetPosition() : p.m_vPos;
            SendBallReflect(kReflectDistance, CVectorHelper::DirFromCoordinate(b.x - p.m_vPos.x, b.z - p.m_vPos.z));
            if (TackleAbs(p.m_vPos.x) < kMidfieldX)
                Say(p, {TackleNameClip(p, m_pCarrier, kTackleFlat), kClipBallStolen});
        }
    }
    // Unlike the standing tackle, the body can still be hit after the ball was won. CanSlideTackle
    // limits only the ball contact above, not this one.
    if (window && !m_bBodyHit && m_pCarrier && !(m_pBall && m_pBall->GetCapture()) &&
        p.CheckCanCollidePoint(m_pCarrier->m_vPos, kBodyRadius, reach, p.m_nDir & 15, m_iLowHeight, m_iHighHeight)) {
        m_bBodyHit = 1;
        // After a won ball the carrier is normally no longer the owner; the comparison keeps a
        // later holder from being affected.
        if (p.GetBallOwner() == m_pCarrier)
            m_pCarrier->LoseBall();
        if (ReactsToBody(*m_pCarrier))
            GiveReaction(m_pCarrier, p, 1, m_bBallWon, DirToTackler(*m_pCarrier, p));
    }
    // The update that reaches the key frame drops the charged power and cached input. He keeps
    // sliding until the end frame has passed, where the standing tackle stops him at the key
    // frame.
    if (p.IsCanEnterKeyFrame(m_iElapsed, m_key.keyFrame * 50, p.GetTickTimeOffset(false))) {
        p.ClearPowerGuage();
        p.ClearInputCache(1, 1);
    } else if (m_iCurFrame > m_key.endFrame) {
        p.m_vVelocity = M3DXVector3(0, 0, 0);
        p.m_nSpeed = 0;
    }
    m_iPrevFrame = m_iCurFrame;
    m_iElapsed += p.GetTickTimeOffset(true);
    m_iCurFrame = m_iElapsed / 50;
    if (m_iCurFrame < m_iEndFrame)
        return;
    // Said only if the clock lands exactly on the end frame and neither ball nor body was touched.
    if (m_iCurFrame == m_iEndFrame && !m_bBallWon && !m_bBodyHit && m_pBall &&
        CVectorHelper::GroundDist2(p.m_vPos, m_pBall->GetPosition()) <=
            static_cast<int64_t>(kUntouchableReach) * kUntouchableReach &&
        !p.IsInForbiddenZone(0))
        Say(p, {kClipUntouchable});
    // The side clips leave him a quarter turn from the line he set out on, so his direction is
    // moved four steps to match. The mask wraps it: direction 2 with the left clip gives -2, which
    // becomes 14. Hit or miss, the state then completes without a recovery phase.
    int dir = m_iFinalDir;
    if (m_iBehavior == kLeft)
        dir -= 4;
    else if (m_iBehavior == kRight)
        dir += 4;
    p.SetRotation(CVectorHelper::DegreeFromDir(dir & 15));
    p.m_nSpeed = 0;
    p.m_vVelocity = M3DXVector3(0, 0, 0);
    SetComplete(true);
}
