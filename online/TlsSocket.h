// The online client's secure socket: the plain socket's connection wrapped in TLS, with the server's
// certificate chain checked against the system's trust store and its name against the host asked for.
#pragma once

#include "online/Win32Socket.h"

#include <string>

struct ssl_st;

class CTlsSocket : public CWin32Socket {
public:
    CTlsSocket(const char* host, int port, ZYTPlayerSocketObserver* observer);
    ~CTlsSocket() override;

    // More trusted certificates beside the system's store, for every secure socket made from now on:
    // the text of a PEM file, which the caller has read (a file's reading is bounded where its name is
    // taken); empty for none. False, with a log line, when the text gives no certificate.
    static bool SetExtraTrustPem(const std::string& pem);
    // Frees the shared TLS context (the next secure socket makes a new one).
    static void Shutdown();

    // The connection first, then the handshake: 1 once the server proved who it is, else 0 (pending,
    // or failed: state 7, connect state 3, one log line with the reason).
    int Connect() override;
    int CloseSocket() override;
    int Select(XSocketSelectFlag flag) override;
    int Send(const char* data, int length) override;
    int Recv(char* buffer, int size) override;

private:
    bool BeginHandshake();
    int StepHandshake();
    void FailHandshake(const char* reason);

    ssl_st* m_ssl = nullptr;
    bool m_secured = false;
};
