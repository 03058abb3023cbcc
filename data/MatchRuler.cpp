// The registry of ruler makers, one per competition type. Used by CTournament; filled at start-up by
// the subsystems that own the rulers.
#include "data/MatchRuler.h"

#include "data/TournamentSettings.h"

static RulerMaker s_makers[kCompetitionTypeCount] = {};

void RulerRegistry::Set(int type, RulerMaker maker) {
    if (type >= 0 && type < kCompetitionTypeCount)
        s_makers[type] = maker;
}

IMatchRuler* RulerRegistry::Make(int type) {
    if (type < 0 || type >= kCompetitionTypeCount || !s_makers[type])
        return nullptr;
    return s_makers[type]();
}
