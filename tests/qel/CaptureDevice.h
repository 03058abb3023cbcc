// An output device for the sound engine's tests: it records what the driver asks of it (opens, pauses,
// resumes, closes), can refuse to open, and mixes a block only when the test pulls one.
#pragma once

#include "audio/qel/DriverOutput.h"

#include <string>
#include <vector>

namespace qeltest {

class CaptureDevice : public qel::QelOutputDevice {
public:
    bool Open(int rate, int fragmentFrames, qel::QelFillFunction fill, void* user) override {
        ++opens;
        if (!canOpen)
            return false;
        m_rate = rate;
        m_fragmentFrames = fragmentFrames;
        m_fill = fill;
        m_user = user;
        paused = true;
        return true;
    }
    void Pause() override {
        ++pauses;
        paused = true;
    }
    void Resume() override {
        ++resumes;
        paused = false;
    }
    void Close() override {
        ++closes;
        m_fill = nullptr;
    }
    const char* GetError() override { return "scripted device refuses"; }

    // One block of frames as the device's thread would get it (interleaved stereo).
    std::vector<short> Pull(int frames) {
        std::vector<short> out(static_cast<size_t>(frames) * 2, 12345);
        if (m_fill)
            m_fill(m_user, out.data(), frames);
        return out;
    }
    // blocks blocks of the fragment size, one after the other.
    std::vector<short> PullBlocks(int blocks) {
        std::vector<short> all;
        for (int b = 0; b < blocks; ++b) {
            const std::vector<short> block = Pull(m_fragmentFrames);
            all.insert(all.end(), block.begin(), block.end());
        }
        return all;
    }

    bool canOpen = true;
    bool paused = true;
    int opens = 0, pauses = 0, resumes = 0, closes = 0;

private:
    int m_rate = 0;
    int m_fragmentFrames = 0;
    qel::QelFillFunction m_fill = nullptr;
    void* m_user = nullptr;
};

} // namespace qeltest
