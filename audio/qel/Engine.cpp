// The engine core (registries, creation and death of data sources and emitters, gains, listener,
// suspension, both ticks), the facade with its two threads, and the file loading utilities.
#include "audio/qel/Engine.h"

#include "audio/qel/DecoderNative.h"
#include "audio/qel/DecoderWav.h"
#include "audio/qel/DriverOutput.h"
#include "audio/qel/FileSystem.h"

#include <cmath>
#include <cctype>
#include <cstring>
#include <new>

namespace qel {

// Keeps data sources and emitters in two registries, each split into a main and a pending half
// with its own gate; the ticks merge pending into main. Callers hold handles, which are resolved
// to objects under a read gate for the length of one operation. A load joins a stream and a
// decoder into a data source, and an emitter reads through cursors made from both and feeds a
// driver source. Released sources are destroyed by the source tick, finished emitters by the
// emitter tick. The facade's Initialize starts one thread for each tick, and its other calls
// mostly forward to the core.
QelEngineInternal* QelEngineInternal::s_qelEngineInternal = nullptr;
// Handles are built with the address of this pointer, not with its value. When the core's
// destructor sets it to null, handles that outlive the engine therefore see the change.
HandleRegistry* QelEngineInternal::s_registry = nullptr;
QelEngine* QelEngine::s_qelEngine = nullptr;

namespace {

// Upper bound in seconds for the time one tick may advance. After a stall of 0.25 s, fades and
// emitters move on by 0.1 s only; the other 0.15 s are dropped, not caught up.
constexpr float kLongestStep = 0.1f;

// A gain outside 0..1 (or not a number) is clamped with the caller's line; the value to use.
float ClampGain(float gain, const char* lowLine, const char* highLine, unsigned mask, bool withMask) {
    // The test is negated on purpose: a NaN fails every comparison, so it lands here and becomes
    // 0. Written as gain < 0, it would let NaN through into the gains.
    if (!(gain >= 0.0f)) {
        // With a mask the line is itself the format string and must hold one conversion for it,
        // such as %#x. Without a mask the line is printed through %s, so it needs no conversions.
        if (withMask)
            QelLog(kQelWarning, lowLine, mask);
        else
            QelLog(kQelWarning, "%s", lowLine);
        return 0.0f;
    }
    if (gain > 1.0f) {
        if (withMask)
            QelLog(kQelWarning, highLine, mask);
        else
            QelLog(kQelWarning, "%s", highLine);
        return 1.0f;
    }
    return gain;
}

// A fade time that is negative or not finite is no fade.
float CleanFade(float fade) { return std::isfinite(fade) && fade > 0.0f ? fade : 0.0f; }

int CleanGroup(int group) {
    // The cast folds both bounds into one test: a negative group turns into a huge unsigned number
    // (-1 becomes 4294967295) and fails just as 32 does.
    if (static_cast<unsigned>(group) > 31u) {
        QelLog(kQelCorrection, "Emitter group Id cannot be %d (needs %d~%d), set to k_nQelGroupId_default", group, 0, 31);
        return 0;
    }
    return group;
}

} // namespace

// --- core: life ------------------------------------------------------------------------------

QelEngineInternal* QelEngineInternal::GetQelEngineInternal() {
    // The first call creates the core and later calls return the same object. No lock is taken, so
    // the first call belongs before the threads start; the facade's constructor makes it.
    if (s_qelEngineInternal)
        return s_qelEngineInternal;
    void* memory = QelAlloc(sizeof(QelEngineInternal));
    if (!memory) {
        QelLog(kQelFailedCheck, "Assertion failed (%s:%d): QelEngineInternal creation failed\n", "GetQelEngineInternal", __LINE__);
        return nullptr;
    }
    s_qelEngineInternal = new (memory) QelEngineInternal();
    // Set only once construction is complete, so a handle does not reach the registry through this
    // pointer while the core is still being built.
    s_registry = s_qelEngineInternal;
    return s_qelEngineInternal;
}

// Prepares what the ticks rely on: the kill list's fixed room, the priority banks and neutral
// effective gains. The bank manager may fail to allocate, which is why its users test the pointer
// first.
QelEngineInternal::QelEngineInternal() {
    // UpdateEmitters adds to this list only while it is below its capacity, so the room reserved
    // here is also the limit of emitters killed per tick, and the list does not allocate during a
    // tick.
    m_emittersToKill.reserve(128);
    void* memory = QelAlloc(sizeof(PriorityBankManager));
    if (memory)
        m_priorityBankManager = new (memory) PriorityBankManager(1);
    // The effective gains are computed in StepEngine. Until the first tick has run, readers get
    // full volume instead of uninitialized values.
    for (float& gain : m_effectiveGroupGains)
        gain = 1.0f;
}

// Tears down in order of dependence. Sources go first, because releasing one kills its emitters,
// and killing an emitter uses the bank manager and the driver. Those two are therefore destroyed
// after all objects, and the static pointers are cleared last.
QelEngineInternal::~QelEngineInternal() {
    for (HandleKind kind : {HandleKind::kData}) {
        for (int pass = 0; pass < 2; ++pass) {
            HandlableContainer& registry = pass == 0 ? Main(kind) : Pending(kind);
            // The loop takes the first entry again and again instead of iterating, since each
            // release changes the container. It ends because DetachAndStamp takes the entry out of
            // the registry.
            while (registry.Size() > 0) {
                const long long id = registry.begin()->first;
                ReleaseDataObject(static_cast<DataObj*>(DetachAndStamp(kind, id)));
            }
        }
    }
    // Emitters whose data source was never adopted still die with the engine.
    for (HandlableContainer* registry : {&Main(HandleKind::kEmitter), &Pending(HandleKind::kEmitter)})
        while (registry->Size() > 0)
            KillEmitterObject(static_cast<EmitterObj*>(DetachAndStamp(HandleKind::kEmitter, registry->begin()->first)));
    if (Main(HandleKind::kData).Size() || Pending(HandleKind::kData).Size() || Main(HandleKind::kEmitter).Size() ||
        Pending(HandleKind::kEmitter).Size())
        QelLog(kQelFailedCheck, "Assertion failed (%s:%d): Not all data was released\n", "~QelEngineInternal", __LINE__);
    QelDelete(m_priorityBankManager);
    if (m_driver)
        DestroyDriver(m_driver);
    m_driver = nullptr;
    QelNativeSubDecoder::Clean();
    FileSystemInterface::DestroyInstance();
    s_qelEngineInternal = nullptr;
    s_registry = nullptr;
}

// A driver that already exists is kept, so calling this twice does not create a second one. If
// creation fails the core carries on without a driver: the methods that use it test m_driver, and
// no emitter can be created.
void QelEngineInternal::Initialize() {
    if (!m_driver) {
        m_driver = CreateDriver();
        if (!m_driver)
            QelLog(kQelFailedCheck, "Assertion failed (%s:%d): Hardware driver could not be created", "Initialize", __LINE__);
    }
    FileSystemInterface::GetInstance();
}

// Hands out ids in order of registration, starting at 0; the id is the index that LoadDataSource
// later expects. Ids 0 to 30 can be given, so the 32nd registration is refused with -1.
int QelEngineInternal::RegisterStreamType(StreamFactory factory) {
    if (m_streamTypeCount > 30) {
        QelLog(kQelRefusal, "%s", "Maximum stream type reached, cannot add new stream type");
        return -1;
    }
    m_streamFactories[m_streamTypeCount] = factory;
    return m_streamTypeCount++;
}

// Works like RegisterStreamType with a table of its own. A null factory is accepted and uses up an
// id; MakeStreamAndDecoder then refuses loads that ask for that id.
int QelEngineInternal::RegisterDecoderType(DecoderFactory factory) {
    if (m_decoderTypeCount > 30) {
        QelLog(kQelRefusal, "%s", "Maximum decoder type reached, cannot add new decoder type");
        return -1;
    }
    m_decoderFactories[m_decoderTypeCount] = factory;
    return m_decoderTypeCount++;
}

// The order is a contract, because ids follow from it. The loading code in this file passes 0 for
// the memory stream and 1 for the file stream, and DecoderTypeOfName returns 1 to 4 for the
// decoders after the raw one. Types of the application's own must be registered after this has
// run, or these numbers shift.
void QelEngineInternal::RegisterDefaultTypes() {
    RegisterStreamType(StreamMemoryBufferFactory);
    RegisterStreamType(StreamCFileFactory);
    RegisterDecoderType(DecoderRawFactory);
    RegisterDecoderType(DecoderMSWavFactory);
    RegisterDecoderType(DecoderStbVorbisFactory);
    // Dropping this line would move the native decoder from id 4 to 3 and break the extension
    // table in DecoderTypeOfName.
    RegisterDecoderType(nullptr); // the "mpc" slot stays empty
    RegisterDecoderType(DecoderNativeFactory);
}

// --- gains, listener, suspension -------------------------------------------------------------

void QelEngineInternal::Suspend() {
    QelLog(kQelRefusal, "%s", "Suspend");
    if (!m_driver)
        return;
    MutexLock lock(m_mutex);
    // Suspensions nest and only the first reaches the driver. Two calls to Suspend leave the count
    // at 2; the first Resume lowers it to 1 with the engine still suspended, and the second wakes
    // the driver.
    if (m_suspendCount == 0)
        m_driver->Suspend();
    ++m_suspendCount;
}

void QelEngineInternal::Resume() {
    QelLog(kQelRefusal, "%s", "Resume");
    MutexLock lock(m_mutex);
    // An unmatched call is only logged: neither branch below applies when the count is 0, so it
    // cannot become negative and swallow a later Suspend.
    if (m_suspendCount < 1)
        QelLog(kQelFailedCheck, "%s", "Trying to resume a non-suspended engine");
    if (!m_driver)
        return;
    if (m_suspendCount > 1) {
        --m_suspendCount;
    } else if (m_suspendCount == 1) {
        m_driver->Resume();
        m_suspendCount = 0;
    }
}

bool QelEngineInternal::IsSuspended() {
    MutexLock lock(m_mutex);
    return m_suspendCount > 0;
}

// Sets where the gain is heading; the emitter tick moves it there over the fade time. The clamp
// comes before the lock, so that logging does not happen while the mutex is held.
void QelEngineInternal::SetMasterGain(float gain, float fadeTime) {
    gain = ClampGain(gain, "Trying to set master gain lower than 0, set to 0",
                     "Trying to set master gain higher than 1, set to 1", 0, false);
    MutexLock lock(m_mutex);
    m_masterGain.Aim(gain, CleanFade(fadeTime));
}

float QelEngineInternal::GetMasterGain() {
    MutexLock lock(m_mutex);
    // Returns the target, not the value reached so far. Right after SetMasterGain(0.2, 2.0) this
    // gives 0.2, although the audible gain is still at the start of its two second fade.
    return m_masterGain.target;
}

// Bit g of the mask selects group g: mask 0x5 aims groups 0 and 2 and leaves the others alone.
// Every selected group gets the same target and fade time, but starts from its own current value.
void QelEngineInternal::SetGroupGain(unsigned groupMask, float gain, float fadeTime) {
    gain = ClampGain(gain, "Trying to set groups %#x gain lower than 0, set to 0",
                     "Trying to set groups %#x gain higher than 1, set to 1", groupMask, true);
    if (groupMask == 0) {
        QelLog(kQelWarning, "%s", "No group set to set gain to");
        return;
    }
    MutexLock lock(m_mutex);
    for (int g = 0; g < kQelGroups; ++g)
        if ((groupMask >> g) & 1u)
            m_groupGains[g].Aim(gain, CleanFade(fadeTime));
}

float QelEngineInternal::GetGroupGain(int group) {
    if (group < 0 || group >= kQelGroups)
        return 0.0f;
    MutexLock lock(m_mutex);
    return m_groupGains[group].target;
}

// Gives the product of master and group gain as of the last tick that was not suspended. Unlike
// GetGroupGain it follows a running fade, and a change made since that tick does not show yet.
float QelEngineInternal::GetEffectiveGroupGain(int group) {
    if (group < 0 || group >= kQelGroups)
        return 0.0f;
    MutexLock lock(m_mutex);
    return m_effectiveGroupGains[group];
}

// Stores the values and raises a flag; the driver learns of them in the next StepEngine. Several
// calls between two ticks therefore cost one driver call, and the last one wins.
void QelEngineInternal::Set3DListenerPosition(float x, float y, float z) {
    MutexLock lock(m_mutex);
    m_listenerPosition[0] = x, m_listenerPosition[1] = y, m_listenerPosition[2] = z;
    // The index is the parameter id used in StepEngine: 0 to 2 are the general parameters, 3 is
    // the position, 4 the velocity and 5 the orientation. Flags and the value table there must
    // keep the same order.
    m_dirty[3] = true;
}

void QelEngineInternal::Set3DListenerVelocity(float x, float y, float z) {
    MutexLock lock(m_mutex);
    m_listenerVelocity[0] = x, m_listenerVelocity[1] = y, m_listenerVelocity[2] = z;
    m_dirty[4] = true;
}

void QelEngineInternal::Set3DListenerOrientation(float ax, float ay, float az, float ux, float uy, float uz) {
    MutexLock lock(m_mutex);
    const float values[6] = {ax, ay, az, ux, uy, uz};
    // The two vectors lie one after the other, ax to az in elements 0 to 2 and ux to uz in 3 to 5.
    // StepEngine passes them to the driver as one array.
    memcpy(m_listenerOrientation, values, sizeof values);
    m_dirty[5] = true;
}

void QelEngineInternal::Get3DListenerPosition(float& x, float& y, float& z) {
    MutexLock lock(m_mutex);
    x = m_listenerPosition[0], y = m_listenerPosition[1], z = m_listenerPosition[2];
}

void QelEngineInternal::Get3DListenerVelocity(float& x, float& y, float& z) {
    MutexLock lock(m_mutex);
    x = m_listenerVelocity[0], y = m_listenerVelocity[1], z = m_listenerVelocity[2];
}

void QelEngineInternal::Get3DListenerOrientation(float& ax, float& ay, float& az, float& ux, float& uy, float& uz) {
    MutexLock lock(m_mutex);
    ax = m_listenerOrientation[0], ay = m_listenerOrientation[1], az = m_listenerOrientation[2];
    ux = m_listenerOrientation[3], uy = m_listenerOrientation[4], uz = m_listenerOrientation[5];
}

void QelEngineInternal::Set3DGeneralParameter(const Qel3DGeneralParameters& parameters) {
    MutexLock lock(m_mutex);
    m_general = parameters;
    // All three ids are flagged, whether or not their values changed, so the next tick sends the
    // whole set.
    m_dirty[0] = m_dirty[1] = m_dirty[2] = true;
}

void QelEngineInternal::Get3DGeneralParameter(Qel3DGeneralParameters& parameters) {
    MutexLock lock(m_mutex);
    parameters = m_general;
}

// Ids 0 and 1 hold floats and id 2 holds an int. An id of the wrong kind, or an unknown one, is
// logged and changes nothing, so no flag is raised for it.
void QelEngineInternal::Set3DGeneralParameterf(int id, float value) {
    MutexLock lock(m_mutex);
    if (id == 0 || id == 1) {
        (id == 0 ? m_general.dopplerFactor : m_general.speedOfSound) = value;
        m_dirty[id] = true;
    } else if (id == 2) {
        QelLog(kQelWarning, "Emitter parameter %d doesn't take a f32 as value", id);
    } else {
        QelLog(kQelWarning, "Emitter parameter %d doesn't exist", id);
    }
}

void QelEngineInternal::Set3DGeneralParameteri(int id, int value) {
    MutexLock lock(m_mutex);
    if (id == 2) {
        m_general.distanceModel = value;
        m_dirty[2] = true;
    } else if (id == 0 || id == 1) {
        QelLog(kQelWarning, "Emitter parameter %d doesn't take an int as value", id);
    } else {
        QelLog(kQelWarning, "Emitter parameter %d doesn't exist", id);
    }
}

// On a wrong or unknown id the reference is left as it was. Callers should give the variable a
// value beforehand if they may pass such an id.
void QelEngineInternal::Get3DGeneralParameterf(int id, float& value) {
    MutexLock lock(m_mutex);
    if (id == 0 || id == 1)
        value = id == 0 ? m_general.dopplerFactor : m_general.speedOfSound;
    else if (id == 2)
        QelLog(kQelWarning, "Emitter parameter %d doesn't take a f32 as value", id);
    else
        QelLog(kQelWarning, "Emitter parameter %d doesn't exist", id);
}

void QelEngineInternal::Get3DGeneralParameteri(int id, int& value) {
    MutexLock lock(m_mutex);
    if (id == 2)
        value = m_general.distanceModel;
    else if (id == 0 || id == 1)
        QelLog(kQelWarning, "Emitter parameter %d doesn't take an int as value", id);
    else
        QelLog(kQelWarning, "Emitter parameter %d doesn't exist", id);
}

// --- output settings and debugging -----------------------------------------------------------

void QelEngineInternal::SetOutputMode(int mode) {
    MutexLock lock(m_mutex);
    if (m_driver)
        m_driver->SetOutputMode(mode);
}

int QelEngineInternal::GetOutputMode() {
    MutexLock lock(m_mutex);
    // The answer -1 means that there is no driver to ask.
    return m_driver ? m_driver->GetOutputMode() : -1;
}

void QelEngineInternal::SetSFXPresetActive(int preset, bool active, float fadeTime) {
    MutexLock lock(m_mutex);
    if (m_driver)
        m_driver->SetSFXPresetActive(preset, active, CleanFade(fadeTime));
}

void QelEngineInternal::SetStaticBusRouting(const char* routing) {
    MutexLock lock(m_mutex);
    if (m_driver)
        m_driver->SetStaticBusRouting(routing);
}

void QelEngineInternal::SetDynamicBusRouting(const char* routing) {
    MutexLock lock(m_mutex);
    if (m_driver)
        m_driver->SetDynamicBusRouting(routing);
}

void QelEngineInternal::PrintDebug() {
    {
        // This block ends before the gates are taken. Elsewhere m_mutex is taken while a gate is
        // held, so waiting for a gate with m_mutex in hand could leave two threads waiting for
        // each other.
        MutexLock lock(m_mutex);
        if (m_driver)
            m_driver->PrintDebug();
    }
    // Where several locks are held together in this code, the order is data gate before emitter
    // gate, main before pending, and m_mutex last. Keep to it when adding a method that needs more
    // than one.
    AccessController& dataGate = MainGate(HandleKind::kData);
    AccessController& gate = MainGate(HandleKind::kEmitter);
    dataGate.GetReadAccess();
    gate.GetReadAccess();
    // Prints each adopted source followed by its own emitters, which it finds by comparing source
    // pointers over the whole emitter registry. The work grows with sources times emitters.
    // Objects still pending are not listed.
    for (const auto& entry : Main(HandleKind::kData)) {
        auto* data = static_cast<DataObj*>(entry.second);
        data->PrintDebug();
        MutexLock lock(m_mutex);
        for (const auto& e : Main(HandleKind::kEmitter)) {
            auto* emitter = static_cast<EmitterObj*>(e.second);
            if (emitter->GetDataObj() == data)
                emitter->PrintDebug();
        }
    }
    gate.ReleaseReadAccess();
    dataGate.ReleaseReadAccess();
}

// Does the part of an emitter tick that concerns the whole engine and returns false while
// suspended, which tells UpdateEmitters to skip the tick. The caller's dt is changed in place, so
// the emitters advance by the same limited step as the gains.
bool QelEngineInternal::StepEngine(float& dt) {
    MutexLock lock(m_mutex);
    if (m_suspendCount > 0)
        return false;
    // NaN and infinity become 0 before the comparisons, then the rest is held to 0..kLongestStep.
    // For example, -0.02 gives 0, 0.016 stays and 0.25 gives 0.1.
    dt = std::isfinite(dt) ? (dt < 0.0f ? 0.0f : (dt > kLongestStep ? kLongestStep : dt)) : 0.0f;
    if (m_driver) {
        // Pointers to values of different types, in order of parameter id: two floats, one int and
        // three float arrays. The driver has to read each according to its id.
        const void* values[6] = {&m_general.dopplerFactor, &m_general.speedOfSound, &m_general.distanceModel,
                                 m_listenerPosition,       m_listenerVelocity,      m_listenerOrientation};
        for (int id = 0; id < 6; ++id) {
            if (!m_dirty[id])
                continue;
            m_driver->Set3DParameter(id, values[id]);
            // Changes made while suspended are not lost: StepEngine returns before this loop, so
            // their flags stay raised until the first tick after the resume.
            m_dirty[id] = false;
        }
        // Comes after the loop above, so that the driver's update already works with the new
        // listener and general parameters.
        m_driver->Update(dt);
    }
    m_masterGain.Advance(dt);
    const float master = m_masterGain.Value();
    for (int g = 0; g < kQelGroups; ++g) {
        m_groupGains[g].Advance(dt);
        // Master and group fades multiply. With the master at 0.5 and a group at 0.5, that group's
        // emitters get 0.25. The table is written under m_mutex, since GetEffectiveGroupGain reads
        // it from other threads.
        m_effectiveGroupGains[g] = master * m_groupGains[g].Value();
    }
    return true;
}

// --- ticks -----------------------------------------------------------------------------------

void QelEngineInternal::UpdateEmitters(float dt) {
    // Nothing below runs while suspended, so pending emitters are not adopted and finished ones
    // are not killed until the engine resumes.
    if (!StepEngine(dt))
        return;
    AccessController& gate = MainGate(HandleKind::kEmitter);
    AccessController& pendingGate = PendingGate(HandleKind::kEmitter);
    gate.GetWriteAccess();
    pendingGate.GetWriteAccess();
    HandlableContainer& pending = Pending(HandleKind::kEmitter);
    if (pending.Size() > 0) {
        Main(HandleKind::kEmitter).Merge(&pending);
        // Empties pending of whatever the merge has left there. Otherwise an emitter would be
        // listed in both halves, and code that walks both would handle it twice.
        while (pending.Size() > 0)
            pending.Detach(pending.begin()->first);
    }
    pendingGate.ReleaseWriteAccess();
    gate.ReleaseWriteAccess();

    gate.GetReadAccess();
    // A private copy of the gains lets the loop run without m_mutex. Emitter updates can then take
    // their time without holding up threads that set gains or the listener.
    float gains[kQelGroups];
    {
        MutexLock lock(m_mutex);
        memcpy(gains, m_effectiveGroupGains, sizeof gains);
    }
    for (const auto& entry : Main(HandleKind::kEmitter)) {
        auto* emitter = static_cast<EmitterObj*>(entry.second);
        const int group = emitter->GetGroup();
        // An emitter whose group lies outside the table gets the gain of group 0 instead of
        // reading past the end.
        emitter->SetGainModifier(group >= 0 && group < kQelGroups ? gains[group] : gains[0]);
        emitter->Update(dt);
    }
    // Killing takes emitters out of the registry being walked, so this pass only collects them.
    // Emitters beyond the reserved 128 are left out and collected by a later tick, since ShouldDie
    // is asked again each time.
    for (const auto& entry : Main(HandleKind::kEmitter)) {
        auto* emitter = static_cast<EmitterObj*>(entry.second);
        if (emitter->ShouldDie() && m_emittersToKill.size() < m_emittersToKill.capacity())
            m_emittersToKill.push_back(emitter);
    }
    // Runs after the emitters have been updated, so the banks judge them by their state in this
    // tick, and still under the read gate, because the banks refer to emitters.
    if (m_priorityBankManager)
        m_priorityBankManager->Update();
    gate.ReleaseReadAccess();

    if (m_emittersToKill.empty())
        return;
    // The read gate has been released by now; the kill path takes gates of its own.
    // KillEmitterObject ignores null, so a detach that finds nothing does no harm here.
    while (!m_emittersToKill.empty()) {
        EmitterObj* emitter = m_emittersToKill.back();
        m_emittersToKill.pop_back();
        KillEmitterObject(static_cast<EmitterObj*>(DetachAndStamp(HandleKind::kEmitter, emitter->GetId())));
    }
}

// One source tick: adopt pending sources, then work through the update queue. Each queued source
// is either destroyed or updated once. While the engine is suspended nothing happens, so released
// sources also stay in memory until it resumes.
void QelEngineInternal::UpdateSources() {
    {
        MutexLock lock(m_mutex);
        if (m_suspendCount > 0)
            return;
    }
    AccessController& gate = MainGate(HandleKind::kData);
    AccessController& pendingGate = PendingGate(HandleKind::kData);
    gate.GetWriteAccess();
    pendingGate.GetWriteAccess();
    HandlableContainer& pending = Pending(HandleKind::kData);
    if (pending.Size() > 0) {
        Main(HandleKind::kData).Merge(&pending);
        while (pending.Size() > 0)
            pending.Detach(pending.begin()->first);
    }
    pendingGate.ReleaseWriteAccess();
    gate.ReleaseWriteAccess();

    // Only the entries present at this point are handled. A source that is queued again during its
    // own update waits for the next tick, so it cannot keep this loop running for ever.
    size_t count;
    {
        MutexLock lock(m_dataUpdateQueueMutex);
        count = m_dataUpdateQueue.size();
    }
    for (size_t i = 0; i < count; ++i) {
        DataObj* data;
        {
            MutexLock lock(m_dataUpdateQueueMutex);
            if (m_dataUpdateQueue.empty())
                return;
            data = m_dataUpdateQueue.front();
            m_dataUpdateQueue.pop_front();
        }
        // The queued flag is still set here, and that matters: releasing the source kills its
        // emitters, and KillEmitterObject calls QueueData for their source. With the flag set that
        // call does nothing, so a source about to be deleted does not return to the queue.
        if (data->ShouldDie()) {
            ReleaseDataObject(static_cast<DataObj*>(DetachAndStamp(HandleKind::kData, data->GetId())));
            continue;
        }
        // Cleared before the update, not after it, so that a request made while the update runs
        // puts the source back in the queue instead of being taken as already pending.
        data->SetQueued(false);
        gate.GetReadAccess();
        data->Update();
        gate.ReleaseReadAccess();
    }
}

// A source stands in the queue at most once, however often it is asked for. The test and the
// change of the flag share one lock, so two threads asking at once still add a single entry.
void QelEngineInternal::QueueData(DataObj* data) {
    MutexLock lock(m_dataUpdateQueueMutex);
    if (!data->IsQueued()) {
        data->SetQueued(true);
        m_dataUpdateQueue.push_back(data);
    }
}

void QelEngineInternal::QueueDataCheck(Handlable* object) { QueueData(static_cast<DataObj*>(object)); }

// --- data sources ----------------------------------------------------------------------------

bool QelEngineInternal::MakeStreamAndDecoder(int streamType, void* streamParams, int decoderType, void* decoderParams,
                                             StreamInterface*& stream, DecoderInterface*& decoder) {
    // Both outputs are null whenever the result is false, and both are set when it is true, so
    // callers need no cleanup of their own after a refusal.
    stream = nullptr;
    decoder = nullptr;
    if (streamType < 0 || streamType >= m_streamTypeCount || !m_streamFactories[streamType])
        return false;
    stream = m_streamFactories[streamType](streamParams);
    if (!stream)
        return false;
    // The stream already exists when the decoder is tried, so an unknown type, an empty slot such
    // as id 3 or a factory that fails all meet in the branch below, which destroys the stream
    // again.
    if (decoderType >= 0 && decoderType < m_decoderTypeCount && m_decoderFactories[decoderType])
        decoder = m_decoderFactories[decoderType](decoderParams);
    if (!decoder) {
        DestroyStream(stream);
        stream = nullptr;
        return false;
    }
    return true;
}

namespace {
// A load's group outside 0-31 would index past the group gains: it joins group 0.
int LoadGroup(int group) {
    if (static_cast<unsigned>(group) > 31u) {
        QelLog(kQelRefusal, "Data source group %d is outside 0~31, set to 0", group);
        return 0;
    }
    return group;
}
} // namespace

DataHandle QelEngineInternal::LoadDataSource(int streamType, void* streamParams, int decoderType, void* decoderParams,
                                             int group) {
    StreamInterface* stream;
    DecoderInterface* decoder;
    if (!MakeStreamAndDecoder(streamType, streamParams, decoderType, decoderParams, stream, decoder))
        return DataHandle();
    // A pair of cursors is opened just to read the track's format. This proves that the decoder
    // can make sense of the stream before a source is created, and lets the source be ready at
    // once.
    StreamCursorInterface* streamCursor = stream->CreateNewCursor();
    DecoderCursorInterface* cursor = streamCursor ? decoder->CreateNewCursor(streamCursor) : nullptr;
    TrackParams params;
    if (cursor)
        params = cursor->GetTrackParams();
    // The parameters were copied above, since the cursor is gone after this line. From here on the
    // pointer is only compared with null, to tell whether there ever was a cursor. The stream
    // cursor goes later, because the decoder cursor was built on it.
    decoder->DestroyCursor(cursor);
    if (!cursor || params.numChannels < 1) {
        QelLog(kQelRefusal, "%s", "Could not create DataSource");
        stream->DestroyCursor(streamCursor);
        DestroyStream(stream);
        DestroyDecoder(decoder);
        return DataHandle();
    }
    stream->DestroyCursor(streamCursor);
    group = LoadGroup(group);
    // From here the source holds the stream and the decoder. Only when the allocation itself fails
    // are they still this method's to destroy.
    auto* data = QelNew<DataObj>(stream, decoder, group, kQelDataReady);
    if (!data) {
        DestroyStream(stream);
        DestroyDecoder(decoder);
        return DataHandle();
    }
    data->SetTrackParams(params);
    return Register<HandleKind::kData>(data, &s_registry, true);
}

// Returns before the format is known: the source starts as loading, and the source tick continues
// from there. The handle can thus be valid while IsReady is still false, and CreateEmitter refuses
// it until then.
DataHandle QelEngineInternal::LoadDataSourceAsync(int streamType, void* streamParams, int decoderType, void* decoderParams,
                                                  int group, unsigned flags) {
    StreamInterface* stream;
    DecoderInterface* decoder;
    if (!MakeStreamAndDecoder(streamType, streamParams, decoderType, decoderParams, stream, decoder))
        return DataHandle();
    group = LoadGroup(group);
    // Only the low 16 bits of the flags are kept, because the source stores them in an unsigned
    // short.
    auto* data = QelNew<DataObj>(stream, decoder, group, kQelDataLoading, static_cast<unsigned short>(flags & 0xFFFF));
    if (!data) {
        DestroyStream(stream);
        DestroyDecoder(decoder);
        return DataHandle();
    }
    // Registered before it is queued, so the source has its entry by the time the source tick
    // picks it up. After the queueing the pointer is no longer touched here; the other thread may
    // be working on it.
    DataHandle handle = Register<HandleKind::kData>(data, &s_registry, true);
    QueueData(data);
    return handle;
}

// Copies the stream's bytes as they are, still encoded, and loads the copy with the same decoder
// type and group. The original stays loaded, and releasing it is up to the caller. Sources that
// are not ready, and empty streams, give an invalid handle.
DataHandle QelEngineInternal::ConvertToRamBufferSource(DataHandle& handle) {
    AccessController& gate = MainGate(HandleKind::kData);
    gate.GetReadAccess();
    auto* data = static_cast<DataObj*>(Resolve(HandleKind::kData, handle));
    unsigned char* memory = nullptr;
    int size = 0;
    int decoderType = -1;
    // Only the raw decoder has parameters (its track); they are copied while the source is held.
    TrackParams rawParams;
    void* decoderParams = nullptr;
    int group = 0;
    if (data && data->IsReady() && data->GetStream() && data->GetDecoder()) {
        group = data->GetGroup();
        decoderType = data->GetDecoder()->GetType();
        if (decoderType == kQelDecoderRaw && data->GetDecoder()->GetParam()) {
            rawParams = *static_cast<const TrackParams*>(data->GetDecoder()->GetParam());
            decoderParams = &rawParams;
        }
        StreamInterface* stream = data->GetStream();
        StreamCursorInterface* cursor = stream->CreateNewCursor();
        size = stream->Size();
        if (cursor && size > 0)
            memory = static_cast<unsigned char*>(QelAlloc(static_cast<unsigned>(size)));
        if (memory) {
            cursor->Seek(0, kQelSeekStart);
            int got = 0;
            // Read may deliver less than asked, so the loop continues from where it got to. A
            // result below 1 means end or error and stops it; without that test a stream shorter
            // than its stated size would loop for ever.
            while (got < size) {
                const int n = cursor->Read(memory + got, size - got);
                if (n < 1)
                    break;
                got += n;
            }
            if (got < size) {
                QelLog(kQelFailedCheck, "Assertion failed (%s:%d): Stream conversion error\n", "ConvertToRamBufferSource",
                       __LINE__);
                // Only what was read is handed on: the rest of the block was never written.
                size = got;
            }
        }
        if (cursor)
            stream->DestroyCursor(cursor);
    }
    // The copy no longer needs the source, so the gate is released before the new load, which
    // registers a source of its own.
    gate.ReleaseReadAccess();
    if (!memory || size < 1) {
        QelFree(memory);
        return DataHandle();
    }
    // The memory stream owns the block from here, also when the load is refused.
    StreamMemoryBufferParams streamParams;
    streamParams.buffer = memory;
    streamParams.size = size;
    streamParams.takeOwnership = 1;
    return LoadDataSource(0, &streamParams, decoderType, decoderParams, group);
}

// Decodes the whole track into one block and loads that with the raw decoder, passing the track
// format as its parameters. This trades memory for decoding work during playback. The group
// carries over, and the original source stays loaded.
DataHandle QelEngineInternal::ConvertToRawSource(DataHandle& handle) {
    AccessController& gate = MainGate(HandleKind::kData);
    gate.GetReadAccess();
    auto* data = static_cast<DataObj*>(Resolve(HandleKind::kData, handle));
    unsigned char* memory = nullptr;
    int decoded = 0;
    TrackParams params;
    int group = 0;
    if (data && data->IsReady() && data->GetStream() && data->GetDecoder()) {
        group = data->GetGroup();
        StreamCursorInterface* streamCursor = data->GetStream()->CreateNewCursor();
        DecoderCursorInterface* cursor = streamCursor ? data->GetDecoder()->CreateNewCursor(streamCursor) : nullptr;
        if (cursor) {
            params = cursor->GetTrackParams();
            // Bytes for the decoded track: 44100 samples in 2 channels at 16 bits give 44100 * 2 *
            // 2 = 176400. The first factor is widened so that the product is formed in 64 bits and
            // cannot wrap before the limit below is checked.
            const long long size = static_cast<long long>(params.numSamples) * params.numChannels * (params.bitsPerSample / 8);
            // A length of 0 leaves memory null and ends in an invalid handle. The upper limit also
            // keeps the size within what the casts below can carry.
            if (size > 0 && size <= kQelLargestDecodedTrack)
                memory = static_cast<unsigned char*>(QelAlloc(static_cast<unsigned>(size)));
            if (memory) {
                cursor->Seek(0);
                while (decoded < size) {
                    const int got = cursor->Decode(memory + decoded, static_cast<int>(size - decoded));
                    if (got < 1)
                        break;
                    decoded += got;
                }
                // A different length is only reported: what was decoded is still used, and the
                // stream is given the decoded count as its size, so the unwritten end of the block
                // is not read.
                if (decoded != size)
                    QelLog(kQelWarning, "(%s) Data size not the size expected : %d B instead of %d B", "ConvertToRawSource",
                           decoded, static_cast<int>(size));
            }
        }
        // The decoder cursor goes first, because it reads through the stream cursor.
        data->GetDecoder()->DestroyCursor(cursor);
        if (streamCursor)
            data->GetStream()->DestroyCursor(streamCursor);
    }
    gate.ReleaseReadAccess();
    if (!memory || decoded < 1) {
        QelFree(memory);
        return DataHandle();
    }
    StreamMemoryBufferParams streamParams;
    streamParams.buffer = memory;
    streamParams.size = decoded;
    streamParams.takeOwnership = 1;
    return LoadDataSource(0, &streamParams, kQelDecoderRaw, &params, group);
}

// Runs fn on the source behind a handle while the main read gate is held, which keeps registry
// writers out until fn returns. The result tells whether the handle still led to a source; if not,
// fn is not called and the getters keep their preset answers. The pointer must not be stored
// beyond fn.
template <typename Fn> bool QelEngineInternal::WithData(DataHandle& handle, Fn fn) {
    AccessController& gate = MainGate(HandleKind::kData);
    gate.GetReadAccess();
    auto* data = static_cast<DataObj*>(Resolve(HandleKind::kData, handle));
    if (data)
        fn(data);
    gate.ReleaseReadAccess();
    return data != nullptr;
}

void QelEngineInternal::ReleaseDatasource(DataHandle& handle) {
    // Only marks and queues; the source tick does the deleting. The mark comes first, so that when
    // the queue entry is taken out it is already seen. If the source was queued before, that older
    // entry serves.
    WithData(handle, [this](DataObj* data) {
        data->NeedToDie();
        QueueData(data);
    });
}

void QelEngineInternal::ReleaseDatasource(unsigned groupMask) {
    // Covers main first and pending second, so that a source loaded just before the call, which no
    // tick has adopted yet, is released as well.
    for (int pass = 0; pass < 2; ++pass) {
        AccessController& gate = pass == 0 ? MainGate(HandleKind::kData) : PendingGate(HandleKind::kData);
        gate.GetReadAccess();
        for (const auto& entry : pass == 0 ? Main(HandleKind::kData) : Pending(HandleKind::kData)) {
            auto* data = static_cast<DataObj*>(entry.second);
            if (data->IsGroup(groupMask)) {
                data->NeedToDie();
                QueueData(data);
            }
        }
        gate.ReleaseReadAccess();
    }
}

bool QelEngineInternal::IsValid(DataHandle& handle) {
    // The lookup itself is the test, hence the empty function.
    return WithData(handle, [](DataObj*) {});
}

bool QelEngineInternal::IsReady(DataHandle& handle) {
    bool ready = false;
    WithData(handle, [&ready](DataObj* data) { ready = data->IsReady(); });
    return ready;
}

float QelEngineInternal::GetDuration(DataHandle& handle) {
    float duration = 0;
    WithData(handle, [&duration](DataObj* data) { duration = data->GetDuration(); });
    return duration;
}

void QelEngineInternal::SetPriorityBankId(DataHandle& handle, int bank) {
    WithData(handle, [bank](DataObj* data) { data->SetPriorityBankId(bank); });
}

int QelEngineInternal::GetUid(DataHandle& handle) {
    // Stays -1 when the handle leads nowhere, so a source whose uid really is -1 looks the same.
    // Use IsValid to tell them apart.
    int uid = -1;
    WithData(handle, [&uid](DataObj* data) { uid = data->GetUid(); });
    return uid;
}

void QelEngineInternal::SetUid(DataHandle& handle, int uid) {
    WithData(handle, [uid](DataObj* data) { data->SetUid(uid); });
}

int QelEngineInternal::GetUserData(DataHandle& handle) {
    int value = -1;
    WithData(handle, [&value](DataObj* data) { value = data->GetUserData(); });
    return value;
}

void QelEngineInternal::SetUserData(DataHandle& handle, const DataHandleUserData& value) {
    WithData(handle, [&value](DataObj* data) { data->SetUserData(value); });
}

int QelEngineInternal::GetUserData(EmitterHandle& handle) {
    int value = -1;
    WithEmitter(handle, [&value](EmitterObj* e) { value = e->GetUserData(); });
    return value;
}

void QelEngineInternal::SetUserData(EmitterHandle& handle, const EmitterHandleUserData& value) {
    WithEmitter(handle, [&value](EmitterObj* e) { e->SetUserData(value); });
}

DataHandle QelEngineInternal::GetData(EmitterHandle& handle) {
    // Only the id leaves the emitter gate, and the handle is made after the gate is released. That
    // avoids taking data locks inside an emitter gate, the reverse of the order in
    // GetEmitterHandles. An emitter without a source yields an invalid handle.
    long long id = -1;
    WithEmitter(handle, [&id](EmitterObj* e) {
        if (DataObj* data = e->GetDataObj())
            id = data->GetId();
    });
    return id < 0 ? DataHandle() : DataById(id);
}

// Writes at most max handles and returns how many were written, adopted sources first. The total
// number of sources is not reported, so a result equal to max may mean that there are more.
int QelEngineInternal::GetAllDataSources(DataHandle* handles, int max) {
    int n = 0;
    for (int pass = 0; pass < 2; ++pass) {
        AccessController& gate = pass == 0 ? MainGate(HandleKind::kData) : PendingGate(HandleKind::kData);
        gate.GetReadAccess();
        for (const auto& entry : pass == 0 ? Main(HandleKind::kData) : Pending(HandleKind::kData)) {
            if (n >= max)
                break;
            Handlable* object = entry.second;
            handles[n++] = DataHandle(object->GetId(), &s_registry, object, Stamp(object->GetSlot()), object->GetSlot());
        }
        gate.ReleaseReadAccess();
    }
    return n;
}

// The data gate stays held around both emitter gates, so the source cannot be taken out of its
// registry during the search. Pending emitters are included, which lets a caller find one it has
// only just created.
int QelEngineInternal::GetEmitterHandles(DataHandle& handle, EmitterHandle* handles, int max) {
    int n = 0;
    WithData(handle, [&](DataObj* data) {
        AccessController& gate = MainGate(HandleKind::kEmitter);
        AccessController& pendingGate = PendingGate(HandleKind::kEmitter);
        gate.GetReadAccess();
        pendingGate.GetReadAccess();
        for (HandlableContainer* registry : {&Main(HandleKind::kEmitter), &Pending(HandleKind::kEmitter)}) {
            for (const auto& entry : *registry) {
                auto* emitter = static_cast<EmitterObj*>(entry.second);
                if (n >= max || emitter->GetDataObj() != data)
                    continue;
                handles[n++] = EmitterHandle(emitter->GetId(), &s_registry, emitter, Stamp(emitter->GetSlot()), emitter->GetSlot());
            }
        }
        pendingGate.ReleaseReadAccess();
        gate.ReleaseReadAccess();
    });
    return n;
}

bool QelEngineInternal::SetPriorityBank(int bankId, int minPriority, int maxEmitters, int behavior) {
    return m_priorityBankManager && m_priorityBankManager->SetPriorityBank(bankId, minPriority, maxEmitters, behavior);
}

int QelEngineInternal::AddPriorityBank(int minPriority, int maxEmitters, int behavior) {
    return m_priorityBankManager ? m_priorityBankManager->AddPriorityBank(minPriority, maxEmitters, behavior) : -1;
}

// --- emitters --------------------------------------------------------------------------------

EmitterHandle QelEngineInternal::CreateEmitter(DataHandle& handle, int priority, void* driverData) {
    AccessController& gate = MainGate(HandleKind::kData);
    gate.GetReadAccess();
    auto* data = static_cast<DataObj*>(Resolve(HandleKind::kData, handle));
    if (!data) {
        QelLog(kQelCorrection, "%s", "Could not get a data source, cannot create emitter");
        gate.ReleaseReadAccess();
        return EmitterHandle();
    }
    if (!data->IsReady()) {
        // Only a source that is still loading earns a message, because trying again later can help
        // there. One in any other state that is not ready is refused silently.
        if (data->GetState() == kQelDataLoading)
            QelLog(kQelCorrection, "%s", "Data source not ready yet, cannot create emitter");
        gate.ReleaseReadAccess();
        return EmitterHandle();
    }
    if (!data->GetStream() || !data->GetDecoder()) {
        gate.ReleaseReadAccess();
        return EmitterHandle();
    }
    StreamCursorInterface* streamCursor = data->GetStream()->CreateNewCursor();
    DecoderCursorInterface* cursor = streamCursor ? data->GetDecoder()->CreateNewCursor(streamCursor) : nullptr;
    if (!cursor) {
        if (streamCursor)
            data->GetStream()->DestroyCursor(streamCursor);
        gate.ReleaseReadAccess();
        return EmitterHandle();
    }
    const TrackParams params = cursor->GetTrackParams();
    DriverSourceInterface* voice = nullptr;
    // Without channels or without a driver no voice is made; the emitter is then not built either,
    // and the common cleanup below handles it.
    if (params.numChannels >= 1 && m_driver)
        voice = m_driver->CreateDriverSource(&params, driverData, priority);
    // Sound data may be passed by reference only if both sides agree: the driver source that plays
    // it and the cursor that supplies it. The answer decides how large a buffer the emitter needs.
    const bool reference = voice && voice->AllowBufferReference() && cursor->AllowBufferReference();
    const int bufferSize = QelEmitterBufferSize(params, reference);
    EmitterObj* emitter = nullptr;
    if (voice && bufferSize > 0)
        emitter = QelNew<EmitterObj>(-1, priority, data->GetPriorityBankId(), bufferSize, voice, cursor, data);
    // Two failures meet here: no emitter was built, or its constructor reported failure. Cursors
    // and voice are released here in both cases, after the emitter is gone.
    if (!emitter || emitter->HasFailed()) {
        if (emitter) {
            emitter->CleanUp();
            QelDelete(emitter);
        }
        DestroyCursors(cursor, streamCursor, data);
        if (voice && m_driver)
            m_driver->DestroyDriverSource(voice);
        gate.ReleaseReadAccess();
        return EmitterHandle();
    }
    emitter->SetGroup(data->GetGroup());
    EmitterHandle result = Register<HandleKind::kEmitter>(emitter, &s_registry, true);
    // Done after registering, because the source keeps the emitter's id, and the emitter was built
    // with the placeholder -1. ReleaseDataObject relies on this list to know that emitters remain.
    data->RegisterEmitter(emitter->GetId());
    gate.ReleaseReadAccess();
    return result;
}

// Differs from CreateEmitter in that no cursors are opened and no buffer size is worked out here;
// the emitter gets just the voice and the source. The source must still be ready, since the voice
// is made from its stored track format. Failures are not logged.
EmitterHandle QelEngineInternal::CreateEmitterAsync(DataHandle& handle, int priority, void* driverData) {
    AccessController& gate = MainGate(HandleKind::kData);
    gate.GetReadAccess();
    auto* data = static_cast<DataObj*>(Resolve(HandleKind::kData, handle));
    EmitterHandle result;
    if (data && data->IsReady()) {
        const TrackParams params = data->GetTrackParams();
        DriverSourceInterface* voice = params.numChannels >= 1 && m_driver ? m_driver->CreateDriverSource(&params, driverData, priority) : nullptr;
        EmitterObj* emitter = voice ? QelNew<EmitterObj>(-1, priority, data->GetPriorityBankId(), voice, data) : nullptr;
        if (emitter) {
            emitter->SetGroup(data->GetGroup());
            result = Register<HandleKind::kEmitter>(emitter, &s_registry, true);
            data->RegisterEmitter(emitter->GetId());
        } else if (voice) {
            m_driver->DestroyDriverSource(voice);
        }
    }
    gate.ReleaseReadAccess();
    return result;
}

// Destroys the decoder cursor before the stream cursor it reads from. Each goes back to the object
// that made it; without a source there is no such object, and the cursors are deleted directly.
void QelEngineInternal::DestroyCursors(DecoderCursorInterface* cursor, StreamCursorInterface* streamCursor, DataObj* data) {
    DecoderInterface* decoder = data ? data->GetDecoder() : nullptr;
    StreamInterface* stream = data ? data->GetStream() : nullptr;
    if (decoder)
        decoder->DestroyCursor(cursor);
    else
        QelDelete(cursor);
    if (stream)
        stream->DestroyCursor(streamCursor);
    else
        QelDelete(streamCursor);
}

// Expects an emitter that is already detached from the registry, so that handles no longer lead to
// it. It then unhooks it from bank, driver and source, in that order, and frees it last. The
// callers here hold no gate, since this takes the data gate itself.
void QelEngineInternal::KillEmitterObject(EmitterObj* emitter) {
    if (!emitter)
        return;
    QelLog(kQelInfo, "Killing Emitter %lld", emitter->GetId());
    // The bank keeps a pointer to the emitter, so it has to let go before the memory is freed.
    if (emitter->IsInPriorityBank() && m_priorityBankManager)
        m_priorityBankManager->RemoveEmitter(emitter->GetPriorityBankId(), emitter);
    if (m_driver && emitter->GetDriverSource())
        m_driver->DestroyDriverSource(emitter->GetDriverSource());
    emitter->CleanUp();
    AccessController& gate = MainGate(HandleKind::kData);
    gate.GetReadAccess();
    if (DataObj* data = emitter->GetDataObj()) {
        // An emitter can be without a cursor, for example when it was created asynchronously. The
        // stream cursor is fetched from the decoder cursor as an argument, hence before that
        // cursor is destroyed.
        if (DecoderCursorInterface* cursor = emitter->GetCursor())
            DestroyCursors(cursor, cursor->GetStreamCursor(), data);
        // Lowers the source's emitter count, which a ReleaseDataObject in another thread may be
        // waiting for.
        data->UnregisterEmitter(emitter->GetId());
        QueueData(data);
    }
    gate.ReleaseReadAccess();
    QelDelete(emitter);
}

// Works at once on the calling thread instead of waiting for a tick. A handle with a negative id
// is ignored, and one whose emitter is already gone ends in the null test of KillEmitterObject.
void QelEngineInternal::KillEmitter(EmitterHandle& handle) {
    if (handle.GetId() < 0)
        return;
    KillEmitterObject(static_cast<EmitterObj*>(DetachAndStamp(HandleKind::kEmitter, handle.GetId())));
}

// Deletes a detached source once its last emitter is gone, because emitters use its stream and
// decoder. Each round looks up one emitter that belongs to the source, kills it and counts again.
void QelEngineInternal::ReleaseDataObject(DataObj* data) {
    if (!data)
        return;
    QelLog(kQelInfo, "Releasing Data source %lld", data->GetId());
    for (;;) {
        long long id = -1;
        {
            MutexLock lock(data->GetMutex());
            if (data->GetEmitterCount() == 0)
                break;
        }
        // The first emitter still registered; another thread may be killing it right now.
        AccessController& gate = MainGate(HandleKind::kEmitter);
        gate.GetReadAccess();
        for (HandlableContainer* registry : {&Main(HandleKind::kEmitter), &Pending(HandleKind::kEmitter)})
            for (const auto& entry : *registry)
                if (id < 0 && static_cast<EmitterObj*>(entry.second)->GetDataObj() == data)
                    id = entry.first;
        gate.ReleaseReadAccess();
        // The source still counts an emitter, but neither registry half has it: another thread has
        // detached it and is still tearing it down. Waiting a moment and looking again lets that
        // thread finish with the source before it is deleted.
        if (id < 0) {
            if (data->GetEmitterCount() == 0)
                break;
            QelThread::Sleep(1);
            continue;
        }
        KillEmitterObject(static_cast<EmitterObj*>(DetachAndStamp(HandleKind::kEmitter, id)));
    }
    QelDelete(data);
}

// The emitter counterpart of WithData, with the same rules: fn runs under the main read gate, and
// the result says whether the handle was resolved.
template <typename Fn> bool QelEngineInternal::WithEmitter(EmitterHandle& handle, Fn fn) {
    AccessController& gate = MainGate(HandleKind::kEmitter);
    gate.GetReadAccess();
    auto* emitter = static_cast<EmitterObj*>(Resolve(HandleKind::kEmitter, handle));
    if (emitter)
        fn(emitter);
    gate.ReleaseReadAccess();
    return emitter != nullptr;
}

// Calls fn for each matching emitter in both halves while both read gates are held. For that
// reason fn must not kill or create emitters: that would change the containers being walked.
template <typename Fn> void QelEngineInternal::ForEachEmitter(unsigned groupMask, Fn fn) {
    AccessController& gate = MainGate(HandleKind::kEmitter);
    AccessController& pendingGate = PendingGate(HandleKind::kEmitter);
    gate.GetReadAccess();
    pendingGate.GetReadAccess();
    for (HandlableContainer* registry : {&Main(HandleKind::kEmitter), &Pending(HandleKind::kEmitter)})
        for (const auto& entry : *registry) {
            auto* emitter = static_cast<EmitterObj*>(entry.second);
            if (emitter->IsGroup(groupMask))
                fn(emitter);
        }
    pendingGate.ReleaseReadAccess();
    gate.ReleaseReadAccess();
}

int QelEngineInternal::GetAllEmitters(EmitterHandle* handles, int max) {
    int n = 0;
    // All bits are set, so the mask does not single out a group. The walk goes on after the array
    // is full, but writes nothing more.
    ForEachEmitter(0xFFFFFFFFu, [&](EmitterObj* emitter) {
        if (n < max)
            handles[n++] = EmitterHandle(emitter->GetId(), &s_registry, emitter, Stamp(emitter->GetSlot()), emitter->GetSlot());
    });
    return n;
}

// Starting an emitter means competing for a place in its priority bank. If the bank refuses, the
// emitter is stopped without a fade. Without a bank manager there is nothing to compete for and it
// simply plays.
void QelEngineInternal::PlayEmitter(EmitterObj* emitter, bool loop, float fadeTime) {
    fadeTime = CleanFade(fadeTime);
    if (!m_priorityBankManager) {
        emitter->Play(fadeTime);
        emitter->SetLoop(loop);
        return;
    }
    // An emitter that already has a place gives it up and applies again. This keeps it from being
    // entered twice, and lets the bank decide by its present priority.
    if (emitter->IsInPriorityBank()) {
        m_priorityBankManager->RemoveEmitter(emitter->GetPriorityBankId(), emitter);
        emitter->SetInPriorityBank(false);
    }
    if (m_priorityBankManager->AddEmitter(emitter->GetPriorityBankId(), emitter)) {
        // Play on an emitter that is already playing is a restart, so its state is reset first.
        if (emitter->GetState() == kQelVoicePlaying)
            emitter->Reset();
        emitter->Play(fadeTime);
        emitter->SetLoop(loop);
        emitter->SetInPriorityBank(true);
    } else {
        emitter->SetInPriorityBank(false);
        emitter->Stop(0.0f);
    }
}

// The place in the bank is freed as soon as the stop is asked for, not when the fade ends, so
// another emitter can take it while this one fades out.
void QelEngineInternal::StopEmitter(EmitterObj* emitter, float fadeTime) {
    if (emitter->IsInPriorityBank() && m_priorityBankManager)
        m_priorityBankManager->RemoveEmitter(emitter->GetPriorityBankId(), emitter);
    emitter->SetInPriorityBank(false);
    emitter->Stop(CleanFade(fadeTime));
}

void QelEngineInternal::Play(EmitterHandle& h, bool loop, float fadeTime) {
    WithEmitter(h, [&](EmitterObj* e) { PlayEmitter(e, loop, fadeTime); });
}
void QelEngineInternal::Stop(EmitterHandle& h, float fadeTime) {
    WithEmitter(h, [&](EmitterObj* e) { StopEmitter(e, fadeTime); });
}
void QelEngineInternal::Pause(EmitterHandle& h, float fadeTime) {
    WithEmitter(h, [&](EmitterObj* e) { e->Pause(CleanFade(fadeTime)); });
}
void QelEngineInternal::Resume(EmitterHandle& h, float fadeTime) {
    WithEmitter(h, [&](EmitterObj* e) { e->Resume(CleanFade(fadeTime)); });
}
void QelEngineInternal::PlayAllEmitters(unsigned mask, float fadeTime) {
    // Each emitter keeps its own loop setting here, unlike Play, where the caller decides.
    ForEachEmitter(mask, [&](EmitterObj* e) { PlayEmitter(e, e->GetLoop(), fadeTime); });
}
void QelEngineInternal::StopAllEmitters(unsigned mask, float fadeTime) {
    ForEachEmitter(mask, [&](EmitterObj* e) { StopEmitter(e, fadeTime); });
}
void QelEngineInternal::PauseAllEmitters(unsigned mask, float fadeTime) {
    ForEachEmitter(mask, [&](EmitterObj* e) { e->Pause(CleanFade(fadeTime)); });
}
void QelEngineInternal::ResumeAllEmitters(unsigned mask, float fadeTime) {
    ForEachEmitter(mask, [&](EmitterObj* e) { e->Resume(CleanFade(fadeTime)); });
}

void QelEngineInternal::SetGain(EmitterHandle& h, float gain, float fadeTime) {
    // A gain that is not finite becomes silence. Finite values are passed on as they are, without
    // the 0..1 clamp that the master and group gains get.
    if (!std::isfinite(gain))
        gain = 0.0f;
    WithEmitter(h, [&](EmitterObj* e) { e->SetGain(gain, CleanFade(fadeTime)); });
}
float QelEngineInternal::GetGain(EmitterHandle& h) {
    float gain = 0;
    WithEmitter(h, [&](EmitterObj* e) { gain = e->GetGain(); });
    return gain;
}
void QelEngineInternal::SetPitch(EmitterHandle& h, float pitch, float fadeTime) {
    // The fallback is 1, not 0, because 1 leaves the pitch unchanged.
    if (!std::isfinite(pitch))
        pitch = 1.0f;
    WithEmitter(h, [&](EmitterObj* e) { e->SetPitch(pitch, CleanFade(fadeTime)); });
}
float QelEngineInternal::GetPitch(EmitterHandle& h) {
    float pitch = 0;
    WithEmitter(h, [&](EmitterObj* e) { pitch = e->GetPitch(); });
    return pitch;
}
void QelEngineInternal::SetLoop(EmitterHandle& h, bool loop) {
    WithEmitter(h, [&](EmitterObj* e) { e->SetLoop(loop); });
}
void QelEngineInternal::SetAutoKillAfterDone(EmitterHandle& h, bool kill) {
    WithEmitter(h, [&](EmitterObj* e) { e->SetAutoKillAfterDone(kill); });
}
void QelEngineInternal::SetPlayCursor(EmitterHandle& h, float seconds) {
    WithEmitter(h, [&](EmitterObj* e) { e->SetPlayCursor(seconds); });
}
float QelEngineInternal::GetPlayCursor(EmitterHandle& h) {
    float seconds = 0;
    WithEmitter(h, [&](EmitterObj* e) { seconds = e->GetPlayCursor(); });
    return seconds;
}
int QelEngineInternal::GetStatus(EmitterHandle& h) {
    int status = 0;
    WithEmitter(h, [&](EmitterObj* e) { status = e->GetStatus(); });
    return status;
}
bool QelEngineInternal::IsDone(EmitterHandle& h) {
    // An emitter that no longer exists counts as done, so code that waits for the end of a sound
    // also stops waiting once the emitter has been killed.
    bool done = true;
    WithEmitter(h, [&](EmitterObj* e) { done = e->IsDone(); });
    return done;
}
bool QelEngineInternal::IsPlaying(EmitterHandle& h) {
    bool playing = false;
    WithEmitter(h, [&](EmitterObj* e) { playing = e->IsPlaying(); });
    return playing;
}
bool QelEngineInternal::IsAlive(EmitterHandle& h) {
    bool alive = false;
    WithEmitter(h, [&](EmitterObj* e) { alive = e->IsAlive(); });
    return alive;
}
bool QelEngineInternal::IsValid(EmitterHandle& h) {
    return WithEmitter(h, [](EmitterObj*) {});
}
bool QelEngineInternal::IsReady(EmitterHandle& h) {
    bool ready = false;
    WithEmitter(h, [&](EmitterObj* e) { ready = e->IsReady(); });
    return ready;
}
int QelEngineInternal::GetPriority(EmitterHandle& h) {
    int priority = kQelNoPriority;
    WithEmitter(h, [&](EmitterObj* e) { priority = e->GetPriority(); });
    return priority;
}
void QelEngineInternal::SetPriority(EmitterHandle& h, int priority) {
    WithEmitter(h, [&](EmitterObj* e) { e->SetPriority(priority); });
}
int QelEngineInternal::GetGroup(EmitterHandle& h) {
    int group = 0;
    WithEmitter(h, [&](EmitterObj* e) { group = e->GetGroup(); });
    return group;
}
void QelEngineInternal::SetGroup(EmitterHandle& h, int group) {
    // An out of range group is moved to 0 here, so the emitter does not take on an index outside
    // the table of group gains.
    WithEmitter(h, [&](EmitterObj* e) { e->SetGroup(CleanGroup(group)); });
}
void QelEngineInternal::Set3DEmitterParameterf(EmitterHandle& h, int id, float value) {
    WithEmitter(h, [&](EmitterObj* e) { e->Set3DParameterf(id, value); });
}
void QelEngineInternal::Set3DEmitterParameteri(EmitterHandle& h, int id, int value) {
    WithEmitter(h, [&](EmitterObj* e) { e->Set3DParameteri(id, value); });
}
void QelEngineInternal::Set3DEmitterPosition(EmitterHandle& h, float x, float y, float z) {
    // Vector parameters continue the numbering of the single ones: 0 is an int, 1 to 7 are floats,
    // and 8, 9 and 10 are position, velocity and direction.
    WithEmitter(h, [&](EmitterObj* e) { e->Set3DParameter3f(8, x, y, z); });
}
void QelEngineInternal::Set3DEmitterVelocity(EmitterHandle& h, float x, float y, float z) {
    WithEmitter(h, [&](EmitterObj* e) { e->Set3DParameter3f(9, x, y, z); });
}
void QelEngineInternal::Set3DEmitterDirection(EmitterHandle& h, float x, float y, float z) {
    WithEmitter(h, [&](EmitterObj* e) { e->Set3DParameter3f(10, x, y, z); });
}
void QelEngineInternal::Set3DEmitterParameters(EmitterHandle& h, const Qel3DEmitterParameters& parameters) {
    WithEmitter(h, [&](EmitterObj* e) {
        e->Set3DParameteri(0, parameters.relative);
        // Float id n lives in element n - 1, as id 0 is the separate int: id 1 reads values[0] and
        // id 7 reads values[6]. Get3DEmitterParameters must use the same shift.
        for (int id = 1; id <= 7; ++id)
            e->Set3DParameterf(id, parameters.values[id - 1]);
    });
}
void QelEngineInternal::Get3DEmitterParameteri(EmitterHandle& h, int id, int& value) {
    WithEmitter(h, [&](EmitterObj* e) { e->Get3DParameteri(id, value); });
}
void QelEngineInternal::Get3DEmitterParameterf(EmitterHandle& h, int id, float& value) {
    WithEmitter(h, [&](EmitterObj* e) { e->Get3DParameterf(id, value); });
}
void QelEngineInternal::Get3DEmitterParameters(EmitterHandle& h, Qel3DEmitterParameters& parameters) {
    WithEmitter(h, [&](EmitterObj* e) {
        e->Get3DParameteri(0, parameters.relative);
        for (int id = 1; id <= 7; ++id)
            e->Get3DParameterf(id, parameters.values[id - 1]);
    });
}
void QelEngineInternal::Get3DEmitterPosition(EmitterHandle& h, float& x, float& y, float& z) {
    WithEmitter(h, [&](EmitterObj* e) { e->Get3DParameter3f(8, x, y, z); });
}
void QelEngineInternal::Get3DEmitterVelocity(EmitterHandle& h, float& x, float& y, float& z) {
    WithEmitter(h, [&](EmitterObj* e) { e->Get3DParameter3f(9, x, y, z); });
}
void QelEngineInternal::Get3DEmitterDirection(EmitterHandle& h, float& x, float& y, float& z) {
    WithEmitter(h, [&](EmitterObj* e) { e->Get3DParameter3f(10, x, y, z); });
}
void QelEngineInternal::SetDSPEmitterParameter(EmitterHandle& h, int id, void* value) {
    WithEmitter(h, [&](EmitterObj* e) { e->SetDSPParameter(id, static_cast<const char*>(value)); });
}
void QelEngineInternal::SetInteractiveMusicState(EmitterHandle& h, const char* state) {
    WithEmitter(h, [&](EmitterObj* e) {
        DataObj* data = e->GetDataObj();
        // Takes effect only if the source is ready, uses the native decoder and the emitter
        // already has a cursor. In all other cases the request is dropped without a message, so it
        // has to be made again once the emitter is ready.
        if (data && data->GetState() == kQelDataReady && data->GetDecoder() &&
            data->GetDecoder()->GetType() == kQelDecoderNative && e->GetCursor()) {
            e->GetCursor()->SetInteractiveMusicState(state);
            e->SetInteractiveMusicStateChange(state);
        }
    });
}
void QelEngineInternal::RegisterForEmitterStateChangeNotification(EmitterHandle& h, EmitterStateCallback callback, void* data) {
    WithEmitter(h, [&](EmitterObj* e) { e->RegisterStateChangedCallback(callback, data); });
}

void QelEngineInternal::UnregisterForEmitterStateChangeNotification(EmitterHandle& h) {
    WithEmitter(h, [](EmitterObj* e) { e->UnregisterStateChangedCallback(); });
}

// The read gate is released before the caller gets the pointer. It may be used only as long as
// nothing can kill the emitter; for ordinary work use WithEmitter.
EmitterObj* QelEngineInternal::PeekEmitter(EmitterHandle& h) {
    EmitterObj* found = nullptr;
    WithEmitter(h, [&](EmitterObj* e) { found = e; });
    return found;
}

// Counts adopted objects only, so one created since the last tick is missing. The two gates are
// taken one after the other, so the figures for sources and emitters may stem from slightly
// different moments.
void QelEngineInternal::GetDebugInfo(DebugInfo& info) {
    AccessController& dataGate = MainGate(HandleKind::kData);
    dataGate.GetReadAccess();
    info.dataSources = static_cast<int>(Main(HandleKind::kData).Size());
    dataGate.ReleaseReadAccess();
    AccessController& gate = MainGate(HandleKind::kEmitter);
    gate.GetReadAccess();
    info.emitters = static_cast<int>(Main(HandleKind::kEmitter).Size());
    info.playing = 0;
    for (const auto& entry : Main(HandleKind::kEmitter))
        if (static_cast<EmitterObj*>(entry.second)->IsPlaying())
            ++info.playing;
    gate.ReleaseReadAccess();
    info.unused = -1;
}

// --- facade ----------------------------------------------------------------------------------

QelEngine* QelEngine::GetQelEngine() {
    if (s_qelEngine)
        return s_qelEngine;
    void* memory = QelAlloc(sizeof(QelEngine));
    if (!memory) {
        QelLog(kQelFailedCheck, "Assertion failed (%s:%d): QelEngine creation failed\n", "GetQelEngine", __LINE__);
        return nullptr;
    }
    s_qelEngine = new (memory) QelEngine();
    return s_qelEngine;
}

void QelEngine::DestroyQelEngine() {
    if (!s_qelEngine)
        return;
    QelDelete(s_qelEngine);
    // Cleared only after the destructor has run, and needed so that a later GetQelEngine builds a
    // new facade.
    s_qelEngine = nullptr;
}

QelEngine::QelEngine() : m_internal(QelEngineInternal::GetQelEngineInternal()) {}

QelEngine::~QelEngine() {
    // The threads must go before the core, since their tick functions call into it.
    Shutdown();
    if (m_internal)
        QelDelete(m_internal);
    m_internal = nullptr;
}

void QelEngine::Initialize() {
    if (!Core())
        return;
    // A second call is refused, because it would register the default types again under new ids
    // and overwrite the pointers to the running threads.
    if (m_initialized) {
        QelLog(kQelFailedCheck, "Assertion failed (%s:%d): Qel already initialized\n", "Initialize", __LINE__);
        return;
    }
    m_initialized = true;
    m_internal->Initialize();
    m_internal->RegisterDefaultTypes();
    // Sets the starting point for the first tick's dt, and so has to come before the thread that
    // reads it. Driver and types are likewise set up before either thread can tick.
    m_lastEmitterUpdate = _GetTime();
    m_emittersThread = QelNew<QelThread>(UpdateEmittersThreaded, this, nullptr, "QelEngine::UpdateEmitters");
    m_sourcesThread = QelNew<QelThread>(UpdateSourcesThreaded, this, nullptr, "QelEngine::UpdateSources");
}

void QelEngine::Shutdown() {
    QelDelete(m_emittersThread);
    m_emittersThread = nullptr;
    QelDelete(m_sourcesThread);
    m_sourcesThread = nullptr;
}

void QelEngine::SuspendEngine() {
    if (m_internal)
        m_internal->Suspend();
}

void QelEngine::ResumeEngine() {
    if (m_internal)
        m_internal->Resume();
}

// Without a core the engine reports itself as suspended, since nothing can play.
bool QelEngine::IsEngineSuspended() { return m_internal ? m_internal->IsSuspended() : true; }

// Ticks by hand are refused: the facade's own threads do this work. Someone who wants to tick by
// hand uses the core directly.
void QelEngine::UpdateEmitters(float) { QelLog(kQelFailedCheck, "%s cannot be call when threading is enabled", "UpdateEmitters"); }
void QelEngine::UpdateSources() { QelLog(kQelFailedCheck, "%s cannot be call when threading is enabled", "UpdateSources"); }
void QelEngine::Update(float) { QelLog(kQelFailedCheck, "%s cannot be call when threading is enabled", "Update"); }

// Measures the time since the previous pass and runs one emitter tick with it. The difference is
// formed in double and only then narrowed, because a large clock value would lose its small
// fractions in a float.
void QelEngine::UpdateEmittersThreaded(void* caller, void*) {
    auto* engine = static_cast<QelEngine*>(caller);
    if (!engine->m_internal) {
        QelLog(kQelFailedCheck, "Assertion failed (%s:%d): QelInternal doesn't exist\n", "UpdateEmittersThreaded", __LINE__);
        return;
    }
    const double now = _GetTime();
    double dt = now - engine->m_lastEmitterUpdate;
    if (dt < 0)
        dt = 0;
    // The stored time moves forward only. With 10.0 stored and a clock reading of 9.9, dt is 0 and
    // 10.0 stays; a next reading of 10.05 then gives 0.05 instead of 0.15. It is also stored while
    // the engine is suspended, so the pause is not added to the first step afterwards.
    if (now > engine->m_lastEmitterUpdate)
        engine->m_lastEmitterUpdate = now;
    engine->m_internal->UpdateEmitters(static_cast<float>(dt));
}

void QelEngine::UpdateSourcesThreaded(void* caller, void*) {
    auto* engine = static_cast<QelEngine*>(caller);
    if (!engine->m_internal) {
        QelLog(kQelFailedCheck, "Assertion failed (%s:%d): QelInternal doesn't exist\n", "UpdateSourcesThreaded", __LINE__);
        return;
    }
    engine->m_internal->UpdateSources();
}

// --- facade: the forwarded operations --------------------------------------------------------

QelEngineInternal* QelEngine::Core(const char* operation, int line) {
    if (!m_internal)
        QelLog(kQelFailedCheck, "Assertion failed (%s:%d): QelInternal doesn't exist\n", operation, line);
    return m_internal;
}

void QelEngine::GetDebugInfo(DebugInfo& info) {
    if (QelEngineInternal* core = Core())
        core->GetDebugInfo(info);
}
void QelEngine::PrintDebug() {
    if (QelEngineInternal* core = Core())
        core->PrintDebug();
}
void QelEngine::SetOutputMode(int mode) {
    if (QelEngineInternal* core = Core())
        core->SetOutputMode(mode);
}
int QelEngine::GetOutputMode() {
    QelEngineInternal* core = Core();
    return core ? core->GetOutputMode() : -1;
}
void QelEngine::SetSFXPresetActive(int preset, bool active, float fadeTime) {
    if (QelEngineInternal* core = Core())
        core->SetSFXPresetActive(preset, active, fadeTime);
}
void QelEngine::SetStaticBusRouting(const char* routing) {
    if (QelEngineInternal* core = Core())
        core->SetStaticBusRouting(routing);
}
void QelEngine::SetDynamicBusRouting(const char* routing) {
    if (QelEngineInternal* core = Core())
        core->SetDynamicBusRouting(routing);
}
void QelEngine::SetRoutingVolume(const char* from, const char* to, int type, float a, float b, float c) {
    if (QelEngineInternal* core = Core())
        core->SetRoutingVolume(from, to, type, a, b, c);
}

void QelEngine::SetMasterGain(float gain, float fadeTime) {
    if (QelEngineInternal* core = Core())
        core->SetMasterGain(gain, fadeTime);
}
float QelEngine::GetMasterGain() {
    QelEngineInternal* core = Core();
    return core ? core->GetMasterGain() : 0.0f;
}
void QelEngine::SetGroupGain(unsigned groupMask, float gain, float fadeTime) {
    if (QelEngineInternal* core = Core())
        core->SetGroupGain(groupMask, gain, fadeTime);
}
float QelEngine::GetGroupGain(int group) {
    QelEngineInternal* core = Core();
    return core ? core->GetGroupGain(group) : 0.0f;
}

void QelEngine::Set3DListenerPosition(float x, float y, float z) {
    if (QelEngineInternal* core = Core())
        core->Set3DListenerPosition(x, y, z);
}
void QelEngine::Set3DListenerVelocity(float x, float y, float z) {
    if (QelEngineInternal* core = Core())
        core->Set3DListenerVelocity(x, y, z);
}
void QelEngine::Set3DListenerOrientation(float ax, float ay, float az, float ux, float uy, float uz) {
    if (QelEngineInternal* core = Core())
        core->Set3DListenerOrientation(ax, ay, az, ux, uy, uz);
}
// Without a core the references are not written, so callers should give them values beforehand.
// The same holds for the other getters here that answer through references.
void QelEngine::Get3DListenerPosition(float& x, float& y, float& z) {
    if (QelEngineInternal* core = Core())
        core->Get3DListenerPosition(x, y, z);
}
void QelEngine::Get3DListenerVelocity(float& x, float& y, float& z) {
    if (QelEngineInternal* core = Core())
        core->Get3DListenerVelocity(x, y, z);
}
void QelEngine::Get3DListenerOrientation(float& ax, float& ay, float& az, float& ux, float& uy, float& uz) {
    if (QelEngineInternal* core = Core())
        core->Get3DListenerOrientation(ax, ay, az, ux, uy, uz);
}
void QelEngine::Set3DGeneralParameter(const Qel3DGeneralParameters& parameters) {
    if (QelEngineInternal* core = Core())
        core->Set3DGeneralParameter(parameters);
}
void QelEngine::Set3DGeneralParameteri(int id, int value) {
    if (QelEngineInternal* core = Core())
        core->Set3DGeneralParameteri(id, value);
}
void QelEngine::Set3DGeneralParameterf(int id, float value) {
    if (QelEngineInternal* core = Core())
        core->Set3DGeneralParameterf(id, value);
}
void QelEngine::Get3DGeneralParameter(Qel3DGeneralParameters& parameters) {
    if (QelEngineInternal* core = Core())
        core->Get3DGeneralParameter(parameters);
}
void QelEngine::Get3DGeneralParameteri(int id, int& value) {
    if (QelEngineInternal* core = Core())
        core->Get3DGeneralParameteri(id, value);
}
void QelEngine::Get3DGeneralParameterf(int id, float& value) {
    if (QelEngineInternal* core = Core())
        core->Get3DGeneralParameterf(id, value);
}

int QelEngine::RegisterDecoderType(DecoderFactory factory) {
    QelEngineInternal* core = Core();
    return core ? core->RegisterDecoderType(factory) : -1;
}
int QelEngine::RegisterStreamType(StreamFactory factory) {
    QelEngineInternal* core = Core();
    return core ? core->RegisterStreamType(factory) : -1;
}

DataHandle QelEngine::LoadDataSource(int streamType, void* streamParams, int decoderType, void* decoderParams, int group) {
    QelEngineInternal* core = Core();
    return core ? core->LoadDataSource(streamType, streamParams, decoderType, decoderParams, group) : DataHandle();
}
DataHandle QelEngine::LoadDataSourceAsync(int streamType, void* streamParams, int decoderType, void* decoderParams,
                                          int group, unsigned flags) {
    QelEngineInternal* core = Core();
    return core ? core->LoadDataSourceAsync(streamType, streamParams, decoderType, decoderParams, group, flags)
                : DataHandle();
}
DataHandle QelEngine::ConvertToRamBufferSource(DataHandle& data) {
    QelEngineInternal* core = Core();
    return core ? core->ConvertToRamBufferSource(data) : DataHandle();
}
DataHandle QelEngine::ConvertToRawSource(DataHandle& data) {
    QelEngineInternal* core = Core();
    return core ? core->ConvertToRawSource(data) : DataHandle();
}
void QelEngine::ReleaseDatasource(DataHandle& data) {
    if (QelEngineInternal* core = Core())
        core->ReleaseDatasource(data);
}
void QelEngine::ReleaseDatasource(unsigned groupMask) {
    if (QelEngineInternal* core = Core())
        core->ReleaseDatasource(groupMask);
}
void QelEngine::SetUid(DataHandle& data, int uid) {
    if (QelEngineInternal* core = Core())
        core->SetUid(data, uid);
}
void QelEngine::SetPriorityBankId(DataHandle& data, int bank) {
    if (QelEngineInternal* core = Core())
        core->SetPriorityBankId(data, bank);
}
void QelEngine::SetUserData(DataHandle& data, const DataHandleUserData& value) {
    if (QelEngineInternal* core = Core())
        core->SetUserData(data, value);
}
bool QelEngine::IsValid(DataHandle& data) {
    QelEngineInternal* core = Core();
    return core && core->IsValid(data);
}
bool QelEngine::IsReady(DataHandle& data) {
    QelEngineInternal* core = Core();
    return core && core->IsReady(data);
}
float QelEngine::GetDuration(DataHandle& data) {
    QelEngineInternal* core = Core();
    return core ? core->GetDuration(data) : 0.0f;
}
int QelEngine::GetUid(DataHandle& data) {
    QelEngineInternal* core = Core();
    return core ? core->GetUid(data) : -1;
}
int QelEngine::GetUserData(DataHandle& data) {
    QelEngineInternal* core = Core();
    return core ? core->GetUserData(data) : -1;
}
int QelEngine::GetAllDataSources(DataHandle* handles, int max) {
    QelEngineInternal* core = Core();
    return core ? core->GetAllDataSources(handles, max) : 0;
}
int QelEngine::GetEmitterHandles(DataHandle& data, EmitterHandle* handles, int max) {
    QelEngineInternal* core = Core();
    return core ? core->GetEmitterHandles(data, handles, max) : 0;
}
int QelEngine::SetPriorityBank(int bankId, int minPriority, int maxEmitters, int behavior) {
    QelEngineInternal* core = Core();
    // The conditional applies to the whole && expression, so a missing core gives 0 just like a
    // refusal by the bank manager.
    return core && core->SetPriorityBank(bankId, minPriority, maxEmitters, behavior) ? 1 : 0;
}
int QelEngine::AddPriorityBank(int minPriority, int maxEmitters, int behavior) {
    QelEngineInternal* core = Core();
    return core ? core->AddPriorityBank(minPriority, maxEmitters, behavior) : -1;
}
DataHandle QelEngine::DataById(long long id) {
    QelEngineInternal* core = Core();
    return core ? core->DataById(id) : DataHandle();
}
EmitterHandle QelEngine::EmitterById(long long id) {
    QelEngineInternal* core = Core();
    return core ? core->EmitterById(id) : EmitterHandle();
}

EmitterHandle QelEngine::CreateEmitter(DataHandle& data, int priority, void* driverData) {
    QelEngineInternal* core = Core();
    return core ? core->CreateEmitter(data, priority, driverData) : EmitterHandle();
}
EmitterHandle QelEngine::CreateEmitterAsync(DataHandle& data, int priority, void* driverData) {
    QelEngineInternal* core = Core();
    return core ? core->CreateEmitterAsync(data, priority, driverData) : EmitterHandle();
}
DataHandle QelEngine::GetData(EmitterHandle& emitter) {
    QelEngineInternal* core = Core();
    return core ? core->GetData(emitter) : DataHandle();
}
void QelEngine::KillEmitter(EmitterHandle& emitter) {
    if (QelEngineInternal* core = Core())
        core->KillEmitter(emitter);
}
void QelEngine::Play(EmitterHandle& emitter, bool loop, float fadeTime) {
    if (QelEngineInternal* core = Core())
        core->Play(emitter, loop, fadeTime);
}
void QelEngine::Stop(EmitterHandle& emitter, float fadeTime) {
    if (QelEngineInternal* core = Core())
        core->Stop(emitter, fadeTime);
}
void QelEngine::Pause(EmitterHandle& emitter, float fadeTime) {
    if (QelEngineInternal* core = Core())
        core->Pause(emitter, fadeTime);
}
void QelEngine::Resume(EmitterHandle& emitter, float fadeTime) {
    if (QelEngineInternal* core = Core())
        core->Resume(emitter, fadeTime);
}
void QelEngine::SetPlayCursor(EmitterHandle& emitter, float seconds) {
    if (QelEngineInternal* core = Core())
        core->SetPlayCursor(emitter, seconds);
}
void QelEngine::SetGroup(EmitterHandle& emitter, int group) {
    if (QelEngineInternal* core = Core())
        core->SetGroup(emitter, group);
}
void QelEngine::SetPriority(EmitterHandle& emitter, int priority) {
    if (QelEngineInternal* core = Core())
        core->SetPriority(emitter, priority);
}
void QelEngine::SetPitch(EmitterHandle& emitter, float pitch, float fadeTime) {
    if (QelEngineInternal* core = Core())
        core->SetPitch(emitter, pitch, fadeTime);
}
void QelEngine::SetGain(EmitterHandle& emitter, float gain, float fadeTime) {
    if (QelEngineInternal* core = Core())
        core->SetGain(emitter, gain, fadeTime);
}
void QelEngine::SetLoop(EmitterHandle& emitter, bool loop) {
    if (QelEngineInternal* core = Core())
        core->SetLoop(emitter, loop);
}
void QelEngine::SetAutoKillAfterDone(EmitterHandle& emitter, bool kill) {
    if (QelEngineInternal* core = Core())
        core->SetAutoKillAfterDone(emitter, kill);
}
void QelEngine::SetUserData(EmitterHandle& emitter, const EmitterHandleUserData& value) {
    if (QelEngineInternal* core = Core())
        core->SetUserData(emitter, value);
}
void QelEngine::SetDSPEmitterParameter(EmitterHandle& emitter, int id, void* value) {
    if (QelEngineInternal* core = Core())
        core->SetDSPEmitterParameter(emitter, id, value);
}
void QelEngine::SetInteractiveMusicState(EmitterHandle& emitter, const char* state) {
    if (QelEngineInternal* core = Core())
        core->SetInteractiveMusicState(emitter, state);
}
void QelEngine::PlayAllEmitters(unsigned groupMask, float fadeTime) {
    if (QelEngineInternal* core = Core())
        core->PlayAllEmitters(groupMask, fadeTime);
}
void QelEngine::StopAllEmitters(unsigned groupMask, float fadeTime) {
    if (QelEngineInternal* core = Core())
        core->StopAllEmitters(groupMask, fadeTime);
}
void QelEngine::PauseAllEmitters(unsigned groupMask, float fadeTime) {
    if (QelEngineInternal* core = Core())
        core->PauseAllEmitters(groupMask, fadeTime);
}
void QelEngine::ResumeAllEmitters(unsigned groupMask, float fadeTime) {
    if (QelEngineInternal* core = Core())
        core->ResumeAllEmitters(groupMask, fadeTime);
}
int QelEngine::GetAllEmitters(EmitterHandle* handles, int max) {
    // Tests the pointer directly instead of calling Core, so a missing core gives 0 without a log
    // entry.
    return m_internal ? m_internal->GetAllEmitters(handles, max) : 0;
}
int QelEngine::GetStatus(EmitterHandle& emitter) {
    QelEngineInternal* core = Core();
    return core ? core->GetStatus(emitter) : 0;
}
float QelEngine::GetPlayCursor(EmitterHandle& emitter) {
    QelEngineInternal* core = Core();
    return core ? core->GetPlayCursor(emitter) : 0.0f;
}
int QelEngine::GetGroup(EmitterHandle& emitter) {
    QelEngineInternal* core = Core();
    return core ? core->GetGroup(emitter) : 0;
}
float QelEngine::GetPitch(EmitterHandle& emitter) {
    QelEngineInternal* core = Core();
    return core ? core->GetPitch(emitter) : 0.0f;
}
float QelEngine::GetGain(EmitterHandle& emitter) {
    QelEngineInternal* core = Core();
    return core ? core->GetGain(emitter) : 0.0f;
}
bool QelEngine::IsDone(EmitterHandle& emitter) {
    QelEngineInternal* core = Core();
    // True without a core, in line with the core's answer for an unknown emitter, so waiting loops
    // end.
    return core ? core->IsDone(emitter) : true;
}
bool QelEngine::IsPlaying(EmitterHandle& emitter) {
    QelEngineInternal* core = Core();
    return core && core->IsPlaying(emitter);
}
bool QelEngine::IsAlive(EmitterHandle& emitter) {
    QelEngineInternal* core = Core();
    return core && core->IsAlive(emitter);
}
bool QelEngine::IsValid(EmitterHandle& emitter) {
    QelEngineInternal* core = Core();
    return core && core->IsValid(emitter);
}
bool QelEngine::IsReady(EmitterHandle& emitter) {
    QelEngineInternal* core = Core();
    return core && core->IsReady(emitter);
}
int QelEngine::GetPriority(EmitterHandle& emitter) {
    QelEngineInternal* core = Core();
    return core ? core->GetPriority(emitter) : kQelNoPriority;
}
int QelEngine::GetUserData(EmitterHandle& emitter) {
    QelEngineInternal* core = Core();
    return core ? core->GetUserData(emitter) : -1;
}
void QelEngine::Set3DEmitterParameteri(EmitterHandle& emitter, int id, int value) {
    if (QelEngineInternal* core = Core())
        core->Set3DEmitterParameteri(emitter, id, value);
}
void QelEngine::Set3DEmitterParameterf(EmitterHandle& emitter, int id, float value) {
    if (QelEngineInternal* core = Core())
        core->Set3DEmitterParameterf(emitter, id, value);
}
void QelEngine::Set3DEmitterParameters(EmitterHandle& emitter, const Qel3DEmitterParameters& parameters) {
    if (QelEngineInternal* core = Core())
        core->Set3DEmitterParameters(emitter, parameters);
}
void QelEngine::Set3DEmitterPosition(EmitterHandle& emitter, float x, float y, float z) {
    if (QelEngineInternal* core = Core())
        core->Set3DEmitterPosition(emitter, x, y, z);
}
void QelEngine::Set3DEmitterVelocity(EmitterHandle& emitter, float x, float y, float z) {
    if (QelEngineInternal* core = Core())
        core->Set3DEmitterVelocity(emitter, x, y, z);
}
void QelEngine::Set3DEmitterDirection(EmitterHandle& emitter, float x, float y, float z) {
    if (QelEngineInternal* core = Core())
        core->Set3DEmitterDirection(emitter, x, y, z);
}
void QelEngine::Get3DEmitterParameteri(EmitterHandle& emitter, int id, int& value) {
    if (QelEngineInternal* core = Core())
        core->Get3DEmitterParameteri(emitter, id, value);
}
void QelEngine::Get3DEmitterParameterf(EmitterHandle& emitter, int id, float& value) {
    if (QelEngineInternal* core = Core())
        core->Get3DEmitterParameterf(emitter, id, value);
}
void QelEngine::Get3DEmitterParameters(EmitterHandle& emitter, Qel3DEmitterParameters& parameters) {
    if (QelEngineInternal* core = Core())
        core->Get3DEmitterParameters(emitter, parameters);
}
void QelEngine::Get3DEmitterPosition(EmitterHandle& emitter, float& x, float& y, float& z) {
    if (QelEngineInternal* core = Core())
        core->Get3DEmitterPosition(emitter, x, y, z);
}
void QelEngine::Get3DEmitterVelocity(EmitterHandle& emitter, float& x, float& y, float& z) {
    if (QelEngineInternal* core = Core())
        core->Get3DEmitterVelocity(emitter, x, y, z);
}
void QelEngine::Get3DEmitterDirection(EmitterHandle& emitter, float& x, float& y, float& z) {
    if (QelEngineInternal* core = Core())
        core->Get3DEmitterDirection(emitter, x, y, z);
}

// --- utilities -------------------------------------------------------------------------------

namespace QelUtils {

namespace {
// The utilities load through the facade; a bare core (tests that tick one by hand) serves when no
// facade exists. Invalid without either.
template <typename Fn> DataHandle OnEngine(Fn fn) {
    // fn is a generic lambda, because facade and core are separate classes that share just the
    // method names used here. Both branches must yield a DataHandle.
    if (QelEngine* engine = QelEngine::Peek())
        return fn(*engine);
    if (QelEngineInternal* core = QelEngineInternal::Peek())
        return fn(*core);
    return DataHandle();
}
} // namespace

DataHandle LoadDataSourceFromFile(const char* path, int decoderType, int group) {
    // Stream type 1 is the file stream, which takes the path itself as its parameter. The cast
    // removes const only to fit the untyped parameter.
    return OnEngine([&](auto& engine) { return engine.LoadDataSource(1, const_cast<char*>(path), decoderType, nullptr, group); });
}

// Reads the whole file into a block and loads it as a memory stream, so that playback does not
// touch the file again. The block's ownership passes to the stream.
DataHandle LoadDataSourceFromFileToRAM(const char* path, int decoderType, int group) {
    FileSystemInterface* fs = FileSystemInterface::GetInstance();
    // The check for an engine comes before any work. Without one, OnEngine would return at once,
    // and nobody would take over the block read below.
    if (!fs || !path || (!QelEngine::Peek() && !QelEngineInternal::Peek()))
        return DataHandle();
    FileInterface* file = fs->OpenFile(path, 6);
    if (!file)
        return DataHandle();
    // The size is found by seeking to the end and asking for the position. An empty file or a
    // failed query is refused, as is a size that would not fit the int field of the stream
    // parameters.
    file->Seek(0, kQelSeekEnd);
    const long size = file->Tell();
    if (size <= 0 || size > INT_MAX) {
        fs->CloseFile(file);
        return DataHandle();
    }
    file->Seek(0, kQelSeekStart);
    auto* memory = static_cast<unsigned char*>(QelAlloc(static_cast<unsigned>(size)));
    if (!memory) {
        fs->CloseFile(file);
        return DataHandle();
    }
    long got = 0;
    for (;;) {
        // Reads in pieces of at most 65536 bytes, and not beyond the block: a file of 150000 bytes
        // is asked for as 65536, 65536 and 18928.
        const long wanted = size - got < 65536 ? size - got : 65536;
        const long n = file->Read(memory + got, 1, static_cast<int>(wanted));
        if (n <= 0)
            break;
        got += n;
    }
    fs->CloseFile(file);
    if (got > size)
        QelLog(kQelFailedCheck, "Assertion failed (%s:%d): Read more data from file then size\n", "LoadDataSourceFromFileToRAM", __LINE__);
    StreamMemoryBufferParams params;
    params.buffer = memory;
    params.size = static_cast<int>(size);
    params.takeOwnership = 1;
    return OnEngine([&](auto& engine) { return engine.LoadDataSource(0, &params, decoderType, nullptr, group); });
}

// Loads the file synchronously, because the conversion needs a source that is ready. The whole
// sequence runs on one engine, so the handles are not mixed between facade and core.
DataHandle LoadDataSourceFromFileAsRAW(const char* path, int decoderType, int group) {
    return OnEngine([&](auto& engine) {
        DataHandle loaded = engine.LoadDataSource(1, const_cast<char*>(path), decoderType, nullptr, group);
        if (!engine.IsValid(loaded))
            return DataHandle();
        DataHandle raw = engine.ConvertToRawSource(loaded);
        // The intermediate source is released whether or not the conversion worked. It is only
        // marked here, so its memory is freed by a later source tick.
        engine.ReleaseDatasource(loaded);
        return raw;
    });
}

DataHandle LoadDataSourceFromFileEx(const char* path, int decoderType, unsigned flags, int group) {
    // The order of the tests sets the precedence: async wins over in-memory, and raw applies only
    // if it is the sole flag. For async loads the low 16 bits travel with the source, so other
    // wishes among them are left to the loading itself.
    if (flags & kLoadAsync)
        return OnEngine([&](auto& engine) {
            return engine.LoadDataSourceAsync(1, const_cast<char*>(path), decoderType, nullptr, group, flags & 0xFFFF);
        });
    if (flags & kLoadInMemory)
        return LoadDataSourceFromFileToRAM(path, decoderType, group);
    if (flags == kLoadAsRaw)
        return LoadDataSourceFromFileAsRAW(path, decoderType, group);
    return LoadDataSourceFromFile(path, decoderType, group);
}

// Finds the decoder id from the three characters after the last dot, ignoring case: "Theme.WAV"
// gives 1 and "a.b.ogg" gives 2. A name without a dot, or with an extension of another length,
// gives -1.
int DecoderTypeOfName(const char* path) {
    if (!path)
        return -1;
    const char* dot = strrchr(path, '.');
    if (!dot)
        return -1;
    // The fourth element stays zero and ends the string for the strcmp below.
    char extension[4] = {};
    const size_t length = strlen(dot + 1);
    if (length != 3)
        return -1;
    // tolower is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast to unsigned char first.
    for (size_t i = 0; i < 3; ++i)
        extension[i] = static_cast<char>(tolower(static_cast<unsigned char>(dot[1 + i])));
    static const struct {
        const char* name;
        // The numbers are ids given out by RegisterDefaultTypes and must follow its order. "mpc"
        // is recognized, but its slot has no factory, so such a load ends in an invalid handle.
        int type;
    } kTable[] = {{"wav", 1}, {"ogg", 2}, {"mpc", 3}, {"qln", 4}};
    for (const auto& row : kTable)
        if (strcmp(extension, row.name) == 0)
            return row.type;
    return -1;
}

DataHandle LoadDataSourceFromFileAutoDetectDecoder(const char* path, int group) {
    const int type = DecoderTypeOfName(path);
    // An unknown extension is turned away before the file is touched.
    return type < 0 ? DataHandle() : LoadDataSourceFromFile(path, type, group);
}

DataHandle LoadDataSourceFromFileAutoDetectDecoderEx(const char* path, int group, unsigned flags) {
    const int type = DecoderTypeOfName(path);
    return type < 0 ? DataHandle() : LoadDataSourceFromFileEx(path, type, flags, group);
}

} // namespace QelUtils

} // namespace qel
