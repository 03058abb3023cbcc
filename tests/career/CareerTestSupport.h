// What the career tests share: a tournament on the generated database, a career whose date the tests
// may set, and the career's save block as bytes.
#pragma once

#include "tests/support/DataFixture.h"

#include "career/MasterLeague.h"
#include "core/MemoryStream.h"

#include <cstdlib>
#include <vector>

// A career whose calendar date a test can place.
class CTestableCareer : public CMasterLeague {
public:
    void SetDate(int week, int day) {
        m_week = week;
        m_matchDay = day;
    }
};

class CareerTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        ASSERT_EQ(m_t.SaveStartUpCheck(), CTournament::kSaveCreated);
        srand(5);
    }
    CTournament m_t;
};

inline std::vector<uint8_t> CareerBlock(CMasterLeague& c, bool onlyHead = false) {
    std::vector<uint8_t> bytes(1 << 17);
    CMemoryStream s(bytes.data(), static_cast<int>(bytes.size()));
    c.Save(s, onlyHead);
    bytes.resize(static_cast<size_t>(s.GetPosition()));
    return bytes;
}

inline bool LoadCareerBlock(CMasterLeague& c, std::vector<uint8_t> bytes, bool onlyHead = false, bool old = false) {
    CMemoryStream s(bytes.data(), static_cast<int>(bytes.size()));
    return c.Load(s, onlyHead, old);
}

// The first date of the season whose calendar entry is the competition's round.
inline MatchDate FirstDateOf(CMasterLeague& c, CCalendar::MATCH_TYPE type, int round = 0) {
    for (int w = 0; w < CCalendar::kWeeks; ++w)
        for (int d = 0; d < CCalendar::kDays; ++d)
            if (c.GetCalendarType(MatchDate{w, d}) == type && c.GetMatchRound(MatchDate{w, d}) == round)
                return MatchDate{w, d};
    return MatchDate{-1, -1};
}
