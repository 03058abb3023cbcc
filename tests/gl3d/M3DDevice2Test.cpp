// The 3-D device: render states, transforms, display-list building and merging with their limits,
// array set-up per vertex format, texture binding and the position test, as calls through g_pGL.
#include "engine/device/M3DDevice2.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/texture/M3DTexture2.h"
#include "tests/support/Contract.h"
#include "tests/support/RecordingContext.h"
#include "tests/support/ScreenGlobals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Interleaved position + texture-coordinate vertices (20 bytes each) with recognisable values.
std::vector<float> QuadVertices(int quads, float offset = 0) {
    // Vertex i gets f = offset + i and holds {f, f + 0.25, f + 0.5, 0, 1}. With offset 100 the
    // fourth vertex is {103, 103.25, 103.5, 0, 1}, so vertices from two sources cannot be mistaken
    // for each other when lists are merged.
    std::vector<float> v;
    for (int i = 0; i < quads * 4; ++i) {
        const float f = offset + static_cast<float>(i);
        v.insert(v.end(), {f, f + 0.25f, f + 0.5f, 0.0f, 1.0f});
    }
    return v;
}

// Widens the 16-bit indices to int so that they compare directly with a literal vector and print
// as numbers. A count of zero gives an empty vector.
std::vector<int> Indices(const CM3DXDisplayList& list) {
    return std::vector<int>(list.m_pIndices.get(), list.m_pIndices.get() + list.m_nIndexCount);
}

// Member order matters: the recording context is built before the device and destroyed after it,
// so calls from the device's constructor and destructor both go to the log. The device gets a null
// game, so these tests must stay on paths that work without one.
class Device : public ::testing::Test {
protected:
    // The device reads the 2-D scale: every test starts from the values before any display.
    ScopedScreenGlobals screen{true};
    ScopedRecordingContext gl;
    CM3DDevice2 device{nullptr};
    GLCallLog& Log() { return gl.Log(); }
    // The names of the recorded calls, in order.
    std::vector<std::string> Names() {
        // Names are copied into std::string so that vectors compare by text and not by pointer.
        std::vector<std::string> names;
        for (const GLCall& c : Log().Calls())
            names.push_back(c.name);
        return names;
    }
};

} // namespace

TEST_F(Device, ConstructionSendsNothingAndStatesStartAtZero) {
    EXPECT_EQ(Log().Count(), 0);
    EXPECT_EQ(device.GetRenderState(M3DRS_CULLMODE), 0u);
    EXPECT_EQ(device.GetRenderState(M3DRS_ZENABLE), 0u);
}

// Each case lists the exact calls a state change sends. Values without a GL meaning here, such as
// cull mode 3 or depth value 7, and states other than these two are stored without a call.
TEST_F(Device, RenderStatesActOnlyForDepthAndCulling) {
    struct Case {
        int state;
        unsigned long value;
        std::vector<std::string> calls;
        int64_t arg;  // argument of the last call
    } cases[] = {
        {M3DRS_CULLMODE, 1, {"glEnable", "glCullFace"}, GL_FRONT},
        {M3DRS_CULLMODE, 2, {"glEnable", "glCullFace"}, GL_BACK},
        {M3DRS_CULLMODE, 0, {"glDisable"}, GL_CULL_FACE},
        {M3DRS_CULLMODE, 3, {}, 0},  // stored only
        {M3DRS_ZENABLE, 1, {"glEnable"}, GL_DEPTH_TEST},
        {M3DRS_ZENABLE, 0, {"glDisable"}, GL_DEPTH_TEST},
        {M3DRS_ZENABLE, 7, {}, 0},
        {9, 1, {}, 0},
        {17, 123456, {}, 0},
    };
    for (const Case& c : cases) {
        Log().Reset();
        device.SetRenderState(static_cast<M3DRENDERSTATETYPE>(c.state), c.value);
        EXPECT_EQ(Names(), c.calls) << c.state << " = " << c.value;
        // back() on an empty log is undefined, so the argument is checked only where a call is
        // expected. For culling modes 1 and 2 the last call is glCullFace, whose argument tells
        // the two apart.
        if (!c.calls.empty()) {
            EXPECT_EQ(Log().Calls().back().args[0], c.arg) << c.state << " = " << c.value;
        }
        // The value must be readable afterwards even when nothing was sent, which proves the cache
        // is written apart from the GL calls.
        if (c.state >= 0 && c.state < M3DRS_COUNT) {
            EXPECT_EQ(device.GetRenderState(static_cast<M3DRENDERSTATETYPE>(c.state)), c.value);
        }
    }
    // Past the cache: checked; ignored and read as 0 in Release.
    for (int state : {19, -1}) {
        // The reset is part of the checked statement, so the count that follows covers this one
        // SetRenderState call alone.
        EXPECT_BROKEN_CONTRACT("render state outside the cache", Log().Reset();
                               device.SetRenderState(static_cast<M3DRENDERSTATETYPE>(state), 5);
                               EXPECT_EQ(Log().Count(), 0) << state);
        EXPECT_BROKEN_CONTRACT("render state outside the cache",
                               EXPECT_EQ(device.GetRenderState(static_cast<M3DRENDERSTATETYPE>(state)), 0u) << state);
    }
}

TEST_F(Device, TransformsLoadWorldAndTextureButNotView) {
    M3DXMatrix m;
    m.DefTranslate(1, 2, 3);
    device.SetTransform(M3DTS_VIEW, &m);
    // The view matrix is only kept by the device; the position test below reads it from there.
    EXPECT_EQ(Log().Count(), 0);

    device.SetTransform(M3DTS_WORLD, &m);
    device.SetTransform(M3DTS_TEXTURE, &m);
    ASSERT_EQ(Names(), (std::vector<std::string>{"glMatrixMode", "glLoadMatrixf", "glMatrixMode", "glLoadMatrixf"}));
    EXPECT_EQ(Log().Calls()[0].args[0], GL_MODELVIEW);
    EXPECT_EQ(Log().Calls()[2].args[0], GL_TEXTURE);
    // The log holds pointer arguments as integers, so this one is cast back. Only null is ruled
    // out here; the matrix contents are checked through GetTransform.
    const float* loaded = reinterpret_cast<const float*>(Log().Calls()[1].args[0]);
    ASSERT_NE(loaded, nullptr);
    M3DXMatrix back;
    device.GetTransform(M3DTS_VIEW, &back);
    EXPECT_EQ(std::memcmp(back.m, m.m, sizeof(m.m)), 0);
    // The translation sits in elements 12 to 14, so element 13 is the y of 2.
    EXPECT_EQ(back.m[13], 2.0f);
}

// The count passed in is in primitives of the given type, while the list stores triangles or
// lines: n quads become 2n triangles from 4n vertices, a quad strip needs 2n + 2 vertices, a
// triangle strip n + 2 and a line strip n + 1. Every second strip triangle swaps its last two
// indices, {1, 3, 2} and not {1, 2, 3}, to keep the winding the same, which face culling depends
// on.
TEST_F(Device, BuildPrimitiveIndexPatterns) {
    struct Case {
        M3DPRIMITIVETYPE type;
        int count;
        int vertices, primitives, mode;
        std::vector<int> indices;
    } cases[] = {
        {M3DPT_QUADLIST, 1, 4, 2, GL_TRIANGLES, {0, 1, 2, 0, 2, 3}},
        {M3DPT_QUADLIST, 2, 8, 4, GL_TRIANGLES, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
        {M3DPT_LINESTRIP, 3, 4, 3, GL_LINES, {0, 1, 1, 2, 2, 3}},
        {M3DPT_LINELIST, 2, 4, 2, GL_LINES, {0, 1, 2, 3}},
        {M3DPT_TRIANGLELIST, 1, 3, 1, GL_TRIANGLES, {0, 1, 2}},
        {M3DPT_TRIANGLESTRIP, 2, 4, 2, GL_TRIANGLES, {0, 1, 2, 1, 3, 2}},
        {M3DPT_TRIANGLESTRIP, 3, 5, 3, GL_TRIANGLES, {0, 1, 2, 1, 3, 2, 2, 3, 4}},
        {M3DPT_QUADSTRIP, 1, 4, 2, GL_TRIANGLES, {0, 1, 3, 0, 3, 2}},
        {M3DPT_QUADSTRIP, 2, 6, 4, GL_TRIANGLES, {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4}},
        {M3DPT_LINESTRIP, 0, 1, 0, GL_LINES, {}},
    };
    // Eight vertices cover the largest case, the two-quad list.
    const std::vector<float> source = QuadVertices(2);
    for (const Case& c : cases) {
        CM3DXDisplayList list;
        ASSERT_EQ(device.BuildPrimitive(&list, c.type, 0, c.count, M3DXVertex_XYZT, source.data()), kM3DOk);
        EXPECT_EQ(list.m_nVertexCount, c.vertices) << c.type;
        EXPECT_EQ(list.m_nPrimitiveCount, c.primitives) << c.type;
        EXPECT_EQ(list.m_nMode, c.mode) << c.type;
        EXPECT_EQ(list.m_nFormat, static_cast<unsigned long>(M3DXVertex_XYZT));
        EXPECT_EQ(Indices(list), c.indices) << c.type << " x" << c.count;
        ASSERT_NE(list.m_pVertices, nullptr);
        // Vertices are copied unchanged at 20 bytes each; expansion into triangles or lines
        // happens in the indices alone.
        EXPECT_EQ(std::memcmp(list.m_pVertices.get(), source.data(), static_cast<size_t>(c.vertices) * 20), 0);
    }
    EXPECT_EQ(Log().Count(), 0);  // building sends nothing to GL
}

TEST_F(Device, BuildPrimitiveCopiesEveryKnownFormat) {
    // 512 floats are 2048 bytes, well above the 256 that two quads need in the largest format, 32
    // bytes per vertex.
    const std::vector<float> source(64 * 8, 1.5f);
    for (unsigned long format : {2ul, 18ul, 66ul, 258ul, 274ul, 322ul}) {
        CM3DXDisplayList list;
        ASSERT_EQ(device.BuildPrimitive(&list, M3DPT_QUADLIST, 0, 2, format, source.data()), kM3DOk);
        ASSERT_NE(list.m_pVertices, nullptr) << format;
        EXPECT_EQ(std::memcmp(list.m_pVertices.get(), source.data(), 8 * static_cast<size_t>(GetVertexSize(format))), 0);
    }
    // 0x102 is 258: 12 bytes of position plus 8 of texture coordinates. An unknown format has size
    // 0, which callers have to treat as having no vertex data.
    EXPECT_EQ(GetVertexSize(0x102), 20);
    EXPECT_EQ(GetVertexSize(3), 0);
}

TEST_F(Device, BuildPrimitiveRefusesWhatSixteenBitIndicesCannotHold) {
    // The source holds exactly 65536 vertices, so the larger requests below must be refused before
    // anything is copied from it.
    const std::vector<float> source = QuadVertices(16384);
    CM3DXDisplayList full;
    // 16384 quads are 65536 vertices: the last index is 65535, exactly representable.
    ASSERT_EQ(device.BuildPrimitive(&full, M3DPT_QUADLIST, 0, 16384, M3DXVertex_XYZT, source.data()), kM3DOk);
    EXPECT_EQ(full.m_pIndices[full.m_nIndexCount - 1], 65535);

    // The first three cases step just over the limit: 16385 quads need 65540 vertices, while 65536
    // strip lines and 65535 strip triangles need 65537 each. For 1 << 30 quads the count is 2^32,
    // which would become 0 in 32 bits and slip past a check made after the multiplication.
    struct Case {
        M3DPRIMITIVETYPE type;
        int count;
    } cases[] = {
        {M3DPT_QUADLIST, 16385},
        {M3DPT_LINESTRIP, 65536},
        {M3DPT_TRIANGLESTRIP, 65535},
        {M3DPT_QUADLIST, 1 << 30},   // would wrap a 32-bit vertex count
        {M3DPT_QUADLIST, -1},
        {static_cast<M3DPRIMITIVETYPE>(6), 1},  // not a type
    };
    for (const Case& c : cases) {
        CM3DXDisplayList list;
        EXPECT_EQ(device.BuildPrimitive(&list, c.type, 0, c.count, M3DXVertex_XYZT, source.data()), kM3DFail)
            << c.type << " x" << c.count;
        // A refused list has no buffers and a zero index count, but its format is still recorded,
        // so the format alone does not show that a list is usable.
        EXPECT_EQ(list.m_pIndices, nullptr);
        EXPECT_EQ(list.m_pVertices, nullptr);
        EXPECT_EQ(list.m_nIndexCount, 0);
        EXPECT_EQ(list.m_nFormat, static_cast<unsigned long>(M3DXVertex_XYZT));
    }

    // A failed rebuild leaves nothing behind from the earlier build.
    EXPECT_EQ(device.BuildPrimitive(&full, M3DPT_QUADLIST, 0, 16385, M3DXVertex_XYZNT, source.data()), kM3DFail);
    EXPECT_EQ(full.m_pVertices, nullptr);
    EXPECT_EQ(full.m_nIndexCount, 0);
}

TEST_F(Device, BatchPrimitiveMergesAndRebasesIndices) {
    const std::vector<float> a = QuadVertices(1, 0), b = QuadVertices(1, 100);
    CM3DXDisplayList lists[2];
    device.BuildPrimitive(&lists[0], M3DPT_QUADLIST, 0, 1, M3DXVertex_XYZT, a.data());
    device.BuildPrimitive(&lists[1], M3DPT_QUADLIST, 0, 1, M3DXVertex_XYZT, b.data());
    CM3DXDisplayList merged;
    ASSERT_EQ(device.BatchPrimitive(lists, 2, &merged), kM3DOk);
    EXPECT_EQ(merged.m_nVertexCount, 8);
    EXPECT_EQ(merged.m_nPrimitiveCount, 4);
    EXPECT_EQ(merged.m_nMode, GL_TRIANGLES);
    // The second quad's indices 0 to 3 are raised by the 4 vertices that come before it, giving 4
    // to 7.
    EXPECT_EQ(Indices(merged), (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    // The vertex buffer is addressed in bytes: one quad is 4 vertices of 20 bytes, so the second
    // source starts at byte 80.
    EXPECT_EQ(std::memcmp(merged.m_pVertices.get(), a.data(), 80), 0);
    EXPECT_EQ(std::memcmp(merged.m_pVertices.get() + 80, b.data(), 80), 0);
}

TEST_F(Device, BatchPrimitiveRefusesWithoutTouchingTheTarget) {
    const std::vector<float> v = QuadVertices(16384);
    // Together these hold 65536 + 4 = 65540 vertices: each list is valid alone, but their merge
    // would need indices above 65535.
    CM3DXDisplayList big[2];
    device.BuildPrimitive(&big[0], M3DPT_QUADLIST, 0, 16384, M3DXVertex_XYZT, v.data());
    device.BuildPrimitive(&big[1], M3DPT_QUADLIST, 0, 1, M3DXVertex_XYZT, v.data());

    // A quad list is stored as GL_TRIANGLES and a line strip as GL_LINES, and one draw call can
    // take only one mode.
    CM3DXDisplayList mixedMode[2];
    device.BuildPrimitive(&mixedMode[0], M3DPT_QUADLIST, 0, 1, M3DXVertex_XYZT, v.data());
    device.BuildPrimitive(&mixedMode[1], M3DPT_LINESTRIP, 0, 3, M3DXVertex_XYZT, v.data());

    CM3DXDisplayList mixedFormat[2];
    device.BuildPrimitive(&mixedFormat[0], M3DPT_QUADLIST, 0, 1, M3DXVertex_XYZT, v.data());
    device.BuildPrimitive(&mixedFormat[1], M3DPT_QUADLIST, 0, 1, M3DXVertex_XYZNT, v.data());

    // Both lists agree in mode and format, so the lack of vertex data is the reason left for
    // refusing them.
    CM3DXDisplayList noVertices[2];
    device.BuildPrimitive(&noVertices[0], M3DPT_QUADLIST, 0, 1, 0x7, v.data());  // unknown format
    device.BuildPrimitive(&noVertices[1], M3DPT_QUADLIST, 0, 1, 0x7, v.data());

    struct Case {
        const char* what;
        const CM3DXDisplayList* lists;
        int n;
    } cases[] = {
        {"more than 65536 vertices", big, 2},
        {"modes differ", mixedMode, 2},
        {"formats differ", mixedFormat, 2},
        {"no vertex data", noVertices, 2},
        {"no lists", big, 0},
    };
    for (const Case& c : cases) {
        // A fresh target per case shows that a refusal leaves the counts at zero and the index
        // pointer null.
        CM3DXDisplayList out;
        EXPECT_EQ(device.BatchPrimitive(c.lists, c.n, &out), kM3DFail) << c.what;
        EXPECT_EQ(out.m_nVertexCount, 0) << c.what;
        EXPECT_EQ(out.m_nIndexCount, 0) << c.what;
        EXPECT_EQ(out.m_pIndices, nullptr) << c.what;
    }

    // Exactly 65536 merged vertices is still fine, and the top index does not wrap.
    CM3DXDisplayList quarters[4];
    // Four lists of 4096 quads have 16384 vertices each, which together reach the limit exactly.
    for (CM3DXDisplayList& q : quarters)
        device.BuildPrimitive(&q, M3DPT_QUADLIST, 0, 4096, M3DXVertex_XYZT, v.data());
    CM3DXDisplayList all;
    ASSERT_EQ(device.BatchPrimitive(quarters, 4, &all), kM3DOk);
    EXPECT_EQ(all.m_nVertexCount, 65536);
    EXPECT_EQ(all.m_pIndices[all.m_nIndexCount - 1], 65535);
    // The last quad starts at vertex 65532, so its six indices run 65532, 65533, 65534, 65532,
    // 65534, 65535; the sixth from the end is its first corner.
    EXPECT_EQ(all.m_pIndices[all.m_nIndexCount - 6], 65532);
}

TEST_F(Device, DrawDisplayListSetsArraysThenDrawsIndices) {
    const std::vector<float> v = QuadVertices(1);
    CM3DXDisplayList list;
    device.BuildPrimitive(&list, M3DPT_QUADLIST, 0, 1, M3DXVertex_XYZT, v.data());
    EXPECT_EQ(device.DrawDisplayList(&list, 0), kM3DOk);
    const GLCall* draw = Log().Find("glDrawElements");
    ASSERT_NE(draw, nullptr) << Log().Describe();
    // The draw must come last, because glDrawElements reads the arrays as they are set at the
    // moment of the call.
    EXPECT_EQ(&Log().Calls().back(), draw);
    EXPECT_EQ(draw->args[0], GL_TRIANGLES);
    EXPECT_EQ(draw->args[1], 6);
    EXPECT_EQ(draw->args[2], GL_UNSIGNED_SHORT);
    // The list's own buffers are handed to GL without a copy, so the list must stay alive and
    // unchanged for the length of the draw call.
    EXPECT_EQ(draw->args[3], reinterpret_cast<intptr_t>(list.m_pIndices.get()));
    EXPECT_EQ(Log().Find("glVertexPointer")->args[3], reinterpret_cast<intptr_t>(list.m_pVertices.get()));

    // Lists without vertex data draw nothing instead of reading from null.
    Log().Reset();
    CM3DXDisplayList empty, unknownFormat;
    device.BuildPrimitive(&unknownFormat, M3DPT_QUADLIST, 0, 1, 0x7, v.data());
    // An empty, an unknown-format and a null list all count as success, so a caller cannot tell
    // from the result whether anything was drawn.
    EXPECT_EQ(device.DrawDisplayList(&empty, 0), kM3DOk);
    EXPECT_EQ(device.DrawDisplayList(&unknownFormat, 0), kM3DOk);
    EXPECT_EQ(device.DrawDisplayList(nullptr, 0), kM3DOk);
    EXPECT_EQ(Log().Count(), 0);

    // DrawPrimitive fails even for a valid quad and sends nothing; the drawing tested here goes
    // through a built display list.
    EXPECT_EQ(device.DrawPrimitive(M3DPT_QUADLIST, 0, 1, M3DXVertex_XYZT, v.data(), 0), kM3DFail);
    EXPECT_EQ(Log().Count(), 0);
}

// The format is a sum of parts: 2 is a 12-byte position, 16 adds a 12-byte normal, 64 a 4-byte
// colour and 256 two 4-byte coordinates. So 274 = 2 + 16 + 256 has a stride of 12 + 12 + 8 = 32
// with coordinates at 24, and 322 = 2 + 64 + 256 has a stride of 24 with coordinates at 16.
TEST_F(Device, ArrayPointersPerFormat) {
    // Per format: the arrays switched on and off, and the offsets of normal, colour and coordinates.
    struct Case {
        unsigned long format;
        int stride;
        std::vector<int64_t> enabled, disabled;
        int normal, colour, texcoord;  // offsets, -1 when not set
    } cases[] = {
        {2, 12, {GL_VERTEX_ARRAY}, {GL_COLOR_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY}, -1, -1, -1},
        {18, 24, {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY}, {GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY}, 12, -1, -1},
        {66, 16, {GL_VERTEX_ARRAY, GL_COLOR_ARRAY}, {GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY}, -1, 12, -1},
        {258, 20, {GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY}, {GL_COLOR_ARRAY, GL_NORMAL_ARRAY}, -1, -1, 12},
        {274, 32, {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY}, {GL_COLOR_ARRAY}, 12, -1, 24},
        {322, 24, {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY}, {GL_NORMAL_ARRAY}, -1, 12, 16},
    };
    alignas(16) static const uint8_t vertices[64] = {};
    // Only addresses matter in this test: each recorded pointer minus this base gives the
    // attribute's offset within a vertex.
    const intptr_t base = reinterpret_cast<intptr_t>(vertices);
    for (const Case& c : cases) {
        Log().Reset();
        EXPECT_EQ(device.SetGLPointer(c.format, vertices), kM3DOk);
        // Calls are collected in the order sent, so the comparison also fixes the order in which
        // arrays are switched.
        std::vector<int64_t> enabled, disabled;
        for (const GLCall& call : Log().Calls()) {
            if (std::strcmp(call.name, "glEnableClientState") == 0)
                enabled.push_back(call.args[0]);
            if (std::strcmp(call.name, "glDisableClientState") == 0)
                disabled.push_back(call.args[0]);
        }
        EXPECT_EQ(enabled, c.enabled) << c.format;
        EXPECT_EQ(disabled, c.disabled) << c.format;
        const GLCall* vp = Log().Find("glVertexPointer");
        EXPECT_EQ(vp->args[2], c.stride);
        EXPECT_EQ(vp->args[3], base);
        // The pointer is argument 2 of glNormalPointer, which has no size argument, and argument 3
        // of the colour and coordinate calls. A call that was not made gives -1, as in the table.
        auto offset = [&](const char* name, int pointerArg) -> int {
            const GLCall* call = Log().Find(name);
            return call ? static_cast<int>(call->args[pointerArg] - base) : -1;
        };
        EXPECT_EQ(offset("glNormalPointer", 2), c.normal) << c.format;
        EXPECT_EQ(offset("glColorPointer", 3), c.colour) << c.format;
        EXPECT_EQ(offset("glTexCoordPointer", 3), c.texcoord) << c.format;
    }

    // Below the top level of detail the normal and colour arrays keep whatever state they had.
    g_nCurrentLODLevel = 1;
    // Formats 18 and 274 carry a normal and 66 a colour, so each is checked against the array it
    // would switch at the top level.
    for (unsigned long format : {18ul, 66ul, 274ul}) {
        Log().Reset();
        device.SetGLPointer(format, vertices);
        for (const GLCall& call : Log().Calls()) {
            bool toggles = std::strcmp(call.name, "glEnableClientState") == 0 ||
                           std::strcmp(call.name, "glDisableClientState") == 0;
            if (toggles && format != 66) {
                EXPECT_NE(call.args[0], GL_NORMAL_ARRAY) << format;
            }
            if (toggles && format == 66) {
                EXPECT_NE(call.args[0], GL_COLOR_ARRAY) << format;
            }
        }
        EXPECT_EQ(Log().CountOf("glNormalPointer"), 0);
    }
    // The level is a global that SetGLPointer reads on each call, so it goes back to the top level
    // before the next check.
    g_nCurrentLODLevel = 2;

    // An unknown format still sets the vertex array, with stride 0, then fails.
    Log().Reset();
    EXPECT_EQ(device.SetGLPointer(0x7, vertices), kM3DFail);
    EXPECT_EQ(Names(), (std::vector<std::string>{"glEnableClientState", "glVertexPointer"}));
    // The stride of 0 comes from the size lookup for an unknown format. The vertex array stays
    // enabled after the failure, so the caller must not go on to draw.
    EXPECT_EQ(Log().Calls()[1].args[2], 0);
}

TEST_F(Device, TexturesBindWithTheBlendingTheirAlphaNeeds) {
    // Texture names are written straight into the objects, so no image has to be loaded;
    // m_hasAlpha alone decides the blending.
    CM3DTexture2 opaque, translucent;
    opaque.m_texture = 5;
    translucent.m_texture = 6;
    translucent.m_hasAlpha = 1;

    device.SetTexture(0, &translucent);
    EXPECT_EQ(Names(), (std::vector<std::string>{"glEnable", "glBlendFunc", "glBindTexture"}));
    EXPECT_EQ(Log().Calls()[0].args[0], GL_BLEND);
    EXPECT_EQ(Log().Calls()[1].args[0], GL_SRC_ALPHA);
    EXPECT_EQ(Log().Calls()[1].args[1], GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(Log().Calls()[2].args[1], 6);

    Log().Reset();
    // Stage 3 sends the same kind of calls as stage 0, with no unit selection: the stage number
    // does not pick a texture unit here.
    device.SetTexture(3, &opaque);
    EXPECT_EQ(Names(), (std::vector<std::string>{"glDisable", "glBindTexture"}));
    EXPECT_EQ(Log().Calls()[1].args[1], 5);

    Log().Reset();
    // A null texture binds name 0 and turns blending off, so an earlier translucent texture does
    // not affect what is drawn next.
    device.SetTexture(0, nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"glDisable", "glBindTexture"}));
    EXPECT_EQ(Log().Calls()[0].args[0], GL_BLEND);
    EXPECT_EQ(Log().Calls()[1].args[1], 0);
    EXPECT_EQ(Log().CountOf("glEnable"), 0);  // texturing itself is not switched here

    opaque.m_texture = -1;  // the recording context has no textures to delete
    translucent.m_texture = -1;
}

TEST_F(Device, TwoTextureCombineOpensAndClosesUnitOne) {
    CM3DTexture2 t0, t1;
    t0.m_texture = 11;
    t1.m_texture = 12;
    device.BeginMultitexturing_Combine_TwoTextures(GL_MODULATE, &t0, &t1);
    const auto& calls = Log().Calls();
    // Three calls for each unit, with the unit selected first and its texture bound last, then six
    // environment calls. Unit 1 is selected second and stays active, so the combine settings land
    // on it.
    ASSERT_EQ(calls.size(), 12u) << Log().Describe();
    EXPECT_EQ(calls[0].args[0], GL_TEXTURE0);
    EXPECT_EQ(calls[2].args[1], 11);
    EXPECT_EQ(calls[3].args[0], GL_TEXTURE1);
    EXPECT_EQ(calls[5].args[1], 12);
    // The combine takes the result of unit 0 (GL_PREVIOUS) and the texture of unit 1 as its two
    // colour sources. The values are 64-bit because GL_COMBINE, 0x8570, times 65536 is 2238709760,
    // more than a signed 32-bit int can hold.
    struct Env {
        int64_t name, value;
    } begin[] = {{GL_TEXTURE_ENV_MODE, GL_COMBINE}, {GL_COMBINE_RGB, GL_MODULATE}, {GL_SRC0_RGB, GL_PREVIOUS},
                 {GL_OPERAND0_RGB, GL_SRC_COLOR},   {GL_SRC1_RGB, GL_TEXTURE},   {GL_OPERAND1_RGB, GL_SRC_COLOR}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(calls[6 + i].name, "glTexEnvf");
        EXPECT_EQ(calls[6 + i].args[1], begin[i].name) << i;
        EXPECT_EQ(calls[6 + i].args[2], begin[i].value * 65536) << i;  // floats are logged in 16.16
    }

    Log().Reset();
    device.EndMultitexturing_Combine_TwoTextures();
    // Unit 1 is switched off and unbound before unit 0 is selected, so later texture calls act on
    // unit 0 again.
    EXPECT_EQ(Log().Calls()[0].args[0], GL_TEXTURE1);
    EXPECT_STREQ(Log().Calls()[1].name, "glDisable");
    EXPECT_EQ(Log().Calls()[2].args[1], 0);
    EXPECT_EQ(Log().Calls()[3].args[0], GL_TEXTURE0);
    EXPECT_EQ(Log().CountOf("glTexEnvf"), 7);
    EXPECT_EQ(Log().Find("glTexEnvf")->args[2], GL_MODULATE * 65536);
    t0.m_texture = t1.m_texture = -1;
}

TEST_F(Device, ModelviewHelpers) {
    // World units are fixed-point with 4096 as 1.0, and the log holds 16.16: 4096 is sent as 1.0
    // and logged as 65536, while -2048 is sent as -0.5 and logged as -32768.
    const M3DXVector3 fixed(4096, 8192, -2048);
    device.PushAndTranslate(&fixed);
    device.PushAndRotateY(0.25f);
    // PopMatrix selects the matrix mode once and then pops as often as asked. It does not compare
    // the count with the pushes, so callers must keep the two balanced.
    device.PopMatrix(3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"glMatrixMode", "glPushMatrix", "glTranslatef", "glMatrixMode",
                                                 "glPushMatrix", "glRotatef", "glMatrixMode", "glPopMatrix",
                                                 "glPopMatrix", "glPopMatrix"}));
    const GLCall* t = Log().Find("glTranslatef");
    EXPECT_EQ(t->args[0], 65536);
    EXPECT_EQ(t->args[1], 2 * 65536);
    EXPECT_EQ(t->args[2], -32768);
    const GLCall* r = Log().Find("glRotatef");
    // Rotation is given in turns, so 0.25 becomes 90 degrees; args[2] is the y part of the axis.
    EXPECT_EQ(r->args[0], 90 * 65536);
    EXPECT_EQ(r->args[2], 65536);
    // No matrix comes back from this helper, so its result must not be dereferenced.
    EXPECT_EQ(device.PushAndGetWorldMatrix(), nullptr);
}

TEST_F(Device, PositionTestProjectsThroughTheView) {
    M3DXMatrix identity;
    identity.LoadIdentity();
    device.SetTransform(M3DTS_VIEW, &identity);
    // Depth is -z, and the screen position is x * 960 / depth and -y * 600 / depth from the
    // centre: {500, -400, -1000} gives 480 and 240. Flags 1, 2, 4 and 8 mark left, right, top and
    // bottom; the result stays 1 for these. Flags 16 (depth 10 or less) and 32 (too far) make the
    // result 0.
    struct Case {
        M3DXVector3 world;
        int result;
        unsigned long flags;
        M3DXVector3 screen;
    } cases[] = {
        {{0, 0, -1000}, 1, 0, {0, 0, 1000}},
        {{0, 0, -5}, 0, 16, {0, 0, 5}},
        {{0, 0, -10}, 0, 16, {0, 0, 10}},
        {{0, 0, -200000}, 0, 32, {0, 0, 200000}},
        {{356, 0, -960}, 1, 2, {356, 0, 960}},      // right edge, inclusive
        {{355, 0, -960}, 1, 0, {355, 0, 960}},
        {{-356, 0, -960}, 1, 1, {-356, 0, 960}},    // left edge
        {{0, 400, -1000}, 1, 4, {0, -240, 1000}},   // the screen's y runs the other way
        {{500, -400, -1000}, 1, 2 | 8, {480, 240, 1000}},
    };
    for (const Case& c : cases) {
        // The starting values -1 and 99 match no expected result, so a pass shows that this form
        // writes both outputs even when the point is too near or too far.
        M3DXVector3 screen(-1, -1, -1);
        unsigned long flags = 99;
        EXPECT_EQ(device.TestPositionVisibility(&c.world, &screen, &flags), c.result) << c.world.x << "," << c.world.z;
        EXPECT_EQ(flags, c.flags) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_TRUE(screen == c.screen) << screen.x << " " << screen.y << " " << screen.z;
    }

    // The view's translation is in renderer units: 1.0 is 4096 world units.
    M3DXMatrix back;
    back.DefTranslate(0, 0, -1);
    device.SetTransform(M3DTS_VIEW, &back);
    M3DXVector3 origin(0, 0, 0), screen;
    unsigned long flags;
    EXPECT_EQ(device.TestPositionVisibility(&origin, &screen, &flags), 1);
    // A translation of -1.0 moves the origin 4096 world units ahead of the camera, which becomes
    // its depth.
    EXPECT_EQ(screen.z, 4096);

    // The matrix form: behind the camera leaves the screen untouched; otherwise doubled for a
    // viewport wider than 320 and limited by the scaled layout.
    M3DXVector3 untouched(7, 7, 7);
    M3DXVector3 behind(0, 0, 10);
    // The stored view still shifts points 4096 units ahead and would put this one at depth 4086.
    // Flag 16 therefore shows that this form uses the matrix passed in.
    EXPECT_EQ(device.TestPositionVisibility(&identity, &behind, &untouched, &flags), 0);
    EXPECT_EQ(flags, 16u);
    EXPECT_EQ(untouched.x, 7);
    M3DXVector3 ahead(100, 0, -1000);
    EXPECT_EQ(device.TestPositionVisibility(&identity, &ahead, &screen, &flags), 1);
    // 100 * 960 / 1000 is 96, doubled to 192.
    EXPECT_EQ(screen.x, 192);
    EXPECT_EQ(flags, 0u);
    M3DXVector3 aside(200, 0, -1000);  // 384 is past 240 + 115 = 355 at the start-up scale
    device.TestPositionVisibility(&identity, &aside, &screen, &flags);
    EXPECT_EQ(flags, 2u);
    // Only the margin of 115 is scaled: 115 * 2.1333334 is about 245, and 240 + 245 = 485, so 384
    // is now inside.
    SCALE_LEVEL_BG_X = 2.1333334f;  // as the display sets it: the limit becomes 485
    device.TestPositionVisibility(&identity, &aside, &screen, &flags);
    EXPECT_EQ(flags, 0u);
    SCALE_LEVEL_BG_X = 1.0f;
}

TEST(DeviceColours, RevertAndFloatColour) {
    // The lowest and third bytes change places while the top byte and the second stay: 44 and 22
    // swap around 33.
    EXPECT_EQ(CM3DDevice2::RevertColor(0x11223344), 0x11443322);
    // With the top bit set the int is negative, so this case would show a sign bit spreading into
    // the other bytes during the swap.
    EXPECT_EQ(CM3DDevice2::RevertColor(static_cast<int>(0xFF0000FFu)), static_cast<int>(0xFFFF0000u));
    M3DXVector4 c;
    CM3DDevice2::GetFloatColor(0x00FF8000, &c);
    EXPECT_EQ(c.x, 4096);
    // Channels are scaled so that 255 becomes 4096: 0x80 is 128, and 128 * 4096 / 255 is 2056
    // after truncation. Dividing by 256 would give 2048.
    EXPECT_EQ(c.y, 2056);
    EXPECT_EQ(c.z, 0);
    EXPECT_EQ(c.w, 0);
}
