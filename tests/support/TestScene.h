// A small lit, textured 3-D scene drawn through the device, the camera and the renderer: a cube
// turned 45 degrees under a directional light, with a checker texture made by plain GL calls, in
// front of a vertex-coloured backdrop. Used by the pixel tests and the frame-time benchmark.
#pragma once

#include "engine/camera/GL3DCamera.h"
#include "engine/camera/GlRenderer.h"
#include "engine/device/M3DDevice2.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/texture/M3DTexture2.h"

#include <cstdint>
#include <cstring>

class TestScene {
public:
    // The two texel colours of the 2x2 checker: texels (0,0) and (1,1) white, the others orange.
    static constexpr uint8_t kWhite[3] = {255, 255, 255};
    static constexpr uint8_t kOrange[3] = {255, 128, 0};
    static constexpr uint8_t kBackdrop[3] = {40, 160, 90};
    static constexpr float kClear[3] = {0.08f, 0.08f, 0.16f};
    // Camera on +z looking at the origin; the cube has half-size 1, the backdrop sits at z = -3.
    static constexpr float kEyeZ = 10.0f;
    static constexpr float kBackdropZ = -3.0f;
    // The direction toward the light, in world (= eye) axes.
    static constexpr float kLight[4] = {0.5f, 0.0f, 1.0f, 0.0f};

    // Sets up the renderer and camera as the game does at screen set-up, and builds the lists.
    TestScene() : m_device(nullptr) {
        m_camera.Init(static_cast<CGame*>(nullptr), false);
        m_camera.SetLookAt(GLTvec3D{0, 0, static_cast<int>(kEyeZ * 65536)}, GLTvec3D{0, 0, 0});
        m_renderer.SetCamera(&m_camera);
        m_renderer.InvertAspect(static_cast<CGame*>(nullptr), nullptr);
        MakeChecker();
        BuildCube();
        BuildBackdrop();
    }

    // One frame: clear, open the pass, the lit cube, then the backdrop behind it.
    void Draw() {
        g_pGL->glClearColor(kClear[0], kClear[1], kClear[2], 1);
        g_pGL->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_renderer.BeginRender();
        m_device.SetRenderState(M3DRS_ZENABLE, 1);
        m_device.SetRenderState(M3DRS_CULLMODE, 2);

        // Only the diffuse term: the lit colour is the texel times the cosine to the light.
        static const GLfloat kBlack[4] = {0, 0, 0, 1};
        static const GLfloat kFull[4] = {1, 1, 1, 1};
        g_pGL->glEnable(GL_LIGHTING);
        g_pGL->glEnable(GL_LIGHT0);
        g_pGL->glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kBlack);
        g_pGL->glLightfv(GL_LIGHT0, GL_AMBIENT, kBlack);
        g_pGL->glLightfv(GL_LIGHT0, GL_DIFFUSE, kFull);
        g_pGL->glLightfv(GL_LIGHT0, GL_SPECULAR, kBlack);
        g_pGL->glLightfv(GL_LIGHT0, GL_POSITION, kLight);
        g_pGL->glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kBlack);
        g_pGL->glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kFull);
        g_pGL->glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kBlack);
        g_pGL->glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        g_pGL->glEnable(GL_TEXTURE_2D);
        m_device.SetTexture(0, &m_checker);
        m_device.PushAndRotateY(0.125f);
        m_device.DrawDisplayList(&m_cube, 0);
        m_device.PopMatrix(1);

        g_pGL->glDisable(GL_LIGHTING);
        g_pGL->glDisable(GL_TEXTURE_2D);
        m_device.SetTexture(0, nullptr);
        m_device.DrawDisplayList(&m_backdrop, 0);
        m_renderer.EndRender();
    }

    CM3DDevice2& Device() { return m_device; }
    GL3DCamera& Camera() { return m_camera; }

private:
    void MakeChecker() {
        uint8_t texels[2 * 2 * 4];
        const uint8_t* colours[4] = {kWhite, kOrange, kOrange, kWhite};
        for (int i = 0; i < 4; ++i) {
            std::memcpy(texels + 4 * i, colours[i], 3);
            texels[4 * i + 3] = 255;
        }
        GLuint name = 0;
        g_pGL->glGenTextures(1, &name);
        g_pGL->glBindTexture(GL_TEXTURE_2D, name);
        g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        g_pGL->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        g_pGL->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        g_pGL->glBindTexture(GL_TEXTURE_2D, 0);
        m_checker.m_texture = static_cast<int>(name);
        m_checker.m_width = m_checker.m_height = 2;
    }

    // Six faces as a quad list of position, normal and texture coordinates (format 274), each
    // wound counter-clockwise seen from outside, u and v running along the face's tangents.
    void BuildCube() {
        struct Face {
            float n[3], u[3], v[3];
        } faces[6] = {
            {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
            {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
            {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        };
        static const float kCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        float vertices[24 * 8];
        float* out = vertices;
        for (const Face& f : faces)
            for (const auto& c : kCorner) {
                for (int k = 0; k < 3; ++k)
                    *out++ = f.n[k] + c[0] * f.u[k] + c[1] * f.v[k];
                for (int k = 0; k < 3; ++k)
                    *out++ = f.n[k];
                *out++ = (c[0] + 1) / 2;
                *out++ = (c[1] + 1) / 2;
            }
        m_device.BuildPrimitive(&m_cube, M3DPT_QUADLIST, 0, 6, M3DXVertex_XYZNT, vertices);
    }

    // A 6 x 4 quad at z = -3 in one vertex colour (format 66).
    void BuildBackdrop() {
        struct Vertex {
            float x, y, z;
            uint8_t rgba[4];
        } quad[4] = {{-3, -2, kBackdropZ, {}}, {3, -2, kBackdropZ, {}}, {3, 2, kBackdropZ, {}}, {-3, 2, kBackdropZ, {}}};
        static_assert(sizeof(Vertex) == 16, "format 66 is 16 bytes a vertex");
        for (Vertex& v : quad) {
            std::memcpy(v.rgba, kBackdrop, 3);
            v.rgba[3] = 255;
        }
        m_device.BuildPrimitive(&m_backdrop, M3DPT_QUADLIST, 0, 1, M3DXVertex_XYZC, quad);
    }

    GL3DCamera m_camera;
    GlRenderer m_renderer;
    CM3DDevice2 m_device;
    CM3DTexture2 m_checker;
    CM3DXDisplayList m_cube;
    CM3DXDisplayList m_backdrop;
};
