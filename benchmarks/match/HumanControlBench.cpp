// The human's control per tick: one controller's update with its power gauge while a shot charges, the
// pass-point choice of a human passer, the receiver his pass would reach, and both teams' control
// switching with the manual (shadow) ranking.
#include "tools/matchsim/MatchSim.h"

#include "benchmarks/support/InPlayRun.h"

#include "match/Ball.h"
#include "match/Input.h"
#include "match/KeySource.h"
#include "match/TeamManager.h"

#include <benchmark/benchmark.h>

namespace {

class CHeldKeys final : public IMatchKeySource {
public:
    unsigned HeldKeys() const override { return held; }
    unsigned PressedKeys() const override { return pressed; }
    unsigned ReleasedKeys() const override { return 0; }
    unsigned DoublePressedKeys() const override { return 0; }
    int GetActionCache() const override { return -1; }
    int GetDirectionCache() const override { return 4; }
    void ClearCache(bool, bool) override {}
    unsigned held = 0, pressed = 0;
};

// Home 9 owns the ball in the middle, steered by controller 0.
struct Scene {
    MatchSim::CRun run{InPlayOptions()};
    CTeamManager* tm = run.AI().GetTeamManager();
    CInput* input = run.AI().GetInputManager()->GetInput(0);
    CPlayer* owner = &tm->GetTeam(0).m_players[9];
    CHeldKeys keys;
    Scene() {
        input->SetKeySource(&keys);
        input->ModifyTeamID(0);
        const M3DXVector3 at{20000, 0, 0};
        owner->SetPosition(&at);
        run.AI().GetBall()->PutDownFootball(20500, 0);
        tm->Status().ballOwner = owner;
        owner->SetInputHandle(input);
    }
    ~Scene() { input->SetKeySource(nullptr); }
};

} // namespace

static void BM_InputUpdateAndGauge(benchmark::State& state) {
    Scene s;
    s.keys.held = KEY_A | KEY_RIGHT | CInput::kKeyDribbleHold;
    int i = 0;
    for (auto _ : state) {
        // A new charge every 20 updates, so the gauge charges rather than waits full.
        s.keys.pressed = (i++ % 20) == 0 ? KEY_A : 0;
        s.input->UpdateInput();
        s.input->GetPowerGuage().Update();
        benchmark::DoNotOptimize(s.input->m_iGaugePower);
    }
}
BENCHMARK(BM_InputUpdateAndGauge);

static void BM_SelectPassPointHuman(benchmark::State& state) {
    Scene s;
    int dir = 0;
    for (auto _ : state) {
        M3DXVector3 point;
        CPlayer* receiver = nullptr;
        dir = (dir + 2) & 15;
        benchmark::DoNotOptimize(s.owner->SelectPassPoint(dir, CPlayer::kPassShort, 100, &point, &receiver));
        benchmark::DoNotOptimize(receiver);
    }
}
BENCHMARK(BM_SelectPassPointHuman);

// The tick's look for the team-mate the human carrier's pass would reach (a pass-point choice).
static void BM_SetPotentialPlayer(benchmark::State& state) {
    Scene s;
    s.tm->Status().matchState = MS_PLAY;
    for (auto _ : state) {
        s.tm->SetPotentialPlayer();
        benchmark::DoNotOptimize(s.tm->GetPotentialReceiver());
    }
}
BENCHMARK(BM_SetPotentialPlayer);

// Both teams' switching each tick, with the switch key pressed so the manual ranking runs too.
static void BM_SetupPlayerInputHandleBoth(benchmark::State& state) {
    Scene s;
    s.tm->Status().ballOwner = nullptr;
    CTeam& home = s.tm->GetTeam(0);
    CTeam& away = s.tm->GetTeam(1);
    for (auto _ : state) {
        home.m_switchMask = 1;
        home.SetupPlayerInputHandle();
        away.SetupPlayerInputHandle();
        benchmark::DoNotOptimize(s.input->GetAssociatePlayer());
    }
}
BENCHMARK(BM_SetupPlayerInputHandleBoth);
