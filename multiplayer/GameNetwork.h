// The local-multiplayer transport as the rest of the game sees it: the network mode and the
// callbacks a dropped link and received data arrive through. The transport itself (sockets,
// discovery, datagrams) is not built yet, so no link ever opens and nothing calls them.
#pragma once

class CGameNetwork {
public:
    virtual ~CGameNetwork() = default;

    // A joining device's link came up, data arrived from one, or a link dropped; aid 0 is the host.
    virtual void OnChildConnected(int, const char*) {}
    virtual void OnDataReceived(int, const void*, int) {}
    virtual void OnDisconnected(int) {}

    // 0 while no network game runs; 3 is play through a relay server.
    static inline int m_iNetworkMode = 0;
};
