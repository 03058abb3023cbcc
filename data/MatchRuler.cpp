// The registry of ruler makers, one per competition type: the single competitions' built-in rulers,
// replaced by the makers the careers and the tests register. Used by CTournament.
#include "data/MatchRuler.h"

#include "data/TournamentSettings.h"
#include "data/rulers/BuiltInRulers.h"

static RulerMaker s_makers[kCompetitionTypeCount] = {};

void RulerRegistry::Set(int type, RulerMaker maker) {
    if (type >= 0 && type < kCompetitionTypeCount)
        s_makers[type] = maker;
}

IMatchRuler* RulerRegistry::Make(int type) {
    if (type < 0 || type >= kCompetitionTypeCount)
        return nullptr;
    return s_makers[type] ? s_makers[type]() : MakeBuiltInRuler(type);
}
