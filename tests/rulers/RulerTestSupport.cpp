// The ruler tests' shared helpers.
#include "tests/rulers/RulerTestSupport.h"

#include "core/MemoryStream.h"

#include <gtest/gtest.h>

std::vector<uint8_t> SavedBlock(IMatchRuler& r, bool onlyHead) {
    // The buffer is larger than a block needs. RanShort reports a write that did not fit, and the
    // stream position then gives the true length.
    std::vector<uint8_t> bytes(200000);
    CMemoryStream s(bytes.data(), static_cast<int>(bytes.size()));
    r.Save(s, onlyHead);
    EXPECT_FALSE(s.RanShort());
    bytes.resize(static_cast<size_t>(s.GetPosition()));
    return bytes;
}

bool LoadBlock(IMatchRuler& r, std::vector<uint8_t> bytes, bool oldFormat) {
    // The stream reads from the by-value copy, which lives until Load has returned.
    CMemoryStream s(bytes.data(), static_cast<int>(bytes.size()));
    return r.Load(s, false, oldFormat);
}

int PlayRounds(IMatchRuler& r, int limit) {
    int closed = 0;
    // The limit also ends the loop if a ruler never reaches its last round.
    while (closed < limit && r.GetCurRound() < r.GetTotalRound()) {
        r.GotoNextRound();
        ++closed;
    }
    return closed;
}

void CountFixture(std::map<uint16_t, TeamSortItem>& rows, const MatchResult& m) {
    // The map creates missing rows with zero values, and adding the second leaves the first
    // reference valid. The fixture must be played, as a score of -1 would be subtracted.
    TeamSortItem& h = rows[m.home];
    TeamSortItem& a = rows[m.away];
    h.teamId = m.home;
    a.teamId = m.away;
    h.goalsFor = static_cast<uint16_t>(h.goalsFor + m.homeGoals);
    h.goalsAgainst = static_cast<uint16_t>(h.goalsAgainst + m.awayGoals);
    a.goalsFor = static_cast<uint16_t>(a.goalsFor + m.awayGoals);
    a.goalsAgainst = static_cast<uint16_t>(a.goalsAgainst + m.homeGoals);
    if (m.homeGoals == m.awayGoals) {
        ++h.points, ++a.points, ++h.drawn, ++a.drawn;
        return;
    }
    TeamSortItem& w = m.homeGoals > m.awayGoals ? h : a;
    TeamSortItem& l = m.homeGoals > m.awayGoals ? a : h;
    w.points += 3;
    ++w.won;
    ++l.lost;
}
