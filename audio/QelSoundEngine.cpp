// CQelSoundEngine: the wrapper's engine calls mapped onto qel handles, and the engine's lifetime.
// Every call goes through the engine's facade. Owned by the sound manager.
#include "audio/QelSoundEngine.h"

#include "audio/qel/Engine.h"
#include "audio/qel/FileSystem.h"
#include "core/PlatformServices.h"
#include "core/RawFile.h"

#include <climits>
#include <map>
#include <vector>

// Carries the game's sound calls to the qel engine, turning the integer ids the game holds back
// into engine handles. SHandles keeps the handles of loaded data and created emitters, and
// CreateEmitter accepts only data that is still held there. A loaded cue also borrows a priority
// bank, which is attached when an emitter is made and goes to a free list when the cue is
// released. Without an engine, the load, query and playback calls return plain defaults or do
// nothing.
struct CQelSoundEngine::SHandles {
    std::map<int64_t, qel::DataHandle> data;
    std::map<int64_t, qel::EmitterHandle> emitters;
    std::map<int64_t, int> banks; // each loaded cue's own priority bank
    std::vector<int> freeBanks;   // banks of released cues, for the next cue loaded
};

namespace {
// The engine's lines join the game's debug log (the log file; the terminal only when verbose).
void EngineLine(int, const char* line) { appDebugPrintf("%s\n", line); }
} // namespace

CQelSoundEngine::CQelSoundEngine() : m_held(std::make_unique<SHandles>()) {
    // Set before the engine is fetched, so that lines written during its creation and start can
    // reach the log too.
    qel::QelSetLogSink(EngineLine);
    m_engine = qel::QelEngine::GetQelEngine();
    if (m_engine)
        m_engine->Initialize();
}

CQelSoundEngine::~CQelSoundEngine() {
    m_held.reset(); // handles go before the engine they point into
    qel::QelEngine::DestroyQelEngine();
}

bool CQelSoundEngine::SetArchive(const char* path) {
    // The wrapper names the pack by the game's logical path; the engine opens it where it lies.
    qel::FileSystemInterface* fs = qel::FileSystemInterface::GetInstance();
    const std::string onDisk = path ? CRawFile::MapPath(path) : std::string();
    // A null path has become an empty string by now and fails here; the file system reports
    // success as 0.
    return fs && !onDisk.empty() && fs->SetArchive(onDisk.c_str(), true, true, true) == 0;
}

int64_t CQelSoundEngine::LoadDataSource(const char* fileName, int decoderType) {
    if (!m_engine)
        return -1;
    qel::DataHandle handle = qel::QelUtils::LoadDataSourceFromFile(fileName, decoderType, 0);
    const int64_t id = handle.GetId();
    // A failed load returns before any handle is stored or bank taken.
    if (id < 0)
        return id;
    m_held->data[id] = handle;
    // Each cue has a bank of its own, so that no cue overlaps itself more than kMostVoicesOfOneCue
    // times: a further request stops its oldest voice.
    int bank = -1;
    // Freed banks are used first, so the number of banks follows the most cues loaded at once, not
    // the number of loads.
    if (!m_held->freeBanks.empty()) {
        bank = m_held->freeBanks.back();
        m_held->freeBanks.pop_back();
    } else {
        bank = m_engine->AddPriorityBank(-INT_MAX, kMostVoicesOfOneCue, qel::kQelEvictOldest);
    }
    // A cue that got no bank still loads; CreateEmitter then skips the bank assignment.
    if (bank >= 0)
        m_held->banks[id] = bank;
    return id;
}

bool CQelSoundEngine::IsValid(int64_t data) {
    if (!m_engine || data < 0)
        return false;
    qel::DataHandle handle = m_engine->DataById(data);
    return m_engine->IsValid(handle);
}

bool CQelSoundEngine::IsReady(int64_t data) {
    if (!m_engine || data < 0)
        return false;
    qel::DataHandle handle = m_engine->DataById(data);
    return m_engine->IsReady(handle);
}

void CQelSoundEngine::ReleaseDataSource(int64_t data) {
    // An id that is unknown or already released stops here, so its bank cannot enter the free list
    // twice.
    auto it = m_held->data.find(data);
    if (!m_engine || it == m_held->data.end())
        return;
    // The engine releases the data through the held handle, so this comes before the erase that
    // invalidates the iterator.
    m_engine->ReleaseDatasource(it->second);
    m_held->data.erase(it);
    auto bank = m_held->banks.find(data);
    if (bank != m_held->banks.end()) {
        m_held->freeBanks.push_back(bank->second);
        m_held->banks.erase(bank);
    }
}

// A result of 0 can also mean a negative id or no engine.
float CQelSoundEngine::GetDuration(int64_t data) {
    if (!m_engine || data < 0)
        return 0.0f;
    qel::DataHandle handle = m_engine->DataById(data);
    return m_engine->GetDuration(handle);
}

int CQelSoundEngine::GetEmitterHandles(int64_t data, int64_t* out, int max) {
    if (!m_engine || data < 0 || max <= 0)
        return 0;
    // Caps one request whatever the caller asks: a max of 100 is cut to 64. The out array needs
    // room for the smaller of the two.
    constexpr int kMost = 64;
    qel::EmitterHandle handles[kMost];
    qel::DataHandle handle = m_engine->DataById(data);
    const int n = m_engine->GetEmitterHandles(handle, handles, max < kMost ? max : kMost);
    for (int i = 0; i < n; ++i)
        out[i] = handles[i].GetId();
    return n;
}

int64_t CQelSoundEngine::CreateEmitter(int64_t data) {
    // Looks in the held data rather than asking the engine, so an id that was not loaded here, or
    // has been released, gives -1.
    auto it = m_held->data.find(data);
    if (!m_engine || it == m_held->data.end())
        return -1;
    // The data source takes its bank once the engine has adopted it, which a ready one is.
    auto bank = m_held->banks.find(data);
    if (bank != m_held->banks.end())
        m_engine->SetPriorityBankId(it->second, bank->second);
    qel::EmitterHandle emitter = m_engine->CreateEmitter(it->second, 0, nullptr);
    const int64_t id = emitter.GetId();
    // The handle stays held until ReleaseEmitter is called with this id, even if the sound has
    // ended by then; a caller that forgets the call leaves the entry behind.
    if (id >= 0)
        m_held->emitters[id] = emitter;
    return id;
}

void CQelSoundEngine::SetAutoKillAfterDone(int64_t emitter, bool kill) {
    if (!m_engine)
        return;
    // The emitter calls from here to GetPlayCursor look the id up in the engine, not in the held
    // emitters, so they also take ids that came from GetEmitterHandles.
    qel::EmitterHandle handle = m_engine->EmitterById(emitter);
    m_engine->SetAutoKillAfterDone(handle, kill);
}

void CQelSoundEngine::Set3DEmitterParameterf(int64_t emitter, int parameter, float value) {
    if (!m_engine)
        return;
    qel::EmitterHandle handle = m_engine->EmitterById(emitter);
    m_engine->Set3DEmitterParameterf(handle, parameter, value);
}

void CQelSoundEngine::SetGroup(int64_t emitter, int group) {
    if (!m_engine)
        return;
    qel::EmitterHandle handle = m_engine->EmitterById(emitter);
    m_engine->SetGroup(handle, group);
}

bool CQelSoundEngine::IsAlive(int64_t emitter) {
    if (!m_engine)
        return false;
    qel::EmitterHandle handle = m_engine->EmitterById(emitter);
    return m_engine->IsAlive(handle);
}

bool CQelSoundEngine::IsPlaying(int64_t emitter) {
    if (!m_engine)
        return false;
    qel::EmitterHandle handle = m_engine->EmitterById(emitter);
    return m_engine->IsPlaying(handle);
}

void CQelSoundEngine::Play(int64_t emitter, bool loop, float fade) {
    if (!m_engine)
        return;
    qel::EmitterHandle handle = m_engine->EmitterById(emitter);
    // Only a valid handle is counted, but Play is passed on either way.
    if (m_engine->IsValid(handle))
        ++m_playsStarted;
    m_engine->Play(handle, loop, fade);
}

void CQelSoundEngine::Stop(int64_t emitter, float fade) {
    if (!m_engine)
        return;
    qel::EmitterHandle handle = m_engine->EmitterById(emitter);
    m_engine->Stop(handle, fade);
}

void CQelSoundEngine::Resume(int64_t emitter, float fade) {
    if (!m_engine)
        return;
    qel::EmitterHandle handle = m_engine->EmitterById(emitter);
    m_engine->Resume(handle, fade);
}

// CSound::IsChangeCrowd subtracts this from GetDuration, so both must stay in the same unit.
float CQelSoundEngine::GetPlayCursor(int64_t emitter) {
    if (!m_engine)
        return 0.0f;
    qel::EmitterHandle handle = m_engine->EmitterById(emitter);
    return m_engine->GetPlayCursor(handle);
}

// Drops the held handle without asking the engine to stop, which lets CSound::SndPlay call it
// straight after Play. An unknown id does nothing.
void CQelSoundEngine::ReleaseEmitter(int64_t emitter) { m_held->emitters.erase(emitter); }

// Bit n of the mask selects group n: CSound::SndStop passes 1 << 3 for group 3, and all bits set
// to reach every group.
void CQelSoundEngine::StopAllEmitters(uint32_t groupMask, float fade) {
    if (m_engine)
        m_engine->StopAllEmitters(groupMask, fade);
}

void CQelSoundEngine::PauseAllEmitters(uint32_t groupMask, float fade) {
    if (m_engine)
        m_engine->PauseAllEmitters(groupMask, fade);
}

// The gain is a fraction, not a percentage: CSound divides its volume by 100, so 50 arrives as
// 0.5.
void CQelSoundEngine::SetGroupGain(uint32_t groupMask, float gain, float fade) {
    if (m_engine)
        m_engine->SetGroupGain(groupMask, gain, fade);
}

void CQelSoundEngine::SetMasterGain(float gain, float fade) {
    if (m_engine)
        m_engine->SetMasterGain(gain, fade);
}
