// The sound pack this build made, read through the engine: every member decodes (pack, file stream,
// Ogg Vorbis cursor), a cue of every kind is byte-equal to stb_vorbis's whole-file decoding, and the
// engine's tool and the pack tool agree on the pack and measure its sounds.
#include "tests/support/BuildPaths.h"
#include "audio/SoundCues.h"
#include "audio/qel/FileSystem.h"
#include "audio/qel/Streams.h"
#include "audio/qel/TrackReader.h"
#include "audio/qel/ZipReader.h"
#include "tests/qel/QelFixture.h"
#include "tests/support/ToolRun.h"
#include "tools/soundpak/SoundPack.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace qel;
using namespace qeltest;

namespace {

const std::string kPack = JoinPath(ELEVEN_ASSETS_DIR, "/sound.pack");

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The members of the synthesized effects (cues of kind fx in the content's cue list).
std::set<std::string> EffectMembers() {
    std::ifstream in(JoinPath(ELEVEN_SOURCE_DIR, "/content/sound/cues.txt"));
    std::set<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string id, name, kind;
        if (f >> id >> name >> kind && kind == "fx" && std::isdigit(static_cast<unsigned char>(id[0])))
            names.insert(name + ".ogg");
    }
    return names;
}

} // namespace

TEST_F(QelTest, EveryMemberOfTheBuiltPackDecodesThroughTheEngine) {
    FileSystemInterface* fs = FileSystemInterface::GetInstance();
    ASSERT_EQ(fs->SetArchive(kPack.c_str(), false, true, true), 0) << kPack;
    const auto& members = fs->GetArchive()->GetMembers();
    ASSERT_EQ(fs->GetArchive()->GetDamage(), "");
    ASSERT_GT(members.size(), 5000u);

    // Four readers at once, as the engine's threads share the file system.
    std::atomic<size_t> next{0};
    std::atomic<int> bad{0};
    std::vector<std::string> failures[4], loud[4];
    std::vector<std::thread> threads;
    // Speech peaks at -1 dBFS; the encoder may overshoot by a little, never up to full scale. Effects keep
    // their own level but never reach full scale.
    const int kSpeechLimit = static_cast<int>(32768 * std::pow(10.0, -0.5 / 20));
    const std::set<std::string> effects = EffectMembers();
    ASSERT_GT(effects.size(), 20u);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::vector<short> pcm;
            TrackParams params;
            for (size_t i; (i = next++) < members.size();) {
                const char* name = members[i].zipFileName.c_str();
                if (!QelDecodeFile(name, pcm, params) || params.numChannels != 1 || params.samplingRate != 22050 ||
                    static_cast<int>(pcm.size()) != params.numSamples || pcm.empty()) {
                    ++bad;
                    failures[t].push_back(name);
                    continue;
                }
                int peak = 0;
                for (short v : pcm)
                    peak = std::max(peak, std::abs(static_cast<int>(v)));
                if ((std::strncmp(name, "vfx_", 4) == 0 && peak > kSpeechLimit) || (effects.count(name) && peak >= 32767))
                    loud[t].push_back(std::string(name) + " peaks at " + std::to_string(peak));
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(bad.load(), 0);
    for (const auto& list : failures)
        for (const std::string& name : list)
            ADD_FAILURE() << name << " does not decode to mono 22050 Hz";
    for (const auto& list : loud)
        for (const std::string& what : list)
            ADD_FAILURE() << what;
}

TEST_F(QelTest, CuesOfEveryKindDecodeByteEqualToStbVorbis) {
    // Music, menu clicks, two crowd beds, a club chant, a minute call, a score call, a footballer's
    // and a team's name.
    const int cues[] = {0, 1, 2, 3, 4, 5, 6, 7, 372, 373, 374, 375, 376, 377, 378, 379, 49, 78, 50, 85, 380, 462, 2919};
    FileSystemInterface* fs = FileSystemInterface::GetInstance();
    ASSERT_EQ(fs->SetArchive(kPack.c_str(), false, true, true), 0) << kPack;
    const std::string pack = ReadBytes(kPack);
    for (int id : cues) {
        const std::string name = std::string(kcSFXFiles[id]) + ".ogg";
        SCOPED_TRACE(name);
        int offset = 0, size = 0;
        ASSERT_TRUE(fs->GetArchive()->getFileInfo(name.c_str(), offset, size));
        std::vector<short> expected;
        int channels = 0, rate = 0;
        ASSERT_TRUE(DecodeVorbis(pack.substr(static_cast<size_t>(offset), static_cast<size_t>(size)), expected, channels, rate));
        std::vector<short> streamed;
        TrackParams params;
        ASSERT_TRUE(QelDecodeFile(name.c_str(), streamed, params));
        EXPECT_TRUE(streamed == expected) << streamed.size() << " against " << expected.size() << " samples";

        // The same member held in memory decodes the same.
        StreamMemoryBufferParams memory{pack.data() + offset, size, 0, 0};
        QelPtr<StreamInterface> stream(StreamMemoryBufferFactory(&memory));
        StreamCursorInterface* cursor = stream->CreateNewCursor();
        DecoderStbVorbis decoder;
        DecoderCursorInterface* vorbis = decoder.CreateNewCursor(cursor);
        std::vector<short> resident;
        QelDecodeAll(*vorbis, resident, 1 << 30);
        EXPECT_TRUE(resident == expected);
        decoder.DestroyCursor(vorbis);
        stream->DestroyCursor(cursor);
    }
}

TEST(QelTool, ListsDecodesAndMeasuresThePackAsTheGameReadsIt) {
    std::string ours, theirs;
    ASSERT_EQ(RunToolAt(QELTOOL, "pack-list " + kPack, ours), 0);
    ASSERT_EQ(RunToolAt(SOUNDPAK, "list " + kPack, theirs), 0);
    EXPECT_GT(OutputLines(ours).size(), 5000u);
    EXPECT_TRUE(ours == theirs) << "qeltool pack-list and soundpak list differ";

    TempDir dir("qeltool");
    std::string out;
    ASSERT_EQ(RunToolAt(QELTOOL, "decode " + kPack + " m_title.ogg " + dir / "t.wav", out), 0);
    EXPECT_EQ(out, "m_title.ogg: 1 ch, 22050 Hz, 881920 frames\n");
    const std::string wav = ReadBytes(dir / "t.wav");
    ASSERT_EQ(wav.size(), 44u + 881920u * 2u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(wav.substr(36, 4), "data");
    std::vector<float> samples;
    int rate = 0;
    ASSERT_TRUE(ReadWav(wav, samples, rate)) << "the WAV reads back";
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(samples.size(), 881920u);

    // Each cue is heard (RMS above 0.05) and does not clip.
    for (const char* name : {"m_title.ogg", "sfx_menu_confirm.ogg", "sfx_crowd_busy_loop.ogg"}) {
        ASSERT_EQ(RunToolAt(QELTOOL, "stats " + kPack + " " + name, out), 0) << name;
        double seconds = 0, rms = 0, peak = 0, quiet = 0;
        char measured[64] = {};
        ASSERT_EQ(sscanf(out.c_str(), "%63[^:]: %lf s, rms %lf, peak %lf, near silence %lf", measured, &seconds, &rms,
                         &peak, &quiet),
                  5)
            << out;
        EXPECT_STREQ(measured, name);
        EXPECT_GT(seconds, 0.05) << name;
        EXPECT_GT(rms, 0.05) << name;
        EXPECT_LT(peak, 1.0) << name;
        EXPECT_GT(peak, rms) << name;
        EXPECT_LT(quiet, 50.0) << name;
    }

    // Errors: one line on standard error and status 1; bad command lines status 2.
    struct Case {
        std::string args;
        int status;
    } cases[] = {
        {"stats " + kPack + " no_such_cue.ogg", 1},
        {"decode " + dir / "missing.pack" + " m_title.ogg " + dir / "x.wav", 1},
        {"pack-list " + dir / "missing.pack", 1},
        {"decode " + kPack + " m_title.ogg " + dir / "no-folder/x.wav", 1},
        {"pack-list", 2},
        {"decode " + kPack, 2},
        {"play", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunToolAt(QELTOOL, c.args, out, true), c.status) << c.args;
        if (c.status == 1) {
            EXPECT_EQ(OutputLines(out).size(), 1u) << c.args << ": " << out;
        }
    }
}
