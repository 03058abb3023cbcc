// The HTTP request builder: turns a service address and a payload into the bytes of one HTTP/1.1
// request for its socket and keeps the body that comes back. Owned by every web component.
#pragma once

#include "online/PlayerSocket.h"

#include <memory>
#include <string>
#include <vector>

class ZYTPlayerHttp : public ZYTPlayerSocketObserver {
public:
    // A GET request's text holds at most this many bytes, its terminator included.
    static constexpr int kRequestTextSize = 1024;
    static constexpr int kHostMax = 255;
    static constexpr const char* kBoundary = "----FX_QMUZ_CHXB_EOQ";

    // host: the server, "name" or "name:port" (port 80 when none, 443 when secure); version: the value
    // of the "v" parameter; path: kept for the owner. Each is copied; null stays null. Creates the
    // socket, a TLS one when secure.
    ZYTPlayerHttp(const char* host, const char* version, const char* path, bool secure = false);
    ~ZYTPlayerHttp() override;
    ZYTPlayerHttp(const ZYTPlayerHttp&) = delete;
    ZYTPlayerHttp& operator=(const ZYTPlayerHttp&) = delete;

    // Socket side.
    const char* GetRequestData() override;
    int GetRequestLength() override;
    void SetResponseData(const char* data, int length) override;
    void SetResponseLen(int length) override { m_responseLength = length; }

    // The last body delivered, zero-terminated (valid until the next request or Cancel), or null.
    const char* GetResponse() const { return m_hasResponse ? m_response.data() : nullptr; }
    int GetResponseLen() const { return m_responseLength; }

    // Every send builds the request, starts a new exchange (replacing one in progress) and releases
    // the previous response; none waits. Each returns false, sending nothing and changing nothing,
    // when an argument is null, the URL's host is missing or longer than 255 bytes, a text that goes
    // into the request line or a header holds a control byte or a blank, or a GET text would not fit
    // its 1024 bytes. URLs are scheme "//" host path; the host goes into the Host header.

    // "GET url?query&v=version HTTP/1.1", Host.
    virtual bool sendByGet(const char* url, const char* query);
    // "GET url?query HTTP/1.1", Host.
    virtual bool sendByGetWithNoVer(const char* url, const char* query);
    // A form POST. Appends "&v=" and the version to the caller's body (it stays changed), then sends
    // it with its Content-length.
    virtual bool sendByPost(const char* url, std::string& body);
    // A multipart POST of length data bytes named filename ("&v=" and the version appended to the
    // caller's query); sets length to the whole request's length. The file name may not hold '"'.
    virtual bool sendVideoByPost(const char* url, std::string& query, const char* data, int& length,
                                 const char* filename);
    // A GET of path from host with optional referer and cookie lines and a byte range from start
    // (none when start < 0) to end (only when start < end).
    virtual bool downloadFile(const char* host, const char* path, const char* cookie, const char* referer,
                              long start, long end);

    // One step of the exchange; once a frame while a request is active.
    virtual void UpdateRequest();
    // Stops the exchange and releases the request and the response.
    virtual void Cancel();
    // Clears the request's bytes once the exchange no longer needs them.
    void ForgetRequest();
    virtual bool IsInProgress() const;
    virtual bool IsErrorOccurred() const;
    virtual bool IsSendByPost() const { return m_useLongRequest; }
    virtual void Start();
    virtual const char* GetServerAddress() const { return m_host.empty() ? nullptr : m_host.c_str(); }
    virtual int GetSendPercentage() const;
    // True once the first byte of the current request went out; *time is then the clock reading.
    bool GetFirstSendTime(unsigned* time) const;
    // The response's status code (0 before its head, or when the status line does not read).
    int GetStatus() const;
    // The largest body accepted (1 MB unless set; downloads set more).
    void SetResponseLimit(size_t limit);
    ZYTPlayerSocket* GetSocket() const { return m_socket.get(); }

    // The host part of url (between "//" and the next '/'), empty when missing or over 255 bytes.
    static std::string HostOfUrl(const char* url);
    // True when url's scheme is "https" (in any case).
    static bool IsSecureUrl(const char* url);
    bool IsSecure() const { return m_secure; }

protected:
    bool SendText(const std::string& text);
    void ReleaseResponse();

    std::unique_ptr<ZYTPlayerSocket> m_socket;
    char m_requestText[kRequestTextSize] = {};
    std::vector<char> m_response;
    bool m_hasResponse = false;
    int m_responseLength = 0;
    std::string m_host;
    std::string m_version;
    std::string m_path;
    std::string m_longRequest;
    bool m_useLongRequest = false;
    bool m_secure = false;
};

// The news feed's fetcher: a plain URL by GET.
class CHTTPLauncher : public ZYTPlayerHttp {
public:
    CHTTPLauncher(const char* host, const char* version, const char* path, bool secure = false)
        : ZYTPlayerHttp(host, version, path, secure) {}
    // "GET url HTTP/1.1", Host; false as for the other sends.
    bool sendByGet(const char* url);
    using ZYTPlayerHttp::sendByGet;
};
