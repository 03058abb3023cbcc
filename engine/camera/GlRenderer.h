// The frame wrapper around the GL camera: puts OpenGL ES into the engine's default state at screen
// set-up and opens each 3-D pass. The game embeds one; 3-D states and menus call BeginRender.
#pragma once

class CGame;
class CTQLive;
class CMutableImage;
class GL3DCamera;

// The object that would hold a render target image; nothing creates one on this platform.
struct GlRenderTarget {
    CMutableImage* m_pImage = nullptr;
};

class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer() { Free(); }
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Smooth shading, no depth test, back faces culled, perspective correction, the full viewport,
    // no lighting or blending, identity projection, and the modelview stack pushed and popped
    // 100 times (its overflow errors are expected and ignored). Returns 1; arguments not used.
    int Init(CGame*, CMutableImage*);
    int Init(CTQLive*, CMutableImage*);
    // Free, then Init.
    int InvertAspect(CGame* game, CMutableImage* image);
    int InvertAspect(CTQLive* live, CMutableImage* image);
    void Free() {}

    void BackFaceCulling(bool on) const;
    // GL_NICEST when on, GL_FASTEST otherwise.
    void PerspectiveCorrection(bool on) const;
    // Identity modelview, the camera's projection and view, texturing and depth test on.
    void BeginRender();
    void EndRender() {}
    // The shell swaps the buffers; nothing to do here.
    void SwapBuffers() {}

    // The target's image; null, since no target is ever set.
    CMutableImage* GetImage() { return m_pTarget ? m_pTarget->m_pImage : nullptr; }
    const CMutableImage* GetImage() const { return m_pTarget ? m_pTarget->m_pImage : nullptr; }

    void SetCamera(GL3DCamera* camera) { m_pCamera = camera; }
    GL3DCamera* GetCamera() const { return m_pCamera; }

private:
    GlRenderTarget* m_pTarget = nullptr;
    GL3DCamera* m_pCamera = nullptr;  // not owned; the game points it at its own camera
};
