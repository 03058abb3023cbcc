// The two sample readers of native music: 16-bit PCM read straight into the output, and IMA ADPCM
// blocks decoded once into the buffer of the slot that reads them (the WAV decoder's block decoding).
#include "audio/qel/DecoderWav.h"
#include "audio/qel/NativeSubDecoder.h"
#include "audio/qel/Streams.h"

#include <algorithm>
#include <cstring>

namespace qel {

namespace {

const char kOutsideSegment[] = "Decoder seek failed : position is outside stream";

// Puts the stream at target unless it is there already; false when it cannot get there.
bool PlaceStream(StreamCursorInterface* stream, long long target) {
    // Seek takes an int, so a target past 0x7fffffff is refused before the cast can wrap it.
    // Asking Tell first spares a seek when one slot reads on without interruption.
    if (target > 0x7fffffff)
        return false;
    return stream->Tell() == target || stream->Seek(static_cast<int>(target), 0) == 0;
}

} // namespace

// --- PCM ---------------------------------------------------------------------------------------------

QelNativeSubDecoderPCM::QelNativeSubDecoderPCM(StreamCursorInterface* stream, const NativeFile* file,
                                               NativePlaylistsManager* playlists)
    : QelNativeSubDecoder(stream, file, playlists) {}

// A negative frame means the slot's loop start, which is how PassEndFrame begins another play. A
// frame equal to the segment's length is still accepted. An emulated seek leaves the stream alone,
// since DecodeSegment places it before each read.
int QelNativeSubDecoderPCM::Seek(int frame, SegmentState& slot, bool emulate) {
    if (frame < 0)
        frame = slot.loopStart;
    if (frame > SegmentFrames(slot.segment)) {
        QelLog(kQelWarning, "%s", kOutsideSegment);
        return -1;
    }
    if (!emulate && !PlaceStream(m_stream, static_cast<long long>(SegmentStart(slot.segment)) + 1ll * frame * m_blockAlign))
        return -1;
    slot.framePosition = frame;
    slot.bytePosition = GetBytePositionFromSampleOffset(frame);
    return 0;
}

// Fills the request from the slot, crossing segment switches on the way: PassEndFrame may put
// another segment into this same slot, so each round reads the slot's fields anew. A null out
// emulates: positions advance as if all the data were there, and the stream is not touched.
int QelNativeSubDecoderPCM::DecodeSegment(uint8_t* out, int bytes, SegmentState& slot) {
    const int frameBytes = FrameBytes();
    const int wanted = bytes / frameBytes;
    int got = 0;
    while (got < wanted && slot.segment >= 0 && slot.life >= 3) {
        if (slot.framePosition > slot.endFrame) {
            if (!PassEndFrame(slot, out == nullptr))
                break;
            continue;
        }
        // Whole frames of the segment's data, cut at its frame count.
        const long long dataFrames = std::min<long long>(SegmentBytes(slot.segment) / static_cast<unsigned>(frameBytes),
                                                         SegmentFrames(slot.segment));
        // endFrame is the last frame played, hence the + 1: from frame 900 to end frame 999 there
        // are 100 frames. A request for 256 would take those 100 here and the rest from whatever
        // follows.
        const long long n = std::min<long long>({static_cast<long long>(wanted - got),
                                                 static_cast<long long>(slot.endFrame) - slot.framePosition + 1,
                                                 dataFrames - slot.framePosition});
        // The data ran out before the end frame was reached. Life 1 marks the slot as finished,
        // and DecodeOrEmulate gives it up after the request.
        if (n <= 0) {
            slot.life = 1;
            break;
        }
        int read = static_cast<int>(n);
        if (out) {
            const long long at = static_cast<long long>(SegmentStart(slot.segment)) + 1ll * slot.framePosition * frameBytes;
            // The slots share one stream, and another may have moved it, so it is placed from this
            // slot's own position each time. A failed seek counts as reading nothing.
            const int r = PlaceStream(m_stream, at) ? m_stream->Read(out + got * frameBytes, read * frameBytes) : 0;
            read = r > 0 ? r / frameBytes : 0;
        }
        got += read;
        slot.framePosition += read;
        slot.bytePosition = GetBytePositionFromSampleOffset(slot.framePosition);
        if (read < n) {
            // The stream ends inside the segment's data: it delivers what is there.
            slot.life = 1;
            break;
        }
        NoteProgress();
        // A request that ends exactly at the end frame ends the play now, not on the next request.
        if (slot.framePosition > slot.endFrame && !PassEndFrame(slot, out == nullptr))
            break;
    }
    // Role 3 is the dying slot: it gets one request, however much of its segment remains.
    if (slot.role == 3)
        slot.life = 1;
    return got * frameBytes;
}

// --- IMA ADPCM ---------------------------------------------------------------------------------------

QelNativeSubDecoderIMAADPCM::QelNativeSubDecoderIMAADPCM(StreamCursorInterface* stream, const NativeFile* file,
                                                         NativePlaylistsManager* playlists)
    : QelNativeSubDecoder(stream, file, playlists) {
    const int channels = m_channels;
    // The limit of 8 channels matches the predictor and index arrays in DecodeBlock. A block must
    // also be longer than its header of 4 bytes per channel.
    bool usable = channels >= 1 && channels <= 8 && m_blockAlign > 4 * channels;
    if (usable) {
        if (((m_blockAlign - 4 * channels) * 2) % channels != 0)
            QelLog(kQelCorrection, "Block size of adpcm is not compatible with %d channels, may cause seek issues", channels);
        // The header carries one sample per channel and each further byte two samples: a stereo
        // block of 72 bytes gives (72 - 8) * 2 / 2 + 1 = 65 frames.
        m_samplesPerBlock = (m_blockAlign - 4 * channels) * 2 / channels + 1;
        const int group = 4 * channels;
        // Rounds the data up to whole groups of 4 bytes per channel. A stereo block of 70 bytes
        // has 62 of data, taken as 8 groups, so m_blockBytes is 72 and a sample buffer holds 1 + 8
        // * 8 = 65 frames, 260 bytes.
        m_blockBytes = 4 * channels + ((m_blockAlign - 4 * channels + group - 1) / group) * group;
        const int rounds = (m_blockBytes - 4 * channels) / group;
        const unsigned bufferBytes = static_cast<unsigned>((1 + 8 * rounds) * channels) * 2u;
        m_block = static_cast<uint8_t*>(QelAlloc(static_cast<unsigned>(m_blockBytes)));
        for (int16_t*& buffer : m_buffers)
            buffer = static_cast<int16_t*>(QelAlloc(bufferBytes));
        usable = m_block && m_buffers[0] && m_buffers[1] && m_buffers[2];
    }
    if (!usable) {
        QelLog(kQelRefusal, "Native file refused: IMA ADPCM of %d channels in blocks of %d bytes cannot be read", channels,
               m_blockAlign);
        // With m_samplesPerBlock at 0, Seek fails before it could divide by it. Buffers that were
        // allocated stay until the destructor.
        m_formatTag = m_channels = m_rate = m_blockAlign = 0;
        m_samplesPerBlock = 0;
    }
}

QelNativeSubDecoderIMAADPCM::~QelNativeSubDecoderIMAADPCM() {
    QelFree(m_block);
    for (int16_t* buffer : m_buffers)
        QelFree(buffer);
}

// These counts live outside m_seq, so the base Reset would leave them describing blocks of the
// earlier play.
void QelNativeSubDecoderIMAADPCM::Reset() {
    for (int i = 0; i < 3; ++i)
        m_decoded[i] = m_consumed[i] = 0;
    QelNativeSubDecoder::Reset();
}

// A snapshot records which slot owns which buffer but not the decoded samples, so live slots must
// decode their blocks again.
void QelNativeSubDecoderIMAADPCM::SetState(const NativeSubDecoderState& state) {
    QelNativeSubDecoder::SetState(state);
    RepositionLiveSlots();
}

void QelNativeSubDecoderIMAADPCM::RepositionLiveSlots() {
    // Every sounding slot, playing out too: its buffer holds a block of another moment.
    for (SegmentState& slot : m_seq.slots)
        if (slot.life >= 3)
            slot.reposition = true;
}

// Gives the start of the block that holds the frame, counted from the segment's data: with 65
// frames in blocks of 36 bytes, frame 200 lies in block 3, at byte 108.
int QelNativeSubDecoderIMAADPCM::GetBytePositionFromSampleOffset(int frame) const {
    if (m_samplesPerBlock <= 0 || frame < 0)
        return 0;
    // A same-position switch may carry a position past a shorter segment: clamped, never wrapped.
    return static_cast<int>(std::min<long long>(static_cast<long long>(frame / m_samplesPerBlock) * m_blockAlign, 0x7fffffff));
}

// With both counts at 0 the buffer looks used up, so the next read fills it first. Returns -1 when
// all three are taken; DecodeSegment then finishes the slot.
int QelNativeSubDecoderIMAADPCM::GetDecodingBuffer() {
    for (int i = 0; i < 3; ++i) {
        if (!m_seq.bufferInUse[i]) {
            m_seq.bufferInUse[i] = true;
            m_decoded[i] = m_consumed[i] = 0;
            return i;
        }
    }
    return -1;
}

void QelNativeSubDecoderIMAADPCM::ReleaseDecodingBuffer(int index) {
    if (index < 0 || index > 2)
        return;
    m_seq.bufferInUse[index] = false;
    m_decoded[index] = m_consumed[index] = 0;
}

// Decodes the block at slot.bytePosition and returns its usable frames, 0 when no whole header is
// left. It advances bytePosition but not framePosition, which must stand at the block's first
// frame. When emulating, the count comes from the block's size alone.
int QelNativeSubDecoderIMAADPCM::DecodeBlock(SegmentState& slot, bool emulate) {
    const uint32_t dataBytes = SegmentBytes(slot.segment);
    const uint32_t position = static_cast<uint32_t>(std::max(slot.bytePosition, 0));
    const int wanted = position < dataBytes ? static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(m_blockAlign), dataBytes - position)) : 0;
    int got = wanted;
    if (!emulate && wanted > 0) {
        const int r = PlaceStream(m_stream, static_cast<long long>(SegmentStart(slot.segment)) + position)
                          ? m_stream->Read(m_block, wanted)
                          : 0;
        got = r > 0 ? r : 0;
    }
    slot.bytePosition += got;
    if (got < wanted)
        slot.bytePosition = static_cast<int>(dataBytes); // the stream ends inside the segment's data
    const int headers = 4 * m_channels;
    if (got < headers)
        return 0;
    // A begun group counts as a whole one: mono with 36 bytes gives 35 / 4 * 8 + 1 = 65 frames, a
    // bare header of 4 bytes gives 1.
    int frames = ((got - 1) / headers) * 8 + 1;
    if (!emulate) {
        // Zeroes the tail so that a begun last group decodes from known bytes, not from what an
        // earlier block left there.
        memset(m_block + got, 0, static_cast<size_t>(m_blockBytes - got));
        int predictor[8], index[8];
        frames = AdpcmDecoder::DecodeBlock(m_block, got, m_channels, m_buffers[slot.decodeBuffer], predictor, index);
    }
    // The last block may hold more frames than the segment has: with 1000 frames and a block
    // starting at 975, only 25 of its 65 count.
    const long long room = static_cast<long long>(SegmentFrames(slot.segment)) - slot.framePosition;
    return static_cast<int>(std::max<long long>(0, std::min<long long>(frames, room)));
}

// For frame 200 in blocks of 65, decodes the block starting at 195 and marks its first 5 frames
// consumed. framePosition stands at the block start just for the call, since DecodeBlock measures
// the frames left from it. The slot must already own a buffer.
void QelNativeSubDecoderIMAADPCM::SetDecodingBufferToSegmentPosition(SegmentState& slot, bool emulate) {
    const int b = slot.decodeBuffer;
    const int frame = slot.framePosition;
    const int blockStart = (frame / m_samplesPerBlock) * m_samplesPerBlock;
    slot.framePosition = blockStart;
    slot.bytePosition = GetBytePositionFromSampleOffset(frame);
    m_decoded[b] = DecodeBlock(slot, emulate);
    m_consumed[b] = std::min(frame - blockStart, m_decoded[b]);
    slot.framePosition = frame;
}

int QelNativeSubDecoderIMAADPCM::Seek(int frame, SegmentState& slot, bool emulate) {
    if (frame < 0)
        frame = slot.loopStart;
    if (frame > SegmentFrames(slot.segment) || m_samplesPerBlock <= 0 || slot.decodeBuffer < 0) {
        QelLog(kQelWarning, "%s", kOutsideSegment);
        return -1;
    }
    slot.framePosition = frame;
    SetDecodingBufferToSegmentPosition(slot, emulate);
    slot.reposition = false;
    return 0;
}

int QelNativeSubDecoderIMAADPCM::DecodeSegment(uint8_t* out, int bytes, SegmentState& slot) {
    const int frameBytes = FrameBytes();
    const int wanted = bytes / frameBytes;
    const bool emulate = out == nullptr;
    int got = 0;
    while (got < wanted && slot.segment >= 0 && slot.life >= 3) {
        if (slot.decodeBuffer < 0) {
            slot.life = 1; // no buffer left for a fourth slot
            break;
        }
        if (slot.framePosition > slot.endFrame) {
            if (!PassEndFrame(slot, emulate))
                break;
            continue;
        }
        // Read after PassEndFrame, because a switch there can give the slot another buffer.
        const int b = slot.decodeBuffer;
        if (slot.reposition) {
            SetDecodingBufferToSegmentPosition(slot, emulate);
            slot.reposition = false;
        }
        if (m_consumed[b] >= m_decoded[b]) {
            m_decoded[b] = DecodeBlock(slot, emulate);
            m_consumed[b] = 0;
            if (m_decoded[b] == 0) {
                slot.life = 1;
                break;
            }
        }
        // The decoded block is a third limit: with 65 frames decoded and 5 consumed, at most 60
        // are copied in one round.
        const int n = std::min({wanted - got, slot.endFrame - slot.framePosition + 1, m_decoded[b] - m_consumed[b]});
        if (out)
            memcpy(out + got * frameBytes, m_buffers[b] + m_consumed[b] * m_channels, static_cast<size_t>(n) * frameBytes);
        m_consumed[b] += n;
        slot.framePosition += n;
        got += n;
        NoteProgress();
        if (slot.framePosition > slot.endFrame && !PassEndFrame(slot, emulate))
            break;
    }
    if (slot.role == 3)
        slot.life = 1;
    return got * frameBytes;
}

} // namespace qel
