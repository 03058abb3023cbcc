// The HTTP exchange of the online client's socket: lookup, connect, send, receive, unwrap, deliver;
// and the bounded readers of a response's header and chunked body.
#include "online/PlayerSocket.h"

#include "core/PlatformServices.h"
#include "online/XPPorting.h"

#include <cstring>

namespace HttpWire {

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

static char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True when line (of length size) starts with the field name and a colon; *value then points after it.
static bool FieldIs(const char* line, size_t size, const char* name, size_t* valueAt) {
    // The size test comes first, so line[n] and the loop below stay inside the line. For
    // "Content-Length: 5" n is 14 and the value starts at 15; a blank before the colon means no
    // match.
    size_t n = strlen(name);
    if (size <= n || line[n] != ':')
        return false;
    // Only the line is lowered, so name must be passed in lower case.
    for (size_t i = 0; i < n; ++i)
        if (Lower(line[i]) != name[i])
            return false;
    *valueAt = n + 1;
    return true;
}

bool ParseHeader(const char* block, size_t size, size_t limit, HeaderInfo& info) {
    // The result is reset first, so nothing from an earlier response remains. Returning false
    // means the length field cannot be relied on: no digits, other characters around them, a value
    // over the limit, or two fields that disagree.
    info = HeaderInfo();
    bool sawLength = false;
    size_t length = 0;
    // The first line is the status line; fields follow, one a line.
    size_t at = 0;
    // The status line is never tested as a field; ParseStatus reads it separately.
    bool first = true;
    while (at < size) {
        size_t end = at;
        // A line ends only at a CR followed by LF. The last line may end at the block's end
        // instead, as Run passes the head without its closing empty line.
        while (end < size && !(block[end] == '\r' && end + 1 < size && block[end + 1] == '\n'))
            ++end;
        const char* line = block + at;
        size_t lineSize = end - at;
        size_t valueAt = 0;
        if (!first && FieldIs(line, lineSize, "content-length", &valueAt)) {
            size_t i = valueAt;
            while (i < lineSize && IsBlank(line[i]))
                ++i;
            size_t digits = 0;
            size_t value = 0;
            for (; i < lineSize && line[i] >= '0' && line[i] <= '9'; ++i, ++digits) {
                // The limit is checked after each digit, so a long run of digits is refused before
                // the number can overflow. With a limit of 1000, "5000" passes 5, 50 and 500 and
                // is refused at 5000.
                value = value * 10 + static_cast<size_t>(line[i] - '0');
                if (value > limit)
                    return false;
            }
            while (i < lineSize && IsBlank(line[i]))
                ++i;
            // Repeated length fields are accepted when they give the same number. Two different
            // ones would leave the end of the body undecided.
            if (digits == 0 || i != lineSize || (sawLength && value != length))
                return false;
            sawLength = true;
            length = value;
        } else if (!first && FieldIs(line, lineSize, "transfer-encoding", &valueAt)) {
            std::string value;
            for (size_t i = valueAt; i < lineSize; ++i)
                value += Lower(line[i]);
            // A search, not an equality test, so a list such as "gzip, chunked" also counts as
            // chunked.
            if (value.find("chunked") != std::string::npos)
                info.chunked = true;
        }
        first = false;
        at = end + 2;
    }
    // Chunked framing wins over a declared length, which is then left unset.
    if (!info.chunked && sawLength) {
        info.lengthKnown = true;
        info.length = length;
    }
    return true;
}

// Returns the three-digit status, or 0 when the line does not have the expected form; Run does not
// treat 0 as a failure.
int ParseStatus(const char* block, size_t size) {
    static const char kVersion[] = "HTTP/";
    // The terminator is not counted, so lead is 5 and the shortest accepted block has 12 bytes, as
    // in "HTTP/1.1 200".
    const size_t lead = sizeof kVersion - 1;
    // "HTTP/" d "." d " " NNN
    if (!block || size < lead + 7 || memcmp(block, kVersion, lead) != 0)
        return 0;
    const char* p = block + lead;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!digit(p[0]) || p[1] != '.' || !digit(p[2]) || p[3] != ' ')
        return 0;
    const char* code = p + 4;
    const size_t codeAt = static_cast<size_t>(code - block);
    if (size < codeAt + 3 || !digit(code[0]) || !digit(code[1]) || !digit(code[2]))
        return 0;
    // The code must end after its third digit, so "2000" is not read as 200.
    if (size > codeAt + 3 && code[3] != ' ' && code[3] != '\r')
        return 0;
    return (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
}

// Returns -1 for any other character, which is how DecodeChunked finds the end of the digits.
static int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Each call starts at the first byte and keeps no state between calls, so the caller passes the
// whole raw body every time. With a null out the body is only checked. "4\r\nWiki\r\n0\r\n" reads
// size 4, copies Wiki, steps over its CRLF to offset 9, finds size 0 and is complete. On an
// incomplete result, out holds the part decoded so far.
ChunkResult DecodeChunked(const char* data, size_t size, size_t limit, std::string* out) {
    if (out)
        out->clear();
    size_t at = 0;
    size_t total = 0;
    for (;;) {
        // A size line: hexadecimal digits, then anything up to CRLF.
        size_t lineEnd = at;
        while (lineEnd + 1 < size && !(data[lineEnd] == '\r' && data[lineEnd + 1] == '\n'))
            ++lineEnd;
        size_t digitsEnd = at;
        size_t chunk = 0;
        while (digitsEnd < size && HexValue(data[digitsEnd]) >= 0) {
            chunk = chunk * 16 + static_cast<size_t>(HexValue(data[digitsEnd]));
            // Checking after every digit stops an overlong size before it can overflow.
            if (chunk > limit)
                return kChunksMalformed;
            ++digitsEnd;
        }
        // With digits but no line end the rest may still arrive, so this is incomplete. A first
        // character that is not hexadecimal can never become a size line and is refused at once.
        if (lineEnd + 1 >= size) // no CRLF yet
            return digitsEnd == at && digitsEnd < size ? kChunksMalformed : kChunksIncomplete;
        if (digitsEnd == at || digitsEnd > lineEnd)
            return kChunksMalformed;
        // The zero-size line itself ends the body; the decoder does not wait for the empty line
        // after it.
        if (chunk == 0)
            return kChunksComplete; // trailer lines are ignored
        // Written as a subtraction so that the sum cannot overflow; total never exceeds limit,
        // because each chunk passes this test before it is added.
        if (chunk > limit - total)
            return kChunksMalformed;
        size_t dataAt = lineEnd + 2;
        // A chunk may have arrived only in part: the available bytes are copied, and the result is
        // incomplete.
        size_t available = size - dataAt < chunk ? size - dataAt : chunk;
        if (out)
            out->append(data + dataAt, available);
        total += chunk;
        if (available < chunk)
            return kChunksIncomplete;
        at = dataAt + chunk;
        // The CRLF after the chunk's data has not fully arrived. If one byte of it is there, it
        // must already be the CR.
        if (at + 2 > size) {
            if (at < size && data[at] != '\r')
                return kChunksMalformed;
            return kChunksIncomplete;
        }
        if (data[at] != '\r' || data[at + 1] != '\n')
            return kChunksMalformed;
        at += 2;
    }
}

} // namespace HttpWire

// Times are unsigned milliseconds, so a difference of two of them stays right when the clock wraps
// between them.
static unsigned Now() { return static_cast<unsigned>(OS_DeviceGetTime()); }

ZYTPlayerSocket::ZYTPlayerSocket(const char* host, int port, ZYTPlayerSocketObserver* observer)
    : m_port(port), m_observer(observer) {
    if (host)
        m_host = host;
}

void ZYTPlayerSocket::SetSocket(int descriptor) {
    // Setting the same descriptor again must not close it; a different one replaces the old, which
    // is closed first.
    if (descriptor != m_socket)
        CloseSocket();
    m_socket = descriptor;
}

// Returns whether a byte of the request has gone out yet; until then *time is left untouched.
bool ZYTPlayerSocket::GetFirstSendTime(unsigned* time) const {
    if (m_sendStarted && time)
        *time = m_firstSendTime;
    return m_sendStarted;
}

// Prepares a new exchange from any state, closing a connection that is still open. No network step
// happens here: the lookup begins with the next Run, and its time limit counts from m_stepStart.
void ZYTPlayerSocket::Start() {
    CloseSocket();
    memset(m_recvBuffer, 0, sizeof(m_recvBuffer));
    m_haveAddress = false;
    m_connectState = CONNECT_NONE;
    m_bytesSent = 0;
    m_sendPercentage = 0;
    m_sendStarted = false;
    m_response.clear();
    m_headerPending = false;
    m_lengthKnown = false;
    m_chunked = false;
    m_expectedLength = 0;
    m_status = 0;
    m_stepStart = Now();
    m_state = STATE_RESOLVE;
}

void ZYTPlayerSocket::Cancel() {
    // The range test relies on the order of the state enumerators. A state outside the range, such
    // as STATE_ERROR when it lies there, is kept, so its outcome is not overwritten.
    if ((m_state >= STATE_RESOLVE && m_state <= STATE_COMPLETE) || m_state == STATE_CANCELLED) {
        m_connectState = CONNECT_NONE;
        m_state = STATE_CANCELLED;
        CloseSocket();
    }
}

// The trace must hold one %d for the error code, which is read before the socket is closed. The
// observer is not told here; the receive step reports a length of 0 itself after calling this.
void ZYTPlayerSocket::Fail(const char* trace) {
    XP_DEBUG_OUT(trace, GetLastError());
    CloseSocket();
    m_response.clear();
    m_state = STATE_ERROR;
}

void ZYTPlayerSocket::Deliver() {
    XP_DEBUG_OUT("XSocket::Run(): Close connection \n");
    CloseSocket();
    // The observer gets a pointer into m_response, which is cleared right after the call, so the
    // pointer is good only during it. An empty response is delivered too, with length 0.
    if (m_observer)
        m_observer->SetResponseData(m_response.data(), static_cast<int>(m_response.size()));
    m_response.clear();
    m_state = STATE_DONE;
}

// One step a call:
//  1 resolve: the lookup runs in the background and is polled (10 s at most); then the descriptor.
//  2 connect: non-blocking, polled (5 s at most); the connection is reported one call after it is made.
//  3 send: up to 2048 bytes when writable; the first byte stamps the send time.
//  4 receive: up to 2048 bytes when readable. The head is read once its empty line has arrived; the
//    body is then complete by its declared length, by its last chunk, or when the server closes.
//  5 complete: the body goes to the observer (one call after its last bytes arrived).
void ZYTPlayerSocket::Run() {
    switch (m_state) {
    case STATE_IDLE:
    case STATE_ERROR:
    case STATE_CANCELLED:
        XP_DEBUG_OUT("ZYTPlayerSocket::Run(): m_state is %d, quit Run()!!\n", m_state);
        return;
    case STATE_DONE:
        return;
    case STATE_RESOLVE: {
        if (!m_haveAddress) {
            int found = ResolveHost(&m_address);
            // Zero means the lookup is still running and is asked again on the next call; a
            // negative result is a failure.
            if (found == 0) {
                if (Now() - m_stepStart > kLookupLimitMs)
                    Fail("XSocket::Run() GETHOSTBYNAME_TIMEOUT err = %d \n");
                return;
            }
            if (found < 0) {
                Fail("XSocket::Run() GETHOSTBYNAME_TIMEOUT err = %d \n");
                return;
            }
            m_haveAddress = true;
        }
        if (CreateSocket()) {
            // The step clock restarts, so the connection gets its own time limit whatever the
            // lookup used.
            m_stepStart = Now();
            m_state = STATE_CONNECT;
        } else {
            Fail("XSocket::Run() Error CreateSocket err = %d \n");
        }
        return;
    }
    case STATE_CONNECT: {
        int result = Connect();
        // Only a result of 1 moves on to sending. Otherwise m_connectState decides: made waits for
        // the next call, pending waits until the limit, and anything else fails.
        if (result == 1) {
            XP_DEBUG_OUT("XSocket::Run(): Connected \n");
            m_bytesSent = 0;
            m_sendPercentage = 0;
            m_connectState = CONNECT_NONE;
            m_connectTime = Now();
            m_state = STATE_SEND_REQUEST;
        } else if (m_connectState == CONNECT_MADE) {
            XP_DEBUG_OUT("XSocket::Run(): Connecting... \n");
        } else if (m_connectState == CONNECT_PENDING) {
            if (Now() - m_stepStart > kConnectLimitMs) {
                m_connectState = CONNECT_FAILED;
                Fail("XSocket::Run() CONNECT_STATE_WAITING err = %d \n");
            }
        } else {
            m_connectState = CONNECT_NONE;
            Fail("XSocket::Run() CONNECT_STATE_WAITING err = %d \n");
        }
        return;
    }
    case STATE_SEND_REQUEST: {
        if (!Select(SELECT_WRITE))
            return;
        // Length and data are asked for again on every call while m_bytesSent marks the place
        // reached, so the observer must keep the request unchanged until it is sent. Without an
        // observer the total is 0 and the step ends at once.
        int total = m_observer ? m_observer->GetRequestLength() : 0;
        const char* data = m_observer ? m_observer->GetRequestData() : nullptr;
        int remaining = total - m_bytesSent;
        if (remaining > 0 && data) {
            // At most one block goes out a call: with blocks taken whole, 5000 bytes go as 2048,
            // 2048 and 904. When Send takes less, the next call continues from the new offset.
            int sent = Send(data + m_bytesSent, remaining > kBlockSize ? kBlockSize : remaining);
            if (sent < 0) {
                Fail("XSocket::Run() Send err = %d \n");
                return;
            }
            if (sent > 0 && !m_sendStarted) {
                m_sendStarted = true;
                m_firstSendTime = Now();
            }
            m_bytesSent += sent;
            // The product is formed in 64 bits because 30,000,000 bytes times 100 no longer fits
            // an int. After 2048 of 5000 bytes the result is 40.
            if (total > 0)
                m_sendPercentage = static_cast<int>(static_cast<int64_t>(m_bytesSent) * 100 / total);
        }
        if (m_bytesSent >= total) {
            XP_DEBUG_OUT("XSocket::Run(): Send successful. \n");
            m_response.clear();
            m_headerPending = true;
            m_lengthKnown = false;
            m_chunked = false;
            XP_DEBUG_OUT("XSocket::Run(): The amount of sent is: %d\n", total);
            XP_DEBUG_OUT("XSocket::Run(): The time of sent is: %d\n", static_cast<int>(Now() - m_connectTime));
            m_sendTime = Now();
            m_state = STATE_WAIT_RESPONSE;
        }
        return;
    }
    case STATE_WAIT_RESPONSE:
        break;
    case STATE_COMPLETE:
        Deliver();
        return;
    default:
        return;
    }

    // STATE_WAIT_RESPONSE
    if (!Select(SELECT_READ))
        return;
    XP_DEBUG_OUT("XSocket::Run(): Have someting to receive. \n");
    memset(m_recvBuffer, 0, sizeof(m_recvBuffer));
    int n = Recv(m_recvBuffer, kBlockSize);
    // Tested before the check for negative results, so that having nothing to read yet is not
    // taken for an error; the state stays and the next call tries again.
    if (n == kWouldBlock)
        return;
    if (n < 0) {
        Fail("XSocket::Run() STATE_WAIT_RESPONSE Recv err = %d \n");
        if (m_observer)
            m_observer->SetResponseLen(0);
        return;
    }
    if (n == 0) {
        // The server closed: what arrived is the body, unless the head never ended or the chunks
        // do not read.
        if (m_headerPending) {
            Fail("XSocket::Run() closed before the response head ended err = %d \n");
            if (m_observer)
                m_observer->SetResponseLen(0);
            return;
        }
        // Only a malformed body fails here. An incomplete one is delivered with the bytes decoded
        // up to the close.
        if (m_chunked) {
            std::string body;
            if (HttpWire::DecodeChunked(m_response.data(), m_response.size(), m_responseLimit, &body) ==
                HttpWire::kChunksMalformed) {
                Fail("XSocket::Run() chunked body does not read err = %d \n");
                if (m_observer)
                    m_observer->SetResponseLen(0);
                return;
            }
            m_response.swap(body);
        }
        // After a close, delivery happens in this same call, without passing through
        // STATE_COMPLETE.
        Deliver();
        return;
    }

    // Each piece stays within its bound before it is kept: the head, the raw chunked body (its
    // framing may add a little over the body's own limit) or the body.
    size_t bound = m_headerPending ? HttpWire::kHeaderLimit + 4 + m_responseLimit
                   : m_chunked     ? m_responseLimit + m_responseLimit / 8 + 4096
                                   : m_responseLimit;
    if (m_response.size() + static_cast<size_t>(n) > bound) {
        Fail("XSocket::Run() response passes its limit err = %d \n");
        if (m_observer)
            m_observer->SetResponseLen(0);
        return;
    }
    m_response.append(m_recvBuffer, static_cast<size_t>(n));

    if (m_headerPending) {
        // The search covers everything gathered so far, because the closing empty line may be
        // split between two pieces.
        size_t end = m_response.find("\r\n\r\n");
        if (end == std::string::npos || end == 0) {
            if (m_response.size() > HttpWire::kHeaderLimit) {
                Fail("XSocket::Run() response head too long err = %d \n");
                if (m_observer)
                    m_observer->SetResponseLen(0);
            }
            return;
        }
        HttpWire::HeaderInfo info;
        // The head's length is tested again here, since its end may arrive in the same piece that
        // carries it past the limit.
        if (end > HttpWire::kHeaderLimit || !HttpWire::ParseHeader(m_response.data(), end, m_responseLimit, info)) {
            Fail("XSocket::Run() response head does not read err = %d \n");
            if (m_observer)
                m_observer->SetResponseLen(0);
            return;
        }
        m_status = HttpWire::ParseStatus(m_response.data(), end);
        if (m_status >= 400 && m_status <= 599) {
            // The server refused or failed: what follows is its page, not the service's reply.
            XP_DEBUG_OUT("XSocket::Run(): the server answered with status %d \n", m_status);
            // The page is dropped, and the next call delivers an empty body; m_status keeps the
            // code.
            m_response.clear();
            m_headerPending = false;
            m_state = STATE_COMPLETE;
            return;
        }
        m_lengthKnown = info.lengthKnown;
        m_expectedLength = info.length;
        m_chunked = info.chunked;
        // Four bytes beyond the head's text remove its closing empty line; what remains is the
        // start of the body, which may already be all of it.
        m_response.erase(0, end + 4);
        m_headerPending = false;
        // These bytes were accepted under the wider bound for a pending head, so they must now
        // meet the body's own limit. Chunked data is held to it by the decoder below.
        if (!m_chunked && m_response.size() > m_responseLimit) {
            Fail("XSocket::Run() response passes its limit err = %d \n");
            if (m_observer)
                m_observer->SetResponseLen(0);
            return;
        }
    }

    // For a chunked body this counts the raw bytes, framing included, so it can exceed the length
    // delivered later.
    if (m_observer)
        m_observer->SetResponseLen(static_cast<int>(m_response.size()));

    if (m_chunked) {
        // This pass only checks whether the last chunk has arrived. The body is built by a second
        // pass once it has, so incomplete pieces are never copied out.
        HttpWire::ChunkResult chunks =
            HttpWire::DecodeChunked(m_response.data(), m_response.size(), m_responseLimit, nullptr);
        if (chunks == HttpWire::kChunksMalformed) {
            Fail("XSocket::Run() chunked body does not read err = %d \n");
            if (m_observer)
                m_observer->SetResponseLen(0);
            return;
        }
        if (chunks == HttpWire::kChunksComplete) {
            std::string body;
            HttpWire::DecodeChunked(m_response.data(), m_response.size(), m_responseLimit, &body);
            m_response.swap(body);
            m_state = STATE_COMPLETE;
            XP_DEBUG_OUT("XSocket::Run(): The amount of recv is: %d\n", static_cast<int>(m_response.size()));
        }
        return;
    }
    // A declared length of 0 completes as soon as the head is read. With 100 declared and 120
    // bytes held, the last 20 are cut. Without a declared length the state stays, and the server's
    // close ends the body.
    if (m_lengthKnown && m_response.size() >= m_expectedLength) {
        // Bytes beyond the declared length are not part of this response.
        m_response.resize(m_expectedLength);
        m_state = STATE_COMPLETE;
        XP_DEBUG_OUT("XSocket::Run(): The amount of recv is: %d\n", static_cast<int>(m_expectedLength));
        XP_DEBUG_OUT("XSocket::Run(): The time of recv is: %d\n", static_cast<int>(Now() - m_sendTime));
    }
}
