// The officials' five states: standing, running (with side steps and backward running), turning,
// signalling and showing a card. Started by the commands and pools through CReferee::SetState.
#include "match/officials/Referee.h"

#include "match/Ball.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/AIManager.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/FixedPoint.h"
#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The squared distance is widened to 64 bits and capped at INT32_MAX before the narrowing cast, so
// a far pair of points saturates instead of wrapping to a negative number under the root.
int Dist(const M3DXVector3& a, const M3DXVector3& b) {
    return static_cast<int>(CVectorHelper::Sqrt(static_cast<int>(std::min<int64_t>(CVectorHelper::GroundDist2(a, b), INT32_MAX))));
}

// A ground vector of length len toward (dx, dz); zero for a zero offset.
M3DXVector3 Toward(int len, int dx, int dz) {
    // A zero offset has no direction to scale, so it is answered before the library call; callers
    // may pass a target they already stand on.
    if (dx == 0 && dz == 0)
        return M3DXVector3{0, 0, 0};
    return CVectorHelper::Vec3FromCoordinateAndLen(len, dx, dz);
}

// Velocity is added straight onto positions in this code, so its length can be compared directly
// with a distance left.
int VelocityLength(const M3DXVector3& v) { return CVectorHelper::Distance(v.x, v.z); }

bool InOpenPlayPool(const CReferee& r) {
    const CTeamManager* tm = r.Manager();
    return tm && tm->GetRefereePoolType() == RP_NORMAL;
}

// Null when the manager or its AI manager is missing; RaiseCard tests the result before each use.
IMatchSound* Sound(const CReferee& r) {
    const CTeamManager* tm = r.Manager();
    return tm && tm->m_pAIManager ? tm->m_pAIManager->Services().sound : nullptr;
}

// The steering turn of a run: about 0.1726 radians a tick, in 16-bit angle units.
constexpr int kSteerStep = 1800;

} // namespace

// The owner and the cleared flags must be in place before OnInitialize, because an override may
// read m_pRef, as Emotion's does for its clip length.
void CRefereeState::Initialize(CReferee* ref) {
    m_pRef = ref;
    m_bPaused = false;
    m_bComplete = false;
    OnInitialize();
}

// ---- Wait --------------------------------------------------------------------------------------

void CRefereeState_Wait::Start(const void* param) {
    CRefereeState::Start(param);
    CReferee& r = *m_pRef;
    r.m_nTargetSpeed = 0;
    r.m_vVelocity = M3DXVector3{0, 0, 0};
    // Sixteen directions of 4096 units make the full 65536 circle, so direction 4 gives heading
    // 16384, a quarter turn. This drops any heading left between two directions.
    r.m_nHeading = static_cast<uint16_t>(r.m_nDir * 4096);
    m_bComplete = true;
    r.SetBehavior(0);
}

void CRefereeState_Wait::Update() {
    CReferee& r = *m_pRef;
    const int ms = r.MatchState();
    // In these match states a standing official who faces away from his rest direction turns back
    // to it. Once the two directions agree the test fails, so the turn is not asked for again.
    if ((ms == MS_PLAY || ms == MS_THROWIN || ms == MS_GOALKICK || ms == MS_CORNER || ms == MS_PENALTY) &&
        r.m_nDir != r.m_nRestDir) {
        // Resume 0 tells the turn that no paused state waits behind it, so it ends by setting
        // RA_WAIT again.
        const RefereeTurnOnParam p{r.m_nRestDir, 0, true};
        r.SetState(RA_TURNON, &p);
    }
}

// ---- RunTo -------------------------------------------------------------------------------------

int CRefereeState_RunTo::DestDir() const {
    // One of the 16 directions, from where he stands now, so the answer can change as he moves.
    const CReferee& r = *m_pRef;
    return CVectorHelper::DirFromCoordinate(m_vDest.x - r.m_vPos.x, m_vDest.z - r.m_vPos.z);
}

int CRefereeState_RunTo::DestDist() const { return Dist(m_vDest, m_pRef->m_vPos); }

void CRefereeState_RunTo::Start(const void* param) {
    CRefereeState::Start(param);
    CReferee& r = *m_pRef;
    // Without a parameter the destination is his own position, which the near test below completes
    // at once.
    m_vDest = param ? *static_cast<const M3DXVector3*>(param) : r.m_vPos;
    m_vDest.y = 0;
    r.m_vDest = m_vDest;
    // Nearer than 500 counts as arrived: he stands where he is, without being snapped to the
    // point, and none of the run's own fields are set up.
    if (DestDist() < 500) {
        r.m_nTargetSpeed = 0;
        r.m_vVelocity = M3DXVector3{0, 0, 0};
        r.SetBehavior(0);
        m_bComplete = true;
        return;
    }
    m_bAutoTurn = true;
    // The test reads DestDist and DestDir, so m_vDest has to be set before it.
    m_bFreeRun = FreeRunTest();
    m_vStart = r.m_vPos;
    m_vMoveDir = Toward(4096, m_vDest.x - r.m_vPos.x, m_vDest.z - r.m_vPos.z);
    ActionStep();
}

// Tells whether he may turn his body toward the run (true) or must keep his facing and side-step
// or back off (false). Outside play, or under another pool, the answer is true.
bool CRefereeState_RunTo::FreeRunTest() const {
    const CReferee& r = *m_pRef;
    if (r.MatchState() != MS_PLAY || !InOpenPlayPool(r))
        return true;
    const int d = r.m_nDir;
    switch (r.m_nType) {
    case REFEREE_MAIN:
        // The chief is held to his facing while it stays within the window of 2 around his rest
        // direction.
        return !CVectorHelper::DirDiffAbsIn(2, d, r.m_nRestDir);
    case REFEREE_ASSISTANT_1:
        // Assistant 1 keeps his facing for a short run, while he faces 6 to 12 and the run lies
        // within 4 of that facing. Facing 8 with a point 6000 away in direction 10 gives false; at
        // 10000 or more it gives true.
        return DestDist() >= 10000 || d < 6 || d > 12 || !CVectorHelper::DirDiffAbsIn(4, d, DestDir());
    case REFEREE_ASSISTANT_2:
        // The same rule for the other assistant, whose held directions wrap past 0: 8 to 15 and 0
        // to 4, so 5, 6 and 7 free him.
        return DestDist() >= 10000 || (d > 4 && d < 8) || !CVectorHelper::DirDiffAbsIn(4, d, DestDir());
    default:
        return true;
    }
}

// In open play the chief keeps facing his rest direction and side-steps or runs backward; anywhere else
// he turns toward where he runs like the others (turning him back to his rest direction there would
// undo each turn on the next tick).
static bool ChiefFacesRest(const CReferee& r) {
    return r.m_nType == REFEREE_MAIN && r.MatchState() == MS_PLAY && InOpenPlayPool(r);
}

bool CRefereeState_RunTo::TurnNeeded() const {
    const CReferee& r = *m_pRef;
    // A paused run has handed control to the turn, and a run with held facing must not turn the
    // body at all.
    if (m_bPaused || !m_bFreeRun)
        return false;
    // The chief is measured against his rest direction, not against the run, so a destination
    // behind him does not by itself make him turn in open play.
    if (ChiefFacesRest(r))
        return !CVectorHelper::DirDiffAbsIn(3, r.m_nDir, r.m_nRestDir);
    const int want = CVectorHelper::DegreeFromCoordinate(m_vDest.x - r.m_vPos.x, m_vDest.z - r.m_vPos.z);
    // 12288 units are three directions, 67.5 degrees. A smaller error is left to the steering in
    // Update.
    return !CVectorHelper::DegreeDiffAbsIn(12288, r.m_nHeading, want);
}

// Decides how the run goes on after a start, a resume or a new destination: finish, run, slow down
// first, or hand over to a turn. The order matters, since a turn is considered only when a full
// step still fits before the destination.
void CRefereeState_RunTo::ActionStep() {
    CReferee& r = *m_pRef;
    const int dist = DestDist();
    // When less distance is left than one step of the present velocity, he would overshoot, so the
    // run falls through to completion.
    if (dist >= VelocityLength(r.m_vVelocity)) {
        if (!TurnNeeded()) {
            RunStep();
            return;
        }
        if (r.GetPrevState() != RA_TURNON || dist < 65536) {
            // While he is still slowing, the turn waits; Update repeats the same check on later
            // ticks and starts the turn then.
            if (SlowDownStep())
                return;
            // A point under 2000 away is not worth a turn, and the run completes instead.
            if (dist >= 2000) {
                TurnStep();
                return;
            }
        }
    }
    m_bComplete = true;
}

void CRefereeState_RunTo::TurnStep() {
    CReferee& r = *m_pRef;
    // The run is paused before the state changes, so that the turn can bring it back through
    // RA_RUNTO. ResumeState then calls ActionStep, which judges the remaining angle afresh.
    PauseState();
    const RefereeTurnOnParam p{DestDir(), RA_RUNTO, ChiefFacesRest(r)};
    r.SetState(RA_TURNON, &p);
}

// Brakes while the actual speed is still above walking although the target speed is already below
// it, and returns whether it did. Each call takes 100 off the target: 250, 150, 50, then 0, never
// negative. The direction of the velocity is kept.
bool CRefereeState_RunTo::SlowDownStep() {
    CReferee& r = *m_pRef;
    if (!(r.m_nSpeed > r.m_nSpeedWalk && r.m_nTargetSpeed < r.m_nSpeedWalk))
        return false;
    r.m_nTargetSpeed = std::max(0, r.m_nTargetSpeed - 100);
    r.m_vVelocity = Toward(r.m_nTargetSpeed, r.m_vVelocity.x, r.m_vVelocity.z);
    return true;
}

void CRefereeState_RunTo::RunStep() {
    CReferee& r = *m_pRef;
    // This comes first because it sets the target speed from which the velocity below is built.
    SpeedAndBehaviour();
    const int dx = m_vDest.x - r.m_vPos.x, dz = m_vDest.z - r.m_vPos.z;
    r.m_vVelocity = Toward(r.m_nTargetSpeed, dx, dz);
    r.m_nHeading = static_cast<uint16_t>(r.m_nDir * 4096);
    m_vMoveDir = Toward(4096, dx, dz);
}

void CRefereeState_RunTo::SpeedAndBehaviour() {
    CReferee& r = *m_pRef;
    if (m_bPaused)
        return;
    // Half the distance left caps most of the speeds below, so he eases in: with 3000 to go he
    // moves at 1500 at most.
    const int half = DestDist() / 2;
    // The sign gives the side: 3 to 6 picks behaviour 21, -3 to -6 picks 18, and Update offsets
    // the body by a quarter turn to match.
    const int diff = CVectorHelper::DirDiff(r.m_nDir, DestDir());
    const int ad = std::abs(diff);
    const int run = r.m_nSpeedRun, walk = r.m_nSpeedWalk;
    const int side = walk * 2 / 3, back = run * r.m_nBackRunPercent / 100;
    auto set = [&r](int behaviour, int speed) {
        r.SetBehavior(behaviour);
        r.m_nTargetSpeed = speed;
    };
    if (r.MatchState() != MS_PLAY) {
        set(6, std::min(half, run));
        return;
    }
    const bool assistant = r.m_nType == REFEREE_ASSISTANT_1 || r.m_nType == REFEREE_ASSISTANT_2;
    // With held facing the clip follows the angle between body and run: up to 2 directions
    // forward, 3 to 6 a side step, 7 or more backward. Only the chief has the backward case; an
    // assistant at that angle keeps his present behaviour and speed.
    if (!m_bFreeRun) {
        if (ad <= 2) {
            if (assistant)
                set(6, std::min(half, run));
            else if (half <= 12000)
                set(4, std::min(half, walk));
            else
                set(6, run);
        } else if (diff >= 3 && diff <= 6) {
            set(21, std::min(half, side));
        } else if (diff >= -6 && diff <= -3) {
            set(18, std::min(half, side));
        } else if (!assistant) {
            set(7, std::min(half, back));
        }
        return;
    }
    if (assistant) {
        set(6, std::min(half, run));
        return;
    }
    if (r.m_nType != REFEREE_MAIN)
        return;
    // With the ball moving, the chief is tested against its path. If the point on it is under 4000
    // from him and the side test gives 0, he runs, whatever the distance left.
    if (const CFootBall* ball = r.Ball(); ball && ball->IsBallMoving()) {
        M3DXVector3 dest{0, 0, 0};
        ball->GetBallCurrentDest(&dest, nullptr);
        const M3DXVector3 from = ball->m_vPos;
        const M3DXVector3 s = CVectorHelper::CalculateShadowPoint(&from, &dest, &r.m_vPos);
        if (Dist(s, r.m_vPos) < 4000 && CVectorHelper::CalculateShadowPointSideInfo(from, dest, r.m_vPos) == 0) {
            set(6, std::min(half, run));
            return;
        }
    }
    if (half < 86016)
        set(4, walk);
    else
        set(6, run);
}

void CRefereeState_RunTo::Update() {
    CReferee& r = *m_pRef;
    if (m_bPaused)
        return;
    if (r.MatchState() == MS_PLAY) {
        const bool free = FreeRunTest();
        // Clip and speed were chosen for the old answer, so when it flips during play the run ends
        // with him standing rather than carrying on with the wrong movement.
        if (free != m_bFreeRun) {
            m_bFreeRun = free;
            m_bComplete = true;
            r.m_nTargetSpeed = 0;
            r.m_vVelocity = M3DXVector3{0, 0, 0};
            r.SetBehavior(0);
            return;
        }
    }
    // While he brakes, steering and turning are skipped and velocity keeps its line, but the
    // arrival test further down still runs.
    if (!SlowDownStep()) {
        if (TurnNeeded()) {
            // A last stretch shorter than one step completes instead of turning.
            if (DestDist() < VelocityLength(r.m_vVelocity))
                m_bComplete = true;
            else
                TurnStep();
            // After TurnStep another state may be in charge, so nothing below may overwrite its
            // heading and velocity.
            return;
        }
        const int dx = m_vDest.x - r.m_vPos.x, dz = m_vDest.z - r.m_vPos.z;
        const M3DXVector3 want = Toward(4096, dx, dz);
        // The move direction swings toward the destination by at most 1800 a tick, then follows it
        // directly. From bearing 0 to a fixed 5000 it goes 1800, 3600, and on the third tick the
        // 1400 left is taken at once.
        if (m_bAutoTurn) {
            const int cur = CVectorHelper::DegreeFromCoordinate(m_vMoveDir.x, m_vMoveDir.z);
            const int to = CVectorHelper::DegreeFromCoordinate(want.x, want.z);
            const int d = CVectorHelper::DegreeDiff(cur, to);
            // Zero means the two directions are parallel, opposite ones included, so an exact
            // reversal is taken at once instead of being swung through. The products are 64-bit to
            // avoid overflow.
            const int64_t cross = static_cast<int64_t>(m_vMoveDir.z) * want.x - static_cast<int64_t>(m_vMoveDir.x) * want.z;
            if (cross == 0 || std::abs(d) <= kSteerStep) {
                m_vMoveDir = want;
                m_bAutoTurn = false;
            } else {
                m_vMoveDir = CVectorHelper::Vec3FromDegreeAndLen(4096, (cur + (d > 0 ? kSteerStep : -kSteerStep)) & 0xFFFF);
            }
        } else {
            m_vMoveDir = want;
        }
        // The body is turned away from the line of movement by clip: a quarter turn one way for
        // 18, the other way for 21, half a turn for 7. Moving along 0x4000 in a side step 21 gives
        // heading 0.
        int heading = CVectorHelper::DegreeFromCoordinate(m_vMoveDir.x, m_vMoveDir.z);
        if (r.m_eBehavior == 18)
            heading += 0x4000;
        else if (r.m_eBehavior == 21)
            heading -= 0x4000;
        else if (r.m_eBehavior == 7)
            heading -= 0x8000;
        r.m_nHeading = static_cast<uint16_t>(heading);
        r.m_nDir = static_cast<uint16_t>(CVectorHelper::DirFromDegree(r.m_nHeading));
        // Velocity follows the move direction, not the heading, or side steps and backward runs
        // would go where the body points.
        r.m_vVelocity = Toward(r.m_nTargetSpeed, m_vMoveDir.x, m_vMoveDir.z);
    }
    const int dx = m_vDest.x - r.m_vPos.x, dz = m_vDest.z - r.m_vPos.z;
    const int d = CVectorHelper::Distance(dx, dz);
    const int64_t dot = (static_cast<int64_t>(dx) * (dx + r.m_vVelocity.x) + static_cast<int64_t>(dz) * (dz + r.m_vVelocity.z)) / 4096;
    // The distance limit shrinks with the frame: at 50 ms it admits 1200, at 25 ms only 600, since
    // 600 * 50 / 25 is 1200. The lower bound of 1 keeps a zero frame time from dividing.
    if (static_cast<int64_t>(d) * 50 / std::max(1, r.FrameMs()) <= 1200 && (dot < 0 || d < 1200)) {
        m_bComplete = true;
        // He is put exactly on the point, so later code that compares position and destination for
        // equality, as Emotion does, sees him as arrived.
        r.m_vPos = m_vDest;
        r.m_nTargetSpeed = 0;
        r.m_vVelocity = M3DXVector3{0, 0, 0};
        r.SetBehavior(0);
    }
}

void CRefereeState_RunTo::ResumeState() {
    // The base call goes first because TurnNeeded and SpeedAndBehaviour do nothing while m_bPaused
    // is set.
    CRefereeState::ResumeState();
    ActionStep();
}

// Retargets a run in progress without Start's near test or a new free-run test; during play Update
// repeats the latter. The referee's own copy must change too, since the signalling and card states
// read it.
void CRefereeState_RunTo::ModifyDestination(const M3DXVector3& dest) {
    m_vDest = M3DXVector3{dest.x, 0, dest.z};
    m_pRef->m_vDest = m_vDest;
    m_bAutoTurn = true;
    ActionStep();
}

void CRefereeState_RunTo::EnableAutoTurn(bool on) {
    (void)on;
    m_bAutoTurn = true;
    ActionStep();
}

// ---- TurnOn ------------------------------------------------------------------------------------

void CRefereeState_TurnOn::ResumeOrWait() {
    CReferee& r = *m_pRef;
    // Used by the early exits of Start, where no turn is played. Zero means nobody waits to be
    // resumed.
    if (m_nResume != 0) {
        r.ResumeState(m_nResume);
    } else {
        r.SetState(RA_WAIT);
    }
}

void CRefereeState_TurnOn::Start(const void* param) {
    CRefereeState::Start(param);
    CReferee& r = *m_pRef;
    const RefereeTurnOnParam p = param ? *static_cast<const RefereeTurnOnParam*>(param) : RefereeTurnOnParam{};
    // A negative direction means the rest direction, as toRest does; others are wrapped into 0 to
    // 15, so 17 becomes 1.
    m_nTarget = (p.toRest || p.dir < 0) ? r.m_nRestDir : (p.dir & 15);
    m_nResume = p.resume;
    m_bWalkingTurn = false;
    m_bBigTurn = false;
    const bool afterTurn = r.GetPrevState() == RA_TURNON;
    if (r.m_nDir == m_nTarget) {
        // Already facing the target's way, he takes its heading: a run that asked for this turn because
        // his heading lagged would otherwise ask for it again at once, turn after turn, without end.
        r.m_nHeading = static_cast<uint16_t>(m_nTarget * 4096);
        // Completion is marked before the hand-over, which may start another state, and Start must
        // return right after it.
        m_bComplete = true;
        if (afterTurn && r.m_eBehavior != 0 && r.m_eBehavior != 6)
            r.SetBehavior(0);
        ResumeOrWait();
        return;
    }
    r.m_bTurnEnded = false;
    const int diff = CVectorHelper::DirDiff(r.m_nDir, m_nTarget);
    const int ad = std::abs(diff);
    // Above three directions, 67.5 degrees, he stops and turns on the spot with a turning clip;
    // smaller turns are made in four frames, possibly while moving.
    m_bBigTurn = ad > 3;
    if (m_bBigTurn) {
        if (r.m_eBehavior != 22) {
            // The clip covers exactly a quarter turn, so a difference of 5 is cut to 4: from 2
            // toward 7 he ends at 6. A resumed run decides for itself whether the rest needs
            // another turn.
            if (diff == 4 || diff == 5) {
                r.SetBehavior(m_nResume ? 14 : 12);
                m_nTarget = (r.m_nDir + 4) & 15;
            } else if (diff == -4 || diff == -5) {
                r.SetBehavior(m_nResume ? 13 : 11);
                m_nTarget = (r.m_nDir - 4) & 15;
            } else if (ad >= 7) {
                // For a near half turn either side would do. Assistants in open play choose it by
                // the target direction, everyone else by the sign of the difference.
                bool first;
                if (InOpenPlayPool(r) && r.m_nType == REFEREE_ASSISTANT_1)
                    first = m_nTarget < 9;
                else if (InOpenPlayPool(r) && r.m_nType == REFEREE_ASSISTANT_2)
                    first = m_nTarget > 8;
                else
                    first = diff >= 1;
                // Read before SetBehavior replaces it: coming out of a backward run selects 15 or
                // 16 instead of 9 or 10.
                const bool back = r.m_eBehavior == 7;
                r.SetBehavior(first ? (back ? 15 : 9) : (back ? 16 : 10));
                // He is first set exactly opposite the target, so that a half-turn clip ends on it
                // even when the difference was 7.
                r.SetRotation(((m_nTarget - 8) & 15) * 4096);
            }
        }
        r.m_nTargetSpeed = 0;
        r.m_vVelocity = M3DXVector3{0, 0, 0};
        // A scene without clips gives frame count 0: the turn then takes one frame.
        m_nDuration = std::max(1, r.ActionFrameCount(r.m_eAction) - 1);
    } else {
        // One direction off at walking pace or slower is corrected at once, without playing any
        // frames.
        if (r.m_nTargetSpeed <= r.m_nSpeedWalk && ad <= 1) {
            r.m_nTargetSpeed = 0;
            r.m_vVelocity = M3DXVector3{0, 0, 0};
            r.SetRotation(m_nTarget * 4096);
            if (afterTurn && r.m_eBehavior != 0)
                r.SetBehavior(0);
            m_bComplete = true;
            ResumeOrWait();
            return;
        }
        const bool assistant = r.m_nType == REFEREE_ASSISTANT_1 || r.m_nType == REFEREE_ASSISTANT_2;
        auto walkingTurn = [&]() {
            m_bWalkingTurn = true;
            // From standing he sets off at the slow walk, otherwise at the walk, and heads for the
            // target direction straight away while the body catches up.
            r.m_nTargetSpeed = r.m_nTargetSpeed == 0 ? r.m_nSpeedSlowWalk : r.m_nSpeedWalk;
            r.m_vVelocity = CVectorHelper::Vec3FromDirAndLen(r.m_nTargetSpeed, m_nTarget);
        };
        // Directions 4 and 12 run along the x axis, the length of the pitch. An assistant turning
        // to any other direction in open play does so on the spot.
        if (InOpenPlayPool(r) && assistant && m_nTarget != 4 && m_nTarget != 12) {
            r.m_nTargetSpeed = 0;
            r.m_vVelocity = M3DXVector3{0, 0, 0};
        } else if (r.m_nTargetSpeed > r.m_nSpeedRun) {
            r.SetBehavior(6);
        } else if (r.m_nTargetSpeed <= r.m_nSpeedWalk && (r.GetPrevState() == RA_WAIT || r.m_nTargetSpeed == 0)) {
            walkingTurn();
            r.SetBehavior(4);
        } else {
            // Taken before SetBehavior(4) overwrites the side-step clip it asks about.
            const bool sideStep = r.m_eBehavior >= 17 && r.m_eBehavior <= 22;
            r.SetBehavior(4);
            if (sideStep && diff == 3)
                walkingTurn();
        }
        m_nDuration = 4;
    }
    // Heading change per 50 ms frame: three directions over four frames give 3 * 4096 / 4 = 3072.
    // Duration is at least 1 on both paths, so the division holds.
    m_nStep = CVectorHelper::DirDiff(r.m_nDir, m_nTarget) * 4096 / m_nDuration;
    m_nStartHeading = r.m_nHeading;
    m_nFrame = 0;
    m_nMs = 0;
}

void CRefereeState_TurnOn::Update() {
    CReferee& r = *m_pRef;
    if (m_bPaused)
        return;
    const int ms = r.FrameMs();
    // The step is scaled to the real frame time, so the turn takes the same time at other frame
    // rates.
    r.m_nHeading = static_cast<uint16_t>(r.m_nHeading + m_nStep * ms / 50);
    // What the direction must cover apart from the clip's own quarter or half turn. From 0 to 4
    // with clip 12 that is 16384 - 16384 = 0: the direction stays put during the clip and Finish
    // sets the new one.
    int offset = m_nTarget * 4096 - m_nStartHeading;
    switch (r.m_eBehavior) {
    case 11: case 13: offset += 0x4000; break;
    case 12: case 14: offset -= 0x4000; break;
    case 15: case 9: offset += 0x8000; break;
    case 16: case 10: offset -= 0x8000; break;
    default: break;
    }
    // Brings the offset back within half a turn either way, so the direction takes the shorter way
    // round.
    while (offset > 0x8000)
        offset -= 0xFFFF;
    while (offset < -0x8000)
        offset += 0xFFFF;
    // Capped at the duration, so a late tick cannot carry the direction past the target.
    const int part = std::min(m_nFrame + 1, m_nDuration);
    r.m_nDir = static_cast<uint16_t>(CVectorHelper::DirFromDegree(m_nStartHeading + offset * part / m_nDuration));
    if (!m_bBigTurn) {
        // A moving turn bends its path with the heading. A walking turn is left out because its
        // velocity already points at the target.
        if (r.m_eBehavior != 0 && !m_bWalkingTurn) {
            const int s = FX_SinIdx(r.m_nHeading), c = FX_CosIdx(r.m_nHeading);
            // Sine drives x and negated cosine drives z, so heading 0 moves toward negative z; the
            // shift by 12 removes the 4096 scale of the table values.
            r.m_vVelocity = M3DXVector3{r.m_nTargetSpeed * s >> 12, 0, -(r.m_nTargetSpeed * c) >> 12};
        }
        r.m_nDir = static_cast<uint16_t>(CVectorHelper::DirFromDegree(r.m_nHeading));
    }
    m_nMs += ms;
    m_nFrame = m_nMs / 50;
    // Ends one frame short of the duration, or when the clock is within one and a half ticks of
    // the full time. With 50 ms ticks and four frames that is the third tick, at 150 ms.
    if (m_nFrame >= m_nDuration - 1 || std::abs(m_nMs - m_nDuration * 50) * 2 <= 3 * ms)
        Finish();
}

void CRefereeState_TurnOn::Finish() {
    CReferee& r = *m_pRef;
    if (m_bBigTurn) {
        r.m_nTargetSpeed = 0;
        r.m_nSpeed = 0;
        r.m_vVelocity = M3DXVector3{0, 0, 0};
    }
    // The heading and action at the end are recorded before the rotation and the next state
    // overwrite them.
    r.m_bTurnEnded = true;
    r.m_nTurnEndHeading = static_cast<int16_t>(r.m_nHeading);
    r.m_nTurnEndAction = r.m_eAction;
    // Snapping to the exact target removes what integer steps and the early end left over.
    r.SetRotation(m_nTarget * 4096);
    m_bComplete = true;
    if (m_nResume != 0) {
        r.ResumeState(m_nResume);
    } else {
        r.SetBehavior(0);
        r.SetState(RA_WAIT);
    }
}

// ---- Emotion -----------------------------------------------------------------------------------

void CRefereeState_Emotion::OnInitialize() {
    // The run-to-stand clip's frames less one divide the slow-down: at least 1.
    m_nSlowFrames = std::max(1, m_pRef->ActionFrameCount(8) - 1);
}

namespace {

// Signals 14 and 16: the assistant on the side the decision's team attacks from.
bool FacesDecisionSide(const CReferee& r) {
    const CTeamManager* tm = r.Manager();
    const CTeam* team = tm ? const_cast<CTeamManager*>(tm)->Decision().team : nullptr;
    // Without a manager or a decision team the flag is 0, which selects assistant 2. The chief
    // gets false in either case.
    const int flag = team ? team->GetAttackDirection() : 0;
    return (r.m_nType == REFEREE_ASSISTANT_2 && flag == 0) || (r.m_nType == REFEREE_ASSISTANT_1 && flag == 1);
}

} // namespace

void CRefereeState_Emotion::Start(const void* param) {
    CRefereeState::Start(param);
    CReferee& r = *m_pRef;
    const RefereeEmotionStateParam p = param ? *static_cast<const RefereeEmotionStateParam*>(param) : RefereeEmotionStateParam{};
    m_nSignal = p.signal;
    m_nMode = p.mode;
    m_nSpeed = p.speed;
    m_nCount = p.count;
    m_vStart = r.m_vPos;
    const TeamShareStatus* st = r.Status();
    switch (m_nSignal) {
    case 0: r.SetBehavior(3); break;
    // If he is already at running speed he keeps the run clip, and Update slows him down before he
    // walks.
    case 1: r.SetBehavior(r.m_nTargetSpeed >= r.m_nSpeedRun ? 6 : 4); break;
    case 2: r.SetBehavior(6); break;
    case 3:
    case 4: r.SetBehavior(0); break;
    case 5: {
        const CTeam* team = st ? st->stateTeam : nullptr;
        r.SetBehavior(team && team->GetAttackDirection() ? 23 : 24);
        break;
    }
    case 8: {
        const int spotX = st ? st->argA : 0, spotZ = st ? st->argB : 0;
        // Measured from his destination, not from where he is now, because that is where the
        // signal will be given.
        const int to = CVectorHelper::DegreeFromCoordinate(spotX - r.m_vDest.x, spotZ - r.m_vDest.z);
        const bool running = r.m_eBehavior == 6;
        // Four clips from 28: plus 1 for a spot on the positive side, plus 2 when he is running. A
        // runner with the spot on the negative side gets 30.
        r.SetBehavior(28 + (CVectorHelper::DegreeDiff(r.m_nHeading, to) >= 0 ? 1 : 0) + (running ? 2 : 0));
        break;
    }
    case 9: r.SetBehavior(32); break;
    case 12: r.SetBehavior(35); break;
    case 14: r.SetBehavior(FacesDecisionSide(r) ? 37 : 38); break;
    case 15: r.SetBehavior(39); break;
    case 16: r.SetBehavior(FacesDecisionSide(r) ? 43 : 44); break;
    case 17: r.SetBehavior(45); break;
    case 18: r.SetBehavior(46); break;
    default: break;
    }
    // Read after the switch, since the length belongs to the clip just set. The minimum of 1
    // matters because the slow-down divides by it.
    m_nEndFrame = std::max(1, r.ActionFrameCount(r.m_eAction) - 1);
    const int dx = r.m_vDest.x - r.m_vPos.x, dz = r.m_vDest.z - r.m_vPos.z;
    // Mode 0 moves to the referee's destination and has nothing to do when he is on it. Mode 2
    // moves along his facing instead; other modes leave the velocity alone.
    if (m_nMode == 0) {
        if (dx == 0 && dz == 0) {
            m_bComplete = true;
        } else if (!(m_nSignal == 1 && r.m_nTargetSpeed >= r.m_nSpeedRun)) {
            r.m_nTargetSpeed = m_nSpeed;
            r.m_vVelocity = Toward(m_nSpeed, dx, dz);
        }
    } else if (m_nMode == 2) {
        r.m_nTargetSpeed = m_nSpeed;
        r.m_vVelocity = m_nSpeed ? CVectorHelper::Vec3FromDirAndLen(m_nSpeed, r.m_nDir) : M3DXVector3{0, 0, 0};
    }
    m_vSlow = M3DXVector3{0, 0, 0};
    if (m_nMode == 2) {
        // The whole velocity is shared out over the clip: 600 over 20 frames loses 30 on each
        // Update.
        m_vSlow = M3DXVector3{r.m_vVelocity.x / m_nEndFrame, 0, r.m_vVelocity.z / m_nEndFrame};
    } else if (m_nSignal == 1 && m_nMode == 0 && r.m_nTargetSpeed - m_nSpeed > 0) {
        // Only the part above the wanted speed is shed: from 900 to 300 over 10 frames, 60 comes
        // off each Update.
        const M3DXVector3 v = Toward(r.m_nTargetSpeed - m_nSpeed, dx, dz);
        m_vSlow = M3DXVector3{v.x / m_nSlowFrames, 0, v.z / m_nSlowFrames};
    }
    m_nFrame = 0;
    m_nMs = 0;
}

// The slow-down is cleared together with the velocity, so that no remainder can push him backward.
void CRefereeState_Emotion::Stop() {
    CReferee& r = *m_pRef;
    r.m_nTargetSpeed = 0;
    r.m_vVelocity = M3DXVector3{0, 0, 0};
    m_vSlow = M3DXVector3{0, 0, 0};
    m_bComplete = true;
}

void CRefereeState_Emotion::Update() {
    CReferee& r = *m_pRef;
    if (m_bComplete)
        return;
    m_nMs += r.FrameMs();
    m_nFrame = m_nMs / 50;
    if (m_nMode == 2) {
        if (m_nFrame < m_nEndFrame) {
            // Clip 35 stops him at frame 15, 750 ms in, without waiting for its end, and its
            // behaviour is kept.
            if (r.m_eBehavior == 35 && m_nFrame >= 15) {
                Stop();
                return;
            }
            r.m_vVelocity.x -= m_vSlow.x;
            r.m_vVelocity.z -= m_vSlow.z;
            return;
        }
        // Clip 39 leads into a second one chosen by how far across the pitch the spot lies: under
        // 28672 gives 40, up to 57344 gives 41, beyond that 42. The clock restarts for it.
        if (r.m_eBehavior == 39) {
            const TeamShareStatus* st = r.Status();
            const int across = std::abs((st ? st->argB : 0) - r.m_vPos.z);
            r.SetBehavior(across < 28672 ? 40 : (across > 57344 ? 42 : 41));
            m_nEndFrame = std::max(1, r.ActionFrameCount(r.m_eAction) - 1);
            m_nMs = 0;
            m_nFrame = 0;
            return;
        }
        if (r.m_eBehavior != 35)
            r.SetBehavior(0);
        Stop();
        return;
    }
    if (m_nMode != 0)
        return;
    const int dx = r.m_vDest.x - r.m_vPos.x, dz = r.m_vDest.z - r.m_vPos.z;
    if (m_nSignal == 1 && r.m_eBehavior == 6) {
        if (m_nFrame < m_nEndFrame) {
            r.m_vVelocity.x -= m_vSlow.x;
            r.m_vVelocity.z -= m_vSlow.z;
        } else {
            // Slowed down: he walks on to the spot.
            r.SetBehavior(4);
            m_nEndFrame = std::max(1, r.ActionFrameCount(r.m_eAction) - 1);
            m_nMs = 0;
            m_nFrame = 0;
            r.m_nTargetSpeed = m_nSpeed;
            r.m_vVelocity = Toward(m_nSpeed, dx, dz);
        }
    }
    // Arrived for signal 8: switching to mode 2 lets the clip play to its end on the following
    // ticks, where Stop finishes it.
    if (m_nSignal == 8 && dx == 0 && dz == 0) {
        m_nMode = 2;
        return;
    }
    // Leaving the stretch between start and destination means he has passed the point, so he halts
    // there.
    if (!CVectorHelper::IsPointBetweenTwoPoints(&r.m_vPos, &m_vStart, &r.m_vDest)) {
        Stop();
        r.SetBehavior(0);
        return;
    }
    const int ms = r.MatchState();
    const bool onPitch = std::abs(r.m_vDest.x) < 134913 && std::abs(r.m_vDest.z) < 85761;
    // With a destination off the pitch the signal counts as done while he is still walking in
    // these states. Stop is not called, so he keeps his velocity.
    if (!onPitch && (ms == MS_GOAL || ms == MS_THROWIN || ms == MS_CORNER) && r.m_eBehavior != 0)
        m_bComplete = true;
}

// ---- RaiseCard ---------------------------------------------------------------------------------

void CRefereeState_RaiseCard::Start(const void* param) {
    CRefereeState::Start(param);
    CReferee& r = *m_pRef;
    m_param = param ? *static_cast<const RefereeCardParam*>(param) : RefereeCardParam{};
    // The player is optional; without one he keeps his present facing.
    if (m_param.player) {
        const M3DXVector3& p = m_param.player->m_vPos;
        r.m_nDir = static_cast<uint16_t>(CVectorHelper::DirFromCoordinate(p.x - r.m_vPos.x, p.z - r.m_vPos.z));
        r.m_nHeading = static_cast<uint16_t>(r.m_nDir * 4096);
    }
    r.m_nTargetSpeed = 0;
    r.m_vVelocity = M3DXVector3{0, 0, 0};
    r.m_nAnimTime = 0;
    // Standing doubles as the marker of the first phase: Update sees behaviour 0 and begins the
    // card clip.
    r.SetBehavior(0);
    m_nFrame = m_nMs = 0;
    m_nEndFrame = 0;
    m_bStaged = m_bEndPlayed = m_bFrame27 = false;
    if (IMatchSound* s = Sound(r))
        s->PlayStream(5044);
}

// Sets up the picture of the card: referee, offender and bystanders around the decision spot.
// Update calls it each tick until m_bStaged is set, so an early return without a status, or in
// camera mode 30, simply tries again next tick.
void CRefereeState_RaiseCard::StageTheCard() {
    CReferee& r = *m_pRef;
    TeamShareStatus* st = r.Status();
    if (!st)
        return;
    if (IMatchCamera* cam = st->camera) {
        if (cam->GetCameraMode() == 30)
            return;
        cam->PopCameraMode();
        cam->ResetStatus();
        cam->SetCardMode();
    }
    m_bStaged = true;
    CTeamManager* tm = r.Manager();
    const M3DXVector3 spot = tm ? M3DXVector3{tm->Decision().a, 0, tm->Decision().b} : M3DXVector3{0, 0, 0};
    // Position comes first, because the rotation toward the spot is computed from it.
    r.m_vPos = r.m_vDest;
    r.SetRotation(CVectorHelper::DegreeFromCoordinate(spot.x - r.m_vPos.x, spot.z - r.m_vPos.z));
    if (CPlayer* off = st->fouler) {
        // The running state is marked complete before the new command is given.
        if (off->GetCurrentState())
            off->GetCurrentState()->SetComplete(true);
        _Cmd_Param_Emotion e;
        e.iEmotion = 22;
        e.iDuration = -1;
        e.vPoint = off->m_vPos;
        off->SetCommand(19, &e);
        // Reflects the referee's place through the spot, so the two stand equally far from it on
        // opposite sides: with the referee at x 1000 and the spot at 1600, the offender stands at
        // 2200.
        const M3DXVector3 mirror{2 * spot.x - r.m_vDest.x, 0, 2 * spot.z - r.m_vDest.z};
        off->SetPosition(&mirror);
        off->SetRotation((r.m_nHeading + 0x7FFF) & 0xFFFF);
    }
    if (!tm)
        return;
    // Clears the others away from the spot. The loop starts at slot 1, so slot 0 of each side is
    // not touched, and empty slots and the offender are skipped.
    for (int t = 0; t < 2; ++t)
        for (int s = 1; s < CTeam::kPlayers; ++s) {
            CPlayer* p = tm->GetTeam(t).GetPlayer(s);
            if (!p || p == st->fouler)
                continue;
            const int dx = p->m_vPos.x - spot.x, dz = p->m_vPos.z - spot.z;
            if (CVectorHelper::GroundDist2(p->m_vPos, spot) >= int64_t{30000} * 30000)
                continue;
            // A player exactly on the spot has no direction to leave by, so he is sent along
            // positive x.
            const M3DXVector3 u = Toward(4096, dx == 0 && dz == 0 ? 1 : dx, dz);
            // Ten times a 4096 vector is 40960 from the spot, well outside the 30000 circle that
            // is being cleared.
            const M3DXVector3 out{spot.x + 10 * u.x, 0, spot.z + 10 * u.z};
            // The fouled player is not moved at once like the others: he gets a command toward the
            // outer point if his state is finished, and is otherwise left alone.
            if (p == st->fouled) {
                if (!p->GetCurrentState() || p->GetCurrentState()->IsComplete()) {
                    _Cmd_Param_Emotion e;
                    e.iEmotion = 14;
                    e.vPoint = out;
                    p->SetCommand(19, &e);
                }
                continue;
            }
            p->SetPosition(&out);
        }
}

void CRefereeState_RaiseCard::Update() {
    CReferee& r = *m_pRef;
    m_nMs += r.FrameMs();
    m_nFrame = m_nMs / 50;
    TeamShareStatus* st = r.Status();
    // First phase, one tick long: find the player, turn the two face to face and start the clip.
    // Clip 27 takes behaviour away from 0, so later ticks go on below.
    if (r.m_eBehavior == 0) {
        CTeam* opponent = st && st->stateTeam ? st->stateTeam->GetOpponent() : nullptr;
        // The opponent's booked slot replaces the player given at the start; an index out of range
        // leaves that one in place.
        if (opponent && opponent->m_cardField >= 0 && opponent->m_cardField < CTeam::kPlayers)
            m_param.player = opponent->GetPlayer(opponent->m_cardField);
        if (CPlayer* p = m_param.player) {
            const int a = CVectorHelper::DegreeFromCoordinate(p->m_vPos.x - r.m_vPos.x, p->m_vPos.z - r.m_vPos.z);
            r.m_nHeading = static_cast<uint16_t>(a);
            r.m_nDir = static_cast<uint16_t>(CVectorHelper::DirFromDegree(a));
            p->SetRotation((a + 0x8000) & 0xFFFF);
        }
        r.m_nTargetSpeed = 0;
        r.m_vVelocity = M3DXVector3{0, 0, 0};
        r.SetBehavior(27);
        m_nFrame = m_nMs = 0;
        m_nEndFrame = std::max(1, r.ActionFrameCount(19) - 2);
        return;
    }
    if (!m_bStaged)
        StageTheCard();
    // At 27 frames, 1350 ms, the player reacts with one of two emotions. The flag keeps later
    // ticks from issuing the command again.
    if (m_nFrame >= 27 && !m_bFrame27) {
        m_bFrame27 = true;
        if (CPlayer* p = m_param.player) {
            _Cmd_Param_Emotion e;
            e.iEmotion = Math::Random(10000) < 5001 ? 9 : 12;
            e.iDuration = -1;
            e.vPoint = p->m_vPos;
            p->SetCommand(19, &e);
        }
    }
    if (m_nFrame < m_nEndFrame)
        return;
    // From the last frame on he is held still on every tick, while the sounds below play once.
    // This method does not mark the state complete.
    r.m_nTargetSpeed = 0;
    r.m_vVelocity = M3DXVector3{0, 0, 0};
    if (m_bEndPlayed)
        return;
    // Set before the sound lookup, so a match without sound does not repeat it each tick.
    m_bEndPlayed = true;
    IMatchSound* s = Sound(r);
    if (!s)
        return;
    s->PlayStream(m_param.kind == 0 ? 5048 : (Math::Random(100) < 51 ? 4992 : 4996));
    // The carded side is the opponent of the team the restart belongs to; failing that, the
    // player's own team, and with neither the index falls back to 0.
    const CTeam* side = st && st->stateTeam ? st->stateTeam->GetOpponent() : (m_param.player ? m_param.player->GetTeam() : nullptr);
    const int index = side ? side->GetTeamIndex() : 0;
    int effect;
    if (index == 0)
        effect = 76 + Math::Random(1);
    else if (Math::Random(2) == 0)
        effect = m_param.kind == 0 ? 69 : 70;
    else
        effect = 72 + Math::Random(1);
    s->PlaySFX(effect);
}
