// The "M3DF" model and animation files (".mesh", ".smesh", ".anim"):
// the byte layout, the loaders that build meshes, frame trees and animation sets, and the writers the
// model tool and the tests share.
#pragma once

#include "engine/math/Matrix.h"

#include <cstdint>
#include <string>
#include <vector>

class CStream;
class CM3DDevice2;
class CM3DTexture2;
class CM3DTextureManager;
class CM3DXMesh;
class CM3DXAnimationSet;
class CM3DXAnimationSet2;
struct M3DXFrame;

// Byte layout (little-endian; floats IEEE single; names are 64-byte zero-terminated fields):
//
//   header (32): "M3DF", i32 version (< 4), f32 radius, u32 unused, f32 centre[3], u32 count
//   matrix12 (48): 12 floats into elements 0-2, 4-6, 8-10, 12-14; the translation is stored x4096
//
//   ".mesh":  header; u32 kind = 0; mesh header; mesh body
//   mesh header (84): name[64], u32 ranges, u32 faces, u32 vertices, u32 bones, u32 vertex format
//   mesh body: ranges x (texture name[64], u32 attribute, u32 face start, u32 face count,
//              u32 vertex start, u32 vertex count); vertices x (format record, positions x4096);
//              faces x 3 u16 indices counted from the mesh's first vertex
//   ".smesh": header (count = top-level frames); count x (u32 tag, frame)
//   frame (168): name[64], matrix12 transform, matrix12 mesh matrix, u32 children, u32 meshes;
//              then meshes x (u32 tag, mesh header, mesh body, skin when bones > 0),
//              then children x (u32 tag, frame), depth first
//   skin: bones x (bone name[64], u32 weight count, matrix12 offset; weights x (u32 vertex, f32 weight))
//   ".anim":  header (count = sets); count x (u32 tag = 2, set name[64], u32 animations, animations)
//   animation (80): bone name[64], u32 unused, u32 quaternion keys, u32 position keys, u32 matrix keys;
//              then matrix keys x (matrix12, i32 time)
//   second layout: header (count = descriptors); u32 tag = 3; count x (u16 frames, u16 first frame);
//              u32 tag; when 2, a set record and animations whose keys are matrix keys when there are
//              any, else quaternion keys (4 floats) then position keys (3 floats), else position keys
//
// Every loader refuses a file that runs past its end or contradicts itself, with one log line, and
// never reads or writes outside what it allocated.

struct _M3DXFile_Header {
    char magic[4];
    int32_t version;
    float radius;
    uint32_t unused;
    float centre[3];
    uint32_t count;
};

struct _M3DXFile_MeshHeader {
    char name[64];
    uint32_t rangeCount;
    uint32_t faceCount;
    uint32_t vertexCount;
    uint32_t boneCount;
    uint32_t vertexFormat;
};

constexpr int kM3DXNameSize = 64;
// The environment-map coordinate buffer holds this many vertices: larger meshes load and draw, without
// the environment map.
constexpr int kM3DXMaxEnvMapVertices = 4096;

bool M3DXCheckXFileHeader(const _M3DXFile_Header& header);
M3DXMatrix Convert12FloatToMatrix(const float* f);
M3DXMatrix Convert12FloatToMatrix_Scale4096(const float* f);

int M3DXLoadMeshFromFile(const char* path, CM3DDevice2* device, CM3DTextureManager* textures, CM3DXMesh* mesh,
                         bool flipV);
int M3DXLoadMeshFromFile(const char* path, CM3DDevice2* device, CM3DTexture2* texture, CM3DXMesh* mesh, bool flipV);
// The same from a stream already open; name labels the log line.
int M3DXLoadMeshFromStream(CStream* stream, const char* name, CM3DDevice2* device, CM3DTextureManager* textures,
                           CM3DTexture2* texture, CM3DXMesh* mesh, bool flipV);

// *root is null on failure.
int M3DXLoadMeshHierarchyFromFile(const char* path, CM3DDevice2* device, CM3DTextureManager* textures,
                                  M3DXFrame** root, M3DXVector3f* centre, float* radius);
int M3DXLoadMeshHierarchyFromStream(CStream* stream, const char* name, CM3DDevice2* device,
                                    CM3DTextureManager* textures, M3DXFrame** root, M3DXVector3f* centre,
                                    float* radius);

// sets receives a new array of count sets (the caller frees the array with delete[]); null and 0 on
// failure or for a file without sets.
int M3DXLoadAnimationSetFromFile(const char* path, CM3DXAnimationSet**& sets, int* count);
int M3DXLoadAnimationSetFromStream(CStream* stream, const char* name, CM3DXAnimationSet**& sets, int* count);

// The second animation layout; null when refused.
CM3DXAnimationSet2* M3DXLoadAnimationSet2FromFile(const char* path);
CM3DXAnimationSet2* M3DXLoadAnimationSet2FromStream(CStream* stream, const char* name);

// Writers: append the records above to a byte buffer. Matrices are taken in model units and stored
// with their translation x4096; positions given to WriteVertex are stored as they are passed.
namespace M3DXWriter {
void Int(std::vector<uint8_t>& out, uint32_t v);
void Short(std::vector<uint8_t>& out, uint16_t v);
void Float(std::vector<uint8_t>& out, float v);
void Name(std::vector<uint8_t>& out, const std::string& name);
void Matrix12(std::vector<uint8_t>& out, const M3DXMatrix& m);
void Header(std::vector<uint8_t>& out, float radius, const M3DXVector3f& centre, uint32_t count, int version = 3);
void MeshHeader(std::vector<uint8_t>& out, const std::string& name, uint32_t ranges, uint32_t faces,
                uint32_t vertices, uint32_t bones, uint32_t format);
void Range(std::vector<uint8_t>& out, const std::string& texture, uint32_t attribute, uint32_t faceStart,
           uint32_t faceCount, uint32_t vertexStart, uint32_t vertexCount);
void FrameRecord(std::vector<uint8_t>& out, const std::string& name, const M3DXMatrix& transform,
                 const M3DXMatrix& meshMatrix, uint32_t children, uint32_t meshes);
void BoneRecord(std::vector<uint8_t>& out, const std::string& name, uint32_t weights, const M3DXMatrix& offset);
void AnimationRecord(std::vector<uint8_t>& out, const std::string& bone, uint32_t matrixKeys);
void MatrixKey(std::vector<uint8_t>& out, const M3DXMatrix& m, int32_t time);
} // namespace M3DXWriter
