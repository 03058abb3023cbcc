// Sound through SDL2's audio: a driver name SDL does not have leaves the driver silent; SDL's disk
// driver records a tone played through the real callback; qeltool plays pack members and tones.
#include "tests/support/BuildPaths.h"
#include "audio/qel/DriverOutput.h"
#include "platform/audio/SdlAudioDevice.h"
#include "tests/qel/QelFixture.h"
#include "tests/support/ToolRun.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace qel;
using namespace qeltest;

namespace {

const std::string kSdlOutputPack = JoinPath(ELEVEN_ASSETS_DIR, "/sound.pack");

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        const char* old = getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

std::vector<short> ReadRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<short> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(static_cast<unsigned char>(bytes[2 * i]) | static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return samples;
}

// What qeltool stats-raw says of a stereo file: each channel's RMS, the 20 ms frames of the sound and
// its lowest frame after 200 ms as a share of the median (both -1 when it says nothing of them).
struct RawStats {
    double left = -1, right = -1;
    int frames = -1;
    double lowest = -1;
};
RawStats ParseStats(const std::string& out) {
    RawStats s;
    const size_t at = out.find("rms ");
    if (at != std::string::npos)
        sscanf(out.c_str() + at, "rms %lf %lf; %d frames of 20 ms, lowest after 200 ms %lf", &s.left, &s.right, &s.frames,
               &s.lowest);
    return s;
}

} // namespace

class SdlOutput : public QelTest {};

TEST_F(SdlOutput, AMissingSdlDriverLeavesTheDriverInactive) {
    ScopedEnv driverName("SDL_AUDIODRIVER", "none");
    CSdlAudioDevice device;
    QelPtr<DriverOutput> driver(QelNew<DriverOutput>(&device));
    EXPECT_FALSE(driver->IsActive());
    EXPECT_EQ(Logged("[QEL W2] Sound output device cannot be opened ("), 1);
    EXPECT_NE(std::string(device.GetError()), "");
    TrackParams t;
    t.numChannels = 1;
    t.samplingRate = 22050;
    t.bitsPerSample = 16;
    EXPECT_EQ(driver->CreateDriverSource(&t, nullptr, 0), nullptr);
}

TEST_F(SdlOutput, ATonePlayedThroughSdlsCallbackReachesItsDiskFileAtTheExpectedLevel) {
    TempDir dir;
    const std::string file = dir / "out.raw";
    std::vector<short> tone(24000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<short>(std::lround(16384 * std::sin(2 * M_PI * 1000 * static_cast<double>(i) / 48000)));
    {
        ScopedEnv driverName("SDL_AUDIODRIVER", "disk");
        ScopedEnv output("SDL_DISKAUDIOFILE", file);
        CSdlAudioDevice device;
        QelPtr<DriverOutput> driver(QelNew<DriverOutput>(&device));
        ASSERT_TRUE(driver->IsActive()) << device.GetError();
        TrackParams t;
        t.numChannels = 1;
        t.samplingRate = 48000;
        t.bitsPerSample = 16;
        DriverSourceInterface* voice = driver->CreateDriverSource(&t, nullptr, 0);
        ASSERT_NE(voice, nullptr);
        voice->UploadData(tone.data(), static_cast<int>(tone.size() * 2));
        voice->Play();
        const auto start = std::chrono::steady_clock::now();
        while (voice->GetState() != kQelVoiceStopped && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(voice->GetState(), kQelVoiceStopped);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        driver->DestroyDriverSource(voice);
        driver->Shutdown();
    }
    const std::vector<short> out = ReadRaw(file);
    size_t first = 0;
    while (first < out.size() && out[first] == 0)
        ++first;
    first -= first % 2;
    // The tone is centred: each channel at 11585/16384 of its level. Measured over 0.4 s of it.
    ASSERT_GE(out.size(), first + 2 * 22000) << "the file holds " << out.size() / 2 << " frames";
    double sums[2] = {0, 0};
    for (size_t f = 1000; f < 20200; ++f)
        for (int c = 0; c < 2; ++c)
            sums[c] += static_cast<double>(out[first + 2 * f + c]) * out[first + 2 * f + c];
    const double expected = 20 * std::log10(16384.0 * 11585 / 16384 / std::sqrt(2.0));
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR(10 * std::log10(sums[c] / 19200), expected, 1.0) << "channel " << c;
    // And it lasts its half second, not more.
    size_t last = out.size() - 2;
    while (last > first && out[last] == 0)
        last -= 2;
    EXPECT_NEAR(static_cast<double>(last - first) / 2, 24000.0, 50.0);
}

TEST_F(SdlOutput, QeltoolPlaysThroughTheDiskDriverAndLoopsWithoutAGap) {
    TempDir dir;
    const std::string env = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=";
    std::string out;
    const std::string click = dir / "click.raw";
    ASSERT_EQ(RunToolAt("env",
                        env + click + " " + JoinPath(QELTOOL, " play ") + kSdlOutputPack + " sfx_menu_confirm.ogg",
                        out),
              0);
    EXPECT_EQ(out, "played sfx_menu_confirm.ogg: 2205 frames at 22050 Hz\n");
    ASSERT_EQ(RunToolAt(QELTOOL, "stats-raw " + click + " 48000 2", out), 0);
    RawStats stats = ParseStats(out);
    EXPECT_GT(stats.left, 0.1) << out;
    EXPECT_GT(stats.right, 0.1) << out;

    const std::string crowd = dir / "crowd.raw";
    ASSERT_EQ(RunToolAt("env",
                        env + crowd + " " + JoinPath(QELTOOL, " play ") + kSdlOutputPack +
                            " sfx_crowd_busy_loop.ogg --loop --seconds 8",
                        out),
              0);
    ASSERT_EQ(RunToolAt(QELTOOL, "stats-raw " + crowd + " 48000 2", out), 0);
    stats = ParseStats(out);
    // Eight seconds of a six-second loop (at least seven reach the file on a loaded machine): the join
    // is crossed, and no frame drops to half the median.
    EXPECT_GT(stats.frames, 350) << out;
    EXPECT_GE(stats.lowest, 0.5) << out;

    const std::string tone = dir / "tone.raw";
    ASSERT_EQ(RunToolAt("env", env + tone + " " + JoinPath(QELTOOL, " tone 1000 0.5"), out), 0);
    EXPECT_EQ(out, "played a 1000 Hz tone: 24000 frames at 48000 Hz\n");
    ASSERT_EQ(RunToolAt(QELTOOL, "stats-raw " + tone + " 48000 2", out), 0);
    // Half full scale, centred: 0.5 * 11585 / 16384 / sqrt(2) = 0.25 in each channel while it sounds,
    // less over the whole file with the device's silence before and after.
    stats = ParseStats(out);
    EXPECT_GT(stats.left, 0.15) << out;
    EXPECT_LE(stats.left, 0.251) << out;
    EXPECT_EQ(stats.left, stats.right) << out;
}

TEST_F(SdlOutput, QeltoolSaysWhyNothingCanBePlayed) {
    const struct {
        const char* args;
        int status;
        const char* says;
    } cases[] = {
        {JoinPath("env SDL_AUDIODRIVER=none ", JoinPath(QELTOOL, " tone 440 0.2")), 1, "qeltool: no sound output device ("},
        {JoinPath(JoinPath(QELTOOL, " play "), JoinPath(ELEVEN_ASSETS_DIR, "/sound.pack no_such_cue.ogg")), 1, "holds no stored member"},
        {JoinPath(JoinPath(QELTOOL, " play "), JoinPath(ELEVEN_ASSETS_DIR, "/sound.pack sfx_menu_confirm.ogg --seconds -1")), 2,
         "--seconds takes a time of more than 0 and at most 3600 seconds, not \"-1\""},
        {JoinPath(QELTOOL, " tone 30000 1"), 2, "HZ takes a frequency of more than 0 and less than 24000 Hz, not \"30000\""},
        {JoinPath(QELTOOL, " stats-raw /nonexistent/out.raw 48000 2"), 1, "cannot be read"},
        {JoinPath(QELTOOL, " stats-raw out.raw 48000 0"), 2, "CHANNELS takes a channel count from 1 to 8, not \"0\""},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(RunCommandLine(std::string(c.args) + " 2>&1", out), c.status) << c.args;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.args << ": " << out;
    }
}
