// CFriendlyRuler: a series of eight friendlies of the user's team, always at home, with no table.
// Held by the Rezevi Dodive career for its national team's friendly matches.
#pragma once

#include "data/MatchRulerBase.h"

// Set up with the base's InitTeams(list, user's team, type): the first eight ids are the opponents in
// playing order (the career appends the user's own team so that it has a row and player records).
// Played out when GetCurRound() == GetTotalRound() (8).
class CFriendlyRuler : public CMatchRuler {
public:
    static constexpr int kRounds = 8;

    bool IsElimination() const override { return false; }
    // The standings rows stay at zero.
    void CalcMatchScore(unsigned int) override {}
    void SetNextMatchList() override {}
    // Round k: the user's team at home against teams[k]; no rounds beyond the list.
    void InitMatchRecords(std::vector<unsigned short>& teams) override;
    void SetRedYellowCards() override {}
};
