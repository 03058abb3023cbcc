// The 16.16 fixed-point camera: eye position, angles in degrees, field of view and clip planes;
// loads the frustum and view into OpenGL ES and projects points. Owned by the game and each state.
#pragma once

#include "engine/glt/GLTMath.h"

class CGame;
class CTQLive;

class GL3DCamera {
public:
    explicit GL3DCamera(bool = false);
    virtual ~GL3DCamera();
    // Does nothing; the camera moves only through its setters.
    virtual void Update(int) {}

    // Field of view 15 degrees, planes 1/64 and 39.0625, centre (0, 0), viewport from the screen
    // globals, identity matrices; position and rotation stay. Both arguments are not used.
    void Init(CGame*, bool);
    void InvertAspect(CGame* game, bool flag) { Init(game, flag); }
    void Init(CTQLive*, bool);
    void InvertAspect(CTQLive* live, bool flag) { Init(live, flag); }

    // Half the vertical viewing angle, 16.16 degrees.
    void SetFov(int fov);
    void SetNearFarPlane(int nearPlane, int farPlane);
    // Position and (pitch, yaw, roll) in 16.16 degrees.
    void Set(const GLTvec3D& position, const GLTvec3D& rotation);
    // Aims from eye at target; a target straight above or below the eye leaves the camera unchanged.
    void SetLookAt(const GLTvec3D& eye, const GLTvec3D& target);

    // Rebuilds the view and inverse-rotation matrices when a setter has run since the last build.
    void ComputeMatrix() const;
    GLTmatrix GetMatrix() const;
    const GLTmatrix& GetInvMatrixNoTrans() const;
    // Loads the projection and the view into OpenGL ES through g_pGL; leaves GL_MODELVIEW current.
    void ApplyTransform() const;
    // The four side planes' unit normals (bottom, top, left, right) for a near rectangle of
    // half-size right x top; near and far are not used.
    void ComputeFrustrumBTLR(int right, int top, int nearPlane, int farPlane) const;
    // 160 / tan(field of view), 16.16.
    int GetFocalLength() const;
    // Screen position (centre-relative, y up) and camera depth of a world point; a point at or
    // behind z = -1.0 in camera space gives its camera-space x, y and z = 0.
    GLTvec3D GetScreenPosition(const GLTvec3D& p) const;
    void GetScreenPosition(int n, const GLTvec3D* in, GLTvec3D* out) const;
    // A world point on the ray through a screen position; returns 1.
    int ScreenPositionToWorld(const GLTvec3D& screen, GLTvec3D& world);

    // Arcsine of a 16.16 value in 16.16 degrees, from the table; clamped to +-90.
    static int ASin(int v);
    // Yaw in 16.16 degrees that turns an object at from to face to; 0 for coincident points.
    static int GetAlignmentRotation(const GLTvec3D& from, const GLTvec3D& to);
    int GetRotationYToAllignToCamera(const GLTvec3D& p) const;
    // The camera's forward direction (its rotated -z axis).
    void GetDirectionFromRot(GLTvec3D& out);
    // Answers 0 for every point: visibility is decided by the callers.
    int TestVisibility(const GLTvec3D&) const { return 0; }

    const GLTvec3D& GetPosition() const { return m_position; }
    const GLTvec3D& GetRotation() const { return m_rotation; }
    int GetFov() const { return m_fov; }
    int GetNearPlane() const { return m_near; }
    int GetFarPlane() const { return m_far; }
    const GLTvec3D& GetFrustumPlane(int i) const { return m_frustum[i]; }

    // The tuning registry points this at the value of CAM_FOV, which widens the projection by
    // CAM_FOV / 64 degrees; null reads as 0.
    static const int* s_pCamFovTuning;

    // 1024 entries: arcsin(i / 1023) in 16.16 degrees.
    static const int kASinTable[1024];

private:
    static int FovTuningOffset() { return s_pCamFovTuning ? *s_pCamFovTuning * 1024 : 0; }

    GLTvec3D m_position;
    GLTvec3D m_rotation;  // x pitch, y yaw, z roll
    int m_fov;
    int m_aspect = kGLTOne;
    int m_near = 1024;
    int m_far = 2560000;
    int m_centerX = 0;
    int m_centerY = 0;
    int m_viewportWidth = 0;
    int m_viewportHeight = 0;
    mutable bool m_dirty = true;
    mutable GLTmatrix m_view;
    mutable GLTmatrix m_invRotation;
    mutable GLTvec3D m_frustum[4] = {};
    GLTvec3D m_target = {};
    GLTvec3D m_eye = {};
    GLTvec3D m_direction = {};
};
