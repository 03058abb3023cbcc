// The sound engine's lowest services: its log line, its memory hooks with a live-byte count, the
// allocator of its containers and the wall clock. Every other file of audio/qel/ builds on these.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace qel {

// Log levels of the "[QEL W%d] " lines: 1 failed checks, 2 to 4 refusals, corrections and warnings,
// 5 information.
enum QelLogLevel { kQelFailedCheck = 1, kQelRefusal = 2, kQelCorrection = 3, kQelWarning = 4, kQelInfo = 5 };

// Writes one engine line "[QEL W<level>] <text>" (printf format). The line goes to standard output
// unless a sink is installed.
void QelLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The failed-check line: "[QEL W1] Assertion failed (<operation>:<line>): <message>". A failed check
// never stops the program; the caller returns its default.
void QelCheckFailed(const char* operation, int line, const char* message);
// Sends every engine line (without its trailing newline) to sink instead of standard output; null puts
// standard output back. Tools point it at standard error, tests at a recorder.
using QelLogSink = void (*)(int level, const char* line);
void QelSetLogSink(QelLogSink sink);

enum QelMemHint { kQelMemDefault = 0 };

// An uninitialised block of size bytes, or null when the heap (or the installed hook) gives none.
// The hint and the source position are accepted for diagnostics and ignored.
void* QelAlloc(unsigned size);
void* QelAlloc(unsigned size, QelMemHint hint);
void* QelAlloc(unsigned size, const char* file, const char* function, int line);
void* QelAlloc(unsigned size, QelMemHint hint, const char* file, const char* function, int line);
// Returns a block of QelAlloc to the heap; null is accepted.
void QelFree(void* block);
// Bytes handed out by QelAlloc and not yet freed, over every thread.
long long QelLiveBytes();
// Replaces the heap behind QelAlloc and QelFree (both null: malloc and free again). Only while no
// engine block is live: a block must be freed by the hooks that made it.
using QelAllocHook = void* (*)(size_t size);
using QelFreeHook = void (*)(void* block);
void QelSetMemoryHooks(QelAllocHook alloc, QelFreeHook release);

// The wall clock in seconds: whole seconds plus microseconds / 1,000,000.
double _GetTime();

// Builds a T in a block of QelAlloc; null when the block cannot be had.
template <typename T, typename... Args> T* QelNew(Args&&... args) {
    void* block = QelAlloc(static_cast<unsigned>(sizeof(T)));
    return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
}
// Runs the destructor and frees the block; null is accepted.
template <typename T> void QelDelete(T* object) {
    if (object) {
        object->~T();
        QelFree(object);
    }
}
struct QelDeleter {
    template <typename T> void operator()(T* object) const { QelDelete(object); }
};
// The owner of an object made by QelNew.
template <typename T> using QelPtr = std::unique_ptr<T, QelDeleter>;

// The allocator of the engine's containers: QelAlloc with its hint, QelFree. A container that cannot
// grow is a broken engine: it logs the failed check and ends the process (std::bad_alloc is never
// thrown out of the engine).
template <typename T, QelMemHint Hint = kQelMemDefault> struct SAllocator {
    using value_type = T;
    template <typename U> struct rebind {
        using other = SAllocator<U, Hint>;
    };
    SAllocator() = default;
    template <typename U> SAllocator(const SAllocator<U, Hint>&) {}
    T* allocate(size_t count);
    void deallocate(T* block, size_t) { QelFree(block); }
    template <typename U> bool operator==(const SAllocator<U, Hint>&) const { return true; }
    template <typename U> bool operator!=(const SAllocator<U, Hint>&) const { return false; }
};

[[noreturn]] void QelContainerOutOfMemory(size_t bytes);

template <typename T, QelMemHint Hint> T* SAllocator<T, Hint>::allocate(size_t count) {
    const size_t bytes = count * sizeof(T);
    void* block = bytes / sizeof(T) == count && bytes <= 0xFFFFFFFFu ? QelAlloc(static_cast<unsigned>(bytes), Hint)
                                                                    : nullptr;
    if (!block)
        QelContainerOutOfMemory(bytes);
    return static_cast<T*>(block);
}

} // namespace qel

// The same two memory operations under plain C names.
extern "C" void* QelAlloc_c(int size);
extern "C" void QelFree_c(const void* block);
