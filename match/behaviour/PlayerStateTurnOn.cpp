// The TurnOn state: a turn without the ball, on the spot or with a turning clip, and what follows it
// (the resumed run, or waiting). Used by the Wait and RunTo states and the TurnOn and Tackle commands.
#include "match/behaviour/PlayerStates.h"

#include "match/Ball.h"
#include "match/Input.h"
#include "match/KeyFrameInfo.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/TeamPools.h"
#include "match/behaviour/PlayerHumanCommands.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/VectorHelper.h"

// Turns a player without the ball from one of 16 directions to another, then hands him to the next
// state. Start picks between finishing at once, a quick turn of one 50 ms frame per sector, and a
// turning clip from ChooseBehavior, and sets the rates that Update applies each tick. Update can
// also leave early for the ball, and both can for a slide tackle. s_bCanSetRunSpeed is static, one
// value for all instances: Start writes it and Update reads it when a clip ends. SetComplete
// derives the facing from m_nDir, so a final direction has to be written there first.
bool CPlayerState_TurnOn::s_bCanSetRunSpeed = false;

namespace {

int TurnOnAbs(int v) { return v < 0 ? -v : v; }
bool IsStandTurn(int b) { return b == 22 || b == 23 || b == 26 || b == 27; }
bool IsHuman(const CPlayer& p) { return p.GetInput() && p.GetControl() != CPlayer::kControlCpu; }
bool HoldsNoDirection(const CPlayer& p) { return !p.GetInput()->IsKeyHold(CInput::kKeyAnyDirection); }
// The ball nearer than 3000 with his heading more than 45 degrees off it.
bool BallCloseBehind(const CPlayer& p) {
    return p.m_nDistToBall < 3000 && !CVectorHelper::DegreeDiffAbsIn(8192, p.m_nFacing, p.m_nAngleToBall);
}
// Speed along a direction.
void MoveAlongDir(CPlayer& p, int speed, int dir) {
    p.m_nSpeed = speed;
    p.m_vVelocity = CVectorHelper::Vec3FromDirAndLen(speed, dir);
}

} // namespace

// v is the signed turn in sectors of 22.5 degrees. One to five sectors give a quarter-turn clip,
// 18 to 21, and larger turns a half-turn clip, 22 to 27, odd numbers for positive v and even for
// negative. The choice reads the behaviour still playing, so Start calls this before SetBehavior.
int CPlayerState_TurnOn::ChooseBehavior(int v, bool inStart, int targetDir) const {
    const CPlayer& p = *m_pPlayer;
    const int b = p.GetBehavior();
    // Out of behaviours 11 and 12, turns of four or five sectors are pushed into the half-turn
    // group: v = 4 becomes 6 and misses the 1 to 5 band below.
    if ((b == 11 || b == 12) && TurnOnAbs(v) > 3)
        v += v > 0 ? 2 : -2;
    const bool fast = p.m_nSpeed > p.m_nRunSpeed;
    if (v >= 1 && v <= 5)
        return fast ? 21 : 19;
    if (v >= -5 && v <= -1)
        return fast ? 20 : 18;
    if (p.m_fSpeed <= static_cast<float>(p.m_nRunSpeed) || BallCloseBehind(p)) {
        if (m_bRunOn180 && b != 15 && b != 14 && b != 0 && !BallCloseBehind(p))
            return v > 0 ? 27 : 26;
        return v > 0 ? 23 : 22;
    }
    // Eight sectors are exactly half a circle, so the sector count cannot tell the shorter side;
    // the finer facing angle decides it.
    if (inStart && v == 8)
        return CVectorHelper::DegreeDiff(p.m_nFacing, CVectorHelper::DegreeFromDir(targetDir)) > 0 ? 25 : 24;
    return v >= 0 ? 25 : 24;
}

int CPlayerState_TurnOn::EndFrameOf(int behavior) const {
    const CPlayer& p = *m_pPlayer;
    const int frames = m_pAnimManager ? m_pAnimManager->GetActionFrameCount(GetPlayerActionFromBehavior(behavior)) : 0;
    // The stand turns skip the frames before startFrame: 20 frames with a start of 3 leave 20 - 1
    // - 3 = 16. Without frames the result is negative, and Start raises it to 1.
    const int first = IsStandTurn(behavior) ? p.GetKeyFrameInfoOf(behavior).startFrame : 0;
    return frames - 1 - first;
}

int CPlayerState_TurnOn::GetTurnOnAnimFrameCount(int v, signed char) const {
    const CPlayer& p = *m_pPlayer;
    if (v == 0)
        return 2;
    const bool animated =
        v > (p.GetPoolType() == POOL_FORMATION ? 4 : 3) || (IsHuman(p) && HoldsNoDirection(p) && v > 1);
    if (!animated)
        return 4;
    const int b = ChooseBehavior(v, false, 0);
    const PLAYER_ACTION a = GetPlayerActionFromBehavior(b);
    const int frames = m_pAnimManager ? m_pAnimManager->GetActionFrameCount(a) : 0;
    const int first = IsStandTurn(p.GetBehavior()) ? p.GetKeyFrameInfoOf(b).startFrame : 0;
    // Adding 0.99 before the cut rounds a part frame up: 12.3 becomes 13.29 and then 13, while a
    // whole 12 stays 12.
    return static_cast<int>(p.GetAnimRealFrame(a, frames - 1 - first) + 0.99f);
}

int CPlayerState_TurnOn::GetCurrentDegree() const {
    const int end = m_iEndFrame > 0 ? m_iEndFrame : 1;
    const int d = CVectorHelper::DegreeFromDir(m_iTargetDir) - m_iStartDegree;
    // The step per frame is cut to a whole number before the multiplication, so a difference of
    // 10000 over 3 frames reaches 9999 at the last one. The mask wraps the sum into the 65536
    // units of a circle.
    return (m_iStartDegree + d / end * m_iCurFrame) & 0xFFFF;
}

int CPlayerState_TurnOn::GetCurrentDir() const { return CVectorHelper::DirFromDegree(GetCurrentDegree()); }

void CPlayerState_TurnOn::SetComplete(bool complete) {
    CPlayerState::SetComplete(complete);
    CPlayer& p = *m_pPlayer;
    // The facing is snapped to the angle of the sector in m_nDir, whatever complete says, which
    // drops a finer heading. Callers therefore bring m_nDir up to date first.
    p.m_nFacing = static_cast<uint16_t>(CVectorHelper::DegreeFromDir(p.m_nDir & 15));
    if (complete)
        p.ClearInputCache(0, 1);
}

void CPlayerState_TurnOn::CheckSlideTackle() {
    CPlayer& p = *m_pPlayer;
    if (!p.CanSlideTackle() || !p.GetInput() || !p.GetInput()->IsKeyPressed(CInput::kKeySlide))
        return;
    p.CancelCurrentCommand();
    if (CPlayerState* s = p.GetCurrentState())
        s->SetComplete(true);
    p.SetCommand(PC_SLIDE_TACKLE, nullptr);
}

// The set piece's taker is the opponent holding the ball, or, while nobody holds it, the side that has
// the set piece.
bool CPlayerState_TurnOn::CheckWhetherNotNearBall() const {
    const CPlayer& p = *m_pPlayer;
    if (p.GetMatchState() == MS_PLAY || p.GetPlacementState() <= 1 || !p.GetBall())
        return false;
    const CPlayer* owner = p.GetBallOwner();
    const CTeam* op = p.GetOpTeam();
    const bool opponentTakes = owner ? owner->GetTeam() != p.GetTeam() : op && op->m_possessionState == 1;
    if (!opponentTakes)
        return false;
    const M3DXVector3& b = p.GetBall()->GetPosition();
    // True means too near, which is when CheckRunOnRange moves him. The one unit of slack lets a
    // player exactly at kSetPieceDistance pass.
    return CVectorHelper::Distance(p.m_vPos.x - b.x, p.m_vPos.z - b.z) <= kSetPieceDistance - 1;
}

void CPlayerState_TurnOn::CheckRunOnRange() {
    if (!CheckWhetherNotNearBall())
        return;
    CPlayer& p = *m_pPlayer;
    const M3DXVector3& b = p.GetBall()->GetPosition();
    int dx = p.m_vPos.x - b.x, dz = p.m_vPos.z - b.z;
    if (dx == 0 && dz == 0)
        dx = 1; // standing on the ball: step off along +x
    const M3DXVector3 off = CVectorHelper::Vec3FromCoordinateAndLen(kSetPieceDistance, dx, dz);
    p.m_vPos = M3DXVector3(b.x + off.x, 0, b.z + off.z);
    // The limits are applied last, so near the edge staying inside them wins over the full
    // distance from the ball.
    p.m_vPos.x = p.m_vPos.x < -kLimitX ? -kLimitX : (p.m_vPos.x > kLimitX ? kLimitX : p.m_vPos.x);
    p.m_vPos.z = p.m_vPos.z < -kLimitZ ? -kLimitZ : (p.m_vPos.z > kLimitZ ? kLimitZ : p.m_vPos.z);
}

// Ends a turn in Start: complete, then resume the given state or wait.
void CPlayerState_TurnOn::Finish(int resume) {
    CPlayer& p = *m_pPlayer;
    SetComplete(true);
    // After a preceding TurnOn the behaviour can still be one of its turning clips; 0, 2 and 3 may
    // stay, anything else gives way to 0.
    const int b = p.GetBehavior();
    if (p.GetPrevStateId() == PS_TURN_ON && b != 0 && b != 2 && b != 3)
        p.SetBehavior(0, 1);
    if (resume != 0)
        p.ResumeState(resume);
    else
        p.SetState(PS_WAIT, nullptr);
}

void CPlayerState_TurnOn::Start(void* param) {
    CPlayerState::Start(param);
    CPlayer& p = *m_pPlayer;
    m_bSpeedSwitched = 0;
    const _State_Param_TurnOn* r = Orders::StateParam<PS_TURN_ON>(param);
    const _State_Param_TurnOn rec = r ? *r : _State_Param_TurnOn{};
    m_iTargetDir = (rec.iDir == -1 ? p.m_nDirToBall : rec.iDir) & 15;
    m_iResumeState = rec.iResumeState;
    m_bRunOn180 = rec.bRunOn180;
    const int dir = p.m_nDir & 15;

    // 2. Nothing to turn.
    if (m_iTargetDir == dir) {
        Finish(m_iResumeState);
        return;
    }

    // 3. Walking on after the turn.
    const int cmd = p.GetCommandId();
    const M3DXVector3& t = p.m_vMoveTarget;
    s_bCanSetRunSpeed = p.m_nSpeed <= p.m_nWalkSpeed && cmd != PC_GET_BALL && cmd != PC_PRESS &&
                        CVectorHelper::Distance(t.x - p.m_vPos.x, t.z - p.m_vPos.z) > 16384;
    p.m_bTurnFinished = 0;

    // 4. Quick or animated.
    const int d = CVectorHelper::DirDiff(dir, m_iTargetDir);
    // Four sectors, 90 degrees, are enough for a clip, or five in the formation pool. The order of
    // the overrides below matters: a person holding no direction gets a clip from two sectors on,
    // but a duelState of -1 during play forces the quick turn over both.
    m_bAnimated = TurnOnAbs(d) > (p.GetPoolType() == POOL_FORMATION ? 4 : 3) ? 1 : 0;
    if (IsHuman(p) && HoldsNoDirection(p)) {
        m_bAnimated = TurnOnAbs(d) > 1 ? 1 : 0;
        s_bCanSetRunSpeed = false;
    }
    if (p.GetMatchState() == MS_PLAY && p.GetTeam() && p.GetTeam()->m_duelState == -1)
        m_bAnimated = 0;

    int endFacing = dir;
    if (m_bAnimated) {
        // 5. The turning clip.
        const int b = ChooseBehavior(d, true, m_iTargetDir);
        p.SetBehavior(b, 1);
        // Half turns are made standing. Clips 20 and 21 keep him moving the old way until the
        // switch frame, while 18 and 19 point him at the target now, with speed only from a
        // standstill and no ball close behind.
        if (b >= 22) {
            MoveAlongDir(p, 0, dir);
        } else if (b == 20 || b == 21) {
            MoveAlongDir(p, p.m_nRunLowSpeed, dir);
        } else {
            const bool standing = p.m_vVelocity.x == 0 && p.m_vVelocity.y == 0 && p.m_vVelocity.z == 0;
            MoveAlongDir(p, standing && !BallCloseBehind(p) ? p.m_nRunLowSpeed : 0, m_iTargetDir);
        }
        m_iEndFrame = EndFrameOf(b);
        if (m_iEndFrame < 1)
            m_iEndFrame = 1; // a scene without the clip: the turn still ends
        m_iSwitchFrame = b <= 21 ? 5 : 4;
        // endFacing is the direction the clip is counted as reaching by itself. From direction 2
        // to 7, clip 19 accounts for four sectors, up to 6, and only the remaining sector is
        // spread over the frames as m_iTurnPerFrame.
        endFacing = b <= 21 ? (b == 19 || b == 21 ? dir + 4 : dir - 4) : dir + 8;
    } else {
        // 6. The quick turn.
        if (p.m_nSpeed <= p.m_nWalkSpeed && TurnOnAbs(d) <= 1) {
            MoveAlongDir(p, 0, dir);
            p.m_nDir = static_cast<int16_t>(m_iTargetDir);
            p.m_nFacing = static_cast<uint16_t>(CVectorHelper::DegreeFromDir(m_iTargetDir));
            Finish(m_iResumeState);
            return;
        }
        int b = 2;
        if (p.m_nSpeed > p.m_nRunSpeed) {
            b = 3;
        } else if (p.GetBehavior() == 0 && p.m_nSpeed == 0) {
            s_bCanSetRunSpeed = false;
            b = 0;
        }
        if (p.GetBehavior() != b)
            p.SetBehavior(b, 1);
        int speed = 0;
        if (b == 2)
            speed = d <= 2 ? p.m_nRunSpeed * 4 / 5 : (d <= 4 ? p.m_nRunSpeed / 2 : p.m_nRunLowSpeed * 2);
        else if (b == 3)
            speed = d <= 2 ? p.m_nRunSpeed : (d <= 4 ? p.m_nRunSpeed * 4 / 5 : p.m_nWalkSpeed);
        MoveAlongDir(p, speed, m_iTargetDir);
        m_iEndFrame = TurnOnAbs(d);
    }

    // 7, 8. Rates and clocks.
    m_iTurnPerFrame = CVectorHelper::DegreeFromDir(CVectorHelper::DirDiff(endFacing & 15, m_iTargetDir)) / m_iEndFrame;
    m_iStartDegree = p.m_nFacing;
    if (m_bAnimated) {
        m_iCurFrame = p.GetKeyFrameInfo()->startFrame;
        m_iElapsed = m_iCurFrame * 50;
        m_iTurnPerMs = 0;
    } else {
        m_iCurFrame = 0;
        m_iElapsed = 0;
        // Three sectors are 12288 units over 150 ms, cut to 81 units per ms. Update writes the
        // exact target at the end, so the lost fraction does not remain.
        m_iTurnPerMs = CVectorHelper::DegreeFromDir(d) / (TurnOnAbs(d) * 50);
    }

    // 9, 10.
    CheckSlideTackle();
    CheckRunOnRange();
    if (s_bCanSetRunSpeed)
        MoveAlongDir(p, p.m_nWalkSpeed, m_iTargetDir);

    // 11. A human side's turn starts the turn timer.
    if (p.GetTeam() && p.GetTeam()->GetMyTeamInputCount() > 0 && TurnOnAbs(d) > 1) {
        p.m_fTurnTime = 0;
        // m_fSpeed is used because MoveAlongDir has already replaced m_nSpeed above, while this
        // field is left as it was before the turn.
        p.m_nTurnKind = p.m_fSpeed > static_cast<float>(p.m_nRunSpeed) ? 2 : 1;
    }
}

void CPlayerState_TurnOn::Update() {
    CPlayer& p = *m_pPlayer;
    const CPlayer* owner = p.GetBallOwner();

    // 1. The ball, unless a team-mate holds it.
    if (!owner || owner == &p || owner->GetTeam() != p.GetTeam()) {
        const int cmd = p.GetCommandId();
        // Only a quick turn under a press or input command looks for a way to play a held ball.
        // Either answer opens a new state, so Update returns without touching the player again.
        if (!m_bAnimated && (cmd == PC_PRESS || cmd == PC_INPUT_HANDLE) && owner) {
            const int dir = p.m_nDir & 15;
            _PlayerGetBallParam r{};
            signed char letPass = 0;
            if (p.GetPlayerNoBallTurnAction(dir, &letPass) && letPass) {
                SetComplete(true);
                _State_Param_TurnOn turn = _State_Param_TurnOn::Toward(dir, PS_RUN_TO_WITH_BALL);
                Orders::SetState<PS_TURN_ON>(p, turn);
                return;
            }
            if (p.GetPlayerGetBallAction(1, dir, 0, &r)) {
                SetComplete(true);
                _State_Param_TurnOnWithBall with = _State_Param_TurnOnWithBall::From(r, dir);
                with.iDegree = CVectorHelper::DegreeFromDir(dir);
                with.iResumeState = PS_RUN_TO_WITH_BALL;
                Orders::SetState<PS_TURN_ON_WITH_BALL>(p, with);
                return;
            }
        }
        p.CheckAndReflectBall(300, m_iTargetDir);
    }

    // 2, 3. Heading and movement.
    const int scaled = p.GetTickTimeOffset(true);
    const int tick = p.GetTickTimeOffset(false);
    int heading = p.m_nFacing;
    const int targetAngle = CVectorHelper::DegreeFromDir(m_iTargetDir);
    if (!m_bAnimated) {
        // At a rate of 81 per ms the heading stops advancing within 1620 units of the target; the
        // rest is closed when the turn ends.
        if (!CVectorHelper::DegreeDiffAbsIn(m_iTurnPerMs * 20, heading, targetAngle))
            heading += m_iTurnPerMs * scaled;
    } else {
        heading += m_iTurnPerFrame * tick / 50;
    }
    p.m_nFacing = static_cast<uint16_t>(heading & 0xFFFF);
    p.m_nDir = static_cast<int16_t>(CVectorHelper::DirFromDegree(p.m_nFacing));
    if (!m_bAnimated) {
        if (IsHuman(p) && p.GetInput()->GetDirectionCache() == -1) {
            // With no direction cached he loses a tenth of his speed each tick, 1000, 900, 810,
            // and keeps his line instead of following his heading.
            p.m_nSpeed = p.m_nSpeed * 9 / 10;
            p.m_vVelocity = CVectorHelper::Vec3FromCoordinateAndLen(p.m_nSpeed, p.m_vVelocity.x, p.m_vVelocity.z);
        } else if (p.GetBehavior() != 0) {
            p.m_vVelocity = CVectorHelper::Vec3FromDegreeAndLen(p.m_nSpeed, p.m_nFacing);
        }
    }

    // 4, 5. The clock and the running-on speed.
    m_iElapsed += scaled;
    m_iCurFrame = m_iElapsed / 50;
    CheckSlideTackle();
    // CheckSlideTackle may have put him in another state, whose movement must not be overwritten
    // here.
    if (p.GetCurrentState() != this)
        return;
    const int b = p.GetBehavior();
    if (m_bAnimated && ((b >= 18 && b <= 23) || b == 26 || b == 27) && m_iCurFrame >= m_iSwitchFrame &&
        !m_bSpeedSwitched) {
        m_bSpeedSwitched = 1;
        MoveAlongDir(p, b == 20 || b == 21 ? p.m_nWalkSpeed : p.m_nRunLowSpeed, m_iTargetDir);
    }

    // 6. Still turning.
    if (m_iCurFrame < m_iEndFrame && !p.IsCanEnterKeyFrame(m_iElapsed, m_iEndFrame * 50, scaled)) {
        CheckRunOnRange();
        return;
    }

    // 7. The end.
    if (m_bAnimated) {
        p.m_nSpeed = s_bCanSetRunSpeed ? p.m_nWalkSpeed : 0;
    }
    p.m_fSpeed = static_cast<float>(p.m_nSpeed);
    p.FinishTurnRecord();
    // Direction and facing are set before SetComplete and the velocity after it, so that all three
    // agree on the target.
    p.m_nDir = static_cast<int16_t>(m_iTargetDir);
    p.m_nFacing = static_cast<uint16_t>(targetAngle);
    SetComplete(true);
    p.m_vVelocity = CVectorHelper::Vec3FromDegreeAndLen(p.m_nSpeed, p.m_nFacing);
    // Only the two run states are resumed here and other values lead to EndForHuman, whereas
    // Finish resumes whatever nonzero state it is given.
    if (m_iResumeState == PS_RUN_TO || m_iResumeState == PS_RUN_TO_WITH_BALL)
        p.ResumeState(m_iResumeState);
    else
        EndForHuman();
    CheckRunOnRange();
}

// A person's turn ends in the run his pad asks for: on along it when it points within a sector of where
// he now faces, else a further turn to it; with the pad let go he runs on out of a run he was making.
// Anyone else waits.
void CPlayerState_TurnOn::EndForHuman() {
    CPlayer& p = *m_pPlayer;
    const CPlayerCommand* cmd = p.GetCurrentCommand();
    const bool steered = IsHuman(p) && cmd && p.GetCommandId() == PC_INPUT_HANDLE;
    const int pad = steered ? static_cast<const CPlayerCmd_InputHandle*>(cmd)->GetDirection() : -1;
    const bool sprint = steered && p.GetInput()->IsKeyHold(CInput::kKeySprint);
    if (pad >= 0) {
        // When he faces 4, a pad at 3, 4 or 5 runs on, while 7 starts another TurnOn.
        if (CVectorHelper::DirDiffAbsIn(1, pad & 15, p.m_nDir & 15)) {
            _State_Param_RunOn run{};
            run.iDir = pad & 15;
            run.iDegree = CVectorHelper::DegreeFromDir(pad & 15);
            run.vRun = CVectorHelper::Vec3FromDirAndLen(4096, pad & 15);
            run.bSprint = sprint ? 1 : 0;
            Orders::SetState<PS_RUN_ON>(p, run);
        } else {
            SetComplete(true);
            _State_Param_TurnOn turn{};
            turn.iDir = pad & 15;
            turn.iDegree = CVectorHelper::DegreeFromDir(pad & 15);
            Orders::SetState<PS_TURN_ON>(p, turn);
        }
        return;
    }
    const int before = p.GetPrevStateId();
    if (steered && (before == PS_RUN_ON || before == PS_RUN_TO)) {
        _State_Param_RunOn run{};
        run.iDir = p.m_nDir & 15;
        run.iDegree = CVectorHelper::DegreeFromDir(p.m_nDir & 15);
        run.vRun = CVectorHelper::Vec3FromDirAndLen(4096, p.m_nDir & 15);
        run.bSprint = sprint ? 1 : 0;
        Orders::SetState<PS_RUN_ON>(p, run);
        return;
    }
    p.SetState(PS_WAIT, nullptr);
}
