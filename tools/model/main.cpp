// The model tool: M3DF files from the readable sources of content/models.
// Used by the content build (content/models/Models.cmake) and the model tests.
//
//   model smesh SKELETON OUT        a skinned figure: bones and box-built body parts
//   model mesh SOURCE OUT           a static mesh: boxes and spheres
//   model anim SKELETON CLIPS NAME OUT   clip NAME of the clip source, bound to the skeleton's bones
//
// Sources are lines of words; "#" starts a comment. Lengths are centimetres (a metre is 160 file units).
//   texture NAME                          texture name of the mesh's one range
//   bone NAME PARENT X Y Z [RZ]           offset from the parent, rest rotation about z in degrees
//   box BONE X0 Y0 Z0 X1 Y1 Z1 U0 V0 U1 V1 [blend BONE2]   a box in bind-pose space moved by BONE,
//                                         with its pixel rectangle of the 256x256 texture ("box - ..."
//                                         in a mesh); with blend, its top face is shared with BONE2
//   sphere R SEGMENTS RINGS U0 V0 U1 V1   (meshes) a sphere about the origin
// Clip sources:
//   pose NAME / BONE RX RY RZ ...         a pose: rotations in degrees about the bone's rest axes
//   clip FILE cycle FRAMES POSE           a looping clip over a base pose; then its motions:
//     swing BONE AXIS DEGREES PHASE       a sine swing once a cycle (phase in degrees)
//     bob BONE CM PHASE                   a vertical sine bounce twice a cycle
//   clip FILE sequence FRAMES             poses held at frames, blended between
//     at FRAME POSE
//   clip FILE mirror SOURCE               the mirrored twin of clip SOURCE (defined anywhere in the
//                                         file, not itself a mirror): every bone moves as its left/right
//                                         twin (_L_ and _R_ swapped) does in SOURCE, its rotations about
//                                         y and z reversed, so a turn or step to one side becomes the
//                                         same to the other side
// A clip of F frames is written as 2F - 1 keys 1024 time units apart: the game keeps the even keys and
// plays them at twice the time, so the odd keys are the in-betweens.
#include "core/QuotedName.h"
#include "engine/math/Matrix.h"
#include "engine/model/M3DXFile.h"
#include "tools/cli/ToolCli.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace W = M3DXWriter;
using Bytes = std::vector<uint8_t>;

constexpr float kFilePerCm = 1.6f;           // file units per centimetre
constexpr float kModelPerCm = 1.6f / 4096;   // model units per centimetre
constexpr float kDeg = 3.14159265358979f / 180;

struct Bone {
    std::string name;
    int parent = -1;
    M3DXMatrix local;    // rest transform relative to the parent, model units
    M3DXMatrix world;    // bind pose
    std::vector<int> children;
};

struct Vertex {
    float p[3], n[3], uv[2];
    bool top;  // on the box's top face
};

struct Part {
    int bone;       // -1 for static meshes
    int blend = -1; // the bone that shares the top face's vertices half and half
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
};

struct Source {
    std::string texture = "texture.png";
    std::vector<Bone> bones;
    std::vector<Part> parts;
    std::map<std::string, int> byName;
};

[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "model: %s\n", what.c_str());
    std::exit(1);
}

std::vector<std::vector<std::string>> ReadLines(const char* path) {
    std::ifstream in(path);
    if (!in)
        Die("cannot read " + QuotedName(path));
    std::vector<std::vector<std::string>> lines;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        if (!w.empty())
            lines.push_back(w);
    }
    return lines;
}

float Num(const std::vector<std::string>& w, size_t i) {
    if (i >= w.size())
        Die("missing number in \"" + w[0] + "\" line");
    return std::stof(w[i]);
}

void AddBox(Part& part, const float a[3], const float b[3], const float uv[4]) {
    static const int kFaces[6][4][3] = {
        {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, {{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}},
        {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, {{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}},
        {{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
    };
    static const float kNormals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    static const float kCorners[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int f = 0; f < 6; ++f) {
        const auto base = static_cast<uint16_t>(part.vertices.size());
        for (int c = 0; c < 4; ++c) {
            Vertex v;
            for (int k = 0; k < 3; ++k) {
                v.p[k] = (kFaces[f][c][k] ? b[k] : a[k]) * kFilePerCm;
                v.n[k] = kNormals[f][k];
            }
            v.top = kFaces[f][c][1] != 0;
            v.uv[0] = (uv[0] + (uv[2] - uv[0]) * kCorners[c][0]) / 256.0f;
            v.uv[1] = (uv[1] + (uv[3] - uv[1]) * kCorners[c][1]) / 256.0f;
            part.vertices.push_back(v);
        }
        for (int i : {0, 2, 1, 0, 3, 2})
            part.indices.push_back(static_cast<uint16_t>(base + i));
    }
}

void AddSphere(Part& part, float r, int segments, int rings, const float uv[4]) {
    for (int i = 0; i <= rings; ++i) {
        const float phi = 3.14159265f * i / rings;
        for (int j = 0; j <= segments; ++j) {
            const float theta = 2 * 3.14159265f * j / segments;
            Vertex v;
            v.top = false;
            v.n[0] = std::sin(phi) * std::cos(theta);
            v.n[1] = std::cos(phi);
            v.n[2] = std::sin(phi) * std::sin(theta);
            for (int k = 0; k < 3; ++k)
                v.p[k] = v.n[k] * r * kFilePerCm;
            v.uv[0] = (uv[0] + (uv[2] - uv[0]) * j / segments) / 256.0f;
            v.uv[1] = (uv[1] + (uv[3] - uv[1]) * i / rings) / 256.0f;
            part.vertices.push_back(v);
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const int a = i * (segments + 1) + j, b = a + segments + 1;
            for (int k : {a, a + 1, b, a + 1, b + 1, b})
                part.indices.push_back(static_cast<uint16_t>(k));
        }
}

Source ReadSource(const char* path) {
    Source s;
    for (const auto& w : ReadLines(path)) {
        if (w[0] == "texture" && w.size() == 2) {
            s.texture = w[1];
        } else if (w[0] == "bone") {
            Bone b;
            b.name = w[1];
            if (w[2] != "-") {
                const auto it = s.byName.find(w[2]);
                if (it == s.byName.end())
                    Die("bone " + b.name + ": unknown parent " + w[2]);
                b.parent = it->second;
            }
            b.local.DefRotateZ(w.size() > 6 ? Num(w, 6) * kDeg : 0);
            b.local.m[12] = Num(w, 3) * kModelPerCm;
            b.local.m[13] = Num(w, 4) * kModelPerCm;
            b.local.m[14] = Num(w, 5) * kModelPerCm;
            if (b.parent >= 0) {
                b.world.GetProduct(&s.bones[b.parent].world, &b.local);
                s.bones[b.parent].children.push_back(static_cast<int>(s.bones.size()));
            } else {
                b.world = b.local;
            }
            s.byName[b.name] = static_cast<int>(s.bones.size());
            s.bones.push_back(b);
        } else if (w[0] == "box" || w[0] == "sphere") {
            Part part;
            part.bone = -1;
            if (w[0] == "box") {
                if (w[1] != "-") {
                    const auto it = s.byName.find(w[1]);
                    if (it == s.byName.end())
                        Die("box on unknown bone " + w[1]);
                    part.bone = it->second;
                }
                const float a[3] = {Num(w, 2), Num(w, 3), Num(w, 4)}, b[3] = {Num(w, 5), Num(w, 6), Num(w, 7)};
                const float uv[4] = {Num(w, 8), Num(w, 9), Num(w, 10), Num(w, 11)};
                AddBox(part, a, b, uv);
                if (w.size() == 14 && w[12] == "blend") {
                    const auto blend = s.byName.find(w[13]);
                    if (blend == s.byName.end() || part.bone < 0)
                        Die("blend with unknown bone " + w[13]);
                    part.blend = blend->second;
                }
            } else {
                const float uv[4] = {Num(w, 4), Num(w, 5), Num(w, 6), Num(w, 7)};
                AddSphere(part, Num(w, 1), static_cast<int>(Num(w, 2)), static_cast<int>(Num(w, 3)), uv);
            }
            s.parts.push_back(part);
        } else {
            Die("unknown line " + QuotedName(w[0]) + " in " + QuotedName(path));
        }
    }
    return s;
}

// All parts as one range of format 274 (position, normal, coordinates).
void WriteBody(Bytes& out, const Source& s, uint32_t bones) {
    uint32_t vertices = 0, faces = 0;
    for (const Part& p : s.parts) {
        vertices += static_cast<uint32_t>(p.vertices.size());
        faces += static_cast<uint32_t>(p.indices.size() / 3);
    }
    if (vertices > 4096)
        Die("more than 4096 vertices");
    W::MeshHeader(out, "body", 1, faces, vertices, bones, 274);
    W::Range(out, s.texture, 0, 0, faces, 0, vertices);
    for (const Part& p : s.parts)
        for (const Vertex& v : p.vertices) {
            for (float f : v.p)
                W::Float(out, f);
            for (float f : v.n)
                W::Float(out, f);
            W::Float(out, v.uv[0]);
            W::Float(out, v.uv[1]);
        }
    uint16_t base = 0;
    for (const Part& p : s.parts) {
        for (uint16_t i : p.indices)
            W::Short(out, static_cast<uint16_t>(base + i));
        base = static_cast<uint16_t>(base + p.vertices.size());
    }
}

float Radius(const Source& s) {
    float r = 0;
    for (const Part& p : s.parts)
        for (const Vertex& v : p.vertices)
            r = std::fmax(r, std::sqrt(v.p[0] * v.p[0] + v.p[1] * v.p[1] + v.p[2] * v.p[2]));
    return r;
}

void WriteFrame(Bytes& out, const Source& s, int bone, bool withMesh) {
    const Bone& b = s.bones[bone];
    M3DXMatrix identity;
    identity.LoadIdentity();
    W::Int(out, 0);
    W::FrameRecord(out, b.name, b.local, identity, static_cast<uint32_t>(b.children.size()), withMesh ? 1 : 0);
    if (withMesh) {
        W::Int(out, 0);
        // Each bone lists the vertices it moves: its parts' vertices at weight 1, except the top face of
        // a blended part, shared half and half with the blend bone so that the joint stays closed.
        std::vector<std::vector<std::pair<uint32_t, float>>> weights(s.bones.size());
        uint32_t first = 0;
        for (const Part& p : s.parts) {
            for (uint32_t v = 0; v < p.vertices.size(); ++v) {
                const bool shared = p.blend >= 0 && p.vertices[v].top;
                weights[static_cast<size_t>(p.bone)].emplace_back(first + v, shared ? 0.5f : 1.0f);
                if (shared)
                    weights[static_cast<size_t>(p.blend)].emplace_back(first + v, 0.5f);
            }
            first += static_cast<uint32_t>(p.vertices.size());
        }
        uint32_t used = 0;
        for (const auto& list : weights)
            used += list.empty() ? 0 : 1;
        WriteBody(out, s, used);
        for (size_t i = 0; i < s.bones.size(); ++i) {
            if (weights[i].empty())
                continue;
            M3DXMatrix offset;
            M3DXMatrix::Inverse(&s.bones[i].world, &offset);
            W::BoneRecord(out, s.bones[i].name, static_cast<uint32_t>(weights[i].size()), offset);
            for (auto [vertex, weight] : weights[i]) {
                W::Int(out, vertex);
                W::Float(out, weight);
            }
        }
    }
    for (int c : b.children)
        WriteFrame(out, s, c, false);
}

void WriteFile(const char* path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Die("cannot write " + QuotedName(path));
}

int SkinnedMesh(const char* source, const char* output) {
    const Source s = ReadSource(source);
    if (s.bones.empty() || s.bones[0].parent != -1)
        Die("a figure needs its root bone first");
    Bytes out;
    W::Header(out, Radius(s), {0, 0, 0}, 1);
    WriteFrame(out, s, 0, true);
    WriteFile(output, out);
    return 0;
}

int StaticMesh(const char* source, const char* output) {
    const Source s = ReadSource(source);
    Bytes out;
    W::Header(out, Radius(s), {0, 0, 0}, 0);
    W::Int(out, 0);
    WriteBody(out, s, 0);
    WriteFile(output, out);
    return 0;
}

// A pose's bones: rotations in degrees about the rest axes, then a lift in centimetres (0 unless given).
using Pose = std::map<std::string, std::array<float, 4>>;

struct Motion {
    std::string kind, bone;
    int axis = 0;
    float amount = 0, phase = 0;
};

struct Clip {
    std::string kind, base;
    int frames = 0;
    std::vector<Motion> motions;
    std::vector<std::pair<int, std::string>> keys;
};

std::array<float, 4> PoseKey(const std::map<std::string, Pose>& poses, const std::string& pose, const std::string& bone) {
    const auto p = poses.find(pose);
    if (p == poses.end())
        Die("unknown pose " + pose);
    const auto b = p->second.find(bone);
    return b == p->second.end() ? std::array<float, 4>{0, 0, 0, 0} : b->second;
}

std::array<float, 3> PoseAngles(const std::map<std::string, Pose>& poses, const std::string& pose, const std::string& bone) {
    const std::array<float, 4> k = PoseKey(poses, pose, bone);
    return {k[0], k[1], k[2]};
}

// The bone's local matrix for rotations (degrees) about its rest axes and a lift in centimetres.
M3DXMatrix BoneKey(const Bone& b, const std::array<float, 3>& deg, float liftCm) {
    M3DXMatrix r, m;
    r.DefRotateZ(deg[2] * kDeg);
    r.RotateY(deg[1] * kDeg);
    r.RotateX(deg[0] * kDeg);
    m.GetProduct(&b.local, &r);
    m.m[13] += liftCm * kModelPerCm;
    return m;
}

// The bone's left/right twin: "_L_" and "_R_" swapped (the bone itself when it has neither).
std::string TwinBone(const std::string& bone) {
    std::string twin = bone;
    if (const size_t l = twin.find("_L_"); l != std::string::npos)
        twin[l + 1] = 'R';
    else if (const size_t r = twin.find("_R_"); r != std::string::npos)
        twin[r + 1] = 'L';
    return twin;
}

// Bone `bone`'s rotations (degrees) and lift (centimetres) at played frame `frame` of clip c.
void SampleClip(const std::map<std::string, Pose>& poses, const Clip& c, const std::string& bone, float frame,
                std::array<float, 3>& deg, float& lift) {
    deg = {0, 0, 0};
    lift = 0;
    if (c.kind == "cycle") {
        deg = PoseAngles(poses, c.base, bone);
        const float t = 2 * 3.14159265f * frame / (c.frames - 1 > 0 ? c.frames - 1 : 1);
        for (const Motion& m : c.motions) {
            if (m.bone != bone)
                continue;
            if (m.kind == "swing")
                deg[m.axis] += m.amount * std::sin(t + m.phase * kDeg);
            else
                lift += m.amount * std::sin(2 * t + m.phase * kDeg);
        }
        return;
    }
    if (c.keys.empty())
        Die("a sequence needs \"at\" lines");
    size_t i = 0;
    while (i + 1 < c.keys.size() && c.keys[i + 1].first <= frame)
        ++i;
    const auto& [f0, p0] = c.keys[i];
    std::array<float, 4> k = PoseKey(poses, p0, bone);
    if (i + 1 < c.keys.size() && frame > f0) {
        const auto& [f1, p1] = c.keys[i + 1];
        const float u = (frame - f0) / static_cast<float>(f1 - f0);
        const auto k1 = PoseKey(poses, p1, bone);
        for (int a = 0; a < 4; ++a)
            k[a] += (k1[a] - k[a]) * u;
    }
    deg = {k[0], k[1], k[2]};
    lift = k[3];
}

int Animation(const char* skeleton, const char* clips, const char* name, const char* output) {
    const Source s = ReadSource(skeleton);
    std::map<std::string, Pose> poses;
    std::map<std::string, Clip> all;
    Pose* pose = nullptr;
    Clip* clip = nullptr;
    for (const auto& w : ReadLines(clips)) {
        if (w[0] == "pose") {
            pose = &poses[w[1]];
            clip = nullptr;
        } else if (w[0] == "clip") {
            clip = &all[w[1]];
            pose = nullptr;
            clip->kind = w.at(2);
            if (clip->kind == "mirror") {
                clip->base = w.at(3);
            } else {
                clip->frames = static_cast<int>(Num(w, 3));
                if (clip->kind == "cycle")
                    clip->base = w.at(4);
            }
        } else if (clip && (w[0] == "swing" || w[0] == "bob")) {
            Motion m;
            m.kind = w[0];
            m.bone = w[1];
            if (m.kind == "swing") {
                m.axis = w[2] == "x" ? 0 : w[2] == "y" ? 1 : 2;
                m.amount = Num(w, 3);
                m.phase = Num(w, 4);
            } else {
                m.amount = Num(w, 2);
                m.phase = Num(w, 3);
            }
            clip->motions.push_back(m);
        } else if (clip && w[0] == "at") {
            clip->keys.emplace_back(static_cast<int>(Num(w, 1)), w.at(2));
        } else if (pose && (w.size() == 4 || w.size() == 5)) {
            (*pose)[w[0]] = {Num(w, 1), Num(w, 2), Num(w, 3), w.size() == 5 ? Num(w, 4) : 0.0f};
        } else {
            Die("unknown line \"" + w[0] + "\" in " + clips);
        }
    }
    auto it = all.find(name);
    if (it == all.end())
        Die(std::string("no clip ") + name);
    const bool mirror = it->second.kind == "mirror";
    if (mirror) {
        const auto source = all.find(it->second.base);
        if (source == all.end() || source->second.kind == "mirror")
            Die(std::string("clip ") + name + ": no clip " + it->second.base + " to mirror");
        it = source;
    }
    const Clip& c = it->second;
    if (c.frames < 1)
        Die("a clip needs frames");
    const int keys = 2 * c.frames - 1;
    Bytes out;
    W::Header(out, 0, {0, 0, 0}, 1);
    W::Int(out, 2);
    W::Name(out, name);
    W::Int(out, static_cast<uint32_t>(s.bones.size()));
    for (const Bone& b : s.bones) {
        W::AnimationRecord(out, b.name, static_cast<uint32_t>(keys));
        for (int k = 0; k < keys; ++k) {
            const float frame = k / 2.0f;  // played frames
            std::array<float, 3> deg;
            float lift = 0;
            SampleClip(poses, c, mirror ? TwinBone(b.name) : b.name, frame, deg, lift);
            if (mirror) {
                deg[1] = -deg[1];
                deg[2] = -deg[2];
            }
            W::MatrixKey(out, BoneKey(b, deg, lift), 1024 * k);
        }
    }
    WriteFile(output, out);
    return 0;
}

} // namespace

const char kUsage[] = "usage: model smesh SKELETON OUT | mesh SOURCE OUT | anim SKELETON CLIPS NAME OUT\n"
                      "       model --help | --version\n";

int main(int argc, char** argv) {
    if (int status = ToolCli::Start("model", kUsage, argc, argv); status >= 0)
        return status;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "smesh" && argc == 4)
        return SkinnedMesh(argv[2], argv[3]);
    if (mode == "mesh" && argc == 4)
        return StaticMesh(argv[2], argv[3]);
    if (mode == "anim" && argc == 6)
        return Animation(argv[2], argv[3], argv[4], argv[5]);
    std::fputs(kUsage, stderr);
    return 2;
}
