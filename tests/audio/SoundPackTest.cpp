// The sound pack tool's parts: pack members written and walked by the sound engine's reader, Vorbis
// encoding that repeats its bytes and decodes again, WAV reading, and the synthesised cues of the
// content sources, crowd beds joining without a step.
#include "tests/support/BuildPaths.h"
#include "tools/soundpak/SoundPack.h"
#include "tools/soundpak/SoundSources.h"
#include "tools/soundpak/SoundSynth.h"
#include "audio/SoundCues.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"
#include "tests/qel/QelFixture.h"
#include "audio/qel/ZipReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using qeltest::Le16;
using qeltest::Le32;
using qeltest::Member;

// The members of a pack image as the sound engine's reader walks them, in pack order.
std::vector<qel::SZipFileEntry> ReadMembers(const std::string& bytes, std::string* damage = nullptr) {
    // The bytes go through a real file because the reader is opened by path, and the temporary
    // directory has to outlive the reader below.
    TempDir dir("soundpack");
    const std::string path = qeltest::WriteFile(dir, "p.pack", bytes);
    std::vector<qel::SZipFileEntry> out;
    {
        // The inner block ends the reader's life before the file system instance is destroyed, so
        // the order of the two must stay. The members are therefore copied into out while the
        // reader still exists.
        qel::CZipReader reader(path.c_str(), false, true);
        if (damage)
            *damage = reader.GetDamage();
        out.assign(reader.GetMembers().begin(), reader.GetMembers().end());
    }
    qel::FileSystemInterface::DestroyInstance();
    return out;
}

// Takes a member's bytes straight from the pack image at the position the reader reported, with no
// decompression, so a wrong offset shows up as wrong content. substr stops at the end of the
// image, which matters for a member that was cut short.
std::string Data(const std::string& pack, const qel::SZipFileEntry& m) {
    return pack.substr(static_cast<size_t>(m.fileDataPosition), m.uncompressedSize);
}

// Peaks at 0.5, half of full scale. The tool test below relies on that level when it expects a
// peak near -6 dBFS.
std::vector<float> Sine(int samples, float hz) {
    std::vector<float> out(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i)
        out[static_cast<size_t>(i)] = 0.5f * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / kSynthRate);
    return out;
}

} // namespace

TEST(SoundPack, WrittenMembersAreFoundWhereTheReaderLooks) {
    CPackWriter writer;
    ASSERT_TRUE(writer.Add("a.ogg", "first"));
    // The explicit length of 7 keeps the zero byte and what follows it; built from the bare
    // literal the string would end after "se".
    ASSERT_TRUE(writer.Add("sfx_b.ogg", std::string("se\0cond", 7)));
    // Names the game's reader could not index by their bare name, or would find twice.
    for (const std::string& bad : {std::string("dir/c.ogg"), std::string("c\\d.ogg"), std::string(""),
                                   std::string("a.ogg"), std::string(1024, 'n'), std::string("z\0.ogg", 6)})
        EXPECT_FALSE(writer.Add(bad, "x")) << bad.size();
    // The refused names must leave nothing behind in the pack: the walk below has to find exactly
    // the two members that were accepted.
    const std::string pack = writer.Finish();
    ASSERT_EQ(pack.compare(0, 4, "PK\3\4"), 0);

    std::string damage;
    const std::vector<qel::SZipFileEntry> members = ReadMembers(pack, &damage);
    EXPECT_EQ(damage, "");
    ASSERT_EQ(members.size(), 2u) << "the walk stops at the central directory";
    EXPECT_EQ(members[0].zipFileName, "a.ogg");
    EXPECT_EQ(Data(pack, members[0]), "first");
    EXPECT_EQ(members[1].zipFileName, "sfx_b.ogg");
    EXPECT_EQ(Data(pack, members[1]), std::string("se\0cond", 7));
    EXPECT_EQ(members[1].method, 0);
}

TEST(SoundPack, HeaderVariantsAndDamage) {
    const std::string zip = "PK\3\4", other = "GBMP";
    std::string damage;

    // Both signatures mixed; flag bit 3 puts the sizes in a descriptor and the data 12 bytes later.
    std::string pack = Member(other, 0, 0, "a.ogg", "AAAA") + Member(zip, 8, 0, "b.ogg", "BB", true) +
                       Member(zip, 0, 8, "c.ogg", "CCC") + "PK\1\2rest";
    // The central directory signature PK\1\2 after the third member ends the walk normally, so
    // damage stays empty although more bytes follow.
    std::vector<qel::SZipFileEntry> members = ReadMembers(pack, &damage);
    EXPECT_EQ(damage, "");
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(Data(pack, members[0]), "AAAA");
    EXPECT_EQ(Data(pack, members[1]), "BB");
    // Method 8 is reported as it stands in the header; the reader lists such a member instead of
    // treating it as damage.
    EXPECT_EQ(members[2].method, 8);

    // Damage ends the walk with a reason; the members before it stay, a member running past the end
    // is kept with the bytes that are there.
    struct Case {
        const char* what;
        // A local header is 30 bytes and the names here are 5, so data starts at byte 35. Cutting
        // a member at 36 leaves one data byte, and cutting the descriptor variant at 40 leaves 5
        // of its 12 descriptor bytes. In the last case 4 signature bytes and 22 zeros reach offset
        // 26, where the name length sits; 0x8000 there is -32768 as a signed 16-bit value.
        std::string bytes;
        // How many members survive the damage: the one with short data still counts, while one
        // whose header or descriptor is incomplete does not.
        size_t kept;
    } cases[] = {
        {"data past the end", Member(zip, 0, 0, "a.ogg", "AAAA") + Member(zip, 0, 0, "b.ogg", "BBBB").substr(0, 36), 2},
        {"header cut short", Member(zip, 0, 0, "a.ogg", "AAAA") + zip + "\0\0\0", 1},
        {"descriptor cut short", Member(zip, 8, 0, "a.ogg", "", true).substr(0, 40), 0},
        {"negative name length", zip + std::string(22, '\0') + Le16(0x8000) + Le16(0), 0},
    };
    for (const Case& c : cases) {
        members = ReadMembers(c.bytes, &damage);
        EXPECT_NE(damage, "") << c.what;
        EXPECT_EQ(members.size(), c.kept) << c.what;
    }
    EXPECT_EQ(Data(cases[0].bytes, ReadMembers(cases[0].bytes).back()), "B") << "cut to the byte present";
    EXPECT_TRUE(ReadMembers("", &damage).empty()) << "an empty pack holds nothing";
    // The last damaged case left a reason in this string, so finding it empty also shows that a
    // new read replaces the old result.
    EXPECT_EQ(damage, "");
}

TEST(SoundPack, VorbisRepeatsItsBytesAndDecodes) {
    const std::vector<float> tone = Sine(kSynthRate / 2, 440.0f);
    std::string a, b, c, error;
    ASSERT_TRUE(EncodeVorbis(tone, kSynthRate, 77, a, error)) << error;
    ASSERT_TRUE(EncodeVorbis(tone, kSynthRate, 77, b, error)) << error;
    // Only the serial differs from the first two runs. It is written into the page headers, so the
    // bytes must differ even though the sound is the same.
    ASSERT_TRUE(EncodeVorbis(tone, kSynthRate, 78, c, error)) << error;
    EXPECT_EQ(a, b) << "same samples and serial, same bytes";
    EXPECT_NE(a, c);
    // Guards the substr below: in an Ogg page header the serial takes bytes 14 to 17, after the
    // 4-byte signature, version, flags and 8-byte granule position.
    ASSERT_GE(a.size(), 18u);
    EXPECT_EQ(a.compare(0, 4, "OggS"), 0);
    EXPECT_EQ(a.substr(14, 4), Le32(77)) << "the stream serial";

    std::vector<short> pcm;
    int channels = 0, rate = 0;
    ASSERT_TRUE(DecodeVorbis(a, pcm, channels, rate));
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, kSynthRate);
    EXPECT_NEAR(static_cast<double>(pcm.size()), static_cast<double>(tone.size()), 64.0);
    // A stream cut to a third may either fail or decode to fewer samples; what it may not do is
    // succeed with the full length.
    EXPECT_FALSE(DecodeVorbis(a.substr(0, a.size() / 3), pcm, channels, rate) && pcm.size() == tone.size());
    EXPECT_FALSE(DecodeVorbis("not an ogg file at all", pcm, channels, rate));
    EXPECT_FALSE(DecodeVorbis("", pcm, channels, rate));
}

TEST(SoundPack, WavReading) {
    // Builds a mono 22050 Hz file with a 44-byte header. The size claimed by the data chunk is
    // passed apart from the data itself, so a test can make the two disagree. The 36 in the RIFF
    // size is "WAVE" (4), the format chunk (8 + 16) and the data chunk's header (8).
    auto wav = [](unsigned format, unsigned bits, const std::string& data, unsigned dataSize) {
        return "RIFF" + Le32(36 + static_cast<unsigned>(data.size())) + "WAVE" + "fmt " + Le32(16) + Le16(format) +
               Le16(1) + Le32(22050) + Le32(44100) + Le16(2) + Le16(bits) + "data" + Le32(dataSize) + data;
    };
    // As signed 16-bit values these are 16384 and -16384; divided by 32768 they give the 0.5 and
    // -0.5 expected below.
    const std::string two = Le16(0x4000) + Le16(0xC000);
    std::vector<float> samples;
    int rate = 0;
    ASSERT_TRUE(ReadWav(wav(1, 16, two, 4), samples, rate));
    EXPECT_EQ(rate, 22050);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_FLOAT_EQ(samples[0], 0.5f);
    EXPECT_FLOAT_EQ(samples[1], -0.5f);
    // A stream written without knowing its length gives what is there.
    ASSERT_TRUE(ReadWav(wav(1, 16, two, 0xFFFFFFFFu), samples, rate));
    EXPECT_EQ(samples.size(), 2u);
    EXPECT_FALSE(ReadWav(wav(3, 16, two, 4), samples, rate)) << "float format";
    EXPECT_FALSE(ReadWav(wav(1, 8, two, 4), samples, rate)) << "8-bit";
    // Twenty bytes end right after the format chunk's size field, so the chunk is announced but
    // none of its content is there.
    EXPECT_FALSE(ReadWav(wav(1, 16, two, 4).substr(0, 20), samples, rate)) << "cut short";
    EXPECT_FALSE(ReadWav("RIFF", samples, rate));
}

TEST(SoundSynth, EveryRecipeOfTheSourcesMakesSound) {
    SSynthStyles styles;
    std::string error;
    ASSERT_TRUE(LoadSynthStyles(JoinPath(ELEVEN_SOURCE_DIR, "/content/sound/styles.txt"), styles, error)) << error;
    SDbSources db;
    SSoundTables tables;
    ASSERT_TRUE(db.Load(JoinPath(ELEVEN_SOURCE_DIR, "/content/db"), error)) << error;
    ASSERT_TRUE(LoadSoundTables(JoinPath(ELEVEN_SOURCE_DIR, "/content/sound"), db, tables, error)) << error;
    int made = 0;
    for (size_t id = 0; id < tables.cues.size(); ++id) {
        const SSoundCue& c = tables.cues[id];
        // A cue's index in the table is its id, so entries without a kind are passed over, not
        // removed. Speech is not made by the synthesiser and is left out too.
        if (c.kind.empty() || c.kind == "speech")
            continue;
        std::vector<float> samples;
        ASSERT_TRUE(SynthesizeCue(c.kind, c.recipe, styles, static_cast<unsigned>(id), samples, error))
            << id << " " << c.name << ": " << error;
        ASSERT_FALSE(samples.empty()) << c.name;
        float peak = 0;
        for (float v : samples) {
            // Checked before the maximum is taken, because std::max(peak, v) keeps peak when v is
            // not a number and the bad sample would go unnoticed.
            ASSERT_TRUE(std::isfinite(v)) << c.name;
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_GT(peak, 0.05f) << c.name << " is silent";
        EXPECT_LE(peak, 1.0f) << c.name << " clips";
        ++made;
    }
    // Without this count the loop would pass even if the tables came back empty or whole groups of
    // cues had lost their kind. Effects 8 to 84 make 77, and 372 to 379 make 8.
    EXPECT_EQ(made, 8 + 77 + 8) << "music 0-7, effects 8-84 and 372-379";
}

TEST(SoundSynth, CrowdBedsLastOverHalfASecondAndChainWithoutAStep) {
    const SSynthStyles styles;
    std::string error;
    std::vector<std::vector<float>> beds;
    for (const char* mood : {"busy", "calm", "busy-to-calm", "calm-to-busy"}) {
        std::vector<float> bed;
        ASSERT_TRUE(SynthesizeCue("crowd", {mood, "3.0"}, styles, 49, bed, error)) << error;
        // The cue wrapper asks for a new crowd loop once less than half a second of the current
        // one is left, so a bed no longer than that would be due for replacement from its first
        // sample.
        ASSERT_GT(bed.size(), static_cast<size_t>(kSynthRate / 2)) << mood;
        // Every bed starts and ends at rest, so any one may follow any other (or itself).
        EXPECT_LT(std::fabs(bed.front()), 0.01f) << mood;
        EXPECT_LT(std::fabs(bed.back()), 0.01f) << mood;
        // The few milliseconds that bring a bed to rest move no faster than the sound beside them.
        auto steepest = [&bed](size_t from, size_t to) {
            float most = 0;
            for (size_t i = from; i < to; ++i)
                most = std::max({most, std::fabs(bed[i] - bed[i - 1]),
                                 std::fabs(bed[bed.size() - i] - bed[bed.size() - i - 1])});
            return most;
        };
        // Compares the outer 109 steps at each end with the 2000 steps next to them, so a fade
        // that is too abrupt fails even if the bed does end near zero.
        EXPECT_LE(steepest(1, 110), steepest(110, 2110)) << mood;
        beds.push_back(std::move(bed));
    }
    // Tries every ordered pair, a bed with itself included. The limit is the sum of the two 0.01
    // bounds checked above.
    for (const std::vector<float>& a : beds)
        for (const std::vector<float>& b : beds)
            EXPECT_LT(std::fabs(a.back() - b.front()), 0.02f);
    std::vector<float> shortBed;
    EXPECT_FALSE(SynthesizeCue("crowd", {"busy", "0.5"}, styles, 49, shortBed, error)) << "a loop must last over 0.5 s";
    EXPECT_FALSE(SynthesizeCue("fx", {"thud", "100"}, styles, 8, shortBed, error));
    EXPECT_FALSE(SynthesizeCue("music", {"no-such-style", "120"}, styles, 0, shortBed, error));
}

TEST(SoundPakTool, ListAndCheckReportEveryMemberAndEveryCue) {
    TempDir dir("soundpak");
    std::string ogg, error;
    ASSERT_TRUE(EncodeVorbis(Sine(kSynthRate / 4, 330.0f), kSynthRate, 1, ogg, error)) << error;
    CPackWriter writer;
    ASSERT_TRUE(writer.Add(std::string(kcSFXFiles[0]) + ".ogg", ogg));
    // Has the right signature but is no decodable stream, so the check must really decode a
    // member, not just look at its first bytes. Cue 1 is left out on purpose, to be reported as
    // missing.
    ASSERT_TRUE(writer.Add(std::string(kcSFXFiles[2]) + ".ogg", "OggS but nothing after it"));
    // Valid sound under a name that belongs to no cue: it has to appear in the listing but must
    // not add to the check's count of present cues.
    ASSERT_TRUE(writer.Add("not_a_cue.ogg", ogg));
    const std::string pack = writer.Finish();
    {
        // The block closes the stream, so the whole pack is on disk before the tool opens it.
        std::ofstream out(dir / "sound.pack", std::ios::binary);
        out << pack;
    }
    std::string out;
    EXPECT_EQ(RunToolAt(SOUNDPAK, "list " + dir / "sound.pack", out), 0);
    std::string expected;
    // The expected listing comes from the sound engine's own reader, so the tool must agree with
    // it on order, offset and size.
    for (const qel::SZipFileEntry& m : ReadMembers(pack))
        expected += m.zipFileName + " " + std::to_string(m.fileDataPosition) + " " + std::to_string(m.uncompressedSize) + "\n";
    EXPECT_EQ(out, expected);

    EXPECT_EQ(RunToolAt(SOUNDPAK, "check " + dir / "sound.pack", out), 1) << "a bad cue fails the check";
    EXPECT_NE(out.find("bad 2 " + std::string(kcSFXFiles[2]) + ".ogg\n"), std::string::npos) << out;
    EXPECT_NE(out.find("missing 1 " + std::string(kcSFXFiles[1]) + ".ogg\n"), std::string::npos);
    EXPECT_EQ(out.find(" 0 " + std::string(kcSFXFiles[0]) + ".ogg"), std::string::npos) << "a good cue is not listed";
    // One cue is good and one is bad, so all but two are missing. A bad cue counts neither as
    // present nor as missing.
    EXPECT_NE(out.find("\n1 present, " + std::to_string(kSoundCueCount - 2) + " missing, 1 bad\n"), std::string::npos);
    // The one good cue is a sine at half scale: its loudest sample is about -6 dBFS.
    const size_t worst = out.find("worst peak ");
    ASSERT_NE(worst, std::string::npos) << out;
    double dbfs = 0;
    int cue = -1;
    // The 127 in the scan format leaves room for the terminating zero in these 128 bytes.
    char name[128] = {};
    ASSERT_EQ(std::sscanf(out.c_str() + worst, "worst peak %lf dBFS: %127s (cue %d)", &dbfs, name, &cue), 3)
        << out.substr(worst);
    EXPECT_EQ(std::string(name), std::string(kcSFXFiles[0]) + ".ogg");
    // A peak of 0.5 is 20 * log10(0.5) = -6.02 dB. The tolerance allows for Vorbis being lossy,
    // which shifts the peak a little.
    EXPECT_NEAR(dbfs, -6.0, 0.5);
    EXPECT_EQ(cue, 0);

    // An empty pack fails; a pack of good cues with some missing passes, unless the cue list says a
    // missing one is always made (music, effects, crowd, chants).
    {
        CPackWriter empty;
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the tool runs.
        std::ofstream(dir / "empty.pack", std::ios::binary) << empty.Finish();
        CPackWriter good;
        ASSERT_TRUE(good.Add(std::string(kcSFXFiles[0]) + ".ogg", ogg));
        std::ofstream(dir / "good.pack", std::ios::binary) << good.Finish();
    }
    EXPECT_EQ(RunToolAt(SOUNDPAK, "check " + dir / "empty.pack", out), 1) << "nothing present";
    EXPECT_NE(out.find("\n0 present, " + std::to_string(kSoundCueCount) + " missing, 0 bad\n"), std::string::npos);
    EXPECT_EQ(RunToolAt(SOUNDPAK, "check " + dir / "good.pack", out), 0) << out.substr(out.size() - 200);
    const std::string src = std::string(ELEVEN_SOURCE_DIR) + "/content/sound";
    // The same pack that just passed now fails: with the sources given, the tool knows that cue 1
    // is not speech and may not be absent.
    EXPECT_EQ(RunToolAt(SOUNDPAK, "check " + dir / "good.pack" + " --src " + src, out), 1);
    EXPECT_NE(out.find("missing 1 " + std::string(kcSFXFiles[1]) + ".ogg (not speech: always made)\n"),
              std::string::npos);
    EXPECT_EQ(RunToolAt(SOUNDPAK, "check " + dir / "good.pack" + " --src " + dir / "no-sources", out), 1);
    // Here --db is given without --src, which counts as a wrong command line (2), unlike the
    // source directory that cannot be read above (1).
    EXPECT_EQ(RunToolAt(SOUNDPAK, "check " + dir / "good.pack" + " --db " + src, out), 2);

    // A damaged pack and bad command lines: one line on standard error, 1 and 2.
    {
        std::ofstream cut(dir / "cut.pack", std::ios::binary);
        // Forty bytes end inside the first member, whose header and name alone take more than 30.
        cut << pack.substr(0, 40);
    }
    EXPECT_EQ(RunToolAt(SOUNDPAK, "check " + dir / "cut.pack", out, true), 1);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(RunToolAt(SOUNDPAK, "list", out), 2);
    EXPECT_EQ(RunToolAt(SOUNDPAK, "build only-one-argument", out), 2);
    // The command line itself is complete, so the absent source directory gives 1, where the two
    // calls above lack arguments and give 2.
    EXPECT_EQ(RunToolAt(SOUNDPAK, "build " + dir / "x.pack" + " " + dir / "no-sources", out, true), 1);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}
