// The M3DF readers: headers, vertex scaling and V flip, range-relative indices, key thinning, set
// naming, and refusal of truncated or inconsistent files.
#include "tests/model/ModelFixtures.h"

#include "engine/device/M3DDevice2.h"
#include "engine/model/M3DXAnimation.h"
#include "engine/model/M3DXMesh.h"
#include "engine/model/M3DXSkinInfo.h"
#include "engine/model/M3DXSkinMesh.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// The bytes, the stream and the device end with this call, so the tests can read from the mesh
// afterwards only what it holds itself.
int LoadMesh(Bytes bytes, CM3DXMesh* mesh, bool flipV = false) {
    CM3DDevice2 device(nullptr);
    CMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
    return M3DXLoadMeshFromStream(&stream, "test.mesh", &device, static_cast<CM3DTextureManager*>(nullptr),
                                  nullptr, mesh, flipV);
}

// The caller supplies the device and declares it before the model, so it outlives the model.
int LoadSkin(Bytes bytes, CM3DXSkinMesh* model, CM3DDevice2* device) {
    CMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
    return model->Load(&stream, "test.smesh", device, nullptr);
}

// On success the caller owns the array and each set in it, and releases both through FreeSets.
int LoadAnim(Bytes bytes, const char* name, CM3DXAnimationSet**& sets, int* count) {
    CMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
    return M3DXLoadAnimationSetFromStream(&stream, name, sets, count);
}

void FreeSets(CM3DXAnimationSet** sets, int count) {
    for (int i = 0; i < count; ++i)
        delete sets[i];
    delete[] sets;
}

// The stride is in bytes and differs by format, so the offset is taken before the cast. Floats 0
// to 2 of the result are the position.
const float* Vertex(const CM3DXMesh& mesh, int i) {
    return reinterpret_cast<const float*>(mesh.m_pVertices + static_cast<size_t>(i) * mesh.m_nVertexSize);
}

} // namespace

TEST(M3DXFile, HeaderVersionsBelowFourAreAccepted) {
    // Version -1 must pass, so the comparison has to be signed; read as unsigned it would be far
    // above 4.
    for (auto [version, ok] : {std::pair{3, true}, {4, false}, {-1, true}, {100, false}}) {
        CM3DXMesh mesh;
        EXPECT_EQ(LoadMesh(MeshFile({3}, 258, version), &mesh), ok ? kM3DOk : kM3DFail) << version;
    }
    Bytes wrongMagic = MeshFile({3});
    wrongMagic[0] = 'X';
    CM3DXMesh mesh;
    EXPECT_EQ(LoadMesh(wrongMagic, &mesh), kM3DFail);
}

// File positions are divided by 4096: vertex 1 is stored as (4096, 8192, -4096) and reads (1, 2,
// -1). The radius and centre are stored unscaled and must come through unchanged.
TEST(M3DXFile, MeshReadsScaledPositionsCentreAndRadius) {
    CM3DXMesh mesh;
    ASSERT_EQ(LoadMesh(MeshFile({4}), &mesh), kM3DOk);
    EXPECT_EQ(mesh.m_nVertexCount, 4u);
    EXPECT_EQ(mesh.m_nFaceCount, 2);
    EXPECT_FLOAT_EQ(Vertex(mesh, 1)[0], 1.0f);
    EXPECT_FLOAT_EQ(Vertex(mesh, 1)[1], 2.0f);
    EXPECT_FLOAT_EQ(Vertex(mesh, 1)[2], -1.0f);
    EXPECT_FLOAT_EQ(mesh.m_radius, 2.5f);
    EXPECT_FLOAT_EQ(mesh.m_center[2], 3.0f);
}

TEST(M3DXFile, FlipVTurnsVOfFormatsWithCoordinates) {
    for (uint32_t format : {258u, 274u, 322u}) {
        CM3DXMesh mesh;
        ASSERT_EQ(LoadMesh(MeshFile({3}, format), &mesh, true), kM3DOk);
        // The coordinates end each of these vertices, so the last float is v: index 4 of 20 bytes
        // for format 258, index 7 of 32 for 274. The stored 0.25 becomes 1 - 0.25 = 0.75.
        EXPECT_FLOAT_EQ(Vertex(mesh, 0)[mesh.m_nVertexSize / 4 - 1], 0.75f) << format;
    }
    CM3DXMesh colours;
    // Format 66 is a position and a colour without coordinates, so a flip applied blindly to the
    // last float would corrupt the colour. The stored 0x00112233 has alpha 0 and 0x33 as its
    // lowest byte.
    ASSERT_EQ(LoadMesh(MeshFile({3}, 66), &colours, true), kM3DOk);
    const uint8_t* c = colours.m_pVertices + 12;
    EXPECT_EQ(c[0], 0x33);
    EXPECT_EQ(c[3], 255);  // alpha forced opaque
}

TEST(M3DXFile, IndicesBecomeRelativeToTheirRange) {
    CM3DXMesh mesh;
    ASSERT_EQ(LoadMesh(MeshFile({100, 50}), &mesh), kM3DOk);
    const M3DXAttributeRange& second = mesh.m_pRanges[1];
    EXPECT_EQ(second.vertexCount, 50);
    // Both start outside the possible indices, so the first one read replaces them. The file's
    // indices 100 to 149 less the range's first vertex, 100, give 0 to 49.
    int lo = 1 << 20, hi = -1;
    for (int i = second.faceStart * 3; i < (second.faceStart + second.faceCount) * 3; ++i) {
        lo = std::min<int>(lo, mesh.m_pIndices[i]);
        hi = std::max<int>(hi, mesh.m_pIndices[i]);
    }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 49);
    EXPECT_EQ(mesh.m_pIndices[2], 2);  // range 0 keeps its indices
}

TEST(M3DXFile, InconsistentMeshesAreRefused) {
    // Offsets: mesh header at 36 (ranges 100, faces 104, vertices 108, format 116), first range at 120
    // (vertex count at 200), vertices of format 258 at 204, indices after 4 x 20 bytes at 284.
    struct Case {
        const char* what;
        size_t at;
        // The large vertex count also tests the size arithmetic: 0x7FFFFFF vertices of 20 bytes
        // exceed a signed 32-bit integer.
        uint32_t value;
    } cases[] = {
        {"unknown vertex format", 116, 3},
        {"vertex count past the end", 108, 0x7FFFFFF},
        {"range count past the end", 100, 1000},
        {"range vertex counts not adding up", 200, 3},
        {"face index beyond the vertex count", 284, 0x00010009},
        {"kind not 0", 32, 1},
    };
    for (const Case& c : cases) {
        Bytes bytes = MeshFile({4});
        // Each case damages a fresh, valid file in one place. The four bytes go in low byte first,
        // so 0x00010009 covers two 16-bit indices: the first becomes 9, the second stays 1.
        PutU32(bytes, c.at, c.value);
        CM3DXMesh mesh;
        EXPECT_EQ(LoadMesh(bytes, &mesh), kM3DFail) << c.what;
    }
    // A second range's face reaching into the first range's vertices.
    Bytes bytes = MeshFile({4, 4});
    const size_t secondRangeIndices = 36 + 84 + 2 * 84 + 8 * 20 + 2 * 6;
    // The index changes from 4 to 1. That is still below the mesh's 8 vertices, so a check against
    // the total would accept it, but relative to the range's first vertex it is 1 - 4 = -3.
    bytes[secondRangeIndices] = 1;
    bytes[secondRangeIndices + 1] = 0;
    CM3DXMesh mesh;
    EXPECT_EQ(LoadMesh(bytes, &mesh), kM3DFail);
}

TEST(M3DXFile, EveryTruncationIsRefused) {
    const Bytes files[] = {MeshFile({4, 3}), SkinnedFile(), AnimFile({"a", "b"}, 3)};
    for (int kind = 0; kind < 3; ++kind) {
        const Bytes& whole = files[kind];
        // The length stops one short of the whole file, so even the loss of the final byte must be
        // noticed.
        for (size_t n = 0; n < whole.size(); ++n) {
            Bytes part(whole.begin(), whole.begin() + static_cast<long>(n));
            int result;
            if (kind == 0) {
                CM3DXMesh mesh;
                result = LoadMesh(part, &mesh);
            } else if (kind == 1) {
                CM3DDevice2 device(nullptr);
                CM3DXSkinMesh model;
                result = LoadSkin(part, &model, &device);
                EXPECT_EQ(model.GetRoot(), nullptr);
            } else {
                CM3DXAnimationSet** sets = nullptr;
                int count = 0;
                result = LoadAnim(part, "x.anim", sets, &count);
                // Cuts inside set "b" come after "a" is complete, and even then no partial array
                // may be handed out.
                EXPECT_EQ(sets, nullptr);
            }
            ASSERT_EQ(result, kM3DFail) << "kind " << kind << " cut at " << n;
        }
    }
}

TEST(M3DXFile, SkinnedModelLoadsItsBonesAndWeights) {
    CM3DDevice2 device(nullptr);
    CM3DXSkinMesh model;
    ASSERT_EQ(LoadSkin(SkinnedFile(), &model, &device), kM3DOk);
    EXPECT_TRUE(model.HasSkin());
    M3DXFrame* bip = M3DXFrameFind(model.GetRoot(), "Bip01");
    ASSERT_NE(bip, nullptr);
    ASSERT_NE(bip->meshContainer, nullptr);
    const M3DXSkinInfomation* skin = bip->meshContainer->skin;
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->boneCount, 2);
    EXPECT_EQ(skin->bones[1].weightCount, 2);
    EXPECT_NE(bip->meshContainer->vertexCopy, nullptr);
    // The skin points at the frame's own matrix, so later pose updates reach it without copying.
    // This frame's record follows the skin in the file, so bones can be bound by name only once
    // the whole tree is read.
    EXPECT_EQ(skin->boneFrameMatrices[1], &M3DXFrameFind(model.GetRoot(), "Bip01_Spine")->combinedMatrix);
}

TEST(M3DXFile, InconsistentSkinsAreRefused) {
    CM3DDevice2 device(nullptr);
    {
        // The first weight's vertex index (after the first bone record) at the vertex count.
        Bytes bytes = SkinnedFile();
        // The sum steps over the file header and mesh kind, the frame record, the child mesh's
        // kind, its header, one range, 4 vertices, 2 faces and the bone record. Valid vertex
        // indices are 0 to 3.
        PutU32(bytes, 36 + 168 + 4 + 84 + 84 + 4 * 20 + 2 * 6 + 116, 4);
        CM3DXSkinMesh model;
        EXPECT_EQ(LoadSkin(bytes, &model, &device), kM3DFail);
    }
    {
        // A skin bone the frame tree lacks: refused, the tree kept.
        CM3DXSkinMesh model;
        EXPECT_EQ(LoadSkin(SkinnedFile("Bip01_Nowhere"), &model, &device), kM3DFail);
        EXPECT_NE(model.GetRoot(), nullptr);
    }
    {
        // A skinned mesh with normals past the environment-map buffer.
        Bytes bytes = SkinnedFile("Bip01_Spine", 274);
        // This overwrites the mesh header's vertex count, while the range still counts 4 and only
        // 4 vertices follow.
        PutU32(bytes, 36 + 168 + 4 + 72, 5000);
        CM3DXSkinMesh model;
        EXPECT_EQ(LoadSkin(bytes, &model, &device), kM3DFail);
    }
}

TEST(M3DXFile, AnimationKeepsEvenKeysAndTheLast) {
    struct Case {
        int keys;
        std::vector<int> kept;
    } cases[] = {{5, {0, 200, 400}}, {4, {0, 200, 300}}, {1, {0}}};
    // With 4 keys, 0 and 2 are kept for being even and 3 for being last; with 5, the last key is
    // already even and must not appear twice.
    for (const Case& c : cases) {
        CM3DXAnimationSet** sets = nullptr;
        int count = 0;
        ASSERT_EQ(LoadAnim(AnimFile({"clip"}, c.keys), "act\\run.anim", sets, &count), kM3DOk);
        ASSERT_EQ(count, 1);
        CM3DXKeyFrameInterpolator_Matrix* bone = sets[0]->GetInterpolatorByIndex(0);
        ASSERT_EQ(bone->GetKeyCount(), static_cast<int>(c.kept.size())) << c.keys;
        for (size_t i = 0; i < c.kept.size(); ++i) {
            EXPECT_EQ(bone->GetKeyTime(static_cast<int>(i)), c.kept[i]);
            // Key k lies at time 100 k and moves x by k, so time / 100 shows that each matrix
            // stayed with its own time.
            EXPECT_FLOAT_EQ(bone->GetKey(static_cast<int>(i)).m[12], c.kept[i] / 100.0f);
        }
        FreeSets(sets, count);
    }
}

TEST(M3DXFile, SetNamesAndTags) {
    CM3DXAnimationSet** sets = nullptr;
    int count = 0;
    ASSERT_EQ(LoadAnim(AnimFile({"only"}, 3), "act\\run.anim", sets, &count), kM3DOk);
    // A lone set takes the name passed to the loader instead of its stored "only"; with two sets,
    // each keeps its stored name.
    EXPECT_STREQ(sets[0]->GetName(), "act\\run.anim");
    EXPECT_EQ(sets[0]->GetStoredPeriod(), 200);
    FreeSets(sets, count);

    ASSERT_EQ(LoadAnim(AnimFile({"one", "two"}, 3), "both.anim", sets, &count), kM3DOk);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(sets[0]->GetName(), "one");
    EXPECT_STREQ(sets[1]->GetName(), "two");
    FreeSets(sets, count);

    // The variables still hold the freed array and a count of 2, so the checks below pass only if
    // the failing load resets both itself.
    EXPECT_EQ(LoadAnim(AnimFile({"one", "two"}, 3, 5), "bad.anim", sets, &count), kM3DFail);
    EXPECT_EQ(sets, nullptr);
    EXPECT_EQ(count, 0);

    // A header announcing no sets is a valid file, not a failure.
    EXPECT_EQ(LoadAnim(AnimFile({}, 3), "empty.anim", sets, &count), kM3DOk);
    EXPECT_EQ(count, 0);
}
