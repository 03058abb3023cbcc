// The replaceable global operator new and delete, counting while armed; everything else passes to
// malloc and free. Pulled into a test binary by its use of AllocationCounter.
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Both atomics are constant-initialised, so allocations made by static constructors before main
// already find them ready.
std::atomic<bool> g_armed{false};
std::atomic<size_t> g_count{0};

void* Allocate(size_t size) {
    // Counted before malloc runs, so a request that then fails is included.
    if (g_armed.load(std::memory_order_relaxed))
        g_count.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would read as failure here, so an empty request takes one
    // byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* AllocateAligned(size_t size, std::align_val_t align) {
    if (g_armed.load(std::memory_order_relaxed))
        g_count.fetch_add(1, std::memory_order_relaxed);
    const size_t a = static_cast<size_t>(align);
    // aligned_alloc is given a multiple of the alignment: 20 bytes at 16 become 35 / 16 * 16 = 32.
    // Size 0 rounds to 0 and takes one full alignment unit instead.
    const size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace AllocationCounter {
void Arm() {
    // Zeroed before the flag goes up; the other order could wipe out another thread's first
    // counted allocation.
    g_count.store(0);
    g_armed.store(true);
}
size_t Disarm() {
    g_armed.store(false);
    return g_count.load();
}
} // namespace AllocationCounter

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
// Allocate reports failure by throwing, which must not leave a noexcept function, so it becomes
// null.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
// Blocks from malloc and aligned_alloc are both released by free, so every form ignores size and
// alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
