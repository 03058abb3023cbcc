// Fuzz target: bytes from the network as the local link reads them. The first byte picks the reader
// (discovery reply, direct datagram, relay datagram, handshake name and answer) and the role; the
// rest is what arrived. Nothing may crash, read outside what arrived, or hand up a payload that
// reaches past it.
#include "multiplayer/GameNetwork.h"
#include "multiplayer/NetWire.h"

#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

class CFuzzLink : public CGameNetwork {
public:
    void OnDataReceived(int, const void* data, int len) override {
        // Touch every byte handed up, so that a payload past the datagram shows.
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (int i = 0; i < len; ++i)
            m_sum += bytes[i];
        if (len < 0 || len > NetWire::kMaxPayload)
            __builtin_trap();
    }
    void OnHostsInfoEnum(const _Network_Discover_ParentInfo& info, int) override {
        if (strnlen(info.m_szName, sizeof info.m_szName) == sizeof info.m_szName ||
            strnlen(info.m_szAddress, sizeof info.m_szAddress) == sizeof info.m_szAddress)
            __builtin_trap();
    }
    unsigned m_sum = 0;
};

CFuzzLink& Link() {
    static CFuzzLink* s_link = new CFuzzLink();
    return *s_link;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    CFuzzLink& link = Link();
    const uint8_t selector = data[0];
    const uint8_t* bytes = data + 1;
    const size_t count = size - 1;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = htonl(0x7F000001);
    peer.sin_port = htons(NetWire::kChildDataPort);
    link.m_iRole = 1 + ((selector >> 4) & 1);
    link.m_PeerAddr = peer;
    link.m_ServerAddr = peer;
    switch (selector & 3) {
    case 0: {
        uint32_t source = count >= 4 ? NetWire::GetU32(bytes) : 0;
        CGameNetwork::m_iNetworkMode = 1;
        link.HandleDiscoveryReply(bytes, count, source);
        link.RefreshParentInfo();
        break;
    }
    case 1:
    case 2:
        CGameNetwork::m_iNetworkMode = (selector & 3) == 2 ? 3 : 1;
        link.HandleDatagram(bytes, count, peer, link.m_iRole == 1 ? 1 : 0);
        CGameNetwork::m_iNetworkMode = 1;
        break;
    default: {
        // The handshake reads a whole 256-byte name and a 4-byte answer; shorter input is padded.
        uint8_t field[NetWire::kNameSize] = {};
        memcpy(field, bytes, count < sizeof field ? count : sizeof field);
        char name[NetWire::kNameSize];
        NetWire::DecodeName(field, name);
        if (strnlen(name, sizeof name) == sizeof name)
            __builtin_trap();
        link.SetLocalName(name);
        NetWire::GetU32(field);
        break;
    }
    }
    return 0;
}
