// Costs of the sound engine's output side: one 1024-frame block of 32 voices (half mono 22050 Hz
// placed in 3-D and resampled, half stereo 48000 Hz) below and above the limiter's ceiling, the 3-D
// values of one voice, and dropping the queued PCM of a full ring.
#include "audio/qel/DriverOutput.h"
#include "benchmarks/support/SilentOutputDevice.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using BenchAudio::DropLine;
using BenchAudio::SilentOutputDevice;

qel::TrackParams Track(int channels, int rate) {
    qel::TrackParams t;
    t.numChannels = channels;
    t.samplingRate = rate;
    t.bitsPerSample = 16;
    return t;
}

// One block of 32 voices at the gain of the benchmark's argument (percent): at 40 the sum stays below
// the limiter's ceiling, at 100 it passes it in most frames and the limiter works all the time.
// core_share: the block's mixing time over its playing time (1024 frames at 48000 Hz).
void BM_MixBlockOf32Voices(benchmark::State& state) {
    qel::QelSetLogSink(DropLine);
    SilentOutputDevice device;
    qel::DriverOutput driver(&device);
    std::vector<short> mono(8192), stereo(2 * 8192);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = static_cast<short>(8000 * std::sin(0.05 * static_cast<double>(i)));
    for (size_t i = 0; i < stereo.size(); ++i)
        stereo[i] = static_cast<short>(6000 * std::sin(0.03 * static_cast<double>(i)));
    const qel::TrackParams monoTrack = Track(1, 22050), stereoTrack = Track(2, 48000);
    std::vector<qel::DriverSourceInterface*> voices;
    for (int v = 0; v < 32; ++v) {
        const bool isMono = v % 2 == 0;
        qel::DriverSourceInterface* voice = driver.CreateDriverSource(isMono ? &monoTrack : &stereoTrack, nullptr, 0);
        if (isMono) {
            const float place[3] = {static_cast<float>(v) - 16, 1, -5}, velocity[3] = {1, 0, 0};
            voice->Set3DParameter(qel::kQel3DPosition, place);
            voice->Set3DParameter(qel::kQel3DVelocity, velocity);
        }
        voice->SetGain(static_cast<float>(state.range(0)) / 100.0f);
        voice->Play();
        voices.push_back(voice);
    }
    std::vector<short> out(2 * qel::kQelOutputFragmentFrames);
    for (auto _ : state) {
        // Kept fed as the emitters would keep them.
        for (size_t v = 0; v < voices.size(); ++v)
            while (voices[v]->NeedData())
                voices[v]->UploadData(v % 2 == 0 ? mono.data() : stereo.data(), static_cast<int>(mono.size() * 2));
        driver.FillBuffer(out.data(), qel::kQelOutputFragmentFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["ns_per_voice_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 32 * qel::kQelOutputFragmentFrames,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of sound mixed per second of work, inverted: the share of one core the mix takes.
    state.counters["core_share"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * qel::kQelOutputFragmentFrames / qel::kQelOutputRate,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (qel::DriverSourceInterface* voice : voices)
        driver.DestroyDriverSource(voice);
}
BENCHMARK(BM_MixBlockOf32Voices)->Arg(40)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_3DValuesOfOneVoice(benchmark::State& state) {
    qel::S3DScene scene;
    scene.Set(qel::ListenerParameters(), qel::Qel3DGeneralParameters());
    qel::S3DSource source;
    source.innerConeAngle = 90;
    source.outerConeAngle = 180;
    source.outerConeGain = 0.3f;
    source.direction[0] = 1;
    float x = 0;
    for (auto _ : state) {
        source.position[0] = x;
        source.position[2] = -4;
        source.velocity[0] = 2;
        x += 0.01f;
        int left, right;
        qel::Qel3DStereoPanning(source, scene, &left, &right);
        const int sum = qel::Qel3DDistanceGain(source, scene) + qel::Qel3DDirectionalGain(source, scene) +
                        qel::Qel3DDopplerPitch(source, scene) + left + right;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_3DValuesOfOneVoice);

void BM_FreeDisposableDataOverAFullRing(benchmark::State& state) {
    qel::QelSetLogSink(DropLine);
    SilentOutputDevice device;
    qel::DriverOutput driver(&device);
    const qel::TrackParams track = Track(1, 22050);
    const int slots = 32;
    qel::DriverSourceInterface* voice = driver.CreateDriverSource(&track, &slots, 0);
    std::vector<short> pcm(4096);
    for (auto _ : state) {
        state.PauseTiming();
        while (voice->NeedData())
            voice->UploadData(pcm.data(), static_cast<int>(pcm.size() * 2));
        state.ResumeTiming();
        int freedBuffers = 0, freedBytes = 0;
        voice->FreeDisposableData(1 << 30, freedBuffers, freedBytes);
        benchmark::DoNotOptimize(freedBytes);
    }
    driver.DestroyDriverSource(voice);
}
BENCHMARK(BM_FreeDisposableDataOverAFullRing)->Unit(benchmark::kMicrosecond);

} // namespace
