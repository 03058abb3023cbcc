// The actors with the footballers built: the players' frame advance, AI, fatigue and position steps
// reach the 22 CPlayers; every other step goes to the actors underneath. Used by CAIManager.
#pragma once

#include "match/MatchActors.h"
#include "match/Player.h"
#include "match/TeamManager.h"

// Splits the steps of a match between two targets. A footballer's step is resolved from team and
// slot to a CPlayer and called on him directly, so the inner actors never see it; the remaining
// overrides pass their arguments and results through unchanged. The object keeps no match state of
// its own, only the two pointers, and either can be replaced later through its setter. The inner
// pointer is used without a test, so it must be set before a forwarded step runs.
class CPlayerActors final : public IMatchActors {
public:
    // inner answers every step that is not a footballer's; teams may be null (the steps then do
    // nothing). Neither is owned.
    CPlayerActors(IMatchActors* inner, CTeamManager* teams) : m_pInner(inner), m_pTeams(teams) {}
    // Passing null switches the footballers' steps off while the forwarded steps carry on, because
    // At() then finds nobody.
    void SetTeams(CTeamManager* teams) { m_pTeams = teams; }
    void SetInner(IMatchActors* inner) { m_pInner = inner; }

    // The four footballer steps share one pattern: At() gives the player or null, and null makes
    // the step a silent no-op instead of falling back to the inner actors.
    void PlayerAdvanceFrame(int team, int slot) override {
        if (CPlayer* p = At(team, slot))
            p->AdvanceFrame();
    }
    void PlayerUpdateAI(int team, int slot) override {
        if (CPlayer* p = At(team, slot))
            p->UpdatePlayerAI();
    }
    void PlayerUpdateFatigue(int team, int slot) override {
        if (CPlayer* p = At(team, slot))
            p->UpdateFatigue();
    }
    void PlayerUpdatePosition(int team, int slot) override {
        if (CPlayer* p = At(team, slot))
            p->UpdatePosition();
    }

    // From here down the calls are pure forwarding. A step added to IMatchActors needs a line here
    // too if the inner actors are to receive it.
    void RefereeAdvanceFrame(int official) override { m_pInner->RefereeAdvanceFrame(official); }
    void CoachAdvanceFrame(int team) override { m_pInner->CoachAdvanceFrame(team); }
    void SubstituteAdvanceFrame() override { m_pInner->SubstituteAdvanceFrame(); }
    void TeamCalGridCoordinates(int team) override { m_pInner->TeamCalGridCoordinates(team); }
    void UpdateMatchInfo() override { m_pInner->UpdateMatchInfo(); }
    void UpdatePlacement() override { m_pInner->UpdatePlacement(); }
    void BallUpdateInfo() override { m_pInner->BallUpdateInfo(); }
    void RefereePoolUpdate() override { m_pInner->RefereePoolUpdate(); }
    void RefereeUpdateAI(int official) override { m_pInner->RefereeUpdateAI(official); }
    void RefereeUpdatePosition(int official) override { m_pInner->RefereeUpdatePosition(official); }
    bool IsCoachHelpShown() const override { return m_pInner->IsCoachHelpShown(); }
    void CoachUpdate(int team) override { m_pInner->CoachUpdate(team); }
    void TeamUpdateAI(int team) override { m_pInner->TeamUpdateAI(team); }
    void CrowdUpdate() override { m_pInner->CrowdUpdate(); }
    void SubstituteUpdateAI() override { m_pInner->SubstituteUpdateAI(); }
    void SubstituteUpdatePosition() override { m_pInner->SubstituteUpdatePosition(); }
    bool IsBallHeld() const override { return m_pInner->IsBallHeld(); }
    void ShoveAll() override { m_pInner->ShoveAll(); }
    int TrainingState() const override { return m_pInner->TrainingState(); }
    void UpdateTPTraining() override { m_pInner->UpdateTPTraining(); }
    void LoadFormationInfo(int team, int formation) override { m_pInner->LoadFormationInfo(team, formation); }
    void SetStartingLineUp(int team) override { m_pInner->SetStartingLineUp(team); }
    void LoadTeamAndPlayerStatisticInfo(int team, int teamId) override {
        m_pInner->LoadTeamAndPlayerStatisticInfo(team, teamId);
    }
    void SetupPlayersAvailableStatus(int team, int kind, bool client) override {
        m_pInner->SetupPlayersAvailableStatus(team, kind, client);
    }
    void ApplyPlayerStatistics() override { m_pInner->ApplyPlayerStatistics(); }
    void CleanPools(int team) override { m_pInner->CleanPools(team); }
    void InitTactic() override { m_pInner->InitTactic(); }

private:
    // Gives the address of the player inside his team's own array, so callers use it at once and
    // do not keep it. A slot below 0 or from CTeam::kPlayers upward gives null; team is not tested
    // here and must already be a valid index.
    CPlayer* At(int team, int slot) const {
        return m_pTeams && slot >= 0 && slot < CTeam::kPlayers ? &m_pTeams->GetTeam(team).m_players[slot] : nullptr;
    }

    IMatchActors* m_pInner;
    CTeamManager* m_pTeams;
};
