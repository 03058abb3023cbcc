// The sound pack reader: walks the pack's local headers once and indexes every stored member by name,
// with its data offset and size. The file system opens members as windows through it; the pack tools
// list and check packs with it, so the game and the tools read a pack the same way.
#pragma once

#include "audio/qel/QelBase.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qel {

class FileInterface;
class FileSystemInterface;

// Pack layout, all integers little-endian, members one after another from offset 0:
//   0  u32 signature: "PK\3\4" (0x04034B50) or "GBMP" (0x504D4247); anything else ends the pack
//   4  u16 version needed (kept)          6  u16 flags: bit 3, a 12-byte descriptor follows the extra field
//   8  i16 method: only 0 (stored) opens  10 u16 time, 12 u16 date (kept)
//  14  u32 CRC-32 (never compared)        18 u32 compressed size: the data's length
//  22  u32 uncompressed size (reported)   26 i16 name length, 0..1023
//  28  u16 extra field length (skipped)   30 name, then the extra field
//  then, with flag bit 3: u32 CRC-32, u32 compressed size, u32 uncompressed size (replacing the header's)
//  then the data.
// Outside bytes are never trusted: a name of 1024 bytes or more, a negative length or a name holding a
// zero byte ends the walk with one log line, keeping the members found before; a member's size is cut
// to the bytes left in the file, and offsets are summed in 64 bits.
struct SZipFileEntry {
    std::string zipFileName;    // as stored (folded to lower case when the reader ignores case)
    std::string simpleFileName; // after the last '/'
    std::string path;           // up to and including the last '/', or empty
    int fileDataPosition = 0;   // from the start of the pack
    uint16_t flags = 0;
    int16_t method = 0;
    uint32_t crc32 = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0; // cut to the bytes present
};

class CZipReader {
public:
    static constexpr uint32_t kZipSignature = 0x04034B50;
    static constexpr uint32_t kOtherSignature = 0x504D4247;
    static constexpr int kNameBuffer = 1024;

    // Opens path read-only through fs (the singleton when null) and indexes its members.
    CZipReader(const char* path, bool ignoreCase, bool ignorePaths, FileSystemInterface* fs = nullptr);
    virtual ~CZipReader();
    CZipReader(const CZipReader&) = delete;
    CZipReader& operator=(const CZipReader&) = delete;

    // The data offset and size of a stored member called name (its path dropped when paths are
    // ignored); false, offset and size untouched, for a missing or compressed member.
    virtual bool getFileInfo(const char* name, int& offset, int& size);
    // The number of index entries (a later member with the same key replaces the earlier one).
    int getFileCount() const { return static_cast<int>(m_index.size()); }

    // Whether the pack file opened.
    bool IsOpen() const { return m_file != nullptr; }
    const char* GetPath() const { return m_path.c_str(); }
    // Every member in pack order, duplicates included.
    const std::vector<SZipFileEntry, SAllocator<SZipFileEntry>>& GetMembers() const { return m_members; }
    // Why the walk stopped before a clean end (a cut header, a bad name, data past the end), or empty.
    const std::string& GetDamage() const { return m_damage; }

private:
    bool scanLocalHeader();
    void extractFilename(SZipFileEntry* entry);
    static void deletePathFromFilename(std::string& name);
    bool Stop(const char* format, long long at);

    FileSystemInterface* m_fs;
    FileInterface* m_file = nullptr;
    std::string m_path;
    bool m_ignoreCase;
    bool m_ignorePaths;
    long long m_fileSize = 0;
    long long m_walk = 0;
    std::string m_damage;
    std::vector<SZipFileEntry, SAllocator<SZipFileEntry>> m_members;
    std::map<std::string, size_t, std::less<std::string>, SAllocator<std::pair<const std::string, size_t>>> m_index;
};

} // namespace qel
