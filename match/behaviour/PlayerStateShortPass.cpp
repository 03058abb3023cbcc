// The ShortPass state: the approach onto the ball, the kick in the key-frame window, the receiver, the
// commentary of the pass and the one-two set-up. Used by every footballer through his state table.
#include "match/behaviour/PlayerBallStates.h"
#include "match/behaviour/PlayerKickStates.h"

#include "match/Ball.h"
#include "match/Input.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"
#include "match/behaviour/PlayerStates.h"

#include "core/Assert.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

namespace {

// Commentary clips of the pass.
constexpr int kShortPassClipCentering = 4771;
constexpr int kClipAmbitiousPass = 4754;
constexpr int kClipBackwardPass = 4755;
constexpr int kClipSmartPass = 5010;
constexpr int kClipGoodSolution = 4874;
constexpr int kClipOneTwo = 4921;
constexpr int kClipOneTwoPass1 = 4923;
constexpr int kClipOneTwoPass2 = 4924;
// Name clips: 462 + the name's offset + intonation (0 falling, 1 rising, 2 flat).
constexpr int kNameClipBase = 462;
constexpr int kShortPassFalling = 0;
constexpr int kShortPassRising = 1;
constexpr int kFlat = 2;

constexpr int kShortPassPenaltyAreaX = 92160;
constexpr int kPenaltyAreaZ = 50432;

// When this pass is itself a foul free kick staged with two takers (play restarted this tick), its
// receiver is the passer's team-mate in the first taker's slot; null otherwise, or when that is the
// passer himself or nobody on the pitch.
CPlayer* FreeKickFirstTaker(CPlayer& p, const TeamShareStatus* s) {
    // The match state has already returned to play while the placement state still names the free
    // kick; both are needed to tell this pass from one in open play.
    if (!s || s->matchState != MS_PLAY || s->matchStateAtPlacement != MS_FOULFREEKICK || s->roles.freeKickMode != 1)
        return nullptr;
    const int slot = s->roles.freeKickTaker[0];
    CTeam* team = p.GetTeam();
    if (!team || slot < 0 || slot >= CTeam::kPlayers)
        return nullptr;
    CPlayer* first = team->GetPlayer(slot);
    return first != &p && first->GetControl() != CPlayer::kControlOff ? first : nullptr;
}

int ShortPassMax(int a, int b) { return a > b ? a : b; }

bool IsFastKick(int b) { return b == 88 || b == 221; }

// The name clip of p with an intonation, -1 when his surname has none.
int ShortPassNameClip(const IMatchSound& sound, const CPlayer* p, int intonation) {
    if (!p)
        return -1;
    const int offset = sound.FindNameClip(p->GetSurname());
    // The -1 of a missing name must be caught before the sum, or it would turn into an ordinary
    // clip number. An offset of 30 with the rising intonation gives 462 + 30 + 1 = 493.
    return offset < 0 ? -1 : kNameClipBase + offset + intonation;
}

} // namespace

// Copies the record, plans an approach that ends at the contact on the key frame, and sets the
// clock and facing that Update works from. Without a record the state completes at once.
void CPlayerState_ShortPass::Start(void* param) {
    CPlayerState::Start(param);
    CPlayer& p = *m_pPlayer;
    const _State_Param_ShortPass* r = Orders::StateParam<PS_SHORT_PASS>(param);
    ELEVEN_ASSERT(r, "a short pass starts with its record");
    if (!r) {
        SetComplete(true);
        return;
    }
    m_iBehavior = r->head.iBehavior;
    m_iDir = r->head.iDir & 15;
    m_iTurnSteps = r->head.iTurnSteps;
    m_vContact = r->head.vContact;
    m_iLowHeight = r->head.iLowHeight;
    m_iHighHeight = r->head.iHighHeight;
    m_vTarget = r->vTarget;
    m_bOneTwoReturn = r->bOneTwoReturn;
    m_pReceiver = r->pReceiver;
    m_bFake = r->bFake;
    m_key = p.GetKeyFrameInfoOf(m_iBehavior);
    const int b = m_iBehavior;
    const int action = m_key.action;

    // The vertical part of the approach meets the ball where it will be at the key frame.
    M3DXVector3 approach = m_vContact;
    M3DXVector3 ballAt = m_pBall ? m_pBall->GetPosition() : M3DXVector3(0, 0, 0);
    if (m_pBall)
        m_pBall->GetFutureFramePos(p.GetAnimRealFrame(action, m_key.keyFrame), &ballAt);
    // The lift is the predicted ball height less an amount for the behaviour, held to at least
    // -200. Here a ball at 1600 gives 100, and one at 1000 gives -200 instead of -500.
    if (b == 91 || b == 92) {
        approach.y = ShortPassMax(ballAt.y - 1500, -200);
    } else if (b == 96) {
        approach.y = ShortPassMax(ballAt.y - 5000, -200);
        if (m_bFake)
            approach.y = ShortPassMax(approach.y, 0);
    } else if (b == 97 || b == 98) {
        approach.y = ShortPassMax(ballAt.y - 4600, -200);
        if (m_bFake)
            approach.y = ShortPassMax(approach.y, 0);
    } else if ((b == 218 || b == 219) && approach.Length() > kFastStandApproach) {
        approach = CVectorHelper::Vec3FromCoordinateAndLen(kFastStandApproach, approach.x, approach.z);
    }
    if (CPlayer::IsAirAction(b) && !m_bFake) {
        const M3DXVector3 under(p.m_vPos.x + approach.x, 0, p.m_vPos.z + approach.z);
        p.BeginDefendMeHigh(&under);
    }
    if (m_bFake)
        approach.y = 0;

    // Approach per frame. A speed coefficient large enough to make the real frames' tenfold below 1,
    // or a key frame before the start frame, would divide by 0 or turn the approach round: at least 1.
    if (m_key.keyFrame != m_key.startFrame) {
        // The real frame count is kept in tenths so that integer division does not lose the
        // fraction: 7.5 frames give m = 75, and an approach of 300 becomes 3000 / 75 = 40 per
        // frame.
        int m = static_cast<int>(10.0f * p.GetAnimRealFrame(action, m_key.keyFrame - m_key.startFrame));
        if (m < 1)
            m = 1;
        m_vApproach = M3DXVector3(10 * approach.x / m, 10 * approach.y / m, 10 * approach.z / m);
    } else {
        m_vApproach = approach;
    }
    // An action of 40 frames with start frame 4 ends at 34. Without an animation manager the end
    // is negative, so Update completes the state on its first tick.
    const int frames = m_pAnimManager ? m_pAnimManager->GetActionFrameCount(action) : 0;
    m_iEndFrame = frames - m_key.startFrame - 2;

    CKickClock::CarryTurnFacing(p);
    m_nStartFacing = p.m_nFacing;
    // A step is one of 16 directions and the circle has 65536 units, so 4 steps make a quarter
    // turn of 16384.
    m_iTurnAmount = m_iTurnSteps * 4096;
    if (m_pBall)
        m_pBall->m_iKickerFacing = p.m_nFacing;

    p.m_vVelocity = m_vApproach;
    p.m_nSpeed = m_vApproach.Length();
    p.m_fSpeed = static_cast<float>(p.m_nSpeed);
    p.SetBehavior(b, 1);

    m_iClock = m_key.startFrame * 50 + p.GetTickTimeOffset(true);
    m_iCurFrame = m_iClock / 50;
    m_bKicked = 0;
    m_bOneTwoDone = 0;
    m_iMatchStateAtStart = p.GetMatchState();
}

void CPlayerState_ShortPass::Update() {
    CPlayer& p = *m_pPlayer;
    const int key = m_key.keyFrame;
    // The window is tested on the clock before it advances. A missed contact leaves m_bKicked at
    // 0, so the pass is tried again on the next tick in the window.
    if (!m_bKicked && p.IsCanEnterKeyFrame(m_iClock, key * 50, p.GetTickTimeOffset(false))) {
        if (UpdateCollideWithBall())
            p.CancelGetBallCommandAfterDirect();
    }
    if (m_iCurFrame >= key) {
        const int b = m_iBehavior;
        if (m_iCurFrame == key + 1 && p.GetCommandId() == PC_RUN_TO && (b == 221 || b == 88 || b == 82 || b == 83))
            m_iEndFrame -= 5;
        UpdateSpeedAfterKeyFrame();
    }
    const int prevFrame = m_iCurFrame;
    m_iClock += p.GetTickTimeOffset(true);
    // Spreads the turn over the time up to the key frame: with key frame 10, a clock of 250 out of
    // 500 adds half of m_iTurnAmount. The test uses the frame before the advance, so the tick that
    // reaches the key frame still turns him. The key > 0 test prevents a division by 0, and the
    // 64-bit product cannot overflow.
    if (prevFrame < key && key > 0)
        p.m_nFacing = static_cast<uint16_t>(m_nStartFacing + static_cast<int>(static_cast<int64_t>(m_iClock) *
                                                                                m_iTurnAmount / (key * 50)));
    m_iCurFrame = m_iClock / 50;
    if (m_iCurFrame < m_iEndFrame)
        return;

    const int b = m_iBehavior;
    if (b != 89 && b != 90 && b != 97 && b != 98 && b != 99) {
        p.m_nDir = static_cast<int16_t>(m_iDir);
        p.m_nFacing = static_cast<uint16_t>(CVectorHelper::DegreeFromDir(m_iDir));
    }
    if (p.IsOneTwoPassPlayer()) {
        const int d = p.AttackDirection() ? 4 : 12;
        p.m_nDir = static_cast<int16_t>(d);
        p.m_nFacing = static_cast<uint16_t>(CVectorHelper::DegreeFromDir(d));
    }
    p.m_nSpeed = 0;
    p.m_fSpeed = 0;
    p.m_vVelocity = M3DXVector3(0, 0, 0);
    SetComplete(true);
    // After a kick this was already done in the tick of contact, so only a pass that missed the
    // ball needs it here.
    if (!m_bKicked)
        p.CancelGetBallCommandAfterDirect();
    // A second chance after the one at the kick: a one-two requested while the animation plays out
    // is still taken up.
    CheckOneTwoPass();
    p.ClearPowerGuage();
    p.ClearInputCache(1, 0);
}

void CPlayerState_ShortPass::UpdateSpeedAfterKeyFrame() {
    CPlayer& p = *m_pPlayer;
    int speed = 0;
    switch (m_iBehavior) {
    case 82:
    case 83:
    case 89:
    case 90: speed = p.GetRunSpeed() / 2; break;
    case 84:
    case 85:
    case 86:
    case 87: speed = 10; break;
    case 91:
    case 92: speed = p.GetWalkSpeed(); break;
    default: break;
    }
    p.m_nSpeed = speed;
    p.m_vVelocity = CVectorHelper::Vec3FromDirAndLen(speed, p.m_nDir & 15);
    CKickClock::SettleHeight(p);
}

// Returns 1 when the ball was kicked and 0 when not. The tests all come before TakeBall, so a 0
// leaves owner, ball and receiver as they were and the pass can be tried again.
int CPlayerState_ShortPass::UpdateCollideWithBall() {
    CPlayer& p = *m_pPlayer;
    CFootBall* ball = m_pBall;
    if (!ball)
        return 0;
    if (ball->m_pExpectedToucher != &p &&
        !p.CheckCanCollideBall(m_key.reach, (m_key.direction + p.m_nDir) & 15, m_iLowHeight, m_iHighHeight, 150,
                               m_key.keyFrame, m_iClock))
        return 0;
    const CPlayer* owner = p.GetBallOwner();
    if ((owner && owner != &p) || ball->GetCapture())
        return 0;

    // Ball state and one-two pair are read before the ball is taken and sent, because the
    // commentary speaks of the situation before this kick.
    const int stateBefore = ball->GetBallState();
    const bool wall = p.IsOneTwoPassWall();
    const bool oneTwo = m_bOneTwoReturn || wall;
    TeamShareStatus* status = p.m_pShareStatus;
    const int side = p.GetTeamID() & 1;
    CPlayer* passer = status ? status->oneTwoPasser[side] : nullptr;
    CPlayer* wallOf = status ? status->oneTwoWall[side] : nullptr;

    p.TakeBall(false);
    M3DXVector3 dest(m_vTarget.x, 0, m_vTarget.z);
    // An ordinary pass has its target chosen afresh at contact, from where the players are now.
    // Only the point is kept: chosen is a local, so m_pReceiver stays the planned man. One-two
    // passes keep the planned target.
    if (m_pReceiver && !m_bOneTwoReturn && !wall) {
        CPlayer* chosen = m_pReceiver;
        p.SelectPassPoint_ShortPass(p.m_nDir & 15, 0, 0, &m_vTarget, &chosen, true, m_pReceiver);
        dest = M3DXVector3(m_vTarget.x, 0, m_vTarget.z);
    }
    const M3DXVector3 kickPoint = ball->GetPosition();
    if (status)
        status->lastPasser = &p;
    if (p.GetMatchState() != MS_PLAY)
        p.ClearInputCache(1, 1);

    // A one-two ball goes out as a through pass bound to its receiver by team and slot. Without a
    // receiver even a one-two falls back to the plain pass to a point.
    if (oneTwo && m_pReceiver)
        ball->SetBallOutTo(FBS_THROUGHPASS, dest.x, dest.z, m_pReceiver->GetTeamID(), m_pReceiver->GetSlot(), 0, 0,
                           -1, -1);
    else
        ball->SetBallOutTo(FBS_PASS, dest.x, dest.z, 0, 0, 0, 0, -1, -1);
    ball->m_iKickerFacing = p.m_nFacing;
    // Fast kicks leave the foot faster.
    const int extra = IsFastKick(m_iBehavior) ? 1 : (m_iBehavior == 218 || m_iBehavior == 219 ? 2 : 0);
    // Each extra update moves the ball on by one more step within this tick: one for behaviours 88
    // and 221, two for 218 and 219.
    for (int i = 0; i < extra; ++i)
        ball->UpdateBallInfo();

    // Must come before LoseBall, so that lastBallLoser still names the man whose cross is being
    // passed on and not the passer himself.
    PlayCommentary(stateBefore, wall, kickPoint, passer, wallOf);
    p.LoseBall();
    if (CTeamManager* tm = p.m_pShareStatus ? p.m_pShareStatus->owner : nullptr)
        tm->FindAllOffsidePlayer(p.GetTeam());
    m_bKicked = 1;
    // The return pass uses up the request. Left set, it would make the CheckOneTwoPass below start
    // a new one-two from the return.
    if (m_bOneTwoReturn && p.GetInput())
        p.GetInput()->m_bOneTwoRequest = 0;
    CheckOneTwoPass();

    // The planned receiver comes first, then the first free-kick taker, then the team-mate nearest
    // the destination. A substitute found here is not stored in m_pReceiver, so he does not become
    // a one-two partner.
    CPlayer* receiver = m_pReceiver;
    if (!receiver)
        receiver = FreeKickFirstTaker(p, status);
    if (!receiver)
        receiver = p.FindNearestTeamMate(M3DXVector3(dest.x, 0, dest.z), nullptr);
    if (receiver)
        receiver->SetBallReceiver();
    return 1;
}

void CPlayerState_ShortPass::PlayCommentary(int stateBefore, bool wall, const M3DXVector3& kickPoint,
                                            CPlayer* passer, CPlayer* wallOf) {
    CPlayer& p = *m_pPlayer;
    IMatchSound* sound = p.GetSound();
    const TeamShareStatus* status = p.m_pShareStatus;
    CPlayer* loser = status ? status->lastBallLoser : nullptr;
    // A pass straight from another player's cross gets the centering line or nothing: the return
    // below holds even when one of the two names has no clip.
    if (stateBefore == FBS_CROSS && loser && loser != &p) {
        if (!sound)
            return;
        const int a = ShortPassNameClip(*sound, &p, kShortPassRising);
        const int c = ShortPassNameClip(*sound, loser, kShortPassFalling);
        if (a >= 0 && c >= 0) {
            const int line[3] = {a, kShortPassClipCentering, c};
            sound->PlayConcat(line, 3);
        }
        return;
    }
    if (!wall) {
        if (kickPoint.x > CFootBall::kGoalLineX || kickPoint.x < -CFootBall::kGoalLineX ||
            kickPoint.z > CFootBall::kTouchLineZ || kickPoint.z < -CFootBall::kTouchLineZ || !m_pReceiver)
            return;
        const CTeam* team = p.GetTeam();
        const int ax = team ? team->ConvertPos(kickPoint.x) : kickPoint.x;
        const bool beyond = ax >= kShortPassPenaltyAreaX;
        const bool inArea = beyond && kickPoint.z < kPenaltyAreaZ && kickPoint.z > -kPenaltyAreaZ;
        if (inArea) {
            if (m_bOneTwoReturn) {
                if (sound)
                    sound->PlayStream(kClipAmbitiousPass);
            } else if (Math::Random(100) <= 34 && sound) {
                sound->PlayStream(kClipSmartPass);
            }
        } else if (beyond && m_pReceiver->IsInForbiddenZone(0)) {
            if (sound)
                sound->PlayStream(kClipGoodSolution);
        }
        // A midfielder's pass to a receiver well behind him along his side's attack.
        if (team && sound && p.GetSlot() >= 0 && team->SlotFormation(p.GetSlot()).line == 2) {
            // Both positions go through ConvertPos, so the difference is positive for a receiver
            // further back whichever way the side attacks: 40000 against 10000 gives 30000. This
            // line is tested in addition to the area lines above, not instead of them.
            const int behind = team->ConvertPos(p.m_vPos.x) - team->ConvertPos(m_pReceiver->m_vPos.x);
            if (behind > kBackwardPass) {
                const int a = ShortPassNameClip(*sound, &p, kShortPassRising);
                const int c = ShortPassNameClip(*sound, m_pReceiver, kShortPassFalling);
                if (a >= 0 && c >= 0) {
                    const int line[3] = {a, kClipBackwardPass, c};
                    sound->PlayConcat(line, 3);
                }
            }
        }
        return;
    }
    // The wall's return pass.
    const int draw = Math::Random(1);
    if (!sound)
        return;
    // The long line needs the draw, both players and both name clips; if one is lacking, the plain
    // one-two clip below is played.
    if (draw == 0 && passer && wallOf) {
        const int a = ShortPassNameClip(*sound, passer, kShortPassRising);
        const int c = ShortPassNameClip(*sound, wallOf, kFlat);
        if (a >= 0 && c >= 0) {
            const int line[4] = {a, kClipOneTwoPass1, c, kClipOneTwoPass2};
            sound->PlayConcat(line, 4);
            return;
        }
    }
    sound->PlayStream(kClipOneTwo);
}

// Sets up a one-two only when the passer has an input with the request set and the receiver has
// none. It is called at the kick and again at the end of the animation, and m_bOneTwoDone keeps
// the second call from repeating the first.
void CPlayerState_ShortPass::CheckOneTwoPass() {
    CPlayer& p = *m_pPlayer;
    if (m_bOneTwoDone || !m_pReceiver || m_pReceiver->GetInput() || !p.GetInput() || !p.GetInput()->m_bOneTwoRequest)
        return;
    m_bOneTwoDone = 1;
    p.SetOneTwoPass(m_pReceiver);
}
