// Software skinning of the four skinnable vertex formats, in float arithmetic.
// Used by CM3DXSkinMesh every frame.
#include "engine/model/M3DXSkinInfo.h"

#include "engine/device/M3DDevice2.h"

#include <cstring>

// Moves a mesh's vertices with its bones on the CPU. The constructor allocates the per-bone
// arrays, the owner fills in weights and offset matrices and points each bone at a frame matrix,
// and TransformBones then builds every bone's matrix and adds its weighted share to the output.
M3DXSkinInfomation::M3DXSkinInfomation(int count)
    : boneCount(count), bones(new M3DXSkinBone[count]()), boneMatrices(new M3DXMatrix[count]),
      boneFrameMatrices(new const M3DXMatrix*[count]()), offsetMatrices(new M3DXMatrix[count]) {
    // With identity matrices, a bone that has neither frame nor offset leaves its vertices in
    // place.
    for (int i = 0; i < count; ++i) {
        boneMatrices[i].LoadIdentity();
        offsetMatrices[i].LoadIdentity();
    }
}

M3DXSkinInfomation::~M3DXSkinInfomation() {
    for (int i = 0; i < boneCount; ++i)
        delete[] bones[i].weights;
    delete[] bones;
    delete[] boneMatrices;
    // Frees only the array of pointers; the matrices they point to belong to the frames.
    delete[] boneFrameMatrices;
    delete[] offsetMatrices;
}

void M3DXSkinInfomation::TransformBones(int format, const uint8_t* src, uint8_t* dst, int vertexCount) {
    int size;
    bool normals = false;
    switch (format) {
    case 2: size = 12; break;
    case 258: size = 20; break;
    case 274:
        size = 32;
        // At other detail levels the normals already in dst stay as they are.
        normals = g_nCurrentLODLevel == 2;
        break;
    case 322: size = 24; break;
    default: return;
    }
    // Only the fields summed below are cleared. Coordinates and colours are never written, so dst
    // must already hold them. A vertex without weights ends at the origin.
    for (int i = 0; i < vertexCount; ++i) {
        float* d = reinterpret_cast<float*>(dst + static_cast<size_t>(i) * size);
        d[0] = d[1] = d[2] = 0;
        if (normals)
            d[3] = d[4] = d[5] = 0;
    }
    for (int b = 0; b < boneCount; ++b) {
        M3DXMatrix& M = boneMatrices[b];
        if (boneFrameMatrices[b])
            M.GetProduct(boneFrameMatrices[b], &offsetMatrices[b]);
        else
            M = offsetMatrices[b];
        const float* m = M.m;
        const M3DXSkinBone& bone = bones[b];
        for (int k = 0; k < bone.weightCount; ++k) {
            const uint32_t v = bone.weights[k].vertex;
            if (v >= static_cast<uint32_t>(vertexCount))
                continue;
            const float w = bone.weights[k].weight;
            const float* s = reinterpret_cast<const float*>(src + static_cast<size_t>(v) * size);
            float* d = reinterpret_cast<float*>(dst + static_cast<size_t>(v) * size);
            // The matrix is stored by columns with the translation in elements 12 to 14. If two
            // bones place x at 2 and 6 with weights 0.75 and 0.25, the sum is 3.
            d[0] += w * (m[0] * s[0] + m[4] * s[1] + m[8] * s[2] + m[12]);
            d[1] += w * (m[1] * s[0] + m[5] * s[1] + m[9] * s[2] + m[13]);
            d[2] += w * (m[2] * s[0] + m[6] * s[1] + m[10] * s[2] + m[14]);
            if (normals) {
                // Directions take no translation, and the sum is not normalized.
                d[3] += w * (m[0] * s[3] + m[4] * s[4] + m[8] * s[5]);
                d[4] += w * (m[1] * s[3] + m[5] * s[4] + m[9] * s[5]);
                d[5] += w * (m[2] * s[3] + m[6] * s[4] + m[10] * s[5]);
            }
        }
    }
}
