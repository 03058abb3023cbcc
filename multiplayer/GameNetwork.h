// The local-multiplayer transport: host discovery, hosting and joining, the datagram link with its
// clocks, ping and loss counts, and the report of a lost link. Payloads are opaque to it.
#pragma once

#include "multiplayer/NetWire.h"

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Where the transport leaves the code the multiplayer error screen shows: 2059 (join refused or link
// reset), -1 for no text. The game points the transport at its own word; by default the transport
// keeps one itself.
class IMultiplayerErrorWord {
public:
    virtual ~IMultiplayerErrorWord() = default;
    virtual void SetMultiplayerErrorCode(int code) = 0;
    virtual int GetMultiplayerErrorCode() const = 0;
};

class CStoredMultiplayerErrorWord : public IMultiplayerErrorWord {
public:
    void SetMultiplayerErrorCode(int code) override { m_iCode = code; }
    int GetMultiplayerErrorCode() const override { return m_iCode; }

private:
    int m_iCode = -1;
};

class CGameNetwork {
public:
    static constexpr int kFailed = static_cast<int>(0x80004005u);
    static constexpr int kParentSlots = 100;
    static constexpr int kSlotLifetime = 100;   // frames a silent host stays listed
    static constexpr int kPingEntries = 30;
    static constexpr unsigned kProbeCycleMs = 500;
    static constexpr int kSweepStep = 15;       // addresses probed per cycle
    static constexpr int kReprobeSlots = 5;
    static constexpr unsigned kConnectLimitMs = 5000;
    static constexpr unsigned kHandshakeLimitMs = 2000;
    // After the host's answer, how long an answered device has to send its first datagram of the link
    // (a device of the game sends in the frame it joins); one that says nothing in time is closed and
    // counted. Every well-formed hello is answered at once, whoever else was answered before it: the
    // place goes to the first answered device whose datagram comes, so silent hellos hold nothing.
    static constexpr unsigned kFirstDatagramLimitMs = 1500;
    // Joining connections the host hears at once while their hellos come in or their first datagram is
    // awaited; one per source address.
    static constexpr int kPendingJoins = 4;
    // How far a datagram's send index may lie from the highest one read on this link, ahead and behind.
    // A peer sends a few datagrams a frame, so even a whole idle limit of losses stays far inside; an
    // index beyond is no datagram of the peer's (a forged or stray one) and is dropped and counted.
    static constexpr uint32_t kSequenceAhead = 1u << 16;
    static constexpr uint32_t kSequenceBehind = 1u << 16;
    static constexpr int kErrorJoinRefused = 2059;
    static constexpr int kInitialIdleLimitMs = 1000000;

    enum JOIN_STATE { JOIN_NONE, JOIN_CONNECTING, JOIN_SENDING_NAME, JOIN_WAITING_AID, JOIN_DONE, JOIN_FAILED };
    // Why the last join failed: no answer in time, refused (nobody listening, or closed or reset
    // without an answer), an answer that is not the handshake's, or another socket error.
    // Before any of that: a host address that is no dotted IPv4 address, or a data port this device
    // cannot bind (already in use).
    enum JOIN_FAILURE {
        JOIN_FAIL_NONE,
        JOIN_FAIL_NO_ANSWER,
        JOIN_FAIL_REFUSED,
        JOIN_FAIL_BAD_REPLY,
        JOIN_FAIL_UNREACHABLE,
        JOIN_FAIL_BAD_ADDRESS,
        JOIN_FAIL_DATA_PORT
    };

    struct SParentSlot {
        _Network_Discover_ParentInfo info;
        int lifetime; // live while non-zero
    };

    // Role 0, mode 1, nothing open, idle limit 1000000 ms, statistics cleared.
    CGameNetwork();
    // Closes every socket it holds.
    virtual ~CGameNetwork();
    CGameNetwork(const CGameNetwork&) = delete;
    CGameNetwork& operator=(const CGameNetwork&) = delete;

    // Host enumeration at each probe cycle: the count of live slots, each live slot in order, the end.
    virtual void OnHostsInfoEnumBegin(int) {}
    virtual void OnHostsInfoEnum(const _Network_Discover_ParentInfo&, int) {}
    virtual void OnHostsInfoEnumEnd() {}
    // On the host: a joining device finished its handshake and its first datagram of the link came.
    virtual void OnChildConnected(int, const char*) {}
    // A payload from aid (1 on the host, 0 on the child); valid only during the call.
    virtual void OnDataReceived(int, const void*, int) {}
    // The link to aid was lost, timed out, or a join failed (then with this device's own aid).
    virtual void OnDisconnected(int) {}
    // On the joining device: the host's answer arrived; aid is always 1.
    virtual void OnJoined(int) {}
    // The multiplayer game's state, which decides the error a reset link leaves (0 before a game).
    virtual int GetLinkGameState() const { return 0; }
    // Whether a data datagram that came is read at all; a development tool drops some to show the
    // link survives losses. The default reads every one, or with the drop stand-in set (a test aid,
    // NetDropEveryStandIn) discards every K-th.
    virtual bool AcceptDatagram();
    // Discards every K-th data datagram from now on (K 2 or more); 0 reads every one.
    void SetDropEvery(int every) { m_iDropEvery = every < 2 ? 0 : every; }

    // Stop(); returns 0.
    int InitializeNetwork();
    // Opens the discovery socket (bound to 7891 on the host); 1 on success, 0 on failure.
    int StartDiscover();
    // One discovery step: searcher in role 0, responder in role 1, nothing in role 2. Never blocks.
    void UpdateDiscover();
    void StopDiscover();
    // Runs the enumeration callbacks over the host table.
    void RefreshParentInfo();

    // Becomes the host: discovery responder, listening on 7890 or the next free port down to 7635.
    // 0, or kFailed after Stop().
    int StartParent();
    // Starts joining the host the record describes. The handshake runs in the following Update()
    // calls; it ends in OnJoined, or in a failure that leaves 2059 in the error word when the host
    // refused and reports OnDisconnected through CleanUp(). kFailed when it cannot even start.
    int StartChild(const _Network_Discover_ParentInfo& info);
    // One data step with the frame's elapsed milliseconds: accepting and the data link on the host,
    // the handshake and the data link on the child. Never blocks; allocates nothing.
    void Update(unsigned elapsedMs);
    // Sends one payload of at most 2032 bytes (2028 through a relay) to aid (-1: every child).
    int SendData(const void* data, int len, int aid);
    // Closes the child, listen and data sockets and the join connection; listen port -1.
    void Stop();
    // Stop(), then OnDisconnected(m_iNetAID).
    void CleanUp();

    int GetSameParentIndex(uint32_t id) const;
    int GetSameParentIndex(const char* name) const;
    // Inserts or refreshes a host: same name and (mode 1) same address is the same host.
    void AddParentInfo(const _Network_Discover_ParentInfo& info);
    // 0 while the child slot is free, else -1: a device has joined (its first datagram came).
    int GetEmptyChildInfo() const;
    // Whether an answered device's first datagram is awaited.
    bool IsChildAwaited() const;
    // Joining connections not joined yet: their hello still coming in, or answered and their first
    // datagram awaited.
    int GetPendingJoinCount() const;
    // The machine's host name cut at its first '.', or "".
    static void GetLocalDeviceName(char* buf, int size);
    // Whether text is a dotted IPv4 address ("a.b.c.d", each 0-255).
    static bool IsIPv4Literal(const char* text);
    // An empty name becomes "Device1" (host) or "Device2" (child).
    static void SetDefaultPlayerName(char* name, bool parent);

    // Adopt an open datagram socket and peer address as host or child; 0.
    int StartParent_OL(int socket, const sockaddr_in& addr);
    int StartChild_OL(int socket, const sockaddr_in& addr);
    // Relay mode: a datagram socket to the relay server at ip:port; 1 on success, 0 on failure.
    int StartClientSocket(const char* ip, int port);
    int GetPowerState() const { return 1; }
    int StartServerSocket(const char*, int) { return 1; }

    // The short-range wireless mode: its platform wrapper does nothing here.
    void StartBluetooth(bool host);
    void StartConnectBT(int slot);
    void RealeaseBluetooth();
    void DisableServerBT();
    void CheckServerBT();
    void RemoveParentInfoBT(uint32_t id);

    // Readers of received bytes, as the sockets feed them. A discovery reply from the IPv4 address
    // `source` (host byte order); true when it entered the table.
    bool HandleDiscoveryReply(const uint8_t* bytes, size_t size, uint32_t source);
    // A data datagram from `from` for aid: 0 handled, 1 dropped (counted in m_iDroppedSum).
    int HandleDatagram(const uint8_t* bytes, size_t size, const sockaddr_in& from, int aid);

    // Stand-ins for the machine: the address whose /24 the searcher sweeps (default getWifiIP(), or
    // a loopback address in ELEVEN_MP_LOCAL_IP), the address the sockets bind to (default every
    // interface), the name shown to others, and the millisecond clock. Each returns false and
    // changes nothing for text that is not a dotted IPv4 address.
    bool SetLocalAddress(const char* ip);
    bool SetBindAddress(const char* ip);
    void SetLocalName(const char* name);
    void SetClock(unsigned (*clock)()) { m_pClock = clock; }
    void SetErrorWord(IMultiplayerErrorWord* word) { m_pErrorWord = word ? word : &m_ownErrorWord; }
    IMultiplayerErrorWord& ErrorWord() const { return *m_pErrorWord; }
    JOIN_STATE GetJoinState() const { return m_eJoin; }
    JOIN_FAILURE GetJoinFailure() const { return m_eJoinFailure; }
    // The last join's failure for a person: "no answer from 127.0.0.1:7890", "refused by ...",
    // "bad reply from ...", "cannot reach ..."; "no answer yet from ..." while the join is under way;
    // "not an IPv4 address: TEXT" and "cannot bind the data port 127.0.0.1:34921 (REASON) to join ...".
    // A failure is also logged.
    void DescribeJoinFailure(char* out, size_t size) const;
    // The sweep from `start` (1 to 254): the last address probed and the next cycle's start.
    static void SweepRange(int start, int& last, int& next);

    // 1 direct link, 2 short-range wireless, 3 through a relay server; one value for the process.
    static inline int m_iNetworkMode = 0;

    SParentSlot m_ParentInfo[kParentSlots];
    uint32_t m_iGameTag = NetWire::kGameTag;
    int m_iListenPort = -1;
    int m_iRole = 0; // 0 searching, 1 host, 2 child
    int m_iPlayerCount = 0;
    int m_iNetAID = 0;
    char m_szLocalName[NetWire::kNameSize] = {};
    int m_bDiscovering = 0;
    uint32_t m_uLastProbeTime = 0;
    int m_bBusy = 0;
    int m_iIdleTime = 0;
    int m_iDisconnectTimeout = kInitialIdleLimitMs;
    sockaddr_in m_PeerAddr{};
    sockaddr_in m_ServerAddr{};
    uint32_t m_uRelayWord[2] = {0, 0};
    uint8_t m_bRelayFlag = 0;

    // Link statistics of this game.
    uint32_t m_uSendPackageIndex = 0;
    int m_iPrvReceiveIndex = -1;
    uint32_t m_uOtherPlayerTime = 0;
    struct {
        uint32_t sendTime;
        int roundTrip;
    } m_PingTimeList[kPingEntries] = {};
    int m_iPingTimeIndex = 0;
    int m_iPingTime = 0;
    int m_iLostPackageSum = 0;
    int m_iRcvBeforeKeyPackageCount = 0;
    int m_iDroppedSum = 0;     // datagrams refused for their length, source or send index
    int m_iRefusedJoinSum = 0; // joining connections closed without a join: no whole, well-formed hello in time, no datagram after the answer, no free slot, or crowded out
    int m_iSentSum = 0;
    int m_iReceivedSum = 0;
    int m_iCurrentMsgIP = 1;   // next last octet of the sweep
    char m_szWifiIP[NetWire::kAddressSize] = {}; // the address whose /24 is swept

    static inline int m_iBluetoochHandle = 0;
    static inline int m_iTheOtherID = 0;

    // The ping for a statistics line: the mean round trip in milliseconds, "-" while none was measured.
    std::string PingText() const;

private:
    struct SChildInfo {
        int socket = -1;
        char name[NetWire::kNameSize] = {};
        uint8_t reserved[64] = {};
        bool connected = false;     // the handshake finished and the first datagram came
    };
    // A joining connection before it joins: its hello coming in, then answered and waiting for its
    // first datagram. A silent or slow one holds only its own entry, so it cannot keep a device of the
    // game from joining meanwhile.
    struct SPendingJoin {
        int socket = -1;
        int received = 0;           // name bytes so far
        uint32_t since = 0;         // when the connection was taken
        bool answered = false;      // its hello was answered; its first datagram is awaited
        uint32_t answeredAt = 0;
        uint8_t buffer[NetWire::kNameSize] = {};
        sockaddr_in from{};         // the joining connection's source
    };

    void UpdateDiscoverSearcher();
    void UpdateDiscoverResponder();
    bool SendProbe(uint32_t address);
    bool MayAnswer(uint32_t address, uint16_t port, uint32_t now);
    // The host's step: new joining connections, the data link, then the joins under way.
    void UpdateListenAndData();
    void UpdateParentListen();
    void UpdateParentHandshake();
    // Reads what the pending join has sent; a whole, well-formed hello is answered. An answered one
    // whose first datagram does not come in time, or whose stream closes, is refused.
    void StepPendingJoin(SPendingJoin& join);
    void AnswerJoin(SPendingJoin& join);
    // The answered join whose data port is `from`, or null.
    SPendingJoin* AnsweredJoinAt(const sockaddr_in& from);
    // The answered device's first datagram came: the place is its own, the other joins are refused.
    void ConfirmChild(SPendingJoin& join);
    // Once no answered device is awaited and none has joined, the data socket closes (a new one is
    // opened for the next answer) and the link's counts start afresh.
    void CloseUnusedDataSocket();
    // Whether index fits the link's sequence (the first datagram of a link sets it); moves the highest
    // index read when it does.
    bool FitsSequence(uint32_t index);
    void CountDropped(const char* why);
    // Ends a join that could not start (cause BAD_ADDRESS or DATA_PORT, errno kept for the text): logged,
    // sockets closed, nothing reported (the caller hears kFailed).
    int FailJoinStart(JOIN_FAILURE cause, const char* address, int port);
    // Where an accepted connection from `from` waits for its hello: the entry of an earlier connection
    // from the same address, else a free one, else the oldest (the connections they hold are refused).
    SPendingJoin& PendingEntryFor(const sockaddr_in& from);
    void UpdateChildJoin();
    static JOIN_FAILURE JoinFailureOf(int error);
    // Ends the join; resetByHost leaves 2059 in the error word. report tells the failure through
    // CleanUp() (OnDisconnected); otherwise the sockets only close.
    void FailJoin(JOIN_FAILURE cause, bool resetByHost, bool report = true);
    // Closes a joining connection without a join, and counts it.
    void RefuseJoin(SPendingJoin& join, const char* why);
    void CountRefusedJoin(const char* why);
    void UpdateData(int aid);
    // 0 handled or dropped, 1 nothing waiting, kFailed for a socket error (errno kept).
    int ReadOneDatagram(int socket, int aid);
    int SendRelay(const uint8_t* data, int len);
    void CalculatePing(uint32_t sendTime);
    void CalculatePackageLost(uint32_t index);
    void LinkLost(int aid);
    // Adds a frame's milliseconds to the time nothing has been heard (saturating).
    void AddIdleTime(unsigned elapsedMs);
    void NoteReset(int error);
    void CloseChild();
    void CloseSocket(int& socket);
    int OpenDatagramSocket(uint16_t port);
    void ResetStatistics();
    uint32_t Now() const { return m_pClock(); }
    const char* NameForJoin(bool parent);

    SChildInfo m_ChildInfo;
    SPendingJoin m_PendingJoins[kPendingJoins];
    int m_iListenSocket = -1;
    int m_iDiscoverSocket = -1;
    int m_iDataSocket = -1;
    int m_iServerSocket = -1;
    int m_iJoinSocket = -1;
    JOIN_STATE m_eJoin = JOIN_NONE;
    JOIN_FAILURE m_eJoinFailure = JOIN_FAIL_NONE;
    sockaddr_in m_JoinTarget{};
    uint32_t m_uJoinSince = 0;
    int m_iJoinSent = 0;
    int m_iJoinReceived = 0;
    uint8_t m_JoinBuffer[NetWire::kNameSize] = {};
    char m_szJoinAddress[NetWire::kAddressSize] = {}; // the host address as given, for a failure's text
    int m_iJoinError = 0; // errno of a join that could not start
    uint32_t m_uBindAddress = INADDR_ANY; // host byte order
    char m_szNameOverride[NetWire::kNameSize] = {};
    bool m_bLocalAddressGiven = false;
    bool m_bSequenceKnown = false; // a datagram of this link was read
    uint32_t m_uHighIndex = 0;     // the highest send index read on this link
    int m_iDropEvery = 0;    // the drop stand-in taken at construction; 0 reads every datagram
    long m_iArrivedSum = 0;  // data datagrams arrived, counted for m_iDropEvery
    unsigned (*m_pClock)();
    CStoredMultiplayerErrorWord m_ownErrorWord;
    IMultiplayerErrorWord* m_pErrorWord = &m_ownErrorWord;

    // Probe answers per source within the current second.
    struct SAnswered {
        uint32_t address = 0;
        uint16_t port = 0;
        uint32_t since = 0;
        int count = 0;
    };
    static constexpr int kAnsweredSources = 16;
    static constexpr int kAnswersPerSecond = 4;
    SAnswered m_Answered[kAnsweredSources];

    uint8_t m_RecvBuffer[NetWire::kRecvBufferSize];
};
