// Playing one competition type from its set-up to its end with computer results alone, and printing
// its final table or knockout rounds. Used by the competition tool, its tests and the competitions
// benchmark.
#pragma once

#include <string>

class CTournament;
class IMatchRuler;

namespace CompetitionRun {

enum Status { kDone = 0, kFailed = 1, kUnavailable = 2 };

// The user's team the runs choose for a type: the first team of the type's first team-choice page.
unsigned short UserTeam(int type);

// Sets the type up as the game does (EnterTournament, NewTournament, InitTournament with UserTeam)
// after srand(seed). The tournament has its save file ready. kUnavailable with the reason in `why`
// for the careers and for a type without a ruler.
Status Start(CTournament& t, int type, unsigned seed, std::string& why);

// Plays the current competition of the tournament to its end with computer results, appends its
// outcome to out (the final table of a league, every round's results of a knockout competition), then
// runs the type's end step (the promotion and relegation of a two-division league) and appends what it
// did. kFailed with the reason in out when the ruler does not come to an end.
Status PlayToEnd(CTournament& t, std::string& out);

// A header line, Start and PlayToEnd; out receives the text, or the reason on failure. The same seed gives
// the same text.
Status Run(CTournament& t, int type, unsigned seed, std::string& out);

} // namespace CompetitionRun
