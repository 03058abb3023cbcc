// behaviour-trace's officials scenes: open play with the ball on a fixed round of the pitch, watched
// for the chief running to a point in a penalty area and the assistants leaving their offside lines; and the
// decision pool's time for each kind of stoppage.
#include "tools/behaviourtrace/OfficialScenes.h"

#include "match/Ball.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/officials/Coach.h"
#include "match/officials/RefereePools.h"
#include "match/placements/ScenePlacements.h"
#include "tools/matchsim/MatchSim.h"

#include "engine/math/VectorHelper.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The ball's round: corners of the chief's diagonal, the wings and both goal mouths.
constexpr int kRound[][2] = {{0, 0},       {60000, -30000}, {100000, 20000}, {110000, -60000}, {30000, 70000},
                             {-40000, 0},  {-100000, -20000}, {-115000, 55000}, {-60000, -70000}, {0, 40000}};
constexpr int kRoundPoints = sizeof(kRound) / sizeof(kRound[0]);
// Units the ball travels a tick (about 25 km/h).
constexpr int kBallStep = 300;
// Ticks an assistant may take to react to his line (a turn, a run that ends and starts again).
constexpr int kReaction = 10;

bool InArea(const M3DXVector3& p) { return ChiefZone::InPenaltyArea(p); }

bool Officials(MatchSim::CRun& run, const std::function<void()>& tick, int limit, std::string& out,
               std::string& pairs) {
    CTeamManager& tm = *run.AI().GetTeamManager();
    CFootBall& ball = *run.AI().GetBall();
    // The kick-off puts the officials on their places; play then starts at once.
    tm.SetMatchState(MS_KICKOFF, &tm.GetTeam(0), 0, 0);
    tm.SetMatchState(MS_PLAY, nullptr, -1, -1);
    int last[CReferee::kCount] = {-1, -1, -1, -1};
    int target = 1;
    M3DXVector3 at{0, 0, 0};
    int entries = 0, offLine = 0, zMoves = 0, stopped = 0;
    int behind[3] = {0, 0, 0};
    // The chief's run point: he runs straight to it, across an area's corner when that is his way.
    bool inArea = InArea(tm.GetReferee(REFEREE_MAIN).m_vDest);
    const int lineZ[3] = {0, tm.GetReferee(REFEREE_ASSISTANT_1).m_vPos.z, tm.GetReferee(REFEREE_ASSISTANT_2).m_vPos.z};
    for (int t = 1; t <= limit; ++t) {
        // The ball moves on toward the next point of its round; the side whose goal it heads for defends.
        const int dx = kRound[target][0] - at.x, dz = kRound[target][1] - at.z;
        const int d = CVectorHelper::Distance(dx, dz);
        if (d <= kBallStep) {
            at = M3DXVector3{kRound[target][0], 0, kRound[target][1]};
            target = (target + 1) % kRoundPoints;
        } else {
            at = M3DXVector3{at.x + static_cast<int>(static_cast<int64_t>(dx) * kBallStep / d), 0,
                             at.z + static_cast<int>(static_cast<int64_t>(dz) * kBallStep / d)};
        }
        ball.PutDownFootball(at.x, at.z);
        const bool homeAttacks = (dx > 0) == (tm.GetTeam(0).GetAttackDirection() != 0);
        tm.GetTeam(0).m_possessionState = homeAttacks ? 1 : -1;
        tm.GetTeam(1).m_possessionState = homeAttacks ? -1 : 1;
        tick();
        if (tm.GetMatchState() != MS_PLAY) {
            ++stopped;
            tm.SetMatchState(MS_PLAY, nullptr, -1, -1);
        }
        for (int r = 0; r < CReferee::kCount; ++r) {
            const CReferee& ref = tm.GetReferee(r);
            if (ref.GetBehavior() != last[r]) {
                last[r] = ref.GetBehavior();
                char line[96];
                snprintf(line, sizeof(line), "t=%d ref=%d x=%d z=%d beh=%d\n", t, r, ref.m_vPos.x, ref.m_vPos.z,
                         ref.GetBehavior());
                out += line;
            }
        }
        const bool now = InArea(tm.GetReferee(REFEREE_MAIN).m_vDest);
        entries += now && !inArea ? 1 : 0;
        inArea = now;
        // An assistant away from his line's x must be on his way to it, and never leaves his touch line.
        auto* pool = static_cast<CRefereePoolNormal*>(tm.GetRefereePool(RP_NORMAL));
        for (int a = REFEREE_ASSISTANT_1; a <= REFEREE_ASSISTANT_2; ++a) {
            const CReferee& ref = tm.GetReferee(a);
            const int lineX = (a == REFEREE_ASSISTANT_1 ? pool->GetLineTopRefereeDestPos() : pool->GetLineBottomRefereeDestPos()).x;
            const int gap = lineX - ref.m_vPos.x;
            const bool following = (gap > 0 && ref.m_vVelocity.x > 0) || (gap < 0 && ref.m_vVelocity.x < 0);
            if (std::abs(gap) > CRefereePoolNormal::kStillRadius && !following && ref.GetState() != RA_TURNON)
                offLine += ++behind[a] == kReaction ? 1 : 0;
            else
                behind[a] = 0;
            zMoves += ref.m_vPos.z != lineZ[a] ? 1 : 0;
        }
    }
    char text[128];
    snprintf(text, sizeof(text), " area_points=%d off_line=%d off_touchline=%d stoppages=%d", entries, offLine,
             zMoves, stopped);
    pairs = text;
    return entries == 0 && offLine == 0 && zMoves == 0;
}

// The decisions and their signalling time (ms); 0: at most a second, sooner when the chief's pointing
// ends.
struct DecisionCase {
    int next;
    int a, b;
    int timeMs;
};
constexpr DecisionCase kDecisions[] = {
    {MS_GOAL, 0, 0, 2000},         {MS_THROWIN, 40000, 86016, 2500}, {MS_GOALKICK, 120000, 20000, 500},
    {MS_CORNER, 135168, 86016, 500}, {MS_FREEKICK, 50000, 10000, 4500}, {MS_FOULFREEKICK, 40000, -20000, 4000},
    {MS_PENALTY, 120000, 5000, 0}, {MS_CARD, 30000, 10000, 0},        {MS_INJURY, -20000, 30000, 0},
};

bool Decisions(MatchSim::CRun& run, const std::function<void()>& tick, int limit, std::string& out,
               std::string& pairs) {
    CTeamManager& tm = *run.AI().GetTeamManager();
    // Each decision's own restart follows it: no stoppage cut-scene in between.
    ScenePlacements::SetCutScenes(tm, false);
    int good = 0;
    for (const DecisionCase& c : kDecisions) {
        tm.SetMatchState(MS_KICKOFF, &tm.GetTeam(0), 0, 0);
        tm.SetMatchState(MS_PLAY, nullptr, -1, -1);
        PendingDecision& d = tm.Decision();
        d.state = c.next;
        d.team = &tm.GetTeam(0);
        d.a = c.a;
        d.b = c.b;
        tm.SetMatchState(MS_DECISION, &tm.GetTeam(0), 0, 0);
        int ticks = 0;
        while (tm.GetMatchState() == MS_DECISION && ticks < limit) {
            tick();
            ++ticks;
        }
        const int next = tm.GetMatchState();
        char line[48];
        snprintf(line, sizeof(line), "next=%d ticks=%d\n", next, ticks);
        out += line;
        const bool timed = c.timeMs > 0 ? ticks == c.timeMs / 33 + 1 : ticks <= 1000 / 33 + 1;
        good += next == c.next && timed ? 1 : 0;
    }
    pairs = " decisions=" + std::to_string(good);
    return good == static_cast<int>(sizeof(kDecisions) / sizeof(kDecisions[0]));
}

// The coaches in play: both seated at first; the away coach is told to argue, stands after it, is told to
// sit and walks back to his bench (the home coach, the one a computer match's decisions stand up, is left
// to them); both make idle choices in between. Each change of a coach's command, state or clip is
// printed.
bool Coaches(MatchSim::CRun& run, const std::function<void()>& tick, int limit, std::string& out, std::string& pairs) {
    CTeamManager& tm = *run.AI().GetTeamManager();
    tm.SetMatchState(MS_KICKOFF, &tm.GetTeam(0), 0, 0);
    tm.SetMatchState(MS_PLAY, nullptr, -1, -1);
    CCoach* coach[2] = {tm.GetTeam(0).GetCoach(), tm.GetTeam(1).GetCoach()};
    int last[2][3] = {{-1, -1, -1}, {-1, -1, -1}};
    int commands = 0;
    bool seatedAtStart = true, argued = false, stoodAfter = false, walkedBack = false, satAgain = false;
    const int argueAt = 30;
    int sitAt = -1;
    for (int t = 1; t <= limit; ++t) {
        if (t == argueAt)
            coach[1]->SetCommand(2);
        if (stoodAfter && sitAt < 0) {
            sitAt = t;
            coach[1]->SetCommand(14);
        }
        tick();
        for (int c = 0; c < 2; ++c) {
            const int now[3] = {coach[c]->GetCurCommand(), coach[c]->GetCurState(), coach[c]->GetAction()};
            if (now[0] != last[c][0] || now[1] != last[c][1] || now[2] != last[c][2]) {
                commands += now[0] != last[c][0] && last[c][0] >= 0 ? 1 : 0;
                last[c][0] = now[0], last[c][1] = now[1], last[c][2] = now[2];
                char line[64];
                snprintf(line, sizeof(line), "t=%d coach=%d:%d:%d:%d\n", t, c, now[0], now[1], now[2]);
                out += line;
            }
        }
        if (t == 1)
            seatedAtStart = coach[0]->GetCurState() == 8 && coach[1]->GetCurState() == 8;
        if (t >= argueAt && coach[1]->GetCurState() == 1)
            argued = true;
        if (argued && sitAt < 0 && coach[1]->GetCurState() == 9 && coach[1]->GetAction() == CA_STAND_IDLE)
            stoodAfter = true;
        if (sitAt > 0 && coach[1]->GetAction() == CA_WALKBACKWARD)
            walkedBack = true;
        if (walkedBack && coach[1]->GetCurState() == 8 &&
            (coach[1]->GetAction() == CA_SIT_1 || coach[1]->GetAction() == CA_SIT_2)) {
            satAgain = true;
            break;
        }
    }
    char text[128];
    snprintf(text, sizeof(text), " commands=%d seated=%d argued=%d stood=%d walked_back=%d sat=%d", commands,
             seatedAtStart ? 1 : 0, argued ? 1 : 0, stoodAfter ? 1 : 0, walkedBack ? 1 : 0, satAgain ? 1 : 0);
    pairs = text;
    return seatedAtStart && argued && stoodAfter && walkedBack && satAgain;
}

} // namespace

bool OfficialScenes::IsOfficialScene(const std::string& scene) {
    return scene == "officials" || scene == "decision" || scene == "coach";
}

bool OfficialScenes::Play(const std::string& scene, MatchSim::CRun& run, const std::function<void()>& tick, int limit,
                          std::string& out, std::string& pairs) {
    if (scene == "officials")
        return Officials(run, tick, limit, out, pairs);
    if (scene == "coach")
        return Coaches(run, tick, limit, out, pairs);
    return Decisions(run, tick, limit, out, pairs);
}
