// An emitter: one playing instance of a data source, with its decoder cursor, its decode buffers and
// its mixer voice. Game requests (play, pause, stop, gain, pitch, 3-D values) become fades and voice
// calls in the emitter tick, which also feeds the voice one buffer at a time. Owned by the engine core.
#pragma once

#include "audio/qel/DataObj.h"
#include "audio/qel/Mixer.h"

#include <vector>

namespace qel {

struct QelVector3f {
    float x = 0, y = 0, z = 0;
};

// What a state-change notification reports.
enum EmitterExternState { kQelExternUnknown = 0, kQelExternPlaying = 1, kQelExternPaused = 2, kQelExternStopped = 4 };

struct EmitterHandleUserData {
    int value = -1;
};

using EmitterStateCallback = void (*)(EmitterHandle&, void*, EmitterExternState);

// The 3-D parameter ids an emitter keeps: 0 relative (int), 1-7 floats, 8 position, 9 velocity,
// 10 direction (three floats each). Parameter 7 is stored only.
constexpr int kQelEmitterParameters = 11;
// The longest interactive-music state name kept; longer names are cut.
constexpr int kQelMusicStateName = 32;

class EmitterObj : public Handlable {
public:
    // The asynchronous form: cursor and buffers are made by the first tick.
    EmitterObj(long long id, int priority, int bankId, DriverSourceInterface* driverSource, DataObj* data);
    // The synchronous form: buffers are made at once; without cursor, voice or buffers it dies.
    EmitterObj(long long id, int priority, int bankId, int bufferSize, DriverSourceInterface* driverSource,
               DecoderCursorInterface* cursor, DataObj* data);
    ~EmitterObj() override;

    void Play(float fade);
    void Pause(float fade);
    void Resume(float fade);
    void Stop(float fade);
    void Reset();
    void SetLoop(bool loop);
    bool GetLoop();
    void SetGain(float gain, float fade);
    void SetPitch(float pitch, float fade);
    float GetGain();
    float GetPitch();
    void SetGainModifier(float gain) { m_gainModifier = gain; }
    void SetGroup(int group);
    int GetGroup();
    bool IsGroup(unsigned mask);
    void SetState(int state);
    int GetState();
    int GetRequestedState();
    // 1 playing (17 fading in, 33 fading out), 2 paused, 4 idle or stopped, 0 otherwise.
    int GetStatus();
    bool IsDone();
    bool IsPlaying();
    bool IsReady() const { return !m_needsLoading; }
    bool ShouldDie();
    bool IsAlive() { return !ShouldDie(); }
    void NeedToDie();
    // Told to die, or failed (no cursor, voice or buffer; a failed voice).
    bool HasFailed();
    void SetAutoKillAfterDone(bool kill);
    void SetPlayCursor(float seconds);
    float GetPlayCursor();
    void SetUserData(const EmitterHandleUserData& data);
    int GetUserData();
    int GetPriority();
    void SetPriority(int priority);
    int GetPriorityBankId();
    bool IsInPriorityBank();
    void SetInPriorityBank(bool in);

    void Set3DParameteri(int id, int value);
    void Set3DParameterf(int id, float value);
    void Set3DParameter3f(int id, float x, float y, float z);
    bool Get3DParameteri(int id, int& value);
    bool Get3DParameterf(int id, float& value);
    bool Get3DParameter3f(int id, float& x, float& y, float& z);
    void SetDefaultParameters();
    void SetDSPParameter(int id, const char* value);
    // Takes no lock: the engine calls it right after telling the native cursor the new state.
    void SetInteractiveMusicStateChange(const char* name);
    const char* GetPendingMusicState() const { return m_musicStateName; }

    void RegisterStateChangedCallback(EmitterStateCallback callback, void* data);
    void UnregisterStateChangedCallback();
    // Hands out the callback and the state when a change waits and a callback is registered.
    bool NeedToSendStateChangedCallback(EmitterStateCallback& callback, void*& data, EmitterExternState& state);

    // The emitter tick; dt is already clamped by the engine.
    void Update(float dt);
    // Frees the decode buffers it owns and the DSP strings.
    void CleanUp();
    void PrintDebug();

    DriverSourceInterface* GetDriverSource() { return m_driverSource; }
    DecoderCursorInterface* GetCursor() { return m_cursor; }
    DataObj* GetDataObj() { return m_dataObj; }
    int GetBufferCount() const { return m_bufferCount; }
    int GetBufferSize() const { return m_bufferSize; }
    // Whether the slot at index holds a pointer (false: a reference slot the cursor fills).
    bool HasBufferMemory(int index) const;

private:
    void SetByteRates(const TrackParams& params);
    bool AllocateBuffers();
    bool LoadAsync();
    void ProcessNonNativeData(bool nullSlotFails);
    void ProcessNativeData();

    bool m_needsLoading = false;
    int m_bytesPerSecond = 0;
    int m_totalBytes = 0;
    int m_group = 0;
    int m_priority;
    int m_priorityBankId;
    bool m_inPriorityBank = false;
    float m_lastSentGain = 1;
    float m_gain = 1;
    float m_userGain = 1;
    float m_gainModifier = 1;
    Fader m_gainFader;
    Fader m_stateFader;
    float m_lastSentPitch = 1;
    float m_pitch = 1;
    Fader m_pitchFader;
    bool m_loop = false;
    bool m_requestedLoop = false;
    int m_driverState = kQelVoiceIdle;
    int m_requestedState = kQelVoiceIdle;
    bool m_stateChanged = false;
    bool m_resetRequested = false;
    int m_relativeToListener = 0;
    float m_floats[7] = {};
    QelVector3f m_vectors[3];
    bool m_parameterDirty[kQelEmitterParameters] = {};
    char* m_dspParameter = nullptr;
    char* m_pendingDspParameter = nullptr;
    std::vector<unsigned char*, SAllocator<unsigned char*>> m_buffers;
    int m_nextBuffer = 0;
    int m_bufferCount = 0;
    int m_bufferSize = 0;
    bool m_ownsBuffers = false;
    DriverSourceInterface* m_driverSource;
    DecoderCursorInterface* m_cursor = nullptr;
    DataObj* m_dataObj;
    bool m_needToDie = false;
    bool m_autoKillAfterDone = false;
    int m_userData = -1;
    EmitterStateCallback m_stateCallback = nullptr;
    void* m_stateCallbackData = nullptr;
    int m_decoderType = -1;
    bool m_musicStatePending = false;
    bool m_musicStateImmediate = true;
    char m_musicStateName[kQelMusicStateName + 2] = {};
};

// The emitter buffer size for a track: a whole track's chunk when both sides reference buffers, else
// 75 ms of PCM, rounded down to whole frames.
int QelEmitterBufferSize(const TrackParams& params, bool reference);

} // namespace qel
