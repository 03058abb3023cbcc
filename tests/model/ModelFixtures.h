// Small M3DF files built in memory with the shared writer, for the model tests.
// Used by the model test suite.
#pragma once

#include "core/MemoryStream.h"
#include "engine/model/M3DXFile.h"

#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;
namespace W = M3DXWriter;

inline M3DXMatrix Identity() {
    M3DXMatrix m;
    m.LoadIdentity();
    return m;
}

inline M3DXMatrix Translation(float x, float y, float z) {
    M3DXMatrix m;
    m.DefTranslate(x, y, z);
    return m;
}

// A mesh body of format 258 (xyz, uv): one range per entry of counts, each a fan of triangles over its
// vertices with file indices counted from the mesh's first vertex.
inline void MeshBody(Bytes& out, const std::vector<int>& counts, uint32_t bones = 0, uint32_t format = 258) {
    int vertices = 0, faces = 0;
    for (int c : counts) {
        vertices += c;
        faces += c - 2;
    }
    W::MeshHeader(out, "mesh", static_cast<uint32_t>(counts.size()), faces, vertices, bones, format);
    int faceStart = 0, vertexStart = 0;
    for (int c : counts) {
        W::Range(out, "tex.png", 0, faceStart, c - 2, vertexStart, c);
        faceStart += c - 2;
        vertexStart += c;
    }
    for (int v = 0; v < vertices; ++v) {
        W::Float(out, 4096.0f * v);
        W::Float(out, 8192.0f);
        W::Float(out, -4096.0f);
        if (format & 0x010) {
            W::Float(out, 0);
            W::Float(out, 0);
            W::Float(out, 1);
        }
        if (format & 0x040)
            W::Int(out, 0x00112233);
        if (format & 0x100) {
            W::Float(out, 0.5f);
            W::Float(out, 0.25f);
        }
    }
    vertexStart = 0;
    for (int c : counts) {
        for (int f = 0; f < c - 2; ++f) {
            W::Short(out, static_cast<uint16_t>(vertexStart));
            W::Short(out, static_cast<uint16_t>(vertexStart + f + 1));
            W::Short(out, static_cast<uint16_t>(vertexStart + f + 2));
        }
        vertexStart += c;
    }
}

inline Bytes MeshFile(const std::vector<int>& counts, uint32_t format = 258, int version = 3) {
    Bytes out;
    W::Header(out, 2.5f, {1, 2, 3}, 0, version);
    W::Int(out, 0);
    MeshBody(out, counts, 0, format);
    return out;
}

// "Bip01" at the origin with child "Bip01_Spine" at (0, 1, 0); Bip01's skinned mesh of 4 vertices
// (or more, in one fan) whose vertices 0-1 follow Bip01 and 2-3 the spine, vertex 3 weighted 0.25 and
// 0.5 by the two bones.
inline Bytes SkinnedFile(const char* secondBone = "Bip01_Spine", uint32_t format = 258, int vertices = 4) {
    Bytes out;
    W::Header(out, 1, {0, 0, 0}, 1);
    W::Int(out, 0);
    W::FrameRecord(out, "Bip01", Identity(), Identity(), 1, 1);
    W::Int(out, 0);
    MeshBody(out, {vertices}, 2, format);
    W::BoneRecord(out, "Bip01", 3, Identity());
    for (auto [v, w] : {std::pair{0u, 1.0f}, {1u, 1.0f}, {3u, 0.25f}}) {
        W::Int(out, v);
        W::Float(out, w);
    }
    W::BoneRecord(out, secondBone, 2, Translation(0, -1, 0));
    for (auto [v, w] : {std::pair{2u, 1.0f}, {3u, 0.5f}}) {
        W::Int(out, v);
        W::Float(out, w);
    }
    W::Int(out, 0);
    W::FrameRecord(out, "Bip01_Spine", Translation(0, 1, 0), Identity(), 0, 0);
    return out;
}

// One set per entry of names, each animating "Bip01" with keys keys apart 100 time units, key k
// translating by (k, 0, 0).
inline Bytes AnimFile(const std::vector<std::string>& names, int keys, uint32_t tag = 2) {
    Bytes out;
    W::Header(out, 0, {0, 0, 0}, static_cast<uint32_t>(names.size()));
    for (const std::string& name : names) {
        W::Int(out, tag);
        W::Name(out, name);
        W::Int(out, 1);
        W::AnimationRecord(out, "Bip01", static_cast<uint32_t>(keys));
        for (int k = 0; k < keys; ++k)
            W::MatrixKey(out, Translation(static_cast<float>(k), 0, 0), 100 * k);
    }
    return out;
}

inline void PutU32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace fixtures
