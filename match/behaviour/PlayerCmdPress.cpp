// The press command: the go point in front of (or around) the opposing carrier, the run to it matched
// to his speed, the computer presser's slide decision and the standing tackle.
#include "match/behaviour/PlayerHumanCommands.h"

#include "match/Ball.h"
#include "match/DefencePools.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerBallStates.h"
#include "match/behaviour/PlayerParams.h"
#include "match/behaviour/PlayerStates.h"

#include "engine/math/Matrix.h"
#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

namespace {

int CmdPressAbs(int v) { return v < 0 ? -v : v; }
int CmdPressTuningValue(int i) { return VarsManager::isInited() ? VarsManager::m_Vars[i].value : kVarTable[i].def; }
int Len(const M3DXVector3& v) { return v.Length(); }
// The difference along the ground; heights are dropped so that a ball in the air does not lengthen
// a run.
M3DXVector3 CmdPressGround(const M3DXVector3& a, const M3DXVector3& b) { return M3DXVector3(a.x - b.x, 0, a.z - b.z); }
bool IsZero(const M3DXVector3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

constexpr int kCmdPressGoalX = 135168;
// Angles count 65536 to the full turn, so this is 65536 / 2π: a quarter turn, 16384, divided by it
// gives about 1.571 radians.
constexpr float kUnitsPerRadian = 10430.3783491f;

// The direction a carrier is heading for: the end of his turn with the ball while he turns with it.
int HeadingOf(const CPlayer& h) {
    if (h.GetStateId() == PS_TURN_ON_WITH_BALL && h.GetCurrentState())
        return static_cast<const CPlayerState_TurnOnWithBall*>(h.GetCurrentState())->GetDirection() & 15;
    return h.m_nDir & 15;
}

} // namespace

// The pressed player is kept as a slot of the opposing team and looked up on each call; a slot out
// of range gives null. He need not still own the ball, which UpdateCommand checks separately.
CPlayer* CPlayerCmd_Press::Target() const {
    CTeam* op = m_pPlayer->GetOpTeam();
    if (!op || m_iTargetIndex < 0 || m_iTargetIndex >= CTeam::kPlayers)
        return nullptr;
    return &op->m_players[m_iTargetIndex];
}

bool CPlayerCmd_Press::CarrierMarked() const {
    const TeamShareStatus* s = m_pPlayer->m_pShareStatus;
    return s && (s->speedDelayState != 0 || s->dirDelayState != 0);
}

// False for a computer player, who has no input, so the rules about letting go of B do not touch
// him.
bool CPlayerCmd_Press::HumanWithoutB() const {
    const CInput* in = m_pPlayer->GetInput();
    return in && !in->IsKeyHold(CInput::kKeyB);
}

// The slide chance by the player's tactic, compared with the draw made in OnCommand. Any other
// tactic value gives 0, which a draw from 0 up cannot fall below.
int CPlayerCmd_Press::getTacklingProbability() const {
    switch (m_pPlayer->GetPlayerTactic(9)) {
    case 0:
        return CmdPressTuningValue(kTackleLessVar);
    case 1:
        return CmdPressTuningValue(kTackleNormalVar);
    case 2:
        return CmdPressTuningValue(kTackleMuchVar);
    default: return 0;
    }
}

void CPlayerCmd_Press::OnCommand(void* param) {
    CPlayerCommand::OnCommand(param);
    CPlayer& p = *m_pPlayer;
    // A person who does not hold B and is out of reach gets the pad command back before any press
    // state is set up.
    if (HumanWithoutB() && p.m_nDistToBall > kHumanReach) {
        p.SetCommand(PC_INPUT_HANDLE, nullptr);
        return;
    }
    m_nChaseTicks = 0;
    const CPlayer* holder = p.GetBallOwner();
    if (!holder) {
        SetComplete(true);
        m_iStep = kStepDone;
        return;
    }
    // Without a record these fields keep their values. The shadow side and the goal-line flag are
    // starting values only: UpdateGoDest works both out again unless it returns early.
    if (const _Cmd_Param_Press* r = Orders::CommandParam<PC_PRESS>(param)) {
        m_bAssistant = r->bFlag;
        m_iPartnerIndex = r->iPartnerIndex;
        m_iShadowSide = r->iShadowSide;
        m_bOnGoalLine = r->aFlags[1];
    }
    m_iTargetIndex = holder->GetSlot();
    // Cleared before the first UpdateGoDest so that its rule of running straight on, which needs
    // an earlier go point, cannot apply yet.
    m_bGoDestSet = 0;
    m_iStep = kStepPressing;
    UpdateGoDest(m_bAssistant != 0, true);
    // A run already under way is redirected instead of restarted.
    if (CPlayerState_RunTo* run = RunningRunTo(p))
        run->ModifyDestination(&m_vGoDest, DecideSpeed(), true, true);
    // Drawn once per command, not per tick, so the odds do not add up over a long press: with a
    // chance of 30, a draw of 45 rules the slide out until the command is started again.
    m_iTackleDraw = Math::Random(0, 100);
}

void CPlayerCmd_Press::UpdateGoDest(bool, bool) {
    CPlayer& p = *m_pPlayer;
    const CPlayer* h = Target();
    if (!h || !m_pBall)
        return;
    TeamShareStatus* s = p.m_pShareStatus;
    // The presser's own side's delay: none on a side a person plays, the level's on the computer's.
    const CTeam* team = p.GetTeam();
    const int delay =
        team ? team->getDifficultySetting(kCpuDirectionDelayVar) : CmdPressTuningValue(kCpuDirectionDelayVar);
    const float held = s ? s->possessionTicks : 0.0f;
    const CPlayer* owner = p.GetBallOwner();
    // A computer presser stands still, his own position being the go point, until the possession
    // is older than the delay. Being already close to the owner lifts the wait.
    if (held < static_cast<float>(delay) && !p.GetInput() && !(owner && p.bInMinPressArea(owner))) {
        m_vGoDest = p.m_vPos;
        m_bGoDestSet = 1;
        return;
    }
    // A turn or pace change marked in the first frames of a possession belongs to the take-over, not
    // to the carrier's play: the marks are wiped, for every later reader too.
    if (s && held < static_cast<float>(delay + 1))
        s->speedDelayState = s->dirDelayState = 0;
    // Just after the human carrier changed pace or turned, a presser already under way runs straight on.
    if (m_bGoDestSet && CarrierMarked()) {
        // The point lies ahead in his own direction, so neither the ball nor the carrier
        // influences this update.
        m_vGoDest = p.m_vPos + CVectorHelper::Vec3FromDirAndLen(4096, p.m_nDir & 15);
        return;
    }
    m_bGoDestSet = 1;

    const M3DXVector3 B = m_pBall->GetPosition();
    const M3DXVector3 P = p.m_vPos;
    const M3DXVector3 H = h->m_vPos;
    // The centre of the goal the carrier attacks.
    const M3DXVector3 G(h->AttackDirection() ? kCmdPressGoalX : -kCmdPressGoalX, 0, 0);
    const int aGoal = CVectorHelper::DegreeFromCoordinate(G.x - B.x, G.z - B.z);
    const int aMe = CVectorHelper::DegreeFromCoordinate(P.x - H.x, P.z - H.z);
    const int dGB = Len(G - B);
    M3DXVector3 F = B;
    // F is a look ahead: the owner's position after ten steps of his velocity or, with no owner,
    // the ball 30 frames on. It only sets the direction of the covering line further down.
    if (owner)
        F = owner->m_vPos + M3DXVector3(owner->m_vVelocity.x * 10, owner->m_vVelocity.y * 10, owner->m_vVelocity.z * 10);
    else
        m_pBall->GetFutureFramePos(30, &F);
    m_iShadowSide = CVectorHelper::CalculateShadowPointSideInfo(H, B, P);
    const int K = CVectorHelper::CalculateShadowPointSideInfo(G, B, P);
    // The goal line here is the line from ball to goal. He is on it when he stands between the two
    // and his bearing from the carrier is within 4096, 22.5 degrees, of the bearing to the goal.
    m_bOnGoalLine = K == 0 && CmdPressAbs(CVectorHelper::DegreeDiff(aGoal, aMe)) < 4096 ? 1 : 0;
    const int hH = HeadingOf(*h);
    // Five of the 16 directions are 112.5 degrees. For a carrier attacking toward direction 4,
    // heading 10 is 6 off and counts as away, while heading 8 is 4 off and does not.
    const bool awayFromGoal = CmdPressAbs(CVectorHelper::DirDiff(hH, h->AttackDirection() ? 4 : 12)) >= 5;
    const int distP = p.m_nDistToBall, distH = h->m_nDistToBall;
    const int toBallDiff = CmdPressAbs(CVectorHelper::DegreeDiff(h->m_nAngleToBall, p.m_nAngleToBall));
    // The presser has got between carrier and ball: it is clearly nearer to him and both see it at
    // about the same bearing. A lead of 1500 needs the bearings within 1700, while a lead of 2100
    // allows up to 5000.
    const bool inFront = m_iShadowSide == 0 && distH - distP > 1000 &&
                         (toBallDiff < 1700 || (distH - distP > 2000 && toBallDiff < 5000));
    // The tolerance for being behind the carrier shrinks with distance: 16384 (90 degrees) at the
    // ball, 8192 at 50000 and 0 at 100000.
    const int r = static_cast<int>((100000LL - distP) * 16384 / 100000);
    // Half a turn added to aMe gives the bearing from presser to carrier. If it agrees with the
    // carrier's bearing to the ball, the carrier stands in the way.
    bool behind = m_iShadowSide != 1 &&
                  CVectorHelper::DegreeDiffAbsIn(r, (aMe + 0x8000) & 0xFFFF, h->m_nAngleToBall & 0xFFFF);
    M3DXVector3 u = G - F;
    u.Normalize();
    const CPressPool* pool = p.GetTeam() ? p.GetTeam()->GetPressPool() : nullptr;
    const int assistantId = pool ? pool->GetAsistPlayerID() : -1;
    const int dGP = Len(G - P), dGH = Len(G - H), dPH = Len(P - H);

    M3DXVector3 Q;
    // Covering instead of chasing: for an assistant farther from the ball than the carrier, or for
    // a computer presser who is beaten, no nearer the goal than the carrier and over 5120 from
    // him, when he is the assistant or none is named.
    if ((m_bAssistant && distH < distP) || (dGP >= dGH && dPH > 5120 && !p.GetInput() && m_pBall->GetBallState() != FBS_REST &&
                                             distH < distP && (m_bAssistant || assistantId == -1))) {
        const M3DXVector3 S = CVectorHelper::CalculateShadowPoint(&B, &G, &P);
        const int sp = Len(S - P);
        // Roughly the ticks he needs to reach the ball-goal line at his present speed, or at his
        // run speed when standing. With neither speed the result is 0, which avoids a division by
        // zero.
        const int t = p.m_fSpeed != 0.0f ? static_cast<int>(static_cast<float>(sp) / p.m_fSpeed)
                                         : (p.m_nRunSpeed ? sp / p.m_nRunSpeed : 0);
        // How far from the ball, toward the goal, he covers. Near the line it closes in: distP
        // 6000 and t 3 give 4800. From t 4 it grows with the goal's distance, 15000 at 67584 and
        // at most 20000.
        int len = t < 4 ? distP * (15 - t) / 15
                        : 10000 + (dGB < kCmdPressGoalX ? dGB : kCmdPressGoalX) * 10000 / kCmdPressGoalX;
        // Holds the length below his own distance to the ball while he is near the line: for distP
        // 6000 it is at most 5200.
        if (t < 6 && len > distP * 13 / 15)
            len = distP * 13 / 15;
        Q = B + CVectorHelper::Vec3FromCoordinateAndLen(len, u.x, u.z);
    } else if (inFront) {
        const M3DXVector3& bv = m_pBall->m_vSpeed;
        Q = B + M3DXVector3(2 * bv.x, 2 * bv.y, 2 * bv.z);
    } else {
        const int fast = p.m_nFastSpeed ? p.m_nFastSpeed : 1;
        // The lead in steps of the carrier's velocity, two thirds of the time to the ball at full
        // speed: distP 3000 at speed 200 gives (15 + 1) * 2 / 3 = 10. A carrier heading away from
        // goal gets no lead.
        const int k = awayFromGoal ? 0 : ((distP / fast) + 1) * 2 / 3;
        M3DXVector3 L = B + M3DXVector3(k * h->m_vVelocity.x, k * h->m_vVelocity.y, k * h->m_vVelocity.z);
        // If the straight run to L passes the carrier at 3000 or more, he is not in the way and no
        // detour is needed.
        if (Len(CVectorHelper::CalculateShadowPoint(&L, &P, &H) - H) >= 3000)
            behind = false;
        if (behind) {
            ++m_nChaseTicks;
            // A presser in a shove holds on to the carrier until the count of ticks spent behind
            // passes kMaxChaseTicks; after that, or without a shove, he runs round him.
            if (p.m_nShoveRole == 0 || m_nChaseTicks > kMaxChaseTicks) {
                if (IsZero(h->m_vVelocity))
                    L = B + CVectorHelper::Vec3FromDirAndLen(3000, h->m_nDir & 15);
                M3DXVector3 v = CmdPressGround(L, P);
                const int n = Len(v);
                const int a = CVectorHelper::DegreeDiff(aMe, h->m_nAngleToBall & 0xFFFF);
                const int sign = a > 0 ? 1 : -1;
                // The detour's angle. In this branch |a| is at least 16384: a = 28672 gives 12288
                // / 3 = 4096, or 22.5 degrees, within 16000 of the ball and half that farther out.
                // The sign of a picks the side, and the largest turn is 5461, 30 degrees.
                const int turn = (CmdPressAbs(a) - 16384) * sign / (distP <= 16000 ? 3 : 6);
                M3DXMatrix m;
                m.DefRotateY(static_cast<float>(turn) / kUnitsPerRadian);
                M3DXVector3 rv = v;
                m.TransformVector(&v, &rv);
                rv.y = 0;
                rv.Normalize();
                // Only the direction is bent; the run keeps the length of the direct way to L.
                Q = P + CVectorHelper::Vec3FromCoordinateAndLen(n, rv.x, rv.z);
            } else {
                M3DXVector3 v = CmdPressGround(H, P);
                v.Normalize();
                Q = P + v;
                if (CPlayerState_RunTo* run = RunningRunTo(p))
                    run->ModifyDestination(&Q);
            }
        } else {
            // The way is clear, so the count of ticks spent behind starts over.
            m_nChaseTicks = 0;
            if (IsZero(h->m_vVelocity)) {
                // A standing carrier gives no velocity to lead by, so the direction his turn will
                // end in stands in for it.
                int hS = h->m_nDir & 15;
                if (const CPlayerState_TurnOn* turn = RunningTurnOn(*h))
                    hS = turn->GetTargetDir() & 15;
                else if (h->GetStateId() == PS_TURN_ON_WITH_BALL)
                    hS = HeadingOf(*h);
                // Close to the carrier but more than a quarter turn off his ball side, the presser
                // aims 4000 past the ball in that direction, which takes him round to the front.
                if (dPH < 4000 && !CVectorHelper::DegreeDiffAbsIn(16384, CVectorHelper::DegreeFromCoordinate(P.x - H.x, P.z - H.z),
                                                                  h->m_nAngleToBall & 0xFFFF))
                    L = B + CVectorHelper::Vec3FromDirAndLen(4000, hS);
                // Set after the case above and so overrides it: a waiting presser within two
                // directions of the carrier's front goes straight for the ball.
                if (p.GetStateId() == PS_WAIT &&
                    CVectorHelper::DirDiffAbsIn(2, CVectorHelper::DirFromCoordinate(P.x - H.x, P.z - H.z), hS))
                    L = B;
            }
            Q = L;
        }
    }
    Q.y = 0;
    // A new point very close to him does not replace the target he is already moving to.
    m_vGoDest = Len(CmdPressGround(Q, P)) < kKeepCourse ? p.m_vMoveTarget : Q;
}

// Chooses the pace, first matching rule wins: full speed for a person, braking near the target,
// holding off on the goal line, matching the carrier, and otherwise full speed.
int CPlayerCmd_Press::DecideSpeed() const {
    CPlayer& p = *m_pPlayer;
    if (p.GetInput())
        return p.m_nFastSpeed;
    const CPlayerState_RunTo* run = RunningRunTo(p);
    const M3DXVector3 dest = run ? run->GetDestination() : p.m_vMoveTarget;
    const int len = Len(CmdPressGround(dest, p.m_vPos));
    // Less than two steps from the target he covers half the rest per step: at speed 300 with 400
    // left he slows to 200, provided he is above walking pace.
    if (len < 2 * p.m_nSpeed && p.m_nWalkSpeed < p.m_nSpeed)
        return len / 2;
    if (!m_pBall)
        return p.m_nFastSpeed;
    const M3DXVector3 B = m_pBall->GetPosition();
    // Already between ball and goal with the go point near the ball, he approaches slowly: walking
    // at a resting ball, otherwise midway between walk and run.
    if (m_bOnGoalLine && Len(CmdPressGround(m_vGoDest, B)) < 3000)
        return m_pBall->GetBallState() == FBS_REST ? p.m_nWalkSpeed : (p.m_nWalkSpeed + p.m_nRunSpeed) / 2;
    const CPlayer* h = Target();
    const bool ownHalf = p.GetTeam() && p.GetTeam()->ConvertPos(B.x) > 0;
    if (h &&
        (ownHalf || (Len(CmdPressGround(m_vGoDest, p.m_vPos)) <= 10000 && (m_iShadowSide != -1 || m_bOnGoalLine)))) {
        const M3DXVector3& hv = h->m_vVelocity;
        const M3DXVector3& pv = p.m_vVelocity;
        // Only the sign matters, but the products of large velocities are summed in 64 bits so
        // that it cannot be lost to overflow. Negative means the two run against each other.
        const long long dot = static_cast<long long>(hv.x) * pv.x + static_cast<long long>(hv.y) * pv.y +
                              static_cast<long long>(hv.z) * pv.z;
        // Meeting an oncoming carrier he walks; otherwise he takes 30/24 of the carrier's speed,
        // so 200 gives 250, which the clamp below keeps between walk and full speed.
        int s = dot < 0 ? p.m_nWalkSpeed : Len(M3DXVector3(30 * hv.x, 30 * hv.y, 30 * hv.z)) / 24;
        const M3DXVector3 ahead = B + M3DXVector3(5 * hv.x, 5 * hv.y, 5 * hv.z);
        // If five steps of the carrier's velocity bring the ball nearer, a presser at walking pace
        // or below keeps walking and lets him come.
        if (Len(ahead - p.m_vPos) < Len(B - p.m_vPos) && p.m_nSpeed <= p.m_nWalkSpeed)
            return p.m_nWalkSpeed;
        s = s < p.m_nWalkSpeed ? p.m_nWalkSpeed : s > p.m_nFastSpeed ? p.m_nFastSpeed : s;
        return s;
    }
    return p.m_nFastSpeed;
}

// Turns a speed into a run order. A speed equal to one of the player's own paces is sent as that
// pace; another value goes as run kind 1 with the number itself. At walking pace or less faceRun
// is ignored and he need not face his run.
void CPlayerCmd_Press::KeepFollow(int speed, int8_t faceRun) {
    CPlayer& p = *m_pPlayer;
    _State_Param_RunTo run{};
    run.vDest = m_vGoDest;
    run.bPadBreaks = 1;
    if (speed <= p.m_nWalkSpeed) {
        run.iRunKind = 0;
        run.iSpeed = 2;
        run.bFaceRun = 0;
    } else if (speed == p.m_nRunSpeed) {
        run.iRunKind = 0;
        run.iSpeed = 0;
        run.bFaceRun = faceRun;
    } else if (speed == p.m_nFastSpeed) {
        run.iRunKind = 0;
        run.iSpeed = 1;
        run.bFaceRun = faceRun;
    } else {
        run.iRunKind = 1;
        run.iSpeed = speed;
        run.bFaceRun = faceRun;
    }
    Orders::SetState<PS_RUN_TO>(p, run);
}

// Until a turn with the ball is past half, the carrier still counts as facing his old direction.
// HeadingOf differs: it gives the turn's end from the start.
int CPlayerCmd_Press::CarrierDirForTackle(const CPlayer& h) const {
    if (h.GetStateId() == PS_TURN_ON_WITH_BALL && h.GetCurrentState()) {
        const auto* turn = static_cast<const CPlayerState_TurnOnWithBall*>(h.GetCurrentState());
        if (turn->IsPastHalf())
            return turn->GetCurrentDir() & 15;
    }
    return h.m_nDir & 15;
}

void CPlayerCmd_Press::UpdateCommand() {
    CPlayer& p = *m_pPlayer;
    if (HumanWithoutB() && p.m_nDistToBall > kHumanReach) {
        p.SetCommand(PC_INPUT_HANDLE, nullptr);
        return;
    }
    CPlayer* holder = p.GetBallOwner();
    bool near = false;
    if (holder && holder != &p && m_pBall) {
        const M3DXVector3 B = m_pBall->GetPosition();
        // Near means standing between carrier and ball and less than 2000 off the line joining
        // them. It lets a person release B at that moment without ending the press.
        near = CVectorHelper::CalculateShadowPointSideInfo(holder->m_vPos, B, p.m_vPos) == 0 &&
               Len(CVectorHelper::CalculateShadowPoint(&holder->m_vPos, &B, &p.m_vPos) - p.m_vPos) < 2000;
    }
    if (HumanWithoutB() && !near) {
        m_iStep = kStepDone;
        SetComplete(true);
        // The run is ended along with the command, so the player does not carry on to the old go
        // point.
        if (CPlayerState_RunTo* run = RunningRunTo(p); run && !run->IsComplete())
            run->SetComplete(true);
    }
    // The pressed player is an opponent: a team-mate in the same slot taking the ball ends the press too.
    if (!holder || holder == &p || holder->GetSlot() != m_iTargetIndex || holder->GetTeam() == p.GetTeam()) {
        SetComplete(true);
        m_iStep = kStepDone;
        return;
    }
    // A turn with the ball must play out before the press takes any further decision.
    if (p.GetStateId() == PS_TURN_ON_WITH_BALL && !p.IsStateFinished())
        return;
    // The career hero presses only while a key is touched: letting go of every key ends his press.
    if (const CInput* in = p.GetInput();
        in && !in->IsAnyKeyPressed() && !in->IsAnyKeyHold() && p.GetCareerStatus() == 1)
        SetComplete(true);
    if (const CInput* in = p.GetInput(); in && in->IsKeyHold(CInput::kKeySlide)) {
        // Marked complete before the slide replaces the command.
        SetComplete(true);
        p.SetCommand(PC_SLIDE_TACKLE, nullptr);
        return;
    }
    // The endings above that do not return by themselves, B let go and the hero's keys released,
    // stop here.
    if (IsComplete())
        return;
    // A tackle under way is not steered; the checks on the holder above still apply meanwhile.
    if ((p.GetStateId() == PS_SLIDE_TACKLE || p.GetStateId() == PS_TACKLE) && !p.IsStateFinished())
        return;
    CPlayer* h = Target();
    if (!h || !m_pBall)
        return;
    const int dPH = Len(p.m_vPos - h->m_vPos);
    // The slide is judged by where the ball will be 8 frames on, starting from its present
    // position.
    M3DXVector3 future = m_pBall->GetPosition();
    m_pBall->GetFutureFramePos(8, &future);
    const int d8 = Len(future - p.m_vPos);
    const int dd = CmdPressAbs(CVectorHelper::DirDiff(p.m_nDir & 15, h->m_nDir & 15));
    UpdateGoDest(m_bAssistant != 0, false);

    if (m_iStep == kStepPressing) {
        const int sid = p.GetStateId();
        // The computer's slide needs all of this at once: he is running or free, not shoving,
        // heads much the same way as the carrier, is nearer the ball than the carrier is to him,
        // has the coming ball within the distance window, and holds a draw below his chance.
        if (!p.GetInput() && p.GetMatchDifficulty() > 0 &&
            (p.IsStateFinished() || sid == PS_RUN_TO || sid == PS_RUN_ON) && p.m_nShoveRole == 0 &&
            dd <= CmdPressTuningValue(kTackleMaxDirDiffVar) && d8 > CmdPressTuningValue(kTackleMinDistVar) &&
            d8 < CmdPressTuningValue(kTackleMaxDistVar) && p.m_nDistToBall < dPH &&
            h->GetStateId() != PS_TURN_ON_WITH_BALL && m_iTackleDraw < getTacklingProbability()) {
            SetComplete(true);
            p.SetCommand(PC_SLIDE_TACKLE, nullptr);
            return;
        }
        // The follow speed from the carrier's own movement per tick, brought to the presser's tick.
        const int hMs = h->GetTickTimeOffset(true), pMs = p.GetTickTimeOffset(false);
        // Converts distance per carrier tick to distance per presser tick, in whole steps of 50 on
        // the way: 100 at ticks of 33 and 40 gives 3300 / 40 = 82. A zero tick counts as 1.
        auto scale = [&](int c) { return c * hMs / 50 * 50 / (pMs ? pMs : 1); };
        const M3DXVector3 w(scale(h->m_vVelocity.x), scale(h->m_vVelocity.y), scale(h->m_vVelocity.z));
        // A quarter faster than the carrier, so that he closes in: 200 gives 250. The clamp below
        // keeps it between run and full speed.
        int f = 5 * Len(w) / 4;
        f = f < p.m_nRunSpeed ? p.m_nRunSpeed : f > p.m_nFastSpeed ? p.m_nFastSpeed : f;

        const int hb = h->GetBehavior();
        const bool turning = (hb >= 53 && hb <= 56) || hb == 59 || hb == 60;
        const int ddT = CmdPressAbs(CVectorHelper::DirDiff(p.m_nDir & 15, CarrierDirForTackle(*h)));
        // The standing tackle needs the carrier at least four directions, 90 degrees, off the
        // presser's own, or in one of the turning behaviours, and not just marked for a change of
        // pace or direction. CheckForTackleAction is asked last, once the rest holds.
        if (p.CanTackle() && (ddT >= 4 || turning) && !CarrierMarked() && p.CheckForTackleAction()) {
            SetComplete(true);
            return;
        }
        CPlayerState_RunTo* run = RunningRunTo(p);
        // Between carrier and ball he matches the carrier's pace: a finished state starts a new
        // run, a close run in a similar direction takes the speed f, and one farther off changes
        // only its destination.
        if (m_iShadowSide == 0) {
            if (p.GetCurrentState() && p.GetCurrentState()->IsComplete())
                KeepFollow(f, 1);
            else if (dPH < 2500 && CVectorHelper::DirDiffAbsIn(2, h->m_nDir & 15, p.m_nDir & 15) && run)
                run->ModifyDestination(&m_vGoDest, f, true, false);
            else if (dPH > 2500 && run)
                run->ModifyDestination(&m_vGoDest);
        }
        // Fetched again because KeepFollow above may have started a new run.
        run = RunningRunTo(p);
        if (p.IsStateFinished()) {
            const int g = Len(CmdPressGround(m_vGoDest, p.m_vPos));
            // Arrived: he first stops and, on a later update, turns toward the ball if he is not
            // facing it.
            if (g <= 1500) {
                if (p.GetStateId() != PS_WAIT) {
                    p.SetState(PS_WAIT, nullptr);
                } else if ((p.m_nDir & 15) != (p.m_nDirToBall & 15)) {
                    _State_Param_TurnOn turn{};
                    turn.iDir = p.GetBestDirTurnToBall();
                    Orders::SetState<PS_TURN_ON>(p, turn);
                }
            } else if (g <= 4999 && p.GetStateId() == PS_TURN_ON) {
                // After a turn, a point this close is walked to rather than run to.
                KeepFollow(p.m_nWalkSpeed, 0);
            } else {
                int s = DecideSpeed();
                // A computer player sets off at run speed at most; the redirecting of a run below
                // has no such cap.
                if (!p.GetInput() && s > p.m_nRunSpeed)
                    s = p.m_nRunSpeed;
                KeepFollow(s, s > p.m_nWalkSpeed ? 1 : 0);
            }
        } else if (m_iShadowSide != 0 && run && !run->IsComplete()) {
            const int s = DecideSpeed();
            const int b = p.GetBehavior();
            if (b == 2 || b == 3 || s > p.m_nWalkSpeed) {
                const int toDest = CVectorHelper::DirFromCoordinate(m_vGoDest.x - p.m_vPos.x, m_vGoDest.z - p.m_vPos.z);
                // Facing the ball with the destination exactly three directions aside, he moves
                // across at walking pace without turning into the run, and so keeps the ball in
                // front of him.
                if (CVectorHelper::DirDiffAbsIn(1, p.m_nDir & 15, p.m_nDirToBall & 15) &&
                    CmdPressAbs(CVectorHelper::DirDiff(p.m_nDir & 15, toDest)) == 3)
                    run->ModifyDestination(&m_vGoDest, p.m_nWalkSpeed, false, true);
                else
                    run->ModifyDestination(&m_vGoDest, s, true, true);
            } else {
                run->ModifyDestination(&m_vGoDest, s, false, true);
            }
        }
    }
    // The steps above may have changed the ball's owner, so the press is closed in the same
    // update.
    if (p.GetBallOwner() != h) {
        SetComplete(true);
        m_iStep = kStepDone;
    }
}
