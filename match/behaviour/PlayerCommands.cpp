// The bases' binding, the shared step machine, and the factory of all 44 commands and states.
#include "match/behaviour/PlayerCommand.h"

#include "match/Player.h"
#include "match/behaviour/PlayerCmdGetBall.h"
#include "match/behaviour/PlayerMoveCommands.h"
#include "match/behaviour/PlayerStateTrap.h"
#include "match/behaviour/PlayerStates.h"
#include "match/behaviour/PlayerStateEmotion.h"
#include "match/behaviour/PlayerTackleStates.h"
#include "match/behaviour/PlayerBallStates.h"
#include "match/behaviour/PlayerKickCommands.h"
#include "match/behaviour/PlayerKickStates.h"
#include "match/behaviour/PlayerSkillStates.h"
#include "match/behaviour/PlayerHumanCommands.h"
#include "match/behaviour/PlayerHumanStates.h"
#include "match/behaviour/PlayerKeeperStates.h"
#include "match/behaviour/PlayerTakerStates.h"

// Binds commands and states to their player, drives the two-step pattern for commands that run a
// single state, and maps ids to new objects. An object leaves a factory unbound: its player and
// ball pointers are null until Initialize fills them in, so Initialize has to come before the
// first update. After OnCommand has reset the step, repeated RunStateSteps calls carry the command
// from waiting, through the started state, to the completion flag. A null player is accepted here
// and leaves the ball null too, but the step functions dereference the player unchecked.
void CPlayerCommand::Initialize(CPlayer* player) {
    m_bComplete = 0;
    m_pPlayer = player;
    m_pBall = player ? player->GetBall() : nullptr;
}

// Leaves the paused and complete flags alone; Start clears those for each run.
void CPlayerState::Initialize(CPlayer* player) {
    m_pPlayer = player;
    m_pBall = player ? player->GetBall() : nullptr;
    m_pAnimManager = player ? player->GetScene() : nullptr;
}

// Handles at most one step per call, so a command needs at least two calls to complete. The state
// may start many ticks after OnCommand, so the record passed here must come from the command's own
// storage, not from OnCommand's argument.
void CPlayerStepCommand::RunStateSteps(int stateId, void* record) {
    switch (m_iStep) {
    case kStepStart:
        // An action still under way is never cut short: the step stays at 0 and the next call asks
        // again.
        if (!m_pPlayer->IsStateFinished())
            return;
        m_pPlayer->SetState(stateId, record);
        // Moving on at once keeps the next call from starting the same state again.
        m_iStep = kStepRunning;
        return;
    case kStepRunning:
        CompleteWhenStateEnds();
        return;
    // Covers kStepDone and any further step a subclass defines for itself.
    default:
        return;
    }
}

// The check names no state id: it asks only whether the player's current state has finished,
// whichever state that is.
void CPlayerStepCommand::CompleteWhenStateEnds() {
    if (!m_pPlayer->IsStateFinished())
        return;
    // Goes through the virtual setter, so a subclass that overrides SetComplete sees this
    // completion as well.
    SetComplete(true);
    m_iStep = kStepDone;
}

// The caller owns the result. Each case must build the class whose GetType returns that same id,
// as 16 gives Press, because the player's table is indexed by it.
std::unique_ptr<CPlayerCommand> CreatePlayerCommand(int id) {
    switch (id) {
    case PC_WAIT: return std::make_unique<CPlayerCmd_Wait>();
    case PC_INPUT_HANDLE: return std::make_unique<CPlayerCmd_InputHandle>();
    case PC_GK_WAIT: return std::make_unique<CPlayerCmd_GK_Wait>();
    case PC_GK_RUSH_OUT: return std::make_unique<CPlayerCmd_GK_RushOut>();
    case PC_RUN_TO: return std::make_unique<CPlayerCmd_RunTo>();
    case PC_GET_BALL: return std::make_unique<CPlayerCmd_GetBall>();
    case PC_FOUL: return std::make_unique<CPlayerCmd_Foul>();
    case PC_SLIDE_TACKLE: return std::make_unique<CPlayerCmd_SlideTackle>();
    case PC_TACKLE: return std::make_unique<CPlayerCmd_Tackle>();
    case PC_DRIBBLE: return std::make_unique<CPlayerCmd_Dribble>();
    case PC_TURN_ON: return std::make_unique<CPlayerCmd_TurnOn>();
    case PC_SHORT_PASS: return std::make_unique<CPlayerCmd_ShortPass>();
    case PC_LONG_PASS: return std::make_unique<CPlayerCmd_LongPass>();
    case PC_SHOOT: return std::make_unique<CPlayerCmd_Shoot>();
    case PC_LOSE_BALL_INERTIA: return std::make_unique<CPlayerCmd_LoseBallInertia>();
    case PC_PRESS: return std::make_unique<CPlayerCmd_Press>();
    case PC_THROW_IN: return std::make_unique<CPlayerCmd_ThrowIn>();
    case PC_PLACEMENT: return std::make_unique<CPlayerCmd_Placement>();
    case PC_EMOTION: return std::make_unique<CPlayerCmd_Emotion>();
    case PC_ASSIST_KICK: return std::make_unique<CPlayerCmd_AssistKick>();
    default: return nullptr;
    }
}

// Same contract as the command factory, with GetState as the matching id: 3 gives RunOn, 6 gives
// Inertia. A new state needs its own case here.
std::unique_ptr<CPlayerState> CreatePlayerState(int id) {
    switch (id) {
    case PS_WAIT: return std::make_unique<CPlayerState_Wait>();
    case PS_TURN_ON: return std::make_unique<CPlayerState_TurnOn>();
    case PS_RUN_ON: return std::make_unique<CPlayerState_RunOn>();
    case PS_RUN_TO: return std::make_unique<CPlayerState_RunTo>();
    case PS_TRAP: return std::make_unique<CPlayerState_Trap>();
    case PS_INERTIA: return std::make_unique<CPlayerState_Inertia>();
    case PS_TURN_ON_WITH_BALL: return std::make_unique<CPlayerState_TurnOnWithBall>();
    case PS_RUN_TO_WITH_BALL: return std::make_unique<CPlayerState_RunToWithBall>();
    case PS_DRIBBLE_SIDE: return std::make_unique<CPlayerState_DribbleSide>();
    case PS_FOUL: return std::make_unique<CPlayerState_Foul>();
    case PS_SHORT_PASS: return std::make_unique<CPlayerState_ShortPass>();
    case PS_LONG_PASS: return std::make_unique<CPlayerState_LongPass>();
    case PS_SHOOT: return std::make_unique<CPlayerState_Shoot>();
    case PS_SPECIAL_DRIBBLE: return std::make_unique<CPlayerState_SpecialDribble>();
    case PS_SLIDE_TACKLE: return std::make_unique<CPlayerState_SlideTackle>();
    case PS_TACKLE: return std::make_unique<CPlayerState_Tackle>();
    case PS_GK_GUARD_MOVE: return std::make_unique<CPlayerState_GK_GuardMove>();
    case PS_GK_SAVE: return std::make_unique<CPlayerState_GK_Save>();
    case PS_GK_KICK_OUT: return std::make_unique<CPlayerState_GK_KickOut>();
    case PS_GK_RUN_WITH_BALL: return std::make_unique<CPlayerState_GK_RunWithBall>();
    case PS_THROW_IN: return std::make_unique<CPlayerState_ThrowIn>();
    case PS_PLACEMENT: return std::make_unique<CPlayerState_Placement>();
    case PS_EMOTION: return std::make_unique<CPlayerState_Emotion>();
    case PS_WARM_UP: return std::make_unique<CPlayerState_WarmUp>();
    // Ids such as 0 or 25 end here, so the result needs a null test before Initialize is called on
    // it.
    default: return nullptr;
    }
}
