// The placement of slot 8: what every placement reads of the match, and the players' reaction at the
// start of a stoppage with the goal celebration's three stages and the step that follows them.
#include "match/placements/Placements.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/PVManager.h"
#include "match/Device.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerMoveCommands.h"
#include "match/behaviour/PlayerParams.h"
#include "match/behaviour/TakerRules.h"
#include "match/placements/ScenePlacements.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

// ---- what every placement reads ----

TeamShareStatus* CPlacementPool::Status() const { return m_pTeam ? m_pTeam->GetShareStatus() : nullptr; }
// The lookups here pass a missing team or status on as null, so callers test one result instead of
// the whole chain.
CTeamManager* CPlacementPool::Manager() const {
    const TeamShareStatus* s = Status();
    return s ? s->owner : nullptr;
}
CFootBall* CPlacementPool::Ball() const {
    const TeamShareStatus* s = Status();
    return s ? s->ball : nullptr;
}
bool CPlacementPool::IsRestartTeam() const {
    const TeamShareStatus* s = Status();
    return s && s->stateTeam == m_pTeam;
}
// Without a status the step reads as 0, which the reaction placement treats as its own step and
// not as a reason to clean up.
int CPlacementPool::Step() const {
    const TeamShareStatus* s = Status();
    return s ? s->placementState : 0;
}
// A team without a device counts as playing a normal match.
bool CPlacementPool::IsNormalMatch() const {
    const CDevice* d = m_pTeam ? m_pTeam->GetDevice() : nullptr;
    return !d || d->GetAIType() == AI_NORMAL;
}
int CPlacementPool::FrameMs() const { return m_pTeam ? m_pTeam->GetPlayer(0)->GetTimeFrameMs() : 33; }

// Turns this side's available players to the ball at once, without a turn command. Unless anyState
// is set, players who are not waiting are left alone, so their movement keeps its own direction.
void CPlacementPool::FaceBallWhileWaiting(bool anyState) {
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        CPlayer* p = m_pTeam->GetPlayer(s);
        if (p->GetControl() == CPlayer::kControlOff || (!anyState && p->GetStateId() != PS_WAIT))
            continue;
        // The angle is cut to its low 16 bits before comparing, since the facing is stored in 16
        // bits and a wider angle would never match.
        if (p->GetFacing() != (p->m_nAngleToBall & 0xFFFF)) {
            p->m_nFacing = static_cast<uint16_t>(p->m_nAngleToBall);
            p->m_nDir = p->m_nDirToBall;
        }
    }
}

// ---- the reaction placement ----

namespace {

constexpr int kEmotionStand = 14;
constexpr int kEmotionInjured = 11;
constexpr int kOffsideStepBack = 3000;
constexpr int kOffsetMin = 5000;
constexpr int kOffsetMax = 10000;

// RunCommand uses this to decide what a queued vector means: for these emotions y and z form a
// point, for the others y is a duration.
bool IsMovingEmotion(int e) {
    return e == 0 || e == 7 || e == 8 || (e >= 14 && e <= 17) || (e >= 75 && e <= 103);
}

// Sign and size are drawn separately, so the result is at least 5000 away from zero on either
// side. Runners sent to the scorer plus this offset do not end up on top of him.
int RandomOffset() { return (Math::Random(1) == 0 ? 1 : -1) * Math::Random(kOffsetMin, kOffsetMax); }

void RunToSprint(CPlayer* p, const M3DXVector3& dest) {
    _Cmd_Param_RunTo r{0, 1, 1, dest};
    Orders::SetCommand<PC_RUN_TO>(*p, r);
}

void CompleteCommandAndState(CPlayer* p) {
    if (CPlayerCommand* c = p->GetCurrentCommand())
        c->SetComplete(true);
    if (CPlayerState* s = p->GetCurrentState())
        s->SetComplete(true);
}

// Whether the player's current clip has played to its end.
bool IsAnimationFinished(const CPlayer* p) { return p && p->GetAnimTime() >= p->GetAnimLength(); }

} // namespace

// Celebrations run from none to 0, then to a random 5 to 9, then back to none. The last line works
// only if kNoCelebration is above 4, because smaller values are caught by the tests before it.
int CPlacementEmotion::NextCelebrationStep(int step) {
    if (step < 0)
        return kNoCelebration;
    if (step <= 4)
        return Math::Random(5, 9);
    return step == kNoCelebration ? 0 : kNoCelebration;
}

// An entry with command 0 is a free one for AddCmd and an empty one for Update, so resetting the
// entries empties the queues.
void CPlacementEmotion::CleanCommandList() {
    for (auto& queue : m_cmdList)
        for (SCommand& c : queue)
            c = SCommand{};
}

// Takes the first free entry, which keeps a slot's commands in the order they were added. A full
// queue or a slot out of range returns false and stores nothing.
bool CPlacementEmotion::AddCmd(int slot, int command, const M3DXVector3& v) {
    if (slot < 0 || slot >= CTeam::kPlayers)
        return false;
    for (SCommand& c : m_cmdList[slot])
        if (c.command == 0) {
            c.command = command;
            c.v = v;
            return true;
        }
    return false;
}

// Removes the oldest command and moves the others forward, freeing the last entry. An empty queue
// gives command 0, which Update takes as nothing left to do.
CPlacementEmotion::SCommand CPlacementEmotion::Pop(int slot) {
    if (slot < 0 || slot >= CTeam::kPlayers)
        return SCommand{};
    SCommand* q = m_cmdList[slot];
    const SCommand first = q[0];
    for (int i = 1; i < kQueueLength; ++i)
        q[i - 1] = q[i];
    q[kQueueLength - 1] = SCommand{};
    return first;
}

void CPlacementEmotion::OnInitializeAction() {
    CleanCommandList();
    TeamShareStatus* st = Status();
    if (st && st->ballOwner)
        st->ballOwner->LoseBall();
    m_nStage = 0;
    const int state = st ? st->matchState : 0;
    // A goal in a normal match has three stages: the reaction, the scorer's run and the
    // celebration. Other stoppages have only the first.
    m_nStageCount = IsNormalMatch() && state == MS_GOAL ? 3 : 1;
    // The timer counts steps of 33 ms, so 50 lasts 1650 ms. Zero lets the first timed Update end
    // the stage at once, as for a goal or before the first shoot-out kick.
    if (st && st->period == 5 && st->shootoutKicks == 0)
        m_nTimer = 0;
    else
        switch (state) {
        case MS_GOAL:
        case MS_COACHINTERACTION: m_nTimer = 0; break;
        case MS_PERIODEND: m_nTimer = 90; break;
        case MS_CARD: m_nTimer = 10; break;
        case MS_DECISION: m_nTimer = 20; break;
        default: m_nTimer = 50; break;
        }
    SetPosition();
}

void CPlacementEmotion::SetPosition() {
    TeamShareStatus* st = Status();
    CTeamManager* tm = Manager();
    CFootBall* ball = Ball();
    const int state = st ? st->matchState : 0;
    for (int i = 0; i < m_count; ++i) {
        CPlayer* p = m_members[i];
        p->CancelCurrentCommand();
        // Cancelling the command does not complete a running state, so it is completed here to
        // stop the player before the reaction starts.
        if (p->GetStateId() == PS_RUN_TO || p->GetStateId() == PS_RUN_ON)
            p->GetCurrentState()->SetComplete(true);
        // The run-off of a scorer whose goal is under review waits for the ball's goal-reaction flag.
        if (state != MS_GOAL) {
            const bool injured = p->IsInjured() && st && st->fouled == p;
            _Cmd_Param_Emotion e{injured ? kEmotionInjured : kEmotionStand, 0, M3DXVector3(-1, 0, -1)};
            Orders::SetCommand<PC_EMOTION>(*p, e);
        }
        if (tm && tm->Decision().state == MS_FREEKICK && st && st->offsidePlayer == p) {
            // The run's destination is the player's own position, so he stays where he was caught
            // while the ball is put down 3000 units from him in z.
            _Cmd_Param_RunTo r{1, p->GetRunSpeed(), 1, p->m_vPos};
            Orders::SetCommand<PC_RUN_TO>(*p, r);
            if (ball)
                ball->PutDownFootball(p->m_vPos.x, p->m_vPos.z - kOffsideStepBack);
        }
    }
}

void CPlacementEmotion::Update() {
    if (m_count == 0)
        return;
    const int step = Step();
    // Steps 0 and 12 belong to this placement; at any other step another placement has taken over.
    if (step != 0 && step != 12) {
        Clean();
        return;
    }
    // In a normal match only the side that does not restart runs the clock, so the two pools do
    // not both advance the shared placement state. After a goal this is the side credited with it.
    if (!(IsRestartTeam() && IsNormalMatch())) {
        m_fActionTimer += static_cast<float>(FrameMs());
        if (m_fActionTimer >= static_cast<float>(m_nTimer * 33)) {
            Skip();
            // Skip can change the placement step and empty this pool through OnExit, so both are
            // checked again before going on.
            if (m_count == 0 || (Step() != 0 && Step() != 12))
                return;
        }
        // In the last goal stage the end of the scorer's clip closes the scene even if the timer
        // still has time left.
        if (m_nStage == 2 && m_pGoalScorer && IsAnimationFinished(m_pGoalScorer)) {
            Skip();
            if (m_count == 0 || (Step() != 0 && Step() != 12))
                return;
        }
    }
    if (m_nStage <= 0)
        return;
    // The queues cover the whole team, not just the pool's members, because EmotionGoal adds
    // commands by slot.
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        CPlayer* p = m_pTeam->GetPlayer(s);
        if (p->GetControl() == CPlayer::kControlOff)
            continue;
        CPlayerCommand* c = p->GetCurrentCommand();
        // A running command is left to finish before the next is taken from the queue. The input
        // handle command is the exception and gives way at once.
        if (c && !c->IsComplete() && p->GetCommandId() != PC_INPUT_HANDLE)
            continue;
        const SCommand next = Pop(s);
        if (next.command != 0)
            RunCommand(p, next);
        else if (p == m_pGoalScorer)
            m_fActionTimer = static_cast<float>(m_nTimer * 33) + 1.0f;
    }
}

// Turns a queue entry into an order: x holds the emotion number, and the other components depend
// on the kind of emotion. Commands other than a run or an emotion are dropped.
void CPlacementEmotion::RunCommand(CPlayer* p, const SCommand& c) {
    if (c.command == PC_RUN_TO) {
        RunToSprint(p, c.v);
        return;
    }
    if (c.command != PC_EMOTION)
        return;
    const int e = c.v.x;
    _Cmd_Param_Emotion r{e, 0, M3DXVector3(0, 0, 0)};
    if (IsMovingEmotion(e)) {
        r.vPoint = M3DXVector3(0, c.v.y, c.v.z);
        // The scorer has finished his run and begins to celebrate, so the clock is set to its
        // limit and the next Update leaves stage 1.
        if (p == m_pGoalScorer && m_nStage == 1)
            m_fActionTimer = static_cast<float>(m_nTimer * 33);
    } else {
        r.iDuration = c.v.y;
    }
    Orders::SetCommand<PC_EMOTION>(*p, r);
}

// Ends the current stage, either by moving to the next one or, when none is left, through
// LastStage. It does not count the stage itself; OnExit does that when the placement state is set.
void CPlacementEmotion::Skip() {
    CTeamManager* tm = Manager();
    if (!tm)
        return;
    if (m_nStage + 1 < m_nStageCount) {
        if (m_nStage == 0) {
            // With cut-scenes on, step 0 keeps this placement running into the goal run; step 1
            // makes OnExit clean the pool, so there is no celebration.
            tm->SetPlacementState(m_bCutScenes ? 0 : 1);
            return;
        }
        if (m_nStage == 1 && m_pGoalScorer) {
            // The scorer's run is ended where he is, and team-mates still running are sent to
            // points around that spot instead of the original target.
            if (CPlayerCommand* c = m_pGoalScorer->GetCurrentCommand(); c && m_pGoalScorer->GetCommandId() == PC_RUN_TO)
                c->SetComplete(true);
            for (int s = 0; s < CTeam::kPlayers; ++s) {
                CPlayer* p = m_pTeam->GetPlayer(s);
                if (p == m_pGoalScorer || p->GetCommandId() != PC_RUN_TO)
                    continue;
                // The cast relies on the command id having just been checked as a run.
                auto* run = static_cast<CPlayerCmd_RunTo*>(p->GetCurrentCommand());
                const M3DXVector3 to(m_pGoalScorer->m_vPos.x + RandomOffset(), 0,
                                     m_pGoalScorer->m_vPos.z + RandomOffset());
                run->ModifyDestination(&to);
            }
        }
        tm->SetPlacementState(12);
        const TeamShareStatus* st = Status();
        // The stage was below 2 when this branch was entered, so reading 2 here means it was
        // advanced during the SetPlacementState call. The commentary therefore plays once, as the
        // last stage opens.
        if (m_nStage == 2 && st && st->matchState == MS_GOAL)
            GoalCommentary();
        return;
    }
    LastStage();
}

void CPlacementEmotion::GoalCommentary() {
    const CTeamManager* tm = Manager();
    const CFootBall* ball = Ball();
    IMatchSound* sound = tm && tm->m_pAIManager ? tm->m_pAIManager->Services().sound : nullptr;
    // Commentary is optional: without a sound service or a ball the goal scene goes on in silence.
    if (!sound || !ball)
        return;
    const int clip = GoalCommentaryClip(m_pTeam->GetTeamIndex(), ball->GetGoalCount(0), ball->GetGoalCount(1),
                                        [] { return Math::Random(100); });
    if (clip != 0)
        sound->PlayStream(clip);
}

// Chooses the step that follows the reaction. Step 2 starts the card scene's clock, step 3 lets
// the corner placement turn its players and send late runs, and step 11 opens a cut-scene.
void CPlacementEmotion::LastStage() {
    CTeamManager* tm = Manager();
    TeamShareStatus* st = Status();
    m_eCelebrationStep = kNoCelebration;
    const int state = st->matchState;
    if (!IsNormalMatch()) {
        tm->SetPlacementState(3);
        return;
    }
    const CFootBall* ball = Ball();
    const bool goalPlayer = ball && ball->GetGoalPlayer();
    switch (state) {
    case MS_COACHINTERACTION:
    case MS_CARD:
    case MS_INJURY:
    case MS_SUBSTITUTION:
        tm->SetPlacementState(2);
        return;
    case MS_REPOSITION:
        // The placement state is left as it is here, so this call does not end the reaction.
        return;
    case MS_FREEKICK:
        tm->SetPlacementState(1);
        return;
    case MS_GOAL:
        // The stoppage's cut-scene follows a fifth of the goals when cut-scenes are on.
        tm->SetPlacementState(m_bCutScenes && Math::Random(100) <= 19 ? 11 : 1);
        return;
    case MS_GOALKICK:
    case MS_CORNER:
        // With a goal player recorded, a goal kick or corner goes to step 1 and skips the
        // set-piece cut-scene test below.
        if (goalPlayer) {
            tm->SetPlacementState(1);
            return;
        }
        break;
    default:
        break;
    }
    // A set piece may open with its own cut-scene (only a free kick of the user's side deep in the
    // opponents' half does).
    const bool cutScene = (state == MS_THROWIN || state == MS_GOALKICK || state == MS_CORNER || state == MS_FOULFREEKICK) &&
                          CPlacementReposition::PV().OpensSetPieceCutScene(state);
    tm->SetPlacementState(cutScene ? 11 : 3);
}

// Counts the finished stage and prepares the next. It reads the step again to learn whether this
// placement continues, so the new step has to be stored before this runs.
void CPlacementEmotion::OnExit() {
    ++m_nStage;
    // After the last stage the members' commands and states are ended and the queues emptied, so
    // no leftover celebration runs into the next placement.
    if (m_nStage >= m_nStageCount) {
        for (int i = 0; i < m_count; ++i) {
            m_members[i]->CancelCurrentCommand();
            if (CPlayerState* s = m_members[i]->GetCurrentState())
                s->SetComplete(true);
        }
        CleanCommandList();
    }
    m_fActionTimer = 0;
    const int step = Step();
    if (step != 0 && step != 12) {
        m_eCelebrationStep = kNoCelebration;
        Clean();
        return;
    }
    const TeamShareStatus* st = Status();
    if (!st || st->matchState != MS_GOAL)
        return;
    // The first exit after a goal fills the queues and allows 60 steps, or 1980 ms, for the run.
    // The second finds a step already set and allows 200, or 6600 ms, for the celebration.
    if (m_eCelebrationStep == kNoCelebration) {
        EmotionGoal();
        m_nTimer = 60;
    } else {
        m_nTimer = 200;
    }
    m_eCelebrationStep = NextCelebrationStep(m_eCelebrationStep);
}

// Sets up both sides' behaviour after a goal, each pool handling its own team. The restarting side
// is the one that conceded, so its opponent's newest goal record names the scorer, who may belong
// to either team after an own goal.
void CPlacementEmotion::EmotionGoal() {
    const TeamShareStatus* st = Status();
    CFootBall* ball = Ball();
    CTeam* restart = st ? st->stateTeam : nullptr;
    if (!restart || !ball)
        return;
    CTeam* scoring = restart->GetOpponent();
    const int n = ball->GetGoalCount(scoring->GetTeamIndex());
    // Records count from zero, so the newest is one below the goal count; the count must already
    // include this goal.
    const GoalRecord& rec = ball->GetGoalRecord(scoring->GetTeamIndex(), n - 1);
    CTeam* scorerTeam = rec.scorerSide == m_pTeam->GetTeamIndex() ? m_pTeam : m_pTeam->GetOpponent();
    CPlayer* scorer = nullptr;
    // The record holds a database id and not a slot, so the team is searched for the matching
    // player. A negative id matches nobody.
    for (int s = 0; s < CTeam::kPlayers && rec.scorer >= 0; ++s)
        if (ball->Facts().DatabaseId(scorerTeam->GetPlayer(s)) == rec.scorer)
            scorer = scorerTeam->GetPlayer(s);
    if (!scorer) {
        // An unknown scorer: the nearest available player to slot 10 stands in, none when nobody is.
        scorer = scorerTeam->GetPlayerNear(10);
        if (scorer->GetControl() == CPlayer::kControlOff)
            scorer = nullptr;
    }
    m_pGoalScorer = scorer;
    if (restart == m_pTeam) {
        // On the conceding side the first reaction goes to the scorer of an own goal, otherwise to
        // slot 0. The loop below leaves the scorer out so that he does not get a second set.
        const int first = scorer && scorer->GetTeam() == m_pTeam ? scorer->GetSlot() : 0;
        AddCmd(first, PC_EMOTION, M3DXVector3(Math::Random(9000) <= 6999 ? 12 : 9, -1, -1));
        for (int s = 1; s < CTeam::kPlayers; ++s) {
            if (m_pTeam->GetPlayer(s) == scorer)
                continue;
            // One draw picks among four reactions: 1500 gives a single emotion 9, while 3000
            // queues 14 first and then 9. Update plays queued pairs one after the other.
            const int r = Math::Random(9000);
            if (r <= 1999) {
                AddCmd(s, PC_EMOTION, M3DXVector3(9, -1, -1));
            } else if (r <= 4499) {
                AddCmd(s, PC_EMOTION, M3DXVector3(14, 0, 0));
                AddCmd(s, PC_EMOTION, M3DXVector3(9, 0, 0));
            } else if (r <= 5999) {
                AddCmd(s, PC_EMOTION, M3DXVector3(13, 60, -1));
            } else {
                AddCmd(s, PC_EMOTION, M3DXVector3(14, 0, 0));
                AddCmd(s, PC_EMOTION, M3DXVector3(13, 60, 0));
            }
        }
        return;
    }
    // After an own goal the side credited with it stops here, because the scorer is not one of its
    // players and there is nobody to run with.
    if (!scorer || scorer->GetTeam() != m_pTeam)
        return;
    const M3DXVector3 facing = CVectorHelper::Vec3FromDirAndLen(4096, scorer->GetDir());
    const int z = m_pTeam->GridToPos(9);
    // The run goes toward column 15, on the side of the pitch picked by the sign of the scorer's
    // facing in z.
    const M3DXVector3 target(m_pTeam->GridToPos(15), 0, facing.z < 0 ? -z : z);
    CompleteCommandAndState(scorer);
    if (scorer->GetSlot() == 0)
        scorer->SetBehavior(0, 1);
    M3DXVector3 at = scorer->m_vPos;
    // When the helper reports a change, the scorer is moved to the adjusted point and turned
    // toward the target before he sets off.
    if (TakerRules::PullWithin(target, kScorerPull, at)) {
        scorer->SetPosition(&at);
        scorer->SetRotation(CVectorHelper::DegreeFromCoordinate(target.x - at.x, target.z - at.z));
    }
    RunToSprint(scorer, target);
    // The celebration waits in the queue until the run is over. Every number from 75 to 103 passes
    // IsMovingEmotion, so its start in stage 1 also ends that stage.
    AddCmd(scorer->GetSlot(), PC_EMOTION, M3DXVector3(Math::Random(75, 103), 0, 0));
    // Only slots 6 and up join in, each running to his own offset from the target. Their emotions,
    // 104 to 106, are not moving ones, so they do not touch the clock.
    for (int s = 6; s < CTeam::kPlayers; ++s) {
        CPlayer* p = m_pTeam->GetPlayer(s);
        if (p == scorer || p->GetControl() == CPlayer::kControlOff)
            continue;
        CompleteCommandAndState(p);
        RunToSprint(p, M3DXVector3(target.x + RandomOffset(), 0, target.z + RandomOffset()));
        AddCmd(s, PC_EMOTION, M3DXVector3(Math::Random(104, 106), 0, 0));
    }
}

// The caller owns the new pool. A slot not listed here gives null, which the caller has to handle.
std::unique_ptr<CAIPool> Placements::Create(int slot) {
    switch (slot) {
    case POOL_EMOTION: return std::make_unique<CPlacementEmotion>();
    case POOL_KICK_OFF: return std::make_unique<CPlacementKickOffPool>();
    case POOL_GOAL_KICK: return std::make_unique<CPlacementGoalKick>();
    case POOL_THROW_IN: return std::make_unique<CPlacementThrowIn>();
    default: return nullptr;
    }
}
