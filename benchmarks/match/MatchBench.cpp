// The match's host tick over whole matches (CAIManager::Update of kind-0 matches from the kick-off to the
// end) with its median, 90th and 99th percentile, also with the person's side played from a key script; a
// tick of open play also with one human side, with the commentary on and on the host of a two-device match,
// with its median and 99th percentile, one NewMatch on a built AI manager,
// and the match flow: its per-tick cost in open play (set-piece update, clock, officials' pool) and one
// restart with its takers and wall.
#include "tools/matchsim/MatchSim.h"
#include "tools/matchsim/ScriptedPlayer.h"

#include "benchmarks/support/BuildResPak.h"
#include "benchmarks/support/InPlayRun.h"
#include "tests/support/BuildPaths.h"

#include "match/Device.h"
#include "match/Input.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/Ball.h"
#include "match/Player.h"
#include "match/officials/RefereePools.h"
#include "match/AIManager.h"
#include "match/MatchServices.h"
#include "match/ReplayFrame.h"
#include "multiplayer/MultiPlayerManager3.h"

#include "engine/math/VectorHelper.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

} // namespace

// Times each iteration's step; `before` runs ahead of it, outside the single steps' times (it is rare and
// cheap, so the iteration's own time is left running). The counters give the median and the 99th
// percentile of single steps.
template <class Before, class Step> void TimeSteps(benchmark::State& state, Before before, Step step) {
    std::vector<double> ticks;
    ticks.reserve(1 << 20);
    for (auto _ : state) {
        before();
        const auto start = std::chrono::steady_clock::now();
        step();
        const auto end = std::chrono::steady_clock::now();
        if (ticks.size() < ticks.capacity())
            ticks.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    if (ticks.empty())
        return;
    std::sort(ticks.begin(), ticks.end());
    state.counters["median_us"] = ticks[ticks.size() / 2];
    state.counters["p99_us"] = ticks[std::min(ticks.size() - 1, ticks.size() * 99 / 100)];
}
// The same for one match tick a step.
template <class Before> void TimeTicks(benchmark::State& state, MatchSim::CRun& run, Before before) {
    TimeSteps(state, before, [&run] { run.Tick(); });
}

// Whole matches, as `matchsim --in-play --full` plays them: seeds 1-10 in turn from the kick-off to the
// end, the runner going on at each period's end as a viewer does, every tick timed on its own; with a key
// script (path not null) team 0 is the person's, played from it (the pad's frame is timed with his tick).
// Counters: the median, 90th and 99th percentile and mean of a tick, the ticks and matches played, and how
// many times faster than real time (a tick stands for 33 ms of match) the mean tick runs.
static void TimeWholeMatches(benchmark::State& state, const char* keyScript) {
    // The team AI plays from the build's AI data, as in the game.
    if (!OpenBuildResPak(ELEVEN_ASSETS_DIR)) {
        state.SkipWithError("res.pak of the build cannot be opened");
        return;
    }
    constexpr unsigned kSeeds = 10;
    std::vector<double> ticks;
    ticks.reserve(1 << 21);
    int matches = 0;
    for (auto _ : state) {
        for (unsigned seed = 1; seed <= kSeeds; ++seed) {
            MatchSim::Options o = InPlayOptions();
            o.seed = seed;
            o.full = true;
            o.viewer = true;
            MatchSim::CRun run(o);
            std::unique_ptr<MatchSim::CScriptedPlayer> person;
            if (keyScript) {
                person = std::make_unique<MatchSim::CScriptedPlayer>(true);
                if (!person->Load(keyScript, "bench_match")) {
                    state.SkipWithError("the key script cannot be read");
                    return;
                }
                person->Bind(run);
            }
            for (int t = 1; !run.Ended() && !run.WatchdogFired(); ++t) {
                const auto start = std::chrono::steady_clock::now();
                if (person)
                    person->BeforeTick(run, t);
                run.Tick();
                const auto end = std::chrono::steady_clock::now();
                if (ticks.size() < ticks.capacity())
                    ticks.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            }
            ++matches;
        }
    }
    if (ticks.empty())
        return;
    double sum = 0;
    for (double t : ticks)
        sum += t;
    std::sort(ticks.begin(), ticks.end());
    const auto at = [&ticks](size_t percent) { return ticks[std::min(ticks.size() - 1, ticks.size() * percent / 100)]; };
    const double mean = sum / static_cast<double>(ticks.size());
    state.counters["median_us"] = at(50);
    state.counters["p90_us"] = at(90);
    state.counters["p99_us"] = at(99);
    state.counters["mean_us"] = mean;
    state.counters["ticks"] = static_cast<double>(ticks.size());
    state.counters["matches"] = matches;
    state.counters["real_time_x"] = 33000.0 / mean;
}

static void BM_HostTick(benchmark::State& state) { TimeWholeMatches(state, nullptr); }
BENCHMARK(BM_HostTick)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same whole matches with team 0 the person's, played by the simple person's key script of the match
// tests (the pad up toward the goal, B tapped twice a cycle, A held to shoot).
static void BM_HostTickPersonKeyScript(benchmark::State& state) {
    TimeWholeMatches(state, SourcePath("tests/match/PersonPlays.keys"));
}
BENCHMARK(BM_HostTickPersonKeyScript)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same tick on a match with a sound (a manager without an engine): the commentary and effects of
// its kicks and receipts and the goal rating's follow of the ball run within it.
static void BM_HostTickWithCommentary(benchmark::State& state) {
    if (!OpenBuildResPak(ELEVEN_ASSETS_DIR)) {
        state.SkipWithError("res.pak of the build cannot be opened");
        return;
    }
    MatchSim::Options o = InPlayOptions();
    o.sound = true;
    MatchSim::CRun run(o);
    TimeTicks(state, run, [] {});
}
BENCHMARK(BM_HostTickWithCommentary);

// The same tick with team 0 played by the device's controller (no key held): the switching, the
// controller's update and its gauge run each tick.
static void BM_HostTickOneHumanSide(benchmark::State& state) {
    if (!OpenBuildResPak(ELEVEN_ASSETS_DIR)) {
        state.SkipWithError("res.pak of the build cannot be opened");
        return;
    }
    MatchSim::CRun run(InPlayOptions());
    run.AI().GetInputManager()->GetInput(0)->ModifyTeamID(0);
    TimeTicks(state, run, [] {});
}
BENCHMARK(BM_HostTickOneHumanSide);

namespace {

// The host of a two-device match, as the game's manager is: the match runs, its scene is the newest
// captured frame (a fixed one here: the runner captures none), and what it sends goes to the link.
class CTwoDeviceHost final : public CMultiPlayerManager3 {
public:
    CTwoDeviceHost() {
        m_bParent = 1;
        m_iAID = 0;
        for (int i = 0; i < _ReplayInfo_OneFrame::kPlayers; ++i) {
            m_frame.players[i].x = static_cast<int16_t>(100 * i);
            m_frame.players[i].z = static_cast<int16_t>(-50 * i);
            m_frame.players[i].action = static_cast<int16_t>(i);
        }
    }
    ~CTwoDeviceHost() override { Release(); }
    bool MatchRuns() override { return true; }

    const _ReplayInfo_OneFrame* GetSceneFrame() override { return &m_frame; }

private:
    _ReplayInfo_OneFrame m_frame{};
};

// The match's neighbour: stoppages enter the manager's states as in the game.
class CHostLink final : public IMatchMultiplayer {
public:
    explicit CHostLink(CMultiPlayerManager3& manager) : m_manager(manager) {}
    bool Exists() const override { return true; }
    bool IsHost() const override { return true; }
    void EnterMPState(int state, int a, int b, int c) override {
        m_manager.EnterMatchState(static_cast<MPMANAGER3_STATE>(state), a, b, c);
    }

private:
    CMultiPlayerManager3& m_manager;
};

} // namespace

// The same tick on the host of a two-device match: after the match's tick the manager's update, whose
// open-play state packs the scene, clock and holder into the snapshot and hands it to the link (no
// socket: the datagram's own send is not in it) and feeds the other device's keys to its key pad;
// stoppages on the way enter their states and send their messages.
static void BM_HostTickTwoDevices(benchmark::State& state) {
    if (!OpenBuildResPak(ELEVEN_ASSETS_DIR)) {
        state.SkipWithError("res.pak of the build cannot be opened");
        return;
    }
    CTwoDeviceHost host;
    CHostLink link(host);
    MatchSim::Options o = InPlayOptions();
    o.multiplayer = &link;
    MatchSim::CRun run(o);
    host.m_pAIManager = &run.AI();
    host.m_eState = MPM3_ENTRANCE;
    host.EnterMPState(MPM3_PLAYING, 0, 0, 0);
    TimeSteps(state, [] {}, [&] {
        run.Tick();
        host.UpdateMPManager(40);
    });
    // The manager's state at the end: 17 in open play, a stoppage's otherwise (-1: none ran).
    state.counters["mp_state"] = host.GetCurrentState() ? host.GetCurrentState()->GetState() : -1;
}
BENCHMARK(BM_HostTickTwoDevices);

static void BM_NewMatch(benchmark::State& state) {
    MatchSim::CRun run(InPlayOptions());
    CDevice* device = run.AI().GetDevice();
    for (auto _ : state) {
        device->NewMatch(AI_NORMAL, false);
        benchmark::DoNotOptimize(device->IsMatchReady());
    }
}
BENCHMARK(BM_NewMatch);

static void BM_FlowOpenPlayTick(benchmark::State& state) {
    MatchSim::CRun run(InPlayOptions());
    CTeamManager* tm = run.AI().GetTeamManager();
    for (auto _ : state) {
        // Keep the first half running: the clock never reaches its end.
        if (tm->Status().clock > 500000u)
            tm->Status().clock = 0;
        tm->UpdatePlacement();
        tm->UpdateMatchTime();
        tm->UpdateRefereePool();
        benchmark::DoNotOptimize(tm->Status().clock);
    }
}
BENCHMARK(BM_FlowOpenPlayTick);

// One iteration: a free kick 30 m out (both teams' phase change), its set-up (taker and wall) and
// the return to open play.
static void BM_FlowRestart(benchmark::State& state) {
    MatchSim::CRun run(InPlayOptions());
    CTeamManager* tm = run.AI().GetTeamManager();
    for (auto _ : state) {
        tm->SetMatchState(MS_FOULFREEKICK, &tm->GetTeam(0), 58368, 0);
        tm->SetPlacementState(3);
        tm->Roles().taker = nullptr;
        tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
        benchmark::DoNotOptimize(tm->Roles().wallSize);
    }
}
BENCHMARK(BM_FlowRestart);

// The whole tick of a run from the build's data, the scene restarted (untimed) by restart(manager)
// before each tick; median and 99th percentile of single ticks.
template <class Restart>
static void TimeSceneTicks(benchmark::State& state, const MatchSim::Options& options, Restart restart) {
    if (!OpenBuildResPak(ELEVEN_ASSETS_DIR)) {
        state.SkipWithError("res.pak of the build cannot be opened");
        return;
    }
    MatchSim::CRun run(options);
    CTeamManager* tm = run.AI().GetTeamManager();
    TimeTicks(state, run, [&] { restart(*tm); });
}

// The whole tick during a stoppage: a throw-in from its reaction through the staged set piece until the
// throw, started again (untimed) whenever play resumes.
static void BM_StoppageTick(benchmark::State& state) {
    TimeSceneTicks(state, InPlayOptions(), [](CTeamManager& tm) {
        if (tm.GetMatchState() == MS_PLAY)
            tm.SetMatchState(MS_THROWIN, &tm.GetTeam(0), 20000, -86016);
    });
}
BENCHMARK(BM_StoppageTick);

// The whole tick through the walk-out's steps (both entrance placements and the officials' pool
// included), started again whenever the kick-off comes.
static void BM_WalkOutTick(benchmark::State& state) {
    TimeSceneTicks(state, MatchSim::Options{}, [](CTeamManager& tm) {
        if (tm.GetMatchState() != MS_WALKOUT) {
            tm.SetMatchState(MS_PLAY, nullptr, -1, -1);
            tm.SetMatchState(MS_WALKOUT, &tm.GetTeam(0), 0, 0);
        }
    });
}
BENCHMARK(BM_WalkOutTick);

// The whole tick through a throw-in's stoppage cut-scene (the reposition placements staging and
// walking the players, the officials standing), started again whenever it ends.
static void BM_CutSceneTick(benchmark::State& state) {
    TimeSceneTicks(state, InPlayOptions(), [](CTeamManager& tm) {
        if (tm.GetMatchState() == MS_REPOSITION)
            return;
        PendingDecision& d = tm.Decision();
        d.state = MS_THROWIN;
        d.team = &tm.GetTeam(1);
        d.a = 30000;
        d.b = 86016;
        tm.Status().lastBallLoser = tm.GetTeam(0).GetPlayer(7);
        tm.SetMatchState(MS_PLAY, nullptr, -1, -1);
        tm.SetMatchState(MS_REPOSITION, d.team, d.a, d.b);
    });
}
BENCHMARK(BM_CutSceneTick);

// Both sides' free-kick or corner placements for one tick of the staged set piece (step 3: the
// attackers kept onside or making their late runs, everybody facing the ball).
static void BM_SetPiecePlacement(benchmark::State& state) {
    MatchSim::CRun run(InPlayOptions());
    CTeamManager* tm = run.AI().GetTeamManager();
    const bool corner = state.range(0) != 0;
    const int slot = corner ? POOL_CORNER_KICK : POOL_FREE_KICK;
    const auto stage = [&] {
        tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
        if (corner)
            tm->SetMatchState(MS_CORNER, &tm->GetTeam(0), 135168, 86016);
        else
            tm->SetMatchState(MS_FOULFREEKICK, &tm->GetTeam(0), 56320, 0);
        tm->SetPlacementState(3);
    };
    stage();
    CAIPool* pools[2] = {tm->GetTeam(0).GetPool(slot), tm->GetTeam(1).GetPool(slot)};
    int n = 0;
    for (auto _ : state) {
        pools[0]->Update();
        pools[1]->Update();
        // Late runs and onside runs pile up: stage it again now and then (untimed).
        if (++n == 200) {
            state.PauseTiming();
            n = 0;
            stage();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_SetPiecePlacement)->Arg(0)->Arg(1);

// Both sides' reaction placements for one tick of a stoppage's first step (22 members standing).
static void BM_ReactionPlacement(benchmark::State& state) {
    MatchSim::CRun run(InPlayOptions());
    CTeamManager* tm = run.AI().GetTeamManager();
    tm->SetMatchState(MS_GOALKICK, &tm->GetTeam(0), -130000, 20000);
    CAIPool* reaction[2] = {tm->GetTeam(0).GetPool(POOL_EMOTION), tm->GetTeam(1).GetPool(POOL_EMOTION)};
    int n = 0;
    for (auto _ : state) {
        reaction[0]->Update();
        reaction[1]->Update();
        // Before the reaction's 50 frames are up, start it again (untimed).
        if (++n == 40) {
            state.PauseTiming();
            n = 0;
            tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
            tm->SetMatchState(MS_GOALKICK, &tm->GetTeam(0), -130000, 20000);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ReactionPlacement);

// One iteration: the open-play pool and the four officials (AI and movement) for one tick, with the
// ball travelling round the pitch so that the referee searches for his point every tick; median and
// 99th percentile of single iterations.
static void BM_OfficialsOpenPlay(benchmark::State& state) {
    MatchSim::CRun run(InPlayOptions());
    CTeamManager* tm = run.AI().GetTeamManager();
    CFootBall* ball = run.AI().GetBall();
    tm->SetMatchState(MS_KICKOFF, &tm->GetTeam(0), 0, 0);
    tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
    std::vector<double> times;
    times.reserve(1 << 20);
    int step = 0;
    for (auto _ : state) {
        // A slow lap of the pitch: 400 ticks a lap.
        const int a = (step++ % 400) * 65536 / 400;
        const M3DXVector3 at = CVectorHelper::Vec3FromDegreeAndLen(90000, a);
        ball->PutDownFootball(at.x, at.z * 3 / 4);
        const auto start = std::chrono::steady_clock::now();
        tm->UpdateRefereePool();
        for (int r = 0; r < CReferee::kCount; ++r) {
            tm->GetReferee(r).UpdateRefereeAI();
            tm->GetReferee(r).UpdatePosition();
        }
        const auto end = std::chrono::steady_clock::now();
        if (times.size() < times.capacity())
            times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["median_us"] = times[times.size() / 2];
        state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
        state.counters["worst_us"] = times.back();
    }
}
BENCHMARK(BM_OfficialsOpenPlay);

// The referee's worst search: every candidate on the circle and along his zone's edge is hidden from
// the ball by a player, so the circle search tries all its points and the edge walk its 200, each
// against the 22 players.
static void BM_ChiefWorstSearch(benchmark::State& state) {
    MatchSim::CRun run(InPlayOptions());
    CTeamManager* tm = run.AI().GetTeamManager();
    CFootBall* ball = run.AI().GetBall();
    tm->SetMatchState(MS_PLAY, nullptr, -1, -1);
    ball->PutDownFootball(0, 0);
    // The players stand in a close ring round the ball, each marked as nearer the ball than any point.
    for (int i = 0; i < 22; ++i) {
        CPlayer& p = tm->GetTeam(i / 11).m_players[i % 11];
        const M3DXVector3 v = CVectorHelper::Vec3FromDegreeAndLen(1500, i * 65536 / 22);
        p.SetPosition(&v);
        p.m_nDistToBall = 1500;
        p.m_nAngleToBall = CVectorHelper::DegreeFromCoordinate(-v.x, -v.z);
    }
    tm->GetTeam(0).m_possessionState = 1;
    tm->GetReferee(REFEREE_MAIN).SetPosition(M3DXVector3{-40000, 0, 20000});
    auto& pool = static_cast<CRefereePoolNormal&>(*tm->GetRefereePool(RP_NORMAL));
    for (auto _ : state)
        benchmark::DoNotOptimize(pool.GetChiefRefereeDestPos());
}
BENCHMARK(BM_ChiefWorstSearch);
