// The sound engine's file system: one process-wide object mapping a name onto a window of the sound
// pack or onto a plain file, the table of file functions behind it, and its directory stack. Every
// file the engine reads goes through it; the streams of StreamFile.h are its callers.
#pragma once

#include "audio/qel/QelBase.h"

#include <list>
#include <string>

namespace qel {

class CZipReader;

// Access modes of OpenFile: 0 "r", 1 "w", 2 "a", 3 "r+", 4 "w+", 5 "a+", 6 "rb", 7 "wb", 8 "ab",
// 9 "r+b", 10 "w+b", 11 "a+b". The engine reads with 6; any other value opens nothing.
enum QelFileAccessMode : int { kQelReadBinary = 6 };
// Seek origins of the file layer: 0 start, 1 current, 2 end (the offset is added to the size).
enum QelFileSeekOrigin : int { kQelSeekStart = 0, kQelSeekCurrent = 1, kQelSeekEnd = 2 };

// The six file functions every file object goes through; the stdio back end fills them.
struct SQelIOFunctions {
    size_t (*read)(void* buffer, size_t size, size_t count, void* handle);
    size_t (*write)(const void* data, size_t size, size_t count, void* handle);
    int (*seek)(void* handle, long offset, int origin); // 0 on success
    long (*tell)(void* handle);
    void* (*open)(const char* path, int mode);          // null when it cannot
    void (*close)(void* handle);
};

// An open plain file; it owns its handle.
class FileInterface {
public:
    explicit FileInterface(void* handle) : m_handle(handle) {}
    virtual ~FileInterface() = default;
    FileInterface(const FileInterface&) = delete;
    FileInterface& operator=(const FileInterface&) = delete;

    // Elements read; 0 without a handle, a table entry or a buffer.
    virtual int Read(void* buffer, int size, int count);
    // 0 on success, -1 on failure (also without a handle or table entry).
    virtual int Seek(int offset, QelFileSeekOrigin origin);
    // The position, or -1.
    virtual int Tell();
    // Elements written; 0 when it cannot.
    virtual int Write(const void* data, int size, int count);
    void* GetFilePtr() const { return m_handle; }

protected:
    void* m_handle;
};

// A read-only window of a handle of its own on the archive file: one pack member. Positions run from
// 0 to the window size; -1 after a seek before the start.
class FileLimited : public FileInterface {
public:
    FileLimited(void* handle, int windowStart, int windowSize);

    int Read(void* buffer, int size, int count) override;
    int Seek(int offset, QelFileSeekOrigin origin) override;
    int Tell() override { return m_position; }
    int Write(const void*, int, int) override { return 0; }

private:
    int m_windowStart;
    int m_windowSize;
    int m_position = 0;
};

// The file system singleton: the archive (searched first when archive-first is set), the disk, and a
// stack of directories prefixed to every name. No locks: SetArchive and the directory stack change
// only while nothing loads.
class FileSystemInterface {
public:
    // The deepest the directory stack goes; PushDirectory refuses more.
    static constexpr size_t kMaxDirectories = 64;

    virtual ~FileSystemInterface();
    FileSystemInterface(const FileSystemInterface&) = delete;
    FileSystemInterface& operator=(const FileSystemInterface&) = delete;

    // The singleton, made on first use.
    static FileSystemInterface* GetInstance();
    // Destroys the singleton with its archive and directory stack.
    static void DestroyInstance();
    // The table of file functions, shared by every file object; it stays filled after DestroyInstance.
    static SQelIOFunctions m_IOFunc;

    // A new file object for the name (directory top + name), from the archive or the disk; null when
    // neither has it. Logs nothing; its callers do.
    virtual FileInterface* OpenFile(const char* name, int mode);
    // Closes and frees the file; -1 for null, else 0.
    virtual int CloseFile(FileInterface* file);
    // Replaces the archive by a freshly indexed one; 0 when the pack opened, -1 (and no archive) else.
    virtual int SetArchive(const char* path, bool ignoreCase, bool ignorePaths, bool archiveFirst);
    // Pushes a copy of dir (which carries its own trailing '/'); -1 for null or a full stack, else 0.
    virtual int PushDirectory(const char* dir);
    // Drops the top directory, when there is one.
    virtual void PopDirectory();

    // Copies the directory part of path (up to and including its last '/') into dst; 0 when it fits
    // in capacity with its terminator. -1 for a null argument, for a path without '/' (dst becomes "")
    // and for a part too long (dst untouched).
    static int GetDirectory(char* dst, int capacity, const char* path);

    CZipReader* GetArchive() const { return m_archive.get(); }
    bool IsArchiveFirst() const { return m_archiveFirst; }

protected:
    FileSystemInterface();

private:
    FileInterface* OpenFromArchive(const std::string& fullName, int mode);

    bool m_archiveFirst = false;
    QelPtr<CZipReader> m_archive;
    std::list<std::string, SAllocator<std::string>> m_directories;
};

// The back end over the standard buffered file functions.
class FileSystemStdio : public FileSystemInterface {
public:
    FileSystemStdio();
};

// Allocates and builds the stdio file system.
FileSystemInterface* QelNewFileSystem();

} // namespace qel
