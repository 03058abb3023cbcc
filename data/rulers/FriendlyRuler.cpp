// The friendly series' fixtures. Used by the Rezevi Dodive career.
#include "data/rulers/FriendlyRuler.h"

void CFriendlyRuler::InitMatchRecords(std::vector<unsigned short>& teams) {
    m_rounds.clear();
    for (size_t k = 0; k < kRounds && k < teams.size(); ++k)
        m_rounds.push_back({MatchResult{m_myTeamId, teams[k], -1, -1}});
}
