// The sound output device the engine's driver mixes into: opened for the engine's one format, it calls
// a fill function from its own thread at its own pace. The platform layer provides the real one, the
// tests a capture device; whoever starts the engine installs one.
#pragma once

namespace qel {

// Called from the device's thread for every block: write frames interleaved stereo 16-bit frames.
using QelFillFunction = void (*)(void* user, short* out, int frames);

class QelOutputDevice {
public:
    virtual ~QelOutputDevice() = default;
    // Opens the device for rate Hz, 16-bit, stereo, blocks of fragmentFrames, paused. False when there
    // is no device; GetError then says why.
    virtual bool Open(int rate, int fragmentFrames, QelFillFunction fill, void* user) = 0;
    // Stop and restart the calls of the fill function (a paused device plays silence).
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Closes the device; returns after any fill call in progress has ended, and no call follows.
    virtual void Close() = 0;
    virtual const char* GetError() = 0;
};

// The device CreateDriver opens (not owned); null: none, the driver stays inactive.
void QelSetOutputDevice(QelOutputDevice* device);
QelOutputDevice* QelGetOutputDevice();

} // namespace qel
