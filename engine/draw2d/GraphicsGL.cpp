// The OpenGL 2-D context: passes, software clipping, textured quads and their batching queue, and
// the untextured primitives. Every call goes through g_pGL; without a context nothing is drawn.
#include "engine/draw2d/GraphicsGL.h"

#include "engine/display/DisplayGlobals.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/image/GLImage.h"

#include <algorithm>
#include <cmath>

namespace {

// The value 1.0 in the 16.16 fixed-point format of GL_FIXED.
constexpr int32_t kOne = 65536;

// The shift is done unsigned because shifting a negative int left is undefined in older C++
// standards. Whole values from -32768 to 32767 fit; -1 becomes -65536.
int32_t Fixed(int v) { return static_cast<int32_t>(static_cast<uint32_t>(v) << 16); }

void SetColor(uint32_t argb) {
    g_pGL->glColor4f(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                     (argb >> 24) / 255.0f);
}

// The current colour persists in GL, so the drawing helpers return it to white after use and leave
// no tint for the next draw.
void SetWhite() { g_pGL->glColor4x(kOne, kOne, kOne, kOne); }

bool FullAlpha(uint32_t argb) { return (argb >> 24) == 0xFF; }

// Blending for the next draw: off when it covers what is under it. g_pGL drops a repeated switch.
void SetBlend(bool opaque) {
    if (opaque)
        g_pGL->glDisable(GL_BLEND);
    else
        g_pGL->glEnable(GL_BLEND);
}

// The drawn corners TL, BL, BR, TR take these source corners (0 TL, 1 TR, 2 BL, 3 BR) per code.
const int kCornerSource[8][4] = {
    {0, 2, 3, 1}, {2, 0, 1, 3}, {1, 3, 2, 0}, {3, 1, 0, 2},
    {3, 2, 0, 1}, {1, 0, 2, 3}, {2, 3, 1, 0}, {0, 1, 3, 2},
};

// Texture coordinates of the four drawn corners for a source region of an image of W x H.
void RegionUVs(int srcX, int srcY, int w, int h, int transform, float W, float H, int32_t uvs[8]) {
    // Texture v runs upward while srcY runs downward, hence the subtraction from H. For H 64, srcY
    // 0 and h 16, vT is 65536 and vB is 49152, that is 1.0 and 0.75. W and H must not be zero;
    // DrawQuad tests that first.
    int32_t u0 = static_cast<int32_t>(srcX / W * 65536.0f);
    int32_t u1 = static_cast<int32_t>((srcX + w) / W * 65536.0f);
    int32_t vT = static_cast<int32_t>((H - srcY) / H * 65536.0f);
    int32_t vB = static_cast<int32_t>((H - (srcY + h)) / H * 65536.0f);
    const int32_t source[4][2] = {{u0, vT}, {u1, vT}, {u0, vB}, {u1, vB}};
    for (int corner = 0; corner < 4; ++corner) {
        const int32_t* s = source[kCornerSource[transform & 7][corner]];
        uvs[corner * 2] = s[0];
        uvs[corner * 2 + 1] = s[1];
    }
}

// The corner order TL, BL, BR, TR must match that of RegionUVs and of the index tables. z is
// already fixed point and is not shifted again.
void RectCorners(int x, int y, int width, int height, int32_t z, int32_t corners[12]) {
    const int xy[4][2] = {{x, y}, {x, y + height}, {x + width, y + height}, {x + width, y}};
    for (int i = 0; i < 4; ++i) {
        corners[i * 3] = Fixed(xy[i][0]);
        corners[i * 3 + 1] = Fixed(xy[i][1]);
        corners[i * 3 + 2] = z;
    }
}

// Two triangles, TL-TR-BR and TL-BR-BL, that share the diagonal from TL to BR.
const GLushort kQuadTriangles[6] = {0, 3, 2, 0, 2, 1};

} // namespace

CGraphicsGL::CGraphicsGL() {
    m_translateX = 0;
    m_translateY = 0;
    m_color = 0xFF000000u;
    m_pImage = nullptr;
    m_blendColor = 0;
    m_keepColor = 0;
    ResetRegions();
}

// Quads still held are dropped, not drawn; the context only has to forget the pointer to this
// object before it dies.
CGraphicsGL::~CGraphicsGL() {
    // A run is held only inside a pass, while the context lives.
    if (m_run.quadCount > 0 && g_pGL)
        g_pGL->ForgetHeldDraw(this);
    m_fontImages.clear();
}

// Besides emptying the queue, this fills the index table that both the batch and the runs draw
// with, so it must run before the first textured draw. Quad 1, for example, gets 4, 7, 6, 4, 6, 5.
// Indices exist for kMaxRegionQuads quads, so kMaxRunQuads must not exceed that.
void CGraphicsGL::ResetRegions() {
    m_regionCount = 0;
    for (int q = 0; q < kMaxRegionQuads; ++q) {
        uint16_t v = static_cast<uint16_t>(q * 4);
        uint16_t* i = &m_quadIndices[q * 6];
        i[0] = v;
        i[1] = v + 3;
        i[2] = v + 2;
        i[3] = v;
        i[4] = v + 2;
        i[5] = v + 1;
    }
}

// There is no cut to a target here: m_pImage is null on this path, and the base version would
// lower the far edges to 0.
void CGraphicsGL::SetClip(int x, int y, int w, int h) {
    m_clipX = static_cast<int16_t>(x + m_translateX);
    m_clipY = static_cast<int16_t>(y + m_translateY);
    m_clipRight = static_cast<int16_t>(x + w + m_translateX);
    m_clipBottom = static_cast<int16_t>(y + h + m_translateY);
}

void CGraphicsGL::ResetClip() {
    m_clipX = 0;
    m_clipY = 0;
    m_clipRight = static_cast<int16_t>(GL_VIEWPORT_WIDTH);
    m_clipBottom = static_cast<int16_t>(GL_VIEWPORT_HEIGHT);
}

// RenderRegions draws the textures registered here after the others. The result is true only when
// the name was not yet in the set.
bool CGraphicsGL::AddFontImages(int textureName) { return m_fontImages.insert(textureName).second; }

bool CGraphicsGL::RemoveFontImages(int textureName) { return m_fontImages.erase(textureName) != 0; }

void CGraphicsGL::DrawRegion(CImage* image, int srcX, int srcY, int w, int h, int transform, int x, int y,
                             unsigned param) {
    if (image && ClipRegion(srcX, srcY, w, h, transform, x, y))
        DrawRegion_NoClip_NoTranslat(image, srcX, srcY, w, h, transform, x, y, param);
}

void CGraphicsGL::DrawRegion_NoClip_NoTranslat(CImage* image, int srcX, int srcY, int w, int h, int transform,
                                               int x, int y, unsigned) {
    // Codes 4 to 7 turn the source's columns into screen rows, so a 20 x 10 region is drawn 10
    // wide and 20 high.
    bool swap = TransformToFlag(transform) & kSwapAxes;
    DrawQuad(image, srcX, srcY, w, h, transform, x, y, swap ? h : w, swap ? w : h, nullptr);
}

// Shared end of the region draws: it works out corners and texture coordinates, then either queues
// the quad by texture for RenderRegions or passes it to DrawQuadNow. Images that are not a
// CGLImage, or hold nothing, are skipped silently.
void CGraphicsGL::DrawQuad(CImage* image, int srcX, int srcY, int w, int h, int transform, int x, int y, int width,
                           int height, const int* vertices) {
    auto* gl = dynamic_cast<CGLImage*>(image);
    if (!gl || gl->IsNull() || transform < 0 || transform > 7)
        return;
    float W = static_cast<float>(gl->GetWidth());
    float H = static_cast<float>(gl->GetHeight());
    if (W <= 0 || H <= 0)
        return;
    int32_t uvs[8];
    RegionUVs(srcX, srcY, w, h, transform, W, H, uvs);
    int32_t corners[12];
    RectCorners(x, y, width, height, m_depth, corners);
    // Explicit vertices are four x, y pairs in the order TL, BL, BR, TR. They replace the
    // rectangle's positions but keep its z.
    if (vertices) {
        for (int i = 0; i < 4; ++i) {
            corners[i * 3] = Fixed(vertices[i * 2]);
            corners[i * 3 + 1] = Fixed(vertices[i * 2 + 1]);
        }
    }
    // Blending may be off only if neither the image nor the tint lets the background through.
    const bool opaque = gl->IsOpaque() && FullAlpha(m_color);
    if (m_batchEnabled) {
        // The corners above already hold the old depth, so each queued quad has its own z.
        // Grouping by texture changes the order of drawing, and the depth test then has to settle
        // what lies on top.
        m_depth += kDepthStep;
        AddRegion(static_cast<int>(gl->GetTexture()), m_color, corners, uvs, opaque);
    } else {
        // Texel for pixel: the quad is the region at its own size, untransformed, of an image of scale 1.
        const bool nearest = m_unscaled && !vertices && transform == 0 && gl->GetScale() == 1.0f;
        DrawQuadNow(static_cast<int>(gl->GetTexture()), corners, uvs, opaque, nearest);
    }
}

void CGraphicsGL::DrawRegionWithVertex(CImage* image, int srcX, int srcY, int w, int h, int transform, int x, int y,
                                       unsigned param, int* vertices) {
    DrawRegion_NoClip_NoTranslatWithVertex(image, srcX, srcY, w, h, transform, x, y, param, vertices);
}

void CGraphicsGL::DrawRegion_NoClip_NoTranslatWithVertex(CImage* image, int srcX, int srcY, int w, int h,
                                                         int transform, int x, int y, unsigned, int* vertices) {
    // Unless m_keepColor is set, the tint becomes white and stays white after this call.
    if (!m_keepColor)
        m_color = 0xFFFFFFFFu;
    // The corners are the rectangle as given: w and h are not exchanged for codes 4 to 7.
    DrawQuad(image, srcX, srcY, w, h, transform, x, y, w, h, vertices);
}

// Quads with the same texture and colour share one region, so each region can go out in a single
// draw call. A new region is opened when no match exists.
void CGraphicsGL::AddRegion(int textureName, uint32_t color, const int32_t corners[12], const int32_t uvs[8],
                            bool opaque) {
    int index = -1;
    for (int i = 0; i < m_regionCount; ++i) {
        if (m_regions[i].textureName == textureName && m_regions[i].color == color) {
            index = i;
            break;
        }
    }
    bool full = index < 0 ? m_regionCount == kMaxRegions : m_regions[index].quadCount == kMaxRegionQuads;
    if (full) {
        // Draw everything queued so far (its z values already order it), then start again.
        RenderRegions();
        // RenderRegions leaves the count as it is, so without this reset the same quads would be
        // drawn again.
        m_regionCount = 0;
        index = -1;
        ++m_overflowFlushes;
    }
    if (index < 0) {
        index = m_regionCount++;
        m_regions[index].textureName = textureName;
        m_regions[index].color = color;
        m_regions[index].quadCount = 0;
        m_regions[index].opaque = opaque;
    }
    Region& region = m_regions[index];
    // Each quad takes 12 position values and 8 texture values, so quad 3 starts at vertices[36]
    // and uvs[24].
    int q = region.quadCount++;
    for (int i = 0; i < 12; ++i)
        region.vertices[q * 12 + i] = corners[i];
    for (int i = 0; i < 8; ++i)
        region.uvs[q * 8 + i] = uvs[i];
}

// The counters go up even without a context. The texture environment and the client arrays must
// already be set, which RenderRegions does once for all regions.
void CGraphicsGL::DrawRegionArrays(const Region& region) {
    ++m_regionDraws;
    if (region.opaque)
        ++m_opaqueDraws;
    if (!g_pGL)
        return;
    SetBlend(region.opaque);
    g_pGL->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(region.textureName));
    g_pGL->glVertexPointer(3, GL_FIXED, 0, region.vertices);
    g_pGL->glTexCoordPointer(2, GL_FIXED, 0, region.uvs);
    SetColor(region.color);
    g_pGL->glDrawElements(GL_TRIANGLES, region.quadCount * 6, GL_UNSIGNED_SHORT, m_quadIndices);
    SetWhite();
}

void CGraphicsGL::RenderRegions() {
    // Quads held in a run were submitted on their own and must reach the screen before the batch.
    DrawRun();
    if (m_regionCount < 1)
        return;
    if (g_pGL) {
        g_pGL->glEnable(GL_TEXTURE_2D);
        g_pGL->glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        g_pGL->glEnableClientState(GL_VERTEX_ARRAY);
        g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // The first pass draws the ordinary textures and the second the font textures, so glyphs blend
    // over the images of this flush.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < m_regionCount; ++i) {
            if (IsFontImage(m_regions[i].textureName) == (pass == 1))
                DrawRegionArrays(m_regions[i]);
        }
    }
    // An opaque region may have left blending off.
    if (g_pGL)
        g_pGL->glEnable(GL_BLEND);
}

// Outside a pass, or with nearest filtering, the quad is drawn at once. Inside a pass it joins a
// run, and neighbouring quads with equal state become one draw call: three equal quads in an empty
// run raise m_immediateDraws by 3 but m_runDraws by 1 when the run is drawn.
void CGraphicsGL::DrawQuadNow(int textureName, const int32_t corners[12], const int32_t uvs[8], bool opaque,
                              bool nearest) {
    ++m_immediateDraws;
    if (opaque)
        ++m_opaqueDraws;
    if (nearest)
        ++m_unscaledDraws;
    if (!g_pGL)
        return;
    if (!m_inPass || nearest) {
        // The held quads came earlier, so they go out first to keep the painting order.
        DrawRun();
        DrawQuads(textureName, corners, uvs, 1, opaque, nearest);
        return;
    }
    Run& run = m_run;
    // A run has one texture, one colour and one blending state for all its quads; a difference in
    // any of them, or a full run, ends it.
    if (run.quadCount > 0 && (run.textureName != textureName || run.color != m_color || run.opaque != opaque ||
                              run.quadCount == kMaxRunQuads))
        DrawRun();
    if (run.quadCount == 0) {
        run.textureName = textureName;
        run.color = m_color;
        run.opaque = opaque;
        // Registered once per run, at its first quad; DrawRun and the destructor undo it with
        // ForgetHeldDraw.
        g_pGL->HoldDraw(this);
    }
    // The arrays belong to the caller's stack frame and are gone by the time the run is drawn, so
    // they are copied.
    std::copy_n(corners, 12, run.vertices + run.quadCount * 12);
    std::copy_n(uvs, 8, run.uvs + run.quadCount * 8);
    ++run.quadCount;
}

void CGraphicsGL::DrawHeld() {
    // The context has let go of the run already; DrawRun's own entries find nothing held.
    DrawRun();
}

void CGraphicsGL::DrawRun() {
    if (m_run.quadCount == 0)
        return;
    const int quads = m_run.quadCount;
    // The count is cleared before any GL call, so that a nested entry returns at once instead of
    // drawing the run twice. Without a context the quads are simply dropped.
    m_run.quadCount = 0;
    if (!g_pGL)
        return;
    g_pGL->ForgetHeldDraw(this);
    // DrawQuads tints with m_color, which may have changed since the run began. The run's own
    // colour is put in for the draw, and the newer one comes back afterwards.
    const uint32_t color = m_color;
    m_color = m_run.color;
    DrawQuads(m_run.textureName, m_run.vertices, m_run.uvs, quads, m_run.opaque, false);
    m_color = color;
}

void CGraphicsGL::DrawQuads(int textureName, const int32_t* corners, const int32_t* uvs, int quads, bool opaque,
                            bool nearest) {
    ++m_runDraws;
    g_pGL->glEnable(GL_TEXTURE_2D);
    SetBlend(opaque);
    // The filter calls below act on whichever texture is bound, so binding has to come first.
    g_pGL->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureName));
    // Reading a texture's parameters back is a lookup in the library's state: no wait for drawing.
    GLint filters[2] = {GL_NEAREST, GL_NEAREST};
    if (nearest) {
        g_pGL->glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filters[0]);
        g_pGL->glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filters[1]);
        g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    // Tinted by white, a texture shows its own colours: drawn as they are, the software rasteriser copies
    // the texels instead of multiplying each pixel (a full-screen background costs it far less).
    const bool plain = m_color == 0xFFFFFFFFu;
    g_pGL->glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, plain ? GL_REPLACE : GL_MODULATE);
    g_pGL->glEnableClientState(GL_VERTEX_ARRAY);
    g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_pGL->glVertexPointer(3, GL_FIXED, 0, corners);
    g_pGL->glTexCoordPointer(2, GL_FIXED, 0, uvs);
    SetColor(m_color);
    g_pGL->glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, m_quadIndices);
    // GL_REPLACE ignores the current colour, so leaving it set would make later tinted draws lose
    // their tint.
    if (plain)
        g_pGL->glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    SetWhite();
    // Filters belong to the texture object and would outlast this draw. When nearest was not
    // requested, both entries still hold GL_NEAREST and nothing is written.
    if (filters[0] != GL_NEAREST)
        g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filters[0]);
    if (filters[1] != GL_NEAREST)
        g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filters[1]);
}

// The held run goes out first because the coming shape must lie over it. On a false result z is
// not set and no depth step is used up.
bool CGraphicsGL::ClipFill(int& x, int& y, int& w, int& h, int& z) {
    DrawRun();
    if (!ClipFillRect(x, y, w, h))
        return false;
    z = m_depth;
    if (m_batchEnabled)
        m_depth += kDepthStep;
    return true;
}

namespace {

// Untextured triangles in the current colour; the texture-coordinate array is switched off so that
// no stale pointer is read.
void DrawUntextured(const int32_t* vertices, int components, GLenum mode, int count, const GLushort* indices,
                    uint32_t color) {
    g_pGL->glDisable(GL_TEXTURE_2D);
    g_pGL->glEnableClientState(GL_VERTEX_ARRAY);
    g_pGL->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    g_pGL->glVertexPointer(components, GL_FIXED, 0, vertices);
    // Without a texture, the colour's alpha alone decides whether the background shows through.
    SetBlend(FullAlpha(color));
    SetColor(color);
    if (indices)
        g_pGL->glDrawElements(mode, count, GL_UNSIGNED_SHORT, indices);
    else
        g_pGL->glDrawArrays(mode, 0, count);
    SetWhite();
}

} // namespace

void CGraphicsGL::FillRect(int x, int y, int w, int h) {
    int z;
    if (!ClipFill(x, y, w, h, z) || !g_pGL)
        return;
    int32_t corners[12];
    RectCorners(x, y, w, h, z, corners);
    DrawUntextured(corners, 3, GL_TRIANGLES, 6, kQuadTriangles, m_color);
}

// Draws an octagon with two pixels cut from each corner. A 20 x 10 rectangle at the origin runs
// (2,0), (18,0), (20,2), (20,8), (18,10), (2,10), (0,8), (0,2); being convex, it can be filled as
// a fan from its first point.
void CGraphicsGL::FillRoundRect(int x, int y, int w, int h) {
    int z;
    if (!ClipFill(x, y, w, h, z) || !g_pGL)
        return;
    const int xy[8][2] = {{x + 2, y},     {x + w - 2, y},     {x + w, y + 2}, {x + w, y + h - 2},
                          {x + w - 2, y + h}, {x + 2, y + h}, {x, y + h - 2}, {x, y + 2}};
    int32_t vertices[24];
    for (int i = 0; i < 8; ++i) {
        vertices[i * 3] = Fixed(xy[i][0]);
        vertices[i * 3 + 1] = Fixed(xy[i][1]);
        vertices[i * 3 + 2] = z;
    }
    DrawUntextured(vertices, 3, GL_TRIANGLE_FAN, 8, nullptr, m_color);
}

void CGraphicsGL::FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2) {
    DrawRun();
    if (!g_pGL)
        return;
    // Only x and y are passed, and GL fills in z as 0.
    const int32_t vertices[6] = {Fixed(x0), Fixed(y0), Fixed(x1), Fixed(y1), Fixed(x2), Fixed(y2)};
    DrawUntextured(vertices, 2, GL_TRIANGLES, 3, nullptr, m_color);
}

void CGraphicsGL::DrawLine_NoClip_NoTranslat(int x0, int y0, int x1, int y1) {
    DrawRun();
    int32_t z = m_depth;
    if (m_batchEnabled)
        m_depth += kDepthStep;
    if (!g_pGL)
        return;
    // 32768 is half a pixel in fixed point, so the line runs through pixel centres: (3, 5) becomes
    // (3.5, 5.5).
    const int32_t vertices[6] = {Fixed(x0) + 32768, Fixed(y0) + 32768, z, Fixed(x1) + 32768, Fixed(y1) + 32768, z};
    DrawUntextured(vertices, 3, GL_LINES, 2, nullptr, m_color);
}

// Opens a pass, inside which DrawQuadNow may gather runs. It pushes the projection and the
// modelview matrix, and EndDraw2D pops both, so the calls must come in pairs.
void CGraphicsGL::BeginDraw2D(int width, int height) {
    // Anything still held belongs to the previous matrices and must be drawn before they change.
    DrawRun();
    m_inPass = true;
    m_depth = 0;
    m_regionCount = 0;
    m_color = 0xFFFFFFFFu;
    if (!g_pGL)
        return;
    // Only batched quads carry depths of their own; otherwise the order of the calls decides what
    // is on top.
    if (m_batchEnabled)
        g_pGL->glEnable(GL_DEPTH_TEST);
    else
        g_pGL->glDisable(GL_DEPTH_TEST);
    g_pGL->glDisable(GL_CULL_FACE);
    g_pGL->glDisable(GL_ALPHA_TEST);
    g_pGL->glEnable(GL_TEXTURE_2D);
    g_pGL->glEnable(GL_BLEND);
    g_pGL->glClear(GL_DEPTH_BUFFER_BIT);
    g_pGL->glMatrixMode(GL_PROJECTION);
    g_pGL->glPushMatrix();
    g_pGL->glLoadIdentity();
    g_pGL->glViewport(0, 0, isingleWidthApk, 600);
    // Passing the height as bottom and 0 as top makes y grow downward, as in the rest of the 2-D
    // code. Depths from -100 to 100 are kept.
    g_pGL->glOrthox(0, Fixed(width), Fixed(height), 0, Fixed(-100), Fixed(100));
    g_pGL->glMatrixMode(GL_MODELVIEW);
    g_pGL->glPushMatrix();
    SetWhite();
    g_pGL->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g_pGL->glLoadIdentity();
    g_pGL->glDisableClientState(GL_COLOR_ARRAY);
    g_pGL->glDisableClientState(GL_NORMAL_ARRAY);
}

// The run and the queue are drawn before the matrices are popped, since their vertices are in this
// pass's coordinates.
void CGraphicsGL::EndDraw2D(bool) {
    DrawRun();
    m_inPass = false;
    RenderRegions();
    // Emptied once drawn, so that a 3-D pass in between cannot draw the same quads again.
    m_regionCount = 0;
    if (!g_pGL)
        return;
    g_pGL->glEnable(GL_BLEND);
    g_pGL->glMatrixMode(GL_MODELVIEW);
    g_pGL->glPopMatrix();
    g_pGL->glMatrixMode(GL_PROJECTION);
    g_pGL->glPopMatrix();
    g_pGL->glMatrixMode(GL_MODELVIEW);
}

void CGraphicsGL::BeginScale(float sx, float sy, int cx, int cy) {
    // The pass is restarted so that what was submitted earlier is drawn without the new scale.
    EndDraw2D(false);
    BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
    // The offset keeps the point (cx, cy) in place: for cx 100 and sx 2 it is -100, and 100 * 2 -
    // 100 is 100 again.
    float ex = cx * (1.0f - sx);
    float ey = cy * (1.0f - sy);
    if (g_pGL) {
        g_pGL->glPushMatrix();
        g_pGL->glScalef(SCALE_LEVEL_X, SCALE_LEVEL_Y, 1.0f);
        g_pGL->glTranslatef(ex, ey, 0.0f);
        g_pGL->glScalef(sx, sy, 1.0f);
    }
    m_savedClip[0] = m_clipX;
    m_savedClip[1] = m_clipY;
    m_savedClip[2] = m_clipRight;
    m_savedClip[3] = m_clipBottom;
    // Clipping happens in software before the matrix applies, so the rectangle is carried back
    // through the scale. With the numbers above, a left edge of 0 becomes (0 + 100) / 2 = 50. A
    // zero scale has no inverse, and the clip then stays as it was.
    if (sx != 0.0f && sy != 0.0f) {
        SetClip(static_cast<int>((m_clipX - ex) / sx), static_cast<int>((m_clipY - ey) / sy),
                static_cast<int>((m_clipRight - m_clipX) / sx), static_cast<int>((m_clipBottom - m_clipY) / sy));
    }
}

void CGraphicsGL::EndScale() {
    if (g_pGL)
        g_pGL->glPopMatrix();
    EndDraw2D(false);
    BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
    // BeginDraw2D loaded the identity, so the screen scale has to be applied again.
    if (g_pGL)
        g_pGL->glScalef(SCALE_LEVEL_X, SCALE_LEVEL_Y, 1.0f);
    SetClip(m_savedClip[0], m_savedClip[1], m_savedClip[2] - m_savedClip[0], m_savedClip[3] - m_savedClip[1]);
}

// Needs an open 2-D pass, because EndDraw2D pops the matrices. It then pushes a pair of its own
// for EndDraw3D.
void CGraphicsGL::BeginDraw3D() {
    EndDraw2D(true);
    EnableBatch(false);
    if (!g_pGL)
        return;
    g_pGL->glDisable(GL_DEPTH_TEST);
    g_pGL->glMatrixMode(GL_PROJECTION);
    g_pGL->glPushMatrix();
    g_pGL->glLoadIdentity();
    // The angle is 30 degrees in radians, half of a 60 degree field of view, which makes f about
    // 1.732 and m[0] about 2.598.
    float f = 1.0f / std::tan(0.5235988f);
    GLfloat m[16] = {};
    m[0] = f / 0.6666667f;
    m[5] = f;
    m[10] = -1.0f;
    // The matrix is in column order, so this entry makes w equal to -z. Clip z is -z as well, so
    // the division gives every point depth 1; the depth test, switched off above, could not tell
    // them apart.
    m[11] = -1.0f;
    m[14] = -0.0f;
    g_pGL->glMultMatrixf(m);
    g_pGL->glMatrixMode(GL_MODELVIEW);
    g_pGL->glPushMatrix();
    g_pGL->glLoadIdentity();
    // GL applies the last rotation to the vertices first, so the order of these three calls
    // matters.
    g_pGL->glRotatef(-90.0f, 0, 0, 1);
    g_pGL->glRotatef(180.0f, 1, 0, 0);
    g_pGL->glRotatef(g_screenAngle == 270 ? 180.0f : 0.0f, 0, 0, 1);
}

void CGraphicsGL::EndDraw3D() {
    // Used here for its two matrix pops, which match the pushes in BeginDraw3D; the 2-D pass is
    // then opened afresh.
    EndDraw2D(true);
    BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
}
