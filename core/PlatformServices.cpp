// Platform services over POSIX: log, clock, interface addresses, browser launch, control registry.
// Nothing here knows the window system; the SDL side lives in platform/.
#include "core/PlatformServices.h"

#include "core/DebugLogFile.h"
#include "core/NetStandIn.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

// Hands one finished line to the log file, when one is open.
static void ToLogFile(const char* format, va_list args) {
    if (!DebugLogFile::IsOpen())
        return;
    char line[1024];
    va_list again;
    va_copy(again, args);
    int length = vsnprintf(line, sizeof line, format, args);
    if (length >= static_cast<int>(sizeof line)) {
        std::string longer(static_cast<size_t>(length) + 1, '\0');
        vsnprintf(longer.data(), longer.size(), format, again);
        DebugLogFile::Append(longer.data(), static_cast<size_t>(length));
    } else if (length > 0) {
        DebugLogFile::Append(line, static_cast<size_t>(length));
    }
    va_end(again);
}

// One line to the sink, when there is one, and to the log file, when one is open.
static void LogV(const char* format, va_list args) {
    if (FILE* sink = DebugLogSink()) {
        va_list copy;
        va_copy(copy, args);
        vfprintf(sink, format, copy);
        va_end(copy);
        fflush(sink);
    }
    ToLogFile(format, args);
}

void appDebugPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    LogV(format, args);
    va_end(args);
}

void appDebugLog(const char* tag, const char* text) { appDebugPrintf("%s --> %s \n", tag ? tag : "", text ? text : ""); }

namespace {
int (*g_deviceTimeHook)() = nullptr;
} // namespace

void SetDeviceTimeHook(int (*hook)()) { g_deviceTimeHook = hook; }

int OS_DeviceGetTime() {
    if (g_deviceTimeHook)
        return g_deviceTimeHook();
    timeval tv;
    gettimeofday(&tv, nullptr);
    // Wraps like the int the game has always used; computed unsigned so the wrap is defined.
    return static_cast<int>(static_cast<unsigned>(tv.tv_sec) * 1000u + static_cast<unsigned>(tv.tv_usec / 1000));
}

// The interface of the lowest-metric default route in a routing table laid out as /proc/net/route
// (a header line, then Iface Destination Gateway Flags RefCnt Use Metric ... per line).
std::string DefaultRouteInterface(FILE* table) {
    std::string best;
    unsigned long bestMetric = 0;
    char line[512];
    if (!table || !fgets(line, sizeof line, table))
        return best;
    while (fgets(line, sizeof line, table)) {
        char iface[64] = {};
        unsigned long destination = 1, gateway = 0, flags = 0, refs = 0, use = 0, metric = 0;
        if (sscanf(line, "%63s %lx %lx %lx %lu %lu %lu", iface, &destination, &gateway, &flags, &refs, &use,
                   &metric) != 7)
            continue;
        const unsigned long kRouteUp = 0x1;
        if (destination != 0 || !(flags & kRouteUp))
            continue;
        if (best.empty() || metric < bestMetric) {
            best = iface;
            bestMetric = metric;
        }
    }
    return best;
}

void fillIPAddress() {
    FILE* table = fopen("/proc/net/route", "re");
    const std::string iface = DefaultRouteInterface(table);
    if (table)
        fclose(table);
    if (iface.empty())
        return;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_name || iface != entry->ifa_name)
            continue;
        char host[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, host, sizeof host)) {
            snprintf(ip_address, sizeof(ip_address), "%s", host);
            break;
        }
    }
    freeifaddrs(list);
}

namespace {
char g_standInAddress[16] = "";
} // namespace

bool SetNetAddressStandIn(const char* ip) {
    if (!ip || !*ip) {
        g_standInAddress[0] = 0;
        return true;
    }
    in_addr parsed{};
    if (std::strlen(ip) >= sizeof g_standInAddress || inet_pton(AF_INET, ip, &parsed) != 1)
        return false;
    snprintf(g_standInAddress, sizeof g_standInAddress, "%s", ip);
    return true;
}

const char* NetAddressStandIn() { return g_standInAddress[0] ? g_standInAddress : nullptr; }

namespace {
char g_standInName[64] = "";
} // namespace

void SetDeviceNameStandIn(const char* name) { snprintf(g_standInName, sizeof g_standInName, "%s", name ? name : ""); }

const char* DeviceNameStandIn() { return g_standInName[0] ? g_standInName : nullptr; }

namespace {
int g_standInDropEvery = 0;
} // namespace

bool SetNetDropEveryStandIn(int every) {
    if (every < 0 || every == 1)
        return false;
    g_standInDropEvery = every;
    return true;
}

int NetDropEveryStandIn() { return g_standInDropEvery; }

const char* getWifiIP() {
    if (const char* standIn = NetAddressStandIn())
        return standIn;
    fillIPAddress();
    return ip_address;
}

bool IsNetWorkEnable(int) {
    if (NetAddressStandIn())
        return true;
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

static std::string g_browserOpener = "xdg-open";

void SetBrowserOpener(const char* program) { g_browserOpener = program ? program : "xdg-open"; }

static BrowserHook g_browserHook = nullptr;
static void* g_browserHookContext = nullptr;
static bool g_browserLogOnly = false;

void SetBrowserHook(BrowserHook hook, void* context) {
    g_browserHook = hook;
    g_browserHookContext = hook ? context : nullptr;
}

void SetBrowserLogOnly(bool logOnly) { g_browserLogOnly = logOnly; }
bool IsBrowserLogOnly() { return g_browserLogOnly; }

// The opener is started by a short-lived child that forks it and exits at once, so the opener
// belongs to no one here and leaves no zombie behind; the game waits only for that child. A pipe
// closed on exec tells whether the opener started: it reads empty after a successful exec and
// carries the errno of a failed one. Between fork and exec only async-signal-safe calls are made.
bool nativeOpenBrowser(const char* url) {
    if (!url)
        return false;
    if (g_browserHook)
        g_browserHook(g_browserHookContext, url);
    if (g_browserLogOnly) {
        std::string line = std::string("log only, not opened: ") + url;
        appDebugLog("Browser", line.c_str());
        return url[0] != '\0';
    }
    // The opener would read a leading '-' as one of its options.
    if (url[0] == '\0' || url[0] == '-') {
        appDebugLog("Browser", "the web page was not opened: the address is empty or starts with '-'");
        return false;
    }
    // Built before forking: the children must not allocate.
    std::vector<char> program(g_browserOpener.c_str(), g_browserOpener.c_str() + g_browserOpener.size() + 1);
    std::vector<char> argument(url, url + strlen(url) + 1);
    char* argv[] = {program.data(), argument.data(), nullptr};
    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0) {
        appDebugLog("Browser", "the web page could not be opened: no pipe for the opener");
        return false;
    }
    pid_t child = fork();
    if (child == 0) {
        close(status[0]);
        setsid(); // the opener leaves the game's session: closing the terminal leaves the browser
        pid_t opener = fork();
        if (opener == 0) {
            execvp(argv[0], argv);
            int error = errno;
            ssize_t written = write(status[1], &error, sizeof error);
            (void)written;
            _exit(127);
        }
        if (opener < 0) {
            int error = errno;
            ssize_t written = write(status[1], &error, sizeof error);
            (void)written;
        }
        _exit(0);
    }
    close(status[1]);
    if (child < 0) {
        close(status[0]);
        appDebugLog("Browser", "the web page could not be opened: no process for the opener");
        return false;
    }
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    while ((got = read(status[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(status[0]);
    if (got > 0) {
        char line[160];
        snprintf(line, sizeof line, "the web page could not be opened: %s did not start (%s)", program.data(),
                 strerror(error));
        appDebugLog("Browser", line);
        return false;
    }
    return true;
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
