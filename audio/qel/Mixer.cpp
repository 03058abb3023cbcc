// The software mixer: voices (ring, state, gain and pitch, direct and resampling loops with their gain
// ramps, dropping queued PCM) and the driver's mixing pass with its clip to 16 bits.
// Used by the output driver and, through it, by the engine.
#include "audio/qel/Mixer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qel {

namespace {

// Gains, pitches, steps and fractions of a frame are fixed-point numbers with 14 fractional bits,
// so 16384 is 1.0 and a product of two is shifted right by 14.
constexpr int kUnity = 16384;
// The largest per-channel gain: a 16-bit sample times it still fits 32 bits.
constexpr int kLargestChannelGain = 65535;

// Takes 64 bits so that a product is limited before it is narrowed to int.
int Clamp(long long v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : static_cast<int>(v); }

// A voice's single-float 3-D parameters and the names their log lines give them.
struct SFloatParameter {
    int id;
    float S3DSource::*field;
    const char* name;
};
constexpr SFloatParameter kFloatParameters[] = {
    {kQel3DMaxDistance, &S3DSource::maxDistance, "Max distance"},
    {kQel3DReferenceDistance, &S3DSource::referenceDistance, "Reference distance"},
    {kQel3DRolloff, &S3DSource::rolloffFactor, "Rolloff factor"},
    {kQel3DInnerCone, &S3DSource::innerConeAngle, "Inner cone angle"},
    {kQel3DOuterCone, &S3DSource::outerConeAngle, "Outer cone angle"},
    {kQel3DOuterConeGain, &S3DSource::outerConeGain, "Outer cone gain"},
};

} // namespace

// Converts seconds to 1/16384 s: 0.01 becomes 163. Negative finite times give 0; values that are
// not finite or too large give INT_MAX, which SetPitch takes as a period too long to spread a
// pitch change over.
int QelPeriodFixed(double seconds) {
    const double fixed = seconds * kUnity;
    return std::isfinite(fixed) && fixed < INT_MAX ? (fixed > 0 ? static_cast<int>(fixed) : 0) : INT_MAX;
}

// The gains of one call of FillBuffer: where the ramp-in ends, where the fade-out starts and how long
// it lasts, and the running gains, per channel (a stereo voice keeps both equal).
struct DriverCallbackSourceInterface::SGainRun {
    int current[2] = {0, 0};
    int target[2] = {0, 0};
    int step[2] = {0, 0};
    int rampIn = 0;
    int fadeStart = 0;
    int rampOut = 0;
    bool perFrame = false;
    bool fadedOut = false;
    int k = 0; // frames mixed so far in this call

    // Sets the ramps for a call that can play available of its frames. With a ramp of 144, 200
    // available of 256 start the fade-out at frame 56 and leave 56 frames for the ramp-in; 100
    // available fade from frame 0 over 100 frames.
    void Plan(int available, int frames, int rampLength, bool firstBlock) {
        if (available < frames) {
            fadeStart = available - rampLength;
            rampOut = rampLength;
            if (fadeStart < 0) {
                fadeStart = 0;
                rampOut = available;
            }
        } else {
            // Past the last frame, so the fade-out branch of Mix is not reached when there is
            // enough PCM.
            fadeStart = frames + 1;
            rampOut = 0;
        }
        rampIn = fadeStart < rampLength ? fadeStart : (rampLength < frames ? rampLength : frames);
        for (int c = 0; c < 2; ++c) {
            // The first block of a voice starts at its target gain, without a ramp.
            if (firstBlock)
                current[c] = target[c];
            // Integer division drops the remainder: 0 to 16384 over 144 frames steps by 113 and
            // stands at 16159 after 143 frames, which is why Mix sets the last frame to the
            // target.
            step[c] = !firstBlock && rampIn > 0 ? (target[c] - current[c]) / rampIn : 0;
        }
        perFrame = step[0] != 0 || step[1] != 0 || rampOut > 0;
    }

    // Mixes count frames into mix (the call's frame k onwards); fetch(j, left, right) gives frame j.
    template <typename Fetch> void Mix(int* mix, int count, Fetch fetch) {
        int* out = mix + 2 * k;
        if (!perFrame) {
            // A silent voice adds nothing, but k still advances below, since the loop in MixDirect
            // ends by it and the PCM has to be used up at the normal pace.
            if (current[0] != 0 || current[1] != 0)
                for (int j = 0; j < count; ++j) {
                    int l, r;
                    fetch(j, l, r);
                    out[2 * j] += (l * current[0]) >> 14;
                    out[2 * j + 1] += (r * current[1]) >> 14;
                }
            k += count;
            return;
        }
        for (int j = 0; j < count; ++j, ++k) {
            // The fade starts from the gain reached at this frame, which may lie short of the
            // target. The division rounds towards zero, so the gain cannot fall below 0: 16384
            // over 144 frames goes down by 113 a frame and ends at 112.
            if (k == fadeStart && rampOut > 0) {
                for (int c = 0; c < 2; ++c)
                    step[c] = -std::abs(current[c] / rampOut);
                fadedOut = true;
            }
            if (k >= fadeStart) {
                current[0] += step[0];
                current[1] += step[1];
            } else if (k < rampIn) {
                // The ramp's last frame lands on the targets, whatever the division left over.
                for (int c = 0; c < 2; ++c)
                    current[c] = k == rampIn - 1 ? target[c] : current[c] + step[c];
            }
            int l, r;
            fetch(j, l, r);
            out[2 * j] += (l * current[0]) >> 14;
            out[2 * j + 1] += (r * current[1]) >> 14;
        }
    }

    // After the call: a finished ramp-in lands exactly on the targets; a fade-out keeps its end, so a
    // voice that gets more PCM later ramps in again instead of starting at full gain.
    // A gap smaller than one step a frame (which the ramp leaves alone) closes at the end of a full block.
    void Finish() {
        const bool rampDone = perFrame ? !fadedOut && k >= rampIn : rampIn > 0 && rampOut <= 0;
        if (rampDone)
            for (int c = 0; c < 2; ++c)
                current[c] = target[c];
    }
};

DriverCallbackSourceInterface::DriverCallbackSourceInterface(const TrackParams* params, const void* driverData,
                                                             int sourceId, const SMixContext* context)
    : m_sourceId(sourceId), m_context(context) {
    if (params)
        m_trackParams = *params;
    const int rate = context && context->sampleRate > 0 ? context->sampleRate : m_trackParams.samplingRate;
    // The ramps run in output frames, so 3 ms of the driver's rate.
    m_rampLength = rate > 0 ? static_cast<int>(rate * 0.003) : 0;
    // The driver data is read as an int, the number of ring slots wanted; Init caps it and lowers
    // it to what could be allocated.
    m_bufferCount = driverData ? *static_cast<const int*>(driverData) : 3;
}

DriverCallbackSourceInterface::~DriverCallbackSourceInterface() { Cleanup(); }

void DriverCallbackSourceInterface::Init() {
    MutexLock lock(m_mutex);
    m_gain = kUnity;
    m_targetPitch = kUnity;
    m_dopplerPitch = kUnity;
    m_3d = S3DSource();
    m_writeIndex = m_readIndex = 0;
    m_byteOffset = 0;
    const TrackParams& t = m_trackParams;
    // Only 16-bit mono or stereo is mixed. A refused voice enters the failed state, which Play and
    // Stop leave alone and which makes NeedData and UploadData turn PCM away.
    if (t.bitsPerSample != 16 || t.numChannels < 1 || t.numChannels > 2 || t.samplingRate < 1 ||
        t.samplingRate > kQelLargestTrackRate) {
        QelLog(kQelRefusal, "Source %d cannot play %d channels of %d bits at %d Hz", m_sourceId, t.numChannels,
               t.bitsPerSample, t.samplingRate);
        m_state = kQelVoiceFailed;
        return;
    }
    m_bytesPerFrame = t.numChannels * 2;
    const int driverRate = m_context && m_context->sampleRate > 0 ? m_context->sampleRate : kQelOutputRate;
    // Input frames per output frame at pitch 1.0: a 24000 Hz track on a 48000 Hz driver gives
    // 8192, half a frame. The product is formed in 64 bits because rates from 131072 Hz would
    // overflow an int.
    m_baseStep = static_cast<int>(static_cast<long long>(t.samplingRate) * kUnity / driverRate);
    const int asked = m_bufferCount;
    int count = asked > kQelLargestRing ? kQelLargestRing : asked;
    QelFree(m_buffers);
    m_buffers = nullptr;
    // Asks for one slot less after each failed allocation, so that a voice short of memory plays
    // with a smaller ring; only a ring of no slots at all makes it fail.
    while (count > 0 && !m_buffers) {
        m_buffers = static_cast<DriverBuffer*>(QelAlloc(static_cast<unsigned>(count * sizeof(DriverBuffer))));
        if (!m_buffers)
            --count;
    }
    if (count != asked)
        QelLog(kQelCorrection, "Could not allocate all buffer for source % d : %d allocated on %d", m_sourceId,
               count < 0 ? 0 : count, asked);
    m_slots = m_buffers ? count : 0;
    m_bufferCount = m_slots;
    // QelAlloc hands out raw memory, so the slots are constructed in place. Cleanup frees the ring
    // without running destructors, so a slot must not own anything.
    for (int i = 0; i < m_slots; ++i)
        new (&m_buffers[i]) DriverBuffer();
    if (m_slots == 0)
        m_state = kQelVoiceFailed;
}

void DriverCallbackSourceInterface::Cleanup() {
    MutexLock lock(m_mutex);
    QelFree(m_buffers);
    m_buffers = nullptr;
    m_slots = 0;
}

void DriverCallbackSourceInterface::Play() {
    MutexLock lock(m_mutex);
    if (m_state != kQelVoiceFailed)
        m_state = kQelVoicePlaying;
}

void DriverCallbackSourceInterface::Pause() {
    MutexLock lock(m_mutex);
    if (m_state == kQelVoicePlaying) {
        // Zeroed so that a resumed voice ramps in from silence instead of jumping back to its old
        // gain.
        m_currentLeftGain = m_currentRightGain = 0;
        m_state = kQelVoicePaused;
    }
}

void DriverCallbackSourceInterface::Stop() {
    MutexLock lock(m_mutex);
    if (m_state == kQelVoiceFailed)
        return;
    m_state = kQelVoiceStopped;
    // FreeAllBuffer locks the same mutex again, so the mutex has to admit the thread that already
    // holds it.
    FreeAllBuffer();
    m_currentLeftGain = m_currentRightGain = 0;
    m_byteOffset = 0;
}

// Needs a ring: a voice without one keeps its state, while one that has it returns to idle even
// from the failed state. Unlike Stop, it leaves the running gains alone.
void DriverCallbackSourceInterface::Reset() {
    MutexLock lock(m_mutex);
    if (!m_buffers)
        return;
    m_state = kQelVoiceIdle;
    FreeAllBuffer();
    m_byteOffset = 0;
}

void DriverCallbackSourceInterface::FreeAllBuffer() {
    MutexLock lock(m_mutex);
    for (int i = 0; i < m_slots; ++i)
        m_buffers[i].m_free = true;
    // Both indices return to slot 0 together, so the next upload lands where the next read looks.
    m_writeIndex = m_readIndex = 0;
}

int DriverCallbackSourceInterface::GetState() {
    MutexLock lock(m_mutex);
    // A playing voice that has run dry reports itself stopped, but m_state stays playing; the next
    // upload makes it sound again without a call to Play.
    if (m_state == kQelVoicePlaying && m_slots > 0 && m_buffers[m_readIndex].m_free)
        return kQelVoiceStopped;
    return m_state;
}

int DriverCallbackSourceInterface::GetByteOffset() {
    MutexLock lock(m_mutex);
    return m_byteOffset;
}

void DriverCallbackSourceInterface::SetByteOffset(int offset) {
    MutexLock lock(m_mutex);
    m_byteOffset = offset;
}

// True when the slot at the write index is free, which is the condition UploadData needs; ask here
// before uploading.
bool DriverCallbackSourceInterface::NeedData() {
    MutexLock lock(m_mutex);
    return m_state != kQelVoiceFailed && m_slots > 0 && m_buffers[m_writeIndex].m_free;
}

// Queues the PCM by pointer, without copying it. The memory has to stay valid and unchanged until
// its slot is free again, whether through playing, Stop, Reset or FreeDisposableData.
void DriverCallbackSourceInterface::UploadData(const void* pcm, int bytes) {
    MutexLock lock(m_mutex);
    if (m_state == kQelVoiceFailed || !pcm || m_slots == 0)
        return;
    // A trailing part of a frame is cut off: 1023 bytes of stereo, at 4 bytes a frame, become
    // 1020.
    const int whole = bytes > 0 ? bytes - bytes % m_bytesPerFrame : 0;
    if (whole <= 0)
        return;
    DriverBuffer& slot = m_buffers[m_writeIndex];
    if (!slot.m_free) {
        QelLog(kQelCorrection, "Trying to upload to source %d, but no buffer free", m_sourceId);
        return;
    }
    slot.m_data = static_cast<const short*>(pcm);
    slot.m_size = whole;
    slot.m_fraction = 0;
    slot.m_framePosition = 0;
    slot.m_free = false;
    m_writeIndex = (m_writeIndex + 1) % m_slots;
}

void DriverCallbackSourceInterface::SetGain(float gain) {
    MutexLock lock(m_mutex);
    if (!std::isfinite(gain))
        gain = 1.0f;
    // The range is 0 to 1, stored as 0 to 16384. The mixer picks the value up in its next block
    // and ramps towards it.
    gain = gain < 0 ? 0 : gain > 1 ? 1 : gain;
    m_gain = static_cast<int>(gain * kUnity);
}

void DriverCallbackSourceInterface::SetPitch(float pitch) {
    MutexLock lock(m_mutex);
    if (!std::isfinite(pitch))
        pitch = 1.0f;
    // Pitch is capped at 2.0. Zero and negative values become 1, the smallest step, so that the
    // play position cannot run backwards.
    m_targetPitch = pitch > 2 ? 2 * kUnity : pitch <= 0 ? 1 : static_cast<int>(pitch * kUnity);
    if (m_targetPitch < 1)
        m_targetPitch = 1;
    // A voice that is not playing takes the new pitch at once, since there is no sound in which a
    // jump could be heard.
    if (m_state != kQelVoicePlaying) {
        m_currentPitch = m_targetPitch;
        m_pitchStep = 0;
        return;
    }
    const int period = m_context ? m_context->callbackPeriod : INT_MAX;
    // The change is spread over the callbacks expected within one update. With a callback period
    // of 160 and an update period of 640, r is 4096, so going from 16384 to 24576 takes steps of
    // 2048 and four mixing calls. If the callback period is not the shorter one, the whole change
    // is one step.
    const int r = period < m_smoothedUpdatePeriod && m_smoothedUpdatePeriod > 0
                      ? static_cast<int>(static_cast<long long>(period) * kUnity / m_smoothedUpdatePeriod)
                      : kUnity;
    m_pitchStep = static_cast<int>((static_cast<long long>(m_targetPitch - m_currentPitch) * r) >> 14);
}

float DriverCallbackSourceInterface::GetGain() {
    MutexLock lock(m_mutex);
    return static_cast<float>(m_gain) / kUnity;
}

float DriverCallbackSourceInterface::GetPitch() {
    MutexLock lock(m_mutex);
    return static_cast<float>(m_targetPitch) / kUnity;
}

int DriverCallbackSourceInterface::GetStep() {
    MutexLock lock(m_mutex);
    return m_step;
}

int DriverCallbackSourceInterface::GetRawGain() {
    MutexLock lock(m_mutex);
    return m_gain;
}

int DriverCallbackSourceInterface::GetRawTargetPitch() {
    MutexLock lock(m_mutex);
    return m_targetPitch;
}

int DriverCallbackSourceInterface::GetCurrentGain(int channel) {
    MutexLock lock(m_mutex);
    return channel == 0 ? m_currentLeftGain : m_currentRightGain;
}

int DriverCallbackSourceInterface::GetBufferCount() {
    MutexLock lock(m_mutex);
    return m_bufferCount;
}

void DriverCallbackSourceInterface::Set3DParameter(int id, const void* value) {
    MutexLock lock(m_mutex);
    // Source 0 takes no 3-D parameters. For the others, value points to one float, one int or
    // three floats, depending on the id.
    if (m_sourceId == 0 || !value)
        return;
    const float f = *static_cast<const float*>(value);
    const auto vector = [value](float* into) { memcpy(into, value, 3 * sizeof(float)); };
    for (const SFloatParameter& p : kFloatParameters)
        if (p.id == id) {
            m_3d.*p.field = f;
            QelLog(kQelInfo, "Setting '%s' for %d to %f", p.name, m_sourceId, f);
            return;
        }
    switch (id) {
    case kQel3DRelative:
        m_3d.relativeToListener = *static_cast<const int*>(value);
        QelLog(kQelInfo, "Setting 'Relative to listener' for %d to %d", m_sourceId, m_3d.relativeToListener);
        break;
    case kQel3DPosition:
        vector(m_3d.position);
        break;
    case kQel3DVelocity:
        vector(m_3d.velocity);
        break;
    case kQel3DDirection:
        vector(m_3d.direction);
        break;
    default:
        QelLog(kQelWarning, "Remote IO source doesn't support property %d", id);
        break;
    }
}

void DriverCallbackSourceInterface::Update(float dt) {
    MutexLock lock(m_mutex);
    if (!std::isfinite(dt))
        return;
    const int fixed = QelPeriodFixed(dt);
    // Moves an eighth of the way to the new period, so a single slow update hardly disturbs
    // SetPitch: from 640, an update of 1/64 s (256) gives 592.
    m_smoothedUpdatePeriod += (fixed - m_smoothedUpdatePeriod) >> 3;
}

// Counts unplayed frames in queue order and stops as soon as the request is met: slots with 100
// and 300 frames answer 256 when 256 are asked for. It takes no lock; FillBuffer already holds the
// voice's mutex.
int DriverCallbackSourceInterface::GetNbAvailableSamples(int frames) {
    if (m_slots == 0)
        return -1;
    int sum = 0;
    for (int n = 0; n < m_slots; ++n) {
        const DriverBuffer& slot = m_buffers[(m_readIndex + n) % m_slots];
        if (slot.m_free)
            return sum;
        sum += slot.m_size / m_bytesPerFrame - slot.m_framePosition;
        if (sum >= frames)
            return frames;
    }
    return -1;
}

// Once marked free, the slot may be refilled, so its PCM must not be read after this call.
void DriverCallbackSourceInterface::AdvanceRead() {
    m_buffers[m_readIndex].m_free = true;
    m_readIndex = (m_readIndex + 1) % m_slots;
}

void DriverCallbackSourceInterface::FillBuffer(int* mix, int frames) {
    MutexLock lock(m_mutex);
    if (m_state != kQelVoicePlaying || m_slots == 0 || m_buffers[m_readIndex].m_free || frames <= 0)
        return;
    // The pitch glides by one step for each call, not for each frame. A remainder smaller than the
    // step goes straight to the target, which prevents overshoot.
    if (m_currentPitch != m_targetPitch) {
        if (std::abs(m_targetPitch - m_currentPitch) < std::abs(m_pitchStep))
            m_currentPitch = m_targetPitch;
        else
            m_currentPitch += m_pitchStep;
        // A step that rounded to zero would never arrive, so the pitch jumps.
        if (m_pitchStep == 0)
            m_currentPitch = m_targetPitch;
    }
    const bool mono = m_trackParams.numChannels == 1;
    const S3DScene& scene = m_context->scene;
    if (mono)
        m_dopplerPitch = Qel3DDopplerPitch(m_3d, scene);
    // Multiplies track rate, pitch and Doppler: a base step of 8192 at pitch 24576 and Doppler
    // 16384 gives 12288, three quarters of an input frame per output frame.
    const long long step = (static_cast<long long>(m_dopplerPitch) * ((static_cast<long long>(m_baseStep) * m_currentPitch) >> 14)) >> 14;
    // The lower limit keeps the voice moving; the upper one is the step for which AllocateMixing
    // sizes the work area.
    m_step = Clamp(step, 1, kQelLargestStep);

    SGainRun gains;
    // Only mono voices are placed in space. A stereo voice uses its own gain on both channels,
    // with no panning, distance or Doppler.
    if (mono) {
        // Volume, distance and direction multiply into one gain: 8192, 8192 and 16384 give 4096,
        // which the panning then splits between left and right.
        const long long g = ((static_cast<long long>(m_gain) * Qel3DDistanceGain(m_3d, scene)) >> 14) *
                                Qel3DDirectionalGain(m_3d, scene) >> 14;
        int left = 0, right = 0;
        Qel3DStereoPanning(m_3d, scene, &left, &right);
        gains.target[0] = Clamp((left * g) >> 14, 0, kLargestChannelGain);
        gains.target[1] = Clamp((right * g) >> 14, 0, kLargestChannelGain);
    } else {
        gains.target[0] = gains.target[1] = m_gain;
    }
    gains.current[0] = m_currentLeftGain;
    gains.current[1] = mono ? m_currentRightGain : m_currentLeftGain;
    // At exactly one input frame per output frame no interpolation is needed, and the samples are
    // read straight from the slots.
    if (m_step == kUnity)
        MixDirect(mix, frames, gains);
    else
        MixResampled(mix, frames, gains);
    // From here on, gain changes of this voice are ramped; Plan treats only a voice without this
    // flag as starting.
    m_rampStarted = true;
    gains.Finish();
    m_currentLeftGain = gains.current[0];
    m_currentRightGain = gains.current[1];
}

void DriverCallbackSourceInterface::MixDirect(int* mix, int frames, SGainRun& gains) {
    DriverBuffer* slot = &m_buffers[m_readIndex];
    // A fraction left by an earlier resampled block cannot be used here, so play goes on at the
    // next whole frame. If that is the end of the slot, the loop mixes nothing from it and moves
    // on.
    if (slot->m_fraction != 0) {
        slot->m_fraction = 0;
        ++slot->m_framePosition;
    }
    gains.Plan(GetNbAvailableSamples(frames), frames, m_rampLength, !m_rampStarted);
    const int channels = m_trackParams.numChannels;
    while (gains.k < frames) {
        slot = &m_buffers[m_readIndex];
        const int left = slot->m_size / m_bytesPerFrame - slot->m_framePosition;
        const int n = frames - gains.k < left ? frames - gains.k : left;
        const short* in = slot->m_data + slot->m_framePosition * channels;
        if (channels == 1)
            gains.Mix(mix, n, [in](int j, int& l, int& r) { l = r = in[j]; });
        else
            gains.Mix(mix, n, [in](int j, int& l, int& r) {
                l = in[2 * j];
                r = in[2 * j + 1];
            });
        m_byteOffset += n * m_bytesPerFrame;
        // The block ended inside this slot, which keeps its remaining frames. With n equal to left
        // the slot is used up and released, even when the block is full as well.
        if (n < left) {
            slot->m_framePosition += n;
            break;
        }
        AdvanceRead();
        if (m_buffers[m_readIndex].m_free)
            break;
    }
}

void DriverCallbackSourceInterface::MixResampled(int* mix, int frames, SGainRun& gains) {
    const int channels = m_trackParams.numChannels;
    // The input frames the block can touch: a step of 12288 over 256 frames gives 192, plus 3 to
    // cover the starting fraction, rounding and the right-hand neighbour of the last
    // interpolation.
    const int needed = static_cast<int>((static_cast<long long>(m_step) * frames) >> 14) + 3;
    short* work = m_context->work;
    if (!work || needed > m_context->workFrames) {
        QelLog(kQelRefusal, "Source %d has no room to resample %d frames", m_sourceId, needed);
        m_state = kQelVoiceFailed;
        return;
    }
    // Gather the input this block reads, from the play position across the queued slots.
    int copied = 0;
    // Copying the input into one contiguous run lets the interpolation read across slot
    // boundaries. Only the first slot can be partly played, so the others start at 0.
    for (int n = 0; n < m_slots && copied < needed; ++n) {
        const DriverBuffer& slot = m_buffers[(m_readIndex + n) % m_slots];
        if (slot.m_free)
            break;
        const int position = n == 0 ? slot.m_framePosition : 0;
        const int left = slot.m_size / m_bytesPerFrame - position;
        const int count = needed - copied < left ? needed - copied : left;
        if (count > 0)
            memcpy(work + copied * channels, slot.m_data + position * channels,
                   static_cast<size_t>(count) * static_cast<size_t>(m_bytesPerFrame));
        copied += count;
    }
    const int phase0 = m_buffers[m_readIndex].m_fraction;
    // Output frames whose two input frames are both at hand.
    int covered = 0;
    if (copied >= 2) {
        // An output frame needs its input frame and the one after it, so the phase must stay below
        // copied - 1 frames. With 3 frames copied, phase 0 and step 12288, the span is 32768 and
        // the count 3: phases 0, 12288 and 24576 fit, 36864 does not.
        const long long span = (static_cast<long long>(copied - 1) << 14) - phase0;
        const long long count = (span + m_step - 1) / m_step;
        covered = count < frames ? static_cast<int>(count) : frames;
    }
    gains.Plan(covered, frames, m_rampLength, !m_rampStarted);
    const int step = m_step;
    if (channels == 1)
        gains.Mix(mix, covered, [work, phase0, step](int j, int& l, int& r) {
            const int phase = phase0 + j * step;
            const short* s = work + (phase >> 14);
            // Linear interpolation by the low 14 bits of the phase: between 1000 and 2000, a
            // fraction of 4096 gives 1250.
            l = r = s[0] + (((s[1] - s[0]) * (phase & 16383)) >> 14);
        });
    else
        gains.Mix(mix, covered, [work, phase0, step](int j, int& l, int& r) {
            const int phase = phase0 + j * step;
            // Stereo frames are interleaved, so the neighbour of a sample lies two shorts further
            // on.
            const short* s = work + 2 * (phase >> 14);
            const int f = phase & 16383;
            l = s[0] + (((s[2] - s[0]) * f) >> 14);
            r = s[1] + (((s[3] - s[1]) * f) >> 14);
        });
    if (covered < frames) {
        // The queued PCM ends inside this block: all of it is played (the last fraction of a frame,
        // which has no neighbour to interpolate with, is dropped).
        while (!m_buffers[m_readIndex].m_free) {
            DriverBuffer& slot = m_buffers[m_readIndex];
            m_byteOffset += slot.m_size - slot.m_framePosition * m_bytesPerFrame;
            AdvanceRead();
        }
        return;
    }
    // Splits the distance covered into whole frames and a fraction for the next block, so no drift
    // builds up: phase 4096 plus 256 steps of 12288 is 192 frames and 4096.
    long long advance = phase0 + static_cast<long long>(step) * frames;
    int whole = static_cast<int>(advance >> 14);
    const int fraction = static_cast<int>(advance & 16383);
    // Uses up the whole frames slot by slot. The fraction is stored in the slot where the position
    // comes to rest.
    while (!m_buffers[m_readIndex].m_free) {
        DriverBuffer& slot = m_buffers[m_readIndex];
        const int left = slot.m_size / m_bytesPerFrame - slot.m_framePosition;
        if (whole < left) {
            slot.m_framePosition += whole;
            slot.m_fraction = fraction;
            m_byteOffset += whole * m_bytesPerFrame;
            return;
        }
        whole -= left;
        m_byteOffset += left * m_bytesPerFrame;
        AdvanceRead();
    }
}

// Drops up to limit bytes of the newest queued PCM, working back from the end of the queue, but
// keeps a margin after the play position that the mixer may need soon. The two results are counted
// from zero and stay zero when nothing can go.
void DriverCallbackSourceInterface::FreeDisposableData(int limit, int& freedBuffers, int& freedBytes) {
    MutexLock lock(m_mutex);
    freedBuffers = freedBytes = 0;
    if (limit <= 0 || m_slots == 0 || !m_context)
        return;
    // The margin is three callbacks of input, rounded up. A period of 163 at 48000 Hz gives 480
    // output frames; at step 16384 that is 481 input frames, so 3 * 482 = 1446 frames are kept.
    const long long a = ((static_cast<long long>(m_context->callbackPeriod) + 1) * m_context->sampleRate) >> 14;
    const long long b = ((a + 1) * m_step) >> 14;
    const long long keep = 3 * (b + 1) * m_bytesPerFrame;
    // The slot in which the kept margin ends, and where inside it.
    int boundary = -1;
    long long boundaryOffset = 0, sum = 0;
    for (int n = 0; n < m_slots; ++n) {
        const int index = (m_readIndex + n) % m_slots;
        const DriverBuffer& slot = m_buffers[index];
        if (slot.m_free)
            break;
        const int played = slot.m_framePosition * m_bytesPerFrame;
        const int unplayed = slot.m_size - played;
        if (sum + unplayed > keep) {
            boundary = index;
            // Counted from the start of the slot, hence the played bytes: a margin of 2892 over
            // unplayed slots of 2000 bytes ends at byte 892 of the second.
            boundaryOffset = keep - sum + played;
            break;
        }
        sum += unplayed;
    }
    // Everything queued lies inside the margin: nothing may go.
    if (boundary < 0)
        return;
    sum = 0;
    for (int n = 1; n <= m_slots; ++n) {
        const int index = (m_readIndex - n + m_slots) % m_slots;
        DriverBuffer& slot = m_buffers[index];
        if (slot.m_free)
            continue;
        const int played = slot.m_framePosition * m_bytesPerFrame;
        sum += slot.m_size - played;
        if (index == boundary) {
            // x is the size this slot would keep if exactly limit bytes went in total; the larger
            // of it and the margin stays. Three slots of 2000 bytes with a margin of 2892 and a
            // limit of 5000: the last slot goes whole, x is -1000, so the second keeps 892 and
            // 3108 bytes are freed.
            const long long x = sum + played - limit;
            const bool marginWins = boundaryOffset > x;
            long long size = marginWins ? boundaryOffset : x;
            size += (m_bytesPerFrame - size % m_bytesPerFrame) % m_bytesPerFrame; // whole frames
            freedBytes += slot.m_size - static_cast<int>(size);
            if (marginWins && boundaryOffset == 0) {
                slot.m_free = true;
                ++freedBuffers;
                m_writeIndex = index;
            } else {
                slot.m_size = static_cast<int>(size);
                m_writeIndex = (index + 1) % m_slots;
            }
            return;
        }
        if (sum >= limit) {
            long long size = sum + played - limit;
            // Rounded up, so that never more than limit is dropped: in mono, a size of 499 becomes
            // 500.
            size += (m_bytesPerFrame - size % m_bytesPerFrame) % m_bytesPerFrame;
            freedBytes += slot.m_size - static_cast<int>(size);
            // A slot cut to nothing is free again rather than queued empty.
            if (size == played) {
                slot.m_free = true;
                ++freedBuffers;
                m_writeIndex = index;
            } else {
                slot.m_size = static_cast<int>(size);
                m_writeIndex = (index + 1) % m_slots;
            }
            return;
        }
        slot.m_free = true;
        ++freedBuffers;
        freedBytes += slot.m_size;
        // The write index follows the freed slots back, so the next upload joins directly onto the
        // PCM that remains.
        m_writeIndex = index;
    }
}

DriverCallbackInterface::~DriverCallbackInterface() {
    MutexLock lock(m_mutex);
    FreeMixing();
}

void DriverCallbackInterface::Init(void*) {
    MutexLock lock(m_mutex);
    FreeMixing();
}

// Takes no lock itself; its callers hold the driver's mutex, so the areas cannot vanish during a
// mixing pass.
void DriverCallbackInterface::FreeMixing() {
    QelFree(m_mixing);
    QelFree(m_context.work);
    m_mixing = nullptr;
    m_mixingFrames = 0;
    m_context.work = nullptr;
    m_context.workFrames = 0;
}

bool DriverCallbackInterface::AllocateMixing(int frames, int sampleRate, double periodSeconds) {
    MutexLock lock(m_mutex);
    FreeMixing();
    m_context.sampleRate = sampleRate;
    m_context.callbackPeriod = QelPeriodFixed(periodSeconds);
    if (frames <= 0)
        return false;
    // The same formula as in MixResampled, taken at the largest step, so blocks of up to this many
    // frames find room at whatever pitch a voice plays.
    const int workFrames = static_cast<int>((static_cast<long long>(kQelLargestStep) * frames) >> 14) + 3;
    m_mixing = static_cast<int*>(QelAlloc(static_cast<unsigned>(frames) * 2 * sizeof(int)));
    m_context.work = static_cast<short*>(QelAlloc(static_cast<unsigned>(workFrames) * 2 * sizeof(short)));
    // Both areas or neither: with one missing, the other is freed too, and _FillBuffer then
    // returns without mixing.
    if (!m_mixing || !m_context.work) {
        FreeMixing();
        return false;
    }
    m_mixingFrames = frames;
    m_context.workFrames = workFrames;
    return true;
}

void DriverCallbackInterface::Set3DParameter(int id, const void* value) {
    MutexLock lock(m_mutex);
    if (!value)
        return;
    // The id decides what value must point to: one float for 0 and 1, an int for 2, three floats
    // for 3 and 4, and six for 5, the forward vector followed by the up vector.
    const float* f = static_cast<const float*>(value);
    switch (id) {
    case 0:
        m_dopplerFactor = f[0];
        QelLog(kQelInfo, "Setting 'Doppler factor' to %f", f[0]);
        break;
    case 1:
        m_speedOfSound = f[0];
        QelLog(kQelInfo, "Setting 'Speed of sound' to %f", f[0]);
        break;
    case 2:
        m_distanceModel = *static_cast<const int*>(value);
        QelLog(kQelInfo, "Setting 'Distance model' to %x", m_distanceModel);
        break;
    case 3:
        memcpy(m_listener.position, f, sizeof m_listener.position);
        break;
    case 4:
        memcpy(m_listener.velocity, f, sizeof m_listener.velocity);
        break;
    case 5:
        memcpy(m_listener.at, f, sizeof m_listener.at);
        memcpy(m_listener.up, f + 3, sizeof m_listener.up);
        break;
    default:
        QelLog(kQelWarning, "Driver doesn't support property %d", id);
        break;
    }
}

void DriverCallbackInterface::SetDefaultParameter() {
    QelLog(kQelInfo, "%s", "Setting default parameter to callback driver");
    const float doppler = 1.0f, speed = 343.3f;
    const int model = kQelInverseDistanceClamped;
    const float origin[3] = {0, 0, 0};
    const float orientation[6] = {0, 0, -1, 0, 1, 0};
    Set3DParameter(0, &doppler);
    Set3DParameter(1, &speed);
    Set3DParameter(2, &model);
    Set3DParameter(3, origin);
    Set3DParameter(4, origin);
    Set3DParameter(5, orientation);
}

void DriverCallbackInterface::FillBuffer(short* out, int frames) {
    MutexLock lock(m_mutex);
    // An inactive driver leaves out untouched, so silence is up to the caller.
    if (m_active)
        _FillBuffer(out, frames);
}

bool DriverCallbackInterface::IsActive() {
    MutexLock lock(m_mutex);
    return m_active;
}

int DriverCallbackInterface::GetSourceCount() {
    MutexLock lock(m_mutex);
    return static_cast<int>(m_sources.size());
}

void DriverCallbackInterface::_FillBuffer(short* out, int frames) {
    if (!out || frames <= 0 || !m_mixing)
        return;
    Qel3DGeneralParameters general;
    general.dopplerFactor = m_dopplerFactor;
    general.speedOfSound = m_speedOfSound;
    general.distanceModel = m_distanceModel;
    // The scene is set once for the whole call, so its voices are all placed against the same
    // listener.
    m_context.scene.Set(m_listener, general);
    // A block larger than the areas made at start-up is mixed in pieces rather than growing them here.
    for (int done = 0; done < frames;) {
        // With areas of 512 frames, a request for 1000 is mixed as 512 and then 488.
        const int n = frames - done < m_mixingFrames ? frames - done : m_mixingFrames;
        // Voices add to this area, so it has to start at zero for each piece.
        memset(m_mixing, 0, static_cast<size_t>(n) * 2 * sizeof(int));
        for (DriverCallbackSourceInterface* source : m_sources)
            source->FillBuffer(m_mixing, n);
        Limit(m_mixing, out + 2 * done, n);
        done += n;
    }
}

void DriverCallbackInterface::Limit(const int* mix, short* out, int frames) {
    // Gain 1.0 is 65536. A frame whose louder channel would pass the ceiling lowers the gain at once to
    // what brings it onto the ceiling; the gain then climbs back to 1.0 over about a tenth of a second.
    constexpr int kUnity = 1 << 16;
    // Carried over between calls, so a recovery begun in one block goes on smoothly in the next.
    int gain = m_limiterGain;
    for (int f = 0; f < frames; ++f) {
        const int l = mix[2 * f], r = mix[2 * f + 1];
        const int al = l < 0 ? -l : l, ar = r < 0 ? -r : r;
        const int peak = al > ar ? al : ar;
        // At full gain and below the ceiling, the samples pass through unchanged.
        if (gain == kUnity && peak <= kQelLimiterCeiling) {
            out[2 * f] = static_cast<short>(l);
            out[2 * f + 1] = static_cast<short>(r);
            continue;
        }
        // The gain drops before the frame is written, so the peak that causes it is already held:
        // a peak of twice the ceiling gives 32768, one half.
        if ((static_cast<long long>(peak) * gain) >> 16 > kQelLimiterCeiling)
            gain = static_cast<int>((static_cast<long long>(kQelLimiterCeiling) << 16) / peak);
        out[2 * f] = static_cast<short>((static_cast<long long>(l) * gain) >> 16);
        out[2 * f + 1] = static_cast<short>((static_cast<long long>(r) * gain) >> 16);
        // The climb slows as the gap closes; the added 1 keeps it moving when the shifted gap is
        // 0, so that full gain is reached again.
        gain += ((kUnity - gain) >> kQelLimiterRelease) + 1;
        if (gain > kUnity)
            gain = kUnity;
    }
    m_limiterGain = gain;
}

} // namespace qel
