// The footballer's command and state layering: the command lock, refused states, default commands,
// the special-dribble cooldown, ResumeState, the tables made at Initialize, and bad ids.
#include "PlayerFixture.h"

#include "match/Input.h"
#include "match/behaviour/PlayerCommand.h"
#include "match/behaviour/PlayerParams.h"

#include <functional>
#include <set>

namespace {

// One row of a table test: act gives the orders, then Run compares the ids, the lock and the
// cooldown the player ends with. Checks on values in between stand inside act, because Run sees
// just the end result.
struct LayeringCase {
    const char* name;
    // Gets the shared status too, so that a case can change the match state or the ball owner. Run
    // puts those two back after the row; a case that changes anything else must restore it itself
    // if it matters later.
    std::function<void(CPlayer&, TeamShareStatus&)> act;
    int command;  // expected current command id
    int state;    // expected current state id (the team's set-up gives Wait)
    int lock;     // expected command lock
    int cooldown; // expected special-dribble cooldown, -99: not checked
};

// A command with the shared step machine: it starts RunTo and completes when RunTo has finished.
class CStepRunTo final : public CPlayerStepCommand {
public:
    // Has to match the table index the object is stored under, since the player looks commands up
    // by id.
    int GetType() const override { return PC_RUN_TO; }
    void UpdateCommand() override { RunStateSteps(PS_RUN_TO, nullptr); }
};

} // namespace

class PlayerLayeringTest : public PlayerFixture {
protected:
    // Each case on a fresh outfielder (at most 20 cases per fixture).
    template <size_t N> void Run(const LayeringCase (&cases)[N]) {
        // Row i goes to team i / 10, slot 1 + i % 10: row 0 is slot 1 of team 0, row 10 is slot 1
        // of team 1, row 19 is slot 10 of team 1, and row 20 would ask for a third team. Slot 0 is
        // left out because the keeper's default command is GK_Wait and not Wait.
        static_assert(N <= 20, "one fresh outfielder per case");
        int i = 0;
        for (const LayeringCase& c : cases) {
            SCOPED_TRACE(c.name);
            // A fresh outfielder for every case.
            CPlayer& p = Player(i / 10, 1 + i % 10);
            ++i;
            c.act(p, Status());
            // These are EXPECTs, so a failing row is reported under its name and the rows after it
            // still run.
            EXPECT_EQ(p.GetCommandId(), c.command);
            EXPECT_EQ(p.GetStateId(), c.state);
            EXPECT_EQ(p.GetCommandLock(), c.lock);
            if (c.cooldown != -99) {
                EXPECT_EQ(p.GetSpecialDribbleCooldown(), c.cooldown);
            }
            // The status is shared by the rows. Without this reset a walk-out or a keeper holding
            // the ball would carry over and change which default command the next player gets.
            Status().ballOwner = nullptr;
            Status().matchState = MS_PLAY;
        }

    }
};

TEST_F(PlayerLayeringTest, EdgeCases) {
    // Must exist until Run returns: the rows capture it by reference and hand its address to the
    // players.
    CInput input;
    const LayeringCase cases[] = {
        {"lock 2: three refusals bring it to -1, the fourth passes",
         [](CPlayer& p, TeamShareStatus&) {
             // An order is refused while the lock is 0 or more, and each refusal lowers it by one:
             // the three orders meet 2, 1 and 0 and leave 1, 0 and -1. At -1 the lock is open.
             p.SetCommandLock(2);
             for (int i = 0; i < 3; ++i)
                 p.SetCommand(PC_EMOTION, nullptr);
             // Still the starting id, since no order has been accepted yet.
             EXPECT_EQ(p.GetCommandId(), 0);
             EXPECT_EQ(p.GetCommandLock(), -1);
             p.SetCommand(PC_EMOTION, nullptr);
         },
         PC_EMOTION, PS_WAIT, -1, -99},
        {"Wait passes a closed lock and leaves it",
         [](CPlayer& p, TeamShareStatus&) {
             p.SetCommandLock(2);
             p.SetCommand(PC_WAIT, nullptr);
         },
         PC_WAIT, PS_WAIT, 2, -99},
        {"TurnOn refused during struggle behaviour 9",
         [](CPlayer& p, TeamShareStatus&) {
             p.m_nBehavior = 9;
             // The refusal depends on the state asked for, not on the behaviour alone: the next
             // row asks for RunOn under the same 9 and gets it.
             p.SetState(PS_TURN_ON, nullptr);
         },
         0, PS_WAIT, -1, -99},
        {"RunOn carried out during struggle behaviour 9",
         [](CPlayer& p, TeamShareStatus&) {
             p.m_nBehavior = 9;
             // Entering RunOn also sets the special-dribble cooldown to 32, which is why the row
             // expects that figure. RunTo and Emotion end with the same value in later rows.
             p.SetState(PS_RUN_ON, nullptr);
         },
         0, PS_RUN_ON, -1, 32},
        {"an unfinished SlideTackle refuses every state, Wait included",
         [](CPlayer& p, TeamShareStatus&) {
             p.SetState(PS_SLIDE_TACKLE, nullptr);
             // Set by hand so that the row does not depend on how far starting the tackle gets.
             // The flag is what refuses the next state; the following row differs in setting it to
             // true.
             p.GetPlayerState(PS_SLIDE_TACKLE)->SetComplete(false);
             p.SetState(PS_WAIT, nullptr);
             p.SetState(PS_RUN_TO, nullptr);
         },
         0, PS_SLIDE_TACKLE, -1, -99},
        {"a finished SlideTackle lets the next state in",
         [](CPlayer& p, TeamShareStatus&) {
             p.SetState(PS_SLIDE_TACKLE, nullptr);
             p.GetPlayerState(PS_SLIDE_TACKLE)->SetComplete(true);
             p.SetState(PS_WAIT, nullptr);
         },
         0, PS_WAIT, -1, 0},
        {"TurnOnWithBall: no special dribble for 5 ticks",
         [](CPlayer& p, TeamShareStatus&) {
             _State_Param_TurnOnWithBall turn{};
             Orders::SetState<PS_TURN_ON_WITH_BALL>(p, turn);
         },
         0, PS_TURN_ON_WITH_BALL, -1, 5},
        {"RunToWithBall leaves the cooldown alone",
         [](CPlayer& p, TeamShareStatus&) {
             // The second argument is the cooldown. 9 differs from the 0, 5 and 32 that other
             // states leave in this table, so an overwritten value would show.
             p.SetSpecialDribble(2, 9);
             p.SetState(PS_RUN_TO_WITH_BALL, nullptr);
         },
         0, PS_RUN_TO_WITH_BALL, -1, 9},
        {"computer outfielder whose command finishes gets Wait",
         [](CPlayer& p, TeamShareStatus&) {
             p.SetCommand(PC_EMOTION, nullptr);
             // Emotion is already finished when the update looks at it, so a single update is
             // enough to bring in the default command.
             p.UpdateCommand();
         },
         PC_WAIT, PS_WAIT, -1, -99},
        {"the human's player gets InputHandle",
         [&input](CPlayer& p, TeamShareStatus&) {
             p.SetControl(CPlayer::kControlHuman);
             // Both settings are needed for InputHandle. With human control but no input, as in a
             // later row, the finished Emotion stays in place.
             p.SetInputRaw(&input);
             p.SetCommand(PC_EMOTION, nullptr);
             p.UpdateCommand();
         },
         PC_INPUT_HANDLE, PS_WAIT, -1, -99},
        {"the human's player gets Wait while the opposing keeper holds the ball",
         [&input](CPlayer& p, TeamShareStatus& s) {
             p.SetControl(CPlayer::kControlHuman);
             p.SetInputRaw(&input);
             // Slot 0 is the keeper. He is reached through GetOpTeam, so the row holds whichever
             // team its player belongs to.
             s.ballOwner = &p.GetOpTeam()->m_players[0];
             p.SetCommand(PC_EMOTION, nullptr);
             p.UpdateCommand();
         },
         PC_WAIT, PS_WAIT, -1, -99},
        {"a human without a controller keeps his finished command",
         [](CPlayer& p, TeamShareStatus&) {
             p.SetControl(CPlayer::kControlHuman);
             p.SetCommand(PC_EMOTION, nullptr);
             p.UpdateCommand();
         },
         PC_EMOTION, PS_WAIT, -1, -99},
        {"bad ids are ignored and keep the current command and state",
         [](CPlayer& p, TeamShareStatus&) {
             p.SetCommand(PC_RUN_TO, nullptr);
             p.SetState(PS_RUN_TO, nullptr);
             // Has to follow the RunTo order, which a lock of 0 would refuse. It also shows that
             // bad ids are turned away before the lock is touched: an ordinary refusal would take
             // it from 0 to -1, but the row expects 0.
             p.SetCommandLock(0);
             // The first id past the 20 commands; 25 below is the first past the 24 states.
             p.SetCommand(21, nullptr);
             p.SetCommand(-3, nullptr);
             p.SetState(0, nullptr);
             p.SetState(25, nullptr);
         },
         PC_RUN_TO, PS_RUN_TO, 0, 32},
    };
    Run(cases);
}

// The cases that stand on the real bases, the step machine and the Wait state.
TEST_F(PlayerLayeringTest, EdgeCasesWithTheFramework) {
    const LayeringCase cases[] = {
        {"lock 6 refuses the next seven orders other than Wait and is -1 after the seventh",
         [](CPlayer& p, TeamShareStatus&) {
             p.SetCommandLock(6);
             for (int i = 0; i < 7; ++i) {
                 // Refused in each round, which costs the lock one: 5 is left after round 0 and -1
                 // after round 6. The Wait that follows is accepted at once and costs nothing,
                 // hence 5 - i.
                 p.SetCommand(PC_RUN_TO, nullptr);
                 p.SetCommand(PC_WAIT, nullptr);
                 EXPECT_EQ(p.GetCommandId(), PC_WAIT) << i;
                 EXPECT_EQ(p.GetCommandLock(), 5 - i) << i;
             }
             // The eighth RunTo finds the lock open. The row still expects the state Wait, because
             // SetCommand changes the command and leaves the state to a later update.
             p.SetCommand(PC_RUN_TO, nullptr);
         },
         PC_RUN_TO, PS_WAIT, -1, -99},
        {"giving the current command again restarts it at step 0",
         [](CPlayer& p, TeamShareStatus&) {
             // Swaps the table's RunTo for the test's own step command. This has to come before
             // the order that makes it current, since the old object is dropped here, and
             // Initialize must tie the new one to its player before it is used.
             p.m_apCommand[PC_RUN_TO] = std::make_unique<CStepRunTo>();
             p.m_apCommand[PC_RUN_TO]->Initialize(&p);
             // The cast holds because the entry was replaced with a CStepRunTo just above.
             auto& cmd = static_cast<CStepRunTo&>(*p.GetPlayerCommand(PC_RUN_TO));
             p.SetCommand(PC_RUN_TO, nullptr);
             // With Wait marked finished, one update takes the step machine from its start to the
             // running step and makes RunTo the current state.
             p.GetPlayerState(PS_WAIT)->SetComplete(true);
             p.UpdateCommand();
             EXPECT_EQ(cmd.GetStep(), CPlayerStepCommand::kStepRunning);
             EXPECT_EQ(p.GetStateId(), PS_RUN_TO);
             p.SetCommand(PC_RUN_TO, nullptr);
             // Repeating the order is not a no-op: the step goes back to the start while the state
             // RunTo carries on. The previous id becomes RunTo as well, because the current
             // command moves there even when it is given again.
             EXPECT_EQ(cmd.GetStep(), CPlayerStepCommand::kStepStart);
             EXPECT_FALSE(cmd.IsComplete());
             EXPECT_EQ(p.GetPrevCommandId(), PC_RUN_TO);
         },
         PC_RUN_TO, PS_RUN_TO, -1, 32},
        {"entrance (15): a finished command is not replaced",
         [](CPlayer& p, TeamShareStatus& s) {
             s.matchState = MS_WALKOUT;
             p.SetCommand(PC_EMOTION, nullptr);
             p.UpdateCommand();
             // Both updates are run, since UpdateState can also hand out a default command, as the
             // exception rows below show.
             p.UpdateState();
         },
         PC_EMOTION, PS_WAIT, -1, -99},
        {"substitution (20): a finished command is not replaced",
         [](CPlayer& p, TeamShareStatus& s) {
             s.matchState = MS_SUBSTITUTION;
             p.SetCommand(PC_EMOTION, nullptr);
             p.UpdateCommand();
         },
         PC_EMOTION, PS_WAIT, -1, -99},
        {"an injured player in Emotion keeps it; behaviour 212 becomes 213",
         [](CPlayer& p, TeamShareStatus&) {
             p.m_bInjured = 1;
             p.SetState(PS_EMOTION, nullptr);
             p.SetBehavior(212, 1);
             p.SetCommand(PC_EMOTION, nullptr);
             // Without the injury this update would replace the finished Emotion with Wait. Here
             // the command stays and the behaviour moves on by one instead.
             p.UpdateCommand();
             EXPECT_EQ(p.GetBehavior(), 213);
             // Run does not restore the injury flag, so the case does.
             p.m_bInjured = 0;
         },
         PC_EMOTION, PS_EMOTION, -1, 32},
        {"an unfinished command waits on its finished state",
         [](CPlayer& p, TeamShareStatus&) {
             p.SetCommand(PC_RUN_TO, nullptr);
             p.GetPlayerCommand(PC_RUN_TO)->SetComplete(false);
             p.SetState(PS_RUN_TO, nullptr);
             p.UpdateState();
         },
         PC_RUN_TO, PS_RUN_TO, -1, 32},
        {"exception: TurnOn after TurnOn under the computer in play gives the default command",
         [](CPlayer& p, TeamShareStatus&) {
             p.SetCommand(PC_TURN_ON, nullptr);
             // The second order puts TurnOn in both the current and the previous id, which is the
             // pair the exception looks for.
             p.SetCommand(PC_TURN_ON, nullptr);
             // Kept unfinished so that Wait can come only from the exception and not from the
             // ordinary replacement of a finished command. The state expected is still RunTo, as
             // just the command is exchanged.
             p.GetPlayerCommand(PC_TURN_ON)->SetComplete(false);
             p.SetState(PS_RUN_TO, nullptr);
             p.GetCurrentState()->SetComplete(true);
             p.UpdateState();
         },
         PC_WAIT, PS_RUN_TO, -1, 32},
        {"no exception for TurnOn out of play",
         [](CPlayer& p, TeamShareStatus& s) {
             // The same pair of TurnOn orders as above, but the throw-in keeps the exception from
             // applying.
             s.matchState = MS_THROWIN;
             p.SetCommand(PC_TURN_ON, nullptr);
             p.SetCommand(PC_TURN_ON, nullptr);
             p.GetPlayerCommand(PC_TURN_ON)->SetComplete(false);
             p.SetState(PS_RUN_TO, nullptr);
             p.UpdateState();
         },
         PC_TURN_ON, PS_RUN_TO, -1, 32},
        {"exception: GetBall whose state is RunToWithBall in play gives the default command",
         [](CPlayer& p, TeamShareStatus&) {
             // One order is enough here: this exception goes by the current command and the
             // current state, not by the previous command.
             p.SetCommand(PC_GET_BALL, nullptr);
             p.GetPlayerCommand(PC_GET_BALL)->SetComplete(false);
             p.SetState(PS_RUN_TO_WITH_BALL, nullptr);
             p.GetCurrentState()->SetComplete(true);
             p.UpdateState();
         },
         PC_WAIT, PS_RUN_TO_WITH_BALL, -1, -99},
    };
    Run(cases);
}

TEST_F(PlayerLayeringTest, CommandZeroDropsTheCurrentCommandObject) {
    CPlayer& p = Player(0, 6);
    p.SetCommand(PC_RUN_TO, nullptr);
    p.SetCommand(PC_NONE, nullptr);
    EXPECT_EQ(p.GetCurrentCommand(), nullptr);
    // The id keeps the number of the last command although its object is gone. Whether a command
    // is active has to be read from GetCurrentCommand, not from the id.
    EXPECT_EQ(p.GetCommandId(), PC_RUN_TO);
    // The next tick gives the default command.
    p.UpdateCommand();
    EXPECT_EQ(p.GetCommandId(), PC_WAIT);
}

TEST_F(PlayerLayeringTest, BindingAController) {
    CInput input;
    CPlayer& a = Player(0, 9);
    CPlayer& b = Player(0, 10);
    // Unlike SetInputRaw in the tables above, this also switches the control to human and takes
    // the controller away from its former holder.
    b.SetInputHandle(&input);
    EXPECT_EQ(b.GetControl(), CPlayer::kControlHuman);
    // Binding the same controller to another player first hands the old one to the computer.
    a.SetInputHandle(&input);
    EXPECT_EQ(a.GetInput(), &input);
    EXPECT_EQ(b.GetInput(), nullptr);
    EXPECT_EQ(b.GetControl(), CPlayer::kControlCpu);
    // While the opposing keeper holds the ball an outfielder stays with the computer...
    a.SetInputHandle(nullptr);
    // The controller was released just before, so a null input below means that the binding was
    // refused.
    Status().ballOwner = &Player(1, 0);
    a.SetInputHandle(&input);
    EXPECT_EQ(a.GetInput(), nullptr);
    EXPECT_EQ(a.GetControl(), CPlayer::kControlCpu);
    // ... and the keeper who holds it can be bound.
    Player(1, 0).SetInputHandle(&input);
    EXPECT_EQ(Player(1, 0).GetControl(), CPlayer::kControlHuman);
    // Off the pitch he only loses the controller.
    Status().ballOwner = nullptr;
    // He still holds the controller from the binding above; the next call with the same input
    // takes it away and sets the control to off.
    Player(1, 0).SetAvailable(0);
    Player(1, 0).SetInputHandle(&input);
    EXPECT_EQ(Player(1, 0).GetInput(), nullptr);
    EXPECT_EQ(Player(1, 0).GetControl(), CPlayer::kControlOff);
}

TEST_F(PlayerLayeringTest, KeepersFinishedGKWaitStaysAndIsTicked) {
    CPlayer& keeper = Player(0, 0);
    keeper.SetCommand(PC_GK_WAIT, nullptr);
    // GK_Wait guards until it hands over; finished here by hand.
    keeper.GetCurrentCommand()->SetComplete(true);
    ASSERT_TRUE(keeper.IsCommandFinished());
    keeper.SetCommand(PC_GK_WAIT, nullptr);
    // Read after the second order, which moves the previous id itself, so the comparison below
    // covers UpdateCommand alone.
    const int prev = keeper.GetPrevCommandId();
    keeper.UpdateCommand();
    EXPECT_EQ(keeper.GetCommandId(), PC_GK_WAIT);
    EXPECT_EQ(keeper.GetPrevCommandId(), prev);
    // A keeper's other finished command falls back to GK_Wait under computer control.
    keeper.SetCommand(PC_EMOTION, nullptr);
    keeper.UpdateCommand();
    EXPECT_EQ(keeper.GetCommandId(), PC_GK_WAIT);
}

TEST_F(PlayerLayeringTest, ResumeStateMakesFourAndEightCurrentAndKeepsOthers) {
    CPlayer& p = Player(0, 4);
    p.SetState(PS_WAIT, nullptr);
    p.SetStruggleTime(3.0f);
    // RunToWithBall becomes current with the struggle time kept at 3, while RunTo below clears it.
    // Code that resumes a state cannot count on one rule for both.
    p.ResumeState(PS_RUN_TO_WITH_BALL);
    EXPECT_EQ(p.GetCurrentState(), p.GetPlayerState(PS_RUN_TO_WITH_BALL));
    EXPECT_EQ(p.GetStruggleTime(), 3.0f);
    EXPECT_EQ(p.GetPrevStateId(), PS_WAIT);
    p.ResumeState(PS_RUN_TO);
    EXPECT_EQ(p.GetCurrentState(), p.GetPlayerState(PS_RUN_TO));
    EXPECT_EQ(p.GetStruggleTime(), 0.0f);
    // Set again because RunTo has just cleared it; otherwise the reset made by id 0 would not
    // show.
    p.SetStruggleTime(2.0f);
    p.ResumeState(0);
    // After id 0 the object and the id disagree: the current state is still the RunTo object, but
    // the state id reads 0.
    EXPECT_EQ(p.GetCurrentState(), p.GetPlayerState(PS_RUN_TO));
    EXPECT_EQ(p.GetStateId(), 0);
    EXPECT_EQ(p.GetStruggleTime(), 0.0f);
}

TEST_F(PlayerLayeringTest, InitializeMakesOneObjectPerIdAndEveryTickFallsBack) {
    CPlayer& p = Player(1, 7);
    // Commands and states go into one set of plain addresses, so an object shared between two ids
    // would make the count fall short.
    std::set<const void*> objects;
    for (int id = 1; id <= PC_COUNT; ++id) {
        ASSERT_NE(p.GetPlayerCommand(id), nullptr) << id;
        EXPECT_EQ(p.GetPlayerCommand(id)->GetType(), id);
        objects.insert(p.GetPlayerCommand(id));
    }
    for (int id = 1; id <= PS_COUNT; ++id) {
        ASSERT_NE(p.GetPlayerState(id), nullptr) << id;
        EXPECT_EQ(p.GetPlayerState(id)->GetState(), id);
        objects.insert(p.GetPlayerState(id));
    }
    // 20 commands and 24 states, each with its own object.
    EXPECT_EQ(objects.size(), 44u);
    EXPECT_EQ(p.GetPlayerCommand(0), nullptr);
    EXPECT_EQ(p.GetPlayerCommand(21), nullptr);
    EXPECT_EQ(p.GetPlayerState(25), nullptr);
    EXPECT_EQ(p.GetCurrentCommand(), nullptr);

    // A command not built yet completes at once: the player is back on his default command.
    p.SetCommand(PC_DRIBBLE, nullptr);
    p.UpdatePlayerAI();
    EXPECT_EQ(p.GetCommandId(), PC_WAIT);

    // A new match set-up recreates the tables and clears the current command.
    device->NewMatch(0, false);
    EXPECT_EQ(p.GetCurrentCommand(), nullptr);
    EXPECT_EQ(p.GetPlayerCommand(PC_DRIBBLE)->GetType(), PC_DRIBBLE);
}

TEST_F(PlayerLayeringTest, NothingMovesDuringTheWalkOutAndWithoutASlot) {
    CPlayer& p = Player(0, 3);
    Status().matchState = MS_WALKOUT;
    p.SwitchToDefaultCommand();
    EXPECT_EQ(p.GetCommandId(), 0);
    // Back in play, so that the missing slot is the one thing left that can hold the default
    // command back.
    Status().matchState = MS_PLAY;
    p.Bind(p.GetTeam(), p.GetOpTeam(), -1);
    p.SwitchToDefaultCommand();
    EXPECT_EQ(p.GetCommandId(), 0);
}
