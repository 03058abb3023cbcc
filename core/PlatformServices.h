// Small free functions through which the game reaches the machine: debug log, clock, network
// address and availability, the system browser and the text-entry control registry.
#pragma once

class CCustomControl;

// The device's IPv4 address as dotted text; empty until fillIPAddress finds one.
extern char ip_address[128];

// Prints "%s --> %s \n" with tag and text to standard output.
void appDebugLog(const char* tag, const char* text);

// Wall-clock milliseconds: seconds * 1000 + microseconds / 1000, truncated to int.
int OS_DeviceGetTime();

// Refreshes ip_address with the second IPv4 address of the interface list (the first is loopback);
// keeps the old text when fewer than two exist.
void fillIPAddress();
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
// The discovery's broadcast workaround is always used here.
int hasServerBroadcastBug();
// Prints the message and returns 1 ("continue"); the title is not used.
int ShowMessageBox(const char* title, const char* code, const char* file, long line);
// Prints the working directory, or "No path" when it cannot be read.
void getPathWorkingDir();

// Registry of on-screen text-entry controls: no duplicates, order kept on removal.
void RegisterControlWin32(CCustomControl* control);
void UnRegisterControlWin32(CCustomControl* control);
int GetRegisteredControlCount();
CCustomControl* GetRegisteredControl(int index);
