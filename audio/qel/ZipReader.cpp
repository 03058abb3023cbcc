// The sound pack reader's header walk, name splitting and lookups. Used by the engine file system and
// the pack tools.
#include "audio/qel/ZipReader.h"

#include "audio/qel/FileSystem.h"

#include <cstdio>
#include <cstring>

namespace qel {

namespace {

uint32_t ZipReaderLe16(const unsigned char* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
// Low byte first: 50 4B 03 04 reads as 0x04034B50.
uint32_t ZipReaderLe32(const unsigned char* p) { return ZipReaderLe16(p) | ZipReaderLe16(p + 2) << 16; }

// Changes ASCII letters only, whatever the locale. Stored names and looked-up names both go
// through it, so that they can match.
void Fold(std::string& s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

} // namespace

CZipReader::CZipReader(const char* path, bool ignoreCase, bool ignorePaths, FileSystemInterface* fs)
    : m_fs(fs ? fs : FileSystemInterface::GetInstance()), m_ignoreCase(ignoreCase), m_ignorePaths(ignorePaths) {
    if (!path)
        return;
    m_file = m_fs->OpenFile(path, kQelReadBinary);
    if (!m_file)
        return;
    m_path = path;
    if (m_file->Seek(0, kQelSeekEnd) != 0 || (m_fileSize = m_file->Tell()) < 0 || m_file->Seek(0, kQelSeekStart) != 0) {
        // The file stays open here, so IsOpen is true although there are no members; GetDamage
        // tells this from an empty pack.
        m_fileSize = 0;
        m_damage = "its size cannot be read";
        QelLog(kQelRefusal, "Sound pack %s: its size cannot be read", m_path.c_str());
        return;
    }
    // A true result has moved m_walk at least 30 bytes on, so the loop ends.
    while (scanLocalHeader()) {
    }
}

CZipReader::~CZipReader() {
    if (m_file)
        m_fs->CloseFile(m_file);
}

// Records the reason, logs it and returns false, so that a caller can end the walk by returning
// its result. The format must hold exactly one conversion, a %lld for at.
bool CZipReader::Stop(const char* format, long long at) {
    char reason[128];
    snprintf(reason, sizeof reason, format, at);
    m_damage = reason;
    QelLog(kQelRefusal, "Sound pack %s: %s; %zu members kept", m_path.c_str(), reason, m_members.size());
    return false;
}

bool CZipReader::scanLocalHeader() {
    const long long at = m_walk;
    unsigned char header[30] = {};
    if (at >= m_fileSize || m_file->Seek(static_cast<int>(at), kQelSeekStart) != 0)
        return false;
    // The header was zeroed, so a tail shorter than the signature fails the test below and ends
    // the walk without damage. Only a short read that starts with a known signature is reported.
    const int got = m_file->Read(header, 1, 30);
    const uint32_t signature = ZipReaderLe32(header);
    if (signature != kZipSignature && signature != kOtherSignature)
        return false;
    if (got < 30)
        return Stop("member header at %lld cut short", at);

    SZipFileEntry entry;
    entry.flags = static_cast<uint16_t>(ZipReaderLe16(header + 6));
    entry.method = static_cast<int16_t>(ZipReaderLe16(header + 8));
    entry.crc32 = ZipReaderLe32(header + 14);
    entry.compressedSize = ZipReaderLe32(header + 18);
    entry.uncompressedSize = ZipReaderLe32(header + 22);
    const int nameLength = static_cast<int16_t>(ZipReaderLe16(header + 26));
    const long long extra = ZipReaderLe16(header + 28);
    if (nameLength < 0 || nameLength >= kNameBuffer)
        return Stop("member at %lld has a name length outside 0 to 1023", at);
    char name[kNameBuffer];
    if (nameLength > 0 && m_file->Read(name, 1, nameLength) != nameLength)
        return Stop("member name at %lld cut short", at);
    if (memchr(name, '\0', static_cast<size_t>(nameLength)))
        return Stop("member name at %lld holds a zero byte", at);
    entry.zipFileName.assign(name, static_cast<size_t>(nameLength));

    // With at 0, a name of 8 bytes and an extra field of 4, the data starts at 42, or at 54 after
    // a descriptor.
    long long data = at + 30 + nameLength + extra;
    if (entry.flags & 8) {
        unsigned char descriptor[12];
        if (data + 12 > m_fileSize || m_file->Seek(static_cast<int>(data), kQelSeekStart) != 0 ||
            m_file->Read(descriptor, 1, 12) != 12)
            return Stop("member descriptor at %lld cut short", at);
        entry.crc32 = ZipReaderLe32(descriptor);
        entry.compressedSize = ZipReaderLe32(descriptor + 4);
        entry.uncompressedSize = ZipReaderLe32(descriptor + 8);
        data += 12;
    }
    if (data > m_fileSize)
        return Stop("member at %lld runs past the end", at);
    const long long left = m_fileSize - data;
    long long packed = entry.compressedSize;
    // With 100 bytes left, a compressed size of 150 records damage, while an uncompressed size of
    // 150 is just cut to 100. In either case packed becomes left, which puts m_walk at the end of
    // the file.
    if (packed > left || static_cast<long long>(entry.uncompressedSize) > left) {
        // Indexed with what is there; the walk ends with it.
        if (packed > left)
            Stop("member data at %lld runs past the end", at);
        packed = left;
        if (static_cast<long long>(entry.uncompressedSize) > left)
            entry.uncompressedSize = static_cast<uint32_t>(left);
    }
    entry.fileDataPosition = static_cast<int>(data);
    extractFilename(&entry);
    // The key is taken before the move empties entry. The index holds positions, not pointers,
    // since the vector may move its elements as it grows; a repeated key is redirected to the
    // newer member while both stay in m_members.
    const std::string key = entry.simpleFileName;
    m_members.push_back(std::move(entry));
    m_index[key] = m_members.size() - 1;
    m_walk = data + packed;
    return m_damage.empty();
}

// With case and paths ignored, Sfx/Goal.ogg gets the path sfx/ and the simple name goal.ogg. When
// paths count, the simple name, which becomes the index key, is the whole sfx/goal.ogg.
void CZipReader::extractFilename(SZipFileEntry* entry) {
    if (entry->zipFileName.empty())
        return;
    if (m_ignoreCase)
        Fold(entry->zipFileName);
    const size_t slash = entry->zipFileName.rfind('/');
    if (slash == std::string::npos) {
        entry->simpleFileName = entry->zipFileName;
        entry->path.clear();
    } else {
        entry->simpleFileName = entry->zipFileName.substr(slash + 1);
        entry->path = entry->zipFileName.substr(0, slash + 1);
    }
    if (!m_ignorePaths)
        entry->simpleFileName = entry->zipFileName;
}

void CZipReader::deletePathFromFilename(std::string& name) {
    const size_t cut = name.find_last_of("/\\");
    if (cut != std::string::npos)
        name.erase(0, cut + 1);
}

bool CZipReader::getFileInfo(const char* name, int& offset, int& size) {
    if (!name)
        return false;
    std::string key = name;
    // The name gets the same treatment as the stored ones, or it could not match a key. Here a
    // backslash also ends a path, though extractFilename splits only at '/'.
    if (m_ignorePaths)
        deletePathFromFilename(key);
    if (m_ignoreCase)
        Fold(key);
    const auto it = m_index.find(key);
    if (it == m_index.end())
        return false;
    const SZipFileEntry& entry = m_members[it->second];
    // A compressed member also hides an earlier stored one with the same key, since the index
    // knows only the later.
    if (entry.method != 0)
        return false;
    offset = entry.fileDataPosition;
    size = static_cast<int>(entry.uncompressedSize);
    QelLog(kQelInfo, "Found file %s", name);
    return true;
}

} // namespace qel
