// The raw and Ogg Vorbis decoders: raw looping and references, seeks outside the track, streams that
// are not Ogg Vorbis, looping Ogg cursors, the stdio-style input over a stream cursor, streamed and
// memory-resident decoding agreeing with stb_vorbis's own whole-file decoder, and damaged files.
#include "audio/qel/Decoders.h"
#include "audio/qel/Streams.h"
#include "audio/qel/TrackReader.h"
#include "tests/qel/QelFixture.h"
#include "tools/soundpak/SoundPack.h"
#include "tools/soundpak/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace qel;
using namespace qeltest;

namespace {

// A stream over bytes held by the test: memory (type 0) or a file written to dir (type 1).
struct TestStream {
    // Declared before the cursor it makes, and released only after the destructor body has
    // destroyed that cursor.
    QelPtr<StreamInterface> stream;
    StreamCursorInterface* cursor = nullptr;

    // Callers may pass a temporary such as std::string(4000, 'x'), which is gone once construction
    // ends, so the stream cannot depend on the caller's string afterwards. File streams all use
    // the one name stream.bin, so two of them alive at once need different folders.
    TestStream(const std::string& bytes, bool file, const TempDir& dir) {
        if (file) {
            const std::string path = WriteFile(dir, "stream.bin", bytes);
            stream.reset(StreamCFileFactory(const_cast<char*>(path.c_str())));
        } else {
            StreamMemoryBufferParams params{bytes.data(), static_cast<int>(bytes.size()), 1, 0};
            stream.reset(StreamMemoryBufferFactory(&params));
        }
        // The cursor stays null when the factory gives no stream; the destructor tests the stream
        // for the same reason.
        cursor = stream ? stream->CreateNewCursor() : nullptr;
    }
    // The cursor goes back to the stream that made it, so this has to happen in the body, before
    // the stream member is released.
    ~TestStream() {
        if (stream)
            stream->DestroyCursor(cursor);
    }
};

// Owns a Vorbis decoder and its one cursor. The decoder must stay the first member, since the
// cursor's initialiser calls it. Declare a VorbisCursor after the TestStream it reads from, so
// that it is destroyed first.
struct VorbisCursor {
    DecoderStbVorbis decoder;
    DecoderCursorInterface* cursor;
    explicit VorbisCursor(StreamCursorInterface* stream) : cursor(decoder.CreateNewCursor(stream)) {}
    ~VorbisCursor() { decoder.DestroyCursor(cursor); }
};

// The tone with a 32-bit field of its comment header replaced: field 0 is the vendor length, 1 the
// comment count (Ogg pages: 27 header bytes, the lacing table, the body; the comment header starts page 2
// with its type byte and "vorbis").
std::string WithCommentField(int field, unsigned value) {
    // Works on a copy in which just four bytes change: the page's lengths and checksum stay as
    // they were.
    std::string ogg = OggTone();
    // The step through unsigned char matters: a lacing value of 255 held in a signed char would
    // turn into a huge size_t.
    auto byte = [&ogg](size_t at) { return static_cast<size_t>(static_cast<unsigned char>(ogg[at])); };
    // Byte 26 of a page gives the length of its lacing table, and the table's values add up to the
    // length of the body. With one entry of value 30, page 2 would start at 27 + 1 + 30 = 58.
    size_t page2 = 27 + byte(26);
    for (size_t i = 0; i < byte(26); ++i)
        page2 += byte(27 + i);
    size_t at = page2 + 27 + byte(page2 + 26) + 7;
    // Steps over the 4-byte vendor length and the vendor text to reach the count. Only the two low
    // bytes of the length are read, enough for a vendor text shorter than 65536 bytes.
    if (field == 1)
        at += 4 + (byte(at) | byte(at + 1) << 8);
    // The field is little-endian: 0x40000000 is written as 00 00 00 40.
    for (int i = 0; i < 4; ++i)
        ogg[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return ogg;
}

// The tone is mono, so one short is one frame and the size of the result also serves as the
// track's frame count.
std::vector<short> Reference(const std::string& ogg) {
    std::vector<short> pcm;
    int channels = 0, rate = 0;
    DecodeVorbis(ogg, pcm, channels, rate);
    return pcm;
}

} // namespace

TEST_F(QelTest, RawCursorLoopsAndHandsOutReferences) {
    std::string bytes(400, '\0');
    // Steps of 7 modulo 256 repeat only after 256 bytes, so a copy taken from a slightly wrong
    // offset does not compare equal.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    TempDir dir("qelraw");
    TestStream memory(bytes, false, dir);
    // 100 frames of two 16-bit channels are 100 * 4 = 400 bytes, exactly the stream.
    TrackParams params{2, 22050, 16, 100};
    QelPtr<DecoderInterface> decoder(DecoderRawFactory(&params));
    EXPECT_EQ(decoder->GetType(), 0);
    EXPECT_EQ(static_cast<TrackParams*>(decoder->GetParam())->numSamples, 100);
    DecoderCursorInterface* cursor = decoder->CreateNewCursor(memory.cursor);
    cursor->SetLoop(true);
    std::vector<unsigned char> out(500);
    EXPECT_EQ(cursor->Decode(out.data(), 500), 500) << "the whole stream, then 100 bytes from its start";
    EXPECT_EQ(memcmp(out.data(), bytes.data(), 400), 0);
    EXPECT_EQ(memcmp(out.data() + 400, bytes.data(), 100), 0);

    // The looped decode above stopped 100 bytes into its second pass; without this the first
    // reference would not start at byte 0.
    ASSERT_EQ(cursor->Seek(0), 0);
    EXPECT_TRUE(cursor->AllowBufferReference());
    void* ref = nullptr;
    EXPECT_EQ(cursor->DecodeRef(ref, 500), 400) << "one reference never crosses the loop point";
    EXPECT_EQ(memcmp(ref, bytes.data(), 400), 0);
    EXPECT_EQ(cursor->DecodeRef(ref, 8), 8);
    EXPECT_EQ(memcmp(ref, bytes.data(), 8), 0) << "the next reference starts again at byte 0";
    EXPECT_TRUE(cursor->HasData());
    decoder->DestroyCursor(cursor);

    // Without the loop the stream simply ends.
    TestStream file(bytes, true, dir);
    cursor = decoder->CreateNewCursor(file.cursor);
    // A file stream has no bytes in memory to point at, so the cursor must be read with Decode.
    EXPECT_FALSE(cursor->AllowBufferReference());
    EXPECT_EQ(cursor->Decode(out.data(), 500), 400);
    EXPECT_FALSE(cursor->HasData());
    // Reading on at the end gives 0 bytes, not an error value.
    EXPECT_EQ(cursor->Decode(out.data(), 500), 0);
    decoder->DestroyCursor(cursor);
}

TEST_F(QelTest, RawSeeksStayInsideTheTrack) {
    TempDir dir("qelraw");
    TestStream memory(std::string(4000, 'x'), false, dir);
    TrackParams params{2, 22050, 16, 1000};
    DecoderRaw decoder(&params);
    DecoderCursorInterface* cursor = decoder.CreateNewCursor(memory.cursor);
    // Seek counts frames while Tell counts bytes: frame 1000 is byte 1000 * 4 = 4000. The position
    // just past the last frame is still accepted; 1001 is the first one refused, and it leaves the
    // stream where it was.
    EXPECT_EQ(cursor->Seek(1000), 0);
    EXPECT_EQ(memory.cursor->Tell(), 4000);
    EXPECT_EQ(cursor->Seek(1001), -1);
    EXPECT_EQ(memory.cursor->Tell(), 4000);
    EXPECT_EQ(Logged("[QEL W4] Decoder seek failed : position is outside stream"), 1);
    // Taken as a signed int this would be -1, which a signed comparison with 1000 would let
    // through.
    EXPECT_EQ(cursor->Seek(0xFFFFFFFFu), -1);
    decoder.DestroyCursor(cursor);
    DecoderRaw empty(nullptr);
    EXPECT_EQ(static_cast<TrackParams*>(empty.GetParam())->numChannels, 0);
}

TEST_F(QelTest, VorbisCursorRefusesWhatIsNotOggVorbis) {
    TempDir dir("qelogg");
    for (bool file : {false, true}) {
        // The log is emptied on each pass so that the count of 1 below belongs to this stream
        // alone.
        ClearLog();
        TestStream stream("RIFF, and nothing an Ogg reader could use", file, dir);
        VorbisCursor vorbis(stream.cursor);
        const TrackParams& p = vorbis.cursor->GetTrackParams();
        EXPECT_EQ(p.numChannels, 0);
        EXPECT_EQ(p.samplingRate, 0);
        EXPECT_EQ(p.bitsPerSample, 0);
        EXPECT_EQ(p.numSamples, 0);
        EXPECT_EQ(Logged("[QEL W3] Could not open vorbis stream, error "), 1) << "file " << file;
        // A cursor that failed to open can still be called: it reports no data, decodes 0 bytes
        // and refuses even a seek to 0.
        EXPECT_FALSE(vorbis.cursor->HasData());
        short out[16];
        EXPECT_EQ(vorbis.cursor->Decode(out, sizeof out), 0);
        EXPECT_EQ(vorbis.cursor->Seek(0), -1);
    }
    VorbisCursor none(nullptr);
    EXPECT_EQ(none.cursor->GetTrackParams().numChannels, 0);
}

TEST_F(QelTest, VorbisStreamedAndMemoryDecodingMatchStbVorbis) {
    const std::vector<short> expected = Reference(OggTone());
    // Keeps the comparison meaningful: an empty reference would equal an empty decode.
    ASSERT_GT(expected.size(), 10000u);
    TempDir dir("qelogg");
    for (bool file : {false, true}) {
        TestStream stream(OggTone(), file, dir);
        VorbisCursor vorbis(stream.cursor);
        // A file is decoded as a stream and a memory buffer directly, so the two passes cover both
        // paths of the decoder.
        EXPECT_EQ(static_cast<DecoderStbVorbisCursor*>(vorbis.cursor)->IsStreamed(), file);
        const TrackParams& p = vorbis.cursor->GetTrackParams();
        EXPECT_EQ(p.numChannels, 1);
        EXPECT_EQ(p.samplingRate, kSynthRate);
        EXPECT_EQ(p.bitsPerSample, 16);
        EXPECT_EQ(p.numSamples, static_cast<int>(expected.size()));
        std::vector<short> pcm;
        QelDecodeAll(*vorbis.cursor, pcm, 1 << 30);
        EXPECT_TRUE(pcm == expected) << "file " << file;
        EXPECT_FALSE(vorbis.cursor->HasData());
    }
}

TEST_F(QelTest, VorbisLoopWrapsToTheFirstFrame) {
    const std::vector<short> expected = Reference(OggTone());
    TempDir dir("qelogg");
    for (bool file : {false, true}) {
        TestStream stream(OggTone(), file, dir);
        VorbisCursor vorbis(stream.cursor);
        vorbis.cursor->SetLoop(true);
        const int frames = vorbis.cursor->GetTrackParams().numSamples;
        // Decode in odd blocks until the call that reaches the last frame, then go on.
        std::vector<short> pcm(1000);
        std::vector<short> heard;
        while (static_cast<int>(heard.size()) < frames) {
            // Decode takes bytes, hence the * 2. The last request is trimmed to the frames left:
            // with 300 to go it asks for 600 bytes. An untrimmed one would loop and add frames
            // from the start to heard.
            const int bytes = vorbis.cursor->Decode(pcm.data(), std::min<int>(1000, frames - static_cast<int>(heard.size())) * 2);
            // Also ends the loop if decoding stalls, since heard would then never grow.
            ASSERT_GT(bytes, 0);
            heard.insert(heard.end(), pcm.begin(), pcm.begin() + bytes / 2);
        }
        EXPECT_TRUE(heard == expected) << "file " << file;
        EXPECT_TRUE(vorbis.cursor->HasData()) << "a looping cursor always has data";
        // 1000 bytes here are 500 mono frames, the number compared below.
        const int bytes = vorbis.cursor->Decode(pcm.data(), 1000);
        ASSERT_EQ(bytes, 1000);
        EXPECT_TRUE(std::equal(pcm.begin(), pcm.begin() + 500, expected.begin())) << "back at frame 0, file " << file;
    }
}

TEST_F(QelTest, VorbisSeeksOnlyToTheStart) {
    const std::vector<short> expected = Reference(OggTone());
    TempDir dir("qelogg");
    TestStream stream(OggTone(), true, dir);
    VorbisCursor vorbis(stream.cursor);
    short pcm[200];
    ASSERT_EQ(vorbis.cursor->Decode(pcm, 200), 200);
    // Frame 5 lies inside the track, so this is refused by the start-only rule, with the assertion
    // line and without the range message. The far seek further down gets the range message
    // instead.
    EXPECT_EQ(vorbis.cursor->Seek(5), -1);
    EXPECT_EQ(Logged("[QEL W1] Assertion failed (DecoderStbVorbisCursor::Seek:"), 1);
    EXPECT_EQ(Logged("Vorbis decoder can only seek to 0"), 1);
    EXPECT_EQ(Logged("position is outside stream"), 0);
    ASSERT_EQ(vorbis.cursor->Decode(pcm, 200), 200);
    // 200 bytes are 100 frames, so the second block must match the reference from frame 100.
    EXPECT_TRUE(std::equal(pcm, pcm + 100, expected.begin() + 100)) << "decoding went on where it was";
    EXPECT_EQ(vorbis.cursor->Seek(1u << 30), -1);
    EXPECT_EQ(Logged("[QEL W4] Decoder seek failed : position is outside stream"), 1);
    EXPECT_EQ(vorbis.cursor->Seek(0), 0);
    ASSERT_EQ(vorbis.cursor->Decode(pcm, 200), 200);
    EXPECT_TRUE(std::equal(pcm, pcm + 100, expected.begin()));
}

TEST_F(QelTest, StdioStyleInputOverAStreamCursor) {
    TempDir dir("qelogg");
    TestStream stream("OggS", true, dir);
    EXPECT_EQ(QelStreamReadByte(stream.cursor), 'O');
    char block[8] = {};
    // Three bytes are left and eight are asked for: one whole 2-byte element counts, yet the odd
    // byte is consumed too, which is why the position is 4 afterwards.
    EXPECT_EQ(QelStreamReadBlock(block, 2, 4, stream.cursor), 1) << "whole elements only";
    EXPECT_EQ(QelStreamReadBlock(block, 0, 4, stream.cursor), 0);
    EXPECT_EQ(QelStreamTell(stream.cursor), 4);
    // The last of the four bytes has index 3, so offset 0 lands there, where stdio's SEEK_END
    // would give 4.
    EXPECT_EQ(QelStreamSeek(stream.cursor, 0, 2), 0);
    EXPECT_EQ(QelStreamTell(stream.cursor), 3) << "origin 2 counts back from the last byte";
    EXPECT_EQ(QelStreamReadByte(stream.cursor), 'S');
    EXPECT_EQ(QelStreamReadByte(stream.cursor), -1) << "the byte read at the end";
    EXPECT_EQ(QelStreamSeek(stream.cursor, 9, 0), -1);
    EXPECT_EQ(QelStreamReadByte(nullptr), -1);
    EXPECT_EQ(QelStreamReadBlock(block, 1, 1, nullptr), 0);
    EXPECT_EQ(QelStreamTell(nullptr), -1);
    EXPECT_EQ(QelStreamSeek(nullptr, 0, 0), -1);
    // Closing reports success and logs a line but leaves the cursor usable, as the seek below
    // relies on.
    EXPECT_EQ(QelStreamClose(stream.cursor), 0);
    EXPECT_EQ(Logged("Must not use this method"), 1);

    // The FILE stb_vorbis reads: its reads, seeks and tells are the cursor's.
    ASSERT_EQ(stream.cursor->Seek(0, 0), 0);
    FILE* file = QelOpenStreamFile(stream.cursor);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fgetc(file), 'O');
    EXPECT_EQ(fseek(file, 2, SEEK_SET), 0);
    EXPECT_EQ(fgetc(file), 'g');
    EXPECT_EQ(ftell(file), 3);
    EXPECT_NE(fseek(file, 10, SEEK_SET), 0);
    // TestStream still destroys the cursor later, so closing the FILE must not do it.
    fclose(file);
    EXPECT_EQ(QelOpenStreamFile(nullptr), nullptr);
}

TEST_F(QelTest, DamagedOggEndsTheTrackWithoutReadingPastTheStream) {
    const std::string& ogg = OggTone();
    const size_t full = Reference(ogg).size();
    std::string corrupt = ogg;
    // XOR with a non-zero mask changes each of the 64 bytes, whatever it held.
    for (size_t i = ogg.size() / 2; i < ogg.size() / 2 + 64; ++i)
        corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
    // When refused is true the cursor must not open; false demands nothing either way, and only
    // the general limits below apply.
    struct Case {
        const char* what;
        std::string bytes;
        bool refused;
    } cases[] = {
        {"cut at a third", ogg.substr(0, ogg.size() / 3), false},
        {"cut inside the headers", ogg.substr(0, 60), true},
        {"a corrupt page mid-stream", corrupt, false},
        {"the last byte missing", ogg.substr(0, ogg.size() - 1), false},
        {"a comment count no packet holds", WithCommentField(1, 0x40000000u), true},
        {"a vendor length of 2^32 - 1", WithCommentField(0, 0xFFFFFFFFu), true},
        {"a vendor length past the packet", WithCommentField(0, 5000u), true},
        {"comments that fit", WithCommentField(1, 0u), false},
    };
    TempDir dir("qelogg");
    for (const Case& c : cases) {
        for (bool file : {false, true}) {
            // The bytes sit in a block of their own size, so a read past them is an error the
            // sanitizer reports.
            TestStream stream(c.bytes, file, dir);
            VorbisCursor vorbis(stream.cursor);
            const TrackParams& p = vorbis.cursor->GetTrackParams();
            std::vector<short> pcm;
            const long long frames = QelDecodeAll(*vorbis.cursor, pcm, 1 << 30);
            // A negative count would become a huge size_t and fail here as well.
            EXPECT_LE(static_cast<size_t>(frames), full) << c.what << ", file " << file;
            EXPECT_TRUE(p.numChannels == 0 || p.numChannels == 1) << c.what;
            if (c.refused) {
                EXPECT_EQ(p.numChannels, 0) << c.what << ", file " << file;
            }
            if (p.numChannels == 0) {
                EXPECT_EQ(frames, 0) << c.what;
            }
        }
    }
}
