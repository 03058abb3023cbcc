// A side's bench coach: his commands (what the match, the referee and the user ask of him), the
// states they start (a clip and where he stands), his idle choices and his clip clock. Owned by CTeam;
// drawn by the scene's coach pass.
#pragma once

#include "match/Player.h"

#include "engine/math/Vector.h"

#include <cstdint>

class CM3DXAnimationSet;
class CTeam;
class CCoach;

// The coach's clips, in the order of the scene's coach clip list.
enum COACH_ACTION : int {
    CA_ARGUE = 0,
    CA_ARGUE_1 = 1,
    CA_BACKWARD = 2,
    CA_CLAP = 3,
    CA_COMPLAIN_WALKBACKWARD = 4,
    CA_FORWARD = 5,
    CA_FURY_STAND = 6,
    CA_FURY_WALKBACKWARD = 7,
    CA_GLAD_WALKBACKWARD = 8,
    CA_GOAL = 9,
    CA_GOAL_1 = 10,
    CA_HANDBACK = 11,
    CA_HANDUP = 12,
    CA_SILENCE = 13,
    CA_SIT_1 = 14,
    CA_SIT_2 = 15,
    CA_STABLE = 16,
    CA_STANDUP = 17,
    CA_STAND_IDLE = 18,
    CA_TURN180 = 19,
    CA_TURN90 = 20,
    CA_VOCIFERATE = 21,
    CA_WALK = 22,
    CA_WALKBACKWARD = 23,
    CA_WALKFORWARD = 24,
    CA_HANDCLASP_01 = 25,
    CA_HANDCLASP_02 = 26,
    CA_COUNT = 27
};

// The clip file of an action ("argue.anim" ...); "stand_idle.anim" outside 0-26.
const char* CoachActionName(int action);

// Commands 1-20 (0 none). The givers: gestures 1, 2, 5, 8, 13, 18; the booked coach 2; a goal 11;
// sit 14 at the start; stand 15 after an interaction; a decision 19 (taken as 17); the walk-out 20.
using COACH_COMMAND = int;
// States 1-28 (see CCoachState::Start); 0 before the first start.
using COACH_STATE = int;

// A command queued for a player by the goal's celebration.
struct _CoachCommand {
    int32_t command = 0;
    M3DXVector3 pos{};
};

class CCoachCommand {
public:
    void Initialize(CCoach* coach) { m_pCoach = coach; }
    // Starts the state of command c and marks the command running (12 starts none).
    void Start(const COACH_COMMAND& c);
    // Complete once the coach's clip has run through since the state started.
    void Update();
    bool IsComplete() const { return m_bComplete; }
    void Complete() { m_bComplete = true; }
    // The state command c starts; 0 for none (12 or outside 1-20).
    static COACH_STATE StateOfCommand(int c);

private:
    CCoach* m_pCoach = nullptr;
    bool m_bComplete = true;
};

class CCoachState {
public:
    void Initialize(CCoach* coach) {
        m_pCoach = coach;
        m_eCurState = 8;
    }
    // Clip, place, face and mirror of state s; a state without a row keeps the clip and place.
    void Start(const COACH_STATE& s);
    // What follows a finished clip; then the drawn position follows the position.
    void Update();
    COACH_STATE GetCurState() const { return m_eCurState; }

private:
    COACH_STATE m_eCurState = 0;
    CCoach* m_pCoach = nullptr;
};

class CCoach final : public IPlayer {
public:
    static constexpr int kFirstCommand = 1;
    static constexpr int kLastCommand = 20;
    // The clip length when the scene has none (a headless match): 30 frames.
    static constexpr int kFallbackPeriod = 30 * 1024;
    // Steps toward the pitch from the bench spot, in scene units (1/16 world unit).
    static constexpr int kStandForward = 255;
    static constexpr int kFuryForward = 465;
    static constexpr int kHandclaspX = 64;
    static constexpr uint16_t kHandclaspHeading = 16834;

    explicit CCoach(CTeam* team);
    CCoach(const CCoach&) = delete;
    CCoach& operator=(const CCoach&) = delete;

    // Binds the state and command and sits him down (command 14).
    void Initialize();

    // IPlayer: where he stands; person type 1.
    M3DXVector3 GetCommonPosition() override { return m_vPosition; }
    int GetPersonType() override { return 1; }

    // Starts c at once (16-20, 13 while 17 runs; 19 is taken as 17) or queues it for when the current
    // command completes (1-8 complete it at once). Outside 1-20: refused, nothing changes.
    void SetCommand(const COACH_COMMAND& c);
    // One tick: the idle choices, the queued command, the command and the state.
    void Update();
    // One frame of the clip clock: past the period the frame wraps and the loop count grows.
    void AdvanceFrame();
    // Completes the current command and starts 14 (sit) at once.
    void Reset();
    void CompleteCommand() { m_Command.Complete(); }
    bool IsCommandComplete() const { return m_Command.IsComplete(); }
    COACH_COMMAND GetCurCommand() const { return m_eCurCommand; }
    COACH_COMMAND GetPendingCommand() const { return m_ePendingCommand; }
    COACH_STATE GetCurState() const { return m_State.GetCurState(); }

    const M3DXVector3& GetPosition() const { return m_vPosition; }
    void SetPosition(const M3DXVector3& p) { m_vPosition = p; }
    const M3DXVector3& GetOriginalPosition() const { return m_vOriginalPosition; }
    void SetOriginalPosition(const M3DXVector3& p) { m_vOriginalPosition = p; }
    const M3DXVector3& GetAnimPos() const { return m_vAnimPosition; }
    void SetAnimPosition(const M3DXVector3& p) { m_vAnimPosition = p; }
    const M3DXVector3& GetFocusPosition() const { return m_vFocusPosition; }
    void SetFocusPosition(const M3DXVector3& offset) { m_vFocusPosition = m_vPosition + offset; }
    // The face to show next: 0 none, 1 back to normal, 2 angry, 3 argue, 4 encourage. The scene reads
    // it and clears it once the face is on.
    int GetChangeExpression() const { return m_nChangeExpression; }
    void ChangeExpressionComplete() { m_nChangeExpression = 0; }

    int GetAction() const { return m_eAction; }
    int GetFrame() const { return m_nFrame; }
    int GetPeriod() const { return m_nPeriod; }
    int GetLoopCount() const { return m_nLoopCount; }
    uint16_t GetHeading() const { return m_nHeading; }
    bool IsMirrored() const { return m_bMirror != 0; }
    CTeam* GetTeam() const { return m_pTeam; }

private:
    friend class CCoachState;
    friend class CCoachCommand;
    // Plays action a from its first frame with its clip's period.
    void PlayAction(int a);
    // The match's placement step (0 without a match).
    int PlacementStep() const;
    // A draw of his idle choices from the match's random numbers, bounds inclusive.
    int Random(int lo, int hi);

    uint16_t m_nFrame = 0;
    uint16_t m_nHeading = 0;
    int32_t m_nPeriod = kFallbackPeriod;
    int32_t m_eAction = 0;
    CM3DXAnimationSet* m_pAnimSet = nullptr;
    uint16_t m_nLoopCount = 0;
    int8_t m_bMirror = 0;
    CCoachState m_State;
    CCoachCommand m_Command;
    CTeam* m_pTeam;
    M3DXVector3 m_vFocusPosition{};
    M3DXVector3 m_vAnimPosition{};
    M3DXVector3 m_vPosition{};
    M3DXVector3 m_vOriginalPosition{};
    COACH_COMMAND m_ePendingCommand = 0;
    COACH_COMMAND m_eCurCommand = 14;
    int32_t m_nChangeExpression = 0;
    int32_t m_nIdleTimer = 0;
};
