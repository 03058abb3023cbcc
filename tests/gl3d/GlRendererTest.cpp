// The renderer's default state and the opening of a 3-D pass, as call sequences through g_pGL.
#include "engine/camera/GL3DCamera.h"
#include "engine/camera/GlRenderer.h"
#include "tests/support/RecordingContext.h"

#include <gtest/gtest.h>

// The log must match the table call by call, so a reordered or extra state call in Init fails here
// even if the final GL state would be the same.
TEST(GlRenderer, InitSetsTheDefaultStateInOrder) {
    ScopedRecordingContext gl;
    GlRenderer renderer;
    EXPECT_EQ(renderer.Init(static_cast<CGame*>(nullptr), nullptr), 1);

    struct Expected {
        const char* name;
        int64_t arg0, arg1;
    } expected[] = {
        {"glShadeModel", GL_SMOOTH, 0},
        {"glDisable", GL_DEPTH_TEST, 0},
        {"glEnable", GL_CULL_FACE, 0},
        {"glHint", GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST},
        {"glViewport", 0, 0},
        {"glDisable", GL_LIGHTING, 0},
        {"glDisable", GL_BLEND, 0},
        {"glMatrixMode", GL_PROJECTION, 0},
        {"glLoadIdentity", 0, 0},
        {"glMatrixMode", GL_MODELVIEW, 0},
    };
    const auto& calls = gl.Log().Calls();
    // Ten table entries plus 100 pushes and 100 pops make 210 calls; the pops match the pushes in
    // number.
    ASSERT_EQ(calls.size(), std::size(expected) + 200) << gl.Log().Describe();
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_STREQ(calls[i].name, expected[i].name) << i;
        // glLoadIdentity has no arguments and several calls have only one, so some zeros in the
        // table are fillers that argc keeps out of the comparison.
        if (calls[i].argc > 0) {
            EXPECT_EQ(calls[i].args[0], expected[i].arg0) << i;
        }
        if (calls[i].argc > 1) {
            EXPECT_EQ(calls[i].args[1], expected[i].arg1) << i;
        }
    }
    // The table holds two arguments per call, but entry 4, glViewport, has four, so its width and
    // height are checked apart.
    EXPECT_EQ(calls[4].args[2], 1024);
    EXPECT_EQ(calls[4].args[3], 600);
    for (size_t i = std::size(expected); i < std::size(expected) + 100; ++i)
        EXPECT_STREQ(calls[i].name, "glPushMatrix");
    for (size_t i = std::size(expected) + 100; i < calls.size(); ++i)
        EXPECT_STREQ(calls[i].name, "glPopMatrix");

    gl.Log().Reset();
    EXPECT_EQ(renderer.InvertAspect(static_cast<CGame*>(nullptr), nullptr), 1);
    EXPECT_EQ(gl.Log().Calls().size(), calls.size());
}

TEST(GlRenderer, SwitchesPassTheirValues) {
    ScopedRecordingContext gl;
    GlRenderer renderer;
    renderer.PerspectiveCorrection(false);
    renderer.BackFaceCulling(false);
    renderer.PerspectiveCorrection(true);
    const auto& calls = gl.Log().Calls();
    ASSERT_EQ(calls.size(), 3u);
    // glHint takes its target first, so the chosen quality is in args[1]; for glDisable the
    // capability is args[0].
    EXPECT_EQ(calls[0].args[1], GL_FASTEST);
    EXPECT_STREQ(calls[1].name, "glDisable");
    EXPECT_EQ(calls[1].args[0], GL_CULL_FACE);
    EXPECT_EQ(calls[2].args[1], GL_NICEST);
    EXPECT_EQ(renderer.GetImage(), nullptr);
}

TEST(GlRenderer, BeginRenderAppliesTheCameraThenEnablesTexturingAndDepth) {
    ScopedRecordingContext gl;
    GL3DCamera camera;
    camera.Init(static_cast<CGame*>(nullptr), false);
    GlRenderer renderer;
    renderer.SetCamera(&camera);
    renderer.BeginRender();

    const auto& calls = gl.Log().Calls();
    // Four calls are the least that let the first two and the last two be read as separate
    // entries.
    ASSERT_GE(calls.size(), 4u) << gl.Log().Describe();
    EXPECT_STREQ(calls[0].name, "glMatrixMode");
    EXPECT_EQ(calls[0].args[0], GL_MODELVIEW);
    EXPECT_STREQ(calls[1].name, "glLoadIdentity");
    EXPECT_EQ(gl.Log().CountOf("glFrustumx"), 1);
    // The camera leaves the modelview matrix current with its view loaded.
    const GLCall* lastMode = gl.Log().Find("glMatrixMode", gl.Log().CountOf("glMatrixMode") - 1);
    // Find counts occurrences from zero, so CountOf minus one picks the last matrix switch.
    EXPECT_EQ(lastMode->args[0], GL_MODELVIEW);
    // Counting back from the end keeps this check independent of how many calls the camera makes
    // in between.
    const GLCall& a = calls[calls.size() - 2];
    const GLCall& b = calls[calls.size() - 1];
    EXPECT_STREQ(a.name, "glEnable");
    EXPECT_EQ(a.args[0], GL_TEXTURE_2D);
    EXPECT_STREQ(b.name, "glEnable");
    EXPECT_EQ(b.args[0], GL_DEPTH_TEST);
}
