// The memory stream: bounded reads and writes over a borrowed or owned buffer, and the whole-resource
// load by name through the resource manager.
#include "core/MemoryStream.h"

#include "core/FileStream.h"
#include "core/PlatformServices.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"

#include <cstdio>
#include <cstring>

// Serves reads and writes from one buffer that is borrowed, allocated or filled from a named
// resource. Content is loaded once, in the constructor; afterwards the position moves between 0
// and the length. Small reads that fit point straight into the buffer, and those that don't go
// through a zeroed scratch copy. Reads, writes and seeks that cannot be met in full set the shared
// short flag instead of stopping the caller.
CMemoryStream::CMemoryStream(void* buffer, int length)
    : m_buffer(static_cast<uint8_t*>(buffer)), m_length(buffer && length > 0 ? length : 0) {}

CMemoryStream::CMemoryStream(int size) : m_length(size > 0 ? size : 0), m_bOwnsBuffer(true) {
    m_buffer = new uint8_t[m_length > 0 ? m_length : 1];
}

CMemoryStream::CMemoryStream(const char* name) : m_bOwnsBuffer(true) {
    void* record = nullptr;
    CResFile* pack = nullptr;
    int size = 0;
    // Without a current manager, record stays null and the loose file is tried. A record that is
    // found but fails to load does not fall back to the file.
    if (CResourceManager* manager = CResourceManager::GetCurrent())
        manager->FindRecord(name, &record, &pack, size, 2);
    if (record)
        LoadRecord(pack, record, size);
    else
        LoadFile(name);
}

bool CMemoryStream::LoadRecord(CResFile* pack, void* record, int size) {
    if (size <= 0)
        return false;
    m_buffer = new uint8_t[size];
    if (pack->ReadRecord(record, m_buffer, static_cast<unsigned>(size)) != 0)
        return false;
    // Set only after the whole record was read, so a failed read leaves length 0 and none of the
    // partly filled buffer can be read.
    m_length = size;
    return true;
}

bool CMemoryStream::LoadFile(const char* name) {
    CFileStream file;
    if (!file.Open(name, kFileRead))
        return false;
    int length = file.GetLength();
    if (length > CResFile::kMaxUnpackedSize) {
        char text[300];
        snprintf(text, sizeof(text), "%s: %d bytes is more than any resource may hold; not loaded", name, length);
        appDebugLog("CMemoryStream", text);
        return false;
    }
    m_buffer = new uint8_t[length > 0 ? length : 1];
    // The length is the count actually read, not the file's reported size, so a shorter read
    // leaves no filler counted as content.
    m_length = file.Read(m_buffer, length);
    return true;
}

CMemoryStream::~CMemoryStream() { Close(); }

void CMemoryStream::Close() {
    if (m_bOwnsBuffer)
        delete[] m_buffer;
    // The null pointer makes a second Close, such as the destructor's, delete nothing, and tells
    // the read and write paths that no bytes are available.
    m_buffer = nullptr;
}

bool CMemoryStream::MoveTo(long long position) {
    // A position equal to the length is valid: it is the end, where the next read runs short.
    if (position >= 0 && position <= m_length) {
        m_position = static_cast<int>(position);
        return true;
    }
    m_position = position < 0 ? 0 : m_length;
    m_bRanShort = true;
    return false;
}

bool CMemoryStream::SetPosition(int offset) { return MoveTo(offset); }

// The sum is made in 64 bits, so a huge count cannot overflow int before MoveTo clamps it.
bool CMemoryStream::Skip(int count) { return MoveTo(static_cast<long long>(m_position) + count); }

const uint8_t* CMemoryStream::TakeShort(int count) {
    memset(m_scratch, 0, sizeof(m_scratch));
    if (m_buffer) {
        // With bytes 34 12 (hex) left, a 4-byte little-endian read gets 34 12 00 00, giving
        // 0x1234, and the position ends at the length.
        for (int i = 0; i < count && i < static_cast<int>(sizeof(m_scratch)) && m_position < m_length; ++i)
            m_scratch[i] = m_buffer[m_position++];
    }
    m_bRanShort = true;
    return m_scratch;
}

int CMemoryStream::Read(void* dst, int count) {
    if (count <= 0)
        return 0;
    int available = m_buffer ? m_length - m_position : 0;
    int n = count < available ? count : available;
    if (n > 0)
        memcpy(dst, m_buffer + m_position, static_cast<size_t>(n));
    if (n < count) {
        memset(static_cast<uint8_t*>(dst) + n, 0, static_cast<size_t>(count - n));
        // Asking for 10 bytes with 6 left copies 6, zeroes the other 4 and returns 6.
        m_bRanShort = true;
    }
    m_position += n;
    return n;
}

int CMemoryStream::Write(const void* src, int count) {
    if (count <= 0)
        return 0;
    int available = m_buffer ? m_length - m_position : 0;
    int n = count < available ? count : available;
    if (n > 0)
        memcpy(m_buffer + m_position, src, static_cast<size_t>(n));
    // The buffer never grows: bytes that don't fit are dropped, and the returned count shows how
    // many were stored.
    if (n < count)
        m_bRanShort = true;
    m_position += n;
    return n;
}
