// The sound engine's log line, memory hooks with their live-byte count, and wall clock.
// Used by every file of audio/qel/.
#include "audio/qel/QelBase.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sys/time.h>

namespace qel {

namespace {

std::atomic<QelLogSink> s_sink{nullptr};
std::atomic<long long> s_liveBytes{0};
std::atomic<QelAllocHook> s_alloc{nullptr};
std::atomic<QelFreeHook> s_free{nullptr};

// Each block carries its size in front, so that QelFree can keep the count; 16 bytes keep the
// block's own alignment that of malloc.
constexpr size_t kHeader = 16;

} // namespace

// The prefix takes few characters and QelLog passes at most 959, so a line from there fits whole
// in 1024.
static void WriteLine(int level, const char* text) {
    char line[1024];
    snprintf(line, sizeof line, "[QEL W%d] %s", level, text);
    // The sink is loaded once, so the pointer tested is the one called even if another thread
    // swaps it meanwhile.
    if (QelLogSink sink = s_sink.load()) {
        sink(level, line);
        return;
    }
    printf("%s\n", line);
    fflush(stdout);
}

void QelLog(int level, const char* format, ...) {
    char text[960];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 959 characters plus the terminator.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    WriteLine(level, text);
}

void QelCheckFailed(const char* operation, int line, const char* message) {
    // The message travels as an argument and not as the format, so a percent sign in it prints as
    // it stands.
    QelLog(kQelFailedCheck, "Assertion failed (%s:%d): %s", operation, line, message);
}

void QelSetLogSink(QelLogSink sink) { s_sink.store(sink); }

// The other overloads end here. A request for 100 bytes asks the heap for 116, and the caller gets
// the address 16 bytes in. A size of 0 still asks for a header.
void* QelAlloc(unsigned size, QelMemHint, const char*, const char*, int) {
    QelAllocHook hook = s_alloc.load();
    void* raw = hook ? hook(size + kHeader) : malloc(size + kHeader);
    if (!raw)
        return nullptr;
    *static_cast<size_t*>(raw) = size;
    // Only the requested size is counted, without the header, so that QelFree can subtract exactly
    // the number stored in front of the block.
    s_liveBytes += size;
    return static_cast<char*>(raw) + kHeader;
}

void* QelAlloc(unsigned size) { return QelAlloc(size, kQelMemDefault, nullptr, nullptr, 0); }
void* QelAlloc(unsigned size, QelMemHint hint) { return QelAlloc(size, hint, nullptr, nullptr, 0); }
void* QelAlloc(unsigned size, const char* file, const char* function, int line) {
    return QelAlloc(size, kQelMemDefault, file, function, line);
}

void QelFree(void* block) {
    if (!block)
        return;
    // Steps back to the address the heap gave out. A pointer that did not come from QelAlloc has
    // no size there, and both the count and the release would go wrong.
    void* raw = static_cast<char*>(block) - kHeader;
    s_liveBytes -= static_cast<long long>(*static_cast<size_t*>(raw));
    if (QelFreeHook hook = s_free.load())
        hook(raw);
    else
        free(raw);
}

long long QelLiveBytes() { return s_liveBytes.load(); }

void QelSetMemoryHooks(QelAllocHook alloc, QelFreeHook release) {
    // The two hooks are stored one after the other, so a call on another thread in between could
    // pair a new allocator with the old release.
    s_alloc.store(alloc);
    s_free.store(release);
}

void QelContainerOutOfMemory(size_t bytes) {
    QelCheckFailed("SAllocator::allocate", __LINE__, "the heap gives no block for a container");
    fprintf(stderr, "qel: out of memory growing a container by %zu bytes\n", bytes);
    abort();
}

double _GetTime() {
    timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1000000.0;
}

} // namespace qel

// A negative size would become a huge unsigned one in the cast, so it is answered with null first.
extern "C" void* QelAlloc_c(int size) { return size < 0 ? nullptr : qel::QelAlloc(static_cast<unsigned>(size)); }
extern "C" void QelFree_c(const void* block) { qel::QelFree(const_cast<void*>(block)); }
