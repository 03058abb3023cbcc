// Host-name cache of the socket layer.
#include "online/Win32Socket.h"

std::string CWin32Socket::s_hosts[CWin32Socket::kHostCacheSize];

void CWin32Socket::Startup() {
    for (std::string& host : s_hosts)
        host.clear();
}

void CWin32Socket::Clearup() {
    for (std::string& host : s_hosts)
        std::string().swap(host);
}

const std::string& CWin32Socket::CachedHost(int index) {
    static const std::string s_none;
    return index >= 0 && index < kHostCacheSize ? s_hosts[index] : s_none;
}
