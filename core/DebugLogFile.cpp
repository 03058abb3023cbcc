// The bounded debug log file: a fixed buffer filled by any thread, written by the main loop at most
// once a second, with the byte bound counted as lines are accepted.
#include "core/DebugLogFile.h"

#include "core/QuotedName.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace DebugLogFile {

namespace {

// Big enough for a second of a busy start-up; a fuller one is written out early.
constexpr size_t kBufferSize = 256u * 1024u;
constexpr char kFullNote[] = "-- the log reached its size bound: later lines are dropped --\n";

std::mutex s_lock;
int s_fd = -1;
std::string s_path;
size_t s_bound = kBound;
size_t s_accepted = 0; // bytes written or buffered since the file was opened
bool s_full = false;
char s_buffer[kBufferSize];
size_t s_used = 0;
long long s_lastWriteMs = 0;
bool s_exitHook = false;

long long NowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Drops the file after a failed write; the lock is held.
void DropLocked(int error) {
    fprintf(stderr, "eleven: the log file %s cannot be written (%s): the debug log is dropped\n",
            QuotedName(s_path).c_str(), strerror(error));
    close(s_fd);
    s_fd = -1;
    s_used = 0;
}

// Writes the buffer out; the lock is held.
void WriteLocked() {
    size_t done = 0;
    while (s_fd >= 0 && done < s_used) {
        ssize_t n = write(s_fd, s_buffer + done, s_used - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            DropLocked(n < 0 ? errno : ENOSPC);
            return;
        }
        done += static_cast<size_t>(n);
    }
    s_used = 0;
    s_lastWriteMs = NowMs();
}

// Copies bytes into the buffer, writing it out first when they do not fit; the lock is held.
void BufferLocked(const char* text, size_t length) {
    while (length > 0 && s_fd >= 0) {
        if (s_used == kBufferSize)
            WriteLocked();
        size_t take = std::min(length, kBufferSize - s_used);
        memcpy(s_buffer + s_used, text, take);
        s_used += take;
        text += take;
        length -= take;
    }
}

void CloseAtExit() { Close(); }

} // namespace

bool Open(const std::string& folder, size_t bound) {
    Close();
    std::lock_guard<std::mutex> guard(s_lock);
    if (folder.empty()) {
        fprintf(stderr, "eleven: no folder for the log file (HOME is unset): the debug log is dropped\n");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    s_path = folder + "/log.txt";
    std::filesystem::rename(s_path, folder + "/log.1.txt", error); // missing on a first run: nothing kept
    s_fd = open(s_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (s_fd < 0) {
        fprintf(stderr, "eleven: the log file %s cannot be made (%s): the debug log is dropped\n",
                QuotedName(s_path).c_str(), strerror(errno));
        return false;
    }
    s_bound = std::max(bound, sizeof kFullNote);
    s_accepted = 0;
    s_full = false;
    s_used = 0;
    s_lastWriteMs = NowMs();
    if (!s_exitHook) {
        s_exitHook = true;
        atexit(CloseAtExit);
    }
    return true;
}

bool IsOpen() {
    std::lock_guard<std::mutex> guard(s_lock);
    return s_fd >= 0;
}

void Flush(bool now) {
    std::lock_guard<std::mutex> guard(s_lock);
    if (s_fd < 0 || s_used == 0)
        return;
    if (now || NowMs() - s_lastWriteMs >= 1000)
        WriteLocked();
}

void Close() {
    std::lock_guard<std::mutex> guard(s_lock);
    if (s_fd < 0)
        return;
    WriteLocked();
    if (s_fd >= 0)
        close(s_fd);
    s_fd = -1;
}

void Append(const char* text, size_t length) {
    std::lock_guard<std::mutex> guard(s_lock);
    if (s_fd < 0 || s_full)
        return;
    const size_t room = s_bound - (sizeof kFullNote - 1);
    if (s_accepted + length > room) {
        s_full = true;
        BufferLocked(kFullNote, sizeof kFullNote - 1);
        s_accepted += sizeof kFullNote - 1;
        return;
    }
    BufferLocked(text, length);
    s_accepted += length;
}

} // namespace DebugLogFile
