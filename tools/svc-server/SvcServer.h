// The online services' test server: HTTP/1.1 on 127.0.0.1 only, answering each request by the
// function number of its decoded "b=" text. Polled, so a test can run it beside the client in one thread.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct ssl_ctx_st;
struct ssl_st;

class CSvcServer {
public:
    struct Request {
        std::string method, path, decoded, raw;
        // A multipart upload's file: its bytes after the 4-byte length, inflated; empty when none or
        // when they do not inflate to that length (videoError says why).
        bool hasVideo = false;
        std::string video;
        std::string videoError;
    };

    CSvcServer() = default;
    ~CSvcServer();
    CSvcServer(const CSvcServer&) = delete;
    CSvcServer& operator=(const CSvcServer&) = delete;

    // Listens on 127.0.0.1:port (0 picks a free port); false with a message on standard error.
    bool Start(int port);
    // Serves TLS from now on with the certificate chain and private key of these PEM files (text, at
    // most kLargestPem each); false with a message on standard error when they cannot be read, do not
    // load or do not match.
    bool EnableTls(const char* certificateFile, const char* keyFile);
    static constexpr size_t kLargestPem = 1 << 20;
    int Port() const { return m_port; }

    // The reply body for a function number as the request writes it ("1", "101").
    void SetReply(const std::string& function, const std::string& body) { m_replies[function] = body; }
    // A GET of path is answered with body (as text/xml), whatever its query.
    void SetStatic(const std::string& path, const std::string& body) { m_static[path] = body; }
    // The largest replies file (text) and the largest file whose bytes a reply carries.
    static constexpr size_t kLargestReplies = 1 << 20;
    static constexpr size_t kLargestBody = 64 << 20;
    // SetStatic with the bytes of a file; false, with the reason in error, when it cannot be read or is
    // larger than kLargestBody.
    bool LoadStatic(const std::string& path, const char* file, std::string& error);
    // Reads lines "FUNCTION REPLY" ('#' lines and empty lines skipped); "FUNCTION:FIELD" answers only
    // requests of that function holding that field, and a reply ending in "@file:PATH" carries the bytes
    // of PATH there. False, with the reason in error, when the file (text, at most kLargestReplies) or a
    // file it names (at most kLargestBody) cannot be read.
    bool LoadReplies(const char* path, std::string& error);
    // Each reply waits this long after its request arrived.
    void SetDelayMs(int delay) { m_delayMs = delay; }
    // Bodies go out in two chunks instead of with a length.
    void SetChunked(bool chunked) { m_chunked = chunked; }
    // The connection closes after this many body bytes (the length still names the whole body); -1 never.
    void SetCloseAfter(int bytes) { m_closeAfter = bytes; }
    // Known functions are answered with this HTTP status (200 unless set), their reply as the body.
    void SetStatus(int status) { m_status = status; }
    // Each request is printed as "REQ METHOD PATH DECODED" on out (null: not printed), passwords as
    // "***"; an upload adds "VIDEO LEN CRC32" (or "VIDEO BAD REASON"), a keep-alive "KEEPALIVE UID".
    void SetLog(FILE* out) { m_log = out; }
    // A download (function 5) of item is answered with "s|" and the bytes of file; false, with the
    // reason in error, when it cannot be read or is larger than kLargestBody.
    bool LoadItem(const std::string& item, const char* file, std::string& error);
    // The file part of a multipart body: 4 bytes of length (most significant first), then a zlib stream
    // of that many bytes once inflated. False with a reason for anything else.
    static bool ReadVideo(const std::string& head, const std::string& body, std::string& video, std::string& reason);

    // Accepts, reads and answers for at most waitMs (0: only what is ready now).
    void Poll(int waitMs);
    const std::vector<Request>& Requests() const { return m_requests; }

    // The decoded "b=" value of a query or form body; "<none>" or "<undecodable>" when it has none
    // or it does not decode.
    static std::string DecodeB(const std::string& params);

private:
    struct Connection {
        int fd = -1;
        ssl_st* tls = nullptr; // the TLS session, freed with the descriptor
        bool secured = false;  // its handshake is done
        std::string in, out;
        size_t sent = 0;
        bool answered = false;
        unsigned replyAt = 0;
        size_t stopAt = std::string::npos;
    };
    void ReadFrom(Connection& c);
    // Closes the connection's TLS session (saying so to the client) and its descriptor.
    static void Close(Connection& c);
    // A read or write of the connection's bytes, TLS or plain: bytes moved, 0 when the peer closed,
    // -1 when nothing can move now, -2 on an error.
    static long Receive(Connection& c, char* buffer, size_t size);
    static long Transmit(Connection& c, const char* data, size_t size);
    struct ContextFree {
        void operator()(ssl_ctx_st* context) const;
    };
    std::unique_ptr<ssl_ctx_st, ContextFree> m_tls;
    void Answer(Connection& c, size_t headerEnd, size_t bodyLength);

    int m_listen = -1;
    int m_port = 0;
    std::map<std::string, std::string> m_replies;
    std::map<std::string, std::string> m_static;
    int m_delayMs = 0;
    bool m_chunked = false;
    int m_closeAfter = -1;
    int m_status = 200;
    FILE* m_log = nullptr;
    std::vector<Connection> m_connections;
    std::vector<Request> m_requests;
};
