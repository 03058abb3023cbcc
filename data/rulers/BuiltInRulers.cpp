// The competition type → ruler table of the single competitions.
// Used by RulerRegistry::Make.
#include "data/rulers/BuiltInRulers.h"

#include "data/rulers/AmericanLeague.h"
#include "data/rulers/ChampionRuler.h"
#include "data/rulers/CupRuler.h"
#include "data/rulers/LeagueCupRuler.h"
#include "data/rulers/LeagueRuler.h"
#include "data/rulers/ZQLeagueRuler.h"

// Chooses the concrete ruler class for a competition type and returns a new object that nothing
// here keeps, so it is the caller's to delete. The type is not handed to the constructor: rulers
// made for types 7 and 12 start out identical.
IMatchRuler* MakeBuiltInRuler(int type) {
    switch (type) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
        return new CCupRuler();
    case 1:
        return new CChampionRuler();
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 15:
    case 16:
        return new CLeagueRuler();
    case 14:
        return new CAmericanLeague();
    case 17:
        return new CZQLeagueRuler();
    case 27:
        return new CLeagueCupRuler();
    // Types 18 to 26 end here too, so test the result for null before use.
    default:
        return nullptr;
    }
}
