// Drawing helpers of the full-screen states.
#include "app/states/StateDrawing.h"

#include "app/Game.h"
#include "core/MemoryStream.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/image/GLImage.h"

// Opens the unbatched 2-D pass for a full-screen state, measures the viewport in scaled units and
// builds pictures from named streams.
CGraphics* BeginFullScreen2D(CGame* game) {
    CGraphics* g = game->GetGraphics();
    if (!g)
        return nullptr;
    g->EnableBatch(false);
    g->BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
    return g;
}

// The cast drops the fraction: a width of 1000 at scale 1.5 gives 666.
int ScaledViewportWidth() { return static_cast<int>(static_cast<float>(GL_VIEWPORT_WIDTH) / SCALE_LEVEL_X); }
int ScaledViewportHeight() { return static_cast<int>(static_cast<float>(GL_VIEWPORT_HEIGHT) / SCALE_LEVEL_Y); }

CGLImage* LoadPackedPicture(const char* name) {
    CMemoryStream stream(name);
    // Allocated with new and handed over, so the caller must delete it.
    auto* image = new CGLImage(stream, true, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, 1, false, name);
    stream.Close();
    return image;
}
