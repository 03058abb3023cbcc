// Fuzz target: bytes from the network as the local link and the multiplayer manager read them. The
// first byte picks the reader (discovery reply, direct datagram, relay datagram, handshake name and
// answer, with bit 0x20 the manager's messages, with bit 0x80 the open-play snapshot and key
// readers) and the role; the rest is what arrived. Nothing may crash, read outside what arrived, or
// hand up a payload that reaches past it.
#include "multiplayer/GameNetwork.h"
#include "multiplayer/MPM3StateEntrance.h"
#include "multiplayer/MPM3StateKickOff.h"
#include "multiplayer/MPM3StatePlacement.h"
#include "multiplayer/MPM3StateResult.h"
#include "multiplayer/MPM3StateStoppages.h"
#include "multiplayer/MPM3StatePlaying.h"
#include "multiplayer/MultiPlayerManager3.h"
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

// A manager without sockets: what it sends goes nowhere.
CMultiPlayerManager3& Manager() {
    static CMultiPlayerManager3* s_manager = [] {
        auto* manager = new CMultiPlayerManager3();
        manager->InitMPData();
        return manager;
    }();
    return *s_manager;
}

// The rest of the input as messages: a length byte, a send-index byte, then that many bytes (cut
// at the end of the input); each frame hands them to the manager and runs its step.
void FeedManager(uint8_t selector, const uint8_t* bytes, size_t count) {
    CMultiPlayerManager3& manager = Manager();
    manager.m_bParent = (selector & 0x10) ? 1 : 0;
    manager.m_iAID = manager.m_bParent ? 0 : 1;
    manager.m_bRelayFlag = (selector & 0x40) ? 1 : 0;
    if (manager.m_eState < MPM3_SELECT_SIDE)
        manager.EnterMPState(MPM3_SELECT_SIDE);
    manager.NewFrame();
    size_t at = 0;
    while (at + 2 <= count) {
        const size_t len = bytes[at];
        manager.m_iPrvReceiveIndex = bytes[at + 1];
        at += 2;
        const size_t take = len < count - at ? len : count - at;
        manager.OnDataReceived(manager.m_bParent ? 1 : 0, bytes + at, static_cast<int>(take));
        at += take;
        if (bytes[at - 1] & 1) {
            manager.UpdateMPManager(40);
            manager.NewFrame();
        }
    }
    manager.UpdateMPManager(40);
}

// One message to the open-play state of either role, which then runs two updates (the joining
// device applies what it accepted); the two readers on their own; the same bytes to the walk-out,
// the kick-off and the set piece.
void FeedPlaying(uint8_t selector, const uint8_t* bytes, size_t count) {
    CMultiPlayerManager3& manager = Manager();
    const int aid = (selector & 0x10) ? 0 : 1;
    manager.m_bParent = aid == 0 ? 1 : 0;
    manager.m_iAID = aid;
    CMPM3State_Playing state(&manager, aid);
    state.OnReceivedData(aid == 0 ? 1 : 0, bytes, static_cast<int>(count));
    state.UpdateMPMState();
    state.UpdateMPMState();
    unsigned mask = 0;
    PlayingWire::ReadKeyMessage(bytes, static_cast<int>(count), mask);
    // The walk-out's two readers, and its state of either role.
    EntranceWire::SHost walkOut;
    bool touch = false;
    EntranceWire::ReadHost(bytes, static_cast<int>(count), walkOut);
    EntranceWire::ReadGuest(bytes, static_cast<int>(count), touch);
    CMPM3State_Entrance entrance(&manager, aid);
    entrance.OnReceivedData(aid == 0 ? 1 : 0, bytes, static_cast<int>(count));
    entrance.UpdateMPMState();
    // The kick-off's reader, and its state of either role (both sides of its first argument).
    KickOffWire::SHost kickOff;
    bool outOfRange = false;
    if (KickOffWire::ReadHost(bytes, static_cast<int>(count), kickOff, outOfRange) &&
        ((kickOff.featured != MatchSlots::kNobody && ((kickOff.featured & 3) > 1 || (kickOff.featured >> 2) > 10)) ||
         kickOff.goalCount > KickOffWire::kMaxGoalCount || kickOff.goalSide > 1 ||
         kickOff.kickingCount >> 8 > KickOffWire::kMaxGoalCount ||
         (kickOff.passTarget > 21 && kickOff.passTarget != MatchSlots::kNobody)))
        __builtin_trap();
    CMPM3State_MatchKickOff kickOffState(&manager, aid, count > 0 ? bytes[0] << 8 | (count & 1) : 1, 0, 0);
    kickOffState.OnReceivedData(aid == 0 ? 1 : 0, bytes, static_cast<int>(count));
    kickOffState.UpdateMPMState();
    // The set piece's readers, and its state of either role.
    PlacementWire::SHost setPiece;
    if (PlacementWire::ReadHost(bytes, static_cast<int>(count), setPiece, outOfRange) &&
        ((setPiece.taker > 21 && setPiece.taker != MatchSlots::kNobody) ||
         (setPiece.partner > 21 && setPiece.partner != MatchSlots::kNobody)))
        __builtin_trap();
    PlacementWire::ReadGuest(bytes, static_cast<int>(count), mask);
    CMPM3State_Placement placement(&manager, aid, count > 0 ? bytes[0] % 24 : 4, count > 1 ? bytes[1] % 3 - 1 : 0, 0);
    placement.OnReceivedData(aid == 0 ? 1 : 0, bytes, static_cast<int>(count));
    placement.UpdateMPMState();
    // The penalty's, period end's, card's and result's readers, and their states of either role (the
    // arguments drawn from the first bytes).
    const int a = count > 1 ? bytes[0] | bytes[1] << 8 : 0, b = count > 2 ? static_cast<int8_t>(bytes[2]) : 0;
    PenaltyWire::SHost penalty;
    if (PenaltyWire::ReadHost(bytes, static_cast<int>(count), penalty, outOfRange) &&
        ((penalty.holder > 21 && penalty.holder != MatchSlots::kNobody) ||
         (penalty.taker > 21 && penalty.taker != MatchSlots::kNobody) || penalty.goals[0] > KickOffWire::kMaxGoalCount ||
         penalty.goals[1] > KickOffWire::kMaxGoalCount))
        __builtin_trap();
    PenaltyWire::SGuest shot;
    PenaltyWire::ReadGuest(bytes, static_cast<int>(count), shot);
    HalfEndWire::SHost halfEnd;
    if (HalfEndWire::ReadHost(bytes, static_cast<int>(count), halfEnd, outOfRange) && halfEnd.page > 5)
        __builtin_trap();
    CardWire::SHost card;
    if (CardWire::ReadHost(bytes, static_cast<int>(count), card, outOfRange) &&
        ((card.injured > 21 && card.injured != MatchSlots::kNobody) ||
         (card.holder > 21 && card.holder != MatchSlots::kNobody) || card.cardKind > 1))
        __builtin_trap();
    ResultWire::SHost result;
    if (ResultWire::ReadHost(bytes, static_cast<int>(count), result, outOfRange) &&
        (result.goals[0] > KickOffWire::kMaxGoalCount || result.goals[1] > KickOffWire::kMaxGoalCount ||
         result.rematch[0] > 1 || result.rematch[1] > 1 || result.goal.side > 1 ||
         (result.goal.side >= 0 && result.goal.place >= KickOffWire::kMaxGoalCount) || result.period > 5))
        __builtin_trap();
    ResultWire::SGuest answer;
    ResultWire::ReadGuest(bytes, static_cast<int>(count), answer);
    CMPM3State_Penalty penaltyState(&manager, aid, a, b, a >> 3);
    CMPM3State_HalfEnd halfEndState(&manager, aid, a, b, 0);
    CMPM3State_Card cardState(&manager, aid, b, a & 0xFF, a >> 8);
    CMPM3State_Result resultState(&manager, aid, 0, 0, 0);
    for (CMPM3State* stoppage : {static_cast<CMPM3State*>(&penaltyState), static_cast<CMPM3State*>(&halfEndState),
                                 static_cast<CMPM3State*>(&cardState), static_cast<CMPM3State*>(&resultState)}) {
        stoppage->OnReceivedData(aid == 0 ? 1 : 0, bytes, static_cast<int>(count));
        stoppage->UpdateMPMState();
    }
    _MPM3Message_P_Playing_X message;
    if (message.Unpack(bytes, static_cast<int>(count))) {
        _MPM3Message_P_Playing frame;
        message.ToFrame(frame);
        if (frame.holder != PlayingWire::kNoSlot && frame.holder > 21)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    CFuzzLink& link = Link();
    const uint8_t selector = data[0];
    const uint8_t* bytes = data + 1;
    const size_t count = size - 1;
    if (selector & 0x80) {
        FeedPlaying(selector, bytes, count);
        return 0;
    }
    if (selector & 0x20) {
        FeedManager(selector, bytes, count);
        return 0;
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = htonl(0x7F000001);
    peer.sin_port = htons(NetWire::kChildDataPort);
    // A host hears only the device that joined: the peer is adopted as joined.
    if (((selector >> 4) & 1) == 0)
        link.StartParent_OL(-1, peer);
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
