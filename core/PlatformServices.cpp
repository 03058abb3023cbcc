// Platform services over POSIX: log, clock, interface addresses, browser launch, control registry.
// Nothing here knows the window system; the SDL side lives in platform/.
#include "core/PlatformServices.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

extern char** environ;

char ip_address[128] = "";

static std::vector<CCustomControl*> g_customControls;

// Null until set: standard output, which is not a constant to initialise with.
static FILE* s_logSink = nullptr;
static bool s_logSinkSet = false;

void SetDebugLogSink(FILE* sink) {
    s_logSink = sink;
    s_logSinkSet = true;
}

FILE* DebugLogSink() { return s_logSinkSet ? s_logSink : stdout; }

void appDebugLog(const char* tag, const char* text) {
    FILE* sink = DebugLogSink();
    if (!sink)
        return;
    fprintf(sink, "%s --> %s \n", tag ? tag : "", text ? text : "");
    fflush(sink);
}

void appDebugPrintf(const char* format, ...) {
    FILE* sink = DebugLogSink();
    if (!sink)
        return;
    va_list args;
    va_start(args, format);
    vfprintf(sink, format, args);
    va_end(args);
    fflush(sink);
}

int OS_DeviceGetTime() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    // Wraps like the int the game has always used; computed unsigned so the wrap is defined.
    return static_cast<int>(static_cast<unsigned>(tv.tv_sec) * 1000u + static_cast<unsigned>(tv.tv_usec / 1000));
}

void fillIPAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return;
    int found = 0;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        char host[1025];
        if (getnameinfo(entry->ifa_addr, sizeof(sockaddr_in), host, sizeof(host), nullptr, 0, NI_NUMERICHOST) != 0)
            continue;
        if (++found == 2)
            snprintf(ip_address, sizeof(ip_address), "%.127s", host);
    }
    freeifaddrs(list);
}

const char* getWifiIP() {
    fillIPAddress();
    return ip_address;
}

bool IsNetWorkEnable(int) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool up = false;
    for (ifaddrs* entry = list; entry && !up; entry = entry->ifa_next) {
        unsigned flags = entry->ifa_flags;
        up = entry->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}

void nativeOpenBrowser(const char* url) {
    if (!url)
        return;
    // The url is one argument of xdg-open: no shell ever sees it.
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(url), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        appDebugLog("Browser", "xdg-open could not be started");
        return;
    }
    // xdg-open hands the page to the browser and returns at once; reap it so no zombie stays.
    waitpid(pid, nullptr, 0);
}

int hasServerBroadcastBug() { return 1; }

int ShowMessageBox(const char*, const char* code, const char* file, long line) {
    appDebugPrintf("Code:\t%s\nFile:\t%s\nLine:\t%d\nContinue?", code ? code : "", file ? file : "",
                   static_cast<int>(line));
    return 1;
}

void getPathWorkingDir() {
    char path[4096];
    if (getcwd(path, sizeof(path)))
        appDebugPrintf("My working directory is %s.\n", path);
    else
        appDebugPrintf("No path\n");
}

void RegisterControlWin32(CCustomControl* control) {
    if (std::find(g_customControls.begin(), g_customControls.end(), control) == g_customControls.end())
        g_customControls.push_back(control);
}

void UnRegisterControlWin32(CCustomControl* control) {
    auto it = std::find(g_customControls.begin(), g_customControls.end(), control);
    if (it != g_customControls.end())
        g_customControls.erase(it);
}

int GetRegisteredControlCount() { return static_cast<int>(g_customControls.size()); }

CCustomControl* GetRegisteredControl(int index) {
    return index >= 0 && index < GetRegisteredControlCount() ? g_customControls[index] : nullptr;
}
