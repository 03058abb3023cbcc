// The headless match runner's set-up, tick loop and status line.
// Used by matchsim, the match tests and the match benchmarks.
#include "tools/matchsim/MatchSim.h"

#include "match/Device.h"
#include "match/TeamManager.h"

#include "core/MemoryStream.h"
#include "core/ResourceManager.h"
#include "engine/model/M3DXAnimation.h"
#include "engine/model/M3DXFile.h"
#include "present/ActionNames.h"
#include "tuning/VarsManager.h"

#include <cstdio>
#include <cstdlib>

namespace MatchSim {

void CSimScene::LoadClips(const char* const* names, int count) {
    for (int i = 0; i < count; ++i) {
        const int action = atoi(names[i]);
        if (!Known(action))
            continue;
        char path[96];
        snprintf(path, sizeof(path), "act\\%s", names[i]);
        CMemoryStream stream(path);
        if (stream.GetLength() <= 0)
            continue;
        CM3DXAnimationSet** sets = nullptr;
        int n = 0;
        M3DXLoadAnimationSetFromStream(&stream, path, sets, &n);
        if (n > 0 && sets[0]) {
            // A clip of F frames is stored as 2F - 1 keys 1024 apart.
            m_period[action] = sets[0]->GetPeriod();
            m_frames[action] = m_period[action] / 2048 + 1;
        }
        for (int k = 0; k < n; ++k)
            delete sets[k];
        delete[] sets;
    }
}

static std::unique_ptr<PlayerKeyFrameTable> ReadKeyFrames() {
    auto table = std::make_unique<PlayerKeyFrameTable>();
    if (CResourceManager::GetCurrent())
        LoadKeyFrameInfo(*table);
    return table;
}

CRun::CRun(const Options& options)
    : m_options(options), m_keyFrames(ReadKeyFrames()), m_core(options.tickMs), m_ai(m_keyFrames.get()) {
    srand(options.seed);
    if (CResourceManager::GetCurrent())
        m_scene.LoadClips(szActName, kActNameCount);
    if (!VarsManager::m_pVarMngr)
        m_vars = std::make_unique<VarsManager>();
    MatchServices services;
    services.core = &m_core;
    services.scene = &m_scene;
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
    snprintf(line, sizeof(line), "t=%d clock=- period=%d state=%d placement=%d ball=- owner=- pos=- score=%d-%d", t,
             s.period, s.matchState, s.placementState, tm->GetTeam(0).m_score, tm->GetTeam(1).m_score);
    std::string out = line;
    if (m_options.players)
        for (int team = 0; team < 2; ++team)
            for (int slot = 0; slot < CTeam::kPlayers; ++slot) {
                const CPlayer& p = tm->GetTeam(team).m_players[slot];
                snprintf(line, sizeof(line), " p%d.%d=%d,%d:%d:%d:%d:%d", team, slot, p.m_vPos.x, p.m_vPos.z,
                         p.GetCommandId(), p.GetStateId(), p.GetBehavior(), p.GetCurrentFatigue());
                out += line;
            }
    out += '\n';
    return out;
}

void CRun::Play(std::string& out) {
    for (int t = 1; t <= m_options.ticks; ++t) {
        Tick();
        if (t % m_options.every == 0)
            out += Line(t);
    }
}

} // namespace MatchSim
