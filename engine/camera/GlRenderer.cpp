// GlRenderer: the engine's default OpenGL ES state and the opening of each 3-D pass.
// Every call goes through the context wrapper, so repeated enables are filtered there.
#include "engine/camera/GlRenderer.h"

#include "engine/camera/GL3DCamera.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/gl/OpenGLESContext.h"

int GlRenderer::Init(CGame*, CMutableImage*) {
    g_pGL->glShadeModel(GL_SMOOTH);
    g_pGL->glDisable(GL_DEPTH_TEST);
    BackFaceCulling(true);
    PerspectiveCorrection(true);
    g_pGL->glViewport(0, 0, GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
    g_pGL->glDisable(GL_LIGHTING);
    g_pGL->glDisable(GL_BLEND);
    g_pGL->glMatrixMode(GL_PROJECTION);
    g_pGL->glLoadIdentity();
    g_pGL->glMatrixMode(GL_MODELVIEW);
    // Far past the stack's depth on purpose: the pops that follow leave the stack at its bottom
    // whatever was pushed before. The overflow and underflow errors this raises are expected.
    for (int i = 0; i < 100; ++i)
        g_pGL->glPushMatrix();
    for (int i = 0; i < 100; ++i)
        g_pGL->glPopMatrix();
    return 1;
}

int GlRenderer::Init(CTQLive*, CMutableImage* image) { return Init(static_cast<CGame*>(nullptr), image); }

int GlRenderer::InvertAspect(CGame* game, CMutableImage* image) {
    Free();
    return Init(game, image);
}

int GlRenderer::InvertAspect(CTQLive* live, CMutableImage* image) {
    Free();
    return Init(live, image);
}

void GlRenderer::BackFaceCulling(bool on) const {
    if (on)
        g_pGL->glEnable(GL_CULL_FACE);
    else
        g_pGL->glDisable(GL_CULL_FACE);
}

void GlRenderer::PerspectiveCorrection(bool on) const {
    g_pGL->glHint(GL_PERSPECTIVE_CORRECTION_HINT, on ? GL_NICEST : GL_FASTEST);
}

void GlRenderer::BeginRender() {
    g_pGL->glMatrixMode(GL_MODELVIEW);
    g_pGL->glLoadIdentity();
    if (m_pCamera)
        m_pCamera->ApplyTransform();
    g_pGL->glEnable(GL_TEXTURE_2D);
    g_pGL->glEnable(GL_DEPTH_TEST);
}
