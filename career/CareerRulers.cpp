// The careers' ruler makers and the checked access to the running careers. Used by the game object, the
// competition tool and the career screens.
#include "career/CareerRulers.h"

#include "career/BecomeLegend.h"
#include "career/MasterLeague.h"
#include "data/MatchRuler.h"
#include "data/Tournament.h"

void RegisterCareerRulers() {
    RulerRegistry::Set(CMasterLeague::kType, []() -> IMatchRuler* { return new CMasterLeague(); });
    RulerRegistry::Set(CBecomeLegend::kType, []() -> IMatchRuler* { return new CBecomeLegend(); });
}

CMasterLeague* GetMasterLeague() { return dynamic_cast<CMasterLeague*>(CTournament::GetCurTournament()); }

CBecomeLegend* GetBecomeLegend() { return dynamic_cast<CBecomeLegend*>(CTournament::GetCurTournament()); }
