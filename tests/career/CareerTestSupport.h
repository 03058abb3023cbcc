// What the career tests share: a tournament on the generated database, a career whose date the tests
// may set, and the career's save block as bytes.
#pragma once

#include "tests/support/DataFixture.h"

#include "career/MasterLeague.h"
#include "core/MemoryStream.h"

#include <algorithm>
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

inline std::vector<uint8_t> CareerBlock(ISerialable& c, bool onlyHead = false) {
    std::vector<uint8_t> bytes(1 << 17);
    CMemoryStream s(bytes.data(), static_cast<int>(bytes.size()));
    c.Save(s, onlyHead);
    bytes.resize(static_cast<size_t>(s.GetPosition()));
    return bytes;
}

inline bool LoadCareerBlock(ISerialable& c, std::vector<uint8_t> bytes, bool onlyHead = false, bool old = false) {
    CMemoryStream s(bytes.data(), static_cast<int>(bytes.size()));
    return c.Load(s, onlyHead, old);
}

// The first date of the season with the match type and, for a round >= 0, that round; {-1, -1} when
// there is none. Either career.
template <class Career>
MatchDate FirstDateOf(const Career& c, CCalendar::MATCH_TYPE type, int round = -1) {
    for (int slot = 0; slot < CCalendar::kWeeks * CCalendar::kDays; ++slot) {
        const MatchDate d{slot / 2, slot % 2};
        if (c.GetCalendarType(d) == type && (round < 0 || c.GetMatchRound(d) == round))
            return d;
    }
    return MatchDate{-1, -1};
}

// The club ids of table rows, in the rows' order.
inline std::vector<uint16_t> Ids(const std::vector<TeamSortItem>& rows) {
    std::vector<uint16_t> ids;
    for (const TeamSortItem& r : rows)
        ids.push_back(r.teamId);
    return ids;
}

inline bool Distinct(std::vector<uint16_t> ids) {
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}

inline bool Has(const std::vector<uint16_t>& ids, uint16_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
