// Readers and writers of the "M3DF" files: static meshes, frame trees with skins, animation sets.
// Used by CM3DXMesh, CM3DXSkinMesh, CM3DXAnimationController, the model tool and the tests.
#include "engine/model/M3DXFile.h"

#include "core/MemoryStream.h"
#include "core/PlatformServices.h"
#include "engine/device/M3DDevice2.h"
#include "engine/model/M3DXAnimation.h"
#include "engine/model/M3DXAnimation2.h"
#include "engine/model/M3DXMesh.h"
#include "engine/model/M3DXSkinInfo.h"
#include "engine/texture/M3DTextureManager.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// These sizes count bytes in the file, not sizeof any struct. The header's 32 is four 4-byte
// fields, a 12-byte centre and a 4-byte count; a mesh header's 84 is a 64-byte name and five
// words. Change one together with its reading code, because the bounds checks rest on them.
constexpr int kHeaderSize = 32;
constexpr int kMeshHeaderSize = 84;
constexpr int kRangeSize = 84;
constexpr int kFrameRecordSize = 168;
constexpr int kBoneRecordSize = 116;
constexpr int kSetRecordSize = 68;
constexpr int kAnimationRecordSize = 80;
// Twelve floats and a time word: 48 + 4.
constexpr int kMatrixKeySize = 52;
// Deeper frame trees than this are refused: the parser recurses once a level.
constexpr int kMaxFrameDepth = 256;

// A bounded reader: every count is checked against the bytes left before anything is allocated, and
// the first refusal keeps its reason for the one log line.
struct Reader {
    CStream* s;
    // Stays null until the first refusal; Log prints "unreadable" if it is still null.
    const char* why = nullptr;

    int64_t Left() const { return static_cast<int64_t>(s->GetLength()) - s->GetPosition(); }
    // Returns false so that a caller can refuse and leave in one statement. Later calls keep the
    // first reason, which is the one nearest the cause.
    bool Fail(const char* reason) {
        if (!why)
            why = reason;
        return false;
    }
    // count records of size bytes must still lie in the stream.
    bool Need(uint64_t count, uint64_t size) {
        // The product is taken in 64 bits, so a 32-bit count from the file times a record size
        // can't wrap and slip past the check. A position beyond the end counts as nothing left,
        // and a count of 0 passes.
        if (count * size > static_cast<uint64_t>(Left() < 0 ? 0 : Left()))
            return Fail("counts or sizes run past the end of the file");
        return true;
    }
    uint32_t U32() { return s->ReadUIntLE(); }
    float F32() {
        // Read as an integer and copied bit for bit, which keeps the float's pattern without
        // aliasing it through a pointer cast.
        const uint32_t u = s->ReadUIntLE();
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    // out must hold 64 bytes. The last one is overwritten with zero, so a field that fills its
    // whole width is cut to 63 characters and still ends.
    void Name(char* out) {
        s->Read(out, kM3DXNameSize);
        out[kM3DXNameSize - 1] = 0;
    }
    M3DXMatrix Matrix12() {
        float f[12];
        for (float& v : f)
            v = F32();
        return Convert12FloatToMatrix_Scale4096(f);
    }
    bool Header(_M3DXFile_Header* h) {
        // Tested ahead of the size check so that an empty stream gets its own reason in the log,
        // apart from a file that is merely too short.
        if (Left() <= 0)
            return Fail("the file is missing or empty");
        if (!Need(1, kHeaderSize))
            return false;
        s->Read(h->magic, 4);
        h->version = static_cast<int32_t>(U32());
        h->radius = F32();
        h->unused = U32();
        for (float& c : h->centre)
            c = F32();
        h->count = U32();
        if (!M3DXCheckXFileHeader(*h))
            return Fail("not an M3DF file of a known version");
        return true;
    }
    bool MeshHeader(_M3DXFile_MeshHeader* h) {
        if (!Need(1, kMeshHeaderSize))
            return false;
        Name(h->name);
        h->rangeCount = U32();
        h->faceCount = U32();
        h->vertexCount = U32();
        h->boneCount = U32();
        h->vertexFormat = U32();
        return true;
    }
};

void Log(const char* name, const char* why) {
    char line[400];
    std::snprintf(line, sizeof line, "%s refused: %s", name ? name : "(stream)", why ? why : "unreadable");
    appDebugLog("M3DF", line);
}

// One mesh body after its header, into mesh; range texture binding by the manager or the single texture.
bool ReadMeshBody(Reader& r, const _M3DXFile_MeshHeader& h, CM3DDevice2* device, CM3DTextureManager* textures,
                  CM3DTexture2* texture, CM3DXMesh* mesh, bool flipV) {
    // Mesh bodies are read in file order: ranges, vertices, indices. The indices are then rebased
    // from the whole mesh to their range. A refusal can come after Initialize, leaving the mesh
    // partly filled, so a caller must not use it when this returns false.
    const int size = GetVertexSize(h.vertexFormat);
    if (size == 0)
        return r.Fail("unknown vertex format");
    // Indices are 16 bits wide, so 65536 vertices (0 to 65535) is the most they can reach. The
    // face limit keeps the 6 bytes a face takes within a signed 32-bit size.
    if (h.rangeCount > 0xFFFF || h.vertexCount > 0xFFFF + 1u || h.faceCount > 0x7FFFFFFF / 6)
        return r.Fail("mesh counts out of range");
    // The whole body is checked before Initialize is given the counts. With 1 range, 4 vertices of
    // 32 bytes and 2 faces it needs 84 + 128 + 12 = 224 bytes.
    const uint64_t bytes = uint64_t(h.rangeCount) * kRangeSize + uint64_t(h.vertexCount) * size + uint64_t(h.faceCount) * 6;
    if (!r.Need(1, bytes))
        return false;
    // A texture manager takes precedence: the single texture matters only when there is no
    // manager.
    if (textures)
        mesh->Initialize(h.rangeCount, h.vertexFormat, h.vertexCount, h.faceCount, device, textures);
    else
        mesh->Initialize(h.rangeCount, h.vertexFormat, h.vertexCount, h.faceCount, device, texture);

    uint64_t vertexSum = 0;
    for (uint32_t i = 0; i < h.rangeCount; ++i) {
        M3DXAttributeRange& range = mesh->m_pRanges[i];
        r.Name(range.textureName);
        range.attributeId = static_cast<int>(r.U32());
        // Initialisers in one declaration run left to right, so these reads follow the file's
        // order. As arguments of one call they would have no fixed order.
        const uint32_t faceStart = r.U32(), faceCount = r.U32(), vertexStart = r.U32(), vertexCount = r.U32();
        // Added in 64 bits, so a start near 0xFFFFFFFF can't wrap round to a small end. Passing
        // also means both values fit the int fields below.
        if (uint64_t(faceStart) + faceCount > h.faceCount)
            return r.Fail("a range's faces lie beyond the face count");
        if (vertexCount > h.vertexCount)
            return r.Fail("range vertex counts do not add up to the vertex count");
        range.faceStart = static_cast<int>(faceStart);
        range.faceCount = static_cast<int>(faceCount);
        range.vertexStart = static_cast<int>(vertexStart);
        range.vertexCount = static_cast<int>(vertexCount);
        // Summed in 64 bits and compared after the loop, because the rebasing below places ranges
        // one after another by these counts.
        vertexSum += vertexCount;
        range.texture = textures ? textures->GetTextureFromName(range.textureName) : texture;
    }
    // A mesh without ranges skips this, and its indices then stay counted from the mesh's first
    // vertex.
    if (h.rangeCount > 0 && vertexSum != h.vertexCount)
        return r.Fail("range vertex counts do not add up to the vertex count");

    uint8_t* out = mesh->m_pVertices;
    const bool hasColour = (h.vertexFormat & 0x040) != 0, hasUV = (h.vertexFormat & 0x100) != 0;
    for (uint32_t v = 0; v < h.vertexCount; ++v) {
        float f[8];
        uint8_t colour[4] = {0, 0, 0, 0};
        // Counts the floats gathered so far: 3 for a position, 6 once a normal follows. It also
        // sets how many bytes are copied out below.
        int n = 0;
        // Positions are stored times 4096, so 8192 in the file becomes 2.0. Normals and texture
        // coordinates are taken as they are.
        f[n++] = r.F32() / 4096.0f;
        f[n++] = r.F32() / 4096.0f;
        f[n++] = r.F32() / 4096.0f;
        if (h.vertexFormat & 0x010)
            for (int k = 0; k < 3; ++k)
                f[n++] = r.F32();
        if (hasColour) {
            r.s->Read(colour, 4);
            // The file's fourth colour byte is read to keep the stream in step, then replaced by
            // 255.
            colour[3] = 255;
        }
        float uv[2] = {0, 0};
        if (hasUV) {
            uv[0] = r.F32();
            uv[1] = r.F32();
            if (flipV)
                uv[1] = 1.0f - uv[1];
        }
        // Tested after the record has been read: without a vertex buffer the stream must still
        // move past the vertices, or the indices would be read from the wrong place.
        if (!out)
            continue;
        uint8_t* p = out + static_cast<size_t>(v) * size;
        // The parts are packed in the order position, normal, colour, texture coordinates. Format
        // 0x112 writes 24 bytes of floats and then 8 of coordinates, 32 in all.
        std::memcpy(p, f, n * 4);
        p += n * 4;
        if (hasColour) {
            std::memcpy(p, colour, 4);
            p += 4;
        }
        if (hasUV)
            std::memcpy(p, uv, 8);
    }

    const uint32_t indexCount = h.faceCount * 3;
    for (uint32_t i = 0; i < indexCount; ++i)
        mesh->m_pIndices[i] = static_cast<uint16_t>(r.s->ReadUShortLE());
    // Covers the indices of faces that belong to no range too, which the loop below does not
    // visit.
    for (uint32_t i = 0; i < indexCount; ++i)
        if (mesh->m_pIndices[i] >= h.vertexCount)
            return r.Fail("a face index lies beyond the vertex count");
    // First vertex of the current range, counted from the mesh's first. It is the running sum of
    // the counts and not the stored vertexStart.
    int base = 0;
    for (uint32_t i = 0; i < h.rangeCount; ++i) {
        const M3DXAttributeRange& range = mesh->m_pRanges[i];
        uint16_t* idx = mesh->m_pIndices + range.faceStart * 3;
        for (int k = 0; k < range.faceCount * 3; ++k) {
            // Tested before the subtraction, so the result lies between 0 and the range's vertex
            // count less one. With ranges of 100 and 50 vertices, index 120 in the second becomes
            // 20, while 90 there is refused.
            if (idx[k] < base || idx[k] >= base + range.vertexCount)
                return r.Fail("a face index lies outside its range's vertices");
            idx[k] = static_cast<uint16_t>(idx[k] - base);
        }
        base += range.vertexCount;
    }
    if (r.s->RanShort())
        return r.Fail("the file ends inside a mesh");
    return true;
}

bool ReadSkin(Reader& r, const _M3DXFile_MeshHeader& h, M3DXMeshContainer* container) {
    // A first test against the fixed records alone, made before the bone array is allocated.
    if (!r.Need(h.boneCount, kBoneRecordSize))
        return false;
    // Hung on the container before it is filled, so that a refusal halfway leaves it reachable
    // from the frame tree.
    container->skin = new M3DXSkinInfomation(static_cast<int>(h.boneCount));
    for (uint32_t b = 0; b < h.boneCount; ++b) {
        M3DXSkinBone& bone = container->skin->bones[b];
        // Repeated for each bone, because the weights of the bones before it have used up bytes
        // that the first test counted as free.
        if (!r.Need(1, kBoneRecordSize))
            return false;
        r.Name(bone.name);
        const uint32_t weights = r.U32();
        container->skin->offsetMatrices[b] = r.Matrix12();
        // A weight takes 8 bytes, a vertex number and a float. Checking here bounds the allocation
        // below by the bytes left.
        if (!r.Need(weights, 8))
            return false;
        bone.weights = new M3DXSkinWeight[weights];
        bone.weightCount = static_cast<int>(weights);
        for (uint32_t w = 0; w < weights; ++w) {
            bone.weights[w].vertex = r.U32();
            bone.weights[w].weight = r.F32();
            // Weights number their vertices across the whole mesh, unlike the indices, which by
            // now count from their range.
            if (bone.weights[w].vertex >= h.vertexCount)
                return r.Fail("a skin weight names a vertex beyond the vertex count");
        }
    }
    return true;
}

bool ParseMesh(Reader& r, M3DXFrame* frame, CM3DDevice2* device, CM3DTextureManager* textures) {
    _M3DXFile_MeshHeader h;
    if (!r.MeshHeader(&h))
        return false;
    // Linked at the end of the frame's list before anything is read into it. That keeps the meshes
    // in file order and lets the hierarchy loader release a half-read one with the tree.
    auto* container = new M3DXMeshContainer;
    M3DXMeshContainer** tail = &frame->meshContainer;
    while (*tail)
        tail = &(*tail)->next;
    *tail = container;
    container->mesh = new CM3DXMesh;
    if (!ReadMeshBody(r, h, device, textures, nullptr, container->mesh, false))
        return false;
    // Without bones there is no skin block in the file, and the container keeps neither a skin nor
    // a vertex copy.
    if (h.boneCount == 0)
        return true;
    const CM3DXMesh* mesh = container->mesh;
    // In hex these are 0x002, 0x102, 0x112 and 0x142: position alone, with coordinates, with
    // normal and coordinates, with colour and coordinates. Other formats get no copy, but their
    // skin is still read, as its bytes follow either way.
    if (mesh->m_pVertices && (h.vertexFormat == 2 || h.vertexFormat == 258 || h.vertexFormat == 274 || h.vertexFormat == 322)) {
        const size_t bytes = static_cast<size_t>(mesh->m_nVertexCount) * mesh->m_nVertexSize;
        container->vertexCopy = new uint8_t[bytes];
        std::memcpy(container->vertexCopy, mesh->m_pVertices, bytes);
    }
    return ReadSkin(r, h, container);
}

// Reads one frame, its meshes and then its children by recursion, and appends it as the parent's
// last child. The parent must not be null. Top-level frames come in at depth 1, so 256 levels pass
// and the 257th is refused.
bool ParseFrame(Reader& r, M3DXFrame* parent, CM3DDevice2* device, CM3DTextureManager* textures, int depth) {
    if (depth > kMaxFrameDepth)
        return r.Fail("frames nested too deeply");
    if (!r.Need(1, 4 + kFrameRecordSize))
        return false;
    // The tag in front of the record is stepped over without being tested.
    r.U32();
    auto* frame = new M3DXFrame;
    frame->parent = parent;
    // Linked before its fields are read, so a refusal at any later step leaves the frame within
    // the tree that the caller releases.
    M3DXFrame** tail = &parent->firstChild;
    while (*tail)
        tail = &(*tail)->nextSibling;
    *tail = frame;
    r.Name(frame->name);
    frame->transformationMatrix = r.Matrix12();
    // Starts as the frame's own transform; the parent's is not multiplied in here.
    frame->combinedMatrix = frame->transformationMatrix;
    frame->meshMatrix = r.Matrix12();
    const uint32_t children = r.U32();
    const uint32_t meshes = r.U32();
    // Children and meshes differ in size, so the smaller minimum is used for both: 4 + 84 = 88
    // bytes against 168. Three children and two meshes therefore need at least 440 bytes. The sum
    // is taken in 64 bits so that two large counts can't wrap.
    if (!r.Need(uint64_t(children) + meshes, 4 + kMeshHeaderSize < kFrameRecordSize ? 4 + kMeshHeaderSize : kFrameRecordSize))
        return false;
    // Meshes come before children in the file although their count is stored after the children's.
    for (uint32_t i = 0; i < meshes; ++i) {
        if (!r.Need(1, 4))
            return false;
        r.U32();
        if (!ParseMesh(r, frame, device, textures))
            return false;
    }
    for (uint32_t i = 0; i < children; ++i)
        if (!ParseFrame(r, frame, device, textures, depth + 1))
            return false;
    return true;
}

bool ParseAnimation(Reader& r, CM3DXAnimationSet* set) {
    if (!r.Need(1, kAnimationRecordSize))
        return false;
    char bone[kM3DXNameSize];
    r.Name(bone);
    // Three words are stepped over, the quaternion and position counts among them: this path reads
    // matrix keys alone.
    r.U32();
    r.U32();
    r.U32();
    const uint32_t keys = r.U32();
    if (keys > 65532)
        return r.Fail("an animation has more keys than a bone can keep");
    if (!r.Need(keys, kMatrixKeySize))
        return false;
    // Sized for the keys kept below, which are the even ones and the last. Five keys keep 0, 2 and
    // 4, and (5 + 2) / 2 = 3; six keep 0, 2, 4 and 5, and (6 + 2) / 2 = 4. Change this together
    // with the test in the loop.
    auto* interpolator = new CM3DXKeyFrameInterpolator_Matrix(bone, static_cast<int>((keys + 2) / 2));
    set->AddInterpolator(interpolator);
    for (uint32_t k = 0; k < keys; ++k) {
        // Every key is read, kept or not, so that the stream stays in step.
        const M3DXMatrix m = r.Matrix12();
        const int time = static_cast<int>(r.U32());
        // The last key is kept even at an odd index, so halving the keys doesn't shorten the
        // animation.
        if (k % 2 == 0 || k == keys - 1)
            interpolator->AddMatrixKey(m, time);
    }
    interpolator->FitKeyStorage();
    return true;
}

bool ParseAnimationSet(Reader& r, CM3DXAnimationSet* set) {
    if (!r.Need(1, kSetRecordSize))
        return false;
    char name[kM3DXNameSize];
    r.Name(name);
    set->SetName(name);
    const uint32_t animations = r.U32();
    // Checks the fixed records only; ParseAnimation checks the keys of each as it reaches them.
    if (!r.Need(animations, kAnimationRecordSize))
        return false;
    for (uint32_t i = 0; i < animations; ++i)
        if (!ParseAnimation(r, set))
            return false;
    return true;
}

// Picks one kind of interpolator per bone: matrix keys if there are any, else quaternions with
// positions, else positions alone. A bone with no keys at all gets an empty position interpolator.
bool ParseAnimation2(Reader& r, CM3DXAnimationSet2* set) {
    if (!r.Need(1, kAnimationRecordSize))
        return false;
    char bone[kM3DXNameSize];
    r.Name(bone);
    r.U32();
    const uint32_t quaternions = r.U32(), positions = r.U32(), matrices = r.U32();
    if (matrices > 0) {
        if (!r.Need(matrices, kMatrixKeySize))
            return false;
        auto* keys = new CM3DXKeyFrameInterpolatorSet_Matrix(bone, static_cast<int>(matrices));
        set->AddInterpolator(keys);
        for (uint32_t k = 0; k < matrices; ++k) {
            // Read in a statement of its own, because C++ doesn't fix the order in which the
            // arguments of a call are evaluated and the matrix comes before its time in the file.
            const M3DXMatrix m = r.Matrix12();
            keys->AddKey(m, static_cast<int>(r.U32()));
        }
        return true;
    }
    auto position = [&r] {
        M3DXVector3f p;
        p.x = r.F32();
        p.y = r.F32();
        p.z = r.F32();
        return p;
    };
    if (quaternions > 0) {
        // Both blocks are checked as one total, since the positions follow the quaternions
        // directly: 10 quaternions and 4 positions take 160 + 48 = 208 bytes.
        if (!r.Need(1, uint64_t(quaternions) * 16 + uint64_t(positions) * 12))
            return false;
        auto* keys = new CM3DXKeyFrameInterpolatorSet_QuatAndPos(bone, static_cast<int>(quaternions),
                                                                 static_cast<int>(positions));
        set->AddInterpolator(keys);
        for (uint32_t k = 0; k < quaternions; ++k) {
            M3DXVector4f q;
            q.x = r.F32();
            q.y = r.F32();
            q.z = r.F32();
            q.w = r.F32();
            keys->AddQuaternionKey(q);
        }
        for (uint32_t k = 0; k < positions; ++k)
            keys->AddPositionKey(position());
        return true;
    }
    if (!r.Need(positions, 12))
        return false;
    auto* keys = new CM3DXKeyFrameInterpolatorSet_Pos(bone, static_cast<int>(positions));
    set->AddInterpolator(keys);
    // Position keys carry no time in the file, so it comes from the index: key 2 is at 6144. This
    // is the same spacing that the quaternion keys use.
    for (uint32_t k = 0; k < positions; ++k)
        keys->AddKey(position(), static_cast<int>(k) * 3072);
    return true;
}

} // namespace

bool M3DXCheckXFileHeader(const _M3DXFile_Header& header) {
    // The magic is four characters with no terminator, hence memcmp and not a string compare.
    return std::memcmp(header.magic, "M3DF", 4) == 0 && header.version < 4;
}

// Spreads 12 floats over four rows of three and fills the fourth column with 0, 0, 0, 1. f[9] to
// f[11] are the translation and land in elements 12 to 14.
M3DXMatrix Convert12FloatToMatrix(const float* f) {
    M3DXMatrix m;
    const int slots[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
    for (int i = 0; i < 12; ++i)
        m.m[slots[i]] = f[i];
    m.m[3] = m.m[7] = m.m[11] = 0;
    m.m[15] = 1;
    return m;
}

// The translation alone is scaled: a stored 8192 becomes 2.0, while the upper 3x3 part stays as it
// is.
M3DXMatrix Convert12FloatToMatrix_Scale4096(const float* f) {
    M3DXMatrix m = Convert12FloatToMatrix(f);
    m.m[12] /= 4096.0f;
    m.m[13] /= 4096.0f;
    m.m[14] /= 4096.0f;
    return m;
}

int M3DXLoadMeshFromStream(CStream* stream, const char* name, CM3DDevice2* device, CM3DTextureManager* textures,
                           CM3DTexture2* texture, CM3DXMesh* mesh, bool flipV) {
    Reader r{stream};
    _M3DXFile_Header h;
    _M3DXFile_MeshHeader mh;
    // Each step runs only if the one before it passed, so a refused header stops the reading and
    // its reason is the one logged.
    bool ok = r.Header(&h) && r.Need(1, 4);
    if (ok && r.U32() != 0)
        ok = r.Fail("a mesh file whose kind is not 0");
    // The bone count in the mesh header is not acted on here: this path loads the static mesh and
    // reads no skin.
    ok = ok && r.MeshHeader(&mh) && ReadMeshBody(r, mh, device, textures, texture, mesh, flipV);
    if (!ok) {
        Log(name, r.why);
        return kM3DFail;
    }
    // Set on success alone, and taken as stored, without the division by 4096 that vertex
    // positions get.
    std::memcpy(mesh->m_center, h.centre, sizeof h.centre);
    mesh->m_radius = h.radius;
    return kM3DOk;
}

int M3DXLoadMeshFromFile(const char* path, CM3DDevice2* device, CM3DTextureManager* textures, CM3DXMesh* mesh,
                         bool flipV) {
    CMemoryStream stream(path);
    return M3DXLoadMeshFromStream(&stream, path, device, textures, nullptr, mesh, flipV);
}

int M3DXLoadMeshFromFile(const char* path, CM3DDevice2* device, CM3DTexture2* texture, CM3DXMesh* mesh, bool flipV) {
    CMemoryStream stream(path);
    return M3DXLoadMeshFromStream(&stream, path, device, nullptr, texture, mesh, flipV);
}

int M3DXLoadMeshHierarchyFromStream(CStream* stream, const char* name, CM3DDevice2* device,
                                    CM3DTextureManager* textures, M3DXFrame** root, M3DXVector3f* centre,
                                    float* radius) {
    *root = nullptr;
    Reader r{stream};
    _M3DXFile_Header h;
    if (!r.Header(&h)) {
        Log(name, r.why);
        return kM3DFail;
    }
    // Written as soon as the header is accepted, so both can hold new values even when a frame is
    // refused later. Either pointer may be null.
    if (centre)
        *centre = {h.centre[0], h.centre[1], h.centre[2]};
    if (radius)
        *radius = h.radius;
    // A root that is not in the file; the file's top-level frames become its children. A count of
    // 0 yields this root alone.
    auto* top = new M3DXFrame;
    bool ok = r.Need(h.count, 4 + kFrameRecordSize);
    for (uint32_t i = 0; ok && i < h.count; ++i)
        ok = ParseFrame(r, top, device, textures, 1);
    if (ok && stream->RanShort())
        ok = r.Fail("the file ends inside a frame");
    if (!ok) {
        Log(name, r.why);
        // Frames, containers and skins were linked in as they were made, so the root is enough to
        // reach whatever was read so far.
        M3DXReleaseFrameTree(top);
        return kM3DFail;
    }
    *root = top;
    return kM3DOk;
}

int M3DXLoadMeshHierarchyFromFile(const char* path, CM3DDevice2* device, CM3DTextureManager* textures,
                                  M3DXFrame** root, M3DXVector3f* centre, float* radius) {
    CMemoryStream stream(path);
    return M3DXLoadMeshHierarchyFromStream(&stream, path, device, textures, root, centre, radius);
}

int M3DXLoadAnimationSetFromStream(CStream* stream, const char* name, CM3DXAnimationSet**& sets, int* count) {
    sets = nullptr;
    *count = 0;
    Reader r{stream};
    _M3DXFile_Header h;
    if (!r.Header(&h)) {
        Log(name, r.why);
        return kM3DFail;
    }
    // Compared as signed, so a count with its top bit set is taken as a file without sets, just
    // like 0, and reported as success.
    if (static_cast<int32_t>(h.count) < 1)
        return kM3DOk;
    if (!r.Need(h.count, 4 + kSetRecordSize)) {
        Log(name, r.why);
        return kM3DFail;
    }
    // The trailing parentheses set the slots to null. The clean-up below relies on it, since it
    // deletes every slot, including those that were never reached.
    auto* array = new CM3DXAnimationSet*[h.count]();
    bool ok = true;
    for (uint32_t i = 0; ok && i < h.count; ++i) {
        if (r.U32() != 2) {
            ok = r.Fail("an animation set without its tag");
            break;
        }
        array[i] = new CM3DXAnimationSet("");
        ok = ParseAnimationSet(r, array[i]);
        // A lone set takes the caller's name, which is the path when loaded from a file, in place
        // of the one stored with it. In a file of several sets they keep their stored names.
        if (ok && h.count == 1 && name)
            array[i]->SetName(name);
        array[i]->UpdateAnimationState();
    }
    if (ok && stream->RanShort())
        ok = r.Fail("the file ends inside an animation");
    if (!ok) {
        Log(name, r.why);
        for (uint32_t i = 0; i < h.count; ++i)
            delete array[i];
        delete[] array;
        return kM3DFail;
    }
    // Handed over after the last check, so the caller sees either a complete array or null and 0.
    sets = array;
    *count = static_cast<int>(h.count);
    return kM3DOk;
}

int M3DXLoadAnimationSetFromFile(const char* path, CM3DXAnimationSet**& sets, int* count) {
    CMemoryStream stream(path);
    return M3DXLoadAnimationSetFromStream(&stream, path, sets, count);
}

CM3DXAnimationSet2* M3DXLoadAnimationSet2FromStream(CStream* stream, const char* name) {
    Reader r{stream};
    _M3DXFile_Header h;
    if (!r.Header(&h) || !r.Need(1, 4)) {
        Log(name, r.why);
        return nullptr;
    }
    // Here the header's count is the number of descriptors. CM3DXAnimationSet2 keeps that number
    // in 16 bits, hence the upper limit.
    if (r.U32() != 3 || h.count > 0xFFFF) {
        Log(name, "not a sub-animation file");
        return nullptr;
    }
    if (!r.Need(h.count, 4)) {
        Log(name, r.why);
        return nullptr;
    }
    auto* set = new CM3DXAnimationSet2("", static_cast<int>(h.count));
    for (uint32_t i = 0; i < h.count; ++i) {
        _M3DXAnimation_SubAnimDesc_List d;
        d.frameCount = static_cast<uint16_t>(stream->ReadUShortLE());
        d.firstFrame = static_cast<uint16_t>(stream->ReadUShortLE());
        set->AddSubAnimDesc(d);
    }
    bool ok = r.Need(1, 4);
    // With any other tag the result is a set that has descriptors but no interpolators, which is
    // not an error.
    if (ok && r.U32() == 2) {
        ok = r.Need(1, kSetRecordSize);
        char setName[kM3DXNameSize];
        uint32_t animations = 0;
        if (ok) {
            // Read to step past the field; the name is not passed on to the set.
            r.Name(setName);
            animations = r.U32();
            ok = r.Need(animations, kAnimationRecordSize);
        }
        for (uint32_t i = 0; ok && i < animations; ++i)
            ok = ParseAnimation2(r, set);
    }
    if (ok && stream->RanShort())
        ok = r.Fail("the file ends inside an animation");
    if (!ok) {
        Log(name, r.why);
        delete set;
        return nullptr;
    }
    // Called once the interpolators have all been added, and skipped for a set that is refused.
    set->UpdateAnimationState();
    return set;
}

CM3DXAnimationSet2* M3DXLoadAnimationSet2FromFile(const char* path) {
    CMemoryStream stream(path);
    return M3DXLoadAnimationSet2FromStream(&stream, path);
}

namespace M3DXWriter {

// Lowest byte first, whatever the host's own byte order: 0x01020304 is written as 04 03 02 01.
void Int(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Short(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Float(std::vector<uint8_t>& out, float v) {
    uint32_t u;
    // The bit pattern is what gets stored, so 1.0f goes out as 00 00 80 3F.
    std::memcpy(&u, &v, 4);
    Int(out, u);
}
void Name(std::vector<uint8_t>& out, const std::string& name) {
    char field[kM3DXNameSize] = {};
    // Copies at most 63 characters into a zeroed field, so the 64 bytes written end in a zero and
    // a longer name is cut.
    std::strncpy(field, name.c_str(), kM3DXNameSize - 1);
    out.insert(out.end(), field, field + kM3DXNameSize);
}
// The inverse of Convert12FloatToMatrix_Scale4096. Elements 3, 7, 11 and 15 are not stored, so a
// matrix whose fourth column isn't 0, 0, 0, 1 does not survive the round trip.
void Matrix12(std::vector<uint8_t>& out, const M3DXMatrix& m) {
    const int slots[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int s : slots)
        Float(out, m.m[s]);
    for (int s = 12; s < 15; ++s)
        Float(out, m.m[s] * 4096.0f);
}
// What count means depends on the file: top-level frames, animation sets or descriptors.
void Header(std::vector<uint8_t>& out, float radius, const M3DXVector3f& centre, uint32_t count, int version) {
    out.insert(out.end(), {'M', '3', 'D', 'F'});
    Int(out, static_cast<uint32_t>(version));
    Float(out, radius);
    Int(out, 0);
    Float(out, centre.x);
    Float(out, centre.y);
    Float(out, centre.z);
    Int(out, count);
}
void MeshHeader(std::vector<uint8_t>& out, const std::string& name, uint32_t ranges, uint32_t faces,
                uint32_t vertices, uint32_t bones, uint32_t format) {
    Name(out, name);
    // The order must match Reader::MeshHeader, which tells these five words apart by position
    // alone.
    for (uint32_t v : {ranges, faces, vertices, bones, format})
        Int(out, v);
}
// faceStart and faceCount are in faces, not indices; the reader multiplies by 3. Across the ranges
// of a mesh the vertex counts must add up to the mesh's vertex count, or loading refuses it.
void Range(std::vector<uint8_t>& out, const std::string& texture, uint32_t attribute, uint32_t faceStart,
           uint32_t faceCount, uint32_t vertexStart, uint32_t vertexCount) {
    Name(out, texture);
    for (uint32_t v : {attribute, faceStart, faceCount, vertexStart, vertexCount})
        Int(out, v);
}
// Writes the 168 bytes of the record without the tag that goes before it, so the caller must add
// that word first. After the record the meshes must be written before the children.
void FrameRecord(std::vector<uint8_t>& out, const std::string& name, const M3DXMatrix& transform,
                 const M3DXMatrix& meshMatrix, uint32_t children, uint32_t meshes) {
    Name(out, name);
    Matrix12(out, transform);
    Matrix12(out, meshMatrix);
    Int(out, children);
    Int(out, meshes);
}
// Must be followed by as many vertex and weight pairs as weights says, 8 bytes each, before the
// next bone.
void BoneRecord(std::vector<uint8_t>& out, const std::string& name, uint32_t weights, const M3DXMatrix& offset) {
    Name(out, name);
    Int(out, weights);
    Matrix12(out, offset);
}
void AnimationRecord(std::vector<uint8_t>& out, const std::string& bone, uint32_t matrixKeys) {
    Name(out, bone);
    // The unused word, then quaternion and position counts of 0, so a reader of either layout
    // looks for matrix keys.
    Int(out, 0);
    Int(out, 0);
    Int(out, 0);
    Int(out, matrixKeys);
}
void MatrixKey(std::vector<uint8_t>& out, const M3DXMatrix& m, int32_t time) {
    Matrix12(out, m);
    // A negative time keeps its bits through the unsigned word, and the loaders cast it back to
    // int.
    Int(out, static_cast<uint32_t>(time));
}

} // namespace M3DXWriter
