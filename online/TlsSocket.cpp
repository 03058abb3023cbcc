// The secure socket: a process-wide client context (TLS 1.2 at least, peer checked against the
// system's store and optional extra certificates), a non-blocking handshake polled from Connect, and
// reads and writes through the TLS session.
#include "online/TlsSocket.h"

#include "online/XPPorting.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>

#include <climits>
#include <memory>

namespace {

struct ContextFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};

std::unique_ptr<SSL_CTX, ContextFree> s_context;
std::string s_extraTrust;
bool s_extraTrustRead = false;

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};

// Adds every certificate of the PEM text to the store; how many it added.
int AddTrusted(X509_STORE* store, const std::string& pem) {
    if (pem.size() > static_cast<size_t>(INT_MAX))
        return 0;
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    int added = 0;
    while (bio) {
        std::unique_ptr<X509, X509Free> certificate(PEM_read_bio_X509_AUX(bio.get(), nullptr, nullptr, nullptr));
        if (!certificate)
            break;
        added += X509_STORE_add_cert(store, certificate.get()) == 1;
    }
    // The read that found no further certificate leaves its error queued.
    ERR_clear_error();
    return added;
}

SSL_CTX* Context() {
    if (s_context)
        return s_context.get();
    std::unique_ptr<SSL_CTX, ContextFree> context(SSL_CTX_new(TLS_client_method()));
    if (!context)
        return nullptr;
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    // A server that closes without saying so ends the reply as a plain close does; the reply's own
    // length still decides whether it came whole.
    SSL_CTX_set_options(context.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
    SSL_CTX_set_mode(context.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (SSL_CTX_set_default_verify_paths(context.get()) != 1)
        XP_DEBUG_OUT("CTlsSocket: the system's trusted certificates could not be read\n");
    s_extraTrustRead = !s_extraTrust.empty() && AddTrusted(SSL_CTX_get_cert_store(context.get()), s_extraTrust) > 0;
    if (!s_extraTrust.empty() && !s_extraTrustRead)
        XP_DEBUG_OUT("CTlsSocket: no trusted certificate in the extra trust text\n");
    ERR_clear_error();
    s_context = std::move(context);
    return s_context.get();
}

// The first queued library error as text, or fallback.
std::string ErrorText(const char* fallback) {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return fallback;
    char text[256];
    ERR_error_string_n(code, text, sizeof(text));
    return text;
}

} // namespace

CTlsSocket::CTlsSocket(const char* host, int port, ZYTPlayerSocketObserver* observer)
    : CWin32Socket(host, port, observer) {}

CTlsSocket::~CTlsSocket() { CloseSocket(); }

bool CTlsSocket::SetExtraTrustPem(const std::string& pem) {
    s_context.reset();
    s_extraTrust = pem;
    return pem.empty() || (Context() && s_extraTrustRead);
}

void CTlsSocket::Shutdown() { s_context.reset(); }

bool CTlsSocket::BeginHandshake() {
    SSL_CTX* context = Context();
    if (!context)
        return false;
    m_ssl = SSL_new(context);
    if (!m_ssl || SSL_set_fd(m_ssl, m_socket) != 1)
        return false;
    // The certificate must name the host asked for: an address literal as an address, else as a name
    // (which the server also hears, for servers with several names).
    in_addr literal{};
    if (inet_pton(AF_INET, m_host.c_str(), &literal) == 1) {
        if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), m_host.c_str()) != 1)
            return false;
    } else if (SSL_set1_host(m_ssl, m_host.c_str()) != 1 || SSL_set_tlsext_host_name(m_ssl, m_host.c_str()) != 1) {
        return false;
    }
    SSL_set_connect_state(m_ssl);
    return true;
}

int CTlsSocket::StepHandshake() {
    ERR_clear_error();
    const int result = SSL_do_handshake(m_ssl);
    if (result == 1) {
        m_secured = true;
        m_connectState = CONNECT_REPORTED;
        XP_DEBUG_OUT("CTlsSocket: secure connection to the server made (%s)\n", SSL_get_version(m_ssl));
        return 1;
    }
    const int error = SSL_get_error(m_ssl, result);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
        m_connectState = CONNECT_PENDING;
        return 0;
    }
    const long verified = SSL_get_verify_result(m_ssl);
    FailHandshake(verified != X509_V_OK ? X509_verify_cert_error_string(verified)
                                        : ErrorText("the server ended the handshake").c_str());
    return 0;
}

void CTlsSocket::FailHandshake(const char* reason) {
    XP_DEBUG_OUT("CTlsSocket: no secure connection to the server: %s\n", reason);
    CloseSocket();
    m_state = STATE_ERROR;
    m_connectState = CONNECT_FAILED;
}

int CTlsSocket::Connect() {
    if (!m_ssl) {
        if (CWin32Socket::Connect() != 1)
            return 0;
        if (!BeginHandshake()) {
            FailHandshake(ErrorText("the secure session could not be made").c_str());
            return 0;
        }
    }
    if (m_secured)
        return 1;
    return StepHandshake();
}

int CTlsSocket::CloseSocket() {
    if (m_ssl) {
        // A polite close where the connection allows it; nothing waits for the answer.
        if (m_secured)
            SSL_shutdown(m_ssl);
        SSL_free(m_ssl);
        ERR_clear_error();
        m_ssl = nullptr;
    }
    m_secured = false;
    return CWin32Socket::CloseSocket();
}

int CTlsSocket::Select(XSocketSelectFlag flag) {
    // Bytes the session already decrypted wait in its own buffer, where the descriptor cannot show them.
    if (flag == SELECT_READ && m_secured && SSL_pending(m_ssl) > 0)
        return 1;
    return CWin32Socket::Select(flag);
}

int CTlsSocket::Send(const char* data, int length) {
    if (!m_secured || length < 0)
        return -1;
    if (length == 0)
        return 0;
    ERR_clear_error();
    const int sent = SSL_write(m_ssl, data, length);
    if (sent > 0)
        return sent;
    const int error = SSL_get_error(m_ssl, sent);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
        return 0;
    XP_DEBUG_OUT("CTlsSocket::Send() %s\n", ErrorText("the connection failed").c_str());
    return -1;
}

int CTlsSocket::Recv(char* buffer, int size) {
    if (!m_secured || size <= 0)
        return -1;
    ERR_clear_error();
    const int got = SSL_read(m_ssl, buffer, size);
    if (got > 0)
        return got;
    const int error = SSL_get_error(m_ssl, got);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
        return kWouldBlock;
    if (error == SSL_ERROR_ZERO_RETURN)
        return 0;
    XP_DEBUG_OUT("CTlsSocket::Recv() %s\n", ErrorText("the connection failed").c_str());
    return -1;
}
