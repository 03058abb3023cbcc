// The socket layer's start and stop: a small cache of resolved host names.
// Used by the game object at start-up and shut-down.
#pragma once

#include <string>

class CWin32Socket {
public:
    static constexpr int kHostCacheSize = 4;
    // Clears the host-name cache.
    static void Startup();
    // Frees the cache entries.
    static void Clearup();
    static const std::string& CachedHost(int index);

private:
    static std::string s_hosts[kHostCacheSize];
};
