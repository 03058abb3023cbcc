// The synchronised states' base: sending through the manager, the forwarding of messages and the
// helpers that read the player records; and the state objects by number.
#include "multiplayer/MPM3State.h"

#include "multiplayer/MPM3StateEntrance.h"
#include "multiplayer/MPM3StateKickOff.h"
#include "multiplayer/MPM3StatePlacement.h"
#include "multiplayer/MPM3StatePlaying.h"
#include "multiplayer/MPM3StatePreMatch.h"
#include "multiplayer/MPM3StateResult.h"
#include "multiplayer/MPM3StateStoppages.h"
#include "multiplayer/MultiPlayerManager3.h"

#include <algorithm>

// Gives the match states their common link to the manager: sending, receiving, and questions about
// players and teams. Outgoing data passes through SendData to the manager, and incoming data
// through OnReceivedData_Static to the state's own OnReceivedData. In network mode 3 m_iAID counts
// from 1 while player records and team leaders count from 0, so the methods that compare or pass
// on device numbers shift by one. CreateMPM3State builds the object for a state number.
CMPM3State::CMPM3State(CMultiPlayerManager3* manager, int aid)
    : m_iAID(aid), m_pManager(manager), m_pAIManager(manager ? manager->m_pAIManager : nullptr) {}

// Without a manager nothing is sent and the answer is 1.
int CMPM3State::SendData(const void* data, uint16_t len) { return m_pManager ? m_pManager->SetMPData(data, len) : 1; }

int CMPM3State::SendKeepAlive() {
    static constexpr uint8_t kKeepAlive[4] = {0, 0, 0, 0};
    return SendData(kKeepAlive, sizeof kKeepAlive);
}

// In mode 3, aid 2 reaches the state as 1, and both 1 and 0 reach it as 0; in other modes aid
// passes unchanged.
void CMPM3State::OnReceivedData_Static(CMPM3State* state, int aid, const void* data, int len) {
    if (!state)
        return;
    // Through a relay the devices count from aid 1, so a state hears aid - 1; the relay server's own
    // datagrams (aid 0) speak for the host and reach the state as the host's, not as aid -1, which
    // every state would ignore.
    const int from = CGameNetwork::m_iNetworkMode == 3 ? std::max(aid - 1, 0) : aid;
    state->OnReceivedData(from, data, len);
}

// Takes the record's index, 0 or 1, not the raw m_iAID of mode 3. The pointer leads into the
// manager's own array, so it must not outlive the manager.
PlayerInfo* CMPM3State::GetPlayerInfoByAID(int aid) const {
    if (!m_pManager || aid < 0 || aid > 1)
        return nullptr;
    return &m_pManager->m_PlayerInfo[aid];
}

int CMPM3State::GetAIDForAI() const { return CGameNetwork::m_iNetworkMode == 3 ? m_iAID - 1 : m_iAID; }

int CMPM3State::GetTeamID() const {
    const PlayerInfo* mine = GetMyPlayerInfo();
    return mine ? mine->m_iTeam : -1;
}

// 0xFF stands for no record, where GetTeamID uses -1.
int CMPM3State::GetPlayerID() const {
    const PlayerInfo* mine = GetMyPlayerInfo();
    return mine ? mine->m_iNumber : 0xFF;
}

bool CMPM3State::IsTeamLeader() const {
    const int team = GetTeamID();
    if (team < 0 || !m_pManager)
        return false;
    const int leader = m_pManager->GetTeamLeader(team);
    // The leader is a record index, so in mode 3 leader 0 matches the device whose m_iAID is 1.
    return m_iAID == (CGameNetwork::m_iNetworkMode == 3 ? leader + 1 : leader);
}

// Answers 0 for a missing record too, since GetTeamID is then -1; check GetTeamID first where that
// matters.
int CMPM3State::GetOpTeamID() const { return GetTeamID() == 0 ? 1 : 0; }

bool CMPM3State::HadPlayerInTeam(int team) const {
    if (!m_pManager)
        return false;
    // Looks at this device's own record as well as the other's, and skips records not marked valid
    // whatever team they name.
    for (const PlayerInfo& record : m_pManager->m_PlayerInfo)
        if (record.m_bValid && record.m_iTeam == team)
            return true;
    return false;
}

// The meaning of a, b and c depends on the state, and several states ignore some or all of them.
// The caller owns the result.
std::unique_ptr<CMPM3State> CreateMPM3State(int s, CMultiPlayerManager3* manager, int aid, int a, int b, int c) {
    switch (s) {
    case 2:
        return std::make_unique<CMPM3State_SelectSide>(manager, aid);
    case 3:
        return std::make_unique<CMPM3State_SelectTeam>(manager, aid, a);
    case 4:
        return std::make_unique<CMPM3State_SelectStadium>(manager, aid, a, b, c);
    case 5:
        return std::make_unique<CMPM3State_MatchSetting>(manager, aid);
    case 6:
        return std::make_unique<CMPM3State_SelectStrip>(manager, aid);
    case 7:
        return std::make_unique<CMPM3State_SubMain>(manager, aid, a, b, c);
    case 8:
        return std::make_unique<CMPM3State_Loading>(manager, aid, a, b);
    case 9:
        return std::make_unique<CMPM3State_Entrance>(manager, aid);
    case 11:
        return std::make_unique<CMPM3State_MatchKickOff>(manager, aid, a, b, 0);
    case 12:
        return std::make_unique<CMPM3State_Placement>(manager, aid, a, b, c);
    case 13:
        return std::make_unique<CMPM3State_Penalty>(manager, aid, a, b, c);
    case 14:
        return std::make_unique<CMPM3State_HalfEnd>(manager, aid, a, b, 0);
    case 15:
        // The result state gets zeros whatever the caller passed in a, b and c.
        return std::make_unique<CMPM3State_Result>(manager, aid, 0, 0, 0);
    case 16:
        return std::make_unique<CMPM3State_Card>(manager, aid, a, b, c);
    case 17:
        return std::make_unique<CMPM3State_Playing>(manager, aid);
    // Numbers without a state here, such as 10, give null, so the caller must check before use.
    default:
        return nullptr;
    }
}
