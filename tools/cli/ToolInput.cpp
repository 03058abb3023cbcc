// The tools' bounded file reader over POSIX reads, and their exception guard. Used by every tool that
// reads a file it is given.
#include "tools/cli/ToolInput.h"

#include "core/QuotedName.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ToolInput {

static constexpr size_t kFirstRead = 65536;

// Bytes is std::vector<uint8_t> or std::string.
template <class Bytes>
static bool ReadInto(const std::string& path, size_t limit, const Expect& expect, Bytes& out, std::string& error) {
    out.clear();
    const std::string name = QuotedName(path);
    // Without O_NONBLOCK the open of a FIFO waits for a writer, for ever when none comes.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = name + " cannot be read: " + strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        error = name + " cannot be read: " + strerror(errno);
        close(fd);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        close(fd);
        error = name + " is a folder, not a file";
        return false;
    }
    // A pipe stays non-blocking until its first read tells whether anybody writes to it: without a
    // writer that read ends at once, with one it would wait. Anything else blocks as usual.
    bool probing = S_ISFIFO(st.st_mode);
    if (!probing)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The bytes go straight into out, which grows by doubling up to one byte past the limit.
    size_t size = 0;
    out.resize(std::min<size_t>(S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 65536, limit) + 1);
    bool ok = true;
    while (true) {
        if (size == out.size())
            out.resize(std::min(out.size() * 2, limit + 1));
        // The first bytes come alone while the file's kind is still to be judged.
        size_t want = out.size() - size;
        if ((expect.text || !expect.magic.empty()) && size < kFirstRead)
            want = std::min(want, kFirstRead - size);
        ssize_t n = read(fd, reinterpret_cast<uint8_t*>(out.data()) + size, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (probing && n < 0 && errno == EAGAIN) {
            probing = false;
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            continue;
        }
        if (probing && n == 0 && size == 0) {
            error = name + " is a pipe that nobody writes to";
            ok = false;
            break;
        }
        if (probing) {
            probing = false;
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        }
        if (n < 0) {
            error = name + " cannot be read: " + strerror(errno);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        const auto* got = reinterpret_cast<const uint8_t*>(out.data());
        if (expect.text && memchr(got + size, 0, static_cast<size_t>(n))) {
            error = name + " is not " + expect.kind + ": it holds a NUL byte";
            ok = false;
            break;
        }
        const size_t magic = expect.magic.size();
        size += static_cast<size_t>(n);
        if (magic > 0 && size - static_cast<size_t>(n) < magic &&
            memcmp(got, expect.magic.data(), std::min(size, magic)) != 0) {
            error = name + " is not " + expect.kind + " (it does not begin with " + QuotedName(expect.magic) + ")";
            ok = false;
            break;
        }
        if (size > limit) {
            error = name + " is larger than the " + std::to_string(limit) + " bytes its format allows";
            ok = false;
            break;
        }
    }
    if (ok && size < expect.magic.size()) {
        error = name + " is not " + expect.kind + " (it is shorter than its " + QuotedName(expect.magic) + ")";
        ok = false;
    }
    out.resize(size);
    close(fd);
    if (!ok)
        out.clear();
    return ok;
}

bool ReadBounded(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string& error) {
    return ReadInto(path, limit, Expect{}, out, error);
}

bool ReadBounded(const std::string& path, size_t limit, std::string& out, std::string& error) {
    return ReadInto(path, limit, Expect{}, out, error);
}

bool ReadBounded(const std::string& path, size_t limit, const Expect& expect, std::vector<uint8_t>& out,
                 std::string& error) {
    return ReadInto(path, limit, expect, out, error);
}

bool ReadBounded(const std::string& path, size_t limit, const Expect& expect, std::string& out, std::string& error) {
    return ReadInto(path, limit, expect, out, error);
}

// Prints the exception being handled as the one line "NAME: MESSAGE".
static void PrintCurrentException(const char* name) {
    try {
        throw;
    } catch (const std::exception& e) {
        fprintf(stderr, "%s: %s\n", name, e.what());
    } catch (...) {
        fprintf(stderr, "%s: an unexpected error ended the run\n", name);
    }
}

int RunGuarded(const char* name, const std::function<int()>& body) {
    try {
        return body();
    } catch (...) {
        PrintCurrentException(name);
    }
    return 1;
}

static const char* s_guardedName = nullptr;

// Reached when an exception finds no handler (in main or in any thread). Nothing has been unwound, so
// the run ends here without destructors or exit handlers, whose objects may be in use: the buffered
// results of a failed run are dropped with it. A terminate without an exception is a fault of the tool
// itself and keeps the default ending, which leaves a core to debug.
[[noreturn]] static void EndOnUncaughtException() {
    if (std::current_exception()) {
        PrintCurrentException(s_guardedName);
        fflush(stderr);
        _exit(1);
    }
    fprintf(stderr, "%s: ended by an internal fault\n", s_guardedName);
    fflush(stderr);
    abort();
}

void GuardMain(const char* name) {
    s_guardedName = name;
    std::set_terminate(EndOnUncaughtException);
}

} // namespace ToolInput
