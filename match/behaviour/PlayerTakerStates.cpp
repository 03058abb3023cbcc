// The set-piece takers' commands (Placement, ThrowIn, Emotion) and states (Placement, ThrowIn): where
// a taker stands, how a human aims, when the computer plays, and the throw itself.
#include "match/behaviour/PlayerTakerStates.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Input.h"
#include "match/KeyBits.h"
#include "match/KeyFrameInfo.h"
#include "match/MatchServices.h"
#include "match/PVManager.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"
#include "match/behaviour/TakerRules.h"
#include "match/placements/ScenePlacements.h"
#include "match/placements/StoppagePlacements.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

namespace {

constexpr int kTakerGoalLineX = 135168;
constexpr int kAheadOfTaker = 92160;
constexpr int kReceiverRange = 117759;
constexpr int kAssistShift = 2048;
// The close-up of the camera's featured footballer.
constexpr int kThrowerCloseUp = 31;
constexpr int kPadLeft = 16;
constexpr int kPadRight = 64;
// Added on each update in which a pad key is held. A full turn is 65536 units, so one step is
// about 2.8 degrees.
constexpr int kAimStep = 512;
// 30 and 45 degrees and 67.5 degrees in 16-bit angle units.
constexpr int kOneTakerTurn = 0x1555;
constexpr int kCornerLeftTurn = 0x2000;
constexpr int kTwoTakerTurn = 0x3000;
constexpr int kThrowTurnStep = 512;

TeamShareStatus* TakerStatus(const CPlayer& p) { return p.m_pShareStatus; }
CTeamManager* Owner(const CPlayer& p) { return p.m_pShareStatus ? p.m_pShareStatus->owner : nullptr; }
int MatchStateOf(const CPlayer& p) { return p.m_pShareStatus ? p.m_pShareStatus->matchState : 0; }
int StepOf(const CPlayer& p) { return p.m_pShareStatus ? p.m_pShareStatus->placementState : 0; }
IMatchCamera* CameraOf(const CPlayer& p) { return p.m_pShareStatus ? p.m_pShareStatus->camera : nullptr; }

// Whose screen shows a set piece from behind its spot. On one device: a user's taker's, and any
// penalty (a computer's corner has its own shot of the taker, when the restart's pictures use one). In
// a two-device match each device films only what its own user plays: a penalty when the
// user plays in the match (on the kicking side or in goal), another set piece when the user's own
// footballer takes it; the other device's set piece is filmed there, not here.
bool FilmsPlacement(const CPlayer& p, bool controlled, int kind) {
    CTeamManager* tm = Owner(p);
    const IMatchMultiplayer* mp = tm && tm->m_pAIManager ? tm->m_pAIManager->Services().multiplayer : nullptr;
    if (!mp || !mp->Exists())
        return controlled || kind == 2;
    // In a two-device match a device without an own player films no set piece at all. Otherwise a
    // penalty is filmed whoever takes it, so kind 2 is answered before the taker is looked up.
    int ownTeam = -1, ownSlot = -1, team = -1, slot = -1;
    if (!mp->GetOwnPlayer(ownTeam, ownSlot))
        return false;
    if (kind == 2)
        return true;
    // FindPlayer writes team and slot, so it must stand before the comparisons that read them.
    // Both must match, since the same slot number exists in either team.
    return controlled && tm->FindPlayer(&p, team, slot) && team == ownTeam && slot == ownSlot;
}

// The shot's variant: a penalty's, a free kick's or goal kick's, and the corner's (any other state).
int PlacementVariant(int kind, int state) {
    if (kind == 2)
        return 2;
    return state == MS_GOALKICK || state == MS_FREEKICK || state == MS_FOULFREEKICK ? 0 : 1;
}

// The choice is kept in the teams' shared roles because it outlives the state's own aiming:
// KickFromGauge reads it there once the Placement state has finished. A null receiver clears an
// earlier choice.
void SetReceiver(const CPlayer& p, CPlayer* receiver) {
    if (CTeamManager* tm = Owner(p))
        tm->Roles().receiver = receiver;
}

// The point where a shot from `from` along angle a meets the goal line at goalX; the point 92160
// ahead when it does not reach it.
M3DXVector3 GoalLinePoint(const M3DXVector3& from, int a, int goalX) {
    const M3DXVector3 d = CVectorHelper::Vec3FromDegreeAndLen(4096, a);
    const int toLine = goalX - from.x;
    // A shot parallel to the goal line (d.x of 0) must leave here, because the next step divides
    // by d.x. A shot whose x runs away from the line leaves here too.
    if (d.x == 0 || (toLine > 0) != (d.x > 0))
        return from + CVectorHelper::Vec3FromDegreeAndLen(kAheadOfTaker, a);
    // Similar triangles: the sideways travel is d.z / d.x of the distance to the line. At 45
    // degrees d.x and d.z are equal, so a ball 20000 short of the line meets it 20000 to the side
    // of from.z. The result stays in 64 bits until it has been held to 20000 either side of the
    // centre.
    const int64_t z = from.z + static_cast<int64_t>(d.z) * toLine / d.x;
    const int limit = 20000;
    return {goalX, 0, static_cast<int>(z < -limit ? -limit : (z > limit ? limit : z))};
}

int FootOf(const CPlayer& p) {
    const CTeam* t = p.GetTeam();
    return t ? t->GetSquadRecord(t->GetSlotMember(p.GetSlot())).value2 : 0;
}

// A foot value of 0 counts as right-footed. A value of 2 counts as right-footed where referenceZ
// is negative and as left-footed elsewhere, and other values count as left-footed. The caller
// therefore decides which z a two-footed player is judged by.
bool RightFooted(const CPlayer& p, int referenceZ) {
    const int foot = FootOf(p);
    return foot == 0 || (foot == 2 && referenceZ < 0);
}

M3DXVector3 Turned(const M3DXVector3& v, int a) { return CVectorHelper::Vec3FromVecAndDegree(&v, a); }

} // namespace

// Time is summed in clock and cut into frames of 50, so a clock of 349 is still frame 6 and 350 is
// frame 7. Several updates can share a frame; prevFrame lets a state tell the update that enters a
// frame from the later ones in it.
void STakerClock::Advance(const CPlayer& p) {
    clock += p.GetTickTimeOffset(true);
    prevFrame = frame;
    frame = clock / 50;
}

// ---- Placement command ----

void CPlayerCmd_Placement::OnCommand(void* param) {
    CPlayerCommand::OnCommand(param);
    const _State_Param_Placement* r = Orders::CommandParam<PC_PLACEMENT>(param);
    m_iStep = 0;
    if (!r) {
        // Nothing to take: done at once.
        m_iStep = 3;
        SetComplete(true);
        return;
    }
    m_vSpot = r->vSpot;
    m_iKind = r->iKind;
    m_pPlayer->ClearPowerGuage();
    m_pPlayer->ClearInputCache(1, 1);
    // Run at once so that the state starts within the order itself. The step then goes from 0 to 2
    // (waiting for the state) and to 3 (done).
    UpdateCommand();
}

void CPlayerCmd_Placement::UpdateCommand() {
    CPlayer& p = *m_pPlayer;
    if (m_iStep == 0) {
        if (CPlayerState* s = p.GetCurrentState())
            s->SetComplete(true);
        _State_Param_Placement r{m_vSpot, m_iKind};
        Orders::SetState<PS_PLACEMENT>(p, r);
        m_iStep = 2;
        return;
    }
    if (m_iStep != 2 || !p.IsStateFinished())
        return;
    // The command is closed before the kick is ordered, because KickFromGauge usually gives this
    // same player his next command. Without an input or a gauge result the command ends here and
    // orders no kick.
    SetComplete(true);
    m_iStep = 3;
    if (CInput* input = p.GetInput(); input && input->m_bGaugeResult)
        KickFromGauge(*input);
}

// Turns the gauge's action code into a command once aiming is over. Aim and kind come from the
// Placement state, which holds what the user turned to; the player's facing and the command's own
// kind stand in without it. An unlisted code orders nothing.
void CPlayerCmd_Placement::KickFromGauge(const CInput& input) {
    CPlayer& p = *m_pPlayer;
    const int code = input.m_iGaugeAction & 0xFFFF;
    const int c = TakerRules::GaugePower(input.m_iGaugePower);
    const auto* state = static_cast<const CPlayerState_Placement*>(p.GetPlayerState(PS_PLACEMENT));
    const int aim = state ? state->GetAim() : p.GetFacing();
    const int kind = state ? state->GetKind() : m_iKind;
    CTeamManager* tm = Owner(p);
    CPlayer* receiver = tm ? tm->Roles().receiver : nullptr;
    const M3DXVector3 ahead = p.m_vPos + CVectorHelper::Vec3FromDirAndLen(kAheadOfTaker, p.GetDir());
    switch (code) {
    case 2:
    case 0x8002: {
        _Cmd_Param_Kick k{receiver, receiver ? receiver->m_vPos : ahead};
        Orders::SetCommand<PC_SHORT_PASS>(p, k);
        return;
    }
    case 1:
    case 0x8001: {
        // A corner is aimed by its angle, any other set piece by the nearest direction to it.
        _Cmd_Param_Kick k{nullptr, M3DXVector3(0, 0, 0)};
        M3DXVector3 point;
        CPlayer* mate = nullptr;
        // Directions are sixteenths of a turn, 4096 units each; adding 2048 rounds to the nearest.
        // An aim of 0xF900 (63744) becomes 65792 / 4096 = 16, and the mask with 15 wraps that to
        // direction 0.
        const bool found = kind == 1 ? p.SelectPassPoint(aim & 0xFFFF, CPlayer::kPassCorner, c, &point, &mate)
                                     : p.SelectPassPoint(((aim & 0xFFFF) + 2048) / 4096 & 15, CPlayer::kPassLong, c,
                                                         &point, &mate);
        if (found)
            k = _Cmd_Param_Kick{mate, point};
        Orders::SetCommand<PC_LONG_PASS>(p, k);
        return;
    }
    case 15:
    case 18: {
        CTeam* team = p.GetTeam();
        // These two codes are played by the second free-kick taker, so the command goes to him and
        // not to the player who owns this one. Without a second taker nothing is ordered.
        const int second = tm ? tm->Roles().freeKickTaker[1] : -1;
        CPlayer* assist = team && second >= 0 ? team->GetPlayer(second) : nullptr;
        if (!assist)
            return;
        const bool a = team->GetAttackDirection() != 0;
        const int foot = FootOf(*assist);
        const bool f = foot == 0 || (foot == 2 && m_vSpot.z < 0);
        // Codes 15 and 18 shift the target to opposite sides of the spot, and the sides swap with
        // the attack direction and with the assistant's foot. Attacking with a non-zero direction
        // and a right foot, a == f holds, so code 15 adds 2048 to z and code 18 takes 2048 away.
        // Without a receiver the shifted point is not used.
        const bool plus = (code == 15) == (a == f);
        M3DXVector3 t = m_vSpot;
        t.z += plus ? kAssistShift : -kAssistShift;
        _Cmd_Param_Kick k{receiver, receiver ? t : ahead};
        Orders::SetCommand<PC_ASSIST_KICK>(*assist, k);
        return;
    }
    case 4:
    case 16:
    case 17: {
        const int goalX = p.AttackDirection() ? kTakerGoalLineX : -kTakerGoalLineX;
        const CFootBall* ball = p.GetBall();
        const M3DXVector3 b = ball ? ball->GetPosition() : m_vSpot;
        TakerRules::ShotFacts f;
        f.gaugePower = c;
        // How many of the 16 directions the taker is turned away from the centre of the goal, at z
        // 0. The sign is dropped below, since the side does not matter to the strength.
        f.facingOff = CVectorHelper::DirDiff(p.GetDir(), CVectorHelper::DirFromCoordinate(goalX - p.m_vPos.x, -p.m_vPos.z));
        if (f.facingOff < 0)
            f.facingOff = -f.facingOff;
        f.inArea = p.IsInForbiddenZone(0);
        f.ballToGoal = goalX - b.x;
        f.penalty = code == 4 && kind == 2;
        f.heldDir = input.m_iGaugeHeldDir;
        const int s = TakerRules::ShotStrength(f);
        int a = aim;
        // A penalty flies exactly along the direction the taker faces, without the random error
        // that other shots get.
        if (kind == 2) {
            a = CVectorHelper::DegreeFromDir(p.GetDir());
        } else {
            const int technique = p.GetAbility(3);
            // The error's range grows with the strength and shrinks with ability 3. Strength 100
            // and ability 80 give (5 + 4) * 200 = 1800 units, about 10 degrees, and the next draw
            // picks the side with even odds.
            const int e = Math::Random((s / 20 + (100 - technique) / 5) * 200);
            a = Math::Random(10000) < 5000 ? a - e : a + e;
        }
        _Cmd_Param_Shoot k{nullptr, GoalLinePoint(b, a, goalX), s};
        Orders::SetCommand<PC_SHOOT>(p, k);
        return;
    }
    default:
        return;
    }
}

// ---- ThrowIn command ----

void CPlayerCmd_ThrowIn::OnCommand(void* param) {
    CPlayerCommand::OnCommand(param);
    const _State_Param_ThrowIn* r = Orders::CommandParam<PC_THROW_IN>(param);
    if (!r) {
        m_iStep = 2;
        SetComplete(true);
        return;
    }
    m_iReceiverIndex = r->iReceiverIndex;
    m_vSpot = r->vSpot;
    m_iStep = 0;
    UpdateCommand();
}

// Starts the state at step 0 and waits for it at step 1. No kick follows as it does after a
// placement, because the ThrowIn state sends the ball out itself.
void CPlayerCmd_ThrowIn::UpdateCommand() {
    CPlayer& p = *m_pPlayer;
    if (m_iStep == 0) {
        if (CPlayerState* s = p.GetCurrentState(); s && !s->IsComplete())
            s->SetComplete(true);
        _State_Param_ThrowIn r{m_iReceiverIndex, m_vSpot};
        Orders::SetState<PS_THROW_IN>(p, r);
        m_iStep = 1;
        return;
    }
    if (m_iStep == 1 && p.IsStateFinished()) {
        SetComplete(true);
        m_iStep = 2;
    }
}

// ---- Emotion command ----

void CPlayerCmd_Emotion::OnCommand(void* param) {
    CPlayerCommand::OnCommand(param);
    CPlayer& p = *m_pPlayer;
    const _Cmd_Param_Emotion* r = Orders::CommandParam<PC_EMOTION>(param);
    if (!r) {
        m_iStep = 3;
        SetComplete(true);
        return;
    }
    m_iEmotion = r->iEmotion;
    m_iDuration = r->iDuration;
    m_vPoint = r->vPoint;
    m_iMode = 2;
    m_iArg = 0;
    m_bEndWithState = 1;
    // A duration below 1 means no time limit. Together with m_bEndWithState at 0 the command then
    // never completes by itself and lasts until something else ends it.
    if (m_iDuration < 1)
        m_iDuration = -1;
    // A point with both x and z at -1 stands for no point, and the move target is then left alone.
    // This is settled before the code below may change m_vPoint.z, so that change cannot turn a
    // missing point into a real one.
    const bool present = !(m_vPoint.x == -1 && m_vPoint.z == -1);
    const auto moveTarget = [&] {
        if (present)
            p.m_vMoveTarget = M3DXVector3(m_vPoint.x, 0, m_vPoint.z);
    };
    const int e = m_iEmotion;
    if (e == 0 || e == 7 || e == 8) {
        m_iMode = 0;
        m_iArg = p.GetFastSpeed();
        moveTarget();
    } else if (e == 1 || e == 3 || e == 4 || e == 9 || e == 10 || e == 13 || (e >= 18 && e <= 22)) {
        m_bEndWithState = 0;
    } else if (e == 2 || e == 5 || e == 6) {
        m_iArg = p.GetFastSpeed();
    } else if (e >= 14 && e <= 17) {
        m_iMode = 0;
        m_iArg = 206;
        // Beyond either goal line the target takes the player's own z, so he moves parallel to the
        // touchline and not diagonally.
        if (p.m_vPos.x > kTakerGoalLineX || p.m_vPos.x < -kTakerGoalLineX)
            m_vPoint.z = p.m_vPos.z;
        moveTarget();
    } else if (e == 24) {
        m_iMode = 0;
        m_iArg = 206;
        moveTarget();
    } else if (e >= 46 && e <= 51) {
        // These emotions are played on the point itself: he is put there at once, and since the
        // mode stays 2 the turn of step 0 is skipped.
        p.m_vMoveTarget = M3DXVector3(m_vPoint.x, 0, m_vPoint.z);
        p.m_vPos = p.m_vMoveTarget;
        p.SetPosition(&p.m_vMoveTarget);
    } else if (e >= 75 && e <= 103) {
        moveTarget();
    }
    m_iCount = 0;
    m_iStep = m_iMode == 0 ? 0 : 1;
}

void CPlayerCmd_Emotion::UpdateCommand() {
    CPlayer& p = *m_pPlayer;
    switch (m_iStep) {
    case 0:
        if (p.IsStateFinished()) {
            // The turn is ordered only when some distance to the target is left, because a zero
            // vector has no direction. Step 1 then waits for the turn to finish before the emotion
            // starts.
            const M3DXVector3 d = p.m_vMoveTarget - p.m_vPos;
            if (d.x != 0 || d.z != 0) {
                _State_Param_TurnOn t = _State_Param_TurnOn::Toward(CVectorHelper::DirFromCoordinate(d.x, d.z), 0);
                Orders::SetState<PS_TURN_ON>(p, t);
            }
            m_iStep = 1;
        } else if (p.GetStateId() == PS_RUN_TO) {
            // The run is marked complete so that a later update finds the state finished and goes
            // on to the turn.
            p.GetCurrentState()->SetComplete(true);
        }
        return;
    case 1:
        if (p.IsStateFinished()) {
            _State_Param_Emotion r{m_iEmotion, m_iMode, m_iArg, m_iDuration};
            Orders::SetState<PS_EMOTION>(p, r);
            m_iStep = 2;
        }
        return;
    case 2:
        // Counts updates, not 50 ms frames, so iDuration is a number of updates. Reaching it is
        // not enough: the emotion state must have finished too.
        ++m_iCount;
        if (p.IsStateFinished() && (m_bEndWithState || (m_iDuration >= 1 && m_iCount >= m_iDuration))) {
            SetComplete(true);
            m_iStep = 3;
        }
        return;
    default:
        return;
    }
}

// ---- what the taker states share ----

bool CSetPieceTakerState::StartTaker(const void* record) {
    CPlayerState::Start(const_cast<void*>(record));
    if (!record) {
        SetComplete(true);
        return false;
    }
    m_iMatchState = MatchStateOf(*m_pPlayer);
    m_pInput = m_pPlayer->GetInput();
    m_pReceiver = nullptr;
    m_time.Reset();
    return true;
}

// The match state remembered by StartTaker is the set piece being taken. Once it differs, the set
// piece is over for this taker, and the state completes without a kick or throw.
bool CSetPieceTakerState::EndedElsewhere() {
    if (MatchStateOf(*m_pPlayer) == m_iMatchState)
        return false;
    SetComplete(true);
    return true;
}

// ---- Placement state ----

bool CPlayerState_Placement::Substituting() const {
    const TeamShareStatus* s = TakerStatus(*m_pPlayer);
    return s && s->substitutionRequested;
}

void CPlayerState_Placement::Start(void* param) {
    const _State_Param_Placement* r = Orders::StateParam<PS_PLACEMENT>(param);
    if (!StartTaker(r))
        return;
    CPlayer& p = *m_pPlayer;
    m_vSpot = r->vSpot;
    m_iKind = r->iKind;
    p.ClearPowerGuage();
    const bool attacksPositive = p.AttackDirection() != 0;
    CTeamManager* tm = Owner(p);
    const int takers = tm ? tm->Roles().freeKickMode : 0;
    // The aim points from the spot to the centre of the goal. The run-up line is that aim turned
    // by 30 degrees, or 67.5 with two takers, to the side the kicking foot needs. He stands two
    // lengths of it behind the ball, or one with two takers. The turn changes m_vAim and the stand
    // but not m_iAim.
    if (m_iKind == 0) {
        const int goalX = attacksPositive ? kTakerGoalLineX : -kTakerGoalLineX;
        M3DXVector3 v(goalX - m_vSpot.x, 0, -m_vSpot.z);
        v.Normalize();
        m_iAim = CVectorHelper::DegreeFromCoordinate(v.x, v.z);
        const bool right = RightFooted(p, m_vSpot.z);
        const bool two = takers == 1;
        const int turn = two ? kTwoTakerTurn : kOneTakerTurn;
        m_vAim = Turned(v, right ? -turn : turn);
        m_vAim.Normalize();
        m_vStand = two ? m_vSpot - m_vAim : m_vSpot - m_vAim - m_vAim;
    } else if (m_iKind == 1) {
        m_bCornerSide = m_vSpot.z <= 0 ? 1 : 0;
        const CTeam* team = p.GetTeam();
        const int refZ = team ? team->ConvertPos(m_vSpot.z) : m_vSpot.z;
        // The offset starts along the z axis, is turned 30 degrees for a right foot or 45 for a
        // left one, and is doubled. Subtracted at the negative z corner and added at the positive
        // one, it puts him outside the pitch on either side.
        M3DXVector3 off = Turned(M3DXVector3(0, 0, 4096), RightFooted(p, refZ) ? -kOneTakerTurn : kCornerLeftTurn);
        off.Normalize();
        off = off + off;
        // He stands at the corner the ball lies in, on its goal line, whichever way his side attacks.
        const bool positiveLine = m_vSpot.x > 0;
        const int x = positiveLine ? kTakerGoalLineX : -kTakerGoalLineX;
        if (m_bCornerSide) {
            // Each corner's aim runs along the goal line across the pitch, turned 0x1000 (22.5
            // degrees) into the field. From the negative z side straight across is 0x8000, so the
            // positive line gets 0x9000 and the negative one 0x7000.
            m_iAim = positiveLine ? 0x9000 : 0x7000;
            m_vStand = M3DXVector3(x, 0, -86016) - off;
        } else {
            m_iAim = positiveLine ? 0xF000 : 0x1000;
            m_vStand = M3DXVector3(x, 0, 86016) + off;
        }
        m_vAim = CVectorHelper::Vec3FromDegreeAndLen(4096, m_iAim);
    } else if (m_iKind == 2) {
        const bool right = RightFooted(p, m_vSpot.z);
        // The stand is 8192 behind the spot and 4096 to the side of the kicking foot. Both offsets
        // change sign with the attack direction, so the run-up is mirrored.
        if (attacksPositive) {
            m_iAim = 0x4000;
            m_vStand = M3DXVector3(m_vSpot.x - 8192, m_vSpot.y, m_vSpot.z + (right ? -4096 : 4096));
        } else {
            m_iAim = 0xC000;
            m_vStand = M3DXVector3(m_vSpot.x + 8192, m_vSpot.y, m_vSpot.z + (right ? 4096 : -4096));
        }
        m_vAim = CVectorHelper::Vec3FromDegreeAndLen(4096, m_iAim);
    }
    // The middle of the range the user may aim in. HumanUpdate changes m_iAim and passes this
    // unchanged value to BoundAim.
    m_iBaseAim = m_iAim;
    if (m_iKind >= 0 && m_iKind <= 2) {
        p.SetPosition(&m_vStand);
        p.m_nSpeed = 0;
        p.SetVelocity(M3DXVector3(0, 0, 0));
        const int dir = CVectorHelper::DirFromCoordinate(m_vSpot.x - m_vStand.x, m_vSpot.z - m_vStand.z);
        p.SetRotation(CVectorHelper::DegreeFromDir(dir));
        p.SetBehavior(139, 1);
    }
    m_bCameraPushed = 0;
    // The view stands behind the spot and turns with the aim while the taker aims.
    IMatchCamera* cam = CameraOf(p);
    if (cam && FilmsPlacement(p, m_pInput != nullptr, m_iKind)) {
        // The camera gets the address of m_iAim, not its value, which is how the view follows each
        // later change. m_bCameraPushed notes that StartAction has a mode to pop.
        cam->SetPlacementMode(m_vSpot, &m_iAim, PlacementVariant(m_iKind, MatchStateOf(p)));
        m_bCameraPushed = 1;
    }
    SetComplete(false);
    p.TakeBall(false);
    if (CFootBall* ball = p.GetBall())
        ball->PutDownFootball(m_vSpot.x, m_vSpot.z);
}

void CPlayerState_Placement::Update() {
    CPlayer& p = *m_pPlayer;
    if (IsComplete())
        return;
    if (EndedElsewhere())
        return;
    const int state = MatchStateOf(p);
    m_pInput = p.GetInput();
    const TeamShareStatus* st = TakerStatus(p);
    const int step = StepOf(p);
    const bool substituting = Substituting();
    // A gauge result is thrown away through frame 6 and during a substitution, so a press left
    // from before the set piece cannot kick. The first result that counts comes at a clock of 350.
    if ((m_time.frame <= 6 || substituting) && m_pInput)
        m_pInput->m_bGaugeResult = 0;
    // The set piece's cut-scene holds the kick (an offside's free kick may have one too).
    const bool cutScene =
        (state == MS_GOALKICK || state == MS_CORNER || state == MS_FREEKICK || state == MS_FOULFREEKICK) && step == 11;
    const bool shootOut = st && st->period == 5;
    // In the shoot-out (period 5) the substitution flag is ignored and a short wait takes its
    // place. A cut-scene blocks the kick in either case.
    const bool mayAct = !cutScene && (shootOut ? m_time.frame > 1 : !substituting);
    const bool human = m_pInput && p.GetControl() != CPlayer::kControlCpu;
    if (human)
        HumanUpdate(*m_pInput, mayAct);
    else
        ComputerUpdate(mayAct);
    // The clock stands still during a substitution or a cut-scene, so the computer's waits count
    // just the time in which he could kick.
    if (!substituting && !cutScene && !IsComplete())
        m_time.Advance(p);
}

void CPlayerState_Placement::HumanUpdate(CInput& input, bool mayAct) {
    const int state = MatchStateOf(*m_pPlayer);
    CTeamManager* tm = Owner(*m_pPlayer);
    const int takers = tm ? tm->Roles().freeKickMode : 0;
    if (m_iKind == 2) {
        if (state == MS_GOALKICK || state == MS_FREEKICK)
            LocateReceiver();
    } else {
        // The aim is frozen while the gauge charges, so the direction chosen before the press is
        // the one that is kicked.
        if (!input.m_bGaugeCharging && !Substituting()) {
            const int before = m_iAim;
            if (input.IsKeyHold(kPadLeft))
                m_iAim -= kAimStep;
            else if (input.IsKeyHold(kPadRight))
                m_iAim += kAimStep;
            // An unchanged aim needs no new bounding, except with two takers. There it is bounded
            // on every update, and as kind 0 whatever the kind.
            if (m_iAim != before || takers == 1) {
                const CFootBall* ball = m_pPlayer->GetBall();
                const M3DXVector3 b = ball ? ball->GetPosition() : m_vSpot;
                m_iAim = TakerRules::BoundAim(m_iAim, m_iBaseAim, takers == 1 ? 0 : m_iKind, b.x, b.z);
            }
        }
        if (m_iKind == 1 || (m_iKind == 0 && (takers == 0 || takers == 3)) || state == MS_GOALKICK ||
            state == MS_FREEKICK)
            LocateReceiver();
    }
    if (m_time.frame > 1 && mayAct && input.m_bGaugeResult) {
        const int code = input.m_iGaugeAction & 0xFFFF;
        // These codes are refused at a corner. The result is cleared and the state goes on, so the
        // user can aim and charge again.
        if (m_iKind == 1 && (code == 4 || code == 0x8002 || code == 0x8001)) {
            input.m_bGaugeResult = 0;
            return;
        }
        StartAction();
    }
}

void CPlayerState_Placement::ComputerUpdate(bool mayAct) {
    const TeamShareStatus* st = TakerStatus(*m_pPlayer);
    CTeamManager* tm = Owner(*m_pPlayer);
    // With two takers the computer's state simply ends after its wait; the steps of StartAction
    // are not run for it.
    if (m_iKind == 0 && tm && tm->Roles().freeKickMode == 1) {
        if (m_time.frame > kSecondTakerFrames && mayAct)
            SetComplete(true);
        return;
    }
    // The shoot-out is tested first, so its wait holds whatever the match state is.
    const int wait = st && st->period == 5                  ? kShootOutFrames
                     : MatchStateOf(*m_pPlayer) == MS_GOALKICK ? kGoalKickFrames
                                                               : kComputerFrames;
    if (mayAct && m_time.frame >= wait)
        StartAction();
}

// Ends the aiming: moves the placement on to step 5, takes the aiming view away, chooses a
// close-up and completes the state. That completion is what the Placement command waits for before
// it reads the gauge and orders the kick.
void CPlayerState_Placement::StartAction() {
    CPlayer& p = *m_pPlayer;
    if (CTeamManager* tm = Owner(p))
        tm->SetPlacementState(5);
    const TeamShareStatus* st = TakerStatus(p);
    // Before the first kick of a shoot-out the pushed view is left in place; from the second kick
    // on it is popped like any other.
    const bool firstShootOutKick = st && st->period == 5 && st->shootoutKicks == 0;
    if (m_bCameraPushed && !firstShootOutKick)
        if (IMatchCamera* cam = CameraOf(p))
            cam->PopCameraMode();
    // The taker's close-up while he plays it, when the stoppage asks for one.
    CPVManager& pv = CPlacementReposition::PV();
    pv.FoundConditionToCond();
    IMatchCamera* cam = CameraOf(p);
    switch (MatchStateOf(p)) {
    case MS_GOALKICK:
        if (cam) {
            cam->SetFocusHold(false);
            if (pv.IsPVConditionUsed(PV_COND_GOALKICK))
                cam->SetGoalKickMode();
        }
        break;
    case MS_CORNER:
        if (cam && pv.IsPVConditionUsed(PV_COND_USER_CORNER))
            cam->SetCornerMode();
        break;
    case MS_FREEKICK:
    case MS_FOULFREEKICK:
        if (cam && pv.IsPVConditionUsed(PV_COND_FREEKICK_TAKER) && CPlacementFreekick::PVType() != 2)
            cam->SetFreeKickMode();
        break;
    default:
        break;
    }
    SetComplete(true);
}

// Picks the team-mate who lies closest to the line of the aim, however near or far he is within
// the range. Players out of play, the taker himself and anyone exactly on the spot are passed
// over.
CPlayer* CPlayerState_Placement::LocateReceiver() {
    CPlayer& p = *m_pPlayer;
    CTeam* team = p.GetTeam();
    if (!team)
        return nullptr;
    // The aim's direction from the spot stands for the camera's view on one device.
    const M3DXVector3 dir = CVectorHelper::Vec3FromDegreeAndLen(4096, m_iAim);
    int bestScore = -4096, best = 0;
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        const CPlayer* q = team->GetPlayer(s);
        if (q == &p || q->GetControl() == CPlayer::kControlOff)
            continue;
        // Squared distances avoid a root, and need 64 bits: 117759 squared is about 13.9 billion,
        // more than an int holds.
        if (CVectorHelper::GroundDist2(q->m_vPos, p.m_vPos) > static_cast<int64_t>(kReceiverRange) * kReceiverRange)
            continue;
        M3DXVector3 d = q->m_vPos - m_vSpot;
        d.y = 0;
        if (d.x == 0 && d.z == 0)
            continue;
        d.Normalize();
        // The dot product of two vectors of length 4096, divided by 4096, is the cosine of the
        // angle between them on that scale. A mate straight ahead scores about 4096, one 60
        // degrees off about 2048 and one behind a negative value.
        const int score = static_cast<int>((static_cast<int64_t>(d.x) * dir.x + static_cast<int64_t>(d.z) * dir.z) / 4096);
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    // A best of 0 means either that nobody qualified or that slot 0 did; slot 10 is taken in both
    // cases.
    m_pReceiver = team->GetPlayer(best == 0 ? 10 : best);
    SetReceiver(p, m_pReceiver);
    return m_pReceiver;
}

// ---- ThrowIn state ----

void CPlayerState_ThrowIn::Initialize(CPlayer* player) {
    CPlayerState::Initialize(player);
    const int throwFrames = m_pAnimManager ? m_pAnimManager->GetActionFrameCount(108) : 0;
    const int readyFrames = m_pAnimManager ? m_pAnimManager->GetActionFrameCount(107) : 0;
    // At least one frame, and no negative ready time below. Without an animation manager the
    // values are 1 and 0, so he may throw at once. A ready clip of 20 frames lets him throw from
    // frame 18.
    m_iThrowFrames = throwFrames < 1 ? 1 : throwFrames;
    m_iReadyFrames = readyFrames - 2 < 0 ? 0 : readyFrames - 2;
}

void CPlayerState_ThrowIn::Start(void* param) {
    const _State_Param_ThrowIn* r = Orders::StateParam<PS_THROW_IN>(param);
    if (!StartTaker(r))
        return;
    CPlayer& p = *m_pPlayer;
    m_iReceiverIndex = r->iReceiverIndex;
    CTeam* team = p.GetTeam();
    m_pReceiver = m_iReceiverIndex >= 0 && m_iReceiverIndex < CTeam::kPlayers && team
                      ? team->GetPlayer(m_iReceiverIndex)
                      : nullptr;
    bool nearSide = false;
    m_vSpot = TakerRules::ThrowSpot(r->vSpot, nearSide);
    m_bNearSide = nearSide ? 1 : 0;
    p.SetPosition(&m_vSpot);
    // A fallback for a throw without a usable receiver. The limits below move it to direction 4 on
    // either side: 0 is raised to 4 on the near side, 8 is lowered to 4 on the other.
    int dir = nearSide ? 0 : 8;
    if (m_pReceiver && m_pReceiver != &p) {
        const M3DXVector3 d = m_pReceiver->m_vPos - m_vSpot;
        if (d.x != 0 || d.z != 0)
            dir = CVectorHelper::DirFromCoordinate(d.x, d.z);
    }
    // Keeps him facing the pitch. Directions 4 and 12 run along the touchline; the near side
    // allows 4 to 12 and the other side 12 round through 0 to 4. A receiver at direction 2 seen
    // from the near side turns him to 4.
    if (nearSide) {
        if (dir <= 3)
            dir = 4;
        else if (dir >= 13)
            dir = 12;
    } else if (dir >= 5 && dir <= 8) {
        dir = 4;
    } else if (dir >= 9 && dir <= 11) {
        dir = 12;
    }
    p.SetRotation(CVectorHelper::DegreeFromDir(dir));
    p.m_nSpeed = 0;
    p.SetVelocity(M3DXVector3(0, 0, 0));
    m_bCameraPushed = 0;
    // The throw-in view is pushed for a thrower with an input, so m_bCameraPushed also marks a
    // user's throw when StartAction asks.
    if (IMatchCamera* cam = CameraOf(p); cam && m_pInput) {
        cam->SetThrowInMode(&p);
        m_bCameraPushed = 1;
    }
    SetComplete(false);
    m_bAiming = 1;
    m_bReleased = 0;
    p.SetBehavior(kReadyBehavior, 1);
    // He holds the ball in his hands until he throws it.
    p.TakeBall(false);
    if (CFootBall* ball = p.GetBall()) {
        ball->PutDownFootball(m_vSpot.x, m_vSpot.z);
        ball->SetCapture(&p);
        ball->FollowHolder();
    }
}

// Holds the facing to the pitch and derives m_nDir from the held value, so the two agree.
// LocateReceiver searches along the direction, so it must follow every turn.
void CPlayerState_ThrowIn::Bound() {
    CPlayer& p = *m_pPlayer;
    const int facing = TakerRules::BoundThrowFacing(p.GetFacing(), m_bNearSide != 0);
    p.m_nFacing = static_cast<uint16_t>(facing);
    p.m_nDir = static_cast<int16_t>(CVectorHelper::DirFromDegree(facing));
}

CPlayer* CPlayerState_ThrowIn::LocateReceiver() {
    M3DXVector3 point;
    // Cleared first, so a search that finds nobody leaves null here and in the shared roles, not
    // the mate of an earlier direction.
    m_pReceiver = nullptr;
    m_pPlayer->SelectPassPoint(m_pPlayer->GetDir(), CPlayer::kPassShort, 100, &point, &m_pReceiver);
    SetReceiver(*m_pPlayer, m_pReceiver);
    return m_pReceiver;
}

void CPlayerState_ThrowIn::Update() {
    CPlayer& p = *m_pPlayer;
    const TeamShareStatus* st = TakerStatus(p);
    if (IsComplete())
        return;
    // Before the throw a thrower whose throw-in ended another way stops waiting and puts the ball down
    // at his feet; a throw under way ends.
    if (m_bAiming && EndedElsewhere()) {
        if (CFootBall* ball = p.GetBall(); ball && ball->GetCapture() == &p)
            ball->PutDownFootball(ball->GetPosition().x, ball->GetPosition().z);
        return;
    }
    // Returning before the clock advances stops both the aiming and a throw under way until the
    // substitution is over.
    if (st && st->substitutionRequested)
        return;
    m_pInput = p.GetInput();
    const bool mayThrow = !(MatchStateOf(p) == MS_THROWIN && StepOf(p) == 11);
    if (m_bAiming) {
        // Past kHumanLimitFrames the user loses his say, and the branch below throws for him as it
        // does for the computer.
        const bool human = m_pInput && p.GetControl() != CPlayer::kControlCpu && m_time.frame < kHumanLimitFrames;
        if (human) {
            LocateReceiver();
            if (m_pInput->IsKeyHold(kPadLeft)) {
                // The cast to 16 bits wraps the angle: from 0 one step to the left gives 65024.
                // Bound then has a value within one turn to limit.
                p.m_nFacing = static_cast<uint16_t>(p.GetFacing() - kThrowTurnStep);
                Bound();
            } else if (m_pInput->IsKeyHold(kPadRight)) {
                p.m_nFacing = static_cast<uint16_t>(p.GetFacing() + kThrowTurnStep);
                Bound();
            }
            if (mayThrow && m_pInput->m_bGaugeResult && m_time.frame >= m_iReadyFrames) {
                const int code = m_pInput->m_iGaugeAction & 0xFFFF;
                if (code == 0x8002 || code == 2 || code == 1)
                    StartAction();
                else
                    m_pInput->m_bGaugeResult = 0;
            }
        } else if (m_time.frame >= m_iReadyFrames && mayThrow) {
            StartAction();
        }
    } else {
        const _PlayerKeyFrameInfo key = p.GetKeyFrameInfoOf(kThrowBehavior);
        const int k = key.keyFrame;
        // Comparing with prevFrame makes this happen once, on entering frame 4. He steps forward
        // until four frames before the key frame; with a key frame of 12 he moves from frame 4 to
        // frame 8 and lets go of the ball standing still.
        if (m_time.frame == 4 && m_time.prevFrame != 4) {
            p.m_nSpeed = p.GetRunLowSpeed();
            p.SetVelocity(CVectorHelper::Vec3FromDirAndLen(p.GetRunLowSpeed(), p.GetDir()));
        } else if (m_time.frame == k - 4 && m_time.prevFrame != k - 4) {
            p.m_nSpeed = 0;
            p.SetVelocity(M3DXVector3(0, 0, 0));
        }
        // Released once: two updates can fall in the key frame's window.
        if (!m_bReleased && p.GetBehavior() == kThrowBehavior &&
            p.IsCanEnterKeyFrame(m_time.clock, k * 50, p.GetTickTimeOffset(false, true)))
            SendBallOut();
        // A clip that ends without having met the key frame still sends the ball, so the thrower
        // never finishes with it in his hands.
        if (m_time.frame >= m_iThrowFrames) {
            if (!m_bReleased)
                SendBallOut();
            SetComplete(true);
            return;
        }
    }
    if (!mayThrow)
        return;
    m_time.Advance(p);
}

void CPlayerState_ThrowIn::StartAction() {
    CPlayer& p = *m_pPlayer;
    if (CTeamManager* tm = Owner(p))
        tm->SetPlacementState(5);
    // From here Update plays the throw and no longer asks whether the throw-in ended elsewhere.
    // The clock restarts because the key frame and m_iThrowFrames count from the first frame of
    // the throwing clip.
    m_bAiming = 0;
    m_time.Reset();
    p.SetBehavior(kThrowBehavior, 1);
    if (m_bCameraPushed) {
        if (IMatchCamera* cam = CameraOf(p))
            cam->PopCameraMode();
        // A user's thrower turns toward the chosen receiver, to the nearest of the 16 directions.
        // One standing on the same point gives no direction, so the facing is kept.
        if (m_pReceiver) {
            const M3DXVector3 d = m_pReceiver->m_vPos - p.m_vPos;
            if (d.x != 0 || d.z != 0)
                p.SetRotation(CVectorHelper::DegreeFromDir(CVectorHelper::DirFromCoordinate(d.x, d.z)));
        }
    }
    // The thrower's close-up while he throws, when the stoppage asks for one; it ends by itself.
    CPVManager& pv = CPlacementReposition::PV();
    pv.FoundConditionToCond();
    IMatchCamera* cam = CameraOf(p);
    if (cam && pv.IsPVConditionUsed(PV_COND_THROWIN)) {
        cam->SetFeaturedPlayer(&p);
        cam->PushCameraMode(kThrowerCloseUp);
    }
}

void CPlayerState_ThrowIn::SendBallOut() {
    CPlayer& p = *m_pPlayer;
    CFootBall* ball = p.GetBall();
    // Set before the ball is checked, so even without a ball the release counts as done and is not
    // tried again.
    m_bReleased = 1;
    if (!ball)
        return;
    CPlayer* receiver = m_pReceiver && m_pReceiver != &p ? m_pReceiver : nullptr;
    // The thrower himself does not count as a receiver. Without another one the search along his
    // direction may fill in both the point and the mate; his own position is the starting value of
    // the point.
    M3DXVector3 to = receiver ? receiver->m_vPos : p.m_vPos;
    if (!receiver)
        p.SelectPassPoint(p.GetDir(), CPlayer::kPassShort, 100, &to, &receiver);
    // The throw is set up with the taker's abilities: he lets go of the ball once it is on its way.
    ball->SetBallOutTo(FBS_PASS, to.x, to.z, 0, 0, 0, 0, -1, -1);
    p.LoseBall();
    if (receiver)
        receiver->SetBallReceiver();
}
