// CM3DXMesh, an indexed triangle mesh with attribute ranges drawn through OpenGL ES vertex arrays, and
// M3DXFrame, a node of a model's frame (bone) tree. Used by the model loaders, skinned models and scenery.
#pragma once

#include "engine/math/Matrix.h"

#include <cstdint>

class CM3DDevice2;
class CM3DTexture2;
class CM3DTextureManager;
class CStream;
struct M3DXSkinInfomation;
class CM3DXKeyFrameInterpolatorSet;

// A colour handed to the draws (not read by them): bytes red, green, blue, alpha.
struct M3DXColor {
    uint8_t r, g, b, a;
};

// One material's faces and vertices; indices of its faces count from its own first vertex.
struct M3DXAttributeRange {
    CM3DTexture2* texture;
    char textureName[64];
    int attributeId;
    int faceStart;
    int faceCount;
    int vertexStart;
    int vertexCount;
};

class CM3DXMesh {
public:
    CM3DXMesh() = default;
    ~CM3DXMesh();
    CM3DXMesh(const CM3DXMesh&) = delete;
    CM3DXMesh& operator=(const CM3DXMesh&) = delete;

    void Initialize(int rangeCount, int format, int vertexCount, int faceCount, CM3DDevice2* device,
                    CM3DTextureManager* textures);
    void Initialize(int rangeCount, int format, int vertexCount, int faceCount, CM3DDevice2* device,
                    CM3DTexture2* texture);
    // Ranges always; vertices (positions zeroed) only with a device and a known format; face count x 3 indices.
    void AllocBuffer();

    int Load(const char* path, CM3DDevice2* device, CM3DTextureManager* textures, bool flipV);
    int Load(const char* path, CM3DDevice2* device, CM3DTexture2* texture, bool flipV);

    // A new array of vertex count (u, v) pairs (zeros for formats without coordinates); the caller frees it.
    float* GetUVBuffer() const;
    void SetUVBuffer(const float* uv);
    // One vertex's coordinates in place (no copy, no allocation); nothing for a vertex past the count or
    // a format without coordinates.
    void SetVertexUV(uint32_t vertex, float u, float v);
    // Tangents for formats with position, normal and coordinates (1); otherwise frees them (0).
    int SetTangent(bool on);
    bool IsTangent() const { return m_bTangent; }

    // Draws the mesh's own vertices range by range with the given texture, else each range's own.
    void Draw(CM3DTexture2* texture, M3DXColor* colour, signed char);
    void DrawDisplayList(signed char flag) { Draw(nullptr, nullptr, flag); }
    // Sets blending by the texture's alpha unless keepBlend, then Draw.
    void DrawDisplayListWithTexture(CM3DTexture2* texture, M3DXColor* colour, bool keepBlend);
    // Draws from outside vertices (a skinned copy) of this mesh's format and count; each range's own
    // texture first, the given one for ranges without. Adds the environment map when it is on.
    void Draw(const void* vertices, CM3DTexture2* texture, M3DXColor* colour);
    // Base texture on unit 0 and a light map with its own coordinates on unit 1, modulated.
    void DrawDisplayListWithLightMap(CM3DTexture2* lightMap, const void* lightMapUVs, CM3DTexture2* baseTexture,
                                     int baseMag, int baseMin, int lightMapMag, int lightMapMin);

    uint32_t m_nVertexCount = 0;
    int m_nFaceCount = 0;
    int m_nRangeCount = 0;
    CM3DDevice2* m_pDevice = nullptr;
    float m_center[3] = {0, 0, 0};
    float m_radius = 0;
    CM3DTexture2* m_pTexture = nullptr;
    CM3DTextureManager* m_pTextureManager = nullptr;
    M3DXAttributeRange* m_pRanges = nullptr;
    uint16_t* m_pIndices = nullptr;
    int m_nVertexFormat = 0;
    int m_nVertexSize = 0;
    uint8_t* m_pVertices = nullptr;
    bool m_bTangent = false;
    float* m_pTangents = nullptr;

private:
    void Free();
    void CalculateTangentArray();
};

// Sets the min and mag filters of the texture bound to GL_TEXTURE_2D (min GL_LINEAR on OpenGL ES 2).
void setupFiltering(int minFilter, int magFilter);

struct M3DXMeshContainer {
    ~M3DXMeshContainer();
    uint8_t* vertexCopy = nullptr;           // skinned output vertices; null when not skinned
    M3DXSkinInfomation* skin = nullptr;
    CM3DXMesh* mesh = nullptr;
    M3DXMeshContainer* next = nullptr;
};

struct M3DXFrame {
    M3DXFrame();
    // Deletes the frame's mesh containers, not its children or siblings.
    ~M3DXFrame();
    M3DXFrame(const M3DXFrame&) = delete;
    M3DXFrame& operator=(const M3DXFrame&) = delete;

    char name[64];
    M3DXMatrix transformationMatrix;
    M3DXMatrix meshMatrix;
    M3DXMatrix combinedMatrix;
    M3DXFrame* parent = nullptr;
    M3DXFrame* nextSibling = nullptr;
    M3DXFrame* firstChild = nullptr;
    M3DXMeshContainer* meshContainer = nullptr;
    CM3DXKeyFrameInterpolatorSet* interpolatorSet = nullptr;
};

// Depth first by exact name: the frame, its children's subtrees, then its following siblings.
M3DXFrame* M3DXFrameFind(M3DXFrame* start, const char* name);
// Deletes a whole tree: first child's tree, next sibling's tree, then the frame.
void M3DXReleaseFrameTree(M3DXFrame* frame);
