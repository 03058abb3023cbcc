// The network mode of local play: 0 while no network game runs.
#pragma once

class CGameNetwork {
public:
    static inline int m_iNetworkMode = 0;
};
