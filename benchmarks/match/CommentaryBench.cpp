// The feedback of play: one kick's commentary and effects, a receipt's line and touch, the goal rating's
// per-tick ball follow and one rating of a goal, each on a match with a sound (a manager without an engine).
#include "tools/matchsim/MatchSim.h"

#include "match/Ball.h"
#include "match/Commentary.h"
#include "match/GoalRating.h"
#include "match/Player.h"
#include "match/TeamManager.h"

#include <benchmark/benchmark.h>

namespace {

MatchSim::Options InPlayWithSound() {
    MatchSim::Options o;
    o.kind = 0;
    o.inPlay = true;
    o.sound = true;
    return o;
}

struct KickCase {
    int state, x, z;
};

// A ground pass, a long ball forward, a through pass, a cross and a shot from the centre spot.
const KickCase kKicks[] = {{FBS_PASS, 20000, 4000},
                           {FBS_LONGPASS, 100000, 40000},
                           {FBS_THROUGHPASS, 70000, -10000},
                           {FBS_CROSS, 120000, 0},
                           {FBS_SHOOT, 135168, 3000}};

} // namespace

// One iteration: the commentary of one kick (the kinds in turn) by a midfielder at the centre spot.
static void BM_PlayBallOutSound(benchmark::State& state) {
    MatchSim::CRun run(InPlayWithSound());
    CFootBall* ball = run.AI().GetBall();
    TeamShareStatus& s = run.AI().GetTeamManager()->Status();
    ball->PutDownFootball(0, 0);
    s.ballOwner = run.AI().GetPlayer(0, 6);
    size_t i = 0;
    for (auto _ : state) {
        const KickCase& k = kKicks[i++ % (sizeof kKicks / sizeof kKicks[0])];
        Commentary::BallOut(*ball, k.state, k.x, k.z);
        benchmark::DoNotOptimize(s.commentaryMarks[0][0]);
    }
    s.ballOwner = nullptr;
}
BENCHMARK(BM_PlayBallOutSound);

// One iteration: a forward receiving a team-mate's pass says his line and makes his touch.
static void BM_ReceptionLine(benchmark::State& state) {
    MatchSim::CRun run(InPlayWithSound());
    CFootBall* ball = run.AI().GetBall();
    ball->PutDownFootball(0, 0);
    ball->SetBallOutTo(FBS_PASS, 30000, 5000, 0, 0, 0, 0, -1, -1);
    CPlayer* receiver = run.AI().GetPlayer(0, 9);
    for (auto _ : state) {
        Commentary::Reception(*receiver);
        benchmark::DoNotOptimize(run.AI().GetTeamManager()->Status().receiptLinePlayed);
    }
}
BENCHMARK(BM_ReceptionLine);

// One iteration: the goal rating follows the ball of one tick (forward and back in turn).
static void BM_UpdateFootBallPosition(benchmark::State& state) {
    MatchSim::CRun run(InPlayWithSound());
    CGoalRatingManager* rating = CGoalRatingManager::GetInstance();
    if (!rating) {
        state.SkipWithError("the run made no goal rating");
        return;
    }
    const CTeamManager& tm = *run.AI().GetTeamManager();
    rating->SetBallOwnerTeamID(0);
    rating->SetGetBallPosition(M3DXVector3(0, 0, 0));
    int x = 0;
    for (auto _ : state) {
        x = x > 40000 ? -40000 : x + 97;
        rating->UpdateFootBallPosition(M3DXVector3(x, 0, 1000), tm);
        benchmark::DoNotOptimize(rating->GetGetBallPosition());
    }
}
BENCHMARK(BM_UpdateFootBallPosition);

// One iteration: the rating of a goal from a run, a one-two and a post, with its tuning writes.
static void BM_GoalRating(benchmark::State& state) {
    MatchSim::CRun run(InPlayWithSound());
    CGoalRatingManager* rating = CGoalRatingManager::GetInstance();
    if (!rating) {
        state.SkipWithError("the run made no goal rating");
        return;
    }
    rating->SetBallOwnerTeamID(0);
    rating->SetGetBallPosition(M3DXVector3(20000, 0, 9000));
    rating->SetShootPosition(M3DXVector3(110000, 0, 12000));
    rating->SetShootPoint(M3DXVector3(135168, 1500, 5000));
    rating->SetCPUDribbledCounter(0x16);
    rating->SetOneTwoCondition();
    rating->AddPostHitCounter();
    for (auto _ : state) {
        rating->Calcuate(2, true);
        benchmark::DoNotOptimize(rating->GetTotalScore());
    }
}
BENCHMARK(BM_GoalRating);
