// The short-range wireless wrapper: no such link exists on this platform, so each entry point does
// nothing and reports 0; the transport's wireless mode therefore never carries data.
#include "multiplayer/NetBluetooth.h"

int Net_Initialize(void*) { return 0; }
int Net_ShutDown() { return 0; }
int Net_CreateBluetoothController(int, int, void*) { return 0; }
int Net_SetCallback(int, void*) { return 0; }
int Net_Invalidate(int) { return 0; }
int Net_SendData(int, const uint8_t*, int, int) { return 0; }
int Net_ClientConnect(int, int) { return 0; }
int Net_AcceptConnection(int, int) { return 0; }
int Net_DenyConnection(int, int) { return 0; }
int Net_GetDisplayName(int, int, char*) { return 0; }
int Net_GetOwnID(int) { return 0; }
int Net_MakeAvailable(int, int) { return 0; }
int Net_GetNextFreeIndex() { return -1; }
int Net_InvalidArg() { return 0; }
int Net_ReleaseObject() { return 0; }
