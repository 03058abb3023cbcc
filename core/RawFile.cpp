// The stdio file, the folder rule and the mapping of logical paths onto this machine's folders.
#include "core/RawFile.h"

#include "core/Folders.h"
#include "core/PlatformServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

// FolderRulePath puts one of these two prefixes before a name and MapPath swaps it for the real
// folder, so the two must agree on the spelling.
static const char kAssetsPrefix[] = "app/native/Data/";
static const char kDataPrefix[] = "data/";

CRawFile::~CRawFile() { Close(); }

const char* CRawFile::ModeForFlags(int flags) {
    // The tests run in order of precedence, so combined flags still give one mode: kFileUpdate |
    // kFileWrite gives "wb", kFileRead | kFileUpdate gives "rb+".
    if (flags & kFileWrite)
        return "wb";
    if (flags & kFileUpdate)
        return "rb+";
    if (flags & kFileAppend)
        return "ab";
    return "rb";
}

FILE* CRawFile::OpenRegular(const char* path, const char* mode) {
    if (!path || !mode)
        return nullptr;
    // The plus is looked for first because "rb+" also begins with r. That mode gets no O_CREAT, so
    // an update needs a file that already exists.
    const int access = strchr(mode, '+') ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    int flags = access;
    if (mode[0] == 'w')
        flags |= O_CREAT | O_TRUNC;
    else if (mode[0] == 'a')
        flags |= O_CREAT | O_APPEND;
    // Without O_NONBLOCK an open of a FIFO waits for its other end; the check below refuses it anyway.
    int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    struct stat st;
    // The test is made on the open descriptor, not on the path, so the file checked is the file
    // used. It is needed for folders, which open without error for reading.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        // Set after close, which may itself change errno.
        errno = EINVAL;
        return nullptr;
    }
    // The flag was wanted only for the open; the stream gets an ordinary blocking descriptor.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, mode);
    // fdopen takes over the descriptor only when it succeeds.
    if (!file)
        close(fd);
    return file;
}

// A name that climbs out of its folder could reach any file of the machine; names come from asset
// files too, so they are refused here once for every open.
static bool ClimbsOut(const char* name) {
    // Walks the name one component at a time, split at either slash. "a/../b" and "a\.." are
    // refused, while "a..b" and "..." pass because only a component of exactly two dots counts.
    for (const char* p = name; *p;) {
        const char* end = p;
        while (*end && *end != '/' && *end != '\\')
            ++end;
        if (end - p == 2 && p[0] == '.' && p[1] == '.')
            return true;
        p = *end ? end + 1 : end;
    }
    return false;
}

std::string CRawFile::FolderRulePath(const char* name) {
    if (!name || ClimbsOut(name))
        return std::string();
    // The text may stand anywhere in the name, so "x.pak.bak" goes to the assets folder too.
    bool shared = strstr(name, ".pak") || strstr(name, ".db");
    return std::string(shared ? kAssetsPrefix : kDataPrefix) + name;
}

std::string CRawFile::MapPath(const std::string& logical) {
    std::string path = logical;
    // Only the assets prefix may follow a leading slash, the form OpenMacOtherPath builds;
    // "/data/x" keeps its slash and ends as an empty path.
    if (path.rfind('/' + std::string(kAssetsPrefix), 0) == 0)
        path.erase(0, 1);
    if (path.rfind(kAssetsPrefix, 0) == 0)
        return Folders::Assets() + "/" + path.substr(sizeof(kAssetsPrefix) - 1);
    if (path.rfind(kDataPrefix, 0) == 0)
        return Folders::Data() + "/" + path.substr(sizeof(kDataPrefix) - 1);
    return std::string();
}

bool CRawFile::OpenLogical(const std::string& logical, size_t maxLength, int flags) {
    // Closing comes first, so a failed open leaves the object closed and not on its former file.
    Close();
    if (logical.empty() || logical.size() > maxLength)
        return false;
    std::string path = MapPath(logical);
    if (path.empty())
        return false;
    m_file = OpenRegular(path.c_str(), ModeForFlags(flags));
    return m_file != nullptr;
}

bool CRawFile::Open(const char* name, int flags) {
    const std::string logical = FolderRulePath(name);
    // A refused name has an empty logical path: an empty text is logged here and OpenLogical then
    // returns false. The limit of 511 counts the prefix, so a name under "data/" may have 506
    // characters.
    appDebugLog("File", MapPath(logical).c_str());
    return OpenLogical(logical, 511, flags);
}

bool CRawFile::OpenNewDB(const char* name, int flags) {
    // This open skips FolderRulePath, so it makes the check for ".." itself.
    if (!name || ClimbsOut(name))
        return false;
    return OpenLogical(std::string(kDataPrefix) + name, 255, flags);
}

bool CRawFile::OpenMacOtherPath(const char* name, int flags) {
    if (!name || ClimbsOut(name))
        return false;
    return OpenLogical('/' + std::string(name), 255, flags);
}

bool CRawFile::OpenPath(const char* path, int flags) {
    Close();
    if (!path)
        return false;
    m_file = OpenRegular(path, ModeForFlags(flags));
    return m_file != nullptr;
}

int CRawFile::Read(void* dst, int count) {
    if (!m_file || count <= 0)
        return 0;
    return static_cast<int>(fread(dst, 1, static_cast<size_t>(count), m_file));
}

int CRawFile::Write(const void* src, int count) {
    if (!m_file || count <= 0)
        return 0;
    return static_cast<int>(fwrite(src, 1, static_cast<size_t>(count), m_file));
}

int CRawFile::GetPosition() {
    if (!m_file)
        return 0;
    long position = ftell(m_file);
    return position < 0 ? 0 : position > INT_MAX ? INT_MAX : static_cast<int>(position);
}

int CRawFile::GetLength() {
    if (!m_file)
        return 0;
    long previous = ftell(m_file);
    if (previous < 0 || fseek(m_file, 0, SEEK_END) != 0)
        return 0;
    long end = ftell(m_file);
    // Puts the position back even when ftell failed, so a reader can ask for the length between
    // reads.
    fseek(m_file, previous, SEEK_SET);
    return end < 0 ? 0 : end > INT_MAX ? INT_MAX : static_cast<int>(end);
}

bool CRawFile::Seek(int offset, int whence) {
    if (!m_file)
        return false;
    switch (whence) {
    case 0:
        return fseek(m_file, offset, SEEK_SET) == 0;
    case 1:
        return fseek(m_file, offset, SEEK_CUR) == 0;
    case 2:
        return fseek(m_file, offset, SEEK_END) == 0;
    default:
        return false;
    }
}

int CRawFile::Close() {
    if (!m_file)
        return 0;
    int result = fclose(m_file);
    // The stream is gone after fclose whatever it returned, so the pointer is dropped even on an
    // error; the destructor may then call Close again without harm.
    m_file = nullptr;
    return result;
}

bool CRawFile::ReplaceInDataFolder(const char* name, const void* data, int length) {
    if (!name || ClimbsOut(name) || length < 0)
        return false;
    std::string path = MapPath(std::string(kDataPrefix) + name);
    // The copy lies beside its target, so the rename stays within one folder.
    std::string part = path + ".part";
    FILE* file = OpenRegular(part.c_str(), "wb");
    if (!file)
        return false;
    // An empty file writes nothing (and data may then be null).
    bool written = length == 0 || (data && fwrite(data, 1, static_cast<size_t>(length), file) ==
                                               static_cast<size_t>(length));
    // Each call stands before "&& written" so that it runs even after an earlier failure; the file
    // is thus closed in every case. The order matters: fflush hands stdio's buffer to the system,
    // fsync sends it to disk, and only then may the rename happen.
    written = fflush(file) == 0 && written;
    written = fsync(fileno(file)) == 0 && written;
    written = fclose(file) == 0 && written;
    if (!written || rename(part.c_str(), path.c_str()) != 0) {
        // The old file under the real name is still untouched here.
        remove(part.c_str());
        return false;
    }
    return true;
}
