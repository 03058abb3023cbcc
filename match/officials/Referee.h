// One match official: his five commands and states, his behaviour and clip, his movement and the
// render fields the scene and the camera read. Owned by CTeamManager (four, by value); steered by the
// officials' pools.
#pragma once

#include "match/officials/RefereeActs.h"

#include "engine/math/Vector.h"

#include <cstdint>

struct TeamShareStatus;
class IMatchScene;
class CTeamManager;
class CFootBall;

// The referee, the assistants on each touchline, the fourth official.
enum REFEREE_TYPE : int { REFEREE_MAIN = 0, REFEREE_ASSISTANT_1 = 1, REFEREE_ASSISTANT_2 = 2, REFEREE_FOURTH = 3 };

class CReferee {
public:
    static constexpr int kCount = 4;
    static constexpr int kControlOff = 0;
    static constexpr int kControlCpu = 2;
    static constexpr int kBehaviours = 47;
    static constexpr int kActions = 36;
    // Speeds in world units per 50 ms.
    static constexpr int kSlowWalk = 206;
    static constexpr int kWalk = 550;
    static constexpr int kRun = 705;
    static constexpr int kSprint = 1043;
    static constexpr int kBackRunPercent = 60;

    CReferee();
    CReferee(const CReferee&) = delete;
    CReferee& operator=(const CReferee&) = delete;

    // Binds him to the match's status and scene (either may be null), clip 0, the commands and
    // states bound, the speeds set and no signal pending.
    void Initialize(TeamShareStatus* status, IMatchScene* scene);

    // Commands and states 0-5 (0 none). Any other id is refused and logged.
    void SetCommand(int id, const void* param = nullptr);
    void SetState(int id, const void* param = nullptr);
    // Makes RunTo current again (id 2) and resumes the current state.
    void ResumeState(int id);
    int GetCommand() const { return m_eCommand; }
    int GetState() const { return m_eState; }
    int GetPrevState() const { return m_ePrevState; }
    CRefereeCommand* CurrentCommand() const { return m_pCurCommand; }
    CRefereeState* CurrentState() const { return m_pCurState; }
    bool IsCommandFinished() const;
    bool IsStateFinished() const;
    void CancelCurrentCommand();
    void SwitchToDefaultCommand();

    // Per tick while enabled: the state, then the command.
    void UpdateRefereeAI();
    void UpdateState();
    void UpdateCommand();
    // Per tick while enabled: speed, position from the velocity, render fields.
    void UpdatePosition();
    // Per update, enabled or not: the clip clock.
    void AdvanceFrame();
    // Stands, idles and waits.
    void Reset();
    // Whatever he does ends where he stands: the current command and state are marked done, then the
    // idle command (when asked) and the idle state.
    void StopAndWait(bool idleCommand);

    // Behaviour 0-46; anything else is ignored. The same behaviour again restarts its clip except for
    // the loops 0, 4, 6 and 18.
    void SetBehavior(int behaviour);
    int GetBehavior() const { return m_eBehavior; }
    // The clip and mirror flag of a behaviour; false outside 0-46.
    static bool ActionOfBehaviour(int behaviour, int& action, bool& mirror);
    // Whether a behaviour's clip loops.
    static bool IsLoopingBehaviour(int behaviour);
    void SetCurrentAction(int action, bool mirror, int start);
    void GetCurrentAction(int* action, int8_t* mirror) const {
        *action = m_eAction;
        *mirror = m_bMirror;
    }
    // A clip's frame count from the scene (0 without one).
    int ActionFrameCount(int action) const;

    void SetPosition(const M3DXVector3& p) { m_vPos = p; }
    const M3DXVector3& GetPosition() const { return m_vPos; }
    // Heading = angle; direction = (angle >> 12) & 15.
    void SetRotation(int angle);
    int GetFacing() const { return m_nHeading; }
    void SetAvailable(bool on) { m_nControl = on ? kControlCpu : kControlOff; }
    bool IsEnabled() const { return m_nControl == kControlCpu; }
    // The point the camera frames on him, in display units (world / 16): his render position, except
    // while he points out a direct free kick or walks pointing (actions 22 and 25), when the camera
    // follows his body as the clip moves it.
    M3DXVector3 GetCommonPosition() const;
    static int GetPersonType() { return 2; }

    // What the commands and states reach.
    TeamShareStatus* Status() const { return m_pStatus; }
    CTeamManager* Manager() const;
    CFootBall* Ball() const;
    int MatchState() const;
    int FrameMs() const;

    int m_nType = 0;
    int m_nControl = kControlOff;

    CRefereeCmd_Wait m_cmdWait;
    CRefereeCmd_RunTo m_cmdRunTo;
    CRefereeCmd_TurnOn m_cmdTurnOn;
    CRefereeCmd_Emotion m_cmdEmotion;
    CRefereeCmd_RaiseCard m_cmdRaiseCard;
    CRefereeState_Wait m_stWait;
    CRefereeState_RunTo m_stRunTo;
    CRefereeState_TurnOn m_stTurnOn;
    CRefereeState_Emotion m_stEmotion;
    CRefereeState_RaiseCard m_stRaiseCard;

    // Clip clock.
    uint16_t m_nAnimTime = 0;
    int32_t m_nAnimLength = 0;
    int32_t m_eAction = 0;
    int16_t m_nLoopCount = 0;
    int8_t m_bMirror = 0;
    // Render block (display units).
    uint16_t m_nRenderHeading = 0;
    M3DXVector3 m_vRenderPos{0, 0, 0};
    M3DXVector3 m_vPrevRenderPos{0, 0, 0};
    // Turn-end record of the TurnOn state.
    bool m_bTurnEnded = false;
    int32_t m_nTurnEndAction = 0;
    int16_t m_nTurnEndHeading = 0;
    // Movement.
    int16_t m_nSpeedSlowWalk = kSlowWalk;
    int16_t m_nSpeedWalk = kWalk;
    int16_t m_nSpeedRun = kRun;
    int16_t m_nSpeedSprint = kSprint;
    int16_t m_nBackRunPercent = kBackRunPercent;
    M3DXVector3 m_vPos{0, 0, -155648};
    M3DXVector3 m_vPrevPos{0, 0, -155648};
    M3DXVector3 m_vDest{0, 0, 0};
    M3DXVector3 m_vVelocity{0, 0, 0};
    int32_t m_nTargetSpeed = 0;
    int32_t m_nSpeed = 0;
    uint16_t m_nDir = 0;
    uint16_t m_nHeading = 0;
    // The direction an idle official turns to: toward the pitch (8 for the assistant on the -z line).
    uint16_t m_nRestDir = 0;
    int32_t m_eBehavior = 0;
    int32_t m_ePrevBehavior = 0;
    // Set by the restart and decision pools on the chief while he signals a restart.
    bool m_bSignalPending = false;

private:
    CRefereeCommand* CommandOf(int id);
    CRefereeState* StateOf(int id);

    TeamShareStatus* m_pStatus = nullptr;
    IMatchScene* m_pScene = nullptr;
    CRefereeCommand* m_pCurCommand = nullptr;
    CRefereeState* m_pCurState = nullptr;
    int32_t m_eCommand = 0;
    int32_t m_ePrevCommand = 0;
    int32_t m_eState = 0;
    int32_t m_ePrevState = 0;
};
