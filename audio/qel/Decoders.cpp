// The raw PCM and Ogg Vorbis decoders and their cursors, and the stdio-style input that lets
// stb_vorbis read a stream cursor. Used by the data sources, the emitters and the pack tools.
#include "audio/qel/Decoders.h"

#include "audio/qel/Streams.h"

#include <climits>
#include <stdio_ext.h>
#include <cstring>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>
#undef STB_VORBIS_HEADER_ONLY

namespace qel {

namespace {

const char kDecodersOutsideStream[] = "Decoder seek failed : position is outside stream";

ssize_t CookieRead(void* cookie, char* buffer, size_t size) {
    const int count = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    return QelStreamReadBlock(buffer, 1, count, static_cast<StreamCursorInterface*>(cookie));
}

int CookieSeek(void* cookie, off64_t* offset, int whence) {
    if (*offset < INT_MIN || *offset > INT_MAX)
        return -1;
    auto* cursor = static_cast<StreamCursorInterface*>(cookie);
    if (QelStreamSeek(cursor, static_cast<int>(*offset), whence) != 0)
        return -1;
    *offset = QelStreamTell(cursor);
    return 0;
}

// stb_vorbis 1.22 trusts the comment header: a comment count it cannot allocate sends its clean-up
// through a null list, and a vendor length of 2^32 - 1 writes before its block. So the header is checked
// first, bounded by the bytes given: the Ogg page walk finds the second packet (the comment header,
// which starts a page), and every length in it must fit inside it. Returns the setup bytes stb_vorbis
// will take for the comments, or -1 when the header is damaged or not complete within the bytes.
long long CommentHeaderBytes(const unsigned char* bytes, size_t size) {
    size_t at = 0;
    std::vector<unsigned char> packet;
    bool firstPage = true, complete = false;
    while (!complete) {
        if (size - at < 27 || memcmp(bytes + at, "OggS", 4) != 0)
            return -1;
        const size_t segments = bytes[at + 26];
        if (size - at - 27 < segments)
            return -1;
        const unsigned char* lacing = bytes + at + 27;
        size_t body = at + 27 + segments;
        for (size_t i = 0; i < segments; ++i) {
            if (size - body < lacing[i])
                return -1;
            if (!firstPage && !complete) {
                packet.insert(packet.end(), bytes + body, bytes + body + lacing[i]);
                complete = lacing[i] < 255;
            }
            body += lacing[i];
        }
        firstPage = false;
        at = body;
    }
    size_t read = 7; // packet type and "vorbis"
    auto take32 = [&](long long& out) {
        if (packet.size() - read < 4)
            return false;
        out = static_cast<long long>(packet[read] | packet[read + 1] << 8 | packet[read + 2] << 16) |
              static_cast<long long>(packet[read + 3]) << 24;
        read += 4;
        return true;
    };
    auto rounded = [](long long n) { return (n + 1 + 7) & ~7LL; };
    long long vendor = 0, count = 0;
    if (packet.size() < read || !take32(vendor) || vendor > static_cast<long long>(packet.size() - read))
        return -1;
    read += static_cast<size_t>(vendor);
    if (!take32(count) || count > static_cast<long long>((packet.size() - read) / 4))
        return -1;
    long long need = rounded(vendor) + count * 8;
    for (long long i = 0; i < count; ++i) {
        long long length = 0;
        if (!take32(length) || length > static_cast<long long>(packet.size() - read))
            return -1;
        read += static_cast<size_t>(length);
        need += rounded(length);
    }
    return need;
}

} // namespace

int QelStreamReadByte(StreamCursorInterface* cursor) {
    unsigned char byte = 0;
    if (!cursor || cursor->Read(&byte, 1) != 1)
        return -1;
    return byte;
}

int QelStreamReadBlock(void* buffer, int size, int count, StreamCursorInterface* cursor) {
    if (!cursor || !buffer || size <= 0 || count <= 0)
        return 0;
    const long long bytes = static_cast<long long>(size) * count;
    const int read = cursor->Read(static_cast<unsigned char*>(buffer), bytes > INT_MAX ? INT_MAX : static_cast<int>(bytes));
    return read < 0 ? 0 : read / size;
}

int QelStreamTell(StreamCursorInterface* cursor) { return cursor ? cursor->Tell() : -1; }

int QelStreamSeek(StreamCursorInterface* cursor, int offset, int origin) {
    if (!cursor)
        return -1;
    return cursor->Seek(offset, origin) == 0 ? 0 : -1;
}

int QelStreamClose(StreamCursorInterface*) {
    QelCheckFailed("QelStreamClose", __LINE__, "Must not use this method");
    return 0;
}

FILE* QelOpenStreamFile(StreamCursorInterface* cursor) {
    if (!cursor)
        return nullptr;
    // No close function: the cursor belongs to the engine, and closing the FILE only frees the FILE.
    cookie_io_functions_t functions{CookieRead, nullptr, CookieSeek, nullptr};
    FILE* file = fopencookie(cursor, "r", functions);
    // The decoder reads its headers a byte at a time; the FILE is its alone (used only where its cursor
    // is, never by two threads at once), so it is read without a lock on every byte.
    if (file)
        __fsetlocking(file, FSETLOCKING_BYCALLER);
    return file;
}

DecoderRawCursor::DecoderRawCursor(DecoderInterface* decoder, StreamCursorInterface* stream, const TrackParams& params)
    : DecoderCursorInterface(decoder, stream) {
    m_params = params;
}

int DecoderRawCursor::Decode(void* dst, int bytes) {
    if (!m_stream || !dst || bytes <= 0)
        return 0;
    auto* out = static_cast<unsigned char*>(dst);
    int total = 0;
    while (total < bytes) {
        const int read = m_stream->Read(out + total, bytes - total);
        if (read < 1)
            break;
        total += read;
        if (m_loop && m_stream->EndOfStream() && m_stream->Seek(0, 0) != 0)
            break;
    }
    return total;
}

int DecoderRawCursor::DecodeRef(void*& ptr, int bytes) {
    if (!m_stream)
        return 0;
    if (!m_stream->AllowBufferReference())
        return Decode(ptr, bytes);
    unsigned char* data = nullptr;
    const int read = m_stream->ReadRef(data, bytes);
    if (read > 0)
        ptr = data;
    if (m_loop && m_stream->EndOfStream())
        m_stream->Seek(0, 0);
    return read;
}

bool DecoderRawCursor::HasData() {
    if (!m_stream)
        return false;
    if (m_loop && m_stream->EndOfStream())
        Seek(0);
    return !m_stream->EndOfStream();
}

int DecoderRawCursor::Seek(unsigned frame) {
    const long long byte = static_cast<long long>(frame) * m_params.numChannels * (m_params.bitsPerSample / 8);
    if (frame > static_cast<unsigned>(m_params.numSamples < 0 ? 0 : m_params.numSamples) || byte > INT_MAX) {
        QelLog(kQelWarning, "%s", kDecodersOutsideStream);
        return -1;
    }
    if (m_stream)
        m_stream->Seek(static_cast<int>(byte), 0);
    return 0;
}

bool DecoderRawCursor::AllowBufferReference() { return m_stream && m_stream->AllowBufferReference(); }

DecoderCursorInterface* DecoderRaw::CreateNewCursor(StreamCursorInterface* stream) {
    return QelNew<DecoderRawCursor>(this, stream, m_params);
}

DecoderCursorInterface* DecoderStbVorbis::CreateNewCursor(StreamCursorInterface* stream) {
    return QelNew<DecoderStbVorbisCursor>(this, stream);
}

DecoderStbVorbisCursor::DecoderStbVorbisCursor(DecoderInterface* decoder, StreamCursorInterface* stream)
    : DecoderCursorInterface(decoder, stream) {
    int error = VORBIS_unexpected_eof;
    unsigned char* data = nullptr;
    int size = 0;
    if (stream && stream->AllowBufferReference()) {
        if (stream->Seek(0, 0) == 0)
            size = stream->ReadRef(data, INT_MAX);
    } else if (stream) {
        m_file = QelOpenStreamFile(stream);
    }
    // The comment header is checked before stb_vorbis sees the stream (see CommentHeaderBytes); a file
    // stream shows its first 64 KiB for it.
    long long comments = -1;
    if (size > 0) {
        comments = CommentHeaderBytes(data, static_cast<size_t>(size));
    } else if (m_file) {
        std::vector<unsigned char> head(64u << 10);
        const size_t got = fread(head.data(), 1, head.size(), m_file);
        comments = CommentHeaderBytes(head.data(), got);
    }
    // stb_vorbis works inside one block of ours, so what it holds is counted by the engine's memory
    // hooks and nothing of it can outlive the cursor, even when a damaged stream fails half-way
    // through its headers. A stream needing more than the block gets a block twice as large, up to a
    // bound that no sound of the game comes near; the comments always fit in the first block.
    if (comments < 0 || comments > kLargestArena / 2)
        error = VORBIS_invalid_setup;
    for (unsigned arena = kFirstArena + static_cast<unsigned>(comments < 0 ? 0 : comments);
         error != VORBIS_invalid_setup && (m_file || size > 0); arena *= 2) {
        m_arena = QelAlloc(arena);
        if (!m_arena) {
            error = VORBIS_outofmem;
            break;
        }
        const stb_vorbis_alloc alloc{static_cast<char*>(m_arena), static_cast<int>(arena)};
        if (m_file) {
            if (fseek(m_file, 0, SEEK_SET) != 0)
                break;
            m_vorbis = stb_vorbis_open_file(m_file, 0, &error, &alloc);
        } else {
            m_vorbis = stb_vorbis_open_memory(data, size, &error, &alloc);
        }
        if (m_vorbis || error != VORBIS_outofmem || arena >= kLargestArena)
            break;
        QelFree(m_arena);
        m_arena = nullptr;
    }
    unsigned length = 0;
    if (m_vorbis)
        length = stb_vorbis_stream_length_in_samples(m_vorbis); // puts the reader back where it was
    if (!m_vorbis || length == 0 || length > INT_MAX) {
        if (m_vorbis) {
            error = VORBIS_invalid_stream;
            stb_vorbis_close(m_vorbis);
            m_vorbis = nullptr;
        }
        QelFree(m_arena);
        m_arena = nullptr;
        QelLog(kQelCorrection, "Could not open vorbis stream, error %d", error);
        m_params = TrackParams();
        return;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(m_vorbis);
    m_params.numChannels = info.channels;
    m_params.samplingRate = static_cast<int>(info.sample_rate);
    m_params.bitsPerSample = 16;
    m_params.numSamples = static_cast<int>(length);
}

DecoderStbVorbisCursor::~DecoderStbVorbisCursor() {
    if (m_vorbis)
        stb_vorbis_close(m_vorbis);
    QelFree(m_arena);
    if (m_file)
        fclose(m_file);
}

int DecoderStbVorbisCursor::Decode(void* dst, int bytes) {
    if (!m_vorbis || !dst || bytes <= 0)
        return 0;
    const int frames = stb_vorbis_get_samples_short_interleaved(m_vorbis, m_params.numChannels,
                                                                 static_cast<short*>(dst), bytes / 2);
    m_decoded += static_cast<unsigned>(frames);
    if ((frames == 0 || m_decoded == static_cast<unsigned>(m_params.numSamples)) && m_loop)
        Seek(0);
    return frames * m_params.numChannels * 2;
}

bool DecoderStbVorbisCursor::HasData() {
    if (!m_stream)
        return false;
    if (m_decoded < static_cast<unsigned>(m_params.numSamples))
        return true;
    if (!m_loop || Seek(0) != 0)
        return false;
    return m_decoded < static_cast<unsigned>(m_params.numSamples);
}

int DecoderStbVorbisCursor::Seek(unsigned frame) {
    if (frame != 0) {
        QelCheckFailed("DecoderStbVorbisCursor::Seek", __LINE__, "Vorbis decoder can only seek to 0");
        if (frame > static_cast<unsigned>(m_params.numSamples))
            QelLog(kQelWarning, "%s", kDecodersOutsideStream);
        return -1;
    }
    if (!m_vorbis || !stb_vorbis_seek_start(m_vorbis))
        return -1;
    m_decoded = 0;
    return 0;
}

DecoderInterface* DecoderRawFactory(void* params) { return QelNew<DecoderRaw>(static_cast<const TrackParams*>(params)); }
DecoderInterface* DecoderStbVorbisFactory(void*) { return QelNew<DecoderStbVorbis>(); }
void DestroyDecoder(DecoderInterface* decoder) { QelDelete(decoder); }

} // namespace qel
