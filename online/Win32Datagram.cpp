// The socket's datagram, listening and local-address operations over BSD sockets (IPv4 only).
// Every descriptor made here is non-blocking: an operation answers at once, never waits for a peer.
#include "online/Win32Socket.h"

#include "online/XPPorting.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// A dotted IPv4 address in network byte order; false for anything else (names included), so a
// mistyped address is refused rather than taken as the broadcast address.
bool ParseDotted(const char* text, uint32_t* address) {
    in_addr parsed{};
    // inet_pton takes only the full four-part form, so "10.0.0" fails, and the output is written
    // only on success. The result is already in network order and needs no htonl.
    if (!text || inet_pton(AF_INET, text, &parsed) != 1)
        return false;
    *address = parsed.s_addr;
    return true;
}

// Port 0 is refused as a destination; Bind has its own range test, because there 0 is a valid
// request.
bool ValidPort(int port) { return port > 0 && port <= 65535; }

// An interrupted call counts as "nothing yet" as well, so callers simply try again later instead
// of recording an error.
bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

} // namespace

int CWin32Socket::OpenDescriptor(int type, int protocol, int socketType) {
    // Closes the descriptor held so far, which would otherwise leak when the object is opened
    // again. If socket() then fails, m_socket is negative, which the other operations test for.
    CloseSocket();
    m_socket = socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
    if (m_socket < 0) {
        m_lastError = errno;
        return 0;
    }
    m_socketType = socketType;
    return 1;
}

int CWin32Socket::CreateTcpSocket() {
    if (!OpenDescriptor(SOCK_STREAM, IPPROTO_TCP, SOCKET_STREAM))
        return 0;
    XP_DEBUG_OUT("CWin32Socket::CreateTcpSocket( %d ) \n", m_socket);
    return 1;
}

int CWin32Socket::CreateUdpSocket() {
    if (!OpenDescriptor(SOCK_DGRAM, IPPROTO_UDP, SOCKET_DATAGRAM))
        return 0;
    XP_DEBUG_OUT("CWin32Socket::CreateUdpSocket( %d ) \n", m_socket);
    return 1;
}

// A raw socket needs a privilege most players lack; the refusal is an ordinary 0.
int CWin32Socket::CreateIcmpSocket() { return OpenDescriptor(SOCK_RAW, IPPROTO_ICMP, SOCKET_DATAGRAM); }

int CWin32Socket::SetNonBlocking() {
    if (m_socket < 0)
        return 0;
    // The present flags are read first so that adding O_NONBLOCK does not clear the others.
    int flags = fcntl(m_socket, F_GETFL);
    if (flags < 0 || fcntl(m_socket, F_SETFL, flags | O_NONBLOCK) != 0) {
        m_lastError = errno;
        return 0;
    }
    // A receive limit of 30 seconds, which matters only to a blocking read; with O_NONBLOCK set a
    // read returns at once. Its result is not checked and does not affect the return value.
    timeval limit = {30, 0};
    setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    return 1;
}

// Returns 0 on success and -1 on failure, unlike the 1 and 0 of SetNonBlocking. Without this
// option the system refuses a send to the broadcast address.
int CWin32Socket::SetBroadcast() {
    if (m_socket < 0)
        return -1;
    int on = 1; // the option takes a whole int here
    int result = setsockopt(m_socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    if (result != 0)
        m_lastError = errno;
    return result;
}

// The address is expected in network byte order but the port in host order. A result of 0 means
// either that the system could not take the data now or that an empty datagram was sent.
int CWin32Socket::SendDatagram(const char* data, int length, uint32_t address, int port) {
    if (m_socket < 0 || length < 0 || (length > 0 && !data) || !ValidPort(port))
        return -1;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    target.sin_addr.s_addr = address;
    // MSG_NOSIGNAL turns a send on a broken stream connection into an error return; otherwise
    // SIGPIPE could end the process.
    ssize_t sent = sendto(m_socket, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                          reinterpret_cast<const sockaddr*>(&target), sizeof(target));
    if (sent < 0) {
        if (WouldBlock(errno))
            return 0;
        m_lastError = errno;
        return -1;
    }
    return static_cast<int>(sent);
}

int CWin32Socket::SendBroadcast(const char* data, int length, int port) {
    int sent = SendDatagram(data, length, htonl(INADDR_BROADCAST), port);
    if (sent > 0) {
        // The data is not a text: a bounded, terminated copy of it is traced.
        char text[4096] = {};
        // At most 4095 bytes are copied, so the last byte of the zeroed buffer always remains as
        // the terminator; a 5000-byte datagram is traced by its first 4095.
        memcpy(text, data, static_cast<size_t>(sent < 4095 ? sent : 4095));
        XP_DEBUG_OUT("CWin32Socket::SendBroadcast() [%d] [%d] %s\n", port, sent, text);
    } else if (sent < 0) {
        XP_DEBUG_OUT("CWin32Socket::SendBroadcast() [%d] last error = [%d]\n", port, m_lastError);
    }
    return sent;
}

int CWin32Socket::SendTo(const char* data, int length, const char* address, int port) {
    uint32_t target = 0;
    if (!ParseDotted(address, &target))
        return -1;
    return SendDatagram(data, length, target, port);
}

// The address and port are written only when a datagram arrives, so callers set them beforehand.
// On a datagram socket, a message longer than size is cut and its rest is lost.
int CWin32Socket::ReceiveDatagram(char* buffer, int size, uint32_t* address, int* port) {
    if (m_socket < 0 || size < 0 || (size > 0 && !buffer))
        return -1;
    sockaddr_in sender{};
    socklen_t senderSize = sizeof(sender);
    ssize_t got = recvfrom(m_socket, buffer, static_cast<size_t>(size), 0, reinterpret_cast<sockaddr*>(&sender),
                           &senderSize);
    if (got < 0) {
        // An empty queue is not an error: m_lastError keeps its value and the caller gets
        // kWouldBlock in place of -1.
        if (WouldBlock(errno))
            return kWouldBlock;
        m_lastError = errno;
        return -1;
    }
    *address = sender.sin_addr.s_addr;
    *port = ntohs(sender.sin_port);
    return static_cast<int>(got);
}

int CWin32Socket::RecvFrom(char* buffer, int size) {
    uint32_t address = 0;
    int port = 0;
    return ReceiveDatagram(buffer, size, &address, &port);
}

int CWin32Socket::RecvFromUnkownIP(char* buffer, int size, char** address, int* port) {
    uint32_t sender = 0;
    int senderPort = 0;
    int got = ReceiveDatagram(buffer, size, &sender, &senderPort);
    // Both outputs are reset before the result is looked at, so a caller never sees a stale
    // sender. After an empty datagram, where got is 0, they stay null and 0 as well.
    if (address)
        *address = nullptr;
    if (port)
        *port = 0;
    if (got <= 0)
        return got;
    char text[INET_ADDRSTRLEN] = {};
    in_addr from{};
    from.s_addr = sender;
    inet_ntop(AF_INET, &from, text, sizeof(text));
    if (address)
        *address = XP_API_STRNEW(text);
    if (port)
        *port = senderPort;
    return got;
}

int CWin32Socket::Bind(const char* address, int port) {
    if (m_socket < 0 || port < 0 || port > 65535)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // A null address leaves the wildcard, which binds to all local interfaces.
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (address && !ParseDotted(address, &local.sin_addr.s_addr)) {
        XP_DEBUG_OUT("CWin32Socket::Bind(%s) not an address \n", strlen(address) < 64 ? address : "(text)");
        return -1;
    }
    // Port 0 leaves the choice to the system, which has no next port to try.
    int last = port == 0 ? 0 : port + kBindFurtherPorts;
    if (last > 65535)
        last = 65535;
    // Tries port up to port + kBindFurtherPorts inclusive, capped at 65535, so a request for 65535
    // gets a single try. Any bind error moves on to the next port, not just one already in use.
    for (int p = port; p <= last; ++p) {
        local.sin_port = htons(static_cast<uint16_t>(p));
        // The bound port may differ from the one asked for, so callers have to use the return
        // value. For port 0 the system's choice is read back through GetSocketPort.
        if (bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) == 0)
            return p == 0 ? GetSocketPort() : p;
        m_lastError = errno;
    }
    XP_DEBUG_OUT("CWin32Socket::Bind() error [%d] \n", m_lastError);
    return -1;
}

int CWin32Socket::Listen(int backlog) {
    if (m_socket >= 0 && listen(m_socket, backlog) == 0)
        return 0;
    // errno is saved before the trace call, which might change it. With no descriptor listen was
    // never called and errno says nothing, so EBADF stands in.
    m_lastError = m_socket >= 0 ? errno : EBADF;
    XP_DEBUG_OUT("CWin32Socket::Listen() error [%d] \n", m_lastError);
    return -1;
}

std::unique_ptr<ZYTPlayerSocket> CWin32Socket::Accept() {
    if (m_socket < 0)
        return nullptr;
    sockaddr_in peer{};
    socklen_t peerSize = sizeof(peer);
    // On Linux an accepted descriptor does not inherit the listener's non-blocking flag, so both
    // flags are asked for again here.
    int descriptor = accept4(m_socket, reinterpret_cast<sockaddr*>(&peer), &peerSize, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (descriptor < 0) {
        // Null is returned both when no peer is waiting and on a real failure; only the failure
        // changes m_lastError.
        if (!WouldBlock(errno))
            m_lastError = errno;
        return nullptr;
    }
    // The new object is a plain CWin32Socket whatever class is listening, with no host and no
    // observer; from SetSocket on it holds the descriptor.
    auto accepted = std::make_unique<CWin32Socket>(nullptr, 0, nullptr);
    accepted->SetSocket(descriptor);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &peer.sin_addr, text, sizeof(text));
    accepted->SetAcceptIP(text);
    accepted->SetAcceptPort(ntohs(peer.sin_port));
    accepted->SetSocketType(SOCKET_STREAM);
    // The peer is already connected, so the state starts here instead of going through a connect.
    accepted->m_connectState = CONNECT_REPORTED;
    return accepted;
}

int CWin32Socket::GetSocketPort() {
    sockaddr_in local{};
    socklen_t size = sizeof(local);
    if (m_socket < 0 || getsockname(m_socket, reinterpret_cast<sockaddr*>(&local), &size) != 0 ||
        local.sin_family != AF_INET)
        return -1;
    // A socket that is open but not yet bound gives 0 here, while -1 means that no IPv4 address
    // could be read.
    return ntohs(local.sin_port);
}

char* CWin32Socket::GetHostName(char** text) {
    char name[kHostNameMax + 1] = {};
    // A name that does not fit may come back unterminated; the last byte stays 0.
    char* copy = gethostname(name, kHostNameMax) == 0 ? XP_API_STRNEW(name) : nullptr;
    if (text)
        *text = copy;
    return copy;
}

std::string CWin32Socket::GetSocketAddr() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::string();
    std::string loopback, found;
    // The search stops at the first interface that is up and has a non-loopback IPv4 address. The
    // first loopback address is kept only as a fallback, and with neither the result is empty.
    for (const ifaddrs* i = list; i && found.empty(); i = i->ifa_next) {
        // An interface can be listed without an address, so the null test has to come before the
        // family is read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof(text));
        if (!(i->ifa_flags & IFF_LOOPBACK))
            found = text;
        else if (loopback.empty())
            loopback = text;
    }
    freeifaddrs(list);
    return found.empty() ? loopback : found;
}

int CWin32Socket::GetLocalIP(char* target, int capacity) {
    if (!target || capacity <= 0)
        return 0;
    target[0] = 0;
    std::string address = GetSocketAddr();
    if (address.empty() || address.size() >= static_cast<size_t>(capacity))
        return 0;
    memcpy(target, address.c_str(), address.size() + 1);
    return 1;
}
