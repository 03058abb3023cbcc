// File and memory streams of the sound engine and their cursors, with the engine's seek rules.
// Used by the decoders and, through them, the data sources.
#include "audio/qel/Streams.h"

#include "audio/qel/FileSystem.h"

#include <cstring>

namespace qel {

namespace {

// The target of a cursor seek: 0 start, 1 current, 2 counting back from the last byte; -1 when it
// falls outside 0..size.
long long SeekTarget(int offset, int origin, long long position, long long size) {
    long long target = position;
    if (origin == 0)
        target = offset;
    else if (origin == 1)
        target = position + offset;
    else if (origin == 2)
        target = size - 1 - offset;
    // The sum is formed in 64 bits, so a large offset cannot wrap before this check. With a size
    // of 100, origin 2 turns offset 0 into 99, offset -1 into 100, which is still valid, and
    // offset 100 into -1. An origin other than 0, 1 or 2 keeps the current position.
    return target < 0 || target > size ? -1 : target;
}

} // namespace

StreamCFile::StreamCFile(const char* path, FileSystemInterface* fs) : m_wantedFs(fs) {
    if (!path)
        return;
    const size_t length = strlen(path);
    m_path = static_cast<char*>(QelAlloc(static_cast<unsigned>(length + 1)));
    if (!m_path)
        return;
    memcpy(m_path, path, length + 1);
    Init();
}

StreamCFile::~StreamCFile() { QelFree(m_path); }

// Learns the size by opening the file, seeking to its end and closing it again; no handle is kept.
// The size is cleared first, so a failure on the way leaves 0, which CreateNewCursor takes as
// nothing to read.
void StreamCFile::Init() {
    m_size = 0;
    m_fs = m_wantedFs ? m_wantedFs : FileSystemInterface::GetInstance();
    if (!m_path || !m_path[0] || !m_fs)
        return;
    FileInterface* file = m_fs->OpenFile(m_path, kQelReadBinary);
    if (!file) {
        QelLog(kQelFailedCheck, "%s could not access %s", "Init", m_path);
        return;
    }
    if (file->Seek(0, kQelSeekEnd) == 0) {
        const int size = file->Tell();
        m_size = size > 0 ? size : 0;
    }
    m_fs->CloseFile(file);
}

StreamCursorInterface* StreamCFile::CreateNewCursor() {
    if (m_size < 1)
        return nullptr;
    // The cursor is handed out even if its Init could not open the file; it then reads 0 bytes,
    // tells -1 and reports the end of the stream.
    StreamCFileCursor* cursor = QelNew<StreamCFileCursor>(this);
    if (cursor)
        cursor->Init();
    return cursor;
}

void StreamCFile::DestroyCursor(StreamCursorInterface* cursor) { QelDelete(cursor); }

StreamCFileCursor::~StreamCFileCursor() { Shutdown(); }

void StreamCFileCursor::Init() {
    if (m_file || !m_stream || !m_stream->GetFileSystem())
        return;
    m_file = m_stream->GetFileSystem()->OpenFile(m_stream->GetPath(), kQelReadBinary);
    m_position = -1;
    if (!m_file)
        QelLog(kQelRefusal, "Could not load file %s\n", m_stream->GetPath());
}

// Runs from the destructor as well; clearing m_file makes a repeated call do nothing. The file
// goes back to the file system that opened it, reached through m_stream, so a cursor has to be
// destroyed before its stream.
void StreamCFileCursor::Shutdown() {
    if (!m_file)
        return;
    FileSystemInterface* fs = m_stream ? m_stream->GetFileSystem() : FileSystemInterface::GetInstance();
    fs->CloseFile(m_file);
    m_file = nullptr;
}

int StreamCFileCursor::Position() {
    if (m_position == -1 && m_file)
        m_position = m_file->Tell();
    return m_position;
}

int StreamCFileCursor::Tell() { return m_file ? Position() : -1; }

int StreamCFileCursor::Read(unsigned char* dst, int count) {
    // Position() has to run before the read: it replaces an unknown -1 with the file's own
    // position, and the addition below would otherwise start from -1.
    if (!m_file || !dst || count < 1 || Position() < 0)
        return 0;
    const int read = m_file->Read(dst, 1, count);
    if (read > 0)
        m_position += read;
    return read;
}

int StreamCFileCursor::Seek(int offset, int origin) {
    if (!m_file)
        return -1;
    const long long target = SeekTarget(offset, origin, Position(), m_stream->Size());
    if (target < 0) {
        // The file has not been moved, but the cache is dropped, so the next Position() asks the
        // file where it stands.
        m_position = -1;
        return -1;
    }
    m_position = static_cast<int>(target);
    const int result = m_file->Seek(m_position, kQelSeekStart);
    if (result != 0)
        m_position = -1;
    return result;
}

bool StreamCFileCursor::EndOfStream() { return !m_file || Position() >= m_stream->Size(); }

StreamMemoryBuffer::StreamMemoryBuffer(const StreamMemoryBufferParams* params) {
    if (!params || !params->buffer || params->size <= 0)
        return;
    m_owned = params->copy ? true : params->takeOwnership != 0;
    // takeOwnership wins over copy: with both set, the caller's block is adopted as it is and
    // freed by the destructor. With neither set the block is only borrowed and must outlive the
    // stream.
    if (!params->copy || params->takeOwnership) {
        m_data = static_cast<unsigned char*>(const_cast<void*>(params->buffer));
        m_size = params->size;
        return;
    }
    m_data = static_cast<unsigned char*>(QelAlloc(static_cast<unsigned>(params->size)));
    if (!m_data)
        return;
    memcpy(m_data, params->buffer, static_cast<size_t>(params->size));
    m_size = params->size;
}

StreamMemoryBuffer::~StreamMemoryBuffer() {
    if (m_owned)
        QelFree(m_data);
}

StreamCursorInterface* StreamMemoryBuffer::CreateNewCursor() {
    return m_data ? QelNew<StreamMemoryBufferCursor>(this) : nullptr;
}

void StreamMemoryBuffer::DestroyCursor(StreamCursorInterface* cursor) { QelDelete(cursor); }

int StreamMemoryBufferCursor::Seek(int offset, int origin) {
    const long long target = SeekTarget(offset, origin, m_position, m_stream->Size());
    if (target < 0)
        return -1;
    m_position = static_cast<int>(target);
    return 0;
}

int StreamMemoryBufferCursor::Read(unsigned char* dst, int count) {
    if (!dst || !m_stream->GetData() || count < 1)
        return 0;
    // Cuts the count to what is left: at position 8 of 10, a count of 4 gives 2, and at the end 0.
    // Seek keeps the position within 0 to the size, so n cannot be negative.
    const int n = count < m_stream->Size() - m_position ? count : m_stream->Size() - m_position;
    memcpy(dst, m_stream->GetData() + m_position, static_cast<size_t>(n));
    m_position += n;
    return n;
}

int StreamMemoryBufferCursor::ReadRef(unsigned char*& ptr, int count) {
    if (!m_stream->GetData() || count < 1)
        return 0;
    const int n = count < m_stream->Size() - m_position ? count : m_stream->Size() - m_position;
    // No bytes are copied: ptr points into the block that the stream's cursors share, so it holds
    // only while that block lives, and writing through it would change what the others read.
    ptr = const_cast<unsigned char*>(m_stream->GetData()) + m_position;
    m_position += n;
    return n;
}

StreamInterface* StreamCFileFactory(void* params) { return QelNew<StreamCFile>(static_cast<const char*>(params)); }

StreamInterface* StreamMemoryBufferFactory(void* params) {
    const auto* memory = static_cast<const StreamMemoryBufferParams*>(params);
    StreamInterface* stream = QelNew<StreamMemoryBuffer>(memory);
    // A block handed over is the stream's even when the stream cannot be made.
    if (!stream && memory && memory->takeOwnership)
        QelFree(const_cast<void*>(memory->buffer));
    return stream;
}

void DestroyStream(StreamInterface* stream) { QelDelete(stream); }

} // namespace qel
