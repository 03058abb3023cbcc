// The local-multiplayer manager as the game object and the loop see it: the two player records, the
// multiplayer state, the pause fields and the notifications the game's subclass overrides.
// It runs the transport it derives from once per frame; its own messages are not sent yet.
#pragma once

#include "multiplayer/GameNetwork.h"

class CAIManager;

// The multiplayer game's states; the synchronised state objects behind them are not built yet.
enum MPMANAGER3_STATE : int {
    MPM3_NONE = 0,
    MPM3_SELECT_SIDE = 2,
    MPM3_SELECT_TEAM = 3,
    MPM3_SELECT_STADIUM = 4,
    MPM3_MATCH_SETTING = 5,
    MPM3_SELECT_STRIP = 6,
    MPM3_SUB_MAIN = 7, // also the state of a paused match
    MPM3_LOADING = 8,
    MPM3_ENTRANCE = 9,
    MPM3_MATCH_KICK_OFF = 11,
    MPM3_PLACEMENT = 12,
    MPM3_PENALTY = 13,
    MPM3_HALF_END = 14,
    MPM3_RESULT = 15,
    MPM3_CARD = 16,
    MPM3_PLAYING = 17,
};

// One device's player record, 259 bytes as the devices exchange it.
struct PlayerInfo {
    unsigned char m_bValid;  // 1 while the player is present
    char m_szName[256];      // NUL-terminated
    signed char m_iTeam;     // 0 or 1, -1 for none
    unsigned char m_iNumber; // player number, 0xFF for none
};
static_assert(sizeof(PlayerInfo) == 259, "player records travel as 259 bytes");

class CMultiPlayerManager3 : public CGameNetwork {
public:
    // Becomes the current manager, in state 0, with both player records cleared.
    CMultiPlayerManager3();
    ~CMultiPlayerManager3() override;
    CMultiPlayerManager3(const CMultiPlayerManager3&) = delete;
    CMultiPlayerManager3& operator=(const CMultiPlayerManager3&) = delete;

    // The current manager, or null while no multiplayer game exists.
    static CMultiPlayerManager3* GetMultiPlayerManager3() { return s_pInstance; }

    // Binds the match simulation and starts the network and host discovery.
    void SetupAIManager(CAIManager* ai);
    // The per-frame step with the frame's elapsed milliseconds: discovery, then the link.
    void UpdateMPManager(unsigned elapsedMs);
    // The state a reset link reads to choose its error text.
    int GetLinkGameState() const override { return m_eState; }
    // Queue the host's pause message (two 16-bit values) or the joining device's pause request;
    // with no transport, nothing is sent.
    void SendPauseMessage(int, int) {}
    void SendPauseReq(bool) {}

    // Replaces the current state (an unchanged state is ignored, except placement).
    void EnterMPState(MPMANAGER3_STATE state, int a, int b, int c);

    // Interprets one message from device aid: the client-exit (3) and restart (4) messages of the
    // host. Short messages are dropped; the other messages belong to the synchronised states,
    // which are not built, and are dropped too.
    void HandleReceivedData(int aid, const void* data, int length);
    // A link dropped: the host's (aid 0) means the host is lost; a joining device's invalidates
    // its record and reports it through OnMsg_ChildDisconnect.
    void OnDisconnected(int aid) override;

    // Notifications for the game's subclass; the base does nothing.
    virtual void OnMsg_RestartMatch() {}
    virtual void OnMsg_ConnectParent(signed char) {}
    virtual void OnMsg_ChildDisconnect(unsigned short) {}
    virtual void OnMsg_ChildConnect(unsigned short) {}
    virtual void OnMsg_ParentDisconnect() {}

    // Player records, by aid (aid - 1 in network mode 3).
    void SetPlayerInfo(const char* name, int aid);
    // aid -1 clears both records, 0 or 1 one of them; others nothing.
    void ResetPlayerInfo(int aid);
    // Number of present players, 0 to 2.
    int GetValidPlayerCount() const;
    // The first aid whose record is on team, or -1.
    int GetTeamLeader(int team) const;
    // On the host: both records lose their team before a restarted match.
    void ResetPlayerInfoWhenRestartMatch();

    // Host: pause non-zero pauses the match for everyone (state 7); zero resumes it into the state
    // before the pause. Joining device: records the request for the host.
    void SetPauseByParent(signed char pause);
    void SetPauseByChild(signed char pause);

    int m_iPauseRequester = -1; // aid whose pause or resume request waits on the host
    int m_iPauseOwner = -1;     // on a joining device, the aid that paused the match
    int m_iPendingPause = 0;    // 0 none, 1 resume wanted, 2 pause wanted
    signed char m_bExitPending = 0;
    MPMANAGER3_STATE m_ePrevState = MPM3_NONE;
    PlayerInfo m_PlayerInfo[2];
    MPMANAGER3_STATE m_eState = MPM3_NONE;
    CAIManager* m_pAIManager = nullptr;
    int m_iAID = 0;            // this device: 0 the host, 1 the joining device
    signed char m_bParent = 0; // 1 on the host

private:
    // A state and its three arguments, as a state change carries them.
    struct StateMessage {
        MPMANAGER3_STATE state = MPM3_NONE;
        int a = 0, b = 0, c = 0;
    };
    int RecordIndex(int aid) const;

    StateMessage m_stateMessage;
    StateMessage m_prevStateMessage;
    static inline CMultiPlayerManager3* s_pInstance = nullptr;
};
