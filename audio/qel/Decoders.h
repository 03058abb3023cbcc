// Decoders turn a stream's bytes into interleaved PCM for the mixer: the decoder of a data source hands
// out cursors, one per reader, each over its own stream cursor. Type 0 is raw PCM, 2 Ogg Vorbis through
// stb_vorbis (memory-resident data through its memory reader, files through a stdio FILE served by the
// stream cursor). Used by the data sources, the emitters and the pack tools.
#pragma once

#include "audio/qel/QelBase.h"

#include <cstdio>

struct stb_vorbis;

namespace qel {

class StreamCursorInterface;
class DecoderInterface;

// What a decoder cursor delivers: numChannels 0 marks a cursor that cannot decode its stream.
struct TrackParams {
    int numChannels = 0;
    int samplingRate = 0;
    int bitsPerSample = 0;
    int numSamples = 0; // frames
};

enum QelDecoderType { kQelDecoderRaw = 0, kQelDecoderWav = 1, kQelDecoderVorbis = 2, kQelDecoderNone = 3, kQelDecoderNative = 4 };

// One reader's decoding state. Byte counts are bytes of PCM; seek targets are frames.
class DecoderCursorInterface {
public:
    DecoderCursorInterface(DecoderInterface* decoder, StreamCursorInterface* stream)
        : m_decoder(decoder), m_stream(stream) {}
    virtual ~DecoderCursorInterface() = default;
    DecoderCursorInterface(const DecoderCursorInterface&) = delete;
    DecoderCursorInterface& operator=(const DecoderCursorInterface&) = delete;

    virtual void Init() {}
    virtual void Shutdown() {}
    // Writes up to bytes bytes of PCM to dst; the count written, 0 when nothing more.
    virtual int Decode(void* dst, int bytes) = 0;
    // As Decode, or, when AllowBufferReference, points ptr at PCM the cursor holds.
    virtual int DecodeRef(void*& ptr, int bytes) { return Decode(ptr, bytes); }
    // True while PCM remains; a looping cursor at its end rewinds here.
    virtual bool HasData() = 0;
    virtual void Reset() { Seek(0); }
    virtual int GetRewindLimit() { return 0; }
    virtual void Rewind(int) {}
    // Continues at that frame; 0, or -1 with the position unchanged.
    virtual int Seek(unsigned frame) = 0;
    virtual void SetLoop(bool loop) { m_loop = loop; }
    virtual StreamCursorInterface* GetStreamCursor() { return m_stream; }
    virtual bool AllowBufferReference() { return false; }
    // Interactive music only: requests the named state for a coming Decode; other cursors ignore it.
    virtual void SetInteractiveMusicState(const char*) {}

    const TrackParams& GetTrackParams() const { return m_params; }

protected:
    TrackParams m_params;
    DecoderInterface* m_decoder;
    StreamCursorInterface* m_stream;
    bool m_loop = false;
};

class DecoderInterface {
public:
    virtual ~DecoderInterface() = default;
    virtual void Init() {}
    virtual void Shutdown() {}
    // A new cursor over the stream cursor (not owned), or null.
    virtual DecoderCursorInterface* CreateNewCursor(StreamCursorInterface* stream) = 0;
    // Destroys a cursor of this decoder; null is ignored.
    virtual void DestroyCursor(DecoderCursorInterface* cursor) { QelDelete(cursor); }
    virtual int GetType() = 0;
    // The factory parameter that makes the same decoder, or null.
    virtual void* GetParam() = 0;
};

// Raw PCM with the track parameters it was made with; bytes pass through unchanged.
class DecoderRaw : public DecoderInterface {
public:
    explicit DecoderRaw(const TrackParams* params) : m_params(params ? *params : TrackParams()) {}
    DecoderCursorInterface* CreateNewCursor(StreamCursorInterface* stream) override;
    int GetType() override { return kQelDecoderRaw; }
    void* GetParam() override { return &m_params; }

private:
    TrackParams m_params;
};

class DecoderRawCursor : public DecoderCursorInterface {
public:
    DecoderRawCursor(DecoderInterface* decoder, StreamCursorInterface* stream, const TrackParams& params);
    int Decode(void* dst, int bytes) override;
    int DecodeRef(void*& ptr, int bytes) override;
    bool HasData() override;
    int Seek(unsigned frame) override;
    bool AllowBufferReference() override;
};

class DecoderStbVorbis : public DecoderInterface {
public:
    DecoderCursorInterface* CreateNewCursor(StreamCursorInterface* stream) override;
    int GetType() override { return kQelDecoderVorbis; }
    void* GetParam() override { return nullptr; }
};

// An Ogg Vorbis reader: 16-bit output, seeks to frame 0 only. A stream that allows buffer references is
// decoded in place from its memory; any other is read through a FILE whose reads and seeks are the
// stream cursor's.
class DecoderStbVorbisCursor : public DecoderCursorInterface {
public:
    DecoderStbVorbisCursor(DecoderInterface* decoder, StreamCursorInterface* stream);
    ~DecoderStbVorbisCursor() override;
    int Decode(void* dst, int bytes) override;
    bool HasData() override;
    int Seek(unsigned frame) override;
    // Whether decoding reads through the stdio FILE of the stream cursor.
    bool IsStreamed() const { return m_file != nullptr; }

    // The first and the largest block stb_vorbis decodes in (the pack's sounds need about 170 KiB).
    static constexpr unsigned kFirstArena = 256u << 10;
    static constexpr unsigned kLargestArena = 8u << 20;

private:
    stb_vorbis* m_vorbis = nullptr;
    void* m_arena = nullptr;
    FILE* m_file = nullptr;
    unsigned m_decoded = 0;
};

// The five stdio-style input operations served by a stream cursor (null cursor: -1, or 0 for the block
// read and close). The byte read gives 0-255 or -1; the block read counts whole elements; the seek
// keeps the cursor's origins (2 counts back from the last byte); close must never be called.
int QelStreamReadByte(StreamCursorInterface* cursor);
int QelStreamReadBlock(void* buffer, int size, int count, StreamCursorInterface* cursor);
int QelStreamTell(StreamCursorInterface* cursor);
int QelStreamSeek(StreamCursorInterface* cursor, int offset, int origin);
int QelStreamClose(StreamCursorInterface* cursor);
// A read-only FILE over the stream cursor (which it does not own), for stb_vorbis; null on failure.
FILE* QelOpenStreamFile(StreamCursorInterface* cursor);

// Factories by decoder type: params is a TrackParams* for raw (null: all zero), ignored for Vorbis.
DecoderInterface* DecoderRawFactory(void* params);
DecoderInterface* DecoderStbVorbisFactory(void* params);
void DestroyDecoder(DecoderInterface* decoder);

} // namespace qel
