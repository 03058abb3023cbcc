// An audio output device for the sound engine's benchmarks that opens and never calls back (the
// benchmark pulls blocks itself, or measures work that does not mix), and a log sink that drops lines.
#pragma once

#include "audio/qel/OutputDevice.h"

namespace BenchAudio {

class SilentOutputDevice final : public qel::QelOutputDevice {
public:
    bool Open(int, int, qel::QelFillFunction, void*) override { return true; }
    void Pause() override {}
    void Resume() override {}
    void Close() override {}
    const char* GetError() override { return ""; }
};

inline void DropLine(int, const char*) {}

} // namespace BenchAudio
