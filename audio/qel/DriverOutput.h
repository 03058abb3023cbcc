// The output driver: the mixer over an output device. It opens the device for 48000 Hz 16-bit stereo
// in 1024-frame blocks and mixes one block each time the device's thread asks; it pauses and resumes
// the device for the engine. CreateDriver is the engine's way to get one.
#pragma once

#include "audio/qel/Mixer.h"
#include "audio/qel/OutputDevice.h"

namespace qel {

class DriverOutputSource : public DriverCallbackSourceInterface {
public:
    // Builds the voice and its ring at once.
    DriverOutputSource(const TrackParams* params, const void* driverData, int sourceId, const SMixContext* context);
    void PrintDebug() override {}
};

class DriverOutput : public DriverCallbackInterface {
public:
    // Runs Init over the device (not owned; null: inactive).
    explicit DriverOutput(QelOutputDevice* device);
    ~DriverOutput() override;

    // Opens the device and starts it; a device that cannot be opened logs one line and leaves the
    // driver inactive, so that every voice creation gives null and the game runs on silent.
    void Init(void* data) override;
    // Closes the device (waiting for a block in progress) and makes the driver inactive.
    void Shutdown() override;
    // Pause and restart the device; the driver passes on every call (the engine counts them).
    void Suspend() override;
    void Resume() override;
    void PrintDebug() override {}
    DriverSourceInterface* CreateDriverSource(const void* trackParams, const void* driverData, int priority) override;
    void DestroyDriverSource(DriverSourceInterface* source) override;

    bool IsSuspended();
    // The block period the voices see, in 14-bit seconds.
    int GetCallbackPeriod();

private:
    static void DeviceFill(void* driver, short* out, int frames);

    QelOutputDevice* m_device;
    bool m_open = false;
    bool m_suspended = false;
    int m_fragmentBytes = 0;
};

// A driver over the installed output device (QelSetOutputDevice), or the installed factory's; null when
// it cannot be allocated.
DriverInterface* CreateDriver();
// Makes CreateDriver build its drivers with the factory (null: the output driver again), so that a test
// can watch what the engine hands its driver. The factory allocates with QelNew; DestroyDriver frees.
using QelDriverFactory = DriverInterface* (*)();
void QelSetDriverFactory(QelDriverFactory factory);
void DestroyDriver(DriverInterface* driver);

} // namespace qel
