// Vertex sizes of the interleaved formats and the display list's buffers.
// Used by the device, the meshes and the match scene's overlays.
#include "engine/device/M3DXDisplayList.h"

int GetVertexSize(unsigned long format) {
    switch (format) {
    case M3DXVertex_XYZ: return 12;
    case M3DXVertex_XYZN: return 24;
    case M3DXVertex_XYZC: return 16;
    case M3DXVertex_XYZT: return 20;
    case M3DXVertex_XYZNT: return 32;
    case M3DXVertex_XYZCT: return 24;
    default: return 0;
    }
}

CM3DXDisplayList::~CM3DXDisplayList() = default;

void CM3DXDisplayList::Clear() {
    m_pIndices.reset();
    m_pVertices.reset();
    m_nVertexCount = 0;
    m_nIndexCount = 0;
    m_nPrimitiveCount = 0;
    m_nMode = 4;
    m_nFormat = 0;
}
