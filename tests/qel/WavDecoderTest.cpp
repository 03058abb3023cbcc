// The WAV decoder over fixtures of our own writer: frame counts, chunk layouts, IMA ADPCM blocks against
// a reference decoder written here from the standard tables, looping and seeking, and damaged files.
#include "audio/qel/DecoderWav.h"
#include "audio/qel/Streams.h"
#include "tests/qel/QelFixture.h"
#include "tools/qeltool/WavWriter.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace qel;
using namespace qeltest;

namespace {

// A WAV decoder and one cursor over bytes held in memory.
struct WavCursor {
    // The decoder is declared after the stream, so it is destroyed first and the stream outlives
    // it.
    QelPtr<StreamInterface> stream;
    StreamCursorInterface* streamCursor = nullptr;
    DecoderMSWav decoder;
    DecoderCursorInterface* cursor = nullptr;

    explicit WavCursor(const std::string& bytes) {
        // The stream is given a pointer into the string along with its length, so embedded zero
        // bytes do not end the data.
        StreamMemoryBufferParams params{bytes.data(), static_cast<int>(bytes.size()), 1, 0};
        stream.reset(StreamMemoryBufferFactory(&params));
        streamCursor = stream->CreateNewCursor();
        cursor = decoder.CreateNewCursor(streamCursor);
    }
    ~WavCursor() {
        // Cursors go back to the objects that made them, in reverse order: the decoder's cursor
        // was built on the stream cursor, so it goes first. The members themselves are destroyed
        // after this body.
        decoder.DestroyCursor(cursor);
        stream->DestroyCursor(streamCursor);
    }
    const TrackParams& Params() const { return cursor->GetTrackParams(); }
    // Every 16-bit sample the cursor delivers, asked for bytes at a time.
    std::vector<short> DecodeAll(int bytes = 4096, size_t most = 1 << 22) {
        // Decoding stops when Decode returns 0 or a negative value, or once most samples are
        // collected. That limit is what ends the loop for a looping cursor; it is tested between
        // blocks, so the result may exceed it by part of a block.
        std::vector<short> out;
        std::vector<short> block(static_cast<size_t>(bytes) / 2);
        for (int n; out.size() < most && (n = cursor->Decode(block.data(), bytes)) > 0;)
            out.insert(out.end(), block.begin(), block.begin() + n / 2);
        return out;
    }
    // Gives -1 when the sub-decoder is not the IMA one, for example on a PCM file. The cursor must
    // be one made by DecoderMSWav, since the first cast is unchecked.
    int FramesPerBlock() const {
        auto* ima = dynamic_cast<QelMSWavSubDecoderIMAADPCM*>(static_cast<DecoderMSWavCursor*>(cursor)->GetSubDecoder());
        return ima ? ima->GetFramesPerBlock() : -1;
    }
};

// The tag is the format code in the file: 1 for PCM, 17 for IMA ADPCM. Fields not set here keep
// the fixture's defaults, and callers adjust them afterwards.
SWavFixture Fixture(int tag, int channels, int frames) {
    SWavFixture f;
    f.formatTag = tag;
    f.channels = channels;
    f.frames = frames;
    return f;
}

// --- the reference IMA ADPCM decoder, from the standard tables --------------------------------

const int kSteps[89] = {7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
                        25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
                        88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
                        307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
                        1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
                        3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
                        12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the low three bits of a nibble, without its sign bit: small magnitudes shrink the
// next step by one entry, large ones grow it by up to eight.
const int kIndexShift[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// The data chunk of a one-chunk fixture (after the last "data" header).
std::string DataOf(const std::string& wav) {
    // Searching from the end finds the last chunk, so the fixture must have a single data chunk
    // for this to be all of its data.
    const size_t at = wav.rfind("data");
    // The size is little-endian; its three low bytes are enough for any chunk under 16 MiB.
    const size_t size = static_cast<unsigned char>(wav[at + 4]) | static_cast<unsigned char>(wav[at + 5]) << 8 |
                        static_cast<unsigned char>(wav[at + 6]) << 16;
    return wav.substr(at + 8, size);
}

// Decodes whole blocks: a header per channel, then 4 bytes of each channel in turn (low nibble first).
std::vector<short> ReferenceIma(const std::string& data, int channels, int blockAlign, int frames) {
    // Every block restarts from its own header, so blocks are decoded independently and no state
    // is carried over. Samples are gathered per channel first, because the data holds eight
    // samples of one channel before the next channel's eight, while the output is interleaved.
    std::vector<short> out;
    for (size_t block = 0; block + static_cast<size_t>(blockAlign) <= data.size(); block += static_cast<size_t>(blockAlign)) {
        const auto* b = reinterpret_cast<const unsigned char*>(data.data() + block);
        std::vector<int> value(static_cast<size_t>(channels)), index(static_cast<size_t>(channels));
        std::vector<std::vector<short>> lane(static_cast<size_t>(channels));
        for (int c = 0; c < channels; ++c) {
            // The header's 16-bit predictor is also the block's first sample, which is why a block
            // holds one frame more than its nibbles.
            value[c] = static_cast<short>(b[4 * c] | b[4 * c + 1] << 8);
            // The table ends at index 88, so a damaged header with a larger value is held there
            // instead of reading past it.
            index[c] = std::min<int>(b[4 * c + 2], 88);
            lane[c].push_back(static_cast<short>(value[c]));
        }
        // Each round takes 4 bytes, or 8 samples, per channel. A stereo block of 2048 has (2048 -
        // 8) / 8 = 255 rounds, giving 255 * 8 + 1 = 2041 frames.
        for (int at = 4 * channels; at + 4 * channels <= blockAlign; at += 4 * channels)
            for (int c = 0; c < channels; ++c)
                for (int k = 0; k < 8; ++k) {
                    const int byte = b[at + 4 * c + k / 2];
                    const int nibble = k % 2 == 0 ? byte & 15 : byte >> 4;
                    const int step = kSteps[index[c]];
                    // Each shift drops its own fraction, and a single multiplication would not
                    // match: at step 7, nibble 7 gives 0 + 7 + 3 + 1 = 11, whereas 15 * 7 / 8
                    // gives 13.
                    int diff = step >> 3;
                    diff += (nibble & 4) ? step : 0;
                    diff += (nibble & 2) ? step >> 1 : 0;
                    diff += (nibble & 1) ? step >> 2 : 0;
                    // Bit 3 is the sign. The sum is clamped rather than allowed to wrap, and the
                    // clamped value is what the next nibble builds on.
                    value[c] = std::clamp(value[c] + ((nibble & 8) ? -diff : diff), -32768, 32767);
                    // Moved only after the difference is computed, since a nibble is scaled by the
                    // step in force before it.
                    index[c] = std::clamp(index[c] + kIndexShift[nibble & 7], 0, 88);
                    lane[c].push_back(static_cast<short>(value[c]));
                }
        for (size_t f = 0; f < lane[0].size(); ++f)
            for (int c = 0; c < channels; ++c)
                out.push_back(lane[c][f]);
    }
    // Drops the padding frames of the last block. The min keeps resize from adding zeros when the
    // data holds fewer frames than asked for.
    out.resize(std::min(out.size(), static_cast<size_t>(frames) * channels));
    return out;
}

// Compares only the common length, so callers check the sizes separately. With nothing to compare
// it returns a huge value, so an empty decode fails the limit instead of passing as a perfect
// match.
double RmsDifference(const std::vector<short>& a, const std::vector<short>& b) {
    double sum = 0;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        sum += (a[i] - b[i]) * static_cast<double>(a[i] - b[i]);
    return n ? std::sqrt(sum / static_cast<double>(n)) : 1e9;
}

} // namespace

TEST_F(QelTest, WavLayoutsGiveTheirFramesAndSamples) {
    const struct {
        const char* name;
        SWavFixture fixture;
        int frames;
        int bits;
    } cases[] = {
        {"16-bit stereo, 4000 data bytes", Fixture(1, 2, 1000), 1000, 16},
        {"two data chunks of 2000 bytes", [] { auto f = Fixture(1, 2, 1000); f.dataChunks = 2; return f; }(), 1000, 16},
        {"8-bit mono behind an odd chunk and its pad",
         [] { auto f = Fixture(1, 1, 1001); f.bits = 8; f.oddChunk = true; f.dataChunks = 2; return f; }(), 1001, 8},
        {"an 8-byte fact chunk", [] { auto f = Fixture(1, 2, 1000); f.factSize = 8; return f; }(), 1000, 16},
        {"IMA ADPCM mono", Fixture(17, 1, 3000), 3000, 16},
        {"IMA ADPCM stereo", Fixture(17, 2, 3000), 3000, 16},
    };
    for (const auto& c : cases) {
        // The writer fills this with the 16-bit samples it encoded, which serve as the expected
        // output.
        std::vector<short> tone;
        const std::string wav = MakeWavFixture(c.fixture, &tone);
        WavCursor w(wav);
        ASSERT_EQ(w.Params().numChannels, c.fixture.channels) << c.name;
        EXPECT_EQ(w.Params().numSamples, c.frames) << c.name;
        EXPECT_EQ(w.Params().bitsPerSample, c.bits) << c.name;
        if (c.bits == 8) {
            // Eight-bit data comes out as bytes, so DecodeAll, which collects shorts, does not fit
            // here. The 2000 asked for exceed the 1001 available, which also checks the short
            // count at the end.
            std::string bytes(2000, '\0');
            const int n = w.cursor->Decode(bytes.data(), 2000);
            ASSERT_EQ(n, 1001) << c.name;
            // Eight-bit WAV samples are unsigned around 128: a tone value of 16384 becomes 64 +
            // 128 = 192, and -32768 becomes 0.
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(static_cast<unsigned char>(bytes[i]), (tone[i] >> 8) + 128) << c.name << " byte " << i;
        } else if (c.fixture.formatTag == 1) {
            // 1000 bytes are 250 stereo frames, so the tone arrives in several calls, and in the
            // split fixture some of them read from the second chunk.
            EXPECT_EQ(w.DecodeAll(1000), tone) << c.name;
        } else {
            const std::vector<short> pcm = w.DecodeAll(1000);
            EXPECT_EQ(pcm.size(), tone.size()) << c.name;
            // A sine of amplitude 16384 has an RMS of 11585: the ADPCM error stays under 5 % of it.
            EXPECT_LT(RmsDifference(pcm, tone), 580) << c.name << ": our encoder and decoder keep the tone";
        }
    }
}

TEST_F(QelTest, WavPcmDecodesWholeFramesSeeksAcrossChunksAndLoops) {
    SWavFixture f = Fixture(1, 2, 1000);
    std::vector<short> tone;
    {
        WavCursor w(MakeWavFixture(f, &tone));
        std::vector<short> out(600);
        // A stereo frame takes 4 bytes, so 1003 bytes hold 250 frames and the 3 spare bytes stay
        // unused.
        EXPECT_EQ(w.cursor->Decode(out.data(), 1003), 1000) << "a whole number of frames";
        EXPECT_EQ(std::vector<short>(out.begin(), out.begin() + 500), std::vector<short>(tone.begin(), tone.begin() + 500));
    }
    f.dataChunks = 2;
    WavCursor w(MakeWavFixture(f, &tone));
    const DataNode* first = w.decoder.GetWaveChunk().segments;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->next, nullptr);
    // 1000 frames of 4 bytes make 4000, split evenly over the two chunks.
    EXPECT_EQ(first->size, 2000u);
    ASSERT_EQ(w.cursor->Seek(700), 0);
    // Frame 700 is 500 frames of the first chunk plus 200 of the second. A node's offset is that
    // of the chunk header, hence the 8 bytes for id and size.
    EXPECT_EQ(w.streamCursor->Tell(), first->next->offset + 8 + 200 * 4) << "200 frames into the second chunk";
    short frame[2];
    ASSERT_EQ(w.cursor->Decode(frame, 4), 4);
    EXPECT_EQ(frame[0], tone[1400]);
    EXPECT_EQ(frame[1], tone[1401]);
    // For PCM the position just after the last frame is a valid seek target that leaves nothing to
    // decode; the IMA decoder refuses the same seek.
    EXPECT_EQ(w.cursor->Seek(1000), 0);
    EXPECT_FALSE(w.cursor->HasData());
    ClearLog();
    EXPECT_EQ(w.cursor->Seek(1001), -1);
    EXPECT_EQ(Logged("position is outside stream"), 1);

    // Looping: 1500 frames asked of a 1000-frame track wrap to frame 0 and go on.
    w.cursor->SetLoop(true);
    ASSERT_EQ(w.cursor->Seek(0), 0);
    std::vector<short> out(3000);
    // 6000 bytes are 1500 stereo frames, and one call must deliver them all across the wrap, chunk
    // boundary included.
    EXPECT_EQ(w.cursor->Decode(out.data(), 6000), 6000);
    std::vector<short> expected = tone;
    expected.insert(expected.end(), tone.begin(), tone.begin() + 1000);
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(w.cursor->HasData());
}

TEST_F(QelTest, WavImaAdpcmBlocksMatchTheReferenceDecoder) {
    const struct {
        int channels;
        int blockAlign;
        // Counted as (blockAlign - 4 * channels) * 2 / channels + 1: for mono 512 that is 508 * 2
        // + 1 = 1017. With three channels, 1012 * 2 / 3 + 1 gives 675, which is not a whole number
        // of 8-sample groups plus one. The reference would make 673 of it, so that row checks the
        // warning and the length but not the samples.
        int framesPerBlock;
        bool warns;
    } cases[] = {{2, 2048, 2041, false}, {1, 512, 1017, false}, {1, 256, 505, false}, {3, 1024, 675, true}};
    for (const auto& c : cases) {
        SWavFixture f = Fixture(17, c.channels, 5000);
        f.blockAlign = c.blockAlign;
        const std::string wav = MakeWavFixture(f);
        // Cleared before the cursor is built, because the warning is logged while the file is
        // being opened.
        ClearLog();
        WavCursor w(wav);
        const std::string name = std::to_string(c.channels) + " ch, block " + std::to_string(c.blockAlign);
        EXPECT_EQ(w.FramesPerBlock(), c.framesPerBlock) << name;
        EXPECT_EQ(Logged("Block size of adpcm is not compatible with 3 channels"), c.warns ? 1 : 0) << name;
        ASSERT_EQ(w.Params().numSamples, 5000) << name;
        // 4096 bytes never match a block's decoded size, so calls stop and resume in the middle of
        // blocks.
        const std::vector<short> decoded = w.DecodeAll(1 << 12);
        EXPECT_EQ(decoded.size(), 5000u * c.channels) << name << " plays to its end";
        if (!c.warns) {
            EXPECT_EQ(decoded, ReferenceIma(DataOf(wav), c.channels, c.blockAlign, 5000)) << name;
        }
        // Seeks: into a later block, to the end (refused without a line), past it (refused with one).
        if (!c.warns) {
            // With 2041 frames per block, frame 3001 is frame 960 of the second block. An ADPCM
            // sample depends on those before it in its block, so only a decode from the block
            // header gives the right value.
            ASSERT_EQ(w.cursor->Seek(3001), 0) << name;
            short one[3];
            ASSERT_EQ(w.cursor->Decode(one, 2 * c.channels), 2 * c.channels);
            EXPECT_EQ(one[0], decoded[3001 * c.channels]) << name;
        }
        ClearLog();
        // Unlike PCM, the IMA decoder returns -1 for the end position itself, though it logs
        // nothing for it.
        EXPECT_EQ(w.cursor->Seek(5000), -1) << name;
        EXPECT_EQ(Logged("outside stream"), 0) << name;
        EXPECT_EQ(w.cursor->Seek(5001), -1) << name;
        EXPECT_EQ(Logged("outside stream"), 1) << name;
    }
}

// The same comparison with an independent decoder program, when one is installed.
TEST_F(QelTest, WavImaAdpcmAgreesWithAnIndependentDecoder) {
    const char* path = getenv("PATH");
    std::string program;
    // The first program found wins: ffmpeg is looked for only when sox is in none of the
    // directories.
    for (const char* candidate : {"sox", "ffmpeg"}) {
        std::string dirs = path ? path : "";
        for (size_t at = 0; program.empty() && at <= dirs.size();) {
            // The last entry has no colon after it; find then returns npos, and the min turns that
            // into the end of the string.
            const size_t end = std::min(dirs.find(':', at), dirs.size());
            const std::string full = dirs.substr(at, end - at) + "/" + candidate;
            // An empty entry is skipped, since it would turn into a path at the file system root.
            if (end > at && access(full.c_str(), X_OK) == 0)
                program = candidate;
            at = end + 1;
        }
    }
    if (program.empty())
        GTEST_SKIP() << "no independent IMA ADPCM decoder (sox or ffmpeg) on PATH: comparison skipped";
    TempDir dir("qelima");
    const struct {
        int channels, blockAlign;
    } cases[] = {{1, 512}, {2, 512}, {2, 2048}};
    for (const auto& c : cases) {
        SWavFixture f = Fixture(17, c.channels, 4000);
        f.blockAlign = c.blockAlign;
        const std::string wav = WriteFile(dir, "ima.wav", MakeWavFixture(f));
        const std::string raw = dir / "ima.raw";
        // Both commands write headerless signed 16-bit little-endian samples, the layout the
        // memcpy below takes over on a little-endian machine.
        const std::string command = program == "sox"
                                        ? "sox " + wav + " -t raw -e signed-integer -b 16 -L " + raw + " 2>/dev/null"
                                        : "ffmpeg -loglevel error -y -i " + wav + " -f s16le " + raw;
        ASSERT_EQ(system(command.c_str()), 0) << command;
        std::ifstream in(raw, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<short> theirs(bytes.size() / 2);
        memcpy(theirs.data(), bytes.data(), theirs.size() * 2);
        // The other program decodes every frame of the last, padded block; the "fact" count ends ours.
        WavCursor w(MakeWavFixture(f));
        const std::vector<short> ours = w.DecodeAll();
        // Checked before the resize, which would otherwise fill a short result with zeros. In
        // mono, 4000 frames need four blocks of 1017, so the other program may deliver 4068.
        ASSERT_GE(theirs.size(), ours.size()) << program;
        theirs.resize(ours.size());
        EXPECT_EQ(ours, theirs) << program << ", " << c.channels << " ch, block " << c.blockAlign;
    }
}

TEST_F(QelTest, WavFilesOutsideTheFormatAreRefusedOrCut) {
    SWavFixture tag3 = Fixture(3, 2, 100);
    SWavFixture avi = Fixture(1, 2, 100);
    avi.form = "AVI ";
    SWavFixture shortFmt = Fixture(1, 2, 100);
    shortFmt.fmtSize = 14;
    SWavFixture noChannels = Fixture(1, 0, 100);
    SWavFixture noBits = Fixture(1, 2, 100);
    noBits.bits = 0;
    // Block align is at bytes 32 and 33 of the file: 12 bytes of RIFF header, 8 of chunk header,
    // then 12 into the fmt body.
    SWavFixture noAlign = Fixture(17, 2, 100);
    noAlign.blockAlign = 0;
    const struct {
        const char* name;
        std::string wav;
        const char* line;
    } refused[] = {
        {"format tag 3", MakeWavFixture(tag3), "Could not initialize MSWav subdecoder"},
        {"form AVI", MakeWavFixture(avi), "Could not initialize MSWav subdecoder"},
        {"fmt of 14 bytes", MakeWavFixture(shortFmt), "shorter than 16 bytes"},
        {"0 channels", MakeWavFixture(noChannels), "is 0"},
        {"0 bits", MakeWavFixture(noBits), "is 0"},
        // Block align 0 written by hand: the writer's 0 means its default.
        {"block align 0", [&] { std::string w = MakeWavFixture(noAlign); w[32] = w[33] = 0; return w; }(), "is 0"},
        {"not RIFF at all", std::string("OggS") + std::string(60, 'x'), "Could not initialize"},
        {"empty", std::string(), "Could not initialize"},
    };
    for (const auto& r : refused) {
        ClearLog();
        // A refused file still yields a usable cursor: its parameters are zero, and Decode returns
        // 0 with a log line instead of failing.
        WavCursor w(r.wav);
        EXPECT_EQ(w.Params().numChannels, 0) << r.name;
        EXPECT_EQ(w.Params().numSamples, 0) << r.name;
        EXPECT_EQ(Logged(r.line), 1) << r.name;
        EXPECT_FALSE(w.cursor->HasData()) << r.name;
        short pcm[8];
        EXPECT_EQ(w.cursor->Decode(pcm, sizeof pcm), 0) << r.name;
        EXPECT_EQ(Logged("Not MSWav subdecoder, cannot decode"), 1) << r.name;
    }

    // Played, with what the file holds: no data chunk gives 0 frames and no read; IMA without "fact"
    // counts the frames of its blocks; a data chunk that claims more than the stream is cut; a step index
    // above 88 decodes as 88.
    SWavFixture noData = Fixture(1, 2, 100);
    noData.noData = true;
    SWavFixture noFact = Fixture(17, 1, 1000);
    noFact.factSize = 0;
    SWavFixture steps = Fixture(17, 1, 1000);
    steps.stepIndex = 200;
    // 4000 - 1002 leaves 2998 data bytes, which are 749 whole frames and 2 bytes that must not be
    // counted.
    std::string cut = MakeWavFixture(Fixture(1, 2, 1000));
    cut.resize(cut.size() - 1002); // 3000 bytes left of 4000, and half a frame
    std::string huge = MakeWavFixture(Fixture(1, 2, 10));
    // Offset 36 is just after the 16-byte fmt body, so the format is known but the data chunk lies
    // behind the false one. The size plus its 8-byte header is exactly 2^32, which wraps to 0 in
    // 32-bit arithmetic and would leave a careless walk standing still.
    huge.insert(36, std::string("junk") + Le32(0xFFFFFFF8u)); // an unknown chunk "as long as" 4 GiB
    const struct {
        const char* name;
        std::string wav;
        int frames;
    } played[] = {
        {"no data chunk", MakeWavFixture(noData), 0},
        {"IMA without fact: two blocks of 505", MakeWavFixture(noFact), 1010},
        {"data cut short", cut, 749},
        {"a chunk claiming 4 GiB ends the walk", huge, 0},
        {"step index 200", MakeWavFixture(steps), 1000},
    };
    for (const auto& p : played) {
        WavCursor w(p.wav);
        ASSERT_GT(w.Params().numChannels, 0) << p.name;
        EXPECT_EQ(w.Params().numSamples, p.frames) << p.name;
        // Taken after opening, so the check below sees only what decoding itself reads.
        const int before = w.streamCursor->Tell();
        const std::vector<short> pcm = w.DecodeAll();
        EXPECT_EQ(pcm.size(), static_cast<size_t>(p.frames) * w.Params().numChannels) << p.name;
        if (p.frames == 0) {
            EXPECT_EQ(w.streamCursor->Tell(), before) << p.name << ": nothing read";
        }
        // The point is that the call returns: a loop over a track of 0 frames would wrap forever
        // if it waited for the buffer to fill.
        w.cursor->SetLoop(true);
        std::vector<short> twice(4000);
        EXPECT_LE(w.cursor->Decode(twice.data(), 8000), 8000) << p.name << ": a loop over nothing ends";
    }
    const std::string stepped = MakeWavFixture(steps);
    WavCursor w(stepped);
    // 256 is the block size behind the 505-frame blocks above, and 1000 the fixture's frame count.
    EXPECT_EQ(w.DecodeAll(), ReferenceIma(DataOf(stepped), 1, 256, 1000)) << "the reference clamps to 88 too";
}
