// The multiplayer manager: starting and ending a game, state changes and their messages, the
// received-message queue, the per-frame step, the pause hand-shake and the player records.
// The host (aid 0) leads: it sends every state change; the joining device (aid 1) follows.
#include "multiplayer/MultiPlayerManager3.h"

#include "core/PlatformServices.h"
#include "match/AIManager.h"
#include "engine/math/Random.h"
#include "match/Input.h"
#include "multiplayer/MPM3StateEntrance.h"
#include "multiplayer/MPM3StateKickOff.h"
#include "multiplayer/MPM3StatePlacement.h"
#include "multiplayer/MPM3StateResult.h"
#include "multiplayer/MPM3StateStoppages.h"
#include "multiplayer/PlayingSnapshot.h"
#include "multiplayer/PreMatchWire.h"
#include "online/XPPorting.h"

#include <cstdio>
#include <cstring>

int g_iMPOtherPauseTick = 0;

namespace {

// The numbers the host sends in a state change: every state with an object.
bool IsSendableState(int state) { return (state >= 2 && state <= 9) || (state >= 11 && state <= 17); }

} // namespace

CMultiPlayerManager3::CMultiPlayerManager3() {
    s_pInstance = this;
    ResetPlayerInfo(-1);
    EnterMPState(MPM3_NONE);
    XP_DEBUG_INIT();
}

CMultiPlayerManager3::~CMultiPlayerManager3() {
    Release();
    RealeaseBluetooth();
}

void CMultiPlayerManager3::SetupAIManager(CAIManager* ai) {
    m_pAIManager = ai;
    InitializeNetwork();
    if (!StartDiscover())
        appDebugLog("Multiplayer", "discovery could not start");
    InitMPData();
}

void CMultiPlayerManager3::InitMPData() {
    if (!m_pMsgList)
        m_pMsgList = std::make_unique<CMPMessageQueue>();
}

CTeamManager* CMultiPlayerManager3::GetMatchTeamManager() {
    return m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
}

unsigned CMultiPlayerManager3::GetClockMs() { return static_cast<unsigned>(OS_DeviceGetTime()); }

void CMultiPlayerManager3::Release() {
    if (s_pInstance == this)
        s_pInstance = nullptr;
    SetFrameRate(kDefaultFrameRate);
    EnterMPState(MPM3_NONE);
    m_pState.reset();
}

// ---------------------------------------------------------------------------------------------
// Starting a game

int CMultiPlayerManager3::StartHost() {
    m_bParent = 1;
    ResetPlayerInfo(-1);
    const int result = StartParent();
    m_iAID = 0;
    if (m_iNetworkMode != 3)
        SetPlayerInfo(m_szLocalName, 0);
    m_StateMsg = {};
    EnterMPState(MPM3_SELECT_SIDE);
    return result;
}

int CMultiPlayerManager3::StartConnect(int slot) {
    if (slot < 0 || slot >= kParentSlots || m_ParentInfo[slot].lifetime == 0) {
        OnMsg_ConnectParent(0);
        return kFailed;
    }
    m_bParent = 0;
    ResetPlayerInfo(-1);
    m_iHostIndex = slot;
    const _Network_Discover_ParentInfo info = m_ParentInfo[slot].info;
    const int result = StartChild(info);
    if (result != 0) {
        OnMsg_ConnectParent(0);
        return result;
    }
    m_bJoining = true;
    return 0;
}

int CMultiPlayerManager3::StartConnect(const char* ip, int port) {
    if (!ip || port < 1 || port > 65535) {
        OnMsg_ConnectParent(0);
        return kFailed;
    }
    _Network_Discover_ParentInfo info{};
    info.m_uGameTag = m_iGameTag;
    info.m_uPort = static_cast<uint32_t>(port);
    snprintf(info.m_szAddress, sizeof info.m_szAddress, "%s", ip);
    info.m_uPlayerCount = 1;
    m_bParent = 0;
    ResetPlayerInfo(-1);
    const int result = StartChild(info);
    if (result != 0) {
        OnMsg_ConnectParent(0);
        return result;
    }
    m_bJoining = true;
    return 0;
}

int CMultiPlayerManager3::StartClient(const char* ip, int port) {
    if (!StartClientSocket(ip, port))
        return 0;
    m_bParent = 0;
    m_iAID = 1;
    // The relay server's socket is this device's link.
    m_iRole = 2;
    m_iNetAID = 1;
    m_PeerAddr = m_ServerAddr;
    m_uSendPackageIndex = 0;
    EnterMPState(MPM3_SELECT_TEAM);
    return 1;
}

int CMultiPlayerManager3::StartBluetoothHost() {
    m_iAID = 0;
    m_bParent = 1;
    EnterMPState(MPM3_SELECT_SIDE);
    return 1;
}

int CMultiPlayerManager3::StartBluetoothConnect() {
    m_iAID = 1;
    m_bParent = 0;
    EnterMPState(MPM3_SELECT_SIDE);
    return 1;
}

int CMultiPlayerManager3::StartHost_OL(int socket, const sockaddr_in& addr, const char* hostName,
                                       const char* childName) {
    StartParent_OL(socket, addr);
    m_bParent = 1;
    m_iAID = 0;
    SetPlayerInfo(hostName, 0);
    SetPlayerInfo(childName, 1);
    OnChildConnected(1, childName);
    EnterMPState(MPM3_SELECT_SIDE);
    return 0;
}

int CMultiPlayerManager3::StartConnect_OL(int socket, const sockaddr_in& addr) {
    StartChild_OL(socket, addr);
    m_bParent = 0;
    m_iAID = 1;
    EnterMPState(MPM3_SELECT_SIDE);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The transport's reports

void CMultiPlayerManager3::OnJoined(int aid) {
    m_bJoining = false;
    m_iAID = aid;
    OnMsg_ConnectParent(1);
    EnterMPState(MPM3_SELECT_SIDE);
}

void CMultiPlayerManager3::OnChildConnected(int aid, const char* name) {
    if (m_pMsgList)
        m_pMsgList->ClearLastKey();
    SetPlayerInfo(name, aid);
    OnMsg_ChildConnect(static_cast<unsigned short>(aid));
}

void CMultiPlayerManager3::OnDisconnected(int aid) {
    // A join that never finished is a failed join, not a lost host.
    if (m_bJoining) {
        m_bJoining = false;
        OnMsg_ConnectParent(0);
        return;
    }
    if (aid == 0) {
        // The host's own aid comes only from a failed start of its own: no host to lose.
        if (m_bParent)
            return;
        OnMsg_ParentDisconnect();
        Stop();
        return;
    }
    const int record = RecordIndex(aid);
    if (record < 0 || record > 1)
        return;
    m_PlayerInfo[record].m_bValid = 0;
    OnMsg_ChildDisconnect(static_cast<unsigned short>(aid));
    m_bExitPending = 1;
}

void CMultiPlayerManager3::OnDataReceived(int aid, const void* data, int len) {
    if (m_iReceivesBeforeIdleReset > 0 && --m_iReceivesBeforeIdleReset == 0)
        m_iDisconnectTimeout = kIdleLimitMs;
    if (m_iNetworkMode == 2)
        m_uLastReceiveTick = m_uReceiveTick;
    QueueMessage(aid, data, len);
}

void CMultiPlayerManager3::NoteLostMessage(const char* why) {
    if (m_bLossBurst)
        return;
    m_bLossBurst = true;
    appDebugPrintf("Multiplayer: a received message was lost (%s)\n", why);
}

void CMultiPlayerManager3::QueueMessage(int aid, const void* data, int len) {
    if (!m_pMsgList) {
        NoteLostMessage("no queue");
        return;
    }
    CMPMessageQueue& queue = *m_pMsgList;
    const bool relay = m_bRelayFlag != 0;
    MPData* copy = queue.GetMPData(data, len);
    if (!copy && relay && queue.Count() > 0 && len >= 0 && len <= CMPMessageQueue::kBufferSize) {
        queue.RemoveHead();
        copy = queue.GetMPData(data, len);
    }
    if (!copy) {
        NoteLostMessage(len > CMPMessageQueue::kBufferSize ? "too long" : "pool full");
        return;
    }
    const uint32_t key = static_cast<uint32_t>(m_iPrvReceiveIndex);
    // A key far below the last one handled is no late datagram (a network reorders a few at most): the
    // order went wrong before (a stray datagram's key was taken, or the other device counts afresh),
    // and keeping it would drop every message from here on. The order starts again from this key.
    if (!relay && key < queue.LastKey() && queue.LastKey() - key > kReorderSpan)
        queue.ClearLastKey();
    if (!relay && key < queue.LastKey()) {
        // It arrived after newer ones were handled.
        queue.DelData(copy);
    } else if (queue.Insert(key, copy, relay) == CMPMessageQueue::NO_NODE) {
        NoteLostMessage("no node");
    } else {
        m_bLossBurst = false;
    }
    if (queue.Count() > 0 && !IsMessageHandledThisFrame()) {
        SetMessageHandledThisFrame(true);
        const CLiteNodeT* head = queue.Head();
        HandleReceivedData(aid, head->data->buffer, head->data->length);
        queue.RemoveHead();
    }
}

void CMultiPlayerManager3::DrainQueue() {
    if (!m_pMsgList)
        return;
    CMPMessageQueue& queue = *m_pMsgList;
    if (IsMessageHandledThisFrame() && queue.Count() <= 1)
        return;
    const int aid = m_bParent ? 1 : 0;
    while (const CLiteNodeT* head = queue.Head()) {
        HandleReceivedData(aid, head->data->buffer, head->data->length);
        queue.RemoveHead();
    }
}

// ---------------------------------------------------------------------------------------------
// States

bool CMultiPlayerManager3::EnterMPState(MPMANAGER3_STATE state, int a, int b, int c) {
    if (state < MPM3_NONE || state > MPM3_PLAYING) {
        appDebugPrintf("Multiplayer: state %d does not exist\n", static_cast<int>(state));
        return false;
    }
    if (state == m_eState && state != MPM3_PLACEMENT)
        return false;
    if (state != MPM3_PLACEMENT || m_eState != MPM3_PLACEMENT)
        appDebugPrintf("Multiplayer: state %d -> %d (%d %d %d)\n", static_cast<int>(m_eState), static_cast<int>(state),
                       a, b, c);
    // Following the host, the state left takes what it received; leaving the game (state 0 on
    // release) applies nothing to a match that may be gone.
    if (m_pState && !m_bParent && IsSendableState(state))
        m_pState->ApplyPendingMessage();
    m_ePrevState = m_eState;
    m_PrevStateMsg = m_StateMsg;
    m_eState = state;
    m_pState.reset();
    m_pState = CreateMPM3State(state, this, m_iAID, a, b, c);
    if (state == MPM3_SELECT_SIDE)
        m_bBusy = 0;
    else if (state == MPM3_SELECT_TEAM)
        m_bBusy = 1;
    if (m_pState)
        m_pfnOnReceived = &CMPM3State::OnReceivedData_Static;
    if (m_bParent && state > MPM3_RESERVED_1) {
        m_StateMsg = {state, a, b, c};
        m_iStateMsgRepeat = kStateMessageRepeats;
        m_iResendCountdown = kStateResendFrames;
        NoteHostState(m_StateMsg);
    } else if (m_bParent) {
        m_iUnseenCount = 0;
    }
    OnMsg_StateEntered(state, a, b, c);
    return true;
}

bool CMultiPlayerManager3::InPreMatchStates() const {
    if (m_eState < MPM3_SELECT_SIDE || m_eState > MPM3_LOADING)
        return false;
    return !(m_eState == MPM3_SUB_MAIN && m_pState && m_pState->m_iArgs[0] == 1);
}

bool CMultiPlayerManager3::EnterMatchState(MPMANAGER3_STATE state, int a, int b, int c) {
    if (InPreMatchStates())
        return false;
    return EnterMPState(state, a, b, c);
}

void CMultiPlayerManager3::SendStateMessage() { SendStateMessage(m_StateMsg); }

void CMultiPlayerManager3::SendStateMessage(const MPMessage::SStateChange& change) {
    uint8_t bytes[MPMessage::kStateChangeSize];
    MPMessage::WriteStateChange(bytes, change);
    SendTwice(bytes, sizeof bytes);
}

void CMultiPlayerManager3::SendTwice(const uint8_t* bytes, uint16_t len) {
    // A message repeated each update until it is answered goes out twice back to back. A link that
    // loses datagrams in step with the updates (every other one, and a device sending two an update)
    // would otherwise lose the same message in every update, for ever; no run of losses that spares
    // one datagram in two can take both copies. The receiver takes a copy of what it already has as
    // nothing new.
    SetMPData(bytes, len);
    SetMPData(bytes, len);
}

namespace {

// The match's state whose messages of the joining device carry this id, or -1.
int StateOfGuestMessage(int id) {
    switch (id) {
    case EntranceWire::kMessageId:
        return MPM3_ENTRANCE;
    case KickOffWire::kMessageId:
        return MPM3_MATCH_KICK_OFF;
    case PlacementWire::kMessageId:
        return MPM3_PLACEMENT;
    case PenaltyWire::kMessageId:
        return MPM3_PENALTY;
    case HalfEndWire::kMessageId:
        return MPM3_HALF_END;
    case ResultWire::kMessageId:
        return MPM3_RESULT;
    case CardWire::kMessageId:
        return MPM3_CARD;
    case PlayingWire::kMessageId:
        return MPM3_PLAYING;
    default:
        return -1;
    }
}

bool IsMatchState(int state) { return state >= MPM3_ENTRANCE && state <= MPM3_PLAYING && state != MPM3_RESERVED_10; }

} // namespace

void CMultiPlayerManager3::NoteHostState(const MPMessage::SStateChange& change) {
    if (!IsMatchState(change.state)) {
        // A pause keeps what the other device has still to see: it follows once the match resumes.
        if (!(change.state == MPM3_SUB_MAIN && change.a == 1)) {
            m_iUnseenCount = 0;
            m_iGuestState = -1;
        }
        return;
    }
    if (m_iUnseenCount == kUnseenStates) {
        if (!m_bUnseenFullLogged)
            appDebugPrintf("Multiplayer: the other device is %d states behind; the oldest is dropped\n", kUnseenStates);
        m_bUnseenFullLogged = true;
        memmove(m_unseen, m_unseen + 1, sizeof m_unseen[0] * (kUnseenStates - 1));
        --m_iUnseenCount;
        m_iUnseenSends = 0;
    }
    const int before = m_iUnseenCount > 0 ? m_unseen[m_iUnseenCount - 1].change.state : m_iGuestState;
    m_unseen[m_iUnseenCount++] = {change, before == change.state, false};
}

void CMultiPlayerManager3::NoteGuestMessage(int id) {
    const int state = StateOfGuestMessage(id);
    if (state < 0)
        return;
    m_iGuestState = state;
    if (m_iUnseenCount > 0 && m_iUnseenSends > 0 && m_unseen[0].change.state == state)
        m_unseen[0].shown = true;
}

bool CMultiPlayerManager3::SendOldestUnseenState() {
    if (m_iUnseenCount == 0 || !InMatchStates())
        return false;
    SendStateMessage(m_unseen[0].change);
    // Every state goes out at least six times, as any change does; then once the other device showed it.
    if (++m_iUnseenSends >= kStateMessageRepeats && (m_unseen[0].copiesOnly || m_unseen[0].shown)) {
        memmove(m_unseen, m_unseen + 1, sizeof m_unseen[0] * static_cast<size_t>(m_iUnseenCount - 1));
        --m_iUnseenCount;
        m_iUnseenSends = 0;
        m_bUnseenFullLogged = false;
    }
    // The current state's own copies are part of this: it is the newest of the states not shown.
    m_iStateMsgRepeat = 0;
    m_iResendCountdown = kStateResendFrames;
    return true;
}

void CMultiPlayerManager3::UpdateMPManager(unsigned elapsedMs) {
    if (m_iNetworkMode == 2 && m_eState > MPM3_RESERVED_1) {
        if (!(m_bParent && m_eState == MPM3_SELECT_SIDE))
            m_uReceiveTick += elapsedMs;
        if (m_uReceiveTick - m_uLastReceiveTick > static_cast<unsigned>(m_iDisconnectTimeout)) {
            m_uReceiveTick = m_uLastReceiveTick = 0;
            ReturnToMenuState();
            OnDisconnected(0);
            OnDisconnected(1);
            BluetoochError(kErrorBluetooth);
            return;
        }
    }
    Update(elapsedMs);
    DrainQueue();
    if (m_eState > MPM3_RESERVED_1) {
        if (m_bParent)
            UpdateParentStep();
        else
            UpdateChildStep();
    }
    if (m_pState)
        m_pState->UpdateMPMState();
    if (m_bParent && InMatchStates()) {
        // The computer sides' line-up changes made at a restart go to the joining device.
        uint8_t sheets[PreMatchWire::kSheetsHostSize];
        if (const int size = m_computerLineUps.HostUpdate(*this, sheets))
            SetMPData(sheets, static_cast<uint16_t>(size));
    } else if (m_eState != MPM3_SUB_MAIN || InPreMatchStates()) {
        m_computerLineUps.Reset();
    }
    if (m_eState <= MPM3_SELECT_SIDE)
        UpdateDiscover();
}

void CMultiPlayerManager3::UpdateParentStep() {
    // In a match the joining device enters every state the host entered, in order, late when it lags:
    // the oldest it has not shown goes out until its messages show it.
    if (SendOldestUnseenState()) {
    } else if (m_iStateMsgRepeat > 0) {
        SendStateMessage();
        --m_iStateMsgRepeat;
    } else if (m_eState != MPM3_PLACEMENT && --m_iResendCountdown <= 0) {
        // Six lost datagrams in a row must not leave the other device behind for good; it
        // ignores a copy of the state it is in. Placement is not repeated: the joining device
        // creates it anew for every copy.
        SendStateMessage();
        m_iResendCountdown = kStateResendFrames;
    }
    if (m_bExitPending) {
        if (CInputManager* inputs = m_pAIManager ? m_pAIManager->GetInputManager() : nullptr)
            inputs->ReAllocInputManagerByUserValidState();
        SendClientExitInfo();
        m_bExitPending = 0;
    }
    if (m_iPendingPause && m_iPauseRequester != 0) {
        if (m_iPendingPause == 2) {
            if (!AIPaused()) {
                PauseOnBehalf(m_iPauseRequester, true);
                EnterMPState(MPM3_SUB_MAIN, 1, m_iPauseRequester, 0);
            }
        } else if (AIPaused()) {
            StopMusic();
            ResumeSound();
            m_pAIManager->SetPaused(0, m_iPauseRequester);
            m_iDisconnectTimeout = kIdleLimitMs;
            EnterMPState(static_cast<MPMANAGER3_STATE>(m_PrevStateMsg.state), m_PrevStateMsg.a, m_PrevStateMsg.b,
                         m_PrevStateMsg.c);
        }
        m_iPendingPause = 0;
    }
}

void CMultiPlayerManager3::UpdateChildStep() {
    if (m_iPendingPause == 1) {
        if (!m_bResumeLogged) {
            appDebugPrintf("Client Send Pause msg = %d\n", 0);
            m_bResumeLogged = true;
        }
        // Resume (0); SendPauseReq says pause (2) or count-down (1).
        uint8_t bytes[MPMessage::kPauseRequestSize];
        SendTwice(bytes, static_cast<uint16_t>(MPMessage::WritePauseRequest(bytes, 0)));
    } else {
        m_bResumeLogged = false;
    }
    // A pause request is one datagram that nothing answers but the host's paused state naming this
    // device (which clears the request, ApplyStateChange): it goes again every update of the running
    // match until then. Copies the host reads after pausing change nothing there, and once this device
    // asks for the resume, older copies still under way are dropped as older than the resume.
    if (m_iPendingPause == 2 && InMatchStates()) {
        uint8_t bytes[MPMessage::kPauseRequestSize];
        SendTwice(bytes, static_cast<uint16_t>(MPMessage::WritePauseRequest(bytes, 2)));
    }
}

void CMultiPlayerManager3::ApplyStateChange() {
    const MPMessage::SStateChange change = m_StateMsg;
    // Copies of the state already applied change nothing (except placement, created anew).
    if (!EnterMPState(static_cast<MPMANAGER3_STATE>(change.state), change.a, change.b, change.c))
        return;
    if (change.state == MPM3_SUB_MAIN) {
        if (change.a == 1) {
            PauseOnBehalf(change.b, true);
            m_iPauseOwner = change.b;
            if (change.b == m_iAID && m_iPendingPause == 2)
                m_iPendingPause = 0;
            // The host's message that shows this device its pause menu is a single datagram; the
            // paused state naming this device says the same and always arrives, so a lost message
            // does not leave the match paused for this device with no menu to resume it from.
            if (change.b == m_iAID && !m_bParent && MatchRuns() && !MatchShowsPause())
                MatchDoPause();
        }
        return;
    }
    if (m_ePrevState != MPM3_SUB_MAIN)
        return;
    // A resume.
    if (MatchShowsPause()) {
        SetPauseByChild(1);
        return;
    }
    MatchCancelPauseCountDown();
    if (m_pAIManager)
        m_pAIManager->SetPaused(0, m_iPauseOwner);
    m_iDisconnectTimeout = change.state == MPM3_LOADING ? kLoadingIdleLimitMs : kIdleLimitMs;
    StopMusic();
    ResumeSound();
    if (m_iPauseOwner == m_iAID && m_iPendingPause == 1) {
        m_iPendingPause = 0;
        m_iPauseOwner = -1;
    }
}

// ---------------------------------------------------------------------------------------------
// Messages in

void CMultiPlayerManager3::HandleReceivedData(int aid, const void* data, int length) {
    const int id = MPMessage::ReadId(data, length);
    if (id < 0) {
        NoteMalformedMessage("a message without an id");
        return;
    }
    // Through a relay everything comes from the host.
    const int from = m_iNetworkMode == 3 ? 0 : aid;
    if (m_bParent && from != 0)
        NoteGuestMessage(id);
    const bool managerMessage = (id >= 1 && id <= 5 && from == 0) || (id == MPMessage::kPauseRequest && from != 0);
    if (managerMessage && length < MPMessage::SizeOf(static_cast<unsigned>(id))) {
        NoteMalformedMessage("a manager message too short");
        return;
    }
    bool toState = !managerMessage;
    // In a match the host's team sheets carry the computer sides' line-up changes.
    if (!m_bParent && from == 0 && id == PreMatchWire::kSheetsId && InMatchStates()) {
        m_computerLineUps.Apply(*this, data, length);
        return;
    }
    if (managerMessage) {
        switch (id) {
        case MPMessage::kStateChange: {
            MPMessage::SStateChange change{};
            MPMessage::ReadStateChange(data, length, change);
            if (!IsSendableState(change.state)) {
                NoteMalformedMessage("a state change to a state that cannot be sent");
                break;
            }
            // Only the joining device follows; the host leads its own states. It follows at once,
            // in the order of the messages around the change: a frame that reads a burst (a device
            // that fell behind) gives each state the messages sent in it and skips no state.
            if (!m_bParent) {
                m_StateMsg = change;
                ApplyStateChange();
            }
            break;
        }
        case MPMessage::kPlayerSwitch: {
            MPMessage::SPlayerSwitch players{};
            if (!MPMessage::ReadPlayerSwitch(data, length, players)) {
                NoteMalformedMessage("a player switch with a player number out of range");
                break;
            }
            m_PlayerInfo[0].m_iNumber = players.number[0];
            m_PlayerInfo[1].m_iNumber = players.number[1];
            break;
        }
        case MPMessage::kClientExit: {
            MPMessage::SClientExit exit{};
            MPMessage::ReadClientExit(data, length, exit);
            for (unsigned short record = 0; record < 2; ++record) {
                if (exit.valid[record] == 0 && m_PlayerInfo[record].m_bValid)
                    OnMsg_ChildDisconnect(record);
                m_PlayerInfo[record].m_bValid = static_cast<unsigned char>(exit.valid[record] & 0xFF);
            }
            break;
        }
        case MPMessage::kRestart:
            OnMsg_RestartMatch();
            toState = true;
            break;
        case MPMessage::kPauseMessage: {
            MPMessage::SPauseMessage pause{};
            MPMessage::ReadPauseMessage(data, length, pause);
            HandlePauseMessage(pause);
            break;
        }
        case MPMessage::kPauseRequest: {
            int value = 0;
            MPMessage::ReadPauseRequest(data, length, value);
            HandlePauseRequest(aid, value);
            break;
        }
        default:
            break;
        }
    }
    if (toState && m_pState && m_pfnOnReceived)
        m_pfnOnReceived(m_pState.get(), aid, data, length);
}

void CMultiPlayerManager3::HandlePauseMessage(const MPMessage::SPauseMessage& message) {
    if (!MatchRuns())
        return;
    if (message.kind == 2)
        MatchBeginPauseCountDown(message.aid);
    else if (message.aid == m_iAID && !MatchShowsPause())
        MatchDoPause();
}

void CMultiPlayerManager3::HandlePauseRequest(int aid, int value) {
    switch (value) {
    case 1:
        if (MatchRuns() && !MatchCountDownRuns())
            MatchBeginPauseCountDown(aid);
        break;
    case 2:
        if (HasGameState() && !PausedByAnother(aid)) {
            m_iPauseRequester = aid;
            m_iPendingPause = 2;
        }
        break;
    case 0:
        if (MatchShowsPause() && m_eState == MPM3_SUB_MAIN) {
            SetPauseByParent(1);
            break;
        }
        if (!PausedByAnother(aid)) {
            m_iPendingPause = 1;
            m_iPauseRequester = aid;
            MatchCancelPauseCountDown();
        }
        break;
    default:
        NoteMalformedMessage("a pause request out of range");
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Messages out

int CMultiPlayerManager3::SetMPData(const void* data, uint16_t len) {
    SendData(data, len, -1);
    return 1;
}

int CMultiPlayerManager3::SendRestartMatchInfo() {
    uint8_t bytes[MPMessage::kRestartSize];
    return SetMPData(bytes, static_cast<uint16_t>(MPMessage::WriteRestart(bytes)));
}

int CMultiPlayerManager3::SendClientExitInfo() {
    uint8_t bytes[MPMessage::kClientExitSize];
    const MPMessage::SClientExit exit{{m_PlayerInfo[0].m_bValid, m_PlayerInfo[1].m_bValid}};
    return SetMPData(bytes, static_cast<uint16_t>(MPMessage::WriteClientExit(bytes, exit)));
}

int CMultiPlayerManager3::SendPlayerSwitchInfo() {
    uint8_t bytes[MPMessage::kPlayerSwitchSize];
    const MPMessage::SPlayerSwitch players{{m_PlayerInfo[0].m_iNumber, m_PlayerInfo[1].m_iNumber}};
    return SetMPData(bytes, static_cast<uint16_t>(MPMessage::WritePlayerSwitch(bytes, players)));
}

int CMultiPlayerManager3::SendPauseReq(bool pause) {
    uint8_t bytes[MPMessage::kPauseRequestSize];
    return SetMPData(bytes, static_cast<uint16_t>(MPMessage::WritePauseRequest(bytes, pause ? 2 : 1)));
}

int CMultiPlayerManager3::SendPauseMessage(int aid, int kind) {
    uint8_t bytes[MPMessage::kPauseMessageSize];
    return SetMPData(bytes, static_cast<uint16_t>(MPMessage::WritePauseMessage(bytes, {kind, aid})));
}

// ---------------------------------------------------------------------------------------------
// Pause

bool CMultiPlayerManager3::AIPaused() const { return m_pAIManager && m_pAIManager->IsPaused(); }

void CMultiPlayerManager3::PauseOnBehalf(int aid, bool withSound) {
    g_iMPOtherPauseTick = GetFrameRate() * kMPPauseSeconds;
    m_iDisconnectTimeout = kIdleLimitMs;
    m_iReceivesBeforeIdleReset = kDataReceivesAfterPause;
    if (m_pAIManager)
        m_pAIManager->SetPaused(1, aid);
    if (withSound) {
        StopMusic();
        StopBankSound(9);
    }
}

void CMultiPlayerManager3::SetPauseByParent(signed char pause) {
    if (!m_bParent)
        return;
    if (pause) {
        // The host's own pause: the other device's requests count as another's until it resumes.
        m_iPauseRequester = m_iAID;
        PauseOnBehalf(m_iAID, false);
        EnterMPState(MPM3_SUB_MAIN, pause, m_iAID, 0);
        return;
    }
    if (!AIPaused())
        return;
    m_pAIManager->SetPaused(0, m_iAID);
    // The count-down that led to this pause is over: left running, it would make the host refuse the
    // other device's next pause request and keep its own pause button hidden for the rest of the match.
    MatchCancelPauseCountDown();
    m_iDisconnectTimeout = kIdleLimitMs;
    EnterMPState(static_cast<MPMANAGER3_STATE>(m_PrevStateMsg.state), m_PrevStateMsg.a, m_PrevStateMsg.b,
                 m_PrevStateMsg.c);
}

void CMultiPlayerManager3::SetPauseByChild(signed char pause) {
    if (m_bParent)
        return;
    if (pause) {
        m_iPendingPause = 2;
        SendPauseReq(true);
    } else {
        m_iPendingPause = 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Player records

void CMultiPlayerManager3::SetPlayerInfo(const char* name, int aid) {
    const int record = RecordIndex(aid);
    if (record < 0 || record > 1 || !name)
        return;
    strncpy(m_PlayerInfo[record].m_szName, name, sizeof(m_PlayerInfo[record].m_szName) - 1);
    m_PlayerInfo[record].m_szName[sizeof(m_PlayerInfo[record].m_szName) - 1] = 0;
    m_PlayerInfo[record].m_bValid = 1;
}

void CMultiPlayerManager3::ResetPlayerInfo(int aid) {
    for (int record = 0; record < 2; ++record)
        if (aid == -1 || aid == record) {
            memset(&m_PlayerInfo[record], 0, sizeof(PlayerInfo));
            m_PlayerInfo[record].m_iTeam = -1;
            m_PlayerInfo[record].m_iNumber = 0xFF;
        }
}

PlayerInfo* CMultiPlayerManager3::GetPlayerInfoByAID(int aid) {
    const int record = aid == -1 ? RecordIndex(m_iAID) : aid;
    if (record < 0 || record > 1 || !m_PlayerInfo[record].m_bValid)
        return nullptr;
    return &m_PlayerInfo[record];
}

int CMultiPlayerManager3::GetPlayerNumberByAID(int aid) {
    const PlayerInfo* record = GetPlayerInfoByAID(aid);
    return record ? record->m_iNumber : -1;
}

int CMultiPlayerManager3::GetValidPlayerCount() const {
    return (m_PlayerInfo[0].m_bValid ? 1 : 0) + (m_PlayerInfo[1].m_bValid ? 1 : 0);
}

int CMultiPlayerManager3::GetTeamLeader(int team) const {
    for (int aid = 0; aid < 2; ++aid)
        if (m_PlayerInfo[aid].m_iTeam == team)
            return aid;
    return -1;
}

int CMultiPlayerManager3::GetAIDFromValidChildByIndex(int index) const {
    if (m_iNetworkMode == 2)
        return index + 1;
    const bool child = m_iPlayerCount > 1;
    if (child && index == 0)
        return 1;
    if (index == (child ? 1 : 0) && m_iListenPort >= 0)
        return 2;
    return 0;
}

void CMultiPlayerManager3::ResetPlayerInfoWhenRestartMatch() {
    if (!m_bParent)
        return;
    m_PlayerInfo[0].m_iTeam = -1;
    m_PlayerInfo[1].m_iTeam = -1;
}

void CMultiPlayerManager3::BluetoochError(int code) {
    ErrorWord().SetMultiplayerErrorCode(code);
    ShowErrorMenu(code);
}

// ---------------------------------------------------------------------------------------------
// The states before a match: the base's stand-ins and the malformed-message log

void CMultiPlayerManager3::DrawRefereeAppearance(int16_t five[5]) {
    for (int i = 0; i < 5; ++i)
        five[i] = static_cast<int16_t>(Math::Random(3));
    ApplyRefereeAppearance(five);
}

void CMultiPlayerManager3::ApplyRefereeAppearance(const int16_t five[5]) {
    for (int i = 0; i < 5; ++i)
        m_PreMatch.referee[i] = five[i];
}

void CMultiPlayerManager3::NoteMalformedMessage(const char* what) {
    ++m_iMalformedSum;
    ++m_iMalformedPending;
    const unsigned now = GetClockMs();
    if (m_bMalformedLogged && now - m_uMalformedLogTime < 1000u)
        return;
    appDebugPrintf("Multiplayer: %d malformed message(s) dropped (last: %s)\n", m_iMalformedPending, what);
    m_iMalformedPending = 0;
    m_uMalformedLogTime = now;
    m_bMalformedLogged = true;
}
