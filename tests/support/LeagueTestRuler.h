// A small single round-robin ruler over the shared base, for the ruler tests: three points a win, one a
// draw, simulated cards on every computer fixture.
#pragma once

#include "data/MatchRulerBase.h"

class CLeagueTestRuler : public CMatchRuler {
public:
    static IMatchRuler* Make() { return new CLeagueTestRuler(); }

    bool IsElimination() const override { return false; }
    void InitMatchRecords(std::vector<unsigned short>& teams) override;
    void CalcMatchScore(unsigned int round) override;
    void SetNextMatchList() override {}
    void SetRedYellowCards() override;
    int GroupEndRound() override { return m_groupEnd; }

    // The base's state, open to the tests.
    using CMatchRuler::m_curRound;
    using CMatchRuler::m_myCardsInjury;
    using CMatchRuler::m_myMoraleEnergy;
    using CMatchRuler::m_playerList;
    using CMatchRuler::m_rounds;
    using CMatchRuler::m_teamSorted;
    using CMatchRuler::m_yellowCardsForBan;
    int m_groupEnd = -1;
};
