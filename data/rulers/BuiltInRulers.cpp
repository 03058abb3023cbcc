// The competition type → ruler table of the single competitions.
// Used by RulerRegistry::Make.
#include "data/rulers/BuiltInRulers.h"

#include "data/rulers/AmericanLeague.h"
#include "data/rulers/ChampionRuler.h"
#include "data/rulers/CupRuler.h"
#include "data/rulers/ZQLeagueRuler.h"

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
    case 14:
        return new CAmericanLeague();
    case 17:
        return new CZQLeagueRuler();
    default:
        return nullptr;
    }
}
