// The 2-D context that draws on the screen through g_pGL: textured quads queued per (texture,
// colour) pair and drawn together in painter's order, font quads last. Owned by the game object.
#pragma once

#include "engine/draw2d/Graphics.h"
#include "engine/gl/OpenGLESContext.h"

#include <cstdint>
#include <set>

// While batching, every primitive gets a z that grows by 1/256 a unit, and the depth test keeps the
// later one in front whatever the order in which the queued regions are drawn. The queue is fixed
// (32 regions of 512 quads): when a new pair finds every region taken, or its region is full, what is
// queued is drawn there and then (font regions too) and the queue starts again; the depth counter
// runs on, so the painter's order holds across such a flush. Nothing here allocates per frame.
// A quad of an opaque image (CGLImage::IsOpaque) in a colour of full alpha, and a fill of full alpha,
// covers what is under it whatever the blend would do, so it is drawn with blending off: the same
// pixels for less work. Every draw sets the blend it needs through g_pGL (whose filter drops the
// repeats), and EndDraw2D leaves blending on, as BeginDraw2D set it.
// With batching off, quads in a 2-D pass still go out in painter's order, but consecutive quads of one
// texture, colour and blend (the glyphs of a string, the modules of a sprite frame) are held as a run
// and drawn with one call: the context draws the run before any other entry reaches the library (a
// matrix change, a fill, a query), and EndDraw2D draws what is left, so every pixel is the one the
// quads drawn one by one give. Outside a pass, and for quads drawn texel for pixel, each quad is drawn
// at once.
class CGraphicsGL : public CGraphics, private OpenGLES::IHeldDraw {
public:
    static constexpr int kMaxRegions = 32;
    static constexpr int kMaxRegionVertices = 2048;
    static constexpr int kMaxRegionQuads = kMaxRegionVertices / 4;
    static constexpr int kDepthStep = 256;
    static constexpr int kMaxRunQuads = 128;

    struct Region {
        int32_t vertices[kMaxRegionVertices * 3]; // 16.16 x, y, z
        int32_t uvs[kMaxRegionVertices * 2];      // 16.16 u, v
        int textureName;
        int quadCount;
        uint32_t color;
        bool opaque; // drawn with blending off
    };

    CGraphicsGL();
    ~CGraphicsGL() override;

    void SetClip(int x, int y, int w, int h) override;
    void ResetClip() override;
    unsigned ToNativeColor(unsigned argb) override { return argb; }
    unsigned ToRGB24Color(unsigned native) override { return native; }
    void SetPixel(int, int, unsigned) override {}
    // Clips as the base class does, without adding the translation.
    void DrawRegion(CImage* image, int srcX, int srcY, int w, int h, int transform, int x, int y,
                    unsigned param) override;
    void DrawRegionWithVertex(CImage* image, int srcX, int srcY, int w, int h, int transform, int x, int y,
                              unsigned param, int* vertices) override;
    void DrawRegion_NoClip_NoTranslat(CImage* image, int srcX, int srcY, int w, int h, int transform, int x, int y,
                                      unsigned param) override;
    // Corners from vertices (x, y of top-left, bottom-left, bottom-right, top-right) or the w x h
    // rectangle at (x, y); sets m_color to opaque white first unless m_keepColor.
    void DrawRegion_NoClip_NoTranslatWithVertex(CImage* image, int srcX, int srcY, int w, int h, int transform,
                                                int x, int y, unsigned param, int* vertices);
    void FillRect(int x, int y, int w, int h) override;
    void FillRoundRect(int x, int y, int w, int h) override;
    void DrawArc(int, int, int, int) override {}
    void DrawLine_NoClip_NoTranslat(int x0, int y0, int x1, int y1) override;
    void DrawCircle(int, int, int) override {}
    void FillCircle(int, int, int) override {}
    void FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2) override;
    void BeginDraw2D(int width, int height) override;
    void EndDraw2D(bool) override;
    void BeginScale(float sx, float sy, int cx, int cy) override;
    void EndScale() override;
    void EnableBatch(bool on) override { m_batchEnabled = on; }
    // Applies to draws at once only (batching off); the texture's filters are put back after each.
    void SetUnscaled(bool on) override { m_unscaled = on; }
    void BeginDraw3D() override;
    void EndDraw3D() override;

    // True when the texture was not yet a font image.
    bool AddFontImages(int textureName);
    // True when it was one.
    bool RemoveFontImages(int textureName);
    bool IsFontImage(int textureName) const { return m_fontImages.count(textureName) != 0; }

    // Queues one quad (corners TL, BL, BR, TR as 16.16 x, y, z; four 16.16 u, v); flushes first
    // when the queue has no room for it. opaque: the quad covers what is under it (an opaque image in
    // a colour of full alpha), the same for every quad of one texture and colour.
    void AddRegion(int textureName, uint32_t color, const int32_t corners[12], const int32_t uvs[8],
                   bool opaque = false);
    // Draws the queue: non-font regions in creation order, then font regions. Leaves it queued.
    void RenderRegions();

    int GetRegionCount() const { return m_regionCount; }
    const Region& GetRegion(int index) const { return m_regions[index]; }
    int GetDepth() const { return m_depth; }
    bool IsBatchEnabled() const { return m_batchEnabled; }
    // Indexed draws issued for queued regions since construction (the measure of batching).
    long GetRegionDrawCount() const { return m_regionDraws; }
    // Quads drawn at once (batching off) since construction.
    long GetImmediateDrawCount() const { return m_immediateDraws; }
    // Library draws those quads took (a run of them is one), since construction.
    long GetRunDrawCount() const { return m_runDraws; }
    // Of the draws above (immediate quads and queued regions), those made with blending off.
    long GetOpaqueDrawCount() const { return m_opaqueDraws; }
    // Immediate quads sampled with nearest filtering under SetUnscaled, since construction.
    long GetUnscaledDrawCount() const { return m_unscaledDraws; }
    // Flushes forced by a full queue since construction.
    long GetOverflowFlushCount() const { return m_overflowFlushes; }

private:
    // Consecutive quads of one texture, colour and blend held for one draw call.
    struct Run {
        int32_t vertices[kMaxRunQuads * 12]; // 16.16 x, y, z
        int32_t uvs[kMaxRunQuads * 8];       // 16.16 u, v
        int textureName = 0;
        uint32_t color = 0;
        bool opaque = false;
        int quadCount = 0;
    };

    void ResetRegions();
    // One textured quad of the source region with the drawn rectangle (x, y, width, height), or the
    // corners of vertices when given: queued while batching, else drawn at once.
    void DrawQuad(CImage* image, int srcX, int srcY, int w, int h, int transform, int x, int y, int width, int height,
                  const int* vertices);
    void DrawQuadNow(int textureName, const int32_t corners[12], const int32_t uvs[8], bool opaque, bool nearest);
    // Quads of one texture in m_color with their state set and put back; nearest samples texel for pixel.
    void DrawQuads(int textureName, const int32_t* corners, const int32_t* uvs, int quads, bool opaque,
                   bool nearest);
    // Draws the held run, if any, and lets the context forget it.
    void DrawRun();
    void DrawHeld() override;
    void DrawRegionArrays(const Region& region);
    // Clip, depth and the untextured quad drawing shared by FillRect and FillRoundRect.
    bool ClipFill(int& x, int& y, int& w, int& h, int& z);

    Region m_regions[kMaxRegions];
    int m_regionCount = 0;
    uint16_t m_quadIndices[kMaxRegionQuads * 6];
    int m_depth = 0;
    bool m_batchEnabled = false;
    bool m_unscaled = false;
    bool m_inPass = false; // between BeginDraw2D and EndDraw2D: quads may be held as a run
    Run m_run;
    std::set<int> m_fontImages;
    int16_t m_savedClip[4] = {};
    long m_regionDraws = 0;
    long m_overflowFlushes = 0;
    long m_immediateDraws = 0;
    long m_runDraws = 0;
    long m_opaqueDraws = 0;
    long m_unscaledDraws = 0;
};
