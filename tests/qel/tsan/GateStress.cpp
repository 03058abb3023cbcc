// A stress run of the sound engine's locks for ThreadSanitizer (built with -fsanitize=thread, apart from
// the AddressSanitizer build): readers and writers share a gate over a counter, handles are copied and
// dropped on four threads, a recursive mutex is taken twice, and a ticking thread runs beside them.
// Exit 0; a data race makes ThreadSanitizer report and fail the run.
#include "audio/qel/Handles.h"
#include "audio/qel/QelThread.h"

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

void DropLine(int, const char*) {}

} // namespace

int main() {
    qel::QelSetLogSink(DropLine);
    qel::AccessController gate;
    qel::Mutex mutex;
    long shared = 0, guarded = 0;
    std::atomic<int> ticks{0};
    qel::QelThread ticker([](void* count, void*) { ++*static_cast<std::atomic<int>*>(count); }, &ticks, nullptr, "ticker");

    qel::HandleRegistry registry;
    qel::HandleRegistry* instance = &registry;
    qel::DataHandle first = registry.Register<qel::HandleKind::kData>(qel::QelNew<qel::Handlable>(), &instance);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                if ((i + t) % 10 == 0) {
                    gate.GetWriteAccess();
                    ++shared;
                    gate.ReleaseWriteAccess();
                } else {
                    gate.GetReadAccess();
                    gate.GetReadAccess(); // re-entrant
                    volatile long seen = shared;
                    (void)seen;
                    gate.ReleaseReadAccess();
                    gate.ReleaseReadAccess();
                }
                mutex.Lock();
                mutex.Lock();
                ++guarded;
                mutex.Unlock();
                mutex.Unlock();
                qel::DataHandle copy(first);
                qel::DataHandle other;
                other = copy;
            }
        });
    for (std::thread& t : threads)
        t.join();
    ticker.Stop();
    const int references = first.GetObjectPointer()->GetRefCount();
    printf("writes %ld, locked %ld, ticks %d, references %d\n", shared, guarded, ticks.load(), references);
    return shared == 120 && guarded == 1200 && references == 1 ? 0 : 1;
}
