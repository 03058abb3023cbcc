// The competition type → ruler table of the single competitions.
// Used by RulerRegistry::Make.
#include "data/rulers/BuiltInRulers.h"

#include "data/rulers/AmericanLeague.h"
#include "data/rulers/ZQLeagueRuler.h"

IMatchRuler* MakeBuiltInRuler(int type) {
    switch (type) {
    case 14:
        return new CAmericanLeague();
    case 17:
        return new CZQLeagueRuler();
    default:
        return nullptr;
    }
}
