// The render device of the 3-D engine: world, view and texture transforms, a render-state cache,
// modelview stack helpers, interleaved array set-up, display lists, texture binding and on-screen
// tests. The game owns one for the whole run; meshes, the match scene and effects draw through it.
#pragma once

#include "engine/device/M3DXDisplayList.h"
#include "engine/math/Matrix.h"

#include <cstdint>

class CGame;
class CM3DTexture2;

// Results of the operations that can fail.
constexpr int kM3DOk = 0;
constexpr int kM3DFail = static_cast<int>(0x80004005u);

enum M3DTRANSFORMSTATETYPE {
    M3DTS_WORLD = 0,    // also loaded into GL_MODELVIEW
    M3DTS_VIEW = 1,     // stored only; the visibility test uses it
    M3DTS_TEXTURE = 2,  // also loaded into GL_TEXTURE
};

// Render-state slots 0 to 18. Only the depth test and the cull mode act on OpenGL ES; every other
// slot, and any other value of those two, is only stored (the scene keeps values under 9, 14, 17).
enum M3DRENDERSTATETYPE {
    M3DRS_ZENABLE = 0,    // 1 enables GL_DEPTH_TEST, 0 disables it
    M3DRS_CULLMODE = 13,  // 0 no culling, 1 cull front faces, 2 cull back faces
    M3DRS_COUNT = 19,
};

enum M3DPRIMITIVETYPE {
    M3DPT_LINELIST = 2,
    M3DPT_LINESTRIP = 3,
    M3DPT_TRIANGLELIST = 4,
    M3DPT_TRIANGLESTRIP = 5,
    M3DPT_QUADLIST = 7,
    M3DPT_QUADSTRIP = 8,
};

// The level of detail being drawn (1 or 2; 2 at rest): normals and colours are supplied only at 2.
extern int g_nCurrentLODLevel;

class CM3DDevice2 {
public:
    // Sends nothing to OpenGL ES; the render-state cache starts at 0, so the first SetRenderState
    // of a state always applies it.
    explicit CM3DDevice2(CGame* game);
    virtual ~CM3DDevice2();

    // States 0 to M3DRS_COUNT - 1 (checked; in Release a set of another is ignored and its get reads 0).
    void SetRenderState(M3DRENDERSTATETYPE state, unsigned long value);
    unsigned long GetRenderState(M3DRENDERSTATETYPE state) const;
    // Stores the matrix; the world matrix is also loaded into GL_MODELVIEW and the texture matrix
    // into GL_TEXTURE (which then stays the current matrix mode). Slots 0 to 2 (checked; others are
    // ignored in Release).
    void SetTransform(M3DTRANSFORMSTATETYPE type, const M3DXMatrix* m);
    void GetTransform(M3DTRANSFORMSTATETYPE type, M3DXMatrix* m) const;

    // Modelview stack helpers: each selects GL_MODELVIEW, pushes, then applies its transform.
    void PushAndTranslate(const M3DXVector3f* v);
    // An integer vector with 12 fraction bits.
    void PushAndTranslate(const M3DXVector3* v);
    void PushAndScale(const M3DXVector3f* v);
    // Angles in turns.
    void PushAndRotateX(float turns);
    void PushAndRotateY(float turns);
    void PushAndRotateZ(float turns);
    // Pushes the current modelview matrix multiplied by m.
    void PushAndMultWorldMatrix(const M3DXMatrix* m);
    void PopMatrix(int n);
    // Does nothing; returns null.
    M3DXMatrix* PushAndGetWorldMatrix() { return nullptr; }

    // Binds the texture with the blending its alpha needs; null unbinds and turns blending off.
    // The stage is not used; GL_TEXTURE_2D itself is not enabled here.
    void SetTexture(unsigned long stage, const CM3DTexture2* texture);

    // Points the client arrays at interleaved vertices of the format; kM3DFail for an unknown
    // format (after the vertex array has been set with stride 0).
    int SetGLPointer(unsigned long format, const void* vertices);
    // Builds list from count primitives of the type out of vertices in the format (start is not
    // used). Fails for an unknown type, a negative count, or more than 65536 vertices.
    int BuildPrimitive(CM3DXDisplayList* list, M3DPRIMITIVETYPE type, int start, int count, unsigned long format,
                       const void* vertices);
    // Merges n consecutive lists into out, rebasing their indices. Fails, leaving out untouched,
    // when the lists differ in mode or format, a list has no vertices to copy, or the merged list
    // would pass 65536 vertices.
    int BatchPrimitive(const CM3DXDisplayList* lists, int n, CM3DXDisplayList* out);
    // Sets the arrays for the list and draws its indices; a list without vertex or index data
    // draws nothing. Returns kM3DOk.
    int DrawDisplayList(const CM3DXDisplayList* list, int);
    // Draws nothing; always kM3DFail.
    int DrawPrimitive(M3DPRIMITIVETYPE type, int, int, unsigned long format, const void* vertices, int);

    // Two textures combined on units 0 and 1 with the combine function given (a GL enum); unit 1
    // stays active until the End call restores unit 0's modulate environment.
    void BeginMultitexturing_Combine_TwoTextures(int combine, const CM3DTexture2* t0, const CM3DTexture2* t1);
    void EndMultitexturing_Combine_TwoTextures();

    // out = m applied to in, integer vectors with 12 fraction bits.
    void TransformVectorToViewWorldSpace(const M3DXMatrix* m, const M3DXVector3* in, M3DXVector3* out) const;
    // Projects a world point with the view transform onto a 960x600-unit screen centred on 0.
    // Returns 1 with flags for the sides it lies beyond (1 left, 2 right, 4 below, 8 above); returns
    // 0 with flag 16 for a point too near or behind, 32 for one too far.
    int TestPositionVisibility(const M3DXVector3* world, M3DXVector3* screen, unsigned long* flags) const;
    // The same with the matrix m and the screen limits of the scaled 2-D layout.
    int TestPositionVisibility(const M3DXMatrix* m, const M3DXVector3* world, M3DXVector3* screen,
                               unsigned long* flags) const;

    // Swaps bits 0 to 7 with bits 16 to 23 (RGB and BGR orders); the other bytes stay.
    static int RevertColor(int colour);
    // Bytes 16-23, 8-15 and 0-7 of the colour as 12-bit fixed-point fractions in x, y and z; w = 0.
    static void GetFloatColor(int colour, M3DXVector4* out);

    CGame* GetGame() const { return m_pGame; }

private:
    M3DXMatrix m_transforms[3];
    CGame* m_pGame;
    uint32_t m_renderStates[M3DRS_COUNT];
};
