// Decoder type 1: RIFF WAVE files of PCM (delivered at the file's own sample width) or IMA ADPCM
// (decoded to 16-bit). Used by the engine's decoder table, the loading utilities and the native readers.
#pragma once

#include "audio/qel/Decoders.h"

#include <cstdint>

namespace qel {

// One "data" chunk of a WAV file, in file order.
struct DataNode {
    int offset = 0;     // file offset of the chunk's 8-byte header
    unsigned size = 0;  // data bytes (cut to the bytes the stream holds)
    DataNode* next = nullptr;

    // Frees the list that starts at first; null is accepted.
    static void DropNodes(DataNode* first);
};

// The parsed header of one WAV data source. Identifiers are the four bytes as read; a chunk that was not
// seen keeps zeros.
struct WaveChunk {
    char riffId[4] = {};
    uint32_t riffSize = 0;
    char formType[4] = {};
    char fmtId[4] = {};
    uint32_t fmtSize = 0;
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint32_t byteRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    char dataId[4] = {};
    uint32_t dataSize = 0; // the last data chunk's
    char factId[4] = {};
    uint32_t factSize = 0;
    uint32_t factSamples = 0;
    DataNode* segments = nullptr;
    bool formatComplete = false; // a "fmt " chunk of at least 16 bytes was read whole
    bool factComplete = false;   // a "fact" chunk of at least 4 bytes was read whole
};

// Walks the chunks of the stream behind cursor into chunk (which must be empty) and puts the cursor back
// where it was. Chunk sizes are bounded by the stream's length: a data chunk that runs past the end is cut
// to the bytes there, with one log line. False only without a cursor or when a segment record cannot be
// allocated (chunk is then left with the segments read so far, which the caller drops).
bool ParseWaveChunks(StreamCursorInterface* cursor, WaveChunk& chunk);

// What a WAV cursor delegates to: the decoding state of one format over one stream cursor.
class QelMSWavSubDecoder {
public:
    QelMSWavSubDecoder(StreamCursorInterface* stream, const WaveChunk* chunk) : m_stream(stream), m_chunk(chunk) {}
    virtual ~QelMSWavSubDecoder() = default;
    QelMSWavSubDecoder(const QelMSWavSubDecoder&) = delete;
    QelMSWavSubDecoder& operator=(const QelMSWavSubDecoder&) = delete;

    // Up to bytes bytes of PCM (whole frames); the count written.
    virtual int Decode(void* dst, int bytes) = 0;
    // 0, or -1 for a frame outside the track.
    virtual int Seek(unsigned frame) = 0;
    virtual bool HasData() = 0;

    void SetLoop(bool loop) { m_loop = loop; }
    // All zero when the subdecoder cannot play its file.
    TrackParams GetTrackParams() const;

protected:
    // Moves to the segment after the current one (the first without one) and seeks the stream to its
    // data; false, with no current segment and size 0, when there is none.
    bool NextSegment();

    StreamCursorInterface* m_stream;
    const WaveChunk* m_chunk;
    const DataNode* m_segment = nullptr;
    int m_channels = 0;
    int m_samplingRate = 0;
    int m_bitsPerSample = 0;
    int m_numFrames = 0;
    unsigned m_bytePosition = 0; // inside the current segment
    int m_framePosition = 0;     // frames delivered since frame 0
    bool m_loop = false;
    unsigned m_segmentSize = 0;
};

// Interleaved PCM copied from the data chunks one after the other.
class QelMSWavSubDecoderPCM : public QelMSWavSubDecoder {
public:
    QelMSWavSubDecoderPCM(StreamCursorInterface* stream, const WaveChunk* chunk);
    int Decode(void* dst, int bytes) override;
    int Seek(unsigned frame) override;
    bool HasData() override;

private:
    int m_frameBytes = 0;
    long long m_bytesDelivered = 0; // since frame 0; the frame position follows from it
};

// IMA ADPCM blocks of the first data chunk, decoded a block at a time into 16-bit PCM.
class QelMSWavSubDecoderIMAADPCM : public QelMSWavSubDecoder {
public:
    QelMSWavSubDecoderIMAADPCM(StreamCursorInterface* stream, const WaveChunk* chunk);
    ~QelMSWavSubDecoderIMAADPCM() override;
    int Decode(void* dst, int bytes) override;
    int Seek(unsigned frame) override;
    bool HasData() override;

    int GetFramesPerBlock() const { return m_framesPerBlock; }

private:
    // Reads and decodes the block at the stream's position; its frames are cut so that firstFrame plus
    // them stays within the track.
    void DecodeBlock(int firstFrame);

    struct AdpcmState {
        int16_t predictor = -1;
        uint8_t stepIndex = 0;
    };
    AdpcmState m_state[8];
    int16_t* m_decodeBuffer = nullptr;
    int m_framesPerBlock = 0;
    unsigned m_bytesConsumed = 0;
    int m_dataStart = 0;
    int m_bufferFrames = 0;
    int m_bufferUsed = 0;
    uint8_t* m_blockBuffer = nullptr;
    int m_blockAlign = 0;
    int m_blockBufferSize = 0; // whole groups: at least the block align
};

// The standard IMA ADPCM tables and the decoding of one nibble, shared with the native sample readers.
struct AdpcmDecoder {
    static const int16_t cAdpcmStepSizeTable[89];
    static const int8_t cAdpcmIndexTable[16];
    // Updates predictor and index by nibble (0-15) and returns the new sample.
    static int16_t DecodeNibble(int& predictor, int& index, unsigned nibble) {
        const int step = cAdpcmStepSizeTable[index];
        int difference = step >> 3;
        if (nibble & 4)
            difference += step;
        if (nibble & 2)
            difference += step >> 1;
        if (nibble & 1)
            difference += step >> 2;
        predictor += (nibble & 8) ? -difference : difference;
        predictor = predictor < -32768 ? -32768 : predictor > 32767 ? 32767 : predictor;
        index += cAdpcmIndexTable[nibble & 15];
        index = index < 0 ? 0 : index > 88 ? 88 : index;
        return static_cast<int16_t>(predictor);
    }
    // Decodes one block of bytes (at least the channels' 4-byte headers) into interleaved frames: each
    // channel's header is frame 0, then each round of 4 bytes a channel gives 8 frames, low nibble first.
    // block must be readable up to whole rounds (a zeroed tail); out holds 1 + 8 x rounds frames.
    // predictor and index (channels entries) receive the states at the block's end. Returns the frames.
    static int DecodeBlock(const uint8_t* block, int bytes, int channels, int16_t* out, int* predictor, int* index);
};

class DecoderMSWav : public DecoderInterface {
public:
    DecoderMSWav() = default;
    ~DecoderMSWav() override;
    // Parses the file on the first cursor; a cursor of a file it cannot play has all track parameters 0.
    DecoderCursorInterface* CreateNewCursor(StreamCursorInterface* stream) override;
    int GetType() override { return kQelDecoderWav; }
    void* GetParam() override { return nullptr; }
    const WaveChunk& GetWaveChunk() const { return m_chunk; }

private:
    WaveChunk m_chunk;
    bool m_needsParsing = true;
};

class DecoderMSWavCursor : public DecoderCursorInterface {
public:
    // sub (owned) null: a file the decoder cannot play.
    DecoderMSWavCursor(DecoderInterface* decoder, StreamCursorInterface* stream, QelMSWavSubDecoder* sub);
    ~DecoderMSWavCursor() override;
    int Decode(void* dst, int bytes) override;
    bool HasData() override;
    int Seek(unsigned frame) override;
    void SetLoop(bool loop) override;
    // The subdecoder, or null; for tests and tools that look at its layout.
    QelMSWavSubDecoder* GetSubDecoder() const { return m_sub; }

private:
    QelMSWavSubDecoder* m_sub;
};

// The factory of decoder type 1; the parameter is ignored.
DecoderInterface* DecoderMSWavFactory(void* params);

} // namespace qel
