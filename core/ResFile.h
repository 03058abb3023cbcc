// The reader of one pack file (".pak"): its index, lookups by name hash and unpacking of a record.
// Used by the resource manager, the game's start-up, the pak tool, tests and fuzzing.
#pragma once

#include "core/Stream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CFileStream;

// Pack layout, all integers little-endian:
//   0   int32   record count N
//   4   int32   method M of every record: 0 stored, 1 zlib, 2 LZMA
//   8   N+1 index entries of 8 bytes: uint32 hash of the record's name, int32 offset of the record
//       from the start of the file. Entries 0..N-1 are sorted by hash (unsigned); entry N is the end
//       entry, whose offset is the end of the last record. Records lie back to back in index order,
//       so the stored size S of record i is offset(i+1) - offset(i). The pack holds no names.
// Record: uint32 unpacked size U, then the payload of P = S - 4 bytes, stored with its first and
// last byte exchanged whatever the method. With the two bytes put back the payload is:
//   method 0: the resource itself (P = U);
//   method 1: a zlib stream (RFC 1950) that inflates to U bytes;
//   method 2: an LZMA container: byte 0 a filter flag (0 or 1, no filter is applied either way),
//             bytes 1-5 the LZMA properties (the lc/lp/pb byte, then the dictionary size as uint32),
//             bytes 6-13 the unpacked size as uint64, and from byte 14 a raw LZMA stream that decodes
//             to U bytes, with or without an end marker.
//
// Outside bytes are never trusted: every record read checks its offsets and sizes against the file
// and the caller's buffer, and a damaged record is logged once (pack and record) and skipped.
class CResFile {
public:
    // No resource unpacks to more; a larger claimed size marks the record as damaged.
    static constexpr int kMaxUnpackedSize = 256 << 20;
    // Longest record name the hash reads; the pak tool refuses longer names.
    static constexpr int kMaxNameLength = 127;

    struct IndexEntry {
        uint32_t hash;
        int32_t offset;
    };

    CResFile() = default;
    virtual ~CResFile();
    CResFile(const CResFile&) = delete;
    CResFile& operator=(const CResFile&) = delete;

    // Open a pack read-only and load its index: Open by the stream layer's folder rule (".pak"
    // names in the assets folder), OpenNewDB from the writable data folder (the working database
    // copy), OpenPath by a path of this machine (tools and tests). False when the file is missing
    // or its index does not fit in it; the pack then stays closed.
    bool Open(const char* name);
    bool OpenNewDB(const char* name);
    bool OpenPath(const char* path);
    // Opens a pack over any stream, which the pack then owns (and deletes on failure). The name is
    // the one log lines give the pack.
    bool OpenStream(CStream* stream, const char* name);
    void Close();
    bool IsOpen() const { return m_pStream != nullptr; }

    // The record handle of a name (case-insensitive, "/" and "\" alike), or null. A handle stays
    // valid while the pack is open.
    void* FindRecord(const char* name);
    // The unpacked size U; 0 when the record is damaged.
    unsigned GetRecordSize(void* record);
    // The stored size S, the four bytes of U included; 0 when the record's offsets are damaged.
    unsigned GetRecordPackedSize(void* record);
    // Unpacks the record into dst, a buffer of len bytes, through a working buffer the pack keeps
    // (its largest packed record). Returns 0 on success. A buffer smaller
    // than the record is left as it was; a damaged record leaves the first len bytes zeroed. Either
    // failure returns 1 and is logged once for the record.
    int ReadRecord(void* record, void* dst, unsigned len);

    // h = h * 31 + c over the first 127 bytes of the name taken as signed, with A-Z lower-cased
    // and "/" counted as "\"; wraps at 32 bits. The empty name hashes to 0.
    static uint32_t ComputeHash(const char* name);

    int GetRecordCount() const { return m_count; }
    // Where the index's closing entry says the records end, and the pack's length: a whole pack ends
    // there (the pack tool lists only such).
    int GetIndexedEnd() const { return m_index ? m_index[m_count].offset : 0; }
    int GetLength() const { return m_length; }
    int GetMethod() const { return m_method; }
    // The handle of index entry i (0..N-1), or null.
    void* GetRecord(int i) { return i >= 0 && i < m_count ? &m_index[i] : nullptr; }
    static uint32_t GetRecordHash(const void* record) { return static_cast<const IndexEntry*>(record)->hash; }
    static int GetRecordOffset(const void* record) { return static_cast<const IndexEntry*>(record)->offset; }
    const std::string& GetName() const { return m_name; }
    // The text of the last problem found (open or read), for tools that report it themselves.
    const std::string& GetLastProblem() const { return m_lastProblem; }

    // Unpacks a method-2 container into out, at most outSize bytes, where outSize is the unpacked
    // size the record states. 0 on success with *outProcessed set; 1 for a short input, a filter flag
    // above 1, bad properties or a damaged stream; 2 when memory runs out.
    static int LzmaRamDecompress(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize,
                                 size_t* outProcessed);
    // The container's size field: 1 when in is shorter than 14 bytes or bytes 10-13 are not all
    // zero; else 0 with bytes 6-9 as the size.
    static int LzmaRamGetUncompressedSize(const uint8_t* in, size_t inSize, size_t* outSize);

private:
    struct Extent {
        int offset;
        int stored;
    };
    bool OpenFile(bool (CFileStream::*open)(const char*, int), const char* name);
    int IndexOf(const void* record) const;
    bool Locate(int index, Extent& extent);
    bool ReadUnpackedSize(int index, const Extent& extent, uint32_t& size);
    bool Unpack(const uint8_t* payload, int size, uint8_t* dst, uint32_t unpacked);
    void Report(int index, const char* problem);
    void CheckIndexOrder();

    int m_count = 0;
    IndexEntry* m_index = nullptr;
    CStream* m_pStream = nullptr;
    int m_method = 0;
    int m_length = 0;
    int m_indexEnd = 0;
    std::string m_name;
    std::vector<bool> m_reported;
    std::string m_lastProblem;
    // The packed bytes of the record being read: as large as the largest record read so far, kept
    // while the pack is open.
    std::vector<uint8_t> m_packed;
};
