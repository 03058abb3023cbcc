// The officials' pools of the scripted scenes: the walk-out before the first kick-off (its steps,
// their lengths and the officials' walk from the tunnel) and the stoppage cut-scene (they stand).
// Made by RefereePools::Create; owned and ticked by CTeamManager.
#pragma once

#include "match/officials/RefereePool.h"

#include <cstdint>

// State 15: owns the walk-out step and its timer; each step is one camera shot of fixed length.
class CRefereePoolEntrance final : public CRefereePool {
public:
    static constexpr int kFirstStep = 6;
    static constexpr int kLastStep = 41;
    // The frame length the step timer counts in, in milliseconds.
    static constexpr int kFrameMs = 33;

    int GetType() const override { return RP_ENTRANCE; }
    void Update() override;
    // Draws the first step when the last walk-out ended (step 41).
    void Start() override;
    // The next step, and the step counter back to 0; a next step of 41 ends the walk-out.
    void OnPlacementStateChange() override;
    // Placement step 5 (the walk-out ends) above step 39, else step 0 (the next shot).
    void Skip() override;
    // The user skips: to the players' spread to their places (36-40), or the end when there already.
    void SkipByUser() override;
    int GetEntranceStep() const override { return m_eEntranceStep; }
    // Takes a step from outside (a snapshot); one outside 6-41 or never visited becomes 41, logged.
    void SetEntranceStep(int step);
    int GetStepTime() const { return m_nStepTime; }
    int GetWalkDelay(int official) const { return official >= 0 && official < 4 ? m_nWalkDelay[official] : -1; }

    // The step after a step (draws where the table gives a range); 41 for a step that is no walk-out step.
    static int GetNextEntranceMode(int step);
    // The length of a step in frames of 33 ms (0 for 41 and for non-steps).
    static int StepFrames(int step);
    static bool IsWalkOutStep(int step);

protected:
    void OnInitializeAction() override;

private:
    void SwitchToNextEntranceMode();
    void SetPosition();
    // The walk to the pitch; at once: stepped until it is under way before the shot starts.
    void SendWalking(int official, bool atOnce);

    int32_t m_eEntranceStep = kLastStep;
    int32_t m_nWalkDelay[4] = {-1, -1, -1, -1};
    int32_t m_nStepTime = 0;
};

// State 19: the officials stop where they are, with no speed, and stand through the scene.
class CRefereePoolReposition final : public CRefereePool {
public:
    int GetType() const override { return RP_REPOSITION; }

protected:
    void OnInitializeAction() override;
};
