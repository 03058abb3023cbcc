// Shortened periods for the tools' whole-match runs: the clock jump into each period's last minutes
// that matchplay and menu-script share.
#include "tools/matchplay/ShortPeriods.h"

#include "match/MatchClock.h"
#include "match/TeamManager.h"

#include <cstdint>

namespace ShortPeriods {

void Shorten(CTeamManager& tm, int minutes, bool (&shortened)[5]) {
    const int period = tm.GetPeriod();
    if (minutes <= 0 || period < 1 || period > 4 || shortened[period] || tm.GetMatchState() != MS_PLAY)
        return;
    shortened[period] = true;
    const int64_t from = static_cast<int64_t>(MatchClock::PeriodEnd(period)) - int64_t{minutes} * MatchClock::kUnitsPerMinute;
    if (from > static_cast<int64_t>(tm.Status().clock))
        tm.Status().clock = static_cast<uint32_t>(from);
}

} // namespace ShortPeriods
