// Shortened periods for the tools' whole-match runs: the running match's clock jumped to the last
// minutes of each period once play first runs in it.
#pragma once

class CTeamManager;

namespace ShortPeriods {

// When play first runs in period 1-4, the clock jumps to `minutes` match minutes before the
// period's end (never back); `shortened` remembers the periods already jumped. Nothing for
// minutes of 0 or less.
void Shorten(CTeamManager& tm, int minutes, bool (&shortened)[5]);

} // namespace ShortPeriods
