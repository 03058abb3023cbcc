// The local-multiplayer transport over POSIX sockets: discovery sweep and responder, the host's
// listener and handshake, the joiner's handshake across frames, and the datagram link.
#include "multiplayer/GameNetwork.h"

#include "core/NetStandIn.h"
#include "core/PlatformServices.h"
#include "multiplayer/NetBluetooth.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Milliseconds cut to 32 bits. Ages are taken as unsigned differences such as now - since, which
// stay right when the clock wraps: since 0xFFFFFFF0 and now 0x10 give 0x20, that is 32 ms.
unsigned DefaultClock() { return static_cast<unsigned>(OS_DeviceGetTime()); }

// Reads of one kind a frame takes at most: a flood cannot hold the frame.
constexpr int kReadsPerFrame = 64;

// Gives the address in host byte order, so address >> 24 is the first octet (127 for loopback) and
// the sweep can replace the lowest one. Null or anything but a dotted quad returns false and
// leaves out unchanged.
bool ParseIPv4(const char* text, uint32_t& out) {
    in_addr addr{};
    if (!text || inet_pton(AF_INET, text, &addr) != 1)
        return false;
    out = ntohl(addr.s_addr);
    return true;
}

// Takes address and port in host order and does the conversion here. Values already in network
// order, such as from.sin_addr.s_addr, must pass through ntohl first.
sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    sa.sin_port = htons(port);
    return sa;
}

// Both sides are compared as stored, in network order, and the port counts too: a second program
// on the peer's address is a different sender.
bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

// Errors that mean "try again next frame" rather than a broken socket. EINTR belongs here because
// an interrupted call has said nothing about the connection.
bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

// A non-blocking socket closed on exec.
int OpenSocket(int type) { return socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

} // namespace

CGameNetwork::CGameNetwork() : m_pClock(DefaultClock) {
    memset(m_ParentInfo, 0, sizeof m_ParentInfo);
    memset(m_RecvBuffer, 0, sizeof m_RecvBuffer);
    GetLocalDeviceName(m_szLocalName, sizeof m_szLocalName);
    ResetStatistics();
    m_iNetworkMode = 1;
    // Tests keep the sweep on loopback through the environment; nothing else is taken from it.
    const char* env = getenv("ELEVEN_MP_LOCAL_IP");
    uint32_t address = 0;
    // Only a loopback address is taken from the environment; any other value is ignored and the
    // machine's own address is read when discovery starts.
    if (env && ParseIPv4(env, address) && (address >> 24) == 127)
        SetLocalAddress(env);
    // A stand-in for the machine's address (two games on one machine): swept and bound to.
    if (const char* standIn = NetAddressStandIn()) {
        // SetLocalAddress also marks the address as given, which stops StartDiscover from
        // replacing it with the machine's. This runs after the environment's value and so wins
        // over it.
        SetLocalAddress(standIn);
        SetBindAddress(standIn);
    }
    if (const char* name = DeviceNameStandIn())
        SetLocalName(name);
    m_iDropEvery = NetDropEveryStandIn();
}

// Simulates loss: with m_iDropEvery at 3, arrivals 1 and 2 pass and the 3rd is dropped, then the
// 6th and so on. Below 2 the test ends before the counter moves and every datagram passes.
bool CGameNetwork::AcceptDatagram() { return m_iDropEvery < 2 || ++m_iArrivedSum % m_iDropEvery != 0; }

// Stop leaves the discovery and relay sockets open, so they are closed here. If the relay socket
// was also the data socket, Stop has already set it to -1 and it is not closed twice.
CGameNetwork::~CGameNetwork() {
    Stop();
    CloseSocket(m_iDiscoverSocket);
    CloseSocket(m_iServerSocket);
}

void CGameNetwork::ResetStatistics() {
    // -1 stands for "nothing received yet": the first datagram then sets the previous index to its
    // own and counts no loss.
    m_iPrvReceiveIndex = -1;
    m_bSequenceKnown = false;
    m_uSendPackageIndex = 0;
    m_iLostPackageSum = 0;
    memset(m_PingTimeList, 0, sizeof m_PingTimeList);
    m_iPingTimeIndex = 0;
    m_iPingTime = 0;
    m_uOtherPlayerTime = 0;
}

// A text that does not parse returns false and leaves the earlier address and its given mark as
// they were.
bool CGameNetwork::SetLocalAddress(const char* ip) {
    uint32_t address = 0;
    if (!ParseIPv4(ip, address))
        return false;
    snprintf(m_szWifiIP, sizeof m_szWifiIP, "%s", ip);
    m_bLocalAddressGiven = true;
    return true;
}

// Kept in host order for MakeAddress. It applies to sockets opened afterwards; those already bound
// keep their address.
bool CGameNetwork::SetBindAddress(const char* ip) {
    uint32_t address = 0;
    if (!ParseIPv4(ip, address))
        return false;
    m_uBindAddress = address;
    return true;
}

// Null or an empty name removes the override, and NameForJoin goes back to the device's own name
// at the next host or join start.
void CGameNetwork::SetLocalName(const char* name) {
    snprintf(m_szNameOverride, sizeof m_szNameOverride, "%s", name ? name : "");
}

// Takes the member by reference and sets it to -1, the mark for "closed" used throughout, so
// closing twice is harmless and cannot hit a descriptor number that has been reused since.
void CGameNetwork::CloseSocket(int& socket) {
    if (socket >= 0)
        close(socket);
    socket = -1;
}

int CGameNetwork::OpenDatagramSocket(uint16_t port) {
    int s = OpenSocket(SOCK_DGRAM);
    if (s < 0)
        return -1;
    sockaddr_in local = MakeAddress(m_uBindAddress, port);
    if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        close(s);
        return -1;
    }
    return s;
}

int CGameNetwork::InitializeNetwork() {
    Stop();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Discovery

int CGameNetwork::StartDiscover() {
    // Can be called again while discovery runs: the old socket is closed and a new one opened.
    // Returns 1, or 0 after a failure, when the flag set here is cleared again.
    m_bDiscovering = 1;
    CloseSocket(m_iDiscoverSocket);
    m_iDiscoverSocket = OpenSocket(SOCK_DGRAM);
    bool ok = m_iDiscoverSocket >= 0;
    if (ok) {
        // An address given in place of the machine's stays; otherwise the machine's is read now.
        if (!m_bLocalAddressGiven)
            snprintf(m_szWifiIP, sizeof m_szWifiIP, "%s", getWifiIP());
        // A new search sweeps from host number 1 again, wherever the last one had got to.
        m_iCurrentMsgIP = 1;
        // Only a host needs the known port, since probes are sent to it. A searcher stays unbound;
        // the system picks its port at the first send and the replies come back there.
        if (m_iRole == 1) {
            sockaddr_in local = MakeAddress(m_uBindAddress, NetWire::kDiscoverPort);
            ok = bind(m_iDiscoverSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
        }
    }
    int on = 1;
    if (ok)
        ok = setsockopt(m_iDiscoverSocket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
    if (!ok) {
        // Failure ends the whole network role and not just discovery: Stop also closes a listener,
        // joins and the data link. It leaves the discovery socket alone, hence the next line.
        Stop();
        CloseSocket(m_iDiscoverSocket);
        m_bDiscovering = 0;
        return 0;
    }
    return 1;
}

void CGameNetwork::StopDiscover() {
    m_bDiscovering = 0;
    CloseSocket(m_iDiscoverSocket);
}

// Role 0 searches for hosts and role 1 answers searchers. A joining device, role 2, does neither.
void CGameNetwork::UpdateDiscover() {
    if (!m_bDiscovering || m_iDiscoverSocket < 0)
        return;
    if (m_iRole == 0)
        UpdateDiscoverSearcher();
    else if (m_iRole == 1)
        UpdateDiscoverResponder();
}

// Cuts the host numbers 1 to 254 into runs of kSweepStep. Were the step 50, start 201 would give
// last 250 and next 251; start 251 would give last 254 and next 1, so the sweep goes round. A
// start outside the range counts as 1.
void CGameNetwork::SweepRange(int start, int& last, int& next) {
    if (start < 1 || start > 254)
        start = 1;
    last = start + kSweepStep - 1 > 254 ? 254 : start + kSweepStep - 1;
    next = start + kSweepStep > 254 ? 1 : start + kSweepStep;
}

// A full socket buffer counts as success, because a lost probe is made up for by a later cycle.
// False means a real error or a short send, on which the sweep reopens its socket.
bool CGameNetwork::SendProbe(uint32_t address) {
    uint8_t probe[NetWire::kProbeSize];
    NetWire::PutU32(probe, NetWire::kGameTag);
    sockaddr_in to = MakeAddress(address, NetWire::kDiscoverPort);
    ssize_t sent = sendto(m_iDiscoverSocket, probe, sizeof probe, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to),
                          sizeof to);
    return sent == static_cast<ssize_t>(sizeof probe) || (sent < 0 && WouldBlock(errno));
}

void CGameNetwork::UpdateDiscoverSearcher() {
    // Lifetimes are counted in calls of this method, not in milliseconds. A slot that reaches 0 is
    // free; each reply from its host puts it back to kSlotLifetime.
    for (SParentSlot& slot : m_ParentInfo)
        if (slot.lifetime > 0)
            --slot.lifetime;

    const uint32_t now = Now();
    if (now - m_uLastProbeTime > kProbeCycleMs) {
        m_uLastProbeTime = now;
        // The list is handed out before this cycle's probes go, so it shows the hosts that replied
        // up to the previous call.
        RefreshParentInfo();
        uint32_t own = 0;
        const char* local = m_szWifiIP;
        // Without a readable address of its own the device has no range to sweep, and neither the
        // sweep nor the repeated probes below run. Replies are still read further down.
        if (hasServerBroadcastBug() && ParseIPv4(local, own)) {
            int last = 0, next = 1;
            SweepRange(m_iCurrentMsgIP, last, next);
            for (int k = m_iCurrentMsgIP; k <= last; ++k) {
                // Keeps the upper three octets of this device's address and puts k in the last, so
                // the sweep covers the 256 addresses around it whatever the real netmask is.
                if (!SendProbe((own & 0xFFFFFF00u) | static_cast<uint32_t>(k))) {
                    appDebugPrintf("Error sending msg, my IP %s end %d \n", local, k);
                    StartDiscover();
                    // A failed restart has already closed the socket and cleared the discovering
                    // flag, so nothing may be sent any more.
                    if (m_iDiscoverSocket < 0)
                        return;
                    // StartDiscover has set the sweep back to host 1, so last and next are worked
                    // out again; the old values belong to the abandoned run.
                    SweepRange(m_iCurrentMsgIP, last, next);
                    break;
                }
            }
            m_iCurrentMsgIP = next;
            // Hosts already found are probed directly in each cycle, since the sweep comes back to
            // an address only after a full round and the slot could run out first. Hosts that are
            // full or busy are left out and lapse unless the sweep finds them again.
            for (int i = 0; i < kReprobeSlots; ++i) {
                const SParentSlot& slot = m_ParentInfo[i];
                uint32_t address = 0;
                if (slot.lifetime == 0 || slot.info.m_uPlayerCount > 1 || slot.info.m_uBusy)
                    continue;
                if (!ParseIPv4(slot.info.m_szAddress, address) || !SendProbe(address))
                    appDebugPrintf("Error sending msg to %s \n", slot.info.m_szAddress);
            }
        }
    }

    for (int n = 0; n < kReadsPerFrame && m_iDiscoverSocket >= 0; ++n) {
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        ssize_t got = recvfrom(m_iDiscoverSocket, m_RecvBuffer, sizeof m_RecvBuffer, MSG_DONTWAIT,
                               reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (got < 0)
            break;
        HandleDiscoveryReply(m_RecvBuffer, static_cast<size_t>(got), ntohl(from.sin_addr.s_addr));
    }
}

// The address is taken from where the datagram came from and overwrites whatever the record
// carried, so the join later goes to the device that replied. It has to be filled in before
// AddParentInfo, which may compare addresses.
bool CGameNetwork::HandleDiscoveryReply(const uint8_t* bytes, size_t size, uint32_t source) {
    _Network_Discover_ParentInfo info;
    if (!NetWire::DecodeParentInfo(bytes, size, info))
        return false;
    snprintf(info.m_szAddress, sizeof info.m_szAddress, "%u.%u.%u.%u", source >> 24, (source >> 16) & 0xFF,
             (source >> 8) & 0xFF, source & 0xFF);
    AddParentInfo(info);
    return true;
}

// Limits answers for each address and port to kAnswersPerSecond in a window of 1000 ms that begins
// with the first probe. The table has a fixed size: a new asker takes a free entry or pushes out
// the one with the oldest window. Address and port stay in network order, as they are only
// compared for equality.
bool CGameNetwork::MayAnswer(uint32_t address, uint16_t port, uint32_t now) {
    SAnswered* entry = nullptr;
    SAnswered* spare = &m_Answered[0];
    for (SAnswered& candidate : m_Answered) {
        if (candidate.count > 0 && candidate.address == address && candidate.port == port) {
            entry = &candidate;
            break;
        }
        // A free entry, else the one whose window began longest ago.
        if (spare->count > 0 && (candidate.count == 0 || now - candidate.since > now - spare->since))
            spare = &candidate;
    }
    // Pushing out an entry forgets its count, so an asker that returns later starts a new window.
    if (!entry) {
        *spare = SAnswered{address, port, now, 0};
        entry = spare;
    } else if (now - entry->since >= 1000) {
        entry->since = now;
        entry->count = 0;
    }
    // The count goes on rising past the limit within a window. Were the limit 3, the probes
    // counted 1 to 3 would be answered and the 4th refused until 1000 ms after the window began.
    return ++entry->count <= kAnswersPerSecond;
}

void CGameNetwork::UpdateDiscoverResponder() {
    for (int n = 0; n < kReadsPerFrame; ++n) {
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        ssize_t got = recvfrom(m_iDiscoverSocket, m_RecvBuffer, sizeof m_RecvBuffer, MSG_DONTWAIT,
                               reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (got < 0)
            break;
        // Stray datagrams use up one of the frame's reads just as probes do, so the loop's bound
        // holds whatever arrives.
        if (!NetWire::IsProbe(m_RecvBuffer, static_cast<size_t>(got)))
            continue;
        if (!MayAnswer(from.sin_addr.s_addr, from.sin_port, Now()))
            continue;
        _Network_Discover_ParentInfo info{};
        info.m_uGameTag = m_iGameTag;
        // The port StartParent managed to bind, which may be any in its range. The searcher
        // connects its join stream to this number, so it cannot assume the first one.
        info.m_uPort = static_cast<uint32_t>(m_iListenPort);
        // Copies as many bytes as the record's name holds, so m_szLocalName must be at least that
        // long. The next line terminates a name that fills the field.
        memcpy(info.m_szName, m_szLocalName, sizeof info.m_szName);
        info.m_szName[sizeof info.m_szName - 1] = 0;
        info.m_uPlayerCount = static_cast<uint32_t>(m_iPlayerCount);
        info.m_uBusy = static_cast<uint32_t>(m_bBusy);
        uint8_t record[NetWire::kRecordSize];
        NetWire::EncodeParentInfo(info, record);
        // The answer goes back to the port the probe came from. Its result is ignored: the
        // searcher asks again.
        sendto(m_iDiscoverSocket, record, sizeof record, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&from), fromSize);
    }
}

// The count is worked out first because the listener gets it at the start. The index passed on is
// the slot, not a running number: with slots 0 and 2 in use, the count is 2 and the indexes are 0
// and 2. StartConnectBT takes such a slot index.
void CGameNetwork::RefreshParentInfo() {
    int count = 0;
    for (const SParentSlot& slot : m_ParentInfo)
        count += slot.lifetime != 0;
    OnHostsInfoEnumBegin(count);
    for (int i = 0; i < kParentSlots; ++i)
        if (m_ParentInfo[i].lifetime != 0)
            OnHostsInfoEnum(m_ParentInfo[i].info, i);
    OnHostsInfoEnumEnd();
}

// Looks for the number in the port field, which in short-range mode holds the other device's id,
// as StartConnectBT and CheckServerBT use it.
int CGameNetwork::GetSameParentIndex(uint32_t id) const {
    for (int i = 0; i < kParentSlots; ++i)
        if (m_ParentInfo[i].lifetime != 0 && m_ParentInfo[i].info.m_uPort == id)
            return i;
    return -1;
}

int CGameNetwork::GetSameParentIndex(const char* name) const {
    for (int i = 0; i < kParentSlots; ++i)
        if (name && m_ParentInfo[i].lifetime != 0 &&
            strncmp(m_ParentInfo[i].info.m_szName, name, NetWire::kNameSize) == 0)
            return i;
    return -1;
}

// Renews the slot of a known host or fills the first free one. The name must match in every mode;
// mode 3 asks no more, mode 2 also compares the id in the port field, and the others compare the
// address, so two devices of one name stay apart. With all slots in use a new host is dropped
// until one runs out.
void CGameNetwork::AddParentInfo(const _Network_Discover_ParentInfo& info) {
    int free = -1;
    for (int i = 0; i < kParentSlots; ++i) {
        SParentSlot& slot = m_ParentInfo[i];
        if (slot.lifetime == 0) {
            // The search goes on after a free slot is found, because the same host may sit in a
            // later one and would otherwise be listed twice.
            if (free < 0)
                free = i;
            continue;
        }
        if (strncmp(slot.info.m_szName, info.m_szName, NetWire::kNameSize) != 0)
            continue;
        bool same = m_iNetworkMode == 3;
        if (m_iNetworkMode == 2)
            same = slot.info.m_uPort == info.m_uPort;
        else if (m_iNetworkMode != 3)
            same = strncmp(slot.info.m_szAddress, info.m_szAddress, NetWire::kAddressSize) == 0;
        if (same) {
            // The whole record is replaced, so the player count and busy mark in the list follow
            // the latest reply.
            slot.info = info;
            slot.lifetime = kSlotLifetime;
            return;
        }
    }
    if (free < 0)
        return;
    m_ParentInfo[free].info = info;
    m_ParentInfo[free].info.m_szName[NetWire::kNameSize - 1] = 0;
    m_ParentInfo[free].info.m_szAddress[NetWire::kAddressSize - 1] = 0;
    m_ParentInfo[free].lifetime = kSlotLifetime;
}

// ---------------------------------------------------------------------------------------------
// Hosting

void CGameNetwork::GetLocalDeviceName(char* buf, int size) {
    if (!buf || size <= 0)
        return;
    char host[256] = {};
    // One byte is kept back because gethostname need not terminate a name it had to cut.
    if (gethostname(host, sizeof host - 1) != 0)
        host[0] = 0;
    host[sizeof host - 1] = 0;
    // Keeps the part before the first dot: "phone.local" becomes "phone". A failed or empty name
    // gives an empty text, which SetDefaultPlayerName then fills.
    if (char* dot = strchr(host, '.'))
        *dot = 0;
    snprintf(buf, static_cast<size_t>(size), "%s", host);
}

// Replaces only an empty name. The buffer must hold at least 8 bytes, the 7 letters and the ending
// zero.
void CGameNetwork::SetDefaultPlayerName(char* name, bool parent) {
    if (name && !name[0])
        strcpy(name, parent ? "Device1" : "Device2");
}

// Sets m_szLocalName afresh for each hosting or joining: the override if there is one, else the
// device's name, else the default for the role. Replies to probes and the hello both carry the
// result.
const char* CGameNetwork::NameForJoin(bool parent) {
    if (m_szNameOverride[0])
        memcpy(m_szLocalName, m_szNameOverride, sizeof m_szLocalName);
    else
        GetLocalDeviceName(m_szLocalName, sizeof m_szLocalName);
    SetDefaultPlayerName(m_szLocalName, parent);
    return m_szLocalName;
}

int CGameNetwork::GetEmptyChildInfo() const { return m_ChildInfo.socket >= 0 && m_ChildInfo.connected ? -1 : 0; }

// True while some device has been answered but has not yet sent its first datagram.
// CloseUnusedDataSocket keeps the data socket open for that time.
bool CGameNetwork::IsChildAwaited() const {
    for (const SPendingJoin& join : m_PendingJoins)
        if (join.socket >= 0 && join.answered)
            return true;
    return false;
}

int CGameNetwork::StartParent() {
    NameForJoin(true);
    m_iNetAID = 0;
    m_bBusy = 0;
    m_iPlayerCount = 1;
    // The role must be set before StartDiscover, which binds the known discovery port only for
    // role 1; without it no probe would reach this host.
    m_iRole = 1;
    memset(m_ChildInfo.name, 0, sizeof m_ChildInfo.name);
    memset(m_ChildInfo.reserved, 0, sizeof m_ChildInfo.reserved);
    CloseSocket(m_iDiscoverSocket);
    if (!StartDiscover()) {
        Stop();
        return kFailed;
    }
    CloseSocket(m_iListenSocket);
    m_iListenSocket = OpenSocket(SOCK_STREAM);
    m_iListenPort = -1;
    if (m_iListenSocket < 0) {
        Stop();
        return kFailed;
    }
    int on = 1;
    // Lets the host take its port again straight after an earlier game, while old connections on
    // it are still in TIME_WAIT. A refusal of the option is not fatal.
    setsockopt(m_iListenSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Tries the ports downwards until one can be bound, so another program on the first port does
    // not prevent hosting. m_iListenPort stays at -1 if none is free, and the test below sees
    // that.
    for (int port = NetWire::kListenPortFirst; port >= NetWire::kListenPortLast; --port) {
        sockaddr_in local = MakeAddress(m_uBindAddress, static_cast<uint16_t>(port));
        if (bind(m_iListenSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0) {
            m_iListenPort = port;
            break;
        }
    }
    if (m_iListenPort < 0 || listen(m_iListenSocket, 128) != 0) {
        Stop();
        return kFailed;
    }
    // On Linux accepted connections take this option over from the listener, so the small join
    // answer is not held back.
    setsockopt(m_iListenSocket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return 0;
}

// Clears the flag even when there is no stream, since an adopted link is marked connected without
// one.
void CGameNetwork::CloseChild() {
    CloseSocket(m_ChildInfo.socket);
    m_ChildInfo.connected = false;
}

int CGameNetwork::GetPendingJoinCount() const {
    int count = 0;
    for (const SPendingJoin& join : m_PendingJoins)
        count += join.socket >= 0;
    return count;
}

// Empties the listener's queue within the frame's bound. The socket is tested in each pass because
// answering a join can fail and call Stop, which closes it.
void CGameNetwork::UpdateParentListen() {
    if (m_iListenSocket < 0)
        return;
    for (int n = 0; n < kReadsPerFrame && m_iListenSocket >= 0; ++n) {
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        int s = accept4(m_iListenSocket, reinterpret_cast<sockaddr*>(&from), &fromSize, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (s < 0)
            return;
        // One child at a time, and nobody once the game has moved on.
        if (m_ChildInfo.connected || m_bBusy) {
            // Taken from the queue and closed at once, rather than left waiting, so the joining
            // device sees the stream end and reports a refusal instead of running into its time
            // limit.
            close(s);
            CountRefusedJoin(m_bBusy ? "the host is busy" : "a device has already joined");
            continue;
        }
        SPendingJoin& join = PendingEntryFor(from);
        // The entry handed out has no open socket any more, so overwriting it loses no descriptor.
        join.socket = s;
        join.received = 0;
        join.answered = false;
        join.since = Now();
        join.from = from;
        // A device of the game sends its hello right after connecting: judged at once, it is answered
        // before a crowd of other connections can push it out.
        StepPendingJoin(join);
    }
}

// Picks the entry for a new connection: first one from the same address, whose old connection is
// closed, then a free one, then the oldest. One entry for each address keeps a device that tries
// again and again from filling the table. The whole table is walked before a free entry is used,
// as the address may appear further on.
CGameNetwork::SPendingJoin& CGameNetwork::PendingEntryFor(const sockaddr_in& from) {
    SPendingJoin* freeEntry = nullptr;
    SPendingJoin* oldest = nullptr;
    const uint32_t now = Now();
    for (SPendingJoin& join : m_PendingJoins) {
        if (join.socket < 0) {
            if (!freeEntry)
                freeEntry = &join;
            continue;
        }
        if (join.from.sin_addr.s_addr == from.sin_addr.s_addr) {
            RefuseJoin(join, "replaced by a newer connection from its address");
            return join;
        }
        if (!oldest || now - join.since > now - oldest->since)
            oldest = &join;
    }
    if (freeEntry)
        return *freeEntry;
    // Reached only when every entry is in use, so oldest has been set by the loop.
    RefuseJoin(*oldest, "crowded out by newer connections");
    return *oldest;
}

// Writes a line at counts 1, 2, 4, 8 and so on: n & (n - 1) is 0 just for powers of two, as 4 & 3
// = 0 but 6 & 5 = 4. The counter stops at INT_MAX instead of overflowing, and that value writes no
// further line.
void CGameNetwork::CountRefusedJoin(const char* why) {
    if (m_iRefusedJoinSum < INT_MAX)
        ++m_iRefusedJoinSum;
    // A flood of bad joins writes a line now and then, not one each.
    if ((m_iRefusedJoinSum & (m_iRefusedJoinSum - 1)) == 0)
        appDebugPrintf("LAN host: a joining connection was closed (%s); %d so far\n", why, m_iRefusedJoinSum);
}

void CGameNetwork::RefuseJoin(SPendingJoin& join, const char* why) {
    CloseSocket(join.socket);
    join.received = 0;
    join.answered = false;
    CountRefusedJoin(why);
}

void CGameNetwork::UpdateParentHandshake() {
    for (SPendingJoin& join : m_PendingJoins) {
        if (join.socket < 0)
            continue;
        // Catches joins that were already waiting when another device got the place or the game
        // moved on; new ones are turned away in UpdateParentListen.
        if (m_ChildInfo.connected || m_bBusy)
            RefuseJoin(join, m_bBusy ? "the host is busy" : "a device has already joined");
        else
            StepPendingJoin(join);
    }
    // Comes after the loop because its refusals may have removed the last answered join, which was
    // the reason to keep the data socket.
    CloseUnusedDataSocket();
}

void CGameNetwork::StepPendingJoin(SPendingJoin& join) {
    if (join.answered) {
        // Answered: the device's next step is its first datagram, which only the data link sees. Its
        // stream stays open while it waits; one that ends or stays silent too long gives up its entry.
        uint8_t byte = 0;
        // Only peeks, so nothing is consumed. 0 means the device closed its stream; bytes that did
        // arrive are left alone and the time limit alone decides.
        const ssize_t got = recv(join.socket, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        if (got == 0 || (got < 0 && !WouldBlock(errno)))
            RefuseJoin(join, "closed after its answer");
        else if (Now() - join.answeredAt > kFirstDatagramLimitMs)
            RefuseJoin(join, "no datagram after its hello");
        return;
    }
    // A join counts once its whole hello came in time: 256 bytes naming a device, and nothing after
    // them (a joining device waits for its answer).
    while (join.received < NetWire::kNameSize) {
        // The hello may come in pieces over several frames, and received remembers how far it got:
        // after 100 bytes the next read asks for the remaining 156.
        ssize_t got = recv(join.socket, join.buffer + join.received, static_cast<size_t>(NetWire::kNameSize - join.received),
                           MSG_DONTWAIT);
        if (got > 0) {
            join.received += static_cast<int>(got);
            continue;
        }
        if (got < 0 && WouldBlock(errno)) {
            // Measured from the accept and not from the last byte, so a connection that sends a
            // byte now and then cannot hold its entry beyond the limit.
            if (Now() - join.since > kHandshakeLimitMs)
                RefuseJoin(join, "no hello within the time limit");
            return;
        }
        RefuseJoin(join, got == 0 ? "closed before its hello" : "failed before its hello");
        return;
    }
    if (!NetWire::IsWellFormedName(join.buffer)) {
        RefuseJoin(join, "not a hello");
        return;
    }
    uint8_t extra = 0;
    // Nothing waiting is the normal case here. A stream that has just ended also passes and is
    // noticed at the answer or in the next step.
    if (recv(join.socket, &extra, 1, MSG_DONTWAIT | MSG_PEEK) > 0) {
        RefuseJoin(join, "more than a hello");
        return;
    }
    AnswerJoin(join);
}

void CGameNetwork::AnswerJoin(SPendingJoin& join) {
    // Unconnected while devices are answered: the first datagram may come from any of them.
    if (m_iDataSocket < 0) {
        m_iDataSocket = OpenDatagramSocket(NetWire::kParentDataPort);
        if (m_iDataSocket < 0) {
            // Without the data port no link is possible, so hosting ends altogether. Stop closes
            // the listener and every pending join, this one included; callers must not go on using
            // its socket.
            Stop();
            return;
        }
        m_iPrvReceiveIndex = -1;
        m_bSequenceKnown = false;
    }
    uint8_t aid[NetWire::kAidSize];
    // The number given to the joining device. UpdateChildJoin accepts 1 and treats any other value
    // as a bad reply.
    NetWire::PutU32(aid, 1);
    // A short send is treated like a failed one, since nothing here keeps the rest for a later
    // frame.
    if (send(join.socket, aid, sizeof aid, MSG_NOSIGNAL | MSG_DONTWAIT) != static_cast<ssize_t>(sizeof aid)) {
        RefuseJoin(join, "gone before its answer");
        return;
    }
    // The place is the device's once its first datagram of the link comes (ConfirmChild).
    join.answered = true;
    join.answeredAt = Now();
}

// Links a datagram to a join by address and by the fixed data port that StartChild binds. The
// stream's own port cannot be compared, as the system chose it.
CGameNetwork::SPendingJoin* CGameNetwork::AnsweredJoinAt(const sockaddr_in& from) {
    for (SPendingJoin& join : m_PendingJoins)
        if (join.socket >= 0 && join.answered && join.from.sin_addr.s_addr == from.sin_addr.s_addr &&
            from.sin_port == htons(NetWire::kChildDataPort))
            return &join;
    return nullptr;
}

void CGameNetwork::ConfirmChild(SPendingJoin& join) {
    // The stream's address with its port replaced: the joining device's datagrams come from its
    // fixed data port and not from the port of its stream.
    m_PeerAddr = join.from;
    m_PeerAddr.sin_port = htons(NetWire::kChildDataPort);
    // Connected, a peer that is gone shows as a refused read or send.
    connect(m_iDataSocket, reinterpret_cast<sockaddr*>(&m_PeerAddr), sizeof m_PeerAddr);
    NetWire::DecodeName(join.buffer, m_ChildInfo.name);
    // Closes any stream still held for an earlier child before its place is overwritten; otherwise
    // that descriptor would be lost.
    CloseChild();
    m_ChildInfo.socket = join.socket;
    m_ChildInfo.connected = true;
    // The stream now belongs to m_ChildInfo. The entry must let go of it before the loop below,
    // which would otherwise refuse the new child and close its stream.
    join.socket = -1;
    join.received = 0;
    join.answered = false;
    // The link's counts begin with this device's datagrams.
    m_iPrvReceiveIndex = -1;
    m_bSequenceKnown = false;
    m_iIdleTime = 0;
    for (SPendingJoin& other : m_PendingJoins)
        if (other.socket >= 0)
            RefuseJoin(other, "another device joined first");
    // Called last, when the peer address, the name and the counts are all in place, so the handler
    // can already send to the new device.
    OnChildConnected(1, m_ChildInfo.name);
}

// Puts the host back to its state before any answer once nobody has joined and nobody is awaited.
// The next AnswerJoin opens a new unconnected socket. An adopted link is marked connected and is
// therefore kept.
void CGameNetwork::CloseUnusedDataSocket() {
    if (m_iDataSocket < 0 || m_ChildInfo.connected || IsChildAwaited() || m_iNetworkMode == 3)
        return;
    CloseSocket(m_iDataSocket);
    m_iPrvReceiveIndex = -1;
    m_bSequenceKnown = false;
    m_iIdleTime = 0;
    m_iPlayerCount = 1;
}

void CGameNetwork::UpdateListenAndData() {
    UpdateParentListen();
    // The data first: an answered device's datagram that came while a long frame kept this device away
    // counts before its time is judged.
    if (m_iRole == 1)
        UpdateData(1);
    // The role is read again because UpdateData runs the game's callbacks in between.
    if (m_iRole == 1)
        UpdateParentHandshake();
}

// ---------------------------------------------------------------------------------------------
// Joining

int CGameNetwork::FailJoinStart(JOIN_FAILURE cause, const char* address, int port) {
    // Saved first, before later calls can change errno. It is shown only for a data port that
    // could not be bound.
    m_iJoinError = errno;
    snprintf(m_szJoinAddress, sizeof m_szJoinAddress, "%s", address);
    uint32_t host = 0;
    m_JoinTarget = MakeAddress(ParseIPv4(address, host) ? host : 0, static_cast<uint16_t>(port));
    // Ends with Stop and no OnDisconnected: the caller of StartChild learns of the failure from
    // its return value.
    FailJoin(cause, false, false);
    return kFailed;
}

int CGameNetwork::StartChild(const _Network_Discover_ParentInfo& info) {
    char address[NetWire::kAddressSize];
    // Copied and terminated here because the record's address field may fill its whole length.
    memcpy(address, info.m_szAddress, sizeof address);
    address[sizeof address - 1] = 0;
    const int port = static_cast<int>(info.m_uPort & 0xFFFF);
    m_eJoinFailure = JOIN_FAIL_NONE;
    uint32_t host = 0;
    if (!ParseIPv4(address, host))
        return FailJoinStart(JOIN_FAIL_BAD_ADDRESS, address, port);
    CloseSocket(m_iDataSocket);
    // Bound to the fixed port before the stream is opened, because the host accepts a first
    // datagram from that port only. If the port is taken, the join fails before the host hears of
    // it.
    m_iDataSocket = OpenDatagramSocket(NetWire::kChildDataPort);
    if (m_iDataSocket < 0)
        return FailJoinStart(JOIN_FAIL_DATA_PORT, address, port);
    NameForJoin(false);
    m_iRole = 2;
    StopDiscover();

    CloseSocket(m_iJoinSocket);
    m_iJoinSocket = OpenSocket(SOCK_STREAM);
    if (m_iJoinSocket < 0) {
        CleanUp();
        return kFailed;
    }
    // With a given local address the stream must leave from the same one as the datagrams: the
    // host matches the two by address. Port 0 lets the system choose.
    if (m_uBindAddress != INADDR_ANY) {
        sockaddr_in local = MakeAddress(m_uBindAddress, 0);
        bind(m_iJoinSocket, reinterpret_cast<sockaddr*>(&local), sizeof local);
    }
    m_PeerAddr = MakeAddress(host, NetWire::kParentDataPort);
    // Connecting a datagram socket sends nothing. It fixes the peer, and a host that is gone then
    // shows as an error of a later read or send.
    connect(m_iDataSocket, reinterpret_cast<sockaddr*>(&m_PeerAddr), sizeof m_PeerAddr);
    int on = 1;
    setsockopt(m_iJoinSocket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_JoinTarget = MakeAddress(host, static_cast<uint16_t>(port));
    // A non-blocking connect normally reports EINPROGRESS, and UpdateChildJoin follows it from
    // frame to frame. Other errors end the join here.
    if (connect(m_iJoinSocket, reinterpret_cast<sockaddr*>(&m_JoinTarget), sizeof m_JoinTarget) != 0 &&
        errno != EINPROGRESS) {
        FailJoin(JoinFailureOf(errno), false);
        return kFailed;
    }
    NetWire::EncodeName(m_szLocalName, m_JoinBuffer);
    m_iJoinSent = 0;
    m_iJoinReceived = 0;
    m_uJoinSince = Now();
    m_eJoin = JOIN_CONNECTING;
    return 0;
}

// EPIPE counts as refused along with a reset: the host closed the stream while the hello was still
// being sent. Whatever is not listed, such as a missing route, becomes unreachable.
CGameNetwork::JOIN_FAILURE CGameNetwork::JoinFailureOf(int error) {
    if (error == ECONNREFUSED || error == ECONNRESET || error == EPIPE)
        return JOIN_FAIL_REFUSED;
    if (error == ETIMEDOUT)
        return JOIN_FAIL_NO_ANSWER;
    return JOIN_FAIL_UNREACHABLE;
}

void CGameNetwork::FailJoin(JOIN_FAILURE cause, bool resetByHost, bool report) {
    // Only a reset from the host sets the error code for the game; a time limit or a bad reply
    // leaves it as it was.
    if (resetByHost)
        m_pErrorWord->SetMultiplayerErrorCode(kErrorJoinRefused);
    m_eJoinFailure = cause;
    char text[192];
    DescribeJoinFailure(text, sizeof text);
    appDebugPrintf("LAN join failed: %s\n", text);
    if (report)
        CleanUp();
    else
        Stop();
    // Has to follow Stop or CleanUp, since Stop sets the join state back to none and the failure
    // would no longer show.
    m_eJoin = JOIN_FAILED;
}

void CGameNetwork::DescribeJoinFailure(char* out, size_t size) const {
    if (!out || size == 0)
        return;
    // Indexed by m_eJoinFailure, so the texts must stay in the order of the enumerators. The two
    // causes with texts of their own are handled before the index is used.
    static const char* const kCause[] = {"no answer yet from", "no answer from", "refused by", "bad reply from",
                                         "cannot reach"};
    const uint32_t host = ntohl(m_JoinTarget.sin_addr.s_addr);
    char target[40];
    snprintf(target, sizeof target, "%u.%u.%u.%u:%u", host >> 24, (host >> 16) & 0xFF, (host >> 8) & 0xFF, host & 0xFF,
             ntohs(m_JoinTarget.sin_port));
    if (m_eJoinFailure == JOIN_FAIL_BAD_ADDRESS) {
        snprintf(out, size, "not an IPv4 address: %s", m_szJoinAddress);
    } else if (m_eJoinFailure == JOIN_FAIL_DATA_PORT) {
        const uint32_t bound = m_uBindAddress;
        snprintf(out, size, "cannot bind the data port %u.%u.%u.%u:%u (%s) to join %s", bound >> 24,
                 (bound >> 16) & 0xFF, (bound >> 8) & 0xFF, bound & 0xFF,
                 static_cast<unsigned>(NetWire::kChildDataPort), strerror(m_iJoinError), target);
    } else {
        snprintf(out, size, "%s %s", kCause[m_eJoinFailure], target);
    }
}

// Carries the join on without blocking. The stages follow one another within a call when the
// stream allows it, and each gets a time limit of its own, so a slow connect takes nothing from
// the time for the answer.
void CGameNetwork::UpdateChildJoin() {
    const uint32_t now = Now();
    if (m_eJoin == JOIN_CONNECTING) {
        int error = 0;
        socklen_t size = sizeof error;
        // A connect still under way leaves the socket unwritable; send then says so.
        ssize_t sent = send(m_iJoinSocket, m_JoinBuffer, static_cast<size_t>(NetWire::kNameSize), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            error = errno;
            if (WouldBlock(error) || error == ENOTCONN) {
                // Replaces the send's error with the connect's own result: 0 or EINPROGRESS means
                // it is still under way, and anything else is why it failed.
                getsockopt(m_iJoinSocket, SOL_SOCKET, SO_ERROR, &error, &size);
                if (error != 0 && error != EINPROGRESS) {
                    FailJoin(JoinFailureOf(error), error == ECONNRESET);
                    return;
                }
                // A limit of its own, because the system may keep trying a silent address for far
                // longer than a player will wait.
                if (now - m_uJoinSince > kConnectLimitMs)
                    FailJoin(JOIN_FAIL_NO_ANSWER, false);
                return;
            }
            FailJoin(JoinFailureOf(error), error == ECONNRESET);
            return;
        }
        // The send that proves the connection may take only part of the hello; the next stage goes
        // on from this position.
        m_iJoinSent = static_cast<int>(sent);
        m_eJoin = JOIN_SENDING_NAME;
        m_uJoinSince = now;
    }
    if (m_eJoin == JOIN_SENDING_NAME) {
        while (m_iJoinSent < NetWire::kNameSize) {
            ssize_t sent = send(m_iJoinSocket, m_JoinBuffer + m_iJoinSent,
                                static_cast<size_t>(NetWire::kNameSize - m_iJoinSent), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) {
                m_iJoinSent += static_cast<int>(sent);
                continue;
            }
            // A send that takes nothing is treated as a closed stream, so the loop cannot spin
            // without progress.
            const int error = sent < 0 ? errno : EPIPE;
            if (sent < 0 && WouldBlock(error)) {
                if (now - m_uJoinSince <= kHandshakeLimitMs)
                    return;
                FailJoin(JOIN_FAIL_NO_ANSWER, false);
                return;
            }
            FailJoin(JoinFailureOf(error), sent < 0 && (error == ECONNRESET || error == EPIPE));
            return;
        }
        m_eJoin = JOIN_WAITING_AID;
        m_uJoinSince = now;
    }
    if (m_eJoin == JOIN_WAITING_AID) {
        while (m_iJoinReceived < NetWire::kAidSize) {
            ssize_t got = recv(m_iJoinSocket, m_JoinBuffer + m_iJoinReceived,
                               static_cast<size_t>(NetWire::kAidSize - m_iJoinReceived), MSG_DONTWAIT);
            if (got > 0) {
                m_iJoinReceived += static_cast<int>(got);
                continue;
            }
            if (got < 0 && WouldBlock(errno)) {
                if (now - m_uJoinSince > kHandshakeLimitMs)
                    FailJoin(JOIN_FAIL_NO_ANSWER, false);
                return;
            }
            // Closed without an answer, or reset: the host refused.
            const int error = got == 0 ? ECONNRESET : errno;
            // A host that closes without answering gives got == 0, which was turned into
            // ECONNRESET: the join ends as refused and the game gets its error code.
            FailJoin(JoinFailureOf(error), error == ECONNRESET);
            return;
        }
        const int aid = static_cast<int>(NetWire::GetU32(m_JoinBuffer));
        if (aid != 1) {
            FailJoin(JOIN_FAIL_BAD_REPLY, false);
            return;
        }
        m_iNetAID = aid;
        // The join stream stays open after this: until the first datagram arrives, the host gives
        // up a join whose stream ends.
        m_eJoin = JOIN_DONE;
        m_iIdleTime = 0;
        OnJoined(aid);
    }
}

// ---------------------------------------------------------------------------------------------
// The data link

void CGameNetwork::Update(unsigned elapsedMs) {
    // The frame's time counts as silence before the socket is read: whatever the peer sent while a long
    // frame (a loading step, a stall of the process) kept this device from reading was heard at its end,
    // so that frame alone never closes a link that kept talking.
    const bool linked = m_iRole == 1 || (m_iRole == 2 && (m_eJoin == JOIN_NONE || m_eJoin == JOIN_DONE));
    // Silence counts only where a peer can be heard. While a join is under way the handshake's
    // limits apply instead, and short-range mode has no socket to time.
    if (linked && m_iNetworkMode != 2 && (m_iNetworkMode == 3 ? m_iServerSocket : m_iDataSocket) >= 0)
        AddIdleTime(elapsedMs);
    if (m_iRole == 1) {
        UpdateListenAndData();
        m_iPlayerCount = m_ChildInfo.socket >= 0 && m_ChildInfo.connected ? 2 : 1;
        // Before a device has joined there is no link to lose.
        if (!m_ChildInfo.connected)
            return;
    } else if (m_iRole == 2) {
        if (m_eJoin != JOIN_NONE && m_eJoin != JOIN_DONE && m_eJoin != JOIN_FAILED) {
            UpdateChildJoin();
            return;
        }
        if (m_eJoin == JOIN_FAILED)
            return;
        UpdateData(0);
    } else {
        return;
    }
    // Looked up after the data was read, since UpdateData may have closed the link and reported it
    // already; a second report must not follow.
    const int socket = m_iNetworkMode == 3 ? m_iServerSocket : m_iDataSocket;
    if (socket < 0 || m_iNetworkMode == 2)
        return;
    // Tested after reading. Were the limit 5000, a frame of 6000 ms would raise the idle time to
    // 6000, but one accepted datagram in UpdateData sets it to 0 before this line.
    if (m_iIdleTime > m_iDisconnectTimeout) {
        appDebugPrintf("LAN link: nothing heard for %d ms (limit %d ms); the link is closed\n", m_iIdleTime,
                       m_iDisconnectTimeout);
        m_iIdleTime = 0;
        if (m_iRole == 1) {
            // The listener is not touched, so another device can join; its answer opens a fresh
            // data socket that is not connected to the lost one.
            CloseSocket(m_iDataSocket);
            CloseChild();
            m_iPlayerCount = 1;
            OnDisconnected(1);
        } else {
            CloseSocket(m_iNetworkMode == 3 ? m_iServerSocket : m_iDataSocket);
            OnDisconnected(0);
        }
    }
}

// Adds up to INT_MAX and stays there. Both parts are at most INT_MAX, so their unsigned sum fits
// in 32 bits and the comparison cannot be fooled by a wrap.
void CGameNetwork::AddIdleTime(unsigned elapsedMs) {
    const unsigned limit = elapsedMs > static_cast<unsigned>(INT_MAX) ? static_cast<unsigned>(INT_MAX) : elapsedMs;
    m_iIdleTime = static_cast<int>(static_cast<unsigned>(m_iIdleTime) + limit > static_cast<unsigned>(INT_MAX)
                                       ? INT_MAX
                                       : static_cast<unsigned>(m_iIdleTime) + limit);
}

void CGameNetwork::LinkLost(int aid) {
    // Before a device has joined, the host's data socket is not connected: an error of it loses nobody.
    if (m_iRole == 1 && !m_ChildInfo.connected) {
        appDebugPrintf("LAN host: the data socket failed before a device joined (%s)\n", strerror(errno));
        // Only answered joins depended on the failed socket. Connections still sending their hello
        // are kept, and the next answer opens a new socket.
        for (SPendingJoin& join : m_PendingJoins)
            if (join.socket >= 0 && join.answered)
                RefuseJoin(join, "the data socket failed");
        CloseUnusedDataSocket();
        return;
    }
    appDebugPrintf("LAN link: %s (%s); the link is closed\n",
                   m_iRole == 1 ? "the joined device is gone" : "the host is gone",
                   errno ? strerror(errno) : "no error");
    if (m_iRole == 1) {
        CloseSocket(m_iDataSocket);
        CloseChild();
        m_iPlayerCount = 1;
    } else {
        if (m_iNetworkMode == 3)
            CloseSocket(m_iServerSocket);
        else
            CloseSocket(m_iDataSocket);
    }
    OnDisconnected(aid);
}

void CGameNetwork::NoteReset(int error) {
    // The data socket is connected: a peer that went away shows as refused or reset, on whichever
    // call comes next. Before the game proper that is a refused join; later it gets no text.
    if (m_iRole == 2 && (error == ECONNREFUSED || error == ECONNRESET)) {
        const int state = GetLinkGameState();
        m_pErrorWord->SetMultiplayerErrorCode(state == 0 || state == 1 ? kErrorJoinRefused : -1);
    }
}

void CGameNetwork::UpdateData(int aid) {
    if (m_iNetworkMode == 2)
        return;
    for (int n = 0; n < kReadsPerFrame; ++n) {
        // Looked up again for each datagram, because handling one can close the link or change the
        // mode.
        const int socket = m_iNetworkMode == 3 ? m_iServerSocket : m_iDataSocket;
        if (socket < 0)
            return;
        const int result = ReadOneDatagram(socket, aid);
        if (result == 1)
            return;
        if (result == kFailed) {
            // Comes before LinkLost so that the error code is already set when OnDisconnected is
            // called.
            NoteReset(errno);
            LinkLost(m_iRole == 1 ? 1 : 0);
            return;
        }
    }
}

// Returns 1 when nothing is waiting, 0 when a datagram was taken, used or not, and kFailed on a
// socket error with errno still holding the cause for the caller.
int CGameNetwork::ReadOneDatagram(int socket, int aid) {
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    ssize_t got = recvfrom(socket, m_RecvBuffer, sizeof m_RecvBuffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                           &fromSize);
    if (got < 0)
        return WouldBlock(errno) ? 1 : kFailed;
    if (!AcceptDatagram())
        return 0;
    // Only an accepted datagram ends the silence; strays and malformed ones cannot keep a dead
    // link open.
    if (HandleDatagram(m_RecvBuffer, static_cast<size_t>(got), from, aid) == 0)
        m_iIdleTime = 0;
    return 0;
}

// Checks the sender, then the form, then the index, and only after that changes the link's figures
// and delivers. Returns 0 if the payload was delivered and 1 if it was dropped.
int CGameNetwork::HandleDatagram(const uint8_t* bytes, size_t size, const sockaddr_in& from, int aid) {
    const bool relay = m_iNetworkMode == 3;
    SNetDataHeader header{};
    const uint8_t* payload = nullptr;
    // Before a device has joined, the host hears only answered devices, each from its data port.
    const bool awaiting = m_iRole == 1 && !relay && !m_ChildInfo.connected;
    SPendingJoin* answered = awaiting ? AnsweredJoinAt(from) : nullptr;
    // The sender is compared although the socket is connected by now: datagrams queued before the
    // connect can still be read from it.
    if (awaiting ? !answered : !SameAddress(from, relay ? m_ServerAddr : m_PeerAddr)) {
        CountDropped("not from the other device");
        return 1;
    }
    if (!NetWire::DecodeDatagram(bytes, size, relay, header, payload)) {
        CountDropped("its length does not fit");
        return 1;
    }
    // Placed after the length check, so a malformed datagram does not win the place, and before
    // the index check, because ConfirmChild resets the sequence and this datagram's index must
    // start it.
    if (answered)
        ConfirmChild(*answered);
    const uint32_t index = header.m_uIndex;
    if (!FitsSequence(index)) {
        CountDropped("its send index is far from the link's");
        return 1;
    }
    if (m_iPrvReceiveIndex < 0)
        m_iPrvReceiveIndex = static_cast<int>(index);
    // Needs the previous index as it was, so it runs before that is moved on below.
    CalculatePackageLost(index);
    uint32_t echoed = 0;
    // Each side sends its own clock along with the last clock it heard. The host's clock comes
    // back in the parent field and a joined device's in the child field; through the relay it is
    // the child field for both. The other field is kept to be echoed by the next send.
    if (m_iRole == 1 && !relay) {
        echoed = header.m_uParentClock;
        m_uOtherPlayerTime = header.m_uChildClock;
    } else {
        echoed = header.m_uChildClock;
        m_uOtherPlayerTime = header.m_uParentClock;
    }
    CalculatePing(echoed);
    if (relay) {
        // Bit 0 lengthens the current run counter and its absence sets it to 0. Bit 1 stores this
        // index in one of two words, which one being told by bit 2; SendRelay sends the two words
        // back in turn.
        const uint32_t word = header.m_uRelayWord;
        m_iRcvBeforeKeyPackageCount = (word & 1) ? m_iRcvBeforeKeyPackageCount + 1 : 0;
        if (word & 2) {
            m_uRelayWord[(word & 4) ? 1 : 0] = index;
            m_bRelayFlag = 1;
        } else {
            m_bRelayFlag = 0;
        }
        if (static_cast<int>(index) > m_iPrvReceiveIndex)
            m_iPrvReceiveIndex = static_cast<int>(index);
    } else {
        m_iPrvReceiveIndex = static_cast<int>(index);
    }
    ++m_iReceivedSum;
    // Delivered last, so a handler that answers at once already echoes this datagram's clock.
    OnDataReceived(aid, payload, static_cast<int>(header.m_uLength));
    return 0;
}

// Works with unsigned differences and so across the wrap: from 0xFFFFFFFE to 1 is 3 ahead. With
// the highest at 100, index 98 is 2 behind, and it passes if the limit allows without lowering the
// highest. A repeated index is 0 behind and passes too.
bool CGameNetwork::FitsSequence(uint32_t index) {
    if (!m_bSequenceKnown) {
        m_bSequenceKnown = true;
        m_uHighIndex = index;
        return true;
    }
    const uint32_t ahead = index - m_uHighIndex;
    if (ahead != 0 && ahead <= kSequenceAhead) {
        m_uHighIndex = index;
        return true;
    }
    return m_uHighIndex - index <= kSequenceBehind;
}

void CGameNetwork::CountDropped(const char* why) {
    if (m_iDroppedSum < INT_MAX)
        ++m_iDroppedSum;
    // A flood of stray datagrams writes a line now and then, not one each.
    if ((m_iDroppedSum & (m_iDroppedSum - 1)) == 0)
        appDebugPrintf("LAN link: a datagram was dropped (%s); %d so far\n", why, m_iDroppedSum);
}

// Shows "-" until a first round trip has been measured, so an unmeasured link does not look like
// one of 0 ms.
std::string CGameNetwork::PingText() const {
    for (const auto& entry : m_PingTimeList)
        if (entry.sendTime != 0)
            return std::to_string(m_iPingTime);
    return "-";
}

void CGameNetwork::CalculatePing(uint32_t sendTime) {
    // A peer that has heard nothing yet echoes 0: no round trip to measure.
    if (sendTime == 0)
        return;
    // The peer echoes the same clock in all it sends until it hears a newer one. Only the first
    // echo counts; later ones would add the peer's waiting time to the trip.
    for (const auto& entry : m_PingTimeList)
        if (entry.roundTrip != 0 && entry.sendTime == sendTime)
            return;
    const uint32_t trip = Now() - sendTime;
    m_PingTimeList[m_iPingTimeIndex] = {sendTime, trip > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(trip)};
    long long sum = m_iPingTime;
    int count = 0;
    for (const auto& entry : m_PingTimeList)
        if (entry.roundTrip != 0) {
            sum += entry.roundTrip;
            ++count;
        }
    m_iPingTime = static_cast<int>(sum / (count ? count : 1));
    m_iPingTimeIndex = (m_iPingTimeIndex + 1) % kPingEntries;
}

void CGameNetwork::CalculatePackageLost(uint32_t index) {
    // Only a step forward shows datagrams missed; an old or repeated index counts nothing.
    const int32_t gap = static_cast<int32_t>(index - static_cast<uint32_t>(m_iPrvReceiveIndex));
    if (gap <= 1)
        return;
    // No more datagrams can be missing than the index has reached, so a larger sum belongs to an
    // earlier numbering and starts again from 0.
    if (m_iLostPackageSum < 0 || static_cast<uint32_t>(m_iLostPackageSum) > index)
        m_iLostPackageSum = 0;
    const long long sum = static_cast<long long>(m_iLostPackageSum) + gap - 1;
    m_iLostPackageSum = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

// Returns 0 once the datagram has been handed over and kFailed otherwise; it says nothing about
// arrival. An empty message is allowed, and data may then be null.
int CGameNetwork::SendData(const void* data, int len, int aid) {
    const int limit = m_iNetworkMode == 3 ? NetWire::kMaxRelayPayload : NetWire::kMaxPayload;
    if (len < 0 || len > limit || (!data && len > 0))
        return kFailed;
    if (m_iNetworkMode == 3)
        return SendRelay(static_cast<const uint8_t*>(data), len);
    uint8_t buffer[NetWire::kSendBufferSize];
    SNetDataHeader header{};
    header.m_uLength = static_cast<uint32_t>(len);
    header.m_uIndex = m_uSendPackageIndex;
    if (m_iRole == 1) {
        header.m_uParentClock = Now();
        header.m_uChildClock = m_uOtherPlayerTime;
    } else if (m_iRole == 2) {
        header.m_uChildClock = Now();
        header.m_uParentClock = m_uOtherPlayerTime;
    }
    NetWire::EncodeHeader(header, false, buffer);
    if (len > 0)
        memcpy(buffer + NetWire::kHeaderSize, data, static_cast<size_t>(len));
    if (m_iNetworkMode == 2) {
        ++m_uSendPackageIndex;
        Net_SendData(m_iBluetoochHandle, buffer, len + NetWire::kHeaderSize, m_iTheOtherID);
        // Holds the calling thread for 5 ms after each message in this mode.
        usleep(5000);
        return 0;
    }
    // The host sends to a device that has joined, never to one merely answered.
    if (m_iRole == 0 || m_iDataSocket < 0 || (m_iRole == 1 && !m_ChildInfo.connected))
        return kFailed;
    // There is one peer, so aid does not choose the destination; it is only what LinkLost reports
    // if the send fails.
    if (m_iRole == 1 && aid == -1)
        aid = 1;
    // Advanced only after the checks above: a refused call uses up no index, and the other side
    // does not count it as a lost datagram.
    ++m_uSendPackageIndex;
    ssize_t sent = sendto(m_iDataSocket, buffer, static_cast<size_t>(len + NetWire::kHeaderSize), MSG_NOSIGNAL | MSG_DONTWAIT,
                          reinterpret_cast<const sockaddr*>(&m_PeerAddr), sizeof m_PeerAddr);
    if (sent == len + NetWire::kHeaderSize) {
        ++m_iSentSum;
        return 0;
    }
    // A full socket buffer loses this datagram only; the next message carries the state again.
    if (sent < 0 && WouldBlock(errno))
        return kFailed;
    // Any error other than a full buffer ends the link. A short send passes 0, as errno says
    // nothing about it.
    NoteReset(sent < 0 ? errno : 0);
    LinkLost(m_iRole == 1 ? aid : 0);
    return kFailed;
}

// ---------------------------------------------------------------------------------------------
// Relay mode

bool CGameNetwork::IsIPv4Literal(const char* text) {
    uint32_t address = 0;
    return ParseIPv4(text, address);
}

// Returns 1 for success and 0 for failure, unlike the start methods that return 0 or kFailed. The
// mode changes to 3 only once the socket exists, so a failure leaves the earlier mode in force.
int CGameNetwork::StartClientSocket(const char* ip, int port) {
    uint32_t address = 0;
    if (!ip || !ParseIPv4(ip, address) || port < 1 || port > 65535)
        return 0;
    CloseSocket(m_iServerSocket);
    m_iServerSocket = OpenSocket(SOCK_DGRAM);
    if (m_iServerSocket < 0) {
        appDebugPrintf("creat server error: %d", errno);
        return 0;
    }
    m_ServerAddr = MakeAddress(address, static_cast<uint16_t>(port));
    m_iPrvReceiveIndex = -1;
    m_bSequenceKnown = false;
    m_iNetworkMode = 3;
    return 1;
}

int CGameNetwork::SendRelay(const uint8_t* data, int len) {
    if (m_iServerSocket < 0)
        return kFailed;
    uint8_t buffer[NetWire::kSendBufferSize];
    SNetDataHeader header{};
    header.m_uLength = static_cast<uint32_t>(len);
    header.m_uIndex = m_uSendPackageIndex;
    header.m_uChildClock = Now();
    header.m_uParentClock = m_uOtherPlayerTime;
    // Even send indexes carry word 0 and odd ones word 1, so two datagrams in a row return both.
    header.m_uRelayWord = m_uRelayWord[m_uSendPackageIndex % 2];
    NetWire::EncodeHeader(header, true, buffer);
    if (len > 0)
        memcpy(buffer + NetWire::kRelayHeaderSize, data, static_cast<size_t>(len));
    ++m_uSendPackageIndex;
    ssize_t sent = sendto(m_iServerSocket, buffer, static_cast<size_t>(len + NetWire::kRelayHeaderSize),
                          MSG_NOSIGNAL | MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&m_ServerAddr), sizeof m_ServerAddr);
    if (sent == len + NetWire::kRelayHeaderSize) {
        ++m_iSentSum;
        return 0;
    }
    // A full buffer costs just this datagram. Anything else closes the relay socket, and later
    // sends return kFailed until StartClientSocket is called again.
    if (!(sent < 0 && WouldBlock(errno)))
        CloseSocket(m_iServerSocket);
    return kFailed;
}

// Takes over a socket opened elsewhere without a handshake. From here on it belongs to this
// object, and Stop closes it.
int CGameNetwork::StartParent_OL(int socket, const sockaddr_in& addr) {
    m_iDataSocket = socket;
    m_PeerAddr = addr;
    // An adopted link has its peer: no join of it is awaited (nor a joining connection to close).
    m_ChildInfo.connected = true;
    m_iRole = 1;
    m_iNetAID = 0;
    m_iPlayerCount = 1;
    m_bBusy = 0;
    m_uSendPackageIndex = 0;
    m_iLostPackageSum = 0;
    return 0;
}

// When the socket given is the relay socket already in use, only its address changes. Otherwise it
// becomes the data socket. The join counts as done, so Update goes straight to reading data.
int CGameNetwork::StartChild_OL(int socket, const sockaddr_in& addr) {
    if (m_iNetworkMode == 3 && socket == m_iServerSocket)
        m_ServerAddr = addr;
    else
        m_iDataSocket = socket;
    m_PeerAddr = addr;
    m_iRole = 2;
    m_iNetAID = 1;
    m_eJoin = JOIN_DONE;
    m_uSendPackageIndex = 0;
    m_iLostPackageSum = 0;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Short-range wireless mode: the wrapper does nothing on this platform.

void CGameNetwork::StartBluetooth(bool host) {
    if (host) {
        m_iRole = 1;
        m_iPlayerCount = 1;
        m_bBusy = 0;
        m_iNetAID = 0;
    } else {
        m_iRole = 2;
        m_iNetAID = 1;
    }
    Net_Initialize(this);
    m_iNetworkMode = 2;
    m_iBluetoochHandle = Net_CreateBluetoothController(2, m_iRole, this);
    if (host) {
        // Zeroed beforehand: if the wrapper writes nothing, the name is empty and becomes the
        // host's default.
        char name[NetWire::kNameSize] = {};
        Net_GetDisplayName(m_iBluetoochHandle, Net_GetOwnID(m_iBluetoochHandle), name);
        name[sizeof name - 1] = 0;
        SetDefaultPlayerName(name, true);
        memcpy(m_szLocalName, name, sizeof m_szLocalName);
    }
}

void CGameNetwork::StartConnectBT(int slot) {
    if (slot >= 0 && slot < kParentSlots)
        Net_ClientConnect(m_iBluetoochHandle, static_cast<int>(m_ParentInfo[slot].info.m_uPort));
}

void CGameNetwork::RealeaseBluetooth() {
    Net_SetCallback(m_iBluetoochHandle, nullptr);
    Net_Invalidate(m_iBluetoochHandle);
    Net_ShutDown();
}

void CGameNetwork::DisableServerBT() {
    Net_DenyConnection(m_iBluetoochHandle, m_iTheOtherID);
    Net_MakeAvailable(m_iBluetoochHandle, 0);
    Net_Invalidate(m_iBluetoochHandle);
}

// Sends one byte to each listed device. An empty slot 0 is passed over, but the first empty one
// after it ends the walk, which relies on the entries lying together as RemoveParentInfoBT leaves
// them.
void CGameNetwork::CheckServerBT() {
    static const uint8_t kTouch = 't';
    for (int i = 0; i < kParentSlots; ++i) {
        if (i > 0 && m_ParentInfo[i].lifetime == 0)
            break;
        if (m_ParentInfo[i].lifetime != 0)
            Net_SendData(m_iBluetoochHandle, &kTouch, 1, static_cast<int>(m_ParentInfo[i].info.m_uPort));
    }
}

// Closes the gap by moving later entries down, up to the first empty slot: removing the first of
// A, B, C leaves B, C and an empty slot. Clearing the last one sets its lifetime to 0, which marks
// it free.
void CGameNetwork::RemoveParentInfoBT(uint32_t id) {
    const int at = GetSameParentIndex(id);
    if (at < 0)
        return;
    int i = at;
    for (; i + 1 < kParentSlots && m_ParentInfo[i + 1].lifetime != 0; ++i)
        m_ParentInfo[i] = m_ParentInfo[i + 1];
    memset(&m_ParentInfo[i], 0, sizeof m_ParentInfo[i]);
}

// ---------------------------------------------------------------------------------------------

void CGameNetwork::Stop() {
    // Closes the child, the pending joins, the listener, the data link and the join stream without
    // calling OnDisconnected; CleanUp does that as well. Role, mode and the discovery socket are
    // left as they are.
    CloseChild();
    for (SPendingJoin& join : m_PendingJoins) {
        CloseSocket(join.socket);
        join.received = 0;
        join.answered = false;
    }
    CloseSocket(m_iListenSocket);
    // One descriptor can stand in both members. It is forgotten in one so that it is closed once;
    // a second close could hit a descriptor opened since under the same number.
    if (m_iDataSocket == m_iServerSocket)
        m_iServerSocket = -1;
    CloseSocket(m_iDataSocket);
    CloseSocket(m_iJoinSocket);
    // A finished join keeps its state, while a join under way or a failed one goes back to none.
    if (m_eJoin != JOIN_DONE)
        m_eJoin = JOIN_NONE;
    m_iListenPort = -1;
}

void CGameNetwork::CleanUp() {
    Stop();
    OnDisconnected(m_iNetAID);
}
