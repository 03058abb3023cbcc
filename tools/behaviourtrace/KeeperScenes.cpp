// behaviour-trace's keeper scenes: shots from a fixed table at the away keeper, each ending held, parried,
// fumbled or in the goal, and the home keeper's throws and kicks out of his hands.
#include "tools/behaviourtrace/KeeperScenes.h"
#include "tools/matchsim/MatchSim.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerKeeperStates.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/VectorHelper.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kShooter = 9;
constexpr int kGoalLine = CFootBall::kGoalLineX;
constexpr int kPost = 10240;
constexpr int kBar = 6246;
constexpr int kAfterTouch = 45;

// A shot in the home side's attacking frame: from (x, z) at the goal-line point z = aimZ, with the
// shot's power and elevation, and the result the table expects with seed 2 (the shot's own spread
// takes some wide of the posts). Each case draws from its own seed (CRun::SeedCase), so a case's
// result depends on the keeper, the shot and the seed alone.
struct ShotCase {
    int x, z, aimZ, power, elevation;
    const char* result;
};
constexpr ShotCase kShots[] = {
    {110000, 3000, -4000, 70, 0, "held"},      // a dive meets it and holds it
    {112000, 0, 0, 40, 0, "goal"},             // a slow shot beats his dive
    {105000, -12000, 6000, 60, 0, "parried"},  // knocked away
    {100000, 15000, -7000, 80, 0, "parried"},  // knocked away
    {115000, -6000, 8500, 55, 0, "wide"},      // his dive for a shot that goes wide
    {108000, 20000, 2000, 65, 0, "parried"},   // knocked away
    {98000, -2000, -8500, 90, 0, "wide"},      // no save for a shot going wide
    {118000, 8000, -3000, 50, 0, "parried"},   // knocked away
    {103000, -18000, 4000, 75, 0, "wide"},
    {111000, 12000, 7000, 85, 0, "wide"},
};

// Every footballer but the shooter and the keeper stands far from the play in his own half.
void ClearTheWay(CTeamManager& tm, const CPlayer& keep) {
    for (int side = 0; side < 2; ++side) {
        CTeam& team = tm.GetTeam(side);
        for (int n = 0; n < CTeam::kPlayers; ++n) {
            CPlayer& p = team.m_players[n];
            if (&p == &keep || (side == 0 && n == kShooter))
                continue;
            const M3DXVector3 at(team.ConvertPos(-20000 - 9000 * n), 0, -80000 + 16000 * (n % 11));
            p.SetPosition(&at);
            p.m_vPrevPos = at;
            p.SetState(PS_WAIT, nullptr);
        }
    }
}

// The keeper on his line in the guard state with his default command.
void ResetKeeper(CTeamManager& tm, CPlayer& k) {
    tm.Status().ballOwner = nullptr;
    if (k.GetBall() && k.GetBall()->GetCapture() == &k)
        k.GetBall()->ReleaseCapture();
    const int own = k.AttackDirection() ? -1 : 1;
    const M3DXVector3 at(own * (kGoalLine - 2500), 0, 0);
    k.SetPosition(&at);
    k.m_vPrevPos = at;
    k.SetRotation(CVectorHelper::DegreeFromDir(own > 0 ? 12 : 4));
    k.m_nSpeed = 0;
    k.m_fSpeed = 0;
    k.m_vVelocity = M3DXVector3(0, 0, 0);
    k.SetBehavior(150, 0);
    k.SetState(PS_GK_GUARD_MOVE, nullptr);
    k.SetCommand(PC_GK_WAIT, nullptr);
}

bool KeeperScene(MatchSim::CRun& run, const std::function<void()>& tick, int limit, std::string& out,
                 std::string& pairs) {
    CTeamManager& tm = *run.AI().GetTeamManager();
    CFootBall& ball = *run.AI().GetBall();
    CTeam& home = tm.GetTeam(0);
    CPlayer& k = tm.GetTeam(1).m_players[0];
    CPlayer& shooter = home.m_players[kShooter];
    ClearTheWay(tm, k);
    int held = 0, parried = 0, goals = 0, matched = 0, ended = 0;
    const int all = static_cast<int>(sizeof(kShots) / sizeof(kShots[0]));
    for (int n = 0; n < all; ++n) {
        const ShotCase& c = kShots[n];
        run.SeedCase(n);
        tm.SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
        ball.ResetStatus();
        ResetKeeper(tm, k);
        const M3DXVector3 spot(home.ConvertPos(c.x), 0, c.z);
        const M3DXVector3 place(spot.x - home.ConvertPos(600), 0, spot.z);
        shooter.SetPosition(&place);
        shooter.m_vPrevPos = place;
        shooter.SetState(PS_WAIT, nullptr);
        // A few ticks for the keeper to settle on his line against the ball at the spot.
        // The shooter owns it meanwhile (a loose ball at his feet he would play), and lets it go as he shoots.
        ball.PutDownFootball(spot.x, spot.z);
        shooter.TakeBall(true);
        for (int i = 0; i < 20; ++i)
            tick();
        shooter.LoseBall();
        tm.Status().ballOwner = nullptr;
        tm.Status().lastBallLoser = &shooter;
        ball.m_pKicker = &shooter;
        ball.SetBallOutTo(FBS_SHOOT, home.ConvertPos(kGoalLine), c.aimZ, c.power, c.elevation, 0, 0, -1, -1);
        // He steps back off the ball's line, out of its way.
        const M3DXVector3 back(place.x - home.ConvertPos(3000), 0, place.z);
        shooter.SetPosition(&back);
        shooter.m_vPrevPos = back;
        const int scoreBefore = home.m_score;
        int save = -1, type = -1, after = -1, ticks = 0;
        const char* result = nullptr;
        const auto* state = static_cast<const CPlayerState_GK_Save*>(k.GetPlayerState(PS_GK_SAVE));
        while (!result && ticks++ < limit) {
            tick();
            if (save < 0 && k.GetStateId() == PS_GK_SAVE) {
                save = k.GetBehavior();
                type = state->GetCatchType();
            }
            const M3DXVector3& b = ball.GetPosition();
            if (ball.GetCapture() == &k) {
                result = "held";
            } else if (home.m_score != scoreBefore ||
                       (std::abs(b.x) > kGoalLine && std::abs(b.z) < kPost && b.y < kBar && after < 0)) {
                result = "goal";
            } else if (save >= 0 && state->BallTouched() && after < 0) {
                after = 0;
            } else if (after >= 0 && (++after >= kAfterTouch || std::abs(b.x) > kGoalLine)) {
                result = type == KeeperRules::kFumble ? "fumbled" : "parried";
            } else if (after < 0 && std::abs(b.x) > kGoalLine) {
                result = "wide";
            } else if (after < 0 && !ball.IsBallMoving()) {
                result = "stopped";
            }
        }
        ended += result ? 1 : 0;
        held += result && result[0] == 'h' ? 1 : 0;
        parried += result && (result[0] == 'p' || result[0] == 'f') ? 1 : 0;
        goals += result && result[0] == 'g' ? 1 : 0;
        matched += result && std::string(result) == c.result ? 1 : 0;
        char line[128];
        snprintf(line, sizeof(line), "case=%d save=%d catch=%d result=%s\n", n, save, type, result ? result : "none");
        out += line;
    }
    ResetKeeper(tm, k);
    char text[96];
    snprintf(text, sizeof(text), " shots=%d held=%d parried=%d goals=%d matched=%d", all, held, parried, goals, matched);
    pairs = text;
    return ended == all && matched == all;
}

// A way to play the ball on: the team-mate placed ahead of the keeper (in the home attacking frame,
// none when x is 0), and whether a human holds the keeper (who then plays it on after his wait).
struct DistributeCase {
    int mateX, mateZ;
    bool human;
};
// With the build's AI data the keeper throws to a team-mate within 9 m (a short throw, as that is nearer
// than the long throw's least distance) and kicks toward one 18-40 m off.
constexpr DistributeCase kKinds[] = {
    {-86000, 6000, false},   // one just outside the box, 9 m off: a short throw
    {-70000, 20000, false},  // one 17 m off, in neither band: a kick
    {-40000, 0, false},      // one 27 m off, in the kick's band: a kick
    {20000, -10000, false},  // one far up the pitch: a kick
    {0, 0, true},            // a human keeper who waits: a kick after his wait
};
constexpr int kMate = 6;

bool DistributeScene(MatchSim::CRun& run, const std::function<void()>& tick, int limit, std::string& out,
                     std::string& pairs) {
    CTeamManager& tm = *run.AI().GetTeamManager();
    CFootBall& ball = *run.AI().GetBall();
    CTeam& home = tm.GetTeam(0);
    CPlayer& k = home.m_players[0];
    int released = 0;
    CInput input;
    const int all = static_cast<int>(sizeof(kKinds) / sizeof(kKinds[0]));
    for (int n = 0; n < all; ++n) {
        const DistributeCase& c = kKinds[n];
        tm.SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
        ball.ResetStatus();
        for (int side = 0; side < 2; ++side)
            for (int s = 1; s < CTeam::kPlayers; ++s) {
                CTeam& team = tm.GetTeam(side);
                CPlayer& p = team.m_players[s];
                // Everyone out of the keeper's sight: behind him or far across.
                const M3DXVector3 at(home.ConvertPos(side == 0 ? -131000 : 60000), 0, -80000 + 15000 * (s % 11));
                p.SetPosition(&at);
                p.m_vPrevPos = at;
                p.SetState(PS_WAIT, nullptr);
            }
        if (c.mateX != 0) {
            CPlayer& mate = home.m_players[kMate];
            const M3DXVector3 at(home.ConvertPos(c.mateX), 0, c.mateZ);
            mate.SetPosition(&at);
            mate.m_vPrevPos = at;
        }
        ResetKeeper(tm, k);
        const M3DXVector3 band(home.ConvertPos(-108000), 0, 0);
        k.SetPosition(&band);
        k.m_vPrevPos = band;
        k.SetRotation(CVectorHelper::DegreeFromDir(home.ConvertDir(4)));
        k.SetInputRaw(c.human ? &input : nullptr);
        ball.PutDownFootball(band.x, band.z);
        tm.Status().ballOwner = &k;
        ball.SetCapture(&k);
        k.SetState(PS_GK_RUN_WITH_BALL, nullptr);
        int ticks = 0, kind = -1;
        bool out_ = false;
        while (ticks++ < limit) {
            tick();
            if (k.GetStateId() == PS_GK_KICK_OUT)
                kind = static_cast<const CPlayerState_GK_KickOut*>(k.GetPlayerState(PS_GK_KICK_OUT))->GetKind();
            if (ball.GetCapture() != &k && tm.Status().ballOwner != &k) {
                out_ = true;
                break;
            }
        }
        k.SetInputRaw(nullptr);
        released += out_ && ticks <= 200 ? 1 : 0;
        M3DXVector3 target;
        int frame = 0;
        ball.GetBallTargetPosition(&target, &frame);
        const CPlayer* r = tm.Status().expectedReceiver[0];
        const int dist = CVectorHelper::Distance(target.x - band.x, target.z - band.z);
        char line[128];
        snprintf(line, sizeof(line), "kind=%d receiver=%s dist=%d ticks=%d\n", kind,
                 r ? (std::to_string(r->GetTeamID()) + ":" + std::to_string(r->GetSlot())).c_str() : "-", dist, ticks);
        out += line;
        tm.Status().expectedReceiver[0] = nullptr;
    }
    ResetKeeper(tm, k);
    char text[64];
    snprintf(text, sizeof(text), " kinds=%d released=%d", all, released);
    pairs = text;
    return released == all;
}

} // namespace

bool KeeperScenes::IsKeeperScene(const std::string& scene) { return scene == "keeper" || scene == "distribute"; }

bool KeeperScenes::Play(const std::string& scene, MatchSim::CRun& run, const std::function<void()>& tick, int limit,
                        std::string& out, std::string& pairs) {
    return scene == "keeper" ? KeeperScene(run, tick, limit, out, pairs) : DistributeScene(run, tick, limit, out, pairs);
}
