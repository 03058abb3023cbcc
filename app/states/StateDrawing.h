// Drawing helpers shared by the full-screen states: the 2-D pass over the whole screen, the
// scaled viewport, and pictures read from the packs.
#pragma once

class CGame;
class CGLImage;
class CGraphics;

// Begins an unbatched 2-D pass over the viewport; the game's 2-D context, or null without one.
CGraphics* BeginFullScreen2D(CGame* game);
// The viewport in the units of the scaled 2-D matrix.
int ScaledViewportWidth();
int ScaledViewportHeight();
// The ".gtx" picture name from the packs, linearly filtered, loaded flipped. A missing or unreadable
// file gives an image without pixels, which draws nothing.
CGLImage* LoadPackedPicture(const char* name);
