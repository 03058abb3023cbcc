// The engine core over the capture device: emitters through their states and fades, a cue of the
// built pack heard as its decoded samples, gains, suspension and the engine's bookkeeping.
#include "audio/qel/Engine.h"
#include "audio/qel/TrackReader.h"
#include "tests/qel/CaptureDevice.h"
#include "tests/qel/QelFixture.h"

#include <climits>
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

namespace {

TEST_F(EngineTest, GainsFadeAndClampAndSuspensionNests) {
    // A group fade of 2 s seen after 1.0005 s of ticks: half-way from 1 to 0.5.
    m_core->SetGroupGain(1u << 2, 0.5f, 2.0f);
    for (int i = 0; i < 10; ++i)
        m_core->UpdateEmitters(0.10005f);
    EXPECT_NEAR(m_core->GetEffectiveGroupGain(2), 0.75f, 0.001f);
    EXPECT_FLOAT_EQ(m_core->GetGroupGain(2), 0.5f);
    // A master gain set at once: 0.001 s of step reaches it, half of that goes half-way.
    const struct {
        float step;
        float master;
    } steps[] = {{0.001f, 0.5f}, {0.0005f, 0.75f}};
    for (const auto& s : steps) {
        m_core->SetMasterGain(1.0f, 0.0f);
        m_core->UpdateEmitters(0.1f);
        m_core->SetMasterGain(0.5f, 0.0f);
        m_core->UpdateEmitters(s.step);
        EXPECT_NEAR(m_core->GetEffectiveGroupGain(0), s.master, 0.001f) << s.step;
    }
    // Out-of-range and non-finite gains are clamped with their line; an empty mask changes nothing.
    ClearLog();
    m_core->SetMasterGain(1.5f, 0.0f);
    EXPECT_FLOAT_EQ(m_core->GetMasterGain(), 1.0f);
    m_core->SetMasterGain(std::nanf(""), 0.0f);
    EXPECT_FLOAT_EQ(m_core->GetMasterGain(), 0.0f);
    m_core->SetGroupGain(0, 0.5f, 0.0f);
    EXPECT_EQ(Logged("higher than 1, set to 1"), 1);
    EXPECT_EQ(Logged("lower than 0, set to 0"), 1);
    EXPECT_EQ(Logged("No group set to set gain to"), 1);
    EXPECT_FLOAT_EQ(m_core->GetGroupGain(32), 0.0f);
    // A 0.5 s step advances fades by 0.1 s only.
    m_core->SetMasterGain(1.0f, 0.0f);
    m_core->UpdateEmitters(0.1f);
    m_core->SetGroupGain(1u << 3, 0.0f, 1.0f);
    m_core->UpdateEmitters(0.5f);
    EXPECT_NEAR(m_core->GetEffectiveGroupGain(3), 0.9f, 0.002f);

    // Two suspensions and one resume keep the device paused; the second resume restarts it.
    const int pausesBefore = m_device.pauses, resumesBefore = m_device.resumes;
    m_core->Suspend();
    m_core->Suspend();
    m_core->Resume();
    EXPECT_TRUE(m_core->IsSuspended());
    EXPECT_EQ(m_device.pauses - pausesBefore, 1);
    const float before = m_core->GetEffectiveGroupGain(3);
    m_core->UpdateEmitters(0.1f);
    EXPECT_FLOAT_EQ(m_core->GetEffectiveGroupGain(3), before) << "fades stand still while suspended";
    m_core->Resume();
    EXPECT_FALSE(m_core->IsSuspended());
    EXPECT_EQ(m_device.resumes - resumesBefore, 1);
    ClearLog();
    m_core->Resume();
    EXPECT_EQ(Logged("Trying to resume a non-suspended engine"), 1);
}

TEST_F(EngineTest, GroupsTypesAndRegistriesAnswerAsTheirRulesSay) {
    DataHandle data = QelUtils::LoadDataSourceFromFile("sfx_menu_confirm.ogg", kQelDecoderVorbis, 40);
    ASSERT_TRUE(m_core->IsValid(data));
    EmitterHandle a = m_core->CreateEmitter(data, 0, nullptr);
    EXPECT_EQ(m_core->GetGroup(a), 0) << "a data source of group 40 is put in group 0";
    ClearLog();
    m_core->SetGroup(a, 40);
    EXPECT_EQ(Logged("Emitter group Id cannot be 40"), 1);
    EXPECT_EQ(m_core->GetGroup(a), 0);
    EmitterHandle b = m_core->CreateEmitter(data, 0, nullptr);
    EmitterHandle c = m_core->CreateEmitter(data, 0, nullptr);
    EmitterHandle two[2];
    EXPECT_EQ(m_core->GetAllEmitters(two, 2), 2);
    EXPECT_EQ(two[0].GetId(), a.GetId());
    EXPECT_EQ(two[1].GetId(), b.GetId());

    // Releasing the data source with two playing emitters kills both, then the source goes.
    m_core->Play(a, true, 0.0f);
    m_core->Play(b, true, 0.0f);
    Tick();
    m_core->ReleaseDatasource(data);
    ClearLog();
    Tick();
    EXPECT_EQ(Logged("Killing Emitter"), 3);
    EXPECT_FALSE(m_core->IsValid(data));
    EXPECT_FALSE(m_core->IsValid(a));
    EXPECT_EQ(m_core->GetPriority(c), kQelNoPriority) << "a stale handle";

    // Types: 5 registered decoders, so the 31st is the last; the empty slots refuse their loads.
    for (int i = 5; i < 31; ++i)
        EXPECT_EQ(m_core->RegisterDecoderType(nullptr), i);
    ClearLog();
    EXPECT_EQ(m_core->RegisterDecoderType(nullptr), -1);
    EXPECT_EQ(Logged("Maximum decoder type reached"), 1);
    const struct {
        const char* name;
        bool valid;
    } names[] = {{"music.OGG", false}, {"sfx_menu_confirm.OGG", true}, {"sfx_menu_confirm.ogg.bak", false},
                 {"a.b/c", false},     {"sfx_menu_confirm.mpc", false}, {"sfx_menu_confirm.wav", false}};
    for (const auto& n : names) {
        DataHandle h = QelUtils::LoadDataSourceFromFileAutoDetectDecoder(n.name, 0);
        EXPECT_EQ(m_core->IsValid(h), n.valid) << n.name;
    }
    EXPECT_EQ(QelUtils::DecoderTypeOfName("music.OGG"), kQelDecoderVorbis);
    EXPECT_EQ(QelUtils::DecoderTypeOfName("a.b/c"), -1);
    EXPECT_EQ(QelUtils::DecoderTypeOfName("x.mpc"), kQelDecoderNone);
}

TEST_F(EngineTest, APausedFadeStopsTheVoiceOnlyAfterItEnds) {
    DataHandle data = QelUtils::LoadDataSourceFromFile("sfx_crowd_busy_loop.ogg", kQelDecoderVorbis, 0);
    ASSERT_TRUE(m_core->IsReady(data));
    EmitterHandle e = m_core->CreateEmitter(data, 0, nullptr);
    m_core->Play(e, true, 0.5f);
    Tick();
    EXPECT_EQ(m_core->GetStatus(e), 17) << "fading in";
    for (int i = 0; i < 60; ++i)
        Tick();
    EXPECT_EQ(m_core->GetStatus(e), 1);
    m_core->Pause(e, 1.0f);
    Tick();
    EXPECT_EQ(m_core->GetStatus(e), 33) << "fading out";
    for (int i = 0; i < 10; ++i)
        Tick();
    m_core->Pause(e, 0.2f); // a shorter fade restarts it from where it is
    int ticks = 0;
    while (m_core->GetStatus(e) != 2 && ticks < 100) {
        Tick();
        ++ticks;
    }
    EXPECT_GE(ticks, 17);
    EXPECT_LE(ticks, 21) << "paused about 0.2 s later";
    EXPECT_LT(Rms(Tick()), 1e-6) << "silent while paused";
    // The looping cursor stays inside the track.
    m_core->Resume(e, 0.0f);
    const float duration = m_core->GetDuration(data);
    for (int i = 0; i < 50; ++i) {
        Tick(0.1f);
        EXPECT_LT(m_core->GetPlayCursor(e), duration);
    }
    m_core->SetPlayCursor(e, -3.0f);
    EXPECT_FLOAT_EQ(m_core->GetPlayCursor(e), 0.0f);
}

TEST(PriorityBanks, AdmitEvictAndRefuseByBehaviour) {
    // Emitters without voices are enough: the banks read only priorities and playing states.
    auto make = [](int priority) { return QelNew<EmitterObj>(1, priority, 0, nullptr, nullptr); };
    const struct {
        const char* name;
        int behavior;
        int first, second, newcomer;
        bool admitted;
        int evicted; // 0 none, 1 the first, 2 the second
    } cases[] = {
        {"oldest goes", kQelEvictOldest, 0, 0, 0, true, 1},
        {"strictly lower: equal refused", kQelEvictLower, 5, 3, 3, false, 0},
        {"strictly lower: 4 evicts the 3", kQelEvictLower, 5, 3, 4, true, 2},
        {"lower or equal: the older 3", kQelEvictLowerOrEqual, 3, 3, 3, true, 1},
        {"refuse when full", kQelRefuseWhenFull, 0, 0, 9, false, 0},
    };
    for (const auto& c : cases) {
        PriorityBankManager banks(1);
        ASSERT_TRUE(banks.SetPriorityBank(0, 0, 2, c.behavior));
        EmitterObj* e[3] = {make(c.first), make(c.second), make(c.newcomer)};
        for (int i = 0; i < 2; ++i) {
            e[i]->Play(0.0f);
            ASSERT_TRUE(banks.AddEmitter(0, e[i]));
            e[i]->SetInPriorityBank(true);
        }
        EXPECT_EQ(banks.AddEmitter(0, e[2]), c.admitted) << c.name;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(e[i]->GetRequestedState() == kQelVoiceStopped, c.evicted == i + 1) << c.name << " emitter " << i;
        for (EmitterObj* one : e)
            QelDelete(one);
    }
    // The default bank admits everything above the smallest priority.
    PriorityBankManager banks(1);
    EmitterObj* low = make(INT_MIN);
    EmitterObj* any = make(-5);
    EXPECT_FALSE(banks.AddEmitter(0, low));
    EXPECT_TRUE(banks.AddEmitter(0, any));
    any->SetInPriorityBank(true);
    EXPECT_FALSE(banks.AddEmitter(0, any)) << "already in a bank";
    // A raised priority after admission: the test says yes, the scan finds nothing.
    PriorityBankManager raised(1);
    raised.SetPriorityBank(0, 0, 1, kQelEvictLower);
    EmitterObj* held = make(1);
    held->Play(0.0f);
    EXPECT_TRUE(raised.AddEmitter(0, held));
    held->SetPriority(10);
    EmitterObj* newcomer = make(5);
    EXPECT_TRUE(raised.CanAddEmitter(0, 5));
    EXPECT_FALSE(raised.AddEmitter(0, newcomer));
    // Removal after the end, and bank ids that do not exist.
    held->SetState(kQelVoiceStopped);
    raised.Update();
    EXPECT_FALSE(held->IsInPriorityBank());
    EXPECT_FALSE(raised.RemoveEmitter(0, held));
    EXPECT_FALSE(raised.SetPriorityBank(-1, 0, 1, 0));
    EXPECT_FALSE(raised.SetPriorityBank(1, 0, 1, 0));
    EXPECT_FALSE(raised.AddEmitter(7, newcomer));
    for (EmitterObj* one : {low, any, held, newcomer})
        QelDelete(one);
}

} // namespace
