// The thin stdio file under the file stream: the folder rule that maps a bare file name to the
// assets or the data folder, and the mapping from open flags to an fopen mode. Used by CFileStream.
#pragma once

#include <cstdio>
#include <string>

// Open flags, a bit set. The mode is chosen by precedence: write wins over update, update over
// append, and anything else (read alone, or 0) opens for reading.
enum RawFileFlags {
    kFileRead = 1,    // "rb"
    kFileUpdate = 2,  // "rb+"
    kFileWrite = 4,   // "wb": create or truncate
    kFileAppend = 8,  // "ab"
};

class CRawFile {
public:
    CRawFile() = default;
    virtual ~CRawFile();
    CRawFile(const CRawFile&) = delete;
    CRawFile& operator=(const CRawFile&) = delete;

    // Opens a bare name by the folder rule (FolderRulePath); the logical path holds at most 511
    // characters. False when the name is refused or the file does not open.
    bool Open(const char* name, int flags);
    // Opens a name in the writable data folder, whatever it holds: the working database copy lives
    // there, and every path to it goes through here. The logical path holds at most 255 characters.
    bool OpenNewDB(const char* name, int flags);
    // Opens "/" + name; only names under "app/native/Data/" resolve (to the assets folder).
    bool OpenMacOtherPath(const char* name, int flags);
    // Opens a path of this machine as it stands, with no folder rule: for the content tools and tests.
    // Every open takes regular files only: a FIFO, device or folder is refused without blocking.
    bool OpenPath(const char* path, int flags);

    // Read and write count one-byte items; return the count transferred (0 while closed).
    int Read(void* dst, int count);
    int Write(const void* src, int count);
    int GetPosition();
    // 0 while closed; else the end-of-file position, found without moving the file position.
    int GetLength();
    // whence 0 from the start, 1 from the current position, 2 from the end; false on failure, while
    // closed, or for any other whence.
    bool Seek(int offset, int whence);
    // Closes the file; returns fclose's result, or 0 when nothing was open.
    int Close();
    bool IsOpen() const { return m_file != nullptr; }

    static const char* ModeForFlags(int flags);
    // "app/native/Data/" + name when the name holds ".pak" or ".db" (case-sensitive), else
    // "data/" + name; empty when the name is null or has a ".." component.
    static std::string FolderRulePath(const char* name);
    // The path on this machine of a logical path: "app/native/Data/..." (also with a leading slash)
    // under the assets folder, "data/..." under the data folder; empty for anything else.
    static std::string MapPath(const std::string& logical);
    // Writes a whole file of the data folder so that it is never seen half-written: the bytes go to
    // name + ".part", are flushed to disk, and the copy is then renamed over name.
    static bool ReplaceInDataFolder(const char* name, const void* data, int length);
    // fopen of a path with a mode ("rb", "wb", "ab", "rb+", ...) that takes a regular file only (a link
    // to one counts): a FIFO, device or folder is refused without waiting for the other end of a pipe,
    // errno EINVAL. Null when refused or when fopen would fail.
    static FILE* OpenRegular(const char* path, const char* mode);

    FILE* m_file = nullptr;

private:
    bool OpenLogical(const std::string& logical, size_t maxLength, int flags);
};
