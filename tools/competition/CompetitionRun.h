// Playing one competition type from its set-up to its end with computer results alone, and printing
// its final table or knockout rounds. Used by the competition tool, its tests and the competitions
// benchmark.
#pragma once

#include <memory>
#include <string>

class CTournament;
class IMatchRuler;

namespace CompetitionRun {

// Also the tool's exit status; 2 is taken by a wrong command line, as in every tool.
enum Status { kDone = 0, kFailed = 1, kUnavailable = 3 };

// The careers' league cup, which the tournament object makes no ruler for.
constexpr int kLeagueCupType = 27;

// The user's team the runs choose for a type: the first team of the type's first team-choice group
// (for the league cup, the first English club).
unsigned short UserTeam(int type);

// One competition played to its end.
//
// Types 0-17 are set up as the game does (EnterTournament, NewTournament, InitTournament with UserTeam)
// and played as the tournament's current ruler; type 27 is set up as the careers do, on its own ruler
// with the first 32 clubs of the English league's two divisions. The end: the final of a cup (the last
// round), the season and then the promotion and relegation step of a two-division league (6-10), the
// season of a one-division league, the regular season and play-off of the American league, one cycle
// through every club of the online ladder (17).
class CRun {
public:
    CRun();
    ~CRun();

    // Seeds rand() (every draw of the rulers comes from it) and sets the type up. kUnavailable with the
    // reason in `why` for the careers, for types that do not exist, and for a type without a ruler. The
    // tournament has its save file ready.
    Status Start(CTournament& t, int type, unsigned seed, std::string& why);
    // Closes every round with computer results, appends the outcome to out (a league's final table,
    // a knockout competition's rounds and champion, the ladder's cycle) and runs the type's end step,
    // appending what it did. kFailed with the reason in out when the ruler does not come to an end.
    Status PlayToEnd(std::string& out);
    // The competition's ruler once started; null before.
    IMatchRuler* Ruler() const;
    int Type() const { return m_type; }

private:
    CTournament* m_tournament = nullptr;
    int m_type = -1;
    // Type 27's ruler; the others are the tournament's.
    std::unique_ptr<IMatchRuler> m_own;
};

// A header line, Start and PlayToEnd; out receives the text, or the reason on failure. The same seed
// gives the same text.
Status Run(CTournament& t, int type, unsigned seed, std::string& out);

} // namespace CompetitionRun
