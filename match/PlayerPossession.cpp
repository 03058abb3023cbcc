// Possession of the ball: the footballer taking it, losing it and deflecting a ball that strikes him,
// the teams' designated receivers and the gate before a player may react to a kick.
#include "match/Player.h"

#include "match/Commentary.h"
#include "match/Device.h"
#include "match/GoalRating.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Input.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"

#include "data/Tournament.h"

#include "engine/math/VectorHelper.h"

namespace {

constexpr int kPossessionReflectCooldown = 30;
constexpr int kPokeFarApart = 6000;

// The owner's reaction when a presser pokes the ball from him: standing still or covering he only
// stops (8), far from the presser he slows (9), at a sprint he staggers (7), else a quick stagger (6).
int PokedOwnerReaction(const CPlayer& owner, const CPlayer& presser) {
    const int b = owner.GetBehavior();
    if (b == 6 || b == 0 || owner.m_nSpeed < owner.m_nWalkSpeed)
        return 8;
    if (CVectorHelper::Distance(owner.m_vPos.x - presser.m_vPos.x, owner.m_vPos.z - presser.m_vPos.z) > kPokeFarApart)
        return 9;
    return owner.m_nSpeed > owner.m_nRunSpeed ? 7 : 6;
}

M3DXVector3 Along(const M3DXVector3& from, int len, int dir) {
    return from + CVectorHelper::Vec3FromDirAndLen(len, dir & 15);
}

bool KickedOffJustNow(const TeamShareStatus& s) {
    return (s.prevMatchState == MS_GOAL || s.prevMatchState == MS_KICKOFF) && s.stepTimer <= 29;
}

} // namespace

// A receiver who has left the pitch (sent off, substituted) is forgotten, not followed.
static CPlayer* Receiver(TeamShareStatus* s, int team) {
    if (!s)
        return nullptr;
    CPlayer*& r = s->expectedReceiver[team & 1];
    if (r && r->GetControl() == CPlayer::kControlOff)
        r = nullptr;
    return r;
}

CPlayer* CPlayer::GetMyTeamReceiver() const { return Receiver(m_pShareStatus, GetTeamID()); }

CPlayer* CPlayer::GetOpTeamReceiver() const { return Receiver(m_pShareStatus, GetTeamID() ^ 1); }

bool CPlayer::IsBallReceiver() const { return GetMyTeamReceiver() == this; }

void CPlayer::ClearBallReceivers() {
    if (m_pShareStatus)
        m_pShareStatus->expectedReceiver[0] = m_pShareStatus->expectedReceiver[1] = nullptr;
}

bool CPlayer::CanReactionByBallStateChange() const {
    const CFootBall* ball = GetBall();
    if (!ball)
        return true;
    const int bs = ball->GetBallState();
    if (bs != FBS_DRIBBLE && bs != FBS_SHOOT && !(bs >= FBS_PASS && bs <= FBS_CROSS))
        return true;
    if (ball->GetCurFrame() > 3)
        return true;
    return bs == FBS_PASS && m_pShareStatus && KickedOffJustNow(*m_pShareStatus);
}

void CPlayer::TakeBall(bool controlled) {
    TeamShareStatus* s = m_pShareStatus;
    CFootBall* ball = GetBall();
    if (!s)
        return;
    if (ball)
        ball->m_pExpectedToucher = nullptr;
    if (s->matchState != MS_PLAY && s->placementState <= 1)
        return;
    // A ball held in a keeper's hands is never taken this way.
    if (ball && ball->GetCapture())
        return;
    // A kick state takes the ball its kicker already owns: that is no reception, so no line, but its
    // touch (the kick-off cheer, the goal kick's touch) is still heard.
    if (s->ballOwner != this)
        Commentary::Reception(*this);
    else
        Commentary::TouchEffect(*this);
    if (CDevice* device = Device(); device && s->owner) {
        const CPlayer* passer = s->lastPasser;
        device->Training().OnGetBall(device->GetAIType(), s->matchState, GetTeamID(), passer ? passer->GetTeamID() : -1,
                                     *s->owner,
                                     s->owner->m_pAIManager ? s->owner->m_pAIManager->GetInputManager() : nullptr);
    }
    if (m_nCommand == PC_LOSE_BALL_INERTIA)
        CancelCurrentCommand();
    CPlayer* old = s->ballOwner;
    CreditTaking(old);
    if (old && old != this) {
        // Taken by a presser, the old owner loses his balance by his own momentum: no tackler, no
        // tackle to judge.
        if (m_nCommand == PC_PRESS && old->GetCommandId() != PC_LOSE_BALL_INERTIA) {
            old->CancelCurrentCommand();
            old->SetCommand(PC_LOSE_BALL_INERTIA, nullptr);
        }
        old->LoseBall();
    }
    if (old != this) {
        // His one-two ends with the ball at his feet.
        const int t = GetTeamID() & 1;
        CGoalRatingManager* rating = CGoalRatingManager::GetInstance();
        if (rating && s->oneTwoPasser[t] == this && t == 0)
            rating->SetOneTwoCondition();
        if (s->oneTwoPasser[t] == this || s->oneTwoWall[t] == this)
            s->oneTwoPasser[t] = s->oneTwoWall[t] = nullptr;
        // Whoever takes the ball, no wall is left to return it.
        s->oneTwoWall[0] = s->oneTwoWall[1] = nullptr;
        s->possessionTicks = 0;
    }
    ClearCoachPresetAction();
    if (CGoalRatingManager* rating = CGoalRatingManager::GetInstance())
        rating->UpdateGetBallPosition(m_vPos, *this);
    if (s->matchState != MS_PLAY)
        m_bBallControlled = 1;
    else if (old != this)
        m_bBallControlled = controlled ? 1 : 0;
    else if (controlled)
        m_bBallControlled = 1;
    s->ballOwner = this;
    s->expectedReceiver[0] = s->expectedReceiver[1] = nullptr;
    m_bTouchMark = controlled ? 1 : 0;
    // A new owner who stood offside at the kick is called; the list is spent either way.
    if (s->owner && s->matchState == MS_PLAY) {
        if (old != this)
            s->owner->CallOffsideOnReceive(this);
        else
            s->owner->ClearPotentialOffsidePlayerList();
    }
    // A side that wins the ball in open play starts its possession afresh: the team AI's draws and
    // delays of a change of possession run from here.
    if (m_pTeam && m_pTeam->m_possessionState != 1 && s->matchState == MS_PLAY) {
        s->possessionSwitch = 1;
        s->possessionSwitchTicks = 0;
    }
    if (m_pTeam)
        m_pTeam->m_possessionState = 1;
    if (m_pOpTeam)
        m_pOpTeam->m_possessionState = -1;
    CreditSetPieces();
}

// The user's side's set-piece credits follow each reception: the user's footballer who takes a free
// kick's ball or a corner, then the first of his team-mates to take it on; a reception by the computer's
// side, or by another of the user's footballers, ends them. An air kick's loser is forgotten once
// anybody else has the ball.
void CPlayer::CreditSetPieces() {
    TeamShareStatus* s = m_pShareStatus;
    const int side = GetTeamID() & 1;
    const bool user = side == (CTRL_TEAM_GAMEPLAY() & 1);
    const bool computer = side == (CPU_TEAM_GAMEPLAY() & 1);
    if (s->matchState == MS_FOULFREEKICK) {
        if (user)
            s->freeKickReceiver = this;
    } else if (computer) {
        s->freeKickReceiver = nullptr;
    }
    if (s->matchState == MS_CORNER) {
        if (user) {
            s->cornerTaker = this;
            s->firstCornerReceiver = nullptr;
        }
    } else if (s->cornerTaker) {
        if (user && !s->firstCornerReceiver)
            s->firstCornerReceiver = this;
        else if ((computer && m_nSlot != 0) || (user && s->firstCornerReceiver != this))
            s->cornerTaker = s->firstCornerReceiver = nullptr;
    }
    if (s->longKickFlag) {
        if (user && !s->longKickReceiver) {
            s->longKickReceiver = this;
        } else if ((computer && m_nSlot != 0) || (user && s->longKickReceiver != this)) {
            s->longKickReceiver = nullptr;
            s->longKickFlag = 0;
        }
    }
    for (CPlayer*& loser : s->airKickLoser)
        if (loser != this)
            loser = nullptr;
}

// The rating credits of taking the ball: a pass received from a team-mate, a ball won back from the
// other side in open play.
void CPlayer::CreditTaking(const CPlayer* old) {
    const TeamShareStatus* s = m_pShareStatus;
    const CFootBall* ball = GetBall();
    if (!s || !m_pTeam || old == this)
        return;
    const CPlayer* passer = s->lastPasser;
    const int bs = ball ? ball->GetBallState() : FBS_REST;
    if (!old && s->expectedReceiver[GetTeamID() & 1] == this && passer && passer != this &&
        passer->GetTeam() == m_pTeam && bs >= FBS_PASS && bs <= 11)
        m_pTeam->IncOnFieldPlyScoreInfo(m_nSlot, CTeam::kItemPassesReceived);
    if (m_nSlot != 0 && m_pTeam->m_possessionState == -1 && s->matchState == MS_PLAY && passer &&
        passer->GetTeam() != m_pTeam)
        m_pTeam->IncOnFieldPlyScoreInfo(m_nSlot, CTeam::kItemBallsWon);
}

void CPlayer::LoseBall() {
    TeamShareStatus* s = m_pShareStatus;
    if (!s)
        return;
    CFootBall* ball = GetBall();
    if (ball)
        ball->m_pExpectedToucher = nullptr;
    CPlayer* owner = s->ballOwner;
    if (owner && owner != this)
        return;
    if (owner == this)
        ServeHeroPassRequest();
    if (owner == this && s->lastBallLoser != this) {
        s->previousBallLoser = s->lastBallLoser;
        s->lastBallLoser = this;
    }
    s->ballOwner = nullptr;
    s->possessionTicks = 0;
    // The user's keeper's long kick opens its credit; an air kick's loser is remembered.
    if (m_nSlot == 0 && GetStateId() == PS_LONG_PASS && (GetTeamID() & 1) == (CTRL_TEAM_GAMEPLAY() & 1))
        s->longKickFlag = 1;
    if (m_nBehavior == 125 || (m_nBehavior >= 93 && m_nBehavior <= 99))
        s->airKickLoser[0] = this;
    else if (m_nBehavior == 124)
        s->airKickLoser[1] = this;
    if (ball && ball->GetCapture() == this)
        ball->ReleaseCapture();
}

// In a career match with the hero on the pitch, a computer team-mate's kick answers the hero's pending
// request for the ball: the first controller's gauge and cached action are spent.
void CPlayer::ServeHeroPassRequest() {
    if (m_nControl != kControlCpu || (m_nState != PS_SHORT_PASS && m_nState != PS_LONG_PASS && m_nState != PS_SHOOT))
        return;
    const CDevice* device = Device();
    const CTeamManager* tm = Manager();
    CInputManager* inputs = tm && tm->m_pAIManager ? tm->m_pAIManager->GetInputManager() : nullptr;
    CInput* first = inputs ? inputs->GetInput(0) : nullptr;
    if (!device || device->GetCareerStatus() != 1 || !first || first->GetActionCache() == -1)
        return;
    first->GetPowerGuage().ClearPowerGuage();
    first->ClearCache(1, 0);
}

bool CPlayer::CheckAndReflectBall(int reach, int dir) {
    TeamShareStatus* s = m_pShareStatus;
    CFootBall* ball = GetBall();
    if (!s || !ball)
        return false;
    if (ball->GetCapture() && ball->GetCapture() != this)
        return false;
    CPlayer* owner = s->ballOwner;
    const bool pressing = m_nCommand == PC_PRESS;
    const M3DXVector3& b = ball->GetPosition();
    const int64_t mine = CVectorHelper::GroundDist2(m_vPos, b);
    if (pressing && owner && owner != this && CVectorHelper::GroundDist2(owner->m_vPos, b) <= mine)
        return false;
    const int toBall = CVectorHelper::DirFromCoordinate(b.x - m_vPos.x, b.z - m_vPos.z);
    const int k = dir >= 0 ? dir & 15 : toBall;
    if (s->reflectCooldown > 0 || !CheckCanCollideBall(reach, toBall, 0, 3328, 0, -1, -1))
        return false;
    if (pressing && owner && owner->GetBehavior() == 6 && mine > static_cast<int64_t>(400) * 400)
        return false;
    if (m_nCommand == PC_LOSE_BALL_INERTIA)
        return false;
    const bool wasOwner = owner == this;
    // Who kicked the ball and whether he was running for it: taking and letting it go below makes
    // this player the last to lose it and his side's receiver.
    const CPlayer* kicker = s->lastBallLoser;
    const bool wasReceiver = IsBallReceiver();
    if (!wasOwner) {
        // The poked owner's reaction follows how he moved when the ball was taken, before his loss of
        // balance slows him.
        const bool poke = pressing && owner && !IsBallReceiver();
        const int pokeReaction = poke ? PokedOwnerReaction(*owner, *this) : 0;
        TakeBall(false);
        if (!pressing && owner && owner->GetCommandId() != PC_LOSE_BALL_INERTIA) {
            owner->CancelCurrentCommand();
            owner->SetCommand(PC_LOSE_BALL_INERTIA, nullptr);
        }
        LoseBall();
        SetBallReceiver();
        // A presser who pokes the ball from its owner makes him stagger or lose his footing.
        if (poke)
            owner->DoLoseBallOrStaggerByPullAndResist(owner, this, pokeReaction);
    }
    const int bs = ball->GetBallState();
    const M3DXVector3& v = ball->m_vSpeed;
    const int speed = CVectorHelper::Distance(v.x, v.z);
    if (s->matchState != MS_PLAY) {
        const M3DXVector3 to = Along(m_vPos, 3000, k);
        ball->SetBallOutTo(FBS_REFLECT, to.x, to.z, 0, 0, 0, 0, -1, -1);
    } else if ((bs == FBS_SHOOT || bs == FBS_LONGPASS || bs == FBS_LONGTHROUGHPASS || bs == FBS_CROSS) &&
               ball->GetCurFrame() < 15 && kicker != this) {
        // A block: the ball rebounds hard and the player takes the hit.
        if (kicker && kicker->GetTeam() != m_pTeam)
            Commentary::BlockLine(*this);
        const int len = speed < 1000 ? 12000 : (12 * speed > 12000 ? 12 * speed : 12000);
        const M3DXVector3 to = Along(m_vPos, len, k);
        ball->SetBallOutTo(FBS_REFLECT, to.x, to.z, 0, 0, 0, 0, -1, -1);
        if (m_nState != PS_FOUL && !wasReceiver) {
            CancelCurrentCommand();
            _Cmd_Param_Foul r{};
            r.bReactionGiven = 1;
            r.iReaction = m_nBehavior == 2 || m_nBehavior == 3 ? 9 : 8;
            Orders::SetCommand<PC_FOUL>(*this, r);
        }
    } else if (bs == FBS_PASS && KickedOffJustNow(*s)) {
        // The kick-off pass runs on through him.
    } else if (pressing && !CVectorHelper::DirDiffAbsIn(2, m_nDir & 15, toBall)) {
        const int heading = CVectorHelper::DirFromCoordinate(v.x, v.z);
        const M3DXVector3 back = CVectorHelper::Vec3FromDirAndLen(4 * speed, (heading + 8) & 15);
        const M3DXVector3 on = CVectorHelper::Vec3FromDegreeAndLen(4 * static_cast<int>(m_fSpeed), m_nFacing);
        ball->SetBallOutTo(FBS_REFLECT, b.x + back.x + on.x, b.z + back.z + on.z, 0, 0, 0, 0, -1, -1);
    } else {
        M3DXVector3 at = Along(m_vPos, 1800, toBall);
        at.y = b.y;
        ball->SetPosition(at);
        const bool loose = wasOwner && m_pInput && GetHoldDirection() < 0 && !pressing;
        const M3DXVector3 to = Along(m_vPos, loose ? 4000 : 7000, k);
        ball->SetBallOutTo(FBS_REFLECT, to.x, to.z, 0, 0, 0, 0, -1, -1);
    }
    s->reflectCooldown = kPossessionReflectCooldown;
    if (m_nSlot != 0)
        s->lastToucher = this;
    return true;
}
