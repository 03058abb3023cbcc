// The competition type → ruler table of the single competitions.
// Used by RulerRegistry::Make.
#include "data/rulers/BuiltInRulers.h"

IMatchRuler* MakeBuiltInRuler(int type) {
    switch (type) {
    default:
        return nullptr;
    }
}
