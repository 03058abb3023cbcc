// The software mixer over a capture device whose blocks the test pulls: the limiter, the centre gain,
// the gain ramps at a voice's end and after a pause, the clamps, resampling, a full ring, dropping
// queued PCM, bad tracks, a rendered second checked by level and frequency, and no allocation per block.
#include "audio/qel/DriverOutput.h"
#include "tests/qel/CaptureDevice.h"
#include "tests/qel/QelFixture.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace qel;
using namespace qeltest;

namespace {

// The frames pulled at a time, 1024, which is why 1023 is the last frame the cases look at.
constexpr int kBlock = kQelOutputFragmentFrames;

TrackParams Track(int channels, int rate, int bits = 16) {
    TrackParams t;
    t.numChannels = channels;
    t.samplingRate = rate;
    t.bitsPerSample = bits;
    return t;
}

// A driver over a capture device, the voices made on it, and the PCM they reference.
class MixerRig {
public:
    MixerRig() : m_driver(QelNew<DriverOutput>(&device)) {}
    // The voices go first, while the driver that made them and the PCM they point to still exist.
    // The members follow in reverse order of declaration.
    ~MixerRig() {
        for (DriverSourceInterface* voice : m_voices)
            m_driver->DestroyDriverSource(voice);
    }

    // slots is the size of the voice's ring, that is, how many uploads can wait at once. The voice
    // is kept in the list so that the rig can destroy it.
    DriverCallbackSourceInterface* Voice(int channels, int rate, int slots = 3) {
        const TrackParams t = Track(channels, rate);
        auto* voice = static_cast<DriverCallbackSourceInterface*>(m_driver->CreateDriverSource(&t, &slots, 0));
        m_voices.push_back(voice);
        return voice;
    }
    // frames frames of a constant value (every channel), kept alive for the rig's life.
    const short* Pcm(int frames, int channels, short value) {
        // Voices keep the pointer they are given. Growing the outer vector moves the inner vectors
        // but not their heap blocks, so pointers handed out earlier stay valid.
        m_pcm.emplace_back(static_cast<size_t>(frames * channels), value);
        return m_pcm.back().data();
    }
    const short* Keep(std::vector<short> pcm) {
        m_pcm.push_back(std::move(pcm));
        return m_pcm.back().data();
    }
    // The size is in bytes: 1024 mono frames are 2048, and 1024 stereo frames 4096.
    void Upload(DriverSourceInterface* voice, int frames, int channels, short value) {
        voice->UploadData(Pcm(frames, channels, value), frames * channels * 2);
    }
    std::vector<short> Block() { return device.Pull(kBlock); }
    DriverOutput& Driver() { return *m_driver; }

    // Declared before the driver, so that it is built before and destroyed after the driver that
    // holds its address.
    CaptureDevice device;

private:
    QelPtr<DriverOutput> m_driver;
    std::vector<DriverSourceInterface*> m_voices;
    std::vector<std::vector<short>> m_pcm;
};

short Left(const std::vector<short>& block, int frame) { return block[2 * static_cast<size_t>(frame)]; }
short Right(const std::vector<short>& block, int frame) { return block[2 * static_cast<size_t>(frame) + 1]; }
// The frames of the block in which either channel is not silent.
int Sounding(const std::vector<short>& block) {
    // Tests use this count as the number of frames played, which works as long as no played sample
    // comes out as 0 after gain and fade. That is why they upload constant values well away from
    // zero.
    int n = 0;
    for (size_t f = 0; f < block.size() / 2; ++f)
        n += block[2 * f] != 0 || block[2 * f + 1] != 0 ? 1 : 0;
    return n;
}

// Gains have 14 fraction bits, with 16384 for unity. A centred mono voice gets 16384 / sqrt(2) =
// 11585 on each side.
constexpr int kCentre = 11585;
// Rounds as the mixer does, towards minus infinity: 10000 * 11585 >> 14 is 7070, while -10000
// gives -7071. The cases compare for equality, so a rounding division would not do.
int Centred(int sample) { return (sample * kCentre) >> 14; }

struct MixCase {
    const char* name;
    std::function<void(MixerRig&)> run;
};

} // namespace

class Mixer : public QelTest {};

TEST_F(Mixer, BlocksMixClipRampAndEndAsTheVoicesSay) {
    const MixCase cases[] = {
        {"two full-scale voices adding to 40000 are held at the limiter's ceiling",
         [](MixerRig& rig) {
             for (int i = 0; i < 2; ++i) {
                 DriverSourceInterface* v = rig.Voice(2, 48000);
                 rig.Upload(v, kBlock, 2, 20000);
                 v->Play();
             }
             const std::vector<short> b = rig.Block();
             // Frames 0 and 1 are among those checked because the limiter has to hold from the
             // first loud sample on, without a moment of overshoot. Two units of rounding are
             // allowed below the ceiling and none above.
             for (int f : {0, 1, 500, 1023}) {
                 EXPECT_LE(Left(b, f), kQelLimiterCeiling) << f;
                 EXPECT_GE(Left(b, f), kQelLimiterCeiling - 2) << f;
                 EXPECT_EQ(Right(b, f), Left(b, f)) << f;
             }
         }},
        {"adding to -40000 they are held at minus the ceiling, and a quiet voice after them comes back",
         [](MixerRig& rig) {
             DriverSourceInterface* loud[2];
             // Loops by reference to the pointers, so that both voices are stored and can be
             // stopped below.
             for (DriverSourceInterface*& v : loud) {
                 v = rig.Voice(2, 48000);
                 rig.Upload(v, kBlock, 2, -20000);
                 v->Play();
             }
             const std::vector<short> b = rig.Block();
             EXPECT_GE(Left(b, 500), -kQelLimiterCeiling);
             EXPECT_LE(Left(b, 500), -kQelLimiterCeiling + 2);
             EXPECT_GE(Right(b, 0), -kQelLimiterCeiling);
             for (DriverSourceInterface* v : loud)
                 v->Stop();
             // The gain climbs back: a fifth of a second later a quiet voice passes unchanged.
             DriverSourceInterface* quiet = rig.Voice(2, 48000);
             // Ten blocks are 10240 frames, about 0.21 s. The first must still be below 1000, and
             // the last frame of the tenth exactly 1000, so the limiter's gain has to return to
             // unity and not just near it.
             for (int block = 0; block < 10; ++block) {
                 rig.Upload(quiet, kBlock, 2, 1000);
                 quiet->Play();
                 const std::vector<short> q = rig.Block();
                 if (block == 0) {
                     EXPECT_LT(Left(q, 0), 1000) << "still turned down just after the loud block";
                 }
                 if (block == 9) {
                     EXPECT_EQ(Left(q, 1023), 1000);
                 }
             }
         }},
        {"a sum far past full scale never wraps: 32 voices at full scale stay at the ceiling",
         [](MixerRig& rig) {
             // The sum is 32 * 32767 = 1048544, far outside 16 bits. It has to be kept in a wider
             // type up to the limiter, as a wrapped sum could come out quiet or with the wrong
             // sign.
             for (int i = 0; i < 32; ++i) {
                 DriverSourceInterface* v = rig.Voice(2, 48000);
                 rig.Upload(v, kBlock, 2, 32767);
                 v->Play();
             }
             const std::vector<short> b = rig.Block();
             for (int f = 0; f < kBlock; f += 101) {
                 EXPECT_LE(Left(b, f), kQelLimiterCeiling) << f;
                 EXPECT_GE(Left(b, f), kQelLimiterCeiling - 2) << f;
             }
         }},
        {"a centred mono voice at unity mixes at 11585 into both channels",
         [](MixerRig& rig) {
             DriverSourceInterface* v = rig.Voice(1, 48000);
             std::vector<short> values(kBlock);
             for (int i = 0; i < kBlock; ++i)
                 values[i] = static_cast<short>((i * 97) % 60000 - 30000);
             const short* pcm = rig.Keep(values);
             v->UploadData(pcm, kBlock * 2);
             v->Play();
             const std::vector<short> b = rig.Block();
             for (int i = 0; i < kBlock; i += 37) {
                 EXPECT_EQ(Left(b, i), Centred(pcm[i])) << i;
                 EXPECT_EQ(Right(b, i), Centred(pcm[i])) << i;
             }
         }},
        {"a last slot of 100 frames fades out over those 100, then silence and state 3",
         [](MixerRig& rig) {
             DriverSourceInterface* v = rig.Voice(1, 48000);
             rig.Upload(v, kBlock, 1, 10000);
             v->Play();
             // Plays the first slot to its end, so the 100 frames uploaded next are all that is
             // left for the second block.
             rig.Block();
             rig.Upload(v, 100, 1, 10000);
             const std::vector<short> b = rig.Block();
             // The gain falls by a whole step per frame, starting with the first: 11585 / 100 =
             // 115. Frame 0 has gain 11470 and gives 7000. Frame 99 has 85 left from the integer
             // division and gives 51, not 0, which is why all 100 frames count as sounding.
             const int step = kCentre / 100;
             EXPECT_EQ(Left(b, 0), (10000 * (kCentre - step)) >> 14);
             EXPECT_EQ(Left(b, 99), (10000 * (kCentre - 100 * step)) >> 14);
             EXPECT_GT(Left(b, 50), Left(b, 51));
             EXPECT_EQ(Sounding(b), 100);
             EXPECT_EQ(v->GetState(), kQelVoiceStopped);
         }},
        {"every slot queued but short of the block: full gain, no fade, then silence",
         [](MixerRig& rig) {
             // The three slots make up the whole ring, 300 frames for a block of 1024. The case
             // before had one slot queued and two free, and faded; with the ring full the voice
             // stays at full gain up to frame 299.
             DriverSourceInterface* v = rig.Voice(1, 48000);
             for (int s = 0; s < 3; ++s)
                 rig.Upload(v, 100, 1, 10000);
             v->Play();
             const std::vector<short> b = rig.Block();
             EXPECT_EQ(Left(b, 0), Centred(10000));
             EXPECT_EQ(Left(b, 299), Centred(10000));
             EXPECT_EQ(Sounding(b), 300);
             EXPECT_EQ(v->GetState(), kQelVoiceStopped);
         }},
        {"no ramp on a first block; after pause and play a 3 ms ramp from silence",
         [](MixerRig& rig) {
             DriverCallbackSourceInterface* v = rig.Voice(1, 48000);
             // Three full blocks, so the voice still has a slot queued after the resumed block and
             // no end fade mixes with the ramp.
             for (int s = 0; s < 3; ++s)
                 rig.Upload(v, kBlock, 1, 10000);
             v->Play();
             EXPECT_EQ(Left(rig.Block(), 0), Centred(10000));
             v->Pause();
             EXPECT_EQ(Sounding(rig.Block()), 0);
             v->Play();
             const std::vector<short> b = rig.Block();
             ASSERT_EQ(v->GetRampLength(), 144);
             // 3 ms at 48000 Hz are 144 frames, and 11585 / 144 gives a step of 80. Frame 0 has
             // gain 80 and gives 48, frame 142 has 143 * 80 = 11440 and gives 6982. Frame 143
             // takes the target gain itself, 7070, where 144 * 80 = 11520 would give 7031 and
             // leave the voice slightly too quiet.
             const int step = kCentre / 144;
             EXPECT_EQ(Left(b, 0), (10000 * step) >> 14);
             EXPECT_EQ(Left(b, 142), (10000 * 143 * step) >> 14);
             EXPECT_EQ(Left(b, 143), Centred(10000));
             EXPECT_EQ(Left(b, 1023), Centred(10000));
             EXPECT_EQ(v->GetCurrentGain(0), kCentre);
         }},
        {"pitch and gain are clamped; values that are not finite read as 1",
         [](MixerRig& rig) {
             DriverCallbackSourceInterface* v = rig.Voice(1, 48000);
             const float nan = std::numeric_limits<float>::quiet_NaN();
             // In units of 1/16384, pitch is held between 1 and 32768, twice the speed, and gain
             // between 0 and 16384. Infinity is not clamped to the upper limit: like NaN it
             // becomes 1.0, so the finite check has to come before the clamp.
             const struct {
                 float pitch, gain;
                 int rawPitch, rawGain;
             } clamps[] = {{3.0f, 1.5f, 32768, 16384}, {0.0f, -1.0f, 1, 0}, {-2.0f, 0.5f, 1, 8192},
                           {nan, nan, 16384, 16384}, {std::numeric_limits<float>::infinity(), -nan, 16384, 16384}};
             for (const auto& c : clamps) {
                 v->SetPitch(c.pitch);
                 v->SetGain(c.gain);
                 EXPECT_EQ(v->GetRawTargetPitch(), c.rawPitch) << c.pitch;
                 EXPECT_EQ(v->GetRawGain(), c.rawGain) << c.gain;
             }
         }},
        {"a 22050 Hz voice resamples with step 7526, interpolating linearly",
         [](MixerRig& rig) {
             DriverCallbackSourceInterface* v = rig.Voice(1, 22050);
             std::vector<short> ramp(2000);
             for (int i = 0; i < 2000; ++i)
                 ramp[i] = static_cast<short>(1000 + 10 * i);
             v->UploadData(rig.Keep(ramp), 2000 * 2);
             v->Play();
             const std::vector<short> b = rig.Block();
             EXPECT_EQ(v->GetStep(), 7526);
             for (int k = 0; k < kBlock; ++k) {
                 // The phase has 14 fraction bits, and the step is 22050 * 16384 / 48000 = 7526.4,
                 // cut to 7526. Output frame 1 lies at 7526 / 16384 between samples 1000 and 1010:
                 // 75260 >> 14 adds 4, and 1004 at the centre gain gives 709. Interpolation comes
                 // before the gain, and swapping the two would change the rounding.
                 const int phase = k * 7526;
                 const int expected = Centred(ramp[phase >> 14] + ((10 * (phase & 16383)) >> 14));
                 ASSERT_EQ(Left(b, k), expected) << k;
                 ASSERT_EQ(Right(b, k), expected) << k;
             }
             // 1024 output frames take 470 input frames and a fraction.
             EXPECT_EQ(v->GetByteOffset(), ((7526 * 1024) >> 14) * 2);
         }},
        {"a stereo voice at 44100 Hz interpolates each channel on its own",
         [](MixerRig& rig) {
             DriverCallbackSourceInterface* v = rig.Voice(2, 44100);
             std::vector<short> ramp(2 * 2000);
             for (int i = 0; i < 2000; ++i) {
                 // The channels have different slopes and signs, so a sample taken from the wrong
                 // channel shows at once.
                 ramp[2 * i] = static_cast<short>(1000 + 10 * i);
                 ramp[2 * i + 1] = static_cast<short>(-1000 - 7 * i);
             }
             v->UploadData(rig.Keep(ramp), 2000 * 4);
             v->Play();
             const std::vector<short> b = rig.Block();
             // 15052.8, cut to 15052. At output frame 1 the left channel gains 150520 >> 14 = 9
             // and gives 1009. The right falls by 6.4, which the shift rounds down to -7, and
             // gives -1007. A stereo voice at unity has no centre gain applied.
             const int step = 44100 * 16384 / 48000;
             EXPECT_EQ(v->GetStep(), step);
             for (int k = 0; k < kBlock; ++k) {
                 const int phase = k * step, i = phase >> 14, f = phase & 16383;
                 ASSERT_EQ(Left(b, k), ramp[2 * i] + ((10 * f) >> 14)) << k;
                 ASSERT_EQ(Right(b, k), ramp[2 * i + 1] + ((-7 * f) >> 14)) << k;
             }
         }},
        {"a pitch change glides over about one emitter tick",
         [](MixerRig& rig) {
             DriverCallbackSourceInterface* v = rig.Voice(1, 48000);
             for (int s = 0; s < 3; ++s)
                 rig.Upload(v, 8000, 1, 10000);
             v->Play();
             rig.Block();
             // Emitter ticks of 200 ms: the glide spans several blocks of 1398/16384 s.
             for (int i = 0; i < 60; ++i)
                 v->Update(0.2f);
             // The target is 1.5 * 16384 = 24576. A tick of 0.2 s lasts a little over two blocks
             // of 0.085 s, so the first block must end between the two steps and five blocks are
             // enough to arrive. The many updates before let the voice settle on the tick length.
             v->SetPitch(1.5f);
             rig.Block();
             const int first = v->GetStep();
             EXPECT_GT(first, 16384);
             EXPECT_LT(first, 24576);
             for (int b = 0; b < 4; ++b)
                 rig.Block();
             EXPECT_EQ(v->GetStep(), 24576);
             // Ticks as short as a block: the whole change at the next block.
             for (int i = 0; i < 60; ++i)
                 v->Update(0.001f);
             v->SetPitch(1.0f);
             rig.Block();
             EXPECT_EQ(v->GetStep(), 16384);
         }},
        {"a full ring refuses the upload and plays none of it",
         [](MixerRig& rig) {
             DriverSourceInterface* v = rig.Voice(1, 48000);
             for (int s = 0; s < 3; ++s)
                 rig.Upload(v, 400, 1, 10000);
             EXPECT_FALSE(v->NeedData());
             rig.Upload(v, 400, 1, 20000);
             // A refused upload gives one log line and no return value, so callers should ask
             // NeedData first.
             EXPECT_EQ(QelTest::Logged("Trying to upload to source 1, but no buffer free"), 1);
             v->Play();
             const std::vector<short> b = rig.Block();
             EXPECT_EQ(Left(b, 1023), Centred(10000));
             // 1200 queued frames less the 1024 played leave 176. Had the refused 400 been queued,
             // the count would be higher.
             EXPECT_EQ(Sounding(rig.Block()), 1200 - kBlock);
         }},
        {"an upload is cut to whole frames",
         [](MixerRig& rig) {
             DriverSourceInterface* v = rig.Voice(2, 48000);
             // A stereo frame is 4 bytes, so 43 bytes make 10 frames and the 3 bytes of the next
             // upload make none.
             v->UploadData(rig.Pcm(10, 2, 10000), 10 * 4 + 3);
             v->UploadData(rig.Pcm(1, 2, 10000), 3);
             v->Play();
             EXPECT_EQ(Sounding(rig.Block()), 10);
             EXPECT_TRUE(v->NeedData());
         }},
    };
    for (const MixCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLog();
        MixerRig rig;
        c.run(rig);
    }
}

TEST_F(Mixer, DroppingQueuedPcmKeepsThreeBlocksAfterThePlayPosition) {
    // The margin at 48000 Hz and unity step: A = (1399 * 48000) >> 14 = 4098 frames a block, so
    // 3 * (4099 + 1) frames of 2 bytes = 24600 bytes.
    const struct {
        const char* name;
        int limit;
        int freedBuffers, freedBytes;
        int framesLeft;
    } cases[] = {
        {"a limit beyond everything: the newest slot goes, the middle one is cut at the margin", 1 << 30, 1, 35400, 12300},
        {"a limit inside the newest slot cuts it", 10000, 0, 10000, 25000},
        {"a limit of exactly the newest slot frees it", 20000, 1, 20000, 20000},
        {"no limit frees nothing", 0, 0, 0, 30000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MixerRig rig;
        DriverCallbackSourceInterface* v = rig.Voice(1, 48000);
        // The margin is worked out from this period, so a different one would make the expected
        // numbers below wrong. Asserting it first shows the cause.
        ASSERT_EQ(rig.Driver().GetCallbackPeriod(), 1398);
        for (int s = 0; s < 3; ++s)
            rig.Upload(v, 10000, 1, 10000);
        int buffers = -1, bytes = -1;
        // Called before Play, so the play position is still at the first frame and the margin is
        // counted from there.
        v->FreeDisposableData(c.limit, buffers, bytes);
        EXPECT_EQ(buffers, c.freedBuffers);
        EXPECT_EQ(bytes, c.freedBytes);
        v->Play();
        int frames = 0;
        // 40 blocks are 40960 frames, more than the 30000 queued, so what is left is played to its
        // end and the count is complete.
        for (int b = 0; b < 40; ++b)
            frames += Sounding(rig.Block());
        EXPECT_EQ(frames, c.framesLeft);
    }
    // Everything inside the margin: nothing may go, not even with a limit.
    MixerRig rig;
    DriverCallbackSourceInterface* v = rig.Voice(1, 48000);
    // 10000 frames in all, fewer than the 12300 of the margin.
    rig.Upload(v, 5000, 1, 10000);
    rig.Upload(v, 5000, 1, 10000);
    int buffers = -1, bytes = -1;
    v->FreeDisposableData(1 << 30, buffers, bytes);
    EXPECT_EQ(buffers, 0);
    EXPECT_EQ(bytes, 0);
}

TEST_F(Mixer, VoicesOfTracksTheMixerCannotPlayFailWithoutAllocating) {
    const struct {
        const char* name;
        TrackParams track;
        int slots;
    } cases[] = {
        {"no channel", Track(0, 22050), 3},      {"three channels", Track(3, 22050), 3},
        {"rate 0", Track(1, 0), 3},              {"8 bits", Track(1, 22050, 8), 3},
        {"24 bits", Track(2, 48000, 24), 3},     {"a rate beyond the largest", Track(1, 1 << 30), 3},
        {"negative channels", Track(-1, 22050), 3}, {"a ring of no slot", Track(1, 22050), 0},
    };
    CaptureDevice device;
    QelPtr<DriverOutput> driver(QelNew<DriverOutput>(&device));
    for (const auto& c : cases) {
        const long long before = QelLiveBytes();
        // A track that cannot be played still gives a voice object, already in the failed state.
        // Callers have to look at the state, as the pointer is never null here.
        DriverSourceInterface* voice = driver->CreateDriverSource(&c.track, &c.slots, 0);
        ASSERT_NE(voice, nullptr) << c.name;
        EXPECT_EQ(voice->GetState(), kQelVoiceFailed) << c.name;
        // The voice object itself and the list's room for it, and no ring.
        EXPECT_LE(QelLiveBytes() - before, static_cast<long long>(sizeof(DriverOutputSource) + 64)) << c.name;
        // The bytes are no PCM and need not be: a failed voice takes no upload, does not start,
        // asks for no data and adds nothing to the block.
        voice->UploadData(&c, 4);
        voice->Play();
        EXPECT_EQ(voice->GetState(), kQelVoiceFailed) << c.name;
        EXPECT_FALSE(voice->NeedData()) << c.name;
        EXPECT_EQ(Sounding(device.Pull(kBlock)), 0) << c.name;
        // Destroyed within the round, so that the live bytes measured at the start of the next one
        // do not include this voice.
        driver->DestroyDriverSource(voice);
    }
}

namespace {

double MixerRms(const std::vector<short>& pcm, int channel) {
    double sum = 0;
    // Starts at the channel's first sample and steps over the other channel. The sum is then
    // divided by the number of frames, not of samples.
    for (size_t i = static_cast<size_t>(channel); i < pcm.size(); i += 2)
        sum += static_cast<double>(pcm[i]) * pcm[i];
    return std::sqrt(sum / static_cast<double>(pcm.size() / 2));
}

// One second at 48 kHz: a 440 Hz mono voice at 22050 Hz placed to the listener's right, and a 660 Hz
// stereo voice at 48000 Hz and half gain.
std::vector<short> RenderSecond() {
    // The 2000 extra frames keep both voices from running out within the 47 blocks, which take
    // 48128 frames of the stereo voice and about 22108 of the mono one. An end fade would disturb
    // the levels.
    std::vector<short> mono(22050 + 2000), stereo(2 * (48000 + 2000));
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = static_cast<short>(std::lround(12000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 22050)));
    for (size_t i = 0; i < stereo.size() / 2; ++i)
        stereo[2 * i] = stereo[2 * i + 1] =
            static_cast<short>(std::lround(16000 * std::sin(2 * M_PI * 660 * static_cast<double>(i) / 48000)));
    // Built after the two PCM vectors and so destroyed before them, as the voices use those
    // samples in place.
    MixerRig rig;
    DriverSourceInterface* right = rig.Voice(1, 22050);
    // Makes the position count from the listener, so x = 4 is to the right wherever the listener
    // stands.
    const int relative = 1;
    const float place[3] = {4, 0, 0};
    right->Set3DParameter(kQel3DRelative, &relative);
    right->Set3DParameter(kQel3DPosition, place);
    right->UploadData(mono.data(), static_cast<int>(mono.size() * 2));
    right->Play();
    DriverSourceInterface* both = rig.Voice(2, 48000);
    both->SetGain(0.5f);
    both->UploadData(stereo.data(), static_cast<int>(stereo.size() * 2));
    both->Play();
    // 47 blocks are 48128 frames, the first whole number of blocks that covers a second. The 128
    // too many are cut off.
    std::vector<short> out = rig.device.PullBlocks(47);
    out.resize(2 * 48000);
    return out;
}

} // namespace

TEST_F(Mixer, ARenderedSecondHasTheLevelsAndTonesOfItsVoicesAndRepeatsBitForBit) {
    const std::vector<short> out = RenderSecond();
    // The distance model counts d = 4 from reference 1: a quarter. Left hears only the stereo voice.
    const double monoAmplitude = 12000.0 / 4, stereoAmplitude = 8000.0;
    EXPECT_NEAR(Goertzel(out, 0, 660, 48000), stereoAmplitude, stereoAmplitude * 0.02);
    EXPECT_LT(Goertzel(out, 0, 440, 48000), 10.0);
    EXPECT_NEAR(Goertzel(out, 1, 660, 48000), stereoAmplitude, stereoAmplitude * 0.02);
    EXPECT_NEAR(Goertzel(out, 1, 440, 48000), monoAmplitude, monoAmplitude * 0.03);
    EXPECT_NEAR(MixerRms(out, 0), stereoAmplitude / std::sqrt(2.0), stereoAmplitude * 0.02);
    // Tones of different frequency add by power: sqrt((3000² + 8000²) / 2) is about 6042 on the
    // right, against 8000 / sqrt(2), about 5657, on the left.
    EXPECT_NEAR(MixerRms(out, 1), std::sqrt((monoAmplitude * monoAmplitude + stereoAmplitude * stereoAmplitude) / 2),
                stereoAmplitude * 0.02);
    // The second rendering uses a new device, driver and voices, so equality also shows that no
    // state is carried over from one mixer to the next.
    EXPECT_EQ(RenderSecond(), out);
}

namespace {

std::atomic<int> s_mixerAllocations{0};
// Counts the engine's own allocations. The vectors that Pull returns come from the standard
// allocator and do not pass through here.
void* MixerCountingAlloc(size_t size) {
    ++s_mixerAllocations;
    return malloc(size);
}

} // namespace

TEST_F(Mixer, MixingBlocksAllocatesNothing) {
    MixerRig rig;
    std::vector<DriverSourceInterface*> voices;
    for (int i = 0; i < 8; ++i) {
        // Mono at 22050 Hz and stereo at 48000 Hz take turns. With positions and a pitch of 1.3
        // added, the counted blocks go through resampling, panning and the pitch glide.
        DriverSourceInterface* v = rig.Voice(1 + i % 2, i % 2 ? 48000 : 22050, 4);
        for (int s = 0; s < 4; ++s)
            rig.Upload(v, 3000, 1 + i % 2, 1000);
        const float place[3] = {static_cast<float>(i), 0, -2};
        v->Set3DParameter(kQel3DPosition, place);
        v->SetPitch(1.3f);
        v->Play();
        voices.push_back(v);
    }
    // Installed once the rig and voices are set up, so the count covers mixing alone, and taken
    // out again before the rig is destroyed.
    QelSetMemoryHooks(MixerCountingAlloc, free);
    s_mixerAllocations = 0;
    for (int b = 0; b < 2; ++b) {
        rig.device.Pull(kBlock);
        // A block larger than the mixing area is mixed in pieces, not by growing it.
        rig.device.Pull(3 * kBlock + 7);
    }
    const int made = s_mixerAllocations;
    QelSetMemoryHooks(nullptr, nullptr);
    EXPECT_EQ(made, 0);
    // Shows that the voices were still playing, since a count of 0 would prove nothing for a
    // silent mixer. The counted pulls make 8206 frames, at most about 10670 of the 12000 queued
    // for a stereo voice at pitch 1.3.
    EXPECT_GT(Sounding(rig.device.Pull(kBlock)), 0);
}
