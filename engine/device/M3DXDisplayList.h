// An indexed vertex list ready for glDrawElements: interleaved vertices in one format and 16-bit
// indices. Built by CM3DDevice2::BuildPrimitive or BatchPrimitive; drawn by CM3DDevice2::DrawDisplayList.
#pragma once

#include <cstdint>
#include <memory>

// Vertex-format codes: the sum of position 0x002, normal 0x010, colour 0x040 and one texture-
// coordinate pair 0x100. Components are interleaved in that order; floats are 32-bit and the colour
// is four bytes R, G, B, A.
enum M3DXVertexFormat : unsigned long {
    M3DXVertex_XYZ = 2,      // 12 bytes
    M3DXVertex_XYZN = 18,    // 24 bytes
    M3DXVertex_XYZC = 66,    // 16 bytes
    M3DXVertex_XYZT = 258,   // 20 bytes
    M3DXVertex_XYZNT = 274,  // 32 bytes
    M3DXVertex_XYZCT = 322,  // 24 bytes
};

// Bytes per vertex of a format code; 0 for a code not listed above.
int GetVertexSize(unsigned long format);

// 16-bit indices reach 65536 vertices; no list, merged ones included, holds more.
constexpr int kMaxDisplayListVertices = 65536;

class CM3DXDisplayList {
public:
    CM3DXDisplayList() = default;
    virtual ~CM3DXDisplayList();
    CM3DXDisplayList(const CM3DXDisplayList&) = delete;
    CM3DXDisplayList& operator=(const CM3DXDisplayList&) = delete;

    // Frees both buffers and returns the list to its new state: no data, mode GL_TRIANGLES.
    void Clear();
    // The vertices as floats, for code that reads positions and coordinates back.
    float* GetVertexFloats() { return reinterpret_cast<float*>(m_pVertices.get()); }

    std::unique_ptr<uint16_t[]> m_pIndices;
    std::unique_ptr<uint8_t[]> m_pVertices;
    int m_nVertexCount = 0;
    int m_nIndexCount = 0;
    int m_nPrimitiveCount = 0;  // lines, triangles or quads described
    int m_nMode = 4;            // GL_TRIANGLES, or GL_LINES after a line build
    unsigned long m_nFormat = 0;
};
