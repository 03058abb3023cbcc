// What the device's tick and match set-up drive of the objects that act on the pitch: footballers,
// officials, coaches, the teams' AI and grids, the ball, the incoming substitute, the shove, the crowd
// and the training drills. Used by CDevice; CGameActors implements it over the match's own objects,
// tests record through their own.
#pragma once

class IMatchActors {
public:
    virtual ~IMatchActors() = default;

    // Frame advance: team's player slot (team 0-1, slot 0-10), official 0-3, team's coach, substitute.
    virtual void PlayerAdvanceFrame(int team, int slot) = 0;
    virtual void RefereeAdvanceFrame(int official) = 0;
    virtual void CoachAdvanceFrame(int team) = 0;
    virtual void SubstituteAdvanceFrame() = 0;

    // The tick's steps.
    virtual void TeamCalGridCoordinates(int team) = 0;
    // The team manager's per-tick match information and set-piece update (their own issues).
    virtual void UpdateMatchInfo() = 0;
    virtual void UpdatePlacement() = 0;
    virtual void BallUpdateInfo() = 0;
    virtual void RefereePoolUpdate() = 0;
    virtual void RefereeUpdateAI(int official) = 0;
    virtual void RefereeUpdatePosition(int official) = 0;
    // The coach-interaction help screen is up: the coaches then wait.
    virtual bool IsCoachHelpShown() const = 0;
    virtual void CoachUpdate(int team) = 0;
    virtual void TeamUpdateAI(int team) = 0;
    virtual void CrowdUpdate() = 0;
    virtual void PlayerUpdateAI(int team, int slot) = 0;
    virtual void PlayerUpdateFatigue(int team, int slot) = 0;
    virtual void PlayerUpdatePosition(int team, int slot) = 0;
    virtual void SubstituteUpdateAI() = 0;
    virtual void SubstituteUpdatePosition() = 0;
    // A footballer holds the ball.
    virtual bool IsBallHeld() const = 0;
    virtual void ShoveAll() = 0;
    // The training state (0 when no drill runs) and the touch-pad drill's step.
    virtual int TrainingState() const = 0;
    virtual void UpdateTPTraining() = 0;

    // Match set-up.
    virtual void LoadFormationInfo(int team, int formation) = 0;
    virtual void SetStartingLineUp(int team) = 0;
    virtual void LoadTeamAndPlayerStatisticInfo(int team, int teamId) = 0;
    virtual void SetupPlayersAvailableStatus(int team, int kind, bool client) = 0;
    virtual void ApplyPlayerStatistics() = 0;
    virtual void CleanPools(int team) = 0;
    virtual void InitTactic() = 0;
};
