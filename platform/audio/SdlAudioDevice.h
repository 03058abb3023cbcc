// The sound output device over SDL2's audio: SDL's own audio thread calls the engine's fill function
// at the device's pace. The game and the sound tools install one before the sound engine starts.
#pragma once

#include "audio/qel/OutputDevice.h"

#include <atomic>
#include <string>

class CSdlAudioDevice : public qel::QelOutputDevice {
public:
    CSdlAudioDevice() = default;
    ~CSdlAudioDevice() override;
    CSdlAudioDevice(const CSdlAudioDevice&) = delete;
    CSdlAudioDevice& operator=(const CSdlAudioDevice&) = delete;

    // Starts SDL's audio as a subsystem of its own (video is left alone) and opens the default device
    // with no format changes allowed, so SDL converts to what the hardware takes.
    bool Open(int rate, int fragmentFrames, qel::QelFillFunction fill, void* user) override;
    void Pause() override;
    void Resume() override;
    void Close() override;
    const char* GetError() override { return m_error.c_str(); }
    // The frames SDL has taken from the engine since the device opened: where the device's output has
    // got to, e.g. in the recording of SDL's disk driver. Read from any thread.
    unsigned long long FramesTaken() const { return m_framesTaken.load(std::memory_order_relaxed); }

private:
    static void Callback(void* device, unsigned char* stream, int bytes);

    unsigned m_device = 0;
    bool m_subsystem = false;
    qel::QelFillFunction m_fill = nullptr;
    void* m_user = nullptr;
    std::string m_error;
    std::atomic<unsigned long long> m_framesTaken{0};
};

// An SDL device installed as the sound engine's output for one scope (a tool's run of the game); the
// game must have ended its sound engine before the scope closes.
class CInstalledSdlAudio {
public:
    CInstalledSdlAudio() { qel::QelSetOutputDevice(&m_device); }
    ~CInstalledSdlAudio() { qel::QelSetOutputDevice(nullptr); }
    CInstalledSdlAudio(const CInstalledSdlAudio&) = delete;
    CInstalledSdlAudio& operator=(const CInstalledSdlAudio&) = delete;
    unsigned long long FramesTaken() const { return m_device.FramesTaken(); }

private:
    CSdlAudioDevice m_device;
};
