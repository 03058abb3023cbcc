// The pairing's badge: the "Versus" sprite in its menu-sprite slot, loaded on demand and drawn
// centred on a point (its frame's offsets centre it).
#include "menus/VersusBadge.h"

#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"

namespace VersusBadge {

void Load(CMenuFactory* factory) {
    if (factory && !factory->GetMenuSprite(kSlot))
        factory->SetMenuSprite(std::make_unique<ASprite>("Versus", 1.0f, 1, false), kSlot);
}

void DrawVS(CMenuFactory* factory, CGraphics* g, int x, int y) {
    ASprite* badge = factory ? factory->GetMenuSprite(kSlot) : nullptr;
    if (g && badge && badge->GetFrameCount() > 0)
        badge->PaintFrame(g, 0, x, y, 0, 0, 0);
}

} // namespace VersusBadge
