// A stress run of the mixer's locks for ThreadSanitizer: a device thread mixes blocks without pause
// while the main thread creates, feeds, steers and destroys voices, changes the listener and suspends
// and resumes the driver. Exit 0 when every block was mixed; a data race or a lock-order inversion
// makes ThreadSanitizer report and fail the run.
#include "audio/qel/DriverOutput.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

void DropLine(int, const char*) {}

// A device whose thread asks for a block as fast as the driver gives one.
class SpinningDevice : public qel::QelOutputDevice {
public:
    bool Open(int, int fragmentFrames, qel::QelFillFunction fill, void* user) override {
        m_fill = fill;
        m_user = user;
        m_frames = fragmentFrames;
        m_thread = std::thread([this] {
            std::vector<short> block(static_cast<size_t>(m_frames) * 2);
            while (!m_stop.load()) {
                if (!m_paused.load()) {
                    m_fill(m_user, block.data(), m_frames);
                    ++blocks;
                }
                std::this_thread::yield();
            }
        });
        return true;
    }
    void Pause() override { m_paused = true; }
    void Resume() override { m_paused = false; }
    void Close() override {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    const char* GetError() override { return ""; }

    std::atomic<long> blocks{0};

private:
    qel::QelFillFunction m_fill = nullptr;
    void* m_user = nullptr;
    int m_frames = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_paused{true};
};

} // namespace

int main() {
    qel::QelSetLogSink(DropLine);
    SpinningDevice device;
    qel::DriverOutput driver(&device);
    if (!driver.IsActive()) {
        fprintf(stderr, "mixer stress: the driver did not start\n");
        return 1;
    }
    std::vector<short> pcm(4096, 3000);
    qel::TrackParams tracks[2];
    tracks[0] = {1, 22050, 16, 4096};
    tracks[1] = {2, 48000, 16, 2048};
    std::vector<qel::DriverSourceInterface*> voices;
    for (int round = 0; round < 400; ++round) {
        qel::DriverSourceInterface* voice = driver.CreateDriverSource(&tracks[round % 2], nullptr, 0);
        voice->UploadData(pcm.data(), 4096 * 2);
        voice->Play();
        voices.push_back(voice);
        for (qel::DriverSourceInterface* v : voices) {
            if (v->NeedData())
                v->UploadData(pcm.data(), 1024 * 2);
            v->SetGain(0.5f + 0.001f * static_cast<float>(round % 100));
            v->SetPitch(0.8f + 0.002f * static_cast<float>(round % 100));
            const float place[3] = {static_cast<float>(round % 7), 0, -1};
            v->Set3DParameter(qel::kQel3DPosition, place);
            v->Update(0.011f);
            int freedBuffers = 0, freedBytes = 0;
            if (round % 5 == 0)
                v->FreeDisposableData(512, freedBuffers, freedBytes);
            (void)v->GetState();
            (void)v->GetByteOffset();
        }
        const float listener[3] = {static_cast<float>(round % 3), 0, 0};
        driver.Set3DParameter(3, listener);
        if (round % 50 == 10)
            driver.Suspend();
        if (round % 50 == 20)
            driver.Resume();
        if (voices.size() > 6) {
            driver.DestroyDriverSource(voices.front());
            voices.erase(voices.begin());
        }
        std::this_thread::yield();
    }
    // On a busy machine the mixing thread may have had few turns during the rounds: the last voices
    // play on until it has mixed ten blocks, for ten seconds at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (device.blocks.load() < 10 && std::chrono::steady_clock::now() < deadline) {
        for (qel::DriverSourceInterface* v : voices)
            if (v->NeedData())
                v->UploadData(pcm.data(), 1024 * 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (qel::DriverSourceInterface* v : voices)
        driver.DestroyDriverSource(v);
    driver.Shutdown();
    if (device.blocks.load() < 10) {
        fprintf(stderr, "mixer stress: only %ld blocks were mixed\n", device.blocks.load());
        return 1;
    }
    return 0;
}
