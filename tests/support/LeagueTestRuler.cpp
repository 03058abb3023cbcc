// The round-robin test ruler: the circle method for fixtures, points from each round's results.
#include "tests/support/LeagueTestRuler.h"

#include "data/rulers/Standings.h"

// Builds every round's fixtures up front; scoring later picks one round from that list by index,
// and the card step walks the current round's matches.
void CLeagueTestRuler::InitMatchRecords(std::vector<unsigned short>& teams) {
    m_rounds.clear();
    std::vector<unsigned short> circle = teams;
    // An odd count gets a filler slot: 5 teams make 6 slots and 5 rounds, and whoever is paired
    // with the filler rests.
    if (circle.size() % 2)
        circle.push_back(kNoTeam);
    size_t n = circle.size();
    for (size_t r = 0; r + 1 < n; ++r) {
        std::vector<MatchResult> round;
        for (size_t i = 0; i < n / 2; ++i) {
            MatchResult m;
            m.home = circle[i];
            m.away = circle[n - 1 - i];
            if (m.home != kNoTeam && m.away != kNoTeam)
                round.push_back(m);
        }
        m_rounds.push_back(round);
        // Slot 0 stays while the last team moves to slot 1: A B C D becomes A D B C, then A C D B,
        // so A meets D, C and B.
        circle.insert(circle.begin() + 1, circle.back());
        circle.pop_back();
    }
}

// The index is unchecked, so round must be below the number of rounds built.
void CLeagueTestRuler::CalcMatchScore(unsigned int round) { AddRoundToStandings(m_rounds[round], m_teamSorted); }

void CLeagueTestRuler::SetRedYellowCards() {
    for (const MatchResult& m : GetCurRoundMatchResults()) {
        // The player's own fixture gets no simulated cards here.
        if (m.home == GetMyTeamId() || m.away == GetMyTeamId())
            continue;
        int home = 0, away = 0;
        GetYelloCardCounts(home, away);
        ApplayYellowCardToPlayer(m.home, home);
        ApplayYellowCardToPlayer(m.away, away);
        AddTeamYellowCards(m.home, home);
        AddTeamYellowCards(m.away, away);
    }
}
