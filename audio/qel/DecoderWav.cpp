// The WAV decoder: the chunk walk, the PCM and IMA ADPCM subdecoders and the cursor that delegates to
// them. Every size in the file is bounded by the stream before it is used. Used by the engine core.
#include "audio/qel/DecoderWav.h"

#include "audio/qel/Streams.h"

#include <climits>
#include <cstring>

namespace qel {

namespace {

// Reads RIFF WAVE files and decodes their PCM (tag 1) or IMA ADPCM (tag 17) samples. The decoder
// walks the chunks once, noting the format and a linked list of data chunks, and each cursor then
// gets a subdecoder for that format over its own stream cursor. Subdecoders keep a pointer to the
// decoder's parsed chunk data, so the decoder must outlive its cursors. PCM is copied straight
// from the stream across the data chunks; ADPCM goes block by block through a buffer of decoded
// frames. A cursor forwards its calls to its subdecoder, and without one it reports no data.
const char kOutsideStream[] = "Decoder seek failed : position is outside stream";

// Built byte by byte, so neither the host's byte order nor the alignment of b matters; the casts
// keep the top byte from being shifted into an int's sign bit.
uint32_t Le32(const unsigned char* b) {
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}
uint16_t Le16(const unsigned char* b) { return static_cast<uint16_t>(b[0] | b[1] << 8); }

bool Is(const char* id, const char* name) { return memcmp(id, name, 4) == 0; }

// The stream's length in bytes (the cursor is left at its end), or -1.
long long StreamLength(StreamCursorInterface* cursor) {
    // If the seek from the end fails, an empty stream is told from a broken one: it can still go
    // to 0 and is at its end there.
    if (cursor->Seek(-1, 2) != 0)
        return cursor->Seek(0, 0) == 0 && cursor->EndOfStream() ? 0 : -1;
    return cursor->Tell();
}

// Why a parsed file cannot be played, or null. A tag other than 1 and 17, or a file that is not RIFF
// WAVE, is the decoder's own refusal and reported by the caller.
const char* Unplayable(const WaveChunk& c) {
    if (c.channels == 0 || c.blockAlign == 0 || c.bitsPerSample == 0)
        return "its channel count, block align or bits per sample is 0";
    // The subdecoders store the rate as an int, hence the upper bound.
    if (c.sampleRate == 0 || c.sampleRate > INT_MAX)
        return "its sample rate is outside 1 to 2^31 - 1";
    if (c.formatTag == 1 && (c.bitsPerSample % 8 != 0 || c.bitsPerSample > 32))
        return "its PCM samples are not 8, 16, 24 or 32 bits";
    // DecodeBlock of the ADPCM subdecoder keeps its predictors and step indices in arrays of 8.
    if (c.formatTag == 17 && c.channels > 8)
        return "IMA ADPCM holds 1 to 8 channels";
    // Keeps the data part of a block from being negative when the buffers are sized: stereo needs
    // at least 8 bytes.
    if (c.formatTag == 17 && c.blockAlign < 4 * c.channels)
        return "its IMA ADPCM blocks are shorter than their channel headers";
    return nullptr;
}

} // namespace

// 89 entries, so a step index must stay within 0 to 88; DecodeBlock caps the one it reads from a
// block header.
const int16_t AdpcmDecoder::cAdpcmStepSizeTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Change of the step index for each 4-bit code. Both halves are equal because the top bit is only
// the sign of the difference.
const int8_t AdpcmDecoder::cAdpcmIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// The next pointer is read before its node is deleted. The caller's own pointer is left dangling,
// so CreateNewCursor replaces the whole chunk record right after.
void DataNode::DropNodes(DataNode* first) {
    while (first) {
        DataNode* next = first->next;
        QelDelete(first);
        first = next;
    }
}

// True means only that the walk finished; whether the file is a playable WAVE is left to the
// caller. False comes from a null cursor, an unknown length or a failed node allocation, and nodes
// already linked then stay in c for the caller to drop. Pass a fresh c, since its list head is
// overwritten.
bool ParseWaveChunks(StreamCursorInterface* cursor, WaveChunk& c) {
    if (!cursor)
        return false;
    const int remembered = cursor->Tell();
    const long long length = StreamLength(cursor);
    // Points at the link to fill next, so data chunks are appended in file order without a special
    // case for the first.
    DataNode** tail = &c.segments;
    bool riffSeen = false;
    long long at = 0;
    // Reads count bytes at the walk's position; false when the stream holds fewer.
    auto read = [&](unsigned char* dst, int count) {
        if (length - at < count || cursor->Seek(static_cast<int>(at), 0) != 0 || cursor->Read(dst, count) != count)
            return false;
        at += count;
        return true;
    };
    bool ok = length >= 0;
    while (ok && at < length) {
        // RIFF chunks start at even offsets: one with its body at 20 and 5 bytes long ends at 25,
        // and the next header is at 26.
        if (at & 1)
            ++at;
        unsigned char head[8];
        const long long header = at;
        if (!read(head, 8))
            break;
        char id[4];
        memcpy(id, head, 4);
        const uint32_t size = Le32(head + 4);
        const long long left = length - at;
        // Where the walk goes on: the chunk's end, or the stream's end for a chunk that claims more.
        long long next = at + (size < left ? size : left);
        if (Is(id, "RIFF")) {
            memcpy(c.riffId, id, 4);
            c.riffSize = size;
            unsigned char form[4];
            if (!read(form, 4))
                break;
            memcpy(c.formType, form, 4);
            riffSeen = true;
            // Goes on right after the form type, not at next, which would skip the whole file.
            continue; // the chunks inside it follow
        }
        if (Is(id, "fmt ")) {
            memcpy(c.fmtId, id, 4);
            c.fmtSize = size;
            unsigned char f[16];
            // A longer format chunk is fine, as the walk jumps to its end afterwards. A shorter
            // one leaves formatComplete false, and CreateNewCursor refuses the file.
            if (size >= 16 && read(f, 16)) {
                c.formatTag = Le16(f);
                c.channels = Le16(f + 2);
                c.sampleRate = Le32(f + 4);
                c.byteRate = Le32(f + 8);
                c.blockAlign = Le16(f + 12);
                c.bitsPerSample = Le16(f + 14);
                c.formatComplete = true;
            }
        } else if (Is(id, "fact")) {
            memcpy(c.factId, id, 4);
            c.factSize = size;
            unsigned char f[4];
            if (size >= 4 && read(f, 4)) {
                c.factSamples = Le32(f);
                c.factComplete = true;
            }
        } else if (Is(id, "data")) {
            memcpy(c.dataId, id, 4);
            unsigned kept = size;
            if (size > left) {
                kept = static_cast<unsigned>(left);
                QelLog(kQelCorrection, "WAV data chunk of %u bytes runs past the end of the stream, cut to %u", size, kept);
            }
            c.dataSize = kept;
            DataNode* node = QelNew<DataNode>();
            if (!node) {
                ok = false;
                break;
            }
            // The offset is that of the 8-byte chunk header, not of the samples; whoever seeks to
            // the data adds 8.
            node->offset = static_cast<int>(header);
            node->size = kept;
            *tail = node;
            tail = &node->next;
        }
        if (size > left)
            break; // nothing whole can follow a chunk that runs past the end
        // Set from the chunk's size, whatever part of the body was read above.
        at = next;
        if (!riffSeen)
            break; // a file that does not start with RIFF is read for one chunk only
    }
    // The caller's stream position is put back on success and failure alike, or set to 0 if it
    // could not be told.
    cursor->Seek(remembered < 0 ? 0 : remembered, 0);
    return ok;
}

// --- subdecoders ------------------------------------------------------------------------------

TrackParams QelMSWavSubDecoder::GetTrackParams() const {
    TrackParams t;
    t.numChannels = m_channels;
    t.samplingRate = m_samplingRate;
    t.bitsPerSample = m_bitsPerSample;
    t.numSamples = m_numFrames;
    return t;
}

bool QelMSWavSubDecoder::NextSegment() {
    // A null segment means "before the first". It is also what running off the end leaves, so one
    // more call would start over; PCM Decode prevents that by marking the track as ended when this
    // returns false.
    m_segment = m_segment ? m_segment->next : m_chunk->segments;
    m_bytePosition = 0;
    if (!m_segment) {
        m_segmentSize = 0;
        return false;
    }
    m_segmentSize = m_segment->size;
    // Skips the chunk header. Only the position within the segment is reset here; the counts for
    // the whole track belong to the caller.
    if (m_stream)
        m_stream->Seek(m_segment->offset + 8, 0);
    return true;
}

QelMSWavSubDecoderPCM::QelMSWavSubDecoderPCM(StreamCursorInterface* stream, const WaveChunk* chunk)
    : QelMSWavSubDecoder(stream, chunk) {
    m_channels = chunk->channels;
    m_samplingRate = static_cast<int>(chunk->sampleRate);
    m_bitsPerSample = chunk->bitsPerSample;
    // 16-bit stereo gives 4. It cannot be 0, because Unplayable has already refused 0 channels and
    // sample sizes that are not whole bytes, so the divisions by it are sound.
    m_frameBytes = m_channels * (m_bitsPerSample / 8);
    if (chunk->blockAlign != m_frameBytes)
        QelLog(kQelCorrection, "WAV PCM block align %d is not one frame of %d bytes; frames are counted in frames",
               chunk->blockAlign, m_frameBytes);
    long long total = 0;
    for (const DataNode* n = chunk->segments; n; n = n->next)
        total += n->size;
    // Bytes are summed over all data chunks before dividing, so only an incomplete frame at the
    // very end is dropped: 10 bytes of 4-byte frames make 2 frames.
    const long long frames = total / m_frameBytes;
    m_numFrames = frames > INT_MAX ? INT_MAX : static_cast<int>(frames);
    NextSegment();
}

int QelMSWavSubDecoderPCM::Decode(void* dst, int bytes) {
    if (!m_stream || !dst || bytes <= 0)
        return 0;
    auto* out = static_cast<unsigned char*>(dst);
    // Only whole frames are asked for: a request of 1023 bytes with 4-byte frames becomes 1020.
    bytes -= bytes % m_frameBytes;
    int delivered = 0;
    bool wrapped = false;
    int deliveredAtWrap = 0;
    while (delivered < bytes) {
        if (m_framePosition >= m_numFrames) {
            // A second wrap with nothing delivered since the first: the track gives nothing.
            if (!m_loop || (wrapped && delivered == deliveredAtWrap) || Seek(0) != 0)
                break;
            wrapped = true;
            deliveredAtWrap = delivered;
            continue;
        }
        // Also steps over empty data chunks. When no segment is left, the frame position is forced
        // to the end so that the next pass stops or loops.
        if (!m_segment || m_bytePosition >= m_segmentSize) {
            if (!NextSegment())
                m_framePosition = m_numFrames;
            continue;
        }
        const unsigned leftInSegment = m_segmentSize - m_bytePosition;
        // Leaves out a trailing partial frame: of 10 bytes with 4-byte frames only 8 are
        // delivered.
        const long long leftInTrack = static_cast<long long>(m_numFrames) * m_frameBytes - m_bytesDelivered;
        long long want = bytes - delivered;
        want = want < leftInSegment ? want : leftInSegment;
        want = want < leftInTrack ? want : leftInTrack;
        const int read = want > 0 ? m_stream->Read(out + delivered, static_cast<int>(want)) : 0;
        if (read <= 0) {
            // The stream holds less than its chunk said: what is there has been played.
            m_framePosition = m_numFrames;
            if (!m_loop)
                break;
            // The next pass finds the track at its end and wraps.
            continue;
        }
        delivered += read;
        m_bytePosition += static_cast<unsigned>(read);
        m_bytesDelivered += read;
        // Derived from the running byte count, so a read that stops inside a frame loses nothing:
        // 6 bytes of 4-byte frames count as 1 frame, and 2 more make it 2.
        m_framePosition = static_cast<int>(m_bytesDelivered / m_frameBytes);
    }
    return delivered;
}

// Starts over from the first segment and walks forward. The end position itself is accepted;
// anything beyond gives -1 and leaves the position as it was.
int QelMSWavSubDecoderPCM::Seek(unsigned frame) {
    if (frame > static_cast<unsigned>(m_numFrames)) {
        QelLog(kQelWarning, "%s", kOutsideStream);
        return -1;
    }
    m_framePosition = 0;
    m_bytesDelivered = 0;
    m_segment = nullptr;
    if (!NextSegment() || frame == 0)
        return 0;
    for (;;) {
        const unsigned segmentFrames = m_segmentSize / static_cast<unsigned>(m_frameBytes);
        // With segments of 100 and 50 four-byte frames, frame 120 skips the first segment (400
        // bytes) and lands at frame 20 of the second, byte 80, so 480 bytes count as delivered.
        if (frame < segmentFrames) {
            m_bytePosition = frame * static_cast<unsigned>(m_frameBytes);
            m_bytesDelivered += m_bytePosition;
            m_framePosition = static_cast<int>(m_bytesDelivered / m_frameBytes);
            m_stream->Seek(m_segment->offset + 8 + static_cast<int>(m_bytePosition), 0);
            return 0;
        }
        frame -= segmentFrames;
        m_bytesDelivered += m_segmentSize;
        m_framePosition = static_cast<int>(m_bytesDelivered / m_frameBytes);
        if (!NextSegment() || frame == 0)
            return 0;
    }
}

bool QelMSWavSubDecoderPCM::HasData() {
    if (!m_stream)
        return false;
    if (m_framePosition < m_numFrames)
        return true;
    // Asking has a side effect when looping: a finished track is rewound here. An empty one still
    // gives false, as its position 0 is also its end.
    if (!m_loop || Seek(0) != 0)
        return false;
    return m_framePosition < m_numFrames;
}

QelMSWavSubDecoderIMAADPCM::QelMSWavSubDecoderIMAADPCM(StreamCursorInterface* stream, const WaveChunk* chunk)
    : QelMSWavSubDecoder(stream, chunk) {
    // Called just once: ADPCM plays from the first data chunk and does not move on to another.
    NextSegment();
    m_dataStart = m_segment ? m_segment->offset + 8 : 0;
    const int channels = chunk->channels;
    m_blockAlign = chunk->blockAlign;
    // A block is the channels' headers, then groups of 4 bytes a channel; a block align that is not
    // a whole number of groups still decodes its last group whole, from a zeroed tail.
    const int dataBytes = m_blockAlign - 4 * channels;
    // Rounded up to whole groups. Stereo with a block align of 1024 has 1016 data bytes, so 127
    // groups, a block buffer of 1024 bytes and room for 1017 frames.
    const int groups = (dataBytes + 4 * channels - 1) / (4 * channels);
    m_blockBufferSize = 4 * channels * (groups + 1);
    const int bufferFrames = 1 + 8 * groups;
    m_blockBuffer = static_cast<uint8_t*>(QelAlloc(static_cast<unsigned>(m_blockBufferSize)));
    m_decodeBuffer = static_cast<int16_t*>(QelAlloc(static_cast<unsigned>(bufferFrames * channels * 2)));
    // m_channels is set only after both buffers exist; Decode and HasData treat 0 channels as
    // nothing to play.
    if (!m_blockBuffer || !m_decodeBuffer)
        return;
    // Two samples a byte, shared among the channels, plus the one each header holds: 1016 * 2 / 2
    // + 1 = 1017 for that stereo block.
    m_framesPerBlock = dataBytes * 2 / channels + 1;
    if (dataBytes * 2 % channels != 0)
        QelLog(kQelCorrection, "Block size of adpcm is not compatible with %d channels, may cause seek issues", channels);
    m_channels = channels;
    m_bitsPerSample = 16;
    m_samplingRate = static_cast<int>(chunk->sampleRate);
    long long frames = 0;
    if (chunk->factComplete) {
        frames = chunk->factSamples;
    } else {
        // Without a "fact" chunk the frames are those the data holds: whole blocks and a shorter last one.
        const unsigned size = m_segment ? m_segment->size : 0;
        const unsigned rest = size % static_cast<unsigned>(m_blockAlign);
        // For 2500 bytes of those blocks: two whole ones give 2034 frames, and the remaining 452
        // bytes give 444 * 2 / 2 + 1 = 445, so 2479. A rest shorter than the headers adds none.
        frames = static_cast<long long>(size / static_cast<unsigned>(m_blockAlign)) * m_framesPerBlock;
        if (rest >= 4u * static_cast<unsigned>(channels))
            frames += (rest - 4 * channels) * 2 / channels + 1;
        QelLog(kQelCorrection, "IMA ADPCM WAV file without a fact chunk: %lld frames taken from its data", frames);
    }
    m_numFrames = frames > INT_MAX ? INT_MAX : static_cast<int>(frames);
}

QelMSWavSubDecoderIMAADPCM::~QelMSWavSubDecoderIMAADPCM() {
    QelFree(m_blockBuffer);
    QelFree(m_decodeBuffer);
}

// Reads and decodes the next block, whose first frame is number firstFrame of the track. The
// stream must already stand at m_bytesConsumed within the data, which sequential reading and Seek
// both ensure.
void QelMSWavSubDecoderIMAADPCM::DecodeBlock(int firstFrame) {
    m_bufferFrames = 0;
    m_bufferUsed = 0;
    const unsigned left = m_bytesConsumed < m_segmentSize ? m_segmentSize - m_bytesConsumed : 0;
    const int wanted = left < static_cast<unsigned>(m_blockAlign) ? static_cast<int>(left) : m_blockAlign;
    const int read = wanted > 0 ? m_stream->Read(m_blockBuffer, wanted) : 0;
    const int got = read > 0 ? read : 0;
    // The decoder works in whole groups, so bytes left over from an earlier block must not be
    // taken for samples.
    memset(m_blockBuffer + got, 0, static_cast<size_t>(m_blockBufferSize - got));
    // A short read means the stream ends inside its data chunk: nothing after it can be read either.
    m_bytesConsumed = got < wanted ? m_segmentSize : m_bytesConsumed + static_cast<unsigned>(got);
    const int channels = m_channels;
    // Too few bytes for the headers can only mean the data is used up, and m_bytesConsumed then
    // equals the segment size, so Decode ends instead of asking again.
    if (got < 4 * channels)
        return;
    int predictor[8], index[8];
    const int frames = AdpcmDecoder::DecodeBlock(m_blockBuffer, got, channels, m_decodeBuffer, predictor, index);
    for (int c = 0; c < channels; ++c) {
        m_state[c].predictor = static_cast<int16_t>(predictor[c]);
        m_state[c].stepIndex = static_cast<uint8_t>(index[c]);
    }
    // Cuts off samples beyond the track's length. A last block of 452 stereo bytes decodes to 449
    // frames because its final group is padded, but only 445 belong to the track.
    const long long room = static_cast<long long>(m_numFrames) - firstFrame;
    m_bufferFrames = frames < room ? frames : static_cast<int>(room < 0 ? 0 : room);
}

int QelMSWavSubDecoderIMAADPCM::Decode(void* dst, int bytes) {
    if (!m_stream || !dst || bytes <= 0 || m_channels == 0)
        return 0;
    auto* out = static_cast<int16_t*>(dst);
    const int wanted = bytes / (m_channels * 2);
    int delivered = 0;
    bool wrapped = false;
    int deliveredAtWrap = 0;
    while (delivered < wanted) {
        bool atEnd = m_framePosition >= m_numFrames;
        // The buffer is refilled only once it is used up, so m_framePosition is then the first
        // frame of the next block.
        if (!atEnd && m_bufferUsed >= m_bufferFrames) {
            if (m_bytesConsumed < m_segmentSize)
                DecodeBlock(m_framePosition);
            // The frame count promised more than the data holds, as when a fact chunk says 3000
            // and the data gives 2479: 521 are reported missing and the track ends here.
            if (m_bufferUsed >= m_bufferFrames && m_bytesConsumed >= m_segmentSize) {
                QelLog(kQelWarning, "Reached end of file but still waiting for samples, missing : %d",
                       m_numFrames - m_framePosition);
                atEnd = true;
            }
        }
        if (atEnd) {
            if (!m_loop || (wrapped && delivered == deliveredAtWrap) || Seek(0) != 0)
                break;
            wrapped = true;
            deliveredAtWrap = delivered;
            continue;
        }
        int n = m_bufferFrames - m_bufferUsed;
        n = n < wanted - delivered ? n : wanted - delivered;
        memcpy(out + delivered * m_channels, m_decodeBuffer + m_bufferUsed * m_channels,
               static_cast<size_t>(n) * m_channels * 2);
        m_bufferUsed += n;
        delivered += n;
        m_framePosition += n;
    }
    return delivered * m_channels * 2;
}

int QelMSWavSubDecoderIMAADPCM::Seek(unsigned frame) {
    if (frame > static_cast<unsigned>(m_numFrames)) {
        QelLog(kQelWarning, "%s", kOutsideStream);
        return -1;
    }
    // Unlike PCM, the end position is refused. This also keeps an empty track from looping and the
    // division below from having a zero divisor.
    if (frame == static_cast<unsigned>(m_numFrames) || m_framesPerBlock == 0 || !m_stream)
        return -1;
    // Decoding can only start at a block header. With 1017 frames a block, frame 2000 is in block
    // 1: that block is decoded from frame 1017 and its first 983 frames are skipped.
    const unsigned block = frame / static_cast<unsigned>(m_framesPerBlock);
    // Multiplied in 64 bits so that a large frame number cannot wrap round before the result is
    // limited to the segment.
    const unsigned long long consumed = static_cast<unsigned long long>(block) * static_cast<unsigned>(m_blockAlign);
    m_bytesConsumed = consumed < m_segmentSize ? static_cast<unsigned>(consumed) : m_segmentSize;
    if (m_segment)
        m_stream->Seek(m_dataStart + static_cast<int>(m_bytesConsumed), 0);
    const int first = static_cast<int>(block * static_cast<unsigned>(m_framesPerBlock));
    DecodeBlock(first);
    const int skip = static_cast<int>(frame) - first;
    m_bufferUsed = skip < m_bufferFrames ? skip : m_bufferFrames;
    m_framePosition = static_cast<int>(frame);
    return 0;
}

bool QelMSWavSubDecoderIMAADPCM::HasData() {
    if (!m_stream || m_channels == 0)
        return false;
    // No bytes left to read and no decoded frame left to hand out. Both are needed, since the last
    // block is still being played after its bytes are consumed.
    const auto dry = [this] { return m_bytesConsumed >= m_segmentSize && m_bufferUsed >= m_bufferFrames; };
    if (m_loop && (m_framePosition >= m_numFrames || dry()))
        Seek(0);
    return m_framePosition < m_numFrames && !dry();
}

// Decodes one block into interleaved samples and returns its frames, 1 plus 8 for each group
// begun. The caller must provide that much room in out, and readable bytes up to the end of the
// last group.
int AdpcmDecoder::DecodeBlock(const uint8_t* block, int bytes, int channels, int16_t* out, int* predictor,
                              int* index) {
    for (int c = 0; c < channels; ++c) {
        const uint8_t* h = block + 4 * c;
        predictor[c] = static_cast<int16_t>(h[0] | h[1] << 8);
        index[c] = h[2] > 88 ? 88 : h[2];
        // The header's predictor is itself the block's first sample.
        out[c] = static_cast<int16_t>(predictor[c]);
    }
    int frames = 1;
    for (int used = 0; used < bytes - 4 * channels; used += 4 * channels) {
        const uint8_t* group = block + 4 * channels + used;
        for (int c = 0; c < channels; ++c) {
            int16_t* sample = out + frames * channels + c;
            for (int b = 0; b < 4; ++b) {
                const uint8_t byte = group[4 * c + b];
                // Each channel has 4 bytes in a row, giving 8 samples with the low nibble first.
                // In stereo, bytes 0 to 3 fill the left samples and 4 to 7 the right, so the
                // writes step by the channel count.
                sample[(2 * b) * channels] = DecodeNibble(predictor[c], index[c], byte & 15u);
                sample[(2 * b + 1) * channels] = DecodeNibble(predictor[c], index[c], byte >> 4);
            }
        }
        frames += 8;
    }
    return frames;
}

// --- decoder and cursor -----------------------------------------------------------------------

DecoderMSWav::~DecoderMSWav() { DataNode::DropNodes(m_chunk.segments); }

// Returns a cursor even for a file it cannot play, with no subdecoder and thus no channels; null
// means only that the cursor could not be allocated. After a failed parse m_needsParsing stays
// true, so the next cursor tries again.
DecoderCursorInterface* DecoderMSWav::CreateNewCursor(StreamCursorInterface* stream) {
    if (m_needsParsing) {
        DataNode::DropNodes(m_chunk.segments);
        m_chunk = WaveChunk();
        if (!ParseWaveChunks(stream, m_chunk)) {
            QelCheckFailed("DecoderMSWav::CreateNewCursor", __LINE__, "Could not initialize MSWav subdecoder");
            DataNode::DropNodes(m_chunk.segments);
            m_chunk = WaveChunk();
            return QelNew<DecoderMSWavCursor>(this, stream, nullptr);
        }
        m_needsParsing = false;
    }
    QelMSWavSubDecoder* sub = nullptr;
    const bool wave = Is(m_chunk.riffId, "RIFF") && Is(m_chunk.formType, "WAVE");
    // Checked before the tag, which means nothing until a complete format chunk has been read.
    if (wave && !m_chunk.formatComplete) {
        QelLog(kQelRefusal, "WAV file refused: %s", "its format chunk is missing or shorter than 16 bytes");
    } else if (!wave || (m_chunk.formatTag != 1 && m_chunk.formatTag != 17)) {
        QelCheckFailed("DecoderMSWav::CreateNewCursor", __LINE__, "Could not initialize MSWav subdecoder");
    } else if (const char* why = Unplayable(m_chunk)) {
        QelLog(kQelRefusal, "WAV file refused: %s", why);
    } else if (m_chunk.formatTag == 1) {
        sub = QelNew<QelMSWavSubDecoderPCM>(stream, &m_chunk);
    } else {
        sub = QelNew<QelMSWavSubDecoderIMAADPCM>(stream, &m_chunk);
    }
    DecoderMSWavCursor* cursor = QelNew<DecoderMSWavCursor>(this, stream, sub);
    // The cursor deletes its subdecoder, so without a cursor it has to be released here.
    if (!cursor)
        QelDelete(sub);
    return cursor;
}

DecoderMSWavCursor::DecoderMSWavCursor(DecoderInterface* decoder, StreamCursorInterface* stream, QelMSWavSubDecoder* sub)
    : DecoderCursorInterface(decoder, stream), m_sub(sub) {
    if (m_sub)
        m_params = m_sub->GetTrackParams();
}

DecoderMSWavCursor::~DecoderMSWavCursor() { QelDelete(m_sub); }

int DecoderMSWavCursor::Decode(void* dst, int bytes) {
    // The channel count is tested too, because an ADPCM subdecoder that got no buffers exists but
    // cannot decode.
    if (!m_sub || m_params.numChannels == 0) {
        QelCheckFailed("DecoderMSWavCursor::Decode", __LINE__, "Not MSWav subdecoder, cannot decode");
        return 0;
    }
    return m_sub->Decode(dst, bytes);
}

bool DecoderMSWavCursor::HasData() { return m_sub && m_params.numChannels != 0 && m_sub->HasData(); }

int DecoderMSWavCursor::Seek(unsigned frame) {
    if (!m_sub || m_params.numChannels == 0) {
        QelCheckFailed("DecoderMSWavCursor::Seek", __LINE__, "Not MSWav subdecoder, cannot Seek");
        return -1;
    }
    return m_sub->Seek(frame);
}

void DecoderMSWavCursor::SetLoop(bool loop) {
    m_loop = loop;
    if (!m_sub) {
        QelCheckFailed("DecoderMSWavCursor::SetLoop", __LINE__, "Not MSWav subdecoder, cannot SetLoop");
        return;
    }
    m_sub->SetLoop(loop);
}

DecoderInterface* DecoderMSWavFactory(void*) { return QelNew<DecoderMSWav>(); }

} // namespace qel
