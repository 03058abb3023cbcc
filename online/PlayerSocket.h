// The online client's socket: one HTTP exchange at a time as a state machine stepped once a frame,
// over platform operations a subclass supplies. Used by the HTTP object (online/PlayerHttp.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The socket's user: supplies the request bytes and takes the response.
class ZYTPlayerSocketObserver {
public:
    virtual ~ZYTPlayerSocketObserver() = default;
    // The bytes to send and their count; read at every send step.
    virtual const char* GetRequestData() = 0;
    virtual int GetRequestLength() = 0;
    // Once per exchange, when the response ends: the complete body (it may be empty).
    virtual void SetResponseData(const char* data, int length) = 0;
    // The body bytes received so far, after each block once the header has been seen; 0 on failure.
    virtual void SetResponseLen(int length) = 0;
};

// What a response may hold and how its head reads. Outside bytes: every size is checked against the
// limit before it is used.
namespace HttpWire {

// The default cap of a response body, settable per HTTP object.
static constexpr size_t kDefaultResponseLimit = 1u << 20;
// The header block (status line and fields) may hold at most this many bytes.
static constexpr size_t kHeaderLimit = 16384;

struct HeaderInfo {
    bool lengthKnown = false;
    size_t length = 0;
    bool chunked = false;
};
// Reads the header block (without its closing empty line): a "Content-Length" field (name in any
// letter case, at the start of a line after the status line) whose value is decimal digits with
// optional blanks around, and a "Transfer-Encoding" field naming "chunked". False when the length
// does not parse or passes limit. A chunked body ignores any length.
bool ParseHeader(const char* block, size_t size, size_t limit, HeaderInfo& info);

// The status code of a head's first line, "HTTP/d.d NNN" and then a blank or the line's end; 0 when
// the line does not read so.
int ParseStatus(const char* block, size_t size);

enum ChunkResult { kChunksMalformed = -1, kChunksIncomplete = 0, kChunksComplete = 1 };
// Decodes a chunked body: size lines of hexadecimal digits (an extension after them is ignored),
// each chunk's data followed by CRLF, until a 0 size line. out (when given) receives the data decoded
// so far. Malformed when a size line has no digit, a size or the sum passes limit, or a chunk's data
// is not followed by CRLF. Incomplete when the bytes end before the 0 size line.
ChunkResult DecodeChunked(const char* data, size_t size, size_t limit, std::string* out);

} // namespace HttpWire

class ZYTPlayerSocket {
public:
    enum State {
        STATE_IDLE = 0,
        STATE_RESOLVE = 1,
        STATE_CONNECT = 2,
        STATE_SEND_REQUEST = 3,
        STATE_WAIT_RESPONSE = 4,
        STATE_COMPLETE = 5,
        STATE_DONE = 6,
        STATE_ERROR = 7,
        STATE_CANCELLED = 8,
    };
    enum ConnectState {
        CONNECT_NONE = 0,     // not connected yet
        CONNECT_MADE = 1,     // connected, not yet reported
        CONNECT_REPORTED = 2, // connected and reported
        CONNECT_FAILED = 3,
        CONNECT_PENDING = 4,  // the non-blocking connect is under way
    };
    enum XSocketSelectFlag { SELECT_READ = 0, SELECT_WRITE = 1 };
    enum SocketType { SOCKET_NONE = 0, SOCKET_STREAM = 1, SOCKET_DATAGRAM = 2 };
    // Recv's answer when nothing can be read now without waiting.
    static constexpr int kWouldBlock = -2;
    static constexpr int kBlockSize = 2048;
    // A name lookup and a connection may take this long before the exchange fails.
    static constexpr unsigned kLookupLimitMs = 10000;
    static constexpr unsigned kConnectLimitMs = 5000;

    // host: the server's name or dotted address (copied; null for none); port in host byte order.
    ZYTPlayerSocket(const char* host, int port, ZYTPlayerSocketObserver* observer);
    virtual ~ZYTPlayerSocket() = default;
    ZYTPlayerSocket(const ZYTPlayerSocket&) = delete;
    ZYTPlayerSocket& operator=(const ZYTPlayerSocket&) = delete;

    // Begins a new exchange: state 1; the address is looked up again (normally from the host cache).
    // A descriptor still open from an unfinished exchange is closed.
    virtual void Start();
    // One step of the exchange; never waits. See PlayerSocket.cpp for the steps.
    virtual void Run();
    // States 1 to 5 and 8: state 8 and the descriptor closed. Otherwise nothing.
    virtual void Cancel();
    virtual bool IsInProgress() const { return m_state >= STATE_RESOLVE && m_state <= STATE_COMPLETE; }
    virtual bool IsErrorOccurred() const { return m_state == STATE_ERROR; }
    // The send percentage when 100 or less, else 0.
    int GetSendPercentage() const { return m_sendPercentage <= 100 ? m_sendPercentage : 0; }
    // True once the first request byte of this exchange went out; *time is then the clock reading.
    bool GetFirstSendTime(unsigned* time) const;
    // The largest body accepted; a longer one fails the exchange.
    void SetResponseLimit(size_t limit) { m_responseLimit = limit; }
    size_t GetResponseLimit() const { return m_responseLimit; }

    // The status code of this exchange's response head; 0 before the head or when its status line
    // does not read. A head with a 4xx or 5xx status ends the exchange there with an empty body.
    int GetStatus() const { return m_status; }
    int GetState() const { return m_state; }
    int GetConnectState() const { return m_connectState; }
    int GetSocket() const { return m_socket; }
    int GetPort() const { return m_port; }
    const char* GetHost() const { return m_host.empty() ? nullptr : m_host.c_str(); }

    // The dotted address and port of the peer an Accept answered; null and 0 for other sockets.
    const char* GetAcceptIP() const { return m_acceptIP.empty() ? nullptr : m_acceptIP.c_str(); }
    void SetAcceptIP(const char* address) { m_acceptIP = address ? address : ""; }
    int GetAcceptPort() const { return m_acceptPort; }
    void SetAcceptPort(int port) { m_acceptPort = port; }
    // Takes descriptor as this socket's own; one still open is closed first (a descriptor is never
    // left without an owner).
    void SetSocket(int descriptor);
    // SOCKET_STREAM or SOCKET_DATAGRAM once one of the Create...Socket operations made the descriptor.
    int GetSocketType() const { return m_socketType; }
    void SetSocketType(int type) { m_socketType = type; }

    // ---- Platform operations ----
    // Looks the socket's host name up: 1 with *address (IPv4, network byte order) filled, 0 while the
    // answer is pending, -1 when the name does not resolve or is refused.
    virtual int ResolveHost(uint32_t* address) = 0;
    // A non-blocking TCP socket; 1, or 0 with state 7.
    virtual int CreateSocket() = 0;
    virtual int GetLastError() = 0;
    // Two-step connect: 0 while connecting (connect state 4) and on the call the connection is made
    // (state 1); 1 on the next call (state 2); 0 afterwards. A failure closes the descriptor and sets
    // state 7 and connect state 3.
    virtual int Connect() = 0;
    // Closes the descriptor when there is one; always 1.
    virtual int CloseSocket() = 0;
    // Without waiting: 1 when the descriptor is readable (flag 0) or writable (flag 1), else 0.
    virtual int Select(XSocketSelectFlag flag) = 0;
    // The answer of the last Select.
    virtual int IsReadyForRW() = 0;
    // Bytes sent (0 when none can be now), or -1 on failure.
    virtual int Send(const char* data, int length) = 0;
    // Bytes received, 0 at the end of the stream, kWouldBlock, or -1 on failure.
    virtual int Recv(char* buffer, int size) = 0;

    // ---- Datagrams, listening and the local address (all IPv4; ports in host byte order) ----
    // A new non-blocking descriptor (one still open is closed first): 1, or 0 when the system refuses.
    virtual int CreateTcpSocket() = 0;
    virtual int CreateUdpSocket() = 0;
    virtual int CreateIcmpSocket() = 0;
    // Makes the descriptor non-blocking with a 30 s receive limit: 1, or 0 without a descriptor.
    virtual int SetNonBlocking() = 0;
    // Allows sending to the broadcast address: 0, or -1 on failure.
    virtual int SetBroadcast() = 0;
    // One datagram to 255.255.255.255:port: bytes sent, 0 when none can be now, -1 on failure.
    virtual int SendBroadcast(const char* data, int length, int port) = 0;
    // One datagram to a dotted address (a name is refused): as SendBroadcast.
    virtual int SendTo(const char* data, int length, const char* address, int port) = 0;
    // One datagram: its size, kWouldBlock when none is waiting, -1 on failure.
    virtual int RecvFrom(char* buffer, int size) = 0;
    // As RecvFrom; on a positive result *address is a new dotted text of the sender (release with
    // XP_API_FREE) and *port its port, otherwise null and 0.
    virtual int RecvFromUnkownIP(char* buffer, int size, char** address, int* port) = 0;
    // Binds to a dotted local address (any address when null) and port; a port that cannot be bound
    // passes to the next, up to 100 further. The port bound (the system's choice for port 0), or -1.
    virtual int Bind(const char* address, int port) = 0;
    // 0, or -1 on failure.
    virtual int Listen(int backlog) = 0;
    // The next waiting connection as a socket of its own (peer address and port set, type stream),
    // or null when none waits.
    virtual std::unique_ptr<ZYTPlayerSocket> Accept() = 0;
    // The descriptor's local port, -1 when none.
    virtual int GetSocketPort() = 0;
    // The machine's name as a new text (release with XP_API_FREE), also stored in *text; null on failure.
    virtual char* GetHostName(char** text) = 0;
    // The machine's own IPv4 address as dotted text, empty when it has none.
    virtual std::string GetSocketAddr() = 0;
    // Copies GetSocketAddr into target of capacity bytes: 1, or 0 (target empty) when there is none
    // or it does not fit.
    virtual int GetLocalIP(char* target, int capacity) = 0;

protected:
    void Fail(const char* trace);
    void Deliver();

    int m_state = STATE_IDLE;
    int m_socket = -1;
    bool m_haveAddress = false;
    uint32_t m_address = 0; // the socket's own copy of the looked-up address, network byte order
    int m_port = 0;
    std::string m_host;
    ZYTPlayerSocketObserver* m_observer = nullptr;
    char m_recvBuffer[kBlockSize] = {};
    std::string m_response;
    bool m_headerPending = false;
    bool m_lengthKnown = false;
    bool m_chunked = false;
    size_t m_expectedLength = 0;
    int m_status = 0;
    int m_bytesSent = 0;
    int m_sendPercentage = 0;
    unsigned m_connectTime = 0;
    unsigned m_sendTime = 0;
    unsigned m_stepStart = 0; // when the lookup or the connect began
    bool m_sendStarted = false;
    unsigned m_firstSendTime = 0;
    int m_connectState = CONNECT_NONE;
    int m_socketType = SOCKET_NONE;
    std::string m_acceptIP;
    int m_acceptPort = 0;
    size_t m_responseLimit = HttpWire::kDefaultResponseLimit;
};
