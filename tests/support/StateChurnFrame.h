// A frame that keeps setting the same states, as the 3-D and 2-D code does around every draw, and
// a context with the redundancy filter taken out to compare against. Used by the benchmarks.
#pragma once

#include "engine/gl/OpenGLESContext.h"

// The plain context with its filter taken out: every enable, disable and unit switch is passed on.
class UnfilteredContext : public OpenGLES::OpenGLES1::OpenGLES11Context {
public:
    void glEnable(GLenum cap) override { ::glEnable(cap); }
    void glDisable(GLenum cap) override { ::glDisable(cap); }
    void glEnableClientState(GLenum array) override { ::glEnableClientState(array); }
    void glDisableClientState(GLenum array) override { ::glDisableClientState(array); }
    void glActiveTexture(GLenum unit) override { ::glActiveTexture(unit); }
};

// 200 objects; each sets up its texture unit, arrays and capabilities before its draw, whether or
// not they changed; one object in eight is blended.
inline void DrawStateChurnFrame(OpenGLES::OpenGLESContext& gl) {
    static const GLushort kIndices[6] = {0, 1, 2, 0, 2, 3};
    static const GLfloat kVertices[4 * 5] = {0, 0, 0, 0, 0, 0.01f, 0, 0, 1, 0, 0.01f, 0.01f, 0, 1, 1, 0, 0.01f, 0, 0, 1};
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int i = 0; i < 200; ++i) {
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glEnable(GL_TEXTURE_2D);
        gl.glEnable(GL_DEPTH_TEST);
        gl.glEnable(GL_CULL_FACE);
        if (i % 8 == 0) {
            gl.glEnable(GL_BLEND);
            gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            gl.glDisable(GL_BLEND);
        }
        gl.glEnableClientState(GL_VERTEX_ARRAY);
        gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.glDisableClientState(GL_COLOR_ARRAY);
        gl.glDisableClientState(GL_NORMAL_ARRAY);
        gl.glBindTexture(GL_TEXTURE_2D, 1 + i % 4);
        gl.glVertexPointer(3, GL_FLOAT, 20, kVertices);
        gl.glTexCoordPointer(2, GL_FLOAT, 20, kVertices + 3);
        gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kIndices);
    }
}
