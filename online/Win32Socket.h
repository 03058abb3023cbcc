// The online client's socket over BSD sockets (IPv4 TCP), its factory, and the process-wide cache of
// looked-up host names. Used by the HTTP object; the game object starts and ends the cache.
#pragma once

#include "online/PlayerSocket.h"

#include <string>

class CWin32Socket : public ZYTPlayerSocket {
public:
    static constexpr int kHostCacheSize = 4;
    static constexpr int kHostNameMax = 255;

    CWin32Socket(const char* host, int port, ZYTPlayerSocketObserver* observer);
    // Closes the descriptor first.
    ~CWin32Socket() override;

    // Clears the host-name cache.
    static void Startup();
    // Frees the cache entries and the TLS context and abandons every lookup still running; no socket
    // may be in use after.
    static void Clearup();
    // The name of cache entry index, empty when the slot is free.
    static const std::string& CachedHost(int index);

    // Looks a name up through the cache. An entry that matches byte for byte answers at once; a dotted
    // IPv4 address needs no lookup; any other name is looked up in the background and polled here.
    // A new name fills the next free slot; with all four in use it replaces the fourth. Names that
    // are empty, longer than 255 bytes, hold a byte outside the printable ASCII range, or end in
    // ".invalid" are refused before any lookup. 1 with *address (network byte order), 0 while
    // pending, -1 when the name does not resolve (the cache is unchanged).
    static int LookupHost(const char* name, uint32_t* address);

    int ResolveHost(uint32_t* address) override;
    int CreateSocket() override;
    // The errno of the last failed call, 0 when none.
    int GetLastError() override { return m_lastError; }
    int Connect() override;
    // Connect's two steps to a dotted IPv4 address and port, taken on the first call: 1 once
    // connected, else 0. An address that is not dotted IPv4 or a port outside 1-65535 fails as a
    // refused connection (descriptor closed, state 7, connect state 3).
    int ConnectTo(const char* address, int port);
    int CloseSocket() override;
    int Select(XSocketSelectFlag flag) override;
    int IsReadyForRW() override { return m_ready; }
    int Send(const char* data, int length) override;
    int Recv(char* buffer, int size) override;

    int CreateTcpSocket() override;
    int CreateUdpSocket() override;
    int CreateIcmpSocket() override;
    int SetNonBlocking() override;
    int SetBroadcast() override;
    int SendBroadcast(const char* data, int length, int port) override;
    int SendTo(const char* data, int length, const char* address, int port) override;
    int RecvFrom(char* buffer, int size) override;
    int RecvFromUnkownIP(char* buffer, int size, char** address, int* port) override;
    int Bind(const char* address, int port) override;
    int Listen(int backlog) override;
    std::unique_ptr<ZYTPlayerSocket> Accept() override;
    int GetSocketPort() override;
    char* GetHostName(char** text) override;
    // The first IPv4 address of an interface that is up, one other than loopback preferred. Read from
    // the interface list, so nothing waits on a name lookup.
    std::string GetSocketAddr() override;
    int GetLocalIP(char* target, int capacity) override;

    // Bind tries this many ports after the one asked for.
    static constexpr int kBindFurtherPorts = 100;

private:
    int OpenDescriptor(int type, int protocol, int socketType);
    int SendDatagram(const char* data, int length, uint32_t address, int port);
    int ReceiveDatagram(char* buffer, int size, uint32_t* address, int* port);

    int m_lastError = 0;
    int m_ready = 0;
};

class ZYTPlayerSocketFactory {
public:
    // A new socket for host and port, owned by the caller; secure: TLS with the server's certificate
    // checked (online/TlsSocket.h).
    static ZYTPlayerSocket* GetSocket(const char* host, int port, ZYTPlayerSocketObserver* observer,
                                      bool secure = false);
};
