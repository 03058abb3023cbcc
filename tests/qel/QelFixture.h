// What the sound engine's tests share: a fixture that records the engine's log lines and checks that
// every engine block was freed and the file system singleton is gone, sound packs written by hand and
// an Ogg Vorbis tone.
#pragma once

#include "audio/qel/FileSystem.h"
#include "audio/qel/QelBase.h"
#include "tests/support/TempDir.h"
#include "tools/soundpak/SoundPack.h"
#include "tools/soundpak/SoundSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace qeltest {

inline std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}
inline std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}
inline void RecordLine(int, const char* line) {
    std::lock_guard<std::mutex> lock(LogMutex());
    LogLines().push_back(line);
}

// Every engine test: log lines recorded instead of printed; afterwards no engine block is left.
class QelTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            std::lock_guard<std::mutex> lock(LogMutex());
            LogLines().clear();
        }
        qel::QelSetLogSink(RecordLine);
        m_liveAtStart = qel::QelLiveBytes();
    }
    void TearDown() override {
        qel::FileSystemInterface::DestroyInstance();
        qel::QelSetLogSink(nullptr);
        EXPECT_EQ(qel::QelLiveBytes(), 0) << "engine blocks still live after the test";
    }
    // How many recorded lines contain text.
    static int Logged(const std::string& text) {
        std::lock_guard<std::mutex> lock(LogMutex());
        int n = 0;
        for (const std::string& line : LogLines())
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    static void ClearLog() {
        std::lock_guard<std::mutex> lock(LogMutex());
        LogLines().clear();
    }

    long long m_liveAtStart = 0;
};

inline std::string Le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
inline std::string Le32(unsigned v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// A member's local header by hand, then its data: signature, flags, method, sizes (in a 12-byte
// descriptor after the name instead when descriptor is set), name.
inline std::string Member(const std::string& signature, unsigned flags, unsigned method, const std::string& name,
                          const std::string& data, bool descriptor = false) {
    const unsigned size = static_cast<unsigned>(data.size());
    std::string m = signature + Le16(10) + Le16(flags) + Le16(method) + Le16(0) + Le16(0) + Le32(0);
    m += descriptor ? Le32(0) + Le32(0) : Le32(size) + Le32(size);
    m += Le16(static_cast<unsigned>(name.size())) + Le16(0) + name;
    if (descriptor)
        m += Le32(0) + Le32(size) + Le32(size);
    return m + data;
}

inline std::string WriteFile(const TempDir& dir, const std::string& name, const std::string& bytes) {
    const std::string path = dir / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Half a second of a tone with a slow swell, as one mono Ogg Vorbis file at 22050 Hz.
inline const std::string& OggTone() {
    static const std::string ogg = [] {
        std::vector<float> samples(kSynthRate / 2);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.4f * std::sin(0.06f * static_cast<float>(i)) * (0.5f + 0.5f * std::sin(0.0005f * static_cast<float>(i)));
        std::string out, error;
        EncodeVorbis(samples, kSynthRate, 5, out, error);
        return out;
    }();
    return ogg;
}

// The power of one frequency in a channel of interleaved stereo, by the Goertzel recurrence,
// normalised so that a sine of amplitude A gives A.
inline double Goertzel(const std::vector<short>& pcm, int channel, double hz, int rate) {
    const size_t n = pcm.size() / 2;
    const double w = 2 * M_PI * hz / rate, coefficient = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < n; ++i) {
        const double s = pcm[2 * i + static_cast<size_t>(channel)] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return 2 * std::sqrt(std::fmax(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2)) / static_cast<double>(n);
}

} // namespace qeltest
