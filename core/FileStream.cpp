// The file stream over CRawFile: opening by the folder rule, bounded reads, value writers.
#include "core/FileStream.h"

#include <cstring>

bool CFileStream::Open(const char* name, int flags) {
    m_flags = flags;
    return m_file.Open(name, flags);
}

bool CFileStream::OpenNewDB(const char* name, int flags) {
    m_flags = flags;
    return m_file.OpenNewDB(name, flags);
}

// The same folder rule as Open: the pack-style names this is called with live in the assets folder.
bool CFileStream::OpenMacOtherPath(const char* name, int flags) {
    m_flags = flags;
    return m_file.Open(name, flags);
}

bool CFileStream::OpenPath(const char* path, int flags) {
    m_flags = flags;
    return m_file.OpenPath(path, flags);
}

int CFileStream::Read(void* dst, int count) {
    if (count <= 0)
        return 0;
    int n = m_file.Read(dst, count);
    if (n < count) {
        memset(static_cast<uint8_t*>(dst) + n, 0, static_cast<size_t>(count - n));
        m_bRanShort = true;
    }
    return n;
}

int CFileStream::Write(const void* src, int count) {
    int n = m_file.Write(src, count);
    if (n < count)
        m_bRanShort = true;
    return n;
}
