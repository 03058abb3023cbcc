// The two bases of the footballer's layers, commands (what he is after) and states (what his body does
// now), the step machine the commands share, and the factory of all 20 commands and 24 states. Each
// player owns one object of every class (CPlayer::InitAllPlayerCmd/InitAllPlayerState).
#pragma once

#include "match/PlayerIds.h"

#include <cstdint>
#include <memory>

class CPlayer;
class CFootBall;
class IMatchScene;

// A command: a goal the player pursues over many ticks by starting states and watching them finish.
// Completion is a flag the player polls; a refused or cancelled command reports nothing.
class CPlayerCommand {
public:
    CPlayerCommand() = default;
    virtual ~CPlayerCommand() = default;
    CPlayerCommand(const CPlayerCommand&) = delete;
    CPlayerCommand& operator=(const CPlayerCommand&) = delete;

    // Gives up: the base marks the command complete.
    virtual void OnCancel() { m_bComplete = 1; }
    // Its PLAYER_COMMAND id (1-20); 0 counts as no command.
    virtual int GetType() const = 0;
    // One tick.
    virtual void UpdateCommand() = 0;
    // Starts with the command's record (see PlayerParams.h; may be null where the command allows it).
    // Subclasses call the base first, then copy what they need: the record never outlives the call.
    virtual void OnCommand(void* param) {
        (void)param;
        m_bComplete = 0;
    }
    virtual bool IsComplete() const { return m_bComplete != 0; }
    virtual void SetComplete(bool complete) { m_bComplete = complete ? 1 : 0; }
    // Binds to the player once after creation (the player's table already holds it at GetType()):
    // clears the flag and takes the player and the match ball of his share status.
    virtual void Initialize(CPlayer* player);

    CPlayer* Player() const { return m_pPlayer; }

protected:
    CFootBall* m_pBall = nullptr;
    CPlayer* m_pPlayer = nullptr;
    int8_t m_bComplete = 0;
};

// A state: one physical action over some ticks, choosing the player's behaviours, moving him and
// touching the ball.
class CPlayerState {
public:
    CPlayerState() = default;
    virtual ~CPlayerState() = default;
    CPlayerState(const CPlayerState&) = delete;
    CPlayerState& operator=(const CPlayerState&) = delete;

    virtual void PauseState() { m_bPaused = 1; }
    // Continues after a pause; RunTo and RunToWithBall re-plan from where the player now stands.
    virtual void ResumeState() { m_bPaused = 0; }
    // Binds to the player once after creation: the player, the ball, the scene whose clip lengths the
    // state reads. Does not register the object (the player's table does).
    virtual void Initialize(CPlayer* player);
    // Its PLAYER_STATE id (1-24).
    virtual int GetState() const = 0;
    // Starts with the state's record (see PlayerParams.h); subclasses call the base first.
    virtual void Start(void* param) {
        (void)param;
        m_bPaused = 0;
        m_bComplete = 0;
    }
    // One tick.
    virtual void Update() = 0;
    virtual bool IsComplete() const { return m_bComplete != 0; }
    virtual void SetComplete(bool complete) { m_bComplete = complete ? 1 : 0; }

    bool IsPaused() const { return m_bPaused != 0; }
    CPlayer* Player() const { return m_pPlayer; }

protected:
    CFootBall* m_pBall = nullptr;
    CPlayer* m_pPlayer = nullptr;
    IMatchScene* m_pAnimManager = nullptr;
    int8_t m_bPaused = 0;
    int8_t m_bComplete = 0;
};

// The step machine most commands share. OnCommand sets step 0. RunStateSteps(state, record) plays the
// common pattern: step 0 waits until the player's state has finished, then starts the command's state
// and goes to step 1; step 1 waits until that state has finished, then completes the command and goes
// to kStepDone, after which it does nothing. A command with more steps drives m_iStep itself.
class CPlayerStepCommand : public CPlayerCommand {
public:
    static constexpr int kStepStart = 0;
    static constexpr int kStepRunning = 1;
    static constexpr int kStepDone = 2;

    void OnCommand(void* param) override {
        CPlayerCommand::OnCommand(param);
        m_iStep = kStepStart;
    }
    int GetStep() const { return m_iStep; }

protected:
    // record is handed to SetState unchanged (null where the state accepts it).
    void RunStateSteps(int stateId, void* record);
    // Step 1 of that pattern: once the player's state has finished, completes and goes to kStepDone.
    void CompleteWhenStateEnds();

    int32_t m_iStep = kStepStart;
};

// Creates the object of command id 1-20 or state id 1-24; null outside. Called only while a player is
// initialised, never in a tick.
std::unique_ptr<CPlayerCommand> CreatePlayerCommand(int id);
std::unique_ptr<CPlayerState> CreatePlayerState(int id);
