// The match's own actors: the team steps of the set-up and the tick go to the two teams, the
// footballers' frame, AI, fatigue and position steps to the 22 players, the ball's steps to the ball.
// The set-piece machine, the officials' pool and the four officials run through the team manager, the
// coaches through their teams, the incoming substitute through the substitution scene, the close-up
// fans through the scene, the training drills through the device. The AI manager's default actors, in
// the game and in every headless run alike.
#pragma once

#include "match/MatchActors.h"

class CAIManager;
class CPlayer;
class CTeam;

class CGameActors final : public IMatchActors {
public:
    // Reads the teams and the ball from the manager at every step (they come and go with its staged
    // construction); a step whose object does not exist does nothing.
    explicit CGameActors(CAIManager& ai) : m_ai(ai) {}

    // The team AI cycle (the 21 pools of each side in slot order) runs unless switched off; a headless
    // runner may switch it off so that its scenes see the footballers alone. Not a setting of the game.
    void SetTeamAIEnabled(bool enabled) { m_bTeamAI = enabled; }
    bool IsTeamAIEnabled() const { return m_bTeamAI; }

    void PlayerAdvanceFrame(int team, int slot) override;
    // The officials' clip clocks, AI and movement.
    void RefereeAdvanceFrame(int official) override;
    // The bench coaches' clip clocks and ticks.
    void CoachAdvanceFrame(int team) override;
    // The substitution scene's incoming footballer (none outside the scene): his clip clock, AI and
    // movement.
    void SubstituteAdvanceFrame() override;
    // The side's cells; allocates nothing.
    void TeamCalGridCoordinates(int team) override;
    // The team manager's per-tick match information.
    void UpdateMatchInfo() override;
    // The set-piece machine's tick.
    void UpdatePlacement() override;
    // One tick of the ball: its position, holder, out of play and goals.
    void BallUpdateInfo() override;
    // The current officials' pool.
    void RefereePoolUpdate() override;
    void RefereeUpdateAI(int official) override;
    void RefereeUpdatePosition(int official) override;
    // The coach-interaction help pages are up (the coaches then wait).
    bool IsCoachHelpShown() const override;
    void CoachUpdate(int team) override;
    void TeamUpdateAI(int team) override;
    // The scene's close-up fans (a scene without them ignores it).
    void CrowdUpdate() override;
    void PlayerUpdateAI(int team, int slot) override;
    void PlayerUpdateFatigue(int team, int slot) override;
    void PlayerUpdatePosition(int team, int slot) override;
    void SubstituteUpdateAI() override;
    void SubstituteUpdatePosition() override;
    // A footballer holds the ball (the ball's capture).
    bool IsBallHeld() const override;
    // The shoving between the footballers after they moved.
    void ShoveAll() override;
    // The device's current drill (1 without a device).
    int TrainingState() const override;
    void UpdateTPTraining() override;
    void LoadFormationInfo(int team, int formation) override;
    void SetStartingLineUp(int team) override;
    void LoadTeamAndPlayerStatisticInfo(int team, int teamId) override;
    void SetupPlayersAvailableStatus(int team, int kind, bool client) override;
    void ApplyPlayerStatistics() override;
    void CleanPools(int team) override;
    void InitTactic() override;

private:
    CTeam* Team(int team) const;
    CPlayer* Player(int team, int slot) const;

    CAIManager& m_ai;
    bool m_bTeamAI = true;
};
