// The career screens' place in the menu factory's maker table, and the start of a career for a club as
// the club choice makes it. Used by the game at start-up, the menu-script tool and the tests.
#pragma once

#include <string>

class CTournament;

// Registers the makers of menus 81 and 95 (the hubs), 83 (calendar), 86 (rules), 120 (debug menu) and
// the transfer screens 85, 102, 103 and 104, and the created footballer's season screens (96-101, 129, 131).
void RegisterCareerMenus();

// Starts a new career of type 18 (club management) or 19 (created footballer, with a made-up hero of
// nation 0 joining the club) for the club on the tournament, and leaves it as the current competition.
// False with the reason for another type, a club outside the career leagues (types 6-15), a full squad
// or a career that cannot be set up; the tournament is then left outside any competition.
bool StartCareerForClub(CTournament& t, int type, int club, std::string& reason);
