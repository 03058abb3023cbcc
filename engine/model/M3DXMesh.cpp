// Indexed triangle meshes and their draws (own vertices, outside vertices with the environment map,
// light maps), tangents, and the frame tree's nodes. Used by the loaders, skinned models and scenery.
#include "engine/model/M3DXMesh.h"

#include "engine/device/M3DDevice2.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/model/M3DXFile.h"
#include "engine/model/M3DXSkinInfo.h"
#include "engine/model/M3DXSkinMesh.h"
#include "engine/texture/M3DTexture2.h"

#include <cmath>
#include <cstring>

// Keeps a mesh as one block of vertices, one of 16-bit indices and a table of ranges, and draws it
// through OpenGL ES. Initialize records the counts and allocates zeroed buffers, Load passes the
// mesh to a file loader, and the draws read the buffers without changing them. Indices count from
// the first vertex of their range, so the tangent code adds a running base where a draw moves its
// vertex pointer. The draws share OpenGL state, so the order of unit selection, binding and reset
// matters. The functions at the end search and delete the frame tree that owns meshes.
CM3DXMesh::~CM3DXMesh() { Free(); }

// Nulling each pointer lets this run more than once: AllocBuffer calls it before every allocation
// and the destructor calls it last. The device and textures are only referenced by the mesh and
// are not deleted here.
void CM3DXMesh::Free() {
    delete[] m_pRanges;
    delete[] m_pIndices;
    delete[] m_pVertices;
    delete[] m_pTangents;
    m_pRanges = nullptr;
    m_pIndices = nullptr;
    m_pVertices = nullptr;
    m_pTangents = nullptr;
    m_bTangent = false;
}

void CM3DXMesh::Initialize(int rangeCount, int format, int vertexCount, int faceCount, CM3DDevice2* device,
                           CM3DTextureManager* textures) {
    m_nRangeCount = rangeCount;
    m_nVertexFormat = format;
    m_nVertexCount = static_cast<uint32_t>(vertexCount);
    m_nFaceCount = faceCount;
    m_pDevice = device;
    m_pTextureManager = textures;
    m_pTexture = nullptr;
    // The counts and the vertex size must be set before AllocBuffer, which takes every array
    // length from them.
    m_nVertexSize = GetVertexSize(static_cast<unsigned long>(format));
    AllocBuffer();
}

void CM3DXMesh::Initialize(int rangeCount, int format, int vertexCount, int faceCount, CM3DDevice2* device,
                           CM3DTexture2* texture) {
    // The cast selects the texture manager overload; a bare nullptr would fit both overloads and
    // not compile.
    Initialize(rangeCount, format, vertexCount, faceCount, device, static_cast<CM3DTextureManager*>(nullptr));
    // Set after the shared Initialize, because that one clears m_pTexture.
    m_pTexture = texture;
}

void CM3DXMesh::AllocBuffer() {
    Free();
    m_pRanges = new M3DXAttributeRange[m_nRangeCount]();
    // Without a device or a vertex size the pointer stays null, and the draws, tangents and
    // coordinate methods test for that.
    if (m_pDevice && m_nVertexSize > 0)
        m_pVertices = new uint8_t[static_cast<size_t>(m_nVertexCount) * m_nVertexSize]();
    // Three indices per face, so 10 faces take 30 entries. The cast widens the count before the
    // multiplication.
    m_pIndices = new uint16_t[static_cast<size_t>(m_nFaceCount) * 3]();
}

int CM3DXMesh::Load(const char* path, CM3DDevice2* device, CM3DTextureManager* textures, bool flipV) {
    return M3DXLoadMeshFromFile(path, device, textures, this, flipV);
}

int CM3DXMesh::Load(const char* path, CM3DDevice2* device, CM3DTexture2* texture, bool flipV) {
    return M3DXLoadMeshFromFile(path, device, texture, this, flipV);
}

namespace {

// UVOffset is meaningful only when this holds: the pair is the last 8 bytes of a vertex, so a
// 32-byte vertex has it at byte 24. Each caller tests this first.
bool HasUV(int format) { return (format & 0x100) != 0; }
// The byte offset of the coordinate pair in a vertex of the format.
int UVOffset(int format) { return GetVertexSize(static_cast<unsigned long>(format)) - 8; }

} // namespace

// The pairs are packed without gaps, the layout SetUVBuffer takes back, so a caller can read,
// change and write them. The array comes from new[] and needs delete[].
float* CM3DXMesh::GetUVBuffer() const {
    auto* uv = new float[static_cast<size_t>(m_nVertexCount) * 2]();
    if (HasUV(m_nVertexFormat) && m_pVertices)
        for (uint32_t i = 0; i < m_nVertexCount; ++i)
            std::memcpy(uv + 2 * i, m_pVertices + static_cast<size_t>(i) * m_nVertexSize + UVOffset(m_nVertexFormat), 8);
    return uv;
}

// Expects two floats for each of the mesh's vertices. A null array or a format without coordinates
// leaves the vertices untouched.
void CM3DXMesh::SetUVBuffer(const float* uv) {
    if (HasUV(m_nVertexFormat) && m_pVertices && uv)
        for (uint32_t i = 0; i < m_nVertexCount; ++i)
            std::memcpy(m_pVertices + static_cast<size_t>(i) * m_nVertexSize + UVOffset(m_nVertexFormat), uv + 2 * i, 8);
}

void CM3DXMesh::SetVertexUV(uint32_t vertex, float u, float v) {
    if (!HasUV(m_nVertexFormat) || !m_pVertices || vertex >= m_nVertexCount)
        return;
    const float uv[2] = {u, v};
    std::memcpy(m_pVertices + static_cast<size_t>(vertex) * m_nVertexSize + UVOffset(m_nVertexFormat), uv, 8);
}

int CM3DXMesh::SetTangent(bool) {
    // All three bits are needed: 274 (0x112) passes, while 258 (0x102) lacks the normal bit and
    // takes the path that frees the tangents.
    if ((m_nVertexFormat & 0x112) == 0x112 && m_pVertices) {
        // An existing array is reused, so a second call recomputes the tangents from the current
        // vertices.
        if (!m_pTangents)
            m_pTangents = new float[static_cast<size_t>(m_nVertexCount) * 3]();
        CalculateTangentArray();
        m_bTangent = true;
        return 1;
    }
    delete[] m_pTangents;
    m_pTangents = nullptr;
    m_bTangent = false;
    return 0;
}

// Each range's faces index from the range's own first vertex, so every range accumulates into its own
// vertices; a multi-range mesh gets the same tangents as its ranges would separately.
void CM3DXMesh::CalculateTangentArray() {
    // The face loop only adds, so sums from an earlier call have to be cleared first.
    std::memset(m_pTangents, 0, sizeof(float) * 3 * m_nVertexCount);
    auto vertex = [this](uint32_t i) { return reinterpret_cast<const float*>(m_pVertices + static_cast<size_t>(i) * 32); };
    uint32_t base = 0;
    // A mesh without ranges is handled as one range that covers all faces from vertex 0.
    for (int r = 0; r < (m_nRangeCount > 0 ? m_nRangeCount : 1); ++r) {
        const int faceStart = m_nRangeCount > 0 ? m_pRanges[r].faceStart : 0;
        const int faceCount = m_nRangeCount > 0 ? m_pRanges[r].faceCount : m_nFaceCount;
        for (int f = faceStart; f < faceStart + faceCount; ++f) {
            // With ranges of 4 and 6 vertices, index 0 of the second range becomes vertex 4. A
            // face that reaches past the vertex count is skipped whole.
            const uint32_t i[3] = {base + m_pIndices[f * 3u], base + m_pIndices[f * 3u + 1], base + m_pIndices[f * 3u + 2]};
            if (i[0] >= m_nVertexCount || i[1] >= m_nVertexCount || i[2] >= m_nVertexCount)
                continue;
            const float *p0 = vertex(i[0]), *p1 = vertex(i[1]), *p2 = vertex(i[2]);
            const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
            const float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
            const float du1 = p1[6] - p0[6], dv1 = p1[7] - p0[7], du2 = p2[6] - p0[6], dv2 = p2[7] - p0[7];
            const float d = du1 * dv2 - du2 * dv1;
            // A face whose coordinates span almost no area would divide by nearly zero, so a fixed
            // large factor replaces the reciprocal.
            const float rr = std::fabs(d) < 1e-7f ? 1e7f : 1.0f / d;
            for (int k = 0; k < 3; ++k) {
                // Solves the edges for the direction in which u grows. For corners (0,0,0),
                // (1,0,0), (0,1,0) with coordinates (0,0), (1,0), (0,1), d is 1 and the result is
                // (1,0,0). It is added to all three corners, so shared vertices blend their faces.
                const float s = (dv2 * e1[k] - dv1 * e2[k]) * rr;
                for (uint32_t v : i)
                    m_pTangents[v * 3 + k] += s;
            }
        }
        // Advances even when faces were skipped, since the next range's indices count from the end
        // of this range's vertices.
        if (m_nRangeCount > 0)
            base += static_cast<uint32_t>(m_pRanges[r].vertexCount);
    }
    // Removes the part of the tangent along the normal, then normalizes. Normal (0,0,1) and sum
    // (3,0,4) give dot 4, then (3,0,0), then (1,0,0). This relies on unit normals. Sums that are
    // nearly zero, as for vertices no face uses, are not divided.
    for (uint32_t v = 0; v < m_nVertexCount; ++v) {
        const float* n = vertex(v) + 3;
        float* t = m_pTangents + v * 3;
        const float dot = n[0] * t[0] + n[1] * t[1] + n[2] * t[2];
        for (int k = 0; k < 3; ++k)
            t[k] -= n[k] * dot;
        const float len = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
        if (len >= 1e-7f)
            for (int k = 0; k < 3; ++k)
                t[k] /= len;
    }
}

namespace {

// Acts on whichever texture unit is active, so callers select the unit first. Without a texture
// the unit is disabled, or the previously bound one would still be applied.
void BindOrDisable(const CM3DTexture2* texture) {
    if (texture) {
        g_pGL->glEnable(GL_TEXTURE_2D);
        g_pGL->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture->GetGLTexture()));
    } else {
        g_pGL->glDisable(GL_TEXTURE_2D);
    }
}

void SetBlendFor(const CM3DTexture2* texture) {
    if (texture && texture->HasAlpha()) {
        g_pGL->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        g_pGL->glEnable(GL_BLEND);
    } else {
        g_pGL->glDisable(GL_BLEND);
    }
}

} // namespace

void CM3DXMesh::Draw(CM3DTexture2* texture, M3DXColor*, signed char) {
    if (!m_pVertices || !m_pDevice)
        return;
    // The pointer moves on by each drawn range's vertices because the indices restart at 0 in
    // every range.
    const uint8_t* v = m_pVertices;
    for (int r = 0; r < m_nRangeCount; ++r) {
        const M3DXAttributeRange& range = m_pRanges[r];
        if (range.faceCount == 0)
            continue;
        // The given texture overrides the range's own here; the draw from outside vertices prefers
        // the range's.
        BindOrDisable(texture ? texture : range.texture);
        m_pDevice->SetGLPointer(static_cast<unsigned long>(m_nVertexFormat), v);
        // The offset is in indices, not bytes: faceStart 10 begins at index 30.
        g_pGL->glDrawElements(GL_TRIANGLES, range.faceCount * 3, GL_UNSIGNED_SHORT, m_pIndices + range.faceStart * 3);
        v += static_cast<size_t>(m_nVertexSize) * range.vertexCount;
    }
}

void CM3DXMesh::DrawDisplayListWithTexture(CM3DTexture2* texture, M3DXColor* colour, bool keepBlend) {
    // Only the given texture decides the blending; with null, blending is turned off.
    if (!keepBlend)
        SetBlendFor(texture);
    Draw(texture, colour, 0);
}

void CM3DXMesh::Draw(const void* vertices, CM3DTexture2* texture, M3DXColor*) {
    if (!vertices || !m_pDevice)
        return;
    const uint8_t* v = static_cast<const uint8_t*>(vertices);
    // Coordinates for the map come from a buffer shared by all models, so meshes over the vertex
    // limit are drawn without it. EnvMapOn also ensures that the map texture is not null.
    const bool envMap = CM3DXSkinMesh::EnvMapOn() && m_nVertexCount <= static_cast<uint32_t>(kM3DXMaxEnvMapVertices);
    int firstVertex = 0;
    for (int r = 0; r < m_nRangeCount; ++r) {
        const M3DXAttributeRange& range = m_pRanges[r];
        CM3DTexture2* t = range.texture ? range.texture : texture;
        // With no texture from either source the blend state stays as the caller left it.
        if (t)
            SetBlendFor(t);
        BindOrDisable(t);
        m_pDevice->SetGLPointer(static_cast<unsigned long>(m_nVertexFormat), v);
        if (envMap) {
            // Binding and environment settings follow glActiveTexture, while coordinate arrays
            // follow glClientActiveTexture, so both have to be switched.
            g_pGL->glActiveTexture(GL_TEXTURE1);
            g_pGL->glClientActiveTexture(GL_TEXTURE1);
            g_pGL->glEnable(GL_TEXTURE_2D);
            g_pGL->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(CM3DXSkinMesh::s_pEnvMapTexure->GetGLTexture()));
            g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            // The coordinates follow the vertex pointer, range by range.
            g_pGL->glTexCoordPointer(2, GL_FLOAT, 0, CM3DXSkinMesh::s_EnvMapUVBuffer + 2 * firstVertex);
            // The unit adds the map's colour to the result of unit 0, so 0.5 and 0.25 give 0.75,
            // clamped at 1.
            g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
            g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PREVIOUS);
            g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_TEXTURE);
            g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
            g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
            // Unit 0 must be selected again before the next range binds its texture and sets its
            // vertex pointers.
            g_pGL->glActiveTexture(GL_TEXTURE0);
            g_pGL->glClientActiveTexture(GL_TEXTURE0);
        }
        if (range.faceCount > 0)
            g_pGL->glDrawElements(GL_TRIANGLES, range.faceCount * 3, GL_UNSIGNED_SHORT, m_pIndices + range.faceStart * 3);
        // Both offsets advance together, also for a range without faces, so vertices and map
        // coordinates stay paired.
        v += static_cast<size_t>(m_nVertexSize) * range.vertexCount;
        firstVertex += range.vertexCount;
    }
    // Unit 1 would otherwise keep its texture and coordinate array in later draws.
    if (envMap) {
        g_pGL->glActiveTexture(GL_TEXTURE1);
        g_pGL->glClientActiveTexture(GL_TEXTURE1);
        g_pGL->glDisable(GL_TEXTURE_2D);
        g_pGL->glBindTexture(GL_TEXTURE_2D, 0);
        g_pGL->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        g_pGL->glActiveTexture(GL_TEXTURE0);
        g_pGL->glClientActiveTexture(GL_TEXTURE0);
    }
}

// Filters are stored with the bound texture, so bind it on the active unit before calling.
// GL_LINEAR samples only the base level and needs no mipmaps.
void setupFiltering(int minFilter, int magFilter) {
    if (g_pGL->getOpenGLESVersion() == 2)
        minFilter = GL_LINEAR;
    g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    g_pGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
}

void CM3DXMesh::DrawDisplayListWithLightMap(CM3DTexture2* lightMap, const void* lightMapUVs, CM3DTexture2* baseTexture,
                                            int baseMag, int baseMin, int lightMapMag, int lightMapMin) {
    if (!m_pVertices || !m_pDevice)
        return;
    g_pGL->glEnable(GL_TEXTURE_2D);
    m_pDevice->SetGLPointer(static_cast<unsigned long>(m_nVertexFormat), m_pVertices);
    if (lightMapUVs) {
        g_pGL->glActiveTexture(GL_TEXTURE1);
        g_pGL->glClientActiveTexture(GL_TEXTURE1);
        g_pGL->glEnable(GL_TEXTURE_2D);
        g_pGL->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        g_pGL->glTexCoordPointer(2, GL_FLOAT, 0, lightMapUVs);
    }
    for (int r = 0; r < m_nRangeCount; ++r) {
        const M3DXAttributeRange& range = m_pRanges[r];
        if (range.faceCount == 0)
            continue;
        CM3DTexture2* base = baseTexture ? baseTexture : range.texture;
        if (!base) {
            g_pGL->glDisable(GL_TEXTURE_2D);
        } else if (lightMap) {
            g_pGL->glActiveTexture(GL_TEXTURE0);
            g_pGL->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(base->GetGLTexture()));
            // setupFiltering takes the min filter first, the reverse of this method's parameters.
            setupFiltering(baseMin, baseMag);
            g_pGL->glActiveTexture(GL_TEXTURE1);
            g_pGL->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lightMap->GetGLTexture()));
            setupFiltering(lightMapMin, lightMapMag);
            // The light map scales the base colour: 0.8 under a light of 0.5 becomes 0.4. Alpha's
            // first source is the result of unit 0.
            g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
            g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PREVIOUS);
            g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
            g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_TEXTURE);
            g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
            g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PREVIOUS);
            g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
            g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
        } else {
            g_pGL->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(base->GetGLTexture()));
            setupFiltering(baseMin, baseMag);
        }
        g_pGL->glDrawElements(GL_TRIANGLES, range.faceCount * 3, GL_UNSIGNED_SHORT, m_pIndices + range.faceStart * 3);
    }
    // The reset runs on both units whatever the ranges used, and ends with unit 0 active, where
    // the other draws expect to start.
    g_pGL->glActiveTexture(GL_TEXTURE1);
    g_pGL->glClientActiveTexture(GL_TEXTURE1);
    g_pGL->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    g_pGL->glDisable(GL_TEXTURE_2D);
    g_pGL->glBindTexture(GL_TEXTURE_2D, 0);
    g_pGL->glActiveTexture(GL_TEXTURE0);
    g_pGL->glClientActiveTexture(GL_TEXTURE0);
    // Unit 0 goes back to plain modulation. The source and operand values set below only take
    // effect once a later draw selects GL_COMBINE.
    g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
    g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_TEXTURE);
    g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    g_pGL->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// The container owns its vertex copy, skin and mesh, but not the next container; the frame's
// destructor walks that chain.
M3DXMeshContainer::~M3DXMeshContainer() {
    delete[] vertexCopy;
    delete skin;
    delete mesh;
}

M3DXFrame::M3DXFrame() {
    // An empty name and identity matrices make a new frame usable before a loader fills it: it
    // leaves its children's positions unchanged.
    name[0] = 0;
    transformationMatrix.LoadIdentity();
    meshMatrix.LoadIdentity();
    combinedMatrix.LoadIdentity();
}

M3DXFrame::~M3DXFrame() {
    while (meshContainer) {
        // The link has to be read before the container holding it is deleted.
        M3DXMeshContainer* next = meshContainer->next;
        delete meshContainer;
        meshContainer = next;
    }
}

// The search also covers the start's following siblings, not just its subtree. The first match
// wins when names repeat, a null start gives null, and name must not be null.
M3DXFrame* M3DXFrameFind(M3DXFrame* start, const char* name) {
    for (M3DXFrame* f = start; f; f = f->nextSibling) {
        if (std::strcmp(f->name, name) == 0)
            return f;
        if (M3DXFrame* found = M3DXFrameFind(f->firstChild, name))
            return found;
    }
    return nullptr;
}

void M3DXReleaseFrameTree(M3DXFrame* frame) {
    // Siblings iteratively, children recursively: a long sibling chain costs no stack.
    while (frame) {
        // The children go first, while the frame that points to them still exists. Called on a
        // frame inside a tree, this also deletes its later siblings and leaves the parent's
        // pointer as it was.
        M3DXReleaseFrameTree(frame->firstChild);
        M3DXFrame* next = frame->nextSibling;
        delete frame;
        frame = next;
    }
}
