// The start of a created footballer's career once he is made: in his model's own club, or in a club
// that offered him his first contract; and the mode words the creation screens pass on. Used by the
// creation screens, the new-career helper and the tests.
#pragma once

#include <string>

class CBecomeLegend;
class CTournament;

namespace HeroStart {
// The mode words the creation screens pass on.
constexpr int kModeRules = 19, kModeChooseNew = 67, kModeChooseCopy = 68, kModeName = 20, kModeShow = 22,
              kModeShowCareer = 23, kModeLeague = 21;
// Starts the copied footballer's career in his own club (team, squad member index): his league, his
// place in the club (a substitute's own slot; for a starter the slot of the substitute who moves up),
// the club on his record as player 9999, the first season, and the save. False with the reason when
// the club or the member is out of range or the career cannot start.
bool StartInOwnClub(CTournament& t, CBecomeLegend& career, int team, int index, std::string& reason);
// Puts the hero at the end of an offering club's roster and starts the first season there; the save
// is left to the hub. False with the reason for a full club or a career that cannot start.
bool JoinOfferedClub(CTournament& t, CBecomeLegend& career, int club, std::string& reason);
} // namespace HeroStart
