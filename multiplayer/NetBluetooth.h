// The short-range wireless wrapper's entry points as the transport calls them. On this platform the
// wrapper does nothing: every entry point returns 0 (the next free index -1) and no event arrives.
#pragma once

#include <cstdint>

int Net_Initialize(void* transport);
int Net_ShutDown();
int Net_CreateBluetoothController(int kind, int role, void* transport);
int Net_SetCallback(int handle, void* callback);
int Net_Invalidate(int handle);
int Net_SendData(int handle, const uint8_t* bytes, int count, int peer);
int Net_ClientConnect(int handle, int peer);
int Net_AcceptConnection(int handle, int peer);
int Net_DenyConnection(int handle, int peer);
int Net_GetDisplayName(int handle, int id, char* name256);
int Net_GetOwnID(int handle);
int Net_MakeAvailable(int handle, int available);
int Net_GetNextFreeIndex();
int Net_InvalidArg();
int Net_ReleaseObject();
