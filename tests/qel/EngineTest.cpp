// The engine core over the capture device: emitters through their states and fades, a cue of the
// built pack and a WAV tone heard as their decoded samples, gains, suspension and the engine's bookkeeping.
#include "tests/support/BuildPaths.h"
#include "audio/qel/Callbacks.h"
#include "audio/qel/DriverOutput.h"
#include "audio/qel/Engine.h"
#include "audio/qel/TrackReader.h"
#include "tests/qel/CaptureDevice.h"
#include "tests/qel/QelFixture.h"
#include "tools/qeltool/NativeWriter.h"
#include "tools/qeltool/WavWriter.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <string>
#include <iterator>
#include <vector>

namespace {

using namespace qel;

const std::string kEnginePack = JoinPath(ELEVEN_ASSETS_DIR, "/sound.pack");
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
        ASSERT_EQ(FileSystemInterface::GetInstance()->SetArchive(kEnginePack.c_str(), true, true, true), 0);
    }
    void TearDown() override {
        // A test that put the facade over this core leaves the core to it.
        if (QelEngine::Peek())
            QelEngine::DestroyQelEngine();
        else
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

    // Stops the emitter, releases its data source, lets the engine drop both and pops the pushed folder.
    void StopAndLeaveFolder(EmitterHandle& emitter, DataHandle& data) {
        m_core->Stop(emitter, 0.0f);
        emitter = EmitterHandle();
        m_core->ReleaseDatasource(data);
        m_core->UpdateSources();
        m_core->UpdateEmitters(0.011f);
        FileSystemInterface::GetInstance()->PopDirectory();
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

TEST_F(EngineTest, AWavToneIsHeardThroughAnEmitter) {
    TempDir dir("qelwavtone");
    for (const int tag : {1, 17}) {
        SWavFixture f;
        f.formatTag = tag;
        f.frames = 22050;
        f.hz = 441;
        qeltest::WriteFile(dir, "tone.wav", MakeWavFixture(f));
        // The emitter opens the file again when it starts: the folder stays pushed while it plays.
        FileSystemInterface::GetInstance()->PushDirectory((dir.path().string() + "/").c_str());
        DataHandle data = QelUtils::LoadDataSourceFromFileAutoDetectDecoder("tone.wav", 0);
        ASSERT_TRUE(m_core->IsValid(data)) << tag;
        ASSERT_TRUE(m_core->IsReady(data)) << tag;
        EmitterHandle emitter = m_core->CreateEmitter(data, 0, nullptr);
        m_core->Play(emitter, false, 0.0f);
        std::vector<short> out;
        for (int i = 0; i < 60; ++i) {
            m_core->UpdateSources();
            m_core->UpdateEmitters(0.011f);
            const std::vector<short> block = m_device.Pull(528);
            out.insert(out.end(), block.begin(), block.end());
        }
        // 0.2 s to 0.6 s of the output: the tone at 441 Hz, its half full scale put in each channel at
        // 1/sqrt(2) by the constant-power pan of a source at the listener; nothing at 1000 Hz.
        const std::vector<short> middle(out.begin() + 2 * 9600, out.begin() + 2 * 28800);
        const double level = qeltest::Goertzel(middle, 0, 441, 48000);
        EXPECT_NEAR(level, qeltest::Goertzel(middle, 1, 441, 48000), 1.0) << tag << ": centred";
        EXPECT_NEAR(level, 16384 * M_SQRT1_2, 16384 * 0.05) << tag;
        EXPECT_LT(qeltest::Goertzel(middle, 0, 1000, 48000), 100) << tag;
        StopAndLeaveFolder(emitter, data);
    }
}

TEST_F(EngineTest, NativeMusicChangesStateThroughTheCore) {
    // calm (440 Hz) and busy (550 Hz), switched at once: the request drops the PCM queued at the voice
    // past the mixer's kept margin, so the new state is heard within one emitter tick and that margin.
    TempDir dir("qelnative");
    std::string bytes, error;
    ASSERT_TRUE(BuildNativeFile("format pcm rate=48000\n"
                                "segment calm tone=440 seconds=4\nsegment busy tone=550 seconds=4\n"
                                "rule now type=0 sync=0\n"
                                "playlist pc\ngroup pc g passes=-1\nelement pc g calm\n"
                                "playlist pb\ngroup pb g passes=-1\nelement pb g busy\n"
                                "state calm pc\nstate busy pb\ntransition calm calm\ntransition calm busy rule=now\n",
                                "", bytes, error))
        << error;
    qeltest::WriteFile(dir, "music.qln", bytes);
    FileSystemInterface::GetInstance()->PushDirectory((dir.path().string() + "/").c_str());
    DataHandle data = QelUtils::LoadDataSourceFromFileAutoDetectDecoder("music.qln", 0);
    ASSERT_TRUE(m_core->IsReady(data));
    EmitterHandle emitter = m_core->CreateEmitter(data, 0, nullptr);
    m_core->Play(emitter, false, 0.0f);
    std::vector<short> out;
    int requestFrame = -1;
    for (int i = 0; i < 60; ++i) {
        if (i == 30) {
            requestFrame = static_cast<int>(out.size() / 2);
            m_core->SetInteractiveMusicState(emitter, "busy");
        }
        const std::vector<short> block = Tick();
        out.insert(out.end(), block.begin(), block.end());
    }
    // 10 ms windows: the first where 550 Hz is stronger than 440 Hz.
    const int window = 480;
    int heard = -1;
    for (int at = 4800; at + window <= static_cast<int>(out.size() / 2) && heard < 0; at += window / 4) {
        const std::vector<short> w(out.begin() + 2 * at, out.begin() + 2 * (at + window));
        if (qeltest::Goertzel(w, 0, 550, 48000) > 4 * qeltest::Goertzel(w, 0, 440, 48000))
            heard = at;
    }
    ASSERT_GE(heard, requestFrame) << "not before the request";
    // The mixer keeps three device periods (a fragment of 1024 frames, counted as 4096) and a frame each.
    const int margin = 3 * (4 * kQelOutputFragmentFrames + 2);
    EXPECT_LT(heard - requestFrame, 528 + margin + window) << "heard within a tick and the kept margin";
    StopAndLeaveFolder(emitter, data);
}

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

namespace {

TEST_F(EngineTest, ACueThroughAnEmitterSoundsAsItsDecodedSamplesFedToAVoice) {
    std::vector<short> pcm;
    TrackParams params;
    ASSERT_TRUE(QelDecodeFile("sfx_menu_confirm.ogg", pcm, params));
    std::vector<short> direct;
    {
        DriverSourceInterface* voice = m_core->GetDriver()->CreateDriverSource(&params, nullptr, 0);
        ASSERT_NE(voice, nullptr);
        voice->UploadData(pcm.data(), static_cast<int>(pcm.size() * sizeof(short)));
        voice->Play();
        for (int i = 0; i < 20; ++i) {
            const std::vector<short> block = m_device.Pull(528);
            direct.insert(direct.end(), block.begin(), block.end());
        }
        m_core->GetDriver()->DestroyDriverSource(voice);
    }
    DataHandle data = QelUtils::LoadDataSourceFromFile("sfx_menu_confirm.ogg", kQelDecoderVorbis, 0);
    EmitterHandle e = m_core->CreateEmitter(data, 0, nullptr);
    m_core->Play(e, false, 0.0f);
    std::vector<short> heard;
    for (int i = 0; i < 20; ++i) {
        m_core->UpdateEmitters(kTick);
        const std::vector<short> block = m_device.Pull(528);
        heard.insert(heard.end(), block.begin(), block.end());
    }
    ASSERT_EQ(heard.size(), direct.size());
    EXPECT_GT(Rms(direct), 0.05);
    size_t differing = 0;
    for (size_t i = 0; i < heard.size(); ++i)
        differing += heard[i] != direct[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}

// Raw PCM in memory: a 1 kHz tone at 22050 Hz in the given channels.
DataHandle LoadTone(QelEngineInternal* core, int channels, std::vector<short>& keep) {
    TrackParams params{channels, 22050, 16, 22050};
    keep.assign(static_cast<size_t>(22050 * channels), 0);
    for (int f = 0; f < 22050; ++f)
        for (int c = 0; c < channels; ++c)
            keep[static_cast<size_t>(f * channels + c)] = static_cast<short>(12000 * std::sin(2 * M_PI * 1000 * f / 22050.0));
    StreamMemoryBufferParams memory;
    memory.buffer = keep.data();
    memory.size = static_cast<int>(keep.size() * sizeof(short));
    memory.copy = 1;
    return core->LoadDataSource(0, &memory, kQelDecoderRaw, &params, 0);
}

TEST_F(EngineTest, EmitterBuffersAndThreeDValuesFollowTheirTrack) {
    const struct {
        TrackParams track;
        bool reference;
        int bytes;
    } sizes[] = {
        {{2, 44100, 16, 1000}, false, 13228},
        {{1, 22050, 16, 1000}, false, 3306},
        {{1, 22050, 16, 1000}, true, 2000},
        {{0, 22050, 16, 1000}, false, 0},
    };
    for (const auto& s : sizes)
        EXPECT_EQ(QelEmitterBufferSize(s.track, s.reference), s.bytes) << s.track.numChannels << " " << s.reference;

    // A raw tone in memory is played by reference: one slot, no memory of the emitter's own.
    std::vector<short> mono, stereo;
    DataHandle monoData = LoadTone(m_core, 1, mono);
    DataHandle stereoData = LoadTone(m_core, 2, stereo);
    EmitterHandle m = m_core->CreateEmitter(monoData, 0, nullptr);
    EmitterHandle s = m_core->CreateEmitter(stereoData, 0, nullptr);
    ASSERT_TRUE(m_core->IsValid(m));
    EXPECT_EQ(m_core->PeekEmitter(m)->GetBufferCount(), 1);
    EXPECT_FALSE(m_core->PeekEmitter(m)->HasBufferMemory(0));
    // The same far placement: the mono emitter fades with distance, the stereo one ignores it.
    double level[2];
    EmitterHandle* both[2] = {&m, &s};
    for (int i = 0; i < 2; ++i) {
        EmitterHandle& e = *both[i];
        m_core->Set3DEmitterParameteri(e, 0, 1);
        m_core->Set3DEmitterPosition(e, 0, 0, 40);
        m_core->Play(e, true, 0.0f);
        for (int t = 0; t < 5; ++t)
            Tick();
        level[i] = Rms(Tick());
        m_core->Stop(e, 0.0f);
        for (int t = 0; t < 5; ++t)
            Tick();
    }
    EXPECT_LT(level[0], 0.1 * level[1]) << "mono placed 40 away";
    EXPECT_GT(level[1], 0.2) << "stereo at full level";
    ClearLog();
    m_core->Set3DEmitterParameterf(m, 0, 1.0f);
    m_core->Set3DEmitterParameteri(m, 11, 0);
    EXPECT_EQ(Logged("Emitter parameter 0 doesn't take an f32 as value"), 1);
    EXPECT_EQ(Logged("Emitter parameter 11 doesn't exist"), 1);

    // A long interactive-music state name is cut at 32 characters with its line.
    EmitterObj* emitter = m_core->PeekEmitter(m);
    emitter->SetInteractiveMusicStateChange("a-state-name-that-runs-well-past-thirty-two");
    EXPECT_EQ(std::string(emitter->GetPendingMusicState()), "a-state-name-that-runs-well-past");
    EXPECT_EQ(Logged("was cut"), 1);

    // Positioning an emitter whose data source is dying reads nothing of it.
    m_core->Play(m, true, 0.0f);
    for (int t = 0; t < 10; ++t)
        Tick();
    const float before = m_core->GetPlayCursor(m);
    m_core->ReleaseDatasource(monoData);
    m_core->SetPlayCursor(m, 0.5f);
    EXPECT_FLOAT_EQ(m_core->GetPlayCursor(m), before);
}

TEST_F(EngineTest, ALoadOfAGroupOutsideTheRangeGoesToGroupZeroAndEmptyFilesLoadNothing) {
    ClearLog();
    DataHandle data = QelUtils::LoadDataSourceFromFile("sfx_menu_confirm.ogg", kQelDecoderVorbis, 77);
    EXPECT_EQ(Logged("group 77 is outside 0~31, set to 0"), 1);
    TempDir dir("qel-utils");
    const std::string empty = (dir / "empty.ogg");
    std::ofstream(empty).close();
    const long long live = QelLiveBytes();
    DataHandle none = QelUtils::LoadDataSourceFromFileToRAM(empty.c_str(), kQelDecoderVorbis, 0);
    EXPECT_FALSE(m_core->IsValid(none));
    EXPECT_EQ(QelLiveBytes(), live) << "nothing allocated for an empty file";
    // A 200000-byte file is read whole into memory (flag 1 wins over 2 in 3); the decoder refuses it.
    const std::string big = (dir / "big.ogg");
    std::ofstream(big, std::ios::binary) << std::string(200000, 'x');
    ClearLog();
    DataHandle refused = QelUtils::LoadDataSourceFromFileEx(big.c_str(), kQelDecoderVorbis, 3, 0);
    EXPECT_FALSE(m_core->IsValid(refused));
    EXPECT_EQ(Logged("Could not create DataSource"), 1);
    // It is read in pieces of at most 65536 bytes: three whole ones and the rest (the loop's last request,
    // of nothing, ends it and never reaches the file functions).
    static std::vector<size_t> pieces;
    static size_t (*plainRead)(void*, size_t, size_t, void*) = nullptr;
    pieces.clear();
    plainRead = FileSystemInterface::m_IOFunc.read;
    FileSystemInterface::m_IOFunc.read = [](void* buffer, size_t size, size_t count, void* handle) {
        pieces.push_back(size * count);
        return plainRead(buffer, size, count, handle);
    };
    DataHandle again = QelUtils::LoadDataSourceFromFileToRAM(big.c_str(), kQelDecoderVorbis, 0);
    FileSystemInterface::m_IOFunc.read = plainRead;
    EXPECT_FALSE(m_core->IsValid(again));
    EXPECT_EQ(pieces, (std::vector<size_t>{65536, 65536, 65536, 3392}));
    // Asynchronous: the handle exists at once, ready only after the source tick.
    DataHandle later = QelUtils::LoadDataSourceFromFileEx("sfx_menu_confirm.ogg", kQelDecoderVorbis, 0x10001, 0);
    EXPECT_TRUE(m_core->IsValid(later));
    EXPECT_FALSE(m_core->IsReady(later));
    ClearLog();
    EmitterHandle early = m_core->CreateEmitter(later, 0, nullptr);
    EXPECT_FALSE(m_core->IsValid(early));
    EXPECT_EQ(Logged("Data source not ready yet, cannot create emitter"), 1);
    m_core->UpdateSources();
    EXPECT_TRUE(m_core->IsReady(later));
}

// A driver that counts the 3-D parameters the engine hands it, by id, and passes them on.
class CountingDriver : public DriverOutput {
public:
    CountingDriver() : DriverOutput(QelGetOutputDevice()) {}
    void Set3DParameter(int id, const void* value) override {
        if (id >= 0 && id < 6)
            ++s_sent[id];
        DriverOutput::Set3DParameter(id, value);
    }
    static int s_sent[6];
};
int CountingDriver::s_sent[6] = {};

// The engine core over a counting driver.
class DriverWatchTest : public EngineTest {
protected:
    void SetUp() override {
        std::fill(std::begin(CountingDriver::s_sent), std::end(CountingDriver::s_sent), 0);
        QelSetDriverFactory([]() -> DriverInterface* { return QelNew<CountingDriver>(); });
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        QelSetDriverFactory(nullptr);
    }
};

TEST_F(DriverWatchTest, TheListenerGoesToTheDriverOnceATickAndOnlyWhenItChanged) {
    Tick();
    int before[6];
    std::copy(std::begin(CountingDriver::s_sent), std::end(CountingDriver::s_sent), before);
    // Three places and two orientations between ticks: nothing is sent until the tick, then one of each.
    m_core->Set3DListenerPosition(0, 0, 80);
    m_core->Set3DListenerPosition(0, 0, 40);
    m_core->Set3DListenerPosition(1, 2, 3);
    m_core->Set3DListenerOrientation(0, 0, -1, 0, 1, 0);
    m_core->Set3DListenerOrientation(1, 0, 0, 0, 1, 0);
    for (int id = 0; id < 6; ++id)
        EXPECT_EQ(CountingDriver::s_sent[id], before[id]) << "parameter " << id << " sent before the tick";
    Tick();
    const int once[6] = {0, 0, 0, 1, 0, 1};
    for (int id = 0; id < 6; ++id)
        EXPECT_EQ(CountingDriver::s_sent[id], before[id] + once[id]) << "parameter " << id;
    // A tick with nothing changed sends nothing again; the velocity goes when it is set.
    Tick();
    m_core->Set3DListenerVelocity(0, 0, 5);
    Tick();
    Tick();
    const int later[6] = {0, 0, 0, 1, 1, 1};
    for (int id = 0; id < 6; ++id)
        EXPECT_EQ(CountingDriver::s_sent[id], before[id] + later[id]) << "parameter " << id;
}

// The facade with its threads over the capture device.
class FacadeTest : public qeltest::QelTest {
protected:
    void SetUp() override {
        QelTest::SetUp();
        QelSetOutputDevice(&m_device);
    }
    void TearDown() override {
        QelEngine::DestroyQelEngine();
        QelSetOutputDevice(nullptr);
        QelTest::TearDown();
    }
    qeltest::CaptureDevice m_device;
};

TEST_F(FacadeTest, OneEngineWithItsThreadsRefusesManualTicksAndEndsCleanly) {
    QelEngine* engine = QelEngine::GetQelEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(QelEngine::GetQelEngine(), engine);
    engine->Initialize();
    EXPECT_TRUE(engine->HasThreads());
    ClearLog();
    engine->Initialize();
    EXPECT_EQ(Logged("Qel already initialized"), 1);
    EXPECT_EQ(engine->RegisterDecoderType(DecoderRawFactory), 5);
    EXPECT_EQ(engine->RegisterStreamType(StreamMemoryBufferFactory), 2);
    engine->UpdateEmitters(0.016f);
    EXPECT_EQ(Logged("UpdateEmitters cannot be call when threading is enabled"), 1);
    engine->SuspendEngine();
    engine->SuspendEngine();
    engine->ResumeEngine();
    EXPECT_TRUE(engine->IsEngineSuspended());
    engine->ResumeEngine();
    EXPECT_FALSE(engine->IsEngineSuspended());
    engine->Shutdown();
    engine->Shutdown();
    EXPECT_FALSE(engine->HasThreads());
    QelEngine::DestroyQelEngine();
    EXPECT_EQ(QelEngine::Peek(), nullptr);
    EXPECT_EQ(QelEngineInternal::Peek(), nullptr);
    EXPECT_EQ(QelLiveBytes(), 0);
    QelEngine* again = QelEngine::GetQelEngine();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->Internal(), nullptr) << "a new core with the new engine";
}

} // namespace

namespace {

// A voice that only records what the emitter tells it.
class SpyVoice : public DriverSourceInterface {
public:
    void Play() override { state = kQelVoicePlaying; }
    void Stop() override { state = kQelVoiceStopped; }
    void Pause() override { state = kQelVoicePaused; }
    void Reset() override { state = kQelVoiceIdle; }
    int GetState() override { return state; }
    int GetByteOffset() override { return 0; }
    void SetByteOffset(int) override {}
    bool NeedData() override { return true; }
    void UploadData(const void*, int bytes) override { uploaded += bytes; }
    void SetGain(float g) override { gain = g; }
    void SetPitch(float) override {}
    float GetGain() override { return gain; }
    float GetPitch() override { return 1.0f; }
    void Set3DParameter(int id, const void*) override { ids.push_back(id); }
    void PrintDebug() override {}
    int GetBufferCount() override { return 3; }
    void Init() override {}
    void Cleanup() override {}

    int state = kQelVoiceIdle;
    int uploaded = 0;
    float gain = 1.0f;
    std::vector<int> ids;
};

TEST_F(EngineTest, OnlyAMonoEmittersThreeDValuesReachItsVoice) {
    const struct {
        int channels;
        std::vector<int> sent;
    } cases[] = {{1, {0, 1, 2, 3, 4, 5, 6, 8, 9, 10}}, {2, {}}};
    for (const auto& c : cases) {
        TrackParams params{c.channels, 22050, 16, 2205};
        std::vector<short> pcm(static_cast<size_t>(2205 * c.channels), 100);
        StreamMemoryBufferParams memory;
        memory.buffer = pcm.data();
        memory.size = static_cast<int>(pcm.size() * sizeof(short));
        StreamInterface* stream = StreamMemoryBufferFactory(&memory);
        DecoderInterface* decoder = DecoderRawFactory(&params);
        StreamCursorInterface* streamCursor = stream->CreateNewCursor();
        DecoderCursorInterface* cursor = decoder->CreateNewCursor(streamCursor);
        SpyVoice voice;
        {
            EmitterObj emitter(1, 0, 0, QelEmitterBufferSize(params, false), &voice, cursor, nullptr);
            emitter.Set3DParameterf(3, 2.0f);
            emitter.Play(0.0f);
            emitter.Update(kTick);
            EXPECT_EQ(voice.ids, c.sent) << c.channels << " channels";
            float stored = 0;
            EXPECT_TRUE(emitter.Get3DParameterf(3, stored));
            EXPECT_FLOAT_EQ(stored, 2.0f) << "stored either way";
            EXPECT_EQ(voice.state, kQelVoicePlaying);
            EXPECT_GT(voice.uploaded, 0);
        }
        decoder->DestroyCursor(cursor);
        stream->DestroyCursor(streamCursor);
        DestroyDecoder(decoder);
        DestroyStream(stream);
    }
}

} // namespace

namespace {

// A heap that refuses every block of one size, as a full heap would refuse an emitter its buffers. The
// heap sees each block with the 16 bytes in front of it where the engine keeps its size.
std::atomic<size_t> g_refusedSize{0};
// When set, the refusals begin only once a block of this size has been handed out.
std::atomic<size_t> g_refuseAfterSize{0};
std::atomic<bool> g_refusing{true};
void* RefusingAlloc(size_t size) {
    if (g_refuseAfterSize.load() != 0 && size == g_refuseAfterSize.load() + 16)
        g_refusing = true;
    return g_refusing.load() && size == g_refusedSize.load() + 16 ? nullptr : std::malloc(size);
}

// The engine over the refusing heap: the hooks go in before the core's first block and out after its last.
class RefusingHeapTest : public EngineTest {
protected:
    void SetUp() override {
        g_refusedSize = 0;
        qel::QelSetMemoryHooks(RefusingAlloc, std::free);
        EngineTest::SetUp();
    }
    void TearDown() override {
        g_refusedSize = 0;
        EngineTest::TearDown();
        qel::QelSetMemoryHooks(nullptr, nullptr);
    }
};

TEST_F(RefusingHeapTest, AnEmitterRefusedItsMemoryDiesAndLeavesNothing) {
    DataHandle data = QelUtils::LoadDataSourceFromFile("sfx_menu_confirm.ogg", kQelDecoderVorbis, 0);
    ASSERT_TRUE(m_core->IsReady(data));
    // Every cue of the pack is mono at 22050 Hz.
    const size_t buffers = static_cast<size_t>(QelEmitterBufferSize(TrackParams{1, 22050, 16, 0}, false));
    ASSERT_GT(buffers, 0u);
    const struct {
        const char* what;
        size_t refused;
        bool async;
        bool handle; // whether the creation still hands out a handle
    } cases[] = {
        {"the emitter itself", sizeof(EmitterObj), false, false},
        {"its buffers, made at once", buffers, false, false},
        {"its buffers, made by the emitter tick", buffers, true, true},
    };
    // One whole life of each kind of emitter first: the registries keep the room they grew.
    for (const bool async : {false, true}) {
        EmitterHandle e = async ? m_core->CreateEmitterAsync(data, 0, nullptr) : m_core->CreateEmitter(data, 0, nullptr);
        m_core->Play(e, false, 0.0f);
        Tick();
        m_core->Stop(e, 0.0f);
        e = EmitterHandle();
        Tick();
        Tick();
    }
    const long long live = QelLiveBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLog();
        g_refusedSize = c.refused;
        EmitterHandle e = c.async ? m_core->CreateEmitterAsync(data, 0, nullptr) : m_core->CreateEmitter(data, 0, nullptr);
        EXPECT_EQ(m_core->IsValid(e), c.handle);
        m_core->Play(e, false, 0.0f);
        Tick();
        EXPECT_FALSE(m_core->IsAlive(e)) << "dead after a tick";
        EXPECT_LT(Rms(Tick()), 1e-6) << "nothing heard";
        if (c.refused == buffers) {
            EXPECT_EQ(Logged("Could not allocate all emitter internal buffer (0/"), 1);
        }
        g_refusedSize = 0;
        e = EmitterHandle();
        Tick();
        EXPECT_EQ(QelLiveBytes(), live) << "the emitter's blocks are all freed";
    }
    // The heap gives again: the next emitter plays.
    EmitterHandle e = m_core->CreateEmitter(data, 0, nullptr);
    m_core->Play(e, false, 0.0f);
    Tick();
    EXPECT_GT(Rms(Tick()), 0.01);
    m_core->Stop(e, 0.0f);
    e = EmitterHandle();
    m_core->ReleaseDatasource(data);
    Tick();
}

long MemberSize(const char* name);

TEST_F(RefusingHeapTest, AFileReadIntoMemoryIsFreedWhenItsStreamCannotBeMade) {
    // The block holding the file is handed to the memory stream; a stream refused its memory still
    // frees it, and the load gives an invalid handle.
    const long size = MemberSize("sfx_menu_confirm.ogg");
    ASSERT_GT(size, 0);
    const long long live = QelLiveBytes();
    // Only the stream made after the file's block is refused.
    g_refusedSize = sizeof(StreamMemoryBuffer);
    g_refuseAfterSize = static_cast<size_t>(size);
    g_refusing = false;
    DataHandle data = QelUtils::LoadDataSourceFromFileEx("sfx_menu_confirm.ogg", kQelDecoderVorbis, QelUtils::kLoadInMemory, 0);
    const bool refused = g_refusing.load();
    g_refusedSize = 0;
    g_refuseAfterSize = 0;
    g_refusing = true;
    EXPECT_TRUE(refused) << "the file's block was made";
    EXPECT_EQ(data.GetId(), -1);
    EXPECT_EQ(QelLiveBytes(), live) << "the file's block is freed";
    // The heap gives again: the same load works.
    DataHandle again = QelUtils::LoadDataSourceFromFileEx("sfx_menu_confirm.ogg", kQelDecoderVorbis, QelUtils::kLoadInMemory, 0);
    EXPECT_TRUE(m_core->IsReady(again));
    m_core->ReleaseDatasource(again);
    Tick();
}

} // namespace

namespace {

TEST_F(EngineTest, TheLastListenerPlaceOfATickCountsAndUnheldEmittersDie) {
    // A mono tone placed 40 away is faint; the listener moved twice before the next tick ends where the
    // tone is, and the tone is heard at full level.
    std::vector<short> pcm;
    DataHandle tone = LoadTone(m_core, 1, pcm);
    EmitterHandle e = m_core->CreateEmitter(tone, 0, nullptr);
    m_core->Set3DEmitterParameteri(e, 0, 0); // placed in the world, not about the listener
    m_core->Set3DEmitterPosition(e, 0, 0, 40);
    m_core->Play(e, true, 0.0f);
    for (int t = 0; t < 5; ++t)
        Tick();
    const double far = Rms(Tick());
    m_core->Set3DListenerPosition(0, 0, 80);
    m_core->Set3DListenerPosition(0, 0, 40);
    for (int t = 0; t < 5; ++t)
        Tick();
    const double near = Rms(Tick());
    EXPECT_LT(far, 0.1 * near);
    EXPECT_GT(near, 0.1);
    float x = -1, y = -1, z = -1;
    m_core->Get3DListenerPosition(x, y, z);
    EXPECT_EQ(z, 40.0f);

    // An emitter never played whose handles are all gone dies at the next emitter tick.
    EmitterHandle idle = m_core->CreateEmitter(tone, 0, nullptr);
    const long long id = idle.GetId();
    idle = EmitterHandle();
    ClearLog();
    Tick();
    EXPECT_EQ(Logged("Killing Emitter " + std::to_string(id)), 1);
    EmitterHandle all[4];
    EXPECT_EQ(m_core->GetAllEmitters(all, 4), 1) << "only the held one is left";
    m_core->Stop(e, 0.0f);
    e = EmitterHandle();
    m_core->ReleaseDatasource(tone);
    Tick();
}

} // namespace

namespace {

TEST_F(EngineTest, TheCallersValuesStayOnTheirSourceAndEmitter) {
    DataHandle data = QelUtils::LoadDataSourceFromFile("sfx_menu_confirm.ogg", kQelDecoderVorbis, 0);
    EmitterHandle e = m_core->CreateEmitter(data, 0, nullptr);
    EXPECT_EQ(m_core->GetUid(data), -1) << "until set";
    EXPECT_EQ(m_core->GetUserData(data), -1);
    EXPECT_EQ(m_core->GetUserData(e), -1);
    m_core->SetUid(data, 7);
    m_core->SetUserData(data, DataHandleUserData{11});
    m_core->SetUserData(e, EmitterHandleUserData{13});
    EXPECT_EQ(m_core->GetUid(data), 7);
    EXPECT_EQ(m_core->GetUserData(data), 11);
    EXPECT_EQ(m_core->GetUserData(e), 13);
    DataHandle played = m_core->GetData(e);
    EXPECT_EQ(played.GetId(), data.GetId());
    EXPECT_EQ(m_core->GetUid(played), 7) << "the same source through the emitter's handle";
    // Unresolved handles read -1 and an invalid source.
    m_core->ReleaseDatasource(data);
    Tick();
    EXPECT_EQ(m_core->GetUid(data), -1);
    EXPECT_EQ(m_core->GetUserData(e), -1);
    DataHandle gone = m_core->GetData(e);
    EXPECT_FALSE(m_core->IsValid(gone));
}

} // namespace

namespace {

// The bytes of a pack member, as the engine's file system reads it.
long MemberSize(const char* name) {
    FileSystemInterface* fs = FileSystemInterface::GetInstance();
    FileInterface* file = fs->OpenFile(name, 6);
    if (!file)
        return -1;
    file->Seek(0, kQelSeekEnd);
    const long size = file->Tell();
    fs->CloseFile(file);
    return size;
}

// Plays a source from the start for ticks emitter ticks and returns what the device took meanwhile.
std::vector<short> Render(QelEngineInternal* core, qeltest::CaptureDevice& device, DataHandle& data, int ticks) {
    EmitterHandle e = core->CreateEmitter(data, 0, nullptr);
    core->Play(e, false, 0.0f);
    std::vector<short> out;
    for (int t = 0; t < ticks; ++t) {
        core->UpdateSources();
        core->UpdateEmitters(kTick);
        const std::vector<short> block = device.Pull(static_cast<int>(kTick * 48000));
        out.insert(out.end(), block.begin(), block.end());
    }
    core->Stop(e, 0.0f);
    e = EmitterHandle();
    core->UpdateEmitters(kTick);
    device.Pull(static_cast<int>(kTick * 48000));
    return out;
}

TEST_F(EngineTest, ASourceCopiedIntoMemoryPlaysAsTheOneItWasCopiedFrom) {
    // An Ogg cue streamed from the pack, and a raw tone already in memory (its decoder's track goes
    // with the copy).
    std::vector<short> pcm;
    DataHandle sources[2] = {QelUtils::LoadDataSourceFromFile("sfx_menu_confirm.ogg", kQelDecoderVorbis, 4),
                             LoadTone(m_core, 1, pcm)};
    const long sizes[2] = {MemberSize("sfx_menu_confirm.ogg"), static_cast<long>(pcm.size() * sizeof(short))};
    ASSERT_GT(sizes[0], 1000);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "ogg from the pack" : "raw tone");
        ASSERT_TRUE(m_core->IsReady(sources[i]));
        const long long before = QelLiveBytes();
        DataHandle copy = m_core->ConvertToRamBufferSource(sources[i]);
        ASSERT_TRUE(m_core->IsReady(copy));
        EXPECT_NE(copy.GetId(), sources[i].GetId()) << "a source of its own";
        EXPECT_GE(QelLiveBytes() - before, sizes[i]) << "the whole stream is held in memory";
        EXPECT_TRUE(m_core->IsValid(sources[i])) << "the original stays";
        EXPECT_FLOAT_EQ(m_core->GetDuration(copy), m_core->GetDuration(sources[i]));
        EmitterHandle e = m_core->CreateEmitter(copy, 0, nullptr);
        EXPECT_EQ(m_core->GetGroup(e), i == 0 ? 4 : 0) << "the original's group";
        e = EmitterHandle();
        const std::vector<short> original = Render(m_core, m_device, sources[i], 12);
        const std::vector<short> copied = Render(m_core, m_device, copy, 12);
        EXPECT_GT(Rms(original), 0.01);
        EXPECT_EQ(copied, original) << "the same samples";
        m_core->ReleaseDatasource(copy);
    }
    // Nothing to copy: a handle that resolves to nothing, a source still waiting for its load.
    DataHandle none;
    EXPECT_EQ(m_core->ConvertToRamBufferSource(none).GetId(), -1);
    DataHandle later = QelUtils::LoadDataSourceFromFileEx("sfx_menu_confirm.ogg", kQelDecoderVorbis, 0x10000, 0);
    ASSERT_TRUE(m_core->IsValid(later));
    EXPECT_EQ(m_core->ConvertToRamBufferSource(later).GetId(), -1);
    for (DataHandle* d : {&sources[0], &sources[1], &later})
        m_core->ReleaseDatasource(*d);
    Tick();
}

// A driver that keeps the output settings the engine passes it.
class SettingsDriver : public DriverOutput {
public:
    SettingsDriver() : DriverOutput(QelGetOutputDevice()) {}
    void SetOutputMode(int mode) override { s_calls.push_back("mode " + std::to_string(s_mode = mode)); }
    int GetOutputMode() override { return s_mode; }
    void SetSFXPresetActive(int preset, bool active, float fade) override {
        s_calls.push_back("preset " + std::to_string(preset) + (active ? " on " : " off ") + std::to_string(fade));
    }
    void SetStaticBusRouting(const char* routing) override { s_calls.push_back(std::string("static ") + routing); }
    void SetDynamicBusRouting(const char* routing) override { s_calls.push_back(std::string("dynamic ") + routing); }
    void PrintDebug() override { QelLog(kQelFailedCheck, "%s", "settings driver here"); }
    static std::vector<std::string> s_calls;
    static int s_mode;
};
std::vector<std::string> SettingsDriver::s_calls;
int SettingsDriver::s_mode = 1;

class SettingsDriverTest : public EngineTest {
protected:
    void SetUp() override {
        SettingsDriver::s_calls.clear();
        SettingsDriver::s_mode = 1;
        QelSetDriverFactory([]() -> DriverInterface* { return QelNew<SettingsDriver>(); });
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        QelSetDriverFactory(nullptr);
    }
};

TEST_F(SettingsDriverTest, OutputSettingsPassThroughToTheDriverAndDebugListsEverySource) {
    // Through the facade over this core: each setting reaches the driver once, in order; the routing
    // volume is taken and dropped.
    QelEngine* engine = QelEngine::GetQelEngine();
    ASSERT_EQ(engine->Internal(), m_core);
    EXPECT_EQ(engine->GetOutputMode(), 1);
    engine->SetOutputMode(2);
    engine->SetSFXPresetActive(3, true, 0.5f);
    engine->SetSFXPresetActive(1, false, -4.0f);
    engine->SetStaticBusRouting("sfx>master");
    engine->SetDynamicBusRouting("voice>master");
    engine->SetRoutingVolume("sfx", "master", 0, 1.0f, 0.5f, 0.0f);
    EXPECT_EQ(engine->GetOutputMode(), 2);
    EXPECT_EQ(SettingsDriver::s_calls, (std::vector<std::string>{"mode 2", "preset 3 on 0.500000", "preset 1 off 0.000000",
                                                                "static sfx>master", "dynamic voice>master"}));
    // The debug print: the driver, then each source with the emitters that play it.
    std::vector<short> pcm;
    DataHandle tone = LoadTone(m_core, 1, pcm);
    DataHandle effect = QelUtils::LoadDataSourceFromFile("sfx_menu_confirm.ogg", kQelDecoderVorbis, 0);
    EmitterHandle e = engine->CreateEmitter(tone, 0, nullptr);
    Tick();
    ClearLog();
    engine->PrintDebug();
    EXPECT_EQ(Logged("settings driver here"), 1);
    EXPECT_EQ(Logged("Data source Id : " + std::to_string(tone.GetId())), 1);
    EXPECT_EQ(Logged("Data source Id : " + std::to_string(effect.GetId())), 1);
    EXPECT_EQ(Logged("Emitter Id : " + std::to_string(e.GetId())), 1);
    EXPECT_EQ(Logged("Emitter Id :"), 1) << "one emitter, listed once under its source";
    e = EmitterHandle();
    engine->ReleaseDatasource(tone);
    engine->ReleaseDatasource(effect);
    Tick();
}

TEST_F(EngineTest, TheFacadeHandsEachOperationToTheCore) {
    QelEngine* engine = QelEngine::GetQelEngine();
    ASSERT_EQ(engine->Internal(), m_core) << "the facade wraps the one core";
    // Data sources: the utilities load through the facade.
    DataHandle data = QelUtils::LoadDataSourceFromFile("sfx_menu_confirm.ogg", kQelDecoderVorbis, 0);
    EXPECT_TRUE(engine->IsReady(data));
    EXPECT_GT(engine->GetDuration(data), 0.05f);
    engine->SetUid(data, 9);
    EXPECT_EQ(engine->GetUid(data), 9);
    DataHandle all[4];
    EXPECT_EQ(engine->GetAllDataSources(all, 4), 1);
    // Emitters: their values go in and come back out through the facade.
    EmitterHandle e = engine->CreateEmitter(data, 0, nullptr);
    EXPECT_TRUE(engine->IsValid(e));
    EXPECT_TRUE(engine->IsReady(e));
    Qel3DEmitterParameters in;
    in.relative = 1;
    for (int i = 0; i < 7; ++i)
        in.values[i] = 10.0f + static_cast<float>(i);
    engine->Set3DEmitterParameters(e, in);
    engine->Set3DEmitterVelocity(e, 1, 2, 3);
    engine->Set3DEmitterDirection(e, 0, 0, -1);
    Qel3DEmitterParameters out;
    engine->Get3DEmitterParameters(e, out);
    EXPECT_EQ(out.relative, 1);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(out.values[i], in.values[i]) << "parameter " << i + 1;
    float x = 0, y = 0, z = 0;
    engine->Get3DEmitterVelocity(e, x, y, z);
    EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({1, 2, 3}));
    engine->Get3DEmitterDirection(e, x, y, z);
    EXPECT_EQ(z, -1.0f);
    ClearLog();
    engine->SetGroup(e, 40);
    EXPECT_EQ(engine->GetGroup(e), 0);
    EXPECT_EQ(Logged("Emitter group Id cannot be 40"), 1);
    engine->SetPitch(e, 0.5f, 0.0f);
    engine->SetUserData(e, EmitterHandleUserData{21});
    EXPECT_EQ(engine->GetUserData(e), 21);
    engine->Play(e, true, 0.0f);
    Tick();
    Tick();
    EXPECT_TRUE(engine->IsPlaying(e));
    EXPECT_EQ(engine->GetStatus(e), 1);
    EXPECT_FLOAT_EQ(engine->GetPitch(e), 0.5f);
    DebugInfo info;
    engine->GetDebugInfo(info);
    EXPECT_EQ(info.playing, 1);
    EmitterHandle mine[2];
    EXPECT_EQ(engine->GetEmitterHandles(data, mine, 2), 1);
    EXPECT_EQ(engine->GetData(e).GetId(), data.GetId());
    // The listener and the general parameters.
    engine->Set3DListenerVelocity(4, 5, 6);
    engine->Get3DListenerVelocity(x, y, z);
    EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({4, 5, 6}));
    engine->Set3DGeneralParameterf(1, 300.0f);
    float speed = 0;
    engine->Get3DGeneralParameterf(1, speed);
    EXPECT_EQ(speed, 300.0f);
    int model = -7;
    ClearLog();
    engine->Get3DGeneralParameteri(0, model);
    EXPECT_EQ(model, -7) << "a float parameter read as an int leaves the output";
    EXPECT_EQ(Logged("Emitter parameter 0 doesn't take an int as value"), 1);
    // A state-change callback given to the facade is not kept: the emitter has none to hand out after
    // its state changed. Given to the core, it is.
    int calls = 0;
    auto callback = [](EmitterHandle&, void* count, EmitterExternState) { ++*static_cast<int*>(count); };
    engine->RegisterForEmitterStateChangeNotification(e, callback, &calls);
    engine->Pause(e, 0.0f);
    Tick();
    Tick();
    EmitterStateCallback handed = nullptr;
    void* handedData = nullptr;
    EmitterExternState state = kQelExternUnknown;
    EXPECT_FALSE(m_core->PeekEmitter(e)->NeedToSendStateChangedCallback(handed, handedData, state));
    m_core->RegisterForEmitterStateChangeNotification(e, callback, &calls);
    engine->Resume(e, 0.0f);
    Tick();
    Tick();
    EXPECT_TRUE(m_core->PeekEmitter(e)->NeedToSendStateChangedCallback(handed, handedData, state));
    EXPECT_EQ(state, kQelExternPlaying);
    // A killed emitter's handle reads the dead values.
    engine->KillEmitter(e);
    EXPECT_FALSE(engine->IsValid(e));
    EXPECT_TRUE(engine->IsDone(e));
    EXPECT_EQ(engine->GetPriority(e), kQelNoPriority);
    e = EmitterHandle();
    engine->ReleaseDatasource(data);
    Tick();
    EXPECT_FALSE(engine->IsValid(data));
}

// A heap that refuses the core's block, so that the facade is made without a core.
void* RefuseTheCore(size_t size) { return size == sizeof(QelEngineInternal) + 16 ? nullptr : std::malloc(size); }

TEST_F(FacadeTest, WithoutACoreEveryOperationSaysSoAndAnswersLikeADeadHandle) {
    // The hooks stay until the facade is gone: a block goes back to the hooks that made it.
    qel::QelSetMemoryHooks(RefuseTheCore, std::free);
    struct SHooksOut {
        ~SHooksOut() {
            QelEngine::DestroyQelEngine();
            qel::QelSetMemoryHooks(nullptr, nullptr);
        }
    } hooksOut;
    QelEngine* engine = QelEngine::GetQelEngine();
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(engine->Internal(), nullptr);
    EXPECT_EQ(Logged("QelEngineInternal creation failed"), 1);
    ClearLog();
    engine->Initialize();
    EXPECT_FALSE(engine->HasThreads());
    EXPECT_EQ(Logged("(Initialize:"), 1);
    DataHandle data;
    EmitterHandle e;
    float fx = 7, fy = 7, fz = 7;
    int ix = 7;
    const struct {
        const char* name;
        double answer;
        std::function<double()> call;
    } rows[] = {
        {"GetOutputMode", -1, [&] { return engine->GetOutputMode(); }},
        {"SetOutputMode", 0, [&] { return engine->SetOutputMode(2), 0.0; }},
        {"PrintDebug", 0, [&] { return engine->PrintDebug(), 0.0; }},
        {"GetMasterGain", 0, [&] { return engine->GetMasterGain(); }},
        {"SetGroupGain", 0, [&] { return engine->SetGroupGain(1, 0.5f, 0), 0.0; }},
        {"Get3DListenerPosition", 7, [&] { return engine->Get3DListenerPosition(fx, fy, fz), fx; }},
        {"Get3DGeneralParameteri", 7, [&] { return engine->Get3DGeneralParameteri(2, ix), ix; }},
        {"RegisterDecoderType", -1, [&] { return engine->RegisterDecoderType(DecoderRawFactory); }},
        {"RegisterStreamType", -1, [&] { return engine->RegisterStreamType(StreamMemoryBufferFactory); }},
        {"LoadDataSource", -1, [&] { return static_cast<double>(engine->LoadDataSource(1, nullptr, 2, nullptr, 0).GetId()); }},
        {"ConvertToRamBufferSource", -1, [&] { return static_cast<double>(engine->ConvertToRamBufferSource(data).GetId()); }},
        {"IsReady", 0, [&] { return engine->IsReady(data) ? 1 : 0; }},
        {"GetDuration", 0, [&] { return engine->GetDuration(data); }},
        {"GetUid", -1, [&] { return engine->GetUid(data); }},
        {"GetUserData", -1, [&] { return engine->GetUserData(e); }},
        {"SetPriorityBank", 0, [&] { return engine->SetPriorityBank(0, 0, 4, 0); }},
        {"CreateEmitter", -1, [&] { return static_cast<double>(engine->CreateEmitter(data, 0, nullptr).GetId()); }},
        {"Play", 0, [&] { return engine->Play(e, false, 0), 0.0; }},
        {"GetStatus", 0, [&] { return engine->GetStatus(e); }},
        {"IsDone", 1, [&] { return engine->IsDone(e) ? 1 : 0; }},
        {"IsPlaying", 0, [&] { return engine->IsPlaying(e) ? 1 : 0; }},
        {"GetPriority", kQelNoPriority, [&] { return engine->GetPriority(e); }},
        {"Get3DEmitterPosition", 7, [&] { return engine->Get3DEmitterPosition(e, fx, fy, fz), fz; }},
    };
    for (const auto& row : rows) {
        ClearLog();
        EXPECT_EQ(row.call(), row.answer) << row.name;
        EXPECT_EQ(Logged(std::string("QelInternal doesn't exist")), 1) << row.name;
        EXPECT_EQ(Logged(std::string("(") + row.name + ":"), 1) << row.name << ": the line names the operation";
    }
    // Two operations stay silent: listing emitters, and the notifications the facade never takes.
    ClearLog();
    EmitterHandle handles[2];
    EXPECT_EQ(engine->GetAllEmitters(handles, 2), 0);
    engine->RegisterForEmitterStateChangeNotification(e, nullptr, nullptr);
    engine->UnregisterForEmitterStateChangeNotification(e);
    EXPECT_EQ(Logged("QelInternal doesn't exist"), 0);
}

// A deferred call that counts its sends and its ends, and may queue another when sent.
class CountingCallback : public QelCallback {
public:
    CountingCallback(std::vector<int>* sent, int* ended, int tag, QelCallbackManager* requeue = nullptr)
        : m_sent(sent), m_ended(ended), m_tag(tag), m_requeue(requeue) {}
    ~CountingCallback() override { ++*m_ended; }
    void Send() override {
        m_sent->push_back(m_tag);
        if (m_requeue)
            m_requeue->Add(QelNew<CountingCallback>(m_sent, m_ended, m_tag * 10));
    }

private:
    std::vector<int>* m_sent;
    int* m_ended;
    int m_tag;
    QelCallbackManager* m_requeue;
};

TEST_F(EngineTest, DeferredCallbacksAreSentInOrderOnceAndFreed) {
    std::vector<int> sent;
    int ended = 0;
    {
        QelCallbackManager queue;
        queue.Add(nullptr);
        queue.Add(QelNew<CountingCallback>(&sent, &ended, 1));
        queue.Add(QelNew<CountingCallback>(&sent, &ended, 2, &queue));
        queue.Add(QelNew<CountingCallback>(&sent, &ended, 3));
        EXPECT_EQ(queue.Count(), 3) << "null is not queued";
        EXPECT_TRUE(sent.empty()) << "nothing is sent before SendAll";
        queue.SendAll();
        EXPECT_EQ(sent, (std::vector<int>{1, 2, 3, 20})) << "oldest first; one queued by a send goes in the same call";
        EXPECT_EQ(ended, 4);
        EXPECT_EQ(queue.Count(), 0);
        queue.SendAll();
        EXPECT_EQ(sent.size(), 4u) << "each is sent once";
        // Left in the queue: destroyed with it, never sent.
        queue.Add(QelNew<CountingCallback>(&sent, &ended, 4));
        queue.Add(QelNew<CountingCallback>(&sent, &ended, 5));
    }
    EXPECT_EQ(sent.size(), 4u);
    EXPECT_EQ(ended, 6);
}

} // namespace
