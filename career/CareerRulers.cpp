// The careers' ruler makers and the checked access to the running club-management career. Used by the
// game object, the competition tool and the career screens.
#include "career/CareerRulers.h"

#include "career/MasterLeague.h"
#include "data/MatchRuler.h"
#include "data/Tournament.h"

void RegisterCareerRulers() {
    RulerRegistry::Set(CMasterLeague::kType, []() -> IMatchRuler* { return new CMasterLeague(); });
}

CMasterLeague* GetMasterLeague() { return dynamic_cast<CMasterLeague*>(CTournament::GetCurTournament()); }
