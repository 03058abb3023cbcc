// Mesh draws as GL calls: ranges advance the vertex pointer and index their own faces, empty ranges are
// skipped, the environment map adds unit 1 only when it is on (tuning included); and tangents.
#include "tests/model/ModelFixtures.h"
#include "tests/support/RecordingContext.h"

#include "engine/device/M3DDevice2.h"
#include "engine/model/M3DXMesh.h"
#include "engine/model/M3DXSkinMesh.h"
#include "engine/texture/M3DTexture2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace fixtures;

namespace {

int MeshDrawLoad(Bytes bytes, CM3DDevice2* device, CM3DXMesh* mesh) {
    CMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
    return M3DXLoadMeshFromStream(&stream, "t.mesh", device, static_cast<CM3DTextureManager*>(nullptr), nullptr, mesh,
                                  false);
}

} // namespace

TEST(MeshDraw, RangesAdvanceTheVertexPointerAndDrawTheirOwnFaces) {
    CM3DDevice2 device(nullptr);
    CM3DXMesh mesh;
    ASSERT_EQ(MeshDrawLoad(MeshFile({4, 6}), &device, &mesh), kM3DOk);
    ScopedRecordingContext gl;
    mesh.DrawDisplayList(0);
    ASSERT_EQ(gl.Log().CountOf("glDrawElements"), 2) << gl.Log().Describe();
    const GLCall* second = gl.Log().Find("glVertexPointer", 1);
    EXPECT_EQ(second->args[3], reinterpret_cast<int64_t>(mesh.m_pVertices + 4 * 20));
    const GLCall* draw = gl.Log().Find("glDrawElements", 1);
    EXPECT_EQ(draw->args[1], 4 * 3);
    EXPECT_EQ(draw->args[3], reinterpret_cast<int64_t>(mesh.m_pIndices + 2 * 3));
    EXPECT_EQ(mesh.m_pIndices[2 * 3 + 2], 2);  // relative to the range's own first vertex

    // A range without faces is skipped without moving the pointer.
    mesh.m_pRanges[0].faceCount = 0;
    gl.Log().Reset();
    mesh.DrawDisplayList(0);
    EXPECT_EQ(gl.Log().CountOf("glDrawElements"), 1);
    EXPECT_EQ(gl.Log().Find("glVertexPointer")->args[3], reinterpret_cast<int64_t>(mesh.m_pVertices));
}

TEST(MeshDraw, EnvironmentMapOnlyWhenActiveTexturedAndTunedOn) {
    CM3DDevice2 device(nullptr);
    CM3DXMesh mesh;
    ASSERT_EQ(MeshDrawLoad(MeshFile({4, 6}, 274), &device, &mesh), kM3DOk);
    CM3DTexture2 env;
    const int off = 0;
    struct Case {
        bool active;
        CM3DTexture2* texture;
        const int* tuning;
        bool expected;
    } cases[] = {{true, &env, nullptr, true}, {false, &env, nullptr, false}, {true, nullptr, nullptr, false},
                 {true, &env, &off, false}};
    for (const Case& c : cases) {
        CM3DXSkinMesh::s_bEnvMapActive = c.active;
        CM3DXSkinMesh::s_pEnvMapTexure = c.texture;
        CM3DXSkinMesh::s_pEnvMapTuning = c.tuning;
        ScopedRecordingContext gl;
        mesh.Draw(static_cast<const void*>(mesh.m_pVertices), nullptr, nullptr);
        const int pointers = gl.Log().CountOf("glTexCoordPointer");
        // Format 274 sets its own coordinates once a range; the environment map adds one a range.
        EXPECT_EQ(pointers, c.expected ? 4 : 2) << c.active << c.tuning;
        if (c.expected) {
            // The second range's environment coordinates start at its first vertex.
            std::vector<int64_t> envPointers;
            for (const GLCall& call : gl.Log().Calls()) {
                if (std::strcmp(call.name, "glTexCoordPointer") == 0 && call.args[2] == 0)
                    envPointers.push_back(call.args[3]);
            }
            ASSERT_EQ(envPointers.size(), 2u);
            EXPECT_EQ(envPointers[1], reinterpret_cast<int64_t>(CM3DXSkinMesh::s_EnvMapUVBuffer + 2 * 4));
        }
    }
    CM3DXSkinMesh::s_bEnvMapActive = false;
    CM3DXSkinMesh::s_pEnvMapTexure = nullptr;
    CM3DXSkinMesh::s_pEnvMapTuning = nullptr;
}

TEST(MeshDraw, TangentsOnlyForFormatsWithNormalsAndCoordinates) {
    CM3DDevice2 device(nullptr);
    CM3DXMesh plain;
    ASSERT_EQ(MeshDrawLoad(MeshFile({4}, 258), &device, &plain), kM3DOk);
    EXPECT_EQ(plain.SetTangent(true), 0);
    EXPECT_EQ(plain.m_pTangents, nullptr);

    CM3DXMesh lit;
    ASSERT_EQ(MeshDrawLoad(MeshFile({4}, 274), &device, &lit), kM3DOk);
    // Every vertex of the fixture has the same coordinates: no face contributes, the tangents stay zero.
    EXPECT_EQ(lit.SetTangent(true), 1);
    EXPECT_TRUE(lit.IsTangent());
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(lit.m_pTangents[i], 0.0f);
    // Spread u along x: the tangent follows +x, perpendicular to the +z normal.
    for (int v = 0; v < 4; ++v) {
        float* p = reinterpret_cast<float*>(lit.m_pVertices + v * 32);
        p[6] = p[0];
        p[7] = static_cast<float>(v % 2);
        p[1] = static_cast<float>(v % 2);
    }
    lit.SetTangent(true);
    EXPECT_NEAR(lit.m_pTangents[0], 1.0f, 1e-5);
    EXPECT_NEAR(lit.m_pTangents[2], 0.0f, 1e-5);
}

// Only the environment map's coordinate buffer is limited: skinned meshes with normals larger than it
// load, skin and draw, without the environment map; those within it get it.
TEST(MeshDraw, SkinnedMeshesWithNormalsOfAnySizeLoadAndDraw) {
    CM3DTexture2 env;
    CM3DXSkinMesh::s_bEnvMapActive = true;
    CM3DXSkinMesh::s_pEnvMapTexure = &env;
    for (auto [vertices, envMapped] : {std::pair{4, true}, {kM3DXMaxEnvMapVertices, true}, {kM3DXMaxEnvMapVertices + 1, false}, {9000, false}}) {
        CM3DDevice2 device(nullptr);
        CM3DXSkinMesh model;
        Bytes bytes = SkinnedFile("Bip01_Spine", 274, vertices);
        CMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_EQ(model.Load(&stream, "big.smesh", &device, nullptr), kM3DOk) << vertices;
        ScopedRecordingContext gl;
        model.DrawSkin(nullptr, nullptr, nullptr);
        EXPECT_EQ(gl.Log().CountOf("glDrawElements"), 1) << vertices;
        EXPECT_EQ(gl.Log().CountOf("glTexCoordPointer"), envMapped ? 2 : 1) << vertices;
    }
    CM3DXSkinMesh::s_bEnvMapActive = false;
    CM3DXSkinMesh::s_pEnvMapTexure = nullptr;
}
