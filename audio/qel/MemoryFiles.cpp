// A file table over one memory block, with stdio's rules for positions: seeks may pass the end, reads
// there give nothing. Used by the fuzz targets of the pack reader and the decoders.
#include "audio/qel/MemoryFiles.h"

#include "audio/qel/FileSystem.h"

#include <cstring>

namespace qel {

namespace {

// One open file. Only the position is its own; the bytes come from the shared block, so several
// files can be open at once.
struct SMemoryFile {
    long position;
};

std::string s_path;
const unsigned char* s_data = nullptr;
size_t s_size = 0;
SQelIOFunctions s_stdio = {};

size_t MemoryRead(void* buffer, size_t size, size_t count, void* handle) {
    auto* file = static_cast<SMemoryFile*>(handle);
    // A size of 0 has to leave here, before it divides below.
    if (size == 0 || file->position < 0 || static_cast<size_t>(file->position) >= s_size)
        return 0;
    const size_t left = s_size - static_cast<size_t>(file->position);
    // Only whole elements are read: with 10 bytes left, 5 elements of 4 bytes become 2, and the
    // position moves by 8.
    const size_t elements = count < left / size ? count : left / size;
    memcpy(buffer, s_data + file->position, elements * size);
    file->position += static_cast<long>(elements * size);
    return elements;
}

size_t MemoryWrite(const void*, size_t, size_t, void*) { return 0; }

int MemorySeek(void* handle, long offset, int origin) {
    auto* file = static_cast<SMemoryFile*>(handle);
    const long base = origin == kQelSeekEnd ? static_cast<long>(s_size) : origin == kQelSeekCurrent ? file->position : 0;
    // A refused seek leaves the position as it was. There is no upper check against the block
    // size, because MemoryRead handles positions past the end.
    if (offset > 0x7FFFFFFF || offset < -0x7FFFFFFF || base + offset < 0)
        return -1;
    file->position = base + offset;
    return 0;
}

long MemoryTell(void* handle) { return static_cast<SMemoryFile*>(handle)->position; }

void* MemoryOpen(const char* path, int mode) {
    if (!path || s_path != path || mode != kQelReadBinary)
        return nullptr;
    return QelNew<SMemoryFile>(SMemoryFile{0});
}

void MemoryClose(void* handle) { QelDelete(static_cast<SMemoryFile*>(handle)); }

} // namespace

void ServeFileFromMemory(const std::string& path, const unsigned char* data, size_t size) {
    // Saves the table only when the memory functions are not yet installed; a second call would
    // otherwise save them as the stdio table.
    if (FileSystemInterface::m_IOFunc.open != MemoryOpen)
        s_stdio = FileSystemInterface::m_IOFunc;
    s_path = path;
    s_data = data;
    s_size = size;
    FileSystemInterface::m_IOFunc = {MemoryRead, MemoryWrite, MemorySeek, MemoryTell, MemoryOpen, MemoryClose};
}

// Close memory files first: a handle left open would afterwards reach the stdio functions.
void RestoreStdioFiles() {
    if (FileSystemInterface::m_IOFunc.open == MemoryOpen)
        FileSystemInterface::m_IOFunc = s_stdio;
}

} // namespace qel
