// Web components: the observer interface, the component root, and the web component that encodes a
// request, sends it, polls it once a frame, reads the reply and reports one outcome. Used by every
// online service (configuration, login, league, upload, download, news feed) and their observers.
#pragma once

#include "online/PlayerHttp.h"

#include <memory>
#include <string>

// Outcomes of a request, called from within the component's Update (or its send, for a refusal).
class ZYTPlayerObserver {
public:
    virtual ~ZYTPlayerObserver() = default;
    // Transport failure, or a reply that is empty or does not read.
    virtual void OnNetworkError() = 0;
    // A request that did not finish in time, or was replaced by a newer one; id as written in it.
    virtual void OnRequestTimeout(int id) = 0;
    // A success reply: data is the reply after its head (may be null with length 0), length its length.
    virtual void OnRequestSuccess(int id, const char* data, int length) = 0;
    // A failure reply with the server's code, an HTTP status of 400 to 599 (the reply's body unread), or
    // a request refused before sending (-100 and others).
    virtual void OnRequestFailure(int id, int code) = 0;
    virtual void OnDownloadError(int) {}
};

class ZYTPlayerComponent {
public:
    virtual ~ZYTPlayerComponent() = default;
    virtual void Update() = 0;

    void RegisterObserver(ZYTPlayerObserver* observer) { m_observer = observer; }
    void SetQPX(unsigned long id) { m_gameId = static_cast<unsigned>(id); }
    unsigned long GetQPX() const { return m_gameId; }
    // Stores a copy; null clears it.
    void SetUID(const char* uid);
    // The user id, null when none.
    const char* GetUID() const { return m_hasUid ? m_uid.c_str() : nullptr; }

protected:
    ZYTPlayerObserver* m_observer = nullptr;
    unsigned m_gameId = 0;
    std::string m_uid;
    bool m_hasUid = false;
};

class ZYTPlayerWebComponent : public ZYTPlayerComponent {
public:
    // A GET counts as timed out this long after its first byte was sent.
    static constexpr unsigned kGetTimeoutMs = 1000;
    // "b=" and the encoded request (and for a POST "&v=" and the version) hold at most this many
    // bytes with a terminator.
    static constexpr int kQuerySize = 4096;
    // The code a request refused before sending is reported with.
    static constexpr int kRefused = -100;
    static constexpr int kTokenSize = 256;
    static constexpr int kHeadTokenSize = 4096;

    ZYTPlayerWebComponent() = default;
    ~ZYTPlayerWebComponent() override;

    // Once a frame: steps the exchange, times a GET out, and reports the outcome once it ends.
    void Update() override;
    // Encodes request ("f|N|..." or "g|N|...", fields '|'-separated) and sends it as "b=" + blob by
    // GET (with "&v=" and the version) or by POST. A request still active is ended first with
    // OnRequestTimeout(its id). Returns 1 when sent; 0 after OnRequestFailure(id, -100) when the
    // request is refused (too long for its buffers, or no usable address).
    virtual int SendByGet(const char* request);
    virtual int SendByPost(const char* request);
    // SendByGet for a request that carries a password: neither its text nor its encoded query is
    // traced (masked, with "p" and "gp" values as "***", is). It goes over TLS (an "https" service,
    // whose certificate is checked) or in plain HTTP only to a loopback host; to any other host it is
    // refused (OnRequestFailure(id, -100), one log line) before any socket opens.
    int SendSecretByGet(const char* request);
    // Ends the request without any outcome.
    virtual void Cancel();
    virtual void OnUpdateParse();
    virtual void OnUpdateSuccess(int id);
    virtual void OnUpdateFailure(int id);
    // Takes the service address, version and game id from the loaded configuration. Returns 1.
    virtual int LoadConfig();

    bool IsActive() const { return m_enable; }
    ZYTPlayerHttp* GetHttp() const { return m_pHttp.get(); }

    // The reply reader: tokens separated by '|'.
    void StartResponseParser(const char* text, int length);
    // Copies the next token into target (cut to capacity - 1 bytes, the rest skipped); empty at the end.
    char* GetNextResponseToken(char* target, int capacity);
    // The next token as a decimal integer (0 when it does not read; clamped to +-1,000,000,000).
    int GetNextResponseIntToken();
    bool IsNextResponseIntToken(int value);
    bool IsNextResponseStringToken(const char* text);
    // number for 'f', number + 500 for 'g', -1 otherwise.
    static int GetFunctionID(char kind, int number);
    // The function number written in a request text: its second field.
    static int RequestID(const char* request);
    // A text that can stand as one request field: not null, no '|' (it would start another field) and
    // no control byte.
    static bool IsFieldText(const char* text);
    // The request text with the value after every "p" and "gp" key replaced by "***", for traces.
    static std::string MaskSecrets(const char* request);
    // "localhost" or an IPv4 literal 127.x.y.z, with or without ":port".
    static bool IsLoopbackHost(const std::string& host);
    // A text read as a decimal integer, clamped to +-1,000,000,000; 0 when it does not start with one.
    static int ReadInt(const char* text);

protected:
    // What the component does when a request ends without a reply that reads: the configuration
    // falls back to its cache here.
    virtual void OnTimedOut(int id);
    virtual void OnTransportError(int id);
    // A reply whose HTTP status is 4xx or 5xx: OnRequestFailure(id, status).
    virtual void OnErrorStatus(int id, int status);
    // Makes the HTTP object for the component's host and version.
    void CreateHttp();
    // The service's URL with its host and path.
    void SetServiceUrl(const std::string& url);
    // A file sent with a POST as a multipart upload.
    struct FilePart {
        const char* data;
        int* length;
        const char* name;
    };
    // Encodes and sends request (see SendByGet); a POST with file goes as a multipart upload.
    int Send(const char* request, bool post, bool secret = false, const FilePart* file = nullptr);
    // A request still active ends with OnRequestTimeout(its id).
    void EndActive();

    std::string m_host;
    std::string m_path;
    std::string m_version;
    std::string m_url;
    bool m_secure = false; // the service's scheme is "https"
    std::unique_ptr<ZYTPlayerHttp> m_pHttp;
    const char* m_cursor = nullptr;
    int m_replyLength = 0;
    bool m_enable = false;
    bool m_isPost = false;
    int m_pendingId = -1;
    // How long a GET may take from its first byte sent (a download takes longer than a request).
    unsigned m_getTimeoutMs = kGetTimeoutMs;
};
