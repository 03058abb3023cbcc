// The registry of ruler makers, one per competition type: the single competitions' built-in rulers,
// replaced by the makers the careers and the tests register. Used by CTournament.
#include "data/MatchRuler.h"

#include "core/Assert.h"
#include "data/TournamentSettings.h"
#include "data/rulers/BuiltInRulers.h"

static RulerMaker s_makers[kCompetitionTypeCount] = {};

void RulerRegistry::Set(int type, RulerMaker maker) {
    ELEVEN_ASSERT(type >= 0 && type < kCompetitionTypeCount, "competition type outside the registry");
    if (type >= 0 && type < kCompetitionTypeCount)
        s_makers[type] = maker;
}

IMatchRuler* RulerRegistry::Make(int type) {
    ELEVEN_ASSERT(type >= 0 && type < kCompetitionTypeCount, "competition type outside the registry");
    if (type < 0 || type >= kCompetitionTypeCount)
        return nullptr;
    return s_makers[type] ? s_makers[type]() : MakeBuiltInRuler(type);
}
