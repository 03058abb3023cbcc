// The careers' place in the ruler registry, and the checked way to the running club-management career.
// Used by the game object and the competition tool at start-up, and by the career screens.
#pragma once

class CMasterLeague;

// Registers the careers' ruler makers (type 18) with RulerRegistry; the game object and the tools that
// run careers call it once before making any ruler.
void RegisterCareerRulers();

// The tournament's current ruler when it is the club-management career; null otherwise.
CMasterLeague* GetMasterLeague();
