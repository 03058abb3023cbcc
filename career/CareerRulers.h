// The careers' place in the ruler registry, and the checked ways to the running careers. Used by the
// game object and the competition tool at start-up, and by the career screens.
#pragma once

class CBecomeLegend;
class CMasterLeague;

// Registers the careers' ruler makers (types 18 and 19) with RulerRegistry; the game object and the
// tools that run careers call it once before making any ruler.
void RegisterCareerRulers();

// The tournament's current ruler when it is the club-management career; null otherwise.
CMasterLeague* GetMasterLeague();
// The tournament's current ruler when it is the single-player career; null otherwise.
CBecomeLegend* GetBecomeLegend();
