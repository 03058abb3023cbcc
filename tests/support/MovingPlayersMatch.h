// A headless match in open play with all 22 footballers on the pitch and moving, so that the layering,
// clip clock, movement and fatigue all run. Shared by the footballer allocation test and benchmark.
#pragma once

#include "match/Player.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"
#include "tools/matchsim/MatchSim.h"

#include <cstdint>

// A kind-0 match in open play. Each footballer is bound to the one ability table (every stat
// abilityValue) and a match-stat record of his own, available, alternately running to a point across
// the pitch (then waiting there) and waiting, with speeds, velocities and behaviours spread over the
// slots. Not copyable: the footballers hold pointers into it.
struct CMovingPlayersMatch {
    explicit CMovingPlayersMatch(uint8_t abilityValue) : run(InPlay()) {
        teams = run.AI().GetTeamManager();
        for (uint8_t& a : ability)
            a = abilityValue;
        for (int t = 0; t < 2; ++t)
            for (int s = 0; s < CTeam::kPlayers; ++s) {
                CPlayer& p = teams->GetTeam(t).m_players[s];
                p.BindRecords(nullptr, ability, &stats[t][s]);
                p.SetAvailable(1);
                p.SetState(PS_WAIT, nullptr);
                p.SetSpeed(300 + 60 * s);
                p.SetVelocity(M3DXVector3(1, 0, s - 5));
                p.SetBehavior(s % 3 ? 2 : 100, 1);
                if (s % 2) {
                    _Cmd_Param_RunTo to{};
                    to.iRunKind = s % 4 == 1 ? 0 : 1;
                    to.iSpeed = s % 4 == 1 ? 0 : 400 + 40 * s;
                    to.bFaceRun = 1;
                    to.vDest = M3DXVector3(t == 0 ? 40000 + 4000 * s : -40000 - 4000 * s, 0, 6000 * (s - 5));
                    Orders::SetCommand<PC_RUN_TO>(p, to);
                }
            }
    }

    MatchSim::CRun run;
    CTeamManager* teams = nullptr;
    uint8_t ability[CPlayer::kStatCount];
    PlayerMatchStat stats[2][CTeam::kPlayers];

private:
    static MatchSim::Options InPlay() {
        MatchSim::Options o;
        o.kind = 0;
        o.inPlay = true;
        return o;
    }
};
