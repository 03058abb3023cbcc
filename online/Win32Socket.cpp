// BSD-socket operations of the online client's socket, the host-name cache and the background
// lookups behind it. Nothing here waits: lookups and connects are started and then polled.
#include "online/Win32Socket.h"

#include "online/TlsSocket.h"

#include "online/XPPorting.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// Turns host names into IPv4 addresses and drives one non-blocking TCP connection per object. A
// name goes through LookupHost's checks, the cache and a dotted-address parse, and last to a
// background lookup that later calls collect through PollLookups. The cache and the lookup slots
// are process-wide and have no lock, so the calls that touch them must come from one thread. A
// connection needs CreateSocket first, then Connect or ConnectTo repeated until it returns 1 or
// m_state becomes STATE_ERROR; after that Select tells when Send or Recv can make progress.
struct CacheEntry {
    std::string name;
    uint32_t address = 0;
};

CacheEntry s_cache[CWin32Socket::kHostCacheSize];
// Entries 0 to s_count - 1 are in use. They are dropped all together, so the used part has no
// gaps.
int s_count = 0;

// A lookup running in the resolver's background. Its control block must stay put until the
// resolver is done with it, so lookups live here, not in the sockets that asked.
struct Lookup {
    // request points into name and at hints, so neither may change nor the object move while the
    // request runs. Owning it through unique_ptr keeps its address fixed when it passes into a
    // slot.
    std::string name;
    addrinfo hints{};
    gaicb request{};
    bool failed = false;
    unsigned finishedAt = 0;
};
constexpr int kLookupSlots = 8;
// A failure that no socket comes back for gives up its slot after this many milliseconds.
constexpr unsigned kFailureKeptMs = 30000;
std::unique_ptr<Lookup> s_lookups[kLookupSlots];

// Unsigned, so that the difference of two readings stays right across a wrap: 5 - 0xFFFFFFFB gives
// 10.
unsigned Win32SocketNow() { return static_cast<unsigned>(XP_API_GET_TIME()); }

bool EndsWithInvalid(const std::string& name) {
    std::string lower;
    for (char c : name)
        lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    // One trailing dot marks a fully qualified name and is dropped first, so "Host.INVALID." is
    // matched too.
    if (!lower.empty() && lower.back() == '.')
        lower.pop_back();
    // The size test comes first because size() - 8 would wrap for a shorter name and make compare
    // throw.
    return lower == "invalid" || (lower.size() > 8 && lower.compare(lower.size() - 8, 8, ".invalid") == 0);
}

bool Acceptable(const char* name) {
    if (!name || !*name)
        return false;
    size_t length = strlen(name);
    if (length > static_cast<size_t>(CWin32Socket::kHostNameMax))
        return false;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c <= 0x20 || c >= 0x7f)
            return false;
    }
    return !EndsWithInvalid(name);
}

void AddToCache(const std::string& name, uint32_t address) {
    // With s_count at 4 the slot is 3 and the count stays 4, so the first three entries last until
    // Startup or Clearup. Callers check for the name first; nothing here stops a duplicate.
    int slot = s_count < CWin32Socket::kHostCacheSize ? s_count++ : CWin32Socket::kHostCacheSize - 1;
    s_cache[slot].name = name;
    s_cache[slot].address = address;
    XP_DEBUG_OUT("GetHostByName() - Add %s \n", name.c_str());
}

// Collects the lookups that have finished: a success enters the cache, a failure is kept a while
// for the socket that asked.
void PollLookups() {
    for (auto& lookup : s_lookups) {
        if (!lookup || lookup->failed) {
            if (lookup && Win32SocketNow() - lookup->finishedAt > kFailureKeptMs)
                lookup.reset();
            continue;
        }
        // ar_result has no usable value until gai_error stops returning EAI_INPROGRESS.
        int status = gai_error(&lookup->request);
        if (status == EAI_INPROGRESS)
            continue;
        addrinfo* result = lookup->request.ar_result;
        const addrinfo* found = nullptr;
        // A failed status ends the walk before its first step. Family and length are tested here
        // because the address is cast to sockaddr_in below.
        for (const addrinfo* a = result; status == 0 && a; a = a->ai_next)
            if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in)) {
                found = a;
                break;
            }
        if (found) {
            bool cached = false;
            for (int i = 0; i < s_count; ++i)
                cached = cached || s_cache[i].name == lookup->name;
            if (!cached)
                AddToCache(lookup->name, reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
        }
        // The address has been copied by now, so the list can go. Clearing the pointer keeps the
        // block from referring to freed memory.
        if (result)
            freeaddrinfo(result);
        lookup->request.ar_result = nullptr;
        // After a success the cache answers, so the slot is freed at once. A failure keeps its
        // slot so that LookupHost can report it.
        if (found) {
            lookup.reset();
        } else {
            lookup->failed = true;
            lookup->finishedAt = Win32SocketNow();
        }
    }
}

} // namespace

CWin32Socket::CWin32Socket(const char* host, int port, ZYTPlayerSocketObserver* observer)
    : ZYTPlayerSocket(host, port, observer) {
    m_state = STATE_IDLE;
}

// The qualified call names this class's version: in a destructor, a derived class's override can
// no longer run.
CWin32Socket::~CWin32Socket() { CWin32Socket::CloseSocket(); }

// Lookups still running are left alone; their results can enter the emptied cache at a later poll.
void CWin32Socket::Startup() {
    for (CacheEntry& entry : s_cache)
        entry = CacheEntry();
    s_count = 0;
}

// Can block for up to one second for each lookup the resolver will not cancel.
void CWin32Socket::Clearup() {
    for (auto& lookup : s_lookups) {
        if (!lookup)
            continue;
        if (!lookup->failed) {
            int cancelled = gai_cancel(&lookup->request);
            if (cancelled == EAI_NOTCANCELED) {
                // The resolver still holds the block; give it a moment, else leave it to the resolver.
                const gaicb* list[1] = {&lookup->request};
                timespec wait = {1, 0};
                gai_suspend(list, 1, &wait);
                // Still running after the wait: release() gives up ownership without freeing,
                // since the resolver may yet write to the block. Freeing it here would corrupt
                // memory.
                if (gai_error(&lookup->request) == EAI_INPROGRESS) {
                    (void)lookup.release();
                    continue;
                }
            }
            if (lookup->request.ar_result)
                freeaddrinfo(lookup->request.ar_result);
        }
        lookup.reset();
    }
    // Swapping with an empty string gives the name's memory back, which clear() need not do.
    for (CacheEntry& entry : s_cache)
        std::string().swap(entry.name);
    s_count = 0;
    CTlsSocket::Shutdown();
}

// The reference is to the live entry, so its text changes when the slot is reused or cleared.
const std::string& CWin32Socket::CachedHost(int index) {
    static const std::string s_none;
    return index >= 0 && index < s_count ? s_cache[index].name : s_none;
}

int CWin32Socket::LookupHost(const char* name, uint32_t* address) {
    if (!Acceptable(name)) {
        XP_DEBUG_OUT("GetHostByName() refused %s \n", name && strlen(name) <= 255 ? name : "(name)");
        return -1;
    }
    for (int i = 0; i < s_count; ++i)
        if (s_cache[i].name == name) {
            XP_DEBUG_OUT("GetHostByName() Existed %s \n", name);
            *address = s_cache[i].address;
            return 1;
        }
    // A dotted address is cached like a name. The search above has just missed it, so no duplicate
    // arises.
    in_addr literal{};
    if (inet_pton(AF_INET, name, &literal) == 1) {
        AddToCache(name, literal.s_addr);
        *address = literal.s_addr;
        return 1;
    }
    // The cache is searched again because this poll may just have added the name.
    PollLookups();
    for (int i = 0; i < s_count; ++i)
        if (s_cache[i].name == name) {
            *address = s_cache[i].address;
            return 1;
        }
    int freeSlot = -1;
    for (int i = 0; i < kLookupSlots; ++i) {
        if (!s_lookups[i]) {
            if (freeSlot < 0)
                freeSlot = i;
            continue;
        }
        if (s_lookups[i]->name != name)
            continue;
        // A failure is reported once and then forgotten, so the next call for the same name starts
        // a new lookup.
        if (s_lookups[i]->failed) {
            s_lookups[i].reset();
            return -1;
        }
        return 0;
    }
    if (freeSlot < 0)
        return 0; // every slot busy: wait for one, within the caller's time limit
    auto lookup = std::make_unique<Lookup>();
    lookup->name = name;
    lookup->hints.ai_family = AF_INET;
    lookup->hints.ai_socktype = SOCK_STREAM;
    // Taken from the Lookup's own copy, because the caller's text may be gone before the resolver
    // reads it.
    lookup->request.ar_name = lookup->name.c_str();
    lookup->request.ar_request = &lookup->hints;
    gaicb* list[1] = {&lookup->request};
    if (getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr) != 0)
        return -1;
    // Stored after the request was accepted; when it is refused, the unique_ptr frees the block on
    // return. The move passes the pointer on and leaves the block where the resolver expects it.
    s_lookups[freeSlot] = std::move(lookup);
    return 0;
}

int CWin32Socket::ResolveHost(uint32_t* address) { return LookupHost(GetHost(), address); }

int CWin32Socket::CreateSocket() {
    // Non-blocking from the start, which Connect, Send and Recv rely on to return at once.
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_socket < 0) {
        m_lastError = errno;
        XP_DEBUG_OUT("CWin32Socket::CreateSocket() error [%d] \n", m_lastError);
        m_state = STATE_ERROR;
        return 0;
    }
    XP_DEBUG_OUT("CWin32Socket::CreateSocket( %d ) \n", m_socket);
    return 1;
}

// Advances one step per call. The call that finds the connection made still returns 0, the next
// returns 1 once, and later ones return 0 again, so a caller must act on that single 1.
int CWin32Socket::Connect() {
    switch (m_connectState) {
    case CONNECT_NONE: {
        if (m_socket < 0 || !m_haveAddress || m_port <= 0 || m_port > 65535) {
            m_lastError = EINVAL;
            break;
        }
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<uint16_t>(m_port));
        target.sin_addr.s_addr = m_address;
        if (connect(m_socket, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) == 0) {
            m_connectState = CONNECT_MADE;
            return 0;
        }
        // An interrupted connect goes on in the background just like EINPROGRESS, so both are
        // polled; calling connect again would be wrong.
        if (errno != EINPROGRESS && errno != EINTR) {
            m_lastError = errno;
            break;
        }
        m_connectState = CONNECT_PENDING;
        [[fallthrough]];
    }
    case CONNECT_PENDING: {
        pollfd p = {m_socket, POLLOUT, 0};
        if (poll(&p, 1, 0) <= 0)
            return 0;
        int error = 0;
        socklen_t size = sizeof(error);
        // Writability alone does not mean success, since a refused connection also wakes poll.
        // SO_ERROR tells the two apart.
        if (getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            error = errno;
        if (error != 0) {
            m_lastError = error;
            break;
        }
        m_connectState = CONNECT_MADE;
        return 0;
    }
    case CONNECT_MADE:
        m_connectState = CONNECT_REPORTED;
        return 1;
    default:
        return 0;
    }
    XP_DEBUG_OUT("CWin32Socket::Connect() err = %d \n", m_lastError);
    CloseSocket();
    m_state = STATE_ERROR;
    m_connectState = CONNECT_FAILED;
    return 0;
}

int CWin32Socket::ConnectTo(const char* address, int port) {
    // The arguments count on the first call; once the connect state has moved on, later calls
    // ignore them and just poll.
    if (m_connectState == CONNECT_NONE) {
        in_addr parsed{};
        if (!address || inet_pton(AF_INET, address, &parsed) != 1 || port <= 0 || port > 65535) {
            m_lastError = EINVAL;
            XP_DEBUG_OUT("CWin32Socket::ConnectTo(%s:%d) error [%d] \n",
                         address && strlen(address) <= 255 ? address : "(address)", port, m_lastError);
            CloseSocket();
            m_state = STATE_ERROR;
            m_connectState = CONNECT_FAILED;
            return 0;
        }
        m_address = parsed.s_addr;
        m_haveAddress = true;
        m_port = port;
    }
    return Connect();
}

// Does nothing on a closed socket, so repeated calls are harmless. The connect state is left as it
// is.
int CWin32Socket::CloseSocket() {
    if (m_socket >= 0) {
        XP_DEBUG_OUT("CWin32Socket::CloseSocket( %d ) \n", m_socket);
        close(m_socket);
        m_socket = -1;
    }
    return 1;
}

int CWin32Socket::Select(XSocketSelectFlag flag) {
    m_ready = 0;
    if (m_socket < 0 || (flag != SELECT_READ && flag != SELECT_WRITE))
        return 0;
    // poll() takes any descriptor number, where a select() set stops at its size.
    pollfd p = {m_socket, static_cast<short>(flag == SELECT_READ ? POLLIN : POLLOUT), 0};
    // An error or hang-up counts as ready, so that the next Send or Recv meets the failure instead
    // of the caller polling on.
    if (poll(&p, 1, 0) > 0 && (p.revents & (p.events | POLLERR | POLLHUP)))
        m_ready = 1;
    return m_ready;
}

// Returns the bytes taken, which may be fewer than length, 0 when the call should be repeated, or
// -1 on failure. The caller resends the rest.
int CWin32Socket::Send(const char* data, int length) {
    if (m_socket < 0 || length < 0)
        return -1;
    // No SIGPIPE when the server has gone: the failure comes back as a result.
    ssize_t sent = send(m_socket, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    if (sent < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return 0;
        m_lastError = errno;
        return -1;
    }
    // Only the request line up to its query: a query or a body may carry a password (encoded, but the
    // encoding is reversible), so neither is traced.
    char line[256] = {};
    int shown = 0;
    while (shown < length && shown < static_cast<int>(sizeof(line)) - 1 && data[shown] != '?' && data[shown] != '\r' &&
           data[shown] != '\n')
        ++shown;
    memcpy(line, data, static_cast<size_t>(shown));
    XP_DEBUG_OUT("CWin32Socket::Send() [time:%d]\n[%d] %s\n", XP_API_GET_TIME(), static_cast<int>(sent), line);
    return static_cast<int>(sent);
}

int CWin32Socket::Recv(char* buffer, int size) {
    if (m_socket < 0 || size <= 0)
        return -1;
    ssize_t got = recv(m_socket, buffer, static_cast<size_t>(size), 0);
    if (got < 0) {
        // Nothing to read yet has its own result, because 0 means that the server closed the
        // connection.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return kWouldBlock;
        m_lastError = errno;
    }
    if (got <= 0)
        XP_DEBUG_OUT("CWin32Socket::Recv()\n error [%d]\n", m_lastError);
    return static_cast<int>(got);
}

ZYTPlayerSocket* ZYTPlayerSocketFactory::GetSocket(const char* host, int port, ZYTPlayerSocketObserver* observer,
                                                   bool secure) {
    if (secure)
        return new CTlsSocket(host, port, observer);
    return new CWin32Socket(host, port, observer);
}
