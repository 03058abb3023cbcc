// The headless match runner's set-up, tick loop and status line.
// Used by matchsim, the match tests and the match benchmarks.
#include "tools/matchsim/MatchSim.h"

#include "match/Device.h"
#include "match/TeamManager.h"

#include "tuning/VarsManager.h"

#include <cstdio>
#include <cstdlib>

namespace MatchSim {

CRun::CRun(const Options& options) : m_options(options), m_core(options.tickMs) {
    srand(options.seed);
    if (!VarsManager::m_pVarMngr)
        m_vars = std::make_unique<VarsManager>();
    MatchServices services;
    services.core = &m_core;
    m_ai.SetServices(services);
    while (m_ai.InitializeAIManagerByStep() != 0) {
    }
    m_core.SetGameMatchKind(options.kind);
    NewMatchInfo& info = m_ai.GetDevice()->GetNewMatchInfo();
    info.timeType = options.timeType;
    info.teamId[0] = static_cast<int16_t>(options.home);
    info.teamId[1] = static_cast<int16_t>(options.away);
    info.formation[0] = static_cast<int16_t>(options.formation[0]);
    info.formation[1] = static_cast<int16_t>(options.formation[1]);
    m_ai.GetDevice()->NewMatch(options.kind, false);
    if (options.inPlay)
        m_ai.GetTeamManager()->SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
}

CRun::~CRun() = default;

// Fields not built yet print as '-': the clock (not advanced yet), the ball's state, its owner and
// its position.
std::string CRun::Line(int t) const {
    const CTeamManager* tm = const_cast<CAIManager&>(m_ai).GetTeamManager();
    const TeamShareStatus& s = tm->Status();
    char line[256];
    snprintf(line, sizeof(line), "t=%d clock=- period=%d state=%d placement=%d ball=- owner=- pos=- score=%d-%d\n", t,
             s.period, s.matchState, s.placementState, tm->GetTeam(0).m_score, tm->GetTeam(1).m_score);
    return line;
}

void CRun::Play(std::string& out) {
    for (int t = 1; t <= m_options.ticks; ++t) {
        Tick();
        if (t % m_options.every == 0)
            out += Line(t);
    }
}

} // namespace MatchSim
