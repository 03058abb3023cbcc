// The sound engine's byte sources: a stream stands for a whole file, pack member or memory block and
// hands out independent cursors, one for every reader (the loading probe, each playing emitter). Stream
// type 0 is a memory block, 1 a file read through the engine file system. Used by the decoders.
#pragma once

#include "audio/qel/QelBase.h"

namespace qel {

class FileInterface;
class FileSystemInterface;

// One reader of a stream. Seek origins: 0 start, 1 current, 2 end, where the end counts back from the
// last byte (offset 0 is the last byte). Targets from 0 to the size itself are valid.
class StreamCursorInterface {
public:
    virtual ~StreamCursorInterface() = default;
    virtual void Init() {}
    virtual void Shutdown() {}
    // 0 on success, -1 for a target outside the stream.
    virtual int Seek(int offset, int origin) = 0;
    virtual bool IsSeekable() = 0;
    virtual int Tell() = 0;
    // Copies up to count bytes; returns how many (0 for a count below 1).
    virtual int Read(unsigned char* dst, int count) = 0;
    // As Read, but a cursor that allows buffer references points ptr into the stream's own bytes.
    virtual int ReadRef(unsigned char*& ptr, int count) { return Read(ptr, count); }
    virtual bool EndOfStream() = 0;
    virtual bool AllowBufferReference() { return false; }
};

class StreamInterface {
public:
    virtual ~StreamInterface() = default;
    virtual void Init() {}
    virtual void Shutdown() {}
    virtual int Size() { return m_size; }
    // A new cursor, or null when there is nothing to read.
    virtual StreamCursorInterface* CreateNewCursor() = 0;
    // Destroys a cursor of this stream; null is ignored.
    virtual void DestroyCursor(StreamCursorInterface* cursor) = 0;
    virtual int GetType() = 0;

protected:
    int m_size = 0;
};

// A file or pack member, sized once at construction; every cursor opens the file for itself.
class StreamCFile : public StreamInterface {
public:
    // path is copied; a null path leaves the stream empty. fs null: the engine's singleton.
    explicit StreamCFile(const char* path, FileSystemInterface* fs = nullptr);
    ~StreamCFile() override;
    void Init() override;
    StreamCursorInterface* CreateNewCursor() override;
    void DestroyCursor(StreamCursorInterface* cursor) override;
    int GetType() override { return 1; }
    const char* GetPath() const { return m_path; }
    FileSystemInterface* GetFileSystem() const { return m_fs; }

private:
    char* m_path = nullptr;
    FileSystemInterface* m_fs = nullptr;
    FileSystemInterface* m_wantedFs;
};

class StreamCFileCursor : public StreamCursorInterface {
public:
    explicit StreamCFileCursor(StreamCFile* stream) : m_stream(stream) {}
    ~StreamCFileCursor() override;
    // Opens the file; on failure logs once and reads nothing.
    void Init() override;
    void Shutdown() override;
    int Seek(int offset, int origin) override;
    bool IsSeekable() override { return true; }
    int Tell() override;
    int Read(unsigned char* dst, int count) override;
    bool EndOfStream() override;

private:
    // The cached position, asked of the file when it is unknown (-1).
    int Position();

    StreamCFile* m_stream;
    FileInterface* m_file = nullptr;
    int m_position = -1;
};

// What the memory-block factory is given.
struct StreamMemoryBufferParams {
    const void* buffer = nullptr;
    int size = 0;
    unsigned char copy = 0;          // the stream copies the bytes (and owns the copy)
    unsigned char takeOwnership = 0; // the stream frees the caller's block (made by QelAlloc) at its end
};

class StreamMemoryBuffer : public StreamInterface {
public:
    // params null: an empty stream. A failed copy leaves it empty.
    explicit StreamMemoryBuffer(const StreamMemoryBufferParams* params);
    ~StreamMemoryBuffer() override;
    StreamCursorInterface* CreateNewCursor() override;
    void DestroyCursor(StreamCursorInterface* cursor) override;
    int GetType() override { return 0; }
    const unsigned char* GetData() const { return m_data; }

private:
    unsigned char* m_data = nullptr;
    bool m_owned = true;
};

class StreamMemoryBufferCursor : public StreamCursorInterface {
public:
    explicit StreamMemoryBufferCursor(StreamMemoryBuffer* stream) : m_stream(stream) {}
    int Seek(int offset, int origin) override;
    bool IsSeekable() override { return true; }
    int Tell() override { return m_position; }
    int Read(unsigned char* dst, int count) override;
    int ReadRef(unsigned char*& ptr, int count) override;
    bool EndOfStream() override { return m_position == m_stream->Size(); }
    bool AllowBufferReference() override { return true; }

private:
    StreamMemoryBuffer* m_stream;
    int m_position = 0;
};

// The factories the engine makes streams with: params is the path, or a StreamMemoryBufferParams*.
// Null when the stream object cannot be allocated.
StreamInterface* StreamCFileFactory(void* params);
StreamInterface* StreamMemoryBufferFactory(void* params);
// Destroys a stream made by a factory; null is ignored.
void DestroyStream(StreamInterface* stream);

} // namespace qel
