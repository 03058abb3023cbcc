// The test server: accepts on loopback, reads a request head and its Content-length body, decodes
// "b=" with the client's own decoder and answers from its reply table after the chosen delay.
#include "tools/svc-server/SvcServer.h"

#include "tools/cli/ToolInput.h"

#include "online/WebComponent.h"
#include "online/XPPorting.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Runs an HTTP test server in one thread on non-blocking sockets. Start opens the listener and
// must come before Poll, which does all the work: it accepts, reads, sends what is due and drops
// closed connections. Bytes gather in a connection's in until ReadFrom sees a whole request;
// Answer then looks up the reply, fills out and sets the time it may leave. Receive and Transmit
// hide whether a connection is TLS, which is settled when it is accepted. Each connection serves
// one request.
constexpr size_t kRequestMax = 1 << 22;

// The clock is unsigned and may wrap, so times are compared by the sign of their difference and
// not with < directly.
unsigned Now() { return static_cast<unsigned>(XP_API_GET_TIME()); }

// Changes ASCII letters only and keeps the length, so an offset found in the lowered copy is valid
// in the original text too.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The Content-length of a request head, 0 when none or unreadable.
size_t BodyLength(const std::string& head) {
    std::string lower = Lower(head);
    // The leading line break ties the match to the start of a header line. The searched text is 17
    // characters long, hence the + 17 below.
    size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos)
        return 0;
    // strtoull skips the blanks after the colon and gives 0 when no digits follow.
    unsigned long long value = strtoull(head.c_str() + at + 17, nullptr, 10);
    // A capped length can never be met: head plus 4194304 body bytes exceeds kRequestMax, so
    // ReadFrom closes the connection before Answer is reached.
    return value > kRequestMax ? kRequestMax : static_cast<size_t>(value);
}

} // namespace

// Connections hold a raw descriptor and a raw TLS session and have no destructor of their own, so
// they are closed by hand here. The TLS context goes afterwards with its unique_ptr.
CSvcServer::~CSvcServer() {
    for (Connection& c : m_connections)
        Close(c);
    if (m_listen >= 0)
        close(m_listen);
}

// Defined here because the header only declares ssl_ctx_st and does not include OpenSSL.
void CSvcServer::ContextFree::operator()(ssl_ctx_st* context) const { SSL_CTX_free(context); }

namespace {

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

// The BIO reads the string's own memory without copying it, so text must outlive the result.
std::unique_ptr<BIO, BioFree> TextBio(const std::string& text) {
    return std::unique_ptr<BIO, BioFree>(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

// The certificate chain of the PEM text (the server's own first, then those that vouch for it) and the
// private key of the other into context; false when either gives none.
bool UseChainAndKey(SSL_CTX* context, const std::string& chain, const std::string& key) {
    std::unique_ptr<BIO, BioFree> bio = TextBio(chain);
    // The context takes its own reference to each certificate and to the key, so the unique_ptrs
    // here still free theirs.
    std::unique_ptr<X509, X509Free> own(bio ? PEM_read_bio_X509_AUX(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!own || SSL_CTX_use_certificate(context, own.get()) != 1)
        return false;
    while (std::unique_ptr<X509, X509Free> next{PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)}) {
        if (SSL_CTX_add1_chain_cert(context, next.get()) != 1)
            return false;
    }
    // The read that found no further certificate leaves its error queued.
    ERR_clear_error();
    bio = TextBio(key);
    std::unique_ptr<EVP_PKEY, KeyFree> privateKey(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                                                      : nullptr);
    // The check compares the key with the certificate set above, so the certificate has to be
    // loaded first.
    return privateKey && SSL_CTX_use_PrivateKey(context, privateKey.get()) == 1 &&
           SSL_CTX_check_private_key(context) == 1;
}

} // namespace

bool CSvcServer::EnableTls(const char* certificateFile, const char* keyFile) {
    // Read as every file the server is given is: a pipe nobody writes to or an endless device never
    // holds the start up; the library then takes the text.
    std::string chain, key, error;
    if (!ToolInput::ReadBoundedText(certificateFile, kLargestPem, "a PEM file", chain, error) ||
        !ToolInput::ReadBoundedText(keyFile, kLargestPem, "a PEM file", key, error)) {
        fprintf(stderr, "svc-server: %s\n", error.c_str());
        return false;
    }
    // The context is built in a local and moved to m_tls only when complete, so a failure leaves
    // the previous state. Connections accepted earlier stay plain.
    std::unique_ptr<SSL_CTX, ContextFree> context(SSL_CTX_new(TLS_server_method()));
    if (!context || !UseChainAndKey(context.get(), chain, key)) {
        char reason[256] = "no TLS context";
        // Takes the oldest queued error, the one nearest the cause; with none queued the default
        // text stands.
        if (const unsigned long code = ERR_get_error())
            ERR_error_string_n(code, reason, sizeof(reason));
        ERR_clear_error();
        fprintf(stderr, "svc-server: the certificate and key do not serve TLS: %s\n", reason);
        return false;
    }
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    // Partial writes let Transmit report progress on a large reply. The moving buffer mode is
    // needed because a retried write may come from another address: out moves with its connection
    // when m_connections grows or is compacted.
    SSL_CTX_set_mode(context.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    m_tls = std::move(context);
    return true;
}

// May be called twice, since each handle is reset once released. The fd of -1 is also the mark by
// which Poll removes the connection.
void CSvcServer::Close(Connection& c) {
    if (c.tls) {
        // The closing notice is sent only after a finished handshake, and before the descriptor it
        // travels over is closed.
        if (c.secured)
            SSL_shutdown(c.tls);
        SSL_free(c.tls);
        ERR_clear_error();
        c.tls = nullptr;
    }
    if (c.fd >= 0)
        close(c.fd);
    c.fd = -1;
}

long CSvcServer::Receive(Connection& c, char* buffer, size_t size) {
    if (!c.tls) {
        const ssize_t got = recv(c.fd, buffer, size, 0);
        return got >= 0 ? got : errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? -1 : -2;
    }
    const int got = SSL_read(c.tls, buffer, static_cast<int>(size));
    if (got > 0)
        return got;
    // SSL_get_error consults the thread's error queue, so it must run straight after the read and
    // before the queue is cleared. Clearing keeps this connection's errors from being taken for
    // another's.
    const int error = SSL_get_error(c.tls, got);
    ERR_clear_error();
    // A TLS read may have to wait for writing as well, so both wants count as "nothing now". Only
    // the peer's closing notice gives 0.
    return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE ? -1 : error == SSL_ERROR_ZERO_RETURN ? 0 : -2;
}

long CSvcServer::Transmit(Connection& c, const char* data, size_t size) {
    if (!c.tls) {
        // Without MSG_NOSIGNAL, sending to a client that has gone would raise SIGPIPE and by
        // default end the process.
        const ssize_t put = send(c.fd, data, size, MSG_NOSIGNAL);
        return put >= 0 ? put : errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? -1 : -2;
    }
    const int put = SSL_write(c.tls, data, static_cast<int>(size));
    if (put > 0)
        return put;
    const int error = SSL_get_error(c.tls, put);
    ERR_clear_error();
    return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE ? -1 : -2;
}

bool CSvcServer::Start(int port) {
    // The listener is non-blocking so that the accept loop in Poll ends when nobody is waiting.
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listen < 0) {
        fprintf(stderr, "svc-server: no socket: %s\n", strerror(errno));
        return false;
    }
    // Lets a restarted server take the same port while old connections linger in TIME_WAIT.
    int on = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(m_listen, 16) != 0) {
        fprintf(stderr, "svc-server: cannot listen on 127.0.0.1:%d: %s\n", port, strerror(errno));
        return false;
    }
    // With port 0 the system picks the port, so the real number is read back for Port().
    socklen_t size = sizeof(address);
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    return true;
}

// Replies are stored as the lines are read: a later line for the same key replaces the earlier
// one, and those stored before a failure remain.
bool CSvcServer::LoadReplies(const char* path, std::string& error) {
    std::string text;
    if (!ToolInput::ReadBoundedText(path, kLargestReplies, "a replies file", text, error))
        return false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        // Only the first space splits, so a reply may contain spaces. A line without one is all
        // key, with an empty reply.
        size_t space = line.find(' ');
        std::string reply = space == std::string::npos ? std::string() : line.substr(space + 1);
        // A reply that ends in "@file:PATH" carries the bytes of PATH there (a pack to download).
        size_t file = reply.find("@file:");
        if (file != std::string::npos) {
            std::string bytes;
            if (!ToolInput::ReadBounded(reply.substr(file + 6), kLargestBody, bytes, error))
                return false;
            // The path runs to the end of the line. "5:77 s|@file:a.bin" stores under "5:77" the
            // text "s|" followed by the bytes of a.bin, which may hold line breaks since the lines
            // are already split.
            reply = reply.substr(0, file) + bytes;
        }
        SetReply(line.substr(0, space), reply);
    }
    return true;
}

bool CSvcServer::LoadStatic(const std::string& path, const char* file, std::string& error) {
    std::string bytes;
    if (!ToolInput::ReadBounded(file, kLargestBody, bytes, error))
        return false;
    SetStatic(path, bytes);
    return true;
}

std::string CSvcServer::DecodeB(const std::string& params) {
    size_t at = 0;
    // Tests only at the start of a parameter: in "ab=1&b=XY" offset 0 fails, the search jumps past
    // the '&' to offset 5, and the blob is "XY".
    while (at < params.size() && params.compare(at, 2, "b=") != 0) {
        at = params.find('&', at);
        if (at == std::string::npos)
            return "<none>";
        ++at;
    }
    if (at >= params.size())
        return "<none>";
    size_t end = params.find('&', at);
    std::string blob = params.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
    char* text = SSEncDec_Blob2String(blob.c_str());
    if (!text)
        return "<undecodable>";
    // Copied before the decoder's buffer is released with the client's own XP_API_FREE.
    std::string decoded = text;
    XP_API_FREE(text);
    return decoded;
}

bool CSvcServer::LoadItem(const std::string& item, const char* file, std::string& error) {
    std::string bytes;
    if (!ToolInput::ReadBounded(file, kLargestBody, bytes, error))
        return false;
    // The key has the "FUNCTION:FIELD" form that Answer looks up, so the item must appear as a
    // whole field of the request.
    SetReply("5:" + item, "s|" + bytes);
    return true;
}

bool CSvcServer::ReadVideo(const std::string& head, const std::string& body, std::string& video, std::string& reason) {
    constexpr size_t kVideoMax = 16u << 20;
    const std::string lower = Lower(head);
    size_t at = lower.find("boundary=");
    if (at == std::string::npos) {
        reason = "no-boundary";
        return false;
    }
    at += 9;
    // In the body the boundary is preceded by two dashes: "boundary=XyZ" gives "--XyZ". When the
    // value ends the head, the search gives npos and substr takes the rest.
    const std::string boundary = "--" + head.substr(at, head.find_first_of("\r\n;", at) - at);
    // Finds the first part, the blank line ending its headers, and the next boundary. A miss at
    // one step passes npos on, so a single test covers all three.
    const size_t part = body.find(boundary);
    const size_t data = part == std::string::npos ? part : body.find("\r\n\r\n", part);
    const size_t end = data == std::string::npos ? data : body.find("\r\n" + boundary, data + 4);
    if (end == std::string::npos) {
        reason = "no-part";
        return false;
    }
    const std::string file = body.substr(data + 4, end - data - 4);
    if (file.size() < 4) {
        reason = "short";
        return false;
    }
    // Each byte goes through unsigned char because a signed char of 0x80 or more would spread its
    // sign over the higher bits. Bytes 0, 1, 0, 0 give 65536.
    const uint32_t length = static_cast<uint32_t>(static_cast<unsigned char>(file[0])) << 24 |
                            static_cast<uint32_t>(static_cast<unsigned char>(file[1])) << 16 |
                            static_cast<uint32_t>(static_cast<unsigned char>(file[2])) << 8 |
                            static_cast<uint32_t>(static_cast<unsigned char>(file[3]));
    // Checked before the buffer is allocated, so a request cannot claim more than 16 MiB of
    // memory.
    if (length > kVideoMax) {
        reason = "too-long";
        return false;
    }
    video.assign(length, '\0');
    // got goes in as the room available and comes back as the bytes produced. A stream that is too
    // long fails the call; one that is too short fails the comparison.
    uLongf got = length;
    const int result = uncompress(reinterpret_cast<Bytef*>(video.data()), &got,
                                  reinterpret_cast<const Bytef*>(file.data() + 4), static_cast<uLong>(file.size() - 4));
    if (result != Z_OK || got != length) {
        video.clear();
        reason = "no-inflate";
        return false;
    }
    return true;
}

// Expects the whole request in c.in, with headerEnd at the blank line. It prepares the reply
// without sending it; Poll does that once replyAt is reached.
void CSvcServer::Answer(Connection& c, size_t headerEnd, size_t bodyLength) {
    Request r;
    r.raw = c.in.substr(0, headerEnd + 4 + bodyLength);
    std::string line = c.in.substr(0, c.in.find("\r\n"));
    size_t space = line.find(' ');
    r.method = line.substr(0, space);
    // The target lies between the first and last space. With a single space, as in "GET /a", the
    // count wraps to npos and the rest of the line is taken.
    std::string target = space == std::string::npos ? std::string() : line.substr(space + 1, line.rfind(' ') - space - 1);
    size_t scheme = target.find("//");
    size_t pathAt = scheme == std::string::npos ? 0 : target.find('/', scheme + 2);
    if (pathAt == std::string::npos)
        pathAt = target.size();
    size_t query = target.find('?', pathAt);
    r.path = target.substr(pathAt, query == std::string::npos ? std::string::npos : query - pathAt);
    std::string params = query == std::string::npos ? std::string() : target.substr(query + 1);
    const std::string requestHead = c.in.substr(0, headerEnd);
    const bool multipart = Lower(requestHead).find("content-type: multipart/form-data") != std::string::npos;
    // A form body counts only when the target has no query of its own.
    if (r.method == "POST" && params.empty() && !multipart)
        params = c.in.substr(headerEnd + 4, bodyLength);
    r.decoded = DecodeB(params);
    char function[64];
    XP_API_PARSE_DATA_BOUNDED(r.decoded.c_str(), function, sizeof(function), 1, '|');
    if (multipart)
        r.hasVideo = ReadVideo(requestHead, c.in.substr(headerEnd + 4, bodyLength), r.video, r.videoError);
    if (m_log) {
        // Only the log gets the masked text; the stored request keeps the decoded text as it came.
        fprintf(m_log, "REQ %s %s %s\n", r.method.c_str(), r.path.c_str(),
                ZYTPlayerWebComponent::MaskSecrets(r.decoded.c_str()).c_str());
        if (multipart && r.hasVideo)
            fprintf(m_log, "VIDEO %zu %08lx\n", r.video.size(),
                    crc32(0, reinterpret_cast<const Bytef*>(r.video.data()), static_cast<uInt>(r.video.size())));
        else if (multipart)
            fprintf(m_log, "VIDEO BAD %s\n", r.videoError.c_str());
        if (strcmp(function, "16") == 0) {
            char user[64];
            XP_API_PARSE_DATA_BOUNDED(r.decoded.c_str(), user, sizeof(user), 5, '|');
            fprintf(m_log, "KEEPALIVE %s\n", user);
        }
        fflush(m_log);
    }

    // A GET of a static path is answered with its file. Otherwise "FUNCTION:FIELD" answers the requests of
    // that function holding that field; then "FUNCTION".
    const auto file = r.method == "GET" ? m_static.find(r.path) : m_static.end();
    auto found = m_replies.end();
    // Tries the fields from left to right and the first hit wins. For function 5 with "5|joe|77"
    // the keys are "5:5", "5:joe" and "5:77".
    for (size_t at = 0; found == m_replies.end() && at < r.decoded.size();) {
        size_t bar = r.decoded.find('|', at);
        std::string field = r.decoded.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
        if (!field.empty())
            found = m_replies.find(std::string(function) + ":" + field);
        at = bar == std::string::npos ? r.decoded.size() : bar + 1;
    }
    if (found == m_replies.end())
        found = m_replies.find(function);
    const std::string* known = file != m_static.end()         ? &file->second
                               : found != m_replies.end() ? &found->second
                                                          : nullptr;
    // The chosen status applies to static files too, while an unknown request gets 404 whatever
    // was set.
    std::string status = !known ? "404 Not Found" : m_status == 200 ? "200 OK" : std::to_string(m_status) + " Status";
    std::string type = file != m_static.end() ? "text/xml" : known ? "text/plain" : "text/html";
    std::string body =
        known ? *known : "<html><head><title>Not Found</title></head><body><h1>Not Found</h1></body></html>\n";
    std::string head = "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nConnection: close\r\n";
    if (m_chunked) {
        // A body of "hello" goes out as "he" and "llo", then the zero chunk that ends it.
        size_t half = body.size() / 2;
        auto chunk = [](const std::string& part) {
            char size[32];
            snprintf(size, sizeof(size), "%zx\r\n", part.size());
            // An empty half must be left out, because a chunk of size 0 would end the body early.
            // A one-byte body has such a first half.
            return part.empty() ? std::string() : size + part + "\r\n";
        };
        c.out = head + "Transfer-Encoding: chunked\r\n\r\n" + chunk(body.substr(0, half)) + chunk(body.substr(half)) +
                "0\r\n\r\n";
    } else {
        c.out = head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
        // stopAt counts from the start of out, so it is taken while out holds only the head: a
        // 90-byte head and a limit of 10 stop at 100.
        if (m_closeAfter >= 0)
            c.stopAt = c.out.size() + static_cast<size_t>(m_closeAfter);
        c.out += body;
    }
    c.answered = true;
    c.replyAt = Now() + static_cast<unsigned>(m_delayMs);
    m_requests.push_back(std::move(r));
}

void CSvcServer::ReadFrom(Connection& c) {
    if (c.tls && !c.secured) {
        // The handshake may take several polls; until it is done, each call resumes it here.
        const int result = SSL_accept(c.tls);
        const int error = result == 1 ? SSL_ERROR_NONE : SSL_get_error(c.tls, result);
        ERR_clear_error();
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
            return;
        if (error != SSL_ERROR_NONE) {
            // A client that refused the certificate, or no TLS client at all.
            if (m_log) {
                fprintf(m_log, "TLS REFUSED\n");
                fflush(m_log);
            }
            Close(c);
            return;
        }
        c.secured = true;
    }
    char buffer[4096];
    // Reads until nothing is left, which also empties bytes the TLS session has already decrypted
    // and poll() cannot see.
    for (;;) {
        const long got = Receive(c, buffer, sizeof(buffer));
        if (got > 0) {
            c.in.append(buffer, static_cast<size_t>(got));
            if (c.in.size() > kRequestMax) {
                Close(c);
                return;
            }
            continue;
        }
        // Once a reply is prepared, the end of input no longer closes the connection, so a client
        // that shut only its sending side still gets its answer.
        if (got != -1 && !c.answered)
            Close(c);
        break;
    }
    if (c.answered || c.fd < 0)
        return;
    size_t headerEnd = c.in.find("\r\n\r\n");
    if (headerEnd == std::string::npos)
        return;
    size_t bodyLength = BodyLength(c.in.substr(0, headerEnd));
    // A head of 40 bytes with a length of 10 needs 54 bytes, counting the blank line. Until then
    // the connection waits for a later Poll.
    if (c.in.size() >= headerEnd + 4 + bodyLength)
        Answer(c, headerEnd, bodyLength);
}

void CSvcServer::Poll(int waitMs) {
    std::vector<pollfd> fds;
    fds.push_back({m_listen, POLLIN, 0});
    for (const Connection& c : m_connections)
        fds.push_back({c.fd, static_cast<short>(POLLIN | (c.answered && c.sent < c.out.size() ? POLLOUT : 0)), 0});
    // A reply due soon shortens the wait.
    int wait = waitMs;
    for (const Connection& c : m_connections)
        if (c.answered) {
            // The signed difference survives a wrap of the clock: replyAt 5 and a time of
            // 4294967290 give 11. An overdue reply makes the wait 0.
            int due = static_cast<int>(c.replyAt - Now());
            wait = due < 0 ? 0 : due < wait ? due : wait;
        }
    // The result is not examined: the sockets are non-blocking, so every connection is simply
    // tried below.
    poll(fds.data(), fds.size(), wait);

    for (;;) {
        int fd = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            break;
        Connection c;
        c.fd = fd;
        if (m_tls) {
            c.tls = SSL_new(m_tls.get());
            if (!c.tls || SSL_set_fd(c.tls, fd) != 1) {
                Close(c);
                continue;
            }
            SSL_set_accept_state(c.tls);
        }
        // The copy in the list takes over the descriptor and session. New connections join before
        // the loop below, so a request that is already there can be answered in this same call.
        m_connections.push_back(c);
    }
    for (Connection& c : m_connections) {
        if (c.fd < 0)
            continue;
        ReadFrom(c);
        if (c.fd < 0 || !c.answered || static_cast<int>(Now() - c.replyAt) < 0)
            continue;
        // stopAt is npos unless a cut was asked for, so normally the whole of out is sent.
        size_t end = c.stopAt < c.out.size() ? c.stopAt : c.out.size();
        while (c.sent < end) {
            const long put = Transmit(c, c.out.data() + c.sent, end - c.sent);
            // Lowering end to what was sent makes the test below close the connection. A result of
            // -1 leaves it open, to go on from c.sent at the next Poll.
            if (put == -2)
                end = c.sent; // the client has gone
            if (put <= 0)
                break;
            c.sent += static_cast<size_t>(put);
        }
        if (c.sent >= end)
            Close(c);
    }
    // Removed only after the loop, since erasing inside it would invalidate the references it
    // walks.
    std::erase_if(m_connections, [](const Connection& c) { return c.fd < 0; });
}
