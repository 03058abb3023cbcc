// The sample source behind a native music cursor: the segment sequencer that moves between states by the
// file's transition rules, up to three sounding segments mixed with Q30 gain envelopes, their end of play,
// the snapshots a cursor rewinds to, and the two sample readers (16-bit PCM and IMA ADPCM blocks).
// Used by the native decoder's cursor.
#pragma once

#include "audio/qel/Decoders.h"
#include "audio/qel/NativeFile.h"

#include <algorithm>
#include <cstdint>

namespace qel {

// One sounding segment. A slot is copied whole between the dying, old and current places.
struct SegmentState {
    int segment = -1;       // -1: empty
    int role = 0;           // 1 current, 2 old, 3 dying; 0 once stopped
    int bytePosition = 0;   // bytes of the segment's data consumed
    int framePosition = 0;  // next frame to play, from the segment's start
    int loopStart = 0;      // where a repeated play starts
    int endFrame = 0;       // last frame of the current play
    int totalPlays = 1;
    int remainingPlays = 1; // including the current play; never below 0
    int postExit = 0;       // 1: the last play runs on to the last cue
    int life = 2;           // 0 killed (uncounted), 1 finished, 2 idle, 3 playing (repeats), 4 playing out
    int delay = 0;          // frames before the envelope starts
    int envelopeLength = 0;
    int envelopeRemaining = 0;
    int gainStep = 0;       // Q30 per frame
    int gain = 0;           // Q30
    int decodeBuffer = -1;  // IMA ADPCM: the slot's decoded-block buffer
    bool reposition = false; // IMA ADPCM: refill the buffer at the frame position before reading
};

enum NativeSlot { kSlotDying = 0, kSlotOld = 1, kSlotCurrent = 2 };
constexpr int kQ30One = 0x40000000;

// Everything of a sub-decoder that changes while it plays, but its playlists: one value, so that a
// snapshot is a copy.
struct NativeSequence {
    int previousState = -1, currentState = -1, requestedState = -1;
    int previousPlaylist = -1, currentPlaylist = -1, requestedPlaylist = -1;
    bool restart = true;
    PlaylistElement previousElement, currentElement, nextElement;
    int previousRule = -1, currentRule = -1;
    int active = 0;
    SegmentState slots[3]; // dying, old, current
    int transitionPosition = -1; // frame of the current segment where the next switch happens
    int startOffset = 0;         // frames of the request before the switch (positive: silence first)
    bool hasData = true;
    bool bufferInUse[3] = {}; // IMA ADPCM decoded-block buffers

    NativeSequence();
};

// A snapshot of a sub-decoder: its own copy of the playlists and the sequence.
struct NativeSubDecoderState {
    explicit NativeSubDecoderState(const NativePlaylistsManager& playlists) : playlists(playlists) {}
    bool IsValid() const { return playlists.IsValid(); }
    NativePlaylistsManager playlists;
    NativeSequence sequence;
};

class QelNativeSubDecoder {
public:
    // file and playlists (the cursor's own copy) are not owned and outlive the sub-decoder.
    QelNativeSubDecoder(StreamCursorInterface* stream, const NativeFile* file, NativePlaylistsManager* playlists);
    virtual ~QelNativeSubDecoder() = default;
    QelNativeSubDecoder(const QelNativeSubDecoder&) = delete;
    QelNativeSubDecoder& operator=(const QelNativeSubDecoder&) = delete;

    // Channels, rate, 16 bits and 0 frames (a native stream has no length); all 0 when it cannot play.
    TrackParams GetTrackParams() const;
    bool HasData() const { return m_seq.hasData; }
    // A native stream is positioned by states: nothing happens, 0.
    int Seek(unsigned) { return 0; }
    // Back to the constructed values, every playlist reset.
    virtual void Reset();
    // Requests a state: switches now, schedules the switch, or waits for the current segment's end.
    void SetState(int state);
    // Up to bytes bytes (whole frames) of 16-bit interleaved output; the count produced.
    int Decode(void* out, int bytes);
    // Advances exactly as Decode would, producing nothing.
    int EmulateDecode(int bytes);
    void GetState(NativeSubDecoderState& state) const;
    virtual void SetState(const NativeSubDecoderState& state);
    const NativeSequence& GetSequence() const { return m_seq; }

    // Frees the mixing buffer shared by every native sub-decoder (the engine calls it when destroyed).
    static void Clean();

protected:
    // Reads up to bytes of slot's segment into out (null: emulate); bytes produced.
    virtual int DecodeSegment(uint8_t* out, int bytes, SegmentState& slot) = 0;
    virtual int GetBytePositionFromSampleOffset(int frame) const = 0;
    virtual int GetDecodingBuffer() { return -1; }
    virtual void ReleaseDecodingBuffer(int) {}
    // Puts slot at frame (negative: its loop start); 0, or -1 for a frame outside the segment.
    virtual int Seek(int frame, SegmentState& slot, bool emulate) = 0;

    // The current slot with the leading silence of a positive start offset.
    int DecodeCurrentSegmentWithOffset(uint8_t* out, int bytes);
    // A slot passed its end frame: loops, switches (current slot) or ends it. True when reading goes on.
    bool PassEndFrame(SegmentState& slot, bool emulate);
    // Frames were read: the count of ends without a frame between starts again.
    void NoteProgress() { m_endsWithoutProgress = 0; }
    int Cue(int segment, int index) const;
    int LastCue(int segment) const;
    int SegmentFrames(int segment) const;
    int FrameBytes() const { return m_channels * 2; }
    uint32_t SegmentStart(int segment) const;
    uint32_t SegmentBytes(int segment) const;

    StreamCursorInterface* m_stream;
    const NativeFile* m_file;
    NativePlaylistsManager* m_playlists;
    int m_formatTag = 0;
    int m_channels = 0;
    int m_rate = 0;
    int m_blockAlign = 0;
    NativeSequence m_seq;

private:
    int DecodeOrEmulate(uint8_t* out, int bytes);
    int MixMultipleSegments(uint8_t* out, int bytes);
    void MixSegmentInBuffer(const int16_t* samples, int bytes, SegmentState& slot);
    void StopSegment(SegmentState& slot);

    void InterpretTransitionRule(int rule);
    void UpdateSegmentsStates();
    void ApplyTransitionRule(const TransitionRule& rule);
    int GetNextDyingSegmentLifeState() const;
    bool IsExtraSegmentNeeded(const TransitionRule* rule) const;
    void SwapOldAndCurrentSegments();
    void UpdateCurrentSegmentState(const TransitionRule* rule);
    void UpdateOldSegmentState(const TransitionRule* rule);
    void UpdateDyingSegmentState(const TransitionRule* rule);
    const TransitionRule* Rule(int index) const;
    int Frames(float seconds) const { return RuleFrames(seconds, static_cast<uint32_t>(m_rate)); }
    SegmentState& Slot(int which) { return m_seq.slots[which]; }

    int m_endsWithoutProgress = 0;
};

// Format tag 1: 16-bit PCM read straight into the output.
class QelNativeSubDecoderPCM : public QelNativeSubDecoder {
public:
    QelNativeSubDecoderPCM(StreamCursorInterface* stream, const NativeFile* file, NativePlaylistsManager* playlists);

protected:
    int DecodeSegment(uint8_t* out, int bytes, SegmentState& slot) override;
    int GetBytePositionFromSampleOffset(int frame) const override {
        return frame < 0 ? 0 : static_cast<int>(std::min<long long>(1ll * frame * m_blockAlign, 0x7fffffff));
    }
    int Seek(int frame, SegmentState& slot, bool emulate) override;
};

// Format tag 17: IMA ADPCM blocks, each decoded once into the buffer of the slot that reads it.
class QelNativeSubDecoderIMAADPCM : public QelNativeSubDecoder {
public:
    QelNativeSubDecoderIMAADPCM(StreamCursorInterface* stream, const NativeFile* file, NativePlaylistsManager* playlists);
    ~QelNativeSubDecoderIMAADPCM() override;
    void Reset() override;
    void SetState(const NativeSubDecoderState& state) override;
    using QelNativeSubDecoder::SetState;
    int GetSamplesPerBlock() const { return m_samplesPerBlock; }

protected:
    int DecodeSegment(uint8_t* out, int bytes, SegmentState& slot) override;
    int GetBytePositionFromSampleOffset(int frame) const override;
    int GetDecodingBuffer() override;
    void ReleaseDecodingBuffer(int index) override;
    int Seek(int frame, SegmentState& slot, bool emulate) override;

private:
    // Decodes (or, emulating, skips) the block at slot's byte position into its buffer; its frames.
    int DecodeBlock(SegmentState& slot, bool emulate);
    void SetDecodingBufferToSegmentPosition(SegmentState& slot, bool emulate);
    // Every live slot refills its buffer at its position before its next read.
    void RepositionLiveSlots();

    int m_samplesPerBlock = 0;
    int16_t* m_buffers[3] = {};
    int m_decoded[3] = {};
    int m_consumed[3] = {};
    uint8_t* m_block = nullptr;
    int m_blockBytes = 0; // whole groups: at least the block align
};

} // namespace qel
