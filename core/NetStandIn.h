// Stand-ins for the machine's identity on the local network, so that two games on one machine can
// find each other over loopback: the address the link sweeps and binds to, and the name it shows.
#pragma once

// A dotted IPv4 address that stands for the machine's own on the local network: getWifiIP() answers
// it, IsNetWorkEnable() reports a network, and the local-network link binds to it. False, nothing
// changed, for other text; null or "" removes it.
bool SetNetAddressStandIn(const char* ip);
// The stand-in address, or null.
const char* NetAddressStandIn();
// A name the local-network link shows other devices in place of the machine's name; null or ""
// removes it. Kept to 63 bytes.
void SetDeviceNameStandIn(const char* name);
const char* DeviceNameStandIn();
// A test aid: the local-network link discards every K-th data datagram that arrives (K 2 or more),
// to show a match between two games keeps in step over a lossy network; 0 (the default) reads
// every one. False, nothing changed, for K of 1 or below 0.
bool SetNetDropEveryStandIn(int every);
int NetDropEveryStandIn();
