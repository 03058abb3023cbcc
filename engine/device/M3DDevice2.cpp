// CM3DDevice2: transforms and render states, modelview helpers, interleaved arrays, display-list
// building, merging and drawing, texture binding and combining, and the on-screen position test.
#include "engine/device/M3DDevice2.h"

#include "core/Assert.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/texture/M3DTexture2.h"

#include <cstring>

// Puts a device-style interface over fixed-function OpenGL ES, making its GL calls through g_pGL.
// Render states and transforms are cached in the object and only some are passed on to GL; the
// view transform stays in the cache, where one of the visibility tests reads it. BuildPrimitive
// turns geometry into indexed lists, BatchPrimitive can join them, and DrawDisplayList sets up the
// arrays through SetGLPointer and draws. The global detail level decides there whether normals,
// and the colours of untextured vertices, are supplied: only level 2 does so.
int g_nCurrentLODLevel = 2;

namespace {

const uint8_t* Bytes(const void* p) { return static_cast<const uint8_t*>(p); }

// The texture must not be null; SetTexture handles null before it gets here.
GLuint TextureName(const CM3DTexture2* texture) { return static_cast<GLuint>(texture->GetGLTexture()); }

} // namespace

// Fills the caches without touching GL, so a state that was never set reads back as 0 whatever GL
// holds.
CM3DDevice2::CM3DDevice2(CGame* game) : m_pGame(game) {
    std::memset(m_renderStates, 0, sizeof(m_renderStates));
    for (M3DXMatrix& m : m_transforms)
        m.LoadIdentity();
}

CM3DDevice2::~CM3DDevice2() = default;

// Caches every value in range, but passes only the depth test and culling on to GL. A value the
// branches do not know changes the cache and leaves GL as it was.
void CM3DDevice2::SetRenderState(M3DRENDERSTATETYPE state, unsigned long value) {
    ELEVEN_ASSERT(state >= 0 && state < M3DRS_COUNT, "render state outside the cache");
    if (state < 0 || state >= M3DRS_COUNT)
        return;
    m_renderStates[state] = static_cast<uint32_t>(value);
    if (state == M3DRS_ZENABLE) {
        if (value == 1)
            g_pGL->glEnable(GL_DEPTH_TEST);
        else if (value == 0)
            g_pGL->glDisable(GL_DEPTH_TEST);
    } else if (state == M3DRS_CULLMODE) {
        // 0 culls nothing, 1 culls front faces and 2 culls back faces.
        if (value == 0) {
            g_pGL->glDisable(GL_CULL_FACE);
        } else if (value == 1 || value == 2) {
            g_pGL->glEnable(GL_CULL_FACE);
            g_pGL->glCullFace(value == 1 ? GL_FRONT : GL_BACK);
        }
    }
}

unsigned long CM3DDevice2::GetRenderState(M3DRENDERSTATETYPE state) const {
    ELEVEN_ASSERT(state >= 0 && state < M3DRS_COUNT, "render state outside the cache");
    return state >= 0 && state < M3DRS_COUNT ? m_renderStates[state] : 0;
}

// Only the world and texture matrices are loaded into GL. Any other type, the view included, is
// just stored, so a caller that needs it in the modelview must combine it into the world matrix
// itself.
void CM3DDevice2::SetTransform(M3DTRANSFORMSTATETYPE type, const M3DXMatrix* m) {
    ELEVEN_ASSERT(type >= 0 && type <= M3DTS_TEXTURE, "transform outside the cache");
    if (type < 0 || type > M3DTS_TEXTURE)
        return;
    m_transforms[type] = *m;
    if (type == M3DTS_WORLD) {
        g_pGL->glMatrixMode(GL_MODELVIEW);
        g_pGL->glLoadMatrixf(m_transforms[type].m);
    } else if (type == M3DTS_TEXTURE) {
        g_pGL->glMatrixMode(GL_TEXTURE);
        g_pGL->glLoadMatrixf(m_transforms[type].m);
    }
}

// Answers from the cache, not from GL, so the effect of the PushAnd helpers does not show here. A
// type out of range leaves *m untouched.
void CM3DDevice2::GetTransform(M3DTRANSFORMSTATETYPE type, M3DXMatrix* m) const {
    ELEVEN_ASSERT(type >= 0 && type <= M3DTS_TEXTURE, "transform outside the cache");
    if (type >= 0 && type <= M3DTS_TEXTURE)
        *m = m_transforms[type];
}

// Like the other PushAnd helpers, saves the current modelview before changing it; each call needs
// one level of PopMatrix later.
void CM3DDevice2::PushAndTranslate(const M3DXVector3f* v) {
    g_pGL->glMatrixMode(GL_MODELVIEW);
    g_pGL->glPushMatrix();
    g_pGL->glTranslatef(v->x, v->y, v->z);
}

void CM3DDevice2::PushAndTranslate(const M3DXVector3* v) {
    g_pGL->glMatrixMode(GL_MODELVIEW);
    g_pGL->glPushMatrix();
    // Fixed-point components count 4096 as 1.0, so 6144 moves by 1.5.
    g_pGL->glTranslatef(static_cast<float>(v->x) / 4096.0f, static_cast<float>(v->y) / 4096.0f,
                        static_cast<float>(v->z) / 4096.0f);
}

void CM3DDevice2::PushAndScale(const M3DXVector3f* v) {
    g_pGL->glMatrixMode(GL_MODELVIEW);
    g_pGL->glPushMatrix();
    g_pGL->glScalef(v->x, v->y, v->z);
}

// Angles are in whole turns: 0.25 becomes 90 degrees.
void CM3DDevice2::PushAndRotateX(float turns) {
    g_pGL->glMatrixMode(GL_MODELVIEW);
    g_pGL->glPushMatrix();
    g_pGL->glRotatef(turns * 360.0f, 1, 0, 0);
}

void CM3DDevice2::PushAndRotateY(float turns) {
    g_pGL->glMatrixMode(GL_MODELVIEW);
    g_pGL->glPushMatrix();
    g_pGL->glRotatef(turns * 360.0f, 0, 1, 0);
}

void CM3DDevice2::PushAndRotateZ(float turns) {
    g_pGL->glMatrixMode(GL_MODELVIEW);
    g_pGL->glPushMatrix();
    g_pGL->glRotatef(turns * 360.0f, 0, 0, 1);
}

// Multiplies on the CPU: reads the modelview back from GL, combines it with m and loads the
// product.
void CM3DDevice2::PushAndMultWorldMatrix(const M3DXMatrix* m) {
    g_pGL->glMatrixMode(GL_MODELVIEW);
    M3DXMatrix current;
    current.LoadIdentity();
    g_pGL->glGetFloatv(GL_MODELVIEW_MATRIX, current.m);
    current.Mult(m);
    // The push has to come before the load, so that the old matrix stays underneath for PopMatrix
    // and only the new top is replaced.
    g_pGL->glPushMatrix();
    g_pGL->glLoadMatrixf(current.m);
}

// n is the number of PushAnd calls to undo, so nested pushes can be dropped at once; zero or less
// pops nothing.
void CM3DDevice2::PopMatrix(int n) {
    g_pGL->glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < n; ++i)
        g_pGL->glPopMatrix();
}

// Binds to whichever texture unit is active and sets blending to suit the texture; the first
// argument is not used. Null unbinds and turns blending off. GL_TEXTURE_2D itself is neither
// enabled nor disabled here.
void CM3DDevice2::SetTexture(unsigned long, const CM3DTexture2* texture) {
    if (!texture) {
        g_pGL->glDisable(GL_BLEND);
        g_pGL->glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    if (texture->HasAlpha()) {
        g_pGL->glEnable(GL_BLEND);
        g_pGL->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        g_pGL->glDisable(GL_BLEND);
    }
    g_pGL->glBindTexture(GL_TEXTURE_2D, TextureName(texture));
}

// Points GL at interleaved vertices without copying them, so the memory must stay valid until the
// draw call has read it. Offsets follow from the layout: the position takes 12 bytes, a float
// normal 12 and a byte colour 4. An unknown format returns kM3DFail, with the position pointer
// already set.
int CM3DDevice2::SetGLPointer(unsigned long format, const void* vertices) {
    const int s = GetVertexSize(format);
    const uint8_t* v = Bytes(vertices);
    const bool detailed = g_nCurrentLODLevel == 2;
    g_pGL->glEnableClientState(GL_VERTEX_ARRAY);
    g_pGL->glVertexPointer(3, GL_FLOAT, s, v);
    switch (format) {
    case M3DXVertex_XYZ:
        g_pGL->glDisableClientState(GL_COLOR_ARRAY);
        g_pGL->glDisableClientState(GL_NORMAL_ARRAY);
        g_pGL->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        break;
    case M3DXVertex_XYZN:
        g_pGL->glDisableClientState(GL_COLOR_ARRAY);
        g_pGL->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        if (detailed) {
            g_pGL->glEnableClientState(GL_NORMAL_ARRAY);
            g_pGL->glNormalPointer(GL_FLOAT, s, v + 12);
        }
        break;
    case M3DXVertex_XYZC:
        g_pGL->glDisableClientState(GL_NORMAL_ARRAY);
        g_pGL->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        if (detailed) {
            g_pGL->glEnableClientState(GL_COLOR_ARRAY);
            g_pGL->glColorPointer(4, GL_UNSIGNED_BYTE, s, v + 12);
        }
        break;
    case M3DXVertex_XYZT:
        g_pGL->glDisableClientState(GL_COLOR_ARRAY);
        g_pGL->glDisableClientState(GL_NORMAL_ARRAY);
        g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        g_pGL->glTexCoordPointer(2, GL_FLOAT, s, v + 12);
        break;
    case M3DXVertex_XYZNT:
        g_pGL->glDisableClientState(GL_COLOR_ARRAY);
        if (detailed) {
            g_pGL->glEnableClientState(GL_NORMAL_ARRAY);
            g_pGL->glNormalPointer(GL_FLOAT, s, v + 12);
        }
        g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // Texture coordinates follow position and normal: 12 + 12 = 24.
        g_pGL->glTexCoordPointer(2, GL_FLOAT, s, v + 24);
        break;
    case M3DXVertex_XYZCT:
        g_pGL->glDisableClientState(GL_NORMAL_ARRAY);
        // Unlike XYZC, a textured vertex gets its colours at every detail level.
        g_pGL->glEnableClientState(GL_COLOR_ARRAY);
        g_pGL->glColorPointer(4, GL_UNSIGNED_BYTE, s, v + 12);
        g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // Position and packed colour come first: 12 + 4 = 16.
        g_pGL->glTexCoordPointer(2, GL_FLOAT, s, v + 16);
        break;
    default:
        return kM3DFail;
    }
    return kM3DOk;
}

// Turns each primitive type into plain indexed lines or triangles and copies the vertices, so the
// caller may release its array afterwards. The array must hold as many vertices as the type
// implies for count: two quads in a list need 8 and give 12 indices. The first int argument is not
// used.
int CM3DDevice2::BuildPrimitive(CM3DXDisplayList* list, M3DPRIMITIVETYPE type, int, int count, unsigned long format,
                                const void* vertices) {
    // A list is built once; building it again starts from an empty list, so a failed rebuild
    // cannot leave old buffers under a new format.
    list->Clear();
    list->m_nPrimitiveCount = count;
    list->m_nFormat = format;

    // Vertex and index counts in 64 bits: a count from damaged data must not wrap past the check.
    const int64_t n = count;
    int64_t v, indices;
    switch (type) {
    case M3DPT_LINELIST: v = 2 * n; indices = v; break;
    // A strip of 3 lines has 4 points and becomes 6 indices.
    case M3DPT_LINESTRIP: v = n + 1; indices = 2 * (v - 1); break;
    case M3DPT_TRIANGLELIST: v = 3 * n; indices = v; break;
    case M3DPT_TRIANGLESTRIP: v = n + 2; indices = 3 * (v - 2); break;
    case M3DPT_QUADLIST: v = 4 * n; indices = 6 * n; break;
    case M3DPT_QUADSTRIP: v = 2 * n + 2; indices = 6 * n; break;
    default: return kM3DFail;
    }
    // A negative count is caught here, before any allocation. The limit also matters because
    // indices are stored in 16 bits.
    if (count < 0 || v > kMaxDisplayListVertices)
        return kM3DFail;

    // Strips are expanded to separate lines, which lets BatchPrimitive join lists without drawing
    // a line between them. Other types keep the mode the list has after Clear.
    if (type == M3DPT_LINELIST || type == M3DPT_LINESTRIP)
        list->m_nMode = GL_LINES;
    // Each quad is drawn as two triangles, and the count is kept in triangles. Doubling cannot
    // overflow, as the vertex limit has already bounded count.
    if (type == M3DPT_QUADLIST || type == M3DPT_QUADSTRIP)
        list->m_nPrimitiveCount = 2 * count;
    list->m_nVertexCount = static_cast<int>(v);
    list->m_nIndexCount = static_cast<int>(indices);

    list->m_pIndices.reset(new uint16_t[indices]);
    uint16_t* out = list->m_pIndices.get();
    auto put = [&out](int64_t a, int64_t b, int64_t c) {
        *out++ = static_cast<uint16_t>(a);
        *out++ = static_cast<uint16_t>(b);
        *out++ = static_cast<uint16_t>(c);
    };
    switch (type) {
    case M3DPT_LINELIST:
    case M3DPT_TRIANGLELIST:
        for (int64_t i = 0; i < v; ++i)
            *out++ = static_cast<uint16_t>(i);
        break;
    case M3DPT_LINESTRIP:
        for (int64_t i = 0; i + 1 < v; ++i) {
            *out++ = static_cast<uint16_t>(i);
            *out++ = static_cast<uint16_t>(i + 1);
        }
        break;
    case M3DPT_TRIANGLESTRIP:
        // Every other triangle is turned so that all keep the winding of the first.
        for (int64_t k = 0; k + 2 < v; ++k) {
            // Triangle 0 is 0 1 2 and triangle 1 is 1 3 2; taken in plain order, 1 2 3 would face
            // the other way and be culled.
            if (k % 2 == 0)
                put(k, k + 1, k + 2);
            else
                put(k, k + 2, k + 1);
        }
        break;
    case M3DPT_QUADLIST:
        for (int64_t q = 0; q < n; ++q) {
            // Each quad is split along the diagonal from its first to its third corner: 0 1 2 and
            // 0 2 3.
            put(4 * q, 4 * q + 1, 4 * q + 2);
            put(4 * q, 4 * q + 2, 4 * q + 3);
        }
        break;
    case M3DPT_QUADSTRIP:
        for (int64_t k = 0; k < n; ++k) {
            // Strip vertices come in pairs, so the outline of the first quad is 0 1 3 2; the
            // triangles are 0 1 3 and 0 3 2.
            put(2 * k, 2 * k + 1, 2 * k + 3);
            put(2 * k, 2 * k + 3, 2 * k + 2);
        }
        break;
    }

    // Every format of the table is copied; an unknown one leaves the list without vertices, and
    // such a list draws nothing.
    const int size = GetVertexSize(format);
    if (size > 0 && vertices) {
        const size_t bytes = static_cast<size_t>(v) * static_cast<size_t>(size);
        list->m_pVertices.reset(new uint8_t[bytes]);
        std::memcpy(list->m_pVertices.get(), vertices, bytes);
    }
    return kM3DOk;
}

// Joins lists of the same mode and format into one that draws in a single call. out must not be
// one of the sources, because it is cleared before their buffers are read.
int CM3DDevice2::BatchPrimitive(const CM3DXDisplayList* lists, int n, CM3DXDisplayList* out) {
    if (!lists || n <= 0 || !out)
        return kM3DFail;
    // Everything is checked before out changes: a failed merge leaves no counts without buffers.
    const int mode = lists[0].m_nMode;
    const unsigned long format = lists[0].m_nFormat;
    const int size = GetVertexSize(format);
    int64_t vertices = 0, indices = 0, primitives = 0;
    for (int i = 0; i < n; ++i) {
        const CM3DXDisplayList& l = lists[i];
        if (l.m_nMode != mode || l.m_nFormat != format)
            return kM3DFail;
        // An empty list is accepted without buffers, but a list that claims vertices or indices
        // must own them, and its vertices need a known format for the copy size.
        if (l.m_nVertexCount < 0 || l.m_nIndexCount < 0 || (l.m_nVertexCount > 0 && (!l.m_pVertices || size == 0)) ||
            (l.m_nIndexCount > 0 && !l.m_pIndices))
            return kM3DFail;
        vertices += l.m_nVertexCount;
        indices += l.m_nIndexCount;
        primitives += l.m_nPrimitiveCount;
    }
    if (vertices > kMaxDisplayListVertices)
        return kM3DFail;

    out->Clear();
    out->m_nMode = mode;
    out->m_nFormat = format;
    out->m_nVertexCount = static_cast<int>(vertices);
    out->m_nIndexCount = static_cast<int>(indices);
    out->m_nPrimitiveCount = static_cast<int>(primitives);
    out->m_pVertices.reset(new uint8_t[static_cast<size_t>(vertices) * static_cast<size_t>(size)]);
    out->m_pIndices.reset(new uint16_t[indices]);

    uint8_t* vertexOut = out->m_pVertices.get();
    uint16_t* indexOut = out->m_pIndices.get();
    int base = 0;
    for (int i = 0; i < n; ++i) {
        const CM3DXDisplayList& l = lists[i];
        const size_t bytes = static_cast<size_t>(l.m_nVertexCount) * static_cast<size_t>(size);
        if (bytes > 0)
            std::memcpy(vertexOut, l.m_pVertices.get(), bytes);
        vertexOut += bytes;
        // Each list counts its vertices from 0, so its indices move up by the vertices already
        // copied: after a list of 4, index 0 of the next becomes 4.
        for (int k = 0; k < l.m_nIndexCount; ++k)
            *indexOut++ = static_cast<uint16_t>(l.m_pIndices[k] + base);
        base += l.m_nVertexCount;
    }
    return kM3DOk;
}

// An empty list, or one built without vertices, counts as success and makes no GL call. The last
// argument is not used.
int CM3DDevice2::DrawDisplayList(const CM3DXDisplayList* list, int) {
    if (!list || !list->m_pVertices || !list->m_pIndices || list->m_nIndexCount <= 0)
        return kM3DOk;
    SetGLPointer(list->m_nFormat, list->m_pVertices.get());
    g_pGL->glDrawElements(static_cast<GLenum>(list->m_nMode), list->m_nIndexCount, GL_UNSIGNED_SHORT,
                          list->m_pIndices.get());
    return kM3DOk;
}

// Draws nothing and fails for any arguments; geometry is drawn through display lists.
int CM3DDevice2::DrawPrimitive(M3DPRIMITIVETYPE, int, int, unsigned long, const void*, int) { return kM3DFail; }

// Unit 0 applies t0 with its current environment, then unit 1 combines that result with t1 using
// the GL combine function given, such as GL_MODULATE. Neither texture may be null. Unit 1 is left
// active, so call EndMultitexturing_Combine_TwoTextures before binding textures for ordinary
// drawing.
void CM3DDevice2::BeginMultitexturing_Combine_TwoTextures(int combine, const CM3DTexture2* t0,
                                                          const CM3DTexture2* t1) {
    g_pGL->glActiveTexture(GL_TEXTURE0);
    g_pGL->glEnable(GL_TEXTURE_2D);
    g_pGL->glBindTexture(GL_TEXTURE_2D, TextureName(t0));
    g_pGL->glActiveTexture(GL_TEXTURE1);
    g_pGL->glEnable(GL_TEXTURE_2D);
    g_pGL->glBindTexture(GL_TEXTURE_2D, TextureName(t1));
    g_pGL->glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<float>(GL_COMBINE));
    g_pGL->glTexEnvf(GL_TEXTURE_ENV, GL_COMBINE_RGB, static_cast<float>(combine));
    // GL_PREVIOUS is the output of unit 0, which makes the order of the two textures matter for
    // functions that are not symmetric.
    g_pGL->glTexEnvf(GL_TEXTURE_ENV, GL_SRC0_RGB, static_cast<float>(GL_PREVIOUS));
    g_pGL->glTexEnvf(GL_TEXTURE_ENV, GL_OPERAND0_RGB, static_cast<float>(GL_SRC_COLOR));
    g_pGL->glTexEnvf(GL_TEXTURE_ENV, GL_SRC1_RGB, static_cast<float>(GL_TEXTURE));
    g_pGL->glTexEnvf(GL_TEXTURE_ENV, GL_OPERAND1_RGB, static_cast<float>(GL_SRC_COLOR));
}

// Must switch unit 1 off before returning to unit 0, since enables, binds and environment calls
// act on the active unit. Unit 1 keeps its combine settings, which have no effect while its
// texturing is disabled.
void CM3DDevice2::EndMultitexturing_Combine_TwoTextures() {
    g_pGL->glActiveTexture(GL_TEXTURE1);
    g_pGL->glDisable(GL_TEXTURE_2D);
    g_pGL->glBindTexture(GL_TEXTURE_2D, 0);
    g_pGL->glActiveTexture(GL_TEXTURE0);
    // From here on the calls set unit 0: plain modulation, with the combiner inputs put to fixed
    // values for later use.
    g_pGL->glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<float>(GL_MODULATE));
    g_pGL->glTexEnvf(GL_TEXTURE_ENV, GL_SRC0_RGB, static_cast<float>(GL_TEXTURE));
    g_pGL->glTexEnvf(GL_TEXTURE_ENV, GL_SRC1_RGB, static_cast<float>(GL_TEXTURE));
    g_pGL->glTexEnvf(GL_TEXTURE_ENV, GL_OPERAND0_RGB, static_cast<float>(GL_SRC_COLOR));
    g_pGL->glTexEnvf(GL_TEXTURE_ENV, GL_OPERAND1_RGB, static_cast<float>(GL_SRC_COLOR));
    g_pGL->glTexEnvf(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, static_cast<float>(GL_SRC_ALPHA));
    g_pGL->glTexEnvf(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, static_cast<float>(GL_ONE_MINUS_SRC_ALPHA));
}

void CM3DDevice2::TransformVectorToViewWorldSpace(const M3DXMatrix* m, const M3DXVector3* in, M3DXVector3* out) const {
    m->TransformVector(in, out);
}

namespace {

// Integer screen coordinate: scale * p / z, truncating toward zero, in 64 bits.
int Project(int64_t scale, int p, int z) { return static_cast<int>(scale * p / z); }

} // namespace

// Projects a point through the cached view matrix, so SetTransform must have stored the view
// first. Returns 0 with flag 16 when the point is too near or behind, or 32 when it is too far.
// Otherwise it returns 1, even for a point off the screen, and the flags tell which side: 1 left,
// 2 right, 4 above, 8 below.
int CM3DDevice2::TestPositionVisibility(const M3DXVector3* world, M3DXVector3* screen, unsigned long* flags) const {
    M3DXVector3 p;
    m_transforms[M3DTS_VIEW].TransformVector(world, &p);
    if (p.z >= -10 || p.z < -165000) {
        *flags = p.z >= -10 ? 16 : 32;
        *screen = M3DXVector3(0, 0, fx::Neg(p.z));
        return 0;
    }
    // Visible points have negative z, so the factor -960 keeps x positive to the right while 600
    // makes y grow downward: x = y = 4096 at z = -40960 gives 96 and -60. The range check above
    // also rules out division by zero.
    const int sx = Project(-960, p.x, p.z), sy = Project(600, p.y, p.z);
    *screen = M3DXVector3(sx, sy, -p.z);
    unsigned long f = sx <= -356 ? 1 : sx >= 356 ? 2 : 0;
    if (sy < -220)
        f |= 4;
    if (sy > 220)
        f |= 8;
    *flags = f;
    return 1;
}

// Same test through the caller's matrix, with limits that follow the display scale. It has no far
// limit, and a point with z at or above 0 returns 0 with flag 16 and leaves *screen untouched.
int CM3DDevice2::TestPositionVisibility(const M3DXMatrix* m, const M3DXVector3* world, M3DXVector3* screen,
                                        unsigned long* flags) const {
    M3DXVector3 p;
    m->TransformVector(world, &p);
    if (p.z >= 0) {
        *flags = 16;
        return 0;
    }
    // Doubles the projection when the unscaled viewport is wider than 320.
    const int k = static_cast<int>(static_cast<float>(GL_VIEWPORT_WIDTH) / SCALE_LEVEL_X) <= 320 ? 1 : 2;
    const int sx = Project(int64_t{k} * -960, p.x, p.z), sy = Project(int64_t{k} * 600, p.y, p.z);
    *screen = M3DXVector3(sx, sy, fx::Neg(p.z));
    // At scale 1 the limits are 355 and 220, which flags the same whole coordinates as the fixed
    // limits of the other overload.
    const int e = static_cast<int>(240.0f + 115.0f * SCALE_LEVEL_BG_X);
    const int g = static_cast<int>(160.0f + 60.0f * SCALE_LEVEL_BG_Y);
    unsigned long f = sx < -e ? 1 : sx > e ? 2 : 0;
    if (sy < -g)
        f |= 4;
    if (sy > g)
        f |= 8;
    *flags = f;
    return 1;
}

// Swaps the lowest and third bytes and keeps the other two: 0x11223344 becomes 0x11443322. A
// second call restores the original.
int CM3DDevice2::RevertColor(int colour) {
    const uint32_t c = static_cast<uint32_t>(colour);
    return static_cast<int>((c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu));
}

// Maps each byte to fixed point with 4096 as 1.0: 255 gives 4096 and 128 gives 2056. The third
// byte goes to x and the lowest to z; the top byte is dropped and w is 0.
void CM3DDevice2::GetFloatColor(int colour, M3DXVector4* out) {
    const uint32_t c = static_cast<uint32_t>(colour);
    auto fraction = [](uint32_t byte) { return fx::Trunc(static_cast<float>(byte) / 255.0f * 4096.0f); };
    out->x = fraction((c >> 16) & 0xFF);
    out->y = fraction((c >> 8) & 0xFF);
    out->z = fraction(c & 0xFF);
    out->w = 0;
}
