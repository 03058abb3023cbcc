// The bases of the footballer's commands and states, and the classes of all 20 commands and 24
// states. Each player owns one object of every class (CPlayer::InitAllPlayerCmd/InitAllPlayerState).
#pragma once

#include "match/PlayerIds.h"

#include <memory>

class CPlayer;

// A command: a goal the player pursues over many ticks by switching his states.
class CPlayerCommand {
public:
    virtual ~CPlayerCommand() = default;
    // Stops the command; the base marks it complete.
    virtual void OnCancel() { SetComplete(); }
    // Its PLAYER_COMMAND id; 0 counts as no command.
    virtual int GetType() const = 0;
    // One tick.
    virtual void UpdateCommand() {}
    // Starts with a command-specific record (may be null).
    virtual void OnCommand(void* param) {
        (void)param;
        m_bComplete = false;
    }
    virtual bool IsComplete() const { return m_bComplete; }
    virtual void SetComplete() { m_bComplete = true; }
    // Binds to the player once after creation.
    virtual void Initialize(CPlayer* player) { m_pPlayer = player; }

protected:
    CPlayer* m_pPlayer = nullptr;
    bool m_bComplete = true;
};

// A state: what the player does this tick (run, turn, kick...), choosing his behaviours.
class CPlayerState {
public:
    virtual ~CPlayerState() = default;
    virtual void PauseState() {}
    // Continues a paused RunTo or RunToWithBall from where the player now stands.
    virtual void ResumeState(int id) { (void)id; }
    virtual void Initialize(CPlayer* player) { m_pPlayer = player; }
    // Its PLAYER_STATE id.
    virtual int GetState() const = 0;
    virtual void Start(void* param) {
        (void)param;
        m_bComplete = false;
    }
    // One tick.
    virtual void Update() {}
    virtual bool IsComplete() const { return m_bComplete; }
    virtual void SetComplete(bool complete) { m_bComplete = complete; }

protected:
    CPlayer* m_pPlayer = nullptr;
    bool m_bComplete = true;
};

// Creates the object of command id 1-20 or state id 1-24; null outside. Called only while a player is
// initialised, never in a tick.
std::unique_ptr<CPlayerCommand> CreatePlayerCommand(int id);
std::unique_ptr<CPlayerState> CreatePlayerState(int id);
