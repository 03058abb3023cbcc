// The emitter's requests, fades, 3-D values and its tick: state machine, buffer feeding (ordinary and
// interactive-music tracks), play cursor and notifications. Used by the engine core.
#include "audio/qel/Emitter.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace qel {

namespace {

// Ids fall into three runs: 0 is the int, 1 to 7 are floats and 8 and up are vectors. The
// accessors index their arrays from these bounds, as m_floats[id - 1] and m_vectors[id - 8], so
// moving a bound means changing both the arrays and the index sums.
enum ParameterType { kInt, kFloat, kVector };

// Does no range check: -1 would come out as kFloat and 11 as kVector. Callers must test the id
// against kQelEmitterParameters first, or the array index that follows leaves its array.
ParameterType TypeOf(int id) {
    if (id == 0)
        return kInt;
    return id <= 7 ? kFloat : kVector;
}

// The caller owns the copy and frees it with QelFree. Null comes back when the allocation fails.
char* CopyString(const char* text) {
    const size_t length = strlen(text);
    auto* copy = static_cast<char*>(QelAlloc(static_cast<unsigned>(length + 1)));
    if (copy)
        memcpy(copy, text, length + 1);
    return copy;
}

// An emitter's fades start from the present value and last exactly the time asked.
void FadeTo(Fader& fader, float target, float fade) { fader = Fader{fader.Value(), target, 0.0f, fade, false}; }

} // namespace

// For 48000 Hz 16-bit stereo without references: 4 * 48000 * 75 / 1000 = 14400 bytes. For 22050 Hz
// 16-bit mono the division gives 3307, which the last step cuts to 3306 so that no buffer ends
// inside a frame.
int QelEmitterBufferSize(const TrackParams& params, bool reference) {
    const int frameBytes = params.numChannels * (params.bitsPerSample / 8);
    long long size;
    if (reference)
        size = static_cast<long long>(params.numSamples) * (params.bitsPerSample / 8);
    else
        size = static_cast<long long>(frameBytes) * params.samplingRate * 75 / 1000;
    // The size stays 64-bit until it is capped, since the cast to int below could not hold a
    // larger value. Capping comes before rounding, so a capped size is still a whole number of
    // frames.
    if (size > INT_MAX)
        size = INT_MAX;
    // A format under 8 bits, or with no channels, makes frameBytes 0, and the remainder would then
    // divide by zero.
    if (size > 0 && frameBytes > 0)
        size -= size % frameBytes;
    return static_cast<int>(size);
}

// Leaves m_cursor null and m_needsLoading set, which is what makes the first Update run LoadAsync.
// Until then only the byte rates and decoder type taken from the data source are known.
EmitterObj::EmitterObj(long long id, int priority, int bankId, DriverSourceInterface* driverSource, DataObj* data)
    : Handlable(id), m_needsLoading(true), m_priority(priority), m_priorityBankId(bankId), m_driverSource(driverSource),
      m_dataObj(data) {
    if (data) {
        SetByteRates(data->GetTrackParams());
        m_decoderType = data->GetDecoder() ? data->GetDecoder()->GetType() : -1;
    }
    // Going through the setters marks each of the eleven ids dirty, so the first tick of a mono
    // track sends the defaults to the voice.
    SetDefaultParameters();
}

// The caller has already made the cursor and chosen the buffer size, so m_needsLoading stays false
// and Update never calls LoadAsync.
EmitterObj::EmitterObj(long long id, int priority, int bankId, int bufferSize, DriverSourceInterface* driverSource,
                       DecoderCursorInterface* cursor, DataObj* data)
    : Handlable(id), m_priority(priority), m_priorityBankId(bankId), m_bufferSize(bufferSize),
      m_driverSource(driverSource), m_cursor(cursor), m_dataObj(data) {
    if (data && data->GetDecoder())
        m_decoderType = data->GetDecoder()->GetType();
    // The early return leaves the byte rates at 0, so GetPlayCursor answers 0, and ShouldDie is
    // true from the start.
    if (!cursor || !driverSource) {
        m_needToDie = true;
        return;
    }
    SetByteRates(cursor->GetTrackParams());
    if (!AllocateBuffers())
        m_needToDie = true;
    SetDefaultParameters();
}

// Frees the buffers and DSP strings only; the cursor, the voice and the data source are not
// released here.
EmitterObj::~EmitterObj() { CleanUp(); }

// The products are taken in 64 bits and capped at INT_MAX. 48000 Hz 16-bit stereo gives 192000
// bytes a second, so a track of 480000 samples totals 1920000 bytes, and the cap is reached after
// a little over three hours.
void EmitterObj::SetByteRates(const TrackParams& t) {
    const long long frameBytes = static_cast<long long>(t.numChannels) * (t.bitsPerSample / 8);
    const long long perSecond = frameBytes * t.samplingRate;
    const long long total = frameBytes * t.numSamples;
    m_bytesPerSecond = perSecond > INT_MAX ? INT_MAX : static_cast<int>(perSecond);
    m_totalBytes = total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

// Picks one of three layouts. When voice and cursor both work by reference there is a single null
// slot that owns nothing. When only the voice does, there is an owned ring one larger than the
// voice's buffer count, which leaves a slot to decode into while the others are queued. Otherwise
// one owned buffer serves for each upload.
bool EmitterObj::AllocateBuffers() {
    const bool voiceReferences = m_driverSource && m_driverSource->AllowBufferReference();
    if (voiceReferences && m_cursor && m_cursor->AllowBufferReference()) {
        m_buffers.assign(1, nullptr);
        m_bufferCount = 1;
        m_ownsBuffers = false;
        return true;
    }
    const int wanted = voiceReferences ? m_driverSource->GetBufferCount() + 1 : 1;
    m_ownsBuffers = true;
    m_buffers.reserve(static_cast<size_t>(wanted));
    for (int i = 0; i < wanted; ++i) {
        // A buffer size of 0 or less counts as a failed allocation. The loop stops at the first
        // failure and keeps what it has; the result is false only when not even one buffer was
        // made.
        auto* buffer = m_bufferSize > 0 ? static_cast<unsigned char*>(QelAlloc(static_cast<unsigned>(m_bufferSize))) : nullptr;
        if (!buffer) {
            QelLog(kQelCorrection, "Could not allocate all emitter internal buffer (%d/%d)", i, wanted);
            break;
        }
        m_buffers.push_back(buffer);
    }
    m_bufferCount = static_cast<int>(m_buffers.size());
    return m_bufferCount > 0;
}

// From a pause the fade goes on from the level reached, so cutting a fade-out short makes no jump.
// In other cases it starts at 0. The voice itself is started by the tick, once Update sees that
// the request and the voice state differ.
void EmitterObj::Play(float fade) {
    MutexLock lock(m_mutex);
    if (m_requestedState == kQelVoicePaused)
        FadeTo(m_stateFader, 1.0f, fade);
    else
        m_stateFader = Fader{0.0f, 1.0f, 0.0f, fade, false};
    m_requestedState = kQelVoicePlaying;
}

// A pause never overrides a stop: once the request is paused or stopped, the call can only shorten
// the fade that is running. With 2 s asked and 0.5 s elapsed, 1.5 s are left, so Pause(1) replaces
// the fade and Pause(1.8) is ignored. An idle emitter is left as it is.
void EmitterObj::Pause(float fade) {
    MutexLock lock(m_mutex);
    if (m_requestedState == kQelVoicePaused || m_requestedState == kQelVoiceStopped) {
        if (!m_stateFader.done && fade < m_stateFader.duration - m_stateFader.elapsed)
            FadeTo(m_stateFader, 0.0f, fade);
    } else if (m_requestedState == kQelVoicePlaying) {
        m_requestedState = kQelVoicePaused;
        // A voice that is not playing has nothing to fade, so the fader is set as already done and
        // the tick can pause without waiting.
        if (m_driverState == kQelVoicePlaying)
            FadeTo(m_stateFader, 0.0f, fade);
        else
            m_stateFader = Fader{0.0f, 1.0f, 0.0f, 0.0f, true};
    }
}

// The second condition catches a voice that is still paused although the request has moved on. A
// stop request wins over Resume in both cases.
void EmitterObj::Resume(float fade) {
    MutexLock lock(m_mutex);
    if (m_requestedState == kQelVoicePaused ||
        (m_driverState == kQelVoicePaused && m_requestedState != kQelVoiceStopped)) {
        m_requestedState = kQelVoicePlaying;
        FadeTo(m_stateFader, 1.0f, fade);
    }
}

// A playing voice fades to 0 first, and the tick stops it when the fader is done. A repeated stop
// may shorten that fade but not lengthen it. A paused or idle voice gets a finished fader, so the
// next tick acts at once.
void EmitterObj::Stop(float fade) {
    MutexLock lock(m_mutex);
    if (m_driverState == kQelVoicePlaying) {
        if (m_requestedState == kQelVoiceStopped) {
            if (!m_stateFader.done && fade < m_stateFader.duration - m_stateFader.elapsed)
                FadeTo(m_stateFader, 0.0f, fade);
        } else {
            m_requestedState = kQelVoiceStopped;
            FadeTo(m_stateFader, 0.0f, fade);
        }
    } else {
        m_requestedState = kQelVoiceStopped;
        m_stateFader = Fader{0.0f, 1.0f, 0.0f, 0.0f, true};
    }
}

// Only raises a flag: cursor and voice are rewound together at the start of a later Update.
void EmitterObj::Reset() {
    MutexLock lock(m_mutex);
    m_resetRequested = true;
}

void EmitterObj::SetLoop(bool loop) {
    MutexLock lock(m_mutex);
    m_requestedLoop = loop;
}

// Gives the loop flag the tick last passed to the cursor, so a SetLoop made since then does not
// show yet.
bool EmitterObj::GetLoop() {
    MutexLock lock(m_mutex);
    return m_loop;
}

// GetGain does not change until the next tick, which multiplies this fade with the state fade and
// the gain modifier.
void EmitterObj::SetGain(float gain, float fade) {
    MutexLock lock(m_mutex);
    m_userGain = gain;
    FadeTo(m_gainFader, gain, fade);
}

// GetPitch reports the target right after this call; from the next tick on it reports the faded
// value.
void EmitterObj::SetPitch(float pitch, float fade) {
    MutexLock lock(m_mutex);
    m_pitch = pitch;
    FadeTo(m_pitchFader, pitch, fade);
}

float EmitterObj::GetGain() {
    MutexLock lock(m_mutex);
    return m_gain;
}

float EmitterObj::GetPitch() {
    MutexLock lock(m_mutex);
    return m_pitch;
}

void EmitterObj::SetGroup(int group) {
    MutexLock lock(m_mutex);
    m_group = group;
}

int EmitterObj::GetGroup() {
    MutexLock lock(m_mutex);
    return m_group;
}

// Uses the low 8 bits of the group as a bit number: group 5 matches mask 0x20. Groups 32 to 255,
// which include -1 (folded to 255), match no mask, and the test also keeps the shift below the
// width of the mask.
bool EmitterObj::IsGroup(unsigned mask) {
    MutexLock lock(m_mutex);
    const int group = m_group & 0xFF;
    return group < 32 && (mask >> group) & 1u;
}

// Sets the request without touching the fader, so a pause or stop made this way waits for whatever
// fade is running.
void EmitterObj::SetState(int state) {
    MutexLock lock(m_mutex);
    m_requestedState = state;
}

// The voice state as the last tick left it, not a fresh question to the voice.
int EmitterObj::GetState() {
    MutexLock lock(m_mutex);
    return m_driverState;
}

int EmitterObj::GetRequestedState() {
    MutexLock lock(m_mutex);
    return m_requestedState;
}

// The values 1, 17 and 33 share bit 1, so a caller can test that bit for playing whatever the
// fade.
int EmitterObj::GetStatus() {
    MutexLock lock(m_mutex);
    switch (m_driverState) {
    case kQelVoicePlaying:
        // The second test covers a fader just set with a duration of 0, which is finished in fact
        // before a tick has marked it done.
        if (m_stateFader.done || m_stateFader.duration <= m_stateFader.elapsed)
            return 1;
        return m_requestedState == kQelVoicePlaying ? 17 : 33;
    case kQelVoicePaused:
        return 2;
    case kQelVoiceIdle:
    case kQelVoiceStopped:
        return 4;
    default:
        return 0;
    }
}

// Request and voice state must agree, so an emitter whose Play still waits for a tick is not done.
// A new emitter, idle on both sides, does count as done.
bool EmitterObj::IsDone() {
    MutexLock lock(m_mutex);
    return (m_driverState == kQelVoiceStopped && m_requestedState == kQelVoiceStopped) ||
           (m_driverState == kQelVoiceIdle && m_requestedState == kQelVoiceIdle);
}

// Either side is enough: true between Play and the tick that starts the voice, and also during a
// fade-out.
bool EmitterObj::IsPlaying() {
    MutexLock lock(m_mutex);
    return m_driverState == kQelVoicePlaying || m_requestedState == kQelVoicePlaying;
}

// A done emitter stays alive as long as something holds a reference; a failed one or one told to
// die does not wait for that. IsDone takes m_mutex again, so the mutex has to be recursive.
bool EmitterObj::ShouldDie() {
    MutexLock lock(m_mutex);
    return (IsDone() && m_refCount == 0) || m_needToDie || m_driverState == kQelVoiceFailed;
}

bool EmitterObj::HasFailed() {
    MutexLock lock(m_mutex);
    return m_needToDie || m_driverState == kQelVoiceFailed;
}

void EmitterObj::NeedToDie() {
    MutexLock lock(m_mutex);
    m_needToDie = true;
}

void EmitterObj::SetAutoKillAfterDone(bool kill) {
    MutexLock lock(m_mutex);
    m_autoKillAfterDone = kill;
}

// Moves the voice's byte offset and the cursor to the same frame. At 48000 Hz, 1.5 s is frame
// 72000, which is byte 288000 for 16-bit stereo. Nothing happens for a native decoder or before
// the cursor exists.
void EmitterObj::SetPlayCursor(float seconds) {
    MutexLock lock(m_mutex);
    if (!m_driverSource || !m_cursor || m_decoderType == kQelDecoderNative)
        return;
    // A dying data source has no decoder to ask; its emitters are about to go.
    if (!m_dataObj || m_dataObj->GetState() != kQelDataReady)
        return;
    const TrackParams& t = m_cursor->GetTrackParams();
    if (t.numSamples <= 0)
        return;
    // Negative, NaN and infinite times all mean the start of the track.
    const double wanted = std::isfinite(seconds) && seconds > 0 ? static_cast<double>(seconds) : 0.0;
    double frames = static_cast<double>(t.samplingRate) * wanted;
    // Capped while still a double, so that the cast to unsigned below stays in range; a time past
    // the end lands on the end.
    if (frames > static_cast<double>(t.numSamples))
        frames = t.numSamples;
    const unsigned frame = static_cast<unsigned>(frames);
    m_driverSource->Reset();
    m_driverSource->SetByteOffset(static_cast<int>(static_cast<long long>(t.numChannels) * (t.bitsPerSample / 8) * frame));
    m_cursor->Seek(frame);
    // After a seek a paused emitter needs Play: Resume does nothing while the request is stopped.
    if (m_requestedState == kQelVoicePaused)
        m_requestedState = kQelVoiceStopped;
}

// Folds the voice's offset into one pass of the track, so a loop reads as a position within it.
// With 1920000 bytes in total and 192000 a second, offset 2112000 folds to 192000 and gives 1 s.
// An offset exactly at the end reads as 0.
float EmitterObj::GetPlayCursor() {
    MutexLock lock(m_mutex);
    if (m_totalBytes < 1 || m_bytesPerSecond < 1 || !m_driverSource)
        return 0;
    const int offset = m_driverSource->GetByteOffset();
    const int folded = (offset < 0 ? 0 : offset) % m_totalBytes;
    return static_cast<float>(folded) / static_cast<float>(m_bytesPerSecond);
}

void EmitterObj::SetUserData(const EmitterHandleUserData& data) {
    MutexLock lock(m_mutex);
    m_userData = data.value;
}

int EmitterObj::GetUserData() {
    MutexLock lock(m_mutex);
    return m_userData;
}

int EmitterObj::GetPriority() {
    MutexLock lock(m_mutex);
    return m_priority;
}

void EmitterObj::SetPriority(int priority) {
    MutexLock lock(m_mutex);
    m_priority = priority;
}

int EmitterObj::GetPriorityBankId() {
    MutexLock lock(m_mutex);
    return m_priorityBankId;
}

bool EmitterObj::IsInPriorityBank() {
    MutexLock lock(m_mutex);
    return m_inPriorityBank;
}

void EmitterObj::SetInPriorityBank(bool in) {
    MutexLock lock(m_mutex);
    m_inPriorityBank = in;
}

// Stores the value and marks it dirty; the voice gets it in the next tick, and only for a mono
// track. A wrong id or type is logged and changes nothing.
void EmitterObj::Set3DParameteri(int id, int value) {
    MutexLock lock(m_mutex);
    if (id < 0 || id >= kQelEmitterParameters) {
        QelLog(kQelWarning, "Emitter parameter %d doesn't exist", id);
        return;
    }
    if (TypeOf(id) != kInt) {
        QelLog(kQelWarning, "Emitter parameter %d doesn't take an int as value", id);
        return;
    }
    m_relativeToListener = value;
    m_parameterDirty[id] = true;
}

void EmitterObj::Set3DParameterf(int id, float value) {
    MutexLock lock(m_mutex);
    if (id < 0 || id >= kQelEmitterParameters) {
        QelLog(kQelWarning, "Emitter parameter %d doesn't exist", id);
        return;
    }
    if (TypeOf(id) != kFloat) {
        QelLog(kQelWarning, "Emitter parameter %d doesn't take an f32 as value", id);
        return;
    }
    m_floats[id - 1] = value;
    m_parameterDirty[id] = true;
}

void EmitterObj::Set3DParameter3f(int id, float x, float y, float z) {
    MutexLock lock(m_mutex);
    if (id < 0 || id >= kQelEmitterParameters) {
        QelLog(kQelWarning, "Emitter parameter %d doesn't exist", id);
        return;
    }
    if (TypeOf(id) != kVector) {
        QelLog(kQelWarning, "Emitter parameter %d doesn't take 3 floats as value", id);
        return;
    }
    // Ids 8, 9 and 10 go to slots 0, 1 and 2.
    m_vectors[id - 8] = QelVector3f{x, y, z};
    m_parameterDirty[id] = true;
}

// The three getters answer from the emitter's own store, so they show a value the tick has not
// sent yet. On false the outputs are left untouched.
bool EmitterObj::Get3DParameteri(int id, int& value) {
    MutexLock lock(m_mutex);
    if (id < 0 || id >= kQelEmitterParameters) {
        QelLog(kQelWarning, "Emitter parameter %d doesn't exist", id);
        return false;
    }
    if (TypeOf(id) != kInt) {
        QelLog(kQelWarning, "Emitter parameter %d doesn't take an int as value", id);
        return false;
    }
    value = m_relativeToListener;
    return true;
}

bool EmitterObj::Get3DParameterf(int id, float& value) {
    MutexLock lock(m_mutex);
    if (id < 0 || id >= kQelEmitterParameters) {
        QelLog(kQelWarning, "Emitter parameter %d doesn't exist", id);
        return false;
    }
    if (TypeOf(id) != kFloat) {
        QelLog(kQelWarning, "Emitter parameter %d doesn't take an f32 as value", id);
        return false;
    }
    value = m_floats[id - 1];
    return true;
}

bool EmitterObj::Get3DParameter3f(int id, float& x, float& y, float& z) {
    MutexLock lock(m_mutex);
    if (id < 0 || id >= kQelEmitterParameters) {
        QelLog(kQelWarning, "Emitter parameter %d doesn't exist", id);
        return false;
    }
    if (TypeOf(id) != kVector) {
        QelLog(kQelWarning, "Emitter parameter %d doesn't take 3 floats as value", id);
        return false;
    }
    x = m_vectors[id - 8].x;
    y = m_vectors[id - 8].y;
    z = m_vectors[id - 8].z;
    return true;
}

void EmitterObj::SetDefaultParameters() {
    Set3DParameteri(0, 0);
    const float defaults[7] = {FLT_MAX, 1.0f, 1.0f, 360.0f, 360.0f, 0.0f, FLT_MAX};
    for (int id = 1; id <= 7; ++id)
        Set3DParameterf(id, defaults[id - 1]);
    for (int id = 8; id <= 10; ++id)
        Set3DParameter3f(id, 0, 0, 0);
}

// The string waits for the tick, so of several set between two ticks only the last reaches the
// voice. Null or empty text is ignored and does not clear an earlier one.
void EmitterObj::SetDSPParameter(int id, const char* value) {
    MutexLock lock(m_mutex);
    if (id != 0) {
        QelLog(kQelWarning, "Emitter dsp parameter %d doesn't exist", id);
        return;
    }
    if (!value || !*value)
        return;
    QelFree(m_pendingDspParameter);
    m_pendingDspParameter = CopyString(value);
}

// Null counts as the empty name. The pending flag makes the next ProcessNativeData carry the
// change out.
void EmitterObj::SetInteractiveMusicStateChange(const char* name) {
    if (!name)
        name = "";
    const size_t length = strlen(name);
    if (length > kQelMusicStateName)
        QelLog(kQelCorrection, "Music state name \"%.32s...\" is longer than %d characters and was cut", name,
               kQelMusicStateName);
    const size_t kept = length > kQelMusicStateName ? kQelMusicStateName : length;
    // At most 32 characters are kept, so the terminator lands at index 32 or lower, inside the
    // 34-byte array.
    memcpy(m_musicStateName, name, kept);
    m_musicStateName[kept] = '\0';
    m_musicStatePending = true;
}

void EmitterObj::RegisterStateChangedCallback(EmitterStateCallback callback, void* data) {
    MutexLock lock(m_mutex);
    m_stateCallback = callback;
    m_stateCallbackData = data;
}

void EmitterObj::UnregisterStateChangedCallback() { RegisterStateChangedCallback(nullptr, nullptr); }

// Hands the callback out instead of calling it, so the lock taken here is not held while it runs.
// Several changes since the last call merge into one that carries the present state. With no
// callback registered the change keeps waiting and goes to one registered later.
bool EmitterObj::NeedToSendStateChangedCallback(EmitterStateCallback& callback, void*& data, EmitterExternState& state) {
    MutexLock lock(m_mutex);
    if (!m_stateChanged || !m_stateCallback)
        return false;
    callback = m_stateCallback;
    data = m_stateCallbackData;
    m_stateChanged = false;
    switch (m_driverState) {
    case kQelVoicePlaying:
        state = kQelExternPlaying;
        break;
    case kQelVoicePaused:
        state = kQelExternPaused;
        break;
    case kQelVoiceIdle:
    case kQelVoiceStopped:
        state = kQelExternStopped;
        break;
    default:
        state = kQelExternUnknown;
        break;
    }
    return true;
}

bool EmitterObj::HasBufferMemory(int index) const {
    return index >= 0 && index < static_cast<int>(m_buffers.size()) && m_buffers[static_cast<size_t>(index)];
}

// Builds the chain the first tick needs: stream cursor, decoder cursor over it, buffer size,
// buffers. Update calls it with the mutex held and goes no further when it returns false.
bool EmitterObj::LoadAsync() {
    const auto fail = [this]() {
        m_driverState = kQelVoiceFailed;
        m_needToDie = true;
        return false;
    };
    if (!m_dataObj || !m_driverSource || !m_dataObj->IsReady() || !m_dataObj->GetStream() || !m_dataObj->GetDecoder())
        return fail();
    StreamInterface* stream = m_dataObj->GetStream();
    StreamCursorInterface* streamCursor = stream->CreateNewCursor();
    if (!streamCursor)
        return fail();
    DecoderCursorInterface* cursor = m_dataObj->GetDecoder()->CreateNewCursor(streamCursor);
    if (!cursor) {
        stream->DestroyCursor(streamCursor);
        return fail();
    }
    const bool reference = m_driverSource->AllowBufferReference() && cursor->AllowBufferReference();
    m_bufferSize = QelEmitterBufferSize(cursor->GetTrackParams(), reference);
    // The decoder cursor was made over the stream cursor, so it is destroyed first.
    if (m_bufferSize <= 0) {
        m_dataObj->GetDecoder()->DestroyCursor(cursor);
        stream->DestroyCursor(streamCursor);
        return fail();
    }
    m_cursor = cursor;
    SetByteRates(cursor->GetTrackParams());
    if (!AllocateBuffers()) {
        m_needToDie = true;
        return false;
    }
    return true;
}

// Feeds at most one buffer a tick, and only when the voice wants data and the cursor has some. A
// null slot is accepted only if the cursor works by reference and the caller allows it; native
// tracks pass true and so need real memory.
void EmitterObj::ProcessNonNativeData(bool nullSlotFails) {
    if (!m_driverSource->NeedData() || !m_cursor->HasData())
        return;
    if (m_bufferCount < 1)
        return;
    void* slot = m_buffers[static_cast<size_t>(m_nextBuffer)];
    if (!slot && (nullSlotFails || !m_cursor->AllowBufferReference())) {
        // Setting the request is enough: the default case at the end of Update turns it into a
        // failed emitter.
        m_requestedState = kQelVoiceFailed;
        return;
    }
    // The slot is a local copy, so a pointer the cursor puts there goes to the voice and the entry
    // in m_buffers stays null. When nothing was decoded the index does not move, and the next tick
    // tries the same slot again.
    const int n = m_cursor->DecodeRef(slot, m_bufferSize);
    if (n >= 1) {
        m_driverSource->UploadData(slot, n);
        m_nextBuffer = (m_nextBuffer + 1) % m_bufferCount;
    }
}

// Without a waiting music state this is ordinary feeding. With one, the change either restarts the
// music, when the voice has not been started, or replaces audio that is queued but can still be
// taken back.
void EmitterObj::ProcessNativeData() {
    if (!m_musicStatePending) {
        ProcessNonNativeData(true);
        return;
    }
    // The flag is true until Update calls Play and again after a stop or the track's end, so no
    // running music is cut by resetting cursor and voice here.
    if (m_musicStateImmediate) {
        m_cursor->Reset();
        m_cursor->SetInteractiveMusicState(m_musicStateName);
        m_driverSource->Reset();
        m_nextBuffer = 0;
        m_musicStatePending = false;
        ProcessNonNativeData(true);
        return;
    }
    int freedBuffers = 0, freedBytes = 0;
    m_driverSource->FreeDisposableData(m_cursor->GetRewindLimit(), freedBuffers, freedBytes);
    // Nothing could be taken back, so what is queued plays out and feeding goes on from where the
    // cursor stands.
    if (freedBytes <= 0) {
        m_musicStatePending = false;
        ProcessNonNativeData(true);
        return;
    }
    // Steps the ring back over the freed buffers so they are filled again. With three buffers,
    // next index 0 and two freed, -2 becomes 1.
    m_nextBuffer -= freedBuffers;
    while (m_nextBuffer < 0)
        m_nextBuffer += m_bufferCount;
    // Rewinding by exactly the freed bytes makes the new audio join on to what is still queued;
    // any other amount would skip or repeat sound.
    m_cursor->Rewind(freedBytes);
    unsigned char* slot = m_bufferCount > 0 ? m_buffers[static_cast<size_t>(m_nextBuffer)] : nullptr;
    if (slot && m_driverSource->NeedData()) {
        const int n = m_cursor->Decode(slot, m_bufferSize);
        if (n >= 1) {
            m_driverSource->UploadData(slot, n);
            m_nextBuffer = (m_nextBuffer + 1) % m_bufferCount;
        }
    }
    m_musicStatePending = false;
}

// One tick under the lock: load, reset, settings, fades, feeding, then the request. The order
// matters: the fades advance before their done flags are tested, and data is uploaded before Play
// so that the voice has something to start with.
void EmitterObj::Update(float dt) {
    MutexLock lock(m_mutex);
    // Kept to compare with the state at the end, which decides whether a notification is due.
    const int d0 = m_driverState;
    if (m_needsLoading && d0 != kQelVoiceFailed) {
        if (!LoadAsync())
            return;
        m_needsLoading = false;
    }
    if (!m_driverSource || !m_cursor)
        return;
    if (m_resetRequested) {
        m_resetRequested = false;
        m_cursor->Reset();
        m_driverState = m_driverSource->GetState();
        // A voice that is not idle is reset and the tick ends there, so no new data is fed until
        // the next one. An idle voice needs no reset and goes on in this tick.
        if (m_driverState != kQelVoiceIdle) {
            m_driverSource->Reset();
            return;
        }
    }
    if (m_requestedLoop != m_loop) {
        m_cursor->SetLoop(m_requestedLoop);
        m_loop = m_requestedLoop;
    }
    // Only mono tracks are placed in 3-D. For others the dirty flags simply stay set, as does the
    // flag of id 7, which is never sent.
    if (m_cursor->GetTrackParams().numChannels == 1) {
        for (int id = 0; id < kQelEmitterParameters; ++id) {
            if (id == 7 || !m_parameterDirty[id])
                continue;
            // The voice gets an untyped pointer, so the id alone tells it whether to read an int,
            // a float or a QelVector3f.
            const void* value = id == 0 ? static_cast<const void*>(&m_relativeToListener)
                                : id <= 7 ? static_cast<const void*>(&m_floats[id - 1])
                                          : static_cast<const void*>(&m_vectors[id - 8]);
            m_driverSource->Set3DParameter(id, value);
            m_parameterDirty[id] = false;
        }
    }
    if (m_pendingDspParameter) {
        QelFree(m_dspParameter);
        // Ownership moves from the pending pointer to m_dspParameter, which keeps the string until
        // another replaces it or CleanUp runs.
        m_dspParameter = m_pendingDspParameter;
        m_pendingDspParameter = nullptr;
        m_driverSource->SetDSPParameter(0, m_dspParameter);
    }
    m_driverSource->Update(dt);

    m_gainFader.Advance(dt);
    m_stateFader.Advance(dt);
    // A modifier of 0.5, a state fade at 0.5 and a gain of 0.8 give 0.2.
    m_gain = m_gainModifier * m_stateFader.Value() * m_gainFader.Value();
    // The voice is asked for its gain because the pause step below sets it to 0 directly;
    // comparing with a remembered value would miss that and could leave a resumed voice silent.
    m_lastSentGain = m_driverSource->GetGain();
    if (m_lastSentGain != m_gain) {
        m_driverSource->SetGain(m_gain);
        m_lastSentGain = m_gain;
    }
    m_pitchFader.Advance(dt);
    m_pitch = m_pitchFader.Value();
    m_lastSentPitch = m_driverSource->GetPitch();
    if (m_lastSentPitch != m_pitch) {
        m_driverSource->SetPitch(m_pitch);
        m_lastSentPitch = m_pitch;
    }

    int d = m_driverSource->GetState();
    m_driverState = d;
    // The voice has stopped by itself and the cursor is empty, so the track is over and the
    // request follows. If the cursor still has data the voice merely ran dry: the request stays,
    // and the steps below feed it and call Play again.
    if (d == kQelVoiceStopped && m_requestedState != kQelVoiceStopped && !m_cursor->HasData()) {
        m_requestedState = kQelVoiceStopped;
        m_resetRequested = true;
        m_musicStateImmediate = true;
    }
    if (d == kQelVoiceFailed) {
        // Reported once, on the tick in which the voice fails.
        if (d0 != kQelVoiceFailed)
            m_stateChanged = true;
        return;
    }
    if (m_decoderType == kQelDecoderNative)
        ProcessNativeData();
    else
        ProcessNonNativeData(false);

    if (m_requestedState != d) {
        switch (m_requestedState) {
        // An idle request asks for nothing, so it takes on whatever state the voice is in.
        case kQelVoiceIdle:
            m_requestedState = d;
            break;
        case kQelVoicePlaying:
            // From here on there is sound to protect, so a later music state change goes through
            // the rewind path.
            m_musicStateImmediate = false;
            m_driverSource->Play();
            d = m_driverSource->GetState();
            break;
        case kQelVoicePaused:
            // Until the fade-out is done the voice plays on, and this case comes round again each
            // tick.
            if (m_stateFader.done) {
                m_driverSource->SetGain(0);
                m_driverSource->Pause();
                d = m_driverSource->GetState();
            }
            break;
        case kQelVoiceStopped:
            // There is nothing to stop, so the request becomes idle as well and IsDone holds.
            if (d == kQelVoiceIdle) {
                m_requestedState = kQelVoiceIdle;
            } else if (m_stateFader.done) {
                m_driverSource->Stop();
                d = m_driverSource->GetState();
                // A voice that goes idle on Stop is recorded as stopped, because the test at the
                // end sends no notification for idle and IsDone needs both sides to match.
                if (d == kQelVoiceIdle)
                    d = kQelVoiceStopped;
                m_musicStateImmediate = true;
                // The next tick rewinds cursor and voice, so a later Play starts from the
                // beginning.
                m_resetRequested = true;
            }
            break;
        // Reached by the failed request from ProcessNonNativeData and by values SetState was given
        // that match no case.
        default:
            m_requestedState = d = kQelVoiceFailed;
            break;
        }
    }
    m_driverState = d;
    if (d != d0 && d != kQelVoiceIdle)
        m_stateChanged = true;
}

// Clears the buffer list and both string pointers, so a second call, such as the destructor's
// after an explicit one, finds nothing left to free. Slots that are not owned are dropped without
// being freed.
void EmitterObj::CleanUp() {
    MutexLock lock(m_mutex);
    if (m_ownsBuffers)
        for (unsigned char* buffer : m_buffers)
            QelFree(buffer);
    m_buffers.clear();
    m_bufferCount = 0;
    QelFree(m_dspParameter);
    QelFree(m_pendingDspParameter);
    m_dspParameter = m_pendingDspParameter = nullptr;
}

void EmitterObj::PrintDebug() {
    const char* rule = "  ###############################################################################";
    MutexLock lock(m_mutex);
    QelLog(kQelFailedCheck, "%s", rule);
    QelLog(kQelFailedCheck, "%s", "  ##############################      Emitter      ##############################");
    QelLog(kQelFailedCheck, "%s", rule);
    QelLog(kQelFailedCheck, "%s", "  #");
    QelLog(kQelFailedCheck, "  #    Emitter Id : %lld", m_id);
    QelLog(kQelFailedCheck, "%s", "  #");
    QelLog(kQelFailedCheck, "  #    State : %d", m_driverState);
    QelLog(kQelFailedCheck, "  #    Looping : %d", m_loop ? 1 : 0);
    QelLog(kQelFailedCheck, "  #    GroupId : %d", m_group);
    QelLog(kQelFailedCheck, "  #    Reference count : %d", m_refCount);
    QelLog(kQelFailedCheck, "%s", "  #");
    QelLog(kQelFailedCheck, "%s", rule);
    if (m_driverSource)
        m_driverSource->PrintDebug();
}

} // namespace qel
