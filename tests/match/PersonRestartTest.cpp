// A person's side takes its restarts: the team-mate who takes the restart's pass is the person's to steer
// from his first touch, with the ball kept at his feet. Runs whole headless matches from each restart.
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Input.h"
#include "match/KeyBits.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "tests/behaviour/ScriptedKeys.h"
#include "tools/matchsim/MatchSim.h"

#include "engine/math/VectorHelper.h"

#include <gtest/gtest.h>

namespace {

constexpr int kGoalLine = 135168;
constexpr int kTouchLine = 86016;
// The farthest the ball may run from the receiver's feet while he keeps it.
constexpr int kControlDistance = 4096;

} // namespace

TEST(PersonRestart, TheReceiverOfEveryRestartIsSteeredFromHisFirstTouch) {
    const struct {
        const char* name;
        int state, x, z;
    } cases[] = {
        {"kick-off", MS_KICKOFF, 0, 0},
        {"goal kick", MS_GOALKICK, -kGoalLine + 14000, 8000},
        {"throw-in", MS_THROWIN, -10000, kTouchLine},
        {"free kick", MS_FREEKICK, -20000, 12000},
        {"corner", MS_CORNER, kGoalLine, -kTouchLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MatchSim::Options o;
        o.inPlay = true;
        o.standIns = true;
        MatchSim::CRun run(o);
        CTeamManager* tm = run.AI().GetTeamManager();
        CTeam& side = tm->GetTeam(0);
        CScriptedKeys keys;
        CInput* input = run.AI().GetInputManager()->GetInput(0);
        input->SetKeySource(&keys);
        input->ModifyTeamID(0);
        side.m_players[10].SetInputHandle(input);
        tm->SetMatchState(c.state, &side, c.x, c.z);

        // The person taps B now and then until his side has taken the restart.
        const CPlayer* taker = nullptr;
        CPlayer* receiver = nullptr;
        for (int t = 0; t < 3000 && !receiver; ++t) {
            const bool setUp = tm->GetMatchState() != MS_PLAY;
            keys.Clear();
            if (setUp && t % 20 == 10)
                keys.held = keys.pressed = KEY_B_TAP;
            run.Tick();
            if (!taker && tm->Roles().taker)
                taker = tm->Roles().taker;
            CPlayer* owner = tm->GetBallOwner();
            if (tm->GetMatchState() == MS_PLAY && owner && owner->GetTeam() == &side && owner != taker &&
                owner->GetSlot() != 0)
                receiver = owner;
        }
        ASSERT_NE(receiver, nullptr) << "a team-mate of the taker received the restart";

        // From his first touch the pad is held toward the goal his side attacks (+x).
        keys.Clear();
        keys.held = KEY_RIGHT;
        keys.dir = 4;
        const int startX = receiver->m_vPos.x;
        int movedAt = -1;
        for (int t = 1; t <= 10 && movedAt < 0; ++t) {
            run.Tick();
            if (tm->GetBallOwner() != receiver)
                break;
            const M3DXVector3 ball = run.AI().GetBall()->GetPosition();
            EXPECT_LE(CVectorHelper::Distance(ball.x - receiver->m_vPos.x, ball.z - receiver->m_vPos.z),
                      kControlDistance)
                << "tick " << t;
            if (receiver->GetInput() == input && receiver->m_vPos.x > startX + 256)
                movedAt = t;
        }
        EXPECT_GE(movedAt, 1) << "slot " << receiver->GetSlot() << " command " << receiver->GetCommandId()
                              << " state " << receiver->GetStateId() << " steered "
                              << (receiver->GetInput() == input);
    }
}
