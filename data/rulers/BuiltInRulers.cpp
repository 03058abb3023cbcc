// The competition type → ruler table of the single competitions.
// Used by RulerRegistry::Make.
#include "data/rulers/BuiltInRulers.h"

#include "data/rulers/ChampionRuler.h"
#include "data/rulers/CupRuler.h"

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
    default:
        return nullptr;
    }
}
