// The sound of a headless run: a sound manager without an engine behind the match's sound interface,
// and the `snd` lines of the requests that pass its filters.
#include "tools/matchsim/SimSound.h"

#include "audio/SoundCues.h"
#include "audio/SoundManager.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/TeamManager.h"

#include <cstdio>

namespace MatchSim {

// Runs the match's sound requests through a real sound manager and keeps a text line for those it
// lets through. A play call goes to Request, which watches whether the manager calls OnRequest in
// the meantime; the manager asks this object, as its host, about the match. BeginTick has to come
// before a tick's requests, because it sets the number their lines carry, and TakeLines then hands
// the lines over.
CSimSound::CSimSound(CAIManager& ai, int kind, bool log)
    : m_ai(ai), m_kind(kind), m_log(log), m_pManager(std::make_unique<CSoundManager>()) {
    m_pManager->SetHost(this);
    CSoundManager::SetRequestTrace(&CSimSound::OnRequest, this);
}

// The trace holds a bare pointer to this object, so it must be cleared before the object goes.
CSimSound::~CSimSound() { CSoundManager::SetRequestTrace(nullptr, nullptr); }

// Trace calls outside Request, such as those during the manager's Update, are ignored because
// m_capturing is false then.
void CSimSound::OnRequest(void* context, bool, int) {
    auto* self = static_cast<CSimSound*>(context);
    if (self->m_capturing)
        self->m_passed = true;
}

bool CSimSound::GetMatch(SSoundMatch& out) {
    CTeamManager* tm = m_ai.GetTeamManager();
    if (!tm)
        return false;
    const TeamShareStatus& s = tm->Status();
    out.matchState = s.matchState;
    out.period = s.period;
    out.clock = static_cast<int>(s.clock);
    out.homeTeamId = tm->GetTeam(0).m_teamId + 1;
    out.ballX = m_ai.GetBall() ? m_ai.GetBall()->GetX() : 0;
    out.trainingState = m_ai.Actors().TrainingState();
    out.entranceStep = tm->GetEntranceStep();
    return true;
}

void CSimSound::BeginTick(int tick) {
    m_tick = tick;
    m_pManager->Update(0);
}

// The swap leaves m_lines empty, so no line is handed out twice.
std::string CSimSound::TakeLines() {
    std::string out;
    out.swap(m_lines);
    return out;
}

template <typename F>
void CSimSound::Request(const char* kind, const int* ids, int count, F play) {
    m_capturing = true;
    m_passed = false;
    play();
    m_capturing = false;
    // One passing id is enough, and the line then lists all the ids asked for: clips 12 and 40 at
    // tick 7 give "snd t=7 concat 12 40".
    if (!m_passed || !m_log)
        return;
    char item[48];
    std::snprintf(item, sizeof item, "snd t=%d %s", m_tick, kind);
    m_lines += item;
    for (int i = 0; i < count; ++i) {
        std::snprintf(item, sizeof item, " %d", ids[i]);
        m_lines += item;
    }
    m_lines += '\n';
}

void CSimSound::PlaySFX(int id) {
    Request("sfx", &id, 1, [&] { m_pManager->PlaySFX(id, 0, 0); });
}

void CSimSound::PlayStream(int id) {
    Request("stream", &id, 1, [&] { m_pManager->PlayStream(id); });
}

void CSimSound::PlayConcat(const int* clips, int count) {
    if (!clips || count <= 0)
        return;
    Request("concat", clips, count, [&] { m_pManager->PlayConcat(clips, count, false); });
}

int CSimSound::FindNameClip(const char* surname) const {
    int rows = 0;
    const int row = surname ? CSoundManager::FindSoundIndex(surname, rows) : -1;
    // A null surname, a failed search or a row beyond the table all end as -1.
    return row >= 0 && row < kNameRows ? kcNameIndexList[row] : -1;
}

int CSimSound::FindMinuteClip(int m) const { return CSoundManager::FindMinuteSound(m); }

void CSimSound::SetBusyNoiseFlag(bool on) { m_pManager->SetBusyNoiseFlag(on); }

// Does not go through Request, so the line is written whatever the manager does with the noise.
void CSimSound::PushNoise(int id) {
    m_pManager->pushNoise(id);
    if (!m_log)
        return;
    char line[48];
    std::snprintf(line, sizeof line, "snd t=%d noise %d\n", m_tick, id);
    m_lines += line;
}

void CSimSound::ResumeBankBGM() { m_pManager->ResumeBankBGM(); }

void CSimSound::StopStream(int) { m_pManager->StopStream(); }

} // namespace MatchSim
