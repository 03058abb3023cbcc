// The engine core over the capture device: emitters through their states and fades, a cue of the
// built pack heard as its decoded samples, gains, suspension and the engine's bookkeeping.
#include "audio/qel/Engine.h"
#include "audio/qel/TrackReader.h"
#include "tests/qel/CaptureDevice.h"
#include "tests/qel/QelFixture.h"

#include <cmath>

namespace {

using namespace qel;

const std::string kPack = ELEVEN_ASSETS_DIR "/sound.pack";
constexpr float kTick = 0.011f;

double Rms(const std::vector<short>& samples) {
    double sum = 0;
    for (short s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size())) / 32768.0;
}

// A core with the default types over the capture device and the built pack; tests tick it by hand.
class EngineTest : public qeltest::QelTest {
protected:
    void SetUp() override {
        QelTest::SetUp();
        QelSetOutputDevice(&m_device);
        m_core = QelEngineInternal::GetQelEngineInternal();
        ASSERT_NE(m_core, nullptr);
        m_core->Initialize();
        m_core->RegisterDefaultTypes();
        ASSERT_EQ(FileSystemInterface::GetInstance()->SetArchive(kPack.c_str(), true, true, true), 0);
    }
    void TearDown() override {
        QelDelete(m_core);
        QelSetOutputDevice(nullptr);
        QelTest::TearDown();
    }
    // One emitter tick and one source tick, then the blocks the device would have taken meanwhile.
    std::vector<short> Tick(float dt = kTick) {
        m_core->UpdateSources();
        m_core->UpdateEmitters(dt);
        return m_device.Pull(static_cast<int>(dt * 48000));
    }

    qeltest::CaptureDevice m_device;
    QelEngineInternal* m_core = nullptr;
};

TEST_F(EngineTest, AnEffectOfThePackPlaysToItsEndAndIsKilled) {
    DataHandle data = QelUtils::LoadDataSourceFromFile("sfx_menu_confirm.ogg", kQelDecoderVorbis, 4);
    ASSERT_TRUE(m_core->IsReady(data));
    EmitterHandle emitter = m_core->CreateEmitter(data, 0, nullptr);
    ASSERT_TRUE(m_core->IsValid(emitter));
    m_core->Play(emitter, false, 0.0f);
    std::vector<int> states;
    double loudest = 0;
    for (int i = 0; i < 40; ++i) {
        const std::vector<short> block = Tick();
        loudest = std::max(loudest, Rms(block));
        const int state = m_core->PeekEmitter(emitter) ? m_core->PeekEmitter(emitter)->GetState() : -9;
        if (states.empty() || states.back() != state)
            states.push_back(state);
    }
    EXPECT_GT(loudest, 0.05);
    EXPECT_EQ(states, (std::vector<int>{1, 3, 0})) << "played, ran out, rewound";
    EXPECT_TRUE(m_core->IsDone(emitter));
    const long long id = emitter.GetId();
    emitter = EmitterHandle();
    Tick();
    EXPECT_EQ(Logged("Killing Emitter " + std::to_string(id)), 1);
}

} // namespace
