// The native music decoder over files our writer makes from descriptions: the sample readers, the
// sequencer's switches and fades, mixing on constant levels (exact gains), end of play, the cursor's
// queue of requests, snapshots and rewinds, and tones heard switching at a cue.
#include "tests/support/BuildPaths.h"
#include "audio/qel/DecoderNative.h"
#include "audio/qel/DecoderWav.h"
#include "audio/qel/Streams.h"
#include "tests/qel/QelFixture.h"
#include "tools/qeltool/NativeWriter.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace qel;
using namespace qeltest;

namespace {

const std::string kFixtures = JoinPath(ELEVEN_SOURCE_DIR, "/tests/audio/fixtures");

// One file in memory, its decoder and any number of cursors; everything freed with it.
class NativePlayer {
public:
    explicit NativePlayer(const std::string& description) {
        std::string error;
        EXPECT_TRUE(BuildNativeFile(description, kFixtures, m_bytes, error)) << error;
        StreamMemoryBufferParams params{m_bytes.data(), static_cast<int>(m_bytes.size()), 1, 0};
        m_stream.reset(StreamMemoryBufferFactory(&params));
        m_decoder.reset(static_cast<DecoderNative*>(DecoderNativeFactory(nullptr)));
    }
    ~NativePlayer() {
        for (auto& c : m_cursors) {
            StreamCursorInterface* stream = c->GetStreamCursor();
            m_decoder->DestroyCursor(c);
            m_stream->DestroyCursor(stream);
        }
        m_decoder.reset();
        QelNativeSubDecoder::Clean();
    }
    DecoderNativeCursor* NewCursor() {
        auto* c = static_cast<DecoderNativeCursor*>(m_decoder->CreateNewCursor(m_stream->CreateNewCursor()));
        m_cursors.push_back(c);
        return c;
    }
    DecoderNative& Decoder() { return *m_decoder; }
    const std::string& Bytes() const { return m_bytes; }
    // The samples of segment s as stored (PCM files).
    std::vector<int16_t> Stored(int s) const {
        const NativeFile& f = *m_decoder->GetFile();
        const AudioSegments& seg = f.segments[static_cast<size_t>(s)];
        std::vector<int16_t> out(seg.dataLength / 2);
        memcpy(out.data(), m_bytes.data() + f.chunks.dataStart + seg.dataOffset, seg.dataLength);
        return out;
    }

private:
    std::string m_bytes;
    QelPtr<StreamInterface> m_stream;
    QelPtr<DecoderNative> m_decoder;
    std::vector<DecoderNativeCursor*> m_cursors;
};

std::vector<int16_t> DecodeFrames(DecoderNativeCursor* c, int frames) {
    const int channels = c->GetTrackParams().numChannels;
    std::vector<int16_t> out(static_cast<size_t>(frames * channels));
    const int n = c->Decode(out.data(), frames * channels * 2);
    out.resize(static_cast<size_t>(n / 2));
    return out;
}

const NativeSequence& Seq(DecoderNativeCursor* c) { return c->GetSubDecoder()->GetSequence(); }

// Q30 gain of a fade-in after k steps, applied as the mixer does.
int Faded(int sample, int k, int length) { return (sample * ((k * (0x40000000 / length)) >> 15)) >> 15; }

} // namespace

// --- mixing ------------------------------------------------------------------------------------------

TEST_F(QelTest, NativeMixingOnConstantLevels) {
    // a then b: b fades in over 100 frames at once (sync 0), a is replaced (no fade-out, no extra slot).
    NativePlayer p("format pcm rate=8000 channels=2\n"
                   "segment a level=1000 frames=4000\n"
                   "segment b level=10000 frames=4000\n"
                   "segment hot level=30000 frames=4000\n"
                   "rule fade type=0 sync=0 fade-in=0.0125 fade-in-at=0.0125\n"
                   "rule cross type=0 sync=0 fade-out=1\n"
                   "playlist pa\ngroup pa g\nelement pa g a\n"
                   "playlist pb\ngroup pb g\nelement pb g b\n"
                   "playlist ph\ngroup ph g\nelement ph g hot\n"
                   "state A pa\nstate B pb\nstate H ph\n"
                   "transition A A\ntransition A B rule=fade\ntransition A H rule=cross\n"
                   "transition B A\ntransition B B\ntransition B H rule=cross\n"
                   "transition H A\ntransition H B\ntransition H H\n");
    DecoderNativeCursor* c = p.NewCursor();
    ASSERT_EQ(c->GetTrackParams().numChannels, 2);

    // One segment without envelope is its samples, byte for byte; 4099 bytes give whole frames.
    std::vector<int16_t> out(2048);
    ASSERT_EQ(c->Decode(out.data(), 4099), 4096);
    const std::vector<int16_t> stored = p.Stored(0);
    EXPECT_EQ(0, memcmp(out.data(), stored.data(), 4096));

    // A 100-frame fade-in follows the Q30 steps exactly.
    c->SetInteractiveMusicState("B");
    const std::vector<int16_t> fade = DecodeFrames(c, 200);
    ASSERT_EQ(fade.size(), 400u);
    EXPECT_EQ(Seq(c).active, 1);
    for (int k = 0; k < 100; ++k)
        ASSERT_EQ(fade[static_cast<size_t>(2 * k)], Faded(10000, k, 100)) << "frame " << k;
    EXPECT_EQ(fade[200], 10000) << "full level after the fade";

    // A crossfade into 30000: 10000 fading out plus 30000 saturates at 32767 in its first frames.
    c->SetInteractiveMusicState("H");
    const std::vector<int16_t> hot = DecodeFrames(c, 64);
    EXPECT_EQ(Seq(c).active, 2);
    EXPECT_EQ(hot[0], 32767);
    EXPECT_EQ(hot[1], 32767);
}

TEST_F(QelTest, NativeMixingSaturatesBelowAndEndsWithNothingToPlay) {
    NativePlayer p("format pcm rate=8000\n"
                   "segment low level=-30000 frames=300\n"
                   "segment low2 level=-20000 frames=300\n"
                   "rule cross type=0 sync=0 fade-out=1\n"
                   "playlist p1 loops=1\ngroup p1 g passes=1\nelement p1 g low\n"
                   "playlist p2 loops=1\ngroup p2 g passes=1\nelement p2 g low2\n"
                   "state A p1\nstate B p2\n"
                   "transition A A\ntransition A B rule=cross\n");
    DecoderNativeCursor* c = p.NewCursor();
    EXPECT_EQ(DecodeFrames(c, 10)[0], -30000);
    c->SetInteractiveMusicState("B");
    EXPECT_EQ(DecodeFrames(c, 10)[0], -32768);
    // Both play out; a request that ends exactly at the last play's end stops the slot; then nothing.
    const std::vector<int16_t> rest = DecodeFrames(c, 290);
    EXPECT_EQ(rest.size(), 290u);
    EXPECT_FALSE(c->HasData());
    EXPECT_EQ(Seq(c).active, 0);
    std::vector<int16_t> none(64);
    EXPECT_EQ(c->Decode(none.data(), 128), 0) << "no active segment";
}

// --- the sequencer -----------------------------------------------------------------------------------

namespace {

// Constant levels, so a frame's value says which segments sound: x 1000, y 100, z 10.
const char kSequencer[] =
    "format pcm rate=8000\n"
    "segment x level=1000 frames=1000 cues=0,200\n"
    "segment y level=100 frames=1000 cues=50,400\n"
    "segment z level=10 frames=1000\n"
    "segment t1 level=1000 frames=1000 cues=100,200\n"
    "segment t2 level=100 frames=300 cues=10,60\n"
    "rule now type=0 sync=0\n"
    "rule again type=0 sync=0\n"
    "rule fadeOut type=0 sync=0 fade-out=0.05\n"
    "rule same type=1 sync=0\n"
    "playlist px\ngroup px g passes=-1\nelement px g x\nelement px g y\n"
    "playlist pz\ngroup pz g passes=-1\nelement pz g z\n"
    "playlist pstart\ngroup pstart g passes=-1\nelement pstart g x\nelement pstart g y start=1\n"
    "playlist ptail\ngroup ptail g passes=-1\nelement ptail g t1 tail=1\nelement ptail g t2 tail=1\nelement ptail g z\n"
    "state X px\nstate Z pz\nstate Start pstart\nstate Tail ptail\n"
    "transition X X rule=again\ntransition X Z rule=now\ntransition X Start\ntransition X Tail\n"
    "transition Z X rule=same\ntransition Z Z\ntransition Z Start\ntransition Z Tail\n";

} // namespace

TEST_F(QelTest, NativeSequencerSwitches) {
    struct Case {
        const char* name;
        const char* first;  // state played first (requested on top of state 0)
        const char* second; // requested after 100 frames
        int wantActive;     // sounding slots after the switch's request
        int wantCurrent;    // segment in the current slot
        int wantValue;      // the request's last frame
    } cases[] = {
        // The current state again with synchronisation 0: the next element of the playlist at once.
        {"same state, sync 0", nullptr, "X", 1, 1, 100},
        // Another type, sync 0, no fade-out: no further slot, the new segment replaces the current at once.
        {"sync 0 replaces", nullptr, "Z", 1, 2, 10},
        // Type 1 with no fade-out silences the old slot: only the current sounds, at the same position.
        {"type 1 silences old", "Z", "X", 1, 0, 1000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        NativePlayer p(kSequencer);
        DecoderNativeCursor* c = p.NewCursor();
        DecodeFrames(c, 10);
        if (k.first) {
            // Into Z with a fade-out crossfade first, so that an old slot sounds when the case starts.
            c->SetInteractiveMusicState(k.first);
            DecodeFrames(c, 10);
        }
        const int before = Seq(c).slots[kSlotCurrent].framePosition;
        c->SetInteractiveMusicState(k.second);
        const std::vector<int16_t> out = DecodeFrames(c, 100);
        ASSERT_EQ(out.size(), 100u);
        EXPECT_EQ(Seq(c).active, k.wantActive);
        EXPECT_EQ(Seq(c).slots[kSlotCurrent].segment, k.wantCurrent);
        EXPECT_EQ(Seq(c).slots[kSlotOld].segment, -1);
        EXPECT_EQ(out.back(), k.wantValue);
        if (std::string(k.name) == "type 1 silences old") {
            EXPECT_EQ(Seq(c).slots[kSlotCurrent].framePosition, before + 100) << "same position";
        }
    }
}

TEST_F(QelTest, NativeStartModeOneMeetsTheExitCue) {
    NativePlayer p(kSequencer);
    DecoderNativeCursor* c = p.NewCursor();
    c->SetInteractiveMusicState("Start"); // taken by the first call instead of state 0
    std::vector<int16_t> all;
    // x plays from its entry cue 0; y (entry cue 50, start mode 1) is scheduled at 200 - 50.
    for (int i = 0; i < 4; ++i) {
        const std::vector<int16_t> part = DecodeFrames(c, 100);
        all.insert(all.end(), part.begin(), part.end());
        if (i == 0) {
            EXPECT_EQ(Seq(c).transitionPosition, 150);
        }
    }
    ASSERT_EQ(all.size(), 400u);
    // Frames 0-149 x alone; 150-200 x with y's lead-in; from 201 y alone (x ended at its exit cue 200).
    EXPECT_EQ(all[149], 1000);
    EXPECT_EQ(all[150], 1100);
    EXPECT_EQ(all[200], 1100);
    EXPECT_EQ(all[201], 100);
    EXPECT_EQ(Seq(c).slots[kSlotCurrent].segment, 1);
}

TEST_F(QelTest, NativeAFurtherSlotPushesTheOldOneToDying) {
    NativePlayer p(kSequencer);
    DecoderNativeCursor* c = p.NewCursor();
    c->SetInteractiveMusicState("Tail");
    // t1 (1000) plays 100..200, then its tail to 999 as the old slot at full level; t2 (100) plays 10..60.
    for (int i = 0; i < 9; ++i)
        DecodeFrames(c, 16);
    ASSERT_EQ(Seq(c).slots[kSlotCurrent].segment, 4);
    ASSERT_EQ(Seq(c).slots[kSlotCurrent].framePosition, 54);
    ASSERT_EQ(Seq(c).transitionPosition, 60);
    // t2's tail needs a further slot for z (10) while two sound: t1 goes to the dying slot and, having
    // had no envelope, fades from full level over 256 frames inside this request, then stops. z comes in
    // after the 6 frames to t2's exit cue.
    const std::vector<int16_t> out = DecodeFrames(c, 256);
    ASSERT_EQ(out.size(), 256u);
    const auto dying = [](int k) { return (1000 * ((0x40000000 - k * (0x40000000 / 256)) >> 15)) >> 15; };
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(out[static_cast<size_t>(k)], dying(k) + (k < 246 ? 100 : 0) + (k >= 6 ? 10 : 0)) << "frame " << k;
    EXPECT_EQ(Seq(c).slots[kSlotDying].segment, -1) << "stopped after the request";
    EXPECT_EQ(Seq(c).slots[kSlotOld].segment, -1) << "t2's tail ended at its last cue, 246 frames in";
    EXPECT_EQ(Seq(c).active, 1);
}

TEST_F(QelTest, NativeDyingSlotFadesInsideOneRequest) {
    // Two crossfades of 1000 frames, one after the other: the first old segment is pushed into the dying
    // slot with 1000 envelope frames left and must reach silence inside a 256-frame request.
    NativePlayer p("format pcm rate=8000\n"
                   "segment a level=8000 frames=8000\nsegment b level=0 frames=8000\nsegment c level=0 frames=8000\n"
                   "rule cross type=0 sync=0 fade-out=0.125\n"
                   "playlist pa\ngroup pa g\nelement pa g a\nplaylist pb\ngroup pb g\nelement pb g b\n"
                   "playlist pc\ngroup pc g\nelement pc g c\n"
                   "state A pa\nstate B pb\nstate C pc\n"
                   "transition A A\ntransition A B rule=cross\ntransition A C rule=cross\n"
                   "transition B A rule=cross\ntransition B B\ntransition B C rule=cross\n");
    DecoderNativeCursor* c = p.NewCursor();
    DecodeFrames(c, 8);
    c->SetInteractiveMusicState("B");
    DecodeFrames(c, 8);
    c->SetInteractiveMusicState("C");
    const std::vector<int16_t> out = DecodeFrames(c, 256);
    ASSERT_EQ(out.size(), 256u);
    // Only a (8000) is not silent: its level falls from near full to nothing inside the request.
    EXPECT_GT(out[0], 7000);
    EXPECT_LE(out[255], 40);
    for (size_t i = 1; i < out.size(); ++i)
        ASSERT_LE(out[i], out[i - 1]);
    EXPECT_EQ(Seq(c).slots[kSlotDying].segment, -1);
    EXPECT_EQ(Seq(c).active, 2);
}

// --- readers -----------------------------------------------------------------------------------------

TEST_F(QelTest, NativeImaReaderDecodesBlocksAndSeeksInsideThem) {
    struct Case {
        int channels, blockAlign, perBlock;
    } cases[] = {{2, 2048, 2041}, {1, 36, 65}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.blockAlign);
        const std::string format = "format ima rate=8000 channels=" + std::to_string(k.channels) +
                                   " block-align=" + std::to_string(k.blockAlign) + "\n";
        // 100 frames at block 36: one full block of 65 and a last block cut to 35.
        NativePlayer p(format + "segment s tone=440 frames=" + std::to_string(k.perBlock + 35) +
                       "\nplaylist p loops=1\ngroup p g passes=1\nelement p g s\nstate S p\n");
        DecoderNativeCursor* c = p.NewCursor();
        const auto* ima = static_cast<const QelNativeSubDecoderIMAADPCM*>(c->GetSubDecoder());
        EXPECT_EQ(ima->GetSamplesPerBlock(), k.perBlock);
        // The reference: every block of the segment through the shared block decoder, cut to its frames.
        const NativeFile& f = *p.Decoder().GetFile();
        const AudioSegments& seg = f.segments[0];
        std::vector<int16_t> want;
        for (uint32_t at = 0; at < seg.dataLength; at += static_cast<uint32_t>(k.blockAlign)) {
            std::vector<uint8_t> block(static_cast<size_t>(k.blockAlign) + 64, 0);
            const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(k.blockAlign), seg.dataLength - at);
            memcpy(block.data(), p.Bytes().data() + f.chunks.dataStart + seg.dataOffset + at, n);
            std::vector<int16_t> pcm(static_cast<size_t>(k.blockAlign) * 4);
            int pred[8], idx[8];
            const int frames = AdpcmDecoder::DecodeBlock(block.data(), static_cast<int>(n), k.channels, pcm.data(), pred, idx);
            want.insert(want.end(), pcm.begin(), pcm.begin() + frames * k.channels);
        }
        want.resize(static_cast<size_t>(seg.frames) * static_cast<size_t>(k.channels));
        const std::vector<int16_t> got = DecodeFrames(c, k.perBlock + 200);
        EXPECT_EQ(got, want);
        EXPECT_FALSE(c->HasData());
    }
}

TEST_F(QelTest, NativeReadersSeekByFrame) {
    // PCM: a request from frame 10 reads at D + offset + 20; IMA at 65 a block: frame 100 is block 1, 35 in.
    NativePlayer pcm("format pcm rate=8000\nsegment s tone=440 frames=200 cues=10,150\n"
                     "playlist p\ngroup p g\nelement p g s\nstate S p\n");
    DecoderNativeCursor* c = pcm.NewCursor();
    const std::vector<int16_t> out = DecodeFrames(c, 5);
    const std::vector<int16_t> stored = pcm.Stored(0);
    EXPECT_EQ(out, std::vector<int16_t>(stored.begin() + 10, stored.begin() + 15)) << "starts at its entry cue";
    const NativeFile& f = *pcm.Decoder().GetFile();
    EXPECT_EQ(c->GetStreamCursor()->Tell(), static_cast<int>(f.chunks.dataStart + f.segments[0].dataOffset + 20 + 10));

    NativePlayer ima("format ima rate=8000 block-align=36\nsegment s tone=440 frames=300 cues=100,250\n"
                     "playlist p\ngroup p g\nelement p g s\nstate S p\n");
    DecoderNativeCursor* d = ima.NewCursor();
    const std::vector<int16_t> from100 = DecodeFrames(d, 3);
    NativePlayer whole("format ima rate=8000 block-align=36\nsegment s tone=440 frames=300 cues=0,250\n"
                       "playlist p\ngroup p g\nelement p g s\nstate S p\n");
    const std::vector<int16_t> all = DecodeFrames(whole.NewCursor(), 110);
    EXPECT_EQ(from100, std::vector<int16_t>(all.begin() + 100, all.begin() + 103));
}

// --- the cursor ----------------------------------------------------------------------------------------

TEST_F(QelTest, NativeCursorQueuesRequestsAndRewinds) {
    NativePlayer p(kSequencer);
    DecoderNativeCursor* c = p.NewCursor();
    EXPECT_EQ(c->GetSnapshotInterval(), 8000 * 300 / 500);
    DecodeFrames(c, 10);
    c->SetInteractiveMusicState("nope");
    EXPECT_EQ(c->GetStateIndex(), -1) << "a name the file does not define";
    c->SetInteractiveMusicState("Z");
    c->SetInteractiveMusicState("X");
    DecodeFrames(c, 10);
    EXPECT_EQ(Seq(c).currentState, 1);
    EXPECT_EQ(c->GetRewindLimit(), 0) << "right after a change";
    DecodeFrames(c, 10);
    EXPECT_EQ(Seq(c).currentState, 0);

    ClearLog();
    const std::vector<int16_t> before = DecodeFrames(c, 10);
    c->Rewind(1 << 20);
    EXPECT_EQ(Logged("Trying to rewind native decoder before oldest snapshot"), 1);
    EXPECT_EQ(DecodeFrames(c, 10).size(), 10u);

    // A second cursor shares the parse and plays from state 0 on its own.
    const NativeFile* file = p.Decoder().GetFile();
    DecoderNativeCursor* second = p.NewCursor();
    EXPECT_EQ(p.Decoder().GetFile(), file);
    EXPECT_EQ(DecodeFrames(second, 5), std::vector<int16_t>(5, 1000));
    EXPECT_EQ(Seq(second).currentState, 0);
    EXPECT_EQ(Seq(c).currentState, 0);
}

TEST_F(QelTest, NativeRewindReRendersByteIdenticalOutput) {
    for (const char* format : {"pcm", "ima block-align=72"}) {
        SCOPED_TRACE(format);
        NativePlayer p(std::string("format ") + format + " rate=8000 channels=2\n" +
                       "segment a tone=440 frames=3000 cues=500,2500\nsegment b tone=550 frames=3000 cues=300,2000\n"
                       "rule cross type=0 sync=0 fade-in=0.1 fade-in-at=0.1 fade-out=0.2\n"
                       "rule cue type=0 sync=6 fade-in=0.05 fade-in-at=0.05 fade-out=0.1\n"
                       "playlist pa\ngroup pa g passes=-1\nelement pa g a plays=2\n"
                       "playlist pb\ngroup pb g passes=-1\nelement pb g b\n"
                       "state A pa\nstate B pb\n"
                       "transition A A\ntransition A B rule=cross\ntransition B A rule=cue\n");
        DecoderNativeCursor* c = p.NewCursor();
        std::vector<int16_t> played;
        for (int i = 0; i < 30; ++i) {
            if (i == 8)
                c->SetInteractiveMusicState("B");
            if (i == 20)
                c->SetInteractiveMusicState("A");
            const std::vector<int16_t> part = DecodeFrames(c, 256);
            played.insert(played.end(), part.begin(), part.end());
        }
        const int limit = c->GetRewindLimit();
        ASSERT_GT(limit, 0);
        const int back = (limit / 4) * 4 - 4 * 37;
        c->Rewind(back);
        std::vector<int16_t> again(static_cast<size_t>(back / 2));
        ASSERT_EQ(c->Decode(again.data(), back), back);
        EXPECT_TRUE(std::equal(again.begin(), again.end(), played.end() - back / 2));
    }
}

TEST_F(QelTest, NativeToneSwitchesAtTheExitCue) {
    // calm (440 Hz) to busy (550 Hz) by a rule with synchronisation: the switch falls on calm's exit cue.
    NativePlayer p("format pcm rate=22050 channels=2\n"
                   "segment calm tone=440 seconds=1 cues=2205,11025\nsegment busy tone=550 seconds=1\n"
                   "segment tense tone=660 seconds=1 cues=2205\n"
                   "rule atCue type=0 sync=1\n"
                   "rule cross type=0 sync=0 fade-in=0.1 fade-in-at=0.1 fade-out=0.1\n"
                   "playlist pc\ngroup pc g passes=-1\nelement pc g calm start=1\n"
                   "playlist pb\ngroup pb g passes=-1\nelement pb g busy start=1\n"
                   "playlist pt\ngroup pt g passes=-1\nelement pt g tense start=1\n"
                   "state calm pc\nstate busy pb\nstate tense pt\n"
                   "transition calm calm\ntransition calm busy rule=atCue\ntransition calm tense\n"
                   "transition busy calm\ntransition busy busy\ntransition busy tense rule=cross\n");
    DecoderNativeCursor* c = p.NewCursor();
    std::vector<int16_t> out = DecodeFrames(c, 1024);
    c->SetInteractiveMusicState("busy");
    for (int i = 0; i < 20; ++i) {
        const std::vector<int16_t> part = DecodeFrames(c, 1024);
        out.insert(out.end(), part.begin(), part.end());
    }
    // The old segment plays out to its exit cue (11025), the new one starts there.
    const auto level = [&](size_t frame, double hz) {
        const std::vector<short> w(out.begin() + static_cast<long>(2 * frame), out.begin() + static_cast<long>(2 * frame + 1024));
        return Goertzel(w, 0, hz, 22050);
    };
    EXPECT_GT(level(11025 - 512, 440), 5 * level(11025 - 512, 550));
    EXPECT_GT(level(11026, 550), 5 * level(11026, 440));
    const std::vector<int16_t> busy = p.Stored(1);
    for (size_t i = 1; i < 6; ++i)
        EXPECT_EQ(out[2 * (11025 + i)], busy[2 * i]) << "busy's frame " << i << " follows the exit cue";

    // A crossfade of 0.1 s (2205 frames) into tense (660 Hz), which enters at its entry cue 2205: every
    // frame is busy at the falling Q30 gain plus tense at the rising one; in windows of 441 frames the new
    // tone's level climbs step by step.
    const size_t request = out.size() / 2;
    const int busyAt = Seq(c).slots[kSlotCurrent].framePosition;
    c->SetInteractiveMusicState("tense");
    for (int i = 0; i < 4; ++i) {
        const std::vector<int16_t> part = DecodeFrames(c, 1024);
        out.insert(out.end(), part.begin(), part.end());
    }
    const std::vector<int16_t> tense = p.Stored(2);
    const int step = 0x40000000 / 2205;
    for (int k = 0; k < 2205; ++k) {
        const int in = (tense[2 * static_cast<size_t>(2205 + k)] * ((k * step) >> 15)) >> 15;
        const int gone = (busy[2 * static_cast<size_t>(busyAt + k)] * ((0x40000000 - k * step) >> 15)) >> 15;
        ASSERT_EQ(out[2 * (request + static_cast<size_t>(k))], in + gone) << "frame " << k << " of the crossfade";
    }
    EXPECT_EQ(out[2 * (request + 2205)], tense[2 * 4410]) << "tense alone after the fade";
    const auto window = [&](size_t frame, double hz) {
        const std::vector<short> w(out.begin() + static_cast<long>(2 * frame), out.begin() + static_cast<long>(2 * frame + 882));
        return Goertzel(w, 0, hz, 22050) / 16384.0;
    };
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(window(request + 441 * static_cast<size_t>(k), 660), (k + 0.5) / 5.0, 0.1) << "window " << k;
}

TEST_F(QelTest, NativeFilesTheDecoderCannotPlayGiveSilentCursors) {
    // Parsed, but nothing to play: no state. Zero track parameters, one line, and no output.
    NativePlayer p("format pcm rate=8000\nsegment s level=5 frames=10\n");
    ClearLog();
    DecoderNativeCursor* c = p.NewCursor();
    EXPECT_EQ(c->GetTrackParams().numChannels, 0);
    EXPECT_EQ(Logged("Native file refused: it has no state to play"), 1);
    std::vector<int16_t> out(64);
    EXPECT_EQ(c->Decode(out.data(), 128), 0);
    EXPECT_FALSE(c->HasData());
    // The second cursor tries the parse again and is refused the same way.
    EXPECT_EQ(p.NewCursor()->GetTrackParams().numChannels, 0);
    EXPECT_EQ(Logged("Native file refused"), 2);
}
