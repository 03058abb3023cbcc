// What SDL's disk audio driver recorded for a test: the file's 48000 Hz 16-bit stereo frames, their
// level, how noise-like their spectrum is, and the faults a listener hears (clipping, wrapping, dropouts).
#pragma once

#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace DiskRecording {

constexpr int kRate = 48000;

// The interleaved samples of the file; empty when it cannot be read.
inline std::vector<short> Read(const std::string& path) {
    std::vector<short> samples;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return samples;
    short block[4096];
    for (size_t n; (n = std::fread(block, sizeof(short), 4096, file)) > 0;)
        samples.insert(samples.end(), block, block + n);
    std::fclose(file);
    return samples;
}

// Root mean square of the frames [first, last) of both channels, full scale 1.
inline double Rms(const std::vector<short>& samples, size_t firstFrame, size_t lastFrame) {
    double sum = 0;
    for (size_t i = 2 * firstFrame; i < 2 * lastFrame && i < samples.size(); ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    const size_t count = 2 * (lastFrame - firstFrame);
    return count == 0 ? 0 : std::sqrt(sum / static_cast<double>(count)) / 32768.0;
}

// Spectral flatness (geometric over arithmetic mean of the power) of the channels' sum between loHz
// and hiHz, averaged over Hann windows of 2048 frames in [firstFrame, lastFrame): near 1 for white
// noise, near 0 for tones. The sound pack is made at 22050 Hz, so the band stays well below 11 kHz.
inline double SpectralFlatness(const std::vector<short>& samples, size_t firstFrame, size_t lastFrame, int loHz,
                               int hiHz) {
    constexpr int kWindow = 2048;
    std::vector<double> cosines(kWindow), sines(kWindow), hann(kWindow), x(kWindow);
    for (int i = 0; i < kWindow; ++i) {
        cosines[static_cast<size_t>(i)] = std::cos(2 * M_PI * i / kWindow);
        sines[static_cast<size_t>(i)] = std::sin(2 * M_PI * i / kWindow);
        hann[static_cast<size_t>(i)] = 0.5 - 0.5 * cosines[static_cast<size_t>(i)];
    }
    const int firstBin = loHz * kWindow / kRate, lastBin = hiHz * kWindow / kRate;
    double total = 0;
    int windows = 0;
    for (size_t at = firstFrame; at + kWindow <= lastFrame && 2 * (at + kWindow) <= samples.size(); at += kWindow) {
        for (size_t i = 0; i < kWindow; ++i)
            x[i] = hann[i] * (samples[2 * (at + i)] + samples[2 * (at + i) + 1]) / 65536.0;
        double logSum = 0, sum = 0;
        for (int k = firstBin; k < lastBin; ++k) {
            double re = 0, im = 0;
            for (int n = 0; n < kWindow; ++n) {
                const size_t phase = static_cast<size_t>((k * n) % kWindow);
                re += x[static_cast<size_t>(n)] * cosines[phase];
                im -= x[static_cast<size_t>(n)] * sines[phase];
            }
            const double power = re * re + im * im + 1e-18;
            logSum += std::log(power);
            sum += power;
        }
        const int bins = lastBin - firstBin;
        total += std::exp(logSum / bins) / (sum / bins);
        ++windows;
    }
    return windows == 0 ? 0 : total / windows;
}

// The longest run of consecutive samples of one channel at full scale (32767 or -32768): a clipped
// stretch of the mix. Its first frame goes to at.
inline size_t LongestClippedRun(const std::vector<short>& samples, size_t* at = nullptr) {
    size_t longest = 0;
    for (size_t channel = 0; channel < 2; ++channel) {
        size_t run = 0;
        for (size_t i = channel; i < samples.size(); i += 2) {
            run = samples[i] == 32767 || samples[i] == -32768 ? run + 1 : 0;
            if (run > longest) {
                longest = run;
                if (at)
                    *at = i / 2 + 1 - run;
            }
        }
    }
    return longest;
}

// The longest run of frames at exact digital zero in both channels between the first and the last frame
// that carry sound (the silence before is the loading's, the one after the program's end): a dropout of
// the mix. Its first frame goes to at.
inline size_t LongestDropout(const std::vector<short>& samples, size_t* at = nullptr) {
    const size_t frames = samples.size() / 2;
    size_t f = 0;
    while (f < frames && samples[2 * f] == 0 && samples[2 * f + 1] == 0)
        ++f;
    size_t longest = 0, run = 0;
    for (; f < frames; ++f) {
        if (samples[2 * f] == 0 && samples[2 * f + 1] == 0) {
            ++run;
            continue;
        }
        if (run > longest) {
            longest = run;
            if (at)
                *at = f - run;
        }
        run = 0;
    }
    return longest;
}

// Steps between neighbouring samples of one channel of more than three quarters of the whole range:
// a sum that wrapped round from one end of the range to the other. The first one's frame goes to at.
inline size_t Wraps(const std::vector<short>& samples, size_t* at = nullptr) {
    size_t wraps = 0;
    for (size_t i = 2; i < samples.size(); ++i)
        if (std::abs(static_cast<int>(samples[i]) - samples[i - 2]) > 49152) {
            if (wraps++ == 0 && at)
                *at = i / 2;
        }
    return wraps;
}

} // namespace DiskRecording
