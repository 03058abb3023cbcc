// Checks the cup rulers' tests share: standings against the played fixtures, group stages, single-match
// knockout rounds, playing with chosen results for the user, and the same end with or without a save
// and reload in mid-competition.
#pragma once

#include "data/MatchRulerBase.h"
#include "data/Tournament.h"

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

// Every standings row holds what the played fixtures (rounds before the current one) give its team:
// goals for and against, 3 points a win, 1 a draw; every team of round 0 has exactly one row.
void ExpectStandingsAddUp(IMatchRuler& r);

// The groups of four of the rounds [0, days): group g holds the teams of fixtures 2g and 2g + 1.
std::vector<std::set<uint16_t>> GroupsOf(IMatchRuler& r);
// In rounds [0, days) every group's pairs meet `meetings` times (once each way when 2), each team
// playing once per round.
void ExpectGroupRoundRobin(IMatchRuler& r, int days, int meetings);
// The team's group table place (0-3) among the group's rows computed from the group rounds alone:
// the number of group members strictly ahead of it by TeamSortItem::ValueComp.
int GroupTeamsAhead(IMatchRuler& r, int days, uint16_t team);
// The knockout's first round holds group winners at home against runners-up: fixture j is the winner
// of group home[j] (no member ahead of it) against the runner-up of group away[j] (at most one ahead),
// and no team appears twice.
void ExpectWinnersMeetRunnersUp(IMatchRuler& r, int days, size_t round, const std::vector<int>& home,
                                const std::vector<int>& away);

// Rounds first to the last of a single-match knockout: every fixture filled and decided, and the
// winner of fixture j alone in fixture j / 2 of the next round, at home for even j. The final's winner.
uint16_t ExpectSingleMatchKnockout(IMatchRuler& r, size_t first);

// Closes the current round with the user's result (user's goals, opponent's goals) and the computer's
// results for the other fixtures.
void PlayUserRound(IMatchRuler& r, int mine, int theirs);
// Plays every remaining round: the user's fixtures get the (user's goals, opponent's goals) that
// score(round) gives, every other fixture the computer's result.
using UserScore = std::function<std::pair<int, int>(int round)>;
void PlayWithUser(IMatchRuler& r, const UserScore& score);

// From the same seed, plays a competition to its end once straight and once saving after `rounds`
// rounds and finishing in a new ruler loaded from that block; expects the same final block.
void ExpectReloadKeepsTheEnd(const std::function<IMatchRuler*()>& make,
                             const std::function<void(IMatchRuler&)>& setUp, unsigned seed, int rounds);

// Saves the tournament's current competition, resumes it from the save file and expects the same block;
// leaves the tournament.
void ExpectSavedAndResumedWhole(CTournament& t);

// Players of the field, summed over the rosters (for the largest-block checks).
size_t PlayersOf(const std::vector<unsigned short>& teams);
