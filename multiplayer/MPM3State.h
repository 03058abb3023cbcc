// The base of the synchronised multiplayer states and the state objects the manager creates by
// state number. The states before a match are in MPM3StatePreMatch.h, the walk-out in
// MPM3StateEntrance.h, the kick-off in MPM3StateKickOff.h, the set pieces in MPM3StatePlacement.h,
// penalties, period ends and cards in MPM3StateStoppages.h, the result in MPM3StateResult.h and open
// play in MPM3StatePlaying.h.
#pragma once

#include <cstdint>
#include <memory>

class CAIManager;
class CMultiPlayerManager3;
struct PlayerInfo;

class CMPM3State {
public:
    // aid: this device's aid; the AI manager is copied from the manager.
    CMPM3State(CMultiPlayerManager3* manager, int aid);
    virtual ~CMPM3State() = default;
    CMPM3State(const CMPM3State&) = delete;
    CMPM3State& operator=(const CMPM3State&) = delete;

    // A message for this state from device aid (aid - 1 in relay mode); valid only during the call.
    virtual void OnReceivedData(int, const void*, int) {}
    // Sends one message through the manager; always 1.
    virtual int SendData(const void* data, uint16_t len);
    // Sends the 4-byte keep-alive (id 0) of a device with nothing of its own to say.
    int SendKeepAlive();
    // The state's number (an MPMANAGER3_STATE value).
    virtual int GetState() const = 0;
    // The state's per-frame step.
    virtual void UpdateMPMState() {}
    // Joining device: applies a message received but not yet applied by UpdateMPMState; the manager
    // calls it as the state is left, so that a message the host sent before its next state change
    // still counts when both arrive in one frame.
    virtual void ApplyPendingMessage() {}

    // How the manager forwards a message to the current state (relay mode: aid - 1, the relay
    // server's own aid 0 as the host's).
    static void OnReceivedData_Static(CMPM3State* state, int aid, const void* data, int len);

    int GetAID() const { return m_iAID; }
    bool IsParent() const { return m_iAID == 0; }
    bool IsFirstClient() const { return m_iAID == 1; }
    // Record aid (0 or 1) whatever its validity; null for another aid.
    PlayerInfo* GetPlayerInfoByAID(int aid) const;
    // This device's record's team (0, 1, -1 none) and player number.
    int GetTeamID() const;
    int GetPlayerID() const;
    // False without a team; else whether this device leads its team.
    bool IsTeamLeader() const;
    // 1 for team 0, 0 for team 1 and for no team.
    int GetOpTeamID() const;
    // Whether a present player is on team.
    bool HadPlayerInTeam(int team) const;
    bool HadPlayerInOpTeam() const { return HadPlayerInTeam(GetOpTeamID()); }
    // The aid as the match numbers users: aid - 1 in relay mode.
    int GetAIDForAI() const;
    PlayerInfo* GetMyPlayerInfo() const { return GetPlayerInfoByAID(GetAIDForAI()); }

    unsigned char m_bConfirmed = 0;
    int m_iAID;
    CMultiPlayerManager3* m_pManager;
    CAIManager* m_pAIManager;
    // The arguments of the state change that created the state.
    int m_iArgs[3] = {0, 0, 0};
};

// The state object of state s with its arguments; null for 0, 1, 10 and numbers that name no state.
std::unique_ptr<CMPM3State> CreateMPM3State(int s, CMultiPlayerManager3* manager, int aid, int a, int b, int c);
