// A byte stream over a buffer in memory: the form every asset is parsed from after one whole load.
// Used by every asset loader, the text tables and the save code.
#pragma once

#include "core/Stream.h"

class CResFile;

// Every read, write, Skip and SetPosition stays within the buffer's length: a read past the end
// yields zeros for the missing bytes, a write past the end writes what fits, a seek outside
// 0..length stops at the nearer end and returns false; each of these marks the stream as short.
class CMemoryStream : public CStream {
public:
    // Borrows the caller's buffer; the cursor starts at its beginning.
    CMemoryStream(void* buffer, int length);
    // Allocates size bytes (not cleared) and owns them. A negative size gives an empty stream.
    explicit CMemoryStream(int size);
    // Loads a named resource whole into an owned buffer: the packs of the game's resource manager
    // first (res.pak, then the database pack), else the loose file by the folder rule. A resource
    // found nowhere, or whose pack record is damaged, gives a stream of length 0.
    explicit CMemoryStream(const char* name);
    ~CMemoryStream() override;
    CMemoryStream(const CMemoryStream&) = delete;
    CMemoryStream& operator=(const CMemoryStream&) = delete;

    int GetLength() override { return m_length; }
    int GetPosition() override { return m_position; }
    bool SetPosition(int offset) override;
    bool Skip(int count) override;
    bool IsReadOnly() override { return false; }

    int Read(void* dst, int count) override;
    int ReadByte() override { return static_cast<int8_t>(*Take(1)); }
    int ReadUByte() override { return *Take(1); }
    int ReadShortLE() override { return ByteOrder::ShortLE(Take(2)); }
    int ReadUShortLE() override { return ByteOrder::UShortLE(Take(2)); }
    int ReadIntLE() override { return static_cast<int>(ByteOrder::UIntLE(Take(4))); }
    unsigned ReadUIntLE() override { return ByteOrder::UIntLE(Take(4)); }
    int ReadShortBE() override { return ByteOrder::ShortBE(Take(2)); }
    int ReadUShortBE() override { return ByteOrder::UShortBE(Take(2)); }
    int ReadIntBE() override { return static_cast<int>(ByteOrder::UIntBE(Take(4))); }
    unsigned ReadUIntBE() override { return ByteOrder::UIntBE(Take(4)); }

    int Write(const void* src, int count) override;

    // Frees the buffer when the stream owns it and forgets it either way; the length is kept, and
    // every later read or write runs short. Closing twice is harmless.
    void Close() override;

private:
    friend class CResourceManager;
    CMemoryStream() : m_bOwnsBuffer(true) {}
    // Fill an empty stream with a pack record or a loose file; false (length 0) when that fails.
    bool LoadRecord(CResFile* pack, void* record, int size);
    bool LoadFile(const char* name);

    // Points at count (at most 4) readable bytes and advances; past the end, at a zeroed copy of
    // what was left.
    const uint8_t* Take(int count) {
        if (m_buffer && count <= m_length - m_position) {
            const uint8_t* p = m_buffer + m_position;
            m_position += count;
            return p;
        }
        return TakeShort(count);
    }
    const uint8_t* TakeShort(int count);
    bool MoveTo(long long position);

    uint8_t* m_buffer = nullptr;
    int m_position = 0;
    int m_length = 0;
    bool m_bOwnsBuffer = false;
    uint8_t m_scratch[4] = {};
};
