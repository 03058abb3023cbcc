// The manager's local part: records, states, pause requests and the reactions to a dropped link and
// to the host's client-exit and restart messages. Message layout (little-endian 16-bit words):
//   client exit: id 3, valid flag of aid 0, valid flag of aid 1   (6 bytes)
//   restart:     id 4                                              (2 bytes)
#include "multiplayer/MultiPlayerManager3.h"

#include "core/PlatformServices.h"
#include "match/AIManager.h"

#include <cstring>

namespace {
unsigned ReadU16(const unsigned char* p) { return static_cast<unsigned>(p[0] | (p[1] << 8)); }
} // namespace

CMultiPlayerManager3::CMultiPlayerManager3() {
    s_pInstance = this;
    ResetPlayerInfo(-1);
}

CMultiPlayerManager3::~CMultiPlayerManager3() {
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void CMultiPlayerManager3::SetupAIManager(CAIManager* ai) {
    m_pAIManager = ai;
    InitializeNetwork();
    if (!StartDiscover())
        appDebugLog("Multiplayer", "discovery could not start");
}

void CMultiPlayerManager3::UpdateMPManager(unsigned elapsedMs) {
    UpdateDiscover();
    Update(elapsedMs);
}

void CMultiPlayerManager3::EnterMPState(MPMANAGER3_STATE state, int a, int b, int c) {
    if (state == m_eState && state != MPM3_PLACEMENT)
        return;
    m_ePrevState = m_eState;
    m_prevStateMessage = m_stateMessage;
    m_eState = state;
    m_stateMessage = StateMessage{state, a, b, c};
}

int CMultiPlayerManager3::RecordIndex(int aid) const { return m_iNetworkMode == 3 ? aid - 1 : aid; }

void CMultiPlayerManager3::HandleReceivedData(int aid, const void* data, int length) {
    if (!data || length < 2)
        return;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // Through a relay everything comes from the host.
    const bool fromHost = aid == 0 || m_iNetworkMode == 3;
    const unsigned id = ReadU16(bytes);
    if (!fromHost)
        return;
    if (id == 3 && length >= 6) {
        for (unsigned short record = 0; record < 2; ++record) {
            const unsigned flag = ReadU16(bytes + 2 + 2 * record);
            if (flag == 0 && m_PlayerInfo[record].m_bValid)
                OnMsg_ChildDisconnect(record);
            m_PlayerInfo[record].m_bValid = static_cast<unsigned char>(flag & 0xFF);
        }
    } else if (id == 4) {
        OnMsg_RestartMatch();
    }
}

void CMultiPlayerManager3::OnDisconnected(int aid) {
    if (aid == 0) {
        OnMsg_ParentDisconnect();
        return;
    }
    const int record = RecordIndex(aid);
    if (record < 0 || record > 1)
        return;
    m_PlayerInfo[record].m_bValid = 0;
    OnMsg_ChildDisconnect(static_cast<unsigned short>(aid));
    m_bExitPending = 1;
}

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

int CMultiPlayerManager3::GetValidPlayerCount() const {
    return (m_PlayerInfo[0].m_bValid ? 1 : 0) + (m_PlayerInfo[1].m_bValid ? 1 : 0);
}

int CMultiPlayerManager3::GetTeamLeader(int team) const {
    for (int aid = 0; aid < 2; ++aid)
        if (m_PlayerInfo[aid].m_iTeam == team)
            return aid;
    return -1;
}

void CMultiPlayerManager3::ResetPlayerInfoWhenRestartMatch() {
    if (!m_bParent)
        return;
    m_PlayerInfo[0].m_iTeam = -1;
    m_PlayerInfo[1].m_iTeam = -1;
}

void CMultiPlayerManager3::SetPauseByParent(signed char pause) {
    if (!m_bParent)
        return;
    if (pause) {
        if (m_pAIManager)
            m_pAIManager->SetPaused(1, m_iAID);
        EnterMPState(MPM3_SUB_MAIN, pause, m_iAID, 0);
        return;
    }
    if (m_pAIManager && m_pAIManager->IsPaused()) {
        m_pAIManager->SetPaused(0, m_iAID);
        EnterMPState(m_prevStateMessage.state, m_prevStateMessage.a, m_prevStateMessage.b, m_prevStateMessage.c);
    }
}

void CMultiPlayerManager3::SetPauseByChild(signed char pause) {
    if (m_bParent)
        return;
    // The request would go to the host at once (pause) or every frame until answered (resume).
    m_iPendingPause = pause ? 2 : 1;
}
