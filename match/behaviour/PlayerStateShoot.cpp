// The Shoot state: the approach onto the ball, the shot or lob in the key-frame window with the aim
// error of the shooter's finishing, the crowd and the commentary, and the shooting feint.
#include "match/behaviour/PlayerKickStates.h"

#include "match/Ball.h"
#include "match/Commentary.h"
#include "match/GoalRating.h"
#include "match/Input.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"
#include "match/ShotDanger.h"

#include "core/Assert.h"
#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

namespace {

// The tuning variable "ACTIVE" of the group SHOOT: the ball's physics shot (on) or the legacy model.
constexpr int kShootVarShootActive = 147;
// The difficulty setting "Shoot Accuracy(ontarget %)".
constexpr int kDifficultyShootAccuracy = 414;
constexpr int kStatPower = 1;
constexpr int kStatFinishing = 14;

constexpr int kShootSfxHead = 14;
constexpr int kShootSfxShootHigh = 20;
constexpr int kClipAcrobatic = 4753;
constexpr int kClipDivingHeader = 4792;
constexpr int kClipNiceCurve = 4909;
constexpr int kClipNiceShot = 4911;
constexpr int kClipPowerfulShot = 4934;
constexpr int kClipWhatHeader = 5046;
constexpr int kClipShotOnGoal = 5002;
// The area the crowd and the commentary test the ball against reaches 136192 deep, not the goal line.
constexpr int kAreaFrontX = 92160;
constexpr int kAreaBackX = 136192;
constexpr int kAreaHalfZ = 50432;

// Until VarsManager is initialised the physics shot counts as on, and the short circuit keeps
// currentValue from being read too early.
bool ShootActive() { return !VarsManager::isInited() || VarsManager::currentValue(kShootVarShootActive) != 0; }

// The ball outside the opponents' penalty area as the crowd and the commentary see it.
bool BallOutsideArea(const CPlayer& p, const M3DXVector3& ball) {
    // Only x goes through ConvertPos, because the z bounds are the same on either side of zero. An
    // x of 92160 counts as inside and 136192 as outside; without a team the raw x is used.
    const CTeam* team = p.GetTeam();
    const int x = team ? team->ConvertPos(ball.x) : ball.x;
    const bool inside = ball.z < kAreaHalfZ && ball.z > -kAreaHalfZ && x >= kAreaFrontX && x < kAreaBackX;
    return !inside;
}

int DirDistance(int a, int b) {
    const int d = CVectorHelper::DirDiff(a & 15, b & 15);
    return d < 0 ? -d : d;
}

} // namespace

// Takes the shot from its record and hands the approach to StartKick. Without a record the state
// completes at once, before the target or power is set.
void CPlayerState_Shoot::Start(void* param) {
    CPlayerState::Start(param);
    CPlayer& p = *m_pPlayer;
    const _State_Param_Shoot* r = Orders::StateParam<PS_SHOOT>(param);
    ELEVEN_ASSERT(r, "a shot starts with its record");
    if (!r) {
        SetComplete(true);
        return;
    }
    m_vTarget = r->vTarget;
    // Replay or network data may carry any power: a shot's power is 0-100.
    m_iPower = r->iPower < 0 ? 0 : (r->iPower > 100 ? 100 : r->iPower);
    m_iCurl = r->iCurl;
    StartKick(r->head, r->bFake, true);
    const int b = m_iBehavior;
    p.SetBehavior(b, 1);
    m_iPhase = 0;
    m_bKicked = 0;
    p.IncreaseFatigue(1);
}

void CPlayerState_Shoot::Update() {
    if (m_iPhase == 0)
        UpdateShoot();
    else
        UpdateGetUp();
}

void CPlayerState_Shoot::UpdateGetUp() {
    CPlayer& p = *m_pPlayer;
    if (!m_clock.Advance(p))
        return;
    SetComplete(true);
    p.CancelGetBallCommandAfterDirect();
    p.ClearPowerGuage();
}

// Contact, speed and commentary all work on the frame reached so far and the clock advances last,
// so the tick that ends the animation can still kick before Finish runs.
void CPlayerState_Shoot::UpdateShoot() {
    CPlayer& p = *m_pPlayer;
    CFootBall* ball = m_pBall;
    const _PlayerKeyFrameInfo& key = m_clock.m_key;
    // m_bKicked, set in Shoot, stops a second shot while the window stays open. A tick that fails
    // the contact test leaves it clear, so the next tick in the window tries again.
    if (ball && !m_bKicked && m_clock.InWindow(p)) {
        const CPlayer* owner = p.GetBallOwner();
        const bool free = !(owner && owner != &p) && !ball->GetCapture();
        // The expected toucher needs no reach test. For anyone else key.direction is relative to
        // the player's own direction, and the mask wraps the sum: 14 + 4 = 18 becomes 2.
        if (free && (ball->m_pExpectedToucher == &p ||
                     p.CheckCanCollideBall(key.reach, (key.direction + p.m_nDir) & 15, m_iLowHeight, m_iHighHeight,
                                           150, key.keyFrame, m_clock.m_iClock))) {
            if (IsFeint(m_iBehavior))
                PushFeint(15);
            else
                Shoot();
        }
    }
    if (m_clock.m_iCurFrame >= key.keyFrame)
        UpdateSpeedAfterKeyFrame();
    // One frame after the key frame, but no later than the end: key 20 with end 30 gives 21, key
    // 30 with end 30 gives 30.
    const int commentFrame = key.keyFrame + 1 < m_clock.m_iEndFrame ? key.keyFrame + 1 : m_clock.m_iEndFrame;
    if (m_bKicked && m_clock.m_iCurFrame == commentFrame)
        PlayCommentary();
    if (m_clock.Advance(p))
        Finish();
}

void CPlayerState_Shoot::Finish() {
    CPlayer& p = *m_pPlayer;
    const int b = m_iBehavior;
    // These four behaviours keep the direction and facing they ended with. The others are turned
    // to m_iDir, and the facing is derived from it so that the two agree.
    if (b != 94 && b != 95 && b != 97 && b != 98) {
        p.m_nDir = static_cast<int16_t>(m_iDir);
        p.m_nFacing = static_cast<uint16_t>(CVectorHelper::DegreeFromDir(m_iDir));
    }
    p.m_nSpeed = 0;
    p.m_fSpeed = 0;
    p.m_vVelocity = M3DXVector3(0, 0, 0);
    SetComplete(true);
    p.CancelGetBallCommandAfterDirect();
    p.ClearPowerGuage();
    if (b == 124 || b == 125)
        return;
    const TeamShareStatus* status = p.m_pShareStatus;
    if (status && status->period == 5) {
        if (p.GetInput())
            p.SetInputHandle(nullptr);
        return;
    }
    RunOnAfterFeint();
}

// The steps depend on their order: the ball is taken, Aim settles target and power, SetBallOutTo
// sends the ball, and only then is it lost and the shot rated, counted and checked for offside.
void CPlayerState_Shoot::Shoot() {
    CPlayer& p = *m_pPlayer;
    CFootBall& ball = *m_pBall;
    // Read before TakeBall: true when the share status names someone else, or nobody, as owner at
    // the moment of contact. Without a share status it is false.
    const bool instant = p.m_pShareStatus && p.m_pShareStatus->ballOwner != &p;
    // He keeps the ball until it leaves his foot: the shot is set up with his own abilities.
    p.TakeBall(false);
    const bool active = ShootActive();
    // The legacy model adds terms for movement: a shooter below walking speed whose target lies 7
    // directions off gets 10 + 3 = 13. The physics shot takes a plain 10 and no speed term.
    const int angleAdd = active ? 10 : 10 + GetShootAngleAdd();
    const int speedAdd = active ? 0 : GetShootSpeedAdd();
    const KickRules::ShotKind kind = KickRules::ShotKindOf(m_iBehavior, m_iPower, active);
    // Stored before Aim, which may replace the power once more. kind.state is not worked out
    // again, so the choice of lob or shot rests on the power before Aim.
    m_iPower = kind.power;
    if (TeamShareStatus* status = p.m_pShareStatus)
        status->lastShooter = &p;
    Aim();
    if (kind.state == FBS_LOBSHOOT)
        ball.SetBallOutTo(FBS_LOBSHOOT, m_vTarget.x, m_vTarget.z, m_iPower, angleAdd, 0, 0, -1, -1);
    else
        ball.SetBallOutTo(FBS_SHOOT, m_vTarget.x, m_vTarget.z, m_iPower, angleAdd, speedAdd, m_iCurl, -1, -1);
    p.LoseBall();
    ball.m_iKickerFacing = p.m_nFacing;
    m_bKicked = 1;
    if (CGoalRatingManager* rating = CGoalRatingManager::GetInstance())
        rating->NoteShot(p, m_iBehavior, instant);
    p.ClearInputCache(1, 0);
    if (CTeam* team = p.GetTeam()) {
        team->CountShot(p.GetSlot(), ShotDanger::Of(*team) == ShotDanger::kOnTarget);
        if (p.m_pShareStatus && p.m_pShareStatus->owner)
            p.m_pShareStatus->owner->FindAllOffsidePlayer(team);
    }

    // The crowd rises at a shot, from outside the area by an attacker above all; not at a miss that crosses
    // the goal line near the frame or low beside it, which is answered as the ball goes out.
    const CTeam* shooting = p.GetTeam();
    if (p.GetMatchState() == MS_PLAY && !(shooting && ShotDanger::Of(*shooting) == ShotDanger::kNearMiss)) {
        if (IMatchSound* sound = p.GetSound()) {
            const CTeam* team = p.GetTeam();
            const bool fromDistance =
                BallOutsideArea(p, ball.GetPosition()) && team && team->IsPlayerInAttackArea(&p);
            const int b = m_iBehavior;
            const bool header = b == 125 || (b >= 93 && b <= 96);
            // A header from outside the area by an attacker gets the high-shot sound too; the
            // header sound is left for headers that fail that test.
            sound->PlaySFX(!fromDistance && header ? kShootSfxHead : kShootSfxShootHigh);
        }
    }
}

// Changes m_vTarget, and sometimes m_iPower, in place, so it must run once per shot and before the
// ball is sent. A human's target is left alone by the physics shot and shifted in z by the legacy
// model; a computer's shot is turned by a random error and then corrected.
void CPlayerState_Shoot::Aim() {
    CPlayer& p = *m_pPlayer;
    const CTeam* team = p.GetTeam();
    const int finishing = p.GetAbility(kStatFinishing);
    if (team && team->GetMyTeamInputCount() >= 1 && p.GetInput()) {
        if (ShootActive())
            return;
        // The error is drawn in whole hundreds: a bound of 250 gives Random(-2, 2), so at most 200
        // to either side.
        const int bound = KickRules::HumanAimBound(finishing);
        if (bound > 0)
            m_vTarget.z += 100 * Math::Random(-bound / 100, bound / 100);
        return;
    }
    const int spread = KickRules::ComputerSpread(finishing);
    const int accuracy = team ? team->getDifficultySetting(kDifficultyShootAccuracy) : 100;
    // One draw serves the error range, the re-aim and the power, so the three agree for a shot.
    // With accuracy 60, a wide shot is pulled back at j = 45 and stays wide at j = 70.
    const int j = Math::Random(0, 100);
    const bool zPositive = (team ? team->ConvertPos(m_vTarget.z) : m_vTarget.z) > 0;
    int lo = 0, hi = 0;
    KickRules::AimErrorRange(spread, accuracy, j, zPositive, &lo, &hi);
    const int error = Math::Random(lo, hi);
    const M3DXVector3& from = p.m_vPos;
    const int dx = m_vTarget.x - from.x, dz = m_vTarget.z - from.z;
    const int dist = CVectorHelper::Distance(dx, dz);
    const int bearing = CVectorHelper::DegreeFromCoordinate(dx, dz);
    // Turns the target round the shooter at an unchanged distance. The mask wraps the bearing at
    // 65536, so 65000 + 1000 becomes 464.
    const M3DXVector3 v = CVectorHelper::Vec3FromDegreeAndLen(dist, (bearing + error) & 0xFFFF);
    m_vTarget = M3DXVector3(from.x + v.x, m_vTarget.y, from.z + v.z);

    const int goalX = team ? team->ConvertPos(CFootBall::kGoalLineX) : CFootBall::kGoalLineX;
    const int crossZ = CVectorHelper::CalculateIntersectYByLine(from.x, from.z, m_vTarget.x, m_vTarget.z, goalX);
    if (KickRules::IsWideOfGoal(crossZ)) {
        if (j < accuracy) {
            const int postZ = crossZ > 0 ? KickRules::kReaimZ : -KickRules::kReaimZ;
            const M3DXVector3 r = CVectorHelper::Vec3FromCoordinateAndLen(dist, goalX - from.x, postZ - from.z);
            m_vTarget = M3DXVector3(from.x + r.x, m_vTarget.y, from.z + r.z);
        }
    } else if (j >= accuracy) {
        // A shot still on goal with j at or above the accuracy is not turned away; its power is
        // redrawn from 80 upwards instead.
        m_iPower = 80 + Math::Random(20);
    }
}

void CPlayerState_Shoot::UpdateSpeedAfterKeyFrame() {
    CPlayer& p = *m_pPlayer;
    const int f = m_clock.m_iCurFrame;
    const int run = p.GetRunSpeed();
    int speed = 10;
    int dir = p.m_nDir & 15;
    switch (m_iBehavior) {
    case 129: speed = f >= 27 ? 0 : run / 2; break;
    // With a run speed of 200, behaviour 125 moves at 150 up to frame 15, at 100 up to frame 26,
    // and then stops.
    case 125: speed = f <= 15 ? run / 2 + run / 4 : (f <= 26 ? run / 2 : 0); break;
    case 93: speed = 0; break;
    case 100:
    case 101:
    case 237:
    case 238:
        speed = p.GetWalkSpeed();
        dir = m_iDir;
        break;
    case 124: speed = f <= 25 ? 10 : 0; break;
    default: break;
    }
    p.m_nSpeed = speed;
    p.m_vVelocity = CVectorHelper::Vec3FromDirAndLen(speed, dir);
    CKickClock::SettleHeight(p);
}

// A power ability of 80 is neutral, since 6 * 80 - 480 is 0. Ability 90 above run speed and facing
// the target gives (60 + 25) / 25 = 3; ability 70 below walking speed and 7 directions off gives
// (-60 - 100) / 25 = -6.
int CPlayerState_Shoot::GetShootSpeedAdd() const {
    if (ShootActive())
        return 0;
    const CPlayer& p = *m_pPlayer;
    int b = 0;
    if (p.m_nSpeed < p.GetWalkSpeed())
        b = -25;
    else if (p.m_nSpeed > p.GetRunSpeed())
        b = 25;
    const int toTarget = CVectorHelper::DirFromCoordinate(m_vTarget.x - p.m_vPos.x, m_vTarget.z - p.m_vPos.z);
    const int d = DirDistance(p.m_nDir, toTarget);
    if (d > 6)
        b -= 75;
    else if (d > 3)
        b -= 50;
    return (6 * p.GetAbility(kStatPower) - 480 + b) / 25;
}

// The result runs from -1, running fast at the target, to 3, slow and turned well away. It does
// not test ShootActive itself; Shoot asks for it only under the legacy model.
int CPlayerState_Shoot::GetShootAngleAdd() const {
    const CPlayer& p = *m_pPlayer;
    int a = 0;
    if (p.m_nSpeed < p.GetWalkSpeed())
        a = 1;
    else if (p.m_nSpeed > p.GetRunSpeed())
        a = -1;
    const int toTarget = CVectorHelper::DirFromCoordinate(m_vTarget.x - p.m_vPos.x, m_vTarget.z - p.m_vPos.z);
    const int d = DirDistance(p.m_nDir, toTarget);
    if (d > 6)
        a += 2;
    else if (d > 3)
        a += 1;
    // The shoulder-to-shoulder duel's term waits for the shoving to keep its opponent.
    return a;
}

void CPlayerState_Shoot::PlayCommentary() {
    CPlayer& p = *m_pPlayer;
    const CFootBall* ball = m_pBall;
    const TeamShareStatus* status = p.m_pShareStatus;
    // The ball must still be loose and in flight from his own shot, so the line is dropped once
    // another player has had it. Lobs get no line, as their ball state is not FBS_SHOOT.
    if (!ball || p.GetBallOwner() || ball->GetBallState() != FBS_SHOOT || !status || status->lastBallLoser != &p)
        return;
    IMatchSound* sound = p.GetSound();
    if (!sound)
        return;
    const int b = m_iBehavior;
    if (p.GetMatchState() == MS_FOULFREEKICK) {
        if (m_iCurl > 10 || m_iCurl < -10)
            sound->PlayStream(kClipNiceCurve);
        return;
    }
    if (p.GetMatchState() != MS_PLAY)
        return;
    if (b == 124) {
        sound->PlayStream(kClipAcrobatic);
        return;
    }
    // A shot on target names its shooter now and then; that draw taken, nothing else is said.
    const CTeam* team = p.GetTeam();
    if (team && ShotDanger::Of(*team) == ShotDanger::kOnTarget && Math::Random(100) > 60) {
        const int name = Commentary::NameClip(*sound, &p, Commentary::kFalling);
        if (name >= 0 && Math::Random(100) <= 19) {
            const int line[2] = {kClipShotOnGoal, name};
            sound->PlayConcat(line, 2);
        }
        return;
    }
    // The first match wins: a header from distance gets the powerful-shot line, and the last draw
    // is made only when no earlier case applies.
    if (BallOutsideArea(p, ball->GetPosition()) && team && team->IsPlayerInAttackArea(&p) && !p.IsInForbiddenZone(0)) {
        sound->PlayStream(kClipPowerfulShot);
    } else if (b == 125) {
        sound->PlayStream(kClipDivingHeader);
    } else if (b >= 93 && b <= 96) {
        sound->PlayStream(kClipWhatHeader);
    } else if (Math::Random(100) > 70) {
        sound->PlayStream(kClipNiceShot);
    }
}
