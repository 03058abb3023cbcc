// The sound engine's threads, locks and memory hooks: tick pacing over an injected clock, priorities,
// names, a thread without work, the readers/writer gate, the recursive mutex and the live-byte count.
#include "audio/qel/QelBase.h"
#include "audio/qel/QelThread.h"
#include "audio/qel/Streams.h"
#include "audio/qel/TrackReader.h"
#include "tests/qel/QelFixture.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

using namespace qel;
using qeltest::QelTest;

namespace {

// A clock that only moves when the thread works or sleeps: each sleep is recorded and moves it on.
struct FakeClock {
    // Guards the time and the recorded sleeps: the engine's thread changes them while the test's
    // thread polls through Sleeps.
    std::mutex mutex;
    // Whole microseconds, so that adding many small steps gathers no rounding error. The start at
    // 1000 s lies far from 0, which makes the first tick look long overdue.
    long long microseconds = 1000000000;
    std::vector<unsigned> sleeps;
    // How far one call of Work moves the clock. It is set before the thread starts.
    int workMs = 0;

    static double Now(void* user) {
        auto* clock = static_cast<FakeClock*>(user);
        std::lock_guard<std::mutex> lock(clock->mutex);
        return static_cast<double>(clock->microseconds) / 1e6;
    }
    static void Sleep(void* user, unsigned ms) {
        auto* clock = static_cast<FakeClock*>(user);
        {
            std::lock_guard<std::mutex> lock(clock->mutex);
            clock->sleeps.push_back(ms);
            clock->microseconds += ms * 1000LL;
        }
        // A short real sleep, taken after the lock is released, so that the thread does not spin
        // at full speed and the test can get at the list meanwhile.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The caller pointer given to QelThread is the clock itself, the same object that the clock
    // hooks get as user.
    static void Work(void* caller, void*) {
        auto* clock = static_cast<FakeClock*>(caller);
        std::lock_guard<std::mutex> lock(clock->mutex);
        clock->microseconds += clock->workMs * 1000LL;
    }
    std::vector<unsigned> Sleeps() {
        std::lock_guard<std::mutex> lock(mutex);
        return sleeps;
    }
};

// Waits (up to 10 s of real time) until what() holds.
template <typename F> bool WaitFor(F what) {
    // Asks about once a millisecond and once more after the last sleep. The condition is called
    // many times, so it must not change what it looks at.
    for (int i = 0; i < 10000; ++i) {
        if (what())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return what();
}

} // namespace

// The expected values follow one rule: 22 ms less the time from the last start to this end, held
// between 1 and 11. With 10 ms since the last start and 4 of work that is 22 - 14 = 8; with 1 ms
// and no work it would be 21 and is held at 11.
TEST_F(QelTest, TickSleepsKeepTwoTicksAt22Milliseconds) {
    struct Case {
        double lastStart, start, end;
        unsigned sleep;
    } cases[] = {
        {0.0, 1000.0, 1000.0, 1},        // the first tick: the previous start is time 0
        {1000.0, 1000.001, 1000.001, 11}, // 1 ms since the last start, no work
        {1000.0, 1000.011, 1000.011, 11}, // settled: 11 ms a tick
        {1000.0, 1000.006, 1000.011, 11}, // 6 ms since, 5 of work: 11
        {1000.0, 1000.016, 1000.021, 1},  // 16 since, 5 of work: 22 - 21
        {1000.0, 1000.010, 1000.014, 8},  // 10 since, 4 of work
        {1000.0, 1000.000, 1000.050, 1},  // a long tick never sleeps below 1 ms
    };
    for (const Case& c : cases)
        EXPECT_EQ(QelTickSleepMs(c.lastStart, c.start, c.end), c.sleep) << c.start - c.lastStart << " " << c.end - c.start;
}

// Runs a real thread on the fake clock and compares the sleeps it asks for. With 5 ms of work the
// second tick starts 6 ms after the first and sleeps 22 - 6 - 5 = 11. The third then starts 16 ms
// after the second and is left with 1, and so the two alternate.
TEST_F(QelTest, ThreadPacesItselfByTheInjectedClock) {
    struct Case {
        int workMs;
        std::vector<unsigned> sleeps;
    } cases[] = {
        {0, {1, 11, 11, 11, 11}},
        {5, {1, 11, 1, 11, 1}}, // two ticks of 5 ms work take 22 ms together
    };
    for (const Case& c : cases) {
        FakeClock clock;
        clock.workMs = c.workMs;
        const SQelClock hooks{FakeClock::Now, FakeClock::Sleep, &clock};
        // The clock hook is global and is taken off again right after the thread is made. The
        // thread therefore has to keep the hooks it found at construction, as the sleeps are
        // recorded after that.
        QelSetThreadClock(&hooks);
        QelThread thread(FakeClock::Work, &clock, nullptr, "pacing");
        QelSetThreadClock(nullptr);
        ASSERT_TRUE(WaitFor([&] { return clock.Sleeps().size() >= c.sleeps.size(); }));
        thread.Stop();
        std::vector<unsigned> sleeps = clock.Sleeps();
        // The thread may have slept more often before it stopped, so the list is cut to the length
        // the case describes.
        sleeps.resize(c.sleeps.size());
        EXPECT_EQ(sleeps, c.sleeps) << "work " << c.workMs << " ms";
    }
}

TEST_F(QelTest, ThreadPriorityIs47ClampedIntoThePolicysRange) {
    struct Case {
        int lowest, highest, priority;
    } cases[] = {{1, 30, 30}, {50, 60, 50}, {1, 99, 47}, {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(QelThreadPriority(c.lowest, c.highest), c.priority) << c.lowest << "-" << c.highest;

    // Linux's ordinary policy has the single priority 0: the threads run at it, and that is said once.
    std::atomic<int> priority{-1};
    // Runs on the engine's thread, since pthread_self has to name that one. It stores -2 under
    // another policy than the ordinary one, which fails the check for 0 below.
    auto readPriority = [](void* out, void*) {
        int policy = 0;
        sched_param param{};
        pthread_getschedparam(pthread_self(), &policy, &param);
        static_cast<std::atomic<int>*>(out)->store(policy == SCHED_OTHER ? param.sched_priority : -2);
    };
    QelThread a(readPriority, &priority, nullptr, "a"), b(readPriority, &priority, nullptr, "b");
    ASSERT_TRUE(WaitFor([&] { return priority.load() != -1; }));
    EXPECT_EQ(priority.load(), 0);
    // Two threads are started, yet the line may appear once at most.
    EXPECT_LE(Logged("single priority"), 1);
}

// Linux holds 16 bytes for a thread's name with its ending zero, so 15 characters of the 100 given
// reach the system while GetName returns 63.
TEST_F(QelTest, ThreadNameKeeps63CharactersAndTheSystemGets15) {
    const std::string name(100, 'n');
    std::mutex mutex;
    std::string systemName;
    auto readName = [](void* caller, void*) {
        char buffer[64] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        auto* out = static_cast<std::pair<std::mutex*, std::string*>*>(caller);
        std::lock_guard<std::mutex> lock(*out->first);
        *out->second = buffer;
    };
    // The callback is a plain function pointer and cannot capture, so the lock and the result
    // travel together through its one caller pointer.
    std::pair<std::mutex*, std::string*> out{&mutex, &systemName};
    QelThread thread(readName, &out, nullptr, name.c_str());
    EXPECT_EQ(std::string(thread.GetName()), name.substr(0, 63));
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return !systemName.empty();
    }));
    // Stopped before systemName is read without the lock, so that the callback no longer writes to
    // it.
    thread.Stop();
    EXPECT_EQ(systemName, name.substr(0, 15));

    QelThread unnamed([](void*, void*) {}, nullptr, nullptr, nullptr);
    EXPECT_STREQ(unnamed.GetName(), "QelThread");
}

TEST_F(QelTest, ThreadWithoutCallbackRunsNothingAndStopsAtOnce) {
    auto* thread = new QelThread(nullptr, nullptr, nullptr, "idle");
    EXPECT_EQ(Logged("[QEL W1] Assertion failed (QelThread:"), 1);
    EXPECT_EQ(Logged("No callback defined, no thread created"), 1);
    EXPECT_FALSE(thread->HasThread());
    // Both Stop and the destructor have to cope with a thread that was never created, one after
    // the other.
    thread->Stop();
    delete thread;
}

TEST_F(QelTest, GateAdmitsReadersTogetherAndAWriterAlone) {
    AccessController gate;
    std::atomic<int> holding{0};
    std::atomic<bool> release{false}, written{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back([&] {
            gate.GetReadAccess();
            ++holding;
            while (!release.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            gate.ReleaseReadAccess();
        });
    // The count can reach 3 only if the gate lets the readers in together, because none of them
    // lets go before release is set.
    ASSERT_TRUE(WaitFor([&] { return holding.load() == 3; })) << "three readers hold the gate together";
    std::thread writer([&] {
        gate.GetWriteAccess();
        written = true;
        gate.ReleaseWriteAccess();
    });
    // Gives the writer time to reach the gate. A slow start of its thread cannot make the next
    // check fail, it merely proves less.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(written.load()) << "the writer waits for the readers";

    // A reader asking while the writer waits is admitted, and may ask again on the same thread.
    auto reader = std::async(std::launch::async, [&] {
        gate.GetReadAccess();
        gate.GetReadAccess();
        return gate.Readers();
    });
    // A gate that put waiting writers first would block this reader behind the writer, and the
    // wait would run out.
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "a new reader is admitted";
    // Three readers still hold the gate and this one entered twice, so the count is 5.
    EXPECT_EQ(reader.get(), 5);
    // The two entries are given back from the test's thread, not from the one that took them: read
    // access is a count and does not belong to a thread.
    gate.ReleaseReadAccess();
    EXPECT_EQ(gate.Readers(), 4);
    gate.ReleaseReadAccess();
    EXPECT_FALSE(written.load());

    release = true;
    for (std::thread& t : readers)
        t.join();
    writer.join();
    EXPECT_TRUE(written.load());
    EXPECT_EQ(gate.Readers(), 0);
    EXPECT_EQ(gate.Writers(), 0);
}

TEST_F(QelTest, MutexIsRecursive) {
    Mutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock()) << "the holder takes it again";
    // The async policy matters: a deferred call would run on this thread inside get, where a
    // recursive mutex lets the holder in again.
    EXPECT_FALSE(std::async(std::launch::async, [&] { return mutex.TryLock(); }).get());
    mutex.Unlock();
    EXPECT_FALSE(std::async(std::launch::async, [&] { return mutex.TryLock(); }).get()) << "still held once";
    mutex.Unlock();
    EXPECT_TRUE(std::async(std::launch::async, [&] {
                    const bool taken = mutex.TryLock();
                    // A successful TryLock has to be undone on the same thread, before the mutex
                    // is destroyed.
                    if (taken)
                        mutex.Unlock();
                    return taken;
                }).get());
}

namespace {

// Gives no block over 1000 bytes, as an exhausted heap would.
void* SmallBlocksOnly(size_t size) { return size > 1000 ? nullptr : malloc(size); }
void* NoBlocks(size_t) { return nullptr; }

} // namespace

TEST_F(QelTest, MemoryHooksCountLiveBytesAndFailingHooksGiveNull) {
    const long long before = QelLiveBytes();
    void* a = QelAlloc(100);
    void* b = QelAlloc(28, kQelMemDefault, __FILE__, __func__, __LINE__);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The count grows by the sizes asked for, 100 + 28 = 128, without any overhead of the heap.
    EXPECT_EQ(QelLiveBytes(), before + 128);
    QelFree(a);
    QelFree_c(b);
    QelFree(nullptr);
    EXPECT_EQ(QelLiveBytes(), before);
    EXPECT_EQ(QelAlloc_c(-1), nullptr);

    // The hooks are changed while none of this test's blocks is live, so that no block goes back
    // through a different pair than the one it came from. The stream below is destroyed before the
    // next change for the same reason.
    QelSetMemoryHooks(SmallBlocksOnly, free);
    // A copy the heap cannot hold leaves the stream empty, with no cursor.
    std::vector<unsigned char> bytes(5000, 7);
    StreamMemoryBufferParams params{bytes.data(), 5000, 1, 0};
    StreamInterface* stream = StreamMemoryBufferFactory(&params);
    // The stream object itself fits under the 1000-byte limit and is made; the copy of 5000 bytes
    // is what fails.
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Size(), 0);
    EXPECT_EQ(stream->CreateNewCursor(), nullptr);
    DestroyStream(stream);

    QelSetMemoryHooks(NoBlocks, free);
    EXPECT_EQ(QelAlloc(1), nullptr);
    EXPECT_EQ(StreamMemoryBufferFactory(&params), nullptr);
    EXPECT_EQ(StreamCFileFactory(const_cast<char*>("a.ogg")), nullptr);
    EXPECT_EQ(DecoderStbVorbisFactory(nullptr), nullptr);
    std::vector<short> pcm;
    TrackParams track;
    EXPECT_FALSE(QelDecodeFile("a.ogg", pcm, track));
    EXPECT_EQ(track.numChannels, 0);
    // The hooks are global and would outlast the test, leaving the following ones without memory.
    QelSetMemoryHooks(nullptr, nullptr);
    EXPECT_EQ(QelLiveBytes(), before);
}
