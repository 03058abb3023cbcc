// Small free functions through which the game reaches the machine: debug log, clock, network
// address and availability, the system browser and the text-entry control registry.
#pragma once

#include <cstdio>
#include <string>

class CCustomControl;

// The device's IPv4 address as dotted text; empty until fillIPAddress finds one.
extern char ip_address[128];

// Writes "%s --> %s \n" with tag and text to the log sink, flushed.
void appDebugLog(const char* tag, const char* text);
// Writes printf-style text to the log sink as it is, flushed. For the shell's start-up lines.
void appDebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Where the log goes on the terminal: standard output unless pointed elsewhere. The game and the tools
// point it at standard error with --verbose and at null (silent) without; tests at a file or at null.
// Set before the logging starts; the sink is not closed here. Independently of the sink, every line
// also goes to the log file while one is open (core/DebugLogFile.h).
void SetDebugLogSink(FILE* sink);
FILE* DebugLogSink();

// Wall-clock milliseconds: seconds * 1000 + microseconds / 1000, truncated to int; while a clock
// hook is set, the hook's answer instead.
int OS_DeviceGetTime();
// A virtual clock for headless runs that must not depend on the wall clock (the match player steps
// one); null restores the wall clock. Main thread only.
void SetDeviceTimeHook(int (*hook)());

// Refreshes ip_address with the IPv4 address of the interface that carries the default route (the
// lowest metric when several do); keeps the old text when there is none. Never logged.
void fillIPAddress();
// The interface named by the lowest-metric default route of a table laid out as /proc/net/route;
// empty when the table has none or is null.
std::string DefaultRouteInterface(FILE* table);
// fillIPAddress(), then ip_address.
const char* getWifiIP();
// True while a non-loopback interface is up and running; the argument is ignored.
bool IsNetWorkEnable(int);
// Opens url in the desktop's browser: the opener (xdg-open) gets the url as its one argument, never
// through a shell, and runs detached, so the game never waits for it or the browser. Returns once
// the opener has started; false, with one log line, when it could not be or when the address is
// empty or starts with '-' (the opener would take it for an option). Null does nothing (false).
bool nativeOpenBrowser(const char* url);
// The program nativeOpenBrowser starts, searched on PATH like a command; null restores xdg-open.
// Tests put a stand-in here.
void SetBrowserOpener(const char* program);
// A hook that sees every address nativeOpenBrowser is asked to open, before anything else happens
// (null removes it). Tests and tools record the links the game opens with it.
using BrowserHook = void (*)(void* context, const char* url);
void SetBrowserHook(BrowserHook hook, void* context);
// With log-only set, nativeOpenBrowser writes the address to the log and starts nothing (it then
// returns true). Headless runs and tests set it; nothing sets it from the environment.
void SetBrowserLogOnly(bool logOnly);
bool IsBrowserLogOnly();
// The discovery's broadcast workaround is always used here.
int hasServerBroadcastBug();
// Logs the message and returns 1 ("continue"); the title is not used.
int ShowMessageBox(const char* title, const char* code, const char* file, long line);
// Logs the working directory, or "No path" when it cannot be read.
void getPathWorkingDir();

// Registry of on-screen text-entry controls: no duplicates, order kept on removal.
void RegisterControlWin32(CCustomControl* control);
void UnRegisterControlWin32(CCustomControl* control);
int GetRegisteredControlCount();
CCustomControl* GetRegisteredControl(int index);
