// The sound engine's core and its public face: the registries of data sources and emitters, their
// creation and death, the master and group gains, the listener, suspension and the two engine ticks;
// the facade that owns the update threads; and the utilities that load a data source from a file.
#pragma once

#include "audio/qel/DataObj.h"
#include "audio/qel/Emitter.h"
#include "audio/qel/Mixer.h"
#include "audio/qel/PriorityBank.h"

#include <deque>
#include <vector>

namespace qel {

constexpr int kQelGroups = 32;
constexpr int kQelTypeSlots = 32;
// GetPriority's answer for a handle that does not resolve.
constexpr int kQelNoPriority = -1073741824;

using StreamFactory = StreamInterface* (*)(void*);
using DecoderFactory = DecoderInterface* (*)(void*);

struct DebugInfo {
    int dataSources = 0, emitters = 0, playing = 0, unused = -1;
};

// An emitter's 3-D parameters in one record: parameter 0 (relative to the listener), then 1 to 7.
struct Qel3DEmitterParameters {
    int relative = 0;
    float values[7] = {};
};

class QelEngineInternal : public HandleRegistry {
public:
    // The one core, made on the first call; null when it cannot be allocated.
    static QelEngineInternal* GetQelEngineInternal();
    // Whether a core exists now.
    static QelEngineInternal* Peek() { return s_qelEngineInternal; }
    ~QelEngineInternal() override;

    // Makes the output driver (none: the engine runs silent) and the engine file system.
    virtual void Initialize();
    int RegisterStreamType(StreamFactory factory);
    int RegisterDecoderType(DecoderFactory factory);
    // Stream types 0 memory, 1 file; decoder types 0 raw, 1 WAV, 2 Ogg Vorbis, 3 the "mpc" slot, kept
    // empty so that the native decoder stays type 4 (a load of type 3 fails), 4 native.
    void RegisterDefaultTypes();

    // Suspension nests; the driver pauses on the first Suspend and resumes with the last Resume.
    virtual void Suspend();
    virtual void Resume();
    virtual bool IsSuspended();
    virtual void SetMasterGain(float gain, float fadeTime);
    float GetMasterGain();
    virtual void SetGroupGain(unsigned groupMask, float gain, float fadeTime);
    float GetGroupGain(int group);
    // Master value times group value, as of the last emitter tick.
    float GetEffectiveGroupGain(int group);
    void Set3DListenerPosition(float x, float y, float z);
    void Set3DListenerVelocity(float x, float y, float z);
    void Set3DListenerOrientation(float ax, float ay, float az, float ux, float uy, float uz);
    void Get3DListenerPosition(float& x, float& y, float& z);
    void Get3DListenerVelocity(float& x, float& y, float& z);
    void Get3DListenerOrientation(float& ax, float& ay, float& az, float& ux, float& uy, float& uz);
    void Set3DGeneralParameter(const Qel3DGeneralParameters& parameters);
    void Get3DGeneralParameter(Qel3DGeneralParameters& parameters);
    // Id 0 Doppler factor, 1 speed of sound (floats), 2 distance model (int); a wrong id or type logs
    // and leaves everything (and the output) as it was.
    void Set3DGeneralParameterf(int id, float value);
    void Set3DGeneralParameteri(int id, int value);
    void Get3DGeneralParameterf(int id, float& value);
    void Get3DGeneralParameteri(int id, int& value);

    // Output settings handed to the driver under the engine mutex; nothing without a driver, whose
    // mode then reads -1.
    void SetOutputMode(int mode);
    int GetOutputMode();
    void SetSFXPresetActive(int preset, bool active, float fadeTime);
    void SetStaticBusRouting(const char* routing);
    void SetDynamicBusRouting(const char* routing);
    // Accepted and ignored: the mixer has no routing volumes.
    void SetRoutingVolume(const char*, const char*, int, float, float, float) {}
    // The driver's lines, then every data source's block with the blocks of its emitters.
    void PrintDebug();

    // The ticks the engine threads run (tests call them directly).
    virtual void UpdateSources();
    virtual void UpdateEmitters(float dt);

    DataHandle LoadDataSource(int streamType, void* streamParams, int decoderType, void* decoderParams, int group);
    DataHandle LoadDataSourceAsync(int streamType, void* streamParams, int decoderType, void* decoderParams, int group,
                                   unsigned flags);
    // A new data source over a copy in memory of the given one's stream (same decoder and group), or
    // over its whole decoded PCM; the given one is left as it was. Invalid when it is not ready.
    DataHandle ConvertToRamBufferSource(DataHandle& data);
    DataHandle ConvertToRawSource(DataHandle& data);
    void ReleaseDatasource(DataHandle& data);
    void ReleaseDatasource(unsigned groupMask);
    bool IsValid(DataHandle& data);
    bool IsReady(DataHandle& data);
    float GetDuration(DataHandle& data);
    void SetPriorityBankId(DataHandle& data, int bank);
    // The caller's own values kept on a data source or an emitter: -1 until set and when unresolved.
    int GetUid(DataHandle& data);
    void SetUid(DataHandle& data, int uid);
    int GetUserData(DataHandle& data);
    void SetUserData(DataHandle& data, const DataHandleUserData& value);
    int GetUserData(EmitterHandle& emitter);
    void SetUserData(EmitterHandle& emitter, const EmitterHandleUserData& value);
    // The data source an emitter plays (a handle by id); invalid when the emitter does not resolve.
    DataHandle GetData(EmitterHandle& emitter);
    int GetAllDataSources(DataHandle* handles, int max);
    int GetEmitterHandles(DataHandle& data, EmitterHandle* handles, int max);
    bool SetPriorityBank(int bankId, int minPriority, int maxEmitters, int behavior);
    // A new bank's id, or -1.
    int AddPriorityBank(int minPriority, int maxEmitters, int behavior);
    PriorityBankManager* GetPriorityBankManager() { return m_priorityBankManager; }

    EmitterHandle CreateEmitter(DataHandle& data, int priority, void* driverData);
    EmitterHandle CreateEmitterAsync(DataHandle& data, int priority, void* driverData);
    void KillEmitter(EmitterHandle& emitter);
    int GetAllEmitters(EmitterHandle* handles, int max);
    void Play(EmitterHandle& emitter, bool loop, float fadeTime);
    void Stop(EmitterHandle& emitter, float fadeTime);
    void Pause(EmitterHandle& emitter, float fadeTime);
    void Resume(EmitterHandle& emitter, float fadeTime);
    void PlayAllEmitters(unsigned groupMask, float fadeTime);
    void StopAllEmitters(unsigned groupMask, float fadeTime);
    void PauseAllEmitters(unsigned groupMask, float fadeTime);
    void ResumeAllEmitters(unsigned groupMask, float fadeTime);
    void SetGain(EmitterHandle& emitter, float gain, float fadeTime);
    float GetGain(EmitterHandle& emitter);
    void SetPitch(EmitterHandle& emitter, float pitch, float fadeTime);
    float GetPitch(EmitterHandle& emitter);
    void SetLoop(EmitterHandle& emitter, bool loop);
    void SetAutoKillAfterDone(EmitterHandle& emitter, bool kill);
    void SetPlayCursor(EmitterHandle& emitter, float seconds);
    float GetPlayCursor(EmitterHandle& emitter);
    int GetStatus(EmitterHandle& emitter);
    bool IsDone(EmitterHandle& emitter);
    bool IsPlaying(EmitterHandle& emitter);
    bool IsAlive(EmitterHandle& emitter);
    bool IsValid(EmitterHandle& emitter);
    // False while an emitter made in the background still waits for its first tick, or unresolved.
    bool IsReady(EmitterHandle& emitter);
    int GetPriority(EmitterHandle& emitter);
    void SetPriority(EmitterHandle& emitter, int priority);
    int GetGroup(EmitterHandle& emitter);
    void SetGroup(EmitterHandle& emitter, int group);
    void Set3DEmitterParameterf(EmitterHandle& emitter, int id, float value);
    void Set3DEmitterParameteri(EmitterHandle& emitter, int id, int value);
    void Set3DEmitterPosition(EmitterHandle& emitter, float x, float y, float z);
    void Set3DEmitterVelocity(EmitterHandle& emitter, float x, float y, float z);
    void Set3DEmitterDirection(EmitterHandle& emitter, float x, float y, float z);
    void Set3DEmitterParameters(EmitterHandle& emitter, const Qel3DEmitterParameters& parameters);
    // The getters leave their outputs untouched when the handle does not resolve or the id is wrong.
    void Get3DEmitterParameteri(EmitterHandle& emitter, int id, int& value);
    void Get3DEmitterParameterf(EmitterHandle& emitter, int id, float& value);
    void Get3DEmitterParameters(EmitterHandle& emitter, Qel3DEmitterParameters& parameters);
    void Get3DEmitterPosition(EmitterHandle& emitter, float& x, float& y, float& z);
    void Get3DEmitterVelocity(EmitterHandle& emitter, float& x, float& y, float& z);
    void Get3DEmitterDirection(EmitterHandle& emitter, float& x, float& y, float& z);
    // The voice's DSP string (id 0 only).
    void SetDSPEmitterParameter(EmitterHandle& emitter, int id, void* value);
    void SetInteractiveMusicState(EmitterHandle& emitter, const char* state);
    // Stores (or clears) the callback on the emitter; nothing delivers it.
    void RegisterForEmitterStateChangeNotification(EmitterHandle& emitter, EmitterStateCallback callback, void* data);
    void UnregisterForEmitterStateChangeNotification(EmitterHandle& emitter);

    void GetDebugInfo(DebugInfo& info);
    DriverInterface* GetDriver() { return m_driver; }
    // Handles made from bare ids (they resolve by search, and hold a reference while they live).
    EmitterHandle EmitterById(long long id) { return EmitterHandle(id, &s_registry, nullptr, 0, 0); }
    DataHandle DataById(long long id) { return DataHandle(id, &s_registry, nullptr, 0, 0); }
    // The emitter of a handle, for tests; the caller keeps the handle alive.
    EmitterObj* PeekEmitter(EmitterHandle& emitter);

private:
    QelEngineInternal();
    void QueueDataCheck(Handlable* object) override;
    void QueueData(DataObj* data);
    // The factories' stream and decoder for a load; false (nothing left over) when either fails.
    bool MakeStreamAndDecoder(int streamType, void* streamParams, int decoderType, void* decoderParams,
                              StreamInterface*& stream, DecoderInterface*& decoder);
    // Runs fn on the resolved emitter under read access; false when unresolved.
    template <typename Fn> bool WithEmitter(EmitterHandle& handle, Fn fn);
    template <typename Fn> bool WithData(DataHandle& handle, Fn fn);
    template <typename Fn> void ForEachEmitter(unsigned groupMask, Fn fn);
    void PlayEmitter(EmitterObj* emitter, bool loop, float fadeTime);
    void StopEmitter(EmitterObj* emitter, float fadeTime);
    void KillEmitterObject(EmitterObj* emitter);
    void ReleaseDataObject(DataObj* data);
    void DestroyCursors(DecoderCursorInterface* cursor, StreamCursorInterface* streamCursor, DataObj* data);
    // The engine step at the start of an emitter tick: false while suspended.
    bool StepEngine(float& dt);

    static QelEngineInternal* s_qelEngineInternal;
    static HandleRegistry* s_registry;

    std::deque<DataObj*, SAllocator<DataObj*>> m_dataUpdateQueue;
    Mutex m_dataUpdateQueueMutex;
    std::vector<EmitterObj*, SAllocator<EmitterObj*>> m_emittersToKill;
    PriorityBankManager* m_priorityBankManager = nullptr;
    Fader m_masterGain{0, 1, 0, 0, false};
    Fader m_groupGains[kQelGroups];
    float m_effectiveGroupGains[kQelGroups];
    Mutex m_mutex;
    float m_listenerPosition[3] = {};
    float m_listenerVelocity[3] = {};
    float m_listenerOrientation[6] = {0, 0, -1, 0, 1, 0};
    Qel3DGeneralParameters m_general;
    bool m_dirty[6] = {};
    StreamFactory m_streamFactories[kQelTypeSlots] = {};
    int m_streamTypeCount = 0;
    DecoderFactory m_decoderFactories[kQelTypeSlots] = {};
    int m_decoderTypeCount = 0;
    DriverInterface* m_driver = nullptr;
    int m_suspendCount = 0;
};

// The engine as the game sees it: one instance, whose Initialize starts the two engine threads. Every
// other operation is the core's of the same name; without a core each logs that the core is missing
// (naming the operation) and answers the value a dead handle would: nothing, 0, -1, false or an
// invalid handle (GetAllEmitters answers 0 without a line; IsDone answers true).
class QelEngine {
public:
    static QelEngine* GetQelEngine();
    static void DestroyQelEngine();
    static QelEngine* Peek() { return s_qelEngine; }
    virtual ~QelEngine();

    virtual void Initialize();
    // Stops and joins both threads; a second call does nothing.
    virtual void Shutdown();
    virtual void SuspendEngine();
    virtual void ResumeEngine();
    virtual bool IsEngineSuspended();
    // The engine runs its own threads, so the manual ticks only say so.
    void UpdateEmitters(float dt);
    void UpdateSources();
    void Update(float dt);
    // The core behind the facade (null after destruction, or when it could not be made).
    QelEngineInternal* Internal() { return m_internal; }
    bool HasThreads() const { return m_emittersThread != nullptr && m_sourcesThread != nullptr; }

    // Engine and output.
    void GetDebugInfo(DebugInfo& info);
    void PrintDebug();
    void SetOutputMode(int mode);
    int GetOutputMode();
    void SetSFXPresetActive(int preset, bool active, float fadeTime);
    void SetStaticBusRouting(const char* routing);
    void SetDynamicBusRouting(const char* routing);
    void SetRoutingVolume(const char* from, const char* to, int type, float a, float b, float c);
    // Gains.
    void SetMasterGain(float gain, float fadeTime);
    float GetMasterGain();
    void SetGroupGain(unsigned groupMask, float gain, float fadeTime);
    float GetGroupGain(int group);
    // Listener and general 3-D parameters.
    void Set3DListenerPosition(float x, float y, float z);
    void Set3DListenerVelocity(float x, float y, float z);
    void Set3DListenerOrientation(float ax, float ay, float az, float ux, float uy, float uz);
    void Get3DListenerPosition(float& x, float& y, float& z);
    void Get3DListenerVelocity(float& x, float& y, float& z);
    void Get3DListenerOrientation(float& ax, float& ay, float& az, float& ux, float& uy, float& uz);
    void Set3DGeneralParameter(const Qel3DGeneralParameters& parameters);
    void Set3DGeneralParameteri(int id, int value);
    void Set3DGeneralParameterf(int id, float value);
    void Get3DGeneralParameter(Qel3DGeneralParameters& parameters);
    void Get3DGeneralParameteri(int id, int& value);
    void Get3DGeneralParameterf(int id, float& value);
    // Types.
    int RegisterDecoderType(DecoderFactory factory);
    int RegisterStreamType(StreamFactory factory);
    // Data sources.
    DataHandle LoadDataSource(int streamType, void* streamParams, int decoderType, void* decoderParams, int group);
    DataHandle LoadDataSourceAsync(int streamType, void* streamParams, int decoderType, void* decoderParams, int group,
                                   unsigned flags);
    DataHandle ConvertToRamBufferSource(DataHandle& data);
    DataHandle ConvertToRawSource(DataHandle& data);
    void ReleaseDatasource(DataHandle& data);
    void ReleaseDatasource(unsigned groupMask);
    void SetUid(DataHandle& data, int uid);
    void SetPriorityBankId(DataHandle& data, int bank);
    void SetUserData(DataHandle& data, const DataHandleUserData& value);
    bool IsValid(DataHandle& data);
    bool IsReady(DataHandle& data);
    float GetDuration(DataHandle& data);
    int GetUid(DataHandle& data);
    int GetUserData(DataHandle& data);
    int GetAllDataSources(DataHandle* handles, int max);
    int GetEmitterHandles(DataHandle& data, EmitterHandle* handles, int max);
    int SetPriorityBank(int bankId, int minPriority, int maxEmitters, int behavior);
    // Appends a bank (PriorityBankBehavior); its id, or -1 without a core.
    int AddPriorityBank(int minPriority, int maxEmitters, int behavior);
    // Handles made from bare ids (the game's sound layer keeps ids); invalid without a core.
    DataHandle DataById(long long id);
    EmitterHandle EmitterById(long long id);
    // Emitters.
    EmitterHandle CreateEmitter(DataHandle& data, int priority, void* driverData);
    EmitterHandle CreateEmitterAsync(DataHandle& data, int priority, void* driverData);
    DataHandle GetData(EmitterHandle& emitter);
    void KillEmitter(EmitterHandle& emitter);
    void Play(EmitterHandle& emitter, bool loop, float fadeTime);
    void Stop(EmitterHandle& emitter, float fadeTime);
    void Pause(EmitterHandle& emitter, float fadeTime);
    void Resume(EmitterHandle& emitter, float fadeTime);
    void SetPlayCursor(EmitterHandle& emitter, float seconds);
    void SetGroup(EmitterHandle& emitter, int group);
    void SetPriority(EmitterHandle& emitter, int priority);
    void SetPitch(EmitterHandle& emitter, float pitch, float fadeTime);
    void SetGain(EmitterHandle& emitter, float gain, float fadeTime);
    void SetLoop(EmitterHandle& emitter, bool loop);
    void SetAutoKillAfterDone(EmitterHandle& emitter, bool kill);
    void SetUserData(EmitterHandle& emitter, const EmitterHandleUserData& value);
    void SetDSPEmitterParameter(EmitterHandle& emitter, int id, void* value);
    void SetInteractiveMusicState(EmitterHandle& emitter, const char* state);
    void PlayAllEmitters(unsigned groupMask, float fadeTime);
    void StopAllEmitters(unsigned groupMask, float fadeTime);
    void PauseAllEmitters(unsigned groupMask, float fadeTime);
    void ResumeAllEmitters(unsigned groupMask, float fadeTime);
    int GetAllEmitters(EmitterHandle* handles, int max);
    int GetStatus(EmitterHandle& emitter);
    float GetPlayCursor(EmitterHandle& emitter);
    int GetGroup(EmitterHandle& emitter);
    float GetPitch(EmitterHandle& emitter);
    float GetGain(EmitterHandle& emitter);
    bool IsDone(EmitterHandle& emitter);
    bool IsPlaying(EmitterHandle& emitter);
    bool IsAlive(EmitterHandle& emitter);
    bool IsValid(EmitterHandle& emitter);
    bool IsReady(EmitterHandle& emitter);
    int GetPriority(EmitterHandle& emitter);
    int GetUserData(EmitterHandle& emitter);
    void Set3DEmitterParameteri(EmitterHandle& emitter, int id, int value);
    void Set3DEmitterParameterf(EmitterHandle& emitter, int id, float value);
    void Set3DEmitterParameters(EmitterHandle& emitter, const Qel3DEmitterParameters& parameters);
    void Set3DEmitterPosition(EmitterHandle& emitter, float x, float y, float z);
    void Set3DEmitterVelocity(EmitterHandle& emitter, float x, float y, float z);
    void Set3DEmitterDirection(EmitterHandle& emitter, float x, float y, float z);
    void Get3DEmitterParameteri(EmitterHandle& emitter, int id, int& value);
    void Get3DEmitterParameterf(EmitterHandle& emitter, int id, float& value);
    void Get3DEmitterParameters(EmitterHandle& emitter, Qel3DEmitterParameters& parameters);
    void Get3DEmitterPosition(EmitterHandle& emitter, float& x, float& y, float& z);
    void Get3DEmitterVelocity(EmitterHandle& emitter, float& x, float& y, float& z);
    void Get3DEmitterDirection(EmitterHandle& emitter, float& x, float& y, float& z);
    // State-change notifications are not forwarded: the core would only store the callback, and no
    // tick delivers it, so the facade takes nothing and does nothing, with or without a core.
    void RegisterForEmitterStateChangeNotification(EmitterHandle&, EmitterStateCallback, void*) {}
    void UnregisterForEmitterStateChangeNotification(EmitterHandle&) {}

private:
    QelEngine();
    static void UpdateEmittersThreaded(void* engine, void*);
    static void UpdateSourcesThreaded(void* engine, void*);
    // The core for the calling operation; null after the missing-core line, which names the
    // operation and the line of its check.
    QelEngineInternal* Core(const char* operation = __builtin_FUNCTION(), int line = __builtin_LINE());

    static QelEngine* s_qelEngine;
    QelEngineInternal* m_internal;
    QelThread* m_emittersThread = nullptr;
    QelThread* m_sourcesThread = nullptr;
    double m_lastEmitterUpdate = 0;
    bool m_initialized = false;
};

// Loading data sources from files of the engine file system (the sound pack first).
namespace QelUtils {
constexpr unsigned kLoadInMemory = 1;
constexpr unsigned kLoadAsRaw = 2;
constexpr unsigned kLoadAsync = 0x10000;

DataHandle LoadDataSourceFromFile(const char* path, int decoderType, int group);
DataHandle LoadDataSourceFromFileToRAM(const char* path, int decoderType, int group);
DataHandle LoadDataSourceFromFileAsRAW(const char* path, int decoderType, int group);
DataHandle LoadDataSourceFromFileEx(const char* path, int decoderType, unsigned flags, int group);
DataHandle LoadDataSourceFromFileAutoDetectDecoder(const char* path, int group);
DataHandle LoadDataSourceFromFileAutoDetectDecoderEx(const char* path, int group, unsigned flags);
// The decoder type of a file name's extension (wav 1, ogg 2, mpc 3, qln 4, in any case), or -1.
int DecoderTypeOfName(const char* path);
} // namespace QelUtils

} // namespace qel
