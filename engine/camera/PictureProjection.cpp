// Where a point lands in the picture a camera drew, through the matrices the camera loads into
// OpenGL ES: the projection and view read back and applied to the point.
#include "engine/camera/PictureProjection.h"

#include "engine/camera/GL3DCamera.h"
#include "engine/gl/OpenGLESContext.h"

bool ProjectToPicture(const GL3DCamera& camera, const float point[3], int width, int height, float& px, float& py) {
    if (!g_pGL)
        return false;
    camera.ApplyTransform();
    float mv[16], pr[16];
    g_pGL->glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    g_pGL->glGetFloatv(GL_PROJECTION_MATRIX, pr);
    const float in[4] = {point[0], point[1], point[2], 1.0f};
    float eye[4], clip[4];
    for (int r = 0; r < 4; ++r)
        eye[r] = mv[r] * in[0] + mv[4 + r] * in[1] + mv[8 + r] * in[2] + mv[12 + r] * in[3];
    for (int r = 0; r < 4; ++r)
        clip[r] = pr[r] * eye[0] + pr[4 + r] * eye[1] + pr[8 + r] * eye[2] + pr[12 + r] * eye[3];
    if (clip[3] <= 0)
        return false;
    px = (clip[0] / clip[3] + 1) * 0.5f * static_cast<float>(width);
    py = (1 - clip[1] / clip[3]) * 0.5f * static_cast<float>(height);
    return true;
}
