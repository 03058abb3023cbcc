// The pairing's badge ("VS" on a gold-rimmed plate), drawn between two sides of a match: its sprite
// slot of the menu factory, its loading and its drawing.
#pragma once

class CGraphics;
class CMenuFactory;

namespace VersusBadge {

// The factory's menu-sprite slot that holds the badge; the factory's FreeResource lets it go.
constexpr int kSlot = 1;

// Loads the "Versus" sprite into the slot when it is empty.
void Load(CMenuFactory* factory);
// The badge centred on (x, y) in the current colour; nothing while it is not loaded (a missing sprite
// is logged by the loader and draws nothing).
void DrawVS(CMenuFactory* factory, CGraphics* g, int x, int y);

} // namespace VersusBadge
