// The intro videos' cost per frame: decoding and conversion to the game's frame, and putting a
// picture into the frame and presenting it on the offscreen display.
#include "platform/Screen.h"
#include "platform/VideoDecoder.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {
const std::string kLogo = std::string(ELEVEN_ASSETS_DIR) + "/logo.mov";
constexpr int kRow = VideoDecoder::kWidth * 4;
} // namespace

// One frame of the built logo video: demux, decode, scale into 1024x600 RGBA bottom-up.
static void BM_DecodeFrame(benchmark::State& state) {
    VideoDecoder decoder;
    std::string error;
    std::vector<unsigned char> picture(static_cast<size_t>(kRow) * VideoDecoder::kHeight);
    unsigned char* top = picture.data() + static_cast<size_t>(VideoDecoder::kHeight - 1) * kRow;
    if (!decoder.open(kLogo, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int ms;
    for (auto _ : state) {
        if (!decoder.nextFrame(top, -kRow, &ms)) {
            state.PauseTiming();
            decoder.open(kLogo, &error);
            state.ResumeTiming();
            decoder.nextFrame(top, -kRow, &ms);
        }
        benchmark::DoNotOptimize(picture.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeFrame)->Unit(benchmark::kMillisecond);

// Upload of a decoded picture into the game's frame and the present pass (llvmpipe when headless).
static void BM_PutFrameAndPresent(benchmark::State& state) {
    if (!Screen::instance().init()) {
        state.SkipWithError("no display");
        return;
    }
    std::vector<unsigned char> picture(static_cast<size_t>(kRow) * VideoDecoder::kHeight, 128);
    for (auto _ : state) {
        Screen::instance().putFrame(picture.data());
        Screen::instance().present();
    }
    Screen::instance().destroy();
}
BENCHMARK(BM_PutFrameAndPresent)->Unit(benchmark::kMillisecond);
