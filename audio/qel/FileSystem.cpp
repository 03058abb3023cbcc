// The sound engine's file system: plain files and pack windows over the table of stdio functions,
// the archive-first lookup and the directory stack. Used by the streams and the pack reader.
#include "audio/qel/FileSystem.h"

#include "audio/qel/ZipReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qel {

// Names become open files here, and every file operation goes through one static table of
// functions that stays empty until a FileSystemStdio is constructed. OpenFile prefixes the current
// directory, then tries the pack and the disk in the order SetArchive chose. A disk hit gives a
// FileInterface over the whole file, while a pack hit gives a FileLimited confined to that entry's
// bytes. Both own a raw handle that CloseFile must give back.
SQelIOFunctions FileSystemInterface::m_IOFunc = {};

namespace {

FileSystemInterface* s_instance = nullptr;

size_t readStdIO(void* buffer, size_t size, size_t count, void* handle) {
    return fread(buffer, size, count, static_cast<FILE*>(handle));
}
size_t writeStdIO(const void* data, size_t size, size_t count, void* handle) {
    return fwrite(data, size, count, static_cast<FILE*>(handle));
}
int seekStdIO(void* handle, long offset, int origin) {
    // An origin that is neither end nor current counts as the start.
    const int whence = origin == kQelSeekEnd ? SEEK_END : origin == kQelSeekCurrent ? SEEK_CUR : SEEK_SET;
    return fseek(static_cast<FILE*>(handle), offset, whence);
}
long tellStdIO(void* handle) { return ftell(static_cast<FILE*>(handle)); }
void* openStdIO(const char* path, int mode) {
    static const char* const kModes[] = {"r", "w", "a", "r+", "w+", "a+", "rb", "wb", "ab", "r+b", "w+b", "a+b"};
    if (!path || mode < 0 || mode >= static_cast<int>(sizeof kModes / sizeof kModes[0]))
        return nullptr;
    // Modes that can write go straight to fopen; plain reads take the checked path below.
    if (strcmp(kModes[mode], "r") != 0 && strcmp(kModes[mode], "rb") != 0)
        return fopen(path, kModes[mode]);
    // Sound files are read with seeks from their end: only a regular file will do, and a FIFO in its
    // place is refused without waiting for a writer.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    // The check is made on the open descriptor, not the path, so it describes the very file that
    // will be read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        // Set after close, which may itself change errno.
        errno = EINVAL;
        return nullptr;
    }
    // O_NONBLOCK served only the open; reads through the stream should block normally.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, kModes[mode]);
    // Once fdopen succeeds the stream owns the descriptor, so it is closed here only on failure.
    if (!file)
        close(fd);
    return file;
}
void closeStdIO(void* handle) { fclose(static_cast<FILE*>(handle)); }

} // namespace

int FileInterface::Read(void* buffer, int size, int count) {
    // Negative sizes must stop here, since the casts to size_t would turn them into huge counts.
    // The result counts elements, not bytes.
    if (!m_handle || !buffer || !FileSystemInterface::m_IOFunc.read || size <= 0 || count <= 0)
        return 0;
    return static_cast<int>(FileSystemInterface::m_IOFunc.read(buffer, static_cast<size_t>(size),
                                                               static_cast<size_t>(count), m_handle));
}

int FileInterface::Seek(int offset, QelFileSeekOrigin origin) {
    if (!m_handle || !FileSystemInterface::m_IOFunc.seek)
        return -1;
    return FileSystemInterface::m_IOFunc.seek(m_handle, offset, origin) == 0 ? 0 : -1;
}

int FileInterface::Tell() {
    if (!m_handle || !FileSystemInterface::m_IOFunc.tell)
        return -1;
    const long position = FileSystemInterface::m_IOFunc.tell(m_handle);
    // Positions beyond the int range are reported as -1 rather than truncated.
    return position < 0 || position > 0x7FFFFFFF ? -1 : static_cast<int>(position);
}

int FileInterface::Write(const void* data, int size, int count) {
    if (!m_handle || !data || !FileSystemInterface::m_IOFunc.write || size <= 0 || count <= 0)
        return 0;
    return static_cast<int>(FileSystemInterface::m_IOFunc.write(data, static_cast<size_t>(size),
                                                                static_cast<size_t>(count), m_handle));
}

FileLimited::FileLimited(void* handle, int windowStart, int windowSize)
    : FileInterface(handle), m_windowStart(windowStart), m_windowSize(windowSize < 0 ? 0 : windowSize) {
    // The fresh handle stands at the start of the pack, so this moves it to the window's first
    // byte and sets the position to 0.
    Seek(0, kQelSeekStart);
}

int FileLimited::Read(void* buffer, int size, int count) {
    // After a seek before the start the handle's own position is not the window's: nothing to read.
    if (size <= 0 || count <= 0 || m_position < 0)
        return 0;
    const long long left = static_cast<long long>(m_windowSize) - m_position;
    // Trims the request to the whole elements that fit, in 64 bits so the product cannot overflow.
    // With a window of 100 and position 90, five elements of 4 bytes become 10 / 4 = 2, leaving
    // the last 2 bytes unread.
    if (static_cast<long long>(size) * count > left) {
        count = static_cast<int>(left / size);
        if (count <= 0)
            return 0;
    }
    const int read = FileInterface::Read(buffer, size, count);
    m_position += size * read;
    return read;
}

int FileLimited::Seek(int offset, QelFileSeekOrigin origin) {
    long long target = 0;
    switch (origin) {
    case kQelSeekStart:
        target = offset;
        break;
    case kQelSeekCurrent:
        target = static_cast<long long>(m_position) + offset;
        break;
    case kQelSeekEnd:
        if (-static_cast<long long>(offset) > m_windowSize) {
            m_position = -1;
            return -1;
        }
        // Unlike fseek, going past the end fails. The position is parked at the end, where Read
        // finds nothing left, so the unmoved handle does no harm.
        if (offset > 0) {
            m_position = m_windowSize;
            return -1;
        }
        target = static_cast<long long>(m_windowSize) + offset;
        break;
    default:
        return -1;
    }
    if (target > m_windowSize) {
        m_position = m_windowSize;
        return -1;
    }
    if (target < 0) {
        m_position = -1;
        return -1;
    }
    // The handle is placed absolutely even for relative seeks: a window starting at 1000 with
    // target 90 seeks to 1090. The position follows only if that succeeds.
    const int result = FileInterface::Seek(static_cast<int>(m_windowStart + target), kQelSeekStart);
    if (result == 0)
        m_position = static_cast<int>(target);
    return result;
}

FileSystemInterface::FileSystemInterface() = default;
FileSystemInterface::~FileSystemInterface() = default;

FileSystemInterface* FileSystemInterface::GetInstance() {
    // Made on first use, and again on the first call after DestroyInstance.
    if (!s_instance)
        s_instance = QelNewFileSystem();
    return s_instance;
}

void FileSystemInterface::DestroyInstance() {
    QelDelete(s_instance);
    s_instance = nullptr;
}

FileInterface* FileSystemInterface::OpenFromArchive(const std::string& fullName, int mode) {
    int offset = 0, size = 0;
    if (!m_archive || !m_archive->getFileInfo(fullName.c_str(), offset, size) || !m_IOFunc.open)
        return nullptr;
    // Each entry opened gets its own handle on the pack, so files read at once do not disturb each
    // other's position.
    void* handle = m_IOFunc.open(m_archive->GetPath(), mode);
    if (!handle)
        return nullptr;
    FileInterface* file = QelNew<FileLimited>(handle, offset, size);
    if (!file && m_IOFunc.close)
        m_IOFunc.close(handle);
    return file;
}

FileInterface* FileSystemInterface::OpenFile(const char* name, int mode) {
    if (!name)
        return nullptr;
    // Only the top directory applies, and it is joined as is: it needs its own trailing slash, and
    // nested pushes must carry the full prefix.
    const std::string fullName = m_directories.empty() ? std::string(name) : m_directories.back() + name;
    if (m_archive && m_archiveFirst) {
        if (FileInterface* file = OpenFromArchive(fullName, mode))
            return file;
    }
    if (m_IOFunc.open) {
        if (void* handle = m_IOFunc.open(fullName.c_str(), mode)) {
            FileInterface* file = QelNew<FileInterface>(handle);
            if (!file && m_IOFunc.close)
                m_IOFunc.close(handle);
            return file;
        }
    }
    if (m_archive && !m_archiveFirst)
        return OpenFromArchive(fullName, mode);
    return nullptr;
}

int FileSystemInterface::CloseFile(FileInterface* file) {
    if (!file)
        return -1;
    if (file->GetFilePtr() && m_IOFunc.close)
        m_IOFunc.close(file->GetFilePtr());
    QelDelete(file);
    return 0;
}

// On failure no archive remains, not even the previous one. Files already open from the old pack
// keep their own handles.
int FileSystemInterface::SetArchive(const char* path, bool ignoreCase, bool ignorePaths, bool archiveFirst) {
    // The old archive goes first, so that the new one is opened from the disk, never from inside it.
    m_archive.reset();
    m_archiveFirst = false;
    QelPtr<CZipReader> archive(QelNew<CZipReader>(path, ignoreCase, ignorePaths, this));
    if (!archive || !archive->IsOpen())
        return -1;
    m_archive = std::move(archive);
    m_archiveFirst = archiveFirst;
    return 0;
}

int FileSystemInterface::PushDirectory(const char* dir) {
    // A refused push leaves the stack unchanged, so it must not be matched by a PopDirectory.
    if (!dir || m_directories.size() >= kMaxDirectories)
        return -1;
    m_directories.emplace_back(dir);
    return 0;
}

void FileSystemInterface::PopDirectory() {
    if (!m_directories.empty())
        m_directories.pop_back();
}

// Keeps the trailing slash, as PushDirectory needs: "sounds/ui/a.wav" gives "sounds/ui/", 10
// characters, so capacity must be at least 11. A path without a slash empties dst and returns -1;
// too small a buffer leaves it untouched.
int FileSystemInterface::GetDirectory(char* dst, int capacity, const char* path) {
    if (!dst || !path)
        return -1;
    const char* slash = strrchr(path, '/');
    if (!slash) {
        if (capacity > 0)
            dst[0] = '\0';
        return -1;
    }
    const size_t length = static_cast<size_t>(slash - path) + 1;
    if (capacity <= 0 || length >= static_cast<size_t>(capacity))
        return -1;
    memcpy(dst, path, length);
    dst[length] = '\0';
    return 0;
}

FileSystemStdio::FileSystemStdio() {
    // Filled by position, so the order must match the fields of SQelIOFunctions.
    m_IOFunc = {readStdIO, writeStdIO, seekStdIO, tellStdIO, openStdIO, closeStdIO};
}

FileSystemInterface* QelNewFileSystem() { return QelNew<FileSystemStdio>(); }

} // namespace qel
