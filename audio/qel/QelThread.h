// The sound engine's locks and threads: a recursive mutex, the readers/writer gate of its registries,
// and the ticking thread its update loops run on. Used by the engine's objects, handles and drivers.
#pragma once

#include <pthread.h>

namespace qel {

// One recursive platform mutex: an object's own operations may lock it again while holding it.
class Mutex {
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Waits as long as needed.
    void Lock();
    void Unlock();
    // True when the mutex was taken without waiting.
    bool TryLock();

private:
    pthread_mutex_t m_mutex;
};

// Locks a Mutex for one scope.
class MutexLock {
public:
    explicit MutexLock(Mutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~MutexLock() { m_mutex.Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& m_mutex;
};

// A readers/writer gate that polls every millisecond. Any number of readers hold it together, a
// writer alone. A waiting writer does not hold back new readers, so read access is re-entrant and is
// granted while another thread waits to write. Write access is not re-entrant.
class AccessController {
public:
    AccessController() = default;
    AccessController(const AccessController&) = delete;
    AccessController& operator=(const AccessController&) = delete;

    void GetReadAccess();
    void ReleaseReadAccess();
    void GetWriteAccess();
    void ReleaseWriteAccess();

    // The counts as they are now (for tests and diagnostics; they may change at once).
    int Readers();
    int Writers();

private:
    int m_readers = 0;
    int m_writers = 0;
    Mutex m_mutex;
};

// The clock and sleep a QelThread paces itself by: the wall clock and usleep unless a test installs
// its own. Both functions must be safe to call from any thread.
struct SQelClock {
    double (*now)(void* user);
    void (*sleep)(void* user, unsigned milliseconds);
    void* user;
};
// Installs the clock of threads created afterwards; null puts the wall clock back.
void QelSetThreadClock(const SQelClock* clock);

// How long the tick loop sleeps after a tick that started at start, ended at end, and followed a
// tick started at lastStart (seconds): 22 ms a pair of ticks, never below 1 ms or above 11 ms.
unsigned QelTickSleepMs(double lastStart, double start, double end);
// The priority a thread asks for in a policy allowing lowest..highest: 47, clamped into the range.
int QelThreadPriority(int lowest, int highest);

// A thread calling one work function about every 11 ms, from construction until Stop.
class QelThread {
public:
    using Callback = void (*)(void* caller, void* userData);

    // Starts the thread at once. Without a callback it logs the failed check and runs nothing. The name
    // (at most 63 characters kept; "QelThread" when null) is also given to the system, cut to 15.
    QelThread(Callback callback, void* caller, void* userData, const char* name);
    ~QelThread();
    QelThread(const QelThread&) = delete;
    QelThread& operator=(const QelThread&) = delete;

    // Ends the tick loop and waits for the thread (the tick in progress completes). Never from the
    // thread's own work function.
    void Stop();
    // Suspends the calling thread.
    static void Sleep(unsigned milliseconds);

    const char* GetName() const { return m_name; }
    // Whether a platform thread was started (false without a callback or when creation failed).
    bool HasThread() const { return m_hasThread; }

private:
    friend void* funcUpdate(void* thread);
    void Run();

    Callback m_callback;
    void* m_caller;
    void* m_userData;
    Mutex m_mutex;
    bool m_active = true;
    bool m_running = true;
    double m_lastTickStart = 0;
    char m_name[64];
    pthread_t m_thread{};
    bool m_hasThread = false;
    SQelClock m_clock;
};

// The platform thread's entry: runs the tick loop of the QelThread given and returns null at its end.
void* funcUpdate(void* thread);

} // namespace qel
