// The multiplayer manager of a two-device game: the two players by aid, the current synchronised
// state, the six manager messages, the ordered queue of received messages and the pause hand-shake.
// The game creates its own subclass (app/GameMultiplayer.h), which overrides the game hooks below.
#pragma once

#include "multiplayer/ComputerLineUps.h"
#include "multiplayer/GameNetwork.h"
#include "multiplayer/MPM3State.h"
#include "multiplayer/MPMessageQueue.h"
#include "multiplayer/MPMessages.h"
#include "match/NewMatchInfo.h"

#include <memory>

class CAIManager;
class CTeamManager;
struct _ReplayInfo_OneFrame;
struct _ReplayInfo_Remote;

// The multiplayer game's states. 0 before a game and after it, 1 and 10 are never entered with
// an object; every other number has its state object (MPM3State.h).
enum MPMANAGER3_STATE : int {
    MPM3_NONE = 0,
    MPM3_RESERVED_1 = 1,
    MPM3_SELECT_SIDE = 2,
    MPM3_SELECT_TEAM = 3,
    MPM3_SELECT_STADIUM = 4,
    MPM3_MATCH_SETTING = 5,
    MPM3_SELECT_STRIP = 6,
    MPM3_SUB_MAIN = 7, // also the state of a paused match
    MPM3_LOADING = 8,
    MPM3_ENTRANCE = 9,
    MPM3_RESERVED_10 = 10,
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

// What the states before a match agree beyond the match set-up (NewMatchInfo): the settings and
// looks that the set-up does not hold.
struct SMPPreMatch {
    int extraTime = 0;     // 0-3
    int shootOut = 0;      // the shoot-out flag, 0 or 1
    int appearance = 0;    // the stadium's appearance, 0-5
    int optionFlags = 0;   // bit 0 and bit 1: the match settings' two option flags
    int settingsValue = 3; // the match settings' value as stored (3 and up)
    int playerSwitch = 0;  // the player-switch option
    int mentality[2] = {2, 2};
    int8_t roles[2][11][2] = {}; // each line-up slot's two role bytes
    int wind = 2;          // 2-50
    int temperature = 2;   // 2-50
    int home[2] = {0, 1};  // which side plays at home
    int16_t referee[5] = {}; // the four officials' looks and their kit colour
};

// Frames the other device's pause may last are the frame rate times this.
constexpr int kMPPauseSeconds = 60;
// The frames the other player's pause may last, set at every pause.
extern int g_iMPOtherPauseTick;

class CMultiPlayerManager3 : public CGameNetwork {
public:
    static constexpr int kStateMessageRepeats = 6;  // frames a state change is sent in
    static constexpr int kStateResendFrames = 30;   // the host repeats the current state this often
    // A match's states the host keeps until the other device's messages show them.
    static constexpr int kUnseenStates = 32;
    static constexpr int kIdleLimitMs = 10000;      // the link's idle limit during a game
    // How far below the last handled message's key a message still counts as late (and is dropped);
    // further below, the order starts afresh from it.
    static constexpr uint32_t kReorderSpan = 256;
    static constexpr int kLoadingIdleLimitMs = 50000;
    static constexpr int kDataReceivesAfterPause = 5;
    static constexpr int kDefaultFrameRate = 60;
    static constexpr int kErrorBluetooth = 30400;
    static constexpr int kMenuMultiplayerError = 47;

    // Becomes the current manager, in state 0, both records cleared, nothing pending.
    CMultiPlayerManager3();
    // Release(), then the transport closes its sockets. A subclass that overrides the game hooks
    // calls Release() in its own destructor so that they still reach it.
    ~CMultiPlayerManager3() override;
    CMultiPlayerManager3(const CMultiPlayerManager3&) = delete;
    CMultiPlayerManager3& operator=(const CMultiPlayerManager3&) = delete;

    // The current manager, or null while no multiplayer game exists.
    static CMultiPlayerManager3* GetMultiPlayerManager3() { return s_pInstance; }

    // Binds the match simulation, starts the network and host discovery (the device searches),
    // and makes the message pool and queue once.
    void SetupAIManager(CAIManager* ai);
    // Makes the message pool and queue when not made yet (SetupAIManager does).
    void InitMPData();
    // No longer the current manager; the game's frame rate back to 60; state 0. Idempotent.
    void Release();

    // Starting a game. StartHost: hosts (0, or the transport's failure) and enters state 2 either
    // way. StartConnect: joins a listed host (slot), or a host by address and TCP port (7890 by
    // default); 0 when the join started, which ends in OnMsg_ConnectParent(1) and state 2, or
    // OnMsg_ConnectParent(0); the failure code (OnMsg_ConnectParent(0) at once) when it cannot start.
    int StartHost();
    int StartConnect(int slot);
    int StartConnect(const char* ip, int port = NetWire::kListenPortFirst);
    // Relay mode: this device is aid 1 and goes to state 3 directly; 1, or 0 when the socket fails.
    int StartClient(const char* ip, int port);
    int StartServer(const char*, int) { return 1; }
    int StartBluetoothHost();
    int StartBluetoothConnect();
    // Adopt open datagram sockets; the host form also records both names and the joined device.
    int StartHost_OL(int socket, const sockaddr_in& addr, const char* hostName, const char* childName);
    int StartConnect_OL(int socket, const sockaddr_in& addr);

    // Changes state: an unchanged state is ignored except placement (12), which is created anew.
    // The old state object goes, the new one is created; the host sends the change in each of the
    // next six frames. Numbers above 17 or below 0 are refused with a log line. True when the
    // state was entered.
    bool EnterMPState(MPMANAGER3_STATE state, int a = 0, int b = 0, int c = 0);
    // A state the running match asks for (the host's match states, from the team manager). Refused
    // (false) while the devices are still in the states before the match (2-8, a paused match
    // aside): the match's set-up during loading moves its own match state, but only the loading state
    // leads both devices on, into the walk-out (9), once both have loaded.
    bool EnterMatchState(MPMANAGER3_STATE state, int a = 0, int b = 0, int c = 0);
    // Whether the devices are in the states before a match (2-8), a paused match (7 entered with a = 1)
    // not counted.
    bool InPreMatchStates() const;
    // Whether the devices are in a match's states (9-17; a paused match, 7, not counted).
    bool InMatchStates() const { return m_eState >= MPM3_ENTRANCE && m_eState <= MPM3_PLAYING; }
    // The computer sides' line-up changes: the host sends them from its update, the joining device
    // takes them from the host's sheets message in a match's states.
    CComputerLineUps& ComputerLineUps() { return m_computerLineUps; }
    // True when a state object exists and reports state.
    bool IsCurrentMPState(MPMANAGER3_STATE state) const { return m_pState && m_pState->GetState() == state; }
    CMPM3State* GetCurrentState() const { return m_pState.get(); }

    // The per-frame step with the frame's elapsed milliseconds: the transport (which queues what
    // arrives), the queue's drain, the host's state and exit messages and the pause hand-shake,
    // the state's step, and discovery while the state is 2 or below. Allocates nothing unless the
    // state changes.
    void UpdateMPManager(unsigned elapsedMs);
    // Interprets one message from aid (Messages in MPMessages.h): ids 1-5 only from aid 0, id 6
    // only from another aid; everything else goes to the current state. Short or malformed
    // manager messages are dropped (NoteMalformedMessage).
    void HandleReceivedData(int aid, const void* data, int length);

    // Sends one message to the other device; always 1 (the link's idle limit notices a loss).
    int SetMPData(const void* data, uint16_t len);
    int SendRestartMatchInfo();
    int SendClientExitInfo();
    int SendPlayerSwitchInfo();
    int SendPauseReq(bool pause);
    int SendPauseMessage(int aid, int kind);

    // Host: non-zero pauses the match on its own behalf (state 7); zero resumes into the state
    // before the pause when the match is paused. Nothing on the joining device.
    void SetPauseByParent(signed char pause);
    // Joining device: non-zero asks the host for a pause once; zero asks for the resume in every
    // frame until the host's resume arrives. Nothing on the host.
    void SetPauseByChild(signed char pause);

    // Player records, by aid (aid - 1 in relay mode).
    void SetPlayerInfo(const char* name, int aid);
    // aid -1 clears both records, 0 or 1 one of them; others nothing.
    void ResetPlayerInfo(int aid);
    // Record aid (-1 this device); null when absent or not valid.
    PlayerInfo* GetPlayerInfoByAID(int aid);
    // The record's player number, -1 when absent.
    int GetPlayerNumberByAID(int aid);
    int GetValidPlayerCount() const;
    // The first aid whose record is on team, or -1.
    int GetTeamLeader(int team) const;
    int GetAIDForAI() const { return m_iNetworkMode == 3 ? m_iAID - 1 : m_iAID; }
    // The aid of the index-th input: the joined device, then 2 while the host still listens, else 0.
    int GetAIDFromValidChildByIndex(int index) const;
    // On the host: both records lose their team before a restarted match.
    void ResetPlayerInfoWhenRestartMatch();
    // Leaves code for the error menu and shows it.
    void BluetoochError(int code);

    // The transport's reports.
    void OnChildConnected(int aid, const char* name) override;
    void OnDataReceived(int aid, const void* data, int len) override;
    void OnDisconnected(int aid) override;
    void OnJoined(int aid) override;
    int GetLinkGameState() const override { return m_eState; }

    // Notifications for the game's subclass; the base does nothing.
    virtual void OnMsg_RestartMatch() {}
    virtual void OnMsg_ConnectParent(signed char) {}
    virtual void OnMsg_ChildDisconnect(unsigned short) {}
    virtual void OnMsg_ChildConnect(unsigned short) {}
    virtual void OnMsg_ParentDisconnect() {}
    // A state was entered (placement also when entered anew); called after the state object exists.
    virtual void OnMsg_StateEntered(int, int, int, int) {}

    // The game's services the manager uses. The base stands in for a game without screens: a
    // frame rate of 60 and its own once-per-frame flag (NewFrame clears it), no match, no sound.
    virtual int GetFrameRate() { return kDefaultFrameRate; }
    virtual void SetFrameRate(int) {}
    virtual bool IsMessageHandledThisFrame() { return m_bHandledThisFrame; }
    virtual void SetMessageHandledThisFrame(bool handled) { m_bHandledThisFrame = handled; }
    // Whether a game state runs (a pause request needs one).
    virtual bool HasGameState() { return true; }
    // Back to the menu game state (a silent short-range link).
    virtual void ReturnToMenuState() {}
    virtual void ShowErrorMenu(int) {}
    // Feeds the other device's key bits to remote key pad index (0 or 1).
    virtual void UpdateRemoteKeypad(int, unsigned) {}
    virtual void StopMusic() {}
    virtual void StopBankSound(int) {}
    virtual void ResumeSound() {}
    // The commentary clip this device plays as its current stream (-1 none), and starting one.
    virtual int GetCurrentStream() { return -1; }
    virtual void PlayStream(int) {}
    // The running match: whether it exists, pausing it, the resume count-down (the resumer's aid
    // first), and whether it shows its own pause menu.
    virtual bool MatchRuns() { return false; }
    virtual void MatchDoPause() {}
    virtual void MatchBeginPauseCountDown(int) {}
    virtual bool MatchCountDownRuns() { return false; }
    virtual void MatchCancelPauseCountDown() {}
    virtual bool MatchShowsPause() { return false; }
    // The open-play snapshot's services (state 17). The base stands in for a device without a scene,
    // sound or key pad: no frame to copy (null), nothing applied, no sounds (0xFFFFFFFF), keys 0.
    // The scene's current frame as the animation manager captured it; null without a scene.
    virtual const _ReplayInfo_OneFrame* GetSceneFrame() { return nullptr; }
    // Places the local scene from the host's scene (joining device, once per update).
    virtual void ApplyRemoteScene(const _ReplayInfo_Remote&) {}
    // Host: takes up to two sounds queued for the joining device (two 16-bit ids, 0xFFFF none).
    virtual unsigned TakeClientSounds() { return 0xFFFFFFFFu; }
    // Joining device: plays the two 16-bit ids of word that are not 0xFFFF.
    virtual void PlayClientSounds(unsigned) {}
    // This device's current key mask.
    virtual unsigned GetLocalKeyMask() { return 0; }
    // Whether a touch began on this device's screen in this update (pressed now, not in the last).
    virtual bool TouchBegan() { return false; }
    // Frames counted in the last second.
    virtual int GetMeasuredFrameRate() { return GetFrameRate(); }
    // The running match's team manager: the AI manager's, or null.
    virtual CTeamManager* GetMatchTeamManager();
    // The game's millisecond clock (OS_DeviceGetTime); it wraps at 2^32.
    virtual unsigned GetClockMs();
    // The states before a match. The base stands in for a game without menus or a database: its own
    // set-up and pre-match record, database version 0, officials' looks drawn 0-3, and the menus'
    // frame rate only recorded.
    virtual NewMatchInfo& GetMatchSetUp() { return m_OwnSetUp; }
    SMPPreMatch& PreMatch() { return m_PreMatch; }
    virtual int GetDatabaseVersion() { return m_iDatabaseVersion; }
    // The menu's frame rate during the match's set-up (the smaller of both devices').
    virtual void SetMenuFrameRate(int fps) { m_iMenuFrameRate = fps; }
    // Whether the game is in its menus (not in a match).
    virtual bool InMenus() { return true; }
    virtual void DrawRefereeAppearance(int16_t five[5]);
    virtual void ApplyRefereeAppearance(const int16_t five[5]);
    // A received message failed its checks and was dropped: counted, and logged at most once a
    // second with the count since the last line.
    void NoteMalformedMessage(const char* what);
    int GetMalformedCount() const { return m_iMalformedSum; }

    // Starts a frame for a manager without a game (tools, tests): clears the once-per-frame flag.
    void NewFrame() { SetMessageHandledThisFrame(false); }

    const CMPMessageQueue* GetMessageQueue() const { return m_pMsgList.get(); }

    int m_iPauseRequester = -1; // aid whose pause or resume request waits on the host
    int m_iPauseOwner = -1;     // on the joining device, the aid that paused the match
    int m_iPendingPause = 0;    // 0 none, 1 resume wanted, 2 pause wanted
    signed char m_bExitPending = 0;
    int m_iStateMsgRepeat = 0;  // host: copies of the state change left to send
    MPMANAGER3_STATE m_ePrevState = MPM3_NONE;
    MPMessage::SStateChange m_PrevStateMsg{0, 0, 0, 0};
    MPMessage::SStateChange m_StateMsg{0, 0, 0, 0};
    PlayerInfo m_PlayerInfo[2];
    MPMANAGER3_STATE m_eState = MPM3_NONE;
    CAIManager* m_pAIManager = nullptr;
    int m_iHostIndex = -1;
    int m_iAID = 0;            // this device: 0 the host, 1 the joining device
    signed char m_bParent = 0; // 1 on the host
    // Messages still to receive after a pause before the idle limit returns to normal.
    int m_iReceivesBeforeIdleReset = 0;
    // Short-range mode's silence clock, milliseconds.
    unsigned m_uReceiveTick = 0;
    unsigned m_uLastReceiveTick = 0;
    int m_iDatabaseVersion = 0;
    int m_iMenuFrameRate = 0;

private:
    int RecordIndex(int aid) const { return m_iNetworkMode == 3 ? aid - 1 : aid; }
    // Takes one message from the transport into the queue, and handles the head at once when no
    // message was handled in this frame yet.
    void QueueMessage(int aid, const void* data, int len);
    void DrainQueue();
    void UpdateParentStep();
    void UpdateChildStep();
    void ApplyStateChange();
    // Pauses the match on aid's behalf; withSound also stops the music and crowd.
    void PauseOnBehalf(int aid, bool withSound);
    void HandlePauseRequest(int aid, int value);
    void HandlePauseMessage(const MPMessage::SPauseMessage& message);
    bool AIPaused() const;
    bool PausedByAnother(int aid) const { return AIPaused() && aid != m_iPauseRequester; }
    void SendStateMessage();
    // Two copies of each state message (SendTwice).
    void SendStateMessage(const MPMessage::SStateChange& change);
    // Sends a message that repeats every update until it is answered, twice back to back.
    void SendTwice(const uint8_t* bytes, uint16_t len);
    // Host: a match's state entered goes behind the ones the joining device has not shown yet; a state
    // outside the match (a pause aside) clears them.
    void NoteHostState(const MPMessage::SStateChange& change);
    // Host: a message of the joining device from a match's state shows that it is in that state; the
    // oldest state not shown yet is done when it is this one.
    void NoteGuestMessage(int id);
    // Host: one update's state message while the joining device lags: the oldest state it has not shown,
    // sent at least six times and until it shows it. False when it shows every state entered (or the
    // match is paused).
    bool SendOldestUnseenState();
    // One log line per burst of lost messages.
    void NoteLostMessage(const char* why);

    std::unique_ptr<CMPM3State> m_pState;
    std::unique_ptr<CMPMessageQueue> m_pMsgList;
    CComputerLineUps m_computerLineUps;
    void (*m_pfnOnReceived)(CMPM3State*, int, const void*, int) = nullptr;
    int m_iResendCountdown = 0;
    // Host: the match's states entered that the joining device's messages have not shown yet, oldest
    // first, and how often the oldest went out. A state entered again while the other device is (or
    // will be) in the same state cannot be told apart by its messages: it only gets its six copies.
    struct SUnseenState {
        MPMessage::SStateChange change;
        bool copiesOnly;
        bool shown; // a message of the other device from this state came since it was first sent
    };
    SUnseenState m_unseen[kUnseenStates] = {};
    int m_iUnseenCount = 0;
    int m_iUnseenSends = 0;
    int m_iGuestState = -1; // the match's state the joining device's last message showed
    bool m_bUnseenFullLogged = false;
    bool m_bHandledThisFrame = false;
    bool m_bLossBurst = false;
    bool m_bResumeLogged = false;
    bool m_bJoining = false;
    NewMatchInfo m_OwnSetUp;
    SMPPreMatch m_PreMatch;
    int m_iMalformedSum = 0;     // every malformed message of this manager
    int m_iMalformedPending = 0; // not logged yet
    unsigned m_uMalformedLogTime = 0;
    bool m_bMalformedLogged = false;
    static inline CMultiPlayerManager3* s_pInstance = nullptr;
};
