// The output driver over the installed output device: start-up, the device's block callback, pause,
// resume and shut-down, and the voices it makes. Used by the engine core and the sound tools.
#include "audio/qel/DriverOutput.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace qel {

namespace {

std::atomic<QelOutputDevice*> s_device{nullptr};

} // namespace

void QelSetOutputDevice(QelOutputDevice* device) { s_device.store(device); }
QelOutputDevice* QelGetOutputDevice() { return s_device.load(); }

DriverOutputSource::DriverOutputSource(const TrackParams* params, const void* driverData, int sourceId,
                                       const SMixContext* context)
    : DriverCallbackSourceInterface(params, driverData, sourceId, context) {
    Init();
}

DriverOutput::DriverOutput(QelOutputDevice* device) : m_device(device) { Init(nullptr); }

DriverOutput::~DriverOutput() { Shutdown(); }

void DriverOutput::Init(void* data) {
    QelLog(kQelInfo, "%s", "Starting output init");
    DriverCallbackInterface::Init(data);
    if (!m_device) {
        QelLog(kQelRefusal, "%s", "No sound output device: the sound stays silent");
        return;
    }
    // The block period is that of the device's bytes, not its frames (four times the playing time):
    // it only widens the margin that dropping queued PCM keeps.
    m_fragmentBytes = kQelOutputFragmentFrames * kQelOutputChannels * 2;
    if (!AllocateMixing(kQelOutputFragmentFrames, kQelOutputRate, static_cast<double>(m_fragmentBytes) / kQelOutputRate)) {
        QelLog(kQelRefusal, "%s", "No memory to mix sound: the sound stays silent");
        return;
    }
    SetDefaultParameter();
    if (!m_device->Open(kQelOutputRate, kQelOutputFragmentFrames, DeviceFill, this)) {
        const char* error = m_device->GetError();
        QelLog(kQelRefusal, "Sound output device cannot be opened (%s): the sound stays silent", error ? error : "");
        return;
    }
    {
        MutexLock lock(m_mutex);
        m_open = true;
        m_suspended = false;
        m_active = true;
    }
    // Outside the driver's lock: the device's own lock is held while it calls DeviceFill.
    m_device->Resume();
    QelLog(kQelInfo, "%s", "End of output init");
}

void DriverOutput::Shutdown() {
    bool open;
    {
        MutexLock lock(m_mutex);
        open = m_open;
        m_active = false;
    }
    if (!open)
        return;
    // The device waits for a running fill, which takes the driver's lock: so the lock is not held here.
    m_device->Close();
    MutexLock lock(m_mutex);
    m_open = false;
}

void DriverOutput::Suspend() {
    {
        MutexLock lock(m_mutex);
        if (!m_active)
            return;
    }
    m_device->Pause();
    MutexLock lock(m_mutex);
    m_suspended = true;
}

void DriverOutput::Resume() {
    {
        MutexLock lock(m_mutex);
        if (!m_active)
            return;
        m_suspended = false;
    }
    m_device->Resume();
}

bool DriverOutput::IsSuspended() {
    MutexLock lock(m_mutex);
    return m_suspended;
}

int DriverOutput::GetCallbackPeriod() {
    MutexLock lock(m_mutex);
    return m_context.callbackPeriod;
}

void DriverOutput::DeviceFill(void* user, short* out, int frames) {
    auto* driver = static_cast<DriverOutput*>(user);
    if (!out || frames <= 0)
        return;
    MutexLock lock(driver->m_mutex);
    if (driver->m_active && !driver->m_suspended)
        driver->_FillBuffer(out, frames);
    else
        memset(out, 0, static_cast<size_t>(frames) * kQelOutputChannels * sizeof(short));
}

DriverSourceInterface* DriverOutput::CreateDriverSource(const void* trackParams, const void* driverData, int) {
    MutexLock lock(m_mutex);
    if (!m_active)
        return nullptr;
    m_sources.reserve(m_sources.size() + 1);
    DriverOutputSource* source = QelNew<DriverOutputSource>(static_cast<const TrackParams*>(trackParams), driverData,
                                                            m_nextSourceId, &m_context);
    if (!source)
        return nullptr;
    m_sources.push_back(source);
    ++m_nextSourceId;
    return source;
}

void DriverOutput::DestroyDriverSource(DriverSourceInterface* source) {
    if (!source)
        return;
    MutexLock lock(m_mutex);
    auto at = std::find(m_sources.begin(), m_sources.end(), source);
    if (at != m_sources.end())
        m_sources.erase(at);
    QelDelete(source);
}

namespace {
QelDriverFactory s_driverFactory = nullptr;
} // namespace

DriverInterface* CreateDriver() { return s_driverFactory ? s_driverFactory() : QelNew<DriverOutput>(QelGetOutputDevice()); }

void QelSetDriverFactory(QelDriverFactory factory) { s_driverFactory = factory; }

void DestroyDriver(DriverInterface* driver) { QelDelete(driver); }

} // namespace qel
