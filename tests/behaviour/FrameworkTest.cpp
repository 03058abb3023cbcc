// The command and state framework: the 44 objects per player, the shared step machine, the typed and
// zero-filled records, and the bases' binding.
#include "BehaviourFixture.h"

#include <set>

namespace {

class CStepRunTo final : public CPlayerStepCommand {
public:
    int GetType() const override { return PC_RUN_TO; }
    void UpdateCommand() override { RunStateSteps(PS_RUN_TO, nullptr); }
};

// The typed orders accept exactly the record of their id.
template <int Id, class R>
concept StateOrderCompiles = requires(CPlayer& p, R& r) { Orders::SetState<Id>(p, r); };
template <int Id>
concept NullStateOrderCompiles = requires(CPlayer& p) { Orders::SetState<Id>(p); };
template <int Id, class R>
concept CommandOrderCompiles = requires(CPlayer& p, R& r) { Orders::SetCommand<Id>(p, r); };
template <int Id>
concept NullCommandOrderCompiles = requires(CPlayer& p) { Orders::SetCommand<Id>(p); };

static_assert(StateOrderCompiles<PS_TRAP, _State_Param_Trap>);
static_assert(!StateOrderCompiles<PS_TRAP, _State_Param_TurnOn>);
static_assert(!StateOrderCompiles<PS_TURN_ON, _State_Param_Trap>);
static_assert(StateOrderCompiles<PS_SLIDE_TACKLE, _State_Param_Tackle>);
static_assert(NullStateOrderCompiles<PS_WAIT>);
static_assert(NullStateOrderCompiles<PS_SLIDE_TACKLE>);
static_assert(!NullStateOrderCompiles<PS_TACKLE>);
static_assert(!NullStateOrderCompiles<PS_TURN_ON>);
static_assert(CommandOrderCompiles<PC_SHORT_PASS, _Cmd_Param_Kick>);
static_assert(!CommandOrderCompiles<PC_SHOOT, _Cmd_Param_Kick>);
static_assert(CommandOrderCompiles<PC_THROW_IN, _State_Param_ThrowIn>);
static_assert(NullCommandOrderCompiles<PC_WAIT>);
static_assert(!NullCommandOrderCompiles<PC_EMOTION>);

} // namespace

class FrameworkTest : public BehaviourFixture {};

TEST_F(FrameworkTest, EveryPlayerOwnsOneObjectPerIdBoundToHim) {
    std::set<const void*> objects;
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < CTeam::kPlayers; ++s) {
            CPlayer& p = Player(t, s);
            for (int id = 1; id <= PC_COUNT; ++id) {
                CPlayerCommand* c = p.GetPlayerCommand(id);
                ASSERT_NE(c, nullptr);
                EXPECT_EQ(c->GetType(), id);
                EXPECT_EQ(c->Player(), &p);
                objects.insert(c);
            }
            for (int id = 1; id <= PS_COUNT; ++id) {
                CPlayerState* st = p.GetPlayerState(id);
                ASSERT_NE(st, nullptr);
                EXPECT_EQ(st->GetState(), id);
                EXPECT_EQ(st->Player(), &p);
                objects.insert(st);
            }
            EXPECT_EQ(p.GetPlayerCommand(0), nullptr);
            EXPECT_EQ(p.GetPlayerState(0), nullptr);
        }
    EXPECT_EQ(objects.size(), 22u * 44u);
}

// Started without a record, each state and command reports its id and either completes at once or
// holds as it was built to (those with the ball take records and are left to their own suites).
TEST_F(FrameworkTest, WithoutARecordEachStateAndCommandCompletesOrHoldsAsBuilt) {
    CPlayer& p = Player(0, 3);
    p.SetRotation(0);
    // The states and commands with the ball take records; their own suites test them.
    const std::set<int> ballStates = {PS_TURN_ON_WITH_BALL, PS_RUN_TO_WITH_BALL, PS_DRIBBLE_SIDE, PS_SHORT_PASS};
    const std::set<int> kickStates = {PS_LONG_PASS, PS_SHOOT, PS_SPECIAL_DRIBBLE};
    const std::set<int> kickCommands = {PC_SHORT_PASS, PC_LONG_PASS, PC_SHOOT, PC_ASSIST_KICK};
    for (int id = 1; id <= PS_COUNT; ++id) {
        if (ballStates.count(id) || kickStates.count(id))
            continue;
        p.SetState(id, nullptr);
        // A turn to the direction he already faces (0) ends at once and he waits.
        EXPECT_EQ(p.GetStateId(), id == PS_TURN_ON ? PS_WAIT : id);
        // WarmUp never completes; RunTo without a record starts nothing and waits for its point; RunOn
        // without a record runs on as he was; Inertia keeps him as he is until its update; a slide without
        // a record aims itself and runs its clip, and nothing replaces it before (ended here by hand); the
        // keeper with the ball holds it until he plays it on.
        const bool endless = id == PS_WARM_UP || id == PS_RUN_TO || id == PS_RUN_ON || id == PS_INERTIA ||
                             id == PS_SLIDE_TACKLE || id == PS_GK_RUN_WITH_BALL;
        EXPECT_EQ(p.IsStateFinished(), !endless) << id;
        if (id == PS_SLIDE_TACKLE)
            p.GetCurrentState()->SetComplete(true);
    }
    // Wait and Dribble complete at once without a record; the other built commands (GetBall takes no
    // record and goes after the ball; the keeper's guard and rush-out hold until play moves on) wait for
    // their update.
    const std::set<int> waiting = {PC_RUN_TO,   PC_TURN_ON,      PC_TACKLE,  PC_SLIDE_TACKLE, PC_FOUL,
                                   PC_LOSE_BALL_INERTIA, PC_GET_BALL, PC_INPUT_HANDLE, PC_GK_WAIT, PC_GK_RUSH_OUT};
    for (int id = 1; id <= PC_COUNT; ++id) {
        if (kickCommands.count(id))
            continue;
        p.SetCommand(id, nullptr);
        EXPECT_EQ(p.IsCommandFinished(), waiting.count(id) == 0) << id;
    }
}

TEST_F(FrameworkTest, StepMachineStartsItsStateWaitsAndCompletes) {
    CPlayer& p = Player(1, 5);
    p.m_apCommand[PC_RUN_TO] = std::make_unique<CStepRunTo>();
    p.m_apCommand[PC_RUN_TO]->Initialize(&p);
    auto& cmd = static_cast<CStepRunTo&>(*p.GetPlayerCommand(PC_RUN_TO));
    auto& run = Recording<PS_RUN_TO, _State_Param_RunTo>(p);
    // A running state holds step 0.
    p.SetState(PS_WARM_UP, nullptr);
    p.SetCommand(PC_RUN_TO, nullptr);
    EXPECT_EQ(cmd.GetStep(), CPlayerStepCommand::kStepStart);
    p.UpdateCommand();
    EXPECT_EQ(cmd.GetStep(), CPlayerStepCommand::kStepStart);
    EXPECT_TRUE(run.starts.empty());
    // Once it has finished the command's state starts; then the command completes.
    p.GetCurrentState()->SetComplete(true);
    p.UpdateCommand();
    EXPECT_EQ(cmd.GetStep(), CPlayerStepCommand::kStepRunning);
    EXPECT_EQ(run.starts.size(), 1u);
    EXPECT_EQ(run.starts[0].iRunKind, 0);
    EXPECT_EQ(run.starts[0].vDest.x, 0);
    EXPECT_FALSE(cmd.IsComplete());
    p.UpdateCommand();
    EXPECT_EQ(cmd.GetStep(), CPlayerStepCommand::kStepDone);
    EXPECT_TRUE(cmd.IsComplete());
    // The next tick gives the computer outfielder his default command.
    p.UpdateCommand();
    EXPECT_EQ(p.GetCommandId(), PC_WAIT);
    EXPECT_EQ(run.starts.size(), 1u);
}

TEST_F(FrameworkTest, RecordsStartZeroed) {
    // Even a record made without an initialiser starts zeroed field by field.
    _State_Param_TurnOnWithBall w;
    EXPECT_EQ(w.vContact.x, 0);
    EXPECT_EQ(w.vContact.z, 0);
    EXPECT_EQ(w.KeyFrame.behavior, 0);
    EXPECT_EQ(w.iResumeState, 0);
    _State_Param_RunToWithBall r{};
    EXPECT_EQ(r.vDest.y, 0);
    EXPECT_EQ(r.pKickReceiver, nullptr);
    _State_Param_TurnOn t{};
    EXPECT_EQ(t.iResumeState, 0) << "no state to resume: Wait";
    _State_Param_ThrowIn th{};
    EXPECT_EQ(th.iReceiverIndex, 0);
}

TEST_F(FrameworkTest, BasesBindTheBallAndTheScene) {
    CPlayer& p = Player(0, 2);
    // A state reads clip lengths through the player's scene: Wait's cover length comes from it.
    p.SetState(PS_WAIT, nullptr);
    EXPECT_EQ(static_cast<CPlayerState_Wait&>(*p.GetPlayerState(PS_WAIT)).GetCoverLen(), 9);
    // Pause and resume go through the base.
    CPlayerState* s = p.GetPlayerState(PS_RUN_TO);
    s->PauseState();
    EXPECT_TRUE(s->IsPaused());
    p.ResumeState(PS_RUN_TO);
    EXPECT_FALSE(s->IsPaused());
    EXPECT_EQ(p.GetCurrentState(), s);
}
