// The sound engine's recursive mutex, its polling readers/writer gate and its ticking thread with the
// pacing and priority rules. Used by every engine object that two threads share.
#include "audio/qel/QelThread.h"

#include "audio/qel/QelBase.h"

#include <atomic>
#include <cstring>
#include <sched.h>
#include <unistd.h>

namespace qel {

Mutex::Mutex() {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Recursion lets a thread that holds the lock take it again. Each Lock then needs its own
    // Unlock before another thread can get in.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

Mutex::~Mutex() { pthread_mutex_destroy(&m_mutex); }
void Mutex::Lock() { pthread_mutex_lock(&m_mutex); }
void Mutex::Unlock() { pthread_mutex_unlock(&m_mutex); }
// Also succeeds for the thread that already holds the mutex, and that success needs an Unlock too.
bool Mutex::TryLock() { return pthread_mutex_trylock(&m_mutex) == 0; }

void AccessController::GetReadAccess() {
    for (;;) {
        m_mutex.Lock();
        // The loop is left with m_mutex still held, so no writer can enter between this test and
        // the count going up below.
        if (m_writers == 0)
            break;
        // The lock is given back before sleeping, since the release methods need it to lower the
        // counts.
        m_mutex.Unlock();
        QelThread::Sleep(1);
    }
    ++m_readers;
    m_mutex.Unlock();
}

void AccessController::ReleaseReadAccess() {
    MutexLock lock(m_mutex);
    --m_readers;
}

void AccessController::GetWriteAccess() {
    for (;;) {
        m_mutex.Lock();
        // Readers count here whoever they are: a thread that asks for write access while holding
        // read access waits for itself forever.
        if (m_writers == 0 && m_readers == 0)
            break;
        m_mutex.Unlock();
        QelThread::Sleep(1);
    }
    m_writers = 1;
    m_mutex.Unlock();
}

void AccessController::ReleaseWriteAccess() {
    MutexLock lock(m_mutex);
    --m_writers;
}

int AccessController::Readers() {
    MutexLock lock(m_mutex);
    return m_readers;
}

int AccessController::Writers() {
    MutexLock lock(m_mutex);
    return m_writers;
}

namespace {

double WallNow(void*) { return _GetTime(); }
void WallSleep(void*, unsigned milliseconds) { usleep(milliseconds * 1000); }

constexpr SQelClock kWallClock{WallNow, WallSleep, nullptr};
Mutex s_clockMutex;
// The clock copied into each new thread. s_clockMutex guards it because threads may be created
// while another clock is being installed.
SQelClock s_clock = kWallClock;

constexpr int kWantedPriority = 47;
std::atomic<bool> s_noPriorityLogged{false};

} // namespace

void QelSetThreadClock(const SQelClock* clock) {
    MutexLock lock(s_clockMutex);
    s_clock = clock ? *clock : kWallClock;
}

unsigned QelTickSleepMs(double lastStart, double start, double end) {
    // Truncated to whole milliseconds; the microsecond added keeps a clock's rounding noise (10.999999
    // for 11) from costing a whole millisecond.
    const long long sinceLast = static_cast<long long>((start - lastStart) * 1000.0 + 0.001);
    const long long work = static_cast<long long>((end - start) * 1000.0 + 0.001);
    // Two ticks share 22 ms, so a late tick is made up by the next. With 3 ms of work and 11 ms
    // since the last start the sleep is 22 - 11 - 3 = 8, which keeps the 11 ms period. After a 15
    // ms gap it is 4, and the next start comes 7 ms later.
    const long long d = 22 - sinceLast - work;
    if (d <= 0)
        return 1;
    // The cap also covers a wall clock set back, where sinceLast is negative and d would grow
    // large.
    return d >= 11 ? 11 : static_cast<unsigned>(d);
}

int QelThreadPriority(int lowest, int highest) {
    // Examples: 1..99 gives 47, 1..40 gives 40 and 50..99 gives 50.
    if (highest < kWantedPriority)
        return highest;
    return lowest < kWantedPriority ? kWantedPriority : lowest;
}

QelThread::QelThread(Callback callback, void* caller, void* userData, const char* name)
    : m_callback(callback), m_caller(caller), m_userData(userData) {
    {
        MutexLock lock(s_clockMutex);
        // A private copy lets Run use the clock without a lock, and a later QelSetThreadClock
        // leaves this thread's pacing alone.
        m_clock = s_clock;
    }
    // Set before the callback test so that GetName has a text even when no thread is made.
    strcpy(m_name, "QelThread");
    if (!callback) {
        QelCheckFailed("QelThread", __LINE__, "No callback defined, no thread created");
        m_running = false;
        return;
    }
    if (name) {
        strncpy(m_name, name, sizeof m_name - 1);
        m_name[sizeof m_name - 1] = '\0';
    }
    // The new thread may enter Run before this call returns, so the name, clock and callback must
    // be in place by now.
    if (pthread_create(&m_thread, nullptr, funcUpdate, this) != 0) {
        QelLog(kQelFailedCheck, "Error in Creating thread\n");
        m_running = false;
        return;
    }
    m_hasThread = true;

    int policy = 0;
    sched_param param{};
    pthread_getschedparam(m_thread, &policy, &param);
    QelLog(kQelInfo, "Thread %lu created with priority %d scheduler policy %d", static_cast<unsigned long>(m_thread),
           param.sched_priority, policy);
    const int lowest = sched_get_priority_min(policy), highest = sched_get_priority_max(policy);
    if (lowest == highest) {
        // The ordinary time-sharing policy has one priority only: nothing to choose, said once.
        if (!s_noPriorityLogged.exchange(true))
            QelLog(kQelWarning, "Scheduler policy %d has the single priority %d; engine threads run at it", policy,
                   lowest);
        return;
    }
    param.sched_priority = QelThreadPriority(lowest, highest);
    pthread_setschedparam(m_thread, policy, &param);
    // Read back so that the log shows the priority in force, whether or not the system granted the
    // request.
    pthread_getschedparam(m_thread, &policy, &param);
    QelLog(kQelInfo, "Thread %lu scheduler modified to priority %d scheduler policy %d",
           static_cast<unsigned long>(m_thread), param.sched_priority, policy);
}

QelThread::~QelThread() { Stop(); }

void QelThread::Stop() {
    {
        // The lock covers only the flags. Held across the join, it would block Run at its next
        // look at them and the join would never end.
        MutexLock lock(m_mutex);
        m_active = false;
        m_running = false;
    }
    if (m_hasThread) {
        pthread_join(m_thread, nullptr);
        // Cleared so that the destructor does not join a second time after an explicit Stop.
        m_hasThread = false;
    }
}

void QelThread::Sleep(unsigned milliseconds) { usleep(milliseconds * 1000); }

void QelThread::Run() {
    for (;;) {
        bool running, active;
        {
            // The flags are copied and the lock released before the callback, so Stop can set them
            // during a tick. The loop notices after that tick and its sleep.
            MutexLock lock(m_mutex);
            running = m_running;
            active = m_active;
        }
        if (!running)
            return;
        const double start = m_clock.now(m_clock.user);
        if (active)
            m_callback(m_caller, m_userData);
        const double end = m_clock.now(m_clock.user);
        // On the first tick m_lastTickStart is 0, so with the wall clock the gap is enormous and
        // the sleep is the 1 ms minimum.
        const unsigned sleep = QelTickSleepMs(m_lastTickStart, start, end);
        m_lastTickStart = start;
        m_clock.sleep(m_clock.user, sleep);
    }
}

void* funcUpdate(void* thread) {
    // The thread names itself (the system keeps 15 characters) before its first tick, so that its work
    // never runs under the process's name.
    char systemName[16];
    strncpy(systemName, static_cast<QelThread*>(thread)->GetName(), sizeof systemName - 1);
    systemName[sizeof systemName - 1] = '\0';
    pthread_setname_np(pthread_self(), systemName);
    static_cast<QelThread*>(thread)->Run();
    return nullptr;
}

} // namespace qel
