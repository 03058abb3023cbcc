// CQelSoundEngine: the wrapper's engine calls mapped onto qel handles, and the engine's lifetime.
// Owned by the sound manager.
#include "audio/QelSoundEngine.h"

#include "audio/qel/Engine.h"
#include "audio/qel/FileSystem.h"
#include "core/PlatformServices.h"
#include "core/RawFile.h"

#include <map>

struct CQelSoundEngine::SHandles {
    std::map<int64_t, qel::DataHandle> data;
    std::map<int64_t, qel::EmitterHandle> emitters;
};

namespace {
// The engine's lines join the game's debug log (the log file; the terminal only when verbose).
void EngineLine(int, const char* line) { appDebugPrintf("%s\n", line); }
} // namespace

CQelSoundEngine::CQelSoundEngine() : m_held(std::make_unique<SHandles>()) {
    qel::QelSetLogSink(EngineLine);
    m_engine = qel::QelEngine::GetQelEngine();
    if (m_engine)
        m_engine->Initialize();
}

CQelSoundEngine::~CQelSoundEngine() {
    m_held.reset(); // handles go before the engine they point into
    qel::QelEngine::DestroyQelEngine();
}

qel::QelEngineInternal* CQelSoundEngine::Core() { return m_engine ? m_engine->Internal() : nullptr; }

bool CQelSoundEngine::SetArchive(const char* path) {
    // The wrapper names the pack by the game's logical path; the engine opens it where it lies.
    qel::FileSystemInterface* fs = qel::FileSystemInterface::GetInstance();
    const std::string onDisk = path ? CRawFile::MapPath(path) : std::string();
    return fs && !onDisk.empty() && fs->SetArchive(onDisk.c_str(), true, true, true) == 0;
}

int64_t CQelSoundEngine::LoadDataSource(const char* fileName, int decoderType) {
    if (!Core())
        return -1;
    qel::DataHandle handle = qel::QelUtils::LoadDataSourceFromFile(fileName, decoderType, 0);
    const int64_t id = handle.GetId();
    if (id >= 0)
        m_held->data[id] = handle;
    return id;
}

bool CQelSoundEngine::IsValid(int64_t data) {
    qel::QelEngineInternal* core = Core();
    if (!core || data < 0)
        return false;
    qel::DataHandle handle = core->DataById(data);
    return core->IsValid(handle);
}

bool CQelSoundEngine::IsReady(int64_t data) {
    qel::QelEngineInternal* core = Core();
    if (!core || data < 0)
        return false;
    qel::DataHandle handle = core->DataById(data);
    return core->IsReady(handle);
}

void CQelSoundEngine::ReleaseDataSource(int64_t data) {
    qel::QelEngineInternal* core = Core();
    auto it = m_held->data.find(data);
    if (!core || it == m_held->data.end())
        return;
    core->ReleaseDatasource(it->second);
    m_held->data.erase(it);
}

float CQelSoundEngine::GetDuration(int64_t data) {
    qel::QelEngineInternal* core = Core();
    if (!core || data < 0)
        return 0.0f;
    qel::DataHandle handle = core->DataById(data);
    return core->GetDuration(handle);
}

int CQelSoundEngine::GetEmitterHandles(int64_t data, int64_t* out, int max) {
    qel::QelEngineInternal* core = Core();
    if (!core || data < 0 || max <= 0)
        return 0;
    constexpr int kMost = 64;
    qel::EmitterHandle handles[kMost];
    qel::DataHandle handle = core->DataById(data);
    const int n = core->GetEmitterHandles(handle, handles, max < kMost ? max : kMost);
    for (int i = 0; i < n; ++i)
        out[i] = handles[i].GetId();
    return n;
}

int64_t CQelSoundEngine::CreateEmitter(int64_t data) {
    qel::QelEngineInternal* core = Core();
    auto it = m_held->data.find(data);
    if (!core || it == m_held->data.end())
        return -1;
    qel::EmitterHandle emitter = core->CreateEmitter(it->second, 0, nullptr);
    const int64_t id = emitter.GetId();
    if (id >= 0)
        m_held->emitters[id] = emitter;
    return id;
}

void CQelSoundEngine::SetAutoKillAfterDone(int64_t emitter, bool kill) {
    if (qel::QelEngineInternal* core = Core()) {
        qel::EmitterHandle handle = core->EmitterById(emitter);
        core->SetAutoKillAfterDone(handle, kill);
    }
}

void CQelSoundEngine::Set3DEmitterParameterf(int64_t emitter, int parameter, float value) {
    if (qel::QelEngineInternal* core = Core()) {
        qel::EmitterHandle handle = core->EmitterById(emitter);
        core->Set3DEmitterParameterf(handle, parameter, value);
    }
}

void CQelSoundEngine::SetGroup(int64_t emitter, int group) {
    if (qel::QelEngineInternal* core = Core()) {
        qel::EmitterHandle handle = core->EmitterById(emitter);
        core->SetGroup(handle, group);
    }
}

bool CQelSoundEngine::IsAlive(int64_t emitter) {
    qel::QelEngineInternal* core = Core();
    if (!core)
        return false;
    qel::EmitterHandle handle = core->EmitterById(emitter);
    return core->IsAlive(handle);
}

bool CQelSoundEngine::IsPlaying(int64_t emitter) {
    qel::QelEngineInternal* core = Core();
    if (!core)
        return false;
    qel::EmitterHandle handle = core->EmitterById(emitter);
    return core->IsPlaying(handle);
}

void CQelSoundEngine::Play(int64_t emitter, bool loop, float fade) {
    qel::QelEngineInternal* core = Core();
    if (!core)
        return;
    qel::EmitterHandle handle = core->EmitterById(emitter);
    if (core->IsValid(handle))
        ++m_playsStarted;
    core->Play(handle, loop, fade);
}

void CQelSoundEngine::Stop(int64_t emitter, float fade) {
    if (qel::QelEngineInternal* core = Core()) {
        qel::EmitterHandle handle = core->EmitterById(emitter);
        core->Stop(handle, fade);
    }
}

void CQelSoundEngine::Resume(int64_t emitter, float fade) {
    if (qel::QelEngineInternal* core = Core()) {
        qel::EmitterHandle handle = core->EmitterById(emitter);
        core->Resume(handle, fade);
    }
}

float CQelSoundEngine::GetPlayCursor(int64_t emitter) {
    qel::QelEngineInternal* core = Core();
    if (!core)
        return 0.0f;
    qel::EmitterHandle handle = core->EmitterById(emitter);
    return core->GetPlayCursor(handle);
}

void CQelSoundEngine::ReleaseEmitter(int64_t emitter) { m_held->emitters.erase(emitter); }

void CQelSoundEngine::StopAllEmitters(uint32_t groupMask, float fade) {
    if (qel::QelEngineInternal* core = Core())
        core->StopAllEmitters(groupMask, fade);
}

void CQelSoundEngine::PauseAllEmitters(uint32_t groupMask, float fade) {
    if (qel::QelEngineInternal* core = Core())
        core->PauseAllEmitters(groupMask, fade);
}

void CQelSoundEngine::SetGroupGain(uint32_t groupMask, float gain, float fade) {
    if (qel::QelEngineInternal* core = Core())
        core->SetGroupGain(groupMask, gain, fade);
}

void CQelSoundEngine::SetMasterGain(float gain, float fade) {
    if (qel::QelEngineInternal* core = Core())
        core->SetMasterGain(gain, fade);
}
