// The context wrapper counted at the library boundary: which calls reach OpenGL ES, which the
// state caches filter, and the debug build's error check.
#include "engine/gl/GLErrorCheck.h"
#include "engine/gl/OpenGLESContext.h"
#include "tests/support/FakeGLES.h"

#include <gtest/gtest.h>

using OpenGLES::OpenGLES1::OpenGLES11CheckedContext;
using OpenGLES::OpenGLES1::OpenGLES11Context;

namespace {

// Runs short call sequences through the wrapper and compares them with the log of what the fake
// library received: counts show filtering, arguments show forwarding. The wrapper's caches and the
// log are separate state. The fixture gives each test a new wrapper and an empty log, while a
// reset in mid-test empties the log and leaves the caches as they were. Counts are running totals,
// so a later expectation includes the earlier calls of its test. The CheckedContext tests do not
// use the fixture and must reset the log themselves.
class ContextWrapper : public ::testing::Test {
protected:
    // Runs after gl is constructed, so a call made by its constructor would not show up in the
    // counts.
    void SetUp() override { FakeGL::Reset(); }
    OpenGLES11Context gl;
};

} // namespace

TEST_F(ContextWrapper, RedundantEnablesAndDisablesStayInTheWrapper) {
    gl.glEnable(GL_BLEND);
    gl.glEnable(GL_BLEND);
    EXPECT_EQ(FakeGL::Log().CountOf("glEnable"), 1);

    gl.glEnable(GL_CULL_FACE);
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_CULL_FACE);
    // Running total: one enable for blending and one for culling. The repeated disable of culling
    // is filtered, which leaves one glDisable.
    EXPECT_EQ(FakeGL::Log().CountOf("glEnable"), 2);
    EXPECT_EQ(FakeGL::Log().CountOf("glDisable"), 1);

    // The capability cache starts empty: the first disable of a state always reaches the library.
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(FakeGL::Log().CountOf("glDisable"), 2) << FakeGL::Log().Describe();

    // Client arrays have a cache of their own.
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glDisableClientState(GL_NORMAL_ARRAY);
    gl.glDisableClientState(GL_NORMAL_ARRAY);
    // Each pair sends one call: the first disable of the normal array passes although it was never
    // enabled, as with the capabilities above.
    EXPECT_EQ(FakeGL::Log().CountOf("glEnableClientState"), 1);
    EXPECT_EQ(FakeGL::Log().CountOf("glDisableClientState"), 1);
}

TEST_F(ContextWrapper, TextureStatesAreCachedPerActiveUnit) {
    // Every unit's cache starts with texturing off: a first disable is filtered.
    gl.glDisable(GL_TEXTURE_2D);
    EXPECT_EQ(FakeGL::Log().Count(), 0);

    // The first glActiveTexture(GL_TEXTURE0) matches the initial unit and is filtered too.
    gl.glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(FakeGL::Log().Count(), 0);

    gl.glEnable(GL_TEXTURE_2D);
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glEnable(GL_TEXTURE_2D);
    gl.glEnable(GL_TEXTURE_2D);
    gl.glActiveTexture(GL_TEXTURE1);
    // One enable for unit 0 and one for unit 1; the repeat on unit 1 is filtered.
    EXPECT_EQ(FakeGL::Log().CountOf("glEnable"), 2) << FakeGL::Log().Describe();
    EXPECT_EQ(FakeGL::Log().CountOf("glActiveTexture"), 1);

    gl.glActiveTexture(GL_TEXTURE0);
    gl.glDisable(GL_TEXTURE_2D);
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glDisable(GL_TEXTURE_2D);
    // Both units were on, so both disables pass. With one cache shared by the units the second
    // would be filtered and the count would be 1.
    EXPECT_EQ(FakeGL::Log().CountOf("glDisable"), 2);
}

TEST_F(ContextWrapper, CoordinateArrayFollowsTheActiveNotTheClientActiveUnit) {
    // Sets the client unit to 1 while the active unit stays 0, so the steps below can tell which
    // of the two selects the cache.
    gl.glClientActiveTexture(GL_TEXTURE1);
    gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    EXPECT_EQ(FakeGL::Log().CountOf("glEnableClientState"), 1);

    // Recorded for unit 0: enabling it again there is filtered, on unit 1 it is not.
    gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    EXPECT_EQ(FakeGL::Log().CountOf("glEnableClientState"), 1);
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    EXPECT_EQ(FakeGL::Log().CountOf("glEnableClientState"), 2);

    // Every other unit starts with the coordinate array off too.
    FakeGL::Reset();
    // Unit 2 has not been used in this test, so its cache still holds the initial state and the
    // disable is filtered.
    gl.glActiveTexture(GL_TEXTURE2);
    gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    EXPECT_EQ(FakeGL::Log().CountOf("glDisableClientState"), 0);
}

TEST_F(ContextWrapper, AUnitBeyondTheFourCachesDoesNotOverrunThem) {
    gl.glActiveTexture(GL_TEXTURE0 + 7);
    gl.glEnable(GL_TEXTURE_2D);
    gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Kept in unit 0's cache instead.
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glEnable(GL_TEXTURE_2D);
    // Still 1: the enable made under unit 7 marked texturing as on in unit 0's cache, so the one
    // after the switch back is filtered.
    EXPECT_EQ(FakeGL::Log().CountOf("glEnable"), 1);
    EXPECT_EQ(FakeGL::Log().CountOf("glEnableClientState"), 1);
}

TEST_F(ContextWrapper, HintsBlendAndCullForwardAsDescribed) {
    gl.glHint(GL_FOG_HINT, GL_NICEST);
    EXPECT_EQ(FakeGL::Log().CountOf("glHint"), 0);
    gl.glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    // Asserted rather than expected, because the next line indexes the log and needs an entry
    // there.
    ASSERT_EQ(FakeGL::Log().CountOf("glHint"), 1);
    EXPECT_EQ(FakeGL::Log().Calls()[0].args[0], GL_PERSPECTIVE_CORRECTION_HINT);

    // Blend factors and the cull face are recorded but never filter.
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glCullFace(GL_BACK);
    gl.glCullFace(GL_BACK);
    EXPECT_EQ(FakeGL::Log().CountOf("glBlendFunc"), 2);
    EXPECT_EQ(FakeGL::Log().CountOf("glCullFace"), 2);

    // glIsEnabled is answered by the library, not by the caches.
    gl.glEnable(GL_FOG);
    gl.glIsEnabled(GL_FOG);
    EXPECT_EQ(FakeGL::Log().CountOf("glIsEnabled"), 1);
}

TEST_F(ContextWrapper, OtherEntriesForwardTheirArgumentsUnchanged) {
    // Also passed as pixels below, where 4 by 5 RGBA texels would take 80 bytes. That works only
    // with a library that records the address without reading through it.
    static const GLushort indices[3] = {0, 1, 2};
    gl.glTranslatex(1, -2, 3);
    gl.glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, indices);
    gl.glColor4f(0.5f, 0.25f, 1.0f, 1.0f);
    gl.glTexSubImage2D(GL_TEXTURE_2D, 1, 2, 3, 4, 5, GL_RGBA, GL_UNSIGNED_BYTE, indices);
    const auto& calls = FakeGL::Log().Calls();
    ASSERT_EQ(calls.size(), 4u) << FakeGL::Log().Describe();
    EXPECT_STREQ(calls[0].name, "glTranslatex");
    EXPECT_EQ(calls[0].args[1], -2);
    EXPECT_STREQ(calls[1].name, "glDrawElements");
    EXPECT_EQ(calls[1].args[1], 3);
    EXPECT_EQ(calls[1].args[3], reinterpret_cast<intptr_t>(indices));
    EXPECT_EQ(calls[2].args[1], 16384);  // 0.25 in the record's 16.16
    // All nine parameters are recorded; index 5 is the height, after target, level, the two
    // offsets and the width.
    EXPECT_EQ(calls[3].argc, 9);
    EXPECT_EQ(calls[3].args[5], 5);
}

TEST_F(ContextWrapper, FramebufferAndEffectEntriesDoNothing) {
    // Nonzero start values, so that a write by glGenFramebuffers would show.
    GLuint names[2] = {7, 8};
    gl.glGenFramebuffers(2, names);
    gl.glBindFramebuffer(0x8D40, 1);
    gl.glRenderbufferStorage(0x8D41, GL_RGBA, 4, 4);
    // Zero is not GL_FRAMEBUFFER_COMPLETE, so a caller testing for completeness takes the
    // framebuffer as unusable.
    EXPECT_EQ(gl.glCheckFramebufferStatus(0x8D40), 0u);
    gl.BumpMapping(1, 0, nullptr);
    gl.SetGloom(1);
    EXPECT_EQ(FakeGL::Log().Count(), 0);
    EXPECT_EQ(names[0], 7u);
    EXPECT_EQ(gl.getOpenGLESVersion(), 1);
}

TEST_F(ContextWrapper, PlainContextNeverAsksForErrors) {
    gl.glPushMatrix();
    gl.glEnable(GL_BLEND);
    gl.glLoadIdentity();
    EXPECT_EQ(FakeGL::Log().CountOf("glGetError"), 0);
}

TEST(CheckedContext, EveryForwardedCallIsFollowedByOneErrorQuery) {
    FakeGL::Reset();
    OpenGLES11CheckedContext gl;
    gl.glPushMatrix();
    gl.glTranslatef(1, 2, 3);
    gl.glEnable(GL_BLEND);
    const auto& calls = FakeGL::Log().Calls();
    // Three entries, each followed by its query, make six records.
    ASSERT_EQ(calls.size(), 6u) << FakeGL::Log().Describe();
    EXPECT_STREQ(calls[0].name, "glPushMatrix");
    EXPECT_STREQ(calls[1].name, "glGetError");
    EXPECT_STREQ(calls[2].name, "glTranslatef");
    EXPECT_STREQ(calls[3].name, "glGetError");
    EXPECT_STREQ(calls[4].name, "glEnable");
    EXPECT_STREQ(calls[5].name, "glGetError");
    // Filtering is unchanged.
    gl.glEnable(GL_BLEND);
    EXPECT_EQ(FakeGL::Log().CountOf("glEnable"), 1);
}

TEST(CheckedContext, AFailingEntryIsLoggedOncePerError) {
    FakeGL::Reset();
    OpenGLES11CheckedContext gl;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) {
        // A queued error is delivered once, so it is queued again for each round.
        FakeGL::FailNext(GL_STACK_OVERFLOW);
        gl.glPushMatrix();
    }
    FakeGL::FailNext(GL_INVALID_ENUM);
    gl.glPushMatrix();
    FakeGL::FailNext(GL_INVALID_ENUM);
    gl.glEnable(0x1234);
    gl.glPopMatrix();
    std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(gl.ErrorsSeen(), 5);
    // Logging is once per pair of entry and error: glPushMatrix with overflow, glPushMatrix with
    // invalid enum, glEnable with invalid enum. Keyed by entry alone or by error alone, the count
    // would be 2.
    EXPECT_EQ(gl.ErrorsLogged(), 3);
    EXPECT_NE(log.find("glPushMatrix failed: GL_STACK_OVERFLOW (0x0503)"), std::string::npos) << log;
    EXPECT_NE(log.find("glPushMatrix failed: GL_INVALID_ENUM"), std::string::npos) << log;
    EXPECT_NE(log.find("glEnable failed: GL_INVALID_ENUM"), std::string::npos) << log;
    EXPECT_EQ(log.find("glPopMatrix"), std::string::npos) << log;
    // The first and last match coincide only if the text occurs once; that it occurs at all is
    // checked above.
    EXPECT_EQ(log.find("GL_STACK_OVERFLOW"), log.rfind("GL_STACK_OVERFLOW")) << "logged twice:\n" << log;
}

TEST(CheckedContext, TheCallersErrorQueryStillSeesTheError) {
    FakeGL::Reset();
    OpenGLES11CheckedContext gl;
    testing::internal::CaptureStdout();
    FakeGL::FailNext(GL_OUT_OF_MEMORY);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // A second error while the first is still unread: it must neither replace the first nor queue
    // up behind it.
    FakeGL::FailNext(GL_INVALID_VALUE);
    gl.glLineWidth(-1);
    // Ends the capture and drops the text; only the error state matters here.
    testing::internal::GetCapturedStdout();
    // The first error is kept until read, as the library keeps it.
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_OUT_OF_MEMORY));
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
