// The placement of slot 19: the stoppage cut-scene between a decision and its restart. The players
// go toward their places for the restart and face the ball; one actor plays the scene the chooser draws.
#include "match/placements/ScenePlacements.h"

#include "match/Ball.h"
#include "match/FormationPool.h"
#include "match/PVManager.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"
#include "match/officials/Coach.h"
#include "match/officials/Referee.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

namespace {

// Runs the scene between a decision and its restart, on state shared by both sides' placements. On
// initialization a side's players are ordered to their places; team 1's call then also draws a
// scene type, picks its actor through the scene table, turns him and gives him his emotion, or
// commands a coach. Updates steer finished players from arriving to facing the ball to waiting,
// and watch for the scene's end. EndScene moves the placement state on and clears the shared type
// and pointers, so later updates do nothing until a new scene is staged.
constexpr int kRepositionKeeperX = 135168;
constexpr int kWalk = 14;
constexpr int kFrameMs = 33;
// Fills the turn column of rows whose facing isn't kTurn; Stage reads the turn only for kTurn, so
// this value never reaches a rotation.
constexpr int kNoTurn = 0x7FFFFFFF;

// Who acts in a scene type.
enum Actor : int8_t {
    kNobody,
    // The switch in ActorOf picks nobody for this value, so its fallback to the last ball loser
    // supplies the actor.
    kLastPossessor,
    kRepositionFouler,
    kOtherGetBall,
    kOffside,
    kVictim,
    kTaker,
    kOtherKeeper,
    kRestartKeeper,
};
// How the actor is turned: by the turn from the heading to his target, toward the referee, or the
// keeper's fixed facings by his side.
enum Facing : int8_t { kTurn, kFaceReferee, kKeeperAcross, kKeeperAlong, kKeeperAngled, kKeep };

// One row of the scene table, indexed by scene type. The turn is added to the actor's heading and
// wrapped to 16 bits: heading 0x1000 with -0x5FFF gives 0xB001.
struct SScene {
    Actor actor;
    Facing facing;
    int turn;
    int emotion;
};

// Scene types 1-41 (index 0 unused). Types 37-41 are the coaches' scenes: they stage no footballer;
// Stage gives the featured coach his command instead.
constexpr SScene kScenes[42] = {
    {kNobody, kKeep, kNoTurn, 0},
    {kLastPossessor, kTurn, -0x5FFF, 26},         // 1
    {kRepositionFouler, kTurn, -0x5FFF, 23},      // 2
    {kOtherGetBall, kTurn, -0x5FFF, 23},          // 3
    {kOtherGetBall, kTurn, -0x5FFF, 30},          // 4
    {kOtherGetBall, kTurn, -0x9FFF, 32},          // 5
    {kOtherGetBall, kTurn, -0x5FFF, 23},          // 6
    {kOtherGetBall, kTurn, -0x5FFF, 23},          // 7
    {kOffside, kTurn, -0x9FFF, 43},               // 8
    {kVictim, kFaceReferee, kNoTurn, 45},         // 9
    {kTaker, kTurn, -0x5FFF, 71},                 // 10
    {kRepositionFouler, kTurn, -0x3FFF, 34},      // 11
    {kRepositionFouler, kTurn, -0x3FFF, 68},      // 12
    {kRepositionFouler, kTurn, -0x5FFF, 36},      // 13
    {kRepositionFouler, kTurn, -0x3FFF, 38},      // 14
    {kRepositionFouler, kKeep, kNoTurn, 40},      // 15
    {kRepositionFouler, kTurn, -0x5FFF, 23},      // 16
    {kRepositionFouler, kTurn, -0x5FFF, 23},      // 17
    {kRepositionFouler, kTurn, -0x3FFF, 70},      // 18
    {kRepositionFouler, kTurn, -0x3FFF, 68},      // 19
    {kRepositionFouler, kTurn, -0x9FFF, 27},      // 20
    {kOtherKeeper, kKeeperAcross, kNoTurn, 72},   // 21
    {kOtherKeeper, kKeeperAlong, kNoTurn, 29},    // 22
    {kNobody, kKeep, kNoTurn, 0},                 // 23
    {kOtherKeeper, kKeep, kNoTurn, 73},           // 24
    {kLastPossessor, kTurn, -0x5FFF, 35},         // 25
    {kLastPossessor, kTurn, -0x5FFF, 35},         // 26
    {kLastPossessor, kTurn, -0x9FFF, 31},         // 27
    {kLastPossessor, kKeep, kNoTurn, 39},         // 28
    {kLastPossessor, kTurn, -0x9FFF, 31},         // 29
    {kLastPossessor, kKeep, kNoTurn, 39},         // 30
    {kLastPossessor, kTurn, -0x9FFF, 31},         // 31
    {kVictim, kKeep, kNoTurn, 69},                // 32
    {kRepositionFouler, kKeep, kNoTurn, 37},      // 33
    {kLastPossessor, kKeep, kNoTurn, 69},         // 34
    {kRestartKeeper, kKeeperAngled, kNoTurn, 25}, // 35
    {kOtherKeeper, kKeeperAlong, kNoTurn, 44},    // 36
    {kNobody, kKeep, kNoTurn, 0},
    {kNobody, kKeep, kNoTurn, 0},
    {kNobody, kKeep, kNoTurn, 0},
    {kNobody, kKeep, kNoTurn, 0},
    {kNobody, kKeep, kNoTurn, 0},
};

// A type outside 1-41 gets row 0, which has no actor, so a bad type can't read past the table.
const SScene& SceneOf(int type) { return kScenes[type >= 1 && type <= 41 ? type : 0]; }

// Accepts null, so callers can test a player pointer straight from the status.
bool RepositionOnPitch(const CPlayer* p) { return p && p->GetControl() != CPlayer::kControlOff; }

// One chooser for both sides; NewMatch must reset it along with the statics below.
CPVManager g_pv;

} // namespace

// Zero means no scene is running, and Update then stops before it orders anyone.
int32_t CPlacementReposition::s_RP_type = 0;
CPlayer* CPlacementReposition::s_pPVPlayer = nullptr;
CCoach* CPlacementReposition::s_pPVCoach = nullptr;
int32_t CPlacementReposition::s_exitTimer = 100;
bool CPlacementReposition::s_bIsDrawPIP = false;
int32_t CPlacementReposition::s_nSceneMs = 0;
bool CPlacementReposition::s_bNoScene = false;

CPVManager& CPlacementReposition::PV() { return g_pv; }

// The statics outlive a match, so the actor and coach pointers must be dropped here before the
// next match uses them.
void CPlacementReposition::NewMatch() {
    s_RP_type = 0;
    s_pPVPlayer = nullptr;
    s_pPVCoach = nullptr;
    s_exitTimer = 100;
    s_bIsDrawPIP = false;
    s_nSceneMs = 0;
    s_bNoScene = false;
    g_pv.NewMatch();
}

// Registers the actor first, because Update skips him when it orders the others and waits on his
// command to end the scene. A null actor just clears the registration.
void CPlacementReposition::SetPlayerPVAction(CPlayer* actor, int emotion) {
    s_pPVPlayer = actor;
    if (!actor)
        return;
    // The old state and command are marked complete before the emotion is ordered, so the walk or
    // run given by SetPlayerPosition doesn't go on beside it.
    if (CPlayerState* st = actor->GetCurrentState())
        st->SetComplete(true);
    if (CPlayerCommand* c = actor->GetCurrentCommand())
        c->SetComplete(true);
    _Cmd_Param_Emotion e{emotion, 0, actor->m_vMoveTarget};
    Orders::SetCommand<PC_EMOTION>(*actor, e);
}

// Gives targets and orders rather than moving anyone at once. It uses the status unchecked, so the
// caller must have made sure there is one.
void CPlacementReposition::SetPlayerPosition() {
    CTeam& t = *m_pTeam;
    const TeamShareStatus* st = Status();
    CTeamManager* tm = Manager();
    const int next = tm ? tm->Decision().state : 0;
    const M3DXVector3 spot(st->argA, 0, st->argB);
    CFormationPool* formation = t.GetFormationPool();
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        CPlayer* p = t.GetPlayer(s);
        if (!RepositionOnPitch(p))
            continue;
        // Slot 0 keeps this place: x is -135168 when the attack direction is nonzero, otherwise
        // 135168, on the line z = 0.
        M3DXVector3 at(t.GetAttackDirection() ? -kRepositionKeeperX : kRepositionKeeperX, 0, 0);
        if (s != 0) {
            // Kick-offs and goal kicks use the fixed slot formation, independent of the spot;
            // other restarts ask the formation pool for a place relative to the spot. Without a
            // pool the fixed formation serves for these too.
            if (next == MS_KICKOFF || next == MS_GOALKICK || !formation) {
                const STeamSlotFormation& f = t.SlotFormation(s);
                at = M3DXVector3(t.GetPlayerInitalPosX(f.record[0], f.record[1], false), 0, t.GridToPos(f.record[1]));
            } else {
                int x = 0, z = 0, col = 0, row = 0;
                formation->GetMyPosition(p, &x, &z, spot, &col, &row);
                at = M3DXVector3(x, 0, z);
            }
        }
        p->m_vMoveTarget = at;
        p->CancelCurrentCommand();
        // Short ways are walked as an emotion that carries the target, longer ones are run; a
        // distance of exactly kWalkOrRun is run.
        if (CVectorHelper::Distance(at.x - p->m_vPos.x, at.z - p->m_vPos.z) < kWalkOrRun) {
            _Cmd_Param_Emotion e{kWalk, 0, at};
            Orders::SetCommand<PC_EMOTION>(*p, e);
        } else {
            _Cmd_Param_RunTo r{0, 0, 1, at};
            Orders::SetCommand<PC_RUN_TO>(*p, r);
        }
    }
}

// Turns a scene type into a player in two steps: the one the row asks for, then the last ball
// loser if that one is null or off the pitch. Null comes back if neither can play, or if the row
// names nobody.
CPlayer* CPlacementReposition::ActorOf(int type) const {
    const TeamShareStatus* st = Status();
    CTeamManager* tm = Manager();
    if (!st || !tm)
        return nullptr;
    const SScene& scene = SceneOf(type);
    // With no restart side recorded, team 0 stands in, so the other side is team 1.
    CTeam* restart = st->stateTeam ? st->stateTeam : &tm->GetTeam(0);
    CTeam* other = &tm->GetTeam((restart->GetTeamIndex() + 1) % 2);
    CPlayer* actor = nullptr;
    switch (scene.actor) {
    case kNobody: return nullptr;
    case kLastPossessor: break;
    case kRepositionFouler:
        actor = st->fouler;
        break;
    case kOtherGetBall: actor = st->getBallChoice[other->GetTeamIndex()]; break;
    case kOffside: actor = st->offsidePlayer; break;
    case kVictim:
        actor = st->fouled;
        // A victim who is gone is first replaced by the other side's ball-getter; the general
        // fallback below comes after that.
        if (!RepositionOnPitch(actor))
            actor = st->getBallChoice[other->GetTeamIndex()];
        break;
    case kTaker: actor = tm->Roles().taker; break;
    case kOtherKeeper: actor = other->GetPlayer(0); break;
    case kRestartKeeper: actor = restart->GetPlayer(0); break;
    }
    if (!RepositionOnPitch(actor))
        actor = st->lastBallLoser;
    return RepositionOnPitch(actor) ? actor : nullptr;
}

// Draws and starts the scene. It expects status and manager to exist, and the move targets to be
// set already, since turned actors are aimed by them.
void CPlacementReposition::Stage() {
    TeamShareStatus* st = Status();
    CTeamManager* tm = Manager();
    const int type = g_pv.ChooseStoppage(tm->Decision().state);
    s_nSceneMs = 0;
    // No scene for this restart: the first update ends it (not here, amid the step's reactions).
    s_bNoScene = type == CPVManager::kNoType;
    if (s_bNoScene)
        return;
    s_RP_type = type;
    s_exitTimer = kCoachSceneCounts;
    s_pPVPlayer = nullptr;
    s_pPVCoach = nullptr;
    if (type >= 37 && type <= 41) {
        // The coaches' scenes: 37 the other side's coach celebrates or claps, 38 the restart side's coach
        // argues, 39-41 the other side's coach rages or calms his side.
        CTeam* restart = st->stateTeam ? st->stateTeam : &tm->GetTeam(0);
        CTeam* side = type == 38 ? restart : &tm->GetTeam((restart->GetTeamIndex() + 1) % 2);
        static constexpr int kCommands[3][2] = {{11, 8}, {2, 3}, {5, 4}};
        // The row follows the type and the draw picks the column: type 38 takes row 1, so the
        // coach gets command 2 or 3.
        SetCoachPVAction(side->GetCoach(), kCommands[type == 37 ? 0 : type == 38 ? 1 : 2][Math::Random(0, 1)]);
        return;
    }
    const SScene& scene = SceneOf(type);
    CPlayer* actor = ActorOf(type);
    if (!actor)
        return;
    const bool keeperScene = scene.facing == kKeeperAcross || scene.facing == kKeeperAlong || scene.facing == kKeeperAngled;
    // ActorOf may have fallen back to an outfield player, who must not get the fixed keeper
    // facings; he keeps his heading.
    const bool isKeeper = actor->GetSlot() == 0 && keeperScene;
    const bool plusX = actor->GetTeam() && actor->GetTeam()->GetAttackDirection() != 0;
    switch (scene.facing) {
    case kTurn: {
        // The heading runs from where he stands to the restart place that SetPlayerPosition gave
        // him.
        const M3DXVector3 d = actor->m_vMoveTarget - actor->m_vPos;
        actor->SetRotation((CVectorHelper::DegreeFromCoordinate(d.x, d.z) + scene.turn) & 0xFFFF);
        break;
    }
    case kFaceReferee: {
        const M3DXVector3 r = tm->GetReferee(REFEREE_MAIN).GetPosition();
        // Adding 0xC000 turns the bearing back a quarter of the 16-bit circle: 0x5000 becomes
        // 0x11000, masked to 0x1000.
        const int facing = (CVectorHelper::DegreeFromCoordinate(r.x - actor->m_vPos.x, r.z - actor->m_vPos.z) + 0xC000) & 0xFFFF;
        actor->m_nFacing = static_cast<uint16_t>(facing);
        actor->m_nDir = static_cast<int16_t>(CVectorHelper::DirFromDegree(facing));
        break;
    }
    case kKeeperAcross:
        if (isKeeper)
            actor->m_nFacing = plusX ? 0x4000 : 0xC000;
        break;
    case kKeeperAlong:
        if (isKeeper)
            actor->m_nFacing = plusX ? 0 : 0x8000;
        break;
    case kKeeperAngled:
        if (isKeeper)
            actor->m_nFacing = plusX ? 0x8E38 : 0x0E38;
        break;
    case kKeep: break;
    }
    SetPlayerPVAction(actor, scene.emotion);
}

void CPlacementReposition::OnInitializeAction() {
    TeamShareStatus* st = Status();
    if (!st || !Manager())
        return;
    // Must come before Stage: it sets the targets Stage reads, and its walk or run orders would
    // otherwise replace the actor's emotion.
    SetPlayerPosition();
    // A ball in the air is set down below where it is, but one in the net is left there.
    if (CFootBall* ball = Ball())
        if (ball->GetPosition().y != 0 && !ball->IsBallOnNet())
            ball->PutDownFootball(ball->GetPosition().x, ball->GetPosition().z);
    // Both sides initialize, but only one may draw, or the second draw would replace the first
    // scene.
    if (m_pTeam->GetTeamIndex() == 1)
        Stage();
}

void CPlacementReposition::EndScene() {
    SetPlacementState(5);
    s_RP_type = 0;
    s_pPVPlayer = nullptr;
    s_pPVCoach = nullptr;
}

// A null coach leaves no one registered, so the scene then lasts until the time cap in Update.
void CPlacementReposition::SetCoachPVAction(CCoach* coach, int c) {
    s_pPVCoach = coach;
    if (!coach)
        return;
    coach->CompleteCommand();
    coach->SetCommand(c);
}

void CPlacementReposition::Update() {
    const TeamShareStatus* st = Status();
    // Once the match has moved on, the placement only lets go of its remaining members.
    if (!st || st->matchState != MS_REPOSITION) {
        if (m_count > 0)
            Clean();
        return;
    }
    if (st->placementState != 11)
        return;
    // Whichever side updates first uses up the flag, so the placement state is advanced once.
    if (s_bNoScene) {
        s_bNoScene = false;
        SetPlacementState(5);
        return;
    }
    if (s_RP_type == 0)
        return;
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        CPlayer* p = m_pTeam->GetPlayer(s);
        const CPlayerCommand* c = p->GetCurrentCommand();
        // Players still busy with an order are left alone, and so is the actor, whose emotion must
        // not be replaced by a turn.
        if (!RepositionOnPitch(p) || p == s_pPVPlayer || !c || !c->IsComplete())
            continue;
        const int id = p->GetCommandId();
        // Each finished order leads to the next over several updates: run or walk, then the turn
        // to the ball, then waiting. Waiting matches neither branch, so the chain stops there.
        if (id == PC_RUN_TO || id == PC_EMOTION) {
            _Cmd_Param_TurnOn turn{};
            turn.iDir = p->m_nDirToBall;
            Orders::SetCommand<PC_TURN_ON>(*p, turn);
        } else if (id == PC_TURN_ON) {
            if (s == 0) {
                p->SetCommand(PC_GK_WAIT, nullptr);
            } else {
                p->SetCommand(PC_WAIT, nullptr);
                p->SetState(PS_WAIT, nullptr);
            }
        }
    }
    // Both sides count this down, so it falls by two when each has updated once; only coach scenes
    // read it.
    --s_exitTimer;
    // The scene's own end: its actor has played his part. A scene without an actor, or whose actor
    // never finishes, ends when its time is up (team 0's update counts it).
    if (m_pTeam->GetTeamIndex() == 0) {
        // Counted by one side only, so the elapsed time isn't doubled. The cap is kSceneFrameCap
        // frames of 33 ms.
        s_nSceneMs += FrameMs();
        if (s_nSceneMs >= kSceneFrameCap * kFrameMs) {
            EndScene();
            return;
        }
    }
    // A coach's scene lasts its count (both sides' updates count it).
    if (s_pPVCoach) {
        if (s_exitTimer < 1)
            EndScene();
        return;
    }
    CPlayer* actor = s_pPVPlayer;
    if (!actor)
        return;
    // An actor with no command at all counts as finished, so the scene ends rather than waiting
    // for him.
    const CPlayerCommand* c = actor->GetCurrentCommand();
    if (c && !c->IsComplete())
        return;
    EndScene();
}
