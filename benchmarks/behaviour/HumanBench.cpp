// Human control's share of a tick: the human's player under InputHandle dribbling with the pad held,
// and two computer pressers on him under the Press command, in a kind-0 match in open play.
#include "tools/matchsim/MatchSim.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"

#include <benchmark/benchmark.h>

// Each iteration is one UpdatePlayerAI of three players. Tick is not called, so the loop itself
// neither updates the ball nor runs the other players; pad, ball owner and orders are set once,
// before it.
static void BM_HumanAndTwoPressersTick(benchmark::State& state) {
    MatchSim::Options o;
    o.kind = 0;
    o.inPlay = true;
    o.teamAI = false;
    MatchSim::CRun run(o);
    CTeamManager* teams = run.AI().GetTeamManager();
    CInput* input = run.AI().GetInputManager()->GetInput(0);
    CPlayer& human = teams->GetTeam(0).m_players[9];
    const M3DXVector3 at(0, 0, 0);
    human.SetPosition(&at);
    human.SetRotation(4 * 4096);
    run.AI().GetBall()->PutDownFootball(500, 0);
    teams->Status().ballOwner = &human;
    human.SetInputHandle(input);
    human.SetState(PS_WAIT, nullptr);
    human.SetCommand(PC_INPUT_HANDLE, nullptr);
    input->m_iKeyHold = KEY_RIGHT;
    // 16384 is 4 * 4096, the rotation the human was given above, so the pad is held straight ahead
    // of him and asks for no turn.
    input->SetDegree(16384);
    CPlayer* pressers[2] = {&teams->GetTeam(1).m_players[6], &teams->GetTeam(1).m_players[7]};
    for (int i = 0; i < 2; ++i) {
        CPlayer& p = *pressers[i];
        // The two stand 6000 ahead, 3000 to either side of his line, and 12 * 4096 turns them half
        // a circle from his heading, to face him.
        const M3DXVector3 pos(6000, 0, i == 0 ? 3000 : -3000);
        p.SetPosition(&pos);
        p.SetRotation(12 * 4096);
        p.m_nDistToBall = 6000;
        _Cmd_Param_Press press{};
        // 9 is the human's slot in team 0, so it has to change together with the slot chosen
        // above.
        press.iTargetIndex = 9;
        press.bFlag = static_cast<int8_t>(i);
        Orders::SetCommand<PC_PRESS>(p, press);
    }
    for (auto _ : state) {
        human.UpdatePlayerAI();
        for (CPlayer* p : pressers)
            p->UpdatePlayerAI();
        benchmark::DoNotOptimize(human.m_vVelocity);
        benchmark::DoNotOptimize(pressers[1]->m_vVelocity);
    }
    // Read after the loop, so untimed: the ids show which state and command the run ended in.
    state.counters["human_state"] = human.GetStateId();
    state.counters["presser_cmd"] = pressers[0]->GetCommandId();
}
BENCHMARK(BM_HumanAndTwoPressersTick);
