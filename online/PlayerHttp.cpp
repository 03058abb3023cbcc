// The HTTP request builder: request texts of the five kinds, the checks that keep outside texts from
// changing a request's shape, and the response kept for the web component.
#include "online/PlayerHttp.h"

#include "online/Win32Socket.h"
#include "online/XPPorting.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// A text that goes into a request line or a header: no blank, no control byte, nothing above ASCII.
bool IsToken(const char* text) {
    if (!text)
        return false;
    // An empty text passes, so an empty query is accepted and the URL is followed by "?" alone.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p <= 0x20 || *p >= 0x7f)
            return false;
    return true;
}

// A header value: blanks allowed, no control byte (so no line break).
bool IsHeaderValue(const char* text) {
    if (!text)
        return false;
    // Read as unsigned, bytes from 0x80 up pass, so a file name or cookie may hold text beyond
    // ASCII; a signed char would make them negative and refuse them.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;
    return true;
}

// Splits "name[:port]"; an unreadable port leaves the name empty, which no lookup accepts.
void SplitHostPort(const std::string& host, std::string& name, int& port, int defaultPort) {
    port = defaultPort;
    // The last colon splits the text: "name:8080" gives "name" and 8080. Without a colon the name
    // is the whole text and the default port stands.
    size_t colon = host.rfind(':');
    name = host.substr(0, colon);
    if (colon == std::string::npos)
        return;
    std::string digits = host.substr(colon + 1);
    long value = 0;
    // "name:" with nothing after the colon is refused, as is anything longer than the five digits
    // of 65535.
    bool ok = !digits.empty() && digits.size() <= 5;
    for (char c : digits) {
        ok = ok && c >= '0' && c <= '9';
        value = value * 10 + (c - '0');
    }
    // Ports 0 and 65536 fail here just as "80a" does; port then still holds the default, so the
    // empty name is the only sign of failure.
    if (!ok || value < 1 || value > 65535)
        name.clear();
    else
        port = static_cast<int>(value);
}

} // namespace

ZYTPlayerHttp::ZYTPlayerHttp(const char* host, const char* version, const char* path, bool secure)
    : m_secure(secure) {
    if (host)
        m_host = host;
    if (version)
        m_version = version;
    if (path)
        m_path = path;
    // The socket gets the bare name and port, while m_host keeps the text as given. This fixes
    // where the object connects: the URL of a later send only fills the request line and the Host
    // header.
    std::string name;
    int port = 80;
    SplitHostPort(m_host, name, port, secure ? 443 : 80);
    m_socket.reset(ZYTPlayerSocketFactory::GetSocket(name.c_str(), port, this, secure));
}

// The exchange has to stop while the request buffers still exist: m_socket is declared before them
// and so is destroyed after them.
ZYTPlayerHttp::~ZYTPlayerHttp() { Cancel(); }

std::string ZYTPlayerHttp::HostOfUrl(const char* url) {
    // One byte more than the longest host and its terminator: a host cut to fit the buffer still
    // measures 256 and is refused below, instead of passing as a valid one of 255.
    char host[kHostMax + 2];
    if (!url || XP_API_PARSE_DATA_BOUNDED(url, host, sizeof(host), 2, '/') < 0)
        return std::string();
    if (strlen(host) > static_cast<size_t>(kHostMax))
        return std::string();
    return host;
}

bool ZYTPlayerHttp::IsSecureUrl(const char* url) { return url && strncasecmp(url, "https://", 8) == 0; }

const char* ZYTPlayerHttp::GetRequestData() { return m_useLongRequest ? m_longRequest.data() : m_requestText; }

// A long request is measured by its size because its body may hold zero bytes; strlen would stop
// at the first one.
int ZYTPlayerHttp::GetRequestLength() {
    return m_useLongRequest ? static_cast<int>(m_longRequest.size()) : static_cast<int>(strlen(m_requestText));
}

void ZYTPlayerHttp::SetResponseData(const char* data, int length) {
    if (length < 0)
        length = 0;
    m_response.assign(data, data + length);
    // The terminator lets text readers use the body directly; m_responseLength does not count it.
    m_response.push_back(0);
    // Set for an empty body too, so GetResponse tells an empty reply (a pointer to "") from no
    // reply (null).
    m_hasResponse = true;
    m_responseLength = length;
}

void ZYTPlayerHttp::ReleaseResponse() {
    // Swapping with an empty vector gives the memory back, which clear() would not do; a large
    // download would otherwise stay allocated. Pointers from GetResponse are invalid from here on.
    std::vector<char>().swap(m_response);
    m_hasResponse = false;
    m_responseLength = 0;
}

bool ZYTPlayerHttp::SendText(const std::string& text) {
    // At most 1023 characters fit beside the terminator. The test comes before any change, so a
    // refused text leaves the earlier request and response alone.
    if (text.size() >= sizeof(m_requestText))
        return false;
    memcpy(m_requestText, text.c_str(), text.size() + 1);
    std::string().swap(m_longRequest);
    // The buffer and this flag are settled before Start, since the socket obtains its bytes
    // through GetRequestData and GetRequestLength, which choose by the flag.
    m_useLongRequest = false;
    Start();
    ReleaseResponse();
    return true;
}

bool ZYTPlayerHttp::sendByGet(const char* url, const char* query) {
    XP_DEBUG_OUT("ZYTPlayerHttp::sendByGet()\n");
    std::string host = HostOfUrl(url);
    // HostOfUrl accepts null, so calling it before this test is harmless. The host is a piece of
    // url, so the token test on url covers the Host header as well; a line break in any of these
    // texts would start a header of its own.
    if (!url || !query || host.empty() || !IsToken(url) || !IsToken(query) || !IsToken(m_version.c_str())) {
        XP_DEBUG_OUT("ZYTPlayerHttp::sendByGet() invalid parameters\n");
        return false;
    }
    return SendText(std::string("GET ") + url + "?" + query + "&v=" + m_version + " HTTP/1.1\r\nHost: " + host +
                    "\r\n\r\n");
}

bool ZYTPlayerHttp::sendByGetWithNoVer(const char* url, const char* query) {
    XP_DEBUG_OUT("ZYTPlayerHttp::sendByGet()\n");
    std::string host = HostOfUrl(url);
    if (!url || !query || host.empty() || !IsToken(url) || !IsToken(query)) {
        XP_DEBUG_OUT("ZYTPlayerHttp::sendByGet() invalid parameters\n");
        return false;
    }
    return SendText(std::string("GET ") + url + "?" + query + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
}

bool ZYTPlayerHttp::sendByPost(const char* url, std::string& body) {
    XP_DEBUG_OUT("ZYTPlayerHttp::sendByPost()\n");
    std::string host = HostOfUrl(url);
    if (!url || host.empty() || !IsToken(url)) {
        XP_DEBUG_OUT("ZYTPlayerHttp::sendByPost() invalid parameters\n");
        return false;
    }
    // Appended before the length is taken, so that Content-length covers it: "a=1" with version
    // "2" becomes "a=1&v=2", 7 bytes. A caller that sends the same string again gets a second
    // "&v=".
    body += "&v=" + m_version;
    char header[kRequestTextSize];
    int headerLength = snprintf(header, sizeof(header),
                                "POST %s HTTP/1.1\r\nHost: %s\r\nContent-type: application/x-www-form-urlencoded\r\n"
                                "Content-length: %d\r\n\r\n",
                                url, host.c_str(), static_cast<int>(body.size()));
    // snprintf returns the length it needed, so a value of the buffer size or more means the
    // header was cut and must not go out.
    if (headerLength < 0 || headerLength >= static_cast<int>(sizeof(header)))
        return false;
    m_longRequest.assign(header, static_cast<size_t>(headerLength));
    m_longRequest += body;
    m_useLongRequest = true;
    Start();
    ReleaseResponse();
    return true;
}

bool ZYTPlayerHttp::sendVideoByPost(const char* url, std::string& query, const char* data, int& length,
                                    const char* filename) {
    std::string host = HostOfUrl(url);
    // A quote in the file name would end the quoted filename field early.
    if (!url || !data || !filename || length < 0 || host.empty() || !IsToken(url) || !IsToken(query.c_str()) ||
        !IsToken(m_version.c_str()) || !IsHeaderValue(filename) || strchr(filename, '"')) {
        XP_DEBUG_OUT("ZYTPlayerHttp::sendVideoByPost() invalid parameters\n");
        return false;
    }
    query += "&v=" + m_version;
    // The body is built before the head because Content-length counts all of it: the part's own
    // headers, the data and both boundary lines. The closing boundary differs from the opening one
    // by its trailing "--".
    std::string body = std::string("--") + kBoundary +
                       "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + filename +
                       "\"\r\nContent-Type: video/avi\r\n\r\n";
    // Appended by length, not as a text, so zero bytes in the data are kept.
    body.append(data, static_cast<size_t>(length));
    body += std::string("\r\n--") + kBoundary + "--\r\n";
    m_longRequest = std::string("POST ") + url + "?" + query + " HTTP/1.1\r\nHost: " + host +
                    "\r\nAccept: */*\r\nContent-Type: multipart/form-data; boundary=" + kBoundary +
                    "\r\nContent-length: " + std::to_string(body.size()) +
                    "\r\nProxy-Connection: Keep-Alive\r\nPragma: no-cache\r\n\r\n";
    m_longRequest += body;
    // length comes in as the data's size and leaves as the size of head and body together; a
    // caller must set it anew before another send.
    length = static_cast<int>(m_longRequest.size());
    m_useLongRequest = true;
    Start();
    ReleaseResponse();
    return true;
}

bool ZYTPlayerHttp::downloadFile(const char* host, const char* path, const char* cookie, const char* referer,
                                 long start, long end) {
    XP_DEBUG_OUT("ZYTPlayerHttp::downloadFile()\n");
    if (!IsToken(host) || !IsToken(path) || (cookie && !IsHeaderValue(cookie)) ||
        (referer && !IsHeaderValue(referer)) || strlen(host) > static_cast<size_t>(kHostMax)) {
        XP_DEBUG_OUT("ZYTPlayerHttp::downloadFile() invalid parameters\n");
        return false;
    }
    std::string text = std::string("GET ") + path + " HTTP/1.1\r\nHost:" + host + "\r\n";
    if (referer)
        text += std::string("Referer:") + referer + "\r\n";
    text += "Accept:*/*\r\nUser-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\nConnection:Keep-Alive\r\n";
    if (cookie)
        text += std::string("Set Cookie:0") + cookie + "\r\n";
    // 100 and 200 give "bytes=100-200"; 100 and 0 give "bytes=100-", everything from byte 100 on.
    // An end equal to start also leaves the range open.
    if (start >= 0) {
        text += "Range: bytes=" + std::to_string(start) + "-";
        if (start < end)
            text += std::to_string(end);
        text += "\r\n";
    }
    text += "\r\n";
    // The 1024-byte limit applies here too, so a long cookie or referer can make the send fail.
    return SendText(text);
}

// The URL goes out as it is, with no "?" and no version added.
bool CHTTPLauncher::sendByGet(const char* url) {
    std::string host = HostOfUrl(url);
    if (!url || host.empty() || !IsToken(url)) {
        XP_DEBUG_OUT("CHTTPLauncher::sendByGet() invalid parameters\n");
        return false;
    }
    return SendText(std::string("GET ") + url + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
}

void ZYTPlayerHttp::UpdateRequest() { m_socket->Run(); }

// Afterwards GetRequestData yields an empty text of length 0, so the socket must be done with the
// request before this is called.
void ZYTPlayerHttp::ForgetRequest() {
    // A request may carry a password (encoded, and the encoding is reversible): its bytes are cleared.
    memset(m_requestText, 0, sizeof(m_requestText));
    // Overwritten first, because the swap only frees the memory and does not clear it.
    std::fill(m_longRequest.begin(), m_longRequest.end(), '\0');
    std::string().swap(m_longRequest);
    m_useLongRequest = false;
}

void ZYTPlayerHttp::Cancel() {
    // The socket stops first, since the next two calls take away the buffers it works with.
    m_socket->Cancel();
    ForgetRequest();
    ReleaseResponse();
}

bool ZYTPlayerHttp::IsInProgress() const { return m_socket->IsInProgress(); }
bool ZYTPlayerHttp::IsErrorOccurred() const { return m_socket->IsErrorOccurred(); }
void ZYTPlayerHttp::Start() { m_socket->Start(); }
int ZYTPlayerHttp::GetSendPercentage() const { return m_socket ? m_socket->GetSendPercentage() : 0; }
bool ZYTPlayerHttp::GetFirstSendTime(unsigned* time) const { return m_socket->GetFirstSendTime(time); }
int ZYTPlayerHttp::GetStatus() const { return m_socket->GetStatus(); }
void ZYTPlayerHttp::SetResponseLimit(size_t limit) { m_socket->SetResponseLimit(limit); }
