// The web component: sending, the per-frame poll with its time-out, and the bounded reply reader.
// Replies are outside bytes: every token is cut to its buffer and every number clamped.
#include "online/WebComponent.h"

#include "online/ServerConfig.h"
#include "online/XPPorting.h"

#include <cstdio>
#include <cstring>

// Turns a '|'-separated request into an HTTP exchange and its reply into an observer call. Send
// first ends a request still active, then encodes the new one, sends it and leaves m_enable and
// m_pendingId set. Update then steps the exchange each frame and leaves by a time-out, a transport
// error, an HTTP error status or OnUpdateParse. The reply reader shares one cursor that only moves
// forward, so tokens have to be read in the order the server wrote them. SetServiceUrl, usually
// through LoadConfig, has to run before CreateHttp, which takes the host, version, path and
// scheme.
void ZYTPlayerComponent::SetUID(const char* uid) {
    m_hasUid = uid != nullptr;
    m_uid = uid ? uid : "";
}

ZYTPlayerWebComponent::~ZYTPlayerWebComponent() = default;

void ZYTPlayerWebComponent::SetServiceUrl(const std::string& url) {
    m_url = url;
    m_host = ZYTPlayerHttp::HostOfUrl(m_url.c_str());
    m_secure = ZYTPlayerHttp::IsSecureUrl(m_url.c_str());
    size_t slash = m_url.find("//");
    slash = slash == std::string::npos ? std::string::npos : m_url.find('/', slash + 2);
    m_path = slash == std::string::npos ? std::string() : m_url.substr(slash);
}

int ZYTPlayerWebComponent::LoadConfig() {
    SetServiceUrl(ZYTPlayerSereverConfig::GetXPlayerURL());
    m_version = ZYTPlayerSereverConfig::GetPhpVer();
    m_gameId = static_cast<unsigned>(ZYTPlayerSereverConfig::GetQpx());
    return 1;
}

// Replaces an earlier HTTP object, so a pointer taken from GetHttp before this call dies with it.
// A later change of address does not reach the object until this runs again.
void ZYTPlayerWebComponent::CreateHttp() {
    m_pHttp = std::make_unique<ZYTPlayerHttp>(m_host.c_str(), m_version.c_str(), m_path.c_str(), m_secure);
}

int ZYTPlayerWebComponent::ReadInt(const char* text) {
    if (!text)
        return 0;
    const char* p = text;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    long long value = 0;
    // Growth stops once value passes 1,000,000,000, so it peaks near ten times that and cannot
    // overflow, while the remaining digits are still skipped. "9999999999" is clamped to
    // 1000000000, "12ab" gives 12 and "-" gives 0.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (value <= 1000000000LL)
            value = value * 10 + (*p - '0');
    if (value > 1000000000LL)
        value = 1000000000LL;
    return static_cast<int>(negative ? -value : value);
}

int ZYTPlayerWebComponent::RequestID(const char* request) {
    char field[kTokenSize];
    XP_API_PARSE_DATA_BOUNDED(request, field, sizeof(field), 1, '|');
    return ReadInt(field);
}

// A reply "g|3|" is reported as 503, while RequestID gives the plain 3 for a request "g|3|".
// Observers therefore see the unshifted number on time-outs and refusals.
int ZYTPlayerWebComponent::GetFunctionID(char kind, int number) {
    return kind == 'f' ? number : kind == 'g' ? number + 500 : -1;
}

bool ZYTPlayerWebComponent::IsFieldText(const char* text) {
    if (!text)
        return false;
    // The cast keeps bytes from 0x80 up, as in UTF-8 text, from turning negative where char is
    // signed and being refused as control bytes. An empty text passes.
    for (const char* p = text; *p; ++p)
        if (*p == '|' || static_cast<unsigned char>(*p) < 0x20)
            return false;
    return true;
}

std::string ZYTPlayerWebComponent::MaskSecrets(const char* request) {
    std::string out;
    if (!request)
        return out;
    const std::string text = request;
    // Keys stand at even places and values at odd ones: "f|15|i|ID|u|NAME|p|PASSWORD|".
    std::string key;
    size_t at = 0;
    // "f|15|p|abc|" becomes "f|15|p|***|": place 2 sets key to "p", so place 3 is masked. The
    // empty field after the last bar is visited too, which keeps the closing '|' in the output.
    for (int place = 0; at <= text.size(); ++place) {
        const size_t bar = text.find('|', at);
        const std::string field = text.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
        const bool secret = place % 2 == 1 && (key == "p" || key == "gp");
        out += secret ? std::string("***") : field;
        if (place % 2 == 0)
            key = field;
        if (bar == std::string::npos)
            break;
        out += '|';
        at = bar + 1;
    }
    return out;
}

bool ZYTPlayerWebComponent::IsLoopbackHost(const std::string& host) {
    const std::string name = host.substr(0, host.find(':'));
    if (name == "localhost")
        return true;
    int parts[4] = {-1, -1, -1, -1};
    char tail = 0;
    if (sscanf(name.c_str(), "%d.%d.%d.%d%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4)
        return false;
    for (int part : parts)
        if (part < 0 || part > 255)
            return false;
    // %d also accepts signs and leading blanks, so "127.+0.0.1" gets through the scan and the
    // range test; the character test refuses it.
    return parts[0] == 127 && name.find_first_not_of("0123456789.") == std::string::npos;
}

int ZYTPlayerWebComponent::SendSecretByGet(const char* request) {
    if (!(m_pHttp && m_pHttp->IsSecure()) && !IsLoopbackHost(m_host)) {
        // In plain HTTP a password would cross the network readable.
        XP_DEBUG_OUT("ZYTPlayerWebComponent: request %d refused: credentials go only over a verified secure "
                     "connection\n",
                     RequestID(request));
        // As in Send, the request being replaced gets its time-out before the new one is reported
        // as refused.
        EndActive();
        if (m_observer)
            m_observer->OnRequestFailure(RequestID(request), kRefused);
        return 0;
    }
    return Send(request, false, true);
}

void ZYTPlayerWebComponent::EndActive() {
    if (!m_enable)
        return;
    // One outcome for every request: the one replaced ends here.
    const int earlier = m_pendingId;
    Cancel();
    if (m_observer)
        m_observer->OnRequestTimeout(earlier);
}

int ZYTPlayerWebComponent::Send(const char* request, bool post, bool secret, const FilePart* file) {
    EndActive();
    int id = RequestID(request);
    std::string query;
    // A null request or a missing HTTP object leaves query empty and so ends in the same refusal
    // as a request that is too long.
    if (request && m_pHttp) {
        char* blob = SSEncDec_String2Blob(request);
        if (blob)
            query = std::string("b=") + blob;
        XP_API_FREE(blob);
    }
    bool sent = false;
    if (!query.empty()) {
        if (post) {
            XP_DEBUG_OUT("SendByPost buffer length %d\n", static_cast<int>(query.size()));
            // The limit sees the query or body as it goes out, with "&v=" and the version.
            if (query.size() + 3 + m_version.size() < static_cast<size_t>(kQuerySize))
                sent = file ? m_pHttp->sendVideoByPost(m_url.c_str(), query, file->data, *file->length, file->name)
                            : m_pHttp->sendByPost(m_url.c_str(), query);
        } else if (query.size() < static_cast<size_t>(kQuerySize)) {
            if (!secret)
                XP_DEBUG_OUT("SendByGet %s\n", query.c_str());
            sent = m_pHttp->sendByGet(m_url.c_str(), query.c_str());
        }
    }
    if (!sent) {
        XP_DEBUG_OUT("ZYTPlayerWebComponent: request %d refused before sending\n", id);
        if (m_observer)
            m_observer->OnRequestFailure(id, kRefused);
        return 0;
    }
    // Set only after the send was accepted; a refused request never becomes active, so Update does
    // not report it a second time.
    m_enable = true;
    m_isPost = post;
    m_pendingId = id;
    return 1;
}

int ZYTPlayerWebComponent::SendByGet(const char* request) { return Send(request, false); }
int ZYTPlayerWebComponent::SendByPost(const char* request) { return Send(request, true); }

void ZYTPlayerWebComponent::Cancel() {
    m_enable = false;
    XP_DEBUG_OUT("ZYTPlayerWebComponent::Cancel()!!\n");
    // The cursor points into the HTTP object's reply and is no copy, so it is dropped together
    // with the exchange.
    m_cursor = nullptr;
    m_replyLength = 0;
    if (m_pHttp)
        m_pHttp->Cancel();
    m_pendingId = -1;
}

void ZYTPlayerWebComponent::OnTimedOut(int id) {
    if (m_observer)
        m_observer->OnRequestTimeout(id);
}

void ZYTPlayerWebComponent::OnTransportError(int) {
    if (m_observer)
        m_observer->OnNetworkError();
}

void ZYTPlayerWebComponent::Update() {
    if (!m_enable || !m_pHttp)
        return;
    m_pHttp->UpdateRequest();
    if (m_pHttp->IsInProgress()) {
        // A POST waits as long as its exchange takes (the socket bounds lookup and connect). A GET
        // counts from its first byte sent, so lookup and connect do not eat into its time.
        unsigned sentAt = 0;
        // Until the first byte has gone out there is no start time, and the GET goes on waiting.
        if (m_isPost || !m_pHttp->GetFirstSendTime(&sentAt))
            return;
        // Unsigned subtraction stays right when the clock wraps: sent at 4294967290 and read at 10
        // gives 16. A GET exactly at the limit still waits.
        if (static_cast<unsigned>(XP_API_GET_TIME()) - sentAt <= m_getTimeoutMs)
            return;
        int id = m_pendingId;
        Cancel();
        OnTimedOut(id);
        return;
    }
    // Cleared before any outcome is reported; otherwise a request sent from the observer's
    // callback would find this one active and report it as timed out too.
    m_enable = false;
    m_pHttp->ForgetRequest();
    if (m_pHttp->IsErrorOccurred()) {
        int id = m_pendingId;
        Cancel();
        OnTransportError(id);
        return;
    }
    const int id = m_pendingId;
    m_pendingId = -1; // before the outcome, which may send the next request
    // Only 400 to 599 bypasses the parser. Other statuses are judged by the reply text alone.
    const int status = m_pHttp->GetStatus();
    if (status >= 400 && status <= 599) {
        OnErrorStatus(id, status);
        return;
    }
    OnUpdateParse();
}

void ZYTPlayerWebComponent::OnErrorStatus(int id, int status) {
    XP_DEBUG_OUT("ZYTPlayerWebComponent: request %d answered with HTTP status %d\n", id, status);
    if (m_observer)
        m_observer->OnRequestFailure(id, status);
}

// Keeps the pointer, not a copy. The reader stops at the zero byte and not at length, so text has
// to be terminated and to outlive the parsing.
void ZYTPlayerWebComponent::StartResponseParser(const char* text, int length) {
    m_cursor = text;
    m_replyLength = length;
}

char* ZYTPlayerWebComponent::GetNextResponseToken(char* target, int capacity) {
    if (capacity <= 0)
        return target;
    target[0] = 0;
    if (!m_cursor || !*m_cursor)
        return target;
    int copied = 0;
    // The cursor moves on even when target is full, so the next read starts at the next field.
    // With "ab|cd" and capacity 2 the first call gives "a" and the second, given room, "cd". An
    // empty field looks the same as the end of the reply.
    while (*m_cursor && *m_cursor != '|') {
        if (copied < capacity - 1)
            target[copied++] = *m_cursor;
        ++m_cursor;
    }
    target[copied] = 0;
    if (*m_cursor == '|')
        ++m_cursor;
    return target;
}

int ZYTPlayerWebComponent::GetNextResponseIntToken() {
    char token[kTokenSize];
    return ReadInt(GetNextResponseToken(token, sizeof(token)));
}

// The token is consumed whether or not it matches, so a failed test cannot be retried with another
// value.
bool ZYTPlayerWebComponent::IsNextResponseIntToken(int value) { return GetNextResponseIntToken() == value; }

// A null text matches an empty token or the end of the reply.
bool ZYTPlayerWebComponent::IsNextResponseStringToken(const char* text) {
    char token[kTokenSize];
    return strcmp(GetNextResponseToken(token, sizeof(token)), text ? text : "") == 0;
}

// The reply head: "f" or "g", the function number, "r", then "s" (success, the function's tokens
// follow) or "e" (failure, the code follows). Anything else is a reply that does not read.
void ZYTPlayerWebComponent::OnUpdateParse() {
    const char* response = m_pHttp ? m_pHttp->GetResponse() : nullptr;
    int length = m_pHttp ? m_pHttp->GetResponseLen() : 0;
    StartResponseParser(response, length);
    if (!response || length <= 0) {
        if (m_observer)
            m_observer->OnNetworkError();
        return;
    }
    // "f|15|r|s|OK|" gives id 15 and hands "OK|" to OnUpdateSuccess; "f|15|r|e|-3|" leads to
    // OnUpdateFailure with code -3. The first token has to be exactly one letter, so "ff" does not
    // read.
    char head[kHeadTokenSize];
    GetNextResponseToken(head, sizeof(head));
    if ((head[0] != 'f' && head[0] != 'g') || head[1] != 0) {
        if (m_observer)
            m_observer->OnNetworkError();
        return;
    }
    int id = GetFunctionID(head[0], GetNextResponseIntToken());
    if (!IsNextResponseStringToken("r")) {
        if (m_observer)
            m_observer->OnNetworkError();
        return;
    }
    GetNextResponseToken(head, sizeof(head));
    if (strcmp(head, "s") == 0)
        OnUpdateSuccess(id);
    else if (strcmp(head, "e") == 0)
        OnUpdateFailure(id);
    else if (m_observer)
        m_observer->OnNetworkError(); // an outcome its owner can act on, rather than none
}

void ZYTPlayerWebComponent::OnUpdateSuccess(int id) {
    // Passes on the unread rest of the reply, bars included. It still points into the HTTP
    // object's buffer, so an observer that needs it later should copy it.
    if (m_observer)
        m_observer->OnRequestSuccess(id, m_cursor, m_cursor ? static_cast<int>(strlen(m_cursor)) : 0);
}

void ZYTPlayerWebComponent::OnUpdateFailure(int id) {
    int code = GetNextResponseIntToken();
    if (m_observer)
        m_observer->OnRequestFailure(id, code);
}
