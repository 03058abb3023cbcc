// behaviour-trace's long-kick scenes: the case tables, the kicker set up behind the ball, and the verdict
// on each kick; the kicker meets the ball through his own ball-contact analysis. Used by
// BehaviourTrace.cpp.
#include "tools/behaviourtrace/KickScenes.h"

#include "tools/matchsim/MatchSim.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/BallTuning.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerKickStates.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/VectorHelper.h"
#include "tuning/VarsManager.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kKickShooter = 9;
constexpr int kCrosser = 7;
// Slot 9 plays two parts: the shooter in the shoot scene and the target man in the cross scene.
constexpr int kReceiver = 9;
// "Shoot Accuracy(ontarget %)": the scene's computer shooter aims at full accuracy.
constexpr int kVarShootAccuracy = 414;
// The furthest, in z, that a shot's extended path may cross the goal line from its aim.
constexpr int kAimTolerance = 10240;
// The radius on the ground around the receiver within which a cross must come down.
constexpr int kLandTolerance = 8000;
// Points in the home side's attacking frame (x toward the goal it attacks).
struct KickShotCase {
    int behaviour, x, z, aimZ, power;
};
constexpr KickShotCase kKickShots[] = {
    {104, 100000, 0, 0, 70},         {106, 105000, 12000, -5000, 80}, {108, 95000, -15000, 4000, 100},
    {120, 110000, 20000, 6000, 60},  {122, 98000, -5000, -6000, 90},  {102, 112000, 8000, 0, 55},
    {126, 115000, -18000, 3000, 75}, {114, 108000, 25000, -4000, 85},
};

struct CrossCase {
    // The sign of z picks the wing; word goes into the order as the y of its target.
    int kind, z, word;
};
// Both kinds are tried from both wings, once with word 0 and once with another value.
constexpr CrossCase kCrosses[] = {{2, 70000, 0}, {8, -70000, 60}, {2, -72000, 80}, {8, 72000, 0}};
constexpr int kCrossX = 112000;
constexpr int kReceiverX = 118000;

// Stands a player still at a point. The previous position is set with the new one and all speeds
// are cleared, so no movement from an earlier case carries over. dir is scaled by 4096: 4 becomes
// 16384.
void Place(CPlayer& p, const M3DXVector3& at, int dir) {
    M3DXVector3 pos = at;
    p.SetPosition(&pos);
    p.m_vPrevPos = pos;
    p.SetRotation(dir * 4096);
    p.m_nSpeed = 0;
    p.m_fSpeed = 0;
    p.m_vVelocity = M3DXVector3(0, 0, 0);
}

// Every footballer but the kicker and the receiver stands well away from the play, in his own half;
// the keepers off the pitch.
void KickClearTheWay(CTeamManager* tm) {
    for (int side = 0; side < 2; ++side) {
        CTeam& team = tm->GetTeam(side);
        for (int n = 0; n < CTeam::kPlayers; ++n) {
            // These are the slots Run places itself: 9 as shooter or receiver, 7 as crosser.
            if (side == 0 && (n == kKickShooter || n == kCrosser))
                continue;
            // The slot number spreads them out: slot 10 gets x = -110000 in his team's frame and z
            // = 80000.
            Place(team.m_players[n], M3DXVector3(team.ConvertPos(-20000 - 9000 * n), 0, -80000 + 16000 * (n % 11)),
                  team.ConvertDir(4));
            team.m_players[n].SetState(PS_WAIT, nullptr);
        }
        // The keepers leave the pitch: these scenes time the kicks, the keeper scene the saves.
        team.m_players[0].SetAvailable(0);
    }
}

// The kicker just behind the ball at the spot, facing dir, owning it; his record's behaviour timing
// comes from the build's key-frame table.
CPlayer& SetUpKicker(MatchSim::CRun& run, int slot, const M3DXVector3& spot, int dir) {
    CTeamManager* tm = run.AI().GetTeamManager();
    CPlayer& p = tm->GetTeam(0).m_players[slot];
    // Taking 400 units along dir off the spot leaves him behind the ball and facing through it.
    const M3DXVector3 back = CVectorHelper::Vec3FromDirAndLen(400, dir);
    Place(p, M3DXVector3(spot.x - back.x, 0, spot.z - back.z), dir);
    run.AI().GetBall()->PutDownFootball(spot.x, spot.z);
    tm->Status().ballOwner = &p;
    p.SetCommand(PC_WAIT, nullptr);
    p.SetState(PS_WAIT, nullptr);
    return p;
}

// Fills the part of an order that shoot and long pass share. The height band is the behaviour's
// key-frame range widened by 300 at both ends, so 0 to 200 would become -300 to 500.
_BallActionHead Head(const CPlayer& p, int behaviour, int dir) {
    const _PlayerKeyFrameInfo k = p.GetKeyFrameInfoOf(behaviour);
    _BallActionHead h;
    h.iBehavior = behaviour;
    h.iDir = dir;
    h.iLowHeight = k.minHeight - 300;
    h.iHighHeight = k.maxHeight + 300;
    return h;
}

} // namespace

// Both scenes share one loop: set up the kicker, order the state, tick until the ball's kick count
// changes, then judge the flight. A kick that never comes runs out its ticks and counts as failed.
// t runs on across the cases.
bool CKickScene::Run(MatchSim::CRun& run, const std::function<void(int)>& traced, int& t, std::string& out,
                     std::string& pairs) {
    CTeamManager* tm = run.AI().GetTeamManager();
    CTeam& home = tm->GetTeam(0);
    CFootBall* ball = run.AI().GetBall();
    KickClearTheWay(tm);
    int good = 0;
    const int all = m_bCross ? static_cast<int>(sizeof(kCrosses) / sizeof(kCrosses[0]))
                             : static_cast<int>(sizeof(kKickShots) / sizeof(kKickShots[0]));
    // The table is written only once it is initialised, and the new values stay in force after Run
    // returns.
    if (!m_bCross && VarsManager::isInited()) {
        VarsManager::m_Vars[kVarShootAccuracy].value = 100;
        // The ball flies where the shooter aims: the ball's own accuracy spread (up to several metres at
        // the goal line, on top of the aim error) is not what these cases check.
        using namespace BallVar;
        for (int v : {SH_ACCURACY_AT_DMIN_CM, SH_ACCURACY_AT_DMAX_CM, SH_ACCURACY_MALUS_AT_85, SH_ACCURACY_MALUS_AT_135,
                      SH_ACCURACY_MALUS_AT_175, SH_ACCURACY_MALUS_INSTANT, SH_ACCURACY_MIN_CM, SH_ACCURACY_MAX_CM})
            VarsManager::m_Vars[v].value = 0;
    }
    for (int n = 0; n < all; ++n) {
        // Seeding by case number keeps a case's random draws independent of the cases before it.
        run.SeedCase(n);
        char line[160];
        if (!m_bCross) {
            const KickShotCase& c = kKickShots[n];
            const M3DXVector3 spot(home.ConvertPos(c.x), 0, c.z);
            const M3DXVector3 aim(home.ConvertPos(CFootBall::kGoalLineX), 0, c.aimZ);
            const int dir = CVectorHelper::DirFromCoordinate(aim.x - spot.x, aim.z - spot.z);
            CPlayer& p = SetUpKicker(run, kKickShooter, spot, dir);
            _State_Param_Shoot r{};
            r.head = Head(p, c.behaviour, dir);
            r.vTarget = aim;
            r.iPower = c.power;
            Orders::SetState<PS_SHOOT>(p, r);
            // Read before the first tick, so the first change seen in the loop is this kick.
            const int before = ball->m_iKickCount;
            int state = -1, ticks = 0;
            M3DXVector3 from(0, 0, 0), later(0, 0, 0);
            int after = -1;
            while (ticks++ < kCaseTicks) {
                run.Tick();
                traced(++t);
                // The tick of contact only records the state and start point; the second point is
                // taken exactly six ticks later.
                if (state < 0 && ball->m_iKickCount != before) {
                    state = ball->GetBallState();
                    from = ball->GetPosition();
                    after = 0;
                } else if (after >= 0 && ++after == 6) {
                    later = ball->GetPosition();
                    break;
                }
            }
            bool toward = false;
            // Equal x values would give a path that never meets the goal line, so they fail before
            // the intersection is worked out.
            if (after == 6 && (state == FBS_SHOOT || state == FBS_LOBSHOOT) && later.x != from.x) {
                const int z = CVectorHelper::CalculateIntersectYByLine(from.x, from.z, later.x, later.z, aim.x);
                // Comparing the x directions rejects a ball flying backwards, whose extended line
                // could still cross near the aim. For example, 6000 in x and 900 in z over the six
                // ticks, with 30000 to go from the start point, crosses 4500 off the starting z.
                toward = (aim.x - from.x > 0) == (later.x - from.x > 0) && z - aim.z <= kAimTolerance &&
                         aim.z - z <= kAimTolerance;
            }
            good += toward ? 1 : 0;
            snprintf(line, sizeof(line), "case=%d beh=%d power=%d aim=%d,%d ball=%d\n", n, c.behaviour, c.power, aim.x,
                     aim.z, state);
        } else {
            const CrossCase& c = kCrosses[n];
            const M3DXVector3 spot(home.ConvertPos(kCrossX), 0, c.z);
            CPlayer& mate = home.m_players[kReceiver];
            // The target lies 2000 past the middle as seen from the crosser: a cross from z =
            // 70000 aims at z = -2000.
            const M3DXVector3 target(home.ConvertPos(kReceiverX), 0, c.z > 0 ? -2000 : 2000);
            Place(mate, target, home.ConvertDir(c.z > 0 ? 0 : 8));
            mate.SetCommand(PC_WAIT, nullptr);
            mate.SetState(PS_WAIT, nullptr);
            const int dir = CVectorHelper::DirFromCoordinate(target.x - spot.x, target.z - spot.z);
            CPlayer& p = SetUpKicker(run, kCrosser, spot, dir);
            _State_Param_LongPass r{};
            r.head = Head(p, 82, dir);
            r.vTarget = M3DXVector3(target.x, c.word, target.z);
            r.pReceiver = &mate;
            r.iKind = c.kind;
            Orders::SetState<PS_LONG_PASS>(p, r);
            const int before = ball->m_iKickCount;
            bool flying = false, landed = false;
            M3DXVector3 land(0, 0, 0);
            for (int ticks = 0; ticks < kCaseTicks && !landed; ++ticks) {
                run.Tick();
                traced(++t);
                if (ball->m_iKickCount == before)
                    continue;
                const M3DXVector3& b = ball->GetPosition();
                // The ball must first rise above 1000, so its low start is not taken for a
                // landing. Heights of 300, 1200, 700 and 350 land at 350; a ball that stays low
                // never lands.
                if (b.y > 1000)
                    flying = true;
                else if (flying && b.y < 400) {
                    landed = true;
                    land = b;
                }
            }
            const int64_t d2 = CVectorHelper::GroundDist2(land, target);
            // Squares are compared in 64 bits because a miss across the pitch would overflow an
            // int. A miss of 6000 by 5000 gives 61 million against 64 million and passes. Without
            // a landing, land is still the origin, so landed is tested first.
            good += landed && d2 <= static_cast<int64_t>(kLandTolerance) * kLandTolerance ? 1 : 0;
            snprintf(line, sizeof(line), "kind=%d receiver=0:%d land=%d,%d\n", c.kind, kReceiver, land.x, land.z);
        }
        out += line;
    }
    char text[64];
    // Both formats take the same two numbers; kicked counts the shots that passed the aim test,
    // not every ball struck.
    snprintf(text, sizeof(text), m_bCross ? " crosses=%d landed=%d" : " shots=%d kicked=%d", all, good);
    pairs = text;
    return good == all;
}
