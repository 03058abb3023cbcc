// The actors of the match while only the teams are built: the team steps of the set-up and the tick
// go to the team manager's two teams; footballers, officials, coaches and ball stay idle.
// The AI manager's default actors.
#pragma once

#include "match/MatchActors.h"

class CAIManager;

class CTeamActors final : public IMatchActors {
public:
    explicit CTeamActors(CAIManager& ai) : m_ai(ai) {}

    void PlayerAdvanceFrame(int, int) override {}
    void RefereeAdvanceFrame(int) override {}
    void CoachAdvanceFrame(int) override {}
    void SubstituteAdvanceFrame() override {}
    // Both teams' cells; allocates nothing.
    void TeamCalGridCoordinates(int team) override;
    void UpdateMatchInfo() override {}
    void UpdatePlacement() override {}
    void BallUpdateInfo() override {}
    void RefereePoolUpdate() override {}
    void RefereeUpdateAI(int) override {}
    void RefereeUpdatePosition(int) override {}
    bool IsCoachHelpShown() const override { return false; }
    void CoachUpdate(int) override {}
    void TeamUpdateAI(int) override {}
    void CrowdUpdate() override {}
    void PlayerUpdateAI(int, int) override {}
    void PlayerUpdateFatigue(int, int) override {}
    void PlayerUpdatePosition(int, int) override {}
    void SubstituteUpdateAI() override {}
    void SubstituteUpdatePosition() override {}
    bool IsBallHeld() const override { return false; }
    void ShoveAll() override {}
    int TrainingState() const override { return 0; }
    void UpdateTPTraining() override {}
    void LoadFormationInfo(int team, int formation) override;
    void SetStartingLineUp(int team) override;
    void LoadTeamAndPlayerStatisticInfo(int team, int teamId) override;
    void SetupPlayersAvailableStatus(int team, int kind, bool client) override;
    void ApplyPlayerStatistics() override;
    void CleanPools(int) override {}
    void InitTactic() override {}

private:
    CAIManager& m_ai;
};
