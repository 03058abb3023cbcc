// An official's five commands (what a pool asks of him) and five states (what his body does now):
// Wait, RunTo, TurnOn, Emotion (signals) and RaiseCard. Embedded in CReferee; run by its AI tick.
#pragma once

#include "engine/math/Vector.h"

#include <cstdint>

class CReferee;
class CFootBall;
class CPlayer;

// Command and state ids (the same numbers for both; 0 is none).
enum REFEREE_ACT : int { RA_NONE = 0, RA_WAIT = 1, RA_RUNTO = 2, RA_TURNON = 3, RA_EMOTION = 4, RA_RAISECARD = 5 };

// The argument records.
struct RefereeRunToParam {
    // Records travel as const void*, so the sender must pass exactly the type the receiver reads.
    // The RunTo command takes this record, but the RunTo state takes a bare vector.
    int32_t unused[3] = {};
    M3DXVector3 dest{0, 0, 0};
};
// The TurnOn command does not take this record; its own is a bare int32 direction. A direction is
// 4096 heading units, so 8 is heading 32768.
struct RefereeTurnOnParam {
    int32_t dir = -1;       // 0-15; -1 the rest direction
    int32_t resume = 0;     // the state to resume afterwards; 0 goes to Wait
    bool toRest = false;    // turn to the rest direction whatever dir says
};
// A signal (REFEREE_EMOTION 0-18); count below 1 unlimited; spot (-1, -1) keeps the current
// destination; fast doubles the slow-walk speed of signals 0 and 1.
struct RefereeEmotionParam {
    int32_t signal = 4;
    // The default is below 1, so a signal sent without a count is unlimited.
    int32_t count = 0;
    // The default is a real place, the origin, and not the (-1, -1) that keeps the current
    // destination. A caller who wants him to stay on course must set it.
    M3DXVector3 spot{0, 0, 0};
    // Doubling the slow walk of 206 gives 412, the same pace as RefereeApproach::kFastWalk.
    int32_t fast = 0;
};
// Has mode and speed where the command's record has spot and fast; CRefereeState_Emotion keeps a
// field for each of these four values.
struct RefereeEmotionStateParam {
    int32_t signal = 4;
    int32_t mode = 2;
    int32_t speed = 0;
    int32_t count = 0;
};
// The command and the state each hold such a record by value, but the players are only pointed to
// and must outlive the card scene.
struct RefereeCardParam {
    CPlayer* player = nullptr;
    int32_t kind = 0; // 0 yellow, 1 red
    CPlayer* fouled = nullptr;
};

// Each command is one object inside CReferee, used again for each order. SetCommand calls
// OnCommand, then UpdateCommand runs once a tick until the complete flag is set. Fields keep their
// values from the last order unless OnCommand resets them.
class CRefereeCommand {
public:
    virtual ~CRefereeCommand() = default;
    // CReferee::Initialize calls this for all five; until then m_pRef is null, so no command may
    // be given earlier.
    void Initialize(CReferee* ref);
    virtual int GetType() const = 0;
    // Restarts the command with its record (may be null).
    virtual void OnCommand(const void* param) {
        (void)param;
        // Without this a command that had finished once would count as finished when given again,
        // and UpdateCommand would not run. m_nStep is not reset here.
        m_bComplete = false;
    }
    virtual void UpdateCommand() = 0;
    // Only marks the command done. The state it started stays current, so a caller who wants him
    // to stop must change the state too, as Reset does.
    void OnCancel() { m_bComplete = true; }
    bool IsComplete() const { return m_bComplete; }
    void SetComplete(bool on) { m_bComplete = on; }
    int GetStep() const { return m_nStep; }

protected:
    CReferee* m_pRef = nullptr;
    bool m_bComplete = false;
    int32_t m_nStep = 0;
};

// Reused like the commands: SetState calls Start, then Update runs each tick until complete. The
// pause flag does not stop CReferee::UpdateState, which looks only at completion, so a state has
// to check the flag in its own Update.
class CRefereeState {
public:
    virtual ~CRefereeState() = default;
    void Initialize(CReferee* ref);
    virtual int GetType() const = 0;
    virtual void Start(const void* param) {
        (void)param;
        m_bPaused = false;
        m_bComplete = false;
    }
    virtual void Update() = 0;
    virtual void PauseState() { m_bPaused = true; }
    // Lifts the pause but leaves the complete flag, so a state already marked done stays done
    // unless an override clears it.
    virtual void ResumeState() { m_bPaused = false; }
    bool IsComplete() const { return m_bComplete; }
    void SetComplete(bool on) { m_bComplete = on; }
    bool IsPaused() const { return m_bPaused; }

protected:
    virtual void OnInitialize() {}
    CReferee* m_pRef = nullptr;
    bool m_bPaused = false;
    bool m_bComplete = false;
};

class CRefereeCmd_Wait final : public CRefereeCommand {
public:
    int GetType() const override { return RA_WAIT; }
    // Record: null (no timer) or a float, frames of 33 ms to wait.
    void OnCommand(const void* param) override;
    void UpdateCommand() override;
    float GetTime() const { return m_fTime; }

private:
    // Counted in frames of 33 ms, so 30 is 990 ms. The idle calls in CReferee pass no record and
    // so set no timer.
    float m_fTime = -1;
};

class CRefereeCmd_RunTo final : public CRefereeCommand {
public:
    int GetType() const override { return RA_RUNTO; }
    void OnCommand(const void* param) override;
    void UpdateCommand() override;
    // The RunTo state has the same method, because command and state each store a destination of
    // their own.
    void ModifyDestination(const M3DXVector3& dest);

private:
    RefereeRunToParam m_param;
};

class CRefereeCmd_TurnOn final : public CRefereeCommand {
public:
    int GetType() const override { return RA_TURNON; }
    // Record: an int32 direction.
    void OnCommand(const void* param) override;
    void UpdateCommand() override;

private:
    int32_t m_nDir = 0;
};

class CRefereeCmd_Emotion final : public CRefereeCommand {
public:
    int GetType() const override { return RA_EMOTION; }
    void OnCommand(const void* param) override;
    void UpdateCommand() override;
    int GetSignal() const { return m_nSignal; }

private:
    // The direction the signal wants him to face first, -1 none.
    int WantedDir() const;
    int32_t m_nSignal = 0;
    int32_t m_nCount = -1;
    M3DXVector3 m_vSpot{0, 0, 0};
    int32_t m_nFast = 0;
    int32_t m_nMode = 2;
    int32_t m_nSpeed = 0;
    int32_t m_nTicks = 0;
    bool m_bOneShot = true;
};

class CRefereeCmd_RaiseCard final : public CRefereeCommand {
public:
    int GetType() const override { return RA_RAISECARD; }
    void OnCommand(const void* param) override;
    void UpdateCommand() override;

private:
    RefereeCardParam m_param;
};

// CReferee::UpdateState goes on calling Update here after completion, so Update must cope with a
// state already marked done.
class CRefereeState_Wait final : public CRefereeState {
public:
    int GetType() const override { return RA_WAIT; }
    void Start(const void* param) override;
    void Update() override;
};

// The one state that CReferee::ResumeState can make current again. Its destination lives in the
// object, so it is still there after a turn has interrupted the run.
class CRefereeState_RunTo final : public CRefereeState {
public:
    int GetType() const override { return RA_RUNTO; }
    // Record: an M3DXVector3 destination.
    void Start(const void* param) override;
    void Update() override;
    void ResumeState() override;
    void ModifyDestination(const M3DXVector3& dest);
    void EnableAutoTurn(bool on);
    const M3DXVector3& GetDestination() const { return m_vDest; }
    bool IsFreeRun() const { return m_bFreeRun; }

private:
    bool FreeRunTest() const;
    bool TurnNeeded() const;
    void ActionStep();
    void TurnStep();
    bool SlowDownStep();
    void RunStep();
    void SpeedAndBehaviour();
    int DestDir() const;
    int DestDist() const;

    M3DXVector3 m_vDest{0, 0, 0};
    bool m_bAutoTurn = false;
    bool m_bFreeRun = false;
    M3DXVector3 m_vStart{0, 0, 0};
    M3DXVector3 m_vMoveDir{0, 0, 0};
};

class CRefereeState_TurnOn final : public CRefereeState {
public:
    int GetType() const override { return RA_TURNON; }
    void Start(const void* param) override;
    void Update() override;

private:
    void Finish();
    void ResumeOrWait();

    bool m_bBigTurn = false;
    bool m_bWalkingTurn = false;
    int32_t m_nDuration = 0;
    int32_t m_nStartHeading = 0;
    int32_t m_nStep = 0;
    int32_t m_nFrame = -1;
    int32_t m_nMs = 0;
    int32_t m_nTarget = 0;
    // Taken from the record's resume field: RA_RUNTO returns to the interrupted run, 0 goes to
    // Wait.
    int32_t m_nResume = 0;
};

// While this is the current state SwitchToDefaultCommand does nothing, so a finished signal does
// not bring back the idle command by itself; a new command or state has to.
class CRefereeState_Emotion final : public CRefereeState {
public:
    int GetType() const override { return RA_EMOTION; }
    void Start(const void* param) override;
    void Update() override;
    int GetSlowDownFrames() const { return m_nSlowFrames; }
    int GetEndFrame() const { return m_nEndFrame; }

protected:
    void OnInitialize() override;

private:
    void Stop();
    int32_t m_nSignal = 0;
    int32_t m_nMode = 2;
    int32_t m_nSpeed = 0;
    int32_t m_nCount = 0;
    int32_t m_nFrame = 0;
    int32_t m_nMs = 0;
    int32_t m_nEndFrame = 1;
    int32_t m_nSlowFrames = 1;
    M3DXVector3 m_vSlow{0, 0, 0};
    M3DXVector3 m_vStart{0, 0, 0};
};

// Holds off the idle command just as Emotion does, so he does not drop into Wait unasked once the
// card has been shown.
class CRefereeState_RaiseCard final : public CRefereeState {
public:
    int GetType() const override { return RA_RAISECARD; }
    void Start(const void* param) override;
    void Update() override;

private:
    void StageTheCard();
    int32_t m_nFrame = 0;
    int32_t m_nEndFrame = 0;
    int32_t m_nMs = 0;
    // The object serves one card after another, so these flags last beyond a card until Start or
    // Update changes them.
    bool m_bStaged = false;
    bool m_bEndPlayed = false;
    bool m_bFrame27 = false;
    RefereeCardParam m_param;
};
