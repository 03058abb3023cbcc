// The match scene's fixed-function lights, materials and texture filtering, and the scene's light
// set-ups around the bodies and around everything else by LIGHT_MODE.
#include "present/SceneLights.h"

#include "present/AnimationManager.h"
#include "present/ZQCamera.h"

#include "engine/gl/OpenGLESContext.h"
#include "engine/model/M3DXMesh.h"
#include "match/AIManager.h"
#include "tuning/VarIds.h"
#include "tuning/VarsManager.h"

#include <cmath>

namespace {

constexpr int kSceneLightsOne = 65536;

// Truncates toward zero; v must stay inside about +-32768 for the 16.16 result to fit an int.
int Fx(float v) { return static_cast<int>(v * 65536.0f); }

// Turns p about axis by an angle in 16.16 degrees, so callers multiply whole degrees by
// kSceneLightsOne first. The matrix is column-major: the result's x reads elements 0, 4 and 8, and
// the translation elements are not used.
GLTvec3D Rotate(const GLTvec3D& p, int degrees, const GLTvec3D& axis) {
    GLTmatrix r;
    r.SetRotate(degrees, axis.x, axis.y, axis.z);
    auto row = [&](int a, int b, int c) {
        return static_cast<int>(static_cast<int64_t>(GLTMul(r.m[a], p.x)) + GLTMul(r.m[b], p.y) + GLTMul(r.m[c], p.z));
    };
    return {row(0, 4, 8), row(1, 5, 9), row(2, 6, 10)};
}

void Grey(GLenum face, GLenum what, float v) {
    const float c[4] = {v, v, v, 1.0f};
    g_pGL->glMaterialfv(face, what, c);
}

void LightGrey(GLenum light, GLenum what, float v) {
    const float c[4] = {v, v, v, 1.0f};
    g_pGL->glLightfv(light, what, c);
}

} // namespace

// index is used as it comes, so it must be one of the table's. Once the table exists the fallback
// plays no part, even for a value of 0.
int SceneVar(int index, int fallback) { return VarsManager::isInited() ? VarsManager::m_Vars[index].value : fallback; }

// With y as up, second is d x up and first is second x d, so first leans upward. Neither is
// normalised: for a unit d both are as long as its horizontal part, and a vertical d gives two
// zero vectors. d is read again after first is written, so the two must not be the same object.
void computeRightAndUp(const GLTvec3D& d, GLTvec3D& first, GLTvec3D& second) {
    first = {-GLTMul(d.x, d.y), GLTMul(d.x, d.x) + GLTMul(d.z, d.z), -GLTMul(d.z, d.y)};
    second = {-d.z, 0, d.x};
}

void setupLight(int light, const GLTvec3D& p) {
    const GLenum id = GL_LIGHT0 + static_cast<GLenum>(light);
    float ambient[4], diffuse[4], specular[4];
    for (int c = 0; c < 3; ++c) {
        // The colour ids are read as R + c, so R, G and B must stay consecutive in the variable
        // table.
        ambient[c] = static_cast<float>(SceneVar(VAR_LIGHTS_AMBIENT_R + c, 255)) / 255.0f;
        diffuse[c] = specular[c] = static_cast<float>(SceneVar(VAR_LIGHTS_DIFF_SPEC_R + c, 255)) / 255.0f;
        if (light == 1) {
            const float k = static_cast<float>(SceneVar(VAR_LIGHTS_L2_INTENSITY, 9)) / 100.0f;
            ambient[c] *= k;
            diffuse[c] *= k;
            specular[c] *= k;
        }
    }
    ambient[3] = diffuse[3] = specular[3] = 1.0f;
    if (SceneVar(VAR_LIGHTS_DEBUG, 0) != 0) {
        // Light 0 shows red, light 1 green, with nothing else.
        for (int c = 0; c < 3; ++c) {
            if (c != (light == 0 ? 0 : 1))
                diffuse[c] = 0;
            ambient[c] = specular[c] = 0;
        }
    }
    g_pGL->glLightfv(id, GL_AMBIENT, ambient);
    g_pGL->glLightfv(id, GL_DIFFUSE, diffuse);
    g_pGL->glLightfv(id, GL_SPECULAR, specular);
    // A w of 0 makes the light directional. GL multiplies the position by the modelview matrix
    // current at this call, so the camera's matrix must already be in place for the light to stand
    // in the scene.
    const GLfixed position[4] = {p.x, p.y, p.z, 0};
    g_pGL->glLightxv(id, GL_POSITION, position);
}

void stdLightCode(const GLTvec3D& eyeToTarget) {
    const bool second = SceneVar(VAR_LIGHTS_L2_ON, 1) != 0;
    g_pGL->glEnable(GL_LIGHTING);
    g_pGL->glEnable(GL_LIGHT0);
    if (second)
        g_pGL->glEnable(GL_LIGHT1);
    else
        g_pGL->glDisable(GL_LIGHT1);
    g_pGL->glDisable(GL_NORMALIZE);
    g_pGL->glDisable(GL_RESCALE_NORMAL);
    for (int i = 0; i < (second ? 2 : 1); ++i) {
        const int ax = SceneVar(i == 0 ? VAR_LIGHTS_L1_ANGLE_X : VAR_LIGHTS_L2_ANGLE_X, i == 0 ? 63 : -112);
        const int ay = SceneVar(i == 0 ? VAR_LIGHTS_L1_ANGLE_Y : VAR_LIGHTS_L2_ANGLE_Y, 13);
        GLTvec3D result;
        GLTvec3D first, side;
        if (SceneVar(VAR_LIGHTS_CAM_LOCK, 1) == 0) {
            float degrees = static_cast<float>(ax);
            if (i == 1)
                degrees += 3.1415927f;
            const float a = degrees * 3.1415927f / 180.0f;
            // The angle sweeps a horizontal unit vector in the x-z plane, 0 pointing along +x and
            // 90 along +z; ay then tilts it about its own side axis.
            const GLTvec3D d{Fx(std::cos(a)), 0, Fx(std::sin(a))};
            computeRightAndUp(d, first, side);
            result = Rotate(d, ay * kSceneLightsOne, side);
        } else {
            GLTvec3D v = eyeToTarget;
            // Lowering the end of the view vector makes the light, placed opposite it, stand
            // higher. The variable counts hundredths of 4096: 50 lowers y by 2048.
            if (i == 0)
                v.y -= SceneVar(VAR_LIGHTS_L1_ELEVATION, 0) * 4096 / 100;
            const int64_t sq = static_cast<int64_t>(GLTMul(v.x, v.x)) + GLTMul(v.y, v.y) + GLTMul(v.z, v.z);
            const int length = sq > 0x7FFFFFFF ? GLTSqrt(0x7FFFFFFF) : GLTSqrt(static_cast<int>(sq));
            // A zero vector is left as it is, which avoids a division by zero when eye and target
            // coincide. Otherwise the components are scaled to unit length through 64 bits, since
            // a 16.16 value times 65536 soon overflows an int.
            if (length != 0 && length != kSceneLightsOne)
                v = {static_cast<int>(static_cast<int64_t>(v.x) * kSceneLightsOne / length),
                     static_cast<int>(static_cast<int64_t>(v.y) * kSceneLightsOne / length),
                     static_cast<int>(static_cast<int64_t>(v.z) * kSceneLightsOne / length)};
            // The turn by ax is about the upward perpendicular. The perpendiculars are then taken
            // again from the turned vector, so that the tilt by ay is about its own side axis;
            // with the old axis the light would be aimed elsewhere.
            computeRightAndUp(v, first, side);
            const GLTvec3D turned = Rotate(v, ax * kSceneLightsOne, first);
            computeRightAndUp(turned, first, side);
            result = Rotate(turned, -ay * kSceneLightsOne, side);
        }
        g_pGL->glMatrixMode(GL_MODELVIEW);
        g_pGL->glPushMatrix();
        // result is the way the light travels, while GL wants the direction towards the light,
        // hence the negation.
        setupLight(i, {-result.x, -result.y, -result.z});
        g_pGL->glPopMatrix();
    }
}

void SetupMaterial(int ambientVar, int diffuseVar, int specularVar, int shininessVar) {
    Grey(GL_FRONT_AND_BACK, GL_AMBIENT, static_cast<float>(SceneVar(ambientVar, 99)) / 255.0f);
    Grey(GL_FRONT_AND_BACK, GL_DIFFUSE, static_cast<float>(SceneVar(diffuseVar, 255)) / 255.0f);
    Grey(GL_FRONT_AND_BACK, GL_SPECULAR, static_cast<float>(SceneVar(specularVar, 512)) / 255.0f);
    // Material state persists in GL, so the emission left by the mode 2 set-ups or by the ball has
    // to be cleared here.
    Grey(GL_FRONT_AND_BACK, GL_EMISSION, 0.0f);
    g_pGL->glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, static_cast<float>(SceneVar(shininessVar, 35)) * 0.1f);
}

int getFiltering_GL_ID(int filtering) {
    static constexpr int kFilters[6] = {GL_NEAREST, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST,
                                        GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR};
    return filtering >= 0 && filtering <= 5 ? kFilters[filtering] : GL_LINEAR;
}

// ---- The scene's set-ups ------------------------------------------------------------------------

int CAnimationManager::choosePlayerAmbient() const {
    const int mode = CameraMode();
    const bool replay = m_pAI && m_pAI->IsInReplay();
    const bool replayLevel = replay || mode == 6 || mode == 7 || mode == 12 || mode == 13 || (mode >= 15 && mode <= 17);
    return replayLevel ? VAR_PLAYERS_AMBIENT_REPLAY : VAR_PLAYERS_AMBIENT;
}

// Filters belong to the texture bound in GL, so the kit has to be bound before this call.
void CAnimationManager::SetupPlayerFiltering() {
    setupFiltering(getFiltering_GL_ID(SceneVar(VAR_PLAYERS_FILTERING, 1)), GL_LINEAR);
}

namespace {

// Not normalised, because stdLightCode does that. Without a camera the view is taken as straight
// along -z.
GLTvec3D EyeToTarget(const CZQCamera* camera) {
    if (!camera)
        return {0, 0, -kSceneLightsOne};
    const M3DXVector3 eye = camera->GetEyePos(), target = camera->GetLookAtPos();
    return {target.x - eye.x, target.y - eye.y, target.z - eye.z};
}

} // namespace

// Opens the state that EndLightsForPlayers closes. Both read the mode for themselves, so it must
// keep one value between the two calls. Mode 1 leaves the material to SetupMaterial, mode 2 sets
// its own, and other modes only switch lighting off.
void CAnimationManager::BeginLightsForPlayers() {
    switch (SceneVar(VAR_PLAYERS_LIGHT_MODE, 1)) {
    case 1:
        stdLightCode(EyeToTarget(m_pCamera));
        break;
    case 2: {
        g_pGL->glEnable(GL_LIGHTING);
        g_pGL->glEnable(GL_LIGHT0);
        g_pGL->glEnable(GL_LIGHT1);
        g_pGL->glEnable(GL_NORMALIZE);
        const float p0[4] = {1, 1, 0.33f, 0}, p1[4] = {-1, 1, 0.33f, 0};
        const float diffuse[4] = {255, 255, 255, 1}, ambient[4] = {1, 1, 1, 1};
        for (GLenum light : {GL_LIGHT0, GL_LIGHT1}) {
            g_pGL->glLightfv(light, GL_POSITION, light == GL_LIGHT0 ? p0 : p1);
            g_pGL->glLightfv(light, GL_DIFFUSE, diffuse);
            g_pGL->glLightfv(light, GL_AMBIENT, ambient);
        }
        Grey(GL_FRONT_AND_BACK, GL_AMBIENT, 0.4f);
        Grey(GL_FRONT_AND_BACK, GL_DIFFUSE, 0.1f);
        Grey(GL_FRONT_AND_BACK, GL_SPECULAR, 0.3f);
        Grey(GL_FRONT_AND_BACK, GL_EMISSION, 0.2f);
        g_pGL->glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.005f);
        break;
    }
    default:
        g_pGL->glDisable(GL_LIGHTING);
        break;
    }
}

void CAnimationManager::EndLightsForPlayers() {
    switch (SceneVar(VAR_PLAYERS_LIGHT_MODE, 1)) {
    case 1:
        g_pGL->glDisable(GL_LIGHTING);
        g_pGL->glDisable(GL_LIGHT1);
        break;
    case 2:
        g_pGL->glDisable(GL_LIGHTING);
        g_pGL->glDisable(GL_NORMALIZE);
        g_pGL->glDisable(GL_LIGHT0);
        g_pGL->glDisable(GL_LIGHT1);
        break;
    default:
        g_pGL->glDisable(GL_LIGHTING);
        break;
    }
    // Bodies are drawn with their own glColor, so white is put back for the passes that follow.
    g_pGL->glColor4x(kSceneLightsOne, kSceneLightsOne, kSceneLightsOne, kSceneLightsOne);
}

void CAnimationManager::BeginLightsForOthers(signed char&) {
    switch (SceneVar(VAR_PLAYERS_LIGHT_MODE, 1)) {
    case 1:
        stdLightCode(EyeToTarget(m_pCamera));
        break;
    case 2: {
        g_pGL->glEnable(GL_LIGHTING);
        g_pGL->glEnable(GL_LIGHT0);
        // Directional again (w is 0), so only the ratio counts: the entrance's larger z swings the
        // light towards +z.
        const float p[4] = {-40, 60, MatchState() == SceneLod::kEntranceState ? 36.0f : 26.0f, 0};
        g_pGL->glLightfv(GL_LIGHT0, GL_POSITION, p);
        LightGrey(GL_LIGHT0, GL_DIFFUSE, 0.1f);
        LightGrey(GL_LIGHT0, GL_AMBIENT, 0.2f);
        LightGrey(GL_LIGHT0, GL_SPECULAR, 0.6f);
        Grey(GL_FRONT_AND_BACK, GL_AMBIENT, 0.8f);
        Grey(GL_FRONT_AND_BACK, GL_DIFFUSE, 0.2f);
        Grey(GL_FRONT_AND_BACK, GL_EMISSION, 0.33f);
        Grey(GL_FRONT_AND_BACK, GL_SPECULAR, 1.0f);
        break;
    }
    default:
        g_pGL->glDisable(GL_LIGHTING);
        break;
    }
}

void CAnimationManager::EndLightsForOthers(signed char) {
    switch (SceneVar(VAR_PLAYERS_LIGHT_MODE, 1)) {
    case 1:
        g_pGL->glDisable(GL_LIGHTING);
        g_pGL->glDisable(GL_LIGHT1);
        g_pGL->glDisable(GL_NORMALIZE);
        g_pGL->glDisable(GL_RESCALE_NORMAL);
        break;
    // Nothing is switched off in mode 2: RenderScene goes straight on to BeginLightsForPlayers,
    // which sets its own lights and material.
    case 2:
        break;
    default:
        g_pGL->glDisable(GL_LIGHTING);
        break;
    }
}
