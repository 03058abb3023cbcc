// behaviour-trace's restart scenes: each sets its match state and follows the placement's steps until
// the taker has played the ball and play resumes, or, after a goal, until the kick-off is staged.
#include "tools/behaviourtrace/RestartScenes.h"

#include "match/Ball.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerTakerStates.h"
#include "match/placements/Placements.h"
#include "tools/matchsim/MatchSim.h"

#include <cstdio>
#include <memory>

// The null test comes first, so FindPlayer is only asked about a real pointer; it fills team and
// slot, and home slot 8 comes out as "0:8".
std::string RestartScenes::Who(const CTeamManager& tm, const CPlayer* p) {
    int team = 0, slot = 0;
    if (!p || !tm.FindPlayer(p, team, slot))
        return "-";
    return std::to_string(team) + ":" + std::to_string(slot);
}

// Play gives any name it does not test for a throw-in, so a name added here needs its own branch
// there.
bool RestartScenes::IsRestartScene(const std::string& scene) {
    return scene == "kickoff" || scene == "goalkick" || scene == "throwin" || scene == "celebration";
}

bool RestartScenes::Play(const std::string& scene, MatchSim::CRun& run, const std::function<void()>& tick, int limit,
                         std::string& out, std::string& pairs) {
    CTeamManager& tm = *run.AI().GetTeamManager();
    // The takers meet the ball through their own contact analysis.
    for (int side = 0; side < 2; ++side)
        for (CPlayer& p : tm.GetTeam(side).m_players)
            if (p.GetControl() != CPlayer::kControlOff)
                p.SetControl(CPlayer::kControlCpu);
    CTeam& home = tm.GetTeam(0);
    CTeam& away = tm.GetTeam(1);
    // A reference, so each pass of the loops below reads the state as the last tick left it.
    const TeamShareStatus& s = tm.Status();
    int ticks = 0;
    bool ok = false;
    std::string taker = "-", receiver = "-";
    if (scene == "celebration") {
        auto& scoring = static_cast<CPlacementEmotion&>(*home.GetPool(POOL_EMOTION));
        // The away side is passed with the goal: home celebrates, and it is away's kick-off pool
        // that is watched below.
        tm.SetMatchState(MS_GOAL, &away, 0, 0);
        // Starts at -1 so that a first step of 0 is printed too.
        int step = -1;
        for (; ticks <= limit; ++ticks) {
            if (scoring.GetCelebrationStep() != step) {
                step = scoring.GetCelebrationStep();
                char line[48];
                snprintf(line, sizeof(line), "step=%d\n", step);
                out += line;
            }
            // The kick-off after the goal is staged: the kicking side's placement holds the taker.
            const auto& kickOff = static_cast<const CPlacementKickOffPool&>(*away.GetPool(POOL_KICK_OFF));
            // The match state is still MS_GOAL here, so this scene ends before play resumes. Only
            // a kicker is required; a missing assistant leaves receiver as "-" and the scene still
            // ok.
            if (s.matchState == MS_GOAL && s.placementState == 3 && kickOff.GetKicker()) {
                ok = true;
                taker = Who(tm, kickOff.GetKicker());
                receiver = Who(tm, kickOff.GetAssistant());
                break;
            }
            tick();
        }
    } else {
        if (scene == "kickoff")
            tm.SetMatchState(MS_KICKOFF, &home, 0, 0);
        else if (scene == "goalkick")
            tm.SetMatchState(MS_GOALKICK, &home, home.ConvertPos(-130000), 30000);
        else
            tm.SetMatchState(MS_THROWIN, &home, 20000, -86016);
        const CPlayer* lastTaker = nullptr;
        for (; ticks <= limit; ++ticks) {
            // Remembered before the MS_PLAY test, so the name survives if the role is cleared once
            // play resumes.
            if (tm.Roles().taker)
                lastTaker = tm.Roles().taker;
            if (s.matchState == MS_PLAY) {
                ok = lastTaker != nullptr;
                break;
            }
            tick();
        }
        taker = Who(tm, lastTaker);
        // The receiver the taker's kick or throw named.
        const CPlayer* named = s.expectedReceiver[0];
        // The thrower's own state holds the receiver he chose, so it replaces the shared
        // expectedReceiver entry; without a taker there is no state to ask.
        if (scene == "throwin" && lastTaker)
            named = static_cast<const CPlayerState_ThrowIn*>(lastTaker->GetPlayerState(PS_THROW_IN))->GetReceiver();
        receiver = Who(tm, named);
        // Resumed play with a known taker still fails when no receiver can be named.
        ok = ok && receiver != "-";
    }
    pairs = " taker=" + taker + " receiver=" + receiver;
    (void)ticks;
    return ok;
}
