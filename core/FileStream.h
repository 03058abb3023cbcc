// A byte stream over a file: the packs, the save, the replay file and the database copy.
// Used by CResFile, the resource manager's loose-file fallback, CGame's start-up copy and the tools.
#pragma once

#include "core/RawFile.h"
#include "core/Stream.h"

// Reads are bounded by the file: a read past its end yields zeros for the missing bytes and marks
// the stream short. Writes may grow the file. Every operation on a closed stream reads or writes
// nothing.
class CFileStream : public CStream {
public:
    CFileStream() = default;
    ~CFileStream() override { Close(); }
    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;

    // Each stores the flags and opens through the CRawFile operation of the same name.
    bool Open(const char* name, int flags);
    bool OpenNewDB(const char* name, int flags);
    bool OpenMacOtherPath(const char* name, int flags);
    bool OpenPath(const char* path, int flags);
    bool IsOpen() const { return m_file.IsOpen(); }

    int GetLength() override { return m_file.GetLength(); }
    int GetPosition() override { return m_file.GetPosition(); }
    bool SetPosition(int offset) override { return m_file.Seek(offset, 0); }
    bool Skip(int count) override { return m_file.Seek(count, 1); }
    // True exactly when the stream was opened with flags 1.
    bool IsReadOnly() override { return m_flags == kFileRead; }

    int Read(void* dst, int count) override;
    int ReadByte() override { return static_cast<int8_t>(*Fetch(1)); }
    int ReadUByte() override { return *Fetch(1); }
    int ReadShortLE() override { return ByteOrder::ShortLE(Fetch(2)); }
    int ReadUShortLE() override { return ByteOrder::UShortLE(Fetch(2)); }
    int ReadIntLE() override { return static_cast<int>(ByteOrder::UIntLE(Fetch(4))); }
    unsigned ReadUIntLE() override { return ByteOrder::UIntLE(Fetch(4)); }
    int ReadShortBE() override { return ByteOrder::ShortBE(Fetch(2)); }
    int ReadUShortBE() override { return ByteOrder::UShortBE(Fetch(2)); }
    int ReadIntBE() override { return static_cast<int>(ByteOrder::UIntBE(Fetch(4))); }
    unsigned ReadUIntBE() override { return ByteOrder::UIntBE(Fetch(4)); }

    int Write(const void* src, int count) override;

    void Close() override { m_file.Close(); }
    // Closes the file; true when it was open and every write reached it whole.
    bool CloseAndCheck() { return m_file.IsOpen() && m_file.Close() == 0 && !m_bRanShort; }

private:
    // Reads count (at most 4) bytes into the small local buffer, zero-filled past the end.
    const uint8_t* Fetch(int count) {
        Read(m_value, count);
        return m_value;
    }

    CRawFile m_file;
    int m_flags = 0;
    uint8_t m_value[4] = {};
};
