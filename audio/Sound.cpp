// CSound: cue loading, playing, stopping and gains over the audio engine interface.
// Owned by the sound manager.
#include "audio/Sound.h"

#include "audio/SoundEngine.h"
#include "core/PlatformServices.h"

#include <cstdio>

namespace {
constexpr uint32_t kAllGroups = 0xFFFFFFFFu;
constexpr int kEmitterWalk = 10; // emitters looked at per cue by stop, resume and crowd checks
constexpr float kCrowdTail = 0.5f;
// How long a replaced crowd loop goes on fading past the end of its pass: a loop plays on into its next
// pass, under the new one until that has reached the mixer, however late a loaded machine starts it.
constexpr float kCrowdOverlap = 0.5f;
} // namespace

CSound::CSound(ISoundEngine* engine) : m_engine(engine) {
    m_archiveOpen = m_engine->SetArchive(kSoundPackPath);
    appDebugPrintf("SetArchive=%d,Path=%s\n", m_archiveOpen ? 1 : 0, kSoundPackPath);
}

bool CSound::PackMissing() const { return !m_archiveOpen && !dynamic_cast<CSilentSoundEngine*>(m_engine); }

CSound::~CSound() {
    if (!m_data)
        return;
    for (int i = 0; i < m_count; ++i)
        if (m_data[i] >= 0)
            m_engine->ReleaseDataSource(m_data[i]);
}

void CSound::SndInit() {
    m_count = kSoundCueCount;
    m_flags = std::make_unique<int[]>(m_count);
    m_data = std::make_unique<int64_t[]>(m_count);
    for (int i = 0; i < m_count; ++i) {
        m_flags[i] = kOggDecoder << 12;
        m_data[i] = -1;
    }
}

int CSound::GetDecoderType(int id) const {
    if (id < 0 || id >= m_count)
        return -1;
    return (m_flags[id] >> 12) & 0xFF;
}

void CSound::SetDecoderType(int id, int type) {
    if (id < 0 || id >= m_count)
        return;
    m_flags[id] = (m_flags[id] & ~(0xFF << 12)) | ((type & 0xFF) << 12);
}

void CSound::LoadSound(int id) {
    if (id < 0 || id >= m_count || m_data[id] >= 0)
        return;
    if (GetDecoderType(id) != kOggDecoder || kcSFXFiles[id][0] == '\0')
        return;
    char fileName[kSoundCueNameBytes + 8];
    std::snprintf(fileName, sizeof fileName, "%.*s.ogg", kSoundCueNameBytes, kcSFXFiles[id]);
    m_data[id] = m_engine->LoadDataSource(fileName, kOggDecoder);
    if (m_data[id] >= 0 && m_engine->IsValid(m_data[id]))
        return;
    // The silent engine misses nothing: every cue is silent, and it said so.
    if (dynamic_cast<CSilentSoundEngine*>(m_engine))
        return;
    // One line for the whole pack, not one per cue, naming why nothing of it plays.
    static bool s_said = false;
    if (s_said)
        return;
    s_said = true;
    if (!m_archiveOpen)
        appDebugPrintf("sound: no sound pack at %s; the game stays silent\n", kSoundPackPath);
    else
        appDebugPrintf("sound: \"%s\" is missing from the sound pack or damaged; it stays silent\n", fileName);
}

int64_t CSound::ReadyData(int id) {
    if (id < 0 || id >= m_count || m_data[id] < 0 || !m_engine->IsReady(m_data[id]))
        return -1;
    return m_data[id];
}

void CSound::SndPlay(int id, int group, int loop, int) {
    if (id < 0 || id >= m_count)
        return;
    if (m_data[id] < 0)
        LoadSound(id);
    if (m_data[id] < 0 || !m_engine->IsReady(m_data[id]))
        return;
    const int64_t emitter = m_engine->CreateEmitter(m_data[id]);
    if (emitter < 0)
        return;
    m_engine->SetAutoKillAfterDone(emitter, true);
    m_engine->Set3DEmitterParameterf(emitter, 2, 1000000.0f);
    m_engine->SetGroup(emitter, group);
    if (m_engine->IsAlive(emitter))
        m_engine->Play(emitter, loop != 0, 0.0f);
    m_engine->ReleaseEmitter(emitter);
}

bool CSound::IsPlaying(int id) {
    if (id < 0 || id >= m_count || m_data[id] < 0)
        return false;
    int64_t emitters[kEmitterWalk * 4];
    const int n = m_engine->GetEmitterHandles(m_data[id], emitters, static_cast<int>(std::size(emitters)));
    for (int i = 0; i < n; ++i)
        if (m_engine->IsPlaying(emitters[i]))
            return true;
    return false;
}

bool CSound::IsChangeCrowd(int id) {
    if (id < 0 || id >= m_count || m_data[id] < 0)
        return false;
    // A loop in its last half second fades out under the next one, over what is left of it and a
    // moment more: stopped there, the crowd would fall silent until the next loop's first block reached
    // the mixer.
    int64_t emitters[kEmitterWalk];
    const int n = m_engine->GetEmitterHandles(m_data[id], emitters, kEmitterWalk);
    const float duration = m_engine->GetDuration(m_data[id]);
    for (int i = 0; i < n; ++i)
        if (m_engine->IsPlaying(emitters[i]) && duration - m_engine->GetPlayCursor(emitters[i]) >= kCrowdTail)
            return false;
    for (int i = 0; i < n; ++i)
        if (m_engine->IsPlaying(emitters[i])) {
            const float left = duration - m_engine->GetPlayCursor(emitters[i]);
            m_engine->Stop(emitters[i], (left > 0.0f ? left : 0.0f) + kCrowdOverlap);
        }
    return true;
}

void CSound::StopEmitters(int64_t data, int most, float fade) {
    int64_t emitters[kEmitterWalk];
    const int n = m_engine->GetEmitterHandles(data, emitters, most);
    for (int i = 0; i < n; ++i)
        if (m_engine->IsAlive(emitters[i]))
            m_engine->Stop(emitters[i], fade);
}

void CSound::SndStopEffect(int id, bool, float fade) {
    const int64_t data = ReadyData(id);
    if (data >= 0)
        StopEmitters(data, kEmitterWalk, fade);
}

void CSound::SndStopExcept(int keep) {
    if (keep < 0 || keep >= m_count)
        m_engine->StopAllEmitters(kAllGroups, 0.0f);
    for (int i = 0; i < m_count; ++i)
        if (i != keep && ReadyData(i) >= 0)
            StopEmitters(m_data[i], kEmitterWalk);
}

void CSound::SndStopAll() { m_engine->StopAllEmitters(kAllGroups, 0.0f); }

void CSound::SndStop(int group, float fade) {
    const int g = group & 0xFF;
    m_engine->StopAllEmitters(g < 32 ? (1u << g) : 0u, fade);
}

void CSound::SetMusicVolume(int volume, int) { m_engine->SetGroupGain(1u << kSoundGroupMusic, volume / 100.0f, 0.0f); }
void CSound::SetSfxVolume(int volume) { m_engine->SetGroupGain(1u << kSoundGroupEffects, volume / 100.0f, 0.0f); }
void CSound::SetVoiceVolume(int volume) { m_engine->SetGroupGain(1u << kSoundGroupVoice, volume / 100.0f, 0.0f); }
void CSound::SetVolume(int volume) { m_engine->SetMasterGain(volume / 100.0f, 0.0f); }

void CSound::Pause() {
    if (m_bPaused)
        return;
    m_bPaused = true;
    m_engine->PauseAllEmitters(kAllGroups, 0.0f);
}

void CSound::Resume() {
    m_bPaused = false;
    int64_t emitters[kEmitterWalk];
    for (int i = 0; i < m_count; ++i) {
        if (ReadyData(i) < 0)
            continue;
        const int n = m_engine->GetEmitterHandles(m_data[i], emitters, kEmitterWalk);
        for (int e = 0; e < n; ++e)
            if (m_engine->IsAlive(emitters[e]))
                m_engine->Resume(emitters[e], 0.0f);
    }
}
