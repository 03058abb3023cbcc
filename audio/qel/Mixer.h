// The software mixer: the driver and voice interfaces the engine talks to, and their "callback" forms,
// which mix every voice's queued 16-bit PCM into a 32-bit stereo accumulator and limit it to 16 bits
// whenever the output device asks for a block. The output driver (DriverOutput.h) derives from them.
#pragma once

#include "audio/qel/Decoders.h"
#include "audio/qel/QelThread.h"
#include "audio/qel/Source3D.h"

#include <climits>
#include <vector>

namespace qel {

// Voice (and emitter) states.
enum QelVoiceState { kQelVoiceFailed = -1, kQelVoiceIdle = 0, kQelVoicePlaying = 1, kQelVoicePaused = 2, kQelVoiceStopped = 3 };

// The output format every driver mixes: 48000 Hz, 16-bit, stereo, 1024-frame blocks.
constexpr int kQelOutputRate = 48000;
constexpr int kQelOutputChannels = 2;
constexpr int kQelOutputFragmentFrames = 1024;
// The mix never leaves the device above this level: a louder sum is turned down by a limiter, whose gain
// comes back with a time constant of 2^kQelLimiterRelease frames (85 ms at 48000 Hz).
constexpr int kQelLimiterCeiling = 32000;
constexpr int kQelLimiterRelease = 12;

// The resampling step a voice never goes beyond (16 input frames per output frame), so that the work
// area sized at start-up always holds one block's input.
constexpr int kQelLargestStep = 16 << 14;
// Voices refuse tracks faster than this, and rings longer than kQelLargestRing slots.
constexpr int kQelLargestTrackRate = 384000;
constexpr int kQelLargestRing = 256;

// One slot of a voice's ring: PCM the voice reads but does not own (the emitter's buffer or a memory
// stream's bytes), which stays untouched until the slot is free again.
struct DriverBuffer {
    const short* m_data = nullptr;
    int m_size = 0;          // bytes uploaded, whole frames
    int m_fraction = 0;      // 14-bit fractional read position
    int m_framePosition = 0; // frames consumed
    bool m_free = true;
};

// What every voice of one driver reads while it mixes: the 3-D scene, the driver's rate and block
// period (14-bit seconds), and the driver's resampling work area (interleaved, two channels a frame).
struct SMixContext {
    S3DScene scene;
    int sampleRate = 0;
    int callbackPeriod = INT_MAX;
    short* work = nullptr;
    int workFrames = 0;
};

class DriverSourceInterface {
public:
    virtual ~DriverSourceInterface() = default;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Reset() = 0;
    virtual int GetState() = 0;
    virtual int GetByteOffset() = 0;
    virtual void SetByteOffset(int offset) = 0;
    virtual bool NeedData() = 0;
    virtual void UploadData(const void* pcm, int bytes) = 0;
    virtual void SetGain(float gain) = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual float GetGain() = 0;
    virtual float GetPitch() = 0;
    virtual void Set3DParameter(int id, const void* value) = 0;
    virtual void SetDSPParameter(int, const void*) {}
    virtual void Update(float) {}
    virtual bool AllowBufferReference() { return false; }
    virtual void FreeDisposableData(int, int& freedBuffers, int& freedBytes) { freedBuffers = freedBytes = 0; }
    virtual void PrintDebug() = 0;
    virtual int GetBufferCount() = 0;
    virtual void Init() = 0;
    virtual void Cleanup() = 0;
};

class DriverInterface {
public:
    virtual ~DriverInterface() = default;
    virtual void Init(void* data) = 0;
    virtual void Shutdown() = 0;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    virtual void RampOut() {}
    virtual void RampIn() {}
    virtual void Update(float) {}
    // Driver parameters: 0 Doppler factor, 1 speed of sound (floats), 2 distance model (int), 3 listener
    // position, 4 listener velocity (three floats), 5 orientation (at, then up: six floats).
    virtual void Set3DParameter(int id, const void* value) = 0;
    virtual void SetDSPParameter(int, const void*) {}
    // Output settings the engine passes through; the mixer has no buses, presets or other modes, so
    // by default they change nothing and the mode reads 1.
    virtual void SetStaticBusRouting(const char*) {}
    virtual void SetDynamicBusRouting(const char*) {}
    virtual void SetSFXPresetActive(int, bool, float) {}
    virtual void SetOutputMode(int) {}
    virtual int GetOutputMode() { return 1; }
    virtual void PrintDebug() = 0;
    // A new voice for a TrackParams*; driverData points at the ring's slot count (null: 3). Null when
    // the driver is not active.
    virtual DriverSourceInterface* CreateDriverSource(const void* trackParams, const void* driverData, int priority) = 0;
    virtual void DestroyDriverSource(DriverSourceInterface* source) = 0;
};

// One voice: a ring of slots referencing uploaded PCM, a state, a gain and a gliding pitch in 14-bit
// fixed point, and its 3-D placement. Every operation takes the voice's mutex.
class DriverCallbackSourceInterface : public DriverSourceInterface {
public:
    // context is the driver's (read during mixing passes only); driverData as CreateDriverSource.
    DriverCallbackSourceInterface(const TrackParams* params, const void* driverData, int sourceId, const SMixContext* context);
    ~DriverCallbackSourceInterface() override;

    // Builds the ring. A track that is not 16-bit, mono or stereo at 1..kQelLargestTrackRate Hz fails
    // (state -1) and allocates nothing.
    void Init() override;
    void Cleanup() override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void Reset() override;
    // Every slot free and both indices 0; the state and the byte offset stay.
    void FreeAllBuffer();
    // The state; a playing voice whose read slot is free has run dry and reports 3.
    int GetState() override;
    int GetByteOffset() override;
    void SetByteOffset(int offset) override;
    bool NeedData() override;
    // Queues bytes of pcm (cut to whole frames) in the slot at the write index; a full ring logs the
    // "no buffer free" line and keeps nothing.
    void UploadData(const void* pcm, int bytes) override;
    // 0..1; a value that is not finite reads as 1.
    void SetGain(float gain) override;
    // Above 2 gives 2, 0 or below the smallest step; a value that is not finite reads as 1.
    void SetPitch(float pitch) override;
    float GetGain() override;
    float GetPitch() override;
    void Set3DParameter(int id, const void* value) override;
    // dt: seconds since the emitter's last tick, smoothed into the pitch glide's length.
    void Update(float dt) override;
    bool AllowBufferReference() override { return true; }
    // Drops queued PCM the voice has not reached, newest first, about limit bytes, keeping three
    // blocks' worth after the play position.
    void FreeDisposableData(int limit, int& freedBuffers, int& freedBytes) override;
    int GetBufferCount() override;

    // Adds one block of frames into mix (interleaved stereo); called by the mixing pass only.
    virtual void FillBuffer(int* mix, int frames);

    int GetSourceId() const { return m_sourceId; }
    // The last block's resampling step and the stored raw values (for the driver's diagnostics and
    // tests of the fixed-point conversions).
    int GetStep();
    int GetRawGain();
    int GetRawTargetPitch();
    int GetRampLength() const { return m_rampLength; }
    int GetCurrentGain(int channel);

protected:
    struct SGainRun;
    // Frames the queued slots supply towards frames: frames when enough, the sum when a free slot ends
    // the ring, -1 when every slot is queued and together they fall short.
    int GetNbAvailableSamples(int frames);
    void MixDirect(int* mix, int frames, SGainRun& gains);
    void MixResampled(int* mix, int frames, SGainRun& gains);
    void AdvanceRead();

    int m_smoothedUpdatePeriod = 180;
    Mutex m_mutex;
    int m_baseStep = 16384;
    TrackParams m_trackParams;
    int m_rampLength = 0;
    bool m_rampStarted = false;
    int m_gain = 16384;
    int m_currentLeftGain = 0;
    int m_currentRightGain = 0;
    int m_targetPitch = 16384;
    int m_currentPitch = 16384;
    int m_pitchStep = 0;
    int m_step = 16384;
    int m_bufferCount = 3;
    int m_writeIndex = 0;
    int m_readIndex = 0;
    int m_state = kQelVoiceIdle;
    int m_sourceId;
    int m_byteOffset = 0;
    int m_bytesPerFrame = 0;
    DriverBuffer* m_buffers = nullptr;
    int m_slots = 0; // slots made by Init
    S3DSource m_3d;
    int m_dopplerPitch = 16384;
    const SMixContext* m_context;
};

// The driver side of the mixer: the voice list, the 3-D settings and the mixing pass. The mixing and
// work areas are made once, for blocks of up to the size given to AllocateMixing; a larger block is
// mixed in pieces, so a pass never allocates.
class DriverCallbackInterface : public DriverInterface {
public:
    DriverCallbackInterface() = default;
    ~DriverCallbackInterface() override;
    DriverCallbackInterface(const DriverCallbackInterface&) = delete;
    DriverCallbackInterface& operator=(const DriverCallbackInterface&) = delete;

    void Init(void* data) override;
    void Set3DParameter(int id, const void* value) override;
    // Doppler 1, speed of sound 343.3, model 2, listener at the origin at rest looking down -z, up +y.
    void SetDefaultParameter();
    // One block under the driver's mutex; nothing when the driver is not active.
    virtual void FillBuffer(short* out, int frames);
    bool IsActive();
    // Number of voices in the list.
    int GetSourceCount();

protected:
    // Sets the rate and period (seconds) the voices see, and makes the mixing and work areas for
    // blocks of frames. False when they cannot be had.
    bool AllocateMixing(int frames, int sampleRate, double periodSeconds);
    void FreeMixing();
    // The pass itself; the caller holds m_mutex.
    void _FillBuffer(short* out, int frames);
    // Turns frames of the accumulator into output under the limiter's ceiling (part of the pass).
    void Limit(const int* mix, short* out, int frames);

    Mutex m_mutex;
    bool m_active = false;
    int m_nextSourceId = 1;
    std::vector<DriverCallbackSourceInterface*, SAllocator<DriverCallbackSourceInterface*>> m_sources;
    float m_dopplerFactor = 1.0f;
    float m_speedOfSound = 343.3f;
    int m_distanceModel = kQelInverseDistanceClamped;
    ListenerParameters m_listener;
    SMixContext m_context;
    int* m_mixing = nullptr;
    int m_mixingFrames = 0;
    int m_limiterGain = 1 << 16; // the limiter's gain, 1.0 = 65536
};

// The 14-bit fixed-point period of a block of seconds (truncated).
int QelPeriodFixed(double seconds);

} // namespace qel
