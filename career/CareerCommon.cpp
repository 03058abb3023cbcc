// The season steps both careers share: the match-day walk and the scorer lists. The kept-season window
// is in the header.
#include "career/CareerCommon.h"

#include "data/rulers/Calendar.h"

#include <algorithm>

namespace CareerCommon {

void StepMatchDay(int32_t& week, int32_t& matchDay) {
    if (matchDay == MATCH_DAY_FIRST) {
        matchDay = MATCH_DAY_SECOND;
    } else {
        matchDay = MATCH_DAY_FIRST;
        ++week;
    }
}

void AppendPlayerScores(std::vector<_OnePlayerScore>& out, const std::vector<PlayerGoalAssist>& sorted,
                        SORT_TYPE sort, size_t count) {
    const size_t n = std::min(sorted.size(), count);
    for (size_t i = 0; i < n; ++i) {
        const PlayerGoalAssist& p = sorted[i];
        const int value = sort == SORT_GOALS ? p.goals : sort == SORT_ASSISTS ? p.assists : p.GetRealScore();
        out.push_back(_OnePlayerScore{p.playerId, static_cast<uint16_t>(value)});
    }
}

} // namespace CareerCommon
