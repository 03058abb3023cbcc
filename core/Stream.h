// The abstract byte stream every byte-level input and output goes through, and the byte-order
// helpers its implementations share. Used by the packs, every asset loader, the save and the tools.
#pragma once

#include <cstdint>

// Multi-byte integers are always read and written by an explicit byte order; nothing depends on the
// processor's. Every reader and writer advances the position by its byte count.
//
// Reads are bounded: when fewer bytes remain than asked for, the missing bytes read as zero and the
// stream remembers that it ran short (RanShort), so a loader can refuse the data after parsing it.
class CStream {
public:
    virtual ~CStream() = default;

    virtual int GetLength() = 0;
    virtual int GetPosition() = 0;
    virtual bool SetPosition(int offset) = 0;
    virtual bool Skip(int count) = 0;
    virtual bool IsReadOnly() = 0;

    // Returns the bytes actually read; the rest of dst up to count is zeroed.
    virtual int Read(void* dst, int count) = 0;
    virtual int ReadByte() = 0;       // signed 8-bit
    virtual int ReadUByte() = 0;      // 0..255
    virtual int ReadShortLE() = 0;    // signed 16-bit
    virtual int ReadUShortLE() = 0;   // 0..65535
    virtual int ReadIntLE() = 0;
    virtual unsigned ReadUIntLE() = 0;
    virtual int ReadShortBE() = 0;
    virtual int ReadUShortBE() = 0;
    virtual int ReadIntBE() = 0;
    virtual unsigned ReadUIntBE() = 0;

    // Returns the bytes actually written. Writers take the low bits of the value.
    virtual int Write(const void* src, int count) = 0;
    // The value writers assemble their bytes and write them in one Write call.
    virtual void WriteByte(int value);
    virtual void WriteShortLE(int value);
    virtual void WriteIntLE(int value);
    virtual void WriteShortBE(int value);
    virtual void WriteIntBE(int value);

    virtual void Close() = 0;

    // True once a read, write or seek went past what the stream holds.
    bool RanShort() const { return m_bRanShort; }

protected:
    bool m_bRanShort = false;
};

// Assembly of values from bytes b0 (first in the stream) onward, and the reverse.
namespace ByteOrder {

inline int ShortLE(const uint8_t* b) { return static_cast<int16_t>(b[0] | b[1] << 8); }
inline int UShortLE(const uint8_t* b) { return b[0] | b[1] << 8; }
inline uint32_t UIntLE(const uint8_t* b) {
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}
inline int ShortBE(const uint8_t* b) { return static_cast<int16_t>(b[0] << 8 | b[1]); }
inline int UShortBE(const uint8_t* b) { return b[0] << 8 | b[1]; }
inline uint32_t UIntBE(const uint8_t* b) {
    return static_cast<uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
}

inline void PutShortLE(uint8_t* b, int v) {
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutIntLE(uint8_t* b, int v) {
    uint32_t u = static_cast<uint32_t>(v);
    b[0] = static_cast<uint8_t>(u);
    b[1] = static_cast<uint8_t>(u >> 8);
    b[2] = static_cast<uint8_t>(u >> 16);
    b[3] = static_cast<uint8_t>(u >> 24);
}
inline void PutShortBE(uint8_t* b, int v) {
    b[0] = static_cast<uint8_t>(v >> 8);
    b[1] = static_cast<uint8_t>(v);
}
inline void PutIntBE(uint8_t* b, int v) {
    uint32_t u = static_cast<uint32_t>(v);
    b[0] = static_cast<uint8_t>(u >> 24);
    b[1] = static_cast<uint8_t>(u >> 16);
    b[2] = static_cast<uint8_t>(u >> 8);
    b[3] = static_cast<uint8_t>(u);
}

} // namespace ByteOrder

inline void CStream::WriteByte(int value) {
    uint8_t b = static_cast<uint8_t>(value);
    Write(&b, 1);
}

inline void CStream::WriteShortLE(int value) {
    uint8_t b[2];
    ByteOrder::PutShortLE(b, value);
    Write(b, 2);
}

inline void CStream::WriteIntLE(int value) {
    uint8_t b[4];
    ByteOrder::PutIntLE(b, value);
    Write(b, 4);
}

inline void CStream::WriteShortBE(int value) {
    uint8_t b[2];
    ByteOrder::PutShortBE(b, value);
    Write(b, 2);
}

inline void CStream::WriteIntBE(int value) {
    uint8_t b[4];
    ByteOrder::PutIntBE(b, value);
    Write(b, 4);
}
