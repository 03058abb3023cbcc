// The skin of one mesh: its bones with the vertices each moves and their weights, the offset matrices,
// and the software skinning of the four skinnable vertex formats. Used by the loaders and CM3DXSkinMesh.
#pragma once

#include "engine/math/Matrix.h"

#include <cstdint>

struct M3DXSkinWeight {
    uint32_t vertex;
    float weight;
};

struct M3DXSkinBone {
    char name[64];
    int weightCount;
    M3DXSkinWeight* weights;
};

struct M3DXSkinInfomation {
    explicit M3DXSkinInfomation(int boneCount);
    ~M3DXSkinInfomation();
    M3DXSkinInfomation(const M3DXSkinInfomation&) = delete;
    M3DXSkinInfomation& operator=(const M3DXSkinInfomation&) = delete;

    // Skins src into dst (vertexCount vertices of the format; 2, 258, 274 or 322): destination positions
    // are cleared and each bone adds weight x (frame matrix x offset matrix) x source position, weights
    // as stored. Normals of format 274 follow at detail level 2 only. Other formats are left alone.
    void TransformBones(int format, const uint8_t* src, uint8_t* dst, int vertexCount);

    int boneCount;
    M3DXSkinBone* bones;
    M3DXMatrix* boneMatrices;
    const M3DXMatrix** boneFrameMatrices;
    M3DXMatrix* offsetMatrices;
};
