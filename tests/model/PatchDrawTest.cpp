// Patches of a skinned model as GL calls: the card's colour by its parameter in the skinned and the
// key-frame draws, and the hair patch drawn at its bone with culling off and restored.
#include "tests/model/ModelFixtures.h"
#include "tests/support/RecordingContext.h"

#include "engine/device/M3DDevice2.h"
#include "engine/model/M3DXMesh.h"
#include "engine/model/M3DXSkinMesh.h"

#include <gtest/gtest.h>

#include <vector>

using namespace fixtures;

namespace {

struct CardModel {
    CardModel() {
        Bytes bytes = SkinnedFile();
        CMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_EQ(model.Load(&stream, "skin", &device, nullptr), kM3DOk);
        const uint8_t vertices[3 * 16] = {};
        EXPECT_EQ(device.BuildPrimitive(&card, M3DPT_TRIANGLELIST, 0, 1, M3DXVertex_XYZC, vertices), kM3DOk);
        EXPECT_TRUE(model.SetupPatch_Card("Bip01_Spine", 0));
    }
    const uint8_t* Colour(int vertex) const { return card.m_pVertices.get() + vertex * 16 + 12; }

    CM3DDevice2 device{nullptr};
    CM3DXSkinMesh model;
    CM3DXDisplayList card;
};

} // namespace

TEST(PatchDraw, SkinnedCardIsYellowForZeroAndRedOtherwise) {
    for (auto [parameter, green] : {std::pair{0, 255}, {1, 0}, {7, 0}}) {
        CardModel m;
        m.model.SetupPatchDP_Card(&m.card, parameter);
        ScopedRecordingContext gl;
        m.model.DrawSkin(nullptr, nullptr, nullptr);
        for (int v = 0; v < 3; ++v) {
            EXPECT_EQ(m.Colour(v)[0], 255);
            EXPECT_EQ(m.Colour(v)[1], green) << parameter;
            EXPECT_EQ(m.Colour(v)[2], 0);
            EXPECT_EQ(m.Colour(v)[3], 255);
        }
        EXPECT_EQ(gl.Log().CountOf("glDrawElements"), 2);  // the body's range and the card
        EXPECT_EQ(m.device.GetRenderState(M3DRS_CULLMODE), 0u);
    }
}

TEST(PatchDraw, KeyFrameCardColourAndHairPatch) {
    CardModel m;
    m.model.m_bHasSkin = false;
    // Key-frame draws attach patches only at frames that carry a mesh.
    ASSERT_TRUE(m.model.SetupPatch_Card("Bip01", 0));
    m.model.SetupPatchDP_Card(&m.card, 0);
    CM3DXMesh hair;
    Bytes bytes = MeshFile({4});
    CMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_EQ(M3DXLoadMeshFromStream(&stream, "hair", &m.device, static_cast<CM3DTextureManager*>(nullptr), nullptr,
                                     &hair, false),
              kM3DOk);
    ASSERT_TRUE(m.model.SetupPatch("Bip01", MESH_PATCH_0));
    m.model.SetupPatchMesh(&hair, 0, MESH_PATCH_0);
    ScopedRecordingContext gl;
    m.device.SetRenderState(M3DRS_CULLMODE, 2);
    gl.Log().Reset();
    m.model.DrawSkinOrKeyFrame(nullptr, nullptr);
    const GLCall* colour = gl.Log().Find("glColor4f");
    ASSERT_NE(colour, nullptr) << gl.Log().Describe();
    EXPECT_EQ(colour->args[0], 65536);
    EXPECT_EQ(colour->args[1], 8192);  // 0.125
    EXPECT_EQ(colour->args[2], 0);
    // Body, hair and card; culling is back where it was.
    EXPECT_EQ(gl.Log().CountOf("glDrawElements"), 3);
    EXPECT_EQ(m.device.GetRenderState(M3DRS_CULLMODE), 2u);
    EXPECT_EQ(gl.Log().CountOf("glPushMatrix"), gl.Log().CountOf("glPopMatrix"));
}

// The key-frame draw takes a frame's meshes, then its next sibling's whole tree, then its children:
// under the root, A (with child A1 and grandchild A2) and B (with child B1) draw as A, B, B1, A1, A2.
TEST(PatchDraw, KeyFrameDrawsSiblingsBeforeChildren) {
    // Each frame's mesh is a fan of its own size, so its draw shows in glDrawElements' count.
    struct Node {
        const char* name;
        int vertices;
        int children;
    } nodes[] = {{"R", 0, 2}, {"A", 4, 1}, {"A1", 6, 1}, {"A2", 7, 0}, {"B", 5, 1}, {"B1", 3, 0}};
    Bytes out;
    W::Header(out, 1, {0, 0, 0}, 1);
    for (const Node& n : nodes) {
        W::Int(out, 0);
        W::FrameRecord(out, n.name, Translation(1, 0, 0), Identity(), static_cast<uint32_t>(n.children),
                       n.vertices ? 1 : 0);
        if (n.vertices) {
            W::Int(out, 0);
            MeshBody(out, {n.vertices});
        }
    }
    CM3DDevice2 device(nullptr);
    CM3DXSkinMesh model;
    CMemoryStream stream(out.data(), static_cast<int>(out.size()));
    ASSERT_EQ(model.Load(&stream, "tree.smesh", &device, nullptr), kM3DOk);
    ASSERT_FALSE(model.HasSkin());
    ScopedRecordingContext gl;
    model.DrawKeyFrame(nullptr, nullptr);
    std::vector<int64_t> counts;
    for (int i = 0; const GLCall* call = gl.Log().Find("glDrawElements", i); ++i)
        counts.push_back(call->args[1]);
    // Indices drawn: 3 per face, a fan of n vertices has n - 2 faces.
    EXPECT_EQ(counts, (std::vector<int64_t>{6, 9, 3, 12, 15})) << gl.Log().Describe();
    EXPECT_EQ(gl.Log().CountOf("glPushMatrix"), gl.Log().CountOf("glPopMatrix"));
}
